// Trend studies: time points, fouled exchangers, the calculation over the points and the
// trends built from it.
#include "eng/design/HENTrend.h"

#include "eng/design/HENEvent.h"
#include "eng/design/HENState.h"
#include "eng/design/IHENDesign.h"
#include "eng/model/IHeatIntegrationStream.h"
#include "lumeth/Session.h"
#include "pellin/HeatExch.h"
#include "pellin/NodeKinds.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Marks a value that is not there: the getters below return it for a missing point or event, and
// SetNumberOfIntervals uses it for a point that had no fouling value.
constexpr double kEmpty = -32767.0;
// The event kind handed to each point's AddEvent when an exchanger is fouled; the event it adds is
// then found again by the name foulingName builds.
constexpr const char* kFouling = "HeatExchangerFoulingEvent";

// The name SelectEvent finds a point's fouling event by, so every lookup of a fouling value
// depends on it: for an exchanger "E-1" it is "E-1: Change observed heat transfer coefficient".
CPString foulingName(const CPString& exchanger) { return exchanger + ": Change observed heat transfer coefficient"; }

// Null for a null design, and also when the design's default state is not a HENState.
HENState* defaultStateOf(IHENDesign* design) {
    return design ? dynamic_cast<HENState*>(design->GetDefaultState()) : nullptr;
}
}  // namespace

// Study exchangers are the units whose area is specified. A unit without one goes to the
// utility-exchanger list only when it is a heater or cooler, and units the design cannot hand back
// are skipped. The time points are then built from the default state.
HENTrend::HENTrend(IHENDesign* design) : m_design(design) {
    CNode* unit = nullptr;
    for (int i = 0; design && i < design->GetNumberOfHeatExchangers(); ++i) {
        if (!design->GetHeatExchanger(i, unit) || !unit) continue;
        CPString name;
        unit->getVariableAsString(NodeValue::UnitOperationName, name);
        if (unit->getVariableStatus(NodeValue::HTArea) == ValueStatus::Specified) m_exchangers.emplace_back(name, unit);
        else if (HeatExch* x = AsHeatExch(unit); x && x->IsUtilityExch()) m_utilityExchangers.push_back(unit);
    }
    SetUpTimePoints();
}

// Copies the source's settings, exchangers and fouling list, keeps a pointer to the source as its
// reference, and gives the copy its own point schedules instead of sharing the source's.
HENTrend::HENTrend(HENTrend& source)
    : IHENTrend(source), NotificationSender(), m_timeUnit(source.m_timeUnit), m_design(source.m_design),
      m_intervals(source.m_intervals), m_referencePoint(source.m_referencePoint), m_times(source.m_times),
      m_exchangers(source.m_exchangers), m_utilityExchangers(source.m_utilityExchangers), m_fouled(source.m_fouled),
      m_reference(&source), m_cumulativeProfit(source.m_cumulativeProfit) {
    for (const auto& point : source.m_points) {
        auto copy = std::make_unique<HENOperatingSchedule>(*point);
        // The study's points follow their events' values, as the source's do.
        for (int i = 0; i < copy->GetNumberOfEvents(); ++i)
            if (IHENEvent* e = copy->GetEvent(i)) {
                // Each copied event notifies the copy with its new-value code, so the copy's
                // schedule follows edits to that event just as the source's schedule follows its
                // own.
                e->AddNotificationReceiver(copy.get());
                e->AddValidMessage(copy.get(), IHENEvent::CodeNewValue);
            }
        m_points.push_back(std::move(copy));
    }
}

// Selections are dropped and the trend unregisters from its cleaning and special events before
// those lists are cleared, so no event notifies a trend being torn down. The destroyed message
// goes out last, so views let go of the trend.
HENTrend::~HENTrend() {
    m_selectedCleaning = nullptr;
    m_selectedSpecial = nullptr;
    for (const auto& e : m_cleanings) e->RemoveNotificationReceiver(this);
    for (const auto& e : m_specials) e->RemoveNotificationReceiver(this);
    m_utilitySeries.clear();
    m_outletSeries.clear();
    m_profitSeries.clear();
    m_cleanings.clear();
    m_specials.clear();
    m_points.clear();
    SendAMessage(CodeDestroyed, CPString(), this);
}

