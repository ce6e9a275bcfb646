// The enhancement settings: the start-up read of the stored rows and the one-run override, the
// early query, the options session with its presets, touch rows and mod row, the accept's writes
// and host calls, the sidebar's rows (against python3's model) and the layout values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "enhancements/enhancements.h"

// The host's calls as this suite's host answers and records them.
namespace {
// One shared instance holds both what the fake answers and what it was told. `calls` keeps text in
// call order, so a test can compare the content and the sequence of the engine's host calls in one
// go.
struct FakeHost {
    bool touch = false;
    bool fullscreen = false;
    std::vector<std::string> calls;
};
FakeHost host;
} // namespace

extern "C" {
void tv2_host_set_picture_scaling(int setting) {
    host.calls.push_back("scaling " + std::to_string(setting));
}
void tv2_host_set_vsync(bool on) {
    host.calls.push_back(std::string("vsync ") + (on ? "true" : "false"));
}
void tv2_host_set_menu_fill(int mode) {
    host.calls.push_back("menu fill " + std::to_string(mode));
}
// Recording the wish does not change `host.fullscreen`. A test that needs the window to be full
// screen afterwards sets that field itself, as a real window switch would.
void tv2_host_set_fullscreen(bool on) {
    host.calls.push_back(std::string("fullscreen ") + (on ? "true" : "false"));
}
bool tv2_sdl_host_fullscreen() {
    return host.fullscreen;
}
bool tv2_host_touch() {
    return host.touch;
}
}

namespace {

// A settings file in memory: what the app's glue would read and write.
std::map<std::string, std::string> stored;
std::vector<std::string> writes;

// `find` is used rather than `operator[]` so that a read adds no key: the override test compares
// `stored` with its starting map, and an inserted empty row would break that. A missing row reads
// as an empty string.
std::string store_get(const char* key) {
    const auto it = stored.find(key);
    return it == stored.end() ? std::string() : it->second;
}

// `writes` keeps the order and any repeats, which the map cannot show; `stored` is updated too, so
// that a later read sees the accepted value.
void store_set(const char* key, const char* value) {
    writes.push_back(std::string(key) + "=" + value);
    stored[key] = value;
}

std::vector<std::string> mods;
std::vector<std::string> switches;
std::vector<std::string> list_mods() {
    return mods;
}
// Records the request without switching anything, so the engine goes on with the same running mod.
// Choosing "None" arrives here as an empty name.
void switch_to(const char* name) {
    switches.push_back(name);
}

// Every case starts as a fresh engine run does: nothing installed, nothing read.
class Enhancements : public ::testing::Test {
protected:
    // Table-driven tests also call this by hand at the top of their loops, because the rows are
    // read once per run and a second case would otherwise see the first one's values. It empties
    // `mods` and replaces `host` as well, so a case has to fill those after this call, not before
    // it.
    void SetUp() override {
        enhancements::reset_run();
        unsetenv("TV2_NATIVE_ENHANCEMENTS");
        host = FakeHost{};
        stored.clear();
        writes.clear();
        mods.clear();
        switches.clear();
    }
    // The environment belongs to the whole process, so an override left set would reach whatever
    // test runs next.
    void TearDown() override {
        unsetenv("TV2_NATIVE_ENHANCEMENTS");
        enhancements::reset_run();
    }
    // The start-up log line of a run with these stored values and this override (null: unset).
    static std::string start(const std::map<std::string, std::string>& values, const char* override) {
        stored = values;
        // Null and "" are different cases: null removes the variable, while "" leaves it set but
        // empty, which still counts as an override and stops an accept from writing.
        if (override)
            setenv("TV2_NATIVE_ENHANCEMENTS", override, 1);
        else
            unsetenv("TV2_NATIVE_ENHANCEMENTS");
        // The store has to be in place before the start reads the rows. The capture opens after
        // this call, so the returned text holds just what the start prints.
        tv2_enhancements_store(store_get, store_set);
        ::testing::internal::CaptureStderr();
        tv2_enhancements_start();
        return ::testing::internal::GetCapturedStderr();
    }
};

// The line shows eight of the rows; fullscreen and the zoom gestures are not in it, so tests check
// those through their own queries.
constexpr char DEFAULT_LINE[] =
    "enhancements: vsync off, scaling sharp, interface 1x, map zoom 1x, menu fill off, "
    "queue five off, controls classic, hd vehicles off\n";

TEST_F(Enhancements, WithNothingStoredTheDefaultsAreInForceAndLogged) {
    ::testing::internal::CaptureStderr();
    // No start has been called here: the first query does the start-up read itself, which is why
    // the log line is expected from it. The answer is kept in a variable so that the capture can
    // be closed before the checks run.
    const bool gestures = tv2_enh_zoom_gestures();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), DEFAULT_LINE);
    EXPECT_TRUE(gestures);
    EXPECT_FALSE(tv2_enh_queue_five());
    EXPECT_FALSE(tv2_enh_modern_controls());
    EXPECT_EQ(tv2_enh_hd_vehicles(), 0);
    EXPECT_EQ(tv2_enh_map_zoom(), 1.0);
    // The rows are read once per run: a second start logs nothing.
    ::testing::internal::CaptureStderr();
    tv2_enhancements_start();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(Enhancements, StoredValuesOutsideTheirRowAreIgnored) {
    struct Case {
        const char* key;
        const char* value;
        const char* line_part;
    };
    // Stored text has to match a row's value exactly: "On" and "1.50" are refused although "on"
    // and "1.5" are accepted, and a refused value leaves the default in force. The comma that ends
    // most of a line part makes the match cover the whole value.
    const Case cases[] = {
        {"enh_vsync", "yes", "vsync off,"},
        {"enh_vsync", "on", "vsync on,"},
        {"enh_vsync", "On", "vsync off,"},
        {"enh_uisize", "1.75", "interface 1x,"},
        {"enh_uisize", "1.5", "interface 1.5x,"},
        {"enh_uisize", "1.50", "interface 1x,"},
        {"enh_scaling", "smooth", "scaling smooth,"},
        {"enh_controls", "modern", "controls modern,"},
        {"vsync", "on", "vsync off,"}, // not under the enh_ prefix
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string line = start({{c.key, c.value}}, nullptr);
        EXPECT_NE(line.find(c.line_part), std::string::npos) << c.key << "=" << c.value << ": " << line;
    }
}

