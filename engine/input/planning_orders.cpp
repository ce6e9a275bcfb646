// Orders given in planning mode becoming plan steps, the planning events that carry them to every
// machine, the mode's switch and commit, and units walking their committed plans.
#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "houses/house.h"
#include "input/planning.h"
#include "map/cell.h"
#include "objects/abstract.h"
#include "objects/object.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "sound/voc.h"
#include "techno/techno.h"

namespace {

// An event of house 255 names no house: every machine drops it.
constexpr int NO_HOUSE = -1;

// Callers get null both for a missing techno and for one without a token, so a single test covers
// the two.
PlanningTokenClass* Token_Of(TechnoClass const* techno) {
    return techno != nullptr ? techno->PlanningToken : nullptr;
}

// The house of the local player, -1 without one.
int Player_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

// Planning events run on every machine; this test keeps messages, sounds and the deletion mark to
// the player who gave the order.
bool Is_Local(EventClass const& event) {
    return PlayerPtr != nullptr && int(event.ID) == PlayerPtr->ID;
}

bool Player_Controls(TechnoClass const* techno) {
    return techno != nullptr && techno->House != nullptr && techno->House->Is_Player_Control();
}

void Play(int sound) {
    VocClass::PlayGlobal(sound, 1.0f, 0x2000, nullptr);
}

void Refused(EventClass const& event, char const* why) {
    unsigned const type = event.Type;
    // The type is checked against the table's size before it is used as an index, and a number
    // beyond it is printed as a question mark.
    char const* const name = type < EVENT_COUNT ? EventClass::EventNames[type] : "?";
    std::fprintf(stderr, "event: %s of house %d %s; refused\n", name, int(event.ID), why);
}

// A live techno: neither dead nor waiting for its deletion nor out of the world.
bool Live(TechnoClass const* techno) {
    return techno != nullptr && techno->IsAlive && techno->Strength > 0 && !techno->IsInLimbo;
}

// The unit a planning event may change the plan of: a live techno the event's house plans for.
TechnoClass* Planning_Unit(EventClass const& event, EventTarget const& reference) {
    if (int(event.ID) == NO_HOUSE) {
        Refused(event, "names no house");
        return nullptr;
    }
    TechnoClass* const techno = reference.Kind != 0 ? reference.As_Target().As_Techno() : nullptr;
    // A unit can die between the sending of an event and its running, so this case ends without a
    // log line, unlike the wrong house below.
    if (!Live(techno)) return nullptr;
    if (Planning_House(techno) != int(event.ID)) {
        Refused(event, "names a unit of another house");
        return nullptr;
    }
    return techno;
}

// The node a planning event names by its lead point; only the event's own house's nodes match.
PlanningNodeClass* Referenced_Node(EventClass const& event, EventTarget const& reference) {
    if (reference.Kind == 0) return nullptr;
    AbstractClass const* const thing = reference.As_Target().As_Abstract();
    if (thing == nullptr) return nullptr;
    // The event carries an object or cell, not a node, so the node is found by that thing's
    // coordinates at the time the event runs.
    Coord const point = thing->As_Coord();
    if (PlanningNodeClass* const node = Planning_Find_Node(int(event.ID), point, -1)) return node;
    // The second search takes nodes of any house and serves the log alone; its result is never
    // handed back.
    if (Planning_Find_Node(-1, point, -1) != nullptr) Refused(event, "names a node of another house");
    return nullptr;
}

// The first filled reference counts, in the order target, follow, destination: a plain move with
// just a destination is named by that. Other event types give an empty reference.
EventTarget Reference_Of(EventClass const& event) {
    if (event.Type == EVENT_MEGAMISSION) {
        EventClass::MegaMissionData const& mega = event.EventData.MegaMission;
        for (EventTarget const* reference : {&mega.Target, &mega.Follow, &mega.Dest}) {
            if (reference->Kind != 0) return *reference;
        }
    }
    return EventTarget{0, 0};
}

// The object or cell a node's lead order points at, as the planning events name the node.
EventTarget Node_Reference(PlanningNodeClass const* node) {
    // An empty reference tells Planning_Send_Pair and Send_Delete_Event to send nothing.
    if (node == nullptr || node->Members.Count() == 0 || node->Members[0]->Event == nullptr)
        return EventTarget{0, 0};
    EventTarget const reference = Reference_Of(*node->Members[0]->Event);
    // A target that no longer resolves is as good as none, since the receivers could not find the
    // node by it.
    if (reference.Kind == 0 || reference.As_Target().As_Abstract() == nullptr) return EventTarget{0, 0};
    return reference;
}

// The event is taken by value, so the caller's stays as it was and each member gets a copy that
// names itself as the unit.
EventClass With_Whom(EventClass event, TechnoClass* whom) {
    if (event.Type == EVENT_MEGAMISSION)
        event.EventData.MegaMission.Whom = EventTarget::From(TargetClass(whom));
    return event;
}

// To be called when a plan goes from no nodes to its first; Planning_Unlist_Techno is called when
// it is empty again. A house out of range is listed but not counted.
void Count_In(TechnoClass* techno, int house) {
    PlanningTokenClass::Technos.Add(techno);
    if (house >= 0 && house < PLANNING_HOUSES) PlanningUnitCounts[house]++;
}

// The cell an area guard aims at, for the test whether it would stay where the unit stands.
Cell Aimed_Cell(TechnoClass const* techno, EventTarget const& reference) {
    TargetClass const target = reference.As_Target();
    // A reference that is neither a cell nor a techno ends at the unit's own cell, so
    // Planning_Order_Stays_Put treats it as staying put.
    if (reference.Kind == RTTI_CELL) {
        if (CellClass const* const cell = target.As_Cell()) return cell->CellID;
    }
    if (TechnoClass const* const aimed = target.As_Techno()) return aimed->Get_Cell();
    return techno->Get_Cell();
}

// Whether the plan takes the techno's share of another plan's nodes first .. end - 1 without
// passing the node limit or holding a node twice.
bool May_Take(PlanningTokenClass const* token, PlanningTokenClass const* from, int first, int end, int more) {
    // The caller gives the full number of new nodes in more. Planning_Path_Append asks twice for a
    // wrapped loop, the second time with 0, because the first call has already tested the whole
    // sum.
    if (token->Node_Count() + more > PlanningTokenClass::MAX_NODES) return false;
    for (int i = first; i < end; i++) {
        if (token->Has_Node(from->Nodes[i])) return false;
    }
    return true;
}

} // namespace

