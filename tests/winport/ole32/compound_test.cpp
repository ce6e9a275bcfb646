// Compound files: the writer's layout against worked-out bytes, the reader against damaged files
// and files of an independent writer (libgsf), and our files read by olefile and the gsf tool.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/compound_file.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/kernel32/compound_check.h"
#include "winport/ole32/storage.h"

namespace {

using tv2port::Bytes;
using tv2port::Data;

// Special FAT words of the compound file format: end of a chain, an unused sector, and a sector
// that holds the FAT itself. The tests also use the free_sector value for a directory link that
// leads nowhere, since the format gives both the same bits.
constexpr uint32_t eoc = 0xFFFFFFFE;
constexpr uint32_t free_sector = 0xFFFFFFFF;
constexpr uint32_t fat_sector = 0xFFFFFFFD;

// The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by
// 24 would not fit a signed int. There is no bounds check: at + 3 must lie inside the image.
uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// Patches a little-endian word in place: 6000, which is 0x1770, is stored as 70 17 00 00.
void set32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bytes rise by 7 modulo 256 from the seed, so seed 2 starts 02 09 10 17. Different seeds tell
// streams apart, and the sequence repeats after 256 bytes.
Bytes pattern(std::size_t size, unsigned seed) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; i++) out[i] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
    return out;
}

// Each stream gets its own copy of the bytes. If a name occurs twice, the later pair replaces the
// earlier.
Data make_data(const std::vector<std::pair<std::u16string, Bytes>>& streams) {
    Data d;
    for (const auto& [name, bytes] : streams) d.streams[name] = std::make_shared<Bytes>(bytes);
    return d;
}

// Offsets of sector s and of directory entry e in a 512-byte-sector image.
std::size_t sector_at(uint32_t s) {
    // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 1 at 1024.
    return (std::size_t{s} + 1) * 512;
}
// Takes the directory's first sector from the header and steps 128 bytes per entry, four to a
// sector. It does not follow the FAT, so entry 4 and beyond are found only if the directory's
// sectors lie next to each other.
std::size_t entry_at(const Bytes& image, std::size_t e) {
    return sector_at(le32(image, 0x30)) + 128 * e;
}
// Reads the location of the first FAT sector from the header. That sector has 128 words, so s
// should stay below 128.
std::size_t fat_word_at(const Bytes& image, uint32_t s) {
    return sector_at(le32(image, 0x4C)) + 4 * s;
}

// Keeps the low byte of each unit, which is enough for the names used here, all below 0x80.
std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) out += static_cast<char>(u);
    return out;
}

TEST(CompoundWrite, EmptyStorageIsTheThreeSectorFile) {
    const Bytes image = tv2port::compound_file(Data{});
    // 1536 bytes are the header, one directory sector and one FAT sector.
    ASSERT_EQ(image.size(), 1536u);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    EXPECT_EQ(0, std::memcmp(image.data(), signature, 8));
    struct Field {
        std::size_t at;
        int width;
        uint32_t value;
    };
    // The shifts 9 and 6 mean 512-byte sectors and 64-byte mini sectors. One FAT sector is counted
    // at 0x2C and located at 0x4C as sector 1, the directory starts at sector 0, and the mini FAT
    // and DIFAT chains are empty, hence the end marks.
    for (const Field& f : std::vector<Field>{{0x18, 2, 0x3E},
                                             {0x1A, 2, 3},
                                             {0x1C, 2, 0xFFFE},
                                             {0x1E, 2, 9},
                                             {0x20, 2, 6},
                                             {0x28, 4, 0},
                                             {0x2C, 4, 1},
                                             {0x30, 4, 0},
                                             {0x38, 4, 4096},
                                             {0x3C, 4, eoc},
                                             {0x40, 4, 0},
                                             {0x44, 4, eoc},
                                             {0x48, 4, 0},
                                             {0x4C, 4, 1},
                                             {0x50, 4, free_sector}}) {
        EXPECT_EQ(f.width == 2 ? le16(image, f.at) : le32(image, f.at), f.value) << "header offset " << f.at;
    }
    // Directory (sector 0): the root entry, then three empty entries.
    const std::size_t root = 512;
    const char16_t* name = u"Root Entry";
    for (int u = 0; u < 10; u++) EXPECT_EQ(le16(image, root + 2 * u), name[u]);
    // The length is in bytes and includes the terminator: 10 letters plus 1, times 2.
    EXPECT_EQ(le16(image, root + 0x40), 22);
    EXPECT_EQ(image[root + 0x42], 5);
    EXPECT_EQ(image[root + 0x43], 1);
    EXPECT_EQ(le32(image, root + 0x44), free_sector);
    EXPECT_EQ(le32(image, root + 0x48), free_sector);
    EXPECT_EQ(le32(image, root + 0x4C), free_sector);
    EXPECT_EQ(0, std::memcmp(&image[root + 0x60], "T2NP", 4));
    EXPECT_EQ(le32(image, root + 0x74), eoc);
    EXPECT_EQ(le32(image, root + 0x78), 0u);
    // A directory sector has room for four entries. The unused ones are zero apart from their
    // links, which must read as "none", because 0 would point at the root entry.
    for (int e = 1; e < 4; e++) {
        const std::size_t at = root + 128 * e;
        for (std::size_t i = 0; i < 0x44; i++) EXPECT_EQ(image[at + i], 0);
        EXPECT_EQ(le32(image, at + 0x44), free_sector);
        EXPECT_EQ(le32(image, at + 0x4C), free_sector);
        EXPECT_EQ(le32(image, at + 0x74), 0u);
    }
    // FAT (sector 1).
    EXPECT_EQ(le32(image, 1024), eoc);
    EXPECT_EQ(le32(image, 1028), fat_sector);
    for (std::size_t w = 2; w < 128; w++) EXPECT_EQ(le32(image, 1024 + 4 * w), free_sector);
}

