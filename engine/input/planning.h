// Planning mode's model of plans, its resets, its frame steps and the remembered type-select names, as the
// start-up, the frame and the shutdown reach them.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "session/event.h"

class AbstractClass;
class RGBClass;
class ObjectClass;
class TechnoClass;

// Plans: every unit's chain of planned orders, the nodes that units planning together share, and
// the edges each node is reached by. Every machine builds the same plans, so nothing here draws a
// random number or reads a clock, and every list keeps insertion order.
class HouseClass;
class PlanningNodeClass;
class PlanningTokenClass;

// One unit's membership in one node, with the unit's own copy of the order there.
class PlanningMemberClass {
public:
    TechnoClass* Get_Owner() const { return Owner; }
    void Set_Owner(TechnoClass* owner) { Owner = owner; }
    EventClass* Get_Packet() const { return Event; }
    void Set_Packet(EventClass* event) { Event = event; }
    int Get_Branch() const { return Branch; }
    void Set_Branch(int branch) { Branch = branch; }
    bool Get_Active() const { return IsActive; }
    void Set_Active(bool active) { IsActive = active; }

    TechnoClass* Owner = nullptr;
    EventClass* Event = nullptr;
    int Branch = -1;
    bool IsActive = false;
};

// One distinct incoming edge of a node: the order its first user carries out at the node before.
class PlanningBranchClass {
public:
    PlanningBranchClass();
    void Set_Event(EventClass const& event) { Event = event; }
    EventClass Get_Event() const { return Event; }
    void Set_Count(int count) { Count = count; }
    void Clear_Count() { Count = 0; }
    int Inc_Count() { return ++Count; }
    int Dec_Count() { return --Count; }
    int Get_Count() const { return Count; }
    void Set_Color(int color) { Color = color; }
    int Get_Color() const { return Color; }
    Coord Get_Coord() const;
    Point2D Get_Pixel() const;

    EventClass Event;
    int Count;
    int Color;
};

// One planned order at one place, shared by every unit that carries it out there; it deletes
// itself when its last member leaves.
class PlanningNodeClass {
public:
    explicit PlanningNodeClass(int id);
    ~PlanningNodeClass();
    PlanningNodeClass(PlanningNodeClass const&) = delete;
    PlanningNodeClass& operator=(PlanningNodeClass const&) = delete;

    void Clear();
    int Add_Member(TechnoClass* techno, EventClass const& event);
    int Assign_Branch(PlanningMemberClass* member);
    int Find_Branch(TechnoClass* techno) const;
    void Remove_Member(TechnoClass* techno);
#if TV2_EDITION_QM
    // Leaves the loop and the branch without giving up the membership.
    void Detach(PlanningMemberClass* member);
#endif
    void Deactivate(PlanningMemberClass* member);
    void Rebuild();
    void Update_Active();
    void Locate_Loop_Branch();

    PlanningMemberClass* Get_Member(TechnoClass const* techno) const;
    int Find_Member(TechnoClass const* techno) const;
    bool Has_Member(TechnoClass const* techno) const {
        return Find_Member(techno) >= 0;
    }
    TechnoClass* Member_Owner(int index) const;
    EventClass Get_Event(int index) const;
    EventClass Get_Event_For(TechnoClass const* techno) const;
    int Index_In(TechnoClass const* techno) const;
    PlanningNodeClass* Prev_Node(TechnoClass const* techno) const;
    PlanningNodeClass* Next_Node(TechnoClass const* techno) const;
    bool Is_Loop_Start(TechnoClass const* techno) const;
    bool Is_Past_Start() const;
    TechnoClass* Owner_At_Branch(int index) const;
    TechnoClass* Active_Owner() const;
    PlanningBranchClass* Branch_Of(TechnoClass const* techno) const;
    PlanningBranchClass* Get_Branch(int index) const;
    int Branch_Count() const {
        return Branches.Count();
    }
    bool Has_Loop() const {
        return LoopMemberCount > 0;
    }
    bool Is_Loop_Alone() const {
        return Has_Loop() && LoopBranch == -1;
    }
    EventClass Loop_Event() const {
        return LoopEvent;
    }
    Coord Branch_Coord(int index) const;
    Coord Loop_Coord() const;
    Point2D Branch_Pixel(int index) const;
    Point2D Loop_Pixel() const;
    HouseClass* Lead_House() const;
    Coord Lead_Coord() const;
    Point2D Lead_Pixel() const;
    // The 16 by 16 box around the lead pixel that the mouse hits, right and bottom edges outside.
    bool Hit_Test(int x, int y) const;
    TRect<int> Lead_Box_Rect() const;
    TRect<int> Lead_Rect() const;
    TRect<int> Lead_Box_Rect2() const;
    bool Lead_At(Coord const& coord) const;
    void Set_Queued(bool queued) {
        IsQueued = queued;
    }
    bool Get_Queued() const {
        return IsQueued;
    }
    int Get_Count() const {
        return Members.Count();
    }
    int Get_Id() const {
        return ID;
    }
    void Promote_Events();
    void Select_All();
    void Unselect_All();
    // Writes the listing to the debug output (base edition); the text, when asked for, receives
    // the same lines.
    void Dump(char* text = nullptr, int size = 0) const;

