// An 8-bit device-independent bitmap section with its own colour table, and a memory surface over
// its pixels so the engine's drawing calls can draw into a bitmap the graphics interface shows.
#pragma once

#include <windows.h>

class BSurface;
class PaletteClass;

class DIB8Class {
public:
    enum { INFO_SIZE = 40 + 256 * 4 };

    // The window is not used: the section is made without a device context.
    DIB8Class(HWND window, int width, int height, PaletteClass& palette);
    ~DIB8Class();
    DIB8Class(DIB8Class const&) = delete;
    DIB8Class& operator=(DIB8Class const&) = delete;

#if !TV2_EDITION_QM
    // Fills each row's image bytes; the rows' padding keeps what it held.
    void Clear(unsigned char value) {
        Clear_Rows(value);
    }
#endif

    int Failed;
    BITMAPINFO* BitmapInfo;
    HBITMAP Bitmap;
    unsigned char* Bits;
    int Width;
    int Height;
    unsigned char* TopRow;
    int Pitch;
    BSurface* PixelSurface;

private:
    // The expansion's class has no Clear of its own; the one body is built for both.
    void Clear_Rows(unsigned char value);
};
