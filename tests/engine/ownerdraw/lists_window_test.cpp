// Owner-drawn lists and combo boxes in a real window under Xvfb, in each edition, driven by the
// X tools: the bar's down arrow moves the view one row, the thumb dragged to the foot shows the
// last row, the combo's arrow opens its list over the list box as the topmost window, and a click
// on its row 3 closes it showing that colour. Each shot shows what the screen surface held, and
// the cells match their golden hashes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/ownerdraw/lists_window.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shot_pixels.h"
#include "tests/fixtures/temp_dir.h"

namespace listswindow_test {

using namespace listswindow;

// Each agreed with what the screen surface held when shot; the shots were looked at (the dimmed
// rows over the background bands with the coloured row in red, the bar's arrow boxes, the colour
// swatch in the closed box, the open list's eight swatches over the list box, the yellow chosen).
const fixtures::GoldenEntry Lists_Hashes[] = {
    {"lists-tv2-rest-bar", 0x12fba25e57b87968ULL},      {"lists-tv2-rest-combo", 0x3281fe504955c456ULL},
    {"lists-tv2-rest-list", 0x4cfeb560e7ac2420ULL},     {"lists-tv2-stepped-bar", 0x12fba25e57b87968ULL},
    {"lists-tv2-stepped-combo", 0x3281fe504955c456ULL}, {"lists-tv2-stepped-list", 0x58c3a32faaafe40eULL},
    {"lists-tv2-dragged-bar", 0x12fba25e57b87968ULL},   {"lists-tv2-dragged-combo", 0x3281fe504955c456ULL},
    {"lists-tv2-dragged-list", 0xe895a4cdbd9e5fe9ULL},  {"lists-tv2-dropped-bar", 0x7f532436adee38cdULL},
    {"lists-tv2-dropped-combo", 0x3281fe504955c456ULL}, {"lists-tv2-dropped-drop", 0xc85750e821dbf066ULL},
    {"lists-tv2-dropped-list", 0x82b4502f985ac69bULL},  {"lists-tv2-chosen-bar", 0x12fba25e57b87968ULL},
    {"lists-tv2-chosen-combo", 0x184dbecb93450726ULL},  {"lists-tv2-chosen-list", 0xe895a4cdbd9e5fe9ULL},
    {"lists-qm-rest-bar", 0x82a4cc1f3583027fULL},       {"lists-qm-rest-combo", 0x3281fe504955c456ULL},
    {"lists-qm-rest-list", 0x1949e84fad77563aULL},      {"lists-qm-stepped-bar", 0x82a4cc1f3583027fULL},
    {"lists-qm-stepped-combo", 0x3281fe504955c456ULL},  {"lists-qm-stepped-list", 0xafa0e257709443d4ULL},
    {"lists-qm-dragged-bar", 0x82a4cc1f3583027fULL},    {"lists-qm-dragged-combo", 0x3281fe504955c456ULL},
    {"lists-qm-dragged-list", 0x85d640335deba7afULL},   {"lists-qm-dropped-bar", 0x316a14559af1795fULL},
    {"lists-qm-dropped-combo", 0x158e6c23e6fe62cdULL},  {"lists-qm-dropped-drop", 0xc85750e821dbf066ULL},
    {"lists-qm-dropped-list", 0x7363f55dbbabce71ULL},   {"lists-qm-chosen-bar", 0x82a4cc1f3583027fULL},
    {"lists-qm-chosen-combo", 0x184dbecb93450726ULL},   {"lists-qm-chosen-list", 0x85d640335deba7afULL},
};

fixtures::GoldenTable& Lists_Golden() {
    static fixtures::GoldenTable table("engine-ownerdraw-lists", Lists_Hashes,
                                       sizeof Lists_Hashes / sizeof Lists_Hashes[0]);
    return table;
}

struct Cell {
    int x = 0, y = 0, w = 0, h = 0;
};
struct State {
    int top = -1, current = -2, dropped = -1;
};

fixtures::Frame Region(std::vector<uint16_t> const& px, Cell const& c) {
    return fixtures::Frame::from_rows(px.data() + size_t(c.y) * WIDTH + size_t(c.x), c.w, c.h, 2, WIDTH * 2);
}

TEST(ListsWindow, TheListScrollsByArrowAndThumbAndTheComboPicksAColourThroughTheMouse) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool"})
        ASSERT_EQ(access(tool, X_OK), 0)
            << tool << " is installed by scripts/common.sh (xvfb, imagemagick, xdotool)";
    std::string const artifacts = OWNERDRAW_WINDOW_ARTIFACTS;
    ASSERT_EQ(std::system(("mkdir -p '" + artifacts + "'").c_str()), 0);
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/timeout", "120", LISTS_WINDOW_PROGRAM, artifacts}, {{"DISPLAY", xvfb.display},
                                                                       {"SDL_VIDEODRIVER", "x11"},
                                                                       {"SDL_AUDIODRIVER", "dummy"},
                                                                       {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;

    std::map<std::string, Cell> cells;
    std::map<std::string, std::string> shots;
    std::map<std::string, State> states;
    int row = 0, count = 0, topmost = -1;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name;
        in >> word;
        if (word == "cell") {
            Cell c;
            in >> name >> c.x >> c.y >> c.w >> c.h;
            cells[name] = c;
        } else if (word == "rows") {
            in >> row >> count;
        } else if (word == "topmost") {
            in >> topmost;
        } else if (word == "state") {
            State s;
            std::string t, cu, dr;
            in >> name >> t >> s.top >> cu >> s.current >> dr >> s.dropped;
            states[name] = s;
        } else if (word == "shot") {
            std::string path;
            double x = 0, y = 0, w = 0, h = 0;
            in >> name >> path >> x >> y >> w >> h;
            EXPECT_EQ(w, double(WIDTH)) << "shown at 1:1";
            EXPECT_EQ(h, double(HEIGHT));
            shots[name] = path + " " + std::to_string(int(x)) + " " + std::to_string(int(y));
        }
    }
    ASSERT_EQ(shots.size(), sizeof SHOTS / sizeof SHOTS[0]) << run.output;
    ASSERT_EQ(cells.size(), 4u) << run.output;
    ASSERT_GT(row, 0);
    EXPECT_EQ(count, ROWS);

