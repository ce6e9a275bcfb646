// The owner-drawn controls' drawing kit.
#include "ownerdraw/odkit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "frontend/ime.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"

namespace OwnerDraw {

// Good for one drawing: a painter sets it before Draw_Edit_Text, which clears it on both of its
// ways out.
bool Caret_Hidden = false;
// The hotkey field raises this when it creates its background copy.
int CachedSurfaceCount = 0;

} // namespace OwnerDraw

namespace {

// A 16-bit surface locked at its corner for the length of one routine; `at` is null when it
// is not 16-bit or the lock failed.
class Pixels16 {
public:
    // On failure the sizes stay zero and Base stays null, so Clip has no area to offer and the
    // destructor does not unlock what was never locked.
    explicit Pixels16(Surface* surface) : Target(surface) {
        if (surface == nullptr || surface->Bytes_Per_Pixel() != 2) return;
        Base = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
        if (Base == nullptr) return;
        Pitch = surface->Stride();
        Width = surface->Get_Width();
        Height = surface->Get_Height();
    }
    ~Pixels16() {
        if (Base != nullptr) Target->Unlock();
    }
    // A copy would unlock the surface a second time.
    Pixels16(Pixels16 const&) = delete;
    Pixels16& operator=(Pixels16 const&) = delete;

