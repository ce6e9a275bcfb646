// The VQA block decoders. Each frame is walked once without drawing and only then drawn, so a
// frame whose pointers do not fit the frame, the codebook or the target leaves the target as it was.
#include "movies/unvqbuff.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "movies/hicolor.h"
#include "winport/native/unvq.h"

// Transparent pixels are blended a row at a time in host words, pixel 0 in the low bits.
static_assert(std::endian::native == std::endian::little);

namespace {

// Each value picks the reader of the pointer data: Form_4A, Form_4B and Form_1B draw sixteen-bit
// pixels, Form_0B draws eight-bit ones, and PORT sends the frame to tv2port instead of WalkClass.
enum class FormType { F4A, F4B, F1B, F0B, PORT };
// EXACT takes only the value 0x8000 as transparent, so 0x8001 is written; BIT15 takes every pixel
// with the top bit set. The key matters only when a form asks for a transparent block. The
// eight-bit forms use NONE and test for index 0 instead.
enum class KeyType { NONE, EXACT, BIT15 }; // transparent pixels of a sixteen-bit entry
// How Fill16 takes its colour: STORED writes the word as read, TABLE looks up words below 0x8000
// in the hi-colour table and writes the others as read.
enum class FillType { NONE, STORED, TABLE };

struct StyleType {
    FormType Form;
    unsigned Height; // block height in target rows (block rows lie this far apart)
    // Rows 1 and 3 of such a block keep what the target held, and the same rows of the entry go
    // unused, yet the block still takes up Height rows.
    bool Alternate;  // block rows 0 and 2 only
    KeyType Key;
    FillType Fill;
    bool Key0;      // colour mode 0: index 0 is written (KEY decoders)
    bool Half;      // colour mode 0: 4x4 entries drawn as 2x2
    unsigned Entry; // codebook entry bytes
};

// Being constexpr, this gives WalkClass its style at compile time, so the tests on S can be
// settled before the pixel loops run. A type without a case gets the PORT style, whose Entry of 0
// must not reach WalkClass, since the constructor divides by it.
constexpr StyleType Style_Of(UnVQType t) {
    using U = UnVQType;
    switch (t) {
    case U::C4_1_4x4:
        return {FormType::F4A, 4, false, KeyType::EXACT, FillType::NONE, false, false, 32};
    case U::C4_1_4x2:
        return {FormType::F4A, 2, false, KeyType::EXACT, FillType::NONE, false, false, 16};
    case U::C4_2_4x4:
        return {FormType::F4B, 4, false, KeyType::EXACT, FillType::NONE, false, false, 32};
    case U::C4_2_4x2:
        return {FormType::F4B, 2, false, KeyType::EXACT, FillType::NONE, false, false, 16};
    case U::TABLE1_4x4:
        return {FormType::F4A, 4, true, KeyType::BIT15, FillType::NONE, false, false, 32};
    // Despite the name, blocks are four rows high with 32-byte entries, just as in TABLE1_4x4; the
    // two differ in the pointer form, F4B here and F4A there.
    case U::TABLE1_4x2:
        return {FormType::F4B, 4, true, KeyType::BIT15, FillType::NONE, false, false, 32};
    case U::C1_2_4x4:
        return {FormType::F1B, 4, false, KeyType::BIT15, FillType::STORED, false, false, 32};
    case U::TABLE2_4x4:
        return {FormType::F1B, 4, false, KeyType::BIT15, FillType::TABLE, false, false, 32};
    case U::TABLE2_4x2:
        return {FormType::F1B, 4, true, KeyType::BIT15, FillType::TABLE, false, false, 32};
    case U::C0_2_4x4_TRANS:
        return {FormType::F0B, 4, false, KeyType::NONE, FillType::NONE, false, false, 16};
    case U::C0_2_4x4_KEY:
        return {FormType::F0B, 4, false, KeyType::NONE, FillType::NONE, true, false, 16};
    // A block covers 2x2 target pixels, but its entry keeps 16 bytes, so entry numbers find the
    // same entries as in the full-size 4x4 decoders.
    case U::C0_2_4x4_HALF:
        return {FormType::F0B, 2, false, KeyType::NONE, FillType::NONE, false, true, 16};
    case U::C0_2_4x2_TRANS:
        return {FormType::F0B, 2, false, KeyType::NONE, FillType::NONE, false, false, 8};
    case U::C0_2_4x2_KEY:
        return {FormType::F0B, 2, false, KeyType::NONE, FillType::NONE, true, false, 8};
    default:
        break;
    }
    return {FormType::PORT, 0, false, KeyType::NONE, FillType::NONE, false, false, 0};
}

#define TV2_INLINE inline __attribute__((always_inline))

// Read byte by byte, because a form with an odd number of operand bytes leaves the next word at an
// odd offset. The low byte comes first: 07 23 gives 0x2307.
TV2_INLINE unsigned Get16(uint8_t const* at) {
    return at[0] | unsigned(at[1]) << 8;
}

TV2_INLINE void Put16(uint8_t* at, unsigned v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// The walk of one frame by one decoder. With Draw false it only checks and returns the first
// fault; with Draw true it trusts the frame (already checked) and draws. The frame is held by
// value, so that the compiler knows the pixels written never change it.
template <UnVQType Type, bool Draw> class WalkClass {
public:
    // A partial entry at the end of the codebook is not counted: 100 bytes of 32-byte entries hold
    // 3. With no codebook Entries is 0 and Entry_Fits refuses every entry, while a frame made of
    // skips and fills can still pass.
    explicit WalkClass(UnVQFrameType const& f) : F(f) {
        Entries = F.Codebook != nullptr ? F.CodebookSize / S.Entry : 0;
    }

    char const* Sixteen_Bit();
    char const* Colour_Mode_0();

private:
    static constexpr StyleType S = Style_Of(Type);
    UnVQFrameType const F;
    size_t Entries;
    // The checking walk keeps this at or below PointersSize, so PointersSize - Read cannot wrap
    // below zero.
    size_t Read = 0;     // pointer bytes consumed
    size_t RowStart = 0; // target offset of the current block row
    // Stays at or below BlocksPerRow, which Room and Skip16 rely on when they subtract it.
    size_t Column = 0;   // the position, in blocks from the row start
    size_t Row = 0;      // target row bytes
    // Set through Fail, by the checking walk alone. The walks return null for success, so a form
    // that returns false must have left a text here.
    char const* Fault = nullptr;
    bool WholeFits = false; // every block of the frame lies inside the target

    // Whether the target holds every block row whole, blocks `across` bytes wide.
    void Check_Whole(size_t across) {
        size_t rows, end;
        // The end is that of the last pixel row, not of a full stride: 80 by 50 blocks, 8 bytes
        // wide and 4 rows high, in rows of 1280 bytes need 199 * 1280 + 640 = 255360 bytes. A
        // misfit or an overflow is no fault yet: Room then tests each run by itself, so a frame
        // that only skips over the absent part can still pass.
        WholeFits = F.Target != nullptr && F.BlocksPerColumn != 0 && F.BlocksPerRow * across <= Row &&
                    !__builtin_mul_overflow(size_t{F.BlocksPerColumn} * S.Height - 1, Row, &rows) &&
                    !__builtin_add_overflow(rows, F.BlocksPerRow * across, &end) && end <= F.TargetSize;
    }

    TV2_INLINE bool Fail(char const* why) {
        Fault = why;
        return false;
    }
    TV2_INLINE bool Word(unsigned& w) {
        // The drawing walk repeats the same reads in the same order, so the test made by the
        // checking walk covers it.
        if (!Draw && F.PointersSize - Read < 2) return Fail("a form runs past the end of the pointer data");
        w = Get16(F.Pointers + Read);
        Read += 2;
        return true;
    }
    TV2_INLINE bool Byte(unsigned& b) {
        if (!Draw && F.PointersSize - Read < 1) return Fail("a form runs past the end of the pointer data");
        b = F.Pointers[Read++];
        return true;
    }
    // Room for n blocks drawn from the position on: in the row and in the target.
    TV2_INLINE bool Room(size_t n, size_t across, unsigned last_line) {
        if (Draw) return true;
        if (n > size_t{F.BlocksPerRow} - Column) return Fail("a run passes the end of its block row");
        // A run of no blocks touches no memory, so it passes even without a target.
        if (n == 0 || WholeFits) return true;
        // The last byte the run touches decides. Two sixteen-bit blocks from Column 5 of the first
        // block row, with last_line 3 and Row 1280, end at 3 * 1280 + 7 * 8 = 3896.
        size_t end = RowStart + size_t{last_line} * Row + (Column + n) * across;
        if (F.Target == nullptr || end > F.TargetSize)
            return Fail("the blocks lie past the end of the target");
        return true;
    }
    TV2_INLINE bool Entry_Fits(unsigned k) {
        // This also holds for a run of no blocks, because Place16 and Place8 ask here before they
        // look at the count.
        if (!Draw && k >= Entries) return Fail("a block names an entry past the end of the codebook");
        return true;
    }

    // Sixteen-bit pixels.
    bool Place16(size_t n, unsigned k, bool transparent);
    bool Fill16(size_t n, unsigned colour);
    // A skip leaves the old pixels in place and writes nothing, so it is held to its block row but
    // not to the target size.
    TV2_INLINE bool Skip16(size_t n) {
        if (!Draw && n > size_t{F.BlocksPerRow} - Column)
            return Fail("a skip passes the end of its block row");
        Column += n;
        return true;
    }
    bool Form_4A();
    bool Form_4B();
    bool Form_1B();

    // Eight-bit pixels.
    bool Place8(size_t n, unsigned k, bool transparent);
    bool Fill8(size_t n, unsigned colour);
    bool Form_0B(size_t& count);
};

template <UnVQType Type, bool Draw>
TV2_INLINE bool WalkClass<Type, Draw>::Place16(size_t n, unsigned k, bool transparent) {
    // With Alternate the last row touched is 2, so a target that ends after that row is still
    // enough.
    if (!Entry_Fits(k) || !Room(n, 8, S.Alternate ? 2 : S.Height - 1)) return false;
    if (Draw && n != 0) {
        uint8_t const* entry = F.Codebook + size_t{k} * S.Entry;
        uint8_t* block = F.Target + RowStart + Column * 8;
        unsigned const step = S.Alternate ? 2 : 1;
        for (size_t i = 0; i < n; ++i, block += 8) {
            for (unsigned y = 0; y < S.Height; y += step) {
                uint8_t const* from = entry + y * 8;
                uint8_t* to = block + y * Row;
                if (!transparent) {
                    std::memcpy(to, from, 8);
                    continue;
                }
                uint64_t v, old, keep = 0;
                std::memcpy(&v, from, 8);
                std::memcpy(&old, to, 8);
                // Builds a mask with all bits set over the pixels that keep the old target value.
                // For the row 1234 8000 8001 0000 (hex), EXACT keeps pixel 1 and the mask is
                // 0x00000000FFFF0000; BIT15 keeps pixels 1 and 2.
                for (unsigned x = 0; x < 64; x += 16) {
                    unsigned const px = unsigned(v >> x) & 0xFFFF;
                    bool const clear = S.Key == KeyType::EXACT ? px == 0x8000 : (px & 0x8000) != 0;
                    keep |= uint64_t(clear ? 0xFFFF : 0) << x;
                }
                v = (v & ~keep) | (old & keep);
                std::memcpy(to, &v, 8);
            }
        }
    }
    // The position must move in both walks. If it moved only when drawing, the checking walk would
    // test other offsets than the ones drawn to.
    Column += n;
    return true;
}

template <UnVQType Type, bool Draw> TV2_INLINE bool WalkClass<Type, Draw>::Fill16(size_t n, unsigned colour) {
    if (!Room(n, 8, S.Alternate ? 2 : S.Height - 1)) return false;
    // The index can be anything up to 0x7FFF, so the table must hold 0x8000 entries. A run of no
    // blocks is not looked up and passes without a table.
    if (S.Fill == FillType::TABLE && colour < 0x8000) {
        if (!Draw && n != 0 && F.Hicolor == nullptr) return Fail("a solid block and no hi-colour table");
        if (n != 0) colour = F.Hicolor[colour];
    }
    if (Draw && n != 0) {
        uint8_t line[8];
        for (unsigned x = 0; x < 8; x += 2) Put16(line + x, colour);
        uint8_t* block = F.Target + RowStart + Column * 8;
        unsigned const step = S.Alternate ? 2 : 1;
        for (size_t i = 0; i < n; ++i, block += 8)
            for (unsigned y = 0; y < S.Height; y += step) std::memcpy(block + y * Row, line, 8);
    }
    Column += n;
    return true;
}

// The top three bits choose the operation and the low 13 give the entry, one block per word:
// 0x2005 is operation 1, entry 5 with transparent pixels.
template <UnVQType Type, bool Draw> TV2_INLINE bool WalkClass<Type, Draw>::Form_4A() {
    unsigned w;
    if (!Word(w)) return false;
    switch (w >> 13) {
    case 0:
        return Place16(1, w & 0x1FFF, false);
    case 1:
        return Place16(1, w & 0x1FFF, true);
    case 2:
        return Skip16(1);
    // The word is used up and the position stays. The walk still ends, since every form takes at
    // least one word and the pointer data runs out.
    default:
        return true;
    }
}

// Adds runs to the single blocks of Form_4A. In operations 1 and 2 the entry has only 8 bits, and
// five bits give the length: 0x2307 is operation 1 with c5 = 3, so entry 7 is drawn 2 * 3 + 2 = 8
// times.
template <UnVQType Type, bool Draw> TV2_INLINE bool WalkClass<Type, Draw>::Form_4B() {
    unsigned w;
    if (!Word(w)) return false;
    unsigned const c5 = (w >> 8) & 0x1F;
    switch (w >> 13) {
    case 0:
        return Skip16(w & 0xFF);
    case 1:
        return Place16(2 * c5 + 2, w & 0xFF, false);
    // The word names the first entry and one byte names each further one: with c5 = 3, 8 bytes
    // follow and 9 blocks are drawn.
    case 2: {
        if (!Draw && (F.PointersSize - Read < 2 * c5 + 2))
            return Fail("a form runs past the end of the pointer data");
        if (!Room(2 * c5 + 3, 8, 0)) return false;
        if (!Place16(1, w & 0xFF, false)) return false;
        for (unsigned i = 0; i < 2 * c5 + 2; ++i) {
            unsigned b;
            if (!Byte(b) || !Place16(1, b, false)) return false;
        }
        return true;
    }
    case 3:
        return Place16(1, w & 0x1FFF, false);
    case 4:
        return Place16(1, w & 0x1FFF, true);
    case 5:
    // The count is a byte of its own after the word, so the entry keeps all 13 bits. A count of 0
    // draws nothing, but the entry must still exist.
    case 6: {
        unsigned n;
        if (!Byte(n)) return false;
        return Place16(n, w & 0x1FFF, (w >> 13) == 6);
    }
    default:
        return true;
    }
}

// The top four bits choose the operation and the low 12 give the number of blocks. Operations 0, 2
// and 3 read one operand for the whole run, while 5, 6 and 7 read one for each block: 0x5003 is
// followed by three colours, 0x0003 by one colour used three times.
template <UnVQType Type, bool Draw> TV2_INLINE bool WalkClass<Type, Draw>::Form_1B() {
    unsigned w;
    if (!Word(w)) return false;
    unsigned const n = w & 0xFFF;
    unsigned v;
    switch (w >> 12) {
    case 0:
        return Word(v) && Fill16(n, v);
    case 1:
        return Skip16(n);
    case 2:
        return Word(v) && Place16(n, v, false);
    case 3:
        return Word(v) && Place16(n, v, true);
    case 5:
    case 6:
    case 7:
        // Compared in whole words, so a single odd byte at the end does not count as an operand.
        if (!Draw && (F.PointersSize - Read) / 2 < n)
            return Fail("a form runs past the end of the pointer data");
        if (!Room(n, 8, 0)) return false;
        for (unsigned i = 0; i < n; ++i) {
            if (!Word(v)) return false;
            bool const ok = (w >> 12) == 5 ? Fill16(1, v) : Place16(1, v, (w >> 12) == 7);
            if (!ok) return false;
        }
        return true;
    default:
        return true;
    }
}

// Walks forms until the position passes the last block row. Returns null on success or the text of
// the first fault.
template <UnVQType Type, bool Draw> char const* WalkClass<Type, Draw>::Sixteen_Bit() {
    Row = 2 * size_t{F.TargetWidth};
    if (!Draw) Check_Whole(8);
    size_t frame_end;
    if (__builtin_mul_overflow(size_t{F.BlocksPerColumn} * S.Height, Row, &frame_end))
        return "the frame does not fit in memory";
    // A target of no width or a frame of no block rows has nothing to draw and counts as success,
    // even without pointer data.
    if (frame_end == 0) return nullptr;
    if (!Draw && F.Pointers == nullptr) return "no pointer data";
    while (RowStart + Column * 8 < frame_end) {
        bool ok = S.Form == FormType::F4A ? Form_4A() : S.Form == FormType::F4B ? Form_4B() : Form_1B();
        if (!ok) return Fault;
        // Runs may not cross the end of a block row, so Column meets BlocksPerRow exactly and
        // equality is enough. With a target 640 pixels wide and blocks of 4 rows, RowStart then
        // moves on by 4 * 1280 = 5120 bytes.
        if (Column == F.BlocksPerRow) {
            RowStart += S.Height * Row;
            Column = 0;
        }
    }
    return nullptr;
}

// The eight-bit counterpart of Place16: one byte a pixel, with index 0 as the transparent value.
template <UnVQType Type, bool Draw>
TV2_INLINE bool WalkClass<Type, Draw>::Place8(size_t n, unsigned k, bool transparent) {
    unsigned const across = S.Half ? 2 : 4;
    if (!Entry_Fits(k) || !Room(n, across, S.Height - 1)) return false;
    if (Draw && n != 0) {
        uint8_t const* entry = F.Codebook + size_t{k} * S.Entry;
        uint8_t* block = F.Target + RowStart + Column * across;
        // In the KEY decoders index 0 is an ordinary colour, so a transparent block is drawn there
        // like an opaque one.
        bool const keep0 = transparent && !S.Key0;
        for (size_t i = 0; i < n; ++i, block += across) {
            if (S.Half) {
                uint8_t const px[4] = {entry[0], entry[2], entry[4], entry[6]};
                for (unsigned j = 0; j < 4; ++j)
                    if (!keep0 || px[j] != 0) block[(j >> 1) * Row + (j & 1)] = px[j];
                continue;
            }
            for (unsigned y = 0; y < S.Height; ++y) {
                uint8_t const* from = entry + y * 4;
                uint8_t* to = block + y * Row;
                if (!keep0) {
                    std::memcpy(to, from, 4);
                    continue;
                }
                uint32_t v, old, keep = 0;
                std::memcpy(&v, from, 4);
                std::memcpy(&old, to, 4);
                // The same mask as in Place16, a byte per pixel: the row 05 00 07 00 gives
                // 0xFF00FF00, so pixels 1 and 3 keep the target's value.
                for (unsigned x = 0; x < 32; x += 8) keep |= uint32_t(((v >> x) & 0xFF) == 0 ? 0xFF : 0) << x;
                v = (v & ~keep) | (old & keep);
                std::memcpy(to, &v, 4);
            }
        }
    }
    Column += n;
    return true;
}

template <UnVQType Type, bool Draw> TV2_INLINE bool WalkClass<Type, Draw>::Fill8(size_t n, unsigned colour) {
    unsigned const across = S.Half ? 2 : 4;
    if (!Room(n, across, S.Height - 1)) return false;
    // Filling with colour 0 is transparent unless Key0 is set: nothing is written, but the
    // position still moves past the blocks.
    if (Draw && n != 0 && (colour != 0 || S.Key0)) {
        uint8_t* block = F.Target + RowStart + Column * across;
        // The blocks of a run lie side by side, so each pixel row of the whole run is one memset.
        for (unsigned y = 0; y < S.Height; ++y)
            std::memset(block + y * Row, static_cast<int>(colour), n * across);
    }
    Column += n;
    return true;
}

// Reads one form of the eight-bit decoders, chosen by the top four bits. It moves two things:
// `count`, which decides when the block row is full, and Column, where the next block is drawn.
// They can differ after form 0xC, so neither can stand in for the other.
template <UnVQType Type, bool Draw> TV2_INLINE bool WalkClass<Type, Draw>::Form_0B(size_t& count) {
    unsigned w;
    if (!Word(w)) return false;
    unsigned const n = w & 0xFFF;
    // `count`: the blocks counted in the current block row.
    size_t const column = count;
    // Tests against the count from the start of the form, so a form may call this once only. As
    // the count never exceeds BlocksPerRow, the subtraction cannot wrap.
    auto counted = [&](size_t blocks) {
        if (!Draw && blocks > F.BlocksPerRow - column) return Fail("a run passes the end of its block row");
        count += blocks;
        return true;
    };
    switch (w >> 12) {
    case 0x8:
    case 0x9:
    case 0xD: // no meaning: one block passed
        if (!counted(1)) return false;
        Column += 1;
        return true;
    case 0xA: {
        unsigned u;
        if (!Word(u) || !counted(n)) return false;
        // The second word chooses again: below 0x8000 it is an opaque entry, from 0x8000 to 0xBFFF
        // a fill with its low byte, above that a transparent entry. So 0xA004 followed by 0x8011
        // fills four blocks with colour 0x11.
        if (u < 0x8000) return Place8(n, u, false);
        if ((u & 0xC000) == 0x8000) return Fill8(n, u & 0xFF);
        return Place8(n, u & 0xFFF, true);
    }
    case 0xB: {
        // Four bits of length and a colour in a single word: 0xB325 fills three blocks with colour
        // 0x25.
        unsigned const blocks = (w >> 8) & 0xF;
        return counted(blocks) && Fill8(blocks, w & 0xFF);
    }
    // Each word holds the colours of two blocks, the high byte for the left one. The count grows
    // by n but Column by 2 * (n / 2), so n = 5 counts five blocks and moves the position by four.
    case 0xC: {
        if (!counted(n)) return false;
        if (!Draw && (F.PointersSize - Read) / 2 < n / 2)
            return Fail("a form runs past the end of the pointer data");
        for (unsigned i = 0; i < n / 2; ++i) {
            unsigned u;
            if (!Word(u) || !Fill8(1, u >> 8) || !Fill8(1, u & 0xFF)) return false;
        }
        return true;
    }
    case 0xE:
        return counted(1) && Place8(1, w & 0xFFF, true);
    case 0xF:
        return counted(1) && Fill8(1, w & 0xFF);
    // Forms 0 to 7 use the whole word as an opaque entry, up to 0x7FFF.
    default:
        return counted(1) && Place8(1, w, false);
    }
}

// Unlike Sixteen_Bit, this ends by counted block rows and not by the target offset, because Column
// may lag behind the count.
template <UnVQType Type, bool Draw> char const* WalkClass<Type, Draw>::Colour_Mode_0() {
    if (F.BlocksPerRow == 0 || F.BlocksPerColumn == 0) return nullptr;
    if (!Draw && F.Pointers == nullptr) return "no pointer data";
    Row = F.TargetWidth;
    if (!Draw) Check_Whole(S.Half ? 2 : 4);
    // The count is kept as the block rows done and the blocks counted in the current one: a
    // row's count never passes its end, so it reaches a multiple of the row exactly there.
    size_t rows = 0, count = 0;
    while (rows < F.BlocksPerColumn) {
        if (!Form_0B(count)) return Fault;
        if (count == F.BlocksPerRow) {
            ++rows;
            count = 0;
            RowStart += S.Height * Row;
            Column = 0;
        }
    }
    return nullptr;
}

// Runs the checking walk and then, if it found no fault, the drawing walk. Each is a new object
// that starts at the first pointer byte, so both follow the same path as long as the pointer data
// does not change in between; the target must therefore not overlap it.
template <UnVQType Type> char const* Check_And_Draw(UnVQFrameType const& f) {
    if constexpr (Style_Of(Type).Form == FormType::F0B) {
        if (char const* fault = WalkClass<Type, false>(f).Colour_Mode_0()) return fault;
        WalkClass<Type, true>(f).Colour_Mode_0();
    } else {
        if (char const* fault = WalkClass<Type, false>(f).Sixteen_Bit()) return fault;
        WalkClass<Type, true>(f).Sixteen_Bit();
    }
    return nullptr;
}

// Turns the runtime type into a template instance. A new WalkClass decoder needs a case both here
// and in Style_Of; with the one here left out, its frames are refused.
char const* Walk(UnVQType type, UnVQFrameType const& f) {
    using U = UnVQType;
    switch (type) {
    case U::C4_1_4x4:
        return Check_And_Draw<U::C4_1_4x4>(f);
    case U::C4_1_4x2:
        return Check_And_Draw<U::C4_1_4x2>(f);
    case U::C4_2_4x4:
        return Check_And_Draw<U::C4_2_4x4>(f);
    case U::C4_2_4x2:
        return Check_And_Draw<U::C4_2_4x2>(f);
    case U::TABLE1_4x4:
        return Check_And_Draw<U::TABLE1_4x4>(f);
    case U::TABLE1_4x2:
        return Check_And_Draw<U::TABLE1_4x2>(f);
    case U::C1_2_4x4:
        return Check_And_Draw<U::C1_2_4x4>(f);
    case U::TABLE2_4x4:
        return Check_And_Draw<U::TABLE2_4x4>(f);
    case U::TABLE2_4x2:
        return Check_And_Draw<U::TABLE2_4x2>(f);
    case U::C0_2_4x4_TRANS:
        return Check_And_Draw<U::C0_2_4x4_TRANS>(f);
    case U::C0_2_4x4_KEY:
        return Check_And_Draw<U::C0_2_4x4_KEY>(f);
    case U::C0_2_4x4_HALF:
        return Check_And_Draw<U::C0_2_4x4_HALF>(f);
    case U::C0_2_4x2_TRANS:
        return Check_And_Draw<U::C0_2_4x2_TRANS>(f);
    case U::C0_2_4x2_KEY:
        return Check_And_Draw<U::C0_2_4x2_KEY>(f);
    default:
        return "no such decoder";
    }
}

bool Port_Draw(UnVQType type, UnVQFrameType const& f, char const** why) {
    using D = tv2port::UnVQDrawer;
    // The starting value serves C0_1_4x4, which has no case below. A type left out of Style_Of
    // would also arrive here and be drawn as c0_4x4.
    D d = D::c0_4x4;
    switch (type) {
    case UnVQType::C0_1_4x2:
        d = D::c0_4x2;
        break;
    case UnVQType::C0_1_4x4_HALF:
        d = D::c0_4x4_half;
        break;
    case UnVQType::C1_1_4x4:
        d = D::c1_4x4;
        break;
    case UnVQType::C1_1_TABLE:
        d = D::c1_table;
        break;
    case UnVQType::C1_1_TABLE_ALT:
        d = D::c1_table_alt;
        break;
    default:
        break;
    }
    // Filled by position, so the order of the values must follow the members of
    // tv2port::UnVQFrame.
    tv2port::UnVQFrame const frame{f.Codebook,    f.CodebookSize, f.Pointers,     f.PointersSize,
                                   f.Target,      f.TargetSize,   f.BlocksPerRow, f.BlocksPerColumn,
                                   f.TargetWidth, f.Hicolor};
    if (tv2port::unvq_draw(d, frame)) return true;
    // unvq_draw tells only whether it drew, so one text covers all its reasons.
    if (why != nullptr) *why = "the planes, an entry or the blocks do not fit, or no hi-colour table";
    return false;
}

// Indexed by the value of UnVQType. The assertion below catches a missing name but not two names
// in the wrong order.
char const* const Names[] = {
    "UnVQ1_C4_4x4",       "UnVQ1_C4_4x2",       "UnVQ2_C4_4x4",     "UnVQ2_C4_4x2",
    "UnVQ1_4x4_Table",    "UnVQ1_4x2_Table",    "UnVQ2_C1_4x4",     "UnVQ2_4x4_Table",
    "UnVQ2_4x2_Table",    "UnVQ2_C0_4x4_TRANS", "UnVQ2_C0_4x4_KEY", "UnVQ2_C0_4x4_TRANS_HALF",
    "UnVQ2_C0_4x2_TRANS", "UnVQ2_C0_4x2_KEY",   "UnVQ1_C0_4x4",     "UnVQ1_C0_4x2",
    "UnVQ1_C0_4x4_HALF",  "UnVQ1_C1_4x4",       "UnVQ1_C1_Table",   "UnVQ1_C1_Table_Alt",
};
static_assert(sizeof(Names) / sizeof(Names[0]) == size_t(UnVQType::COUNT));

// The six-argument functions receive bare pointers, so the buffer sizes come from here. They are
// shared by all those functions and stay 0 until UnVQ_Set_Sizes is called; with 0 pointer bytes a
// walk refuses the first form it reads.
size_t CodebookBytes;
size_t PointerBytes;
size_t TargetBytes;
int Reports;

// Joins the six arguments with the stored sizes and the global hi-colour table, then decodes. The
// caller gets no result: a refused frame shows only as a message on stderr.
void Six_Argument(UnVQType type, unsigned char* codebook, unsigned char* pointers, unsigned char* target,
                  unsigned blocks_per_row, unsigned blocks_per_column, unsigned target_width) {
    UnVQFrameType const f{codebook,    CodebookBytes,  pointers,          PointerBytes, target,
                          TargetBytes, blocks_per_row, blocks_per_column, target_width, HicolorTable};
    // UnVQ_Decode sets this on each path that returns false, so the message below has a text to
    // print.
    char const* why = nullptr;
    if (UnVQ_Decode(type, f, &why)) return;
    // A broken movie is refused at frame rate: the first few are enough to find it.
    if (Reports < 8) {
        // Counted before printing, so the eighth message is the one that announces the silence.
        // The count is not reset, and it covers all decoders together.
        ++Reports;
        std::fprintf(stderr, "movies: %s: %s: frame not drawn%s\n", UnVQ_Name(type), why,
                     Reports == 8 ? " (no more reports)" : "");
    }
}

} // namespace

// Returns true when the frame was drawn or had nothing to draw. `why` may be null, and it is left
// untouched on success.
bool UnVQ_Decode(UnVQType type, UnVQFrameType const& frame, char const** why) {
    // This must come before Style_Of, which gives an unknown value the PORT style; Port_Draw would
    // then draw it as c0_4x4.
    if (type >= UnVQType::COUNT) {
        if (why != nullptr) *why = "no such decoder";
        return false;
    }
    if (Style_Of(type).Form == FormType::PORT) return Port_Draw(type, frame, why);
    if (char const* fault = Walk(type, frame)) {
        if (why != nullptr) *why = fault;
        return false;
    }
    return true;
}

// An out-of-range type is named after the function that UnVQ_Function returns for it.
char const* UnVQ_Name(UnVQType type) {
    return type < UnVQType::COUNT ? Names[size_t(type)] : "UnVQ_Nop";
}

// Must be called before a six-argument function draws, and again whenever a buffer of another size
// is used, since the checks are only as good as these numbers.
void UnVQ_Set_Sizes(size_t codebook, size_t pointers, size_t target) {
    CodebookBytes = codebook;
    PointerBytes = pointers;
    TargetBytes = target;
    tv2port::unvq_set_codebook_size(codebook);
}

// The shared signature has no room for a type, so each decoder becomes a function of its own with
// the type fixed inside it.
#define TV2_UNVQ_DEFINE(name, type)                                                                          \
    void name(unsigned char* codebook, unsigned char* pointers, unsigned char* target,                       \
              unsigned blocks_per_row, unsigned blocks_per_column, unsigned target_width) {                  \
        Six_Argument(UnVQType::type, codebook, pointers, target, blocks_per_row, blocks_per_column,          \
                     target_width);                                                                          \
    }
TV2_UNVQ_DEFINE(UnVQ1_C4_4x4, C4_1_4x4)
TV2_UNVQ_DEFINE(UnVQ1_C4_4x2, C4_1_4x2)
TV2_UNVQ_DEFINE(UnVQ2_C4_4x4, C4_2_4x4)
TV2_UNVQ_DEFINE(UnVQ2_C4_4x2, C4_2_4x2)
TV2_UNVQ_DEFINE(UnVQ1_4x4_Table, TABLE1_4x4)
TV2_UNVQ_DEFINE(UnVQ1_4x2_Table, TABLE1_4x2)
TV2_UNVQ_DEFINE(UnVQ2_C1_4x4, C1_2_4x4)
TV2_UNVQ_DEFINE(UnVQ2_4x4_Table, TABLE2_4x4)
TV2_UNVQ_DEFINE(UnVQ2_4x2_Table, TABLE2_4x2)
TV2_UNVQ_DEFINE(UnVQ2_C0_4x4_TRANS, C0_2_4x4_TRANS)
TV2_UNVQ_DEFINE(UnVQ2_C0_4x4_KEY, C0_2_4x4_KEY)
TV2_UNVQ_DEFINE(UnVQ2_C0_4x4_TRANS_HALF, C0_2_4x4_HALF)
TV2_UNVQ_DEFINE(UnVQ2_C0_4x2_TRANS, C0_2_4x2_TRANS)
TV2_UNVQ_DEFINE(UnVQ2_C0_4x2_KEY, C0_2_4x2_KEY)
TV2_UNVQ_DEFINE(UnVQ1_C0_4x4, C0_1_4x4)
TV2_UNVQ_DEFINE(UnVQ1_C0_4x2, C0_1_4x2)
TV2_UNVQ_DEFINE(UnVQ1_C0_4x4_HALF, C0_1_4x4_HALF)
TV2_UNVQ_DEFINE(UnVQ1_C1_4x4, C1_1_4x4)
TV2_UNVQ_DEFINE(UnVQ1_C1_Table, C1_1_TABLE)
TV2_UNVQ_DEFINE(UnVQ1_C1_Table_Alt, C1_1_TABLE_ALT)
#undef TV2_UNVQ_DEFINE

void UnVQ_Nop(unsigned char*, unsigned char*, unsigned char*, unsigned, unsigned, unsigned) {}

// Never returns null: a type out of range gives UnVQ_Nop, which leaves the target alone, so the
// result can be called without a test.
UnVQFunc UnVQ_Function(UnVQType type) {
    static UnVQFunc const functions[] = {
        UnVQ1_C4_4x4,       UnVQ1_C4_4x2,       UnVQ2_C4_4x4,     UnVQ2_C4_4x2,
        UnVQ1_4x4_Table,    UnVQ1_4x2_Table,    UnVQ2_C1_4x4,     UnVQ2_4x4_Table,
        UnVQ2_4x2_Table,    UnVQ2_C0_4x4_TRANS, UnVQ2_C0_4x4_KEY, UnVQ2_C0_4x4_TRANS_HALF,
        UnVQ2_C0_4x2_TRANS, UnVQ2_C0_4x2_KEY,   UnVQ1_C0_4x4,     UnVQ1_C0_4x2,
        UnVQ1_C0_4x4_HALF,  UnVQ1_C1_4x4,       UnVQ1_C1_Table,   UnVQ1_C1_Table_Alt,
    };
    // Checks the number of functions only. Their order must match UnVQType, as in Names, or a type
    // would run another decoder.
    static_assert(sizeof(functions) / sizeof(functions[0]) == size_t(UnVQType::COUNT));
    return type < UnVQType::COUNT ? functions[size_t(type)] : UnVQ_Nop;
}
