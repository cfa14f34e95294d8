// The scenario viewer's file and import commands: capital-cost default files saved and opened
// through the file picker, spreadsheets refused or read, simulator cases imported by path, by the
// extraction's name and through the wizard's settings, and the end of an extraction. The case
// provider runs a callback of the test's own in place of the simulator import.
#include "brasko/CaseDocument.h"
#include "brasko/EngineeringManager.h"
#include "brasko/DefaultManager.h"
#include "brasko/IDefaultUtilityManager.h"
#include "eng/extraction/DataExtractionConfig.h"
#include "eng/extraction/SimulatorCaseProvider.h"
#include "eng/model/ScenarioServices.h"
#include "lumeth/Framework.h"
#include "lumeth/Session.h"
#include "ralvex/Case.h"
#include "tests/support/FourStreamProject.h"
#include "tests/views/case/scenario/ScenarioViewerFixture.h"
#include "brasko/FeatureManager.h"
#include "views/case/DataExtractionView.h"
#include "views/case/HITargeting.h"
#include "views/case/scenario/HIDesignViewerScenario.h"
#include "views/design/HIDesignViewerDesign.h"
#include "views/grid/HENDiagram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Passed as one end of the optimum in the finish cases; a row with either end set to it leaves
// DTmin at the fixture's 10.
constexpr double kEmpty = -32767.0;
// A small simulator case with one material stream, written to disk wherever a case file must exist
// and parse; the test's callback then stands in for reading its streams.
const char* const kCase = "<simcase version=\"1\" name=\"Plant\"><item name=\"S1\" class=\"ppMaterialStream\"/></simcase>";
// A case marked as coming from a spreadsheet, written under a .xls name so
// TransferInformationFromExcel accepts its path.
const char* const kSpreadsheetCase = "<simcase version=\"1\" name=\"s\" source=\"spreadsheet\"/>";

// The process id in the name keeps parallel test processes that share the temp folder apart. A
// name may contain a subfolder that is never created, which the failing-save case relies on.
std::string tempPath(const std::string& name) { return ::testing::TempDir() + std::to_string(getpid()) + "-files-" + name; }

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = tempPath(name);
    // Removing first discards any file left by an earlier run before the new text is written.
    std::remove(path.c_str());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned; binary mode writes the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Returns the whole file as one string; a missing file gives an empty string, which the save test
// rules out with ASSERT_FALSE.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The four-stream scenario with a range-target optimum of the test's choosing.
class ImportScenario : public CPIScenario {
public:
    // Built on the default scenario services; the fixture adds the four process streams after
    // construction.
    explicit ImportScenario(IHeatIntegrationProject* project) : CPIScenario(project, DefaultScenarioServices()) {}
    // The optimum ends GetSuperTargetOptimum reports. The defaults 10 and 20 have their middle at
    // 15, the DTmin the spreadsheet and wizard imports are expected to leave.
    double optimumA = 10.0, optimumB = 20.0;
    // recalculated counts calls to RecalculateSuperTargets; totalSite is what IsTotalSiteScenario
    // answers.
    int recalculated = 0, totalSite = 0;
    // Only counted, so the finish test can tell whether a recalculation was asked for without
    // running one.
    void RecalculateSuperTargets() override { ++recalculated; }
    void GetSuperTargetOptimum(double& a, double& b) const override { a = optimumA, b = optimumB; }
    int IsTotalSiteScenario() const override { return totalSite; }
};

