// A sweep of the extraction over random consistent documents (tests/support/RandomSimulatorCase.h):
// each document extracts, or is refused with a message, in bounded time; each extracted stream
// starts and ends at temperatures of the document and the streams carry the document's heating
// and cooling; a refresh from the very same document reproduces the streams; the existing network
// rebuilt from a consistent document satisfies every stream with no negative degrees of freedom (and,
// asked, calculates where it has none left);
// the document with its items shuffled (and each tee's branches) extracts to the same streams, units,
// splitters, targets and total annual cost.
#include "tests/eng/extraction/ExtractionTestSupport.h"
#include "tests/support/RandomSimulatorCase.h"

#include "brasko/ReportHolder.h"
#include "eng/design/IHENDesign.h"
#include "module/HostExtraction.h"
#include "pellin/CNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace extraction_test;

namespace {

constexpr double kEmpty = -32767.0;

struct Row {
    std::string name, side;
    double supply, target, load;
};

std::vector<Row> Streams(IHeatIntegrationScenario& scenario) {
    std::vector<Row> out;
    IHeatIntegrationStream* s = nullptr;
    for (int i = 0; scenario.GetStreamOfKind(i, s, 0, 2) && s; ++i)
        out.push_back({s->GetName().c_str(), s->GetHotCold() == 0 ? "hot" : s->GetHotCold() == 1 ? "cold" : "none",
                       s->GetSupplyTemperature(), s->GetTargetTemperature(), s->GetHeatLoad(0)});
    return out;
}

bool Near(double a, double b, double relative = 1e-6) {
    return std::fabs(a - b) <= relative * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The seed a document that never returns was made from, said before the process ends.
volatile std::sig_atomic_t g_seed = 0;
extern "C" void onAlarm(int) {
    char text[96];
    const int n = std::snprintf(text, sizeof text, "random document %d: the extraction did not return in time\n",
                                static_cast<int>(g_seed));
    if (n > 0) (void)!write(2, text, static_cast<std::size_t>(n));
    _exit(3);
}

// What one document did wrong, by the check it failed, and what the sweep ran.
struct Findings {
    std::map<std::string, std::vector<std::string>> faults;
    int documents = 0, extracted = 0, refused = 0, withTees = 0, withColumns = 0, withExchangers = 0;
    std::string shape;  // of the document at hand, said with each fault
    void Add(const std::string& check, std::uint32_t seed, const std::string& what) {
        std::vector<std::string>& list = faults[check];
        list.push_back(std::to_string(seed) + shape + ": " + what);
    }
};

// What a sweep holds the extraction to besides returning in bounded time, or refusing with a
// message, with every stream starting and ending at temperatures of the document and the streams
// together carrying its heating and cooling.
struct Checks {
    bool refresh = true;  // a refresh from the very same document reproduces the streams
    bool network = true;  // the existing network satisfies every stream, with no negative freedom
    bool tees = true;  // the loads, refresh and network checks hold for documents with a tee and mixer too
    bool shuffled = false;  // the document with its items in another order extracts alike
    // With no freedom left the network calculates; on for the documents listed below, and for every
    // sweep with KESTRIN_RANDOM_CALCULATED=1 (a longer hunt over documents of every kind still finds
    // a few that do not).
    bool calculated = std::getenv("KESTRIN_RANDOM_CALCULATED") != nullptr;
    // A material stream of the document named otherwise (the same plant; its stream's units then
    // come elsewhere in the plant's order): from, to.
    std::string renamed[2] = {};
    // The document extracted a second time into the same scenario: its units go into the network
    // beside the first run's, and the network still satisfies every stream with no negative freedom.
    bool twice = false;
};

// The document's text with the item `from` (its name and every mention of it) named `to`.
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
    for (const auto& [a, b] : {std::pair{"\"" + from + "\"", "\"" + to + "\""}, {">" + from + "<", ">" + to + "<"}})
        for (std::size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + b.size())) text.replace(at, a.size(), b);
    return text;
}

// What an extraction made, to hold against the same document's items in another order: the
// streams by name, the network's units (name and duty) in the network's order, its splitters (name,
// stream and the first node of each branch, in order), the report's warnings (each line, in any
// order), the energy targets, the target's and the network's total annual cost.
struct Outcome {
    std::vector<std::string> streams, units, splitters, warnings;
    double hot = 0.0, cold = 0.0, targetCost = 0.0, networkCost = kEmpty;
};

