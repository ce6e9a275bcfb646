// The engine's answer to a named script point: a point on the game's screen, in game-picture
// pixels, found from live state when a scripted event plays. Main thread only.
#pragma once

#include "foundation/point.h"

class GadgetClass;

// The resolver the port is given (the base build's name, and the expansion's).
bool RB_Resolve(char const* name, int* x, int* y);
bool Resolve_Bar_Point(char const* name, int* x, int* y);
bool RB_Bar_Point(char const* name, int* x, int* y);
bool RB_Point_In_View(Point2D const& pixel, char const* name);
// A signed decimal; wraps modulo 2^32 and never reports overflow.
int RB_Read_Int(char const*& text);
bool qm_harness_unit_point(char const* type, int* x, int* y);
bool qm_harness_node_point(int node, int* x, int* y);
bool qm_harness_thumb_point(int* x, int* y);
bool qm_step_resolve_point(char const* name, int* x, int* y);
// Hands the resolver to the port.
void RB_Install_Resolver();

// The identifier of a sidebar cameo's type (super weapons by their type's index, the rest by kind
// and index); null when the list has no such type.
char const* Cameo_Type_Name(int kind, int index);

// What the resolver reads of the sidebar's strips, the command bar and planning mode. A cameo's
// select button centre for a type name visible in a strip.
bool Strip_Cameo_Point(char const* name, int* x, int* y);
GadgetClass const* Strip_Cameo_Button(char const* name);
// The gadget a sidebar, command bar or radar name of the script stands for: "tab=N", "repair",
// "sell", "cameo=TYPE", "cmd=COMMAND", "thumb", "radar=X,Y"; null for other names.
GadgetClass const* Named_Button(char const* name);
// The name of the script's last resolved point and the gadget it stood for then (null for none).
char const* Last_Named_Point(GadgetClass const** button);
bool Command_Bar_Open();
// The bar slot of the command of that name (-1 for none) and the centre of its enabled button.
int Command_Bar_Slot(char const* name);
bool Command_Bar_Button_Point(int slot, int* x, int* y);
// The centre of the bar's thumb (open: the one that closes it) while it is among the screen's
// buttons.
bool Command_Bar_Thumb_Point(bool open, int* x, int* y);
int Planned_Node_Count();
bool Planned_Node_Pixel(int node, Point2D& pixel);
