// Voxel debris drawn into a memory surface, each picture against a reference made by direct
// voxel renderer and block blits with the shadow's and the body's flags, points and depths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/tactical.h"
#include "files/ramfile.h"
#include "foundation/quat.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/voxel_files.h"

namespace vanim_draw_test {

// Regenerated only with a note of what changed in the picture (TV2_GOLDEN_PRINT=1 prints them).
// Each screen picture is checked against the reference drawn by direct renderer and blit calls as
// well, each lit body in the renderer's buffer ("debris-voxels") against vanim_draw_model.py's;
// both editions draw these pieces alike.
fixtures::GoldenEntry const Hashes[] = {
    {"debris-turn-0", 0x66c0ce785792c92bULL},   {"debris-turn-1", 0xb8a44291e1bb73caULL},
    {"debris-turn-2", 0x79b227dcb43d450cULL},   {"debris-deck", 0x05129d400301b38cULL},
    {"debris-plain", 0x5b75c291031d4d22ULL},    {"debris-translucent", 0xfab7dfa2beb8345aULL},
    {"debris-owned", 0x4204e3835bba19bbULL},    {"debris-owned-translucent", 0xec4fe2c678c756d6ULL},
    {"debris-voxels-0", 0x880b0016b3bc876fULL}, {"debris-voxels-1", 0x8be3c79fc0b4c53cULL},
    {"debris-voxels-2", 0x697bafcb36bf53acULL},
};

// The table is built on the first call and then shared by the tests. Its entry count comes from
// the size of Hashes, so a new picture needs an entry there and nothing here.
fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("voxel-debris", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// A test poses a piece, calls Draw_Ours and Draw_Reference with the same point, and compares the
// two surfaces. The drawing goes through globals (surface, depth buffer, voxel drawer, camera,
// pixel format), so SetUp saves them before replacing them and TearDown puts them back.
struct DebrisDrawing : EffectsWorld {
    static constexpr int SW = 200, SH = 200;
    // Red 15, green 31 and blue 15 in 5-6-5, a middle grey: a shadow that darkens what lies under
    // it can show, as it could not on black.
    static constexpr int BACKGROUND = 0x7BEF;

    void SetUp() override {
        EffectsWorld::SetUp();
        Init_Voxel_Matrices();
        // Start-up sets the camera; the drawing goes through it.
        saved_camera = VoxelCameraMatrix;
        // With an identity camera the piece's own matrix alone decides how the model is turned in
        // the picture.
        VoxelCameraMatrix.Make_Identity();
        tv2test::Make_Map(30, 60);
        play.Start();
        ScenarioInit = 1;
        // Red rises while green falls, so the wedge's colours lie far apart: 60 gives (60, 195,
        // 30), 120 gives (120, 135, 60) and 200 gives (200, 55, 100).
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                  static_cast<unsigned char>(i / 2));
        saved_logical = LogicalSurface;
        saved_voxel = VoxelDrawer;
        saved_depth = DepthBuffer;
        // The screen's 5-6-5 pixels, whose half-bright mask the translucent blend takes, and the
        // drawers' rows packed for them whatever an earlier case left.
        saved_format = DSurface::PixelFormat;
        saved_mode = PrimaryColorMode;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        // The mode is read from the pixel format set just above, so this must follow it, and both
        // must come before the drawers are built.
        PrimaryColorMode = DSurface::Get_Primary_Color_Mode();
        drawer =
            std::make_unique<LightConvertClass>(palette, palette, ours, 1000, 1000, 1000, false, nullptr, 1);
        // The global only borrows the drawer. TearDown therefore puts the old pointer back before
        // it resets the unique_ptr.
        VoxelDrawer = drawer.get();
        // A wedge of three colours, so that each turn shows another face.
        fixtures::VoxelSection wedge(8, 5, 4, 1);
        // The condition x + z < 9 cuts the far end of the upper layers: z = 0 and 1 keep all 8
        // columns, z = 2 keeps 7 and z = 3 keeps 6. That makes 29 voxels for one y and 145 in all.
        // The missing corner leaves the shape lopsided, so a mirrored or wrongly turned picture
        // differs.
        for (int z = 0; z < 4; ++z)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 8; ++x)
                    if (x + z < 9)
                        wedge.at(x, y, z) = static_cast<unsigned char>(x < 3 ? 60 : y < 2 ? 120 : 200);
        fixtures::VoxelModel model;
        model.sections.push_back(wedge);
        // A copy of the same voxels that go into the file, from which the python model's input is
        // written later.
        section = wedge;
        bytes = fixtures::vxl_file(model);
        RAMFileClass file(bytes.data(), int(bytes.size()));
        type = VoxelAnimTypeClass::Find_Or_Make("DDEBRIS");
        type->BodyVoxel.VoxelLibrary = new VoxelLibrary(file, 0);
        ASSERT_FALSE(type->BodyVoxel.VoxelLibrary->LoadFailed);
        // The owner's drawer is built with other numbers than the common one, so that a body drawn
        // through the wrong drawer can be told from the right one.
        scheme = new ColorScheme;
        scheme->Drawer = new LightConvertClass(palette, palette, ours, 900, 1000, 1100, false, nullptr, 1);
    }
    void TearDown() override {
        delete scheme;
        // Pieces that a test left behind go first, while the type's model and the drawers are
        // still there.
        VoxelAnimClass::Init_Clear();
        Process_Deferred_Deletion();
        Logic.Clear();
        // Draw_Ours and Draw_Reference leave these globals pointing at members of the fixture,
        // which die with it.
        DepthBuffer = saved_depth;
        LogicalSurface = saved_logical;
        VoxelDrawer = saved_voxel;
        VoxelDrawSystem::Reset();
        VoxelCameraMatrix = saved_camera;
        drawer.reset();
        DSurface::Set_Pixel_Format(saved_format);
        PrimaryColorMode = saved_mode;
        play.Stop();
        ScenarioInit = 0;
        Map.Free_Cells();
        EffectsWorld::TearDown();
    }

