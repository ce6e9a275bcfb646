// Light spots: the pre-drawn flash and searchlight masks, the ageing of listed spots and their
// blend into the tactical view.
#include "effects/spotlight.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/point.h"
#include "game/logic.h"
#include "game/scenflags.h"
#include "graphics/bsurface.h"
#include "graphics/disc.h"
#include "graphics/dsurface.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"

namespace {

// Stage to mask: the flash swells to its widest by stage 14 and shrinks to nothing at 79; 80 to
// 89 are the searchlight pools.
signed char const SpotMaskTable[90] = {
    5,  10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 61, 62, 63, 63, 63, 62, 61, 60, 59, 58, 57,
    56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34,
    33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11,
    10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0,  64, 65, 66, 67, 68, 69, 70, 71, 72, 73};

// A mask is as wide as the scratch and half as high, because Squash_Into takes every second row: a
// circle drawn in the 256 x 256 scratch becomes an ellipse twice as wide as high. SCRATCH is also
// the scratch's row pitch and must stay twice MASK_HEIGHT.
constexpr int MASK_WIDTH = 256;
constexpr int MASK_HEIGHT = 128;
constexpr int SCRATCH = 256;

// A filled disc as the surfaces' circle routine draws it: horizontal spans of the midpoint
// circle, clipped to the 255 x 255 window at the scratch's corner.
void Fill_Disc(unsigned char* scratch, int radius, unsigned char value) {
    auto span = [&](int x0, int x1, int y) {
        if (y < 0 || y >= 255) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, 254);
        for (int x = x0; x <= x1; ++x) scratch[y * SCRATCH + x] = value;
    };
    // The centre (128, 128) lands at (128, 64) in the halved mask, the point Draw_It lays over the
    // spot's position. The widest flash, radius 127, would reach 255 and is cut at 254.
    int const c = 128;
    Midpoint_Disc_Spans(radius, [&](int left, int right, int row) { span(c + left, c + right, c + row); });
}

// Every other scratch row into the mask, halving its height; column 255 stays clear.
void Squash_Into(Surface* mask, unsigned char const* scratch) {
    auto* bytes = static_cast<unsigned char*>(mask->Lock(Point2D{0, 0}));
    if (bytes == nullptr) return;
    int const pitch = mask->Stride();
    for (int y = 0; y < MASK_HEIGHT; ++y) {
        // The copy below is one byte short of the row, so the clearing is what makes the last
        // column 0.
        std::memset(bytes + y * pitch, 0, MASK_WIDTH);
        std::memcpy(bytes + y * pitch, scratch + 2 * y * SCRATCH, 255);
    }
    mask->Unlock();
}

// Makes the surface on first use and hands out the same one afterwards. When memory runs out the
// slot stays null; the builder skips it and Draw_It draws nothing for it.
Surface* Mask_Surface(int k) {
    if (SpotLightSurfaces[k] == nullptr)
        SpotLightSurfaces[k] = new (std::nothrow) BSurface(MASK_WIDTH, MASK_HEIGHT, 1);
    return SpotLightSurfaces[k];
}

// Brightens in proportion, up to 255: strength 64 takes 100 to 125, strength 128 takes 200 to 300
// and so to 255. A channel at 0 stays 0, so black is not lit.
unsigned Scale_Up(unsigned c, int a) {
    return std::min<unsigned>(c * unsigned(256 + a) / 256, 255);
}

} // namespace

int Spot_Mask_Number(int stage, int size) {
    stage = std::clamp(stage, 0, 89);
    int mask = SpotMaskTable[stage];
    // Only flashes are scaled: stage 8 gives 45, and at size 32 that is 45 * 32 / 64 = 22. From
    // stage 80 the table already names a searchlight mask, and scaling would turn it into a flash.
    // Mask 0 is still a small disc, not an empty one.
    if (stage < 80) mask = mask * std::clamp(size, 0, 64) / 64;
    return mask;
}

