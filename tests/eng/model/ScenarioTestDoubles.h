/*
 * Each fake records what the scenario asks of it in public fields and answers queries from fields
 * the tests set. The design factory hands each new FakeDesign straight to the scenario and keeps a
 * raw pointer in `made`. Each builder first appends its call to `calls`, then hands the record to
 * NullTargetRecordBuilders. Fixture builds the shared builders and factory, passes them to a
 * CPIScenario through ScenarioServices, and keeps the view subscribed for the scenario's whole
 * life. Clear empties the two call logs so a test can check only what one step caused.
 */
#pragma once
#include "tests/support/NotificationRecorder.h"
// Test doubles around a scenario: a design that reports what it was told, the design factory, the
// record builders that record their calls, and a view that records the change codes it hears.
#include "brasko/NotificationSender.h"
#include "pellin/CNode.h"
#include "tests/support/NullHENDesign.h"
#include "eng/model/IHeatIntegrationStream.h"
#include "eng/model/Scenario.h"
#include "eng/model/TargetRecordBuilders.h"

#include <functional>
#include <string>
#include <vector>

namespace scenario_test {

using RecordingReceiver = NotificationRecorder;

class FakeDesign : public NullHENDesign, public NotificationSender {
public:
    explicit FakeDesign(const CPString& name) : name(name) {}
    // Every FakeDesign destruction increments the one shared counter, which nothing here resets,
    // so tests compare its value before and after a step.
    ~FakeDesign() override { ++destroyed(); }
    static int& destroyed() {
        static int count = 0;
        return count;
    }

    const char* GetDesignName() const override { return name.c_str(); }
    void SetDesignName(const CPString& n) override { name = n; }
    // The doubles' nodes are their exchangers, found by name as a flowsheet finds its nodes.
    CNode* GetNodeByName(const CPString& n) const override {
        CNode* unit = nullptr;
        // The scan stops at the first index GetHeatExchanger rejects; a null unit is skipped
        // rather than ending the search.
        for (int i = 0; GetHeatExchanger(i, unit); ++i)
            if (unit && unit->getName() == n) return unit;
        return nullptr;
    }
    void SetOwner(IHeatIntegrationScenario* s) override { owner = s; }
    // Only the change code is kept; the text and pointer arguments are dropped.
    void ProcessChange(int code, const CPString&, void*) override { processed.push_back(code); }
    void SetPinchPoints(CPList*) override { ++pinchCopies; }
    void UpdateOperationForStreamChange(IHeatIntegrationStream* s) override { operationUpdates.push_back(s->GetName()); }
    // Every stream is accepted and its name appended, so a duplicate name shows up twice in
    // `streams`.
    int AddStream(IHeatIntegrationStream* s) override {
        streams.push_back(s->GetName());
        return 1;
    }
    int RemoveStream(const CPString& n) override {
        removedStreams.push_back(n);
        return 1;
    }
    int RenameStream(const CPString& o, const CPString& n) override {
        // A rename from "A" to "B" is recorded as "A->B".
        renamedStreams.push_back(o + "->" + n);
        return 1;
    }
    void AssignExchangerCostModels() override { ++costModelAssignments; }
    int CopyTo(IHENDesign& target) const override {
        // The reference cast throws std::bad_cast when the target is not a FakeDesign.
        auto& t = dynamic_cast<FakeDesign&>(target);
        // Only the costs and completeness are copied, and the target remembers the source's name
        // in `copiedFrom`; the target's own name and records stay as they were.
        t.utilityCost = utilityCost;
        t.capitalCost = capitalCost;
        t.complete = complete;
        t.copiedFrom = name;
        return 1;
    }
    bool IsDesignComplete() const override { return complete; }
    double GetTotalUtilityCost(int) const override { return utilityCost; }
    double GetTotalAnnualizedCapitalCost() const override { return capitalCost; }
    double GetTotalCapitalCost() const override { return capitalCost; }
    double GetPaybackTime() const override { return 1.0; }
    double GetTotalUtilityLoad(int) const override { return utilityLoad; }
    double GetDTMin() const override { return 10.0; }
    int GetNumberOfHeatExchangers() const override { return exchangers; }
    int GetNumberOfIncompleteHeatExchangers(bool) const override { return 0; }
    int GetNumberOfUnsatisfiedProcessStreams() const override { return unsatisfiedStreams; }
    bool HasUnitOnStream(const CPString& n) const override {
        for (const CPString& s : unitsOn)
            if (s == n) return true;
        return false;
    }
    bool HasHeater() const override { return heater; }
    bool HasCooler() const override { return cooler; }
    bool IsLoopAnalysisEnabled() const override { return true; }
    void SetLoopAnalysisEnabled(bool) override {}
    bool AreStreamTerminalsReady() const override { return true; }
    void RunOptimizerCheck() override {}
    bool AreExchangerPortsFreeOfUtilities() const override { return true; }
    bool GetIgnoreInfeasibleExchangers() const override { return false; }
    std::vector<HeatExch*> GetInfeasibleHeatExchangers() const override { return {}; }
    void SetDTMinFromNetwork() override {}
    void MarkAsExistingNetwork() override { existingNetwork = true; }
    void AddToChangeLog(const CPString& text) override { changeLog.push_back(text); }
    void SetIntegerOption(int) override {}
    void SetSkipStreamEndsUpdate(bool) override {}
    void SetSplitFractionsFromBranchDuties() override {}
    void AddDummyUtilitiesForExtraction() override { ++dummyUtilities; }
    int RunOptimizer(int) override { return 4; }
    void RaiseNodeNameCounter(int) override {}
    FlowSheet* GetFlowSheet() const override { return nullptr; }
    bool PrepareExchangersAsRetrofitBase(double) override { return true; }
    void RefreshExistingNetworkValues() override {}
    void TakeExistingNetworkValuesFrom(const IHENDesign&) override {}
    bool Store(ILurmetBinaryFile&) const override { return true; }
    bool Recall(ILurmetBinaryFile&) override { return true; }

