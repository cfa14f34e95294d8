// One study of the study tree: its events, the throughput change, its commands and the trend
// plot that sets it beside the default study.
#include "views/design/whatif/StudyNodeView.h"

#include "eng/design/IHENDesign.h"
#include "eng/design/IHENEvent.h"
#include "eng/design/IHENTrend.h"
#include "lumeth/MessageKey.h"
#include "lumeth/PlotRecords.h"
#include "lumeth/Resources.h"
#include "lumeth/Session.h"
#include "lumeth/TwoDimPlot.h"
#include "views/design/whatif/StudyEventNodeViews.h"
#include "views/design/whatif/TrendAnalysisNodeView.h"
#include "views/design/whatif/WhatIfSupport.h"
#include "views/design/EventPlans.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using whatif::kEmpty;

namespace {

// The trend kinds of the plot, in the order the kind choice numbers them.
struct TrendKind {
    // Serves as the kind's entry in the kind choice, as the key passed to the studies' trend
    // queries, and as the plot title.
    const char* name;
    const char* axisCaption;
    // printf format whose %d takes the row: 0 for the default study, 1 for this study.
    const char* plotVariable;
};
// The order matters: SetIntMember stores an index into this array, kindOfType returns these names,
// and IsProfitKind treats index 2 as the profit kind.
constexpr TrendKind kKinds[] = {
    {"Utility Stream Trend", "Heat Flow", "HeatFlow.450.%d.[]"},
    {"Stream Outlet Temp Trend", "Temperature", "Temperature.450.%d.[]"},
    {"Profit Index Trend", "Profit Index", "CostPerTime.450.%d.[]"},
};
// Must equal the number of entries in kKinds; every kind index is checked against it.
constexpr int kNumberOfKinds = 3;

// Registered with the study in SetEngineeringStudy and handled in NotifyChange.
constexpr int kStudyDestroyed = 102;
constexpr int kCleaningAdded = 104;
constexpr int kEventRenamed = 107;
constexpr int kFlowChangeAdded = 108;
// The smallest throughput change: no flow may become zero or negative.
constexpr double kLowestPercent = -99.99;

// Each word is registered as a form command in LoadVariables and dispatched in Message.
constexpr const char* kCommands[] = {"AddEventToStudy",       "AcceptThroughputChanges", "OpenCleanExchangerEventView",
                                     "ExecTrend",             "RemoveStudyFromDesign",   "RenameStudyFromDesign",
                                     "RemoveSelectedEventFromStudy"};

struct CaptionKey {
    int number;
    const char* key;
};
// In this node, 806 carries the study-removal warning rather than the task-removal one.
constexpr CaptionKey kCaptions[] = {
    {803, MessageKey("SelectExchangerforCleaning")}, {804, MessageKey("RemoveExchangeratTime")},
    {805, MessageKey("PutbackServiceatTime")},       {806, MessageKey("RemoveStudyWarning")},
    {807, MessageKey("SelectProcessStream")},        {808, MessageKey("ChangeFlowrateatTime")},
    {809, MessageKey("NewValuefortheFlowrate")}};

const char* captionKey(const VarDescription& var) {
    if (var.Type() != 1519) return nullptr;
    for (const CaptionKey& c : kCaptions)
        if (c.number == var.Number()) return c.key;
    return nullptr;
}

// Maps the types of the three 450 rows in the form table to kind names: 6 is HeatFlow.450, 1 is
// Temperature.450 and 31001 is CostPerTime.450. Any other type gives null, which SeriesValue turns
// into kEmpty.
const char* kindOfType(int type) {
    switch (type) {
        case 6: return kKinds[0].name;
        case 1: return kKinds[1].name;
        case 31001: return kKinds[2].name;
        default: return nullptr;
    }
}

// Object-type names under which a link may address the event nodes (number 300) or the plot
// (number 200).
bool isEventNodeLink(const Text& asked) { return asked == "ViewableObject" || asked == "Viewable"; }
bool isPlotLink(const Text& asked) { return asked == "TwoDimPlotObject" || asked == "TwoDimPlot" || asked == "TwoDimPlotNTW"; }

}  // namespace

StudyNodeView::StudyNodeView(Viewable* parent, const Text& name) : Viewable(parent, whatif::TypeNamed(TypeName)) {
    SetName(name);
    // The kind choice is built once: entry value k carries kind k's name and is never rebuilt.
    pKindEnum = std::make_unique<VarEnumInfo>();
    for (int k = 0; k < kNumberOfKinds; ++k) pKindEnum->AddEntry(k, kKinds[k].name);
}

