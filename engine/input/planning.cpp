// The plans units hold: nodes shared by the units planning together, each node's incoming edges,
// every unit's chain with its loop, and the lists, counts and resets around them.
#include "input/planning.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "objects/object.h"
#include "objects/target.h"
#include "rules/techtype.h"
#include "techno/techno.h"

bool PlanningNodeClass::PlanningModeActive = false;
// In the game's order of construction; they are destroyed the other way round.
DynamicVectorClass<EventClass*> PlanningTokenClass::Events;
DynamicVectorClass<PlanningNodeClass*> PlanningNodeClass::QueuedNodes;
DynamicVectorClass<TechnoClass*> PlanningTokenClass::Technos;
DynamicVectorClass<PlanningNodeClass*> PlanningNodeClass::Array;
DynamicVectorClass<PlanningNodeClass*> PlanningNodeClass::DrawnNodes;
DynamicVectorClass<PlanningTokenClass*> PlanningTokenClass::Array;

// Starts null and is set through Planning_Set_Sink, so code that notifies it has to allow for
// there being no listener.
INoticeSink* PlanningSink = nullptr;
// Indexed by the number Planning_House returns, so units of houses the player controls count under
// the player's own house. Uncount keeps each entry from falling below zero.
int PlanningUnitCounts[PLANNING_HOUSES] = {};
// Holds the refusal kind waiting to be shown; -1 means none is waiting.
int PlanningPendingRefusal = -1;
bool PlanningRefusalShown = false;
bool PlanningLoopClosed = false;
bool PlanningCommandFlag = false;
// True only while Planning_Reset_State runs. It tells Planning_Unlist_Token to leave the token
// array alone while that array is being walked.
bool PlanningTearDown = false;
PlanningNodeClass* PlanningHoverNode = nullptr;
PlanningNodeClass* PlanningPickedNode = nullptr;
PlanningNodeClass* PlanningSelectedNode = nullptr;
Point2D PlanningMouseDown{0, 0};
bool PlanningDragging = false;
bool PlanningBusy = false;
int PlanningHelpCounts[PLANNING_HELP_COUNT] = {};

namespace {

constexpr int MOUSE_ATTACK_MOVE = 77;
constexpr int MOUSE_AREA_GUARD = 76;

// The record's default constructor leaves its bytes as they lie; an empty order is all zeros.
EventClass Empty_Event() {
    EventClass event;
    std::memset(static_cast<void*>(&event), 0, sizeof event);
    event.Type = EVENT_EMPTY;
    return event;
}

PlanningTokenClass* Token_Of(TechnoClass const* techno) {
    return techno != nullptr ? techno->PlanningToken : nullptr;
}

// Takes one unit off the house's count. A house outside the table, such as the -1 for a unit
// without a house, is ignored.
void Uncount(int house) {
    if (house >= 0 && house < PLANNING_HOUSES && PlanningUnitCounts[house] > 0) PlanningUnitCounts[house]--;
}

// The reference of a MEGAMISSION order that counts: the first of Target, Follow and Destination
// that is set; null for another order or none set.
EventTarget const* First_Reference(EventClass const& event) {
    if (event.Type != EVENT_MEGAMISSION) return nullptr;
    EventClass::MegaMissionData const& mega = event.EventData.MegaMission;
    // The order of this list decides which place the order stands for. With Target unset and both
    // Follow and Dest set, Follow wins; Kind 0 marks a reference as unset.
    for (EventTarget const* reference : {&mega.Target, &mega.Follow, &mega.Dest}) {
        if (reference->Kind != 0) return reference;
    }
    return nullptr;
}

// Appends one formatted line to the caller's text, cut at its end.
void Append_Line(char* text, int size, char const* format, ...) {
    if (text == nullptr || size <= 0) return;
    int const used = int(std::strlen(text));
    // With size 64 and 60 characters used, vsnprintf is given 4 bytes and writes at most 3
    // characters and the terminator. At 63 used there is room for the terminator alone, so nothing
    // is appended.
    if (used >= size - 1) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, size_t(size - used), format, args);
    va_end(args);
}

} // namespace

// ---- Branches ----

PlanningBranchClass::PlanningBranchClass() : Event(Empty_Event()), Count(0), Color(-1) {}

// The place is worked out from the stored order at each call and not cached, so an edge whose
// order refers to a moving object starts wherever that object is now.
Coord PlanningBranchClass::Get_Coord() const {
    return Planning_Event_Coord(Event);
}

Point2D PlanningBranchClass::Get_Pixel() const {
    return Planning_Coord_Pixel(Get_Coord());
}

// ---- Nodes ----

PlanningNodeClass::PlanningNodeClass(int id)
    : ID(id), IsQueued(false), LoopEvent(Empty_Event()), LoopMemberCount(0), LoopColor(-1), LoopBranch(-1),
      Color(-1) {}

