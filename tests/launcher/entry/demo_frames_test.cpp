// The demo's battlefield as the real program draws it in a window under Xvfb: the pictures of
// chosen game frames, taken by frame number, against golden images, and every mapped cell of the
// view drawn, every cell the shroud covers whole drawn black; the game's own cursor in each picture
// at the pointer less its hot spot, the system's pointer hidden.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/temp_dir.h"

namespace demo_frames_test {

#if TV2_EDITION_QM
constexpr int WIDTH = 800, HEIGHT = 600;
tv2demo::Edition const EDITION = tv2demo::Edition::Expansion;
#else
constexpr int WIDTH = 640, HEIGHT = 480;
tv2demo::Edition const EDITION = tv2demo::Edition::Base;
#endif
constexpr int FRAMES[] = {1, 100, 200, 300, 600, 2700};
// The shots up to this frame find each house's army at its own base: later its teams fight at the
// other base, whose walls show in the boxes round its vehicles.
constexpr int HOME_FRAMES = 100;
// The sidebar's strip at the right of the screen.
constexpr int SIDEBAR_WIDTH = 168;

// What the program's frame shot holds.
struct Shot {
    fixtures::Frame frame;
    std::vector<std::pair<int, int>> mapped, veiled;
    std::string error;
};

int32_t Get32(std::string const& bytes, size_t& at, bool& ok) {
    if (at + 4 > bytes.size()) {
        ok = false;
        return 0;
    }
    auto const* p = reinterpret_cast<unsigned char const*>(bytes.data() + at);
    at += 4;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

Shot Read_Shot(std::string const& path) {
    Shot shot;
    std::string const bytes = tv2test::read_file(path);
    if (bytes.compare(0, 8, "TV2SHOT1") != 0) {
        shot.error = path + ": no shot";
        return shot;
    }
    size_t at = 8;
    bool ok = true;
    int const width = Get32(bytes, at, ok), height = Get32(bytes, at, ok);
    size_t const size = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 2;
    if (!ok || width <= 0 || height <= 0 || at + size > bytes.size()) {
        shot.error = path + ": no picture";
        return shot;
    }
    shot.frame = fixtures::Frame::from_rows(bytes.data() + at, width, height, 2, width * 2);
    at += size;
    for (auto* list : {&shot.mapped, &shot.veiled}) {
        int const count = Get32(bytes, at, ok);
        for (int i = 0; ok && i < count; ++i) {
            int const x = Get32(bytes, at, ok), y = Get32(bytes, at, ok);
            list->emplace_back(x, y);
        }
    }
    if (!ok || at != bytes.size()) shot.error = path + ": cut or overlong cell lists";
    return shot;
}

int Pixel(fixtures::Frame const& frame, int x, int y) {
    size_t const at = (size_t(y) * size_t(frame.width) + size_t(x)) * 2;
    return frame.pixels[at] | frame.pixels[at + 1] << 8;
}

// What the program says of the cursor in the shot of frame `n`.
struct CursorReport {
    int frame = -1, x = 0, y = 0, hot_x = -1, hot_y = -1, action = -2;
    std::string drawn, ground, object, system;
    bool found = false;
};

// The radar panel's state in a shot's frame, -1 when the program did not say.
int Read_Radar_State(std::string const& text, int n) {
    std::string const head = "frame-shot: frame " + std::to_string(n) + " radar state ";
    size_t const at = text.find(head);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + head.size());
}

// The radar panel with its frame at the sidebar's top (and the credits tab above it): its animation
// counts system ticks, not frames, so the battlefield's pictures are compared without it, and the
// panel on its own only in the frames where it rests (0 closed or 1 open).
constexpr int RADAR_HEIGHT = 158;

fixtures::Frame Without_Radar(fixtures::Frame frame) {
    for (int y = 0; y < RADAR_HEIGHT && y < frame.height; ++y)
        for (int x = frame.width - SIDEBAR_WIDTH; x < frame.width; ++x) {
            size_t const at = (size_t(y) * size_t(frame.width) + size_t(x)) * 2;
            frame.pixels[at] = 0;
            frame.pixels[at + 1] = 0;
        }
    return frame;
}

fixtures::Frame Radar_Of(fixtures::Frame const& frame) {
    fixtures::Frame panel{SIDEBAR_WIDTH, RADAR_HEIGHT, 2,
                          std::vector<uint8_t>(size_t(SIDEBAR_WIDTH) * RADAR_HEIGHT * 2)};
    size_t const row = size_t(SIDEBAR_WIDTH) * 2;
    for (int y = 0; y < RADAR_HEIGHT; ++y) {
        size_t const from = (size_t(y) * size_t(frame.width) + size_t(frame.width - SIDEBAR_WIDTH)) * 2;
        std::copy_n(frame.pixels.begin() + long(from), row, panel.pixels.begin() + long(size_t(y) * row));
    }
    return panel;
}

CursorReport Read_Cursor_Report(std::string const& text, int n) {
    CursorReport report;
    std::string const head = "frame-shot: frame " + std::to_string(n) + " cursor frame ";
    size_t const at = text.find(head);
    if (at == std::string::npos) return report;
    std::string const line = text.substr(at, text.find('\n', at) - at);
    char drawn[16] = "", ground[16] = "", object[16] = "", article[16] = "", system[16] = "";
    int frame = 0;
    // "frame-shot: frame N cursor frame F at X,Y hot spot HX,HY drawn|not drawn, pointer over
    // ground|shroud|no cell no object|an object action A, system cursor shown|hidden|unknown"
    std::string const rest = line.substr(head.size());
    int const read = std::sscanf(
        rest.c_str(),
        "%d at %d,%d hot spot %d,%d %15[^,], pointer over %15s %15s %15s action %d, system cursor %15s",
        &frame, &report.x, &report.y, &report.hot_x, &report.hot_y, drawn, ground, article, object,
        &report.action, system);
    if (read != 11) return report;
    report.frame = frame;
    report.drawn = drawn;
    report.ground = ground;
    report.object = std::string(article) + " " + object;
    report.system = system;
    report.found = true;
    return report;
}

// A soldier or vehicle the program says stands in sight in the shot of a frame.
struct ShownObject {
    std::string kind, house;
    int x = 0, y = 0, width = 0, height = 0;
};

std::vector<ShownObject> Read_Objects(std::string const& text, int n) {
    std::vector<ShownObject> objects;
    std::string const head = "frame-shot: frame " + std::to_string(n) + " object ";
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        std::string const line = text.substr(at + head.size(), text.find('\n', at) - at - head.size());
        char kind[16] = "", house[32] = "";
        ShownObject object;
        // "KIND of HOUSE at X,Y size W,H"
        if (std::sscanf(line.c_str(), "%15s of %31s at %d,%d size %d,%d", kind, house, &object.x, &object.y,
                        &object.width, &object.height) != 6)
            continue;
        object.kind = kind;
        object.house = house;
        objects.push_back(object);
    }
    return objects;
}

