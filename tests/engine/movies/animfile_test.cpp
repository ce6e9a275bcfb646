// Frame animation files: the header's checks, the values read from it, pages and records, the
// run/skip/dump opcodes, the frame walk and a round trip of seeded sequences.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "movies/animfile.h"
#include "tests/fixtures/anim_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::AnimFrame;

// A memory file that counts its reads and seeks and whether it is open.
struct CountingFile : RAMFileClass {
    // The base class is given a raw pointer into the caller's vector, so the tests keep that
    // vector alive for as long as the file is in use.
    explicit CountingFile(Bytes& bytes) : RAMFileClass(bytes.data(), int(bytes.size())) {}
    int Read(void* buffer, int size) override {
        Reads++;
        return RAMFileClass::Read(buffer, size);
    }
    int Seek(int pos, int dir = SEEK_CURRENT) override {
        // Only absolute seeks are kept. A page is reached by its offset from the start of the
        // file, so the list shows which pages were fetched and in what order.
        if (dir == SEEK_SET) Seeks.push_back(pos);
        return RAMFileClass::Seek(pos, dir);
    }
    // Counts calls, not bytes; a value that stays the same shows that a frame came without
    // touching the file.
    int Reads = 0;
    std::vector<int> Seeks;
};

AnimFrame Flat(uint8_t value) {
    return AnimFrame(320 * 200, value);
}

// Three frames: 1s, then a band of 2s, then a band of 3s over it.
std::vector<AnimFrame> Three_Frames() {
    // The frames differ from one another, so comparing whole frames also tells which step of the
    // walk was reached. Pixels 1000 to 1999 run from row 3, column 40 to row 6, column 79, so the
    // change crosses row ends.
    std::vector<AnimFrame> frames{Flat(1), Flat(1), Flat(1)};
    for (int i = 1000; i < 2000; i++) frames[1][size_t(i)] = frames[2][size_t(i)] = 2;
    for (int i = 1500; i < 1600; i++) frames[2][size_t(i)] = 3;
    return frames;
}

// Returns a copy, which later loads into the same surface cannot change. The pixels are read as
// one run of 64,000 bytes with no gap between rows, and the surface is used without a null check,
// so callers pass only frames they expect to exist.
AnimFrame Pixels(BSurface* surface) {
    auto const* p = static_cast<uint8_t const*>(surface->Get_Buffer().Get_Buffer());
    return AnimFrame(p, p + 320 * 200);
}

