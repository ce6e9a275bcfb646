// Chat and notices of any length and content through the message list, with the edit line fed
// arbitrary keys: after every step at most 14 slots are taken, every label shows a slot or the
// edit text, and every text ends inside its buffer.
#include <cstring>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "gadgets/textlabel.h"
#include "graphics/bitfont.h"
#include "input/keyboard.h"
#include "input/msglist.h"
#include "session/session.h"
#include "tests/fixtures/font_files.h"
#include "tests/fuzz/fuzz_target.h"

namespace message_list_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

// Here `size` counts wide characters, not bytes. The scan stops at the first zero and never reads
// text[size], so an unterminated text comes back as false instead of being read past its end.
bool Ends_Inside(WCHAR const* text, int size) {
    for (int i = 0; i < size; ++i)
        if (text[i] == 0) return true;
    return false;
}

// Looks at the list from two sides: the slots marked as taken, and the chain of labels. Neither is
// enough alone, because a label may point at a released slot and a taken slot may have lost its
// label.
void Check(MessageListClass const& list) {
    int taken = 0;
    for (int slot = 0; slot < MessageListClass::MAX_LINES; ++slot) {
        // A nonzero mark means the slot is free. The text of a free slot is not looked at.
        if (list.LineTextFree[slot] != 0) continue;
        ++taken;
        Trap_Unless(Ends_Inside(list.LineTexts[slot], MessageListClass::LINE_TEXT_SIZE));
    }
    int lines = 0;
    for (GadgetClass* g = list.Lines; g != nullptr; g = g->Get_Next()) {
        auto const* label = static_cast<TextLabelClass const*>(g);
        // The label's text is compared by address, not by content: it has to be the very buffer of
        // a taken slot. Two slots may hold equal words, so comparing the words would let a label
        // on a released slot pass.
        WCHAR const* const text = reinterpret_cast<WCHAR const*>(label->Text);
        bool in_slot = false;
        for (int slot = 0; slot < MessageListClass::MAX_LINES; ++slot)
            in_slot = in_slot || (text == list.LineTexts[slot] && list.LineTextFree[slot] == 0);
        Trap_Unless(in_slot);
        ++lines;
    }
    // The loop above shows that each label has a taken slot; the counts look the other way. With 3
    // taken slots and 2 labels, one message has no label and this traps.
    Trap_Unless(lines == taken && taken <= MessageListClass::MAX_LINES);
    // The extra 1 is the place of the terminator after EDIT_LENGTH characters.
    Trap_Unless(Ends_Inside(list.EditBuf, MessageListClass::EDIT_LENGTH + 1));
    Trap_Unless(Ends_Inside(list.OverflowBuf, MessageListClass::EDIT_LENGTH + 1));
    // EDIT_LENGTH itself is allowed, being the position just behind the last character of a full
    // line.
    Trap_Unless(list.EditStart >= 0 && list.EditStart <= MessageListClass::EDIT_LENGTH);
    Trap_Unless(list.EditCursor >= 0 && list.EditCursor <= MessageListClass::EDIT_LENGTH);
}

// Reads the input front to back; past its end every read gives 0.
struct Reader {
    uint8_t const* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    unsigned Byte() { return at < size ? data[at++] : 0; }
    unsigned Word() { return Byte() | Byte() << 8; }
    // A text of up to `most` wide characters, terminated.
    std::u16string Text(size_t most) {
        // The claimed length is only an upper limit. The loop also stops at the end of the input,
        // so a huge claim costs no more than the bytes really there. Characters beyond `most` stay
        // unread and are taken as the next ops. A text may hold zeros inside, and callers that
        // pass c_str() then show the list a shorter text.
        size_t length = Word() | size_t(Byte()) << 16;
        if (length > most) length = most;
        std::u16string text;
        for (size_t i = 0; i < length && More(); ++i) text += char16_t(Word());
        return text;
    }
};

// Runs its body once per process. The font and the keyboard are globals shared by all inputs and
// are not released.
void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    auto* font = new BitFont(nullptr);
    std::vector<uint8_t> bytes = fixtures::font_file_solid();
    RAMFileClass file(bytes.data(), int(bytes.size()));
    font->Load(file);
    BitFont::Instance = font;
    Keyboard = new BKKeyboardClass;
}

