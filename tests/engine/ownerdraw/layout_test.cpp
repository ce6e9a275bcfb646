// Framed dialogs laid out for the screen: strip buttons into their slots (the half-way rounding,
// a pitch of 0, the in-game sidebar), the back button at the strip's foot, typed lines against
// the edge, the flag in the corner, fixed rectangles by screen width, pixel corrections, what
// never moves, and the dialog marks, per edition.
#include <gtest/gtest.h>

#include <windows.h>

#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/sidebar_art.h"
#include "game/startup.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "session/session.h"
#include "tests/engine/ownerdraw/dialog_opening.h"

namespace ownerdraw_test {
namespace {

// Opens dialogs from templates built in memory, runs the layout for a given screen size and
// compares where each control landed. The usual order is to open the dialog, set the size with
// Screen, put controls at known spots with MoveWindow, call Lay_Out and read them back through
// Place. Screen size, button shapes and the in-game flag are globals that steer the result, so the
// fixture lends its own shapes and resets shapes and size afterwards.
struct Box {
    int x, y, w, h;
    bool operator==(Box const& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// GoogleTest finds this by argument type, so it must stay in Box's namespace; a failed comparison
// then prints as (756, 160, 150 x 28) instead of raw bytes.
void PrintTo(Box const& b, std::ostream* out) {
    *out << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

// GetWindowRect answers in screen coordinates, so the parent's corner is subtracted. MoveWindow
// counts from the parent's client area instead; the two agree only for a parent without border or
// caption.
Box Place(HWND control) {
    RECT r{}, p{};
    GetWindowRect(control, &r);
    GetWindowRect(GetParent(control), &p);
    return {r.left - p.left, r.top - p.top, r.right - r.left, r.bottom - r.top};
}

// The two lent shapes differ in size, so a button's final size tells which measurements placed it:
// 150 x 28 from small, 140 x 30 from side.
class Layout : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        OwnerDraw::SmallButtonAnimShape = &small;
        saved_side = OwnerDraw::SideButtonShape;
        OwnerDraw::SideButtonShape = &side;
    }
    // The globals point at members of this fixture and would dangle if they were not reset before
    // it is destroyed. Tests that never call Screen expect the 800 x 600 set here.
    void TearDown() override {
        OwnerDraw::SmallButtonAnimShape = nullptr;
        OwnerDraw::SideButtonShape = saved_side;
        Drawing::RenderWidth = 800;
        Drawing::RenderHeight = 600;
        Opening::TearDown();
    }
    // Dialog 181 with owner buttons 1310, 1311 and 1670 and statics 1684, 1685 and 1000.
    HWND Open_Options() {
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        layout.items = {Item(1310, 0x80, "", CHILD | 11), Item(1311, 0x80, "", CHILD | 11),
                        Item(1670, 0x80, "", CHILD | 11), Item(1684, 0x82, "", CHILD),
                        Item(1685, 0x82, "", CHILD),      Item(1000, 0x82, "", CHILD)};
        resources.dialogs[181] = tv2test::write_template(layout);
        return Open(181);
    }
    void Screen(int width, int height) {
        Drawing::RenderWidth = width;
        Drawing::RenderHeight = height;
    }
    // The design size works out as 640 x 480 from the offsets expected below: at 1024 x 768 the
    // base edition shifts by (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
    void Lay_Out(HWND dialog) { Resize_Dialog_To_Screen(dialog, POINT{LowResWidth, LowResHeight}); }

    SHPStruct small{0, 150, 28, 1};
    SHPStruct side{0, 140, 30, 1};
    ShapeSet const* saved_side = nullptr;
};

// The top plus dy is measured from the first slot at 40 and rounded to whole steps of 30. At 1024
// x 768 a top of 90 gives 90 + 84 - 40 = 134, under 4.5 steps, so slot 4 at 160; 91 gives 135,
// exactly 4.5, and goes to slot 5 at 190.
TEST_F(Layout, StripButtonsGoToTheNearestSlotHalvesDownward) {
    HWND const dialog = Open_Options();
    HWND const button = GetDlgItem(dialog, 1310);
    struct Case {
        int width, height, top, x, y;
    };
    // Slots from y 40, 30 apart; dx 112 and dy 84 on the larger screen.
    Case const cases[] = {
        {1024, 768, 90, 1024 - 268, 160}, {1024, 768, 91, 1024 - 268, 190}, {1024, 768, 100, 1024 - 268, 190},
        {800, 600, 54, 644, 40},          {800, 600, 55, 644, 70},
    };
    for (Case const& c : cases) {
        Screen(c.width, c.height);
        // Lay_Out starts from where the control stands, so each case must put the button back or
        // it would work on the previous result.
        MoveWindow(button, 5, c.top, 60, 20, FALSE);
        Lay_Out(dialog);
        EXPECT_EQ(Place(button), (Box{c.x, c.y, 150, 28})) << c.width << " " << c.top;
    }
    // Height is the distance between slots. At 0 there is no step to divide by, and the button
    // lands in the first slot whatever its top was.
    Button_Strip_Top->Height = 0;
    MoveWindow(button, 5, 300, 60, 20, FALSE);
    Lay_Out(dialog);
    EXPECT_EQ(Place(button).y, 40);
    EXPECT_EQ(Count_Free_Buttons(dialog), 2);
}

TEST_F(Layout, TheBackButtonTypedLinesAndTheFlagOutOfAGame) {
    HWND const dialog = Open_Options();
    Screen(1024, 768);
    MoveWindow(GetDlgItem(dialog, 1684), 50, 100, 60, 20, FALSE);
    MoveWindow(GetDlgItem(dialog, 1685), 50, 300, 60, 16, FALSE);
    MoveWindow(GetDlgItem(dialog, 1000), 33, 44, 60, 16, FALSE);
    Lay_Out(dialog);
    // The last slot above the strip's foot at 400: 12 slots from 40, the 12th at 370.
    EXPECT_EQ(Place(GetDlgItem(dialog, 1670)), (Box{1024 - 112 - 156, 370, 150, 28}));
    // Against the edge by half the sidebar's room, then 7 down and 1 taller for this dialog.
    EXPECT_EQ(Place(GetDlgItem(dialog, 1684)), (Box{1024 - 60 - 112 - 54, 100 + 84 + 7, 60, 21}));
    EXPECT_EQ(Place(GetDlgItem(dialog, 1685)), (Box{10 + 112, 768 - 16 - 84 - 1, 60, 16}));
    // Anything else keeps its place (the base centres the design size).
    EXPECT_EQ(Place(GetDlgItem(dialog, 1000)),
              QM ? (Box{33, 44, 60, 16}) : (Box{33 + 192, 44 + 144, 60, 16}));
    EXPECT_TRUE(OwnerDraw::Has_Visible_Default_Button(dialog));
}

// The screen stays at 800 x 600, so dx and dy are 0. With InGame set before the layout, buttons
// take the side shape's size at x 800 - 147 = 653, not the strip's 644.
TEST_F(Layout, InAMultiplayerGameTheSidebarGeometryServes) {
    HWND const dialog = Open_Options();
    Session.InGame = 1;
    MoveWindow(GetDlgItem(dialog, 1311), 5, 250, 60, 20, FALSE);
    MoveWindow(GetDlgItem(dialog, 1684), 50, 100, 60, 20, FALSE);
    MoveWindow(GetDlgItem(dialog, 1685), 50, 300, 60, 16, FALSE);
    Lay_Out(dialog);
    // Row (250 + 10 - 198) / 44 = 1 below the sidebar's free strip at 200.
    EXPECT_EQ(Place(GetDlgItem(dialog, 1311)), (Box{800 - 147, 200 + 30, 140, 30}));
    EXPECT_EQ(Place(GetDlgItem(dialog, 1670)), (Box{800 - 147, 500 - 30, 140, 30}));
    EXPECT_EQ(Place(GetDlgItem(dialog, 1685)), (Box{10, 600 - 16 - 1, 60, 16}));
    // No correction of the typed title in a game.
    EXPECT_EQ(Place(GetDlgItem(dialog, 1684)), (Box{800 - 60 - 54, 100, 60, 20}));
    // Buttons of a game dialog are network buttons.
    EnumChildWindows(dialog, OwnerDraw::ClassifyLayoutBand, 0);
    EXPECT_EQ(OwnerDraw::Find_Data(GetDlgItem(dialog, 1310))->ArtKind, 2);
}

TEST_F(Layout, FixedRectanglesFollowTheScreenWidth) {
    struct Case {
        int width, height;
        Box expected;
    };
    Box const template_box{20, 30, 100, 50};
#if TV2_EDITION_QM
    // 1024 reuses the rectangle for 800, moved by 112 and 84. 1280 has none, so the control keeps
    // its template place.
    Case const cases[] = {
        {800, 600, {60, 98, 540, 143}},
        {640, 480, {52, 78, 396, 143}},
        {1024, 768, {60 + 112, 98 + 84, 540, 143}},
        {1280, 720, template_box},
    };
#else
    // 1280 has no fixed rectangle here either, but the control is still centred: (1280 - 640) / 2
    // = 320 and (720 - 480) / 2 = 120.
    Case const cases[] = {
        {800, 600, {132, 138, 396, 143}},
        {1024, 768, {132 + 112, 138 + 84, 396, 143}},
        {1280, 720, {20 + 320, 30 + 120, 100, 50}},
    };
#endif
    HWND const dialog = Open_Statics(188, {1839});
    HWND const control = GetDlgItem(dialog, 1839);
    for (Case const& c : cases) {
        Screen(c.width, c.height);
        MoveWindow(control, template_box.x, template_box.y, template_box.w, template_box.h, FALSE);
        Lay_Out(dialog);
        EXPECT_EQ(Place(control), c.expected) << c.width;
    }
}

TEST_F(Layout, GrandchildrenAndDialogsWithoutARecordAreLeft) {
    HWND const dialog = Open_Statics(181, {1000});
    HWND const inner = CreateWindowExA(0, "Static", "", WS_CHILD, 3, 4, 10, 10, GetDlgItem(dialog, 1000),
                                       nullptr, nullptr, nullptr);
    // The callback is called directly below, so the current dialog has to be set by hand first.
    OwnerDraw::CurrentDialogHwnd = dialog;
    // Width travels in the low 32 bits and height in the high 32, which needs a 64-bit LPARAM. In
    // the base edition a direct child would move by 80 and 60 at 800 x 600; this window's parent
    // is a control, so it stays.
    OwnerDraw::Move_Child_For_Resolution(inner, LPARAM(LowResWidth) | (LPARAM(LowResHeight) << 32));
    EXPECT_EQ(Place(inner), (Box{3, 4, 10, 10}));

    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.items = {Item(1684, 0x82, "", CHILD), Item(1670, 0x80, "", CHILD | 11)};
    resources.dialogs[182] = tv2test::write_template(layout);
    HWND const plain = Open_Plain(182);
    MoveWindow(GetDlgItem(plain, 1670), 20, 30, 40, 10, FALSE);
    Lay_Out(plain);
    // Id 0: no strip, no back button, no correction.
    EXPECT_EQ(Place(GetDlgItem(plain, 1670)), QM ? (Box{20, 30, 40, 10}) : (Box{20 + 80, 30 + 60, 40, 10}));
}

// In these rows SlideEnabled goes with art kind 1 alone, so the table has no column for it.
TEST_F(Layout, TheFramesAndMarksOfDialogs) {
    struct Case {
        unsigned dialog;
        int art_kind;
        bool lobby_art, lobby_frame, chat, setup;
    };
    Case const cases[] = {
        {3014, 1, QM, QM, false, true},
        {259, 1, false, false, true, false},
        {188, 1, true, true, false, false},
        {261, 1, true, false, false, false},
        {264, 1, false, false, false, true},
        {195, 2, false, false, false, false},
        {QM ? 304u : 300u, 2, false, false, false, false},
        {900, 0, false, false, false, false},
    };
    for (Case const& c : cases) {
        HWND const dialog = Open_Statics(c.dialog, {1});
        EXPECT_EQ(OwnerDraw::Find_Data(dialog)->ArtKind, c.art_kind) << c.dialog;
        EXPECT_EQ(OwnerDraw::Find_Data(dialog)->SlideEnabled, c.art_kind == 1) << c.dialog;
        EXPECT_EQ(OwnerDraw::Is_Lobby_Art_Dialog(dialog), c.lobby_art) << c.dialog;
        EXPECT_EQ(OwnerDraw::Is_Lobby_Frame_Dialog(dialog), c.lobby_frame) << c.dialog;
        EXPECT_EQ(OwnerDraw::Is_Chat_Dialog(dialog), c.chat) << c.dialog;
        EXPECT_EQ(OwnerDraw::Is_Setup_Dialog(dialog), c.setup) << c.dialog;
    }
    HWND const dialog = Open_Statics(900, {1});
    OwnerDraw::Set_Lobby_Frame_Dialog(dialog);
    EXPECT_TRUE(OwnerDraw::Is_Lobby_Frame_Dialog(dialog));
    OwnerDraw::Clear_Lobby_Frame_Dialog(dialog);
    EXPECT_FALSE(OwnerDraw::Is_Lobby_Frame_Dialog(dialog));
    // A window without a record reads false and takes no mark.
    OwnerDraw::Set_Lobby_Art_Dialog(MainWindow);
    EXPECT_FALSE(OwnerDraw::Is_Lobby_Art_Dialog(MainWindow));
    // Setting a mark must not create a record for the window either.
    EXPECT_EQ(OwnerDraw::Find_Data(MainWindow), nullptr);
}

} // namespace
} // namespace ownerdraw_test
