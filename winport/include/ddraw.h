// The DirectDraw names the engine's surface layer compiles against: records with pointers at
// native width and interfaces whose virtual slots follow the emulation's order.
#pragma once

#include "unknwn.h"
#include "winerror.h"
#include "winuser.h"

// Lays out the surface, blit and display-mode contract between the engine and an implementation of
// DirectDraw. DirectDrawCreate yields an IDirectDraw, whose cooperative level is set before
// surfaces are made or the mode is changed. CreateSurface then reads a DDSURFACEDESC, and the
// resulting surfaces are drawn to by Blt and BltFast or by direct writes between Lock and Unlock.
// Records carry a dwSize and, in several cases, a flag word that tells which other fields count.
#define DD_OK S_OK
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_UNSUPPORTED E_NOTIMPL

// The DDSD_ bits go into DDSURFACEDESC.dwFlags and name the fields that hold valid values; a field
// whose bit is clear is to be ignored, whatever it contains.
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_PIXELFORMAT 0x00001000u

#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
// A flipping chain asks for primary, flip and complex together, 0x200 | 0x10 | 0x8 = 0x218, with
// dwBackBufferCount set and flagged.
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_VIDEOMEMORY 0x00004000u

#define DDPF_RGB 0x00000040u

#define DDBLT_COLORFILL 0x00000400u
// Uses the key stored in the source surface by SetColorKey with DDCKEY_SRCBLT, not the
// ddckSrcColorkey field of DDBLTFX.
#define DDBLT_KEYSRC 0x00008000u
#define DDBLT_WAIT 0x01000000u
// Zero, so it cannot be tested as a bit: an unkeyed copy is one where DDBLTFAST_SRCCOLORKEY is
// clear. Blt and BltFast have separate flag sets; their wait bits, for instance, are 0x01000000
// and 0x10.
#define DDBLTFAST_NOCOLORKEY 0x00000000u
#define DDBLTFAST_SRCCOLORKEY 0x00000001u
#define DDBLTFAST_WAIT 0x00000010u

#define DDCKEY_SRCBLT 0x00000008u
#define DDLOCK_WAIT 0x00000001u
#define DDSCL_NORMAL 0x00000008u
#define DDSCL_FULLSCREEN 0x00000001u
// Exclusive mode is requested together with DDSCL_FULLSCREEN, giving 0x11.
#define DDSCL_EXCLUSIVE 0x00000010u
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

// The top bit marks an HRESULT as failed, and the cast gives the constant the same type as the
// results it is compared with.
#define DDERR_SURFACELOST (static_cast<HRESULT>(0x887601C2u))
#define DDGBS_CANBLT 0x00000001u
#define DDGBS_ISBLTDONE 0x00000002u
// DDSURFACEDESC has no field of this name: in DirectDraw the depth of a z-buffer shares storage
// with dwRefreshRate, the name the record uses.
#define DDSD_ZBUFFERBITDEPTH 0x00000040u
#define DDSCAPS_3DDEVICE 0x00002000u
#define DDSCAPS_TEXTURE 0x00001000u
#define DDSCAPS_ZBUFFER 0x00020000u
#define DDBLT_ASYNC 0x00000200u
#define DDBLT_DEPTHFILL 0x02000000u
#define DDLOCK_WRITEONLY 0x00000020u
#define DDLOCK_NOSYSLOCK 0x00000800u
#define DDCAPS_3D 0x00000001u
#define DDCAPS_BLT 0x00000040u
#define DDCAPS_BLTQUEUE 0x00000080u
#define DDCAPS_BLTSTRETCH 0x00000200u
#define DDCAPS_PALETTEVSYNC 0x00010000u
#define DDCAPS_NOHARDWARE 0x02000000u
#define DDCAPS_BLTCOLORFILL 0x04000000u
#define DDCAPS_BANKSWITCHED 0x08000000u
// One bit per supported depth, not the number 16, so test it with a mask.
#define DDBD_16 0x00000400u
#define DDWAITVB_BLOCKBEGIN 0x00000001u
#define DDPCAPS_8BIT 0x00000004u
#define DDPCAPS_ALLOW256 0x00000040u