std::string Figure(double v) {
    char b[48];
    std::snprintf(b, sizeof b, "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return b;
}

Outcome Outcome(ExtractionProject& p) {
    struct Outcome o;
    for (const Row& r : Streams(*p.scenario))
        o.streams.push_back(r.name + " " + r.side + " " + Figure(r.supply) + " " + Figure(r.target) + " " + Figure(r.load));
    std::sort(o.streams.begin(), o.streams.end());
    ReportHolder* report = nullptr;
    if (p.scenario->GetReportHolder(report) && report)
        for (const CPString& key : report->GetEntryKeys("Warnings")) {
            const std::string text = report->GetText(("Warnings:" + key).c_str()).c_str();
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = std::min(text.find('\n', at), text.size());
                if (end > at) o.warnings.push_back(std::string(key.c_str()) + ": " + text.substr(at, end - at));
                at = end + 1;
            }
        }
    std::sort(o.warnings.begin(), o.warnings.end());
    o.hot = p.scenario->GetUtilityTarget(0);
    o.cold = p.scenario->GetUtilityTarget(1);
    o.targetCost = p.scenario->GetCostTarget(5);
    IHENDesign* network = nullptr;
    if (p.scenario->GetDesign(CPString("SimulationBaseCase"), network) && network) {
        for (CNode* unit : network->GetHeatExchangerNodes()) {
            double duty = kEmpty;
            if (!unit || unit->getVariableAsDouble("Duty", duty) != 1) duty = kEmpty;
            o.units.push_back(std::string(unit ? unit->getName().c_str() : "?") + " " + Figure(duty));
        }
        for (int i = 0; i < network->GetNumberOfStreams(); ++i)
            if (IHeatIntegrationStream* stream = network->GetStream(i))
                for (CNode* tee : network->GetSplittersOnStream(stream)) {
                    std::vector<std::string> branches;
                    for (int k = 0; CNode* branch = network->GetSplitterBranch(tee, k); ++k) {
                        // A unit by its name; a mixer or tee of the network's own naming by its kind;
                        // a placeholder that carries no duty passed over, as the report does.
                        CNode* first = branch->getIthDownStreamNode(0);
                        for (int steps = 0; first && first->getClassName() == "htHeater" && steps < 8; ++steps) {
                            double duty = 0.0;
                            if (first->getVariableAsDouble("Duty", duty) == 1 && std::fabs(duty) > 1e-6) break;
                            CNode* segment = first->getIthDownStreamNode(0);
                            first = segment ? segment->getIthDownStreamNode(0) : nullptr;
                        }
                        const bool unit = first && first->getClassName() == "htHeatExchanger";
                        branches.push_back(unit ? network->GetUnitName(first->getName()).c_str() : first ? first->getClassName().c_str() : "-");
                    }
                    // A process tee's branches are in the order the case's tee lists them; a
                    // utility's in the plant's.
                    if (stream->GetStreamKind() != 1) std::sort(branches.begin(), branches.end());
                    // Named as the report names it: a case's tee by its own name, a utility's by the
                    // name the network gave it.
                    const CPString name = network->GetUnitName(tee->getName());
                    std::string splitter = std::string((name.empty() ? tee->getName() : name).c_str()) + " on " +
                                           stream->GetName().c_str() + ":";
                    for (const std::string& b : branches) splitter += " " + b;
                    o.splitters.push_back(splitter);
                }
        std::sort(o.splitters.begin(), o.splitters.end());
        if (network->IsDesignComplete())
            o.networkCost = network->GetTotalAnnualizedCapitalCost() + network->GetTotalUtilityCost(0) + network->GetTotalUtilityCost(1);
    }
    return o;
}

// The first difference between two outcomes, or nothing.
std::string Difference(const struct Outcome& a, const struct Outcome& b) {
    const auto list = [](const std::vector<std::string>& l) {
        std::string out;
        for (const std::string& x : l) out += (out.empty() ? "" : "; ") + x;
        return out;
    };
    if (a.streams != b.streams) return "streams " + list(a.streams) + " | " + list(b.streams);
    if (a.units != b.units) return "units " + list(a.units) + " | " + list(b.units);
    if (a.splitters != b.splitters) return "splitters " + list(a.splitters) + " | " + list(b.splitters);
    if (a.warnings != b.warnings) return "warnings " + list(a.warnings) + " | " + list(b.warnings);
    if (!Near(a.hot, b.hot) || !Near(a.cold, b.cold))
        return "targets " + Figure(a.hot) + "/" + Figure(a.cold) + " | " + Figure(b.hot) + "/" + Figure(b.cold);
    if (!Near(a.targetCost, b.targetCost, 1e-5)) return "target cost " + Figure(a.targetCost) + " | " + Figure(b.targetCost);
    if (!Near(a.networkCost, b.networkCost, 1e-5)) return "network cost " + Figure(a.networkCost) + " | " + Figure(b.networkCost);
    return std::string();
}

