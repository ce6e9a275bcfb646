// Dialog templates are outside data from the game executable: every field is read through one
// cursor that refuses to step past the template's size.
#include "winport/user32/dialog_template.h"

#include <cstdio>

namespace tv2port {

namespace {

constexpr uint32_t ds_setfont = 0x40;

class Cursor {
public:
    Cursor(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool ok() const { return ok_; }
    std::size_t at() const { return at_; }

    uint8_t u8() { return need(1) ? bytes_[at_++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        const uint16_t v = static_cast<uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    uint32_t u32() {
        const uint32_t low = u16();
        return low | (static_cast<uint32_t>(u16()) << 16);
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }

    // Items start at offsets that are multiples of 4 from the template's start.
    void align4() {
        const std::size_t next = (at_ + 3) & ~static_cast<std::size_t>(3);
        if (next > size_) {
            ok_ = false;
            return;
        }
        at_ = next;
    }

    // A menu, class, title or face name: none, an ordinal, or 16-bit units ended by 0; a unit
    // beyond 8 bits reads as "?".
    std::string field(uint16_t* ordinal = nullptr, bool* is_ordinal = nullptr) {
        std::string text;
        const uint16_t first = u16();
        if (first == 0) return text;
        if (first == 0xFFFF) {
            const uint16_t value = u16();
            if (ordinal) *ordinal = value;
            if (is_ordinal) *is_ordinal = true;
            return text;
        }
        for (uint16_t unit = first; ok_ && unit != 0; unit = u16())
            text.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
        return text;
    }

    void skip(std::size_t n) {
        if (need(n)) at_ += n;
    }

private:
    bool need(std::size_t n) {
        if (!ok_ || n > size_ - at_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    const uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

std::string class_of_ordinal(uint16_t ordinal) {
    switch (ordinal) {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    default:
        return "";
    }
}

} // namespace

bool read_dialog_template(const uint8_t* bytes, std::size_t size, DialogTemplate* out, std::string* error) {
    DialogTemplate t;
    if (!bytes) {
        if (error) *error = "no template";
        return false;
    }
    Cursor c(bytes, size);
    t.extended = size >= 4 && bytes[0] == 0x01 && bytes[1] == 0x00 && bytes[2] == 0xFF && bytes[3] == 0xFF;
    if (t.extended) {
        c.skip(8); // version, signature, help id
        t.ex_style = c.u32();
        t.style = c.u32();
    } else {
        t.style = c.u32();
        t.ex_style = c.u32();
    }
    t.item_count = c.u16();
    t.x = c.i16();
    t.y = c.i16();
    t.cx = c.i16();
    t.cy = c.i16();
    c.field();
    t.class_name = c.field();
    t.title = c.field();
    if (t.style & ds_setfont) {
        t.point_size = c.u16();
        if (t.extended) c.skip(4); // weight, italic, character set
        t.face_name = c.field();
    }
    if (!c.ok()) {
        if (error) *error = "header cut off";
        return false;
    }
    // An item needs at least 18 (plain) or 24 (extended) bytes, so a count the remaining bytes
    // cannot hold fails below without reserving for it first.
    for (unsigned i = 0; i < t.item_count; ++i) {
        DialogItem item;
        c.align4();
        if (t.extended) {
            c.skip(4); // help id
            item.ex_style = c.u32();
            item.style = c.u32();
        } else {
            item.style = c.u32();
            item.ex_style = c.u32();
        }
        item.x = c.i16();
        item.y = c.i16();
        item.cx = c.i16();
        item.cy = c.i16();
        item.id = t.extended ? c.u32() : c.u16();
        uint16_t ordinal = 0;
        bool by_ordinal = false;
        item.class_name = c.field(&ordinal, &by_ordinal);
        if (by_ordinal) item.class_name = class_of_ordinal(ordinal);
        item.title = c.field();
        c.skip(c.u16()); // extra data
        if (!c.ok()) {
            if (error) {
                char text[64];
                std::snprintf(text, sizeof text, "item %u of %u cut off", i + 1,
                              static_cast<unsigned>(t.item_count));
                *error = text;
            }
            return false;
        }
        t.items.push_back(std::move(item));
    }
    *out = std::move(t);
    return true;
}

} // namespace tv2port
