// The design viewer's value dispatcher and its rows: the exchanger values of each row list, the
// design's and the scenario's figures, and the viewer's own settings.
#include "eng/design/IHENDesign.h"
#include "eng/design/IHENState.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "eng/model/IHeatIntegrationStream.h"
#include "lumeth/DisplayUnits.h"
#include "pellin/HeatExch.h"
#include "pellin/StreamNodes.h"
#include "views/design/DesignValueRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

using V = HIDesignViewerDesign;
using Row = HIDesignViewerDesign::ValueRow;
using L = Row::List;
using Var = const VarDescription&;
// Marks a cell with no value: every reader below returns it where a node, stream, variable or
// reference is missing, and the writes of the other files treat it as a cleared cell.
constexpr double kEmpty = Viewable::EmptyValue;

// Switches and options read as 1.0 for true and 0.0 for false.
double flag(bool b) { return b ? 1.0 : 0.0; }

// Returns the empty value both for a null node and for a node whose variable cannot be read as a
// number, so a caller never has to tell the two apart.
double valueOf(const CNode* node, const char* name) {
    double v = kEmpty;
    return node && node->getVariableAsDouble(name, v) ? v : kEmpty;
}

// A port node leads to its stream only when it is a stream piece whose parent stream is a
// heat-integration stream; for any other node, or a null one, the result is null.
IHeatIntegrationStream* streamOf(const CNode* node) {
    auto* piece = dynamic_cast<const StreamPiece*>(node);
    return piece ? dynamic_cast<IHeatIntegrationStream*>(piece->getParentPIStream()) : nullptr;
}

// The inlet (or outlet) node of a side of an exchanger; null for another kind of unit.
CNode* portOf(CNode& unit, int side, bool outlet) {
    // A unit that is no heat exchanger has no sides, so every port, temperature and stream read
    // from it ends in the empty value.
    HeatExch* hx = AsHeatExch(&unit);
    if (!hx) return nullptr;
    return outlet ? static_cast<CNode*>(hx->getOutlet(side)) : static_cast<CNode*>(hx->getInlet(side));
}

// Side 0 is the hot side and side 1 the cold side, so for example (unit, 1, true) reads the cold
// outlet temperature.
double portTemperature(CNode& unit, int side, bool outlet) { return valueOf(portOf(unit, side, outlet), "Temperature"); }

// Position of the exchanger's hot-side (0) or cold-side (1) stream against the design pinch;
// the sort column of the cross-pinch list follows the pinch read.
double pinchPosition(V& v, CNode& unit, int side) {
    // Reading the position also moves the cross-pinch list's sort column to the pinch read; a
    // negative pinch index still reads pinch 0 but is stored as it is.
    const int at = v.GetDesignPinchIndex();
    v.nCrossPinchSortColumn = at;
    const double pinch = v.GetDesign()->GetPinchPoint(side, at < 0 ? 0 : at);
    // The stream is taken from the inlet node of the side, and a side with no heat-integration
    // stream reads as empty.
    const IHeatIntegrationStream* s = streamOf(portOf(unit, side, false));
    if (!s) return kEmpty;
    return design_rows::PinchPosition(side, pinch, s->GetSupplyTemperature(), s->GetTargetTemperature());
}

// The utility stream of a heater (its hot side) or a cooler (its cold side).
IHeatIntegrationStream* utilityStreamOf(CNode& unit) {
    // A heater's utility enters on its hot side (inlet 0) and a cooler's on its cold side (inlet
    // 1); a process-to-process exchanger has no utility stream.
    HeatExch* hx = AsHeatExch(&unit);
    if (!hx || !hx->IsUtilityExch()) return nullptr;
    return streamOf(hx->IsHeater() ? hx->getInlet(0) : hx->getInlet(1));
}

double streamValue(IHeatIntegrationStream* s, const char* name) {
    // Empty for a null stream or a value the stream cannot give.
    double out = kEmpty;
    return s && s->GetValue(name, out, 0) ? out : kEmpty;
}