// ---- Predicates ----

bool Planning_Allows_Event_Type(int action) {
    return !(action == ACTION_SELF && PlanningNodeClass::PlanningModeActive);
}

// These are the types for which Planning_Refuse_Order has a message.
bool Planning_Stop_Type(int type) {
    return type == EVENT_IDLE || type == EVENT_SCATTER || type == EVENT_DEPLOY;
}

// Nothing may be planned behind such a step; Planning_Order_Kind looks for it at the end of the
// plan.
bool Planning_Terminal_Mission(int mission) {
    return mission == MISSION_ENTER || mission == MISSION_CAPTURE || mission == MISSION_EATEN;
}

// An area guard without a target, or an attack or area guard aimed at a cell. An attack on an
// object is not one of these, and further steps may follow it.
bool Planning_Cell_Mission(int mission, EventTarget const& reference) {
    if (mission == MISSION_GUARD_AREA && reference.Kind == 0) return true;
    return (mission == MISSION_ATTACK || mission == MISSION_GUARD_AREA) && reference.Kind == RTTI_CELL;
}

// Only an area guard can stay put: without a target, or with one in the cell where the unit
// stands.
bool Planning_Order_Stays_Put(TechnoClass const* techno, int mission, EventTarget const& reference) {
    if (mission != MISSION_GUARD_AREA) return false;
    if (reference.Kind == 0) return true;
    return techno != nullptr && Aimed_Cell(techno, reference) == techno->Get_Cell();
}

// Kept until Planning_Update hands it to Planning_Refuse_Command. A later call before that
// replaces it.
void Planning_Set_Pending_Refusal(int kind) {
    PlanningPendingRefusal = kind;
}