TEST(CompoundWrite, SmallAndLargeStreamPlacement) {
    struct Case {
        std::size_t size;
        uint32_t mini_sectors;  // 0: regular sectors
        uint32_t large_sectors; // sectors of the stream itself
    };
    // 4095 and 4096 sit on either side of the cutoff. Streams below 4096 bytes go into 64-byte
    // mini sectors, so 100 bytes need 2 and 4095 need 64; a 4096-byte stream takes 8 regular
    // sectors.
    for (const Case& c : std::vector<Case>{{100, 2, 0}, {4095, 64, 0}, {4096, 0, 8}, {1, 1, 0}, {0, 0, 0}}) {
        SCOPED_TRACE(c.size);
        const Bytes data = pattern(c.size, 9);
        const Bytes image = tv2port::compound_file(make_data({{u"CONTENTS", data}}));
        const std::size_t root = entry_at(image, 0), item = entry_at(image, 1);
        EXPECT_EQ(le32(image, item + 0x78), c.size);
        // An empty stream has a directory entry but no chain, so the file is no larger than one
        // without streams.
        if (c.size == 0) {
            EXPECT_EQ(le32(image, item + 0x74), eoc);
            EXPECT_EQ(le32(image, root + 0x74), eoc);
            EXPECT_EQ(image.size(), 1536u);
        } else if (c.mini_sectors) {
            // The mini stream comes first; its root size is whole mini sectors.
            EXPECT_EQ(le32(image, item + 0x74), 0u);
            // 100 bytes give a root size of 128, the two mini sectors in full, while the stream's
            // own entry keeps the exact 100.
            EXPECT_EQ(le32(image, root + 0x78), c.mini_sectors * 64);
            const uint32_t mini_start = le32(image, root + 0x74);
            EXPECT_EQ(mini_start, 0u);
            EXPECT_EQ(0, std::memcmp(&image[sector_at(mini_start)], data.data(), data.size()));
            const uint32_t mini_fat = le32(image, 0x3C);
            EXPECT_EQ(le32(image, 0x40), 1u);
            // The mini FAT links each mini sector to the next. For two of them the words are 1 and
            // end of chain, and the word after them must still be free.
            for (uint32_t m = 0; m < c.mini_sectors; m++)
                EXPECT_EQ(le32(image, sector_at(mini_fat) + 4 * m), m + 1 == c.mini_sectors ? eoc : m + 1);
            EXPECT_EQ(le32(image, sector_at(mini_fat) + 4 * c.mini_sectors), free_sector);
        } else {
            EXPECT_EQ(le32(image, item + 0x74), 0u);
            EXPECT_EQ(le32(image, root + 0x74), eoc);
            EXPECT_EQ(le32(image, 0x3C), eoc);
            // Eight sectors give the FAT words 1 to 7 followed by the end mark.
            for (uint32_t s = 0; s < c.large_sectors; s++)
                EXPECT_EQ(le32(image, fat_word_at(image, s)), s + 1 == c.large_sectors ? eoc : s + 1);
            EXPECT_EQ(0, std::memcmp(&image[sector_at(0)], data.data(), data.size()));
        }
    }
}

