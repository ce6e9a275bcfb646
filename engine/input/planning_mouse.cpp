// Planning mode's side of the mouse: the node under it, picking and connecting nodes, the node
// selected for deletion, and the checks and messages that keep the player's orders plannable.
// Nothing here changes a plan: a connection goes out as an event and the model acts on it.
#include <cstdlib>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/helpers.h"
#include "houses/house.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "session/event.h"
#include "sound/voc.h"
#include "techno/techno.h"

namespace {

// HIT_HALF and RIGHT_CLICK_SLOP are in pixels. PLANNING_UNIT_LIMIT is inclusive: Planning_Can_Add
// lets a total of 128 through and refuses 129.
enum : int {
    HIT_HALF = 8,
    MESSAGE_TIME = 480,
    PLANNING_UNIT_LIMIT = 128,
    RIGHT_CLICK_SLOP = 3,
    MOUSE_NORMAL = 0,
};

// A null object and an object of another kind both come back as null. The kind test has to come
// first, since static_cast checks nothing itself.
TechnoClass* As_Techno(ObjectClass* object) {
    return object != nullptr && object->Is_Techno_Kind() ? static_cast<TechnoClass*>(object) : nullptr;
}

// The hover node was set by an earlier Planning_Hover, so the point is tested again here: the
// mouse may have moved since.
bool Hover_Hit(Point2D const& point) {
    return PlanningHoverNode != nullptr && PlanningHoverNode->Hit_Test(point.X, point.Y);
}

// A token without nodes counts as no plan. The techno itself must not be null.
bool Has_Plan(TechnoClass const* techno) {
    return techno->PlanningToken != nullptr && techno->PlanningToken->Node_Count() > 0;
}

// Without loaded rules there is no sound to name, and -1 is passed in its place.
void Scold() {
    VocClass::PlayGlobal(Rule != nullptr ? Rule->ScoldSound : -1, 1.0f, 0x2000, nullptr);
}

void Small_Normal_Mouse(bool small) {
    Map.Set_Default_Mouse(MOUSE_NORMAL, small);
}

} // namespace

// ---- Hit boxes ----

bool PlanningNodeClass::Hit_Test(int x, int y) const {
    // The box is half open: a node at x = 100 is hit from 92 to 107, the same 16 pixels that
    // Lead_Box_Rect covers.
    Point2D const p = Lead_Pixel();
    return x >= p.X - HIT_HALF && x < p.X + HIT_HALF && y >= p.Y - HIT_HALF && y < p.Y + HIT_HALF;
}

TRect<int> PlanningNodeClass::Lead_Box_Rect() const {
    return Planning_Centered_Rect(Lead_Pixel(), 16);
}

TRect<int> PlanningNodeClass::Lead_Rect() const {
    return Planning_Centered_Rect(Lead_Pixel(), 8);
}

TRect<int> PlanningNodeClass::Lead_Box_Rect2() const {
    return Planning_Centered_Rect(Lead_Pixel(), 24);
}

// An even size has no middle pixel, so the box reaches one pixel further left and up: size 8 at x
// = 100 covers 96 to 103.
TRect<int> Planning_Centered_Rect(Point2D const& point, int size) {
    return TRect<int>(point.X - size / 2, point.Y - size / 2, size, size);
}

// ---- Which nodes the selection may use ----

int Planning_Selection_Node_State(PlanningNodeClass const* node) {
    // Answers -1 when no selected unit objects to the node; otherwise the first one that does
    // decides the code. 1 means its plan loops already, 5 that its plan is empty or lacks the
    // node, 2 that the node is its last and 3 its last but one. In a plan of five nodes, indices 0
    // to 2 pass, 3 gives 3 and 4 gives 2.
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass const* const techno = As_Techno(CurrentObject[i]);
        // Objects without a plan token have no say, so an empty selection ends in -1 too and
        // leaves the node usable.
        if (techno == nullptr || techno->PlanningToken == nullptr) continue;
        PlanningTokenClass const* const token = techno->PlanningToken;
        if (token->LoopStart >= 0) return 1;
        int const count = token->Node_Count();
        if (count == 0) return 5;
        int const index = token->Node_Index(node);
        if (index < 0) return 5;
        // A loop needs more than two nodes.
        if (index == count - 1) return 2;
        if (index == count - 2) return 3;
    }
    return -1;
}

