// Fixed processor answers and the time-stamp reads on the game clock.
#include <gtest/gtest.h>

#include "tests/fixtures/fake_clock.h"
#include "winport/crt/crt_files.h"
#include "winport/native/processor.h"

#if TV2_EDITION_QM
TEST(Processor, ProbesReportNoMmxAndNoCmov) {
    CPUType = 0;
    UseMMX = UseCMOV = HasCMOV = true;
    EXPECT_EQ(Detect_MMX_Availability(), 0);
    EXPECT_EQ(CPUType, 6);
    EXPECT_FALSE(UseMMX);
    EXPECT_EQ(Detect_CMOV_Availability(), 0);
    EXPECT_FALSE(UseCMOV);
    EXPECT_FALSE(HasCMOV);
    set_control_word();
}

TEST(Processor, TimeStampIsTheGameClock) {
    tv2test::FakeClock clock((1ull << 32) + 5);
    EXPECT_EQ(RDTSC(), (1ull << 32) + 5);
}
#else
TEST(Processor, CpuClockSplitsTheGameClock) {
    tv2test::FakeClock clock((1ull << 32) + 5);
    uint32_t high = 0;
    EXPECT_EQ(Get_CPU_Clock(&high), 5u);
    EXPECT_EQ(high, 1u);
    clock.advance(10);
    EXPECT_EQ(Get_CPU_Clock(nullptr), 15u);
}

TEST(Processor, ControlWordIsReadNotChanged) {
    const unsigned stored = _controlfp(0, 0);
    EXPECT_EQ(set_control_word(), stored);
    EXPECT_EQ(_controlfp(0, 0), stored);
}
#endif
