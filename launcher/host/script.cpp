// The input-script player. A script file is outside input: it is read bounded (4 MiB, lines of
// 255 characters, 262,144 events a list) and every number it gives is range-checked before use.
#include "launcher/host/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "winport/core/run_progress.h"

// The window emulation's dialog clocks (its header names types the host keeps opaque).
extern "C" {
int64_t tv2port_dialog_shown_ms(int n);
int64_t tv2port_dialog_settled_ms(int n);
int64_t tv2port_template_shown_ms(uint32_t template_id);
int64_t tv2port_dialog_drawn_ms(int n);
uint32_t tv2port_now_ms();
}

namespace app {

namespace {

constexpr long max_file_bytes = 4L << 20;
constexpr size_t max_events = 262144;
constexpr int32_t placeholder_frame = 1000000;
constexpr long max_time = 2147483000L; // F + 24 cannot wrap
constexpr int step_ms = 60;

struct ScriptState {
    std::vector<Scripted> script, live_script;
    std::vector<Scripted>* script_out = nullptr;
    int32_t script_ms = -1, script_dialog = 0;
    uint32_t script_template = 0;
    bool script_loose = false;
    size_t script_next = 0, live_next = 0;
    uint64_t script_start = 0;
    bool started = false;
    std::vector<size_t> timed;
    size_t timed_next = 0;
    std::vector<size_t> loose;
    size_t loose_next = 0;
    bool loaded = false;
    bool full_logged[2] = {};
    bool played_any = false;
    int32_t last_played_frame = 0;
    int32_t pumped_frame = -1;
    char text[2] = {};
    int line_number = 0;
};
ScriptState T;

std::vector<Scripted>& out() {
    return T.script_out ? *T.script_out : T.script;
}

bool room() {
    std::vector<Scripted>& list = out();
    if (list.size() < max_events) return true;
    const int which = &list == &T.live_script ? 1 : 0;
    if (!T.full_logged[which]) {
        T.full_logged[which] = true;
        std::fprintf(stderr, "input-script: more than %zu events: further lines are not recorded\n",
                     max_events);
    }
    return false;
}

// Gives the event its place in time: a timed line's events spread 60 ms a frame step from the
// placeholder frame.
void record(Scripted s) {
    if (T.script_ms >= 0) {
        const int64_t k = int64_t(s.frame) - placeholder_frame;
        s.ms = static_cast<int32_t>(T.script_ms + step_ms * k);
        s.dialog = T.script_dialog;
        s.dialog_template = T.script_template;
        s.loose = T.script_loose;
        s.frame = script_timed_frame;
    } else {
        s.ms = -1;
        s.dialog = 0;
        s.dialog_template = 0;
    }
    out().push_back(std::move(s));
}

// Digits only, within 0..max_time.
bool read_count(const char* text, const char* end, long* value) {
    if (text == end) return false;
    long v = 0;
    for (const char* c = text; c != end; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + (*c - '0');
        if (v > max_time) return false;
    }
    *value = v;
    return true;
}

bool read_float(const char* text, float* value) {
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text, &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool read_int(const char* text, long lo, long hi, int* value) {
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || v < lo || v > hi) return false;
    *value = static_cast<int>(v);
    return true;
}

// A signed decimal that wraps modulo 2^32 as the engine's own reader does; the cursor moves past it.
int read_wrapping(const char*& c) {
    bool negative = false;
    if (*c == '-' || *c == '+') negative = *c++ == '-';
    uint32_t v = 0;
    while (*c >= '0' && *c <= '9') v = v * 10u + static_cast<uint32_t>(*c++ - '0');
    return static_cast<int>(negative ? 0u - v : v);
}

// A line's tokens: a line of 255 characters has at most 128.
struct Tokens {
    static constexpr size_t most = 160;
    char* list[most];
    size_t count = 0;
    size_t size() const { return count; }
    char* operator[](size_t i) const { return list[i]; }
};

struct Point {
    float x = 0, y = 0;
    std::string name;
    bool ok = false;
};

Point script_point(const Tokens& tokens, size_t& i) {
    Point p;
    if (i < tokens.size() && tokens[i][0] == '@') {
        p.name = tokens[i] + 1;
        p.ok = true;
        ++i;
        return p;
    }
    if (i + 1 < tokens.size() && read_float(tokens[i], &p.x) && read_float(tokens[i + 1], &p.y)) {
        p.ok = true;
        i += 2;
    }
    return p;
}

void script_mouse_event(int32_t frame, uint32_t type, const Point& p, int button, int clicks = 1) {
    if (!room()) return;
    Scripted s;
    s.frame = frame;
    s.event.type = type;
    s.x = p.x;
    s.y = p.y;
    s.name = p.name;
    if (type == SDL_EVENT_MOUSE_MOTION) {
        s.event.motion.which = scripted_mouse;
    } else {
        s.event.button.which = scripted_mouse;
        s.event.button.button = static_cast<Uint8>(button);
        s.event.button.state = type == SDL_EVENT_MOUSE_BUTTON_DOWN ? SDL_PRESSED : SDL_RELEASED;
        s.event.button.clicks = static_cast<Uint8>(clicks);
    }
    record(std::move(s));
}

bool starts_with_nocase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
    return true;
}

void script_key_event(int32_t frame, bool down, const char* key) {
    uint16_t mods = 0;
    for (;;) {
        if (starts_with_nocase(key, "cmd+")) {
            mods |= KMOD_LGUI;
            key += 4;
        } else if (starts_with_nocase(key, "alt+")) {
            mods |= KMOD_LALT;
            key += 4;
        } else {
            break;
        }
    }
    std::string name(key);
    std::replace(name.begin(), name.end(), '_', ' ');
    const SDL_Keycode code = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) {
        std::fprintf(stderr, "input-script: unknown key %s\n", key);
        return;
    }
    if (!room()) return;
    Scripted s;
    s.frame = frame;
    s.event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    s.event.key.windowID = scripted_key;
    s.event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    s.event.key.keysym.sym = code;
    s.event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    s.event.key.keysym.mod = mods;
    record(std::move(s));
}

