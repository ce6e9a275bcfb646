// Shape files and shape drawing: the checks a file gets at load, frame placement, clipping at
// every edge and beyond the surface against SDL's keyed blit, the remap and depth paths, and
// the expansion's references with their shared cache.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/shpref.h"
#include "graphics/blitter.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/zbuffer.h"
#include "tests/engine/graphics/graphics_test.h"
#include "tests/fixtures/shape_files.h"
#if TV2_EDITION_QM
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "tests/fixtures/game_tree.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using u8 = unsigned char;
using u16 = unsigned short;

using gfxtest::Use_565;

// The factor 5 shares no factor with 256, so the red values of all 256 entries differ even though
// they wrap, and no two entries have the same colour.
PaletteClass Test_Palette() {
    PaletteClass p;
    for (int i = 0; i < 256; ++i) p[i] = RGBClass(u8(i * 5 + 11), u8(255 - i * 3), u8((i * 29) & 0xFF));
    return p;
}

// Draw_Shape without the expansion's tint where the edition has none.
void Draw(Surface& surface, ConvertClass& drawer, ShapeSet const* shape, int frame, Point2D point,
          TRect<int> clip, unsigned flags, u8 const* remap = nullptr, int depth = 0,
          ShapeSet const* z_shape = nullptr, int z_frame = 0, Point2D z_offset = {0, 0}) {
    Draw_Shape(surface, drawer, shape, frame, point, clip, ShapeFlags_Type(flags), remap, depth, ZGRADIENT_0,
               1000,
#if TV2_EDITION_QM
               0,
#endif
               z_shape, z_frame, z_offset);
}

// The set is a view of the file's bytes, not a copy. The vector must stay alive, and must not
// grow, as long as the result is used.
ShapeSet const* As_Set(Bytes const& file) {
    return reinterpret_cast<ShapeSet const*>(file.data());
}

// The frame's pixels through SDL's keyed blit: the palette holds the drawer's own 5-6-5
// translations widened to 8 bits, which SDL narrows back unchanged.
void Sdl_Keyed(BSurface& dest, fixtures::ShapeFrame const& frame, u16 const* xlat, Point2D at,
               TRect<int> const& window) {
    // SDL wants writable pixels, so it gets a copy, which lasts until both SDL surfaces are freed.
    // These are the frame's plain pixels also when the file holds them encoded.
    std::vector<u8> pixels = frame.pixels;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), frame.width, frame.height, 8,
                                                          frame.width, SDL_PIXELFORMAT_INDEX8);
    void* out = dest.Lock({0, 0});
    dest.Unlock();
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(out, dest.Get_Width(), dest.Get_Height(), 16,
                                                          dest.Stride(), SDL_PIXELFORMAT_RGB565);
    // In a helper a failed ASSERT leaves only the helper; the calling test goes on.
    ASSERT_NE(src, nullptr) << SDL_GetError();
    ASSERT_NE(dst, nullptr) << SDL_GetError();
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {u8((xlat[i] >> 11) << 3), u8(((xlat[i] >> 5) & 0x3F) << 2), u8((xlat[i] & 0x1F) << 3),
                      255};
    SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
    // The key applies to the palette index, so pixels of index 0 are skipped, not those whose
    // colour happens to be 0.
    SDL_SetColorKey(src, SDL_TRUE, 0);
    // SDL does the clipping itself, against the window alone. The expected picture therefore owes
    // nothing to our own clipping.
    SDL_Rect clip{window.X, window.Y, window.Width, window.Height};
    SDL_SetClipRect(dst, &clip);
    SDL_Rect d{at.X, at.Y, frame.width, frame.height};
    EXPECT_EQ(SDL_BlitSurface(src, nullptr, dst, &d), 0) << SDL_GetError();
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

TEST(ShapeFile, FramesAreReadFromTheirHeaders) {
    fixtures::ShapeFrame a = fixtures::pattern_frame(3, 4, 5, 6, 1, false);
    a.red = 10;
    a.green = 20;
    a.blue = 30;
    // Encoded but not transparent: the two properties are separate, and the checks below read each
    // of them for both frames.
    fixtures::ShapeFrame b = fixtures::pattern_frame(-2, 1, 7, 2, 2, true);
    b.transparent = false;
    fixtures::ShapeFrame none;
    none.no_pixels = true;
    Bytes file = fixtures::make_shape_file(20, 10, {a, b, none});
    ASSERT_TRUE(Validate_Shape_Data(file.data(), file.size(), "GOOD.SHP"));
    ShapeSet const* set = As_Set(file);
    EXPECT_EQ(set->GetFrameBounds(0), TRect<int>(3, 4, 5, 6));
    EXPECT_EQ(set->GetFrameBounds(1), TRect<int>(-2, 1, 7, 2));
    // Red is in the low byte, then green and blue: 10 + 5120 + 1966080.
    EXPECT_EQ(set->Get_Color(0), 10 | 20 << 8 | 30 << 16);
    EXPECT_TRUE(set->HasTransparency(0));
    EXPECT_FALSE(set->HasCompression(0));
    EXPECT_FALSE(set->HasTransparency(1));
    EXPECT_TRUE(set->HasCompression(1));
    ASSERT_NE(set->GetPixels(0), nullptr);
    // The pixels of a raw frame are the bytes in the file as they stand.
    EXPECT_EQ(std::memcmp(set->GetPixels(0), a.pixels.data(), a.pixels.size()), 0);
    EXPECT_EQ(set->GetPixels(2), nullptr) << "offset 0: no pixels";
    // 3 is one past the last of the three frames. Every query must give an empty answer for an
    // index outside the table.
    for (int frame : {3, -1, 1000}) {
        EXPECT_EQ(set->GetFrameBounds(frame), TRect<int>(0, 0, 0, 0)) << frame;
        EXPECT_EQ(set->GetPixels(frame), nullptr) << frame;
        EXPECT_EQ(set->Get_Color(frame), 0) << frame;
        EXPECT_FALSE(set->HasCompression(frame)) << frame;
    }
}

