// The Direct3D names the engine's dormant textured-triangle path compiles against. The emulation
// offers no Direct3D interface (it refuses their identifiers), so these are the calls the engine
// makes, in its own order, and the records it fills.
#pragma once

#include "ddraw.h"

// Fixes the constants, records and interfaces for drawing triangles whose vertices are already in
// screen space. Control starts at IDirect3D2, which makes the device and the viewport; the
// viewport must be added to the device before it is made current. A texture reaches the device as
// a handle from GetHandle, set through SetRenderState ahead of DrawPrimitive. The interfaces give
// slots only to the calls declared here, so an object from the platform's own Direct3D cannot be
// used through them.
#define D3DPT_TRIANGLELIST 4
#define D3DVT_TLVERTEX 3
#define D3DDP_WAIT 0x00000001u

#define D3DRENDERSTATE_TEXTUREHANDLE 1
#define D3DRENDERSTATE_ZENABLE 7
#define D3DRENDERSTATE_ZWRITEENABLE 14
#define D3DRENDERSTATE_TEXTUREMAG 17
#define D3DRENDERSTATE_SRCBLEND 19
#define D3DRENDERSTATE_DESTBLEND 20
#define D3DRENDERSTATE_CULLMODE 22
#define D3DRENDERSTATE_ALPHABLENDENABLE 27
#define D3DRENDERSTATE_SPECULARENABLE 29
#define D3DFILTER_LINEAR 2
// As both source and destination factor this gives additive blending: the new colour is added to
// what the target holds.
#define D3DBLEND_ONE 2
#define D3DCULL_NONE 1

#define D3DCOLOR_RGB 2
#define D3DDEVCAPS_TLVERTEXSYSTEMMEMORY 0x00000040u
#define D3DDEVCAPS_TEXTUREVIDEOMEMORY 0x00000200u
#define D3DPCMPCAPS_LESS 0x00000002u
#define D3DPCMPCAPS_LESSEQUAL 0x00000008u
#define D3DPBLENDCAPS_ONE 0x00000002u
// Same bit as DDBD_16 in ddraw.h: dwDeviceRenderBitDepth is a mask of depths, not a bit count.
#define DDBD_16_RENDER 0x00000400u

typedef DWORD D3DTEXTUREHANDLE;

typedef struct _D3DTLVERTEX {
    // sx and sy are screen pixels and rhw is 1/w, which perspective-correct texturing needs; no
    // transform runs on them later.
    float sx, sy, sz, rhw;
    DWORD color, specular;
    float tu, tv;
} D3DTLVERTEX;

typedef struct _D3DVIEWPORT2 {
    DWORD dwSize;
    DWORD dwX, dwY, dwWidth, dwHeight;
    float dvClipX, dvClipY, dvClipWidth, dvClipHeight;
    float dvMinZ, dvMaxZ;
} D3DVIEWPORT2;

// The capability fields the engine tests, by name.
typedef struct _D3DDEVICEDESC {
    // The triangle capabilities lie flat here instead of in a nested record, so sizeof differs
    // from the platform's D3DDEVICEDESC.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dcmColorModel;
    DWORD dwDevCaps;
    DWORD dwTriZCmpCaps;
    DWORD dwTriSrcBlendCaps;
    DWORD dwTriDestBlendCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
} D3DDEVICEDESC;
#define D3DDD_COLORMODEL 0x00000001u
#define D3DDD_DEVCAPS 0x00000002u
#define D3DDD_LINECAPS 0x00000008u
#define D3DDD_TRICAPS 0x00000010u
#define D3DDD_DEVICERENDERBITDEPTH 0x00000080u

struct IDirect3DViewport2 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetViewport2(D3DVIEWPORT2* viewport) = 0;
    virtual ~IDirect3DViewport2() = default;
};

struct IDirect3DDevice2 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetCaps(D3DDEVICEDESC* hardware, D3DDEVICEDESC* emulation) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddViewport(IDirect3DViewport2* viewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCurrentViewport(IDirect3DViewport2* viewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirectDrawSurface* surface, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRenderState(DWORD state, DWORD value) = 0;
    // The count is of vertices, not triangles: two triangles in a D3DPT_TRIANGLELIST take 6.
    virtual HRESULT STDMETHODCALLTYPE DrawPrimitive(DWORD type, DWORD vertex_type, void* vertices, DWORD count,
                                                    DWORD flags) = 0;
    virtual ~IDirect3DDevice2() = default;
};

struct IDirect3D2 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(REFCLSID device_id, IDirectDrawSurface* surface,
                                                   IDirect3DDevice2** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateViewport(IDirect3DViewport2** out, IUnknown* outer) = 0;
    virtual ~IDirect3D2() = default;
};

struct IDirect3DTexture2 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetHandle(IDirect3DDevice2* device, D3DTEXTUREHANDLE* handle) = 0;
    virtual ~IDirect3DTexture2() = default;
};
