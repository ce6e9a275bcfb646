// The movie player's interface on generated movies: opening and its failures, the timing on a
// test clock, the jump to the nearest key frame, the copy and its clear, the sound written into
// the mixer, the frame and sound dumps and the full-screen state the host polls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "dsound.h"
#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/bink_video_writer.h"
#include "tests/fixtures/bink_writer.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/bink/bink_player.h"
#include "winport/bink/bink_tables.h"
#include "winport/core/paths.h"
#include "winport/dsound/mixer.h"
#include "winport/user32/movie_state.h"
#include "windows.h"

namespace {

using tv2test::BinkFrameBytes;
using tv2test::BinkMoviePlan;

// Clock steps are given in nanoseconds, so "kSecond / 15 - 1000" below is one microsecond short of
// a frame at 15 frames a second.
constexpr uint64_t kSecond = 1'000'000'000ull;

// An environment variable set for one scope.
class Env {
public:
    // A null value removes the variable for the scope. The old value is copied into a string
    // first, because the pointer from getenv need not survive the setenv that follows.
    Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        // The reset comes after the change, so the player starts afresh under the new environment.
        // It also means that player state such as the sound system has to be set after an Env is
        // built, not before.
        tv2port::bink_player::testing::reset();
    }
    // Puts back the old value, or removes the variable if there was none, then resets the player
    // again so that nothing set up under the temporary value carries on. Records opened inside the
    // scope are closed before it ends.
    ~Env() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
        tv2port::bink_player::testing::reset();
    }

private:
    std::string name_, old_;
    // Tells a variable that was unset from one that was set to an empty string; old_ is empty in
    // both cases.
    bool had_ = false;
};

// Encodes a picture of one flat colour by making every block of the three planes a fill block. The
// block count is taken for each plane separately, since it depends on the plane index as well as
// on the frame size.
std::vector<uint8_t> Fill_Frame(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    tv2test::BinkFramePlan plan;
    plan.width = width;
    plan.height = height;
    const uint8_t colour[3] = {y, u, v};
    for (int p = 0; p < 3; ++p) {
        const int count = tv2test::bink_blocks_across(width, p) * tv2test::bink_blocks_down(height, p);
        tv2test::BinkBlock b;
        b.kind = tv2test::BinkKind::fill;
        b.colour = colour[p];
        plan.planes[p].blocks.assign(size_t(count), b);
    }
    return tv2test::bink_video_frame(tv2test::bink_table_set(), plan);
}

// Encodes a picture made of default blocks, which leave the previous picture standing. It
// therefore shows something definite only after a filled frame.
std::vector<uint8_t> Skip_Frame(int width, int height) {
    tv2test::BinkFramePlan plan;
    plan.width = width;
    plan.height = height;
    for (int p = 0; p < 3; ++p)
        plan.planes[p].blocks.assign(
            size_t(tv2test::bink_blocks_across(width, p) * tv2test::bink_blocks_down(height, p)), {});
    return tv2test::bink_video_frame(tv2test::bink_table_set(), plan);
}

class BinkPlayerTest : public testing::Test {
protected:
    // The decoder tables are read from a library file in the data directory, so one is generated
    // and the directory is pointed at it just for the load. This is done once for the suite; the
    // tables stay loaded for all its tests, and the old directory is put back afterwards.
    static void SetUpTestSuite() {
        tv2test::TempDir dir;
        dir.write("BINKW32.DLL",
                  tv2test::bink_library_image(tv2test::bink_table_set(), tv2test::bink_layout_at(333)));
        const std::string saved = tv2port::data_dir();
        tv2port::set_data_dir(dir.path().c_str());
        tv2port::bink::testing::reset_tables();
        ASSERT_TRUE(tv2port::bink::load_tables());
        tv2port::set_data_dir(saved.c_str());
    }
    // The player's settings and the skip switch are global to the process, so each test begins by
    // putting them in a known state.
    void SetUp() override {
        tv2port::bink_player::testing::reset();
        tv2port::set_skip_startup_movies(false);
    }
    void TearDown() override { tv2port::bink_player::testing::reset(); }