// Asked before the order is added, about the state after it: whether anything could still follow.
// The order itself goes in either way.
int Planning_Event_Result(PlanningTokenClass const* token, EventClass const& event) {
    if (event.Type == EVENT_MEGAMISSION) {
        EventClass::MegaMissionData const& mega = event.EventData.MegaMission;
        // The cast makes a stored byte of 255 read as -1, whatever the signedness of the field.
        int const mission = static_cast<signed char>(mega.Mission);
        if (Planning_Terminal_Mission(mission) || Planning_Cell_Mission(mission, mega.Target))
            return PLANREFUSE_TERMINATING;
    }
    // With one place left, this order takes it and the plan is full.
    if (token != nullptr && token->Node_Count() == PlanningTokenClass::MAX_NODES - 1)
        return PLANREFUSE_PLAN_FULL;
    return -1;
}

bool Planning_Same_Last_Node(PlanningTokenClass const* a, PlanningTokenClass const* b) {
    bool const a_empty = a == nullptr || a->Node_Count() == 0;
    bool const b_empty = b == nullptr || b->Node_Count() == 0;
    // Two empty plans match each other, but an empty one never matches one with nodes.
    if (a_empty || b_empty) return a_empty == b_empty;
    PlanningNodeClass const* const a_last = a->Node_At(a->Node_Count() - 1);
    PlanningNodeClass const* const b_last = b->Node_At(b->Node_Count() - 1);
    // Membership is tested both ways: each owner has to be in the other's last node.
    return a_last != nullptr && b_last != nullptr && a_last->Has_Member(b->Owner) &&
           b_last->Has_Member(a->Owner);
}

// ---- Sending ----

void Planning_Send_Event(EventClass const& event) {
    if (event.Type != EVENT_MEGAMISSION) return;
    EventClass planned = event;
    // The flag has three values: 0 for a direct order, 1 here for an order that becomes a plan
    // step, and 2 in Planning_Store_Event for a step being carried out. Planning_Clear_Techno
    // cancels a plan on 0.
    planned.EventData.MegaMission.IsPlanningEvent = 1;
    Add_Outgoing_Event(planned);
}

// The node travels as the target of its lead order. Nothing changes here; Planning_Execute joins
// the unit to the node when the event runs.
void Planning_Send_Pair(AbstractClass* unit, PlanningNodeClass* node) {
    EventTarget const reference = Node_Reference(node);
    if (reference.Kind == 0) return;
    EventClass event(Player_House(), EVENT_PLANCONNECT, TargetClass(unit), reference.As_Target());
    Add_Outgoing_Event(event);
}

// The node stays in place until the event comes back through Planning_Execute.
void PlanningNodeClass::Send_Delete_Event() {
    EventTarget const reference = Node_Reference(this);
    if (reference.Kind == 0) return;
    EventClass event(Player_House(), EVENT_PLANNODEDELETE, reference.As_Target());
    Add_Outgoing_Event(event);
}

// ---- Orders ----

int Planning_Order_Kind(TechnoClass const* techno, EventClass const& event) {
    // The order itself is judged first, then the last step of the plan. The two AFTER results mean
    // that the order would be fine but the step before it lets nothing follow.
    if (Planning_Stop_Type(event.Type)) return PLANORDER_REFUSED;
    if (event.Type == EVENT_MEGAMISSION) {
        EventClass::MegaMissionData const& mega = event.EventData.MegaMission;
        int const mission = static_cast<signed char>(mega.Mission);
        if (mission == MISSION_GUARD_AREA && Planning_Order_Stays_Put(techno, mission, mega.Target))
            return PLANORDER_REFUSED;
    }
    if (PlanningTokenClass const* const token = Token_Of(techno);
        token != nullptr && token->Node_Count() > 0) {
        // Only the last step is asked, because the new order would go right behind it.
        EventClass const last = token->Event_At(token->Node_Count() - 1);
        if (last.Type == EVENT_MEGAMISSION) {
            EventClass::MegaMissionData const& mega = last.EventData.MegaMission;
            int const mission = static_cast<signed char>(mega.Mission);
            if (Planning_Terminal_Mission(mission)) return PLANORDER_AFTER_TERMINATING;
            if (Planning_Cell_Mission(mission, mega.Target)) return PLANORDER_AFTER_CONTINUAL;
        }
    }
    return PLANORDER_OK;
}

