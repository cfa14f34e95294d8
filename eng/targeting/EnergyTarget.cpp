// Life cycle and case-file record of the energy target; the model is built and solved in
// EnergyTargetModel.cpp, the cascade is read in EnergyTargetResults.cpp.
#include "eng/targeting/EnergyTarget.h"

#include "brasko/ILurmetBinaryFile.h"

EnergyTarget::EnergyTarget() = default;

EnergyTarget::EnergyTarget(std::span<StreamSegment* const> segments, double dtMin) { Rebuild(segments, dtMin); }

// Every derived list is emptied before the new segments are taken, so nothing from the previous
// calculation can outlive it. m_plantEnds is replaced at the end of the step, and the model object
// is kept for Calculate to reuse.
void EnergyTarget::Rebuild(std::span<StreamSegment* const> segments, double dtMin) {
    m_pinchList.clear();
    m_pockets.clear();
    m_segments.clear();
    m_residuals.clear();
    m_pooledResiduals.clear();
    // Utilities never enter the model: the target is what the process streams leave to them.
    for (StreamSegment* s : segments)
        if (s && s->nKind != 1) m_segments.push_back(s);
    m_dDTmin = dtMin;
    m_dHotUtility = 0.0;
    m_dColdUtility = 0.0;
    m_nProblemType = BothUtilities;
    // Mode 0 places both hot and cold segments on boundaries at their shifted inlet and outlet
    // temperatures.
    m_intervals.SetMode(0);
    m_intervals.Build(m_segments);
    // This must follow Build, because the marks are indexed by the boundaries just made.
    // FindPinchPoints passes over unmarked boundaries.
    m_plantEnds = MarkPlantEnds(m_intervals, m_segments);
    Calculate();
}

void EnergyTarget::Calculate() {
    // With no boundaries the model is dropped, so GetModel answers null.
    if (m_intervals.GetNumberOfBoundaries() < 1) {
        // No process heat at all: nothing needs a utility.
        m_nProblemType = NoUtility;
        m_pModel.reset();
        return;
    }
    if (!m_pModel) m_pModel = std::make_unique<LPProblem>();
    // The pooled walk answers false when there are linked segments or negative heat. Only then is
    // the model's column set built, solved and cascaded.
    if (CalculatePooled()) return;
    BuildModel(false);
    Solve();
    ComputeResults();
}

// The fields are written in exactly the order Recall reads them. The interval list follows only
// when the presence flag is 1.
bool EnergyTarget::Store(ILurmetBinaryFile& file) const {
    RecordHandle h;
    bool ok = file.BeginRecord(h, RecordVersion) && file.WriteDouble(m_dHotUtility) && file.WriteDouble(m_dColdUtility) &&
              file.WriteDouble(m_dDTmin) && file.WriteInt(m_nProblemType) && file.WriteInt(m_intervals.HasIntervals() ? 1 : 0);
    if (ok && m_intervals.HasIntervals()) ok = m_intervals.Store(file);
    return ok && file.EndRecord(h);
}

bool EnergyTarget::Recall(ILurmetBinaryFile& file) {
    RecordHandle h;
    if (!file.BeginRecord(h)) return false;
    // Everything is read into locals first, so a failed read leaves the members untouched.
    double hot = 0.0, cold = 0.0, dtMin = 0.0;
    std::int32_t type = 0, present = 0;
    if (!file.ReadDouble(hot) || !file.ReadDouble(cold) || !file.ReadDouble(dtMin) || !file.ReadInt(type) ||
        !file.ReadInt(present))
        return false;
    TIList intervals(0);
    if (present && !intervals.Recall(file)) return false;
    if (!file.EndRecord(h)) return false;

    m_dHotUtility = hot;
    m_dColdUtility = cold;
    m_dDTmin = dtMin;
    m_nProblemType = type;
    m_intervals = std::move(intervals);
    m_segments.clear();
    m_residuals.clear();
    m_pooledResiduals.clear();
    m_pModel.reset();
    m_pinchList.clear();
    m_pockets.clear();
    // Empty plant ends let every boundary be a pinch until TakePlantEnds supplies the segments.
    m_plantEnds.clear();
    if (present) {
        // FindPinchPoints sets the problem type again from the recalled heat flows, replacing the
        // type that was read.
        FindPinchPoints();
        FindPockets();
    }
    return true;
}

void EnergyTarget::TakePlantEnds(std::span<StreamSegment* const> segments) {
    if (!m_intervals.HasIntervals()) return;
    SegmentRefs process;
    for (StreamSegment* s : segments)
        if (s && s->nKind != 1) process.push_back(s);
    m_plantEnds = MarkPlantEnds(m_intervals, process);
    FindPinchPoints();
    FindPockets();
}

// The caller owns the record and must keep the pointer returned. Free deletes the record and gives
// null. A rebuilding code with a null record allocates one, which DeleteEnergyTarget frees.
EnergyTarget* UpdateEnergyTarget(EnergyTarget* record, const SegmentRefs* segments, double dtMin, int changeCode) {
    if (changeCode == EnergyTargetCodes::Free) {
        DeleteEnergyTarget(record);
        return nullptr;
    }
    if (!segments) return record;
    if (changeCode != EnergyTargetCodes::Recalled && changeCode != EnergyTargetCodes::StreamsChanged &&
        changeCode != EnergyTargetCodes::DTminTrial)
        return record;
    if (!record) return new EnergyTarget(*segments, dtMin);
    record->Rebuild(*segments, dtMin);
    return record;
}

void DeleteEnergyTarget(EnergyTarget* record) { delete record; }
