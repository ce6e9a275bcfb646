// The harness frame: its order schedule and force-end grammars, the schedule run on the loop and
// game clocks, the watch on a shot's target, the noise and camouflage checks and the base build's
// extra lines, each checked by the lines it writes on the demo map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "display/tactical.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "harness/harness.h"
#include "harness/harness_frame.h"
#include "harness/orders.h"
#include "harness/soak.h"
#include "techno/techno.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "triggers/trigtype.h"
#include "tests/engine/harness/order_world.h"
#include "tests/engine/harness/scoped_env.h"

namespace {

using harness_test::Env;
using harness_test::QM;

// The harness's own lines of the passes, stand-in notes left out.
std::string Own(std::string const& all) {
    // Whole lines are kept with their line ends, so the tests can compare the text exactly, the
    // order of the lines included.
    std::string lines;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        // A last line without a line end runs to the end of the text. The end always lies past the
        // start, so the loop finishes.
        end = end == std::string::npos ? all.size() : end + 1;
        std::string const line = all.substr(at, end - at);
        if (line.rfind("harness", 0) == 0 || line.rfind("force-end", 0) == 0) lines += line;
        at = end;
    }
    return lines;
}

// Gives back the order's own result, which the cases check before they run any passes.
int Order_Line(char const* line) {
#if TV2_EDITION_QM
    return Run_Order(line);
#else
    return RB_Run_Order(line);
#endif
}

void Frame_Pass(int loop) {
#if TV2_EDITION_QM
    qm_native_harness_frame(loop);
#else
    RB_Harness_Frame(loop);
#endif
}

// The lines of the passes from `first` to `last`.
std::string Passes(int first, int last) {
    // The capture begins and ends within one call, since GoogleTest allows one capture of the
    // error stream at a time. A caller must not have one open.
    testing::internal::CaptureStderr();
    for (int loop = first; loop <= last; loop++) Frame_Pass(loop);
    return Own(testing::internal::GetCapturedStderr());
}

// A 16-bit surface of the size, every pixel `value`.
struct Picture {
    Picture(int width, int height, unsigned short value = 0) : surface(width, height, 2) {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) Set(x, y, value);
    }
    void Set(int x, int y, unsigned short value) {
        // Lock gives the address of the surface's first pixel, and each Set unlocks again, so the
        // check under test never meets a locked surface.
        auto* pixels = static_cast<unsigned short*>(surface.Lock(Point2D{0, 0}));
        pixels[y * surface.Get_Width() + x] = value;
        surface.Unlock();
    }
    BSurface surface;
};

} // namespace

// The frame's schedule, watch and checks are process-wide state, so the fixture clears them on
// both sides of a case, together with the outcome flags that a forced end sets. It also lends the
// game a composite surface for the checks that look at pixels.
class HarnessFrame : public OrderWorld {
protected:
    void SetUp() override {
        OrderWorld::SetUp();
        harness::Frame_Reset();
        harness::Soak_Reset();
        PlayerWins = PlayerLoses = false;
        // The game screen's composite surface, which the start-up makes only with a display chain.
        saved_composite = CompositeSurface;
        // The fixture owns the surface, and the game's global is a plain pointer to it.
        composite = std::make_unique<DSurface>(QM ? 800 : 640, QM ? 600 : 480, 1);
        CompositeSurface = composite.get();
    }
    void TearDown() override {
        // The global gets its old value back before the surface is freed, so it never points at
        // freed memory, and before the base fixture takes the world down.
        CompositeSurface = saved_composite;
        composite.reset();
        harness::Frame_Reset();
        harness::Soak_Reset();
        PlayerWins = PlayerLoses = false;
        OrderWorld::TearDown();
    }
    std::string Disguised_Tank_Run();
    DSurface* saved_composite = nullptr;
    std::unique_ptr<DSurface> composite;

    // The first DTANK in list order that belongs to the player, or null when there is none. Cases
    // that go on to change the tank check for null first.
    TechnoClass* Player_Tank() {
        for (int i = 0; i < Technos.Count(); i++)
            if (Technos[i]->House == PlayerPtr &&
                std::strcmp(harness::Order_Type_Name(Technos[i]), "DTANK") == 0)
                return Technos[i];
        return nullptr;
    }

