// Engine globals filled from the identified game executable, and the native objects that stand
// for its Windows globals when addresses are translated.
#pragma once

#include <cstddef>
#include <cstdint>

// One engine global to fill; a table ends with a row whose native pointer and length are 0. A row
// whose global the program lacks (a weak reference: null native pointer, a length) is passed over.
struct tv2_original_global {
    void* native;       // the engine global
    uint32_t address;   // its Windows address
    uint32_t length;    // its length in the Windows layout
    uint32_t kind;      // 0 bytes, 1 pointer, low four bits 3 structure array, else pointer array
    size_t native_size; // bytes the native object holds; a row that would write more is refused
};

// One native object standing for a Windows global; sorted by Windows address, ended by a row
// whose native pointer is null.
struct tv2_original_place {
    uint32_t address;
    uint32_t length; // in the Windows layout
    void* native;
    uint32_t pointer_array; // 1: 32-bit Windows pointers held as native pointers (offsets doubled)
};

// The Windows address of each engine global the engine names (originalglobals.h); a table ends
// with a row whose name is null.
struct tv2_original_address {
    const char* name;
    uint32_t address;
};

// The edition's two tables (winport/original/original_globals_*.cpp).
extern const tv2_original_address tv2_original_addresses[];
extern const tv2_original_place tv2_original_storage[];

namespace tv2port {

// The edition's globals to fill: every row the engine's files name, with its address from
// `addresses` (0 when the table has none), ended by a null row. Rebuilt at each call.
const tv2_original_global* original_globals(const tv2_original_address* addresses = tv2_original_addresses);

// Installs the places and fills every global of the table from the image; returns the rows
// handled, 0 (nothing installed) when `globals` is null or no supported executable is loaded.
int load_original_data(const tv2_original_global* globals, const tv2_original_place* places);

// The native layout of a structure-array kind: field offsets and the stride of one element.
struct StructureLayout {
    unsigned fields = 0;
    uint32_t offsets[15] = {};
    uint32_t stride = 0;
};
StructureLayout structure_layout(uint32_t kind);

#if TV2_EDITION_QM
// The hidden main-menu words: what each toggles, its text, a third pointer carried along, and
// whether it is kept.
struct OriginalCheat {
    unsigned char* toggle;
    const char* word;
    void* third;
    bool kept;
};
extern OriginalCheat OriginalCheats[4];
constexpr uint32_t kOriginalCheatsAddress = 0x825C28;
#endif

} // namespace tv2port

#if TV2_EDITION_QM
// Fills the hidden-word records from the image; the edition's last engine initialiser.
extern "C" void load_original_cheats();
#endif
