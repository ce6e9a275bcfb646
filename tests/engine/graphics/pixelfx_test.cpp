// Glinting pixels: the random draws and what they set, the colour over a cycle, the wait, and
// the expansion's types copied out of its executable.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/pixelfx.h"
#include "tests/winport/original/exe_tables.h"
#include "winport/crt/crt_files.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

namespace {

// Lists the numbers a seed leads to, and leaves the generator advanced by that many. A test must
// seed again with the same value before it makes an effect, or the effect would draw later numbers
// than the listed ones.
std::vector<int> Draws(unsigned seed, int count) {
    tv2_srand(seed);
    std::vector<int> r;
    for (int i = 0; i < count; ++i) r.push_back(tv2_rand());
    return r;
}

TEST(PixelFX, InitTakesItsValuesFromTheDrawsInOrder) {
    int const reduction_draw = 1; // water always has a reduction
    std::vector<int> const r = Draws(1234, 5);
    tv2_srand(1234);
    PixelFXClass fx(0);
    // Both offsets come out of one draw, and bit 5 counts in both. X runs from -31 to 32 and Y
    // from -15 to 16.
    EXPECT_EQ(fx.XOffset, (r[0] & 63) - 31);
    EXPECT_EQ(fx.YOffset, ((r[0] >> 5) & 31) - 15);
    // One draw dims all three peaks, five bits for each channel, so red lies between 127 and 158.
    EXPECT_EQ(fx.PeakRed, 158 - (r[1] & 31));
    EXPECT_EQ(fx.PeakGreen, 158 - ((r[1] >> 5) & 31));
    EXPECT_EQ(fx.PeakBlue, 224 - ((r[1] >> 10) & 31));
    // The third draw gives a rate from 3 to 12, the fourth the wait.
    EXPECT_EQ(fx.Rate, 3 + r[1 + reduction_draw] % 10);
    EXPECT_EQ(fx.Delay, r[2 + reduction_draw] & 4095);
    EXPECT_EQ(fx.Red, 40);
    EXPECT_EQ(fx.Blue, 80);
    EXPECT_EQ(fx.Phase, 0);
}

TEST(PixelFX, TheResourceGlintHasNoReductionAndEachEditionDrawsItsCount) {
    // The base game draws three numbers for it, the expansion four.
    int const draws = TV2_EDITION_QM ? 4 : 3;
    // One number more than the effect should use, to compare with what the generator gives
    // afterwards.
    std::vector<int> const r = Draws(99, draws + 1);
    tv2_srand(99);
    PixelFXClass fx(1);
    EXPECT_EQ(fx.PeakRed, 255);
    EXPECT_EQ(fx.PeakGreen, 255);
    EXPECT_EQ(fx.PeakBlue, 240);
    // Rate and wait are the last two draws in both editions, so they are indexed from the end of
    // the count.
    EXPECT_EQ(fx.Rate, 15 + r[size_t(draws - 2)] % 16);
    EXPECT_EQ(fx.Delay, r[size_t(draws - 1)] & 4095);
    EXPECT_EQ(tv2_rand(), r[size_t(draws)]) << "the next number is the game's next";
}

TEST(PixelFX, UpdateRisesToThePeakAndFallsBack) {
    PixelFXClass fx(1);
    fx.Rate = 10;
    // The phase grows by time * Rate, here 205 * 10 = 2050, and stops at 8192. The peak's weight
    // is the phase up to 4096 and 8192 minus the phase after it: at 4100 the weight is 4092 and
    // the starting colour gets the other 4. Red at 2050 is (522750 + 360096) >> 12 = 215.
    struct Step {
        int time, phase, red, green, blue;
    } const steps[] = {
        {0, 0, 176, 144, 0},
        {205, 2050, (2050 * 255 + 2046 * 176) >> 12, (2050 * 255 + 2046 * 144) >> 12, (2050 * 240) >> 12},
        {205, 4100, (4092 * 255 + 4 * 176) >> 12, (4092 * 255 + 4 * 144) >> 12, (4092 * 240) >> 12},
        {500, 8192, 176, 144, 0},
    };
    // One effect goes through all the steps and carries its phase along, so their order matters.
    for (auto const& s : steps) {
        fx.Update(s.time);
        EXPECT_EQ(fx.Phase, s.phase);
        EXPECT_EQ(fx.Red, s.red) << s.phase;
        EXPECT_EQ(fx.Green, s.green) << s.phase;
        EXPECT_EQ(fx.Blue, s.blue) << s.phase;
    }
}

TEST(PixelFX, ExpireCountsTheWaitDown) {
    PixelFXClass fx(0);
    fx.Delay = 3;
    // More time than is left stops the wait at 0, not at -2, and an effect with no wait left keeps
    // answering true.
    EXPECT_TRUE(fx.Expire(5));
    EXPECT_EQ(fx.Delay, 0);
    EXPECT_TRUE(fx.Expire(1));
    fx.Delay = 10;
    EXPECT_FALSE(fx.Expire(4));
    EXPECT_EQ(fx.Delay, 6);
}

// The types an executable holds: unlike the base table in every field.
std::vector<uint32_t> const Exe_Types = {100, 110, 120, 10, 20, 30, 0, 255, 9,  9,
                                         200, 190, 180, 1,  2,  3,  2, 63,  40, 21};

// Each test gets a generated executable holding Exe_Types as the installed game, with
// PixelFXTypes, which the engine shares, saved before and restored after. TearDown also runs when
// SetUp stops at an assertion or a test is skipped, so the table is saved before anything that can
// fail.
class PixelFXFromExe : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved, PixelFXTypes, sizeof saved);
        tv2test::GameExeOptions o;
        o.data_words = Exe_Types;
        exe = tv2test::make_game_exe(o);
        ASSERT_NE(exe.words, 0u);
        tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
        disk = std::make_unique<tv2test::ExeOnDisk>(exe.bytes);
        ::testing::internal::CaptureStderr();
        bool const loaded = tv2port::original_image_loaded();
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded);
    }
    void TearDown() override {
        disk.reset();
        tv2port::install_original_places(nullptr);
        std::memcpy(PixelFXTypes, saved, sizeof saved);
    }
    // The list ends at an entry whose native pointer is null. A row is recognised by the address
    // it fills, and null is returned when the edition registers none for this table.
    static tv2_original_global const* Row() {
        for (tv2_original_global const* r = tv2port::original_globals(); r->native; ++r)
            if (r->native == PixelFXTypes) return r;
        return nullptr;
    }
    bool Base_Table() const {
        // The first type shows the layout: three peak channels, three starting channels, 5 bits of
        // reduction, the mask 4095 for the wait, then the highest and lowest rate. 12 and 3 give
        // the 12 - 3 + 1 = 10 rates that the first test draws from.
        PixelFXTypeStruct const base[PIXELFX_TYPE_COUNT] = {{158, 158, 224, 40, 40, 80, 5, 4095, 12, 3},
                                                            {255, 255, 240, 176, 144, 0, 0, 4095, 30, 15}};
        return std::memcmp(PixelFXTypes, base, sizeof base) == 0;
    }
    PixelFXTypeStruct saved[PIXELFX_TYPE_COUNT];
    tv2test::GameExe exe;
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    std::unique_ptr<tv2test::ExeOnDisk> disk;
};

