// The scenario viewer bound to its scenario: registration, the change codes of the scenario, its
// default-utility manager and the stream-link list, dying children and the selected design.
#include "brasko/DefaultUtilManagerView.h"
#include "brasko/IDefaultUtilityManager.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "eng/model/IHeatIntegrationStream.h"
#include "eng/model/StreamLynxCollection.h"
#include "lumeth/Session.h"
#include "views/case/DataExtractionView.h"
#include "views/case/ChiView.h"
#include "views/case/project/HIScenarioOwnerViewer.h"
#include "views/case/scenario/HIDesignViewerScenario.h"
#include "views/case/scenario/UtilityNameView.h"
#include "views/case/streams/LinkTableCollection.h"
#include "views/case/streams/SegmentTable.h"
#include "views/design/HIDesignViewerDesign.h"
#include "views/EngineNotices.h"
#include "views/plots/ChiSuperTargetPlot.h"
#include "views/plots/ChiTable.h"
#include "views/plots/chiPlot.h"

#include <cstdlib>

namespace {

// The codes the viewer takes from its scenario, in the order it asks for them.
constexpr int kScenarioCodes[] = {0, 2, 25, 26, 30, 31, 32, 66, 1, 60, 61, 62, 64, 33, 34, 87, 94, 96, 113, 114};
constexpr int kManagerCodes[] = {55, 56, 57, 62};

}  // namespace

void HIDesignViewerScenario::Register(IHeatIntegrationScenario* scenario) {
    scenario->AddNotificationReceiver(this);
    for (int code : kScenarioCodes) scenario->AddValidMessage(this, code);
}

// Returns without registering when there is no scenario, when the scenario gives no manager, or
// when the manager it gives is null. Otherwise it subscribes to the manager and names each code of
// kManagerCodes in array order. Both SetEngineeringScenario and ReplaceDefaultUtilities call it.
void HIDesignViewerScenario::RegisterWithManager() {
    IDefaultUtilityManager* manager = nullptr;
    if (!myScenario || !myScenario->GetDefaultUtilityManager(manager) || !manager) return;
    manager->AddNotificationReceiver(this);
    for (int code : kManagerCodes) manager->AddValidMessage(this, code);
}

