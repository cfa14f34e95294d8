// The form listings of the exchanger, splitter and state views: every variable their forms may
// address (address, hook, kind of quantity, whether the user may write it, dimensions), the
// command words, and the keys a write may be refused with.
#include "views/design/HENStateView.h"
#include "views/design/HeatExchangerView.h"
#include "views/design/SplitterView.h"

#include "pellin/FFactor.h"

namespace {

using H = FormHook;

// Rows go to the form in listed order, one Add each.
void add(FormDescription& form, std::initializer_list<FormVariable> rows) {
    for (const FormVariable& row : rows) form.Add(row);
}

}  // namespace

// Each row gives an address, a hook, a kind of quantity (104 switches, 100 indices, 6 heat flows,
// 1508 areas, 1519 extra data, 1 temperatures), whether the user may write it, and a dimension. A
// sixth field is set only on temperatures 751 to 754 here.
void HeatExchangerView::LoadVariables(FormDescription& form) {
    add(form, {
        {"Index.500", H::Value, 100, false, 0}, {"Index.201", H::Value, 100, false, 0},
        {"Index.222", H::Value, 100, false, 0}, {"Switch.222", H::Value, 104, false, 0},
        {"Switch.790", H::Value, 104, true, 0}, {"Switch.291", H::Value, 104, true, 0},
        {"Switch.292", H::Value, 104, true, 0}, {"Switch.293", H::Value, 104, true, 0},
        {"Switch.294", H::Value, 104, true, 0}, {"Switch.751", H::Value, 104, false, 0},
        {"Switch.752", H::Value, 104, false, 0}, {"Switch.753", H::Value, 104, false, 0},
        {"Switch.754", H::Value, 104, false, 0}, {"Switch.295", H::Value, 104, false, 0},
        {"Switch.296", H::Value, 104, false, 0}, {"Switch.570", H::Value, 104, false, 1},
        {"Switch.781", H::Value, 104, false, 0}, {"Switch.782", H::Value, 104, false, 0},
        {"Switch.783", H::Value, 104, false, 0}, {"Switch.784", H::Value, 104, false, 0},
        {"Switch.765", H::Value, 104, false, 1}, {"Switch.701", H::Value, 104, true, 0},
        {"Switch.702", H::Value, 104, true, 0}, {"HeatFlow.200", H::Value, 6, true, 0},
        {"HeatFlow.763", H::Value, 6, false, 0}, {"HeatFlow.201", H::Value, 6, true, 0},
        {"HeatFlow.210", H::Value, 6, false, 1}, {"HeatFlow.211", H::Value, 6, false, 1},
        {"HeatFlow.250", H::Value, 6, false, 1}, {"HeatFlow.570", H::Value, 6, false, 1},
        {"HeatFlow.572", H::Value, 6, false, 1}, {"HeatFlow.765", H::Value, 6, false, 1},
        {"DeltaTemp.100", H::Value, 1517, false, 0}, {"DeltaTemp.101", H::Value, 1517, false, 0},
        {"DeltaTemp.702", H::Value, 1517, false, 0}, {"Area.200", H::Value, 1508, true, 0},
        {"Area.201", H::Value, 1508, true, 0}, {"Fouling.200", H::Value, 4101, true, 0},
        {"HeatTransferCoeff.701", H::Value, 1524, false, 0}, {"ExtraData.700", H::Value, 1519, false, 0},
        {"ExtraData.701", H::Value, 1519, true, 1}, {"ExtraData.215", H::Value, 1519, false, 1},
        {"ExtraData.771", H::Value, 1519, false, 0}, {"ExtraData.772", H::Value, 1519, false, 0},
        {"ExtraData.773", H::Value, 1519, false, 0}, {"ExtraData.774", H::Value, 1519, false, 0},
        {"ExtraData.775", H::Value, 1519, false, 0}, {"Cost.215", H::Value, 31000, false, 1},
        {"CostPerTime.701", H::Value, 31001, false, 0}, {"Temperature.200", H::Value, 1, false, 1},
        {"Temperature.201", H::Value, 1, false, 1}, {"Temperature.751", H::Value, 1, true, 0, true},
        {"Temperature.752", H::Value, 1, true, 0, true}, {"Temperature.753", H::Value, 1, true, 0, true},
        {"Temperature.754", H::Value, 1, true, 0, true}, {"Temperature.755", H::Value, 1, true, 0},
        {"Temperature.756", H::Value, 1, true, 0}, {"Temperature.757", H::Value, 1, true, 0},
        {"Temperature.758", H::Value, 1, true, 0}, {"Temperature.759", H::Value, 1, true, 0},
        {"Temperature.760", H::Value, 1, true, 0}, {"Temperature.761", H::Value, 1, true, 0},
        {"Temperature.762", H::Value, 1, true, 0}, {"Temperature.763", H::Value, 1, false, 1},
        {"Temperature.764", H::Value, 1, false, 1}, {"Temperature.765", H::Value, 1, false, 1},
        {"Temperature.766", H::Value, 1, false, 1}, {"Temperature.570", H::Value, 1, false, 1},
        {"Temperature.571", H::Value, 1, false, 1}, {"Temperature.572", H::Value, 1, false, 1},
        {"Temperature.573", H::Value, 1, false, 1},
    });
    // The loop adds read-only text rows for these extra-data numbers. Only 570 and 765 take
    // dimension 1, as the value rows of the same numbers do.
    for (int n : {200, 201, 202, 222, 223, 500, 570, 740, 741, 742, 743, 744, 745, 765, 781, 782, 783, 784, 791, 792,
                  793, 794})
        form.Add({FormattedText("ExtraData.%d", n), H::Text, 1519, false, n == 570 || n == 765 ? 1 : 0});
    // These two text rows are the writable ones; every text row added by the loop above is
    // read-only.
    form.Add({"ExtraData.205", H::Text, 1519, true, 0});
    form.Add({"ExtraData.770", H::Text, 1519, true, 0});
    // The plot is an object row with kind -1, read-only and of no dimension.
    form.Add({"TwoDimPlotNTW.299", H::Object, -1, false, 0});
    // The command word lets the form ask for the exchanger's deletion.
    form.AddCommand("DeleteHeatExchanger");
    // Each cell is held to its state and to the range of its kind as well as to its own checks.
    form.SetRefusals("Area.200", "AreaInputError CannotSpecifyAreaForUtilExchanger HTCoeffUpdateError2 ReadOnlyCell SpecRange");
    // The shells cell is refused on shell input errors, read-only state and range, but not on the
    // area-specific keys of Area.200.
    form.SetRefusals("Area.201", "ShellsInputError ReadOnlyCell SpecRange");
    // The four port switches can be refused for adding or removing a utility at a port, and each
    // takes only switch values.
    for (const char* name : {"Switch.291", "Switch.292", "Switch.293", "Switch.294"}) {
        form.SetRefusals(name, "UtilityCannotBeAddedAtPort UtilityCannotBeRemovedAtPort ReadOnlyCell");
        form.SetDomain(name, CellDomain::Switch());
    }
    form.SetRefusals("ExtraData.701", "ShellsInputError ReadOnlyCell");
    // Shells in series (and in parallel) are a whole count, as the exchanger table takes them.
    form.SetDomain("ExtraData.701", CellDomain::Whole(1, kMaxShellsInSeries));
    // A name can be refused as invalid, or for being the marker name of a new row.
    form.SetRefusals("ExtraData.205", "HeatExchangerNameError NewRowMarkerEntryName");
    // Both duty cells refuse out-of-range values and read-only state, with no checks of their own.
    for (const char* address : {"HeatFlow.200", "HeatFlow.201"}) form.SetRefusals(address, "SpecRange ReadOnlyCell");
    // A fouling write may also fail on the heat-transfer coefficient it changes, which is why that
    // key is listed with it.
    form.SetRefusals("Fouling.200", "FoulingFactorUpdateError HTCoeffUpdateError SpecRange ReadOnlyCell");
}

