// The HD vehicles: the choice of scale for a game, the layers' areas, the voxel passes on a fixture
// model, the blits and copies that carry the blocks, the overlay and the 3x budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/viewhooks.h"
#include "enhancements/enhance.h"
#include "enhancements/enhancements.h"
#include "enhancements/hd_vehicles.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "graphics/blit.h"
#include "graphics/blitter.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "graphics/zbuffer.h"
#include "session/session.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/voxel_files.h"

namespace {

// Passing position 0 to rfind makes it match the prefix only at the start of a line, so a line
// that merely mentions the tag further in is dropped. Each kept line ends in a newline, and a log
// with none of them gives "", which the cases compare against to show that nothing was said.
std::string Hd_Lines(std::string const& log) {
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("hd-vehicles: ", 0) == 0) out += line + "\n";
    return out;
}

// Every 1x pixel of a surface, row by row.
std::vector<uint16_t> Hd_Pixels_Of(Surface& s) {
    // The pixel (x, y) ends up at index y * width + x, without the padding a stride may add, so
    // cases index the result with the plain width: [6 * 16 + 6] is pixel (6, 6) of a 16-wide
    // surface. One-byte pixels are widened to 16 bits with a zero high byte.
    std::vector<uint16_t> out;
    auto* p = static_cast<unsigned char*>(s.Lock({0, 0}));
    for (int y = 0; y < s.Get_Height(); ++y)
        for (int x = 0; x < s.Get_Width(); ++x) {
            unsigned char const* at = p + y * s.Stride() + x * s.Bytes_Per_Pixel();
            uint16_t v = at[0];
            // Copied by memcpy because the byte pointer carries no promise of 16-bit alignment or
            // type.
            if (s.Bytes_Per_Pixel() == 2) std::memcpy(&v, at, 2);
            out.push_back(v);
        }
    s.Unlock();
    return out;
}

// Writes the 1x picture and calls no layer function itself, so cases use it to stand for drawing
// the layer was not told about: the pixel then differs from the layer's expected value. On a
// one-byte surface only the low byte of the value is kept.
void Hd_Put(Surface& s, int x, int y, uint16_t v) {
    auto* p = static_cast<unsigned char*>(s.Lock({0, 0})) + y * s.Stride() + x * s.Bytes_Per_Pixel();
    if (s.Bytes_Per_Pixel() == 1)
        *p = uint8_t(v);
    else
        std::memcpy(p, &v, 2);
    s.Unlock();
}

// Gives the 1x pixel its value and a valid block (row by row) in the surface's layer.
void Hd_Block(Surface& s, int x, int y, uint16_t v, std::vector<uint16_t> const& block) {
    // The pixel is written before the block, and the same value goes into expected below; a block
    // counts as valid only while covered is set and expected equals the pixel's present value.
    Hd_Put(s, x, y, v);
    hd::Layer* layer = hd::make(s);
    // This leaves only the helper when no layer can be had; the calling case goes on, with its
    // failure recorded. Cases that run with HD off therefore use Hd_Put instead.
    ASSERT_NE(layer, nullptr);
    // The block passed in must hold at least scale * scale words, 4 at 2x and 9 at 3x, because
    // nothing here checks its length.
    int const S = layer->scale;
    // Rows of one block lie hd_pitch words apart in the layer, not S apart. On a 16-wide surface
    // at 2x the pitch is 32, so the words of a block are at 0, 1, 32 and 33 from its start.
    for (int j = 0; j < S; ++j)
        for (int i = 0; i < S; ++i) layer->block(x, y)[j * layer->hd_pitch() + i] = block[size_t(j * S + i)];
    size_t const at = size_t(y) * layer->width + x;
    layer->covered[at] = 1;
    layer->expected[at] = v;
    // Kind 0 is the one the statistics line prints as "vehicles", which is why cases using this
    // helper look for their pixels under kind_shown(0).
    layer->kind[at] = 0;
    // The area has to grow with the block: the overlay writes only inside the layer's areas, so a
    // covered pixel outside them would not be shown.
    layer->grow(x, y, x + 1, y + 1);
}