    // Every pixel of the composite surface set to `value`.
    void Fill_Composite(unsigned short value) {
        // A failed ASSERT leaves just this function, not the test. The noise case therefore wraps
        // its calls in ASSERT_NO_FATAL_FAILURE, to stop before it counts pixels that were never
        // written.
        ASSERT_NE(CompositeSurface, nullptr);
        ASSERT_EQ(CompositeSurface->Bytes_Per_Pixel(), 2);
        auto* base = static_cast<unsigned char*>(CompositeSurface->Lock(Point2D{0, 0}));
        ASSERT_NE(base, nullptr);
        // Rows are found by the stride, which is in bytes and may be larger than the width times
        // two.
        for (int y = 0; y < CompositeSurface->Get_Height(); y++) {
            auto* row =
                reinterpret_cast<unsigned short*>(base + size_t(y) * size_t(CompositeSurface->Stride()));
            for (int x = 0; x < CompositeSurface->Get_Width(); x++) row[x] = value;
        }
        CompositeSurface->Unlock();
    }
    // Sets the first `count` pixels in reading order and leaves the rest, so the surface has to be
    // filled beforehand for an exact count.
    void Set_Composite(int count, unsigned short value) {
        auto* base = static_cast<unsigned char*>(CompositeSurface->Lock(Point2D{0, 0}));
        int const width = CompositeSurface->Get_Width();
        for (int i = 0; i < count; i++) {
            auto* row = reinterpret_cast<unsigned short*>(base + size_t(i / width) *
                                                                     size_t(CompositeSurface->Stride()));
            row[i % width] = value;
        }
        CompositeSurface->Unlock();
    }
};

TEST(OrderSchedule, ItemsAreReadAsTheGrammarSays) {
    harness::Schedule s;
    harness::Read_Schedule("100 a;50 b", s);
    // Items keep the order they were written in: the one for loop 50 stays second, behind the one
    // for loop 100.
    ASSERT_EQ(s.OrderCount, 2);
    EXPECT_EQ(s.Order[0].At, 100);
    EXPECT_STREQ(s.Order[0].Text, "a");
    EXPECT_EQ(s.Order[1].At, 50);
    EXPECT_STREQ(s.Order[1].Text, "b");
    EXPECT_EQ(s.RelativeCount, 0);

    // Spaces round the items and the separators; the text loses its trailing spaces.
    harness::Read_Schedule("  7   select DTANK all   ;; +30/10 where DHARV ; ", s);
    // The expansion puts items with a plus sign in a table of their own; the base build keeps both
    // kinds in one, marked by Relative. The empty items between the separators make no entry in
    // either.
    harness::ScheduledOrder const& relative = QM ? s.Relative[0] : s.Order[1];
    ASSERT_EQ(s.OrderCount, QM ? 1 : 2);
    ASSERT_EQ(s.RelativeCount, QM ? 1 : 0);
    EXPECT_EQ(s.Order[0].At, 7);
    EXPECT_FALSE(s.Order[0].Relative);
    EXPECT_STREQ(s.Order[0].Text, "select DTANK all");
    EXPECT_TRUE(relative.Relative);
    EXPECT_EQ(relative.At, 30);
    // "+30/10" is a first run at game frame 30 and then one every 10 frames. Without the slash the
    // period is 0, as in "+0 x" below.
    EXPECT_EQ(relative.Period, 10);
    EXPECT_EQ(relative.Next, -1);
    EXPECT_STREQ(relative.Text, "where DHARV");

    harness::Read_Schedule("+0 x", s);
    harness::ScheduledOrder const& once = QM ? s.Relative[0] : s.Order[0];
    EXPECT_EQ(once.At, 0);
    EXPECT_EQ(once.Period, 0);

    // A loop that is not a number reads as 0 and the rest is the text.
    harness::Read_Schedule("where DHARV", s);
    // The count is 1 although the schedule held entries before: each read starts the tables anew.
    ASSERT_EQ(s.OrderCount, 1);
    EXPECT_EQ(s.Order[0].At, 0);
    EXPECT_STREQ(s.Order[0].Text, "where DHARV");

    // A text is cut to 63 characters.
    std::string const long_text = "5 " + std::string(80, 'w');
    harness::Read_Schedule(long_text.c_str(), s);
    EXPECT_EQ(std::strlen(s.Order[0].Text), 63u);

    // The cast gives the null pointer the same type as the literals. Without it the type of the
    // list could not be deduced.
    for (char const* none : {"", "    ", " ; ;  ", static_cast<char const*>(nullptr)}) {
        harness::Read_Schedule(none, s);
        EXPECT_EQ(s.OrderCount, 0);
        EXPECT_EQ(s.RelativeCount, 0);
    }
}

TEST(OrderSchedule, TablesKeepTheirSizes) {
    std::string relative;
    // One relative item more than the expansion's table of 32 holds.
    for (int i = 1; i <= 33; i++) relative += "+" + std::to_string(i) + " r" + std::to_string(i) + ";";
    harness::Schedule s;
    harness::Read_Schedule(relative.c_str(), s);
    if (QM) {
        // The 33rd takes the 32nd's place.
        ASSERT_EQ(s.RelativeCount, 32);
        // Once the table is full the last place is written over: r31 stays at index 30, r32 is
        // lost and r33 stands at index 31.
        EXPECT_STREQ(s.Relative[30].Text, "r31");
        EXPECT_STREQ(s.Relative[31].Text, "r33");
        EXPECT_EQ(s.Relative[31].At, 33);
    } else {
        // The base build's one table of 64 holds them all.
        ASSERT_EQ(s.OrderCount, 33);
        EXPECT_STREQ(s.Order[32].Text, "r33");
    }
    std::string absolute;
    for (int i = 1; i <= 130; i++) absolute += std::to_string(i) + " a;";
    harness::Read_Schedule(absolute.c_str(), s);
    // The absolute table has its own limit, 128 entries in the expansion. In the base build both
    // kinds share the 64.
    EXPECT_EQ(s.OrderCount, QM ? 128 : 64);
}

