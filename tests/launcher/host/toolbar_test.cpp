// The toolbar model of the Linux host: its geometry, the capsule's opening, hit tests of the
// holder and the corner buttons, item states, and the test taps on a fake clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/hostos.h"
#include "launcher/sdl3_adapter.h"

namespace {

// The fake time in milliseconds. It stands still unless a test moves it, so due times can be
// checked to the millisecond.
uint64_t toolbar_ms = 0;
uint64_t toolbar_clock() {
    return toolbar_ms;
}
std::vector<int>& taps() {
    static std::vector<int> t;
    return t;
}
// The button actions capture nothing and count here, outside the fixture, so SetUp has to clear
// the counts for each test.
int skips = 0, skips_other = 0, keys_taps = 0;

// The position in this list is the number that the tap callback receives and that a test tap
// names: 2 is "Add", 3 is "A-Move".
const hostos::ToolbarItem items[8] = {
    {"scope", "Fire"},         {"arrow.up.and.down.and.arrow.left.and.right", "Move"},
    {"plus.square.on.square", "Add"}, {"target", "A-Move"},
    {"arrow.down.to.line", "Deploy"}, {"shield", "Guard"},
    {"keyboard", "Keys"},      {"escape", "Esc"},
};

class ToolbarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to be set before SDL starts its video part, which picks the driver then; the dummy
        // driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void SetUp() override {
        // The toolbar's model is shared by the whole process, so leftovers of an earlier test go
        // before the clock and window are set up anew.
        hostos::toolbar_forget();
        toolbar_ms = 10000;
        hostos::set_main_queue_clock(toolbar_clock);
        taps().clear();
        skips = skips_other = keys_taps = 0;
        window = SDL_CreateWindow("toolbar", 0, 0, 1024, 768, 0);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The model is dropped while its window still exists, and the tap list is removed so that
        // the next test's create does not see it.
        hostos::toolbar_forget();
        hostos::set_main_queue_clock(nullptr);
        unsetenv("TV2_NATIVE_TOOLBAR_TAPS");
        SDL_DestroyWindow(window);
    }
    // Tests with scripted taps set the environment variable before calling this, since the list
    // has to be there when the toolbar is created.
    void create() {
        ASSERT_TRUE(hostos::toolbar_create(window, items, 8, [](int i) { taps().push_back(i); }));
    }
    // Moves the clock to ms after the start at 10000, then runs what is due. Nothing runs between
    // two calls, so work due in between happens at the later call.
    static void run_at(uint64_t ms) {
        toolbar_ms = 10000 + ms;
        hostos::run_main_queue();
    }
    SDL_Window* window = nullptr;
};

TEST_F(ToolbarTest, GeometryForEightItems) {
    EXPECT_FALSE(hostos::toolbar_create(nullptr, items, 8, nullptr)) << "no root view";
    create();
    hostos::toolbar_place({20, 10, 1000, 700});
    const hostos::ToolbarView v = hostos::toolbar_view();
    EXPECT_EQ(v.holder.width, 440);
    // Across, the holder is the 48 wide ellipsis, a gap of 8 and the 384 wide capsule: 48 + 8 +
    // 384 = 440. It sits 8 inside the placed area on both axes, hence 28 and 18.
    EXPECT_EQ(v.holder.height, 48);
    EXPECT_EQ(v.holder.x, 28);
    EXPECT_EQ(v.holder.y, 18);
    EXPECT_EQ(v.pill.x, 56);
    // Eight buttons of 46 with 8 at either end: 8 + 368 + 8 = 384. The last one starts at 8 + 7 *
    // 46 = 330, measured from the capsule.
    EXPECT_EQ(v.pill.width, 384);
    ASSERT_EQ(v.buttons.size(), 8u);
    EXPECT_EQ(v.buttons[7].x, 330);
    EXPECT_EQ(v.buttons[7].width, 46);
    EXPECT_EQ(v.buttons[7].height, 44);
    EXPECT_EQ(v.titles[3], "A-Move");
    EXPECT_TRUE(v.pill_hidden);
    EXPECT_FALSE(v.open);
}

