// Memory files, whole-file loading, packed blocks read from files and the expansion's file cache.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/ramfile.h"
#include "files/shpref.h"
#include "tests/fixtures/codec_fixtures.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Building the string from the iterator pair keeps the zero bytes that packed headers contain.
std::string As_Text(Bytes const& b) {
    return std::string(b.begin(), b.end());
}

// A packed block: total, header (method, 0, size, extra count), extra bytes, packed data.
Bytes Packed_Block(uint8_t method, uint32_t size, Bytes const& extra, Bytes const& data) {
    // The total leaves out its own two bytes but counts the eight header bytes after them. With 3
    // extra bytes and 300 of data it is 8 + 3 + 300 = 311, in a block 313 bytes long.
    uint32_t total = 8 + uint32_t(extra.size() + data.size());
    // Numbers are stored low byte first, so a total of 311 becomes 0x37, 0x01. The total has two
    // bytes here, so extra and data together must stay below 65528 bytes. The size is written as
    // given and not compared with the data, which lets a case announce more than it holds.
    Bytes out = {uint8_t(total),
                 uint8_t(total >> 8),
                 method,
                 0,
                 uint8_t(size),
                 uint8_t(size >> 8),
                 uint8_t(size >> 16),
                 uint8_t(size >> 24),
                 uint8_t(extra.size()),
                 uint8_t(extra.size() >> 8)};
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace

// Two file objects use the same caller-owned array one after the other, so what the first writes
// is what the second must read.
TEST(RAMFile, BlockBehaviour) {
    char block[100];
    std::memset(block, 'z', sizeof block);
    RAMFileClass file(block, 100);
    EXPECT_EQ(file.Size(), 100);
    EXPECT_STREQ(file.File_Name(), "UNKNOWN");
    ASSERT_TRUE(file.Open(WRITE));
    EXPECT_FALSE(file.Open(READ)); // already open
    // Opening for WRITE empties the file but not its room: the size falls to 0, and the 150-byte
    // write below is still cut to the block's 100 bytes.
    EXPECT_EQ(file.Size(), 0);
    std::vector<char> data(150, 'q');
    EXPECT_EQ(file.Write(data.data(), 150), 100);
    EXPECT_EQ(file.Seek(0, SEEK_END_OF_FILE), 100);
    EXPECT_EQ(file.Read(data.data(), 10), 0); // no read rights
    // Create is refused while the file is open. Further down it succeeds on a closed file and
    // leaves it with size 0.
    EXPECT_FALSE(file.Create());
    file.Close();

    // This file covers the first 20 bytes of the same block, which now hold the 'q' bytes written
    // above instead of the 'z' filling.
    RAMFileClass both(block, 20);
    ASSERT_TRUE(both.Open(READWRITE));
    // READWRITE keeps the contents and the size, unlike WRITE.
    EXPECT_EQ(both.Size(), 20);
    both.Close();
    ASSERT_TRUE(both.Open(READ));
    // Seeks are held between 0 and the size: 50 stops at 20, 20 - 5 gives 15, and 15 - 50 stops at
    // 0.
    EXPECT_EQ(both.Seek(50, SEEK_START), 20);
    EXPECT_EQ(both.Seek(-5, SEEK_CURRENT), 15);
    EXPECT_EQ(both.Seek(-50, SEEK_CURRENT), 0);
    EXPECT_EQ(both.Seek(3, 9), 0);
    both.Close();
    EXPECT_EQ(both.Seek(5, SEEK_START), 0); // closed: unchanged

    // A closed file reads from the start every time and stays closed.
    for (int round = 0; round < 2; ++round) {
        char got[4] = {};
        EXPECT_EQ(both.Read(got, 4), 4);
        EXPECT_EQ(std::string(got, 4), "qqqq");
        EXPECT_FALSE(both.Is_Open());
    }
    EXPECT_TRUE(both.Create());
    EXPECT_EQ(both.Size(), 0);

    // With neither a block nor a length there is nothing to open, and transfers answer 0 bytes.
    RAMFileClass none(nullptr, 0);
    EXPECT_FALSE(none.Open(READ));
    EXPECT_EQ(none.Read(block, 4), 0);
    EXPECT_EQ(none.Write(block, 4), 0);
}

// Given a length but no block, the file supplies its own 64 bytes. Seeking past the written part
// while open for WRITE extends the size, so the gap becomes readable and has to hold zeros.
TEST(RAMFile, OwnBlockIsZeroBeforeASeekReachesIt) {
    RAMFileClass file(nullptr, 64);
    ASSERT_TRUE(file.Open(WRITE));
    EXPECT_EQ(file.Write("ab", 2), 2);
    EXPECT_EQ(file.Seek(40, SEEK_START), 40);
    EXPECT_EQ(file.Size(), 40);
    file.Close();
    // The 'x' filling proves that the zeros checked below came from the file. The vector has
    // exactly 40 bytes, so the read that asks for 64 must stop at the file's size.
    std::vector<char> back(40, 'x');
    ASSERT_TRUE(file.Open(READ));
    EXPECT_EQ(file.Read(back.data(), 64), 40);
    EXPECT_EQ(std::string(back.data(), 2), "ab");
    EXPECT_EQ(std::string(back.data() + 2, 38), std::string(38, '\0'));
}

// Each case writes a block to a file, unpacks it and checks the answer, the bytes, the extra bytes
// and the messages on stderr. The second half reads two blocks through one open file.
TEST(LoadUncompress, BlocksAndBuffers) {
    Bytes plain;
    for (int i = 0; i < 300; ++i) plain.push_back(uint8_t("pattern"[i % 7]));
    // The stream yields 7 + 63 + 230 = 300 bytes. Both copies start at offset 0 and run into bytes
    // they have just written, which repeats the pattern. They begin at output positions 7 and 70,
    // both multiples of 7, so the pattern stays in step.
    Bytes lcw = tv2test::LcwStream()
                    .literal(Bytes(plain.begin(), plain.begin() + 7))
                    .medium_copy(63, 0)
                    .long_copy(230, 0)
                    .end()
                    .bytes();
    // `in_place` makes the packed and the unpacked bytes share one buffer, and `extra` is what
    // must arrive in the caller's extra array.
    struct Case {
        char const* what;
        Bytes block;
        bool in_place;
        unsigned result;
        Bytes extra;
    };
    // Three of the cases are malformed and answer 0: a total of 7 is less than the eight header
    // bytes it must cover, a total of 9 leaves room for one extra byte where five are announced,
    // and the last ends after four of the ten leading bytes.
    const Case cases[] = {
        {"stored", Packed_Block(0, 300, {}, plain), false, 300, {}},
        {"lcw", Packed_Block(4, 300, {}, lcw), false, 300, {}},
        {"lcw in place", Packed_Block(4, 300, {}, lcw), true, 300, {}},
        {"stored with extra", Packed_Block(0, 300, {'e', 'x', 't'}, plain), false, 300, {'e', 'x', 't'}},
        {"lcw with extra, in place", Packed_Block(4, 300, {1, 2, 3, 4, 5}, lcw), true, 300, {1, 2, 3, 4, 5}},
        {"total below header", Bytes{7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0, {}},
        {"extra past total", Bytes{9, 0, 0, 0, 1, 0, 0, 0, 5, 0, 'a'}, false, 0, {}},
        {"cut header", Bytes{20, 0, 4, 0}, false, 0, {}},
        // The decoder answers the header's size whatever it could write, and says so.
        {"size past destination", Packed_Block(0, 5000, {}, plain), false, 5000, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        tv2test::GameTree tree;
        tree.data_file("PACKED.BIN", As_Text(c.block));
        HXFileClass file("PACKED.BIN");
        // The 0xEE filling keeps untouched bytes from passing for unpacked ones.
        std::vector<uint8_t> pack(1024, 0xEE), dest(1024, 0xEE);
        Buffer pack_buffer(pack.data(), int(pack.size()));
        Buffer dest_buffer(c.in_place ? pack.data() : dest.data(), 1024);
        uint8_t extra[8] = {};
        // Capturing covers just the call, so the log holds only what unpacking reported.
        testing::internal::CaptureStderr();
        unsigned got = Load_Uncompress(file, pack_buffer, dest_buffer, extra, sizeof extra);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.result);
        // The file was closed on entry, so Load_Uncompress opened it itself and must close it
        // again, on failure too.
        EXPECT_FALSE(file.Is_Open());
        // A result of 300 marks the good cases, which must also be silent. The others, including
        // the one that answers 5000, must leave a message.
        if (c.result == 300) {
            uint8_t const* out = c.in_place ? pack.data() : dest.data();
            EXPECT_EQ(Bytes(out, out + 300), plain);
            EXPECT_EQ(Bytes(extra, extra + c.extra.size()), c.extra);
            EXPECT_EQ(log, "");
        } else {
            EXPECT_NE(log, "");
        }
    }
    // An open file stays open and reads on from where it was.
    tv2test::GameTree tree;
    // The first block takes 2 + 8 + 4 = 14 bytes, so the second call has to start at offset 14.
    // The second block carries one extra byte, and no extra buffer is passed: the 9 must be
    // skipped and not show up before "yz".
    Bytes two = Packed_Block(0, 4, {}, {'a', 'b', 'c', 'd'});
    Bytes second = Packed_Block(0, 2, {9}, {'y', 'z'});
    two.insert(two.end(), second.begin(), second.end());
    tree.data_file("TWO.BIN", As_Text(two));
    HXFileClass file("TWO.BIN");
    ASSERT_TRUE(file.Open(READ));
    std::vector<uint8_t> pack(64), dest(64);
    EXPECT_EQ(Load_Uncompress(file, Buffer(pack.data(), 64), Buffer(dest.data(), 64)), 4u);
    EXPECT_EQ(Load_Uncompress(file, Buffer(pack.data(), 64), Buffer(dest.data(), 64)), 2u);
    EXPECT_EQ(std::string(dest.begin(), dest.begin() + 2), "yz");
    EXPECT_TRUE(file.Is_Open());
    HXFileClass missing("MISSING.BIN");
    EXPECT_EQ(Load_Uncompress(missing, Buffer(pack.data(), 64), Buffer(dest.data(), 64)), 0u);
}

// One block shared by the packed and the unpacked bytes: stored data that fill it overlap their
// copy, and data larger than the block are cut to it while the header's size is still the answer.
TEST(LoadUncompress, StoredDataInPlace) {
    // 1016 bytes of data and the eight header bytes make a total of 1024, exactly the shared
    // block. The second case reaches the same total with 8 + 4 + 1012.
    Bytes filling(1016);
    // Neighbouring bytes differ by 7 and the sequence repeats only after 256 bytes, so a copy that
    // slipped by a few bytes or overwrote its own source shows up as a mismatch.
    for (size_t i = 0; i < filling.size(); ++i) filling[i] = uint8_t(i * 7 + 1);
    struct Case {
        char const* what;
        Bytes block;
        unsigned result;
        size_t kept; // bytes of `filling` at the start of the block afterwards
        bool logged;
    };
    const Case cases[] = {
        {"filling the block", Packed_Block(0, 1016, {}, filling), 1016, 1016, false},
        {"filling the block after extra bytes",
         Packed_Block(0, 1012, {1, 2, 3, 4}, Bytes(filling.begin(), filling.begin() + 1012)), 1012, 1012,
         false},
        {"a header larger than the data",
         Packed_Block(0, 5000, {}, Bytes(filling.begin(), filling.begin() + 600)), 5000, 600, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        tv2test::GameTree tree;
        tree.data_file("INPLACE.BIN", As_Text(c.block));
        HXFileClass file("INPLACE.BIN");
        std::vector<uint8_t> block(1024, 0xEE);
        Buffer shared(block.data(), int(block.size()));
        uint8_t extra[4] = {};
        testing::internal::CaptureStderr();
        unsigned got = Load_Uncompress(file, shared, shared, extra, sizeof extra);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.result);
        // Only the first `kept` bytes are compared. In the last case that is the 600 bytes the
        // block really holds, although the answer is 5000.
        EXPECT_EQ(Bytes(block.begin(), block.begin() + long(c.kept)),
                  Bytes(filling.begin(), filling.begin() + long(c.kept)));
        EXPECT_EQ(log.empty(), !c.logged) << log;
    }
}

TEST(WholeFile, LoadAllocData) {
    tv2test::GameTree tree;
    tree.data_file("WHOLE.TXT", "whole file");
    HXFileClass file("WHOLE.TXT");
    // The caller owns the returned block and frees it as a char array. The length is passed
    // explicitly when comparing, so no terminating zero is relied on.
    std::unique_ptr<char[]> block(static_cast<char*>(Load_Alloc_Data(file)));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block.get(), 10), "whole file");
    HXFileClass missing("NOPE.TXT");
    EXPECT_EQ(Load_Alloc_Data(missing), nullptr);
}