// 5-6-5 widened by repeating each channel's top bits, worked by hand for the values used.
uint32_t Hd_Argb(uint16_t p) {
    // The top byte stays 0, which is how the overlay marks a transparent pixel; cases OR in
    // 0xFF000000 for an opaque one. For 0x8000, red is 16, and (16 << 3) | (16 >> 2) = 128 | 4 =
    // 132, so the result is 0x840000.
    uint32_t const r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// Gives a different value for each index from 0 to 255 without overflow: 5 becomes 0x1145 and 255
// becomes 0x50BF. None equals the backgrounds 0x0000 and 0x0001 that the blit cases fill with, so
// a translated pixel always differs from what lay there.
uint16_t Hd_Xlat_Of(int index) {
    return uint16_t(0x1000 + index * 0x0041);
}

// A surface of 3 bytes a pixel, which the engine's own surfaces never are.
struct HdWideSurface : BSurface {
    // The base class is built as a 2-byte surface, and the overrides then report 3 bytes and a
    // 48-byte row (16 * 3). Lock hands out this vector, so writes through it land here; 16 rows
    // need 768 bytes of the 1024.
    std::vector<unsigned char> memory = std::vector<unsigned char>(16 * 16 * 4);
    HdWideSurface() : BSurface(16, 16, 2) {}
    void* Lock(Point2D const& point) override {
        // Counted by hand because this override replaces the base's Lock, while Unlock is still
        // the base's.
        ++LockCount;
        return memory.data() + point.Y * 48 + point.X * 3;
    }
    int Bytes_Per_Pixel() const override { return 3; }
    int Stride() const override { return 48; }
};

// What one call of the overlay gave: the HD picture, the areas it reported as x, y, width and
// height in 1x pixels, and whether it had anything to show.
struct HdOverlay {
    std::vector<uint32_t> argb;
    int32_t areas[64 * 4] = {};
    int count = 0;
    bool shown = false;
    int S = 2, width = 0;
    // Takes HD coordinates, so 1x pixel (6, 6) at 2x is read at (12, 12) to (13, 13).
    uint32_t at(int x, int y) const { return argb[size_t(y) * width * S + x]; }
};

// Presents the surface as the game's picture. The pixels are copied out first, so validity is
// judged against the surface as it is at this call, including anything drawn over it since its
// blocks were made. The overlay looks at the layer of VisibleSurface, so a case has to point that
// at the surface beforehand.
HdOverlay Hd_Present(Surface& s) {
    HdOverlay o;
    o.S = tv2_hd_scale();
    o.width = s.Get_Width();
    // The filler is recognisable: its top byte 0xDE is neither the 0xFF of an opaque word nor the
    // 0 of a transparent one, so words the overlay did not write can be told from both.
    o.argb.assign(size_t(s.Get_Width()) * s.Get_Height() * o.S * o.S, 0xDEADBEEFu);
    std::vector<uint16_t> frame = Hd_Pixels_Of(s);
    // The second argument is the picture's pitch in bytes, hence width * 2, while the sizes after
    // it are in pixels.
    o.shown = tv2_hd_overlay(frame.data(), s.Get_Width() * 2, s.Get_Width(), s.Get_Height(), o.argb.data(),
                             o.areas, 64, &o.count);
    return o;
}

uint64_t hd_fake_now = 0;
uint64_t hd_fake_step = 0;
// Time moves only when it is read, by one step a reading. Two successive readings around a piece
// of work are therefore exactly hd_fake_step microseconds apart, however long the work really
// took.
uint64_t Hd_Fake_Clock() {
    return hd_fake_now += hd_fake_step;
}

// The members are built in the order declared and each relies on the one before: the file reads
// from the bytes, and the library is loaded from the file. Reordering them would load from memory
// that is not filled yet.
struct HdLoadedModel {
    std::vector<uint8_t> bytes;
    RAMFileClass file;
    VoxelLibrary lib;
    explicit HdLoadedModel(fixtures::VoxelModel const& model)
        : bytes(fixtures::vxl_file(model)), file(bytes.data(), int(bytes.size())), lib(file, 0) {}
};

// Each case starts with HD state reset, an ordinary single-player session and no depth or alpha
// buffer. The globals the cases change are saved here and put back in TearDown, so cases do not
// depend on the order they run in.
struct HdCase : ::testing::Test {
    void SetUp() override {
        setenv("TV2_NATIVE_HD_STATS", "1", 1);
        // Cleared so that a budget set in the caller's environment cannot move the 8.00 ms that
        // the budget case expects.
        unsetenv("TV2_NATIVE_HD_BUDGET_MS");
        hd::reset();
        saved_type = Session.Type;
        Session.Type = GAME_NORMAL;
        saved_visible = VisibleSurface;
        saved_depth = DepthBuffer;
        saved_alpha = AlphaBuffer;
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
        for (int i = 0; i < 256; ++i) xlat[i] = Hd_Xlat_Of(i);
    }
    void TearDown() override {
        hd::reset();
        Session.Type = saved_type;
        // Cases point this at a surface local to their body, which is already destroyed by now, so
        // the saved pointer must come back before anything else uses it.
        VisibleSurface = saved_visible;
        DepthBuffer = saved_depth;
        AlphaBuffer = saved_alpha;
        unsetenv("TV2_NATIVE_ENHANCEMENTS");
        // Follows the unsetenv so that the next reading of the settings no longer finds the row
        // this case had set.
        enhancements::reset_run();
    }
    // A game start with that setting; its log's HD lines.
    static std::string Start(char const* setting) {
        // Runs the two steps of a game start under separate captures: reading the setting, whose
        // output is discarded, then the start itself, whose HD lines are returned. GoogleTest
        // allows one stderr capture at a time, so this must not be called while a case is
        // capturing. State carries over between calls, since hd::reset() is not called here.
        std::string rows = std::string("hdvehicles=") + setting;
        setenv("TV2_NATIVE_ENHANCEMENTS", rows.c_str(), 1);
        // The settings are forgotten so that the row just put in the environment is read again;
        // without it a second call in one case would keep the first call's choice.
        enhancements::reset_run();
        ::testing::internal::CaptureStderr();
        tv2_enh_hd_vehicles();
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::CaptureStderr();
        RB_Hd_Vehicles_Start();
        return Hd_Lines(::testing::internal::GetCapturedStderr());
    }
    // Goes through Bit_Blit, the entry that adds the HD work, with both surfaces' full rectangles
    // as bounds. Cases that need the ordinary result alone call Bit_Blit_Core_Native with the same
    // arguments instead.
    bool Blit(Surface& dst, TRect<int> d, Surface& src, TRect<int> s, Blitter const& blitter) {
        return Bit_Blit(dst, dst.Get_Rect(), d, src, src.Get_Rect(), s, blitter, 0, ZGRADIENT_2, 1000,
#if TV2_EDITION_QM
                        0,
#endif
                        0);
    }
    // The number of HD blits since the last hd::reset(). An ordinary blit does not add to it, and
    // neither does a plain copy that merely carries blocks along.
    long Blits() {
        long r = 0, b = 0, p = 0, sh = 0, m = 0;
        tv2_hd_counts(&r, &b, &p, &sh, &m);
        return b;
    }

    GameType saved_type{};
    Surface* saved_visible = nullptr;
    ZBuffer* saved_depth = nullptr;
    ABuffer* saved_alpha = nullptr;
    uint16_t xlat[256];
};

// The starts run in sequence on the same state, and a line appears only where the scale differs
// from that of the start before. The steps are 2x (3x cut down for the network game), 3x, 3x, 2x,
// 2x, off, off, so the repeats at 3x, 2x and off must each give an empty log.
TEST_F(HdCase, AGameStartChoosesTheScaleAndSaysEachChangeOnce) {
    Session.Type = GAME_IPX;
    EXPECT_EQ(Start("3"),
              "hd-vehicles: 3x chosen, 2x for this network game\nhd-vehicles: 2x for this game\n");
    EXPECT_TRUE(RB_Hd_Vehicles_Active());
    EXPECT_EQ(tv2_hd_scale(), 2);
    Session.Type = GAME_SKIRMISH;
    EXPECT_EQ(Start("3"), "hd-vehicles: 3x for this game\n");
    EXPECT_EQ(tv2_hd_scale(), 3);
    EXPECT_EQ(Start("3"), "");
    EXPECT_EQ(Start("2"), "hd-vehicles: 2x for this game\n");
    EXPECT_EQ(Start("2"), "");
    EXPECT_EQ(Start("off"), "hd-vehicles: off for this game\n");
    EXPECT_FALSE(RB_Hd_Vehicles_Active());
    EXPECT_EQ(Start("off"), "");
}

TEST_F(HdCase, AGameLoadStartsThemThroughTheMapZoom) {
    setenv("TV2_NATIVE_ENHANCEMENTS", "hdvehicles=2", 1);
    enhancements::reset_run();
    ::testing::internal::CaptureStderr();
    // Called once under a capture of its own so that whatever reading the setting prints stays out
    // of the log compared below.
    tv2_enh_hd_vehicles();
    ::testing::internal::GetCapturedStderr();
    // Loading the zoom may change this global, so it is put back before the expectations; a
    // failure there then cannot leave it altered for later cases.
    MapZoomState const saved = MapZoom;
    ::testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    Qm_Map_Zoom_Load();
#else
    RB_Map_Zoom_Load();
#endif
    std::string const log = Hd_Lines(::testing::internal::GetCapturedStderr());
    MapZoom = saved;
    EXPECT_EQ(log, "hd-vehicles: 2x for this game\n");
    EXPECT_TRUE(RB_Hd_Vehicles_Active());
    EXPECT_EQ(tv2_hd_scale(), 2);
}

TEST_F(HdCase, LayersKeepTheirAreasAndAreFewAndBounded) {
    // The expected values are -256 * i / S rounded to the nearest whole number, the shift of
    // sample i in 256ths of a pixel: 256 / 3 = 85.33 gives -85 and 512 / 3 = 170.67 gives -171.
    // Sample 0 has no shift, so it falls where the 1x render's does.
    EXPECT_EQ(hd::offset_for(0, 2), 0);
    EXPECT_EQ(hd::offset_for(1, 2), -128);
    EXPECT_EQ(hd::offset_for(1, 3), -85);
    EXPECT_EQ(hd::offset_for(2, 3), -171);

    Start("2");
    // The passes' work area: the render's rectangle and a margin, inside the draw buffer.
    VoxelDrawSystem::Reset();
    Vector3 centre(0, 0, 0);
    // The margin is 2 pixels before the rectangle and 3 after it. Here 0 - 2 is cut to 0 and 10 +
    // 3 gives 13; for the second rectangle 240 - 2 = 238 and 245 - 2 = 243, while 255 + 3 = 258 is
    // cut to the buffer's 256.
    RB_Hd_Voxel_Passes(TRect<int>(0, 0, 10, 10), centre, nullptr);
    hd::Layer* buffer = hd::find(&VoxelDrawSystem::Get_Surface());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->bounds.x0, 0);
    EXPECT_EQ(buffer->bounds.y0, 0);
    EXPECT_EQ(buffer->bounds.x1, 13);
    EXPECT_EQ(buffer->bounds.y1, 13);
    RB_Hd_Voxel_Passes(TRect<int>(240, 245, 15, 10), centre, nullptr);
    EXPECT_EQ(buffer->bounds.x0, 238);
    EXPECT_EQ(buffer->bounds.y0, 243);
    EXPECT_EQ(buffer->bounds.x1, 256);
    EXPECT_EQ(buffer->bounds.y1, 256);

    BSurface big(300, 300, 2);
    hd::Layer* layer = hd::make(big);
    ASSERT_NE(layer, nullptr);
    // Sixty-four single pixels on a grid of 4, so that no two touch and each takes an area of its
    // own, filling the list.
    for (int i = 0; i < 64; ++i)
        layer->grow((i % 8) * 4 + 1, (i / 8) * 4 + 1, (i % 8) * 4 + 2, (i / 8) * 4 + 2);
    EXPECT_EQ(layer->area_count, 64);
    layer->grow(2, 1, 3, 2); // touches the first
    EXPECT_EQ(layer->area_count, 64);
    // Touches no area and finds the list full, so everything is merged into one box around the
    // lot: from the first pixel's (1, 1) to this one's (210, 210).
    layer->grow(200, 200, 210, 210);
    EXPECT_EQ(layer->area_count, 1);
    EXPECT_EQ(layer->areas[0].x0, 1);
    EXPECT_EQ(layer->areas[0].y0, 1);
    EXPECT_EQ(layer->areas[0].x1, 210);
    EXPECT_EQ(layer->areas[0].y1, 210);
    // Coordinates before the surface's edge are cut to 0 rather than stored, since areas are later
    // used as indices into the layer.
    layer->grow(-5, -5, 3, 3);
    EXPECT_EQ(layer->bounds.x0, 0);
    // Marks each pixel from 1 to 209 both ways, just inside the merged area. After clear() the
    // flags of the whole 300 x 300 layer are read, so one left behind anywhere is caught.
    for (int y = 1; y < 210; ++y) std::fill_n(&layer->covered[size_t(y) * 300 + 1], 209, 1);
    layer->clear();
    EXPECT_TRUE(layer->bounds.empty());
    EXPECT_EQ(layer->area_count, 0);
    for (size_t i = 0; i < layer->covered.size(); ++i) ASSERT_EQ(layer->covered[i], 0) << i;

    // A surface 8193 pixels wide is refused by its size, while layers are still to be had, and
    // takes no place among the sixteen.
    BSurface huge(8193, 4, 2);
    EXPECT_EQ(hd::make(huge), nullptr);

    // Sixteen layers at most: the draw buffer, `big`, and fourteen more.
    std::vector<std::unique_ptr<BSurface>> more;
    for (int i = 0; i < 14; ++i) {
        more.push_back(std::make_unique<BSurface>(8, 8, 2));
        ASSERT_NE(hd::make(*more.back()), nullptr) << i;
    }
    BSurface seventeenth(8, 8, 2);
    EXPECT_EQ(hd::make(seventeenth), nullptr);
    BSurface source(8, 8, 1);
    source.Fill(0);
    // The source's layer is one too many as well; give the draw buffer's layer a block to blit.
    Hd_Put(VoxelDrawSystem::Get_Surface(), 1, 1, 7);
    buffer->covered[1 * 256 + 1] = 1;
    buffer->expected[1 * 256 + 1] = 7;
    buffer->grow(1, 1, 2, 2);
    seventeenth.Fill(0x1234);
    BlitTransXlat<unsigned short> blitter(xlat);
    // With no layer to be had for the target the blit must still succeed as the ordinary one.
    // Source pixel (1, 1) lands at index 1 * 8 + 1 = 9 with its translated colour, and a source 0
    // leaves the 0x1234 beneath.
    EXPECT_TRUE(Blit(seventeenth, TRect<int>(0, 0, 4, 4), VoxelDrawSystem::Get_Surface(),
                     TRect<int>(0, 0, 4, 4), blitter));
    EXPECT_EQ(hd::find(&seventeenth), nullptr);
    EXPECT_EQ(Hd_Pixels_Of(seventeenth)[9], Hd_Xlat_Of(7));
    EXPECT_EQ(Hd_Pixels_Of(seventeenth)[0], 0x1234);
    // The draw buffer is shared by the whole program and outlives this case, so the pixel is put
    // back to 0.
    Hd_Put(VoxelDrawSystem::Get_Surface(), 1, 1, 0);
}