// myScenario is set before the null test, so binding to null clears the viewer's scenario and
// stops before any registration. With recalling equal to 0 the designs, plots and segment tables
// are built and the editors are made. With any other value only the registration, the plot lists
// and the utility name views are renewed.
void HIDesignViewerScenario::SetEngineeringScenario(IHeatIntegrationScenario* scenario, int recalling) {
    myScenario = scenario;
    if (!scenario) return;
    Register(scenario);
    BuildUtilityDropDownList();
    // A viewer bound a second time keeps one list of each; the plots of the first binding go.
    delete henPlotList;
    henPlotList = new HenPlotList;
    delete henTableList;
    henTableList = new HenTableList;

    if (recalling == 0) {
        // Each design index the scenario reports gets a design view by name, and indices whose
        // name is null are skipped.
        for (int i = 0; i < scenario->GetNumberOfDesigns(); ++i) {
            const char* name = scenario->GetDesignName(i);
            if (name) AddDesign(name);
        }
        // The plots are built after every design is added, so the next loop can feed each design's
        // name to each plot.
        BuildSuperTargetPlot();
        BuildPlots();
        BuildGeneralPlots();
        for (int i = 0; i < scenario->GetNumberOfDesigns(); ++i) {
            IHENDesign* design = nullptr;
            if (!scenario->GetDesign(i, design, 0) || !design) continue;
            const char* name = scenario->GetDesignName(i);
            if (!name) continue;
            for (int p = 0; p < henPlotList->Count(); ++p) {
                chiPlot* plot = henPlotList->GetIth(p);
                // The same five updates as UpdatePlotsForDesign with mode 0, but only for designs
                // that GetDesign actually yields.
                plot->Update_ALPHA(name, Text(), 0);
                plot->Update_Retrofit_ALPHA(name, Text(), 0);
                plot->Update_PaybackInvest(name, Text(), 0);
                plot->Update_InvestSaving(name, Text(), 0);
                plot->Update_AreaLoad(name, Text(), 0);
            }
        }
        for (int i = 0; i < scenario->GetNumberOfDesigns(); ++i) {
            IHENDesign* design = nullptr;
            const char* name = scenario->GetDesignName(i);
            if (scenario->GetDesign(i, design, 0) && design && name && generalPlot) generalPlot->UpdateDesign(name, Text(), 0);
        }
        // Utility and process streams share one index range: with 3 utility and 5 process streams,
        // indices 0 to 7 are read. A stream with 0 or 1 segment gets no table. A table made for a
        // stream of kind other than 0 or 1 goes into neither vector.
        const int streams = scenario->GetNumberOfUtilityStreams() + scenario->GetNumberOfProcessStreams();
        for (int i = 0; i < streams; ++i) {
            IHeatIntegrationStream* stream = nullptr;
            if (!scenario->GetStream(i, stream) || !stream || stream->GetNumberOfSegments() <= 1) continue;
            SegmentTable* table = NewSegmentTable(stream);
            if (stream->GetStreamKind() == 0) processSegmentTableVector.Append(table);
            else if (stream->GetStreamKind() == 1) utilitySegmentTableVector.Append(table);
        }
    }
    RegisterWithManager();
    // A viewer bound again builds its name views afresh rather than adding a second set.
    DeleteNameViews(utilityNameViews);
    // Name views are made for the streams that GetStreamOfKind yields with the same two arguments,
    // and null streams are skipped.
    const int utilities = scenario->GetNumberOfStreamsOfKind(1, 2);
    for (int i = 0; i < utilities; ++i) {
        IHeatIntegrationStream* stream = nullptr;
        if (scenario->GetStreamOfKind(i, stream, 1, 2) && stream) utilityNameViews.Append(NewNameView(stream->GetName()));
    }
    if (recalling == 0) {
        SetMyDefaultUtilManagerView();
        SetMyHTCDatabaseView();
        // A scenario that holds temperature links before any viewer saw them made (a copy) shows
        // them as one whose links were made under the viewer does.
        if (scenario->GetStreamLinkCollection()) NotifyChange(113, CPString(), nullptr);
    }
    NotifyChange(67, CPString(), nullptr);
}

// Null lists are tolerated, so this works before the plots are built and after they die.
void HIDesignViewerScenario::UpdatePlotsForDesign(const Text& name, const Text& newName, int mode) {
    if (henPlotList) {
        for (int p = 0; p < henPlotList->Count(); ++p) {
            chiPlot* plot = henPlotList->GetIth(p);
            plot->Update_ALPHA(name, newName, mode);
            plot->Update_Retrofit_ALPHA(name, newName, mode);
            plot->Update_PaybackInvest(name, newName, mode);
            plot->Update_InvestSaving(name, newName, mode);
            plot->Update_AreaLoad(name, newName, mode);
        }
    }
    if (generalPlot) generalPlot->UpdateDesign(name, newName, mode);
}

// The old default-name views and the old editor go first. The editor is unhooked as death postee
// and its pointer cleared before deletion. With no manager the viewer is left with neither editor
// nor default names.
void HIDesignViewerScenario::ReplaceDefaultUtilities() {
    DeleteNameViews(defaultUtilityNameViews);
    if (DefaultUtilManagerView* editor = myDefaultUtilManagerView) {
        myDefaultUtilManagerView = nullptr;
        editor->RemoveDeathPostee(this);
        delete editor;
    }
    IDefaultUtilityManager* manager = nullptr;
    if (!myScenario || !myScenario->GetDefaultUtilityManager(manager) || !manager) return;
    // The scenario replaced its manager by a new one: listen to the new one.
    RegisterWithManager();
    for (int i = 0; i < manager->GetNumberOfDefaultUtilities(); ++i) {
        const char* name = manager->GetRecommendedUtilityName(i);
        // A null recommended name still gets a view, with empty text. View i thus stays paired
        // with manager utility i.
        defaultUtilityNameViews.Append(NewNameView(name ? name : ""));
    }
    myDefaultUtilManagerView = new DefaultUtilManagerView(this);
    myDefaultUtilManagerView->AddDeathPostee(this);
    myDefaultUtilManagerView->SetDUM(manager);
}