TEST_F(Enhancements, TheQueriesAnswerTheStoredRows) {
    struct Case {
        const char* mapzoom;
        double zoom;
        const char* hd;
        int hd_vehicles;
    };
    // The zooms are all exact in binary, so plain equality on doubles holds. The last case stores
    // "4", which is not a value of the vehicle row, and so gets the default 0, the same answer as
    // "off".
    const Case cases[] = {
        {"1.5", 1.5, "off", 0}, {"2", 2.0, "3", 3}, {"1.25", 1.25, "2", 2}, {"1", 1.0, "4", 0}};
    for (const Case& c : cases) {
        SetUp();
        start({{"enh_mapzoom", c.mapzoom}, {"enh_hdvehicles", c.hd}}, nullptr);
        EXPECT_EQ(tv2_enh_map_zoom(), c.zoom) << c.mapzoom;
        EXPECT_EQ(tv2_enh_hd_vehicles(), c.hd_vehicles) << c.hd;
    }
    SetUp();
    start({{"enh_controls", "modern"}, {"enh_queuefive", "on"}, {"enh_zoomgestures", "off"}}, nullptr);
    EXPECT_TRUE(tv2_enh_modern_controls());
    EXPECT_TRUE(tv2_enh_queue_five());
    EXPECT_FALSE(tv2_enh_zoom_gestures());
}

