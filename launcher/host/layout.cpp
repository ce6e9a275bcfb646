// Where the game screen goes in the window: window fitting, widescreen modes, the usable area,
// the picture rectangle and its regions, and the mapping between window points and game pixels.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ddraw.h"
#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/hostos.h"
#include "winport/user32/movie_state.h"

namespace app {

namespace {

// Height of the strip at the picture's bottom, in picture pixels. At a render scale above 1 it is
// left out of the division by the scale, so it keeps its own height while the rest of the picture
// shrinks.
constexpr int bottom_bar_h = 32;

bool dialog_shown() {
    return tv2port_menu_shown() != 0;
}
using tv2port::movie_playing;

// The system's toolbar and corner buttons over a touch interface: made by the first layout that
// can make them (tried again by every later one), then kept in the usable area.
void place_system_toolbar() {
    // Once made, the toolbar only follows the usable area. Before that, any layout without touch,
    // system views or a window leaves here, and a failed creation is simply tried again by the
    // next layout.
    if (S.system_toolbar) {
        hostos::toolbar_place({S.usable.x, S.usable.y, S.usable.w, S.usable.h});
        return;
    }
    if (!S.touch_ui || !S.system_views || !S.window) return;
    S.system_toolbar = hostos::toolbar_create(S.window, toolbar_items(), 8, toolbar_tapped);
    if (!S.system_toolbar) return;
    hostos::skip_button_create(S.window, press_escape);
    hostos::keys_button_create(S.window, keys_button_tapped);
    // The views are made while the game may already be in any state, so each one's visibility is
    // set from `controls` straight away: 1 shows the toolbar, 2 the keys button, 3 the skip
    // button.
    hostos::toolbar_show(S.controls == 1);
    hostos::keys_button_show(S.controls == 2);
    hostos::skip_button_show(S.controls == 3);
    sync_toolbar();
    hostos::toolbar_place({S.usable.x, S.usable.y, S.usable.w, S.usable.h});
}

// Environment override, read once per process and judged by its first character: 0 forces
// widescreen off, 1 forces it on, and anything else (-1) leaves the choice to `S.widescreen`.
int widescreen_switch() {
    static const int value = [] {
        const char* v = std::getenv("TV2_NATIVE_WIDESCREEN");
        if (v && v[0] == '0') return 0;
        if (v && v[0] == '1') return 1;
        return -1;
    }();
    return value;
}
bool widescreen_enabled() {
    const int forced = widescreen_switch();
    return forced >= 0 ? forced == 1 : S.widescreen;
}
// Also read once. An unset variable and text that is no number both give 0, which `fit_window`
// takes as no zoom.
double window_zoom() {
    static const double zoom = [] {
        const char* v = std::getenv("TV2_NATIVE_WINDOW_ZOOM");
        return v ? std::atof(v) : 0.0;
    }();
    return zoom;
}

// True only for a window with a positive size, so callers may divide by `h`. Without a window `w`
// and `h` stay unwritten and must not be used.
bool window_points(int& w, int& h) {
    if (!S.window) return false;
    SDL_GetWindowSize(S.window, &w, &h);
    return w > 0 && h > 0;
}

// Centres a `w` by `h` composition at scale `s` in the usable area. One larger than the area gets
// an origin left of or above it, which the menu scaling relies on to push the margins out of view.
void centre(double s, double w, double h) {
    const Rect& U = S.usable;
    S.picture = {U.x + (U.w - w * s) / 2, U.y + (U.h - h * s) / 2, w * s, h * s};
}

// Refuses empty rectangles, so both mapping functions can divide by a region's width and height
// without a check of their own.
bool add_region(Rect src, Rect dest) {
    if (src.w <= 0 || src.h <= 0 || dest.w <= 0 || dest.h <= 0) return false;
    S.regions.push_back({src, dest});
    return true;
}

Rect last_dest() {
    return S.regions.empty() ? Rect{} : S.regions.back().dest;
}

// Right and bottom edges are exclusive, so a point on the border of two adjoining regions belongs
// to just one of them.
bool contains(const Rect& r, double x, double y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

} // namespace

// The box counts only in play, with a dialog up, no movie running, and a size that fits inside the
// picture. The outputs are written only on success.
bool in_play_dialog_box(int* bw, int* bh) {
    int w = 0, h = 0;
    if (!tv2_enh_dialog_box(&w, &h)) return false;
    if (!tv2_enh_game_in_play() || !dialog_shown() || movie_playing()) return false;
    if (w <= 0 || h <= 0 || w > S.pic_w || h > S.pic_h) return false;
    *bw = w;
    *bh = h;
    return true;
}

// Layout runs again and again with the same outcome, so a line equal to the one logged just before
// is dropped. Only that last line is remembered, and text beyond 255 characters is cut before the
// comparison.
void log_layout(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (std::strcmp(line, S.last_layout_line) == 0) return;
    std::memcpy(S.last_layout_line, line, sizeof(line));
    std::fputs(line, stderr);
}

// Picks a mode of about the window's aspect with a width in multiples of 8. For 600 lines at 16:9
// without sidebar magnification, 1066.7 / 8 rounds to 133, giving 1064x600. Below 800 columns the
// width is held at 800 and the height grows instead: 600 lines at aspect 1.0 give 800x800.
void widescreen_mode(int lines, double aspect, int& width, int& height) {
    const int rows = tv2_enh_sidebar_rows_for(lines);
    // Further sidebar widths the magnified sidebar takes up on screen. With 1200 lines and 600
    // sidebar rows it is drawn twice as wide, so `extra` is 1 and 168 columns are taken off the
    // mode's width.
    const int extra = (rows >= 1 && rows < lines) ? lines / rows - 1 : 0;
    const int c = static_cast<int>((lines * aspect - sidebar_w * extra) / 8 + 0.5);
    if (c >= 100) {
        width = 8 * c;
        height = lines;
        return;
    }
    width = 800;
    // The same equation solved for the height, with the lowest bit cleared to keep it even.
    const int m = static_cast<int>((800 + sidebar_w * extra) / aspect + 0.5) & ~1;
    height = std::max(lines, m);
}

// Offers the game one mode per line count, all shaped like the window. It needs a sized window for
// the aspect and otherwise leaves the previous list standing.
void update_widescreen_modes() {
    int ww, wh;
    if (!window_points(ww, wh)) return;
    int desktop = 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(S.window);
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0)
        desktop = static_cast<int>(mode.h + 0.5);
    static constexpr int k_lines[] = {480, 600, 720, 768, 900, 1024, 1080, 1200, 1440};
    int list[16][2];
    int count = 0;
    const double aspect = static_cast<double>(ww) / wh;
    for (int g : k_lines) {
        // Line counts taller than the desktop are left out, but 480 and 600 always stay. If the
        // desktop's height can't be read, `desktop` is 0 and nothing is filtered.
        if (desktop >= 1 && g > std::max(desktop, 600)) continue;
        widescreen_mode(g, aspect, list[count][0], list[count][1]);
        ++count;
    }
    // An unchanged list is not sent again. `last_mode_count` starts at -1, so the first list
    // always goes out.
    if (count == S.last_mode_count && std::memcmp(list, S.last_modes, sizeof(int) * 2 * count) == 0) return;
    std::memcpy(S.last_modes, list, sizeof(int) * 2 * count);
    S.last_mode_count = count;
    tv2port_set_display_modes(list, count);
}

void fit_window(int width, int height) {
    double r = 1.0;
    // Recorded ahead of the early returns, so `split_fitted` follows the new height even when the
    // window itself is not resized.
    S.split_fitted = tv2_enh_sidebar_split(height, &r);
    if (!S.window || (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN)) return;
    // With widescreen on, the window is sized once only. After that the game's mode is derived
    // from the window, and resizing it here for each new mode would feed back into that choice.
    if (widescreen_enabled() && S.window_sized) return;
    S.window_sized = true;
    int cw = S.split_fitted ? static_cast<int>(r * sidebar_w + (width - sidebar_w) + 0.5) : width;
    int ch = height;
    const int R = tv2_enh_render_scale();
    // The map is rendered `R` times finer, so its part of the window is divided by `R`. For
    // 1600x1200 at scale 2 with a sidebar ratio of 2, the height is 1168 / 2 + 32 = 616 and the
    // width 168 + 1432 / 2 = 884.
    if (R > 1) {
        ch = (height - bottom_bar_h) / R + bottom_bar_h;
        const double b = S.split_fitted ? r * sidebar_w / R : sidebar_w;
        cw = static_cast<int>(b + (width - sidebar_w) / R + 0.5);
    }
    int w = 0, h = 0;
    const char* size = std::getenv("TV2_NATIVE_WINDOW_SIZE");
    // A size from the environment must hold two positive numbers such as 1280x720 and then wins
    // over the zoom. Otherwise both values are set afresh, including one left by a half-matched
    // text.
    if (!(size && std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)) {
        const double zoom = window_zoom();
        w = zoom > 0 ? static_cast<int>(cw * zoom) : cw;
        h = zoom > 0 ? static_cast<int>(ch * zoom) : ch;
    }
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(S.window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0 &&
        (w > bounds.w || h > bounds.h - 28)) {
        const double k =
            std::min(static_cast<double>(bounds.w) / width, static_cast<double>(bounds.h - 28) / height);
        w = static_cast<int>(w * k);
        h = static_cast<int>(h * k);
    }
    SDL_SetWindowSize(S.window, w, h);
}

// Rebuilds the whole layout from the current window and game state. The order matters: the usable
// area comes first because the toolbar and every scale use it, then the split and zoom flags, then
// the picture with its regions, and last the keys button, which is placed from the finished
// picture. An empty region list means the whole picture is drawn as one piece.
void update_layout() {
    S.layout_dirty = true;
    int ww, wh;
    if (!S.window) return;
    SDL_GetWindowSize(S.window, &ww, &wh);
    S.usable = {0, 0, static_cast<double>(ww), static_cast<double>(wh)};
    const bool was_folded = S.folded;
    Rect reported;
    if (tv2_host_usable_rect(&reported.x, &reported.y, &reported.w, &reported.h)) {
        // A report without a positive size is ignored and the full window kept, though the folded
        // test below still runs on it.
        if (reported.w > 0 && reported.h > 0) S.usable = reported;
        const Rect& U = S.usable;
        // An area taller than it is wide counts as folded whatever its size, so 800x900 does too.
        S.folded = U.w < 480 || U.h < 320 || U.w < U.h;
    } else {
        S.folded = false;
    }
    if (S.folded != was_folded)
        std::fprintf(stderr, "host: usable area %.0fx%.0f points: %s\n", S.usable.w, S.usable.h,
                     S.folded ? "too small (folded?): pause" : "fits");
    place_system_toolbar();

    const bool shown = dialog_shown(), movie = movie_playing(), in_play = tv2_enh_game_in_play();
    const bool loading = tv2_enh_loading_shown();
    S.split_ratio = 1.0;
    double ratio = 1.0;
    // The ratio goes through a local, so a refused split leaves `split_ratio` at exactly 1 and the
    // sidebar formulas below stay valid without a special case.
    S.split_on = !shown && !movie && in_play && tv2_enh_sidebar_split(S.pic_h, &ratio);
    if (S.split_on) S.split_ratio = ratio;
    double show[4] = {};
    S.zoom_on = !shown && !movie && tv2_enh_map_shown(S.pic_w, S.pic_h, show, S.zoom_full);
    S.zoom_show = {show[0], show[1], show[2], show[3]};
    S.zoom_generation = tv2_enh_map_generation();
    // Magnification of the map: a 1200 pixel wide view showing 600 pixels of source gives 2.0.
    S.map_zoom = S.zoom_on && show[2] > 0 ? S.zoom_full[2] / show[2] : 1.0;
    const int R = S.render_scale = tv2_enh_render_scale();
    const Rect& U = S.usable;
    const double pw = S.pic_w, ph = S.pic_h;
    S.regions.clear();
    int bw = 0, bh = 0;
    const bool box = in_play_dialog_box(&bw, &bh);
    int T[4] = {};

    // High render scale in play. Map pixels are drawn one to one in a common composition, the
    // strip below the map is enlarged `R` times and the sidebar by its own ratio, then everything
    // is scaled by `s`. For 1600x1200, scale 2, ratio 2 and a map of 1432x1168, the composition is
    // 336 + 1432 = 1768 wide and 1168 + 32 * 2 = 1232 high.
    if (R >= 2 && S.split_on && tv2_enh_tactical_rect(T)) {
        const double mw = pw - sidebar_w, ty = T[1] + T[3], below = ph - ty;
        const double cw = S.split_ratio * sidebar_w + mw, ch = ty + below * R;
        const double s = std::min(U.w / cw, U.h / ch);
        centre(s, cw, ch);
        const Rect& P = S.picture;
        const Rect map_dest{P.x + T[0] * s, P.y + T[1] * s, T[2] * s, T[3] * s};
        add_region(S.zoom_on ? S.zoom_show : Rect{double(T[0]), double(T[1]), double(T[2]), double(T[3])},
                   map_dest);
        add_region({0, ty, mw / R, below}, {P.x, P.y + ty * s, mw * s, below * R * s});
        // Sidebar rows needed to reach the composition's bottom. In the same example (1200 + 64 -
        // 32) / 2 = 616 rows, which doubled fill all 1232.
        const double h = (ph + bottom_bar_h * R - bottom_bar_h) / S.split_ratio;
        add_region({mw, 0, double(sidebar_w), h},
                   {P.x + mw * s, P.y, S.split_ratio * sidebar_w * s, h * S.split_ratio * s});
        const Rect d = last_dest();
        log_layout("host: layout: map zoom %.3f (render scale %d), sidebar %.1f,%.1f %.1fx%.1f\n",
                   S.map_zoom / R, R, d.x, d.y, d.w, d.h);
    } else if (R >= 2) {
        // This branch draws neither a split nor a zoomed map, so the flags are cleared to keep
        // `zoom_at` and other readers in step with what is shown.
        S.zoom_on = S.split_on = false;
        const double cw = (pw - sidebar_w) / R + sidebar_w, ch = (ph - bottom_bar_h) / R + bottom_bar_h;
        double s = std::min(U.w / cw, U.h / ch);
        // Here the dialogs occupy only the picture's top left, so a single region shows that part.
        // With a box, `S.picture` still spans the full picture at this scale and reaches past the
        // region.
        if (tv2_enh_dialog_screen()) {
            double aw = cw, ah = ch;
            if (box) {
                aw = bw;
                ah = bh;
                if (S.menu_scale_fit) s = std::min(U.w / bw, U.h / bh);
            }
            S.picture = {U.x + (U.w - aw * s) / 2, U.y + (U.h - ah * s) / 2, box ? pw * s : cw * s,
                         box ? ph * s : ch * s};
            add_region({0, 0, aw, ah}, {S.picture.x, S.picture.y, aw * s, ah * s});
            log_layout("host: layout: in-play dialogs at %.0fx%.0f%s, the screen's top left\n", aw, ah,
                       box ? " in a box" : "");
        } else {
            // The scale is chosen so that the middle 800x600 of a larger menu screen fills the
            // usable area. A 1024x768 menu in 1200x900 gets scale 1.5, and its picture of
            // 1536x1152 starts at -168,-126, with the margins outside.
            const bool menu_fit = S.menu_scale_fit && !movie && !in_play && (shown || loading) &&
                                  S.pic_w >= 800 && S.pic_h >= 600;
            if (menu_fit) s = std::min(U.w / 800, U.h / 600);
            centre(s, pw, ph);
            if (menu_fit)
                log_layout("host: layout: menu %dx%d at the scale of 800x600: picture %.0f,%.0f %.0fx%.0f in "
                           "%.0fx%.0f\n",
                           S.pic_w, S.pic_h, S.picture.x, S.picture.y, S.picture.w, S.picture.h, U.w, U.h);
            else
                log_layout("host: layout: the screen's centre at %.3f (render scale %d)\n", s, R);
        }
    } else {
        // At render scale 1 the composition is the picture itself, widened only by the magnified
        // sidebar.
        const double cw = S.split_on ? S.split_ratio * sidebar_w + (pw - sidebar_w) : pw, ch = ph;
        const bool menu_scale = S.menu_scale_fit && !S.split_on && !S.zoom_on && !movie && !in_play &&
                                (shown || loading) && S.pic_w >= 800 && S.pic_h >= 600;
        const double sw = menu_scale ? 800 : cw, sh = menu_scale ? 600 : ch;
        const double s = std::min(U.w / sw, U.h / sh);
        // Only the box is centred and shown. The picture's origin is the box's origin, since the
        // dialogs are drawn from the picture's top left.
        if (!S.split_on && !S.zoom_on && box) {
            const double k = S.menu_scale_fit ? std::min(U.w / bw, U.h / bh) : s;
            S.picture = {U.x + (U.w - bw * k) / 2, U.y + (U.h - bh * k) / 2, pw * k, ph * k};
            add_region({0, 0, double(bw), double(bh)}, {S.picture.x, S.picture.y, bw * k, bh * k});
            log_layout(
                "host: layout: in-play dialogs in a box %dx%d of %dx%d: %.0f,%.0f %.0fx%.0f in %.0fx%.0f\n",
                bw, bh, S.pic_w, S.pic_h, S.picture.x, S.picture.y, bw * k, bh * k, U.w, U.h);
        } else {
            centre(s, cw, ch);
            if (menu_scale || (!in_play && (shown || (loading && !movie))))
                log_layout("host: layout: %s %dx%d at the scale of %.0fx%.0f: picture %.0f,%.0f %.0fx%.0f in "
                           "%.0fx%.0f\n",
                           shown ? "menu" : "loading screen", S.pic_w, S.pic_h, sw, sh, S.picture.x,
                           S.picture.y, S.picture.w, S.picture.h, U.w, U.h);
            if (S.split_on || S.zoom_on) {
                const Rect& P = S.picture;
                const double mw = pw - sidebar_w;
                const int* F = S.zoom_full;
                // The map must be the first region, because `zoom_at` takes `regions.front()` as
                // the map's place. The strips below, right of and above it follow at plain scale,
                // so the zoom touches the map alone.
                if (S.zoom_on) {
                    add_region(S.zoom_show, {P.x + F[0] * s, P.y + F[1] * s, F[2] * s, F[3] * s});
                    const double under = ph - F[1] - F[3];
                    if (S.pic_w > sidebar_w && under > 0)
                        add_region({0, double(F[1] + F[3]), mw, under},
                                   {P.x, P.y + (F[1] + F[3]) * s, mw * s, under * s});
                    const double right = mw - F[0] - F[2];
                    if (F[3] > 0 && right > 0)
                        add_region({double(F[0] + F[2]), double(F[1]), right, double(F[3])},
                                   {P.x + (F[0] + F[2]) * s, P.y + F[1] * s, right * s, F[3] * s});
                    if (S.pic_w > sidebar_w && F[1] > 0)
                        add_region({0, 0, mw, double(F[1])}, {P.x, P.y, mw * s, F[1] * s});
                } else if (S.pic_w > sidebar_w) {
                    add_region({0, 0, mw, ph}, {P.x, P.y, mw * s, ph * s});
                }
                // Fewer source rows are stretched over the full height: with 1200 lines and a
                // ratio of 2, 168x600 pixels cover 336x1200. Without a split the ratio is 1 and
                // the column is shown as it is.
                add_region({mw, 0, double(sidebar_w), ph / S.split_ratio},
                           {P.x + mw * s, P.y, S.split_ratio * sidebar_w * s, ph * s});
                const Rect d = last_dest();
                log_layout("host: layout: map zoom %.3f, sidebar %.1f,%.1f %.1fx%.1f\n", S.map_zoom, d.x, d.y,
                           d.w, d.h);
            }
        }
    }
    if (S.system_toolbar) {
        const KeysRect k = keys_rect();
        hostos::keys_button_place({k.x, k.y, k.w, 48});
    }
}

// Finds the free band left of the centred 800 column part of the screen. The wide button of 96
// needs 112, its width plus a margin of 8 on either side; a narrower band gets 48. A 1024x768
// picture at scale 1.5 starting 100 into the area leaves 100 + 112 * 1.5 = 268, so the button is
// wide.
KeysRect keys_rect() {
    const Rect& U = S.usable;
    const Rect& P = S.picture;
    double band = U.w;
    if (S.pic_w >= 800 && S.pic_h >= 600 && P.h > 0)
        band = P.x + static_cast<unsigned>(S.pic_w - 800) / 2 * (P.h / S.pic_h) - U.x;
    return {U.x + 8, U.y + 8, band >= 112 ? 96.0 : 48.0};
}

void window_to_game(double x, double y, double* gx, double* gy) {
    // Without regions one linear mapping serves the whole picture. Points outside it are not
    // clamped and give coordinates outside the game screen.
    if (S.regions.empty()) {
        const Rect& P = S.picture;
        *gx = P.w > 0 ? (x - P.x) * S.pic_w / P.w : x;
        *gy = P.h > 0 ? (y - P.y) * S.pic_h / P.h : y;
        return;
    }
    const Region* use = nullptr;
    for (const Region& r : S.regions)
        if (contains(r.dest, x, y)) {
            use = &r;
            break;
        }
    // A point in no region, such as one in the black bands, uses the region nearest to it by
    // squared distance. Its offset is kept, so the result can lie outside that region's source.
    // The small amount added at the end keeps a value such as 99.99999 from being truncated to 99.
    if (!use) {
        double best = 0;
        for (const Region& r : S.regions) {
            const double cx = std::clamp(x, r.dest.x, r.dest.x + r.dest.w);
            const double cy = std::clamp(y, r.dest.y, r.dest.y + r.dest.h);
            const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (!use || d < best) {
                use = &r;
                best = d;
            }
        }
    }
    *gx = use->src.x + (x - use->dest.x) * use->src.w / use->dest.w + 0.0001;
    *gy = use->src.y + (y - use->dest.y) * use->src.h / use->dest.h + 0.0001;
}

// The first region whose source holds the pixel decides. Pixels that no region shows, and layouts
// without regions, fall back to the picture's overall scale.
void game_to_window(double gx, double gy, double* x, double* y) {
    for (const Region& r : S.regions)
        if (contains(r.src, gx, gy)) {
            *x = r.dest.x + (gx - r.src.x) * r.dest.w / r.src.w;
            *y = r.dest.y + (gy - r.src.y) * r.dest.h / r.src.h;
            return;
        }
    *x = S.picture.x + S.picture.w * gx / S.pic_w;
    *y = S.picture.y + S.picture.h * gy / S.pic_h;
}

// Returns true only when the zoom was passed on, so the caller can tell a gesture on the map from
// one elsewhere.
bool zoom_at(double factor, double x, double y) {
    if (factor <= 0 || !tv2_enh_zoom_gestures() || dialog_shown() || movie_playing() ||
        !tv2_enh_game_in_play())
        return false;
    if (S.zoom_on && !S.regions.empty()) {
        const Rect& d = S.regions.front().dest;
        if (!contains(d, x, y)) return false;
        // Converts the window point into pixels of the map's full view, measured from its corner.
        // With the map drawn 600 points wide from x = 100 and a full width of 1200, x = 400
        // becomes 600.
        tv2_native_zoom_by(factor, (x - d.x) * S.zoom_full[2] / d.w, (y - d.y) * S.zoom_full[3] / d.h);
        return true;
    }
    // With no zoom active the map has no guaranteed region of its own, so the point is turned into
    // game pixels first and tested against the tactical rectangle.
    int T[4];
    if (!tv2_enh_tactical_rect(T)) return false;
    double gx, gy;
    window_to_game(x, y, &gx, &gy);
    if (!(gx >= T[0] && gx < T[0] + T[2] && gy >= T[1] && gy < T[1] + T[3])) return false;
    tv2_native_zoom_by(factor, gx - T[0], gy - T[1]);
    return true;
}

} // namespace app

