// The front end's dialogs in a real window under Xvfb, in each edition, answered by the harness's
// input script: the three-button message box answers 2 to a click on its third button and 1 to
// Enter and to Escape, its text and buttons hold text pixels over the darkened backdrop; the keyboard dialog,
// over the shell frame, moves key 65 from X to the chosen Y, shows the key in the command's key label, and
// Back writes the binding.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace dialog_window_test {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// "control ID X,Y,W,H" and "dialog X,Y,W,H" lines of the program, by id (the dialog as 0).
std::map<int, Rect> Rects(std::string const& output) {
    std::map<int, Rect> rects;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Rect r;
        int id = 0;
        if (std::sscanf(line.c_str(), "control %d %d,%d,%d,%d", &id, &r.x, &r.y, &r.w, &r.h) == 5)
            rects[id] = r;
        else if (std::sscanf(line.c_str(), "dialog %d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) == 4)
            rects[0] = r;
    }
    return rects;
}

// The dumps the script asked for, in order ("host: window dump N" names PREFIX.N.bmp).
std::vector<std::string> Dumps(std::string const& output, std::string const& prefix) {
    std::vector<std::string> dumps;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int n = 0;
        if (std::sscanf(line.c_str(), "host: window dump %d", &n) == 1)
            dumps.push_back(prefix + "." + std::to_string(n) + ".bmp");
    }
    return dumps;
}

// For each rectangle of the picture: its text pixels (the plain dialogs' light ink) and its pixels
// brighter than the darkened backdrop; for "outside X,Y,W,H" the same over everything outside it.
std::vector<std::pair<long, long>> Counts(std::string const& picture, std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
W, H = img.size
px = img.load()
def ink(p): return p[0] > 170 and p[1] > 160 and p[2] < 200
def lit(p): return max(p) > 24
for r in sys.argv[2:]:
    outside = r.startswith('outside ')
    x, y, w, h = (int(v) for v in r.split(' ')[-1].split(','))
    n = m = 0
    for j in range(H):
        for i in range(W):
            inside = x <= i < x + w and y <= j < y + h
            if inside != outside:
                p = px[i, j]
                n += ink(p)
                m += lit(p)
    print(n, m)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::pair<long, long>> out;
    std::istringstream lines(r.output);
    for (long n = 0, m = 0; lines >> n >> m;) out.emplace_back(n, m);
    return out;
}

std::string Box(Rect const& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

class DialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/python3"})
            ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    }
    // Runs the program in `mode` with the script; its output, stdout and stderr together.
    std::string Run(char const* mode, std::string const& script, std::string const& argument = "") {
        std::string const script_path = dir.path() + "/" + mode + ".script";
        std::ofstream(script_path) << script;
        tv2test::VirtualDisplay xvfb("1024x768x24");
        EXPECT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
        if (xvfb.display.empty()) return {};
        std::vector<std::string> command = {"/usr/bin/timeout", "120", DIALOG_WINDOW_PROGRAM, mode};
        if (!argument.empty()) command.push_back(argument);
        tv2test::ChildResult const run =
            tv2test::run_child(command, {{"DISPLAY", xvfb.display},
                                         {"SDL_VIDEODRIVER", "x11"},
                                         {"SDL_AUDIODRIVER", "dummy"},
                                         {"ASAN_OPTIONS", "detect_leaks=0"},
                                         {"TV2_NATIVE_INPUT_SCRIPT", script_path},
                                         {"TV2_NATIVE_WINDOW_DUMP", Prefix(mode)},
                                         {"TV2_NATIVE_WINDOW_DUMP_MS", "600000"}});
        EXPECT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
        return run.output;
    }
    std::string Prefix(char const* mode) const {
        // Kept where the screenshots are looked at when the suite is asked to keep them.
        char const* keep = std::getenv("TV2_SCREENSHOT_DIR");
        return std::string(keep != nullptr ? keep : dir.path().c_str()) + "/dialog-" + mode + "-" +
               TV2_EDITION_WORD;
    }
    tv2test::TempDir dir;
};

