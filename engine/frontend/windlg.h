// The stack of game-styled dialogs (closing one closes every dialog above it), the scaling of
// dialog templates to the screen, control rectangles relative to the main window, a font cache,
// and the placement of a dialog over the window it belongs to.
#pragma once

#include <windows.h>

#include "foundation/vector.h"
#include "ownerdraw/arraylist.h"

constexpr int DIALOG_STACK_SIZE = 64;
// Sent to the dialog that comes on top again when those above it are closed.
constexpr UINT WM_DIALOG_ON_TOP = WM_USER + 176;
// Sent around a modal wait: lparam 1 as it starts, 0 as it ends.
constexpr UINT WM_DIALOG_MODAL = WM_USER + 169;

struct DialogStackEntry {
    HWND Window;
    int ResourceID;
};

// Bottom first.
extern DialogStackEntry DialogStack[DIALOG_STACK_SIZE];
extern int DialogStackCount;
extern HWND CurrentDialog;
extern int CurrentDialogResource;
extern int g_LastResponse;
// Owner-drawn dialogs open now, whichever way they were opened.
extern int _dialog_count;
// The client size of template 198 that every dialog is scaled against; 0 until measured.
extern int DialogReferenceWidth;
extern int DialogReferenceHeight;

HWND WS_Create_Dialog(HINSTANCE instance, int id, HWND parent, DLGPROC procedure, bool show);
// A null window is the top dialog; false when there was none to close.
bool WS_Destroy_Dialog(HWND window, int response);
int WS_Wait_Dialog(HWND window, bool (*stop)(), int ignored, bool modal, bool show);
bool WS_Has_Dialog(HWND window);
HWND WS_Find_Dialog(int id);
HWND WS_Next_Upper_Dialog(HWND window);
HWND WS_Next_Lower_Dialog(HWND window);
// The topmost dialog of the front end, null when none is open.
HWND WS_Top_Window();
int WS_Top_Window_ID();
int WS_Last_Response();

BOOL CALLBACK Resize_Dialog(HWND window, LPARAM child);
void Resize_Dialogs(HWND dialog);
INT_PTR CALLBACK Resize_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
bool Get_Dialog_Resolution(int id, DLGPROC procedure, int ignored, POINT* size);

// The window's rectangle relative to the main window's client origin, as the owner-drawn layer
// paints it into the game's surfaces.
BOOL OwnerDraw_GetRectangle(HWND window, RECT* rectangle);

struct EzFont {
    char FaceName[128];
    int Width;
    int Height;
    int Attributes;
    HFONT Font;
    bool operator==(EzFont const& other) const { return Font == other.Font; }
    bool operator!=(EzFont const& other) const { return !(*this == other); }
};
// The font cache keeps its fonts in the owner-drawn layer's array, in the order they were made.
using EzFontList = ArrayList<EzFont>;
extern EzFontList g_EzFonts;

// Attributes: bit 0 bold, 1 italic, 2 underline, 3 strike-out. Null without a context when the
// font is not cached yet.
HFONT WS_Get_Font(HDC context, char const* face, int width, int height, int attributes);
HFONT Ez_Create_Font(HDC context, char const* face, int width, int height, int attributes);

class INIClass;

// Centres a window in another's client area (the main window's is the video mode's size), or in
// its owner; a window larger than the other is put at 0.
void Center_Window_Within_Window(HWND window, HWND other);
void Center_Window_Within_Window(HWND window);
// The index of the first row from `start` whose item data is `data`, or -1.
int ComboBox_Find_Item_Data(HWND combo, int start, LPARAM data);
// Captures the software cursor for the window, or releases it and redraws the window whole.
void Capture_Or_Release_Mouse(HWND window, bool release);
// "%s%d" of the prefix and the number ("%d" without a prefix), in one buffer each call reuses.
char const* Make_Identifier(char const* prefix, int number);

// A window's position ("X", "Y") and its tree and list views ("TV%d", "LV%d") in an INI section.
void read_views_from_ini(char const* section, HWND window, INIClass& ini);
void write_views_to_ini(char const* section, HWND window, INIClass& ini);
void read_view_from_ini(HWND control, INIClass& ini);
void write_view_to_ini(HWND control, INIClass& ini);

// What a dragged tree item is over: sent to the receiver with WM_USER + 200 (over) and + 202 (drop).
struct TreeDragReport {
    HWND Under;
    HWND Receiver;
    HWND Tree;
    HTREEITEM Item;
    POINT Screen;
    POINT Received;
    POINT Local;
};
// Starts dragging the notification's item when it has item data and the owner agrees (WM_USER +
// 201 answered non-zero).
bool TreeView_Begin_Drag(HWND owner, HWND tree, NMTREEVIEWA const* notification);
// True when the window under the point takes the drop.
bool TreeView_On_Mouse_Move(POINT point);
void TreeView_End_Drag(POINT point);
// While dragging with the cursor d pixels above or below the tree: scrolls a line and restarts the
// timer at max(5, 500 - 40 d) ms, which it answers; 0 when nothing was done.
int TreeView_handle_item_drag(UINT_PTR timer);
TreeDragReport TreeView_get_item_data(POINT point);
// Collapse (1) and expand (2) set the item's two images; true when it expanded.
bool TreeView_set_item_image(HWND tree, NMTREEVIEWA const* notification, int collapsed, int expanded);
// In-place editing: the edit control's limit and the buffer the edited text goes to; the text set
// answers its length, 0 when the editing was cancelled.
void TreeView_set_edit_text(HWND tree, char* buffer, int limit);
int TreeView_set_item_text(TVDISPINFOA* info);
