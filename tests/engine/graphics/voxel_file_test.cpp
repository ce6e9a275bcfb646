// Voxel models, motion files and voxel palettes read from files the fixtures write: the layouts,
// the edge cases of the formats and the checks that damaged files meet at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/motlib.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxel_files.h"
#include "tests/fixtures/voxel_files.h"

namespace {

using fixtures::VoxelModel;
using fixtures::VoxelSection;

// Owns the bytes and the in-memory file that reads them. data must stay declared before file:
// members are initialised in declaration order, and file takes data's pointer and size. The vector
// must not be resized while file is in use, since that could move the buffer.
struct FileBytes {
    std::vector<uint8_t> data;
    RAMFileClass file;
    explicit FileBytes(std::vector<uint8_t> bytes)
        : data(std::move(bytes)), file(data.data(), int(data.size())) {}
};

// Overwrites four bytes, lowest first, so 0x01020304 is stored as 04 03 02 01 whatever the host's
// byte order. There is no bounds check: at + 4 must not exceed the size of bytes.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) bytes[at + size_t(b)] = uint8_t(v >> (8 * b));
}

// The inverse of Put32. Each byte is widened to uint32_t before its shift, because a byte promoted
// to int and shifted by 24 could run into the sign bit.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// Reads one column's table entry through memcpy, so the table may start at any address in the body
// and need not be aligned for an int. The offset is counted in bytes, hence 4 * column.
int32_t Entry(int const* table, int column) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(table) + 4 * column, 4);
    return v;
}

// The grid read back from the library's tables, walked upward as the format says.
std::vector<int> Decode(const VoxelLibrary::LayerInfoStruct& info) {
    // A cell is -1 where there is no voxel, otherwise the colour in the low byte and the normal in
    // the next. A section the library has emptied has SizeX 0, so the result is an empty vector
    // and the null SpanStart is never read.
    std::vector<int> cells(size_t(info.SizeX) * info.SizeY * info.SizeZ, -1);
    for (int c = 0; c < info.SizeX * info.SizeY; ++c) {
        int32_t off = Entry(info.SpanStart, c);
        // An entry of -1 marks a column without voxels, which has no span data to walk; its cells
        // keep their -1.
        if (off == -1) continue;
        const unsigned char* p = info.SpanData + off;
        int z = 0;
        // Only reaching SizeZ ends the walk, so the spans of a column must add up to exactly that
        // height. In a column of height 6 with one voxel at 1, the skips and counts run 1 + 1 + 4
        // + 0 = 6. Nothing here guards against a longer column; the walk relies on the checks made
        // at load.
        while (z < info.SizeZ) {
            z += p[0];
            int count = p[1];
            p += 2;
            for (int n = 0; n < count; ++n, ++z) {
                // With a normal table each voxel takes two bytes, colour then normal; with normal
                // type 0 it takes the colour byte alone, and the pointer must advance by the same
                // width.
                int cell = p[0] | (info.NormalTable ? p[1] << 8 : 0);
                cells[size_t(c + info.SizeX * info.SizeY * z)] = cell;
                p += info.NormalTable ? 2 : 1;
            }
            // Each span closes with a second copy of its count, which serves a walk from the top
            // down. The upward walk has to step over it to find the next skip byte.
            p += 1;
        }
    }
    return cells;
}

// The two sections differ in size, normal type, scale, transform and bounds, so a reader that
// mixes up records or fields gives a value the tests can tell apart.
VoxelModel Two_Sections() {
    VoxelModel model;
    model.sections.push_back(fixtures::sample_voxel_section(6, 5, 7, 1, 3));
    model.sections.push_back(fixtures::sample_voxel_section(3, 4, 2, 0, 9));
    model.sections[1].scale = 0.25f;
    // Element k holds k / 2, which makes its place readable from its value: row 1, column 3 is
    // element 7 and holds 3.5, and row 2, column 0 is element 8 and holds 4.0.
    for (int k = 0; k < 12; ++k) model.sections[1].transform[k] = float(k) * 0.5f;
    // These bounds are deliberately not the 3 x 4 x 2 grid centred on the origin, so corners taken
    // from the file can be told from corners computed out of the size.
    model.sections[1].min[0] = -1;
    model.sections[1].min[1] = -2;
    model.sections[1].min[2] = -3;
    model.sections[1].max[0] = 4;
    model.sections[1].max[1] = 5;
    model.sections[1].max[2] = 6;
    return model;
}