TEST_F(DialogWindow, TheThreeButtonBoxShowsItsTextsAndAnswersTheThirdButtonEnterAndEscape) {
    std::string const output =
        Run("box", "d1+800 dump\nd1+1200 click @ctl=1455\nd2+400 key Return\nd3+400 key Escape\n");
    std::vector<int> answers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (int n = 0; std::sscanf(line.c_str(), "answer %d", &n) == 1) answers.push_back(n);
    EXPECT_EQ(answers, (std::vector<int>{2, 1, 1})) << "a click on 1455, Enter and Escape:\n" << output;
    // The golden rectangles: the demo's templates as the owner-drawn layer sizes them, centred on
    // 640 x 480.
    std::map<int, Rect> const rects = {{0, {170, 158, 301, 164}},
                                       {1456, {185, 174, 271, 82}},
                                       {1454, {182, 275, 85, 27}},
                                       {2, {278, 275, 85, 27}},
                                       {1455, {374, 275, 85, 27}}};
    std::map<int, Rect> const reported = Rects(output);
    for (auto const& [id, r] : rects) {
        ASSERT_EQ(reported.count(id), 1u) << id << "\n" << output;
        EXPECT_EQ(Box(reported.at(id)), Box(r)) << "control " << id;
    }
    std::vector<std::string> const dumps = Dumps(output, Prefix("box"));
    ASSERT_FALSE(dumps.empty()) << output;
    std::vector<std::pair<long, long>> const counts =
        Counts(dumps.front(), {Box(rects.at(1456)), Box(rects.at(1454)), Box(rects.at(2)),
                               Box(rects.at(1455)), "outside " + Box(rects.at(0))});
    ASSERT_EQ(counts.size(), 5u);
    char const* const names[] = {"the message 1456", "the first button 1454", "the second button 2",
                                 "the third button 1455"};
    for (int i = 0; i < 4; ++i) EXPECT_GT(counts[size_t(i)].first, 20) << names[i] << " shows no text";
    EXPECT_EQ(counts[4].second, 0) << "outside the box lies only the darkened backdrop";
}

// Each line "PREFIX N" of the output, in order.
std::vector<int> Numbers(std::string const& output, char const* prefix) {
    std::vector<int> numbers;
    std::string const format = std::string(prefix) + " %d";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (int n = 0; std::sscanf(line.c_str(), format.c_str(), &n) == 1) numbers.push_back(n);
    return numbers;
}

TEST_F(DialogWindow, TheOwnerDrawnBoxAnswersTheIdOfEachKindsButton) {
    std::string const output =
        Run("odbox", "d1+800 dump\nd1+1200 click @ctl=6\nd2+400 key Escape\nd3+400 click @ctl=1\n");
    EXPECT_EQ(Numbers(output, "answer"), (std::vector<int>{6, 2, 1}))
        << "Yes clicked, Escape on OK and Cancel, OK clicked:\n"
        << output;
    std::map<int, Rect> const reported = Rects(output);
    for (int id : {0, 1456, 1, 2, 6, 7}) ASSERT_EQ(reported.count(id), 1u) << id << "\n" << output;
    std::vector<std::string> const dumps = Dumps(output, Prefix("odbox"));
    ASSERT_FALSE(dumps.empty()) << output;
    // The yes-and-no box: its text and its two buttons' captions in the text colour; OK and
    // Cancel stay hidden, nothing of them drawn.
    std::vector<std::pair<long, long>> const counts =
        Counts(dumps.front(), {Box(reported.at(1456)), Box(reported.at(6)), Box(reported.at(7)),
                               Box(reported.at(1)), Box(reported.at(2)), "outside " + Box(reported.at(0))});
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_GT(counts[0].first, 20) << "the message 1456 shows no text";
    EXPECT_GT(counts[1].first, 10) << "Yes 6 shows no caption";
    EXPECT_GT(counts[2].first, 10) << "No 7 shows no caption";
    EXPECT_EQ(counts[3].first, 0) << "the hidden OK 1 is drawn";
    EXPECT_EQ(counts[4].first, 0) << "the hidden Cancel 2 is drawn";
}

