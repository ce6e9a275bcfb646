// Reading voxel models and the voxel palette, and building shade tables from a palette. Models
// come from the player's archives and from mods, so every count, table and column is checked
// against the file before the renderer may walk it.
#include "graphics/voxel.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "files/wwfile.h"
#include "graphics/palette.h"
#include "graphics/voxel_files.h"

// Voxel models are read, checked and stored here, and shade tables that map a palette index to its
// nearest match at another brightness are built, read and written. A model read goes in file
// order: header, palette blocks, section headers, body, then section records, whose offsets are
// tested by walking the body already in memory. Records that pass get pointers straight into that
// body, so they live only as long as the VoxelLibrary holding it. The colour and shade arrays
// below are shared state, refreshed when a fully read model is asked to supply its palette.
// VoxelPaletteLibrary can work on such outside arrays or on its own.
RGBStruct VoxelRGBColors[256];
unsigned char VoxelPaletteTranslateTable[VoxelPaletteLibrary::ROWS_BYTES];
unsigned VPLRemapStart;
unsigned VPLRemapEnd;
unsigned VPLLUTCount;
unsigned VPLUnused;
PaletteClass VoxelPalette;

namespace {

// A palette block is two remap bytes followed by the 256 colours, so 770 bytes is also the stride
// for skipping blocks.
constexpr int VXL_HEADER = sizeof(VoxelHeaderStruct), PALETTE_BLOCK = 770,
              LAYER_HEADER = sizeof(VoxelLayerHeaderStruct), LAYER_INFO = sizeof(VoxelLayerInfoStruct);
using voxelfile::U32;

// A null name becomes "?" because the result goes straight to a %s in the messages.
char const* Name_Of(FileClass& file) {
    char const* name = file.File_Name();
    return name ? name : "?";
}

// The cast turns the four bytes FF FF FF FF into -1, the mark for an empty column that Info_Fits
// tests.
int32_t I32(unsigned char const* p) {
    return int32_t(U32(p));
}

// Does no bounds check: Info_Fits must first have shown that the whole table lies in the body.
int32_t Table_Entry(unsigned char const* body, int64_t table, int64_t column) {
    return I32(body + table + 4 * column);
}

// Every span a check steps over costs one unit of `work`: records and columns may share spans,
// and the checks of a file together must cost no more than the file is worth. OUT_OF_WORK once
// it is spent.
enum Fit { FITS, DAMAGED, OUT_OF_WORK };

// A column read upward from its first span must sum its skips and counts to exactly `height`
// without leaving the body.
Fit Forward_Column_Fits(unsigned char const* body, int64_t size, int64_t pos, int height, int record,
                        long long& work) {
    // With height 5 and 2-byte voxels, a span with skip 2 and count 3 takes remaining from 5 to 3
    // to 0. It covers 2 + 6 + 1 = 9 bytes: skip, count, voxels and closing count.
    int remaining = height;
    while (remaining > 0) {
        // Charged before the bytes are read, so spans with skip 0 and count 0, which leave the
        // remaining height as it was, still use up the budget.
        if (--work < 0) return OUT_OF_WORK;
        if (pos < 0 || pos + 2 > size) return DAMAGED;
        int const skip = body[pos], count = body[pos + 1];
        if (skip > remaining) return DAMAGED;
        remaining -= skip;
        if (count > remaining) return DAMAGED;
        remaining -= count;
        pos += 2 + int64_t(record) * count;
        // The closing count only has to lie in the body here; Reverse_Column_Fits is the check
        // that reads it.
        if (pos + 1 > size) return DAMAGED;
        pos += 1;
    }
    return FITS;
}

// The same read downward from the closing count of the column's last span.
Fit Reverse_Column_Fits(unsigned char const* body, int64_t size, int64_t pos, int height, int record,
                        long long& work) {
    int remaining = height;
    while (remaining > 0) {
        if (--work < 0) return OUT_OF_WORK;
        if (pos < 0 || pos >= size) return DAMAGED;
        int const count = body[pos];
        // Steps back over the voxels, the opening count and the skip byte. In a 9-byte span at
        // offset 0 holding three 2-byte voxels, the closing count sits at 8, and 8 - 6 - 2 gives
        // the skip byte at 0.
        int64_t const skip_at = pos - int64_t(record) * count - 2;
        if (skip_at < 0) return DAMAGED;
        if (count > remaining) return DAMAGED;
        remaining -= count;
        int const skip = body[skip_at];
        if (skip > remaining) return DAMAGED;
        remaining -= skip;
        // The byte just before a span's skip is the closing count of the span below it. This may
        // become -1 after the lowest span, which is harmless because the loop ends once the height
        // is used up.
        pos = skip_at - 1;
    }
    return FITS;
}

// Whether every table of one info record lies inside the body and every column walks to its
// height in both directions.
Fit Info_Fits(unsigned char const* body, int64_t size, int64_t start, int64_t end, int64_t data, int x, int y,
              int z, int normals, long long& work) {
    int64_t const columns = int64_t(x) * y;
    // A box with no volume fits whatever its offsets are, so they remain untested; Read_File
    // therefore gives such a record null pointers.
    if (columns == 0 || z == 0) return FITS;
    if (start < 0 || end < 0 || data < 0 || data > size) return DAMAGED;
    // Each table holds one 4-byte offset per column. The 64-bit sums keep a large offset from the
    // file from wrapping round and passing the test.
    if (start + 4 * columns > size || end + 4 * columns > size) return DAMAGED;
    // With a normal table each voxel takes two bytes, otherwise one; a wrong width would put every
    // later span at the wrong place.
    int const record = normals ? 2 : 1;
    for (int64_t c = 0; c < columns; ++c) {
        if (--work < 0) return OUT_OF_WORK;
        int32_t const first = Table_Entry(body, start, c);
        // Offsets count from the start of the span data, not of the body. A sum that falls outside
        // the body is caught by the column walk.
        Fit fit = first != -1 ? Forward_Column_Fits(body, size, data + first, z, record, work) : FITS;
        if (fit != FITS) return fit;
        int32_t const last = Table_Entry(body, end, c);
        fit = last != -1 ? Reverse_Column_Fits(body, size, data + last, z, record, work) : FITS;
        if (fit != FITS) return fit;
    }
    return FITS;
}

// The corner order is fixed: 0 to 3 lie at the lowest Z and 4 to 7 above them in the same order.
// Corner 2 is the minimum on all axes and corner 4 the maximum, which Get_Bounding_Box_Center
// relies on.
void Set_Corners(Vector3* corners, float min_x, float min_y, float min_z, float max_x, float max_y,
                 float max_z) {
    corners[0] = {max_x, max_y, min_z};
    corners[1] = {max_x, min_y, min_z};
    corners[2] = {min_x, min_y, min_z};
    corners[3] = {min_x, max_y, min_z};
    corners[4] = {max_x, max_y, max_z};
    corners[5] = {max_x, min_y, max_z};
    corners[6] = {min_x, min_y, max_z};
    corners[7] = {min_x, max_y, max_z};
}

} // namespace

