// kestrin-host extract CASEFILE --refresh SOLVED: the extraction of a case refreshed from the
// same case solved again, the same streams and units with the new values; a document of other
// items refused with nothing saved.
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string example(const char* name) { return std::string(KESTRIN_EXAMPLES) + "/extraction/" + name; }

// Scratch files of this test go under the "case-refresh-test" label; the --save targets are made
// with write false, so a later exists() check shows whether the host wrote the case.
struct Scratch : ScratchFile {
    Scratch(const std::string& stem, const std::string& content, bool write = true)
        : ScratchFile("case-refresh-test", stem, content, write) {}
};

// Any stat failure counts as absent, a missing file and an unreadable path alike.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The unit's object in the "network" of a --json output.
std::string networkUnit(const std::string& json, const std::string& name) {
    // The search for the unit starts at the network's opening, so an earlier object in the output
    // with the same name is passed over.
    const std::size_t network = json.find("\"network\": {");
    if (network == std::string::npos) return "";
    const std::size_t at = json.find("{\"name\": \"" + name + "\"", network);
    // Unlike a search from the start, the result keeps its closing brace and ends at the first '}'
    // after the name; no network or no such unit gives "".
    return at == std::string::npos ? "" : json.substr(at, json.find('}', at) - at + 1);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The extraction follows the original case's structure but takes temperatures, flows and duties
// from the solved document.
TEST(HostCaseRefresh, TheTrainSolvedAgainKeepsItsStreamsAndUnitsWithTheNewValues) {
    HostRun run = RunHost("extract " + example("exchanger-train.vmc") + " --refresh " +
                          example("exchanger-train-solved.vmc") + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // 2.4 kg/s x 2.5 x (210 - 65) = 870 kW; 2.2 x 3.0 x (185 - 45) = 924 kW: the heat-flow
    // differences of the solved case.
    EXPECT_TRUE(has(run.out, "{\"name\": \"H1_To_H3\", \"side\": \"hot\", \"supply\": 210, \"target\": 65, \"load\": 870, "
                             "\"mass_flow\": 2.4"))
        << run.out;
    EXPECT_TRUE(has(run.out, "{\"name\": \"K1_To_K3\", \"side\": \"cold\", \"supply\": 45, \"target\": 185, \"load\": 924, "
                             "\"mass_flow\": 2.2"))
        << run.out;
    // X1 exchanges 2.4 x 2.5 x (210 - 155) = 330 kW on the hot side, and 2.2 x 3.0 x (95 - 45) =
    // 330 kW on the cold side.
    EXPECT_TRUE(has(networkUnit(run.out, "X1"), "\"hot\": \"H1_To_H3\", \"cold\": \"K1_To_K3\", \"duty\": 330, "
                                                "\"hot_in\": 210, \"hot_out\": 155, \"cold_in\": 45, \"cold_out\": 95"))
        << run.out;
    // C1 takes the rest of the hot stream: 6.0 x (155 - 65) = 540 kW, and 330 + 540 = 870 kW.
    EXPECT_TRUE(has(networkUnit(run.out, "C1"), "\"cold\": \"Air\", \"duty\": 540, \"hot_in\": 155, \"hot_out\": 65"))
        << run.out;
    // E1 heats the cold stream from 95 to 185 C: 6.6 x 90 = 594 kW, and 330 + 594 = 924 kW.
    EXPECT_TRUE(has(networkUnit(run.out, "E1"), "\"hot\": \"HP Steam\", \"cold\": \"K1_To_K3\", \"duty\": 594"))
        << run.out;
    EXPECT_TRUE(has(networkUnit(run.out, "E1"), "\"cold_in\": 95, \"cold_out\": 185")) << run.out;
    EXPECT_FALSE(has(run.out, "\"feasible\": false")) << run.out;
    EXPECT_TRUE(has(run.out, "\"unsatisfied_streams\": []")) << run.out;
}

TEST(HostCaseRefresh, AStreamEndingOnTheExtractionsCopyTakesItsSourcesNewValues) {
    HostRun run = RunHost("extract " + example("preheat-train.vmc") + " --refresh " + example("preheat-train-solved.vmc") +
                          " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The heated stream ends on the copy of F3 the cut made: 160 C now, 2.5 x (2.0 x 55 + 3.0 x
    // 70) = 800 kW.
    EXPECT_TRUE(has(run.out, "{\"name\": \"F1_To_F3\", \"side\": \"cold\", \"supply\": 35, \"target\": 160, \"load\": 800, "
                             "\"mass_flow\": 2.5"))
        << run.out;
    // C1's 650 kW duty equals this stream's whole load, since the cooler alone carries the stream
    // from 160 to 65 C.
    EXPECT_TRUE(has(run.out, "{\"name\": \"F3_To_F4\", \"side\": \"hot\", \"supply\": 160, \"target\": 65, \"load\": 650"))
        << run.out;
    EXPECT_TRUE(has(networkUnit(run.out, "E2"), "\"cold\": \"F1_To_F3\", \"duty\": 525")) << run.out;
    EXPECT_TRUE(has(networkUnit(run.out, "C1"), "\"hot\": \"F3_To_F4\", \"cold\": \"Air\", \"duty\": 650")) << run.out;
}

// Refreshing from the very document extracted must give byte-identical output, column case
// included.
TEST(HostCaseRefresh, TheSameDocumentAppliedAgainReproducesTheExtraction) {
    for (const char* name : {"exchanger-train.vmc", "preheat-train.vmc", "split-heaters.vmc", "small-column.vmc"}) {
        HostRun first = RunHost("extract " + example(name) + " --json");
        HostRun again = RunHost("extract " + example(name) + " --refresh " + example(name) + " --json");
        ASSERT_EQ(first.exitCode, 0) << first.out;
        ASSERT_EQ(again.exitCode, 0) << again.out;
        EXPECT_EQ(again.out, first.out) << name;
    }
}

// Each row edits the solved document so its items no longer match the case: a changed link, a
// changed class, an extra item, an item without class.
TEST(HostCaseRefresh, ADocumentOfOtherItemsIsRefusedAndNothingIsSaved) {
    const std::string solved = FileContents(example("exchanger-train-solved.vmc"));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = solved;
        // Only the first occurrence is replaced; when the text is absent the document is left
        // unchanged.
        const std::size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Row {
        std::string document;
        const char* message;
    } rows[] = {
        {replaced("<link to=\"C1\"/>", "<link to=\"E1\"/>"), "item H2 feeds E1, not C1"},
        {replaced("class=\"htCooler\"", "class=\"htAirCooler\""), "item C1 is of class htAirCooler, not htCooler"},
        {replaced("</simcase>", "<item name=\"P9\" class=\"rtPump\"/></simcase>"), "item P9 is not in the case"},
        {"<simcase version=\"1\" name=\"X\"><item name=\"A\"/></simcase>", "<item> needs a class"},
    };
    Scratch saved("refused.case", "", false);
    for (const Row& r : rows) {
        Scratch document("other.vmc", r.document);
        HostRun run = RunHost("extract " + example("exchanger-train.vmc") + " --refresh " + document.path + " --save " +
                              saved.path);
        EXPECT_EQ(run.exitCode, 1) << r.message;
        EXPECT_TRUE(has(run.out, r.message)) << run.out;
        EXPECT_TRUE(has(run.out, document.path)) << run.out;
        // The refusal names the document, but never with ":0:" after its path.
        EXPECT_FALSE(has(run.out, document.path + ":0:")) << run.out;
        // A refused refresh leaves no saved case behind.
        EXPECT_FALSE(exists(saved.path)) << r.message;
    }
    // A missing operand is a command-line error (exit 2), not a refused document (exit 1).
    HostRun missing = RunHost("extract " + example("exchanger-train.vmc") + " --refresh");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(has(missing.out, "--refresh needs the solved simulator case")) << missing.out;
    // A stream sheet given as the solved case is refused with exit 1; the message is not checked.
    HostRun sheet = RunHost("extract " + example("exchanger-train.vmc") + " --refresh " +
                            std::string(KESTRIN_EXAMPLES) + "/four-streams.csv");
    EXPECT_EQ(sheet.exitCode, 1);
}

TEST(HostCaseRefresh, TheSavedCaseHoldsTheRefreshedScenario) {
    Scratch saved("refreshed.case", "", false);
    HostRun run = RunHost("extract " + example("exchanger-train.vmc") + " --refresh " +
                          example("exchanger-train-solved.vmc") + " --json --save " + saved.path);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    HostRun targets = RunHost("targets " + saved.path + " --json");
    ASSERT_EQ(targets.exitCode, 0) << targets.out;
    // Only the targets before "notes" are compared, as the run's output goes on past them.
    const std::string savedTargets = targets.out.substr(0, targets.out.find("\"notes\""));
    // 11 is the length of "\"targets\": ", so the substring begins at the targets object itself.
    const std::size_t at = run.out.find("\"targets\": ") + 11;
    EXPECT_EQ(run.out.substr(at, savedTargets.size()), savedTargets);
    // Not the targets of the first solution.
    HostRun first = RunHost("extract " + example("exchanger-train.vmc") + " --json");
    const std::size_t firstAt = first.out.find("\"targets\": ") + 11;
    // The saved targets differ from the unrefreshed extraction's, so the match above is not the
    // first solution's.
    EXPECT_NE(first.out.substr(firstAt, savedTargets.size()), savedTargets);
    HostRun design = RunHost("design " + saved.path + " --json");
    ASSERT_EQ(design.exitCode, 0) << design.out;
    // The prefix gives networkUnit its "\"network\": {" anchor at the start of the design output,
    // whose X1 must equal the refreshed run's.
    EXPECT_EQ(networkUnit("\"network\": " + design.out, "X1"), networkUnit(run.out, "X1"));
}

}  // namespace