    // The picture by hand: the shadow at the ground point, then the body at the point.
    void Draw_Reference(VoxelAnimClass& piece, Point2D const& at, int ground, ConvertClass& body_drawer,
                        int level) {
        // Colour and depth start from the same values as in Draw_Ours. The reference has its own
        // depth buffer, since depths left by our drawing could otherwise decide which of its
        // pixels pass.
        theirs.Fill(BACKGROUND);
        their_depth.Fill(0xFFFF);
        DepthBuffer = &their_depth;
        Coord const here = piece.Center_Coord();
        // Both points share X and Y, so the difference holds just the drop from the piece's height
        // to the ground, in pixels. Added to the body's point it gives the shadow's.
        Point2D const shift = Tactical::Coord_To_Pixel_Absolute(Coord(here.X, here.Y, ground)) -
                              Tactical::Coord_To_Pixel_Absolute(here);
        VoxelLibrary* model = type->BodyVoxel.VoxelLibrary;
        Matrix3D const m = piece.Get_Matrix();
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Prep_For_Shadow(model, 0, 0, VoxelCameraMatrix, m, VoxelShadowLightVector, nullptr,
                                         0, 0);
        VoxelDrawSystem::RenderResult const s = VoxelDrawSystem::Render();
        // The shadow goes through the common drawer at level 1000 even when the body takes its
        // owner's. Its depth comes from the ground's height, not the piece's. It must be blitted
        // before the body is rendered, because both passes use the renderer's one surface.
        Blit_Block(theirs, *drawer, VoxelDrawSystem::Get_Surface(), s.Rect,
                   Point2D{at.X + shift.X + s.Offset.X, at.Y + shift.Y + s.Offset.Y}, theirs.Get_Rect(),
                   nullptr, drawer->Blitter_From_Flags(ShapeFlags_Type(0x2001)),
                   -Tactical::Z_Lepton_To_Pixel(ground) - 4, ZGRADIENT_0, 1000);
        // The light takes the piece's matrix without the camera, so shading follows the piece's
        // turn in the world and not the view.
        VoxelDrawSystem::Precalculate_Light(model, 0, 0, m, VoxelLightSource);
        VoxelDrawSystem::Reset();
        // The body takes camera and piece as one product, where the shadow pass above takes them
        // apart, together with its light vector.
        VoxelDrawSystem::Prep_For_Object(model, 0, 0, VoxelCameraMatrix * m);
        VoxelDrawSystem::RenderResult const b = VoxelDrawSystem::Render();
        // Depth comes from the piece's own height with a bias of 2, against the shadow's 4.
        // Translucency adds the bit 4 to the flags and is read from the type at this moment, so a
        // test must set it before either drawing.
        Blit_Block(theirs, body_drawer, VoxelDrawSystem::Get_Surface(), b.Rect,
                   Point2D{at.X + b.Offset.X, at.Y + b.Offset.Y}, theirs.Get_Rect(), nullptr,
                   body_drawer.Blitter_From_Flags(ShapeFlags_Type(type->Translucent ? 0x2804 : 0x2800)),
                   -Tactical::Z_Lepton_To_Pixel(here.Z) - 2, ZGRADIENT_0, level);
    }
    // Draw_It is given no surface, so both globals are set here on each call; a Draw_Reference in
    // between has moved the depth buffer to its own.
    void Draw_Ours(VoxelAnimClass& piece, Point2D const& at) {
        ours.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        piece.Draw_It(at, ours.Get_Rect());
    }
    // Counts pixels that differ from the background. A drawn pixel that happens to come out as the
    // background grey is missed, so the count is a lower bound. It guards against two empty
    // pictures passing as equal.
    int Drawn(Surface& surface) {
        int count = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) count += surface.Get_Pixel({x, y}) != BACKGROUND ? 1 : 0;
        return count;
    }
    bool Same() {
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                if (ours.Get_Pixel({x, y}) != theirs.Get_Pixel({x, y})) return false;
        return true;
    }
    // Packs the pixels low byte first whatever the machine's byte order, so the hash stays the
    // same: 0x7BEF becomes EF, 7B. A row is 200 pixels of 2 bytes, 400 in all.
    static fixtures::Frame Frame_Of(Surface& surface) {
        std::vector<uint8_t> rows;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                unsigned const p = unsigned(surface.Get_Pixel({x, y}));
                rows.push_back(uint8_t(p & 0xFF));
                rows.push_back(uint8_t(p >> 8));
            }
        return fixtures::Frame::from_rows(rows.data(), SW, SH, 2, SW * 2);
    }
    // Our picture against its golden hash and, byte for byte, against the reference.
    void Check_Golden(std::string const& name) {
        fixtures::Frame const reference = Frame_Of(theirs);
        fixtures::GoldenTable::Result const result = Golden().check(name, Frame_Of(ours), &reference);
        EXPECT_TRUE(result.ok) << result.message;
    }
    // Takes a copy, since the next drawing overwrites the surface.
    std::vector<unsigned> Picture(Surface& surface) {
        std::vector<unsigned> p;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) p.push_back(unsigned(surface.Get_Pixel({x, y})));
        return p;
    }

    tv2test::ScenarioInPlay play;
    PaletteClass palette;
    BSurface ours{SW, SH, 2};
    BSurface theirs{SW, SH, 2};
    ZBuffer our_depth{TRect<int>(0, 0, SW, SH)};
    ZBuffer their_depth{TRect<int>(0, 0, SW, SH)};
    // Declared after the palette and the surface it is built from, so it would be destroyed before
    // them even without the reset in TearDown.
    std::unique_ptr<LightConvertClass> drawer;
    std::vector<uint8_t> bytes;
    fixtures::VoxelSection section{1, 1, 1, 1};
    VoxelAnimTypeClass* type = nullptr;
    // Owned by the fixture, which deletes it in TearDown. A test that adds it to ColorSchemes must
    // take it out again before then.
    ColorScheme* scheme = nullptr;
    Surface* saved_logical = nullptr;
    ConvertClass* saved_voxel = nullptr;
    ZBuffer* saved_depth = nullptr;
    Matrix3D saved_camera;
    DSurfacePixelFormat saved_format{};
    int saved_mode = -1;
};

