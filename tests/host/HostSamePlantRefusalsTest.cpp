// A refusal changes nothing. Each row writes into a cell a value it must refuse, or gives a
// command that must be refused (or a deletion the user declines), on a saved design case; the
// write answers 0, and the `form` listing of the case view (every view below it) reads the same
// after it as before, but for the table cursors a write moves.
#include "HostProcess.h"
#include "SamePlant.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace sameplant;

// Where a write is made, from the case view, and the views back up to it.
struct Place {
    const char* down;
    int ups;
};
const Place kScenario{"open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\n", 2};
const Place kDesign{"open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nopen HIDesignViewerDesign.200.0\n",
                    3};
const Place kExchanger{"open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nopen HIDesignViewerDesign.200.0\n"
                       "set Index.414 1\nset Index.415 0\nopen HeatExchangerViewObject.400\n",
                       4};

// The case view of a design case, as each row starts from unless it names another case.
std::string DesignCase() {
    static const ScratchFile file("samerefusal", "design.case", "", false);
    static const int made = RunHost("design " + ExamplePath("four-streams.csv") + " " +
                                    ExamplePath("four-streams-network.csv") + " --save " + file.path)
                                .exitCode;
    (void)made;
    return file.path + " --open case";
}

// The operated network's case after a script run on the view `open`, saved into `file`.
std::string OperatedCaseAfter(const ScratchFile& file, const char* open, const char* script) {
    const ScratchFile designed("samerefusal", "designed-" + file.path.substr(file.path.rfind('-') + 1), "", false);
    RunHost("design " + ExamplePath("operated-streams.csv") + " " + ExamplePath("operated-network.csv") + " --save " +
            designed.path);
    RunViewScript(designed.path + " --open " + open, script, " --save " + file.path);
    return file.path + " --open case";
}

// After a retrofit run: "base 1" is the retrofit scenario, its "Network" the base every retrofit
// design is compared with.
std::string RetrofitCase() {
    static const ScratchFile file("samerefusal", "retrofit.case", "", false);
    static const std::string input =
        OperatedCaseAfter(file, "scenario", "cmd SelectRetrofitNow\nset Index.217 0\ncmd RetrofitNow\n");
    return input;
}

// Locked for operation.
std::string LockedCase() {
    static const ScratchFile file("samerefusal", "locked.case", "", false);
    static const std::string input = OperatedCaseAfter(file, "design", "cmd LockOperation\n");
    return input;
}

// A site of the four streams, on its own viewer.
std::string SiteCase() {
    static const ScratchFile file("samerefusal", "site.case", "", false);
    static const int made = RunViewScript("--new hi-total-site Works", kFourStreamSite, " --save " + file.path).exitCode;
    (void)made;
    return file.path;
}

const Place kProject{"open HIDesignViewerProject.200.0\n", 1};
const Place kSelectedScenario{"attach Viewable.299 base\nopen HIDesignViewerProject.200.0\n", 1};
const Place kSelectedDesign{"attach Viewable.299 Network\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\n", 2};
const Place kRetrofitBase{"attach Viewable.299 Network\nopen HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\n", 2};
const Place kRetrofitBaseDesign{"attach Viewable.299 Network\nopen HIDesignViewerProject.200.0\n"
                                "open HIDesignViewerScenario.200.1\nopen HIDesignViewerDesign.200.0\n",
                                3};
const Place kSite{"", 0};
// The site's viewer with its scenario "Process 1" chosen in the case view.
const Place kSiteScenario{"open MyOwnerObject\nattach Viewable.299 Process 1\nopen HIDesignViewerTotalSite.200.0\n", 0};
// The site's utility-default editor, and the site's viewer with the editor's spare row selected.
const Place kSiteEditor{"cmd OpenUDB\nopen @last\n", 1};
const Place kSiteNoDefaultSelected{"cmd OpenUDB\nopen @last\nset RowPos.288 99\nopen MyOwnerObject\n", 0};
// The stream table's third process row (C1) and first utility row (HP Steam) selected.
const Place kSelectedRows{"open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.0\nset RowPos.105 2\n"
                          "set RowPosU.105 0\n",
                          2};
const Place kSelectedRetrofitRows{"open HIDesignViewerProject.200.0\nopen HIDesignViewerScenario.200.1\nset RowPos.105 2\n"
                                  "set RowPosU.105 0\n",
                                  2};

struct Refusal {
    const char* label;
    const Place* place;
    const char* write;  // the action, answered 0 where it asks (the texts it needs typed first)
    const char* knownFailure = nullptr;
    std::string (*input)() = DesignCase;
    const char* reports = nullptr;  // the cell through which the command says why it did nothing, or that keeps
                                    // the name typed for the user to mend
};
[[maybe_unused]] void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