    CPString name;
    // Set both by SetOwner and directly by the factory when the design is made.
    IHeatIntegrationScenario* owner = nullptr;
    std::vector<int> processed;
    int pinchCopies = 0;
    std::vector<std::string> operationUpdates;
    std::vector<std::string> streams, removedStreams, renamedStreams, changeLog;
    std::vector<CPString> unitsOn;
    int costModelAssignments = 0;
    int dummyUtilities = 0;
    // These fields feed the cost, load and completeness getters above, so a test sets them before
    // asking the scenario about the design.
    double utilityCost = 0.0, capitalCost = 0.0, utilityLoad = 0.0;
    bool complete = false;
    int exchangers = 0;
    // Process streams the network leaves short of their targets: it does not calculate.
    int unsatisfiedStreams = 0;
    bool heater = false, cooler = false, existingNetwork = false;
    std::string copiedFrom;
};

class FakeDesignFactory : public IHENDesignFactory {
public:
    // The owner is set before the scenario receives the design, and the factory never deletes what
    // it made, so pointers in `made` may outlive their designs.
    IHENDesign* CreateDesign(IHeatIntegrationScenario& scenario, const CPString& name) override {
        auto* d = new FakeDesign(name);
        d->owner = &scenario;
        made.push_back(d);
        return d;
    }
    std::vector<FakeDesign*> made;
};

// Records every builder call as "<record>:<code>"; an optional hook runs inside the first builder.
class RecordingBuilders : public NullTargetRecordBuilders {
public:
    // The call is recorded before the hook runs, so builder calls the hook causes appear after
    // "energy:<code>" in `calls`.
    EnergyTarget* UpdateEnergyTarget(EnergyTarget* r, IHeatIntegrationScenario& s, int code) override {
        // For example, an update with code 35 appends "energy:35".
        calls.push_back("energy:" + std::to_string(code));
        if (duringEnergy) duringEnergy();
        return NullTargetRecordBuilders::UpdateEnergyTarget(r, s, code);
    }
    UtilityPlacement* UpdateUtilityPlacement(UtilityPlacement* r, IHeatIntegrationScenario& s, int code) override {
        calls.push_back("placement:" + std::to_string(code));
        return NullTargetRecordBuilders::UpdateUtilityPlacement(r, s, code);
    }
    UnitsTargetData* UpdateUnitsTarget(UnitsTargetData* r, IHeatIntegrationScenario& s, int code) override {
        calls.push_back("units:" + std::to_string(code));
        return NullTargetRecordBuilders::UpdateUnitsTarget(r, s, code);
    }
    CompositeCurves* UpdateCompositeCurves(CompositeCurves* r, IHeatIntegrationScenario& s, int code) override {
        calls.push_back("curves:" + std::to_string(code));
        return NullTargetRecordBuilders::UpdateCompositeCurves(r, s, code);
    }
    AreaTarget* UpdateAreaTarget(AreaTarget* r, IHeatIntegrationScenario& s, int code) override {
        calls.push_back("area:" + std::to_string(code));
        return NullTargetRecordBuilders::UpdateAreaTarget(r, s, code);
    }
    CapitalCostTarget* UpdateCapitalCostTarget(CapitalCostTarget* r, IHeatIntegrationScenario& s, int code) override {
        calls.push_back("capital:" + std::to_string(code));
        // Unless records are being freed, a missing record is created holding capitalValue, and
        // the new or given record goes on to the base builder. With FreeRecords, the incoming
        // pointer is passed through untouched.
        if (code != FreeRecords && !r) {
            r = new CapitalCostTarget;
            r->dValue = capitalValue;
            r->nFlag = 3;
        }
        return NullTargetRecordBuilders::UpdateCapitalCostTarget(r, s, code);
    }
    CostTargetValue* UpdateOperatingCostTarget(CostTargetValue* r, IHeatIntegrationScenario& s, int code) override {
        calls.push_back("operating:" + std::to_string(code));
        // As with the capital record, a missing record is seeded, here with operatingValue, except
        // when records are being freed.
        if (code != FreeRecords && !r) r = new CostTargetValue{CostTargetValue{operatingValue}};
        return NullTargetRecordBuilders::UpdateOperatingCostTarget(r, s, code);
    }
    CostTargetValue* UpdateTotalAnnualCostTarget(CostTargetValue* r, IHeatIntegrationScenario& s, int code) override {
        calls.push_back("total:" + std::to_string(code));
        if (code != FreeRecords && !r) r = new CostTargetValue{CostTargetValue{totalValue}};
        return NullTargetRecordBuilders::UpdateTotalAnnualCostTarget(r, s, code);
    }