VoxelLibrary::VoxelLibrary()
    : LoadFailed(false), SectionCount(0), InfoCount(0), BodySize(0), Sections(nullptr), Infos(nullptr),
      Body(nullptr) {}

// A constructor cannot return the result, so failure is left in LoadFailed; the library is then
// empty but can still be queried.
VoxelLibrary::VoxelLibrary(FileClass& file, int read_palette) : VoxelLibrary() {
    if (!Read_File(file, read_palette)) LoadFailed = true;
}

VoxelLibrary::~VoxelLibrary() {
    Clear();
}

// Leaves null pointers and zero counts, so it may run repeatedly, on a half-made load or before a
// new one. Pointers earlier obtained from Get_Layer or Get_Layer_Info dangle afterwards.
void VoxelLibrary::Clear() {
    delete[] Sections;
    delete[] Infos;
    delete[] Body;
    Sections = nullptr;
    Infos = nullptr;
    Body = nullptr;
    SectionCount = InfoCount = BodySize = 0;
}

bool VoxelLibrary::Read_File(FileClass& file, int read_palette) {
    Clear();
    if (!file.Open(READ)) return false;
    // Failures after the open leave through here, so a partial model is freed and the file closed
    // in each case.
    auto fail = [&](char const* why) {
        if (why) std::fprintf(stderr, "graphics: voxel model %s %s\n", Name_Of(file), why);
        Clear();
        file.Close();
        return false;
    };

    unsigned char bytes[VXL_HEADER];
    if (file.Read(bytes, VXL_HEADER) != VXL_HEADER) return fail("is shorter than its header");
    VoxelHeaderStruct const header = VoxelHeaderStruct::Decode(bytes);
    uint32_t const palettes = header.PaletteCount;
    uint32_t const sections = header.SectionCount;
    uint32_t const infos = header.InfoCount;
    uint32_t const body_size = header.BodySize;
    // Summed in 64 bits because the counts come from the file: 6,000,000 palettes at 770 bytes
    // already exceed 32 bits. Passing this test also bounds the allocations below and makes the
    // later casts to int fit.
    uint64_t const needed = uint64_t(VXL_HEADER) + uint64_t(palettes) * PALETTE_BLOCK +
                            uint64_t(sections) * LAYER_HEADER + body_size + uint64_t(infos) * LAYER_INFO;
    int const file_size = file.Size();
    // The negative test must come first, since a negative size cast to unsigned would look
    // enormous and let any counts through.
    if (file_size < 0 || needed > uint64_t(file_size)) return fail("has counts that do not fit the file");

    // Counts are set only after all three allocations succeed, so the accessors never see a count
    // without its array. The trailing parentheses zero the entries.
    Sections = new (std::nothrow) LayerStruct[sections]();
    Infos = new (std::nothrow) LayerInfoStruct[infos]();
    Body = new (std::nothrow) unsigned char[body_size == 0 ? 1 : body_size];
    if (!Sections || !Infos || !Body) return fail("is too large");
    SectionCount = sections;
    InfoCount = infos;
    BodySize = body_size;

    // Every palette block is taken as 770 bytes, whether or not the first one is read. The
    // game-wide palette takes the model's only once the whole model has been read.
    unsigned char remap[2] = {};
    RGBStruct colors[256];
    bool const takes_palette = read_palette && palettes > 0;
    if (takes_palette) {
        if (file.Read(&remap[0], 1) != 1 || file.Read(&remap[1], 1) != 1) return fail("ends in its palette");
        if (file.Read(colors, VoxelPaletteLibrary::COLOR_BYTES) != VoxelPaletteLibrary::COLOR_BYTES)
            return fail("ends in its palette");
        // The first block has just been consumed, so only the remaining ones are skipped; with
        // three palettes that is 1540 bytes.
        if (palettes > 1) file.Seek(int((palettes - 1) * PALETTE_BLOCK), SEEK_CURRENT);
    } else if (palettes > 0) {
        file.Seek(int(palettes * PALETTE_BLOCK), SEEK_CURRENT);
    }

    for (uint32_t s = 0; s < sections; ++s) {
        unsigned char bytes[LAYER_HEADER];
        if (file.Read(bytes, LAYER_HEADER) != LAYER_HEADER) return fail("ends in its section headers");
        VoxelLayerHeaderStruct const layer = VoxelLayerHeaderStruct::Decode(bytes);
        Sections[s].FirstInfo = int32_t(layer.FirstInfo);
        Sections[s].Kept1 = int32_t(layer.Kept1);
        Sections[s].Kept2 = static_cast<unsigned char>(layer.Kept2);
    }

    // The body must be in memory before the records are read, because checking each record walks
    // it.
    if (body_size > 0 && file.Read(Body, int(body_size)) != int(body_size)) return fail("ends in its body");

    unsigned damaged = 0;
    // Records that name the same tables at the same size are one check: a file may share them.
    std::map<std::array<int64_t, 7>, Fit> checked;
    // One budget serves the whole file: a body of 1000 bytes allows 67,536 steps. The fixed part
    // leaves room for small models whose columns share spans.
    long long work = 2 * (long long)body_size + 65536;
    for (uint32_t i = 0; i < infos; ++i) {
        unsigned char bytes[LAYER_INFO];
        if (file.Read(bytes, LAYER_INFO) != LAYER_INFO) return fail("ends in its section records");
        VoxelLayerInfoStruct const record = VoxelLayerInfoStruct::Decode(bytes);
        LayerInfoStruct& info = Infos[i];
        int32_t const start = record.SpanStart, end = record.SpanEnd, data = record.SpanData;
        info.Scale = record.Scale;
        info.Transform = Matrix3D(record.Transform);
        Set_Corners(info.Corners, record.MinBounds[0], record.MinBounds[1], record.MinBounds[2],
                    record.MaxBounds[0], record.MaxBounds[1], record.MaxBounds[2]);
        info.SizeX = record.SizeX;
        info.SizeY = record.SizeY;
        info.SizeZ = record.SizeZ;
        info.NormalTable = record.NormalType;
        // Only whether there is a normal table goes into the key, since that alone sets the voxel
        // width; two records with different non-zero tables share one result.
        std::array<int64_t, 7> const key = {
            start, end, data, info.SizeX, info.SizeY, info.SizeZ, info.NormalTable != 0};
        auto found = checked.find(key);
        if (found == checked.end()) {
            Fit const fit = Info_Fits(Body, body_size, start, end, data, info.SizeX, info.SizeY, info.SizeZ,
                                      info.NormalTable, work);
            if (fit == OUT_OF_WORK)
                return fail("has section records whose spans run through each other more often than its body "
                            "can hold");
            // Damaged results are remembered too, so repeating a bad record costs no more work,
            // though each repeat still counts in the warning.
            found = checked.emplace(key, fit).first;
        }
        if (found->second == FITS) {
            bool const drawn = info.SizeX && info.SizeY && info.SizeZ;
            // These point into Body rather than to copies, so the record owns nothing and Clear
            // frees only the body.
            info.SpanStart = drawn ? reinterpret_cast<int const*>(Body + start) : nullptr;
            info.SpanEnd = drawn ? reinterpret_cast<int const*>(Body + end) : nullptr;
            info.SpanData = drawn ? Body + data : nullptr;
        } else {
            // A damaged record keeps its box but draws nothing.
            info.SizeX = info.SizeY = info.SizeZ = 0;
            info.SpanStart = info.SpanEnd = nullptr;
            info.SpanData = nullptr;
            ++damaged;
        }
    }
    if (damaged)
        std::fprintf(stderr, "graphics: voxel model %s has %u damaged section records, drawn empty\n",
                     Name_Of(file), damaged);
    file.Close();
    if (takes_palette) {
        // Colours and remap range must be in place before the table is calculated, as the
        // nearest-colour search reads both. The local library was given outside arrays, so its
        // destructor leaves them alone.
        std::memcpy(VoxelRGBColors, colors, VoxelPaletteLibrary::COLOR_BYTES);
        VoxelPaletteLibrary library(VoxelRGBColors, VoxelPaletteTranslateTable);
        library.RemapStart = remap[0];
        library.RemapEnd = remap[1];
        library.Calculate_Lookup_Table(nullptr, 0);
    }
    return true;
}

