// A test program for the score dialog of a won campaign mission in a real window: the demo data's
// template, labels and font over a painted backdrop, a mission of par 00:20:00 won in 00:12:30
// with 6 objects destroyed by the player's two houses, answered through the harness's input script
// (TV2_NATIVE_INPUT_SCRIPT). Prints the controls' rectangles as the dialog opened and "closed" once
// the dialog has ended.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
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
#include "ownerdraw/layout.h"
#include "rules/rules.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "windows.h"
#include "winport/core/host.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

void Paint_Backdrop(Surface& surface) {
    for (int y = 0; y < HEIGHT; y += 8)
        for (int x = 0; x < WIDTH; x += 8)
            surface.Fill_Rect(TRect<int>{x, y, 8, 8}, int(DSurface::Pack(unsigned(60 + (x + y) / 8 % 4 * 40),
                                                                         90u, unsigned(140 + x / 16))));
}

// Each control of the open dialog: "control ID X,Y,W,H", then "dialog X,Y,W,H".
VOID CALLBACK On_Timer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND const dialog = CurrentDialog;
    if (dialog == nullptr) return;
    KillTimer(MainWindow, id);
    EnumChildWindows(
        dialog,
        [](HWND control, LPARAM) -> BOOL {
            RECT r{};
            GetWindowRect(control, &r);
            std::printf("control %d %ld,%ld,%ld,%ld\n", GetDlgCtrlID(control), long(r.left), long(r.top),
                        long(r.right - r.left), long(r.bottom - r.top));
            return TRUE;
        },
        0);
    RECT r{};
    GetWindowRect(dialog, &r);
    std::printf("dialog %ld,%ld,%ld,%ld\n", long(r.left), long(r.top), long(r.right - r.left),
                long(r.bottom - r.top));
    std::fflush(stdout);
}

} // namespace

int main() {
    tv2test::GameTree tree(false, true);
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, {"dialogs", "texts", "game flow", "campaign", "shell"}, files,
                                   error)) {
        std::fprintf(stderr, "score-window: %s\n", error.c_str());
        return 2;
    }
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "ScoreWindow";
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "ScoreWindow", "Score", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr,
                                 nullptr);
    if (!MainWindow || !tv2_sdl_host_window()) return 3;
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 4;
    // The owner-drawn layout lays the screen-sized dialog out over the screen it is told of: this
    // one; the shell's art, which the dialog's preparation loads, gives its button's strip.
    Drawing::RenderWidth = WIDTH;
    Drawing::RenderHeight = HEIGHT;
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
    Paint_Backdrop(*HiddenSurface);
    Paint_Backdrop(*VisibleSurface);
    SetTimer(MainWindow, 1, 100, On_Timer);

    Rule = new RulesClass;
    Scen = new ScenarioClass;
    Scen->Difficulty = 1;
    Scen->ParTimeMedium = 72000;
    // 12 minutes 30 seconds of 16 ms ticks.
    Scen->ElapsedTimer = 750 * 125 / 2;
    Scen->ElapsedTimer.Stop();
    std::strcpy(Scen->UnderParTitle, "Rank:DemoUnderTitle");
    std::strcpy(Scen->UnderParMessage, "Rank:DemoUnderMessage");
    std::strcpy(Scen->OverParTitle, "Rank:DemoOverTitle");
    std::strcpy(Scen->OverParMessage, "Rank:DemoOverMessage");
    auto* type = new HouseTypeClass("DemoHouse");
    auto* first = new HouseClass(type);
    auto* second = new HouseClass(type);
    first->PlayerControl = second->PlayerControl = true;
    for (HouseClass* house : {first, second})
        for (int kind = 4; kind < 8; ++kind) house->Statistics[kind].Populate_Unit_Count(4);
    for (int i = 0; i < 3; ++i) first->Statistics[6].Increment_Unit_Total(0);
    for (int i = 0; i < 2; ++i) second->Statistics[7].Increment_Unit_Total(1);
    second->Statistics[4].Increment_Unit_Total(2);

    STLScoreScreen::Present();
    std::printf("closed\n");
    std::fflush(stdout);
    delete BitText::Instance;
    BitText::Instance = nullptr;
    Keyboard = nullptr;
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return 0;
}
