/*
 * Holds what the project and total-site viewers share. It keeps one scenario viewer per scenario
 * of the project that engineProject() returns, tracks the current one, and holds a single clone
 * tool pointer. Viewers and the tool are registered as death postees, so DisconnectDeadObject
 * clears currentScenario, cloneTool and the scenarioViews entry when one dies. Commands and
 * variable reads and writes go straight to the engine project, and currentNote holds the selected
 * note. recallScenarioLinks parks the pointers it reads until CheckRecalledPointers adopts them.
 */
#include "views/case/project/HIScenarioOwnerViewer.h"

#include "eng/model/IHeatIntegrationProject.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "lumeth/NewRowMarker.h"
#include "lumeth/BinaryFile.h"
#include "lumeth/Framework.h"
#include "lumeth/ObjectTypeInfo.h"
#include "lumeth/Session.h"
#include "views/EnginePointers.h"
#include "views/case/CloneHIScenarioTool.h"
#include "views/case/scenario/HIDesignViewerScenario.h"
#include "views/design/HIDesignViewerDesign.h"

#include <vector>

HIScenarioOwnerViewer::HIScenarioOwnerViewer(Viewable* parent, const Text& name, const ObjectTypeInfo* type)
    : Viewable(parent, type) {
    SetName(name);
}

int HIScenarioOwnerViewer::FindScenarioView(const Text& name) const {
    // A linear scan in list order, so with duplicate names the first index found is returned.
    for (int i = 0; i < scenarioViews.Count(); ++i)
        if (scenarioViews[i]->GetName() == name) return i;
    return 0;
}

void HIScenarioOwnerViewer::addScenarioViewsOfProject() {
    // With no project bound, no viewers are added.
    IHeatIntegrationProject* project = engineProject();
    if (!project) return;
    // The names first: a viewer made for one scenario must not disturb the walk.
    std::vector<Text> names;
    for (int i = 0; i < project->GetNumberOfScenarios(); ++i) names.push_back(project->GetScenarioName(i));
    for (const Text& name : names) AddScenarioView(name);
}

HIDesignViewerScenario* HIScenarioOwnerViewer::adoptScenarioView(Viewable* made,
                                                                  bool (HIDesignViewerScenario::*setUp)()) {
    // Ownership of `made` passes here: an object that is not a scenario viewer is deleted at once.
    if (made && !made->IsA(HIDesignViewerScenario::TypeName)) {
        delete made;
        made = nullptr;
    }
    auto* viewer = static_cast<HIDesignViewerScenario*>(made);
    // currentScenario points at the new viewer while setUp runs, and is reset to null below if the
    // viewer is not kept.
    currentScenario = viewer;
    // A viewer is kept only when setUp answers true and it holds a scenario afterwards. It then
    // gets the owner's extractedData, joins the end of scenarioViews and reports its death here.
    // Any other viewer is deleted, so the answer is a kept viewer or null.
    if (viewer && (viewer->*setUp)() && viewer->GetmyScenario()) {
        viewer->SetExtractedData(extractedData);
        scenarioViews.Append(viewer);
        viewer->AddDeathPostee(this);
    } else {
        delete viewer;
        currentScenario = nullptr;
    }
    return currentScenario;
}

void HIScenarioOwnerViewer::deleteScenarioViews() {
    // Unregistering first keeps the deletions below from reaching DisconnectDeadObject while
    // scenarioViews is in use.
    for (HIDesignViewerScenario* viewer : scenarioViews) viewer->RemoveDeathPostee(this);
    // The list is copied and cleared before any delete, so the owner holds no viewers and no
    // current one while they are destroyed.
    HVector<HIDesignViewerScenario*> viewers = scenarioViews;
    scenarioViews.Clear();
    currentScenario = nullptr;
    for (HIDesignViewerScenario* viewer : viewers) delete viewer;
}

