// The trend-analysis wizard: its pages, exchanger flags, intervals, times and fouled
// coefficients, the selection in the study tree, and its record.
#include "views/design/whatif/TrendAnalysisView.h"

#include "brasko/CaseDocument.h"
#include "eng/design/IHENDesign.h"
#include "eng/design/IHENEvent.h"
#include "eng/design/IHENTrend.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "lumeth/BinaryFile.h"
#include "lumeth/MessageKey.h"
#include "lumeth/Session.h"
#include "views/EnginePointers.h"
#include "views/design/EventPlans.h"
#include "views/design/whatif/StudyEventNodeViews.h"
#include "views/design/whatif/StudyNodeView.h"
#include "views/design/whatif/TrendAnalysisNodeView.h"
#include "views/design/whatif/WhatIfSupport.h"

#include <cmath>

using whatif::kEmpty;

namespace {

// The fixed captions of the wizard pages (type 1519), by variable number.
struct CaptionKey {
    // Compared with the variable number only when the variable's type is 1519.
    int number;
    // The message key whose text the caption shows, fetched through FindString in TextValue.
    const char* key;
};
// Every entry is also registered by LoadVariables as an ExtraData text variable of the same
// number. VariableStatus makes it read-only, and GetEDVarType reports it as type 1519. Adding a
// row here is enough to add a caption.
constexpr CaptionKey kCaptions[] = {
    {750, MessageKey("StartStaticTextInTrend")},
    {751, MessageKey("Step1StaticTextInTrend")},
    {752, MessageKey("Step2StaticTextInTrend")},
    {753, MessageKey("Step3StaticTextInTrend")},
    {754, MessageKey("EndStaticTextInTrend")},
    {760, MessageKey("StaticText1InPageOneInTrend")},
    {761, MessageKey("StaticText2InPageOneInTrend")},
    {762, MessageKey("StaticText3InPageOneInTrend")},
    {763, MessageKey("StaticText4InPageOneInTrend")},
    {764, MessageKey("StaticText5InPageOneInTrend")},
    {770, MessageKey("Step1StaticTextInPage2InTrend")},
    {771, MessageKey("Step2StaticTextInPage3InTrend")},
    {772, MessageKey("Step3StaticTextInPage4InTrend")},
    {800, MessageKey("NotExecuted")},
    {801, MessageKey("ExecutedandConverged")},
    {802, MessageKey("ExecutedbutNotConverged")},
    {803, MessageKey("ChangeIntervalConfirmText1")},
    {804, MessageKey("ChangeIntervalConfirmText2")},
    {805, MessageKey("NoofIntervals")},
    {806, MessageKey("TimeUnit")},
    {807, MessageKey("TrendAnalysisSet-upFinishedText")},
    {808, MessageKey("ChangeStaringTimeConfirmText1")},
    {809, MessageKey("ChangeStaringTimeConfirmText2")},
    {810, MessageKey("ModifyUValueWarning")},
};

// Scans the table in order and returns the key of the first matching number, or null. A variable
// of another type gets null even when its number is in the table: type 1519 number 750 yields
// "StartStaticTextInTrend", while type 1524 number 750 yields null.
const char* captionKey(const VarDescription& var) {
    if (var.Type() != 1519) return nullptr;
    for (const CaptionKey& c : kCaptions)
        if (c.number == var.Number()) return c.key;
    return nullptr;
}

// Each word is registered as a command by LoadVariables, and Message has a branch for each one. A
// word added here without a branch in Message falls through to Viewable::Message.
constexpr const char* kCommands[] = {"GoToNextPage",       "GoToPrevPage",    "ExecuteTrendAnalysis", "ChangeInput",
                                     "SetSelectedList",    "SelectAllHX",     "UnSelectAllHX",        "ChangeIntervalNumber",
                                     "FillFollowingStartingTimes", "ModifyUValue", "NotModifyUValue"};

// Both spellings of the summary node's link are accepted, so a form may name it either way.
bool isSummaryLink(const Text& asked) { return asked == "TrendNodeViewObject" || asked == "TrendNodeView"; }
// The generic links 398 and 399 reach the selected node whatever its kind.
bool isGenericLink(const Text& asked) { return asked == "ViewableObject" || asked == "Viewable"; }

// Wraps the study's out-parameter getter. The index counts all of the study's exchangers.
CPString exchangerName(const IHENTrend& study, int index) {
    CPString name;
    study.GetHeatExchangerName(index, name);
    return name;
}

// The index here counts only the fouled exchangers, the columns of the coefficient table. It is a
// different numbering from exchangerName.
CPString fouledName(const IHENTrend& study, int index) {
    CPString name;
    study.GetFouledHeatExchangerName(index, name);
    return name;
}

}  // namespace

// The design is bound first because both the time spacing and the summary node read pDesign and
// pStudy.
TrendAnalysisView::TrendAnalysisView(Viewable* parent, IHENDesign* design, bool newStudy)
    : Viewable(parent, whatif::TypeNamed(TypeName)) {
    // Sets pDesign and pStudy and sizes one cleared flag for each exchanger; a null design leaves
    // no study and no flags.
    BindDesign(design);
    // A new study gets evenly spaced times starting at 0. With 3 intervals the points become 0, 1,
    // 2 and 3.
    if (pStudy && newStudy) SpaceTimes(0, 0.0);
    // The summary node takes pDesign, so it can only be made after BindDesign.
    MakeSummaryNode();
    // A design read with its studies: their nodes too.
    if (!newStudy) pSummaryNode->PopulateStudy();
}

