#pragma once
// What the scenario viewer's comparison and retrofit pages share in reading designs: the empty
// value of a cell, a design's exchanger by position, and an exchanger's counterpart in another design.
#include "eng/design/IHENDesign.h"
#include "lumeth/Viewable.h"
#include "pellin/CNode.h"
#include "pellin/NodeKinds.h"

namespace design_values {

constexpr double kEmpty = Viewable::EmptyValue;

inline bool isEmpty(double v) { return v == kEmpty; }

// The design's index-th exchanger; null without a design or beyond its exchangers.
inline CNode* exchangerAt(const IHENDesign* design, int index) {
    CNode* unit = nullptr;
    return design && design->GetHeatExchanger(index, unit) ? unit : nullptr;
}

// The exchanger of `design` that stands for `unit` of another design of the scenario: the one on
// the node of the same name. A retrofit's designs are copies of its base and keep its nodes, so a
// unit is found whatever it or its counterpart is named now (names the user changes in either),
// and a unit a retrofit step added has a node of its own; null where `design` has none there.
inline CNode* sameUnitIn(const IHENDesign* design, const CNode* unit) {
    if (!design || !unit) return nullptr;
    CNode* found = design->GetNodeByName(unit->getName());
    return found && found->isExchangerKind() ? found : nullptr;
}

// The base design's counterpart of an exchanger: its unit on the same node, when that is a process
// exchanger (a heater or cooler there stands for none).
inline CNode* counterpartOf(const IHENDesign* base, const CNode* unit) {
    CNode* other = sameUnitIn(base, unit);
    if (!other) return nullptr;
    const CPString& kind = other->getClassName();
    return kind == "Lurmet_countercurrent_HX" || kind == NodeKind::HeatExchanger ? other : nullptr;
}

}  // namespace design_values
