// Key sequences of any length and codes through an edit line and a drop list with entries of any
// wide text, over buffers of any size: each buffer stays terminated within its size and the
// length the line keeps is its text's.
#include <cstring>
#include <vector>

#include "gadgets/edit.h"
#include "graphics/bitfont.h"
#include "tests/fuzz/fuzz_target.h"

namespace gadget_edit_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

bool Terminated(std::vector<unsigned short> const& buffer, size_t size) {
    for (size_t i = 0; i < size; i++)
        if (buffer[i] == 0) return true;
    return false;
}

} // namespace gadget_edit_fuzz

// Byte 0: the edit buffer's size (1 to 64), byte 1 the drop list's; then two-byte key codes, where
// a code of 0xFFFF starts an entry for the drop list: a count byte and that many wide characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gadget_edit_fuzz;
    if (size < 2) return 0;
    size_t const edit_size = 1 + data[0] % 64, drop_size = 1 + data[1] % 64;
    // Guards past the end catch a write outside the size.
    std::vector<unsigned short> edit_buffer(edit_size + 4, 0x5A5A), drop_buffer(drop_size + 4, 0x5A5A);
    edit_buffer[0] = 0;
    drop_buffer[0] = 0;
    EditClass edit(1, edit_buffer.data(), int(edit_size), 0, 0, 0, 400, 12, data[0] >> 4);
    DropListClass drop(2, drop_buffer.data(), int(drop_size), 0, 0, 40, 200, 80, nullptr, nullptr);
    edit.Set_Focus();
    std::vector<std::vector<unsigned short>> entries;
    size_t at = 2;
    while (at + 2 <= size) {
        unsigned const code = unsigned(data[at]) | unsigned(data[at + 1]) << 8;
        at += 2;
        if (code == 0xFFFF && at < size) {
            size_t const count = data[at++];
            std::vector<unsigned short> entry;
            for (size_t i = 0; i < count && at + 2 <= size; i++, at += 2)
                entry.push_back((unsigned short)(data[at] | data[at + 1] << 8));
            entry.push_back(0);
            entries.push_back(entry);
            drop.Add_Item(entries.back().data());
            drop.Set_Selected_Index(int(code & 7));
            continue;
        }
        KeyNumType key = KeyNumType(code);
        if (code % 5 == 0) edit.Set_Focus();
        edit.Action(INPUT_KEYBOARD, key);
        edit.Handle_Key(int(code & 0xFF));
        Trap_Unless(Terminated(edit_buffer, edit_size));
        Trap_Unless(edit_buffer[edit_size] == 0x5A5A);
        Trap_Unless(edit.Length >= 0 && edit.Length <= int(edit_size) - 1);
        Trap_Unless(Terminated(drop_buffer, drop_size));
    }
    for (size_t i = edit_size; i < edit_buffer.size(); i++) Trap_Unless(edit_buffer[i] == 0x5A5A);
    for (size_t i = drop_size; i < drop_buffer.size(); i++) Trap_Unless(drop_buffer[i] == 0x5A5A);
    edit.Clear_Focus();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<uint8_t> typed = {9, 16};
    for (char c : std::string("Ab 1-.\r")) {
        typed.push_back(uint8_t(c));
        typed.push_back(0);
    }
    std::vector<uint8_t> entries = {16, 16, 0xFF, 0xFF, 3, 'a', 0, 'b', 0, 'c', 0, 0x1B, 0};
    return {typed, entries, {1, 1, 0x34, 0x10}};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    return {{"count: keys to the end", repeated({64, 64}, {'x', 0}, n)},
            {"count: entries to the end", repeated({64, 64}, {0xFF, 0xFF, 40, 'q', 0}, n)}};
}
