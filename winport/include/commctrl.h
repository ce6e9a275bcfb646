// The few common-control functions the engine calls; image-list dragging is not supported.
#pragma once

#include "windef.h"
#include "winuser.h"

// These declarations mirror the Windows common-controls layouts and message numbers, so field
// order, types and values must stay as they are. Handles are pointers to incomplete structs, which
// keeps different handle types from being mixed up.
typedef struct HWND__* HWND;
typedef struct _IMAGELIST* HIMAGELIST;

extern "C" {

void WINAPI InitCommonControls(void);
BOOL WINAPI ImageList_BeginDrag(HIMAGELIST list, int index, int hotspot_x, int hotspot_y);
BOOL WINAPI ImageList_DragEnter(HWND lock, int x, int y);
BOOL WINAPI ImageList_DragMove(int x, int y);
void WINAPI ImageList_EndDrag(void);
}

typedef struct _TREEITEM* HTREEITEM;

typedef struct tagTVITEMA {
    // TVIF_ bits here say which other fields count; text and image together are 0x0001 | 0x0002 =
    // 0x0003.
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    // Capacity of the `pszText` buffer when text is being fetched.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
} TVITEMA;

typedef struct tagNMHDR {
    // The header comes first in each notification struct below, so a pointer to it can be cast to
    // the larger type once `code` is known.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR;

typedef struct tagNMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
} NMTREEVIEWA;

typedef struct tagTVDISPINFOA {
    NMHDR hdr;
    TVITEMA item;
} TVDISPINFOA;

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
// TVGN_ values choose what TVM_SELECTITEM sets: the selection or the drop highlight.
#define TVGN_CARET 0x0009
#define TVGN_DROPHILITE 0x0008
#define TVM_GETITEMRECT 0x1104
#define TVM_GETINDENT 0x1106
#define TVM_SELECTITEM 0x110B
#define TVM_SETITEMA 0x110D
#define TVM_GETEDITCONTROL 0x110F
#define TVM_CREATEDRAGIMAGE 0x1112

typedef struct tagTCITEMA {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMA;

#define TCIF_TEXT 0x0001
#define TCM_GETITEMCOUNT 0x1304
#define TCM_GETITEMA 0x1305
#define TCM_SETITEMA 0x1306
#define TCM_INSERTITEMA 0x1307
#define TCM_DELETEITEM 0x1308
#define TCM_DELETEALLITEMS 0x1309
#define TCM_GETITEMRECT 0x130A
#define TCM_GETCURSEL 0x130B
#define TCM_SETCURSEL 0x130C
#define TCM_SETITEMSIZE 0x1329

extern "C" {
BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
BOOL WINAPI ImageList_DragShowNolock(BOOL show);
}