// data is read as a StreamLynx, and every link of that link's stream is deleted.
void HIDesignViewerScenario::DeleteLinksOfStream(void* data) {
    if (!myScenario || !data) return;
    StreamLynxCollection* links = myScenario->GetStreamLinkCollection();
    if (!links) return;
    // The link may be one of those deleted: its stream is read once, before any goes.
    const IHeatIntegrationStream* stream = static_cast<StreamLynx*>(data)->GetLinkedStream();
    if (!stream) return;
    links->DeleteLinksOf(stream);
}

// findStream looks up the stream named by text and leaves it in stream. It is true only when the
// scenario exists and yields a non-null stream.
void HIDesignViewerScenario::NotifyChange(int code, const CPString& text, void* data) {
    IHeatIntegrationStream* stream = nullptr;
    auto findStream = [&]() { return myScenario && myScenario->GetStream(text, stream) && stream; };
    switch (code) {
        case 0: {
            if (!myScenario) return;
            AddDesign(text);
            IHENDesign* design = nullptr;
            // The plots hear of the new design only when the scenario can give it by that name.
            if (myScenario->GetDesign(text, design) && design) UpdatePlotsForDesign(text, Text(), 0);
            return;
        }
        case 1: {
            // The plots get the removal as mode 1 and an empty new name.
            UpdatePlotsForDesign(text, Text(), code);
            // The view of a design that is gone goes too (its death takes it out of the lists).
            const int at = FindDesignMatch(text);
            if (HIDesignViewerDesign* gone = at >= 0 ? designObjs[at] : nullptr) delete gone;
            return;
        }
        case 2: {
            // data, when given, holds the new name. Without it, the plots get an empty new name
            // and no design view is renamed.
            UpdatePlotsForDesign(text, code == 2 && data ? Text(static_cast<const char*>(data)) : Text(), code);
            // The design's viewer is found by the design's name: it takes the new one, whoever
            // renamed the design.
            const int at = data ? FindDesignMatch(text) : -1;
            if (at >= 0) designObjs[at]->SetName(static_cast<const char*>(data));
            return;
        }
        case 25:
            // The scenario is going: so is its viewer. Nothing of this object is touched after.
            delete this;
            return;
        case 26: {
            // The old name is copied before SetName so that the owner viewer is told both names.
            const Text old = GetName();
            SetName(text);
            if (auto* owner = dynamic_cast<HIScenarioOwnerViewer*>(GetParent())) owner->ScenarioViewRenamed(old, GetName());
            return;
        }
        case 30:
            // Only a utility-kind stream gets a name view. The drop-down is refreshed only in a
            // total-site scenario. The extraction refresh below runs whether or not the stream was
            // found.
            if (findStream() && stream->GetStreamKind() == 1) {
                utilityNameViews.Append(NewNameView(text));
                if (myScenario->IsTotalSiteScenario()) UpdateUtilityDropDownList();
            }
            if (extractionDesignFlag) {
                UpdateViews(nullptr);
                WaitForTurn(0);
            }
            return;
        case 31:
            if (findStream() && stream->GetStreamKind() == 1) {
                // The view is taken out of the list and unhooked as death postee before it is
                // deleted.
                const int at = FindNameView(utilityNameViews, text);
                if (at >= 0) {
                    UtilityNameView* view = utilityNameViews[at];
                    utilityNameViews.RemoveAt(at);
                    view->RemoveDeathPostee(this);
                    delete view;
                }
            }
            return;
        case 32: {
            const int at = FindNameView(utilityNameViews, text);
            // The rename happens only when data carries the new name.
            if (at >= 0 && data) utilityNameViews[at]->SetName(static_cast<const char*>(data));
            return;
        }
        case 33: {
            if (!findStream()) return;
            // Kind 0 is kept with the process tables and kind 1 with the utility tables. Any other
            // kind is ignored.
            const int kind = stream->GetStreamKind();
            if (kind != 0 && kind != 1) return;
            SegmentTable* table = FindSegmentTable(stream);
            if (!table) table = NewSegmentTable(stream);
            HVector<SegmentTable*>& list = kind == 0 ? processSegmentTableVector : utilitySegmentTableVector;
            bool listed = false;
            // An existing table is reused, and the scan keeps a stream's table from being appended
            // twice to its kind's vector.
            for (SegmentTable* t : list) listed = listed || t->GetStream() == stream;
            if (!listed) list.Append(table);
            return;
        }
        case 34: {
            // Acts only once the stream is down to exactly one segment. The table is taken out of
            // its kind's vector but not deleted here.
            if (!findStream() || stream->GetNumberOfSegments() != 1) return;
            SegmentTable* table = FindSegmentTable(stream);
            if (!table) return;
            if (stream->GetStreamKind() == 1) utilitySegmentTableVector.Remove(table);
            else if (stream->GetStreamKind() == 0) processSegmentTableVector.Remove(table);
            return;
        }
        case 55:
        case 56:
        case 57: {
            IDefaultUtilityManager* manager = nullptr;
            if (!myScenario || !myScenario->GetDefaultUtilityManager(manager) || !manager) return;
            // Code 55 adds a default name, 56 renames one and 57 removes one. Nothing happens
            // without a manager. A rename or removal of an unlisted name does nothing.
            if (code == 55) {
                defaultUtilityNameViews.Append(NewNameView(text));
                return;
            }
            const int at = FindNameView(defaultUtilityNameViews, text);
            if (at < 0) return;
            if (code == 56) {
                if (data) defaultUtilityNameViews[at]->SetName(static_cast<const char*>(data));
                return;
            }
            UtilityNameView* view = defaultUtilityNameViews[at];
            defaultUtilityNameViews.RemoveAt(at);
            view->RemoveDeathPostee(this);
            delete view;
            return;
        }
        case 60:
        case 61:
        case 62:
        case 64:
            // rfind from position 0 tests for a prefix. Only code 60 can set subsetSearchStopped,
            // and nothing here clears it. Codes 60, 61, 62 and 64 all reach ShowEngineNotice,
            // whoever sent them.
            if (code == 60 && Text(text.c_str()).rfind("SubsetSearchStopped", 0) == 0) subsetSearchStopped = true;
            ShowEngineNotice(code, text);
            return;
        case 66:
            UpdateViews(nullptr);
            WaitForTurn(0);
            return;
        case 87: {
            if (!findStream() || !data) return;
            // data points at an int flag. Flag 1 on a process-kind stream drops its utility name
            // view, and flag 0 on a utility-kind stream adds one. Any other pairing does nothing.
            const int flag = *static_cast<const int*>(data);
            if (flag == 1 && stream->GetStreamKind() == 0) {
                const int at = FindNameView(utilityNameViews, text);
                if (at >= 0) {
                    UtilityNameView* view = utilityNameViews[at];
                    utilityNameViews.RemoveAt(at);
                    view->RemoveDeathPostee(this);
                    delete view;
                }
            } else if (flag == 0 && stream->GetStreamKind() == 1) {
                utilityNameViews.Append(NewNameView(text));
            }
            return;
        }
        case 94:
            // Only main plot 11 is switched, to 16; every other selection is kept.
            if (selectedMainPlot == 11) selectedMainPlot = 16;
            return;
        case 96: ReplaceDefaultUtilities(); return;
        case 113: {
            if (!myScenario) return;
            StreamLynxCollection* links = myScenario->GetStreamLinkCollection();
            // The link list is made once, on the first code 113. Only then does it get the link
            // preference and subscribe this viewer to its DeleteLink notice and its death.
            if (!linkTableCollection) {
                const ObjectTypeRegistry* registry = ObjectTypeRegistry::Current();
                linkTableCollection = new LinkTableCollection(
                    this, registry ? registry->Find(LinkTableCollection::TypeName) : nullptr, myScenario, this);
                if (links) links->SetAdvancedLinkPreference(advanceStreamLinkPreference);
                linkTableCollection->AddNotificationReceiver(this);
                linkTableCollection->AddValidMessage(this, LinkTableCollection::DeleteLink);
                linkTableCollection->AddDeathPostee(this);
            }
            // Links the scenario holds already (a copy's, an append's) are listed as the user's
            // own are, each with its editor, none opened.
            if (links)
                for (StreamLynx* link : links->GetLinkList()) linkTableCollection->ListLink(link);
            return;
        }
        case 114:
            // Opens the editor of the link passed in data, but only when the link list exists.
            if (linkTableCollection && myScenario && data) linkTableCollection->OpenLinkView(static_cast<StreamLynx*>(data));
            return;
        case 116: DeleteLinksOfStream(data); return;
        default: return;
    }
}