// ---- Hover and picking ----

void Planning_Hover() {
    // While the right button is held the hover node stays as it was; Planning_Right_Press raises
    // this flag and Planning_Right_Release lowers it.
    if (PlanningDragging) return;
    PlanningNodeClass* found = nullptr;
    if (MouseCursor != nullptr) found = Planning_Pick_Drawn(MouseCursor->Get_Mouse_Point());
    // A node already accepted is not judged again while the mouse rests on it. An unusable one
    // never became the hover node, so it is judged at every call.
    if (found == PlanningHoverNode) return;
    // Allied plans are drawn for the player to see, never to use.
    bool const usable = found != nullptr && PlayerPtr != nullptr && found->Lead_House() == PlayerPtr &&
                        (PlanningPickedNode == nullptr || PlanningPickedNode == found) &&
                        Planning_Selection_Node_State(found) == -1;
    // While a node is picked no other can become the hover node, so a release elsewhere cannot be
    // taken for a click on a second node.
    PlanningNodeClass* const hover = usable ? found : nullptr;
    if (hover == PlanningHoverNode) return;
    PlanningHoverNode = hover;
    if (hover != nullptr) hover->Dump();
}

// Knows just the hover node, which has passed the checks in Planning_Hover; Planning_Pick_Node
// searches without regard to house or selection.
PlanningNodeClass* Planning_Node_At(Point2D const& point) {
    return Hover_Hit(point) ? PlanningHoverNode : nullptr;
}

// Where hit boxes overlap, the node that comes first in the array wins. Planning_Pick_Drawn does
// the same over the shorter list of drawn nodes.
PlanningNodeClass* Planning_Pick_Node(Point2D const& point) {
    DynamicVectorClass<PlanningNodeClass*> const& nodes = PlanningNodeClass::Array;
    for (int i = 0; i < nodes.Count(); i++) {
        if (nodes[i] != nullptr && nodes[i]->Hit_Test(point.X, point.Y)) return nodes[i];
    }
    return nullptr;
}

PlanningNodeClass* Planning_Pick_Drawn(Point2D const& point) {
    DynamicVectorClass<PlanningNodeClass*> const& nodes = PlanningNodeClass::DrawnNodes;
    for (int i = 0; i < nodes.Count(); i++) {
        if (nodes[i] != nullptr && nodes[i]->Hit_Test(point.X, point.Y)) return nodes[i];
    }
    return nullptr;
}

// Compares world coordinates for an exact match; the hit box plays no part.
PlanningNodeClass* Planning_Find_Drawn(Coord const& coord) {
    DynamicVectorClass<PlanningNodeClass*> const& nodes = PlanningNodeClass::DrawnNodes;
    for (int i = 0; i < nodes.Count(); i++) {
        if (nodes[i] != nullptr && nodes[i]->Lead_Coord() == coord) return nodes[i];
    }
    return nullptr;
}

// Duplicates are not filtered out. The searches above stop at the first match and so do not notice
// them.
void Planning_Add_To_Drawn(PlanningNodeClass* node) {
    PlanningNodeClass::DrawnNodes.Add(node);
}

void Planning_Clear_Drawn() {
    PlanningNodeClass::DrawnNodes.Clear();
}

PlanningNodeClass* Planning_Get_Picked_Node() {
    return PlanningPickedNode;
}

void Planning_Set_Picked_Node(PlanningNodeClass* node) {
    PlanningPickedNode = node;
}

PlanningNodeClass* Planning_Selected_Node() {
    return PlanningSelectedNode;
}

void Planning_Set_Selected_Node(PlanningNodeClass* node) {
    PlanningSelectedNode = node;
}

void Planning_Clear_Selected_Node() {
    PlanningSelectedNode = nullptr;
}