TEST(VoxelFile, ReadsSectionsTablesAndColumns) {
    VoxelModel model = Two_Sections();
    fixtures::VoxelLayout layout;
    FileBytes f(fixtures::vxl_file(model, &layout));
    VoxelLibrary lib(f.file, 0);
    ASSERT_FALSE(lib.LoadFailed);
    // The library closes the file itself after a successful load, and the failure tests expect the
    // same after a refused one.
    EXPECT_FALSE(f.file.Is_Open());
    ASSERT_EQ(lib.SectionCount, 2u);
    ASSERT_EQ(lib.InfoCount, 2u);
    // The body runs from body_start up to the first tailer, so the tailers follow it directly.
    EXPECT_EQ(lib.BodySize, uint32_t(layout.tailer[0] - layout.body_start));
    EXPECT_EQ(lib.Memory_Used(), int(2 * 176 + 2 * 12 + lib.BodySize + 28));
    EXPECT_EQ(lib.Get_Layer(1)->FirstInfo, 1);
    EXPECT_EQ(lib.Get_Layer(1)->Kept1, 1);
    EXPECT_EQ(lib.Get_Layer(1)->Kept2, 2);
    for (int s = 0; s < 2; ++s) {
        const auto* info = lib.Get_Layer_Info(s, 0);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->SizeX, model.sections[size_t(s)].size_x);
        EXPECT_EQ(info->SizeY, model.sections[size_t(s)].size_y);
        EXPECT_EQ(info->SizeZ, model.sections[size_t(s)].size_z);
        EXPECT_EQ(info->NormalTable, model.sections[size_t(s)].normal_type);
        EXPECT_EQ(Decode(*info), model.sections[size_t(s)].cells) << "section " << s;
    }
    const auto* second = lib.Get_Layer_Info(1, 0);
    EXPECT_FLOAT_EQ(second->Scale, 0.25f);
    EXPECT_FLOAT_EQ(second->Transform.Row[1][3], 3.5f);
    EXPECT_FLOAT_EQ(second->Transform.Row[2][0], 4.0f);
    // Corners 0 to 3 lie at the lowest z and 4 to 7 at the highest. Within each four the order is
    // max x max y, max x min y, min x min y, min x max y.
    const float corners[8][3] = {{4, 5, -3}, {4, -2, -3}, {-1, -2, -3}, {-1, 5, -3},
                                 {4, 5, 6},  {4, -2, 6},  {-1, -2, 6},  {-1, 5, 6}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(second->Corners[k], Vector3(corners[k][0], corners[k][1], corners[k][2])) << "corner " << k;
    }
    // The centre is halfway between the file's bounds on each axis: (-1 + 4) / 2, (-2 + 5) / 2 and
    // (-3 + 6) / 2 all give 1.5.
    EXPECT_EQ(lib.Get_Bounding_Box_Center(1, 0), Vector3(1.5f, 1.5f, 1.5f));
    // This replaces the corners read from the file with a box of the grid's size centred on the
    // origin, so it must come after the checks above. Section 1 is 3 x 4 x 2 and gets half sizes
    // 1.5, 2 and 1; section 0 is 6 x 5 x 7 and gets 3, 2.5 and 3.5.
    lib.Compute_Bounding_Box();
    EXPECT_EQ(lib.Get_Layer_Info(1, 0)->Corners[2], Vector3(-1.5f, -2.0f, -1.0f));
    EXPECT_EQ(lib.Get_Layer_Info(1, 0)->Corners[4], Vector3(1.5f, 2.0f, 1.0f));
    EXPECT_EQ(lib.Get_Layer_Info(0, 0)->Corners[7], Vector3(-3.0f, 2.5f, 3.5f));
}

