// Placing a dialog over the window it belongs to.
#include "frontend/windlg.h"

void Center_Window_Within_Window(HWND window, HWND within) {
    RECT rect{};
    if (window == nullptr || !GetWindowRect(window, &rect)) return;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (within != nullptr) GetWindowRect(within, &area);
    int const width = rect.right - rect.left;
    int const height = rect.bottom - rect.top;
    int x = area.left + ((area.right - area.left) - width) / 2;
    int y = area.top + ((area.bottom - area.top) - height) / 2;
    int const screen_width = GetSystemMetrics(SM_CXSCREEN);
    int const screen_height = GetSystemMetrics(SM_CYSCREEN);
    if (x + width > screen_width) x = screen_width - width;
    if (y + height > screen_height) y = screen_height - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    MoveWindow(window, x, y, width, height, TRUE);
}