TEST(ForceEndGrammar, OnlyATokensFirstCharacterDecides) {
    struct Case {
        char const* value;
        int count;
        int first;
        bool lose;
        bool flagged;
    };
    // Commas part the tokens. In "lose,fl,9x" the first letter l sets Lose, the f of "fl" sets
    // Flagged while its l is ignored, and "9x" counts as the number 9. "x500" starts with neither
    // a digit nor one of the two letters and is skipped. A number too large for an int stops at
    // 2147483647.
    Case const cases[] = {
        {"500", 1, 500, false, false},
        {"500,l", 1, 500, true, false},
        {"l,500", 1, 500, true, false},
        {"500,f", 1, 500, false, true},
        {"lose,fl,9x", 1, 9, true, true},
        {"x500,,", 0, 0, false, false},
        {"99999999999", 1, 2147483647, false, false},
        {"", 0, 0, false, false},
    };
    for (Case const& c : cases) {
        harness::ForceEnd end;
        harness::Read_Force_End(c.value, end);
        EXPECT_EQ(end.Count, c.count) << c.value;
        // Without a number nothing was stored, so the first entry says nothing about the parser.
        if (c.count > 0) {
            EXPECT_EQ(end.At[0], c.first) << c.value;
        }
        EXPECT_EQ(end.Lose, c.lose) << c.value;
        EXPECT_EQ(end.Flagged, c.flagged) << c.value;
    }
    std::string seventeen;
    // The numbers run from 10 to 170. The seventeenth is dropped and 160 stays last, unlike the
    // schedule's relative table, where a late item replaces the last one.
    for (int i = 1; i <= 17; i++) seventeen += std::to_string(i * 10) + ",";
    harness::ForceEnd end;
    harness::Read_Force_End(seventeen.c_str(), end);
    EXPECT_EQ(end.Count, 16);
    EXPECT_EQ(end.At[15], 160);
}

TEST(NoiseCount, MagentaAndPureGreenAfterWidening) {
    Picture picture(40, 20);
    // The 61 pixels fill row 0 and the first 21 of row 1, so the count has to go on past the end
    // of a row.
    for (int i = 0; i < 61; i++) picture.Set(i % 40, i / 40, 0xF81F);
    EXPECT_EQ(harness::Noise_Count(&picture.surface), 61);
    struct Case {
        unsigned short pixel;
        bool counted;
    };
    // Widened by shifting: red and blue are the five bits times 8, green the six bits times 4.
    Case const cases[] = {
        {0xF81F, true},  // 248, 0, 248
        {0x07E0, true},  // 0, 252, 0
        {0xB01F, false}, // 176, 0, 248: red below 181
        {0xB81F, true},  // 184, 0, 248
        {0xBEDF, false}, // 184, 216, 248: green too high for magenta
        {0xFB7F, true},  // 248, 108, 248: green still below 110
        {0xFB9F, false}, // 248, 112, 248
        {0x6FED, true},  // 104, 252, 104
        {0x77E0, false}, // 112, 252, 0: red above 109
        {0x05E0, false}, // 0, 188, 0: green below 191
        {0xFFFF, false}, // 248, 252, 248
    };
    for (Case const& c : cases) {
        // A surface of one pixel turns the count into a yes or no for that colour.
        Picture one(1, 1, c.pixel);
        EXPECT_EQ(harness::Noise_Count(&one.surface), c.counted ? 1 : 0) << std::hex << c.pixel;
    }
    // A surface without two bytes a pixel, or none at all, gives -1, which keeps "not counted"
    // apart from a count of 0.
    BSurface wide(4, 4, 4);
    EXPECT_EQ(harness::Noise_Count(&wide), -1);
    EXPECT_EQ(harness::Noise_Count(nullptr), -1);
}

