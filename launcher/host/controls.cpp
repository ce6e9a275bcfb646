// The touch controls: the toolbar's eight toggles that stand in for modifier keys and a few key
// presses, the keys and skip buttons, the controls mode that follows the game, and the release of
// mouse buttons held back until the game has seen their press.
#include <cstdio>

#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/hostos.h"
#include "winport/core/run_progress.h"
#include "winport/user32/input.h"
#include "winport/user32/movie_state.h"
#include "winuser.h"

// The mouse buttons' virtual keys, which the emulation's header leaves out.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02;

namespace app {

namespace {


// One toolbar button. `key` is the modifier that latch() holds down; it is 0 for buttons that
// press_toggle() handles another way. The position in `toggles` is also the toolbar item number,
// so the order has to match toolbar_items() and the case labels in press_toggle().
struct Toggle {
    const char* label;
    int key;
};
constexpr Toggle toggles[8] = {{"FIRE", VK_CONTROL}, {"MOVE", VK_MENU}, {"ADD", VK_SHIFT}, {"A-MOVE", 0},
                               {"DEPLOY", 0},        {"GUARD", 0},      {"KEYS", 0},       {"ESC", 0}};
// `fire` up to but not including `attack_move` is the range of single-modifier toggles, indexes 0
// to 2, which release_modifiers() walks.
constexpr int fire = 0, attack_move = 3, keys = 6;
const char* const mode_names[] = {"none", "play", "menu", "movie"};

bool& on(int index) {
    return S.toggles_on[index];
}

// The key state and the message go together, so code that polls the state and code that reads
// messages agree. A release carries 0xC0000001: repeat count 1 plus the bits for "was down" and
// "is going up".
void post_key(int key, bool down) {
    tv2port::set_key_state(key, down);
    post_to_main(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(key),
                 down ? 1 : static_cast<intptr_t>(0xC0000001u));
}

void latch(int index, bool down) {
    on(index) = down;
    post_key(toggles[index].key, down);
    std::fprintf(stderr, "host: toggle %s %s\n", toggles[index].label, down ? "on" : "off");
}

void release_modifiers() {
    for (int i = fire; i < attack_move; ++i)
        if (on(i)) latch(i, false);
}

// A one-shot key goes through SDL so that it reaches the game as a real key would.
void push_key(const char* name, int scancode, int keycode) {
    // The event is zero-filled, so its modifier field stays 0 and key_event() takes it as a plain
    // key even while MOVE holds Alt.
    std::fprintf(stderr, "host: %s pressed (touch control)\n", name);
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        e.key.keysym.sym = keycode;
        SDL_PushEvent(&e);
    }
}
void push_escape() {
    push_key("Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
}

void redraw() {
    if (SDL_IsMainThread() && S.texture) present_now(nullptr, S.tex_w, S.tex_h, 0);
}

// The KEYS button lights for a keyboard opened by a text field as well as for one opened by hand.
bool keys_wanted() {
    return on(keys) || input_state().text_input_on;
}

} // namespace

const hostos::ToolbarItem* toolbar_items() {
    static constexpr hostos::ToolbarItem items[8] = {
        {"scope", "Fire"},
        {"arrow.up.and.down.and.arrow.left.and.right", "Move"},
        {"plus.square.on.square", "Add"},
        {"target", "A-Move"},
        {"arrow.down.to.line", "Deploy"},
        {"shield", "Guard"},
        {"keyboard", "Keys"},
        {"escape", "Esc"},
    };
    return items;
}

const char* toggle_label(int index) {
    return index >= 0 && index < 8 ? toggles[index].label : "";
}

// Item -3 is the keys button and -2 the skip button; other values are toolbar indexes. A tap
// counts only in the mode that shows its control (1 toolbar, 2 keys, 3 skip), so one arriving just
// after a mode change does nothing.
void toolbar_tapped(int item) {
    if (item != -3 && item != -2) {
        if (S.controls == 1)
            press_toggle(item);
        else
            std::fprintf(stderr, "host: toolbar item %d tapped while hidden: nothing\n", item);
        return;
    }
    const bool is_keys = item == -3;
    const char* name = is_keys ? "keys" : "skip";
    if (S.controls != (is_keys ? 2 : 3)) {
        std::fprintf(stderr, "host: %s button tapped while hidden: nothing\n", name);
        return;
    }
    std::fprintf(stderr, "host: %s button tapped\n", name);
    if (is_keys)
        press_toggle(keys);
    else
        push_escape();
}

void press_escape() {
    push_escape();
}

void keys_button_tapped() {
    if (S.controls != 2) {
        std::fprintf(stderr, "host: %s button tapped while hidden: nothing\n", "keys");
        return;
    }
    std::fprintf(stderr, "host: %s button tapped\n", "keys");
    press_toggle(keys);
}

void press_toggle(int index) {
    InputState& I = input_state();
    switch (index) {
    case attack_move:
        // set_attack_move() syncs the toolbar and redraws itself, hence the return instead of a
        // break.
        set_attack_move(!on(attack_move));
        return;
    case 4:
        push_key("D (Deploy)", SDL_SCANCODE_D, SDLK_d);
        break;
    case 5:
        push_key("G (Guard)", SDL_SCANCODE_G, SDLK_g);
        break;
    case 7:
        push_escape();
        break;
    case keys: {
        const bool wanted = keys_wanted();
        on(keys) = !wanted;
        // Closing the keyboard by hand also marks it dismissed; otherwise on_screen_keyboard()
        // would reopen it while a text field still wants input.
        I.keys_dismissed = wanted;
        std::fprintf(stderr, "host: toggle %s %s\n", "KEYS", wanted ? "off" : "on");
        break;
    }
    case 0:
    case 1:
    case 2:
        if (on(index)) {
            latch(index, false);
        } else {
            // The three modifiers and attack-move exclude one another. The old ones go first
            // because attack-move's release lifts Ctrl and Shift, which would undo a FIRE or ADD
            // latched before it.
            set_attack_move(false);
            release_modifiers();
            latch(index, true);
        }
        break;
    default:
        return;
    }
    sync_toolbar();
    redraw();
}

// Attack-move holds Ctrl and Shift together. Modifiers latched singly are released before the two
// go down, since their key-up would otherwise cancel half of the pair. Setting the state it
// already has posts nothing.
void set_attack_move(bool turn_on) {
    if (on(attack_move) == turn_on) return;
    if (turn_on) release_modifiers();
    on(attack_move) = turn_on;
    for (int key : {VK_CONTROL, VK_SHIFT}) post_key(key, turn_on);
    std::fprintf(stderr, "host: attack-move %s\n",
                 turn_on ? "on (every tap until A-Move is tapped again)" : "off");
    sync_toolbar();
    redraw();
}

void sync_toolbar() {
    if (!S.system_toolbar) return;
    for (int i = 0; i < 6; ++i) hostos::toolbar_set(i, on(i), nullptr);
    hostos::toolbar_set(keys, keys_wanted(), nullptr);
    hostos::toolbar_set(7, on(7), nullptr);
    hostos::keys_button_set(keys_wanted());
}

void show_controls() {
    if (!S.touch_ui) return;
    // A movie wins over a menu and a menu over play; 0 means none of them. The number indexes
    // `mode_names`.
    const int mode = tv2port::movie_playing() ? 3 : tv2port_menu_shown() ? 2 : tv2_enh_game_in_play() ? 1 : 0;
    if (mode == S.controls) return;
    // Leaving play lifts whatever is latched, so no modifier stays down in a menu or movie where
    // its button is hidden.
    if (S.controls == 1) {
        set_attack_move(false);
        release_modifiers();
    }
    // A dismissal and a manual KEYS toggle belong to the mode that was left, so the new mode
    // starts without either.
    input_state().keys_dismissed = false;
    if (on(keys)) {
        on(keys) = false;
        std::fprintf(stderr, "host: toggle %s off\n", "KEYS");
        sync_toolbar();
    }
    S.controls = mode;
    auto shown = [&](int m) { return mode == m ? "shown" : "hidden"; };
    std::fprintf(stderr, "host: touch controls: %s (toolbar %s, keys button %s, skip button %s)\n",
                 mode_names[mode], shown(1), shown(2), shown(3));
    if (S.system_toolbar) {
        hostos::toolbar_show(mode == 1);
        hostos::keys_button_show(mode == 2);
        hostos::skip_button_show(mode == 3);
        sync_toolbar();
        SDL_SetHint("SDL_IOS_HIDE_HOME_INDICATOR", mode == 1 ? "2" : "");
        std::fprintf(stderr, "host: system edge gestures %s\n",
                     mode == 1 ? "deferred (play)" : "as the system has them");
    }
    redraw();
}

void release_held_buttons() {
    InputState& I = input_state();
    const int frame = tv2port_last_frame();
    const uint64_t now = host_now_ms();
    for (int b = 0; b < 2; ++b) {
        HeldRelease& h = I.held[b];
        if (!h.pending) continue;
        const int frames = frame - h.frame;
        // The counterpart of the test in mouse_button(). After a press at frame 100, a lift at
        // frame 101 goes out at frame 102; if the game is still on frame 100, it goes out 50 ms
        // after the press. With exactly one frame passed, time alone does not release it.
        if (!(frames > 1 || (frames == 0 && now - h.ms >= 50))) continue;
        h.pending = false;
        I.button_down[b] = false;
        tv2port::set_key_state(b == 0 ? VK_LBUTTON : VK_RBUTTON, false);
        // The release is posted at the point where the button was lifted, not where the pointer is
        // now.
        post_to_main(b == 0 ? WM_LBUTTONUP : WM_RBUTTONUP, 0, static_cast<intptr_t>(point_lparam(h.x, h.y)));
    }
}

} // namespace app