// A 5-6-5 pixel's hue in degrees, with its saturation and value from 0 to 1.
struct Hsv {
    double hue = 0, saturation = 0, value = 0;
};

Hsv To_Hsv(int pixel) {
    double const r = ((pixel >> 11) & 31) / 31.0, g = ((pixel >> 5) & 63) / 63.0, b = (pixel & 31) / 31.0;
    double const high = std::max({r, g, b}), low = std::min({r, g, b}), span = high - low;
    Hsv hsv;
    hsv.value = high;
    hsv.saturation = high > 0 ? span / high : 0;
    if (span <= 0) return hsv;
    double hue = high == r ? (g - b) / span : high == g ? 2 + (b - r) / span : 4 + (r - g) / span;
    hsv.hue = std::fmod(60 * hue + 360, 360);
    return hsv;
}

double Hue_Distance(double a, double b) {
    double const d = std::fabs(std::fmod(a - b + 540, 360) - 180);
    return d;
}

// The houses' colour schemes in the demo's rules: DemoRed at hue 0 and DemoBlue at 170 of 256.
constexpr double RED_HUE = 0, BLUE_HUE = 170 * 360.0 / 256;

// A pixel the house colours may have drawn: saturated, not black, near one of the two schemes'
// hues (the ground's greens and browns are neither; the shirts' shades under the demo's light are
// dark).
bool Remapped_Like(Hsv const& hsv) {
    return hsv.saturation >= 0.35 && hsv.value >= 0.1 &&
           (Hue_Distance(hsv.hue, RED_HUE) <= 35 || Hue_Distance(hsv.hue, BLUE_HUE) <= 35);
}

