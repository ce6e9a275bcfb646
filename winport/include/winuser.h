// Windows, messages, timers, keyboard, cursor, metrics, rectangles and message boxes as the engine
// uses them.
#pragma once

#include "windef.h"

#ifndef WINAPIV
#define WINAPIV
#endif

// Declares the message-driven window interface: handles, the records that messages carry, their
// numbers and flags, and the functions that act on windows. A class registered with RegisterClassA
// supplies the WNDPROC for windows that CreateWindowExA makes. Posted messages wait in a queue
// until a loop takes them with PeekMessageA and passes them to DispatchMessageA, while
// SendMessageA calls the procedure and waits for its result; what a procedure does not handle goes
// to DefWindowProcA. Focus, capture and the active window are shared state, so a change made for
// one window affects others. Dialogs run on the same messages but supply a DLGPROC.
typedef WORD* LPWORD;

// Most handle kinds point to their own undefined struct, so the compiler refuses an HDC where an
// HWND is wanted. HCURSOR is an exception, being the same type as HICON.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HBRUSH__* HBRUSH;
typedef struct HMENU__* HMENU;
typedef struct HRGN__* HRGN;
typedef struct HACCEL__* HACCEL;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;

typedef LRESULT(CALLBACK* WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Returns whether the message was handled, not its result; a result for the sender goes through
// DWL_MSGRESULT.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
typedef void(CALLBACK* TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND window, LPARAM lparam);

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

// right and bottom lie just outside: left 10 and right 110 give a width of 100, and pixel 110 is
// not part of it.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;

// cy precedes cx and y precedes x, the reverse of CreateWindowExA's parameters, so fill or read it
// by field name.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef void(CALLBACK* MSGBOXCALLBACK)(struct tagHELPINFO* help);
typedef struct tagMSGBOXPARAMSA {
    UINT cbSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpszText;
    LPCSTR lpszCaption;
    DWORD dwStyle;
    LPCSTR lpszIcon;
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback;
    DWORD dwLanguageId;
} MSGBOXPARAMSA, *LPMSGBOXPARAMSA;
typedef const MSGBOXPARAMSA* LPCMSGBOXPARAMSA;

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
// Comes from PostQuitMessage and has no window, so the message loop must look for it itself; a
// window procedure does not receive it through dispatch.
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
// Bounds for a PeekMessageA filter, both ends included. 0x0100 to 0x0109 takes in WM_CHAR and
// WM_SYSCHAR but not the WM_IME_ messages, which start at 0x010D.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSDEADCHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define LB_ADDSTRING 0x0180
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
// Same number as WM_MOUSEMOVE, so both cannot be cases of one switch. The range up to 0x020A
// covers buttons and wheel but not WM_NCMOUSEMOVE.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_MOVING 0x0216
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_NOTIFY 0x0282
#define WM_IME_CHAR 0x0286
#define WM_IME_SELECT 0x0285
#define WM_IME_KEYDOWN 0x0290
#define WM_IME_KEYUP 0x0291
#define WM_USER 0x0400

// The messages, commands and records the owner-drawn windows handle.
#define WM_SETCURSOR 0x0020
#define WM_DRAWITEM 0x002B
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCMBUTTONDBLCLK 0x00A9
#define WM_SYSCHAR 0x0106
#define EM_GETSEL 0x00B0
#define CB_ADDSTRING 0x0143
#define CB_GETLBTEXT 0x0148
#define CB_INSERTSTRING 0x014A
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_FINDSTRINGEXACT 0x0158
#define LB_INSERTSTRING 0x0181
#define LB_GETTEXT 0x0189
#define LB_SELECTSTRING 0x018C
#define LB_FINDSTRING 0x018F
#define LB_FINDSTRINGEXACT 0x01A2
#define GW_HWNDPREV 3
#define ODT_BUTTON 4
#define SWP_NOOWNERZORDER 0x0200
#define HWND_TOP ((HWND)0)
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;
typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
// Two bits, 0x00800000 and 0x00400000; a window with just a border has one of them, so compare
// (style & WS_CAPTION) == WS_CAPTION.
#define WS_CAPTION 0x00C00000u
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define WS_SYSMENU 0x00080000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_TOPMOST 0x00000008u
#define BS_GROUPBOX 0x00000007
#define SS_NOTIFY 0x00000100
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
// Equals CBS_SIMPLE | CBS_DROPDOWN: mask the style with 3 and compare, since testing single bits
// mistakes this kind for the others.
#define CBS_DROPDOWNLIST 0x0003

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// Window longs.
#define GWL_WNDPROC (-4)
// Negative indexes name fields that windows have in common; indexes from 0 upward reach the extra
// bytes, where dialogs keep the DWL_ values 4 bytes apart.
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC (-4)
#define GWLP_USERDATA (-21)
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

// The SWP_NO flags switch parts off: without SWP_NOSIZE a call meant just to move a window also
// applies cx and cy, even when they are 0.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define RDW_INVALIDATE 0x0001
#define RDW_UPDATENOW 0x0100

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_RESTORE 9
#define SW_SHOW 5

#define CWP_ALL 0x0000

// System commands and class styles.
#define SC_CLOSE 0xF060
#define SC_SCREENSAVE 0xF140
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_SWAPBUTTON 23
#define SM_CMOUSEBUTTONS 43

// Message boxes.
#define MB_OK 0x00000000u
// The low four bits hold a button set and the next four an icon, each a code rather than flags:
// MB_ICONEXCLAMATION, 0x30, contains the bits of both other icons. MB_YESNO | MB_ICONQUESTION is
// 0x24.
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// MapVirtualKeyA's map types.
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3

// Virtual keys that are not letters or digits.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// The DWORD step stops sign extension: MAKELONG(0, 0x8000) is negative, and widening it directly
// to 64 bits would give 0xFFFFFFFF80000000 instead of 0x80000000.
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The short cast keeps the sign: a low word of 0xFFF6 is -10, where plain LOWORD gives 65526.
// Coordinates do go negative when a captured mouse moves left of or above the window.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// The fixed head of a plain dialog template; items and texts follow it in memory.
#pragma pack(push, 2)
typedef struct DLGTEMPLATE {
    // Two-byte packing makes the head 4 + 4 + 5 * 2 = 18 bytes; natural alignment would round it
    // to 20 and shift whatever is read after it. Position and size are in dialog units, not
    // pixels.
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE;
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

extern "C" {

// Classes, creation and destruction.
ATOM WINAPI RegisterClassA(const WNDCLASSA* description);
// WM_CREATE reaches the procedure before this returns, so code run there cannot count on the
// caller having stored the handle; parameter arrives as lpCreateParams.
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID parameter);
BOOL WINAPI DestroyWindow(HWND window);

// Geometry.
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// insert_after counts unless SWP_NOZORDER is set, and HWND_TOP is a null handle, so passing null
// without the flag raises the window.
BOOL WINAPI SetWindowPos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);

// Hierarchy and hit tests.
HWND WINAPI GetParent(HWND window);
HWND WINAPI WindowFromPoint(POINT point);
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

// Window state.
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI SetForegroundWindow(HWND window);
BOOL WINAPI BringWindowToTop(HWND window);
BOOL WINAPI CloseWindow(HWND window);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI GetForegroundWindow(void);
HWND WINAPI SetActiveWindow(HWND window);

// Focus and capture.
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
HWND WINAPI SetCapture(HWND window);
HWND WINAPI GetCapture(void);
BOOL WINAPI ReleaseCapture(void);

// Window longs and text.
LONG WINAPI GetWindowLongA(HWND window, int index);
// Returns the old value, which subclassing code must keep to hand to CallWindowProcA; 0 can be a
// genuine old value as well as a failure.
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);
int WINAPI GetDlgCtrlID(HWND window);