StudyNodeView::~StudyNodeView() {
    // Off the study first, so no notification can reach a node that is partly destroyed.
    Unbind();
    pExchangerEnum.reset();
    pStreamEnum.reset();
    pSeriesEnum.reset();
    pKindEnum.reset();
    pRemovalEnum.reset();
    pPutBackEnum.reset();
    pFlowChangeEnum.reset();
    // The plot is taken off this node's death notices before it is deleted, so its death does not
    // call back into DisconnectDeadObject during destruction.
    if (TwoDimPlot* plot = pTrendPlot) {
        pTrendPlot = nullptr;
        plot->RemoveDeathPostee(this);
        delete plot;
    }
    std::vector<Viewable*> nodes;
    // Swapping leaves lstEventNodes empty while its nodes are deleted, and each node's death
    // notice is removed first for the same reason as the plot's.
    nodes.swap(lstEventNodes);
    for (Viewable* node : nodes) {
        node->RemoveDeathPostee(this);
        delete node;
    }
}

void StudyNodeView::Unbind() {
    if (pStudy) pStudy->RemoveNotificationReceiver(this);
    pStudy = nullptr;
}

void StudyNodeView::SetEngineeringStudy(IHENTrend* study, IHENTrend* defaultStudy) {
    Unbind();
    pStudy = study;
    // The default study is stored even when study is null; BuildChoices runs either way and leaves
    // the name choices empty.
    pDefaultStudy = defaultStudy;
    if (study && study->AddNotificationReceiver(this))
        for (int code : {kStudyDestroyed, kCleaningAdded, kEventRenamed, kFlowChangeAdded})
            study->AddValidMessage(this, code);
    // Builds fresh choice objects for the new study, dropping the old study's entries.
    BuildChoices();
}

void StudyNodeView::BuildChoices() {
    // The kind and series choices are left as they are; only the name and time-point choices are
    // recreated here.
    pExchangerEnum = std::make_unique<VarEnumInfo>();
    pStreamEnum = std::make_unique<VarEnumInfo>();
    pRemovalEnum = std::make_unique<VarEnumInfo>();
    pPutBackEnum = std::make_unique<VarEnumInfo>();
    pFlowChangeEnum = std::make_unique<VarEnumInfo>();
    FillNameChoices();
}

// The exchangers and streams by the names the study knows them by now: a unit or stream renamed
// since is offered under its new name.
void StudyNodeView::FillNameChoices() {
    // The lists are cleared before filling. With no study they stay empty, and the time-point
    // choices are not refilled either.
    pExchangerEnum->DeleteEntries();
    pStreamEnum->DeleteEntries();
    if (!pStudy) return;
    for (int i = 0; i < pStudy->GetNumberOfFouledHeatExchangers(); ++i) {
        CPString name;
        pStudy->GetFouledHeatExchangerName(i, name);
        // The entry value is the study's index, which is what nSelectedExchanger holds and what
        // AddEventToStudy passes back to the study.
        pExchangerEnum->AddEntry(i, name);
    }
    for (int i = 0; i < pStudy->GetNumberOfStreams(); ++i) {
        const char* name = pStudy->GetStreamName(i);
        // A missing name still gets an entry, so entry values stay equal to the study's stream
        // indexes.
        pStreamEnum->AddEntry(i, name ? name : "");
    }
    for (VarEnumInfo* choice : {pRemovalEnum.get(), pPutBackEnum.get(), pFlowChangeEnum.get()})
        whatif::FillTimePointChoice(*pStudy, *choice);
}

void StudyNodeView::AppendEventNode(Viewable* node) {
    // Registering for death notices lets DisconnectDeadObject drop a node that deletes itself when
    // its event goes.
    node->AddDeathPostee(this);
    lstEventNodes.push_back(node);
}

// Cleanings come first and flow changes after, which fixes the indexes used in Viewable.300 links.
// Null events are skipped.
void StudyNodeView::PopulateEvent() {
    for (int i = 0; pStudy && i < pStudy->GetNumberOfCleanExchEvents(); ++i)
        if (IHENTrendCleanExchEvent* event = pStudy->GetCleanExchEvent(i)) {
            auto* node = new EventNodeView(this, event->GetName());
            AppendEventNode(node);
            // The node is listed before it binds; if its event refuses the receiver, the node
            // stays without notifications.
            node->SetEngineeringEvent(event);
        }
    for (int i = 0; pStudy && i < pStudy->GetNumberOfSpecialEvents(); ++i)
        if (IHENTrendSpecialEvent* event = pStudy->GetSpecialEvent(i)) {
            auto* node = new SpecialEventNodeView(this, event->GetName());
            AppendEventNode(node);
            node->SetEngineeringEvent(event);
        }
}

// Zero without a study, which then appears in the out-of-range message.
int StudyNodeView::GetNumberOfIntervalsInStudy() const { return pStudy ? pStudy->GetNumberOfIntervals() : 0; }

TrendAnalysisNodeView* StudyNodeView::Parent() const {
    Viewable* parent = GetParent();
    return parent && parent->IsA(TrendAnalysisNodeView::TypeName) ? static_cast<TrendAnalysisNodeView*>(parent) : nullptr;
}

void StudyNodeView::SetSelectedObject(Viewable* view) {
    // Only this study node and its event nodes may become the selection; anything else, or null,
    // is ignored.
    if (!view || !(view->IsA(TypeName) || view->IsA(EventNodeView::TypeName) || view->IsA(SpecialEventNodeView::TypeName)))
        return;
    // The tree's selection belongs to the trend analysis parent; without one the request is
    // dropped.
    if (TrendAnalysisNodeView* parent = Parent()) parent->SetSelectedObject(view);
}

