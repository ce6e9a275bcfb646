// Direct3D's textured triangles (expansion) and 3-D device (base): set-up, the glow texture, the
// depth texture refreshed from the depth and alpha rings, and the queue flushed once a frame.
#include "graphics/d3d.h"

#include <cstring>
#include <memory>

#include "foundation/fastmath.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"

// The display's composite surface, until the screen surfaces bring their own.
__attribute__((weak)) DSurface* CompositeSurface = nullptr;

#if TV2_EDITION_QM

bool DirectDrawWrap::DoSmth = false;
bool Game::bDirect3DIsUseable = false;

// Probe_Direct3D fills the first two pointers, then Init_Direct3D makes the device, viewport, glow
// and depth textures and the queue. Either can stop half way and leave what it made here, where
// Release_Direct3D finds it.
IDirectDraw* DirectDraw2Object = nullptr;
IDirect3D2* Direct3DObject2 = nullptr;
IDirect3DDevice2* Direct3DDevice = nullptr;
IDirect3DViewport2* Direct3DViewport = nullptr;
Texture3D* GlowTexture = nullptr;
Texture3D* DepthTexture = nullptr;
Texture3D* OverlayTexture = nullptr;
Texture3DCache* TriangleCache = nullptr;
// The surface that has the depth texture attached and that the device draws to. It is null until
// the first successful Flush and holds no reference of its own, so it is cleared but not released.
IDirectDrawSurface* RenderTarget = nullptr;
GUID IID_DirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
GUID IID_Direct3D2 = {0x6AAE1EC1, 0x662A, 0x11D0, {0x88, 0x9D, 0x00, 0xAA, 0x00, 0xBB, 0xB7, 0x6A}};
GUID IID_Direct3DHALDevice = {0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
GUID IID_Direct3DTexture2 = {0x93281502, 0x8CF8, 0x11D0, {0x89, 0xAB, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
// A glow of radius 64 pixels until the executable's value arrives.
double GlowDistanceScale = 400.0 / 64.0;

namespace {

// The surface-capability word of the capability record, after the counters named in DDCAPS.
constexpr size_t caps_surface_caps_at = 60;

// Clearing the pointer makes a second release harmless.
template <class T> void Release_And_Clear(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

void Delete_Texture(Texture3D*& texture) {
    if (texture == nullptr) return;
    texture->Release_Surface();
    delete texture;
    texture = nullptr;
}

} // namespace

// Gives the three corners one opaque colour, so the triangle is not shaded across. Channels keep
// their low eight bits: (255, 128, 0) becomes 0xFFFF8000, and 256 would wrap to 0.
void Triangle3D::Set_Color(int red, int green, int blue) {
    const DWORD colour =
        0xFF000000u | (DWORD(red & 0xFF) << 16) | (DWORD(green & 0xFF) << 8) | DWORD(blue & 0xFF);
    for (D3DTLVERTEX& v : Vertices) {
        v.color = colour;
        v.specular = 0xFF000000u;
    }
}

// Positions are screen coordinates already transformed, and rhw 1 means no perspective correction.
// An index outside 0 to 2 is ignored. Colours are left alone, so a triangle needs Set_Color too.
void Triangle3D::Set_Vertex(int index, float x, float y, float z, float u, float v) {
    if (index < 0 || index > 2) return;
    D3DTLVERTEX& vertex = Vertices[index];
    vertex.sx = x;
    vertex.sy = y;
    vertex.sz = z;
    vertex.rhw = 1.0f;
    vertex.tu = u;
    vertex.tv = v;
}

// Failure is not reported by the constructor: SurfaceObject stays null, and callers must test it.
// Texture can also be null while the surface exists, either for a depth surface or when the
// interface query fails.
Texture3D::Texture3D(int width, int height, int kind) : Kind(kind), SurfaceObject(nullptr), Texture(nullptr) {
    std::memset(&Description, 0, sizeof(Description));
    Description.dwSize = sizeof(Description);
    Description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    Description.dwWidth = DWORD(width);
    Description.dwHeight = DWORD(height);
    if (kind == DEPTH) {
        Description.dwFlags |= DDSD_ZBUFFERBITDEPTH;
        // The depth's bit count shares the record's word after the pitch.
        Description.dwBackBufferCount = 16;
        Description.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
    } else {
        Description.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY;
    }
    if (DirectDraw2Object == nullptr) return;
    if (DirectDraw2Object->CreateSurface(&Description, &SurfaceObject, nullptr) != DD_OK) {
        SurfaceObject = nullptr;
        return;
    }
    if (kind != DEPTH) {
        void* texture = nullptr;
        if (SurfaceObject->QueryInterface(IID_Direct3DTexture2, &texture) == S_OK)
            Texture = static_cast<IDirect3DTexture2*>(texture);
    } else {
        DDBLTFX fx;
        std::memset(&fx, 0, sizeof(fx));
        fx.dwSize = sizeof(fx);
        // The largest depth is the farthest, so a new depth surface hides nothing until
        // Update_Surface writes the scene's depths.
        fx.dwFillDepth = 0xFFFFFFFFu;
        SurfaceObject->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL, &fx);
    }
}

Texture3D::~Texture3D() {
    Release_Surface();
}

// Goes before the surface it was queried from. The destructor calls this again after
// Delete_Texture and then finds both pointers null.
void Texture3D::Release_Surface() {
    Release_And_Clear(Texture);
    Release_And_Clear(SurfaceObject);
}

// Returns 0 on success, -1 without a surface, 1 when the lock fails and 2 when the unlock fails; a
// COPY texture returns the blit's own result instead. The image is used by the IMAGE kind alone.
int Texture3D::Update_Surface(unsigned short const* image) {
    if (SurfaceObject == nullptr) return -1;
    if (Kind == COPY) {
        if (DepthTexture == nullptr || DepthTexture->SurfaceObject == nullptr) return -1;
        RECT rect{0, 0, 256, 256};
        return int(SurfaceObject->Blt(&rect, DepthTexture->SurfaceObject, &rect, DDBLT_ASYNC, nullptr));
    }
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (SurfaceObject->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK, nullptr) != DD_OK)
        return 1;
    auto* bits = static_cast<unsigned char*>(desc.lpSurface);
    if (Kind == DEPTH && DepthBuffer != nullptr && AlphaBuffer != nullptr && bits != nullptr) {
        // The pitch is in bytes and a depth takes two, so a pitch of 1280 gives 640 entries. It
        // can be wider than the visible row.
        const int per_row = desc.lPitch / 2;
        for (int i = 0; i < DepthBuffer->Height && i < int(desc.dwHeight); ++i) {
            // Each ring has its own Area, so the row is made relative to each one separately.
            BufferCursor z = DepthBuffer->Cursor_At(Point2D{0, i - DepthBuffer->Area.Y});
            BufferCursor a = AlphaBuffer->Cursor_At(Point2D{0, i - AlphaBuffer->Area.Y});
            // Leaves the loop rather than the method, so that the surface is still unlocked below.
            if (z.Position == nullptr || a.Position == nullptr) break;
            auto* out = reinterpret_cast<unsigned short*>(bits + long(i) * desc.lPitch);
            for (int x = 0; x < per_row; ++x) {
                // Alpha below 8 writes depth 0, the nearest value, which hides triangles lying
                // behind it; at 8 and above the ring's own depth counts.
                out[x] = *a >= 8 ? *z : 0;
                // The cursors step through Advance because the buffers are rings, where the next
                // entry may lie back at the block's start.
                z.Advance();
                a.Advance();
            }
        }
    } else if (Kind == IMAGE && image != nullptr && bits != nullptr) {
        // Copies whole rows at the surface's pitch, so the image must hold height times pitch
        // bytes: 256 rows at a pitch of 512 are 131072 bytes, exactly the glow image's size.
        std::memcpy(bits, image, size_t(desc.dwHeight) * size_t(desc.lPitch));
    }
    return SurfaceObject->Unlock(desc.lpSurface) == DD_OK ? 0 : 2;
}

// Stores a copy, so the caller's triangle may go away. When the queue is full the triangle is
// dropped and 1 returned.
int Texture3DCache::Add(Triangle3D const& triangle) {
    if (Count >= MAX_TRIANGLES) return 1;
    Triangles[Count++] = triangle;
    return 0;
}

int Texture3DCache::Flush(IDirectDrawSurface* target) {
    const int count = Count;
    // The queue is emptied before anything can fail, so a frame that cannot be drawn loses its
    // triangles instead of passing them to the next.
    Count = 0;
    if (target == nullptr || GlowTexture == nullptr || GlowTexture->Texture == nullptr || DepthTexture == nullptr ||
        DepthTexture->SurfaceObject == nullptr || Direct3DDevice == nullptr)
        return -1;
    // The depth texture moves with the target: it is detached from the old surface before being
    // attached to the new one. RenderTarget is null in between, so after a failed attachment the
    // next Flush does not try to detach again.
    if (target != RenderTarget) {
        if (RenderTarget != nullptr) {
            const HRESULT detached = RenderTarget->DeleteAttachedSurface(0, DepthTexture->SurfaceObject);
            if (detached != DD_OK) return int(detached);
            RenderTarget = nullptr;
        }
        // The attachment comes first, so the target already has its depth buffer when the device
        // is switched to it.
        HRESULT result = target->AddAttachedSurface(DepthTexture->SurfaceObject);
        if (result == DD_OK) result = Direct3DDevice->SetRenderTarget(target, 0);
        if (result != DD_OK) return int(result);
        RenderTarget = target;
    }
    Texture3D* texture = OverlayTexture != nullptr ? OverlayTexture : GlowTexture;
    // The test at the top covered the glow texture; an overlay used in its place may still lack
    // its interface.
    if (texture->Texture == nullptr) return -1;
    D3DTEXTUREHANDLE handle = 0;
    HRESULT result = texture->Texture->GetHandle(Direct3DDevice, &handle);
    if (result == DD_OK) result = Direct3DDevice->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle);
    // Depth is tested but not written: the scene can hide a glow, while overlapping glows do not
    // hide one another.
    if (result == DD_OK) result = Direct3DDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    if (result == DD_OK) result = Direct3DDevice->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    if (result != DD_OK) return int(result);
    // The results are ORed, so one failure is enough to make the sum non-zero. The value returned
    // then may mix several codes and serves just as a sign of failure.
    HRESULT others = Direct3DDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR);
    // One plus one adds the texture's light to what is on the screen, so black texels change
    // nothing and overlapping glows grow brighter.
    others |= Direct3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    others |= Direct3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    others |= Direct3DDevice->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    others |= Direct3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // Triangles are drawn whichever way round their corners were given.
    others |= Direct3DDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    if (others != DD_OK) return int(others);
    for (int i = 0; i < count; ++i) {
        const HRESULT drawn = Direct3DDevice->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX,
                                                            Triangles[i].Vertices, 3, D3DDP_WAIT);
        // A failed draw ends the flush, and the triangles after it are lost because Count is
        // already 0.
        if (drawn != DD_OK) return int(drawn);
    }
    return 0;
}

