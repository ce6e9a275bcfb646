// The glyph font: both file layouts, every size checked against the file, glyphs drawn bit by
// bit into a locked 16-bit surface.
#include "graphics/bitfont.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "files/cdfile.h"
#include "files/wwfile.h"
#include "foundation/safediv.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/surface.h"

// The port's check that a glyph's rows lie within the surface the font locked.
extern "C" void tv2port_font_surface(const void* font, const void* buffer, int pitch, int width, int height);
// Blit asks this once for each glyph, with the span already clipped; a false answer leaves the
// glyph undrawn while the pen still moves on.
extern "C" bool tv2port_font_rows_ok(const void* font, const void* buffer, int x, int y, int rows,
                                     int first_column, int last_column, int clip_left, int clip_top,
                                     int clip_right, int clip_bottom);

namespace {

// One entry for each 16-bit code, so GetCharacterBitmap can index the map with any character
// without a range check.
constexpr int MAP_SIZE = 65536;

// Joins the bytes low byte first. A set top bit comes out negative, which is why Load tests its
// counts and offsets for less than zero.
int Int_At(unsigned char const* p) {
    return int(unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24);
}

// A short read counts as a failure. The size is bounded first because Read takes an int.
bool Read_All(FileClass& file, void* buffer, long long size) {
    return size >= 0 && size <= 0x7FFFFFFF && file.Read(buffer, int(size)) == int(size);
}

} // namespace

BitFont* BitFont::Instance = nullptr;

BitFont::BitFont(char const* filename) {
    Load(filename);
}

BitFont::~BitFont() {
    Free();
}

// Runs before each load and at destruction. Pointers handed out by GetCharacterBitmap lead into
// Data and are dead after this.
void BitFont::Free() {
    delete Data;
    Data = nullptr;
    Missing.clear();
}

bool BitFont::Load(char const* filename) {
    if (!filename) {
        Free();
        return false;
    }
    CDFileClass file(filename);
    return Load(file);
}