void Make_Spot_Masks(int spotlight_radius) {
    // 64 KB, kept off the stack by being static; each mask clears it before drawing.
    static unsigned char scratch[SCRATCH * SCRATCH];
    for (int k = 0; k < 64; ++k) {
        Surface* mask = Mask_Surface(k);
        if (mask == nullptr) continue;
        std::memset(scratch, 0, sizeof scratch);
        int value = 12;
        // Discs are painted from the widest inwards, each 4 stronger than the last and over its
        // middle, so the mask brightens towards the centre: k = 1 gives radius 3 at 12, then
        // radius 1 at 16. For k = 63 the value passes 255 at radius 5, and without the cap it
        // would wrap to 0 there.
        for (int radius = 2 * k + 1; radius >= 1; radius -= 2) {
            Fill_Disc(scratch, radius, static_cast<unsigned char>(std::min(value, 255)));
            value += 4;
        }
        Squash_Into(mask, scratch);
    }
    // Radius 175 gives 10500 / 358.4, cut to 29. The ten pools then have radii 29 to 38 and even
    // strengths from 128 down to 74, wider ones being fainter.
    int const t = fastmath::Trunc32(60.0 * spotlight_radius / 358.4);
    for (int i = 0; i < 10; ++i) {
        Surface* mask = Mask_Surface(64 + i);
        if (mask == nullptr) continue;
        std::memset(scratch, 0, sizeof scratch);
        Fill_Disc(scratch, i + t, static_cast<unsigned char>(128 - 6 * i));
        Squash_Into(mask, scratch);
    }
}

// Does no clipping: the area must lie inside both the pixels and the mask, which Draw_It sees to
// beforehand. Darkening takes precedence, and the keep flags then have no effect.
void Blend_Spot(unsigned short* pixels, int pitch, TRect<int> const& area, unsigned char const* mask,
                int mask_pitch, int flags) {
    bool const darken = (flags & SpotLightClass::FLAG_DARKEN) != 0;
    bool const keep_red = (flags & SpotLightClass::FLAG_KEEP_RED) != 0;
    bool const keep_green = (flags & SpotLightClass::FLAG_KEEP_GREEN) != 0;
    bool const keep_blue = (flags & SpotLightClass::FLAG_KEEP_BLUE) != 0;
    for (int y = 0; y < area.Height; ++y) {
        unsigned short* row = pixels + (area.Y + y) * pitch + area.X;
        unsigned char const* strengths = mask + y * mask_pitch;
        for (int x = 0; x < area.Width; ++x) {
            int const a = strengths[x];
            // Strength 0 leaves the pixel exactly as it is and saves unpacking and packing it.
            if (a == 0) continue;
            unsigned r = DSurface::Red_Of(row[x]);
            unsigned g = DSurface::Green_Of(row[x]);
            unsigned b = DSurface::Blue_Of(row[x]);
            if (darken) {
                // Strength 64 leaves three quarters: 200 becomes 150.
                r = r * unsigned(256 - a) / 256;
                g = g * unsigned(256 - a) / 256;
                b = b * unsigned(256 - a) / 256;
            } else {
                if (!keep_red) r = Scale_Up(r, a);
                if (!keep_green) g = Scale_Up(g, a);
                if (!keep_blue) b = Scale_Up(b, a);
            }
            row[x] = static_cast<unsigned short>(DSurface::Pack(r, g, b));
        }
    }
}

// Starts as a flash that brightens all three channels; a caller wanting another look sets Flags or
// Stage afterwards. AI ends with delete, so a spot that is aged must come from new.
SpotLightClass::SpotLightClass(Coord location, int size)
    : Location(location), Stage(0), Size(size), Flags(0) {
    SpotLights.Add(this);
}

SpotLightClass::~SpotLightClass() {
    SpotLights.Delete(this);
}

void SpotLightClass::AI() {
    Stage += 8;
    // Stages 0, 8 and on to 72 are survived, and the tenth call deletes the spot. Nothing may
    // touch the object after this. A spot set to a searchlight stage would go at its first call.
    if (Stage >= 80) delete this;
}

