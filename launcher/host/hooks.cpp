// Neutral weak answers for the hooks of the enhancements and platform layers (the window
// emulation answers the dialog queries): render scale 1, nothing zoomed, no HD layer but the
// block a suite asks for, and the whole window usable. The program links the engine's own answers
// over them; the host's suites drive them through HookAnswers.
#include "launcher/host/hooks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "launcher/host/host.h"
#include "winuser.h"

namespace app {

// Keeps one shared record of answers, and the hooks below read from it or write to it. A suite
// sets fields, the host code calls a hook, and the hook returns the stored answer or counts the
// call and keeps its arguments for the suite to inspect. A few hooks give fixed answers and never
// touch the record. The record is made on the first call and lasts as long as the program; nothing
// here resets it, so counters and settings carry over from one test to the next.
HookAnswers& hook_answers() {
    static HookAnswers answers;
    return answers;
}

} // namespace app

using app::hook_answers;

extern "C" {

__attribute__((weak)) bool tv2_enh_game_in_play() {
    return hook_answers().game_in_play;
}
__attribute__((weak)) bool tv2_enh_loading_shown() {
    return hook_answers().loading_shown;
}
// Both sizes must be positive, otherwise the answer is false and the outputs stay untouched.
// Either pointer may be null when the caller needs just one size.
__attribute__((weak)) bool tv2_enh_dialog_box(int* width, int* height) {
    const auto& a = hook_answers();
    if (a.dialog_box_w <= 0 || a.dialog_box_h <= 0) return false;
    if (width) *width = a.dialog_box_w;
    if (height) *height = a.dialog_box_h;
    return true;
}
__attribute__((weak)) int tv2_hd_scale() {
    return 2;
}
// Paints the stored block at twice the picture's size. With hd_rect {10, 20, 30, 40} in a 640 by
// 480 picture it fills columns 20 to 79 and rows 40 to 119 of argb, whose rows are 1280 pixels
// long, and reports the area {10, 20, 30, 40} in picture pixels.
__attribute__((weak)) bool tv2_hd_overlay(const void*, int, int width, int height, uint32_t* argb,
                                          int32_t* areas, int max_areas, int* area_count) {
    // Cleared before the checks, so a refused call still reports no areas.
    if (area_count) *area_count = 0;
    const auto& a = hook_answers();
    // The block is clipped to the picture: x -5 with width 20 becomes columns 0 to 14. One wholly
    // outside ends with x0 >= x1 or y0 >= y1 and is refused below.
    const int x0 = std::max(0, a.hd_rect[0]), y0 = std::max(0, a.hd_rect[1]);
    const int x1 = std::min(width, a.hd_rect[0] + a.hd_rect[2]),
              y1 = std::min(height, a.hd_rect[1] + a.hd_rect[3]);
    if (!argb || !areas || !area_count || max_areas < 1 || a.hd_rect[2] <= 0 || x0 >= x1 || y0 >= y1)
        return false;
    const int k = tv2_hd_scale();
    // Pixels outside the block are not written, so the caller must rely on the reported area and
    // not on the rest of argb.
    for (int y = y0 * k; y < y1 * k; ++y)
        for (int x = x0 * k; x < x1 * k; ++x)
            argb[size_t(y) * size_t(width) * size_t(k) + size_t(x)] = 0xFF000000u | a.hd_colour;
    areas[0] = x0;
    areas[1] = y0;
    areas[2] = x1 - x0;
    areas[3] = y1 - y0;
    *area_count = 1;
    return true;
}
__attribute__((weak)) int tv2_enh_render_scale() {
    return hook_answers().render_scale;
}
__attribute__((weak)) bool tv2_enh_sidebar_split(int, double* ratio) {
    // The ratio is set to 1 even though the answer is false, so a caller that ignores the result
    // still reads a neutral value.
    if (ratio) *ratio = 1.0;
    return false;
}
__attribute__((weak)) int tv2_enh_sidebar_rows_for(int) {
    return 0;
}
__attribute__((weak)) bool tv2_enh_map_shown(int, int, double*, int*) {
    return false;
}
__attribute__((weak)) int tv2_enh_map_generation() {
    return 0;
}
__attribute__((weak)) bool tv2_enh_tactical_rect(int* rect) {
    const auto& a = hook_answers();
    // Without a stored rectangle rect keeps its contents; otherwise it must have room for four
    // ints.
    if (!a.has_tactical) return false;
    for (int i = 0; i < 4; ++i) rect[i] = a.tactical[i];
    return true;
}
__attribute__((weak)) bool tv2_enh_dialog_screen() {
    return false;
}
__attribute__((weak)) bool tv2_enh_zoom_gestures() {
    return hook_answers().zoom_gestures;
}
__attribute__((weak)) void tv2_native_zoom_by(double factor, double x, double y) {
    auto& a = hook_answers();
    // The count grows with each call, while the arguments kept are those of the latest one.
    ++a.zoom_calls;
    a.zoom_args[0] = factor;
    a.zoom_args[1] = x;
    a.zoom_args[2] = y;
}
__attribute__((weak)) void tv2_enhancements_start() {}
// Without the engine the expansion's network-game query and leave request answer false; the
// program's engine answers for both editions alike.
__attribute__((weak)) bool tv2_native_network_game() {
#if TV2_EDITION_QM
    return false;
#else
    return hook_answers().network_game;
#endif
}
__attribute__((weak)) bool tv2_native_leave_network_game() {
#if TV2_EDITION_QM
    // In this edition the request is refused without being counted, so leave_calls stays as it
    // was.
    return false;
#else
    ++hook_answers().leave_calls;
    return hook_answers().leave_network_game;
#endif
}
__attribute__((weak)) bool tv2_native_scroll_map(int x, int y, int dx, int dy) {
    auto& a = hook_answers();
    // A refused scroll leaves no trace in the record.
    if (!a.map_scrolls) return false;
    ++a.scrolls;
    a.scroll_args[0] = x;
    a.scroll_args[1] = y;
    // The position is overwritten but the distances add up: steps of (5, 0) and (3, -2) leave 8
    // and -2, so a suite can check the whole drag.
    a.scroll_args[2] += dx;
    a.scroll_args[3] += dy;
    return true;
}
__attribute__((weak)) int tv2_native_team_button_at(int, int) {
    return hook_answers().team_button;
}
__attribute__((weak)) void tv2_native_save_settings() {
    ++hook_answers().save_settings_calls;
}
__attribute__((weak)) bool tv2_native_hide_game_cursor() {
    ++hook_answers().hide_cursor_calls;
    return false;
}
__attribute__((weak)) void tv2_native_mouse_now() {
    // Starts at 0, 0, which is what gets recorded if GetCursorPos writes nothing.
    POINT at{};
    GetCursorPos(&at);
    ++hook_answers().mouse_now_calls;
    hook_answers().mouse_now_at[0] = at.x;
    hook_answers().mouse_now_at[1] = at.y;
}
__attribute__((weak)) bool tv2_native_new_edit_focused() {
    return hook_answers().edit_focused;
}
__attribute__((weak)) bool tv2_native_message_edit_open() {
    return hook_answers().message_edit_open;
}
__attribute__((weak)) void tv2_native_game_focus(bool active) {
    auto& a = hook_answers();
    ++a.focus_calls;
    a.focus = active;
}
__attribute__((weak)) bool tv2_host_usable_rect(double* x, double* y, double* w, double* h) {
    const auto& a = hook_answers();
    if (!a.usable_reported) return false;
    *x = a.usable[0];
    *y = a.usable[1];
    *w = a.usable[2];
    *h = a.usable[3];
    return true;
}
}
