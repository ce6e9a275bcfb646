// The event pump: drains SDL's queue into the game's window messages, key states and the touch
// recogniser, and does the per-pump chores around it (held releases, focus, background, lost
// fingers, queued touch output, the on-screen keyboard and the layout).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/host/script.h"
#include "launcher/hostos.h"
#include "winport/core/run_progress.h"
#include "winport/user32/input.h"
#include "winport/user32/message.h"
#include "winport/user32/movie_state.h"
#include "winport/user32/window.h"
#include "winuser.h"

// The mouse buttons' virtual keys, which the emulation's header leaves out.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02;

// The window emulation's dialog queries (declared here: its header names the dialog handle's type,
// which the host keeps opaque).
extern "C" {
// Declared by hand, so the field order and sizes have to stay equal to those the window emulation
// fills in.
struct tv2port_rect {
    int32_t x, y, width, height;
};
int tv2port_top_dialog_rect(tv2port_rect* rect);
int tv2port_top_dialog_controls(tv2port_rect* rects, int max);
int tv2port_text_input_wanted();
int tv2port_focus_at(int x, int y);
}

namespace app {

namespace {

// Added to SDL's tick count by host_now_ms(); it has no effect while `clock_override` is set.
int64_t clock_offset_ms = 0;
uint64_t (*clock_override)() = nullptr;
// _exit ends the process without running exit handlers or flushing stdio, which is why
// quit_request() flushes before the call.
void (*quit_exit)(int) = _exit;

struct Group {
    uint64_t ms;
    std::string text;
};
std::vector<Group> key_groups;
bool key_groups_parsed = false;

// What identifies the dialog on top: its rectangle, handle, number of controls and the screen
// flag. dialog_key_check() compares it with the last one seen to decide whether the layout must be
// redone.
struct DialogKey {
    int rect[4] = {};
    uintptr_t dialog = 0;
    int controls = 0;
    bool screen = false;
    bool operator==(const DialogKey& o) const {
        return std::memcmp(rect, o.rect, sizeof rect) == 0 && dialog == o.dialog && controls == o.controls &&
               screen == o.screen;
    }
};
DialogKey shown_dialog;

// The test keystrokes act only in a desktop window, which this host never has: due groups are
// dropped after the first pump has read them.
void post_nsevent_keys() {
    // The variable is read once per run; start_input_run() clears the flag so that the next run
    // reads it again.
    if (!key_groups_parsed) {
        key_groups_parsed = true;
        key_groups.clear();
        const char* v = std::getenv("TV2_NATIVE_NSEVENT_KEYS");
        while (v && *v) {
            char* end = nullptr;
            const unsigned long long ms = std::strtoull(v, &end, 10);
            // Groups have the form "ms:text;ms:text": "500:ab;900:c" gives {500, "ab"} and {900,
            // "c"}. The first malformed group ends the parsing, and those before it are kept.
            if (end == v || *end != ':') break;
            const char* text = end + 1;
            const char* semi = std::strchr(text, ';');
            key_groups.push_back({ms, semi ? std::string(text, semi) : std::string(text)});
            if (!semi) break;
            v = semi + 1;
        }
    }
    // Without a window the groups stay queued. Afterwards only the front is compared with the
    // clock, so a group listed after a later-timed one waits for it.
    if (!S.window) return;
    while (!key_groups.empty() && SDL_GetTicks64() >= key_groups.front().ms) key_groups.erase(key_groups.begin());
}

bool scripted_mouse_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
        return e.motion.which == scripted_mouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.which == scripted_mouse;
    case SDL_MOUSEWHEEL:
        return e.wheel.which == scripted_mouse;
    default:
        return false;
    }
}

// With TV2_NATIVE_SCRIPT_ONLY on, what of the user's input still reaches the game.
bool passes_script_only(const SDL_Event& e, uint32_t kind) {
    // Scripted input is recognised by the ids it is stamped with. Mouse kinds can be refused
    // outright because handle() has already let scripted ones through. Kinds not listed, such as
    // quit, resize and focus, still pass.
    switch (kind) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
        return e.key.windowID == scripted_key;
    case SDL_EVENT_TEXT_INPUT:
        return false;
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
        return e.window.data1 == scripted_window;
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL:
        return false;
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_MOTION:
        return e.tfinger.touchId == scripted_touch;
    default:
        return true;
    }
}

