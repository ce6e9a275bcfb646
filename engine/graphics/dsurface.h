// The display surface: pixels kept in a DirectDraw surface, counted locks, hardware or software
// blits and fills, the translucent fill and the depth-tested effect lines, with the class-wide
// pixel format that every 16-bit drawing routine packs and reads pixels with.
#pragma once

#include <ddraw.h>

#include "graphics/surface.h"

class PaletteClass;
class RGBClass;

// The pixel-format record of a surface description, as the display layer lays it out.
struct DSurfacePixelFormat {
    unsigned Size;
    unsigned Flags;
    unsigned FourCC;
    unsigned RGBBitCount;
    unsigned RBitMask;
    unsigned GBitMask;
    unsigned BBitMask;
    unsigned RGBAlphaBitMask;
};
static_assert(sizeof(DSurfacePixelFormat) == 32, "the pixel format record is 32 bytes");
static_assert(sizeof(DSurfacePixelFormat) == sizeof(DDPIXELFORMAT), "one layout for both records");

// A line on any two-byte surface whose colour sweeps from `first` to `second` and back, `position`
// moving by `step` a pixel; both carry on to the caller's next line.
bool Draw_Ping_Pong_Gradient_Line(Surface& surface, Point2D const& start, Point2D const& end,
                                  TRect<int> const& window, RGBClass const& first, RGBClass const& second,
                                  float& position, float& step);

class DSurface : public XSurface {
public:
    DSurface();
#if TV2_EDITION_QM
    DSurface(int width, int height, unsigned char system_memory, bool three_d = false);
#else
    DSurface(int width, int height, unsigned char system_memory);
#endif
    // Takes over the caller's reference.
    explicit DSurface(IDirectDrawSurface* surface);
    ~DSurface() override;
    DSurface(DSurface const&) = delete;
    DSurface& operator=(DSurface const&) = delete;

    static DSurface* Create_Primary(DSurface** back_surface);

    bool Blit_From(TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
                   TRect<int> const& src_window, TRect<int> const& src_rect, bool trans,
                   bool second) override;
    bool Blit_From(TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect, bool trans,
                   bool second) override;
    bool Blit_From(Surface& source, bool trans, bool second) override;
    bool Fill_Rect(TRect<int> const& rect, int color) override;
    bool Fill_Rect(TRect<int> const& window, TRect<int> const& rect, int color) override;
    bool Fill_Rect_Trans(TRect<int> const& rect, RGBClass const& color, int opacity) override;

    bool Draw_Depth_Shaded_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                unsigned color, int z1, int z2, bool write_depth) override;
    bool Draw_Depth_Glow_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                              int intensity, int z1, int z2, bool write_depth) override;
    bool Draw_Depth_Antialiased_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                     RGBClass& color, int z1, int z2, bool write_depth, bool red, bool green,
                                     bool blue, float intensity) override;
    bool DrawRGBMultiplyingLine(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                RGBClass const& color, float intensity, int z1, int z2) override;
    bool Draw_Trail_Line(Point2D const& start, Point2D const& end, TRect<int> const& window, RGBClass& color,
                         int opacity, int z1, int z2);
    int Draw_Masked_Dashed_Line(Point2D const& start, Point2D const& end, unsigned color,
                                bool const pattern[16], int start_position, bool draw_where_zero) override;
    bool Draw_Masked_Line(Point2D const& start, Point2D const& end, unsigned color,
                          bool draw_where_zero) override;

    void* Lock(Point2D const& point) override;
    bool Unlock() override;
    bool Can_Lock(int, int) const override;
    int Bytes_Per_Pixel() const override { return BytesPerPixel; }
    int Stride() const override { return Description ? Description->lPitch : 0; }
    bool Is_Direct_Draw() const override { return true; }

    virtual bool Draw_Ping_Pong_Gradient_Line(Point2D const& start, Point2D const& end,
                                              TRect<int> const& window, RGBClass const& first,
                                              RGBClass const& second, float& position, float& step) const;
    virtual bool Can_Blit() const;

    bool Restore_Check();
