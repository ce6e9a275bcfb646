// The few common-control functions the engine calls; image-list dragging is not supported.
#pragma once

#include "windef.h"

typedef struct HWND__* HWND;
typedef struct _IMAGELIST* HIMAGELIST;

extern "C" {

void WINAPI InitCommonControls(void);
BOOL WINAPI ImageList_BeginDrag(HIMAGELIST list, int index, int hotspot_x, int hotspot_y);
BOOL WINAPI ImageList_DragEnter(HWND lock, int x, int y);
BOOL WINAPI ImageList_DragMove(int x, int y);
void WINAPI ImageList_EndDrag(void);
}

extern "C" {
BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
BOOL WINAPI ImageList_DragShowNolock(BOOL show);
}
