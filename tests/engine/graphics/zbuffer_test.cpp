// The depth and alpha rings: addressing, pans, clears and inspection, against hand-worked values
// and a model that keeps the logical picture in a plain array.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/bsurface.h"
#include "graphics/zbuffer.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

// Reads through the ring's own addressing, so x and y are logical positions wherever the storage
// begins. The address is null once the surface is released, so this must not be called after that.
unsigned short At(ZBuffer& z, int x, int y) {
    return *static_cast<unsigned short*>(z.Get_Buffer_Offset({x, y}));
}

// Index y * Width + x of the result is the logical entry (x, y) whatever StartOffset is, which
// lets a panned ring be compared with a plain array.
std::vector<unsigned short> Logical(ZBuffer& z) {
    std::vector<unsigned short> v;
    for (int y = 0; y < z.Height; ++y)
        for (int x = 0; x < z.Width; ++x) v.push_back(At(z, x, y));
    return v;
}

TEST(DepthRing, CreationAndAddressing) {
    ZBuffer z({0, 0, 4, 2});
    EXPECT_EQ(z.DepthBase, 0x8000);
    // Sizes and offsets are in bytes: 4 x 2 entries of 2 bytes make 16.
    EXPECT_EQ(z.StoreSize, 16);
    EXPECT_EQ(z.StoreEnd, z.StoreStart + 16);
    for (unsigned short v : Logical(z)) EXPECT_EQ(v, 0xFFFF);
    // Logical (3, 1) is entry 1 * 4 + 3 = 7, at byte 14. With the start moved on by one entry it
    // would be byte 16, the end of the storage, and so wraps to byte 0.
    EXPECT_EQ(z.Get_Buffer_Offset({3, 1}), z.StoreStart + 14);
    z.StartOffset = 2;
    EXPECT_EQ(z.Get_Buffer_Offset({3, 1}), z.StoreStart) << "the last entry wraps to the first";
    ABuffer a({0, 0, 3, 3});
    for (unsigned short v : Logical(a)) EXPECT_EQ(v, 127);
}

TEST(DepthRing, PansOfTheTexts) {
    ZBuffer z({0, 0, 4, 2});
    unsigned char* one_zero = static_cast<unsigned char*>(z.Get_Buffer_Offset({1, 0}));
    // A pan moves the start of the ring and leaves the kept entries where they are, so the address
    // that was logical (1, 0) becomes (0, 0). Just the column uncovered on the right is written,
    // here with 0.
    z.Pan(1, 0, 0);
    EXPECT_EQ(z.Get_Buffer_Offset({0, 0}), one_zero);
    EXPECT_EQ(z.Get_Buffer_Offset({3, 1}), z.StoreStart);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(z, x, y), x == 3 ? 0 : 0xFFFF) << x << "," << y;

    ZBuffer d({0, 0, 4, 2});
    d.Pan(0, 1, 5);
    // The depth base falls by the rows panned, 0x8000 - 1. A negative pan raises it, as the -3
    // below shows with 32768 + 3 = 32771.
    EXPECT_EQ(d.DepthBase, 0x7FFF);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(d, x, 1), 5);
    // Five columns are more than the ring's width of four, so nothing old stays in view: the whole
    // ring takes the fill value and the depth base returns to 0x8000.
    d.Pan(5, 0, 7);
    EXPECT_EQ(d.DepthBase, 0x8000);
    for (unsigned short v : Logical(d)) EXPECT_EQ(v, 7);

    ZBuffer t({0, 0, 6, 8});
    t.Pan(0, 3, 9);
    EXPECT_EQ(t.DepthBase, 32765);
    // Panning down by 3 in 8 rows uncovers rows 5 to 7, and panning up by 3 uncovers rows 0 to 2.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(At(t, 2, y), y >= 5 ? 9 : 0xFFFF);
    ZBuffer u({0, 0, 6, 8});
    u.Pan(0, -3, 9);
    EXPECT_EQ(u.DepthBase, 32771);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(At(u, 4, y), y < 3 ? 9 : 0xFFFF);
}