TEST(CompoundWrite, DirectoryOrderTreeAndColours) {
    struct Case {
        std::vector<std::u16string> names;
        std::vector<std::u16string> order;
        uint32_t root_child;
        std::vector<std::array<uint32_t, 3>> links; // per item in order: left, right, colour
    };
    const uint32_t none = 0xFFFFFFFF;
    // Names sort by length first and then without regard to case: "Version" with 7 units precedes
    // "CONTENTS" with 8, and "A" precedes "b". The middle item tops the tree, entry 3 of four or
    // entry 2 of two or three. Colour 0 is red and marks the lone item on an unfilled lowest
    // level, which keeps the number of black entries equal on every path.
    for (const Case& c : std::vector<Case>{
             {{u"CONTENTS", u"Version", u"GameType"},
              {u"Version", u"CONTENTS", u"GameType"},
              2,
              {{none, none, 1}, {1, 3, 1}, {none, none, 1}}},
             {{u"Beta", u"Alfa"}, {u"Alfa", u"Beta"}, 2, {{none, none, 0}, {1, none, 1}}},
             {{u"b", u"A", u"c", u"D"},
              {u"A", u"b", u"c", u"D"},
              3,
              {{none, none, 0}, {1, none, 1}, {2, 4, 1}, {none, none, 1}}},
         }) {
        std::vector<std::pair<std::u16string, Bytes>> streams;
        for (const auto& n : c.names) streams.push_back({n, pattern(10, 1)});
        const Bytes image = tv2port::compound_file(make_data(streams));
        EXPECT_EQ(le32(image, entry_at(image, 0) + 0x4C), c.root_child);
        for (std::size_t i = 0; i < c.order.size(); i++) {
            const std::size_t e = entry_at(image, i + 1);
            std::u16string name;
            // The stored length counts the terminator, so the loop stops one unit short of it: "b"
            // has length 4, two units, of which one is read.
            for (unsigned u = 0; u + 1 < le16(image, e + 0x40) / 2u; u++) name += le16(image, e + 2 * u);
            EXPECT_EQ(narrow(name), narrow(c.order[i]));
            EXPECT_EQ(le32(image, e + 0x44), c.links[i][0]) << narrow(name);
            EXPECT_EQ(le32(image, e + 0x48), c.links[i][1]) << narrow(name);
            EXPECT_EQ(image[e + 0x43], c.links[i][2]) << narrow(name);
        }
    }
}

TEST(CompoundWrite, LongNamesAreCutTo31Units) {
    const std::u16string long_name = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"; // 40 units
    // "CONTENTS" is added because the reader refuses a file without it, and this test reads the
    // image back.
    const Bytes image = tv2port::compound_file(make_data({{long_name, pattern(5, 0)}, {u"CONTENTS", {1}}}));
    // "CONTENTS" is shorter and sorts first.
    const std::size_t e = entry_at(image, 2);
    // 31 units and the terminator fill the 64-byte name field exactly, which puts the terminator
    // at byte 62.
    EXPECT_EQ(le16(image, e + 0x40), 64);
    for (int u = 0; u < 31; u++) EXPECT_EQ(le16(image, e + 2 * u), long_name[u]);
    EXPECT_EQ(le16(image, e + 62), 0);
    Data back;
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
    EXPECT_EQ(back.streams.count(long_name.substr(0, 31)), 1u);
}

TEST(CompoundWrite, TooMuchDataIsRefused) {
    // 13,843 sectors besides the FAT hold the streams, the directory and the mini tables.
    EXPECT_TRUE(tv2port::compound_file(make_data({{u"CONTENTS", Bytes(13842 * 512)}})).size() > 0);
    // One sector beyond the limit yields an empty result. The limit follows from the header's 109
    // FAT slots: 109 times 128 words describe 13,952 sectors, and 109 of those are the FAT itself,
    // leaving 13,843. With one directory sector, a stream can have 13,842.
    EXPECT_TRUE(tv2port::compound_file(make_data({{u"CONTENTS", Bytes(13843 * 512)}})).empty());
}

