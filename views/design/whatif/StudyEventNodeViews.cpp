// The event nodes of a study: a cleaning and a flow change, each moved in time through its
// time-point choice, and gone with its event.
#include "views/design/whatif/StudyEventNodeViews.h"

#include "eng/design/IHENEvent.h"
#include "eng/design/IHENTrend.h"
#include "lumeth/MessageKey.h"
#include "lumeth/Session.h"
#include "views/design/whatif/StudyNodeView.h"
#include "views/design/whatif/WhatIfSupport.h"
#include "views/design/EventPlans.h"

#include <cmath>
#include <string>

using whatif::kEmpty;

namespace {

// Notification codes this node registers with its event in SetEngineeringEvent; NotifyChange acts
// only on kCleaningDestroyed, so kCleaningChanged arrives but changes nothing here.
constexpr int kCleaningDestroyed = 105;
constexpr int kCleaningChanged = 106;
// The flow-change node's codes: a move reselects the parent study node, and a destruction deletes
// the node.
constexpr int kFlowChangeDestroyed = 109;
constexpr int kFlowChangeMoved = 110;

// Ties a caption variable number to the message key whose string TextValue shows for it.
struct CaptionKey {
    int number;
    const char* key;
};
// Caption rows of the cleaning node; 806 is also in the flow table with the same key.
constexpr CaptionKey kCleaningCaptions[] = {{803, MessageKey("SelectExchangerforCleaning")},
                                            {804, MessageKey("RemoveExchangeratTime")},
                                            {805, MessageKey("PutbackServiceatTime")},
                                            {806, MessageKey("RemoveTaskWarning")}};
constexpr CaptionKey kFlowCaptions[] = {{806, MessageKey("RemoveTaskWarning")},
                                        {807, MessageKey("SelectProcessStream")},
                                        {808, MessageKey("ChangeFlowrateatTime")},
                                        {809, MessageKey("NewValuefortheFlowrate")}};

// Returns a key only for type-1519 variables whose number is in the table. For example,
// ExtraData.804 of type 1519 gives the RemoveExchangeratTime key. Any other type or number gives
// null, and the caller falls through to its form or to Viewable.
template <std::size_t N>
const char* captionKey(const CaptionKey (&table)[N], const VarDescription& var) {
    if (var.Type() != 1519) return nullptr;
    for (const CaptionKey& c : table)
        if (c.number == var.Number()) return c.key;
    return nullptr;
}

// Null when the node has no parent or its parent is not a StudyNodeView. Parent(), selection
// forwarding and the time-point choices all depend on this, so a node placed elsewhere loses all
// three.
StudyNodeView* studyNodeOf(const Viewable* view) {
    Viewable* parent = view->GetParent();
    return parent && parent->IsA(StudyNodeView::TypeName) ? static_cast<StudyNodeView*>(parent) : nullptr;
}

// The parent study node's choice of time points of that number, copied so that this node may
// hide entries of its own.
VarEnumInfo* copyParentChoice(Viewable& node, const VariableNameInfo& name, std::unique_ptr<VarEnumInfo>& copy) {
    // Without a study parent, or when the parent has no choice for this name, the caller falls
    // back to Viewable::GetEnumInfo.
    StudyNodeView* parent = studyNodeOf(&node);
    VarEnumInfo* points = parent ? parent->GetEnumInfo(name) : nullptr;
    if (!points) return nullptr;
    // Assigning a new copy frees the previous one, so the pointer returned stays valid only until
    // the next GetEnumInfo call on this node.
    copy = std::make_unique<VarEnumInfo>(*points);
    return copy.get();
}

}  // namespace

// ---------------------------------------------------------------- cleaning

EventNodeView::EventNodeView(Viewable* parent, const Text& name) : Viewable(parent, whatif::TypeNamed(TypeName)) {
    SetName(name);
}