TEST(VoxelFile, TheFileRecordsDecodeFieldByField) {
    VoxelModel model = Two_Sections();
    fixtures::VoxelLayout layout;
    std::vector<uint8_t> const vxl = fixtures::vxl_file(model, &layout);
    VoxelHeaderStruct const header = VoxelHeaderStruct::Decode(vxl.data());
    EXPECT_EQ(header.SectionCount, 2u);
    EXPECT_EQ(header.InfoCount, 2u);
    EXPECT_EQ(header.BodySize, uint32_t(layout.tailer[0] - layout.body_start));
    // The section headers end where the body begins and take 28 bytes each, so stepping back 28
    // from body_start lands on the last one, that of section 1.
    VoxelLayerHeaderStruct const layer = VoxelLayerHeaderStruct::Decode(vxl.data() + layout.body_start - 28);
    EXPECT_EQ(layer.FirstInfo, 1u);
    VoxelLayerInfoStruct const tailer = VoxelLayerInfoStruct::Decode(vxl.data() + layout.tailer[1]);
    // Table positions in a tailer count from the start of the body, not of the file, so body_start
    // is taken off the fixture's file position.
    EXPECT_EQ(size_t(tailer.SpanStart), layout.span_start[1] - layout.body_start);
    EXPECT_FLOAT_EQ(tailer.Scale, 0.25f);
    EXPECT_FLOAT_EQ(tailer.Transform[7], 3.5f);
    EXPECT_FLOAT_EQ(tailer.MinBounds[2], -3.0f);
    EXPECT_FLOAT_EQ(tailer.MaxBounds[0], 4.0f);
    EXPECT_EQ(tailer.SizeX, 3);
    EXPECT_EQ(tailer.NormalType, 0);
    std::vector<uint8_t> const hva = fixtures::hva_file(3, 2, [](int, int, int) { return 0.0f; });
    VoxelAnimFileHeaderStruct const motion = VoxelAnimFileHeaderStruct::Decode(hva.data());
    EXPECT_EQ(motion.FrameCount, 3u);
    EXPECT_EQ(motion.SectionCount, 2u);
    std::vector<uint8_t> const vpl =
        fixtures::vpl_file(16, 31, 2, fixtures::voxel_palette_colours(), std::vector<uint8_t>(2 * 256, 7));
    VPLHeaderStruct const shades = VPLHeaderStruct::Decode(vpl.data());
    EXPECT_EQ(shades.RemapStart, 16u);
    EXPECT_EQ(shades.RemapEnd, 31u);
    EXPECT_EQ(shades.RowCount, 2u);
}

// A model without sections is a valid file, not a failed load. Lookups then give null even for
// index 0, which callers have to expect.
TEST(VoxelFile, ZeroSectionsReadAndHoldNothing) {
    VoxelModel empty;
    FileBytes f(fixtures::vxl_file(empty));
    VoxelLibrary lib(f.file, 0);
    EXPECT_FALSE(lib.LoadFailed);
    EXPECT_EQ(lib.SectionCount, 0u);
    EXPECT_EQ(lib.Get_Layer(0), nullptr);
    EXPECT_EQ(lib.Get_Layer_Info(0, 0), nullptr);
}

TEST(VoxelFile, PaletteIsReadOnlyOnRequestAndTheSectionsFollowAlike) {
    VoxelModel model = Two_Sections();
    model.remap_start = 16;
    model.remap_end = 31;
    std::vector<uint8_t> bytes = fixtures::vxl_file(model);
    // The colour table is global and may hold what an earlier test loaded, so it is cleared first;
    // otherwise the check that it stays unread would prove nothing.
    std::memset(VoxelRGBColors, 0, sizeof VoxelRGBColors);
    FileBytes without(bytes);
    VoxelLibrary a(without.file, 0);
    EXPECT_EQ(VoxelRGBColors[200].Red, 0) << "the palette stays unread";
    FileBytes with(bytes);
    VoxelLibrary b(with.file, 1);
    ASSERT_FALSE(a.LoadFailed);
    ASSERT_FALSE(b.LoadFailed);
    EXPECT_EQ(std::memcmp(VoxelRGBColors, fixtures::voxel_palette_colours().data(), 768), 0);
    EXPECT_EQ(a.Get_Layer(1)->FirstInfo, b.Get_Layer(1)->FirstInfo);
    // Equal sections from both loads show that the palette's bytes are stepped over correctly when
    // they are not asked for.
    EXPECT_EQ(Decode(*a.Get_Layer_Info(0, 0)), Decode(*b.Get_Layer_Info(0, 0)));
    // The game-wide rows were built from it: at level 1.0 a unique colour is itself.
    EXPECT_EQ(VoxelPaletteTranslateTable[8 * 256 + 200], 200);
    // Index 20 lies inside the model's remap range of 16 to 31 and still maps to itself at this
    // level.
    EXPECT_EQ(VoxelPaletteTranslateTable[8 * 256 + 20], 20);
}

TEST(VoxelFile, SectionsMayShareTailers) {
    VoxelModel model = Two_Sections();
    // Both sections name tailer 1 as their first, so the two lookups must return the same pointer,
    // and the size seen is that of the second grid.
    model.first_tailer = {1, 1};
    FileBytes f(fixtures::vxl_file(model));
    VoxelLibrary lib(f.file, 0);
    ASSERT_FALSE(lib.LoadFailed);
    EXPECT_EQ(lib.Get_Layer_Info(0, 0), lib.Get_Layer_Info(1, 0));
    EXPECT_EQ(lib.Get_Layer_Info(0, 0)->SizeX, 3);
    // Frames past the tailers, and first indexes outside them, are refused.
    EXPECT_EQ(lib.Get_Layer_Info(0, 1), nullptr);
    // The frame is added to the section's first index, and the sum is what must be in range: 1 +
    // -2 gives -1 here, as 1 + 1 gives 2, past the two tailers, in the check above.
    EXPECT_EQ(lib.Get_Layer_Info(1, -2), nullptr);
    EXPECT_EQ(lib.Get_Layer_Info(2, 0), nullptr);
    EXPECT_EQ(lib.Get_Layer_Info(-1, 0), nullptr);
    // A first index beyond the tailers does not fail the load; it is caught at lookup, where 7 + 0
    // is outside the two records.
    model.first_tailer = {7, 0};
    FileBytes g(fixtures::vxl_file(model));
    VoxelLibrary far(g.file, 0);
    EXPECT_FALSE(far.LoadFailed);
    EXPECT_EQ(far.Get_Layer_Info(0, 0), nullptr);
}