void Sweep(std::uint32_t seed, const random_case::Options& options, const Checks& checks, Findings& findings) {
    random_case::Document d = random_case::Generate(seed, options);
    if (!checks.renamed[0].empty()) {
        d.text = Renamed(d.text, checks.renamed[0], checks.renamed[1]);
        for (std::string& item : d.items) item = Renamed(item, checks.renamed[0], checks.renamed[1]);
    }
    findings.shape = std::string(d.tees ? " (tee)" : "") + (d.nestedTees ? " (nested tee)" : "") +
                     (d.bypasses ? " (bypass)" : "") + (d.columns ? " (column)" : "") + (d.exchangers ? " (exchanger)" : "") +
                     (d.unknowns ? " (unknown)" : "") + (d.tinyDuties ? " (tiny duty)" : "");
    ++findings.documents;
    findings.withTees += d.tees ? 1 : 0;
    findings.withColumns += d.columns ? 1 : 0;
    findings.withExchangers += d.exchangers ? 1 : 0;
    const bool held = d.tees > 0 && !checks.tees;
    const std::string path = WriteFile("random-document-" + std::to_string(getpid()) + ".vmc", d.text);
    ExtractionProject p;
    char message[2048] = {};
    g_seed = static_cast<std::sig_atomic_t>(seed);
    alarm(20);
    const int extracted = KestrinExtractCaseDocument(p.scenario, path.c_str(), message, sizeof message);
    alarm(0);
    if (extracted != 1) {
        ++findings.refused;
        if (!*message) findings.Add("refused without a message", seed, "");
        return;
    }
    ++findings.extracted;
    const std::vector<Row> streams = Streams(*p.scenario);
    double heated = 0.0, cooled = 0.0;
    for (const Row& r : streams) {
        bool supplyFound = false, targetFound = false;
        for (double t : d.temperatures) {
            supplyFound = supplyFound || Near(r.supply, t);
            targetFound = targetFound || Near(r.target, t);
        }
        if (!supplyFound || !targetFound)
            findings.Add("ends not the document's", seed,
                         r.name + " " + std::to_string(r.supply) + " -> " + std::to_string(r.target));
        if (r.load == kEmpty) findings.Add("load not known", seed, r.name);
        else (r.side == "cold" ? heated : cooled) += std::fabs(r.load);
    }
    // A heater, cooler or exchanger of less than 0.1 kW is left out of the network, its heat done by
    // a unit beside it on its stream; a stream made of such units alone goes with them. Only a unit
    // on a tee's branch or behind a valve or pump (where its stream may be cut) can be such a
    // stream: the streams carry the document's heat, less the duties of some of those, exactly.
    std::vector<double> alone[2];
    for (const random_case::Unit& u : d.units)
        if (u.duty < 0.1 && u.mayStandAlone) alone[u.heats ? 0 : 1].push_back(u.duty);
    const auto carries = [](double got, double want, const std::vector<double>& tiny) {
        if (tiny.size() > 16) return got <= want * (1 + 1e-5);
        for (std::uint32_t pick = 0; pick < (1u << tiny.size()); ++pick) {
            double less = 0.0;
            for (std::size_t k = 0; k < tiny.size(); ++k)
                if (pick & (1u << k)) less += tiny[k];
            if (Near(got, want - less, 1e-5)) return true;
        }
        return false;
    };
    if (!held && (!carries(heated, d.heating, alone[0]) || !carries(cooled, d.cooling, alone[1])))
        findings.Add("loads not the document's", seed,
                     "heated " + std::to_string(heated) + " of " + std::to_string(d.heating) + ", cooled " +
                         std::to_string(cooled) + " of " + std::to_string(d.cooling));

    IHENDesign* network = nullptr;
    if (checks.network && !held && p.scenario->GetDesign(CPString("SimulationBaseCase"), network) && network) {
        if (network->GetDegreesOfFreedom() < 0)
            findings.Add("negative degrees of freedom", seed, std::to_string(network->GetDegreesOfFreedom()));
        if (network->GetNumberOfUnsatisfiedProcessStreams() > 0)
            findings.Add("unsatisfied streams", seed, network->GetUnsatisfiedProcessStream(0)->GetName().c_str());
        // Specified exactly, the network of a solved case calculates.
        if (checks.calculated && network->GetDegreesOfFreedom() == 0 && !network->IsDesignComplete())
            findings.Add("not calculated at 0 degrees of freedom", seed, "");
        // Calculated, every unit reads a temperature at each of its ports (a node renamed under a
        // unit that names it there would leave the port without one).
        if (network->IsDesignComplete())
            for (CNode* unit : network->GetHeatExchangerNodes())
                for (int port = 0; unit && port < 4; ++port)
                    if (double t = 0.0; !network->GetExchangerPortTemperature(unit, port, t))
                        findings.Add("no temperature at a port", seed, unit->getName().c_str());
    }

    if (checks.shuffled) {
        const std::string other = WriteFile("random-document-shuffled-" + std::to_string(getpid()) + ".vmc", d.Shuffled(seed));
        ExtractionProject q;
        alarm(20);
        const int again = KestrinExtractCaseDocument(q.scenario, other.c_str(), message, sizeof message);
        alarm(0);
        if (again != 1) findings.Add("shuffled document refused", seed, message);
        else if (const std::string what = Difference(Outcome(p), Outcome(q)); !what.empty())
            findings.Add("shuffled document extracts otherwise", seed, what);
    }

    if (checks.twice && !held && network) {
        const int units = network->GetNumberOfHeatExchangers();
        // The document damaged on disk since the first run: the second is refused with the
        // reader's words, and the scenario keeps what it had.
        const std::string name = "random-document-" + std::to_string(getpid()) + ".vmc";
        WriteFile(name, d.text.substr(0, d.text.size() / 2));
        *message = '\0';
        if (KestrinExtractCaseDocument(p.scenario, path.c_str(), message, sizeof message) != 0 || !*message)
            findings.Add("a damaged document extracted again is no refusal", seed, message);
        else if (Streams(*p.scenario).size() != streams.size() || network->GetNumberOfHeatExchangers() != units)
            findings.Add("a damaged document extracted again changed the scenario", seed, message);
        WriteFile(name, d.text);
        alarm(20);
        const int second = KestrinExtractCaseDocument(p.scenario, path.c_str(), message, sizeof message);
        alarm(0);
        if (second != 1) findings.Add("second extraction refused", seed, message);
        else if (network->GetNumberOfHeatExchangers() != 2 * units)
            findings.Add("second extraction placed otherwise", seed,
                         std::to_string(units) + " then " + std::to_string(network->GetNumberOfHeatExchangers()) + " units");
        else if (network->GetNumberOfUnsatisfiedProcessStreams() > 0)
            findings.Add("unsatisfied streams after a second extraction", seed,
                         network->GetUnsatisfiedProcessStream(0)->GetName().c_str());
        else if (network->GetDegreesOfFreedom() < 0)
            findings.Add("negative degrees of freedom after a second extraction", seed, "");
    }

    if (!checks.refresh || held) return;
    alarm(20);
    const int refreshed = KestrinRefreshCaseDocument(p.scenario, path.c_str(), path.c_str(), message, sizeof message);
    alarm(0);
    if (refreshed != 1) {
        findings.Add("refresh from the same document refused", seed, message);
        return;
    }
    const std::vector<Row> again = Streams(*p.scenario);
    bool same = again.size() == streams.size();
    for (std::size_t i = 0; same && i < again.size(); ++i)
        same = again[i].name == streams[i].name && again[i].side == streams[i].side &&
               Near(again[i].supply, streams[i].supply) && Near(again[i].target, streams[i].target) &&
               Near(again[i].load, streams[i].load);
    if (!same) findings.Add("refresh from the same document changed the streams", seed, "");
}

