// The painted-dialog cases' paint, as the game's procedures would do it: the dialog its
// background, control 10 a dimmed label, control 12 a dimmed edit line with the focus and its
// caret after the fourth letter of `SAMPLE_EDIT_TEXT`.
#pragma once

#include <windows.h>

#include <string>

#include "game/init.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odpaint.h"

namespace ownerdraw_test {

inline std::u16string const SAMPLE_EDIT_TEXT = u"Commander";
constexpr int SAMPLE_CARET = 4;

inline void Paint_Sample(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    TRect<int> const box{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
    int const id = GetDlgCtrlID(window);
    HWND const parent = GetParent(window);
    if (parent == nullptr || parent == MainWindow) {
        Dialog_On_WM_PAINT(window);
    } else if (id == 10) {
        OwnerDraw::Draw_Dimmed_Back(box, window, 192);
        std::u16string const label = u"Dim Label";
        OD_Draw_Text(0x00FFFF, nullptr, box, reinterpret_cast<unsigned short const*>(label.c_str()), 0, 1, 1,
                     nullptr, 0);
    } else if (id == 12) {
        OwnerDraw::Draw_Dimmed_Back(box, window, 192);
        int scroll = 0;
        TRect<int> line{box.X + 2, box.Y + 2, box.Width - 4, box.Height - 4};
        OwnerDraw::Draw_Edit_Text(AlternateSurface, line,
                                  reinterpret_cast<unsigned short const*>(SAMPLE_EDIT_TEXT.c_str()),
                                  SAMPLE_CARET, nullptr, 0x00FFFF, &scroll, 1, 0, 0, 0);
    }
}

} // namespace ownerdraw_test