// Clear frees the edges and the loop below frees leftover members. Unlisting comes last and drops
// the node from the global lists and the mouse's pointers, so none of them is left pointing at
// freed memory.
PlanningNodeClass::~PlanningNodeClass() {
    Clear();
    // A node normally dies with its last member; any left are still owned here.
    for (int i = 0; i < Members.Count(); i++) {
        delete Members[i]->Event;
        delete Members[i];
    }
    Members.Clear();
    Planning_Unlist_Node(this);
}

void PlanningNodeClass::Release_Branches() {
    for (int i = 0; i < Branches.Count(); i++) delete Branches[i];
    Branches.Clear();
}

// Drops the edges and the loop state but keeps the members and their orders, which is what lets
// Rebuild derive everything again. Members hold indices into Branches, so these must return to -1
// once the edges are deleted. LoopEvent keeps its old value and means something only while
// LoopMemberCount is above zero.
void PlanningNodeClass::Clear() {
    Release_Branches();
    for (int i = 0; i < Members.Count(); i++) {
        Members[i]->Branch = -1;
        Members[i]->IsActive = false;
    }
    LoopMemberCount = 0;
    LoopBranch = -1;
}

// Joins the unit to this node and appends the node to the unit's plan, giving the unit a token if
// it has none. The member owns its heap copy of the order. The result is the edge index, and -1
// does not prove failure: the first node of a plan has no incoming edge and gives -1 too.
int PlanningNodeClass::Add_Member(TechnoClass* techno, EventClass const& event) {
    if (techno == nullptr) return -1;
    PlanningTokenClass* token = Token_Of(techno);
    if (token == nullptr) token = Planning_New_Token(techno);
    auto* member = new PlanningMemberClass;
    member->Owner = techno;
    member->Event = new EventClass(event);
    if (!Members.Add(member)) {
        delete member->Event;
        delete member;
        return -1;
    }
    // The plan must hold this node before the edge is chosen, because Assign_Branch finds the
    // previous step through the node's index in the token.
    token->Add_Node(this);
    return Assign_Branch(member);
}

// The node before this one in techno's plan, when it can be the origin of an edge: none for the
// first node of a plan (its previous is the last node) and for a one-node plan.
PlanningNodeClass* PlanningNodeClass::Prev_For_Branch(TechnoClass const* techno) const {
    PlanningTokenClass const* const token = Token_Of(techno);
    PlanningNodeClass* const prev = Prev_Node(techno);
    // Prev_Node wraps, so for index 0 it gives the last node. Comparing with Last_Node filters out
    // that wrap, and the way back round a loop is kept in LoopEvent and LoopBranch instead.
    if (token == nullptr || prev == nullptr || prev == token->Last_Node()) return nullptr;
    return prev;
}

// Edges are matched by the place they start from, not by the kind of order there, so a unit that
// moves to a spot and one that attacks the same spot before coming here share one edge.
int PlanningNodeClass::Find_Branch(TechnoClass* techno) const {
    PlanningNodeClass const* const prev = Prev_For_Branch(techno);
    if (prev == nullptr || Branches.Count() == 0) return -1;
    Coord const origin = Planning_Event_Coord(prev->Get_Event_For(techno));
    for (int i = 0; i < Branches.Count(); i++) {
        // An edge with a count of zero has lost its users and waits for Rebuild to drop it, so it
        // must not be joined again.
        if (Branches[i]->Count != 0 && Branches[i]->Get_Coord() == origin) return i;
    }
    return -1;
}

// Puts the member on an existing edge from the same origin, or makes a new one holding a copy of
// the previous step's order. The member is left at -1 when it has no previous step or the edge
// cannot be added.
int PlanningNodeClass::Assign_Branch(PlanningMemberClass* member) {
    if (member == nullptr) return -1;
    TechnoClass* const techno = member->Owner;
    int branch = Find_Branch(techno);
    if (branch != -1) {
        // A change of users makes the cached colours stale; -1 has them computed again for the
        // edge and the node.
        Branches[branch]->Color = -1;
        Color = -1;
        Branches[branch]->Count++;
        member->Branch = branch;
        return branch;
    }
    PlanningNodeClass const* const prev = Prev_For_Branch(techno);
    if (prev != nullptr) {
        auto* edge = new PlanningBranchClass;
        edge->Event = prev->Get_Event_For(techno);
        edge->Count = 1;
        if (Branches.Add(edge)) {
            // The loop was so far without a matching edge, and the one just added may start at the
            // loop's origin, so the search is run again.
            if (LoopMemberCount > 0 && LoopBranch == -1) Locate_Loop_Branch();
            Color = -1;
            branch = Branches.Count() - 1;
        } else {
            delete edge;
        }
    }
    member->Branch = branch;
    return branch;
}

