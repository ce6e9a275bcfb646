// The owner-draw suites' world with a screen to paint on: a 16-bit back surface of 800 x 600 in
// black, the game in focus, a fake display object, and a pump that delivers what is queued.
#pragma once

#include "foundation/globals.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/ownerdraw/dialog_opening.h"

namespace ownerdraw_test {

class Painted : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        saved_alternate = AlternateSurface;
        AlternateSurface = new DSurface(800, 600, true);
        AlternateSurface->Fill(0);
    }
    void TearDown() override {
        delete AlternateSurface;
        AlternateSurface = saved_alternate;
        DirectDrawObject = saved_dd;
        GameInFocus = saved_focus;
        Opening::TearDown();
    }
    // Everything queued delivered, paints and due timers included, as the game's loop does.
    static void Pump() {
        MSG m;
        for (int i = 0; i < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }

    gfxtest::FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    DSurface* saved_alternate = nullptr;
    bool saved_focus = false;
};

} // namespace ownerdraw_test