TEST(AnimHeader, EachCheckRefusesTheFileAndItsRightValueLoadsIt) {
    struct Case {
        char const* name;
        // Counted from the start of the file. The page table starts at 1280 with six bytes an
        // entry; an entry's record count is at +2 and its byte count at +4.
        size_t offset;
        int width; // 1, 2 or 4 bytes
        // The good value is mostly the nearest one that passes, so each pair pins the limit
        // itself: 65,535 records load and 65,536 do not.
        unsigned bad, good;
    } const cases[] = {
        {"width 321", 20, 2, 321, 320},
        {"height 199", 22, 2, 199, 200},
        {"magic LPF_", 3, 1, '_', ' '},
        {"content ANIX", 19, 1, 'X', 'M'},
        {"table capacity 255", 4, 2, 255, 256},
        {"table offset 1281", 14, 2, 1281, 1280},
        {"record count 65536", 8, 4, 65536, 65535},
        {"records per page 257", 12, 2, 257, 256},
        {"byte 28 = 1", 28, 1, 1, 0},
        {"byte 29 = 2", 29, 1, 2, 1},
        {"byte 30 = 1", 30, 1, 1, 0},
        {"byte 31 = 0", 31, 1, 0, 1},
        {"a page in use with 257 records", 1280 + 2, 2, 257, 256},
    };
    Bytes const base = fixtures::anim_file(fixtures::anim_records(Three_Frames()));
    for (auto const& c : cases) {
        for (bool bad : {true, false}) {
            // Each run patches a fresh copy, so exactly one field differs from a file that loads
            // and a refusal can only come from that field.
            Bytes file = base;
            unsigned const value = bad ? c.bad : c.good;
            if (c.width == 1) file[c.offset] = uint8_t(value);
            if (c.width == 2) fixtures::anim_put16(file, c.offset, value);
            if (c.width == 4) fixtures::anim_put32(file, c.offset, value);
            for (bool opened_before : {false, true}) {
                CountingFile source(file);
                // Both starting states are tried because a refused load must leave the file as it
                // found it: open if the caller had opened it, closed if the load did.
                if (opened_before) source.Open(1);
                AnimFile anim;
                EXPECT_EQ(anim.Load(&source), !bad) << c.name;
                EXPECT_EQ(anim.IsLoaded, !bad) << c.name;
                if (bad) {
                    EXPECT_EQ(anim.SourceFile, nullptr) << c.name;
                    EXPECT_EQ(anim.FrameSurface, nullptr) << c.name;
                    EXPECT_EQ(anim.PageBuffer, nullptr) << c.name;
                    // A refused object can still be asked for a frame; it answers null instead of
                    // using the buffers it does not have.
                    EXPECT_EQ(anim.Load_Frame(0), nullptr) << c.name;
                    // Closed only when the load opened it.
                    EXPECT_EQ(bool(source.Is_Open()), opened_before) << c.name;
                }
            }
        }
    }
    // An entry past the pages in use is not checked.
    Bytes file = base;
    // This is entry 5's record count, at 1280 + 30 + 2 = 1312. In an entry that is in use, 300
    // would be refused, as the 257 of the last case above is.
    fixtures::anim_put16(file, 1280 + 6 * 5 + 2, 300);
    CountingFile source(file);
    AnimFile anim;
    EXPECT_TRUE(anim.Load(&source));
}

TEST(AnimHeader, TheValuesAreReadFromTheirPlaces) {
    Bytes palette(1024, 0);
    // The file keeps four bytes a colour and the loaded palette three, in the opposite order.
    // Colour 7 is stored from byte 28 as 10, 20, 30 (hex) and is read back from byte 21 as 30, 20,
    // 10.
    palette[4 * 7] = 0x10, palette[4 * 7 + 1] = 0x20, palette[4 * 7 + 2] = 0x30;
    fixtures::AnimOptions options;
    options.palette = palette;
    // The header's frame count stands by itself: 30 is reported although the file has three
    // records.
    options.frames = 30;
    Bytes file = fixtures::anim_file(fixtures::anim_records(Three_Frames()), options);
    {
        CountingFile source(file);
        AnimFile anim;
        ASSERT_TRUE(anim.Load(&source));
        EXPECT_EQ(anim.Get_Frame_Count(), 30);
        EXPECT_EQ(anim.Get_Width(), 320);
        EXPECT_EQ(anim.Get_Height(), 200);
        EXPECT_EQ(anim.Get_Palette()[21], 0x30);
        EXPECT_EQ(anim.Get_Palette()[22], 0x20);
        EXPECT_EQ(anim.Get_Palette()[23], 0x10);
        // The page table's 256 entries of six bytes follow the first 1280 bytes: 1280 + 1536 =
        // 2816. Page 0 starts there.
        EXPECT_EQ(AnimFile::Get_Header_Size(), 2816);
    }
    // With this flag set the last frame is not counted, so 30 becomes 29. The block above ends
    // first, so no object is still using the bytes when they change.
    file[26] = 1;
    CountingFile source(file);
    AnimFile anim;
    ASSERT_TRUE(anim.Load(&source));
    EXPECT_EQ(anim.Get_Frame_Count(), 29);
}