void clamp_to_texture(float& x, float& y) {
    // Before there is a texture there is no range to clamp to, so the point is left alone.
    // Otherwise the last valid pixel is size - 1: x = 700 on a 640-wide texture becomes 639.
    if (S.tex_w < 1 || S.tex_h < 1) return;
    x = std::fmin(std::fmax(x, 0.0f), static_cast<float>(S.tex_w - 1));
    y = std::fmin(std::fmax(y, 0.0f), static_cast<float>(S.tex_h - 1));
}

void to_game(float& x, float& y) {
    double gx, gy;
    window_to_game(x, y, &gx, &gy);
    x = static_cast<float>(gx);
    y = static_cast<float>(gy);
}

void switch_fullscreen_key() {
    if (!S.window) return;
    const bool was = (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(S.window, was ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    tv2_sync_window(S.window, !was);
    // The grab follows the flags read back from the window rather than the state asked for, so a
    // refused switch does not leave the mouse confined to a window.
    SDL_SetWindowGrab(S.window, (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN) ? SDL_TRUE : SDL_FALSE);
    std::fprintf(stderr, "host: %s\n", was ? "windowed" : "fullscreen");
}

// Asks first only in app mode, once a frame has been shown and with no input script, since a
// scripted run has nobody to answer. Returning normally from the prompt means the user cancelled
// and the game goes on.
void quit_request() {
    std::fprintf(stderr, "host: quit requested\n");
    const char* script = std::getenv("TV2_NATIVE_INPUT_SCRIPT");
    if (S.app_mode && tv2port_last_frame() >= 1 && !(script && *script)) {
        bool left_fullscreen = false;
        if (S.window && (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowFullscreen(S.window, 0);
            tv2_sync_window(S.window, false);
            SDL_SetWindowGrab(S.window, SDL_FALSE);
            std::fprintf(stderr, "host: %s\n", "windowed");
            left_fullscreen = true;
        }
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Quit"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Cancel"},
        };
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_WARNING;
        box.window = S.window;
        box.title = "TV2";
        box.message = "Quit the game?\n\nA game in progress is not saved.";
        box.numbuttons = 2;
        box.buttons = buttons;
        // Stays -1 if the box closes without a button, which counts as Cancel. If the box cannot
        // be shown at all, the quit goes ahead.
        int chosen = -1;
        if (SDL_ShowMessageBox(&box, &chosen) == 0 && chosen != 0) {
            std::fprintf(stderr, "host: quit cancelled\n");
            if (left_fullscreen) {
                SDL_SetWindowFullscreen(S.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
                tv2_sync_window(S.window, true);
                SDL_SetWindowGrab(S.window, SDL_TRUE);
                std::fprintf(stderr, "host: %s\n", "fullscreen");
            }
            return;
        }
    }
    // Everything that must survive is done here, before the exit function: settings, the caller's
    // hook, the coverage dump and the flush of open streams.
    tv2_native_save_settings();
    if (S.before_exit) S.before_exit();
    std::fprintf(stderr, "host: quitting\n");
    tv2port_coverage_dump();
    std::fflush(nullptr);
    quit_exit(0);
}

// Turns one SDL key event into a key state and a window message. Printable characters are not sent
// from here; they arrive as text input events in handle().
void key_event(const SDL_Event& e) {
    InputState& I = input_state();
    const bool down = e.type == SDL_KEYDOWN;
    const bool fresh = down && !e.key.repeat;
    const SDL_Keycode sym = e.key.keysym.sym;
    const Uint16 mod = e.key.keysym.mod;
    // With the GUI modifier held, the game gets neither presses nor releases; only the fullscreen
    // shortcuts act. The test on `fresh` keeps a held key from flipping the mode again and again.
    if (mod & KMOD_GUI) {
        if (fresh && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_f)) switch_fullscreen_key();
        return;
    }
    if ((mod & KMOD_ALT) && fresh && sym == SDLK_RETURN) {
        switch_fullscreen_key();
        return;
    }
    const int vk = virtual_key_of(sym);
    if (vk == 0) return;
    // Return closes a keyboard that a text field opened, but not one the user opened with KEYS
    // (toggle 6). The key itself still goes on to the game.
    if (down && vk == VK_RETURN && I.text_input_on && !S.toggles_on[6] && !I.keys_dismissed) {
        I.keys_dismissed = true;
        std::fprintf(stderr, "host: Return puts the keyboard away\n");
    }
    // The game reads key names from the set-1 scan code; SDL's own is not the game's.
    const uint32_t scan = MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC) & 0xFF;
    // Laid out as Windows does: repeat count in the low word, scan code from bit 16, and the two
    // top bits set on release. Scan code 0x1C gives 0x001C0001 down and 0xC01C0001 up.
    const intptr_t lparam = static_cast<intptr_t>((down ? 1u : 0xC0000001u) | scan << 16);
    tv2port::set_key_state(vk, down);
    post_to_main(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(vk), lparam);
    // SDL reports these four as keys and not as text, so their character message has to be made
    // here.
    if (down && (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE))
        post_to_main(WM_CHAR, static_cast<uintptr_t>(vk), lparam);
}

