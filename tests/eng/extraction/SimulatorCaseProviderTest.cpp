// The case provider: cases opened by name and kept until released, the kinds of extraction, and
// what a spreadsheet check answers.
#include "tests/eng/extraction/ExtractionTestSupport.h"

#include "module/HostExtraction.h"
#include "osmeri/CPItem.h"
#include "ralvex/Case.h"
#include "tests/support/RandomSimulatorCase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace extraction_test;

namespace {

TEST(SimulatorCaseProvider, OpensCasesByNameOnceAndAnswersWhySomethingCouldNotBeOpened) {
    SimulatorCaseProvider provider;
    const std::string path = WriteFile("provider-case.xml", "<simcase version=\"1\" name=\"P\"><item name=\"A\" class=\"x\"/></simcase>");
    Case* c = provider.GetCase(path);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(provider.GetCase(path), c);
    EXPECT_EQ(c->GetName(), "P");
    provider.ReleaseCase(path);
    EXPECT_EQ(provider.GetNumberOfOpenCases(), 0u);
    const std::string bad = WriteFile("provider-bad.xml", "<simcase version=\"1\" name=\"P\"><item name=\"A\"/></simcase>");
    EXPECT_EQ(provider.GetCase(bad), nullptr);
    EXPECT_EQ(provider.GetLastReadResult().status, CaseReadStatus::MissingAttribute);
    EXPECT_EQ(provider.GetLastReadResult().message, bad + ":1: <item> needs a class");
}

TEST(SimulatorCaseProvider, KindsAndSpreadsheetChecks) {
    ExtractionProject p;
    int calls = 0;
    p.provider->SetCaseCallback([&](RalvexInterface&, Case&, IHeatIntegrationScenario&) { return ++calls, 1; });
    const std::string simulation = WriteFile("kinds-sim.xml", "<simcase version=\"1\" name=\"S\"/>");
    const std::string sheet =
        WriteFile("kinds-sheet.xml", "<simcase version=\"1\" name=\"S\" source=\"spreadsheet\" segmentation=\"Automatic\"/>");
    const std::string table = WriteFile("kinds-table.csv", "A,B\nC,D\n");
    CPString segmentation;
    for (int kind : {0, 1, 2}) EXPECT_EQ(p.provider->Extract(simulation, nullptr, kind, segmentation, *p.scenario), 1);
    EXPECT_EQ(p.provider->Extract(simulation, nullptr, 3, segmentation, *p.scenario), 0);
    EXPECT_EQ(p.provider->Extract(sheet, nullptr, 0, segmentation, *p.scenario), 0);
    EXPECT_EQ(p.provider->Extract(sheet, nullptr, 3, segmentation, *p.scenario), 1);
    EXPECT_EQ(segmentation, "Automatic");
    EXPECT_EQ(p.provider->Extract(simulation, nullptr, 4, segmentation, *p.scenario), 0);
    EXPECT_EQ(calls, 4);

    EXPECT_EQ(p.provider->CheckSpreadsheet(sheet), IDataExtraction::SpreadsheetExtract);
    EXPECT_EQ(p.provider->CheckSpreadsheet(simulation), 0);
    EXPECT_EQ(p.provider->CheckSpreadsheet(table), IDataExtraction::SpreadsheetTransfer);
    ASSERT_NE(p.provider->GetTransferredTable(), nullptr);
    EXPECT_EQ(p.provider->GetTransferredTable()->GetCellText("B2"), "D");
    p.provider->FinishTransfer();
    EXPECT_EQ(p.provider->GetTransferredTable(), nullptr);
    EXPECT_EQ(p.provider->CheckSpreadsheet("/no/such/file.csv"), 0);

    // Without a callback nothing is extracted.
    SimulatorCaseProvider bare;
    EXPECT_EQ(bare.Extract(simulation, nullptr, 0, segmentation, *p.scenario), 0);
}

// One document extracted into two scenarios of a project, damaged on disk before the second: the
// second is refused, its refresh finds nothing of its own to refresh, and the first scenario's
// extraction still refreshes.
TEST(SimulatorCaseProvider, ADocumentRefusedToAnotherScenarioLeavesItNothingToRefresh) {
    ExtractionProject p;
    ASSERT_TRUE(p.project.AddScenario("Other"));
    IHeatIntegrationScenario* other = nullptr;
    ASSERT_TRUE(p.project.GetScenario("Other", other) && other);
    const std::string text = random_case::Generate(4).text;
    const std::string path = WriteFile("two-scenarios.vmc", text);
    char message[1024] = {};
    ASSERT_EQ(1, KestrinExtractCaseDocument(p.scenario, path.c_str(), message, sizeof message)) << message;
    const int streams = p.scenario->GetNumberOfProcessStreams();
    ASSERT_GT(streams, 0);
    WriteFile("two-scenarios.vmc", text.substr(0, text.size() / 2));
    EXPECT_EQ(0, KestrinExtractCaseDocument(other, path.c_str(), message, sizeof message));
    EXPECT_NE(std::string::npos, std::string(message).find(path)) << message;
    EXPECT_EQ(0, other->GetNumberOfProcessStreams());
    WriteFile("two-scenarios.vmc", text);
    EXPECT_EQ(0, KestrinRefreshCaseDocument(other, path.c_str(), path.c_str(), message, sizeof message));
    EXPECT_EQ(0, other->GetNumberOfProcessStreams());
    EXPECT_EQ(1, KestrinRefreshCaseDocument(p.scenario, path.c_str(), path.c_str(), message, sizeof message)) << message;
    EXPECT_EQ(streams, p.scenario->GetNumberOfProcessStreams());
}

}  // namespace