TEST(CamoBox, ComparesOnlyTheJudgedWindow) {
    Picture picture(200, 200, 0x1234);
    // Neighbouring pixels differ in both directions, so a box taken one column or row off would
    // not match. The flat colour given above is overwritten.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 200; x++) picture.Set(x, y, static_cast<unsigned short>(x * 7 + y * 131));
    Point2D const unit{100, 100};
    std::vector<unsigned short> image(harness::CAMO_WIDTH * harness::CAMO_HEIGHT);
    // With true the call stores the box in the image and has nothing to compare, so it gives 0.
    // With false it compares the surface with what was stored.
    EXPECT_EQ(harness::Camo_Box(&picture.surface, unit, image.data(), true, nullptr), 0);
    // The stored box starts 55 columns left of and 85 rows above the unit's pixel.
    EXPECT_EQ(image[0], static_cast<unsigned short>(45 * 7 + 15 * 131));
    EXPECT_EQ(harness::Camo_Box(&picture.surface, unit, image.data(), false, nullptr), 0);
    // Five pixels inside the window (columns 60 to 109, rows 30 to 99), three in the box outside it.
    for (Point2D const& at :
         {Point2D{60, 30}, Point2D{109, 99}, Point2D{80, 50}, Point2D{100, 60}, Point2D{61, 98}})
        picture.Set(at.X, at.Y, 0xFFFF);
    // All three lie in the stored box but one step outside the judged window, which runs from 40
    // columns left of the unit to 9 right of it and from 70 rows above it to 1 above. The count
    // must stay at 5.
    for (Point2D const& at : {Point2D{59, 30}, Point2D{110, 99}, Point2D{80, 100}})
        picture.Set(at.X, at.Y, 0xFFFF);
    EXPECT_EQ(harness::Camo_Box(&picture.surface, unit, image.data(), false, nullptr), 5);
    BSurface wide(4, 4, 4);
    // A surface of another depth gives 0 here, where the noise count gives -1, so 0 does not prove
    // that anything was compared.
    EXPECT_EQ(harness::Camo_Box(&wide, unit, image.data(), false, nullptr), 0);
}

TEST(CamoBox, WritesTheBoxAsAPortablePixmap) {
    // Off the surface's top left corner: what lies outside reads as 0.
    Picture picture(60, 90, 0xF81F);
    // The unit's position puts the corner of the box at 0, 0 of the surface. The box of 100 x 110
    // then runs past the 60 columns and 90 rows on the right and at the bottom.
    Point2D const unit{55, 85};
    std::vector<unsigned short> image(harness::CAMO_WIDTH * harness::CAMO_HEIGHT);
    char path[128];
    // The edition and the process id in the name keep test programs that run side by side from
    // writing the same file.
    std::snprintf(path, sizeof path, "/tmp/camo-%s-%d.ppm", QM ? "qm" : "tv2", int(getpid()));
    harness::Camo_Box(&picture.surface, unit, image.data(), true, path);
    std::FILE* file = std::fopen(path, "rb");
    ASSERT_NE(file, nullptr);
    std::string bytes;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
    std::fclose(file);
    // The file is removed before the checks that can end the case early, so a failure leaves
    // nothing behind.
    std::remove(path);
    std::string const header = "P6 100 110 255\n";
    // The header takes 15 bytes and the pixels 100 x 110 x 3 = 33000, one byte for each channel.
    ASSERT_EQ(bytes.size(), header.size() + 100u * 110u * 3u);
    EXPECT_EQ(bytes.compare(0, header.size(), header), 0);
    // Row 0, column 0 is the surface's 0, 0: 0xF81F gives 248, 0, 248; column 60 lies outside.
    auto at = [&](int row, int column, int channel) {
        // A plain char may be signed, and 248 would then read as -8.
        return static_cast<unsigned char>(
            bytes[header.size() + size_t(row * 100 + column) * 3 + size_t(channel)]);
    };
    EXPECT_EQ(at(0, 0, 0), 248);
    EXPECT_EQ(at(0, 0, 1), 0);
    EXPECT_EQ(at(0, 0, 2), 248);
    EXPECT_EQ(at(0, 60, 0), 0);
    EXPECT_EQ(at(95, 0, 0), 0);
    // The image in memory keeps the raw 16-bit pixels; the widening to three channels happens for
    // the file alone.
    EXPECT_EQ(image[0], 0xF81F);
    EXPECT_EQ(image[60], 0);
}

TEST(CamoColours, GreenAndBluePixelsOfTheWindow) {
    Picture picture(100, 100);
    Point2D const unit{50, 80};
    // Inside the window: columns 10 to 59, rows 10 to 79.
    picture.Set(10, 10, 0x07E0); // 0, 252, 0: green
    picture.Set(59, 79, 0x001F); // 0, 0, 248: blue
    // White has no channel that stands out, yet it counts as blue because every channel is at
    // least 201.
    picture.Set(30, 40, 0xFFFF); // 248, 252, 248: all at least 201, blue
    picture.Set(31, 40, 0x0120); // green 36 beside nothing: 36 > 8, green
    // Blue 24 stands alone in this pixel and still does not count, since the limit itself is not
    // enough.
    picture.Set(32, 40, 0x0003); // blue 24, not above 24
    // Outside it.
    picture.Set(60, 40, 0x07E0);
    // These two are the blue and green colours that count inside the window, placed one row below
    // it and, above, one column to its right.
    picture.Set(30, 80, 0x001F);
    // The start values of -1 would show if the call left either count unwritten.
    int green = -1, blue = -1;
    harness::Camo_Colours(&picture.surface, unit, green, blue);
    // The green ones are the corner pixel and the weak green of 36; the blue ones are the opposite
    // corner and the white pixel.
    EXPECT_EQ(green, 2);
    EXPECT_EQ(blue, 2);
    BSurface wide(4, 4, 4);
    harness::Camo_Colours(&wide, unit, green, blue);
    // An unsuitable surface sets both counts to 0, so the 2s of the call before do not linger.
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 0);
}