#if !TV2_EDITION_QM
TEST(WholeFile, PictureAndCachedImages) {
    tv2test::GameTree tree;
    Bytes screen(64000);
    // 64000 bytes divided by 250 run through the values 0 to 255, so each value fills a run of 250
    // bytes and a misplaced part is noticed.
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = uint8_t(i / 250);
    tree.data_file("SCREEN.CPS", As_Text(Packed_Block(0, 64000, {}, screen)));
    tree.data_file("LOOSE.TXT", "loose");
    tree.data_file("IMG.MIX", As_Text(tv2test::MixBuilder().add("INSIDE.TXT", "inside").build()));
    HXFileClass picture("SCREEN.CPS");
    std::vector<uint8_t> room(70000);
    Buffer shared(room.data(), int(room.size()));
    // One buffer serves as both packing room and destination. The answer is 8, not the 64000 bytes
    // unpacked.
    EXPECT_EQ(Load_Picture(picture, shared, shared, nullptr, 0, 0), 8u);
    EXPECT_EQ(Bytes(room.begin(), room.begin() + 64000), screen);

    MixFileClass mix("IMG.MIX", nullptr);
    bool allocated = true;
    // The archive is not cached yet, so the member is read into a new block that the caller must
    // delete.
    void const* inside = Load_Alloc_Data("INSIDE.TXT", allocated);
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(allocated);
    EXPECT_EQ(std::string(static_cast<char const*>(inside), 6), "inside");
    delete[] static_cast<char const*>(inside);
    ASSERT_TRUE(mix.Cache());
    // Once the archive is cached, the result points at the same bytes that Retrieve gives. The
    // flag turns false, and such a pointer must not be deleted.
    inside = Load_Alloc_Data("INSIDE.TXT", allocated);
    EXPECT_FALSE(allocated);
    EXPECT_EQ(inside, MixFileClass::Retrieve("INSIDE.TXT"));
    Wstring name("LOOSE.TXT");
    void const* loose = Load_Alloc_Data(name, &allocated);
    EXPECT_TRUE(allocated);
    EXPECT_EQ(std::string(static_cast<char const*>(loose), 5), "loose");
    delete[] static_cast<char const*>(loose);
    // The flag is still true from the loose file, so the check below shows that a failed load
    // resets it.
    EXPECT_EQ(Load_Alloc_Data("NOPE.TXT", allocated), nullptr);
    EXPECT_FALSE(allocated);
}
#else
// Follows one name through load, repeated lookup, forgetting and reload, then checks how names and
// the second argument decide between raw bytes and a shape object.
TEST(FileCache, OneCopyPerName) {
    tv2test::GameTree tree;
    std::string path = tree.data_file("ONCE.TXT", "read once");
    // Made before the first lookup: the port's folder listings are cached for a while.
    tree.data_file("UNITS.SHP.BAK", "not bytes");
    tree.data_file("PLAIN.DAT", "bytes");
    // The file is called ONCE.TXT on disk and is asked for in both cases below. The same pointer
    // must come back, so letter case does not make a second entry.
    void* first = FileSystem::LoadFile("once.txt", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(first), 9), "read once");
    std::remove(path.c_str());
    EXPECT_EQ(FileSystem::LoadFile("ONCE.TXT", false), first); // the disk is not read again
    // Starting from true shows that the call itself writes false: the cached bytes are not handed
    // over to the caller.
    bool allocated = true;
    EXPECT_EQ(FileSystem::LoadWholeFileEx("ONCE.TXT", allocated), first);
    EXPECT_FALSE(allocated);
    EXPECT_EQ(FileSystem_LoadWholeFileEx("ONCE.TXT", &allocated), first);
    EXPECT_FALSE(allocated);

    // Forgetting empties the entry's value but does not free the bytes, which is why `first` is
    // still deleted at the end.
    Uncache_Shape("ONCE.TXT");
    EXPECT_EQ(FileSystem::LoadFile("ONCE.TXT", false), nullptr); // gone from disk too
    tree.data_file("ONCE.TXT", "read twice");
    void* again = FileSystem::LoadFile("ONCE.TXT", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(again), 10), "read twice");
    // Two nodes with the key now: the forgotten one and the new one below it.
    int32_t key = MixFileClass::File_Id("ONCE.TXT");
    ASSERT_NE(FileCacheRoot, nullptr);
    EXPECT_EQ(FileCacheRoot->Key, key);
    EXPECT_EQ(FileCacheRoot->Value, nullptr);
    ASSERT_NE(FileCacheRoot->Left, nullptr);
    EXPECT_EQ(FileCacheRoot->Left->Key, key);
    EXPECT_EQ(FileCacheRoot->Left->Value, again);

    // The name has .SHP in the middle and the content is plain text, yet a shape object comes back
    // without being forced. It keeps the name as the caller spelled it.
    auto* shape = static_cast<SHPReference*>(FileSystem::LoadFile("units.shp.bak", false));
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->Name(), "units.shp.bak");
    // Passing true yields a shape object for a name without .SHP.
    auto* forced = static_cast<SHPReference*>(FileSystem::LoadFile("PLAIN.DAT", true));
    EXPECT_STREQ(forced->Name(), "PLAIN.DAT");
    bool made = false;
    Wstring missing("MISSING.DAT");
    EXPECT_EQ(Load_Cached_Or_Allocated_File_Wstring(missing, &made), nullptr);
    EXPECT_FALSE(made);

    // The test frees the loaded values itself and leaves the nodes to DestroyCache. No lookup may
    // come in between, as the nodes still point at the freed values.
    delete[] static_cast<char*>(first);
    delete[] static_cast<char*>(again);
    delete shape;
    delete forced;
    MixFileClass::DestroyCache();
    EXPECT_EQ(FileCacheRoot, nullptr);
}

