/*
 * Binds a viewer to one heat-integration project and serves a form of variables and command words
 * for it. SetEngineeringProject registers for the project's notification codes, and NotifyChange
 * turns them into scenario views, messages, trace lines or status text. Form::Rows maps each form
 * variable to the member that reads, writes or sizes it; Value, TextValue, SpecifyText and
 * Dimensions try that table before falling back to Viewable. Message runs commands that share
 * newScenarioName and lastScenarioName with the rows that show them (208, 255, 258).
 * RecallClassData rebinds without building scenario views, then reads the scenario links back.
 */
#include "views/case/project/HIDesignViewerProject.h"

#include "brasko/CaseDocument.h"
#include "eng/model/IHeatIntegrationProject.h"
#include "eng/model/IHeatIntegrationScenario.h"
#include "lumeth/BinaryFile.h"
#include "lumeth/CommandAnswer.h"
#include "lumeth/Framework.h"
#include "lumeth/ObjectTypeInfo.h"
#include "lumeth/Session.h"
#include "views/EnginePointers.h"
#include "views/case/ChiView.h"
#include "views/case/CloneHIScenarioTool.h"
#include "views/case/scenario/HIDesignViewerScenario.h"

#include <vector>

namespace {
// Code the project sends when a scenario is added; its text is the scenario name, passed straight
// to AddScenarioView.
constexpr int kScenarioAdded = 24;
// Variable type of the Switch rows, which constant() checks before answering 1.
constexpr int kSwitch = 104;
}  // namespace

// Lookup table from form variable to handler; a slot left null gives that variable no such handler
// here.
struct HIDesignViewerProject::Form {
    using V = HIDesignViewerProject;
    static const ViewForm<V>& Rows() {
        // Built once, on the first call. After each row's description come a value reader, a text
        // reader, a text writer and a dimension function. A row with no handlers (298) is served
        // by AttachedObject and AttachObject instead.
        static const ViewForm<V> form{
            {{"Switch.201", FormHook::Value, kSwitch, false, 0}, &V::constant},
            {{"Switch.202", FormHook::Value, kSwitch, false, 0}, &V::constant},
            {{"Switch.203", FormHook::Value, kSwitch, false, 0}, &V::constant},
            {{"Switch.204", FormHook::Value, kSwitch, false, 0}, &V::constant},
            {{"Switch.205", FormHook::Value, kSwitch, false, 0}, &V::noteCount},
            {{"ExtraData.200", FormHook::Value, 1519, false, 0}, &V::constant},
            {{"ExtraData.205", FormHook::Value, 1519, false, 1}, &V::firstProcessScenario, nullptr, nullptr, nullptr,
             &V::oneIfBound},
            {{"ExtraData.208", FormHook::Text, 1519, true, 1}, nullptr, nullptr, &V::newName, &V::setNewName,
             &V::oneIfBound},
            {{"ExtraData.210", FormHook::Text, 1519, true, 0}, nullptr, nullptr, &V::projectText, &V::setProjectText},
            {{"ExtraData.211", FormHook::Text, 1519, false, 1}, nullptr, nullptr, &V::noteColumn, nullptr, &V::notesDims},
            {{"ExtraData.212", FormHook::Text, 1519, true, 0}, nullptr, nullptr, &V::currentNoteTitle, &V::chooseNote},
            {{"ExtraData.213", FormHook::Text, 1519, false, 1}, nullptr, nullptr, &V::noteColumn, nullptr, &V::notesDims},
            {{"ExtraData.214", FormHook::Text, 1519, false, 1}, nullptr, nullptr, &V::noteColumn, nullptr, &V::notesDims},
            {{"ExtraData.255", FormHook::Value, 1519, false, 1}, &V::lastScenarioIndex, nullptr, nullptr, nullptr,
             &V::oneIfBound},
            {{"ExtraData.258", FormHook::Text, 1519, true, 1}, nullptr, nullptr, &V::lastScenario, &V::setLastScenario,
             &V::oneIfBound},
            {{"ExtraData.308", FormHook::Text, 1519, true, 1}, nullptr, nullptr, &V::simulator, &V::setSimulator,
             &V::oneIfBound},
            {{"Notes.400", FormHook::Text, 1519, true, 0}, nullptr, nullptr, &V::comments, &V::setComments},
            {{"TitleText.301", FormHook::Text, 1519, false, 0}, nullptr, nullptr, &V::title},
            {{"TitleText.302", FormHook::Text, 1519, false, 0}, nullptr, nullptr, &V::title},
            {{"ObjectStatus.200", FormHook::Value, 1519, false, 0}, &V::constant},
            {{"HIDesignViewerScenario.200", FormHook::Object, 0, false, 1}, nullptr, nullptr, nullptr, nullptr,
             &V::scenarioDims},
            {{"CloneHIScenarioTool.298", FormHook::Object, 0, true, 0}},
        };
        return form;
    }
};