// The IsActive test makes a second call harmless, which keeps LoopMemberCount equal to the number
// of active members. When the last one leaves, LoopBranch goes back to -1.
void PlanningNodeClass::Deactivate(PlanningMemberClass* member) {
    if (member == nullptr || !member->IsActive) return;
    member->IsActive = false;
    LoopMemberCount--;
    if (LoopMemberCount == 0) LoopBranch = -1;
}

#if TV2_EDITION_QM
// Does the same loop and edge accounting as Remove_Member, but the member and its order stay in
// the node.
void PlanningNodeClass::Detach(PlanningMemberClass* member) {
    if (member == nullptr) return;
    Deactivate(member);
    if (member->Branch >= 0 && member->Branch < Branches.Count()) {
        PlanningBranchClass* const edge = Branches[member->Branch];
        edge->Color = -1;
        Color = -1;
        if (--edge->Count == 0 && !IsQueued) Planning_Queue_Node(this);
    }
    member->Branch = -1;
}
#endif

// Takes the unit out of the node and frees its member and order. The node deletes itself when this
// was the last member, so a caller must not use the node afterwards unless it knows another member
// remains. The unit's token is not touched: its Nodes entry has to be removed by the caller, as
// Pop_Front, Remove_Node_At and Cancel_Owner do.
void PlanningNodeClass::Remove_Member(TechnoClass* techno) {
    int const index = Find_Member(techno);
    if (index < 0) return;
    PlanningMemberClass* const member = Members[index];
    Deactivate(member);
    if (member->Branch >= 0 && member->Branch < Branches.Count()) {
        PlanningBranchClass* const edge = Branches[member->Branch];
        edge->Color = -1;
        Color = -1;
        // The unused edge is not deleted here, because that would shift the indices other members
        // hold in Branch. The node is queued instead and Rebuild renumbers everything together. If
        // the node dies below, its destructor takes it off the queue again.
        if (--edge->Count == 0 && !IsQueued) Planning_Queue_Node(this);
    }
    member->Branch = -1;
    delete member->Event;
    member->Event = nullptr;
    Members.Delete_Index(index);
    delete member;
    // Nothing of this node is touched once it is gone.
    if (Members.Count() == 0) delete this;
}

// Builds the edges anew from the members in the order they joined, which makes the edge numbers
// repeatable from the same plans. Clear has to come first, or the old edges would be counted
// twice. The loop is settled last, since it is matched against the finished edges.
void PlanningNodeClass::Rebuild() {
    Clear();
    for (int i = 0; i < Members.Count(); i++) Assign_Branch(Members[i]);
    Update_Active();
    IsQueued = false;
}

// Marks the members whose plan loops back to this node and counts them afresh. LoopEvent is the
// order at the far end of the loop, the last step of the plan, taken from the first such member;
// later ones only add to the count.
void PlanningNodeClass::Update_Active() {
    for (int i = 0; i < Members.Count(); i++) Members[i]->IsActive = false;
    LoopMemberCount = 0;
    for (int i = 0; i < Members.Count(); i++) {
        PlanningMemberClass* const member = Members[i];
        PlanningTokenClass const* const token = Token_Of(member->Owner);
        // The test for a negative LoopStart is needed because Index_In also answers -1, so a plan
        // without a loop could otherwise match a node it does not hold.
        if (token == nullptr || token->LoopStart < 0 || Index_In(member->Owner) != token->LoopStart) continue;
        member->IsActive = true;
        if (LoopMemberCount++ == 0) {
            PlanningNodeClass const* const last = token->Last_Node();
            if (last != nullptr) LoopEvent = last->Get_Event_For(member->Owner);
        }
    }
    Locate_Loop_Branch();
}

// Looks for an ordinary edge that starts where the loop comes from, so that both can be treated as
// one line. If none is found, LoopBranch stays -1 and Is_Loop_Alone reports a loop with a line of
// its own.
void PlanningNodeClass::Locate_Loop_Branch() {
    LoopBranch = -1;
    if (LoopMemberCount == 0) return;
    Coord const origin = Loop_Coord();
    for (int i = 0; i < Branches.Count(); i++) {
        if (Branches[i]->Get_Coord() == origin) {
            LoopBranch = i;
            return;
        }
    }
}

PlanningMemberClass* PlanningNodeClass::Get_Member(TechnoClass const* techno) const {
    int const index = Find_Member(techno);
    return index >= 0 ? Members[index] : nullptr;
}

int PlanningNodeClass::Find_Member(TechnoClass const* techno) const {
    if (techno == nullptr) return -1;
    for (int i = 0; i < Members.Count(); i++) {
        if (Members[i]->Owner == techno) return i;
    }
    return -1;
}