TEST(VoxelFile, FinalSpanOfCountZeroClosesTheColumn) {
    VoxelModel model;
    VoxelSection v(1, 1, 6, 1);
    // The shift binds tighter than the or, so this cell is colour 77 with normal 3 in the high
    // byte, the same packing that Decode returns.
    v.at(0, 0, 1) = 77 | 3 << 8;
    model.sections.push_back(v);
    fixtures::VoxelLayout layout;
    std::vector<uint8_t> bytes = fixtures::vxl_file(model, &layout);
    // skip 1, count 1, (77, 3), 1, then skip 4, count 0, 0.
    const size_t data = layout.span_data[0];
    const std::vector<uint8_t> expected = {1, 1, 77, 3, 1, 4, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(data), bytes.begin() + long(data) + 8), expected);
    // Entries in the end table give the offset of a column's last byte, not one past it: the eight
    // bytes above end at offset 7.
    EXPECT_EQ(Get32(bytes, layout.span_end[0]), 7u) << "the end table names the closing count";
    FileBytes f(bytes);
    VoxelLibrary lib(f.file, 0);
    ASSERT_FALSE(lib.LoadFailed);
    EXPECT_EQ(Decode(*lib.Get_Layer_Info(0, 0)), v.cells);
}

// Damage to one section's tables or columns empties that section; the rest of the model stays.
// The damaged section is the body's last: column 1 alone, voxels at heights 2 to 4 of 7, its
// data 2 3 (c 9)x3 3, then 2 0 0.
VoxelModel Damage_Model() {
    VoxelModel model;
    model.sections.push_back(fixtures::sample_voxel_section(3, 4, 2, 0, 9));
    // Column 0 is left without voxels, so the damage below aims at column 1, whose table entry
    // lies four bytes into each table. Its spans add up as 2 + 3 + 2 + 0 = 7, the full height.
    VoxelSection last(2, 1, 7, 1);
    for (int z = 2; z <= 4; ++z) last.at(1, 0, z) = (50 + z) | (9 << 8);
    model.sections.push_back(last);
    return model;
}

// One way to spoil a file: apply edits the bytes in place at positions taken from the layout, and
// what names the case in failure messages. The plain function pointer accepts the lambdas below
// because they capture nothing.
struct Damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&, const fixtures::VoxelLayout&);
};

// Each entry breaks one rule of section 1 and leaves the rest valid. In the data, byte 0 is the
// first skip and byte 9 the second: setting byte 9 to 1 makes the column 2 + 3 + 1 = 6 high
// instead of 7, and setting byte 0 to 200 overshoots at once. An end entry of 10 names the closing
// span's count instead of its last byte, 11.
const Damage Damages[] = {
    {"start table outside the body",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) { Put32(b, l.tailer[1], 0x7FFFFF00u); }},
    {"negative data offset",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) { Put32(b, l.tailer[1] + 8, 0xFFFFFFF0u); }},
    {"span start past the body",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) { Put32(b, l.span_start[1] + 4, 100000); }},
    {"span start below -1",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) {
         // Read as a signed number this is -256. Only -1 means an empty column; other negative
         // offsets have to be rejected.
         Put32(b, l.span_start[1] + 4, 0xFFFFFF00u);
     }},
    {"span end past the body",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) { Put32(b, l.span_end[1] + 4, 100000); }},
    {"column too short",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) { b[l.span_data[1] + 9] = 1; }},
    {"column too tall",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) { b[l.span_data[1]] = 200; }},
    {"reverse walk from the wrong byte",
     [](std::vector<uint8_t>& b, const fixtures::VoxelLayout& l) { Put32(b, l.span_end[1] + 4, 10); }},
};