// The territory campaign's entry on an 800-wide screen asks in the owner-drawn box whether to
// change to 640 by 480; "no" enters nothing.
TEST_F(DialogWindow, TheCampaignsScreenQuestionAnsweredNoEntersNothing) {
    std::string const output = Run("campaign", "d1+800 dump\nd1+1200 click @ctl=7\n");
    EXPECT_EQ(Numbers(output, "entered"), (std::vector<int>{0})) << output;
    EXPECT_EQ(output.find("online: the territory campaign needs"), std::string::npos)
        << "the entry went on past the question:\n"
        << output;
    std::map<int, Rect> const reported = Rects(output);
    for (int id : {1456, 6, 7}) ASSERT_EQ(reported.count(id), 1u) << id << "\n" << output;
    std::vector<std::string> const dumps = Dumps(output, Prefix("campaign"));
    ASSERT_FALSE(dumps.empty()) << output;
    std::vector<std::pair<long, long>> const counts =
        Counts(dumps.front(), {Box(reported.at(1456)), Box(reported.at(6)), Box(reported.at(7))});
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_GT(counts[0].first, 20) << "the question shows no text";
    EXPECT_GT(counts[1].first, 10) << "Yes shows no caption";
    EXPECT_GT(counts[2].first, 10) << "No shows no caption";
}

TEST_F(DialogWindow, TheKeyboardDialogMovesATypedKeyToTheChosenCommandAndBackWritesIt) {
    // The command list's second row (Y) is clicked at (30, 63): 24 pixels below the top of the
    // list at (9, 39) with rows of 16.
    std::string const output = Run("keys", "d1+800 dump\n"
                                           "d1+1000 click 30 63\n"
                                           "d1+1400 key A\n"
                                           "d1+1700 dump\n"
                                           "d1+2000 click @ctl=1231\n"
                                           "d1+2500 dump\n"
                                           "d1+2900 click @ctl=1670\n");
    // The golden rectangles of the list (rows of 16 pixels) and of the two labels: the keyboard
    // dialog is framed over the whole 640 x 480 screen, and its controls keep their template places
    // from the screen's corner (1.5 pixels a unit across, 1.625 down, one pixel more each way).
    std::map<int, Rect> const rects = {
        {1224, {9, 39, 136, 164}}, {1596, {153, 84, 139, 17}}, {1595, {153, 130, 139, 17}}};
    std::map<int, Rect> const reported = Rects(output);
    for (auto const& [id, r] : rects) {
        ASSERT_EQ(reported.count(id), 1u) << id << "\n" << output;
        EXPECT_EQ(Box(reported.at(id)), Box(r)) << "control " << id;
    }
    size_t const begin = output.find("keyfile-begin\n"), end = output.find("keyfile-end");
    ASSERT_NE(begin, std::string::npos) << output;
    std::string const written = output.substr(begin, end - begin);
    EXPECT_NE(written.find("[Hotkey]"), std::string::npos) << written;
    EXPECT_NE(written.find("Y=65"), std::string::npos) << written;
    EXPECT_EQ(written.find("X="), std::string::npos) << "X keeps no key:\n" << written;
    std::vector<std::string> const dumps = Dumps(output, Prefix("keys"));
    ASSERT_EQ(dumps.size(), 3u) << output;
    // Before a command is chosen its key label is empty; the typed key names its owner X in 1595;
    // after the assignment 1596 shows the chosen command's new key.
    // The dialog stands over the shell frame: beside it the slide column (472, 0, 168, 480 on
    // 640 x 480) and the lower strip (0, 448, 472, 32) are drawn, none of it black.
    std::vector<std::pair<long, long>> const frame = Counts(dumps[0], {"472,0,168,480", "0,448,160,32"});
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].second, 168 * 480) << "the slide column beside the dialog is not drawn";
    EXPECT_EQ(frame[1].second, 160 * 32) << "the lower strip under the dialog is not drawn";
    std::vector<std::pair<long, long>> const before =
        Counts(dumps[0], {Box(rects.at(1596)), Box(rects.at(1595))});
    std::vector<std::pair<long, long>> const typed = Counts(dumps[1], {Box(rects.at(1595))});
    std::vector<std::pair<long, long>> const after = Counts(dumps[2], {Box(rects.at(1596))});
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(typed.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(before[0].first, 0);
    EXPECT_EQ(before[1].first, 0);
    EXPECT_GT(typed[0].first, 5) << "the assigned label 1595 does not name X";
    EXPECT_GT(after[0].first, 5) << "the key label 1596 shows no key";
}

