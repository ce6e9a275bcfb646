// The score screen: its fonts and timed pieces, the efficiency, the loss bars, the texts, the name
// entry through the keyboard, the serial keep-alive and the hall of fame's file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "houses/house.h"
#include "houses/house_credits.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "map/verdite.h"
#include "net/nullmgr.h"
#include "rules/rules.h"
#include "screens/score.h"
#include "session/session.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"

using screentest::record;

namespace scoretest {
// Runs the pieces of the score screen on a simulated clock and checks the frames and pixels they
// draw, the names they store and the bytes they write. The engine's waiting loops move on because
// the fixture advances the clock after each message pump, and hooks run after a call back feed in
// keys or sample what was drawn. Frame numbers encode character and shade, so drawn text can be
// read back. The serial link is replaced by two functions sharing the variables here, which SetUp
// resets.
int response_time = 0;
struct Sent {
    int tick;
    std::vector<unsigned char> bytes;
    int ack;
};
std::vector<Sent> sent;
} // namespace scoretest

extern "C" {
int __wrap__ZN14NullModemClass12Send_MessageEPvii(NullModemClass*, void* buffer, int size, int ack) {
    auto const* bytes = static_cast<unsigned char const*>(buffer);
    // The bytes are copied, as the buffer belongs to the caller, and the tick is kept so that the
    // keep-alive test can measure the gaps between messages.
    scoretest::sent.push_back({int(TickCount), std::vector<unsigned char>(bytes, bytes + size), ack});
    return 1;
}
int __wrap__ZN14NullModemClass13Response_TimeEv(NullModemClass*) {
    return scoretest::response_time;
}
}

namespace {

// The glyphs cover codes 33 to 127, so 33 + 95 = 128 is the first code past them.
constexpr int GLYPHS = 95;

// A score font: each character's three frames are its width wide (7 for "!", 8 for '"', 5 for the
// rest) and 10 high, the faint frame in index 1, the middle in 2, the full one in 3.
std::vector<uint8_t> Font_Shape() {
    std::vector<fixtures::ShapeFrame> frames;
    for (int c = 33; c < 33 + GLYPHS; ++c) {
        int const width = c == 33 ? 7 : c == 34 ? 8 : 5;
        // The order of the frames makes a frame's number (code - 33) x 3 + shade: the full '"' is
        // 1 x 3 + 2 = 5. Glyphs() and the tests' frame numbers depend on it.
        for (int shade = 0; shade < 3; ++shade) {
            fixtures::ShapeFrame frame;
            frame.width = width;
            frame.height = 10;
            frame.pixels.assign(size_t(width) * 10, uint8_t(1 + shade));
            frames.push_back(frame);
        }
    }
    return fixtures::make_shape_file(16, 16, frames);
}

std::vector<uint8_t> Frames_Shape(int count) {
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < count; ++f) {
        fixtures::ShapeFrame frame;
        frame.width = 4;
        frame.height = 4;
        // Stays within 1 to 200, so a long shape neither overflows the byte nor uses index 0.
        frame.pixels.assign(16, uint8_t(1 + f % 200));
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(4, 4, frames);
}

std::vector<unsigned short> Wide(char const* text) {
    std::vector<unsigned short> out;
    // The cast goes through unsigned char because a plain char may be signed, and a code from 128
    // up would then widen to 0xFF80 or more.
    for (; *text != 0; ++text) out.push_back(static_cast<unsigned char>(*text));
    out.push_back(0);
    return out;
}

struct Score : screentest::Stage {
    // The fonts get a pointer into these bytes, so they are declared before the font member and
    // outlive it.
    std::vector<uint8_t> font_bytes = Font_Shape();
    std::unique_ptr<ConvertClass> drawer;
    std::unique_ptr<ScoreFontClass> font;
    BKKeyboardClass keyboard;
    BKKeyboardClass* saved_keyboard = nullptr;