TEST_F(Enhancements, TheOverrideWinsForOneRunAndIsNeverWritten) {
    struct Case {
        const char* text;
        const char* line;
    };
    const std::map<std::string, std::string> values = {{"enh_mapzoom", "1.25"}};
    // Items apply from left to right on top of the stored rows. In the first case the preset
    // leaves the map zoom alone, so the stored 1.25x survives and the interface size is added. In
    // the second the preset comes last and takes both back to 1x.
    const Case cases[] = {
        {"preset=enhanced,uisize=1.5", "enhancements: vsync on, scaling smooth, interface 1.5x, map zoom "
                                       "1.25x, menu fill backdrop, queue five "
                                       "on, controls classic, hd vehicles 2\n"},
        {"uisize=1.5,preset=original",
         "enhancements: vsync off, scaling sharp, interface 1x, map zoom 1x, menu fill off, queue five off, "
         "controls classic, hd vehicles off\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(start(values, c.text), c.line) << c.text;
    }
    // None of these changes a row: an unknown preset name, a key with a leading space, an item
    // without "=", one with two, and an empty text. The stored map zoom of 1.25x therefore still
    // shows in the line.
    const char* const unchanged[] = {"preset=custom", " vsync=on", "vsync", "vsync=on=1", ""};
    for (const char* text : unchanged) {
        SetUp();
        EXPECT_EQ(
            start(values, text),
            "enhancements: vsync off, scaling sharp, interface 1x, map zoom 1.25x, menu fill off, queue five "
            "off, controls classic, hd vehicles off\n")
            << "'" << text << "'";
        // Set at all, even empty, the override keeps the stored choices: an accept writes nothing.
        tv2_enh_begin();
        tv2_enh_set_value(1, 1);
        ::testing::internal::CaptureStderr();
        tv2_enh_accept();
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(writes.empty()) << "'" << text << "'";
        EXPECT_EQ(stored, values);
        // The accepted value is in force and handed to the host all the same.
        EXPECT_EQ(host.calls.back(), "menu fill 0");
        // The accept hands over scaling, vertical sync and menu fill in that order, so vertical
        // sync is the last call but one. A fullscreen call would come after them, and there is
        // none because the window state was not changed.
        EXPECT_EQ(host.calls[host.calls.size() - 2], "vsync true");
    }
}

TEST_F(Enhancements, AStoreAfterAnEarlyQueryReadsTheStoredValuesOnce) {
    ::testing::internal::CaptureStderr();
    // This query arrives before any store, so the defaults are read and logged. Installing the
    // store below then triggers one more read, with its own log line in place of a second settings
    // line.
    EXPECT_FALSE(tv2_enh_modern_controls());
    stored = {{"enh_controls", "modern"}, {"enh_vsync", "on"}};
    tv2_enhancements_store(store_get, store_set);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, std::string(DEFAULT_LINE) + "enhancements: stored values read after an early query\n");
    EXPECT_TRUE(tv2_enh_modern_controls());
    tv2_enh_begin();
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    ::testing::internal::GetCapturedStderr();
    // An accept writes the whole working copy, not just the changed rows. Had the session started
    // from the early defaults, this one would have replaced the stored "modern" with "classic".
    EXPECT_EQ(stored["enh_controls"], "modern");
    EXPECT_EQ(stored["enh_vsync"], "on");
}

TEST_F(Enhancements, TheOverrideStillWinsOverStoredValuesReadAfterAnEarlyQuery) {
    setenv("TV2_NATIVE_ENHANCEMENTS", "controls=classic", 1);
    ::testing::internal::CaptureStderr();
    tv2_enh_queue_five();
    stored = {{"enh_controls", "modern"}, {"enh_queuefive", "on"}};
    tv2_enhancements_store(store_get, store_set);
    ::testing::internal::GetCapturedStderr();
    // The late read brings in both stored rows and then applies the override again, so the
    // controls stay classic. Queue five is not named in the override and takes its stored "on".
    EXPECT_FALSE(tv2_enh_modern_controls());
    EXPECT_TRUE(tv2_enh_queue_five());
    tv2_enh_begin();
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(writes.empty());
}

TEST_F(Enhancements, ThePresetNameFollowsTheWorkingCopy) {
    start({}, nullptr);
    tv2_enh_begin();
    // The name is found by comparing the rows with each preset, not by remembering which one was
    // picked. The defaults match neither: they have the zoom gestures on, which Original holds
    // off, and vertical sync off, which Enhanced holds on.
    EXPECT_STREQ(tv2_enh_preset(), "Preset: Custom");
    tv2_enh_set_preset(0);
    EXPECT_STREQ(tv2_enh_preset(), "Preset: Original");
    tv2_enh_set_preset(1);
    EXPECT_STREQ(tv2_enh_preset(), "Preset: Enhanced");
    // Rows the Enhanced preset does not hold: interface size, map zoom, controls, zoom.
    for (int row : {2, 3, 7, 8})
        for (int value = 0; value < tv2_enh_value_count(row); ++value) {
            tv2_enh_set_value(row, value);
            EXPECT_STREQ(tv2_enh_preset(), "Preset: Enhanced") << row << " " << value;
        }
    tv2_enh_set_value(1, 0); // vertical sync off
    EXPECT_STREQ(tv2_enh_preset(), "Preset: Custom");
    // The Original preset holds the zoom off: its last row makes the difference.
    tv2_enh_set_preset(0);
    // Original sets row 8 to off, so turning it on is the smallest departure from that preset, and
    // one row is enough to make the name Custom.
    tv2_enh_set_value(8, 1);
    EXPECT_STREQ(tv2_enh_preset(), "Preset: Custom");
    // Nothing of the working copy is in force before the accept.
    EXPECT_TRUE(tv2_enh_zoom_gestures());
    EXPECT_TRUE(writes.empty());
}