    // Writes the bytes under a name that also carries the build's tag and the process id, which
    // keeps test processes running side by side apart. The result is the path of the file.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        return dir.write(
            name + "-" + (TV2_EDITION_QM ? "qm" : "tv2") + "-" + std::to_string(getpid()) + ".bik", bytes);
    }
    // The temporary path string lives until the call to BinkOpen returns, so its c_str() stays
    // valid for the open. Tests that hold several movies open at once pass different names, so
    // that one file does not replace another.
    BinkRecord* Open(const std::vector<uint8_t>& bytes, const char* name = "movie") {
        return BinkOpen(Write(name, bytes).c_str(), 0);
    }

    tv2test::TempDir dir;
    // As a fixture member it exists before SetUp and until after TearDown. Time moves only where a
    // test calls advance, so each deadline can be checked from both sides.
    tv2test::FakeClock clock;
};

// Builds a 44-byte file with a signature, a size field, a width of 64 and a height of 48; all
// else, the frame count and rate included, is zero. The size field leaves out the first 8 bytes,
// so the matching value is 44 - 8 = 36. Only its low byte is written, so n must stay below 256.
std::vector<uint8_t> Header_Only(uint32_t n) {
    std::vector<uint8_t> b(44, 0);
    std::memcpy(b.data(), "BIKi", 4);
    b[4] = uint8_t(n);
    b[20] = 64;
    b[24] = 48;
    return b;
}

TEST_F(BinkPlayerTest, OpeningGeneratedFiles) {
    {
        Env trace("TV2_PORT_TRACE", "1");
        testing::internal::CaptureStderr();
        BinkRecord* r = Open(Header_Only(36));
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->frame_count, 0u);
        // Frame numbers start at 1, even in a movie without frames.
        EXPECT_EQ(r->frame_num, 1u);
        // The header's rate is 0/0, and the log shows it after correction as 1/1. The quoted
        // letter is the fourth byte of the signature.
        EXPECT_NE(log.find("BinkOpen: 'i' 64x48, 0 frames at 1/1 fps, 0 audio tracks (0 Hz, flags 0x0)"),
                  std::string::npos)
            << log;
        BinkClose(r);

        testing::internal::CaptureStderr();
        // One less than the 36 accepted above, so this pins the lower limit of the size field.
        EXPECT_EQ(Open(Header_Only(35)), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("BinkOpen: not a Bink file"),
                  std::string::npos);
        EXPECT_STREQ(BinkGetError(), "not a Bink file");
    }
    EXPECT_EQ(BinkOpen(dir.file("absent.bik").c_str(), 0), nullptr);
    EXPECT_STREQ(BinkGetError(), "file not found");
    // A header that claims more than the file holds.
    EXPECT_EQ(Open(Header_Only(200)), nullptr);
    EXPECT_STREQ(BinkGetError(), "not a Bink file");
    std::vector<uint8_t> wrong = Header_Only(36);
    // Damages the third signature byte while the size field stays right, so the refusal can come
    // only from the signature.
    wrong[2] = 'X';
    EXPECT_EQ(Open(wrong), nullptr);

    tv2port::set_skip_startup_movies(true);
    testing::internal::CaptureStderr();
    // The file is absent here too, yet the error is the skip and not "file not found": the switch
    // is tested before the file is looked for.
    EXPECT_EQ(BinkOpen(dir.file("absent.bik").c_str(), 0), nullptr);
    EXPECT_STREQ(BinkGetError(), "skipped (start-up movie after a game swap)");
    tv2port::set_skip_startup_movies(false);
    // Ends the capture and drops the text. The framework allows one stderr capture at a time, so a
    // capture left open would break the next one.
    testing::internal::GetCapturedStderr();
}

