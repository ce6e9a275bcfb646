// The expansion's drive turn table and its tracks 14 and 15 are values of its executable: the
// shipped table leaves the program's own while the address is unknown, and a row given the
// generated executable's address copies its table in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "locomotion/drive.h"
#include "tests/winport/original/exe_tables.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

namespace drive_exe_test {

// 72 entries of three words: track and start track in the first word's two low bytes, then the
// end facing and the flags; every entry unlike the program's own.
std::vector<uint32_t> Exe_Control() {
    std::vector<uint32_t> words;
    for (int e = 0; e < 72; ++e) {
        int const track = e < 67 ? 1 + e % 13 : 14 + e % 2;
        words.push_back(uint32_t(track) | uint32_t(7) << 8);
        words.push_back(uint32_t((e * 32) & 255));
        words.push_back(uint32_t(e % 16));
    }
    return words;
}

class DriveFromExe : public ::testing::Test {
protected:
    void SetUp() override {
#if TV2_EDITION_QM
        std::memcpy(Saved, DriveLocomotionClass::TrackControl, sizeof Saved);
        tv2test::GameExeOptions o;
        o.data_words = Exe_Control();
        o.data_raw_size = 0x600;
        exe = tv2test::make_game_exe(o);
        ASSERT_NE(exe.words, 0u);
        tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
        disk = std::make_unique<tv2test::ExeOnDisk>(exe.bytes);
        ::testing::internal::CaptureStderr();
        bool const loaded = tv2port::original_image_loaded();
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded);
#endif
    }
    void TearDown() override {
#if TV2_EDITION_QM
        disk.reset();
        tv2port::install_original_places(nullptr);
        std::memcpy(DriveLocomotionClass::TrackControl, Saved, sizeof Saved);
#endif
    }
#if TV2_EDITION_QM
    static tv2_original_global const* Row(void const* native, tv2_original_address const* addresses) {
        for (tv2_original_global const* r = tv2port::original_globals(addresses); r->native; ++r)
            if (r->native == native) return r;
        return nullptr;
    }
    TurnTrackType Saved[DriveLocomotionClass::CONTROL_COUNT];
    tv2test::GameExe exe;
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    std::unique_ptr<tv2test::ExeOnDisk> disk;
#endif
};

TEST_F(DriveFromExe, TheTurnTableIsCopiedFromTheExecutable) {
#if TV2_EDITION_QM
    // Shipped: the row is there, its address unknown, and the values stay the program's.
    tv2_original_global const* shipped = Row(DriveLocomotionClass::TrackControl, tv2_original_addresses);
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(shipped->length, 864u);
    EXPECT_EQ(shipped->kind, 0u);
    EXPECT_NE(Row(DriveLocomotionClass::Track14, tv2_original_addresses), nullptr);
    EXPECT_NE(Row(DriveLocomotionClass::Track15, tv2_original_addresses), nullptr);
    ::testing::internal::CaptureStderr();
    tv2port::load_original_data(tv2port::original_globals(), tv2_original_storage);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(Saved, DriveLocomotionClass::TrackControl, sizeof Saved), 0);

    tv2_original_address const addresses[] = {{"DriveLocomotionClass::TrackControl", exe.words},
                                              {nullptr, 0}};
    tv2_original_global globals[2] = {};
    globals[0] = *Row(DriveLocomotionClass::TrackControl, addresses);
    ASSERT_EQ(globals[0].address, exe.words);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::load_original_data(globals, nullptr), 1);
    ::testing::internal::GetCapturedStderr();
    std::vector<uint32_t> const words = Exe_Control();
    for (int e = 0; e < 72; ++e) {
        TurnTrackType const& entry = DriveLocomotionClass::TrackControl[e];
        EXPECT_EQ(entry.Track, int(words[size_t(e * 3)] & 255)) << e;
        EXPECT_EQ(entry.StartTrack, 7) << e;
        EXPECT_EQ(entry.Facing, int(words[size_t(e * 3 + 1)])) << e;
        EXPECT_EQ(entry.Flag, int(words[size_t(e * 3 + 2)])) << e;
    }
#else
    GTEST_SKIP() << "the base game's turn table is its own data";
#endif
}

TEST(DriveExpansionTables, TheDefaultsBeforeTheExecutableIsRead) {
#if TV2_EDITION_QM
    // Entries 67 to 71 empty; tracks 14 and 15 one straight run each, with no marked points.
    for (int e = 67; e < 72; ++e) {
        EXPECT_EQ(DriveLocomotionClass::TrackControl[e].Track, 0) << e;
        EXPECT_EQ(DriveLocomotionClass::TrackControl[e].Flag, 0) << e;
    }
    for (int row = 13; row < 15; ++row) {
        RawTrackType const& raw = DriveLocomotionClass::RawTracks[row];
        EXPECT_EQ(raw.Jump, -1);
        EXPECT_EQ(raw.Entry, 0);
        EXPECT_EQ(raw.Cell, -1);
        int const points = row == 13 ? 16 : 17;
        EXPECT_EQ(raw.Track[points - 1].Offset.X, 0);
        EXPECT_EQ(raw.Track[points - 1].Offset.Y, 0);
        for (int i = 0; i + 1 < points; ++i) {
            EXPECT_EQ(raw.Track[i].Offset.X, 0);
            EXPECT_GT(raw.Track[i].Offset.Y, raw.Track[i + 1].Offset.Y);
        }
    }
#else
    EXPECT_EQ(DriveLocomotionClass::CONTROL_COUNT, 67);
    EXPECT_EQ(DriveLocomotionClass::RAW_COUNT, 13);
#endif
}

} // namespace drive_exe_test
