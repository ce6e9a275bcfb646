// The copy of the engine's globals out of the identified game executable, once per engine run.
#include "winport/original/original_data.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "originalglobals.h"
#include "winport/core/run_progress.h"
#include "winport/original/build_check.h"
#include "winport/original/original_image.h"

// The rows the engine's files name (originalglobals.h); missing in a program without the engine.
extern "C" {
#if TV2_EDITION_QM
// For a section whose name is a C identifier, the linker defines __start_ and __stop_ symbols at
// its two ends. Weak references leave both null when no such section is linked, instead of failing
// the link.
extern tv2_original_row __start_tv2_original_rows_qm[] __attribute__((weak));
extern tv2_original_row __stop_tv2_original_rows_qm[] __attribute__((weak));
#define ROWS_BEGIN __start_tv2_original_rows_qm
#define ROWS_END __stop_tv2_original_rows_qm
#else
extern tv2_original_row __start_tv2_original_rows_tv2[] __attribute__((weak));
extern tv2_original_row __stop_tv2_original_rows_tv2[] __attribute__((weak));
#define ROWS_BEGIN __start_tv2_original_rows_tv2
#define ROWS_END __stop_tv2_original_rows_tv2
#endif
}

namespace tv2port {

namespace {

// Holds the table that original_globals returns, so a pointer from one call is stale after the
// next.
std::vector<tv2_original_global> named_globals;

// The address is 64 bits wide so that a row running past 4 GB is refused here instead of wrapping
// round to a low address.
bool read_word(uint64_t address, uint32_t& word) {
    unsigned char b[4];
    if (address > 0xFFFFFFFFull || !original_bytes(static_cast<uint32_t>(address), b, 4)) return false;
    word = tv2build::le32(b);
    return true;
}

// A zero word is an ordinary null and is not counted; a non-zero word that translates to nothing
// is also stored as null, but counted.
void store_pointer(void* native, uint64_t offset, uint32_t word, int& unmapped) {
    char* pointer = original_data_pointer(word);
    if (word && !pointer) ++unmapped;
    std::memcpy(static_cast<char*>(native) + offset, &pointer, sizeof pointer);
}

bool is_structure(uint32_t kind) {
    return (kind & 0xF) == 3;
}

// The native bytes a row writes.
uint64_t native_need(const tv2_original_global& row) {
    if (row.kind == 0) return row.length;
    if (row.kind == 1) return sizeof(void*);
    if (is_structure(row.kind)) {
        // A malformed structure row needs 0 bytes, which passes the size check in
        // load_original_data; the copy there repeats this test and skips it. A partial last
        // element is not counted.
        StructureLayout layout = structure_layout(row.kind);
        if (layout.fields == 0 || row.length < 4 * layout.fields) return 0;
        return static_cast<uint64_t>(layout.stride) * (row.length / (4 * layout.fields));
    }
    return static_cast<uint64_t>(row.length / 4) * sizeof(void*);
}

} // namespace

// Bits 4 to 7 of the kind give the field count, and the bits from 8 up mark which fields are
// pointers. Kind 0x233 has three fields with field 1 a pointer: offsets 0, 8 and 16, end 20,
// stride 24, against 12 bytes in the Windows layout.
StructureLayout structure_layout(uint32_t kind) {
    StructureLayout layout;
    layout.fields = (kind >> 4) & 0xF;
    uint32_t mask = kind >> 8;
    uint32_t sum = 0;
    for (unsigned j = 0; j < layout.fields; ++j) {
        if (mask & (1u << j)) {
            layout.offsets[j] = (sum + 7) & ~7u;
            sum = layout.offsets[j] + 8;
        } else {
            layout.offsets[j] = sum;
            sum += 4;
        }
    }
    // Any pointer bit makes the kind at least 256; the stride is then a multiple of 8, which keeps
    // the pointers of later elements aligned too.
    uint32_t align = kind >= 256 ? 8 : 4;
    layout.stride = (sum + align - 1) & ~(align - 1);
    return layout;
}

const tv2_original_global* original_globals(const tv2_original_address* addresses) {
    named_globals.clear();
    for (tv2_original_row const* row = ROWS_BEGIN; ROWS_BEGIN && row < ROWS_END; ++row) {
        uint32_t address = 0;
        for (tv2_original_address const* a = addresses; a && a->name; ++a)
            if (std::strcmp(a->name, row->name) == 0) {
                // The first match wins, so a name listed twice takes its earlier address.
                address = a->address;
                break;
            }
        named_globals.push_back({row->native, address, row->length, row->kind, row->native_size});
    }
    named_globals.push_back({nullptr, 0, 0, 0, 0});
    return named_globals.data();
}

int load_original_data(const tv2_original_global* globals, const tv2_original_place* places) {
    if (!original_image_loaded() || !globals) return 0;
    // Comes before the copy, so that the pointer words translated below can resolve to these
    // native objects.
    install_original_places(places);
    uint64_t base = original_image_base();
    uint64_t size = original_image_size();
    int handled = 0;
    int unmapped = 0;
    for (std::size_t r = 0; globals[r].native || globals[r].length; ++r) {
        const tv2_original_global& row = globals[r];
        if (!row.native) continue;
        // An address below the image (0 while unknown) leaves the engine's own value.
        if (row.address < base || (row.kind == 0 && row.address - base + row.length > size)) continue;
        uint64_t need = native_need(row);
        // Tested before anything is written, so a refused row leaves its global untouched.
        if (need > row.native_size) {
            std::fprintf(
                stderr,
                "tv2_port: original data row %zu (address 0x%08X, %u bytes, kind 0x%X) would write %llu "
                "bytes into a native object of %zu: not copied\n",
                r, row.address, row.length, row.kind, static_cast<unsigned long long>(need), row.native_size);
            continue;
        }
        // Counts rows that pass the checks, even if a later read stops short.
        ++handled;
        if (row.kind == 0) {
            original_bytes(row.address, row.native, row.length);
        } else if (is_structure(row.kind)) {
            StructureLayout layout = structure_layout(row.kind);
            uint32_t mask = row.kind >> 8;
            if (layout.fields == 0 || row.length < 4 * layout.fields) continue;
            uint64_t elements = row.length / (4 * layout.fields);
            for (uint64_t i = 0; i < elements; ++i) {
                for (unsigned j = 0; j < layout.fields; ++j) {
                    uint32_t word;
                    if (!read_word(row.address + 4 * (layout.fields * i + j), word)) break;
                    // Source and target advance differently: for kind 0x233, field 1 of element 1
                    // is read 16 bytes into the row and written at 24 + 8 = 32.
                    uint64_t at = layout.stride * i + layout.offsets[j];
                    if (mask & (1u << j))
                        store_pointer(row.native, at, word, unmapped);
                    else
                        std::memcpy(static_cast<char*>(row.native) + at, &word, 4);
                }
            }
        } else {
            // Kind 1 is a single pointer whatever its length says.
            uint64_t elements = row.kind == 1 ? 1 : row.length / 4;
            for (uint64_t i = 0; i < elements; ++i) {
                uint32_t word;
                // Only byte rows had their end checked above, so a pointer row stops at its first
                // unreadable word and keeps what it has already stored.
                if (!read_word(static_cast<uint64_t>(row.address) + 4 * i, word)) break;
                store_pointer(row.native, sizeof(void*) * i, word, unmapped);
            }
        }
    }
    char detail[96];
    std::snprintf(detail, sizeof detail, "%d globals from game.exe (%d pointers outside its data left null)",
                  handled, unmapped);
    progress("original-data", detail);
    return handled;
}

#if TV2_EDITION_QM
OriginalCheat OriginalCheats[4] = {};
#endif

} // namespace tv2port

