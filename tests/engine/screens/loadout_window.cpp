// A test program for the loadout screen in a real window: the demo data's loadout files, three
// offered types with cameos of their own, two dropships and 3,000 credits. The X server's pointer
// clicks the first cell twice and the second once, 400 ms apart; shots of the window are taken
// before Space is pressed. Prints each shot's path and, at the end, what the house's loadouts hold.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "files/gamefiles.h"
#include "files/hxfile.h"
#include "foundation/filesource.h"
#include "files/hxini.h"
#include "game/init.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/winstub.h"
#include "game/scenario.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "launcher/host/host.h"
#include "rules/rules.h"
#include "screens/loadout.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/shape_files.h"
#include "units/unittype.h"
#include "windows.h"
#include "winport/core/host.h"
// Last: the X headers it brings define words the engine uses.
#include <SDL_syswm.h>

namespace {

// The window, the video mode, the drawing surfaces and the two depth buffers all take this one
// size. The click positions in main's table are pixels of a window this large, so a new size means
// new positions too.
constexpr int WIDTH = 640, HEIGHT = 400;

// Messages arrive as soon as the window is created, before main has set MouseCursor or Keyboard,
// hence the null checks. The pointer is moved first, so that a click handled afterwards finds the
// cursor in place.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The game's own procedure moves the cursor with the pointer.
    if (message == WM_MOUSEMOVE && MouseCursor != nullptr)
        MouseCursor->Set_Mouse_Point(int(lparam & 0xFFFF), int((lparam >> 16) & 0xFFFF));
    // A message the keyboard object takes is answered with 0 here and never reaches the default
    // procedure.
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

// A 64 × 48 cameo: a frame and a figure in one colour of the cameo palette.
std::vector<uint8_t> Cameo(uint8_t colour, int kind) {
    fixtures::ShapeFrame frame;
    frame.width = 64;
    frame.height = 48;
    frame.transparent = false;
    // Every pixel starts at palette index 2. The border then uses 4 and the figure the given
    // colour, so a cameo holds three indices in all.
    frame.pixels.assign(64 * 48, 2);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            // The border is two pixels wide: columns 0, 1, 62 and 63 and rows 0, 1, 46 and 47.
            bool const edge = x < 2 || y < 2 || x > 61 || y > 45;
            bool figure = false;
            // Kind 0 is a disc of radius just under 6 around (32, 14) over an upright bar. Kinds 1
            // and 2 share a hull with a turret, and kind 2 adds a thin barrel from column 40 to
            // 59.
            if (kind == 0)
                figure =
                    (x - 32) * (x - 32) + (y - 14) * (y - 14) < 36 || (x > 28 && x < 36 && y > 18 && y < 42);
            if (kind >= 1)
                figure = (y > 24 && y < 38 && x > 12 && x < 52) || (y > 16 && y <= 24 && x > 24 && x < 40);
            if (kind == 2) figure = figure || (y > 19 && y < 22 && x >= 40 && x < 60);
            // The border wins where both tests hold, so no figure can break the frame.
            if (edge || figure) frame.pixels[size_t(y) * 64 + size_t(x)] = edge ? 4 : colour;
        }
    return fixtures::make_shape_file(64, 48, {frame});
}

// Has ImageMagick's import write the X window to the path. False means no X11 window or a command
// that ended with anything but 0.
bool Shot(SDL_Window* window, std::string const& path) {
    SDL_SysWMinfo info;
    // SDL reads the version field before it fills the structure, so it must be set ahead of the
    // query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    std::string const command = "import -window " +
                                std::to_string(static_cast<unsigned long>(info.info.x11.window)) + " '" +
                                path + "'";
    return std::system(command.c_str()) == 0;
}

// The X server's pointer, moved into the window and clicked: the host's own input path.
void Click(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return;
    // With --window the coordinates count from the window's own corner, so it doesn't matter where
    // the window stands on the display.
    std::string const command = "xdotool mousemove --window " +
                                std::to_string(static_cast<unsigned long>(info.info.x11.window)) + " " +
                                std::to_string(x) + " " + std::to_string(y) + " click 1";
    // A failed click is only reported; it doesn't change the exit code. It shows up in the
    // loadouts printed at the end.
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "loadout-window: xdotool failed\n");
}

