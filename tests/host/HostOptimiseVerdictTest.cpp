// kestrin-host optimise says it improved a network only when the objective it was asked to lower
// fell; a run whose result code says it kept a point of its own, but whose network costs what the
// start did, left the network unchanged. The equation-based engine's networks pass the
// exchangers' own feasibility check.
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {


bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Verdict {
    const char* name;
    const char* network;
    const char* options;
    bool improved;
    // Options of a first run whose saved case the verdict's runs take instead of the tables
    // (its design "Network"); empty: the tables.
    const char* savedWith = "";
};

void PrintTo(const Verdict& v, std::ostream* out) { *out << v.name; }

class OptimiseVerdict : public ::testing::TestWithParam<Verdict> {};

TEST_P(OptimiseVerdict, FollowsTheObjective) {
    const Verdict& v = GetParam();
    const std::string tables = ExamplePath("four-streams.csv") + " " + ExamplePath(v.network);
    ScratchFile saved("optimise-verdict", "saved.case", "", false);
    if (*v.savedWith) {
        ASSERT_EQ(RunHost("optimise " + tables + " " + v.savedWith + " --save " + saved.path).exitCode, 0);
    }
    const std::string args = (*v.savedWith ? saved.path + " --design Network" : tables) + " " + v.options;
    const HostRun json = RunHost("optimise " + args + " --json");
    ASSERT_EQ(json.exitCode, 0) << json.out;
    const std::size_t after = json.out.find("\"after\": ");
    // A case saved by an equation-based run keeps the switch: the engine lowers its cost again.
    const bool cost = has(v.options, "cost") || has(v.options, "equation-based") || has(v.savedWith, "equation-based");
    EXPECT_TRUE(has(json.out, cost ? "\"objective\": \"cost\"" : "\"objective\": \"area\"")) << json.out;
    const char* key = cost ? "total_annual_cost" : "area_total";
    const double before = JsonNumber(json.out, key, json.out.find("\"before\": "));
    const double result = JsonNumber(json.out, key, after);
    EXPECT_EQ(result < before - 1e-6 * before, v.improved) << before << " -> " << result;
    EXPECT_TRUE(has(json.out, v.improved ? "\"improved\": true" : "\"improved\": false")) << json.out;
    const HostRun text = RunHost("optimise " + args);
    ASSERT_EQ(text.exitCode, 0) << text.out;
    EXPECT_TRUE(has(text.out, v.improved ? "Optimisation improved the network (result 4)"
                                         : "Optimisation left the network unchanged (result"))
        << text.out;
    EXPECT_TRUE(has(text.out, cost ? "  objective: least total annual cost" : "  objective: least area")) << text.out;
}

INSTANTIATE_TEST_SUITE_P(
    HostOptimiseVerdict, OptimiseVerdict,
    ::testing::Values(
        // The README's network: 261.952 m2 down to 185.782 m2 over its duties.
        Verdict{"DutiesLowerTheArea", "four-streams-network.csv", "", true},
        // The split network over its split fractions alone: the search ends where it began
        // (254.915327 m2 both), though its result code says it kept a point.
        Verdict{"SplitsAloneLeaveTheSplitNetwork", "four-streams-split-network.csv", "--duties off", false},
        Verdict{"NothingFreeLeavesTheNetwork", "four-streams-network.csv", "--duties off", false},
        Verdict{"EquationBasedLowersTheCost", "four-streams-split-network.csv", "--equation-based", true},
        // The case of an equation-based run optimised again without the option: its base
        // "Network" goes to the engine by the case's switch, and the report weighs its cost.
        Verdict{"ACaseKeepsTheEquationBasedSwitch", "four-streams-split-network.csv", "", true, "--equation-based"}),
    [](const ::testing::TestParamInfo<Verdict>& info) { return std::string(info.param.name); });

// Every automatic design of the four-stream problem that the equation-based engine improves comes
// back with every exchanger feasible and every approach at DTmin (10 K) or above.
TEST(HostOptimiseVerdict, EquationBasedDesignsStayFeasible) {
    ScratchFile saved("optimise-verdict", "designs.case", "", false);
    const HostRun designs = RunHost("autodesign " + ExamplePath("four-streams.csv") + " --designs 6 --save " + saved.path);
    ASSERT_EQ(designs.exitCode, 0) << designs.out;
    // The designs come with 0 degrees of freedom, their heaters and coolers taking what the
    // exchangers leave where no split's share hangs on them. The engine's search is local: which
    // designs it improves (A_Design0 and A_Design3 at least) and which it leaves as they were,
    // saying so, is its own; whatever it keeps must be feasible.
    int improved = 0;
    for (int k = 0; k < 6; ++k) {
        const std::string name = "A_Design" + std::to_string(k);
        const HostRun run = RunHost("optimise " + saved.path + " --design " + name + " --equation-based --json");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        if (!has(run.out, "\"improved\": true")) {
            EXPECT_TRUE(has(run.out, "\"improved\": false")) << name << run.out;
            continue;
        }
        ++improved;
        const std::size_t before = run.out.find("\"before\": "), after = run.out.find("\"after\": ");
        EXPECT_FALSE(has(run.out.substr(after), "\"feasible\": false")) << name << run.out;
        // No exchanger comes closer than DTmin (10 K), or than the design's own closest unit where
        // the design already runs closer (a design's units are feasible at their own DTmin).
        double least = 10.0;
        for (std::size_t at = run.out.find("\"approach\": ", before); at != std::string::npos && at < after;
             at = run.out.find("\"approach\": ", at + 1))
            least = std::min(least, JsonNumber(run.out, "approach", at));
        for (std::size_t at = run.out.find("\"kind\": \"exchanger\"", after); at != std::string::npos;
             at = run.out.find("\"kind\": \"exchanger\"", at + 1))
            EXPECT_GE(JsonNumber(run.out, "approach", at), least - 1e-6 * 200.0) << name;
    }
    EXPECT_GE(improved, 2);
}

// The first automatic design of the four-stream problem: the searches free its heater's and
// cooler's duties on the copy they optimise, so each move of a process duty is a feasible point: the copy is cheaper (and smaller) than the design it came
// from, with every stream still satisfied and no specification contradicting another.
struct OverSpecified {
    const char* name;
    const char* objective;
    const char* key;
};

void PrintTo(const OverSpecified& v, std::ostream* out) { *out << v.name; }

class OverSpecifiedDesign : public ::testing::TestWithParam<OverSpecified> {};

TEST_P(OverSpecifiedDesign, TheSearchesMoveIt) {
    const OverSpecified& v = GetParam();
    ScratchFile saved("optimise-verdict", std::string("over-") + v.objective + ".case", "", false);
    ScratchFile optimised("optimise-verdict", std::string("over-") + v.objective + "-O.case", "", false);
    ASSERT_EQ(RunHost("autodesign " + ExamplePath("four-streams.csv") + " --designs 1 --save " + saved.path).exitCode, 0);
    const HostRun run = RunHost("optimise " + saved.path + " --design A_Design0 --objective " + v.objective +
                                " --json --save " + optimised.path);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(has(run.out, "\"result\": 4")) << run.out;
    EXPECT_TRUE(has(run.out, "\"improved\": true")) << run.out;
    const std::size_t after = run.out.find("\"after\": ");
    const double before = JsonNumber(run.out, v.key, run.out.find("\"before\": "));
    EXPECT_NEAR(before, std::string(v.key) == "total_annual_cost" ? 44579.025017 : 171.153, 1e-3 * before);
    EXPECT_LT(JsonNumber(run.out, v.key, after), 0.99 * before) << run.out;
    EXPECT_TRUE(has(run.out.substr(after), "\"name\": \"A_Design0-O\"")) << run.out;
    EXPECT_FALSE(has(run.out.substr(after), "\"feasible\": false")) << run.out;
    EXPECT_FALSE(has(run.out.substr(after), "\"complete\": false")) << run.out;
    // The copy's heater and cooler duties follow its streams (degrees of freedom 0); the design it
    // came from, saved beside it, keeps its own specifications and figures (handed over by the
    // automatic design with 0 degrees of freedom too).
    EXPECT_EQ(JsonNumber(run.out, "degrees_of_freedom", after), 0.0) << run.out;
    const HostRun original = RunHost("design " + optimised.path + " --json");
    ASSERT_EQ(original.exitCode, 0) << original.out;
    EXPECT_EQ(JsonNumber(original.out, "degrees_of_freedom"), 0.0) << original.out;
    EXPECT_NEAR(JsonNumber(original.out, v.key), before, 1e-6 * before) << original.out;
}

INSTANTIATE_TEST_SUITE_P(HostOptimiseVerdict, OverSpecifiedDesign,
                         ::testing::Values(OverSpecified{"LeastCost", "cost", "total_annual_cost"},
                                           OverSpecified{"LeastArea", "area", "area_total"}),
                         [](const ::testing::TestParamInfo<OverSpecified>& info) { return std::string(info.param.name); });

}  // namespace