TEST(CompoundRead, RoundTripKeepsEveryStream) {
    // The sizes cover both sides of the 4096-byte cutoff, a stream of many sectors and an empty
    // one; one name starts with a control character.
    const Data data = make_data({{u"CONTENTS", pattern(70000, 1)},
                                 {u"Version", pattern(4, 2)},
                                 {u"Scenario Description", pattern(4095, 3)},
                                 {u"Start Time", pattern(4096, 4)},
                                 {u"Empty", {}},
                                 {u"\x05SummaryInformation", pattern(200, 5)}});
    const Bytes image = tv2port::compound_file(data);
    Data back;
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
    // Equal counts, together with finding each written name below, rule out extra streams as well
    // as missing ones.
    ASSERT_EQ(back.streams.size(), data.streams.size());
    for (const auto& [name, bytes] : data.streams) {
        ASSERT_EQ(back.streams.count(name), 1u) << narrow(name);
        EXPECT_EQ(*back.streams[name], *bytes) << narrow(name);
    }
    // Even the stream named like a property set comes back as ordinary bytes and is not turned
    // into a property set.
    EXPECT_TRUE(back.property_sets.empty());
}

// Damaged copies of a written file, each patched in one place.
TEST(CompoundRead, DamagedFilesFailCleanly) {
    // The cases patch by position, so this layout matters. "Version" is entry 1 and lives in the
    // mini stream; "CONTENTS" is entry 2 and fills regular sectors 0 to 9, since 5000 bytes need
    // ten. Changing names or sizes here shifts the targets of the patches.
    const Data data = make_data({{u"CONTENTS", pattern(5000, 1)}, {u"Version", pattern(100, 2)}});
    const Bytes good = tv2port::compound_file(data);
    struct Case {
        const char* what;
        void (*patch)(Bytes&);
    };
    // Each patch breaks one rule the reader depends on. FAT word 9 ends the "CONTENTS" chain, so
    // setting it to 0 closes a loop over all ten sectors. A size of 6000 needs twelve sectors
    // where the chain has ten. Replacing the first letter of "CONTENTS" leaves a well-formed file
    // without the stream the reader requires.
    for (const Case& c : std::vector<Case>{
             {"sector shift 10", [](Bytes& b) { b[0x1E] = 10; }},
             {"mini sector shift 7", [](Bytes& b) { b[0x20] = 7; }},
             {"shorter than a header", [](Bytes& b) { b.resize(511); }},
             {"chain loops back", [](Bytes& b) { set32(b, fat_word_at(b, 9), 0); }},
             {"chain loops on itself", [](Bytes& b) { set32(b, fat_word_at(b, 0), 0); }},
             {"directory chain loops",
              [](Bytes& b) {
                  const uint32_t d = le32(b, 0x30);
                  set32(b, fat_word_at(b, d), d);
              }},
             {"chain shorter than the size", [](Bytes& b) { set32(b, entry_at(b, 2) + 0x78, 6000); }},
             {"sector past the end", [](Bytes& b) { set32(b, entry_at(b, 2) + 0x74, 0x7FFFFFF0); }},
             {"directory past the end", [](Bytes& b) { set32(b, 0x30, 0xFFFFFFF0); }},
             {"FAT sector past the end", [](Bytes& b) { set32(b, 0x4C, 0xFFFFFFF9); }},
             {"root of the wrong type", [](Bytes& b) { b[entry_at(b, 0) + 0x42] = 1; }},
             {"mini chain past the mini stream", [](Bytes& b) { set32(b, entry_at(b, 1) + 0x74, 1000); }},
             {"no CONTENTS", [](Bytes& b) { b[entry_at(b, 2)] = 'X'; }},
         }) {
        // Every case starts from a fresh copy, so damage does not add up.
        Bytes image = good;
        c.patch(image);
        Data back;
        EXPECT_FALSE(tv2port::compound_streams(image.data(), image.size(), back)) << c.what;
    }
}

TEST(CompoundRead, DifatChainThroughDataEnds) {
    // The first DIFAT sector is a data sector whose words lead on through more data: the walk stops
    // after as many sectors as the file has, and the header's FAT entries still serve.
    Bytes image = tv2port::compound_file(make_data({{u"CONTENTS", Bytes(5000, 0)}}));
    // Sector 0 holds the stream's zeros, so read as a DIFAT sector its link word is 0 and leads
    // back to sector 0. Without a bound the walk would not end.
    set32(image, 0x44, 0);
    Data back;
    EXPECT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
}

