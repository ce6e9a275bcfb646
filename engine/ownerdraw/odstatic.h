// The static procedure's messages beyond the layer's common list.
#pragma once

#include <windows.h>

enum OwnerDrawStaticMessage : UINT {
    ODM_STOPANIM = 1236,
    ODM_SETFRAME = 1237,
    ODM_GETFRAME = 1238,
    ODM_SETFRAMELISTENER = 1239,
    // Sent to the frame listener: wParam the new frame, lParam the static.
    ODM_FRAMECHANGED = 1240,
    ODM_PLAYMOVIEINDEX = 1247,
    ODM_PAUSEMOVIE = 1248,
    ODM_RESUMEMOVIE = 1249,
    ODM_SETMOVIELOOP = 1251,
    ODM_PLAYMOVIE = 1252,
    ODM_BLITMOVIE = 1264,
};
