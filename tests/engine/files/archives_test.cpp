// MIX archives and the archive-aware game file, on archives the fixture builder makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/pkstraw.h"
#include "files/rndstraw.h"
#include "files/shpref.h"
#include "files/straw.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/key_pairs.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"

using tv2test::MixBuilder;
using tv2test::MixBytes;

namespace {

// Builds the string from the byte range, not from a C string, so zero bytes inside binary contents
// survive and whole files can be compared with ==.
std::string Text(MixBytes const& b) {
    return std::string(b.begin(), b.end());
}

// Mixing in i >> 8 keeps the bytes from repeating every 256, since 31 * 256 leaves the low byte
// alone. With seed 1, byte 0 is 7 and byte 256 is 7 ^ 1 = 6, so a read that starts 256 bytes off
// is caught.
MixBytes Pattern(size_t size, int seed) {
    MixBytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t((i * 31 + seed * 7) ^ (i >> 8));
    return out;
}

// Archives made in a test leave the global list when the test ends.
struct Archives {
    // Kept in load order. The tests build on that order, both for which archive answers first and
    // for taking out the oldest one by hand.
    std::vector<std::unique_ptr<MixFileClass>> held;
    // The returned pointer is borrowed: held owns the archive, and the object stays where it is
    // when the vector grows. A refused archive is returned too, so callers check Is_Valid
    // themselves.
    MixFileClass* load(char const* name, PKey const* key = nullptr) {
        held.push_back(std::make_unique<MixFileClass>(name, key));
        return held.back().get();
    }
    // Newest first, so an archive loaded from inside another goes before the one that holds it.
    // The vector's own destructor promises no order.
    ~Archives() {
        while (!held.empty()) held.pop_back();
    }
};

// Reads from the current position until Read gives 0 or less. The chunk of 97 bytes does not
// divide the larger entries evenly: 5000 bytes make 51 full chunks and a last one of 53, so reads
// that cross a chunk edge and short reads are both covered.
std::string Read_All(HXFileClass& file) {
    std::string out;
    char chunk[97];
    for (int got; (got = file.Read(chunk, sizeof chunk)) > 0;) out.append(chunk, size_t(got));
    return out;
}

// The marker text keeps a failed open apart from an entry of 0 bytes, which gives an empty string.
std::string Read_Entry(char const* name) {
    HXFileClass file(name);
    if (!file.Open(READ)) return "<not opened>";
    std::string out = Read_All(file);
    file.Close();
    return out;
}

// The sample entries: a 0-byte entry, a shared range and sizes across a read chunk.
MixBuilder Sample(MixBuilder::Form form, bool digest) {
    // Gives five index entries over four stored contents, as the alias adds an id but no bytes.
    // The tests that count on 12 * 5 index bytes must change with it.
    MixBuilder b;
    b.form(form).digest(digest);
    b.add("RULES.INI", std::string("[General]\nName=Quill\n"));
    b.add("EMPTY.BIN", MixBytes{});
    b.add("TILES.DAT", Pattern(5000, 1));
    b.add("small.pal", Pattern(3, 2));
    b.alias("SAME.PAL", "small.pal");
    return b;
}

// Must stay in step with Sample. Some names are spelled in another case than there, so each pass
// over this list also checks that look-ups ignore case.
std::vector<std::pair<std::string, std::string>> Sample_Contents() {
    return {{"RULES.INI", "[General]\nName=Quill\n"},
            {"EMPTY.BIN", ""},
            {"tiles.dat", Text(Pattern(5000, 1))},
            {"SMALL.PAL", Text(Pattern(3, 2))},
            {"same.pal", Text(Pattern(3, 2))}};
}

} // namespace

TEST(MixId, CaseAndDirectories) {
    // Lengths 0 to 7 cover every partial last word.
    const char* names[] = {"", "A", "AB", "ABC", "ABCD", "rules.ini", "art.ini", "X1234567"};
    for (char const* name : names) {
        std::string lower = name;
        // The cast matters for bytes above 127: where char is signed they would reach tolower as
        // negative values, which it does not accept.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(MixFileClass::File_Id(name), tv2test::mix_id(name)) << name;
        EXPECT_EQ(MixFileClass::File_Id(lower.c_str()), MixFileClass::File_Id(name)) << name;
    }
    // A directory in the name is hashed with the rest and is not stripped, so a path and its bare
    // file name are two different entries.
    EXPECT_NE(MixFileClass::File_Id("DATA\\RULES.INI"), MixFileClass::File_Id("RULES.INI"));
    // A whole word is plain CRC-32 of the upper-cased bytes (python3 zlib.crc32(b"ABCD")).
    EXPECT_EQ(uint32_t(MixFileClass::File_Id("abcd")), 0xDB1720A5u);
}

// Runs one set of contents through both header forms, with and without a digest, served through
// windows or from a cached image. What a reader sees must not depend on any of these.
TEST(MixArchive, EveryEntryReadsByteIdentical) {
    struct Case {
        MixBuilder::Form form;
        bool digest;
        // Bytes before the index: 2 for the count and 4 for the body size make 6, and the flagged
        // form puts a 4-byte word in front for 10. With five entries of 12 bytes the body then
        // starts at 66 or 70.
        int header;
        bool cache;
    };
    const Case cases[] = {
        {MixBuilder::Form::Plain, false, 6, false},   {MixBuilder::Form::Flagged, false, 10, false},
        {MixBuilder::Form::Flagged, true, 10, false}, {MixBuilder::Form::Plain, false, 6, true},
        {MixBuilder::Form::Flagged, true, 10, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "header " << c.header << " digest " << c.digest << " cache " << c.cache);
        tv2test::GameTree tree;
        tree.data_file("GAME.MIX", Text(Sample(c.form, c.digest).build()));
        // Declared after the tree and so destroyed before it: the archives go while the directory
        // with their files still stands. The other tests keep the same order.
        Archives archives;
        MixFileClass* mix = archives.load("game.mix");
        ASSERT_TRUE(mix->Is_Valid());
        EXPECT_EQ(mix->Entry_Count(), 5);
        EXPECT_EQ(mix->Body_Start(), c.header + 12 * 5);
        EXPECT_EQ(mix->Has_Digest(), c.digest);
        if (c.cache) {
#if TV2_EDITION_QM
            // This edition reports success but holds no image, so the entries below still have to
            // come through windows.
            EXPECT_TRUE(MixFileClass::Cache("GAME.MIX"));
            EXPECT_EQ(mix->Image_Of(), nullptr);
#else
            ASSERT_TRUE(MixFileClass::Cache("GAME.MIX"));
            ASSERT_NE(mix->Image_Of(), nullptr);
#endif
        }
        for (auto const& [name, contents] : Sample_Contents()) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Read_Entry(name.c_str()), contents);
            HXFileClass file(name.c_str());
            EXPECT_TRUE(file.Is_Available());
            EXPECT_EQ(file.Size(), int(contents.size()));
            ASSERT_TRUE(file.Open(READ));
            // Reading from memory is tied to the image, not to the request: in the edition that
            // keeps no bodies both sides are false even for the cached cases.
            EXPECT_EQ(file.Is_Open_From_Memory(), mix->Image_Of() != nullptr);
            // Seek returns the new position, so going to the end gives the size. A position before
            // the start is clamped to 0 and is not an error.
            EXPECT_EQ(file.Seek(0, SEEK_END_OF_FILE), int(contents.size()));
            EXPECT_EQ(file.Seek(-1, SEEK_START), 0);
            // The name comes back as the caller spelled it, though the look-up itself ignores
            // case.
            EXPECT_STREQ(file.File_Name(), name.c_str());
        }
    }
}