    void SetUp() override {
        Stage::SetUp();
        std::vector<uint8_t> colours = fixtures::palette_file(5);
        // Spreads six-bit colour parts over eight bits: 63 becomes 252. The mask keeps the product
        // within a byte.
        for (uint8_t& b : colours) b = uint8_t((b & 63) * 4);
        PaletteClass const palette(colours.data());
        drawer = std::make_unique<ConvertClass>(palette, palette, *HiddenSurface, 1, false);
        font = std::make_unique<ScoreFontClass>(11, 21, font_bytes.data(), drawer.get());
        saved_keyboard = Keyboard;
        Keyboard = &keyboard;
        scoretest::response_time = 0;
        scoretest::sent.clear();
        // Without this the clock would stand still inside the engine's own loops and a wait for
        // ticks would not end. A tick is 16 ms, so sixteen pumps make one.
        record().after_pump = [this] { clock.advance_ms(1); };
        record().on = true;
    }
    void TearDown() override {
        // Dropped first: the hook may hold references to locals of a test that has already
        // returned.
        record().after_call_back = nullptr;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        for (HouseTypeClass* country : countries) delete country;
        countries.clear();
        PlayerPtr = nullptr;
        Session.Type = GAME_NORMAL;
        Keyboard = saved_keyboard;
        // The font was built with a pointer to the drawer, so it goes first.
        font.reset();
        drawer.reset();
        Stage::TearDown();
    }
    // A country of the test's own, freed after the houses made of it.
    HouseTypeClass* Country(char const* name) {
        countries.push_back(new HouseTypeClass(name));
        return countries.back();
    }
    std::vector<HouseTypeClass*> countries;
    // One tick later.
    void Tick(int ticks = 1) { clock.advance_ms(16 * uint64_t(ticks)); }
    // The characters printed in full on a surface, left to right, from the glyphs' frames.
    std::string Glyphs(Surface const* surface) {
        // Keyed by x, so the text comes out left to right whatever the order of drawing, and a
        // glyph drawn again at the same place counts once. Rows are not told apart, so a test
        // clears the record between texts. Frame 50, for example, is a full shade (50 % 3 = 2) of
        // character 33 + 16, which is "1".
        std::map<int, char> at;
        for (screentest::Drawn const& d : record().drawn)
            if (d.surface == surface && d.frame % 3 == 2) at[d.at.X] = char(33 + d.frame / 3);
        std::string out;
        for (auto const& [x, c] : at) out.push_back(c);
        return out;
    }
    // A screen with the test's fonts and a background; its corner at (0, 0) of a 640 x 400 stage.
    std::unique_ptr<ScoreClass> Screen() {
        // Comes before the screen is made, so that the screen meets the 640 x 400 surfaces from
        // the start.
        Resize(640, 400);
        auto screen = std::make_unique<ScoreClass>();
        screen->FullFont = new ScoreFontClass(11, 21, font_bytes.data(), drawer.get());
        screen->BigFont = new ScoreFontClass(20, 35, font_bytes.data(), drawer.get());
        screen->Background = new DSurface(640, 400, true);
        screen->Background->Fill(0);
        return screen;
    }
    void Resize(int width, int height) {
        delete HiddenSurface;
        delete AlternateSurface;
        HiddenSurface = new DSurface(width, height, true);
        AlternateSurface = new DSurface(width, height, true);
        HiddenSurface->Fill(0);
        AlternateSurface->Fill(0);
        // Assigning frees the previous visible surface, so the global pointer has to follow at
        // once.
        visible = std::make_unique<screentest::ScreenSurface>(width, height);
        VisibleSurface = visible.get();
    }
    int Frames() const {
        int n = 0;
        // rfind from position 0 can match only at the start, which makes this a prefix test. The
        // comparison adds 1 or 0.
        for (std::string const& c : record().calls) n += c.rfind("copy ", 0) == 0;
        return n;
    }
};

// ---- Fonts ----

TEST_F(Score, StringWidthsAddOnePixelAfterEveryCharacter) {
    // A space has no glyph but is 8 wide, 9 with its gap. "!\"" makes 7 + 1 + 8 + 1 = 17.
    struct Case {
        char const* text;
        int width;
    } const cases[] = {{"!\"", 17}, {"", 0}, {" ", 9}, {"!", 8}, {"A B", 6 + 9 + 6}};
    for (Case const& c : cases) EXPECT_EQ(font->String_Width(Wide(c.text).data()), c.width) << c.text;
    // Only the low eight bits count; codes below 33 and from 128 have no glyph.
    struct Code {
        unsigned short code;
        int width;
    } const codes[] = {{32, 8}, {33, 7},  {34, 8},  {127, 5},   {31, 0},
                       {0, 0},  {128, 0}, {255, 0}, {0x121, 7}, {0x120, 8}};
    // 0x121 loses its high byte and becomes 33, the "!" of width 7; 0x120 becomes the space.
    for (Code const& c : codes) EXPECT_EQ(font->Char_Width(c.code), c.width) << c.code;
}

TEST_F(Score, FontsKeepTheirMetricsAndCount) {
    // The count is global, so it is compared with its value before the two fonts rather than with
    // zero.
    int const before = score_font_count;
    {
        ScoreFullFontClass full(drawer.get());
        ScoreBigFontClass big(drawer.get());
        EXPECT_EQ(score_font_count, before + 2);
        EXPECT_EQ(full.Width, 11);
        EXPECT_EQ(full.Height, 21);
        EXPECT_EQ(big.Width, 20);
        EXPECT_EQ(big.Height, 35);
        // No font file: no glyphs, every width 0.
        EXPECT_EQ(full.Shape, nullptr);
        // Just the three gaps are left: without a shape even the space has no width.
        EXPECT_EQ(full.String_Width(Wide("A B").data()), 3);
    }
    EXPECT_EQ(score_font_count, before);
    // With the file in place the same class loads its glyphs itself and owns them, and the width
    // matches that of the hand-made font.
    Put("FULLFNT3.SHP", font_bytes);
    ScoreFullFontClass full(drawer.get());
    EXPECT_TRUE(full.OwnsShape);
    EXPECT_EQ(full.String_Width(Wide("!\"").data()), 17);
}

TEST_F(Score, PrintStringDrawsEachGlyphAtThePen) {
    // Shade 1 picks the middle frames: 0 x 3 + 1 = 1 for "!" and 1 x 3 + 1 = 4 for '"'. The space
    // draws nothing but moves the pen by 9.
    font->Print_String(*HiddenSurface, Wide("! \"").data(), 10, 20, 1);
    ASSERT_EQ(record().drawn.size(), 2u);
    EXPECT_EQ(record().drawn[0].frame, 1);
    EXPECT_EQ(record().drawn[0].at, (Point2D{10, 20}));
    EXPECT_EQ(record().drawn[0].flags, 0x400u);
    EXPECT_EQ(record().drawn[1].frame, 4);
    EXPECT_EQ(record().drawn[1].at, (Point2D{10 + 8 + 9, 20}));
}

// ---- Timed pieces ----

TEST_F(Score, TypewriterTextFinishesOnUpdateNPlusFour) {
    for (char const* text : {"", "!", "abc", "hello world"}) {
        SCOPED_TRACE(text);
        std::vector<unsigned short> const wide = Wide(text);
        ScorePrintClass print(wide.data(), 5, 5, font.get(), false);
        int const n = int(std::strlen(text));
        int updates = 0;
        for (;;) {
            ++updates;
            // Cleared before each step to prove that Update raises it itself, on the finishing
            // step too.
            StillUpdating = false;
            bool const done = print.Update(nullptr);
            EXPECT_TRUE(StillUpdating);
            // Early calls between steps change nothing.
            EXPECT_FALSE(print.Update(nullptr));
            // Two ticks are enough for the next step to fall due. The second Update above came
            // within the same tick and had to return false even after the last step, so the single
            // true must not be missed.
            Tick(2);
            if (done) break;
            // Turns a text that does not finish into a failure instead of an endless loop.
            ASSERT_LT(updates, n + 10);
        }
        // One step for each character and four more, so "abc" ends on the seventh update and the
        // empty text on the fourth.
        EXPECT_EQ(updates, n + 4);
    }
}

TEST_F(Score, TypewriterShadesRiseAndOnlyFullShadesReachTheCleanCopy) {
    std::vector<unsigned short> const wide = Wide("!\"");
    // Two different fills show later which pixels of the hidden surface were brought over from the
    // clean copy.
    AlternateSurface->Fill(0x1111);
    HiddenSurface->Fill(0x2222);
    ScorePrintClass print(wide.data(), 20, 5, font.get(), false);
    std::vector<std::vector<int>> hidden, alternate;
    for (int step = 0; step < 4; ++step) {
        record().drawn.clear();
        print.Update(nullptr);
        Tick(2);
        hidden.push_back(screentest::Frames_Drawn(HiddenSurface));
        alternate.push_back(screentest::Frames_Drawn(AlternateSurface));
    }
    // "!" owns frames 0 to 2 and '"' frames 3 to 5. A new character starts faint one step after
    // its neighbour and gains a shade per step, so the second step draws 1 and 3, and the third 2
    // and 4.
    EXPECT_EQ(hidden, (std::vector<std::vector<int>>{{0}, {1, 3}, {2, 4}, {2, 5}}));
    // The hidden surface is erased from this copy, so a faint or middle frame in it would come
    // back under the fuller ones.
    EXPECT_EQ(alternate, (std::vector<std::vector<int>>{{}, {}, {2}, {2, 5}}));
    // The area was erased from the clean copy, 8 pixels to the left included.
    EXPECT_EQ(HiddenSurface->Get_Pixel(Point2D{13, 6}), 0x1111);
    // The text starts at 20, so erasing begins at 12: pixel 13 took the clean copy's fill and
    // pixel 11 kept its own.
    EXPECT_EQ(HiddenSurface->Get_Pixel(Point2D{11, 6}), 0x2222);

    record().drawn.clear();
    HiddenSurface->Fill(0x2222);
    // With the last argument true the text is not faded in: full shades alone are drawn, alike on
    // both surfaces, and nothing is erased, so the fill at 13 stays.
    ScorePrintClass steady(wide.data(), 20, 5, font.get(), true);
    for (int step = 0; step < 6; ++step) {
        steady.Update(nullptr);
        Tick(2);
    }
    EXPECT_EQ(HiddenSurface->Get_Pixel(Point2D{13, 6}), 0x2222);
    for (screentest::Drawn const& d : record().drawn) EXPECT_EQ(d.frame % 3, 2);
    EXPECT_EQ(screentest::Frames_Drawn(HiddenSurface), screentest::Frames_Drawn(AlternateSurface));
}

TEST_F(Score, ALoopingShapeDrawsItsFramesEveryDelay) {
    std::vector<uint8_t> const shape = Frames_Shape(60);
    ScoreTimeClass logo(7, 6, shape.data(), 60, 3, drawer.get());
    std::vector<int> ticks;
    // 183 ticks at one frame every 3 ticks give 61 draws, enough to pass the end of the 60 frames
    // and start again.
    for (int tick = 0; tick < 3 * 61; ++tick) {
        size_t const before = record().drawn.size();
        // A looping piece reports no end, not even when its frames wrap.
        EXPECT_FALSE(logo.Update(nullptr));
        if (record().drawn.size() != before) ticks.push_back(tick);
        Tick();
    }
    std::vector<int> expected;
    // Drawing starts with frame 1, not 0: frames 1 to 59, then 0 and 1 after the wrap, 61 in all.
    for (int f = 1; f < 60; ++f) expected.push_back(f);
    expected.push_back(0);
    expected.push_back(1);
    EXPECT_EQ(screentest::Frames_Drawn(HiddenSurface), expected);
    EXPECT_EQ(screentest::Frames_Drawn(AlternateSurface), expected);
    ASSERT_EQ(ticks.size(), 61u);
    // The first draw falls on the very first update, at tick 0, and the last at tick 180.
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], int(3 * i));
}

