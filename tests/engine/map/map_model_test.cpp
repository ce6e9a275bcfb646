// The cell table against the independent python3 model (map_model.py beside this file): cell
// count, bounds, walk order, visible rectangle and in-view count per generated map size, and
// the digests of the spread and occlusion tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <openssl/sha.h>
#include <random>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/fixtures/child_process.h"

namespace {

std::string Model() {
    return std::string(TV2_SOURCE_DIR) + "/tests/engine/map/map_model.py";
}

std::string Hex(unsigned char const* digest) {
    std::string text;
    // Each byte takes two hex digits and the terminator that snprintf writes, so three chars are
    // enough.
    char byte[3];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        text += byte;
    }
    return text;
}

std::string Digest(std::vector<unsigned char> const& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    return Hex(digest);
}

// Appends a cell as two 16-bit values, x before y, low byte first: Cell(300, 2) becomes 2C 01 02
// 00. A negative coordinate goes out in two's complement, so -1 is FF FF. The model must pack its
// cells the same way for the digests to agree.
void Put_Cell(std::vector<unsigned char>& out, Cell c) {
    for (int v : {int(c.X), int(c.Y)}) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(unsigned(v) >> 8));
    }
}

struct Size {
    int w, h;
    TRect<int> local;
};

std::string Describe(Size const& s) {
    // One_Time runs only while the cell table is empty, so later sizes reuse the table and just
    // free the cells of the size before.
    if (Map.Cells.Length() == 0) Map.One_Time();
    Map.Free_Cells();
    testing::internal::CaptureStderr();
    Map.Set_Map_Dimensions(TRect<int>(0, 0, s.w, s.h));
    testing::internal::GetCapturedStderr();
    Map.Set_Local_Dimensions(s.local);
    std::vector<unsigned char> walk;
    int count = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        Put_Cell(walk, cell->CellID);
        ++count;
    }
    int in_view = 0;
    Map.Reset_Local_Iterator();
    while (Map.Local_Iterate() != nullptr) ++in_view;
    char text[256];
    // The result is compared with the model's output as one string, so spacing and line ends
    // count. The buffer holds the worst case: ten ints of 11 characters, 64 digest digits and 43
    // fixed characters make 217.
    std::snprintf(text, sizeof text, "cells %d bounds %d %d %d %d walk %s\nlocal %d %d %d %d in-view %d\n",
                  count, Map.CellBounds[0], Map.CellBounds[1], Map.CellBounds[2], Map.CellBounds[3],
                  Digest(walk).c_str(), Map.LocalSize.X, Map.LocalSize.Y, Map.LocalSize.Width,
                  Map.LocalSize.Height, in_view);
    return text;
}

TEST(MapModel, TableWalksAndViewAgreePerSize) {
    std::vector<Size> sizes = {{20, 20, {1, 1, 18, 18}},   {256, 255, {0, 0, 256, 255}},
                               {2, 1, {0, 0, 2, 1}},       {4, 3, {0, 0, 4, 3}},
                               {50, 50, {0, 0, 200, 200}}, {511 - 300, 300, {9, 3, 80, 51}}};
    std::mt19937 rng(49);
    for (int i = 0; i < 6; ++i) {
        // w is 2 to 301 and h at most 511 - w, so w + h never passes 511, the sum the largest
        // fixed sizes reach. The divisor stays at 210 or more.
        int w = 2 + int(rng() % 300);
        int h = 1 + int(rng() % unsigned(511 - w));
        sizes.push_back({w, h, {int(rng() % 40), int(rng() % 40), int(rng() % 300), int(rng() % 300)}});
    }
    std::vector<std::string> argv = {"/usr/bin/python3", Model(), "table"};
    std::string ours;
    for (Size const& s : sizes) {
        for (int v : {s.w, s.h, s.local.X, s.local.Y, s.local.Width, s.local.Height})
            argv.push_back(std::to_string(v));
        ours += Describe(s);
    }
    auto model = tv2test::run_child(argv);
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(ours, model.output);
    // The figures the map's description gives for two of the sizes.
    EXPECT_NE(ours.find("cells 780 bounds 1 1 39 39"), std::string::npos);
    EXPECT_NE(ours.find("local 2 2 16 12 in-view 403"), std::string::npos);
    // The two cell counts are (2w - 1) * h: 39 * 20 = 780 and 511 * 255 = 130305.
    EXPECT_NE(ours.find("cells 130305 "), std::string::npos);
    EXPECT_NE(ours.find("in-view 124744"), std::string::npos);
}

TEST(MapModel, SpreadAndOcclusionTablesAsInt16Pairs) {
    std::vector<unsigned char> spread, occlusion;
    for (Cell const& c : MapClass::RadiusOffset) Put_Cell(spread, c);
    for (Cell const& c : MapClass::OcclusionOffset) Put_Cell(occlusion, c);
    std::string ours = "spread " + Digest(spread) + "\nocclusion " + Digest(occlusion) + "\n";
    auto model = tv2test::run_child({"/usr/bin/python3", Model(), "spread"});
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(ours, model.output);
    // Skips the seven characters of "spread ". These fixed digest starts still fail if the tables
    // and the model change together.
    EXPECT_EQ(ours.substr(7, 8), "cd27f87e");
    EXPECT_NE(ours.find("occlusion d2142f89"), std::string::npos);
}

} // namespace