TEST(VoxelFile, DamagedSectionsAreDrawnEmpty) {
    VoxelModel model = Damage_Model();
    {
        // The undamaged model is checked first, so that the failures below can only come from the
        // edit, and so that the fixed byte positions used in Damages are known to fit this layout.
        fixtures::VoxelLayout layout;
        std::vector<uint8_t> bytes = fixtures::vxl_file(model, &layout);
        ASSERT_EQ(Get32(bytes, layout.span_end[1] + 4), 11u);
        ASSERT_EQ(layout.span_data[1] + 12, layout.tailer[0]) << "the damaged column ends the body";
        FileBytes f(bytes);
        VoxelLibrary lib(f.file, 0);
        ASSERT_EQ(Decode(*lib.Get_Layer_Info(1, 0)), model.sections[1].cells);
    }
    for (const Damage& d : Damages) {
        fixtures::VoxelLayout layout;
        std::vector<uint8_t> bytes = fixtures::vxl_file(model, &layout);
        d.apply(bytes, layout);
        FileBytes f(bytes);
        VoxelLibrary lib(f.file, 0);
        ASSERT_FALSE(lib.LoadFailed) << d.what;
        const auto* bad = lib.Get_Layer_Info(1, 0);
        EXPECT_EQ(bad->SizeX, 0) << d.what;
        EXPECT_EQ(bad->SpanStart, nullptr) << d.what;
        // Only the grid and its tables are dropped. The corners remain those of the 2 x 1 x 7 box:
        // half sizes 1, 0.5 and 3.5, with corner 0 at max x, max y and min z.
        EXPECT_EQ(bad->Corners[0], Vector3(1.0f, 0.5f, -3.5f)) << d.what << ": the box stays";
        EXPECT_EQ(Decode(*lib.Get_Layer_Info(0, 0)), model.sections[0].cells) << d.what;
    }
}

// Columns may read their spans from the same bytes, and records may name the same tables:
// checked one by one, a file whose columns all start on one long chain of empty spans costs
// columns x chain for bytes of columns + chain. Such a file is refused in one line; records
// naming the same tables at the same size are checked once and all read.
TEST(VoxelFile, SpansSharedBetweenColumnsAndRecordsCostWhatTheFileHolds) {
    VoxelModel model;
    model.sections.push_back(fixtures::sample_voxel_section(120, 120, 4, 0, 5));
    fixtures::VoxelLayout layout;
    std::vector<uint8_t> chained = fixtures::vxl_file(model, &layout);
    size_t const columns = 120 * 120;
    // All 14400 columns start at offset 0, so each would walk the same chain. With more than 10000
    // links that is over 144 million steps for one small file.
    for (size_t c = 0; c < columns; ++c) {
        Put32(chained, layout.span_start[0] + 4 * c, 0);
        Put32(chained, layout.span_end[0] + 4 * c, 0xFFFFFFFFu);
    }
    // An empty span takes three bytes, skip, count and closing count. Seven bytes are held back
    // for the last span, and the rest of the data is divided into links.
    size_t const data = layout.span_data[0], links = (layout.tailer[0] - data - 7) / 3;
    ASSERT_GT(links, 10000u);
    // Zero bytes form spans with skip 0 and count 0, which use up data without gaining height, so
    // a walk has to pass through every link.
    std::fill(chained.begin() + long(data), chained.begin() + long(data + 3 * links), 0);
    // The one span that fills the column: skip 0, four voxels of colour 9 in one byte each, since
    // the normal type is 0, and the closing 4. It brings the walk to the height of 4 and makes the
    // column valid.
    uint8_t const last[] = {0, 4, 9, 9, 9, 9, 4};
    std::copy(std::begin(last), std::end(last), chained.begin() + long(data + 3 * links));
    {
        FileBytes f(chained);
        // The capture has to surround the constructor alone, because the load happens there and
        // the whole log is compared below.
        testing::internal::CaptureStderr();
        VoxelLibrary lib(f.file, 0);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(lib.LoadFailed);
        EXPECT_EQ(lib.InfoCount, 0u);
        EXPECT_FALSE(f.file.Is_Open());
        EXPECT_EQ(log,
                  "graphics: voxel model UNKNOWN has section records whose spans run through each other more "
                  "often than its body can hold\n");
    }
    // A few columns over the same chain read, each drawing the one run of four.
    for (size_t c = 4; c < columns; ++c) Put32(chained, layout.span_start[0] + 4 * c, 0xFFFFFFFFu);
    {
        FileBytes f(chained);
        VoxelLibrary lib(f.file, 0);
        ASSERT_FALSE(lib.LoadFailed);
        ASSERT_NE(lib.Get_Layer_Info(0, 0)->SpanStart, nullptr);
    }

    fixtures::VoxelLayout two;
    std::vector<uint8_t> shared = fixtures::vxl_file(Two_Sections(), &two);
    // The record is copied out first: inserting into a vector from its own range is not allowed,
    // and growth would invalidate the iterators.
    std::vector<uint8_t> const record(shared.begin() + long(two.tailer[0]),
                                      shared.begin() + long(two.tailer[0] + sizeof(VoxelLayerInfoStruct)));
    constexpr uint32_t MORE = 5000;
    // The tailers are the last thing in the file, so more of them can be appended without moving
    // anything that the header or the other records refer to.
    for (uint32_t k = 0; k < MORE; ++k) shared.insert(shared.end(), record.begin(), record.end());
    // Offset 24 holds the tailer count. It must match the records appended, here 5002 in all, the
    // last at index 5001.
    Put32(shared, 24, 2 + MORE);
    FileBytes f(shared);
    VoxelLibrary lib(f.file, 0);
    ASSERT_FALSE(lib.LoadFailed);
    ASSERT_EQ(lib.InfoCount, 2 + MORE);
    EXPECT_EQ(Decode(lib.Infos[1 + MORE]), Decode(*lib.Get_Layer_Info(0, 0)));
}

