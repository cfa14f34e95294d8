// The numbers the scenario viewer's design pages compare: designs against one another, the
// selected design against the retrofit base design (the existing network), and the exchangers of
// a retrofit. Every getter answers -32767.0 (empty) for a missing scenario, design, exchanger or
// value unless it says otherwise.
#include "eng/design/IHENDesign.h"
#include "views/case/scenario/DesignValueHelpers.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "pellin/CNode.h"
#include "pellin/NodeKinds.h"
#include "views/case/scenario/ScenarioValueRows.h"
#include "views/design/HIDesignViewerDesign.h"
#include "views/AnnualisedCosts.h"

#include <cmath>
#include <cstring>

namespace {

using design_values::exchangerAt;
using design_values::isEmpty;
using design_values::kEmpty;
using design_values::counterpartOf;
using design_values::sameUnitIn;

// An exchanger's name across designs: its "UnitOperationName", else its node name.
CPString exchangerName(const CNode* unit) {
    // A null unit, or one whose unit-operation name cannot be read or is empty, falls back to the
    // node name; a null unit gives an empty name, so callers can pass exchangerAt results without
    // checking them first.
    CPString name;
    if (unit && unit->getVariableAsString(NodeValue::UnitOperationName, name) && !name.empty()) return name;
    return unit ? unit->getName() : CPString();
}

// A named value of an exchanger; false when it cannot be read.
bool readValue(const CNode* unit, const char* value, double& out) {
    // The null check comes first, so a missing design or an out-of-range exchanger simply reads as
    // false and the caller's default value stays in place.
    return unit && unit->getVariableAsDouble(value, out);
}

// Added capital of an exchanger against its counterpart: the increase when not negative, the
// whole cost of a new exchanger.
bool addedCapital(const CNode* unit, const CNode* counterpart, double& out) {
    double cost = 0.0;
    if (!readValue(unit, "CapitalCost", cost) || isEmpty(cost)) return false;
    double before = 0.0;
    // Worked cases: cost 500 against a counterpart's 300 gives 200; cost 250 against 300 is
    // clamped to 0; no counterpart, or an unreadable or empty counterpart cost, gives the whole
    // 500 as for a new exchanger.
    if (counterpart && readValue(counterpart, "CapitalCost", before) && !isEmpty(before)) {
        out = cost - before >= 0.0 ? cost - before : 0.0;
        return true;
    }
    out = cost;
    return true;
}

}  // namespace

// The result is b as a percentage of a when a is positive: a=200, b=150 gives (1 - 50/200)*100 =
// 75. A near-zero a yields 0 when b is also near zero, otherwise -32768, one below the empty
// marker, so the two cases stay apart.
double HIDesignViewerScenario::Compare(double a, double b) {
    if (isEmpty(a) || isEmpty(b)) return kEmpty;
    if (std::fabs(a) < 1e-8) return std::fabs(b) < 1e-8 ? 0.0 : -32768.0;
    return (1.0 - (a - b) / std::fabs(a)) * 100.0;
}

// Gives the 100 percent basis that the percentages from Compare are read against; a near-zero
// basis shows 0 and an empty one stays empty.
double HIDesignViewerScenario::ComparisonBasis(double x) {
    if (std::fabs(x) < 1e-8) return 0.0;
    return isEmpty(x) ? kEmpty : 100.0;
}

// The design is found by the viewer's name, so a null viewer, no scenario or an unknown name all
// give nullptr.
IHENDesign* HIDesignViewerScenario::GetSelectedDesign(const HIDesignViewerDesign* viewer) const {
    IHENDesign* design = nullptr;
    if (!viewer || !myScenario || !myScenario->GetDesign(viewer->GetName(), design)) return nullptr;
    return design;
}

// option100_251 picks the scenario's design list: 0 asks GetDesign for list 1 and 1 asks for list
// 2; any other value gives no design.
IHENDesign* HIDesignViewerScenario::GetEngineeringDesign(int index, int) const {
    if (!myScenario || (option100_251 != 0 && option100_251 != 1)) return nullptr;
    IHENDesign* design = nullptr;
    return myScenario->GetDesign(index, design, option100_251 == 0 ? 1 : 2) ? design : nullptr;
}

