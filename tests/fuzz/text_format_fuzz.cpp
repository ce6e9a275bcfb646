// Formats from the string table filled with a caller's arguments: the first byte gives the
// arguments' kinds (two bits each, up to four), the rest is the 16-bit format.
#include <cstdint>
#include <string>
#include <vector>

#include "gadgets/textformat.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Each input is formatted twice with the same arguments, into 512 and 16 units, and the two
// results are held against each other. The kinds of the arguments are chosen apart from the
// format, so conversions and arguments often disagree. Seeds and growths write each format
// character low byte first, the way the target joins them again.
std::u16string Wide(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s) out += char16_t(c);
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::u16string wide_text = u"w\u00e9de";
    static const std::u16string long_text(700, u'x');
    std::vector<TextArg> args;
    // Four arguments are made whatever the format asks for. Kinds 0xE4, for example, gives int,
    // long, wide and narrow in that order.
    for (int i = 0; i < 4; ++i) {
        switch ((data[0] >> (2 * i)) & 3) {
        case 0:
            // This starts at the lowest int, written as a difference because its positive form
            // does not fit an int; adding i cannot overflow.
            args.emplace_back(int(-2147483647 - 1) + i);
            break;
        case 1:
            args.emplace_back(long(size));
            break;
        case 2:
            // In the fourth place the text has 700 units, more than even the large buffer holds.
            args.emplace_back(
                reinterpret_cast<unsigned short const*>(i == 3 ? long_text.c_str() : wide_text.c_str()));
            break;
        default:
            args.emplace_back(i == 1 ? static_cast<char const*>(nullptr) : "narrow");
            break;
        }
    }
    std::u16string format;
    // An odd last byte is dropped. No length is passed on, so a zero unit ends the format early.
    for (size_t i = 1; i + 1 < size; i += 2) format += char16_t(data[i] | data[i + 1] << 8);
    auto const* f = reinterpret_cast<unsigned short const*>(format.c_str());
    std::vector<unsigned short> big(512), small(16);
    size_t const n = Format_Text(big.data(), big.size(), f, args.data(), args.size());
    size_t const m = Format_Text(small.data(), small.size(), f, args.data(), args.size());
    if (n >= big.size() || big[n] != 0 || m >= small.size() || small[m] != 0) __builtin_trap();
    // A smaller buffer holds a prefix of the larger one's text.
    for (size_t i = 0; i < m; ++i)
        if (small[i] != big[i]) __builtin_trap();
    // A text of 10 units must return 10 from both calls; one of 20 returns 15 from the small
    // buffer, which keeps a unit for the ending zero.
    if (m != (n < small.size() ? n : small.size() - 1)) __builtin_trap();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    auto add = [&seeds](uint8_t kinds, const std::string& format) {
        std::vector<uint8_t> seed{kinds};
        for (char16_t c : Wide(format)) {
            seed.push_back(uint8_t(c));
            seed.push_back(uint8_t(c >> 8));
        }
        seeds.push_back(seed);
    };
    add(0x00, "%ld");
    add(0x00, "Credits: %d");
    add(0x10, "%2d:%02d:%s");
    add(0x0A, "%s and %s");
    add(0xE4, "%n%s %d %ls %-5d|%05d %x %%");
    add(0xFF, "%s%s%s%s");
    add(0x00, "100%");
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::string unit;
    for (char c : std::string("%99d%s")) unit += {c, '\0'};
    auto body = repeated_text("", unit, n);
    // Kinds 0xB8 gives int, wide, narrow and the 700-unit wide text.
    body.insert(body.begin(), uint8_t(0xB8));
    return {{"counts: conversions", body}};
}