const ObjectTypeInfo* HIScenarioOwnerViewer::scenarioViewerType(const char* grassRootKind) const {
    // A view type that IsA grassRootKind selects the grass-root type. A missing view type selects
    // the plain type, and a missing registry gives null.
    const bool grassRoot = GetViewType() && GetViewType()->IsA(grassRootKind);
    const ObjectTypeRegistry* registry = ObjectTypeRegistry::Current();
    if (!registry) return nullptr;
    return registry->Find(grassRoot ? "HIDesignViewerGrassRootScenarioObject" : HIDesignViewerScenario::TypeName);
}

// ---- commands ----

int HIScenarioOwnerViewer::sharedWord(const Text& word) {
    IHeatIntegrationProject* project = engineProject();
    if (word == "AddNote") {
        if (project) project->AddNote();
        // AddNote answers 1 even when no project is bound.
        return 1;
    }
    if (word == "DeleteNote") {
        // The deleted note's number now names the note after it: none is chosen until the user
        // chooses one, so that typed text goes to no note it was not meant for.
        // With no note chosen nothing is deleted, and the user is told to choose one.
        if (!project) return 0;
        if (!project->DeleteNote(currentNote)) return ErrorMsg("NoNoteSelected"), 0;
        currentNote = -1;
        return 1;
    }
    // Removing, cloning (mode 0) and copying (mode 1) all act on currentScenario.
    if (word == "RemoveFromDesignView") return removeCurrentScenario();
    if (word == "CloneHI") return openCloneTool(0);
    if (word == "CopyHI") return openCloneTool(1);
    // -1 tells the caller the word is not one of these; 0 means a word taken here that failed.
    return -1;
}

namespace {
// No name, the lists' new-row marker, or blanks at either end: the names no study of a case takes.
bool refuseStudyName(const Text& name, const char* key) {
    // The empty check comes first, so front() and back() are never called on an empty name. For
    // example "Base" passes, while "", " Base" and "Base " are refused with the key's message.
    if (!name.empty() && !IsNewRowMarker(name.c_str()) && name.front() != ' ' && name.back() != ' ') return false;
    Viewable::ErrorMsg(key, name);
    return true;
}
}  // namespace

bool HIScenarioOwnerViewer::RefuseInvalidScenarioName(const Text& name) {
    return refuseStudyName(name, "ThisScenarioNameIsInvalid");
}

bool HIScenarioOwnerViewer::RefuseInvalidProjectName(const Text& name) {
    return refuseStudyName(name, "ThisProjectNameIsInvalid");
}

int HIScenarioOwnerViewer::RenameScenario(const Text& oldName, const Text& newName) {
    IHeatIntegrationProject* project = engineProject();
    if (!project) return ErrorMsg("ThisScenarioNameIsInvalid", newName), 0;
    // The scenario's own name typed again: nothing to change, and nothing clashes with it.
    IHeatIntegrationScenario* own = nullptr;
    // `own` must come back non-null, so retyping the name of a scenario the project lacks still
    // goes through the checks below.
    if (newName == oldName && project->GetScenario(oldName, own) && own) return 1;
    if (RefuseInvalidScenarioName(newName)) return 0;
    // Any answer from the project other than 1 is shown as a name clash.
    if (project->RenameScenario(oldName, newName) != 1) return ErrorMsg("ThisScenarioNameAlreadyExists", newName), 0;
    return 1;
}

int HIScenarioOwnerViewer::addScenario(const Text& name) {
    IHeatIntegrationProject* project = engineProject();
    if (!project) return ErrorMsg("ThisScenarioNameIsInvalid", name), 0;
    // Nothing typed adds nothing, and says so; so do the new-row marker and blanks at the ends.
    if (RefuseInvalidScenarioName(name)) return 0;
    // A refused name answers 0, as a refused write does: nothing was added.
    if (project->AddScenario(name) != 1) return ErrorMsg("ThisScenarioNameAlreadyExists", name), 0;
    return 1;
}

