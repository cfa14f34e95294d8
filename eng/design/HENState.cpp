// The operating state: filling its records from a design, writing them back, and taking the
// values of what-if events.
#include "eng/design/HENState.h"

#include "eng/design/IHENDesign.h"
#include "eng/design/IHENEvent.h"
#include "eng/model/IHeatIntegrationStream.h"
#include "eng/model/StreamValueNames.h"
#include "pellin/FlowSheet.h"
#include "pellin/HeatExch.h"
#include "pellin/IFlowsheetStream.h"
#include "pellin/NodeKinds.h"
#include "pellin/StreamNodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {
// Marks a value that is not set: readOr returns it, records store it, and every check compares
// against it exactly, so a real value equal to it reads as unset.
constexpr double kEmpty = -32767.0;

// The values an exchanger record reads from its unit, in this order after the four port
// temperatures.
const char* const kUnitValues[] = {NodeValue::Duty,          NodeValue::HTArea,          NodeValue::ObservedHTC,
                                   NodeValue::HXFoulingFactor, NodeValue::NShellsInSeries, NodeValue::FtFactor,
                                   NodeValue::OverallHTC};
// What writing an exchanger record back restores: the performance data events change.
const char* const kWrittenBack[] = {NodeValue::HTArea, NodeValue::NShellsInSeries, NodeValue::ObservedHTC};

// Gives the node's value of `name`, or kEmpty when the node is null or the read fails.
double readOr(const CNode* node, const char* name) {
    double v = kEmpty;
    return node && node->getVariableAsDouble(name, v) ? v : kEmpty;
}

// Bounds-checked lookup into a record list: null for a negative or past-the-end index, which the
// readers below turn into 0.0 or a null name.
template <class T>
const T* at(const std::vector<std::unique_ptr<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}
}  // namespace

// Relative tolerance scaled by 1 + |a|, so it is not symmetric in a and b. Example: a = 100 allows
// a difference of 1.01e-5, so 100.00005 does not match; a = 0 allows 1e-7.
bool SamePlantValue(double a, double b) { return std::fabs(a - b) <= 1e-7 * (1.0 + std::fabs(a)); }

// ---------------------------------------------------------------- exchanger records

HeatExchStateStruct::HeatExchStateStruct(const HeatExchStateStruct& other)
    : BasicStateStruct(other), unit(other.unit), unitName(other.unitName), selectable(other.selectable),
      values(other.values), heldOutlet(other.heldOutlet),
      outletRecorded(other.outletRecorded) {}

// False when the unit is not a HeatExch at all.
bool HeatExchStateStruct::IsUtilityExchanger() const {
    HeatExch* x = AsHeatExch(unit);
    return x && x->IsUtilityExch();
}

// Only a heater or cooler has a process side: outlet port 1 for a heater, port 0 otherwise. Null
// for any other unit.
CNode* HeatExchStateStruct::ProcessOutletOf(CNode* node) {
    HeatExch* x = AsHeatExch(node);
    if (!x || !x->IsUtilityExch()) return nullptr;
    return x->getOutlet(x->IsHeater() ? 1 : 0);
}

// kEmpty unless the process outlet temperature is specified, readable and set. Even then it is
// kEmpty when it equals the stream's target, so that only an outlet set apart from the target is
// held.
double HeatExchStateStruct::HeldOutletOf(CNode* node) {
    CNode* outlet = ProcessOutletOf(node);
    double t = kEmpty;
    if (!outlet || outlet->getVariableStatus(NodeValue::Temperature) != ValueStatus::Specified ||
        !outlet->getVariableAsDouble(NodeValue::Temperature, t) || t == kEmpty)
        return kEmpty;
    // At its target the stream's end holds it, and follows the target as it is typed.
    const StreamPiece* piece = outlet->asStreamPiece();
    const IFlowsheetStream* stream = piece ? piece->getParentPIStream() : nullptr;
    const double target = stream ? stream->GetTargetTemperature() : kEmpty;
    // Example: with a target of 150, a specified 150 gives kEmpty (the outlet follows the target),
    // while 140 gives 140. The tolerance is 1e-9 × (1 + |target|).
    return target != kEmpty && std::fabs(t - target) <= 1e-9 * (1.0 + std::fabs(target)) ? kEmpty : t;
}

double HENHeldOutletOf(CNode* unit) { return HeatExchStateStruct::HeldOutletOf(unit); }

