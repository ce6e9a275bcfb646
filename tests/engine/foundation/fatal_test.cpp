// Fatal errors: the shutdown hook, the message and the exit status.
#include "foundation/fatal.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

void Shutdown_Says_So() {
    std::fputs("shutting down\n", stderr);
}

TEST(FatalDeathTest, ShutsDownReportsAndExitsWithOne) {
    EXPECT_EXIT(
        {
            Fatal_Shutdown_Hook = Shutdown_Says_So;
            Fatal("bad %s %d\n", "thing", 3);
        },
        testing::ExitedWithCode(1), "shutting down\nbad thing 3");
}

} // namespace