TEST_F(Enhancements, TheRowsAnswerWhatThePageAsks) {
    start({{"enh_uisize", "1.5"}}, nullptr);
    tv2_enh_begin();
    // Without a mod list there are ten rows, 0 to 9. Row 10 appears once `tv2_enhancements_mods`
    // has been called, which is why 10 counts as out of range further down.
    EXPECT_EQ(tv2_enh_rows(), 10);
    EXPECT_STREQ(tv2_enh_label(2), "Game interface size");
    EXPECT_EQ(tv2_enh_value_count(2), 4);
    EXPECT_STREQ(tv2_enh_value_name(2, 2), "1.5x");
    EXPECT_EQ(tv2_enh_value_index(2), 2);
    EXPECT_STREQ(tv2_enh_value_name(5, 1), "Blurred backdrop");
    EXPECT_EQ(tv2_enh_value_index(8), 1); // the zoom is on by default
    EXPECT_STREQ(tv2_enh_help(9),
                 "Vehicles, aircraft and voxel building parts at two or three times the detail. "
                 "From the next game.");
    // Any index: an empty label, the general help, no values, nothing changed.
    for (int row : {-1, 10, 11, -100000}) {
        EXPECT_STREQ(tv2_enh_label(row), "") << row;
        EXPECT_STREQ(tv2_enh_help(row),
                     "Native additions, not in the original. Each is off in the Original preset.");
        EXPECT_FALSE(tv2_enh_automatic(row));
        EXPECT_EQ(tv2_enh_value_count(row), 0);
        EXPECT_STREQ(tv2_enh_value_name(row, 0), "");
        EXPECT_EQ(tv2_enh_value_index(row), 0);
        tv2_enh_set_value(row, 0);
    }
    // Row 2 has four values, so 4 is the first index past the end. The check after the loop shows
    // that the refused sets left the stored 1.5x, index 2, in the working copy.
    for (int value : {-1, 4, 1000}) {
        tv2_enh_set_value(2, value);
        EXPECT_STREQ(tv2_enh_value_name(2, value), "");
    }
    EXPECT_EQ(tv2_enh_value_index(2), 2);
}

TEST_F(Enhancements, OnATouchDeviceFullscreenFollowsTheDisplay) {
    host.touch = true;
    start({}, nullptr);
    tv2_enh_begin();
    EXPECT_TRUE(tv2_enh_automatic(0));
    EXPECT_EQ(tv2_enh_value_count(0), 1);
    EXPECT_STREQ(tv2_enh_value_name(0, 0), "Automatic");
    EXPECT_STREQ(tv2_enh_value_name(0, 1), "");
    EXPECT_EQ(tv2_enh_value_index(0), 0);
    // The row has a single value here, so index 1 is out of range and is ignored as on any other
    // row.
    tv2_enh_set_value(0, 1);
    EXPECT_EQ(tv2_enh_value_index(0), 0);
    EXPECT_STREQ(tv2_enh_help(0), "Fullscreen follows the display here.");
    EXPECT_STREQ(tv2_enh_label(8), "Pinch zoom");
    EXPECT_STREQ(tv2_enh_help(7),
                 "Modern: a tap selects, a two-finger tap or a held tap orders, a swipe scrolls.");
    // Drops whatever the start handed to the host, so that the list below holds the accept's calls
    // alone. It has no fullscreen entry because the row is automatic, yet the log still reports
    // the window state the host answered.
    host.calls.clear();
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"scaling 0", "vsync false", "menu fill 0"}));
    EXPECT_NE(log.find(", fullscreen off\n"), std::string::npos) << log;
}

TEST_F(Enhancements, TheModRowListsTheModsAndTheRunningOne) {
    struct Case {
        std::vector<std::string> mods;
        const char* running;
        bool restarts;
        std::vector<std::string> names; // the row's values
        int index;                      // its value when the page opens
        const char* help;
    };
    // A running mod that is missing from the list is put in directly after "None", so "Gone" gets
    // index 1 and A and B move up to 2 and 3. A running mod that is listed keeps its place: B is
    // at index 2. The flag for restarting changes the last sentence of the help and nothing else
    // in the row.
    const Case cases[] = {
        {{}, "", true, {"None"}, 0, "No mods: put a mod's folder in a Mods folder. Restarts the game."},
        {{}, "", false, {"None"}, 0, "No mods: put a mod's folder in a Mods folder. From the next start."},
        {{"A", "B"},
         "Gone",
         true,
         {"None", "Gone", "A", "B"},
         1,
         "Game files from a folder in Mods; saves kept per mod. Restarts the game."},
        {{"A", "B"},
         "B",
         false,
         {"None", "A", "B"},
         2,
         "Game files from a folder in Mods; saves kept per mod. From the next start."},
    };
    for (const Case& c : cases) {
        SetUp();
        mods = c.mods;
        tv2_enhancements_mods(list_mods, c.running, switch_to, c.restarts);
        start({}, nullptr);
        ::testing::internal::CaptureStderr();
        tv2_enh_begin();
        ::testing::internal::GetCapturedStderr();
        // Fatal on purpose: every check below addresses row 10, which would be out of range if the
        // mod row were absent.
        ASSERT_EQ(tv2_enh_rows(), 11);
        EXPECT_STREQ(tv2_enh_label(10), "Mod");
        std::vector<std::string> names;
        for (int v = 0; v < tv2_enh_value_count(10); ++v) names.push_back(tv2_enh_value_name(10, v));
        EXPECT_EQ(names, c.names) << c.running;
        EXPECT_EQ(tv2_enh_value_index(10), c.index) << c.running;
        EXPECT_STREQ(tv2_enh_help(10), c.help) << c.running;
        // This row differs from the others at a negative index: it answers "None", where row 2
        // gives an empty name for -1. One past the last value is empty on both.
        EXPECT_STREQ(tv2_enh_value_name(10, -1), "None");
        EXPECT_STREQ(tv2_enh_value_name(10, int(c.names.size())), "");
    }
}