// RemoveAllAt drops every occurrence of the dead address. Each dead object is checked against
// every list and pointer, whichever type it turns out to be.
void HIDesignViewerScenario::DisconnectDeadObject(Viewable* dead) {
    // The dying view's own class is gone already: it is forgotten by its address.
    if (dead->IsA(SegmentTable::TypeName)) {
        processSegmentTableVector.RemoveAllAt(dead);
        utilitySegmentTableVector.RemoveAllAt(dead);
        segmentTables.RemoveAllAt(dead);
    }
    if (dead->IsA(HIDesignViewerDesign::TypeName)) {
        designObjs.RemoveAllAt(dead);
        const void* gone = dead;
        // The fallback is read after the dead view has left designObjs. Example: A is current,
        // then B is added, so designBeforeAdd is A and lastAddedDesign is B. If B dies while
        // current, currentDesign goes back to A if A is still listed. Otherwise the viewer selects
        // itself.
        HIDesignViewerDesign* before = gone == lastAddedDesign && designObjs.Find(designBeforeAdd) >= 0 ? designBeforeAdd : nullptr;
        if (gone == lastAddedDesign || gone == designBeforeAdd) lastAddedDesign = designBeforeAdd = nullptr;
        if (static_cast<const void*>(currentDesign) == gone) {
            currentDesign = before;
            if (!before) SetSelectedObject(this);
        }
    }
    if (static_cast<void*>(dataExtractionView) == dead) dataExtractionView = nullptr;
    if (static_cast<void*>(myHTCDatabaseView) == dead) myHTCDatabaseView = nullptr;
    if (static_cast<void*>(myDefaultUtilManagerView) == dead) myDefaultUtilManagerView = nullptr;
    // Children whose death the viewer also hears of: the stream-link list (whose notices it must
    // no longer take), the plots, tables and name views.
    if (static_cast<void*>(linkTableCollection) == dead) linkTableCollection = nullptr;
    if (static_cast<void*>(generalPlot) == dead) generalPlot = nullptr;
    if (static_cast<void*>(superTargetPlot) == dead) superTargetPlot = nullptr;
    // The plot and table lists are searched for the dead address, and an address not present
    // leaves them as they are.
    if (henPlotList) henPlotList->Remove(reinterpret_cast<chiPlot*>(dead));
    if (henTableList) henTableList->Remove(reinterpret_cast<ChiTable*>(dead));
    utilityNameViews.RemoveAllAt(dead);
    defaultUtilityNameViews.RemoveAllAt(dead);
    // The base class is told last, after every pointer here to the dead object is cleared.
    Viewable::DisconnectDeadObject(dead);
}

