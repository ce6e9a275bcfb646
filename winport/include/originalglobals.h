// How an engine global asks to be filled from the player's game executable: the row, beside the
// global's definition, names it; the edition's table in winport/original gives its address.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// One engine global to fill, collected from every engine file into the edition's own section.
struct tv2_original_row {
    const char* name;   // the key of its address in the edition's table
    void* native;       // the engine global
    uint32_t length;    // its length in the Windows layout
    uint32_t kind;      // 0 bytes, 1 pointer, low four bits 3 structure array, else pointer array
    size_t native_size; // bytes the native object holds
};
}

// Each edition collects its rows apart; a name like an identifier gives the list its start and
// stop symbols and keeps the sanitizers from padding its rows.
#if TV2_EDITION_QM
#define TV2_ORIGINAL_ROWS_SECTION "tv2_original_rows_qm"
#else
#define TV2_ORIGINAL_ROWS_SECTION "tv2_original_rows_tv2"
#endif

// Named by a counter, not the line: files compiled in one batch may place rows on the same line.
#define TV2_ORIGINAL_ROW_NAME2(line) tv2_original_row_##line
#define TV2_ORIGINAL_ROW_NAME(line) TV2_ORIGINAL_ROW_NAME2(line)
// TV2_ORIGINAL_GLOBAL(global, windows length, kind): at file scope, after the global's definition.
#define TV2_ORIGINAL_GLOBAL(global, length, kind)                                                            \
    namespace {                                                                                              \
    __attribute__((used, section(TV2_ORIGINAL_ROWS_SECTION)))                                                \
    tv2_original_row TV2_ORIGINAL_ROW_NAME(__COUNTER__) = {#global, &(global), (length), (kind),                \
                                                        sizeof(global)};                                     \
    }
