// The skirmish set-up as a player meets it: the real program started on the demo data as
// scripts/run.sh starts it, in a window under Xvfb. Single player, then Skirmish, open dialog 258
// on the remembered map of eight starts, DEMOMP8, with all eight rows at their rectangles; slot
// 1's difficulty is picked with the pointer from the combo's open list; Start then plays the
// skirmish on that map against that normal computer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/temp_dir.h"

namespace skirmish_window_test {

#if TV2_EDITION_QM
tv2demo::Edition const SKW_EDITION = tv2demo::Edition::Expansion;
char const SKW_SETTINGS[] = "TV2MD.INI";
#else
tv2demo::Edition const SKW_EDITION = tv2demo::Edition::Base;
char const SKW_SETTINGS[] = "TV2.INI";
#endif

struct SkwRect {
    int id, x, y, w, h;
};

// The plain painter's frames of slot 0's and slot 1's controls (the base edition has no start or
// team column), measured once in the picture and looked at. The layout places the template's
// controls alike in both editions' screens, so the base's are the expansion's first three columns.
#if TV2_EDITION_QM
SkwRect const SKW_RECTS[] = {
    {1696, 26, 41, 120, 22}, {1697, 186, 40, 112, 14}, {1698, 303, 40, 56, 14},  {1699, 364, 40, 49, 14},
    {1901, 418, 40, 49, 14}, {1291, 24, 68, 121, 14},  {1296, 186, 68, 112, 14}, {1314, 303, 68, 56, 14},
    {1700, 364, 68, 49, 14}, {1902, 418, 68, 49, 14},
};
#else
SkwRect const SKW_RECTS[] = {
    {1696, 26, 41, 120, 22}, {1697, 186, 40, 112, 14}, {1698, 303, 40, 56, 14},
    {1291, 24, 68, 121, 14}, {1296, 186, 68, 112, 14}, {1314, 303, 68, 56, 14},
};
#endif

// Slots 2 to 7, which only a map of more than two starts shows: each row's combos framed as slot
// 1's are, at the tops the template's 28-pixel pitch gives in dialog units.
int const SKW_LOWER_TOPS[6] = {97, 125, 152, 181, 209, 238};
struct SkwRowIds {
    int difficulty, side, colour, start, team;
};
SkwRowIds const SKW_LOWER_IDS[6] = {{1294, 1299, 1315, 1701, 1903}, {1302, 1310, 1316, 1702, 1904},
                                    {1306, 1300, 1317, 1703, 1905}, {1307, 1311, 1318, 1704, 1906},
                                    {1308, 1312, 1319, 1706, 1907}, {1309, 1313, 1320, 1707, 1908}};

std::vector<SkwRect> Skw_Eight_Rows() {
    std::vector<SkwRect> rects(std::begin(SKW_RECTS), std::end(SKW_RECTS));
    for (int row = 0; row < 6; ++row) {
        int const y = SKW_LOWER_TOPS[row];
        SkwRowIds const& ids = SKW_LOWER_IDS[row];
        rects.push_back({ids.difficulty, 24, y, 121, 14});
        rects.push_back({ids.side, 186, y, 112, 14});
        rects.push_back({ids.colour, 303, y, 56, 14});
        if (TV2_EDITION_QM) {
            rects.push_back({ids.start, 364, y, 49, 14});
            rects.push_back({ids.team, 418, y, 49, 14});
        }
    }
    return rects;
}


// Slot 1's difficulty combo 1291: its window spans x 24-144 and y 68-91 (the plain painter framed
// its top 14 rows), so the point the script names is its centre (84, 80); its arrow is the
// rightmost 20 pixels. Its list opens one pixel below the box, at y 93, as wide as the box, with
// one 22-pixel row (the layer's item height) for each of the four items: None, Easy, Normal,
// Hard. Row 2 is y 137-158, its middle 68 below the centre.
int const SKW_ARROW_DX = 50;
int const SKW_ROW2_DY = 68;
int const SKW_DROP_TOP = 93, SKW_ROW_HEIGHT = 22, SKW_ROWS = 4;

// Down the column x = 25, inside the open list's left edge and left of its texts, from y 93 to
// the list's foot: per pixel 'f' where it equals the dialog's fill between the box and the list
// (at y 86), 'd' where it is darker in every channel (the list's dimmed background), 'r' where it
// is the selection's red fill (0x0000FF: red in the low byte), else '?'.
std::string Skw_Drop_Column(std::string const& picture) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
px = img.load()
x = 25
fill = px[x, 86]
out = ''
for y in range(int(sys.argv[2]), int(sys.argv[3])):
    p = px[x, y]
    if p == fill:
        out += 'f'
    elif p[0] >= 200 and p[1] <= 40 and p[2] <= 40:
        out += 'r'
    elif all(p[i] <= fill[i] for i in range(3)):
        out += 'd'
    else:
        out += '?'
print(out)
)";
    tv2test::ChildResult const r =
        tv2test::run_child({"/usr/bin/python3", "-c", script, picture, std::to_string(SKW_DROP_TOP),
                            std::to_string(SKW_DROP_TOP + SKW_ROWS * SKW_ROW_HEIGHT)});
    EXPECT_EQ(r.status, 0) << r.output;
    std::string line = r.output;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The set-up is drawn by the owner-drawn controls alone: each box's frame is a line of its ink
