// Font, blit-window and save-pointer diagnostics: each reports the first cases in the log, so a
// bad surface or a broken saved game is visible instead of silently drawing or pointing wrong.
#include "winport/core/diagnostics.h"
#include "winport/core/symbol_names.h"

#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace {

// Caps the font and blit reports separately. The eighth line adds "(no more reports)"; after that
// the counters still rise but nothing is printed.
constexpr int reported_lines = 8;
constexpr int unmatched_lines = 200;

struct FontSurface {
    const void* buffer;
    int pitch;
    int width;
    int height;
};

// Guards font_surfaces and reported.font, which the two font functions share.
std::mutex font_lock;
std::map<const void*, FontSurface> font_surfaces;
struct {
    int blit = 0;
    int font = 0;
} reported;
// -1 means the environment has not been read yet. The first use stores 0 or 1, so a later change
// of the variable has no effect.
int swizzle_trace = -1;
int storage_log = -1;
std::map<const void*, const void*> swizzle_callers;
int swizzle_unmatched_count = 0;

// The name of the symbol holding the object's virtual table: "-" for no object, "?" for none.
const char* vtable_name(uint64_t object) {
    if (object == 0) return "-";
    // The object's first pointer-sized word is taken as its virtual table, so a nonzero address
    // must be readable and hold such an object.
    const void* vtable = *reinterpret_cast<const void* const*>(static_cast<uintptr_t>(object));
    long offset = 0;
    const char* name = tv2port::symbol_name(vtable, &offset);
    return name != nullptr ? name : "?";
}

} // namespace

extern "C" void tv2port_font_surface(const void* font, const void* buffer, int pitch, int width, int height) {
    std::lock_guard<std::mutex> lock(font_lock);
    // Registering a font again replaces its entry. The buffer pointer is kept only for comparison
    // and is not read through here.
    font_surfaces[font] = FontSurface{buffer, pitch, width, height};
}

// Columns are inclusive while rows are a count: on a 16-row surface of width 8, y 10 with 6 rows
// passes (16 <= 16), y 11 fails, and last column 7 is the highest allowed. x and the clip box only
// go into the report.
extern "C" bool tv2port_font_rows_ok(const void* font, const void* buffer, int x, int y, int rows,
                                     int first_column, int last_column, int clip_left, int clip_top,
                                     int clip_right, int clip_bottom) {
    std::lock_guard<std::mutex> lock(font_lock);
    auto it = font_surfaces.find(font);
    // A font that was not registered has no bounds to test, so its characters pass.
    if (it == font_surfaces.end()) return true;
    const FontSurface& f = it->second;
    // Widened so that a row count near the int limit cannot wrap past the height.
    if (y >= 0 && buffer == f.buffer && first_column >= 0 && static_cast<long long>(y) + rows <= f.height &&
        last_column < f.width && (rows < 1 || f.pitch >= f.width))
        return true;
    const int n = ++reported.font;
    if (n <= reported_lines)
        std::fprintf(
            stderr,
            "font: a character at %d,%d (%d rows, columns %d..%d) falls outside its %dx%d surface (pitch %d, "
            "buffer %s; clip box %d,%d..%d,%d): skipped%s\n",
            x, y, rows, first_column, last_column, f.width, f.height, f.pitch,
            buffer == f.buffer ? "same" : "changed", clip_left, clip_top, clip_right, clip_bottom,
            n == reported_lines ? " (no more reports)" : "");
    return false;
}

extern "C" void tv2port_blit_window_clipped(int x, int y, int width, int height, int surface_width,
                                            int surface_height) {
    const int n = ++reported.blit;
    if (n <= reported_lines)
        std::fprintf(stderr, "blit: %d,%d %dx%d reaches outside its %dx%d surface: clipped%s\n", x, y, width,
                     height, surface_width, surface_height, n == reported_lines ? " (no more reports)" : "");
}