TEST(AnimPages, ARecordLiesBehindTheSizesOfThoseBeforeIt) {
    // Page 1 holds records 40 to 42 of sizes 10, 20 and 30; page 0 holds 0 to 39.
    std::vector<Bytes> records(43, Bytes{0, 0});
    // In the page a record takes two bytes more than the data given here, so 8, 18 and 28 bytes
    // are stored as 10, 20 and 30. The size asked for below is again the one without those two.
    records[40] = Bytes(8, 0x11);
    records[41] = Bytes(18, 0x22);
    records[42] = Bytes(28, 0x33);
    fixtures::AnimOptions options;
    options.records_per_page = 40;
    Bytes file = fixtures::anim_file(records, options);
    CountingFile source(file);
    AnimFile anim;
    ASSERT_TRUE(anim.Load(&source));
    EXPECT_EQ(anim.Find_Large_Page_For_Record(42), 1);
    EXPECT_EQ(anim.Find_Large_Page_For_Record(39), 0);
    // There are 43 records, numbered 0 to 42, so 43 is the first number that no page holds.
    EXPECT_EQ(anim.Find_Large_Page_For_Record(43), -1);
    // The records' 60 bytes, a two-byte size for each of the three, and the page's own eight-byte
    // header: 74 in all.
    EXPECT_EQ(anim.Large_Page_Size_In_File(1), 60 + 6 + 8);
    unsigned char const* data = anim.Get_Large_Page_Pointer_For_Record(42);
    EXPECT_EQ(anim.CurrentPage, 1);
    // Every page starts at a multiple of 65,536 behind the header, however few bytes it holds, so
    // page 1 is found without knowing the length of page 0.
    EXPECT_EQ(source.Seeks, std::vector<int>{2816 + 65536});
    ASSERT_NE(data, nullptr);
    // Header 8, size table 6, records 40 and 41 with 10 and 20, then record 42's own two leading
    // bytes: 8 + 6 + 10 + 20 + 2 = 46.
    EXPECT_EQ(data - anim.PageBuffer, 46);
    EXPECT_EQ(anim.Get_Large_Page_Size_For_Record(42), 28);
    EXPECT_EQ(data[0], 0x33);
    EXPECT_EQ(anim.Get_Large_Page_Pointer_For_Record(40) - anim.PageBuffer, 8 + 6 + 2);
    EXPECT_EQ(anim.Get_Large_Page_Size_For_Record(40), 8);
    // The page stays: no second read.
    EXPECT_EQ(source.Seeks.size(), 1u);
    // There is one page buffer, so fetching a record of page 0 overwrites page 1. Pointers taken
    // before this call no longer point at their record's data.
    anim.Get_Large_Page_Pointer_For_Record(3);
    EXPECT_EQ(source.Seeks, (std::vector<int>{2816 + 65536, 2816}));
    EXPECT_EQ(anim.Get_Large_Page_Pointer_For_Record(43), nullptr);
    // The table has entries 0 to 255, so page 256 is refused by its number.
    EXPECT_FALSE(anim.Load_Large_Page(256));
}

TEST(AnimPages, APageOrRecordPastItsBytesHasNoFrameData) {
    std::vector<Bytes> records(3, Bytes{0, 0, 1, 2});
    Bytes file = fixtures::anim_file(records);
    {
        // A stored length of 65,537 is refused.
        Bytes long_page = file;
        // The entry's length leaves out the page header (8) and the three sizes (6). 65,523 is
        // therefore stored, which makes the whole page 65,537 bytes, one more than a page may
        // take.
        fixtures::anim_put16(long_page, 1280 + 4, 65537 - 8 - 6);
        CountingFile source(long_page);
        AnimFile anim;
        ASSERT_TRUE(anim.Load(&source));
        // The length is worked out and returned as it stands; the refusal comes only when the page
        // is loaded.
        EXPECT_EQ(anim.Large_Page_Size_In_File(0), 65537);
        EXPECT_FALSE(anim.Load_Large_Page(0));
        EXPECT_EQ(anim.Get_Large_Page_Pointer_For_Record(1), nullptr);
        EXPECT_EQ(anim.Get_Large_Page_Size_For_Record(1), 0);
    }
    {
        // Record 2's size claims more than the page holds; records 0 and 1 still read.
        Bytes big = file;
        // The third size of page 0, behind its eight-byte header. Record 2 starts at 8 + 6 + 6 + 6
        // = 26, and 26 + 40,000 is still below 65,536, so a check against the full page size alone
        // would let it through.
        fixtures::anim_put16(big, 2816 + 8 + 4, 40000);
        CountingFile source(big);
        AnimFile anim;
        ASSERT_TRUE(anim.Load(&source));
        EXPECT_NE(anim.Get_Large_Page_Pointer_For_Record(1), nullptr);
        EXPECT_EQ(anim.Get_Large_Page_Pointer_For_Record(2), nullptr);
    }
    {
        // A file cut inside its page reads short.
        Bytes cut(file.begin(), file.end() - 3);
        CountingFile source(cut);
        AnimFile anim;
        ASSERT_TRUE(anim.Load(&source));
        EXPECT_FALSE(anim.Load_Large_Page(0));
        // The short load reports failure, yet the bytes that did arrive are kept, and each record
        // is judged by whether it lies wholly inside them.
        EXPECT_NE(anim.Get_Large_Page_Pointer_For_Record(1), nullptr);
        EXPECT_EQ(anim.Get_Large_Page_Pointer_For_Record(2), nullptr);
    }
}

