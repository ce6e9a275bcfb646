// The game suites' dialogs get no paint to play their closing slide: the closing wait runs on a
// clock that passes a second each look, so that a framed dialog closes after five looks.
#include <gtest/gtest.h>

#include "ownerdraw/dialogs.h"

namespace {

class QuickDialogClock : public ::testing::Environment {
public:
    void SetUp() override {
        OwnerDraw::Dialog_Clock = [] {
            static DWORD now = 0;
            return now += 1000;
        };
    }
};

::testing::Environment* const quick_clock = ::testing::AddGlobalTestEnvironment(new QuickDialogClock);

} // namespace
