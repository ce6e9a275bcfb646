// Looks addresses up in the edition's table of routine and virtual-table names, which the
// edition's link writes into its own section (cmake/edition_names.py), and falls back to dladdr
// for the code of shared libraries and programs not linked as an edition.
#include "winport/core/symbol_names.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>

namespace tv2port {

// Its virtual table lies beside every other one of the edition and fixes where they are.
struct SymbolTableAnchor {
    virtual ~SymbolTableAnchor();
};
SymbolTableAnchor::~SymbolTableAnchor() = default;

} // namespace tv2port

extern "C" {
#if TV2_EDITION_QM
extern const unsigned char __start_tv2names_qm[] __attribute__((weak));
extern const unsigned char __stop_tv2names_qm[] __attribute__((weak));
void qm_text_begin() __attribute__((weak));
#define NAMES_BEGIN __start_tv2names_qm
#define NAMES_END __stop_tv2names_qm
#define TEXT_BEGIN qm_text_begin
#else
extern const unsigned char __start_tv2names_tv2[] __attribute__((weak));
extern const unsigned char __stop_tv2names_tv2[] __attribute__((weak));
void tv2_text_begin() __attribute__((weak));
#define NAMES_BEGIN __start_tv2names_tv2
#define NAMES_END __stop_tv2names_tv2
#define TEXT_BEGIN tv2_text_begin
#endif
}

namespace tv2port {
namespace {

constexpr std::size_t header_size = 12;
constexpr std::size_t row_size = 12;

uint32_t word(const unsigned char* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The start of the anchor's virtual table: its object points two words past it.
uintptr_t anchor_table() {
    SymbolTableAnchor anchor;
    const unsigned char* point;
    std::memcpy(&point, static_cast<const void*>(&anchor), sizeof point);
    return reinterpret_cast<uintptr_t>(point) - 2 * sizeof(void*);
}

// Looks `address` up among `count` rows sorted by offset from `base`.
const char* find(const unsigned char* rows, uint32_t count, const unsigned char* pool, std::size_t pool_size,
                 uintptr_t base, uintptr_t address, long* offset) {
    int64_t wanted = int64_t(address) - int64_t(base);
    uint32_t low = 0, high = count;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        if (int64_t(int32_t(word(rows + mid * row_size))) <= wanted)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == 0) return nullptr;
    const unsigned char* row = rows + (low - 1) * row_size;
    int64_t start = int32_t(word(row));
    uint32_t size = word(row + 4);
    uint32_t name = word(row + 8);
    // A symbol of no size holds only its own first byte.
    if (wanted - start >= int64_t(size == 0 ? 1 : size) || name >= pool_size) return nullptr;
    if (std::memchr(pool + name, 0, pool_size - name) == nullptr) return nullptr;
    *offset = long(wanted - start);
    return reinterpret_cast<const char*>(pool + name);
}

const char* from_edition_table(uintptr_t address, long* offset) {
    if (NAMES_BEGIN == nullptr || NAMES_END == nullptr || TEXT_BEGIN == nullptr) return nullptr;
    const unsigned char* table = NAMES_BEGIN;
    std::size_t size = std::size_t(NAMES_END - NAMES_BEGIN);
    if (size < header_size || std::memcmp(table, "TV2N", 4) != 0) return nullptr;
    uint64_t routines = word(table + 4), tables = word(table + 8);
    if ((routines + tables) * row_size > size - header_size) return nullptr;
    const unsigned char* rows = table + header_size;
    const unsigned char* pool = rows + (routines + tables) * row_size;
    std::size_t pool_size = size - header_size - (routines + tables) * row_size;
    if (const char* name = find(rows, uint32_t(routines), pool, pool_size,
                                reinterpret_cast<uintptr_t>(&TEXT_BEGIN), address, offset))
        return name;
    return find(rows + routines * row_size, uint32_t(tables), pool, pool_size, anchor_table(), address,
                offset);
}

} // namespace

const char* symbol_name(const void* address, long* offset) {
    *offset = 0;
    if (address == nullptr) return nullptr;
    if (const char* name = from_edition_table(reinterpret_cast<uintptr_t>(address), offset)) return name;
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_sname) {
        *offset = long(static_cast<const char*>(address) - static_cast<const char*>(info.dli_saddr));
        return info.dli_sname;
    }
    return nullptr;
}

} // namespace tv2port