TEST(MixArchive, LookupFindsEndsAndNotBetween) {
    // Ten names sorted by id; the archive leaves out the middle one.
    std::vector<std::pair<int32_t, std::string>> names;
    for (int i = 0; i < 10; ++i) {
        std::string name = "ITEM" + std::to_string(i) + ".BIN";
        names.push_back({tv2test::mix_id(name), name});
    }
    // Pairs compare by id first, as signed 32-bit values, so the order has nothing to do with the
    // digits in the names. The front and back are then the lowest and highest ids, the two places
    // where a search that is off by one misses.
    std::sort(names.begin(), names.end());
    MixBuilder b;
    // Each entry's contents are its own name, so a look-up that lands on a neighbour shows up as
    // wrong text. The name left out has an id that falls between two present ones, which a search
    // must report as a miss.
    for (int i = 0; i < 10; ++i)
        if (i != 5) b.add(names[size_t(i)].second, names[size_t(i)].second);
    tv2test::GameTree tree;
    tree.data_file("LOOK.MIX", Text(b.build()));
    Archives archives;
    MixFileClass* mix = archives.load("LOOK.MIX");
    MixFileClass* found = nullptr;
    long offset = -1, size = -1;
    EXPECT_TRUE(MixFileClass::Offset(names.front().second.c_str(), nullptr, &found, &offset, &size));
    EXPECT_EQ(found, mix);
    EXPECT_EQ(size, long(names.front().second.size()));
    // The output pointers may be left out when just the presence of an entry matters.
    EXPECT_TRUE(MixFileClass::Offset(names.back().second.c_str()));
    found = mix + 1; // never dereferenced: only compared
    // Marker values that differ from those of a successful look-up, so any write on the failed
    // path is seen.
    offset = size = -7;
    EXPECT_FALSE(MixFileClass::Offset(names[5].second.c_str(), nullptr, &found, &offset, &size));
    EXPECT_EQ(found, mix + 1); // outputs untouched
    EXPECT_EQ(offset, -7);
    EXPECT_FALSE(MixFileClass::Offset(nullptr));
    for (int i = 0; i < 10; ++i) {
        if (i == 5) continue;
        EXPECT_EQ(Read_Entry(names[size_t(i)].second.c_str()), names[size_t(i)].second);
    }
}

