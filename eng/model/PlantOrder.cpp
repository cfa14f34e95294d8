/*
 * Keys flowsheet units and splitter branches by plant data: a unit's key reads the streams at its
 * two inlets and its duty, and a splitter's branches are stably sorted by the key of each branch's
 * head unit.
 */
#include "eng/model/PlantOrder.h"

#include "eng/model/IHeatIntegrationStream.h"
#include "pellin/CNode.h"
#include "pellin/HeatExch.h"
#include "pellin/NodeKinds.h"
#include "pellin/StreamNodes.h"

namespace {

// Null when the node is no stream piece or its parent lacks the heat-integration interface; a null
// stream keys before every stream.
const IHeatIntegrationStream* StreamOfPiece(const CNode* node) {
    const StreamPiece* piece = node ? node->asStreamPiece() : nullptr;
    return piece ? dynamic_cast<const IHeatIntegrationStream*>(piece->getParentPIStream()) : nullptr;
}

double DutyOf(const CNode* unit) {
    double duty = 0.0;
    // A unit whose duty cannot be read counts as zero duty.
    return unit && unit->getVariableAsDouble(NodeValue::Duty, duty) ? duty : 0.0;
}

}  // namespace

std::string UnitNameOf(const CNode* unit) {
    if (!unit) return std::string();
    CPString name;
    // Falls back on the node name when the operation name is absent or empty.
    if (!unit->getVariableAsString(NodeValue::UnitOperationName, name) || name.empty()) name = unit->getName();
    return name.c_str();
}

UnitOrderKey UnitOrderKeyOf(CNode* unit) {
    const HeatExch* x = AsHeatExch(unit);
    if (!x) return {StreamOrderKeyOf(nullptr), StreamOrderKeyOf(nullptr), 0.0, UnitNameOf(unit)};
    return {StreamOrderKeyOf(StreamOfPiece(x->getInlet(0))), StreamOrderKeyOf(StreamOfPiece(x->getInlet(1))),
            DutyOf(unit), UnitNameOf(unit)};
}

std::vector<CNode*> BranchesInPlantOrder(const CNode* tee) {
    std::vector<CNode*> branches = tee ? tee->getAllDownStreamNodes() : std::vector<CNode*>();
    if (branches.size() < 2) return branches;
    SortNodesByKey(branches, [](CNode* branch) {
        CNode* head = branch->getIthDownStreamNode(0);
        const bool unit = AsHeatExch(head) != nullptr;
        UnitOrderKey key = UnitOrderKeyOf(unit ? head : nullptr);
        // The duty is negated so the branch carrying the most heat sorts first, while the leading
        // 0 or 1 puts bypass branches last.
        std::get<2>(key) = -std::get<2>(key);
        return std::make_pair(unit ? 0 : 1, key);
    });
    return branches;
}