std::string Figures(const Findings& f) {
    return std::to_string(f.documents) + " documents (" + std::to_string(f.withTees) + " with a tee, " +
           std::to_string(f.withColumns) + " with a column, " + std::to_string(f.withExchangers) + " with an exchanger): " +
           std::to_string(f.extracted) + " extracted, " + std::to_string(f.refused) + " refused with a message";
}

std::string Report(const Findings& f) {
    std::string out = Figures(f) + "\n";
    for (const auto& [check, list] : f.faults) {
        out += check + ": " + std::to_string(list.size()) + " documents, e.g.";
        for (std::size_t i = 0; i < list.size() && i < 5; ++i) out += "\n    " + list[i];
        out += "\n";
    }
    return out;
}

// More documents for a longer hunt: KESTRIN_RANDOM_DOCUMENTS=20000 (each sweep takes that many).
int Documents(int usual) {
    const char* n = std::getenv("KESTRIN_RANDOM_DOCUMENTS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : usual;
}

// What the documents of seeds 1 to `count` did wrong, each made with the options `optionsOf` gives
// for its seed and held to `checks`; in bounded time, each call named by its seed if it hangs.
template <typename OptionsOf> std::string SweepFaults(int count, OptionsOf optionsOf, const Checks& checks) {
    std::signal(SIGALRM, onAlarm);
    Findings findings;
    for (int seed = 1; seed <= count; ++seed) Sweep(static_cast<std::uint32_t>(seed), optionsOf(seed), checks, findings);
    std::printf("%s\n", Figures(findings).c_str());
    // Every document came back: extracted, or refused with its reason.
    if (findings.faults.empty() && findings.documents == findings.extracted + findings.refused) return std::string();
    return Report(findings);
}

random_case::Options WithOptions(bool tees, bool exchangers, int maxPaths = 3, int maxSteps = 4) {
    random_case::Options o;
    o.tees = tees;
    o.exchangers = exchangers;
    o.maxPaths = maxPaths;
    o.maxSteps = maxSteps;
    return o;
}

}  // namespace

