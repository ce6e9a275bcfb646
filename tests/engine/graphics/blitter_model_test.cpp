// Every span blitter against a scalar model that reads the rule from the class's name, on
// random spans, skips and ring positions (wrapping ones among them), 8- and 16-bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/blitters.h"
#include "graphics/dsurface.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

// Number of rows in a shade table, each of 256 entries. Lit classes choose a row from alpha and
// intensity, while unlit ones use row 2, the middle of 0 to 4.
constexpr int ShadeRows = 5;
constexpr int Ring_Length = 29; // odd, and shorter than the longest span, so spans wrap more than once
// Masks for a 565 colour shifted right by one or by two bits. They clear the bits that drop from
// one channel into the next: 0xFFFF >> 1 is 0x7FFF, and masking with Half leaves 0x7BEF, which is
// 15, 31 and 15 in the three channels.
constexpr unsigned short Half = 0x7BEF, Quarter = 0x39E7;

// A linear congruential generator whose unsigned overflow wraps by definition, so a given seed
// yields the same scenes on each platform.
struct Rng {
    uint32_t s;
    uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped and 24 bits are returned.
        return s >> 8;
    }
    // Both ends are included, and hi must not be below lo. Range(0, 2) == 0 is therefore a one in
    // three chance.
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }
};

using gfxtest::Use_565;

// The tables every blitter under test is given, random but fixed per run.
struct Tables {
    std::vector<unsigned short> shades16 = std::vector<unsigned short>(ShadeRows * 256);
    std::vector<unsigned char> shades8 = std::vector<unsigned char>(ShadeRows * 256);
    unsigned char remap[256];
    unsigned char other_remap[256];
    // Blitters made through ZR and ZS get the address of this pointer, not its value, so
    // Run_Family can switch tables after construction and expect the change to show. The Tables
    // object has to stay in place while those blitters are in use; a copy would also still point
    // into the object it was copied from.
    unsigned char const* current = remap; // what the remap indirection points to
    explicit Tables(Rng& rng) {
        for (auto& v : shades16) v = static_cast<unsigned short>(rng.Next());
        for (auto& v : shades8) v = static_cast<unsigned char>(rng.Next());
        for (int i = 0; i < 256; ++i) {
            remap[i] = static_cast<unsigned char>(rng.Next());
            other_remap[i] = static_cast<unsigned char>(rng.Next());
        }
    }
    template <class T> T const* Shades() const {
        if constexpr (sizeof(T) == 1)
            return shades8.data();
        else
            return shades16.data();
    }
    // The unlit table is row 2 of the shade table. A lit class at alpha 127 and intensity 1000
    // lands on the same row, so both kinds agree at that setting.
    template <class T> T const* Xlat() const { return Shades<T>() + 2 * 256; }
};

// The rule a class name spells.
struct Rule {
    // tints is true where the tinted calls are expected to OR their tint into the pixel; lit means
    // the colour comes from a shade row chosen by the alpha ring.
    bool rle = false, plain = false, lit = false, tints = false;
    std::string op; // Xlat, ZRemapXlat, RemapDest, RemapXlat, Darken, Lucent75/50/25, WriteAlpha, ...
    enum { None, Read, ReadWrite, ReadWarp } depth = None;
};

// Removes the prefix when it is there and leaves the string untouched otherwise, so Parse can
// consume a name piece by piece.
bool Eat(std::string& s, const std::string& prefix) {
    if (s.rfind(prefix, 0) != 0) return false;
    s.erase(0, prefix.size());
    return true;
}

bool Ends(std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size() || s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    s.erase(s.size() - suffix.size());
    return true;
}

