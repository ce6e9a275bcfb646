// The copy of engine globals out of the image: every kind, the native-size guard, the places it
// installs and the milestone it reports.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/winport/original/exe_tables.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

namespace {

using tv2test::ExeOnDisk;
using tv2test::GameExe;
using tv2test::kEditionGame;
using tv2test::TestBuilds;

// The milestone line is written only while progress output is on; switched on before any report.
[[maybe_unused]] const bool progress_on = (setenv("TV2_NATIVE_PROGRESS_LOG", "1", 1), true);

// Builds the line a finished copy reports. `unmapped` counts pointers that were not null in the
// image but had no native counterpart; a pointer that was null already is not among them.
std::string milestone(int handled, int unmapped) {
    return "progress: original-data  " + std::to_string(handled) + " globals from game.exe (" +
           std::to_string(unmapped) + " pointers outside its data left null)\n";
}

class OriginalData : public ::testing::Test {
protected:
    // The build table is described before the file is loaded, since the loader accepts only a
    // build it can identify. The image is loaded here, with its messages captured, so that the
    // logs the tests compare hold only lines from their own calls.
    void SetUp() override {
        tables.describe(0, exe, kEditionGame == tv2build::Game::qm);
        disk = std::make_unique<ExeOnDisk>(exe.bytes);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(tv2port::original_image_loaded());
        ::testing::internal::GetCapturedStderr();
    }
    // The place tables of these tests are local arrays that die with the test body, while an
    // installed table stays in use. Clearing it keeps a later lookup from following rows that no
    // longer exist.
    void TearDown() override {
        disk.reset();
        tv2port::install_original_places(nullptr);
    }
    // Gives the expected value for a pointer the copy has translated. An address inside an
    // installed place would yield the native object instead, so it is used for addresses no place
    // covers, such as the greeting.
    const char* image_at(uint32_t address) { return tv2port::original_data_pointer(address); }