// Finishes a click on the picked node. With nothing selected the node is marked for deletion; with
// a selection one connect event goes out per unit, and the plans change when Planning_Execute runs
// those events.
void Planning_Connect_Selection() {
    PlanningNodeClass* const node = PlanningPickedNode;
    // Cleared before anything else, so that each way out leaves no node picked.
    PlanningPickedNode = nullptr;
    if (CurrentObject.Count() == 0) {
        PlanningSelectedNode = node;
        Planning_Help(4);
        return;
    }
    // Every unit whose plan ends with a selected one's comes along, each once.
    DynamicVectorClass<TechnoClass*> units;
    // The search for duplicates matters when selected units share a last node: three of them would
    // each list all three members, giving nine events in place of three.
    auto const add = [&units](TechnoClass* unit) {
        if (unit != nullptr && units.ID(unit) < 0) units.Add(unit);
    };
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass* const techno = As_Techno(CurrentObject[i]);
        if (techno == nullptr) continue;
        // A unit without a plan has no last node to gather partners from, so it comes alone.
        if (!Has_Plan(techno)) {
            add(techno);
            continue;
        }
        PlanningNodeClass const* const last = techno->PlanningToken->Last_Node();
        for (int m = 0; last != nullptr && m < last->Get_Count(); m++) add(last->Member_Owner(m));
    }
    for (int i = 0; i < units.Count(); i++) Planning_Send_Pair(units[i], node);
    if (units.Count() > 0) Planning_Help(3);
}

// ---- The mouse ----

bool Planning_Left_Press(Point2D const& point) {
    // True reports that planning dealt with the press. A press picks a node or refuses; the
    // connection itself waits for Planning_Left_Release.
    if (!PlanningNodeClass::PlanningModeActive) return false;
    bool const picked = PlanningPickedNode != nullptr;
    bool const hover_hit = Hover_Hit(point);
    // The first press on a usable node just picks it. A press on the node already picked falls
    // through, and the release then connects.
    if (hover_hit && PlanningHoverNode != PlanningPickedNode) {
        Small_Normal_Mouse(true);
        PlanningPickedNode = PlanningHoverNode;
        return true;
    }
    // This search covers all nodes, also those Planning_Hover turned down, so that a click on an
    // unusable one gets a refusal and not a waypoint behind it.
    if (PlanningNodeClass* const node = Planning_Pick_Node(point)) {
        if (Planning_Selection_Node_State(node) != -1) {
            Planning_Refuse("MSG:PlanningModeInvalidNodeX");
            return true;
        }
        return picked || hover_hit;
    }
    // Open ground: the click would become a waypoint order, which only some objects take.
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass const* const techno = As_Techno(CurrentObject[i]);
        // Has to be settled before CanUseWaypoint and Fetch_RTTI, which are called through the
        // techno pointer.
        if (techno == nullptr) {
            Planning_Refuse("MSG:PlanningModeNoUnknowns");
            return true;
        }
        if (techno->CanUseWaypoint()) continue;
        RTTIType const kind = techno->Fetch_RTTI();
        // The first object that cannot take a waypoint chooses the message, even if later ones are
        // of another kind.
        Planning_Refuse(kind == RTTI_AIRCRAFT   ? "MSG:PlanningModeNoAircraft"
                        : kind == RTTI_BUILDING ? "MSG:PlanningModeNoBuildings"
                                                : "MSG:PlanningModeNoUnknowns");
        return true;
    }
    return picked || hover_hit;
}

#if TV2_EDITION_QM
bool Planning_Mouse_Down(int x, int y) {
    return Planning_Left_Press(Point2D{x, y});
}

bool Planning_Mouse_Down(Point2D const& point) {
    return Planning_Left_Press(point);
}
#endif

bool Planning_Left_Release(Point2D const& point) {
    if (!PlanningNodeClass::PlanningModeActive) return false;
    // Read before the pick is cleared below, because the final answer still depends on it.
    bool const picked = PlanningPickedNode != nullptr;
    bool const hover_hit = Hover_Hit(point);
    // Press and release on the same node make the click that connects.
    if (hover_hit && PlanningHoverNode == PlanningPickedNode) {
        Small_Normal_Mouse(true);
        Planning_Connect_Selection();
        return true;
    }
    // Letting go over a node the selection cannot use keeps the pick for another try.
    PlanningNodeClass* const node = Planning_Pick_Node(point);
    if (node != nullptr && CurrentObject.Count() > 0 && Planning_Selection_Node_State(node) != -1)
        return true;
    // Letting go anywhere else gives up the pick.
    PlanningPickedNode = nullptr;
    return picked || hover_hit;
}