TechnoClass* PlanningNodeClass::Member_Owner(int index) const {
    return index >= 0 && index < Members.Count() ? Members[index]->Owner : nullptr;
}

// Returns a copy, so changing the result does not change the plan. A bad index gives an empty
// order, whose place is (-1, -1, -1); Get_Event_For relies on this for a unit that is not a
// member.
EventClass PlanningNodeClass::Get_Event(int index) const {
    if (index < 0 || index >= Members.Count() || Members[index]->Event == nullptr) return Empty_Event();
    return *Members[index]->Event;
}

EventClass PlanningNodeClass::Get_Event_For(TechnoClass const* techno) const {
    return Get_Event(Find_Member(techno));
}

int PlanningNodeClass::Index_In(TechnoClass const* techno) const {
    PlanningTokenClass const* const token = Token_Of(techno);
    return token != nullptr ? token->Node_Index(this) : -1;
}

// Wraps from the first step to the last whether or not the plan has a loop, so a one-node plan
// gives the node itself. Null means the unit's plan does not hold this node.
PlanningNodeClass* PlanningNodeClass::Prev_Node(TechnoClass const* techno) const {
    int const index = Index_In(techno);
    if (index < 0) return nullptr;
    PlanningTokenClass const* const token = Token_Of(techno);
    return index == 0 ? token->Last_Node() : token->Nodes[index - 1];
}

// The counterpart of Prev_Node: the step after the last is the first, whatever LoopStart says.
PlanningNodeClass* PlanningNodeClass::Next_Node(TechnoClass const* techno) const {
    int const index = Index_In(techno);
    if (index < 0) return nullptr;
    PlanningTokenClass const* const token = Token_Of(techno);
    return index + 1 >= token->Node_Count() ? token->Nodes[0] : token->Nodes[index + 1];
}

bool PlanningNodeClass::Is_Loop_Start(TechnoClass const* techno) const {
    PlanningTokenClass const* const token = Token_Of(techno);
    return token != nullptr && Index_In(techno) == token->LoopStart;
}

// Judged by the first member's plan alone. With LoopStart 2, the nodes at index 2 and later answer
// true and those at 0 and 1 false; a plan without a loop answers false.
bool PlanningNodeClass::Is_Past_Start() const {
    if (Members.Count() == 0) return false;
    PlanningTokenClass const* const token = Token_Of(Members[0]->Owner);
    if (token == nullptr || token->LoopStart < 0) return false;
    int const index = token->Node_Index(this);
    return index >= 0 && index >= token->LoopStart;
}

// Gives the member that joined earliest among those on the edge. An index of -1 finds a member
// that has no incoming edge.
TechnoClass* PlanningNodeClass::Owner_At_Branch(int index) const {
    for (int i = 0; i < Members.Count(); i++) {
        if (Members[i]->Branch == index) return Members[i]->Owner;
    }
    return nullptr;
}

TechnoClass* PlanningNodeClass::Active_Owner() const {
    for (int i = 0; i < Members.Count(); i++) {
        if (Members[i]->IsActive) return Members[i]->Owner;
    }
    return nullptr;
}

PlanningBranchClass* PlanningNodeClass::Branch_Of(TechnoClass const* techno) const {
    PlanningMemberClass const* const member = Get_Member(techno);
    return member != nullptr ? Get_Branch(member->Branch) : nullptr;
}

PlanningBranchClass* PlanningNodeClass::Get_Branch(int index) const {
    return index >= 0 && index < Branches.Count() ? Branches[index] : nullptr;
}

Coord PlanningNodeClass::Branch_Coord(int index) const {
    PlanningBranchClass const* const edge = Get_Branch(index);
    return edge != nullptr ? edge->Get_Coord() : Coord(-1, -1, -1);
}

Coord PlanningNodeClass::Loop_Coord() const {
    return Planning_Event_Coord(LoopEvent);
}

Point2D PlanningNodeClass::Branch_Pixel(int index) const {
    return Planning_Coord_Pixel(Branch_Coord(index));
}

Point2D PlanningNodeClass::Loop_Pixel() const {
    return Planning_Coord_Pixel(Loop_Coord());
}

HouseClass* PlanningNodeClass::Lead_House() const {
    TechnoClass const* const lead = Member_Owner(0);
    return lead != nullptr ? lead->House : nullptr;
}

// The node stores no place of its own: it lies where the first member's order points. Should that
// member leave, another one's order decides.
Coord PlanningNodeClass::Lead_Coord() const {
    if (Members.Count() == 0 || Members[0]->Event == nullptr) return Coord(-1, -1, -1);
    return Planning_Event_Coord(*Members[0]->Event);
}

