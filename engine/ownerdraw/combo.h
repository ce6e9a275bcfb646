// The owner-drawn combo box and its open list: the state both read.
#pragma once

#include <windows.h>

namespace OwnerDraw {

// The combo whose list is open.
extern HWND Combo_Owner;

// The text of one combo row into `buffer` (at most `size` - 1 characters, always terminated); its
// length, 0 and an empty buffer when the row has no node.
int Get_Item_Text(HWND combo, int index, WCHAR* buffer, int size);
// The colour the combo's table holds for an item shown with a colour (0..49), else -1.
int Combo_Item_Color(HWND combo, int index);
// The open list window of a combo, null while it is closed.
HWND Combo_Drop_Window(HWND combo);

} // namespace OwnerDraw