// Takes all members of one node on to the next, which is how units that share the end of their
// plans stay together.
void Planning_Copy_Members(PlanningNodeClass* target, PlanningNodeClass* source, EventClass event) {
    if (target == nullptr || source == nullptr) return;
    // A member may leave the source as another joins the target; the owners are read first.
    DynamicVectorClass<TechnoClass*> owners;
    for (int i = 0; i < source->Members.Count(); i++) owners.Add(source->Members[i]->Owner);
    for (int i = 0; i < owners.Count(); i++) {
        TechnoClass* const owner = owners[i];
        PlanningTokenClass const* const token = Token_Of(owner);
        // A unit that went on to the target already, or whose plan is full or loops, keeps its plan.
        if (token == nullptr || target->Has_Member(owner) ||
            token->Node_Count() >= PlanningTokenClass::MAX_NODES || token->LoopStart >= 0)
            continue;
        target->Add_Member(owner, With_Whom(event, owner));
    }
}

bool Planning_Add_Order(TechnoClass* techno, EventClass const& event) {
    if (techno == nullptr) return false;
    bool const local = Is_Local(event);
    Coord const point = Planning_Event_Coord(event);
    // An order that points to no place cannot become a node.
    if (point == Coord(-1, -1, -1)) return false;
    // Events for the same house, point and frame meet in one node, so several units ordered
    // together share it.
    PlanningNodeClass* node = Planning_Find_Node(int(event.ID), point, event.Frame);
    // For units that already share a last node, the first event brings them all along. With three
    // such units the events of the other two end here and still count as done.
    if (node != nullptr && node->Has_Member(techno)) return true;

    int const kind = Planning_Order_Kind(techno, event);
    if (kind == PLANORDER_OK) {
        PlanningTokenClass* token = Token_Of(techno);
        if (token == nullptr) token = Planning_New_Token(techno);
        if (token == nullptr) return false;
        if (local) {
            // A refusal found here does not stop this order. It is stored, and the next
            // Planning_Update drops the selection and tells the player that no more can follow.
            int const refusal = Planning_Event_Result(token, event);
            if (refusal != -1) Planning_Set_Pending_Refusal(refusal);
            if (token->LoopStart >= 0) {
                Planning_Refuse("MSG:PostLoop");
                return false;
            }
        } else if (token->LoopStart >= 0) {
            // The same outcome as for the local player, without the message, so that the plans
            // agree on all machines.
            return false;
        }
        if (token->Node_Count() >= PlanningTokenClass::MAX_NODES) {
            if (local) Planning_Refuse("MSG:NodeMaximum");
            return false;
        }
        bool const first = token->Node_Count() == 0;
        // Counted before the node is joined; the check further down takes the unit off the list
        // again if the joining failed.
        if (first) Count_In(techno, int(event.ID));
        bool const made = node == nullptr;
        if (made) {
            node = new PlanningNodeClass(event.Frame);
            Planning_Add_To_Nodes(node);
        }
        if (first) {
            node->Add_Member(techno, event);
        } else {
            // A unit with a plan does not go on alone: the members of its present last node come
            // with it.
            Planning_Copy_Members(node, token->Last_Node(), event);
        }
        // Growth that failed left the new node without a member: it goes.
        if (made && node->Get_Count() == 0) delete node;
        if (first && token->Node_Count() == 0) Planning_Unlist_Techno(techno);
        if (local && Rule != nullptr) Play(Rule->AddPlanningModeCommandSound);
        return true;
    }
    // From here on there are just refusals, and these are for the player who gave the order.
    if (!local) return false;
    if (kind == PLANORDER_AFTER_TERMINATING) {
        Planning_Refuse("MSG:PostTerminatingCommand");
    } else if (kind == PLANORDER_AFTER_CONTINUAL) {
        Planning_Refuse("MSG:PostContinualCommand");
    } else {
        // An area guard refused for staying put passes through here silently, since
        // Planning_Refuse_Order knows no message for its type.
        Planning_Refuse_Order(event);
    }
    return false;
}

// ---- Paths and loops ----