// Titles and descriptions from the mod's manifest; the folder name stands in for a missing title.
bool mod_info(const char* name, std::string* title, std::string* description) {
    if (std::string(name) == "A") {
        *title = "Alpha";
        *description = "The alpha mod.";
        return true;
    }
    // False leaves both strings untouched, and the row falls back to the folder name and the
    // general help, as B shows in the test below.
    return false;
}

TEST_F(Enhancements, AModsTitleAndDescriptionComeFromItsInfo) {
    mods = {"A", "B"};
    // A null running name means no mod is running, so the list gets no extra entry and holds just
    // "None" and the two folders.
    tv2_enhancements_mods(list_mods, nullptr, switch_to, true);
    tv2_enhancements_mod_info(mod_info);
    start({}, nullptr);
    ::testing::internal::CaptureStderr();
    tv2_enh_begin();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "enhancements: Mod row: None, Alpha, B\n");
    tv2_enh_set_value(10, 1);
    // The help follows the value chosen in the working copy, not the running mod, so it changes
    // with each set and before any accept.
    EXPECT_STREQ(tv2_enh_help(10), "The alpha mod.");
    tv2_enh_set_value(10, 2);
    EXPECT_STREQ(tv2_enh_help(10),
                 "Game files from a folder in Mods; saves kept per mod. Restarts the game.");
    tv2_enh_set_value(10, 3); // out of range: ignored
    EXPECT_EQ(tv2_enh_value_index(10), 2);
}

TEST_F(Enhancements, AcceptingAnotherModCallsTheSwitchAndTheSameModDoesNot) {
    mods = {"A", "B"};
    // "Gone" is running but not listed, so the row's values are None 0, Gone 1, A 2 and B 3. The
    // indexes used below rest on that order.
    tv2_enhancements_mods(list_mods, "Gone", switch_to, true);
    start({}, nullptr);
    tv2_enh_begin();
    tv2_enh_set_value(10, 0);
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("enhancements: mod none chosen (running Gone)\n"), std::string::npos) << log;
    EXPECT_EQ(switches, std::vector<std::string>{""});
    // The running mod is still the running one for the rest of the run.
    tv2_enh_begin();
    EXPECT_EQ(tv2_enh_value_index(10), 1);
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    // The search text ends in "mod " in lower case, which the settings line cannot match: it has
    // "modern" or "classic" there. Finding nothing means the accept reported no mod choice.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("enhancements: mod "), std::string::npos);
    EXPECT_EQ(switches.size(), 1u);
    // Another mod by name.
    tv2_enh_begin();
    tv2_enh_set_value(10, 3);
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("enhancements: mod B chosen (running Gone)\n"),
              std::string::npos);
    EXPECT_EQ(switches, (std::vector<std::string>{"", "B"}));
}