class ViewScenarioFileCommands : public ::testing::Test {
protected:
    // The session is reset first so every test starts with no entries. The scenario gets its name,
    // streams and DTmin 10 before the viewer is bound to it.
    ViewScenarioFileCommands() {
        Session::Instance().Reset();
        owner = NewProjectViewerStandIn(document);
        scenario = new ImportScenario(p.project);
        scenario->SetName("Base");
        AddFourProcessStreams(*scenario);
        scenario->SetDTmin(10.0);
        viewer = NewBoundScenarioViewer(owner, scenario);
        // Null when the project's extraction is not a SimulatorCaseProvider; tests that need the
        // callback assert it non-null before relying on it.
        provider = dynamic_cast<SimulatorCaseProvider*>(p.project->GetDataExtraction());
        // The stand-in of the simulator import: adds a stream per run when it succeeds, and
        // notes whether the design viewers' diagrams held their layout meanwhile.
        if (provider)
            provider->SetCaseCallback([this](auto&, Case&, IHeatIntegrationScenario& s) {
                // Counts every run of the import, failed ones included.
                ++runs;
                // Each design viewer's diagram must exist and hold (bHold == 1) at every run; one
                // miss latches heldWhileRunning false for the rest of the test.
                for (HIDesignViewerDesign* d : viewer->GetDesignObjs())
                    heldWhileRunning = heldWhileRunning && d->GetGridDiagram() && d->GetGridDiagram()->bHold == 1;
                // Names built from the run count (X1, X2, ...) keep each added stream distinct.
                // Only a run that answers 1 with addsStream set grows the scenario.
                if (importResult == 1 && addsStream) s.AddStream(("X" + std::to_string(runs)).c_str(), 0);
                return importResult;
            });
    }
    // Automation is switched off because some tests turn it on. The owner is deleted before the
    // scenario the viewer was bound to, and the session is reset last.
    ~ViewScenarioFileCommands() override {
        SetAutomationStartup(false);
        delete owner;
        delete scenario;
        Session::Instance().Reset();
    }
    // NextSequence() - 1 is the number of the latest entry; passed to EntriesSince it marks where
    // the entries of the next step begin.
    std::uint64_t mark() const { return Session::Instance().NextSequence() - 1; }
    // Keeps the entries of one event kind: ViewOpened entries give their text (the form's name),
    // every other kind gives its key.
    std::vector<Text> keys(std::uint64_t since, SessionEvent event) const {
        std::vector<Text> out;
        for (const SessionEntry& e : Session::Instance().EntriesSince(since))
            if (e.event == event) out.push_back(event == SessionEvent::ViewOpened ? e.text : e.key);
        return out;
    }
    bool summaryOpened(std::uint64_t since) const {
        for (const Text& form : keys(since, SessionEvent::ViewOpened))
            if (form == "SummaryView") return true;
        return false;
    }
    // Process and utility streams together, so a stream added as either kind shows up.
    int streams() const { return scenario->GetNumberOfProcessStreams() + scenario->GetNumberOfUtilityStreams(); }
    DefaultManager& manager() { return scenario->GetOwnDefaultManager(); }

    // Declared before document, which takes &p.manager: members are initialised in declaration
    // order, so the manager exists first.
    FourStreamProject p{false};
    CaseDocument document{"case", &p.manager};
    Viewable* owner = nullptr;
    ImportScenario* scenario = nullptr;
    HIDesignViewerScenario* viewer = nullptr;
    SimulatorCaseProvider* provider = nullptr;
    // importResult starts at 1, so the callback succeeds unless a test sets it to 0.
    int runs = 0, importResult = 1;
    bool addsStream = true, heldWhileRunning = true;
};

// ---- capital-cost default files ----

TEST_F(ViewScenarioFileCommands, PromptsOfferTheCapitalCostFilesAndACancelledPromptDoesNothing) {
    // No file name is scripted, so both prompts are cancelled. Each command answers 0, and the
    // picked entries carry empty text.
    const std::uint64_t m = mark();
    EXPECT_EQ(0, viewer->Message("SaveHXCapitalCostDefaultSet"));
    EXPECT_EQ(0, viewer->Message("OpenHXCapitalCostDefaultSet"));
    // Taken over the whole session, not since the mark; the fixture's reset makes these the only
    // two prompts.
    const std::vector<SessionEntry> picked = Session::Instance().Entries(SessionEvent::FilePicked);
    ASSERT_EQ(2u, picked.size());
    EXPECT_EQ("SaveHIPreferences", picked[0].key);
    EXPECT_EQ(0x35, picked[0].number);
    EXPECT_EQ("OpenHIPreferences", picked[1].key);
    EXPECT_EQ(5, picked[1].number);
    for (const SessionEntry& e : picked) {
        // Both prompts offer the same filter: the capital-cost default extension first, then all
        // files.
        EXPECT_EQ("HCC|HXCapitalCostDefaultFile:hcc|AllFiles:*", e.detail);
        EXPECT_TRUE(e.text.empty());
    }
    // A cancelled prompt is not an error.
    EXPECT_TRUE(keys(m, SessionEvent::Error).empty());
}