class HdPasses : public HdCase {
protected:
    void SetUp() override {
        HdCase::SetUp();
        Set_Voxel_Light_Angle(DefaultLightAngle);
        Init_Voxel_Matrices();
        VoxelDrawSystem::EnableZBuffer = 0;
        VoxelDrawSystem::EnableLighting = 0;
        Init_Normal_Lookup();
        // The | 1 makes each entry odd and so never 0. A 0 in the draw buffer can then only mean
        // that nothing was drawn there, which the counts of coloured pixels rely on.
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 256; ++c) VoxelPaletteTranslateTable[r * 256 + c] = uint8_t((c + 11 * r) | 1);
    }
    static Matrix3D Turned() {
        Matrix3D m;
        m.Make_Identity();
        m.Rotate_Z(0.6f);
        return m;
    }
    // One draw of the 4 × 4 × 4 block of one colour; the draw buffer after it.
    std::vector<uint8_t> Draw(HdLoadedModel& model) {
        // The draw buffer and depth grid are shared and keep the last picture, so both are cleared
        // before the object is prepared and rendered; otherwise a second draw would be compared
        // with leftovers of the first. The result is a copy, which later draws cannot change.
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Clear_Z_Buffer();
        VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, Turned());
        rendered = VoxelDrawSystem::Render();
        return std::vector<uint8_t>(VoxelDrawBuffer, VoxelDrawBuffer + VOXEL_BUFFER_SIZE);
    }
    static fixtures::VoxelModel Block() {
        fixtures::VoxelSection cube(4, 4, 4, 1);
        for (int& cell : cube.cells) cell = 40;
        fixtures::VoxelModel model;
        model.sections.push_back(cube);
        return model;
    }
    VoxelDrawSystem::RenderResult rendered{};
};

// With depth off and on: the draw buffer and the depth grid after the passes are the 1x render's.
TEST_F(HdPasses, EachScaleRendersTheDrawAgainAndLeavesTheGamesPicture) {
    // The plain picture is drawn first with HD off, then the same object is drawn at 2x and at 3x
    // and must leave the same bytes in both buffers. The HD passes may use those buffers only if
    // they restore them.
    HdLoadedModel model(Block());
    for (int depth : {0, 1}) {
        SCOPED_TRACE(depth);
        VoxelDrawSystem::EnableZBuffer = depth;
        hd::reset();
        std::vector<uint8_t> const plain = Draw(model);
        std::vector<uint8_t> const plain_depth(VoxelDrawZBuffer, VoxelDrawZBuffer + VOXEL_BUFFER_SIZE);
        int coloured = 0, deep = 0;
        for (uint8_t c : plain) coloured += c != 0;
        for (uint8_t z : plain_depth) deep += z != 0;
        ASSERT_GT(coloured, 10);
        EXPECT_EQ(deep > 0, depth == 1);
        for (char const* setting : {"2", "3"}) {
            SCOPED_TRACE(setting);
            // Drops the counters and the layer of the scale before, so that exactly one render is
            // counted below and no block of another size is read.
            hd::reset();
            Start(setting);
            int const S = tv2_hd_scale();
            RB_Hd_Owner(1);
            EXPECT_EQ(Draw(model), plain);
            EXPECT_TRUE(std::equal(plain_depth.begin(), plain_depth.end(), VoxelDrawZBuffer));
            long renders = 0;
            tv2_hd_counts(&renders, nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(renders, 1);
            EXPECT_EQ(hd::kind_renders(0), 1);
            hd::Layer* layer = hd::find(&VoxelDrawSystem::Get_Surface());
            ASSERT_NE(layer, nullptr);
            int sub_pixels = 0, left_zero = 0;
            for (int y = layer->bounds.y0; y < layer->bounds.y1; ++y)
                for (int x = layer->bounds.x0; x < layer->bounds.x1; ++x) {
                    uint16_t const* block = layer->block(x, y);
                    uint8_t const c = plain[size_t(y) * 256 + x];
                    // The first sample has no shift, so the first word of each block has to be the
                    // 1x colour, 0 included.
                    ASSERT_EQ(block[0], c) << x << "," << y;
                    for (int j = 0; j < S; ++j)
                        for (int i = 0; i < S; ++i) {
                            uint16_t const v = block[j * layer->hd_pitch() + i];
                            if ((i || j) && v != 0) ++sub_pixels;
                            // Counts HD words left empty inside a coloured pixel. Only 3x is held
                            // to having none, where counter 6 must also have moved; at 2x such
                            // holes are allowed.
                            if (c != 0 && v == 0) ++left_zero;
                            // No shadow was drawn, so nothing was closed with index 1.
                            ASSERT_TRUE(v == 0 || v == plain[size_t(y) * 256 + x] || v > 1) << v;
                        }
                    // Each pixel of the work area is covered, also where nothing was drawn at 1x.
                    // A pixel of colour 0 may still hold HD samples from an edge that only just
                    // reaches it, and the blits later carry those over as the rim.
                    EXPECT_EQ(layer->covered[size_t(y) * 256 + x], 1);
                    EXPECT_EQ(layer->expected[size_t(y) * 256 + x], c);
                }
            EXPECT_GT(sub_pixels, coloured);
            if (S == 3) {
                EXPECT_EQ(left_zero, 0);
                EXPECT_GT(hd::count(6), 0);
            }
        }
    }
}

// The samples stand at even HD positions from 6 to 16. The gaps between them must become 1, while
// position 17 stays 0 although it lies in the box and in the same 1x pixel as 16, so the shape
// does not grow.
TEST_F(HdPasses, AShadowsGapsAreClosedWithoutWideningIt) {
    Start("3");
    BSurface s(16, 16, 1);
    hd::Layer* layer = hd::make(s);
    ASSERT_NE(layer, nullptr);
    int const P = layer->hd_pitch();
    // Samples every second HD pixel over a 4 × 4 block of 1x pixels (HD 12 × 12 from (6, 6)).
    for (int y = 6; y < 18; y += 2)
        for (int x = 6; x < 18; x += 2) layer->pixels[size_t(y) * P + x] = 1;
    std::vector<uint16_t> const before = layer->pixels;
    hd::close_shadow(*layer, hd::Box{1, 1, 7, 7});
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            uint16_t const v = layer->pixels[size_t(y) * P + x];
            bool const inside = x >= 6 && x <= 16 && y >= 6 && y <= 16;
            // Words at multiples of 3 both ways are the first words of their blocks, which belong
            // to the 1x render and are left alone. (9, 9) was 0 and stays 0, though its neighbour
            // (10, 9) is filled.
            bool const on_grid = x % 3 == 0 && y % 3 == 0;
            if (!inside)
                EXPECT_EQ(v, 0) << x << "," << y;
            else if (!on_grid)
                EXPECT_EQ(v, 1) << x << "," << y;
            else
                EXPECT_EQ(v, before[size_t(y) * P + x]) << x << "," << y;
        }
}

