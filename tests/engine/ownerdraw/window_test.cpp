// An owner-drawn dialog in a real window under Xvfb, in each edition: its template comes from a
// generated game executable, the layer prepares and paints it, and each shot shows what the
// screen surface held; the cells match their golden hashes, the caret's two columns are white,
// and the box under the tooltip is as before once the tooltip has ended.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/ownerdraw/ownerdraw_window.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shot_pixels.h"
#include "tests/fixtures/temp_dir.h"

namespace odwindow_test {

using namespace ownerdrawwindow;

// Each agreed with what the screen surface held when shot, and the two editions' with each
// other; the shots were looked at (the dialog's background bands, the dimmed label and edit line
// with their letters, the caret, the framed tooltip below the line).
const fixtures::GoldenEntry Dialog_Hashes[] = {
    {"dialog-tv2-open-dialog", 0x07479c492458c06eULL},   {"dialog-tv2-open-label", 0x39fbe7536c7d6462ULL},
    {"dialog-tv2-open-edit", 0x1e131302911b49beULL},     {"dialog-tv2-open-tip", 0x83e2b7b95e20eb24ULL},
    {"dialog-tv2-tip-dialog", 0x3daf24b429e61313ULL},    {"dialog-tv2-tip-label", 0x39fbe7536c7d6462ULL},
    {"dialog-tv2-tip-edit", 0x1e131302911b49beULL},      {"dialog-tv2-tip-tip", 0x7b12f3f1896f918dULL},
    {"dialog-tv2-closed-dialog", 0x07479c492458c06eULL}, {"dialog-tv2-closed-label", 0x39fbe7536c7d6462ULL},
    {"dialog-tv2-closed-edit", 0x1e131302911b49beULL},   {"dialog-tv2-closed-tip", 0x83e2b7b95e20eb24ULL},
    {"dialog-qm-open-dialog", 0x07479c492458c06eULL},    {"dialog-qm-open-label", 0x39fbe7536c7d6462ULL},
    {"dialog-qm-open-edit", 0x1e131302911b49beULL},      {"dialog-qm-open-tip", 0x83e2b7b95e20eb24ULL},
    {"dialog-qm-tip-dialog", 0x3daf24b429e61313ULL},     {"dialog-qm-tip-label", 0x39fbe7536c7d6462ULL},
    {"dialog-qm-tip-edit", 0x1e131302911b49beULL},       {"dialog-qm-tip-tip", 0x7b12f3f1896f918dULL},
    {"dialog-qm-closed-dialog", 0x07479c492458c06eULL},  {"dialog-qm-closed-label", 0x39fbe7536c7d6462ULL},
    {"dialog-qm-closed-edit", 0x1e131302911b49beULL},    {"dialog-qm-closed-tip", 0x83e2b7b95e20eb24ULL},
};

fixtures::GoldenTable& Dialog_Golden() {
    static fixtures::GoldenTable table("engine-ownerdraw", Dialog_Hashes,
                                       sizeof Dialog_Hashes / sizeof Dialog_Hashes[0]);
    return table;
}

struct Cell {
    int x = 0, y = 0, w = 0, h = 0;
};

fixtures::Frame Region(std::vector<uint16_t> const& px, Cell const& c) {
    return fixtures::Frame::from_rows(px.data() + size_t(c.y) * WIDTH + size_t(c.x), c.w, c.h, 2, WIDTH * 2);
}

TEST(DialogWindow, TheDialogOfAnExecutablePaintsItsCellsCaretAndTooltipOnTheScreen) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh (xvfb, imagemagick)";
    std::string const artifacts = OWNERDRAW_WINDOW_ARTIFACTS;
    ASSERT_EQ(std::system(("mkdir -p '" + artifacts + "'").c_str()), 0);
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/timeout", "120", OWNERDRAW_WINDOW_PROGRAM, artifacts},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;

    std::map<std::string, Cell> cells;
    std::map<std::string, std::string> shots;
    int caret_x = 0, caret_top = 0, caret_bottom = 0, white = -1;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name;
        in >> word;
        if (word == "cell") {
            Cell c;
            in >> name >> c.x >> c.y >> c.w >> c.h;
            cells[name] = c;
        } else if (word == "caret") {
            in >> caret_x >> caret_top >> caret_bottom >> white;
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
    for (auto const& [name, c] : cells)
        ASSERT_TRUE(c.x >= 0 && c.y >= 0 && c.w > 0 && c.h > 0 && c.x + c.w <= WIDTH && c.y + c.h <= HEIGHT)
            << name << " lies on the screen";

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
            tv2test::read_pixel_dump(artifacts + "/screen-" + TV2_EDITION_WORD + "-" + name + ".raw");
        ASSERT_EQ(screen.size(), shown[name].size());
        size_t differ = 0;
        for (size_t i = 0; i < screen.size(); ++i) differ += screen[i] != shown[name][i];
        EXPECT_EQ(differ, 0u) << name << ": the window shows the screen surface; shot " << path;
        for (auto const& [cell, c] : cells) {
            fixtures::Frame const oracle = Region(screen, c);
            std::string const entry = std::string("dialog-") + TV2_EDITION_WORD + "-" + name + "-" + cell;
            auto result = Dialog_Golden().check(entry, Region(shown[name], c), &oracle);
            EXPECT_TRUE(result.ok) << result.message << "; the shot is kept: " << path;
        }
    }

    // The caret: two white columns from the line's top to its foot (white as the layer blends it:
    // every channel at least 30 of 32).
    ASSERT_GT(caret_bottom, caret_top);
    ASSERT_TRUE((white >> 11) >= 30 && (white >> 6 & 0x1F) >= 30 && (white & 0x1F) >= 30) << white;
    for (int y = caret_top; y <= caret_bottom; ++y)
        for (int x : {caret_x, caret_x + 1})
            EXPECT_EQ(shown["open"][size_t(y) * WIDTH + size_t(x)], white) << x << "," << y;
    // The tooltip covers its box, and its end gives the box back as it was.
    Cell const& tip = cells["tip"];
    size_t covered = 0, left = 0;
    for (int y = tip.y; y < tip.y + tip.h; ++y)
        for (int x = tip.x; x < tip.x + tip.w; ++x) {
            size_t const i = size_t(y) * WIDTH + size_t(x);
            covered += shown["tip"][i] != shown["open"][i];
            left += shown["closed"][i] != shown["open"][i];
        }
    EXPECT_GT(covered, size_t(tip.w * tip.h / 2)) << "the tooltip is drawn over its box";
    EXPECT_EQ(left, 0u) << "the box under the tooltip is restored";
    EXPECT_EQ(shown["closed"], shown["open"]) << "nothing else changed either";
}

} // namespace odwindow_test
