// The eight what-if event kinds. Each counts its live instances; the first one registers the
// kind's factory with the module's event registry under the kind's type name.
#include "eng/design/HENEvent.h"

#include "eng/design/HENState.h"
#include "eng/core/Registries.h"
#include "eng/model/CaseValueLimits.h"
#include "lumeth/MessageKey.h"
#include "pellin/FFactor.h"
#include "pellin/NodeKinds.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {
constexpr double kEmpty = -32767.0;

double recordValue(const BasicStateStruct& record, const char* name) {
    double v = kEmpty;
    if (auto* x = dynamic_cast<const HeatExchStateStruct*>(&record)) x->GetValue(name, v);
    return v;
}

// What each kind is: its registry key, description, variable, value type and how it starts
// from its target record.
enum class Start { Cleaning, Same, PlusOne, Zero, SplitShare, MassFlow, Supply };

struct KindInfo {
    const char* typeName;
    const char* description;
    const char* variable;
    int valueType;
    Start start;
};

const KindInfo kKinds[] = {
    {MessageKey("CleaningHENEvent"), "Clean heat exchanger", "ObservedHTC", 1524, Start::Cleaning},
    {MessageKey("AdditionalAreaHENEvent"), "Change heat exchanger area", "HTArea", 1508, Start::Same},
    {MessageKey("AdditionalShellHENEvent"), "Change heat exchanger shells", "NShellsInSeries", 32009, Start::PlusOne},
    {MessageKey("SplitflowmodificationEvent"), "Change splitter flow", "SplitFlowValue", 32009, Start::SplitShare},
    {MessageKey("HeatExchangerRemovalEvent"), "Remove exchanger from service", "HTArea", 1508, Start::Zero},
    {MessageKey("HeatExchangerFoulingEvent"), "Change observed heat transfer coefficient", "ObservedHTC", 1524,
     Start::Same},
    {MessageKey("StreamFlowrateChangeEvent"), "Change stream mass flowrate", "MassFlow", 4, Start::MassFlow},
    {MessageKey("InletTemperatureChangeEvent"), "Change stream inlet temperature", "Temperature", 1, Start::Supply},
};

}  // namespace

const char* HENEventValueRefusal(const char* variable, double value) {
    namespace L = CaseValueLimits;
    if (!variable) return nullptr;
    // A never-set value (kEmpty) counts as not finite, so it is refused under every named
    // variable. A null variable, or one with no rule here, gets null, which means accepted.
    // Otherwise the result is a message key. For example, 2.5 shells fails the floor test and 0
    // shells fails the minimum.
    const bool finite = std::isfinite(value) && value != kEmpty;
    if (std::strcmp(variable, "ObservedHTC") == 0)
        return finite && value > 0.0 && value <= L::MaxH ? nullptr : MessageKey("HTCoeffUpdateError");
    if (std::strcmp(variable, "HTArea") == 0)
        return finite && value >= 0.0 && value <= L::MaxMagnitude ? nullptr : MessageKey("AreaInputError");
    // Whole shells, no more in series than any layout of the F-factor takes (the planner's cell,
    // the design viewer and the event's own item alike).
    if (std::strcmp(variable, "NShellsInSeries") == 0)
        return finite && value >= 1.0 && value <= kMaxShellsInSeries && value == std::floor(value)
                   ? nullptr
                   : MessageKey("ShellsInputError");
    if (std::strcmp(variable, "SplitFlowValue") == 0)
        return finite && value >= 0.0 && value <= 100.0 ? nullptr : MessageKey("CannotAcceptThisPercentValue");
    if (std::strcmp(variable, "MassFlow") == 0)
        return finite && value > 0.0 && value <= L::MaxMagnitude ? nullptr : MessageKey("FlowRateUpdateError");
    if (std::strcmp(variable, "Temperature") == 0)
        return finite && value >= L::MinTemperature && value <= L::MaxTemperature
                   ? nullptr
                   : MessageKey("TemperatureUpdateError");
    return nullptr;
}

const char* HENEventValueRange(const char* variable) {
    // Worded as HENEventValueRefusal judges: ObservedHTC up to CaseValueLimits::MaxH, an area up to
    // MaxMagnitude. A mass flow is judged with the rate and load it gives its stream too: the views
    // word that rule from the limits themselves.
    static_assert(CaseValueLimits::MaxH == 1e6 && CaseValueLimits::MaxMagnitude == 1e12);
    static const std::pair<const char*, const char*> kRanges[] = {
        {"ObservedHTC", "a value above 0 and up to 1000000"},
        {"HTArea", "a value from 0 to 1000000000000"},
        {"SplitFlowValue", "a value from 0 to 100"},
    };
    // Variables with no worded range return null, for example NShellsInSeries, MassFlow and
    // Temperature.
    if (!variable) return nullptr;
    for (const auto& [name, words] : kRanges)
        if (std::strcmp(variable, name) == 0) return words;
    return nullptr;
}