// Tells the game which mode would suit the window, returning false when it should keep its present
// one. The mode list is refreshed before the in-play test, so it follows the window during play as
// well.
extern "C" bool tv2_host_widescreen_target(int width, int lines, int* out_width, int* out_lines) {
    using app::host_state;
    auto& s = host_state();
    if (!app::widescreen_enabled() || !s.window) return false;
    app::update_widescreen_modes();
    if (tv2_enh_game_in_play() || lines <= 0 || width <= 0) return false;
    // Waits until the window's size has been still for 300 ms, so that dragging its edge does not
    // ask for a mode at every step.
    if (SDL_GetTicks64() - s.window_resized_ms < 300) return false;
    int ww, wh;
    if (!app::window_points(ww, wh)) return false;
    const double aspect = static_cast<double>(ww) / wh;
    // A fixed line count in the settings wins over the game's current one.
    const int L = s.widescreen_lines > 0 ? s.widescreen_lines : lines;
    int tw, th;
    app::widescreen_mode(L, aspect, tw, th);
    if (width == tw && lines == th) return false;
    // A width within one pixel of the window's aspect is good enough. At 16:9, 1066x600 is 0.67
    // off and stays, although rounding to multiples of 8 would give 1064.
    if (std::fabs(aspect - static_cast<double>(width) / lines) * lines < 1 && lines == L) return false;
    if (out_width) *out_width = tw;
    if (out_lines) *out_lines = th;
    // Set only when a change is really asked for, marking the coming mode change as the host's
    // own.
    s.widescreen_own_change = true;
    std::fprintf(stderr, "host: widescreen: window %dx%d points, %d lines: %dx%d\n", ww, wh, L, tw, th);
    return true;
}