TEST_F(BinkPlayerTest, HeaderFieldsAndTracks) {
    struct Rate {
        uint32_t num, den, want_num, want_den;
    } rates[] = {{15, 0, 15, 1}, {10, 15, 15, 15}, {30, 2, 30, 2}, {0, 1, 1, 1}};
    for (const Rate& c : rates) {
        BinkMoviePlan plan;
        plan.rate_num = c.num;
        plan.rate_den = c.den;
        plan.frames.resize(2);
        BinkRecord* r = Open(tv2test::bink_movie(plan));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->rate_num, c.want_num) << c.num << "/" << c.den;
        EXPECT_EQ(r->rate_den, c.want_den) << c.num << "/" << c.den;
        EXPECT_EQ(r->frame_count, 2u);
        BinkClose(r);
    }
    // 257 tracks: no audio and no full-screen marking even at 640 wide.
    BinkMoviePlan many;
    many.width = 640;
    many.height = 480;
    many.tracks = {{22050, 0x1000}};
    // Overrides the count in the header while the plan describes just one track. The record
    // reports 0 tracks, not 257 and not a clipped number.
    many.track_count = 257;
    many.frames.resize(1);
    BinkRecord* r = Open(tv2test::bink_movie(many));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->track_count, 0u);
    EXPECT_EQ(r->audio, nullptr);
    EXPECT_FALSE(r->full_screen);
    BinkClose(r);
    // An index one word short of the file: no frames, no decoders.
    BinkMoviePlan shortened;
    shortened.tracks = {{22050, 0x1000}};
    std::vector<uint8_t> bytes = Header_Only(36);
    // The index needs one word more than there are frames, so one frame needs two words and the
    // file of 60 bytes has room for one.
    bytes.resize(44 + 12 + 4); // one track's tables and one index word for F = 1
    bytes[8] = 1;
    bytes[40] = 1;
    // Little-endian track data: 0x22 and 0x56 give 0x5622 = 22050 Hz, and the 0x10 in byte 51
    // makes the flags word 0x1000.
    bytes[48] = 0x22;
    bytes[49] = 0x56;
    bytes[51] = 0x10;
    // Set after the resize so that the size field agrees with the file: 60 - 8 = 52. The open then
    // succeeds, and only the index is too short.
    bytes[4] = uint8_t(bytes.size() - 8);
    r = Open(bytes);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->frame_count, 0u);
    // The track is still counted although no decoder is made for it, so a non-zero track_count
    // does not promise that audio is set.
    EXPECT_EQ(r->track_count, 1u);
    EXPECT_EQ(r->audio, nullptr);
    EXPECT_EQ(r->video, nullptr);
    BinkClose(r);
}

TEST_F(BinkPlayerTest, SerialsCountSuccessfulOpens) {
    BinkRecord* a = Open(Header_Only(36), "a");
    // A refused open uses up no serial, which is why b follows a directly. Only differences are
    // compared, so the starting value does not matter.
    EXPECT_EQ(Open(Header_Only(35), "bad"), nullptr);
    BinkRecord* b = Open(Header_Only(36), "b");
    BinkRecord* c = Open(Header_Only(36), "c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b->serial, a->serial + 1);
    EXPECT_EQ(c->serial, a->serial + 2);
    BinkClose(a);
    BinkClose(b);
    BinkClose(c);
}

TEST_F(BinkPlayerTest, OpenedByHandleInsideAnArchive) {
    BinkMoviePlan plan;
    plan.width = 96;
    plan.frames.resize(3);
    const std::vector<uint8_t> movie = tv2test::bink_movie(plan);
    const tv2test::MixBytes mix =
        tv2test::MixBuilder().add("FIRST.BIN", std::string("0123456789")).add("INTRO.BIK", movie).build();
    const std::string path = Write("archive", mix);
    // Finds the movie by comparing bytes at each offset. If it is nowhere, the loop ends with at +
    // movie.size() past the end of the archive, and the assertion after it fails.
    size_t at = 0;
    for (; at + movie.size() <= mix.size(); ++at)
        if (std::memcmp(mix.data() + at, movie.data(), movie.size()) == 0) break;
    ASSERT_LE(at + movie.size(), mix.size());
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SetFilePointer(h, LONG(at), nullptr, FILE_BEGIN);
    // The first argument is here a file handle cast to a pointer, and the flags tell the player
    // so. Reading starts at the handle's current position, which is why the file pointer is moved
    // to the movie first.
    BinkRecord* r = BinkOpen(reinterpret_cast<const char*>(h), 0x00800000 | 0x40);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 96u);
    EXPECT_EQ(r->frame_count, 3u);
    EXPECT_EQ(r->file_image, movie);
    // The player reads exactly the movie's bytes and leaves the handle to the caller, who closes
    // it after the record.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), DWORD(at + movie.size()))
        << "still open, after the movie";
    BinkClose(r);
    CloseHandle(h);
}