bool Planning_Right_Press(Point2D const& point) {
    // Raised in and out of planning mode, since Planning_Right_Release lowers it in both cases as
    // well.
    PlanningDragging = true;
    bool const counts = PlanningNodeClass::PlanningModeActive && CurrentObject.Count() == 0;
    // A press outside the mode or with units selected stores (-1, -1) and not its own position.
    PlanningMouseDown = counts ? point : Point2D{-1, -1};
    return false;
}

bool Planning_Right_Release(Point2D const& point) {
    // Lowered before the early returns; otherwise Planning_Hover would stay frozen after the
    // button is up.
    PlanningDragging = false;
    if (!PlanningNodeClass::PlanningModeActive || CurrentObject.Count() > 0 ||
        PlanningSelectedNode == nullptr)
        return false;
    // Tells a click from a drag on each axis by itself. Pressed at (100, 100), a release at (103,
    // 97) drops the deletion mark, while one at (104, 100) keeps it.
    if (std::abs(point.X - PlanningMouseDown.X) <= RIGHT_CLICK_SLOP &&
        std::abs(point.Y - PlanningMouseDown.Y) <= RIGHT_CLICK_SLOP)
        PlanningSelectedNode = nullptr;
    return false;
}

bool Planning_Mouse_AI(Point2D const& point) {
    if (!PlanningNodeClass::PlanningModeActive || PlanningDragging) return false;
    PlanningNodeClass* const under = Planning_Node_At(point);
    // With a node picked, planning holds the cursor wherever the mouse goes, and it is small just
    // over that node. Without a pick it takes the cursor over the hover node alone.
    if (PlanningPickedNode != nullptr) {
        Small_Normal_Mouse(under == PlanningPickedNode);
        return true;
    }
    if (under == nullptr) return false;
    Small_Normal_Mouse(true);
    return true;
}

// ---- Checks of the selection ----

bool Is_Planning_Selection_Valid() {
    // Outside the mode, or with nothing selected, there is nothing to compare and the selection
    // passes.
    if (!PlanningNodeClass::PlanningModeActive || CurrentObject.Count() == 0) return true;
    TechnoClass const* first = nullptr;
    // The first techno is the yardstick: all others must end their plans on the same node as it
    // does, or have no plan just as it has none.
    for (int i = 0; i < CurrentObject.Count() && first == nullptr; i++) first = As_Techno(CurrentObject[i]);
    // A selection without any techno fails silently, unlike the mismatch below, which is
    // announced.
    if (first == nullptr) return false;
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass const* const techno = As_Techno(CurrentObject[i]);
        if (techno == nullptr || !Planning_Same_Last_Node(techno->PlanningToken, first->PlanningToken)) {
            Planning_Refuse("MSG:PlanningModeHeteroSel");
            return false;
        }
    }
    return true;
}

bool Planning_Can_Add() {
    if (!PlanningNodeClass::PlanningModeActive) return true;
    // Units that already plan are in the house's count, so the loop adds just the selected ones
    // without a plan. With 120 planning and ten selected, two of them planning, n is 128 and
    // passes.
    int n = Planning_Count(PlayerPtr != nullptr ? PlayerPtr->ID : -1);
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass const* const techno = As_Techno(CurrentObject[i]);
        if (techno != nullptr && !Has_Plan(techno)) n++;
    }
    if (n <= PLANNING_UNIT_LIMIT) return true;
    Planning_Refuse("MSG:PlannerMaximum");
    return false;
}

// The answer is the index into the labels of Planning_Refuse_Selection, so the two must keep the
// same order; -1 means that no object stands in the way.
int Planning_Selection_Kind() {
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass const* const techno = As_Techno(CurrentObject[i]);
        if (techno == nullptr) return 2;
        if (techno->CanUseWaypoint()) continue;
        RTTIType const kind = techno->Fetch_RTTI();
        return kind == RTTI_AIRCRAFT ? 0 : kind == RTTI_BUILDING ? 1 : 2;
    }
    return -1;
}

void Planning_Refuse_Selection(int kind) {
    static char const* const labels[] = {"MSG:PlanningModeNoAircraft", "MSG:PlanningModeNoBuildings",
                                         "MSG:PlanningModeNoUnknowns"};
    if (kind >= 0 && kind < 3) Planning_Refuse(labels[kind]);
}