#if TV2_EDITION_QM
// Each record takes 16 bytes: three 32-bit addresses, then a flag byte at offset 12. Record 2 thus
// starts 32 bytes after the first.
extern "C" void load_original_cheats() {
    for (uint32_t k = 0; k < 4; ++k) {
        unsigned char record[16];
        // The whole record is read before its entry changes; a failure leaves this entry and the
        // later ones as they were, null and false at first.
        if (!tv2port::original_bytes(tv2port::kOriginalCheatsAddress + 16 * k, record, sizeof record)) return;
        const uint32_t words[3] = {tv2build::le32(record), tv2build::le32(record + 4),
                                   tv2build::le32(record + 8)};
        tv2port::OriginalCheat& cheat = tv2port::OriginalCheats[k];
        cheat.toggle = reinterpret_cast<unsigned char*>(tv2port::original_data_pointer(words[0]));
        cheat.word = tv2port::original_data_pointer(words[1]);
        cheat.third = tv2port::original_data_pointer(words[2]);
        cheat.kept = record[12] != 0;
    }
}

// The edition's link puts this entry after every engine initialiser, so that the list the engine
// entry runs ends with it (cmake/edition.ld.in). A section named like an identifier is one the
// sanitizers leave unpadded.
namespace {
// Nothing here refers to this pointer by name, so the used attribute keeps the compiler from
// dropping it.
__attribute__((used, section("tv2_engine_init_last"))) void (*cheats_entry)() = load_original_cheats;
}
#endif