// Walks up the owner chain. The first ChiView or ChiTotalSiteView found is told of the selection.
// With neither in the chain nothing happens.
void HIDesignViewerScenario::selectInCase(Viewable* view) {
    for (Viewable* owner = OwnerViewable(); owner; owner = owner->OwnerViewable()) {
        if (owner->IsA(ChiView::TypeName)) return static_cast<ChiView*>(owner)->ChangeSelectedObject(view);
        if (owner->IsA(ChiTotalSiteView::TypeName)) return static_cast<ChiTotalSiteView*>(owner)->ChangeSelectedObject(view);
    }
}

// Null is ignored. Selecting this scenario viewer clears the current design, and any other type
// leaves it unchanged.
void HIDesignViewerScenario::SetSelectedObject(Viewable* object) {
    if (!object) return;
    // The case view tells the viewer what it selects (ChiCaseView::ChangeSelectedObject); a new
    // design's viewer tells the case (selectInCase).
    if (object->IsA(TypeName)) currentDesign = nullptr;
    else if (object->IsA(HIDesignViewerDesign::TypeName)) currentDesign = static_cast<HIDesignViewerDesign*>(object);
}

// An index out of range, or a null entry, leaves the current design as it is.
void HIDesignViewerScenario::SetCurrentDesign(int index) {
    if (index < 0 || index >= designObjs.Count() || !designObjs[index]) return;
    currentDesign = designObjs[index];
}

// Gives null for any index outside the design list.
HIDesignViewerDesign* HIDesignViewerScenario::GetDesignI(int index) const {
    return index >= 0 && index < designObjs.Count() ? designObjs[index] : nullptr;
}