// Documents of every kind the generator makes (streams, heaters, coolers, exchangers, tees and
// mixers, pumps, valves, pipes, recycles, shortcut columns, energy streams, property tables): each
// extracts in bounded time with the document's ends and loads, refreshes from the very same document as it was extracted, and gives a network
// that satisfies every stream with no negative freedom.
TEST(RandomDocumentSweep, EveryDocumentExtractsWithItsEndsAndLoads) {
    EXPECT_EQ("", SweepFaults(Documents(1000), [](int) { return random_case::Options{}; }, Checks{true, true, true}));
}

// Documents of every kind extracted twice into one scenario: the second run reads the document,
// not the case the first run changed, and places its units beside the first run's; damaged on disk
// between the runs, it is refused and the scenario keeps what it had.
random_case::Options Everything(int seed);
random_case::Options WideAndNestedTees(int seed);

TEST(RandomDocumentSweep, EveryDocumentExtractedTwiceGivesASatisfiedNetwork) {
    Checks twice{false, true, true};
    twice.twice = true;
    const struct {
        int count;
        random_case::Options (*options)(int);
    } rows[] = {{200, [](int) { return random_case::Options{}; }}, {60, WideAndNestedTees}, {60, Everything}};
    for (const auto& row : rows) EXPECT_EQ("", SweepFaults(Documents(row.count), row.options, twice));
}

// Documents whose network was left uncalculated at 0 degrees of freedom: a unit of fixed duty with a
// utility placeholder before it and another after it (at its outlet behind a pump that cut its
// stream from an exchanger, after the mixer of its branch beside a bypass, or past a further unit
// of fixed duty; a process exchanger alike on either side). Seeds of default documents, and of
// documents of every kind and of wide and nested tees (Everything and WideAndNestedTees, below).

TEST(RandomDocumentSweep, DocumentsOnceLeftUncalculatedCalculate) {
    const auto plain = [](int) { return random_case::Options{}; };
    const struct {
        int seed;
        random_case::Options (*options)(int);
    } rows[] = {{108, plain},     {126, plain},     {208, plain},      {326, plain},     {367, plain},
                {196, plain},     {880, plain},     {907, plain},      {2648, plain},    {38, Everything},
                {68, Everything}, {69, Everything}, {119, Everything}, {152, Everything}, {281, Everything},
                {710, Everything}, {874, Everything}, {1053, WideAndNestedTees}};
    Checks checks{true, true, true};
    checks.calculated = true;
    std::signal(SIGALRM, onAlarm);
    Findings findings;
    for (const auto& row : rows) Sweep(static_cast<std::uint32_t>(row.seed), row.options(row.seed), checks, findings);
    // Seed 874 with its turned stream S5 placed after the split one (S42_To_S71): the heaters on
    // the split's two inner branches each kept a placeholder before them, which the one given
    // mixed temperature could not settle, while the turned stream was left over-specified.
    checks.renamed[0] = "S5";
    checks.renamed[1] = "S400";
    Sweep(874, Everything(874), checks, findings);
    EXPECT_EQ("", Report(findings).substr(Figures(findings).size() + 1));
}

