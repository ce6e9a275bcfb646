// Text buttons, check boxes and static texts.
#include "gadgets/textbtn.h"

#include <new>

#include "display/bkmous.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/blit.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"

namespace {

// The scheme a caption prints in: the gadgets' own, or the first when that number is out of range.
ColorScheme const* Caption_Scheme() {
    // Checked first, since the fallback below reads element 0. Null here means that no caption is
    // drawn.
    if (ColorSchemes.Count() == 0) return nullptr;
    ColorScheme const* scheme = Gadget_Scheme();
    return scheme != nullptr ? scheme : ColorSchemes[0];
}

} // namespace

TextButtonClass::TextButtonClass()
    : ToggleClass(0, 0, 0, 0, 0), IsBlackBorder(false), IsNoBackground(false), String(nullptr),
      PrintFlags(2) {}

// The caption pointer is kept, not copied, so the text must outlive the button or be replaced
// through Set_Text.
TextButtonClass::TextButtonClass(unsigned id, unsigned short const* text, unsigned style, int x, int y,
                                 int width, int height, bool black_border, bool no_background)
    : ToggleClass(id, x, y, width, height), IsBlackBorder(black_border), IsNoBackground(no_background),
      String(text), PrintFlags(style) {
    // A size of -1 is taken from the caption: a text 40 pixels wide gives a button 48 wide.
    if (width == -1) Width = Text_Pixel_Width(text, style) + 8;
    if (height == -1) Height = Font_Line_Height(style) + 2;
}

void TextButtonClass::Set_Text(unsigned short const* text, bool resize) {
    String = text;
    Flag_To_Redraw();
    // A null text clears the caption and leaves the size alone, even when a resize is asked for.
    if (resize && text != nullptr) {
        Width = Text_Pixel_Width(text, PrintFlags) + 8;
        Height = Font_Line_Height(PrintFlags) + 2;
    }
}

bool TextButtonClass::Draw_Me(bool forced) {
    if (!ControlClass::Draw_Me(forced)) return false;
    Draw_Background();
    Draw_Text(String);
    return true;
}

void TextButtonClass::Draw_Background() {
    if (IsNoBackground) return;
    if (IsBlackBorder && LogicalSurface != nullptr) {
        ColorScheme const* scheme = Gadget_Scheme();
        // This frame lies one pixel outside the button's own rectangle on each side.
        if (scheme != nullptr)
            LogicalSurface->Draw_Rect(TRect<int>(X - 1, Y - 1, Width + 2, Height + 2),
                                      Scheme_Pixel(*scheme, 12));
    }
    // Disabled wins over pressed. A button that is on but not pressed still gets the released box;
    // just its caption shows the state.
    BoxStyleEnum const style = IsDisabled ? BOX_DISABLED_RELEASED : IsPressed ? BOX_PRESSED : BOX_RELEASED;
    Draw_Box(TRect<int>(X, Y, Width, Height), style, true);
}

unsigned TextButtonClass::Text_Flags() const {
    if (IsDisabled) return PrintFlags | 0x100;
    // Both values share 0x4100; a pressed or switched-on button adds 0x2000 and a resting one
    // 0x1000.
    return PrintFlags | ((IsPressed || IsOn) ? 0x6100u : 0x5100u);
}

void TextButtonClass::Draw_Text(unsigned short const* text) {
    ColorScheme const* scheme = Caption_Scheme();
    if (text == nullptr || scheme == nullptr || LogicalSurface == nullptr) return;
    // The x given is the middle of the button, not its left edge: X 10 and Width 48 give 33.
    Point2D const at{X + Width / 2 - 1, Y + 1};
    Simple_Text_Print(text, LogicalSurface, nullptr, &at, scheme, 0, Text_Flags());
}

bool CheckBoxClass::Draw_Me(bool forced) {
    if (!ControlClass::Draw_Me(forced)) return false;
    if (MouseCursor != nullptr) MouseCursor->Conditional_Hide_Mouse(TRect<int>(X, Y, Width, Height));
    Draw_Box(TRect<int>(X, Y, Width, Height), BOX_PRESSED, false);
    if (LogicalSurface != nullptr) {
        TRect<int> const inside(X + 1, Y + 1, Width - 1, Height - 1);
        LogicalSurface->Fill_Rect(inside, Normal_Pixel(13));
        // Covers the first fill completely, so the box shows pixel 4 when on and 13 when off.
        if (IsOn) LogicalSurface->Fill_Rect(inside, Normal_Pixel(4));
    }
    if (MouseCursor != nullptr) MouseCursor->Conditional_Show_Mouse();
    return true;
}

bool CheckBoxClass::Action(unsigned flags, KeyNumType& key, int modifiers) {
    // The state flips on release, before ToggleClass handles the same event.
    if (flags & INPUT_LEFT_RELEASE) {
        if (IsOn) {
            Turn_Off();
        } else {
            Turn_On();
        }
    }
    return ToggleClass::Action(flags, key, modifiers);
}