TEST_F(ViewScenarioFileCommands, ASavedSetChangedAndOpenedAgainIsRestored) {
    const std::string path = tempPath("costs.hcc");
    // Removed so the save below must create the file itself.
    std::remove(path.c_str());
    scenario->SetEconomicData(0, 1500.0, "DEFAULT");
    scenario->SetEconomicData(2, 0.65, "DEFAULT");
    // ScriptFileName answers the next prompt with this path; it is scripted again before each
    // later command that prompts.
    Session::Instance().ScriptFileName(path);
    EXPECT_EQ(1, viewer->Message("SaveHXCapitalCostDefaultSet"));
    const std::string saved = readFile(path);
    ASSERT_FALSE(saved.empty());
    // The set is changed after saving, so only reading the file back can give the saved values
    // again.
    scenario->SetEconomicData(0, 99.0, "DEFAULT");
    scenario->SetEconomicData(2, 0.9, "DEFAULT");
    Session::Instance().ScriptFileName(path);
    const std::uint64_t m = mark();
    EXPECT_EQ(1, viewer->Message("OpenHXCapitalCostDefaultSet"));
    EXPECT_TRUE(keys(m, SessionEvent::Error).empty());
    EXPECT_DOUBLE_EQ(1500.0, scenario->GetEconomicData(0, "DEFAULT"));
    EXPECT_DOUBLE_EQ(0.65, scenario->GetEconomicData(2, "DEFAULT"));
    // Saved again over the same file: the same set, whole.
    Session::Instance().ScriptFileName(path);
    viewer->Message("SaveHXCapitalCostDefaultSet");
    // The second save matching the first byte for byte shows that opening restored the whole set,
    // not only the two values checked.
    EXPECT_EQ(saved, readFile(path));
    std::remove(path.c_str());
}

TEST_F(ViewScenarioFileCommands, AWriteProtectedFileIsRefusedAndStaysAsItWas) {
    const std::string path = writeFile("locked.hcc", "someone else's file");
    // Mode 0444 makes the file read-only for everyone, owner included.
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
    Session::Instance().ScriptFileName(path);
    const std::uint64_t m = mark();
    EXPECT_EQ(0, viewer->Message("SaveHXCapitalCostDefaultSet"));
    EXPECT_EQ(std::vector<Text>{"FileWriteProtected"}, keys(m, SessionEvent::Error));
    // The refused save left the other content untouched.
    EXPECT_EQ("someone else's file", readFile(path));
    ::chmod(path.c_str(), 0644);
    std::remove(path.c_str());
}

TEST_F(ViewScenarioFileCommands, FilesThatCannotBeWrittenOrReadAreReportedAndTheSetStays) {
    // Set before the three failures; it must survive all of them.
    scenario->SetEconomicData(0, 700.0, "DEFAULT");
    // This local Case hides the ralvex Case type inside this test body.
    struct Case {
        const char* word;
        std::string path;
        const char* key;
    } cases[] = {
        {"SaveHXCapitalCostDefaultSet", tempPath("no-such-folder/costs.hcc"), "SavePreferenceError"},
        {"OpenHXCapitalCostDefaultSet", tempPath("missing.hcc"), "RecallPreferenceError"},
        {"OpenHXCapitalCostDefaultSet", writeFile("garbage.hcc", "not a defaults file"), "RecallPreferenceError"},
    };
    // Each row fails in its own way: a save into a folder that does not exist, an open of a
    // missing file, and an open of a file that is not a defaults file.
    for (const Case& c : cases) {
        Session::Instance().ScriptFileName(c.path);
        const std::uint64_t m = mark();
        EXPECT_EQ(0, viewer->Message(c.word)) << c.path;
        EXPECT_EQ(std::vector<Text>{c.key}, keys(m, SessionEvent::Error)) << c.path;
    }
    EXPECT_DOUBLE_EQ(700.0, scenario->GetEconomicData(0, "DEFAULT"));
}

// ---- spreadsheets ----