// Linear search over the name and value pairs. On a miss, `out` is left untouched, so callers that
// pre-set it to kEmpty get kEmpty.
bool HeatExchStateStruct::GetValue(const char* name, double& out) const {
    for (const auto& [key, value] : values)
        if (key == name) {
            out = value;
            return true;
        }
    return false;
}

// Overwrites the first entry with this name, or appends one. Names therefore keep the order of
// their first insertion, which is the order Figures reports them in.
void HeatExchStateStruct::SetValue(const char* name, double value) {
    for (auto& entry : values)
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    values.emplace_back(name, value);
}

// A null node clears the unit but keeps every other field. The fired-heater check only ever clears
// `selectable`; nothing here sets it back.
void HeatExchStateStruct::SetFromUnit(CNode* node) {
    unit = node;
    if (!node) return;
    node->getVariableAsString(NodeValue::UnitOperationName, unitName);
    nodeName = node->getName();
    // The hot side is port 0 and the cold side is port 1. The four port temperatures are inserted
    // before the kUnitValues entries, so for a fresh record they come first in `values`.
    if (HeatExch* x = AsHeatExch(node)) {
        if (x->IsFiredHeater()) selectable = false;
        SetValue("HotInletTemperature", readOr(x->getInlet(0), NodeValue::Temperature));
        SetValue("HotOutletTemperature", readOr(x->getOutlet(0), NodeValue::Temperature));
        SetValue("ColdInletTemperature", readOr(x->getInlet(1), NodeValue::Temperature));
        SetValue("ColdOutletTemperature", readOr(x->getOutlet(1), NodeValue::Temperature));
    }
    for (const char* name : kUnitValues) SetValue(name, readOr(node, name));
    // Recomputed on every fill, independent of outletRecorded.
    heldOutlet = HeldOutletOf(node);
}

// A null name writes back every kWrittenBack value; a given name writes only that key. Names
// outside kWrittenBack write nothing.
void HeatExchStateStruct::ApplyToUnit(const char* name) {
    if (!unit) return;
    // A heater or cooler takes what the exchangers leave of its stream's load: its area is a
    // result of the operating point, and a frozen one would fix its duty twice over.
    HeatExch* x = AsHeatExch(unit);
    // Only a full write-back (null name) of a heater or cooler takes this branch. It restores the
    // held outlet only when one was recorded, and skips area, shells and coefficient. A named
    // write falls through to the loop below.
    if (!name && x && x->IsUtilityExch()) {
        // Its outlet, where it was set to deliver its stream apart from the target, is the plant's.
        if (CNode* outlet = ProcessOutletOf(unit); outlet && heldOutlet != kEmpty)
            outlet->addVariable(NodeValue::Temperature, heldOutlet, ValueStatus::Specified);
        return;
    }
    for (const char* key : kWrittenBack) {
        if (name && std::strcmp(name, key) != 0) continue;
        double v = 0.0;
        // An unset value is not written: it would become a specified empty value.
        if (GetValue(key, v) && v != kEmpty) unit->addVariable(key, v, ValueStatus::Specified);
    }
}

// A null variable name leaves the record unchanged. Otherwise the event's new value is stored, or
// appended as a new entry if the name is absent.
void HeatExchStateStruct::SetValueFromEvent(const char* name, const IHENEvent& event) {
    if (name) SetValue(name, event.GetNewValue());
}

// ---------------------------------------------------------------- splitter records

SplitStateStruct::SplitStateStruct(const SplitStateStruct& other)
    : BasicStateStruct(other), unit(other.unit), unitName(other.unitName), fractions(other.fractions),
      position(other.position) {
    // Branch names are rebuilt from unitName and the fraction count rather than copied.
    // TakeRecordsOf copies them over afterwards.
    RebuildBranchNames();
}

// Builds one name per fraction, numbered from 1. Example: "TEE-1" with three fractions gives
// "TEE-1 Branch 1" to "TEE-1 Branch 3"; GetBranchIndexFromName reverses this.
void SplitStateStruct::RebuildBranchNames() {
    branchNames.clear();
    for (std::size_t i = 0; i < fractions.size(); ++i)
        branchNames.push_back(unitName + " Branch " + std::to_string(i + 1).c_str());
}