// n is zero-based over complete designs of list 1 only, because seen is compared before it is
// incremented: with n=1 the first complete design is skipped and the second is returned. The walk
// ends at the first index GetDesign rejects.
IHENDesign* HIDesignViewerScenario::GetCostIndexSortedNthSatisfiedDesign(int n) const {
    IHENDesign* design = nullptr;
    for (int i = 0, seen = 0; myScenario && myScenario->GetDesign(i, design, 1); ++i)
        if (design && design->IsDesignComplete() && seen++ == n) return design;
    return nullptr;
}

// The retrofit base is found by the name the scenario stores; a null or empty name means there is
// no base and gives nullptr.
IHENDesign* HIDesignViewerScenario::GetBaseDesign() const {
    const char* name = myScenario ? myScenario->GetRetrofitBaseDesignName() : nullptr;
    IHENDesign* design = nullptr;
    return name && *name && myScenario->GetDesign(name, design) ? design : nullptr;
}

// Designs are matched by name string, and a missing base name or design name is never the base.
bool HIDesignViewerScenario::checkIfBaseCase(const IHENDesign* design) const {
    const char* base = myScenario ? myScenario->GetRetrofitBaseDesignName() : nullptr;
    const char* name = design ? design->GetDesignName() : nullptr;
    return base && name && std::strcmp(base, name) == 0;
}

// The variable's first offset is the design index in the list option100_251 selects.
const char* HIDesignViewerScenario::GetDesignName(const VarDescription& var) const {
    const IHENDesign* design = GetEngineeringDesign(var.Offset(0));
    return design ? design->GetDesignName() : nullptr;
}

// In list mode 1 leaveOut is ignored. In mode 0 the offset counts from 1 over designs other than
// leaveOut: with designs A, B, C, leaving out B and asking for 2, A is 1, B is skipped and C is
// returned. Offsets of 0 or below give nullptr.
const char* HIDesignViewerScenario::GetDesignName(const Text& leaveOut, const VarDescription& var) const {
    if (!myScenario) return nullptr;
    if (option100_251 == 1) return GetDesignName(var);
    const int wanted = var.Offset(0);
    if (option100_251 != 0 || wanted <= 0) return nullptr;
    for (int i = 0, seen = 0; i < myScenario->GetNumberOfDesigns(); ++i) {
        const char* name = myScenario->GetDesignName(i);
        if (name && leaveOut != name && ++seen == wanted) return name;
    }
    return nullptr;
}

// Each accepted type and number pair maps to one design total, and type 110 with numbers 201 to
// 208 repeats the same totals under a second set of numbers. The completion pair answers 1 or 0
// rather than a measured value.
double HIDesignViewerScenario::GetMatrixInfo(const VarDescription& var, int) const {
    const IHENDesign* d = GetEngineeringDesign(var.Offset(0));
    if (!d) return kEmpty;
    const int t = var.Type(), v = var.Number();
    const double total = annualised_costs::TotalAnnualCost(*d);
    if (t == 1508 && (v == 609 || v == 758)) return d->GetTotalArea();
    if (t == 1519 && (v == 610 || v == 760)) return d->GetTotalNumberOfShells();
    if (t == 1519 && v == 800) return d->GetNumberOfHeatExchangers();
    if (t == 6 && v == 612) return d->GetTotalUtilityLoad(0);
    if (t == 6 && v == 613) return d->GetTotalUtilityLoad(1);
    if (t == 31001 && v == 608) return total;
    if (t == 31001 && (v == 614 || v == 761)) return d->GetTotalUtilityCost(2);
    if (t == 31000 && v == 611) return d->GetTotalCapitalCost();
    if (t == 104 && v == 850) return d->IsDesignComplete() ? 1.0 : 0.0;
    if (t != 110) return kEmpty;
    switch (v) {
        case 201: return total;
        case 202: return d->GetTotalArea();
        case 203: return d->GetNumberOfHeatExchangers();
        case 204: return d->GetTotalNumberOfShells();
        case 205: return d->GetTotalCapitalCost();
        case 206: return d->GetTotalUtilityLoad(0);
        case 207: return d->GetTotalUtilityLoad(1);
        case 208: return d->GetTotalUtilityCost(2);
        default: return kEmpty;
    }
}