// Returns 0 when the driver offers 3-D, 16-bit depth buffers and all three surface kinds in the
// mask, -1 when one is lacking, or the error of the query itself.
int Check_Direct3D_Caps() {
    if (DirectDrawObject == nullptr) return -1;
    DDCAPS caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwSize = sizeof(caps);
    const HRESULT result = DirectDrawObject->GetCaps(&caps, nullptr);
    if (result != DD_OK) return int(result);
    DWORD surface_caps = 0;
    // The word is read by its offset in the record's unnamed tail; memcpy avoids any demand on
    // alignment.
    std::memcpy(&surface_caps, caps.rest + caps_surface_caps_at, sizeof(surface_caps));
    const DWORD needed = DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE | DDSCAPS_ZBUFFER;
    if ((caps.dwCaps & DDCAPS_3D) == 0 || (caps.dwZBufferBitDepths & DDBD_16) == 0 ||
        (surface_caps & needed) != needed)
        return -1;
    return 0;
}

// Must succeed before Init_Direct3D, which needs Direct3DObject2. The second interface is asked of
// the first, and a result of 0 also means that the capability check passed.
int Probe_Direct3D() {
    if (DirectDrawObject == nullptr) return -1;
    void* object = nullptr;
    HRESULT result = DirectDrawObject->QueryInterface(IID_DirectDraw2, &object);
    if (result != S_OK) return int(result);
    DirectDraw2Object = static_cast<IDirectDraw*>(object);
    object = nullptr;
    result = DirectDraw2Object->QueryInterface(IID_Direct3D2, &object);
    if (result != S_OK) return int(result);
    Direct3DObject2 = static_cast<IDirect3D2*>(object);
    return Check_Direct3D_Caps();
}