TEST_F(HarnessFrame, AbsoluteOrdersRunOnTheLoopClock) {
    Env const orders("TV2_NATIVE_ORDERS", "100 a;50 b");
    if (QM) {
        // In order, each once: the second waits for the first.
        EXPECT_EQ(Passes(1, 99), "");
        // The order meant for loop 50 runs at 100, since it is behind the other in the list, and
        // its line names the pass it ran on, not the one it asked for. The -1 is the result of an
        // order the harness does not know.
        EXPECT_EQ(Passes(100, 100), "harness-order 100 a: -1\nharness-order 100 b: -1\n");
        EXPECT_EQ(Passes(101, 300), "");
    } else {
        // Each on its own pass, with no result lines.
        EXPECT_EQ(Passes(1, 49), "");
        EXPECT_EQ(Passes(50, 50), "harness: unknown order 'b'\n");
        EXPECT_EQ(Passes(51, 99), "");
        EXPECT_EQ(Passes(100, 100), "harness: unknown order 'a'\n");
        EXPECT_EQ(Passes(101, 300), "");
    }
}

TEST_F(HarnessFrame, AbsoluteOrderActsOnTheGame) {
    Env const orders("TV2_NATIVE_ORDERS", QM ? "3 select DTANK all" : "3 count DTANK");
    std::string const lines = Passes(1, 5);
    if (QM) {
        // The order writes its own line first and the schedule's result line follows, both with
        // the 2 tanks. The base build writes just the order's own line.
        EXPECT_EQ(lines, "harness-select DTANK all: 2\nharness-order 3 select DTANK all: 2\n");
    } else {
        EXPECT_EQ(lines, "harness-count DTANK 2\n");
    }
}

TEST_F(HarnessFrame, RelativeOrdersRunOnTheGameClockOfEachMission) {
    Env const orders("TV2_NATIVE_ORDERS", "+30/10 x;+0 y");
    auto run = [&](int first, int last) {
        std::string lines;
        for (int frame = first; frame <= last; frame++) {
            // The loop number runs 1000 ahead of the game frame, so an order timed by the wrong
            // clock would run at the wrong step or name the wrong frame.
            Frame = frame;
            lines += Passes(frame + 1000, frame + 1000);
        }
        return lines;
    };
    auto ran = [&](char const* text, int frame) {
        if (QM) return "harness-order +" + std::to_string(frame) + " " + text + ": -1\n";
        return std::string("harness: unknown order '") + text + "'\n";
    };
    EXPECT_EQ(run(0, 29), ran("y", 0));
    // The run stops at 55, short of the next repeat at 60. The order y has no period and stays
    // silent after its run at frame 0.
    EXPECT_EQ(run(30, 55), ran("x", 30) + ran("x", 40) + ran("x", 50));
    // The game frame went back: a new mission, both armed again.
    EXPECT_EQ(run(0, 30), ran("y", 0) + ran("x", 30));
    // So is another scenario's name at the same frame; the game frame standing still, nothing more.
    std::string const kept = Scen->FileName;
    std::strcpy(Scen->FileName, "OTHER.MAP");
    // At frame 31 both orders are already overdue and run in the same pass, in the order they were
    // written. The repeat is not what brings x back here, as it would fall on frame 40.
    EXPECT_EQ(run(31, 31), ran("x", 31) + ran("y", 31));
    EXPECT_EQ(run(31, 31), "");
    // The scenario gets its own name back, because it outlives this change and other checks print
    // the name.
    std::strcpy(Scen->FileName, kept.c_str());
}

TEST_F(HarnessFrame, AValueOfSpacesGivesNoOrders) {
    Env const orders("TV2_NATIVE_ORDERS", "    ");
    Frame = 0;
    EXPECT_EQ(Passes(1, 200), "");
}

TEST_F(HarnessFrame, WatchReportsEveryFiftyPassesThenTheKill) {
    TechnoClass* tank = Player_Tank();
    ASSERT_NE(tank, nullptr);
    // The watch is set up by hand, as a shot would leave it: the target and the type name that the
    // kill line prints.
    harness::shoot_target = tank;
    std::strcpy(harness::shoot_type, "DTANK");
    if (QM) {
        // Without a "watch" order the expansion says nothing.
        EXPECT_EQ(Passes(1, 60), "");
        harness::watching = true;
    }
    std::string const s = "s" + std::to_string(tank->Strength);
    // The range ends at 119, just before the strength is taken away, and holds two multiples of
    // 50.
    EXPECT_EQ(Passes(1, 119), "harness-watch " + s + " at frame 50\nharness-watch " + s + " at frame 100\n");
    int const strength = tank->Strength;
    tank->Strength = 0;
    // The next pass, not the next multiple of 50, and once.
    EXPECT_EQ(Passes(120, 300), "harness-killed DTANK at frame 120\n");
    // Giving the strength back shows that the report closed the watch: 100 more passes bring no
    // line for the same tank.
    tank->Strength = strength;
    EXPECT_EQ(Passes(301, 400), "");
}