// A movie of empty frames at 15 a second, for tests that look only at when frames fall due.
BinkMoviePlan Timed(uint32_t frames) {
    BinkMoviePlan plan;
    plan.rate_num = 15;
    plan.frames.resize(frames);
    return plan;
}

TEST_F(BinkPlayerTest, FramesAreDueByTheGameClock) {
    BinkRecord* r = Open(tv2test::bink_movie(Timed(10)));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(BinkWait(r), 0) << "not started";
    BinkDoFrame(r);
    // The first BinkDoFrame starts the movie's time, in seconds. Frame n is due (n - 1) / 15 s
    // after it, so frame 2 is due after about 66.7 ms.
    const double start = r->start_time;
    BinkNextFrame(r);
    EXPECT_EQ(r->frame_num, 2u);
    EXPECT_EQ(r->last_frame_num, 1u);
    EXPECT_EQ(BinkWait(r), 1);
    clock.advance(kSecond / 15 - 1000);
    EXPECT_EQ(BinkWait(r), 1);
    // Goes from one microsecond before the due time to one microsecond after it.
    clock.advance(2000);
    EXPECT_EQ(BinkWait(r), 0);
    // A stopped clock holds the movie.
    BinkNextFrame(r);
    // Asking again must not make the frame due by itself; that happens only in the skipping mode
    // tested below.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BinkWait(r), 1);
    // A pause of 2 s; the second pause keeps the first one's start.
    EXPECT_EQ(BinkPause(r, 1), 1);
    clock.advance(kSecond);
    EXPECT_EQ(BinkPause(r, 1), 1);
    EXPECT_EQ(BinkWait(r), 1);
    clock.advance(kSecond);
    EXPECT_EQ(BinkPause(r, 0), 0);
    // Ending the pause moves the start time on by the whole 2 s, so the remaining frames keep
    // their spacing and are not all overdue at once. Had the second pause call restarted the
    // measurement, the shift would be only 1 s.
    EXPECT_NEAR(r->start_time - start, 2.0, 1e-6);
    EXPECT_EQ(BinkPause(r, 0), 0);
    // Frame 0 is taken as frame 1. The frame that was current, 3, becomes last_frame_num, and the
    // target is due at once.
    EXPECT_EQ(BinkGoto(r, 0, 0), 0);
    EXPECT_EQ(r->frame_num, 1u);
    EXPECT_EQ(r->last_frame_num, 3u);
    EXPECT_EQ(BinkWait(r), 0);
    BinkClose(r);
    // Null records are refused quietly.
    EXPECT_EQ(BinkWait(nullptr), 0);
    EXPECT_EQ(BinkDoFrame(nullptr), 0);
    EXPECT_EQ(BinkPause(nullptr, 1), 0);
    BinkNextFrame(nullptr);
    BinkClose(nullptr);
}

TEST_F(BinkPlayerTest, SkippingShowsOneFramePerPass) {
    // Both "0" and an empty value count as off: with the clock standing still, frame 2 is then not
    // due.
    for (const char* value : {"0", ""}) {
        Env skip("TV2_NATIVE_MOVIE_SKIP", value);
        BinkRecord* r = Open(tv2test::bink_movie(Timed(4)));
        BinkDoFrame(r);
        BinkNextFrame(r);
        EXPECT_EQ(BinkWait(r), 1) << "'" << value << "' leaves skipping off";
        BinkClose(r);
    }
    Env skip("TV2_NATIVE_MOVIE_SKIP", "1");
    // Comes after the Env, whose constructor resets the player. The fixture's address merely gives
    // a non-null sound system, so that the missing stream below is due to skipping and not to a
    // lack of sound.
    BinkSetSoundSystem(nullptr, this);
    BinkMoviePlan plan = Timed(4);
    plan.tracks = {{22050, 0x1000}};
    BinkRecord* r = Open(tv2test::bink_movie(plan));
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->audio, nullptr);
    EXPECT_EQ(r->stream, nullptr);
    EXPECT_EQ(r->video, nullptr);
    BinkDoFrame(r);
    BinkNextFrame(r);
    // The clock has not moved. The first wait after BinkNextFrame still says no, which gives the
    // host one pass for the frame, and the following waits say yes.
    EXPECT_EQ(BinkWait(r), 1);
    EXPECT_EQ(BinkWait(r), 0);
    EXPECT_EQ(BinkWait(r), 0);
    BinkClose(r);
    {
        // Skipping is still on in this scope. Asking for a dump brings the video decoder back in
        // spite of it.
        Env dump("TV2_NATIVE_BINK_DUMP", dir.file("d").c_str());
        r = Open(tv2test::bink_movie(plan));
        EXPECT_NE(r->video, nullptr) << "the dump needs pictures";
        BinkClose(r);
    }
}