// ---- The efficiency ----

TEST_F(Score, EfficiencyAveragesTheBuildAndMoneyEconomies) {
    // The first row works out as (30 / 40 + 1500 / 3000) / 2 = 0.625, cut to 62, and the second as
    // 1.375, cut to 137. A half with nothing to divide by counts as 0: 500 in money with nothing
    // taken in rates 0, and 10 remaining with no money at all rates 50.
    struct Case {
        int remaining, lost, money, harvested, initial;
        unsigned efficiency;
    } const cases[] = {
        {30, 10, 1500, 1000, 2000, 62}, {30, 10, 6000, 1000, 2000, 137},
        {0, 0, 0, 1000, 2000, 0},       {0, 0, 500, 0, 0, 0},
        {10, 0, 0, 0, 0, 50},           {0, 10, 3000, 1000, 2000, 50},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Score_Efficiency(c.remaining, c.lost, c.money, c.harvested, c.initial), c.efficiency)
            << c.remaining << " " << c.lost << " " << c.money;
}

TEST_F(Score, OnlyTwoWayAlliesCountTowardsTheBuildEconomy) {
    if (Rule == nullptr) Rule = new RulesClass;
    auto* country = Country("SCORECOUNTRY");
    HouseClass* player = new HouseClass(country);
    HouseClass* friend_ = new HouseClass(country);
    HouseClass* one_way = new HouseClass(country);
    HouseClass* enemy = new HouseClass(country);
    PlayerPtr = player;
    // Allies is a bit mask indexed by house ID and is set on one side at a time, which is what
    // makes a one-way alliance possible.
    auto ally = [](HouseClass* a, HouseClass* b) { a->Allies |= 1u << b->ID; };
    ally(player, friend_);
    ally(friend_, player);
    ally(player, one_way);
    auto tally = [](HouseClass* house, int units) {
        for (int i = 0; i < units; ++i) house->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(0);
    };
    // Two houses should add up, with 20 + 10 remaining and 6 + 4 lost. The others get far larger
    // numbers, so counting either of them would shift the rating plainly.
    tally(player, 20);
    tally(friend_, 10);
    tally(one_way, 50);
    tally(enemy, 70);
    player->UnitsLost = 6;
    friend_->BuildingsLost = 4;
    one_way->UnitsLost = 100;
    enemy->UnitsLost = 100;
    // The money half from the house's own tallies: 2000 to start with, a harvest of 10 units at
    // 100 credits paying 1000, then 1500 spent, leaving 1500 of the 3000 taken in.
    player->Init_Data(0, HousesType(0), 2000);
    VerditeClass* ore = new VerditeClass("SCOREORE");
    ore->Value = 100;
    player->Give_Verdite(10.0f, ore->Fetch_Heap_ID());
    player->Spend_Money(1500);
    // The three sums are asserted before the rating is asked for, so that a fault in the tallies
    // is not mistaken for one in Do_Calc.
    ASSERT_EQ(player->Available_Money(), 1500);
    ASSERT_EQ(House_Harvested_Credits(*player), 1000);
    ASSERT_EQ(House_Initial_Credits(*player), 2000);
    ScoreClass screen;
    // Remaining 30, lost 10: (0.75 + 1500 / 3000) / 2.
    EXPECT_EQ(screen.Do_Calc(player), 62u);
    // Money beyond what came in lifts the rating above 100: (0.75 + 6000 / 3000) / 2.
    player->Refund_Money(4500);
    EXPECT_EQ(screen.Do_Calc(player), 137u);
    // A harvest of another 500 takes in 3500 with 6500 held: (0.75 + 6500 / 3500) / 2 = 130.35.
    player->Give_Verdite(5.0f, ore->Fetch_Heap_ID());
    EXPECT_EQ(screen.Do_Calc(player), 130u);
    delete ore;
#if TV2_EDITION_QM
    EXPECT_TRUE(record().debug_lines.empty());
#else
    // The base edition writes its sums to the debug output.
    std::vector<std::string> const lines(record().debug_lines.end() - 5, record().debug_lines.end());
    // Do_Calc has run three times, so the last five lines are compared. The record holds the
    // format strings as they stand, without the numbers filled in.
    EXPECT_EQ(lines, (std::vector<std::string>{"Remaining: %ld, Total: %ld\n", "BuildEconomy = %f\n",
                                               "Money: %ld, Harvested: %ld, Initial: %ld\n",
                                               "MoneyEconomy = %f\n", "Efficiency: %ld\n"}));
#endif
}