VoxelLibrary::LayerStruct const* VoxelLibrary::Get_Layer(int section) const {
    if (section < 0 || unsigned(section) >= SectionCount) return nullptr;
    return &Sections[section];
}

VoxelLibrary::LayerInfoStruct const* VoxelLibrary::Get_Layer_Info(int section, int frame) const {
    LayerStruct const* layer = Get_Layer(section);
    if (!layer) return nullptr;
    // FirstInfo comes from the file unchecked, so the sum is made in 64 bits and tested at both
    // ends; a negative FirstInfo can give null instead of a wild index.
    int64_t const index = int64_t(layer->FirstInfo) + frame;
    if (index < 0 || index >= int64_t(InfoCount)) return nullptr;
    return &Infos[index];
}

// Averages two opposite corners. An unknown section or frame gives the origin, which a caller
// cannot tell from a box centred there.
Vector3 VoxelLibrary::Get_Bounding_Box_Center(int section, int frame) const {
    LayerInfoStruct const* info = Get_Layer_Info(section, frame);
    if (!info) return {0, 0, 0};
    Vector3 const& a = info->Corners[2];
    Vector3 const& b = info->Corners[4];
    return {(a.X + b.X) / 2.0f, (a.Y + b.Y) / 2.0f, (a.Z + b.Z) / 2.0f};
}