void Planning_Path_Add(TechnoClass* techno, PlanningNodeClass* node) {
    if (techno == nullptr || node == nullptr) return;
    PlanningTokenClass* token = Token_Of(techno);
    if (token == nullptr) token = Planning_New_Token(techno);
    if (token == nullptr) return;
    // A node already in the unit's own plan leads back and closes a loop; any other node continues
    // the plan along the path of that node's lead unit.
    if (token->Has_Node(node)) {
        Planning_Close_Loop(techno, node);
    } else {
        Planning_Path_Append(techno, node);
    }
}

// Gives the unit the rest of the lead unit's plan, from the node to its end, and the loop as well
// if there is one. When the node lies inside the loop, the part of the loop before it is added
// behind.
void Planning_Path_Append(TechnoClass* techno, PlanningNodeClass* node) {
    if (techno == nullptr || node == nullptr || node->Members.Count() == 0) return;
    TechnoClass* const lead = node->Members[0]->Owner;
    PlanningTokenClass* const from = Token_Of(lead);
    PlanningTokenClass* const token = Token_Of(techno);
    if (from == nullptr || token == nullptr || token == from) return;
    int const e = from->Node_Index(node);
    int const n = from->Node_Count();
    int const s = from->LoopStart;
    if (e < 0) return;
    // A plan that loops takes nothing more; the joined plan stays within the node limit and holds
    // each node once, whatever a peer sends.
    bool const wraps = s >= 0 && !(s > 0 && e < s);
    // Take six nodes with the loop starting at 2. Joining at 4 wraps and takes 4, 5, 2, 3, so more
    // is 2 + 2 = 4. Joining at 1 takes 1 to 5 without wrapping, so more is 5.
    int const more = (n - e) + (wraps ? e - s : 0);
    // All tests come before the first node is shared, so a refused join leaves the plan untouched.
    if (token->LoopStart >= 0 || !May_Take(token, from, e, n, more) ||
        (wraps && !May_Take(token, from, s, e, 0)))
        return;
    bool const first = token->Node_Count() == 0;
    from->Share_Range(techno, e, n - e);
    if (first && token->Node_Count() > 0) Count_In(techno, Planning_House(techno));
    if (s < 0) {
        token->Set_Loop(-1, -1);
    } else if (!wraps) {
        // The loop's start has another index in the joined plan and is looked up there. A unit
        // with three nodes of its own that joins at 1 has the lead's nodes 1 to 5 at 3 to 7, so a
        // loop start of 2 becomes 4.
        PlanningNodeClass* const start = from->Nodes[s];
        token->Set_Loop(from->LoopCount, token->Node_Index(start));
        start->Update_Active();
    } else {
        from->Share_Range(techno, s, e - s);
        // Entered in the middle, the loop is the same ring begun at another place: it now starts
        // at the joined node, and its count stays the same.
        token->Set_Loop(from->LoopCount, token->Node_Index(node));
        node->Update_Active();
    }
    // The first of the player's units to join sets the selection for all; Planning_Update lowers
    // the flag again. A looped plan takes no more orders, so its units are unselected, while an
    // open one has all units at its end selected.
    if (!PlanningCommandFlag && Player_Controls(techno)) {
        PlanningCommandFlag = true;
        if (PlanningNodeClass* const last = token->Last_Node()) {
            if (token->LoopStart >= 0) {
                last->Unselect_All();
            } else {
                last->Select_All();
            }
        }
    }
}

void Planning_Close_Loop(TechnoClass* techno, PlanningNodeClass* node) {
    PlanningTokenClass* const token = Token_Of(techno);
    if (token == nullptr || node == nullptr) return;
    int const a = token->Node_Index(node);
    // A loop needs more than two nodes, and a plan loops once.
    if (a < 0 || token->LoopStart >= 0 || token->Node_Count() - a <= 2) return;
    // Six nodes closed at index 2 give a loop of four starting at 2. Closing at index 4 would
    // leave two and was turned away above.
    token->Set_Loop(token->Node_Count() - a, a);
    // Like the flag in Planning_Path_Append, this lets the selection change once until
    // Planning_Update lowers it.
    if (!PlanningLoopClosed && Player_Controls(techno)) {
        PlanningLoopClosed = true;
        if (PlanningNodeClass* const last = token->Last_Node()) last->Unselect_All();
    }
    // Every machine turns the moves, the local player's latch or not, so the plans stay the same.
    Planning_Convert_Loop_Moves(techno);
    node->Update_Active();
}