// The logical picture, panned by shifting a plain array.
struct Model {
    int w, h;
    std::vector<unsigned short> v;
    int depth_base = 0x8000;
    unsigned short at(int x, int y) const { return v[size_t(y * w + x)]; }
    void pan(int dx, int dy, unsigned short fill) {
        // The comparison is strict. A pan by exactly the width or height goes through the shifts
        // below, which fill everything as well but still move the depth base: in a ring 5 high, a
        // pan of 5 rows lowers it by 5, while one of 6 resets it.
        if (std::abs(dx) > w || std::abs(dy) > h) {
            v.assign(v.size(), fill);
            depth_base = 0x8000;
            return;
        }
        std::vector<unsigned short> n(v.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = x + dx;
                n[size_t(y * w + x)] = sx >= 0 && sx < w ? at(sx, y) : fill;
            }
        // The vertical pass reads through at(), which looks at v, so the result of the horizontal
        // pass has to be stored first. Otherwise the second pass would undo the first.
        v = n;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sy = y + dy;
                n[size_t(y * w + x)] = sy >= 0 && sy < h ? at(x, sy) : fill;
            }
        v = n;
        depth_base -= dy;
    }
};

TEST(DepthRing, PanSequencesMatchTheModel) {
    // For a ring of 7 x 5 the list holds pans within it, pans of exactly its size, a pan of
    // nothing and, with {8, 0}, one beyond its width. They run on one ring, so each starts from
    // the offset the last one left.
    const int pans[][2] = {{1, 0}, {0, 1},  {3, 2},  {-2, 0}, {0, -3}, {-5, -4}, {7, 0}, {0, 5},
                           {7, 5}, {-7, 1}, {2, -5}, {0, 0},  {6, 3},  {-1, -1}, {8, 0}, {3, 3}};
    ZBuffer z({0, 0, 7, 5});
    Model m{7, 5, std::vector<unsigned short>(35, 0xFFFF)};
    // Give every entry its own value so that a misplaced entry shows.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            *static_cast<unsigned short*>(z.Get_Buffer_Offset({x, y})) = (unsigned short)(y * 7 + x);
            m.v[size_t(y * 7 + x)] = (unsigned short)(y * 7 + x);
        }
    // A new fill value for each pan, apart from the starting values 0 to 34, shows which pan
    // uncovered an entry.
    unsigned short fill = 100;
    for (auto [dx, dy] : pans) {
        z.Pan(dx, dy, fill);
        m.pan(dx, dy, fill);
        ++fill;
        EXPECT_EQ(Logical(z), m.v) << "after " << dx << "," << dy;
        EXPECT_EQ(z.DepthBase, m.depth_base);
        // Entries are two bytes, so an odd start would read halves of two neighbours. A start
        // equal to the size has to be wrapped to 0.
        EXPECT_EQ(z.StartOffset % 2, 0);
        EXPECT_LT(z.StartOffset, z.StoreSize);
    }
    // The 14 is the length of a row in bytes, 7 entries of 2.
    fixtures::Frame actual = fixtures::Frame::from_rows(Logical(z).data(), 7, 5, 2, 14);
    fixtures::Frame model = fixtures::Frame::from_rows(m.v.data(), 7, 5, 2, 14);
    auto r = gfxtest::Golden().check("depth-ring-pans", actual, &model);
    EXPECT_TRUE(r.ok) << r.message;
}