void SplitterView::LoadVariables(FormDescription& form) {
    // The split fraction is the only writable value row with dimension 1; it refuses fraction
    // errors and read-only state.
    add(form, {
        {"Fraction.200", H::Value, 11, true, 1}, {"Switch.250", H::Value, 104, false, 0},
        {"Switch.251", H::Value, 104, false, 0}, {"Switch.252", H::Value, 104, false, 0},
        {"Switch.256", H::Value, 104, false, 0}, {"Switch.290", H::Value, 104, true, 0},
        {"Switch.291", H::Value, 104, false, 0}, {"Index.201", H::Value, 100, false, 0},
        {"Index.250", H::Value, 100, false, 0}, {"Temperature.250", H::Value, 1, true, 0, true},
        {"Temperature.251", H::Value, 1, true, 0, true}, {"Temperature.252", H::Value, 1, true, 0, true},
        {"ExtraData.250", H::Text, 1519, true, 0}, {"ExtraData.251", H::Text, 1519, true, 0},
        {"ExtraData.252", H::Text, 1519, false, 0}, {"ExtraData.256", H::Text, 1519, false, 0},
        {"ExtraData.255", H::Text, 1519, true, 1},
    });
    // Branches are added to an existing split and whole splits are deleted only through these
    // command words.
    form.AddCommand("AddBranchToExistingSplit");
    form.AddCommand("DeleteSplit");
    form.SetRefusals("Fraction.200", "SplitFractionError ReadOnlyCell");
    // Unlike the exchanger's port switches, this switch also refuses values out of range, and it
    // has no switch domain set.
    form.SetRefusals("Switch.290", "UtilityCannotBeAddedAtPort UtilityCannotBeRemovedAtPort ReadOnlyCell SpecRange");
    // Only the three writable name rows get refusals; the read-only text rows 252 and 256 get
    // none.
    for (const char* name : {"ExtraData.250", "ExtraData.251", "ExtraData.255"}) form.SetRefusals(name, "UnitNameError NewRowMarkerEntryName");
}

// Every row of the state view is read-only, and it has no commands or refusals. ExtraData.342 is
// its only row of dimension 2.
void HENStateView::LoadVariables(FormDescription& form) {
    add(form, {
        {"Temperature.301", H::Value, 1, false, 1}, {"Temperature.302", H::Value, 1, false, 1},
        {"Temperature.303", H::Value, 1, false, 1}, {"Temperature.321", H::Value, 1, false, 1},
        {"Temperature.322", H::Value, 1, false, 1}, {"Temperature.323", H::Value, 1, false, 1},
        {"Temperature.324", H::Value, 1, false, 1}, {"HeatFlow.311", H::Value, 6, false, 1},
        {"HeatFlow.328", H::Value, 6, false, 1}, {"CostPerTime.312", H::Value, 31001, false, 1},
        {"CostPerTime.313", H::Value, 31001, false, 1}, {"Area.329", H::Value, 1508, false, 1},
        {"HeatTransferCoeff.325", H::Value, 1524, false, 1}, {"Fouling.327", H::Value, 4101, false, 1},
        {"ExtraData.330", H::Value, 1519, false, 1}, {"ExtraData.341", H::Value, 1519, false, 1},
        {"ExtraData.342", H::Value, 1519, false, 2}, {"ExtraData.300", H::Text, 1519, false, 1},
        {"ExtraData.310", H::Text, 1519, false, 1}, {"ExtraData.320", H::Text, 1519, false, 1},
        {"ExtraData.340", H::Text, 1519, false, 1},
    });
}