double compare(double reference, double value) {
    // A zero reference would divide by zero, so it reads as empty. Example: a reference of 200 and
    // a value of 50 give 25 (percent).
    if (reference == kEmpty || value == kEmpty || reference == 0.0) return kEmpty;
    return 100.0 * value / reference;
}

std::uint64_t key(int type, int number) {
    // The type fills the high 32 bits and the number the low 32; both go through uint32 so a
    // negative number cannot sign-extend into the type's half. Example: type 1508, number 302
    // gives (1508 << 32) | 302.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(type)) << 32) | static_cast<std::uint32_t>(number);
}

}  // namespace

namespace design_rows {

// Returns 0, 1 or 2. For a hot stream with supply 150 and target 80: a pinch of 160 gives 0
// (160.0001 > 150); a pinch of 100 gives 2 (80 <= 99.9999); a pinch of 70 gives 1.
int PinchPosition(int side, double pinch, double supply, double target) {
    // The tolerance settles a pinch that lies on an end: a pinch equal to the upper end gives 0,
    // and one equal to the lower end gives 1, not 2.
    constexpr double tol = 0.0001;
    // A hot stream runs from its supply down to its target, a cold one from its target down
    // to its supply: the upper end decides "below", the lower end "across".
    const double upper = side == 0 ? supply : target, lower = side == 0 ? target : supply;
    if (pinch + tol > upper) return 0;
    if (lower <= pinch - tol) return 2;
    return 1;
}

// Kinds 3, 6 and 7 form class 1 and kinds 0 to 2, 4 and 5 class 0; any other value, negative ones
// included, falls into class 2. Row 100:800 shows the class of the viewer's current event kind.
int EventKindClass(int kind) {
    switch (kind) {
        case 3: case 6: case 7: return 1;
        case 0: case 1: case 2: case 4: case 5: return 0;
        default: return 2;
    }
}

// The flow that carries the duty across the stream's whole temperature span: duty 500, specific
// heat 2, supply 200 and target 150 give 500 / (2 * 50) = 5. An empty, zero, negative or NaN input
// returns the flow given instead.
double RequiredFlow(double duty, double specificHeat, double supply, double target, double flow) {
    const double span = std::fabs(supply - target);
    // The checks are written as !(x > 0.0), so a NaN also returns the given flow.
    if (duty == kEmpty || specificHeat == kEmpty || !(specificHeat > 0.0) || !(span > 0.0) || !(duty > 0.0)) return flow;
    return duty / (specificHeat * span);
}

}  // namespace design_rows

// A row with a name keeps it, as in "CountPinch.200"; any other row is addressed by the name of
// the quantity its type stands for, and by "ExtraData" when no quantity has that type.
Text HIDesignViewerDesign::ValueRow::Address() const {
    if (name) return FormattedText("%s.%d", name, number);
    const QuantityInfo* q = FindQuantity(type);
    return FormattedText("%s.%d", q ? q->name.c_str() : "ExtraData", number);
}