// Reads the header, then the character map in one of two layouts, then the glyph records. The old
// font is freed first, so a failed load leaves the font without data, not with its former glyphs.
bool BitFont::Load(FileClass& file) {
    Free();
    char const* name = file.File_Name() ? file.File_Name() : "?";
    if (!file.Is_Available() || !file.Open(READ)) return false;
    // Failures after the open go through here: the file is closed and the half-filled Data
    // dropped, so Has_Data cannot report a partly loaded font.
    auto fail = [&](char const* why) {
        std::fprintf(stderr, "graphics: font %s %s\n", name, why);
        file.Close();
        delete Data;
        Data = nullptr;
        return false;
    };
    long long const file_size = file.Size();
    unsigned char header[36];
    if (!Read_All(file, header, 28)) return fail("is shorter than its header");
    bool const ranged = std::memcmp(header, "FoNt", 4) == 0;
    if (!ranged && std::memcmp(header, "fonT", 4) != 0) return fail("is not a font file");

    auto* data = new InternalData;
    // Stored before the checks so that fail can delete it.
    Data = data;
    data->CharWidth = Int_At(header + 4);
    data->BytesPerRow = Int_At(header + 8);
    data->Height = Int_At(header + 12);
    data->LineHeight = Int_At(header + 16);
    data->RecordSize = Int_At(header + 24);
    if (data->BytesPerRow < 1 || data->BytesPerRow > MAX_BYTES_PER_ROW || data->Height < 0 ||
        data->Height > MAX_HEIGHT)
        return fail("has a glyph size out of range");
    // A record is one width byte followed by the rows: 16 rows of 2 bytes need at least 33.
    // Passing this test also makes the record size positive, which the division by it further down
    // relies on.
    if (data->RecordSize < 1 + data->Height * data->BytesPerRow || data->RecordSize > file_size)
        return fail("has a glyph record size that does not fit its glyphs or the file");
    data->Map.assign(MAP_SIZE, 0);

    long long glyphs = 0;
    if (!ranged) {
        // The plain layout takes its glyph count from the header and follows it with one two-byte
        // entry per code, low byte first: a glyph number counted from one, or 0 for no glyph.
        glyphs = Int_At(header + 20);
        std::vector<unsigned char> map(size_t(MAP_SIZE) * 2);
        if (!Read_All(file, map.data(), (long long)map.size()))
            return fail("is shorter than its character map");
        for (int c = 0; c < MAP_SIZE; ++c)
            data->Map[size_t(c)] = (unsigned short)(map[size_t(2 * c)] | map[size_t(2 * c + 1)] << 8);
    } else {
        // The ranged layout has eight more header bytes, so the header is read again from the
        // start at its full size.
        file.Seek(0, SEEK_START);
        if (!Read_All(file, header, 36)) return fail("is shorter than its header");
        long long const ranges = Int_At(header + 20);
        int const table = Int_At(header + 28);
        int const records = Int_At(header + 32);
        // The count is held in 64 bits, so a huge one cannot wrap the product and slip past the
        // comparison.
        if (ranges < 0 || table < 0 || records < 0 || table + ranges * 12 > file_size)
            return fail("has a range table outside the file");
        std::vector<unsigned char> bytes(size_t(ranges) * 12);
        if (file.Seek(table, SEEK_START) != table || !Read_All(file, bytes.data(), (long long)bytes.size()))
            return fail("is shorter than its range table");
        for (long long r = 0; r < ranges; ++r) {
            unsigned char const* e = bytes.data() + r * 12;
            // A range gives its codes consecutive glyphs from a zero-based start, and the 1 added
            // below keeps 0 free for "no glyph". With base 10 and first 65, code 67 is stored as
            // 10 + 2 + 1 = 13, the thirteenth record.
            unsigned const base = unsigned(e[0] | e[1] << 8);
            long long const first = Int_At(e + 4), last = Int_At(e + 8);
            if (first > last) continue;
            glyphs += last - first + 1;
            // Checked as it grows, so that many wide ranges can neither wrap the product below
            // nor walk the map once for each.
            if (glyphs > file_size / data->RecordSize) return fail("has more glyphs than the file holds");
            // Only the codes a map can hold are walked; the others still count.
            for (long long c = std::max(first, 0LL); c <= std::min(last, (long long)MAP_SIZE - 1); ++c)
                data->Map[size_t(c)] = (unsigned short)(base + (c - first) + 1);
        }
        if (file.Seek(records, SEEK_START) != records) return fail("has its glyph records outside the file");
    }
    // In the plain layout this is the first test of the header's glyph count, and it must come
    // before the vector is sized from it.
    if (glyphs < 0 || glyphs * data->RecordSize > file_size)
        return fail("has more glyphs than the file holds");
    data->GlyphCount = int(glyphs);
    data->Glyphs.resize(size_t(glyphs * data->RecordSize));
    if (!Read_All(file, data->Glyphs.data(), (long long)data->Glyphs.size()))
        return fail("is shorter than its glyph records");
    file.Close();
    for (unsigned short v : data->Map) data->MappedCount += v != 0;

    BytesPerRow = data->BytesPerRow;
    LineHeight = data->LineHeight;
    // Unknown codes are shown as the X glyph with its bits inverted. Byte 0 is the width, so the
    // inversion starts at 1. In a font without an X, Missing stays empty and unknown codes are
    // skipped without moving the pen.
    if (unsigned char const* x = GetCharacterBitmap('X')) {
        size_t const rows = size_t(data->Height) * size_t(BytesPerRow);
        Missing.assign(x, x + 1 + rows);
        for (size_t i = 1; i <= rows; ++i) Missing[i] = (unsigned char)~Missing[i];
    }
    return true;
}

unsigned short BitFont::SetColor(unsigned short colour) {
    unsigned short const old = Color;
    Color = colour;
    return old;
}

// Returns the new colour, unlike SetColor; a caller that wants to restore the old one must read
// Get_Shadow_Color first.
unsigned short BitFont::SetShadowColor(unsigned short colour) {
    ShadowColor = colour;
    return ShadowColor;
}

bool BitFont::SetClipMode(bool on) {
    bool const old = ClipMode != 0;
    ClipMode = on;
    return old;
}

// Sets the flag behind Is_Bold. While it is off, the bold measuring and printing calls fall back
// to a single pass at the current spacing.
bool BitFont::SetFlag40(bool on) {
    bool const old = Bold != 0;
    Bold = on;
    return old;
}

// The edges are inclusive. Null gives all zeros, which the next Lock takes as the whole surface,
// so a rectangle of just the top left pixel cannot be asked for.
void BitFont::SetBounds(LTRBStruct const* bounds) {
    Bounds = bounds ? *bounds : LTRBStruct{0, 0, 0, 0};
}