Point2D PlanningNodeClass::Lead_Pixel() const {
    return Planning_Coord_Pixel(Lead_Coord());
}

bool PlanningNodeClass::Lead_At(Coord const& coord) const {
    return Lead_Coord() == coord;
}

// Turns plain moves into attack moves in the members' own orders. The copies held by edges and
// LoopEvent keep their mission, which does not affect their place.
void PlanningNodeClass::Promote_Events() {
    for (int i = 0; i < Members.Count(); i++) {
        EventClass* const event = Members[i]->Event;
        if (event != nullptr && event->Type == EVENT_MEGAMISSION &&
            event->EventData.MegaMission.Mission == MISSION_MOVE)
            event->EventData.MegaMission.Mission = MISSION_ATTACK_MOVE;
    }
}

void PlanningNodeClass::Select_All() {
    for (int i = 0; i < Members.Count(); i++) {
        TechnoClass* const owner = Members[i]->Owner;
        if (owner != nullptr && !owner->IsSelected) owner->Select();
    }
}

void PlanningNodeClass::Unselect_All() {
    for (int i = 0; i < Members.Count(); i++) {
        TechnoClass* const owner = Members[i]->Owner;
        if (owner != nullptr && owner->IsSelected) owner->Unselect();
    }
}

// Lists the members under each edge, then those in the loop, so a member with both appears twice
// and one with neither is left out. The text buffer is optional and is cut when full, while the
// debug output still gets each line.
void PlanningNodeClass::Dump(char* text, int size) const {
    if (text != nullptr && size > 0) text[0] = '\0';
    auto const member_line = [text, size](TechnoClass const* owner) {
        TechnoTypeClass const* const type = owner->Techno_Type_Class();
        char const* const name = type != nullptr ? type->ID_Name() : "";
        Cell const cell = owner->Get_Cell();
        static char const format[] = "  Member [%s];  Cell location[%d, %d]\n";
        Append_Line(text, size, format, name, int(cell.X), int(cell.Y));
        Debug_Line(format, name, int(cell.X), int(cell.Y));
    };
    for (int i = 0; i < Branches.Count(); i++) {
        Coord const origin = Branches[i]->Get_Coord();
        static char const format[] = "Branch [%d];  Member count[%d];  Origin event location[%d, %d, %d]\n";
        Append_Line(text, size, format, i, Branches[i]->Count, origin.X, origin.Y, origin.Z);
        Debug_Line(format, i, Branches[i]->Count, origin.X, origin.Y, origin.Z);
        for (int m = 0; m < Members.Count(); m++) {
            if (Members[m]->Branch == i && Members[m]->Owner != nullptr) member_line(Members[m]->Owner);
        }
    }
    if (LoopMemberCount > 0) {
        Coord const origin = Loop_Coord();
        static char const format[] =
            "Loop Branch [%d];  Member count[%d];  Origin event location[%d, %d, %d]\n";
        Append_Line(text, size, format, LoopBranch, LoopMemberCount, origin.X, origin.Y, origin.Z);
        Debug_Line(format, LoopBranch, LoopMemberCount, origin.X, origin.Y, origin.Z);
        for (int m = 0; m < Members.Count(); m++) {
            if (Members[m]->IsActive && Members[m]->Owner != nullptr) member_line(Members[m]->Owner);
        }
    }
}

// ---- Tokens ----

PlanningTokenClass::PlanningTokenClass(TechnoClass* techno)
    : Owner(techno), IsWaiting(false), LastEvent(Empty_Event()), FirstNew(-1), LoopCount(-1), LoopStart(-1),
      IsLoopNew(false) {}

// Detaches the unit and unlists the token before Cancel_Owner leaves the nodes. Removing a member
// needs only the Owner pointer, not the unit's token, so this order works.
PlanningTokenClass::~PlanningTokenClass() {
    if (Owner != nullptr && Owner->PlanningToken == this) Owner->PlanningToken = nullptr;
    Planning_Unlist_Token(this);
    Cancel_Owner();
}

// Empties the plan while Owner is still known, since the nodes are searched by it. Owner is then
// cleared, and the destructor's own Cancel_Owner finds no nodes left to leave.
void PlanningTokenClass::Destroy(PlanningTokenClass* token) {
    if (token == nullptr) return;
    token->Cancel_Owner();
    if (token->Owner != nullptr && token->Owner->PlanningToken == token)
        token->Owner->PlanningToken = nullptr;
    token->Owner = nullptr;
    delete token;
}

