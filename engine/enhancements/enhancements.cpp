// The player's enhancement choices and the layout facts shared with the host: the ten rows with
// their presets, the values in force and the options session's working copy, the settings store,
// the mod row, and the render scale, dialog box, sidebar rows, map rectangles and play state.
#include "enhancements/enhancements.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// The host's presentation and window calls; absent from programs without the SDL host, which then
// keep their own presentation.
extern "C" {
// A weak function that no linked object defines has a null address, so the code below tests each
// of these before calling it. A direct call without that test would crash a program that has no
// host.
void tv2_host_set_picture_scaling(int setting) __attribute__((weak));
void tv2_host_set_vsync(bool on) __attribute__((weak));
void tv2_host_set_menu_fill(int mode) __attribute__((weak));
void tv2_host_set_fullscreen(bool on) __attribute__((weak));
bool tv2_sdl_host_fullscreen() __attribute__((weak));
bool tv2_host_touch() __attribute__((weak));
}

namespace {

// The entries of values and names pair up by index: values holds the text that is compared and
// stored, names the text that is shown. The key names the row in the value maps and, with "enh_"
// in front, in the settings store. A row with stored false is neither read from the store nor
// written to it.
struct Row {
    const char* key;
    const char* label;
    const char* help;
    std::vector<const char*> values;
    std::vector<const char*> names;
    bool stored;
};

using Values = std::map<std::string, std::string>;

// Must equal the number of entries in the table below, because settings_row checks an index
// against it before rows() is indexed. The mod row has no table entry and takes the index just
// past the last one.
constexpr int ROW_COUNT = 10;
constexpr int MOD_ROW = ROW_COUNT;

// The position in this table is the row number the callers use. Fullscreen has to stay first,
// since automatic and tv2_enh_value_index test for row 0. The first value of a row is its default,
// except for zoomgestures.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"fullscreen",
         "Fullscreen",
         "Fill the screen (also Cmd+Return or Cmd+F).",
         {"off", "on"},
         {"Off", "On"},
         false},
        {"vsync",
         "Vertical sync",
         "Draw in step with the display to avoid tearing.",
         {"off", "on"},
         {"Off", "On"},
         true},
        {"uisize",
         "Game interface size",
         "The sidebar in play, larger than the map. From the next game.",
         {"1", "1.25", "1.5", "2"},
         {"1x", "1.25x", "1.5x", "2x"},
         true},
        {"mapzoom",
         "Map zoom",
         "The map in play shown larger. From the next game. Below 1x: the zoom row.",
         {"1", "1.25", "1.5", "2"},
         {"1x", "1.25x", "1.5x", "2x"},
         true},
        {"scaling",
         "Picture scaling",
         "Sharp keeps pixel edges, Nearest is blocky, Smooth softens.",
         {"sharp", "nearest", "smooth"},
         {"Sharp", "Nearest", "Smooth"},
         true},
        {"menufill",
         "Menu fill",
         "Menus on large screens: the bands show the menu blurred, or the menu is scaled to fit.",
         {"off", "backdrop", "fit"},
         {"Off", "Blurred backdrop", "Scale to fit"},
         true},
        {"queuefive",
         "Queue five with Shift",
         "Shift-click a build icon: five of it; Shift-right-click: five fewer.",
         {"off", "on"},
         {"Off", "On"},
         true},
        {"controls",
         "Controls",
         "Modern: left click selects, right click orders, right drag scrolls.",
         {"classic", "modern"},
         {"Classic", "Modern"},
         true},
        {"zoomgestures",
         "Trackpad and wheel zoom",
         "The wheel or a trackpad pinch over the map zooms it in play, 0.5x to 3x (Map zoom is where it "
         "starts).",
         {"off", "on"},
         {"Off", "On"},
         true},
        {"hdvehicles",
         "HD vehicles",
         "Vehicles, aircraft and voxel building parts at two or three times the detail. From the next game.",
         {"off", "2", "3"},
         {"Off", "2x", "3x"},
         true},
    };
    return table;
}

const Row* find_row(const std::string& key) {
    for (const Row& row : rows())
        if (key == row.key) return &row;
    return nullptr;
}

const char* default_value(const Row& row) {
    return std::strcmp(row.key, "zoomgestures") == 0 ? "on" : row.values.front();
}

