// Tooltip labels of the controls of game-styled dialogs: a fixed table by dialog id and control
// id (two buttons of one dialog by their result), the label's text, and the tip-text request.
#pragma once

#include <windows.h>

#include "foundation/wstring.h"
#include "ownerdraw/ownerdraw.h"

namespace OwnerDraw {

// The record of ODM_GETTIPTEXT, which the dialog's procedure fills; index -1 is the control itself.
struct TipTextRequest {
    HWND Control;
    int Index;
    WideWstring Text;
};

// The string-table label of the control's tip, or null.
char const* Control_Tooltip_Label(HWND dialog, HWND control);
// The label's text; empty without a label.
WideWstring Control_Tooltip(HWND dialog, HWND control);
WideWstring Get_Control_Tip_Text(HWND dialog, HWND control);
WideWstring Get_Item_Tip_Text(HWND dialog, HWND control, int index);
// Asks the control which item is at the point first.
WideWstring Get_Item_Tip_Text_At(HWND dialog, HWND control, int x, int y);
// The control's kept result; -1 without a record.
void Set_Control_Result(HWND control, int value);
int Get_Control_Result(HWND control);

} // namespace OwnerDraw