int Check_Direct3D_Device() {
    if (Direct3DDevice == nullptr) return -1;
    D3DDEVICEDESC hardware, emulation;
    std::memset(&hardware, 0, sizeof(hardware));
    std::memset(&emulation, 0, sizeof(emulation));
    // DirectX reads dwSize to learn which record it is given, so both must be set before the call.
    hardware.dwSize = emulation.dwSize = sizeof(D3DDEVICEDESC);
    const HRESULT result = Direct3DDevice->GetCaps(&hardware, &emulation);
    if (result != DD_OK) return int(result);
    // These bits tell which fields of the description the driver filled in; the fields tested
    // below mean something just when their bits are set.
    const DWORD valid = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_LINECAPS | D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH;
    const DWORD devcaps = D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY;
    // The demands match what is used here: adding blends (ONE for source and destination), a
    // 16-bit depth buffer and a 256 by 256 texture. For the depth comparison, either LESS or
    // LESSEQUAL is enough.
    if ((hardware.dwFlags & valid) != valid || (hardware.dcmColorModel & D3DCOLOR_RGB) == 0 ||
        (hardware.dwDevCaps & devcaps) != devcaps || (hardware.dwDeviceRenderBitDepth & DDBD_16_RENDER) == 0 ||
        (hardware.dwDeviceZBufferBitDepth & DDBD_16) == 0 ||
        (hardware.dwTriZCmpCaps & (D3DPCMPCAPS_LESS | D3DPCMPCAPS_LESSEQUAL)) == 0 ||
        (hardware.dwTriSrcBlendCaps & D3DPBLENDCAPS_ONE) == 0 || (hardware.dwTriDestBlendCaps & D3DPBLENDCAPS_ONE) == 0 ||
        hardware.dwMaxTextureWidth < 256 || hardware.dwMaxTextureHeight < 256)
        return -1;
    return 0;
}

