// Retrofit gives one answer for one plant: `retrofit --json` of a table written again must read what
// the table as written reads, to 1e-6 relative, every number of every step: result, modification,
// utilities, saving, capital, payback, added areas and the step's network unit by unit (units the
// table names by name, those made by what they join). Each variant compares one thing:
//   - the stream rows reversed, or rotated by one;
//   - the exchanger rows reversed (which also swaps the branch rows of a split);
//   - the utilities given in rows of their own, and with that every row cut in two;
//   - a budget the step does not reach, 1e12 against the plant's 1e5;
//   - a heater written as two heaters in series (evenly, unevenly), but for a move of a utility;
//   - the exchangers given by their areas against by their duties;
//   - the network locked for operation against the same network not locked;
//   - every stream, utility and unit renamed so that the names sort the other way.
// The plants are the examples' (new exchanger, repiping, resequencing, a split, a move of a
// utility, which no budget bounds, two heaters whose outlets tie on one utility) and seeded random
// ones, each seed in its own mode and some with a split (three seeds, one per mode, and seeds 9,
// 13, 34, 75, 84, 87 and 90; KESTRIN_SAMEPLANT_SEEDS=N runs seeds 1 to N).
#include "HostProcess.h"
#include "SamePlant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace sameplant;

// A plant and a run of it: the stream and exchanger tables, the mode and the budget.
struct Plant {
    std::string label, streams, network, mode;
    double budget = 1e5;
};

// The four-stream problem with three exchangers left far from its target (hot utility 130 kW).
const char* kThreeExchangers =
    "name,hot,cold,duty,hot_order,cold_order\nE1,H1,C2,200,1,1\nE2,H2,C1,100,1,1\nE3,H1,C1,40,2,2\n";
// The retrofit example with C split between E1 and E2 ahead of its heater.
const char* kSplitC =
    "name,hot,cold,duty,hot_order,cold_order\nE1,H1,C,60,1,1\nE2,H2,C,15,1,1\nHeater,HP Steam,C,165,,2\n"
    "Cooler1,H1,Cooling Water,140,2,\nCooler2,H2,Air,45,2,\n";

// Two heaters on hot oil bring C1 and C2 to one target, 240 C: the oil meets them in the plant's
// order of the two streams (C1, the colder supply, first: 280 -> 266.15 -> 250 C in the base),
// whatever their names; the new-exchanger step's capital reads the heaters' areas.
const char* kOilStreams =
    "name,supply,target,cp,h,kind\nH,300,140,10,0.2,process\nC1,20,240,5,0.2,process\nC2,30,240,5,0.2,process\n"
    "Hot Oil,,,,,utility\nCooling Water,,,,,utility\n";
const char* kTwoOilHeaters =
    "name,hot,cold,duty,hot_order,cold_order\nE1,H,C1,800,1,1\nE2,H,C2,700,2,1\nHA,Hot Oil,C1,300,,2\n"
    "HB,Hot Oil,C2,350,,2\n";

std::vector<Plant> ExamplePlants() {
    const std::string fs = ReadFile(ExamplePath("four-streams.csv")), rs = ReadFile(ExamplePath("retrofit-streams.csv"));
    return {
        {"FourStreamsRepipe", fs, kThreeExchangers, "repipe", 1e6},
        {"FourStreamsResequence", fs, kThreeExchangers, "resequence", 1e6},
        {"SplitNewExchanger", rs, kSplitC, "new-exchanger", 1e5},
        {"RetrofitExample", rs, ReadFile(ExamplePath("retrofit-network.csv")), "new-exchanger", 1e5},
        // The heater weighed against medium-pressure steam: the move of a utility.
        {"RetrofitExampleUtility", rs, ReadFile(ExamplePath("retrofit-network.csv")), "utility", 1e5},
        // Two exchangers, one of them (E100) at DTmin, and the heaters and coolers at the ends.
        {"FourStreamsNewExchanger", fs, ReadFile(ExamplePath("operated-network.csv")), "new-exchanger", 1e5},
        {"TwoHeatersToOneTarget", kOilStreams, kTwoOilHeaters, "new-exchanger", 1e5},
    };
}