TEST_F(DebrisDrawing, APieceAtThreeTurnsWithItsShadowOnTheGroundAndOnABridge) {
    VoxelAnimClass* piece = new VoxelAnimClass(type, Coord(22 * 256 + 128, 22 * 256 + 128, 0), nullptr);
    // The piece hangs 120 leptons over the ground, which gives shadow and body different points.
    // No test here runs its AI, so it stays where it is put.
    piece->Set_Coord(Coord(22 * 256 + 128, 22 * 256 + 128, 120));
    struct Turn {
        // The model as it lies, a turn about the vertical, and a tilt about a level axis that
        // brings other faces into view.
        float x, y, z, angle;
    } const turns[] = {{0, 0, 1, 0.0f}, {0, 0, 1, 1.2f}, {1, 0.5f, 0, 2.3f}};
    std::vector<std::vector<unsigned>> pictures;
    for (Turn const& t : turns) {
        SCOPED_TRACE(t.angle);
        piece->Orientation = Axis_To_Quat(Vector3(t.x, t.y, t.z), t.angle);
        Draw_Ours(*piece, Point2D{100, 90});
        Draw_Reference(*piece, Point2D{100, 90}, 0, *drawer, 1000);
        EXPECT_GT(Drawn(ours), 20);
        EXPECT_TRUE(Same());
        // The number is taken before the picture is pushed, so the names run from 0 to 2.
        Check_Golden("debris-turn-" + std::to_string(pictures.size()));
        pictures.push_back(Picture(ours));
    }
    // Both drawings would still agree if the orientation were ignored by both; these two checks
    // rule that out.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    // Above a bridge deck the shadow falls on the deck, one lepton over it.
    Map[Cell(22, 22)].Flags |= CellClass::FLAG_BRIDGE_HERE;
    // The coordinate lies in cell 22, 22, as 22 * 256 + 128 is the middle of a 256-lepton cell, so
    // the flag set above applies to this piece.
    piece->Set_Coord(Coord(22 * 256 + 128, 22 * 256 + 128, BRIDGE_LEPTON_HEIGHT + 60));
    Draw_Ours(*piece, Point2D{100, 90});
    Draw_Reference(*piece, Point2D{100, 90}, BRIDGE_LEPTON_HEIGHT + 1, *drawer, 1000);
    EXPECT_TRUE(Same());
    Check_Golden("debris-deck");
    std::vector<unsigned> const deck = Picture(ours);
    Map[Cell(22, 22)].Flags &= ~CellClass::FLAG_BRIDGE_HERE;
    // The piece has not moved since the deck picture, so the cleared flag is the one thing that
    // can change the result.
    Draw_Ours(*piece, Point2D{100, 90});
    EXPECT_NE(Picture(ours), deck) << "without the deck the shadow lies on the ground";
    // Hidden, or without a model, nothing is drawn.
    piece->IsHidden = true;
    Draw_Ours(*piece, Point2D{100, 90});
    EXPECT_EQ(Drawn(ours), 0);
}