// Fills 256 by 256 pixels, which the caller must provide, with a grey disc centred on row 128,
// column 128. Pack encodes in the current screen format, so that must be settled first.
void Build_Glow_Image(unsigned short* image, double k) {
    for (int r = 0; r < 256; ++r)
        for (int c = -128; c < 128; ++c) {
            const double d = fastmath::sqrt(double((r - 128) * (r - 128) + c * c));
            // Starting from 400 gives a flat bright core before the fall. With k = 6.25 the level
            // is cut to 255 up to about 23 pixels from the centre, is 200 at 32 and reaches 0 at
            // 64.
            int level = 400 - int(d * k);
            level = level < 0 ? 0 : (level > 255 ? 255 : level);
            image[r * 256 + (c + 128)] =
                static_cast<unsigned short>(DSurface::Pack(unsigned(level), unsigned(level), unsigned(level)));
        }
}

// Returns 0 on success. 1 to 3 mean that the glow texture's surface, its image memory or its
// upload failed; other values are -1 or a DirectX error. After a failure, what was already made
// waits for Release_Direct3D.
int Init_Direct3D() {
    if (Direct3DObject2 == nullptr || CompositeSurface == nullptr || CompositeSurface->Get_DD_Surface() == nullptr)
        return -1;
    IDirectDrawSurface* composite = CompositeSurface->Get_DD_Surface();
    HRESULT result = Direct3DObject2->CreateDevice(IID_Direct3DHALDevice, composite, &Direct3DDevice);
    if (result != DD_OK) return int(result);
    if (Check_Direct3D_Device() != 0) return -1;
    result = Direct3DObject2->CreateViewport(&Direct3DViewport, nullptr);
    if (result != DD_OK) return int(result);
    result = Direct3DDevice->AddViewport(Direct3DViewport);
    if (result != DD_OK) return int(result);
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    result = composite->GetSurfaceDesc(&desc);
    if (result != DD_OK) return int(result);
    D3DVIEWPORT2 view;
    std::memset(&view, 0, sizeof(view));
    view.dwSize = sizeof(view);
    view.dwWidth = desc.dwWidth;
    view.dwHeight = desc.dwHeight;
    // The clip volume is as large as the surface in pixels, in keeping with vertices given in
    // screen coordinates.
    view.dvClipWidth = float(desc.dwWidth);
    view.dvClipHeight = float(desc.dwHeight);
    view.dvMaxZ = 1.0f;
    result = Direct3DViewport->SetViewport2(&view);
    if (result == DD_OK) result = Direct3DDevice->SetCurrentViewport(Direct3DViewport);
    if (result != DD_OK) return int(result);

    GlowTexture = new Texture3D(256, 256, Texture3D::IMAGE);
    if (GlowTexture->SurfaceObject == nullptr) return 1;
    // The nothrow form returns null when memory runs out, which becomes the code 2 instead of an
    // exception.
    std::unique_ptr<unsigned short[]> image(new (std::nothrow) unsigned short[256 * 256]);
    if (!image) return 2;
    Build_Glow_Image(image.get(), GlowDistanceScale);
    if (GlowTexture->Update_Surface(image.get()) != 0) return 3;

    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    composite->GetSurfaceDesc(&desc);
    // Sized like the composite surface, since Flush attaches it as the depth buffer of the surface
    // it draws on.
    DepthTexture = new Texture3D(int(desc.dwWidth), int(desc.dwHeight), Texture3D::DEPTH);
    TriangleCache = new Texture3DCache;
    return DepthTexture->SurfaceObject != nullptr ? 0 : -1;
}