// 48 frames of 32 x 16: key frames 1 and 31 fill the picture, the rest copy the one before.
BinkMoviePlan Keyed() {
    BinkMoviePlan plan;
    plan.width = 32;
    plan.height = 16;
    for (int k = 1; k <= 48; ++k) {
        BinkFrameBytes f;
        // Frame 5 below has a fill of its own but is no key frame. Brightness 120 therefore shows
        // that a jump to 5 decoded up to the target, and 200 that a jump to 40 passed through
        // frame 31.
        f.key = k == 1 || k == 31;
        f.video = k == 1    ? Fill_Frame(32, 16, 60, 128, 128)
                  : k == 31 ? Fill_Frame(32, 16, 200, 128, 128)
                  : k == 5  ? Fill_Frame(32, 16, 120, 128, 128)
                            : Skip_Frame(32, 16);
        plan.frames.push_back(f);
    }
    return plan;
}

uint16_t Grey(int y) {
    // 298 (y - 16) + 128 >> 8 for each of the three, packed 5-6-5.
    const int v = std::clamp((298 * (y - 16) + 128) >> 8, 0, 255);
    // With y = 120, v is 121 and the pixel is 15, 30, 15, or 0x7BCF; with y = 200, v is 214 and
    // the pixel is 26, 53, 26, or 0xD6BA. One grey serves for all three channels because the test
    // frames keep u and v at 128.
    return uint16_t((v >> 3) << 11 | (v >> 2) << 5 | v >> 3);
}

TEST_F(BinkPlayerTest, AJumpReplaysFromTheNearestKeyFrame) {
    // The dump writes a file for each decoded frame, so the files show which frames a jump really
    // went through.
    Env dump("TV2_NATIVE_BINK_DUMP", dir.file("jump").c_str());
    BinkRecord* r = Open(tv2test::bink_movie(Keyed()));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->video, nullptr);
    std::vector<uint8_t> buffer(64 * 20, 0xAB);
    // Before any picture flags 10 clear the frame rectangle at (4, 2) only.
    BinkCopyToBuffer(r, buffer.data(), 64, 20, 4, 2, 10);
    // Pixels take 2 bytes, so column 4 starts at byte 8 of a 64-byte row. The 16 rows of the frame
    // are rows 2 to 17, and row 18 has to stay as it was.
    EXPECT_EQ(buffer[2 * 64 + 8], 0);
    EXPECT_EQ(buffer[2 * 64 + 7], 0xAB);
    EXPECT_EQ(buffer[17 * 64 + 8], 0);
    EXPECT_EQ(buffer[18 * 64 + 8], 0xAB);
    BinkGoto(r, 5, 0);
    BinkDoFrame(r);
    const std::string first = dir.file("jump-" + std::to_string(r->serial < 10 ? 0 : r->serial / 10) +
                                       std::to_string(r->serial % 10) + "-0001.bmp");
    ASSERT_TRUE(tv2test::exists(first)) << "frames 1 to 5 decoded";
    // Removed so that the check after the second jump can tell whether frame 1 was decoded again.
    std::remove(first.c_str());
    uint16_t px[32 * 16];
    BinkCopyToBuffer(r, px, 64, 16, 0, 0, 10);
    EXPECT_EQ(px[0], Grey(120));
    BinkGoto(r, 40, 0);
    BinkDoFrame(r);
    EXPECT_FALSE(tv2test::exists(first));
    // Cuts off "0001.bmp", 8 characters, to name frame 30, the last one before the key frame.
    EXPECT_FALSE(tv2test::exists(first.substr(0, first.size() - 8) + "0030.bmp")) << "frames 31 to 40 only";
    BinkCopyToBuffer(r, px, 64, 16, 0, 0, 10);
    EXPECT_EQ(px[0], Grey(200));
    EXPECT_EQ(px[32 * 16 - 1], Grey(200));
    // Flags 15 do nothing; a buffer narrower than the frame is cut at the row's end.
    std::vector<uint16_t> narrow(10 * 4 + 1, 0x1234);
    BinkCopyToBuffer(r, narrow.data(), 20, 4, 0, 0, 15);
    EXPECT_EQ(narrow[0], 0x1234);
    BinkCopyToBuffer(r, narrow.data(), 20, 4, 0, 0, 10);
    EXPECT_EQ(narrow[9], Grey(200));
    EXPECT_EQ(narrow[40], 0x1234);
    BinkClose(r);
}