TEST(AnimRecords, EachEncodingAndOpcodeFormDoesWhatItSays) {
    // Wraps opcodes as a full delta record: the encoding word 1 in front and the end code, 0x80
    // with a zero word, behind.
    auto delta = [](Bytes ops) {
        Bytes data{1, 0};
        data.insert(data.end(), ops.begin(), ops.end());
        data.insert(data.end(), {0x80, 0, 0});
        return data;
    };
    Bytes whole{0, 0};
    whole.resize(2 + 64000, 7);
    // One pixel short of a frame: a whole-frame record must have all 64,000 bytes, or nothing of
    // it is copied.
    Bytes short_whole(whole.begin(), whole.end() - 1);
    // An opcode of 1 to 127 copies that many bytes, 0 takes a count and a value to fill with, and
    // 0x81 to 0xFF skip by their low seven bits. 0x80 takes a word, low byte first: below 0x8000
    // it skips, from 0x8000 it copies and from 0xC000 it fills. So 2C C1 is 0xC12C, a fill of
    // 0x12C = 300.
    struct Case {
        char const* name;
        Bytes data;
        bool ok;
        std::vector<std::pair<int, uint8_t>> pixels; // pixel, value after (the frame starts at 9)
    } const cases[] = {
        {"whole frame", whole, true, {{0, 7}, {63999, 7}}},
        {"63,999 bytes", short_whole, false, {{0, 9}}},
        {"only the end code", delta({}), true, {{0, 9}}},
        {"empty", {}, true, {{0, 9}}},
        {"only the encoding", {1, 0}, true, {{0, 9}}},
        {"encoding 2", {2, 0, 0x80, 0, 0}, false, {{0, 9}}},
        {"no end code", {1, 0, 3, 1, 2, 3}, false, {{0, 9}}},
        {"copy 3", delta({3, 4, 5, 6}), true, {{0, 4}, {1, 5}, {2, 6}, {3, 9}}},
        {"fill 5 with 8", delta({0, 5, 8}), true, {{0, 8}, {4, 8}, {5, 9}}},
        {"skip 1 then copy", delta({0x81, 1, 4}), true, {{0, 9}, {1, 4}, {2, 9}}},
        {"skip 127 then copy", delta({0xFF, 1, 4}), true, {{126, 9}, {127, 4}}},
        {"long skip 1000 then copy", delta({0x80, 0xE8, 0x03, 1, 4}), true, {{999, 9}, {1000, 4}}},
        {"long copy 2", delta({0x80, 0x02, 0x80, 5, 6}), true, {{0, 5}, {1, 6}, {2, 9}}},
        {"long fill 300", delta({0x80, 0x2C, 0xC1, 3}), true, {{0, 3}, {299, 3}, {300, 9}}},
        {"end code ends the record early", delta({0x80, 0, 0, 1, 4}), true, {{0, 9}}},
        // Checked whole before it is applied: the first copy is not made either.
        // Pixel 1, skips of 32,767 and 31,132 to 63,900, then a fill of 200.
        {"a fill past the last pixel", delta({1, 4, 0x80, 0xFF, 0x7F, 0x80, 0x9C, 0x79, 0x80, 0xC8, 0xC0, 3}), false,
         {{0, 9}, {63999, 9}}},
        {"a copy past its data", {1, 0, 9, 1, 0x80, 0, 0}, false, {{0, 9}}},
    };
    for (auto const& c : cases) {
        Bytes frame(64000, 9);
        // For the empty record data() may be null. With a length of 0 that counts as a frame
        // without changes, not as an error.
        EXPECT_EQ(AnimFile::Decode_Frame(c.data.data(), int(c.data.size()), frame.data(), 64000), c.ok) << c.name;
        for (auto const& [pixel, value] : c.pixels) EXPECT_EQ(frame[size_t(pixel)], value) << c.name << " @" << pixel;
    }
}

