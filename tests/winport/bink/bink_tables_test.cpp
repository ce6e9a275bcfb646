// The Bink video tables found in generated codec library images: where the set may lie, the two
// names, every refusal with its one message, and the code lengths worked out from the words.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/bink/bink_tables.h"
#include "winport/core/paths.h"
#include "winport/original/build_check.h"

namespace {

using tv2test::BinkLibraryLayout;
using tv2test::BinkTableSet;
namespace bink = tv2port::bink;

// The data folder and the trace switch as a test found them, restored when it ends.
class Scope {
public:
    // The old folder is saved in the initialiser, before set_data_dir replaces it. The trace value
    // goes into a string of its own, since the pointer from getenv need not survive the setenv
    // that follows.
    explicit Scope(const std::string& dir) : saved_(tv2port::data_dir()) {
        const char* t = std::getenv("TV2_PORT_TRACE");
        had_trace_ = t != nullptr;
        if (t) trace_ = t;
        setenv("TV2_PORT_TRACE", "1", 1);
        tv2port::set_data_dir(dir.c_str());
        // Must come after the new folder is set: a load's outcome sticks until the tables are
        // reset, so without this the next load_tables would answer from the previous test's
        // library.
        bink::testing::reset_tables();
    }
    // Undoes the constructor, and also clears the folder source that the "no data directory" case
    // installs. The last reset keeps tables read from a temporary folder from reaching the next
    // test.
    ~Scope() {
        tv2port::set_data_dir(saved_.c_str());
        bink::testing::set_data_dir_source(nullptr);
        if (had_trace_)
            setenv("TV2_PORT_TRACE", trace_.c_str(), 1);
        else
            unsetenv("TV2_PORT_TRACE");
        bink::testing::reset_tables();
    }

private:
    std::string saved_, trace_;
    // Tells a variable that was unset from one that was set to an empty string; trace_ is empty in
    // both cases, and only the first may end in unsetenv.
    bool had_trace_ = false;
};

// Runs one load with stderr captured and returns the text, giving the loader's result through
// `loaded`. The capture is ended before returning, as googletest allows only one capture of a
// stream at a time.
std::string Load_Said(bool& loaded) {
    testing::internal::CaptureStderr();
    loaded = bink::load_tables();
    return testing::internal::GetCapturedStderr();
}

TEST(BinkTables, TheGeneratedSetLoadsWhereverItLies) {
    const BinkTableSet& set = tv2test::bink_table_set();
    // From the image's first byte to the last offset at which a whole set fits, 1 MiB less the
    // set's size, so a search that starts late or stops early fails here.
    for (size_t offset :
         {size_t(0), size_t(1000), size_t(300000), (size_t(1) << 20) - tv2test::bink_set_bytes}) {
        SCOPED_TRACE(offset);
        tv2test::TempDir dir;
        const std::string path =
            dir.write("BINKW32.DLL", tv2test::bink_library_image(set, tv2test::bink_layout_at(offset)));
        // Declared after the folder and so destroyed before it: the old data folder is back in
        // place by the time the temporary one goes.
        Scope scope(dir.path());
        bool loaded = false;
        const std::string said = Load_Said(loaded);
        ASSERT_TRUE(loaded) << said;
        EXPECT_EQ(said, "tv2_port: Bink video: tables read from " + path + "\n");
        EXPECT_TRUE(bink::tables.valid);
        EXPECT_TRUE(tv2port::bink_video_available());
        EXPECT_EQ(std::memcmp(bink::tables.codes, set.codes, sizeof set.codes), 0);
        EXPECT_EQ(std::memcmp(bink::tables.lengths, set.lengths, sizeof set.lengths), 0);
        EXPECT_EQ(std::memcmp(bink::tables.patterns, set.patterns, sizeof set.patterns), 0);
        EXPECT_EQ(std::memcmp(bink::tables.intra, set.intra, sizeof set.intra), 0);
        EXPECT_EQ(std::memcmp(bink::tables.inter, set.inter, sizeof set.inter), 0);
        // Compared with a literal and not with `set`, so the check does not depend on the
        // generator that also built the image.
        EXPECT_EQ(bink::tables.intra[0][1], 0x16315);
    }
}

TEST(BinkTables, ALowerCaseNameIsFoundOnTheSecondTry) {
    tv2test::TempDir dir;
    const std::string path = dir.write(
        "binkw32.dll", tv2test::bink_library_image(tv2test::bink_table_set(), tv2test::bink_layout_at(4096)));
    Scope scope(dir.path());
    const uint64_t opens = tv2port::fs_op_count(tv2port::FsOp::Open);
    bool loaded = false;
    const std::string said = Load_Said(loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(said, "tv2_port: Bink video: tables read from " + path + "\n");
    // The count takes in the try that fails: one open for BINKW32.DLL and one for binkw32.dll.
    // This needs a file system that tells upper case from lower.
    EXPECT_EQ(tv2port::fs_op_count(tv2port::FsOp::Open) - opens, 2u);
}

// Stands in as the source of the data folder and gives an empty path. That is a different refusal
// from a folder that exists but holds no library.
const char* Empty_Folder() {
    return "";
}

struct Refusal {
    const char* name;
    // Sets the folder up; returns what the one message says.
    std::function<std::string(const tv2test::TempDir&)> setup;
};

std::string Library(const tv2test::TempDir& dir, const BinkTableSet& set, const BinkLibraryLayout& layout) {
    return dir.write("BINKW32.DLL", tv2test::bink_library_image(set, layout));
}

// The whole of stderr for a refusal, prefix and newline included, so that comparing for equality
// also rules out a second message.
std::string Ending(const std::string& what) {
    return "tv2_port: Bink video: " + what + ": movies play without video\n";
}

TEST(BinkTables, EachFaultSaysSoOnceAndIsFinal) {
    const BinkTableSet& good = tv2test::bink_table_set();
    const size_t mib = size_t(1) << 20;
    auto not_found = [](const std::string& path) { return Ending("tables not found in " + path); };
    const Refusal cases[] = {
        {"missing file",
         [&](const tv2test::TempDir& dir) {
             dir.write("other.dll", std::string("MZ"));
             return Ending("no BINKW32.DLL in " + dir.path());
         }},
        {"empty folder",
         [&](const tv2test::TempDir& dir) { return Ending("no BINKW32.DLL in " + dir.path()); }},
        {"no data directory",
         [&](const tv2test::TempDir&) {
             bink::testing::set_data_dir_source(Empty_Folder);
             return Ending("no data directory");
         }},
        {"a folder by the library's name",
         [&](const tv2test::TempDir& dir) {
             const std::string path = dir.mkdir("BINKW32.DLL");
             return Ending(path + " is not a regular file");
         }},
        {"code signature missing",
         [&](const tv2test::TempDir& dir) {
             BinkLibraryLayout l = tv2test::bink_layout_at(5000);
             l.codes_at = tv2test::bink_none;
             return not_found(Library(dir, good, l));
         }},
        {"one word of table 3 changed",
         [&](const tv2test::TempDir& dir) {
             BinkTableSet set = good;
             // A swap keeps the same sixteen words, so table 3 would still pass as a prefix code.
             // It is the search for the code bytes that has to miss, hence "not found" and not a
             // message about a tree.
             std::swap(set.codes[3][0], set.codes[3][1]);
             return not_found(Library(dir, set, tv2test::bink_layout_at(5000)));
         }},
        {"scan order missing",
         [&](const tv2test::TempDir& dir) {
             BinkLibraryLayout l = tv2test::bink_layout_at(5000);
             l.order_at = tv2test::bink_none;
             return not_found(Library(dir, good, l));
         }},
        {"codes 255 bytes before the end",
         [&](const tv2test::TempDir& dir) {
             BinkLibraryLayout l = tv2test::bink_layout_at(5000);
             // The codes take 16 tables × 16 words = 256 bytes, so from here the last byte would
             // lie outside the image.
             l.codes_at = mib - 255;
             return not_found(Library(dir, good, l));
         }},
        {"pattern signature 1,000 bytes before the end",
         [&](const tv2test::TempDir& dir) {
             BinkLibraryLayout l = tv2test::bink_layout_at(5000);
             // The patterns take 16 × 64 = 1,024 bytes. Their signature still fits in the last
             // 1,000, so finding it is not enough: the room after it has to be checked too.
             l.patterns_at = mib - 1000;
             return not_found(Library(dir, good, l));
         }},
        {"quantiser signature 12,287 bytes before the end",
         [&](const tv2test::TempDir& dir) {
             BinkLibraryLayout l = tv2test::bink_layout_at(5000);
             // One byte short of the 12,288 that are needed from the quantiser signature on.
             l.quant_at = mib - 12287;
             return not_found(Library(dir, good, l));
         }},
        {"pattern 5 holding 64",
         [&](const tv2test::TempDir& dir) {
             BinkTableSet set = good;
             // Entries are block positions 0 to 63, so 64 is the first value out of range. The
             // message names the pattern, which shows that the set was found and then refused by
             // the check of its contents.
             set.patterns[5][40] = 64;
             return Ending("pattern 5 of " + Library(dir, set, tv2test::bink_layout_at(2000)) +
                           " is not a permutation");
         }},
        {"pattern 0 with a byte twice after its signature",
         [&](const tv2test::TempDir& dir) {
             BinkTableSet set = good;
             // Both values are within 0 to 63, so a range check alone would accept them; the
             // repeat means that some other position is missing.
             set.patterns[0][63] = set.patterns[0][20];
             return Ending("pattern 0 of " + Library(dir, set, tv2test::bink_layout_at(2000)) +
                           " is not a permutation");
         }},
        {"two equal code words in table 12",
         [&](const tv2test::TempDir& dir) {
             BinkTableSet set = good;
             // Table 12 is beyond the ten tables whose bytes are searched for, so the set is still
             // found and the prefix code check has to refuse it.
             set.codes[12][7] = set.codes[12][3];
             return Ending("tree 12 of " + Library(dir, set, tv2test::bink_layout_at(2000)) +
                           " is not a complete prefix code");
         }},
        {"a code of table 15 one bit too long",
         [&](const tv2test::TempDir& dir) {
             BinkTableSet set = good;
             set.codes[15][6] |= 0x80; // word 0 of 3 bits becomes an 8-bit word: the code is incomplete
             return Ending("tree 15 of " + Library(dir, set, tv2test::bink_layout_at(2000)) +
                           " is not a complete prefix code");
         }},
        {"inter matrix 0 not starting with 0x10000",
         [&](const tv2test::TempDir& dir) {
             BinkTableSet set = good;
             set.inter[0][0] = 0x10001;
             return Ending("inter quantizer of " + Library(dir, set, tv2test::bink_layout_at(2000)) +
                           " not where expected");
         }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        tv2test::TempDir dir;
        // Has to exist before setup runs: one case replaces the folder source, which this object's
        // destructor puts back.
        Scope scope(dir.path());
        const std::string expected = c.setup(dir);
        // Starts as true so that the false expected below can only have come from the loader.
        bool loaded = true;
        EXPECT_EQ(Load_Said(loaded), expected);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(bink::tables.valid);
        // Final for the process: no file is opened and nothing is said again.
        const uint64_t opens = tv2port::fs_op_count(tv2port::FsOp::Open);
        EXPECT_EQ(Load_Said(loaded), "");
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(tv2port::bink_video_available());
        EXPECT_EQ(tv2port::fs_op_count(tv2port::FsOp::Open), opens);
    }
}

TEST(BinkTables, TheLastPlacesASetCanStartAtStillLoad) {
    // 256 bytes of codes, 1,024 of patterns and 12,288 from the quantiser signature at the very end.
    const size_t mib = size_t(1) << 20;
    BinkLibraryLayout l = tv2test::bink_layout_at(5000);
    // Laid end to end against the image's end: quantisers at 1,036,288, patterns at 1,035,264 and
    // codes at 1,035,008. Moving any of the three closer to the end gives one of the refusals
    // above.
    l.quant_at = mib - 12288;
    l.patterns_at = mib - 12288 - 1024;
    l.codes_at = mib - 12288 - 1024 - 256;
    tv2test::TempDir dir;
    Library(dir, tv2test::bink_table_set(), l);
    Scope scope(dir.path());
    bool loaded = false;
    Load_Said(loaded);
    EXPECT_TRUE(loaded);
}

TEST(BinkTables, CodeLengthsComeFromTheWords) {
    uint8_t words[16], lengths[16];
    // The words 0 to 15 use every 4-bit value once, so no word can be told from the rest in fewer
    // than 4 bits, and the sum is 16 × 1/16 = 1.
    for (int e = 0; e < 16; ++e) words[e] = uint8_t(e);
    bink::code_lengths(words, lengths);
    for (int e = 0; e < 16; ++e) EXPECT_EQ(lengths[e], 4) << e;
    EXPECT_TRUE(bink::complete_prefix_code(lengths));

    const BinkTableSet& set = tv2test::bink_table_set();
    int short_codes = 0;
    for (int d = 0; d < 16; ++d) {
        bink::code_lengths(set.codes[d], lengths);
        EXPECT_EQ(std::memcmp(lengths, set.lengths[d], 16), 0) << "table " << d;
        EXPECT_TRUE(bink::complete_prefix_code(lengths)) << d;
        for (int e = 0; e < 16; ++e) {
            int significant = 0;
            // Counts the bits up to the highest one set: 2 for the word 0010. If that word's code
            // is 4 bits long, its top zeros belong to the code, and a length taken from the word
            // alone would be too short.
            for (unsigned w = set.codes[d][e]; w; w >>= 1) ++significant;
            if (significant < lengths[e]) ++short_codes;
        }
    }
    // Makes sure that the generated tables hold enough such codes for the comparison above to mean
    // something.
    EXPECT_GT(short_codes, 16);
    // Table 1's word 0 is a 1-bit code: no significant bit, its length from the other words.
    EXPECT_EQ(set.codes[1][0], 0);
    bink::code_lengths(set.codes[1], lengths);
    EXPECT_EQ(lengths[0], 1);

    // Two equal words: 17 bits each, and the sum is no longer 1.
    std::memcpy(words, set.codes[4], 16);
    // Done on a copy, because bink_table_set returns a set that the other tests share.
    words[9] = words[2];
    bink::code_lengths(words, lengths);
    EXPECT_EQ(lengths[2], 17);
    EXPECT_EQ(lengths[9], 17);
    EXPECT_FALSE(bink::complete_prefix_code(lengths));
}

// Ties the generated set to the bytes the program looks for, for both games. If the two drifted
// apart, no generated library would be found and the tests that load one would fail for a reason
// hard to see.
TEST(BinkTables, TheProgramSearchesForTheGeneratedSetsFirstTenTables) {
    const std::vector<uint8_t> signature = tv2test::bink_code_signature(tv2test::bink_table_set());
    for (tv2build::Game game : {tv2build::Game::tv2, tv2build::Game::qm}) {
        const std::span<const unsigned char> known = tv2build::bink_known_codes(game);
        // Has to stop the test when the sizes differ, since the memcmp below would read past the
        // shorter of the two.
        ASSERT_EQ(known.size(), signature.size());
        EXPECT_EQ(std::memcmp(known.data(), signature.data(), signature.size()), 0);
    }
}

} // namespace