TEST_F(BinkPlayerTest, TheClearUsesTheSurfaceTypesPixelSize) {
    BinkMoviePlan plan;
    plan.width = 3;
    plan.height = 2;
    BinkRecord* r = Open(tv2test::bink_movie(plan));
    ASSERT_NE(r, nullptr);
    struct Type {
        uint32_t flags;
        int bytes;
    } types[] = {{0, 1}, {1, 3}, {3, 4}, {7, 2}, {0x80000000u | 10, 2}};
    for (const Type& t : types) {
        std::vector<uint8_t> b(40 * 4, 0xEE);
        BinkCopyToBuffer(r, b.data(), 40, 4, 1, 1, t.flags);
        int cleared = 0;
        for (uint8_t v : b) cleared += v == 0;
        // The movie is 3 pixels by 2 rows, so type 3 with 4 bytes a pixel clears 3 * 4 * 2 = 24
        // bytes. Placed at (1, 1), they begin one pixel into the second 40-byte row.
        EXPECT_EQ(cleared, 3 * t.bytes * 2) << t.flags;
        EXPECT_EQ(b[40 + t.bytes], 0) << t.flags;
        EXPECT_EQ(b[40 + t.bytes - 1], 0xEE) << t.flags;
        // Negative places and rows past the buffer clear nothing.
        std::vector<uint8_t> c(40 * 4, 0xEE);
        // In turn: a negative column, a first row equal to the buffer's height, and a pitch of
        // zero.
        BinkCopyToBuffer(r, c.data(), 40, 4, -1, 0, t.flags);
        BinkCopyToBuffer(r, c.data(), 40, 4, 0, 4, t.flags);
        BinkCopyToBuffer(r, c.data(), 0, 4, 0, 0, t.flags);
        EXPECT_EQ(std::count(c.begin(), c.end(), 0), 0);
    }
    // A clear wider than the buffer stops at the row's end.
    std::vector<uint8_t> b(4 * 2 + 1, 0xEE);
    BinkCopyToBuffer(r, b.data(), 4, 2, 1, 0, 7);
    // Starting one 2-byte pixel into a 4-byte row leaves 2 bytes to clear, and two rows make 4.
    // The ninth byte guards the end.
    EXPECT_EQ(std::count(b.begin(), b.end(), 0), 4);
    EXPECT_EQ(b[8], 0xEE);
    BinkClose(r);
    EXPECT_EQ(BinkDDSurfaceType(nullptr), 10);
}

// One DCT block of 22050 Hz mono holding coefficient 32 alone: 344.5 Hz.
std::vector<uint8_t> Tone_Packet(int k, int blocks) {
    tv2test::BinkAudioFormat f;
    tv2test::BinkAudioChannel ch;
    ch.band_quant.assign(23, 20);
    ch.values.assign(1022, 0);
    // The list starts at coefficient 2, hence the offset: coefficient 32 is entry 30, and k must
    // lie between 2 and 1023. With 1024 coefficients to a block the pitch is 32 * 22050 / 2048 =
    // 344.5 Hz.
    ch.values[size_t(k - 2)] = 3;
    return tv2test::bink_audio_packet(f, std::vector<tv2test::BinkAudioBlock>(size_t(blocks), {{ch}}));
}

