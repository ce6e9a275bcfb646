// A test program for the score screen in a real window of 800 x 600: the demo data's score art,
// a player's house with 2,500 credits and losses on both sides. A second thread waits for the name
// entry, takes a shot of the window and types "Ann" and Return through the X server; prints the
// shot's path and, at the end, the hall of fame's first rows as the file holds them.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "launcher/host/host.h"
#include "rules/rules.h"
#include "screens/score.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "windows.h"
#include "winport/core/host.h"
// Last: the X headers it brings define words the engine uses.
#include <SDL_syswm.h>

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

std::string X_Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    tv2test::GameTree tree(false, true);
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, {"score", "texts", "game flow"}, files, error)) {
        std::fprintf(stderr, "score-window: %s\n", error.c_str());
        return 2;
    }
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "Score";
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow =
        CreateWindowExA(0, "Score", "Score", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) return 3;
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 4;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 5;
    VisibleSurface = primary.get();
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    FoundationFiles = &GameFiles;
    StringTable::LoadFile(TV2_EDITION_QM ? "tv2md.csf" : "tv2.csf");
    BitText::Instance = new BitText;

    Rule = new RulesClass;
    Scen = new ScenarioClass;
    Scen->ScenarioNumber = 3;
    // 5,000 ticks of 16 ms: 80 seconds.
    Scen->ElapsedTimer = 5000;
    auto* country = new HouseTypeClass("SCORECOUNTRY");
    PlayerPtr = new HouseClass(country);
    PlayerPtr->Balance = 2500;
    PlayerPtr->UnitsLost = 4;
    PlayerPtr->BuildingsLost = 1;
    for (int i = 0; i < 12; ++i) PlayerPtr->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(0);
    HouseClass* enemy = new HouseClass(country);
    enemy->UnitsLost = 15;
    enemy->BuildingsLost = 6;

    std::string const id = X_Window(window);
    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    std::thread script([&] {
        // The name entry has begun once the cursor has moved.
        for (int waited = 0; CursorLastX == 0 && waited < 90000 && !done; waited += 50) SDL_Delay(50);
        SDL_Delay(800);
        std::string const path = out + "/score-" + TV2_EDITION_WORD + ".png";
        if (std::system(("import -window " + id + " '" + path + "'").c_str()) != 0) result = 6;
        std::printf("shot %s\n", path.c_str());
        std::fflush(stdout);
        for (char const* key : {"shift+a", "n", "n", "Return"}) {
            if (std::system(("xdotool key --window " + id + " " + key).c_str()) != 0) result = 7;
            SDL_Delay(150);
        }
    });
    ScoreClass screen;
    screen.Presentation();
    done = true;
    script.join();
    HallOfFameEntry table[HALL_OF_FAME_ROWS];
    Hall_Of_Fame_Read(table);
    for (int i = 0; i < 2; ++i)
        std::printf("row %d: '%s' %d %d %d\n", i, table[i].Name, int(table[i].Score), int(table[i].Scenario),
                    int(table[i].Side));
    std::fflush(stdout);
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return result;
}