// The options screen: a first start checks ShowHidden and goes back, which writes the settings file;
// a second start over that file shows the box checked. The scroll slider cannot be moved by keys
// until the owner-drawn slider takes them, so the second start's file also carries ScrollRate=1.
TEST_F(DialogWindow, TheOptionsScreenKeepsItsSettingsForTheNextStart) {
    std::string const first =
        Run("options", "d1+800 dump\nd1+1200 click @ctl=1540/-106,0\nd1+1600 click @ctl=1670\n");
    size_t const begin = first.find("settings-begin\n"), end = first.find("settings-end");
    ASSERT_NE(begin, std::string::npos) << first;
    std::string settings = first.substr(begin + 15, end - begin - 15);
    std::string const file = dir.path() + "/settings.ini";
    std::ofstream(file, std::ios::binary) << settings;
    // Read as an INI reader of its own reads it.
    static char const* reader = R"(
import configparser, sys
ini = configparser.ConfigParser(strict=False, interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1])
print(ini.get('Options', 'ShowHidden'), ini.get('Options', 'ScrollRate'))
)";
    tv2test::ChildResult const read = tv2test::run_child({"/usr/bin/python3", "-c", reader, file});
    EXPECT_EQ(read.output, "yes 3\n") << settings;
    size_t const rate = settings.find("ScrollRate=3");
    if (rate != std::string::npos) settings.replace(rate, 12, "ScrollRate=1");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << settings;

    std::string const second = Run("options", "d1+800 dump\nd1+1200 click @ctl=1670\n", file);
    EXPECT_NE(second.find("checked 1540 1\n"), std::string::npos) << second;
    EXPECT_NE(second.find("position 1322 5\n"), std::string::npos) << second;
    EXPECT_NE(second.find("label 1650 Faster\n"), std::string::npos) << second;
    // The golden rectangles: the template's dialog units at 1.5 pixels across and 1.63 down, from
    // the dialog's client corner at (1, 0): 1540 at (10, 98) 150 x 10, 1322 at (90, 58) 150 x 14.
    // The owner-drawn layout gives each control one pixel more each way, from one pixel up-left.
    std::map<int, Rect> const rects = {{1540, {15, 159, 226, 17}}, {1322, {135, 94, 226, 24}}};
    std::map<int, Rect> const reported = Rects(second);
    for (auto const& [id, r] : rects) {
        ASSERT_EQ(reported.count(id), 1u) << id << "\n" << second;
        EXPECT_EQ(Box(reported.at(id)), Box(r)) << "control " << id;
    }
    std::vector<std::string> const dumps = Dumps(second, Prefix("options"));
    ASSERT_FALSE(dumps.empty()) << second;
    std::vector<std::pair<long, long>> const counts = Counts(dumps.front(), {Box(reported.at(1650))});
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_GT(counts[0].first, 5) << "the scroll label 1650 shows no text";
}

// The load dialog over two saves: the newer one's description in the chosen first row, the
// caption above, and Back leaving without a load.
TEST_F(DialogWindow, TheLoadDialogListsTheNewerSaveFirst) {
    std::string const output = Run("load", "d1+800 dump\nd1+1200 click @ctl=1670\n");
    EXPECT_NE(output.find("loaded 0\n"), std::string::npos) << output;
    std::map<int, Rect> const reported = Rects(output);
    ASSERT_EQ(reported.count(1317), 1u) << output;
    ASSERT_EQ(reported.count(1684), 1u) << output;
    Rect const list = reported.at(1317);
    Rect const first_row{list.x, list.y, list.w, 16};
    Rect const below{list.x, list.y + 40, list.w, list.h - 40};
    std::vector<std::string> const dumps = Dumps(output, Prefix("load"));
    ASSERT_FALSE(dumps.empty()) << output;
    std::vector<std::pair<long, long>> const counts =
        Counts(dumps.front(), {Box(first_row), Box(below), Box(reported.at(1684))});
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_GT(counts[0].first, 20) << "the first row shows no description";
    EXPECT_EQ(counts[1].first, 0) << "two rows only";
    EXPECT_GT(counts[2].first, 20) << "the caption shows no text";
}

} // namespace dialog_window_test
