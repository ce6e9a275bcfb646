// The native enhancements' seams in the game flow: the render size, the sidebar height for a
// screen height, the main loop's pass with its hooks, the map zoom's frame and end, the dialog
// screen size and the in-play state.
#pragma once

#include <cstdint>

#include "enhancements/enhancements.h"
#include "foundation/defines.h"

#if TV2_EDITION_QM
// Decides the render scale for the mode about to be set (already the laid-out size).
void Qm_Render_Size(int width, int height);
// The game screen size the interface is laid out for.
void Qm_Game_Mode_Size(int& width, int& height);
// The size the sidebar art is laid out for: the game screen's in play, the screen's own outside.
void Qm_Art_Size(int& width, int& height);
// Whether the sidebar surface must be made again for that screen height.
bool Qm_Sidebar_Remake(int height);
// The sidebar art was laid out for that size.
void Qm_Art_Laid_Out(int width, int height);
// Fit the chrono swirl to the shown map area: the processed area, its centre and squared radius.
void Qm_Chrono_Swirl_Area(unsigned short*& destination, unsigned short const*& source, int& width,
                          int& height, int& destination_skip, int source_pitch);
float Qm_Chrono_Swirl_Centre(int axis, int size);
float Qm_Chrono_Swirl_Radius2(float r2);
#else
// May enlarge the game screen for the render scale.
void RB_Render_Size(int* width, int* height);
#endif
// Moves a tooltip of the map into the zoomed view.
void RB_Tooltip_Zoom(bool on_map, int& x, int& y, int width, int height);
// Starts the HD vehicles for a game.
void RB_Hd_Vehicles_Start();
// A pinch's zoom step for the next frame (anchor in pixels from the tactical area's top left),
// and the zoom asked for.
extern "C" void tv2_native_zoom_by(double factor, double x, double y);
extern "C" double tv2_native_zoom();
// The sidebar's height on a screen of that height.
int RB_Sidebar_Height(int screen_height);
// The sidebar's left edge for the view's right edge, and its bottom for the view's bottom.
int RB_Sidebar_X(int x);
int RB_Sidebar_Bottom(int y);
// The command bar's right end when the art is laid out for a width, and (base) its top.
int RB_Command_Bar_Right(int width, int right);
#if !TV2_EDITION_QM
int RB_Command_Bar_Top();
#endif

// One pass of the main loop with the port's frame duties; true when the game is over.
#if TV2_EDITION_QM
bool qm_native_main_loop();
// Ends the in-play state that the seam starts.
void qm_native_play_over();
#else
bool RB_Main_Loop_Seam();
#endif
// Whether the network wait may run a pass of input, tactical AI and rendering now.
bool RB_Wait_Pass_Due();
// An automated skirmish is set and the seam has run a frame.
bool RB_Skirmish_Played();
// TV2_NATIVE_UNCAPPED is set: a harness run that checks the game's state, not its pacing, waits on
// no wall clock of the game's (the frame floor, the start-up picture's hold).
bool RB_Uncapped();
// The frames the seam has run (the first is 1), and when it last finished its pacing step.
extern int rb_loop_frames;
extern uint64_t RB_Last_Frame_Ns;

// The map zoom's part of a frame, and its end when the game is over.
void RB_Map_Zoom_Frame();
void RB_Map_Zoom_End();
// The play zoom is put aside as a scenario is named, and taken up once it starts.
void RB_Map_Zoom_Leave();
void RB_Map_Zoom_Start();
// A loaded game takes the map zoom of the settings.
#if TV2_EDITION_QM
void Qm_Map_Zoom_Load();
#else
void RB_Map_Zoom_Load();
#endif
#if TV2_EDITION_QM
// Lays the expansion's own interface art out for the video size after a mode change.
void Qm_Art_Relayout();
// The play resolution the port chooses; false when the mode stays.
bool Qm_Game_Mode_Change(int& width, int& height);
#endif
// Keeps the countdown block's corner inside the shown map area while the map is zoomed.
void Qm_Timer_Corner(int& x, int& y);
// Switches to the dialog screen size and back.
void RB_Dialog_Screen(bool on);
// Pans the map view by a pixel delta; false without a view (the pointer position is not used).
extern "C" bool tv2_native_scroll_map(int x, int y, int dx, int dy);

// The modern mouse controls' filters of the map's clicks: a left release's action (the object may
// change too) and its end, whether a right release gives an order, and a right release's action
// (0 for none).
class ObjectClass;
ActionType RB_Modern_Left_Up(ObjectClass*& object, ActionType action, bool band_drag);
void RB_Modern_Left_Done();
bool RB_Modern_Right_Order(bool dragged);
ActionType RB_Modern_Right_Action(ActionType action);
// The radar's gadget flags with the left and right buttons' press and release traded under the
// modern controls; unchanged under the game's own.
unsigned RB_Modern_Radar_Flags(unsigned flags);

// The build icons' way of sending an order: the event into the outgoing list, with the five-item
// queue on and Shift held up to five copies as room allows. False when the list had no room for
// the first.
class EventClass;
bool RB_Queue_Five_Add(EventClass const& event);