// Sends one wheel event down one of three paths: zoom for whole notches over the map, pan for a
// trackpad over the map, or a wheel message to the game. Scripted positions are already in game
// pixels and skip the conversion.
void wheel_event(const SDL_Event& e, bool scripted) {
    InputState& I = input_state();
    float mx = static_cast<float>(e.wheel.mouseX), my = static_cast<float>(e.wheel.mouseY);
    if (S.renderer && !scripted) to_game(mx, my);
    if (S.tex_w >= 1 && S.tex_h >= 1) clamp_to_texture(mx, my);
    const float x = e.wheel.preciseX, y = e.wheel.preciseY;
    const bool flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
    // A fraction, or movement on both axes at once, is taken as a trackpad; a wheel gives whole
    // steps on one axis.
    const bool precise = x != std::trunc(x) || y != std::trunc(y) || (x != 0 && y != 0);
    const bool sidebar = S.tex_w > 0 && mx >= static_cast<float>(S.tex_w - sidebar_w);
    if (!precise && y != 0 && !sidebar) {
        double wx, wy;
        game_to_window(mx, my, &wx, &wy);
        // Each notch scales by 1.1, so two notches in one event give 1.21. When zoom_at() returns
        // false the event falls through and becomes an ordinary wheel message.
        if (zoom_at(std::pow(1.1, flipped ? -y : y), wx, wy)) return;
    }
    if (precise && !sidebar) {
        const uint64_t now = host_now_ms();
        // After a gap of more than 250 ms this is a new gesture, so leftovers of the previous one
        // are discarded.
        if (now - I.pan_last_ms > 250) I.pan_dx = I.pan_dy = I.pan_wheel = 0;
        I.pointer_x = mx;
        I.pointer_y = my;
        // Dividing by the map zoom and multiplying by the render scale sets the pan per wheel
        // unit: at scale 2 it is 20 with zoom 1 and 10 with zoom 2.
        const double k = 10.0 * S.render_scale / (S.map_zoom > 0 ? S.map_zoom : 1.0);
        I.pan_dx += static_cast<float>(x * k);
        I.pan_dy -= static_cast<float>(y * k);
        I.pan_last_ms = now;
        return;
    }
    // Over the sidebar a trackpad counts through SDL's whole-step value, so movement too small for
    // a step gives 0 here and posts nothing.
    const float amount = precise ? static_cast<float>(e.wheel.y) : y;
    int delta = static_cast<int>(amount * 120);
    if (flipped) delta = -delta;
    if (delta == 0) return;
    // The signed delta sits in the high word: -120 becomes 0xFF880000. The cast to unsigned comes
    // first to make the shift well defined.
    post_to_main(WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint32_t>(delta) << 16),
                 static_cast<intptr_t>(point_lparam(mx, my)));
}

// The fallback controls the host draws, hit in window points: the toolbar item, or 0 for none.
bool fallback_control_at(double wx, double wy, int* item) {
    const Rect& U = S.usable;
    auto in = [&](double x, double y, double w, double h) { return wx >= x && wx < x + w && wy >= y && wy < y + h; };
    if (S.controls == 1) {
        // Buttons are 44 points high at a step of 50, so a touch in the 6-point gap between two
        // hits neither. Button 2 covers 106 to 150 below the top of the usable area.
        for (int i = 0; i < 8; ++i)
            if (in(U.x + 6, U.y + 6 + 50.0 * i, 44, 44)) {
                *item = i;
                return true;
            }
    } else if (S.controls == 2) {
        const KeysRect k = keys_rect();
        if (in(k.x, k.y, k.w, 48)) {
            *item = -3;
            return true;
        }
    } else if (S.controls == 3) {
        if (in(U.x + U.w - 94, U.y + 6, 88, 44)) {
            *item = -2;
            return true;
        }
    }
    return false;
}

