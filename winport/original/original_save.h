// The conversion of saved objects between the Windows release's 32-bit layout and the native
// one: the field-map tables, how a type finds its map, pointer identities and the save index.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "originalsave.h"

extern "C" {

// One row per record type: its name and the run of steps that converts it.
struct OriginalLayout {
    const char* name;
    uint32_t i686_size;
    uint32_t native_size;
    uint32_t first_op;
    uint32_t op_count;
};

// One conversion step (kinds: 0 bytes, 1 unsigned and 2 signed 8-byte integers, 3 a bit field,
// 4 pointers, 5 a virtual table by its Windows address, 6 a virtual table by its decorated name).
struct OriginalOp {
    uint32_t kind;
    uint32_t i686_offset;
    uint32_t native_offset;
    uint32_t count;
    uint8_t i686_bytes;
    uint8_t i686_shift;
    uint8_t native_shift;
    uint8_t bit_width;
    uint8_t native_bytes;
};

// The edition's tables, generated at build time from the engine's declarations.
extern const OriginalLayout tv2port_original_layouts[];
extern const uint32_t tv2port_original_layout_count;
extern const OriginalOp tv2port_original_ops[];
extern const uint32_t tv2port_original_op_count;
extern const char* const tv2port_original_vtable_names[];
extern const uint32_t tv2port_original_vtable_name_count;
}

namespace tv2port {

// A set of tables the conversion works from.
struct OriginalTables {
    const OriginalLayout* layouts;
    uint32_t layout_count;
    const OriginalOp* ops;
    uint32_t op_count;
    const char* const* vtable_names;
    uint32_t vtable_name_count;
};

// Makes the conversion use `tables` (null: the edition's own) and forgets the layout index.
void install_original_tables(const OriginalTables* tables);

// The canonical form of a type name: no class, struct, union or enum words, no spaces.
std::string canonical(const char* text);
// The canonical name of the type inside a type text ("... [T = Name]").
std::string static_name(const char* type_text);
// The canonical class name of a native virtual table, or empty.
std::string dynamic_name(const void* vtable);
// The row of a canonical name, or null.
const OriginalLayout* layout(const std::string& name);
// Whether an address lies inside the program's own loaded image.
bool in_image(uintptr_t address);

// The 32-bit identity under which a native object is written.
uint32_t pointer_id(const void* pointer);
// The identity under which a pointer held in `field` is written: a target of no save that a
// loaded field points at takes the identity the field was read with.
uint32_t field_pointer_id(const void* pointer, const void* field);
// Whether no load left a field that is written as it was read: every pointer of a record is then
// written as pointer_id gives it, and no record needs the identities' lock.
bool identities_plain();
// pointer_id for the pointers of one record while identities_plain holds: `hold` takes the
// identities' lock at the first object this thread has not met lately and keeps it for the rest.
uint32_t record_pointer_id(const void* pointer, std::unique_lock<std::mutex>& hold);
// The same with the identities' lock, which hold_identities takes for a whole record, held.
std::unique_lock<std::mutex> hold_identities();
uint32_t field_pointer_id_held(const void* pointer, const void* field);
// The identities' lock held: whether any null field keeps the identity it was read with (else
// every null field is written as 0).
bool kept_ids_held();
// The non-null pointer fields of a record a load read into `size` bytes at `place`, with the
// identities read: the record's other fields have none, whatever was read there before.
void note_read_fields(std::vector<std::pair<const void*, uint32_t>>&& fields, const void* place,
                      uint64_t size);
// The identities' lock held: whether any loaded field keeps the value it was read with; puts the
// read bytes into each such field of a record that still holds what the load set, noting in
// `undo` what to put back once the record is written; and puts it back.
using KeptSwap = std::vector<std::pair<uint8_t*, std::vector<uint8_t>>>;
bool kept_values_held();
void swap_kept_values_held(const void* record, uint64_t size, KeptSwap& undo);
void restore_kept_values(KeptSwap& undo);
// Set once the save index was looked for and is not on; cleared when it is looked for again.
extern std::atomic<bool> save_index_off;
// One line of the save index, when it is on; index_note_on the same without the look at the switch.
void index_note_on(char direction, const void* stream, uint64_t bytes, const char* what, const char* detail,
                   uint32_t count);
inline void index_note(char direction, const void* stream, uint64_t bytes, const char* what,
                       const char* detail, uint32_t count) {
    // Off, as it nearly always is: no call and no lock for each record.
    if (save_index_off.load(std::memory_order_acquire)) return;
    index_note_on(direction, stream, bytes, what, detail, count);
}

// Writes "original-save: ", the text and a line feed to the standard error stream.
void olog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Forgets identities, totals, reports, caches and the index file, as a new engine run starts.
void reset_original_save();
// The same for the conversion's caches and reports alone.
void reset_original_save_conversion();

} // namespace tv2port