TEST(CompoundRead, RepeatedFatSectorDoesNotGrowTheTable) {
    Bytes image = tv2port::compound_file(make_data({{u"CONTENTS", pattern(5000, 1)}}));
    const uint32_t fat = le32(image, 0x4C);
    // The FAT sector count is set to its maximum and all 109 header slots name the same sector.
    // The first slot is still right and describes the first 128 sectors, so the "CONTENTS" chain
    // can be followed as before.
    set32(image, 0x2C, 0xFFFFFFFF);
    for (int i = 0; i < 109; i++) set32(image, 0x4C + 4 * i, fat);
    Data back;
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
    EXPECT_EQ(*back.streams[u"CONTENTS"], pattern(5000, 1));
}

TEST(CompoundRead, EntriesSharingOneChainAreRefused) {
    // Three more entries on the 5,000-byte chain would copy it four times from an 8 KiB file.
    Bytes image = tv2port::compound_file(make_data({{u"B", pattern(10, 1)},
                                                    {u"C", pattern(10, 2)},
                                                    {u"D", pattern(10, 3)},
                                                    {u"CONTENTS", pattern(5000, 4)}}));
    // Sixteen blocks of 512: the header, ten sectors of "CONTENTS", one of mini stream, one of
    // mini FAT, two of directory for five entries, and the FAT.
    ASSERT_EQ(image.size(), 8192u);
    Data back;
    // The untouched image must read, so that the refusal below comes from the patches.
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
    // The one-letter names sort first, so entries 1 to 3 are B, C and D. A start of 0 and a size
    // of 5000 put them on the regular chain of "CONTENTS". Four times 5000 is 20,000 bytes, more
    // than twice the 8192-byte file.
    for (std::size_t e = 1; e <= 3; e++) {
        set32(image, entry_at(image, e) + 0x74, 0);
        set32(image, entry_at(image, e) + 0x78, 5000);
    }
    EXPECT_FALSE(tv2port::compound_streams(image.data(), image.size(), back));
}

// Streams hold what their sizes say, read from however long a chain: hundreds of entries on one
// long chain cost their sizes, not the chain once each. Sizes that add up to more than the file
// twice over are refused as before, and a chain that fails fails every entry on it.
TEST(CompoundRead, EntriesOnOneLongChainCostTheirSizes) {
    struct Case {
        const char* what;
        std::uint32_t size, cutoff;
        bool read;
    };
    // 600 streams share a chain of 400 sectors. At 100 bytes, 599 of them add 59,900 bytes to the
    // 204,800 of "CONTENTS"; at 5000 they would add nearly 3,000,000, which is refused. Cutoff 0
    // makes even the 100-byte streams come from regular sectors, not the mini stream.
    for (const Case& c : {Case{"size 0, cutoff 0", 0, 0, true}, Case{"size 100, cutoff 0", 100, 0, true},
                          Case{"size 5000, cutoff 4096", 5000, 4096, false}}) {
        SCOPED_TRACE(c.what);
        const Bytes image = tv2test::compound_shared_chain(600, 400, c.size, c.cutoff);
        ASSERT_FALSE(image.empty());
        Data back;
        tv2test::MemoryMeter meter;
        ASSERT_EQ(tv2port::compound_streams(image.data(), image.size(), back), c.read);
        // Copying the whole chain for each of the 600 entries would take about 123 million bytes,
        // so this bound fails if the reader does that, even for a moment.
        EXPECT_LT(meter.peak(), 4 * image.size());
        if (!c.read) continue;
        ASSERT_EQ(back.streams.size(), 600u);
        EXPECT_EQ(back.streams[u"CONTENTS"]->size(), 400u * 512);
        // The root and 600 streams make 601 directory entries, which need 151 sectors at four
        // each; the shared chain starts right after them.
        const std::size_t chain = sector_at(le32(image, 0x30) + 151);
        EXPECT_EQ(*back.streams[u"S600"],
                  Bytes(image.begin() + long(chain), image.begin() + long(chain + c.size)));
    }
    Bytes cut = tv2test::compound_shared_chain(600, 400, 0, 0);
    // Removes the last sector. The read must fail as a whole although all streams but "CONTENTS"
    // have size 0.
    cut.resize(cut.size() - 512);
    Data back;
    EXPECT_FALSE(tv2port::compound_streams(cut.data(), cut.size(), back));
}