// Pairs are tested in order and the first match wins. The same number can mean different totals by
// type: 604 is utility load 1 under type 6 and utility cost 0 under type 31001.
double HIDesignViewerScenario::GetDesignInfo(const VarDescription& var) const {
    IHENDesign* d = GetSelectedDesign(currentDesign);
    if (!d || d->GetNumberOfHeatExchangers() == 0) return kEmpty;
    const int t = var.Type(), v = var.Number();
    double out = kEmpty;
    if (t == 1508 && (v == 250 || v == 251)) out = d->GetTotalArea();
    else if (t == 1519 && (v == 251 || v == 209)) out = d->GetTotalArea();
    else if (t == 1519 && (v == 250 || v == 208)) out = d->GetTotalNumberOfShells();
    else if ((t == 1519 || t == 6) && v == 271) out = d->GetTotalUtilityLoad(0);
    else if ((t == 1519 || t == 6) && v == 273) out = d->GetTotalUtilityLoad(1);
    else if (t == 6 && v == 603) out = d->GetTotalUtilityLoad(0);
    else if (t == 6 && v == 604) out = d->GetTotalUtilityLoad(1);
    else if ((t == 1519 || t == 31001) && v == 270) out = d->GetTotalUtilityCost(0);
    else if ((t == 1519 || t == 31001) && v == 272) out = d->GetTotalUtilityCost(1);
    else if (t == 31001 && v == 604) out = d->GetTotalUtilityCost(0);
    else if (t == 31001 && v == 605) out = d->GetTotalUtilityCost(1);
    else if (t == 31001 && v == 201) out = d->GetTotalUtilityCost(2);
    else if (t == 31000 && v == 202) out = d->CalculateCapitalCost();
    // A true zero total is shown as empty, the same as a missing one.
    return out == 0.0 ? kEmpty : out;
}

// n is zero-based over the selected design's exchangers that have no same unit in design. The
// answer is the exchanger's name, or an empty Text when there are fewer such exchangers.
Text HIDesignViewerScenario::GetHXinDesign(IHENDesign* design, int n) const {
    const IHENDesign* selected = GetSelectedDesign(currentDesign);
    for (int i = 0, seen = 0; selected && i < selected->GetNumberOfHeatExchangers(); ++i) {
        const CPString name = exchangerName(exchangerAt(selected, i));
        if (!sameUnitIn(design, exchangerAt(selected, i)) && seen++ == n) return Text(name);
    }
    return Text();
}

// The first offset indexes the base design's exchangers, and the value is read from the same unit
// in the selected design. A base exchanger with no counterpart there is empty. Number 291 reads
// current size or duty, and 292 reads what was added.
double HIDesignViewerScenario::GetOldExchangers(const VarDescription& var) const {
    const IHENDesign* base = GetBaseDesign();
    const IHENDesign* current = GetSelectedDesign(currentDesign);
    const CNode* old = exchangerAt(base, var.Offset(0));
    const CNode* now = sameUnitIn(current, old);
    if (!now) return kEmpty;
    const int t = var.Type();
    double value = kEmpty;
    if (var.Number() == 291) {
        const char* name = t == 1508 ? "HTArea" : t == 1519 ? "TotalNShells" : t == 6 ? "Duty" : nullptr;
        return name && readValue(now, name, value) ? value : kEmpty;
    }
    if (var.Number() != 292) return kEmpty;
    if (t == 1508 || t == 31000) {
        // Added area or capital that cannot be read, or is empty, counts as nothing added, so 0.
        const bool read = readValue(now, t == 1508 ? "AddArea" : "AddCapCost", value);
        return read && !isEmpty(value) ? value : 0.0;
    }
    // When the base shell count can't be read the answer is 0. Otherwise a readable AdShell wins,
    // and if only the current shell count is readable the added count is left empty.
    if (t == 1519) {
        double shells = 0.0;
        if (!readValue(old, "TotalNShells", shells)) return 0.0;
        if (readValue(now, "AdShell", value)) return value;
        return readValue(now, "TotalNShells", shells) ? kEmpty : 0.0;
    }
    // Only an increase counts: a duty of 400 before and 550 now gives 150, while 550 before and
    // 400 now gives 0.
    if (t == 6) {
        double before = 0.0, after = 0.0;
        if (readValue(now, "Duty", after) && readValue(old, "Duty", before) && !isEmpty(after) && !isEmpty(before) &&
            after - before > 0.0)
            return after - before;
        return 0.0;
    }
    return kEmpty;
}