// One unit in the plan's first node that can attack on the move is enough. Nodes before the loop's
// start keep their orders.
void Planning_Convert_Loop_Moves(TechnoClass* techno) {
    PlanningTokenClass* const token = Token_Of(techno);
    if (token == nullptr || token->Node_Count() == 0 || token->LoopStart < 0) return;
    PlanningNodeClass const* const head = token->Nodes[0];
    bool able = false;
    for (int i = 0; i < head->Members.Count() && !able; i++) {
        TechnoClass const* const owner = head->Members[i]->Owner;
        able = owner != nullptr && owner->CanAttackOnTheMove();
    }
    if (!able) return;
    // The change is made on the node and not on this unit's step alone, so it concerns units that
    // share the node too.
    for (int i = token->LoopStart; i < token->Node_Count(); i++) token->Nodes[i]->Promote_Events();
}

void Planning_Remove_Node(PlanningNodeClass* node) {
    if (node == nullptr || node->Members.Count() == 0) return;
    // Asked for now, while the node still exists and is still in the lead unit's plan.
    PlanningNodeClass* const next = node->Next_Node(node->Members[0]->Owner);
    // Runs backward because each pass takes a member out of the list.
    for (int m = node->Members.Count() - 1; m >= 0; m--) {
        // The node goes with its last member: nothing of it is read after that.
        TechnoClass* const owner = node->Members[m]->Owner;
        PlanningTokenClass* const token = Token_Of(owner);
        int const b = token != nullptr ? token->Node_Index(node) : -1;
        // A member whose plan does not hold the node has no indices to mend and just leaves it.
        if (b < 0) {
            node->Remove_Member(owner);
            continue;
        }
        // FirstNew is an index into the plan and must move with it. If it is 3, removing node 1
        // makes it 2, while removing node 3 or a later one leaves it. A plan about to become empty
        // goes back to -1.
        if (token->Node_Count() == 1) {
            token->FirstNew = -1;
        } else if (token->FirstNew > 0 && b < token->FirstNew) {
            token->FirstNew--;
        }
        // A node before the loop shifts its start, and one inside shortens it. A loop of three
        // that loses one has two left, too few for a loop, and the plan becomes an open one.
        if (token->LoopStart >= 0) {
            if (b < token->LoopStart) {
                token->LoopStart--;
            } else if (--token->LoopCount <= 2) {
                token->LoopCount = 0;
                token->LoopStart = -1;
            }
        }
        node->Remove_Member(owner);
        // Removed by its index, since the node may be gone by now and the plan would otherwise
        // keep a pointer to it.
        token->Nodes.Delete_Index(b);
        if (token->Node_Count() == 0) Planning_Unlist_Techno(owner);
    }
    if (next != nullptr && next != node) next->Rebuild();
}

// ---- Executing the planning events ----

void Planning_Execute(EventClass const& event) {
    // Each event names its units and nodes by references that may no longer resolve, so each is
    // looked up and checked before a plan is touched.
    switch (event.Type) {
    case EVENT_PLANCONNECT: {
        EventTarget const unit = event.EventData.Pair.First;
        EventTarget const where = event.EventData.Pair.Second;
        TechnoClass* const techno = Planning_Unit(event, unit);
        if (techno == nullptr) return;
        PlanningNodeClass* const node = Referenced_Node(event, where);
        if (node == nullptr) return;
        Planning_Path_Add(techno, node);
        return;
    }
    case EVENT_PLANCOMMIT:
        // A commit names no unit, so the check that Planning_Unit makes for the others has to be
        // made here.
        if (int(event.ID) == NO_HOUSE) {
            Refused(event, "names no house");
            return;
        }
        Commit_Plans(int(event.ID));
        return;
    case EVENT_PLANNODEDELETE: {
        // Needed before the lookup, where a house of -1 would match nodes of every house.
        if (int(event.ID) == NO_HOUSE) {
            Refused(event, "names no house");
            return;
        }
        EventTarget const where = event.EventData.Target;
        PlanningNodeClass* const node = Referenced_Node(event, where);
        if (node == nullptr) return;
        // The node after this one is read from the lead unit's plan before the removal, which may
        // delete the node.
        PlanningTokenClass const* const plan = Token_Of(node->Member_Owner(0));
        PlanningNodeClass* const successor =
            plan != nullptr ? plan->Node_At(plan->Node_Index(node) + 1) : nullptr;
        Planning_Remove_Node(node);
        // The deletion mark moves on to the next node, so the player can delete along the plan
        // without picking again.
        if (Is_Local(event) && successor != nullptr && successor != node) PlanningSelectedNode = successor;
        return;
    }
    case EVENT_MEGAMISSION: {
        TechnoClass* const techno = Planning_Unit(event, event.EventData.MegaMission.Whom);
        if (techno != nullptr) Planning_Add_Order(techno, event);
        return;
    }
    default:
        return;
    }
}