// An event of the parser's own making: window, application, quit and harness kinds.
Scripted& plain(int32_t frame, uint32_t type) {
    static Scripted scratch;
    scratch = Scripted{};
    scratch.frame = frame;
    scratch.event.type = type;
    return scratch;
}

void window_event(int32_t frame, uint8_t sub) {
    if (!room()) return;
    Scripted& s = plain(frame, SDL_WINDOWEVENT);
    s.event.window.event = sub;
    record(s);
}

// Reads the time token into the frame and the line's time base; false for anything else. "aN+M"
// is "dN+M" for a loose line; "d@T+M" and "a@T+M" count from the first dialog of template T.
bool read_time(const char* t, int32_t* frame) {
    T.script_ms = -1;
    T.script_dialog = 0;
    T.script_template = 0;
    T.script_loose = false;
    long v = 0;
    if (*t >= '0' && *t <= '9') {
        if (!read_count(t, t + std::strlen(t), &v)) return false;
        *frame = static_cast<int32_t>(v);
        return true;
    }
    *frame = placeholder_frame;
    if (*t == 't') {
        if (!read_count(t + 1, t + std::strlen(t), &v)) return false;
        T.script_ms = static_cast<int32_t>(v);
        return true;
    }
    if (*t != 'd' && *t != 's' && *t != 'a') return false;
    const bool by_template = t[1] == '@' && *t != 's';
    const char* first = t + (by_template ? 2 : 1);
    const char* plus = std::strchr(first, '+');
    const char* end = plus ? plus : t + std::strlen(t);
    long n = 0, m = 0;
    if (!read_count(first, end, &n) || n == 0) return false;
    if (plus && !read_count(plus + 1, plus + std::strlen(plus), &m)) return false;
    T.script_ms = static_cast<int32_t>(m);
    if (by_template)
        T.script_template = static_cast<uint32_t>(n);
    else
        T.script_dialog = static_cast<int32_t>(*t == 's' ? -n : n);
    T.script_loose = *t == 'a';
    return true;
}

