// A test program for a real window: an engine over a painted picture with a looping shape, a
// fade and a printed text, 40 frames in an SDL window, with shots of the window taken with the X
// tools after the frames the suite names. Prints each shot's path, the picture rectangle, and
// the areas each frame reported; writes what the hidden surface held at each shot.
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "launcher/host/host.h"
#include "screens/msanim.h"
#include "screens/msengine.h"
#include "screens/msfont.h"
#include "screens/mspicture.h"
#include "screens/mstext.h"
#include "tests/engine/screens/screens_window.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/screen_font.h"
#include "tests/fixtures/shape_files.h"
#include "windows.h"
#include "winport/core/host.h"

namespace {

using namespace screenwindow;

// Pumps the host's events about every 10 ms until the time is up, so the window goes on handling
// them during the wait; one long delay would leave them queued. With 0 it returns without pumping.
void settle(int ms) {
    const uint64_t end = SDL_GetTicks64() + uint64_t(ms);
    while (SDL_GetTicks64() < end) {
        tv2port::host()->pump_events();
        SDL_Delay(10);
    }
}

// Keeps the top 5, 6 and 5 bits of the three components. Rgb565(30, 120, 40) is 3 << 11 | 30 << 5
// | 5, or 0x1BC5. Components must lie in 0 to 255, or their bits spill into the neighbouring
// field.
int Rgb565(int r, int g, int b) {
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
}

// A sky that darkens upwards over green hills: the screen's background.
std::vector<uint8_t> Picture() {
    BSurface s(WIDTH, HEIGHT, 2);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            // A triangle wave sets the hill line between rows 280 and 320. At x = 10, x * 7 is 70
            // and half of it gives row 315; at x = 20 it is 140, past the peak, so (80 - 60) / 2
            // gives row 290.
            int const hill = 280 + ((x * 7) % 160 < 80 ? (x * 7) % 80 : 80 - (x * 7) % 80) / 2;
            // Both formulas stay within Rgb565's range for all 400 rows: the lowest sky, at row
            // 319, is 146, 186, 121, and the darkest green component is 61, at row 399 over a hill
            // line of 280.
            int const c =
                y < hill ? Rgb565(40 + y / 3, 80 + y / 3, 200 - y / 4) : Rgb565(30, 120 - (y - hill) / 2, 40);
            s.Put_Pixel({x, y}, c);
        }
    // The file needs its memory before the encoded length is known, so the block allows 4 bytes a
    // pixel and 4096 more, 1028096 in all, and is cut afterwards to the size the file reports.
    std::vector<uint8_t> block(size_t(WIDTH) * HEIGHT * 4 + 4096);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, s, nullptr);
    block.resize(size_t(file.Size()));
    return block;
}

// Every pixel starts as index 0, in rows laid end to end. The painters below reach a pixel at y *
// size + x, so they must use the same size as they pass here.
fixtures::ShapeFrame Blank_Frame(int size) {
    fixtures::ShapeFrame frame;
    frame.width = size;
    frame.height = size;
    frame.pixels.assign(size_t(size) * size_t(size), 0);
    return frame;
}

// 8 frames of a bar turning about the middle of a 48 x 48 box.
std::vector<uint8_t> Spin() {
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < 8; ++f) {
        fixtures::ShapeFrame frame = Blank_Frame(48);
        for (int t = -20; t <= 20; ++t)
            for (int w = -2; w <= 2; ++w) {
                // Frames 4 to 7 repeat the directions of frames 0 to 3; their colour index alone
                // tells them apart. The bar is 5 pixels thick: w widens the upright one (f % 4 ==
                // 2) sideways and the others up and down. At f = 2, t = 20, w = 2 the pixel is 26,
                // 44.
                int const dx[8] = {t, t, 0, -t, t, t, 0, -t},
                          dy[8] = {0, t / 2, t, t / 2, 0, t / 2, t, t / 2};
                int const x = 24 + dx[f] + (f % 4 == 2 ? w : 0), y = 24 + dy[f] + (f % 4 == 2 ? 0 : w);
                if (x >= 0 && x < 48 && y >= 0 && y < 48)
                    frame.pixels[size_t(y) * 48 + size_t(x)] = uint8_t(4 + f);
            }
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(48, 48, frames);
}

// 12 frames of a disc growing to fill a 64 x 64 box.
std::vector<uint8_t> Grow() {
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < 12; ++f) {
        fixtures::ShapeFrame frame = Blank_Frame(64);
        // The radius runs from 6 to 28 about 32, 32, so the last disc spans columns 4 to 60 of the
        // box.
        int const r = 6 + f * 2;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x - 32) * (x - 32) + (y - 32) * (y - 32) <= r * r)
                    frame.pixels[size_t(y) * 64 + size_t(x)] = 12;
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(64, 64, frames);
}

// The ink of the font's looks, the shapes' colours, the rest a ramp.
std::vector<uint8_t> Palette() {
    std::vector<uint8_t> p(768);
    // Components in a palette file run from 0 to 63, hence the division: entry 255 gets 63. The
    // named colours are set after the ramp because they overwrite its entries.
    for (int i = 0; i < 256; ++i)
        p[size_t(i) * 3] = p[size_t(i) * 3 + 1] = p[size_t(i) * 3 + 2] = uint8_t(i / 4);
    auto set = [&](int i, int r, int g, int b) {
        p[size_t(i) * 3] = uint8_t(r), p[size_t(i) * 3 + 1] = uint8_t(g), p[size_t(i) * 3 + 2] = uint8_t(b);
    };
    set(1, 20, 20, 24), set(2, 42, 42, 46), set(3, 63, 63, 60);
    // Entries 4 to 11 match the index 4 + f that Spin paints with, their green rising from 20 to
    // 55; entry 12 is Grow's disc.
    for (int f = 0; f < 8; ++f) set(4 + f, 63, 20 + f * 5, 10);
    set(12, 60, 10, 50);
    return p;
}