TEST(FileCache, TreeOrder) {
    // Keys to the right when greater, equal keys to the left; finding skips forgotten nodes.
    int values[6] = {};
    std::vector<CacheNode*> nodes;
    CacheNode* root = nullptr;
    for (int32_t key : {50, 20, 70, 50, 80, -3}) {
        // The index is taken before push_back adds the node, so each node gets its own element of
        // `values`. The pointers are not null, which is what makes the nodes count as live.
        nodes.push_back(new CacheNode{nullptr, nullptr, key, &values[nodes.size()]});
        CacheTree_Insert(nodes.back(), root);
    }
    EXPECT_EQ(root, nodes[0]);
    EXPECT_EQ(root->Left, nodes[1]);
    EXPECT_EQ(root->Right, nodes[2]);
    // The second 50 goes left at the root because it is equal, then right at 20 because it is
    // greater. In the same way 80 ends up right of 70, and -3 left of 20.
    EXPECT_EQ(nodes[1]->Right, nodes[3]);
    EXPECT_EQ(nodes[2]->Right, nodes[4]);
    EXPECT_EQ(nodes[1]->Left, nodes[5]);
    EXPECT_EQ(CacheTree_Find(50, root), nodes[0]);
    // Clearing keeps the node in the tree and returns it. The next search for 50 passes over it
    // and reaches the second 50 under 20.
    EXPECT_EQ(CacheTree_Clear(50, root), nodes[0]);
    EXPECT_EQ(CacheTree_Find(50, root), nodes[3]);
    EXPECT_EQ(CacheTree_Find(60, root), nullptr);
    // The values live in a local array, so destroying the tree must free the nodes and nothing
    // they point at.
    CacheTree_Destroy(root);
}
#endif