// Strips the name from both ends until the operation is left. RLEBlitTransZRemapXlatAlphaZRead
// gives rle, depth Read, lit, and then op ZRemapXlat once Trans is gone. An unexpected name fails
// the expectations here.
Rule Parse(std::string name) {
    Rule r;
    // Compared against the full name, so this has to come before Eat and Ends start cutting it.
    r.tints = name == "BlitTransXlatAlphaZRead" || name == "RLEBlitTransXlatAlphaZRead" ||
              name == "RLEBlitTransXlatAlphaZReadWrite";
    r.rle = Eat(name, "RLE");
    EXPECT_TRUE(Eat(name, "Blit")) << name;
    // These names are matched whole before the suffixes are examined. Otherwise the Alpha at their
    // end would be taken for the lit suffix, and TransXlatWriteAlpha would become a lit class with
    // the op XlatWrite.
    for (const char* whole : {"TransXlatWriteAlpha", "TransXlatMultWriteAlpha", "TranslucentWriteAlpha",
                              "Translucent50NonzeroAlpha", "Translucent50ZeroAlpha"})
        if (name == whole) {
            r.op = whole;
            return r;
        }
    if (Ends(name, "ZReadWrite"))
        r.depth = Rule::ReadWrite;
    else if (Ends(name, "ZReadWarp"))
        r.depth = Rule::ReadWarp;
    else if (Ends(name, "ZRead"))
        r.depth = Rule::Read;
    // The depth suffix follows Alpha in a name, so Alpha is at the end only after the depth suffix
    // has been removed.
    r.lit = Ends(name, "Alpha");
    r.plain = Eat(name, "Plain");
    if (!r.plain) {
        EXPECT_TRUE(Eat(name, "Trans")) << name;
    }
    r.op = name;
    return r;
}

// Destination, depth ring and alpha ring of one span, and the arguments it is drawn with.
template <class T> struct Scene {
    std::vector<T> dest;
    std::vector<unsigned short> depth = std::vector<unsigned short>(Ring_Length);
    std::vector<unsigned short> alpha = std::vector<unsigned short>(Ring_Length);
    std::vector<unsigned char> source; // indices, or one RLE line
    std::vector<signed char> zadjust;
    int length = 0, skip = 0, z = 0, intensity = 1000, warp = 0, depth_at = 0, alpha_at = 0;
    unsigned short tint = 0;
    // Compares just the three buffers a blitter may write. The rings are compared whole, so a
    // stray write outside the span is caught as well.
    bool operator==(Scene const& o) const { return dest == o.dest && depth == o.depth && alpha == o.alpha; }
};

// Blends two 565 colours by an alpha of 0 to 255; a larger one would make 255 - a wrap around.
// Each channel is widened to eight bits by a left shift, mixed, and packed back.
unsigned Channel_Blend(unsigned colour, unsigned d, unsigned a) {
    const int right[3] = {11, 5, 0}, left[3] = {3, 2, 3};
    unsigned out = 0;
    for (int c = 0; c < 3; ++c) {
        const unsigned cc = ((colour >> right[c]) << left[c]) & 255, dc = ((d >> right[c]) << left[c]) & 255;
        // Alpha 255 counts as 256 so that the source comes through unchanged after the shift by 8.
        // Alpha 0 does not keep the destination exactly: a full red of 248 gives 255 * 248 >> 8 =
        // 247, which packs to 30 instead of 31.
        unsigned v = ((a == 255 ? 256 : a) * cc + (255 - a) * dc) >> 8;
        if (v > 255) v = 255;
        out |= (v >> left[c]) << right[c];
    }
    return out;
}