// Discards every point and its events, then builds one point per time from t0 to t<intervals>,
// each with time 0. Example: with 3 intervals there are 4 points, t0 to t3, and times {0, 0, 0,
// 0}.
void HENTrend::SetUpTimePoints() {
    m_points.clear();
    m_times.assign(static_cast<std::size_t>(m_intervals) + 1, 0.0);
    const HENState* state = defaultStateOf(m_design);
    // A state with no records seeds the points when there is no design or no HENState default
    // state.
    const HENState empty;
    for (int i = 0; i <= m_intervals; ++i)
        m_points.push_back(std::make_unique<HENOperatingSchedule>(CPString("t") + std::to_string(i).c_str(),
                                                                  state ? *state : empty));
}

// An n outside [0, MaxIntervals] returns -1 and changes nothing. Otherwise the count
// RewriteStudyEvents reports is returned. Example: E-1 fouled over t0..t2 with coefficients {base,
// 0.8, 0.7}, and n = 4: the new t0..t2 keep those values, while t3 and t4 start at their base
// value.
int HENTrend::SetNumberOfIntervals(int n) {
    if (n < 0 || n > MaxIntervals) return -1;
    // The fouled exchangers' coefficients live in the points' fouling events: each point that
    // stays keeps them, and a new point starts from no change, as a newly fouled exchanger does.
    std::vector<std::vector<double>> kept(m_fouled.size());
    for (std::size_t j = 0; j < m_fouled.size(); ++j)
        for (const auto& point : m_points) {
            double v = kEmpty;
            // A point without the fouling event keeps kEmpty, so it later starts from the base
            // value.
            if (point->SelectEvent(foulingName(m_fouled[j].first).c_str())) v = point->GetCurrentEventNewValue();
            kept[j].push_back(v);
        }
    // SetUpTimePoints throws away every point's events, which is why the fouling values were
    // copied out first.
    m_intervals = n;
    SetUpTimePoints();
    for (std::size_t j = 0; j < m_fouled.size(); ++j)
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            HENOperatingSchedule& point = *m_points[i];
            // A nonzero return from AddEvent skips the point. On zero, the next call sets the
            // value of the event just added.
            if (point.AddEvent(kFouling, m_fouled[j].first.c_str())) continue;
            // Points beyond the old count had no value to keep.
            const double v = i < kept[j].size() ? kept[j][i] : kEmpty;
            point.SetCurrentEventNewValue(v != kEmpty ? v : point.GetCurrentEventBaseValue());
        }
    const int dropped = RewriteStudyEvents();
    // The points were rebuilt, so any earlier results no longer match them.
    InvalidateResults();
    return dropped;
}

// Null for an index outside the points.
HENOperatingSchedule* HENTrend::GetTimePointSchedule(int point) const {
    return point >= 0 && point < static_cast<int>(m_points.size()) ? m_points[point].get() : nullptr;
}

// ---------------------------------------------------------------- exchangers

void HENTrend::RenameTarget(const CPString& oldName, const CPString& newName, bool stream) {
    // An event's name is built from its exchanger's or stream's: the study's tree node follows it.
    auto rename = [&](auto& event, auto set) {
        // The name is read before the set call because the event's name is built from its target
        // and changes with it. The message needs the old name to find the tree node.
        const CPString previous = event.GetName();
        set(event);
        // The moved message carries the old and new event names; special events use this code too.
        SendAMessage(CodeCleaningMoved, previous, const_cast<char*>(event.GetName()));
    };
    if (stream) {
        for (const auto& change : m_specials)
            if (oldName == change->GetStreamName()) rename(*change, [&](auto& e) { e.SetStreamName(newName); });
        // Both trend lists are keyed by stream name (utility streams and process streams), so
        // their keys follow a stream rename.
        for (auto* series : {&m_utilitySeries, &m_outletSeries})
            for (auto& [name, values] : *series)
                if (name == oldName) name = newName;
    } else {
        // Both lists pair an exchanger name with its unit; only the name changes.
        for (auto* list : {&m_exchangers, &m_fouled})
            for (auto& [name, unit] : *list)
                if (name == oldName) name = newName;
        for (const auto& cleaning : m_cleanings)
            if (oldName == cleaning->GetHeatExchangerName())
                rename(*cleaning, [&](auto& e) { e.SetHeatExchangerName(newName); });
    }
    // Each point renames the targets of its own events.
    for (const auto& point : m_points) point->RenameTarget(oldName, newName, stream);
}

