// A command acts on the item the user selected, and on nothing else. Each row selects an item
// that is not the current one (a scenario, a design, a stream row, a schedule through its event),
// gives the command, and reads back both the selected item (changed) and the other (as it was);
// where the selection must survive a save, the case is saved and reopened between the two scripts.
// The streams a step leaves (deleted, copied, switched) read after the reopen as the same streams
// typed fresh would.
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Selection {
    const char* label;
    std::string input;   // what `view` opens, with its options
    std::string script;  // selects an item that is not the current one, and gives the command
    std::string reopenedScript;  // when not empty: run on the case saved by `script`, reopened
    std::vector<std::string> expected;  // what the last run shows when the command acted on the selection
    const char* knownFailure = nullptr;  // a fault being mended elsewhere
};
[[maybe_unused]] void PrintTo(const Selection& s, std::ostream* os) { *os << s.label; }

// The operated network, locked for operation, as the schedules need it.
std::string OperatedCase() {
    static const ScratchFile file("sameselect", "operated.case", "", false);
    static const int made = RunHost("design " + ExamplePath("operated-streams.csv") + " " +
                                    ExamplePath("operated-network.csv") + " --save " + file.path)
                                .exitCode;
    (void)made;
    return file.path;
}

// The four-stream table with H1 and C1 forbidden to match.
std::string ForbiddenCase() {
    static const ScratchFile file("sameselect", "forbidden.case", "", false);
    static const int made =
        RunHost("targets " + ExamplePath("four-streams.csv") + " --forbid H1:C1 --save " + file.path).exitCode;
    (void)made;
    return file.path;
}

// The four-stream table with H1 and C1, and H2 and C2, forbidden to match.
std::string ForbiddenPairsCase() {
    static const ScratchFile file("sameselect", "forbidden-pairs.case", "", false);
    static const int made = RunHost("targets " + ExamplePath("four-streams.csv") +
                                    " --forbid H1:C1 --forbid H2:C2 --save " + file.path)
                                .exitCode;
    (void)made;
    return file.path;
}

// The four streams with LP Steam Generation, a utility that earns a credit, as the third utility.
std::string GenerationCase() {
    static const ScratchFile file("sameselect", "generation.csv",
                                  "name,supply,target,cp,h,kind\nH1,170,60,3,0.2,process\nH2,150,30,1.5,0.2,process\n"
                                  "C1,20,135,2,0.2,process\nC2,80,140,4,0.2,process\nHP Steam,,,,,utility\n"
                                  "Cooling Water,,,,,utility\nLP Steam Generation,,,,,utility\n");
    return file.path;
}

// The four streams with a stream that earns a credit typed in full (LP Steam Generation's own
// temperatures, at a credit of 50 per kW and year) and one bought at a price of its own.
std::string CreditTableCase() {
    static const ScratchFile file("sameselect", "credit.csv",
                                  "name,supply,target,cp,h,cost,kind\nH1,170,60,3,0.2,,process\nH2,150,30,1.5,0.2,,process\n"
                                  "C1,20,135,2,0.2,,process\nC2,80,140,4,0.2,,process\nHP Steam,,,,,,utility\n"
                                  "Cooling Water,,,,,,utility\nLP Steam Generation,124,125,,6,-50,utility\n"
                                  "Own Water,20,30,,1,3,utility\n");
    return file.path;
}

// C2's temperature link with H1's temperature ticked, back on the scenario viewer (lines 1-7); and
// what the link reads: its candidates and their ticks.
const std::string kLinkOfC2OnH1 = "cmd AddDefaultDesign\nset Switch.601 1\nset Switch.600.3 1\nopen @last\n"
                                  "set Switch.100.0 1\nopen MyOwnerObject\nopen MyOwnerObject\n";
const std::string kReadLink = "open LinkTableCollection.200\nopen LinkTable.200.0\ntext PStreamName.100.[]\n"
                              "get Switch.100.[]\nopen MyOwnerObject\nopen MyOwnerObject\n";

// H3 (100 to 40 C at 1 kW/C) typed into the spare row of the four-stream table.
const std::string kTypeH3 = "settext StrName.401.4 H3\nset Temperature.402.4 100\nset Temperature.403.4 40\n"
                            "set HeatCapacityFlow.404.4 1\n";

// A threshold problem: H1 cooled by C1 and by cooling water, no heat bought, no pinch.
std::string ThresholdCase() {
    static const ScratchFile file("sameselect", "threshold.csv",
                                  "name,supply,target,cp,h,kind\nH1,170,60,3,0.2,process\nC1,20,135,2,0.2,process\n"
                                  "HP Steam,,,,,utility\nCooling Water,,,,,utility\n");
    return file.path;
}

// From the case view: the four-stream scenario "base" cloned as "part" with C1 unticked.
const std::string kCloneWithoutC1 =
    "attach Viewable.299 base\nopen HIDesignViewerProject.200.0\ncmd CloneHI\nopen CloneHIScenarioTool.298\n"
    "cmd ObjectSelectionToggledOnDataEnum 1002\nsettext ExtraData.100 part\ncmd clone\n";

