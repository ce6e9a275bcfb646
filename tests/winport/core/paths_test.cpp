// The game path mapping over a generated data/mod/write tree: precedence, letter case, the write
// folder's confinement and the listing cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"

namespace {

using tv2test::GameTree;

// The string copies the result before the local buffer goes away. Whether the file was found is
// not in the result; the caller asks host_path_missing() for it before making another lookup.
std::string read_map(const char* game) {
    char buffer[1024];
    return tv2port::host_path(game, buffer, sizeof buffer);
}

std::string write_map(const char* game) {
    char buffer[1024];
    return tv2port::host_path_write(game, buffer, sizeof buffer);
}

struct ReadCase {
    const char* game;
    const char* expected; // below the data folder
    // 0 means found, 2 that only the last name is missing from an existing folder, and 3 that a
    // folder on the way is missing as well.
    int missing;
};

// Each part of the path is matched against the disk in any letter case until one is missing; the
// rest is kept as given. So maps\nope\x.map becomes /MAPS/nope/x.map: the folder takes its
// spelling on disk, and only the separators change in the remainder.
TEST(HostPath, ReadMappingInTheDataFolder) {
    GameTree tree(false, false);
    tree.data_file("rules.ini", "x");
    tree.data_file("MAPS/Map01.map", "m");
    const ReadCase cases[] = {
        {"C:\\RULES.INI", "/rules.ini", 0},
        {"/rules.ini", "/rules.ini", 0},
        {"Rules.Ini", "/rules.ini", 0},
        {"RULES.INI", "/rules.ini", 0},
        {"", "", 0},
        {"C:\\", "", 0},
        {"NOPE.INI", "/NOPE.INI", 2},
        {"C:/GAMES/X/A.INI", "/GAMES/X/A.INI", 3},
        {"maps//MAP01.MAP", "/MAPS/Map01.map", 0},
        {"maps/./map01.map", "/MAPS/Map01.map", 0},
        {"maps\\nope\\x.map", "/MAPS/nope/x.map", 3},
        // ".." stops at the data folder: a path from data or a peer cannot climb out of it.
        {"..\\..\\rules.ini", "/rules.ini", 0},
        {"C:\\MAPS\\..\\..\\..\\etc\\passwd", "/etc/passwd", 3},
        {"maps\\..\\RULES.INI", "/rules.ini", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(read_map(c.game), tree.data() + c.expected);
        // host_path_missing() speaks of the latest lookup, so it has to be read before the next
        // case is mapped.
        EXPECT_EQ(tv2port::host_path_missing(), c.missing);
    }
}

TEST(HostPath, HostPathsAndBuffers) {
    GameTree tree(false, false);
    std::string existing = tree.data_file("sub/file.bin", "x");
    // An existing host path is taken as it is; a missing one is read below the data folder.
    EXPECT_EQ(read_map(existing.c_str()), existing);
    EXPECT_EQ(read_map("/no/such/place.ini"), tree.data() + "/no/such/place.ini");
    EXPECT_EQ(tv2port::host_path_missing(), 3);

    // A path that does not fit is refused, never cut to the buffer.
    char small[8] = "junk";
    EXPECT_STREQ(tv2port::host_path("rules.ini", small, sizeof small), "");
    EXPECT_EQ(tv2port::host_path_missing(), tv2port::path_too_long);
    char untouched = 'z';
    // With a size of 0 there is no room even for the terminator, so the buffer must not be touched
    // at all.
    tv2port::host_path("rules.ini", &untouched, 0);
    EXPECT_EQ(untouched, 'z');

    // A null data folder means the current directory, and paths are then built from "." onwards.
    tv2port::set_data_dir(nullptr);
    EXPECT_STREQ(tv2port::data_dir(), ".");
    EXPECT_EQ(read_map("x/y"), "./x/y");
}

TEST(HostPath, ModThenWriteThenData) {
    GameTree tree;
    tree.data_file("art.ini", "data");
    tree.data_file("sound.ini", "data");
    tree.data_file("only.ini", "data");
    tree.write_file("ART.INI", "write");
    tree.write_file("Sound.ini", "write");
    tree.mod_file("Art.Ini", "mod");
    tree.dir().mkdir("mod/sound.ini"); // a folder in the mod does not hide a file
    tree.write_file("Saves/x.sav", "s");
    tree.mod_file("MODONLY.MIX", "m");

    // Here the expected paths are relative to the root of the tree, because the result may lie in
    // any of the three layers. The last case shows that a missing file is reported below data, and
    // with 3, although the write layer does have a Saves folder: data itself has none.
    const ReadCase cases[] = {
        {"ART.INI", "mod/Art.Ini", 0},
        {"SOUND.INI", "write/Sound.ini", 0},
        {"only.ini", "data/only.ini", 0},
        {"SAVES", "write/Saves", 0},
        {"saves\\X.SAV", "write/Saves/x.sav", 0},
        {"modonly.mix", "mod/MODONLY.MIX", 0},
        {"saves\\nope.sav", "data/saves/nope.sav", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(read_map(c.game), tree.dir().file(c.expected));
        EXPECT_EQ(tv2port::host_path_missing(), c.missing);
    }
}

// A game path keeps its folders below the write folder, and ".." stops there. A host path from
// elsewhere keeps only its last name, so /some/where/x.ini becomes x.ini in the write folder.
// Folders the write layer lacks take their spelling from a lower layer, as Saves does here.
TEST(HostPath, WriteMappingStaysInTheWriteFolder) {
    GameTree tree;
    std::string w = tree.write_dir();
    tree.data_file("Saves/old.sav", "d");
    tree.data_file("rules.ini", "d");
    tree.mod_file("rules.ini", "m");
    tv2test::TempDir outside;
    std::string sibling = outside.write("x.ini", "o");
    // A folder whose name merely begins with the write folder's is not inside it.
    tree.dir().write("write-other/y.ini", "o");

    struct Case {
        std::string game;
        std::string expected;
    } cases[] = {
        {"SAVES\\GAME1.SAV", w + "/Saves/GAME1.SAV"},
        {"C:\\rules.ini", w + "/rules.ini"},
        {"new\\deep\\file.txt", w + "/new/deep/file.txt"},
        {"..\\..\\x", w + "/x"},
        {"C:\\..\\..\\..\\tmp\\evil", w + "/tmp/evil"},
        {sibling, w + "/x.ini"},
        {tree.dir().file("write-other/y.ini"), w + "/y.ini"},
        {tree.data() + "/../write-other/y.ini", w + "/y.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        // Mapping for writing also makes the folders above the file, though not the file itself.
        // The stat() checks after the loop rely on these calls.
        std::string got = write_map(c.game.c_str());
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(tv2port::inside_roots(got.c_str()));
    }
    struct stat st;
    EXPECT_EQ(stat((w + "/Saves").c_str(), &st), 0) << "folders above the file are made";
    EXPECT_EQ(stat((w + "/new/deep").c_str(), &st), 0);

    // An existing folder of the write folder is matched in any case.
    tree.dir().mkdir("write/MySaves");
    EXPECT_EQ(write_map("mysaves\\a.sav"), w + "/MySaves/a.sav");
}

TEST(HostPath, WithoutAWriteFolderOutsidePathsAreRefused) {
    GameTree tree(false, false);
    tv2test::TempDir outside;
    std::string sibling = outside.write("x.ini", "o");
    // With no write folder, writes go to the same place as reads, the data folder.
    EXPECT_EQ(write_map("rules.ini"), read_map("rules.ini"));
    EXPECT_TRUE(tv2port::inside_roots(write_map("..\\..\\x").c_str()));
    // An existing host path comes back as it is, even from outside the game's folders. The mapping
    // does not refuse it here; the caller learns it from inside_roots().
    EXPECT_FALSE(tv2port::inside_roots(write_map(sibling.c_str()).c_str()));
    EXPECT_FALSE(tv2port::inside_roots("/etc/passwd"));
    // The path begins with the data folder's name but leaves it through "..", so comparing the
    // beginnings alone would give the wrong answer.
    EXPECT_FALSE(tv2port::inside_roots((tree.data() + "/../x").c_str()));
    EXPECT_FALSE(tv2port::inside_roots(nullptr));
    EXPECT_EQ(tv2port::overlay_path(tree.data() + "/a"), "");
}

TEST(HostPath, UpdateCopiesTheDataFileUpFirst) {
    GameTree tree;
    tree.data_file("Saves/keep.sav", "data contents");
    tree.mod_file("saves/keep.sav", "mod contents");
    tree.data_file("plain.ini", "plain");
    char buffer[1024];
    // An update needs the old contents in the write folder before the file is changed. The copy
    // comes from the topmost layer that has the file, so the mod's version wins over the one in
    // data.
    ASSERT_TRUE(tv2port::host_path_update("SAVES\\KEEP.SAV", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), tree.write_dir() + "/saves/keep.sav"); // the mod's spelling
    EXPECT_EQ(tv2test::read_file(buffer), "mod contents");
    ASSERT_TRUE(tv2port::host_path_update("plain.ini", buffer, sizeof buffer));
    EXPECT_EQ(tv2test::read_file(buffer), "plain");
    // Once the write folder has its own copy, it is left alone.
    tree.write_file("plain.ini", "changed");
    ASSERT_TRUE(tv2port::host_path_update("PLAIN.INI", buffer, sizeof buffer));
    EXPECT_EQ(tv2test::read_file(buffer), "changed");
    // A name no layer has is simply placed.
    ASSERT_TRUE(tv2port::host_path_update("fresh.ini", buffer, sizeof buffer));
    // The call succeeds for a name found nowhere, but it only supplies the path. Creating the file
    // is left to the caller.
    EXPECT_FALSE(tv2test::exists(buffer));
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/plain.ini.tv2tmp"));
}

TEST(HostPath, APathLongerThanItsBufferIsRefusedNotCut) {
    GameTree tree;
    const tv2test::LongestPath longest = tv2test::longest_write_path(tree);
    const std::string& folders = longest.folders;
    const std::string& keep = longest.keep;
    // 1023 characters and the terminator fill the 1024-byte buffers of read_map() and write_map()
    // exactly.
    ASSERT_EQ(keep.size(), 1023u);
    // The name that fits exactly still maps; one byte more fails in both mappings.
    EXPECT_EQ(write_map((folders + "\\keep.sav").c_str()), keep);
    EXPECT_EQ(read_map((folders + "\\keep.sav").c_str()), keep);
    EXPECT_EQ(tv2port::host_path_missing(), 0);
    // A missing name reads from the data folder, whose path is one byte shorter than "write".
    struct Case {
        const char* name;
        bool read_too_long;
    } cases[] = {{"\\keep.sav.bak", true}, {"\\keep.sav2", false}, {"\\newfolder\\x", true}};
    // keep.sav2 is one byte longer than keep.sav. Below write that makes 1024 characters, too many
    // with the terminator; below data it makes 1023 and still fits. The other two names are too
    // long in both places.
    for (const Case& c : cases) {
        std::string game = folders + c.name;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write_map(game.c_str()), "");
        EXPECT_EQ(tv2port::host_path_missing(), tv2port::path_too_long);
        std::string read = read_map(game.c_str());
        if (c.read_too_long) {
            EXPECT_EQ(read, "");
            EXPECT_EQ(tv2port::host_path_missing(), tv2port::path_too_long);
        } else {
            EXPECT_EQ(read.size(), 1023u);
        }
        char buffer[1024];
        // Cleared first, so that an error left by an earlier call cannot pass for this one.
        errno = 0;
        EXPECT_FALSE(tv2port::host_path_update(game.c_str(), buffer, sizeof buffer));
        EXPECT_EQ(errno, ENAMETOOLONG);
    }
    // The refused calls must not have reached the existing file under a shortened name.
    EXPECT_EQ(tv2test::read_file(keep), "keep");
}

TEST(HostPath, WriteFoldersAreNeverMadeThroughALinkOut) {
    GameTree tree;
    tv2test::TempDir outside;
    tv2test::plant_links(tree, outside);
    // The returned paths are ignored. What matters is the side effect, that no folder appears at
    // the far end of a link leading out of the write folder.
    write_map("out_dir\\made\\deeper\\f.sav");
    write_map("to_data\\made\\f.sav");
    EXPECT_FALSE(tv2test::exists(outside.file("made")));
    EXPECT_FALSE(tv2test::exists(tree.data() + "/made"));
    // Through a link that stays in the write folder they are made where it leads.
    EXPECT_EQ(write_map("in_dir\\made\\f.sav"), tree.write_dir() + "/in_dir/made/f.sav");
    // The returned path keeps the link's name in_dir, while the new folder appears in Saves, where
    // the link points.
    EXPECT_TRUE(tv2test::exists(tree.write_dir() + "/Saves/made"));
}

TEST(HostPath, UpdateNeverWritesThroughAPlantedTemporaryName) {
    GameTree tree;
    tv2test::TempDir outside;
    std::string victim = outside.write("victim.txt", "safe");
    tree.data_file("options.ini", "data contents");
    // Every temporary name the copy could pick is not guessable; the old fixed one is planted.
    ASSERT_EQ(symlink(victim.c_str(), (tree.write_dir() + "/options.ini.tv2tmp").c_str()), 0);
    char buffer[1024];
    ASSERT_TRUE(tv2port::host_path_update("OPTIONS.INI", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), tree.write_dir() + "/options.ini");
    EXPECT_EQ(tv2test::read_file(victim), "safe");
    struct stat st;
    // lstat() looks at the name itself. stat() would follow a link and report a regular file even
    // if the result were one.
    ASSERT_EQ(lstat(buffer, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the copy is a file of its own, not the planted link";
    EXPECT_EQ(tv2test::read_file(buffer), "data contents");
    std::vector<std::string> names;
    DIR* d = opendir(tree.write_dir().c_str());
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    // readdir() promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "options.ini", "options.ini.tv2tmp"}))
        << "no temporary file is left behind";
}

// The folders come in order of precedence: mod, write, data. A layer without the folder is left
// out, and each one keeps its own spelling, as MAPS and Maps do here.
TEST(HostPath, LayerDirsAndOverlay) {
    GameTree tree;
    tree.dir().mkdir("data/Maps");
    tree.dir().mkdir("write/MAPS");
    tree.dir().mkdir("data/Only");
    EXPECT_EQ(tv2port::layer_dirs(tree.data()),
              (std::vector<std::string>{tree.mod(), tree.write_dir(), tree.data()}));
    EXPECT_EQ(tv2port::layer_dirs(tree.data() + "/Maps"),
              (std::vector<std::string>{tree.write_dir() + "/MAPS", tree.data() + "/Maps"}));
    EXPECT_EQ(tv2port::layer_dirs(tree.data() + "/Only"), (std::vector<std::string>{tree.data() + "/Only"}));
    EXPECT_EQ(tv2port::layer_dirs("/elsewhere"), (std::vector<std::string>{"/elsewhere"}));

    EXPECT_EQ(tv2port::overlay_path(tree.data() + "/a/b"), tree.write_dir() + "/a/b");
    EXPECT_EQ(tv2port::overlay_path(tree.mod() + "/m"), tree.write_dir() + "/m");
    EXPECT_EQ(tv2port::overlay_path(tree.write_dir() + "/w"), tree.write_dir() + "/w");
    // A path outside all layers keeps only its last name, as it does when mapped for writing.
    EXPECT_EQ(tv2port::overlay_path("/x/y/z"), tree.write_dir() + "/z");
}

std::int64_t listing_now = 0;
std::int64_t listing_clock() {
    return listing_now;
}

// While one of these lives, the listing cache sees a time that moves only when a test changes
// listing_now. It starts at 1000 s in nanoseconds, and the destructor hands the real clock back.
struct FakeClock {
    FakeClock() {
        listing_now = 1'000'000'000'000;
        tv2port::paths_testing::set_clock(listing_clock);
    }
    ~FakeClock() { tv2port::paths_testing::set_clock(nullptr); }
};

TEST(HostPathCache, AFileJustWrittenIsFoundInTheSameSecond) {
    FakeClock clock;
    GameTree tree;
    tree.write_file("Saves/a.sav", "a");
    // This lists the Saves folder and hands out a name in it that does not exist yet.
    std::string placed = write_map("SAVES\\B.SAV");
    ASSERT_EQ(placed, tree.write_dir() + "/Saves/B.SAV");
    // Listed again before the file exists, in the same generation and the same second.
    EXPECT_EQ(read_map("saves\\b.sav"), tree.data() + "/saves/b.sav");
    // The file is made with plain open(), so the port is not told about it, and the fake clock
    // stands still. The lookup below must find it all the same and not repeat the earlier miss.
    int fd = open(placed.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(read_map("saves\\b.sav"), placed);
    EXPECT_EQ(tv2port::host_path_missing(), 0);
}

TEST(HostPathCache, OutsideChangesShowOnceTheFolderChanged) {
    FakeClock clock;
    GameTree tree;
    tree.data_file("a.ini", "a");
    read_map("b.ini");
    EXPECT_EQ(tv2port::host_path_missing(), 2);
    // The counter runs for the whole process, so the test compares it with this value and not with
    // a fixed number.
    std::uint64_t reads = tv2port::fs_op_count(tv2port::FsOp::DirRead);
    tree.data_file("b.ini", "b");
    // Within two seconds the listing is answered from memory.
    listing_now += 1'000'000'000;
    read_map("b.ini");
    EXPECT_EQ(tv2port::host_path_missing(), 2);
    EXPECT_EQ(tv2port::fs_op_count(tv2port::FsOp::DirRead), reads);
    // Later, a folder whose modification second changed is read again.
    struct timeval times[2] = {{1000, 0}, {1000, 0}};
    // Setting the time by hand makes the modification second differ for certain. The real file may
    // have been written within the same second as the first listing, which would then look
    // unchanged.
    ASSERT_EQ(utimes(tree.data().c_str(), times), 0);
    listing_now += 1'000'000'000;
    EXPECT_EQ(read_map("B.INI"), tree.data() + "/b.ini");
    EXPECT_EQ(tv2port::host_path_missing(), 0);
    EXPECT_GT(tv2port::fs_op_count(tv2port::FsOp::DirRead), reads);
}

// Which twin is listed first depends on the file system, so the test reads the folder itself to
// find out. That one is found for every spelling, even when the other twin matches the request
// exactly.
TEST(HostPathCache, NamesDifferingInCaseFindTheOneListedFirst) {
    GameTree tree(false, false);
    tree.data_file("Twin.ini", "1");
    tree.data_file("TWIN.INI", "2");
    std::string first;
    DIR* d = opendir(tree.data().c_str());
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "Twin.ini" || n == "TWIN.INI") {
            first = n;
            break;
        }
    }
    closedir(d);
    for (const char* name : {"twin.ini", "Twin.ini", "TWIN.INI", "tWiN.iNi"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_map(name), tree.data() + "/" + first);
    }
}

std::vector<std::int64_t> slept;
void record_sleep(std::int64_t ns) {
    slept.push_back(ns);
}

// The latency text is read as leading digits: null, empty or other text gives 0, a unit after the
// number is ignored, a minus sign is kept and too large a number stops at INT64_MAX.
TEST(FsOp, CountsAndLatency) {
    struct Case {
        const char* text;
        std::int64_t us;
    } cases[] = {{nullptr, 0},
                 {"", 0},
                 {"abc", 0},
                 {"1000", 1000},
                 {"250us", 250},
                 {"-5", -5},
                 {"99999999999999999999999", INT64_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(tv2port::parse_fs_latency(c.text), c.us) << (c.text ? c.text : "null");

    setenv("TV2_NATIVE_FS_LATENCY_US", "1000", 1);
    tv2port::paths_testing::set_sleeper(record_sleep);
    slept.clear();
    std::uint64_t opens = tv2port::fs_op_count(tv2port::FsOp::Open);
    for (auto k : {tv2port::FsOp::Stat, tv2port::FsOp::DirRead, tv2port::FsOp::Open, tv2port::FsOp::Read,
                   tv2port::FsOp::Seek})
        tv2port::fs_op(k);
    EXPECT_EQ(tv2port::fs_op_count(tv2port::FsOp::Open), opens + 1);
    // 1000 microseconds become 1,000,000 ns. Of the five operations only the stat, the folder read
    // and the open sleep, although the others pass through the same call.
    EXPECT_EQ(slept, (std::vector<std::int64_t>{1'000'000, 1'000'000, 1'000'000}))
        << "reads and seeks never sleep";

    // A negative latency is parsed as it stands, so it has to be treated as no delay when the
    // operation runs.
    for (const char* off : {"0", "-3"}) {
        setenv("TV2_NATIVE_FS_LATENCY_US", off, 1);
        tv2port::paths_testing::set_sleeper(record_sleep);
        slept.clear();
        tv2port::fs_op(tv2port::FsOp::Open);
        EXPECT_TRUE(slept.empty()) << off;
    }
    unsetenv("TV2_NATIVE_FS_LATENCY_US");
    tv2port::paths_testing::set_sleeper(nullptr);
}

} // namespace

TEST(HostPathThreads, LookupsAndWritesFromSeveralThreads) {
    GameTree tree;
    tree.data_file("shared.ini", "x");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            char buffer[1024];
            for (int i = 0; i < 200; ++i) {
                tv2port::host_path("SHARED.INI", buffer, sizeof buffer);
                // Between two reads of this value, every thread also maps a write path and the
                // others do the same. A result shared between threads could show one of their
                // lookups instead.
                if (tv2port::host_path_missing() != 0) ++wrong;
                // Each thread keeps to a folder of its own and goes round five names, f0 to f4, so
                // folders are being made in the write layer while shared.ini is looked up.
                std::string name = "t" + std::to_string(t) + "\\f" + std::to_string(i % 5);
                tv2port::host_path_write(name.c_str(), buffer, sizeof buffer);
                tv2port::fs_op(tv2port::FsOp::Read);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, 0) << "each thread keeps its own lookup result";
}

TEST(HostPathDeathTest, MappingAfterExitTimeDestructorsFindsNothing) {
    // The threadsafe style starts the test program afresh for the child, so the exit handler
    // really is registered before the port has stored any folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the folders exist, so it runs after they are freed.
            std::atexit([] {
                // Filled beforehand, so an empty result can only come from the mapping.
                char buffer[1024] = "x";
                // Exit handlers run in reverse order, so the stored folders are already gone.
                // Setting one now must have no effect: data_dir() still answers "." below.
                tv2port::set_data_dir("/tmp");
                tv2port::host_path("rules.ini", buffer, sizeof buffer);
                bool missing = buffer[0] == 0 && tv2port::host_path_missing() == 3;
                tv2port::host_path_write("rules.ini", buffer, sizeof buffer);
                bool refused =
                    !tv2port::inside_roots("/tmp/rules.ini") && tv2port::overlay_path("/x").empty();
                bool cleared = std::string(tv2port::data_dir()) == "." && !tv2port::write_dir();
                // The handler ends the process itself, because its findings can leave only through
                // the exit code. If it just returned, the program would finish with the 0 given to
                // std::exit().
                _exit(missing && refused && cleared ? 7 : 8);
            });
            tv2port::set_data_dir("/tmp");
            tv2port::set_write_dir("/tmp");
            std::exit(0);
        },
        testing::ExitedWithCode(7), "");
}
