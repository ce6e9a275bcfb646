// Checks at places where the engine may meet data it did not expect: font characters outside
// their locked surface, blit windows outside their surface, save-game pointers left unmatched.
#pragma once

#include <cstdint>

// One entry of a save-game fix-up table: the object's saved identifier and its new address.
struct tv2port_swizzle_entry {
    int64_t id;
    uint64_t address;
};

namespace tv2port {
// The storage log: "stg: " and the message as a line on the standard error stream, while
// TV2_NATIVE_STG_LOG is set (any value); the variable is looked at on the first call only.
void stg_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace tv2port

extern "C" {
void tv2port_font_surface(const void* font, const void* buffer, int pitch, int width, int height);
bool tv2port_font_rows_ok(const void* font, const void* buffer, int x, int y, int rows, int first_column,
                          int last_column, int clip_left, int clip_top, int clip_right, int clip_bottom);
void tv2port_blit_window_clipped(int x, int y, int width, int height, int surface_width, int surface_height);
void tv2port_swizzle_note(const void* field, const void* caller);
void tv2port_swizzle_unmatched(long id, const void* field, const tv2port_swizzle_entry* table, int count);
void tv2port_swizzle_done();
// The unmatched fields counted since the last end of a pass, which starts over at 0: the caller
// decides what a pass with unmatched fields means.
int tv2port_swizzle_take_unmatched();
}
