// What the owner-drawn window programs that the X tools drive share: the game executable that
// serves their dialog, the window and its screen surfaces, the letter font with its printer, the
// banded background, the dialog prepared and painted as the dialog procedures do, a pump of the
// host's events and the emulation's messages, the X tools' mouse and keys, and the shot of the
// window with a dump of what the screen surface held.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_syswm.h>

#include "files/ramfile.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "launcher/host/host.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/fixtures/dialog_templates.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fixtures/x11_shot.h"
#include "tests/winport/original/exe_tables.h"
#include "windows.h"
#include "winport/core/host.h"
#include "winport/original/original_image.h"

namespace windowprogram {

// The host's events and the emulation's messages, for a while.
inline void Settle(int ms) {
    uint64_t const end = SDL_GetTicks64() + uint64_t(ms);
    while (SDL_GetTicks64() < end) {
        tv2port::host()->pump_events();
        MSG m;
        for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        SDL_Delay(5);
    }
}

inline TRect<int> Window_Box(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

// The dialog's own paint, as the dialog procedures give it: its background.
inline LRESULT CALLBACK Dialog_Painter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        Dialog_On_WM_PAINT(window);
        ValidateRect(window, nullptr);
        return 0;
    }
    WNDPROC const previous = OwnerDraw::Find_Original_Proc(window);
    return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

inline INT_PTR CALLBACK Preparing_Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        OwnerDraw::PrepareDialogChildControls(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

inline void Dump(Surface& surface, std::string const& path) {
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y < surface.Get_Height(); ++y)
        for (int x = 0; x < surface.Get_Width(); ++x) {
            unsigned const p = unsigned(surface.Get_Pixel({x, y}));
            out.put(char(p & 0xFF)).put(char(p >> 8));
        }
}

inline unsigned long X_Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

// The program's screen in a real window, from the executable to the prepared dialog, and back.
class Program {
public:
    Program(char const* name, int width, int height, unsigned dialog_id, std::vector<uint8_t> const& dialog)
        : name_(name), width_(width), height_(height), tree_(false, false) {
        tv2test::GameExeOptions options;
        tv2test::ExeResource resource;
        resource.type = 5;
        resource.name = dialog_id;
        resource.data = dialog;
        options.extra_resources.push_back(resource);
        exe_ = tv2test::make_game_exe(options);
        tables_.describe(0, exe_, tv2test::kEditionGame == tv2build::Game::qm);
        disk_ = std::make_unique<tv2test::ExeOnDisk>(exe_.bytes);
        dialog_id_ = dialog_id;
    }
    Program(Program const&) = delete;
    Program& operator=(Program const&) = delete;
    ~Program() {
        if (Dialog != nullptr) DestroyWindow(Dialog);
        SurfaceCache.Remove(back_name_.c_str());
        BitFont::Instance = nullptr;
        printer_.reset();
        BitText::Instance = nullptr;
        delete AlternateSurface;
        AlternateSurface = nullptr;
        VisibleSurface = nullptr;
        if (primary_) {
            primary_.reset();
            Reset_Video_Mode();
        }
        if (MainWindow != nullptr) DestroyWindow(MainWindow);
        if (Window != nullptr) tv2_sdl_host_release();
    }