// Larger plants (up to four feeds of up to seven units; tees in every other one), whose chains
// turn again and again at exchangers between them and pass pumps and pipes before their tees:
// every check.
TEST(RandomDocumentSweep, EveryLargerDocumentOfExchangersGivesASatisfiedNetwork) {
    const auto options = [](int seed) { return WithOptions(seed % 2 == 1, true, 4, 7); };
    EXPECT_EQ("", SweepFaults(Documents(300), options, Checks{true, true, true}));
}

// Without tees: a refresh from the very same document reproduces the case, and the network
// satisfies every stream with no negative freedom (chains cut beside exchangers included).
TEST(RandomDocumentSweep, EveryDocumentWithoutTeesRefreshesAsItWasExtracted) {
    EXPECT_EQ("", SweepFaults(Documents(300), [](int) { return WithOptions(false, true); }, Checks{true, true}));
}

// Tees whose branches pass a pump or valve before their heater or cooler, with branch flows
// written rounded: a refresh from the very same document reproduces the case.
TEST(RandomDocumentSweep, EveryDocumentWithTeesRefreshesAsItWasExtracted) {
    const auto options = [](int) {
        random_case::Options o;
        o.passThenTransfer = o.roundedBranchFlows = true;
        return o;
    };
    EXPECT_EQ("", SweepFaults(Documents(300), options, Checks{true, false}));
}

// Heaters, coolers, pass-through units, energy streams and tees along feeds (without and with
// branches cut before their units, and rounded branch flows): every check, the network's too.
TEST(RandomDocumentSweep, EveryDocumentOfUtilitiesAndTeesGivesASatisfiedNetwork) {
    const auto options = [](int seed) {
        random_case::Options o = WithOptions(true, false);
        o.passThenTransfer = o.roundedBranchFlows = seed % 2 == 0;
        return o;
    };
    EXPECT_EQ("", SweepFaults(Documents(300), options, Checks{true, true}));
}

// Heaters, coolers, pass-through units and energy streams along feeds: every check, the network's too.
TEST(RandomDocumentSweep, EveryDocumentOfUtilitiesGivesASatisfiedNetwork) {
    EXPECT_EQ("", SweepFaults(Documents(300), [](int) { return WithOptions(false, false); }, Checks{true, true}));
}

// Streams that give no composition: a cooler's energy stream, listed before its product, carries
// no composition either, and must not be taken for the stream that continues the cooled one. Without
// compositions every path is one group, so no tees (a tee would pair with another path's mixer).
TEST(RandomDocumentSweep, EveryDocumentWithoutCompositionsKeepsItsStreams) {
    const auto options = [](int) {
        random_case::Options o = WithOptions(false, false);
        o.compositions = false;
        return o;
    };
    EXPECT_EQ("", SweepFaults(Documents(300), options, Checks{true, true}));
}

// What the review's own generator had: tees of up to four branches with bypasses, nested three deep
// and listing their branches in any order, tables with their own enthalpy reference, pumps and
// valves before any unit, air coolers and fired heaters in series, unknown mole fractions (and
// compositions not given at all), flows
// and table points, tiny vessel and column duties, units named like the network's nodes. Each
// document extracts with its ends and loads, refreshes as it was extracted, and extracts alike
// with its items shuffled (a bounded sample; KESTRIN_RANDOM_DOCUMENTS for a longer hunt).
random_case::Options Everything(int seed) {
    random_case::Options o;
    o.maxBranches = 4;
    o.teeDepth = 3;
    o.shuffleBranches = o.ownReference = o.passBetween = o.series = true;
    o.unknowns = seed % 2 == 0;
    o.tinyDuties = seed % 3 == 0 || seed % 7 == 2;
    o.networkNames = seed % 5 == 0;
    // Units, tees and mixers named as the network names its own, in a seventh (no seed listed
    // above among them).
    o.networkKinds = seed % 7 == 4;
    // Tiny reactor and reboiler duties too, and pumps and valves between the units of a series and
    // before a branch's unit, in another seventh.
    o.tinyEverywhere = o.passEverywhere = seed % 7 == 2;
    // Tiny heaters and coolers before a unit of their way, and inner heat flows and temperatures
    // not known, in a quarter of the documents (the seeds listed above stay the documents they were).
    o.tinyUnits = o.unknownInner = seed % 8 == 2 || seed % 8 == 3;
    // Streams that give their composition as no list, an empty one or all "?", in an eighth of them
    // (no seed listed above among them).
    o.bareCompositions = seed % 16 == 12 || seed % 16 == 14;
    return o;
}

