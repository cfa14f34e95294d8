// Reconciliation of the locked operated example (examples/operated-network.csv) with measured
// outlet temperatures: the observed coefficients of the exchangers the measurements are about are
// fitted on the locked network itself, nothing measured (or every measurement met) changes
// nothing, and a fit that nothing reproduces says so and leaves the network as it was.
#include "HostProcess.h"
#include "OperatedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

double lmtd(double first, double second) { return (first - second) / std::log(first / second); }

// The designed areas: E100 240 kW at U 0.1 between H1 170 -> 90 and C2 80 -> 140 C, E101 150 kW
// between H2 150 -> 50 and C1 20 -> 95 C.
const double kAreaE100 = 240.0 / (0.1 * lmtd(30.0, 10.0));
const double kAreaE101 = 150.0 / (0.1 * lmtd(55.0, 30.0));

// Lock, read duties and coefficients, measure, reconcile (the viewer first asks about the
// utilities' specified duties), read them again: steps 2, 3 before and 7 + n, 8 + n after, n the
// number of measuring steps.
std::string reconcileScript(const std::string& measure, const std::string& expectations = "") {
    return "cmd LockOperation\nget HeatFlow.304.[]\nget HeatTransferCoeff.502.[]\n" + measure +
           "answer 1\nexpect DutySpecifiedUtilityExchangers\n" + expectations +
           "cmd Reconcile\nget HeatFlow.304.[]\nget HeatTransferCoeff.502.[]\n";
}

int linesOf(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(HostReconciliation, NothingMeasuredChangesNothing) {
    OperatedCase c;
    const HostRun run = c.View(reconcileScript("", "expect ReconcileNothingToFit\n"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    ASSERT_EQ(5u, ScriptValues(run.out, 2).size()) << run.out;
    EXPECT_EQ(ScriptValues(run.out, 2), ScriptValues(run.out, 8)) << run.out;
    EXPECT_EQ(ScriptValues(run.out, 3), ScriptValues(run.out, 9)) << run.out;
    EXPECT_TRUE(has(run.out, "Error ReconcileNothingToFit|")) << run.out;
}

// E100's hot outlet measured where the locked network already puts it: nothing to fit.
TEST(HostReconciliation, AMeasurementTheNetworkMeetsChangesNothing) {
    OperatedCase c;
    const HostRun state = c.View("cmd LockOperation\ncmd OpenDefaultStateView\nopen @last\nget Temperature.322.[]\n");
    const std::vector<double> outlets = ScriptValues(state.out, 4);
    ASSERT_EQ(5u, outlets.size()) << state.out;
    std::ostringstream measure;
    measure.precision(17);
    measure << "set Temperature.602.0 " << outlets[0] << "\n";
    const HostRun run = c.View(reconcileScript(measure.str(), "expect ReconcileAlreadyMet\n"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(ScriptValues(run.out, 2), ScriptValues(run.out, 9)) << run.out;
    EXPECT_EQ(ScriptValues(run.out, 3), ScriptValues(run.out, 10)) << run.out;
    EXPECT_TRUE(has(run.out, "Error ReconcileAlreadyMet|")) << run.out;
}

// The fitted coefficient reproduces what was measured, worked by hand from the measurements:
// E100's hot outlet at 95 C takes 3 x (170 - 95) = 225 kW, C2 leaves at 80 + 225 / 4 = 136.25 C,
// and U = 225 / (A LMTD(33.75, 15)) = 0.0738; E101 measured on both sides (H2 out at 60, C1 out
// at 87.5 C) takes 135 kW at U = 135 / (A LMTD(62.5, 40)) = 0.0736. The locked network solves
// each exchanger over ten segments: within 0.5 %. The other exchanger keeps its coefficient, and
// the heaters and coolers close their streams.
struct Fit {
    const char* name;
    const char* measure;
    int row;
    double duty, coefficient;
};
void PrintTo(const Fit& f, std::ostream* out) { *out << f.name; }

class ReconciliationFits : public testing::TestWithParam<Fit> {};

TEST_P(ReconciliationFits, TheCoefficientThatReproducesTheMeasurements) {
    const Fit& f = GetParam();
    OperatedCase c;
    const HostRun run = c.View(reconcileScript(f.measure));
    EXPECT_EQ(0, run.exitCode) << run.out;
    const int after = 7 + linesOf(f.measure);
    const std::vector<double> duties = ScriptValues(run.out, after), u = ScriptValues(run.out, after + 1);
    ASSERT_EQ(5u, duties.size()) << run.out;
    ASSERT_EQ(2u, u.size()) << run.out;
    EXPECT_NEAR(f.duty, duties[f.row], 1e-3) << run.out;
    EXPECT_NEAR(f.coefficient, u[f.row], 5e-3 * f.coefficient) << run.out;
    EXPECT_DOUBLE_EQ(0.1, u[1 - f.row]) << run.out;
    EXPECT_NEAR(3.0 * 110.0 - duties[0], duties[3], 1e-6) << run.out;
    EXPECT_NEAR(2.0 * 115.0 - duties[1], duties[2], 1e-6) << run.out;
    EXPECT_NEAR(1.5 * 120.0 - duties[1], duties[4], 1e-6) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    OperatedExample, ReconciliationFits,
    testing::Values(Fit{"OneMeasuredOutlet", "set Temperature.602.0 95\n", 0, 225.0, 225.0 / (kAreaE100 * lmtd(33.75, 15.0))},
                    Fit{"AMeasuredExchanger", "set Temperature.602.1 60\nset Temperature.604.1 87.5\n", 1, 135.0,
                        135.0 / (kAreaE101 * lmtd(62.5, 40.0))}),
    [](const testing::TestParamInfo<Fit>& info) { return std::string(info.param.name); });

// Measurements no coefficient reproduces, at either end of the coefficient range, on E100 (H1 170
// -> 90 C against C2 80 -> 140 C): H1 cannot leave hotter than it enters (200 C) nor C2 colder
// (70 C), which only a coefficient of nothing comes near, and H1 cannot leave colder than C2
// enters (60 C), which only an unbounded one comes near. The fit says so and the network stays as
// it was.
struct Unreachable {
    const char* name;
    const char* measure;
};
void PrintTo(const Unreachable& u, std::ostream* out) { *out << u.name; }

class ReconciliationUnreachable : public testing::TestWithParam<Unreachable> {};

TEST_P(ReconciliationUnreachable, AFitNothingReproducesSaysSo) {
    OperatedCase c;
    const HostRun run = c.View(reconcileScript(GetParam().measure, "expect ReconcileFailed\n"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_TRUE(has(run.out, "Error ReconcileFailed|")) << run.out;
    EXPECT_EQ(ScriptValues(run.out, 2), ScriptValues(run.out, 9)) << run.out;
    EXPECT_EQ(ScriptValues(run.out, 3), ScriptValues(run.out, 10)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    OperatedExample, ReconciliationUnreachable,
    testing::Values(Unreachable{"HotOutletAboveItsInlet", "set Temperature.602.0 200\n"},
                    Unreachable{"ColdOutletBelowItsInlet", "set Temperature.604.0 70\n"},
                    Unreachable{"HotOutletBelowTheColdInlet", "set Temperature.602.0 60\n"}),
    [](const testing::TestParamInfo<Unreachable>& info) { return std::string(info.param.name); });

}  // namespace