struct SheetCase {
    const char* name;
    const char* content;  // null: no file
    const char* key;      // the message shown; null: none
    int extracted;        // extractedData afterwards
};
// gtest calls this to name the parameter in test names and failure messages.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name << ": " << (c.key ? c.key : "no message");
}
class ViewScenarioSpreadsheets : public ViewScenarioFileCommands, public ::testing::WithParamInterface<SheetCase> {};
TEST_P(ViewScenarioSpreadsheets, OnlyAnExistingXlsFileIsReadAndOnlyAReadOneCounts) {
    const SheetCase& c = GetParam();
    // Rows with no content only name a path; that path is then removed so it surely does not
    // exist.
    const std::string path = c.content ? writeFile(c.name, c.content) : tempPath(c.name);
    if (!c.content) std::remove(path.c_str());
    Session::Instance().ScriptFileName(path);
    const std::uint64_t m = mark();
    // A file not read answers 0, with the message that says why.
    EXPECT_EQ(c.key ? 0 : 1, viewer->Message("OpenExcelFile"));
    const std::vector<SessionEntry> picked = Session::Instance().Entries(SessionEvent::FilePicked);
    ASSERT_EQ(1u, picked.size());
    EXPECT_EQ("OpenExcelFile", picked[0].key);
    // Compared as recorded, the same value the capital-cost open prompt carries.
    EXPECT_EQ(5, picked[0].number);
    EXPECT_EQ("XLS|ExcelFiles:xls|AllFiles:*", picked[0].detail);
    std::vector<Text> errors = keys(m, SessionEvent::Error);
    // A sheet read into a scenario that has streams warns first.
    if (!errors.empty() && errors[0] == "ExistingStreamBeforeExtract") errors.erase(errors.begin());
    EXPECT_EQ(c.key ? std::vector<Text>{c.key} : std::vector<Text>{}, errors);
    // extractedData becomes 1 only for the two rows that are read.
    EXPECT_EQ(c.extracted, viewer->GetExtractedData());
    // A segment table is no spreadsheet case: no summary form.
    EXPECT_FALSE(summaryOpened(m));
}
// The extension decides before the content: .xlsx, .csv and no extension are refused whatever they
// hold. An empty .xls, or a row whose supply is "abc", cannot be built. H1 given in two segments
// (170 to 100, then 100 to 60) and an upper-case .XLS are both read.
INSTANTIATE_TEST_SUITE_P(
    ViewSheets, ViewScenarioSpreadsheets,
    ::testing::Values(SheetCase{"absent.xls", nullptr, "ErrorFingingFile", 0},
                      SheetCase{"newer.xlsx", "Stream\n", "InvalidExcelFile", 0},
                      SheetCase{"table.csv", "Stream\n", "InvalidExcelFile", 0},
                      SheetCase{"noextension", "Stream\n", "InvalidExcelFile", 0},
                      SheetCase{"empty.xls", "", "CouldNotBuildExcelCase", 0},
                      SheetCase{"bad-row.xls",
                                "Stream,,Supply,Target,CP,Enthalpy,,h,,Mass flow,Cp,Scope,DTmin\n"
                                ",,C,C,kW/C,kW,,kW/m2-C,,kg/s,kJ/kg-C,,C\n"
                                "H1,,abc,60,3,,,,,,,,\n",
                                "CouldNotBuildExcelCase", 0},
                      SheetCase{"segments.xls",
                                "Stream,,Supply,Target,CP,Enthalpy,,h,,Mass flow,Cp,Scope,DTmin\n"
                                ",,C,C,kW/C,kW,,kW/m2-C,,kg/s,kJ/kg-C,,C\n"
                                "H1,,170,100,3,,,,,,,,\nH1,,100,60,3,,,,,,,,\n",
                                nullptr, 1},
                      SheetCase{"upper.XLS",
                                "Stream,,Supply,Target,CP,Enthalpy,,h,,Mass flow,Cp,Scope,DTmin\n"
                                ",,C,C,kW/C,kW,,kW/m2-C,,kg/s,kJ/kg-C,,C\n"
                                "H1,,170,60,3,,,,,,,,\n",
                                nullptr, 1}));

TEST_F(ViewScenarioFileCommands, ASpreadsheetCaseSetsTheOptimumDTminAndOpensTheSummaryOnlyWhenRead) {
    ASSERT_NE(nullptr, provider);
    const std::string path = writeFile("case.xls", kSpreadsheetCase);
    // The first import fails: nothing counts as extracted, DTmin stays 10, and no summary opens.
    importResult = 0;
    std::uint64_t m = mark();
    EXPECT_EQ(0, viewer->TransferInformationFromExcel(path));
    EXPECT_EQ(0, viewer->GetExtractedData());
    EXPECT_FALSE(summaryOpened(m));
    EXPECT_DOUBLE_EQ(10.0, scenario->GetDTmin());
    importResult = 1;
    m = mark();
    // The callback runs a second time, so the stream it adds is X2.
    EXPECT_EQ(1, viewer->TransferInformationFromExcel(path));
    EXPECT_EQ(1, viewer->GetExtractedData());
    // The fixture's four streams plus the one the callback added.
    EXPECT_EQ(5, scenario->GetNumberOfProcessStreams());
    // The middle of the default optimum ends: (10 + 20) / 2 = 15.
    EXPECT_DOUBLE_EQ(15.0, scenario->GetDTmin());
    // The summary is closed, then opened afresh.
    EXPECT_EQ(std::vector<Text>{"Base"}, keys(m, SessionEvent::FormClosed));
    EXPECT_TRUE(summaryOpened(m));
    // Every busy state entered during the import was left.
    EXPECT_EQ(0, Session::Instance().BusyDepth());
}

