// A screen of a demo mode for the game suites: a 16-bit primary, the hidden surface and a window
// of that size, taken down with the object.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"

class DemoScreen {
public:
    DemoScreen(int width, int height) {
        dd.display_width = width;
        dd.display_height = height;
        DirectDrawObject = &dd;
        VisibleSurface = DSurface::Create_Primary(nullptr);
        HiddenSurface = new DSurface(width, height, true);
        HiddenSurface->Fill(0);
        VideoModeWidth = width;
        // The expansion's surfaces lock only while the game has the focus.
        GameInFocus = true;
        WNDCLASSA type{};
        type.lpfnWndProc = DefWindowProcA;
        type.lpszClassName = "StartupScreen";
        RegisterClassA(&type);
        MainWindow = CreateWindowExA(0, "StartupScreen", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                     nullptr, nullptr);
    }
    ~DemoScreen() {
        if (MainWindow != nullptr) DestroyWindow(MainWindow);
        MainWindow = nullptr;
        delete HiddenSurface;
        HiddenSurface = nullptr;
        delete VisibleSurface;
        VisibleSurface = nullptr;
        DirectDrawObject = nullptr;
        GameInFocus = false;
    }
    DemoScreen(DemoScreen const&) = delete;
    DemoScreen& operator=(DemoScreen const&) = delete;

    gfxtest::FakeDirectDraw dd;
};

// The values of the "session: progress %d" lines in a captured output, in order.
inline std::vector<int> Progress_Values(std::string const& output) {
    std::vector<int> values;
    static char const prefix[] = "session: progress ";
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
        values.push_back(std::atoi(output.c_str() + at + sizeof prefix - 1));
    return values;
}