// Takes a finger from window or game coordinates to the touch recogniser. On the way it drops
// fingers that are not the game's, gives controls their taps, and keeps a control's finger away
// from the recogniser until it lifts.
void finger_event(const SDL_Event& e, uint32_t kind) {
    InputState& I = input_state();
    const SDL_TouchFingerEvent& f = e.tfinger;
    const bool scripted = f.touchId == scripted_touch;
    const bool is_down = kind == SDL_EVENT_FINGER_DOWN;
    const bool is_lift = kind == SDL_EVENT_FINGER_UP || kind == SDL_EVENT_FINGER_CANCELED;
    const uint64_t id = static_cast<uint64_t>(f.fingerId);
    double wx, wy;
    float x = f.x, y = f.y;
    if (scripted) {
        // The list of scripted fingers exists for finger_present(): SDL does not know them, and
        // without it forget_lost_fingers() would drop them as lost. It holds ten.
        if (is_down && I.scripted_count < 10) {
            I.scripted_down[I.scripted_count++] = id;
        } else if (is_lift) {
            for (int i = 0; i < I.scripted_count; ++i)
                if (I.scripted_down[i] == id) {
                    // The last entry fills the hole, so the order of the list changes but it stays
                    // dense.
                    I.scripted_down[i] = I.scripted_down[--I.scripted_count];
                    break;
                }
        }
        // A pushed event keeps its position as given: a scripted touch carries game pixels.
        const double pw = S.pic_w < 2 ? 1 : S.pic_w, ph = S.pic_h < 2 ? 1 : S.pic_h;
        // Maps game pixels back to window points: with a 640-wide picture shown 1280 points wide
        // from 0, x = 320 lands at 640. Sizes below 2 are replaced by 1 above, which avoids
        // dividing by zero.
        wx = S.picture.x + S.picture.w * x / pw;
        wy = S.picture.y + S.picture.h * y / ph;
    } else {
        // Indirect devices such as trackpads also report fingers; their positions do not refer to
        // the screen, so they are ignored.
        if (!S.touch_ui || SDL_GetTouchDeviceType(f.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
        // A finger landing while the host still believes it is in the background, or unfocused
        // with focus pausing on, is noted here; pump_events() calls resume_unreported_foreground()
        // after the queue is drained.
        if (is_down && (I.in_background || (S.pause_on_focus_loss && !I.window_focused))) I.unreported_finger = true;
        int ww = 0, wh = 0;
        if (S.window) SDL_GetWindowSize(S.window, &ww, &wh);
        // SDL gives finger positions as fractions of the window, so they are scaled by its size.
        wx = x * ww;
        wy = y * wh;
        if (is_down && !S.system_toolbar) {
            int item = 0;
            if (fallback_control_at(wx, wy, &item)) {
                // The finger is remembered before the control acts, so its later moves and its
                // lift are swallowed below and do not reach the game as a stray tap.
                I.toggle_finger = id;
                I.toggle_finger_set = true;
                toolbar_tapped(item);
                return;
            }
        }
        if (is_down && S.system_toolbar && hostos::toolbar_hit(wx, wy)) {
            std::fprintf(stderr, "touch: finger on the toolbar: not the game's\n");
            I.toggle_finger = id;
            I.toggle_finger_set = true;
            return;
        }
    }
    if (I.toggle_finger_set && id == I.toggle_finger) {
        // A cancelled finger is released too, but only a real lift presses the toolbar control.
        if (is_lift) I.toggle_finger_set = false;
        // The toolbar's control acts when the finger leaves it, as a system button does.
        if (kind == SDL_EVENT_FINGER_UP && S.system_toolbar) hostos::toolbar_press(wx, wy);
        return;
    }
    if (!scripted) {
        double gx, gy;
        window_to_game(wx, wy, &gx, &gy);
        x = static_cast<float>(gx);
        y = static_cast<float>(gy);
    }
    // A tap on the edit control undoes an earlier dismissal. The focus call comes last in the
    // condition, so it is made only when the keyboard was dismissed and something wants text.
    if (is_down && I.keys_dismissed && (tv2port_text_input_wanted() || tv2_native_new_edit_focused()) &&
        tv2port_focus_at(static_cast<int>(x), static_cast<int>(y))) {
        I.keys_dismissed = false;
        std::fprintf(stderr, "host: tap on the edit control: keyboard back\n");
    }
    const bool menu = tv2port_menu_shown() != 0;
    // The recogniser is given the current screen before it sees the finger. In a menu the third
    // argument is 0 instead of the sidebar's left edge, and pinching is allowed only in play.
    touch::set_screen(S.pic_w, S.pic_h, menu ? 0 : S.pic_w - sidebar_w);
    touch::set_pinch(tv2_enh_zoom_gestures() && !menu && !tv2port::movie_playing() && tv2_enh_game_in_play());
    touch::set_window_point(static_cast<float>(wx), static_cast<float>(wy));
    const uint64_t now = host_now_ms();
    const uint64_t stamp = tv2_event_time_ns(e) / 1000000u;
    // The event's own time is preferred, so a slow pump does not stretch a tap into a long press.
    // A missing stamp, or one ahead of the host clock, falls back to now; the check also keeps the
    // subtraction below from wrapping.
    const uint64_t t = stamp != 0 && stamp <= now ? stamp : now;
    if ((is_down || is_lift) && stamp != 0 && stamp <= now && now - stamp > 150)
        std::fprintf(stderr, "touch: %s read %llu ms late\n", is_down ? "down" : "lift",
                     static_cast<unsigned long long>(now - stamp));
    // Moves leave before the log line, which would otherwise be written for every step of a drag.
    if (kind == SDL_EVENT_FINGER_MOTION) {
        touch::finger_move(id, x, y, t, touch_output);
        return;
    }
    std::fprintf(stderr, "touch: %s %llx at %.0f,%.0f (%llu ms)\n",
                 is_down ? "down" : kind == SDL_EVENT_FINGER_UP ? "lift" : "cancel", static_cast<unsigned long long>(id),
                 static_cast<double>(x), static_cast<double>(y), static_cast<unsigned long long>(t));
    if (is_down)
        touch::finger_down(id, x, y, t, touch_output);
    else
        touch::finger_up(id, x, y, t, touch_output);
}

void handle(SDL_Event& e) {
    InputState& I = input_state();
    const uint32_t kind = tv2_event_kind(e);
    const bool scripted = scripted_mouse_event(e);
    // Scripted mouse events are tested apart because passes_script_only() refuses the mouse kinds
    // altogether.
    if (I.script_only && !scripted && !passes_script_only(e, kind)) return;
    const uint64_t now = host_now_ms();
    switch (kind) {
    case SDL_EVENT_QUIT:
        quit_request();
        break;
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        if (S.window)
            SDL_SetWindowGrab(S.window, (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN) ? SDL_TRUE : SDL_FALSE);
        [[fallthrough]];
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_DISPLAY_ORIENTATION:
    case SDL_EVENT_WINDOW_SAFE_AREA_CHANGED:
        // False is the value that makes pump_events() run update_layout() at its end, so a burst
        // of size events leads to one layout pass per pump.
        S.layout_dirty = false;
        S.window_resized_ms = SDL_GetTicks64();
        if (S.drawable_waiting && SDL_IsMainThread() && S.texture) present_now(nullptr, S.tex_w, S.tex_h, 0);
        break;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        // With system focus ignored, only focus events stamped by the script count.
        if (S.ignore_system_focus && e.window.data1 != scripted_window) break;
        I.window_focused = kind == SDL_EVENT_WINDOW_FOCUS_GAINED;
        // The time starts the settling period that deliver_focus() waits out.
        I.window_focus_ms = now;
        break;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
        key_event(e);
        break;
    case SDL_EVENT_TEXT_INPUT:
        // The text is UTF-8. Bytes from 0x80 up belong to multi-byte characters and are skipped,
        // so an accented letter is dropped whole and not sent as two wrong characters.
        for (const char* c = e.text.text; *c; ++c)
            if (static_cast<unsigned char>(*c) < 0x80) post_to_main(WM_CHAR, static_cast<unsigned char>(*c), 1);
        break;
    case SDL_EVENT_MOUSE_MOTION: {
        // SDL also makes mouse events out of touches. Fingers are handled in finger_event(), so
        // letting these through would act twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
        if (S.renderer && !scripted) to_game(x, y);
        clamp_to_texture(x, y);
        I.pointer_x = x;
        I.pointer_y = y;
        // The buttons held ride along, as Windows gives them: a drag ends at a move without them.
        const uintptr_t held = ((e.motion.state & SDL_BUTTON_LMASK) ? 0x1u : 0u) |
                               ((e.motion.state & SDL_BUTTON_RMASK) ? 0x2u : 0u);
        post_to_main(WM_MOUSEMOVE, held, static_cast<intptr_t>(point_lparam(x, y)));
        break;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
        if (S.renderer && !scripted) to_game(x, y);
        clamp_to_texture(x, y);
        // Other buttons stop here, because mouse_button() has state for just two.
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
        const bool down = kind == SDL_EVENT_MOUSE_BUTTON_DOWN;
        if (down && e.button.button == SDL_BUTTON_LEFT) I.left_press_touch = false;
        mouse_button(e.button.button == SDL_BUTTON_RIGHT ? 1 : 0, down, x, y, e.button.clicks);
        break;
    }
    case SDL_EVENT_MOUSE_WHEEL:
        wheel_event(e, scripted);
        break;
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_MOTION:
    case SDL_EVENT_FINGER_CANCELED:
        finger_event(e, kind);
        break;
    case SDL_EVENT_PINCH_UPDATE: {
        // The zoom is centred on the mouse position in window points, the same units wheel_event()
        // passes to zoom_at().
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        zoom_at(tv2_pinch_scale(e), mx, my);
        break;
    }
    default:
        break;
    }
}

void deliver_focus() {
    InputState& I = input_state();
    // The game hears of a focus change after it has lasted 150 ms. A loss followed by a gain
    // within that time leaves both flags equal, and nothing is sent.
    if (I.window_focused == I.game_active || host_now_ms() - I.window_focus_ms < 150) return;
    I.game_active = I.window_focused;
    post_to_main(WM_ACTIVATEAPP, I.game_active ? 1 : 0, 0);
    tv2_native_game_focus(I.game_active);
    if (!S.pause_on_focus_loss) return;
    // A network game is not paused on focus loss, since the other players go on.
    const bool pause = !I.window_focused && !tv2_native_network_game();
    if (pause != I.focus_paused)
        std::fprintf(stderr, "host: focus %s: %s\n", I.window_focused ? "back" : "lost", pause ? "pause" : "resume");
    I.focus_paused = pause;
    update_pause();
}

// True while the finger is down, either in the scripted list or on one of SDL's touch devices.
bool finger_present(uint64_t id) {
    const InputState& I = input_state();
    for (int i = 0; i < I.scripted_count; ++i)
        if (I.scripted_down[i] == id) return true;
    for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
        const SDL_TouchID device = SDL_GetTouchDevice(d);
        for (int i = 0; i < SDL_GetNumTouchFingers(device); ++i) {
            const SDL_Finger* f = SDL_GetTouchFinger(device, i);
            if (f && static_cast<uint64_t>(f->id) == id) return true;
        }
    }
    return false;
}

// Recovers from a lift that did not arrive. A finger the recogniser still holds but SDL no longer
// lists is forgotten after 250 ms: missing since 1000, it goes at the first pump from 1250 on. One
// missing finger is timed at a time.
void forget_lost_fingers(uint64_t now) {
    InputState& I = input_state();
    if (!S.system_toolbar || !touch::active()) {
        I.missing_since = 0;
        return;
    }
    uint64_t ids[10];
    const int n = touch::finger_list(ids, 10);
    for (int i = 0; i < n; ++i) {
        if (finger_present(ids[i])) continue;
        if (I.missing_since != 0 && I.missing_id == ids[i]) {
            if (now - I.missing_since >= 250) {
                touch::forget_finger(ids[i], now, touch_output);
                I.missing_since = 0;
            }
        } else {
            I.missing_id = ids[i];
            // Zero means that nothing is missing, so a clock reading of 0 is stored as 1.
            I.missing_since = now != 0 ? now : 1;
        }
        return;
    }
    // Reached only when all fingers are present, so a finger that comes back within the time
    // starts afresh.
    I.missing_since = 0;
}

void drain_touch_queue(uint64_t now) {
    InputState& I = input_state();
    size_t done = 0;
    for (; done < I.touch_queue.size(); ++done) {
        const TouchOut& t = I.touch_queue[done];
        if (!t.button_entry) {
            touch_move_now(t.x, t.y);
            continue;
        }
        // A press waits until the pointer has rested for 40 ms at its new place. The loop stops
        // rather than skips, so what is queued behind keeps its order and goes out in a later
        // pump.
        if (t.down && I.pointer_moved_ms != 0 && now - I.pointer_moved_ms < 40) break;
        touch_button_now(t.button, t.down, t.x, t.y);
    }
    I.touch_queue.erase(I.touch_queue.begin(), I.touch_queue.begin() + static_cast<long>(done));
}

void dialog_key_check() {
    DialogKey key;
    tv2port_rect r{};
    if (tv2port_top_dialog_rect(&r)) {
        key.rect[0] = r.x;
        key.rect[1] = r.y;
        key.rect[2] = r.width;
        key.rect[3] = r.height;
    }
    // Bit 31 of the handle is masked out, so two values differing only in that bit count as the
    // same dialog.
    key.dialog = reinterpret_cast<uintptr_t>(tv2port_top_dialog()) & ~(uintptr_t(1) << 31);
    tv2port_rect controls[64];
    key.controls = tv2port_top_dialog_controls(controls, 64);
    key.screen = tv2_enh_dialog_screen();
    if (key == shown_dialog) return;
    shown_dialog = key;
    S.layout_dirty = false;
}

// Decides whether the keyboard should be up and tells SDL on a change. It shows when KEYS is on,
// or when a field wants text and the user has not dismissed it.
void on_screen_keyboard() {
    InputState& I = input_state();
    if (!SDL_HasScreenKeyboardSupport() || !S.window) return;
    const bool wanted = tv2port_text_input_wanted() || tv2_native_new_edit_focused() || tv2_native_message_edit_open();
    // SDL has stopped text input although the host did not ask for it. Recording this as a
    // dismissal before `show` is worked out keeps the keyboard from springing back at once.
    if (I.text_input_on && !SDL_IsTextInputActive()) {
        I.text_input_on = false;
        I.keys_dismissed = true;
        S.toggles_on[6] = false;
        std::fprintf(stderr, "host: on-screen keyboard put away by its hide key\n");
        sync_toolbar();
    }
    const bool show = S.toggles_on[6] || (wanted && !I.keys_dismissed);
    // A dismissal lasts while some field wants text; once none does it is forgotten, so the next
    // field opens the keyboard again.
    if (!wanted && !S.toggles_on[6]) I.keys_dismissed = false;
    if (show == I.text_input_on) return;
    I.text_input_on = show;
    if (show)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    std::fprintf(stderr, "host: on-screen keyboard %s\n", show ? "shown" : "hidden");
    sync_toolbar();
}

} // namespace

