// The test folders' clean-up, which every suite leans on to leave the machine as it found it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

tv2test::TempDir* Kept = nullptr; // a fixture kept for the whole run, as the fuzz targets keep theirs

// A process that ends through exit() (the game's own end, a fuzz run's) with folders that were
// never destroyed: the folders go with it.
TEST(TempDirs, FoldersNeverDestroyedGoWhenTheirProcessExits) {
    tv2test::TempDir const outer;
    tv2test::ForkResult const run = tv2test::run_forked([&outer] {
        setenv("TMPDIR", outer.path().c_str(), 1);
        Kept = new tv2test::TempDir;
        Kept->write("data/RECORD.BIN", "kept");
        static tv2test::TempDir* const in_a_static = new tv2test::TempDir;
        in_a_static->mkdir("write");
        if (std::filesystem::is_empty(outer.path())) return 2;
        std::exit(0);
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(outer.path()));
}

// A forked copy of a test that exits removes only what it made itself.
TEST(TempDirs, AForkedChildThatExitsLeavesItsParentsFolders) {
    tv2test::TempDir const mine;
    mine.write("keep.txt", "mine");
    tv2test::ForkResult const run = tv2test::run_forked([]() -> int { std::exit(0); });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(tv2test::read_file(mine.file("keep.txt")), "mine");
}

} // namespace