// The original preset sets each row but fullscreen. The enhanced one names five rows, so choosing
// it leaves interface size, map zoom, controls and zoom gestures as the player had them.
const Values& preset_values(bool better) {
    static const Values original = {{"vsync", "off"},        {"scaling", "sharp"},  {"uisize", "1"},
                                    {"mapzoom", "1"},        {"menufill", "off"},   {"queuefive", "off"},
                                    {"controls", "classic"}, {"hdvehicles", "off"}, {"zoomgestures", "off"}};
    static const Values enhanced = {{"vsync", "on"},
                                    {"scaling", "smooth"},
                                    {"menufill", "backdrop"},
                                    {"queuefive", "on"},
                                    {"hdvehicles", "2"}};
    return better ? enhanced : original;
}

// The one way a value enters a map: a preset's entries, or a row's own value; anything else is
// ignored.
void set_value(Values& map, const std::string& key, const std::string& value) {
    if (key == "preset") {
        if (value != "original" && value != "enhanced") return;
        for (const auto& [k, v] : preset_values(value == "enhanced")) map[k] = v;
        return;
    }
    const Row* row = find_row(key);
    if (!row) return;
    // A text that is not in the row's list changes nothing, so an unusable stored or override
    // value leaves the earlier one standing.
    for (const char* allowed : row->values)
        if (value == allowed) {
            map[key] = value;
            return;
        }
}

// Everything of one engine run.
struct State {
    // current holds the choices in force and pending the options session's copy. While a session
    // is open pending also carries "fullscreen" and, with a mod list, "mod"; the accept takes both
    // out before it copies.
    Values current, pending;
    EnhancementGet store_get = nullptr;
    // Null while an override is in force, which is what keeps the accept from writing to the
    // store.
    EnhancementSet store_set = nullptr;
    bool loaded = false;
    // The override as read at the load, kept so that stored values read later do not beat it.
    bool override_set = false;
    std::string override_text;
    bool session_open = false;

    ModListFunction mod_list = nullptr;
    std::string mod_running;
    ModSwitchFunction mod_switch = nullptr;
    bool mod_restarts = true;
    ModInfoFunction mod_info = nullptr;
    // Parallel lists, filled when a session begins. Value 0 of the mod row means no mod, so value
    // n belongs to index n - 1.
    std::vector<std::string> mod_names, mod_titles, mod_descriptions;
    // These own the characters behind pointers returned to callers, so such a pointer holds only
    // until the text is next rebuilt or the state is reset.
    std::string help_text, preset_text;

    int render_scale = 1;
    int dialog_screen = 0;
    int dialog_box_w = 0, dialog_box_h = 0;
    // The last sidebar height worked out and the screen height it was worked out for;
    // tv2_enh_sidebar_split answers for that screen height alone.
    int sidebar_rows = 0, sidebar_for = 0;
    // Rectangles are stored as x, y, width, height, so indices 2 and 3 are the sizes.
    int view_rect[4] = {}, full_rect[4] = {};
    double show_rect[4] = {};
    int show_generation = 0;
    bool in_play = false;
    bool loading = false;
};

State S;

// Returns a reference into the current map, or to a static empty string for a missing key. Do not
// keep it across an accept, which replaces the map's contents.
const std::string& value_of(const char* key) {
    static const std::string none;
    const auto it = S.current.find(key);
    return it == S.current.end() ? none : it->second;
}

bool touch_device() {
    return tv2_host_touch && tv2_host_touch();
}

bool window_fullscreen() {
    return tv2_sdl_host_fullscreen && tv2_sdl_host_fullscreen();
}

// The store getter must be set; both callers check it first.
void read_stored() {
    for (const Row& row : rows()) {
        if (!row.stored) continue;
        const std::string key = std::string("enh_") + row.key;
        set_value(S.current, row.key, S.store_get(key.c_str()));
    }
}

// Entries "key=value" split at commas, untrimmed; a later entry wins. The override holds for this
// run only, so nothing is written back while it is in force.
void apply_override() {
    if (!S.override_set) return;
    const std::string& text = S.override_text;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string entry =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The entry is split at its first equals sign; one without any is skipped.
        const size_t equals = entry.find('=');
        if (equals != std::string::npos)
            set_value(S.current, entry.substr(0, equals), entry.substr(equals + 1));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The store function may have been installed just before this call, so it is dropped each time
    // the override is applied, not just at the load.
    S.store_set = nullptr;
}