int HIScenarioOwnerViewer::removeCurrentScenario() {
    IHeatIntegrationProject* project = engineProject();
    // With no scenario chosen there is nothing to delete, and nothing is asked: the user is told.
    if (!project || !currentScenario) return ErrorMsg("NoScenarioToDelete"), 0;
    // The name is copied into a local so it stays valid whatever happens to the viewer during the
    // question or the deletion.
    const Text name = currentScenario->GetName();
    // A deletion the user declines deleted nothing, and says so. The question names the scenario.
    if (!IsAutomationStartup() && ResponseMsg("ConfirmDeleteHIScenario", 2, {name}) != 1) return 0;
    // The project's answer is collapsed to 1 or 0.
    return project->DeleteScenario(name) == 1 ? 1 : 0;
}

void HIScenarioOwnerViewer::closeCloneTool() {
    // cloneTool is cleared and the tool unregistered before the delete, so its death finds no
    // pointer still set.
    CloneHIScenarioTool* tool = cloneTool;
    cloneTool = nullptr;
    if (!tool) return;
    tool->RemoveDeathPostee(this);
    delete tool;
}

int HIScenarioOwnerViewer::openCloneTool(int mode) {
    // With no scenario chosen there is nothing to copy: the user is told, as for a deletion.
    if (!currentScenario) return ErrorMsg("NoScenarioToClone"), 0;
    // Any open tool is closed first, so a second clone or copy command replaces it.
    closeCloneTool();
    cloneTool = CloneHIScenarioTool::Open(this, GetName(), currentScenario->GetName(), mode, engineType());
    // Answers 1 even when Open gives no tool. A tool that does open reports its death here.
    if (cloneTool) cloneTool->AddDeathPostee(this);
    return 1;
}

// ---- children ----

Viewable* HIScenarioOwnerViewer::scenarioLink(const VarDescription& var, const ObjectTypeInfo* asked,
                                              const char* ownKind) const {
    // A negative first offset counts as index 0.
    const int i = var.Offset(0) < 0 ? 0 : var.Offset(0);
    if (asked && asked->IsA(HIDesignViewerScenario::TypeName)) {
        // A child name chooses the viewer by name.
        if (!var.HasChildName()) return i < scenarioViews.Count() ? scenarioViews[i] : nullptr;
        HIDesignViewerScenario* found = nullptr;
        // The loop does not stop at a match, so with duplicate names the last viewer of that name
        // is returned.
        for (HIDesignViewerScenario* v : scenarioViews)
            if (v->GetName() == var.ChildName()) found = v;
        return found;
    }
    // This viewer answers only at index 0 and only to a link of ownKind.
    if (asked && asked->IsA(ownKind) && i == 0)
        return const_cast<HIScenarioOwnerViewer*>(this);
    return nullptr;
}

Viewable* HIScenarioOwnerViewer::followLink(Viewable* found, const VarDescription& var) {
    if (!found) return nullptr;
    const VarDescription* next = var.GetNextLink();
    // Only a next link that is an object link is followed, and only one step from `found`.
    return next && next->IsObjectLink() ? found->AttachedObject(*next) : found;
}

bool HIScenarioOwnerViewer::attachCloneTool(const VarDescription& var, Viewable* object, int& result) {
    const ObjectTypeRegistry* registry = ObjectTypeRegistry::Current();
    const ObjectTypeInfo* asked = var.IsObjectLink() && registry ? registry->Find(var.ObjectType()) : nullptr;
    // Answers false and leaves result untouched unless the link is an object link of a clone tool
    // type numbered 298.
    if (!asked || !asked->IsA(CloneHIScenarioTool::TypeName) || var.Number() != 298) return false;
    result = 0;
    // A non-tool object is refused with result 0, but true still says the link belonged here.
    if (object && !object->IsA(CloneHIScenarioTool::TypeName)) return true;
    // The old tool is only unregistered, not deleted, before the new one (or null) takes its
    // place.
    if (cloneTool) cloneTool->RemoveDeathPostee(this);
    cloneTool = static_cast<CloneHIScenarioTool*>(object);
    if (cloneTool) cloneTool->AddDeathPostee(this);
    result = 1;
    return true;
}

void HIScenarioOwnerViewer::ScenarioViewRenamed(const Text& oldName, const Text& newName) {
    // The clone tool is the only holder of a scenario name that is told here.
    if (cloneTool) cloneTool->FollowScenarioRenamed(oldName, newName);
}

