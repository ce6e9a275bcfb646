// Direct3D: the additive textured triangles that the expansion can queue for its glows, and the
// base edition's device on the composite surface. Dormant: the switches start false, nothing sets
// them, and the emulated DirectDraw offers no Direct3D interface.
#pragma once

#include <d3d.h>

class DSurface;

extern DSurface* CompositeSurface;

#if TV2_EDITION_QM
struct DirectDrawWrap {
    static bool DoSmth;
};
namespace Game {
extern bool bDirect3DIsUseable;
}

struct Triangle3D {
    void Set_Color(int red, int green, int blue);
    void Set_Vertex(int index, float x, float y, float z, float u, float v);
    D3DTLVERTEX Vertices[3];
};
static_assert(sizeof(Triangle3D) == 96, "three 32-byte vertices");

class Texture3D {
public:
    enum KindType { IMAGE = 0, DEPTH = 1, COPY = 2 };
    Texture3D(int width, int height, int kind);
    ~Texture3D();
    Texture3D(Texture3D const&) = delete;
    Texture3D& operator=(Texture3D const&) = delete;
    void Release_Surface();
    int Update_Surface(unsigned short const* image);

    int Kind;
    DDSURFACEDESC Description;
    IDirectDrawSurface* SurfaceObject;
    IDirect3DTexture2* Texture;
};

class Texture3DCache {
public:
    enum { MAX_TRIANGLES = 1024 };
    Texture3DCache() : Count(0) {}
    int Add(Triangle3D const& triangle);
    int Flush(IDirectDrawSurface* target);

    Triangle3D Triangles[MAX_TRIANGLES];
    int Count;
};

extern IDirectDraw* DirectDraw2Object;
extern IDirect3D2* Direct3DObject2;
extern IDirect3DDevice2* Direct3DDevice;
extern IDirect3DViewport2* Direct3DViewport;
extern Texture3D* GlowTexture;
extern Texture3D* DepthTexture;
extern Texture3D* OverlayTexture;
extern Texture3DCache* TriangleCache;
extern IDirectDrawSurface* RenderTarget;
// Values of the game executable; each starts with the public value of its interface.
extern GUID IID_DirectDraw2;
extern GUID IID_Direct3D2;
extern GUID IID_Direct3DHALDevice;
extern GUID IID_Direct3DTexture2;
// The glow's fall-off per pixel of distance from its centre; set from the game executable.
extern double GlowDistanceScale;

int Probe_Direct3D();
int Check_Direct3D_Caps();
int Check_Direct3D_Device();
// The 256 x 256 glow image: grey 400 - d * k, clamped, at distance d from its centre.
void Build_Glow_Image(unsigned short* image, double k);
#else
extern int UseDirect3D;
extern IUnknown* Direct3DObject;
extern IDirect3D2* Direct3DObject2;
extern IDirect3DDevice2* Direct3DDevice;
extern IDirect3DViewport2* Direct3DViewport;
extern GUID IID_Direct3D;
extern GUID IID_Direct3D2;
extern GUID IID_Direct3DHALDevice;
#endif

int Init_Direct3D();
void Release_Direct3D();