void PlanningTokenClass::Cancel_Owner() {
    // A node may die as its owner leaves it; only the pointers read here are kept.
    for (int i = 0; i < Nodes.Count(); i++) Nodes[i]->Remove_Member(Owner);
    // Tested before Nodes is cleared. A plan that is already empty was not counted, or was
    // uncounted when Pop_Front took its last step, so skipping it avoids lowering the house's
    // count twice.
    if (Nodes.Count() > 0 && Owner != nullptr) Planning_Unlist_Techno(Owner);
    // The entries may point at nodes that have just deleted themselves, so they are dropped
    // without being read again.
    Nodes.Clear();
    FirstNew = -1;
    LoopCount = -1;
    LoopStart = -1;
    IsLoopNew = false;
}

// FirstNew marks the first uncommitted step and moves only when there was none. Adding two nodes
// to a plan of three with FirstNew -1 sets it to 3 for the first and leaves it at 3 for the
// second.
void PlanningTokenClass::Add_Node(PlanningNodeClass* node) {
    if (node == nullptr || !Nodes.Add(node)) return;
    if (FirstNew == -1) FirstNew = Nodes.Count() - 1;
}

// Takes the front step and returns its order, which is also kept in LastEvent. The order must be
// copied before the unit leaves the node, because that can delete both the member and the node.
EventClass PlanningTokenClass::Pop_Front() {
    if (Nodes.Count() == 0) return Empty_Event();
    PlanningNodeClass* const node = Nodes[0];
    LastEvent = node->Get_Event_For(Owner);
    Nodes.Delete_Index(0);
    // Steps ahead of the loop are used up, those inside it come round again. With LoopStart 2, two
    // calls remove a node each and bring LoopStart to 1 and then 0; from then on the front node
    // goes to the back. A LoopStart of -1 just removes the node.
    if (LoopStart != 0) {
        node->Remove_Member(Owner);
        if (LoopStart > 0) LoopStart--;
    } else {
        Nodes.Add(node);
        // The node has moved from first to last in this plan and so has a different previous step;
        // queueing it has its edges and loop state worked out again.
        Planning_Queue_Node(node);
    }
    if (FirstNew > -1) FirstNew--;
    // The unit stops counting as a planner once its last step has been taken.
    if (Nodes.Count() == 0 && Owner != nullptr) Planning_Unlist_Techno(Owner);
    return LastEvent;
}

// Takes out one step and shifts the indices that lie behind it. The node is touched last, as it
// may delete itself when the unit leaves.
void PlanningTokenClass::Remove_Node_At(int index) {
    if (index < 0 || index >= Nodes.Count()) return;
    if (Nodes.Count() == 1) {
        FirstNew = -1;
    } else if (FirstNew > 0 && index < FirstNew) {
        FirstNew--;
    }
    if (LoopStart >= 0) {
        if (index < LoopStart) {
            LoopStart--;
        } else if (--LoopCount <= 2) {
            LoopCount = 0;
            LoopStart = -1;
        }
    }
    PlanningNodeClass* const node = Nodes[index];
    Nodes.Delete_Index(index);
    node->Remove_Member(Owner);
}

// Adds the unit to a stretch of this plan, each step with this owner's order readdressed to it.
// The unit must already have a token. The owner itself is refused, since Add_Member would append
// to the very list being walked. With 5 nodes, first 3 and count 4, the end is cut to 5 and steps
// 3 and 4 are shared.
void PlanningTokenClass::Share_Range(TechnoClass* techno, int first, int count) {
    if (Token_Of(techno) == nullptr || techno == Owner) return;
    int const end = first + count < Nodes.Count() ? first + count : Nodes.Count();
    for (int i = first < 0 ? 0 : first; i < end; i++) {
        EventClass event = Nodes[i]->Get_Event_For(Owner);
        if (event.Type == EVENT_MEGAMISSION)
            event.EventData.MegaMission.Whom = EventTarget::From(TargetClass(techno));
        Nodes[i]->Add_Member(techno, event);
    }
}

void PlanningTokenClass::Share_From(TechnoClass* techno, int first) {
    Share_Range(techno, first, Nodes.Count() - first);
}

// Accepts an index past the end and carries it round the loop; null when the plan has no loop or
// the index is negative.
PlanningNodeClass* PlanningTokenClass::Node_At(int index) const {
    int const count = Nodes.Count();
    if (count == 0 || index < 0) return nullptr;
    if (index < count) return Nodes[index];
    if (LoopStart < 0) return nullptr;
    int at;
    // A LoopCount of 0 leaves the index beyond the end, so the result is null, and -1 stays on the
    // loop's first node. Otherwise it wraps: with 4 nodes, LoopStart 1 and LoopCount 3, index 5
    // gives 1 + (5 - 1) % 3 = 2.
    if (LoopCount == 0) {
        at = index;
    } else if (LoopCount == -1) {
        at = LoopStart;
    } else {
        at = LoopStart + (index - LoopStart) % LoopCount;
    }
    return at >= 0 && at < count ? Nodes[at] : nullptr;
}