// From the case view: "base" appended whole into a new, empty "Scenario 1".
const std::string kAppendBaseIntoANewScenario =
    "open HIDesignViewerProject.200.0\ncmd AddDefaultScenario\nopen MyOwnerObject\nattach Viewable.299 base\n"
    "open HIDesignViewerProject.200.0\ncmd CloneHI\nopen CloneHIScenarioTool.298\nset Enum.202 1\n";

// On "base" (the scenario viewer open): the set "alpha" (a = 100000, b = 1000) prices H1-C1 and
// H2-C2.
const std::string kAlphaOnTwoMatches =
    "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nsettext ExtraData.500.1 alpha\n"
    "set Cost.501.1 100000\nset ExtraData.502.1 1000\nset Enum.510.0.0 1\nset Enum.510.1.1 1\nopen MyOwnerObject\n"
    "open MyOwnerObject\n";

// From the case view: C2's link made on "base" (H1 ticked), then "base" cloned as "part" with the
// stream of `toggle` (1000 H1 ... 1003 C2) unticked, or whole; and what "part" reads after a reopen.
std::string LinkedThenCloned(const std::string& toggle) {
    return "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\n" + kLinkOfC2OnH1 +
           "open MyOwnerObject\nopen MyOwnerObject\nattach Viewable.299 base\nopen HIDesignViewerProject.200.0\n"
           "cmd CloneHI\nopen CloneHIScenarioTool.298\n" +
           (toggle.empty() ? "" : "cmd ObjectSelectionToggledOnDataEnum " + toggle + "\n") +
           "settext ExtraData.100 part\ncmd clone\n";
}
const std::string kPartsLinks = "attach Viewable.299 part\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\n"
                                "text StrName.402.[]\nget PinchNo.200\n";

