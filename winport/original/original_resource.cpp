// Resource lookup across the port's dialog templates and the game executable's resources.
#include "winport/original/original_resource.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>

namespace tv2port {

namespace {

ResourceSource port_dialogs_source;
ResourceSource game_executable_source;

// Start address to size of every block handed out, so that a caller holding only a pointer (the
// indirect dialog forms) can still bound what it reads.
std::mutex blocks_lock;
std::map<uintptr_t, DWORD> blocks;
// The number a block was asked for by, for the logs of the forms that are handed only its address.
std::map<uintptr_t, unsigned> block_numbers;

const void* remembered(const void* found, DWORD block_size, DWORD* size, ResourceId const& name = {}) {
    if (!found) return nullptr;
    {
        std::lock_guard<std::mutex> hold(blocks_lock);
        blocks[reinterpret_cast<uintptr_t>(found)] = block_size;
        if (name.is_number) block_numbers[reinterpret_cast<uintptr_t>(found)] = name.number;
    }
    if (size) *size = block_size;
    return found;
}

} // namespace

ResourceId resource_id(const char* value) {
    ResourceId id;
    auto bits = reinterpret_cast<uintptr_t>(value);
    if (bits <= 0xFFFF) {
        id.is_number = true;
        id.number = static_cast<unsigned>(bits);
        return id;
    }
    if (value[0] == '#' && value[1] != '\0') {
        unsigned number = 0;
        const char* p = value + 1;
        // More than 16 bits cannot be a resource number, so such a text stays a text name.
        while (*p >= '0' && *p <= '9' && number <= 0xFFFF)
            number = number * 10 + static_cast<unsigned>(*p++ - '0');
        if (*p == '\0' && number <= 0xFFFF) {
            id.is_number = true;
            id.number = number;
            return id;
        }
    }
    id.text = value;
    return id;
}

void set_resource_source(ResourceOrigin origin, ResourceSource source) {
    // A replaced source may free what it served: a bound kept for such a block would be taken for
    // whatever is allocated there next.
    {
        std::lock_guard<std::mutex> hold(blocks_lock);
        blocks.clear();
        block_numbers.clear();
    }
    if (origin == ResourceOrigin::port_dialogs)
        port_dialogs_source = source;
    else
        game_executable_source = source;
}

const void* original_resource(const char* type, const char* name, DWORD* size) {
    // The type is taken as given: only a name "#" and digits stands for its number.
    ResourceId type_id =
        reinterpret_cast<uintptr_t>(type) <= 0xFFFF ? resource_id(type) : ResourceId{false, 0, type};
    ResourceId name_id = resource_id(name);
    for (ResourceSource source : {port_dialogs_source, game_executable_source}) {
        if (!source) continue;
        DWORD block_size = 0;
        if (const void* found = source(type_id, name_id, &block_size))
            return remembered(found, block_size, size, name_id);
    }
    return nullptr;
}

const void* original_executable_resource(const char* type, const char* name, DWORD* size) {
    if (!game_executable_source) return nullptr;
    ResourceId type_id =
        reinterpret_cast<uintptr_t>(type) <= 0xFFFF ? resource_id(type) : ResourceId{false, 0, type};
    DWORD block_size = 0;
    ResourceId const name_id = resource_id(name);
    const void* found = game_executable_source(type_id, name_id, &block_size);
    return remembered(found, block_size, size, name_id);
}

unsigned resource_block_number(const void* pointer) {
    std::lock_guard<std::mutex> hold(blocks_lock);
    auto it = block_numbers.find(reinterpret_cast<uintptr_t>(pointer));
    return it != block_numbers.end() ? it->second : 0;
}

DWORD resource_block_size(const void* pointer) {
    const auto at = reinterpret_cast<uintptr_t>(pointer);
    std::lock_guard<std::mutex> hold(blocks_lock);
    auto it = blocks.upper_bound(at);
    if (it == blocks.begin()) return 0;
    --it;
    if (at - it->first >= it->second) return 0;
    return static_cast<DWORD>(it->second - (at - it->first));
}

} // namespace tv2port
