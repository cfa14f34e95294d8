// The same plant gives the same numbers in every job that builds a model, on seeded random plants:
// each plant's process streams cut into segments where nothing changes, its utilities written in
// rows of their own (cut too; odd seeds cut each stream unevenly as well, at whole degrees drawn
// inside it), and its streams listed in another order, must read what the plant
// as written reads, to 1e-6 relative. What each row compares:
//   - targets by the Bath formula, with the duty law, and by the area LP: energy, pinches, both
//     areas, shells, units, loads, capital, total;
//   - targets with a forbidden match (which runs the area LP by itself): the same;
//   - supertarget: every point of a fixed range and the optimum;
//   - supertarget by the area LP with a forbidden match: the same;
//   - autodesign (one design, two designs, and completing the network made for the plant): the
//     LP's loads and matches, each MILP solution, every unit of each design;
//   - design and optimise (by area, and equation-based) of a network made for the plant, its
//     exchanger rows in the order of the streams': the check, every unit before and after, the
//     totals and whether it improved.
// CI runs a bounded sample (two seeds a job, and the seeds that once found a cut moving a
// result); KESTRIN_SAMEPLANT_SEEDS=N runs the seeds 1 to N as well, KESTRIN_SAMEPLANT_PRINT=1 prints
// each command and its report.
#include "HostProcess.h"
#include "SamePlant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace sameplant;

// Two to four process streams with temperatures on a whole-degree grid, high-pressure steam and
// cooling water (by name), film coefficients from a few values. Every third seed gives some
// process streams an approach of their own (drawn after the streams, so that the other seeds'
// plants stay as they were).
std::string RandomPlant(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::string> rows;
    const int n = pick(2, 4);
    for (int i = 0; i < n; ++i) {
        // At least one hot and one cold stream.
        const bool hot = i == 0 ? true : i == 1 ? false : pick(0, 1) == 1;
        int a = pick(40, 200), b = pick(40, 200);
        while (std::abs(a - b) < 20) b = pick(40, 200);
        if ((a > b) != hot) std::swap(a, b);
        rows.push_back(std::string(hot ? "H" : "C") + std::to_string(i) + "," + std::to_string(a) + "," +
                       std::to_string(b) + "," + std::to_string(pick(1, 8)) + "," + (pick(0, 1) ? "0.2" : "0.5") +
                       ",process");
    }
    const bool approaches = seed % 3 == 0;
    std::string out = std::string("name,supply,target,cp,h,kind") + (approaches ? ",dtmin_contribution\n" : "\n");
    for (std::string& row : rows) {
        if (approaches) row += pick(0, 1) ? ",2.5" : pick(0, 1) ? ",7.5" : ",";
        out += row + "\n";
    }
    const char* utilities = approaches ? "HP Steam,,,,,utility,\nCooling Water,,,,,utility,\n"
                                       : "HP Steam,,,,,utility\nCooling Water,,,,,utility\n";
    return out + utilities;
}

struct Job {
    const char* label;
    // The command on a stream table (and the network made for the plant, where the job takes one).
    std::string (*command)(const std::string& table, const std::string& network, const Table& t);
    const char* ignored;  // a path part not compared (empty: none)
};