// Each fault empties the frame it is in (or every frame, for the table), never the file.
TEST(ShapeFile, ValidationEmptiesWhatDoesNotFit) {
    // Needed for its size alone: two count bytes, the 1, a zero with its run length, and the 2
    // make 6 bytes.
    const Bytes row = fixtures::encode_shape_row(Bytes{1, 0, 0, 2}.data(), 4);
    struct Case {
        char const* what;
        // Bytes 6 and 7 of the file are the frame count, low byte first. 200 frames at 24 bytes
        // each need a table of 4800 bytes, far more than the file has, and 0x80 in the high byte
        // makes the count negative. Byte 22 of a frame header belongs to its pixel offset, so 0x7F
        // there points millions of bytes on.
        void (*spoil)(Bytes&);
        bool frame0_kept;
        int frames;
    } cases[] = {
        {"sound", [](Bytes&) {}, true, 2},
        {"raw block past the end", [](Bytes& f) { f.pop_back(); }, false, 2},
        {"pixels beyond the file", [](Bytes& f) { f[fixtures::shape_frame_header(0) + 22] = 0x7F; }, false,
         2},
        {"frame table past the end", [](Bytes& f) { f[6] = 200; }, false, 0},
        {"negative frame count", [](Bytes& f) { f[7] = 0x80; }, false, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::ShapeFrame encoded;
        encoded.width = 4;
        encoded.height = 1;
        encoded.compressed = true;
        encoded.pixels = {1, 0, 0, 2};
        // Frame 1 lies before frame 0's pixels, so cutting the file touches only frame 0.
        Bytes file =
            fixtures::make_shape_file(4, 4, {fixtures::pattern_frame(0, 0, 4, 4, 3, false), encoded});
        // Swap the two pixel blocks: encoded first, raw last.
        const size_t raw_at = 8 + 48, raw_size = 16, enc_size = row.size();
        Bytes swapped(file.begin(), file.begin() + long(raw_at));
        swapped.insert(swapped.end(), file.begin() + long(raw_at + raw_size), file.end());
        swapped.insert(swapped.end(), file.begin() + long(raw_at), file.begin() + long(raw_at + raw_size));
        const uint32_t enc_at = uint32_t(raw_at), new_raw = uint32_t(raw_at + enc_size);
        // The blocks have changed places, so the pixel offset at byte 20 of each frame header must
        // be rewritten to match.
        std::memcpy(&swapped[fixtures::shape_frame_header(0) + 20], &new_raw, 4);
        std::memcpy(&swapped[fixtures::shape_frame_header(1) + 20], &enc_at, 4);
        c.spoil(swapped);
        // True even for the spoilt files: such a fault is mended in place and the file stays
        // usable.
        ASSERT_TRUE(Validate_Shape_Data(swapped.data(), swapped.size(), "SPOILT.SHP"));
        ShapeSet const* set = As_Set(swapped);
        EXPECT_EQ(set->Frames, c.frames);
        EXPECT_EQ(set->GetPixels(0) != nullptr, c.frame0_kept);
        EXPECT_EQ(set->GetFrameBounds(0).Width, c.frame0_kept ? 4 : 0);
        // With a count of 0 there is no second frame to ask about.
        if (c.frames == 2) {
            EXPECT_NE(set->GetPixels(1), nullptr) << "the other frame stays";
        }
    }
}

TEST(ShapeFile, EncodedRowsAreChecked) {
    struct Case {
        char const* what;
        // Each row starts with a two-byte count, low byte first, that includes itself. The bytes
        // after it are pixels, except that a 0 is followed by the length of a run of zeros. {4, 0,
        // 0, 2} is thus a row of two transparent pixels, and {4, 0, 0, 3} a run too long for a
        // width of 2.
        Bytes rows; // the frame's encoded bytes, the last bytes of the file
        int width, height;
        // What decides is whether decoding stays inside the file and the width. In the short row
        // {3, 0, 7} the second pixel is read from the next row's count byte, which exists, so the
        // frame is kept; as the last row it would need a byte past the end.
        bool kept;
    } cases[] = {
        {"two exact rows", {4, 0, 7, 8, 4, 0, 0, 2}, 2, 2, true},
        {"a run past the width", {4, 0, 0, 3}, 2, 1, false},
        {"pixels past the width", {5, 0, 1, 2, 3}, 2, 1, false},
        {"a count below 2", {1, 0, 7, 8}, 2, 1, false},
        {"a count of 0", {0, 0, 7, 8}, 2, 1, false},
        {"a row running past the end", {9, 0, 7, 8}, 2, 1, false},
        {"a row ending inside a run", {3, 0, 0}, 2, 1, false},
        {"a missing second row", {4, 0, 7, 8}, 2, 2, false},
        {"a short row read on into the next", {3, 0, 7, 4, 0, 7, 8}, 2, 2, true},
        {"a short last row", {4, 0, 7, 8, 3, 0, 7}, 2, 2, false},
        {"a run of 0 keeps reading", {6, 0, 0, 0, 7, 8}, 2, 1, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::ShapeFrame frame;
        frame.width = c.width;
        frame.height = c.height;
        // The builder writes just the header. The offset is then patched to the old end of the
        // file and the bytes are added by hand, which allows rows that the encoder would not
        // write.
        frame.no_pixels = true;
        frame.compressed = true;
        Bytes file = fixtures::make_shape_file(c.width, c.height, {frame});
        const uint32_t at = uint32_t(file.size());
        std::memcpy(&file[fixtures::shape_frame_header(0) + 20], &at, 4);
        file.insert(file.end(), c.rows.begin(), c.rows.end());
        ASSERT_TRUE(Validate_Shape_Data(file.data(), file.size(), "ROWS.SHP"));
        EXPECT_EQ(As_Set(file)->GetPixels(0) != nullptr, c.kept);
    }
}

// A file of n rows may have its frames start on every one of them, or its short rows read on
// through all the rows after them: checked frame by frame that is n^2 work for n bytes. Such a
// file is refused in one line; frames that share all their rows at one size are checked once.
TEST(ShapeFile, FramesOverEachOthersRowsCostWhatTheFileHolds) {
    constexpr int ROWS = 20000;
    // Writes a frame header by hand: width at byte 4 and height at byte 6, each low byte first,
    // the flags at 8 and the pixel offset at 20. 30,000 is stored as 0x30, 0x75.
    auto frame_over = [](Bytes& file, int frame, uint32_t at, int width, int height) {
        size_t const h = fixtures::shape_frame_header(frame);
        file[h + 4] = uint8_t(width), file[h + 5] = uint8_t(width >> 8);
        file[h + 6] = uint8_t(height), file[h + 7] = uint8_t(height >> 8);
        file[h + 8] = 3; // transparent, encoded
        std::memcpy(&file[h + 20], &at, 4);
    };
    // Gives a table of frames without pixels, to be pointed at shared rows afterwards.
    auto empty_frames = [](int count) {
        fixtures::ShapeFrame frame;
        frame.no_pixels = true;
        return fixtures::make_shape_file(2, 2, std::vector<fixtures::ShapeFrame>(size_t(count), frame));
    };
    struct Case {
        char const* what;
        Bytes file;
        bool kept;
    };
    std::vector<Case> cases;
    {
        // Frame k starts on row k and runs to the last: every frame draws, each from its own row.
        Bytes file = empty_frames(ROWS);
        uint32_t const at = uint32_t(file.size());
        for (int row = 0; row < ROWS; ++row) file.insert(file.end(), {4, 0, 7, 8});
        // Frame k covers the last ROWS - k rows, each of 4 bytes. Checked one by one that is
        // 20,000 x 20,001 / 2, about 200 million rows, for a file of some 560,000 bytes.
        for (int k = 0; k < ROWS; ++k) frame_over(file, k, at + 4 * uint32_t(k), 2, ROWS - k);
        cases.push_back({"frames start on every row", file, false});
    }
    {
        // Empty rows of a frame 30,000 wide: each reads on through the rows after it.
        Bytes file = empty_frames(1);
        uint32_t const at = uint32_t(file.size());
        // A count of 2 covers only itself, so the row has no pixels of its own and the width of
        // 30,000 must be filled from the bytes that follow.
        for (int row = 0; row < ROWS; ++row) file.insert(file.end(), {2, 0});
        frame_over(file, 0, at, 30000, ROWS);
        cases.push_back({"short rows read on through the rest", file, false});
    }
    {
        Bytes file = empty_frames(ROWS);
        uint32_t const at = uint32_t(file.size());
        for (int row = 0; row < ROWS; ++row) file.insert(file.end(), {4, 0, 7, 8});
        // Offset and size are equal for all the frames, so one pass over the 20,000 rows settles
        // every one of them, and the file is kept.
        for (int k = 0; k < ROWS; ++k) frame_over(file, k, at, 2, ROWS);
        cases.push_back({"every frame the same rows at the same size", file, true});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes const before = c.file;
        // The last argument turns mending off. The verdict must be the same as for the mending
        // call below, but the bytes must not change.
        EXPECT_EQ(Check_Shape_Data(c.file.data(), c.file.size(), "SHARED.SHP", false),
                  c.kept ? ShapeCheck::CLEAN : ShapeCheck::REFUSED);
        EXPECT_EQ(c.file, before) << "a check without mending writes nothing";
        // Captured around this one call, so the comparison with the full text also shows that a
        // single line is written, not one for each frame.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Validate_Shape_Data(c.file.data(), c.file.size(), "SHARED.SHP"), c.kept);
        std::string const log = testing::internal::GetCapturedStderr();
        if (c.kept) {
            EXPECT_EQ(log, "");
            // The last frame is the one to ask for: it still has its pixels, so none were dropped
            // on the way.
            EXPECT_NE(As_Set(c.file)->GetPixels(ROWS - 1), nullptr);
        } else {
            EXPECT_EQ(log, "files: shape SHARED.SHP has frames whose rows run through each other more often "
                           "than its " +
                               std::to_string(before.size()) + " bytes can hold; it is refused\n");
        }
    }
}

TEST(ShapeFile, HeadersThatCannotBeRead) {
    // Five bytes, too few for the 8-byte header. Such a file is refused outright, as there is
    // nothing to mend.
    Bytes short_file = {0, 0, 4, 0, 4};
    EXPECT_FALSE(Validate_Shape_Data(short_file.data(), short_file.size(), "SHORT.SHP"));
    EXPECT_FALSE(Validate_Shape_Data(nullptr, 0, "NONE.SHP"));
    // File data never passes for a reference record.
    Bytes file = fixtures::make_shape_file(4, 4, {fixtures::pattern_frame(0, 0, 4, 4, 1, false)});
    // Makes the type field -1, the value that marks a reference. Validation sets it back to 0 and
    // leaves the frames as they are.
    file[0] = file[1] = 0xFF;
    ASSERT_TRUE(Validate_Shape_Data(file.data(), file.size(), "TYPED.SHP"));
    EXPECT_EQ(As_Set(file)->Type, 0);
    EXPECT_NE(As_Set(file)->GetPixels(0), nullptr);
    // A frame without a size still may not point past the file.
    Bytes sizeless = fixtures::make_shape_file(4, 4, {fixtures::pattern_frame(0, 0, 4, 4, 1, false)});
    // Clears the width and moves the pixel offset past the end. An empty frame draws nothing, yet
    // its offset is checked all the same and its pixels are dropped.
    sizeless[fixtures::shape_frame_header(0) + 4] = 0;
    sizeless[fixtures::shape_frame_header(0) + 22] = 0x40;
    ASSERT_TRUE(Validate_Shape_Data(sizeless.data(), sizeless.size(), "SIZELESS.SHP"));
    EXPECT_EQ(As_Set(sizeless)->GetPixels(0), nullptr);
}

TEST(DrawShape, CentringPlacesTheBox) {
    BSurface surface(200, 200, 1);
    surface.Fill(0);
    ConvertClass drawer(Test_Palette(), Test_Palette(), surface, 1, false);
    fixtures::ShapeFrame frame;
    frame.width = 2;
    frame.height = 1;
    frame.pixels = {5, 6};
    Bytes file = fixtures::make_shape_file(60, 48, {frame});
    // The whole 60 x 48 box is centred, not the small frame in it: 100 - 30 = 70 and 100 - 24 =
    // 76. The odd box below, 61 x 49, halves to the same 30 and 24.
    Draw(surface, drawer, As_Set(file), 0, {100, 100}, surface.Get_Rect(), SHAPE_FLAG_CENTER);
    EXPECT_EQ(gfxtest::Set_Pixels(surface), (gfxtest::PixelSet{{70, 76}, {71, 76}}));
    // Odd sizes halve towards zero; without the flag the point is the box's corner.
    surface.Fill(0);
    Bytes odd = fixtures::make_shape_file(61, 49, {frame});
    Draw(surface, drawer, As_Set(odd), 0, {100, 100}, surface.Get_Rect(), SHAPE_FLAG_CENTER);
    EXPECT_EQ(gfxtest::Set_Pixels(surface), (gfxtest::PixelSet{{70, 76}, {71, 76}}));
    surface.Fill(0);
    Draw(surface, drawer, As_Set(file), 0, {100, 100}, surface.Get_Rect(), 0);
    EXPECT_EQ(gfxtest::Set_Pixels(surface), (gfxtest::PixelSet{{100, 100}, {101, 100}}));
}

// Raw and encoded frames at every edge and with windows reaching beyond the surface, each scene
// against SDL's keyed blit of the frame's plain pixels.
TEST(DrawShape, ClippedFramesMatchSdl) {
    // Comes before the drawer is built, since a drawer takes the pixel layout at construction.
    Use_565();
    const PaletteClass palette = Test_Palette();
    // The point counts from the corner of the clip rectangle. With the clip at (-20, -15), the
    // point (5, 5) is (-15, -10) on the surface, and the frame's own (3, 2) brings it to (-12,
    // -8), partly off the top left.
    struct Place {
        Point2D point;
        TRect<int> clip;
    } places[] = {
        {{10, 8}, {0, 0, 64, 48}},    {{-9, 10}, {0, 0, 64, 48}},     {{50, 12}, {0, 0, 64, 48}},
        {{20, -11}, {0, 0, 64, 48}},  {{24, 40}, {0, 0, 64, 48}},     {{-30, -30}, {0, 0, 64, 48}},
        {{70, 60}, {0, 0, 64, 48}},   {{5, 5}, {-20, -15, 200, 150}}, {{60, 40}, {-20, -15, 200, 150}},
        {{3, 2}, {40, 30, 100, 100}}, {{-4, -3}, {8, 6, 30, 20}},     {{1, 1}, {100, 100, 10, 10}},
        {{2, 2}, {10, 10, 0, 5}},
    };
    for (bool compressed : {false, true}) {
        const fixtures::ShapeFrame frame =
            fixtures::pattern_frame(3, 2, 21, 17, compressed ? 8 : 7, compressed);
        Bytes file = fixtures::make_shape_file(30, 24, {frame});
        ASSERT_TRUE(Validate_Shape_Data(file.data(), file.size(), "EDGES.SHP"));
        BSurface ours(64, 48, 2), theirs(64, 48, 2);
        gfxtest::Fill_Pattern(ours, 4);
        theirs.Blit_From(ours, false, false);
        ConvertClass drawer(palette, palette, ours, 1, false);
        // Maps a palette index to the drawer's 16-bit colour. SDL is given these same colours, so
        // a difference can only come from placement, clipping or skipped pixels.
        u16 const* xlat = static_cast<u16 const*>(drawer.MidShadeTable);
        for (Place const& p : places) {
            SCOPED_TRACE(testing::Message()
                         << "at " << p.point.X << "," << p.point.Y << " in " << p.clip.X << "," << p.clip.Y
                         << " " << p.clip.Width << "x" << p.clip.Height);
            Draw(ours, drawer, As_Set(file), 0, p.point, p.clip, 0);
            // The clip cut to the surface. It is empty for the clip at (100, 100) and for the one
            // of width 0; SDL is then left out, and our drawing must change nothing either.
            const TRect<int> window = Intersect(p.clip, ours.Get_Rect());
            if (window.Is_Valid())
                Sdl_Keyed(theirs, frame, xlat,
                          {p.clip.X + p.point.X + frame.x, p.clip.Y + p.point.Y + frame.y}, window);
            // The places are drawn on top of each other, so the comparison stops at the first one
            // that differs.
            ASSERT_EQ(gfxtest::Frame_Of(ours), gfxtest::Frame_Of(theirs));
            EXPECT_FALSE(ours.Is_Locked());
        }
        fixtures::Frame expected = gfxtest::Frame_Of(theirs);
        auto result = gfxtest::Golden().check(compressed ? "shape-edges-rle-16" : "shape-edges-raw-16",
                                              gfxtest::Frame_Of(ours), &expected);
        EXPECT_TRUE(result.ok) << result.message;
    }
}

TEST(DrawShape, RemapChoosesTheRemappingBlitter) {
    BSurface surface(8, 4, 1);
    ConvertClass drawer(Test_Palette(), Test_Palette(), surface, 1, false);
    u8 const* xlat = static_cast<u8 const*>(drawer.MidShadeTable);
    u8 remap[256];
    // Turns the indexes round: 3 becomes 252, 40 becomes 215 and 200 becomes 55.
    for (int i = 0; i < 256; ++i) remap[i] = u8(255 - i);
    for (bool compressed : {false, true}) {
        fixtures::ShapeFrame frame;
        frame.width = 4;
        frame.height = 1;
        frame.compressed = compressed;
        frame.pixels = {3, 0, 40, 200};
        Bytes file = fixtures::make_shape_file(4, 1, {frame});
        // 9 marks untouched pixels. The frame's second pixel is 0 and must leave it there,
        // although the table maps 0 to 255: transparency is decided on the index before remapping.
        surface.Fill(9);
        Draw(surface, drawer, As_Set(file), 0, {0, 0}, surface.Get_Rect(), 0, remap);
        EXPECT_EQ(drawer.CurrentRemap, remap);
        EXPECT_EQ(surface.Get_Pixel({0, 0}), xlat[252]);
        EXPECT_EQ(surface.Get_Pixel({1, 0}), 9);
        EXPECT_EQ(surface.Get_Pixel({2, 0}), xlat[215]);
        EXPECT_EQ(surface.Get_Pixel({3, 0}), xlat[55]);
        // The drawer keeps the table of the last draw, so a draw without one has to reset it.
        // Otherwise these pixels would still come out remapped.
        Draw(surface, drawer, As_Set(file), 0, {4, 0}, surface.Get_Rect(), 0, nullptr);
        EXPECT_EQ(drawer.CurrentRemap, nullptr);
        EXPECT_EQ(surface.Get_Pixel({4, 0}), xlat[3]);
        EXPECT_EQ(surface.Get_Pixel({6, 0}), xlat[40]);
        EXPECT_EQ(surface.Get_Pixel({7, 0}), xlat[200]);
    }
}

TEST(DrawShape, EmptyAndMissingFramesDrawNothing) {
    BSurface surface(16, 16, 1);
    surface.Fill(0);
    ConvertClass drawer(Test_Palette(), Test_Palette(), surface, 1, false);
    fixtures::ShapeFrame none;
    none.width = 4;
    none.height = 4;
    none.no_pixels = true;
    // Frame 0 could be drawn and frame 1 has a size but no pixels. The file has two frames, so 2,
    // -1 and 99 are out of range.
    Bytes file = fixtures::make_shape_file(8, 8, {fixtures::pattern_frame(0, 0, 8, 8, 2, false), none});
    for (int frame : {2, -1, 1, 99})
        Draw(surface, drawer, As_Set(file), frame, {0, 0}, surface.Get_Rect(), 0);
    Draw(surface, drawer, nullptr, 0, {0, 0}, surface.Get_Rect(), 0);
    EXPECT_TRUE(gfxtest::Set_Pixels(surface).empty());
    // Flags for which this drawer has no line blitter draw nothing either.
    Draw(surface, drawer, As_Set(file), 0, {0, 0}, surface.Get_Rect(), SHAPE_FLAG_ALPHA);
    EXPECT_TRUE(gfxtest::Set_Pixels(surface).empty());
}

TEST(DrawShape, AWindowOutsideTheSurfaceSetsNothing) {
    BSurface surface(16, 16, 1);
    surface.Fill(0);
    ConvertClass drawer(Test_Palette(), Test_Palette(), surface, 1, false);
    Bytes file = fixtures::make_shape_file(8, 8, {fixtures::pattern_frame(0, 0, 8, 8, 2, false)});
    u8 remap[256] = {};
    // Only its address matters, to tell whether CurrentRemap was replaced. One byte is no usable
    // table, but with the window outside the surface no pixel is looked up.
    u8 const marker[1] = {0};
    drawer.CurrentRemap = marker;
    Draw(surface, drawer, As_Set(file), 0, {0, 0}, {40, 40, 10, 10}, 0, remap);
    EXPECT_TRUE(gfxtest::Set_Pixels(surface).empty());
#if TV2_EDITION_QM
    EXPECT_EQ(drawer.CurrentRemap, marker) << "returns before the remap table is set";
#else
    EXPECT_EQ(drawer.CurrentRemap, remap) << "the remap table is set first";
#endif
}

// A depth frame over the frame's right half: only that half is drawn, in place, and each pixel
// writes the row depth less its own adjustment.
TEST(DrawShape, ADepthFrameLimitsAndAdjustsThePart) {
    BSurface surface(32, 24, 1);
    surface.Fill(0);
    ConvertClass drawer(Test_Palette(), Test_Palette(), surface, 1, false);
    u8 const* xlat = static_cast<u8 const*>(drawer.MidShadeTable);
    fixtures::ShapeFrame frame = fixtures::pattern_frame(0, 0, 8, 6, 11, true);
    // Setting the lowest bit leaves no index of 0, so a gap in the result can come only from the
    // depth frame's extent.
    for (u8& p : frame.pixels) p = u8(p | 1); // every pixel drawn
    Bytes file = fixtures::make_shape_file(8, 6, {frame});
    fixtures::ShapeFrame depth;
    depth.width = 4;
    depth.height = 6;
    depth.transparent = false;
    // All 24 values differ, from 0 to 69, so an adjustment taken from the wrong pixel shows.
    for (int i = 0; i < 24; ++i) depth.pixels.push_back(u8(i * 3));
    Bytes z_file = fixtures::make_shape_file(4, 6, {depth});
    ZBuffer ring({0, 0, 32, 24});
    // Filled with the largest depth, so that every tested pixel passes and gets written.
    ring.Fill(0xFFFF);
    ZBuffer* saved = DepthBuffer;
    // The drawing reads the depth buffer through this global. It is restored after use, since the
    // buffer is a local of this test.
    DepthBuffer = &ring;
    // The depth frame's pixel (i - 4, j) belongs to frame pixel (i, j): offset (x 0, y half of 6).
    Draw(surface, drawer, As_Set(file), 0, {10, 5}, surface.Get_Rect(), SHAPE_FLAG_ZREAD | SHAPE_FLAG_ZWRITE,
         nullptr, 100, As_Set(z_file), 0, {0, 3});
    DepthBuffer = saved;
    gfxtest::PixelSet expected;
    // The depth of the rows is not worked out here but taken from the first drawn pixel; -1 means
    // not yet known. Adding each pixel's adjustment to the depth written must give that same sum
    // everywhere: where the adjustment is 9, the buffer holds the base less 9.
    int base = -1;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) {
            const int x = 10 + i, y = 5 + j;
            if (i < 4) {
                EXPECT_EQ(surface.Get_Pixel({x, y}), 0) << i << "," << j;
                continue;
            }
            expected.insert({x, y});
            EXPECT_EQ(surface.Get_Pixel({x, y}), xlat[frame.pixels[size_t(j * 8 + i)]]) << i << "," << j;
            const u16 written = *static_cast<u16 const*>(ring.Get_Buffer_Offset({x, y}));
            const int sum = written + depth.pixels[size_t(j * 4 + i - 4)];
            if (base < 0) base = sum;
            EXPECT_EQ(sum, base) << "each pixel its own adjustment at " << i << "," << j;
        }
    // Compares the whole surface, so a pixel drawn outside the right half would also fail.
    EXPECT_EQ(gfxtest::Set_Pixels(surface), expected);
    // A depth frame that does not meet the frame draws nothing.
    surface.Fill(0);
    DepthBuffer = &ring;
    Draw(surface, drawer, As_Set(file), 0, {10, 5}, surface.Get_Rect(), SHAPE_FLAG_ZREAD, nullptr, 100,
         As_Set(z_file), 0, {40, 3});
    // This file has a single depth frame, so frame 1 is missing. The shape must then not be drawn
    // without its depth frame.
    Draw(surface, drawer, As_Set(file), 0, {10, 5}, surface.Get_Rect(), SHAPE_FLAG_ZREAD, nullptr, 100,
         As_Set(z_file), 1, {0, 3});
    DepthBuffer = saved;
    EXPECT_TRUE(gfxtest::Set_Pixels(surface).empty());
}

// Depths are read pixel by pixel from the depth frame's bytes: an encoded depth frame has no such
// bytes (its rows are far shorter than its size), so nothing is drawn and the log says why once.
TEST(DrawShape, AnEncodedDepthFrameDrawsNothing) {
    BSurface surface(32, 24, 1);
    surface.Fill(0);
    ConvertClass drawer(Test_Palette(), Test_Palette(), surface, 1, false);
    fixtures::ShapeFrame frame = fixtures::pattern_frame(0, 0, 8, 6, 11, true);
    Bytes file = fixtures::make_shape_file(8, 6, {frame});
    fixtures::ShapeFrame depth;
    depth.width = 60;
    depth.height = 40;
    depth.compressed = true;
    // Nothing but zeros, so each row encodes to a few bytes.
    depth.pixels.assign(60 * 40, 0);
    Bytes z_file = fixtures::make_shape_file(60, 40, {depth});
    // The premise of the test: with fewer bytes in the file than the frame has pixels, reading one
    // byte for each pixel would run past the end.
    ASSERT_LT(z_file.size(), size_t(60 * 40));
    ZBuffer ring({0, 0, 32, 24});
    ring.Fill(0xFFFF);
    ZBuffer* saved = DepthBuffer;
    DepthBuffer = &ring;
    testing::internal::CaptureStderr();
    // Draws twice, with and without writing depths, to show that both ways refuse the frame and
    // that the message comes once for the two.
    for (unsigned flags : {unsigned(SHAPE_FLAG_ZREAD), unsigned(SHAPE_FLAG_ZREAD | SHAPE_FLAG_ZWRITE)})
        Draw(surface, drawer, As_Set(file), 0, {10, 5}, surface.Get_Rect(), flags, nullptr, 100,
             As_Set(z_file), 0, {20, 20});
    const std::string log = testing::internal::GetCapturedStderr();
    DepthBuffer = saved;
    EXPECT_TRUE(gfxtest::Set_Pixels(surface).empty());
    EXPECT_NE(log.find("encoded depth frame"), std::string::npos) << log;
    EXPECT_EQ(log.find("encoded depth frame"), log.rfind("encoded depth frame")) << "said once: " << log;
}

// Blit_Block through the drawer's keyed blitter agrees with SDL's keyed blit of the same block.
TEST(BlitBlock, CopiesThroughTheDrawer) {
    Use_565();
    const PaletteClass palette = Test_Palette();
    BSurface source(30, 20, 1);
    gfxtest::Fill_Pattern(source, 12);
    BSurface ours(40, 30, 2), theirs(40, 30, 2);
    gfxtest::Fill_Pattern(ours, 13);
    theirs.Blit_From(ours, false, false);
    ConvertClass drawer(palette, palette, ours, 1, false);
    u16 const* xlat = static_cast<u16 const*>(drawer.MidShadeTable);
    const TRect<int> block{4, 3, 20, 15};
    // 20 x 15 pixels placed at (28, -5) on a 40 x 30 surface, so the right and top edges both cut
    // it: 12 columns and 10 rows are left.
    EXPECT_TRUE(Blit_Block(ours, drawer, source, block, {28, -5}, ours.Get_Rect()));
    // The block copied out as a plain frame, so that the SDL helper for shapes can draw it.
    fixtures::ShapeFrame as_frame;
    as_frame.width = block.Width;
    as_frame.height = block.Height;
    for (int y = 0; y < block.Height; ++y)
        for (int x = 0; x < block.Width; ++x)
            as_frame.pixels.push_back(u8(source.Get_Pixel({block.X + x, block.Y + y})));
    Sdl_Keyed(theirs, as_frame, xlat, {28, -5}, ours.Get_Rect());
    EXPECT_EQ(gfxtest::Frame_Of(ours), gfxtest::Frame_Of(theirs));
    // A remap table picks the remapping blitter; a given blitter is used as it is.
    u8 remap[256];
    // 7 ^ 0x55 is 82, so the pixel of value 7 below must show the drawer's colour for 82.
    for (int i = 0; i < 256; ++i) remap[i] = u8(i ^ 0x55);
    BSurface one(1, 1, 1);
    one.Put_Pixel({0, 0}, 7);
    EXPECT_TRUE(Blit_Block(ours, drawer, one, one.Get_Rect(), {0, 0}, ours.Get_Rect(), remap));
    EXPECT_EQ(drawer.CurrentRemap, remap);
    EXPECT_EQ(ours.Get_Pixel({0, 0}), xlat[7 ^ 0x55]);
    // A copier for one-byte pixels, which does not go through the drawer's translation. The value
    // 7 must arrive as 7, although a drawer is passed along.
    Blitter const& plain = Surface_Copier(1, false);
    BSurface eight(4, 4, 1);
    eight.Fill(0);
    ConvertClass drawer8(palette, palette, eight, 1, false);
    EXPECT_TRUE(Blit_Block(eight, drawer8, one, one.Get_Rect(), {2, 3}, eight.Get_Rect(), nullptr, &plain));
    EXPECT_EQ(drawer8.CurrentRemap, nullptr);
    EXPECT_EQ(eight.Get_Pixel({2, 3}), 7) << "copied as it is, untranslated";
    // (9, 9) lies outside the 4 x 4 surface, so nothing is left after clipping and the call
    // answers false.
    EXPECT_FALSE(Blit_Block(eight, drawer8, one, one.Get_Rect(), {9, 9}, eight.Get_Rect()));
}

#if TV2_EDITION_QM

// Built from the range and not from a C string, so the zero bytes in the file are kept.
std::string Text(Bytes const& b) {
    return std::string(b.begin(), b.end());
}

class ShapeReferences : public testing::Test {
protected:
    // The list of references and their cache are globals that outlast a test. Unloading first
    // gives each test an empty cache, with size and index 0.
    void SetUp() override { SHPUnloadAll(); }
    void TearDown() override {
        SHPFreeAll();
        SHPUnloadAll();
        MixFileClass::DestroyCache();
    }
};

TEST_F(ShapeReferences, QueriesShareOneCache) {
    tv2test::GameTree tree;
    fixtures::ShapeFrame small = fixtures::pattern_frame(1, 2, 3, 4, 1, false);
    small.red = 7;
    Bytes first = fixtures::make_shape_file(10, 12, {small, small, small, small, small});
    // Clears all four bytes of the last frame's pixel offset. Offset 0 means that the frame has no
    // pixels.
    first[fixtures::shape_frame_header(4) + 20] = 0;
    first[fixtures::shape_frame_header(4) + 21] = 0;
    first[fixtures::shape_frame_header(4) + 22] = 0;
    first[fixtures::shape_frame_header(4) + 23] = 0;
    Bytes second = fixtures::make_shape_file(6, 6, {fixtures::pattern_frame(0, 0, 5, 5, 2, true)});
    // Chosen around the cache's first size of 3 MB: one file does not fit in it and the other
    // does. Apart from a small valid shape at the front they are zeros.
    Bytes big(4u << 20, 0), medium(1u << 20, 0);
    Bytes big_head = fixtures::make_shape_file(2, 2, {fixtures::pattern_frame(0, 0, 2, 2, 3, false)});
    std::copy(big_head.begin(), big_head.end(), big.begin());
    std::copy(big_head.begin(), big_head.end(), medium.begin());
    tree.data_file("FIRST.SHP", Text(first));
    tree.data_file("SECOND.SHP", Text(second));
    tree.data_file("BIG.SHP", Text(big));
    tree.data_file("MEDIUM.SHP", Text(medium));

    // A new reference goes to the head of the list and gets a higher index than those before it.
    // Its size and frame count are known at once, and Type -1 tells it from file data.
    SHPReference a("FIRST.SHP"), b("SECOND.SHP"), missing("MISSING.SHP");
    EXPECT_EQ(a.Type, -1);
    EXPECT_EQ(a.Width, 10);
    EXPECT_EQ(a.Height, 12);
    EXPECT_EQ(a.Frames, 5);
    EXPECT_GT(b.Index, a.Index);
    EXPECT_NE(a.Index, 0);
    EXPECT_EQ(SHPHead, &missing) << "the newest first";

    // The first query brings the file into the shared cache, and SHPCacheIndex names the reference
    // whose file is there. The buffer starts at 3 MB, however small the file.
    EXPECT_EQ(a.GetFrameBounds(0), TRect<int>(1, 2, 3, 4));
    EXPECT_EQ(SHPCacheIndex, a.Index);
    EXPECT_EQ(SHPCacheSize, 3 << 20);
    EXPECT_EQ(a.Get_Color(1), 7);
    unsigned char* cache = SHPCache;
    // Another reference's query replaces the contents but keeps the buffer. Byte 2 is the low byte
    // of the width, so 6 shows the second file; a pointer into the cache is good only until the
    // next reference asks.
    EXPECT_EQ(b.GetFrameBounds(0), TRect<int>(0, 0, 5, 5));
    EXPECT_EQ(SHPCacheIndex, b.Index);
    EXPECT_EQ(SHPCache, cache) << "the same buffer, now holding the second file";
    EXPECT_EQ(cache[2], 6);
    EXPECT_TRUE(b.HasCompression(0));
    // Queries are answered from the cache and do not load the reference itself.
    EXPECT_FALSE(a.Loaded);
    EXPECT_FALSE(b.Loaded);

    // Pixels load the reference for good.
    EXPECT_EQ(a.GetPixels(5), nullptr);
    EXPECT_TRUE(a.Loaded);
    EXPECT_EQ(a.GetPixels(4), nullptr) << "offset 0";
    ASSERT_NE(a.GetPixels(0), nullptr);
    EXPECT_EQ(std::memcmp(a.GetPixels(0), small.pixels.data(), small.pixels.size()), 0);

    // A missing file: an empty header, empty answers.
    EXPECT_EQ(missing.Width, 0);
    EXPECT_EQ(missing.Frames, 0);
    EXPECT_EQ(missing.GetFrameBounds(0), TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(missing.GetPixels(0), nullptr);
    EXPECT_FALSE(missing.Loaded);
    // Index 0 belongs to no reference. After the failed load the cache counts as holding no file.
    EXPECT_EQ(SHPCacheIndex, 0);

    // The cache is replaced only by a larger file, with exactly its size.
    SHPReference huge("BIG.SHP"), mid("MEDIUM.SHP");
    EXPECT_EQ(huge.GetFrameBounds(0).Width, 2);
    EXPECT_EQ(SHPCacheSize, 4 << 20);
    cache = SHPCache;
    EXPECT_EQ(mid.GetFrameBounds(0).Width, 2);
    // The smaller file is read into the 4 MB buffer as it is; only the index changes.
    EXPECT_EQ(SHPCacheSize, 4 << 20);
    EXPECT_EQ(SHPCache, cache);
    EXPECT_EQ(SHPCacheIndex, mid.Index);

    // Unloads the references and also gives up the shared buffer, so any pointer got from either
    // is dead after this.
    SHPUnloadAll();
    EXPECT_FALSE(a.Loaded);
    EXPECT_EQ(SHPCache, nullptr);
    EXPECT_EQ(SHPCacheSize, 0);
    EXPECT_EQ(SHPCacheIndex, 0);
}

TEST_F(ShapeReferences, DrawingLoadsThroughTheFileCache) {
    tv2test::GameTree tree;
    fixtures::ShapeFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.compressed = true;
    frame.pixels = {4, 0, 0, 9};
    tree.data_file("UNIT.SHP", Text(fixtures::make_shape_file(2, 2, {frame})));
    tree.data_file("OLD.SHP", Text(fixtures::make_shape_file(2, 2, {frame})));
    // For a shape name the file system hands back a reference instead of the file's bytes, hence
    // the cast. The name is matched without case.
    auto* shape = static_cast<SHPReference*>(FileSystem::LoadFile("unit.shp", false));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(FileSystem::LoadFile("UNIT.SHP", false), shape) << "one reference per name";
    BSurface surface(4, 4, 1);
    surface.Fill(0);
    ConvertClass drawer(Test_Palette(), Test_Palette(), surface, 1, false);
    u8 const* xlat = static_cast<u8 const*>(drawer.MidShadeTable);
    // Drawing takes the reference like any other shape set and loads it on the way. Of the pixels
    // 4, 0, 0, 9 the two zeros are skipped, which leaves (1, 1) and (2, 2).
    Draw(surface, drawer, shape, 0, {1, 1}, surface.Get_Rect(), 0);
    EXPECT_TRUE(shape->Loaded);
    EXPECT_EQ(gfxtest::Set_Pixels(surface), (gfxtest::PixelSet{{1, 1}, {2, 2}}));
    EXPECT_EQ(surface.Get_Pixel({2, 2}), xlat[9]);

    // Unloading by generation keeps the newer ones.
    auto* old = new SHPReference("OLD.SHP");
    old->Load();
    EXPECT_TRUE(old->Loaded);
    // The generations lie on either side of the limit of 2: 1 is unloaded and 3 is kept.
    old->Generation = 1;
    shape->Generation = 3;
    SHPUnloadFrom(2);
    EXPECT_FALSE(old->Loaded);
    EXPECT_TRUE(shape->Loaded);
    // Freeing every reference leaves the file cache handing out none.
    SHPFreeAll();
    EXPECT_EQ(SHPHead, nullptr);
}

#endif

} // namespace