TEST_F(Enhancements, AcceptWritesEveryStoredRowInTableOrderAndHandsTheHostItsChoices) {
    start({{"enh_uisize", "2"}}, nullptr);
    host.calls.clear();
    tv2_enh_begin();
    // The rows are set out of order (4, 1, 5, 0) so that the expected writes can only come from
    // the table's order. Unchanged rows are written too, such as the stored size 2 and the
    // defaults. Row 0 is not stored: it reaches the host alone.
    tv2_enh_set_value(4, 2); // smooth
    tv2_enh_set_value(1, 1); // vertical sync on
    tv2_enh_set_value(5, 1); // blurred backdrop
    tv2_enh_set_value(0, 1); // full screen
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(writes,
              (std::vector<std::string>{"enh_vsync=on", "enh_uisize=2", "enh_mapzoom=1", "enh_scaling=smooth",
                                        "enh_menufill=backdrop", "enh_queuefive=off", "enh_controls=classic",
                                        "enh_zoomgestures=on", "enh_hdvehicles=off"}));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"scaling 2", "vsync true", "menu fill 1", "fullscreen true"}));
    EXPECT_EQ(
        log,
        "enhancements: accepted vsync on, scaling smooth, interface 2x, map zoom 1x, menu fill backdrop, "
        "queue five off, controls classic, fullscreen on\n");
    // The window already full screen: the same wish switches nothing; the other one does.
    host.fullscreen = true;
    host.calls.clear();
    tv2_enh_begin();
    EXPECT_EQ(tv2_enh_value_index(0), 1);
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    // Scaling, vertical sync and menu fill are handed over on every accept; the fourth call, for
    // the window, is the one left out.
    EXPECT_EQ(host.calls.size(), 3u);
    tv2_enh_begin();
    tv2_enh_set_value(0, 0);
    tv2_enh_accept();
    const std::string last = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(host.calls.back(), "fullscreen false");
    EXPECT_NE(last.find(", fullscreen off\n"), std::string::npos) << last;
}

TEST_F(Enhancements, AnAcceptWithoutASessionChangesNothing) {
    start({{"enh_controls", "modern"}}, nullptr);
    // Full screen, a running mod and modern controls are all set away from their defaults, so an
    // accept that used an unfilled working copy would show up as a window switch, a mod switch or
    // a changed row.
    host.fullscreen = true;
    mods = {"A"};
    tv2_enhancements_mods(list_mods, "A", switch_to, true);
    host.calls.clear();
    ::testing::internal::CaptureStderr();
    tv2_enh_accept();
    tv2_enh_begin();
    tv2_enh_accept();
    tv2_enh_accept(); // the session ended with the first accept
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The message has to open the log, for the accept before any session, and the reverse search
    // has to find it again further on, for the accept after the session ended.
    EXPECT_EQ(log.find("enhancements: accept without an open session: nothing changed\n"), 0u) << log;
    EXPECT_NE(log.rfind("enhancements: accept without an open session: nothing changed\n"), 0u) << log;
    EXPECT_TRUE(tv2_enh_modern_controls());
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(host.calls.size(), 3u); // the one accept's presentation, no window switch
    EXPECT_EQ(stored["enh_controls"], "modern");
}

// One case of the sidebar's rows: interface size, render scale, screen rows, rows and split.
struct RowsCase {
    const char* size;
    int scale;
    int screen;
    int rows;
    double factor; // 0: no split
};

TEST_F(Enhancements, TheSidebarRowsFollowTheInterfaceSizeAndRenderScale) {
    // At render scale 1 the split factor is the screen rows divided by the sidebar rows, as in 909
    // / 612. At scale 2 it is the size times the scale: 1.5 times 2 gives 3, although 1168 / 400
    // is 2.92. Where the sidebar has as many rows as the screen, there is no split.
    const RowsCase cases[] = {
        {"1", 1, 600, 600, 0},
        {"1.5", 1, 768, 512, 1.5},
        {"1.5", 1, 909, 612, 909.0 / 612},
        {"1.5", 1, 753, 512, 753.0 / 512},
        {"2", 1, 1080, 540, 2.0},
        {"2", 1, 600, 362, 600.0 / 362},
        {"2", 1, 300, 300, 0},
        {"1.25", 1, 1024, 818, 1024.0 / 818},
        {"1", 2, 1168, 600, 2.0},
        {"1.5", 2, 1168, 400, 3.0},
    };
    for (const RowsCase& c : cases) {
        SetUp();
        start({{"enh_uisize", c.size}}, nullptr);
        tv2_enh_set_render_scale(c.scale);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(tv2_enh_sidebar_height(c.screen), c.rows) << c.size << " " << c.scale << " " << c.screen;
        tv2_enh_sidebar_height(c.screen); // unchanged: said once
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, "enhancements: sidebar " + std::to_string(c.rows) + " of " + std::to_string(c.screen) +
                           " screen rows (interface " + c.size + "x)\n");
        // -1 cannot be a real factor, so finding it unchanged shows that a refused split does not
        // write to the output.
        double factor = -1;
        EXPECT_EQ(tv2_enh_sidebar_split(c.screen, &factor), c.factor != 0) << c.size << " " << c.screen;
        if (c.factor != 0) {
            EXPECT_DOUBLE_EQ(factor, c.factor);
        } else {
            EXPECT_EQ(factor, -1);
        }
        // The split is offered for the height it was computed for only.
        EXPECT_FALSE(tv2_enh_sidebar_split(c.screen + 2, &factor));
    }
}

