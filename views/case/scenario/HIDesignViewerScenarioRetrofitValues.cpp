// The retrofit pages of the scenario viewer: the three-column summary (targets, the existing
// network, the retrofitted network), the values of the base design alone, the utilities of a
// design stream by stream, and the retrofit values of single exchangers.
//
// Display choices (form flags, type 104): 310 the summary shows percentages of a reference column;
// 311 that reference is the target (else the base design); 312 the utility figures are costs (else
// loads); 313 they are shown relative; 314 their reference is the utility target (else the base
// design); 270 the exchanger figures are shown relative.
#include "eng/design/IHENDesign.h"
#include "views/case/scenario/DesignValueHelpers.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "eng/model/IHeatIntegrationStream.h"
#include "pellin/CNode.h"
#include "pellin/NodeKinds.h"
#include "views/case/scenario/HIDesignViewerScenario.h"
#include "views/design/HIDesignViewerDesign.h"
#include "views/AnnualisedCosts.h"

#include <cmath>

namespace {

using design_values::exchangerAt;
using design_values::isEmpty;
using design_values::kEmpty;
using design_values::counterpartOf;

// A null unit gives false without a read, and callers test that result instead of the value. Each
// caller first sets its value to kEmpty, so it stays kEmpty when the unit is null.
bool readValue(const CNode* unit, const char* value, double& out) { return unit && unit->getVariableAsDouble(value, out); }

// Sum over a design's exchangers of a named value, empties skipped.
double sumOf(const IHENDesign* design, const char* name) {
    // A null design skips the loop and gives 0.0, not kEmpty, so an absent design reads as nothing
    // added.
    double sum = 0.0;
    for (int i = 0; design && i < design->GetNumberOfHeatExchangers(); ++i) {
        double value = kEmpty;
        // Exchangers that give no value or an empty one add nothing. For example, 2.0, empty and
        // 3.0 sum to 5.0.
        if (readValue(exchangerAt(design, i), name, value) && !isEmpty(value)) sum += value;
    }
    return sum;
}

// Shell rows reuse the numbers 301 and 302 of the type-1519 rows, so this name test is what tells
// a shell count from a utility figure.
bool isShellTarget(const VarDescription& var) { return var.VariableIs("ShellTarget"); }

}  // namespace

// The two options give the side index used by the stream and total lookups: 245 alone is 0, 246
// alone is 1, and both is 2. Any other pair, including values other than 0 and 1, also falls
// through to 2.
int HIDesignViewerScenario::GetUtilHeatType() const {
    if (option100_245 == 1 && option100_246 == 1) return 2;
    if (option100_245 == 1 && option100_246 == 0) return 0;
    if (option100_245 == 0 && option100_246 == 1) return 1;
    // No side chosen (the forms keep one): both, so nothing is hidden.
    return 2;
}

// The loop sums heat load times cost index over the utility streams (kind 1) of one side, and
// stops at the first index the scenario does not fill. Null streams are skipped, not ended on.
// With no scenario the result is 0.0.
double HIDesignViewerScenario::UtilityCost(int side) const {
    double sum = 0.0;
    IHeatIntegrationStream* stream = nullptr;
    for (int i = 0; myScenario && myScenario->GetStreamOfKind(i, stream, 1, side); ++i)
        if (stream) sum += stream->GetHeatLoad(0) * stream->GetCostIndex();
    return sum;
}

double HIDesignViewerScenario::GetUtilityTargetCost(int side) const {
    // Only sides 0 and 1 have a target cost; side 2 and negative sides read as empty.
    if (side < 0 || side >= 2 || !myScenario) return kEmpty;
    double sum = 0.0;
    IHeatIntegrationStream* stream = nullptr;
    for (int i = 0; myScenario->GetStreamOfKind(i, stream, 1, side); ++i)
        if (stream) sum += stream->GetOperatingCost();
    // A zero total is shown as empty rather than 0, so a side with no priced utility leaves its
    // cell blank.
    return sum == 0.0 ? kEmpty : sum;
}

double HIDesignViewerScenario::GetRetroSummary(const VarDescription& var) const {
    // The column comes from the first offset: 0 is the retrofitted design, 1 is the base design,
    // and 2 is the targets. A column outside 0 to 2 gives 0.0.
    const int column = var.Offset(0);
    if (column < 0 || column > 2) return 0.0;
    IHENDesign* base = GetBaseDesign();
    // Column 2 also takes the selected design, but GetRetroSummaryInfo reads column 2 from the
    // scenario, so the design is only needed there to pass the null check.
    IHENDesign* design = column == 1 ? base : GetSelectedDesign(currentDesign);
    if (!currentDesign || !myScenario || !design) return 0.0;
    if (!flag104_310) return GetRetroSummaryInfo(design, var, column);
    double reference = kEmpty;
    // The reference is the base column when option 311 is off, else the target column. The target
    // column is taken with the selected design, which it does not read.
    if (!flag104_311) reference = base ? GetRetroSummaryInfo(base, var, 1) : kEmpty;
    else reference = GetRetroSummaryInfo(design, var, 2);
    const double share = Compare(reference, GetRetroSummaryInfo(design, var, column));
    // Only a positive share is shown; a zero or negative comparison reads as empty.
    return share > 0.0 ? share : kEmpty;
}