TEST_F(HarnessFrame, BaseWatchTakesALimboedTargetAsGone) {
    if (QM) GTEST_SKIP() << "the expansion's watch asks only for the list and the strength";
    TechnoClass* tank = Player_Tank();
    ASSERT_NE(tank, nullptr);
    harness::shoot_target = tank;
    std::strcpy(harness::shoot_type, "DTANK");
    EXPECT_EQ(Passes(1, 50), "harness-watch s" + std::to_string(tank->Strength) + " at frame 50\n");
    // The tank keeps its strength and its place in the list, so limbo alone has to end the watch,
    // and on the very next pass.
    tank->IsInLimbo = true;
    EXPECT_EQ(Passes(51, 51), "harness-killed DTANK at frame 51\n");
    tank->IsInLimbo = false;
}

TEST_F(HarnessFrame, NoiseCheckCountsTheCompositeSurface) {
    if (!QM) GTEST_SKIP() << "the base build has no noise check";
    ASSERT_NO_FATAL_FAILURE(Fill_Composite(0));
    Set_Composite(61, 0xF81F);
    // The order answers with the number of passes it will count.
    ASSERT_EQ(Order_Line("noise 3"), 3);
    // Each pass above the limit writes a line, and the last pass adds the highest count. With 60
    // pixels below, the summary comes alone, so the limit lies between 60 and 61.
    EXPECT_EQ(Passes(7, 9),
              "harness-noise 61 at frame 7\nharness-noise 61 at frame 8\nharness-noise 61 at frame 9\n"
              "harness-noise-max 61 over 3 frames\n");
    EXPECT_EQ(Passes(10, 20), "");
    // The 61 pixels of the first part have to go, or they would add to the new count.
    ASSERT_NO_FATAL_FAILURE(Fill_Composite(0));
    Set_Composite(60, 0x07E0);
    ASSERT_EQ(Order_Line("noise 2"), 2);
    EXPECT_EQ(Passes(21, 22), "harness-noise-max 60 over 2 frames\n");
}

TEST_F(HarnessFrame, CamoOnADestroyedUnitEndsAtTheNextPass) {
    if (!QM) GTEST_SKIP() << "the base build has no camouflage check";
    TechnoClass* tank = Player_Tank();
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(Order_Line("camo DTANK 40"), 1);
    ASSERT_EQ(harness::camo_unit, tank);
    // The tank is taken off the list of technos but the object itself stays alive, which is how
    // the check sees a destroyed unit. It goes back on the list before the fixture cleans up.
    ASSERT_TRUE(Technos.Delete(tank));
    std::string const lines = Passes(1, 5);
    Technos.Add(tank);
    // The summary comes at once instead of after 40 passes. Frame -1 says that no box was ever
    // compared.
    EXPECT_EQ(lines,
              "harness-camo seen 0 green 0 blue 0\nharness-camo-morph compared 0 differ 0 at frame -1\n");
}

// The player's tank disguised at game frame 1000 and shown at 300, 300 of the composite surface,
// its camouflage check armed for 400 passes and run from game frame 999 (loop pass = game frame);
// five pixels of the judged window change at frame 1200. The lines of the whole check.
std::string HarnessFrame::Disguised_Tank_Run() {
    TechnoClass* tank = Player_Tank();
    // An ASSERT cannot be used in a function that returns a value, so a missing tank is reported
    // here and the empty text then fails the caller's comparison.
    EXPECT_NE(tank, nullptr);
    if (tank == nullptr) return "";
    // One flat colour makes every box equal, so the pixels changed later are the whole difference.
    Fill_Composite(0x1234);
    Point2D const kept_view = TacticalMap->TacticalPos;
    // Moving the view's corner to 300 pixels left of and above the tank puts the tank at 300, 300,
    // clear of every edge of the surface.
    TacticalMap->TacticalPos = Tactical::Coord_To_Pixel_Absolute(tank->Center_Coord()) - Point2D{300, 300};
    Point2D pixel;
    EXPECT_TRUE(TacticalMap->Coord_To_Pixel(tank->Center_Coord(), pixel));
    EXPECT_EQ(pixel, (Point2D{300, 300}));
    EXPECT_EQ(Order_Line("camo DTANK 400"), 1);
    // The order may pick another tank of the type; this makes the check follow the one that was
    // placed and disguised.
    harness::camo_unit = tank;
    tank->Disguised = true;
    tank->DisguiseFrame = 1000;
    std::string lines;
    for (int frame = 999; frame < 999 + 400; frame++) {
        Frame = frame;
        // Frame 1200 falls between the stored boxes, frames 1000 to 1063, and the compared ones,
        // 1256 to 1319. The change is therefore in every comparison and in no stored box. For a
        // unit at 300, 300 the window spans columns 260 to 309 and rows 230 to 299, so the first
        // two points test its edges.
        if (frame == 1200) {
            auto* base = static_cast<unsigned char*>(CompositeSurface->Lock(Point2D{0, 0}));
            for (Point2D const& at : {Point2D{260, 230}, Point2D{309, 299}, Point2D{300, 250},
                                      Point2D{270, 280}, Point2D{290, 240}})
                reinterpret_cast<unsigned short*>(
                    base + size_t(at.Y) * size_t(CompositeSurface->Stride()))[at.X] = 0xFFFF;
            CompositeSurface->Unlock();
        }
        lines += Passes(frame, frame);
    }
    // The tank and the view are put back, so a case can call this again.
    tank->Disguised = false;
    tank->DisguiseFrame = 0;
    TacticalMap->TacticalPos = kept_view;
    return lines;
}