TEST_F(DebrisDrawing, TranslucentAndOwnedPiecesTakeTheirFlagsAndTheOwnersDrawer) {
    ColorSchemes.Add(scheme);
    // The house refers to its scheme by index in the list, so the scheme has to be added first.
    int const index = ColorSchemes.ID(scheme);
    HouseClass* house = new HouseClass(nullptr);
    house->ColorScheme = index;
    // An owned body is expected at the cell's 700 and an unowned one at 1000. The two must differ,
    // or a mix-up of the levels would not show.
    Map[Cell(22, 22)].Intensity = 700;
    struct Case {
        bool translucent;
        bool owned;
    } const cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.translucent << c.owned);
        type->Translucent = c.translucent;
        // The owner is handed to the constructor, so each case needs a new piece.
        VoxelAnimClass* piece =
            new VoxelAnimClass(type, Coord(22 * 256 + 128, 22 * 256 + 128, 0), c.owned ? house : nullptr);
        piece->Set_Coord(Coord(22 * 256 + 128, 22 * 256 + 128, 80));
        piece->Orientation = Axis_To_Quat(Vector3(0, 1, 1), 0.7f);
        Draw_Ours(*piece, Point2D{100, 90});
        ConvertClass& body = c.owned ? static_cast<ConvertClass&>(*scheme->Drawer) : *drawer;
        Draw_Reference(*piece, Point2D{100, 90}, 0, body, c.owned ? 700 : 1000);
        EXPECT_GT(Drawn(ours), 20);
        EXPECT_TRUE(Same());
        // The parts join to "debris-plain", "debris-translucent", "debris-owned" and
        // "debris-owned-translucent", in the order of the cases; they must match the names in
        // Hashes.
        Check_Golden(std::string("debris-") + (c.owned ? "owned" : "") +
                     (c.owned && c.translucent ? "-" : "") + (c.translucent ? "translucent" : "") +
                     (!c.owned && !c.translucent ? "plain" : ""));
        // The piece has to be really gone, not just marked, before the next case and before its
        // house is deleted below.
        piece->Delete_Me();
        Process_Deferred_Deletion();
    }
    type->Translucent = false;
    delete house;
    ColorSchemes.Delete(scheme);
}