void parse(char* line) {
    if (char* hash = std::strchr(line, '#')) *hash = '\0';
    Tokens tok;
    char* save = nullptr;
    for (char* p = strtok_r(line, " \t\r\n", &save); p && tok.count < Tokens::most;
         p = strtok_r(nullptr, " \t\r\n", &save))
        tok.list[tok.count++] = p;
    if (tok.size() < 2) return;
    int32_t F = 0;
    const char* cmd = tok[1];
    const bool time_ok = read_time(tok[0], &F);
    auto cannot = [&] {
        std::fprintf(stderr, "input-script: cannot read line %d %s\n", time_ok ? F : -1, cmd);
    };
    if (!time_ok) return cannot();
    size_t i = 2;
    const size_t n = tok.size();
    auto is = [&](const char* word) { return std::strcmp(cmd, word) == 0; };
    if (is("move") || is("ldown") || is("lup") || is("rdown") || is("rup")) {
        const Point p = script_point(tok, i);
        if (!p.ok) return cannot();
        const uint32_t type = is("move")                     ? SDL_EVENT_MOUSE_MOTION
                              : (is("ldown") || is("rdown")) ? SDL_EVENT_MOUSE_BUTTON_DOWN
                                                             : SDL_EVENT_MOUSE_BUTTON_UP;
        script_mouse_event(F, type, p, cmd[0] == 'r' ? 3 : 1);
    } else if (is("click") || is("rclick")) {
        const Point p = script_point(tok, i);
        if (!p.ok) return cannot();
        const int b = is("click") ? 1 : 3;
        script_mouse_event(F, SDL_EVENT_MOUSE_MOTION, p, 0);
        script_mouse_event(F + 1, SDL_EVENT_MOUSE_BUTTON_DOWN, p, b);
        script_mouse_event(F + 2, SDL_EVENT_MOUSE_BUTTON_UP, p, b);
    } else if (is("dclick")) {
        // The second press is counted as SDL counts a real one inside the double-click time.
        const Point p = script_point(tok, i);
        if (!p.ok) return cannot();
        script_mouse_event(F, SDL_EVENT_MOUSE_MOTION, p, 0);
        script_mouse_event(F + 1, SDL_EVENT_MOUSE_BUTTON_DOWN, p, 1);
        script_mouse_event(F + 2, SDL_EVENT_MOUSE_BUTTON_UP, p, 1);
        script_mouse_event(F + 3, SDL_EVENT_MOUSE_BUTTON_DOWN, p, 1, 2);
        script_mouse_event(F + 4, SDL_EVENT_MOUSE_BUTTON_UP, p, 1, 2);
    } else if (is("drag")) {
        const Point a = script_point(tok, i);
        const Point b = a.ok ? script_point(tok, i) : Point{};
        if (!a.ok || !b.ok) return cannot();
        script_mouse_event(F, SDL_EVENT_MOUSE_MOTION, a, 0);
        script_mouse_event(F + 1, SDL_EVENT_MOUSE_BUTTON_DOWN, a, 1);
        script_mouse_event(F + 2, SDL_EVENT_MOUSE_MOTION, b, 0);
        script_mouse_event(F + 3, SDL_EVENT_MOUSE_BUTTON_UP, b, 1);
    } else if (is("wheel")) {
        float dx = 0, dy = 0, mx = 300, my = 300;
        if (n < 4 || !read_float(tok[2], &dx) || !read_float(tok[3], &dy)) return cannot();
        if (n >= 6) {
            float ax, ay;
            if (read_float(tok[4], &ax) && read_float(tok[5], &ay)) mx = ax, my = ay;
        }
        if (!room()) return;
        Scripted& s = plain(F, SDL_EVENT_MOUSE_WHEEL);
        s.event.wheel.which = scripted_mouse;
        s.event.wheel.x = static_cast<Sint32>(dx);
        s.event.wheel.y = static_cast<Sint32>(dy);
        s.event.wheel.preciseX = dx;
        s.event.wheel.preciseY = dy;
        s.event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        s.x = mx;
        s.y = my;
        record(s);
    } else if (is("key") || is("keydown") || is("keyup")) {
        if (n < 3) return cannot();
        if (!is("keyup")) script_key_event(F, true, tok[2]);
        if (is("key")) script_key_event(F + 1, false, tok[2]);
        if (is("keyup")) script_key_event(F, false, tok[2]);
    } else if (is("text")) {
        // Typed characters, as the keyboard's text input gives them: the rest of the line, its
        // words joined by one blank, printable ASCII only, at most 31 bytes.
        if (n < 3 || !room()) return cannot();
        std::string text;
        for (size_t k = 2; k < n; ++k) {
            if (k > 2) text += ' ';
            text += tok[k];
        }
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
        if (text.size() > sizeof(SDL_Event{}.text.text) - 1) text.resize(sizeof(SDL_Event{}.text.text) - 1);
        Scripted& s = plain(F, SDL_EVENT_TEXT_INPUT);
        std::memcpy(s.event.text.text, text.c_str(), text.size() + 1);
        record(s);
    } else if (is("tdown") || is("tmove") || is("tup")) {
        const Point p = script_point(tok, i);
        if (!p.ok) return cannot();
        int id = 1;
        if (i < n && !read_int(tok[i], 0, 2147483647L, &id)) id = 1;
        if (!room()) return;
        const uint32_t kind = is("tdown") ? SDL_EVENT_FINGER_DOWN
                              : is("tup") ? SDL_EVENT_FINGER_UP
                                          : SDL_EVENT_FINGER_MOTION;
        Scripted& s = plain(F, kind);
        s.event.tfinger.touchId = scripted_touch;
        s.event.tfinger.fingerId = id;
        s.event.tfinger.x = p.x;
        s.event.tfinger.y = p.y;
        s.x = p.x;
        s.y = p.y;
        s.name = p.name;
        record(s);
    } else if (is("focus") || is("blur") || is("leave")) {
        window_event(F, is("focus")  ? SDL_WINDOWEVENT_FOCUS_GAINED
                        : is("blur") ? SDL_WINDOWEVENT_FOCUS_LOST
                                     : SDL_WINDOWEVENT_LEAVE);
    } else if (is("resign") || is("background") || is("foreground") || is("quit")) {
        if (!room()) return;
        record(plain(F, is("resign")       ? SDL_EVENT_WILL_ENTER_BACKGROUND
                        : is("background") ? SDL_EVENT_DID_ENTER_BACKGROUND
                        : is("foreground") ? SDL_EVENT_DID_ENTER_FOREGROUND
                                           : SDL_EVENT_QUIT));
    } else if (is("zoom")) {
        float factor = 0;
        if (n < 4 || !read_float(tok[2], &factor)) return cannot();
        i = 3;
        const Point p = script_point(tok, i);
        if (!p.ok) return cannot();
        if (!room()) return;
        Scripted& s = plain(F, script_zoom);
        s.event.wheel.preciseY = factor;
        s.event.wheel.mouseX = static_cast<Sint32>(p.x);
        s.event.wheel.mouseY = static_cast<Sint32>(p.y);
        s.x = p.x;
        s.y = p.y;
        s.name = p.name;
        record(s);
    } else if (is("mapcheck") || is("dump")) {
        if (!room()) return;
        record(plain(F, is("dump") ? script_dump : script_mapcheck));
    } else if (is("toolbar")) {
        int item = 0;
        if (n < 3 || !read_int(tok[2], -3, 7, &item) || item == -1) return cannot();
        if (!room()) return;
        Scripted& s = plain(F, script_toolbar);
        s.event.button.which = static_cast<Uint32>(item);
        record(s);
    } else if (is("window")) {
        int w = 0, h = 0;
        if (n < 4 || !read_int(tok[2], 1, 1000000, &w) || !read_int(tok[3], 1, 1000000, &h)) return cannot();
        if (!room()) return;
        Scripted& s = plain(F, script_window);
        s.event.window.data1 = w;
        s.event.window.data2 = h;
        s.name = "window";
        record(s);
    } else if (is("minimize") || is("restore") || is("maximize")) {
        if (!room()) return;
        Scripted& s = plain(F, script_window);
        s.name = cmd;
        record(s);
    } else {
        cannot();
    }
}

