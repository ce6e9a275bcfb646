// The display scene through the emulated primary: the frame the host is handed, the present dump
// read back with python3-pil, and a shot of a real window under Xvfb, all equal to the model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/display_scene.h"
#include "tests/engine/graphics/graphics_test.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/host.h"

namespace {

// Compares the drawn scene with Model_Display_Scene along two routes. The first test installs a
// host whose present callback keeps the latest 16-bit frame here, and also reads back the picture
// file dumped on present. The second runs the window program on a virtual X display, finds the
// shot's path and rectangle in its output, and narrows the cropped shot to 5-6-5. Both picture
// files are decoded by the same Python helper.
fixtures::Frame Presented;
void Keep_Present(const void* pixels, int width, int height, int pitch, int bits) {
    // Frames of another depth are ignored, which leaves the previous one in place.
    if (bits == 16) Presented = fixtures::Frame::from_rows(pixels, width, height, 2, pitch);
}

// A picture file's pixels as packed 8-bit RGB, through python3-pil, optionally one rectangle.
std::vector<uint8_t> Read_RGB(const std::string& picture, const std::string& raw, int x = 0, int y = 0,
                              int w = 0, int h = 0) {
    // With -c, argv[1] and argv[2] are the two paths and argv[3] to argv[6] the rectangle. A width
    // of 0 keeps the whole picture. PIL's crop takes the far corner, not a size, hence x + w and y
    // + h.
    static const char* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
x, y, w, h = (int(v) for v in sys.argv[3:7])
if w > 0:
    img = img.crop((x, y, x + w, y + h))
open(sys.argv[2], 'wb').write(img.tobytes())
)";
    const tv2test::ChildResult r =
        tv2test::run_child({"/usr/bin/python3", "-c", script, picture, raw, std::to_string(x),
                            std::to_string(y), std::to_string(w), std::to_string(h)});
    // This does not stop the helper: if the raw file was not written, the stream yields an empty
    // vector and the callers' size checks fail too.
    EXPECT_EQ(r.status, 0) << "python3-pil is installed by scripts/common.sh: " << r.output;
    std::ifstream in(raw, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The dump's widening of 5-6-5: the channel's bits at the top of the byte.
std::vector<uint8_t> Dump_RGB(fixtures::Frame const& f) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < f.pixels.size(); i += 2) {
        // The low byte comes first. 0x1908 widens to 24, 32, 64.
        const unsigned p = f.pixels[i] | unsigned(f.pixels[i + 1]) << 8;
        out.push_back(uint8_t((p >> 8) & 0xF8));
        out.push_back(uint8_t((p >> 3) & 0xFC));
        out.push_back(uint8_t((p << 3) & 0xFF));
    }
    return out;
}

#if !TV2_EDITION_QM
// A shot's 8-bit channels narrowed back to 5-6-5 by rounding: whichever way the renderer widened
// the frame's channels, each comes back to the value it was given.
fixtures::Frame Narrowed(std::vector<uint8_t> const& rgb, int width, int height) {
    std::vector<uint16_t> px(size_t(width) * size_t(height));
    for (size_t i = 0; i < px.size() && i * 3 + 2 < rgb.size(); ++i) {
        // Adding 127 before dividing by 255 rounds to the nearest step: red 74 gives 2421 / 255 =
        // 9, where plain truncation would give 8.
        const unsigned r = (rgb[i * 3] * 31u + 127) / 255, g = (rgb[i * 3 + 1] * 63u + 127) / 255,
                       b = (rgb[i * 3 + 2] * 31u + 127) / 255;
        px[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
    return fixtures::Frame::from_rows(px.data(), width, height, 2, width * 2);
}
#endif

TEST(DisplayScene, PrimaryPresentsTheModelFrameAndItsDump) {
    tv2test::TempDir dir;
    const std::string dump = dir.file("present.bmp");
    setenv("TV2_NATIVE_PRESENT_DUMP", dump.c_str(), 1);
    tv2port::Host host{};
    host.present = Keep_Present;
    tv2port::set_host(&host);
    GameInFocus = true;
    ASSERT_TRUE(Set_Video_Mode(nullptr, 160, 120, 16));
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    ASSERT_NE(primary, nullptr);
    // Cleared after the primary exists, so a frame presented during the set-up cannot pass for the
    // scene's.
    Presented = {};
    gfxtest::Draw_Display_Scene(*primary);
    // The host is a local, so it is taken out before it goes. Doing this and clearing the dump
    // path before the primary is destroyed also keeps a present during tear-down from replacing
    // the frame or the dump.
    tv2port::set_host(nullptr);
    unsetenv("TV2_NATIVE_PRESENT_DUMP");
    primary.reset();
    Reset_Video_Mode();
    GameInFocus = false;
    // Setting up the mode and the primary changes these statics, so they go back to true for later
    // tests.
    DSurface::AllowHWFill = true;
    DSurface::OverlappedVideoBlits = true;

    const fixtures::Frame model = gfxtest::Model_Display_Scene(160, 120);
    auto result = gfxtest::Golden().check("display-scene-primary", Presented, &model);
    EXPECT_TRUE(result.ok) << result.message;
    const std::vector<uint8_t> read = Read_RGB(dump, dir.file("dump.rgb"));
    EXPECT_EQ(read.size(), size_t(160 * 120 * 3));
    EXPECT_TRUE(read == Dump_RGB(model)) << "the dump of the last present, read by PIL, is the model frame";
}

// The window program is built for the base edition; one run covers the host's path.
#if !TV2_EDITION_QM
TEST(DisplayScene, RealWindowShowsTheModelFrameUnderXvfb) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh (xvfb, imagemagick)";
    const std::string artifacts = DISPLAY_WINDOW_ARTIFACTS;
    ASSERT_EQ(std::system(("mkdir -p '" + artifacts + "'").c_str()), 0);
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    // The x11 driver is required, as the program exits with 5 when its window is not an X11 one.
    // The timeout tool ends a hung run after 90 seconds.
    const tv2test::ChildResult run = tv2test::run_child(
        {"/usr/bin/timeout", "90", DISPLAY_WINDOW_PROGRAM, artifacts}, {{"DISPLAY", xvfb.display},
                                                                        {"SDL_VIDEODRIVER", "x11"},
                                                                        {"SDL_AUDIODRIVER", "dummy"},
                                                                        {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    char path[1024];
    double x = 0, y = 0, w = 0, h = 0;
    const size_t at = run.output.find("shot ");
    ASSERT_NE(at, std::string::npos) << run.output;
    // The width 1023 leaves room for the terminator in path. %s stops at white space, so the
    // artifact directory's path must not contain any.
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "shot %1023s %lf %lf %lf %lf", path, &x, &y, &w, &h), 5);
    // A scaled picture would blend neighbouring pixels, and narrowing could not bring the model's
    // values back.
    ASSERT_EQ(w, 800.0) << "shown at 1:1";
    ASSERT_EQ(h, 600.0);
    tv2test::TempDir dir;
    const std::vector<uint8_t> shot = Read_RGB(path, dir.file("shot.rgb"), int(x), int(y), 800, 600);
    ASSERT_EQ(shot.size(), size_t(800 * 600 * 3));
    const fixtures::Frame model = gfxtest::Model_Display_Scene(800, 600);
    auto result = gfxtest::Golden().check("display-scene-window", Narrowed(shot, 800, 600), &model);
    // The shot lies in the artifact directory, not in the temporary one, so it outlives the test.
    EXPECT_TRUE(result.ok) << result.message << "; the shot is kept: " << path;
}
#endif

} // namespace