    // Asks every machine to delete the node.
    void Send_Delete_Event();

    // Cached packed colours, computed once per change of the model; -1 none.
    int Node_Color();
    int Branch_Color(int index);
    int Loop_Color();
    // The outline colour: white for the units of the selected node (or the selected units), else black.
    int Lead_Color() const;
    void Reset_Colors(bool all);
    // The boxes around the lead pixel; the hollow one lists the node as drawn when the view shows it.
    void Draw_Lead_Box(int color);
    void Fill_Lead_Box(int color);
    void Frame_Lead_Box(int color);
    void Frame_Lead_Box_Outer(int color);

    static bool PlanningModeActive;
    static DynamicVectorClass<PlanningNodeClass*> Array;
    static DynamicVectorClass<PlanningNodeClass*> QueuedNodes;
    static DynamicVectorClass<PlanningNodeClass*> DrawnNodes;

    DynamicVectorClass<PlanningMemberClass*> Members;
    int ID;
    bool IsQueued;
    DynamicVectorClass<PlanningBranchClass*> Branches;
    EventClass LoopEvent;
    int LoopMemberCount;
    int LoopColor;
    int LoopBranch;
    int Color;

private:
    void Release_Branches();
    PlanningNodeClass* Prev_For_Branch(TechnoClass const* techno) const;
};

// One unit's plan: its nodes in execution order, with an optional loop back to LoopStart.
class PlanningTokenClass {
public:
    enum : int { MAX_NODES = 16 };

    explicit PlanningTokenClass(TechnoClass* techno);
    ~PlanningTokenClass();
    PlanningTokenClass(PlanningTokenClass const&) = delete;
    PlanningTokenClass& operator=(PlanningTokenClass const&) = delete;

    // Frees a token and the nodes only it holds.
    static void Destroy(PlanningTokenClass* token);
    void Cancel_Owner();
    void Add_Node(PlanningNodeClass* node);
    EventClass Pop_Front();
    void Remove_Node_At(int index);
    void Share_Range(TechnoClass* techno, int first, int count);
    void Share_From(TechnoClass* techno, int first);

    TechnoClass* Get_Owner() const { return Owner; }
    int Node_Count() const { return Nodes.Count(); }
    PlanningNodeClass* Node_At(int index) const;
    void Set_Waiting() { IsWaiting = true; }
    void Clear_Waiting() { IsWaiting = false; }
    bool Is_Waiting() const { return IsWaiting; }
    EventClass Last_Popped() const { return LastEvent; }
    int Get_First_New() const { return FirstNew; }
    int Get_Loop_Count() const { return LoopCount; }
    int Get_Loop_Start() const { return LoopStart; }
    bool Is_Loop_New() const { return IsLoopNew; }
    bool Has_Started() const;
    bool Reached(int index) const { return FirstNew != -1 && index >= FirstNew; }
    int Current_Or_Count() const { return FirstNew == -1 ? Nodes.Count() : FirstNew; }
    int Remaining() const;
    PlanningNodeClass* Last_Node() const;
    PlanningNodeClass* Loop_Node() const;
    int Node_Index(PlanningNodeClass const* node) const;
    bool Has_Node(PlanningNodeClass const* node) const { return Node_Index(node) >= 0; }
    EventClass Event_At(int index) const;
    bool Owner_Is_Mission() const;
    bool Loop_Start_Zero() const { return LoopStart == 0; }
    bool Loop_Start_Positive() const { return LoopStart > 0; }
    bool Loop_Start_Valid() const { return LoopStart >= 0; }
    void Dec_Loop_Start() {
        if (LoopStart > 0) LoopStart--;
    }
    void Set_Loop(int count, int start);
    // A commit's colour step: the steps added since the last commit forget their colours.
    void Reset_Node_Colors();