// Fractions are kept in percent, in the order of the splitter's downstream nodes. Example: a share
// of 0.25 is stored as 25, and an unreadable share stays kEmpty.
void SplitStateStruct::SetFromUnit(CNode* node) {
    unit = node;
    fractions.clear();
    if (!node) return;
    node->getVariableAsString(NodeValue::UnitOperationName, unitName);
    nodeName = node->getName();
    for (CNode* branch : node->getAllDownStreamNodes()) {
        const double share = readOr(branch, NodeValue::SplitFraction);
        fractions.push_back(share == kEmpty ? kEmpty : 100.0 * share);
    }
    RebuildBranchNames();
}

// Writes each percentage back as a share (25 becomes 0.25). It covers only as many branches as
// both lists have, skips unset entries, and keeps a branch's Specified status, otherwise writing
// it as Calculated.
void SplitStateStruct::ApplyToUnit(const char*) {
    if (!unit) return;
    const std::vector<CNode*> branches = unit->getAllDownStreamNodes();
    for (std::size_t i = 0; i < branches.size() && i < fractions.size(); ++i) {
        if (fractions[i] == kEmpty) continue;
        const int status = branches[i]->getVariableStatus(NodeValue::SplitFraction) == ValueStatus::Specified
                               ? ValueStatus::Specified
                               : ValueStatus::Calculated;
        branches[i]->addVariable(NodeValue::SplitFraction, fractions[i] / 100.0, status);
    }
}

// Takes the text after the last blank, which must be all digits in 1..1000000, and returns it
// 0-based. Example: "TEE-1 Branch 3" gives 2. "Branch 3a", a name with no blank, and "Branch 0"
// each give -1.
int SplitStateStruct::GetBranchIndexFromName(const char* target) {
    if (!target) return -1;
    const char* blank = std::strrchr(target, ' ');
    const char* digits = blank ? blank + 1 : nullptr;
    if (!digits || *digits < '0' || *digits > '9') return -1;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    if (*end != '\0' || number < 1 || number > 1000000) return -1;
    return static_cast<int>(number - 1);
}

// Sets one branch, and the last branch absorbs the change so the total stays the same. Example:
// {30, 30, 40} with branch 1 set to 50 gives a last branch of 40 + (30 - 50) = 20, so {50, 30,
// 20}. An event naming the last branch or an unknown branch is ignored.
void SplitStateStruct::SetValueFromEvent(const char*, const IHENEvent& event) {
    const int branch = GetBranchIndexFromName(event.GetTargetName());
    const int count = static_cast<int>(fractions.size());
    // The last branch takes up the difference; it is no target of its own.
    if (branch < 0 || branch >= count - 1) return;
    const double value = event.GetNewValue();
    fractions[count - 1] += fractions[branch] - value;
    fractions[branch] = value;
}

// ---------------------------------------------------------------- stream records

void StreamStateStruct::SetFromStream(IHENDesign& design, IHeatIntegrationStream* s) {
    // A null stream leaves every other field as it was. An unreadable flow becomes kEmpty, while
    // an unreadable or unset price becomes 0.
    stream = s;
    if (!s) return;
    name = s->GetName();
    supply = s->GetSupplyTemperature();
    target = s->GetTargetTemperature();
    if (!s->GetValue("MassFlow", massFlow, 0)) massFlow = kEmpty;
    if (!s->GetValue("PricePerMass", price, 0) || price == kEmpty) price = 0.0;
    served = design.GetNumberOfUnitsOnStream(name) > 0;
    // The stream leaves the network before its final heaters and coolers: from its end, back
    // over the placeholders and the utility exchangers that close it, to the segment that the
    // last exchanger between process streams (or the stream's start) hands on.
    outlet = kEmpty;
    // Starts from the stream's end block (the true argument) and walks upstream. A
    // NodeKind::Heater node is crossed through its first upstream node. A heater or cooler is
    // crossed through the inlet of the side whose outlet is the current segment. Any other unit
    // stops the walk.
    CNode* end = design.GetStreamBlock(name, true);
    CNode* segment = end ? end->getIthUpStreamNode(0) : nullptr;
    if (!segment) return;
    for (CNode* unit = segment->getIthUpStreamNode(0); unit; unit = segment->getIthUpStreamNode(0)) {
        CNode* before = nullptr;
        if (unit->getClassName() == NodeKind::Heater) {
            before = unit->getIthUpStreamNode(0);
        } else if (HeatExch* x = AsHeatExch(unit); x && x->IsUtilityExch()) {
            for (int side = 0; side < 2 && !before; ++side)
                if (x->getOutlet(side) == segment) before = x->getInlet(side);
        }
        // Also stops at a utility exchanger neither of whose outlets is the current segment.
        // Without that stop the loop would repeat on the same segment.
        if (!before) break;
        segment = before;
    }
    // The temperature where the walk stopped. It stays kEmpty if the end block or its upstream
    // segment is missing.
    outlet = readOr(segment, NodeValue::Temperature);
}

