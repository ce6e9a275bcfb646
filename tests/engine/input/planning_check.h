// The plans' invariants, checked over every live node and token: what the model suites and the
// fuzz target hold after each step. The answer names the first rule broken, empty when all hold.
#pragma once

#include <algorithm>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "input/planning.h"
#include "techno/techno.h"

namespace tv2test {

// The list's entries, sorted, so that each membership test is a search rather than a walk.
inline std::vector<PlanningNodeClass const*> Sorted(DynamicVectorClass<PlanningNodeClass*> const& list) {
    // The entries are copied before sorting, so the list keeps its own order, and that order gives
    // the indexes the messages report. Nodes are ordered by address alone.
    std::vector<PlanningNodeClass const*> sorted(list.Vector, list.Vector + list.Count());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Needs a vector that Sorted made, since a binary search over unsorted entries gives meaningless
// answers. It compares addresses and reads nothing through the pointer, so it can be asked about a
// node that may already be deleted.
inline bool Holds(std::vector<PlanningNodeClass const*> const& sorted, PlanningNodeClass const* node) {
    return std::binary_search(sorted.begin(), sorted.end(), node);
}

inline std::string Where(char const* kind, int index, char const* what) {
    return std::string(kind) + " " + std::to_string(index) + ": " + what;
}

// The order of the checks matters: each rule is tested before later lines lean on it. Pointers are
// compared with null or looked up among the live nodes before they are followed, so a broken plan
// yields a message rather than a crash.
inline std::string Planning_Broken() {
    auto const& nodes = PlanningNodeClass::Array;
    auto const& tokens = PlanningTokenClass::Array;
    std::vector<PlanningNodeClass const*> const live = Sorted(nodes);
    std::vector<PlanningNodeClass const*> const queued = Sorted(PlanningNodeClass::QueuedNodes);
    // Sorting brings equal pointers side by side, so one look at neighbours finds a repeat: A, B,
    // A becomes A, A, B and the first pair matches.
    if (std::adjacent_find(live.begin(), live.end()) != live.end()) return "a node listed twice";
    if (std::adjacent_find(queued.begin(), queued.end()) != queued.end()) return "a node queued twice";
    for (int n = 0; n < nodes.Count(); n++) {
        PlanningNodeClass const* const node = nodes[n];
        // A node lives by its members: once the last one leaves, the node must be gone from the
        // list too.
        if (node->Members.Count() == 0) return Where("node", n, "empty");
        int active = 0;
        for (int m = 0; m < node->Members.Count(); m++) {
            PlanningMemberClass const* const member = node->Members[m];
            TechnoClass const* const owner = member->Owner;
            // Must come before the lines below, which read the owner's plan.
            if (owner == nullptr || member->Event == nullptr)
                return Where("node", n, "member without owner or order");
            // Find_Member gives one place per owner. If members 1 and 3 shared an owner, it could
            // answer with at most one of those places, so the check fails at the other.
            if (node->Find_Member(owner) != m) return Where("node", n, "two members of one owner");
            PlanningTokenClass const* const token = owner->PlanningToken;
            // The link has to hold both ways. This is the way from member to plan; the token loop
            // further down checks that a plan's node has the plan's owner as a member.
            if (token == nullptr || token->Node_Index(node) < 0)
                return Where("node", n, "member's plan lacks the node");
            // -1 is allowed and stands for a member on no branch. With two branches the accepted
            // values are -1, 0 and 1.
            if (member->Branch < -1 || member->Branch >= node->Branches.Count())
                return Where("node", n, "branch out of range");
            active += member->IsActive ? 1 : 0;
        }
        for (int b = 0; b < node->Branches.Count(); b++) {
            int users = 0;
            // Recounts the members that name branch b. The stored count must match exactly, so a
            // branch with a count of 0 passes as long as no member points at it.
            for (int m = 0; m < node->Members.Count(); m++) users += node->Members[m]->Branch == b ? 1 : 0;
            if (node->Branches[b]->Count != users) return Where("node", n, "branch miscounted");
        }
        if (node->LoopMemberCount != active) return Where("node", n, "loop member count");
        // This rule runs one way: without loop members the loop branch must be -1, but a node with
        // loop members may still have -1 there.
        if (node->LoopMemberCount == 0 && node->LoopBranch != -1)
            return Where("node", n, "loop branch without loop members");
        // Catches both errors at once: a node flagged but missing from the queue, and a node in
        // the queue without its flag.
        if (node->IsQueued != Holds(queued, node)) return Where("node", n, "queued flag and queue differ");
    }
    // The loop above walks live nodes, so it cannot notice a deleted node left in the queue. This
    // one starts from the queue and compares addresses without following them.
    for (PlanningNodeClass const* node : queued) {
        if (!Holds(live, node)) return "a queued node is not live";
    }
    // The drawn list outlives the drawing that filled it, so a node deleted since then must have
    // been taken out of it as well.
    for (int i = 0; i < PlanningNodeClass::DrawnNodes.Count(); i++) {
        if (!Holds(live, PlanningNodeClass::DrawnNodes[i])) return "a drawn node is not live";
    }
    for (int t = 0; t < tokens.Count(); t++) {
        PlanningTokenClass const* const token = tokens[t];
        // Unit and token must point at each other. The null test comes first because the second
        // half reads through the owner.
        if (token->Owner == nullptr || token->Owner->PlanningToken != token)
            return Where("token", t, "owner does not hold it");
        if (token->Node_Count() > PlanningTokenClass::MAX_NODES) return Where("token", t, "too many nodes");
        std::vector<PlanningNodeClass const*> const plan = Sorted(token->Nodes);
        if (std::adjacent_find(plan.begin(), plan.end()) != plan.end())
            return Where("token", t, "node twice in one plan");
        for (int i = 0; i < token->Node_Count(); i++) {
            PlanningNodeClass const* const node = token->Nodes[i];
            // Has to precede the member test, which follows the pointer.
            if (!Holds(live, node)) return Where("token", t, "node not live");
            if (!node->Has_Member(token->Owner)) return Where("token", t, "node lacks the owner");
        }
        // A loop needs at least three nodes and must run to the end of the plan. With five nodes,
        // start 2 and count 3 pass, since 2 + 3 = 5; start 1 and count 3 reach only 4 and fail. A
        // negative start means no loop, and the count is then not looked at.
        if (token->LoopStart >= 0 &&
            (token->LoopCount <= 2 || token->LoopStart + token->LoopCount != token->Node_Count()))
            return Where("token", t, "loop") + " of " + std::to_string(token->LoopCount) + " from " +
                   std::to_string(token->LoopStart) + " over " + std::to_string(token->Node_Count());
        // One past the last node is allowed: a plan of three nodes accepts -1 to 3.
        if (token->FirstNew < -1 || token->FirstNew > token->Node_Count())
            return Where("token", t, "first new out of range");
    }
    for (int count : PlanningUnitCounts) {
        if (count < 0) return "a house count below 0";
    }
    return "";
}

// The planning lists' bookkeeping: the listed units are exactly those whose plans hold nodes, each
// once, and every house counts its own.
inline std::string Planning_Counts_Broken() {
    auto const& technos = PlanningTokenClass::Technos;
    std::vector<TechnoClass const*> listed(technos.Vector, technos.Vector + technos.Count());
    std::sort(listed.begin(), listed.end());
    if (std::adjacent_find(listed.begin(), listed.end()) != listed.end()) return "a unit listed twice";
    std::vector<TechnoClass const*> planned;
    for (int t = 0; t < PlanningTokenClass::Array.Count(); t++) {
        PlanningTokenClass const* const token = PlanningTokenClass::Array[t];
        // A token with an empty plan does not make its unit a planning one, so it is passed over
        // here and the unit must be absent from the list.
        if (token->Node_Count() > 0) planned.push_back(token->Owner);
    }
    std::sort(planned.begin(), planned.end());
    // Both sides are sorted, so this compares them as sets with their counts. Two tokens of one
    // owner would show here too, because the unit list has just been found free of repeats.
    if (planned != listed) return "the listed units are not the planning ones";
    int counts[PLANNING_HOUSES] = {};
    for (TechnoClass const* techno : listed) {
        int const house = Planning_House(techno);
        // A unit whose house falls outside the table is left out of the tally, which also keeps
        // the index within bounds.
        if (house >= 0 && house < PLANNING_HOUSES) counts[house]++;
    }
    for (int h = 0; h < PLANNING_HOUSES; h++) {
        if (counts[h] != PlanningUnitCounts[h]) return "house " + std::to_string(h) + " miscounted";
    }
    return "";
}

// The plans as text that names units by their place in the list and nodes by their place in the
// node list, so that two worlds built alike can be compared: every node with its members,
// branches and loop state, then every unit's plan.
template <class List> std::string Planning_Picture(List const& units) {
    // Nodes are named by their place in the list, so two worlds give equal text only if their
    // nodes stand in the same order. The unit list needs size() and indexing, and it may hold null
    // entries.
    auto const& nodes = PlanningNodeClass::Array;
    auto const node_index = [&nodes](PlanningNodeClass const* node) {
        for (int i = 0; i < nodes.Count(); i++) {
            if (nodes[i] == node) return i;
        }
        return -1;
    };
    auto const unit_index = [&units](TechnoClass const* techno) {
        // A linear search that gives the first match, or -1 for a unit outside the list. A null
        // techno matches the first null entry if the list has one.
        for (std::size_t i = 0; i < units.size(); i++) {
            if (units[i] == techno) return int(i);
        }
        return -1;
    };
    auto const point = [](Coord const& at) {
        return "(" + std::to_string(at.X) + "," + std::to_string(at.Y) + "," + std::to_string(at.Z) + ")";
    };
    std::ostringstream out;
    for (int n = 0; n < nodes.Count(); n++) {
        PlanningNodeClass const* const node = nodes[n];
        out << "node " << n << " id " << node->ID << " at " << point(node->Lead_Coord()) << " queued "
            << node->IsQueued << " loop " << node->LoopMemberCount << "/" << node->LoopBranch << " "
            << point(node->Loop_Coord()) << "\n";
        for (int m = 0; m < node->Members.Count(); m++) {
            PlanningMemberClass const* const member = node->Members[m];
            EventClass const& event = *member->Event;
            out << "  member " << unit_index(member->Owner) << " branch " << member->Branch << " active "
                << member->IsActive << " type " << int(event.Type) << " mission "
                << int(event.EventData.MegaMission.Mission) << " whom "
                << unit_index(event.EventData.MegaMission.Whom.As_Target().As_Techno()) << " house "
                << int(event.ID) << "\n";
        }
        for (int b = 0; b < node->Branches.Count(); b++)
            out << "  branch " << b << " count " << node->Branches[b]->Count << " from "
                << point(node->Branches[b]->Get_Coord()) << "\n";
    }
    for (std::size_t u = 0; u < units.size(); u++) {
        PlanningTokenClass const* const token = units[u] != nullptr ? units[u]->PlanningToken : nullptr;
        // Units without a token write no line, yet u still counts them, so the printed numbers
        // remain places in the list.
        if (token == nullptr) continue;
        out << "unit " << u << " plan";
        for (int i = 0; i < token->Node_Count(); i++) out << " " << node_index(token->Nodes[i]);
        out << " first new " << token->FirstNew << " loop " << token->LoopStart << "+" << token->LoopCount
            << " new " << token->IsLoopNew << " waiting " << token->IsWaiting << "\n";
    }
    out << "events " << PlanningTokenClass::Events.Count() << " counts";
    for (int count : PlanningUnitCounts) out << " " << count;
    out << "\n";
    return out.str();
}

// The same plans as Planning_Picture gives them, folded into one number: what a long stream
// compares after every step.
template <class List> unsigned long long Planning_Digest(List const& units) {
    auto const& nodes = PlanningNodeClass::Array;
    // Pairs of address and list place, sorted by address, so that naming a node takes a binary
    // search instead of a walk through the node list.
    std::vector<std::pair<PlanningNodeClass const*, int>> index;
    for (int i = 0; i < nodes.Count(); i++) index.emplace_back(nodes[i], i);
    std::sort(index.begin(), index.end());
    auto const node_index = [&index](PlanningNodeClass const* node) {
        // Pairs compare by address first and place second. Real places start at 0, so (node, -1)
        // sorts just ahead of the node's own pair and the search lands on it. For an unlisted node
        // it lands elsewhere, and the address test turns that into -1.
        auto const at = std::lower_bound(index.begin(), index.end(), std::make_pair(node, -1));
        return at != index.end() && at->first == node ? at->second : -1;
    };
    auto const unit_index = [&units](TechnoClass const* techno) {
        for (std::size_t i = 0; i < units.size(); i++) {
            if (units[i] == techno) return int(i);
        }
        return -1;
    };
    unsigned long long digest = 1469598103934665603ull;
    auto const add = [&digest](long long value) {
        // The multiplication between two values makes their order count: 1 then 2 gives another
        // number than 2 then 1. The arithmetic is unsigned, so overflow wraps, and a value such as
        // -1 goes in as its 64-bit pattern.
        digest = (digest ^ static_cast<unsigned long long>(value)) * 1099511628211ull;
    };
    // An order's place as the order names it: a cell by its number, a unit by its place in the
    // list (the two worlds number their units apart).
    auto const place = [&add, &unit_index](EventClass const& event) {
        // The target fields read below belong to the mega mission's data, so another type of event
        // adds a bare marker and stops here.
        if (event.Type != EVENT_MEGAMISSION) return add(-2);
        EventClass::MegaMissionData const& mega = event.EventData.MegaMission;
        // The first reference that is set wins, in the order target, follow, destination. The low
        // two bits keep the kinds apart: cell 5 adds 5 * 4 + 1 = 21, and the unit in place 5 adds
        // 5 * 4 + 2 = 22.
        for (EventTarget const* reference : {&mega.Target, &mega.Follow, &mega.Dest}) {
            if (reference->Kind == 0) continue;
            if (reference->Kind == RTTI_CELL) return add(reference->ID * 4 + 1);
            return add(unit_index(reference->As_Target().As_Techno()) * 4 + 2);
        }
        add(-3);
    };
    for (int n = 0; n < nodes.Count(); n++) {
        PlanningNodeClass const* const node = nodes[n];
        add(node->ID);
        add(node->IsQueued);
        add(node->LoopMemberCount);
        add(node->LoopBranch);
        place(node->LoopEvent);
        for (int m = 0; m < node->Members.Count(); m++) {
            PlanningMemberClass const* const member = node->Members[m];
            EventClass const& event = *member->Event;
            add(unit_index(member->Owner));
            place(event);
            add(member->Branch);
            add(member->IsActive);
            add(event.Type);
            add(event.EventData.MegaMission.Mission);
            add(unit_index(event.EventData.MegaMission.Whom.As_Target().As_Techno()));
            add(event.ID);
        }
        for (int b = 0; b < node->Branches.Count(); b++) {
            add(node->Branches[b]->Count);
            place(node->Branches[b]->Event);
        }
        // Closes the node, as the numbers of members and branches are not added themselves.
        add(-1);
    }
    for (std::size_t u = 0; u < units.size(); u++) {
        PlanningTokenClass const* const token = units[u] != nullptr ? units[u]->PlanningToken : nullptr;
        if (token == nullptr) continue;
        // Units without a plan are skipped, so the place goes in to tell whose plan follows.
        add(static_cast<long long>(u));
        for (int i = 0; i < token->Node_Count(); i++) add(node_index(token->Nodes[i]));
        add(token->FirstNew);
        add(token->LoopStart);
        add(token->LoopCount);
        add(token->IsLoopNew);
        add(token->IsWaiting);
    }
    add(PlanningTokenClass::Events.Count());
    for (int count : PlanningUnitCounts) add(count);
    return digest;
}

} // namespace tv2test
