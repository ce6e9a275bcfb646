// Shade tables built from a voxel palette, checked against numpy's brute-force search of the same
// rule, and the colour-matching queries with their fallbacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/voxel.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/voxel_files.h"

namespace {

// Entry i takes bytes 3i to 3i + 2 as red, green and blue, so entry 16 comes from bytes 48 to 50.
// The vector must hold at least 768 bytes.
void Set_Colours(VoxelPaletteLibrary& lib, const std::vector<uint8_t>& colours) {
    for (int i = 0; i < 256; ++i)
        lib.Colors[i] = {colours[size_t(3 * i)], colours[size_t(3 * i + 1)], colours[size_t(3 * i + 2)]};
}

// numpy in single precision: level k, target = colour * level (limited to 255 from table 16),
// squared distance summed red, green, blue in that order, first minimum of the colour's class.
const char* const NumpyShades = R"(
import sys, numpy as np
f = np.float32
pal = np.frombuffer(open(sys.argv[1], 'rb').read(), dtype=np.uint8).reshape(256, 3).astype(f)
rs, re = int(sys.argv[2]), int(sys.argv[3])
levels = [f(0.6) + f(0.05) * f(k) for k in range(16)] + [f(1.4) + f(0.125) * f(k) for k in range(16)]
idx = np.arange(256)
remap = (idx >= rs) & (idx <= re)
out = []
for row in range(32):
    t = pal * np.float32(levels[row])
    if row >= 16:
        t = np.minimum(t, f(255))
    line = [0]
    for c in range(1, 256):
        d = pal - t[c]
        dist = (d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1]) + d[:, 2] * d[:, 2]
        ok = (idx >= 1) & (remap == remap[c]) & (dist < f(100000))
        cand = np.where(ok)[0]
        if len(cand) == 0:
            line.append(rs if remap[c] else 1)
        else:
            line.append(int(cand[np.argmin(dist[cand])]))
    out.append(bytes(line).hex())
print('\n'.join(out))
)";

// The palette goes to a temporary directory as raw bytes, a Python child process works out 32
// tables from it, and each line it prints is one table of 256 entries as 512 hex digits.
TEST(VoxelShades, TablesAgreeWithNumpy) {
    const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
    tv2test::TempDir dir;
    const std::string palette = dir.path() + "/voxels.pal";
    const std::string script = dir.path() + "/shades.py";
    {
        // The script reshapes these bytes to 256 by 3, so the file must be exactly 768 bytes with
        // no header. Both files are closed before the child starts, or it could read data still
        // sitting in the stdio buffers.
        FILE* f = std::fopen(palette.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(colours.data(), 1, colours.size(), f);
        std::fclose(f);
        FILE* s = std::fopen(script.c_str(), "w");
        ASSERT_NE(s, nullptr);
        std::fputs(NumpyShades, s);
        std::fclose(s);
    }
    // The 16 and 31 are the script's remap range and must match RemapStart and RemapEnd set on the
    // library below.
    FILE* p = popen(("/usr/bin/python3 " + script + " " + palette + " 16 31").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    // Room for 512 digits, the newline and the terminator, so one fgets takes a whole table; the
    // string built from it drops the newline.
    char line[1024];
    while (std::fgets(line, sizeof line, p)) lines.emplace_back(line, 512);
    // A script that fails, for instance because numpy cannot be imported, gives a non-zero status
    // and stops the test here, before its output is used.
    ASSERT_EQ(pclose(p), 0);
    ASSERT_EQ(lines.size(), 32u);

    VoxelPaletteLibrary lib;
    Set_Colours(lib, colours);
    lib.RemapStart = 16;
    lib.RemapEnd = 31;
    // The script prints 0 for entry 0, so the comparison below starts at colour 1 and this marker
    // is checked separately.
    for (int i = 0; i < 32 * 256; i += 256) lib.Rows[i] = 0xEE; // entry 0 is left alone
    lib.Calculate_Lookup_Table(nullptr, 5);
    EXPECT_EQ(lib.RowCount, 32u) << "a null level array ignores the count";
    for (int row = 0; row < 32; ++row) {
        EXPECT_EQ(lib.Rows[row * 256], 0xEE);
        for (int c = 1; c < 256; ++c)
            ASSERT_EQ(int(lib.Rows[row * 256 + c]),
                      std::stoi(lines[size_t(row)].substr(size_t(2 * c), 2), nullptr, 16))
                << "table " << row << " colour " << c;
    }
}

TEST(VoxelShades, RemapColoursStayApartAndLevelOneIsTheIdentity) {
    VoxelPaletteLibrary lib;
    Set_Colours(lib, fixtures::voxel_palette_colours());
    lib.RemapStart = 16;
    lib.RemapEnd = 31;
    lib.Calculate_Lookup_Table(nullptr, 0);
    for (int row = 0; row < 32; ++row)
        for (int c = 1; c < 256; ++c) {
            // One equality tests both directions: a remap colour must get a shade from 16 to 31,
            // and any other colour must not.
            const int shade = lib.Rows[row * 256 + c];
            const bool remap = c >= 16 && c <= 31;
            EXPECT_EQ(shade >= 16 && shade <= 31, remap) << "table " << row << " colour " << c;
            EXPECT_NE(shade, 0);
        }
    // Table 8 is level 1.0: every colour of the fixture's palette is unique.
    for (int c = 1; c < 256; ++c) EXPECT_EQ(lib.Rows[8 * 256 + c], c) << c;

    // Caller levels: the count is kept, 32 tables are still made.
    float levels[32];
    // All 32 levels are filled although the count passed is 3, because table 31 is checked as
    // well.
    for (float& l : levels) l = 1.0f;
    lib.Calculate_Lookup_Table(levels, 3);
    EXPECT_EQ(lib.RowCount, 3u);
    EXPECT_EQ(lib.Rows[31 * 256 + 77], 77);
}

TEST(VoxelShades, ClosestColourFallsBackWhenNothingIsNear) {
    VoxelPaletteLibrary lib;
    for (int i = 0; i < 256; ++i) lib.Colors[i] = {255, 255, 255};
    lib.Colors[0] = {0, 0, 0};
    lib.RemapStart = 40;
    lib.RemapEnd = 45;
    // Black to white is 3 x 255 x 255 = 195075, beyond the 100000 limit the numpy rule uses, so no
    // candidate is left: ordinary colours fall back to 1, remap colours to RemapStart.
    EXPECT_EQ(lib.Closest_Color(0, 0, 0, false), 1);
    EXPECT_EQ(lib.Closest_Color(0, 0, 0, true), 40);
    EXPECT_EQ(lib.Closest_Color(0, 0, 0), 0) << "all entries are searched";
    // The white entries tie at 3 x 25 = 75, so the lowest index of the requested class wins, 40 or
    // 1.
    EXPECT_EQ(lib.Closest_Color(250, 250, 250, true), 40);
    EXPECT_EQ(lib.Closest_Color(250, 250, 250, false), 1);
    lib.Colors[0] = {255, 255, 255};
    EXPECT_EQ(lib.Closest_Color(0, 0, 0), 0) << "nothing near: index 0";
    lib.Colors[50] = {10, 10, 10};
    lib.Colors[43] = {12, 10, 10};
    // Entries 50 and 43 are both at distance 1 from (11, 10, 10), so the class decides between
    // them.
    EXPECT_EQ(lib.Closest_Color(11, 10, 10, false), 50);
    EXPECT_EQ(lib.Closest_Color(11, 10, 10, true), 43);
    EXPECT_EQ(lib.Closest_Color(11, 10, 10), 43) << "the first of equal distances";
}

} // namespace