// ---- The loss bars ----

TEST_F(Score, BarsRiseToTheirHeightsInTheirColours) {
    // Up to a larger count of 19 in these cases a unit is worth five rows: 3 gives 15 and 19 gives
    // 95. At 20 and 40 the larger bar takes 140 rows and the other its share, 10 x 140 / 40 = 35.
    struct Case {
        int a, b, height_a, height_b;
    } const cases[] = {{3, 19, 15, 95}, {10, 40, 35, 140}, {20, 20, 140, 140}, {0, 0, 0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        std::unique_ptr<ScoreClass> screen = Screen();
        // Leaves only the copies made by Do_Graph for Frames() to count.
        record().calls.clear();
        // An odd last row still takes a frame of its own: 95 rows need 48 frames, which makes 68
        // with the closing 20.
        screen->Do_Graph(c.a, c.b, 227);
        // The row just below the bars, which fill rows 244 - h to 243. The second bar stands 132
        // pixels to the right of the first, at 359.
        int const base = 244;
        for (auto const& [x, h] : {std::pair{227, c.height_a}, std::pair{359, c.height_b}}) {
            EXPECT_EQ(screen->Background->Get_Pixel(Point2D{x + 5, base - 1}) != 0, h > 0);
            if (h > 0) {
                EXPECT_NE(screen->Background->Get_Pixel(Point2D{x + 5, base - h}), 0);
            }
            // One row above the top must still be empty, which fixes the height from both sides.
            EXPECT_EQ(screen->Background->Get_Pixel(Point2D{x + 5, base - h - 1}), 0);
            // The finished bar is in the clean copy.
            if (h > 0) {
                EXPECT_NE(AlternateSurface->Get_Pixel(Point2D{x + 5, base - 1}), 0);
            }
        }
        // One frame per two rows of the taller bar, then 20.
        EXPECT_EQ(Frames(), (std::max(c.height_a, c.height_b) + 1) / 2 + 20);
    }
    // 50 percent of (253, 181, 28) and of (250, 28, 28) over black, in the middle strip; 25 at
    // the sides.
    std::unique_ptr<ScoreClass> screen = Screen();
    screen->Do_Graph(10, 10, 227);
    auto rgb = [&](int x) {
        unsigned const p = unsigned(screen->Background->Get_Pixel(Point2D{x, 243}));
        return std::vector<int>{int(DSurface::Red_Of(p)), int(DSurface::Green_Of(p)),
                                int(DSurface::Blue_Of(p))};
    };
    auto near = [](std::vector<int> const& got, std::vector<int> const& want) {
        // A 16-bit pixel holds a colour part in steps of up to 8 and the blend rounds as well, so
        // exact equality would be too strict.
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 8) return false;
        return true;
    };
    EXPECT_TRUE(near(rgb(227 + 5), {126, 90, 14}));
    EXPECT_TRUE(near(rgb(359 + 5), {125, 14, 14}));
    // Offsets 1 and 12 lie in the side strips, at a quarter of the colour: 253 / 4 = 63, 181 / 4 =
    // 45 and 28 / 4 = 7. Offset 15 below is already outside the bar.
    EXPECT_TRUE(near(rgb(227 + 1), {63, 45, 7}));
    EXPECT_TRUE(near(rgb(227 + 12), {63, 45, 7}));
    EXPECT_EQ(screen->Background->Get_Pixel(Point2D{227 + 15, 243}), 0);
}