// The scalar model: the rule tables applied one pixel at a time, rings indexed by modulo.
template <class T> void Model(Rule const& r, Tables const& t, Scene<T>& sc, bool tinted) {
    // A zero or negative length must leave all three buffers as they were.
    if (sc.length <= 0) return;
    // Decode the whole line first, then cut the span out of it.
    std::vector<int> line; // -1 transparent
    // A zero byte is followed by a count of transparent pixels, and other bytes are literal
    // indices. The bytes 5, 0, 3, 7 decode to 5, -1, -1, -1, 7, and a count of 0 adds nothing.
    if (r.rle) {
        for (size_t p = 0; p < sc.source.size(); ++p) {
            if (sc.source[p] != 0)
                line.push_back(sc.source[p]);
            else
                line.insert(line.end(), sc.source[++p], -1);
        }
    } else {
        line.assign(sc.source.begin(), sc.source.end());
    }
    // The skip counts decoded pixels, not source bytes, so it may land inside a transparent run.
    // The decoded line must hold at least skip + length pixels, which Random_Scene arranges.
    const int first = r.rle ? sc.skip : 0;
    // Classes that do not tint get 0 here, so the OR at the end of the loop changes nothing for
    // them.
    const unsigned tint = tinted && r.tints ? sc.tint : 0;
    // Under a tinted call, a line class that does not tint is expected to read the destination
    // without warp, while run-length classes keep it.
    const int warp = r.rle || !tinted || r.tints ? sc.warp : 0;
    const unsigned char* R = t.current;
    const long long level = sc.intensity < 0 ? 0 : sc.intensity;
    // Turns intensity into a brightness of 0 to 254. 1000 gives 261000 >> 11 = 127; 1993 gives 253
    // and 1994 reaches 254, where the cap takes over. The 64-bit type is needed because 2147483647
    // * 261 does not fit in 32 bits.
    const long long row = std::min<long long>(254, level * 261 >> 11);
    for (int i = 0; i < sc.length; ++i) {
        const int v = line[size_t(first + i)];
        // Ring positions follow the pixel number, so transparent and rejected pixels advance both
        // rings too.
        unsigned short& zd = sc.depth[size_t((sc.depth_at + i) % Ring_Length)];
        unsigned short& al = sc.alpha[size_t((sc.alpha_at + i) % Ring_Length)];
        if (v < 0) continue;
        const unsigned s = unsigned(v);
        // Index 0 is transparent in a line span unless the class is plain. In run-length lines
        // zero is never a literal, so transparency arrives as -1 there.
        if (!r.plain && s == 0) continue;
        // Run-length classes with a depth test subtract a per-pixel adjustment, indexed from the
        // start of the drawn span and not from the start of the line. Line classes test the flat
        // z.
        const int e = r.rle && r.depth != Rule::None ? sc.z - sc.zadjust[size_t(i)] : sc.z;
        // A smaller value is nearer, and a tie is rejected: 100 against a stored 100 draws
        // nothing.
        if (r.depth != Rule::None && !(e < int(zd))) continue;
        // These two write the alpha ring and leave the destination alone. The sum is clamped to 0
        // to 255: with z -300, intensity 4 and index 100 the multiplying form stores 100, and with
        // z 100 and index 200 the adding form stores 255 instead of 300.
        if (r.op == "TransXlatWriteAlpha" || r.op == "TransXlatMultWriteAlpha") {
            long long a = r.op == "TransXlatWriteAlpha" ? (long long)sc.z + s
                                                        : (long long)sc.z + (long long)sc.intensity * s;
            al = static_cast<unsigned short>(std::min<long long>(255, std::max<long long>(0, a)));
            continue;
        }
        if (r.op == "Translucent50NonzeroAlpha" && al == 0) continue;
        if (r.op == "Translucent50ZeroAlpha" && al != 0) continue;
        unsigned index = s;
        // This one goes through the switchable pointer, whereas RemapXlat uses the fixed remap
        // table whatever current points to.
        if (r.op == "ZRemapXlat") index = R[s];
        if (r.op == "RemapXlat") index = t.remap[s];
        unsigned colour;
        if (r.lit) {
            const long long a = al;
            // Alpha and brightness together select the shade row. Alpha 127 with brightness 127
            // gives 127 * 127 * 4 / 32258 = 2, the unlit row; 255 with 254 would give 8 and is
            // held at the last row, 4.
            const long long o =
                std::min<long long>(ShadeRows - 1, a * row * (ShadeRows - 1) / (254 * 127)) * 256;
            // The row offset is a multiple of 256 and the index is below 256, so the OR works as
            // an addition.
            colour = t.Shades<T>()[size_t(o) | index];
        } else if (r.op == "TranslucentWriteAlpha") {
            colour = t.Shades<T>()[index];
        } else {
            colour = t.Xlat<T>()[index];
        }
        // A warp reads the destination ahead of the pixel being written, held to the last pixel of
        // the span. Since the loop runs upwards, that pixel has not been overwritten yet, so the
        // result depends on the original background.
        const unsigned d = sc.dest[size_t(r.depth == Rule::ReadWarp ? std::min(i + warp, sc.length - 1) : i)];
        unsigned out;
        // The source index only decides whether a pixel is drawn here and in Darken; the result
        // comes from the destination alone. In the Lucent ops the number is the share of the
        // background that is kept: Lucent75 takes one quarter of the colour and three of the
        // destination. The masked parts add up to at most 28 or 60 per channel, so nothing carries
        // into a neighbour.
        if (r.op == "RemapDest")
            out = t.remap[d];
        else if (r.op == "Darken")
            out = (d >> 1) & Half;
        else if (r.op == "Lucent75")
            out = ((colour >> 2) & Quarter) + 3 * ((d >> 2) & Quarter);
        else if (r.op == "Lucent50" || r.op == "Translucent50NonzeroAlpha" ||
                 r.op == "Translucent50ZeroAlpha")
            out = ((d >> 1) & Half) + ((colour >> 1) & Half);
        else if (r.op == "Lucent25")
            out = 3 * ((colour >> 2) & Quarter) + ((d >> 2) & Quarter);
        else if (r.op == "TranslucentWriteAlpha")
            out = Channel_Blend(colour, d, al);
        else
            out = colour;
        sc.dest[size_t(i)] = static_cast<T>(out | tint);
        // Stores the adjusted depth, not the flat z, and only for pixels that were drawn.
        if (r.depth == Rule::ReadWrite) zd = static_cast<unsigned short>(e);
    }
}