// A snapshot of the results (status, series, cumulative figure) and of each point, which GiveBack
// restores.
HENTrend::Kept HENTrend::Keep() const {
    Kept kept;
    kept.status = m_status;
    kept.seriesBuilt = m_seriesBuilt;
    kept.utilitySeries = m_utilitySeries;
    kept.outletSeries = m_outletSeries;
    kept.profitSeries = m_profitSeries;
    kept.cumulativeProfit = m_cumulativeProfit;
    for (const auto& point : m_points) kept.points.push_back(point->Keep());
    return kept;
}

void HENTrend::GiveBack(const Kept& kept) {
    m_status = kept.status;
    m_seriesBuilt = kept.seriesBuilt;
    m_utilitySeries = kept.utilitySeries;
    m_outletSeries = kept.outletSeries;
    m_profitSeries = kept.profitSeries;
    m_cumulativeProfit = kept.cumulativeProfit;
    // The series are restored in any case, but the points only when their count still matches the
    // snapshot.
    if (kept.points.size() != m_points.size()) return;
    for (std::size_t i = 0; i < m_points.size(); ++i) m_points[i]->GiveBack(kept.points[i]);
}

// Each point adjusts to the plant's change from before to now; whatever the study had calculated
// is then stale.
void HENTrend::FollowPlant(const HENState* before, const HENState& now) {
    for (const auto& point : m_points) point->FollowPlant(before, now);
    InvalidateResults();
}

bool HENTrend::IsStudyExchanger(const CPString& name) const {
    return std::any_of(m_exchangers.begin(), m_exchangers.end(), [&](const auto& e) { return e.first == name; });
}

void HENTrend::GetHeatExchangerName(int index, CPString& out) const {
    if (index >= 0 && index < static_cast<int>(m_exchangers.size())) out = m_exchangers[index].first;
}

void HENTrend::GetFouledHeatExchangerName(int index, CPString& out) const {
    if (index >= 0 && index < static_cast<int>(m_fouled.size())) out = m_fouled[index].first;
}

// An exchanger is listed as fouled only if it is a study exchanger and not fouled already, so the
// list holds no duplicates. Each point that accepts the event starts at its base value, meaning no
// change yet.
void HENTrend::AddFouledHeatExchanger(const CPString& name) {
    const auto found = std::find_if(m_exchangers.begin(), m_exchangers.end(), [&](const auto& e) { return e.first == name; });
    if (found != m_exchangers.end() &&
        std::none_of(m_fouled.begin(), m_fouled.end(), [&](const auto& e) { return e.first == name; }))
        m_fouled.push_back(*found);
    // Each point fouls from no change at all: the new value starts as the base value.
    for (const auto& point : m_points)
        if (!point->AddEvent(kFouling, name.c_str())) point->SetCurrentEventNewValue(point->GetCurrentEventBaseValue());
    InvalidateResults();
}

// Nothing happens unless the name is both a study exchanger and fouled. Otherwise the fouling
// event is deleted from every point that has one.
void HENTrend::RemoveFouledHeatExchanger(const CPString& name) {
    const auto found = std::find_if(m_fouled.begin(), m_fouled.end(), [&](const auto& e) { return e.first == name; });
    if (!IsStudyExchanger(name) || found == m_fouled.end()) return;
    m_fouled.erase(found);
    const CPString label = foulingName(name);
    for (const auto& point : m_points)
        if (point->SelectEvent(label.c_str())) point->DeleteCurrentEvent();
    InvalidateResults();
}