int BitFont::Set_Tab_Width(int width) {
    int const old = TabWidth;
    TabWidth = width;
    return old;
}

// Must come before Blit, which draws nothing without Pixels. The clipped bounds are written back
// to Bounds and stay for later locks until SetBounds is called again.
void BitFont::Lock(Surface* surface) {
    if (!surface) return;
    Pixels = static_cast<unsigned short*>(surface->Lock(Point2D{0, 0}));
    if (!Pixels) return;
    Locked = surface;
    // The stride is in bytes and the pixels are 16-bit: a stride of 1280 gives a pitch of 640
    // pixels.
    Pitch = surface->Stride() / 2;
    int const w = surface->Get_Width(), h = surface->Get_Height();
    LTRBStruct& b = Bounds;
    if (b.Left == 0 && b.Top == 0 && b.Right == 0 && b.Bottom == 0) {
        b = {0, 0, w - 1, h - 1};
    } else if (b.Top > h - 1 || b.Right < 0 || b.Bottom < 0 || b.Left > w - 1) {
        // A rectangle wholly off the surface becomes an empty one, with right before left, so that
        // clipping rejects each glyph.
        b = {0, 0, -1, -1};
    } else {
        b = {std::max(b.Left, 0), std::max(b.Top, 0), std::min(b.Right, w - 1), std::min(b.Bottom, h - 1)};
    }
    tv2port_font_surface(this, Pixels, Pitch, w, h);
}

// Only the surface that Lock recorded is unlocked, so a call after a failed first lock does not
// release a lock that was not taken.
void BitFont::UnLock(Surface* surface) {
    if (surface && Locked == surface) surface->Unlock();
    Locked = nullptr;
    Pixels = nullptr;
    Pitch = 0;
}

// Returns the glyph's record, whose first byte is the width, or null. Map entries come unchecked
// from the file, so one beyond the glyph count is treated as a missing glyph.
unsigned char const* BitFont::GetCharacterBitmap(unsigned short character) const {
    if (!Data) return nullptr;
    unsigned const v = Data->Map[character];
    if (v == 0 || int(v) > Data->GlyphCount) return nullptr;
    return Data->Glyphs.data() + size_t(v - 1) * size_t(Data->RecordSize);
}

unsigned char const* BitFont::Glyph_Or_Missing(unsigned short character) const {
    unsigned char const* g = GetCharacterBitmap(character);
    if (!g && !Missing.empty()) g = Missing.data();
    return g;
}

// Writable access to the record for the width changes below; measuring and printing read the same
// byte, so both follow the change.
unsigned char* BitFont::Glyph_Of(unsigned short character) {
    return const_cast<unsigned char*>(GetCharacterBitmap(character));
}

// The drawn width only: without Spacing, capped at the bits a row holds, and 0 for a code without
// a glyph.
int BitFont::Char_Pixel_Width(unsigned short character) const {
    unsigned char const* g = GetCharacterBitmap(character);
    return g ? std::min(int(g[0]), 8 * BytesPerRow) : 0;
}

// Moves to the next stop strictly after x. With width 64 and origin 0, 70 gives 134 - 6 = 128, and
// 64 itself also gives 128. The zero test keeps the modulo from dividing by zero.
int BitFont::Next_Tab(int x) const {
    if (TabWidth == 0) return TabOrigin;
    return x + TabWidth - ((x + TabWidth - TabOrigin) % TabWidth);
}

// Draws one glyph and returns the pen position for the next. A colour of -1 means the font's
// current one; the parameter is an int so that 0xFFFF remains a usable colour.
int BitFont::Blit(unsigned short character, int x, int y, int colour) {
    if (character == 9) return Next_Tab(x);
    unsigned short pen = colour == -1 ? Color : (unsigned short)colour;
    unsigned char const* g = GetCharacterBitmap(character);
    if (!g) {
        if (Missing.empty()) return x;
        g = Missing.data();
        pen ^= 0x5555;
    }
    if (!Data || !Pixels) return x;
    // The width byte comes from the file and may exceed the row, so the drawn columns stop at the
    // last bit the row holds.
    int const width = std::min(int(g[0]), 8 * BytesPerRow);
    int const height = Data->Height;
    int top = y, bottom = y + height - 1, left = x, right = x + width - 1;
    if (ClipMode) {
        top = std::max(top, Bounds.Top);
        bottom = std::min(bottom, Bounds.Bottom);
        left = std::max(left, Bounds.Left);
        right = std::min(right, Bounds.Right);
    }
    if (width > 0 && top <= bottom && left <= right &&
        tv2port_font_rows_ok(this, Pixels, left, top, bottom - top + 1, left, right, Bounds.Left, Bounds.Top,
                             Bounds.Right, Bounds.Bottom)) {
        for (int row = top; row <= bottom; ++row) {
            // Rows and columns count from the unclipped corner, so a clipped glyph keeps its
            // shape: with y at -3 and a top bound of 0, the first row drawn is glyph row 3.
            unsigned char const* bits = g + 1 + size_t(row - y) * size_t(BytesPerRow);
            unsigned short* out = Pixels + long(row) * Pitch;
            for (int col = left; col <= right; ++col) {
                int const i = col - x;
                // The leftmost pixel is the high bit: column 10 is byte 1, mask 0x20. Clear bits
                // leave the surface as it was.
                if (bits[i >> 3] & (0x80 >> (i & 7))) out[col] = pen;
            }
        }
    }
    return x + g[0] + Spacing;
}