// One class under test. Exactly one of the two factories is set, and Run_Family takes ownership of
// what it returns.
template <class T> struct Case {
    const char* name;
    std::function<Blitter*(Tables&)> line;
    std::function<RLEBlitter*(Tables&)> rle;
};

// The factory macros below each match one constructor signature. They use whatever T is in scope
// where they expand, so Cases8 and Cases16 declare it first.
#define X(Name) [](Tables& t) { return new Name<T>(t.Xlat<T>()); }
#define ZR(Name) [](Tables& t) { return new Name<T>(&t.current, t.Xlat<T>()); }
#define RD(Name) [](Tables& t) { return new Name<T>(t.remap); }
#define RX(Name) [](Tables& t) { return new Name<T>(t.remap, t.Xlat<T>()); }
#define M(Name, mask) [](Tables&) { return new Name<T>(mask); }
#define XM(Name, mask) [](Tables& t) { return new Name<T>(t.Xlat<T>(), mask); }
#define S(Name) [](Tables& t) { return new Name<T>(t.Shades<T>(), ShadeRows); }
#define ZS(Name) [](Tables& t) { return new Name<T>(&t.current, t.Shades<T>(), ShadeRows); }
#define SM(Name, mask) [](Tables& t) { return new Name<T>(t.Shades<T>(), ShadeRows, mask); }
// Stringises the class name, which is what Parse later reads the rule from. The make argument is a
// macro name that expands only once it is followed by its parentheses here.
#define LINE(Name, make)                                                                                     \
    Case<T> {                                                                                                \
#Name, make(Name), nullptr                                                                           \
    }
#define LINEM(Name, make, mask)                                                                              \
    Case<T> {                                                                                                \
#Name, make(Name, mask), nullptr                                                                     \
    }
#define RLE(Name, make)                                                                                      \
    Case<T> {                                                                                                \
#Name, nullptr, make(Name)                                                                           \
    }
#define RLEM(Name, make, mask)                                                                               \
    Case<T> {                                                                                                \
#Name, nullptr, make(Name, mask)                                                                     \
    }