// A FirstNew of 0 means that no step has been committed yet; -1 means that none is waiting for a
// commit.
bool PlanningTokenClass::Has_Started() const {
    return Nodes.Count() > 0 && (FirstNew == -1 || FirstNew > 0);
}

// Counts the uncommitted steps at the end of the plan: 5 nodes with FirstNew 3 leave 2.
int PlanningTokenClass::Remaining() const {
    if (FirstNew == -1 || FirstNew >= Nodes.Count()) return 0;
    return Nodes.Count() - FirstNew;
}

PlanningNodeClass* PlanningTokenClass::Last_Node() const {
    return Nodes.Count() > 0 ? Nodes[Nodes.Count() - 1] : nullptr;
}

PlanningNodeClass* PlanningTokenClass::Loop_Node() const {
    return LoopStart >= 0 && LoopStart < Nodes.Count() ? Nodes[LoopStart] : nullptr;
}

int PlanningTokenClass::Node_Index(PlanningNodeClass const* node) const {
    for (int i = 0; i < Nodes.Count(); i++) {
        if (Nodes[i] == node) return i;
    }
    return -1;
}

EventClass PlanningTokenClass::Event_At(int index) const {
    if (index < 0 || index >= Nodes.Count()) return Empty_Event();
    return Nodes[index]->Get_Event_For(Owner);
}

bool PlanningTokenClass::Owner_Is_Mission() const {
    return Owner != nullptr && (Owner->Mission == MISSION_WAIT || Owner->MissionQueue == MISSION_WAIT);
}

// Changes only the token's numbers and does not check them against the node list. The nodes learn
// of the loop when Update_Active next runs, so the start node needs a rebuild.
void PlanningTokenClass::Set_Loop(int count, int start) {
    LoopCount = count;
    LoopStart = start;
    IsLoopNew = true;
}

// ---- Global operations ----