// A network on the plant: the first hot and the first cold process stream matched at their
// supply ends with half of what they can exchange there at a 10 C approach, and each process
// stream's remaining load on a cooler or heater after it.
std::string NetworkFor(const Table& t) {
    std::vector<std::map<std::string, std::string>> rows;
    const std::map<std::string, std::string>* hot = nullptr;
    const std::map<std::string, std::string>* cold = nullptr;
    for (const auto& row : t.rows) {
        if (row.at("kind") != "process") continue;
        const bool isHot = std::stod(row.at("supply")) > std::stod(row.at("target"));
        if (isHot && !hot) hot = &row;
        if (!isHot && !cold) cold = &row;
    }
    double duty = 0.0;
    if (hot && cold) {
        const double room = std::stod(hot->at("supply")) - std::stod(cold->at("supply")) - 10.0;
        const auto load = [](const std::map<std::string, std::string>& r) {
            return std::fabs(std::stod(r.at("supply")) - std::stod(r.at("target"))) * std::stod(r.at("cp"));
        };
        const double cpHot = std::stod(hot->at("cp")), cpCold = std::stod(cold->at("cp"));
        duty = std::max(0.0, 0.5 * std::min({load(*hot), load(*cold), cpHot * room, cpCold * room}));
        if (duty > 0.0)
            rows.push_back({{"name", "E1"}, {"hot", hot->at("name")}, {"cold", cold->at("name")}, {"duty", Cell(duty)},
                            {"hot_order", "1"}, {"cold_order", "1"}});
    }
    for (const auto& row : t.rows) {
        if (row.at("kind") != "process") continue;
        const double supply = std::stod(row.at("supply")), target = std::stod(row.at("target"));
        const bool matched = duty > 0.0 && (&row == hot || &row == cold);
        const double rest = std::fabs(supply - target) * std::stod(row.at("cp")) - (matched ? duty : 0.0);
        if (rest <= 1e-9) continue;
        const std::string& name = row.at("name");
        const std::string order = matched ? "2" : "1";
        if (supply > target)
            rows.push_back({{"name", "K" + name}, {"hot", name}, {"cold", "Cooling Water"}, {"duty", Cell(rest)},
                            {"hot_order", order}, {"cold_order", ""}});
        else
            rows.push_back({{"name", "U" + name}, {"hot", "HP Steam"}, {"cold", name}, {"duty", Cell(rest)},
                            {"hot_order", ""}, {"cold_order", order}});
    }
    return WriteTable({"name", "hot", "cold", "duty", "hot_order", "cold_order"}, rows);
}

std::string FirstPair(const Table& t) {
    std::string hot, cold;
    for (const auto& row : t.rows) {
        if (row.at("kind") != "process") continue;
        const std::string& name = row.at("name");
        if (name[0] == 'H' && hot.empty()) hot = name;
        if (name[0] == 'C' && cold.empty()) cold = name;
    }
    return hot + ":" + cold;
}

const Job kJobs[] = {
    {"TargetsBath", [](const std::string& f, const std::string&, const Table&) { return "targets " + f; }, ""},
    // The duty law prices the heat the plant exchanges, which no cut or order moves.
    {"TargetsDutyLaw",
     [](const std::string& f, const std::string&, const Table&) { return "targets " + f + " --economics law=units"; },
     ""},
    {"TargetsAreaLP",
     [](const std::string& f, const std::string&, const Table&) { return "targets " + f + " --area-method lp"; }, ""},
    {"TargetsForbidden",
     [](const std::string& f, const std::string&, const Table& t) { return "targets " + f + " --forbid " + FirstPair(t); },
     ""},
    {"Supertarget",
     [](const std::string& f, const std::string&, const Table&) {
         return "supertarget " + f + " --from 6 --to 14 --step 4";
     },
     ""},
    {"SupertargetAreaLPForbidden",
     [](const std::string& f, const std::string&, const Table& t) {
         return "supertarget " + f + " --from 6 --to 14 --step 4 --area-method lp --forbid " + FirstPair(t);
     },
     ""},
    // The design's units are named in the order made; they are keyed by the streams they join.
    {"Autodesign", [](const std::string& f, const std::string&, const Table&) { return "autodesign " + f; }, ".message"},
    {"AutodesignTwoDesigns",
     [](const std::string& f, const std::string&, const Table&) { return "autodesign " + f + " --designs 2"; },
     ".message"},
    {"AutodesignCompletesANetwork",
     [](const std::string& f, const std::string& n, const Table&) { return "autodesign " + f + " --complete " + n; },
     ".message"},
    {"Design", [](const std::string& f, const std::string& n, const Table&) { return "design " + f + " " + n; }, ""},
    {"Optimise", [](const std::string& f, const std::string& n, const Table&) { return "optimise " + f + " " + n; }, ""},
    {"OptimiseEquationBased",
     [](const std::string& f, const std::string& n, const Table&) {
         return "optimise " + f + " " + n + " --equation-based --objective cost";
     },
     ""},
};

// Seeds whose plants once showed a cut moving a result (an equal-cp hot and cold stream whose
// cascade carries nothing between two pinches, which a cut inside that stretch divided again);
// CI runs them beside the first seeds.
const unsigned kFoundSeeds[] = {20};

std::vector<unsigned> Seeds() {
    const char* n = std::getenv("KESTRIN_SAMEPLANT_SEEDS");
    const int count = n ? std::atoi(n) : 0;
    std::vector<unsigned> seeds;
    for (unsigned seed = 1; seed <= (count > 0 ? static_cast<unsigned>(count) : 2u); ++seed) seeds.push_back(seed);
    for (unsigned seed : kFoundSeeds)
        if (std::find(seeds.begin(), seeds.end(), seed) == seeds.end()) seeds.push_back(seed);
    return seeds;
}

