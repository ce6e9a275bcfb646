// The save storage behind StgCreateDocfile and StgOpenStorage: its in-memory contents and the two
// file formats they are read from and written to, for the other port areas and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objidl.h"

namespace tv2port {

// One property of a set; only the member of its kind is filled.
struct Prop {
    uint16_t kind = 0;
    int32_t value32 = 0;
    uint64_t value64 = 0;
    std::string narrow;
    std::u16string wide;
};

// Identifiers ordered by their 16 bytes as they lie in memory.
struct GuidBytesLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

using Bytes = std::vector<uint8_t>;
using PropertyMap = std::map<uint32_t, Prop>;

// A storage's contents. Buffers and sets are shared with the streams and property storages
// handed out, so those stay valid when the storage replaces or drops an entry.
struct Data {
    std::map<std::u16string, std::shared_ptr<Bytes>> streams;
    std::map<GUID, std::shared_ptr<PropertyMap>, GuidBytesLess> property_sets;
};

// The streams directly under the root of a compound file image; false (with `data` possibly
// half filled) when the image is damaged or holds no "CONTENTS".
bool compound_streams(const uint8_t* image, std::size_t size, Data& data);

// The compound file (512-byte sectors, marked as the port's own) holding the streams of `data`;
// empty when they do not fit the format.
Bytes compound_file(const Data& data);

// The port container holding `data`, version 2.
Bytes port_container(const Data& data);

// Reads a port container; false unless every field was present. `version` receives the digit.
bool read_port_container(const uint8_t* bytes, std::size_t size, Data& data, uint32_t& version);

// Decides whether OleLoadFromStream may build an object of `clsid` for the interface `iid`; by
// default only classes with a registered factory are built.
using LoadClassCheck = bool (*)(REFCLSID clsid, REFIID iid);
LoadClassCheck set_load_class_check(LoadClassCheck check);

// True when a factory was registered for `clsid` (the built-in classes do not count).
bool class_registered(REFCLSID clsid);

} // namespace tv2port

extern "C" {
extern int tv2port_original_write_mode;
extern int tv2port_original_save_mode;
extern int tv2port_port_save_version;
extern const uint32_t tv2port_original_layout_count;
void tv2port_original_load_begins();
}
