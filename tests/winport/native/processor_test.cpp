// The time-stamp read on the game clock and the control word.
#include <gtest/gtest.h>

#include "tests/fixtures/fake_clock.h"
#include "winport/crt/crt_files.h"
#include "winport/native/processor.h"

#if !TV2_EDITION_QM
TEST(Processor, CpuClockSplitsTheGameClock) {
    // Starting 5 past 2^32 puts 1 in the high word and 5 in the low, so both halves have to be
    // right.
    tv2test::FakeClock clock((1ull << 32) + 5);
    uint32_t high = 0;
    EXPECT_EQ(Get_CPU_Clock(&high), 5u);
    EXPECT_EQ(high, 1u);
    clock.advance(10);
    // The high half may be declined with null; the low half is 5 + 10.
    EXPECT_EQ(Get_CPU_Clock(nullptr), 15u);
}

TEST(Processor, ControlWordIsReadNotChanged) {
    const unsigned stored = _controlfp(0, 0);
    EXPECT_EQ(set_control_word(), stored);
    EXPECT_EQ(_controlfp(0, 0), stored);
}
#endif
