// The screen animations' shared behaviour and the three shape kinds.
#include "screens/msanim.h"

#include <cstdio>

#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/shpref.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/videomode.h"
#include "map/map.h"

// The expansion's copy is the executable's when it is read; until then the base edition's.
ShapeFlags_Type FadeStages[4] = {ShapeFlags_Type(0x406), ShapeFlags_Type(0x404), ShapeFlags_Type(0x402),
                                 ShapeFlags_Type(0x400)};
#if TV2_EDITION_QM
#include "originalglobals.h"
TV2_ORIGINAL_GLOBAL(FadeStages, 16, 0)
#endif

namespace {

// The same value as the last entry of the FadeStages table above, so with that table a finished
// fade is drawn like a plain frame.
constexpr ShapeFlags_Type SCREEN_SHAPE = ShapeFlags_Type(0x400);

// The file cache's copy or a block of our own; null, with one line, when the file is missing.
ShapeSet const* Load_Shape(Wstring const& name, bool& allocated) {
    // Cleared before the load, so that the flag is defined on every path; the destructor decides
    // by it whether to free the block.
    allocated = false;
#if TV2_EDITION_QM
    void const* data = Load_Cached_Or_Allocated_File_Wstring(name, &allocated);
#else
    void const* data = Load_Alloc_Data(name, &allocated);
#endif
    if (data == nullptr)
        std::fprintf(stderr, "screens: shape %s is not available; the animation has no frames\n",
                     name.Is_Set() ? name.get() : "(none)");
    return static_cast<ShapeSet const*>(data);
}

} // namespace

// ---- MSAnim ----

MSAnim::MSAnim(int x, int y) : X(x), Y(y), Active(true), Timer(0) {}

MSAnim::~MSAnim() = default;

void MSAnim::Set_Active(bool active) {
    Active = active;
}

void MSAnim::Pause() {
    Timer.Stop();
}

void MSAnim::Resume() {
    Timer.Start();
}

// By default an animation does not count as finished, so MSEngine::Wait_For_Anim on it ends by
// timeout or when the animation leaves the list.
bool MSAnim::Has_Finished() const {
    return false;
}

void MSAnim::Restore(TRect<int>&) {}

// The next wait starts at the moment of the call, not when the old one ran out, so lost time is
// not caught up. With a rate of 4, a step due at tick 4 but asked for at tick 6 puts the next one
// at tick 10. The timer starts at 0, which makes the first call due at once.
bool MSAnim::Step_Due(int rate) {
    if (Timer.Value() > 0) return false;
    Timer = rate;
    return true;
}

bool MS_Area_Meets(TRect<int> const& rect, TRect<int> const* area) {
    return area == nullptr || Intersect(rect, *area).Is_Valid();
}

// Source and target use the same rectangle, so the background must be laid out in the same
// coordinates as the surface.
void MS_Restore_Area(Surface* surface, TRect<int> const& area) {
    if (surface == nullptr || AlternateSurface == nullptr || !area.Is_Valid()) return;
    surface->Blit_From(area, *AlternateSurface, area, false, true);
}

void MS_Redraw_Others(DynamicVectorClass<MSAnim*>* list, MSAnim const* self, Surface* surface,
                      TRect<int> const& area) {
    if (list == nullptr) return;
    // An animation that is not in the list gets an index below 0, and then every entry is redrawn.
    // The cast is only for the lookup; nothing is changed through it.
    int const own = list->ID(const_cast<MSAnim*>(self));
    for (int i = 0; i < list->Count(); ++i)
        if (i != own && (*list)[i] != nullptr) (*list)[i]->Redraw(surface, &area);
}

// With the table above, stage 0 gives 0x406, stage 1 gives 0x404, stage 2 gives 0x402, and stage 3
// or more gives 0x400. The clamp matters because MSFadeAnim keeps counting past 3.
ShapeFlags_Type Fade_Flags(unsigned stage) {
    return FadeStages[stage > 3 ? 3 : stage];
}

// The caller owns the drawer. HXPalette is shared and is overwritten even when the missing screen
// surface then makes the result null.
ConvertClass* Create_Drawer(Wstring const& palette_name) {
    if (palette_name.length() == 0) return nullptr;
    HXFileClass file(palette_name.get());
    if (!file.Is_Available()) {
        std::fprintf(stderr, "screens: palette %s is not available\n", palette_name.get());
        return nullptr;
    }
    int const size = file.Size();
    char* block = static_cast<char*>(Load_Alloc_Data(file));
    if (block == nullptr) return nullptr;
    Scale_Palette(block, size, HXPalette, palette_name.get());
    delete[] block;
    if (VisibleSurface == nullptr) {
        std::fprintf(stderr, "screens: no screen surface for the drawer of %s\n", palette_name.get());
        return nullptr;
    }
    return new ConvertClass(HXPalette, HXPalette, *VisibleSurface, 1, false);
}