    // 0 when the dialog is open and prepared, else the step that failed.
    int Open(std::string const& back_name) {
        if (!tv2port::original_image_loaded()) return 7;
        tv2_install_sdl_host();
        WNDCLASSA c{};
        c.lpszClassName = name_;
        c.lpfnWndProc = DefWindowProcA;
        RegisterClassA(&c);
        MainWindow =
            CreateWindowExA(0, name_, name_, 0, 0, 0, width_, height_, nullptr, nullptr, nullptr, nullptr);
        Window = tv2_sdl_host_window();
        if (!MainWindow || !Window) {
            std::fprintf(stderr, "%s: no window: %s\n", name_, SDL_GetError());
            return 2;
        }
        WindowedMode = true;
        GameInFocus = true;
        if (!Set_Video_Mode(MainWindow, width_, height_, 16)) return 3;
        primary_.reset(DSurface::Create_Primary(nullptr));
        if (!primary_) return 4;
        VisibleSurface = primary_.get();
        AlternateSurface = new DSurface(width_, height_, true);
        AlternateSurface->Fill(0);
        primary_->Fill(0);
        Settle(300);

        // The printer makes a font of its own, which goes at once for the letter font.
        printer_ = std::make_unique<BitText>();
        Release_Font(BitFont::Instance);
        BitText::Instance = printer_.get();
        Font = std::make_unique<BitFont>(nullptr);
        std::vector<uint8_t> bytes = fixtures::font_file_ranged(
            fixtures::FontShape{8, 1, 3, 5}, {{0, 'A', 'Z'}, {26, 'a', 'z'}, {52, ' ', ' '}},
            fixtures::font_letters());
        RAMFileClass file(bytes.data(), int(bytes.size()));
        if (!Font->Load(file)) return 5;
        BitFont::Instance = Font.get();
        // A background of diagonal bands in the display's format.
        std::vector<std::array<uint8_t, 3>> colours(256);
        for (int v = 0; v < 256; ++v)
            colours[size_t(v)] = {uint8_t(40 + v / 4), uint8_t(60 + v / 3), uint8_t(120)};
        std::vector<uint8_t> pixels(size_t(width_) * size_t(height_));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                pixels[size_t(y * width_ + x)] = uint8_t(((x + y) / 8 % 2) * 200 + (x % 50));
        std::vector<uint8_t> const bmp = fixtures::bmp_file(width_, height_, colours, pixels);
        back_name_ = back_name;
        if (!SurfaceCache.CacheBMP(back_name_.c_str(), bmp.data(), int(bmp.size()), 0, 2)) return 6;
        OwnerDraw::Dialog_Back_Name = back_name_.c_str();

        Dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(dialog_id_), MainWindow, Preparing_Proc, 0);
        if (Dialog == nullptr || OwnerDraw::Find_Data(Dialog) == nullptr) return 8;
        OwnerDraw::SubclassProcs.updateValue(Dialog, Dialog_Painter);
        return 0;
    }

    // The X tools' command, then a pause for the game to take it.
    void X_Tool(std::string const& actions) const {
        if (std::system(("xdotool " + actions).c_str()) != 0)
            std::fprintf(stderr, "%s: xdotool failed: %s\n", name_, actions.c_str());
        Settle(200);
    }
    // The mouse to (x, y) of the game's screen, shown at 1:1 from the picture's corner.
    std::string At(int x, int y) const {
        auto const& p = app::host_state().picture;
        return "mousemove --window " + std::to_string(X_Window(Window)) + " " + std::to_string(int(p.x) + x) +
               " " + std::to_string(int(p.y) + y);
    }
    std::string Window_Word() const { return std::to_string(X_Window(Window)); }

    // Presents, shoots the window to `out`/`prefix`-EDITION-`shot`.png, dumps the screen surface
    // beside it and prints the shot's line; false when the shot fails.
    bool Shoot(std::string const& out, std::string const& prefix, std::string const& shot) const {
        app::host_state().last_present_ms = 0;
        tv2port::host()->wait_begins();
        Settle(250);
        std::string const path = out + "/" + prefix + "-" + TV2_EDITION_WORD + "-" + shot + ".png";
        if (!tv2test::shoot_x11_window(Window, path)) return false;
        Dump(*VisibleSurface, out + "/" + prefix + "-screen-" + TV2_EDITION_WORD + "-" + shot + ".raw");
        auto const& p = app::host_state().picture;
        std::printf("shot %s %s %.0f %.0f %.0f %.0f\n", shot.c_str(), path.c_str(), p.x, p.y, p.w, p.h);
        return true;
    }

    HWND Dialog = nullptr;
    SDL_Window* Window = nullptr;
    std::unique_ptr<BitFont> Font;

private:
    char const* name_;
    int width_, height_;
    unsigned dialog_id_ = 0;
    tv2test::GameTree tree_;
    tv2test::GameExe exe_;
    tv2test::TestBuilds tables_{tv2test::kEditionGame};
    std::unique_ptr<tv2test::ExeOnDisk> disk_;
    std::unique_ptr<DSurface> primary_;
    std::unique_ptr<BitText> printer_;
    std::string back_name_;
};

} // namespace windowprogram