// Stable by frame: the positions are ordered by two counting passes over the frame's halves (the
// sign flipped, so unsigned order is signed order), then each event moves once to its place.
void script_sort(std::vector<Scripted>& list, size_t first) {
    if (first >= list.size()) return;
    // Scripts are mostly written in order: then nothing moves.
    bool ordered = true;
    for (size_t i = first + 1; i < list.size() && ordered; ++i) ordered = list[i - 1].frame <= list[i].frame;
    if (ordered) return;
    const size_t n = list.size() - first;
    // The keys side by side: the passes read them twice each, the events once.
    std::vector<uint32_t> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = static_cast<uint32_t>(list[first + i].frame) ^ 0x80000000u;
    std::vector<uint32_t> order(n), spare(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> counts(65537);
    for (int shift = 0; shift < 32; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (const uint32_t p : order) ++counts[((keys[p] >> shift) & 0xFFFFu) + 1];
        for (size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
        for (const uint32_t p : order) spare[counts[(keys[p] >> shift) & 0xFFFFu]++] = p;
        order.swap(spare);
    }
    std::vector<Scripted> sorted;
    sorted.reserve(list.size());
    for (size_t i = 0; i < first; ++i) sorted.push_back(std::move(list[i]));
    for (const uint32_t p : order) sorted.push_back(std::move(list[first + p]));
    list.swap(sorted);
}

void load_script() {
    if (T.loaded) return;
    T.loaded = true;
    const char* path = std::getenv("TV2_NATIVE_INPUT_SCRIPT");
    if (!path || !*path) return;
    tv2port_set_harness_input(true);
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "input-script: cannot open %s\n", path);
        return;
    }
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && st.st_size > max_file_bytes) {
        std::fprintf(stderr, "input-script: %s: larger than 4 MiB, not read\n", path);
        std::fclose(f);
        return;
    }
    // Read whole, and no further than the bound, should the file grow while it is read.
    std::string data;
    char piece[65536];
    for (size_t got; data.size() < static_cast<size_t>(max_file_bytes) &&
                     (got = std::fread(piece, 1, sizeof piece, f)) > 0;)
        data.append(piece, got);
    if (data.size() > static_cast<size_t>(max_file_bytes)) data.resize(static_cast<size_t>(max_file_bytes));
    T.script.reserve(std::min(max_events, data.size() / 4));
    char line[256];
    int number = 0;
    for (size_t at = 0; at < data.size();) {
        size_t end = data.find('\n', at);
        if (end == std::string::npos) end = data.size();
        ++number;
        if (end - at > 255) {
            std::fprintf(stderr, "input-script: line %d longer than 255 characters: skipped\n", number);
        } else {
            std::memcpy(line, data.data() + at, end - at);
            line[end - at] = '\0';
            parse(line);
        }
        at = end + 1;
    }
    std::fclose(f);
    script_sort(T.script, 0);
    T.script_ms = -1;
    T.script_dialog = 0;
    T.script_template = 0;
    std::fprintf(stderr, "input-script: %zu events from %s\n", T.script.size(), path);
}