// The command words of Message, in the order it tests them.
static const char* const kCommands[] = {"AddNote",          "DeleteNote", "AddToDesignView", "RemoveFromDesignView",
                                        "RemoveNonRetrofitScenario", "RenameView", "AddDefaultScenario", "CloneHI",
                                        "CopyHI",           "CloneAndRetrofit"};

// Rows first, then every word of kCommands, so the form lists all of them whichever code handles
// each.
void HIDesignViewerProject::DescribeForm(FormDescription& form) {
    Form::Rows().Describe(form);
    for (const char* word : kCommands) form.AddCommand(word);
}

HIDesignViewerProject::HIDesignViewerProject(Viewable* parent, const Text& name, const ObjectTypeInfo* type)
    : HIScenarioOwnerViewer(parent, name, type) {}

int HIDesignViewerProject::engineType() const { return IHeatIntegrationProject::ObjectType; }

// Scenario views go before the project drops this receiver, and the clone tool last.
HIDesignViewerProject::~HIDesignViewerProject() {
    deleteScenarioViews();
    if (project) project->RemoveNotificationReceiver(this);
    closeCloneTool();
}

int HIDesignViewerProject::cloneAndRetrofit(const Text& designName) {
    // With no scenario chosen, or no design of that name in it, there is nothing to retrofit:
    // said, and nothing made.
    IHeatIntegrationScenario* scenario = retrofitSource(designName);
    if (!scenario) return 0;
    // The project names the copy by the same rule; the name is kept for the form (255, 258).
    const Text made = project->CreateScenarioName(scenario->GetName());
    // On refusal the comma expression reports and returns 0, and lastScenarioName keeps its old
    // value.
    if (!project->AddScenario(scenario, designName)) return ErrorMsg("CommandNotDone", Text("CloneAndRetrofit")), 0;
    lastScenarioName = made;
    return 1;
}

// A null project is stored and nothing is registered, so a later non-null bind starts from
// scratch.
void HIDesignViewerProject::SetEngineeringProject(IHeatIntegrationProject* bound, int recalled) {
    project = bound;
    if (!project) return;
    project->AddNotificationReceiver(this);
    project->AddValidMessage(this, kScenarioAdded);
    // The codes registered are the ones NotifyChange handles; any other code the project might
    // send is not asked for.
    for (int code : {60, 61, 62, 64}) project->AddValidMessage(this, code);
    // A recalled bind skips this because RecallClassData rebuilds the views from the stored links
    // right after.
    if (!recalled) addScenarioViewsOfProject();
}

// The view type comes from GetObjectType(nullptr); the owning ChiView, if there is one, is then
// told to select currentScenario.
void HIDesignViewerProject::AddScenarioView(const Text& name) {
    if (!project) return;
    adoptScenarioView(CreateViewerOfType(name, this, GetObjectType(nullptr)), &HIDesignViewerScenario::SetVariables);
    if (Viewable* owner = OwnerViewable(ChiView::TypeName)) static_cast<ChiView*>(owner)->ChangeSelectedObject(currentScenario);
}