int VoxelLibrary::Memory_Used() const {
    // The sizes of the game's own records, so that cache budgets count as they did.
    return int(InfoCount * 176 + SectionCount * 12 + BodySize + 28);
}

// Replaces the boxes read from the file with ones centred on the origin, one unit per voxel: a
// size of 10 gives -5 to 5. Records found damaged have size 0, so their boxes shrink to a point.
void VoxelLibrary::Compute_Bounding_Box() {
    for (unsigned i = 0; i < InfoCount; ++i) {
        LayerInfoStruct& info = Infos[i];
        float const hx = float(info.SizeX) / 2.0f, hy = float(info.SizeY) / 2.0f,
                    hz = float(info.SizeZ) / 2.0f;
        Set_Corners(info.Corners, -hx, -hy, -hz, hx, hy, hz);
    }
}

// A null argument makes the library allocate and own that array; otherwise the caller's array is
// used and must outlive the library. The two choices are independent.
VoxelPaletteLibrary::VoxelPaletteLibrary(RGBStruct* colors, void* rows)
    : RemapStart(0), RemapEnd(0), RowCount(0), Unused(0), Colors(colors),
      Rows(static_cast<unsigned char*>(rows)), OwnsColors(colors == nullptr), OwnsRows(rows == nullptr) {
    if (OwnsColors) Colors = new RGBStruct[256]();
    if (OwnsRows) Rows = new unsigned char[ROWS_BYTES]();
}