// Rows below the base's exchanger count are existing exchangers and go to GetOldExchangers. Later
// rows index the new exchangers, those with no same unit in the base: with 3 base exchangers, row
// 4 asks for the second new one. New rows only answer number 292.
double HIDesignViewerScenario::GetNewExchangers(const VarDescription& var) const {
    const IHENDesign* base = GetBaseDesign();
    const int count = base ? base->GetNumberOfHeatExchangers() : 0;
    const int row = var.Offset(0);
    if (row < count) return GetOldExchangers(var);
    if (var.Number() != 292) return kEmpty;
    const IHENDesign* current = GetSelectedDesign(currentDesign);
    const int wanted = row - count;
    for (int i = 0, seen = 0; current && i < current->GetNumberOfHeatExchangers(); ++i) {
        const CNode* unit = exchangerAt(current, i);
        if (sameUnitIn(base, unit) || seen++ != wanted) continue;
        const int t = var.Type();
        const char* name = t == 1508 ? "HTArea" : t == 1519 ? "TotalNShells" : t == 6 ? "Duty" : t == 31000 ? "CapitalCost" : nullptr;
        double value = kEmpty;
        return name && readValue(unit, name, value) ? value : kEmpty;
    }
    return kEmpty;
}

// The offset is zero-based over new exchangers. Type 1519 with numbers 705 or 708 returns the
// exchanger's position in the selected design instead of a measured value.
double HIDesignViewerScenario::GetNewHX(const VarDescription& var) const {
    const IHENDesign* base = GetBaseDesign();
    const IHENDesign* current = GetSelectedDesign(currentDesign);
    const int wanted = var.Offset(0);
    for (int i = 0, seen = 0; current && i < current->GetNumberOfHeatExchangers(); ++i) {
        CNode* unit = exchangerAt(current, i);
        if (sameUnitIn(base, unit) || seen++ != wanted) continue;
        const int t = var.Type(), v = var.Number();
        if (t == 1519 && (v == 705 || v == 708)) return i;
        const char* name = t == 6 && v == 712      ? "Duty"
                           : t == 1508 && v == 710 ? "HTArea"
                           : t == 1524 && v == 701 ? "OverallHTC"
                           : t == 31000 && v == 711 ? "CapitalCost"
                           : t == 1517 && v == 702 ? "LMTD"
                           : t == 1519 && v == 709 ? "TotalNShells"
                                                   : nullptr;
        double value = kEmpty;
        if (name) return readValue(unit, name, value) ? value : kEmpty;
        // The four port temperatures of the countercurrent model: hot in, hot out, cold in, cold out.
        const int port = t == 1 && v == 703 ? 0 : t == 1 && v == 704 ? 1 : t == 1 && v == 706 ? 2 : t == 1 && v == 707 ? 3 : -1;
        if (port < 0) return kEmpty;
        return current->GetExchangerPortTemperature(unit, port, value) ? value : kEmpty;
    }
    return kEmpty;
}

double HIDesignViewerScenario::NewEquipment(const VarDescription& var) const {
    IHENDesign* current = GetSelectedDesign(currentDesign);
    // With no selected design the sum is 0, not empty.
    if (!current) return 0.0;
    return NewEquipment(Text(current->GetDesignName()), var);
}

// Sums over every exchanger of the named design. Area counts added area for an existing exchanger
// and full area for a new one. Shells counts every exchanger's total. Capital skips existing
// exchangers with no increase: an existing one at 500 against 300 plus a new one at 400 gives 600.
// An unrecognised pair leaves the loop unrun and answers 0.
double HIDesignViewerScenario::NewEquipment(const Text& designName, const VarDescription& var) const {
    IHENDesign* design = nullptr;
    if (!myScenario || !myScenario->GetDesign(designName, design) || !design) return 0.0;
    const IHENDesign* base = GetBaseDesign();
    const int t = var.Type(), v = var.Number();
    enum { Area, Shells, Capital, None } what = None;
    if ((t == 1508 && (v == 250 || v == 760)) || (t == 1519 && v == 251) || (t == 110 && v == 241)) what = Area;
    else if (t == 1519 && (v == 250 || v == 762)) what = Shells;
    else if (t == 31000 && v == 201) what = Capital;
    double sum = 0.0;
    for (int i = 0; what != None && i < design->GetNumberOfHeatExchangers(); ++i) {
        const CNode* unit = exchangerAt(design, i);
        const CNode* old = sameUnitIn(base, unit);
        double value = kEmpty;
        if (what == Area) readValue(unit, old ? "AddArea" : "HTArea", value);
        else if (what == Shells) readValue(unit, "TotalNShells", value);
        else if (!addedCapital(unit, old, value) || (old && value <= 0.0)) continue;
        if (!isEmpty(value)) sum += value;
    }
    return sum;
}

