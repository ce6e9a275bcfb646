// The owner-drawn dialog controls in a real window under Xvfb, in each edition, driven by the X
// tools: at rest every control is drawn and the caption fully typed; "abc" typed into the entry
// field shows with the caret; a click on the check box's box toggles its picture; the slider's
// thumb dragged moves by whole steps. Each shot shows what the screen surface held, and the
// cells match their golden hashes.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/engine/ownerdraw/controls_window.h"
#include "tests/engine/ownerdraw/window_shots.h"

namespace controlswindow_test {

using namespace controlswindow;
using windowshots::Cell;

// Each agreed with what the screen surface held when shot; the shots were looked at (the framed
// field with "abc" and the white caret, the buttons' generated three-part art with the checked
// radio button down, the check box grey then green, the unbroken group frame, the typed line, the
// slider's grip at 0 then 30, the bar filled to 60, the three tabs with the middle one current).
const fixtures::GoldenEntry Controls_Hashes[] = {
    {"controls-tv2-rest-bar", 0x108325fb8535d749ULL},
    {"controls-tv2-rest-check", 0xd047b4aedaa8b521ULL},
    {"controls-tv2-rest-field", 0xd69fee142b8e932fULL},
    {"controls-tv2-rest-group", 0xd00176ed85bd8a04ULL},
    {"controls-tv2-rest-push", 0x2a69e9c8f44e095fULL},
    {"controls-tv2-rest-radio-a", 0xc5e85e1209840efaULL},
    {"controls-tv2-rest-radio-b", 0x4695e299566dd295ULL},
    {"controls-tv2-rest-slider", 0xe85afbf0f4ab33e1ULL},
    {"controls-tv2-rest-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-tv2-rest-typed", 0xd8d361182c525552ULL},
    {"controls-tv2-typed-bar", 0x108325fb8535d749ULL},
    {"controls-tv2-typed-check", 0xd047b4aedaa8b521ULL},
    {"controls-tv2-typed-field", 0xc61fd3d728bec0dcULL},
    {"controls-tv2-typed-group", 0xd00176ed85bd8a04ULL},
    {"controls-tv2-typed-push", 0x2a69e9c8f44e095fULL},
    {"controls-tv2-typed-radio-a", 0xc5e85e1209840efaULL},
    {"controls-tv2-typed-radio-b", 0x4695e299566dd295ULL},
    {"controls-tv2-typed-slider", 0xe85afbf0f4ab33e1ULL},
    {"controls-tv2-typed-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-tv2-typed-typed", 0xd8d361182c525552ULL},
    {"controls-tv2-checked-bar", 0x108325fb8535d749ULL},
    {"controls-tv2-checked-check", 0x6e592a1f6c5af1a1ULL},
    {"controls-tv2-checked-field", 0xc61fd3d728bec0dcULL},
    {"controls-tv2-checked-group", 0xd00176ed85bd8a04ULL},
    {"controls-tv2-checked-push", 0x2a69e9c8f44e095fULL},
    {"controls-tv2-checked-radio-a", 0xc5e85e1209840efaULL},
    {"controls-tv2-checked-radio-b", 0x4695e299566dd295ULL},
    {"controls-tv2-checked-slider", 0xe85afbf0f4ab33e1ULL},
    {"controls-tv2-checked-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-tv2-checked-typed", 0xd8d361182c525552ULL},
    {"controls-tv2-slid-bar", 0x108325fb8535d749ULL},
    {"controls-tv2-slid-check", 0x6e592a1f6c5af1a1ULL},
    {"controls-tv2-slid-field", 0x3fbb9c163656bc44ULL},
    {"controls-tv2-slid-group", 0xd00176ed85bd8a04ULL},
    {"controls-tv2-slid-push", 0x2a69e9c8f44e095fULL},
    {"controls-tv2-slid-radio-a", 0xc5e85e1209840efaULL},
    {"controls-tv2-slid-radio-b", 0x4695e299566dd295ULL},
    {"controls-tv2-slid-slider", 0x2deef7c9f68e0c31ULL},
    {"controls-tv2-slid-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-tv2-slid-typed", 0xd8d361182c525552ULL},
    {"controls-qm-rest-bar", 0x108325fb8535d749ULL},
    {"controls-qm-rest-check", 0xd047b4aedaa8b521ULL},
    {"controls-qm-rest-field", 0xd69fee142b8e932fULL},
    {"controls-qm-rest-group", 0xcd7282cc9f616521ULL},
    {"controls-qm-rest-push", 0x2a69e9c8f44e095fULL},
    {"controls-qm-rest-radio-a", 0xc5e85e1209840efaULL},
    {"controls-qm-rest-radio-b", 0x4695e299566dd295ULL},
    {"controls-qm-rest-slider", 0x9ed3ddd726395381ULL},
    {"controls-qm-rest-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-qm-rest-typed", 0xd8d361182c525552ULL},
    {"controls-qm-typed-bar", 0x108325fb8535d749ULL},
    {"controls-qm-typed-check", 0xd047b4aedaa8b521ULL},
    {"controls-qm-typed-field", 0xc61fd3d728bec0dcULL},
    {"controls-qm-typed-group", 0xcd7282cc9f616521ULL},
    {"controls-qm-typed-push", 0x2a69e9c8f44e095fULL},
    {"controls-qm-typed-radio-a", 0xc5e85e1209840efaULL},
    {"controls-qm-typed-radio-b", 0x4695e299566dd295ULL},
    {"controls-qm-typed-slider", 0x9ed3ddd726395381ULL},
    {"controls-qm-typed-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-qm-typed-typed", 0xd8d361182c525552ULL},
    {"controls-qm-checked-bar", 0x108325fb8535d749ULL},
    {"controls-qm-checked-check", 0x6e592a1f6c5af1a1ULL},
    {"controls-qm-checked-field", 0xc61fd3d728bec0dcULL},
    {"controls-qm-checked-group", 0xcd7282cc9f616521ULL},
    {"controls-qm-checked-push", 0x2a69e9c8f44e095fULL},
    {"controls-qm-checked-radio-a", 0xc5e85e1209840efaULL},
    {"controls-qm-checked-radio-b", 0x4695e299566dd295ULL},
    {"controls-qm-checked-slider", 0x9ed3ddd726395381ULL},
    {"controls-qm-checked-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-qm-checked-typed", 0xd8d361182c525552ULL},
    {"controls-qm-slid-bar", 0x108325fb8535d749ULL},
    {"controls-qm-slid-check", 0x6e592a1f6c5af1a1ULL},
    {"controls-qm-slid-field", 0x3fbb9c163656bc44ULL},
    {"controls-qm-slid-group", 0xcd7282cc9f616521ULL},
    {"controls-qm-slid-push", 0x2a69e9c8f44e095fULL},
    {"controls-qm-slid-radio-a", 0xc5e85e1209840efaULL},
    {"controls-qm-slid-radio-b", 0x4695e299566dd295ULL},
    {"controls-qm-slid-slider", 0x454e200de786b191ULL},
    {"controls-qm-slid-tabs", 0xc2fdb46dd026ec65ULL},
    {"controls-qm-slid-typed", 0xd8d361182c525552ULL},
};

fixtures::GoldenTable& Controls_Golden() {
    static fixtures::GoldenTable table("engine-ownerdraw-controls", Controls_Hashes,
                                       sizeof Controls_Hashes / sizeof Controls_Hashes[0]);
    return table;
}

struct State {
    std::string field;
    int caret = -1, focus = -1, check = -1, slider = -1, typed = -1;
};

fixtures::Frame Region(std::vector<uint16_t> const& px, Cell const& c) {
    return windowshots::Region(px, WIDTH, c);
}

// Pixels white as the layer blends the caret: every channel at least 30 of 32.
int White(std::vector<uint16_t> const& px, Cell const& c) {
    int n = 0;
    for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x) {
            unsigned const p = px[size_t(y) * WIDTH + size_t(x)];
            n += (p >> 11) >= 30 && (p >> 6 & 0x1F) >= 30 && (p & 0x1F) >= 30;
        }
    return n;
}