void SpotLightClass::Update_All() {
    // Runs backwards because AI can take the spot out of the list, which leaves the lower indices
    // in place; the inner test covers a list that shrank by more than one.
    for (int i = SpotLights.Count() - 1; i >= 0; --i) {
        if (i < SpotLights.Count()) SpotLights[i]->AI();
    }
}

void SpotLightClass::Draw_All() {
    for (int i = SpotLights.Count() - 1; i >= 0; --i) SpotLights[i]->Draw_It();
}

void SpotLightClass::One_Time() {
    if (!SpotLightSurfacesMade) {
        // The masks are built on the first call only, so a later change of the rules' radius does
        // not reach them, while the colour mode below is taken anew on each call.
        Make_Spot_Masks(Rule != nullptr ? Rule->SpotlightRadius : 175);
        SpotLightSurfacesMade = true;
    }
    SpotLightColorMode = DSurface::Get_Primary_Color_Mode();
}

void SpotLightClass::Clear_All() {
    // Frees the masks, not the listed spots. The loop variable is a reference so that the slot
    // itself becomes null, which Draw_It and Mask_Surface test for.
    for (Surface*& mask : SpotLightSurfaces) {
        delete mask;
        mask = nullptr;
    }
}

void SpotLightClass::Draw_It() {
    // At a low frame rate spots without a keep flag are left out, darkening ones included; those
    // that hold back a channel are still drawn.
    if ((Flags & (FLAG_KEEP_RED | FLAG_KEEP_GREEN | FLAG_KEEP_BLUE)) == 0 &&
        unsigned(FPSCounter::CurrentFrameRate) < Detail::GetMinFrameRate())
        return;
    if (TacticalMap == nullptr || LogicalSurface == nullptr) return;
    Point2D centre{};
    // A centre off the view itself draws nothing, though the view's margins would count it in.
    if (!TacticalMap->Coord_To_Pixel(Location, centre)) return;
    if (centre.X < 0 || centre.Y < 0 || centre.X >= TacticalRect.Width || centre.Y >= TacticalRect.Height)
        return;
    if (Special.IsFogOfWar && Map.Is_Fogged(Location)) return;
    Surface* mask = SpotLightSurfaces[Spot_Mask_Number(Stage, Size)];
    // Blend_Spot works on 16-bit pixels, so any other depth is left alone.
    if (mask == nullptr || LogicalSurface->Bytes_Per_Pixel() != 2) return;

    TRect<int> area(TacticalRect.X + centre.X - 128, TacticalRect.Y + centre.Y - 64, 255, 127);
    int sx = 0, sy = 0;
    TRect<int> const surface = LogicalSurface->Get_Rect();
    // The mask's window is cut to both the view and the surface.
    int const left = std::max({area.X, TacticalRect.X, surface.X});
    int const top = std::max({area.Y, TacticalRect.Y, surface.Y});
    int const right =
        std::min({area.X + area.Width, TacticalRect.X + TacticalRect.Width, surface.X + surface.Width});
    int const bottom =
        std::min({area.Y + area.Height, TacticalRect.Y + TacticalRect.Height, surface.Y + surface.Height});
    if (right <= left || bottom <= top) return;
    // What was cut at the left and top is skipped in the mask too, or the spot would shift at the
    // edge: with the view at 0 and the centre at 100, the window starts at -28 and sx is 28.
    sx = left - area.X;
    sy = top - area.Y;
    area = TRect<int>(left, top, right - left, bottom - top);

    auto* pixels = static_cast<unsigned short*>(LogicalSurface->Lock(Point2D{0, 0}));
    if (pixels == nullptr) return;
    auto* strengths = static_cast<unsigned char*>(mask->Lock(Point2D{0, 0}));
    if (strengths != nullptr) {
        // The surface's stride is in bytes and is halved to pixels; the mask has one byte a pixel,
        // so its stride serves as it is.
        Blend_Spot(pixels, LogicalSurface->Stride() / 2, area, strengths + sy * mask->Stride() + sx,
                   mask->Stride(), Flags);
        mask->Unlock();
    }
    // Outside the inner test, so the picture is unlocked even when the mask could not be locked.
    LogicalSurface->Unlock();
}