void load() {
    if (S.loaded) return;
    // Set before the reading, so the environment and the defaults are taken once per run however
    // many queries call this.
    S.loaded = true;
    // The order gives the precedence: defaults first, then stored values, then the override. Each
    // later step replaces only the values it names.
    for (const Row& row : rows()) S.current[row.key] = default_value(row);
    if (S.store_get) read_stored();
    if (const char* text = std::getenv("TV2_NATIVE_ENHANCEMENTS")) {
        S.override_set = true;
        S.override_text = text;
    }
    apply_override();
    std::fprintf(
        stderr,
        "enhancements: vsync %s, scaling %s, interface %sx, map zoom %sx, menu fill %s, queue five %s, "
        "controls %s, hd vehicles %s\n",
        value_of("vsync").c_str(), value_of("scaling").c_str(), value_of("uisize").c_str(),
        value_of("mapzoom").c_str(), value_of("menufill").c_str(), value_of("queuefive").c_str(),
        value_of("controls").c_str(), value_of("hdvehicles").c_str());
}

// Hands over the three choices the host has to be told about; the other choices are fetched
// through their query functions. Any scaling or fill text not named here becomes 0, the sharp
// picture or no fill.
void apply() {
    const std::string& scaling = value_of("scaling");
    const std::string& fill = value_of("menufill");
    if (tv2_host_set_picture_scaling)
        tv2_host_set_picture_scaling(scaling == "nearest" ? 1 : scaling == "smooth" ? 2 : 0);
    if (tv2_host_set_vsync) tv2_host_set_vsync(value_of("vsync") == "on");
    if (tv2_host_set_menu_fill) tv2_host_set_menu_fill(fill == "backdrop" ? 1 : fill == "fit" ? 2 : 0);
}

// A whole decimal text; anything else (trailing characters included) is not a number.
bool read_decimal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // For "1.5x" the parse stops before the x, so the end pointer falls short of the text's end
    // and the text is refused. Infinity and NaN parse completely and are refused by the finite
    // test. On failure out keeps the caller's value.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool mod_row_present() {
    return S.mod_list != nullptr;
}

bool is_mod_row(int row) {
    return mod_row_present() && row == MOD_ROW;
}

bool settings_row(int row) {
    return row >= 0 && row < ROW_COUNT;
}

// On a touch device the fullscreen row offers the single value "Automatic" and ignores changes.
bool automatic(int row) {
    return row == 0 && touch_device();
}

const std::string& pending_of(const char* key) {
    static const std::string none;
    const auto it = S.pending.find(key);
    return it == S.pending.end() ? none : it->second;
}

// Compares just the keys the preset names. The enhanced preset therefore still matches after the
// interface size or the controls are changed.
bool matches(const Values& preset) {
    for (const auto& [k, v] : preset) {
        const auto it = S.pending.find(k);
        if (it == S.pending.end() || it->second != v) return false;
    }
    return true;
}

bool buttons_inside(long long r) {
    // The divisions drop the remainder, so each term is the start of a 50-row step plus an offset.
    // For r = 360 the first term is 2 * 50 + 261 = 361, which is too large; for r = 362 both terms
    // are 361 and the height passes.
    return ((r - 252) / 50) * 50 + 261 <= r && ((r - 260) / 50) * 50 + 261 <= r;
}

// The full rectangle lies in a picture of that size, and an area of w by h is smaller than it in
// at least one direction.
bool zoomed_inside(int width, int height, double w, double h) {
    const int* f = S.full_rect;
    // Written as a negated comparison so that a NaN size is refused as well.
    if (!S.in_play || !(w > 0) || !(h > 0)) return false;
    if (w >= f[2] && h >= f[3]) return false;
    if (f[0] < 0 || f[1] < 0) return false;
    // Widened to 64 bits before adding, so that a large position plus a large size cannot overflow
    // int.
    return int64_t(f[0]) + f[2] <= width && int64_t(f[1]) + f[3] <= height;
}

} // namespace

namespace enhancements {
void reset_run() {
    // Clears the loaded flag too, so the next query reads the environment again. Text pointers
    // handed out earlier are no longer valid after this.
    S = State{};
}
} // namespace enhancements