const std::vector<Selection>& Selections() {
    static const std::vector<Selection> rows = {
        // "Scenario 1" is added (and current); "base" is selected on the case view and renamed.
        {"ScenarioRenamed",
         ExamplePath("four-streams.csv") + " --open case",
         "open HIDesignViewerProject.200.0\ncmd AddDefaultScenario\nopen MyOwnerObject\nattach Viewable.299 base\n"
         "open HIDesignViewerProject.200.0\nsettext ExtraData.208 Winter\ncmd RenameView\n"
         "open HIDesignViewerScenario.200.0\nopen MyOwnerObject\nopen HIDesignViewerScenario.200.1\n",
         "",
         {"open HIDesignViewerScenario.200.0\n  text Winter\n", "open HIDesignViewerScenario.200.1\n  text Scenario 1\n"}},
        // "Winter" is added (and current); "Design 1" is selected on the case view and renamed.
        {"DesignRenamed",
         "--new hi-project P --open case",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\ncmd AddDefaultDesign Winter\n"
         "open MyOwnerObject\nopen MyOwnerObject\nattach Viewable.299 Design 1\nopen HIDesignViewerProject.200.0\n"
         "open HIDesignViewerScenario.200.0\nsettext ExtraData.208 Summer\ncmd RenameView\ntext ExtraData.650.[]\n",
         "",
         {"text ExtraData.650.[]\n  text Summer\n  text Winter\n"}},
        // "Scenario 1" is added (and current); "base" is selected on the case view and deleted.
        {"ScenarioDeleted",
         ExamplePath("four-streams.csv") + " --open case",
         "open HIDesignViewerProject.200.0\ncmd AddDefaultScenario\nopen MyOwnerObject\nattach Viewable.299 base\n"
         "open HIDesignViewerProject.200.0\nanswer 1\nexpect ConfirmDeleteHIScenario\ncmd RemoveFromDesignView\n"
         "open HIDesignViewerScenario.200.0\n",
         "",
         {"open HIDesignViewerScenario.200.0\n  text Scenario 1\n"}},
        // "Winter" and "Summer" are added (the last current); "Design 1" is selected and removed at
        // once (no question): the two others stay.
        {"DesignRemovedWithoutAQuestion",
         "--new hi-project P --open case",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\ncmd AddDefaultDesign Winter\n"
         "cmd AddDefaultDesign Summer\nopen MyOwnerObject\nopen MyOwnerObject\nattach Viewable.299 Design 1\n"
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\ncmd RemoveDesignFromEAC\n"
         "text ExtraData.650.[]\n",
         "",
         {"text ExtraData.650.[]\n  text Winter\n  text Summer\n"}},
        // The stream table's third row (C1) is selected and switched to a utility: H1, the first
        // row, stays a process stream.
        {"StreamRowSwitched",
         ExamplePath("four-streams.csv"),
         "set RowPos.105 2\ncmd SwitchProcessToUtil\ntext StrName.401.[]\n",
         "",
         {"text StrName.401.[]\n  text H1\n  text H2\n  text C2\n"}},
        // Two schedules, the second executed; the first is selected through its event, whose value
        // is typed, and executed: C1 at 0.6 kg/s, not the second schedule again.
        {"ScheduleExecuted",
         OperatedCase() + " --open design",
         "cmd LockOperation\ncmd AddScheduleToDesign\nset ExtraData.587 6\nsettext HXSelection.389 C1\n"
         "cmd AddEventToSchedule\nset ExtraData.358 0.55\ncmd AddScheduleToDesign\nset ExtraData.587 1\n"
         "settext HXSelection.389 E100\ncmd AddEventToSchedule\nset ExtraData.358 200\ncmd ExecuteSchedule\n"
         "open ScheduleTypeView.301(Event Summary)\nopen ScheduleItemView.300.0\nopen EventItemView.301.0\n"
         "set ExtraData.358 0.6\nopen MyOwnerObject\nopen MyOwnerObject\nopen MyOwnerObject\ncmd ExecuteSchedule\n"
         "get HeatFlow.304.[]\ntext ExtraData.230\n",
         "",
         {"value 240 155.629", "text Last schedule executed: Event-P1\n"}},
        // "Design 1" cloned as "Copy", saved; reopened, "Design 1" is selected and deleted: "Copy"
        // stays.
        {"DesignDeletedAfterAReopen",
         "--new hi-project P --open case",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nsettext ExtraData.208 Copy\n"
         "cmd CloneDesign\n",
         "attach Viewable.299 Design 1\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\n"
         "answer 1\nexpect ConfirmDeleteHENDesign\ncmd RemoveFromDesignView\ntext ExtraData.650.[]\n",
         {"text ExtraData.650.[]\n  text Copy\n"}},
        // The streams a scenario keeps are the ones it reads, as if typed fresh: deleting a stream
        // of the only forbidden match (H1 or C1) ends the match with it, and the Bath area of the
        // three streams left comes back (90.97 m2; a table of H2, C1, C2 with the utilities reads
        // the same) with every utility method, after the save too.
        {"ForbiddenHotStreamDeleted",
         ForbiddenCase(),
         "answer 1\nexpect DeleteStreamError\nexpect ChangingToBathChoseUnForbidAll\nsettext StrName.401.0 \n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nget Area.200\nset TargetMethod.450 0\n",
         {"get Area.200\n  value 90.97293", "set TargetMethod.450 0\n  result 1\n"}},
        {"ForbiddenColdStreamDeleted",
         ForbiddenCase(),
         "answer 1\nexpect DeleteStreamError\nexpect ChangingToBathChoseUnForbidAll\nsettext StrName.401.2 \n"
         "set TargetMethod.450 0\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nget Area.200\nget TargetMethod.450\n",
         {"get Area.200\n  value ", "get TargetMethod.450\n  value 0\n"}},
        // H1 made a utility lets go of its forbidden match as a deletion does: the matrix of H2
        // against C1 and C2 reads 0, every placement method is open, and switched back after the
        // save the four streams read their Bath area (253.30 m2) with no match forbidden.
        {"ForbiddenStreamSwitchedToAUtility",
         ForbiddenCase(),
         "set RowPos.105 0\nexpect ChangingToBathChoseUnForbidAll\ncmd SwitchProcessToUtil\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nget Switch.1200.[].[]\n"
         "set TargetMethod.450 0\nset TargetMethod.450 1\nset RowPos.106 2\ncmd SwitchUtilToProcess\n"
         "get Switch.1200.[].[]\nget Area.200\n",
         {"get Switch.1200.[].[]\n  value 0\n  value 0\n", "set TargetMethod.450 0\n  result 1\n",
          "get Switch.1200.[].[]\n  value 0 0\n  value 0 0\n", "get Area.200\n  value 253.29"}},
        // H1 made a utility, the case saved and reopened, and H1 made a process stream again:
        // it meets the cooling water as the same streams typed fresh do (H2, C1, C2, H1 with
        // H2-C2 forbidden: 252.60 m2), as it does without the reopen between.
        {"ForbiddenPairsStreamSwitchedBackAfterAReopen",
         ForbiddenPairsCase(),
         "set RowPos.105 0\ncmd SwitchProcessToUtil\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nset RowPos.106 2\ncmd SwitchUtilToProcess\n"
         "get Area.200\n",
         {"get Area.200\n  value 252.602"}},
        // With H1 and C1 forbidden to match on shell-and-tube exchangers, the scenario viewer shows
        // the countercurrent area `targets` prints beside the shell-and-tube one, after a reopen too.
        {"ForbiddenMatchShowsTheCountercurrentArea",
         ForbiddenCase(),
         "get Area.200\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nget Area.200\n",
         {"get Area.200\n  value 226.3285"}},
        // H1, a term of C2's temperature link, made a utility leaves the link at once, its tick with
        // it; made a process stream again it is a candidate once more, last and unticked, as the
        // same steps with a save and reopen between them leave it.
        {"LinkTermOfAStreamSwitchedToAUtility",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + "set RowPos.105 0\ncmd SwitchProcessToUtil\n" + kReadLink +
             "set RowPos.106 2\ncmd SwitchUtilToProcess\n" + kReadLink,
         "",
         {"text PStreamName.100.[]\n  text H2\n  text C1\n13: get Switch.100.[]\n  value 0 0\n",
          "text PStreamName.100.[]\n  text H2\n  text C1\n  text H1\n21: get Switch.100.[]\n  value 0 0 0\n"}},
        // A stream typed after C2's link exists is a candidate of it at once, last and unticked, as
        // the same steps with a save and reopen between them leave it; so is H1 deleted and typed
        // again (its tick gone with it).
        {"StreamTypedAfterALinkIsItsCandidate",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + kTypeH3 + kReadLink,
         "",
         {"text PStreamName.100.[]\n  text H1\n  text H2\n  text C1\n  text H3\n", "get Switch.100.[]\n  value 1 0 0 0\n"}},
        {"StreamTypedAfterALinkIsItsCandidateAfterAReopen",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + kTypeH3,
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\n" + kReadLink,
         {"text PStreamName.100.[]\n  text H1\n  text H2\n  text C1\n  text H3\n", "get Switch.100.[]\n  value 1 0 0 0\n"}},
        // Renamed, a term's stream (H1 to H9) and the linked stream (C2 to C9) keep the link and its
        // tick after a save and reopen, as the same streams typed under those names would.
        {"LinkOfRenamedStreamsAfterAReopen",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + "settext StrName.401.0 H9\nsettext StrName.401.3 C9\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nopen LinkTableCollection.200\n"
         "open LinkTable.200.0\ntext PStreamName.100.[]\nget Switch.100.[]\n",
         {"open LinkTable.200.0\n  text C9\n", "text PStreamName.100.[]\n  text H9\n  text H2\n  text C1\n",
          "get Switch.100.[]\n  value 1 0 0\n"}},
        {"DeletedStreamTypedAgainIsACandidate",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + "answer 1\nexpect DeleteStreamError\nsettext StrName.401.0 \nsettext StrName.401.3 H1\n"
                         "set Temperature.402.3 170\nset Temperature.403.3 60\nset HeatCapacityFlow.404.3 3\n" + kReadLink,
         "",
         {"text PStreamName.100.[]\n  text H2\n  text C1\n  text H1\n", "get Switch.100.[]\n  value 0 0 0\n"}},
        // A copy is the scenario as typed: C2's link comes along with its tick on H1; with H1 left
        // behind the link stays without that term, as a deletion of H1 leaves it; with C2 left
        // behind there is no link. Read after a save and reopen.
        {"TemperatureLinkCarriedByACopy",
         ExamplePath("four-streams.csv") + " --open case",
         LinkedThenCloned(""),
         kPartsLinks + kReadLink,
         {"text StrName.402.[]\n  text C2\n", "text PStreamName.100.[]\n  text H1\n  text H2\n  text C1\n",
          "get Switch.100.[]\n  value 1 0 0\n"}},
        {"TemperatureLinkTermLeftOutOfACopy",
         ExamplePath("four-streams.csv") + " --open case",
         LinkedThenCloned("1000"),
         kPartsLinks + kReadLink,
         {"text StrName.402.[]\n  text C2\n", "text PStreamName.100.[]\n  text H2\n  text C1\n",
          "get Switch.100.[]\n  value 0 0\n"}},
        // An append into a scenario that exists keeps that scenario's links as they were and
        // brings none: "Scenario 1" holds the four streams "from base" and no link.
        {"TemperatureLinkStaysOutOfAnAppend",
         ExamplePath("four-streams.csv") + " --open case",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\n" + kLinkOfC2OnH1 +
             "open MyOwnerObject\nopen MyOwnerObject\nattach Viewable.299 base\nopen HIDesignViewerProject.200.0\n"
             "cmd AddDefaultScenario\nopen MyOwnerObject\nattach Viewable.299 base\nopen HIDesignViewerProject.200.0\n"
             "cmd CloneHI\nopen CloneHIScenarioTool.298\nset Enum.202 1\ncmd clone\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\ntext StrName.401.[]\ntext StrName.402.[]\n"
         "get PinchNo.200\n",
         {"text C2 from base\n  text **New**\n4: text StrName.402.[]\n5: get PinchNo.200\n"}},
        {"LinkedStreamLeftOutOfACopy",
         ExamplePath("four-streams.csv") + " --open case",
         LinkedThenCloned("1003"),
         kPartsLinks,
         {"4: text StrName.402.[]\n5: get PinchNo.200\n"}},
        // C2, whose link's editor was opened, made a utility: its link goes and the editor with it,
        // as a deletion of C2 closes it; the form reads the three streams' links only.
        {"LinkOfAStreamSwitchedToAUtilityClosesItsEditor",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + "set RowPos.105 3\ncmd SwitchProcessToUtil\nform\nopen LinkTableCollection.200\n"
                         "text SimpleLinkStrName.300.[]\n",
         "",
         {"cmd SwitchProcessToUtil\n  result 1\n", "text SimpleLinkStrName.300.[]\n"}},
        {"LinkTermOfAStreamSwitchedToAUtilityAndReopened",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + "set RowPos.105 0\ncmd SwitchProcessToUtil\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nset RowPos.106 2\ncmd SwitchUtilToProcess\n" +
             kReadLink,
         {"text PStreamName.100.[]\n  text H2\n  text C1\n  text H1\n8: get Switch.100.[]\n  value 0 0 0\n"}},
        // A copy without C1 holds no forbidden match: the Bath area of H1, H2, C2 (118.64 m2) and
        // the user-supplied loads are open to it.
        {"ForbiddenStreamLeftOutOfACopy",
         ForbiddenCase() + " --open case",
         kCloneWithoutC1,
         "attach Viewable.299 part\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nget Area.200\n"
         "set TargetMethod.450 0\n",
         {"text part\n4: get Area.200\n  value 118.6406", "set TargetMethod.450 0\n  result 1\n"}},
        // A copy is the scenario as typed for the streams that come along: without C1 it keeps
        // H2-C2 forbidden (the area LP of H1, H2, C2 with that match forbidden, 162.02 m2, and
        // the placement on the grand composite curve); an append of "base" whole into an empty
        // scenario keeps H1-C1 (226.33 m2, as "base" reads), and says what that makes of its
        // targets. Unticked by the user, the forbidden matches stay behind (the Bath area of
        // the four streams, 253.30 m2).
        {"ForbiddenMatchOfStreamsThatComeAlongCarriedByACopy",
         ForbiddenPairsCase() + " --open case",
         kCloneWithoutC1,
         "attach Viewable.299 part\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nget Area.200\n"
         "get Switch.1200.[].[]\nexpect OnlyGCCBasedAllowedIfForbidden\nset TargetMethod.450 0\n",
         {"text part\n4: get Area.200\n  value 162.0208", "get Switch.1200.[].[]\n  value 0 1\n",
          "set TargetMethod.450 0\n  result 0\n"}},
        {"ForbiddenMatchCarriedByAnAppend",
         ForbiddenCase() + " --open case",
         kAppendBaseIntoANewScenario + "expect ChangingToLPAndGCCChoseForbidden\ncmd clone\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nget Area.200\nget Switch.1200.[].[]\n",
         {"text Scenario 1\n3: get Area.200\n  value 226.3285", "get Switch.1200.[].[]\n  value 1 0\n  value 0 0\n"}},
        {"ForbiddenMatchesUntickedStayBehind",
         ForbiddenCase() + " --open case",
         "attach Viewable.299 base\nopen HIDesignViewerProject.200.0\ncmd CloneHI\nopen CloneHIScenarioTool.298\n"
         "settext ExtraData.100 part\ncmd ObjectSelectionToggledOnDataEnum 3\ncmd clone\n",
         "attach Viewable.299 part\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nget Area.200\n",
         {"text part\n4: get Area.200\n  value 253.29"}},
        // So for the matches' cost models: without C1 the copy keeps H2-C2 priced by "alpha" (a
        // capital target of 141817.59, as H1, H2, C2 typed fresh with that match on "alpha" give);
        // a copy without the economic data, which hold "alpha", prices every match by the
        // default set (the capital target of the four streams, 215554.22).
        {"CostModelOfStreamsThatComeAlongCarriedByACopy",
         ExamplePath("four-streams.csv") + " --open case",
         kAlphaOnTwoMatches + kCloneWithoutC1,
         "attach Viewable.299 part\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nget Cost.654\n"
         "get Enum.510.[].[]\n",
         {"text part\n4: get Cost.654\n  value 141817.5894", "get Enum.510.[].[]\n  value 0 1 0\n  value 0 0 0\n"}},
        // An append into a scenario that exists prices its matches by that scenario's sets: the
        // matches "from base" bring no cost model, and the capital target is the four streams' on
        // the default set (215554.22).
        {"CostModelStaysOutOfAnAppend",
         ExamplePath("four-streams.csv") + " --open case",
         kAlphaOnTwoMatches + kAppendBaseIntoANewScenario + "cmd clone\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nget Cost.654\nget Enum.510.[].[]\n",
         {"text Scenario 1\n3: get Cost.654\n  value 215554.2227", "get Enum.510.[].[]\n  value 0 0 0\n  value 0 0 0\n"}},
        {"CostModelOfASetLeftBehindStaysBehind",
         ExamplePath("four-streams.csv") + " --open case",
         kAlphaOnTwoMatches + "attach Viewable.299 base\nopen HIDesignViewerProject.200.0\ncmd CloneHI\n"
         "open CloneHIScenarioTool.298\nsettext ExtraData.100 part\ncmd ObjectSelectionToggledOnDataEnum 2\ncmd clone\n",
         "attach Viewable.299 part\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nget Cost.654\n"
         "get Enum.510.[].[]\n",
         {"text part\n4: get Cost.654\n  value 215554.2227", "get Enum.510.[].[]\n  value 0 0 0\n  value 0 0 0\n"}},
        // H1 switched to a utility and saved; reopened and switched back, it has its cp of 3 again
        // and the targets of the four streams (20 and 60 kW), as in one session.
        {"KindSwitchedBackAfterAReopen",
         ExamplePath("four-streams.csv"),
         "set RowPos.105 0\ncmd SwitchProcessToUtil\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nset RowPos.106 2\ncmd SwitchUtilToProcess\n"
         "get HeatCapacityFlow.404.[]\nget HeatFlow.107\nget HeatFlow.108\n",
         {"value 1.5 2 4 3 kW/C\n", "get HeatFlow.107\n  value 20 kW\n", "get HeatFlow.108\n  value 60 kW\n"}},
        // A site scenario with its utility loads typed (25 and 65 kW) cloned: the copy keeps the
        // method and the loads (an operating cost of 2406.50, not the targets' 1978.80).
        {"SiteCloneKeepsTypedLoads",
         "--new hi-total-site Site1",
         kFourStreamSite + "set TargetMethod.450 0\nset HeatFlow.440.0 25\nset HeatFlow.440.1 65\nopen MyOwnerObject\n"
         "cmd CloneHI\nopen CloneHIScenarioTool.298\nsettext ExtraData.100 Copy\ncmd clone\n",
         "open HIDesignViewerTotalSite.200.0\nopen HIDesignViewerScenario.200.1\nget TargetMethod.450\n"
         "get HeatFlow.440.[]\nget CostPerTime.657\n",
         {"text Copy\n3: get TargetMethod.450\n  value 0\n", "value 25 65 kW\n", "value 2406.50"}},
        // With both cold streams deleted the steam carries nothing and is used to no temperature:
        // it reads 0 C, as H1 and H2 typed fresh with the utilities read, after a reopen too.
        {"UnusedSteamForgetsItsPlacedTemperature",
         ExamplePath("four-streams.csv"),
         "answer 1\nexpect DeleteStreamError\nsettext StrName.401.2 \nanswer 1\nexpect DeleteStreamError\n"
         "settext StrName.401.2 \n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nget HeatFlow.440.[]\n"
         "get Temperature.443.[]\n",
         {"get HeatFlow.440.[]\n  value 0 510 kW\n4: get Temperature.443.[]\n  value 0 25 C\n"}},
        // A column of pinches read without an index is its first row, as ".0" reads it (90 and 80 C,
        // pinch 1); a threshold problem has no pinch, and the index-less reads have nothing to show.
        {"PinchesReadWithoutAnIndex",
         ForbiddenCase(),
         "get Temperature.200\nget Temperature.203\nget CountPinch.200\n",
         "",
         {"get Temperature.200\n  value 90 C\n", "get Temperature.203\n  value 80 C\n", "get CountPinch.200\n  value 1\n"}},
        // Stream rows named without an index are the first row for texts and writes as for
        // values: H1's name, its supply (170 C) set to 175 and its cp (3) set to 7.
        {"StreamRowsWrittenWithoutAnIndex",
         ForbiddenCase(),
         "text StrName.401\nset Temperature.402 175\nget Temperature.402.[]\nset HeatCapacityFlow.404 7\n"
         "get HeatCapacityFlow.404.[]\nsettext StrName.401 HH\ntext StrName.401.[]\n",
         "",
         {"text StrName.401\n  text H1\n", "get Temperature.402.[]\n  value 175 150 20 80 C\n",
          "get HeatCapacityFlow.404.[]\n  value 7 1.5 2 4 kW/C\n", "text StrName.401.[]\n  text HH\n  text H2\n"}},
        {"NoPinchReadWithoutAnIndex",
         ThresholdCase(),
         "get PinchNo.200\nget CountPinch.200\nget Temperature.200\n",
         "",
         {"get PinchNo.200\n  value 0\n", "get CountPinch.200\n  value empty\n", "get Temperature.200\n  value empty C\n"}},
        // Typed loads short of the targets (10 and 50 kW of 20 and 60) leave the costs without a
        // result: the view reads them empty, as `targets` prints them not available.
        {"ShortTypedLoadsHaveNoCosts",
         ExamplePath("four-streams.csv"),
         "set TargetMethod.450 0\nset HeatFlow.440.0 10\nset HeatFlow.440.1 50\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nget CostPerTime.657\nget CostPerTime.651\n"
         "get Cost.654\nget HeatFlow.440.[]\n",
         {"get CostPerTime.657\n  value empty", "get CostPerTime.651\n  value empty", "get Cost.654\n  value empty",
          "value 10 50 kW\n"}},
        // A generation utility priced at 1 takes its credit (-1) again, on the stream table, the
        // site's defaults editor and the site's table alike; a bought one (LP Steam) takes none.
        {"GenerationUtilityTakesItsCreditAgain",
         GenerationCase(),
         "set CostPerEnergy.445.2 1\nset CostPerEnergy.445.2 -1\n",
         "",
         {"set CostPerEnergy.445.2 -1\n  result 1\n"}},
        // Renamed, a generation utility is still one: priced 2, it takes its credit (-2) again, and
        // so after a save and reopen with the price it pays; a utility of its own takes none.
        {"RenamedGenerationUtilityTakesItsCreditAgain",
         GenerationCase(),
         "settext StrNameU.440.2 MyGen\nset CostPerEnergy.445.2 2\nset CostPerEnergy.445.2 -2\n"
         "settext StrNameU.440.3 Own\nexpect SpecRange\nset CostPerEnergy.445.3 -1\n",
         "",
         {"set CostPerEnergy.445.2 -2\n  result 1\n", "set CostPerEnergy.445.3 -1\n  result 0\n"}},
        {"RenamedGenerationUtilityTakesItsCreditAfterAReopen",
         GenerationCase(),
         "settext StrNameU.440.2 MyGen\nset CostPerEnergy.445.2 2\n",
         "open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\ntext StrNameU.440.2\n"
         "set CostPerEnergy.445.2 -2\n",
         {"text MyGen\n", "set CostPerEnergy.445.2 -2\n  result 1\n"}},
        // A stream table gives a generation utility its credit as the views do, and the views refuse
        // one to a utility bought; the credit reads back as typed (50 per kW and year, per kWh).
        {"StreamTableTakesAGenerationUtilitysCredit",
         CreditTableCase(),
         "get CostPerEnergy.445.2\nexpect SpecRange\nset CostPerEnergy.445.3 -3\n",
         "",
         {"get CostPerEnergy.445.2\n  value -0.0057077", "set CostPerEnergy.445.3 -3\n  result 0\n"}},
        {"SiteGenerationUtilityTakesItsCreditAgain",
         "--new hi-total-site Site1",
         "cmd OpenUDB\nopen @last\nset CostPerEnergy.906.13 1\nset CostPerEnergy.906.13 -1\nexpect SpecRange\n"
         "set CostPerEnergy.906.0 -1\nopen MyOwnerObject\nattach UtilityNameView.599.0 LP Steam Generation\n"
         "set CostPerEnergy.445.0 1\nset CostPerEnergy.445.0 -1\n",
         "",
         {"set CostPerEnergy.906.13 -1\n  result 1\n", "set CostPerEnergy.906.0 -1\n  result 0\n",
          "set CostPerEnergy.445.0 -1\n  result 1\n"}},
        // A generation default renamed in the site's editor (no site stream bears its new name) keeps
        // the credit it holds: a credit typed again is taken.
        {"SiteGenerationDefaultRenamedKeepsItsCredit",
         "--new hi-total-site Site1",
         "cmd OpenUDB\nopen @last\nsettext ExtraData.901.13 Gen2\nset CostPerEnergy.906.13 -0.00684\n",
         "",
         {"set CostPerEnergy.906.13 -0.00684\n  result 1\n"}},
        // A generation default renamed in the site's editor and priced to pay (2) is still one that
        // earns: its credit (-2) is taken again, and so after a save and reopen; a default bought
        // (LP Steam, renamed too) takes none.
        {"SiteGenerationDefaultRenamedAndPricedTakesItsCreditAgain",
         "--new hi-total-site Site1",
         "cmd OpenUDB\nopen @last\nsettext ExtraData.901.13 Gen2\nset CostPerEnergy.906.13 2\n"
         "set CostPerEnergy.906.13 -2\nset CostPerEnergy.906.13 2\nsettext ExtraData.901.0 Bought\nexpect SpecRange\n"
         "set CostPerEnergy.906.0 -2\n",
         "open HIDesignViewerTotalSite.200.0\ncmd OpenUDB\nopen @last\ntext ExtraData.901.13\n"
         "set CostPerEnergy.906.13 -2\nexpect SpecRange\nset CostPerEnergy.906.0 -2\n",
         {"text Gen2\n", "set CostPerEnergy.906.13 -2\n  result 1\n", "set CostPerEnergy.906.0 -2\n  result 0\n"}},
        // A default bought (LP Steam) renamed with a generation utility's name, once that one is
        // renamed away, is still bought: neither its editor nor a site stream made from it takes a
        // credit, in the session or after a save and reopen.
        {"SiteBoughtDefaultNamedLikeAGenerationOneEarnsNone",
         "--new hi-total-site Site1",
         "cmd OpenUDB\nopen @last\nsettext ExtraData.901.13 G13\nsettext ExtraData.901.0 LP Steam Generation\n"
         "expect SpecRange\nset CostPerEnergy.906.0 -1\nopen MyOwnerObject\n"
         "attach UtilityNameView.599.0 LP Steam Generation\nexpect SpecRange\nset CostPerEnergy.445.0 -1\n",
         "open HIDesignViewerTotalSite.200.0\nexpect SpecRange\nset CostPerEnergy.445.0 -1\ncmd OpenUDB\nopen @last\n"
         "text ExtraData.901.0\nexpect SpecRange\nset CostPerEnergy.906.0 -1\n",
         {"set CostPerEnergy.906.0 -1\n  result 0\n", "set CostPerEnergy.445.0 -1\n  result 0\n",
          "text LP Steam Generation\n", "CostPerEnergy.906.0 -1\n  result 0\n"}},
        // A site stream made from a default that earns a credit (renamed Gen2 and priced 2) earns
        // one too: after a save and reopen it takes a credit of -2, as its default does.
        {"SiteStreamOfACreditDefaultTakesItsCredit",
         "--new hi-total-site Site1",
         "cmd OpenUDB\nopen @last\nsettext ExtraData.901.13 Gen2\nset CostPerEnergy.906.13 2\n",
         "open HIDesignViewerTotalSite.200.0\nattach UtilityNameView.599.0 Gen2\nset CostPerEnergy.445.0 -2\n",
         {"set CostPerEnergy.445.0 -2\n  result 1\n"}},
        // A site stream with a load typed on the site (40 kW), deleted and added again, is a new
        // stream of the site: no load of its own, after the save too.
        {"SiteStreamAddedAgainHasNoLoad",
         "--new hi-total-site Site1",
         "attach UtilityNameView.599.0 HP Steam\nattach UtilityNameView.599.1 Cooling Water\nset HeatFlow.440.0 40\n"
         "answer 1\nexpect DeleteStreamError\nattach UtilityNameView.599.0 empty\nattach UtilityNameView.599.1 HP Steam\n",
         "open HIDesignViewerTotalSite.200.0\nget HeatFlow.440.[]\n",
         {"get HeatFlow.440.[]\n  value 0 0 kW\n"}},
        // The first utility row's name emptied, and the second's name view attached empty: each
        // deletion is noted and answered as done; a stream's own name typed again is no clash.
        {"UtilitiesDeletedAlikeOnBothRoutes",
         ExamplePath("four-streams.csv"),
         "answer 1\nexpect DeleteStreamError\nsettext StrNameU.440.0 \nanswer 1\nexpect DeleteStreamError\n"
         "attach UtilityNameView.599.0 empty\nsettext StrName.401.0 H1\ntext Notes.400\n",
         "",
         {"settext StrNameU.440.0\n  result 1\n", "attach UtilityNameView.599.0 empty\n  text base\n  result 1\n",
          "settext StrName.401.0 H1\n  result 1\n",
          "text Deleted Utility Stream HP Steam\nDeleted Utility Stream Cooling Water\n"}},
        // A default renamed in the site's editor (LP Steam Generation to Gen2) is offered to the
        // site's table under its new name at once: attached, it is the site's stream Gen2, after a
        // save and reopen too.
        {"SiteDefaultRenamedIsOfferedAtOnce",
         "--new hi-total-site Site1",
         "cmd OpenUDB\nopen @last\nsettext ExtraData.901.13 Gen2\nopen MyOwnerObject\n"
         "attach UtilityNameView.599.0 Gen2\n",
         "open HIDesignViewerTotalSite.200.0\ntext StrNameU.440.[]\n",
         {"text StrNameU.440.[]\n  text Gen2\n  text **New**\n"}},
        // A default renamed in the site's editor (LP Steam to Bought) leaves its old name behind: a
        // site stream typed by that name is refused, and the site holds no stream after the save.
        {"SiteDefaultsOldNameIsNoLongerOffered",
         "--new hi-total-site Site1",
         "cmd OpenUDB\nopen @last\nsettext ExtraData.901.0 Bought\nopen MyOwnerObject\n"
         "expect PickTotalSiteUtilityFromDropDownList\nattach UtilityNameView.599.0 LP Steam\n",
         "open HIDesignViewerTotalSite.200.0\ntext StrNameU.440.[]\n",
         {"text StrNameU.440.[]\n  text **New**\n"}},
        // A renamed stream's link editor bears the stream's new name (C2 to C9) at once.
        {"LinkEditorBearsItsStreamsNewName",
         ExamplePath("four-streams.csv"),
         kLinkOfC2OnH1 + "settext StrName.401.3 C9\nopen LinkTableCollection.200\nopen LinkTable.200.0\n",
         "",
         {"open LinkTable.200.0\n  text C9\n"}},
        // Names typed past the spare row, on the scenario's and on the site's utility table: no
        // row to type into, and the user is told.
        {"NamesPastTheSpareRow",
         "--new hi-total-site Site1",
         "expect GetStreamError\nattach UtilityNameView.599.7 LP Steam\nopen HIDesignViewerScenario.200.0\n"
         "expect GetStreamError\nattach UtilityNameView.599.7 Cooling Water\n",
         "",
         {"attach UtilityNameView.599.7 LP Steam\n  result 0\n", "attach UtilityNameView.599.7 Cooling Water\n  result 0\n"}},
    };
    return rows;
}

class HostSamePlantSelection : public ::testing::TestWithParam<Selection> {};

TEST_P(HostSamePlantSelection, TheCommandActsOnTheSelectedItemOnly) {
    const Selection& s = GetParam();
    if (s.knownFailure) GTEST_SKIP() << s.knownFailure;
    ScratchFile saved("sameselect", std::string(s.label) + ".case", "", false);
    HostRun run = RunViewScript(s.input, s.script, s.reopenedScript.empty() ? "" : " --save " + saved.path);
    ASSERT_EQ(0, run.exitCode) << run.out;
    if (!s.reopenedScript.empty()) {
        run = RunViewScript(saved.path + " --open case", s.reopenedScript);
        ASSERT_EQ(0, run.exitCode) << run.out;
    }
    for (const std::string& shown : s.expected) EXPECT_NE(std::string::npos, run.out.find(shown)) << shown << run.out;
}

INSTANTIATE_TEST_SUITE_P(Selected, HostSamePlantSelection, ::testing::ValuesIn(Selections()),
                         [](const ::testing::TestParamInfo<Selection>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
