// The harness's environment values: the order schedule, the forced end and the soak's period,
// dump range and end, NUL-separated in the input in that order, read into their tables without
// fault and never past their sizes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness_frame.h"
#include "harness/soak.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Splits the input at its NUL bytes into texts for the schedule, forced end and soak readers, and
// aborts when a count, an order text or the period leaves its range. The schedule is shared by all
// runs, so each reading starts from what the one before left in it.
harness::Schedule schedule;

// A literal's bytes, its NULs included.
template <size_t N> std::string Bytes(char const (&text)[N]) {
    // N counts the literal's own terminator, which is dropped, while the inner NULs stay: four
    // blanks and four written NULs make N 9 and the string 8 bytes long.
    return std::string(text, N - 1);
}

void Check_Text(char const* text) {
    // The search stops at the array's size, so it must come before strlen, which would run past a
    // text without a terminator.
    if (std::memchr(text, '\0', harness::ORDER_TEXT) == nullptr) std::abort();
    size_t const length = std::strlen(text);
    if (length > 0 && text[length - 1] == ' ') std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One value exists from the start, so back() is valid at the first byte and an empty input is
    // one empty text.
    std::vector<std::string> values(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            values.emplace_back();
        else
            values.back() += static_cast<char>(data[i]);
    }
    // Missing values become empty texts, which keeps the indexes up to 4 valid; values beyond the
    // fifth are kept but not read.
    values.resize(std::max<size_t>(values.size(), 5));

    harness::Read_Schedule(values[0].c_str(), schedule);
    if (schedule.OrderCount < 0 || schedule.OrderCount > harness::ORDER_SLOTS) std::abort();
    if (schedule.RelativeCount < 0 || schedule.RelativeCount > harness::RELATIVE_SLOTS) std::abort();
    for (int i = 0; i < schedule.OrderCount; i++) Check_Text(schedule.Order[i].Text);
    for (int i = 0; i < schedule.RelativeCount; i++) Check_Text(schedule.Relative[i].Text);

    harness::ForceEnd end;
    harness::Read_Force_End(values[1].c_str(), end);
    if (end.Count < 0 || end.Count > harness::FORCE_END_SLOTS) std::abort();

    harness::SoakSettings const soak = harness::Read_Soak_Settings(values[2].c_str(), values[2].c_str(),
                                                                   values[3].c_str(), values[4].c_str());
    // The period is either -1 or above zero.
    if (soak.Period == 0 || soak.Period < -1) std::abort();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        Bytes("100 select DTANK all; +30/10 where DHARV\0"
              "500,l\0"
              "100\0"
              "200-250\0"
              "300@2"),
        Bytes("+0 x;+1/0 y;50 b;;  ;7\0f,9,l,x\0-4\0-\0@"),
        Bytes("    \0\0\0\0"),
        Bytes("1 a;2 b;3 c;4 d;5 e;6 f;7 g;8 h\0"
              "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\0"
              "99999999999\0-99999999999\0"
              "999999999999@-1"),
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // Leading NULs choose the value that grows: one puts the text in the second, three in the
    // fourth. Those strings give their length because a plain literal would end at its first NUL.
    return {
        {"counts: absolute orders", repeated_text("", "1 a;", n)},
        {"counts: relative orders", repeated_text("", "+1/1 a;", n)},
        {"counts: forced ends", repeated_text(std::string("\0", 1), "5,", n)},
        {"counts: dump dashes", repeated_text(std::string("\0\0\0", 3), "-9", n)},
        {"sizes: one long order text", repeated_text("5 ", "w", n)},
    };
}

extern const FuzzBound tv2_fuzz_bound = {4.0, size_t{64} << 20};
