// The chrono screen effect: the picture swirls into white, the game holds, and the new picture
// swirls back out; input, sound effects and speech wait for the whole of it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/worldfx.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"

#if TV2_EDITION_QM
namespace {

// Start and Update send both warp sounds through the one shared controller, so that later steps
// can end the one that is playing. Init clears it before PlayGlobal uses it again.
void Play(int sound) {
    ChronoScreenEffect::Sound.Init();
    VocClass::PlayGlobal(sound, 1.0f, 0x2000, &ChronoScreenEffect::Sound);
}

// Copies the top left rectangle that both surfaces share, row by row because their strides may
// differ. Gives false with nothing copied on unlike pixel sizes or a failed lock; if the second
// lock fails, the first is undone.
bool Copy(Surface& to, Surface& from) {
    if (to.Bytes_Per_Pixel() != from.Bytes_Per_Pixel()) return false;
    auto* dst = static_cast<unsigned char*>(to.Lock(Point2D{0, 0}));
    if (dst == nullptr) return false;
    auto const* src = static_cast<unsigned char const*>(from.Lock(Point2D{0, 0}));
    if (src == nullptr) {
        to.Unlock();
        return false;
    }
    int const rows = std::min(to.Get_Height(), from.Get_Height());
    int const bytes = std::min(to.Get_Width(), from.Get_Width()) * to.Bytes_Per_Pixel();
    for (int y = 0; y < rows; ++y) std::memcpy(dst + y * to.Stride(), src + y * from.Stride(), size_t(bytes));
    from.Unlock();
    to.Unlock();
    return true;
}

// Modes 1 and 2 use all 16 bits of a pixel, as the packing in Whiten shows; any other mode has
// five bits a channel and leaves the top bit clear.
int White() {
    return DSurface::Get_Primary_Color_Mode() == 1 || DSurface::Get_Primary_Color_Mode() == 2 ? 0xFFFF
                                                                                              : 0x7FFF;
}

// One pixel's channels moved towards white by w / 256 of what each lacks.
inline unsigned short Whiten(unsigned short pixel, int w, int mode) {
    // m is the channel's full value, all ones, so c ^ m equals m - c. With c = 10, m = 31 and w =
    // 128 the result is 10 + 21 * 128 / 256 = 20. At w = 255 a black channel reaches 30 of 31,
    // just short of white.
    auto const lift = [w](int c, int m) { return c + ((c ^ m) * w) / 256; };
    if (mode == 1) {
        int const r = lift(pixel >> 11, 31), g = lift((pixel >> 6) & 31, 31), b = lift(pixel & 63, 63);
        return static_cast<unsigned short>((r << 11) | (g << 6) | b);
    }
    if (mode == 2) {
        int const r = lift(pixel >> 11, 31), g = lift((pixel >> 5) & 63, 63), b = lift(pixel & 31, 31);
        return static_cast<unsigned short>((r << 11) | (g << 5) | b);
    }
    int const r = lift((pixel >> 10) & 31, 31), g = lift((pixel >> 5) & 31, 31), b = lift(pixel & 31, 31);
    return static_cast<unsigned short>((r << 10) | (g << 5) | b);
}

// The swirl of every destination pixel: where it takes its source pixel from.
void Swirl(unsigned short* destination, unsigned short const* source, int whiteness, int width, int height,
           int destination_skip, int source_pitch, int mode) {
    int const cx = int(Qm_Chrono_Swirl_Centre(0, width)), cy = int(Qm_Chrono_Swirl_Centre(1, height));
    float const r2 = Qm_Chrono_Swirl_Radius2(float((width / 2) * (width / 2) + (height / 2) * (height / 2)));
    float const twist = ChronoScreenEffect::Twist;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int const dx = x - cx, dy = y - cy;
            // The turn is largest at the centre, where q is 5 and t is 25 * Twist, and falls to 0
            // where the squared distance equals r2. A Twist of 0 gives cos 1 and sin 0, so each
            // pixel takes its own place.
            float const q = (1.0f - float(dx * dx + dy * dy) / r2) * 5.0f;
            float const t = q * q * twist;
            float const c = std::cos(t), s = std::sin(t);
            int sx = int(std::trunc(c * float(dx) + s * float(dy) + float(cx)));
            int sy = int(std::trunc(c * float(dy) - s * float(dx) + float(cy)));
            // A turned position may fall outside the picture; clamping repeats the edge pixels and
            // keeps the read within width and height.
            sx = sx < 0 ? 0 : (sx >= width ? width - 1 : sx);
            sy = sy < 0 ? 0 : (sy >= height ? height - 1 : sy);
            *destination++ = Whiten(source[sy * source_pitch + sx], whiteness, mode);
        }
        destination += destination_skip;
    }
}

} // namespace

bool ChronoScreenEffect::Active() {
    return Status != IDLE;
}

// An effect lasts frames + 45 + frames updates: 60 gives 60 inwards, 45 white and 60 outwards, 165
// in all. A count of 0 or less, or a call while one runs, starts nothing.
void ChronoScreenEffect::Start(int frames) {
    if (frames <= 0) return;
    if (Status != IDLE) {
        std::fprintf(stderr, "effects: a chrono effect already runs; another is not started\n");
        return;
    }
    Take_Snapshot();
    FramesLeft = TotalFrames = frames;
    Status = SWIRLING_IN;
    Audio_Stop_Events();
    Speech_Stop(true);
    Sound.End();
    // The sound has to start before Sound_Enable(false), which holds back sound effects from here
    // on.
    if (Rule != nullptr) Play(Rule->LetsDoTheTimeWarpOutAgain);
    Sound_Enable(false);
    // Noted before the lock below, so that the end of the effect leaves a lock that was already
    // there in place.
    InputWasLocked = Scen != nullptr && Scen->InputLocked;
    Lock_Scenario_Input();
    Add_Speech_Hold();
}