TEST(VoxelFile, CountsBeyondTheFileAndShortFilesFail) {
    std::vector<uint8_t> good = fixtures::vxl_file(Two_Sections());
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each value claims more than the file can hold, and the load must fail without leaving
    // sections behind or the file open.
    const Case cases[] = {
        {"palette count", 16, 0x01000000u},
        {"section count", 20, 0xFFFFFFFFu},
        {"tailer count", 24, 1000},
        {"body size", 28, 0x7FFFFFF0u},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        Put32(bytes, c.at, c.value);
        FileBytes f(bytes);
        VoxelLibrary lib(f.file, 0);
        EXPECT_TRUE(lib.LoadFailed) << c.what;
        EXPECT_EQ(lib.Sections, nullptr) << c.what;
        EXPECT_FALSE(f.file.Is_Open()) << c.what;
    }
    // The cuts fall inside the header, after its count fields, and one byte before the end of the
    // last tailer.
    for (size_t cut : {size_t(10), size_t(40), good.size() - 1}) {
        FileBytes f(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
        VoxelLibrary lib(f.file, 0);
        EXPECT_TRUE(lib.LoadFailed) << cut;
        EXPECT_EQ(lib.InfoCount, 0u) << cut;
    }
}

// Encodes the position in the value: frame 2, section 1, element 0 gives 210, and element 11 gives
// 221. Values are not unique, since elements 10 and 11 of a section equal elements 0 and 1 of the
// next one.
float Motion_Value(int f, int s, int k) {
    return float(100 * f + 10 * s + k);
}

TEST(MotionFile, MatricesAreFrameMajor) {
    FileBytes f(fixtures::hva_file(3, 2, Motion_Value));
    MotionLibrary lib(f.file);
    ASSERT_FALSE(lib.LoadFailed);
    EXPECT_EQ(lib.FrameCount, 3u);
    EXPECT_EQ(lib.SectionCount, 2u);
    // Frame 2, section 1 at index 1 + 2 * 2.
    EXPECT_FLOAT_EQ(lib.Matrices[5].Row[0][0], 210.0f);
    EXPECT_FLOAT_EQ(lib.Matrices[5].Row[2][3], 221.0f);
    // Get_Matrix takes the section first and the frame second, the reverse of Motion_Value. The
    // two null results below are section 2 of 2 and frame 3 of 3, each one past its end.
    EXPECT_EQ(lib.Get_Matrix(1, 2), &lib.Matrices[5]);
    EXPECT_EQ(lib.Get_Matrix(2, 0), nullptr);
    EXPECT_EQ(lib.Get_Matrix(0, 3), nullptr);

    // Scaling changes the matrices in place, so it follows the checks of the values as read. Only
    // column 3, the translation, is multiplied; the other three columns must stay as they were.
    lib.Scale(2.0f);
    for (unsigned i = 0; i < 6; ++i) {
        const int fr = int(i / 2), s = int(i % 2);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                const float v = Motion_Value(fr, s, 4 * r + c);
                EXPECT_FLOAT_EQ(lib.Matrices[i].Row[r][c], c == 3 ? 2 * v : v);
            }
    }
}

