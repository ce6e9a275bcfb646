// Owner-drawn lists and combo boxes in a real window under Xvfb, in each edition, driven by the
// X tools: the bar's down arrow moves the view one row, the thumb dragged to the foot shows the
// last row, the combo's arrow opens its list over the list box as the topmost window, and a click
// on its row 3 closes it showing that colour. Each shot shows what the screen surface held, and
// the cells match their golden hashes.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/engine/ownerdraw/lists_window.h"
#include "tests/engine/ownerdraw/window_shots.h"

namespace listswindow_test {

using namespace listswindow;
using windowshots::Cell;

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

struct State {
    int top = -1, current = -2, dropped = -1;
};

fixtures::Frame Region(std::vector<uint16_t> const& px, Cell const& c) {
    return windowshots::Region(px, WIDTH, c);
}

TEST(ListsWindow, TheListScrollsByArrowAndThumbAndTheComboPicksAColourThroughTheMouse) {
    std::string const artifacts = OWNERDRAW_WINDOW_ARTIFACTS;
    windowshots::Run run = windowshots::Run_Program(LISTS_WINDOW_PROGRAM, artifacts, WIDTH, HEIGHT);
    ASSERT_TRUE(run.ok);
    std::map<std::string, Cell>& cells = run.cells;
    std::map<std::string, State> states;
    int row = 0, count = 0, topmost = -1;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name;
        in >> word;
        if (word == "rows") {
            in >> row >> count;
        } else if (word == "topmost") {
            in >> topmost;
        } else if (word == "state") {
            State s;
            std::string t, cu, dr;
            in >> name >> t >> s.top >> cu >> s.current >> dr >> s.dropped;
            states[name] = s;
        }
    }
    ASSERT_EQ(run.shots.size(), sizeof SHOTS / sizeof SHOTS[0]) << run.output;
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

    windowshots::Check_Shots(
        run, artifacts, "lists", WIDTH, HEIGHT, Lists_Golden(),
        [](std::string const& shot, std::string const& cell) { return cell != "drop" || shot == "dropped"; });
    std::map<std::string, std::vector<uint16_t>>& shown = run.shown;
    // The view moved: the list's picture differs between each scroll step; the chosen colour
    // changed the closed combo.
    EXPECT_NE(Region(shown["rest"], list).pixels, Region(shown["stepped"], list).pixels);
    EXPECT_NE(Region(shown["stepped"], list).pixels, Region(shown["dragged"], list).pixels);
    EXPECT_NE(Region(shown["rest"], cells["combo"]).pixels, Region(shown["chosen"], cells["combo"]).pixels);
}

} // namespace listswindow_test