bool HIDesignViewerProject::RenameProject(const Text& name) {
    // The project's own name typed again names no other project: nothing to change.
    if (project && name == Text(project->GetProjectName())) return true;
    // Taken by no scenario rule either: no name, the new-row marker, blanks at the ends.
    if (RefuseInvalidProjectName(name)) return false;
    // A name held by any project object the manager can find is refused with a message. Example:
    // renaming to "B" while another project is called "B" changes nothing and returns false.
    IEngineeringManager* manager = CaseEngineeringManager2(this);
    ILurmetBaseObject* other = nullptr;
    if (manager && manager->FindObject(name, IHeatIntegrationProject::ObjectType, &other) && other) {
        ErrorMsg("ThisProjectNameAlreadyExists", name);
        return false;
    }
    // Project, viewer and the owning HeatIntegrationObject are renamed in turn, so all three
    // labels agree.
    if (project) project->SetProjectName(name);
    SetName(name);
    if (Viewable* owner = OwnerViewable("HeatIntegrationObject")) owner->SetName(name);
    return true;
}

void HIDesignViewerProject::SetSelectedObject(Viewable* view) {
    if (!view) return;
    // Any project viewer clears the scenario choice. A scenario viewer counts only if this viewer
    // owns it; other views leave currentScenario as it was.
    if (view->IsA(TypeName)) currentScenario = nullptr;
    else if (view->IsA(HIDesignViewerScenario::TypeName) && scenarioViews.Find(static_cast<HIDesignViewerScenario*>(view)) >= 0)
        currentScenario = static_cast<HIDesignViewerScenario*>(view);
}

void HIDesignViewerProject::NotifyChange(int code, const CPString& text, void*) {
    switch (code) {
        case kScenarioAdded: AddScenarioView(text); break;
        case 60: {
            // A key followed by three numbers, the message's parameters.
            std::vector<Text> words;
            std::size_t at = 0;
            // Splits at single spaces. Example: "Key 1 2 3" gives words Key, 1, 2, 3, and
            // ErrorMsg("Key", {1, 2, 3}). Words past the fourth are dropped, and two spaces in a
            // row yield an empty word.
            while (at < text.size()) {
                const std::size_t end = text.find(' ', at);
                words.push_back(Text(text.substr(at, end == CPString::npos ? CPString::npos : end - at)));
                if (end == CPString::npos) break;
                at = end + 1;
            }
            MessageParameters parameters;
            for (std::size_t i = 1; i < words.size() && i < 4; ++i) parameters.push_back(words[i]);
            // Empty text gives no words and an empty key.
            ErrorMsg(words.empty() ? Text() : words[0], parameters);
            break;
        }
        // The user's answer is not used.
        case 61: ResponseMsg(text, 1); break;
        case 62: TraceLine(text); break;
        case 64:
            // Status slot 2 is cleared by an empty text and set by any other.
            if (text.empty()) UserStatusClear(2);
            else UserStatusReport(text, 2);
            break;
        default: break;
    }
}

// ---- commands ----

int HIDesignViewerProject::removeNonRetrofitScenarios() {
    if (!project) return 0;
    // The names first: deleting while walking the indices would skip the scenario after each one
    // deleted.
    std::vector<Text> names;
    IHeatIntegrationScenario* scenario = nullptr;
    // The walk stops at the first index GetScenario refuses or fills with null.
    for (int i = 0; project->GetScenario(i, scenario) && scenario; ++i)
        if (!scenario->IsRetrofitScenario()) names.push_back(scenario->GetName());
    // Nothing to delete is said so; a deletion the project refused is listed beside those done.
    if (names.empty()) return ErrorMsg("NoNonRetrofitScenario"), 0;
    Text kept;
    std::size_t deleted = 0;
    for (const Text& name : names) {
        // Only an answer of exactly 1 counts as deleted. Example: names A, B, C with B refused
        // gives deleted 2 and kept "B", so a note is shown and the result is 1.
        if (project->DeleteScenario(name) == 1) ++deleted;
        else kept += (kept.empty() ? "" : ", ") + name;
    }
    // When every deletion was refused, the result is 0 and no note is shown.
    if (deleted == 0) return 0;
    if (!kept.empty()) NoteNotDone("ScenariosNotDeleted", {kept});
    return 1;
}