// ---- The mode, the commit and the walk ----

void Planning_Begin() {
    // A second call must not repeat the sound and the notice.
    if (PlanningNodeClass::PlanningModeActive) return;
    PlanningNodeClass::PlanningModeActive = true;
    if (Rule != nullptr) Play(Rule->StartPlanningModeSound);
    if (PlanningSink != nullptr) PlanningSink->INoticeSink_Unknown(4551, 0);
}

void Planning_End() {
    if (!PlanningNodeClass::PlanningModeActive) return;
    // The commit goes out as an event so that all machines start the plans alike, whereas the mode
    // itself ends here at once.
    EventClass commit(Player_House(), EVENT_PLANCOMMIT);
    Add_Outgoing_Event(commit);
    // All three pointers are dropped with the mode, so none is left pointing at a node that goes
    // away while the plans are walked.
    PlanningHoverNode = nullptr;
    PlanningPickedNode = nullptr;
    PlanningSelectedNode = nullptr;
    PlanningNodeClass::PlanningModeActive = false;
    if (Rule != nullptr) Play(Rule->EndPlanningModeSound);
    if (PlanningSink != nullptr) PlanningSink->INoticeSink_Unknown(4552, 0);
}

// Tells whether a unit is free to begin its plan. Guarding is free, and so are an attack on a cell
// and an area guard on a cell or without a target; an attack on an object has to end first.
bool Planning_Mission_Allows(TechnoClass const* techno) {
    if (techno == nullptr) return false;
    int const mission = techno->Get_Mission();
    if (mission == MISSION_GUARD) return true;
    bool const on_cell = techno->Target != nullptr && techno->Target->What_Am_I() == RTTI_CELL;
    if (mission == MISSION_ATTACK) return on_cell;
    if (mission == MISSION_GUARD_AREA) return on_cell || techno->Target == nullptr;
    return false;
}

void Commit_Plans(int house) {
    // Units that appear during the walk are left out by the fixed count, and the second test
    // covers an array that has become shorter.
    int const count = Technos.Count();
    for (int i = 0; i < count && i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        PlanningTokenClass* const token = Token_Of(techno);
        if (token == nullptr || Planning_House(techno) != house) continue;
        // Read before the reset, because TryNextPlanningTokenNode turns away a plan whose FirstNew
        // is still 0. A plan with committed nodes in front of the new ones is not started a second
        // time.
        bool const was_idle = token->Node_Count() == 0 || token->FirstNew == 0;
        token->Reset_Node_Colors();
        if (was_idle && Planning_Mission_Allows(techno)) TryNextPlanningTokenNode(token);
    }
}

void Planning_Store_Event(EventClass const& event) {
    // The list owns the copy until Planning_Flush_Events deletes it.
    auto* copy = new EventClass(event);
    if (copy->Type == EVENT_MEGAMISSION) copy->EventData.MegaMission.IsPlanningEvent = 2;
    // A copy that the list did not take has no other owner and is freed here.
    if (!PlanningTokenClass::Events.Add(copy)) delete copy;
}