extern "C" void tv2port_swizzle_note(const void* field, const void* caller) {
    if (swizzle_trace < 0) swizzle_trace = std::getenv("TV2_NATIVE_SWIZZLE_TRACE") ? 1 : 0;
    if (swizzle_trace) swizzle_callers[field] = caller;
}

// Describes a field whose id found no match by its closest neighbours in the table, which need not
// be sorted. With ids 0x10 and 0x20, id 0x24 gives nearest 0x20 and prints +0x4. The holder is
// picked by address alone, so a large offset may mean the field lies beyond that object.
extern "C" void tv2port_swizzle_unmatched(long id, const void* field, const tv2port_swizzle_entry* table,
                                          int count) {
    const tv2port_swizzle_entry* nearest = nullptr;
    const tv2port_swizzle_entry* holder = nullptr;
    const uint64_t at = reinterpret_cast<uintptr_t>(field);
    for (int i = 0; table && i < count; ++i) {
        const tv2port_swizzle_entry& e = table[i];
        if (e.id <= id && (!nearest || e.id > nearest->id)) nearest = &e;
        if (e.address <= at && (!holder || e.address > holder->address)) holder = &e;
    }
    // Counting goes on after the 200 printed lines, so the total in tv2port_swizzle_done covers
    // the unprinted fields too.
    if (swizzle_unmatched_count++ >= unmatched_lines) return;
    std::fprintf(stderr, "swizzle: unmatched id %#lx field %p", id, field);
    if (nearest)
        std::fprintf(stderr, " | id-1 %#lx (+%#lx) %s", static_cast<long>(nearest->id),
                     static_cast<unsigned long>(id) - static_cast<unsigned long>(nearest->id),
                     vtable_name(nearest->address));
    if (holder)
        std::fprintf(stderr, " | field in %p (+%#lx) %s",
                     reinterpret_cast<void*>(static_cast<uintptr_t>(holder->address)),
                     static_cast<unsigned long>(at - holder->address), vtable_name(holder->address));
    // Callers are on record only when tracing was on as the field was noted.
    auto caller = swizzle_callers.find(field);
    if (caller != swizzle_callers.end()) {
        Dl_info info{};
        const bool found = dladdr(caller->second, &info) != 0;
        const auto address = reinterpret_cast<uintptr_t>(caller->second);
        long symbol_offset = 0;
        const char* symbol = tv2port::symbol_name(caller->second, &symbol_offset);
        const char* name = symbol != nullptr ? symbol : "?";
        const unsigned long offset = static_cast<unsigned long>(symbol_offset);
        // Offset from the image's load base, which stays comparable between runs when the image
        // loads elsewhere; 0 when dladdr finds no image.
        const unsigned long image = found ? address - reinterpret_cast<uintptr_t>(info.dli_fbase) : 0;
        std::fprintf(stderr, " | caller %s+%#lx (image +%#lx)", name, offset, image);
    }
    std::fputc('\n', stderr);
}

extern "C" void tv2port_swizzle_done() {
    if (swizzle_unmatched_count == 0) return;
    std::fprintf(stderr, "swizzle: %d unmatched fields\n", swizzle_unmatched_count);
    // Cleared before the signal, so if execution continues the next round counts from zero and
    // gets its full allowance of lines.
    swizzle_unmatched_count = 0;
    // The variable's presence is enough, whatever its value, to go on without the signal.
    if (!std::getenv("TV2_NATIVE_SWIZZLE_CONTINUE")) raise(SIGFPE);
}

// Hands the count to the caller and clears it, so a following tv2port_swizzle_done stays silent
// unless new unmatched fields arrive.
extern "C" int tv2port_swizzle_take_unmatched() {
    const int count = swizzle_unmatched_count;
    swizzle_unmatched_count = 0;
    return count;
}

void tv2port::stg_log(const char* format, ...) {
    if (storage_log < 0) storage_log = std::getenv("TV2_NATIVE_STG_LOG") ? 1 : 0;
    if (!storage_log) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut; the newline is added below, so formats need none.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "stg: %s\n", line);
}