// SDL3's number for a kind, for the log lines.
uint32_t sdl3_number(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
            return 0x20D;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return 0x20E;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return 0x20F;
        default:
            return e.type;
        }
    }
    return e.type;
}

void map_check(int frame) {
    int rect[4] = {};
    if (!tv2_enh_tactical_rect(rect)) {
        std::fprintf(stderr, "input-script: frame %d: mapcheck: no game\n", frame);
        return;
    }
    double left = rect[0], top = rect[1], right = rect[0] + rect[2], bottom = rect[1] + rect[3];
    if (S.zoom_on) {
        left = std::ceil(S.zoom_show.x);
        top = std::ceil(S.zoom_show.y);
        right = std::floor(S.zoom_show.x + S.zoom_show.w);
        bottom = std::floor(S.zoom_show.y + S.zoom_show.h);
    }
    int samples = 0, moved = 0;
    double largest = 0;
    for (double y = top; y < bottom; y += 7)
        for (double x = left; x < right; x += 7) {
            double wx, wy, gx, gy;
            game_to_window(x, y, &wx, &wy);
            window_to_game(wx, wy, &gx, &gy);
            ++samples;
            largest = std::max(largest, std::max(std::fabs(gx - x), std::fabs(gy - y)));
            if (static_cast<int>(gx) != static_cast<int>(x) || static_cast<int>(gy) != static_cast<int>(y))
                ++moved;
        }
    std::fprintf(stderr,
                 "host: mapcheck at map zoom %.3f: %d pixels, largest error %.5f, %d come back as another\n",
                 S.map_zoom, samples, largest, moved);
}