    static tv2test::GameExeOptions options() {
        tv2test::GameExeOptions o;
        // The expansion's hidden-word records lie at a fixed address inside its data.
        if (kEditionGame == tv2build::Game::qm) {
            o.data_address = 0x425000;
            o.data_raw_size = 0x1000;
        }
        return o;
    }
    GameExe exe = tv2test::make_game_exe(options());
    TestBuilds tables{kEditionGame};
    // Held by pointer so that a test can drop the executable before TearDown and go on without an
    // image.
    std::unique_ptr<ExeOnDisk> disk;
};

// One table holds a row of each kind, and the objects are deliberately larger or smaller than what
// their row fills. Slots the copy must leave alone start with the address of their own array,
// which no translated pointer can equal, so an untouched slot differs from one set to null.
TEST_F(OriginalData, EveryKindFillsItsNativeLayout) {
    uint32_t numbers[16] = {};
    uint32_t numbers_place[16] = {};
    void* one[3] = {nullptr, &one, &one};
    void* five[6] = {};
    five[5] = &five;
    void* short_row[1] = {&short_row};
    // Native form of a 12-byte Windows record of number, pointer, number. The pointer needs 8-byte
    // alignment, so it moves from offset 4 to 8, c moves from 8 to 16, and padding brings the
    // record to 24 bytes.
    struct Native233 {
        uint32_t a;
        const char* p;
        uint32_t c;
    };
    static_assert(sizeof(Native233) == 24);
    Native233 records[2] = {};
    uint32_t flat[6] = {};
    const uint32_t end = exe.image_base + exe.size_of_image;
    void* tail[4] = {&tail, &tail, &tail, &tail};

    // Ties the 64 Windows bytes at exe.numbers to numbers_place, so a copied pointer into that
    // range must lead to the native array and not to the image's own bytes. The row of zeros ends
    // the table.
    const tv2_original_place places[] = {{exe.numbers, 64, numbers_place, 0}, {0, 0, nullptr, 0}};
    // Each row gives the native object, its Windows address, the Windows length in bytes, the kind
    // and the native size. Kind 0 copies bytes, kind 1 a single pointer whatever the length, and
    // kind 2 one pointer per whole 4-byte word: 20 bytes fill five slots, 3 bytes fill none. The
    // records are read twice, once with the middle field as a pointer and once as plain numbers.
    const tv2_original_global globals[] = {
        {numbers, exe.numbers, 64, 0, sizeof numbers},
        {one, exe.pointers, 20, 1, sizeof one},
        {five, exe.pointers, 20, 2, sizeof five},
        {short_row, exe.pointers, 3, 2, sizeof short_row},
        {records, exe.records, 24, 0x233, sizeof records},
        {flat, exe.records, 24, 0x33, sizeof flat},
        {tail, end - 8, 16, 2, sizeof tail},
        {numbers, end - 4, 8, 0, sizeof numbers}, // runs past the image: skipped, not counted
        {nullptr, 0, 0, 0, 0},
    };
    ::testing::internal::CaptureStderr();
    // Eight rows less the skipped one. The row for short_row counts although it holds no whole
    // pointer, and so does the row for tail, of which only the first 8 bytes lie in the image.
    EXPECT_EQ(tv2port::load_original_data(globals, places), 7);
    // The code pointer in `five`, and the one in `tail`'s words when they point into code.
    std::string log = ::testing::internal::GetCapturedStderr();

    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(numbers[i], 100 + i);
    EXPECT_EQ(one[0], image_at(exe.greeting));
    EXPECT_STREQ(static_cast<const char*>(one[0]), "hello, world");
    EXPECT_EQ(one[1], &one);
    EXPECT_EQ(five[0], image_at(exe.greeting));
    EXPECT_EQ(five[1], numbers_place); // into a place: its native object
    EXPECT_EQ(five[2], nullptr);       // into code
    EXPECT_EQ(five[3], nullptr);       // a null pointer
    EXPECT_EQ(five[4], reinterpret_cast<char*>(numbers_place) + 8);
    EXPECT_EQ(five[5], &five);
    EXPECT_EQ(short_row[0], &short_row);
    EXPECT_EQ(records[0].a, 7u);
    EXPECT_STREQ(records[0].p, "hello, world");
    EXPECT_EQ(records[0].c, 9u);
    EXPECT_EQ(records[1].a, 11u);
    EXPECT_EQ(records[1].p, reinterpret_cast<char*>(numbers_place) + 4);
    EXPECT_EQ(records[1].c, 13u);
    const uint32_t expected_flat[] = {7, exe.greeting, 9, 11, exe.numbers + 4, 13};
    EXPECT_EQ(std::memcmp(flat, expected_flat, sizeof flat), 0);
    // Two words lie inside the image, two past its end.
    uint32_t words[2];
    ASSERT_TRUE(tv2port::original_bytes(end - 8, words, 8));
    EXPECT_EQ(tail[0], image_at(words[0]));
    EXPECT_EQ(tail[1], image_at(words[1]));
    EXPECT_EQ(tail[2], &tail);
    EXPECT_EQ(tail[3], &tail);
    EXPECT_EQ(log, milestone(7, 1));
    // The places are installed for the rest of the run.
    EXPECT_EQ(tv2port::original_address_of(numbers_place + 2), exe.numbers + 8);
}

// Writers on several threads may meet the address index first at once: each finds its place.
TEST_F(OriginalData, ThreadsMeetingTheAddressIndexFirstEachFindTheirPlace) {
    // The table is installed without a copy, so no reverse lookup has happened before the threads
    // start. Each thread counts itself in and spins until all eight have arrived, which makes the
    // first lookups coincide. Each writes its own element of `found`, read only after the joins,
    // so no lock is needed. Thread 3 asks for element 6 and must get exe.numbers + 24.
    uint32_t numbers_place[16] = {};
    const tv2_original_place places[] = {{exe.numbers, 64, numbers_place, 0}, {0, 0, nullptr, 0}};
    tv2port::install_original_places(places);
    constexpr int count = 8;
    std::atomic<int> waiting{count};
    uint32_t found[count] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; t++)
        threads.emplace_back([&, t] {
            waiting--;
            while (waiting.load() > 0) std::this_thread::yield();
            found[t] = tv2port::original_address_of(numbers_place + 2 * t);
        });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < count; t++) EXPECT_EQ(found[t], exe.numbers + 8 * uint32_t(t)) << t;
}