void StudyNodeView::NotifyChange(int code, const CPString& text, void* data) {
    switch (code) {
        case kStudyDestroyed:
            // The study is going away and its node with it; nothing of this view is touched after.
            Unbind();
            delete this;
            return;
        case kCleaningAdded:
            // data is the new event and text its name. A notice without data adds no node.
            if (data) {
                auto* node = new EventNodeView(this, text.c_str());
                AppendEventNode(node);
                node->SetEngineeringEvent(static_cast<IHENTrendCleanExchEvent*>(data));
            }
            return;
        case kFlowChangeAdded:
            if (data) {
                auto* node = new SpecialEventNodeView(this, text.c_str());
                AppendEventNode(node);
                node->SetEngineeringEvent(static_cast<IHENTrendSpecialEvent*>(data));
            }
            return;
        case kEventRenamed:
            // text is the old name and data the new one. Only the first node with the old name is
            // renamed.
            if (!data) return;
            for (Viewable* node : lstEventNodes)
                if (node->GetName() == text.c_str()) {
                    node->SetName(static_cast<const char*>(data));
                    return;
                }
            return;
        default:
            return;
    }
}

void StudyNodeView::DisconnectDeadObject(Viewable* dead) {
    // A dead plot is forgotten, to be rebuilt by GetTrendPlot; a dead event node is dropped and
    // the selection moves to this study node.
    if (dead == pTrendPlot) pTrendPlot = nullptr;
    auto it = std::find(lstEventNodes.begin(), lstEventNodes.end(), dead);
    if (it != lstEventNodes.end()) {
        lstEventNodes.erase(it);
        SetSelectedObject(this);
    }
    Viewable::DisconnectDeadObject(dead);
}

// ---- the trend plot ----

TwoDimPlot* StudyNodeView::GetTrendPlot() {
    // There is no plot without a study. It is built on first request and filled with the current
    // kind; later requests return the same plot.
    if (!pStudy) return nullptr;
    if (!pTrendPlot) {
        ConstructTrendPlot();
        UpdateTrendPlot();
    }
    return pTrendPlot;
}

void StudyNodeView::ConstructTrendPlot() {
    // A plot already built is replaced, with its death notice removed first as in the destructor.
    if (TwoDimPlot* old = pTrendPlot) {
        pTrendPlot = nullptr;
        old->RemoveDeathPostee(this);
        delete old;
    }
    auto* plot = new TwoDimPlot(this);
    pTrendPlot = plot;
    plot->AddDeathPostee(this);
    plot->titlePlacement = {300.0, 20.0};
    plot->titleVisible = true;
    Axis* x = plot->GetXAxisPtr();
    Axis* y = plot->GetYAxisPtr();
    // The two axes start at the same placement, so they meet at a common origin.
    x->placement = {90.0, 410.0};
    x->length = 500.0;
    y->placement = {90.0, 410.0};
    y->length = 360.0;
    Legend& legend = plot->GetLegend();
    legend.placement = {20.0, 460.0};
    legend.Show();
    x->SetNumberFormat("%.0f");
    const char* unit = pStudy ? pStudy->GetTimeUnit() : "";
    // The x title takes the study's time unit in parentheses after "Time"; a missing unit leaves
    // the parentheses empty.
    x->title = FormattedText("%s(%s)", "Time", unit ? unit : "");
    x->showUnits = false;
    x->Show();
    y->Show();
}

void StudyNodeView::UpdateTrendPlot() {
    // With no plot or study, or an out-of-range kind, the plot is left untouched.
    if (!pTrendPlot || !pStudy || nSelectedKind < 0 || nSelectedKind >= kNumberOfKinds) return;
    const TrendKind& kind = kKinds[nSelectedKind];
    TwoDimDataPlotArea& area = pTrendPlot->GetPlotArea();
    // Both data sets are destroyed before refilling, so a second curve left from a previous fill
    // cannot remain when only one is drawn.
    area.DestroyDataSet(0);
    area.DestroyDataSet(1);
    // Row 0 is the default study in red and row 1 this study in blue. For kind 1 and row 1 the y
    // variable is "Temperature.450.1.[]", which the plot reads back through TrendValue with
    // Offset(0) equal to 1.
    for (int row = 0; row < 2; ++row) {
        IHENTrend* study = row == 0 ? pDefaultStudy : pStudy;
        // The default study itself is compared with nothing: one curve, named once.
        if (row == 1 && pStudy == pDefaultStudy) break;
        XYDataStruct record;
        record.xVariable = ":Time.391.[]";
        record.yVariable = FormattedText(kind.plotVariable, row);
        record.appearance.colour = row == 0 ? RedColour() : BlueColour();
        record.appearance.style = 0;
        record.label = study ? study->GetName() : "";
        if (PlottedData* set = area.CreateDataSet(&record, row)) {
            set->SetName(record.label);
            set->Show();
        }
    }
    Axis* y = pTrendPlot->GetYAxisPtr();
    y->showUnits = true;
    y->title = kind.axisCaption;
    VarDescription var;
    // The y format is the default format of the row-0 variable; if the name does not parse, the
    // axis keeps its previous format.
    if (VarDescription::Parse(FormattedText(kind.plotVariable, 0), var)) y->SetNumberFormat(var.DefFormat());
    pTrendPlot->title = kind.name;
}