void push(SDL_Event& e) {
    SDL_PushEvent(&e);
}

void play(const Scripted& s, int frame) {
    const uint32_t window_id = S.window ? SDL_GetWindowID(S.window) : 0;
    SDL_Event e = s.event;
    const uint32_t kind = tv2_event_kind(e);
    const char* name = s.name.c_str();
    auto no_point = [&] { std::fprintf(stderr, "input-script: frame %d: no point for @%s\n", frame, name); };
    switch (e.type) {
    case script_toolbar:
        std::fprintf(stderr, "input-script: frame %d: toolbar item %d\n", frame,
                     static_cast<int>(e.button.which));
        toolbar_tapped(static_cast<int>(e.button.which));
        return;
    case script_zoom: {
        double gx = s.x, gy = s.y;
        if (!s.name.empty()) {
            int x = 0, y = 0;
            if (!script_resolve_point(name, &x, &y)) return no_point();
            gx = x;
            gy = y;
        }
        double wx, wy;
        game_to_window(gx, gy, &wx, &wy);
        const bool done = zoom_at(e.wheel.preciseY, wx, wy);
        std::fprintf(stderr, "input-script: frame %d: zoom %.3f at %.0f,%.0f%s\n", frame, e.wheel.preciseY,
                     gx, gy, done ? "" : " (not over the map in play, or Zoom gestures off)");
        return;
    }
    case script_mapcheck:
        map_check(frame);
        return;
    case script_dump:
        S.window_dump_now = true;
        if (SDL_IsMainThread() && S.texture) present_now(nullptr, S.tex_w, S.tex_h, 0);
        return;
    case script_window: {
        if (!S.window) return;
        const int w = s.name == "window" ? e.window.data1 : 0, h = s.name == "window" ? e.window.data2 : 0;
        if (s.name == "window") {
            if (SDL_GetWindowFlags(S.window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(S.window);
            SDL_SetWindowSize(S.window, w, h);
        } else if (s.name == "minimize") {
            SDL_MinimizeWindow(S.window);
        } else if (s.name == "restore") {
            SDL_RestoreWindow(S.window);
        } else {
            SDL_MaximizeWindow(S.window);
        }
        tv2_sync_window(S.window, (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN) != 0);
        SDL_PumpEvents();
        int nw = 0, nh = 0;
        SDL_GetWindowSize(S.window, &nw, &nh);
        std::fprintf(stderr, "input-script: frame %d: %s %dx%d: window now %dx%d points\n", frame, name, w, h,
                     nw, nh);
        return;
    }
    default:
        break;
    }
    switch (kind) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
        // The key's window id carries its mark (SDL2 keys name no device).
        push(e);
        if (std::getenv("TV2_NATIVE_SCRIPT_AS_USER") && kind == SDL_EVENT_KEY_DOWN &&
            e.key.keysym.sym >= 32 && e.key.keysym.sym <= 126) {
            SDL_Event t{};
            t.type = SDL_EVENT_TEXT_INPUT;
            t.text.windowID = window_id;
            T.text[0] = static_cast<char>(e.key.keysym.sym);
            T.text[1] = '\0';
            std::memcpy(t.text.text, T.text, sizeof T.text);
            push(t);
        }
        return;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
    case SDL_EVENT_WINDOW_FOCUS_LOST:
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
        e.window.windowID = window_id;
        e.window.data1 = scripted_window;
        push(e);
        return;
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_MOTION: {
        e.tfinger.windowID = window_id;
        if (!s.name.empty()) {
            int x = 0, y = 0;
            if (!script_resolve_point(name, &x, &y)) return no_point();
            e.tfinger.x = static_cast<float>(x);
            e.tfinger.y = static_cast<float>(y);
        }
        e.type = tv2_scripted_finger_type(kind);
        push(e);
        return;
    }
    case SDL_EVENT_MOUSE_WHEEL:
        e.wheel.windowID = window_id;
        e.wheel.mouseX = static_cast<Sint32>(s.x);
        e.wheel.mouseY = static_cast<Sint32>(s.y);
        push(e);
        return;
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
        double x = s.x, y = s.y;
        if (!s.name.empty()) {
            std::string base = s.name;
            int dx = 0, dy = 0;
            const size_t slash = base.find('/');
            if (slash != std::string::npos) {
                const char* c = base.c_str() + slash + 1;
                dx = read_wrapping(c);
                if (*c == ',') dy = read_wrapping(++c);
                base.resize(slash);
            }
            int px = 0, py = 0;
            if (!script_resolve_point(base.c_str(), &px, &py)) return no_point();
            x = double(int64_t(px) + dx);
            y = double(int64_t(py) + dy);
        }
        bool as_user = std::getenv("TV2_NATIVE_SCRIPT_AS_USER") && S.renderer;
        if (as_user) {
            double wx, wy;
            game_to_window(x, y, &wx, &wy);
            x = wx;
            y = wy;
        }
        if (kind == SDL_EVENT_MOUSE_MOTION) {
            e.motion.windowID = window_id;
            e.motion.x = static_cast<Sint32>(x);
            e.motion.y = static_cast<Sint32>(y);
            if (as_user) e.motion.which = 0;
        } else {
            e.button.windowID = window_id;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(y);
            if (as_user) e.button.which = 0;
        }
        push(e);
        return;
    }
    default:
        push(e); // quit and the application events
        return;
    }
}

} // namespace

