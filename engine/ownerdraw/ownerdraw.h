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
    // fills its text and flag. Null, the list unchanged, when there is no memory for it.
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
// Set while the dialog stack creates a dialog: its preparation holds the dialog's own set-up
// message (1175), which the stack sends once the dialog is on it, so that it arrives once.
extern bool HoldDialogNotice;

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

// The layer's colour and size defaults (colours 0x00BBGGRR), under each edition's names.
#if TV2_EDITION_QM
#define OWNERDRAW_NAME(expansion, base) expansion
#else
#define OWNERDRAW_NAME(expansion, base) base
#endif
// Type, expansion name, base name, value.
#define OWNERDRAW_DEFAULTS(X)                                                                                \
    X(int, ControlInsetPx, Border_Width, 1)                                                                  \
    X(int, ScrollButtonBevelAlpha, Glow_Color, 127)                                                          \
    X(COLORREF, PrimaryTextColor, Text_Color, 0x00FFFF)                                                      \
    X(COLORREF, AltComboTextColor, Highlight_Text_Color, 0xEEEEEE)                                           \
    X(COLORREF, ImeCompositionTextColor, Tab_Text_Color, 0x009F9F)                                           \
    X(COLORREF, CaretColor, White_Color, 0xFFFFFF)                                                           \
    X(COLORREF, ListSelectionFillColor, Fill_Color, 0x0000FF)                                                \
    X(COLORREF, AltSelectionFillColor, Pressed_Fill_Color, 0x626262)                                         \
    X(COLORREF, DefaultBorderColor, Default_Frame_Color, 0x0000FF)                                           \
    X(COLORREF, AltBorderColor, Alternate_Frame_Color, 0x929292)                                             \
    X(COLORREF, DisabledTextColor, Disabled_Text_Color, 0x00009F)                                            \
    X(COLORREF, AltDisabledTextColor, Light_Grey_Color, 0x8F8F8F)                                            \
    X(COLORREF, DisabledBorderColor, Frame_Color, 0x00009F)                                                  \
    X(COLORREF, AltDisabledBorderColor, Dark_Grey_Color, 0x646464)                                           \
    X(int, DisabledOverlayAlpha, Dim_Alpha, 96)                                                              \
    X(COLORREF, SelectedTabTextColor, Olive_Color, 0x00AAAA)                                                 \
    X(COLORREF, TooltipBackgroundColor, Dark_Brown_Color, 0x221B0B)                                          \
    OWNERDRAW_EXPANSION_DEFAULTS(X)
#if TV2_EDITION_QM
#define OWNERDRAW_EXPANSION_DEFAULTS(X)                                                                      \
    X(COLORREF, BevelLightColor, BevelLightColor, 0xC5BEA7)                                                  \
    X(COLORREF, BevelShadowColor, BevelShadowColor, 0x807A68)
#else
#define OWNERDRAW_EXPANSION_DEFAULTS(X)
#endif
#define OWNERDRAW_DECLARE_DEFAULT(type, expansion, base, value) extern type OWNERDRAW_NAME(expansion, base);
OWNERDRAW_DEFAULTS(OWNERDRAW_DECLARE_DEFAULT)
#undef OWNERDRAW_DECLARE_DEFAULT

// Sets every default above.
void OWNERDRAW_NAME(Initialize, Init_Default_Colors)();

// Set once the two window classes are registered.
extern bool Classes_Registered;
// Registers "ComboDropWin" and "NewEdit" once.
void Register_Window_Classes();
// Subclasses the dialog and every control, swapping visible edit fields for "NewEdit" windows,
// with the paint held off meanwhile; 1.
int PrepareDialogChildControls(HWND dialog, LPARAM parameter);
// Subclasses one window with its class's procedure and completes its record; 1.
BOOL CALLBACK InitializeCtrl(HWND window, LPARAM parameter);
// Stores the flag in the window's record, making one if needed; 1.
BOOL CALLBACK Set_Paint_Disabled(HWND window, LPARAM flag);
// Swaps a visible, enabled Edit for a "NewEdit" list window of the same id; 1.
BOOL CALLBACK Replace_Edit(HWND window, LPARAM ignored);
LRESULT CALLBACK New_Edit_Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The file name of the dialog background picture, from the game executable's data; null: none.
extern char const* Dialog_Back_Name;
// Gives the dialog its drawer and backdrops by its id and answers the drawer; null without a
// record.
ConvertClass* Set_Control_Art(HWND dialog);
// The record's drawer, backdrop and 640-wide backdrop; null without a record.
ConvertClass* Control_Drawer(HWND window);
ShapeSet* Control_Shape(HWND window);
ShapeSet* Control_Shape_640(HWND window);

} // namespace OwnerDraw

// Once the masks are built and the pictures cached.
#if TV2_EDITION_QM
namespace Game {
extern bool PCXInitialized;
}
#else
namespace OwnerDraw {
extern bool Masks_Ready;
}
#endif
// Caches every dialog picture the game folder has, in its list's order.
void ODCacheImages();
// The edition's picture names in caching order into `names` (at most `room`); answers how many
// there are. The background's name comes first, null while there is none.
int ODPictureNames(char const** names, int room);