// The order of the members matters: the file is built from the frames, the source points into the
// file and the animation uses the source. They are destroyed in reverse, so the animation goes
// first.
struct AnimWalk : ::testing::Test {
    std::vector<AnimFrame> frames = Three_Frames();
    Bytes file = fixtures::anim_file(fixtures::anim_records(frames));
    CountingFile source{file};
    AnimFile anim;
    void SetUp() override { ASSERT_TRUE(anim.Load(&source)); }
};

TEST_F(AnimWalk, FramesAreReachedForwardAndAgainFromTheStart) {
    EXPECT_EQ(Pixels(anim.Load_Frame(2)), frames[2]);
    int const reads = source.Reads;
    EXPECT_EQ(anim.Load_Frame(2), anim.FrameSurface);
    EXPECT_EQ(source.Reads, reads);
    // A delta only leads forward, so an earlier frame is built again from record 0. A walk that
    // went on from frame 2 would still show its band of 3s.
    EXPECT_EQ(Pixels(anim.Load_Frame(1)), frames[1]);
    EXPECT_EQ(Pixels(anim.Load_Frame(0)), frames[0]);
    EXPECT_EQ(anim.CurrentFrame, 0);
    // Past the last record the frame stays; one more step wraps to 0 without a record.
    EXPECT_EQ(Pixels(anim.Load_Frame(3)), frames[2]);
    EXPECT_EQ(anim.CurrentFrame, 3);
    // Numbers up to and including the record count, here 3, are accepted. Those outside give null
    // and leave the current frame alone.
    EXPECT_EQ(anim.Load_Frame(-1), nullptr);
    EXPECT_EQ(anim.Load_Frame(4), nullptr);
    EXPECT_EQ(anim.CurrentFrame, 3);
}

TEST_F(AnimWalk, FrameZeroAfterALaterOneClearsAndAppliesRecordZeroOnly) {
    // Record 0 as a delta that sets one pixel: after frame 2, frame 0 is a cleared frame with it.
    std::vector<Bytes> records = fixtures::anim_records(frames);
    // A record that sets only pixel 5 cannot cover what was there before, so bands left over from
    // frame 2 would show if the frame were not cleared.
    records[0] = fixtures::anim_delta(Flat(0), [] {
        AnimFrame f = Flat(0);
        f[5] = 6;
        return f;
    }());
    Bytes other = fixtures::anim_file(records);
    CountingFile second(other);
    AnimFile walk;
    ASSERT_TRUE(walk.Load(&second));
    walk.Load_Frame(2);
    AnimFrame expected = Flat(0);
    expected[5] = 6;
    EXPECT_EQ(Pixels(walk.Load_Frame(0)), expected);
}

// The first frame after a load, and each step forward from it, is built on a cleared frame,
// whatever the memory the frame is made in held before.
TEST(AnimWalkFresh, TheFirstFrameAfterALoadIsBuiltOnAClearedFrame) {
    AnimFrame dot = Flat(0);
    dot[5] = 6;
    AnimFrame two = dot;
    two[64000 - 1] = 7;
    // Both records are deltas, so every pixel they do not name shows what the frame's memory held.
    // The second sets only the last pixel, 63,999.
    std::vector<Bytes> records = {fixtures::anim_delta(Flat(0), dot), fixtures::anim_delta(dot, two)};
    Bytes file = fixtures::anim_file(records);
    // Which freed block the allocator hands out is not fixed, so the whole load is repeated.
    for (int round = 0; round < 4; round++) {
        // Leave blocks of the frame's size full of a pattern for the load to be given.
        for (int k = 0; k < 4; k++) {
            char* dirty = new char[64000];
            // Through a pointer the compiler cannot follow, so that the pattern is really written.
            char* volatile pattern = dirty;
            std::memset(pattern, 0x5A, 64000);
            delete[] dirty;
        }
        CountingFile source(file);
        AnimFile anim;
        ASSERT_TRUE(anim.Load(&source));
        EXPECT_EQ(Pixels(anim.Load_Frame(0)), dot) << round;
        EXPECT_EQ(Pixels(anim.Load_Frame(1)), two) << round;
    }
}