// The demo's cursor palette entry as the screen's 5-6-5 pixel.
int Screen_Pixel(demoart::Bytes const& palette, int index) {
    demoart::Rgb const rgb = demoart::palette_rgb(palette, index);
    return (rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3;
}

// Regenerated only with a note of what changed in the picture (TV2_GOLDEN_PRINT=1 prints them).
// The skirmish's two bases stand on the map. From frame 1 the buildings' sight shows the player's
// base and the field up to the rival's (the cells the player's objects revealed show the ground, the
// resource field, the water and what stands there, darkened towards the veil). The recorded orders
// act from frame 10: the tanks drive off at 20, the fighting starts at 40 to 80 and the refinery
// stands from 84; frame 600, the recording's last, shows the battle after the first losses and the
// rival's power plant fallen near frame 260 (outside the view). The player's harvester drives from
// frame 94, fills at the field
// and unloads at the refinery near frame 550. Last regenerated for every frame: the houses in red and
// blue, the buildings' sight from frame 1, the flat ground (no black band across the field), the
// soldiers drawn through the depth buffer, and the fight from frame 61 with the plants' light walls.
// Each house's construction draws its attack delay from the scenario's generator, and a house of a
// country rates its targets with its threat node: the fight's random values and choices move, and
// frames 100, 200, 300 and 600 of both editions with them (frame 1 is as it was). Then the
// scenario's houses took their campaign handicaps as they are read (both demo houses the computer
// difficulty's firepower, armour and cost): the fight's hits differ from frame 254, and frames 300
// and 600 of both editions with them (frames 1 to 200 are as they were).
// Then every frame of both editions: soldiers and shape vehicles write no depth, so those
// standing still are drawn in every frame after the first (in frame 1 where soldiers overlap).
// Then frame 200 of both editions: every house makes its twelve planning paths as it is made, so
// every later object is numbered 24 higher; a homing rocket's turn rate wobbles with its number,
// and the rockets' smoke trails lie elsewhere at frame 200 (the other frames as they were).
// Every picture holds the game's cursor (TV2_NATIVE_SOFT_CURSOR): the arrow, frame 0, with its tip
// at the pointer; nothing else of the pictures differs from those without it.
// Then every frame of both editions: the sidebar's frame stands beside the view from y 158 down
// (the side pieces, six rows in the expansion and four in the base edition, the repair and sell
// buttons, the four tabs and both scroll buttons disabled, the power bar's empty pips: a played-back
// game runs no display tick, so the bar stays as the scenario cleared it); the radar's part above
// stays black. The sidebar copies only right of the view.
// Then every frame of both editions: the command bar stands under the view (the left spacer, the
// open thumb, the slot tiles, the interface file's eleven buttons in their slots, nine of them on
// the base edition's narrower bar, and the end cap), and the credits tab's panel at the top of the
// sidebar; the demo has no font, so the counter's figure prints nothing.
// Then frames 100, 200, 300 and 600 of both editions (frame 1 as it was): every house now takes its
// whole turn each frame, and the computer house's strategic step, its production choices (from
// frame 0) and its team roll (from frame 175) draw from the scenario's generator, so the fight's
// random values move with them.
// Then every frame of both editions: the radar panel now draws (the demo's map gives the player a
// free radar), and its opening counts system ticks, not frames, so these pictures leave out the
// sidebar's top down to the radar's bottom (y 0 to 157), which RADAR_GOLDEN checks where it rests.
// Then frames 100 to 600 of both editions, and frame 2700 added (frame 1 as it was): the demo plays
// itself ("-DEMOAI"): the recording has no orders, both houses are the computer's, their yards build
// from frame 0 (the refineries stand from about frame 60), the first team leaves from about frame
// 400 and the fight moves to the rival's base; frame 2700, the recording's last, shows both bases
// grown, the player's damaged factory and the rival's new buildings by the field.
// Then every frame of both editions: the random map's tile sets and types join the demo data, the
// sidebar's strips tell the tabs what can be built (the first tab lit), and the radar's view box
// keeps to the map's picture (it stood above it where the view is taller than the map).
// Then every frame of both editions: the demo data hold cameos, so the first tab's strip shows the
// player's five buildings' (each its picture made small over sky and ground) where its slots were
// empty; nothing outside the strip's cells differs.
// Then every frame of both editions: the demo is a whole skirmish: a second resource field lies by
// the rival's base and both are 5 x 5, the strip adds the gun turret's cameo, and the houses build,
// train and fight with priced types, their own base plans and three reinforcing team types.
// Then every frame of both editions: the buttons' art carries their words in the game font's
// glyphs where it had rows of dots (Repair and Sell, the tabs Bld, Def, Inf and Veh, Down and Up,
// and the command bar's Attack, Beacon, Cheer, Deploy, Guard, Planning, Stop, Team 1, Team 2, and
// in the expansion Team 3 and Type); the view and the strip's cameos are as they were. Then all of
// them again once the whole skirmish, the dialogs and the gadgets came together in one build.
#if TV2_EDITION_QM
fixtures::GoldenEntry const GOLDEN[] = {
    {"frame_1", 0xa52bc75a4011c9a3ULL},   {"frame_100", 0xe54e8e119207b106ULL},
    {"frame_200", 0xc9eeb6f77df738a0ULL}, {"frame_300", 0x3beee1720eadb643ULL},
    {"frame_600", 0x8a1ca4131baed4feULL}, {"frame_2700", 0x5b06284687ad6c30ULL},
};
#else
fixtures::GoldenEntry const GOLDEN[] = {
    {"frame_1", 0xd6873fd467d4515dULL},   {"frame_100", 0xd7dc8f074f6f09eeULL},
    {"frame_200", 0xcb0f9f86db063d39ULL}, {"frame_300", 0x3d366b8ac3b848ccULL},
    {"frame_600", 0x43c85f5391b389c1ULL}, {"frame_2700", 0x95b28c29e48b390eULL},
};
#endif

// The radar panel and its frame, in the shots from frame 200 where the panel rests
// (TV2_GOLDEN_PRINT=1 prints them; regenerated only with a note). Frames 1 and 100 fall within the
// panel's opening on the machines these were made on, paced or not, so they have none. Frame 600's
// (and the expansion's 300) regenerated and frame 2700's added with the demo playing itself: the
// dots of both houses' new buildings and units. Then all four again: the view box keeps to the
// map's picture. Then 300, 600 and 2700 again with the demo a whole skirmish (other buildings,
// units and fields), and the expansion's 200; the base edition's panel was still opening at frame
// 200 in the runs that made them, so that frame has none there. Then all of them again: the credits
// tab prints the player's money with the demo's font, the briefing and options buttons carry the
// words Diplomacy and Options, and each house's unit dots take its own colour (DemoHouse's red,
// DemoRival's blue), where every dot was black. Then all of them again with the merged skirmish;
// the expansion's panel rests at frame 200 only in some runs, whose picture its entry holds. Then
// the base edition's 200 too: on a busy machine its panel has finished opening by then (its
// animation counts system ticks), and the open panel is the same picture in every such run.
// First made:
// the player's free radar opens the panel from the first frames; open, it shows the map's picture
// with both houses' dots and the view box, and the frame its briefing and options buttons.
#if TV2_EDITION_QM
fixtures::GoldenEntry const RADAR_GOLDEN[] = {
    {"radar_200", 0xb1c26c6a10ba9b5cULL},
    {"radar_300", 0x0dcbb523112897faULL},
    {"radar_600", 0x0fdabb5044126f92ULL},
    {"radar_2700", 0x3caef490403e116cULL},
};
#else
fixtures::GoldenEntry const RADAR_GOLDEN[] = {
    {"radar_200", 0xfde31225d35038b8ULL},
    {"radar_300", 0xfb7fa8219e67a978ULL},
    {"radar_600", 0xb1b015931f1eeb06ULL},
    {"radar_2700", 0x38eb49b6b90194a8ULL},
};
#endif

TEST(DemoFrames, ChosenFramesEqualTheirGoldenImagesAndMappedCellsAreDrawn) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir tmp;
    tv2test::VirtualDisplay xvfb{"1024x768x24"};
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    std::string error;
    std::string const demo = tmp.file("demo");
    ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, EDITION, tv2demo::DemoOptions{}, error)) << error;
    ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);
    std::string const output = tmp.file("run.out");
    int const pid =
        tv2test::spawn_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--data-dir", demo,
                              "--write-dir=" + tmp.file("write"), "--run-seconds=600", "--run-to=menu-return",
                              "--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI"},
                             {{"DISPLAY", xvfb.display},
                              {"SDL_VIDEODRIVER", "x11"},
                              {"SDL_AUDIODRIVER", "dummy"},
                              {"HOME", tmp.path()},
                              {"TMPDIR", tmp.path()},
                              {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                              {"TV2_NATIVE_FRAME_SHOTS", tmp.file("shot")},
                              {"TV2_NATIVE_FRAME_SHOT_AT", "1,100,200,300,600,2700"},
                              {"TV2_NATIVE_SOFT_CURSOR", "1"},
                              // The pictures, not their pace: no frame floor, no hold.
                              {"TV2_NATIVE_UNCAPPED", "1"},
                              // The goldens are the mode's own screen: zoom gestures (on by default)
                              // would render the expansion's 800 x 600 twice as large.
                              {"TV2_NATIVE_ENHANCEMENTS", "zoomgestures=off"},
                              {"ASAN_OPTIONS", "detect_leaks=0"}},
                             output);
    ASSERT_GT(pid, 0);
    int status = -1;
    // A bound for a run that hangs, past the run's own limit: a loaded machine has taken three
    // minutes over it.
    bool const ended = tv2test::wait_child(pid, 900, &status);
    if (!ended) tv2test::stop_child(pid);
    std::string const text = tv2test::read_file(output);
    ASSERT_TRUE(ended) << text;
    ASSERT_EQ(status, 0) << text;

    // One picture is presented a game frame: after the shot of frame 300 the program counts 299
    // frames from frame 2 (frame 1 follows the loading screens), each with one picture.
    std::string const tally = "frame-shot: 299 of 299 frames from frame 2 presented one picture";
    EXPECT_NE(text.find(tally), std::string::npos) << text;
    EXPECT_EQ(text.find(" pictures\n"), std::string::npos) << text;

    // The pointer never moves (a move would end the playback), and a played-back game reads no
    // input, so the cursor keeps the map's default kind 0, whose first frame is frame 0 with its hot
    // spot at (0, 0), whatever lies under it.
    fixtures::ShapeFrame const arrow = demoart::cursor_frame(0);
    demoart::Bytes const palette = demoart::theater_palette();
    fixtures::GoldenTable table(TV2_EDITION_WORD "_demo_frames", GOLDEN, std::size(GOLDEN));
    fixtures::GoldenTable radar_table(TV2_EDITION_WORD "_demo_radar", RADAR_GOLDEN, std::size(RADAR_GOLDEN));
    // Over every shot: the sums of the remapped-looking pixels' hue vectors in each house's objects,
    // and the soldiers seen whole in the view, by house and place, with whether their shirts show
    // their house's colour.
    std::map<std::string, std::pair<double, double>> hue_sums;
    std::map<std::string, int> hue_counts;
    int soldiers_seen = 0, soldiers_shown = 0, frames_showing = 0;
    std::map<std::string, bool> shown_before; // "house x,y" of the last shot
    int still = 0, still_shown = 0;
    for (int const n : FRAMES) {
        SCOPED_TRACE("frame " + std::to_string(n));
        Shot const shot = Read_Shot(tmp.file("shot") + "." + std::to_string(n) + ".shot");
        ASSERT_EQ(shot.error, "") << text;
        ASSERT_EQ(shot.frame.width, WIDTH);
        ASSERT_EQ(shot.frame.height, HEIGHT);
        CursorReport const cursor = Read_Cursor_Report(text, n);
        ASSERT_TRUE(cursor.found) << text;
        EXPECT_EQ(cursor.frame, 0);
        EXPECT_EQ(cursor.hot_x, 0);
        EXPECT_EQ(cursor.hot_y, 0);
        EXPECT_EQ(cursor.drawn, "drawn");
        EXPECT_EQ(cursor.system, "hidden");
        if (n == 1) {
            // The buildings' sight has revealed both bases' surroundings: the pointer lies on open
            // ground, and at least 30 % of the view is not the shroud's black.
            EXPECT_EQ(cursor.ground, "ground");
            int const view_width = WIDTH - SIDEBAR_WIDTH;
            int lit = 0;
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < view_width; ++x) lit += Pixel(shot.frame, x, y) != 0;
            EXPECT_GE(10 * lit, 3 * view_width * HEIGHT) << lit << " of " << view_width * HEIGHT;
        }
        if (n == 100) {
            // The pointer lies on revealed ground; in the expansion one of the player's units
            // stands there (a click would select it), which the played-back cursor does not show.
            EXPECT_EQ(cursor.ground, "ground");
#if TV2_EDITION_QM
            EXPECT_EQ(cursor.object, "an object");
            EXPECT_EQ(cursor.action, 7);
#else
            EXPECT_EQ(cursor.object, "no object");
            EXPECT_EQ(cursor.action, 0);
#endif
        }
        // The cursor's rectangle: the pointer less the hot spot, clipped to the screen.
        int const left = cursor.x - cursor.hot_x, top = cursor.y - cursor.hot_y;
        auto const under_cursor = [&](int x, int y) {
            return x >= left && y >= top && x < left + arrow.width && y < top + arrow.height;
        };
        int wrong = 0, inked = 0;
        std::string first_wrong;
        for (int y = 0; y < arrow.height; ++y)
            for (int x = 0; x < arrow.width; ++x) {
                int const index = arrow.pixels[size_t(y * arrow.width + x)];
                int const sx = left + x, sy = top + y;
                if (index == 0 || sx < 0 || sy < 0 || sx >= WIDTH || sy >= HEIGHT) continue;
                ++inked;
                if (Pixel(shot.frame, sx, sy) == Screen_Pixel(palette, index)) continue;
                if (wrong++ == 0) first_wrong = std::to_string(sx) + "," + std::to_string(sy);
            }
        EXPECT_GT(inked, 0) << "the cursor lies off the screen at " << left << "," << top;
        EXPECT_EQ(wrong, 0) << "first at " << first_wrong;
        // With no cell mapped the whole screen is black but for the cursor, which a picture of zeros
        // with the cursor's pixels checks on its own.
        fixtures::Frame black{WIDTH, HEIGHT, 2, std::vector<uint8_t>(size_t(WIDTH) * HEIGHT * 2, 0)};
        for (int y = 0; y < arrow.height; ++y)
            for (int x = 0; x < arrow.width; ++x) {
                int const index = arrow.pixels[size_t(y * arrow.width + x)];
                int const sx = left + x, sy = top + y;
                if (index == 0 || sx < 0 || sy < 0 || sx >= WIDTH || sy >= HEIGHT) continue;
                int const pixel = Screen_Pixel(palette, index);
                size_t const at = (size_t(sy) * WIDTH + size_t(sx)) * 2;
                black.pixels[at] = uint8_t(pixel);
                black.pixels[at + 1] = uint8_t(pixel >> 8);
            }
        int const radar = Read_Radar_State(text, n);
        EXPECT_GE(radar, 0) << "no radar state for the shot";
        fixtures::GoldenTable::Result const result = table.check(
            "frame_" + std::to_string(n), Without_Radar(shot.frame), shot.mapped.empty() ? &black : nullptr);
        if (n >= 200 && (radar == 0 || radar == 1)) {
            fixtures::GoldenTable::Result const panel =
                radar_table.check("radar_" + std::to_string(n), Radar_Of(shot.frame));
            EXPECT_TRUE(panel.ok) << panel.message;
        }
        EXPECT_FALSE(shot.mapped.empty() && shot.veiled.empty()) << "no cell of the map lies in the view";
        EXPECT_TRUE(result.ok) << result.message;
        int black_mapped = 0, lit_veiled = 0;
        std::string first;
        for (auto const& [x, y] : shot.mapped) {
            ASSERT_TRUE(x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT) << x << "," << y;
            if (Pixel(shot.frame, x, y) != 0 || under_cursor(x, y)) continue;
            if (black_mapped++ == 0) first = "mapped " + std::to_string(x) + "," + std::to_string(y);
        }
        for (auto const& [x, y] : shot.veiled) {
            ASSERT_TRUE(x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT) << x << "," << y;
            if (Pixel(shot.frame, x, y) == 0 || under_cursor(x, y)) continue;
            if (lit_veiled++ == 0) first += " veiled " + std::to_string(x) + "," + std::to_string(y);
        }
        EXPECT_EQ(black_mapped, 0) << first;
        EXPECT_EQ(lit_veiled, 0) << first;

        int const view_width = WIDTH - SIDEBAR_WIDTH;
        int seen = 0, shown = 0;
        std::map<std::string, bool> shown_now;
        for (ShownObject const& object : Read_Objects(text, n)) {
            int shirt = 0;
            for (int y = std::max(object.y, 0); y < std::min(object.y + object.height, HEIGHT); ++y)
                for (int x = std::max(object.x, 0); x < std::min(object.x + object.width, view_width); ++x) {
                    if (under_cursor(x, y)) continue;
                    Hsv const hsv = To_Hsv(Pixel(shot.frame, x, y));
                    if (!Remapped_Like(hsv)) continue;
                    if (n <= HOME_FRAMES) {
                        hue_sums[object.house].first += std::cos(hsv.hue * M_PI / 180);
                        hue_sums[object.house].second += std::sin(hsv.hue * M_PI / 180);
                        ++hue_counts[object.house];
                    }
                    double const own_hue = object.house == "DemoHouse" ? RED_HUE : BLUE_HUE;
                    shirt += Hue_Distance(hsv.hue, own_hue) <= 35;
                }
            bool const whole = object.x >= 0 && object.y >= 0 && object.x + object.width <= view_width &&
                               object.y + object.height <= HEIGHT;
            if (object.kind != "soldier" || !whole) continue;
            std::string const place =
                object.house + " " + std::to_string(object.x) + "," + std::to_string(object.y);
            shown_now[place] = shirt >= 4;
            // One who showed in the last shot and stands where he stood is drawn again.
            auto const before = shown_before.find(place);
            if (before != shown_before.end() && before->second) {
                ++still;
                still_shown += shirt >= 4;
            }
            ++seen;
            shown += shirt >= 4;
        }
        shown_before = shown_now;
        soldiers_seen += seen;
        soldiers_shown += shown;
        frames_showing += seen >= 2 && 2 * shown > seen;
    }
    // The soldiers are drawn: in some frame more than half of those standing whole in the view show
    // their house's shirts (one behind a building or among the crystals in front of him is rightly
    // hidden). The view rests between the bases, where the rival's soldiers stand and the player's
    // come only as the fighting goes.
    EXPECT_GT(frames_showing, 0) << soldiers_shown << " of " << soldiers_seen << " soldiers shown";
    // Soldiers standing still are drawn in every frame, not only in the first after the view's full
    // redraw: all but a few of those shown in one shot and still in place in the next show again.
    EXPECT_GE(still, 3) << "too few soldiers stood still between two shots";
    EXPECT_GE(4 * still_shown, 3 * still) << still_shown << " of " << still << " still soldiers shown again";
    // The two houses draw in their own colours: the mean hues of their objects' remapped pixels lie
    // at least 60 degrees apart, in the shots that find them at home.
    ASSERT_GT(hue_counts["DemoHouse"], 0);
    ASSERT_GT(hue_counts["DemoRival"], 0);
    auto const mean_hue = [&](std::string const& house) {
        return std::fmod(std::atan2(hue_sums[house].second, hue_sums[house].first) * 180 / M_PI + 360, 360);
    };
    double const own = mean_hue("DemoHouse"), rival = mean_hue("DemoRival");
    EXPECT_GE(Hue_Distance(own, rival), 60)
        << "DemoHouse " << own << " over " << hue_counts["DemoHouse"] << " pixels, DemoRival " << rival
        << " over " << hue_counts["DemoRival"];
    std::printf("remapped hues: DemoHouse %.0f over %d pixels, DemoRival %.0f over %d; soldiers %d "
                "of %d shown, standing still %d of %d\n",
                own, hue_counts["DemoHouse"], rival, hue_counts["DemoRival"], soldiers_shown, soldiers_seen,
                still_shown, still);
}

} // namespace demo_frames_test