// A null variable writes both flow and supply; a named one writes only that value. Unset values,
// and values already equal to the stream's own, are not written. The target is never written.
void StreamStateStruct::ApplyToUnit(const char* variable) {
    if (!stream) return;
    auto write = [this](const char* key, double value) {
        double now = 0.0;
        if (value == kEmpty || (stream->GetValue(key, now, 0) && now == value)) return;
        stream->SetValue(key, value, 0);
    };
    if (!variable || std::strcmp(variable, "MassFlow") == 0) write("MassFlow", massFlow);
    if (!variable || std::strcmp(variable, "Temperature") == 0) write("Temperature", supply);
}

// Only MassFlow and Temperature (the supply) are taken; any other variable name is ignored.
void StreamStateStruct::SetValueFromEvent(const char* variable, const IHENEvent& event) {
    if (!variable) return;
    if (std::strcmp(variable, "MassFlow") == 0) massFlow = event.GetNewValue();
    else if (std::strcmp(variable, "Temperature") == 0) supply = event.GetNewValue();
}

// Returns the message key for refusing `value` for `variable`, or null to accept it. Null is also
// returned for a missing stream or for variables other than MassFlow and Temperature.
const char* StreamStateStruct::ValueRefusal(const char* variable, double value, const WhatIfValues& with) const {
    if (!variable || !stream) return nullptr;
    const bool isSupply = std::strcmp(variable, "Temperature") == 0;
    if (!isSupply && std::strcmp(variable, "MassFlow") != 0) return nullptr;
    const bool hot = stream->GetHotCold() == 0, cold = stream->GetHotCold() == 1;
    // The key depends only on which variable is being set and on the stream's side. A flow change
    // is still refused as FlowRateUpdateError even when a supply taken from `with` causes the
    // turn-round check to fail.
    const char* refused = !isSupply ? "FlowRateUpdateError"
                          : hot     ? "HotStreamInletTemperatureUpdateError"
                          : cold    ? "ColdStreamInletTemperatureUpdateError"
                                    : "TemperatureUpdateError";
    // The trial list holds the record's supply and flow, then the other what-if values, then the
    // candidate last. A later entry with the same name takes precedence in the scan below.
    IHeatIntegrationStream::TrialValues trial;
    if (supply != kEmpty) trial.emplace_back("Temperature", supply);
    if (massFlow != kEmpty) trial.emplace_back("MassFlow", massFlow);
    for (const auto& v : with)
        if (v.first != variable) trial.push_back(v);
    trial.emplace_back(variable, value);
    // The supply the what-if runs at against the target the stream has now (typed since the
    // event was made, perhaps): at or past it the stream would turn round.
    double from = kEmpty;
    for (const auto& [name, v] : trial)
        if (name == "Temperature") from = v;
    const double to = stream->GetTargetTemperature();
    // Example: a hot stream with a target of 60 and a trial supply of 55 is refused, since it
    // would have to heat up. A stream that is neither hot nor cold skips this check.
    if (from != kEmpty && to != kEmpty && ((hot && from <= to) || (cold && from >= to))) return refused;
    // Otherwise the stream itself judges whether it can hold every trial value together.
    return stream->WouldHoldAll(trial, 0) ? nullptr : refused;
}

// ---------------------------------------------------------------- the state

HENState::~HENState() { SendAMessage(CodeDestroyed, CPString(), this); }

// Records are deep-copied, and the sender base is default-constructed rather than copied from
// `other`. The selectable list is rebuilt so it points into this copy's records, not other's.
HENState::HENState(const HENState& other)
    : IHENState(other), NotificationSender(), m_plantInputs(other.m_plantInputs),
      m_totalUtilityCost(other.m_totalUtilityCost), m_status(other.m_status) {
    for (const auto& r : other.m_exchangers) m_exchangers.push_back(std::make_unique<HeatExchStateStruct>(*r));
    for (const auto& r : other.m_splitters) m_splitters.push_back(std::make_unique<SplitStateStruct>(*r));
    for (const auto& r : other.m_streams) m_streams.push_back(std::make_unique<StreamStateStruct>(*r));
    for (const auto& r : other.m_utilities) m_utilities.push_back(std::make_unique<UtilityStateStruct>(*r));
    RebuildSelectable();
}

