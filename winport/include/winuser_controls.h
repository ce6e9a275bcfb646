// The list, combo and scroll-bar controls' messages, notifications and records.
#pragma once

#include "windef.h"

#ifndef LB_ERR
// Supplies the numeric values that control messages, notifications and styles have in the Windows
// interface, together with two records passed alongside them. Each constant sits in its own
// #ifndef, so a definition that was included earlier stays in force. The records have no such
// guard and must not be defined a second time elsewhere.
#define LB_ERR (-1)
#endif
#ifndef LB_ERRSPACE
#define LB_ERRSPACE (-2)
#endif
#ifndef LB_DELETESTRING
#define LB_DELETESTRING 0x182
#endif
#ifndef LB_RESETCONTENT
#define LB_RESETCONTENT 0x184
#endif
#ifndef LB_SETSEL
#define LB_SETSEL 0x185
#endif
#ifndef LB_GETSEL
#define LB_GETSEL 0x187
#endif
#ifndef LB_GETTEXTLEN
#define LB_GETTEXTLEN 0x18a
#endif
#ifndef LB_GETCOUNT
#define LB_GETCOUNT 0x18b
#endif
#ifndef LB_GETTOPINDEX
#define LB_GETTOPINDEX 0x18e
#endif
#ifndef LB_GETSELCOUNT
#define LB_GETSELCOUNT 0x190
#endif
#ifndef LB_GETSELITEMS
#define LB_GETSELITEMS 0x191
#endif
#ifndef LB_SETTOPINDEX
#define LB_SETTOPINDEX 0x197
#endif
#ifndef LB_GETITEMRECT
#define LB_GETITEMRECT 0x198
#endif
#ifndef LB_SELITEMRANGE
#define LB_SELITEMRANGE 0x19b
#endif
#ifndef LB_SETITEMHEIGHT
#define LB_SETITEMHEIGHT 0x1a0
#endif
#ifndef LB_GETITEMHEIGHT
#define LB_GETITEMHEIGHT 0x1a1
#endif
#ifndef LB_ITEMFROMPOINT
#define LB_ITEMFROMPOINT 0x1a9
#endif
#ifndef CB_GETCOUNT
#define CB_GETCOUNT 0x146
#endif
#ifndef CB_GETCURSEL
#define CB_GETCURSEL 0x147
#endif
#ifndef CB_SETCURSEL
#define CB_SETCURSEL 0x14e
#endif
#ifndef CB_SHOWDROPDOWN
#define CB_SHOWDROPDOWN 0x14f
#endif
#ifndef CB_GETITEMDATA
#define CB_GETITEMDATA 0x150
#endif
#ifndef CB_SETITEMDATA
#define CB_SETITEMDATA 0x151
#endif
#ifndef CB_GETDROPPEDSTATE
#define CB_GETDROPPEDSTATE 0x157
#endif
#ifndef CB_GETTOPINDEX
#define CB_GETTOPINDEX 0x15b
#endif
#ifndef CB_SETTOPINDEX
#define CB_SETTOPINDEX 0x15c
#endif
#ifndef LBN_SELCHANGE
// Notification codes are unique only within one control class: this and CBN_SELCHANGE are both 1,
// so a handler must know which control sent the code.
#define LBN_SELCHANGE 1
#endif
#ifndef LBN_DBLCLK
#define LBN_DBLCLK 2
#endif
#ifndef CBN_SELCHANGE
#define CBN_SELCHANGE 1
#endif
#ifndef WM_DELETEITEM
#define WM_DELETEITEM 0x2d
#endif
#ifndef WM_SETFONT
#define WM_SETFONT 0x30
#endif
#ifndef WM_VSCROLL
#define WM_VSCROLL 0x115
#endif
#ifndef WM_GETDLGCODE
#define WM_GETDLGCODE 0x87
#endif
#ifndef SB_LINEUP
#define SB_LINEUP 0
#endif
#ifndef SB_LINEDOWN
#define SB_LINEDOWN 1
#endif
#ifndef SB_PAGEUP
#define SB_PAGEUP 2
#endif
#ifndef SB_PAGEDOWN
#define SB_PAGEDOWN 3
#endif
#ifndef SB_THUMBPOSITION
#define SB_THUMBPOSITION 4
#endif
#ifndef SB_THUMBTRACK
#define SB_THUMBTRACK 5
#endif
#ifndef SB_ENDSCROLL
#define SB_ENDSCROLL 8
#endif
#ifndef SBM_SETPOS
#define SBM_SETPOS 0xe0
#endif
#ifndef SBM_GETPOS
#define SBM_GETPOS 0xe1
#endif
#ifndef SBM_SETRANGE
#define SBM_SETRANGE 0xe2
#endif
#ifndef SBM_SETSCROLLINFO
#define SBM_SETSCROLLINFO 0xe9
#endif
#ifndef SBM_GETSCROLLINFO
#define SBM_GETSCROLLINFO 0xea
#endif
#ifndef SIF_RANGE
#define SIF_RANGE 1
#endif
#ifndef SIF_PAGE
#define SIF_PAGE 2
#endif
#ifndef SIF_POS
#define SIF_POS 4
#endif
#ifndef SIF_TRACKPOS
#define SIF_TRACKPOS 0x10
#endif
#ifndef SIF_ALL
// The union of the four flags above: 1 + 2 + 4 + 0x10 = 0x17.
#define SIF_ALL 0x17
#endif
#ifndef MK_LBUTTON
#define MK_LBUTTON 1
#endif
#ifndef MK_RBUTTON
#define MK_RBUTTON 2
#endif
#ifndef SBS_HORZ
// Zero, so it cannot be tested with a bitwise AND; a horizontal bar is one whose SBS_VERT bit is
// clear.
#define SBS_HORZ 0
#endif
#ifndef SBS_VERT
#define SBS_VERT 1
#endif
#ifndef LBS_MULTIPLESEL
#define LBS_MULTIPLESEL 8
#endif
#ifndef LBS_NOSEL
#define LBS_NOSEL 0x4000
#endif

// Carries scroll state in both directions; fMask selects which of the members below take part in a
// call.
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    // The range includes both ends. With range 0 to 99 and a page of 10, the last reachable
    // position is 99 - 10 + 1 = 90.
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;

// Accompanies WM_DELETEITEM, so that the owner can release whatever it attached to the item
// through itemData.
typedef struct tagDELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    // Pointer-sized, because owners commonly store an address here.
    ULONG_PTR itemData;
} DELETEITEMSTRUCT, *LPDELETEITEMSTRUCT;