// Painting.
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
BOOL WINAPI UpdateWindow(HWND window);
// Pair with EndPaint inside WM_PAINT; BeginPaint clears the update region, without which WM_PAINT
// keeps coming.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);

// Messages and timers.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void WINAPI PostQuitMessage(int exit_code);
// Does not wait: 0 means that no message matched. first and last both 0 turn the filter off.
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
LRESULT WINAPI DispatchMessageA(const MSG* message);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// With a null procedure the timer arrives as WM_TIMER with id in wparam; with one,
// DispatchMessageA calls it. Either way it depends on the loop taking and dispatching messages.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);
BOOL WINAPI TranslateMessage(const MSG* message);
// Non-zero means that the message has been dealt with, so it must not go on to TranslateMessage or
// DispatchMessageA.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message);
int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message);

// Keyboard.
SHORT WINAPI GetKeyState(int virtual_key);
// The top bit means down, which makes the SHORT negative: test < 0 or & 0x8000. GetKeyState
// instead answers for the messages taken so far.
SHORT WINAPI GetAsyncKeyState(int virtual_key);
UINT WINAPI MapVirtualKeyA(UINT code, UINT map_type);
int WINAPI GetKeyNameTextA(LONG lparam, LPSTR buffer, int size);
int WINAPI ToAscii(UINT virtual_key, UINT scan_code, const BYTE* key_state, LPWORD output, UINT flags);
BOOL WINAPI CharToOemBuffA(LPCSTR source, LPSTR destination, DWORD length);

// Cursor, icons and metrics.
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
int WINAPI ShowCursor(BOOL show);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
int WINAPI GetSystemMetrics(int index);
DWORD WINAPI GetSysColor(int index);

// Rectangles and text.
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI IntersectRect(LPRECT destination, const RECT* a, const RECT* b);
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);

// Message boxes.
int WINAPI MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);
int WINAPI MessageBoxIndirectA(const MSGBOXPARAMSA* parameters);

// Window-system functions with a fixed answer.
DWORD WINAPI GetWindowContextHelpId(HWND window);
BOOL WINAPI WinHelpA(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
BOOL WINAPI LockWindowUpdate(HWND window);
BOOL WINAPI RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtual_key);
HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR window_name);
HMENU WINAPI GetMenu(HWND window);
HWND WINAPI GetTopWindow(HWND window);
HWND WINAPI GetWindow(HWND window, UINT command);

// Dialogs and their items.
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM init);
// Returns at once with the dialog's window, whose messages the caller's loop must keep serving;
// the DialogBox functions return after EndDialog is called, giving its result.
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                       DLGPROC procedure, LPARAM init);
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM init);
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                       DLGPROC procedure, LPARAM init);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
HWND WINAPI GetDlgItem(HWND dialog, int id);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lparam);
BOOL WINAPI ShowWindow(HWND window, int command);
}