std::vector<Case<unsigned char>> Cases8() {
    using T = unsigned char;
    return {
        LINE(BlitPlainXlat, X),
        LINE(BlitTransXlat, X),
        LINE(BlitTransZRemapXlat, ZR),
        LINE(BlitTransRemapDest, RD),
        LINE(BlitTransRemapXlat, RX),
        RLE(RLEBlitTransXlat, X),
        RLE(RLEBlitTransXlatZRead, X),
        RLE(RLEBlitTransXlatZReadWrite, X),
        RLE(RLEBlitTransZRemapXlat, ZR),
        RLE(RLEBlitTransZRemapXlatZRead, ZR),
        RLE(RLEBlitTransZRemapXlatZReadWrite, ZR),
        RLE(RLEBlitTransRemapDest, RD),
        RLE(RLEBlitTransRemapDestZRead, RD),
        RLE(RLEBlitTransRemapDestZReadWrite, RD),
        RLE(RLEBlitTransRemapXlat, RX),
        RLE(RLEBlitTransRemapXlatZRead, RX),
        RLE(RLEBlitTransRemapXlatZReadWrite, RX),
    };
}

// Sixteen classes for one share: eight line and eight run-length, unlit and lit, each with no
// depth test, ZRead, ZReadWarp and ZReadWrite.
#define LUCENT_LINES(N, mask)                                                                                \
    LINEM(BlitTransLucent##N, XM, mask), LINEM(BlitTransLucent##N##ZRead, XM, mask),                         \
        LINEM(BlitTransLucent##N##ZReadWarp, XM, mask), LINEM(BlitTransLucent##N##ZReadWrite, XM, mask),     \
        LINEM(BlitTransLucent##N##Alpha, SM, mask), LINEM(BlitTransLucent##N##AlphaZRead, SM, mask),         \
        LINEM(BlitTransLucent##N##AlphaZReadWarp, SM, mask),                                                 \
        LINEM(BlitTransLucent##N##AlphaZReadWrite, SM, mask), RLEM(RLEBlitTransLucent##N, XM, mask),         \
        RLEM(RLEBlitTransLucent##N##ZRead, XM, mask), RLEM(RLEBlitTransLucent##N##ZReadWarp, XM, mask),      \
        RLEM(RLEBlitTransLucent##N##ZReadWrite, XM, mask), RLEM(RLEBlitTransLucent##N##Alpha, SM, mask),     \
        RLEM(RLEBlitTransLucent##N##AlphaZRead, SM, mask),                                                   \
        RLEM(RLEBlitTransLucent##N##AlphaZReadWarp, SM, mask),                                               \
        RLEM(RLEBlitTransLucent##N##AlphaZReadWrite, SM, mask)

// Twelve classes, six line and six run-length. Unlit ones are built with make and the Alpha ones
// with lit, since their constructors take a shade table and its row count.
#define XLAT_FAMILY(Name, make, lit)                                                                         \
    LINE(Name, make), LINE(Name##ZRead, make), LINE(Name##ZReadWrite, make), LINE(Name##Alpha, lit),         \
        LINE(Name##AlphaZRead, lit), LINE(Name##AlphaZReadWrite, lit), RLE(RLE##Name, make),                 \
        RLE(RLE##Name##ZRead, make), RLE(RLE##Name##ZReadWrite, make), RLE(RLE##Name##Alpha, lit),           \
        RLE(RLE##Name##AlphaZRead, lit), RLE(RLE##Name##AlphaZReadWrite, lit)

// The last five entries are written out because these classes are not templates, while the factory
// macros spell Name<T>.
std::vector<Case<unsigned short>> Cases16() {
    using T = unsigned short;
    return {
        LINE(BlitPlainXlat, X),
        LINE(BlitPlainXlatZRead, X),
        LINE(BlitPlainXlatZReadWrite, X),
        LINE(BlitPlainXlatAlpha, S),
        XLAT_FAMILY(BlitTransXlat, X, S),
        XLAT_FAMILY(BlitTransZRemapXlat, ZR, ZS),
        LINEM(BlitTransDarken, M, Half),
        LINEM(BlitTransDarkenZRead, M, Half),
        LINEM(BlitTransDarkenZReadWrite, M, Half),
        RLEM(RLEBlitTransDarken, M, Half),
        RLEM(RLEBlitTransDarkenZRead, M, Half),
        RLEM(RLEBlitTransDarkenZReadWrite, M, Half),
        LUCENT_LINES(75, Quarter),
        LUCENT_LINES(50, Half),
        LUCENT_LINES(25, Quarter),
        Case<T>{"BlitTransXlatWriteAlpha", [](Tables&) { return new BlitTransXlatWriteAlpha(); }, nullptr},
        Case<T>{"BlitTransXlatMultWriteAlpha", [](Tables&) { return new BlitTransXlatMultWriteAlpha(); },
                nullptr},
        Case<T>{"BlitTranslucentWriteAlpha",
                [](Tables& t) { return new BlitTranslucentWriteAlpha(t.Shades<T>()); }, nullptr},
        Case<T>{"BlitTranslucent50NonzeroAlpha",
                [](Tables& t) { return new BlitTranslucent50NonzeroAlpha(t.Xlat<T>(), Half); }, nullptr},
        Case<T>{"BlitTranslucent50ZeroAlpha",
                [](Tables& t) { return new BlitTranslucent50ZeroAlpha(t.Xlat<T>(), Half); }, nullptr},
    };
}

// A random span: about a third of the source indices 0, RLE lines with runs of 0 to 12.
template <class T> Scene<T> Random_Scene(Rng& rng, bool rle, bool write_alpha) {
    // Every draw below advances the shared generator, so adding, removing or reordering one
    // changes all the scenes that follow.
    Scene<T> sc;
    const int width = rng.Range(0, 44);
    if (rle) {
        int pixels = 0;
        while (pixels < width) {
            if (rng.Range(0, 2) == 0) {
                // Runs are cut at the remaining width, so the decoded line is exactly width pixels
                // long. A drawn 0 leaves an empty run in the line, which the decoder must accept.
                const int n = std::min(rng.Range(0, 12), width - pixels);
                sc.source.push_back(0);
                sc.source.push_back(static_cast<unsigned char>(n));
                pixels += n;
            } else {
                sc.source.push_back(static_cast<unsigned char>(rng.Range(1, 255)));
                ++pixels;
            }
        }
        sc.skip = width == 0 ? 0 : rng.Range(0, width);
        // Trims at most a third of what is left after the skip. With width 40 and skip 10 the
        // length falls between 20 and 30, so some lines hold pixels beyond the span's end.
        sc.length = width - sc.skip - (width - sc.skip > 0 ? rng.Range(0, width - sc.skip) / 3 : 0);
        // About one span in sixteen gets a length of 0 to -3, to check that nothing is drawn.
        if (rng.Range(0, 15) == 0) sc.length = -rng.Range(0, 3);
    } else {
        for (int i = 0; i < width; ++i)
            sc.source.push_back(rng.Range(0, 2) == 0 ? 0 : static_cast<unsigned char>(rng.Range(1, 255)));
        sc.length = width;
        if (rng.Range(0, 15) == 0) sc.length = -rng.Range(0, 3);
    }
    // At least one element, so that data() can be passed even for a span of width 0.
    sc.dest.resize(size_t(std::max(width, 1)));
    for (auto& d : sc.dest) d = static_cast<T>(rng.Next());
    // A quarter of the ring is at the farthest depth. The rest overlaps the range that z and its
    // adjustments cover, so passes, failures and ties all come up.
    for (auto& z : sc.depth)
        z = static_cast<unsigned short>(rng.Range(0, 3) == 0 ? 0xFFFF : rng.Range(90, 130));
    const int alpha_values[] = {0, 0, 127, 127, 254, 255, 1, 64, 200};
    for (auto& a : sc.alpha) a = static_cast<unsigned short>(alpha_values[rng.Range(0, 8)]);
    sc.zadjust.resize(size_t(std::max(width, 1)));
    for (auto& z : sc.zadjust) z = static_cast<signed char>(rng.Range(-20, 20));
    // Classes that write alpha use z and intensity as terms of a sum, so they get ranges that push
    // the result past both ends of the clamp.
    sc.z = write_alpha ? rng.Range(-300, 300) : rng.Range(95, 125);
    // Includes negative and zero intensities, the two values on either side of the brightness cap,
    // and the largest int, which overflows a 32-bit product.
    const int intensities[] = {1000, 0, -50, 500, 1993, 1994, 5000, 2147483647, 740};
    sc.intensity = write_alpha ? rng.Range(-4, 4) : intensities[rng.Range(0, 8)];
    sc.warp = rng.Range(0, 3);
    // Half the spans start near the rings' end, so that they wrap.
    sc.depth_at =
        rng.Range(0, 1) ? rng.Range(Ring_Length - 4, Ring_Length - 1) : rng.Range(0, Ring_Length - 1);
    sc.alpha_at =
        rng.Range(0, 1) ? rng.Range(Ring_Length - 4, Ring_Length - 1) : rng.Range(0, Ring_Length - 1);
    sc.tint = static_cast<unsigned short>(rng.Range(0, 1) ? 0x0821 : rng.Next());
    return sc;
}

// Builds a cursor from the current position, the ring's start and one past its end. It points into
// the vector's storage, so the ring must not be resized while it is in use. T cannot be deduced
// and is named by the caller.
template <class T> BufferCursor Cursor(std::vector<unsigned short>& ring, int at) {
    return BufferCursor{ring.data() + at, ring.data(), ring.data() + ring.size()};
}

// The order matters: Run_Family casts trial numbers to this type, and the build without tinted
// calls relies on the first two being the untinted ones.
enum class Call { Forward, Backward, CopyTinted, MoveTinted };

// Clear runs of 8 to 20 indices at random places in a line span, so that whole clear blocks of
// eight occur both on and off the blocks' boundaries.
template <class T> void Add_Clear_Runs(Rng& rng, Scene<T>& sc) {
    const int n = int(sc.source.size());
    for (int runs = rng.Range(1, 3); runs > 0 && n > 0; --runs) {
        // Runs may overlap and are cut at the span's end. An empty source never gets here, as
        // Range(0, -1) would divide by zero.
        const int at = rng.Range(0, n - 1), length = rng.Range(8, 20);
        for (int i = at; i < at + length && i < n; ++i) sc.source[size_t(i)] = 0;
    }
}

template <class T>
void Run_Family(std::vector<Case<T>> const& cases, unsigned seed, bool clear_runs = false) {
    // The model's masks and channel shifts assume 565 pixels, so the format is set before anything
    // is built or drawn.
    Use_565();
    Rng rng{seed};
    Tables tables(rng);
    for (Case<T> const& c : cases) {
        const Rule rule = Parse(c.name);
        // BlitTranslucentWriteAlpha is left out because, despite its name, it reads the alpha ring
        // to blend and needs the ordinary ranges.
        const bool write_alpha = std::string(c.name).find("WriteAlpha") != std::string::npos &&
                                 std::string(c.name) != "BlitTranslucentWriteAlpha";
        std::unique_ptr<Blitter> line(c.line ? c.line(tables) : nullptr);
        std::unique_ptr<RLEBlitter> rle(c.rle ? c.rle(tables) : nullptr);
        for (int trial = 0; trial < 300; ++trial) {
            // Alternates the table behind the pointer while the blitter stays the same, so one
            // that kept the old pointer value would differ from the model.
            tables.current = trial % 2 ? tables.remap : tables.other_remap;
            Scene<T> ours = Random_Scene<T>(rng, rule.rle, write_alpha);
            // Line spans only: in a run-length line a zero byte starts a run, and clearing bytes
            // would change the line's structure.
            if (clear_runs && !rule.rle) Add_Clear_Runs(rng, ours);
            Scene<T> model = ours;
            Call call = Call::Forward;
#if TV2_EDITION_QM
            call = Call(trial % 4);
#else
            call = Call(trial % 2);
#endif
            // Run-length blitters are driven through one untinted and one tinted call, so the
            // backward kinds fold onto those.
            if (rule.rle && call == Call::Backward) call = Call::Forward;
            if (rule.rle && call == Call::MoveTinted) call = Call::CopyTinted;
            Scene<T> m = model;
            // The backward calls take no warp argument, so the model must not apply one.
            if (call == Call::Backward || call == Call::MoveTinted) m.warp = 0;
            // The model works on its own copy, made before the blitter draws, so both start from
            // identical buffers.
            Model(rule, tables, m, call == Call::CopyTinted || call == Call::MoveTinted);
            BufferCursor zc = Cursor<T>(ours.depth, ours.depth_at), ac = Cursor<T>(ours.alpha, ours.alpha_at);
            if (rle) {
                if (call == Call::Forward)
                    rle->Blit(ours.dest.data(), ours.source.data(), ours.length, ours.skip, ours.z, zc, ac,
                              ours.intensity, ours.warp, ours.zadjust.data());
#if TV2_EDITION_QM
                else
                    rle->Blit_Copy_Tinted(ours.dest.data(), ours.source.data(), ours.length, ours.skip,
                                          ours.z, zc, ac, ours.intensity, ours.warp, ours.zadjust.data(),
                                          ours.tint);
#endif
            } else {
                switch (call) {
                case Call::Forward:
                    line->BlitForward(ours.dest.data(), ours.source.data(), ours.length, ours.z, zc, ac,
                                      ours.intensity, ours.warp);
                    break;
                case Call::Backward:
                    line->BlitBackward(ours.dest.data(), ours.source.data(), ours.length, ours.z, zc, ac,
                                       ours.intensity);
                    break;
#if TV2_EDITION_QM
                case Call::CopyTinted:
                    line->Blit_Copy_Tinted(ours.dest.data(), ours.source.data(), ours.length, ours.z, zc, ac,
                                           ours.intensity, ours.warp, ours.tint);
                    break;
                case Call::MoveTinted:
                    line->Blit_Move_Tinted(ours.dest.data(), ours.source.data(), ours.length, ours.z, zc, ac,
                                           ours.intensity, ours.tint);
                    break;
#else
                default:
                    break;
#endif
                }
            }
            // The first mismatch ends this whole run, since ASSERT_TRUE returns from the function.
            // The class and trial in the message, with the fixed seed, are enough to reproduce it.
            ASSERT_TRUE(ours == m) << c.name << " trial " << trial << " length " << ours.length << " skip "
                                   << ours.skip << " call " << int(call);
        }
    }
}

TEST(BlitterModel, EveryEightBitClassFollowsItsRule) {
    Run_Family(Cases8(), 11);
}

TEST(BlitterModel, EverySixteenBitClassFollowsItsRule) {
    Run_Family(Cases16(), 23);
}

// Line spans with long clear runs, which the blitters may pass over a block at a time.
TEST(BlitterModel, LineClassesOverLongClearRuns) {
    // A failure in the 8-bit run returns only from Run_Family, so the 16-bit run still takes
    // place.
    Run_Family(Cases8(), 31, true);
    Run_Family(Cases16(), 37, true);
}

// The family is complete: 57 line classes and 51 run-length ones, counted over both widths.
TEST(BlitterModel, TheFamilyHasEveryClass) {
    // A template listed at both widths counts twice. The lists give 5 + 48 line entries and 12 +
    // 39 run-length ones; the four copiers are added by hand to reach 57.
    int lines = 0, rles = 0;
    for (auto const& c : Cases8()) (c.line ? lines : rles)++;
    for (auto const& c : Cases16()) (c.line ? lines : rles)++;
    // BlitPlain and BlitTrans (8 and 16) are the copiers of the rectangle blits.
    EXPECT_EQ(lines + 4, 57);
    EXPECT_EQ(rles, 51);
}

} // namespace
