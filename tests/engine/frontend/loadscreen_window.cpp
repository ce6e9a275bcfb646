// A program that shows the loading screen in a real window with the demo data's art and texts:
// "campaign" loads as DEMO20's mission does, "skirmish" as a skirmish of the demo's first
// country; the window is shot with the bars at 25 % and at 50 % into PREFIX-25.png and PREFIX-50.png
// (PREFIX named second). It prints
// the rectangles the screen was laid out in, in window pixels.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "files/pk.h"
#include "files/ramfile.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/artsets.h"
#include "frontend/loadprog.h"
#include "frontend/progscrn.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "launcher/host/host.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/oddraw.h"
#include "session/session.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/x11_shot.h"
#include "winport/core/paths.h"
#include "windows.h"

namespace {

constexpr int WIDTH = 1024, HEIGHT = 768;

void Print(char const* what, TRect<int> const& r) {
    std::printf("%s %d,%d,%d,%d\n", what, r.X, r.Y, r.Width, r.Height);
}

// Lets the host show the presented picture.
void Pump(int milliseconds) {
    DWORD const start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < DWORD(milliseconds)) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    std::string const mode = argv[1];
    tv2test::GameTree tree(false, true);
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, {"game flow", "texts", "shell", "loading screen"}, files,
                                   error)) {
        std::fprintf(stderr, "loadscreen-window: %s\n", error.c_str());
        return 2;
    }
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "LoadScreenWindow";
    c.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "LoadScreenWindow", "Loading", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
    if (!MainWindow || !tv2_sdl_host_window()) return 3;
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 4;
    VideoModeWidth = WIDTH;
    VideoModeHeight = HEIGHT;
    VisibleRect = TRect<int>(0, 0, WIDTH, HEIGHT);
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 5;
    VisibleSurface = primary.get();
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    ODInitMasks();
    FoundationFiles = &GameFiles;
    StringTable::LoadFile(TV2_EDITION_QM ? "tv2md.csf" : "tv2.csf");
    BitText::Instance = new BitText;
    std::string const local = TV2_EDITION_QM ? "LOCALMD.MIX" : "LOCAL.MIX";
    auto* local_mix = new MixFileClass(local.c_str(), &FastKey);

    // The player's colour (the session's colour 3 falls back to the first scheme) and the loading
    // screen's text colours, over a grey ramp whose house range is the remap's.
    PaletteClass ramp;
    for (int i = 0; i < 256; ++i) ramp[i] = RGBClass((unsigned char)i, (unsigned char)i, (unsigned char)i);
    HSVClass gold(28, 220, 240), allied(150, 90, 250), soviet(0, 120, 250);
    auto* player_scheme = new ColorScheme("Gold", gold, ramp, ramp, 53, true);
    auto* allied_scheme = new ColorScheme("AlliedLoad", allied, ramp, ramp, 1, true);
    auto* soviet_scheme = new ColorScheme("SovietLoad", soviet, ramp, ramp, 1, true);

    Scen = new ScenarioClass;
    NodeNameType player;
    char16_t const name[] = u"Demo Player";
    std::memcpy(player.Name, name, sizeof name);
    player.Country = 0;
    player.Color = 3;
    if (mode == "campaign") {
        Session.Type = GAME_NORMAL;
        Scen->Set_Scenario_Name("DEMO20.MAP");
        HXFileClass file(TV2_EDITION_QM ? "MISSIONMD.INI" : "MISSION.INI");
        HXINIClass missions;
        if (!file.Is_Available() || !missions.Load(file, false)) return 7;
        Read_Mission_Texts(*Scen, missions);
    } else if (mode == "skirmish" || mode == "generated") {
        Session.Type = GAME_SKIRMISH;
        Session.Players.Add(&player);
        if (mode == "generated") {
            // The generator's picture of the map: 60 x 40 of one green, in the write folder.
            BSurface picture(60, 40, 2);
            picture.Fill(int(DSurface::Pack(0, 248, 0)));
            std::vector<unsigned char> block(1 << 16);
            RAMFileClass out(block.data(), int(block.size()));
            Write_PCX_File(out, picture, nullptr);
            std::ofstream(tree.write_dir() + "/RandMap.img", std::ios::binary)
                .write(reinterpret_cast<char const*>(block.data()), out.Size());
            tv2port::paths_testing::forget_listings();
            Scen->IsRandom = true;
        }
    } else {
        return 64;
    }

    // The scenario loader's steps, in its order, then a report of half the load.
    LoadProgressMgr* const manager = Start_Loading_Screen(1, 0);
    manager->Draw();
    // The base edition draws before it reports, so its picture shows from the second report on.
    Progress.Set_Progress_Percent(0, 10.0, Point2D{-1, -1});
    Progress.Set_Progress_Percent(0, 25.0, Point2D{-1, -1});
    Pump(400);
    bool shot = tv2test::shoot_x11_window(tv2_sdl_host_window(), std::string(argv[2]) + "-25.png");
    Progress.Set_Progress_Percent(0, 50.0, Point2D{-1, -1});
    Pump(400);
    shot = tv2test::shoot_x11_window(tv2_sdl_host_window(), std::string(argv[2]) + "-50.png") && shot;

    Print("top", manager->Get_Top_Strip());
    Print("picture", manager->Get_Picture_Rect());
    Print("bottom", manager->Get_Bottom_Strip());
    Point2D const origin = manager->Text_Origin();
    std::printf("rows %d,%d\n", origin.X, origin.Y);
    Print("caption", manager->Get_Loading_Text_Area());
    // The map box, by the mode's width as the preview's drawing picks it.
    TRect<int> box(385, 270, 200, 200);
    if (VideoModeWidth == Base_Screen_Width)
        box = TRect<int>(499, 379, 216, 166);
    else if (VideoModeWidth == WideScreenThreshold)
        box = TRect<int>(570, 424, 300, 260);
    Print("mapbox", box);
    std::printf("shot %s\n", shot ? "taken" : "failed");
    std::fflush(stdout);

    Progress.End();
    Progress.Set_Callback(nullptr);
    LoadProgressMgr::Destroy();
    Progress.Free_Buffer();
    Session.Players.Clear();
    delete Scen;
    Scen = nullptr;
    delete soviet_scheme;
    delete allied_scheme;
    delete player_scheme;
    delete local_mix;
    delete BitText::Instance;
    BitText::Instance = nullptr;
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return shot ? 0 : 6;
}