void script_reset() {
    T = ScriptState{};
}

void script_load_now() {
    load_script();
}

const std::vector<Scripted>& script_events() {
    return T.script;
}

const std::vector<Scripted>& live_script_events() {
    return T.live_script;
}

void script_frame_step(int n) {
    load_script();
    while (T.script_next < T.script.size() && T.script[T.script_next].frame <= n) {
        const Scripted& s = T.script[T.script_next++];
        T.played_any = true;
        T.last_played_frame = s.frame;
        play(s, n);
    }
    // The file's lines of this frame are taken in at once rather than at the game's next timed
    // pump, which may fall before or after its next input read as the machine's speed has it: a
    // frame line reaches the same frame on every run.
    const bool own = T.played_any && T.last_played_frame == n;
    bool live = false;
    const bool trace = std::getenv("TV2_NATIVE_STEP_TRACE") != nullptr;
    while (T.live_next < T.live_script.size() && T.live_script[T.live_next].frame <= n) {
        const Scripted s = T.live_script[T.live_next++];
        if (trace)
            std::fprintf(stderr, "step-input: frame %d plays event %u (for %d) %s\n", n, sdl3_number(s.event),
                         s.frame, s.name.c_str());
        play(s, n);
        live = true;
    }
    if (own) T.pumped_frame = n;
    if (own || (live && input_state().script_only)) pump_events();
}