StaticButtonClass::StaticButtonClass()
    : GadgetClass(0, 0, 0, 0, 0, false), TextCopy(nullptr), TextFlags(2), BufferDepth(0) {}

// The id is not used. TextCopy must start as null because Set_Text deletes it first.
StaticButtonClass::StaticButtonClass(unsigned, unsigned short const* text, unsigned flags, int x, int y,
                                     int width, int height)
    : GadgetClass(x, y, width, height, 0, false), TextCopy(nullptr), TextFlags(flags), BufferDepth(0) {
    // No resize is asked for, as that would draw on the surface during construction; the size is
    // set below instead.
    Set_Text(text, false);
    if (width == -1) Width = Text_Pixel_Width(text, flags);
    if (height == -1) Height = Font_Line_Height(flags);
}

StaticButtonClass::~StaticButtonClass() {
    delete[] TextCopy;
}

// Keeps its own copy, so the caller may free the text afterwards. The old copy goes first, so the
// text passed in must not be TextCopy itself. If the allocation fails, TextCopy stays null and
// nothing is printed.
void StaticButtonClass::Set_Text(unsigned short const* text, bool resize) {
    delete[] TextCopy;
    TextCopy = nullptr;
    if (text != nullptr) {
        size_t length = 0;
        while (text[length] != 0) length++;
        TextCopy = new (std::nothrow) unsigned short[length + 1];
        if (TextCopy != nullptr)
            for (size_t i = 0; i <= length; i++) TextCopy[i] = text[i];
    }
    Flag_To_Redraw();
    if (resize && text != nullptr) {
        // Restores the picture under the old text while the old size still applies. The saved
        // pixels fit just that size, so they are dropped once the new one is set.
        Draw_Background();
        Width = Text_Pixel_Width(text, TextFlags);
        Height = Font_Line_Height(TextFlags);
        Forget_Background();
    }
}

void StaticButtonClass::Forget_Background() {
    // The buffer points into BackgroundPixels, so both are given up together.
    BackgroundBuffer = Buffer();
    BackgroundPixels.clear();
    BufferDepth = 0;
}

// The first call saves what lies under the text and later calls put it back, so a changed text
// does not print over the old one. The first call must therefore come before the text is drawn.
void StaticButtonClass::Draw_Background() {
    Surface* surface = LogicalSurface;
    if (surface == nullptr) return;
    int const depth = surface->Bytes_Per_Pixel();
    // A buffer taken from a surface of another depth is no background of this one.
    if (BackgroundBuffer.Is_Valid() && depth != BufferDepth) Forget_Background();
    TRect<int> const rect(X, Y, Width, Height);
    if (!BackgroundBuffer.Is_Valid()) {
        if (Width < 1 || Height < 1) return;
        // Multiplied in 64 bits because the product can exceed an int: 40000 by 40000 at 2 bytes
        // is 3.2 billion. Buffer takes its size as an int, hence the limit.
        long long const bytes = (long long)Width * Height * depth;
        if (bytes > 0x7FFFFFFF) return;
        try {
            BackgroundPixels.assign(size_t(bytes), 0);
        } catch (std::bad_alloc const&) {
            // Without memory nothing is saved, and the text is still printed over whatever is
            // there.
            return;
        }
        // Built after the vector has its final size, since resizing could move the pixels it
        // points to.
        BackgroundBuffer = Buffer(BackgroundPixels.data(), int(bytes));
        BufferDepth = depth;
        To_Buffer(*surface, rect, BackgroundBuffer);
    }
    From_Buffer(*surface, rect, BackgroundBuffer);
}

// Gives the point the print flags align to: with X 10 and Width 100 it is 10 for left, 60 for
// centred and 109 for right-aligned text.
int StaticButtonClass::Text_X() const {
    int x = X;
    if (TextFlags & TPF_CENTERED) x += Width / 2;
    if (TextFlags & TPF_RIGHT_ALIGNED) x += Width - 1;
    return x;
}

void StaticButtonClass::Draw_Text(unsigned short const* text) {
    if (TextCopy == nullptr || text == nullptr || LogicalSurface == nullptr) return;
    ColorScheme const* scheme = Caption_Scheme();
    if (scheme == nullptr) return;
    Point2D const at{Text_X(), Y};
    // Printed as it stands: a '%' in the text is a character, not a format.
    Simple_Text_Print(text, LogicalSurface, nullptr, &at, scheme, 0, TextFlags);
}

bool StaticButtonClass::Draw_Me(bool forced) {
    if (!GadgetClass::Draw_Me(forced)) return false;
    Draw_Background();
    Draw_Text(TextCopy);
    return true;
}
