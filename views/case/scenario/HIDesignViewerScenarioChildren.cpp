// The scenario viewer's children: design viewers, segment tables, plots and utility lists, the
// names under which the forms reach them and the objects their addresses find.
#include "brasko/IDefaultUtilityManager.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "eng/model/IHeatIntegrationStream.h"
#include "lumeth/CommandAnswer.h"
#include "lumeth/DisplayUnits.h"
#include "lumeth/Session.h"
#include "lumeth/TwoDimPlot.h"
#include "lumeth/VarEnumInfo.h"
#include "views/case/DataExtractionView.h"
#include "views/case/scenario/HIDesignViewerScenario.h"
#include "views/case/scenario/UtilityNameView.h"
#include "views/case/streams/LinkTableCollection.h"
#include "views/case/streams/SegmentTable.h"
#include "views/design/HIDesignViewerDesign.h"
#include "views/grid/HENDiagram.h"
#include "brasko/DefaultUtilManagerView.h"
#include "views/plots/ChiSuperTargetPlot.h"
#include "views/plots/ChiTable.h"
#include "views/plots/chiPlot.h"

#include "brasko/DefaultManager.h"

namespace {

template <typename E>
int positionOf(const HVector<E>& list, const Viewable* view) {
    for (int i = 0; i < list.Count(); ++i)
        if (static_cast<const void*>(list[i]) == static_cast<const void*>(view)) return i;
    return -1;
}

}  // namespace

// ---- design viewers ----

const ObjectTypeInfo* HIDesignViewerScenario::GetObjectType(const ObjectTypeInfo*) const {
    const ObjectTypeRegistry* registry = ObjectTypeRegistry::Current();
    return registry ? registry->Find(HIDesignViewerDesign::TypeName) : nullptr;
}

// Makes a design viewer through the registered type and makes it the current design, keeping the
// previous current one in designBeforeAdd. It then binds the viewer to the scenario's design of
// the same name and to a new HENDiagram, and appends it to designObjs. The viewer is named and
// given the scenario before the design is looked up and set on it.
void HIDesignViewerScenario::AddDesign(const Text& name) {
    // With no registry, or no type registered under the design name, there is nothing to make and
    // the viewer's state is left untouched.
    const ObjectTypeInfo* type = GetObjectType();
    Viewable* made = type ? type->CreateInstance(this, name) : nullptr;
    if (!made) return;
    // An instance of the wrong type is deleted here, before currentDesign, lastAddedDesign or
    // designObjs point at it, so those fields keep their old values.
    if (!made->IsA(HIDesignViewerDesign::TypeName)) {
        delete made;
        return;
    }
    auto* viewer = static_cast<HIDesignViewerDesign*>(made);
    designBeforeAdd = currentDesign;
    lastAddedDesign = viewer;
    currentDesign = viewer;
    viewer->SetName(name);
    viewer->nSetting200 = 10;
    viewer->SetScenario(myScenario);
    // The design stays null when there is no scenario, and the viewer is then handed a null
    // engineering design.
    IHENDesign* design = nullptr;
    if (myScenario) myScenario->GetDesign(name, design);
    auto* diagram = new HENDiagram(viewer, name + " HENDiagram");
    viewer->ReplaceGridDiagram(diagram);
    viewer->SetEngineeringDesign(design, false);
    designObjs.Append(viewer);
    viewer->AddDeathPostee(this);
    // The hold on the new diagram is set only when extractionDesignFlag is on, and only after the
    // design is bound to the viewer.
    if (extractionDesignFlag) diagram->bHold = 1;
}

// Searches by name and skips null slots. When names repeat, the first match wins, and -1 means
// none. AttachedName uses this, so a design's address index is the first slot bearing its name.
int HIDesignViewerScenario::FindDesignMatch(const Text& name) const {
    for (int i = 0; i < designObjs.Count(); ++i)
        if (designObjs[i] && designObjs[i]->GetName() == name) return i;
    return -1;
}

// ---- segment tables ----

SegmentTable* HIDesignViewerScenario::FindSegmentTable(const IHeatIntegrationStream* stream) const {
    // Searches only segmentTables, not the process or utility vectors, and matches on the stream
    // pointer alone.
    for (SegmentTable* table : segmentTables)
        if (table->GetStream() == stream) return table;
    return nullptr;
}

