// The tables that decide, per dialog id and control id, how a control of a game-styled dialog is
// drawn and behaves, the set-up passes that apply them, and the layer's message senders. A
// dialog without a record counts as id 0, which no table names.
#pragma once

#include <windows.h>

#include "ownerdraw/ownerdraw.h"

class ConvertClass;
class Surface;
typedef struct SHPStruct ShapeSet;

int Dialog_ID_Of_Window(HWND dialog);

// Dialog sets.
bool Kind_Test(int dialog_id);
bool Is_Listed_Kind(int dialog_id);
bool Is_Sidebar_Dialog(int dialog_id);
#if TV2_EDITION_QM
bool Is_Quick_Control_D(int control_id);
#endif

// Typed statics and their typing.
bool Is_Tested_Control(HWND dialog, HWND control);
int Control_Typing_Interval(HWND dialog, HWND control);
int Control_Typing_Step(HWND dialog, HWND control);
int Control_Typing_Glow(HWND dialog, HWND control);
int Typed_Char_Sound(HWND dialog, HWND control);

bool Is_Special_Control(HWND dialog, HWND control);
ConvertClass* Get_Static_Drawer(HWND dialog, HWND control);
int Control_Slot_Count(HWND dialog, HWND control);
// The edge inset, not a sound.
int Control_Sound_Slot(HWND dialog, HWND control);
// The dialog's strip items.
bool Is_Owner_Tested_Control(HWND dialog, HWND control);
// An owner-drawn push button of class code 0.
bool Is_Plain_Control(HWND control);

void Send_Control_Value(HWND control, unsigned char value);
void Send_Control_Flag(HWND control, unsigned char flag);
void Send_Control_Pair(HWND control, int a, int b);
// Gives the focus to the next (or previous) tab stop of the control's dialog; false when that
// is the control itself.
bool Focus_Next_Tab_Item(HWND control, bool previous);

namespace OwnerDraw {

// A (window, message) pair the common procedure is handling.
struct CtrlMsgData {
    HWND Window;
    UINT Message;
    bool operator==(CtrlMsgData const& other) const {
        return Window == other.Window && Message == other.Message;
    }
};

Surface* Control_Image(HWND dialog, HWND control);
void Set_Control_Image(HWND control, Surface* surface);
// One tick of a typed static's timer: the shown count grows by the step until the glow has run
// off the caption's end, when timer 0 is killed; false from then on.
bool Step_Typing(HWND control);
bool Is_Animated_Control(HWND dialog, HWND control);
int Control_Animation_Loops(HWND dialog, HWND control);
int Control_Animation_Rate(HWND dialog, HWND control);
ShapeSet* Control_Animation_Shape(HWND dialog, HWND control, bool& owned);
bool Is_Default_Button(HWND dialog, HWND control);
bool Is_Text_Control(HWND control);
int Control_Text_Style(HWND dialog, HWND control);
bool Is_Control_Checked(HWND control);

// Set-up passes over a dialog's controls; 1.
BOOL CALLBACK Assign_Control_Sounds(HWND control, LPARAM ignored);
BOOL CALLBACK Init_Control_Animation(HWND control, LPARAM ignored);
BOOL CALLBACK Reset_Tested_Control(HWND control, LPARAM ignored);

} // namespace OwnerDraw

// The window times the message, in 32 bits.
unsigned Hash_CtrlMsg(OwnerDraw::CtrlMsgData const& key);