bool StudyNodeView::GenMessage(MessageInfo& info) {
    // Only code 6 asking for ":TrendPlot" is answered here, and asking builds the plot if needed;
    // anything else goes to Viewable.
    if (info.code != 6 || info.name != ":TrendPlot") return Viewable::GenMessage(info);
    info.answer = GetTrendPlot();
    return true;
}

// ---- events ----

int StudyNodeView::AddEventToStudy() {
    if (!pStudy) return 0;
    const char* refused = nullptr;
    // A cleaning needs an exchanger index within the study's list and uses the removal and
    // put-back points as chosen.
    if (nEventKind == AddCleaning) {
        if (nSelectedExchanger < 0 || nSelectedExchanger >= pStudy->GetNumberOfFouledHeatExchangers()) return 0;
        CPString exchanger;
        pStudy->GetFouledHeatExchangerName(nSelectedExchanger, exchanger);
        refused = pStudy->AddCleanExchEvent(exchanger, nRemovalPoint, nPutBackPoint);
    } else if (nEventKind == AddFlowChange) {
        // A negative stream index, such as -32767 after the event kind was switched to a cleaning,
        // gives no stream and adds nothing.
        const char* stream = nSelectedStream >= 0 ? pStudy->GetStreamName(nSelectedStream) : nullptr;
        if (!stream) return 0;
        refused = pStudy->AddSpecialEvent(stream, "Flowrate_Change", nFlowChangePoint, dNewFlow);
    } else {
        return 0;
    }
    // A null or empty answer from the study means the event was added. Any other answer is shown
    // in the way that matches the refusal and the event kind.
    if (refused && *refused) {
        if (std::string(refused) == "FlowChangePointOutsideStudy")
            RefuseFlowChangePoint();
        else if (std::string(refused) == "StreamsHaveFlowChange" && nEventKind == AddFlowChange)
            ErrorMsg(refused, Text(pStudy->GetStreamName(nSelectedStream)));
        // A flow typed for one stream and refused for the stream chosen after it: the rule it
        // was judged by, as when it is typed.
        else if (nEventKind == AddFlowChange)
            event_tasks::ShowValueRefusal(refused, "MassFlow", dNewFlow);
        else
            ErrorMsg(refused);
        return 0;
    }
    return 1;
}

void StudyNodeView::RefuseFlowChangePoint() const {
    // Told with the points a flow change may take.
    ErrorMsg("FlowChangePointOutsideStudy", Text(std::to_string(GetNumberOfIntervalsInStudy())));
}

// ---- form ----