void Write(tv2test::GameTree const& tree, char const* name, std::vector<uint8_t> const& bytes) {
    // The string serves as a byte container. Building it from iterators keeps zero bytes, at which
    // a C string would end.
    tree.data_file(name, std::string(bytes.begin(), bytes.end()));
}

bool Shot(SDL_Window* window, std::string const& path) {
    SDL_SysWMinfo info;
    // SDL reads the version in the struct to know which layout the caller was built with, so it
    // has to be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    const std::string command = "import -window " +
                                std::to_string(static_cast<unsigned long>(info.info.x11.window)) + " '" +
                                path + "'";
    return std::system(command.c_str()) == 0;
}

// Raw 16-bit pixels, row by row, low byte first and without a header: 0x1BC5 is written as C5 1B,
// and a 640 x 400 surface makes 512000 bytes. A reader must know the size beforehand.
void Dump(Surface& surface, std::string const& path) {
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y < surface.Get_Height(); ++y)
        for (int x = 0; x < surface.Get_Width(); ++x) {
            unsigned const p = unsigned(surface.Get_Pixel({x, y}));
            out.put(char(p & 0xFF)).put(char(p >> 8));
        }
}

} // namespace

int main(int argc, char** argv) {
    // Each failure has its own exit status: 64 without an output folder, 2 for the window, 3 for
    // the video mode, 4 for the primary surface, 5 for the drawers and 6 for a shot.
    if (argc < 2) return 64;
    const std::string out = argv[1];
    tv2test::GameTree tree(false, false);
    Write(tree, "SPIN.SHP", Spin());
    Write(tree, "GROW.SHP", Grow());
    Write(tree, "SCREEN.PAL", Palette());
    Write(tree, "FULLFNT3.SHP", fixtures::screen_font_shape());
    Write(tree, "FULLFNT3.PAL", Palette());

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "Screens";
    c.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "Screens", "Screen engine", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) {
        std::fprintf(stderr, "screens-window: no window: %s\n", SDL_GetError());
        return 2;
    }
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 3;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 4;
    VisibleSurface = primary.get();
    // The picture's pixels are written in the display's format, known from here on.
    Write(tree, "SCREEN.PCX", Picture());
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface->Fill(0);
    settle(300);
    {
        // The font and the drawer are declared before the engine and so outlive it: its animations
        // are given pointers to both. The block ends all three before the surfaces below are
        // deleted.
        MSFont font(false);
        std::unique_ptr<ConvertClass> drawer(Create_Drawer("SCREEN.PAL"));
        if (!drawer || MSFont::Drawer == nullptr) return 5;
        MSEngine engine;
        engine.Add_Animation(new MSPCXAnim("SCREEN", &engine.Anims, true));
        engine.Add_Animation(
            new MSShapeAnim("SPIN.SHP", 100, 100, drawer.get(), 0, true, ShapeFlags_Type(0)));
        engine.Add_Animation(
            new MSFadeAnim("GROW.SHP", 420, 70, drawer.get(), 0, ShapeFlags_Type(0), &engine.Anims));
        engine.Add_Animation(new MSPrintAnim(u"SCREEN ENGINE\nFRAME BY FRAME", 40, 250, &font,
                                             TRect<int>{40, 250, 560, 80}, 0, 0, true, true));
        // Asks the engine for a full redraw on its next Advance, which makes frame 1 the one that
        // paints the whole screen.
        SurfacesRestored = true;
        size_t next_shot = 0;
        for (int frame = 1; frame <= 40; ++frame) {
            engine.Advance(HiddenSurface);
            std::printf("rects %d", frame);
            for (int i = 0; i < engine.UpdateRectCount; ++i) {
                TRect<int> const& r = engine.UpdateRects[i];
                std::printf(" %d,%d,%d,%d", r.X, r.Y, r.Width, r.Height);
            }
            std::printf("\n");
            engine.Blit_All(HiddenSurface);
            app::host_state().last_present_ms = 0;
            tv2port::host()->wait_begins();
            settle(120);
            // Only the current entry is compared with the frame, so SHOT_FRAMES must ascend and
            // stay within 40. With 9 before 1, the shot after frame 1 would not be taken, nor any
            // listed after it.
            if (next_shot < sizeof SHOT_FRAMES / sizeof SHOT_FRAMES[0] && frame == SHOT_FRAMES[next_shot]) {
                ++next_shot;
                // With the 120 ms above, the window has at least 270 ms to show the frame before
                // the X tool reads it.
                settle(150);
                std::string const path =
                    out + "/screens-" + TV2_EDITION_WORD + "-" + std::to_string(frame) + ".png";
                if (!Shot(window, path)) return 6;
                // Nothing draws on the hidden surface between Blit_All and here, so the dump and
                // the shot belong to the same frame.
                Dump(*HiddenSurface,
                     out + "/hidden-" + TV2_EDITION_WORD + "-" + std::to_string(frame) + ".raw");
                const auto& p = app::host_state().picture;
                std::printf("shot %d %s %.0f %.0f %.0f %.0f\n", frame, path.c_str(), p.x, p.y, p.w, p.h);
            }
            // A piped stdout is normally buffered in blocks; the flush lets a reader follow the
            // frames while the program runs.
            std::fflush(stdout);
        }
    }
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    // VisibleSurface merely borrows the primary surface, so it is cleared before the owner lets
    // go. The surfaces go before the video mode, the window and the host that they were made over.
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return 0;
}