// Appending puts the table at index Count()-1. That is the index AttachedName gives it and
// AttachedObject reads back for addresses with numbers other than 201 and 202.
SegmentTable* HIDesignViewerScenario::NewSegmentTable(IHeatIntegrationStream* stream) {
    auto* table = new SegmentTable(this, myScenario, stream);
    table->AddDeathPostee(this);
    segmentTables.Append(table);
    return table;
}

// Get-or-create: repeated calls for one stream return the same table, so this path keeps at most
// one table per stream.
Viewable* HIDesignViewerScenario::GetSegmentTableView(IHeatIntegrationStream* stream) {
    if (SegmentTable* table = FindSegmentTable(stream)) return table;
    return NewSegmentTable(stream);
}

// Acts only on a table that already exists. Unlike ShowSegmentTable, it never creates one.
void HIDesignViewerScenario::SegmentCoefficientFromDefault(const IHeatIntegrationStream* stream, int segment) {
    if (SegmentTable* table = FindSegmentTable(stream)) table->CoefficientFromDefault(segment);
}

void HIDesignViewerScenario::ShowSegmentTable(IHeatIntegrationStream* stream) {
    if (Viewable* table = GetSegmentTableView(stream)) table->View();
}

// ---- plots ----

void HIDesignViewerScenario::BuildSuperTargetPlot() {
    // The new plot is configured and registered before the old one goes. The member is nulled
    // before the old plot is deleted, and ConstructPlot runs last, once superTargetPlot already
    // points at the new plot.
    auto* plot = new ChiSuperTargetPlot(this, myScenario, ChiSuperTargetPlot::RangeTargets);
    plot->SetXQuantity(QuantityDTmin);
    plot->SetLeftQuantity(QuantityTotalCost);
    plot->SetRightQuantity(QuantityNone);
    plot->AddDeathPostee(this);
    if (ChiSuperTargetPlot* old = superTargetPlot) {
        superTargetPlot = nullptr;
        old->RemoveDeathPostee(this);
        delete old;
    }
    superTargetPlot = plot;
    plot->ConstructPlot();
}

// Follows the same replacement order as BuildSuperTargetPlot, for the general kind and with no
// quantities set.
void HIDesignViewerScenario::BuildGeneralPlots() {
    auto* plot = new ChiSuperTargetPlot(this, myScenario, ChiSuperTargetPlot::GeneralPlot);
    plot->AddDeathPostee(this);
    if (ChiSuperTargetPlot* old = generalPlot) {
        generalPlot = nullptr;
        old->RemoveDeathPostee(this);
        delete old;
    }
    generalPlot = plot;
    plot->ConstructPlot();
}

void HIDesignViewerScenario::BuildPlots() {
    // The list must exist before the first chiPlot is made. Kinds run 1 through 16, so each call
    // adds 16 plots, and earlier plots are not cleared first.
    if (!henPlotList) henPlotList = new HenPlotList;
    for (int kind = 1; kind <= 16; ++kind) {
        // The plot enters the list on its own construction.
        auto* plot = new chiPlot(this, myScenario, true);
        plot->ConstructPlot(kind);
    }
}

// Null is ignored, and a plot already listed is neither added nor registered a second time. The
// list is created on first use.
void HIDesignViewerScenario::AddPlot(chiPlot* plot) {
    if (!plot) return;
    if (!henPlotList) henPlotList = new HenPlotList;
    if (henPlotList->IndexOf(plot) >= 0) return;
    henPlotList->Add(plot);
    plot->AddDeathPostee(this);
}

void HIDesignViewerScenario::RemovePlot(chiPlot* plot) {
    // The plot is unregistered only when Remove reports it was in the list, so a plot never added
    // keeps its registration.
    if (henPlotList && henPlotList->Remove(plot)) plot->RemoveDeathPostee(this);
}

// The position is zero-based. A missing list or empty slot gives null, and so does a position of
// -1, which GetIth resolves to nothing.
void* HIDesignViewerScenario::PlotObjectAt(int position) const {
    if (!henPlotList) return nullptr;
    chiPlot* plot = henPlotList->GetIth(position);
    return plot ? plot->GetPlot() : nullptr;
}