// A point out of range, or one without this exchanger's fouling event, is ignored.
void HENTrend::SetFouledHTC(const CPString& exchanger, int point, double value) {
    HENOperatingSchedule* s = GetTimePointSchedule(point);
    if (!s || !s->SelectEvent(foulingName(exchanger).c_str())) return;
    // The coefficient it already has at that point changes no point of the study.
    if (SamePlantValue(s->GetCurrentEventNewValue(), value)) return;
    s->SetCurrentEventNewValue(value);
    // The point's schedule refuses a coefficient no exchanger can run at and keeps the one it had:
    // then nothing changed, and the study's results stand.
    if (s->GetCurrentEventNewValue() != value) return;
    InvalidateResults();
}

// The reference point reports the base coefficient, since the study measures fouling against it;
// other points report their new value. kEmpty when the point or event is missing.
double HENTrend::GetFouledHTC(const CPString& exchanger, int point) {
    HENOperatingSchedule* s = GetTimePointSchedule(point);
    if (!s || !s->SelectEvent(foulingName(exchanger).c_str())) return kEmpty;
    return point == m_referencePoint ? s->GetCurrentEventBaseValue() : s->GetCurrentEventNewValue();
}

// ---------------------------------------------------------------- streams and times

int HENTrend::GetNumberOfStreams() const { return m_design ? m_design->GetNumberOfProcessStreams() : 0; }

// Null when there is no design or no stream at that index.
const char* HENTrend::GetStreamName(int index) const {
    IHeatIntegrationStream* s = m_design ? m_design->GetProcessStream(index) : nullptr;
    return s ? s->GetName().c_str() : nullptr;
}

// 0.0 when there is no design or stream, or the mass flow cannot be read.
double HENTrend::GetStreamMassFlow(int index) const {
    IHeatIntegrationStream* s = m_design ? m_design->GetProcessStream(index) : nullptr;
    double flow = 0.0;
    return s && s->GetValue("MassFlow", flow, 0) ? flow : 0.0;
}

// An index outside the times is ignored.
void HENTrend::SetTimeAtPoint(int point, double time) {
    if (point < 0 || point >= static_cast<int>(m_times.size())) return;
    m_times[point] = time;
    // The cumulative figure integrates over the times: it follows a new time (or time unit) at
    // once from the profit index of each point, which the times do not change.
    if (m_seriesBuilt && m_profitSeries.size() == m_times.size())
        m_cumulativeProfit = IntegrateProfitIndex(m_times, m_profitSeries);
}

// kEmpty for an index outside the times.
double HENTrend::GetTimeAtPoint(int point) const {
    return point >= 0 && point < static_cast<int>(m_times.size()) ? m_times[point] : kEmpty;
}

// ---------------------------------------------------------------- calculation

bool HENTrend::AllTimePointsNeedCalculation() const {
    // True as well when there are no points at all.
    return std::all_of(m_points.begin(), m_points.end(), [](const auto& p) { return p->NeedsCalculation(); });
}

// A study runs whatever its points' events are (a fouling profile alone is a study): one with
// no event at any point has nothing to follow.
bool HENTrend::NeedsCalculation() const {
    // A status of 1 or 2 means the study has results already.
    if (m_status != 0) return false;
    if (!m_cleanings.empty() || !m_specials.empty()) return true;
    return std::any_of(m_points.begin(), m_points.end(), [](const auto& p) { return p->GetNumberOfEvents() > 0; });
}

// The one mark of a study's results: not calculated, no trends and no cumulative figure, and each
// point not solved, until the study runs again.
void HENTrend::InvalidateResults() {
    // The status goes back to not calculated, and the cumulative figure to kEmpty.
    m_status = 0;
    m_seriesBuilt = false;
    m_utilitySeries.clear();
    m_outletSeries.clear();
    m_profitSeries.clear();
    m_cumulativeProfit = kEmpty;
    // Points without results are left alone.
    for (const auto& point : m_points)
        if (point->GetStatus() != 0) point->InvalidateResults();
}

