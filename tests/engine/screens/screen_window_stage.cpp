// The stage of the screens' window programs.
#include "tests/engine/screens/screen_window_stage.h"

#include <cstdio>
#include <cstdlib>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "launcher/host/host.h"
#include "tests/fixtures/demo_data.h"
#include "windows.h"
#include "winport/core/host.h"
// Last: the X headers it brings define words the engine uses.
#include <SDL_syswm.h>

namespace screenwindow {

namespace {

// The static is built on the first call and lives until the program exits, so the global Keyboard
// pointer stays valid even after the stage is gone.
BKKeyboardClass* Stage_Keyboard() {
    static BKKeyboardClass keyboard;
    return &keyboard;
}

// CreateWindowExA already sends messages here while Keyboard may still be null, because the
// constructor sets it later; the null test lets those fall through to the default handling.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

// A step that fails sets failure to its own code, 2 to 5, and returns instead of throwing. The
// object then exists half built and its destructor still runs, so callers must test failure before
// using the stage.
Stage::Stage(std::vector<std::string> const& parts, char const* title, int width, int height, bool with_write)
    : tree(false, with_write) {
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, parts, files, error)) {
        std::fprintf(stderr, "screen-window: %s\n", error.c_str());
        failure = 2;
        return;
    }
    // Names with a slash are left out, so "a/b" is skipped while "b" goes into the tree.
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));
    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = title;
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, title, title, 0, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    window = tv2_sdl_host_window();
    if (MainWindow == nullptr || window == nullptr) {
        failure = 3;
        return;
    }
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, width, height, 16)) {
        failure = 4;
        return;
    }
    primary.reset(DSurface::Create_Primary(nullptr));
    if (!primary) {
        failure = 5;
        return;
    }
    // Borrowed from primary, which stays the owner; the destructor clears this pointer before it
    // frees the surface.
    VisibleSurface = primary.get();
    VideoModeWidth = width;
    VideoModeHeight = height;
    VisibleRect = TRect<int>{0, 0, width, height};
    HiddenSurface = new DSurface(width, height, true);
    AlternateSurface = new DSurface(width, height, true);
    Keyboard = Stage_Keyboard();
    FoundationFiles = &GameFiles;
    StringTable::LoadFile(TV2_EDITION_QM ? "tv2md.csf" : "tv2.csf");
    BitText::Instance = new BitText;
    // SDL reads the version field to learn which layout the caller was built with, so it must be
    // filled before the query.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        x_window = std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

// Surfaces go first, while the window and video mode still stand. Deleting a null surface does
// nothing, which covers a stage that failed early; without a window there is no mode or host to
// undo.
Stage::~Stage() {
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    if (window == nullptr) return;
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
}

// Blocks until the command ends; true means it exited with 0.
bool Shot(Stage const& stage, std::string const& path) {
    return std::system(("import -window " + stage.x_window + " '" + path + "'").c_str()) == 0;
}

// The key is in xdotool's syntax, so "shift+a" types a capital A.
bool Key(Stage const& stage, char const* key) {
    return std::system(("xdotool key --window " + stage.x_window + " " + key).c_str()) == 0;
}

} // namespace screenwindow