// Prints on a single line, skipping line breaks. A count of 0 means up to the terminator and a
// typed of 0 means all of it; line breaks do use up typed characters here.
int BitFont::Draw_String(unsigned short const* text, int x, int y, int count, int typed) {
    if (!text) return x;
    unsigned short const saved = Color;
    int length = 0;
    while (text[length] && (count == 0 || length < count)) ++length;
    int const printed = typed ? std::min(typed, length) : length;
    for (int i = 0; i < printed; ++i) {
        unsigned short const c = text[i];
        if (c == 10 || c == 13) continue;
        int pen = -1;
        // Counts down to 1 at the last printed character. With 20 printed, index 12 has k = 8 and
        // ratio 31, index 19 has k = 1 and ratio 248; earlier ones keep the plain colour.
        int const k = printed - i;
        if (typed && k <= 8) {
            unsigned const p = saved;
            RGBClass rgb((unsigned char)DSurface::Red_Of(p), (unsigned char)DSurface::Green_Of(p),
                         (unsigned char)DSurface::Blue_Of(p));
            rgb.Adjust(31 * (9 - k), WhiteColor);
            pen = int(DSurface::Pack(rgb.Red, rgb.Green, rgb.Blue) & 0xFFFF);
        }
        x = Blit(c, x, y, pen);
    }
    if (typed && printed < length) {
        // Leaves room for the lines still to be typed.
        int widest = 0, line = 0;
        for (int i = printed + 1; i < length; ++i) {
            unsigned short const c = text[i];
            // A line feed right after a carriage return belongs to the same break and is not
            // counted twice.
            if ((c == 10 || c == 13) && text[i - 1] != 13) {
                widest = std::max(widest, line);
                line = 0;
            } else if (c == 9) {
                line = TabWidth ? (line + TabWidth) / TabWidth * TabWidth : line;
            } else if (c != 10 && c != 13) {
                if (unsigned char const* g = Glyph_Or_Missing(c)) line += g[0] + Spacing;
            }
        }
        x += std::max(widest, line);
    }
    Color = saved;
    return x;
}

// Measures without drawing, breaking lines at wrap_width; 0 or less turns wrapping off. Either
// output may be null. Empty text still counts as one line, while null text or a font without data
// gives zeros and false.
bool BitFont::GetTextDimension(unsigned short const* text, int* width, int* height, int wrap_width) const {
    int w = 0, lines = 1;
    if (!text || !Data) {
        if (width) *width = 0;
        if (height) *height = 0;
        return false;
    }
    int x = 0, in_line = 0, space_at = -1, width_before_space = 0;
    for (int i = 0; text[i]; ++i) {
        unsigned short const c = text[i];
        if (c == 10 || c == 13) {
            if (i > 0 && text[i - 1] == 13) continue;
            w = std::max(w, x);
            x = 0, in_line = 0, space_at = -1, ++lines;
            continue;
        }
        if (c == 9) {
            x = TabWidth ? (x + TabWidth) / TabWidth * TabWidth : x;
            continue;
        }
        unsigned char const* g = Glyph_Or_Missing(c);
        if (!g) continue;
        // Spacing is counted after the last glyph too: two glyphs 6 wide at spacing 1 measure 14.
        int const next = x + Spacing + g[0];
        if (wrap_width > 0 && next > wrap_width) {
            // Goes back to the last space that fitted and leaves it out of the width. With letters
            // advancing 8, a space 4 and a limit of 30, "AB CD" overflows at D (36), so the line
            // is 16 wide and measuring resumes at C.
            if (space_at >= 0) {
                w = std::max(w, width_before_space);
                i = space_at; // resumes after the space
                x = 0, in_line = 0, space_at = -1, ++lines;
                continue;
            }
            // A word without a space is cut before this character. The retry finds in_line at 0,
            // so it cannot come back here and loop.
            if (in_line > 0) {
                w = std::max(w, x);
                x = 0, in_line = 0, ++lines;
                --i; // the character opens the next line
                continue;
            }
            // A glyph wider than the limit has a line to itself, and a further line is counted
            // only if text follows.
            w = std::max(w, next);
            x = 0, in_line = 0, space_at = -1;
            if (text[i + 1]) ++lines;
            continue;
        }
        if (c == ' ') space_at = i, width_before_space = x;
        x = next;
        ++in_line;
    }
    w = std::max(w, x);
    if (width) *width = w;
    // The line height is the file's: many lines of a huge one saturate.
    if (height) *height = Saturated_Int((long long)lines * LineHeight);
    return true;
}