// ---- simulator cases ----

TEST_F(ViewScenarioFileCommands, ACaseImportedByPathIsReportedOnlyWhenRead) {
    ASSERT_NE(nullptr, provider);
    // A design gives the viewer a diagram for the callback to check for holding.
    ASSERT_EQ(1, scenario->AddDesign("D1"));
    std::uint64_t m = mark();
    // A missing path is reported before the extraction starts, so the callback never runs.
    EXPECT_EQ(0, viewer->Message("ImportFromVelmor " + tempPath("absent.vmc")));
    EXPECT_EQ(std::vector<Text>{"CouldNotFindVelmorFile"}, keys(m, SessionEvent::Error));
    EXPECT_EQ(0, runs);
    const std::string path = writeFile("plant.vmc", kCase);
    importResult = 0;
    m = mark();
    EXPECT_EQ(0, viewer->Message("ImportFromVelmor " + path));
    EXPECT_EQ(std::vector<Text>{"CouldNotBuildVelmorCase"}, keys(m, SessionEvent::Error));
    EXPECT_EQ(0, viewer->GetExtractedData());
    EXPECT_FALSE(summaryOpened(m));
    importResult = 1;
    m = mark();
    EXPECT_EQ(1, viewer->Message("ImportFromVelmor " + path));
    EXPECT_TRUE(keys(m, SessionEvent::Error).empty());
    EXPECT_EQ(1, viewer->GetExtractedData());
    EXPECT_TRUE(summaryOpened(m));
    // Two runs: the failed import and the successful one each ran the callback once; the missing
    // file ran none.
    EXPECT_EQ(2, runs);
    // The diagram held its layout during the import and no longer does.
    EXPECT_TRUE(heldWhileRunning);
    // The hold is released after a successful import.
    EXPECT_EQ(0, viewer->GetDesignObjs()[0]->GetGridDiagram()->bHold);
    EXPECT_EQ(0, Session::Instance().BusyDepth());
}

TEST_F(ViewScenarioFileCommands, TheImportWordTakesANumberAndATrimmedPath) {
    ASSERT_NE(nullptr, provider);
    const std::string path = writeFile("named.vmc", kCase);
    // Not a number: the name "XYZ", not cached (the extraction holds no such case).
    viewer->Message("ImportVelmorScenario " + path);
    EXPECT_EQ(0, runs);
    // The bare word with no argument runs nothing either.
    viewer->Message("ImportVelmorScenario");
    EXPECT_EQ(0, runs);
    // "1 path": that case, kept cached.
    viewer->Message("ImportVelmorScenario 1   " + path + "  \t");
    EXPECT_EQ(1, runs);
    // The provider keeps the imported case under its path.
    Case* held = provider->GetCase(path.c_str());
    ASSERT_NE(nullptr, held);
    EXPECT_TRUE(held->GetCaseCached());
    // "0 path": that case, not cached.
    viewer->Message("ImportVelmorScenario 0 " + path);
    EXPECT_EQ(2, runs);
    // Under automation the simulator's utilities are asked for first.
    SetAutomationStartup(true);
    const std::uint64_t m = mark();
    viewer->Message("ImportVelmorScenario 1 " + path);
    // Under automation the two simulator utility settings are set, in this order, before the
    // import.
    EXPECT_EQ((std::vector<Text>{"SimulationUtilityDatabase", "UtilitiesFromSimulation"}), keys(m, SessionEvent::ConfigSet));
}