// Unbinding on destruction takes this receiver off the event, so the event no longer notifies a
// deleted node.
EventNodeView::~EventNodeView() { Unbind(); }

void EventNodeView::Unbind() {
    // Unbind is idempotent: with no event it only leaves pEvent null.
    if (pEvent) pEvent->RemoveNotificationReceiver(this);
    pEvent = nullptr;
}

void EventNodeView::SetEngineeringEvent(IHENTrendCleanExchEvent* event) {
    // Drops the registration with any previous event first, so rebinding never leaves two events
    // notifying this node.
    Unbind();
    pEvent = event;
    // pEvent is kept even when the event refuses the receiver; in that case no codes are
    // registered and no notification ever reaches this node.
    if (event && event->AddNotificationReceiver(this)) {
        event->AddValidMessage(this, kCleaningDestroyed);
        event->AddValidMessage(this, kCleaningChanged);
    }
}

StudyNodeView* EventNodeView::Parent() const { return studyNodeOf(this); }

// The tree's selection belongs to the study node; without one the request is dropped.
void EventNodeView::SetSelectedObject(Viewable* view) {
    if (StudyNodeView* parent = Parent()) parent->SetSelectedObject(view);
}

void EventNodeView::NotifyChange(int code, const CPString&, void*) {
    if (code != kCleaningDestroyed) return;
    // The event is going away and its node with it; nothing of this view is touched after.
    Unbind();
    delete this;
}

const ViewForm<EventNodeView>& EventNodeView::Form() {
    using V = EventNodeView;
    // The two time-point rows share Point and SetPoint, which tell them apart by number (391
    // start, 392 end). The exchanger name is served only as text.
    static const ViewForm<V> form{
        {{"ObjectStatus.300", FormHook::Value, 100, false, 0}, &V::Status},
        {{"Enum.391", FormHook::Value, 105, true, 0}, &V::Point, &V::SetPoint},
        {{"Enum.392", FormHook::Value, 105, true, 0}, &V::Point, &V::SetPoint},
        {{"ExtraData.302", FormHook::Text, 1519, false, 0}, nullptr, nullptr, &V::Exchanger},
    };
    return form;
}

void EventNodeView::LoadVariables(FormDescription& form) {
    // The captions are described as text variables of type 1519 so that forms find them; their
    // strings come from TextValue's caption lookup, not from the form table.
    Form().Describe(form);
    for (const CaptionKey& c : kCleaningCaptions)
        form.Add({FormattedText("ExtraData.%d", c.number), FormHook::Text, 1519, false, 0});
    form.AddCommand("RemoveEventFromStudy");
}

// The icon is the same whatever state the cleaning is in.
double EventNodeView::Status(const VarDescription&) { return whatif::IconNumber("CleanHxIco"); }

double EventNodeView::Point(const VarDescription& var) {
    // Any number other than 391 reads the ending point. Value has already refused the call when no
    // event is bound.
    return var.Number() == 391 ? pEvent->GetStartingPoint() : pEvent->GetEndingPoint();
}

int EventNodeView::SetPoint(const VarDescription& var, double value) {
    // Truncates toward zero: a chosen entry value of 3.7 becomes point 3.
    const int point = static_cast<int>(value);
    // The study moves the cleaning or refuses the move ("WrongRangeForEvent", shown by the study):
    // the answer says which, and the node keeps the point the cleaning has.
    if (var.Number() == 391) {
        // Choosing the point the cleaning already has succeeds without calling into the event.
        if (point == pEvent->GetStartingPoint()) return 1;
        pEvent->SetStartingPoint(point);
        // The point is read back rather than assumed. For example, with start 2 and end 5, a
        // request for start 7 that the study refuses leaves the event at 2, so nStartingPoint
        // becomes 2 and the answer is 0.
        nStartingPoint = pEvent->GetStartingPoint();
        return nStartingPoint == point ? 1 : 0;
    }
    if (point == pEvent->GetEndingPoint()) return 1;
    pEvent->SetEndingPoint(point);
    nEndingPoint = pEvent->GetEndingPoint();
    return nEndingPoint == point ? 1 : 0;
}