TEST_F(HdCase, BlitsCarryTheBlocksAndAnyLaterDrawingWins) {
    Start("2");
    BSurface src(8, 8, 1), dst(16, 16, 2), copy(16, 16, 2);
    src.Fill(0);
    dst.Fill(0x0001);
    copy.Fill(0x0002);
    // The blit below shifts by (4, 4), so this pixel lands at (6, 6) of the target and the one
    // beside it at (7, 6).
    Hd_Block(src, 2, 2, 5, {5, 6, 7, 8});
    // A source 0 beside it whose block reaches over the rim.
    Hd_Block(src, 3, 2, 0, {9, 0, 0, 0});
    BlitTransXlat<unsigned short> blitter(xlat);
    ASSERT_TRUE(Blit(dst, TRect<int>(4, 4, 8, 8), src, TRect<int>(0, 0, 8, 8), blitter));
    EXPECT_EQ(Hd_Pixels_Of(dst)[6 * 16 + 6], Hd_Xlat_Of(5));
    hd::Layer* layer = hd::find(&dst);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->covered[6 * 16 + 6], 1);
    EXPECT_EQ(layer->expected[6 * 16 + 6], Hd_Xlat_Of(5));
    uint16_t const* block = layer->block(6, 6);
    EXPECT_EQ(block[0], Hd_Xlat_Of(5));
    EXPECT_EQ(block[1], Hd_Xlat_Of(6));
    EXPECT_EQ(block[32], Hd_Xlat_Of(7));
    EXPECT_EQ(block[33], Hd_Xlat_Of(8));
    // The rim: unchanged at 1x, its block holds the HD sample and the destination elsewhere.
    EXPECT_EQ(Hd_Pixels_Of(dst)[6 * 16 + 7], 0x0001);
    EXPECT_EQ(layer->covered[6 * 16 + 7], 1);
    uint16_t const* rim = layer->block(7, 6);
    // Only the word with an HD sample is translated; words that are 0 in the source take the
    // target's own 0x0001. Without the rim the finer outline would be cut off along the 1x edge.
    EXPECT_EQ(rim[0], Hd_Xlat_Of(9));
    EXPECT_EQ(rim[1], 0x0001);
    EXPECT_EQ(rim[33], 0x0001);
    // Pixels far from anything drawn are not taken.
    EXPECT_EQ(layer->covered[10 * 16 + 10], 0);
    EXPECT_EQ(Blits(), 1);

    VisibleSurface = &dst;
    HdOverlay o = Hd_Present(dst);
    EXPECT_TRUE(o.shown);
    EXPECT_EQ(o.at(12, 12), 0xFF000000u | Hd_Argb(Hd_Xlat_Of(5)));
    EXPECT_EQ(o.at(13, 13), 0xFF000000u | Hd_Argb(Hd_Xlat_Of(8)));
    EXPECT_EQ(o.at(12, 12) >> 24, 0xFFu);
    EXPECT_EQ(o.at(14, 12) >> 24, 0xFFu); // the rim
    EXPECT_EQ(o.at(0, 0) >> 24, 0xDEu);   // outside every area: not written

    // A plain 16-bit copy carries the blocks; an overlay of its target shows them.
    BlitPlain<unsigned short> plain;
    // Blits() is still 1 near the end of this case, so a plain copy moves the blocks without
    // counting as an HD blit.
    ASSERT_TRUE(Blit(copy, TRect<int>(0, 0, 16, 16), dst, TRect<int>(0, 0, 16, 16), plain));
    hd::Layer* copied = hd::find(&copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->block(6, 6)[1], Hd_Xlat_Of(6));
    VisibleSurface = &copy;
    HdOverlay c = Hd_Present(copy);
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.at(12, 12), o.at(12, 12));
    EXPECT_EQ(c.at(13, 13), o.at(13, 13));
    // The copy behind a surface-to-surface copy of the display does the same.
    BSurface third(16, 16, 2);
    third.Fill(0);
    BlitPlain<unsigned short> copier;
    // The copy itself as DirectDraw makes it, then the layer's part; a pixel the copy did not
    // bring (here a transparent copy's hole) gets no block.
    Bit_Blit_Core_Native(third, third.Get_Rect(), TRect<int>(2, 2, 8, 8), dst, dst.Get_Rect(),
                         TRect<int>(4, 4, 8, 8), copier, 0, ZGRADIENT_2, 1000,
#if TV2_EDITION_QM
                         0,
#endif
                         0);
    // Rectangle (4, 4) goes to (2, 2), so the rim pixel (7, 6) arrives at (5, 4). Giving it
    // another colour before the call stands for a pixel the copy left out; RB_Hd_Copied must run
    // after the pixels are in place, because it compares them with the source's.
    Hd_Put(third, 5, 4, 0x7777);
    RB_Hd_Copied(&third, TRect<int>(2, 2, 8, 8), &dst, TRect<int>(4, 4, 8, 8));
    hd::Layer* moved = hd::find(&third);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->block(4, 4)[1], Hd_Xlat_Of(6));
    EXPECT_EQ(moved->expected[4 * 16 + 4], Hd_Xlat_Of(5));
    EXPECT_EQ(moved->covered[4 * 16 + 5], 0);

    // Drawing over one pixel: the overlay is transparent there with its 1x colour.
    VisibleSurface = &dst;
    // The layer is not told about this fill. The pixel simply no longer equals its expected value,
    // so its block is passed over and the overlay holds the new red with a 0 top byte, while the
    // rim beside it is still valid.
    dst.Fill_Rect(TRect<int>(6, 6, 1, 1), 0xF800);
    HdOverlay after = Hd_Present(dst);
    EXPECT_EQ(after.at(12, 12), 0x00FF0000u);
    EXPECT_EQ(after.at(13, 13), 0x00FF0000u);
    EXPECT_EQ(after.at(14, 12) >> 24, 0xFFu);

    // A non-plain blit from a surface without a layer leaves the layer; what it changed no longer shows.
    BSurface bare(8, 8, 1);
    bare.Fill(0);
    // The only non-zero source pixel lands on the rim at (7, 6), HD (14, 12), and changes it. The
    // layer's flags and expected values stay as they were; the difference in colour alone is what
    // hides the block.
    Hd_Put(bare, 3, 2, 4);
    std::vector<uint8_t> covered_before = layer->covered;
    std::vector<uint16_t> expected_before = layer->expected;
    ASSERT_TRUE(Blit(dst, TRect<int>(4, 4, 8, 8), bare, TRect<int>(0, 0, 8, 8), blitter));
    EXPECT_EQ(layer->covered, covered_before);
    EXPECT_EQ(layer->expected, expected_before);
    HdOverlay changed = Hd_Present(dst);
    EXPECT_EQ(changed.at(14, 12) >> 24, 0u);
    EXPECT_EQ(Blits(), 1);

    // A destination of 3 bytes a pixel gets no HD work.
    HdWideSurface wide;
    Blit(wide, TRect<int>(0, 0, 8, 8), src, TRect<int>(0, 0, 8, 8), blitter);
    EXPECT_EQ(hd::find(&wide), nullptr);
    EXPECT_EQ(Blits(), 1);
}

// An HD blit over rows 1 to 40 pixels wide from source columns 0 to 3 onto destination columns
// 0 to 6, for each pair of pixel sizes: every HD word of every taken pixel is the blitter's rule
// applied to the source's block (or its 1x pixel where the block is not valid) over the
// destination's block (or its pixel before); a pixel is taken where the blit changed it or where
// its source is 0 beside a changed one; any other pixel keeps what its layer had.
template <class Source, class Dest> struct HdBlitCase {
    char const* name;
    Blitter const& blitter;
    // The blitter's rule for one word (source, destination before).
    uint16_t (*rule)(uint16_t, uint16_t, uint16_t const*);
};

