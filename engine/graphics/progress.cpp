// The progress bar: an outline, then the filled and the empty part, in the colours of the
// normal drawer's translation.
#include "graphics/progress.h"

#include "foundation/point.h"
#include "graphics/convert.h"
#include "graphics/surface.h"

namespace {

// The software cursor is hidden over a redraw once the display brings one; until then these
// stand in for it.
void Hide_Mouse() {}
void Show_Mouse() {}

// A palette index as a pixel of the normal drawer, one byte or two wide.
int Pixel_Of(int color) {
    if (NormalDrawer == nullptr || NormalDrawer->MidShadeTable == nullptr) return color;
    const int index = color & 0xFF;
    if (NormalDrawer->BytesPerPixel == 1) return static_cast<unsigned char const*>(NormalDrawer->MidShadeTable)[index];
    return static_cast<unsigned short const*>(NormalDrawer->MidShadeTable)[index];
}

} // namespace

ProgressBarClass::ProgressBarClass(int x, int y, int width, int height, int fill, int background, int border)
    : X(x), Y(y), Width(width), Height(height), FillColor(fill), BackgroundColor(background),
      BorderColor(border), Value(0.0), LastValue(0.0), IsDrawn(false) {}

bool ProgressBarClass::Update(double value) {
    Value = value;
    if (IsDrawn && value - LastValue < 0.1) return false;
    Redraw();
    return true;
}

void ProgressBarClass::Outline() {
    if (BorderColor == 0 || LogicalSurface == nullptr) return;
    Hide_Mouse();
    LogicalSurface->Draw_Rect(TRect<int>{X, Y, Width, Height}, Pixel_Of(BorderColor));
    Show_Mouse();
}

void ProgressBarClass::Redraw() {
    if (LogicalSurface != nullptr) {
        Hide_Mouse();
        TRect<int> inner{X, Y, Width, Height};
        if (BorderColor != 0) {
            LogicalSurface->Draw_Rect(inner, Pixel_Of(BorderColor));
            inner = TRect<int>{X + 1, Y + 1, Width - 2, Height - 2};
        }
        const bool horizontal = Is_Horizontal();
        const int length = horizontal ? inner.Width : inner.Height;
        // A value outside 0 to 1 fills the bar or leaves it empty; nothing lands outside it.
        double fraction = Value < 0.0 ? 0.0 : (Value > 1.0 ? 1.0 : Value);
        int filled = int(fraction * length);
        if (filled > length) filled = length;
        if (length > 0) {
            if (horizontal) {
                if (filled >= 1)
                    LogicalSurface->Fill_Rect(TRect<int>{inner.X, inner.Y, filled, inner.Height}, Pixel_Of(FillColor));
                if (length > filled)
                    LogicalSurface->Fill_Rect(TRect<int>{inner.X + filled, inner.Y, length - filled, inner.Height},
                                              Pixel_Of(BackgroundColor));
            } else {
                // Vertical bars fill from the bottom up.
                if (filled >= 1)
                    LogicalSurface->Fill_Rect(TRect<int>{inner.X, inner.Y + length - filled, inner.Width, filled},
                                              Pixel_Of(FillColor));
                if (length > filled)
                    LogicalSurface->Fill_Rect(TRect<int>{inner.X, inner.Y, inner.Width, length - filled},
                                              Pixel_Of(BackgroundColor));
            }
        }
        Show_Mouse();
    }
    LastValue = Value;
    IsDrawn = true;
}