// Without a composite surface there is no snapshot: Draw_Swirl then draws nothing, but the
// countdown and the locks still run their course.
void ChronoScreenEffect::Take_Snapshot() {
    Free_Snapshot();
    Twist = TwistSpeed = 0.0f;
    if (CompositeSurface == nullptr) return;
    Snapshot = new DSurface(CompositeSurface->Get_Width(), CompositeSurface->Get_Height(), 1);
    Copy(*Snapshot, *CompositeSurface);
}

void ChronoScreenEffect::Free_Snapshot() {
    delete Snapshot;
    Snapshot = nullptr;
}

// Drawing comes before the countdown, so the first inward step shows the picture unturned (n = 0)
// and the last outward step still has n = 1.
void ChronoScreenEffect::Update() {
    switch (Status) {
    case SWIRLING_IN:
        Draw_Swirl(false);
        if (--FramesLeft <= 0) {
            Status = WHITE;
            FramesLeft = 45;
        }
        break;
    case WHITE:
        if (CompositeSurface != nullptr) CompositeSurface->Fill_Rect(TacticalRect, White());
        --FramesLeft;
        if (FramesLeft == 1) Hold_Scenario(0);
        if (FramesLeft <= 0) {
            Map.Flag_To_Redraw(2);
            if (Snapshot != nullptr) Snapshot->Fill(0);
            // The new scene renders into the snapshot, which then swirls out.
            SavedSurface = CompositeSurface;
            if (Snapshot != nullptr) CompositeSurface = Snapshot;
            // Active() answers false while the new scene renders, so code that asks it, such as
            // Update_Lighting, does not see the effect; IsRendering marks this moment instead.
            Status = IDLE;
            IsRendering = true;
            Map.Render();
            IsRendering = false;
            CompositeSurface = static_cast<DSurface*>(SavedSurface);
            SavedSurface = nullptr;
            FramesLeft = TotalFrames;
            Status = SWIRLING_OUT;
            // Sound effects come back just long enough to end the first sound and start the
            // second.
            Sound_Enable(true);
            Sound.EndLooping();
            if (Rule != nullptr) Play(Rule->LetsDoTheTimeWarpInAgain);
            Sound_Enable(false);
        }
        break;
    case SWIRLING_OUT:
        Draw_Swirl(true);
        if (--FramesLeft <= 0) {
            Release_Scenario();
            Sound.EndLooping();
            Sound.End();
            Sound.Release();
            Sound_Enable(true);
            Remove_Speech_Hold();
            if (!InputWasLocked) Unlock_Scenario_Input();
            Status = IDLE;
            // The last swirl drawn was still one step from rest, so the plain picture is copied
            // over it before the snapshot goes.
            if (CompositeSurface != nullptr && Snapshot != nullptr) Copy(*CompositeSurface, *Snapshot);
            Free_Snapshot();
            Map.Flag_To_Redraw(2);
        }
        break;
    default:
        break;
    }
}

void ChronoScreenEffect::Draw_Swirl(bool out) {
    if (Snapshot == nullptr || CompositeSurface == nullptr) return;
    DSurface& destination = *CompositeSurface;
    DSurface& source = *Snapshot;
    if (destination.Bytes_Per_Pixel() != 2 || source.Bytes_Per_Pixel() != 2) return;
    int width = std::min(source.Get_Width(), destination.Get_Width());
    int height = std::min(source.Get_Height(), destination.Get_Height()) - Tab_Bar_Height();
    if (width <= 0 || height <= 0) return;
    int const source_pitch = source.Stride() / 2;
    int destination_skip = (destination.Stride() - width * 2) / 2;
    auto* const locked_to = static_cast<unsigned short*>(destination.Lock(Point2D{0, 0}));
    auto const* const locked_from = static_cast<unsigned short const*>(source.Lock(Point2D{0, 0}));
    unsigned short* to = locked_to;
    unsigned short const* from = locked_from;
    Qm_Chrono_Swirl_Area(to, from, width, height, destination_skip, source_pitch);
    if (to != nullptr && from != nullptr) {
        int const n = out ? FramesLeft : TotalFrames - FramesLeft;
        // Rebuilt from 0 on each call, so the turn depends on n alone. After n steps Twist is
        // 0.002 * n * (n + 1) / 2: n = 10 gives 0.11, or 2.75 radians at the centre.
        TwistSpeed = 0.0f;
        Twist = 0.0f;
        for (int i = 0; i < n; ++i) {
            TwistSpeed += 0.002f;
            Twist += TwistSpeed;
        }
        // Rises with n towards 255: step 30 of 60 gives 127.
        int const whiteness = TotalFrames > 0 ? n * 255 / TotalFrames : 0;
        int const mode = DSurface::Get_Primary_Color_Mode();
        if (mode == 2) {
            Draw_Swirl_565(to, from, whiteness, width, height, destination_skip, source_pitch);
        } else {
            Swirl(to, from, whiteness, width, height, destination_skip, source_pitch, mode);
        }
    }
    if (locked_from != nullptr) source.Unlock();
    if (locked_to != nullptr) destination.Unlock();
}

void ChronoScreenEffect::Draw_Swirl_565(unsigned short* destination, unsigned short const* source,
                                        int whiteness, int width, int height, int destination_skip,
                                        int source_pitch) {
    Swirl(destination, source, whiteness, width, height, destination_skip, source_pitch, 2);
}
#endif