// Only code 6 is handled here; other codes go to the base class. For code 6 the answer is cleared
// first, so an unknown name still returns true, with a null answer.
bool HIDesignViewerScenario::GenMessage(MessageInfo& info) {
    if (info.code != 6) return Viewable::GenMessage(info);
    info.answer = nullptr;
    const Text& name = info.name;
    if (name == ":SuperTargetPlot") {
        if (myScenario && superTargetPlot) info.answer = superTargetPlot->GetPlot();
    } else if (name == ":SelectedPlot") {
        // The selection fields are one-based: a selectedPlot of 3 reads GetIth(2), and 0 reads
        // GetIth(-1).
        info.answer = PlotObjectAt(selectedPlot - 1);
    } else if (name == ":SelectedMainPlot") {
        info.answer = PlotObjectAt(selectedMainPlot - 1);
    } else if (name == ":SelectedLeftPlot") {
        info.answer = PlotObjectAt(selectedLeftPlot - 1);
    } else if (name == ":SelectedRightPlot") {
        info.answer = PlotObjectAt(selectedRightPlot - 1);
    } else if (name == ":RetroSelectedMainPlot") {
        info.answer = PlotObjectAt(retroSelectedMainPlot - 1);
    } else if (name == ":GeneralPlot") {
        if (myScenario && generalPlot) info.answer = generalPlot->GetPlot();
    }
    return true;
}

// ---- names and addresses ----

Text HIDesignViewerScenario::AttachedName(const Viewable* child) const {
    // Each branch's type, number and index must match what AttachedObject decodes. A null child
    // gets an empty name.
    if (!child) return Text();
    const Text name = VarDescription::EscapeChildName(child->GetName());
    if (child->IsA(HIDesignViewerDesign::TypeName))
        return FormattedText("HIDesignViewerDesign.200.%d (%s)", FindDesignMatch(child->GetName()), name.c_str());
    if (child->IsA(SegmentTable::TypeName)) {
        int at = positionOf(segmentTables, child);
        // A table not yet listed gets the index an append would give it: with 3 tables, 3.
        if (at < 0) at = segmentTables.Count();
        return FormattedText("SegmentTable.200.%d(%s)", at, name.c_str());
    }
    if (child->IsA(UtilityNameView::TypeName)) {
        int at = positionOf(utilityNameViews, child);
        if (at < 0) {
            at = positionOf(defaultUtilityNameViews, child);
            if (at < 0) return Text();
            // Default views are shifted by 10000 so that both lists share one number: default view
            // 2 becomes 10002. AttachedObject subtracts the 10000 again.
            at += 10000;
        }
        return FormattedText("UtilityNameView.599.%d(%s)", at, name.c_str());
    }
    if (child->IsA(chiPlot::TypeName)) {
        int at = henPlotList ? henPlotList->IndexOf(static_cast<const chiPlot*>(child)) : -1;
        // A plot not yet listed gets the next append index, or 0 when there is no list.
        if (at < 0) at = henPlotList ? henPlotList->Count() : 0;
        return FormattedText("chiPlot.200.%d", at);
    }
    if (child->IsA(ChiSuperTargetPlot::TypeName)) {
        // The two super-target plots are told apart by identity: general is 1 and super target is
        // 2, matching AttachedObject's i == 1 and i == 2.
        if (child == generalPlot) return "ChiSuperTargetPlot.200.1";
        if (child == superTargetPlot) return "ChiSuperTargetPlot.200.2";
        return Text();
    }
    if (child->IsA(DataExtractionView::TypeName)) return "DataExtractionView.200";
    if (child->IsA(HTCDatabaseView::TypeName)) return "HTCDatabaseView.200";
    if (child->IsA(DefaultUtilManagerView::TypeName)) return "DefaultUtilManagerView.200";
    if (child->IsA(LinkTableCollection::TypeName)) return "LinkTableCollection.200";
    return Viewable::AttachedName(child);
}