Point2D Planning_Coord_Pixel(Coord const& coord) {
    // The view's answer is relative to the tactical rectangle, whose corner is added to get a
    // screen position. Without a tactical map the result is that corner.
    Point2D pixel{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(coord, pixel);
    return Point2D{pixel.X + TacticalRect.X, pixel.Y + TacticalRect.Y};
}

bool Planning_Is_Active() {
    return PlanningNodeClass::PlanningModeActive;
}

void Planning_Set_Sink(INoticeSink* sink) {
    PlanningSink = sink;
}

// Adding to and taking from the counts must both go through this mapping, or a unit of a
// controlled house would be counted under one number and uncounted under another.
int Planning_House(TechnoClass const* techno) {
    if (techno == nullptr || techno->House == nullptr) return -1;
    if (techno->House->Is_Player_Control() && PlayerPtr != nullptr) return PlayerPtr->ID_Number();
    return techno->House->ID_Number();
}

Coord Planning_Event_Coord(EventClass const& event) {
    EventTarget const* const reference = First_Reference(event);
    if (reference == nullptr) return Coord(-1, -1, -1);
    // The reference may no longer lead to anything, so a null is handled the same way as an order
    // without a reference.
    AbstractClass const* const thing = reference->As_Target().As_Abstract();
    return thing != nullptr ? thing->As_Coord() : Coord(-1, -1, -1);
}

ObjectClass* First_Target_Object(EventClass const& event) {
    EventTarget const* const reference = First_Reference(event);
    return reference != nullptr ? reference->As_Target().As_Object() : nullptr;
}

int Get_Event_Frame(EventClass const& event) {
    if (event.Type != EVENT_MEGAMISSION) return -1;
    switch (event.EventData.MegaMission.Mission) {
    case MISSION_ATTACK_MOVE:
        return MouseClass::Get_Mouse_Start_Frame(MOUSE_ATTACK_MOVE);
    case MISSION_GUARD_AREA:
        return MouseClass::Get_Mouse_Start_Frame(MOUSE_AREA_GUARD);
    default:
        return -1;
    }
}

// Overwrites the unit's token pointer without looking at the old one; Add_Member calls it only for
// a unit that has none.
PlanningTokenClass* Planning_New_Token(TechnoClass* techno) {
    if (techno == nullptr) return nullptr;
    auto* token = new PlanningTokenClass(techno);
    PlanningTokenClass::Array.Add(token);
    techno->PlanningToken = token;
    return token;
}

// The emptied token stays attached to the unit and can take a new plan.
void Planning_Cancel_Token(TechnoClass* techno) {
    if (PlanningTokenClass* const token = Token_Of(techno)) token->Cancel_Owner();
}

// IsQueued keeps the node from being listed twice. Rebuild clears the flag, and
// Planning_Process_Queue empties the list.
void Planning_Queue_Node(PlanningNodeClass* node) {
    if (node == nullptr || node->IsQueued) return;
    node->IsQueued = true;
    PlanningNodeClass::QueuedNodes.Add(node);
}

void Planning_Process_Queue() {
    DynamicVectorClass<PlanningNodeClass*>& queue = PlanningNodeClass::QueuedNodes;
    // Walking by index is sound because Rebuild neither deletes nodes nor queues more of them.
    for (int i = 0; i < queue.Count(); i++) queue[i]->Rebuild();
    queue.Clear();
}

void Planning_Add_To_Nodes(PlanningNodeClass* node) {
    if (node != nullptr) PlanningNodeClass::Array.Add(node);
}

// The first match in list order wins. The house compared is that of the node's first member,
// through Planning_House, so a controlled house is found under the player's number.
PlanningNodeClass* Planning_Find_Node(int house, Coord const& coord, int id) {
    DynamicVectorClass<PlanningNodeClass*> const& nodes = PlanningNodeClass::Array;
    for (int i = 0; i < nodes.Count(); i++) {
        PlanningNodeClass* const node = nodes[i];
        if (!node->Lead_At(coord) || (id != -1 && node->ID != id)) continue;
        if (house != -1 && Planning_House(node->Member_Owner(0)) != house) continue;
        return node;
    }
    return nullptr;
}

// Removes the references to a dying node but does not free it; the node's destructor calls this.
void Planning_Unlist_Node(PlanningNodeClass* node) {
    PlanningNodeClass::QueuedNodes.Delete(node);
    PlanningNodeClass::Array.Delete(node);
    PlanningNodeClass::DrawnNodes.Delete(node);
    if (PlanningHoverNode == node) PlanningHoverNode = nullptr;
    if (PlanningPickedNode == node) PlanningPickedNode = nullptr;
    if (PlanningSelectedNode == node) PlanningSelectedNode = nullptr;
}

void Planning_Unlist_Token(PlanningTokenClass* token) {
    // During the tear-down Planning_Reset_State deletes tokens by index, and removing entries
    // meanwhile would shift the rest and make it skip some.
    if (!PlanningTearDown) PlanningTokenClass::Array.Delete(token);
}

// Lowers the count without checking that the unit is listed, so it must be called once for each
// plan that ends. The callers here make sure of that by looking at the node count.
void Planning_Unlist_Techno(TechnoClass* techno) {
    Uncount(Planning_House(techno));
    PlanningTokenClass::Technos.Delete(techno);
}

// Clears the mode and the mouse's hold but leaves plans, lists and counts alone;
// Planning_Reset_State is the one that frees them.
void Planning_Reset() {
    PlanningNodeClass::PlanningModeActive = false;
    PlanningTearDown = false;
    PlanningHoverNode = nullptr;
    PlanningPickedNode = nullptr;
    PlanningSelectedNode = nullptr;
    PlanningMouseDown = Point2D{0, 0};
    PlanningDragging = false;
}

// Frees the plans and returns the counters and flags to their starting values. The flag raised
// first protects the token walk and must be lowered again at the end, or tokens deleted later
// would stay listed.
void Planning_Reset_State() {
    PlanningTearDown = true;
    PlanningNodeClass::PlanningModeActive = false;
    PlanningBusy = false;
    DynamicVectorClass<PlanningTokenClass*>& tokens = PlanningTokenClass::Array;
    // Each token leaves its nodes as it dies, and nodes without members delete themselves and
    // leave the node list.
    for (int i = 0; i < tokens.Count(); i++) delete tokens[i];
    // Every node dies with its last member; one that was never given a member goes too.
    DynamicVectorClass<PlanningNodeClass*>& nodes = PlanningNodeClass::Array;
    while (nodes.Count() > 0) delete nodes[nodes.Count() - 1];
    // Orders taken from the plans and not yet executed belong to the plans that are gone.
    DynamicVectorClass<EventClass*>& events = PlanningTokenClass::Events;
    for (int i = 0; i < events.Count(); i++) delete events[i];
    events.Clear();
    // Zeroed after the tokens are gone, because their destructors still lower these counts.
    for (int& count : PlanningUnitCounts) count = 0;
    PlanningTokenClass::Technos.Clear();
    tokens.Clear();
    nodes.Clear();
    PlanningNodeClass::QueuedNodes.Clear();
    PlanningNodeClass::DrawnNodes.Clear();
    PlanningHoverNode = nullptr;
    PlanningCommandFlag = false;
    PlanningLoopClosed = false;
    PlanningRefusalShown = false;
    PlanningTearDown = false;
    PlanningPendingRefusal = -1;
    for (int& count : PlanningHelpCounts) count = 0;
}

void Planning_Reset_Wrapper() {
    Planning_Reset_State();
}