double HIDesignViewerScenario::GetRetroSummaryInfo(IHENDesign* design, const VarDescription& var, int column) const {
    const int t = var.Type(), v = var.Number();
    const bool shells = isShellTarget(var);
    if (column == 2) {
        if (!myScenario) return kEmpty;
        // Only the shell row 301 has a target, the number of shells; the shell row 302 has none.
        if (shells) return v == 301 ? myScenario->GetNumberOfShellsTarget() : kEmpty;
        if (t != 1519) return 0.0;
        switch (v) {
            case 301: return GetUtilityTargetCost(0);
            case 302: return myScenario->GetUtilityTarget(0);
            case 303: return GetUtilityTargetCost(1);
            case 304: return myScenario->GetUtilityTarget(1);
            case 305: return myScenario->GetAreaTarget(1);
            // Added area has no target, so its target cell stays empty.
            case 306: return kEmpty;
            default: return 0.0;
        }
    }
    if (!design) return 0.0;
    // These are the retrofit additions: added area (1519/306), and added shells (1519/307 or shell
    // row 302). The base column has none, and a design that is the base case adds nothing, hence
    // 0.0.
    if ((t == 1519 && (v == 306 || v == 307)) || (shells && v == 302)) {
        if (column == 1) return kEmpty;
        if (checkIfBaseCase(design)) return 0.0;
        // Only 1519/306 sums AddArea; 1519/307 and the shell row 302 both sum AdShell.
        return sumOf(design, t == 1519 && v == 306 && !shells ? "AddArea" : "AdShell");
    }
    // Ignored dummy utilities are taken off the shell count, so they do not inflate the existing
    // or retrofitted total.
    if (shells && v == 301) return design->GetTotalNumberOfShells() - design->GetNumberOfIgnoredDummyUtilities();
    if (t != 1519) return 0.0;
    switch (v) {
        case 301: return design->GetTotalUtilityCost(0);
        case 302: return design->GetTotalUtilityLoad(0);
        case 303: return design->GetTotalUtilityCost(1);
        case 304: return design->GetTotalUtilityLoad(1);
        case 305: return design->GetTotalArea();
        default: return 0.0;
    }
}

// Each row address (type and number) maps to one total of the base design. The cases are tested in
// order, and the first match wins.
double HIDesignViewerScenario::GetBaseCaseInfo(const VarDescription& var) {
    IHENDesign* b = GetBaseDesign();
    if (!b) return kEmpty;
    const int t = var.Type(), v = var.Number();
    // Without exchangers, loads and costs read as empty, while area, shells and counts still
    // return the design's own totals.
    const bool exchangers = b->GetNumberOfHeatExchangers() > 0;
    // The lambda is true only when the type matches and the number is in the list; for example,
    // (1519, 251) matches the area case.
    const auto is = [&](int type, std::initializer_list<int> numbers) {
        if (t != type) return false;
        for (int n : numbers)
            if (n == v) return true;
        return false;
    };
    if (is(1508, {250, 251, 759, 760}) || is(1519, {209, 248, 251, 252, 262}) || is(110, {240, 241}))
        return b->GetTotalArea();
    if (is(1519, {208, 250, 761, 762})) return b->GetTotalNumberOfShells();
    if (is(6, {271, 754}) || is(1519, {260, 271}) || is(110, {243})) return exchangers ? b->GetTotalUtilityLoad(0) : kEmpty;
    if (is(6, {273, 755}) || is(1519, {261, 273}) || is(110, {244})) return exchangers ? b->GetTotalUtilityLoad(1) : kEmpty;
    if (is(31001, {270}) || is(1519, {270})) return exchangers ? b->GetTotalUtilityCost(0) : kEmpty;
    if (is(31001, {272}) || is(1519, {272})) return exchangers ? b->GetTotalUtilityCost(1) : kEmpty;
    if (is(6, {280}) || is(1519, {280, 281, 282}) || is(31001, {280})) {
        // The first offset picks the utility stream among both sides (2), which is stored in the
        // member workStream; that store is why this method is not const. A missing scenario or
        // stream gives empty.
        if (!myScenario || !myScenario->GetStreamOfKind(var.Offset(0), workStream, 1, 2) || !workStream) return kEmpty;
        // The third offset selects the figure: 0 is the load, 1 is the cost, and anything else is
        // empty.
        const int which = var.Offset(2);
        if (which == 0) return b->GetUtilityLoad(workStream->GetName());
        if (which == 1) return b->GetUtilityCost(workStream->GetName());
        return kEmpty;
    }
    if (is(1519, {290}) || is(1508, {290})) {
        double value = kEmpty;
        // The first offset picks an exchanger; type 1519 reads its shell count, and 1508 reads its
        // area.
        return readValue(exchangerAt(b, var.Offset(0)), t == 1519 ? "TotalNShells" : "HTArea", value) ? value : kEmpty;
    }
    if (is(31001, {201, 203, 764}) || is(1519, {245, 264}) || is(110, {247}))
        return exchangers ? b->GetTotalUtilityCost(2) : kEmpty;
    if (is(110, {242}) || is(1519, {263})) return b->GetTotalCapitalCost();
    if (is(31000, {202})) return b->CalculateCapitalCost();
    if (is(1519, {265})) return annualised_costs::TotalAnnualCost(*b);
    if (is(1519, {266})) return b->GetNumberOfHeatExchangers();
    return kEmpty;
}