    static DynamicVectorClass<PlanningTokenClass*> Array;
    static DynamicVectorClass<TechnoClass*> Technos;
    static DynamicVectorClass<EventClass*> Events;

    TechnoClass* Owner;
    DynamicVectorClass<PlanningNodeClass*> Nodes;
    bool IsWaiting;
    EventClass LastEvent;
    int FirstNew;
    int LoopCount;
    int LoopStart;
    bool IsLoopNew;
};

#if TV2_EDITION_QM
enum : int { PLANNING_HOUSES = 24 };
#else
enum : int { PLANNING_HOUSES = 8 };
#endif
enum : int { PLANNING_HELP_COUNT = 5 };

extern int PlanningUnitCounts[PLANNING_HOUSES];
extern int PlanningPendingRefusal;
extern bool PlanningRefusalShown;
extern bool PlanningLoopClosed;
extern bool PlanningCommandFlag;
extern bool PlanningTearDown;
// The mouse's hold on the plans; kept by the interaction, only cleared by the model.
extern PlanningNodeClass* PlanningHoverNode;
extern PlanningNodeClass* PlanningPickedNode;
extern PlanningNodeClass* PlanningSelectedNode;
extern Point2D PlanningMouseDown;
extern bool PlanningDragging;
extern bool PlanningBusy;
extern int PlanningHelpCounts[PLANNING_HELP_COUNT];

// The house number all planning bookkeeping uses: the player's for any house the player controls.
int Planning_House(TechnoClass const* techno);
// The place a MEGAMISSION order points at; (-1, -1, -1) for none.
Coord Planning_Event_Coord(EventClass const& event);
ObjectClass* First_Target_Object(EventClass const& event);
// The first cursor frame standing for a planned order; -1 for an order without one.
int Get_Event_Frame(EventClass const& event);
// Drops the techno's whole plan (a captured unit's).
void Planning_Cancel_Token(TechnoClass* techno);
void Planning_Queue_Node(PlanningNodeClass* node);
// Rebuilds every queued node, in queue order.
void Planning_Process_Queue();
void Planning_Add_To_Nodes(PlanningNodeClass* node);
// The first live node led at coord; house -1 and id -1 match any.
PlanningNodeClass* Planning_Find_Node(int house, Coord const& coord, int id);
void Planning_Unlist_Node(PlanningNodeClass* node);
void Planning_Unlist_Token(PlanningTokenClass* token);
void Planning_Unlist_Techno(TechnoClass* techno);

// The token of a new techno; null while planning mode holds none.
PlanningTokenClass* Planning_New_Token(TechnoClass* techno);
// An idle unit takes the committed step at the front of its plan: it waits, and the step's order
// goes to this machine's execution list. False when no step was taken.
bool TryNextPlanningTokenNode(PlanningTokenClass* token);

void Planning_Reset();
void Planning_Reset_Wrapper();
// Leaves planning mode and commits the player's plans on every machine.
void Planning_End();
// Leaves planning mode as a scenario is cleared.
void Planning_Reset_State();
// Hands the steps taken from plans this frame to the local execution list, in the order taken.
void Planning_Flush_Events();
// The end of a frame: steps whose target has gone are dropped, stale nodes rebuilt, and the
// pending refusal shown.
void Planning_Update();
void Free_Type_Select_List();

// Planning mode's claims on the map's mouse: each answers whether planning mode took the point.
bool Planning_Mouse_AI(Point2D const& point);
bool Planning_Left_Press(Point2D const& point);
bool Planning_Left_Release(Point2D const& point);
bool Planning_Right_Press(Point2D const& point);
bool Planning_Right_Release(Point2D const& point);
// Whether planning mode can take the selection and add an order to it.
bool Is_Planning_Selection_Valid();
bool Planning_Can_Add();

struct INoticeSink;
// Told 4551 when planning mode starts and 4552 when it ends.
extern INoticeSink* PlanningSink;
void Planning_Set_Sink(INoticeSink* sink);

// Planning mode takes the player's orders instead of the outgoing list.
bool Planning_Is_Active();
// Makes a planned order of the event and sends it to every machine.
void Planning_Send_Event(EventClass const& event);
// Asks every machine to connect the unit's plan to the node.
void Planning_Send_Pair(AbstractClass* unit, PlanningNodeClass* node);
// Refuses a command planning mode cannot hold, with its message.
void Planning_Refuse_Event(EventClass const& event);
// An executed order of planning mode (a planned mission, a link, a commit, a deleted node). The
// events come from peers and recordings: each acts only on its own house's units and nodes.
void Planning_Execute(EventClass const& event);