// A seed of steps: a lay-out, then the ops.
std::vector<uint8_t> Seed(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (auto const& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> Wide(char const* text, bool counted = true) {
    std::vector<uint8_t> out;
    size_t const n = std::strlen(text);
    // "Ann" becomes 3, 0, 0, 'A', 0, 'n', 0, 'n', 0, the form Reader::Text takes. The third length
    // byte stays 0, so a text here must be shorter than 65536 characters.
    if (counted) out = {uint8_t(n), uint8_t(n >> 8), 0};
    for (size_t i = 0; i < n; ++i) {
        out.push_back(uint8_t(text[i]));
        out.push_back(0);
    }
    return out;
}

} // namespace message_list_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace message_list_fuzz;
    Setup();
    Reader in{data, size};
    // The list belongs to the global Session and outlives the call, which is why Init runs before
    // the ops and again after them.
    MessageListClass& list = Session.Messages;
    // The offsets carry the values below zero as well as far up: width runs from -256 to 65279,
    // lines from -2 to 17, and chars, from and to from -8 to 247.
    int const width = int(in.Word()) - 0x100;
    int const lines = int(in.Byte() % 20) - 2;
    int const chars = int(in.Byte()) - 8;
    unsigned const flags = in.Byte();
    int const from = int(in.Byte()) - 8;
    int const to = int(in.Byte()) - 8;
    bool const in_list = (flags & 2) != 0;
    list.Init(3, 4, lines, chars, 14, in_list ? -1 : 50, in_list ? -1 : 60, (flags & 1) != 0, from, to,
              width);
    // The remainder keeps the type within six values. Bit 5 serves twice, for the type and for
    // LANScrollText: flags 0x23 give 8 % 6 = 2 with scrolling on.
    Session.Type = GameType((flags >> 2) % 6);
    Session.LANScrollText = (flags & 0x20) != 0;
    // Each pass takes at least the op byte, so the loop ends whatever the ops read.
    while (in.More()) {
        switch (in.Byte() % 8) {
        case 0:
        case 1: {
            std::u16string const name = in.Text(64);
            std::u16string const text = in.Text(size);
            int const id = int(in.Byte());
            // Bit 0 chooses between a name and null, bit 1 is the last argument, and the high four
            // bits give a number from 0 to 15.
            unsigned const mode = in.Byte();
            int const timeout = int(in.Word()) - 2;
            list.Add_Message((mode & 1) != 0 ? name.c_str() : nullptr, id, text.c_str(), int(mode >> 4),
                             0x4046, timeout, (mode & 2) != 0);
            break;
        }
        case 2: {
            // The third seed adds a message from Bob with id 3 and then comes here with the same
            // name and id, so there is a message to extend.
            std::u16string const name = in.Text(64);
            std::u16string const text = in.Text(size);
            int const id = int(in.Byte());
            list.Concat_Message(name.c_str(), id, text.c_str(), int(in.Word()) - 2);
            break;
        }
        case 3: {
            int key = int(in.Word());
            WCHAR const ch = WCHAR(in.Word());
            // Only an odd key brings its character along; an even key is passed with 0.
            list.Input(key, (key & 1) != 0 ? ch : WCHAR(0));
            break;
        }
        case 4: {
            std::u16string const prefix = in.Text(size);
            list.Add_Edit(int(in.Byte()), 0x4046, prefix.c_str(), WCHAR(in.Byte()), int(in.Word()) - 2);
            break;
        }
        case 5:
            list.Remove_Edit();
            break;
        case 6:
            // The sum is made in unsigned arithmetic, where wrapping is defined; a signed overflow
            // would be undefined behaviour. The count is not set back between inputs.
            TickCount.Accumulated = int(unsigned(TickCount.Accumulated) + in.Word());
            list.Manage();
            break;
        case 7: {
            std::u16string text = in.Text(size);
            text.push_back(0);
            // Trim_Message is given no buffer size, so `front` gets room for the whole text and
            // its terminator.
            std::u16string front(text.size() + 1, u'\0');
            // Both numbers run from -8 to 247. The last seed's 12 and 30 give a = 4 and b = 22,
            // with the flag off because 4 is even.
            int const a = int(in.Byte()) - 8;
            int const b = int(in.Byte()) - 8;
            MessageListClass::Trim_Message(front.data(), text.data(), a, b, (a & 1) != 0);
            list.Set_Width(int(in.Word()) - 0x100);
            break;
        }
        }
        // Checking after each op makes a trap point at the op that broke the list, not at a later
        // one.
        Check(list);
    }
    list.Init(0, 0, 0, 0, 0, -1, -1, false, 0, 0, 0);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    using namespace message_list_fuzz;
    // After the two width bytes, 16 gives 14 lines, 120 gives 112 chars, 0x23 sets the flags, and
    // 28 and 40 give from = 20 and to = 32.
    std::vector<uint8_t> const layout = {0x80, 0x03, 16, 120, 0x23, 28, 40};
    return {
        Seed({layout,
              {0},
              Wide("Ann"),
              Wide("hello there, this is a long line that goes on and on"),
              {7, 1, 44, 1}}),
        Seed({layout,
              {4},
              Wide("To:"),
              {3, 95, 0xFF, 0xFF},
              {3, 1, 0},
              {'a', 0},
              {3, 1, 0},
              {'b', 0},
              {3, 13, 0, 0, 0}}),
        Seed({layout,
              {0},
              Wide("Bob"),
              Wide("aaaa bbbb cccc"),
              {3, 1, 0, 0},
              {2},
              Wide("Bob"),
              Wide(" dddd"),
              {3, 5, 0}}),
        Seed({layout, {6, 0xFF, 0x7F}, {7}, Wide("one two three"), {12, 30, 0x40, 0x01}}),
    };
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const layout = {0x80, 0x03, 16, 120, 0x23, 28, 40};
    std::vector<uint8_t> add = layout;
    // An add op with an empty name and a claimed text length of at least a million characters, so
    // the repeated pairs behind it are read as one text.
    add.insert(add.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0x0F});
    std::vector<uint8_t> keys = layout;
    // An edit line with an empty prefix is opened first; each repeat after it is one whole key op.
    keys.insert(keys.end(), {4, 0, 0, 0, 3, 95, 0xFF, 0xFF});
    return {{"sizes: one text to the limit", repeated(add, {'a', 0, ' ', 0}, n)},
            {"sizes: typed characters to the limit", repeated(keys, {3, 1, 0, 'x', 0}, n)}};
}