const char* HENFoulingRefusal(double u, double fouling) {
    // A missing, zero or negative coefficient or resistance leaves nothing to judge, so it passes.
    if (!(u > 0.0) || u == kEmpty || fouling == kEmpty || !(fouling > 0.0)) return nullptr;
    // Example: u = 500 and fouling = 0.001 give left = 0.001, and a clean coefficient of 1000 is
    // then judged against MaxH. A fouling of 0.002 gives left = 0, which is refused.
    const double left = 1.0 / u - fouling;
    if (!(left > 0.0)) return MessageKey("FoulingFactorUpdateError");
    return HENEventValueRefusal("ObservedHTC", 1.0 / left);
}

template <int K>
int HENEventKind<K>::s_live = 0;

template <int K>
HENEventKind<K>::HENEventKind(const char* target) : HENEvent(target) {
    // s_live is a separate counter for each K. The factory is registered whenever a kind's live
    // count rises from zero, not only on the very first instance.
    if (s_live++ == 0) ModuleRegistries::RegisterEvent(kKinds[K].typeName, &Make);
    // This runs in the kind's own constructor. During HENEvent's constructor the kind's
    // GetDescription override cannot yet be reached.
    UpdateName();
}
template <int K>
HENEventKind<K>::~HENEventKind() {
    --s_live;
}
template <int K>
const char* HENEventKind<K>::GetDescription() const {
    return kKinds[K].description;
}
template <int K>
int HENEventKind<K>::GetValueType() const {
    return kKinds[K].valueType;
}
template <int K>
const char* HENEventKind<K>::GetTypeName() const {
    return kKinds[K].typeName;
}
template <int K>
const char* HENEventKind<K>::GetVariableName() const {
    return kKinds[K].variable;
}
template <int K>
HENEvent* HENEventKind<K>::Make(const char* target) {
    return new HENEventKind<K>(target);
}

template <int K>
void HENEventKind<K>::StartingValues(const BasicStateStruct& record, double& base, double& value) const {
    // Both outputs start empty, so a record of the wrong type, or one lacking the variable, yields
    // kEmpty for both.
    base = value = kEmpty;
    switch (kKinds[K].start) {
    case Start::Cleaning: {
        base = value = recordValue(record, NodeValue::ObservedHTC);
        double rf = recordValue(record, NodeValue::HXFoulingFactor);
        // A missing resistance counts as zero, so the clean value then equals the observed one.
        // Example: U = 500 and Rf = 0.001 give base 500 and value 1000.
        if (rf == kEmpty) rf = 0.0;
        // Taking the fouling resistance away: 1/U_clean = 1/U - Rf. A resistance at or above
        // 1/U would give a negative or infinite coefficient; the coefficient then stays.
        if (base > 1e-8 && base != kEmpty && 1.0 / base - rf > 0.0) value = 1.0 / (1.0 / base - rf);
        break;
    }
    case Start::Same:
        base = value = recordValue(record, kKinds[K].variable);
        break;
    case Start::PlusOne:
        base = recordValue(record, kKinds[K].variable);
        // Example: 2 shells start the event at 3. An empty base stays empty.
        value = base == kEmpty ? kEmpty : base + 1.0;
        break;
    case Start::Zero:
        base = recordValue(record, kKinds[K].variable);
        // Removal always proposes zero area, even when the record has no area.
        value = 0.0;
        break;
    case Start::SplitShare:
        if (auto* s = dynamic_cast<const SplitStateStruct*>(&record)) {
            // The branch index comes from the target name. An index outside the splitter's
            // fractions leaves both values empty.
            const int branch = SplitStateStruct::GetBranchIndexFromName(GetTargetName());
            if (branch >= 0 && branch < static_cast<int>(s->fractions.size())) base = value = s->fractions[branch];
        }
        break;
    case Start::MassFlow:
        if (auto* s = dynamic_cast<const StreamStateStruct*>(&record)) base = value = s->massFlow;
        break;
    case Start::Supply:
        if (auto* s = dynamic_cast<const StreamStateStruct*>(&record)) base = value = s->supply;
        break;
    }
}