// The self check matters: clearing first would destroy the records about to be copied. Records,
// totals, plant inputs and status are all replaced.
void HENState::TakeRecordsOf(const HENState& other) {
    if (&other == this) return;
    m_selectable.clear();
    m_exchangers.clear();
    m_splitters.clear();
    m_streams.clear();
    m_utilities.clear();
    // Exactly: a copy of a record leaves the node's name to the state that fills it, this one
    // takes it too.
    for (const auto& r : other.m_exchangers) {
        m_exchangers.push_back(std::make_unique<HeatExchStateStruct>(*r));
        m_exchangers.back()->nodeName = r->nodeName;
    }
    for (const auto& r : other.m_splitters) {
        m_splitters.push_back(std::make_unique<SplitStateStruct>(*r));
        m_splitters.back()->nodeName = r->nodeName;
        m_splitters.back()->branchNames = r->branchNames;
    }
    for (const auto& r : other.m_streams) m_streams.push_back(std::make_unique<StreamStateStruct>(*r));
    for (const auto& r : other.m_utilities) m_utilities.push_back(std::make_unique<UtilityStateStruct>(*r));
    m_totalUtilityCost = other.m_totalUtilityCost;
    m_plantInputs = other.m_plantInputs;
    m_status = other.m_status;
    RebuildSelectable();
}

// m_selectable holds non-owning pointers into m_exchangers, so it must be rebuilt after every
// change to that list.
void HENState::RebuildSelectable() {
    m_selectable.clear();
    for (const auto& r : m_exchangers)
        if (r->selectable) m_selectable.push_back(r.get());
}

// Clears and refills every record list from the design. Each exchanger-kind node gets an exchanger
// record, and each Tee gets a splitter record whose position is its index in m_splitters. The
// status is left as it was.
void HENState::SetFromDesign(IHENDesign& design) {
    m_selectable.clear();
    m_exchangers.clear();
    m_splitters.clear();
    m_streams.clear();
    m_utilities.clear();
    if (FlowSheet* sheet = design.GetFlowSheet()) {
        for (CNode* node : sheet->getAllNodes()) {
            if (node->isExchangerKind()) {
                auto record = std::make_unique<HeatExchStateStruct>();
                record->SetFromUnit(node);
                m_exchangers.push_back(std::move(record));
            } else if (node->getClassName() == NodeKind::Tee) {
                auto record = std::make_unique<SplitStateStruct>();
                record->position = static_cast<int>(m_splitters.size());
                record->SetFromUnit(node);
                m_splitters.push_back(std::move(record));
            }
        }
    }
    RebuildSelectable();
    // Null utility streams are skipped. Null process streams still get an empty record, so stream
    // record i matches the design's process stream i.
    for (int i = 0; i < design.GetNumberOfUtilityStreams(); ++i) {
        IHeatIntegrationStream* s = design.GetUtilityStream(i);
        if (!s) continue;
        auto record = std::make_unique<UtilityStateStruct>();
        record->name = s->GetName();
        record->load = design.GetUtilityLoad(record->name);
        record->cost = design.GetUtilityCost(record->name);
        m_utilities.push_back(std::move(record));
    }
    for (int i = 0; i < design.GetNumberOfProcessStreams(); ++i) {
        auto record = std::make_unique<StreamStateStruct>();
        record->SetFromStream(design, design.GetProcessStream(i));
        m_streams.push_back(std::move(record));
    }
    m_totalUtilityCost = design.GetTotalUtilityCost(2);
    TakePlantInputs(design);
}

// Writes all values back. Exchangers are written only if selectable, so a fired heater's unit is
// untouched. Utility records are never written back.
void HENState::ApplyToDesign() {
    for (HeatExchStateStruct* r : m_selectable) r->ApplyToUnit(nullptr);
    for (const auto& r : m_splitters) r->ApplyToUnit(nullptr);
    for (const auto& r : m_streams) r->ApplyToUnit(nullptr);
}

