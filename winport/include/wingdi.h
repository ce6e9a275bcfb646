// The GDI objects and queries the engine uses: brushes, fonts, DIB sections, stock objects and
// device capabilities of the emulated screen.
#pragma once

#include "winuser.h"

// Declares drawing objects, the calls that select them into a device context and the text and
// colour settings used when drawing. A caller makes an object or takes a stock one, selects it
// into an HDC, draws, selects the former object back and then deletes what it made. HGDIOBJ is a
// plain void pointer, so a font or bitmap handle converts to it silently, but the result of
// SelectObject or GetStockObject needs a cast to become a specific handle.
typedef HANDLE HGDIOBJ;
typedef struct HBITMAP__* HBITMAP;
typedef struct HFONT__* HFONT;
typedef DWORD COLORREF;

// 40 bytes, the value for biSize. In a DIB a positive biHeight means that the bottom row is stored
// first, a negative one the top row; rows are padded to 4 bytes, so 5 pixels at 24 bits take 16
// bytes, not 15.
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// Blue comes first in memory, while a COLORREF keeps red in its lowest byte, so one cannot simply
// be copied onto the other.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of varying length: 256 colours need 40 + 256 * 4 = 1064 bytes, not
    // sizeof(BITMAPINFO).
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *LPLOGFONTA;

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *LPTEXTMETRICA;

#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define ANSI_FIXED_FONT 11
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

#define GM_ADVANCED 2

#define TRANSPARENT 1
#define OPAQUE 2

typedef struct tagXFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM;

#define DIB_RGB_COLORS 0
#define CLR_INVALID 0xFFFFFFFFu
#define BI_RGB 0

// RGB(0x11, 0x22, 0x33) is 0x00332211; the top byte stays 0, so no colour made here equals
// CLR_INVALID.
#define RGB(r, g, b)                                                                                         \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) |           \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))

extern "C" {
int WINAPI GetDeviceCaps(HDC dc, int index);
HGDIOBJ WINAPI GetStockObject(int index);
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
int WINAPI GetObjectA(HGDIOBJ object, int size, void* out);
// With a null section the pixels belong to the bitmap, and the pointer put in bits is dead after
// DeleteObject.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
// The emulation draws without mapping modes or transforms: these keep nothing and succeed.
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int saved);
int WINAPI SetGraphicsMode(HDC dc, int mode);
BOOL WINAPI SetWorldTransform(HDC dc, const XFORM* transform);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
// The previous mode; 0 for any other device context or an unknown mode.
int WINAPI SetBkMode(HDC dc, int mode);
}