    std::vector<std::string> calls;
    std::function<void()> duringEnergy;
    // The numbers placed in cost records these builders create; a test changes them before the
    // update that creates the record.
    double capitalValue = 700.0, operatingValue = 40.0, totalValue = 90.0;
};

// A scenario with recording builders and fake designs, watched by a recording view.
struct Fixture {
    // `builders` and `designs` are declared before `scenario`, so they already exist when the body
    // hands them over; `services` copies the shared pointers, so the scenario and the fixture
    // share them.
    Fixture() : builders(std::make_shared<RecordingBuilders>()), designs(std::make_shared<FakeDesignFactory>()) {
        ScenarioServices services;
        services.builders = builders;
        services.designs = designs;
        scenario = std::make_unique<CPIScenario>(nullptr, services);
        // The view subscribes only after the scenario is built, so anything announced during
        // construction never reaches `view.changes`.
        scenario->AddNotificationReceiver(&view);
    }
    ~Fixture() {
        // The body runs before any member is destroyed, so the scenario drops its pointer to
        // `view` while both still exist.
        if (scenario) scenario->RemoveNotificationReceiver(&view);
    }
    // A process stream with a complete segment: supply, target and CP.
    CPIHeatIntegrationStream* AddProcessStream(const CPString& name, double supply, double target, double cp) {
        // Null when the scenario refuses the name. Temperature index 0 is the supply and index 1
        // the target, so a stream from 150 to 50 gets 150 at 0 and 50 at 1.
        if (!scenario->AddStream(name, 0)) return nullptr;
        auto* s = scenario->FindStream(name);
        s->SetValue("Temperature", supply, 0);
        s->SetValue("Temperature", target, 1);
        s->SetValue("HeatCapacityFlowrate", cp, 0);
        return s;
    }
    FakeDesign* AddDesign(const CPString& name) {
        if (!scenario->AddDesign(name)) return nullptr;
        // This takes the last design the factory made, which is the new one only if the successful
        // AddDesign created its design through the factory last.
        return designs->made.back();
    }
    void Clear() {
        // Only the two call logs are reset; the designs' records and the destruction counter keep
        // their contents.
        builders->calls.clear();
        view.changes.clear();
    }

    std::shared_ptr<RecordingBuilders> builders;
    std::shared_ptr<FakeDesignFactory> designs;
    std::unique_ptr<CPIScenario> scenario;
    RecordingReceiver view;
};

}  // namespace scenario_test