// Works out the expected layer from copies taken before the blit and compares it word by word.
// Block loops and block contents are written for 2x2, so the caller has to start a 2x game first.
// A failed assertion ends this call only, not the test that made it.
template <class Source, class Dest>
void Hd_Check_Blits(HdCase& test, HdBlitCase<Source, Dest> const& c, uint16_t const* xlat) {
    int const sb = int(sizeof(Source)), db = int(sizeof(Dest));
    BSurface src(48, 3, sb), dst(64, 5, db);
    for (int sx = 0; sx < 4; ++sx)
        for (int w = 1; w <= 40; ++w) {
            // Runs through 0 to 6 as the width changes, so rows begin at differing places in the
            // target. The largest reach is 6 + 40 = 46 of 64 columns, and 3 + 40 = 43 of 48 in the
            // source, so nothing is clipped.
            int const dx = (w * 3 + sx) % 7, dy = 1;
            uint16_t const mask = db == 1 ? 0xFF : 0xFFFF;
            src.Fill(0);
            dst.Fill(0);
            hd::Layer* from = hd::make(src);
            hd::Layer* onto = hd::make(dst);
            ASSERT_NE(from, nullptr);
            ASSERT_NE(onto, nullptr);
            // The surfaces outlive the loop and so do their layers; clearing removes the blocks
            // and areas of the round before.
            from->clear();
            onto->clear();
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 48; ++x) {
                    int const k = x * 7 + y * 13 + w;
                    // Runs of 0 in both directions, so that each side of a 0 is at times its only
                    // changed neighbour.
                    uint32_t const h =
                        uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(w) * 83492791u;
                    // Five of every nine hash values give a transparent 0, so drawn pixels and
                    // gaps mix irregularly along and across the rows.
                    uint16_t const v =
                        (h >> 7) % 9 < 5 ? 0 : uint16_t((k * 37 + 1) & (sb == 1 ? 0xFF : 0xFFFF));
                    uint16_t const zero_or = k % 3 == 0 ? 0 : uint16_t(v + 3);
                    Hd_Block(src, x, y, v,
                             {uint16_t(v & (sb == 1 ? 0xFF : 0xFFFF)),
                              uint16_t(zero_or & (sb == 1 ? 0xFF : 0xFFFF)),
                              uint16_t((v * 3 + 1) & (sb == 1 ? 0xFF : 0xFFFF)),
                              uint16_t(k % 4 == 1 ? 0 : v)});
                    size_t const at = size_t(y) * 48 + x;
                    from->kind[at] = uint8_t(k & 3);
                    // Two ways for a source block to be invalid: not covered, or covered with an
                    // expected value that no longer matches the pixel. In both the blit has to use
                    // the 1x pixel for all four words.
                    if (k % 11 == 4) from->covered[at] = 0;
                    if (k % 13 == 6) from->expected[at] = uint16_t(v + 1);
                }
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 64; ++x) {
                    int const k = x * 5 + y * 3 + w;
                    uint16_t const v = uint16_t((k * 101 + 7) & mask);
                    Hd_Put(dst, x, y, v);
                    // A third of the target pixels hold a block already, with words that differ
                    // from the 1x pixel, so blending over the wrong one of the two shows up. Every
                    // seventh k among them is given a stale expected value and must count as
                    // having no block.
                    if (k % 3 == 0) {
                        Hd_Block(dst, x, y, v,
                                 {uint16_t((v + 1) & mask), uint16_t((v + 2) & mask),
                                  uint16_t((v + 3) & mask), uint16_t((v + 4) & mask)});
                        size_t const at = size_t(y) * 64 + x;
                        onto->kind[at] = 3;
                        if (k % 7 == 0) onto->expected[at] = uint16_t(v ^ 1);
                    }
                }
            std::vector<uint16_t> const src_pixels = Hd_Pixels_Of(src), before = Hd_Pixels_Of(dst);
            // A full copy, since the blit rewrites the layer in place and both the blended words
            // and the untouched pixels are checked against its earlier content.
            hd::Layer const was = *onto;
            ASSERT_TRUE(test.Blit(dst, TRect<int>(dx, dy, w, 3), src, TRect<int>(sx, 0, w, 3), c.blitter));
            std::vector<uint16_t> const now = Hd_Pixels_Of(dst);
            onto = hd::find(&dst);
            ASSERT_NE(onto, nullptr);
            // Judged from the two pictures, not from the source: a non-zero source that lands on
            // its own colour has changed nothing. Neighbours outside the blit's rectangle count as
            // unchanged, so a 0 at its border is taken only on account of pixels inside.
            auto const changed = [&](int x, int y) {
                if (x < 0 || x >= w || y < 0 || y >= 3) return false;
                size_t const at = size_t(y + dy) * 64 + x + dx;
                return now[at] != before[at];
            };
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) {
                    size_t const si = size_t(y) * 48 + x + sx, di = size_t(y + dy) * 64 + x + dx;
                    uint16_t const s1 = src_pixels[si], b1 = before[di];
                    ASSERT_EQ(now[di], uint16_t(c.rule(s1, b1, xlat) & mask))
                        << c.name << " 1x " << x << "," << y;
                    bool const taken = changed(x, y) || (s1 == 0 && (changed(x - 1, y) || changed(x + 1, y) ||
                                                                     changed(x, y - 1) || changed(x, y + 1)));
                    std::string const where = std::string(c.name) + " from " + std::to_string(sx) +
                                              " width " + std::to_string(w) + " at " + std::to_string(x) +
                                              "," + std::to_string(y);
                    if (!taken) {
                        ASSERT_EQ(onto->covered[di], was.covered[di]) << where;
                        ASSERT_EQ(onto->expected[di], was.expected[di]) << where;
                        for (int j = 0; j < 2; ++j)
                            for (int i = 0; i < 2; ++i)
                                ASSERT_EQ(
                                    onto->block(x + dx, y + dy)[j * onto->hd_pitch() + i],
                                    was.pixels[size_t((y + dy) * 2 + j) * was.hd_pitch() + (x + dx) * 2 + i])
                                    << where;
                        continue;
                    }
                    ASSERT_EQ(onto->covered[di], 1) << where;
                    ASSERT_EQ(onto->expected[di], now[di]) << where;
                    // The kind always comes from the source pixel, for the rim as well, and
                    // replaces the 3 a target block may have had.
                    ASSERT_EQ(onto->kind[di], from->kind[si]) << where;
                    bool const src_valid = from->covered[si] != 0 && from->expected[si] == s1;
                    bool const dst_valid = was.covered[di] != 0 && was.expected[di] == b1;
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i) {
                            uint16_t const s =
                                src_valid ? from->block(x + sx, y)[j * from->hd_pitch() + i] : s1;
                            // Where the target had no valid block, its single 1x colour stands for
                            // all four words, so transparent HD words show the old background.
                            uint16_t const d =
                                dst_valid
                                    ? was.pixels[size_t((y + dy) * 2 + j) * was.hd_pitch() + (x + dx) * 2 + i]
                                    : b1;
                            ASSERT_EQ(onto->block(x + dx, y + dy)[j * onto->hd_pitch() + i],
                                      uint16_t(c.rule(s, d, xlat) & mask))
                                << where << " word " << i << j;
                        }
                }
        }
}

uint16_t Hd_Rule_Xlat(uint16_t s, uint16_t d, uint16_t const* xlat) {
    // Index 0 is transparent, as in the blitter, and keeps the word beneath. Applied to HD words
    // as well, it lets one block mix drawn and see-through samples.
    return s == 0 ? d : xlat[s & 0xFF];
}

uint16_t Hd_Rule_Trans(uint16_t s, uint16_t d, uint16_t const*) {
    return s == 0 ? d : s;
}

// Covers 8-bit sources through a table and both pixel sizes copied directly. Each pair runs 4
// start columns by 40 widths, 160 blits, so that short rows, long rows and their remainders all
// occur.
TEST_F(HdCase, AnHdBlitBlendsEveryTakenBlockOnRowsOfEveryStartAndRest) {
    Start("2");
    BlitTransXlat<unsigned short> xlat_blitter(xlat);
    BlitTransXlatZReadWrite<unsigned short> depth_blitter(xlat);
    BlitTrans<unsigned short> wide_trans;
    BlitTrans<unsigned char> narrow_trans;
    Hd_Check_Blits<uint8_t, uint16_t>(*this, {"xlat", xlat_blitter, Hd_Rule_Xlat}, xlat);
    // One that tests and writes depth: with no ring every HD sub-row reads "nothing drawn" and draws.
    Hd_Check_Blits<uint8_t, uint16_t>(*this, {"xlat, depth written", depth_blitter, Hd_Rule_Xlat}, xlat);
    Hd_Check_Blits<uint16_t, uint16_t>(*this, {"16-bit", wide_trans, Hd_Rule_Trans}, xlat);
    Hd_Check_Blits<uint8_t, uint8_t>(*this, {"8-bit", narrow_trans, Hd_Rule_Trans}, xlat);
}

TEST_F(HdCase, ADisplaySurfacesCopyCarriesTheBlocks) {
    // The DirectDraw globals are replaced by the fake and restored after the inner block, so the
    // surfaces made in it are destroyed while the fake is still in place.
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* const saved_dd = DirectDrawObject;
    bool const saved_windowed = WindowedMode, saved_focus = GameInFocus;
    DirectDrawObject = &dd;
    WindowedMode = false;
    GameInFocus = true;
    Start("2");
    {
        auto* dst_fake = new gfxtest::FakeSurface(16, 16, DDSCAPS_VIDEOMEMORY);
        auto* src_fake = new gfxtest::FakeSurface(16, 16, DDSCAPS_VIDEOMEMORY);
        DSurface dst(dst_fake), src(src_fake);
        Hd_Block(src, 1, 1, 0x0123, {1, 2, 3, 4});
        Hd_Block(src, 2, 1, 0x0456, {5, 6, 7, 8});
        // DirectDraw's fake copies no pixels: the target holds the first one's value already, and
        // another value where the second lands, which therefore gets no block.
        Hd_Put(dst, 5, 6, 0x0123);
        // The shift is (+4, +5): source (1, 1) goes to (5, 6), which already holds 0x0123, and (2,
        // 1) goes to (6, 6), which does not hold 0x0456. Only the first is therefore marked, and
        // the bounds begin at x 5 and end at y 7.
        ASSERT_TRUE(dst.Blit_From(TRect<int>{4, 5, 4, 4}, src, TRect<int>{0, 0, 4, 4}, false, false));
        EXPECT_EQ(dst_fake->blts, 1); // DirectDraw's own copy, which the layer follows
        hd::Layer* layer = hd::find(&dst);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->covered[6 * 16 + 5], 1);
        EXPECT_EQ(layer->block(5, 6)[0], 1);
        EXPECT_EQ(layer->block(5, 6)[layer->hd_pitch() + 1], 4);
        EXPECT_EQ(layer->covered[6 * 16 + 6], 0);
        EXPECT_EQ(layer->bounds.x0, 5);
        EXPECT_EQ(layer->bounds.y1, 7);
    }
    DirectDrawObject = saved_dd;
    WindowedMode = saved_windowed;
    GameInFocus = saved_focus;
}

// At 2x, a source pixel has four samples and covers four target pixels when enlarged twice, so
// each target pixel takes one sample and repeats it through its whole block. Source (1, 1) covers
// (2, 2) to (3, 3), which receive 1, 2, 3 and 4 in turn.
TEST_F(HdCase, ACopyEnlargedTwiceTakesTheSamplesUnderEachPixel) {
    Start("2");
    BSurface src(8, 8, 2), dst(16, 16, 2);
    src.Fill(0);
    dst.Fill(0);
    Hd_Block(src, 1, 1, 0x0123, {1, 2, 3, 4});
    Hd_Block(src, 2, 1, 0x0456, {5, 6, 7, 8});
    // The enlarged copy as DirectDraw makes it, but for one pixel drawn over since.
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) {
            Hd_Put(dst, 2 + u, 2 + v, 0x0123);
            Hd_Put(dst, 4 + u, 2 + v, 0x0456);
        }
    // Stands for later drawing over one of the enlarged pixels: it no longer has the source's
    // colour, so it must get no block while its three neighbours do.
    Hd_Put(dst, 5, 3, 0x0001);
    RB_Hd_Copied(&dst, TRect<int>(0, 0, 16, 16), &src, TRect<int>(0, 0, 8, 8));
    hd::Layer* layer = hd::find(&dst);
    ASSERT_NE(layer, nullptr);
    int const P = layer->hd_pitch();
    // Each target pixel's block is the one HD sample of the source that it covers.
    uint16_t const samples[2][2] = {{1, 2}, {3, 4}};
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) {
            uint16_t const* block = layer->block(2 + u, 2 + v);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(block[(k / 2) * P + k % 2], samples[v][u]) << u << "," << v;
            // Expected holds the 1x colour the copy put there, not the sample in the block,
            // because that colour is what later checks compare with the picture.
            EXPECT_EQ(layer->expected[size_t(2 + v) * 16 + 2 + u], 0x0123);
        }
    EXPECT_EQ(layer->block(4, 2)[0], 5);
    EXPECT_EQ(layer->block(5, 2)[P + 1], 6);
    EXPECT_EQ(layer->covered[3 * 16 + 5], 0);
    EXPECT_EQ(layer->covered[0], 0);
}

