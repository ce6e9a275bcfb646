// The port's own dialog templates, built in memory in the extended template layout: the
// Enhancements page, and the game's Options dialog with the button that opens it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windef.h"

namespace tv2port::native_dialogs {

constexpr unsigned options_dialog_id = 213;
constexpr int32_t enhancements_button_id = 32640;

// Append-only bytes of a template.
class Builder {
public:
    void u32(uint32_t value);
    void u16(uint16_t value);
    void u8(uint8_t value);
    // Each byte as one 16-bit unit, then a 16-bit 0.
    void text(const std::string& s);
    // One extended item record, 4-aligned, with the class as an atom and an empty title.
    void item(uint32_t id, uint16_t class_atom, uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy,
              const std::string& title = "");
    void put16_at(std::size_t offset, uint16_t value);

    std::vector<uint8_t> bytes;
};

// The template for a dialog request, or null for everything the port does not produce; stores its
// length in `size` when not null. The pointer stays valid for the edition's run.
const void* resource(unsigned type, unsigned id, DWORD* size);

// Plugs `resource` into the resource lookup ahead of the game executable.
void install();

// Forgets both templates and the page switch, as at the start of an edition.
void restart();

} // namespace tv2port::native_dialogs

extern "C" {
// While set, requests for dialog 213 yield the Enhancements page.
void tv2port_native_page(int open);
}