// A case imported once is read again from its document on the next import: a document gone since
// is not found, one damaged since is not built, and neither runs the extraction.
TEST_F(ViewScenarioFileCommands, AnImportAgainOfADocumentGoneOrDamagedSinceSaysWhich) {
    ASSERT_NE(nullptr, provider);
    const struct {
        const char* name;
        const char* text;  // the document now; null: gone
        const char* key;
    } rows[] = {{"gone", nullptr, "CouldNotFindVelmorFile"}, {"damaged", "<simcase version=\"1\"", "CouldNotBuildVelmorCase"}};
    for (const auto& r : rows) {
        const std::string path = writeFile(std::string(r.name) + ".vmc", kCase);
        // The first import succeeds, so the provider now holds a case read from this path.
        ASSERT_EQ(1, viewer->ImportVelmorScenario(path, true)) << r.name;
        // Runs are noted after the first import, so the second can be shown to run nothing.
        const int ran = runs;
        // The damaged text is an unclosed tag.
        if (r.text) writeFile(std::string(r.name) + ".vmc", r.text);
        else std::remove(path.c_str());
        // Stream count taken so the failed re-import can be shown to add nothing.
        const int before = streams();
        const std::uint64_t m = mark();
        EXPECT_EQ(0, viewer->ImportVelmorScenario(path, true)) << r.name;
        EXPECT_EQ(std::vector<Text>{r.key}, keys(m, SessionEvent::Error)) << r.name;
        EXPECT_EQ(ran, runs) << r.name;
        EXPECT_EQ(before, streams()) << r.name;
        std::remove(path.c_str());
    }
}

struct GrowthCase {
    bool automation;
    int result;      // the extraction's
    bool grows;
    int answer;      // ImportVelmorScenario's
    const char* key;  // the error shown ("" none)
    bool closed;      // the wizard closed
};
// Names each row in gtest output by mode, result and growth.
void PrintTo(const GrowthCase& c, std::ostream* os) {
    *os << (c.automation ? "automation" : "interactive") << ", result " << c.result << (c.grows ? ", grows" : "");
}
class ViewScenarioImportGrowth : public ViewScenarioFileCommands, public ::testing::WithParamInterface<GrowthCase> {};
TEST_P(ViewScenarioImportGrowth, AnImportThatAddsNoStreamIsNotASuccess) {
    const GrowthCase& c = GetParam();
    ASSERT_NE(nullptr, provider);
    const std::string path = writeFile("growth.vmc", kCase);
    // Opens the extraction wizard, which the no-stream row expects to be closed.
    viewer->Message("CheckForSimulationReady");
    ASSERT_NE(nullptr, viewer->GetDataExtractionView());
    SetAutomationStartup(c.automation);
    importResult = c.result;
    addsStream = c.grows;
    const int before = streams();
    const std::uint64_t m = mark();
    // With the second argument false, the outcome depends on the mode and on whether a stream was
    // added.
    EXPECT_EQ(c.answer, viewer->ImportVelmorScenario(path, false));
    // Streams grow only when the import succeeds and the callback adds one.
    EXPECT_EQ(before + (c.grows && c.result == 1 ? 1 : 0), streams());
    // An empty key (first character zero) expects no error at all.
    EXPECT_EQ(*c.key ? std::vector<Text>{c.key} : std::vector<Text>{}, keys(m, SessionEvent::Error));
    bool closed = false;
    // The wizard's closing is seen as a CloseView message sent after the mark.
    for (const SessionEntry& e : Session::Instance().EntriesSince(m))
        closed = closed || (e.event == SessionEvent::MessageSent && e.text == "CloseView");
    EXPECT_EQ(c.closed, closed);
}
// Interactive, a successful import that adds no stream answers 0, reports NoStreamsExtracted and
// closes the wizard. Under automation the same outcome answers 1 with no message.
INSTANTIATE_TEST_SUITE_P(ViewImports, ViewScenarioImportGrowth,
                         // A case the extraction could not read is no success with or without a user.
                         ::testing::Values(GrowthCase{false, 1, true, 1, "", false},
                                           GrowthCase{false, 1, false, 0, "NoStreamsExtracted", true},
                                           GrowthCase{false, 0, false, 0, "CouldNotBuildVelmorCase", false},
                                           GrowthCase{true, 1, false, 1, "", false},
                                           GrowthCase{true, 0, false, 0, "CouldNotBuildVelmorCase", false},
                                           GrowthCase{true, 1, true, 1, "", false}));