// (light in every edition: red, dimmed red or grey-blue over the dark fill) two pixels above and
// left of the rectangle the plain painter framed. Per rectangle: how many pixels of that line's
// top, over the width and four, and of its left side, over 14 rows, are lit.
std::vector<std::string> Skw_Owner_Frames(std::string const& picture, std::string& size, SkwRect const* rects,
                                          size_t count) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
px = img.load()
print(img.size[0], img.size[1])
for q in sys.argv[2:]:
    x, y, w, h = [int(n) for n in q.split(',')]
    top = sum(1 for i in range(x - 2, x + w + 2) if max(px[i, y - 2]) >= 100)
    left = sum(1 for j in range(y - 2, y + 12) if max(px[x - 2, j]) >= 100)
    print(top, left)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    for (size_t i = 0; i < count; ++i) {
        SkwRect const& r = rects[i];
        args.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                       std::to_string(r.h));
    }
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    size = lines.empty() ? "" : lines.front();
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
}

TEST(SkirmishWindow, SinglePlayerThenSkirmishShowsTheRowsAndStartPlaysTheSkirmish) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir tmp;
    std::string error;
    std::string const demo = tmp.file("demo");
    ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, SKW_EDITION, tv2demo::DemoOptions{}, error)) << error;
    ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);
    // The player's remembered set-up: the map list's second map, DEMOMP8 of eight starts, and slot
    // 1 an easy computer of the demo's rival country (a random side is drawn from countries the
    // demo's rules do not all have).
    std::ofstream(tmp.file(std::string("write/") + SKW_SETTINGS))
        << "[Skirmish]\nScenIndex=1\nSlot01=6,2,-2\n";
    std::string const script = tmp.file("skirmish.script");
    // Slot 1's difficulty is picked with the pointer: a click on the combo's arrow opens its list,
    // a click on the list's row 2 ("GUI:AINormal") chooses it. The points are offsets from the
    // combo's centre.
    // A second or more between a click and the shot after it, for a loaded machine.
    std::ofstream(script) << "d1+800 click @ctl=1667\nd2+900 click @ctl=1401\nd3+1500 dump\n"
                          << "d3+2000 click @ctl=1291/" << SKW_ARROW_DX << ",0\nd3+3200 dump\n"
                          << "d3+3700 click @ctl=1291/-30," << SKW_ROW2_DY << "\nd3+4900 dump\n"
                          << "d3+5400 click @ctl=1559\n";
    char const* keep = std::getenv("TV2_SCREENSHOT_DIR");
    std::string const prefix =
        std::string(keep != nullptr ? keep : tmp.path().c_str()) + "/skirmish-" TV2_EDITION_WORD;
    tv2test::VirtualDisplay xvfb("1280x1024x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/timeout", "600", TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD,
                            "--data-dir", demo, "--write-dir=" + tmp.file("write"), "--run-to=frames",
                            "--frames=300", "--run-seconds=500", "--input-script=" + script},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"HOME", tmp.path()},
                            {"TMPDIR", tmp.path()},
                            {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                            {"TV2_NATIVE_WINDOW_DUMP", prefix},
                            {"TV2_NATIVE_WINDOW_DUMP_MS", "600000"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    std::string const& out = run.output;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_NE(out.find("dialog #258 shown"), std::string::npos) << out;
    // The loading screen passed and the skirmish played its frames.
    EXPECT_NE(out.find("run-to: reached frames "), std::string::npos) << out;
    EXPECT_NE(out.find("run-to:   frames run 300"), std::string::npos) << out;
    // The player and one computer player, on the chosen map; every other computer slot unplayed.
    EXPECT_NE(out.find("scenario: DEMOMP8.MAP starts"), std::string::npos) << out;
    EXPECT_EQ(out.find("scenario: DEMOMP2.MAP starts"), std::string::npos) << out;
    EXPECT_NE(out.find("Player 0, "), std::string::npos) << out;
    EXPECT_EQ(out.find("Player 1, "), std::string::npos) << out;
    EXPECT_NE(out.find("AI 1: Side = 2, Color = "), std::string::npos) << out;
    for (int slot : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_NE(out.find("AI " + std::to_string(slot) + ": Side = -1, Color = -1"), std::string::npos)
            << slot;
    // The settings the dialog saved keep the choice.
    std::ifstream saved(tmp.file(std::string("write/") + SKW_SETTINGS));
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("Slot01=5,2,"), std::string::npos) << "the picked difficulty is kept\n"
                                                                 << text.str();
    EXPECT_NE(text.str().find("ScenIndex=1"), std::string::npos) << "the map is kept\n" << text.str();

    auto shot = [&](int n) {
        std::string path = prefix + "-e0." + std::to_string(n) + ".bmp";
        if (access(path.c_str(), R_OK) != 0) path = prefix + "." + std::to_string(n) + ".bmp";
        return path;
    };
    // All eight rows: slot 0's and slot 1's controls, and every combo of slots 2 to 7.
    std::string const picture = shot(1);
    std::string size;
    std::vector<SkwRect> const rects = Skw_Eight_Rows();
    std::vector<std::string> const frames = Skw_Owner_Frames(picture, size, rects.data(), rects.size());
    ASSERT_EQ(size, TV2_EDITION_QM ? "800 600" : "640 480") << picture;
    ASSERT_EQ(frames.size(), rects.size()) << picture;
    for (size_t i = 0; i < frames.size(); ++i) {
        SkwRect const& r = rects[i];
        EXPECT_EQ(frames[i], std::to_string(r.w + 4) + " 14") << "control " << r.id << " in " << picture;
    }

    // The open list, drawn by its own handler over the rows below: the remembered easy row (1) in
    // the selection's fill, no other row; after the pick no row is. (What lies around the rows
    // depends on which painter presented last: the plain one, or the owner-drawn controls' own
    // present after a repaint that no later message followed; the rows' fill is the same in both.)
    size_t const row = size_t(SKW_ROW_HEIGHT);
    std::string const open = Skw_Drop_Column(shot(2)), closed = Skw_Drop_Column(shot(3));
    ASSERT_EQ(open.size(), 4 * row) << shot(2);
    ASSERT_EQ(closed.size(), 4 * row) << shot(3);
    EXPECT_EQ(open.substr(row, row), std::string(row, 'r')) << "the open list's row 1 in " << shot(2);
    EXPECT_EQ(open.substr(0, row).find('r'), std::string::npos) << open;
    EXPECT_EQ(open.substr(2 * row).find('r'), std::string::npos) << open;
    // Once it has closed, the rows of slots 2 and 3 lie under it, which the owner-drawn controls'
    // present frames in the same red, two pixels high: no run of a third of a row is a selection.
    EXPECT_EQ(closed.substr(row).find(std::string(row / 3, 'r')), std::string::npos)
        << "the list closed after the pick: " << closed;
}

} // namespace skirmish_window_test
