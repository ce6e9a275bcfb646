// The screen engine: its lists, frames, waits, dirty rectangles and named sounds.
#include "screens/msengine.h"

#include <windows.h>

#include <strings.h>

#include "display/bkmous.h"
#include "files/callback.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "screens/msanim.h"
#include "sound/audio.h"
#include "sound/voc.h"

namespace {

// On each axis the one that starts first must reach the start of the other. Touching edges count:
// x 0 with width 10 joins x 10, if the rows meet too.
bool Rects_Join(TRect<int> const& a, TRect<int> const& b) {
    TRect<int> const& left = a.X <= b.X ? a : b;
    TRect<int> const& right = a.X <= b.X ? b : a;
    TRect<int> const& top = a.Y <= b.Y ? a : b;
    TRect<int> const& bottom = a.Y <= b.Y ? b : a;
    return left.X + left.Width >= right.X && top.Y + top.Height >= bottom.Y;
}

TRect<int> Bounding_Box(TRect<int> const& a, TRect<int> const& b) {
    int const x0 = a.X < b.X ? a.X : b.X;
    int const y0 = a.Y < b.Y ? a.Y : b.Y;
    int const x1 = a.X + a.Width > b.X + b.Width ? a.X + a.Width : b.X + b.Width;
    int const y1 = a.Y + a.Height > b.Y + b.Height ? a.Y + a.Height : b.Y + b.Height;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Widened before multiplying, so a large box cannot overflow an int.
long long Area_Of(TRect<int> const& r) {
    return static_cast<long long>(r.Width) * r.Height;
}

} // namespace

MSEngine::MSEngine() : UpdateRectCount(0), UpdateRects(UPDATE_RECTS), Anims(), Sounds() {}

// The engine owns what is in both lists, so an animation handed to Add_Animation must not be
// deleted elsewhere while it is listed.
MSEngine::~MSEngine() {
    for (int i = 0; i < Sounds.Count(); ++i) delete Sounds[i];
    Sounds.Clear();
    for (int i = 0; i < Anims.Count(); ++i) delete Anims[i];
    Anims.Clear();
}

void MSEngine::Do_Custom_Draw(Surface*) {}

void MSEngine::Process_Idle() {}

// The index is good only until the list changes; removing an earlier entry shifts it. List order
// is also the order of a full redraw, later entries on top.
int MSEngine::Add_Animation(MSAnim* anim) {
    if (anim == nullptr || !Anims.Add(anim)) return -1;
    return Anims.ID(anim);
}

// Inserting right after the old animation and then deleting the old one gives the new one its
// place in the drawing order. When the old one is null or not listed, the new one goes to the
// head, beneath the others.
void MSEngine::Replace_Anim(MSAnim* anim, MSAnim* old) {
    int const at = old != nullptr ? Anims.ID(old) : -1;
    if (anim != nullptr) {
        if (at >= 0)
            Anims.Insert_After(at, anim);
        else
            Anims.Add_Head(anim);
    }
    Remove_Anim(old);
}

void MSEngine::Remove_Anim(MSAnim* anim) {
    if (anim == nullptr) return;
    int const at = Anims.ID(anim);
    // An animation that is not in the list is not deleted; it stays with whoever holds it.
    if (at < 0) return;
    Anims.Delete_Index(at);
    delete anim;
}

void MSEngine::Restore_Anims(TRect<int>& area) {
    for (int i = 0; i < Anims.Count(); ++i) Anims[i]->Restore(area);
}

void MSEngine::Wait_For_Anim(MSAnim* anim, unsigned timeout) {
    // The timer takes an int, so larger timeouts are cut to the greatest int.
    CDTimerClass<SystemTimerClass> countdown(int(timeout > 0x7FFFFFFFu ? 0x7FFFFFFFu : timeout));
    for (;;) {
        // This test must come before any use of anim: Advance deletes finished animations, so the
        // pointer may be dead, and the lookup only compares it with the list's entries.
        if (Anims.Count() == 0 || Anims.ID(anim) < 0) return;
        if (anim->Has_Finished()) return;
        // A timeout of 0 returns here without showing a frame; it does not mean waiting forever.
        if (timeout == 0 || countdown.Value() == 0) return;
        Wait_Delay(1);
    }
}

// Waits one tick at a time and runs at least one frame in each, so Wait_Delay(3) runs three frames
// or more, even when drawing is slow.
void MSEngine::Wait_Delay(int ticks) {
    CDTimerClass<SystemTimerClass> wait;
    for (int period = 0; period < ticks; ++period) {
        wait = 1;
        do {
            Frame(wait);
        } while (wait.Value() > 0);
    }
}

// One pass of the screen: idle work, then a step of the animations on the hidden surface, then the
// copy to the window. The copy must follow the step, as it shows the rectangles the step
// collected.
void MSEngine::Frame(CDTimerClass<SystemTimerClass>& wait) {
    Call_Back();
    Process_Idle();
    Wait_Blit();
    Advance(HiddenSurface);
    Blit_All(HiddenSurface);
    Windows_Message_Handler();
    if (!GameInFocus) {
        // Time away does not count against the wait.
        wait.Stop();
        Wait_For_Focus();
        wait.Start();
    }
    Sleep(0);
}

void MSEngine::Wait_For_Focus() {
    if (GameInFocus) return;
    Debug_Line("MSEngine - Pausing animations\n");
    for (int i = 0; i < Anims.Count(); ++i) Anims[i]->Pause();
    while (!GameInFocus) {
        Debug_Line("MSEngine - Sleeping\n");
        Sleep(500);
        // Messages are still handled between the half-second sleeps, so that the window can learn
        // that it has the focus again and the loop can end.
        Windows_Message_Handler();
    }
    Debug_Line("MSEngine - Resuming animations\n");
    for (int i = 0; i < Anims.Count(); ++i) Anims[i]->Resume();
}

// Raising the flag makes Advance rebuild the whole surface before it steps.
void MSEngine::Restore_And_Advance() {
    SurfacesRestored = true;
    Advance(HiddenSurface);
}

void MSEngine::Advance(Surface* surface) {
    if (surface == nullptr) return;
    if (SurfacesRestored) {
        SurfacesRestored = false;
        surface->Fill(0);
        if (AlternateSurface != nullptr) {
            TRect<int> const whole = surface->Get_Rect();
            surface->Blit_From(whole, *AlternateSurface, whole, false, true);
        }
        for (int i = 0; i < Anims.Count(); ++i) Anims[i]->Redraw(surface, nullptr);
        // The whole surface is added next, so the smaller pending rectangles are no longer needed.
        UpdateRectCount = 0;
        Add_Update_Rect(surface->Get_Rect());
        Do_Custom_Draw(surface);
    }
    for (int i = 0; i < Anims.Count();) {
        MSAnim* anim = Anims[i];
        TRect<int> changed{0, 0, 0, 0};
        bool const finished = anim->Advance(surface, changed);
        if (finished) {
            // The next animation slides into this index, so it does not move on; raising it would
            // skip one. The changed area is a local value and is still added after the delete.
            Anims.Delete_Index(i);
            delete anim;
        } else {
            ++i;
        }
        Add_Update_Rect(changed);
    }
}

// Keeps the pending list short by joining what meets. With pending spans 0 to 10 and 20 to 30 in
// the same rows, adding 8 to 22 first makes 0 to 22, then 0 to 30, and one rectangle is left.
void MSEngine::Add_Update_Rect(TRect<int> const& rect) {
    if (rect.Width < 1 || rect.Height < 1) return;
    TRect<int> adding = rect;
    // A join takes the pending one out and adds their box again, which may join others in turn.
    for (int i = 0; i < UpdateRectCount;) {
        if (!Rects_Join(UpdateRects[i], adding)) {
            ++i;
            continue;
        }
        adding = Bounding_Box(UpdateRects[i], adding);
        for (int j = i; j + 1 < UpdateRectCount; ++j) UpdateRects[j] = UpdateRects[j + 1];
        --UpdateRectCount;
        // The grown box may now meet rectangles already passed, so the search starts over.
        i = 0;
    }
    if (UpdateRectCount < UPDATE_RECTS) {
        UpdateRects[UpdateRectCount++] = adding;
        return;
    }
    // All 20 places are taken: the new area goes to the pending rectangle whose common box is
    // smallest, so that the least extra area is copied.
    int best = 0;
    long long best_area = -1;
    for (int i = 0; i < UpdateRectCount; ++i) {
        long long const area = Area_Of(Bounding_Box(UpdateRects[i], adding));
        if (best_area < 0 || area < best_area) {
            best = i;
            best_area = area;
        }
    }
    UpdateRects[best] = Bounding_Box(UpdateRects[best], adding);
}

Point2D MSEngine::Client_Origin() {
    RECT client{};
    POINT corner{0, 0};
    if (MainWindow != nullptr && GetClientRect(MainWindow, &client)) ClientToScreen(MainWindow, &corner);
    return Point2D{int(corner.x), int(corner.y)};
}

// The rectangle is in surface coordinates and the origin moves it to the window: with the client
// corner at (100, 50), (10, 10) lands at (110, 60).
void MSEngine::Copy_Rect(Surface& surface, TRect<int> const& rect, Point2D origin) {
    if (VisibleSurface == nullptr) return;
    VisibleSurface->Blit_From(rect + origin, surface, rect, false, true);
}

void MSEngine::Blit_All(Surface* surface) {
    if (UpdateRectCount == 0 || surface == nullptr) return;
    Point2D const origin = Client_Origin();
    // The cursor is drawn into the surface for the copy and erased afterwards, so that it does not
    // stay in the picture the next frame builds on.
    if (MouseCursor != nullptr) MouseCursor->Draw_Mouse(surface, false);
    for (int i = 0; i < UpdateRectCount; ++i) Copy_Rect(*surface, UpdateRects[i], origin);
    UpdateRectCount = 0;
    if (MouseCursor != nullptr) MouseCursor->Erase_Mouse(surface, false);
}

// Copies at once and leaves the pending rectangles as they are for the next Blit_All.
void MSEngine::Blit_Rect(Surface* surface, TRect<int> const& rect) {
    if (rect.Width < 1 || rect.Height < 1 || surface == nullptr) return;
    Point2D const origin = Client_Origin();
    if (MouseCursor != nullptr) MouseCursor->Draw_Mouse(surface, false);
    Copy_Rect(*surface, rect, origin);
    if (MouseCursor != nullptr) MouseCursor->Erase_Mouse(surface, false);
}

bool MSEngine::Add_Sound_Effect(char const* name, char const* sound) {
    if (name == nullptr || sound == nullptr) return false;
    MSSfx* effect = new MSSfx(name, sound);
    // A listed effect belongs to the engine; one the list refuses is still ours to delete.
    if (!Sounds.Add(effect)) {
        delete effect;
        return false;
    }
    return true;
}

void MSEngine::Play_Sound_Effect(char const* name, int volume) {
    if (name == nullptr || !AudioDeviceAvailable()) return;
    for (int i = 0; i < Sounds.Count(); ++i) {
        MSSfx const* effect = Sounds[i];
        // Names match without regard to case, and the first match ends the search.
        if (effect->Name == nullptr || strcasecmp(effect->Name, name) != 0) continue;
        // The record's play is silent: a named effect has no sound to start at this volume.
        (void)volume;
        return;
    }
}
