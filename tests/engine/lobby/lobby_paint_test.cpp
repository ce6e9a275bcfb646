// The network lobbies' paint: the map's picture lies over the dialog's back, fitted into the
// picture control of the demo template, the rest of the control black; the expansion numbers the
// map's header start points on it.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "frontend/ownerdraw.h"
#include "frontend/skirmish.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "lobby/mappreview.h"
#include "lobby/netdlg2.h"
#include "ownerdraw/layout.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/lobby/lobby_screen.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/memory_display.h"

namespace lobby_paint_test {
namespace {

int Colour(unsigned r, unsigned g, unsigned b) {
    return int(DSurface::Pack(r, g, b));
}

class LobbyPaint : public lobbyscreen::LobbyScreenWorld {
protected:
    void SetUp() override { Start_Screen(640, 480); }
    void TearDown() override {
        delete MultiplayerMapPreview;
        MultiplayerMapPreview = nullptr;
        GameoptWindow = nullptr;
        Stop_Screen();
    }
};

TEST_F(LobbyPaint, BothLobbiesDrawTheMapsPictureOverTheirBack) {
    for (lobbyscreen::LobbyDialog const lobby : lobbyscreen::Both_Lobbies()) {
        SCOPED_TRACE(lobby.id);
        HWND const dialog = OwnerDraw::Begin_Dialog(lobby.id, lobby.proc, 0);
        ASSERT_NE(dialog, nullptr);
        GameoptWindow = dialog;
        RECT box{};
        ASSERT_TRUE(OwnerDraw_GetRectangle(GetDlgItem(dialog, LOBBY_PREVIEW), &box));
        int const x = box.left, y = box.top, w = box.right - box.left, h = box.bottom - box.top;
        // The demo template's 120 x 90 units show 121 x 90 pixels here.
        ASSERT_EQ(w, 121);
        ASSERT_EQ(h, 90);
        // 40 x 10 in 121 x 90: k = min(3025, 9000) thousandths, drawn 121 x 30 from (x, y + 30):
        // ox = x + 60 - 60 (121000 / -2000 truncated), oy = y + 45 - 15 (30250 / -2000).
        delete MultiplayerMapPreview;
        MultiplayerMapPreview = new MapPreviewClass;
        MultiplayerMapPreview->Image = new DSurface(40, 10, 1);
        MultiplayerMapPreview->Image->Fill(Colour(248, 0, 0));
        MultiplayerMapPreview->Image->Put_Pixel(Point2D{39, 9}, Colour(0, 252, 0));
#if TV2_EDITION_QM
        // No start points: no markers over the picture.
        ScenarioClass scenario;
        ScenarioClass* const kept = Scen;
        Scen = &scenario;
#endif
        alternate->Fill(Colour(0, 0, 248));
        SendMessageA(dialog, WM_PAINT, 0, 0);
        EXPECT_EQ(alternate->Get_Pixel(Point2D{x, y}), 0) << "above the picture: black";
        EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 60, y + 29}), 0);
        EXPECT_EQ(alternate->Get_Pixel(Point2D{x, y + 30}), Colour(248, 0, 0));
        EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 60, y + 45}), Colour(248, 0, 0));
        EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 120, y + 59}), Colour(0, 252, 0)) << "the last pixel";
        EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 120, y + 60}), 0) << "below the picture: black";
        EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 60, y + 89}), 0);
        // Outside the control the dialog's back stands, painted before the picture.
        EXPECT_NE(alternate->Get_Pixel(Point2D{x - 1, y + 45}), Colour(248, 0, 0));
        EXPECT_NE(alternate->Get_Pixel(Point2D{x - 1, y + 45}), Colour(0, 0, 248));
#if TV2_EDITION_QM
        Scen = kept;
#endif
        ShowWindow(dialog, SW_HIDE);
        OwnerDraw::End_Dialog(dialog);
        GameoptWindow = nullptr;
    }
}

} // namespace
} // namespace lobby_paint_test