typedef struct _DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    // The masks tell apart formats of equal bit count: 16-bit 5-6-5 has a green mask of 0x07E0,
    // while 5-5-5 has 0x03E0. Code that packs pixels must derive its shifts from them.
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDSCAPS {
    DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

typedef struct _DDCOLORKEY {
    // Both ends of the range are inclusive and given in the surface's own pixel format; a single
    // transparent colour has low equal to high.
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDSURFACEDESC {
    // Set from sizeof: the pointer below makes the record 108 bytes with 4-byte pointers and 120
    // with 8-byte ones, padding included.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes from one row to the next, which can exceed the visible row. At 640 pixels of 16 bits a
    // row needs 1280 bytes, but row y still starts at lpSurface + y * lPitch.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Filled in by Lock and usable until Unlock; a later Lock may give another address.
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

struct IDirectDrawSurface;

typedef struct _DDBLTFX {
    // Clear the whole record before filling it. The unions below are as wide as a pointer, so
    // writing a DWORD member can leave the remaining bytes of the union unset.
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    union {
        DWORD dwZDestConst;
        IDirectDrawSurface* lpDDSZBufferDest;
    };
    DWORD dwZSrcConstBitDepth;
    union {
        DWORD dwZSrcConst;
        IDirectDrawSurface* lpDDSZBufferSrc;
    };
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    union {
        DWORD dwAlphaDestConst;
        IDirectDrawSurface* lpDDSAlphaDest;
    };
    DWORD dwAlphaSrcConstBitDepth;
    union {
        DWORD dwAlphaSrcConst;
        IDirectDrawSurface* lpDDSAlphaSrc;
    };
    union {
        // Read for DDBLT_COLORFILL, and dwFillDepth in the same storage for DDBLT_DEPTHFILL, so
        // one blit can carry only one of them. The colour is a raw pixel value of the target: full
        // red in 5-6-5 is 0xF800.
        DWORD dwFillColor;
        DWORD dwFillDepth;
        DWORD dwFillPixel;
        IDirectDrawSurface* lpDDSPattern;
    };
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

// The capability record: the counters the engine reads by name, the rest kept as bytes.
typedef struct _DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwFXAlphaCaps;
    DWORD dwPalCaps;
    DWORD dwSVCaps;
    DWORD dwAlphaBltConstBitDepths;
    DWORD dwAlphaBltPixelBitDepths;
    DWORD dwAlphaBltSurfaceBitDepths;
    DWORD dwAlphaOverlayConstBitDepths;
    DWORD dwAlphaOverlayPixelBitDepths;
    DWORD dwAlphaOverlaySurfaceBitDepths;
    DWORD dwZBufferBitDepths;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
    // Pads the 17 DWORDs above, 68 bytes, to a record of 316. Naming another field means shrinking
    // this array by the same number of bytes.
    BYTE rest[248];
} DDCAPS, *LPDDCAPS;

// Called once per mode; DDENUMRET_OK continues and DDENUMRET_CANCEL ends the enumeration. The
// context is the caller's own pointer, handed through EnumDisplayModes.
typedef HRESULT(CALLBACK* LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC desc, LPVOID context);

struct IDirectDrawClipper : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClipList(LPRECT rect, void* list, DWORD* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHWnd(HWND* window) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize(void* ddraw, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsClipListChanged(BOOL* changed) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClipList(void* list, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHWnd(DWORD flags, HWND window) = 0;
    virtual ~IDirectDrawClipper() = default;
};

// Stays an incomplete type in this header: the calls below need just a pointer, so code that sees
// no more than this can pass a palette on but not call its methods.
struct IDirectDrawPalette;

struct IDirectDrawSurface : IUnknown {
    // Slot positions come from declaration order. Inserting or moving a method shifts the ones
    // after it, so the engine and the implementation must be rebuilt together.
    virtual HRESULT STDMETHODCALLTYPE AddAttachedSurface(IDirectDrawSurface* surface) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT rect) = 0;
    // A null rectangle stands for the whole surface, and rectangles of different sizes ask for a
    // stretch. A colour fill takes no source and reads its value from fx.
    virtual HRESULT STDMETHODCALLTYPE Blt(LPRECT dest_rect, IDirectDrawSurface* source, LPRECT source_rect,
                                          DWORD flags, LPDDBLTFX fx) = 0;
    virtual HRESULT STDMETHODCALLTYPE BltBatch(void* batch, DWORD count, DWORD flags) = 0;
    // Copies without stretching, and the unsigned position cannot express a point left of or above
    // the surface. The caller has to clip first, trimming source_rect to match.
    virtual HRESULT STDMETHODCALLTYPE BltFast(DWORD x, DWORD y, IDirectDrawSurface* source,
                                              LPRECT source_rect, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD flags, IDirectDrawSurface* surface) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID context, void* callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD flags, LPVOID context, void* callback) = 0;
    // Exchanges the memory behind the surfaces, not the interface pointers: the caller keeps
    // drawing through the same back-buffer pointer afterwards.
    virtual HRESULT STDMETHODCALLTYPE Flip(IDirectDrawSurface* target, DWORD flags) = 0;
    // With DDSCAPS_BACKBUFFER in caps this finds the back buffer of a flipping chain. The surface
    // returned carries a reference that the caller releases.
    virtual HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipper(IDirectDrawClipper** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    // Each successful GetDC needs a ReleaseDC before the surface is blitted or locked again.
    virtual HRESULT STDMETHODCALLTYPE GetDC(HDC* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOverlayPosition(LONG* x, LONG* y) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPalette(IDirectDrawPalette** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT format) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize(void* ddraw, LPDDSURFACEDESC desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLost() = 0;
    virtual HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) = 0;
    // Answers DDERR_SURFACELOST by bringing back the surface memory, not the picture, so the
    // caller must redraw or reload the contents.
    virtual HRESULT STDMETHODCALLTYPE Restore() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG x, LONG y) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPalette(IDirectDrawPalette* palette) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock(LPVOID pointer) = 0;
    // Follows Unlock directly, without slots for DirectDraw's overlay-update calls, so from here
    // on the slot numbers differ from the platform's interface.
    virtual HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE PageLock(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE PageUnlock(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSurfaceDesc(LPDDSURFACEDESC desc, DWORD flags) = 0;
    virtual ~IDirectDrawSurface() = default;
};

struct IDirectDraw : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Compact() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateClipper(DWORD flags, IDirectDrawClipper** out,
                                                    IUnknown* outer) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePalette(DWORD flags, void* entries, IDirectDrawPalette** out,
                                                    IUnknown* outer) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** out,
                                                    IUnknown* outer) = 0;
    virtual HRESULT STDMETHODCALLTYPE DuplicateSurface(IDirectDrawSurface* source,
                                                       IDirectDrawSurface** out) = 0;
    // The filter may be null to ask for modes of any size; desc in the callback describes one mode
    // and should be copied if it is needed after the callback returns.
    virtual HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                                       LPDDENUMMODESCALLBACK callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                                                   void* callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlipToGDISurface() = 0;
    // Set dwSize in each record before the call, since it tells the callee which layout it is
    // filling.
    virtual HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS driver_caps, LPDDCAPS emulation_caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFourCCCodes(DWORD* count, DWORD* codes) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetGDISurface(IDirectDrawSurface** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMonitorFrequency(DWORD* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScanLine(DWORD* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(BOOL* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize(GUID* guid) = 0;
    virtual HRESULT STDMETHODCALLTYPE RestoreDisplayMode() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bits) = 0;
    virtual HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS caps, DWORD* total, DWORD* free) = 0;
    virtual ~IDirectDraw() = default;
};

typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

extern "C" {
// A null guid selects the active display driver; outer is for COM aggregation and is normally
// null.
HRESULT WINAPI DirectDrawCreate(GUID* guid, LPDIRECTDRAW* out, IUnknown* outer);
// The host's widescreen modes and the engine's play resolution, offered by EnumDisplayModes.
void tv2port_set_display_modes(const int (*modes)[2], int count);
// Has to be called before EnumDisplayModes for the size to be among the modes a caller sees.
void tv2port_set_play_mode(int width, int height);
}