BinkMoviePlan Tone_Movie(uint32_t width, int frames) {
    BinkMoviePlan plan;
    plan.width = width;
    plan.height = 16;
    plan.tracks = {{22050, 0x1000}};
    for (int i = 0; i < frames; ++i) {
        BinkFrameBytes f;
        // Two blocks give 2 * 960 = 1920 samples a frame, so 14 frames hold about 1.2 s of sound,
        // enough for the full second mixed below.
        f.packets = {Tone_Packet(32, 2)};
        plan.frames.push_back(f);
    }
    return plan;
}

TEST_F(BinkPlayerTest, TheToneIsHeardThroughTheMixer) {
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // The sound system is set before the open, because the record already has its stream when
    // BinkOpen returns.
    BinkSetSoundSystem(nullptr, ds);
    BinkSetVolume(nullptr, 32768);
    BinkRecord* r = Open(tv2test::bink_movie(Tone_Movie(320, 14)));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->stream, nullptr);
    for (int i = 0; i < 14; ++i) {
        BinkDoFrame(r);
        BinkNextFrame(r);
    }
    std::vector<int16_t> out(44100 * 2);
    tv2port::mix(out.data(), 44100);
    // The strongest of the 1 Hz bins from 200 to 600 Hz of the left channel.
    int best = 0;
    double best_power = 0;
    // Correlates the left samples, the even entries of the interleaved output, with a cosine and a
    // sine at each whole frequency. One second of sound makes the bins exactly 1 Hz apart, so the
    // tone shows up at 344 or 345.
    for (int f = 200; f <= 600; ++f) {
        double re = 0, im = 0;
        for (int n = 0; n < 44100; ++n) {
            const double a = 2 * std::numbers::pi * f * n / 44100.0;
            re += out[size_t(2 * n)] * std::cos(a);
            im -= out[size_t(2 * n)] * std::sin(a);
        }
        if (re * re + im * im > best_power) {
            best_power = re * re + im * im;
            best = f;
        }
    }
    EXPECT_NEAR(best, 344.5, 1.0);
    // The volume goes to the stream as the mixer's attenuation: half is -6.02 dB.
    BinkSetVolume(r, 16384);
    // DirectSound attenuations are zero or negative, in hundredths of a decibel, so a 1 left here
    // would show that GetVolume wrote nothing. 16384 / 32768 is one half, or -602.
    LONG level = 1;
    tv2port::audio_stream_buffer(r->stream)->GetVolume(&level);
    EXPECT_EQ(level, -602);
    BinkClose(r);
    // The volume and the sound system are shared by the whole player, so they are put back. The
    // record is closed and the player lets go of the sound object before the object is released.
    BinkSetVolume(nullptr, 32768);
    BinkSetSoundSystem(nullptr, nullptr);
    ds->Release();
}