template <int K>
void HENEventKind<K>::InitialiseFromTarget(BasicStateStruct& record) {
    double base = kEmpty, value = kEmpty;
    StartingValues(record, base, value);
    // The base is set directly, but the new value goes through SetNewValue, so listeners get the
    // code 15 notice.
    SetBaseValue(base);
    SetNewValue(value);
}

// The members are defined only in this file, so each of the eight kinds is instantiated here for
// other files to link against.
template class HENEventKind<0>;
template class HENEventKind<1>;
template class HENEventKind<2>;
template class HENEventKind<3>;
template class HENEventKind<4>;
template class HENEventKind<5>;
template class HENEventKind<6>;
template class HENEventKind<7>;

HENEvent::HENEvent(const char* target) {
    // A null target leaves the name empty, so UpdateName gives just ": " followed by the
    // description.
    if (target) m_target = target;
}

HENEvent::~HENEvent() { SendAMessage(CodeDestroyed, CPString(), this); }

void HENEvent::SetNewValue(double value) {
    // The notice below goes out even when nothing changed. The flag lets HENSchedule::NotifyChange
    // skip invalidating the results.
    m_newValueChanged = !SamePlantValue(m_new, value);
    if (m_newValueChanged) m_new = value;
    SendAMessage(CodeNewValue, CPString(), this);
}

void HENEvent::SetTargetName(const CPString& target) {
    m_target = target;
    UpdateName();
}

// SelectEvent matches on this display name, so any target change must pass through SetTargetName
// to rebuild it.
void HENEvent::UpdateName() { m_name = m_target + ": " + GetDescription(); }

void HENEvent::FollowPlant(const BasicStateStruct* before, BasicStateStruct* now) {
    if (!now) return;
    double base = kEmpty, value = kEmpty, oldBase = kEmpty, oldValue = kEmpty;
    StartingValues(*now, base, value);
    // Without a usable base on the new plant, the event keeps both of its values.
    if (base == kEmpty || !std::isfinite(base)) return;
    if (before) StartingValues(*before, oldBase, oldValue);
    // The tolerance is relative. For example, an old starting value of 1000 allows a difference of
    // about 1e-6. Without a before record nothing counts as untouched, so only the base follows
    // the plant.
    const bool untouched = before && oldValue != kEmpty &&
                           std::fabs(m_new - oldValue) <= 1e-9 * (1.0 + std::fabs(oldValue));
    // Quietly: the owner marks its results stale itself, and an event's views that hear of a new
    // value select their schedule, which no change of the plant should do.
    m_base = base;
    // An empty starting value on the new plant keeps the old new value.
    if (untouched && value != kEmpty) m_new = value;
}

void HENEvent::ApplyTo(BasicStateStruct& record) {
    // The value must be in the record before the unit or stream is written from it.
    record.SetValueFromEvent(GetVariableName(), *this);
    record.ApplyToUnit(GetVariableName());
}

int HENEvent::KindIndexOf(const char* typeName) {
    if (!typeName) return -1;
    // The bound of 8 matches the length of kKinds.
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(kKinds[i].typeName, typeName) == 0) return i;
    return -1;
}

HENEvent* HENEvent::Create(const char* typeName, const char* target) {
    if (!typeName) return nullptr;
    // This succeeds only after RegisterEventPrototype, or an earlier instance, has registered the
    // kind. Before that it returns null.
    EventFactory factory = ModuleRegistries::FindEvent(CPString(typeName));
    return factory ? factory(target) : nullptr;
}

void RegisterEventPrototype(int index) {
    auto build = [](int i) {
        switch (i) {
        // Each case builds a temporary that is destroyed at the end of the statement. Its
        // constructor registers the factory because no instance of that kind is live.
        case 0: HENEventKind<0>{nullptr}; break;
        case 1: HENEventKind<1>{nullptr}; break;
        case 2: HENEventKind<2>{nullptr}; break;
        case 3: HENEventKind<3>{nullptr}; break;
        case 4: HENEventKind<4>{nullptr}; break;
        case 5: HENEventKind<5>{nullptr}; break;
        case 6: HENEventKind<6>{nullptr}; break;
        case 7: HENEventKind<7>{nullptr}; break;
        default: break;
        }
    };
    // A negative index registers all eight kinds in table order. An index above 7 registers
    // nothing.
    if (index >= 0) build(index);
    else
        for (int i = 0; i < 8; ++i) build(i);
}
