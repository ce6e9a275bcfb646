// The plans' invariants, checked over every live node and token: what the model suites and the
// fuzz target hold after each step. The answer names the first rule broken, empty when all hold.
#pragma once

#include <string>

#include "input/planning.h"
#include "techno/techno.h"

namespace tv2test {

inline int Occurrences(DynamicVectorClass<PlanningNodeClass*> const& list, PlanningNodeClass const* node) {
    int n = 0;
    for (int i = 0; i < list.Count(); i++) n += list[i] == node ? 1 : 0;
    return n;
}

inline std::string Planning_Broken() {
    auto const& nodes = PlanningNodeClass::Array;
    auto const& tokens = PlanningTokenClass::Array;
    for (int n = 0; n < nodes.Count(); n++) {
        PlanningNodeClass const* const node = nodes[n];
        std::string const at = "node " + std::to_string(n) + ": ";
        if (Occurrences(nodes, node) != 1) return at + "listed twice";
        if (node->Members.Count() == 0) return at + "empty";
        int active = 0;
        for (int m = 0; m < node->Members.Count(); m++) {
            PlanningMemberClass const* const member = node->Members[m];
            TechnoClass const* const owner = member->Owner;
            if (owner == nullptr || member->Event == nullptr) return at + "member without owner or order";
            if (node->Find_Member(owner) != m) return at + "two members of one owner";
            PlanningTokenClass const* const token = owner->PlanningToken;
            if (token == nullptr || Occurrences(token->Nodes, node) != 1)
                return at + "member's plan lacks the node";
            if (member->Branch < -1 || member->Branch >= node->Branches.Count())
                return at + "branch out of range";
            active += member->IsActive ? 1 : 0;
        }
        for (int b = 0; b < node->Branches.Count(); b++) {
            int users = 0;
            for (int m = 0; m < node->Members.Count(); m++) users += node->Members[m]->Branch == b ? 1 : 0;
            if (node->Branches[b]->Count != users) return at + "branch " + std::to_string(b) + " miscounted";
        }
        if (node->LoopMemberCount != active) return at + "loop member count";
        if (node->LoopMemberCount == 0 && node->LoopBranch != -1)
            return at + "loop branch without loop members";
        if (node->IsQueued != (Occurrences(PlanningNodeClass::QueuedNodes, node) == 1))
            return at + "queued flag and queue differ";
    }
    for (auto const* list : {&PlanningNodeClass::QueuedNodes, &PlanningNodeClass::DrawnNodes}) {
        for (int i = 0; i < list->Count(); i++) {
            if (Occurrences(nodes, (*list)[i]) != 1) return "a listed node is not live";
        }
    }
    for (int t = 0; t < tokens.Count(); t++) {
        PlanningTokenClass const* const token = tokens[t];
        std::string const at = "token " + std::to_string(t) + ": ";
        if (token->Owner == nullptr || token->Owner->PlanningToken != token)
            return at + "owner does not hold it";
        if (token->Node_Count() > PlanningTokenClass::MAX_NODES) return at + "too many nodes";
        for (int i = 0; i < token->Node_Count(); i++) {
            PlanningNodeClass const* const node = token->Nodes[i];
            if (Occurrences(nodes, node) != 1) return at + "node not live";
            if (Occurrences(token->Nodes, node) != 1) return at + "node twice in one plan";
            if (!node->Has_Member(token->Owner)) return at + "node lacks the owner";
        }
        if (token->LoopStart >= 0 &&
            (token->LoopCount <= 2 || token->LoopStart + token->LoopCount != token->Node_Count()))
            return at + "loop of " + std::to_string(token->LoopCount) + " from " +
                   std::to_string(token->LoopStart) + " over " + std::to_string(token->Node_Count());
        if (token->FirstNew < -1 || token->FirstNew > token->Node_Count())
            return at + "first new out of range";
    }
    for (int count : PlanningUnitCounts) {
        if (count < 0) return "a house count below 0";
    }
    return "";
}

} // namespace tv2test
