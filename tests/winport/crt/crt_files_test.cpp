// C-runtime path splitting, files over the generated data/mod/write tree, control word, time,
// random numbers and memcpy.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cstring>
#include <string>
#include <unistd.h>

#include "tests/fixtures/game_tree.h"
#include "winport/crt/crt_files.h"

namespace {

using tv2test::GameTree;

// Checks the port's C-runtime replacements against the results Windows programs expect. The path
// and memcpy tests walk tables of inputs and expected results, such as the one this type holds a
// row of. The file tests build a temporary game tree and check both what a call returns and which
// folder changed: reads may come from the data folder, while changes land in the write folder.
// Rounding mode, time source and random seed are process-wide, so those tests depend on what ran
// before them or put the state back.
struct Split {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
};

TEST(SplitPath, Parts) {
    // The extension starts at the last dot after the last separator: x.tar.gz splits into x.tar
    // and .gz, while the dot in a.b/c belongs to the folder. Both slashes separate, and .hidden is
    // all extension with an empty name.
    const Split cases[] = {
        {"C:\\GAME\\DATA\\MAP01.MAP", "C:", "\\GAME\\DATA\\", "MAP01", ".MAP"},
        {"a.b/c", "", "a.b/", "c", ""},
        {"rules.ini", "", "", "rules", ".ini"},
        {"x.tar.gz", "", "", "x.tar", ".gz"},
        {"D:name", "D:", "", "name", ""},
        {"", "", "", "", ""},
        {"dir\\", "", "dir\\", "", ""},
        {".hidden", "", "", "", ".hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled with "?" beforehand, so a part that is absent must really be written as an empty
        // string.
        char drive[_MAX_DRIVE] = "?", dir[_MAX_DIR] = "?", fname[_MAX_FNAME] = "?", ext[_MAX_EXT] = "?";
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
    }
    // Null outputs are skipped.
    char fname[_MAX_FNAME];
    _splitpath("C:\\A\\B.C", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "B");
}

TEST(SplitPath, LongPartsStayInsideWindowsBufferSizes) {
    std::string long_dir =
        "C:\\" + std::string(400, 'd') + "\\" + std::string(300, 'n') + "." + std::string(300, 'e');
    // Every buffer is one element longer than its Windows size, with a G in the extra place; a
    // write past the limit would replace it. For the drive that is index 3, after "C:" and its
    // terminator.
    char drive[_MAX_DRIVE + 1] = {0, 0, 0, 'G'};
    char dir[_MAX_DIR + 1];
    char fname[_MAX_FNAME + 1];
    char ext[_MAX_EXT + 1];
    dir[_MAX_DIR] = fname[_MAX_FNAME] = ext[_MAX_EXT] = 'G';
    _splitpath(long_dir.c_str(), drive, dir, fname, ext);
    EXPECT_EQ(drive[_MAX_DRIVE], 'G');
    EXPECT_EQ(dir[_MAX_DIR], 'G');
    EXPECT_EQ(fname[_MAX_FNAME], 'G');
    EXPECT_EQ(ext[_MAX_EXT], 'G');
    // The folder part is 402 characters, 400 letters and two backslashes, and is cut so that it
    // and its terminator just fill the buffer.
    EXPECT_EQ(std::strlen(dir), size_t{_MAX_DIR - 1});
    EXPECT_EQ(std::string(ext, 2), ".e");

    char path[_MAX_PATH + 1];
    path[_MAX_PATH] = 'G';
    _makepath(path, "C", long_dir.c_str(), "x", "ini");
    EXPECT_EQ(path[_MAX_PATH], 'G');
    EXPECT_EQ(std::strlen(path), size_t{_MAX_PATH - 1});
}

struct Make {
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
    const char* expected;
};

TEST(MakePath, Joins) {
    // A colon, a backslash or a dot is added only where the part lacks it: "C", "GAME", "X" and
    // "INI" give C:GAME\X.INI. A forward slash at the end of the folder also counts as a
    // separator, and null or empty parts add nothing.
    const Make cases[] = {
        {"C", "GAME", "X", "INI", "C:GAME\\X.INI"}, {"C:", "\\GAME\\", "X", ".INI", "C:\\GAME\\X.INI"},
        {nullptr, "a/", "b", nullptr, "a/b"},       {"", "", "name", "", "name"},
        {nullptr, nullptr, nullptr, "ext", ".ext"}, {"D", nullptr, nullptr, nullptr, "D:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[_MAX_PATH] = "junk";
        _makepath(out, c.drive, c.dir, c.fname, c.ext);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(CrtFiles, OpenReadsAndWritesThroughTheMapping) {
    GameTree tree;
    tree.data_file("Data.bin", "0123456789");
    int fd = _open("C:\\DATA.BIN", _O_RDONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_filelength(fd), 10);
    EXPECT_EQ(filelength(fd), 10);
    // Three bytes before the end of ten is offset 7, so the read that asks for eight gets the last
    // three; the zeroed buffer ends the string.
    EXPECT_EQ(_lseek(fd, -3, SEEK_END), 7);
    char buffer[8] = {};
    EXPECT_EQ(_read(fd, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "789");
    EXPECT_EQ(_close(fd), 0);
    EXPECT_EQ(_filelength(fd), -1);
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/Data.bin")) << "reading writes nothing";

    // Create with read access still goes to the write folder.
    fd = _open("new.bin", _O_RDONLY | _O_CREAT);
    ASSERT_GE(fd, 0);
    _close(fd);
    EXPECT_TRUE(tv2test::exists(tree.write_dir() + "/new.bin"));

    // Updating a data file works on a copy with its contents.
    fd = _open("data.bin", _O_RDWR | _O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "X", 1), 1);
    _close(fd);
    // The copy takes the data file's own spelling, Data.bin, although it was opened as data.bin.
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/Data.bin"), "0123456789X");
    EXPECT_EQ(tv2test::read_file(tree.data() + "/Data.bin"), "0123456789");

    // The first call removes the copy in the write folder. After that only the data file carries
    // the name, and the second call fails as if nothing were there.
    EXPECT_EQ(_unlink("DATA.BIN"), 0);
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/Data.bin"));
    EXPECT_EQ(_unlink("DATA.BIN"), -1) << "the data folder's file is never deleted";
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(tv2test::exists(tree.data() + "/Data.bin"));
}

TEST(CrtFiles, FopenModes) {
    GameTree tree;
    tree.data_file("game.ini", "[Options]\n");
    std::FILE* f = tv2_fopen("GAME.INI", "rb");
    ASSERT_NE(f, nullptr);
    char line[32] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "[Options]\n");
    std::fclose(f);
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/game.ini"));

    f = tv2_fopen("game.ini", "r+b");
    ASSERT_NE(f, nullptr) << "update copies the data file up";
    std::fseek(f, 0, SEEK_END);
    std::fputs("Speed=3\n", f);
    std::fclose(f);
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/game.ini"), "[Options]\nSpeed=3\n");
    EXPECT_EQ(tv2test::read_file(tree.data() + "/game.ini"), "[Options]\n");

    f = tv2_fopen("saves\\debug.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(tv2test::exists(tree.write_dir() + "/saves/debug.txt"));

    errno = 0;
    EXPECT_EQ(tv2_fopen("game.ini", nullptr), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(tv2_fopen("missing.ini", "r"), nullptr);
}

TEST(CrtFiles, WritesOutsideTheRootsAreRefused) {
    GameTree tree(false, false);
    tv2test::TempDir outside;
    std::string victim = outside.write("victim.txt", "safe");
    errno = 0;
    // The refusal has to come before the host opens the file, since O_TRUNC would already empty
    // it.
    EXPECT_EQ(_open(victim.c_str(), _O_WRONLY | _O_TRUNC), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(tv2_fopen(victim.c_str(), "w"), nullptr);
    EXPECT_EQ(_unlink(victim.c_str()), -1);
    EXPECT_EQ(tv2test::read_file(victim), "safe");
    int fd = _open(victim.c_str(), _O_RDONLY);
    EXPECT_GE(fd, 0) << "reading a host path is allowed";
    _close(fd);
}

TEST(CrtFiles, LinksOutOfTheWriteFolderAreNeverFollowed) {
    GameTree tree;
    tv2test::TempDir outside;
    tv2test::plant_links(tree, outside);
    std::string rules = tree.data_file("rules.ini", "data rules");
    struct Case {
        const char* name;
        const char* mode; // for tv2_fopen; null: _open with `flags`, "-": _unlink
        int flags;
    };
    const Case cases[] = {
        {"out_file", "w", 0},
        {"out_file", "a", 0},
        {"out_file", "r+", 0},
        {"out_dir\\new.txt", "w", 0},
        {"out_dir\\victim.txt", "wb+", 0},
        {"to_data\\rules.ini", "w", 0},
        {"out_file", nullptr, _O_WRONLY | _O_TRUNC},
        {"out_dir\\new.txt", nullptr, _O_WRONLY | _O_CREAT | _O_EXCL},
        {"out_dir\\victim.txt", nullptr, _O_RDWR},
        {"out_dir\\victim.txt", "-", 0},
        {"to_data\\rules.ini", "-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.mode ? c.mode : "_open"));
        // Cleared for each case, so the EACCES checked below comes from this call and not from the
        // one before.
        errno = 0;
        if (!c.mode) {
            int fd = _open(c.name, c.flags);
            EXPECT_EQ(fd, -1);
            if (fd >= 0) _close(fd);
        } else if (std::string(c.mode) == "-") {
            EXPECT_EQ(_unlink(c.name), -1);
        } else {
            std::FILE* f = tv2_fopen(c.name, c.mode);
            EXPECT_EQ(f, nullptr);
            if (f) {
                // Should an open succeed, this text goes through it, so the victim.txt comparison
                // also shows where the write landed.
                std::fputs("owned", f);
                std::fclose(f);
            }
        }
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(tv2test::read_file(outside.file("victim.txt")), "safe");
        EXPECT_FALSE(tv2test::exists(outside.file("new.txt")));
        EXPECT_EQ(tv2test::read_file(rules), "data rules");
    }

    // Links that stay in the write folder keep working.
    std::FILE* f = tv2_fopen("in_file", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("new b", f);
    std::fclose(f);
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/Saves/b.sav"), "new b");
    int fd = _open("in_dir\\c.sav", _O_WRONLY | _O_CREAT);
    ASSERT_GE(fd, 0);
    _close(fd);
    // The name differs in case from both the link and the file, so the lookup must ignore case on
    // each side of the link.
    EXPECT_EQ(_unlink("IN_DIR\\C.SAV"), 0);
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/Saves/c.sav"));
}

TEST(CrtFiles, APathTooLongForItsBufferFailsWithENAMETOOLONG) {
    GameTree tree;
    const tv2test::LongestPath longest = tv2test::longest_write_path(tree);
    const std::string& folders = longest.folders;
    const std::string& keep = longest.keep;
    const std::string name = folders + "\\keep.sav.bak"; // cut to 1,023 bytes it would be keep.sav
    // Reading is in the list too: a shortened name would open keep.sav, a different file, instead
    // of failing.
    for (const char* mode : {"w", "r+", "a", "r"}) {
        SCOPED_TRACE(mode);
        errno = 0;
        EXPECT_EQ(tv2_fopen(name.c_str(), mode), nullptr);
        EXPECT_EQ(errno, ENAMETOOLONG);
    }
    for (int flags : {_O_WRONLY | _O_TRUNC, _O_RDWR | _O_CREAT, _O_RDONLY}) {
        SCOPED_TRACE(flags);
        errno = 0;
        EXPECT_EQ(_open(name.c_str(), flags), -1);
        EXPECT_EQ(errno, ENAMETOOLONG);
    }
    errno = 0;
    EXPECT_EQ(_unlink(name.c_str()), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(tv2test::read_file(keep), "keep");
}

TEST(ControlWord, RoundingActsOnTheHost) {
    // The mask picks the bits to replace, so a mask of 0 only reads the word. _RC_CHOP under
    // _MCW_RC turns 0x9001F into 0x9031F, and clearing bit 0 later turns 0x9021F into 0x9021E.
    EXPECT_EQ(_controlfp(0, 0), 0x9001Fu);
    EXPECT_EQ(_controlfp(_RC_CHOP, _MCW_RC), 0x9031Fu);
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    EXPECT_EQ(_controlfp(_RC_DOWN, _MCW_RC), 0x9011Fu);
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    EXPECT_EQ(_controlfp(_RC_UP, _MCW_RC), 0x9021Fu);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // Bits outside the rounding control are kept without acting.
    EXPECT_EQ(_controlfp(0x0, 0x1), 0x9021Eu);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // A full mask sets the whole word back, which also returns the host to rounding to nearest for
    // the tests that follow.
    EXPECT_EQ(_controlfp(0x9001F, 0xFFFFFFFF), 0x9001Fu);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(RuntimeError, ExitsAt255WithTheMessage) {
    // The number is added to 6000 in the message, while the exit status is 255 for both.
    EXPECT_EXIT(__amsg_exit(2), testing::ExitedWithCode(255), "runtime error R6002\n");
    EXPECT_EXIT(__amsg_exit(31), testing::ExitedWithCode(255), "runtime error R6031\n");
}

std::int64_t after_2038() {
    // 2 to the power 32 plus 5: the low 32 bits are 5, which is what the stored value must show
    // while the return value stays whole.
    return 0x100000005ll;
}

TEST(Time, ThirtyTwoBitValues) {
    tv2_time_t stored = 0;
    tv2port::crt_testing::set_time_source(after_2038);
    EXPECT_EQ(tv2_time(&stored), 0x100000005ll);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(tv2_time(nullptr), 0x100000005ll);
    tv2port::crt_testing::set_time_source(nullptr);

    // One day before the epoch is 31 December 1969, so the year field, counted from 1900, is 69.
    tv2_time_t before_1970 = -86400;
    struct tm* t = tv2_gmtime(&before_1970);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tm_year, 69);
    EXPECT_EQ(t->tm_mday, 31);
    tv2_time_t max = INT32_MAX;
    t = tv2_gmtime(&max);
    EXPECT_EQ(t->tm_year, 138);
    EXPECT_NE(tv2_ctime(&max), nullptr);
    // Copied, because the result may point to storage that later time calls reuse, and mktime
    // writes to the structure it is given. Going to local time and back must give the same second.
    struct tm copy = *tv2_localtime(&max);
    EXPECT_EQ(tv2_mktime(&copy), INT32_MAX);
    EXPECT_EQ(tv2_gmtime(nullptr), nullptr);
}

TEST(Rand, WindowsSequence) {
    // Holds only if nothing in this process has drawn a number or set a seed before; the unseeded
    // sequence equals the one for seed 1.
    EXPECT_EQ(tv2_rand(), 41) << "unseeded";
    EXPECT_EQ(tv2_rand(), 18467);
    EXPECT_EQ(tv2_rand(), 6334);
    tv2_srand(1);
    EXPECT_EQ(tv2_rand(), 41);
    EXPECT_EQ(tv2_rand(), 18467);
    EXPECT_EQ(tv2_rand(), 6334);
    tv2_srand(0);
    EXPECT_EQ(tv2_rand(), 38);
    tv2_srand(0xFFFFFFFF);
    for (int i = 0; i < 1000; ++i) {
        int r = tv2_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

struct Overlap {
    int dest;
    int src;
    int count;
    const char* expected;
};

TEST(Memcpy, OverlapCases) {
    // Offsets are into ABCDEFGHI, and bytes are copied forward in units of four, then singly. For
    // 2, 0, 7 the first unit gives ABABCDGHI; the tail then copies places 4, 5 and 6 to 6, 7 and
    // 8, and place 6 already holds the new C, so the end is CDC.
    const Overlap cases[] = {
        {1, 0, 8, "AABCDDFGH"}, // the runtime's forward unit copy
        {0, 1, 8, "BCDEFGHII"}, // destination below: as a move
        {2, 0, 7, "ABABCDCDC"}, // the tail bytes read what the first unit wrote
        {4, 0, 5, "ABCDABCDA"}, // a move would end in E
        {3, 0, 3, "ABCABCGHI"}, // no whole unit: bytes forward
        {0, 0, 9, "ABCDEFGHI"}, // onto itself
        {6, 0, 3, "ABCDEFABC"}, // no overlap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Nine letters and the terminator; offset plus count stays within 9 in every row, so the
        // string remains terminated.
        char buffer[10] = "ABCDEFGHI";
        EXPECT_EQ(tv2_memcpy(buffer + c.dest, buffer + c.src, static_cast<std::size_t>(c.count)),
                  buffer + c.dest);
        EXPECT_STREQ(buffer, c.expected);
    }
}

} // namespace
