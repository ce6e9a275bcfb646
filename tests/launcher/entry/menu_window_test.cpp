// The main menu as a player without game files meets it: the real program started on the demo data
// as scripts/run.sh starts it, in a window under Xvfb. The menu lies over the shell frame (the
// slide column's top, its slots, the bottom piece, the lower strip and the backdrop at the layout's
// rectangles), its owner-drawn buttons one to a slot; Exit Game and OK in the exit question end the
// session with status 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/temp_dir.h"

namespace menu_window_test {

struct Rect {
    int x, y, w, h;
};

#if TV2_EDITION_QM
tv2demo::Edition const EDITION = tv2demo::Edition::Expansion;
#else
tv2demo::Edition const EDITION = tv2demo::Edition::Base;
#endif

// The shell frame's layout on a screen, worked from the demo's shapes: a 168-wide column of a
// 100-high top, 40-high slots and a 20-high bottom piece, a 32-high lower strip under the
// backdrop; from 800 x 600 on the 800 x 600 area is centred in black margins.
struct Layout {
    int width, height;
    int dx, dy, column, slots;
    Rect area, top, bottom, lower, backdrop;
    Rect Slot(int i) const { return {column, dy + 100 + 40 * i, 168, 40}; }
    // The button art's size: 156 x 40, flush right in the slot.
    Rect Button(int i) const { return {column + 12, dy + 100 + 40 * i, 156, 40}; }
};

Layout Layout_Of(int width, int height) {
    Layout l{};
    l.width = width;
    l.height = height;
    bool const small = width == 640;
    int const w = small ? 640 : 800, h = small ? 480 : 600;
    l.dx = (width - w) / 2;
    l.dy = (height - h) / 2;
    l.column = l.dx + w - 168;
    l.slots = small ? 9 : 12;
    l.area = {l.dx, l.dy, w, h};
    l.top = {l.column, l.dy, 168, 100};
    l.bottom = {l.column, l.dy + h - 20, 168, 20};
    l.lower = {l.dx, l.dy + h - 32, w - 168, 32};
    l.backdrop = {l.dx, l.dy, w - 168, h - 32};
    return l;
}

// The slots the main menu's buttons take, top first. The owner-drawn layout puts Exit Game, the
// menu's default button, at the strip's foot (y = the bottom piece's top 460 - 36 = 424 at 640 x
// 480: slot (424 - 100) / 40 = 8, the last of 9; the last of 12 from 800 x 600), the edition toggle
// in the slot above it; the free slots between show the strip's empty frame 0, where the slide-in
// leaves them. Without the online service Online is disabled.
struct SlotUse {
    int slot;
    char const* what;
    bool enabled;
};
std::vector<SlotUse> Used(Layout const& l) {
    return {{0, "single player 1667", true},
            {1, "online 1668", false},
            {2, "network 1400", true},
            {3, "extras 1670", true},
            {4, "options 1372", true},
            {l.slots - 2, "the edition toggle", true},
            {l.slots - 1, "exit game 1006", true}};
}
constexpr int FIRST_FREE = 5;

std::string Box(Rect const& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

// Per query: "p X,Y" prints the pixel's red, green and blue; "y X,Y,W,H" and "d X,Y,W,H" print the
// rectangle's count of an enabled button's caption ink (the layer's text colour, yellow 0x00FFFF)
// and of a disabled one's (RGB 72, 0, 0 out of a game).
std::vector<std::string> Query(std::string const& picture, std::vector<std::string> const& queries,
                               std::string& size) {
    // "o X,Y,W,H" prints the count of pixels outside the rectangle that are not black.
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
px = img.load()
print(img.size[0], img.size[1])
for q in sys.argv[2:]:
    kind, where = q.split(' ')
    v = [int(n) for n in where.split(',')]
    if kind == 'p':
        print(*px[v[0], v[1]])
    elif kind == 'o':
        n = 0
        for j in range(img.size[1]):
            for i in range(img.size[0]):
                if not (v[0] <= i < v[0] + v[2] and v[1] <= j < v[1] + v[3]) and px[i, j] != (0, 0, 0):
                    n += 1
        print(n)
    else:
        n = 0
        for j in range(v[1], v[1] + v[3]):
            for i in range(v[0], v[0] + v[2]):
                p = px[i, j]
                if kind == 'y':
                    n += p[0] >= 240 and p[1] >= 240 and p[2] <= 16
                else:
                    n += 60 <= p[0] <= 90 and p[1] <= 8 and p[2] <= 8
        print(n)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    args.insert(args.end(), queries.begin(), queries.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    size = lines.empty() ? "" : lines.front();
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
}

bool White(std::string const& rgb) {
    int r = 0, g = 0, b = 0;
    return std::sscanf(rgb.c_str(), "%d %d %d", &r, &g, &b) == 3 && r >= 240 && g >= 240 && b >= 240;
}

// Runs the program on the demo data as scripts/run.sh does, with `settings` as the player's
// settings file in the write folder (none when empty), and checks the menu's window at `l`.
void Check_Menu(Layout const& l, std::string const& settings, char const* shot,
                std::string const& enhancements = "") {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir tmp;
    std::string error;
    std::string const demo = tmp.file("demo");
    ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, EDITION, tv2demo::DemoOptions{}, error)) << error;
    ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);
    if (!settings.empty())
        std::ofstream(tmp.file(std::string("write/") + (TV2_EDITION_QM ? "TV2MD.INI" : "TV2.INI")))
            << settings;
    std::string const script = tmp.file("menu.script");
    std::ofstream(script) << "d1+800 dump\nd1+1200 click @ctl=1006\nd2+900 click @ctl=1454\n";
    char const* keep = std::getenv("TV2_SCREENSHOT_DIR");
    std::string const prefix =
        std::string(keep != nullptr ? keep : tmp.path().c_str()) + "/menu-" TV2_EDITION_WORD "-" + shot;
    // Larger than the largest screen, so that the window keeps its size.
    tv2test::VirtualDisplay xvfb("1280x1024x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    // scripts/run.sh's command line of a session on the demo data.
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/timeout", "900", TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD,
                            "--data-dir", demo, "--write-dir=" + tmp.file("write"), "--run-to=session-end",
                            "--run-seconds=86400", "--input-script=" + script},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"HOME", tmp.path()},
                            {"TMPDIR", tmp.path()},
                            {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                            {"TV2_NATIVE_WINDOW_DUMP", prefix},
                            {"TV2_NATIVE_WINDOW_DUMP_MS", "600000"},
                            {"TV2_NATIVE_ENHANCEMENTS", enhancements},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    std::string const& out = run.output;
    EXPECT_EQ(run.status, 0) << out;
    size_t const menu = out.find("run-to: reached menu ");
    ASSERT_NE(menu, std::string::npos) << out;
    EXPECT_NE(out.substr(menu, out.find('\n', menu) - menu).find("dialog #226 shown"), std::string::npos)
        << out;
    EXPECT_NE(out.find("run-to: target session-end; stopped: WinMain returned 0"), std::string::npos) << out;
    EXPECT_EQ(out.find("the main menu cannot be opened"), std::string::npos) << out;
    ASSERT_NE(out.find("host: window dump 1"), std::string::npos) << out;
    std::string picture = prefix + "-e0.1.bmp";
    if (access(picture.c_str(), R_OK) != 0) picture = prefix + ".1.bmp";

    // Each piece's frame number sits at its top left: a 0, its first column lit from (x + 2 + 4 ×
    // scale, y + 2), the scale 2 on pieces 40 or more high.
    struct Piece {
        char const* name;
        Rect at;
        int scale;
    };
    std::vector<Piece> pieces = {{"the slide column's top", l.top, 2},
                                 {"the bottom piece", l.bottom, 1},
                                 {"the lower strip", l.lower, 1},
                                 {"the backdrop", l.backdrop, 2}};
    for (int i = 0; i < l.slots; ++i) pieces.push_back({"a slot", l.Slot(i), 2});
    std::vector<std::string> queries;
    for (Piece const& piece : pieces) {
        int const x = piece.at.x + 2 + 4 * piece.scale, y = piece.at.y + 2;
        queries.push_back("p " + std::to_string(x) + "," + std::to_string(y));
        queries.push_back("p " + std::to_string(x) + "," + std::to_string(y + 4 * piece.scale));
    }
    // The button art's frame number, one digit at scale 1 from (x + 6, y + 2) and no tens digit
    // at (x + 2, y + 2): 2 lights its middle row's centre (x + 7, y + 4) but not its second row's
    // left (x + 6, y + 3); 0 the other way round.
    auto digit_probes = [&](Rect const& b) {
        for (auto [dx, dy] : {std::pair{3, 4}, std::pair{7, 4}, std::pair{6, 3}})
            queries.push_back("p " + std::to_string(b.x + dx) + "," + std::to_string(b.y + dy));
    };
    std::vector<SlotUse> const used = Used(l);
    for (SlotUse const& use : used) {
        digit_probes(l.Button(use.slot));
        queries.push_back("y " + Box(l.Button(use.slot)));
        queries.push_back("d " + Box(l.Button(use.slot)));
    }
    for (int i = FIRST_FREE; i < l.slots - 2; ++i) digit_probes(l.Button(i));
    queries.push_back("o " + Box(l.area));
    std::string size;
    std::vector<std::string> const answers = Query(picture, queries, size);
    ASSERT_EQ(size, std::to_string(l.width) + " " + std::to_string(l.height)) << picture;
    ASSERT_EQ(answers.size(), queries.size()) << picture;
    size_t k = 0;
    for (Piece const& piece : pieces) {
        EXPECT_TRUE(White(answers[k])) << piece.name << " at " << Box(piece.at) << ": " << answers[k];
        EXPECT_TRUE(White(answers[k + 1])) << piece.name << " at " << Box(piece.at) << ": " << answers[k + 1];
        k += 2;
    }
    // The frame a digit probe triple shows: 2, 0 or -1 for anything else.
    auto frame_at = [&](size_t at) {
        if (White(answers[at])) return -1;
        bool const centre = White(answers[at + 1]), side = White(answers[at + 2]);
        return centre && !side ? 2 : side && !centre ? 0 : -1;
    };
    for (SlotUse const& use : used) {
        EXPECT_EQ(frame_at(k), 2) << use.what << " in slot " << use.slot
                                  << " is not at the button's rest frame";
        int const caption = std::atoi(answers[k + 3].c_str()), dimmed = std::atoi(answers[k + 4].c_str());
        EXPECT_GT(use.enabled ? caption : dimmed, 20)
            << use.what << " shows no " << (use.enabled ? "enabled" : "disabled") << " caption in slot "
            << use.slot;
        EXPECT_EQ(use.enabled ? dimmed : caption, 0) << use.what << " in slot " << use.slot;
        k += 5;
    }
    for (int i = FIRST_FREE; i < l.slots - 2; ++i) {
        EXPECT_EQ(frame_at(k), 0) << "slot " << i << " does not show the strip's empty frame";
        k += 3;
    }
    EXPECT_EQ(answers[k], "0") << "pixels outside the area " << Box(l.area) << " are not black";
}

TEST(MenuWindow, TheMainMenuLiesOverTheShellFrameAndExitGameThenOkEndsTheSession) {
    // The demo's own screen size: 640 x 480 in the base edition, the expansion's menus at 800 x 600.
    Check_Menu(TV2_EDITION_QM ? Layout_Of(800, 600) : Layout_Of(640, 480), "", "own");
#if !TV2_EDITION_QM
    // The base edition's menus take the player's screen size: the area in black margins. Zoom
    // gestures off: from 800 x 600 they want render scale 2, whose size hook is still a stand-in,
    // so the same mode would be set again on every pass of the menu's loop.
    Check_Menu(Layout_Of(1024, 768), "[Video]\nScreenWidth=1024\nScreenHeight=768\n", "1024",
               "zoomgestures=off");
#endif
}

} // namespace menu_window_test
