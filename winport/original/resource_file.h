// Resource files (the .res layout resource compilers write): entries of a type, a name and the
// resource's bytes. The data folder's template set "DEMODLG.RES" serves as the game executable's
// resources while no identified executable is laid out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "winport/original/original_resource.h"

namespace tv2port {

// A type or a name: a number, or a text of 16-bit units.
struct ResourceFileKey {
    bool is_number = false;
    unsigned number = 0;
    std::u16string text;
};

struct ResourceFileEntry {
    ResourceFileKey type;
    ResourceFileKey name;
    std::size_t offset = 0; // of the resource's bytes in the file
    uint32_t size = 0;
};

// Reads the entries of a resource file; false with the first fault in `error` (nothing kept).
// The empty entry resource compilers write first is kept like any other.
bool read_resource_file(const uint8_t* bytes, std::size_t size, std::vector<ResourceFileEntry>& entries,
                        std::string& error);

// Whether a key stands for a lookup's type or name (texts compared without letter case, as
// Windows compares resource names).
bool resource_key_matches(const ResourceFileKey& key, const ResourceId& id);

// A file's resources, answered by type and name while the object lives.
class ResourceFile {
public:
    // False with `error` when the bytes are not a resource file; nothing is served then.
    bool load(std::vector<uint8_t> bytes, std::string& error);
    const void* find(const ResourceId& type, const ResourceId& name, DWORD* size) const;
    bool empty() const { return entries_.empty(); }

private:
    std::vector<uint8_t> bytes_;
    std::vector<ResourceFileEntry> entries_;
};

// The data folder's template set, read once per engine run (a bad file logs its one line and
// serves nothing); the game-executable source answers from it while no executable is laid out.
const void* template_set_resource(const ResourceId& type, const ResourceId& name, DWORD* size);
// Forgets the template set, so that the next lookup reads the file again.
void reset_template_set();

constexpr const char* template_set_name = "DEMODLG.RES";

} // namespace tv2port