// A flat list in a fixed layout: 5 values per exchanger (area, shells, observed coefficient,
// fouling, held outlet), then every splitter fraction, then 4 per stream, then each utility cost,
// then the total. Example: 2 exchangers, a 3-branch splitter, 1 stream and 1 utility give 10 + 3 +
// 4 + 1 + 1 = 19 values.
std::vector<double> HENState::OperatingInputs() const {
    std::vector<double> inputs;
    for (const auto& x : m_exchangers) {
        for (const char* name : {NodeValue::HTArea, NodeValue::NShellsInSeries, NodeValue::ObservedHTC,
                                 NodeValue::HXFoulingFactor}) {
            double v = kEmpty;
            // A value the record lacks stays kEmpty, so the layout keeps its length.
            x->GetValue(name, v);
            inputs.push_back(v);
        }
        inputs.push_back(x->heldOutlet);
    }
    for (const auto& t : m_splitters) inputs.insert(inputs.end(), t->fractions.begin(), t->fractions.end());
    for (const auto& s : m_streams) inputs.insert(inputs.end(), {s->supply, s->target, s->massFlow, s->price});
    for (const auto& u : m_utilities) inputs.push_back(u->cost);
    inputs.push_back(m_totalUtilityCost);
    return inputs;
}

// Result values: every stored exchanger value in insertion order, then each stream's outlet, then
// each utility's load.
std::vector<double> HENState::Figures() const {
    std::vector<double> figures;
    for (const auto& x : m_exchangers)
        for (const auto& [name, v] : x->values) figures.push_back(v);
    for (const auto& s : m_streams) figures.push_back(s->outlet);
    for (const auto& u : m_utilities) figures.push_back(u->load);
    return figures;
}

// Per exchanger-kind node, 7 entries: six read values and the off-line flag. Then, per stream,
// each named value's subvalues, each run followed by a kEmpty that closes it, and finally the
// stream's cost index.
void HENState::TakePlantInputs(IHENDesign& design) {
    m_plantInputs.clear();
    // What a run reads of a unit besides its streams (the split shares are the state's own).
    if (FlowSheet* sheet = design.GetFlowSheet())
        for (CNode* node : sheet->getAllNodes())
            if (node->isExchangerKind()) {
                for (const char* name : {NodeValue::HTArea, NodeValue::NShellsInSeries, NodeValue::ObservedHTC,
                                         NodeValue::HXFoulingFactor, "MaxDuty", NodeValue::HXType})
                    m_plantInputs.push_back(readOr(node, name));
                // A unit never switched off line holds no flag: on line all the same.
                const double offLine = readOr(node, "ExchangerIsOffLine");
                m_plantInputs.push_back(offLine == kEmpty ? 0.0 : offLine);
            }
    namespace N = StreamValueNames;
    const std::initializer_list<const char*> process = {N::Temperature, N::MassFlow,      N::SpecificHeat,
                                                        N::HeatCapacityFlowrate, N::Enthalpy, N::HTCoeff,
                                                        N::CHTCoeff, N::FoulingFactor, N::PricePerMass};
    // A utility's range and rate follow the load the default point places on it: only its film,
    // fouling and price are the plant's.
    const std::initializer_list<const char*> utility = {N::HTCoeff, N::CHTCoeff, N::FoulingFactor};
    const auto take = [&](IHeatIntegrationStream* stream, std::initializer_list<const char*> names) {
        if (!stream) return;
        for (const char* name : names) {
            const int n = stream->GetNumberOfSubvalues(name);
            for (int i = 0; i < n; ++i) {
                double v = kEmpty;
                // Example: two HTCoeff subvalues give v0, v1, kEmpty. A subvalue whose read does
                // not return 1 is recorded as kEmpty.
                if (stream->GetValue(name, v, i) != 1) v = kEmpty;
                m_plantInputs.push_back(v);
            }
            m_plantInputs.push_back(kEmpty);
        }
        m_plantInputs.push_back(stream->GetCostIndex());
    };
    for (int i = 0; i < design.GetNumberOfProcessStreams(); ++i) take(design.GetProcessStream(i), process);
    for (int i = 0; i < design.GetNumberOfUtilityStreams(); ++i) take(design.GetUtilityStream(i), utility);
}