TEST_F(Score, BarNumbersCountUpWithTheRows) {
    std::unique_ptr<ScoreClass> screen = Screen();
    // The numbers printed above each bar, per frame, read back from the glyphs drawn.
    std::vector<std::string> left, right;
    record().drawn.clear();
    // Runs once per frame: it sorts the glyphs drawn since the last frame by bar and then empties
    // the record, so each entry holds one frame's numbers.
    record().after_call_back = [&] {
        std::string l, r;
        for (screentest::Drawn const& d : record().drawn) {
            // Copies printed on the clean surface would double the digits. The split at 300 falls
            // between the bars at 227 and 359.
            if (d.surface != HiddenSurface) continue;
            (d.at.X < 300 ? l : r).push_back(char(33 + d.frame / 3));
        }
        record().drawn.clear();
        // Frames that print nothing are left out, so an entry's index k stands for the row step i
        // = 2k + 1.
        if (!l.empty() || !r.empty()) {
            left.push_back(l);
            right.push_back(r);
        }
    };
    screen->Do_Graph(10, 40, 227);
    ASSERT_GE(right.size(), 36u);
    EXPECT_EQ(right[0], "0");
    // i = 71 is the 36th step: 40 x 71 / 140.
    EXPECT_EQ(right[35], "20");
    // The left bar (35 rows) counts against the taller one's 140, and is full from i = 37 on.
    EXPECT_EQ(left[0], "0");
    // At index 17, i is 35 and 10 x 35 / 140 is cut to 2; one step later, at 37, the number jumps
    // to its final 10.
    EXPECT_EQ(left[17], "2");
    EXPECT_EQ(left[18], "10");
    // Step 70 is still one row short: 40 x 139 / 140 is cut to 39.
    EXPECT_EQ(right[69], "39");
}