double HIDesignViewerScenario::GetHXInfoByDNA(const Text& designName, const VarDescription& var) const {
    IHENDesign* design = nullptr;
    if (!myScenario || !myScenario->GetDesign(designName, design) || !design || design->GetNumberOfHeatExchangers() == 0)
        return kEmpty;
    const int t = var.Type(), v = var.Number();
    const char* name = nullptr;
    if ((t == 1508 && (v == 251 || v == 206)) || (t == 1519 && (v == 248 || v == 209))) name = "AddArea";
    else if (t == 1519 && v == 208) name = "AdShell";
    double sum = 0.0;
    for (int i = 0; name && i < design->GetNumberOfHeatExchangers(); ++i) {
        double value = 0.0;
        // The value >= 0 test also drops the negative empty marker, so unreadable, empty and
        // negative additions add nothing. An unrecognised pair sums to 0, not empty.
        if (readValue(exchangerAt(design, i), name, value) && value >= 0.0) sum += value;
    }
    return sum;
}

double HIDesignViewerScenario::GetAdditionalLoad(int index) const {
    double now = kEmpty, before = kEmpty;
    // The selected and base exchangers are paired by their position in each design, not by name.
    // An unreadable or empty duty on either side counts as no added load.
    if (!readValue(exchangerAt(GetSelectedDesign(currentDesign), index), "Duty", now) ||
        !readValue(exchangerAt(GetBaseDesign(), index), "Duty", before) || isEmpty(now) || isEmpty(before))
        return 0.0;
    return now - before > 0.0 ? now - before : 0.0;
}

double HIDesignViewerScenario::GetTotalLoadCostArea(const VarDescription& var) const {
    const IHENDesign* current = GetSelectedDesign(currentDesign);
    // A non-null selected design implies currentDesign is non-null, which the filter call in the
    // loop relies on.
    if (var.Number() != 330 || !current || current->GetNumberOfHeatExchangers() == 0) return kEmpty;
    const IHENDesign* base = GetBaseDesign();
    double sum = 0.0;
    // Exchangers the viewer's filter rejects are left out. An unknown type answers empty as soon
    // as one exchanger passes, and a zero sum, including when none pass, also shows as empty.
    for (int i = 0; i < current->GetNumberOfHeatExchangers(); ++i) {
        if (!currentDesign->PassesExchangerFilter(i)) continue;
        const CNode* unit = exchangerAt(current, i);
        double value = kEmpty;
        switch (var.Type()) {
            case 6: value = GetAdditionalLoad(i); break;
            case 1508: readValue(unit, "AddArea", value); break;
            case 1519: readValue(unit, "AdShell", value); break;
            case 31000:
                if (!addedCapital(unit, counterpartOf(base, unit), value)) value = kEmpty;
                break;
            default: return kEmpty;
        }
        if (!isEmpty(value)) sum += value;
    }
    return sum == 0.0 ? kEmpty : sum;
}

int HIDesignViewerScenario::GetEDVarType(const VarDescription& var) {
    // A variable known by name shows the kind of quantity its value row names (a load balance in
    // heat-flow units).
    if (var.Type() != 1519 || var.Number() > 951) {
        // Only type-0 variables are looked up in the value rows; a row with a negative unit defers
        // to the base class.
        const ValueRow* row = var.Type() == 0 ? FindValueRow(var) : nullptr;
        return row && row->unit >= 0 ? row->unit : Viewable::GetEDVarType(var);
    }
    const int v = var.Number(), i = var.Offset(0);
    const bool relative = flag104_310;
    switch (v) {
        // For these sums the third offset (2) is a ratio column typed 1519, while the other
        // offsets carry the quantity's own type.
        case 951: return i == 0 ? 1 : 1519;
        case 252: return i == 0 ? 1508 : 1519;
        case 260: case 261: return i != 2 ? 6 : 1519;
        case 262: return i != 2 ? 1508 : 1519;
        case 263: return i != 2 ? 31000 : 1519;
        case 264: case 265: return i != 2 ? 31001 : 1519;
        // When flag104_310 is set these comparisons are typed 1519 instead of their quantity type.
        case 301: case 303: return relative ? 1519 : 31001;
        case 302: case 304: return relative ? 1519 : 6;
        case 305: case 306: return relative ? 1519 : 1508;
        case 310: case 311: case 312: case 313:
            // flag104_313 takes precedence over flag104_312 for numbers 310 to 313.
            if (flag104_313) return 1519;
            return flag104_312 ? 31001 : 6;
        default: return 1519;
    }
}