// Sums price times mass flow over the process streams, skipping any flow that is kEmpty, scales
// the sum by the operating year share, then subtracts the total utility cost when one is set.
// Example: flows 10 and kEmpty with price 2 give 20; a share of 0.9 gives 18; a cost of 5 gives
// 13.
double HENTrend::ProfitIndexOf(const IHENState& state) const {
    double profit = 0.0;
    // With a design, the stream count comes from the design rather than from the state.
    const int streams = m_design ? m_design->GetNumberOfProcessStreams() : state.GetNumberOfStreams();
    for (int k = 0; k < streams; ++k) {
        const double flow = state.GetStreamMassFlow(k);
        if (flow != kEmpty) profit += state.GetStreamPricePerMass(k) * flow;
    }
    // The utility cost is paid over the hours the plant operates; so is the product made.
    if (m_design) profit *= m_design->GetOperatingYearShare();
    const double utilities = state.GetTotalUtilityCost();
    return utilities == kEmpty ? profit : profit - utilities;
}

// Trapezoid rule over the shorter of the two lists, giving 0 with fewer than two entries. Example:
// times {0, 1, 3} and profits {10, 20, 20} give 1×15 + 2×20 = 55.
double HENTrend::IntegrateProfitIndex(const std::vector<double>& times, const std::vector<double>& profits) {
    double sum = 0.0;
    const std::size_t n = std::min(times.size(), profits.size());
    for (std::size_t i = 0; i + 1 < n; ++i) sum += (times[i + 1] - times[i]) * (profits[i] + profits[i + 1]) * 0.5;
    return sum;
}

// For each point in order: the design judges the point's events, is reset to the default state,
// takes the point's events, solves, and has the result judged; the solved plant is then read into
// the point's state. Any refusal stops the loop and leaves the study uncalculated.
void HENTrend::Calculate() {
    // defaultStateOf accepts a null design, so taking the state before the null check is harmless.
    HENState* state = defaultStateOf(m_design);
    if (!m_design) return;
    bool anyNotConverged = false;
    bool refused = false;
    for (int i = 0; i <= m_intervals && !refused; ++i) {
        HENOperatingSchedule* point = GetTimePointSchedule(i);
        if (!point) continue;
        // A point is run and judged as a schedule is: a flow change the stream as it now is
        // cannot take, or a solution no heater, cooler or utility can run at, is no result, and
        // the study is then not calculated.
        const CPString name = CPString(GetName()) + " " + point->GetName();
        if (m_design->JudgeWhatIfEvents(point, name.c_str())) {
            refused = true;
            break;
        }
        // Writing the default state back before each point keeps one point's events from carrying
        // over into the next.
        m_design->Deactivate();
        if (state) state->ApplyToDesign();
        for (int e = 0; e < point->GetNumberOfEvents(); ++e)
            if (auto* event = dynamic_cast<HENEvent*>(point->GetEvent(e))) ApplyEventToSchedule(*event, *point);
        UserStatusClear(2);
        UserStatusReport(FormattedText("Calculating Default Study: time interval %i", i), 2);
        m_design->Activate(1);
        if (m_design->JudgeWhatIfResult(name.c_str())) {
            refused = true;
            break;
        }
        // The point's state now holds the solved plant, which the series and profit figures read.
        point->State().SetFromDesign(*m_design);
        const int result = m_design->GetCalculationStatus();
        // The study is marked converged only with at least one interval and no earlier point that
        // failed to converge. Any other result leaves the point's status alone.
        if (result == 1) {
            point->SetStatus(CPString());
            if (m_intervals != 0 && !anyNotConverged) m_status = 1;
        } else if (result == 2) {
            point->SetStatus("NotConverged");
            // One point that did not settle makes the whole study not converged.
            m_status = 2;
            anyNotConverged = true;
        }
    }
    // A refused point voids every point's results and all trends, so no part of the run is shown.
    if (refused) {
        for (const auto& point : m_points) point->InvalidateResults();
        m_status = 0;
        m_utilitySeries.clear();
        m_outletSeries.clear();
        m_profitSeries.clear();
        m_seriesBuilt = false;
        m_cumulativeProfit = kEmpty;
        return;
    }
    // The profits here are computed the same way as the profit series BuildSeries just filled.
    BuildSeries();
    std::vector<double> profits;
    for (const auto& point : m_points) profits.push_back(ProfitIndexOf(point->State()));
    m_cumulativeProfit = IntegrateProfitIndex(m_times, profits);
    m_seriesBuilt = true;
}

