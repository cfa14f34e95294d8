// Every command word of every view a targets case, a design, a split design, a locked design, a
// retrofit, a site case, a new project's empty scenario and that project emptied of it show (the
// words each view's form lists), sent bare, each on the case as
// it was opened, with the first question declined and the first file picker cancelled: the
// command answers by the framework's one rule. Either it refuses or has nothing to do (answer 0,
// one message, the saved case byte for byte the one before), or it acts (answer 1, no error
// message, and the case saves and reopens). In the module itself: each case made once, opened
// anew for each word, saved and reopened in memory.
#ifdef KESTRIN_HOST_EXE
#include "tests/views/session/FormSweep.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace form_sweep;

// The words no bare sweep should send: those that wait on a solver or a search for longer than CI
// gives a row (each has its own tests, with a plant sized for them).
bool sweptBare(const Text& word) {
    static const std::set<Text> slow = {"SearchSubsets", "AutomaticHENDesign", "RunAutomaticDesign", "Optimize",
                                        "OptimizeDesign", "RunRetrofitOptimization", "RetrofitNow",
                                        "SelectRetrofitNow", "SmartComplete"};
    return !slow.count(word);
}

// The views each case opens for the sweep: the cell sweeps' own, and on the locked network the
// event planner and a schedule besides, whose words act on what operation holds.
std::string commandOpenings(const std::string& name) {
    if (name == "locked")
        return openings(name) + "cmd ShowEventPlannerView\nopen @last\nopen MyOwnerObject\n"
                                "cmd AddScheduleToDesign\n";
    return openings(name);
}

struct Worded {
    Text path;  // the view's path from the case's top view
    Text type;
    Text word;
};

std::vector<Worded> wordsOf(const std::string& name) {
    OpenCase c;
    if (!c.Read(bytesOf(casePath(name)))) return {};
    {
        ViewScriptRunner runner(c.root, startOf(c.root, name));
        runner.Run(commandOpenings(name), "open");
    }
    std::vector<Viewable*> views;
    collect(c.root, views);
    std::vector<Worded> words;
    std::set<std::pair<Text, Text>> seen;  // one view of each type answers for its kind
    for (Viewable* view : views) {
        const ObjectTypeInfo* type = view->GetViewType();
        if (!type) continue;
        FormDescription described;
        type->LoadVariables(described);
        for (const Text& word : described.Commands()) {
            if (!sweptBare(word) || !seen.insert({type->GetName(), word}).second) continue;
            words.push_back({ViewPath(view), type->GetName(), word});
        }
    }
    Session::Instance().Reset();
    return words;
}

// The cases where the case view, the project's viewer and the scenario viewer have nothing to act
// on: a new project's empty scenario (with its empty design), and the project emptied of it.
bool idle(const std::string& name) { return name == "bare" || name == "emptied"; }

// The views that hold the case's studies: the case view, the project's (or site's) viewer and the
// scenario viewers.
bool ofTheCase(Viewable* view) {
    for (const char* type : {ChiView::TypeName, ChiTotalSiteView::TypeName, HIDesignViewerProject::TypeName,
                             HIDesignViewerTotalSite::TypeName, HIDesignViewerScenario::TypeName})
        if (view->IsA(type)) return true;
    return false;
}

bool showedSomething(const ViewScriptStep& step) {
    int sent = 0;
    for (const SessionEntry& e : step.journal) {
        if (e.event == SessionEvent::ViewOpened || e.event == SessionEvent::FormClosed || e.event == SessionEvent::Response)
            return true;
        // The first line sent is the word itself.
        if (e.event == SessionEvent::MessageSent && ++sent > 1) return true;
    }
    return false;
}

class ViewCommandSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(ViewCommandSweep, EveryCommandRefusesWithOneMessageAndNoChangeOrActsAndSaves) {
    const std::string name = GetParam();
    const std::vector<std::uint8_t> original = bytesOf(casePath(name));
    ASSERT_FALSE(original.empty()) << casePath(name);
    const std::vector<Worded> words = wordsOf(name);
    std::vector<std::string> faults;
    int refused = 0, acted = 0;
    for (const Worded& w : words) {
        OpenCase c;
        if (!c.Read(original)) {
            faults.push_back("the case no longer opens");
            break;
        }
        {
            ViewScriptRunner opener(c.root, startOf(c.root, name));
            opener.Run(commandOpenings(name), "open");
        }
        Viewable* view = w.path.empty() ? c.root : ResolveViewPath(c.root, w.path);
        const std::string what = std::string(w.type.c_str()) + " " + w.path.c_str() + ": cmd " + w.word.c_str();
        if (!view) {
            faults.push_back(what + ": the view is not there on a fresh opening");
            continue;
        }
        const std::vector<std::uint8_t> before = c.Save();
        Session::Instance().Reset();
        ViewScriptRunner runner(c.root, view);
        runner.Run("answer 0\nfile cancel\ncmd " + w.word, "sweep");
        if (runner.Steps().size() != 3u || !runner.Error().empty()) {
            faults.push_back(what + ": " + runner.Error().c_str());
            continue;
        }
        const ViewScriptStep& step = runner.Steps().back();
        const auto [keys, told, errors] = WhatTheStepTold(step);
        // Where there is nothing to act on, an answer of 1 shows for something: the case changed,
        // or a form opened or closed, a question asked, another word sent. "Go" is the one word
        // whose whole work is to answer.
        if (idle(name) && ofTheCase(view) && step.result == 1 && w.word != "Go" && c.Save() == before &&
            !showedSomething(step)) {
            faults.push_back(what + ": answered 1 and did nothing");
            ++acted;
            continue;
        }
        if (step.result == 0) {
            ++refused;
            if (told != 1) faults.push_back(what + ": answered 0, told" + keys.c_str());
            else if (c.Save() != before) faults.push_back(what + ": answered 0 (" + keys.c_str() + "), yet the case changed");
        } else {
            ++acted;
            if (errors) faults.push_back(what + ": answered " + std::to_string(step.result) + " with" + keys.c_str());
            OpenCase reopened;
            if (!reopened.Read(c.Save())) faults.push_back(what + ": acted, and the case no longer saves and reopens");
        }
        Session::Instance().Reset();
    }
    std::ostringstream all;
    for (const std::string& f : faults) all << f << "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << words.size() << " commands:\n" << all.str();
    EXPECT_GT(refused, 0) << name;
    EXPECT_GT(acted, 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewCommandSweep,
                         ::testing::Values("targets", "design", "split", "locked", "retrofit", "site", "bare", "emptied"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The event planner, the grid and the design viewer, each word run where it has nothing to do:
// answer 0, one message (the key given; a file picker cancelled is the user's own word), the case
// saved byte for byte as before. The views keep state of their own the case does not hold (the
// planner's plans, the grid's zoom), so each row sets the state in which the word has nothing to
// do.
struct NothingToDo {
    const char* name;
    const char* opened;  // a case of casePath
    const char* before;  // the steps from the case's first view to the view under test, and its state
    const char* word;
    const char* key;     // the one message
};
void PrintTo(const NothingToDo& n, std::ostream* out) { *out << n.name; }

#define PLANNER "cmd ShowEventPlannerView\nopen @last\n"
#define GRID "open HENDiagramObject.200(Network HENDiagram)\n"

const NothingToDo kNothingToDo[] = {
    // The event planner of the locked network, with no plan, or one with no task.
    {"PlannerTasksWithNoPlan", "locked", PLANNER, "ShowEventTasksView", "NoEventSelected"},
    {"PlannerStepUpWithNoPlan", "locked", PLANNER, "StepUp", "NoEventSelected"},
    {"PlannerStepDownWithNoPlan", "locked", PLANNER, "StepDown", "NoEventSelected"},
    {"PlannerTopWithNoPlan", "locked", PLANNER, "TopOfList", "NoEventSelected"},
    {"PlannerBottomWithNoPlan", "locked", PLANNER, "BottomOfList", "NoEventSelected"},
    {"PlannerTopOfTheOnlyPlan", "locked", PLANNER "cmd CreateNewEventPlan\n", "TopOfList", "EntryAtEndOfList"},
    {"PlannerDeleteWithNoPlan", "locked", PLANNER, "DeleteEventPlan", "NoEventSelected"},
    {"PlannerSaveCancelled", "locked", PLANNER "cmd CreateNewEventPlan\n", "SaveEventPlan", "ExportEventPlanTitle"},
    {"PlannerOpenCancelled", "locked", PLANNER, "OpenEventPlanFile", "ImportEventPlanTitle"},
    {"PlannerEventsWithNoPlan", "locked", PLANNER, "CreateNewEvents", "NoEventSelected"},
    {"PlannerEventsOfAPlanWithNoTask", "locked", PLANNER "cmd CreateNewEventPlan\n", "CreateNewEvents",
     "EventPlanHasNoTasks"},
    {"PlannerRunWithNoPlan", "locked", PLANNER, "ExecuteNewEvents", "NoEventSelected"},
    {"PlannerRunOfAPlanWithNoTask", "locked", PLANNER "cmd CreateNewEventPlan\n", "ExecuteNewEvents",
     "EventPlanHasNoTasks"},
    // The grid of the design: a fit in force, every line shown or hidden, a preset chosen, no
    // line chosen or one at the end, no configuration name typed.
    {"GridFitWidthInForce", "design", GRID "cmd FitWidth\n", "FitWidth", "ZoomAlreadyInForce"},
    {"GridFitBothInForce", "design", GRID "cmd FitBoth\n", "FitBoth", "ZoomAlreadyInForce"},
    {"GridNormalZoomInForce", "design", GRID "cmd FitWidth\n", "NormalZoom", "ZoomAlreadyInForce"},
    {"GridNormalZoomUnderFitBoth", "design", GRID "cmd FitBoth\n", "NormalZoom", "ZoomAlreadyInForce"},
    {"GridZoomOutOnTheWholeDiagram", "design", GRID "cmd FitBoth\n", "ZoomOut", "WholeDiagramShown"},
    {"GridPresetDeleted", "design", GRID, "DeleteConfiguration", "DeleteConfigError"},
    {"GridShowAllWithNoneHidden", "design", GRID, "ShowAll", "NoStreamLineHidden"},
    {"GridHideAllWithAllHidden", "design", GRID "cmd HideAll\n", "HideAll", "NoStreamLineShown"},
    {"GridNewOrderWithNoNameTyped", "design", GRID, "NewStreamOrderView", "NoConfigurationNameTyped"},
    {"GridStepUpAtTheTop", "design", GRID, "StepUp", "EntryAtEndOfList"},
    {"GridStepDownAtTheEnd", "design", GRID "set YIndex.200 5\n", "StepDown", "EntryAtEndOfList"},
    {"GridTopAtTheTop", "design", GRID "set YIndex.200 0\n", "TopOfList", "EntryAtEndOfList"},
    {"GridBottomAtTheEnd", "design", GRID "set YIndex.200 5\n", "BttmOfList", "EntryAtEndOfList"},
    // The design viewer of an unlocked network with no split, and of the locked one.
    {"DesignSplitFlowsWithNoSplit", "design", "", "OptimizeSplitFlows", "NoSplitToOptimise"},
    {"DesignSplitRunWithNoSplit", "design", "", "RunSplitOptimization", "NoSplitToOptimise"},
    {"DesignLockedAgain", "locked", "", "LockOperation", "OperationLockedAlready"},
    {"DesignEventRemovedWithNoneChosen", "locked", "", "RemoveEventFromSchedule", "NoScheduleEventSelected"},
    {"DesignEventAddedWithNoSchedule", "locked", "", "AddEventToSchedule", "NoScheduleSelected"},
    {"DesignScheduleOfNoEvent", "locked", "", "SetSelectedObjToSchedule", "NoScheduleEventSelected"},
    {"DesignTargetsListedAgain", "locked", "", "BuildTextList", "EventTargetListUnchanged"},
    {"DesignStatusLineClearedWithNothingShown", "locked", "", "ClearStatusBar", "StatusLineEmpty"},
    // Where the network is not locked, or no schedule is chosen: what operation words need is not there.
    {"DesignRetrofitResultDeletedWithNoneMade", "design", "", "DeleteNewRetrofitDesign", "NoRetrofitDesignToDelete"},
    {"DesignReconciledUnlocked", "design", "", "Reconcile", "ReconcileNeedsLock"},
    {"DesignScheduleAddedUnlocked", "design", "", "AddScheduleToDesign", "OperationNotLocked"},
    {"DesignScheduleRunUnlocked", "design", "", "ExecuteSchedule", "OperationNotLocked"},
    {"DesignDefaultStateResetUnlocked", "design", "", "ResetDefaultState", "OperationNotLocked"},
    {"DesignUnlockedAgain", "design", "", "UnlockOperation", "OperationNotLocked"},
    {"DesignOperationsSolvedUnlocked", "design", "", "SolveOperations", "NoOperationToModify"},
    {"DesignOperationModifiedUnlocked", "design", "", "ModifyOperation", "NoOperationToModify"},
    {"DesignScheduleRemovedWithNoneChosen", "locked", "", "RemoveScheduleFromDesign", "NoScheduleSelected"},
    {"DesignScheduleRunWithNoneChosen", "locked", "", "ExecuteSchedule", "NoScheduleSelected"},
    {"DesignThroughputWithNoSchedule", "locked", "", "AcceptThroughputChanges", "NoScheduleSelected"},
};

class ViewCommandSweepNothingToDo : public ::testing::TestWithParam<NothingToDo> {};

TEST_P(ViewCommandSweepNothingToDo, AnswersZeroWithOneMessageAndTheCaseAsItWas) {
    const NothingToDo& n = GetParam();
    OpenCase c;
    ASSERT_TRUE(c.Read(bytesOf(casePath(n.opened)))) << n.opened;
    ViewScriptRunner opener(c.root, startOf(c.root, n.opened));
    opener.Run(Text("answer 1\n") + n.before, "open");
    ASSERT_TRUE(opener.Error().empty()) << opener.Error().c_str();
    Viewable* view = opener.Current();
    const std::vector<std::uint8_t> before = c.Save();
    Session::Instance().Reset();
    ViewScriptRunner runner(c.root, view);
    runner.Run(Text("answer 0\nfile cancel\ncmd ") + n.word, "sweep");
    ASSERT_EQ(3u, runner.Steps().size()) << runner.Error().c_str();
    const ViewScriptStep& step = runner.Steps().back();
    const auto [keys, told, errors] = WhatTheStepTold(step);
    EXPECT_EQ(0, step.result) << keys.c_str();
    EXPECT_EQ(1, told) << keys.c_str();
    EXPECT_NE(std::string::npos, std::string(keys.c_str()).find(n.key)) << keys.c_str();
    EXPECT_TRUE(c.Save() == before) << "the case changed";
    Session::Instance().Reset();
}

INSTANTIATE_TEST_SUITE_P(Rows, ViewCommandSweepNothingToDo, ::testing::ValuesIn(kNothingToDo),
                         [](const ::testing::TestParamInfo<NothingToDo>& info) { return std::string(info.param.name); });

// The words of the three views' forms that always act (a view or form opened, a plan made, a
// toggle turned, a run) or are swept above: a word the forms add later is met here first.
TEST(ViewCommandSweepNothingToDo, EveryWordOfTheThreeFormsIsSweptOrAlwaysActs) {
    const std::set<Text> acts = {
        // The planner: a new plan is always made.
        "CreateNewEventPlan",
        // The grid: a zoom in always narrows the view; forms opened; toggles.
        "ZoomIn", "OpenNewConfig", "OpenStreamConfigs", "OpenNotes", "OpenNewOrderView", "ShowPinch", "SwitchDirections",
        // The design viewer: the views and forms it opens.
        "OpenOptimizeView", "OpenOptimizerWizardView", "OpenTopRightView", "OpenFreedomView", "OpenHXStatus",
        "OpenSelectedPalette", "OpenHotUtil", "OpenColdUtil", "OpenPerformanceView", "OpenNetworkCostView",
        "OpenTargetsView", "OpenDrivingForcePlot", "OpenBarChartPlot", "OpenTargets", "OpenHotTargetUtil",
        "OpenCoolTargetUtil", "OpenHeatExchangerView", "OpenCrossPinchView", "OpenRetrofitModificationView",
        "OpenProcessControlView", "OpenHXView", "ViewPlotStandalone", "OpenCPEliminationView", "OpenColdSegmentTable",
        "OpenHotSegmentTable", "OpenRetrofitOptionView", "OpenAddAreaHXView", "PopUpEventToScheduleView",
        "OpenWhatifAnalysisView", "OpenTrendAnalysisView", "OpenDefaultStateView", "ShowEventPlannerView"};
    // Words left for their own tables: the runs that wait on a solver or a search, and the
    // retrofit modes (each opens its constraints or runs).
    const std::set<Text> elsewhere = {"Optimize", "RetrofitNow", "AddNewHX", "ResqHX", "RepipHX", "UtilHX",
                                      "RunRetrofitOptimization"};
    std::set<std::pair<Text, Text>> swept;
    for (const NothingToDo& n : kNothingToDo) swept.insert({n.opened, n.word});
    const ObjectTypeRegistry* registry = ObjectTypeRegistry::Current();
    for (const char* type : {"EventPlannerObject", "HENDiagramObject", "HIDesignViewerDesignObject"}) {
        const ObjectTypeInfo* info = registry->Find(type);
        ASSERT_NE(nullptr, info) << type;
        FormDescription described;
        info->LoadVariables(described);
        ASSERT_FALSE(described.Commands().empty()) << type;
        for (const Text& word : described.Commands()) {
            bool found = acts.count(word) || elsewhere.count(word);
            for (const auto& [opened, w] : swept) found = found || w == word;
            EXPECT_TRUE(found) << type << ": " << word.c_str() << " is neither swept nor said to act";
        }
    }
}

}  // namespace
#endif