// Decodes an address from its type, number and first offset into a list and an index. An
// out-of-range index gives null instead of reading the list. The object found then resolves any
// further object link.
Viewable* HIDesignViewerScenario::AttachedObject(const VarDescription& var) {
    Viewable* found = nullptr;
    const Text& type = var.ObjectType();
    const ObjectTypeRegistry* registry = ObjectTypeRegistry::Current();
    // With no registry or an empty type, info stays null and every isA test fails. Only the exact
    // type-name comparisons can then match.
    const ObjectTypeInfo* info = registry && !type.empty() ? registry->Find(type) : nullptr;
    auto isA = [&](const char* name) { return info && info->IsA(name); };
    const int i = var.Offset(0);
    const int number = var.Number();
    // The self flag is checked first and wins over any type or number.
    if (var.Flags() & VarDescription::FlagSelf) {
        found = this;
    } else if (isA(HIDesignViewerDesign::TypeName) && number == 200) {
        found = i >= 0 && i < designObjs.Count() ? designObjs[i] : nullptr;
    } else if (isA(SegmentTable::TypeName)) {
        // Number 201 selects processSegmentTableVector and 202 selects utilitySegmentTableVector.
        // Any other number selects segmentTables, the list AttachedName indexes.
        const HVector<SegmentTable*>& list =
            number == 201 ? processSegmentTableVector : number == 202 ? utilitySegmentTableVector : segmentTables;
        found = i >= 0 && i < list.Count() ? list[i] : nullptr;
    } else if (type == UtilityNameView::TypeName && (number == 599 || number == 600)) {
        // Offsets from 0 up to the list size select utilityNameViews. With 4 default views, 10003
        // selects the fourth one, while 10004 selects nothing.
        if (i >= 0 && i < utilityNameViews.Count()) found = utilityNameViews[i];
        else if (i >= 10000 && i < 10000 + defaultUtilityNameViews.Count()) found = defaultUtilityNameViews[i - 10000];
    } else if (isA(chiPlot::TypeName)) {
        found = henPlotList ? henPlotList->GetIth(i) : nullptr;
    } else if (isA(ChiSuperTargetPlot::TypeName) && number == 200 && (i == 1 || i == 2)) {
        found = i == 1 ? generalPlot : superTargetPlot;
    } else if (type == "ViewableObject" && number == 9999) {
        // Besides answering with the viewer itself, this address records its offset in
        // selectedRow.
        selectedRow = i;
        found = this;
    } else if (type == DataExtractionView::TypeName) {
        found = dataExtractionView;
    } else if (type == DefaultUtilManagerView::TypeName) {
        found = myDefaultUtilManagerView;
    } else if (type == HTCDatabaseView::TypeName) {
        found = myHTCDatabaseView;
    } else if (type == LinkTableCollection::TypeName) {
        found = linkTableCollection;
    } else {
        // The framework follows any further link itself.
        return Viewable::AttachedObject(var);
    }
    const VarDescription* next = var.GetNextLink();
    // The chain continues only from a found object, so a null along the way ends the whole lookup
    // with null.
    if (found && next && next->IsObjectLink()) return found->AttachedObject(*next);
    return found;
}

int HIDesignViewerScenario::GetAttachableObjects(const VarDescription& var, std::vector<Viewable*>& out) {
    // Only the default utility views are offered, and only when a scenario is bound. out is not
    // cleared, and the count of views appended is returned, not the vector's size.
    if (myScenario && (var.Number() == 599 || var.Number() == 600)) {
        const std::size_t before = out.size();
        for (UtilityNameView* view : defaultUtilityNameViews) out.push_back(view);
        return static_cast<int>(out.size() - before);
    }
    return Viewable::GetAttachableObjects(var, out);
}

int HIDesignViewerScenario::AttachObject(const VarDescription& var, Viewable* object) {
    if (var.ObjectType() != UtilityNameView::TypeName || (var.Number() != 599 && var.Number() != 600))
        return Viewable::AttachObject(var, object);
    // A retrofit scenario with a non-empty base design name refuses the change, with a message and
    // 0.
    if (myScenario && myScenario->IsRetrofitScenario()) {
        const char* base = myScenario->GetRetrofitBaseDesignName();
        if (base && *base) {
            ErrorMsg("NoChangeinHENRBaseCase");
            return 0;
        }
    }
    // A row past the spare row holds nothing to rename or delete and adds nothing: refused (and
    // said so) rather than answered as done.
    const int row = var.Offset(0);
    // This is computed before CreateUtilityStream, which may change the count. With 3 utility
    // streams, row 3 is the spare row and returns 1, while row 4 is past it and returns 0.
    const bool past = myScenario && (row < 0 || row > myScenario->GetNumberOfStreamsOfKind(1, 2));
    // A null object becomes an empty name, which on an existing row asks for that utility's
    // deletion.
    CreateUtilityStream(object ? object->GetName() : Text(), row);
    return past ? 0 : 1;
}