void HIScenarioOwnerViewer::DisconnectDeadObject(Viewable* dead) {
    // Each pointer equal to the dead object is cleared before anything below reads it.
    if (dead == currentScenario) currentScenario = nullptr;
    if (dead == static_cast<Viewable*>(cloneTool)) cloneTool = nullptr;
    // The scenario the clone tool copies is gone: so is the tool (by its name it would copy a
    // scenario given that name later).
    if (cloneTool && dead->GetName() == cloneTool->GetName())
        for (HIDesignViewerScenario* view : scenarioViews)
            if (static_cast<Viewable*>(view) == dead) {
                // The tool is deleted, and cloneTool is cleared first.
                closeCloneTool();
                break;
            }
    // Every entry equal to `dead` is dropped.
    scenarioViews.RemoveAllAt(dead);
    // The base class gets the notice last.
    Viewable::DisconnectDeadObject(dead);
}

// ---- variables ----

double HIScenarioOwnerViewer::noteCount(const VarDescription&) {
    IHeatIntegrationProject* project = engineProject();
    // Reads zero notes when no project is bound.
    return project ? project->GetNumberOfNotes() : 0;
}
Text HIScenarioOwnerViewer::projectText(const VarDescription& var) {
    IHeatIntegrationProject* project = engineProject();
    if (!project) return Text();
    // Offset 3 and any offset outside 1 to 8 read as empty text.
    switch (var.Offset(0)) {
        case 1: return project->GetProjectName();
        case 2: return project->GetEngineersName();
        case 4: return project->GetComments();
        case 5: return project->GetNoteTitle(currentNote);
        case 6: return project->GetNoteText(currentNote);
        case 7: return project->GetNoteDate(currentNote);
        case 8: return project->GetDate();
        default: return Text();
    }
}
int HIScenarioOwnerViewer::writeProjectText(const VarDescription& var, const Text& text) {
    IHeatIntegrationProject* project = engineProject();
    if (!project) return 0;
    switch (var.Offset(0)) {
        // Offset 1 goes to the derived viewer, which renames both the project and itself.
        case 1: return renameEngineProject(text) ? 1 : 0;
        case 2: project->SetEngineersName(text); return 1;
        case 4: project->SetComments(text); return 1;
        case 5:
            if (project->SetNoteTitle(currentNote, text)) return 1;
            // A title another note has would leave one of the two beyond choosing.
            if (currentNote >= 0 && currentNote < project->GetNumberOfNotes()) ErrorMsg("NameNotUnique");
            return 0;
        case 6: return project->SetNoteText(currentNote, text) ? 1 : 0;
        // Offset 3, the dates at 7 and 8, and any other offset answer -1: the write was not taken.
        default: return -1;
    }
}
Text HIScenarioOwnerViewer::noteColumn(const VarDescription& var) {
    IHeatIntegrationProject* project = engineProject();
    if (!project) return Text();
    // Here the offset is the note's row, not the selected note.
    const int i = var.Offset(0);
    // Variable 211 reads titles, 213 reads texts and any other number reads dates; for example 213
    // at offset 0 gives the first note's text.
    return var.Number() == 211 ? project->GetNoteTitle(i) : var.Number() == 213 ? project->GetNoteText(i) : project->GetNoteDate(i);
}
Text HIScenarioOwnerViewer::currentNoteTitle(const VarDescription&) {
    IHeatIntegrationProject* project = engineProject();
    return project ? project->GetNoteTitle(currentNote) : Text();
}
int HIScenarioOwnerViewer::chooseNote(const VarDescription&, const Text& title) {
    IHeatIntegrationProject* project = engineProject();
    // The lookup by title fills a copy, so currentNote changes only when SetNoteCount succeeds.
    int selected = currentNote;
    if (!project || !project->SetNoteCount(title, selected)) return 0;
    currentNote = selected;
    return 1;
}
Text HIScenarioOwnerViewer::comments(const VarDescription&) {
    IHeatIntegrationProject* project = engineProject();
    return project ? project->GetComments() : Text();
}
int HIScenarioOwnerViewer::setComments(const VarDescription&, const Text& t) {
    IHeatIntegrationProject* project = engineProject();
    if (!project) return 0;
    project->SetComments(t);
    return 1;
}