TEST(DepthRing, UpdateClearsAcrossTheStorageEnd) {
    ZBuffer z({0, 0, 4, 3});
    z.Fill(1);
    z.StartOffset = 2 * 10; // logical (0, 0) is storage entry 10
    z.Update({1, 0, 3, 1}); // entries 11, 0, 1: the row crosses the end
    // The storage is read in its raw order here, because the logical picture would hide which
    // entries beyond the wrap were touched.
    std::vector<unsigned short> storage(reinterpret_cast<unsigned short*>(z.StoreStart),
                                        reinterpret_cast<unsigned short*>(z.StoreEnd));
    const std::vector<unsigned short> expected = {0xFFFF, 0xFFFF, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0xFFFF};
    EXPECT_EQ(storage, expected);
    ABuffer a({0, 0, 4, 3});
    a.Fill(0);
    // The rectangle is x, y, width and height: columns 0 and 1 of rows 1 and 2, so (2, 1) keeps
    // its 0.
    a.Update({0, 1, 2, 2});
    EXPECT_EQ(At(a, 0, 1), 127);
    EXPECT_EQ(At(a, 1, 2), 127);
    EXPECT_EQ(At(a, 2, 1), 0);
    z.Fill(1);
    z.Update({-5, -5, 50, 50});
    for (unsigned short v : Logical(z)) EXPECT_EQ(v, 0xFFFF) << "a larger rectangle clears the area only";
}

TEST(DepthRing, FillSetAndCopy) {
    ZBuffer z({0, 0, 4, 3});
    // The height of 5 reaches past the ring's third row, and the fill stops at the ring's edge.
    z.Fill(3, {1, 1, 2, 5});
    EXPECT_EQ(At(z, 1, 1), 3);
    EXPECT_EQ(At(z, 2, 2), 3);
    EXPECT_EQ(At(z, 0, 1), 0xFFFF);
    // Entries 0 and 8 are guards on both sides of the seven that are set.
    unsigned short row[9] = {};
    ZBuffer::Set(row + 1, 7, 0x1234);
    EXPECT_EQ(row[0], 0);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(row[i], 0x1234);
    EXPECT_EQ(row[8], 0);
    // Values of two equal bytes and of two different ones, from even and odd entries and over
    // counts of one to several: the entries named and no byte beside them.
    for (unsigned short const value : {0xFFFF, 0x0000, 0x7F7F, 0x007F, 0xFF00})
        for (int first : {0, 1, 3})
            for (int count : {1, 2, 5, 8}) {
                // The guard pattern 0x5A5A shares no byte with the values tried, so one stray byte
                // shows. The longest run ends at entry 3 + 8 = 11, inside the 16.
                unsigned short entries[16];
                for (unsigned short& e : entries) e = 0x5A5A;
                ZBuffer::Set(entries + first, count, value);
                for (int i = 0; i < 16; ++i)
                    EXPECT_EQ(entries[i], i >= first && i < first + count ? value : 0x5A5A)
                        << value << " from " << first << " for " << count << " at " << i;
            }

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            *static_cast<unsigned short*>(z.Get_Buffer_Offset({x, y})) = (unsigned short)(10 * y + x);
    // The pan moves the start away from the first entry, so the copy has to follow the ring across
    // the end of the storage.
    z.Pan(1, 1, 0);
    BSurface view(6, 5, 2);
    view.Fill(0xAAAA);
    EXPECT_TRUE(z.Copy_To(&view, {1, 1, 4, 3}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(view.Get_Pixel({1 + x, 1 + y}), At(z, x, y));
    EXPECT_EQ(view.Get_Pixel({0, 0}), 0xAAAA);
    // The copy must leave the target unlocked, as it found it.
    EXPECT_FALSE(view.Is_Locked());
    BSurface eight(6, 5, 1);
    // A target with one byte a pixel is refused, as is a rectangle that runs off it: 4 + 4 columns
    // do not fit in 6.
    EXPECT_FALSE(z.Copy_To(&eight, {0, 0, 4, 3}));
    EXPECT_FALSE(z.Copy_To(&view, {4, 4, 4, 3})) << "the rectangle must lie on the surface";
    // After the release an address is null instead of pointing into storage that is gone.
    z.Release_Surface();
    EXPECT_EQ(z.Store, nullptr);
    EXPECT_EQ(z.Get_Buffer_Offset({0, 0}), nullptr);
}

} // namespace
