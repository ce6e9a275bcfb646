// The settings of an automated or play run and the resolution of named screen points.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "winport/core/run_progress.h"
#include "winport/core/stubs.h"

namespace {

// Drives the run settings through their setters and reads them back, then passes screen point
// names through a replaceable callback, and last calls stubs that stand in for unavailable work.
// Settings and callback are process-wide, so a value stays until the next setter call, and the
// point test clears its callback at the end. The callback here knows one name and writes the
// outputs only when it returns true.
bool resolve_named(const char* name, int* x, int* y) {
    if (std::strcmp(name, "start") != 0) return false;
    *x = 10;
    *y = 20;
    return true;
}

} // namespace

TEST(FrameSettings, BudgetFromSkirmishPlayAndFrames) {
    struct Case {
        const char* map;
        int skirmish_frames;
        bool set_frames;
        int frames;
        int budget;
    };
    // Negative counts differ by source: a skirmish count of -4 becomes a budget of 1, while a
    // frame count of -3 means no limit, just as 0 does. The rows run in order on the same state,
    // so the 50 of one row must not leak into the next.
    const Case cases[] = {
        {"a.map", 300, false, 0, 300},
        {"a.map", 0, false, 0, INT_MAX}, // a skirmish count of 0 is no limit
        {"a.map", -4, false, 0, 1},
        {"a.map", 0, true, 50, INT_MAX}, // a play map keeps its budget against
                                         // --frames=
        {nullptr, 0, true, 50, 50},
        {nullptr, 0, true, 0, INT_MAX},
        {nullptr, 0, true, -3, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.map ? c.map : "no map") << " " << c.skirmish_frames << " " << c.frames);
        // The map goes in first because it decides whether the frame count applies: with "a.map" a
        // count of 50 leaves INT_MAX, without a map it gives 50.
        tv2port_set_skirmish(c.map, c.skirmish_frames);
        if (c.set_frames) tv2port_set_frames(c.frames);
        EXPECT_EQ(tv2port_skirmish_frames(), c.budget);
        // EXPECT_EQ on two char pointers compares addresses, so the getter has to hand back the
        // very pointer that was set, null included. The string must therefore outlive its use as a
        // setting; literals do.
        EXPECT_EQ(tv2port_skirmish_map(), c.map);
    }
    tv2port_set_skirmish_order("attack");
    EXPECT_STREQ(tv2port_skirmish_order(), "attack");
}

TEST(FrameSettings, NamedPointsGoToTheResolver) {
    int x = -1, y = -1;
    tv2port_set_point_resolver(nullptr);
    // With no callback installed a name is simply not resolved.
    EXPECT_FALSE(tv2port_resolve_point("start", &x, &y));
    tv2port_set_point_resolver(resolve_named);
    EXPECT_TRUE(tv2port_resolve_point("start", &x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // A control name never reaches the resolver; without a dialog there is no such control.
    x = y = -1;
    // Neither a missing number nor one too large for an integer type resolves, and both leave x
    // and y as they were.
    EXPECT_FALSE(tv2port_resolve_point("ctl=", &x, &y));
    EXPECT_FALSE(tv2port_resolve_point("ctl=99999999999999999999", &x, &y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    tv2port_set_point_resolver(nullptr);
}

#if TV2_EDITION_QM
// C linkage carries no parameter types, so the linker would not notice if these declarations
// drifted from the definitions.
extern "C" int tv2_native_draw_selftest();
extern "C" int tv2_native_vqa_selftest();
extern "C" int LCW_Comp(const void*, void*, int);

TEST(Stubs, ExpansionSelfTestsReturnTwoQuietly) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(tv2_native_draw_selftest(), 2);
    EXPECT_EQ(tv2_native_vqa_selftest(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
#else
extern "C" void Adjust_Color_556(const unsigned char*, unsigned short*, unsigned, unsigned, unsigned,
                                 unsigned, const unsigned char*);
#endif

TEST(Stubs, ContinueSwitchReturnsZeroWithoutTheWork) {
    setenv("TV2_NATIVE_TRAP_CONTINUE", "", 1);
    testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    // The sevens make a write visible: out[0] would change if the stub stored anything.
    unsigned char out[4] = {7, 7, 7, 7};
    EXPECT_EQ(LCW_Comp("abc", out, 3), 0);
    EXPECT_EQ(out[0], 7);
    const char* name = "LCW_Comp";
#else
    unsigned short shade[256] = {};
    unsigned char palette[768] = {}, remap[256] = {};
    // This function returns nothing, so in this edition the report on stderr is the only result
    // checked.
    Adjust_Color_556(palette, shade, 65536, 65536, 65536, 65536, remap);
    const char* name = "Adjust_Color_556";
#endif
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_TRAP_CONTINUE");
    // The whole output is compared, so the stub must print exactly one line and name itself in it.
    EXPECT_EQ(err, std::string("tv2-native: unrecovered ") + name + " reached\n");
}