// A row outside the scenario's utility streams, or a missing stream, gives 0.0, not empty. The
// side follows GetUtilHeatType.
double HIDesignViewerScenario::GetUtilityStreamInfo(const VarDescription& var) {
    const int row = var.Offset(0);
    if (!myScenario || row < 0 || row >= myScenario->GetNumberOfUtilityStreams()) return 0.0;
    if (!myScenario->GetStreamOfKind(row, workStream, 1, GetUtilHeatType()) || !workStream) return 0.0;
    return GetUtilityDesignInfo(var, workStream);
}

double HIDesignViewerScenario::GetUtilityDesignInfo(const VarDescription& var, IHeatIntegrationStream* stream) const {
    IHENDesign* d = GetSelectedDesign(currentDesign);
    if (!d || !stream) return kEmpty;
    const int t = var.Type(), v = var.Number();
    // Rows 310 to 313 of type 1519 are the retrofit utility figures, and they carry the load or
    // cost and relative choices of options 312 to 314.
    if (t == 1519 && v >= 310 && v <= 313) return GetRetroUtility(var, stream);
    // For 1519/282 the third offset chooses between load (0) and cost (1), as in the base-case
    // rows.
    if (t == 1519 && ((v == 282 && var.Offset(2) == 0) || (v >= 598 && v <= 600) || v == 632 || v == 633))
        return d->GetUsedUtilityLoad(stream);
    if (t == 1519 && v == 282 && var.Offset(2) == 1) return d->GetUtilityCost(stream->GetName());
    if (t == 6 && (v == 282 || v == 600 || (v >= 602 && v <= 605))) return d->GetUsedUtilityLoad(stream);
    if (t == 31001 && (v == 282 || v == 600 || (v >= 603 && v <= 606))) return d->GetUtilityCost(stream->GetName());
    return kEmpty;
}

double HIDesignViewerScenario::GetRetroUtility(const VarDescription& var, IHeatIntegrationStream* stream) const {
    IHENDesign* current = GetSelectedDesign(currentDesign);
    IHENDesign* base = GetBaseDesign();
    if (var.Type() != 1519 || !current || !base || !stream) return kEmpty;
    double target = 0.0, before = 0.0, now = 0.0;
    const CPString& name = stream->GetName();
    // Load mode takes the stream's signed heat load as the target. Cost mode prices the absolute
    // load, so a negative load still gives a positive target cost.
    if (!flag104_312) {
        target = stream->GetHeatLoad(0);
        before = base->GetUtilityLoad(name);
        now = current->GetUtilityLoad(name);
    } else {
        target = stream->GetCostIndex() * std::fabs(stream->GetHeatLoad(0));
        before = base->GetUtilityCost(name);
        now = current->GetUtilityCost(name);
    }
    double figure = kEmpty;
    switch (var.Number()) {
        case 310: figure = now; break;
        case 311: figure = before; break;
        // A saving is read only from a network that calculates.
        case 312:
            if (!current->IsNetworkCalculated()) return kEmpty;
            // A saving is base minus retrofit; for example, a base of 500 and a retrofit of 350
            // give 150, and a retrofit that uses more gives a negative saving.
            figure = before - now;
            break;
        case 313: figure = target; break;
        default: return kEmpty;
    }
    if (!flag104_313) return figure;
    // The reference is the target when option 314 is on, else the base design. It is built in the
    // same mode, load or cost, as the figure.
    return Compare(flag104_314 ? target : before, figure);
}