InputState& input_state() {
    static InputState state;
    return state;
}

// The clock for the host's input timing. A set override replaces it completely, offset included.
uint64_t host_now_ms() {
    if (clock_override) return clock_override();
    return static_cast<uint64_t>(static_cast<int64_t>(SDL_GetTicks64()) + clock_offset_ms);
}

void set_host_clock(uint64_t (*now_ms)()) {
    clock_override = now_ms;
}

void set_host_clock_offset(int64_t ms) {
    clock_offset_ms = ms;
}

// Null puts _exit back.
void set_quit_exit(void (*end)(int)) {
    quit_exit = end ? end : _exit;
}

uint32_t point_lparam(float x, float y) {
    // y in the high word, x in the low: (5, 3) gives 0x00030005. The mask keeps a negative x,
    // whose upper bits are all set, from overwriting y.
    return static_cast<uint32_t>(static_cast<int>(y)) << 16 | (static_cast<uint32_t>(static_cast<int>(x)) & 0xFFFF);
}

void post_to_main(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    HWND main = tv2port::main_window();
    // Without a main window the message is dropped, not queued.
    if (main) tv2port::post_message(main, message, wparam, lparam);
}

// Maps SDL key codes to Windows virtual keys; 0 means there is none, and key_event() then ignores
// the key. Digits keep their value, letters become upper case, and F5 gives 112 + 4 = 116.
int virtual_key_of(int32_t k) {
    if (k >= '0' && k <= '9') return k;
    if (k >= 'a' && k <= 'z') return k - 'a' + 'A';
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    // Keypad 0 is handled in the switch because SDL places it after 9, while Windows places it
    // before 1.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    // The punctuation codes are those of a US keyboard.
    case '\'': return 222;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 191;
    case ';': return 186;
    case '=': return 187;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '`': return 192;
    case SDLK_DELETE: return 46;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_PAUSE: return 19;
    case SDLK_INSERT: return 45;
    case SDLK_HOME: return 36;
    case SDLK_PAGEUP: return 33;
    case SDLK_END: return 35;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_RIGHT: return 39;
    case SDLK_LEFT: return 37;
    case SDLK_DOWN: return 40;
    case SDLK_UP: return 38;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_0: return 96;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    default: return 0;
    }
}