    bool Ok() const { return Base != nullptr; }
    // The pitch is in bytes, so the offset is applied to the byte pointer before the cast. The row
    // is not checked: callers clip first or ask Inside.
    unsigned short* Row(int y) const { return reinterpret_cast<unsigned short*>(Base + long(y) * Pitch); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    // The part of the rectangle on the surface.
    TRect<int> Clip(TRect<int> const& rect) const { return Intersect(rect, TRect<int>{0, 0, Width, Height}); }

private:
    Surface* Target;
    unsigned char* Base = nullptr;
    int Pitch = 0;
    int Width = 0;
    int Height = 0;
};

// Halves each channel in place; the second mask drops the bit that slides into the neighbouring
// channel. With 5-6-5 masks 0xFFFF becomes 0x7BEF.
unsigned short Half(unsigned short p) {
    unsigned const masks[3] = {ODRComponentMask, ODGComponentMask, ODBComponentMask};
    unsigned result = 0;
    for (unsigned const m : masks) result |= ((p & m) >> 1) & m;
    return static_cast<unsigned short>(result);
}

// Lets Length_Of and the drawing code run without null tests.
unsigned short const* Or_Empty(unsigned short const* text) {
    static unsigned short const empty[1] = {0};
    return text != nullptr ? text : empty;
}

int Length_Of(unsigned short const* text) {
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// The printer's own steps, for runs before the game's printer exists.
int Print(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int count, int typed) {
    // Both ways return the x position after the last character, from which OD_Draw_Text works out
    // the width printed.
    if (BitText::Instance != nullptr)
        return BitText::Instance->Print(font, surface, text, x, y, count, typed);
    font->Lock(surface);
    font->Set_Tab_Origin(x);
    int const next = font->Draw_String(text, x, y, count, typed);
    font->UnLock(surface);
    return next;
}

// A key's name as the keyboard layout gives it, at most 32 bytes.
void Key_Name(unsigned virtual_key, char* out) {
    // GetKeyNameText expects the scan code from bit 16 on, and bit 25 asks it not to tell left
    // keys from right ones. 'A', scan code 0x1E, makes 0x021E0001.
    LONG const code = LONG((MapVirtualKeyA(virtual_key, 0) << 16) | 0x02000001);
    // A key without a name gives an empty string, so Hotkey_Text can append the result unchecked.
    if (GetKeyNameTextA(code, out, 32) <= 0) out[0] = 0;
    out[31] = 0;
}

} // namespace

namespace OwnerDraw {

int Color_To_Pixel(int colour) {
    // -1 passes through as the marker for "no colour given", which Draw_Frame replaces with its
    // default. Otherwise red is the lowest byte, and bits from 24 up are ignored.
    if (colour == -1) return -1;
    unsigned const c = unsigned(colour);
    return int(DSurface::Pack(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

// The way back from Color_To_Pixel, with 0x02000000 set. A 16-bit pixel has fewer bits per
// channel, so a round trip need not return the same colour.
int Pixel_To_Color(int pixel) {
    unsigned const p = unsigned(pixel) & 0xFFFF;
    return int(DSurface::Red_Of(p) | (DSurface::Green_Of(p) << 8) | (DSurface::Blue_Of(p) << 16) |
               0x02000000u);
}

// Darkens an L along the left and top edges. The top band begins where the left strip ends, so the
// corner is not halved twice: on a 10 by 10 rectangle, left 3 and top 2 darken columns 0 to 2 in
// full and columns 3 to 9 in rows 0 and 1.
void Shade_Edges(TRect<int> const& rect, Surface* surface, int left, int top) {
    Pixels16 px(surface);
    if (!px.Ok()) return;
    TRect<int> const strip = px.Clip({rect.X, rect.Y, std::min(left, rect.Width), rect.Height});
    for (int y = strip.Y; y < strip.Y + strip.Height; ++y) {
        unsigned short* row = px.Row(y);
        for (int x = strip.X; x < strip.X + strip.Width; ++x) row[x] = Half(row[x]);
    }
    // A negative value made the strip empty; left as it is, it would also start the band outside
    // the rectangle.
    if (left < 0) left = 0;
    TRect<int> const band = px.Clip({rect.X + left, rect.Y, rect.Width - left, std::min(top, rect.Height)});
    for (int y = band.Y; y < band.Y + band.Height; ++y) {
        unsigned short* row = px.Row(y);
        for (int x = band.X; x < band.X + band.Width; ++x) row[x] = Half(row[x]);
    }
}

// The fraction is fixed point with 65536 as the whole: width 200 and 32768 fill 100 columns.
void Draw_Progress_Fill(TRect<int> const& rect, Surface* surface, int pixel, int fraction) {
    // Taken in 64 bits, because width times fraction soon exceeds an int: 40000 times 65536
    // already does.
    int64_t const product = int64_t(rect.Width) * fraction;
    if ((product >> 16) < 0) return;
    // Any product from zero up to 65535 still shows one column, so a bar at its very start is
    // visible.
    int64_t const columns = product >= 65536 ? product >> 16 : 1;
    Pixels16 px(surface);
    if (!px.Ok()) return;
    unsigned short const colour = static_cast<unsigned short>(pixel);
    // The middle rows are solid and the outer quarters blended: height 16 gives q 4 and solid rows
    // 4 to 11. Below four rows q is 0 and the whole bar is solid.
    int const q = rect.Height / 4;
    for (int r = 0; r < rect.Height; ++r) {
        int const y = rect.Y + r;
        bool const solid = r >= q && r < 3 * q;
        for (int64_t c = 0; c < columns; ++c) {
            int const x = int(rect.X + c);
            if (!px.Inside(x, y)) continue;
            unsigned short& at = px.Row(y)[x];
            if (q == 0 || solid) {
                at = colour;
            } else {
                // The blend grows stronger to the right: at width 200 column 99 gets 255 * 100 /
                // 200 = 127, and the last column gets 255.
                int const weight = rect.Width == 0 ? 0 : int((255 * (c + 1) / rect.Width) & 255);
                at = Blend_Color(at, colour, weight);
            }
        }
    }
}

// Blends a line into a 16-bit surface. On an 8-bit surface the low byte of `pixel` is written as
// it is and the weight has no effect.
void Draw_Edge_Glow(Surface* surface, Point2D const& a, Point2D const& b, int pixel, int weight) {
    if (surface == nullptr) return;
    int const depth = surface->Bytes_Per_Pixel();
    if (depth != 1 && depth != 2) return;
    auto* base = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
    if (base == nullptr) return;
    int const pitch = surface->Stride();
    int const w = surface->Get_Width(), h = surface->Get_Height();
    // Every point is tested by itself, so a line may run off the surface and only its inner part
    // is drawn.
    auto plot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        unsigned char* row = base + long(y) * pitch;
        if (depth == 2) {
            auto* p = reinterpret_cast<unsigned short*>(row) + x;
            *p = Blend_Color(*p, static_cast<unsigned short>(pixel), weight);
        } else {
            row[x] = static_cast<unsigned char>(pixel);
        }
    };
    // Ordered by x, so the loops only step to the right and just y can go either way.
    Point2D const start = b.X < a.X ? b : a;
    Point2D const end = b.X < a.X ? a : b;
    int const dx = end.X - start.X;
    int const dy = end.Y - start.Y;
    if (dy == 0) {
        // Horizontal and vertical lines include both end points, unlike the sloping ones below.
        for (int x = start.X; x <= end.X; ++x) plot(x, start.Y);
    } else if (dx == 0) {
        int const step = dy > 0 ? 1 : -1;
        for (int i = 0, y = start.Y; i <= std::abs(dy); ++i, y += step) plot(start.X, y);
    } else {
        int const ady = std::abs(dy);
        int const ystep = dy > 0 ? 1 : -1;
        bool const x_major = ady < dx;
        int const major = x_major ? dx : ady;
        int const minor = x_major ? ady : dx;
        // Integer line stepping: one step along the longer axis each time, and one along the
        // shorter when the error is above zero. From (0,0) to (4,2) it plots (0,0), (1,0), (2,1)
        // and (3,1); the end point itself is left out.
        int error = 2 * minor - major;
        int x = start.X, y = start.Y;
        for (int i = 0; i < major; ++i) {
            plot(x, y);
            if (error > 0) {
                if (x_major)
                    y += ystep;
                else
                    x += 1;
                error -= 2 * major;
            }
            error += 2 * minor;
            if (x_major)
                x += 1;
            else
                y += ystep;
        }
    }
    surface->Unlock();
}

// Draws `count` rings going inwards, light on the top and left and dark on the bottom and right,
// the other way round when not raised. The top line stops short of the right corner and the right
// line short of the bottom, as a pixel in two lines is blended twice. The bottom left corner is in
// both the bottom and the left line, so the order of the calls matters there.
void Draw_Edge_Glows(Surface* surface, TRect<int> const& rect, bool raised, int count, int left_weight,
                     int top_weight, int right_weight, int bottom_weight) {
    int const light = raised ? 0xFFFF : 0;
    int const dark = raised ? 0 : 0xFFFF;
    int const x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    for (int i = 0; i < count; ++i) {
        Draw_Edge_Glow(surface, {x + i, y + i}, {x + w - 2 - i, y + i}, light, top_weight);
        Draw_Edge_Glow(surface, {x + i, y + h - 1 - i}, {x + w - 1 - i, y + h - 1 - i}, dark, bottom_weight);
        Draw_Edge_Glow(surface, {x + i, y + i + 1}, {x + i, y + h - 1 - i}, light, left_weight);
        Draw_Edge_Glow(surface, {x + w - 1 - i, y + i}, {x + w - 1 - i, y + h - 2 - i}, dark, right_weight);
    }
}

// The frame lies outside the rectangle, whose own pixels stay untouched, so callers need
// `thickness` pixels of room around it. Thickness 2 around x 10 and width 20 covers columns 8, 9,
// 30 and 31.
void Draw_Frame(Surface* surface, TRect<int> const& rect, int thickness, int pixel) {
    if (surface == nullptr || thickness <= 0) return;
    // Just the default goes through Color_To_Pixel; any other value must already be in the
    // surface's pixel format.
    if (pixel == -1) pixel = Color_To_Pixel(int(OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color)));
    int const x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
#if TV2_EDITION_QM
    // A frame of thickness 2 is always the two-tone bevel here, whatever `pixel` the caller
    // passed.
    if (thickness == 2) {
        int const light = Color_To_Pixel(int(BevelLightColor));
        int const shadow = Color_To_Pixel(int(BevelShadowColor));
        unsigned const l = unsigned(BevelLightColor), s = unsigned(BevelShadowColor);
        // The average of the two colours, taken channel by channel so that no carry runs from one
        // channel into the next.
        int const mid = Color_To_Pixel(int((((l & 0xFF) + (s & 0xFF)) / 2) |
                                           (((((l >> 8) & 0xFF) + ((s >> 8) & 0xFF)) / 2) << 8) |
                                           (((((l >> 16) & 0xFF) + ((s >> 16) & 0xFF)) / 2) << 16)));
        for (int k = 2; k >= 1; --k) {
            // The outer ring is light at the top and left, the inner ring the reverse.
            int const near_colour = k == 2 ? light : shadow;
            int const far_colour = k == 2 ? shadow : light;
            int const left = x - k, top = y - k, right = x + w - 1 + k, bottom = y + h - 1 + k;
            surface->Draw_Line({left, top}, {x + w - 2 + k, top}, near_colour);
            surface->Draw_Line({left, top + 1}, {left, bottom}, near_colour);
            surface->Draw_Line({left, bottom}, {right, bottom}, far_colour);
            surface->Draw_Line({right, top}, {right, y + h - 2 + k}, far_colour);
            // The two corners where light meets shadow get the middle colour. The lines above
            // cover these pixels too, so this has to come after them.
            surface->Put_Pixel_Clip({right, top}, mid, surface->Get_Rect());
            surface->Put_Pixel_Clip({left, bottom}, mid, surface->Get_Rect());
        }
        return;
    }
#endif
    for (int k = thickness; k >= 1; --k) {
        int const left = x - k, top = y - k;
        surface->Draw_Line({left, top}, {x + w - 2 + k, top}, pixel);
        surface->Draw_Line({left, top + 1}, {left, y + h - 1 + k}, pixel);
        surface->Draw_Line({left, y + h - 1 + k}, {x + w - 1 + k, y + h - 1 + k}, pixel);
        surface->Draw_Line({x + w - 1 + k, top}, {x + w - 1 + k, y + h - 2 + k}, pixel);
    }
}

// Draws `count` rings from the outside in, with one untouched pixel between the rectangle and the
// innermost ring. With count 1 the ring runs through x - 2 and x + w + 1, and likewise in y. The
// greens go from brightest at the top through left and right to darkest at the bottom.
void Draw_Button_Frame(Surface* surface, TRect<int> const& rect, int count) {
    if (surface == nullptr || count <= 0) return;
    int const x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    for (int j = 0; j < count; ++j) {
        int const c = count - j;
        int const left = x - count - 1 + j, top = y - count + j;
        surface->Draw_Line({left, top - 1}, {x + w - 1 + c, top - 1}, int(DSurface::Pack(39, 248, 116)));
        surface->Draw_Line({left, y + h + c}, {x + w + c, y + h + c}, int(DSurface::Pack(19, 123, 57)));
        surface->Draw_Line({left, top}, {left, y + h + c}, int(DSurface::Pack(30, 186, 87)));
        surface->Draw_Line({x + w + c, top - 1}, {x + w + c, y + h - 1 + c},
                           int(DSurface::Pack(24, 153, 71)));
    }
}

void Draw_Arrow(Surface* surface, TRect<int> const& rect, bool up, bool pressed, bool alt_look) {
    char name[32];
    std::snprintf(name, sizeof(name), up ? "guparrow%c.pcx" : "gdnarrow%c.pcx", pressed ? 'p' : 'r');
    // Skipping the first character drops the leading 'g': "guparrowp.pcx" for the alternative
    // look, "uparrowp.pcx" otherwise.
    Surface* const image = SurfaceCache.GetSurface(alt_look ? name : name + 1, nullptr);
    // A missing picture or target draws nothing in either edition.
    if (surface == nullptr || image == nullptr) return;
    TRect<int> const whole = image->Get_Rect();
    // Drawn at the picture's own size from the rectangle's corner; the rectangle's width and
    // height play no part.
    surface->Blit_From({rect.X, rect.Y, whole.Width, whole.Height}, *image, whole, false, true);
}

// Lays two rows of 10 by 12 pieces, one near the top edge and one near the bottom. Each piece is
// picked at random from eight, so every call gives a different pattern.
void Draw_Bits(TRect<int> const& rect, Surface* surface) {
    unsigned char palette[768];
    Surface* const image = SurfaceCache.GetSurface("bits_i.pcx", palette);
    Surface* const mask = SurfaceCache.GetSurface("bits_a.pcx", nullptr);
    if (surface == nullptr || image == nullptr || mask == nullptr) return;
    SurfaceCacheConvertPalette(palette);
    for (int s = 0, n = 1; s < rect.Width; ++n) {
        SurfaceCache.DrawMasked({rect.X + s, rect.Y + 1, 10, 12}, surface, image, mask, palette, false,
                                (std::rand() % 8) * 10, 0);
        SurfaceCache.DrawMasked({rect.X + s, rect.Y + rect.Height - 16, 10, 12}, surface, image, mask,
                                palette, false, (std::rand() % 8) * 10, 0);
        s += 10;
        // After every sixth piece a gap of one piece is left: the sixth stands at offset 50, the
        // seventh at 70.
        if (n % 6 == 0) s += 10;
    }
}

float Glow_Factor(int frame) {
    struct Dip {
        int first, last, base, sign;
    };
    static Dip const dips[] = {{28, 43, 43, -1},   {44, 59, 43, 1},     {113, 128, 128, -1},
                               {129, 144, 128, 1}, {198, 213, 213, -1}, {214, 229, 213, 1}};
    for (Dip const& d : dips) {
        if (frame >= d.first && frame <= d.last) {
            int const depth = d.sign * (frame - d.base);
            return 0.4f + 0.6f * float(depth) / 16.0f;
        }
    }
    return 1.0f;
}

void Hotkey_Text(int hotkey, WCHAR* out, int size) {
    if (out == nullptr || size <= 0) return;
    out[0] = 0;
    // With bit 0x800 set the caller gets the empty string already written above.
    if (hotkey & 0x800) return;
    // Room for the worst case: three modifier names of 31 characters with a "+" each, a key name
    // of 31 and the terminator need 128 bytes, so the unchecked strcat calls stay inside.
    char text[4 * 33 + 4] = {};
    char name[32];
    struct Modifier {
        int bit;
        unsigned key;
    };
    // The table's order is the order in the text: 0x0641 reads Alt, Ctrl, then A, in the words of
    // the keyboard layout.
    static Modifier const modifiers[] = {{0x400, VK_MENU}, {0x200, VK_CONTROL}, {0x100, VK_SHIFT}};
    for (Modifier const& m : modifiers) {
        if (!(hotkey & m.bit)) continue;
        Key_Name(m.key, name);
        std::strcat(text, name);
        std::strcat(text, "+");
    }
    Key_Name(unsigned(hotkey) & 0xFF, name);
    std::strcat(text, name);
    int i = 0;
    // Each byte becomes one wide character; going through unsigned char keeps bytes above 127 from
    // turning negative and widening to 0xFFxx.
    for (; text[i] != 0 && i < size - 1; ++i) out[i] = WCHAR(static_cast<unsigned char>(text[i]));
    out[i] = 0;
}

// Joins text and composition in a work buffer, picks the first visible character, then prints up
// to three runs and the caret. `rect` is moved along by the printing, so the caller's rectangle is
// changed afterwards. `scroll` carries the first visible character from one paint to the next;
// without it each call starts from 0.
void Draw_Edit_Text(Surface* surface, TRect<int>& rect, unsigned short const* text, int caret, BitFont* font,
                    unsigned colour, int* scroll, int focused, int password, int highlight, int typed) {
    enum { WORK = 2048 };
    if (font == nullptr) font = BitFont::Instance;
    text = Or_Empty(text);
    int const length = Length_Of(text);
    // A caret outside the text counts as 0; it is not moved to the nearer end.
    int const c = caret < 0 || caret > length ? 0 : caret;
    int local_scroll = 0;
    int& s = scroll != nullptr ? *scroll : local_scroll;

    unsigned short work[WORK];
    int used = 0;
    auto append = [&](unsigned short const* from, int count) {
        // Stops one short of the buffer, so the terminator written afterwards has its place.
        for (int i = 0; i < count && used < WORK - 1; ++i) work[used++] = from[i];
    };
    int m = 0, cursor = 0;
    bool composing = false;
    if (focused) {
        // Refreshes the shared composition variables, which are read straight after.
        OwnerDraw::UpdateIMECompositionString();
        m = std::clamp(IMECompositionStringLength, 0, IME_STRING_LENGTH);
        cursor = IMECompositionCursorPos;
        composing = IMEComposing != 0;
        // The composition is shown at the caret as if already typed: "abcd" with caret 2 and "XY"
        // gives "abXYcd".
        append(text, c);
        append(reinterpret_cast<unsigned short const*>(IMECompositionString), m);
        append(text + c, length - c);
    } else {
        append(text, length);
    }
    work[used] = 0;
    // Done after joining, so the characters being composed are masked too.
    if (password && used > 0)
        for (int i = 0; i < used; ++i) work[i] = '*';

    // A scroll position from outside the text starts at its nearer end.
    s = std::clamp(s, 0, used);
    cursor = std::clamp(cursor, 0, m);
    // The caret's place in the joined buffer; while composing it follows the cursor within the
    // composition.
    int const v = (m > 0 || composing) ? c + cursor : c;
    // Scrolls left to keep up to five characters visible before the caret: v 20 with s 18 moves s
    // to 15, and v 3 moves it to 0.
    if (v < s + 5) s = std::max(v - 5, 0);
    if (font != nullptr) {
        // Then scrolls right until everything from s to the caret fits, with five pixels to spare.
        // At s equal to v nothing more has to fit, so s never passes the caret.
        while (s < used) {
            if (font->Chars_In_Width(work + s, rect.Width - 5, 0, 0) >= v - s) break;
            ++s;
        }
    }

    if (highlight && font != nullptr && surface != nullptr) {
        int const w = font->String_Pixel_Width(work + s);
        // Black goes behind the visible text and so has to be painted before any of it.
        surface->Fill_Rect({rect.X - 1, rect.Y - 1, w + 5, rect.Height + 2}, 0);
    }
    if (font == nullptr) {
        Caret_Hidden = false;
        return;
    }

    // Moves the rectangle past what was printed, so the next run starts where this one ended. A
    // count below one prints nothing, as when the scroll has already passed the text before the
    // caret.
    auto print = [&](int from, int count, int ink) {
        if (count <= 0) return;
        int const printed = OD_Draw_Text(ink, font, rect, work + from, count, 0, 0, surface, typed);
        rect.X += printed;
        rect.Width = std::max(rect.Width - printed, 0);
    };
    int caret_x = -1;
    // 1: the characters before the caret.
    print(s, c - s, int(colour));
    // 2: the visible part of the composition.
    int const comp_first = std::max(c, s), comp_end = c + m;
    if (m > 0 && comp_end > comp_first) {
        int const ink = int(OWNERDRAW_NAME(ImeCompositionTextColor, Tab_Text_Color));
        int const cursor_at = c + cursor;
        // The composition is printed in two parts, because the caret's x is known only after the
        // characters before it are drawn.
        if (cursor_at >= comp_first && cursor_at <= comp_end) {
            print(comp_first, cursor_at - comp_first, ink);
            caret_x = rect.X;
            print(cursor_at, comp_end - cursor_at, ink);
        } else {
            print(comp_first, comp_end - comp_first, ink);
        }
    } else {
        caret_x = rect.X;
    }
    // 3: the rest.
    int const rest = std::max(comp_end, s);
    print(rest, used - rest, int(colour));

    // caret_x keeps its -1 when the composition's cursor is out of view, and then no caret is
    // drawn.
    if (focused && caret_x > 0 && !Caret_Hidden) {
        int const pixel = int(OWNERDRAW_NAME(CaretColor, White_Color) & 0xFFFF);
        int const bottom = rect.Y + rect.Height - 2;
        Draw_Edge_Glow(surface, {caret_x, rect.Y}, {caret_x, bottom}, pixel, 255);
        Draw_Edge_Glow(surface, {caret_x + 1, rect.Y}, {caret_x + 1, bottom}, pixel, 255);
    }
    Caret_Hidden = false;
}

} // namespace OwnerDraw

// The same arithmetic as Blend_Color for a whole area, clipped to the surface, with one lock for
// all pixels.
void Blend_Rect(TRect<int> const& rect, Surface* surface, int pixel, int weight) {
    Pixels16 px(surface);
    if (!px.Ok()) return;
    TRect<int> const area = px.Clip(rect);
    // Only the low eight bits count, so a weight of 256 acts as 0 and leaves the area almost
    // unchanged.
    unsigned const a = unsigned(weight) & 0xFF;
    unsigned const masks[3] = {ODRComponentMask, ODGComponentMask, ODBComponentMask};
    // The new colour's share of each channel is the same for every pixel.
    unsigned added[3];
    for (int i = 0; i < 3; ++i) added[i] = a * (unsigned(pixel) & masks[i]);
    unsigned const keep = 255 - a;
    for (int y = area.Y; y < area.Y + area.Height; ++y) {
        unsigned short* row = px.Row(y) + area.X;
        for (int x = 0; x < area.Width; ++x) {
            unsigned const p = row[x];
            // The masks after the shift cut off the fraction bits that would otherwise fall into
            // the channel below.
            row[x] = static_cast<unsigned short>((((added[0] + keep * (p & masks[0])) >> 8) & masks[0]) |
                                                 (((added[1] + keep * (p & masks[1])) >> 8) & masks[1]) |
                                                 (((added[2] + keep * (p & masks[2])) >> 8) & masks[2]));
        }
    }
}

// Returns the width printed, measured from the aligned start and not from the rectangle's edge;
// Draw_Edit_Text relies on it to place the next run. While the game is out of focus nothing is
// drawn and the result is 0.
int OD_Draw_Text(int colour, BitFont* font, TRect<int> const& rect, unsigned short const* text, int count,
                 int horizontal, int vertical, Surface* surface, int typed) {
    if (!GameInFocus) return 0;
    if (font == nullptr) font = BitFont::Instance;
    if (surface == nullptr) surface = AlternateSurface;
    if (font == nullptr || surface == nullptr || text == nullptr) return 0;
    // The printer reads before the text for a negative typing count.
    if (typed < 0) typed = 0;
    int tw = 0, th = 0;
    // Measures without regard to `count`. Draw_Edit_Text, which prints parts of its buffer, passes
    // alignment 0, where the measure is not used.
    font->GetTextDimension(text, &tw, &th, rect.Width);
    int x = rect.X, y = rect.Y;
    // 1 centres within the rectangle, 2 centres on its left edge, 3 ends at its left edge and 4
    // aligns to its right edge. Text 40 wide in a width of 100 starts at x + 30 for 1 and at x -
    // 20 for 2. The vertical values 1 to 3 work alike.
    switch (horizontal) {
    case 1:
        x += (rect.Width - tw + 1) / 2;
        break;
    case 2:
        x -= (tw + 1) / 2;
        break;
    case 3:
        x -= tw + 1;
        break;
    case 4:
        x += rect.Width - tw - 1;
        break;
    default:
        break;
    }
    switch (vertical) {
    case 1:
        y += (rect.Height - th + 1) / 2;
        break;
    case 2:
        y -= (th + 1) / 2;
        break;
    case 3:
        y -= th + 1;
        break;
    default:
        break;
    }
    font->SetClipMode(true);
    LTRBStruct const bounds{rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height};
    font->SetBounds(&bounds);
    font->SetColor(static_cast<unsigned short>(OwnerDraw::Color_To_Pixel(colour)));
    int const end = Print(font, surface, text, x, y, count, typed);
    return end - x;
}

// The last parameter is ignored, and the text is drawn from the top left with all flags off.
int Draw_Text_In_Rect(Surface* surface, unsigned short const* text, RECT const& rect, BitFont* font,
                      int colour, int) {
    LTRBStruct const box{int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)};
    return Draw_Text_In_Rect_Ex(surface, text, box, font, colour, 0, 0, 0, 0, 0);
}

int Draw_Text_In_Rect_Ex(Surface* surface, unsigned short const* text, LTRBStruct const& rect, BitFont* font,
                         int colour, int flags, int typed, int fade, int, int) {
    if (font == nullptr) font = BitFont::Instance;
    // Unlike OD_Draw_Text, this has no way to draw without the game's printer and then draws
    // nothing. The result is 0 in every case, so it tells the caller nothing.
    if (font == nullptr || surface == nullptr || text == nullptr || BitText::Instance == nullptr) return 0;
    if (typed < 0) typed = 0;
    int const width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
    int y = rect.Top;
    // Flag 4 centres vertically: text 16 high in a height of 40 starts 12 below the top. Taller
    // text starts above the top and is clipped.
    if (flags & 4) {
        int th = 0;
        font->GetTextDimension(text, nullptr, &th, width);
        y = rect.Top + (height - th) / 2;
    }
    font->SetClipMode(true);
    font->SetBounds(&rect);
    font->SetColor(static_cast<unsigned short>(OwnerDraw::Color_To_Pixel(colour)));
    BitText::Instance->DrawText(font, surface, text, rect.Left, y, width, height, flags, typed, fade);
    return 0;
}

// Returns the number of characters copied, at most size - 1: "hello" into size 4 leaves "hel" and
// returns 3. A null source gives an empty string.
int Copy_Wide_Text(WCHAR* destination, WCHAR const* source, int size) {
    if (destination == nullptr || size <= 0) return 0;
    int i = 0;
    if (source != nullptr)
        for (; i < size - 1 && source[i] != 0; ++i) destination[i] = source[i];
    destination[i] = 0;
    // The last element is zeroed even after a short text; those between the two zeros keep their
    // old content.
    destination[size - 1] = 0;
    return i;
}
