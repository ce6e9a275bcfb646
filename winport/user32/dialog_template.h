// Reading the plain and extended dialog template layouts of dialog resources, bounded by the
// template's size; and the fixed dialog-unit to pixel conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv2port {

struct DialogItem {
    uint32_t style = 0;
    uint32_t ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    std::string class_name;
    std::string title;
};

struct DialogTemplate {
    bool extended = false;
    uint32_t style = 0;
    uint32_t ex_style = 0;
    uint16_t item_count = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string class_name;
    std::string title;
    int point_size = 0;
    std::string face_name;
    std::vector<DialogItem> items;
};

// Reads a template of `size` bytes; false, with `error` saying what was wrong, when a field
// would lie beyond them.
bool read_dialog_template(const uint8_t* bytes, std::size_t size, DialogTemplate* out, std::string* error);

// Dialog units to pixels: horizontal edges times 6/4, vertical ones times 13/8, truncated.
inline int dialog_units_x(int value) {
    return value * 6 / 4;
}
inline int dialog_units_y(int value) {
    return value * 13 / 8;
}

} // namespace tv2port