// Writes a float as the eight hex digits of its bits, so python reads the exact value with no
// decimal rounding: 1.0f becomes 3f800000.
std::string Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", u);
    return text;
}

// The body's picture in the renderer's buffer, as the piece leaves it there after drawing,
// against vanim_draw_model.py's at three turns, lit and unlit; the lit ones are golden.
TEST_F(DebrisDrawing, TheBodysVoxelPictureIsThePythonModels) {
    VoxelAnimClass* piece = new VoxelAnimClass(type, Coord(22 * 256 + 128, 22 * 256 + 128, 0), nullptr);
    piece->Set_Coord(Coord(22 * 256 + 128, 22 * 256 + 128, 120));
    // A light from above and to one side, so that the normal's row differs from the plain one.
    Vector3 const saved_light = VoxelLightSource;
    int const saved_lighting = VoxelDrawSystem::EnableLighting;
    // The vector has length 1, as 0.16 + 0.09 + 0.75 = 1.
    VoxelLightSource = Vector3(-0.4f, 0.3f, 0.8660254f);
    tv2test::TempDir dir;
    // The untouched table is saved before the loop below changes it. The file serves the unlit
    // runs and is also what the table is restored from at the end.
    std::string const shades =
        dir.write("shades.bin", std::string(reinterpret_cast<char const*>(VoxelPaletteTranslateTable),
                                            sizeof VoxelPaletteTranslateTable));
    // Shade rows that move every colour, so that a wrong row shows.
    for (int row = 0; row < VoxelPaletteLibrary::MAX_ROWS; ++row)
        for (int c = 0; c < 256; ++c)
            VoxelPaletteTranslateTable[row * 256 + c] =
                static_cast<unsigned char>(c == 0 ? 0 : (c + 3 * row) % 255 + 1);
    // Written after the change, so the model shades with the engine's own rows. Colour 0 stays 0
    // and the others land on 1 to 255, so no drawn voxel turns into an empty byte: colour 200 in
    // row 2 becomes (200 + 6) % 255 + 1 = 207.
    std::string const lit_shades =
        dir.write("lit.bin", std::string(reinterpret_cast<char const*>(VoxelPaletteTranslateTable),
                                         sizeof VoxelPaletteTranslateTable));
    struct Turn {
        float x, y, z, angle;
    } const turns[] = {{0, 0, 1, 0.0f}, {0, 0, 1, 1.2f}, {1, 0.5f, 0, 2.3f}};
    // Counts through both passes: 0 to 2 are the unlit turns, 3 to 5 the lit ones.
    int n = 0;
    for (int lit = 0; lit < 2; ++lit) {
        VoxelDrawSystem::EnableLighting = lit;
        for (Turn const& t : turns) {
            SCOPED_TRACE(testing::Message() << "turn " << t.angle << " lit " << lit);
            piece->Orientation = Axis_To_Quat(Vector3(t.x, t.y, t.z), t.angle);
            Draw_Ours(*piece, Point2D{100, 90});
            // Copied at once, because the next drawing reuses the buffer. The body is rendered
            // after the shadow, so it is the body's picture that remains.
            std::vector<uint8_t> const engine(VoxelDrawBuffer, VoxelDrawBuffer + VOXEL_BUFFER_SIZE + 1);
            std::string input = "size " + std::to_string(section.size_x) + " " +
                                std::to_string(section.size_y) + " " + std::to_string(section.size_z) + " " +
                                std::to_string(section.normal_type) + "\n";
            input += "light " + Bits(VoxelLightSource.X) + " " + Bits(VoxelLightSource.Y) + " " +
                     Bits(VoxelLightSource.Z) + "\n";
            // Read back from the piece, not worked out again from axis and angle, so that the
            // model starts from the same four floats.
            Quaternion const& q = piece->Orientation;
            input += "quat " + Bits(q.X) + " " + Bits(q.Y) + " " + Bits(q.Z) + " " + Bits(q.W) + "\n";
            input += std::string("lighting ") + (lit ? "1" : "0") + "\n";
            // The model gets the engine's own normals for this section's type, so a difference
            // must come from the drawing and not from another table.
            for (int k = 0; k < VoxelNormalTableEntryCount[section.normal_type]; ++k) {
                Vector3 const& v = VoxelNormalTables[section.normal_type][k];
                input += "normal " + Bits(v.X) + " " + Bits(v.Y) + " " + Bits(v.Z) + "\n";
            }
            // A negative value marks an empty place and is left out, so the model sees 145 voxel
            // lines.
            for (int z = 0; z < section.size_z; ++z)
                for (int y = 0; y < section.size_y; ++y)
                    for (int x = 0; x < section.size_x; ++x)
                        if (section.at(x, y, z) >= 0)
                            input += "voxel " + std::to_string(x) + " " + std::to_string(y) + " " +
                                     std::to_string(z) + " " + std::to_string(section.at(x, y, z)) + "\n";
            std::string const in = dir.write("piece" + std::to_string(n) + ".txt", input);
            std::string const out = dir.file("piece" + std::to_string(n) + ".bin");
            // Unlit, the model is handed the untouched table while the engine still holds the
            // changed one. A match therefore shows that no changed row reached the unlit picture.
            tv2test::ChildResult const run = tv2test::run_child(
                {"/usr/bin/python3", VANIM_DRAW_MODEL, in, lit ? lit_shades : shades, out});
            ASSERT_EQ(run.status, 0) << run.output;
            std::string const model = tv2test::read_file(out);
            // Checked before the comparison and the frames, which read 256 * 256 bytes from both
            // buffers.
            ASSERT_EQ(model.size(), engine.size());
            // Hides the fixture's surface of the same name: in this loop it means the model's
            // bytes.
            std::vector<uint8_t> const theirs(model.begin(), model.end());
            int drawn = 0;
            for (uint8_t b : engine) drawn += b != 0 ? 1 : 0;
            EXPECT_GT(drawn, 20);
            EXPECT_TRUE(engine == theirs);
            if (lit) {
                fixtures::Frame const ours_frame =
                    fixtures::Frame::from_rows(engine.data(), 256, 256, 1, 256);
                fixtures::Frame const model_frame =
                    fixtures::Frame::from_rows(theirs.data(), 256, 256, 1, 256);
                // The lit turns have n from 3 to 5, so taking off 3 gives the golden names 0 to 2.
                fixtures::GoldenTable::Result const result =
                    Golden().check("debris-voxels-" + std::to_string(n - 3), ours_frame, &model_frame);
                EXPECT_TRUE(result.ok) << result.message;
            }
            ++n;
        }
    }
    // The temporary directory must still exist here, since the old table is read back from its
    // file.
    std::memcpy(VoxelPaletteTranslateTable, tv2test::read_file(shades).data(),
                sizeof VoxelPaletteTranslateTable);
    VoxelDrawSystem::EnableLighting = saved_lighting;
    VoxelLightSource = saved_light;
}

} // namespace vanim_draw_test