const ViewForm<StudyNodeView>& StudyNodeView::Form() {
    using V = StudyNodeView;
    // The eight Enum rows all go through IntMember and SetIntMember, keyed by number. The 450 rows
    // are sized by TwoRows (study row by point), 451 by FouledRows (exchanger by point) and
    // Time.391 by Points.
    static const ViewForm<V> form{
        {{"ObjectStatus.300", FormHook::Value, 100, false, 0}, &V::Status},
        {{"Switch.399", FormHook::Value, 104, false, 0}, &V::IsNotDefault},
        {{"Enum.380", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Enum.381", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Enum.391", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Enum.392", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Enum.393", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Enum.400", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Enum.401", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Enum.500", FormHook::Value, 105, true, 0}, &V::IntMember, &V::SetIntMember},
        {{"Index.401", FormHook::Value, 100, false, 0}, &V::IsProfitKind},
        {{"Index.404", FormHook::Value, 100, false, 0}, &V::AnythingSelected},
        {{"HeatFlow.450", FormHook::Value, 6, false, 2}, &V::TrendValue, nullptr, nullptr, nullptr, &V::TwoRows},
        {{"Temperature.450", FormHook::Value, 1, false, 2}, &V::TrendValue, nullptr, nullptr, nullptr, &V::TwoRows},
        {{"CostPerTime.450", FormHook::Value, 31001, false, 2}, &V::TrendValue, nullptr, nullptr, nullptr, &V::TwoRows},
        {{"HeatFlow.451", FormHook::Value, 6, false, 2}, &V::ExchangerTrend, nullptr, nullptr, nullptr, &V::FouledRows},
        {{"Cost.452", FormHook::Value, 31000, false, 1}, &V::CumulativeProfit},
        // Shown in the study's own time unit: no further conversion by the framework.
        {{"Time.391", FormHook::Value, 1519, false, 1}, &V::PointTime, nullptr, nullptr, nullptr, &V::Points},
        {{"MassFlow.394", FormHook::Value, 4, false, 0}, &V::StreamFlow},
        {{"MassFlow.395", FormHook::Value, 4, true, 0}, &V::NewFlow, &V::SetNewFlow},
        {{"Percent.200", FormHook::Value, 110, true, 0}, &V::Throughput, &V::SetThroughput},
    };
    return form;
}

void StudyNodeView::LoadVariables(FormDescription& form) {
    Form().Describe(form);
    // Captions are added as type-1519 text variables; their strings come from TextValue.
    for (const CaptionKey& c : kCaptions) form.Add({FormattedText("ExtraData.%d", c.number), FormHook::Text, 1519, false, 0});
    // Object links to the event nodes (one dimension, sized in Dimensions) and to the trend plot,
    // both resolved in AttachedObject.
    form.Add({"Viewable.300", FormHook::Object, 0, false, 1});
    form.Add({"TwoDimPlotObject.200", FormHook::Object, 0, false, 0});
    for (const char* word : kCommands) form.AddCommand(word);
    // The refusal message and the domain repeat SetThroughput's lower bound, so the form can
    // refuse below -99.99 before the value is set.
    form.SetRefusals("Percent.200", "CannotAcceptThisPercentValue");
    // A change of throughput takes the plant down to a trace of its flow, never to none.
    form.SetDomain("Percent.200", CellDomain::AtLeast(kLowestPercent)
                                      .RefusedWith("CannotAcceptThisPercentValue")
                                      .Saying("a percentage of -99.99 % or more"));
    form.SetRefusals("MassFlow.395", "FlowRateUpdateError");
}

double StudyNodeView::Status(const VarDescription&) {
    // Status 1 and 2 have their own icons; every other status shows the not-executed icon. Value
    // guarantees pStudy here.
    switch (pStudy->GetStatus()) {
        case 1: return whatif::IconNumber("StudyExecutedConvIco");
        case 2: return whatif::IconNumber("StudyExecutedNonConvIco");
        default: return whatif::IconNumber("StudyNonExecutedIco");
    }
}

// The default study is recognised by its name alone.
double StudyNodeView::IsNotDefault(const VarDescription&) { return GetName() == DefaultStudyName ? 0.0 : 1.0; }

double StudyNodeView::IntMember(const VarDescription& var) {
    switch (var.Number()) {
        case 380: return nSelectedKind;
        case 381: return nSelectedSeries;
        case 391: return nRemovalPoint;
        case 392: return nPutBackPoint;
        case 393: return nFlowChangePoint;
        case 400: return nSelectedExchanger;
        case 401: return nSelectedStream;
        case 500: return nEventKind;
        default: return kEmpty;
    }
}

int StudyNodeView::SetIntMember(const VarDescription& var, double value) {
    // Truncates toward zero before any check.
    const int v = static_cast<int>(value);
    switch (var.Number()) {
        case 380:
            // A new kind resets the series to 0 because each kind has its own series list; the
            // plot is redrawn.
            if (v < 0 || v >= kNumberOfKinds) return 0;
            nSelectedKind = v;
            nSelectedSeries = 0;
            UpdateTrendPlot();
            return 1;
        case 381:
            // The series is not range-checked here; SeriesValue passes it to the default study as
            // it is.
            nSelectedSeries = v;
            UpdateTrendPlot();
            return 1;
        case 391:
            nRemovalPoint = v;
            // Moving the removal forward carries the put-back with it: removal 4 with put-back 2
            // makes put-back 4, so removal never comes after put-back.
            if (nPutBackPoint < v) nPutBackPoint = v;
            return 1;
        case 392:
            // A put-back before the removal is refused rather than moved.
            if (v < nRemovalPoint) return 0;
            nPutBackPoint = v;
            return 1;
        case 393:
            // The point is the study's to judge, as when the flow change is added or moved.
            if (pStudy->GetFlowChangePointRefusal(v)) return RefuseFlowChangePoint(), 0;
            nFlowChangePoint = v;
            return 1;
        case 400: nSelectedExchanger = v; return 1;
        case 401: nSelectedStream = v; return 1;
        case 500:
            nEventKind = v;
            // -32767 marks no selection. Choosing one event kind clears the other kind's
            // selection, and AnythingSelected reads that mark.
            if (v == AddCleaning) nSelectedStream = -32767;
            if (v == AddFlowChange) nSelectedExchanger = -32767;
            return 1;
        default: return 0;
    }
}

double StudyNodeView::IsProfitKind(const VarDescription&) { return nSelectedKind == 2 ? 1.0 : 0.0; }

double StudyNodeView::AnythingSelected(const VarDescription&) {
    // 0 only when neither an exchanger nor a stream is chosen.
    return nSelectedExchanger == -32767 && nSelectedStream == -32767 ? 0.0 : 1.0;
}

double StudyNodeView::SeriesValue(const char* kind, int row, int point) const {
    // Row 0 is the default study, row 1 this study, and any other row gives kEmpty. The series
    // name is taken from the default study by index, then looked up by name in the row's study, so
    // both curves follow the same series.
    IHENTrend* study = row == 0 ? pDefaultStudy : row == 1 ? pStudy : nullptr;
    if (!study || !pDefaultStudy || !kind) return kEmpty;
    CPString series;
    pDefaultStudy->GetTrendSeriesName(kind, nSelectedSeries, series);
    return study->GetTrendValue(kind, point, series);
}

double StudyNodeView::TrendValue(const VarDescription& var) {
    // The kind comes from the variable's type, the row from Offset(0) and the time point from
    // Offset(1).
    return SeriesValue(kindOfType(var.Type()), var.Offset(0), var.Offset(1));
}

double StudyNodeView::ExchangerTrend(const VarDescription& var) {
    const int i = var.Offset(0);
    // An exchanger index outside the study's fouled list reads kEmpty.
    if (i < 0 || i >= pStudy->GetNumberOfFouledHeatExchangers()) return kEmpty;
    CPString name;
    pStudy->GetFouledHeatExchangerName(i, name);
    return pStudy->GetTrendValue("Utility Exchanger Trend", var.Offset(1), name);
}

double StudyNodeView::CumulativeProfit(const VarDescription& var) {
    const int k = var.Offset(0);
    // Here 1 is the default study and 2 this study, unlike the 0 and 1 rows of the trend series;
    // any other offset reads kEmpty.
    IHENTrend* study = k == 1 ? pDefaultStudy : k == 2 ? pStudy : nullptr;
    return study ? study->GetCumulativeProfitIndex() : kEmpty;
}

double StudyNodeView::PointTime(const VarDescription& var) { return whatif::StudyTimeShown(*pStudy, var.Offset(0)); }

double StudyNodeView::StreamFlow(const VarDescription&) {
    if (nSelectedStream < 0 || nSelectedStream >= pStudy->GetNumberOfStreams()) return kEmpty;
    return pStudy->GetStreamMassFlow(nSelectedStream);
}

int StudyNodeView::SetNewFlow(const VarDescription&, double value) {
    // With a stream chosen, the flow that stream can run at; the study checks it again when the
    // flow change is added (a stream chosen after the flow).
    const bool chosen = nSelectedStream >= 0 && nSelectedStream < pStudy->GetNumberOfStreams();
    if (const char* refused = chosen ? pStudy->GetFlowChangeRefusal(pStudy->GetStreamName(nSelectedStream), value)
                                     : HENEventValueRefusal("MassFlow", value)) {
        event_tasks::ShowValueRefusal(refused, "MassFlow", value);
        return 0;
    }
    dNewFlow = value;
    return 1;
}

int StudyNodeView::SetThroughput(const VarDescription&, double value) {
    // NaN, infinities and anything below -99.99 are refused. For example, -50 is accepted and
    // later scales every flow by 0.5.
    if (!std::isfinite(value) || value < kLowestPercent) {
        ErrorMsg("CannotAcceptThisPercentValue");
        return 0;
    }
    dThroughput = value;
    return 1;
}

int StudyNodeView::TwoRows(const VarDescription&, DimInfo& dims) {
    dims.AddDim(2);
    // Study row by time point, where the point count is the default study's intervals plus one: 10
    // intervals give 2 by 11.
    dims.AddDim(pDefaultStudy ? pDefaultStudy->GetNumberOfIntervals() + 1 : 0);
    return 2;
}

int StudyNodeView::FouledRows(const VarDescription&, DimInfo& dims) {
    // Exchangers come from this study, but points from the default study, as in TwoRows.
    dims.AddDim(pStudy ? pStudy->GetNumberOfFouledHeatExchangers() : 0);
    dims.AddDim(pDefaultStudy ? pDefaultStudy->GetNumberOfIntervals() + 1 : 0);
    return 2;
}

int StudyNodeView::Points(const VarDescription&, DimInfo& dims) {
    dims.AddDim(pDefaultStudy ? pDefaultStudy->GetNumberOfIntervals() + 1 : 0);
    return 1;
}

// ---- hooks ----

double StudyNodeView::Value(const VarDescription& var) {
    double out = kEmpty;
    // As in the event nodes: variables outside the form go to Viewable, and form variables read
    // kEmpty without a study.
    if (!Form().Find(var)) return Viewable::Value(var);
    if (!pStudy) return kEmpty;
    Form().Value(*this, var, out);
    return out;
}

int StudyNodeView::Specify(const VarDescription& var, double value) {
    int result = 0;
    if (!Form().Find(var)) return Viewable::Specify(var, value);
    if (!pStudy) return 0;
    Form().Specify(*this, var, value, result);
    return result;
}

Text StudyNodeView::TextValue(const VarDescription& var) {
    if (const char* key = captionKey(var)) return FindString(key);
    return Viewable::TextValue(var);
}

int StudyNodeView::Dimensions(const VarDescription& var, DimInfo& dims) {
    // One entry per event node, in list order.
    if (var.IsObjectLink() && isEventNodeLink(var.ObjectType()) && var.Number() == 300) {
        dims.AddDim(static_cast<int>(lstEventNodes.size()));
        return 1;
    }
    // Sizes the forms ask for without reading a value: the series of the selected kind (382) and
    // the four flow-change columns (402).
    if (var.VariableIs("ExtraData") && var.Number() == 382) {
        // An out-of-range kind asks the default study for series of an empty kind name.
        const char* kind = nSelectedKind >= 0 && nSelectedKind < kNumberOfKinds ? kKinds[nSelectedKind].name : "";
        dims.AddDim(pDefaultStudy ? pDefaultStudy->GetNumberOfTrendSeries(kind) : 0);
        return 1;
    }
    if (var.VariableIs("ExtraData") && var.Number() == 402) {
        dims.AddDim(4);
        return 1;
    }
    // Form rows report the number of dimensions they added; variables outside the form go to
    // Viewable.
    int added = 0;
    return Form().Dimensions(*this, var, dims, added) ? added : Viewable::Dimensions(var, dims);
}

void StudyNodeView::VariableStatus(const VarDescription& var, ModifyState& state, int& detail) {
    if (captionKey(var)) {
        state = ReadOnlyState;
        return;
    }
    if (!Form().VariableStatus(var, state)) Viewable::VariableStatus(var, state, detail);
}

int StudyNodeView::GetEDVarType(const VarDescription& var) {
    int type = 0;
    if (captionKey(var)) return 1519;
    return Form().EDVarType(var, type) ? type : Viewable::GetEDVarType(var);
}

VarEnumInfo* StudyNodeView::GetEnumInfo(const VariableNameInfo& name) {
    const VarDescription& var = name.Var();
    if (var.Type() != 105) return Viewable::GetEnumInfo(name);
    // Builds the choices if SetEngineeringStudy has not run yet.
    if (!pExchangerEnum) BuildChoices();
    switch (var.Number()) {
        case 380: return pKindEnum.get();
        case 381: {
            if (!pSeriesEnum) pSeriesEnum = std::make_unique<VarEnumInfo>();
            // The series list is rebuilt on every request from the default study's series of the
            // current kind, so it follows kind changes.
            pSeriesEnum->DeleteEntries();
            const char* kind = nSelectedKind >= 0 && nSelectedKind < kNumberOfKinds ? kKinds[nSelectedKind].name : "";
            for (int i = 0; pDefaultStudy && i < pDefaultStudy->GetNumberOfTrendSeries(kind); ++i) {
                CPString series;
                pDefaultStudy->GetTrendSeriesName(kind, i, series);
                pSeriesEnum->AddEntry(i, series);
            }
            return pSeriesEnum.get();
        }
        case 391:
            if (pStudy) whatif::FillTimePointChoice(*pStudy, *pRemovalEnum);
            return pRemovalEnum.get();
        case 392:
            if (pStudy) whatif::FillTimePointChoice(*pStudy, *pPutBackEnum);
            // Hides the points before the removal point: removal 3 hides entries 0, 1 and 2.
            for (int i = 0; i < nRemovalPoint; ++i) pPutBackEnum->FindAndHideEntry(i);
            return pPutBackEnum.get();
        case 393:
            if (pStudy) whatif::FillTimePointChoice(*pStudy, *pFlowChangeEnum);
            return pFlowChangeEnum.get();
        case 400:
        case 401:
            // Names are refilled on every request, so exchangers and streams renamed since appear
            // under their new names.
            FillNameChoices();
            return var.Number() == 400 ? pExchangerEnum.get() : pStreamEnum.get();
        default: return Viewable::GetEnumInfo(name);
    }
}

Viewable* StudyNodeView::AttachedObject(const VarDescription& var) {
    // A link flagged as self resolves to this node before any other check.
    if (var.Flags() & VarDescription::FlagSelf) return this;
    if (!var.IsObjectLink()) return Viewable::AttachedObject(var);
    Viewable* found = nullptr;
    if (isEventNodeLink(var.ObjectType()) && var.Number() == 300) {
        const int i = var.Offset(0);
        // An index outside the list resolves to null.
        found = i >= 0 && i < static_cast<int>(lstEventNodes.size()) ? lstEventNodes[static_cast<std::size_t>(i)] : nullptr;
    } else if (isPlotLink(var.ObjectType()) && var.Number() == 200) {
        found = GetTrendPlot();
    } else {
        return Viewable::AttachedObject(var);
    }
    const VarDescription* next = var.GetNextLink();
    // A chained link is passed on to the object found; a null object ends the chain with null.
    return found && next ? found->AttachedObject(*next) : found;
}

Text StudyNodeView::AttachedName(const Viewable* child) const {
    // Gives names that AttachedObject resolves back to the same child. For example, the second
    // event node named A becomes "Viewable.300.1(A)", with the name escaped.
    if (child && child == pTrendPlot) return "TwoDimPlotObject.200";
    for (std::size_t i = 0; i < lstEventNodes.size(); ++i)
        if (lstEventNodes[i] == child)
            return FormattedText("Viewable.300.%zu(%s)", i, VarDescription::EscapeChildName(child->GetName()).c_str());
    return Viewable::AttachedName(child);
}

int StudyNodeView::Message(const Text& line) {
    Text word, rest;
    line.Token(word, rest);
    // Without a study every command word, including this node's own, goes to Viewable.
    if (!pStudy) return Viewable::Message(line);
    if (word == "AddEventToStudy") return AddEventToStudy();
    if (word == "AcceptThroughputChanges") {
        nEventKind = AddFlowChange;
        // A change of 10 gives a factor of 1.1; the lowest change, -99.99, gives 0.0001.
        const double factor = 1.0 + dThroughput / 100.0;
        // Every outcome clears the throughput, the new flow and the stream choice, leaving stream
        // 0 selected.
        const auto reset = [this] {
            dThroughput = 0.0;
            nSelectedStream = 0;
            dNewFlow = 0.0;
        };
        // All or nothing, as a schedule's throughput change: a stream that already changes flow at
        // the point, or cannot run at its new flow, refuses the whole change, named in the message.
        std::set<std::string> changing;
        // Streams that already have a flow change at the chosen point cannot take another one
        // there.
        for (int k = 0; k < pStudy->GetNumberOfSpecialEvents(); ++k)
            if (const IHENTrendSpecialEvent* e = pStudy->GetSpecialEvent(k))
                if (e->GetTimePoint() == nFlowChangePoint && e->GetStreamName()) changing.insert(e->GetStreamName());
        whatif::ThroughputRefusals refusals;
        for (int i = 0; i < pStudy->GetNumberOfStreams(); ++i) {
            const char* stream = pStudy->GetStreamName(i);
            if (!stream) continue;
            if (changing.count(stream)) refusals.Doubled(stream);
            else if (const char* why = pStudy->GetFlowChangeRefusal(stream, pStudy->GetStreamMassFlow(i) * factor))
                refusals.Unrunnable(stream, why);
        }
        // If any stream refuses, no flow change is added and the inputs are cleared.
        if (refusals.Refuse()) return reset(), 0;
        bool taken = true;
        for (int i = 0; i < pStudy->GetNumberOfStreams(); ++i) {
            nSelectedStream = i;
            dNewFlow = pStudy->GetStreamMassFlow(i) * factor;
            // AddEventToStudy runs before the && test, so a failure for one stream still lets
            // later streams be added; the answer is 0 if any failed.
            taken = AddEventToStudy() == 1 && taken;
        }
        reset();
        return taken ? 1 : 0;
    }
    if (word == "OpenCleanExchangerEventView") {
        // Opening the cleaning view starts from point 0 for both removal and put-back, with no
        // exchanger chosen.
        nRemovalPoint = nPutBackPoint = 0;
        nSelectedExchanger = -32767;
        View("CleanExchangerEventView");
        return 1;
    }
    // A node's commands act on its own study: it becomes the design's current one first. The
    // default study is no study of the list; it is calculated as itself, and it stays, as every
    // other study refers to it.
    const bool ofDefault = pStudy == pDefaultStudy;
    if (word == "ExecTrend" || word == "RemoveStudyFromDesign" || word == "RenameStudyFromDesign") {
        TrendAnalysisNodeView* parent = Parent();
        IHENDesign* design = parent ? parent->GetDesign() : nullptr;
        if (!design) return 0;
        // The default study may be calculated but never removed or renamed.
        if (ofDefault && word != "ExecTrend") {
            ErrorMsg("DefaultStudyStays");
            return 0;
        }
        // The study is selected by name so that the parent's "selected study" messages act on this
        // one.
        if (!ofDefault && !design->SelectStudy(CPString(pStudy->GetName()))) return 0;
        if (word == "ExecTrend") {
            // Calculation needs the design's operation locked and a study that still needs
            // calculating; each failure is reported in its own message.
            if (!design->GetOperationLocked()) {
                ErrorMsg("OperationNotLocked");
                return 0;
            }
            if (!pStudy->NeedsCalculation()) {
                ErrorMsg("CannotExecuteStudy", Text(pStudy->GetName()));
                return 0;
            }
            if (!ofDefault) return SendViewableMessage(parent, "ExecuteSelectedStudy");
            // The default study is calculated here directly, inside a busy signal; any run refusal
            // is read afterwards and reported.
            SignalBusy(true);
            design->CalculateDefaultStudy();
            SignalBusy(false);
            if (const char* refused = design->GetWhatIfRunRefusal()) {
                ErrorMsg("WhatIfRunRefused", refused);
                return 0;
            }
            return 1;
        }
        // The removal may delete this node (its study goes): nothing of it is touched after.
        return SendViewableMessage(parent, word == "RemoveStudyFromDesign" ? "RemoveSelectedStudyFromDesign"
                                                                           : "RenameSelectedStudyFromDesign");
    }
    if (word == "RemoveSelectedEventFromStudy") {
        // Deletes whichever event the study has selected; with none selected the user is told and
        // 0 is returned.
        if (pStudy->DeleteSelectedEvent()) return 1;
        ErrorMsg("NoStudyEventSelected");
        return 0;
    }
    return Viewable::Message(line);
}