// A copy stretched by one and a half, or by two across and one down: the target pixels no longer
// sit on their source's grid, so no block goes over, even where a colour agrees one to one, and the
// blocks the copy covered are gone; a block outside the copy's target stays.
TEST_F(HdCase, ACopyStretchedByNoWholeFactorCarriesNoBlocks) {
    struct Stretch {
        int w, h;
    } const stretches[] = {{12, 12}, {16, 8}, {4, 4}};
    for (Stretch const& st : stretches) {
        hd::reset();
        Start("2");
        BSurface src(8, 8, 2), dst(16, 16, 2);
        src.Fill(0);
        dst.Fill(0);
        Hd_Block(src, 1, 1, 0x0123, {1, 2, 3, 4});
        // The target's own pixel agrees with the source's where a one-to-one copy would put it.
        Hd_Put(dst, 1, 1, 0x0123);
        Hd_Block(dst, 2, 2, 0x0456, {5, 6, 7, 8});
        // Lies beyond each of the three targets, the largest of which are 12 x 12 and 16 x 8, so
        // its block has to survive every one of them.
        Hd_Block(dst, 14, 14, 0x0789, {9, 10, 11, 12});
        RB_Hd_Copied(&dst, TRect<int>(0, 0, st.w, st.h), &src, TRect<int>(0, 0, 8, 8));
        hd::Layer* layer = hd::find(&dst);
        ASSERT_NE(layer, nullptr) << st.w << "x" << st.h;
        EXPECT_EQ(layer->covered[1 * 16 + 1], 0) << st.w << "x" << st.h << ": no block one to one";
        EXPECT_EQ(layer->covered[2 * 16 + 2], 0) << st.w << "x" << st.h << ": the covered block goes";
        EXPECT_EQ(layer->covered[14 * 16 + 14], 1) << st.w << "x" << st.h << ": outside the target";
    }
}

TEST_F(HdCase, DepthAndAlphaReadBackAsTheOrdinaryBlitLeftThem) {
    ZBuffer depth(TRect<int>(0, 0, 16, 16));
    ABuffer alpha(TRect<int>(0, 0, 16, 16));
    BlitTransXlatZReadWrite<unsigned short> blitter(xlat);
    // Draws the same picture with HD on or off and hands back the raw bytes of both buffers and
    // the target's pixels. The HD blit uses a blitter that tests and writes depth, yet must leave
    // depth and alpha exactly as one ordinary blit would.
    auto run = [&](bool on, std::vector<uint8_t>& z, std::vector<uint8_t>& a, std::vector<uint16_t>& pixels) {
        hd::reset();
        Start(on ? "2" : "off");
        depth.Fill(0x4000);
        alpha.Fill(100);
        // One row gets depths of its own. Source pixel (3, 1) lands on it at (7, 5), over 0x3007,
        // while (2, 2) lands at (6, 6) over the uniform 0x4000.
        for (int i = 0; i < 16; ++i) *depth.Cursor_At({i, 5}) = uint16_t(0x3000 + i);
        DepthBuffer = &depth;
        AlphaBuffer = &alpha;
        BSurface src(8, 8, 1), dst(16, 16, 2);
        src.Fill(0);
        dst.Fill(0x0001);
        if (on) {
            Hd_Block(src, 2, 2, 5, {5, 6, 7, 8});
        } else {
            Hd_Put(src, 2, 2, 5);
        }
        Hd_Put(src, 3, 1, 6);
        ASSERT_TRUE(Blit(dst, TRect<int>(4, 4, 8, 8), src, TRect<int>(0, 0, 8, 8), blitter));
        z.assign(depth.StoreStart, depth.StoreStart + depth.StoreSize);
        a.assign(alpha.StoreStart, alpha.StoreStart + alpha.StoreSize);
        pixels = Hd_Pixels_Of(dst);
        if (on) {
            EXPECT_EQ(Blits(), 1);
        }
        // Taken out of the globals again so that the next run's reset and start see no buffers, as
        // the first one did.
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
    };
    std::vector<uint8_t> z_off, a_off, z_on, a_on;
    std::vector<uint16_t> p_off, p_on;
    run(false, z_off, a_off, p_off);
    run(true, z_on, a_on, p_on);
    EXPECT_EQ(z_on, z_off);
    EXPECT_EQ(a_on, a_off);
    EXPECT_EQ(p_on, p_off);
}

