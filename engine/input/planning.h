// Planning mode's resets, its frame steps and the remembered type-select names, as the start-up,
// the frame and the shutdown reach them.
#pragma once

#include "foundation/point.h"

class TechnoClass;

// A techno's place in planning mode: the node chain of orders planned for it.
class PlanningTokenClass {
public:
    // Frees a token and the nodes it holds.
    static void Destroy(PlanningTokenClass* token);
};
// The token of a new techno; null while planning mode holds none.
PlanningTokenClass* Planning_New_Token(TechnoClass* techno);
// Moves the token on to its next planned order; false when there is none.
bool TryNextPlanningTokenNode(PlanningTokenClass* token);

void Planning_Reset();
void Planning_Reset_Wrapper();
// Leaves planning mode, dropping what was planned.
void Planning_End();
// Leaves planning mode as a scenario is cleared.
void Planning_Reset_State();
// Frees the planning nodes that were let go this frame.
void Planning_Free_Nodes();
// Advances the planned paths by one frame.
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

class EventClass;
// Planning mode takes the player's orders instead of the outgoing list.
bool Planning_Is_Active();
// Makes a planned order of the event.
void Planning_Send_Event(EventClass const& event);
// Refuses a command planning mode cannot hold, with its message.
void Planning_Refuse_Event(EventClass const& event);
// An executed order of planning mode (a planned mission, a link, a commit, a deleted node).
void Planning_Execute(EventClass const& event);
// An order executed for the techno (null included) drops its pending planned order; the event is
// the mission order's own, null for every other order.
void Planning_Clear_Techno(TechnoClass* techno, EventClass const* event);
// Selects the other members of the techno's planned group.
void Planning_Select_Members(TechnoClass* techno);

// A point of a planned path.
class PlanningNodeClass {
public:
    // Asks every machine to delete the node.
    void Send_Delete_Event();
};
// Enters planning mode.
void Planning_Begin();
// The mode's start or end message, by the command bar's button or by the key.
void Planning_Intro(bool by_button, bool starting);
// Planning mode cannot plan an area guard: says so.
void Planning_Refuse_No_Guard_Area();
// The node the player selected with nothing else selected; null for none.
PlanningNodeClass* Planning_Selected_Node();