TEST(MotionFile, EmptyTruncatedAndOversizedFiles) {
    // No frames, or no sections, is a valid file with nothing to hold: the load succeeds and
    // Matrices stays null, so success alone does not mean there is a matrix to read.
    FileBytes none(fixtures::hva_file(0, 4, Motion_Value));
    MotionLibrary empty(none.file);
    EXPECT_FALSE(empty.LoadFailed);
    EXPECT_EQ(empty.Matrices, nullptr);
    FileBytes no_sections(fixtures::hva_file(5, 0, Motion_Value));
    EXPECT_FALSE(MotionLibrary(no_sections.file).LoadFailed);

    std::vector<uint8_t> bytes = fixtures::hva_file(2, 2, Motion_Value);
    FileBytes cut(std::vector<uint8_t>(bytes.begin(), bytes.end() - 20));
    MotionLibrary truncated(cut.file);
    EXPECT_TRUE(truncated.LoadFailed);
    EXPECT_EQ(truncated.Matrices, nullptr);
    // A failed load also resets the count, so that nobody loops over frames whose matrices are not
    // there.
    EXPECT_EQ(truncated.FrameCount, 0u);

    // The count is chosen to wrap: 0x40000000 times 2 times 48 bytes for a 3 x 4 float matrix is
    // 24 * 2^32, which is zero in 32-bit arithmetic. A size check done in 32 bits would let it
    // pass.
    Put32(bytes, 16, 0x40000000u);
    FileBytes huge(bytes);
    EXPECT_TRUE(MotionLibrary(huge.file).LoadFailed);
    // Ten bytes end before the count at offset 16, so here the header itself is short.
    FileBytes tiny(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10));
    EXPECT_TRUE(MotionLibrary(tiny.file).LoadFailed);
}

std::vector<uint8_t> Rows(int tables) {
    std::vector<uint8_t> rows(size_t(tables) * 256);
    // Adding i / 256 makes each table differ from the one before; i * 7 alone repeats every 256
    // entries. Entry 9 of table 4 is 9 * 7 + 4 = 67 after the cut to a byte.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i * 7 + i / 256);
    return rows;
}

TEST(VoxelPaletteFile, ReadsWritesAndLoadsTheGameWideTables) {
    const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
    std::vector<uint8_t> bytes = fixtures::vpl_file(16, 31, 5, colours, Rows(5));
    FileBytes f(bytes);
    VoxelPaletteLibrary lib;
    ASSERT_EQ(lib.Read_File(f.file), 0);
    EXPECT_EQ(lib.RemapStart, 16u);
    EXPECT_EQ(lib.RemapEnd, 31u);
    EXPECT_EQ(lib.RowCount, 5u);
    EXPECT_EQ(std::memcmp(lib.Colors, colours.data(), 768), 0);
    EXPECT_EQ(std::memcmp(lib.Rows, Rows(5).data(), 5 * 256), 0);

    // The buffer only has to be large enough: the file takes 16 + 768 + 5 * 256 = 2064 bytes. It
    // is cut to the size written before the comparison, which then demands the same bytes as were
    // read.
    std::vector<uint8_t> out(4096);
    RAMFileClass written(out.data(), int(out.size()));
    ASSERT_EQ(lib.Write_File(written), 0);
    out.resize(size_t(written.Size()));
    EXPECT_EQ(out, bytes);

    FileBytes g(bytes);
    ASSERT_EQ(VoxelDrawSystem::Load_VPL_File(g.file), 0);
    EXPECT_EQ(VPLRemapStart, 16u);
    EXPECT_EQ(VPLRemapEnd, 31u);
    EXPECT_EQ(VPLLUTCount, 5u);
    EXPECT_EQ(VPLUnused, 0u);
    EXPECT_EQ(VoxelPaletteTranslateTable[4 * 256 + 9], Rows(5)[4 * 256 + 9]);
    EXPECT_EQ(std::memcmp(VoxelRGBColors, colours.data(), 768), 0);

    FileBytes h(bytes);
    VoxelPaletteLibrary colours_only;
    EXPECT_EQ(colours_only.Read_Colors(h.file), 0);
    // Read_Colors starts at the beginning of the file and skips no header. For this file the 768
    // bytes therefore include the 16 header bytes, which is why the comparison is with the file's
    // start and not with the colours.
    EXPECT_EQ(std::memcmp(colours_only.Colors, bytes.data(), 768), 0) << "the first 768 bytes of the file";
}