// Each case damages one thing in an otherwise good archive. The archive object still exists
// afterwards, but with no entries and no answers to look-ups, and it says why in a single line.
TEST(MixArchive, RefusedWithOneLine) {
    MixBytes good = Sample(MixBuilder::Form::Plain, false).build();
    MixBytes flagged = Sample(MixBuilder::Form::Flagged, true).build();
    // Takes the bytes by value, so good and flagged stay whole for the next case. The patch
    // overwrites in place and has to fit inside the array.
    auto with = [](MixBytes bytes, size_t at, std::vector<uint8_t> patch) {
        for (size_t i = 0; i < patch.size(); ++i) bytes[at + i] = patch[i];
        return bytes;
    };
    auto cut = [](MixBytes bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    struct Case {
        char const* what;
        MixBytes bytes;
        char const* line;
    };
    // The plain form has its count at byte 0 and its body size at byte 2, the flagged form its
    // flags at byte 2 and its count at byte 4. 0xFFFF is -1 as a signed 16-bit count, and a top
    // byte of 0x80 sets the sign of the body size. Cutting at 6 + 12 * 4 = 54 leaves four of the
    // five promised entries, and cutting one byte off the end is already enough for the body to
    // run past the file.
    const Case cases[] = {
        {"3 bytes", cut(good, 3), "the header is cut short"},
        {"5 bytes", cut(good, 5), "the header is cut short"},
        {"flagged, 7 bytes", cut(flagged, 7), "the header is cut short"},
        {"index cut", cut(good, 6 + 12 * 4), "the index is cut short"},
        {"count 0xFFFF", with(good, 0, {0xFF, 0xFF}), "the entry count is negative"},
        {"flagged count 0xFFFF", with(flagged, 4, {0xFF, 0xFF}), "the entry count is negative"},
        {"negative body", with(good, 2, {0, 0, 0, 0x80}), "the body size is negative"},
        {"body past file", cut(good, good.size() - 1), "the body runs past the end of the file"},
        {"enciphered without a key", with(flagged, 2, {3, 0}), "no key for the enciphered index"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        tv2test::GameTree tree;
        tree.data_file("BAD.MIX", Text(c.bytes));
        Archives archives;
        // The capture spans the load alone. Comparing the whole captured text below, not searching
        // in it, is what proves that one line and no more was written.
        testing::internal::CaptureStderr();
        MixFileClass* mix = archives.load("BAD.MIX");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(mix->Is_Valid());
        EXPECT_EQ(mix->Entry_Count(), 0);
        EXPECT_FALSE(MixFileClass::Offset("RULES.INI"));
        EXPECT_EQ(log, std::string("files: archive ") + mix->Archive_Name() + " refused: " + c.line + "\n");
    }
    // A missing archive is not an error worth a line.
    tv2test::GameTree tree;
    Archives archives;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(archives.load("NONE.MIX")->Is_Valid());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// An entry's index range past its body is kept: the entry reads what the archive file holds
// from its start on, and nothing when it starts past the file.
TEST(MixArchive, EntriesPastTheBodyReadToTheFilesEnd) {
    // Index fields are little-endian 32-bit values, put together byte by byte so neither alignment
    // nor the host's byte order matters. The lambda put below is the inverse.
    auto u32 = [](MixBytes const& b, size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    auto put = [](MixBytes& b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    struct Case {
        const char* what;
        MixBuilder::Form form;
        bool digest, cache;
        uint32_t start, length; // 0xFFFFFFFF: the entry's own
        // A value of -1 is not added but selects the length 0xFFFFFFFF, which the length field
        // cannot ask for itself because there it means the entry's own.
        int more;               // added to the entry's length
    };
    // Each length reaches past the end of the file. After TILES.DAT come the 3 bytes of small.pal
    // and, in the flagged form, 20 digest bytes, so 30 more runs 7 past the file. In the plain
    // form 9 more runs 6 past it.
    const Case cases[] = {
        {"into the digest", MixBuilder::Form::Flagged, true, false, 0xFFFFFFFF, 0xFFFFFFFF, 30},
        {"into the digest, cached", MixBuilder::Form::Flagged, true, true, 0xFFFFFFFF, 0xFFFFFFFF, 30},
        {"past the file", MixBuilder::Form::Plain, false, false, 0xFFFFFFFF, 0xFFFFFFFF, 9},
        {"length 2^32 - 1", MixBuilder::Form::Plain, false, false, 0xFFFFFFFF, 0xFFFFFFFF, -1},
        {"length 2^31 - 1", MixBuilder::Form::Plain, false, false, 0xFFFFFFFF, 0x7FFFFFFF, 0},
        {"start past the file", MixBuilder::Form::Plain, false, false, 0x90000000, 16, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        MixBytes bytes = Sample(c.form, c.digest).build();
        const size_t header = c.form == MixBuilder::Form::Plain ? 6 : 10;
        const size_t body = header + 12 * 5;
        // TILES.DAT is the last range of the body.
        size_t at = 0;
        // The index is ordered by id, not by the order of adding, so the entry has to be searched
        // for. In its 12 bytes the id is at 0, the start at 4 and the length at 8. A result of 0
        // means not found, as the header takes up the first bytes.
        for (size_t i = 0; i < 5; ++i)
            if (int32_t(u32(bytes, header + 12 * i)) == tv2test::mix_id("TILES.DAT")) at = header + 12 * i;
        ASSERT_NE(at, 0u);
        const uint32_t start = c.start != 0xFFFFFFFF ? c.start : u32(bytes, at + 4);
        const uint32_t length =
            c.more == -1 ? 0xFFFFFFFF
                         : (c.length != 0xFFFFFFFF ? c.length : u32(bytes, at + 8)) + uint32_t(c.more);
        put(bytes, at + 4, start);
        put(bytes, at + 8, length);
        const std::string file = Text(bytes);
        // Starts count from the body, not from the file. Comparing start with the room left,
        // instead of adding first, keeps 0x90000000 away from substr, which throws when its
        // position lies past the end.
        const std::string expected = start < file.size() - body ? file.substr(body + start) : "";
        tv2test::GameTree tree;
        tree.data_file("LONG.MIX", file);
        Archives archives;
        MixFileClass* mix = archives.load("LONG.MIX");
        ASSERT_TRUE(mix->Is_Valid()) << "the archive is kept";
#if !TV2_EDITION_QM
        if (c.cache) {
            ASSERT_TRUE(mix->Cache());
            // Shows that the image is in use for a well-formed entry, so the null for TILES.DAT
            // below is about that entry's range and not about a cache that failed.
            EXPECT_NE(MixFileClass::Retrieve("RULES.INI"), nullptr);
        }
        EXPECT_EQ(MixFileClass::Retrieve("TILES.DAT"), nullptr) << "never served from the image";
#endif
        EXPECT_EQ(Read_Entry("TILES.DAT"), expected);
        HXFileClass entry("TILES.DAT");
        EXPECT_EQ(entry.Size(), int(expected.size())) << "a closed entry gives what its window would";
        ASSERT_TRUE(entry.Open(READ));
        EXPECT_EQ(entry.Size(), int(expected.size())) << "an open window ends with the file";
        entry.Close();
#if !TV2_EDITION_QM
        {
            // The whole-file loader sizes its block from the entry's size.
            tv2test::MemoryMeter meter;
            bool allocated = false;
            void const* block = Load_Alloc_Data("TILES.DAT", allocated);
            // The index may claim up to 4 GB for this entry while the file holds a few thousand
            // bytes. A peak under 1 MiB shows that the block follows the clamped size and not the
            // claimed one.
            EXPECT_LT(meter.peak(), size_t{1} << 20);
            ASSERT_TRUE(allocated);
            EXPECT_EQ(std::memcmp(block, expected.data(), expected.size()), 0);
            // A true allocated flag means the block belongs to the caller. It arrives as void, so
            // it is cast back to a char array before delete[].
            delete[] static_cast<char const*>(block);
        }
#endif
        EXPECT_EQ(Read_Entry("RULES.INI"), "[General]\nName=Quill\n") << "the other entries as before";
    }
    // An archive inside another ends where its own entry does, not where the outer file does:
    // the bytes that follow it in the outer archive are not the inner entry's.
    MixBytes inner = MixBuilder().add("LAST.BIN", Pattern(40, 6)).build();
    // The inner archive has one entry, so its length field is at 6 + 8 = 14. It now claims 90
    // bytes where 40 exist, and the 50 extra would come out of AFTER.BIN if the outer file set the
    // limit.
    put(inner, 6 + 8, 40 + 50);
    for (bool cache : {false, true}) {
        SCOPED_TRACE(cache ? "outer cached" : "outer read through windows");
        tv2test::GameTree tree;
        tree.data_file("OUTER.MIX",
                       Text(MixBuilder().add("INNER.MIX", inner).add("AFTER.BIN", Pattern(200, 7)).build()));
        Archives archives;
        MixFileClass* outer = archives.load("OUTER.MIX");
#if !TV2_EDITION_QM
        if (cache) {
            ASSERT_TRUE(outer->Cache());
        }
#endif
        (void)outer;
        ASSERT_TRUE(archives.load("INNER.MIX")->Is_Valid());
        EXPECT_EQ(Read_Entry("LAST.BIN"), Text(Pattern(40, 6)));
    }
}

// An entry count of 0 is valid, unlike a negative one: the body starts right after the 10 header
// bytes, and a look-up in the empty index is a plain miss.
TEST(MixArchive, EmptyFlaggedArchiveIsListed) {
    tv2test::GameTree tree;
    tree.data_file("NIL.MIX", Text(MixBuilder().form(MixBuilder::Form::Flagged).build()));
    Archives archives;
    MixFileClass* mix = archives.load("NIL.MIX");
    EXPECT_TRUE(mix->Is_Valid());
    EXPECT_EQ(mix->Body_Start(), 10);
    EXPECT_FALSE(MixFileClass::Offset("RULES.INI"));
}

TEST(MixArchive, UnsortedIndexIsSortedAndLogged) {
    std::vector<std::string> names = {"ZETA.BIN", "ALPHA.BIN", "MID.BIN", "OMEGA.BIN", "BETA.BIN"};
    MixBuilder b;
    // Without this the builder would put the index in order and the loader's sorting would not be
    // exercised.
    b.keep_order();
    for (auto const& name : names) b.add(name, name + " contents");
    // Two entries with one id keep their file order.
    b.add_id(tv2test::mix_id("TWIN.BIN"), {'1'}).add_id(tv2test::mix_id("TWIN.BIN"), {'2'});
    tv2test::GameTree tree;
    tree.data_file("MESS.MIX", Text(b.build()));
    Archives archives;
    testing::internal::CaptureStderr();
    MixFileClass* mix = archives.load("MESS.MIX");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, std::string("files: archive ") + mix->Archive_Name() + ": index out of order, sorted\n");
    // Equal neighbours are allowed because the two TWIN.BIN entries share one id.
    for (int i = 1; i < mix->Entry_Count(); ++i) EXPECT_LE(mix->Index_Of()[i - 1].Id, mix->Index_Of()[i].Id);
    for (auto const& name : names) EXPECT_EQ(Read_Entry(name.c_str()), name + " contents");
    // The first of the twins answers, so the sort must be stable and the search must settle on the
    // first of several equal ids.
    EXPECT_EQ(Read_Entry("TWIN.BIN"), "1");
}

// The order of precedence is a loose file first, then the archives in the order they were loaded.
// Loading TWO.MIX before ONE.MIX would change the answer for SHARED.TXT.
TEST(MixArchive, DiskWinsAndFirstArchiveWins) {
    tv2test::GameTree tree;
    tree.data_file("ONE.MIX",
                   Text(MixBuilder().add("SHARED.TXT", "from one").add("DISK.TXT", "archived").build()));
    tree.data_file("TWO.MIX",
                   Text(MixBuilder().add("SHARED.TXT", "from two").add("ONLY2.TXT", "two").build()));
    tree.data_file("DISK.TXT", "on disk");
    Archives archives;
    archives.load("ONE.MIX");
    archives.load("TWO.MIX");
    EXPECT_EQ(Read_Entry("shared.txt"), "from one");
    EXPECT_EQ(Read_Entry("ONLY2.TXT"), "two");
    EXPECT_EQ(Read_Entry("DISK.TXT"), "on disk");
    HXFileClass disk("DISK.TXT");
    EXPECT_TRUE(disk.Is_Available());
    // The loose text has 7 bytes and the archived one 8, so the size tells which of the two was
    // asked.
    EXPECT_EQ(disk.Size(), 7);
}

TEST(MixArchive, ClosedReadsWritesAndDates) {
    tv2test::GameTree tree;
    tree.data_file("W.MIX", Text(MixBuilder().add("NOTE.TXT", "first bytes, then more").build()));
    Archives archives;
    MixFileClass* mix = archives.load("W.MIX");
    HXFileClass file("NOTE.TXT");
    // Reading a closed file opens it for that one call and closes it again. No position is carried
    // over, so the second round gets the first five bytes once more.
    for (int round = 0; round < 2; ++round) {
        char buffer[5] = {};
        EXPECT_EQ(file.Read(buffer, 5), 5);
        EXPECT_EQ(std::string(buffer, 5), "first");
        EXPECT_FALSE(file.Is_Open());
    }
    // The archive on disk is never opened under the entry's name, so its date is not known.
    EXPECT_EQ(file.Get_Date_Time(), 0u);

#if !TV2_EDITION_QM
    ASSERT_TRUE(mix->Cache());
    ASSERT_TRUE(file.Open(READ));
    // An entry opened for reading from the cached image takes no writes: the call reports 0 bytes
    // written.
    EXPECT_EQ(file.Write("x", 1), 0);
    file.Close();
#endif
    (void)mix;
    // Writing makes a disk file and leaves the archive alone.
    HXFileClass out("NOTE.TXT");
    ASSERT_TRUE(out.Open(WRITE));
    EXPECT_EQ(out.Write("new", 3), 3);
    out.Close();
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/NOTE.TXT"), "new");
    // The new loose file now wins over the archived entry of the same name, though the archive is
    // still loaded and cached.
    EXPECT_EQ(Read_Entry("NOTE.TXT"), "new");
    // Building the same archive again gives the bytes to compare with, which relies on the builder
    // giving the same output for the same input.
    EXPECT_EQ(Text(MixBuilder().add("NOTE.TXT", "first bytes, then more").build()),
              tv2test::read_file(tree.data() + "/W.MIX"));
}

// An archive whose file can only be found inside itself: opening, dating and stamping one of its
// entries ends with a refusal instead of looking for the archive without end.
TEST(MixArchive, AnArchiveInsideItselfIsRefused) {
    // The entry SELF.MIX in here is 40 bytes of pattern and no archive. What matters is its name,
    // which makes the archive look like its own container.
    MixBytes self = MixBuilder().add("SELF.MIX", Pattern(40, 1)).add("X.TXT", "x inside").build();
    MixBytes outer = MixBuilder().add("SELF.MIX", self).build();
    {
        // On disk and holding an entry of its own name: the date is looked for through that entry.
        tv2test::GameTree tree;
        tree.data_file("SELF.MIX", Text(self));
        Archives archives;
        ASSERT_TRUE(archives.load("SELF.MIX")->Is_Valid());
        HXFileClass entry("X.TXT");
        testing::internal::CaptureStderr();
        EXPECT_EQ(entry.Get_Date_Time(), 0u);
        EXPECT_FALSE(entry.Set_Date_Time(0x12345678u));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("SELF.MIX lies inside itself"), std::string::npos) << log;
        // Contents can still be read: the archive's file is on disk, and a loose file is found
        // before the entry of the same name.
        EXPECT_EQ(Read_Entry("X.TXT"), "x inside");
    }
    {
        // Inside an outer archive that is gone: the inner archive names only itself.
        tv2test::GameTree tree;
        tree.data_file("OUTER.MIX", Text(outer));
        Archives archives;
        archives.load("OUTER.MIX");
        ASSERT_TRUE(archives.load("SELF.MIX")->Is_Valid());
        EXPECT_EQ(Read_Entry("X.TXT"), "x inside");
        // Destroys OUTER.MIX, which was loaded first. Its file stays on disk, but no loaded
        // archive leads to it any more, so a search for SELF.MIX finds just the entry in SELF.MIX
        // itself.
        archives.held.erase(archives.held.begin());
        testing::internal::CaptureStderr();
        EXPECT_EQ(Read_Entry("X.TXT"), "<not opened>");
        HXFileClass entry("X.TXT");
        EXPECT_EQ(entry.Get_Date_Time(), 0u);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("SELF.MIX lies inside itself"), std::string::npos) << log;
    }
}

// Three levels deep, with different levels cached. Each archive is loaded after its parent has
// been cached or not, so its header and index are also read both ways.
TEST(MixArchive, ArchivesInsideArchives) {
    MixBytes inner = MixBuilder()
                         .form(MixBuilder::Form::Flagged)
                         .add("DEEP.TXT", "deep inside")
                         .add("A.BIN", Pattern(700, 3))
                         .build();
    MixBytes middle = MixBuilder().add("PAD.BIN", Pattern(33, 4)).add("INNER.MIX", inner).build();
    MixBytes outer = MixBuilder()
                         .form(MixBuilder::Form::Flagged)
                         .digest()
                         .add("LEAD.BIN", Pattern(100, 5))
                         .add("MIDDLE.MIX", middle)
                         .build();
    struct Case {
        bool cache_outer, cache_middle, cache_inner;
    };
    const Case cases[] = {{false, false, false},
                          {true, false, false},
                          {false, true, false},
                          {false, false, true},
                          {true, true, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cache_outer << c.cache_middle << c.cache_inner);
        tv2test::GameTree tree;
        tree.data_file("OUTER.MIX", Text(outer));
        Archives archives;
        MixFileClass* o = archives.load("OUTER.MIX");
        if (c.cache_outer) MixFileClass::Cache("OUTER.MIX");
        MixFileClass* m = archives.load("MIDDLE.MIX");
        if (c.cache_middle) MixFileClass::Cache("MIDDLE.MIX");
        EXPECT_EQ(Read_Entry("MIDDLE.MIX"), Text(middle));
        // Read before INNER.MIX is loaded as an archive. The full read further down repeats it
        // afterwards, as loading an archive must not hide it as an entry of its parent.
        EXPECT_EQ(Read_Entry("INNER.MIX").substr(0, 12), Text(inner).substr(0, 12));
        MixFileClass* i = archives.load("INNER.MIX");
        if (c.cache_inner) MixFileClass::Cache("INNER.MIX");
        ASSERT_TRUE(o->Is_Valid() && m->Is_Valid() && i->Is_Valid());
        EXPECT_EQ(Read_Entry("DEEP.TXT"), "deep inside");
        EXPECT_EQ(Read_Entry("A.BIN"), Text(Pattern(700, 3)));
        EXPECT_EQ(Read_Entry("PAD.BIN"), Text(Pattern(33, 4)));
        EXPECT_EQ(Read_Entry("INNER.MIX"), Text(inner));
        // Adds up header and index of OUTER.MIX (10 + 24), LEAD.BIN (100), header and index of
        // MIDDLE.MIX (6 + 24), PAD.BIN (33) and header and index of INNER.MIX (10 + 24), which
        // gives 231. The outer digest comes last and shifts nothing. The sum also holds when
        // INNER.MIX itself is cached, so Body_Start is a place in the file and not in an image.
        if (!c.cache_outer && !c.cache_middle) {
            // Positions in the outer file: the body of each archive lies inside its parent's.
            long expected = 10 + 24 + 100 + 6 + 24 + 33 + 10 + 24;
            EXPECT_EQ(i->Body_Start(), expected);
        }
        // Freed again, every entry is served through windows of the outer file.
        MixFileClass::Free("OUTER.MIX");
        MixFileClass::Free("MIDDLE.MIX");
        MixFileClass::Free("INNER.MIX");
        EXPECT_EQ(Read_Entry("DEEP.TXT"), "deep inside");
        EXPECT_EQ(Read_Entry("A.BIN"), Text(Pattern(700, 3)));
    }
}

#if !TV2_EDITION_QM
// Goes through one archive's cache in order: digest, own image, caller's buffers, then a damaged
// digest. The same archive object is used throughout, so each step has to leave it without an
// image for the next.
TEST(MixCache, DigestAndBuffers) {
    MixBuilder b = Sample(MixBuilder::Form::Flagged, true);
    MixBytes bytes = b.build();
    tv2test::GameTree tree;
    std::string path = tree.data_file("D.MIX", Text(bytes));
    // The stored digest agrees with sha1sum over the body.
    size_t body_at = 10 + 12 * 5;
    // tail counts bytes from 1, hence the + 1: the body at offset 70 is byte 71. head then cuts
    // off the 20 digest bytes that follow it.
    std::string command = "tail -c +" + std::to_string(body_at + 1) + " '" + path + "' | head -c " +
                          std::to_string(b.body().size()) + " | sha1sum";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // One byte more than the 40 hex digits and zeroed, so the text is terminated whatever fread
    // leaves in it.
    char hex[41] = {};
    ASSERT_EQ(fread(hex, 1, 40, pipe), 40u);
    pclose(pipe);
    std::string stored;
    char two[3];
    for (size_t k = bytes.size() - 20; k < bytes.size(); ++k) {
        std::snprintf(two, sizeof two, "%02x", bytes[k]);
        stored += two;
    }
    EXPECT_EQ(std::string(hex), stored);

    Archives archives;
    MixFileClass* mix = archives.load("D.MIX");
    ASSERT_TRUE(mix->Cache());
    void const* rules = MixFileClass::Retrieve("RULES.INI");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(std::memcmp(rules, "[General]", 9), 0);
    long offset = -1;
    // With an image the offset counts from the start of the body. After Free the same look-up
    // gives the position in the file, which is larger by the 70 bytes of header and index, so
    // callers must not keep an offset across caching or freeing.
    EXPECT_TRUE(MixFileClass::Offset("TILES.DAT", nullptr, nullptr, &offset));
    EXPECT_EQ(offset, long(b.body().size() - 5000 - 3)); // the start alone
    EXPECT_TRUE(MixFileClass::Free("d.mix"));
    EXPECT_EQ(MixFileClass::Retrieve("RULES.INI"), nullptr);
    EXPECT_TRUE(MixFileClass::Offset("TILES.DAT", nullptr, nullptr, &offset));
    EXPECT_EQ(offset, long(body_at + b.body().size() - 5000 - 3));
    // Both static calls report false for a name that is not among the loaded archives.
    EXPECT_FALSE(MixFileClass::Free("OTHER.MIX"));
    EXPECT_FALSE(MixFileClass::Cache("OTHER.MIX"));

    // A caller's buffer: used when it holds the body, refused when its room is unknown.
    std::vector<char> room(b.body().size());
    Buffer fits(room.data(), int(room.size()));
    ASSERT_TRUE(mix->Cache(&fits));
    EXPECT_EQ(mix->Image_Of(), room.data());
    EXPECT_EQ(std::memcmp(room.data(), b.body().data(), room.size()), 0);
    mix->Free();
    EXPECT_EQ(room[0], '['); // a caller's buffer is left alone
    // A pointer with size 0 could have any room behind it, so the call refuses to write there. A
    // null pointer with size 0 is refused as well.
    Buffer unknown(room.data(), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mix->Cache(&unknown));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("room is not known"), std::string::npos);
    Buffer none(nullptr, 0);
    EXPECT_FALSE(mix->Cache(&none));
    Buffer small(room.data(), 10);
    // A buffer known to be too small is not an error: the call succeeds with memory of its own, as
    // the differing image address shows.
    ASSERT_TRUE(mix->Cache(&small));
    EXPECT_NE(mix->Image_Of(), room.data());
    mix->Free();

    // A wrong digest: the cache fails, the windows still serve every entry.
    MixBytes wrong = bytes;
    // Flips one bit in the last digest byte. Body, index and length stay as they were, so nothing
    // but the digest comparison can fail.
    wrong.back() ^= 1;
    // The file is replaced under the loaded archive. This works because the header and index it
    // read earlier still fit the new bytes.
    tree.data_file("D.MIX", Text(wrong));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mix->Cache());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("files: archive ") + mix->Archive_Name() +
                  " not cached: the digest does not match the body\n");
    EXPECT_EQ(mix->Image_Of(), nullptr);
    for (auto const& [name, contents] : Sample_Contents()) EXPECT_EQ(Read_Entry(name.c_str()), contents);
    // A cut digest fails the same way.
    MixBytes cut(bytes.begin(), bytes.end() - 5);
    tree.data_file("D.MIX", Text(cut));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mix->Cache());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the digest is cut short"), std::string::npos);
}