TEST_F(Score, BarsOfNothingPrintTwoZerosOnTheBaseLine) {
    std::unique_ptr<ScoreClass> screen = Screen();
    record().calls.clear();
    record().drawn.clear();
    // With nothing to raise, only the 20 closing frames remain.
    screen->Do_Graph(0, 0, 227);
    EXPECT_EQ(Frames(), 20);
    std::vector<Point2D> zeros;
    for (screentest::Drawn const& d : record().drawn)
        if (d.surface == HiddenSurface) zeros.push_back(d.at);
    // The numbers stand one font height, 21 rows, above the base at 244. Two entries in all mean
    // that each zero was printed once on the hidden surface.
    EXPECT_EQ(zeros, (std::vector<Point2D>{{227, 244 - 21}, {359, 244 - 21}}));
    EXPECT_EQ(Glyphs(AlternateSurface), "00");
}

// ---- Texts ----

TEST_F(Score, TimesAndCreditsPrintAtTheirPlaces) {
    std::unique_ptr<ScoreClass> screen = Screen();
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5. Two digits of hours end at 359999 seconds, and a
    // longer time such as 400000 stays at 99:59:59.
    struct Case {
        long seconds;
        char const* text;
    } const cases[] = {{3725, "01:02:05"}, {400000, "99:59:59"}, {0, "00:00:00"}, {359999, "99:59:59"}};
    for (Case const& c : cases) {
        // Each time lands on the same pixels, so glyphs left from the case before would mix into
        // the text read back.
        record().drawn.clear();
        screen->Print_Minutes(c.seconds);
        EXPECT_EQ(Glyphs(AlternateSurface), c.text) << c.seconds;
        // Centred at 542: eight glyphs of 5 and their gaps make 48 pixels.
        ASSERT_FALSE(record().drawn.empty());
        EXPECT_EQ(record().drawn[0].at, (Point2D{542 - 48 / 2, 322}));
    }
    if (Rule == nullptr) Rule = new RulesClass;
    auto* country = Country("SCORECREDITS");
    PlayerPtr = new HouseClass(country);
    PlayerPtr->Balance = 12345;
    record().drawn.clear();
    screen->Show_Credits();
    EXPECT_EQ(Glyphs(AlternateSurface), "12345");
    EXPECT_EQ(record().drawn[0].at, (Point2D{530, 214}));
}

TEST_F(Score, TheAreaIsCentredOnLargerSurfaces) {
    // Half the spare space on each side, odd remainders cut: (801 - 640) / 2 = 80 and (601 - 400)
    // / 2 = 100.
    EXPECT_EQ(Score_Origin(640, 400), (Point2D{0, 0}));
    EXPECT_EQ(Score_Origin(1024, 768), (Point2D{192, 184}));
    EXPECT_EQ(Score_Origin(801, 601), (Point2D{80, 100}));
}

// ---- Name entry through the keyboard ----

struct NameCase {
    char const* name;
    // Virtual key codes, not characters: 'A' pressed without Shift is stored as a small a.
    // KN_RLSE_BIT turns a code into the key's release.
    std::vector<unsigned short> keys;
    char const* stored;
};

TEST_F(Score, TheNameIsTypedThroughTheKeyboard) {
    // Keys as the window procedure queues them; releases type nothing.
    std::vector<NameCase> const cases = {
        {"Enter on an empty name", {VK_RETURN}, ""},
        {"backspace on an empty name does nothing", {VK_BACK, VK_BACK, 'Q', VK_RETURN}, "q"},
        {"backspace takes the last character back", {'A', 'B', VK_BACK, 'C', VK_RETURN}, "ac"},
        // 90 pixels of 6-pixel cells: a key that does not fit is ignored.
        {"keys beyond the field are ignored", std::vector<unsigned short>(30, 'A'), "aaaaaaaaaaaaaa"},
        {"control keys type nothing", {VK_TAB, VK_ESCAPE, 'B', VK_RETURN}, "b"},
        {"releases type nothing", {'A', 'A' | KN_RLSE_BIT, 'B' | KN_RLSE_BIT, VK_RETURN}, "a"},
    };
    for (NameCase const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScoreClass> screen = Screen();
        char name[HallOfFameEntry::NAME_SIZE];
        // The z filling makes a missing terminator visible, as the comparison would run on into
        // it. The zero in front makes the name start out empty.
        std::memset(name, 'z', sizeof name);
        name[0] = 0;
        size_t next = 0;
        std::vector<unsigned short> keys = c.keys;
        // Input_Name returns on Enter, so a case without one would not end.
        if (keys.back() != VK_RETURN) keys.push_back(VK_RETURN);
        // One key per frame, as the player types.
        record().after_call_back = [&] {
            // Waits until the previous key has been taken, so the keys arrive one at a time and in
            // order.
            if (next < keys.size() && keyboard.Is_Buffer_Empty())
                keyboard.Put_Key_Message(keys[next++], false);
        };
        screen->Input_Name(name, 7, 242);
        // In the long case fourteen cells make 84 pixels. A fifteenth would reach the full 90 and
        // is refused, and Enter still ends the entry after the ignored keys.
        EXPECT_STREQ(name, c.stored);
    }
}