TEST_F(AnimWalk, ALoadedObjectTakesTheNewFileAndReadsNothing) {
    Bytes other = file;
    CountingFile second(other);
    // An object that is already loaded keeps its header values and only changes its source, which
    // it opens. The new file's header is not read, so it is not checked either.
    EXPECT_TRUE(anim.Load(&second));
    EXPECT_EQ(anim.SourceFile, &second);
    EXPECT_EQ(second.Reads, 0);
    EXPECT_TRUE(second.Is_Open());
    // Reset closes the source now held, and -1 stands for no frame and no page.
    anim.Reset();
    EXPECT_FALSE(second.Is_Open());
    EXPECT_EQ(anim.CurrentFrame, -1);
    EXPECT_EQ(anim.CurrentPage, -1);
}

TEST(AnimWalkFlags, TheLastFrameFlagsWalkOnFromTheLastRecordToFrameZero) {
    // Bytes 26 and 27 set: from the frame at the record count, frame 0 is reached forward (the
    // frame is not cleared), and record 0 is not applied again.
    std::vector<AnimFrame> frames = Three_Frames();
    fixtures::AnimOptions options;
    options.last_frame_flag = 1;
    options.last_frame_valid = 1;
    Bytes file = fixtures::anim_file(fixtures::anim_records(frames), options);
    CountingFile source(file);
    AnimFile anim;
    ASSERT_TRUE(anim.Load(&source));
    // Frame 3 lies past the last record, so this walks through all three records and leaves the
    // picture of frame 2 standing.
    anim.Load_Frame(3);
    ASSERT_EQ(anim.CurrentFrame, 3);
    EXPECT_EQ(Pixels(anim.Load_Frame(0)), frames[2]);
    options.last_frame_valid = 0;
    Bytes plain = fixtures::anim_file(fixtures::anim_records(frames), options);
    CountingFile source2(plain);
    AnimFile anim2;
    ASSERT_TRUE(anim2.Load(&source2));
    anim2.Load_Frame(3);
    EXPECT_EQ(Pixels(anim2.Load_Frame(0)), frames[0]);
}

TEST(AnimWalkFlags, AHugeFrameCountIsWalkedWithoutAStepPerFrame) {
    fixtures::AnimOptions options;
    // The largest int: one step for each frame would take two thousand million steps, and adding
    // one to this number would overflow.
    options.frames = 0x7FFFFFFF;
    std::vector<AnimFrame> frames = Three_Frames();
    Bytes file = fixtures::anim_file(fixtures::anim_records(frames), options);
    CountingFile source(file);
    AnimFile anim;
    ASSERT_TRUE(anim.Load(&source));
    EXPECT_EQ(Pixels(anim.Load_Frame(0x7FFFFFFF)), frames[2]);
    EXPECT_EQ(anim.CurrentFrame, 0x7FFFFFFF);
    EXPECT_EQ(Pixels(anim.Load_Frame(1)), frames[1]);
}