TEST_F(HdCase, TheOverlayWidensColoursCountsDropsAndWritesItsLines) {
    Start("2");
    BSurface screen(64, 64, 2);
    screen.Fill(0);
    VisibleSurface = &screen;
    // The block's first word differs from the pixel's 0x1111, which is what the mismatched counter
    // counts; the block is still shown.
    Hd_Block(screen, 1, 1, 0x1111, {0xF800, 0x07E0, 0x8000, 0x001F});
    HdOverlay o = Hd_Present(screen);
    EXPECT_EQ(o.at(2, 2), 0xFFFF0000u);
    EXPECT_EQ(o.at(3, 2), 0xFF00FF00u);
    EXPECT_EQ(o.at(2, 3), 0xFF840000u);
    EXPECT_EQ(o.at(3, 3), 0xFF0000FFu);
    ASSERT_EQ(o.count, 1);
    EXPECT_EQ(o.areas[0], 1);
    EXPECT_EQ(o.areas[1], 1);
    EXPECT_EQ(o.areas[2], 1);
    EXPECT_EQ(o.areas[3], 1);
    long shown = 0, mismatched = 0;
    tv2_hd_counts(nullptr, nullptr, nullptr, &shown, &mismatched);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(mismatched, 1);
    EXPECT_EQ(hd::kind_shown(0), 1);

    // Refused on a short pitch, a missing buffer or no room for an area.
    std::vector<uint16_t> frame = Hd_Pixels_Of(screen);
    std::vector<uint32_t> argb(64 * 64 * 4);
    int32_t areas[4];
    int count = 7;
    // A row of 64 pixels needs 128 bytes, so a pitch of 64 is too short. The count is set to 0
    // even on refusal, so a caller that ignores the result walks no areas.
    EXPECT_FALSE(tv2_hd_overlay(frame.data(), 64, 64, 64, argb.data(), areas, 1, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(tv2_hd_overlay(frame.data(), 128, 64, 64, argb.data(), areas, 0, &count));
    EXPECT_FALSE(tv2_hd_overlay(nullptr, 128, 64, 64, argb.data(), areas, 1, &count));
    EXPECT_FALSE(tv2_hd_overlay(frame.data(), 128, 64, 64, nullptr, areas, 1, &count));

    // Drops: 2500 shown, then 1000: a drop; 1999 shown, then none: no drop.
    auto fill = [&](int n, uint16_t value) {
        hd::Layer* layer = hd::make(screen);
        layer->clear();
        for (int i = 0; i < n; ++i) Hd_Block(screen, i % 64, i / 64, value, {value, value, value, value});
    };
    fill(2500, 0x2222);
    Hd_Present(screen);
    // Covers rows 15 to 63 here and the end of row 14 below, leaving 14 * 64 + 40 = 936 pixels
    // that still match their blocks.
    screen.Fill_Rect(TRect<int>(0, 15, 64, 49), 0x3333);
    screen.Fill_Rect(TRect<int>(40, 14, 24, 1), 0x3333);
    ::testing::internal::CaptureStderr();
    Hd_Present(screen);
    std::string const drop = Hd_Lines(::testing::internal::GetCapturedStderr());
    tv2_hd_counts(nullptr, nullptr, nullptr, &shown, nullptr);
    EXPECT_EQ(shown, 936);
    EXPECT_EQ(hd::count(5), 1);
    EXPECT_NE(drop.find("hd-vehicles: drop at frame "), std::string::npos) << drop;
    EXPECT_NE(drop.find(": 936 screen pixels at 2x after 2500 ("), std::string::npos) << drop;
    // Going from 1999 shown to none adds nothing to the drop counter, so a total fall from a
    // smaller picture is not reported.
    fill(1999, 0x4444);
    Hd_Present(screen);
    screen.Fill(0);
    Hd_Present(screen);
    EXPECT_EQ(hd::count(5), 1);

    // The statistics lines at every 100th picture.
    fill(10, 0x5555);
    ::testing::internal::CaptureStderr();
    // Whatever the picture counter stands at, a hundred pictures in a row pass exactly one
    // multiple of 100. Searching from position 1 shows there is no second statistics line, and
    // "shown 10" shows that the figure is for one picture, not a sum.
    for (int i = 0; i < 100; ++i) Hd_Present(screen);
    std::string const lines = Hd_Lines(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(lines.find("hd-vehicles: renders ", 1), std::string::npos) << lines;
    EXPECT_EQ(lines.find("hd-vehicles: renders "), 0u) << lines;
    EXPECT_NE(lines.find("; shown 10, mismatched 0; 2x work "), std::string::npos) << lines;
    EXPECT_NE(
        lines.find("\nhd-vehicles: at 2x; by kind (renders, shown): vehicles 0 10 aircraft 0 0 buildings 0 0 "
                   "other 0 0; 3x fill 0\n"),
        std::string::npos)
        << lines;
}

// Rows long enough for eight pixels at a time and a rest, starting off any even column: every
// word of the 2 x 2 blocks against the widening worked above, and the counts against a plain walk.
TEST_F(HdCase, TheOverlayGivesEveryPixelItsBlockOrItsPicturesColour) {
    Start("2");
    BSurface screen(64, 6, 2);
    screen.Fill(0);
    VisibleSurface = &screen;
    // Thirty-nine pixels wide: four groups of eight and a rest of seven, from an odd column.
    int const x0 = 3, x1 = 42;
    for (int y = 1; y < 5; ++y)
        for (int x = x0; x < x1; ++x) {
            uint16_t const v = uint16_t(x * 1031 + y * 7919);
            // Some blocks open with the pixel's own colour, others not.
            uint16_t const first = (x + y) % 3 == 0 ? v : uint16_t(v ^ 0x0821);
            Hd_Block(screen, x, y, v, {first, uint16_t(v + 1), uint16_t(~v), uint16_t(v * 3)});
        }
    hd::Layer* layer = hd::make(screen);
    ASSERT_NE(layer, nullptr);
    int64_t shown = 0, mismatched = 0, kinds[4] = {};
    for (int y = 1; y < 5; ++y)
        for (int x = x0; x < x1; ++x) {
            size_t const at = size_t(y) * 64 + x;
            // Values above 3 are put in on purpose: only the low two bits choose the counter, as
            // the & 3 in the walk below does.
            layer->kind[at] = uint8_t(x * 5 + y);
            // Row 1 shown whole, row 4 not covered at all, the rows between mixed.
            if (y == 4 || (y > 1 && (x * 7 + y * 3) % 5 == 0)) layer->covered[at] = 0;
            // A pixel drawn over since: transparent whether covered or not.
            if (y > 1 && (x + 2 * y) % 7 == 0) Hd_Put(screen, x, y, uint16_t(layer->expected[at] + 0x0800));
        }
    // Taken after the pixels were drawn over, so that it is the same picture the overlay is given.
    std::vector<uint16_t> const picture = Hd_Pixels_Of(screen);
    HdOverlay o = Hd_Present(screen);
    ASSERT_EQ(o.count, 1);
    for (int y = 1; y < 5; ++y)
        for (int x = x0; x < x1; ++x) {
            size_t const at = size_t(y) * 64 + x;
            uint16_t const p = picture[at];
            bool const valid = layer->covered[at] != 0 && layer->expected[at] == p;
            uint16_t const* block = layer->block(x, y);
            if (valid) {
                shown++;
                mismatched += block[0] != p;
                kinds[layer->kind[at] & 3]++;
            }
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    uint32_t const want =
                        valid ? 0xFF000000u | Hd_Argb(block[j * layer->hd_pitch() + i]) : Hd_Argb(p);
                    ASSERT_EQ(o.at(2 * x + i, 2 * y + j), want) << x << "," << y << " " << i << j;
                }
        }
    // Outside the area nothing is written.
    EXPECT_EQ(o.at(2 * x0 - 1, 2), 0xDEADBEEFu);
    EXPECT_EQ(o.at(2 * x1, 2), 0xDEADBEEFu);
    long got_shown = 0, got_mismatched = 0;
    tv2_hd_counts(nullptr, nullptr, nullptr, &got_shown, &got_mismatched);
    EXPECT_EQ(got_shown, shown);
    EXPECT_EQ(got_mismatched, mismatched);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(hd::kind_shown(k), kinds[k]) << k;
    // The pattern reaches every case.
    EXPECT_GT(shown, 0);
    EXPECT_GT(mismatched, 0);
    EXPECT_LT(mismatched, shown);
    EXPECT_LT(shown, int64_t(4 * (x1 - x0)));
}

// The overlay at each step the processor offers (sixteen, eight or one pixel), on areas starting
// at every column from 0 to 16 and 1 to 40 pixels wide: a row shown whole, one mixed, one not
// covered; every word against the hand widening, the counts against a plain walk, and nothing
// written beside the area.
TEST_F(HdCase, TheOverlaysStepsAgreeOnEveryStartAndRest) {
    Start("2");
    BSurface screen(64, 5, 2);
    VisibleSurface = &screen;
    ::testing::internal::CaptureStderr();
    int steps_run = 0;
    for (int widest : {16, 8, 1}) {
        int const step = hd::overlay_step(widest);
        // overlay_step returns the step it really took. If the processor lacks the one asked for,
        // the round is skipped, as a narrower round covers it; the round for 1 always runs.
        if (step != widest && widest != 1) continue;
        ++steps_run;
        for (int x0 = 0; x0 <= 16; ++x0)
            for (int w = 1; w <= 40; ++w) {
                int const x1 = x0 + w;
                screen.Fill(0);
                hd::Layer* layer = hd::make(screen);
                ASSERT_NE(layer, nullptr);
                layer->clear();
                for (int y = 1; y < 4; ++y)
                    for (int x = x0; x < x1; ++x) {
                        uint16_t const v = uint16_t(x * 2741 + y * 613 + w * 97 + x0);
                        uint16_t const first = (x + w) % 3 == 0 ? v : uint16_t(v ^ 0x1043);
                        Hd_Block(screen, x, y, v, {first, uint16_t(v * 5), uint16_t(~v), uint16_t(v + 77)});
                        size_t const at = size_t(y) * 64 + x;
                        layer->kind[at] = uint8_t(x * 3 + w + y);
                        if (y == 3 || (y == 2 && (x * 5 + w) % 3 == 0)) layer->covered[at] = 0;
                        if (y == 2 && (x + w) % 4 == 1) Hd_Put(screen, x, y, uint16_t(v + 1));
                    }
                std::vector<uint16_t> const picture = Hd_Pixels_Of(screen);
                HdOverlay o = Hd_Present(screen);
                ASSERT_EQ(o.count, 1);
                int64_t shown = 0, mismatched = 0, kinds[4] = {};
                for (int y = 1; y < 4; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        size_t const at = size_t(y) * 64 + x;
                        uint16_t const p = picture[at];
                        bool const valid = layer->covered[at] != 0 && layer->expected[at] == p;
                        uint16_t const* block = layer->block(x, y);
                        if (valid) {
                            ++shown;
                            mismatched += block[0] != p;
                            ++kinds[layer->kind[at] & 3];
                        }
                        for (int j = 0; j < 2; ++j)
                            for (int i = 0; i < 2; ++i) {
                                uint32_t const want =
                                    valid ? 0xFF000000u | Hd_Argb(block[j * layer->hd_pitch() + i])
                                          : Hd_Argb(p);
                                ASSERT_EQ(o.at(2 * x + i, 2 * y + j), want)
                                    << "step " << step << " from " << x0 << " width " << w << " at " << x
                                    << "," << y << " " << i << j;
                            }
                    }
                    for (int j = 0; j < 2; ++j) {
                        // An area starting at column 0 has no word to its left in the row. On the
                        // right there is always one, since the area ends at column 56 at the
                        // latest on a surface 64 wide.
                        if (x0 > 0) {
                            ASSERT_EQ(o.at(2 * x0 - 1, 2 * y + j), 0xDEADBEEFu)
                                << step << " " << x0 << " " << w;
                        }
                        ASSERT_EQ(o.at(2 * x1, 2 * y + j), 0xDEADBEEFu) << step << " " << x0 << " " << w;
                    }
                }
                long got_shown = 0, got_mismatched = 0;
                tv2_hd_counts(nullptr, nullptr, nullptr, &got_shown, &got_mismatched);
                ASSERT_EQ(got_shown, shown) << step << " " << x0 << " " << w;
                ASSERT_EQ(got_mismatched, mismatched) << step << " " << x0 << " " << w;
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(hd::kind_shown(k), kinds[k]) << step << " " << x0 << " " << w;
            }
    }
    ::testing::internal::GetCapturedStderr();
    // The plain step is always there; x86-64 always has the eight-pixel one.
    EXPECT_GE(steps_run, 1);
}

// Every 5-6-5 word, at each step, opaque in a block and transparent as a picture's colour, against
// the widening worked by hand (red 31 -> 255, green 63 -> 255, red 16 -> 132 among them).
TEST_F(HdCase, TheOverlayWidensEveryColourAtEachStep) {
    Start("2");
    // Fixes the helper itself to known results first, because the expected values below all come
    // from it.
    EXPECT_EQ(Hd_Argb(0xF800), 0xFF0000u);
    EXPECT_EQ(Hd_Argb(0x07E0), 0x00FF00u);
    EXPECT_EQ(Hd_Argb(0x8000), 0x840000u);
    BSurface screen(128, 128, 2);
    VisibleSurface = &screen;
    ::testing::internal::CaptureStderr();
    for (int widest : {16, 8, 1}) {
        int const step = hd::overlay_step(widest);
        if (step != widest && widest != 1) continue;
        hd::Layer* layer = hd::make(screen);
        ASSERT_NE(layer, nullptr);
        layer->clear();
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Each pixel takes four consecutive words, and 128 * 128 * 4 = 65536, so one
                // picture holds every 16-bit value exactly once.
                uint16_t const base = uint16_t((y * 128 + x) * 4);
                Hd_Block(screen, x, y, uint16_t(x + y),
                         {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3)});
            }
        HdOverlay o = Hd_Present(screen);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        uint16_t const word = uint16_t((y * 128 + x) * 4 + j * 2 + i);
                        ASSERT_EQ(o.at(2 * x + i, 2 * y + j), 0xFF000000u | Hd_Argb(word))
                            << step << " " << word;
                    }
        // The same area drawn over with every colour in four pictures: all transparent.
        for (int quarter = 0; quarter < 4; ++quarter) {
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    uint16_t const colour = uint16_t(quarter * 16384 + y * 128 + x);
                    // Never the expected value, so no block is valid.
                    layer->expected[size_t(y) * 128 + x] = uint16_t(colour + 1);
                    Hd_Put(screen, x, y, colour);
                }
            o = Hd_Present(screen);
            // With no valid block the overlay reports nothing shown, yet it still writes the area:
            // each word holds the picture's colour with a 0 top byte.
            EXPECT_FALSE(o.shown);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    uint16_t const colour = uint16_t(quarter * 16384 + y * 128 + x);
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i)
                            ASSERT_EQ(o.at(2 * x + i, 2 * y + j), Hd_Argb(colour)) << step << " " << colour;
                }
        }
    }
    ::testing::internal::GetCapturedStderr();
}

