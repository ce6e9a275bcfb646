// The enhancement choices in the real program under Xvfb: the one-run override is read at the
// window's creation, logged, handed to the host's presentation, and never written to the settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/temp_dir.h"

namespace enhancements_program_test {

#if TV2_EDITION_QM
tv2demo::Edition const EDITION = tv2demo::Edition::Expansion;
#else
tv2demo::Edition const EDITION = tv2demo::Edition::Base;
#endif

// The settings file says vsync off and the override says on, so the logged line shows which one
// won and the file afterwards shows whether the winner leaked into it.
TEST(EnhancementsProgram, TheOverrideIsInForceForTheRunAndLeavesTheSettingsAlone) {
    ASSERT_EQ(access("/usr/bin/Xvfb", X_OK), 0) << "Xvfb is installed by scripts/common.sh";
    tv2test::TempDir tmp;
    // Larger than the 1200x900 window requested below, so the window fits on the screen.
    tv2test::VirtualDisplay xvfb{"1280x1024x24"};
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    std::string error;
    std::string const demo = tmp.file("demo");
    ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, EDITION, tv2demo::DemoOptions{}, error)) << error;
    ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);
    std::string const settings = tmp.write("settings", "# TV2 settings\nenh_vsync=off\nother=kept\n");
    // The outer limit of 240 seconds lies above the program's own 200, so timeout steps in only
    // when the program fails to stop itself; its exit status is then nonzero and fails the check
    // below.
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/timeout", "240", TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--data-dir", demo,
         "--write-dir=" + tmp.file("write"), "--run-seconds=200", "--run-to=menu"},
        {{"DISPLAY", xvfb.display},
         {"SDL_VIDEODRIVER", "x11"},
         {"SDL_AUDIODRIVER", "dummy"},
         {"HOME", tmp.path()},
         {"TMPDIR", tmp.path()},
         {"TV2_NATIVE_SETTINGS", settings},
         {"TV2_NATIVE_WINDOW_SIZE", "1200x900"},
         {"TV2_NATIVE_ENHANCEMENTS", "menufill=backdrop,scaling=smooth,vsync=on,uisize=1.5"},
         {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(run.status, 0) << run.output;
    // The override names four choices; the other four must show up here with the values they have
    // without it.
    EXPECT_NE(
        run.output.find("enhancements: vsync on, scaling smooth, interface 1.5x, map zoom 1x, menu fill "
                        "backdrop, queue five off, controls classic, hd vehicles off\n"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("host: menu fill blurred backdrop\n"), std::string::npos) << run.output;
    // Both searches give offset 15, just past the heading line, while the entry is untouched; had
    // it become enh_vsync=on, the left one would give npos.
    EXPECT_EQ(tv2test::read_file(settings).find("enh_vsync=off\n"),
              tv2test::read_file(settings).find("enh_vsync"));
    // A key unrelated to the enhancements must survive even if the program rewrites the file.
    EXPECT_NE(tv2test::read_file(settings).find("other=kept\n"), std::string::npos);
}

} // namespace enhancements_program_test
