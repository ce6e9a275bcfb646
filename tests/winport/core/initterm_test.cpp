// The engine initialiser run: the trace of each initialiser with its name, the closing count, and
// a program whose link made no list.
#include <gtest/gtest.h>

#include <string>

#include "winport/core/initterm.h"

namespace {

int first_calls = 0, second_calls = 0;
void first_initialiser() {
    ++first_calls;
}
void second_initialiser() {
    ++second_calls;
}

} // namespace

#if TV2_EDITION_QM
int constructed = 0;
// Stands in for the expansion's constructor of its INI objects, which runs before the list.
extern "C" void qm_construct_globals() {
    ++constructed;
}
#endif

TEST(EngineInitialisers, RunInOrderAndTraceTheirNames) {
    void (*list[])() = {first_initialiser, second_initialiser, first_initialiser};
    first_calls = second_calls = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::run_engine_initialisers(list, list + 3, true), 3u);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first_calls, 2);
    EXPECT_EQ(second_calls, 1);
    // Outside an edition's link the dynamic linker names what it can, so each line has a name.
    for (const char* line :
         {"tv2-native: initialiser 0 ", "tv2-native: initialiser 1 ", "tv2-native: initialiser 2 "})
        EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find("initialiser 3"), std::string::npos) << out;

    testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::run_engine_initialisers(list, list + 3, false), 3u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(tv2port::run_engine_initialisers(nullptr, nullptr, true), 0u);
}

// A test program is not linked as an edition: its engine list is missing, which is an empty list.
TEST(EngineInitialisers, MissingListRunsNothingAndSaysSo) {
    testing::internal::CaptureStderr();
    tv2_native_original_records();
    std::string out = testing::internal::GetCapturedStderr();
#if TV2_EDITION_QM
    EXPECT_EQ(out, "qm-native: 0 static initialisers run after the original data\n");
    EXPECT_EQ(constructed, 1);
#else
    EXPECT_EQ(out, "tv2-native: 0 static initialisers run after the original data\n");
#endif
}