namespace {
std::string ExampleText(const char* name) {
    std::ifstream in(std::string(KESTRIN_EXAMPLES) + "/extraction/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// The preheat train extracted, then solved again and refreshed (or that refresh refused), then
// imported again by name as the scenario viewer does. A refresh holds for its own run only: the
// import after it is a fresh extraction, beside the first, as it is with no refresh between. A
// refresh refused to a scenario whose extraction the held case no longer carries leaves the case
// as it was, so the owner's next import reads no solved value of the other's.
TEST(SimulatorCaseProvider, ARefreshHoldsForItsOwnRunAndOneRefusedChangesNothing) {
    const struct {
        const char* name;
        bool refresh;        // the extracting scenario refreshes before the import
        bool otherExtracts;  // a second scenario extracts the document between, and owns the case
    } rows[] = {{"no refresh", false, false}, {"a refresh between", true, false}, {"a refused refresh", true, true}};
    int fresh = -1;  // streams after an import with no refresh between
    for (const auto& r : rows) {
        ExtractionProject p;
        ASSERT_TRUE(p.project.AddScenario("Other"));
        IHeatIntegrationScenario* other = nullptr;
        ASSERT_TRUE(p.project.GetScenario("Other", other) && other);
        const std::string path = WriteFile("refresh-once.vmc", ExampleText("preheat-train.vmc"));
        const std::string solved = WriteFile("refresh-once-solved.vmc", ExampleText("preheat-train-solved.vmc"));
        char message[1024] = {};
        ASSERT_EQ(1, KestrinExtractCaseDocument(p.scenario, path.c_str(), message, sizeof message)) << message;
        IHeatIntegrationScenario* owner = p.scenario;
        if (r.otherExtracts) {
            ASSERT_EQ(1, KestrinExtractCaseDocument(other, path.c_str(), message, sizeof message)) << message;
            owner = other;
        }
        if (r.refresh) {
            EXPECT_EQ(r.otherExtracts ? 0 : 1,
                      KestrinRefreshCaseDocument(p.scenario, path.c_str(), solved.c_str(), message, sizeof message))
                << r.name << ": " << message;
        }
        Case* held = p.provider->GetCase(path);
        ASSERT_NE(nullptr, held) << r.name;
        EXPECT_FALSE(held->GetCaseRefresh()) << r.name;
        if (r.otherExtracts) {
            EXPECT_EQ(30.0, held->GetItemByName("F1")->GetVariable("Temperature")->GetAsDouble()) << r.name;
        }
        ASSERT_EQ(1, owner->ExtractFromCase(path.c_str())) << r.name;
        if (fresh < 0) fresh = owner->GetNumberOfProcessStreams();
        else EXPECT_EQ(fresh, owner->GetNumberOfProcessStreams()) << r.name;
    }
}

// A document replaced on disk by one of the other kind between two extractions: the second is
// judged by the document as it reads now, whether the first was extracted or refused.
TEST(SimulatorCaseProvider, TheKindOfADocumentIsTheKindItReadsNow) {
    const std::string simulation = ExampleText("preheat-train.vmc");
    std::string sheet = simulation;
    const std::string head = "<simcase version=\"1\" name=\"Preheat train\"";
    ASSERT_NE(std::string::npos, sheet.find(head));
    sheet.replace(sheet.find(head), head.size(), head + " source=\"spreadsheet\"");
    const struct {
        const char* name;
        const std::string& first;
        const std::string& now;
        int answer;  // of the extraction of the document now
    } rows[] = {{"a simulator case replaced by a spreadsheet case", simulation, sheet, 0},
                {"a spreadsheet case replaced by a simulator case", sheet, simulation, 1}};
    for (const auto& r : rows) {
        ExtractionProject p;
        const std::string path = WriteFile("kind-now.vmc", r.first);
        char message[1024] = {};
        ASSERT_EQ(1 - r.answer, KestrinExtractCaseDocument(p.scenario, path.c_str(), message, sizeof message)) << r.name;
        WriteFile("kind-now.vmc", r.now);
        *message = '\0';
        EXPECT_EQ(r.answer, KestrinExtractCaseDocument(p.scenario, path.c_str(), message, sizeof message))
            << r.name << ": " << message;
        EXPECT_EQ(r.answer == 0, std::string(message).find("is a spreadsheet case") != std::string::npos)
            << r.name << ": " << message;
        EXPECT_EQ(r.answer == 0 ? IDataExtraction::SpreadsheetExtract : 0, p.provider->CheckSpreadsheet(path)) << r.name;
    }
}