// One utility trend per utility stream, reading duty by the design's utility index from each
// point's state. One outlet trend per process stream, and one profit value per point. Streams the
// design cannot hand back get no trend.
void HENTrend::BuildSeries() {
    m_utilitySeries.clear();
    m_outletSeries.clear();
    m_profitSeries.clear();
    if (!m_design) return;
    for (int u = 0; u < m_design->GetNumberOfUtilityStreams(); ++u) {
        IHeatIntegrationStream* s = m_design->GetUtilityStream(u);
        if (!s) continue;
        std::vector<double> values;
        for (const auto& point : m_points) values.push_back(point->State().GetUtilityDuty(u));
        m_utilitySeries.emplace_back(s->GetName().c_str(), std::move(values));
    }
    for (const auto& point : m_points) m_profitSeries.push_back(ProfitIndexOf(point->State()));
    for (int k = 0; k < m_design->GetNumberOfProcessStreams(); ++k) {
        IHeatIntegrationStream* s = m_design->GetProcessStream(k);
        if (!s) continue;
        std::vector<double> values;
        for (const auto& point : m_points) values.push_back(point->State().GetStreamOutletTemperature(k));
        m_outletSeries.emplace_back(s->GetName().c_str(), std::move(values));
    }
}

// ---------------------------------------------------------------- series

const std::vector<double>* HENTrend::FindSeries(const Series& series, const CPString& name) {
    // The first series with a matching name wins; null when none matches.
    for (const auto& [key, values] : series)
        if (name == key.c_str()) return &values;
    return nullptr;
}

// Utility-exchanger kinds count the heaters and coolers collected at construction. An unknown kind
// has 0 series.
int HENTrend::GetNumberOfTrendSeries(const CPString& kind) const {
    if (kind == "Utility Stream Trend") return m_design ? m_design->GetNumberOfUtilityStreams() : 0;
    if (kind == "Utility Exch Load Trend" || kind == "Utility Exch Inlet Temp Trend")
        return static_cast<int>(m_utilityExchangers.size());
    if (kind == "Stream Outlet Temp Trend") return m_design ? m_design->GetNumberOfProcessStreams() : 0;
    return 0;
}

// out is left untouched when the kind or index matches nothing. Utility-exchanger kinds take the
// unit's operation name.
void HENTrend::GetTrendSeriesName(const CPString& kind, int index, CPString& out) const {
    IHeatIntegrationStream* s = nullptr;
    if (kind == "Utility Stream Trend" && m_design) s = m_design->GetUtilityStream(index);
    else if (kind == "Stream Outlet Temp Trend" && m_design) s = m_design->GetProcessStream(index);
    else if ((kind == "Utility Exch Load Trend" || kind == "Utility Exch Inlet Temp Trend") && index >= 0 &&
             index < static_cast<int>(m_utilityExchangers.size()))
        m_utilityExchangers[index]->getVariableAsString(NodeValue::UnitOperationName, out);
    if (s) out = s->GetName();
}

// The profit trend ignores the series name. Any kind without a stored series here, or a point out
// of range, gives kEmpty.
double HENTrend::GetTrendValue(const CPString& kind, int point, const CPString& series) const {
    const std::vector<double>* values = nullptr;
    if (kind == "Profit Index Trend") values = m_profitSeries.empty() ? nullptr : &m_profitSeries;
    else if (kind == "Utility Stream Trend") values = FindSeries(m_utilitySeries, series);
    else if (kind == "Stream Outlet Temp Trend") values = FindSeries(m_outletSeries, series);
    if (!values || point < 0 || point >= static_cast<int>(values->size())) return kEmpty;
    return (*values)[point];
}