double HIDesignViewerScenario::GetTotalUtilityInfo(const VarDescription& var) const {
    IHENDesign* current = GetSelectedDesign(currentDesign);
    IHENDesign* base = GetBaseDesign();
    // A missing base or selected design gives 0.0 for every row here, not empty.
    if (!current || !base) return 0.0;
    const int side = GetUtilHeatType(), t = var.Type(), v = var.Number();
    if (t == 31001 && v == 311) return current->GetTotalUtilityCost(side);
    if (t == 31001 && v == 312) return base->GetTotalUtilityCost(side);
    // The savings are read only from a network that calculates.
    if (((t == 31001 && v == 313) || (t == 6 && v == 301)) && !current->IsNetworkCalculated()) return kEmpty;
    if (t == 31001 && v == 313) return base->GetTotalUtilityCost(side) - current->GetTotalUtilityCost(side);
    // In cost mode the load saving is shown as 0.0, since only the cost saving applies then.
    if (t == 6 && v == 301) return flag104_312 ? 0.0 : base->GetTotalUtilityLoad(side) - current->GetTotalUtilityLoad(side);
    if (t == 31001 && v == 314) {
        double sum = 0.0;
        IHeatIntegrationStream* stream = nullptr;
        // The target cost uses the absolute load times the cost index, as GetRetroUtility does.
        // UtilityCost uses the signed load instead.
        for (int i = 0; myScenario && myScenario->GetStreamOfKind(i, stream, 1, side); ++i)
            if (stream) sum += stream->GetCostIndex() * std::fabs(stream->GetHeatLoad(0));
        return sum;
    }
    return 0.0;
}

double HIDesignViewerScenario::GetRetroHX(const VarDescription& var) const {
    if (!currentDesign || !GetSelectedDesign(currentDesign)) return kEmpty;
    // The design viewer's filter maps the row; filter 0 shows no exchanger.
    const int index = currentDesign->GetFilteredExchangerIndex(var.Offset(0));
    // A negative index means the row has no exchanger under the current filter.
    if (index < 0) return kEmpty;
    return GetRetroHXInfo(var, index);
}

double HIDesignViewerScenario::GetRetroHXInfo(const VarDescription& var, int index) const {
    IHENDesign* current = GetSelectedDesign(currentDesign);
    IHENDesign* base = GetBaseDesign();
    const CNode* unit = exchangerAt(current, index);
    if (!current || !base || !unit) return 0.0;
    // The counterpart is the base design's version of this exchanger; it is null for an exchanger
    // the retrofit adds.
    const CNode* counterpart = counterpartOf(base, unit);
    const int t = var.Type(), v = var.Number();
    double value = kEmpty;
    if (!flag104_270) {
        if (t == 1519 && v == 320) return readValue(unit, "AdShell", value) ? value : kEmpty;
        if (t == 1508 && v == 321) return readValue(unit, "MaxSpareArea", value) ? value : kEmpty;
        if (t == 1508 && v == 322) return readValue(unit, "AddArea", value) ? value : kEmpty;
        if (t == 31000 && v == 320) {
            double cost = kEmpty, before = kEmpty;
            // A missing or empty capital cost gives empty.
            if (!readValue(unit, "CapitalCost", cost) || isEmpty(cost)) return kEmpty;
            if (counterpart && readValue(counterpart, "CapitalCost", before) && !isEmpty(before))
                return cost - before >= 0.0 ? cost - before : 0.0;
            // An exchanger with no base counterpart counts its whole capital cost as added.
            return cost;
        }
        if (t == 6 && v == 319) return GetAdditionalLoad(index);
        // The base area and base duty exist only for an exchanger that has a base counterpart.
        if (counterpart && t == 1508 && v == 320) return readValue(counterpart, "HTArea", value) ? value : kEmpty;
        if (counterpart && t == 6 && v == 318) return readValue(counterpart, "Duty", value) ? value : kEmpty;
        return kEmpty;
    }
    // Relative mode serves only the rows 209 to 213 of type 110; others are empty.
    if (t != 110 || v < 209 || v > 213) return kEmpty;
    double figure = kEmpty;
    switch (v) {
        // A failed read leaves the figure kEmpty, and it goes to Compare as such.
        case 209: readValue(unit, "HTArea", figure); break;
        case 210: readValue(unit, "Duty", figure); break;
        case 211: readValue(unit, "MaxSpareArea", figure); break;
        case 212: figure = GetAdditionalLoad(index); break;
        case 213: readValue(unit, "AddArea", figure); break;
        default: break;
    }
    // A new exchanger has nothing to be relative to, so it reads 0.0.
    if (!counterpart) return 0.0;
    double reference = kEmpty;
    // The duty rows (210 duty and 212 additional load) are compared with the base duty. The area
    // rows are compared with the base heat-transfer area.
    readValue(counterpart, v == 210 || v == 212 ? "Duty" : "HTArea", reference);
    return Compare(reference, figure);
}