// A random plant of two hot and two cold streams on high-pressure steam and cooling water, each
// hot stream matched at its supply end with one cold stream at a third of the smaller load: hot
// streams from 150-250 C down to 40-100 C, cold ones from 20-60 C up to 120-200 C, so that the
// matches keep DTmin wherever they sit.
Plant RandomPlant(unsigned seed) {
    std::mt19937 random(seed);
    auto uniform = [&random](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto round = [](double v) { return std::to_string(static_cast<int>(v)); };
    struct Stream {
        double supply, target, cp;
    };
    Stream hot[2], cold[2];
    for (Stream& h : hot) h = {uniform(150, 250), uniform(40, 100), uniform(1, 4)};
    for (Stream& c : cold) c = {uniform(20, 60), uniform(120, 200), uniform(1, 4)};
    std::string streams = "name,supply,target,cp,h,kind\n";
    for (int i = 0; i < 2; ++i) {
        streams += "H" + std::to_string(i + 1) + "," + round(hot[i].supply) + "," + round(hot[i].target) + "," +
                   Cell(hot[i].cp) + ",0.2,process\n";
        streams += "C" + std::to_string(i + 1) + "," + round(cold[i].supply) + "," + round(cold[i].target) + "," +
                   Cell(cold[i].cp) + ",0.2,process\n";
    }
    streams += "HP Steam,,,,,utility\nCooling Water,,,,,utility\n";
    auto load = [&round](const Stream& s) { return std::fabs(std::stod(round(s.supply)) - std::stod(round(s.target))) * s.cp; };
    std::string network = "name,hot,cold,duty,hot_order,cold_order\n";
    const bool crossed = random() % 2 == 1;
    // Both hot streams on one cold stream at its supply end: a split of that cold stream, each
    // match at a sixth of the smaller load (the branches then end below 107 C, the hot streams
    // above 131 C).
    const bool split = random() % 2 == 1;
    for (int i = 0; i < 2; ++i) {
        const int j = split ? (crossed ? 1 : 0) : crossed ? 1 - i : i;
        network += "E" + std::to_string(i + 1) + ",H" + std::to_string(i + 1) + ",C" + std::to_string(j + 1) + "," +
                   Cell(std::min(load(hot[i]), load(cold[j])) / (split ? 6.0 : 3.0)) + ",1,1\n";
    }
    const char* modes[] = {"new-exchanger", "repipe", "resequence"};
    return {"Seed" + std::to_string(seed), streams, network, modes[seed % 3], 1e5};
}

std::vector<Plant> AllPlants() {
    std::vector<Plant> all = ExamplePlants();
    const char* more = std::getenv("KESTRIN_SAMEPLANT_SEEDS");
    const int seeds = more ? std::max(0, std::atoi(more)) : 3;
    for (int seed = 1; seed <= seeds; ++seed) all.push_back(RandomPlant(static_cast<unsigned>(seed)));
    // Seeds 9, 13, 34, 75, 84, 87 and 90 always. Seed 9: both hot streams on a split of C1, and a new exchanger
    // whose area check searches the split's shares, a search that a stream cut where nothing
    // changes once led elsewhere (218.22 against 217.88 kW). Seed 13: a repiping whose area check
    // met states that tie but for the last digits of their arithmetic (the utilities given in rows:
    // 235.02 against 232.96 kW). Seed 34: a repiping that leaves two sub-networks, which the area
    // check searched in the order of the stream rows (437.26 against 439.65 kW, rows reversed).
    // Seed 75: a new exchanger that takes a heater's whole load, which the closing balance leaves
    // a few 1e-14 kW below 0 given by areas (57.29 against 25.41 kW of steam left). Seed 84: two
    // heaters on high-pressure steam bringing C1 and C2 to one target, 194 C, which met the steam
    // in the order of the stream rows. Seed 87: a new exchanger beside a split of C1, whose area
    // check passed through states dearer than a budget of 1e5 that the network it ends with never
    // reaches (31.88 against 35.08 kW of steam left at 1e12). Seed 90: a new exchanger with two
    // places on C1 that recover the same heat, which the model took by the last digits of the
    // duties (C1 in at 100.51 C by duties, at 35 C by areas).
    for (int seed : {9, 13, 34, 75, 84, 87, 90})
        if (seeds < seed) all.push_back(RandomPlant(static_cast<unsigned>(seed)));
    return all;
}

// How the plant is written again.
struct Variant {
    const char* label;
    Order streamOrder = Order::Given, networkOrder = Order::Given;
    Utilities utilities = Utilities::ByName;
    double budget = 0.0;  // 0: the plant's own
    int segments = 1;     // each stream row cut into this many equal rows
    // Above 0: each heater row the table gives written as two heaters in series on its stream,
    // the first with this share of its duty (the units after it on the stream one place on).
    double heaterShare = 0.0;
    // Every process exchanger given by the area the base design gives it at its duty, not by that
    // duty.
    bool byAreas = false;
    // The network saved in a case with the transport properties an operated network needs and
    // locked for operation in its design viewer (its units then held by their frozen areas).
    bool locked = false;
    // Every stream, utility and unit renamed so that the names sort the other way.
    bool namesReversed = false;
};
const Variant kVariants[] = {
    {"StreamRowsReversed", Order::Reversed},
    {"StreamRowsRotated", Order::Rotated},
    {"ExchangerRowsReversed", Order::Given, Order::Reversed},
    {"UtilitiesInRows", Order::Given, Order::Given, Utilities::Given},
    {"BudgetThatDoesNotBind", Order::Given, Order::Given, Utilities::ByName, 1e12},
    {"CutInTwoUtilitiesToo", Order::Reversed, Order::Given, Utilities::Given, 0.0, 2},
    {"HeaterAsTwoRows", Order::Given, Order::Given, Utilities::ByName, 0.0, 1, 100.0 / 180.0},
    {"HeaterAsTwoRowsUneven", Order::Given, Order::Given, Utilities::ByName, 0.0, 1, 150.0 / 180.0},
    {"GivenByAreas", Order::Given, Order::Given, Utilities::ByName, 0.0, 1, 0.0, true},
    {"LockedForOperation", Order::Given, Order::Given, Utilities::ByName, 0.0, 1, 0.0, false, true},
    {"NamesSortedTheOtherWay", Order::Given, Order::Given, Utilities::Given, 0.0, 1, 0.0, false, false, true},
};

// Each stream (utilities too) and unit of the two tables named "n<900 - rank>", its rank among all
// their names sorted, so that every two names sort the other way; and the way back.
struct Renaming {
    std::map<std::string, std::string> forward, back;
};
Renaming NamesSortedTheOtherWay(const Table& streams, const Table& network) {
    std::set<std::string> names;
    for (const auto& row : streams.rows) names.insert(row.at("name"));
    for (const auto& row : network.rows) names.insert(row.at("name"));
    Renaming r;
    int rank = 0;
    for (const std::string& name : names) {
        const std::string to = "n" + std::to_string(900 - rank++);
        r.forward[name] = to;
        r.back[to] = name;
    }
    return r;
}

// The stream table with the transport properties of a light oil on every hot process row and of a
// water-like liquid on every cold one (the cp over the specific heat one mass flow per stream);
// the design's film coefficients stay the table's.
std::string WithTransportProperties(const std::string& streams) {
    Table t = ReadTable(streams);
    for (const char* column : {"thermal_conductivity", "viscosity", "density", "specific_heat"})
        t.columns.push_back(column);
    for (auto& row : t.rows) {
        if (row.at("kind") != "process") continue;
        const bool hot = std::stod(row.at("supply")) > std::stod(row.at("target"));
        row["thermal_conductivity"] = hot ? "0.12" : "0.6";
        row["viscosity"] = hot ? "0.8" : "0.5";
        row["density"] = hot ? "850" : "990";
        row["specific_heat"] = hot ? "2" : "4";
    }
    return WriteTable(t.columns, t.rows);
}

// The plant's network designed, saved and locked for operation in the case at `path`; false when
// a step fails.
bool LockedCase(const std::string& streams, const std::string& network, const std::string& tag, const std::string& path) {
    ScratchFile s("sameretrofit", tag + "-locking-streams.csv", WithTransportProperties(streams)),
        n("sameretrofit", tag + "-locking-network.csv", network), script("sameretrofit", tag + "-lock.txt", "cmd LockOperation\n"),
        designed("sameretrofit", tag + "-designed.case", "", false);
    if (RunHost("design " + s.path + " " + n.path + " --save " + designed.path).exitCode != 0) return false;
    const HostRun lock = RunHost("view " + designed.path + " --open design --script " + script.path + " --save " + path);
    return lock.exitCode == 0 && lock.out.find("Error ") == std::string::npos;
}

// The network with each process exchanger given by the area `design` finds for it at its duty.
std::string ByAreas(const std::string& streams, const std::string& networkText) {
    const Table network = ReadTable(networkText);
    ScratchFile s("sameretrofit", "byareas-streams.csv", streams), n("sameretrofit", "byareas-network.csv", networkText);
    const HostRun run = RunHost("design " + s.path + " " + n.path + " --json");
    Json json;
    const std::size_t start = run.out.find('{');
    if (run.exitCode != 0 || start == std::string::npos || !JsonReader(run.out.substr(start)).Read(json)) return "";
    const Flat units = Flatten(json);
    std::vector<std::string> columns = network.columns;
    if (std::find(columns.begin(), columns.end(), "area") == columns.end()) columns.push_back("area");
    std::vector<std::map<std::string, std::string>> rows = network.rows;
    // Two exchangers at one place on a stream sit on the branches of a split, which give their
    // duties (the split's shares follow from them), never an area.
    auto onBranch = [&rows](const std::map<std::string, std::string>& row) {
        for (const auto& other : rows)
            if (other.at("name") != row.at("name") &&
                ((other.at("hot") == row.at("hot") && other.at("hot_order") == row.at("hot_order")) ||
                 (other.at("cold") == row.at("cold") && other.at("cold_order") == row.at("cold_order"))))
                return true;
        return false;
    };
    for (auto& row : rows) {
        // Heaters and coolers follow their streams' demand in a step; the exchangers hold.
        if (row.at("hot_order").empty() || row.at("cold_order").empty() || onBranch(row)) continue;
        const auto area = units.find(".units[" + row.at("name") + "].area");
        if (area == units.end()) return "";
        row["area"] = Cell(area->second);
        row["duty"] = "";
    }
    return WriteTable(columns, rows);
}

// The network's heater rows each written as two heaters in series, named "<name> a" and
// "<name> b"; empty when the table names no heater.
std::string HeatersInTwo(const Table& network, double share) {
    std::vector<std::map<std::string, std::string>> rows;
    bool any = false;
    for (const auto& row : network.rows) {
        const bool heater = row.at("hot_order").empty() && !row.at("cold_order").empty() && !row.at("duty").empty();
        if (!heater) {
            rows.push_back(row);
            continue;
        }
        any = true;
        const int place = std::stoi(row.at("cold_order"));
        for (auto& other : rows)
            if (other.at("cold") == row.at("cold") && !other.at("cold_order").empty() && std::stoi(other.at("cold_order")) > place)
                other["cold_order"] = std::to_string(std::stoi(other.at("cold_order")) + 1);
        auto first = row, second = row;
        const double duty = std::stod(row.at("duty"));
        first["name"] = row.at("name") + " a";
        first["duty"] = Cell(share * duty);
        second["name"] = row.at("name") + " b";
        second["duty"] = Cell(duty - share * duty);
        second["cold_order"] = std::to_string(place + 1);
        rows.push_back(first);
        rows.push_back(second);
    }
    return any ? WriteTable(network.columns, rows) : std::string();
}

struct Report {
    HostRun run;
    Flat flat;
};

Report Retrofit(const Plant& p, const std::string& tag, const Variant* v) {
    TableShape streamShape, networkShape;
    Renaming names;
    if (v) {
        streamShape.order = v->streamOrder;
        streamShape.utilities = v->utilities;
        streamShape.segments = v->segments;
        networkShape.order = v->networkOrder;
        if (v->namesReversed) {
            names = NamesSortedTheOtherWay(ReadTable(p.streams), ReadTable(p.network));
            streamShape.rename = networkShape.rename = [&names](const std::string& n) {
                const auto at = names.forward.find(n);
                return at == names.forward.end() ? n : at->second;
            };
        }
    }
    auto back = [&names](const std::string& n) {
        const auto at = names.back.find(n);
        return at == names.back.end() ? n : at->second;
    };
    ScratchFile s("sameretrofit", tag + "-streams.csv", StreamTableOf(ReadTable(p.streams), streamShape));
    const std::string network = v && v->heaterShare > 0.0 ? HeatersInTwo(ReadTable(p.network), v->heaterShare)
                                : v && v->byAreas        ? ByAreas(p.streams, p.network)
                                                         : NetworkOf(ReadTable(p.network), networkShape);
    ScratchFile n("sameretrofit", tag + "-network.csv", network);
    const double budget = v && v->budget > 0.0 ? v->budget : p.budget;
    // A move of a utility weighs its capital against its saving: no budget bounds it.
    const std::string options =
        " --mode " + p.mode + (p.mode == "utility" ? std::string() : " --budget " + Cell(budget)) + " --json";
    std::string operands = s.path + " " + n.path;
    ScratchFile locked("sameretrofit", tag + "-locked.case", "", false);
    if (v && v->locked) {
        if (!LockedCase(p.streams, network, tag, locked.path)) return {{-1, "the network could not be locked for operation"}, {}};
        operands = locked.path;
    }
    Report r{RunHost("retrofit " + operands + options), {}};
    Json json;
    const std::size_t start = r.run.out.find('{');
    if (r.run.exitCode != 0 || start == std::string::npos || !JsonReader(r.run.out.substr(start)).Read(json)) return r;
    // A unit the table names is keyed by its name; one the design or the step made (a heater or
    // cooler at a stream's end, numbered in the order made; a new exchanger) by what it joins.
    std::set<std::string> named;
    for (const auto& row : ReadTable(network).rows) named.insert(back(row.at("name")));
    std::map<std::string, std::string> made;
    if (const Json* steps = json.Field("steps"))
        for (const Json& step : steps->items)
            if (const Json* network = step.Field("network"))
                for (const Json& unit : network->items)
                    if (!named.count(back(unit.TextOf("name"))))
                        made[unit.TextOf("name")] = back(unit.TextOf("hot")) + "/" + back(unit.TextOf("cold"));
    FlatOptions o;
    o.rename = [made, back](const std::string& n) {
        const auto at = made.find(n);
        return at == made.end() ? back(n) : at->second;
    };
    r.flat = Flatten(json, o);
    return r;
}

struct Comparison {
    Plant plant;
    const Variant* variant;
};
[[maybe_unused]] void PrintTo(const Comparison& c, std::ostream* os) { *os << c.plant.label << "/" << c.variant->label; }

std::vector<Comparison> AllComparisons() {
    std::vector<Comparison> all;
    for (const Plant& p : AllPlants())
        for (const Variant& v : kVariants) all.push_back({p, &v});
    return all;
}

// Each plant as written runs once, whichever comparison asks first.
const Report& AsWritten(const Plant& p) {
    static std::map<std::string, Report> done;
    if (auto at = done.find(p.label); at != done.end()) return at->second;
    return done[p.label] = Retrofit(p, p.label, nullptr);
}

class HostSamePlantRetrofit : public ::testing::TestWithParam<Comparison> {};

TEST_P(HostSamePlantRetrofit, ReadsWhatThePlantAsWrittenReads) {
    const Comparison& c = GetParam();
    const Report& base = AsWritten(c.plant);
    ASSERT_EQ(0, base.run.exitCode) << c.plant.streams << c.plant.network << base.run.out;
    ASSERT_FALSE(base.flat.empty()) << base.run.out;
    if (c.variant->budget > 0.0 && c.plant.mode == "utility") GTEST_SKIP() << "no budget bounds a move of a utility";
    // Exchangers on the branches of a split give their duties: a table of them only has none to
    // give by its area.
    if (c.variant->byAreas) {
        const std::string areas = ByAreas(c.plant.streams, c.plant.network);
        ASSERT_FALSE(areas.empty()) << c.plant.network;
        const auto rows = ReadTable(areas).rows;
        if (std::none_of(rows.begin(), rows.end(), [](const auto& row) { return !row.at("area").empty(); }))
            GTEST_SKIP() << "every exchanger of the table is on a branch of a split";
    }
    // A heater written as two rows: only a table that names its heaters has one to write so.
    const bool twoHeaters = c.variant->heaterShare > 0.0;
    if (twoHeaters && HeatersInTwo(ReadTable(c.plant.network), c.variant->heaterShare).empty())
        GTEST_SKIP() << "the table names no heater";
    // A move of a utility moves a heater: written as two, the heater is two units to move, and
    // the colder one alone may go to a cheaper utility where the whole heater may not.
    if (twoHeaters && c.plant.mode == "utility") GTEST_SKIP() << "two heaters are two units a utility move may take";
    const Report other = Retrofit(c.plant, c.plant.label + "-" + c.variant->label, c.variant);
    ASSERT_EQ(0, other.run.exitCode) << other.run.out;
    // A budget binds where the step without one needs it (its search then weighed capital beyond
    // the budget, even where the step it kept came in just below): then the two rightly differ.
    if (c.variant->budget > 0.0)
        for (const Report* r : {&base, &other}) {
            const auto capital = r->flat.find(".steps[0].capital_cost");
            if (capital != r->flat.end() && !(capital->second < c.plant.budget))
                GTEST_SKIP() << "the step needs the budget of " << c.plant.budget;
        }
    // Areas are given as the report writes them, to six decimals: the duties they give agree to
    // a few 1e-5 kW (a tenth of a part in a million of a unit of some 10 m2 and 100 kW, and the
    // heater after it takes the rest), and so the utility costs to some 1e-3 a year, where the
    // duties given agree exactly. A step the area check ends elsewhere differs by kilowatts.
    const double absolute = c.variant->byAreas ? 5e-3 : 1e-6;
    // The two heaters are units of their own, which the area check after the model weighs apart:
    // the network it ends with is that network's own, but the step the model finds (its kind and
    // the streams it joins) is the plant's.
    EXPECT_EQ("", Differences(base.flat, other.flat, 1e-6, [twoHeaters](const std::string& path) {
                  if (!twoHeaters) return true;
                  for (const char* plants : {".result", ".kept", ".modification.kind", ".modification.hot", ".modification.cold"})
                      if (path.size() >= std::strlen(plants) && path.compare(path.size() - std::strlen(plants), std::string::npos, plants) == 0)
                          return true;
                  return false;
              }, absolute))
        << c.plant.streams << c.plant.network << base.run.out << "\n" << other.run.out;
}

INSTANTIATE_TEST_SUITE_P(Plants, HostSamePlantRetrofit, ::testing::ValuesIn(AllComparisons()),
                         [](const ::testing::TestParamInfo<Comparison>& info) {
                             return info.param.plant.label + "_" + info.param.variant->label;
                         });

// Heaters on one hot oil take their places on it from their outlets, whatever order the table
// gives their rows: HA, which brings C1 to 240 C, meets the oil first (280 -> 262 C) and HB, to
// 230 C, after it (262 -> 250 C), in both orders.
TEST(HostSamePlantRetrofit, HeatersOnOneUtilityMeetItInTheOrderOfTheirOutlets) {
    const std::string streams =
        "name,supply,target,cp,h,kind\nH,300,140,10,0.2,process\nC1,20,240,5,0.2,process\nC2,30,230,5,0.2,process\n"
        "Hot Oil,,,,,utility\nCooling Water,,,,,utility\n";
    const std::string head = "name,hot,cold,duty,hot_order,cold_order\nE1,H,C1,800,1,1\nE2,H,C2,800,2,1\n";
    const std::string ha = "HA,Hot Oil,C1,300,,2\n", hb = "HB,Hot Oil,C2,200,,2\n";
    ScratchFile s("sameretrofit", "oil-streams.csv", streams);
    for (const std::string& rows : {ha + hb, hb + ha}) {
        ScratchFile n("sameretrofit", "oil-network.csv", head + rows);
        const HostRun run = RunHost("design " + s.path + " " + n.path + " --json");
        ASSERT_EQ(0, run.exitCode) << run.out;
        Json json;
        ASSERT_TRUE(JsonReader(run.out.substr(run.out.find('{'))).Read(json)) << run.out;
        const Flat flat = Flatten(json);
        SCOPED_TRACE(rows);
        EXPECT_NEAR(280.0, flat.at(".units[HA].hot_in"), 1e-6) << run.out;
        EXPECT_NEAR(262.0, flat.at(".units[HA].hot_out"), 1e-6) << run.out;
        EXPECT_NEAR(262.0, flat.at(".units[HB].hot_in"), 1e-6) << run.out;
        EXPECT_NEAR(250.0, flat.at(".units[HB].hot_out"), 1e-6) << run.out;
    }
}

}  // namespace