// The game-wide tables are those of the last file read whole: a refused file, cut anywhere
// after its header or claiming too many tables, leaves every one of them as it was; so does a
// model whose palette is asked for and whose sections are cut short.
TEST(VoxelPaletteFile, ARefusedFileLeavesTheGameWideTablesAsTheyWere) {
    std::vector<uint8_t> first_colours(768);
    for (size_t i = 0; i < first_colours.size(); ++i) first_colours[i] = uint8_t(255 - i % 64);
    FileBytes good(fixtures::vpl_file(16, 31, 5, first_colours, Rows(5)));
    ASSERT_EQ(VoxelDrawSystem::Load_VPL_File(good.file), 0);
    // Copies are taken because the tables are global and a refused load would change them in
    // place.
    std::vector<uint8_t> const rgb(reinterpret_cast<uint8_t const*>(VoxelRGBColors),
                                   reinterpret_cast<uint8_t const*>(VoxelRGBColors) + 768);
    std::vector<uint8_t> const shades(VoxelPaletteTranslateTable,
                                      VoxelPaletteTranslateTable + sizeof VoxelPaletteTranslateTable);

    const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
    std::vector<uint8_t> other_rows = Rows(9);
    // The first five tables of Rows(9) equal Rows(5), which is already loaded, so a partial write
    // of them would go unseen. The xor changes every byte and makes such a write visible.
    for (uint8_t& b : other_rows) b = uint8_t(b ^ 0x5A);
    std::vector<uint8_t> const other = fixtures::vpl_file(40, 90, 9, colours, other_rows);
    std::vector<uint8_t> const model = fixtures::vxl_file(Two_Sections());
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool model;
    } const cases[] = {
        {"cut inside the colours", std::vector<uint8_t>(other.begin(), other.begin() + 16 + 400), false},
        {"cut after the colours", std::vector<uint8_t>(other.begin(), other.begin() + 16 + 768), false},
        {"cut in the last table", std::vector<uint8_t>(other.begin(), other.end() - 1), false},
        {"more tables than the game holds", fixtures::vpl_file(40, 90, 129, colours, Rows(129)), false},
        {"a header alone", std::vector<uint8_t>(other.begin(), other.begin() + 16), false},
        {"a model cut in its section records", std::vector<uint8_t>(model.begin(), model.end() - 1), true},
    };
    for (Case const& c : cases) {
        FileBytes f(c.file);
        testing::internal::CaptureStderr();
        if (c.model) {
            // The 1 asks for the palette, which is complete in this file; only the last section
            // record is a byte short. The colours may therefore reach the global table only after
            // the rest has been read.
            EXPECT_TRUE(VoxelLibrary(f.file, 1).LoadFailed) << c.name;
        } else {
            EXPECT_NE(VoxelDrawSystem::Load_VPL_File(f.file), 0) << c.name;
        }
        std::string const log = testing::internal::GetCapturedStderr();
        // Each refusal logs exactly one line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.name << ": " << log;
        EXPECT_EQ(VPLRemapStart, 16u) << c.name;
        EXPECT_EQ(VPLRemapEnd, 31u) << c.name;
        EXPECT_EQ(VPLLUTCount, 5u) << c.name;
        EXPECT_EQ(std::memcmp(VoxelRGBColors, rgb.data(), 768), 0) << c.name;
        EXPECT_EQ(std::memcmp(VoxelPaletteTranslateTable, shades.data(), shades.size()), 0) << c.name;
    }
}

TEST(VoxelPaletteFile, ShortAndOversizedFiles) {
    const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
    // A palette with colours and no tables is accepted.
    FileBytes zero(fixtures::vpl_file(1, 2, 0, colours, {}));
    VoxelPaletteLibrary a;
    EXPECT_EQ(a.Read_File(zero.file), 0);
    EXPECT_EQ(a.RowCount, 0u);

    std::vector<uint8_t> bytes = fixtures::vpl_file(3, 9, 4, colours, Rows(4));
    // The cut falls in the last table, so the header and colours are read whole before the file
    // turns out short, and they must still not reach the object.
    FileBytes cut(std::vector<uint8_t>(bytes.begin(), bytes.end() - 100));
    VoxelPaletteLibrary b;
    EXPECT_EQ(b.Read_File(cut.file), 1);
    EXPECT_EQ(b.RemapEnd, 0u) << "a refused file leaves the header as it was";
    EXPECT_EQ(b.RowCount, 0u);
    EXPECT_EQ(std::memcmp(b.Colors, std::vector<uint8_t>(768, 0).data(), 768), 0)
        << "a refused file leaves the colours as they were";
    EXPECT_FALSE(cut.file.Is_Open());

    // The limit is 128 tables: 129 is refused although the file really holds them all, and the
    // same object then reads a file with 128.
    FileBytes many(fixtures::vpl_file(3, 9, 129, colours, Rows(129)));
    VoxelPaletteLibrary c;
    EXPECT_EQ(c.Read_File(many.file), 1);
    EXPECT_EQ(c.RowCount, 0u);
    FileBytes most(fixtures::vpl_file(3, 9, 128, colours, Rows(128)));
    EXPECT_EQ(c.Read_File(most.file), 0);
    // The last byte of the last table, index 32767, shows that the largest accepted file is read
    // to its end.
    EXPECT_EQ(c.Rows[127 * 256 + 255], Rows(128)[127 * 256 + 255]);

    // Twelve bytes are fewer than the header's 16, so the read fails before any colours.
    FileBytes header_only(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12));
    EXPECT_EQ(VoxelPaletteLibrary().Read_File(header_only.file), 1);
}

} // namespace