VoxelPaletteLibrary::~VoxelPaletteLibrary() {
    if (OwnsColors) delete[] Colors;
    if (OwnsRows) delete[] Rows;
}

// Returns 0 on success and 1 on failure, the reverse of VoxelLibrary::Read_File.
int VoxelPaletteLibrary::Read_File(FileClass& file) {
    if (!file.Open(READ)) return 1;
    unsigned char bytes[sizeof(VPLHeaderStruct)];
    int result = 1;
    if (file.Read(bytes, sizeof bytes) == int(sizeof bytes)) {
        VPLHeaderStruct const header = VPLHeaderStruct::Decode(bytes);
        // Checked before the multiplication below, so the byte count stays within the size of
        // Rows.
        if (header.RowCount > MAX_ROWS) {
            std::fprintf(stderr, "graphics: voxel palette %s has %u shade tables, more than %d\n",
                         Name_Of(file), header.RowCount, int(MAX_ROWS));
        } else {
            // The tables may be the game-wide ones: they change only once the whole file is in.
            int const rows = int(header.RowCount) * ROW_BYTES;
            RGBStruct colors[256];
            std::vector<unsigned char> shades(static_cast<size_t>(rows));
            if (file.Read(colors, COLOR_BYTES) == COLOR_BYTES &&
                (rows == 0 || file.Read(shades.data(), rows) == rows)) {
                std::memcpy(Colors, colors, COLOR_BYTES);
                // With a row count of 0 the colours are still replaced but the old shade rows
                // stay, and the vector's data pointer, which may be null, is not passed to memcpy.
                if (rows > 0) std::memcpy(Rows, shades.data(), size_t(rows));
                RemapStart = header.RemapStart;
                RemapEnd = header.RemapEnd;
                RowCount = header.RowCount;
                Unused = header.Unused;
                result = 0;
            } else {
                std::fprintf(stderr, "graphics: voxel palette %s ends before its %u shade tables\n",
                             Name_Of(file), header.RowCount);
            }
        }
    } else {
        std::fprintf(stderr, "graphics: voxel palette %s is shorter than its header\n", Name_Of(file));
    }
    file.Close();
    return result;
}

