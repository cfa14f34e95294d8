// The plant's normal form: rows of one stream that a model reads alike are one segment, with the
// values the stream written as one row gives, to the last bit; rows that differ in what a model
// reads stay apart; a cut adds no temperature the plant changes at.
#include "eng/model/PlantNormalForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Row {
    double from, to, cp, h;
};

// One stream's rows as the scenario makes them: the utility's placed load spread over its rows by
// their spans (so that the rows' loads sum to the load only to the rounding), used to their ends.
struct Rows {
    std::vector<std::unique_ptr<StreamSegment>> owned;
    std::vector<StreamSegment*> refs;
    Rows(const char* name, int kind, const std::vector<Row>& rows, double utilityLoad = 0.0, double spreadError = 0.0) {
        const double span = rows.empty() ? 0.0 : std::fabs(rows.back().to - rows.front().from);
        for (const Row& r : rows) {
            auto s = std::make_unique<StreamSegment>();
            s->strStreamName = name;
            s->nKind = static_cast<std::int8_t>(kind);
            s->nHotCold = r.from > r.to ? 0 : 1;
            s->dInletTemperature = s->dShiftedInletTemperature = r.from;
            s->dOutletTemperature = s->dShiftedOutletTemperature = r.to;
            s->dFilmCoefficient = r.h;
            const double width = std::fabs(r.to - r.from);
            s->dLoad = kind == 1 ? utilityLoad * width / span + spreadError : r.cp * width;
            s->dHeatCapacityFlowrate = kind == 1 ? s->dLoad / width : r.cp;
            if (kind == 1) {
                s->pLink = std::make_unique<StreamSegmentLink>();
                s->pLink->nConnected = 1;
                s->pLink->dFarEndTemperature = s->pLink->dShiftedFarEndTemperature = r.to;
            }
            refs.push_back(s.get());
            owned.push_back(std::move(s));
        }
    }
};

struct JoinCase {
    const char* name;
    int kind;
    std::vector<Row> whole, cut;  // `whole` empty: the cut rows must stay apart
    double utilityLoad = 0.0;
    double spreadError = 0.0;  // what the spreading's rounding leaves on each of the cut rows' loads
};

class PlantNormalFormJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PlantNormalFormJoin, RowsReadAlikeAreTheStreamWrittenWhole) {
    const JoinCase& c = GetParam();
    Rows cut("S", c.kind, c.cut, c.utilityLoad, c.spreadError);
    PlantNormalForm cutForm;
    cutForm.Build(cut.refs);
    if (c.whole.empty()) {
        EXPECT_EQ(cutForm.Size(), c.cut.size());
        EXPECT_EQ(PlantNormalForm::ShiftedEnds(cut.refs).size(), 2 * c.cut.size());
        return;
    }
    Rows whole("S", c.kind, c.whole, c.utilityLoad);
    PlantNormalForm wholeForm;
    wholeForm.Build(whole.refs);
    ASSERT_EQ(cutForm.Size(), 1u);
    ASSERT_EQ(wholeForm.Size(), 1u);
    EXPECT_EQ(cutForm.SourcesOf(0).size(), c.cut.size());
    const StreamSegment& a = *cutForm.Segments()[0];
    const StreamSegment& b = *wholeForm.Segments()[0];
    // Bit for bit: a model's choice among equal optima turns on the last bit.
    EXPECT_EQ(a.dHeatCapacityFlowrate, b.dHeatCapacityFlowrate);
    EXPECT_EQ(a.dLoad, b.dLoad);
    EXPECT_EQ(a.dInletTemperature, b.dInletTemperature);
    EXPECT_EQ(a.dOutletTemperature, b.dOutletTemperature);
    EXPECT_EQ(PlantNormalForm::ShiftedEnds(cut.refs), PlantNormalForm::ShiftedEnds(whole.refs));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlantNormalFormJoin,
    ::testing::Values(
        JoinCase{"ProcessStreamInThreeRows", 0, {{170, 60, 3, 0.2}}, {{170, 120, 3, 0.2}, {120, 90, 3, 0.2}, {90, 60, 3, 0.2}}},
        // Thirds of 20 -> 25 C whose loads the spreading left summing to 66.00000000000003 kW.
        JoinCase{"UtilityInThreeRows",
                 1,
                 {{20, 25, 0, 3.75}},
                 {{20, 20 + 5.0 / 3, 0, 3.75}, {20 + 5.0 / 3, 20 + 10.0 / 3, 0, 3.75}, {20 + 10.0 / 3, 25, 0, 3.75}},
                 66.0,
                 1e-14},
        JoinCase{"AnotherFilmCoefficient", 0, {}, {{170, 120, 3, 0.2}, {120, 60, 3, 0.3}}},
        JoinCase{"AnotherRate", 0, {}, {{170, 120, 3, 0.2}, {120, 60, 3.5, 0.2}}},
        JoinCase{"AGapBetweenTheRows", 0, {}, {{170, 120, 3, 0.2}, {119, 60, 3, 0.2}}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

}  // namespace