TEST_F(ToolbarTest, TheCapsuleOpensAndClosesAndOnlyVisibleViewsAreHit) {
    // Entries are "milliseconds:item", separated by semicolons. Item -1 is the ellipsis, so the
    // first tap opens the capsule and the second closes it.
    setenv("TV2_NATIVE_TOOLBAR_TAPS", "0:-1;300:-1", 1);
    create();
    hostos::toolbar_place({0, 0, 1024, 768});
    // The ellipsis glass at 8..56; the capsule at 64..448 once open; the rest of the holder is clear.
    EXPECT_TRUE(hostos::toolbar_hit(20, 20));
    EXPECT_FALSE(hostos::toolbar_hit(200, 20)) << "the closed capsule is no hit";
    EXPECT_FALSE(hostos::toolbar_hit(60, 20)) << "the gap between the glasses falls through";
    testing::internal::CaptureStderr();
    run_at(0);
    EXPECT_TRUE(hostos::toolbar_view().open);
    EXPECT_TRUE(hostos::toolbar_hit(200, 20));
    EXPECT_FALSE(hostos::toolbar_hit(460, 20));
    run_at(300);
    EXPECT_FALSE(hostos::toolbar_view().open);
    // Closing has two steps: open turns false at the tap, while the view stays until its animation
    // is over, which has happened by 550.
    EXPECT_FALSE(hostos::toolbar_view().pill_hidden) << "hidden when the spring ends";
    run_at(550);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(hostos::toolbar_view().pill_hidden);
    EXPECT_FALSE(hostos::toolbar_hit(200, 20));
    EXPECT_EQ(log, "host: toolbar test tap -1\nhost: toolbar opened\nhost: toolbar test tap -1\nhost: toolbar closed\n");
}

TEST_F(ToolbarTest, TestTapsOnAFakeClock) {
    // "bad" and "1:2:3" must be skipped whole. If the latter were read as "1:2", item 2 would be
    // tapped at 1 ms and the check for no taps at 500 would fail.
    setenv("TV2_NATIVE_TOOLBAR_TAPS", "500:-1;1500:2;bad;1:2:3;2000:9", 1);
    create();
    // One millisecond early and then exactly on time, to show that a tap is due at its stated time
    // and not before.
    run_at(499);
    EXPECT_FALSE(hostos::toolbar_view().open);
    run_at(500);
    EXPECT_TRUE(hostos::toolbar_view().open);
    EXPECT_TRUE(taps().empty());
    run_at(1499);
    EXPECT_TRUE(taps().empty());
    run_at(1500);
    EXPECT_EQ(taps(), std::vector<int>{2});
    run_at(3000);
    EXPECT_EQ(taps(), std::vector<int>{2}) << "an item past the list taps nothing";
    // Hidden controls are not tapped.
    hostos::toolbar_show(false);
    // The clock stands at 3000 when the fade starts, so 3300 gives it 300 ms to finish and mark
    // the holder hidden.
    run_at(3300);
    EXPECT_TRUE(hostos::toolbar_view().holder_hidden);
    EXPECT_FALSE(hostos::toolbar_hit(20, 20));
}

TEST_F(ToolbarTest, TapsOnHiddenControlsSayWhy) {
    // The skip and keys buttons were never created here and are reported as hidden all the same.
    // For item 1 the hidden toolbar is the stated reason, although the capsule is closed too.
    setenv("TV2_NATIVE_TOOLBAR_TAPS", "300:-3;310:-2;320:1;330:-1", 1);
    create();
    hostos::toolbar_show(false);
    testing::internal::CaptureStderr();
    run_at(400);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "host: toolbar test tap -3\nhost: toolbar test tap -3: keys button hidden\n"
              "host: toolbar test tap -2\nhost: toolbar test tap -2: skip button hidden\n"
              "host: toolbar test tap 1\nhost: toolbar test tap 1: toolbar hidden\n"
              "host: toolbar test tap -1\nhost: toolbar test tap -1: toolbar hidden\n");
    EXPECT_TRUE(taps().empty());
}

TEST_F(ToolbarTest, APressActsOnlyOnAVisibleControl) {
    create();
    hostos::toolbar_place({0, 0, 1024, 768});
    hostos::skip_button_create(window, [] { ++skips; });
    hostos::keys_button_create(window, [] { ++keys_taps; });
    hostos::keys_button_place({8, 100, 96, 48});
    testing::internal::CaptureStderr();
    // Holder at 8, 8: the ellipsis 8..56, item 2 of the capsule at 8 + 56 + 8 + 92 = 164.
    EXPECT_FALSE(hostos::toolbar_press(170, 30)) << "the closed capsule is not there";
    EXPECT_TRUE(hostos::toolbar_press(30, 30));
    EXPECT_TRUE(hostos::toolbar_press(170, 30));
    // x = 67 lies inside the capsule, which starts at 64, but left of its first button at 72. The
    // press is consumed, yet no item is added to the taps.
    EXPECT_TRUE(hostos::toolbar_press(8 + 56 + 3, 30)) << "the capsule's edge takes the touch";
    EXPECT_EQ(taps(), std::vector<int>{2});
    // The skip button covers 920 to 1016, so 974 is inside it. The press is refused for
    // visibility, not position; the same point works once the button is shown.
    EXPECT_FALSE(hostos::toolbar_press(1024 - 50, 30)) << "the skip button is hidden";
    EXPECT_FALSE(hostos::toolbar_press(50, 120));
    hostos::skip_button_show(true);
    hostos::keys_button_show(true);
    EXPECT_TRUE(hostos::toolbar_press(1024 - 50, 30));
    EXPECT_TRUE(hostos::toolbar_press(50, 120));
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(keys_taps, 1);
    hostos::toolbar_show(false);
    // The clock has not moved since the hide, so presses are refused from the start of the fade
    // and not from its end.
    EXPECT_FALSE(hostos::toolbar_press(30, 30)) << "a faded-out toolbar";
    // Just the ellipsis press writes to the log; presses on the item and on the corner buttons add
    // nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "host: toolbar opened\n");
}