// Builds an empty view for the record. Design, flags and nodes come later from RecallClassData.
TrendAnalysisView::TrendAnalysisView(ObjectInstanceInfo& info) : Viewable(info) {}

TrendAnalysisView::~TrendAnalysisView() {
    // The selected node lies in the tree deleted below (it may be the summary node itself): it
    // is forgotten first, while it is alive.
    if (pSelectedView) pSelectedView->RemoveDeathPostee(this);
    // Cleared before the tree is deleted, so nothing later reads a pointer into freed nodes.
    pSelectedView = nullptr;
    // The slot is emptied and the death watch removed before the delete. Otherwise the node's
    // death would come back through DisconnectDeadObject while the node is being destroyed.
    if (TrendAnalysisNodeView* node = pSummaryNode) {
        pSummaryNode = nullptr;
        node->RemoveDeathPostee(this);
        delete node;
    }
    // The flags belong to this view only and are simply dropped.
    lstExchangerFlags.clear();
}

// Each (re)binding resets every exchanger flag to 0. Recall therefore has to put its stored flags
// in after this call, not before it.
void TrendAnalysisView::BindDesign(IHENDesign* design) {
    pDesign = design;
    pStudy = design ? design->GetDefaultStudy() : nullptr;
    lstExchangerFlags.assign(pStudy ? static_cast<std::size_t>(pStudy->GetNumberOfHeatExchangers()) : 0u, 0);
}

// Watching the node's death lets DisconnectDeadObject empty pSummaryNode if the node is deleted
// elsewhere.
void TrendAnalysisView::MakeSummaryNode() {
    pSummaryNode = new TrendAnalysisNodeView(this, SummaryNodeName);
    pSummaryNode->SetEngineeringDesign(pDesign);
    pSummaryNode->AddDeathPostee(this);
}

// Gives points from..n the times start, start+1, and so on. With from 2, start 5.0 and 4
// intervals, points 2, 3 and 4 become 5, 6 and 7; earlier points keep their times. The design's
// shared time axis is refreshed even without a study.
void TrendAnalysisView::SpaceTimes(int from, double start) {
    for (int i = from; pStudy && i <= pStudy->GetNumberOfIntervals(); ++i)
        whatif::SetStudyTimeShown(*pStudy, i, start + (i - from));
    if (pDesign) pDesign->ShareStudyTimeAxis();
}