Flat Report(const std::string& command, std::string& out) {
    const HostRun run = RunHost(command + " --json");
    out = run.out;
    Json json;
    const std::size_t start = run.out.find('{');
    if (start == std::string::npos || !JsonReader(run.out.substr(start)).Read(json)) return {};
    if (std::getenv("KESTRIN_SAMEPLANT_PRINT")) std::fprintf(stderr, "%s\n%s\n", command.c_str(), run.out.c_str());
    FlatOptions o;
    o.rename = [](const std::string& n) { return n.rfind("Own ", 0) == 0 ? n.substr(4) : n; };
    o.key = [rename = o.rename](const Json& item) {
        if (!item.Field("hot") || !item.Field("cold")) return std::string();
        return rename(item.TextOf("hot")) + "/" + rename(item.TextOf("cold"));
    };
    Flat flat = Flatten(json, o);
    flat["(exit code)"] = run.exitCode;
    return flat;
}

// The table with each process stream cut again at one or two whole degrees drawn inside it
// (often where another stream starts or a pinch lies), before the shape cuts each row evenly.
Table CutUnevenly(Table t, unsigned seed) {
    std::mt19937 rng(seed * 7919u);
    std::vector<std::map<std::string, std::string>> rows;
    for (const auto& row : t.rows) {
        if (row.at("kind") != "process") {
            rows.push_back(row);
            continue;
        }
        const int supply = std::stoi(row.at("supply")), target = std::stoi(row.at("target"));
        const int lo = std::min(supply, target) + 1, hi = std::max(supply, target) - 1;
        std::vector<int> cuts;
        for (int k = std::uniform_int_distribution<int>(1, 2)(rng); k > 0; --k)
            cuts.push_back(std::uniform_int_distribution<int>(lo, hi)(rng));
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        if (supply > target) std::reverse(cuts.begin(), cuts.end());
        int from = supply;
        for (int cut : cuts) {
            auto piece = row;
            piece["supply"] = std::to_string(from), piece["target"] = std::to_string(cut);
            rows.push_back(piece);
            from = cut;
        }
        auto last = row;
        last["supply"] = std::to_string(from);
        rows.push_back(last);
    }
    t.rows = rows;
    return t;
}

class HostSamePlantRandom : public ::testing::TestWithParam<Job> {};

TEST_P(HostSamePlantRandom, CutRowsAndOrderMoveNothing) {
    const Job& job = GetParam();
    for (unsigned seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string text = RandomPlant(seed);
        const Table table = ReadTable(text);
        TableShape shape;
        shape.segments = 2 + static_cast<int>(seed % 3);
        shape.utilities = Utilities::Given;
        shape.order = seed % 2 ? Order::Reversed : Order::Rotated;
        ScratchFile plant("sameplantrandom", std::string(job.label) + "-plant.csv", text);
        // Odd seeds cut each stream unevenly too.
        const std::string cutTable = StreamTableOf(seed % 2 ? CutUnevenly(table, seed) : table, shape);
        ScratchFile cut("sameplantrandom", std::string(job.label) + "-cut.csv", cutTable);
        const Table network = ReadTable(NetworkFor(table));
        ScratchFile units("sameplantrandom", std::string(job.label) + "-network.csv", NetworkFor(table));
        ScratchFile unitsReordered("sameplantrandom", std::string(job.label) + "-network-reordered.csv",
                                   NetworkOf(network, shape));
        std::string asWritten, asCut;
        const Flat a = Report(job.command(plant.path, units.path, table), asWritten);
        const Flat b = Report(job.command(cut.path, unitsReordered.path, table), asCut);
        ASSERT_FALSE(a.empty()) << asWritten;
        const std::string differences = Differences(a, b, 1e-6, [&](const std::string& path) {
            return !*job.ignored || path.find(job.ignored) == std::string::npos;
        });
        EXPECT_EQ("", differences) << text << "\n" << cutTable;
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, HostSamePlantRandom, ::testing::ValuesIn(kJobs),
                         [](const ::testing::TestParamInfo<Job>& info) { return std::string(info.param.label); });

}  // namespace