Text EventNodeView::Exchanger(const VarDescription&) { return pEvent->GetHeatExchangerName(); }

double EventNodeView::Value(const VarDescription& var) {
    double out = kEmpty;
    // Variables outside the form table go to Viewable even with no event bound; form variables
    // read kEmpty until an event is bound.
    if (!Form().Find(var)) return Viewable::Value(var);
    if (!pEvent) return kEmpty;
    Form().Value(*this, var, out);
    return out;
}

int EventNodeView::Specify(const VarDescription& var, double value) {
    int result = 0;
    if (!Form().Find(var)) return Viewable::Specify(var, value);
    // Only type-105 time points with finite values reach SetPoint. A NaN or infinity is refused
    // before it could be truncated to an int.
    if (!pEvent || var.Type() != 105 || !std::isfinite(value)) return 0;
    Form().Specify(*this, var, value, result);
    return result;
}

Text EventNodeView::TextValue(const VarDescription& var) {
    // Captions are looked up before the form, so a caption number never reaches the form table.
    if (const char* key = captionKey(kCleaningCaptions, var)) return FindString(key);
    Text out;
    if (!Form().Find(var)) return Viewable::TextValue(var);
    if (!pEvent || var.Type() != 1519) return Text();
    Form().TextValue(*this, var, out);
    return out;
}

void EventNodeView::VariableStatus(const VarDescription& var, ModifyState& state, int& detail) {
    // Captions are always read-only, whatever the form says.
    if (captionKey(kCleaningCaptions, var)) {
        state = ReadOnlyState;
        return;
    }
    if (!Form().VariableStatus(var, state)) Viewable::VariableStatus(var, state, detail);
}

int EventNodeView::GetEDVarType(const VarDescription& var) {
    int type = 0;
    if (captionKey(kCleaningCaptions, var)) return 1519;
    return Form().EDVarType(var, type) ? type : Viewable::GetEDVarType(var);
}

VarEnumInfo* EventNodeView::GetEnumInfo(const VariableNameInfo& name) {
    const VarDescription& var = name.Var();
    // Only the two time-point choices are narrowed, and only when an event is bound to judge them
    // against.
    if (var.Type() != 105 || (var.Number() != 391 && var.Number() != 392) || !pEvent) return Viewable::GetEnumInfo(name);
    VarEnumInfo* choice = copyParentChoice(*this, name, pChoice);
    if (!choice) return Viewable::GetEnumInfo(name);
    // The cleaning starts no later than it ends.
    for (int i = 0; i < choice->NumberOfEntries(); ++i) {
        const double point = choice->GetEntry(i)->value;
        // For a cleaning from 2 to 5, the start choice hides points after 5 and the end choice
        // hides points before 2, so neither can be moved past the other.
        const bool hidden = var.Number() == 391 ? point > pEvent->GetEndingPoint() : point < pEvent->GetStartingPoint();
        // Hiding acts on this node's copy, so the parent study's own choice keeps every point.
        if (hidden) choice->FindAndHideEntry(point);
    }
    return choice;
}

int EventNodeView::Message(const Text& line) {
    Text word, rest;
    line.Token(word, rest);
    // Any other command word goes to Viewable.
    if (word != "RemoveEventFromStudy") return Viewable::Message(line);
    // The study deletes its selected event: this node's own is selected first, whichever the tree
    // selected last. The node goes with its event: nothing of this view is touched after.
    StudyNodeView* parent = Parent();
    IHENTrend* study = parent ? parent->GetStudy() : nullptr;
    // Nothing is sent unless the study selects this event by name, so the parent never deletes
    // whichever event happened to be selected before.
    if (!study || !pEvent || !study->SelectCleanExchEvent(CPString(pEvent->GetName()))) return 0;
    // The command's result is the parent's answer to the removal.
    return SendViewableMessage(parent, "RemoveSelectedEventFromStudy");
}