// Each accessor of the flags goes through here, so the flags never lag behind a study whose
// exchanger count has changed.
const std::vector<std::uint8_t>& TrendAnalysisView::Flags() {
    // The study's exchangers may grow after the flags were sized: they follow its count.
    const int count = pStudy ? pStudy->GetNumberOfHeatExchangers() : 0;
    // Growing keeps the existing flags and adds cleared ones at the end; shrinking drops the
    // trailing ones. A negative count is treated as 0.
    lstExchangerFlags.resize(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    return lstExchangerFlags;
}

// Null, the node already selected, and any view that is not one of the four tree node kinds are
// ignored without change.
void TrendAnalysisView::SetSelectedNode(Viewable* node) {
    if (!node || node == pSelectedView) return;
    if (!node->IsA(TrendAnalysisNodeView::TypeName) && !node->IsA(StudyNodeView::TypeName) &&
        !node->IsA(EventNodeView::TypeName) && !node->IsA(SpecialEventNodeView::TypeName))
        return;
    // The summary node stays watched for its own slot.
    if (pSelectedView && pSelectedView != pSummaryNode) pSelectedView->RemoveDeathPostee(this);
    // The new node is watched so DisconnectDeadObject can clear pSelectedView if the node dies.
    pSelectedView = node;
    node->AddDeathPostee(this);
}

// ---- form ----

const ViewForm<TrendAnalysisView>& TrendAnalysisView::Form() {
    using V = TrendAnalysisView;
    // Built once on first call and shared by every view. The last number of each descriptor
    // matches how many dimensions its row function adds: none, one (ExchangerRows, PointRows,
    // FouledRows) or two (the coefficient tables).
    static const ViewForm<V> form{
        {{"Index.201", FormHook::Value, 100, false, 0}, &V::Page},
        {{"Index.300", FormHook::Value, 100, false, 0}, &V::SelectedKind},
        {{"Index.390", FormHook::Value, 100, true, 0}, &V::UValueFlag, &V::SetUValueFlag},
        {{"Switch.361", FormHook::Value, 104, true, 1}, &V::Flag, &V::SetFlag, nullptr, nullptr, &V::ExchangerRows},
        {{"Switch.383", FormHook::Value, 104, false, 0}, &V::AllPointsNeedCalculation},
        {{"ExtraData.350", FormHook::Value, 1519, true, 0}, &V::Intervals, &V::SetIntervals},
        // Shown in the study's own time unit: no further conversion by the framework.
        {{"Time.354", FormHook::Value, 1519, true, 1}, &V::PointTime, &V::SetPointTime, nullptr, nullptr, &V::PointRows},
        {{"HeatTransferCoeff.370", FormHook::Value, 1524, true, 2}, &V::FouledCoefficient, &V::SetFouledCoefficient,
         nullptr, nullptr, &V::CoefficientTable},
        {{"HeatTransferCoeff.371", FormHook::Value, 1524, false, 2}, &V::FouledCoefficientTransposed, nullptr, nullptr,
         nullptr, &V::CoefficientTableTransposed},
        {{"Time.300", FormHook::Text, 1519, true, 0}, nullptr, nullptr, &V::TimeUnit, &V::SetTimeUnit},
        {{"ExtraData.355", FormHook::Text, 1519, false, 0}, nullptr, nullptr, &V::TimeUnit},
        {{"ExtraData.353", FormHook::Text, 1519, false, 1}, nullptr, nullptr, &V::PointLabel, nullptr, &V::PointRows},
        {{"ExtraData.360", FormHook::Text, 1519, false, 1}, nullptr, nullptr, &V::ExchangerName, nullptr, &V::ExchangerRows},
        {{"ExtraData.371", FormHook::Text, 1519, false, 1}, nullptr, nullptr, &V::PointNumber, nullptr, &V::PointRows},
        {{"ExtraData.372", FormHook::Text, 1519, false, 1}, nullptr, nullptr, &V::FouledName, nullptr, &V::FouledRows},
    };
    // The same static object serves Value, Specify, TextValue, Dimensions, VariableStatus and
    // GetEDVarType alike.
    return form;
}

// Registers the form's variables, then the captions, links and commands that the form does not
// describe itself.
void TrendAnalysisView::LoadVariables(FormDescription& form) {
    Form().Describe(form);
    // Ties the refusal keys to their variables; "lessthanprevioustime" is the key SetPointTime
    // raises.
    form.SetRefusals("HeatTransferCoeff.370", "HTCoeffUpdateError");
    form.SetRefusals("Time.354", "lessthanprevioustime");
    // A study runs over a whole number of intervals, one at least.
    form.SetDomain("ExtraData.350", CellDomain::Count());
    // The captions are registered as text variables only. Their values come from captionKey in
    // TextValue, not from the form.
    for (const CaptionKey& c : kCaptions) form.Add({FormattedText("ExtraData.%d", c.number), FormHook::Text, 1519, false, 0});
    // Each of the three summary links has one element, matching what Dimensions reports for
    // numbers 300, 498 and 499.
    form.Add({"TrendNodeViewObject.300", FormHook::Object, 0, false, 1});
    form.Add({"TrendNodeViewObject.498", FormHook::Object, 0, false, 1});
    form.Add({"TrendNodeViewObject.499", FormHook::Object, 0, false, 1});
    // Link 398 is settable, and setting it selects a node through AttachObject. Link 399 reaches
    // the same node read-only.
    form.Add({"Viewable.398", FormHook::Object, 0, true, 0});
    form.Add({"Viewable.399", FormHook::Object, 0, false, 0});
    // Each command word from kCommands is declared so Message receives it.
    for (const char* word : kCommands) form.AddCommand(word);
}

// Gives 0 for the summary node, 1 for a study node and 2 for either event node kind; with no
// selection the result is kEmpty.
double TrendAnalysisView::SelectedKind(const VarDescription&) {
    Viewable* v = pSelectedView;
    if (!v) return kEmpty;
    if (v->IsA(TrendAnalysisNodeView::TypeName)) return 0.0;
    if (v->IsA(StudyNodeView::TypeName)) return 1.0;
    if (v->IsA(EventNodeView::TypeName) || v->IsA(SpecialEventNodeView::TypeName)) return 2.0;
    return kEmpty;
}

// Stores the value truncated toward zero, so 1.9 becomes 1.
int TrendAnalysisView::SetUValueFlag(const VarDescription&, double value) {
    nUValueFlag = static_cast<std::int32_t>(value);
    return 1;
}

// An index outside the exchangers gives kEmpty rather than a flag.
double TrendAnalysisView::Flag(const VarDescription& var) {
    const std::vector<std::uint8_t>& flags = Flags();
    // The first offset is the exchanger's position among all of the study's exchangers.
    const int i = var.Offset(0);
    return i >= 0 && i < static_cast<int>(flags.size()) ? flags[static_cast<std::size_t>(i)] : kEmpty;
}

// Flags() is called only for its resizing, so that an exchanger added since the last sizing can be
// ticked.
int TrendAnalysisView::SetFlag(const VarDescription& var, double value) {
    Flags();
    const int i = var.Offset(0);
    if (i < 0 || i >= static_cast<int>(lstExchangerFlags.size())) return 0;
    // Any nonzero whole part ticks the flag. For example, 2.7 becomes 2 and stores 1, while 0.4
    // becomes 0 and stores 0.
    lstExchangerFlags[static_cast<std::size_t>(i)] = static_cast<int>(value) != 0 ? 1 : 0;
    return 1;
}

// Value has already refused when there is no study, so pStudy is not null here.
double TrendAnalysisView::AllPointsNeedCalculation(const VarDescription&) {
    return pStudy->AllTimePointsNeedCalculation() ? 1.0 : 0.0;
}

// Counts intervals; the table of points has one row more.
double TrendAnalysisView::Intervals(const VarDescription&) { return pStudy->GetNumberOfIntervals(); }

// NaN fails the test, since every comparison with it is false, and so is refused with 0 and left
// unchanged.
int TrendAnalysisView::SetIntervals(const VarDescription&, double value) {
    // A study runs over one interval at least.
    if (!(value >= 1.0)) return 0;
    // Each interval's point is a whole operating state and one calculation of the network.
    if (value > IHENTrend::MaxIntervals) {
        // The refusal names the limit so the user sees the largest allowed count.
        ErrorMsg("TooManyTrendIntervals", Text(std::to_string(IHENTrend::MaxIntervals).c_str()));
        return 0;
    }
    // Not applied to the study yet. 4.6 is stored as 4 and waits for the ChangeIntervalNumber
    // command.
    nPendingIntervals = static_cast<std::int32_t>(value);
    // Opens the confirmation view; the study changes only when the command arrives.
    View("ChangeIntervalNumberView");
    return 1;
}

// The offset runs from 0 to the interval count.
double TrendAnalysisView::PointTime(const VarDescription& var) { return whatif::StudyTimeShown(*pStudy, var.Offset(0)); }

// Each point's time must stay strictly above the previous one; the last point has no upper
// neighbour.
int TrendAnalysisView::SetPointTime(const VarDescription& var, double value) {
    // There are n+1 points, numbered 0 to n.
    const int i = var.Offset(0), n = pStudy->GetNumberOfIntervals();
    if (i < 0 || i > n || !std::isfinite(value) || value == kEmpty) return 0;
    // Equal to the previous time is refused as well, so two points never share a time.
    if (i > 0 && value <= whatif::StudyTimeShown(*pStudy, i - 1)) {
        ErrorMsg("lessthanprevioustime");
        return 0;
    }
    // With times 0, 1, 2 and 3, setting point 1 to 2.5 reaches point 2's time. It waits here, and
    // FillFollowingStartingTimes would then give points 1 to 3 the times 2.5, 3.5 and 4.5.
    if (i < n && value >= whatif::StudyTimeShown(*pStudy, i + 1)) {
        // The later points would fall before it: the user chooses whether to re-space them.
        dPendingTime = value;
        // Kept until the command uses it or an interval change puts it out of range.
        nPendingPoint = i;
        // Returning 1 accepts the entry, but the study is unchanged until the user confirms.
        View("StartingTimeConfirmView");
        return 1;
    }
    // A time between both neighbours is taken at once, and the axis is shared with the design.
    whatif::SetStudyTimeShown(*pStudy, i, value);
    if (pDesign) pDesign->ShareStudyTimeAxis();
    return 1;
}

// Rows are points 0 to n and columns are fouled exchangers. Anything outside the table reads as
// kEmpty.
double TrendAnalysisView::FouledCoefficient(const VarDescription& var) {
    const int i = var.Offset(0), j = var.Offset(1);
    if (i < 0 || i > pStudy->GetNumberOfIntervals() || j < 0 || j >= pStudy->GetNumberOfFouledHeatExchangers()) return kEmpty;
    // The study is asked by exchanger name, so the column follows the fouled list's current order.
    return pStudy->GetFouledHTC(fouledName(*pStudy, j), i);
}

// Point 0 is refused here and is also reported read-only by VariableStatus.
int TrendAnalysisView::SetFouledCoefficient(const VarDescription& var, double value) {
    const int i = var.Offset(0), j = var.Offset(1);
    // Point 0 holds the clean (reference) coefficients.
    if (i <= 0 || i > pStudy->GetNumberOfIntervals() || j < 0 || j >= pStudy->GetNumberOfFouledHeatExchangers()) return 0;
    // The coefficient is the point's fouling event's value: refused with what it may be, as
    // wherever else that event's value is typed (the key serves coefficients of other ranges).
    if (const char* refused = HENEventValueRefusal("ObservedHTC", value)) {
        // Shows the refusal with the value typed, the same way the event's own entry does.
        event_tasks::ShowValueRefusal(refused, "ObservedHTC", value);
        return 0;
    }
    // Stored by name at point i; the clean point 0 is never written from this table.
    pStudy->SetFouledHTC(fouledName(*pStudy, j), i, value);
    return 1;
}

// The same table with exchangers as rows and points as columns. It is readable only, since its
// descriptor has no setter.
double TrendAnalysisView::FouledCoefficientTransposed(const VarDescription& var) {
    // Swapping the two offsets lets the untransposed getter do its bounds check and lookup.
    VarDescription swapped = var;
    swapped.SetOffset(0, var.Offset(1));
    swapped.SetOffset(1, var.Offset(0));
    return FouledCoefficient(swapped);
}

// Also shown as ExtraData.355, which is read-only.
Text TrendAnalysisView::TimeUnit(const VarDescription&) { return pStudy->GetTimeUnit(); }

// An unknown unit is refused before any time is touched.
int TrendAnalysisView::SetTimeUnit(const VarDescription&, const Text& unit) {
    // The old unit is read from the study before its unit is replaced below.
    UnitConversion from, to;
    whatif::StudyTimeUnit(*pStudy, from);
    if (!get_unit(whatif::kTimeKind, unit, DefaultUnits, to)) return 0;
    // The numbers shown stay; their meaning changes to the new unit.
    for (int i = 0; i <= pStudy->GetNumberOfIntervals(); ++i)
        pStudy->SetTimeAtPoint(i, calc_unit(calc_ounit(pStudy->GetTimeAtPoint(i), from), to));
    // The unit is replaced only after every point has been converted with the old one.
    pStudy->SetTimeUnit(unit);
    // Other studies sharing the axis see the new times.
    if (pDesign) pDesign->ShareStudyTimeAxis();
    return 1;
}

// Point 3 is labelled "t3".
Text TrendAnalysisView::PointLabel(const VarDescription& var) { return FormattedText("t%d", var.Offset(0)); }

// Out of range gives empty text.
Text TrendAnalysisView::ExchangerName(const VarDescription& var) {
    const int i = var.Offset(0);
    // Indexes all of the study's exchangers, matching the flags.
    return i >= 0 && i < pStudy->GetNumberOfHeatExchangers() ? Text(exchangerName(*pStudy, i)) : Text();
}

// The bare point index as text.
Text TrendAnalysisView::PointNumber(const VarDescription& var) { return FormattedText("%d", var.Offset(0)); }

// Indexes only the fouled exchangers, matching the coefficient columns.
Text TrendAnalysisView::FouledName(const VarDescription& var) {
    const int i = var.Offset(0);
    // Out of range gives empty text.
    return i >= 0 && i < pStudy->GetNumberOfFouledHeatExchangers() ? Text(fouledName(*pStudy, i)) : Text();
}

// One row for each exchanger; without a study there are no rows.
int TrendAnalysisView::ExchangerRows(const VarDescription&, DimInfo& dims) {
    dims.AddDim(pStudy ? pStudy->GetNumberOfHeatExchangers() : 0);
    return 1;
}

// With 4 intervals there are 5 rows, t0 to t4.
int TrendAnalysisView::PointRows(const VarDescription&, DimInfo& dims) {
    dims.AddDim(pStudy ? pStudy->GetNumberOfIntervals() + 1 : 0);
    return 1;
}

// One row for each fouled exchanger.
int TrendAnalysisView::FouledRows(const VarDescription&, DimInfo& dims) {
    dims.AddDim(pStudy ? pStudy->GetNumberOfFouledHeatExchangers() : 0);
    return 1;
}

// Points by fouled exchangers; returns the two dimensions it added.
int TrendAnalysisView::CoefficientTable(const VarDescription&, DimInfo& dims) {
    dims.AddDim(pStudy ? pStudy->GetNumberOfIntervals() + 1 : 0);
    dims.AddDim(pStudy ? pStudy->GetNumberOfFouledHeatExchangers() : 0);
    return 2;
}

// The swapped order of CoefficientTable's dimensions.
int TrendAnalysisView::CoefficientTableTransposed(const VarDescription&, DimInfo& dims) {
    dims.AddDim(pStudy ? pStudy->GetNumberOfFouledHeatExchangers() : 0);
    dims.AddDim(pStudy ? pStudy->GetNumberOfIntervals() + 1 : 0);
    return 2;
}

// ---- hooks ----

double TrendAnalysisView::Value(const VarDescription& var) {
    // Variables the form does not know go to the base class whether or not there is a study.
    double out = kEmpty;
    if (!Form().Find(var)) return Viewable::Value(var);
    // Without a study every form variable reads kEmpty, so no getter runs with a null pStudy.
    if (!pStudy) return kEmpty;
    Form().Value(*this, var, out);
    return out;
}

// Without a study no form variable can be set.
int TrendAnalysisView::Specify(const VarDescription& var, double value) {
    int result = 0;
    if (!Form().Find(var)) return Viewable::Specify(var, value);
    if (!pStudy) return 0;
    Form().Specify(*this, var, value, result);
    return result;
}

// Captions are not in the form, so they are tested separately before falling back to the base.
Text TrendAnalysisView::TextValue(const VarDescription& var) {
    Text out;
    const char* key = captionKey(var);
    if (!key && !Form().Find(var)) return Viewable::TextValue(var);
    // Without a study even the captions read empty.
    if (!pStudy) return Text();
    if (key) return FindString(key);
    Form().TextValue(*this, var, out);
    return out;
}

// Text entries follow the same rule as Specify.
int TrendAnalysisView::SpecifyText(const VarDescription& var, const Text& text) {
    int result = 0;
    if (!Form().Find(var)) return Viewable::SpecifyText(var, text);
    if (!pStudy) return 0;
    Form().SpecifyText(*this, var, text, result);
    return result;
}

// The three summary links each count one element.
int TrendAnalysisView::Dimensions(const VarDescription& var, DimInfo& dims) {
    if (var.IsObjectLink() && isSummaryLink(var.ObjectType()) &&
        (var.Number() == 300 || var.Number() == 498 || var.Number() == 499)) {
        dims.AddDim(1);
        return 1;
    }
    int added = 0;
    // Returns the number of dimensions the form added, or the base's answer when the form does not
    // know the variable.
    return Form().Dimensions(*this, var, dims, added) ? added : Viewable::Dimensions(var, dims);
}

void TrendAnalysisView::VariableStatus(const VarDescription& var, ModifyState& state, int& detail) {
    // Point 0 of the coefficient table is read-only, matching the setter's refusal.
    if (var.Type() == 1524 && var.Number() == 370 && var.Offset(0) == 0) {
        state = ReadOnlyState;
        return;
    }
    // Captions are never editable.
    if (captionKey(var)) {
        state = ReadOnlyState;
        return;
    }
    if (!Form().VariableStatus(var, state)) Viewable::VariableStatus(var, state, detail);
}

// Captions report type 1519 like the form's text variables.
int TrendAnalysisView::GetEDVarType(const VarDescription& var) {
    int type = 0;
    if (captionKey(var)) return 1519;
    return Form().EDVarType(var, type) ? type : Viewable::GetEDVarType(var);
}

// Only the first word selects the command. Without a study every command goes to the base class.
int TrendAnalysisView::Message(const Text& line) {
    Text word, rest;
    line.Token(word, rest);
    if (!pStudy) return Viewable::Message(line);
    // The page count has no upper bound here.
    if (word == "GoToNextPage") {
        ++nCurrentPage;
    } else if (word == "GoToPrevPage") {
        // Refused on the first page, so the page never goes below 0.
        if (nCurrentPage <= 0) {
            ErrorMsg("TrendOnFirstPage");
            return 0;
        }
        --nCurrentPage;
    } else if (word == "ExecuteTrendAnalysis") {
        if (!pDesign->GetOperationLocked()) {
            ErrorMsg("OperationNotLocked");
            return 0;
        }
        // Closing the view or running the calculation may destroy this view. After each step the
        // token is checked, and the method returns without touching members once it has expired.
        const auto alive = LifeToken();
        // The result view is closed before the run and opened again only after the run succeeds.
        Viewable::Message("CloseView DefaultView");
        if (alive.expired()) return 1;
        SignalBusy(true);
        UserStatusReport(FindString("TrendSTARTCalculation"), 2);
        // Busy signal and status line wrap the calculation and are cleared even when the run is
        // refused afterwards.
        pDesign->CalculateDefaultStudy();
        UserStatusClear(2);
        SignalBusy(false);
        if (alive.expired()) return 1;
        // A refusal is read after the run and reported instead of reopening the result view.
        if (const char* refused = pDesign->GetWhatIfRunRefusal()) {
            ErrorMsg("WhatIfRunRefused", refused);
            return 0;
        }
        View("DefaultView");
    } else if (word == "ChangeInput") {
        // Going back to change input always starts at page 1.
        nCurrentPage = 1;
        View("WizardView");
    } else if (word == "SetSelectedList") {
        // A copy of the flags, so the study calls below see the flags as they were.
        const std::vector<std::uint8_t> flags = Flags();
        // With nothing ticked and no exchanger studied yet there is no list to set.
        bool ticked = false;
        for (const std::uint8_t f : flags) ticked = ticked || f != 0;
        // With nothing ticked but fouled exchangers already listed, the command goes ahead and
        // removes every one of them.
        if (!ticked && pStudy->GetNumberOfFouledHeatExchangers() == 0) {
            ErrorMsg("SelectExchangerToStudyFouling");
            return 0;
        }
        // Each exchanger is added or removed by name according to its flag, so the fouled list
        // ends up as exactly the ticked ones.
        for (std::size_t i = 0; i < flags.size(); ++i) {
            const CPString name = exchangerName(*pStudy, static_cast<int>(i));
            if (flags[i]) pStudy->AddFouledHeatExchanger(name);
            else pStudy->RemoveFouledHeatExchanger(name);
        }
    } else if (word == "SelectAllHX" || word == "UnSelectAllHX") {
        // Resized first so newly added exchangers count as unticked.
        Flags();
        bool ticked = false, unticked = false;
        // Records whether at least one flag is set and whether at least one is clear.
        for (const std::uint8_t f : lstExchangerFlags) (f != 0 ? ticked : unticked) = true;
        // Unticking is refused when no flag is set.
        if (word == "UnSelectAllHX" && !ticked) {
            ErrorMsg("NoExchangerTicked");
            return 0;
        }
        // A network with no exchanger, or with every one ticked already, leaves none to tick.
        if (word == "SelectAllHX" && !unticked) {
            ErrorMsg("NoExchangerToTick");
            return 0;
        }
        // Sets every flag to the same value.
        for (std::uint8_t& f : lstExchangerFlags) f = word == "SelectAllHX" ? 1 : 0;
    } else if (word == "ChangeIntervalNumber") {
        // 0 means nothing is pending, either initially or after a previous change was taken.
        if (nPendingIntervals < 1) {
            ErrorMsg("NothingToChangeIntervals");
            return 0;
        }
        // A negative result means the study refused the number, and the command fails with nothing
        // else changed.
        int dropped = pStudy->SetNumberOfIntervals(nPendingIntervals);
        if (dropped < 0) return 0;
        // Every study made from the default one runs over its points: each takes the new number
        // alike, drops its events past the last point, and is to be run again.
        for (int i = 0; pDesign && i < pDesign->GetNumberOfStudies(); ++i) {
            IHENTrend* study = pDesign->GetStudy(i);
            if (!study || study == pStudy) continue;
            // Negative answers from other studies are ignored; only positive drop counts are added
            // to the total.
            const int droppedThere = study->SetNumberOfIntervals(nPendingIntervals);
            if (droppedThere > 0) dropped += droppedThere;
        }
        // Taken, the number is no longer pending: confirmed again, it would lay the points out anew
        // and throw away the study's results for no change.
        nPendingIntervals = 0;
        // All points are laid out again from 0. With 3 intervals they get the times 0, 1, 2 and 3.
        SpaceTimes(0, 0.0);
        // The new number is taken: the events it drops are told as a notice, as an error beside a
        // change made would answer the command as refused.
        if (dropped > 0)
            ResponseMsg("TrendEventsBeyondLastPoint", 1, MessageParameters{Text(std::to_string(dropped).c_str())});
    } else if (word == "FillFollowingStartingTimes") {
        // Only a starting time typed past the next point's waits to re-space the points after it;
        // a change of the intervals since has laid the points out anew.
        if (nPendingPoint < 0 || nPendingPoint > pStudy->GetNumberOfIntervals()) {
            nPendingPoint = -1;
            ErrorMsg("NoStartingTimeToConfirm");
            return 0;
        }
        // Re-spaces from the pending point using the time that was typed.
        SpaceTimes(nPendingPoint, dPendingTime);
        // Used once; a second confirmation is refused.
        nPendingPoint = -1;
    } else if (word == "ModifyUValue") {
        // Once chosen, the choice holds until a study or a result is made again.
        if (nUValueFlag == 1 && pDesign->GetNumberOfStudies() == 0 && !pDesign->GetCurrentStudyName() &&
            pDesign->GetDefaultStudyStatus() == 0) {
            ErrorMsg("UValueModifiedAlready");
            return 0;
        }
        nUValueFlag = 1;
        // Deleting the studies may destroy this view, so the token guards the return.
        const auto alive = LifeToken();
        pDesign->DeleteAllStudies();
        if (alive.expired()) return 1;
    } else if (word == "NotModifyUValue") {
        // Refused when the choice is already 0.
        if (nUValueFlag == 0) {
            ErrorMsg("UValueKeptAlready");
            return 0;
        }
        nUValueFlag = 0;
    } else {
        // Words other than the eleven commands go to the base class.
        return Viewable::Message(line);
    }
    return 1;
}

// ---- child views ----

Viewable* TrendAnalysisView::AttachedObject(const VarDescription& var) {
    // A self-referencing link resolves to this view before any type check.
    if (var.Flags() & VarDescription::FlagSelf) return this;
    if (!var.IsObjectLink()) return Viewable::AttachedObject(var);
    const Text& asked = var.ObjectType();
    Viewable* found = nullptr;
    // Number 300 is the summary node itself.
    if (isSummaryLink(asked) && var.Number() == 300) {
        found = pSummaryNode;
    } else if (isSummaryLink(asked) && (var.Number() == 498 || var.Number() == 499)) {
        // The summary node's two datasheets: utility loads and stream outlet temperatures.
        strNodeName = TrendAnalysisNodeView::GetTrendType(var.Number() == 498 ? 0 : 1);
        found = pSummaryNode;
    } else if (isGenericLink(asked) && (var.Number() == 398 || var.Number() == 399)) {
        // Both 398 and 399 reach the selected node, which may be null.
        found = pSelectedView;
    } else {
        return Viewable::AttachedObject(var);
    }
    // A chained link continues inside the found node. A null node ends the chain as null.
    const VarDescription* next = var.GetNextLink();
    return found && next ? found->AttachedObject(*next) : found;
}

// Only Viewable.398 is handled here; every other link goes to the base class.
int TrendAnalysisView::AttachObject(const VarDescription& var, Viewable* object) {
    if (!var.IsObjectLink() || !isGenericLink(var.ObjectType()) || var.Number() != 398)
        return Viewable::AttachObject(var, object);
    // A null object cannot be selected.
    if (!object) return 0;
    if (object != pSelectedView) {
        // The summary node keeps its watch because pSummaryNode still needs it.
        if (pSelectedView && pSelectedView != pSummaryNode) pSelectedView->RemoveDeathPostee(this);
        pSelectedView = object;
        object->AddDeathPostee(this);
    }
    // Without a design the selection stays local to this view.
    if (!pDesign) return 1;
    Viewable* parent = object->GetParent();
    // Nodes are matched to the design by name. A study node selects its study; an event node
    // selects its parent study and then its cleaning or special event. The summary node selects
    // nothing in the design.
    if (object->IsA(StudyNodeView::TypeName)) {
        pDesign->SelectStudy(object->GetName());
    } else if (object->IsA(EventNodeView::TypeName) && parent) {
        pDesign->SelectStudy(parent->GetName());
        pDesign->SelectStudyCleaningEvent(object->GetName());
    } else if (object->IsA(SpecialEventNodeView::TypeName) && parent) {
        pDesign->SelectStudy(parent->GetName());
        pDesign->SelectStudySpecialEvent(object->GetName());
    }
    return 1;
}

// Lists the summary node, then each study node followed by its event nodes, which is the tree in
// depth-first order.
int TrendAnalysisView::GetAttachableObjects(const VarDescription& var, std::vector<Viewable*>& out) {
    if (!var.IsObjectLink() || !isGenericLink(var.ObjectType()) || var.Number() != 398)
        return Viewable::GetAttachableObjects(var, out);
    // Entries already in out are kept; only the ones appended here are counted.
    const std::size_t before = out.size();
    if (pSummaryNode) {
        out.push_back(pSummaryNode);
        for (StudyNodeView* study : pSummaryNode->GetStudyNodes()) {
            if (!study) continue;
            out.push_back(study);
            for (Viewable* event : study->GetEventNodes())
                if (event) out.push_back(event);
        }
    }
    // Returns how many were appended.
    return static_cast<int>(out.size() - before);
}

Text TrendAnalysisView::AttachedName(const Viewable* child) const {
    // The summary node is named by the link that finds it in AttachedObject.
    if (child && child == pSummaryNode) return "TrendNodeViewObject.300";
    return Viewable::AttachedName(child);
}

// Both slots are checked, since the selected node may be the summary node itself.
void TrendAnalysisView::DisconnectDeadObject(Viewable* dead) {
    if (dead == pSummaryNode) pSummaryNode = nullptr;
    if (dead == pSelectedView) pSelectedView = nullptr;
    Viewable::DisconnectDeadObject(dead);
}

// ---- the record ----

bool TrendAnalysisView::StoreClassData(BinaryFile& file) {
    // A pointer to a total-site scenario needs its own reader, so the kind is written first.
    IHeatIntegrationScenario* scenario = pDesign ? pDesign->GetScenario() : nullptr;
    const bool totalSite = scenario && scenario->IsTotalSiteScenario();
    // Sized to the current exchanger count before it is written.
    const std::vector<std::uint8_t>& flags = Flags();
    // The order written is: kind byte, design, current page, second page, flag count, flags,
    // pending intervals, selection. RecallClassData reads the same order.
    bool ok = file.WriteChar(totalSite ? 1 : 0) && StoreDesignPointer(file, scenario, pDesign) &&
              file.WriteInt(nCurrentPage) && file.WriteInt(nSecondPage) &&
              file.WriteInt(static_cast<std::int32_t>(flags.size()));
    // One byte for each flag; the first failed write stops the rest.
    for (std::size_t i = 0; ok && i < flags.size(); ++i) ok = file.WriteChar(static_cast<char>(flags[i]));
    return ok && file.WriteInt(nPendingIntervals) && StorePointer(file, pSelectedView);
}

// Files before version 2 have no kind byte and are read as not total-site.
bool TrendAnalysisView::RecallClassData(BinaryFile& file, int version) {
    IEngineeringManager* manager = CaseEngineeringManager2(this);
    char totalSite = 0;
    if (version >= 2 && !file.ReadChar(totalSite)) return false;
    IHENDesign* design = nullptr;
    // The kind byte selects which design-pointer reader is used.
    const bool linked = totalSite ? RecallDesignTotalSitePointer(file, manager, design)
                                  : RecallDesignPointer(file, manager, design);
    std::int32_t count = 0;
    if (!linked || !file.ReadInt(nCurrentPage) || !file.ReadInt(nSecondPage) || !file.ReadItemCount(count))
        return false;
    std::vector<std::uint8_t> flags;
    // Read into a local vector so a failed read leaves the view's flags untouched.
    for (std::int32_t i = 0; i < count; ++i) {
        char c = 0;
        if (!file.ReadChar(c)) return false;
        flags.push_back(static_cast<std::uint8_t>(c));
    }
    if (!file.ReadInt(nPendingIntervals)) return false;
    // BindDesign clears the flags, so the recalled ones are put in right after it. Their count may
    // differ from the exchangers' count; Flags() adjusts it on the next access.
    BindDesign(design);
    lstExchangerFlags = std::move(flags);
    // A summary node from before the recall is dropped with its watches, in the same order as in
    // the destructor.
    if (pSummaryNode) {
        TrendAnalysisNodeView* old = pSummaryNode;
        if (pSelectedView) pSelectedView->RemoveDeathPostee(this);
        pSelectedView = nullptr;
        pSummaryNode = nullptr;
        old->RemoveDeathPostee(this);
        delete old;
    }
    MakeSummaryNode();
    // A recalled design always rebuilds its study nodes.
    pSummaryNode->PopulateStudy();
    // The selection is held in pRecalledSelection until CheckRecalledPointers, when the recalled
    // node can be resolved.
    return RecallPointerX(file, pRecalledSelection, nullptr);
}

// SetSelectedNode rejects null or a node of another kind, so an unresolved selection simply leaves
// nothing selected.
bool TrendAnalysisView::CheckRecalledPointers() {
    Viewable* selected = pRecalledSelection;
    // Cleared first so the recalled selection is applied only once.
    pRecalledSelection = nullptr;
    SetSelectedNode(selected);
    return true;
}