// The table is built once, on the first call, and is never changed after that, so FindValueRow can
// keep pointers into it. A row either reads a viewer or design figure (list None, through read) or
// resolves its offset to a unit through its list and then reads a named variable (value) or calls
// unitRead.
const std::vector<HIDesignViewerDesign::ValueRow>& HIDesignViewerDesign::ValueRows() {
    static const std::vector<Row> rows = [] {
    std::vector<Row> table = {
        // percentage
        {.type = 110, .number = 200, .read = [](V& v, Var) { return v.dPercentage; }},
        // lengths
        {.type = 1507, .number = 200, .list = L::AreaSpecified, .value = "ShellDiameter"},
        // plain numbers
        {.type = 1519, .number = 100, .read = [](V& v, Var) { return double(v.nCrossPinchSortColumn); }},
        {.type = 1519, .number = 200, .read = [](V&, Var var) { return var.Offset(0) == 1 ? 2.0 : kEmpty; }},
        {.type = 1519, .number = 302, .list = L::Filtered, .value = "TotalNShells"},
        {.type = 1519, .number = 709, .list = L::Direct, .value = "TotalNShells"},
        {.type = 1519, .number = 305, .read = [](V&, Var var) { return var.Offset(0) + 1.0; }},
        {.type = 1519, .number = 714, .read = [](V&, Var var) { return var.Offset(0) + 1.0; }},
        {.type = 1519, .number = 765, .read = [](V&, Var var) { return var.Offset(0) + 1.0; }},
        {.type = 1519, .number = 307, .list = L::AreaSpecified, .value = "NShellsInSeries"},
        {.type = 1519, .number = 359, .list = L::AreaSpecified, .value = "NumberOfTubes"},
        {.type = 1519, .number = 360, .list = L::AreaSpecified, .value = "TubePasses"},
        {.type = 1519, .number = 401, .list = L::Filtered, .value = "AdShell"},
        {.type = 1519, .number = 587, .read = [](V& v, Var) { return double(v.nEventKind); }},
        {.type = 1519, .number = 700, .list = L::Filtered, .value = "FtFactor"},
        {.type = 1519, .number = 703, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) {
             // The exchanger's area as a percentage of its maximum spare area; it is empty where
             // there is no spare area or it is zero.
             return compare(valueOf(&u, "MaxSpareArea"), valueOf(&u, "HTArea"));
         }},
        {.type = 1519, .number = 754, .list = L::New, .value = "TotalNShells"},
        {.type = 1519, .number = 755, .list = L::New, .value = "FtFactor"},
        // A network that does not calculate has no added area to tell, as it has no capital.
        {.type = 1519, .number = 764, .read = [](V& v, Var) {
             // Empty while the network does not calculate, even though a total could still be
             // read.
             return v.GetDesign()->IsNetworkCalculated() ? v.GetDesign()->GetTotalAddedArea() : kEmpty;
         }},
        {.type = 1519, .number = 770, .list = L::OnStream, .value = "TotalNShells"},
        {.type = 1519, .number = 772, .list = L::OnStream, .value = "TotalNShells"},
        {.type = 1519, .number = 811, .list = L::Filtered, .unitRead = [](V& v, CNode& u, Var) { return pinchPosition(v, u, 0); }},
        {.type = 1519, .number = 812, .list = L::Filtered, .unitRead = [](V& v, CNode& u, Var) { return pinchPosition(v, u, 1); }},
        {.type = 1519, .number = 981, .list = L::Direct, .unitRead = [](V&, CNode& u, Var) {
             // 1 for a heater, 2 for a cooler, and 3 for any other unit, a unit that is no heat
             // exchanger included.
             HeatExch* hx = AsHeatExch(&u);
             return hx && hx->IsHeater() ? 1.0 : hx && hx->IsCooler() ? 2.0 : 3.0;
         }},
        // switches
        {.type = 104, .number = 201, .read = [](V&, Var) { return 0.0; }},
        {.type = 104, .number = 202, .read = [](V&, Var) { return 1.0; }},
        {.type = 104, .number = 203, .read = [](V&, Var) { return 1.0; }},
        {.type = 104, .number = 204, .read = [](V&, Var) { return 0.0; }},
        {.type = 104, .number = 205, .read = [](V& v, Var) {
             // Reads 1 when there is no scenario as well as when the scenario is no retrofit.
             return flag(!(v.GetScenario() && v.GetScenario()->IsRetrofitScenario()));
         }},
        {.type = 104, .number = 206, .read = [](V& v, Var) { return double(v.bOption206); }},
        {.type = 104, .number = 207, .read = [](V& v, Var) { return double(v.bOperationsMode); }},
        {.type = 104, .number = 213, .read = [](V& v, Var) { return flag(v.nSetting211 == 2); }},
        {.type = 104, .number = 219, .read = [](V& v, Var) {
             // The inverse of the write of 104:219, which sets nSetting201 to 1 for 0 and to 2 for
             // 1; any other stored value reads as empty.
             return v.nSetting201 == 1 ? 0.0 : v.nSetting201 == 2 ? 1.0 : kEmpty;
         }},
        {.type = 104, .number = 410, .read = [](V& v, Var) { return flag(v.GetGridDiagram() != nullptr); }},
        {.type = 104, .number = 420, .list = L::Direct, .unitRead = [](V&, CNode&, Var) { return 1.0; }},
        {.type = 104, .number = 421, .list = L::OnStream, .unitRead = [](V&, CNode&, Var) { return 1.0; }},
        {.type = 104, .number = 422, .list = L::Filtered, .unitRead = [](V&, CNode&, Var) { return 1.0; }},
        {.type = 104, .number = 424, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) {
             // The two inlet nodes go in hot side first; a side that is not an exchanger port goes
             // in as null.
             return double(V::GetUtilitySide(portOf(u, 0, false), portOf(u, 1, false)));
         }},
        {.type = 104, .number = 437, .read = [](V& v, Var) { return flag(!(v.nEventKind == V::EmptyInt || v.strHXSelection.empty())); }},
        {.type = 104, .number = 488, .read = [](V& v, Var) { return flag(!(v.nEventKind == V::EmptyInt || v.strHXSelection.empty())); }},
        // costs
        {.type = 31000, .number = 301, .list = L::Filtered, .value = "CapitalCost"},
        {.type = 31000, .number = 712, .list = L::New, .value = "CapitalCost"},
        {.type = 31000, .number = 756, .read = [](V& v, Var) {
             // A design with no exchangers shows an empty cost rather than a zero total.
             return v.GetDesign()->GetNumberOfHeatExchangers() > 0 ? v.GetDesign()->GetTotalCapitalCost() : kEmpty;
         }},
        {.type = 31000, .number = 768, .list = L::OnStream, .value = "CapitalCost"},
        // mass flows of a utility exchanger's utility
        {.type = 4, .number = 103, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) {
             // Empty for an exchanger between two process streams, since only a heater or cooler
             // has a utility stream.
             return streamValue(utilityStreamOf(u), "MassFlow");
         }},
        {.type = 4, .number = 104, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) {
             // The flow the utility would need to carry this unit's duty across its span; where
             // that cannot be worked out, the stream's own mass flow is shown.
             IHeatIntegrationStream* s = utilityStreamOf(u);
             if (!s) return kEmpty;
             return design_rows::RequiredFlow(valueOf(&u, "Duty"), streamValue(s, "SpecificHeat"), s->GetSupplyTemperature(),
                                              s->GetTargetTemperature(), streamValue(s, "MassFlow"));
         }},
        // heat loads
        {.type = 6, .number = 150, .read = [](V& v, Var var) { return v.GetDesign()->GetCrossPinchLoad(var.Offset(0)); }},
        {.type = 6, .number = 304, .list = L::Filtered, .value = "Duty"},
        // The cross-pinch load is read with the utilities assigned by the first method; the
        // scenario's own choice comes back afterwards, so showing the cell never changes it.
        // With a forbidden match only the automatic placement is allowed: the load is read with
        // it, and reading asks for no other.
        {.type = 6, .number = 602, .list = L::Filtered, .unitRead = [](V& v, CNode& u, Var) {
             // The method is switched to 1 only when it differs and the scenario has no forbidden
             // matches; with no scenario, nothing is switched.
             IHeatIntegrationScenario* s = v.GetScenario();
             const int method = s ? s->GetUtilityAssignmentMethod() : 0;
             const bool switched = s && method != 1 && s->GetNumberOfForbiddenMatches() == 0;
             if (switched) s->SetUtilityAssignmentMethod(1);
             // The sort column is 0 while the unit's first cross-pinch load is read, then it is
             // set to the design pinch index, held at no less than 0.
             v.nCrossPinchSortColumn = 0;
             double load = kEmpty;
             if (!u.getIndexedVariable("CrossPinchLoads", 0, load)) load = kEmpty;
             v.nCrossPinchSortColumn = std::max(0, v.GetDesignPinchIndex());
             // The restore must follow the read: the scenario ends with its own method, and the
             // load shown is the one worked out under method 1.
             if (switched) s->SetUtilityAssignmentMethod(method);
             return load;
         }},
        {.type = 6, .number = 308, .list = L::Configured, .value = "MaxDuty"},
        {.type = 6, .number = 318, .list = L::UnconfiguredCooler, .value = "Duty"},
        {.type = 6, .number = 319, .list = L::UnconfiguredHeater, .value = "Duty"},
        {.type = 6, .number = 651, .list = L::Direct, .value = "ReconciledHeatLoad"},
        {.type = 6, .number = 713, .list = L::New, .value = "Duty"},
        {.type = 6, .number = 767, .list = L::OnStream, .value = "Duty"},
        // areas
        {.type = 1508, .number = 220, .list = L::Direct, .value = "MaxSpareArea"},
        {.type = 1508, .number = 302, .list = L::Filtered, .value = "HTArea"},
        {.type = 1508, .number = 306, .list = L::AreaSpecified, .value = "HTArea"},
        {.type = 1508, .number = 701, .list = L::Direct, .value = "MaxSpareArea"},
        {.type = 1508, .number = 702, .list = L::Direct, .unitRead = [](V&, CNode& u, Var) {
             // A missing spare area or area counts as zero, so this row shows 0, never the empty
             // value, when both are missing.
             const double spare = valueOf(&u, "MaxSpareArea"), area = valueOf(&u, "HTArea");
             return (spare == kEmpty ? 0.0 : spare) + (area == kEmpty ? 0.0 : area);
         }},
        {.type = 1508, .number = 704, .list = L::Filtered, .value = "MaxSpareArea"},
        {.type = 1508, .number = 705, .list = L::Filtered, .value = "MaxNewArea"},
        {.type = 1508, .number = 706, .list = L::Filtered, .value = "UnusedArea"},
        {.type = 1508, .number = 707, .list = L::Filtered, .value = "UnsedSpareArea"},
        {.type = 1508, .number = 708, .list = L::Filtered, .unitRead = [](V& v, CNode& u, Var) {
             // The added area is shown only while the network calculates, as in the design-wide
             // total of 1519:764.
             return v.GetDesign()->IsNetworkCalculated() ? valueOf(&u, "AddArea") : kEmpty;
         }},
        {.type = 1508, .number = 709, .list = L::Filtered, .value = "MaxSpareArea"},
        {.type = 1508, .number = 711, .list = L::New, .value = "ExArea"},
        {.type = 1508, .number = 712, .list = L::Filtered, .value = "MaxNewArea"},
        {.type = 1508, .number = 769, .list = L::OnStream, .value = "HTArea"},
        // fouling factors
        {.type = 4101, .number = 500, .list = L::Filtered, .value = "HXFoulingFactor"},
        {.type = 4101, .number = 501, .list = L::AreaSpecified, .value = "HXFoulingFactor"},
        // temperature differences
        {.type = 1517, .number = 1, .read = [](V& v, Var) { return v.GetScenario() ? v.GetScenario()->GetDTmin() : kEmpty; }},
        {.type = 1517, .number = 500, .list = L::Filtered, .value = "HighEndDelT"},
        {.type = 1517, .number = 501, .list = L::Filtered, .value = "LowEndDelT"},
        {.type = 1517, .number = 607, .read = [](V& v, Var) { return v.GetDesign()->GetDTMin(); }},
        {.type = 1517, .number = 702, .list = L::Filtered, .value = "LMTD"},
        {.type = 1517, .number = 703, .list = L::New, .value = "LMTD"},
        {.type = 1517, .number = 704, .list = L::OnStream, .value = "LMTD"},
        // temperatures
        {.type = 1, .number = 343, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 1, true); }},
        {.type = 1, .number = 344, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 1, false); }},
        {.type = 1, .number = 346, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 0, true); }},
        {.type = 1, .number = 347, .list = L::Filtered, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 0, false); }},
        {.type = 1, .number = 355, .list = L::UnconfiguredCooler, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 0, true); }},
        {.type = 1, .number = 356, .list = L::UnconfiguredHeater, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 1, true); }},
        // The cells that take a heater's or cooler's outlet read what the unit was set to deliver
        // its stream at (held through the what-ifs while the network is locked); empty where it
        // closes its stream at the target.
        {.type = 6, .number = 355, .list = L::UnconfiguredCooler, .unitRead = [](V&, CNode& u, Var) { return HENHeldOutletOf(&u); }},
        {.type = 6, .number = 356, .list = L::UnconfiguredHeater, .unitRead = [](V&, CNode& u, Var) { return HENHeldOutletOf(&u); }},
        {.type = 1, .number = 750, .list = L::New, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 0, false); }},
        {.type = 1, .number = 751, .list = L::New, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 0, true); }},
        {.type = 1, .number = 752, .read = [](V&, Var) { return kEmpty; }},
        {.type = 1, .number = 753, .list = L::New, .unitRead = [](V&, CNode& u, Var) { return portTemperature(u, 1, true); }},
        // heat-transfer coefficients
        {.type = 1524, .number = 500, .list = L::AreaSpecified, .value = "ShellSideHTC"},
        {.type = 1524, .number = 501, .list = L::AreaSpecified, .value = "TubeSideHTC"},
        {.type = 1524, .number = 502, .list = L::AreaSpecified, .value = "ObservedHTC"},
        {.type = 1524, .number = 503, .list = L::AreaSpecified, .value = "OverallCleanHTC"},
        {.type = 1524, .number = 651, .list = L::Direct, .value = "OverallCleanHTC"},
        {.type = 1524, .number = 701, .list = L::Filtered, .value = "OverallHTC"},
        {.type = 1524, .number = 702, .list = L::New, .value = "OverallHTC"},
        {.type = 1524, .number = 703, .list = L::OnStream, .value = "OverallHTC"},
        // settings
        {.type = 109, .number = 200, .read = [](V& v, Var) { return double(v.nSetting200); }},
        {.type = 109, .number = 203, .read = [](V& v, Var) { return double(v.nSetting203); }},
        {.type = 109, .number = 204, .read = [](V& v, Var) { return double(v.nSetting204); }},
        {.type = 109, .number = 207, .read = [](V& v, Var) { return double(v.nSetting207); }},
        {.type = 109, .number = 208, .read = [](V& v, Var) { return double(v.nSetting208); }},
        // settings and counts
        {.type = 100, .number = 200, .read = [](V& v, Var) { return flag(v.GetDesign()->GetOperationLocked()); }},
        {.type = 100, .number = 201, .read = [](V& v, Var) { return double(v.nSetting201); }},
        {.type = 100, .number = 202, .read = [](V& v, Var) { return double(v.nOptimizationMode); }},
        {.type = 100, .number = 203, .read = [](V&, Var var) { return var.Offset(0) + 1.0; }},
        {.type = 100, .number = 210, .read = [](V& v, Var) { return double(v.nSetting210); }},
        {.type = 100, .number = 211, .read = [](V& v, Var) { return double(v.nSetting211); }},
        {.type = 100, .number = 212, .read = [](V& v, Var) { return double(v.nSetting212); }},
        {.type = 100, .number = 216, .read = [](V& v, Var) { return double(v.nSetting216); }},
        {.type = 100, .number = 217, .read = [](V& v, Var) { return double(v.nRetrofitOption); }},
        {.type = 100, .number = 412, .read = [](V& v, Var) { return double(v.nSetting412); }},
        {.type = 100, .number = 413, .read = [](V& v, Var) { return double(v.nStreamListMode); }},
        {.type = 100, .number = 414, .read = [](V& v, Var) { return double(v.nExchangerListMode); }},
        {.type = 100, .number = 601, .read = [](V& v, Var) { return double(v.CountFilteredExchangers()); }},
        {.type = 100, .number = 707, .read = [](V& v, Var) { return double(v.nSetting707); }},
        {.type = 100, .number = 800, .read = [](V& v, Var) { return double(design_rows::EventKindClass(v.nEventKind)); }},
        // by name
        // The pinch's number; without an index, the first's (as every row of a table reads).
        {.name = "CountPinch", .number = 200, .read = [](V&, Var var) { return std::max(var.Offset(0), 0) + 1.0; }},
    };
    // The other modules add their rows after this literal table. FindValueRow keeps the first row
    // it finds for each type and number, so an added row with a key used here is never found.
    design_rows::AddStreamRows(table);
    design_rows::AddNetworkRows(table);
    design_rows::AddRetrofitRows(table);
    return table;
    }();
    // The same vector on every call; the lambda runs only once.
    return rows;
}