#if !TV2_EDITION_QM
    HDC GetDC();
    bool ReleaseDC(HDC dc);
    bool Is_Lost() const;
#endif

    bool Is_Primary() const { return Primary; }
    bool Is_In_Video_Memory() const { return InVideoMemory; }
    IDirectDrawSurface* Get_DD_Surface() const { return SurfaceObject; }

    static int Get_Red_Right() { return RedRight; }
    static int Get_Red_Left() { return RedLeft; }
    static int Get_Green_Right() { return GreenRight; }
    static int Get_Green_Left() { return GreenLeft; }
    static int Get_Blue_Right() { return BlueRight; }
    static int Get_Blue_Left() { return BlueLeft; }
    static int Get_Primary_Color_Mode() { return PrimaryColorMode; }

    // Learns the shifts, masks and colour mode from the primary surface's format; a format of
    // other than two bytes per pixel is only copied.
    static void Set_Pixel_Format(DSurfacePixelFormat const& format);

    static unsigned short* Build_Remap_Table(unsigned short* table, int count, PaletteClass const& palette);
    static unsigned short Blend_Pixel(unsigned short a, unsigned short b, int percent);

    // An 8-bit channel in and out of a pixel, with the current shifts.
    static unsigned Pack(unsigned red, unsigned green, unsigned blue) {
        return ((red >> RedLeft) << RedRight) | ((green >> GreenLeft) << GreenRight) |
               ((blue >> BlueLeft) << BlueRight);
    }
    static unsigned Red_Of(unsigned pixel) { return ((pixel >> RedRight) << RedLeft) & 0xFF; }
    static unsigned Green_Of(unsigned pixel) { return ((pixel >> GreenRight) << GreenLeft) & 0xFF; }
    static unsigned Blue_Of(unsigned pixel) { return ((pixel >> BlueRight) << BlueLeft) & 0xFF; }
    // The three bytes as a pixel of the current format.
    static unsigned short Build_Hicolor_Pixel(RGBClass const& colour);
#if TV2_EDITION_QM
    // The pixel's channels at bits 0, 8 and 16 (0x00BBGGRR), their dropped low bits 0.
    static unsigned Deconstruct_Hicolor_Pixel(unsigned pixel) {
        return Red_Of(pixel) | (Green_Of(pixel) << 8) | (Blue_Of(pixel) << 16);
    }
#endif

    static int RedRight;
    static int RedLeft;
    static int GreenRight;
    static int GreenLeft;
    static int BlueRight;
    static int BlueLeft;
    static unsigned short HalfbrightMask;
    static unsigned short QuarterbrightMask;
    static unsigned short EighthbrightMask;
    static DSurfacePixelFormat PixelFormat;
    static int PrimaryColorMode;
    static bool AllowStretchBlits;
    static bool AllowHWFill;
    static bool OverlappedVideoBlits;
    static IDirectDrawClipper* Clipper;

protected:
    // Restores a lost surface and, when it was locked, locks it again so that LockedBits is
    // current; false when the surface stays lost.
    bool Recover_Lost();
    void Read_Description();

    unsigned char* LockedBits;
    bool Primary;
    bool InVideoMemory;
    IDirectDrawSurface* SurfaceObject;
    DDSURFACEDESC* Description;
};

unsigned Brighten_Hicolor_Pixel(RGBClass const* colour, int red, int green, int blue);

// The antialiased line's weights, filled on its first use.
extern int GradientTable[257];

#if !TV2_EDITION_QM
// How many antialiased lines were asked for, for the port's drawing statistics.
extern int RB_Draw_AA_Line_Count;
// The software cursor's mutex, or null while there is no cursor thread.
HANDLE RB_Mouse_Mutex();
#endif
// Carries the high-resolution vehicle layer along with a hardware copy.
void RB_Hd_Copied(Surface* dst, TRect<int> const& dst_rect, Surface* src, TRect<int> const& src_rect);
// The game window has the input focus (the frame's own flag).
extern bool GameInFocus;