int BitFont::String_Pixel_Width(unsigned short const* text, int wrap_width) const {
    int w = 0;
    GetTextDimension(text, &w, nullptr, wrap_width);
    return w;
}

// Returns how many characters fit; an exact fit still counts. The result is 0 when the first one
// is already too wide, so a loop that consumes text by it must handle that case.
int BitFont::Chars_In_Width(unsigned short const* text, int width, int max_count, int word_wrap) const {
    if (!text) return 0;
    int x = 0, count = 0;
    for (int i = 0; text[i]; ++i) {
        unsigned short const c = text[i];
        if (c == 9) {
            x = TabWidth ? (x + TabWidth) / TabWidth * TabWidth : x;
        } else if (c != 10 && c != 13) {
            if (unsigned char const* g = Glyph_Or_Missing(c)) x += g[0] + Spacing;
        }
        if (x > width) {
            if (!word_wrap || c < 33 || count == 0) return count;
            // Cuts after the last space or control code, which stays in the count. With the same
            // advances and width 30, "AB CD" returns 3. A single long word is cut where it
            // overflows.
            for (int j = count - 1; j >= 0; --j)
                if (text[j] < 33) return j + 1;
            return count;
        }
        ++count;
        if (max_count && count >= max_count) return count;
        if (word_wrap && (c == 10 || c == 13)) return count;
    }
    return count;
}

int BitFont::Bold_String_Pixel_Width(unsigned short const* text, int wrap_width) {
    int width = 0;
    Bold_Text_Dimensions(text, &width, nullptr, wrap_width);
    return width;
}

// Uses the spacing that BitText::DrawBold prints with, so that measured and printed lines agree.
// Afterwards Spacing is 1, not whatever it was before.
bool BitFont::Bold_Text_Dimensions(unsigned short const* text, int* width, int* height, int wrap_width) {
    if (!Is_Bold()) return GetTextDimension(text, width, height, wrap_width);
    Spacing = 2;
    bool const result = GetTextDimension(text, width, height, wrap_width);
    Spacing = 1;
    return result;
}

namespace {

// A glyph's width is one byte in its record.
unsigned char Width_Byte(long long width) {
    // Clamping keeps a widened 255 from wrapping round to 0.
    return (unsigned char)std::clamp(width, 0LL, 255LL);
}

} // namespace

// Changes the font's own copy of the height; the next successful Load sets it from the file again.
void BitFont::Widen_Line() {
    if (LineHeight < INT_MAX) ++LineHeight;
}

// Each call adds another pixel to both the line and the space, so it should run once per loaded
// font.
void BitFont::Widen_Space() {
    Widen_Line();
    if (unsigned char* space = Glyph_Of(' ')) space[0] = Width_Byte(space[0] + 1LL);
}

// The line grows even when the font has no 0x3000 glyph.
void BitFont::Set_Wide_Space() {
    Widen_Line();
    unsigned char* wide = Glyph_Of(0x3000);
    if (!wide) return;
    unsigned char const* space = GetCharacterBitmap(' ');
    // A space of 5 gives 10, and one of 200 is held at 255. Without a space glyph the font's
    // nominal character width is used.
    wide[0] = Width_Byte(space ? 2LL * space[0] : (long long)Data->CharWidth);
}