// An index out of range counts as zero, which covers the -1 passed when there is no player.
int Planning_Count(int house) {
    return house >= 0 && house < PLANNING_HOUSES ? PlanningUnitCounts[house] : 0;
}

// Adds a single unit to the house's count; it does not count anything anew.
void Planning_Recount(int house) {
    if (house >= 0 && house < PLANNING_HOUSES) PlanningUnitCounts[house]++;
}

#if TV2_EDITION_QM
void Planning_Uncount(int house) {
    // Stops at zero, so an extra call cannot make the count negative.
    if (house >= 0 && house < PLANNING_HOUSES && PlanningUnitCounts[house] > 0) PlanningUnitCounts[house]--;
}
#endif

// Spreads a selection to all units that share the last node of this one's plan.
void Planning_Select_Members(TechnoClass* techno) {
    if (PlanningBusy) return;
    PlanningBusy = true;
    if (techno != nullptr && PlanningNodeClass::PlanningModeActive && Has_Plan(techno)) {
        PlanningNodeClass const* const last = techno->PlanningToken->Last_Node();
        // Each member's own selection comes back here and stops at the guard.
        for (int m = 0; last != nullptr && m < last->Get_Count(); m++) {
            TechnoClass* const owner = last->Member_Owner(m);
            if (owner != nullptr && !owner->IsSelected) owner->Select();
        }
    }
    // Must be lowered on the way out, or no later selection would spread.
    PlanningBusy = false;
}

// ---- Messages and refusals ----

void Planning_Message(char const* label) {
    Show_Player_Message(StringTable::LoadString(label), MESSAGE_TIME);
}

// One refusal is said per frame, and heard only with its message.
void Planning_Refuse(char const* label) {
    // The first refusal wins. Later ones stay silent until Planning_Update lowers the flag at its
    // end.
    if (PlanningRefusalShown) return;
    PlanningRefusalShown = true;
    Planning_Message(label);
    Scold();
}

// Types other than these three pass without a word.
void Planning_Refuse_Order(EventClass const& event) {
    if (event.Type == EVENT_IDLE) Planning_Refuse("MSG:PlanningModeNoStop");
    if (event.Type == EVENT_SCATTER) Planning_Refuse("MSG:PlanningModeNoScatter");
    if (event.Type == EVENT_DEPLOY) Planning_Refuse("MSG:PlanningModeNoDeploy");
}

// A clicked command is scolded every time, whether or not its message shows this frame.
void Planning_Refuse_Event(EventClass const& event) {
    Planning_Refuse_Order(event);
    Scold();
}

void Planning_Refuse_No_Guard_Area() {
    Planning_Refuse("MSG:PlanningModeNoGuardArea");
}

void Planning_Refuse_Command(int kind) {
    static char const* const labels[] = {"MSG:PostTerminatingCommand", "MSG:PostContinualCommand",
                                         "MSG:NodeMaximum"};
    // The selection is dropped even when the kind has no label.
    Unselect_All();
    if (kind >= 0 && kind < 3) Planning_Refuse(labels[kind]);
}

// Shows a hint once: a count above zero ends the call. Indices in range without a text here are
// counted all the same.
void Planning_Help(int index) {
    char const* const label = index == 4   ? "MSG:PlanningModeDeleteHelp"
                              : index == 3 ? "MSG:PlanningModeLoopHelp"
                                           : nullptr;
    if (index < 0 || index >= PLANNING_HELP_COUNT || PlanningHelpCounts[index] > 0) return;
    if (label != nullptr) Planning_Message(label);
    PlanningHelpCounts[index]++;
}

// Counter 0 belongs to starting by button, 1 to starting by key, and 2 to ending either way.
// Ending once by button therefore also silences the key's ending message, while a start by button
// leaves the key's intro unseen.
void Planning_Intro(bool by_button, bool starting) {
    int const index = starting ? (by_button ? 0 : 1) : 2;
    // The button's messages show every time; the key's only while unseen.
    if (!by_button && PlanningHelpCounts[index] != 0) return;
    Planning_Message(starting ? (by_button ? "MSG:PlanningModeIntro1Button" : "MSG:PlanningModeIntro1Key")
                              : "MSG:PlanningModeIntro3");
    PlanningHelpCounts[index]++;
}