bool TryNextPlanningTokenNode(PlanningTokenClass* token) {
    if (token == nullptr || token->Owner == nullptr || token->Node_Count() == 0) return false;
    // FirstNew of 0 means that even the front node is uncommitted, so there is no step to take. A
    // waiting unit has been given its step already.
    if (!(token->FirstNew == -1 || token->FirstNew > 0) || token->IsWaiting) return false;
    TechnoClass* const techno = token->Owner;
    // The wait may settle the unit at once; a step is taken only once per wait all the same.
    token->IsWaiting = true;
    techno->QueueMission(MISSION_WAIT, true);
    if (techno->PlanningToken != token || token->Node_Count() == 0) {
        token->IsWaiting = false;
        return false;
    }
    Planning_Store_Event(token->Pop_Front());
    // Raised again in case it was lowered since; it marks the step as handed out until
    // Planning_Clear_Techno lowers it.
    token->IsWaiting = true;
    return true;
}

void Planning_Flush_Events() {
    DynamicVectorClass<EventClass*>& events = PlanningTokenClass::Events;
    // Runs backward because entries are deleted on the way, so the step stored last is queued
    // first.
    for (int i = events.Count() - 1; i >= 0; i--) {
        EventClass* const event = events[i];
        // Taken off the list before it is queued and freed, so the list never holds a deleted
        // event.
        events.Delete_Index(i);
        Enqueue_Event(*event);
        delete event;
    }
}

void Planning_Clear_Techno(TechnoClass* techno, EventClass const* event) {
    PlanningTokenClass* const token = Token_Of(techno);
    if (token == nullptr) return;
    // No event at all, another type of event or an unflagged order all count as direct and cancel
    // the plan. A step of the plan itself just ends the wait, so that the next one can be taken.
    bool const direct = event == nullptr || event->Type != EVENT_MEGAMISSION ||
                        event->EventData.MegaMission.IsPlanningEvent == 0;
    if (direct && token->Node_Count() > 0) token->Cancel_Owner();
    token->IsWaiting = false;
}

// Whether a plan step still points somewhere: its target, or without one its destination.
static bool Step_Stays(EventClass const& event) {
    if (event.Type != EVENT_MEGAMISSION) return false;
    EventClass::MegaMissionData const& mega = event.EventData.MegaMission;
    // A filled target decides alone: once it is gone the step falls, even if its destination still
    // exists.
    if (mega.Target.Kind != 0) return mega.Target.As_Target().As_Abstract() != nullptr;
    return mega.Dest.Kind != 0 && mega.Dest.As_Target().As_Abstract() != nullptr;
}

void Planning_Update() {
    Planning_Hover();
    // The deletion mark and a selection exclude each other, so selecting a unit drops the mark.
    if (PlanningSelectedNode != nullptr && CurrentObject.Count() > 0) PlanningSelectedNode = nullptr;
    DynamicVectorClass<PlanningTokenClass*>& tokens = PlanningTokenClass::Array;
    int const count = tokens.Count();
    // Tokens may leave the array while steps are removed, so both the first count and the present
    // one are bounds.
    for (int t = 0; t < count && t < tokens.Count(); t++) {
        PlanningTokenClass* const token = tokens[t];
        for (int j = token->Node_Count() - 1; j >= 0; j--) {
            // One removal may take more than one node out of the plan, so the index is tested
            // again.
            if (j >= token->Node_Count()) continue;
            if (Step_Stays(token->Event_At(j))) continue;
            // The next node is found while this one is still in the plan; the queued nodes are
            // handled together after the loop.
            Planning_Queue_Node(token->Nodes[j]->Next_Node(token->Owner));
            bool const had = token->Node_Count() > 0;
            token->Remove_Node_At(j);
            // Unlisted just when this removal emptied the plan, not when it was empty before.
            if (had && token->Node_Count() == 0 && token->Owner != nullptr)
                Planning_Unlist_Techno(token->Owner);
        }
    }
    Planning_Process_Queue();
    // Comes before the flags are lowered, so it shares the frame's single refusal with the orders
    // given earlier.
    if (PlanningPendingRefusal != -1) {
        Planning_Refuse_Command(PlanningPendingRefusal);
        PlanningPendingRefusal = -1;
    }
    // The three flags are lowered last, which opens the next round of selection changes and
    // refusals.
    PlanningCommandFlag = false;
    PlanningLoopClosed = false;
    PlanningRefusalShown = false;
}