TEST_F(OriginalData, StructureLayoutsAlignPointersToEight) {
    struct Case {
        uint32_t kind;
        unsigned fields;
        std::vector<uint32_t> offsets;
        uint32_t stride;
    };
    // In these kinds the lowest hex digit is 3, the next gives the number of fields, and the bits
    // above mark which fields are pointers, lowest bit first. So 0x353 has five fields with the
    // first two as pointers: offsets 0, 8, 16, 20 and 24, and the end at 28 is rounded up to 32.
    // In 0x523 the third mark lies beyond its two fields and changes nothing. Without a pointer,
    // as in 0x33, the stride stays a multiple of 4.
    const Case cases[] = {
        {0x233, 3, {0, 8, 16}, 24}, {0x33, 3, {0, 4, 8}, 12},
        {0x133, 3, {0, 8, 12}, 16}, {0x523, 2, {0, 8}, 16},
        {0x13, 1, {0}, 4},          {0x113, 1, {0}, 8},
        {0x03, 0, {}, 0},           {0x353, 5, {0, 8, 16, 20, 24}, 32},
    };
    for (const Case& c : cases) {
        tv2port::StructureLayout layout = tv2port::structure_layout(c.kind);
        EXPECT_EQ(layout.fields, c.fields) << std::hex << c.kind;
        EXPECT_EQ(std::vector<uint32_t>(layout.offsets, layout.offsets + layout.fields), c.offsets)
            << std::hex << c.kind;
        EXPECT_EQ(layout.stride, c.stride) << std::hex << c.kind;
    }
}

TEST_F(OriginalData, RowsThatWouldWritePastTheirObjectAreRefused) {
    uint32_t small[4] = {1, 2, 3, 4};
    void* two[2] = {&two, &two};
    uint32_t records[5] = {5, 5, 5, 5, 5};
    // The needed size is counted in native bytes. Five pointers of 4 bytes need 40, and two
    // records of kind 0x233 need 2 * 24 = 48, though both rows cover fewer bytes in the image. The
    // last row names the same object as the first but fits, which shows that a refusal stops
    // neither the table nor a later row.
    const tv2_original_global globals[] = {
        {small, exe.numbers, 64, 0, sizeof small},
        {two, exe.pointers, 20, 2, sizeof two},
        {records, exe.records, 24, 0x233, sizeof records},
        {records, exe.records, 24, 0x33, 11},
        {two, exe.pointers, 4, 1, 4},
        {small, exe.numbers, 16, 0, sizeof small}, // fits
        {nullptr, 0, 0, 0, 0},
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::load_original_data(globals, nullptr), 1);
    std::string log = ::testing::internal::GetCapturedStderr();
    char line[256];
    std::string expected;
    struct Refusal {
        int row;
        uint32_t address, length, kind;
        unsigned need;
        std::size_t size;
    };
    const Refusal refusals[] = {{0, exe.numbers, 64, 0, 64, 16},
                                {1, exe.pointers, 20, 2, 40, 16},
                                {2, exe.records, 24, 0x233, 48, 20},
                                {3, exe.records, 24, 0x33, 24, 11},
                                {4, exe.pointers, 4, 1, 8, 4}};
    for (const Refusal& r : refusals) {
        std::snprintf(
            line, sizeof line,
            "tv2_port: original data row %d (address 0x%08X, %u bytes, kind 0x%X) would write %u bytes into "
            "a native object of %zu: not copied\n",
            r.row, r.address, r.length, r.kind, r.need, r.size);
        // Refusals are expected in the order of the rows, all before the milestone line, which
        // counts only the row that was copied.
        expected += line;
    }
    EXPECT_EQ(log, expected + milestone(1, 0));
    const uint32_t copied[] = {100, 101, 102, 103};
    EXPECT_EQ(std::memcmp(small, copied, sizeof small), 0);
    EXPECT_EQ(two[0], &two);
    EXPECT_EQ(records[0], 5u);
}