TEST_F(ViewScenarioFileCommands, TheWizardsExtractionReportsTheFirstMissingFile) {
    ASSERT_NE(nullptr, provider);
    // Without a wizard nothing is set up to extract, and nothing fails.
    EXPECT_EQ(1, viewer->BuildRalvexCase());
    viewer->Message("CheckForSimulationReady");
    DataExtractionConfig* config = scenario->GetDataExtractionConfig();
    {
        // A manager on its factory defaults names no file: the wizard goes on to the case.
        config->SetFileToExtract(tempPath("absent.vmc").c_str());
        config->SetSettingValue("SimulatorFileType", 0);
        const std::uint64_t m = mark();
        EXPECT_EQ(0, viewer->BuildRalvexCase());
        EXPECT_EQ(std::vector<Text>{"CouldNotFindVelmorFile"}, keys(m, SessionEvent::Error));
    }
    const std::string utilities = tempPath("site.hud"), economics = tempPath("site.hcc");
    // Written and read back, both default files become the manager's own; from here on the
    // extraction reports each one that is missing.
    ASSERT_TRUE(manager().WriteDefaultsFile(utilities.c_str(), SRT_Utilities));
    ASSERT_TRUE(manager().WriteDefaultsFile(economics.c_str(), SRT_Economics));
    ASSERT_TRUE(manager().ReadDefaultsFile(utilities.c_str(), SRT_Utilities));
    ASSERT_TRUE(manager().ReadDefaultsFile(economics.c_str(), SRT_Economics));
    const std::string casePath = writeFile("wizard.vmc", kCase);
    config->SetFileToExtract(casePath.c_str());
    struct Row {
        bool utilitiesThere, economicsThere, caseThere;
        int kind;
        const char* key;  // null: none
        int result;
    } rows[] = {
        {false, false, false, 0, "CouldNotFindUtilityFile", 0}, {true, false, false, 0, "CouldNotFindCapCostFile", 0},
        {true, true, false, 0, "CouldNotFindVelmorFile", 0},    {true, true, false, 1, "CouldNotFindQuorvexCase", 0},
        {true, true, false, 2, "CouldNotFindPROIICase", 0},     {true, true, false, 7, nullptr, 0},
    };
    // Contents are kept so each row can put back exactly the files it needs.
    const std::string hud = readFile(utilities), hcc = readFile(economics);
    // Files are looked for in order: utilities, capital costs, then the case. The case's message
    // depends on SimulatorFileType: kinds 0, 1 and 2 each have their own, and kind 7 shows none
    // but still answers 0.
    for (const Row& r : rows) {
        std::remove(utilities.c_str());
        std::remove(economics.c_str());
        std::remove(casePath.c_str());
        if (r.utilitiesThere) writeFile("site.hud", hud);
        if (r.economicsThere) writeFile("site.hcc", hcc);
        if (r.caseThere) writeFile("wizard.vmc", kCase);
        config->SetSettingValue("SimulatorFileType", r.kind);
        const std::uint64_t m = mark();
        EXPECT_EQ(r.result, viewer->BuildRalvexCase()) << r.kind;
        EXPECT_EQ(r.key ? std::vector<Text>{r.key} : std::vector<Text>{}, keys(m, SessionEvent::Error)) << r.kind;
    }
    // No row got as far as the import.
    EXPECT_EQ(0, runs);
    // Every file there: the case is read into the scenario, which had streams already.
    writeFile("wizard.vmc", kCase);
    config->SetSettingValue("SimulatorFileType", 0);
    std::uint64_t m = mark();
    // Every file is present: the import adds X1, with a warning since the scenario already had
    // streams.
    EXPECT_EQ(1, viewer->BuildRalvexCase());
    EXPECT_EQ(std::vector<Text>{"ExistingStreamBeforeExtract"}, keys(m, SessionEvent::Error));
    EXPECT_EQ(1, runs);
    // Four fixture streams plus X1.
    EXPECT_EQ(5, scenario->GetNumberOfProcessStreams());
    importResult = 0;
    m = mark();
    EXPECT_EQ(0, viewer->BuildRalvexCase());
    // The warning still comes first, then the failure.
    EXPECT_EQ((std::vector<Text>{"ExistingStreamBeforeExtract", "CouldNotBuildVelmorCase"}), keys(m, SessionEvent::Error));
    EXPECT_EQ(0, Session::Instance().BusyDepth());
    // Every file this test made is removed.
    for (const std::string& f : {utilities, economics, casePath}) std::remove(f.c_str());
}