// ---- MSShapeAnim ----

MSShapeAnim::MSShapeAnim(Wstring const& name, int x, int y, ConvertClass* drawer, int rate, bool loop,
                         ShapeFlags_Type flags)
    : MSAnim(x, y), Shape(nullptr), Drawer(drawer), Rate(rate), Frame(0), StartFrame(0), StopFrame(0),
      Loop(loop), Flags(flags), ShapeAllocated(false) {
    // Loaded in the body because the call also writes ShapeAllocated, which the initializer list
    // would otherwise reset afterwards.
    Shape = Load_Shape(name, ShapeAllocated);
    // A missing file has no frames: StopFrame below StartFrame ends the first step.
    StopFrame = Frame_Count() - 1;
    // With no frames, 0 - 1 wraps to the largest unsigned value, so StopFrame is put back to 0.
    // Ten frames give a StopFrame of 9.
    if (Frame_Count() == 0) StopFrame = 0;
}

MSShapeAnim::~MSShapeAnim() {
    // Only a block of our own is freed, as the char array it was allocated as; the file cache
    // keeps its copy.
    if (ShapeAllocated) delete[] reinterpret_cast<char const*>(Shape);
}

unsigned MSShapeAnim::Frame_Count() const {
    if (Shape == nullptr || Shape->Frames < 1) return 0;
    return unsigned(Shape->Frames);
}

// Moves the current frame's box to the screen position. Centering shifts by half the whole shape,
// not half the frame: a 100 by 60 shape at (200, 150) whose frame box starts at (10, 5) gives 200
// + 10 - 50 = 160 and 150 + 5 - 30 = 125. A frame out of range gives an empty rectangle, which the
// restore and update calls ignore.
TRect<int> MSShapeAnim::Rect_With(ShapeFlags_Type flags) const {
    if (Shape == nullptr || Frame >= Frame_Count()) return {0, 0, 0, 0};
    TRect<int> rect = Shape->GetFrameBounds(int(Frame));
    if (!rect.Is_Valid()) return {0, 0, 0, 0};
    rect.X += X;
    rect.Y += Y;
    if ((flags & SHAPE_FLAG_CENTER) != 0) {
        rect.X -= Shape->Width / 2;
        rect.Y -= Shape->Height / 2;
    }
    return rect;
}

TRect<int> MSShapeAnim::Get_Rect() const {
    return Rect_With(Flags);
}

// Without a drawer the animation still steps and ends on time; it just draws nothing.
void MSShapeAnim::Draw_Frame(Surface* surface, ShapeFlags_Type flags) const {
    if (surface == nullptr || Drawer == nullptr || Shape == nullptr) return;
    Draw_Shape(*surface, *Drawer, Shape, int(Frame), Point2D{X, Y}, surface->Get_Rect(), flags, nullptr, 0,
               ZGRADIENT_0, 1000,
#if TV2_EDITION_QM
               0,
#endif
               nullptr, 0, Point2D{0, 0});
}

bool MSShapeAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    if (!Active || !Step_Due(Rate)) return false;
    // Must be taken before Frame moves on, since the rectangle depends on the current frame.
    TRect<int> const old = Get_Rect();
    MS_Restore_Area(surface, old);
    ++Frame;
    // Frame is raised before drawing, so a loop with start 2 and stop 5 shows 3, 4, 5, 2, 3. A
    // shape without frames ends here even when it loops.
    if (Frame > StopFrame || Frame_Count() == 0) {
        if (!Loop || Frame_Count() == 0) {
            // The picture has been erased but not replaced; reporting its old area gets the
            // erasure to the screen before the animation is forgotten.
            changed = old;
            return true;
        }
        Frame = StartFrame;
    }
    Draw_Frame(surface, Flags | SCREEN_SHAPE);
    // Covers both the erased old frame and the new one, which may differ in size and place.
    changed = Union(Get_Rect(), old);
    return false;
}

void MSShapeAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (!MS_Area_Meets(Get_Rect(), area) || !Active) return;
    Draw_Frame(surface, Flags | SCREEN_SHAPE);
}