// What a planned order may follow.
enum PlanOrderType : int {
    PLANORDER_OK = -1,
    PLANORDER_REFUSED = 0,
    PLANORDER_AFTER_TERMINATING = 1,
    PLANORDER_AFTER_CONTINUAL = 2,
};
// The notice shown at the end of the frame after a planned order.
enum PlanRefuseType : int {
    PLANREFUSE_TERMINATING = 0,
    PLANREFUSE_CONTINUAL = 1,
    PLANREFUSE_PLAN_FULL = 2,
};

// Makes the order the next step of the techno's plan and of every plan ending at the same node;
// true when the order is part of the plan afterwards.
bool Planning_Add_Order(TechnoClass* techno, EventClass const& event);
int Planning_Order_Kind(TechnoClass const* techno, EventClass const& event);
// Every unit ending at source takes the order at target, with itself as Whom.
void Planning_Copy_Members(PlanningNodeClass* target, PlanningNodeClass* source, EventClass event);
// Joins the plan of the node's lead there, or closes the techno's own plan into a loop at it.
void Planning_Path_Add(TechnoClass* techno, PlanningNodeClass* node);
void Planning_Path_Append(TechnoClass* techno, PlanningNodeClass* node);
void Planning_Close_Loop(TechnoClass* techno, PlanningNodeClass* node);
// A plan whose first node holds a unit that attacks on the move attacks on every move of its loop.
void Planning_Convert_Loop_Moves(TechnoClass* techno);
// Takes the node out of every plan that holds it.
void Planning_Remove_Node(PlanningNodeClass* node);
// False only for a click on the unit itself while planning mode is on.
bool Planning_Allows_Event_Type(int action);
// The notice an order leaves for the end of the frame; -1 none.
int Planning_Event_Result(PlanningTokenClass const* token, EventClass const& event);
void Planning_Set_Pending_Refusal(int kind);
bool Planning_Stop_Type(int type);
bool Planning_Terminal_Mission(int mission);
bool Planning_Cell_Mission(int mission, EventTarget const& reference);
bool Planning_Order_Stays_Put(TechnoClass const* techno, int mission, EventTarget const& reference);
// Whether both plans end at a node that holds the other's unit (or both are empty).
bool Planning_Same_Last_Node(PlanningTokenClass const* a, PlanningTokenClass const* b);
// Commits the house's plans; units idle before the commit start them at once.
void Commit_Plans(int house);
// Whether the unit may start its plan now: guarding, or attacking or guarding a place.
bool Planning_Mission_Allows(TechnoClass const* techno);
// Keeps a copy of a step taken from a plan for this frame's flush.
void Planning_Store_Event(EventClass const& event);

// A refusal shows its message and scolds, at most once a frame.
void Planning_Refuse(char const* label);
// Unselects everything, then refuses kind 0, 1 or 2 of the pending refusals.
void Planning_Refuse_Command(int kind);
// Refuses a stop, scatter or deploy order; any other is let be.
void Planning_Refuse_Order(EventClass const& event);
// Refuses kind 0 (aircraft), 1 (building) or 2 (other) of Planning_Selection_Kind.
void Planning_Refuse_Selection(int kind);
// A message line for the label, without the latch or the sound.
void Planning_Message(char const* label);
// The first-time help: 3 the loop's, 4 the deletion's.
void Planning_Help(int index);
// Finds the node under the mouse that the selection may use, from the nodes drawn last frame.
void Planning_Hover();
// An order executed for the techno (null included) drops its pending planned order; the event is
// the mission order's own, null for every other order.
void Planning_Clear_Techno(TechnoClass* techno, EventClass const* event);
// Selects the other members of the techno's planned group.
void Planning_Select_Members(TechnoClass* techno);

// Enters planning mode.
void Planning_Begin();
// The mode's start or end message, by the command bar's button or by the key.
void Planning_Intro(bool by_button, bool starting);
// Planning mode cannot plan an area guard: says so.
void Planning_Refuse_No_Guard_Area();
// The node the player selected with nothing else selected; null for none.
PlanningNodeClass* Planning_Selected_Node();
void Planning_Set_Selected_Node(PlanningNodeClass* node);
void Planning_Clear_Selected_Node();
#if !TV2_EDITION_QM
inline void Planning_Show_Help(bool by_button, bool starting) {
    Planning_Intro(by_button, starting);
}
inline void Planning_Refuse_Area_Guard() {
    Planning_Refuse_No_Guard_Area();
}
#endif

