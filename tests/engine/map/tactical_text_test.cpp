// The view's countdown lines and caption printed on the composite surface in a generated font:
// where the lines stand, their hours, their blink on the audio clock, the caption centred in the
// view and the end picture drawn in its place.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/tactical.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "mxaudio/audtimer.h"
#include "session/session.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/shape_files.h"

namespace tactical_text_test {

constexpr int W = 200, H = 100;
constexpr int BACKGROUND = 0x7BEF;
constexpr int WHITE = 0xFFFF;

struct ViewText : ::testing::Test {
    void SetUp() override {
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        saved_rect = TacticalRect;
        saved_debug = Debug_Map;
        saved_frame = Frame;
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_composite = CompositeSurface;
        CompositeSurface = new DSurface(W, H, true);
        CompositeSurface->Fill(BACKGROUND);
        TacticalRect = TRect<int>(0, 0, W, H);
        Debug_Map = false;
        saved_font = BitFont::Instance;
        saved_printer = BitText::Instance;
        BitFont::Instance = nullptr;
        printer = new BitText;
        Release_Font(BitFont::Instance);
        BitFont::Instance = new BitFont(nullptr);
        std::vector<uint8_t> bytes = fixtures::font_file_solid();
        RAMFileClass file(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(BitFont::Instance->Load(file));
        BitText::Instance = printer;
        view = new Tactical;
    }
    void TearDown() override {
        delete view;
        delete printer;
        BitFont::Instance = saved_font;
        BitText::Instance = saved_printer;
        delete CompositeSurface;
        CompositeSurface = saved_composite;
        DirectDrawObject = saved_dd;
        GameInFocus = saved_focus;
        TacticalRect = saved_rect;
        Debug_Map = saved_debug;
        Frame = saved_frame;
    }
    int Pixel(int x, int y) const { return CompositeSurface->Get_Pixel(Point2D{x, y}); }
    std::vector<int> Columns(int value) const {
        std::vector<int> out;
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                if (Pixel(x, y) == value) {
                    out.push_back(x);
                    break;
                }
        return out;
    }
    std::vector<int> Rows(int value) const {
        std::vector<int> out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Pixel(x, y) == value) {
                    out.push_back(y);
                    break;
                }
        return out;
    }
    int Count(int value) const {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += Pixel(x, y) == value ? 1 : 0;
        return n;
    }
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    bool saved_focus = false, saved_debug = false;
    int saved_frame = 0;
    DSurface* saved_composite = nullptr;
    TRect<int> saved_rect{};
    BitFont* saved_font = nullptr;
    BitText* saved_printer = nullptr;
    BitText* printer = nullptr;
    Tactical* view = nullptr;
};

TEST_F(ViewText, CountdownLinesStandAtTheLowerRight) {
    // The font advances 4 for a digit, 2 for ':', 3 for a space and for each small letter, 4 for a
    // capital. "Timer  " measures 22. The line ends 3 pixels left of the view's right edge (197),
    // its last glyph one pixel before that; line n stands (3 + 2) (n + 1) above the bottom. Both
    // editions light the same pixels: the expansion's label ends where its time begins.
    struct Case {
        int line, seconds;
        int first_column, ink_width, top;
    } const cases[] = {
        // "1:00:00" measures 24 and lights 17 columns; "Timer" lights 11.
        {0, 3600, 197 - 22 - 24, 28, 95},
        // "59:59" measures 18 and lights 13.
        {0, 3599, 197 - 22 - 18, 24, 95},
        {2, 3599, 197 - 22 - 18, 24, 85},
        // "00:00".
        {1, 0, 197 - 22 - 18, 24, 90},
    };
    for (auto const& c : cases) {
        CompositeSurface->Fill(BACKGROUND);
        view->Draw_Timer(c.line, nullptr, c.seconds, u"Timer", nullptr, nullptr);
        std::vector<int> const columns = Columns(WHITE);
        ASSERT_FALSE(columns.empty()) << c.seconds;
        EXPECT_EQ(columns.front(), c.first_column) << c.seconds;
        EXPECT_EQ(columns.back(), 195) << c.seconds;
        EXPECT_EQ(Count(WHITE), 3 * c.ink_width) << c.seconds;
        EXPECT_EQ(Rows(WHITE), (std::vector<int>{c.top, c.top + 1, c.top + 2})) << c.seconds;
        // The black box runs one pixel around the line: from a pixel left of it to the line's end
        // at 197 and from a pixel above to two below (a line is 4 high).
        EXPECT_EQ(Pixel(c.first_column - 1, c.top - 1), 0) << c.seconds;
        EXPECT_EQ(Pixel(197, c.top + 4), 0) << c.seconds;
        EXPECT_EQ(Pixel(198, c.top), BACKGROUND) << c.seconds;
        EXPECT_EQ(Pixel(c.first_column - 2, c.top), BACKGROUND) << c.seconds;
        if (c.top + 5 < H) {
            EXPECT_EQ(Pixel(c.first_column, c.top + 5), BACKGROUND) << c.seconds;
        }
    }
}

TEST_F(ViewText, AtZeroTheLineBlinksOnTheAudioClock) {
    tv2test::FakeClock clock;
    // The audio clock reads 0 until it is started; the start-up starts it in Audio_Init.
    InitAudioTimer();
    unsigned long long next = 0;
    bool state = false;
    view->Draw_Timer(0, nullptr, 0, u"T", &next, &state);
    EXPECT_TRUE(state);
    unsigned long long const first = next;
    clock.advance_ms(999);
    view->Draw_Timer(0, nullptr, 0, u"T", &next, &state);
    EXPECT_TRUE(state);
    EXPECT_EQ(next, first);
    clock.advance_ms(1);
    view->Draw_Timer(0, nullptr, 0, u"T", &next, &state);
    EXPECT_FALSE(state);
    EXPECT_EQ(next, first + 1000);
    // Only a line at 0 blinks, and only with both of its fields.
    clock.advance_ms(5000);
    view->Draw_Timer(0, nullptr, 1, u"T", &next, &state);
    view->Draw_Timer(0, nullptr, 0, u"T", &next, nullptr);
    EXPECT_FALSE(state);
    EXPECT_EQ(next, first + 1000);
}

TEST_F(ViewText, TheMissionTimerTakesTheFirstLineAndBlackoutsTheNext) {
    ScenarioClass* const saved_scen = Scen;
    Scen = new ScenarioClass;
    HouseClass* const house = new HouseClass(nullptr);
    Frame = 100;
    view->Draw_Timers();
    EXPECT_EQ(Count(WHITE), 0) << "no timer runs";
    // 90 seconds of frames from frame 100, at frame 250: 80 seconds left.
    Scen->MissionTimer.Delay = 90 * 15;
    Scen->MissionTimer.StartedAt = 100;
    Scen->MissionTimerText = u"T";
    Frame = 250;
    view->Draw_Timers();
    // "T  01:20" ends at 195: "01:20" measures 18, "T  " 10.
    EXPECT_EQ(Rows(WHITE), (std::vector<int>{95, 96, 97}));
    EXPECT_EQ(Columns(WHITE).front(), 197 - 10 - 18);
    // The blackout's label is the string table's, absent here: its line is known by its box, a
    // pixel above its line at the line's end. Alone it takes line 0 (95); after the mission
    // timer, line 1 (90).
    house->PowerOutageTimer = 30;
    Scen->MissionTimer.Stop();
    Scen->MissionTimer.StartedAt = -1;
    CompositeSurface->Fill(BACKGROUND);
    view->Draw_Timers();
    EXPECT_EQ(Pixel(197, 94), 0);
    EXPECT_EQ(Pixel(197, 93), BACKGROUND);
    Scen->MissionTimer.Delay = 90 * 15;
    Scen->MissionTimer.StartedAt = 100;
    CompositeSurface->Fill(BACKGROUND);
    view->Draw_Timers();
    EXPECT_EQ(Pixel(197, 89), 0);
    EXPECT_EQ(Pixel(197, 88), BACKGROUND);
    // A blackout that has run out is not shown.
    Frame += 30;
    CompositeSurface->Fill(BACKGROUND);
    view->Draw_Timers();
    EXPECT_EQ(Pixel(197, 89), BACKGROUND);
    // A mission timer run out still shows, at 0.
    Frame = 100 + 90 * 15 + 40;
    house->PowerOutageTimer.Stop();
    CompositeSurface->Fill(BACKGROUND);
    view->Draw_Timers();
    EXPECT_EQ(Columns(WHITE).front(), 197 - 10 - 18);
    delete house;
    delete Scen;
    Scen = saved_scen;
}

TEST_F(ViewText, ShownSuperWeaponTimersWaitToBeginInASinglePlayerGame) {
    // A weapon's line counts its charge down in seconds; in a single-player game a countdown that
    // has not begun (stopped at its full recharge) is not shown, in a session it is.
    SuperWeaponTypeClass* type = new SuperWeaponTypeClass("TSWTIME");
    type->RechargeTime = 600;
    SuperClass* super = new SuperClass();
    super->Type = type;
    super->TimerLabel = u"S";
    super->ChargeTimer.Delay = 600;
    super->ChargeTimer.StartedAt = -1;
    TimedSuperWeapons.Add(super);
    GameType const saved_type = Session.Type;
    struct Case {
        char const* name;
        GameType session;
        bool running;
        int first_column; // -1: no line
    } const cases[] = {
        // "S  00:40": "00:40" measures 18, "S  " 10.
        {"waiting, single player", GAME_NORMAL, false, -1},
        {"waiting, in a session", GAME_SKIRMISH, false, 197 - 10 - 18},
        {"counting down", GAME_NORMAL, true, 197 - 10 - 18},
    };
    Frame = 1000;
    for (auto const& c : cases) {
        Session.Type = c.session;
        super->ChargeTimer.Delay = 600;
        super->ChargeTimer.StartedAt = c.running ? 1000 : -1;
        CompositeSurface->Fill(BACKGROUND);
        view->Draw_Timers();
        std::vector<int> const columns = Columns(WHITE);
        if (c.first_column < 0) {
            EXPECT_TRUE(columns.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(columns.empty()) << c.name;
        EXPECT_EQ(columns.front(), c.first_column) << c.name;
        EXPECT_EQ(Rows(WHITE).front(), 95) << c.name;
    }
    // At 0 the line blinks through the weapon's own fields.
    tv2test::FakeClock clock;
    InitAudioTimer();
    super->ChargeTimer.Delay = 0;
    super->ChargeTimer.StartedAt = 1000;
    super->TimerBlink = false;
    super->TimerBlinkTime = 0;
    view->Draw_Timers();
    EXPECT_TRUE(super->TimerBlink);
    EXPECT_GT(super->TimerBlinkTime, 0u);
    Session.Type = saved_type;
    TimedSuperWeapons.Delete(super);
    delete super;
    delete type;
}

TEST_F(ViewText, TheCaptionIsCentredInTheView) {
    // "Won" measures 10 and one line (4): it starts at (200 - 10) / 2 and (100 - 4) / 2.
    view->Set_Caption_Text(L"Won", -1);
    view->Draw_Screen_Text(view->CaptionText);
    EXPECT_EQ(Columns(WHITE), (std::vector<int>{95, 96, 97, 99, 100, 102, 103}));
    EXPECT_EQ(Rows(WHITE), (std::vector<int>{48, 49, 50}));
    struct Case {
        char const* name;
        bool debug;
        wchar_t const* text;
    } const none[] = {{"an empty text", false, L""}, {"the map editor's view", true, L"Won"}};
    for (auto const& c : none) {
        CompositeSurface->Fill(BACKGROUND);
        Debug_Map = c.debug;
        view->Set_Caption_Text(c.text, -1);
        view->Draw_Screen_Text(view->CaptionText);
        EXPECT_EQ(Count(BACKGROUND), W * H) << c.name;
    }
}

TEST_F(ViewText, TheEndPictureTakesTheCaptionsPlace) {
    // One frame 20 x 10 of ink 7 in a set of that size, drawn through a plain ramp.
    fixtures::ShapeFrame frame;
    frame.width = 20;
    frame.height = 10;
    frame.pixels.assign(200, 7);
    std::vector<uint8_t> shapes = fixtures::make_shape_file(20, 10, {frame});
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
        palette[i] = RGBClass((unsigned char)i, (unsigned char)i, (unsigned char)i);
    ConvertClass drawer(palette, palette, *CompositeSurface, 1, false);
#if TV2_EDITION_QM
    void*& pictures = FileSystem::GRFXTXT_SHP;
    ConvertClass*& picture_drawer = FileSystem::GRFXTXT_Convert;
#else
    void*& pictures = EndGameGraphicsShape;
    ConvertClass*& picture_drawer = EndGameGraphicsConvert;
#endif
    void* const saved_pictures = pictures;
    ConvertClass* const saved_drawer = picture_drawer;
    pictures = shapes.data();
    picture_drawer = &drawer;
    int const ink = int(DSurface::Pack(7, 7, 7));
    view->Set_Caption_Text(L"Won", 0);
    view->Draw_Screen_Text(view->CaptionText);
    EXPECT_EQ(Count(ink), 200);
    EXPECT_EQ(Columns(ink).front(), 90);
    EXPECT_EQ(Rows(ink).front(), 45);
    EXPECT_EQ(Count(WHITE), 0) << "the text is not printed over the picture";
    // A frame the set lacks leaves the text.
    CompositeSurface->Fill(BACKGROUND);
    view->Set_Caption_Text(L"Won", 1);
    view->Draw_Screen_Text(view->CaptionText);
    EXPECT_EQ(Count(ink), 0);
    EXPECT_EQ(Count(WHITE), 3 * 7);
    // The picture alone, without a text.
    CompositeSurface->Fill(BACKGROUND);
    view->Set_Caption_Text(nullptr, 0);
    view->Draw_Screen_Text(view->CaptionText);
    EXPECT_EQ(Count(ink), 200);
    pictures = saved_pictures;
    picture_drawer = saved_drawer;
}

} // namespace tactical_text_test