// Looks a row up by its type and number first; only when no typed row matches does it check the
// named rows, in table order, for the same number and a variable of that name. Null when neither
// matches.
const HIDesignViewerDesign::ValueRow* HIDesignViewerDesign::FindValueRow(const VarDescription& var) {
    struct Index {
        std::unordered_map<std::uint64_t, const Row*> typed;
        std::vector<const Row*> named;
    };
    // The index is built once from the finished table; a key repeated in the table keeps its first
    // row, because emplace does not replace an existing entry.
    static const Index index = [] {
        Index out;
        for (const Row& r : ValueRows()) {
            if (r.name) out.named.push_back(&r);
            else out.typed.emplace(key(r.type, r.number), &r);
        }
        return out;
    }();
    // A typed match wins even where a named row with the same number would also match.
    auto it = index.typed.find(key(var.Type(), var.Number()));
    if (it != index.typed.end()) return it->second;
    for (const Row* r : index.named)
        if (r->number == var.Number() && var.VariableIs(r->name)) return r;
    return nullptr;
}

double HIDesignViewerDesign::ReadRow(const ValueRow& row, const VarDescription& var) {
    // A row with no list reads straight from the viewer and the variable, with no unit looked up.
    if (row.list == L::None) return row.read(*this, var);
    // The first offset of the cell is its row in the list the row names.
    const int i = var.Offset(0);
    int index = -1;
    CNode* unit = nullptr;
    switch (row.list) {
        case L::Direct: index = i; break;
        case L::Filtered: index = GetFilteredExchangerIndex(i); break;
        case L::AreaSpecified: index = GetAreaSpecifiedExchangerIndex(i); break;
        case L::Configured: index = GetConfiguredExchangerIndex(i); break;
        case L::UnconfiguredCooler: index = GetUnconfiguredCoolerIndex(i); break;
        case L::UnconfiguredHeater: index = GetUnconfiguredHeaterIndex(i); break;
        // The list of exchangers without existing area is counted from 1, so row 0 asks for its
        // first entry.
        case L::New: unit = GetExchangerWithoutExistingArea(i + 1); break;
        case L::OnStream:
            // The stream list is empty until a stream is chosen, which the write of 105:764 does
            // by the stream's name.
            if (strSelectedStream.empty()) return kEmpty;
            if (!pDesign->GetUnitOnStream(strSelectedStream.c_str(), i, unit)) unit = nullptr;
            break;
        case L::None: break;
    }
    // The lists that map a row to an index fetch the unit here; a row outside its list (a negative
    // index) or an index the design cannot resolve reads as empty. The New and OnStream lists have
    // already set the unit or left it null.
    if (!unit && (index < 0 || !pDesign->GetHeatExchanger(index, unit))) unit = nullptr;
    if (!unit) return kEmpty;
    // A row with a list is expected to give either a variable name or a unitRead.
    return row.value ? valueOf(unit, row.value) : row.unitRead(*this, *unit, var);
}