TEST(CompoundRead, ChainLongerThanTheSizeIsCut) {
    const Bytes data = pattern(5000, 1);
    Bytes image = tv2port::compound_file(make_data({{u"CONTENTS", data}}));
    // 4500 bytes need nine of the chain's ten sectors, and the spare one is tolerated, whereas a
    // chain too short for its size is refused. The new size stays above 4096 so that the stream is
    // still looked up in regular sectors.
    set32(image, entry_at(image, 1) + 0x78, 4500);
    Data back;
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
    EXPECT_EQ(*back.streams[u"CONTENTS"], Bytes(data.begin(), data.begin() + 4500));
}

TEST(CompoundRead, SiblingLinksBackToVisitedEntriesAreWalkedOnce) {
    Bytes image = tv2port::compound_file(
        make_data({{u"A", pattern(3, 1)}, {u"CONTENTS", pattern(30, 2)}, {u"GameType", pattern(5, 3)}}));
    // "A" (entry 1) points back at the tree's top and at itself.
    set32(image, entry_at(image, 1) + 0x44, 2);
    // Entry 2, "CONTENTS", tops the tree, so the left link makes a loop of two entries and the
    // right one a loop of one. The reader has to end the walk and still report each stream once.
    set32(image, entry_at(image, 1) + 0x48, 1);
    Data back;
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
    EXPECT_EQ(back.streams.size(), 3u);
}

TEST(CompoundRead, SameNameTwiceTheLaterVisitedWins) {
    // "C" (entry 3) is the tree's top and is walked first; "A" (entry 1), deepest on the left, last:
    // renamed to the same name, "A"'s bytes are kept.
    Bytes image = tv2port::compound_file(make_data(
        {{u"A", pattern(3, 1)}, {u"B", pattern(30, 2)}, {u"C", pattern(5, 3)}, {u"CONTENTS", {1}}}));
    // Checks that the unpatched image reads before two of its entries are renamed.
    Data probe;
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), probe));
    // Overwrites the low byte of the name's first unit. The high byte is already 0 and the length
    // stays the same, so the name becomes exactly "Q".
    image[entry_at(image, 1)] = 'Q';
    image[entry_at(image, 3)] = 'Q';
    Data back;
    ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
    EXPECT_EQ(*back.streams[u"Q"], pattern(3, 1));
}

class GsfFiles : public ::testing::Test {
protected:
    // Runs the separate writer program and returns the file it made. The file name is built from
    // sector size and variant, and a test below rebuilds the same name, so the two must stay in
    // step. The status check is an EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    Bytes write(unsigned sector_size, const char* variant) {
        const std::string path = dir.file("gsf_" + std::to_string(sector_size) + variant + ".cfb");
        const auto result = tv2test::run_child({TV2_GSF_WRITER, path, std::to_string(sector_size), variant});
        EXPECT_EQ(result.status, 0) << result.output;
        const std::string text = tv2test::read_file(path);
        return Bytes(text.begin(), text.end());
    }
    tv2test::TempDir dir;
};

TEST_F(GsfFiles, BothSectorSizesReadAsWritten) {
    for (unsigned sector_size : {512u, 4096u}) {
        SCOPED_TRACE(sector_size);
        const Bytes image = write(sector_size, "full");
        Data back;
        // One reader call serves both sector sizes, so the size has to come from the file's own
        // header.
        ASSERT_TRUE(tv2port::compound_streams(image.data(), image.size(), back));
        // The sub-storage's streams, its own "CONTENTS" included, are not read.
        std::map<std::u16string, Bytes> expected{{u"CONTENTS", pattern(70000, 1)},
                                                 {u"Version", pattern(4, 2)},
                                                 {u"Player House", pattern(100, 3)},
                                                 {u"Play Time", pattern(4095, 4)},
                                                 {u"Start Time", pattern(4096, 5)}};
        // The count matters here: a stream picked up from the sub-storage under another name would
        // pass the loop below.
        ASSERT_EQ(back.streams.size(), expected.size());
        for (const auto& [name, bytes] : expected) {
            ASSERT_EQ(back.streams.count(name), 1u) << narrow(name);
            EXPECT_EQ(*back.streams[name], bytes) << narrow(name);
        }
        // The check for files written by the port must say no to a file made by another writer.
        EXPECT_FALSE(tv2port_port_written_compound(
            dir.file("gsf_" + std::to_string(sector_size) + "full.cfb").c_str()));
    }
}

