// The Enhancements page and the extended Options dialog are built once per edition run and served
// through the resource lookup before the game executable's own templates.
#include "winport/user32/native_dialogs.h"

#include "winport/original/original_resource.h"

namespace tv2port::native_dialogs {

namespace {

// Produces dialog templates as byte vectors and answers requests for dialog 213 with one of two: a
// page built from scratch, or the game's Options template with one button appended. Static
// initialisation registers serve as a resource source; serve hands numeric requests to resource,
// which picks by page_open and builds the chosen template on first use. Builder does the byte
// layout for both. The two caches own the bytes handed out, so restart ends the life of those
// pointers.
constexpr uint16_t button_atom = 0x80;
constexpr uint16_t static_atom = 0x82;
constexpr uint16_t combobox_atom = 0x85;
constexpr unsigned dialog_type = 5;
constexpr std::size_t item_count_offset = 16;
constexpr std::size_t extended_header_size = 26;
constexpr int setting_rows = 11;

bool page_open = false;
std::vector<uint8_t> page_cache;
std::vector<uint8_t> options_cache;

std::vector<uint8_t> build_page() {
    Builder b;
    b.bytes = {0x01, 0x00, 0xFF, 0xFF};
    b.u32(0);
    b.u32(0);
    b.u32(0x40000040);
    b.u16(0);
    for (uint16_t v : {0, 0, 426, 295}) b.u16(v);
    b.u16(0); // menu
    b.u16(0); // class
    b.text("");
    b.u16(8);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.text("MS Sans Serif");
    b.item(1684, static_atom, 0x50020001, 318, 1, 108, 10);
    b.item(32638, static_atom, 0x50000000, 10, 10, 298, 10);
    // The last row, r = 10, puts its label at y 242 and its box at 240, clear of the static at
    // 262. Box ids run from 32528 and label ids from 32544, so a 17th row's box would collide with
    // the first label.
    for (int r = 0; r < setting_rows; ++r) {
        b.item(32544 + r, static_atom, 0x50000200, 25, static_cast<int16_t>(32 + 21 * r), 120, 10);
        b.item(32528 + r, combobox_atom, 0x50000213, 150, static_cast<int16_t>(30 + 21 * r), 120, 74);
    }
    b.item(32576, static_atom, 0x50000200, 25, 262, 280, 10);
    b.item(32624, static_atom, 0x50000200, 25, 275, 280, 10);
    b.item(32514, button_atom, 0x5000000B, 317, 122, 108, 23);
    b.item(32512, button_atom, 0x5000000B, 317, 149, 108, 23);
    b.item(32513, button_atom, 0x5000000B, 317, 176, 108, 23);
    b.item(32515, button_atom, 0x5000000B, 318, 257, 108, 23);
    b.item(1685, static_atom, 0x50000200, 10, 282, 303, 12);
    b.item(1820, static_atom, 0x50000007, 339, 29, 61, 33);
    // The header wrote 0 as the count, so this must equal the item calls above: 2 + 11 * 2 + 2 + 4
    // + 2 = 32.
    b.put16_at(item_count_offset, 32);
    return b.bytes;
}

void build_options() {
    DWORD size = 0;
    const void* game = original_executable_resource(
        reinterpret_cast<const char*>(static_cast<uintptr_t>(dialog_type)),
        reinterpret_cast<const char*>(static_cast<uintptr_t>(options_dialog_id)), &size);
    const auto* bytes = static_cast<const uint8_t*>(game);
    // The appended record and the count offset fit the extended layout alone, which the 0xFFFF in
    // bytes 2 and 3 marks. On a mismatch the cache stays empty, so resource returns null and tries
    // again at the next request.
    if (!bytes || size < extended_header_size || bytes[2] != 0xFF || bytes[3] != 0xFF) return;
    Builder b;
    b.bytes.assign(bytes, bytes + size);
    b.item(enhancements_button_id, button_atom, 0x5000000B, 317, 176, 108, 23);
    const uint16_t count =
        static_cast<uint16_t>(bytes[item_count_offset] | (bytes[item_count_offset + 1] << 8));
    b.put16_at(item_count_offset, static_cast<uint16_t>(count + 1));
    options_cache = std::move(b.bytes);
}

const void* serve(const ResourceId& type, const ResourceId& name, DWORD* size) {
    if (!type.is_number || !name.is_number) return nullptr;
    return resource(type.number, name.number, size);
}

// The edition's initialisers plug the templates in at each engine start.
[[maybe_unused]] const bool installed = (install(), true);

} // namespace

void Builder::u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Builder::u16(uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}
void Builder::u8(uint8_t value) {
    bytes.push_back(value);
}
void Builder::text(const std::string& s) {
    // The cast through uint8_t stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : s) u16(static_cast<uint8_t>(c));
    u16(0);
}
void Builder::item(uint32_t id, uint16_t class_atom, uint32_t style, int16_t x, int16_t y, int16_t cx,
                   int16_t cy, const std::string&) {
    while (bytes.size() % 4) bytes.push_back(0);
    u32(0);
    u32(0);
    u32(style);
    for (int16_t v : {x, y, cx, cy}) u16(static_cast<uint16_t>(v));
    u32(id);
    u16(0xFFFF);
    u16(class_atom);
    u16(0); // title
    u16(0); // extra data
}
void Builder::put16_at(std::size_t offset, uint16_t value) {
    // A patch that would cross the end is dropped whole; offset 16 needs at least 18 bytes.
    if (offset + 2 > bytes.size()) return;
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

const void* resource(unsigned type, unsigned id, DWORD* size) {
    if (type != dialog_type || id != options_dialog_id) return nullptr;
    std::vector<uint8_t>* chosen = &options_cache;
    // The switch is read at each request, and flipping it clears neither cache, so a pointer to
    // the other template stays valid.
    if (page_open) {
        if (page_cache.empty()) page_cache = build_page();
        chosen = &page_cache;
    } else if (options_cache.empty()) {
        build_options();
    }
    if (chosen->empty()) return nullptr;
    if (size) *size = static_cast<DWORD>(chosen->size());
    return chosen->data();
}

void install() {
    set_resource_source(ResourceOrigin::port_dialogs, serve);
}

void restart() {
    page_open = false;
    page_cache.clear();
    options_cache.clear();
}

} // namespace tv2port::native_dialogs

extern "C" void tv2port_native_page(int open) {
    tv2port::native_dialogs::page_open = open != 0;
}
