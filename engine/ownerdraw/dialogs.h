// Opening, running and closing the game-styled dialogs on the front end's dialog stack: the slides
// of their button strip, one pass of the loop that keeps the game alive under a waiting dialog, the
// default procedure every dialog procedure asks first, the small message box, and dialogs run
// until a controller says they are done.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/point.h"
#include "foundation/wstring.h"
#include "frontend/artsets.h"
#include "frontend/ownerdraw.h"

class ConvertClass;
typedef struct SHPStruct ShapeSet;

// What WM_INITDIALOG's lParam points at while a dialog is made; lives only for that call.
struct DialogCreateParam {
    uint16_t ResourceID;
    // The caller's value; a controller's address for a controlled dialog.
    LPARAM Value;
};

// The width of the screen the shell's art is drawn for.
extern int Base_Screen_Width;

// Outstanding releases of the game's mouse capture.
extern int Mouse_Release_Depth;

namespace OwnerDraw {

// Until the owner-drawn paint procedures exist: the shown dialog drawn plainly on the back surface
// and presented.
void Paint_Plain_Dialog(HWND dialog);
// True for a prepared dialog whose every shown control has a procedure of the layer that draws it:
// such a dialog is shown by its handlers alone, without the plain picture.
bool Draws_Every_Control(HWND dialog);

// Stores the id in an existing record's DialogID; a window without one gets none.
void Set_Dialog_Kind(HWND window, int id);

// The pieces a slide draws, one call per piece per frame before the frame is shown.
enum SlidePieceKind {
    SLIDE_MP_BUTTON,
    SLIDE_TOP,
    SLIDE_WARNING,
    SLIDE_STRIP,
    SLIDE_EMPTY,
    SLIDE_BACK,
    SLIDE_CHAT
};
struct SlidePiece {
    int Step;
    SlidePieceKind Kind;
    // The strip slot for strip pieces, else 0.
    int Slot;
    ShapeSet const* Shape;
    int ShapeFrame;
    Point2D Where;
};
// Sees every piece drawn; null: none watches.
extern void (*Slide_Piece_Seam)(SlidePiece const& piece);
// The clock the slide-out wait reads (GetTickCount), and the pause after each slide frame (Sleep).
extern DWORD (*Dialog_Clock)();
extern void (*Slide_Pause)(DWORD milliseconds);

// Plays the whole transition at once.
void Slide_Dialog(HWND dialog, bool opening);
BOOL CALLBACK Enable_Animated_Control(HWND control, LPARAM flag);
void Enable_Animated_Controls(HWND dialog);
void Disable_Animated_Controls(HWND dialog);
void Set_Control_Disabled(HWND control, bool disabled);
void Set_Dialog_Hidden(HWND dialog);
void Clear_Dialog_Hidden(HWND dialog);
void Set_Dialog_Waiting(HWND dialog);
void Clear_Dialog_Waiting(HWND dialog);

INT_PTR CALLBACK Cancel_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void Set_Custom_Message_Box_Text(HWND dialog, WCHAR const* text);
// Each answers the depth after it.
int Release_Mouse_For_Dialog();
int Release_Mouse();

// The dialog procedure reports to the controller; the runner only polls it.
class DialogControl {
public:
    virtual ~DialogControl() = default;
    virtual void Set_Window(HWND dialog, intptr_t value) = 0;
    virtual bool Is_Done() = 0;
    virtual intptr_t Get_Window() = 0;
    virtual bool Is_Cancelled() = 0;
};

class SimpleDialogControl : public DialogControl {
public:
    void Set_Window(HWND dialog, intptr_t value) override;
    bool Is_Done() override { return Done; }
    intptr_t Get_Window() override { return Choice; }
    bool Is_Cancelled() override { return false; }

    intptr_t Choice = 0;
    bool Done = false;
};

// Runs the dialog until the controller is done or cancelled, or the game ends; the controller's
// value, 0 when the dialog is not made. The creation record's value is the controller.
intptr_t Controlled_Dialog(int id, DLGPROC procedure, DialogControl* controller);
void End_Control_Wait(HWND dialog, int ignored);

} // namespace OwnerDraw

// Plays a requested slide-out; dialog procedures call it while painting.
void Slide_Pending_Dialog(HWND dialog);
// Prepares a dialog for the game's look (WM_INITDIALOG, or right after a creation without record).
void Show_Dialog(HWND dialog, int id);
// Moves the window within the main window's client area keeping its size; -1 keeps a coordinate.
BOOL Move_Window(HWND window, int x, int y);

// Each answers the text message's result, 0 (and an empty string) when there is no text.
int Get_Control_Text(HWND window, Wstring& text);
int Get_Window_Wide_Text(HWND window, WideWstring& text);
int Get_List_Item_Text(HWND list, int index, Wstring& text);
int Get_List_Item_Wide_Text(HWND list, int index, WideWstring& text);
int Get_Combo_Item_Text(HWND combo, int index, Wstring& text);
int Get_Combo_Item_Wide_Text(HWND combo, int index, WideWstring& text);
// Delete every item, last first; 0.
int Clear_ComboBox(HWND combo);
int Clear_List_Box(HWND list);