// Only erases the old picture from the hidden surface when the rectangle changes; the new frame
// appears with the next Redraw or step.
void MSShapeAnim::Set_Frame(unsigned frame) {
    TRect<int> const before = Get_Rect();
    Frame = frame;
    if (Get_Rect() != before) MS_Restore_Area(HiddenSurface, before);
    unsigned const last = Frame_Count() == 0 ? 0 : Frame_Count() - 1;
    if (Frame > last) Frame = last;
}

void MSShapeAnim::Set_Start_Frame(unsigned frame) {
    unsigned const last = Frame_Count() == 0 ? 0 : Frame_Count() - 1;
    StartFrame = frame > last ? last : frame;
}

// Clamped to the last frame: asking for 12 of 10 frames gives 9.
void MSShapeAnim::Set_Stop_Frame(unsigned frame) {
    unsigned const last = Frame_Count() == 0 ? 0 : Frame_Count() - 1;
    StopFrame = frame > last ? last : frame;
}

// ---- MSFadeAnim ----

MSFadeAnim::MSFadeAnim(Wstring const& name, int x, int y, ConvertClass* drawer, int rate,
                       ShapeFlags_Type flags, DynamicVectorClass<MSAnim*>* list)
    : MSShapeAnim(name, x, y, drawer, rate, false, flags), Stage(0), AnimList(list) {}

MSFadeAnim::~MSFadeAnim() = default;

bool MSFadeAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    if (!Active || !Step_Due(Rate)) return false;
    TRect<int> const old = Rect_With(Flags | Fade_Flags(Stage));
    MS_Restore_Area(surface, old);
    // Restoring the background also wiped the animations that overlap this one, so they are
    // redrawn first and the fading frame then goes on top of them.
    MS_Redraw_Others(AnimList, this, surface, old);
    ++Frame;
    if (Frame > StopFrame || Frame_Count() == 0) {
        changed = old;
        return true;
    }
    ++Stage;
    Draw_Frame(surface, Flags | Fade_Flags(Stage));
    changed = Union(Get_Rect(), old);
    return false;
}

void MSFadeAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (!MS_Area_Meets(Get_Rect(), area)) return;
    Draw_Frame(surface, Flags | Fade_Flags(Stage));
}

// ---- MSOverlayAnim ----

MSOverlayAnim::MSOverlayAnim(Wstring const& name, int x, int y, ConvertClass* drawer, int rate,
                             DynamicVectorClass<MSAnim*>* list, bool keep, unsigned frame, bool fade)
    : MSFadeAnim(name, x, y, drawer, rate, ShapeFlags_Type(0), list), Keep(keep) {
    Frame = frame;
    // Stage 4 lies past the fade: Advance then does nothing and Redraw uses the last flags.
    Stage = fade ? 0 : 4;
}

MSOverlayAnim::~MSOverlayAnim() = default;

// Frame stays fixed here and only Stage moves, so the same picture is drawn again with the next
// flags.
bool MSOverlayAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    if (!Active || !Step_Due(Rate)) return false;
    if (Stage > 3) return false;
    changed = Get_Rect();
    MS_Restore_Area(surface, changed);
    Draw_Frame(surface, Flags | Fade_Flags(Stage));
    // Unlike in MSFadeAnim, the others are redrawn after this picture, which leaves them on top of
    // it.
    MS_Redraw_Others(AnimList, this, surface, changed);
    ++Stage;
    // Once stage 3 is drawn, the picture goes into the background as well, so that later calls of
    // MS_Restore_Area bring it back instead of wiping it.
    if (Stage >= 4) Draw_Frame(AlternateSurface, Flags | SCREEN_SHAPE);
    return !Keep;
}

void MSOverlayAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (!Active || !MS_Area_Meets(Get_Rect(), area)) return;
    Draw_Frame(surface, Flags | Fade_Flags(Stage));
}

// Lets MSEngine::Wait_For_Anim return when the fade is over, although a kept overlay stays in the
// engine's list.
bool MSOverlayAnim::Has_Finished() const {
    return !Active || Stage > 3;
}

void MSOverlayAnim::Restore(TRect<int>&) {
    if (Active) Draw_Frame(AlternateSurface, Flags | Fade_Flags(Stage));
}

void MSOverlayAnim::Restart() {
    Stage = 0;
}

// Hides the base class's Set_Frame(unsigned) rather than overriding it: a call through an
// MSShapeAnim pointer reaches the base method and does not restart the fade.
void MSOverlayAnim::Set_Frame(int frame) {
    Stage = 0;
    Frame = unsigned(frame);
}