void tv2_enhancements_store(EnhancementGet get, EnhancementSet set) {
    S.store_get = get;
    S.store_set = set;
    // A query before the store read no stored values; without reading them now, the first accept
    // would write the defaults over the player's choices.
    if (S.loaded && get) {
        read_stored();
        // The override goes on again after the stored values, which would otherwise replace it.
        apply_override();
        std::fputs("enhancements: stored values read after an early query\n", stderr);
    }
}

void tv2_enhancements_mods(ModListFunction list, const char* running, ModSwitchFunction switch_to,
                           bool restarts) {
    // A null list takes the mod row away, since its presence is tested by this pointer alone.
    S.mod_list = list;
    S.mod_running = running ? running : "";
    S.mod_switch = switch_to;
    S.mod_restarts = restarts;
}

void tv2_enhancements_mod_info(ModInfoFunction info) {
    S.mod_info = info;
}

extern "C" {

void tv2_enhancements_start() {
    load();
    apply();
}

bool tv2_enh_queue_five() {
    load();
    return value_of("queuefive") == "on";
}

void tv2_enh_set_queue_five(bool on) {
    // The load has to come first: if it ran at a later query, it would put the default or stored
    // value over this choice.
    load();
    S.current["queuefive"] = on ? "on" : "off";
}

bool tv2_enh_modern_controls() {
    load();
    return value_of("controls") == "modern";
}

bool tv2_enh_zoom_gestures() {
    load();
    return value_of("zoomgestures") == "on";
}

int tv2_enh_hd_vehicles() {
    load();
    const std::string& hd = value_of("hdvehicles");
    return hd == "3" ? 3 : hd == "2" ? 2 : 0;
}

double tv2_enh_map_zoom() {
    load();
    double zoom = 1;
    // A text that is no number, or a zoom outside 1 to 4, gives 1, so callers can divide by the
    // result.
    if (!read_decimal(value_of("mapzoom"), zoom) || zoom < 1 || zoom > 4) return 1;
    return zoom;
}

void tv2_enh_begin() {
    load();
    S.pending = S.current;
    // Taken from the window rather than from the current map, because fullscreen can be changed
    // outside the options session.
    S.pending["fullscreen"] = window_fullscreen() ? "on" : "off";
    S.session_open = true;
    if (!mod_row_present()) return;
    S.mod_names = S.mod_list();
    // A running mod that the list does not contain is put in front. Without this the row would
    // show "None" while that mod is running.
    if (!S.mod_running.empty()) {
        bool listed = false;
        for (const std::string& name : S.mod_names) listed = listed || name == S.mod_running;
        if (!listed) S.mod_names.insert(S.mod_names.begin(), S.mod_running);
    }
    S.mod_titles.clear();
    S.mod_descriptions.clear();
    std::string line = "None";
    for (const std::string& name : S.mod_names) {
        std::string title, description;
        if (S.mod_info) S.mod_info(name.c_str(), &title, &description);
        // Without an info reader, or when it gives no title, the mod's name stands in, so titles
        // and names keep the same length.
        if (title.empty()) title = name;
        line += ", " + title;
        S.mod_titles.push_back(title);
        S.mod_descriptions.push_back(description);
    }
    std::fprintf(stderr, "enhancements: Mod row: %s\n", line.c_str());
    S.pending["mod"] = S.mod_running;
}

int tv2_enh_rows() {
    return mod_row_present() ? ROW_COUNT + 1 : ROW_COUNT;
}

const char* tv2_enh_label(int row) {
    if (is_mod_row(row)) return "Mod";
    if (!settings_row(row)) return "";
    const Row& r = rows()[size_t(row)];
    if (std::strcmp(r.key, "zoomgestures") == 0 && touch_device()) return "Pinch zoom";
    return r.label;
}

const char* tv2_enh_help(int row) {
    if (is_mod_row(row)) {
        const std::string& chosen = pending_of("mod");
        for (size_t i = 0; i < S.mod_names.size(); ++i) {
            if (S.mod_names[i] != chosen) continue;
            // A chosen mod without a description falls through to the general help text below.
            if (S.mod_descriptions[i].empty()) break;
            S.help_text = S.mod_descriptions[i];
            return S.help_text.c_str();
        }
        const bool none = S.mod_names.empty();
        if (S.mod_restarts)
            return none ? "No mods: put a mod's folder in a Mods folder. Restarts the game."
                        : "Game files from a folder in Mods; saves kept per mod. Restarts the game.";
        return none ? "No mods: put a mod's folder in a Mods folder. From the next start."
                    : "Game files from a folder in Mods; saves kept per mod. From the next start.";
    }
    if (row < 0 || row >= tv2_enh_rows())
        return "Native additions, not in the original. Each is off in the Original preset.";
    if (automatic(row)) return "Fullscreen follows the display here.";
    const Row& r = rows()[size_t(row)];
    const bool touch = touch_device();
    if (std::strcmp(r.key, "zoomgestures") == 0 && touch)
        return "Two fingers pinching over the map zoom it in play, 0.5x to 3x (Map zoom is where it starts).";
    if (std::strcmp(r.key, "controls") == 0 && touch)
        return "Modern: a tap selects, a two-finger tap or a held tap orders, a swipe scrolls.";
    if (std::strcmp(r.key, "queuefive") == 0 && touch)
        return "With the toolbar's Add on, a tap on a build icon queues five, a held tap removes five.";
    return r.help;
}

bool tv2_enh_automatic(int row) {
    return automatic(row);
}

int tv2_enh_value_count(int row) {
    // One more than the number of mods, for the "None" at value 0.
    if (is_mod_row(row)) return 1 + int(S.mod_names.size());
    if (!settings_row(row)) return 0;
    if (automatic(row)) return 1;
    return int(rows()[size_t(row)].values.size());
}

const char* tv2_enh_value_name(int row, int value) {
    if (is_mod_row(row)) {
        if (value <= 0) return "None";
        if (size_t(value) <= S.mod_titles.size()) return S.mod_titles[size_t(value) - 1].c_str();
        return "";
    }
    if (!settings_row(row) || value < 0 || value >= tv2_enh_value_count(row)) return "";
    if (automatic(row)) return "Automatic";
    return rows()[size_t(row)].names[size_t(value)];
}

int tv2_enh_value_index(int row) {
    if (is_mod_row(row)) {
        const std::string& chosen = pending_of("mod");
        for (size_t i = 0; i < S.mod_names.size(); ++i)
            if (S.mod_names[i] == chosen) return int(i) + 1;
        return 0;
    }
    if (!settings_row(row) || automatic(row)) return 0;
    const Row& r = rows()[size_t(row)];
    // Before the first session the working copy is empty, and after an accept it lacks fullscreen.
    // The row then shows the window's state or its default instead.
    const auto it = S.pending.find(r.key);
    std::string value;
    if (it != S.pending.end())
        value = it->second;
    else if (row == 0)
        value = window_fullscreen() ? "on" : "off";
    else
        value = default_value(r);
    for (size_t i = 0; i < r.values.size(); ++i)
        if (value == r.values[i]) return int(i);
    return 0;
}

void tv2_enh_set_value(int row, int value) {
    if (is_mod_row(row)) {
        // The size itself is a valid value here, because value 0 is "None" and the mods start at
        // 1.
        if (value < 0 || size_t(value) > S.mod_names.size()) return;
        S.pending["mod"] = value == 0 ? std::string() : S.mod_names[size_t(value) - 1];
        return;
    }
    if (!settings_row(row) || automatic(row)) return;
    const Row& r = rows()[size_t(row)];
    if (value < 0 || size_t(value) >= r.values.size()) return;
    S.pending[r.key] = r.values[size_t(value)];
}

void tv2_enh_set_preset(int enhanced) {
    // Changes the working copy only. Neither preset names fullscreen or the mod, so both keep
    // their pending values.
    set_value(S.pending, "preset", enhanced ? "enhanced" : "original");
}

const char* tv2_enh_preset() {
    const char* name = matches(preset_values(false))  ? "Original"
                       : matches(preset_values(true)) ? "Enhanced"
                                                      : "Custom";
    S.preset_text = std::string("Preset: ") + name;
    return S.preset_text.c_str();
}

void tv2_enh_accept() {
    // Only a session's working copy is committed: without one the window would be switched to
    // windowed, the mod to none and every row emptied.
    if (!S.session_open) {
        std::fputs("enhancements: accept without an open session: nothing changed\n", stderr);
        return;
    }
    // Closed at once, so a second accept without a new begin changes nothing.
    S.session_open = false;
    // Both are taken out before the copy: the fullscreen state belongs to the window and the mod
    // to its switch function, so neither stays among the choices in force.
    const bool wish = pending_of("fullscreen") == "on";
    S.pending.erase("fullscreen");
    const std::string chosen = pending_of("mod");
    S.pending.erase("mod");
    S.current = S.pending;
    apply();
    // The window is asked only when its state differs from the wish.
    if (!touch_device() && wish != window_fullscreen() && tv2_host_set_fullscreen)
        tv2_host_set_fullscreen(wish);
    if (S.store_set) {
        for (const Row& row : rows()) {
            if (!row.stored) continue;
            const std::string key = std::string("enh_") + row.key;
            S.store_set(key.c_str(), value_of(row.key).c_str());
        }
    }
    std::fprintf(
        stderr,
        "enhancements: accepted vsync %s, scaling %s, interface %sx, map zoom %sx, menu fill %s, queue "
        "five %s, controls %s, fullscreen %s\n",
        value_of("vsync").c_str(), value_of("scaling").c_str(), value_of("uisize").c_str(),
        value_of("mapzoom").c_str(), value_of("menufill").c_str(), value_of("queuefive").c_str(),
        value_of("controls").c_str(), wish ? "on" : "off");
    // Comes last, after the settings are stored, so they are kept even if the switch function does
    // not return. An empty name asks for no mod.
    if (mod_row_present() && chosen != S.mod_running) {
        std::fprintf(stderr, "enhancements: mod %s chosen (running %s)\n",
                     chosen.empty() ? "none" : chosen.c_str(),
                     S.mod_running.empty() ? "none" : S.mod_running.c_str());
        if (S.mod_switch) S.mod_switch(chosen.c_str());
    }
}

void tv2_enh_set_render_scale(int scale) {
    S.render_scale = scale > 1 ? scale : 1;
}

int tv2_enh_render_scale() {
    return S.render_scale;
}

void tv2_enh_set_dialog_screen(int on) {
    S.dialog_screen = on;
}

bool tv2_enh_dialog_screen() {
    return S.dialog_screen != 0;
}

void tv2_enh_set_dialog_box(int width, int height) {
    // The box is kept whole or not at all: if either size is zero or negative, both become 0, and
    // tv2_enh_dialog_box can judge by the width alone.
    const bool both = width > 0 && height > 0;
    S.dialog_box_w = both ? width : 0;
    S.dialog_box_h = both ? height : 0;
}

bool tv2_enh_dialog_box(int* width, int* height) {
    if (width) *width = S.dialog_box_w;
    if (height) *height = S.dialog_box_h;
    return S.dialog_box_w > 0;
}

int tv2_enh_sidebar_rows_for(int screen_rows) {
    load();
    const long long h = screen_rows;
    const long long s = S.render_scale;
    double v = 1;
    const bool number = read_decimal(value_of("uisize"), v);
    // Without a render scale and at 1x the sidebar simply takes the whole screen height. With a
    // render scale of 2 or more the calculation goes on, and an unreadable or smaller size counts
    // as 1.
    if (s < 2 && (!number || v <= 1)) return screen_rows;
    // 800 rows at 1.25x without a render scale give 640. 1600 rows at render scale 2 and 1x give
    // (1600 + 64 - 32) / 2 = 816.
    const double r =
        s < 2 ? double(h) / v : (double(h) + 32.0 * double(s) - 32.0) / (double(s) * (v > 1 ? v : 1));
    // Halves up, then down to an even row; the bounds keep the conversion defined.
    const double rounded = std::floor(r + 0.5);
    long long rows = rounded < -4e15  ? -4000000000000000LL
                     : rounded > 4e15 ? 4000000000000000LL
                                      : (long long)rounded;
    // The remainder of a negative odd number is -1 in C++, so 2 is added before the second
    // remainder. Thus -3 goes down to -4, not up to -2.
    rows -= ((rows % 2) + 2) % 2;
    // From the minimum of 360 the height grows by two until buttons_inside accepts it, here at
    // 362, or until it reaches the screen height. A screen of 300 rows gets 300, below the
    // minimum.
    if (rows < 360) rows = 360;
    while (rows < h && !buttons_inside(rows)) rows += 2;
    return int(rows < h ? rows : h);
}

int tv2_enh_sidebar_height(int screen_rows) {
    const int rows = tv2_enh_sidebar_rows_for(screen_rows);
    // Logs only when the result or the screen height changes, then remembers the pair for
    // tv2_enh_sidebar_split.
    if (rows != S.sidebar_rows || screen_rows != S.sidebar_for)
        std::fprintf(stderr, "enhancements: sidebar %d of %d screen rows (interface %sx)\n", rows,
                     screen_rows, value_of("uisize").c_str());
    S.sidebar_rows = rows;
    S.sidebar_for = screen_rows;
    return rows;
}

bool tv2_enh_sidebar_split(int screen_rows, double* factor) {
    // Needs an earlier tv2_enh_sidebar_height call for the same screen height. A sidebar as tall
    // as the screen is not split.
    if (S.sidebar_for != screen_rows || S.sidebar_rows <= 0 || S.sidebar_rows >= screen_rows) return false;
    // Uses the same 32-row terms as the height calculation: 1600 rows at render scale 2 with a
    // sidebar of 816 give 1632 / 816 = 2.
    if (factor)
        *factor = (double(screen_rows) + 32.0 * double(S.render_scale) - 32.0) / double(S.sidebar_rows);
    return true;
}

#if !TV2_EDITION_QM
bool tv2_enh_sidebar_buttons_inside(int height) {
    return buttons_inside(height);
}
#endif

void tv2_enh_map_view(int view_x, int view_y, int view_width, int view_height, int full_x, int full_y,
                      int full_width, int full_height) {
    const int view[4] = {view_x, view_y, view_width, view_height};
    const int full[4] = {full_x, full_y, full_width, full_height};
    if (std::memcmp(view, S.view_rect, sizeof view) != 0 ||
        std::memcmp(full, S.full_rect, sizeof full) != 0) {
        // A view without width is reported as 1x, which avoids a division by zero.
        const double zoom = view_width < 1 ? 1.0 : double(full_width) / double(view_width);
        std::fprintf(stderr, "enhancements: map view %dx%d at %d,%d for %dx%d (map zoom %.2fx)\n", view_width,
                     view_height, view_x, view_y, full_width, full_height, zoom);
        // Raised once per call that changes either rectangle, so a reader can compare the number
        // with one it kept instead of comparing the rectangles.
        ++S.show_generation;
    }
    std::memcpy(S.view_rect, view, sizeof view);
    std::memcpy(S.full_rect, full, sizeof full);
}

void tv2_enh_map_show(double x, double y, double width, double height) {
    const double show[4] = {x, y, width, height};
    bool changed = false;
    // Compared by value and not by bytes, so 0.0 and -0.0 count as the same position.
    for (int i = 0; i < 4; ++i) changed = changed || show[i] != S.show_rect[i];
    if (changed) ++S.show_generation;
    std::memcpy(S.show_rect, show, sizeof show);
}

int tv2_enh_map_generation() {
    return S.show_generation;
}

bool tv2_enh_map_shown(int width, int height, double* shown, int* full) {
    // Either output may be null, and neither is written when the answer is false. This reports the
    // fractional area from tv2_enh_map_show; tv2_enh_map_zoomed reports the whole-pixel view.
    if (!zoomed_inside(width, height, S.show_rect[2], S.show_rect[3])) return false;
    for (int i = 0; i < 4; ++i) {
        if (shown) shown[i] = S.show_rect[i];
        if (full) full[i] = S.full_rect[i];
    }
    return true;
}

bool tv2_enh_map_zoomed(int width, int height, int* view, int* full) {
    if (S.view_rect[2] < 1 || S.view_rect[3] < 1) return false;
    if (!zoomed_inside(width, height, S.view_rect[2], S.view_rect[3])) return false;
    for (int i = 0; i < 4; ++i) {
        if (view) view[i] = S.view_rect[i];
        if (full) full[i] = S.full_rect[i];
    }
    return true;
}

bool tv2_enh_tactical_rect(int* full) {
    // Does not ask for a zoom, so the rectangle is also reported while the map is shown at 1x.
    if (!S.in_play || S.full_rect[2] <= 0) return false;
    if (full)
        for (int i = 0; i < 4; ++i) full[i] = S.full_rect[i];
    return true;
}

void tv2_enh_in_play(bool on) {
    S.in_play = on;
    // Play ends the loading state for good: once play is over, loading is not reported again until
    // tv2_enh_loading is called anew.
    if (on) S.loading = false;
}

bool tv2_enh_game_in_play() {
    return S.in_play;
}

void tv2_enh_loading() {
    S.loading = true;
}

bool tv2_enh_loading_shown() {
    return S.loading && !S.in_play;
}

} // extern "C"