TEST_F(OriginalData, RowsOfMissingGlobalsOrUnknownAddressesArePassedOver) {
    uint32_t numbers[4] = {};
    void* pointers[2] = {nullptr, nullptr};
    // Only a row with both a null object and a zero address ends the table. The first two rows
    // have just one of these, so the walk must go past them without a message and still reach the
    // third.
    const tv2_original_global globals[] = {
        {nullptr, exe.numbers, 16, 0, 16},    // a weak global the program lacks
        {pointers, 0, 8, 2, sizeof pointers}, // an address not known yet
        {numbers, exe.numbers, 16, 0, sizeof numbers},
        {nullptr, 0, 0, 0, 0},
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::load_original_data(globals, nullptr), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), milestone(1, 0));
    const uint32_t copied[] = {100, 101, 102, 103};
    EXPECT_EQ(std::memcmp(numbers, copied, sizeof numbers), 0);
    EXPECT_EQ(pointers[0], nullptr);
}

TEST_F(OriginalData, NothingHappensWithoutAnImageOrATable) {
    uint32_t numbers[16] = {};
    const tv2_original_place places[] = {{exe.numbers, 64, numbers, 0}, {0, 0, nullptr, 0}};
    const tv2_original_global globals[] = {{numbers, exe.numbers, 64, 0, sizeof numbers},
                                           {nullptr, 0, 0, 0, 0}};
    ::testing::internal::CaptureStderr();
    // A null table of globals does nothing at all: it writes no milestone, as the whole log
    // compared below shows, and does not install the places, so `numbers` has no Windows address.
    EXPECT_EQ(tv2port::load_original_data(nullptr, places), 0);
    EXPECT_EQ(tv2port::original_address_of(numbers), 0u);

    // SetUp has loaded the image already, so the file is dropped first; the message expected below
    // shows that the next copy looks for the executable again, now at the path set here.
    disk.reset();
    setenv(tv2test::exe_variable(), "/nonexistent/game.exe", 1);
    EXPECT_EQ(tv2port::load_original_data(globals, places), 0);
    unsetenv(tv2test::exe_variable());
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(numbers[0], 0u);
    EXPECT_EQ(log, "tv2_port: game.exe not found in the installation (/nonexistent/game.exe)\n");
}

TEST_F(OriginalData, TheShippedTablesAreEmptyAndCopyNothing) {
    ::testing::internal::CaptureStderr();
    // An empty table differs from a null one: the copy runs to its end and reports its milestone
    // with two zeros.
    EXPECT_EQ(tv2port::load_original_data(tv2port::original_globals(), tv2_original_storage), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), milestone(0, 0));
}

#if TV2_EDITION_QM
TEST_F(OriginalData, HiddenWordRecordsComeFromTheirFixedAddress) {
    ASSERT_EQ(exe.cheats, tv2port::kOriginalCheatsAddress);
    // The records are global and may hold values from another test, so they are cleared to make
    // sure that what is checked below was read by this load.
    for (auto& c : tv2port::OriginalCheats) c = {};
    load_original_cheats();
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const tv2port::OriginalCheat& c = tv2port::OriginalCheats[k];
        EXPECT_EQ(reinterpret_cast<char*>(c.toggle), image_at(exe.numbers + k));
        EXPECT_EQ(c.word, image_at(exe.cheat_words[k]));
        // The last of the four records has a null third pointer and the others point at the
        // greeting, so both a translated and a null pointer pass through the same field.
        EXPECT_EQ(c.third, k == 3 ? nullptr : image_at(exe.greeting));
        EXPECT_EQ(c.kept, k % 2 == 0);
    }
    EXPECT_STREQ(tv2port::OriginalCheats[1].word, "second word");
}

TEST_F(OriginalData, HiddenWordRecordsStayWithoutAnImage) {
    disk.reset();
    setenv(tv2test::exe_variable(), "/nonexistent/gamemd.exe", 1);
    ::testing::internal::CaptureStderr();
    char marker = 0;
    // Filled with values the image could not supply, so that a load without an image can be seen
    // to leave each record as it was instead of clearing it.
    for (auto& c : tv2port::OriginalCheats)
        c = {reinterpret_cast<unsigned char*>(&marker), "kept", nullptr, true};
    load_original_cheats();
    ::testing::internal::GetCapturedStderr();
    unsetenv(tv2test::exe_variable());
    for (auto& c : tv2port::OriginalCheats) EXPECT_STREQ(c.word, "kept");
}
#endif

} // namespace