TEST_F(BinkPlayerTest, DumpsOfFramesAndSound) {
    const std::string wav = dir.file("sound.wav");
    Env dump("TV2_NATIVE_BINK_DUMP", dir.file("shot").c_str());
    Env sound("TV2_NATIVE_BINK_WAV", wav.c_str());
    BinkMoviePlan plan = Tone_Movie(16, 2);
    // Red at full: y, u, v that the conversion turns into 0xF800 are not needed; the header and
    // the conversion of the first row are checked against the copy itself.
    plan.frames[0].video = Fill_Frame(16, 16, 81, 90, 240);
    // Keeps the first picture, so the copy taken after frame 2 can be compared with the dump of
    // frame 1.
    plan.frames[1].video = Skip_Frame(16, 16);
    BinkRecord* r = Open(tv2test::bink_movie(plan));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->wav_samples, nullptr);
    BinkDoFrame(r);
    BinkNextFrame(r);
    BinkDoFrame(r);
    uint16_t px[16 * 16];
    BinkCopyToBuffer(r, px, 32, 16, 0, 0, 10);
    char name[64];
    // The serial is part of the dump's name and has to be read while the record still exists.
    std::snprintf(name, sizeof(name), "shot-%02d-0001.bmp", r->serial);
    BinkClose(r);
    const std::string bmp = tv2test::read_file(dir.file(name));
    // A 54-byte header and 16 rows of 16 * 3 = 48 bytes. 48 is already a multiple of 4, so the
    // rows need no padding.
    ASSERT_EQ(bmp.size(), 54u + 48 * 16);
    auto u32 = [](const std::string& s, size_t at) {
        // Each byte is made unsigned before it is widened; a plain char above 0x7F could otherwise
        // spread its sign over the higher bytes.
        return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
               uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(bmp, 2), 54u + 48 * 16);
    EXPECT_EQ(u32(bmp, 10), 54u);
    EXPECT_EQ(u32(bmp, 14), 40u);
    EXPECT_EQ(u32(bmp, 18), 16u);
    EXPECT_EQ(u32(bmp, 22), 16u);
    EXPECT_EQ(u32(bmp, 26), 1u | 24u << 16);
    EXPECT_EQ(u32(bmp, 30), 0u);
    // A bitmap of positive height stores its bottom row first, so the first pixel in the file is
    // the first pixel of row 15. Its bytes come in the order blue, green, red.
    const uint16_t p = px[15 * 16];
    EXPECT_EQ(uint8_t(bmp[54]), (p << 3) & 0xF8);
    EXPECT_EQ(uint8_t(bmp[55]), (p >> 3) & 0xFC);
    EXPECT_EQ(uint8_t(bmp[56]), (p >> 8) & 0xF8);
    // Four blocks of 960 samples.
    const std::string w = tv2test::read_file(wav);
    ASSERT_EQ(w.size(), 44u + 4 * 960 * 2);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 44 + 7680 - 8. Below, two 16-bit fields are read
    // as one word, so 1 | 1 << 16 means PCM with one channel.
    EXPECT_EQ(u32(w, 4), 36u + 7680);
    EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(w, 16), 16u);
    EXPECT_EQ(u32(w, 20), 1u | 1u << 16);
    EXPECT_EQ(u32(w, 24), 22050u);
    EXPECT_EQ(u32(w, 28), 44100u);
    EXPECT_EQ(u32(w, 32), 2u | 16u << 16);
    EXPECT_EQ(w.substr(36, 4), "data");
    EXPECT_EQ(u32(w, 40), 7680u);
}

TEST_F(BinkPlayerTest, TheHostSeesAFullScreenMovie) {
    BinkSetSoundSystem(nullptr, nullptr);
    BinkRecord* small = Open(tv2test::bink_movie(Tone_Movie(320, 3)), "small");
    // Playing the 320-wide movie must not raise the state; it stays open to the end to show that
    // it does not hold the state up either.
    BinkDoFrame(small);
    EXPECT_FALSE(tv2port::movie_playing());
    BinkRecord* r = Open(tv2test::bink_movie(Tone_Movie(640, 3)), "large");
    ASSERT_TRUE(r && r->full_screen);
    EXPECT_TRUE(tv2port::movie_playing());
    clock.advance(kSecond / 2);
    BinkDoFrame(r);
    clock.advance(kSecond / 2);
    BinkWait(r);
    // Now one microsecond short of 1 s after BinkWait, but almost 1.5 s after BinkDoFrame. The
    // state can still hold only if waiting counts as activity too.
    clock.advance(kSecond - 1000);
    EXPECT_TRUE(tv2port::movie_playing());
    clock.advance(2000);
    EXPECT_FALSE(tv2port::movie_playing()) << "1 s after the last activity";
    // The state is not lost for good once it lapses: the next call on the open movie brings it
    // back.
    BinkWait(r);
    EXPECT_TRUE(tv2port::movie_playing());
    BinkClose(r);
    EXPECT_FALSE(tv2port::movie_playing()) << "at once after the close";
    BinkClose(small);
}

} // namespace