// The reader requires "CONTENTS" at the top level, so one found inside a sub-storage must not
// satisfy it.
TEST_F(GsfFiles, ContentsOnlyInsideASubStorageDoesNotCount) {
    const Bytes image = write(512, "sub-only");
    Data back;
    EXPECT_FALSE(tv2port::compound_streams(image.data(), image.size(), back));
}

// Our files through two independent readers: the streams and their bytes must be the same.
class OracleReaders : public ::testing::Test {
protected:
    // Writes one file with streams on both sides of the cutoff and an empty one. The tests take
    // the path for the outside readers and data for what those should find.
    void SetUp() override {
        data = make_data({{u"CONTENTS", pattern(9000, 1)},
                          {u"Version", pattern(4, 2)},
                          {u"Scenario Description", pattern(100, 3)},
                          {u"Start Time", pattern(4096, 4)},
                          {u"Play Time", pattern(4095, 5)},
                          {u"Empty", {}}});
        const Bytes image = tv2port::compound_file(data);
        path = dir.write("ours.sav", std::vector<unsigned char>(image.begin(), image.end()));
    }
    // Two lowercase digits per byte with no separator, the same form as Python's bytes.hex(), so
    // the outputs can be compared as text.
    static std::string hex(const Bytes& b) {
        std::string out;
        char two[3];
        for (uint8_t v : b) {
            std::snprintf(two, sizeof two, "%02x", v);
            out += two;
        }
        return out;
    }
    tv2test::TempDir dir;
    Data data;
    std::string path;
};

TEST_F(OracleReaders, OlefileReadsTheSameStreams) {
    // Prints one line per stream in sorted order. The expected text comes from a std::map, which
    // orders these plain ASCII names the same way, so neither side depends on the directory's own
    // order.
    const char* script = "import sys, olefile\n"
                         "o = olefile.OleFileIO(sys.argv[1])\n"
                         "for p in sorted(o.listdir(streams=True, storages=False)):\n"
                         "    print('/'.join(p) + '=' + o.openstream(p).read().hex())\n";
    const auto result = tv2test::run_child({"/usr/bin/python3", "-c", script, path});
    ASSERT_EQ(result.status, 0) << result.output;
    std::string expected;
    for (const auto& [name, bytes] : std::map<std::string, Bytes>{{"CONTENTS", pattern(9000, 1)},
                                                                  {"Empty", {}},
                                                                  {"Play Time", pattern(4095, 5)},
                                                                  {"Scenario Description", pattern(100, 3)},
                                                                  {"Start Time", pattern(4096, 4)},
                                                                  {"Version", pattern(4, 2)}})
        expected += name + "=" + hex(bytes) + "\n";
    EXPECT_EQ(result.output, expected);
}

TEST_F(OracleReaders, GsfListsAndDumpsTheSameStreams) {
    const auto listed = tv2test::run_child({"/usr/bin/gsf", "list", path});
    ASSERT_EQ(listed.status, 0) << listed.output;
    // One row per member: kind, size, name.
    std::map<std::string, std::size_t> rows;
    std::istringstream lines(listed.output);
    std::string kind, name;
    std::size_t size = 0;
    // Drops the heading line, which would not parse as kind, size and name.
    std::getline(lines, name);
    // std::ws skips the padding before the name, and getline takes the rest of the row, so names
    // with spaces such as "Start Time" stay whole.
    while (lines >> kind >> size && std::getline(lines >> std::ws, name))
        if (kind == "f") rows[name] = size;
    std::map<std::string, std::size_t> expected;
    for (const auto& [stream, bytes] : data.streams) expected[narrow(stream)] = bytes->size();
    EXPECT_EQ(rows, expected);
    // The listing proves names and sizes; fetching every stream proves the bytes, the empty stream
    // included.
    for (const auto& [name, bytes] : data.streams) {
        const auto cat = tv2test::run_child({"/usr/bin/gsf", "cat", path, narrow(name)});
        ASSERT_EQ(cat.status, 0) << cat.output;
        EXPECT_EQ(Bytes(cat.output.begin(), cat.output.end()), *bytes) << narrow(name);
    }
    const auto dumped = tv2test::run_child({"/usr/bin/gsf", "dump", path, "Version"});
    ASSERT_EQ(dumped.status, 0) << dumped.output;
    // "Version" is pattern(4, 2): 2, 9, 16 and 23, printed in hexadecimal.
    EXPECT_NE(dumped.output.find("02 09 10 17"), std::string::npos) << dumped.output;
}

} // namespace
