// The mouse-capture message and the drag distances of the system metrics, apart from winuser.h
// because only the map's drag and the metrics read them.
#pragma once

#define WM_CAPTURECHANGED 0x0215
#define SM_CXDRAG 68
#define SM_CYDRAG 69