TEST_F(PixelFXFromExe, TheShippedTableLeavesTheBaseValuesWhileTheAddressIsUnknown) {
    ASSERT_TRUE(Base_Table());
    ::testing::internal::CaptureStderr();
    tv2port::load_original_data(tv2port::original_globals(), tv2_original_storage);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Base_Table());
    if (TV2_EDITION_QM)
        EXPECT_NE(Row(), nullptr) << "the expansion's types are a value of its executable";
    else
        EXPECT_EQ(Row(), nullptr) << "the base game's types are its own data";
}

TEST_F(PixelFXFromExe, TheExpansionsRowCopiesTheExecutablesTypes) {
    if (!TV2_EDITION_QM) GTEST_SKIP() << "the base game has no such row";
    tv2_original_global const* shipped = Row();
    ASSERT_NE(shipped, nullptr);
    // Two types of ten 4-byte fields.
    EXPECT_EQ(shipped->length, 80u);
    EXPECT_EQ(shipped->kind, 0u);
    // The edition's table names the row the engine registers; here its address is where the
    // generated executable holds the types.
    bool listed = false;
    for (tv2_original_address const* a = tv2_original_addresses; a->name; ++a)
        listed = listed || std::strcmp(a->name, "PixelFXTypes") == 0;
    EXPECT_TRUE(listed);
    tv2_original_address const addresses[] = {{"PixelFXTypes", exe.words}, {nullptr, 0}};
    // Only this row: the engine's other rows are not the generated executable's to fill.
    tv2_original_global globals[2] = {};
    for (tv2_original_global const* r = tv2port::original_globals(addresses); r->native; ++r)
        if (r->native == PixelFXTypes) globals[0] = *r;
    ASSERT_EQ(globals[0].native, static_cast<void*>(PixelFXTypes));
    EXPECT_EQ(globals[0].address, exe.words);
    ::testing::internal::CaptureStderr();
    // The result is the number of rows copied.
    EXPECT_EQ(tv2port::load_original_data(globals, nullptr), 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(PixelFXTypes, Exe_Types.data(), sizeof PixelFXTypes), 0);

    // An effect starts from the copied values.
    std::vector<int> const r = Draws(5, 4);
    tv2_srand(5);
    PixelFXClass fx(1);
    // Two reduction bits in this table, so the channels take bits 0 to 1, 2 to 3 and 4 to 5 of the
    // draw and not groups of five.
    EXPECT_EQ(fx.PeakRed, 200 - (r[1] & 3));
    EXPECT_EQ(fx.PeakGreen, 190 - ((r[1] >> 2) & 3));
    EXPECT_EQ(fx.PeakBlue, 180 - ((r[1] >> 4) & 3));
    EXPECT_EQ(fx.Red, 1);
    EXPECT_EQ(fx.Blue, 3);
    // From 21 to 40 there are 20 rates.
    EXPECT_EQ(fx.Rate, 21 + r[2] % 20);
    EXPECT_EQ(fx.Delay, r[3] & 63);
    PixelFXClass still(0);
    EXPECT_EQ(still.PeakRed, 100) << "no reduction bits: the peak as given";
    // Highest and lowest rate are both 9, so the draw cannot change it.
    EXPECT_EQ(still.Rate, 9);
}

} // namespace