void script_timed_step() {
    load_script();
    if (!T.started) {
        T.started = true;
        T.script_start = host_now_ms();
        for (size_t i = 0; i < T.script.size(); ++i) {
            if (T.script[i].ms < 0) continue;
            (T.script[i].loose ? T.loose : T.timed).push_back(i);
        }
    }
    const uint64_t since = host_now_ms() - T.script_start;
    auto due = [since](const Scripted& s) {
        if (s.dialog == 0 && s.dialog_template == 0) return since >= static_cast<uint64_t>(s.ms);
        const int64_t at = s.dialog_template != 0 ? tv2port_template_shown_ms(s.dialog_template)
                           : s.dialog > 0         ? tv2port_dialog_shown_ms(s.dialog)
                                                  : tv2port_dialog_settled_ms(-s.dialog);
        // Not before the dialog is drawn: a slow machine can still be sliding it in when its
        // delay has passed, and a picture or a click then meets it half there.
        if (s.dialog_template == 0 && s.dialog > 0 && tv2port_dialog_drawn_ms(s.dialog) < 0) return false;
        return at >= 0 && int64_t(tv2port_now_ms()) - at >= s.ms;
    };
    auto play_timed = [since](const Scripted& s) {
        std::fprintf(stderr, "input-script: t%llu event %u (steady %lld ms)\n",
                     static_cast<unsigned long long>(since), sdl3_number(s.event),
                     static_cast<long long>(tv2port_now_ms()));
        play(s, -1);
    };
    while (T.timed_next < T.timed.size() && due(T.script[T.timed[T.timed_next]]))
        play_timed(T.script[T.timed[T.timed_next++]]);
    // The loose lines keep an order of their own, apart from the others.
    while (T.loose_next < T.loose.size() && due(T.script[T.loose[T.loose_next]]))
        play_timed(T.script[T.loose[T.loose_next++]]);
}

bool script_resolve_point(const char* name, int* x, int* y) {
    if (std::strncmp(name, "team=", 5) == 0) {
        const int want = std::atoi(name + 5);
        int64_t sx = 0, sy = 0, count = 0;
        for (int gy = 0; gy <= 2046; gy += 2)
            for (int gx = 0; gx <= 4094; gx += 2)
                if (tv2_native_team_button_at(gx, gy) == want && want != 0) {
                    sx += gx;
                    sy += gy;
                    ++count;
                }
        if (count == 0) return false;
        *x = static_cast<int>(sx / count);
        *y = static_cast<int>(sy / count);
        return true;
    }
    return tv2port_resolve_point(name, x, y);
}

} // namespace app

extern "C" int tv2port_script_pumped_frame(void) {
    return app::T.pumped_frame;
}

extern "C" int tv2port_script_add(int frame, const char* text) {
    using app::T;
    char line[320];
    std::snprintf(line, sizeof line, "%d %s", frame, text ? text : "");
    const size_t before = T.live_script.size();
    T.script_out = &T.live_script;
    T.script_ms = -1;
    T.script_dialog = 0;
    T.script_template = 0;
    app::parse(line);
    T.script_out = &T.script;
    app::script_sort(T.live_script, T.live_next);
    return static_cast<int>(T.live_script.size() - before);
}