TEST_F(ToolbarTest, CornerButtons) {
    create();
    hostos::toolbar_place({0, 0, 1024, 768});
    // The first action has its own counter, so a click that still reached it would show up in
    // skips_other.
    hostos::skip_button_create(window, [] { ++skips_other; });
    hostos::skip_button_create(window, [] { ++skips; });
    hostos::keys_button_create(window, [] { ++keys_taps; });
    hostos::ToolbarView v = hostos::toolbar_view();
    EXPECT_EQ(v.skip.x, 1024 - 96 - 8);
    EXPECT_EQ(v.skip.y, 8);
    EXPECT_FALSE(hostos::toolbar_hit(1024 - 50, 30)) << "a faded-out button is no hit";
    hostos::skip_button_show(true);
    EXPECT_TRUE(hostos::toolbar_hit(1024 - 50, 30));
    // A fade-out that a show overtakes leaves the button shown.
    hostos::skip_button_show(false);
    hostos::skip_button_show(true);
    // Runs whatever the overtaken fade-out had queued. A late end of that fade must not hide the
    // button again.
    run_at(500);
    EXPECT_FALSE(hostos::toolbar_view().skip_hidden);
    setenv("TV2_NATIVE_TOOLBAR_TAPS", "600:-2", 1);
    // Forgetting and creating again makes the new tap list take effect.
    hostos::toolbar_forget();
    create();
    hostos::skip_button_create(window, [] { ++skips; });
    hostos::skip_button_show(true);
    // This create happens at 500, so 1200 is past the tap whether its 600 counts from the clock's
    // start or from the create, which gives 1100.
    run_at(1200);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(skips_other, 0) << "the second create rebinds";
    // The keys button: symbol only below 96 wide; on and off.
    hostos::keys_button_create(window, [] { ++keys_taps; });
    // 95 and 96 are the two sides of the limit: the title needs a width of at least 96.
    hostos::keys_button_place({8, 8, 95, 48});
    EXPECT_EQ(hostos::toolbar_view().keys_title, "");
    hostos::keys_button_place({8, 8, 96, 48});
    EXPECT_EQ(hostos::toolbar_view().keys_title, "Keys");
    hostos::keys_button_set(true);
    EXPECT_TRUE(hostos::toolbar_view().keys_on);
    // Item states and labels; indices outside the list are ignored.
    hostos::toolbar_set(3, true, nullptr);
    hostos::toolbar_set(8, true, "X");
    hostos::toolbar_set(-1, true, "X");
    v = hostos::toolbar_view();
    EXPECT_TRUE(v.on[3]);
    EXPECT_EQ(v.titles[3], "A-Move");
    // A second create (the next engine) returns every item to off with the new labels.
    hostos::toolbar_set(0, true, nullptr);
    const hostos::ToolbarItem renamed[2] = {{"x", "One"}, {"y", "Two"}};
    ASSERT_TRUE(hostos::toolbar_create(window, renamed, 2, nullptr));
    v = hostos::toolbar_view();
    EXPECT_EQ(v.titles[0], "One");
    EXPECT_FALSE(v.on[0]);
    EXPECT_EQ(v.titles[2], "Add") << "only the items the new list names";
    // Item 3 is not in the two-item list, so it keeps its on state as well as its title.
    EXPECT_TRUE(v.on[3]);
}

TEST_F(ToolbarTest, TheUsableAreaIsTheWholeWindowAndLogsOnce) {
    hostos::Rect r;
    EXPECT_FALSE(hostos::usable_rect(nullptr, &r));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(hostos::usable_rect(window, &r));
    // The second call on the same window must succeed too and add no second message to the
    // captured log.
    ASSERT_TRUE(hostos::usable_rect(window, &r));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.width, 1024);
    EXPECT_EQ(r.height, 768);
    // An empty log is accepted because the message comes once per process, and earlier code in the
    // same run may already have caused it.
    EXPECT_TRUE(log.empty() || log == "host: safe-area insets 0/0/0/0 (top/left/bottom/right), 0 reserved "
                                      "region(s): not used, the whole window is the game's\n")
        << "once per process, and never for an unchanged set: " << log;
}

} // namespace