// ---------------------------------------------------------------- flow change

SpecialEventNodeView::SpecialEventNodeView(Viewable* parent, const Text& name)
    : Viewable(parent, whatif::TypeNamed(TypeName)) {
    SetName(name);
}

// As for the cleaning node, unbinding here keeps the event from notifying a deleted node.
SpecialEventNodeView::~SpecialEventNodeView() { Unbind(); }

void SpecialEventNodeView::Unbind() {
    if (pEvent) pEvent->RemoveNotificationReceiver(this);
    pEvent = nullptr;
}

// Same binding order as the cleaning node: unbind the old event, keep the new one, and register
// codes only if the receiver is accepted.
void SpecialEventNodeView::SetEngineeringEvent(IHENTrendSpecialEvent* event) {
    Unbind();
    pEvent = event;
    if (event && event->AddNotificationReceiver(this)) {
        event->AddValidMessage(this, kFlowChangeDestroyed);
        event->AddValidMessage(this, kFlowChangeMoved);
    }
}

StudyNodeView* SpecialEventNodeView::Parent() const { return studyNodeOf(this); }

void SpecialEventNodeView::SetSelectedObject(Viewable* view) {
    if (StudyNodeView* parent = Parent()) parent->SetSelectedObject(view);
}

void SpecialEventNodeView::NotifyChange(int code, const CPString&, void*) {
    // After a move the selection goes to the parent study node; without a study parent nothing
    // happens.
    if (code == kFlowChangeMoved) {
        if (StudyNodeView* parent = Parent()) parent->SetSelectedObject(parent);
        return;
    }
    if (code != kFlowChangeDestroyed) return;
    // The event is going away and its node with it; nothing of this view is touched after the
    // delete.
    Unbind();
    delete this;
}

const ViewForm<SpecialEventNodeView>& SpecialEventNodeView::Form() {
    using V = SpecialEventNodeView;
    // Enum.393 and Index.393 read the same point, but only the Enum row is set through SetPoint;
    // the new flow is both read and written.
    static const ViewForm<V> form{
        {{"ObjectStatus.300", FormHook::Value, 100, false, 0}, &V::Status},
        {{"Enum.393", FormHook::Value, 105, true, 0}, &V::Point, &V::SetPoint},
        {{"Index.393", FormHook::Value, 100, false, 0}, &V::Point},
        {{"MassFlow.394", FormHook::Value, 4, true, 0}, &V::NewFlow, &V::SetNewFlow},
        {{"ExtraData.303", FormHook::Text, 1519, false, 0}, nullptr, nullptr, &V::Stream},
    };
    return form;
}

void SpecialEventNodeView::LoadVariables(FormDescription& form) {
    Form().Describe(form);
    // A refused flow is reported with the FlowRateUpdateError message.
    form.SetRefusals("MassFlow.394", "FlowRateUpdateError");
    // Only captions are added; this node registers no command words.
    for (const CaptionKey& c : kFlowCaptions)
        form.Add({FormattedText("ExtraData.%d", c.number), FormHook::Text, 1519, false, 0});
}

double SpecialEventNodeView::Status(const VarDescription&) { return whatif::IconNumber("ModifyFlowStreamHxIco"); }

// Value guards against a missing event before the form dispatches here.
double SpecialEventNodeView::Point(const VarDescription&) { return pEvent->GetTimePoint(); }

