// The owner-draw layer's window records: one record per window of an owner-drawn dialog, the three
// dictionaries that reach a window's record and procedures, and the common procedure every window
// of such a dialog is given.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/wstring.h"
#include "ownerdraw/arraylist.h"
#include "ownerdraw/dictionary.h"

class BitFont;
class ConvertClass;
class MovieHandle;
class Surface;
typedef struct SHPStruct ShapeSet;

#include "ownerdraw/odmessages.h"

extern "C" {
// A window's procedure, user data or dialog-user slot, which hold whole pointers.
intptr_t tv2port_set_window_ptr(HWND window, int index, intptr_t pointer);
intptr_t tv2port_get_window_ptr(HWND window, int index);
}

// The window dictionaries hash the handle's low 32 bits in both editions.
unsigned Hash_HWND(HWND const& window);

namespace OwnerDraw {

// One item of a list or combo box: the text lives in the same allocation, after the fixed fields.
struct WinNode {
    WinNode* next;
    uint64_t UserData;
    WCHAR* Text;
    int Wide;
};

// The record's fields in order; plain values, so that a copy takes them all at once.
struct WinDataFields {
    int64_t Param;
    int ScrollBarWidth;
    HWND Buddy;
    HWND ScrollBar;
    Surface* BackCache;
    Surface* Image;
    Surface* PressedImage;
    int ComboSized;
    int PaintDisabled;
    int HoverTrack;
    WCHAR* Text;
    int TextIsNarrow;
    int UserValue;
    WinNode* Items;
    int ImeFocus;
    WideWstring* WideText;
    int Caret;
    int EditScroll;
    int TextLimit;
    int CaretBlink;
    int64_t ExtraData;
    int EditStyle;
    class MovieHandle* MovieHandle;
    int MovieLoop;
    void* MovieTimer;
    BitFont* Font;
    int ClassCode;
    int DialogID;
    int DrawMode;
    ConvertClass* Drawer;
    ShapeSet* AnimShape;
    bool AnimShapeFlag;
    int TypedCount;
    int TypingInterval;
    int TypingStep;
    int TypingGlow;
    int TypingSound;
    int FrameCount;
    int Frame;
    int StartTick;
    int TimerDelay;
    HWND FrameListener;
    bool Animating;
    int ArtKind;
    bool FillBack;
    int FillColor;
    bool PaintSuppressed;
    bool SlideEnabled;
    bool SlidePending;
    int Result;
    bool Flashing;
    bool FlashPhase;
    int DimAlpha;
    bool ColorSwatches;
    bool AltLook;
    int MaxDropItems;
    bool Waiting;
    bool LobbyArt;
    bool LobbyFrame;
    bool ChatDialog;
    bool SetupDialog;
    bool ControlValue;
    bool ControlFlag;
    int EdgeInset;
    ShapeSet* Back640;
    ShapeSet* Back;
    // Its meaning depends on the window's class and role.
    uint32_t ControlState[63];
    HFONT DCFont;
    COLORREF DCTextColor;
    COLORREF DCBkColor;
    int DCBkMode;
    int PaintState;
};

// A window's record. Held by value in `Dialogs`; reach it in place (`Find_Data`): a list's items
// are pointed at by the emulated list's item words, so a copy would leave them behind.
class WinData : public WinDataFields {
public:
    WinData();
    ~WinData();
    // The copy keeps its own `WideText`; its `Items` come in the reverse order of the source's.
    WinData(WinData const& other);
    WinData& operator=(WinData const& other);

    // Replace `Text`; an empty or null source leaves it empty.
    void Set_Text(char const* text);
    void Set_Wide_Text(WCHAR const* text);

    // A node with room for `characters` and a terminator, put at the head of `Items`; the caller
    // fills its text and flag.
    WinNode* Add_Node(int characters);
    // A node not in the list is ignored.
    void Remove_Node(WinNode* node);

private:
    void Free_Items();
};

// The user data of a "NewEdit" window, owned by it.
struct NewEditInfo {
    char ClassName[16];
    int EditStyle;
};
// The info that the window's user data holds, or null when it holds none (or something else).
NewEditInfo* New_Edit_Info(HWND window);
// Makes the window's user data a new info of the style; the window owns it.
void Attach_New_Edit_Info(HWND window, int edit_style);

extern Dictionary<HWND, WinData> Dialogs;
extern Dictionary<HWND, WNDPROC> SubclassProcs;
extern Dictionary<HWND, WNDPROC> DialogProcs;
// The dialog being prepared or laid out: the layout moves only its direct children.
extern HWND CurrentDialogHwnd;

// The window's record, still in the dictionary, or null.
WinData* Find_Data(HWND window);

// The window's procedure from before its subclassing, or null.
WNDPROC Find_Original_Proc(HWND window);
// Appends the window to the list when one is given; true.
bool Add_Window(HWND window, ArrayList<HWND>* list);
// Takes the dialog and every window under it out of the three dictionaries; true.
bool Restore_Window(HWND dialog);
// Takes one window out of the three dictionaries and the recorder's list; 1 (an enumeration
// callback).
BOOL CALLBACK Restore_Child(HWND window, LPARAM ignored);

// The procedure every subclassed window is given; it hands what it does not draw to the window's
// previous procedure.
LRESULT CALLBACK DefaultHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The owner-draw procedures chosen by class name, which the common procedure calls.
LRESULT CALLBACK ScrollBarHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ListBoxHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ComboBoxHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK TrackBarHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ProgressHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK NewEditHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK EditHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK StaticHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK SysTabHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK GroupBoxButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK OwnerDrawButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK CheckBoxButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK AutoRadioButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK HotkeyHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK SysListViewHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The open list of an owner-drawn combo box ("ComboDropWin").
LRESULT CALLBACK ComboDropWindowHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace OwnerDraw