int HIDesignViewerProject::Message(const Text& line) {
    // The word ends at the first space. Example: "AddDefaultScenario My Case" gives word
    // "AddDefaultScenario" and rest "My Case". With no space, rest is empty.
    const std::size_t space = line.find(' ');
    const Text word = Text(line.substr(0, space));
    const Text rest = space == Text::npos ? Text() : Text(line.substr(space + 1));
    // A negative answer means the shared handler did not take the word.
    if (const int answer = sharedWord(word); answer >= 0) return answer;
    if (word == "AddToDesignView") {
        const int added = addScenario(newScenarioName);
        // A refused name stays typed for the user to mend: the case is as it was.
        if (!added) return 0;
        // Rows 255 and 258 now point at the scenario just added.
        lastScenarioName = newScenarioName;
        newScenarioName.clear();
        return added;
    }
    if (word == "RemoveNonRetrofitScenario") return removeNonRetrofitScenarios();
    if (word == "RenameView") {
        if (!currentScenario) return ErrorMsg("NoScenarioToRename"), 0;
        // A refused name stays typed for the user to mend: the case is as it was.
        if (!RenameScenario(currentScenario->GetName(), newScenarioName)) return 0;
        newScenarioName.clear();
        return 1;
    }
    // With no name after the word, "Scenario 1" is asked for.
    if (word == "AddDefaultScenario") return addScenario(rest.empty() ? Text("Scenario 1") : rest);
    if (word == "CloneAndRetrofit") return cloneAndRetrofit(rest);
    return Viewable::Message(line);
}

// ---- variables ----

double HIDesignViewerProject::Value(const VarDescription& var) {
    // Each of these four asks the table first; false means no row matched, so the base class
    // answers.
    double out = 0.0;
    return Form::Rows().Value(*this, var, out) ? out : Viewable::Value(var);
}
Text HIDesignViewerProject::TextValue(const VarDescription& var) {
    Text out;
    return Form::Rows().TextValue(*this, var, out) ? out : Viewable::TextValue(var);
}
int HIDesignViewerProject::SpecifyText(const VarDescription& var, const Text& text) {
    int result = 0;
    return Form::Rows().SpecifyText(*this, var, text, result) ? result : Viewable::SpecifyText(var, text);
}
int HIDesignViewerProject::Dimensions(const VarDescription& var, DimInfo& dims) {
    int added = 0;
    return Form::Rows().Dimensions(*this, var, dims, added) ? added : Viewable::Dimensions(var, dims);
}

double HIDesignViewerProject::constant(const VarDescription& var) {
    // Of the rows bound here (Switch 201 to 204, ExtraData.200, ObjectStatus.200), only Switch.201
    // reads 1.
    return var.Type() == kSwitch && var.Number() == 201 ? 1.0 : 0.0;
}
// Takes the first non-retrofit scenario that has a view and returns that view's index in
// scenarioViews. A non-retrofit scenario without a view is passed over, and 0 is returned when
// none is found.
double HIDesignViewerProject::firstProcessScenario(const VarDescription&) {
    IHeatIntegrationScenario* scenario = nullptr;
    for (int i = 0; project && project->GetScenario(i, scenario) && scenario; ++i)
        if (!scenario->IsRetrofitScenario()) {
            for (int v = 0; v < scenarioViews.Count(); ++v)
                if (scenarioViews[v]->GetmyScenario() == scenario) return v;
        }
    return 0;
}
double HIDesignViewerProject::lastScenarioIndex(const VarDescription&) { return FindScenarioView(lastScenarioName); }

