// The play resolution for the usable screen and its [Video] keys in the edition's game INI.
#include <gtest/gtest.h>

#include <string>

#include "launcher/app/resolution.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

#if TV2_EDITION_QM
// The file in the write folder and the template in the game folder differ in letter case, so the
// tests show which name is used where.
const std::string ini = "TV2MD.INI", template_ini = "tv2md.ini";
#else
const std::string ini = "TV2.INI", template_ini = "tv2.ini";
#endif

TEST(GameResolution, WorkedCases) {
    struct Case {
        double width, height;
        int play_width, play_height;
    };
    // The numbers fit one rule: the height is 720 on a large screen and 600 on others, and the
    // width is that height times the screen's ratio, rounded to the nearest multiple of 8.
    // 1051x600 gives 1051, then 1048; 1050x600 counts as large and gives 1260, which lies halfway
    // and becomes 1264. For 600x600 the width of 720 is below 800, so 800 is taken and the height
    // grows with it.
    const Case cases[] = {
        {852, 393, 1304, 600},  {1024, 768, 960, 720},  {1180, 820, 1040, 720},
        {1194, 834, 1032, 720}, {1050, 600, 1264, 720}, {1051, 600, 1048, 600},
        {700, 600, 840, 720},   {640, 480, 800, 600},   {600, 600, 800, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        int w = 0, h = 0;
        app::game_resolution(c.width, c.height, w, h);
        EXPECT_EQ(w, c.play_width);
        EXPECT_EQ(h, c.play_height);
    }
    int w = 0, h = 0;
    // A height of 0 allows no ratio; 4:3 at height 600 gives 800.
    app::game_resolution(1000, 0, w, h); // taken as 4:3
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

// These cases fit a shorter side of at least 600 and a longer side of at most 1.75 times the
// shorter, in either orientation: 1050/600 is exactly 1.75 and passes, 1051/600 does not, and 599
// is too short.
TEST(GameResolution, LargeScreens) {
    EXPECT_TRUE(app::large_screen(1050, 600));
    EXPECT_TRUE(app::large_screen(600, 1050));
    EXPECT_FALSE(app::large_screen(1051, 600));
    EXPECT_FALSE(app::large_screen(599, 599));
    EXPECT_TRUE(app::large_screen(600, 600));
}

class IniResolution : public testing::Test {
protected:
    std::string run(const std::string* written, const std::string* game, int width, int height) {
        return run_in(dir, written, game, width, height);
    }
    // The parameter hides the member dir, so a caller can start from an empty folder; run passes
    // the member, where files from earlier calls remain. Null writes no file, which differs from a
    // pointer to an empty text.
    std::string run_in(const tv2test::TempDir& dir, const std::string* written, const std::string* game,
                       int width, int height) {
        if (written) dir.write("write/" + ini, *written);
        if (game) dir.write("game/" + template_ini, *game);
        // Needed when written is null: without the write folder set_ini_resolution writes nothing.
        dir.mkdir("write");
        testing::internal::CaptureStderr();
        app::set_ini_resolution(dir.file("write"), dir.file("game"), width, height);
        log = testing::internal::GetCapturedStderr();
        return tv2test::read_file(dir.file("write/" + ini));
    }
    tv2test::TempDir dir;
    std::string log;
};

TEST_F(IniResolution, Cases) {
    struct Case {
        const char* name;
        const char* before;
        int width, height;
        const char* after;
    };
    // Each line comes out with a CRLF end, also a last line that had none. Replaced keys stay
    // where they were; missing ones follow at the end of the first [Video] section, in the order
    // width, height, hi-res. 960x720 and 1304x600 set the hi-res line, 800x600 and 1024x768 do
    // not, so it is no plain size limit: 960x720 is smaller on both sides than 1024x768.
    const Case cases[] = {
        {"keys replaced, others kept",
         "[Options]\nSpeed=3\n\n[Video]\nScreenWidth=640\nScreenHeight=480\nGamma=2\n", 960, 720,
         "[Options]\r\nSpeed=3\r\n\r\n[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\nGamma=2\r\n"
         "AllowHiResModes=yes\r\n"},
        {"800x600 leaves the hi-res line alone", "[Video]\nAllowHiResModes=no\nScreenWidth=1\n", 800, 600,
         "[Video]\r\nAllowHiResModes=no\r\nScreenWidth=800\r\nScreenHeight=600\r\n"},
        {"hi-res line set", "[Video]\nAllowHiResModes=no\n", 960, 720,
         "[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=960\r\nScreenHeight=720\r\n"},
        {"lower-case section", "[video]\nscreenwidth=1\n", 800, 600,
         "[video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n"},
        {"a trailing space is another section", "[Video] \nScreenWidth=1\n", 800, 600,
         "[Video] \r\nScreenWidth=1\r\n[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n"},
        {"missing height added before the next section", "[Video]\nScreenWidth=1\n[Sound]\nVolume=5\n", 800,
         600, "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n[Sound]\r\nVolume=5\r\n"},
        {"keys added at the end of the file", "[Sound]\nVolume=5\n[Video]", 1304, 600,
         "[Sound]\r\nVolume=5\r\n[Video]\r\nScreenWidth=1304\r\nScreenHeight=600\r\nAllowHiResModes=yes\r\n"},
        {"CRLF ends stay single", "[Video]\r\nScreenWidth=1\r\nScreenHeight=2\r\n", 800, 600,
         "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n"},
        {"two width lines", "[Video]\nScreenWidth=1\nScreenWidth=2\n", 800, 600,
         "[Video]\r\nScreenWidth=800\r\nScreenWidth=800\r\nScreenHeight=600\r\n"},
        {"keys with spaces do not match", "[Video]\n ScreenWidth=1\nScreenWidth =2\n", 800, 600,
         "[Video]\r\n ScreenWidth=1\r\nScreenWidth =2\r\nScreenWidth=800\r\nScreenHeight=600\r\n"},
        {"second video section replaced too", "[Video]\nScreenWidth=1\n[Video]\nScreenHeight=2\n", 800, 600,
         "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n[Video]\r\nScreenHeight=600\r\n"},
        {"no file at all", nullptr, 1024, 768, "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"},
        {"1024x769 needs hi-res", "", 1024, 769,
         "[Video]\r\nScreenWidth=1024\r\nScreenHeight=769\r\nAllowHiResModes=yes\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tv2test::TempDir fresh;
        const std::string before = c.before ? c.before : "";
        EXPECT_EQ(run_in(fresh, c.before ? &before : nullptr, nullptr, c.width, c.height), c.after);
        EXPECT_EQ(log, "app: in-game resolution " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                           " (" + ini + " [Video])\n");
        // The new text goes through a .tmp file that is renamed over the old one; it must not be
        // left behind.
        EXPECT_FALSE(tv2test::exists(fresh.file("write/" + ini + ".tmp")));
    }
}

TEST_F(IniResolution, TheGameFoldersFileIsTheTemplate) {
    const std::string game = "[Options]\nSpeed=4\n[Video]\nScreenWidth=640\n";
    EXPECT_EQ(run(nullptr, &game, 800, 600),
              "[Options]\r\nSpeed=4\r\n[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n");
    EXPECT_EQ(tv2test::read_file(dir.file("game/" + template_ini)), game)
        << "the game folder is never written";
    // From then on the written copy is the one read.
    const std::string other = "[Video]\nScreenWidth=1\n[Extra]\n";
    // A changed template with a section of its own: if it were read again, [Extra] would turn up
    // and Speed=4 would be gone.
    dir.write("game/" + template_ini, other);
    EXPECT_EQ(
        run(nullptr, nullptr, 960, 720),
        "[Options]\r\nSpeed=4\r\n[Video]\r\nScreenWidth=960\r\nScreenHeight=720\r\nAllowHiResModes=yes\r\n");
}

TEST_F(IniResolution, LongLinesComeThroughWhole) {
    // A reader that took the 1500 digits below in pieces could replace the first piece and leave
    // the rest as lines of their own.
    const std::string long_value = "Description=" + std::string(3000, 'w');
    const std::string before =
        "[Options]\n" + long_value + "\n[Video]\nScreenWidth=" + std::string(1500, '9') + "\n";
    EXPECT_EQ(run(&before, nullptr, 800, 600),
              "[Options]\r\n" + long_value + "\r\n[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n");
}

// A NUL is a byte like any other: the bytes after it stay on their line, and the line it is on
// is compared whole.
TEST_F(IniResolution, BytesAfterANulAreKept) {
    using namespace std::string_literals;
    // The s suffix takes the length from the literal; as a plain C string the text would end at
    // the first NUL. [Video]\0x is not the [Video] section, so its ScreenWidth stays and a new
    // section is added at the end.
    const std::string before = "[Options]\nName=a\0b\nNext=1\n[Video]\0x\nScreenWidth=1\n\0\n"s;
    EXPECT_EQ(run(&before, nullptr, 800, 600),
              "[Options]\r\nName=a\0b\r\nNext=1\r\n[Video]\0x\r\nScreenWidth=1\r\n\0\r\n"
              "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n"s);
}

TEST_F(IniResolution, AFailedReplaceKeepsTheOldFile) {
    // A folder in the place of the file: the rename over it fails and is logged.
    dir.mkdir("write/" + ini);
    dir.mkdir("write/" + ini + "/inside");
    testing::internal::CaptureStderr();
    app::set_ini_resolution(dir.file("write"), dir.file("game"), 800, 600);
    const std::string out = testing::internal::GetCapturedStderr();
    // Just the start is compared, as the system's error text follows it.
    EXPECT_EQ(out.rfind("app: could not replace " + dir.file("write/" + ini) + ": ", 0), 0u) << out;
    EXPECT_TRUE(tv2test::exists(dir.file("write/" + ini + "/inside")));
    // No write folder: nothing is written and nothing said.
    testing::internal::CaptureStderr();
    app::set_ini_resolution(dir.file("absent"), dir.file("game"), 800, 600);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(IniResolution, PythonsConfigParserReadsTheWrittenFile) {
    const std::string before =
        "; written by the game\n[Options]\nGameSpeed=3\n[Video]\nScreenWidth=640\n[Sound]\n";
    // This size sets all three keys, so the script can read each of them.
    run(&before, nullptr, 1304, 600);
    // optionxform = str keeps the letter case of keys, which ConfigParser otherwise lowers. Its
    // default strict mode refuses a repeated section or key, so a successful read also shows that
    // none was written twice.
    const char* script = R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
v = c['Video']
print(v['ScreenWidth'], v['ScreenHeight'], v['AllowHiResModes'], c['Options']['GameSpeed'], sorted(c.sections()))
)";
    const tv2test::ChildResult r =
        tv2test::run_child({"/usr/bin/python3", "-c", script, dir.file("write/" + ini)});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "1304 600 yes 3 ['Options', 'Sound', 'Video']\n");
}

} // namespace