// Seeded sequences of frames: random edits, runs of one colour and scrolls.
std::vector<AnimFrame> Sequence(unsigned seed) {
    // The generator's output is fixed by the standard, so a seed named in a failure gives the same
    // frames again.
    std::mt19937 random(seed);
    std::vector<AnimFrame> frames;
    // Blocks of 40 pixels in bands of rows: a scroll changes most pixels into runs of one colour.
    AnimFrame frame(64000);
    unsigned const shift = random() % 8;
    // Five rows make a band and 40 columns a block. Pixel 1640 is row 5, column 40, which gives 1
    // + 1 + shift, taken modulo 8.
    for (size_t i = 0; i < frame.size(); i++) frame[i] = uint8_t((i / 320 / 5 + i % 320 / 40 + shift) % 8);
    frames.push_back(frame);
    for (int i = 1; i < 40; i++) {
        switch (random() % 3) {
        case 0:
            // In an assignment the right side is evaluated first, so the value is drawn before the
            // position and the sequence is the same with every compiler.
            for (int k = 0; k < 50; k++) frame[random() % 64000] = uint8_t(random());
            break;
        case 1: {
            size_t const at = random() % 60000;
            size_t const n = 1 + random() % 20000;
            // The run is cut at the frame's end: from 59,999 a length of 20,000 would reach
            // 79,999.
            std::fill(frame.begin() + long(at), frame.begin() + long(std::min<size_t>(64000, at + n)),
                      uint8_t(random()));
            break;
        }
        default:
            std::rotate(frame.begin(), frame.begin() + long(320 * (1 + random() % 3)), frame.end());
        }
        // The edited frame is kept as the start of the next edit, so changes pile up over the 40
        // frames.
        frames.push_back(frame);
    }
    return frames;
}

TEST(AnimRoundTrip, SeededSequencesComeBackInOrderBackwardsAndAtRandom) {
    for (unsigned seed = 1; seed <= 50; seed++) {
        std::vector<AnimFrame> const frames = Sequence(seed);
        Bytes file = fixtures::anim_file(fixtures::anim_records(frames));
        CountingFile source(file);
        AnimFile anim;
        ASSERT_TRUE(anim.Load(&source)) << seed;
        for (int i = 0; i < 40; i++) ASSERT_EQ(Pixels(anim.Load_Frame(i)), frames[size_t(i)]) << seed << " " << i;
        // Each step back starts over at the first record, so an error in restarting shows here and
        // not in the forward pass.
        for (int i = 39; i >= 35; i--) ASSERT_EQ(Pixels(anim.Load_Frame(i)), frames[size_t(i)]) << seed << " " << i;
        std::mt19937 random(seed);
        for (int k = 0; k < 5; k++) {
            int const i = int(random() % 40);
            ASSERT_EQ(Pixels(anim.Load_Frame(i)), frames[size_t(i)]) << seed << " " << i;
        }
    }
}

TEST(AnimRoundTrip, TheWriterUsesEveryOpcodeForm) {
    // Which forms the records of a few sequences hold, read back by walking their opcodes.
    std::vector<bool> seen(7, false);
    for (unsigned seed = 1; seed <= 5; seed++) {
        std::vector<Bytes> records = fixtures::anim_records(Sequence(seed));
        for (size_t r = 1; r < records.size(); r++) {
            Bytes const& d = records[r];
            // Passes the encoding word without looking at it; the rest is taken for opcodes, which
            // holds only for delta records.
            size_t at = 2;
            while (at < d.size()) {
                // Read as signed, 0x81 to 0xFF become negative and 0x80 becomes -128, so the sign
                // alone separates skips from copies.
                int const c = static_cast<signed char>(d[at++]);
                // The walk must step over each opcode's operands: a copy's own bytes, or a fill's
                // count and value. Otherwise pixel data would be taken for opcodes.
                if (c > 0) seen[0] = true, at += size_t(c);
                else if (c == 0) seen[1] = true, at += 2;
                else if (c != -128) seen[2] = true;
                else {
                    unsigned const w = d[at] | unsigned(d[at + 1]) << 8;
                    at += 2;
                    if (w == 0) seen[3] = true;
                    else if (w < 0x8000) seen[4] = true;
                    else if (w < 0xC000) seen[5] = true, at += w - 0x8000;
                    else seen[6] = true, at += 1;
                    if (w == 0) break;
                }
            }
        }
    }
    // A form that the writer stopped using would go untested in the round trip above, although
    // that would still pass.
    EXPECT_EQ(seen, std::vector<bool>(7, true));
}

} // namespace