int HIDesignViewerProject::setProjectText(const VarDescription& var, const Text& text) {
    const int result = writeProjectText(var, text);
    // Negative results from writeProjectText are reported as 0.
    return result < 0 ? 0 : result;
}
Text HIDesignViewerProject::lastScenario(const VarDescription&) {
    if (scenarioViews.IsEmpty()) return Text();
    // Reading row 258 also resets lastScenarioName, and with it row 255, to the newest view. With
    // views S1 and S2 this gives "S2"; with none, the old name is kept but an empty text is
    // returned.
    lastScenarioName = scenarioViews[scenarioViews.Count() - 1]->GetName();
    return lastScenarioName;
}
Text HIDesignViewerProject::title(const VarDescription& var) {
    // Row 301 reads "Add Scenario"; any other row number reads "Rename Project".
    return var.Number() == 301 ? Text("Add Scenario") : Text("Rename Project");
}
int HIDesignViewerProject::oneIfBound(const VarDescription&, DimInfo& dims) {
    // Unbound, no dimension is added and 0 is returned.
    if (!project) return 0;
    dims.AddDim(1);
    return 1;
}
int HIDesignViewerProject::notesDims(const VarDescription&, DimInfo& dims) {
    // Always one dimension, of size 0 while unbound.
    dims.AddDim(project ? project->GetNumberOfNotes() : 0);
    return 1;
}
int HIDesignViewerProject::scenarioDims(const VarDescription&, DimInfo& dims) {
    dims.AddDim(project ? project->GetNumberOfScenarios() : 0);
    return 1;
}

// ---- children ----

Viewable* HIDesignViewerProject::AttachedObject(const VarDescription& var) {
    if (var.IsObjectLink() && var.Number() == 200)
        return followLink(scenarioLink(var, ObjectTypeRegistry::Current()->Find(var.ObjectType()), TypeName), var);
    if (var.IsObjectLink() && var.Number() == 298) {
        const ObjectTypeInfo* asked = ObjectTypeRegistry::Current()->Find(var.ObjectType());
        // Link 298 yields the clone tool only when the asked type is a clone tool type; otherwise
        // followLink gets null.
        return followLink(asked && asked->IsA(CloneHIScenarioTool::TypeName) ? cloneTool : nullptr, var);
    }
    return Viewable::AttachedObject(var);
}

int HIDesignViewerProject::AttachObject(const VarDescription& var, Viewable* object) {
    int result = 0;
    return attachCloneTool(var, object, result) ? result : Viewable::AttachObject(var, object);
}

Text HIDesignViewerProject::AttachedName(const Viewable* child) const {
    // These names mirror the rows: 298.0 for the clone tool, and 200 with the view's position in
    // scenarioViews (1 for the second view).
    if (child && child == cloneTool)
        return "CloneHIScenarioTool.298.0(" + VarDescription::EscapeChildName(child->GetName()) + ")";
    for (int i = 0; i < scenarioViews.Count(); ++i)
        if (scenarioViews[i] == child)
            return FormattedText("HIDesignViewerScenario.200.%d(%s)", i, VarDescription::EscapeChildName(child->GetName()).c_str());
    return Viewable::AttachedName(child);
}

const ObjectTypeInfo* HIDesignViewerProject::GetObjectType(const ObjectTypeInfo* asked) const {
    if (asked) return Viewable::GetObjectType(asked);
    // With no type asked for, the scenario viewer type is returned, which is what AddScenarioView
    // uses to build views.
    return scenarioViewerType("HIDesignViewerGrassRootProjectObject");
}

// ---- record ----

bool HIDesignViewerProject::RecallClassData(BinaryFile& file, int version) {
    IHeatIntegrationProject* recalled = nullptr;
    // A failed pointer read returns false before anything is bound; binding with recalled set
    // leaves the views to recallScenarioLinks.
    if (!RecallProjectPointer(file, CaseEngineeringManager2(this), recalled)) return false;
    SetEngineeringProject(recalled, 1);
    return recallScenarioLinks(file, version);
}