TEST_F(Enhancements, TheSidebarRowsEqualTheModelForEverySizeScaleAndHeight) {
    // `SIDEBAR_ROWS_MODEL` is a string literal supplied by the build and joined to the command at
    // compile time. The model prints one line per combination: size, scale, height, expected rows
    // and the button test's answer.
    std::FILE* pipe = popen("/usr/bin/python3 " SIDEBAR_ROWS_MODEL, "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    // The output is read to its end before the close, so the model can finish writing. A failed
    // model ends the test here, with its output as the message, instead of leaving too few lines
    // to compare.
    ASSERT_EQ(pclose(pipe), 0) << text;
    std::istringstream lines(text);
    std::string size, last_size;
    int scale = 0, last_scale = 0, height = 0, rows = 0, inside = 0, compared = 0, wrong = 0;
    while (lines >> size >> scale >> height >> rows >> inside) {
        // A size is fixed for a run, so a new one needs a reset and a fresh read. It is passed as
        // the override because no store is installed, and the map zoom query is there to trigger
        // the read while its log line is captured.
        if (size != last_size) {
            enhancements::reset_run();
            setenv("TV2_NATIVE_ENHANCEMENTS", ("uisize=" + size).c_str(), 1);
            ::testing::internal::CaptureStderr();
            tv2_enh_map_zoom();
            ::testing::internal::GetCapturedStderr();
            last_size = size;
        }
        if (scale != last_scale) tv2_enh_set_render_scale(last_scale = scale);
        const int got = tv2_enh_sidebar_rows_for(height);
        // `wrong` goes up on a mismatch only, since the comparison is evaluated first. It is
        // shared with the button check and stops the reports after ten, so that one broken formula
        // does not print thousands of failures.
        if (got != rows && wrong++ < 10)
            ADD_FAILURE() << size << " " << scale << " " << height << ": " << got << ", model " << rows;
#if !TV2_EDITION_QM
        if (tv2_enh_sidebar_buttons_inside(height) != (inside != 0) && wrong++ < 10)
            ADD_FAILURE() << "button test at " << height;
#endif
        ++compared;
    }
    // 48,000 combinations have to have been compared. This catches a model that exits normally but
    // prints too little, or a line the stream could not parse, which would end the loop early.
    EXPECT_EQ(compared, 4 * 3 * 4000);
}

TEST_F(Enhancements, TheLayoutValuesKeepWhatTheirSettersAllow) {
    // Anything below 1 is kept as 1, so 0 and -3 both become 1 and the scale can be used as a
    // divisor.
    for (const auto& [given, kept] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {3, 3}, {1, 1}}) {
        tv2_enh_set_render_scale(given);
        EXPECT_EQ(tv2_enh_render_scale(), kept) << given;
    }
    int w = -1, h = -1;
    tv2_enh_set_dialog_box(640, 480);
    EXPECT_TRUE(tv2_enh_dialog_box(&w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // A box with a zero side counts as no box at all. Both outputs are then set to 0, the width of
    // 800 included, so a caller does not see half a box.
    tv2_enh_set_dialog_box(800, 0);
    EXPECT_FALSE(tv2_enh_dialog_box(&w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    tv2_enh_set_dialog_screen(1);
    EXPECT_TRUE(tv2_enh_dialog_screen());
    tv2_enh_set_dialog_screen(0);
    EXPECT_FALSE(tv2_enh_dialog_screen());
}

TEST_F(Enhancements, TheMapViewCountsChangesOnce) {
    ::testing::internal::CaptureStderr();
    // The first four numbers are the map area and the last four the place it fills on the picture.
    // 960 over 480 gives the logged 2.00x. The identical second call neither logs nor raises the
    // generation.
    tv2_enh_map_view(10, 20, 480, 300, 0, 0, 960, 600);
    tv2_enh_map_view(10, 20, 480, 300, 0, 0, 960, 600);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "enhancements: map view 480x300 at 10,20 for 960x600 (map zoom 2.00x)\n");
    EXPECT_EQ(tv2_enh_map_generation(), 1);
    tv2_enh_map_show(0, 0, 480, 300);
    tv2_enh_map_show(0, 0, 480, 300);
    EXPECT_EQ(tv2_enh_map_generation(), 2);
    ::testing::internal::CaptureStderr();
    // An empty map area is logged as 1.00x instead of dividing by its zero width. It still differs
    // from the previous view, so the generation goes up to 3.
    tv2_enh_map_view(0, 0, 0, 0, 0, 0, 960, 600);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "enhancements: map view 0x0 at 0,0 for 960x600 (map zoom 1.00x)\n");
    EXPECT_EQ(tv2_enh_map_generation(), 3);
}

TEST_F(Enhancements, TheShownAreaIsOfferedOnlyWhenItZoomsInsideThePicture) {
    struct Case {
        int full[4];
        double show[4];
        bool in_play;
        int picture_w, picture_h;
        bool shown;
    };
    // The shown area counts as zoomed when it is smaller than `full` in at least one direction,
    // and `full` has to lie within the picture: 200 + 632 is 832, past 800, and 40 + 568 is 608,
    // past 600. In the last case 2147483000 + 2000 does not fit an int, so the sum has to be made
    // in a wider type.
    const Case cases[] = {
        {{0, 0, 632, 568}, {10, 10, 316, 284}, true, 800, 600, true},
        {{0, 0, 632, 568}, {10, 10, 632, 284}, true, 800, 600, true}, // lower only
        {{0, 0, 632, 568}, {0, 0, 632, 568}, true, 800, 600, false},  // as large: nothing zoomed
        {{0, 0, 632, 568}, {0, 0, 700, 600}, true, 800, 600, false},
        {{200, 0, 632, 568}, {10, 10, 316, 284}, true, 800, 600, false}, // past the picture's width
        {{0, 40, 632, 568}, {10, 10, 316, 284}, true, 800, 600, false},  // past its height
        {{-1, 0, 632, 568}, {10, 10, 316, 284}, true, 800, 600, false},
        {{0, 0, 632, 568}, {10, 10, 0, 284}, true, 800, 600, false},
        {{0, 0, 632, 568}, {10, 10, 316, 284}, false, 800, 600, false}, // not in play
        {{2147483000, 0, 2000, 568}, {10, 10, 316, 284}, true, 2147483647, 600, false},
    };
    for (const Case& c : cases) {
        SetUp();
        tv2_enh_in_play(c.in_play);
        ::testing::internal::CaptureStderr();
        // The map area is half of `full` in both directions, so the view itself is a valid 2x zoom
        // in every case and the outcome depends on the shown area, the position and the play
        // state.
        tv2_enh_map_view(0, 0, c.full[2] / 2, c.full[3] / 2, c.full[0], c.full[1], c.full[2], c.full[3]);
        ::testing::internal::GetCapturedStderr();
        tv2_enh_map_show(c.show[0], c.show[1], c.show[2], c.show[3]);
        double shown[4] = {-1, -1, -1, -1};
        int full[4] = {-1, -1, -1, -1};
        EXPECT_EQ(tv2_enh_map_shown(c.picture_w, c.picture_h, shown, full), c.shown)
            << c.full[0] << " " << c.show[2];
        if (c.shown) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(shown[i], c.show[i]);
                EXPECT_EQ(full[i], c.full[i]);
            }
        } else {
            EXPECT_EQ(shown[0], -1);
            EXPECT_EQ(full[0], -1);
        }
        int view[4] = {};
        // This answer does not depend on the shown area. The cases whose shown area is too large
        // or has no width are refused above but still count as zoomed here, because their `full`
        // rectangle fits. The casts keep the sums of the last case from overflowing.
        const bool zoomed = c.in_play && c.full[0] >= 0 && c.full[1] >= 0 &&
                            (long long)c.full[0] + c.full[2] <= c.picture_w &&
                            (long long)c.full[1] + c.full[3] <= c.picture_h;
        EXPECT_EQ(tv2_enh_map_zoomed(c.picture_w, c.picture_h, view, full), zoomed) << c.full[0];
        int tactical[4] = {};
        EXPECT_EQ(tv2_enh_tactical_rect(tactical), c.in_play);
    }
}

TEST_F(Enhancements, LoadingIsShownFromTheLoadUntilPlayResumes) {
    EXPECT_FALSE(tv2_enh_loading_shown());
    tv2_enh_in_play(true);
    // The load is noted while play is still on but stays hidden until play stops. A repeated stop
    // keeps it shown. Resuming play clears the note, so the last stop, with no new load before it,
    // shows nothing.
    tv2_enh_loading();
    EXPECT_FALSE(tv2_enh_loading_shown()); // still in play
    tv2_enh_in_play(false);
    EXPECT_TRUE(tv2_enh_loading_shown());
    tv2_enh_in_play(false);
    EXPECT_TRUE(tv2_enh_loading_shown());
    EXPECT_FALSE(tv2_enh_game_in_play());
    tv2_enh_in_play(true);
    EXPECT_TRUE(tv2_enh_game_in_play());
    EXPECT_FALSE(tv2_enh_loading_shown());
    tv2_enh_in_play(false);
    EXPECT_FALSE(tv2_enh_loading_shown());
}

} // namespace