TEST_F(Score, TheCursorBlinksEveryFiveTicks) {
    std::unique_ptr<ScoreClass> screen = Screen();
    screen->CursorColour = 0x7777;
    // The cursor's state lives in globals, so it is set to a known start here; a value left by an
    // earlier test would shift the blinking.
    CursorLastX = 0;
    CursorOn = false;
    CursorTimer = 0;
    std::vector<bool> on;
    for (int tick = 0; tick < 30; ++tick) {
        screen->Animate_Cursor(50, 100);
        on.push_back(HiddenSurface->Get_Pixel(Point2D{55, 114}) == 0x7777);
        Tick();
    }
    // The state flips when the countdown runs out; the line shows from the next call.
    int flips = 0;
    for (size_t i = 1; i < on.size(); ++i) flips += on[i] != on[i - 1];
    // The changes fall at samples 1, 6, 11, 16, 21 and 26, one behind each multiple of five.
    EXPECT_EQ(flips, 6);
    for (size_t i = 1; i < on.size(); ++i)
        if (on[i] != on[i - 1]) {
            EXPECT_EQ((i - 1) % 5, 0u) << i;
        }
    // The line drawn from x 50 must have ended before 61.
    EXPECT_EQ(HiddenSurface->Get_Pixel(Point2D{61, 114}), 0);
}

// ---- The serial keep-alive ----

TEST_F(Score, ASerialGameKeepsTheLinkAliveWhileWaiting) {
    std::unique_ptr<ScoreClass> screen = Screen();
    Session.Type = GAME_NULL_MODEM;
    Session.SerialPlayerID = 0x5A;
    // Four different bytes, so that the order in which they are written into the message can be
    // seen.
    scoretest::response_time = 0x01020304;
    int start = int(TickCount);
    record().after_call_back = [&] {
        // The key that ends the wait. Many call backs run within one tick, so the test for an
        // empty buffer keeps the key from being queued again while it waits.
        if (int(TickCount) - start == 300 && keyboard.Is_Buffer_Empty()) keyboard.Put_Key_Message('K', false);
    };
    screen->Cycle_Wait_Click(false);
    ASSERT_GE(scoretest::sent.size(), 2u);
    int last = start;
    for (scoretest::Sent const& s : scoretest::sent) {
        // The first gap is measured from the start of the wait, the rest from the message before;
        // a gap of 41 or 42 ticks passes.
        EXPECT_GT(s.tick - last, 40);
        EXPECT_LE(s.tick - last, 42);
        last = s.tick;
        ASSERT_EQ(s.bytes.size(), 250u);
        EXPECT_EQ(s.ack, 0);
        // The whole message is compared, so a stray byte in a place that should be zero fails as
        // well.
        std::vector<unsigned char> expected(250, 0);
        expected[0] = 106;
        expected[24] = 0x5A;
        // The response time lies low byte first from offset 154.
        expected[154] = 4;
        expected[155] = 3;
        expected[156] = 2;
        expected[157] = 1;
        EXPECT_EQ(s.bytes, expected);
    }
    // Not in a game over the network.
    scoretest::sent.clear();
    Session.Type = GAME_NORMAL;
    // The hook reads this variable by reference. Without a new start its tick 300 would have
    // passed and the second wait would get no key.
    start = int(TickCount);
    screen->Cycle_Wait_Click(false);
    EXPECT_TRUE(scoretest::sent.empty());
}

// ---- The hall of fame ----

HallOfFameEntry Row(char const* name, int score, int scenario = 1, int side = 0) {
    HallOfFameEntry entry{};
    // Cuts a name that is too long and still ends it with a zero; the rest of the entry was zeroed
    // above.
    std::snprintf(entry.Name, sizeof entry.Name, "%s", name);
    entry.Score = score;
    entry.Scenario = scenario;
    entry.Side = side;
    return entry;
}

TEST_F(Score, TheResultEntersBelowEqualScores) {
    // The rows not named here have score 0. A result takes the first row with a smaller score: 60
    // passes the equal 60 and gets row 2, 1 gets row 2 ahead of the zeros, and 0 beats none and
    // gives 9, one past the last row.
    HallOfFameEntry table[HALL_OF_FAME_ROWS] = {Row("a", 80), Row("b", 60)};
    struct Case {
        int efficiency, row;
    } const cases[] = {{70, 1}, {60, 2}, {0, 9}, {90, 0}, {80, 1}, {1, 2}, {137, 0}};
    for (Case const& c : cases) EXPECT_EQ(Hall_Of_Fame_Row(table, c.efficiency), c.row) << c.efficiency;
    HallOfFameEntry full[HALL_OF_FAME_ROWS];
    for (HallOfFameEntry& e : full) e = Row("x", 50);
    // With equal scores throughout, a result that only matches them finds no place, while one
    // point more goes to the top.
    EXPECT_EQ(Hall_Of_Fame_Row(full, 50), 9);
    EXPECT_EQ(Hall_Of_Fame_Row(full, 51), 0);
}