// Shapes are drawn straight from what the loaders hand out, so each is checked against its own
// entry: a frame whose pixels lie past the shape's end is emptied though the archive's bytes go
// on past it, whether the shape comes from a cached archive or from a loose file.
TEST(MixCache, ShapesAreCheckedOnTheirWayOut) {
    std::vector<uint8_t> shape = fixtures::make_shape_file(
        4, 4, {fixtures::pattern_frame(0, 0, 4, 4, 1, false), fixtures::pattern_frame(0, 0, 4, 4, 2, true)});
    const uint32_t past = uint32_t(shape.size() + 16);
    // Overwrites the pixel position in the header of frame 0, low byte first. It points 16 bytes
    // past the shape's end, but in S.MIX other bytes may lie there, so a check against the whole
    // archive would let it through.
    for (int k = 0; k < 4; ++k) shape[fixtures::shape_frame_header(0) + 20 + k] = uint8_t(past >> (8 * k));
    const std::string text(shape.begin(), shape.end());
    tv2test::GameTree tree;
    MixBuilder b;
    b.add("UNIT.SHP", text).add("AFTER.BIN", Pattern(4096, 3));
    b.add("CLEAN.SHP", Text(fixtures::make_shape_file(4, 4, {fixtures::pattern_frame(0, 0, 4, 4, 1, true)})));
    tree.data_file("S.MIX", Text(b.build()));
    tree.data_file("LOOSE.SHP", text);
    Archives archives;
    ASSERT_TRUE(archives.load("S.MIX")->Cache());
    for (char const* name : {"UNIT.SHP", "loose.shp"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        bool allocated = false;
        auto const* set = static_cast<SHPStruct const*>(Load_Alloc_Data(name, allocated));
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(set, nullptr);
        // From the cached archive the caller gets memory it does not own. The loose file comes as
        // a block the caller has to free, so the flag decides the delete below.
        EXPECT_EQ(allocated, std::string(name) == "loose.shp");
        EXPECT_EQ(set->GetPixels(0), nullptr);
        EXPECT_NE(set->GetPixels(1), nullptr);
        EXPECT_EQ(log, std::string("files: shape ") + name +
                           " frame 0 has its pixels past the end of the file; it is left empty\n");
        if (allocated) delete[] static_cast<char const*>(static_cast<void const*>(set));
    }
    // The emptied frame stays empty and passes the next look-up without a word.
    testing::internal::CaptureStderr();
    auto const* again = static_cast<SHPStruct const*>(MixFileClass::Retrieve("unit.shp"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPixels(0), nullptr);
    // It was mended in a copy of its own: the cached image and every later read of the entry
    // hold the archive's bytes.
    void* image = nullptr;
    long size = 0;
    // Offset hands out the address in the raw image, while Retrieve hands out the checked shape.
    // For a mended shape these differ, for a clean one they are the same address.
    ASSERT_TRUE(MixFileClass::Offset("UNIT.SHP", &image, nullptr, nullptr, &size));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(static_cast<void const*>(again), image);
    EXPECT_EQ(std::string(static_cast<char const*>(image), size_t(size)), text);
    EXPECT_EQ(Read_Entry("UNIT.SHP"), text);
    // A clean shape is handed out from the image itself.
    ASSERT_TRUE(MixFileClass::Offset("CLEAN.SHP", &image, nullptr, nullptr, &size));
    EXPECT_EQ(MixFileClass::Retrieve("CLEAN.SHP"), image);
}
#else
// In this edition Cache answers true even for an archive that was not loaded, so its result says
// nothing about an image. Image_Of and Is_Open_From_Memory are what tell.
TEST(MixCache, ExpansionNeverHoldsBodies) {
    tv2test::GameTree tree;
    tree.data_file("D.MIX", Text(Sample(MixBuilder::Form::Flagged, true).build()));
    Archives archives;
    MixFileClass* mix = archives.load("D.MIX");
    EXPECT_TRUE(mix->Cache());
    EXPECT_TRUE(MixFileClass::Cache("NOT-LOADED.MIX"));
    EXPECT_EQ(mix->Image_Of(), nullptr);
    HXFileClass file("RULES.INI");
    ASSERT_TRUE(file.Open(READ));
    EXPECT_FALSE(file.Is_Open_From_Memory());
}

// The answer found first is kept, so removing the file goes unnoticed. Set_Name drops it even when
// the name is the same, and the next call looks again.
TEST(HXFile, AvailabilityIsRemembered) {
    tv2test::GameTree tree;
    std::string path = tree.data_file("GONE.TXT", "soon gone");
    HXFileClass file("GONE.TXT");
    EXPECT_TRUE(file.Is_Available());
    std::remove(path.c_str());
    EXPECT_TRUE(file.Is_Available());
    file.Set_Name("GONE.TXT");
    EXPECT_FALSE(file.Is_Available());
}
#endif

namespace {

// A stand-in for the cipher stack: a key block of 9 bytes whose first byte is the key, then
// 8-byte blocks xor-ed with it, pulled a whole block at a time as a block cipher does.
class ToyStraw : public Straw {
public:
    // Keeps a reference, so the source must outlive this straw. Start has to succeed before the
    // first Get, or the blocks would be xor-ed with a key of 0.
    explicit ToyStraw(Straw& source) : Source(source) {}
    // Takes the whole 9-byte key block from the source, though one byte of it is used, so that the
    // next read begins at the first sealed block. A shorter source gives false.
    bool Start() {
        uint8_t block[9];
        if (Source.Get(block, 9) != 9) return false;
        Key = block[0];
        return true;
    }
    // Bytes left over from a block wait for the next call: a Get of 6 pulls 8 and keeps 2, and a
    // following Get of 12 uses those 2 before it pulls two more blocks. It returns fewer than
    // asked when the source cannot fill a whole block, and drops a partial one.
    int Get(void* buffer, int length) override {
        int done = 0;
        auto* out = static_cast<uint8_t*>(buffer);
        while (done < length) {
            // Both counters begin at 0, so the first call loads a block through the same test as
            // every later one.
            if (Held == Used) {
                if (Source.Get(Block, 8) != 8) break;
                for (uint8_t& b : Block) b ^= Key;
                Held = 8;
                Used = 0;
            }
            out[done++] = Block[Used++];
        }
        return done;
    }

private:
    Straw& Source;
    uint8_t Key = 0;
    uint8_t Block[8] = {};
    int Held = 0;
    int Used = 0;
};

struct ToyCipher : MixIndexCipherClass {
    // Records the key that was passed in, so the test can check that it arrives here unchanged.
    PKey const* seen = nullptr;
    // On success the new straw passes to the caller. When the key block is cut short it is deleted
    // here and null reports the failure.
    Straw* Open_Index(Straw& source, PKey const* key) override {
        seen = key;
        auto* straw = new ToyStraw(source);
        if (!straw->Start()) {
            delete straw;
            return nullptr;
        }
        return straw;
    }
};

// Expects input already padded to whole 8-byte blocks, as ToyStraw drops a partial one. Xor is its
// own inverse, so the same 0x5A opens what it seals: a 0 byte is stored as 0x5A and read back as
// 0.
MixBytes Toy_Seal(MixBytes const& blocks) {
    MixBytes out = {0x5A, 1, 2, 3, 4, 5, 6, 7, 8};
    for (uint8_t b : blocks) out.push_back(b ^ 0x5A);
    return out;
}

} // namespace

TEST(MixArchive, EncipheredIndexThroughTheCipherSeam) {
    MixBuilder b;
    b.form(MixBuilder::Form::Flagged).digest().seal(Toy_Seal);
    b.add("ONE.TXT", "one").add("TWO.TXT", "second").add("THREE.TXT", Pattern(40, 9));
    MixBytes bytes = b.build();
    // 42 header and index bytes in 6 blocks after the 9-byte key block.
    EXPECT_EQ(bytes.size(), 4 + 9 + 48 + b.body().size() + 20);
    tv2test::GameTree tree;
    tree.data_file("SEALED.MIX", Text(bytes));
    ToyCipher cipher;
    // The cipher is a global pointer and the one set here lives on this test's stack. It has to be
    // put back, or later tests would call through a dangling pointer.
    MixIndexCipherClass* built_in = MixIndexCipher;
    MixIndexCipher = &cipher;
    Archives archives;
    // An address to recognise and no real key: ToyCipher stores it without looking at what it
    // points to.
    PKey const* key = reinterpret_cast<PKey const*>(&cipher);
    MixFileClass* mix = archives.load("SEALED.MIX", key);
    // With no cipher set, the second load must be refused even though a key is given. The archive
    // loaded before keeps the index it has already read.
    MixIndexCipher = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(archives.load("SEALED.MIX", key)->Is_Valid());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("enciphered index not available"),
              std::string::npos);
    MixIndexCipher = built_in;
    EXPECT_EQ(cipher.seen, key);
    ASSERT_TRUE(mix->Is_Valid());
    EXPECT_TRUE(mix->Has_Ciphered_Index());
    EXPECT_EQ(mix->Body_Start(), 4 + 9 + 48);
    EXPECT_EQ(Read_Entry("TWO.TXT"), "second");
    EXPECT_EQ(Read_Entry("THREE.TXT"), Text(Pattern(40, 9)));
#if !TV2_EDITION_QM
    EXPECT_TRUE(mix->Cache());
    EXPECT_EQ(Read_Entry("ONE.TXT"), "one");
#endif
}

// An index sealed with a key pair of the project's own: the private key seals, the public key
// (the engine's key) opens.
TEST(MixArchive, EncipheredIndexSealedWithAKeyPair) {
    tv2test::KeyPair pair = tv2test::make_key_pair(512, 29);
    PKey fast(pair.public_der.data(), pair.modulus_der.data());
    PKey slow(pair.private_der.data(), pair.modulus_der.data());
    int key_block = 0;
    // Runs inside the builder's build call and fills key_block through the reference, so key_block
    // holds its real value only after build has returned.
    auto seal = [&](MixBytes const& blocks) {
        RandomStraw random;
        // The random source is fed before the sealer draws its key from it. The unsigned product
        // wraps around, which is well defined and gives 64 different words.
        for (int i = 0; i < 64; ++i) random.Seed_Long(i * 2654435761u);
        BufferStraw source(blocks.data(), int(blocks.size()));
        PKStraw sealer(ENCRYPT, random);
        sealer.Key(&slow);
        sealer.Get_From(source);
        MixBytes out;
        uint8_t chunk[100];
        // Pulls the sealed bytes in pieces of up to 100 until nothing more comes. The key block
        // arrives first in the same stream, so the output is longer than the input.
        for (int n; (n = sealer.Get(chunk, sizeof chunk)) > 0;) out.insert(out.end(), chunk, chunk + n);
        key_block = sealer.Encrypted_Key_Length();
        return out;
    };
    for (int count : {1, 3, 8}) {
        SCOPED_TRACE(count);
        MixBuilder b;
        b.form(MixBuilder::Form::Flagged).digest().seal(seal);
        std::vector<std::pair<std::string, std::string>> contents;
        for (int i = 0; i < count; ++i) {
            contents.push_back(
                {"SEALED" + std::to_string(i) + ".TXT", Text(Pattern(size_t(10 + i * 37), i))});
            b.add(contents.back().first, contents.back().second);
        }
        MixBytes bytes = b.build();
        // Rounds header and index up to whole 8-byte blocks: 1 entry takes 18 bytes and gives 24,
        // 3 take 42 and give 48, 8 take 102 and give 104. For one entry the body then starts at 4
        // + 64 + 24 = 92.
        int index_blocks = (6 + 12 * count + 7) / 8 * 8;
        ASSERT_EQ(key_block, 64); // one block of 63 plain bytes carries the 56-byte key
        EXPECT_EQ(bytes.size(), size_t(4 + key_block + index_blocks) + b.body().size() + 20);
        tv2test::GameTree tree;
        tree.data_file("KEYED.MIX", Text(bytes));
        Archives archives;
        MixFileClass* mix = archives.load("KEYED.MIX", &fast);
        ASSERT_TRUE(mix->Is_Valid());
        EXPECT_TRUE(mix->Has_Ciphered_Index());
        EXPECT_EQ(mix->Entry_Count(), count);
        EXPECT_EQ(mix->Body_Start(), 4 + key_block + index_blocks);
        for (auto const& [name, data] : contents) EXPECT_EQ(Read_Entry(name.c_str()), data);
#if !TV2_EDITION_QM
        EXPECT_TRUE(mix->Cache());
        for (auto const& [name, data] : contents) EXPECT_EQ(Read_Entry(name.c_str()), data);
#endif
        // The wrong key opens nothing usable: the archive is refused, not misread.
        tv2test::KeyPair other = tv2test::make_key_pair(512, 30);
        PKey stranger(other.public_der.data(), other.modulus_der.data());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(archives.load("KEYED.MIX", &stranger)->Is_Valid());
        // Searches for the word alone, since the wrong key turns the header into arbitrary values
        // and these decide which check fails first.
        EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
    }
}

// The folder packer modders use: every regular file of the folder, by its own name.
TEST(MixPacker, PacksAFolder) {
    tv2test::TempDir source;
    source.write("RULES.INI", std::string("[General]\n"));
    source.write("empty.bin", std::string());
    source.write("Tiles.dat", Text(Pattern(3000, 7)));
    source.write("nested/SKIPPED.TXT", std::string("not packed"));
    for (bool digest : {false, true}) {
        SCOPED_TRACE(digest);
        tv2test::GameTree tree;
        std::string error;
        ASSERT_TRUE(tv2test::pack_folder(source.path(), tree.data() + "/PACKED.MIX", digest, digest, error))
            << error;
        Archives archives;
        MixFileClass* mix = archives.load("PACKED.MIX");
        ASSERT_TRUE(mix->Is_Valid());
        // Three and not four: the file in the nested folder is neither packed nor counted.
        EXPECT_EQ(mix->Entry_Count(), 3);
        EXPECT_EQ(mix->Has_Digest(), digest);
        EXPECT_EQ(Read_Entry("rules.ini"), "[General]\n");
        EXPECT_EQ(Read_Entry("EMPTY.BIN"), "");
        EXPECT_EQ(Read_Entry("TILES.DAT"), Text(Pattern(3000, 7)));
        EXPECT_FALSE(MixFileClass::Offset("SKIPPED.TXT"));
#if !TV2_EDITION_QM
        EXPECT_TRUE(mix->Cache());
#endif
    }
    // Names that differ only in case would share one id.
    tv2test::TempDir clash;
    // Needs a file system that tells case apart. On one that does not, the second write would
    // replace the first and there would be no clash to find.
    clash.write("a.txt", std::string("1"));
    clash.write("A.TXT", std::string("2"));
    std::string error;
    EXPECT_FALSE(tv2test::pack_folder(clash.path(), clash.file("OUT.MIX"), false, false, error));
    EXPECT_NE(error.find("share the id"), std::string::npos);
    // A failed pack leaves no output file behind, not even a partial one.
    EXPECT_FALSE(tv2test::exists(clash.file("OUT.MIX")));
}