int SpecialEventNodeView::SetPoint(const VarDescription&, double value) {
    const int point = static_cast<int>(value);
    // The current point is accepted without consulting the study.
    if (point == pEvent->GetTimePoint()) return 1;
    // The study moves the flow change, or refuses a point before its first or past its last, or
    // one where the stream already changes flow: the answer says which, and the node keeps the
    // point the flow change has.
    const StudyNodeView* study = Parent();
    const IHENTrend* trend = study ? study->GetStudy() : nullptr;
    // Without a study, or when the study refuses the point, the study (if any) reports it and the
    // node keeps the old point.
    if (!trend || trend->GetFlowChangePointRefusal(point)) {
        if (study) study->RefuseFlowChangePoint();
        return 0;
    }
    pEvent->SetTimePoint(point);
    nTimePoint = pEvent->GetTimePoint();
    // A point the study allows can still be kept from the event; the code reports that case as the
    // stream already having a flow change.
    if (nTimePoint == point) return 1;
    ErrorMsg("StreamsHaveFlowChange", Text(pEvent->GetStreamName()));
    return 0;
}

double SpecialEventNodeView::NewFlow(const VarDescription&) { return pEvent->GetNewValue(); }

int SpecialEventNodeView::SetNewFlow(const VarDescription&, double value) {
    const StudyNodeView* study = Parent();
    IHENTrend* trend = study ? study->GetStudy() : nullptr;
    // A null answer accepts the value. With a study, the study judges the flow for this event's
    // stream; without one, only the generic MassFlow rule applies.
    if (const char* refused = trend ? trend->GetFlowChangeRefusal(pEvent->GetStreamName(), value)
                                    : HENEventValueRefusal("MassFlow", value)) {
        event_tasks::ShowValueRefusal(refused, "MassFlow", value);
        return 0;
    }
    // Cached before the event takes it; NewFlow still reads the event's own value.
    dNewFlow = value;
    // The study takes the new flow and writes it into the events of its time points.
    pEvent->SetNewValue(value);
    return 1;
}

Text SpecialEventNodeView::Stream(const VarDescription&) { return pEvent->GetStreamName(); }

double SpecialEventNodeView::Value(const VarDescription& var) {
    double out = kEmpty;
    if (!Form().Find(var)) return Viewable::Value(var);
    if (!pEvent) return kEmpty;
    Form().Value(*this, var, out);
    return out;
}

int SpecialEventNodeView::Specify(const VarDescription& var, double value) {
    int result = 0;
    if (!Form().Find(var)) return Viewable::Specify(var, value);
    // Unlike the cleaning node there is no type check: both the point row and the flow row pass,
    // provided the value is finite.
    if (!pEvent || !std::isfinite(value)) return 0;
    Form().Specify(*this, var, value, result);
    return result;
}

Text SpecialEventNodeView::TextValue(const VarDescription& var) {
    if (const char* key = captionKey(kFlowCaptions, var)) return FindString(key);
    Text out;
    if (!Form().Find(var)) return Viewable::TextValue(var);
    if (!pEvent || var.Type() != 1519) return Text();
    Form().TextValue(*this, var, out);
    return out;
}

void SpecialEventNodeView::VariableStatus(const VarDescription& var, ModifyState& state, int& detail) {
    if (captionKey(kFlowCaptions, var)) {
        state = ReadOnlyState;
        return;
    }
    if (!Form().VariableStatus(var, state)) Viewable::VariableStatus(var, state, detail);
}

int SpecialEventNodeView::GetEDVarType(const VarDescription& var) {
    int type = 0;
    if (captionKey(kFlowCaptions, var)) return 1519;
    return Form().EDVarType(var, type) ? type : Viewable::GetEDVarType(var);
}

VarEnumInfo* SpecialEventNodeView::GetEnumInfo(const VariableNameInfo& name) {
    const VarDescription& var = name.Var();
    // Only the flow change's time-point choice is narrowed; every other choice comes from
    // Viewable.
    if (var.Type() != 105 || var.Number() != 393) return Viewable::GetEnumInfo(name);
    VarEnumInfo* choice = copyParentChoice(*this, name, pChoice);
    if (!choice) return Viewable::GetEnumInfo(name);
    // Point 0 is the reference: a flow change starts after it.
    choice->FindAndHideEntry(0);
    return choice;
}