void Key_Space(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return;
    std::string const command =
        "xdotool key --window " + std::to_string(static_cast<unsigned long>(info.info.x11.window)) + " space";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "loadout-window: xdotool failed\n");
}

} // namespace

// The exit code tells which step failed: 64 no output directory, 2 demo data, 3 window, 4 video
// mode, 5 primary surface, 6 a shot. With 6 the screen still runs to its end and the loadouts are
// still printed.
int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    tv2test::GameTree tree(false, false);
    // The demo data's loadout files, and its font and labels.
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, {"loadout", "texts", "game flow"}, files, error)) {
        std::fprintf(stderr, "loadout-window: %s\n", error.c_str());
        return 2;
    }
    // Only names without a slash become loose files of the tree.
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));
    // The cameos' palette: the demo's lies in an archive this program does not open.
    if (files.count("DROPSHIP.PAL") != 0)
        tree.data_file("CAMEO.PAL", std::string(files["DROPSHIP.PAL"].begin(), files["DROPSHIP.PAL"].end()));
    char const* const cameos[3] = {"SOLDICON.SHP", "TANKICON.SHP", "HEAVICON.SHP"};
    for (int i = 0; i < 3; i++) {
        // The index serves as the kind and also picks the colour: 12, 52 and 92, so the three
        // cameos differ in both shape and colour.
        std::vector<uint8_t> const bytes = Cameo(uint8_t(12 + 40 * i), i);
        tree.data_file(cameos[i], std::string(bytes.begin(), bytes.end()));
    }

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "Loadout";
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "Loadout", "Loadout screen", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) return 3;
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 4;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 5;
    // The global only borrows the surface that the unique_ptr owns, while the two surfaces made
    // next are owned through their globals. The teardown treats them accordingly.
    VisibleSurface = primary.get();
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    // Keyboard and mouse are locals reached through globals, so they must live until the screen
    // has returned. The mouse takes HiddenSurface and MainWindow, which therefore have to be set
    // already.
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    BKMouseClass mouse(HiddenSurface, MainWindow);
    MouseCursor = &mouse;
    FoundationFiles = &GameFiles;
    StringTable::LoadFile(TV2_EDITION_QM ? "tv2md.csf" : "tv2.csf");
    BitText::Instance = new BitText;

    Rule = new RulesClass;
    PaletteClass grey;
    // Entry i becomes the grey (i, i, i); the colour schemes below take this ramp for both of
    // their palettes.
    for (int i = 0; i < 256; i++) grey[i] = RGBClass((unsigned char)i, (unsigned char)i, (unsigned char)i);
    struct Ink {
        char const* name;
        int hue;
    };
    // Hues run over 0 to 255 rather than degrees: 42 is about 59 degrees, 85 is 120.
    for (Ink const ink : {Ink{"Yellow", 42}, Ink{"Green", 85}, Ink{"Red", 0}}) {
        HSVClass colour((unsigned char)ink.hue, 255, 255);
        new ColorScheme(ink.name, colour, grey, grey, 53, true);
    }
    {
        HXFileClass palette_file("CAMEO.PAL");
        unsigned char bytes[768] = {};
        if (palette_file.Read(bytes, 768) == 768) {
            // The file's components of 0 to 63 are spread to 0 to 252. The drawer is made only if
            // all 256 entries of three bytes were read.
            for (unsigned char& b : bytes) b = (unsigned char)(b * 4);
            CameoDrawer = new ConvertClass(PaletteClass(bytes), GamePalette, *VisibleSurface, 1, false);
        }
    }
    Scen = new ScenarioClass;
    auto* country = new HouseTypeClass("WINDOWCOUNTRY");
    PlayerPtr = new HouseClass(country);
    PlayerPtr->Balance = 3000;
    char const* const names[3] = {"WSOLDIER", "WTANK", "WHEAVY"};
    // Each type points into its own inner buffer. When the outer vector grows it moves the inner
    // ones without moving their bytes, so earlier pointers stay good; the vector must outlive the
    // screen.
    std::vector<std::vector<unsigned char>> cameo_bytes;
    for (int i = 0; i < 3; i++) {
        auto* type = new UnitTypeClass(names[i]);
        // The costs are 300, 700 and 1100. Two soldiers and one tank make 1300 of the 3000
        // credits.
        type->Cost = 300 + 400 * i;
        type->TechLevel = 1;
        // Owner is a bit mask with one bit per house type, here only the new country's.
        type->Owner = 1 << HouseTypes.ID(country);
        std::snprintf(type->Name, sizeof type->Name, "%s",
                      i == 0   ? "Soldier"
                      : i == 1 ? "Tank"
                               : "Heavy tank");
        HXFileClass cameo(cameos[i]);
        cameo_bytes.emplace_back(size_t(cameo.Size()), 0);
        cameo.Read(cameo_bytes.back().data(), cameo.Size());
        type->CameoData = reinterpret_cast<ShapeSet const*>(cameo_bytes.back().data());
        // The three lists run in parallel, so each type must add exactly one entry to each of
        // them.
        Scen->AllowableUnits.Add(type);
        Scen->AllowableUnitMaximums.Add(i == 2 ? 2 : -1);
        Scen->DropshipCounts.Add(0);
    }
    Scen->StartingDropships = 2;
    AlphaBuffer = new ABuffer(TRect<int>{0, 0, WIDTH, HEIGHT});
    DepthBuffer = new ZBuffer(TRect<int>{0, 0, WIDTH, HEIGHT});

    struct Step {
        Uint64 at;
        int what; // 0 click, 1 shot, 2 space
        int x, y;
    };
    // Only the next entry is ever looked at, so the times must ascend. The first shot waits two
    // seconds after the last click.
    Step const steps[] = {{500, 0, 523, 49}, {900, 0, 523, 49}, {1300, 0, 591, 49},
                          {3300, 1, 0, 0},   {3400, 1, 0, 0},   {3600, 2, 0, 0}};
    size_t next = 0;
    int shots = 0;
    Uint64 const start = SDL_GetTicks64();
    int result = 0;
    // The call returns only when the screen ends, so everything timed happens inside this
    // callback. The short sleep keeps the loop from spinning.
    Dropship_Screen([&](int) {
        SDL_Delay(5);
        Uint64 const now = SDL_GetTicks64() - start;
        // At most one step runs per call. If a command takes long, the steps that fell due
        // meanwhile follow one by one in the next calls.
        if (next < sizeof steps / sizeof steps[0] && now >= steps[next].at) {
            Step const& step = steps[next++];
            if (step.what == 0) Click(window, step.x, step.y);
            if (step.what == 1) {
                std::string const path =
                    out + "/loadout-" + TV2_EDITION_WORD + "-" + std::to_string(++shots) + ".png";
                if (!Shot(window, path)) result = 6;
                std::printf("shot %s\n", path.c_str());
            }
            if (step.what == 2) Key_Space(window);
        }
        // A screen that never sees Space ends here.
        if (now > 20000) Keyboard->Put_Key_Message(0x20, false);
    });
    // An empty loadout prints as "loadout 1: cost 0", the filled one as "loadout 0: WSOLDIER
    // WSOLDIER WTANK cost 1300". The test searches the output for these exact forms.
    for (int d = 0; d < 3; d++) {
        std::printf("loadout %d:", d);
        for (int k = 0; k < PlayerPtr->Loadouts[d].Count; k++)
            std::printf(" %s", PlayerPtr->Loadouts[d].Types[k]->IDName);
        std::printf(" cost %d\n", PlayerPtr->Loadouts[d].TotalCost);
    }
    std::fflush(stdout);
    // The surfaces go before the video mode, the window and the host. The globals are cleared on
    // the way, so the window procedure finds no cursor when DestroyWindow sends its last messages.
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    MouseCursor = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return result;
}