const Refusal kRefusals[] = {
    {"SupplyBelowAbsoluteZero", &kScenario, "set Temperature.402.0 -300"},
    {"NegativeHeatCapacityFlow", &kScenario, "set HeatCapacityFlow.404.0 -1"},
    {"StreamNamedAsTheNewRow", &kScenario, "settext StrName.401.0 **New**"},
    {"StreamNamedAsAnother", &kScenario, "settext StrName.401.0 H2"},
    {"StreamDeletionDeclined", &kScenario, "settext StrName.401.0"},
    {"NegativePlantLife", &kScenario, "set exp_plant_life.300 -1"},
    {"HoursPastAYear", &kScenario, "set hours_of_operation.300 9000"},
    {"NegativeApproachContribution", &kScenario, "set DeltaTemp.406.2 -5"},
    {"CloneWithoutASelectedDesign", &kScenario, "cmd CloneDesign"},
    {"NoNumberForADuty", &kDesign, "settext HeatFlow.304.0 abc"},
    {"ShellsOfTwoAndAHalf", &kDesign, "set ExtraData.307 2.5"},
    {"AreaOfACalculatedUnit", &kDesign, "set Area.302.0 -3"},
    {"ShellsOnTheExchangerView", &kExchanger, "set ExtraData.701.0 2.5"},
    {"OutletPastTheTemperatureRange", &kExchanger, "set Temperature.758 6000"},
    {"RateOfReturnOf1e15", &kScenario, "set rate_cap_int.300 1e15"},
    {"NegativeDesignDTmin", &kDesign, "set DeltaTemp.607 -40"},
    {"NegativeDuty", &kDesign, "set HeatFlow.304.0 -1"},
    {"CapitalCostsSavedWhereNoFolderIs", &kScenario, "file /nonexistent-kestrin/costs.hcc\ncmd SaveHXCapitalCostDefaultSet"},
    {"CapitalCostsOpenedFromNoFile", &kScenario, "file /nonexistent-kestrin/costs.hcc\ncmd OpenHXCapitalCostDefaultSet"},
    {"CapitalCostsOpenedFromAStreamTable", &kScenario,
     "file " KESTRIN_EXAMPLES "/four-streams.csv\ncmd OpenHXCapitalCostDefaultSet"},
    {"SpreadsheetOpenedFromNoFile", &kScenario, "file /nonexistent-kestrin/streams.xls\ncmd OpenExcelFile"},
    {"SpreadsheetOfAnotherKind", &kScenario, "file " KESTRIN_EXAMPLES "/four-streams.csv\ncmd OpenExcelFile"},
    {"LockedProcessStreamMadeAUtility", &kSelectedRows, "cmd SwitchProcessToUtil", nullptr, LockedCase},
    {"LockedUtilityMadeAProcessStream", &kSelectedRows, "cmd SwitchUtilToProcess", nullptr, LockedCase},
    {"RetrofitBaseStreamMadeAUtility", &kSelectedRetrofitRows, "cmd SwitchProcessToUtil", nullptr, RetrofitCase},
    {"RetrofitBaseUtilityMadeAProcessStream", &kSelectedRetrofitRows, "cmd SwitchUtilToProcess", nullptr, RetrofitCase},
    {"RetrofitStepWithoutARetrofitBase", &kDesign, "cmd RunRetrofitOptimization", nullptr, DesignCase, "[ExtraData.1034]"},
    {"RetrofitStepThatPlacesNothing", &kRetrofitBaseDesign, "cmd RunRetrofitOptimization", nullptr, RetrofitCase,
     "[ExtraData.1034]"},
    {"UtilitiesMovedWithoutARetrofitBase", &kDesign, "cmd UtilHX", nullptr, DesignCase, "[ExtraData.1033]"},
    {"UtilitiesMovedWhereNoneIsCheaper", &kRetrofitBaseDesign, "cmd UtilHX", nullptr, RetrofitCase, "[ExtraData.1033]"},
    {"ScenarioAddedUnderATakenName", &kProject, "cmd AddDefaultScenario base"},
    {"ScenarioAddedUnderANameThatStartsBlank", &kProject, "cmd AddDefaultScenario  base"},
    // Another scenario's name ("base 1", the retrofit's copy); the scenario's own is no clash.
    // A refused rename leaves the name typed for the user to mend: only that cell reads otherwise.
    {"ScenarioRenamedToATakenName", &kSelectedScenario, "settext ExtraData.208 base 1\ncmd RenameView", nullptr, RetrofitCase,
     "ExtraData.208"},
    {"ScenarioDeletionDeclined", &kSelectedScenario, "cmd RemoveFromDesignView"},
    {"DesignDeletionDeclined", &kSelectedDesign, "cmd RemoveFromDesignView"},
    {"RetrofitBaseDeleted", &kRetrofitBase, "cmd RemoveFromDesignView", nullptr, RetrofitCase},
    // A simulator case that is not there, or that cannot be read, brings in nothing.
    {"VelmorCaseImportedFromNoFile", &kScenario, "cmd ImportFromVelmor /nonexistent-kestrin/plant.vmc"},
    {"VelmorCaseImportedFromADamagedCase", &kScenario, "cmd ImportFromVelmor @DAMAGED@"},
    {"VelmorCaseImportedFromAStreamTable", &kScenario, "cmd ImportFromVelmor " KESTRIN_EXAMPLES "/four-streams.csv"},
    {"VelmorScenarioFromNoFile", &kScenario, "cmd ImportVelmorScenario 0 /nonexistent-kestrin/plant.vmc"},
    {"VelmorScenarioFromADamagedCase", &kScenario, "cmd ImportVelmorScenario 1 @DAMAGED@"},
    // The wizard the first line opens is left aside; the scenario it extracts into is compared.
    {"WizardCaseBuiltWithNoCaseChosen", &kScenario, "cmd CheckForSimulationReady\ncmd BuildRalvexCase", nullptr, DesignCase,
     "DataExtractionView"},
    {"WizardCaseBuiltFromADamagedCase", &kScenario,
     "cmd CheckForSimulationReady\nopen @last\nsettext ExtraData.203 @DAMAGED@\nopen MyOwnerObject\ncmd BuildRalvexCase", nullptr,
     DesignCase, "DataExtractionView"},
    {"SiteScenarioAddedUnderATakenName", &kSite, "cmd AddDefaultScenario", nullptr, SiteCase},
    {"SiteScenarioRenamedToTheNewRowMarker", &kSiteScenario, "settext ExtraData.208 **New**\ncmd RenameView", nullptr, SiteCase,
     "ExtraData.208"},
    // A bought utility's price below 0, as the stream tables refuse it.
    {"BoughtUtilityPricedBelowZeroInTheSiteEditor", &kSiteEditor, "set CostPerEnergy.906.0 -1", nullptr, SiteCase},
    {"SiteUtilityAddedWithNoDefaultSelected", &kSiteNoDefaultSelected, "cmd AddUtilityToUtilityStreams", nullptr, SiteCase},
    // A stream link reads its sources in a design: with no design viewer selected there is none.
    {"StreamLinkWithNoDesignSelected", &kScenario, "set Switch.600.0 1"},
    // A stream-link switch takes 0 or 1 only, a design viewer selected or not.
    {"StreamLinkSwitchAtTwo", &kSelectedDesign, "set Switch.600.0 2"},
};

class HostSamePlantRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(HostSamePlantRefusals, LeaveEveryViewAsItWas) {
    const Refusal& r = GetParam();
    if (r.knownFailure) GTEST_SKIP() << r.knownFailure;
    // The way down and up once first, so that what opening the place shows is in both listings.
    std::string up;
    for (int i = 0; i < r.place->ups; ++i) up += "open MyOwnerObject\n";
    // "@DAMAGED@" stands for a simulator case cut short in the middle of its text.
    const std::string whole = FileContents(ExamplePath("extraction/preheat-train.vmc"));
    ScratchFile damaged("refusals", "damaged.vmc", whole.substr(0, whole.size() / 3));
    std::string write = r.write;
    if (const std::size_t at = write.find("@DAMAGED@"); at != std::string::npos) write.replace(at, 9, damaged.path);
    const std::string script = r.place->down + up + "form\n" + r.place->down + "answer 0\n" + write + "\n" + up + "form\n";
    const HostRun run = RunViewScript(r.input(), script);
    // A refusal shows its message, which the script does not announce: the run exits 1 for it.
    // The action is the write's last line.
    std::string echo = write;
    echo = echo.substr(echo.rfind('\n') + 1);
    const std::size_t step = run.out.find(": " + echo + "\n");
    ASSERT_NE(std::string::npos, step) << run.out.substr(0, 3000);
    EXPECT_EQ(0u, run.out.find("  result 0\n", step) - run.out.find('\n', step) - 1) << run.out.substr(step, 600);
    FlatTexts before, after;
    std::string why;
    ASSERT_TRUE(Listing(run.out, before, why, true)) << why;
    ASSERT_TRUE(Listing(run.out, after, why)) << why;
    EXPECT_EQ("", TextDifferences(before, after, [&r](const std::string& path) {
        return Kept(path) && !(r.reports && path.find(r.reports) != std::string::npos);
    }));
}

INSTANTIATE_TEST_SUITE_P(Refused, HostSamePlantRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

}  // namespace