// Posts a press at once, but holds back a release that follows too quickly, so that a game polling
// the button once per frame does not miss the click.
void mouse_button(int which, bool down, float x, float y, int clicks) {
    InputState& I = input_state();
    HeldRelease& h = I.held[which];
    const int vk = which == 0 ? VK_LBUTTON : VK_RBUTTON;
    const uint32_t up_message = which == 0 ? WM_LBUTTONUP : WM_RBUTTONUP;
    const uint64_t now = host_now_ms();
    if (down) {
        // A new press while a release is still held: the release goes out first, so the game sees
        // two clicks and not two presses in a row.
        if (h.pending) {
            h.pending = false;
            I.button_down[which] = false;
            tv2port::set_key_state(vk, false);
            post_to_main(up_message, 0, static_cast<intptr_t>(point_lparam(h.x, h.y)));
        }
        h.frame = tv2port_last_frame();
        h.ms = now;
        I.button_down[which] = true;
        tv2port::set_key_state(vk, true);
        // SDL counts on through a series of clicks, while Windows pairs them: 1, 2, 3, 4 become
        // press, double-click, press, double-click.
        const bool twice = clicks >= 2 && clicks % 2 == 0;
        const uint32_t message = which == 0 ? (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                                            : (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
        post_to_main(message, 0, static_cast<intptr_t>(point_lparam(x, y)));
        return;
    }
    const int f = tv2port_last_frame();
    h.x = x;
    h.y = y;
    // Held when fewer than two frames have passed since the press, unless the frame is still the
    // same and 50 ms are over. release_held_buttons() uses the opposite test, so the limits in
    // both have to change together.
    if (f - h.frame < 2 && (f != h.frame || now - h.ms <= 49)) {
        h.pending = true;
        return;
    }
    h.pending = false;
    I.button_down[which] = false;
    tv2port::set_key_state(vk, false);
    post_to_main(up_message, 0, static_cast<intptr_t>(point_lparam(x, y)));
}

// Brings the host's input back to its starting state for a new run. Toggles are cleared directly,
// without key-up messages.
void start_input_run() {
    InputState& I = input_state();
    I = InputState{};
    const char* only = std::getenv("TV2_NATIVE_SCRIPT_ONLY");
    I.script_only = only && only[0] == '1';
    I.touch_cursor = std::getenv("TV2_NATIVE_TOUCH_CURSOR") != nullptr;
    const char* seconds = std::getenv("TV2_NATIVE_TEST_BACKGROUND_SECONDS");
    // Negative means that no test time was given.
    I.test_background_seconds = seconds ? std::atof(seconds) : -1;
    key_groups_parsed = false;
    script_reset();
    shown_dialog = DialogKey{};
    // Mode 0 makes the next show_controls() treat any visible mode as a change and set the
    // controls up anew.
    S.controls = 0;
    for (bool& on : S.toggles_on) on = false;
    touch::reset();
}

// One pass of the host's input work. Held releases and the controls mode come before the queue is
// read, so new events meet current state; touch timing, focus and keyboard come after it, so they
// see what the events changed.
void pump_events() {
    InputState& I = input_state();
    script_timed_step();
    post_nsevent_keys();
    release_held_buttons();
    deferred_draw();
    hostos::run_main_queue();
    HWND main = tv2port::main_window();
    show_controls();
    // Puts the pointer at the centre once per run, after the main window exists; before that the
    // message would be lost.
    if (S.touch_ui && main && !I.pointer_placed) {
        I.pointer_placed = true;
        I.pointer_x = S.pic_w * 0.5f;
        I.pointer_y = S.pic_h * 0.5f;
        post_to_main(WM_MOUSEMOVE, 0, static_cast<intptr_t>(point_lparam(I.pointer_x, I.pointer_y)));
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    resume_unreported_foreground();
    check_background_time();
    deliver_focus();
    const uint64_t now = host_now_ms();
    touch::tick(now, touch_output);
    forget_lost_fingers(now);
    // A touch move that was held back during a fresh press is sent once the press has had time to
    // be seen, by the same limits as a held release, or as soon as the left button is up.
    if (I.touch_move_waiting) {
        const HeldRelease& h = I.held[0];
        const int frames = tv2port_last_frame() - h.frame;
        if (!I.button_down[0] || frames > 1 || (frames == 0 && now - h.ms >= 50))
            touch_move_now(I.touch_move_x, I.touch_move_y);
    }
    drain_touch_queue(now);
    if (S.touch_ui && !I.touch_cursor) tv2_native_hide_game_cursor();
    if (S.render_scale > 1) dialog_key_check();
    if (S.touch_ui) {
        void* top = tv2port_top_dialog();
        // A different dialog on top, or none, clears the dismissal and the manual KEYS toggle.
        // This precedes on_screen_keyboard(), which then acts on it in the same pump.
        if (top != I.top_dialog) {
            I.top_dialog = top;
            I.keys_dismissed = false;
            if (S.toggles_on[6]) {
                S.toggles_on[6] = false;
                std::fprintf(stderr, "host: toggle %s off\n", "KEYS");
                sync_toolbar();
            }
        }
    }
    on_screen_keyboard();
    if (!S.layout_dirty) {
        const bool was_folded = S.folded;
        update_layout();
        // Folding or unfolding can change whether the game should be paused, so this is worked out
        // again when the layout reports a change.
        if (S.folded != was_folded) update_pause();
        if (SDL_IsMainThread() && S.texture) present_now(nullptr, S.tex_w, S.tex_h, 0);
    }
}

} // namespace app