Viewable* HIDesignViewerScenario::AttachNewObject(const VarDescription& var, const Text& name) {
    if (var.ObjectType() != UtilityNameView::TypeName || (var.Number() != 599 && var.Number() != 600)) return nullptr;
    tableColumn += 2;
    if (myScenario && myScenario->IsRetrofitScenario()) {
        const char* base = myScenario->GetRetrofitBaseDesignName();
        if (base && *base) {
            ErrorMsg("NoChangeinHENRBaseCase");
            return nullptr;
        }
    }
    // The count taken before the change lets a deletion be detected by comparing it with the count
    // afterwards.
    const int before = myScenario ? myScenario->GetNumberOfStreamsOfKind(1, 2) : 0;
    Viewable* view = CreateUtilityStream(name, var.Offset(0));
    // A deletion leaves no view of its name to answer with: the viewer whose table lost the row
    // answers that it was done, as a name emptied in the table does.
    const bool deleted = name.empty() && myScenario && myScenario->GetNumberOfStreamsOfKind(1, 2) < before;
    // With 5 streams, an empty name at row 2 and a confirmed deletion, the count drops to 4 and
    // the viewer itself answers.
    return view ? view : deleted ? this : nullptr;
}

// ---- utility lists ----

UtilityNameView* HIDesignViewerScenario::NewNameView(const Text& name) {
    auto* view = new UtilityNameView(this, name);
    // The view is registered with the viewer before it is returned; adding it to a list is left to
    // the caller.
    view->AddDeathPostee(this);
    return view;
}

int HIDesignViewerScenario::FindNameView(const HVector<UtilityNameView*>& list, const Text& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->GetName() == name) return i;
    return -1;
}

// Every view is unregistered from this viewer before DeleteAll destroys them.
void HIDesignViewerScenario::DeleteNameViews(HVector<UtilityNameView*>& list) {
    for (UtilityNameView* view : list) view->RemoveDeathPostee(this);
    list.DeleteAll();
}

// Below the stream count, a row is an existing utility: a name renames it and an empty name asks
// to delete it. The row equal to the count is the spare row, where a name adds a utility. The view
// now bearing the name is returned, or null; with no scenario, only that lookup runs.
Viewable* HIDesignViewerScenario::CreateUtilityStream(const Text& name, int row) {
    const int n = myScenario ? myScenario->GetNumberOfStreamsOfKind(1, 2) : 0;
    // Rows are bounded by both the view count and the stream count: with 3 of each, rows 0 to 3
    // are accepted.
    if (myScenario && (row < 0 || row > utilityNameViews.Count() || row > n)) {
        // Past the spare row there is no utility and no row to add one.
        ErrorMsg("GetStreamError");
    } else if (myScenario) {
        if (row < n) {
            if (!name.empty()) {
                workStream = nullptr;
                if (myScenario->GetStreamOfKind(row, workStream, 1, 2) && workStream) {
                    const Text old = workStream->GetName();
                    // asked records whether the user was told anything during the rename, so the
                    // generic error appears only when nothing else was said.
                    const ToldMark asked;
                    if (myScenario->RenameStream(old, name)) {
                        // The scenario's change code renames the view already; a renaming the
                        // viewer was not told of is caught here.
                        const int at = FindNameView(utilityNameViews, old);
                        if (at >= 0) utilityNameViews[at]->SetName(name);
                    } else if (!asked.Told()) {
                        ErrorMsg("RenameStreamError");
                    }
                }
                workStream = nullptr;
            } else if (myScenario->IsTotalSiteScenario()) {
                // A site stream is deleted on the site, from every scenario at once.
                ErrorMsg("SiteUtilityStaysInEveryScenario");
            } else if (ResponseMsg("DeleteStreamError", 2) == 1) {
                // The busy signal is raised and lowered on both outcomes of the stream lookup
                // below.
                SignalBusy(true);
                workStream = nullptr;
                if (myScenario->GetStreamOfKind(row, workStream, 1, 2) && workStream) {
                    const Text streamName = workStream->GetName();
                    const char* held = myScenario->GetNotes();
                    const Text notes = held ? held : "";
                    // With notes "A\n" and stream X, the notes become "A\nDeleted Utility Stream
                    // X\n" before the deletion is attempted.
                    myScenario->SetNotes(notes + "Deleted Utility Stream " + streamName + "\n");
                    // A refused deletion has told the user why and leaves the notes as they were.
                    if (myScenario->DeleteStream(streamName) != 1) myScenario->SetNotes(notes);
                } else {
                    ErrorMsg("GetStreamError");
                }
                workStream = nullptr;
                SignalBusy(false);
            }
        } else if (!name.empty() && myScenario->IsTotalSiteScenario()) {
            // The utilities of a total-site scenario are the site's streams: one is added on the
            // site, for every scenario.
            ErrorMsg("PickTotalSiteUtilityFromDropDownList");
        } else if (!name.empty() && !myScenario->IsRetrofitScenario()) {
            const ToldMark asked;
            if (myScenario->AddStream(name, 1) != 1) {
                // The scenario's own refusal ("SameStreamErrorMsg") is the one reason given.
                if (!asked.Told()) ErrorMsg("AddStreamError");
            } else {
                IDefaultUtilityManager* manager = nullptr;
                const char* exchanger = nullptr;
                // The exchanger type is asked for only when a manager was obtained. A null type
                // means no notice is shown.
                if (myScenario->GetDefaultUtilityManager(manager) && manager) exchanger = manager->GetExchangerType(name.c_str());
                // What the utility added still needs is a notice beside the add, not a refusal.
                if (exchanger && Text(exchanger) == "Fired Heater") ResponseMsg("FiredHeaterEconomics", 1);
            }
        }
    }
    const int at = FindNameView(utilityNameViews, name);
    return at >= 0 ? utilityNameViews[at] : nullptr;
}

