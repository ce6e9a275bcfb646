// The owner-drawn message box of the lobbies and the online screens: a template by its kind, the
// kind's buttons shown, and a modal wait that keeps the caller's idle work going.
#pragma once

#include <windows.h>

// The box's kinds: 0 OK; 1 OK and Cancel; 4 Yes and No.
constexpr int OD_BOX_OK = 0;
constexpr int OD_BOX_OK_CANCEL = 1;
constexpr int OD_BOX_YES_NO = 4;

// The templates: OK alone, OK and Cancel, Yes and No, and every other kind (also every kind with
// the flag); and their controls.
constexpr int OD_BOX_TEMPLATE_OK = 208;
constexpr int OD_BOX_TEMPLATE_OK_CANCEL = 252;
constexpr int OD_BOX_TEMPLATE_YES_NO = 294;
constexpr int OD_BOX_TEMPLATE_OTHER = 251;
constexpr int OD_BOX_TEXT = 1456;
constexpr int OD_BOX_YES = 6;
constexpr int OD_BOX_NO = 7;

// The template kind `type` opens, with or without the flag.
int ODMessageBox_Template(int type, bool flag);
// Shows the text and waits for a button: the answer is the id of the button (1 OK, 2 Cancel, 6
// Yes, 7 No); 2 when `idle`, run on every pass, answers true (or the application closes). A null
// or empty text shows nothing and answers 0, as does a box whose template cannot be opened.
int ODMessageBox(WCHAR const* text, int type, bool (*idle)(), bool flag);
INT_PTR CALLBACK ODMessageBox_Proc(HWND box, UINT message, WPARAM wparam, LPARAM lparam);