TEST(ControlsWindow, TheFieldTakesTypingTheCheckBoxItsClickAndTheSliderItsDrag) {
    std::string const artifacts = OWNERDRAW_WINDOW_ARTIFACTS;
    windowshots::Run run = windowshots::Run_Program(CONTROLS_WINDOW_PROGRAM, artifacts, WIDTH, HEIGHT);
    ASSERT_TRUE(run.ok);
    std::map<std::string, Cell>& cells = run.cells;
    std::map<std::string, State> states;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name, label;
        in >> word;
        if (word == "state") {
            State s;
            in >> name >> label >> s.field >> label >> s.caret >> label >> s.focus >> label >> s.check >>
                label >> s.slider >> label >> s.typed;
            states[name] = s;
        }
    }
    ASSERT_EQ(run.shots.size(), sizeof SHOTS / sizeof SHOTS[0]) << run.output;
    ASSERT_EQ(cells.size(), 10u) << run.output;

    // "Typed line": 10 characters with glow 4 end at 15 or more.
    EXPECT_GE(states["rest"].typed, 15);
    EXPECT_EQ(states["rest"].field, "-");
    EXPECT_EQ(states["typed"].field, "abc");
    EXPECT_EQ(states["typed"].caret, 3);
    EXPECT_EQ(states["typed"].focus, 1);
    EXPECT_EQ(states["typed"].check, 0);
    EXPECT_EQ(states["checked"].check, 1) << "a click inside the box toggles it";
    EXPECT_EQ(states["checked"].slider, 0);
    // The thumb dragged about 59 of the 187 pixels of travel: 31.5, snapped to the step below.
    EXPECT_EQ(states["slid"].slider, 30);
    EXPECT_EQ(states["slid"].slider % STEP, 0);

    windowshots::Check_Shots(run, artifacts, "controls", WIDTH, HEIGHT, Controls_Golden(),
                             [](std::string const&, std::string const&) { return true; });
    std::map<std::string, std::vector<uint16_t>>& shown = run.shown;
    // The caret shows in the focused field only; each step changes its own control's picture.
    EXPECT_EQ(White(shown["rest"], cells["field"]), 0);
    EXPECT_GT(White(shown["typed"], cells["field"]), 0);
    EXPECT_NE(Region(shown["rest"], cells["field"]).pixels, Region(shown["typed"], cells["field"]).pixels);
    EXPECT_NE(Region(shown["typed"], cells["check"]).pixels, Region(shown["checked"], cells["check"]).pixels);
    EXPECT_NE(Region(shown["checked"], cells["slider"]).pixels,
              Region(shown["slid"], cells["slider"]).pixels);
    EXPECT_EQ(Region(shown["checked"], cells["tabs"]).pixels, Region(shown["slid"], cells["tabs"]).pixels);
}

} // namespace controlswindow_test