// Appends one view per default utility, in the manager's order, without clearing the list first.
// Total-site scenarios use the site manager; other scenarios use the scenario's default manager.
void HIDesignViewerScenario::FillDefaultNameViews() {
    if (!myScenario) return;
    IDefaultUtilityManager* manager = nullptr;
    if (myScenario->IsTotalSiteScenario()) {
        DefaultManager* site = nullptr;
        if (myScenario->GetSiteUtilityManager(site) && site) manager = site;
    } else {
        myScenario->GetDefaultUtilityManager(manager);
    }
    if (!manager) return;
    for (int i = 0; i < manager->GetNumberOfDefaultUtilities(); ++i) {
        const char* name = manager->GetRecommendedUtilityName(i);
        // A null recommended name becomes an empty view name.
        defaultUtilityNameViews.Append(NewNameView(name ? name : ""));
    }
}

void HIDesignViewerScenario::BuildUtilityDropDownList() {
    // Bound again, the viewer lists the manager's utilities once.
    DeleteNameViews(defaultUtilityNameViews);
    FillDefaultNameViews();
}

void HIDesignViewerScenario::UpdateUtilityDropDownList() {
    if (!myScenario || !myScenario->IsTotalSiteScenario()) return;
    DefaultManager* site = nullptr;
    if (!myScenario->GetSiteUtilityManager(site) || !site) return;
    const int count = site->GetNumberOfDefaultUtilities();
    // The list is rebuilt only when the count changes. Renamed site utilities with an unchanged
    // count leave it as it is.
    if (count < 1 || count == defaultUtilityNameViews.Count()) return;
    // One view per site utility, in the manager's order: the list is built again.
    DeleteNameViews(defaultUtilityNameViews);
    FillDefaultNameViews();
}

// The enumeration object is kept and emptied on each call, and without a scenario it stays empty.
// Entry 0 is always labelled "DEFAULT", whatever name the scenario gives it.
void HIDesignViewerScenario::SetEconomicData() {
    if (!economicDataEnum) economicDataEnum = new VarEnumInfo;
    economicDataEnum->DeleteEntries();
    if (!myScenario) return;
    for (int i = 0; i < myScenario->GetNumberOfEconomicData(); ++i) {
        const char* name = i == 0 ? "DEFAULT" : myScenario->GetEconomicDataName(i);
        economicDataEnum->AddEntry(i, name ? name : "");
    }
}

// A moniker not starting with ':' is parsed as a variable description, and the unit comes from its
// final link's type. A failed parse or an unknown quantity gives empty text.
Text HIDesignViewerScenario::GetUnitNameFromMoniker(const Text& moniker) const {
    // ":Temperature" names the kind of quantity alone.
    if (!moniker.empty() && moniker[0] == ':') {
        const QuantityInfo* q = FindQuantityByName(Text(moniker.substr(1)));
        return q ? DefUnitConv(q->code, DefaultUnits).name : Text();
    }
    VarDescription var;
    if (!VarDescription::Parse(moniker, var)) return Text();
    return DefUnitConv(var.Final().Type(), DefaultUnits).name;
}
