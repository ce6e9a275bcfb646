// Resources by type and name, from the port's own dialog templates first and then from the
// identified game executable; each source is plugged in by the code that owns it.
#pragma once

#include "windef.h"

namespace tv2port {

// A resource type or name as Windows passes it: a number of 16 bits or less in the pointer, a
// text "#" and decimal digits (that number), or any other text.
struct ResourceId {
    bool is_number = false;
    unsigned number = 0;
    const char* text = nullptr; // the caller's text; set only when is_number is false
};

ResourceId resource_id(const char* value);

// Answers the resource's bytes (and size, when `size` is not null), or null.
using ResourceSource = const void* (*)(const ResourceId& type, const ResourceId& name, DWORD* size);

enum class ResourceOrigin { port_dialogs, game_executable };

// Installs (or with null removes) the source of one origin for this edition's run.
void set_resource_source(ResourceOrigin origin, ResourceSource source);

const void* original_resource(const char* type, const char* name, DWORD* size);

// The same lookup in the game executable's source alone, without the port's own templates (with
// the executable's image installed, what `original_resource_image` answers, its block remembered).
const void* original_executable_resource(const char* type, const char* name, DWORD* size);

// The bytes from `pointer` to the end of the resource block that holds it, among the blocks the
// two lookups handed out in this run; 0 when no such block holds it.
// The number the block starting at `pointer` was asked for by; 0 for none or a named one.
unsigned resource_block_number(const void* pointer);
DWORD resource_block_size(const void* pointer);

} // namespace tv2port