// A square of the size centred on the point.
TRect<int> Planning_Centered_Rect(Point2D const& point, int size);
// Why the selection may not connect to the node: -1 it may, 1 a selected plan loops, 5 a selected
// plan is empty or lacks the node, 2 the node ends a selected plan, 3 it is the one before.
int Planning_Selection_Node_State(PlanningNodeClass const* node);
// The hover node when the point hits it.
PlanningNodeClass* Planning_Node_At(Point2D const& point);
// The first node, of all or of those drawn, whose box holds the point.
PlanningNodeClass* Planning_Pick_Node(Point2D const& point);
PlanningNodeClass* Planning_Pick_Drawn(Point2D const& point);
PlanningNodeClass* Planning_Find_Drawn(Coord const& coord);
void Planning_Add_To_Drawn(PlanningNodeClass* node);
void Planning_Clear_Drawn();
PlanningNodeClass* Planning_Get_Picked_Node();
void Planning_Set_Picked_Node(PlanningNodeClass* node);
// Sends a connection to the picked node for every unit ending with a selected one; with nothing
// selected, the node becomes the selected node.
void Planning_Connect_Selection();

// ---- Drawing the plans over the battlefield ----

// The dashes of the plans' lines, one entry a pixel.
extern bool PlanningDashes[16];

// The three steps of the tactical view's render while planning mode is on: the outline pass (which
// lists the drawn nodes anew), the colour pass, and the frames of the hover and selected nodes.
void Planning_Redraw();
void Planning_Draw_All();
void Planning_Draw_Remembered();
void Planning_Draw_Node(PlanningNodeClass* node);
void Planning_Draw_Techno(TechnoClass* techno);
void Planning_Draw_Filled_Node(PlanningNodeClass* node);
#if TV2_EDITION_QM
void Draw_Filled_Unit_Waypoints(TechnoClass* techno);
#else
void Planning_Draw_Filled_Techno(TechnoClass* techno);
#endif
void Planning_Fill_Node(PlanningNodeClass* node);
void Planning_Draw_Dot(Point2D const& point, int color);
void Planning_Fill_Dot(Point2D const& point, int color);
// One copy of the line moved sideways by offset, clipped to the tactical view.
void Planning_Draw_Line(Point2D const& p1, Point2D const& p2, int offset, int color, bool dashed);
void Planning_Draw_Thick_Line(Point2D const& p1, Point2D const& p2, int width, int color);
void Planning_Draw_Dashed_Thick_Line(Point2D const& p1, Point2D const& p2, int width, int color);
// The markers half-way along a line of 37 pixels or more.
void Planning_Draw_Midpoint(Point2D const& p1, Point2D const& p2, int color);
void Planning_Draw_Midpoint_Shape(Point2D const& p1, Point2D const& p2, int line_color, int contrast_color,
                                  int frame);
TRect<int> Planning_Inflate(TRect<int> const& rect, int n);
int Planning_Techno_Color(TechnoClass const* techno);
int Planning_Dim_Color(TechnoClass const* techno);
int Planning_Bright_Color(TechnoClass const* techno);
int Planning_Adjusted_Pixel(RGBClass const& rgb, RGBClass const& toward, int ratio);
int Planning_Pixel(RGBClass const& rgb);
Point2D Planning_Coord_Pixel(Coord const& coord);
Coord Planning_Event_Or_Object_Coord(EventClass const& event, TechnoClass const* techno);
Point2D Planning_Event_Pixel(EventClass const* event, TechnoClass const* techno);
int Planning_Mega_Frame(TechnoClass const* techno);
int Planning_Guard_Frame(TechnoClass const* techno);
// An area guard that neither moves nor has a target shows no order.
bool Planning_Idle_Mover(TechnoClass const* techno);

#if TV2_EDITION_QM
bool Planning_Mouse_Down(int x, int y);
bool Planning_Mouse_Down(Point2D const& point);
#endif
// -1 when every selected object takes waypoint orders, else the first one's kind: 0 aircraft,
// 1 building, 2 anything else.
int Planning_Selection_Kind();
// The house's count of units with plans; a house out of range reads 0 and is left alone.
int Planning_Count(int house);
void Planning_Recount(int house);
#if TV2_EDITION_QM
void Planning_Uncount(int house);
#endif