// Lets go in reverse order of creation, with textures and viewport before the device and the
// device before the interfaces it came from. Null pointers are passed over, so it also serves
// after a set-up that stopped half way.
void Release_Direct3D() {
    delete TriangleCache;
    TriangleCache = nullptr;
    Delete_Texture(OverlayTexture);
    Delete_Texture(DepthTexture);
    Delete_Texture(GlowTexture);
    Release_And_Clear(Direct3DViewport);
    Release_And_Clear(Direct3DDevice);
    Release_And_Clear(Direct3DObject2);
    Release_And_Clear(DirectDraw2Object);
    RenderTarget = nullptr;
}

#else

int UseDirect3D = 0;
IUnknown* Direct3DObject = nullptr;
IDirect3D2* Direct3DObject2 = nullptr;
IDirect3DDevice2* Direct3DDevice = nullptr;
IDirect3DViewport2* Direct3DViewport = nullptr;
GUID IID_Direct3D = {0x3BBA0080, 0x2421, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
GUID IID_Direct3D2 = {0x6AAE1EC1, 0x662A, 0x11D0, {0x88, 0x9D, 0x00, 0xAA, 0x00, 0xBB, 0xB7, 0x6A}};
GUID IID_Direct3DHALDevice = {0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};

// Does the interface queries and the device set-up in one go, and makes no textures or queue.
// Returns 0 on success, -1 when a needed object is missing or the viewport cannot be added, and
// otherwise the DirectX error.
int Init_Direct3D() {
    if (DirectDrawObject == nullptr) return -1;
    void* object = nullptr;
    HRESULT result = DirectDrawObject->QueryInterface(IID_Direct3D, &object);
    if (result != S_OK) return int(result);
    Direct3DObject = static_cast<IUnknown*>(object);
    object = nullptr;
    // Direct3D2 is reached through the older interface, so the first query must have succeeded.
    result = Direct3DObject->QueryInterface(IID_Direct3D2, &object);
    if (result != S_OK) return int(result);
    Direct3DObject2 = static_cast<IDirect3D2*>(object);
    if (CompositeSurface == nullptr || CompositeSurface->Get_DD_Surface() == nullptr) return -1;
    result = Direct3DObject2->CreateDevice(IID_Direct3DHALDevice, CompositeSurface->Get_DD_Surface(), &Direct3DDevice);
    if (result != DD_OK) return int(result);
    result = Direct3DObject2->CreateViewport(&Direct3DViewport, nullptr);
    if (result != DD_OK) return int(result);
    // The viewport is released here and its pointer cleared, so Release_Direct3D does not release
    // it a second time.
    if (Direct3DDevice->AddViewport(Direct3DViewport) != DD_OK) {
        Direct3DViewport->Release();
        Direct3DViewport = nullptr;
        return -1;
    }
    D3DVIEWPORT2 view;
    std::memset(&view, 0, sizeof(view));
    view.dwSize = sizeof(view);
    view.dwWidth = DWORD(VideoModeWidth);
    view.dwHeight = DWORD(VideoModeHeight);
    // The clip volume runs from -1 to 1 both ways with y = 1 at the top, independent of the video
    // mode; the mode just sets the size in pixels.
    view.dvClipX = -1.0f;
    view.dvClipY = 1.0f;
    view.dvClipWidth = 2.0f;
    view.dvClipHeight = 2.0f;
    view.dvMaxZ = 1.0f;
    result = Direct3DViewport->SetViewport2(&view);
    if (result == DD_OK) result = Direct3DDevice->SetCurrentViewport(Direct3DViewport);
    return int(result);
}

// The viewport goes before the device it was added to. Each pointer is nulled after its release,
// so a repeated call does not release it twice.
void Release_Direct3D() {
    if (Direct3DViewport != nullptr) Direct3DViewport->Release();
    Direct3DViewport = nullptr;
    if (Direct3DDevice != nullptr) Direct3DDevice->Release();
    Direct3DDevice = nullptr;
    if (Direct3DObject2 != nullptr) Direct3DObject2->Release();
    Direct3DObject2 = nullptr;
}

#endif