// Points the records at the design's live nodes and streams by name. Exchangers match through
// FindHeatExchanger, and splitters through the first record with the same non-empty name. A record
// with no match keeps its previous pointer.
void HENState::ReattachUnits(IHENDesign& design) {
    if (FlowSheet* sheet = design.GetFlowSheet()) {
        for (CNode* node : sheet->getAllNodes()) {
            CPString name;
            node->getVariableAsString(NodeValue::UnitOperationName, name);
            if (node->isExchangerKind()) {
                if (HeatExchStateStruct* r = FindHeatExchanger(name.c_str())) r->unit = node;
            } else if (node->getClassName() == NodeKind::Tee) {
                for (const auto& r : m_splitters)
                    if (!r->unitName.empty() && r->unitName == name) {
                        r->unit = node;
                        break;
                    }
            }
        }
    }
    for (int i = 0; i < design.GetNumberOfProcessStreams(); ++i)
        if (IHeatIntegrationStream* s = design.GetProcessStream(i))
            if (StreamStateStruct* r = FindStream(s->GetName().c_str())) {
                r->stream = s;
                // Recomputed, since units on the stream may have been added or removed since the
                // record was made.
                r->served = design.GetNumberOfUnitsOnStream(r->name) > 0;
            }
}

// Fills in the held outlet once, only for records not yet marked as recorded and with a unit
// attached. Records without a unit are left for a later call.
void HENState::HoldOutletsOfOlderRecords() {
    for (const auto& r : m_exchangers)
        if (!r->outletRecorded && r->unit) {
            r->heldOutlet = HeatExchStateStruct::HeldOutletOf(r->unit);
            r->outletRecorded = true;
        }
}

// Carries a held outlet over from `before` only when this record has none, `before` has one, and
// the unit's process outlet still reads exactly that value. Example: before held 140 and the
// outlet reads 140, so 140 is kept. A null unit reads kEmpty and never matches.
void HENState::KeepHeldOutletsOf(const HENState& before) {
    for (const auto& r : m_exchangers) {
        const HeatExchStateStruct* was = before.FindHeatExchanger(r->unitName.c_str());
        if (r->heldOutlet != kEmpty || !was || was->heldOutlet == kEmpty) continue;
        if (readOr(HeatExchStateStruct::ProcessOutletOf(r->unit), NodeValue::Temperature) == was->heldOutlet)
            r->heldOutlet = was->heldOutlet;
    }
}

// Splitters rebuild their branch names, so branch targets take the new name too. The records'
// nodeName is not changed.
void HENState::RenameUnit(const CPString& oldName, const CPString& newName) {
    for (const auto& r : m_exchangers)
        if (r->unitName == oldName) r->unitName = newName;
    for (const auto& r : m_splitters)
        if (r->unitName == oldName) {
            r->unitName = newName;
            r->RebuildBranchNames();
        }
}

// Renames matching process stream records and utility records alike.
void HENState::RenameStream(const CPString& oldName, const CPString& newName) {
    for (const auto& r : m_streams)
        if (r->name == oldName) r->name = newName;
    for (const auto& r : m_utilities)
        if (r->name == oldName) r->name = newName;
}

// The first record with the name wins; a null name finds nothing.
HeatExchStateStruct* HENState::FindHeatExchanger(const char* unitName) const {
    if (!unitName) return nullptr;
    for (const auto& r : m_exchangers)
        if (r->unitName == unitName) return r.get();
    return nullptr;
}

// A branch is named after its splitter's whole name ("<splitter> Branch <n>"): a splitter whose
// name only begins another's ("TEE-10" beside "TEE-101") is not the other's.
SplitStateStruct* HENState::FindSplitterOf(const char* branchName) const {
    // The splitter's own name also matches. Records with empty names are skipped, and the first
    // match in record order wins.
    if (!branchName) return nullptr;
    const std::string_view branch(branchName);
    for (const auto& r : m_splitters) {
        const std::string_view unit(r->unitName.c_str());
        if (!unit.empty() && branch.substr(0, unit.size()) == unit &&
            (branch.size() == unit.size() || branch[unit.size()] == ' '))
            return r.get();
    }
    return nullptr;
}

StreamStateStruct* HENState::FindStream(const char* name) const {
    if (!name) return nullptr;
    for (const auto& r : m_streams)
        if (r->name == name) return r.get();
    return nullptr;
}