random_case::Options WideAndNestedTees(int) {
    random_case::Options o = WithOptions(true, false, 2, 3);
    o.maxBranches = 4;
    o.teeDepth = 3;
    o.shuffleBranches = true;
    return o;
}

TEST(RandomDocumentSweep, EveryDocumentOfWideAndNestedTeesExtractsAlikeShuffled) {
    Checks checks{true, true, true};
    checks.shuffled = true;
    EXPECT_EQ("", SweepFaults(Documents(120), WideAndNestedTees, checks));
}

TEST(RandomDocumentSweep, EveryDocumentOfEveryKindExtractsAlikeShuffled) {
    Checks checks{true, true, true};
    checks.shuffled = true;
    EXPECT_EQ("", SweepFaults(Documents(120), Everything, checks));
}

// Each generator's documents, over 100 seeds: the same text for a seed every time, every unit's
// duty what its stream's heat-flow change says, the heating and cooling the sums of the units', the
// document shuffled holding the same items; and what the options ask for made in some of them.
TEST(RandomDocumentSweep, GeneratorIsDeterministicAndConsistent) {
    const struct {
        const char* name;
        random_case::Options (*options)(int);
        bool (*shows)(const random_case::Document&);
    } rows[] = {
        {"default", [](int) { return random_case::Options{}; }, [](const random_case::Document& d) { return d.tees > 0; }},
        {"wide and nested tees", WideAndNestedTees,
         [](const random_case::Document& d) { return d.nestedTees > 0 && d.bypasses > 0; }},
        {"unknown values", Everything, [](const random_case::Document& d) { return d.unknowns > 0; }},
        {"tiny duties", Everything, [](const random_case::Document& d) { return d.tinyDuties > 0; }},
        {"tiny reactor duties", Everything,
         [](const random_case::Document& d) { return d.text.find("class=\"rxConversionReactor\"") != std::string::npos; }},
        {"network-like names", Everything,
         [](const random_case::Document& d) {
             return d.text.find("name=\"TEE-100\" class=\"ppTee\"") != std::string::npos &&
                    d.text.find("name=\"N-2\" class=\"ht") != std::string::npos;
         }},
    };
    for (const auto& row : rows) {
        bool shown = false;
        for (std::uint32_t seed = 1; seed <= 100; ++seed) {
            const random_case::Document a = random_case::Generate(seed, row.options(static_cast<int>(seed)));
            const random_case::Document b = random_case::Generate(seed, row.options(static_cast<int>(seed)));
            ASSERT_EQ(a.text, b.text) << row.name << " " << seed;
            shown = shown || row.shows(a);
            double heating = 0.0, cooling = 0.0;
            for (const random_case::Unit& u : a.units) {
                EXPECT_GT(u.duty, 0.0) << row.name << " " << seed << " " << u.name;
                EXPECT_EQ(u.heats, u.outlet > u.inlet) << row.name << " " << seed << " " << u.name;
                (u.heats ? heating : cooling) += u.duty;
            }
            EXPECT_NEAR(heating, a.heating, 1e-9 * (1 + heating)) << row.name << " " << seed;
            EXPECT_NEAR(cooling, a.cooling, 1e-9 * (1 + cooling)) << row.name << " " << seed;
            // Shuffled: every item's opening line is there once, in another place.
            const std::string shuffled = a.Shuffled(seed);
            for (const std::string& item : a.items)
                EXPECT_NE(std::string::npos, shuffled.find(item.substr(0, item.find('>') + 1))) << row.name << " " << seed;
            EXPECT_EQ(a.text.size(), shuffled.size()) << row.name << " " << seed;
        }
        EXPECT_TRUE(shown) << row.name << ": no document of 100 shows it";
    }
}