TEST_F(HdCase, AtMostTwentyBlitLinesInARun) {
    Start("2");
    BSurface src(4, 4, 1), dst(4, 4, 2);
    BlitTransXlat<unsigned short> blitter(xlat);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 30; ++i) {
        src.Fill(0);
        dst.Fill(0);
        // Removes the block of the round before, so each round makes one fresh HD blit that would
        // be worth a line.
        hd::make(src)->clear();
        Hd_Block(src, 1, 1, uint16_t(5 + i % 2), {9, 9, 9, 9});
        Blit(dst, TRect<int>(0, 0, 4, 4), src, TRect<int>(0, 0, 4, 4), blitter);
    }
    std::string const lines = Hd_Lines(::testing::internal::GetCapturedStderr());
    int n = 0;
    // Moving on by one after a match keeps the search from finding the same line again.
    for (size_t at = 0; (at = lines.find("hd-vehicles: blit 1->2 bpp, 2x ", at)) != std::string::npos; ++at)
        ++n;
    EXPECT_EQ(n, 20);
    char first[96];
    // The first round has i = 0, so the 1x source is 5 and gives 0x1145, while the HD word 9 gives
    // 0x1249, both over a target filled with 0.
    std::snprintf(first, sizeof first,
                  "hd-vehicles: blit 1->2 bpp, 2x %04x 1x %04x before 0000 src 05 src2x 0009 vt ",
                  Hd_Xlat_Of(9), Hd_Xlat_Of(5));
    EXPECT_EQ(lines.find(first), 0u) << lines;
}

TEST_F(HdCase, ThreeTimesFallsBackToTwiceAfterTwoWindowsOverTheBudget) {
    Session.Type = GAME_SKIRMISH;
    Start("3");
    hd::clock_us = Hd_Fake_Clock;
    BSurface screen(8, 8, 2);
    screen.Fill(0);
    VisibleSurface = &screen;
    // Presents a number of pictures with the fake clock set so that each costs step_us, and
    // returns the HD lines written meanwhile. Sixty pictures make up one window of the budget.
    auto present = [&](int pictures, uint64_t step_us) {
        hd_fake_step = step_us;
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < pictures; ++i) {
            // Checked before each picture because falling back to 2x removes the layer in the
            // middle of a run. The new block is sized from the scale in force, 9 words at 3x and 4
            // at 2x.
            if (hd::find(&screen) == nullptr || hd::find(&screen)->bounds.empty())
                Hd_Block(screen, 1, 1, 7, std::vector<uint16_t>(size_t(tv2_hd_scale() * tv2_hd_scale()), 7));
            Hd_Present(screen);
        }
        return Hd_Lines(::testing::internal::GetCapturedStderr());
    };
    // One window over and one under keep 3x.
    std::string const no_line = "over the 8.00 ms budget";
    // 10 ms a picture is over the 8 ms budget and 5 ms is under. The windows run over, under,
    // over, over: the second clears the first, so only the last two stand in a row and the line
    // comes with the fourth.
    EXPECT_EQ(present(60, 10000).find(no_line), std::string::npos);
    EXPECT_EQ(present(60, 5000).find(no_line), std::string::npos);
    EXPECT_EQ(tv2_hd_scale(), 3);
    EXPECT_EQ(present(60, 10000).find(no_line), std::string::npos);
    std::string const line = present(60, 10000);
    EXPECT_NE(
        line.find("hd-vehicles: 3x work 10.00 ms a picture, over the 8.00 ms budget: 2x for the rest of this "
                  "game\n"),
        std::string::npos)
        << line;
    EXPECT_EQ(tv2_hd_scale(), 2);
    EXPECT_EQ(hd::find(&screen), nullptr); // made again at 2x when next used
    // The fallback holds for the game in progress only. A new start goes back to the 3x that was
    // chosen and says so, as the scale has changed.
    EXPECT_EQ(Start("3"), "hd-vehicles: 3x for this game\n");
    EXPECT_EQ(tv2_hd_scale(), 3);
}

TEST_F(HdCase, ABlitOnAnotherThreadIsTheOrdinaryOne) {
    Start("2");
    BSurface src(8, 8, 1), dst(8, 8, 2), plain_dst(8, 8, 2);
    src.Fill(0);
    dst.Fill(0);
    plain_dst.Fill(0);
    Hd_Block(src, 2, 2, 5, {5, 6, 7, 8});
    BlitTransXlat<unsigned short> blitter(xlat);
    // The source has a valid block, so on the game's own thread this blit would make a layer for
    // the target. Joining before the checks means that nothing below reads the surfaces while they
    // are being drawn.
    std::thread other([&] { Blit(dst, TRect<int>(0, 0, 8, 8), src, TRect<int>(0, 0, 8, 8), blitter); });
    other.join();
    EXPECT_EQ(hd::find(&dst), nullptr);
    EXPECT_EQ(Blits(), 0);
    // The ordinary blit alone, as the picture the other thread's result has to equal.
    Bit_Blit_Core_Native(plain_dst, plain_dst.Get_Rect(), TRect<int>(0, 0, 8, 8), src, src.Get_Rect(),
                         TRect<int>(0, 0, 8, 8), blitter, 0, ZGRADIENT_2, 1000,
#if TV2_EDITION_QM
                         0,
#endif
                         0);
    EXPECT_EQ(Hd_Pixels_Of(dst), Hd_Pixels_Of(plain_dst));
}

// While the game thread starts games and makes HD blits, another thread's blits of surfaces of its
// own stay ordinary all along and touch no layer (the case ThreadSanitizer runs for the state
// every blit reads).
TEST_F(HdCase, BlitsOnAnotherThreadBesideTheGameThreadsStayOrdinary) {
    constexpr int ROUNDS = 200;
    Start("2");
    BlitTransXlat<unsigned short> blitter(xlat);
    BSurface their_src(8, 8, 1), their_dst(8, 8, 2), plain_dst(8, 8, 2);
    their_src.Fill(0);
    Hd_Put(their_src, 3, 2, 9);
    Hd_Put(their_src, 4, 5, 7);
    plain_dst.Fill(0x0001);
    Bit_Blit_Core_Native(plain_dst, plain_dst.Get_Rect(), TRect<int>(0, 0, 8, 8), their_src,
                         their_src.Get_Rect(), TRect<int>(0, 0, 8, 8), blitter, 0, ZGRADIENT_2, 1000,
#if TV2_EDITION_QM
                         0,
#endif
                         0);
    // Worked out before the thread starts, so the thread has a fixed picture to compare with and
    // only reads it.
    std::vector<uint16_t> const wanted = Hd_Pixels_Of(plain_dst);
    // A plain bool is enough: only the other thread writes it, and it is read here after the join.
    bool all_ordinary = true;
    std::thread other([&] {
        for (int i = 0; i < ROUNDS; ++i) {
            their_dst.Fill(0x0001);
            Blit(their_dst, TRect<int>(0, 0, 8, 8), their_src, TRect<int>(0, 0, 8, 8), blitter);
            if (Hd_Pixels_Of(their_dst) != wanted) all_ordinary = false;
        }
    });
    // The game thread's own: a layered source onto its destination, HD on for the first half of
    // the rounds and off (a game started without it) for the second.
    BSurface src(8, 8, 1), dst(8, 8, 2);
    src.Fill(0);
    for (int i = 0; i < ROUNDS; ++i) {
        // Starts a game without HD while the other thread is blitting, so the state that both
        // threads' blits consult changes under it. From this round on the source pixel is written
        // without a block, since no layer is to be made.
        if (i == ROUNDS / 2) Start("off");
        dst.Fill(0x0001);
        if (i < ROUNDS / 2)
            Hd_Block(src, 2, 2, 5, {5, 6, 7, 8});
        else
            Hd_Put(src, 2, 2, 5);
        Blit(dst, TRect<int>(0, 0, 8, 8), src, TRect<int>(0, 0, 8, 8), blitter);
    }
    other.join();
    EXPECT_TRUE(all_ordinary);
    EXPECT_EQ(hd::find(&their_src), nullptr);
    EXPECT_EQ(hd::find(&their_dst), nullptr);
    // Every HD blit was the game thread's, one a round while HD was on.
    EXPECT_EQ(Blits(), ROUNDS / 2);
}

} // namespace
