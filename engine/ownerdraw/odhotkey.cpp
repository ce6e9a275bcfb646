// The owner-drawn hotkey field: the standard field's key shown as text in a frame.
#include <windows.h>

#include "foundation/globals.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "ownerdraw/odcontrol.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"

namespace {

using OwnerDraw::Pass_On;
using OwnerDraw::WinData;

// HKM_GETHOTKEY of the standard hotkey control: the virtual key in the low byte, the modifier
// flags in the next.
constexpr UINT HOTKEY_GET = 0x402;
constexpr UINT MSG_NCPAINT = 0x85;
// The text keeps this far inside the frame.
constexpr int TEXT_INSET = 4;

// Puts the saved background back, then draws the frame and the key's name over it, so an earlier,
// longer name does not show through.
void Paint(HWND window, WinData& data) {
    if (AlternateSurface == nullptr) {
        // Even with nothing to draw on, the window must be validated, or WM_PAINT would come again
        // without end.
        ValidateRect(window, nullptr);
        return;
    }
    TRect<int> rect = OwnerDraw::Control_Screen_Rect(window);
    rect.Width += 1;
    rect.Height += 1;
    // The background is copied once, on the first paint, and before the frame and text are drawn;
    // taken later, the copy would contain them.
    if (data.BackCache == nullptr && rect.Width > 0 && rect.Height > 0) {
        data.BackCache = new BSurface(rect.Width, rect.Height, 2);
        ++OwnerDraw::CachedSurfaceCount;
        Copy_Surface_Rect(*data.BackCache, 0, 0, *AlternateSurface, rect);
    }
    if (data.BackCache != nullptr)
        Copy_Surface_Rect(*AlternateSurface, rect.X, rect.Y, *data.BackCache,
                          {0, 0, rect.Width, rect.Height});
    WCHAR text[64] = {};
    OwnerDraw::Hotkey_Text(int(Pass_On(window, HOTKEY_GET, 0, 0) & 0xFFFF), text, 64);
    OwnerDraw::Draw_Frame(AlternateSurface, rect, 2, -1);
    BitFont* const font = data.Font != nullptr ? data.Font : BitFont::Instance;
    // Without a key name only the background and the frame are drawn.
    if (text[0] != 0 && font != nullptr && BitText::Instance != nullptr) {
        LTRBStruct const bounds{rect.X + TEXT_INSET, rect.Y + TEXT_INSET, rect.X + rect.Width - TEXT_INSET,
                                rect.Y + rect.Height - TEXT_INSET};
        font->SetClipMode(true);
        font->SetBounds(&bounds);
        font->SetColor(static_cast<unsigned short>(
            OwnerDraw::Color_To_Pixel(int(OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color)))));
        BitText::Instance->DrawText(font, AlternateSurface, reinterpret_cast<unsigned short const*>(text),
                                    bounds.Left, bounds.Top, bounds.Right - bounds.Left,
                                    bounds.Bottom - bounds.Top, 0, 0, 0);
    }
    ValidateRect(window, nullptr);
}

} // namespace

namespace OwnerDraw {

// Swallowing MSG_NCPAINT keeps the system from drawing its own border. A window without a record
// is still painted by the previous procedure.
LRESULT CALLBACK HotkeyHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == MSG_NCPAINT) return 0;
    WinData* const data = Find_Data(window);
    if (message == WM_PAINT && data != nullptr) {
        Paint(window, *data);
        return 0;
    }
    return Pass_On(window, message, wparam, lparam);
}

} // namespace OwnerDraw