TEST_F(Score, TheWrittenFileReadsBackWithRowsMovedDown) {
    HallOfFameEntry table[HALL_OF_FAME_ROWS];
    for (int i = 0; i < HALL_OF_FAME_ROWS; ++i)
        table[i] = Row(("row" + std::to_string(i)).c_str(), 90 - i, 10 + i, i % 3);
    // The scores run from 90 down to 82. 88 equals row 2 and so goes in at row 3, with an empty
    // name; the rows below move down one and row8 drops out.
    Hall_Of_Fame_Insert(table, Hall_Of_Fame_Row(table, 88), 88, 42, 2);
    ASSERT_TRUE(Hall_Of_Fame_Write(table));
    std::string const path = tree->write_dir() + "/HALLFAME.DAT";
    // A reader independent of the game's code, since a mistake shared by its writer and reader
    // would cancel out. It unpacks 104 bytes of name and three little-endian 32-bit numbers per
    // row, 116 bytes, so nine rows make 1044. It needs python3 on the machine.
    std::string const script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "print(len(d))\n"
        "for r in struct.iter_unpack('<104s3i',d):print(r[0].split(b'\\0')[0].decode(),r[1],r[2],r[3])\n";
    std::string const script_path = tree->dir().file("read.py");
    std::ofstream(script_path) << script;
    std::string const out_path = tree->dir().file("read.txt");
    ASSERT_EQ(std::system(("python3 " + script_path + " " + path + " > " + out_path).c_str()), 0);
    std::ifstream in(out_path);
    std::string const got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "1044\n"
                   "row0 90 10 0\n"
                   "row1 89 11 1\n"
                   "row2 88 12 2\n"
                   " 88 42 2\n"
                   "row3 87 13 0\n"
                   "row4 86 14 1\n"
                   "row5 85 15 2\n"
                   "row6 84 16 0\n"
                   "row7 83 17 1\n");
    // Read back through the game's own reader.
    HallOfFameEntry again[HALL_OF_FAME_ROWS];
    Hall_Of_Fame_Read(again);
    // The equal score stays above the new one.
    EXPECT_STREQ(again[2].Name, "row2");
    EXPECT_STREQ(again[3].Name, "");
    EXPECT_EQ(again[3].Score, 88);
    EXPECT_EQ(again[3].Scenario, 42);
    EXPECT_EQ(again[8].Score, 83);
    struct stat info {};
    // A call that fails here means that no temporary file was left beside the finished one.
    EXPECT_NE(stat((path + ".NEW").c_str(), &info), 0);
}

TEST_F(Score, ShortAndLongFilesFillOnlyWhatTheyHold) {
    HallOfFameEntry table[HALL_OF_FAME_ROWS];
    for (HallOfFameEntry& e : table) e = Row("old", 5);
    // No file has been put in place, so the old rows must be emptied rather than left as they
    // were.
    Hall_Of_Fame_Read(table);
    for (HallOfFameEntry const& e : table) {
        EXPECT_EQ(e.Name[0], 0);
        EXPECT_EQ(e.Score, 0);
    }
    // 500 bytes: four rows and the first 36 bytes of the fifth's name.
    std::vector<uint8_t> bytes(2000, 0);
    // Letters throughout, with no zero among them, so a name ends only where the reader ends it.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t('A' + i % 26);
    for (int row = 0; row < 9; ++row) {
        // The score follows the 104 bytes of name in each row of 116. Its low byte gets the row's
        // number plus one, and the three bytes above it are cleared.
        size_t const at = size_t(row) * 116 + 104;
        bytes[at] = uint8_t(row + 1);
        bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
    }
    Put("HALLFAME.DAT", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 500));
    Hall_Of_Fame_Read(table);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(table[row].Score, row + 1);
        // The name fills its 104 bytes without a terminator in the file, so the reader has to give
        // up the last one for a zero.
        EXPECT_EQ(std::strlen(table[row].Name), 103u);
    }
    // The cut row keeps the 36 bytes that were there, 500 - 4 x 116, and is zero from there on,
    // score included.
    EXPECT_EQ(std::strlen(table[4].Name), 36u);
    EXPECT_EQ(table[4].Score, 0);
    EXPECT_EQ(table[5].Name[0], 0);
    // 2000 bytes: the nine rows, the rest not read.
    Put("HALLFAME.DAT", bytes);
    Hall_Of_Fame_Read(table);
    for (int row = 0; row < 9; ++row) {
        // The ninth row ends at byte 1044, and what follows must not disturb the table.
        EXPECT_EQ(table[row].Score, row + 1);
        EXPECT_EQ(table[row].Name[103], 0);
    }
}

TEST_F(Score, AFailedWriteKeepsTheOldFileAndSaysSo) {
    std::string const path = tree->write_dir() + "/HALLFAME.DAT";
    std::ofstream(path) << "old";
    // A folder where the temporary file should go: it can be neither removed nor created.
    ASSERT_EQ(mkdir((path + ".NEW").c_str(), 0755), 0);
    HallOfFameEntry table[HALL_OF_FAME_ROWS] = {Row("new", 50)};
    // Capturing starts before the write, or the message would go past the test.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Hall_Of_Fame_Write(table));
    std::string const err = testing::internal::GetCapturedStderr();
    // Only the fixed beginning is compared, as the text after the colon gives the reason for the
    // failure and may vary.
    EXPECT_NE(err.find("scores: could not write HALLFAME.DAT: "), std::string::npos) << err;
    std::ifstream in(path);
    std::string const kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The new table goes to the temporary file first, so a failure there leaves the old scores as
    // they were.
    EXPECT_EQ(kept, "old");
}

} // namespace
