// The credits file laid out as phrases: whatever it holds, every phrase is terminated, fits the
// phrase buffer, starts on its line and has an alignment the column can draw.
#include <string>
#include <vector>

#include "foundation/strtable.h"
#include "screens/egos.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int TOP = 602;
    int const length = size > 0x7FFFFFF0u ? 0x7FFFFFF0 : int(size);
    int const added = Credits_Layout(data, length, TOP);
    if (added != EgoList.Count()) __builtin_trap();
    int previous = TOP;
    for (int i = 0; i < EgoList.Count(); ++i) {
        EgoClass const* ego = EgoList[i];
        int n = 0;
        while (n < CREDITS_TEXT_SIZE && ego->Text[n] != 0) ++n;
        if (n >= CREDITS_TEXT_SIZE) __builtin_trap();
        // Lines only go down, 16 pixels a line.
        if (ego->Y < previous || (ego->Y - TOP) % 16 != 0 || ego->X != 0) __builtin_trap();
        previous = ego->Y;
        unsigned const type = ego->PrintType;
        if ((type & ~0x3E8u) != 0 || (type & 0x48) != 0x48 || (type & 0x300) == 0x300) __builtin_trap();
        if (((type & 0x80) != 0) == ((type & 0x20) != 0)) __builtin_trap();
        if ((type & 0x80) != 0 && (type & 0x100) == 0) __builtin_trap();
    }
    Credits_Clear();
    // Missing labels are kept by the string table until it is emptied.
    StringTable::Unload();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        "",
        "\t\tName\r\n    Title\r\n\tLeft\r\nA\t\tB\r\nAbcd\tName\r\nAbcdefgh\tName\r\nWord \r\nTwo  "
        "words\r\n",
        "{TXT_OK}\r\n{}\r\n{   }\r\n{AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA}\r\n{TXT_OK\r\nSay {TXT_OK}!\r\n",
        "A\r\nLast",
        "A\r\nLast\r",
        "    Produced by\r\n\r\n\t\tSomeone\r\n\r\n       The End\r\n",
        std::string(3000, 'x') + "\r\n",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {
        {"counts: one phrase a line", repeated(text(""), text("\t\tName\r\n"), n)},
        {"counts: phrases on one line", repeated(text(""), text("a\t"), n)},
        {"counts: missing labels", repeated(text(""), text("{a}\t"), n)},
        {"sizes: one long phrase", repeated(text(""), text("x"), n)},
        {"sizes: one long label", repeated(text("{"), text(" "), n)},
        {"counts: empty lines", repeated(text(""), text("\r\n"), n)},
    };
}

// Each phrase and each missing label the string table keeps are small allocations of their own.
extern const FuzzBound tv2_fuzz_bound = {256.0, size_t{32} << 20};