struct FinishCase {
    double a, b;
    bool automation;
    int totalSite;
    double dTmin;  // afterwards
    bool summary;
};
void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << (c.automation ? "automation" : "interactive") << ", total site " << c.totalSite << ": DTmin " << c.dTmin;
}
class ViewScenarioFinish : public ViewScenarioFileCommands, public ::testing::WithParamInterface<FinishCase> {};
TEST_P(ViewScenarioFinish, DTminGoesToTheMiddleOfTheOptimumWhenBothEndsAreKnown) {
    const FinishCase& c = GetParam();
    scenario->optimumA = c.a;
    scenario->optimumB = c.b;
    scenario->totalSite = c.totalSite;
    SetAutomationStartup(c.automation);
    const std::uint64_t m = mark();
    // Finishing counts as extracted whatever the optimum.
    EXPECT_EQ(1, viewer->Message("FinishExtraction"));
    EXPECT_DOUBLE_EQ(c.dTmin, scenario->GetDTmin());
    EXPECT_EQ(1, viewer->GetExtractedData());
    EXPECT_EQ(c.summary, summaryOpened(m));
    // A recalculation is asked for once, and only when the summary opens, interactively, and not
    // for a total site.
    EXPECT_EQ(c.summary && !c.automation && !c.totalSite ? 1 : 0, scenario->recalculated);
}
// 12 and 18 give 15, and 5 and 6 give 5.5. With either end at kEmpty, under automation, or for a
// total site, DTmin stays 10. Only automation leaves the summary unopened.
INSTANTIATE_TEST_SUITE_P(ViewFinish, ViewScenarioFinish,
                         ::testing::Values(FinishCase{12.0, 18.0, false, 0, 15.0, true},
                                           FinishCase{5.0, 6.0, false, 0, 5.5, true},
                                           FinishCase{kEmpty, 18.0, false, 0, 10.0, true},
                                           FinishCase{12.0, kEmpty, false, 0, 10.0, true},
                                           FinishCase{12.0, 18.0, true, 0, 10.0, false},
                                           FinishCase{12.0, 18.0, false, 1, 10.0, true}));

// A single-scenario case imports the case the extraction holds under its import name; an
// import that brought a design of its own replaces the case's first design.
TEST(ViewScenarioCaseImport, AnImportThatBringsADesignReplacesTheFirstOne) {
    // A standalone test with its own manager, document and session reset, outside the fixture.
    Session::Instance().Reset();
    EngineeringManager manager;
    CaseDocument document{"case", &manager};
    auto* features = new ExpMgrView(&document);
    // Builds a single-scenario case named C under the feature view.
    auto* single = static_cast<HITargeting*>(HITargeting::BuildHITargeting(features, "C"));
    ASSERT_NE(nullptr, single);
    IHeatIntegrationScenario* scenario = single->GetmyScenario();
    ASSERT_NE(nullptr, scenario);
    auto* provider = dynamic_cast<SimulatorCaseProvider*>(single->GetProject()->GetDataExtraction());
    ASSERT_NE(nullptr, provider);
    int result = 1;
    // On success the callback adds stream S1 and a design named SimulationBaseCase.
    provider->SetCaseCallback([&](auto&, Case&, IHeatIntegrationScenario& s) {
        if (result == 1) s.AddStream("S1", 0), s.AddDesign("SimulationBaseCase");
        return result;
    });
    // Nothing held under the name: no case found, nothing came in, the first design stays.
    char here[4096] = {};
    // The working directory is saved so it can be restored after the chdir below.
    ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
    std::uint64_t m = Session::Instance().NextSequence() - 1;
    // Nothing is held under the import name, so the word answers 0 and reports the file missing.
    EXPECT_EQ(0, single->Message("ImportVelmorScenario"));
    bool reported = false;
    for (const SessionEntry& e : Session::Instance().EntriesSince(m)) reported = reported || e.key == "CouldNotFindVelmorFile";
    EXPECT_TRUE(reported);
    EXPECT_EQ(1, scenario->GetNumberOfDesigns());
    // The import name held as a case (a file of that name where the extraction looks).
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "-import";
    ::mkdir(folder.c_str(), 0755);
    ASSERT_EQ(0, ::chdir(folder.c_str()));
    // A file named XYZ, the import name, placed in the directory the extraction searches.
    std::ofstream("XYZ") << kCase;
    result = 0;
    // The case is found but not built: answer 0, and the first design stays.
    EXPECT_EQ(0, single->Message("ImportVelmorScenario"));
    EXPECT_EQ(1, scenario->GetNumberOfDesigns());
    result = 1;
    EXPECT_EQ(1, single->Message("ImportVelmorScenario"));
    std::remove("XYZ");
    // The working directory is restored before its temporary folder is removed.
    EXPECT_EQ(0, ::chdir(here));
    ::rmdir(folder.c_str());
    // Still one design: the imported one replaced the first instead of being added.
    ASSERT_EQ(1, scenario->GetNumberOfDesigns());
    EXPECT_EQ("SimulationBaseCase", Text(scenario->GetDesignName(0)));
    // Deleting the feature view deletes the case built under it, per the fixture-less setup here.
    delete features;
    Session::Instance().Reset();
}

}  // namespace