int VoxelPaletteLibrary::Write_File(FileClass& file) {
    // Refused before opening, so a count too large for Rows writes nothing.
    if (RowCount > MAX_ROWS) return 1;
    if (!file.Open(WRITE)) return 1;
    unsigned char header[16];
    unsigned const values[4] = {RemapStart, RemapEnd, RowCount, Unused};
    // Written byte by byte, lowest first, so the file is the same on any machine: 258 becomes 2,
    // 1, 0, 0.
    for (int v = 0; v < 4; ++v)
        for (int b = 0; b < 4; ++b) header[4 * v + b] = static_cast<unsigned char>(values[v] >> (8 * b));
    int const rows = int(RowCount) * ROW_BYTES;
    bool ok = file.Write(header, 16) == 16 && file.Write(Colors, COLOR_BYTES) == COLOR_BYTES &&
              (rows == 0 || file.Write(Rows, rows) == rows);
    file.Close();
    return ok ? 0 : 1;
}

// Expects a bare colour table with no header. The shade rows are left as they were, so they match
// the new colours only after Calculate_Lookup_Table.
int VoxelPaletteLibrary::Read_Colors(FileClass& file) {
    if (!file.Open(READ)) return 1;
    bool const ok = file.Read(Colors, COLOR_BYTES) == COLOR_BYTES;
    file.Close();
    return ok ? 0 : 1;
}

void VoxelPaletteLibrary::Calculate_Lookup_Table(float* levels, int count) {
    static float defaults[32];
    if (levels && count) {
        RowCount = unsigned(count);
    } else {
        RowCount = 32;
        // The default levels rise from 0.6 through 1.0 at row 8 to 1.35 at row 15, then in larger
        // steps from 1.4 at row 16 to 3.275 at row 31.
        for (int k = 0; k < 16; ++k) defaults[k] = 0.6f + 0.05f * float(k);
        for (int k = 16; k < 32; ++k) defaults[k] = 1.4f + 0.125f * float(k - 16);
        levels = defaults;
    }
    for (int row = 0; row < 32; ++row) {
        float const level = levels[row];
        // Index 0 is skipped, so the first entry of each row keeps its earlier value.
        for (int c = 1; c < 256; ++c) {
            float r = float(Colors[c].Red) * level;
            float g = float(Colors[c].Green) * level;
            float b = float(Colors[c].Blue) * level;
            if (row >= 16) {
                // Keeps the target within what a palette colour can hold: 200 at level 1.4 would
                // be 280 and is searched for as 255.
                if (r > 255.0f) r = 255.0f;
                if (g > 255.0f) g = 255.0f;
                if (b > 255.0f) b = 255.0f;
            }
            // Passing the colour's own remap state keeps a remap colour's shades inside the remap
            // range and other colours' shades outside it.
            Rows[row * ROW_BYTES + c] = static_cast<unsigned char>(Closest_Color(r, g, b, In_Remap(c)));
        }
    }
}

int VoxelPaletteLibrary::Closest_Color(float r, float g, float b, bool in_remap) const {
    int best = in_remap ? int(RemapStart) : 1;
    float best_distance = 100000.0f;
    for (int k = 1; k < 256; ++k) {
        // Only candidates on the same side of the remap range compete, even when a colour on the
        // other side is nearer.
        if (In_Remap(k) != in_remap) continue;
        float const dr = float(Colors[k].Red) - r, dg = float(Colors[k].Green) - g,
                    db = float(Colors[k].Blue) - b;
        float const distance = dr * dr + dg * dg + db * db;
        // Distances are squared, which keeps their order without a root: differences of 10, 0 and
        // 5 give 125. On a tie the lower index wins.
        if (distance < best_distance) {
            best_distance = distance;
            best = k;
        }
    }
    return best;
}

// Unlike the search above, this one ignores the remap range and lets index 0 be chosen.
int VoxelPaletteLibrary::Closest_Color(float r, float g, float b) const {
    int best = 0;
    float best_distance = 100000.0f;
    for (int k = 0; k < 256; ++k) {
        float const dr = float(Colors[k].Red) - r, dg = float(Colors[k].Green) - g,
                    db = float(Colors[k].Blue) - b;
        float const distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = k;
        }
    }
    return best;
}