TEST_F(HarnessFrame, CamoMorphComparesTheDisguisesSecondCycle) {
    if (!QM) GTEST_SKIP() << "the base build has no camouflage check";
    // Ages 63 to 462: 64 to 127 stored, 320 to 383 compared; the colour samples come while the
    // player's own unit blends in (ages 72 to 119 and 328 to 375), each of the window's 50 x 70
    // pixels blue (16, 68, 160) or white.
    EXPECT_EQ(
        Disguised_Tank_Run(),
        "harness-camo seen 96 green 0 blue 3500\nharness-camo-morph compared 64 differ 5 at frame 1256\n");
}

TEST_F(HarnessFrame, CamoImagesGoToTheDumpFolder) {
    if (!QM) GTEST_SKIP() << "the base build has no camouflage check";
    char folder[128];
    std::snprintf(folder, sizeof folder, "/tmp/camo-%s-%d", QM ? "qm" : "tv2", int(getpid()));
    ASSERT_EQ(mkdir(folder, 0700), 0);
    std::string lines;
    {
        // The variable is confined to this block, so the folder is named for this run alone.
        Env const dump("TV2_NATIVE_CAMO_DUMP", folder);
        lines = Disguised_Tank_Run();
    }
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder)) {
        // The entries "." and ".." are left out, as both would spoil the count and neither can be
        // removed as a file.
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    // The files have to go before the folder, since rmdir takes an empty one only. Both go before
    // the checks that could end the case.
    for (std::string const& name : names) std::remove((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
    // Each stored and each compared box: loop pass, cycle and phase of the age.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 128u) << lines;
    // Frame 1000 has age 64, which is cycle 0, phase 64. Frame 1256 has age 320 = 256 + 64, which
    // is cycle 1 with the same phase, and so is compared with the first box.
    EXPECT_EQ(names.front(), "f01000_c0_p064.ppm");
    EXPECT_EQ(names[63], "f01063_c0_p127.ppm");
    EXPECT_EQ(names[64], "f01256_c1_p064.ppm");
    EXPECT_EQ(names.back(), "f01319_c1_p127.ppm");

    // A folder whose image paths do not fit writes none and says so once.
    harness::Frame_Reset();
    // The second run in this case needs the state of a fresh start, the same that the fixture
    // gives the first one.
    harness::Reset_State();
    std::string const long_folder(1100, 'd');
    Env const dump("TV2_NATIVE_CAMO_DUMP", long_folder.c_str());
    std::string const refused = Disguised_Tank_Run();
    // The checks themselves go on without the images and give the same numbers as before; the
    // refusal comes once, not for each of the 128 boxes.
    EXPECT_EQ(
        refused,
        "harness-camo: the image folder's path does not fit: no images\n"
        "harness-camo seen 96 green 0 blue 3500\nharness-camo-morph compared 64 differ 5 at frame 1256\n");
}

TEST_F(HarnessFrame, CamoOfAVisibleUndisguisedUnitSeesNothing) {
    if (!QM) GTEST_SKIP() << "the base build has no camouflage check";
    ASSERT_EQ(Order_Line("camo DTANK 3"), 1);
    ASSERT_FALSE(harness::camo_unit->IsDisguised());
    // The check stays silent until its third and last pass, then writes a summary of nothing: no
    // sample taken, no box compared.
    EXPECT_EQ(Passes(1, 2), "");
    EXPECT_EQ(Passes(3, 3),
              "harness-camo seen 0 green 0 blue 0\nharness-camo-morph compared 0 differ 0 at frame -1\n");
}

TEST_F(HarnessFrame, ForceEndSetsTheOutcomeAtItsPass) {
    if (!QM) GTEST_SKIP() << "the base seam ends missions by force itself";
    {
        Env const end("TV2_NATIVE_FORCE_END", "500,l");
        EXPECT_EQ(Passes(1, 499), "");
        EXPECT_FALSE(PlayerLoses);
        // The range goes 100 passes past the number, so a forced end that repeated itself would
        // show as a second line.
        EXPECT_EQ(Passes(500, 600), "force-end: loss at frame 500 in DEMO20.MAP\n");
        EXPECT_TRUE(PlayerLoses);
        EXPECT_FALSE(PlayerWins);
    }
    // The next part has another value in the variable, and the reset makes the frame start over
    // with it. The outcome flag is cleared by hand.
    harness::Frame_Reset();
    PlayerLoses = false;
    {
        Env const end("TV2_NATIVE_FORCE_END", "500,f");
        EXPECT_EQ(Passes(490, 510), "force-end: flagged win at frame 500 in DEMO20.MAP\n");
        // The flagged form marks the player's house as about to win and leaves the outcome itself
        // to the game, so PlayerWins stays false.
        EXPECT_TRUE(PlayerPtr->IsToWin);
        EXPECT_FALSE(PlayerWins);
    }
    harness::Frame_Reset();
    PlayerPtr->IsToWin = false;
    {
        // One line per number, a late pass catching up one number a pass.
        Env const end("TV2_NATIVE_FORCE_END", "10,20");
        // At pass 25 both 10 and 20 are already due. The first is taken there and the second one
        // pass later, and each line names the pass it ran on.
        EXPECT_EQ(Passes(25, 26),
                  "force-end: win at frame 25 in DEMO20.MAP\nforce-end: win at frame 26 in DEMO20.MAP\n");
        EXPECT_TRUE(PlayerWins);
    }
}

TEST_F(HarnessFrame, BaseExtrasWriteTheirLines) {
    if (QM) GTEST_SKIP() << "the base build's own lines";
#if !TV2_EDITION_QM
    {
        Env const speed("TV2_NATIVE_SKIRMISH_SPEED", "3");
        Env const log("TV2_NATIVE_INPUT_LOG", "50");
        testing::internal::CaptureStderr();
        // These two variables are served by the input pass, a separate entry from the frame pass
        // that the other cases drive.
        for (int loop = 1; loop <= 100; loop++) RB_Harness_Input_Frame(loop);
        std::string const lines = Own(testing::internal::GetCapturedStderr());
        EXPECT_EQ(Options.GameSpeed, 3);
        // The speed line has to come before everything else, so the setting is in place from the
        // first pass.
        EXPECT_EQ(lines.rfind("harness-speed 3\n", 0), 0u) << lines;
        Point2D const view = TacticalMap->TacticalPos;
        std::string const at = "@" + std::to_string(view.X) + "," + std::to_string(view.Y) + " msgs 0\n";
        // The value 50 is the interval: the view and the state lines come as a pair at passes 50
        // and 100 and not at 75.
        EXPECT_NE(lines.find("harness-view 50 " + at + "harness-state 50 selected 0; "), std::string::npos)
            << lines;
        EXPECT_NE(lines.find("harness-view 100 " + at + "harness-state 100 selected 0; "), std::string::npos)
            << lines;
        EXPECT_EQ(lines.find("harness-view 75"), std::string::npos) << lines;
        // The player's technos, each with its mission and cell, and the factories' totals.
        TechnoClass* tank = Player_Tank();
        Cell const cell = tank->Get_Cell();
        // The entry is put together from the tank's present mission and cell, so the case does not
        // depend on where the map places it.
        std::string const entry = " DTANK:m" + std::to_string(tank->Get_Mission()) + "@" +
                                  std::to_string(cell.X) + "," + std::to_string(cell.Y);
        EXPECT_NE(lines.find(entry), std::string::npos) << lines;
        std::string const factories = " inf=" + std::to_string(PlayerPtr->InfantryFactories) +
                                      " veh=" + std::to_string(PlayerPtr->UnitFactories) + "\n";
        EXPECT_NE(lines.find(factories), std::string::npos) << lines;
    }
    {
        Env const triggers("TV2_NATIVE_TRIGGERS", "1");
        auto* type = new TriggerTypeClass("TWATCH");
        auto* trigger = new TriggerClass(type);
        // The total appears once over three passes and includes the trigger just made, so it is
        // taken from the list and not from a fixed number.
        EXPECT_EQ(Passes(1, 3), "harness-triggers DEMO20.MAP " + std::to_string(Triggers.Count()) + "\n");
        trigger->Flag_Event_Tripped(2);
        // The first 4 is the pass. The last equals 1 << 2, for the event 2 flagged above.
        EXPECT_EQ(Passes(4, 4), "harness-trigger 4 tripped TWATCH 4\n");
        // The type outlives its trigger, as the line for the vanished trigger still gives the
        // type's full name.
        delete trigger;
        EXPECT_EQ(Passes(5, 5), std::string("harness-trigger 5 gone TWATCH ") + type->Full_Name() + "\n");
    }
    harness::Frame_Reset();
    // This pass runs with the flag clear, so that the next one sees it change. The change is
    // reported on pass 2 and not again on 3 and 4.
    Passes(1, 1);
    PlayerPtr->IsToWin = true;
    std::string const house = Passes(2, 4);
    PlayerPtr->IsToWin = false;
    EXPECT_EQ(house, "harness-house 2 win h" + std::to_string(PlayerPtr->Fetch_Heap_ID()) + "\n");
#endif
}