    // The list's inner area is 120 high inside its 1-pixel inset: its last page starts there.
    int const last_top = ROWS - 120 / row;
    EXPECT_EQ(states["rest"].top, 0);
    EXPECT_EQ(states["stepped"].top, 1) << "the down arrow moves the view one row";
    EXPECT_EQ(states["dragged"].top, last_top) << "the thumb at the foot shows the last row";
    EXPECT_EQ(states["dropped"].dropped, 1);
    EXPECT_EQ(topmost, 1) << "the open list is the topmost window";
    Cell const& list = cells["list"];
    Cell const& drop = cells["drop"];
    EXPECT_TRUE(drop.y < list.y + list.h && drop.y + drop.h > list.y && drop.x < list.x + list.w &&
                drop.x + drop.w > list.x)
        << "the open list lies over the list box";
    EXPECT_EQ(states["chosen"].dropped, 0);
    EXPECT_EQ(states["chosen"].current, CHOSEN);
    EXPECT_EQ(states["chosen"].top, last_top);

    tv2test::TempDir dir;
    std::map<std::string, std::vector<uint16_t>> shown;
    for (char const* name : SHOTS) {
        std::istringstream in(shots[name]);
        std::string path;
        int x = 0, y = 0;
        in >> path >> x >> y;
        std::string error;
        shown[name] = tv2test::shot_pixels_565(path, dir.file("shot.rgb"), x, y, WIDTH, HEIGHT, &error);
        EXPECT_EQ(error, "");
        std::vector<uint16_t> const screen =
            tv2test::read_pixel_dump(artifacts + "/lists-screen-" + TV2_EDITION_WORD + "-" + name + ".raw");
        ASSERT_EQ(screen.size(), shown[name].size());
        size_t differ = 0;
        for (size_t i = 0; i < screen.size(); ++i) differ += screen[i] != shown[name][i];
        EXPECT_EQ(differ, 0u) << name << ": the window shows the screen surface; shot " << path;
        for (auto const& [cell, c] : cells) {
            if (cell == "drop" && std::string(name) != "dropped") continue;
            fixtures::Frame const oracle = Region(screen, c);
            std::string const entry = std::string("lists-") + TV2_EDITION_WORD + "-" + name + "-" + cell;
            auto result = Lists_Golden().check(entry, Region(shown[name], c), &oracle);
            EXPECT_TRUE(result.ok) << result.message << "; the shot is kept: " << path;
        }
    }
    // The view moved: the list's picture differs between each scroll step; the chosen colour
    // changed the closed combo.
    EXPECT_NE(Region(shown["rest"], list).pixels, Region(shown["stepped"], list).pixels);
    EXPECT_NE(Region(shown["stepped"], list).pixels, Region(shown["dragged"], list).pixels);
    EXPECT_NE(Region(shown["rest"], cells["combo"]).pixels, Region(shown["chosen"], cells["combo"]).pixels);
}

} // namespace listswindow_test
