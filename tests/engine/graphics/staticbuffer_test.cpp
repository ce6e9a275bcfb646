// The compressed image arena: entry layout, the encoded rows of the texts, and running out of
// room.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/bsurface.h"
#include "graphics/staticbuffer.h"

namespace {

std::vector<unsigned char> Bytes_At(const unsigned char* p, size_t n) {
    return {p, p + n};
}

// The first row sets the width of the surface, so there must be at least one row and the rows
// should be equally long.
std::unique_ptr<BSurface> Rows(std::vector<std::vector<unsigned char>> const& rows) {
    auto s = std::make_unique<BSurface>(int(rows[0].size()), int(rows.size()), 1);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) s->Put_Pixel({int(x), int(y)}, rows[y][x]);
    return s;
}

// Surfaces that live to the end of the test run, so that references to them stay valid.
BSurface* Rows_Kept(std::vector<std::vector<unsigned char>> const& rows) {
    // When the vector grows it moves the owning pointers, not the surfaces, so pointers handed out
    // earlier stay good.
    static std::vector<std::unique_ptr<BSurface>> kept;
    kept.push_back(Rows(rows));
    return kept.back().get();
}

TEST(StaticBuffer, StoresEntriesAndEncodedRows) {
    StaticBufferClass arena(256);
    BSurface& s = *Rows_Kept({{0, 0, 5}, {7, 0, 0}});
    StaticBufferClass::Entry* e = arena.Add(s, SurfaceRegion{{-4, 9}, {0, 0, 3, 2}});
    ASSERT_EQ(reinterpret_cast<unsigned char*>(e), arena.BlockStart);
    EXPECT_EQ(e->X, -4);
    EXPECT_EQ(e->Y, 9);
    EXPECT_EQ(e->Width, 3);
    EXPECT_EQ(e->Height, 2);
    EXPECT_EQ(e->Rows, arena.BlockStart + 16);
    // Each row opens with its byte length, low byte first, which counts those two bytes too.
    // Nonzero pixels are copied, and a run of zeros becomes a 0 and a count: 0, 0, 5 is stored as
    // 5, 0, then 0, 2, then 5.
    EXPECT_EQ(Bytes_At(e->Rows, 10), (std::vector<unsigned char>{5, 0, 0, 2, 5, 5, 0, 7, 0, 2}));
    EXPECT_EQ(arena.FillPoint, arena.BlockStart + 26);
    EXPECT_FALSE(s.Is_Locked());

    // A run count is a single byte, so 300 zeros split into runs of 255 and 45.
    struct Case {
        std::vector<unsigned char> row;
        std::vector<unsigned char> encoded;
    } cases[] = {
        {std::vector<unsigned char>(300, 0), {6, 0, 0, 255, 0, 45}},
        {{1, 0, 0, 2}, {6, 0, 1, 0, 2, 2}},
        {{9}, {3, 0, 9}},
    };
    for (const Case& c : cases) {
        BSurface& r = *Rows_Kept({c.row});
        StaticBufferClass::Entry* x = arena.Add(r, r.Get_Rect(), 1, 2);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(x) % 8, 0u) << "entries can be read in place";
        EXPECT_EQ(Bytes_At(x->Rows, c.encoded.size()), c.encoded);
        EXPECT_EQ(arena.FillPoint, x->Rows + c.encoded.size());
    }
    // A sub-rectangle is read one pitch apart.
    BSurface& big = *Rows_Kept({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    // The rectangle starts at column 1 of row 1, so the first row reads 6, 7 and the next, four
    // bytes further on, 10, 11.
    StaticBufferClass::Entry* sub = arena.Add(big, {1, 1, 2, 2}, 0, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Bytes_At(sub->Rows, 8), (std::vector<unsigned char>{4, 0, 6, 7, 4, 0, 10, 11}));
}

TEST(StaticBuffer, RunningOutOfRoom) {
    BSurface& s = *Rows_Kept({{1, 2, 3}, {4, 5, 6}});
    StaticBufferClass tiny(16);
    EXPECT_EQ(tiny.Add(s, s.Get_Rect(), 0, 0), nullptr) << "the header fits, the first row does not";
    // The 16 header bytes stay taken although Add failed.
    EXPECT_EQ(tiny.FillPoint, tiny.BlockStart + 16);
    EXPECT_FALSE(s.Is_Locked());

    // One header and a 5-byte row fill 21 of the 36 bytes. The 15 left are one short of a header,
    // so here the fill point does not move. After Empty, the two-row entry needs 16 + 5 + 5 = 26
    // bytes and fits.
    StaticBufferClass arena(16 + 5 + 15);
    ASSERT_NE(arena.Add(s, {0, 0, 3, 1}, 0, 0), nullptr);
    EXPECT_EQ(arena.FillPoint, arena.BlockStart + 21);
    unsigned char* before = arena.FillPoint;
    EXPECT_EQ(arena.Add(s, s.Get_Rect(), 0, 0), nullptr) << "15 bytes left";
    EXPECT_EQ(arena.FillPoint, before) << "and nothing taken";
    arena.Empty();
    StaticBufferClass::Entry* again = arena.Add(s, s.Get_Rect(), 0, 0);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(again), arena.BlockStart);

    StaticBufferClass room(64);
    BSurface wide(8, 2, 2);
    EXPECT_EQ(room.Add(wide, wide.Get_Rect(), 0, 0), nullptr) << "only 8-bit rows are stored";
    EXPECT_EQ(room.Add(s, {2, 0, 3, 2}, 0, 0), nullptr) << "a rectangle off the surface";
    // Both refusals come before any header room is taken.
    EXPECT_EQ(room.FillPoint, room.BlockStart);
}

} // namespace