// ---- record ----

bool HIScenarioOwnerViewer::StoreClassData(BinaryFile& file) {
    // Stops at the first failed write and answers false, leaving the rest of the record unwritten.
    if (!StoreProjectPointer(file, engineProject()) || !StorePointer(file, currentScenario) ||
        !file.WriteInt(scenarioViews.Count()))
        return false;
    for (HIDesignViewerScenario* viewer : scenarioViews)
        if (!StorePointer(file, viewer)) return false;
    return file.WriteInt(currentNote) && file.WriteCPString(newScenarioName);
}

bool HIScenarioOwnerViewer::recallScenarioLinks(BinaryFile& file, int version) {
    const ObjectTypeRegistry* registry = ObjectTypeRegistry::Current();
    const ObjectTypeInfo* type = registry ? registry->Find(HIDesignViewerScenario::TypeName) : nullptr;
    // Pointers land in recalledCurrent and recalledViews, not in currentScenario or scenarioViews.
    if (!RecallPointerX(file, recalledCurrent, type)) return false;
    std::int32_t n = 0;
    if (!file.ReadItemCount(n)) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        // A null slot is pushed first so RecallPointerX fills it in place; a failure midway leaves
        // the slots already read.
        recalledViews.push_back(nullptr);
        if (!RecallPointerX(file, recalledViews.back(), type)) return false;
    }
    // Records before version 2 end after the links, so currentNote and newScenarioName keep their
    // values.
    if (version >= 2) {
        CPString name;
        if (!file.ReadInt(currentNote) || !file.ReadCPString(name)) return false;
        newScenarioName = name;
    }
    return true;
}

bool HIScenarioOwnerViewer::CheckRecalledPointers() {
    for (Viewable* view : recalledViews) {
        // Null links and objects of another type are dropped.
        if (!view || !view->IsA(HIDesignViewerScenario::TypeName)) continue;
        auto* viewer = static_cast<HIDesignViewerScenario*>(view);
        scenarioViews.Append(viewer);
        viewer->AddDeathPostee(this);
    }
    // Cleared so a later call adopts nothing twice.
    recalledViews.clear();
    // The recalled current viewer is taken only if it was adopted as one of this owner's viewers;
    // otherwise currentScenario is left unchanged.
    if (recalledCurrent && scenarioViews.Find(static_cast<HIDesignViewerScenario*>(recalledCurrent)) >= 0)
        currentScenario = static_cast<HIDesignViewerScenario*>(recalledCurrent);
    recalledCurrent = nullptr;
    return true;
}

IHeatIntegrationScenario* HIScenarioOwnerViewer::retrofitSource(const Text& designName) {
    IHeatIntegrationProject* project = engineProject();
    IHeatIntegrationScenario* scenario = nullptr;
    // The scenario is looked up by the current viewer's name, so a viewer whose scenario is gone
    // gives the first error.
    if (!project || !currentScenario || !project->GetScenario(currentScenario->GetName(), scenario) || !scenario)
        return ErrorMsg("RetNoDes", Text("no scenario is chosen to copy")), nullptr;
    const Text scenarioName = scenario->GetName();
    if (designName.empty())
        return ErrorMsg("RetNoDes", FormattedText("no design of the scenario %s is named", scenarioName.c_str())), nullptr;
    IHENDesign* design = nullptr;
    if (!scenario->GetDesign(CPString(designName), design) || !design)
        return ErrorMsg("RetNoDes", FormattedText("the scenario %s has no design %s", scenarioName.c_str(), designName.c_str())),
               nullptr;
    // A base design that RefuseUncalculatedBase refuses gives null; otherwise the scenario is
    // returned.
    return HIDesignViewerDesign::RefuseUncalculatedBase(design, *this) ? nullptr : scenario;
}