// Counts only the branches an event can target: each splitter's last branch is left out, and a
// splitter with no fractions adds 0. Example: splitters with 3 and 2 branches give 2 + 1 = 3.
int HENState::GetNumberOfSplitBranches() const {
    int n = 0;
    for (const auto& r : m_splitters) n += std::max(0, static_cast<int>(r->fractions.size()) - 1);
    return n;
}

// `n` indexes the same flat list GetNumberOfSplitBranches counts, skipping splitters with one
// branch or none. Example: with 3 and 2 branches, n = 2 gives the second splitter's "Branch 1".
const char* HENState::GetSplitBranchName(int n) const {
    if (n < 0) return nullptr;
    for (const auto& r : m_splitters) {
        const int adjustable = static_cast<int>(r->branchNames.size()) - 1;
        if (adjustable <= 0) continue;
        if (n < adjustable) return r->branchNames[n].c_str();
        n -= adjustable;
    }
    return nullptr;
}

// ---------------------------------------------------------------- readers

void HENState::GetHeatExchangerValue(int index, const CPString& name, double& out) const {
    // An out-of-range index sets `out` to 0. A name the record lacks leaves `out` as the caller
    // passed it.
    const HeatExchStateStruct* r = at(m_exchangers, index);
    if (!r) {
        out = 0.0;
        return;
    }
    r->GetValue(name.c_str(), out);
}

// Indexes the selectable list. This differs from GetHeatExchangerName's index once any exchanger
// is not selectable.
const char* HENState::GetSelectableHeatExchangerName(int index) const {
    return index >= 0 && index < static_cast<int>(m_selectable.size()) ? m_selectable[index]->unitName.c_str() : nullptr;
}
const char* HENState::GetHeatExchangerName(int index) const {
    const auto* r = at(m_exchangers, index);
    return r ? r->unitName.c_str() : nullptr;
}
const char* HENState::GetUtilityName(int index) const {
    const auto* r = at(m_utilities, index);
    return r ? r->name.c_str() : nullptr;
}
const char* HENState::GetStreamName(int index) const {
    const auto* r = at(m_streams, index);
    return r ? r->name.c_str() : nullptr;
}
const char* HENState::GetSplitterName(int index) const {
    const auto* r = at(m_splitters, index);
    return r ? r->unitName.c_str() : nullptr;
}
int HENState::GetNumberOfBranches(int splitter) const {
    const auto* r = at(m_splitters, splitter);
    return r ? static_cast<int>(r->fractions.size()) : 0;
}
// The fraction in percent, as stored. An unknown splitter or branch gives 0.
double HENState::GetBranchFraction(int splitter, int branch) const {
    const auto* r = at(m_splitters, splitter);
    return r && branch >= 0 && branch < static_cast<int>(r->fractions.size()) ? r->fractions[branch] : 0.0;
}
void HENState::DivideBranchFractions(const CPString& nodeName, double divisor) {
    // A divisor that is zero, negative or NaN is ignored, since !(x > 0) is true for NaN too.
    // Example: a divisor of 100 turns 25 into 0.25. Unset entries are kept.
    if (!(divisor > 0.0)) return;
    for (const auto& splitter : m_splitters)
        if (splitter && splitter->nodeName == nodeName)
            for (double& f : splitter->fractions)
                if (f != kEmpty) f /= divisor;
}
// Like the stream readers that follow, this gives 0.0 for an out-of-range index rather than
// kEmpty.
double HENState::GetStreamSupplyTemperature(int index) const {
    const auto* r = at(m_streams, index);
    return r ? r->supply : 0.0;
}
double HENState::GetStreamTargetTemperature(int index) const {
    const auto* r = at(m_streams, index);
    return r ? r->target : 0.0;
}
double HENState::GetStreamOutletTemperature(int index) const {
    const auto* r = at(m_streams, index);
    return r ? r->outlet : 0.0;
}
double HENState::GetStreamMassFlow(int index) const {
    const auto* r = at(m_streams, index);
    return r ? r->massFlow : 0.0;
}
double HENState::GetStreamPricePerMass(int index) const {
    const auto* r = at(m_streams, index);
    return r ? r->price : 0.0;
}
// The load taken from the design when the state was filled.
double HENState::GetUtilityDuty(int index) const {
    const auto* r = at(m_utilities, index);
    return r ? r->load : 0.0;
}
double HENState::GetUtilityCost(int index) const {
    const auto* r = at(m_utilities, index);
    return r ? r->cost : 0.0;
}
