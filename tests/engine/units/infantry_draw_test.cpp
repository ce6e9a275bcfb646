// A soldier drawn: the demo rifleman's standing, walking, firing and dying frames in eight facings
// on a memory surface against a picture filled by hand from the frame arithmetic, and what the
// drawing hands the foot object's drawer (nothing in a tube, the light of its cell, a deck's
// levels, the berserk tint packed for the screen's pixel layout).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "display/tactical.h"
#include "files/mixfile.h"
#include "winport/core/paths.h"
#include <memory>
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shape_files.h"

namespace infantry_draw_test {

constexpr int SW = 192, SH = 96, SLOT = 24;
constexpr int SHAPE = 16;
constexpr unsigned short BACKGROUND = 0x18E3;

PaletteClass Ramp() {
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
        palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
    return palette;
}

unsigned short Pack_565(RGBClass const& c) {
    return (unsigned short)(((c.Red >> 3) << 11) | ((c.Green >> 2) << 5) | (c.Blue >> 3));
}

// Frame n of the test shape: a solid block whose place, size and colour all follow n.
struct Block {
    int x, y, width, height;
    unsigned char index;
};
Block Block_Of(int n) {
    return {n % 3, n % 4, 6 + n % 5, 8 + n % 3, (unsigned char)(16 + n % 224)};
}

std::vector<uint8_t> Solid_Shape(int frames) {
    std::vector<fixtures::ShapeFrame> list;
    for (int n = 0; n < frames; ++n) {
        Block const b = Block_Of(n);
        fixtures::ShapeFrame frame;
        frame.x = b.x;
        frame.y = b.y;
        frame.width = b.width;
        frame.height = b.height;
        frame.pixels.assign(size_t(b.width * b.height), b.index);
        list.push_back(frame);
    }
    return fixtures::make_shape_file(SHAPE, SHAPE, list);
}

struct Drawn {
    int frame;
    Point2D at;
    int height;
    int light;
    int tint;
};

// A soldier the player sees clearly; it keeps what it hands to the foot object's drawer and, when
// asked, draws it too.
class Seen : public InfantryClass {
public:
    using InfantryClass::InfantryClass;
    bool IsClearlyVisibleTo(HouseClass*) const override { return true; }
    int Apparent_Brightness(int light) const override { return light; }
#if TV2_EDITION_QM
    void Draw_Object(ShapeSet const* shape, int frame, Point2D const& at, TRect<int> const& clip,
                     DirType rotation, int scale, int height, ZGradientType gradient, bool depth, int light,
                     int tint, ShapeSet const* z, int z_frame, Point2D z_offset,
                     ShapeFlags_Type remove) const override {
        Calls.push_back({frame, at, height, light, tint});
        if (Pass)
            InfantryClass::Draw_Object(shape, frame, at, clip, rotation, scale, height, gradient, depth,
                                       light, tint, z, z_frame, z_offset, remove);
    }
#else
    void Draw_Object(ShapeSet const* shape, int frame, Point2D const& at, TRect<int> const& clip,
                     DirType rotation, int scale, int height, ZGradientType gradient, bool depth, int light,
                     ShapeSet const* z, int z_frame, Point2D z_offset,
                     ShapeFlags_Type remove) const override {
        Calls.push_back({frame, at, height, light, 0});
        if (Pass)
            InfantryClass::Draw_Object(shape, frame, at, clip, rotation, scale, height, gradient, depth,
                                       light, z, z_frame, z_offset, remove);
    }
#endif
    mutable std::vector<Drawn> Calls;
    bool Pass = false;
};

struct SoldierDrawing : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Gi = new InfantryTypeClass("DGI");
        Gi->Strength = 125;
        for (int doing = 0; doing < DO_COUNT; ++doing) Gi->DoControls[doing] = DoInfoStruct{};
        for (demoart::Sequence const& s : demoart::soldier_sequences()) {
            int const doing = Doing_Of(s.name);
            if (doing < 0) continue;
            DoInfoStruct& row = Gi->DoControls[doing];
            row.Frame = s.frame;
            row.Count = s.count;
            row.Jump = s.jump;
            row.Facing = -1;
        }
        shape = Solid_Shape(demoart::soldier_frame_count());
        Gi->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
        Own = new HouseClass(new HouseTypeClass("Ownland"));
        PlayerPtr = Own;
        saved_format = DSurface::PixelFormat;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        scheme = new ColorScheme;
        scheme->Drawer = new LightConvertClass(palette, palette, screen, 1000, 1000, 1000, false, nullptr, 1);
        Own->ColorScheme = ColorSchemes.ID(scheme);
        saved_logical = LogicalSurface;
        saved_shadows = DrawShapeShadows;
        LogicalSurface = &screen;
        DrawShapeShadows = false;
        Rule->ExtraInfantryLight = 0;
    }
    void TearDown() override {
        LogicalSurface = saved_logical;
        DrawShapeShadows = saved_shadows;
        DSurface::Set_Pixel_Format(saved_format);
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        delete scheme;
        PlayerPtr = nullptr;
        delete Own;
        scenario.Stop();
        UnitsWorld::TearDown();
    }
    static int Doing_Of(std::string const& name) {
        struct Named {
            char const* name;
            int doing;
        };
        Named const names[] = {{"Ready", DO_READY}, {"Walk", DO_WALK},   {"FireUp", DO_FIRE_UP},
                               {"Die1", DO_DIE1},   {"Prone", DO_PRONE}, {"Guard", DO_GUARD}};
        for (Named const& n : names)
            if (name == n.name) return n.doing;
        return -1;
    }
    static Coord Centre(int x, int y, int z = 0) { return Coord(x * 256 + 128, y * 256 + 128, z); }
    Seen* Place(int x, int y, int z = 0) {
        EXPECT_NE(&Map[Cell(short(x), short(y))], &MapClass::Invalid_Cell()) << x << " " << y;
        Seen* soldier = new Seen(Gi, Own);
        EXPECT_TRUE(soldier->Unlimbo(Centre(x, y, z), DirType{0, 0}));
        return soldier;
    }

    tv2test::ScenarioInPlay scenario;
    InfantryTypeClass* Gi = nullptr;
    HouseClass* Own = nullptr;
    PaletteClass palette = Ramp();
    BSurface screen{SW, SH, 2};
    ColorScheme* scheme = nullptr;
    std::vector<uint8_t> shape;
    Surface* saved_logical = nullptr;
    bool saved_shadows = false;
    DSurfacePixelFormat saved_format{};
};

// Recorded once the picture equalled its hand-filled oracle (both editions draw the same).
fixtures::GoldenEntry const Hashes[] = {
    {"dgi-qm", 0x1a1fc8010e90b2b6ULL},
    {"dgi-tv2", 0x1a1fc8010e90b2b6ULL},
};

fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("infantry-draw", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// Rows Ready, Walk, FireUp and Die1, columns the eight compass facings from north; each soldier
// a stage further on. The picture's oracle is filled by hand: the frame is the row's first frame,
// the stage within the row's count and, for rows by facing, the shape facing (7 for north, one
// less each eighth turn clockwise) times the row's jump; the block of that frame sits at the
// point less half the shape.
TEST_F(SoldierDrawing, TheDemoRiflemanStandingWalkingFiringAndDyingInEightFacings) {
    int const rows[] = {DO_READY, DO_WALK, DO_FIRE_UP, DO_DIE1};
    screen.Fill(BACKGROUND);
    std::vector<unsigned short> oracle(size_t(SW * SH), BACKGROUND);
    for (int r = 0; r < 4; ++r) {
        for (int facing = 0; facing < 8; ++facing) {
            Seen* soldier = Place(14 + facing, 18 + r);
            soldier->Pass = true;
            DoInfoStruct const& row = Gi->DoControls[rows[r]];
            soldier->Doing = rows[r];
            int const stage = r + facing;
            soldier->Stage.Set_Stage(stage);
            soldier->PrimaryFacing.Set(DirType{(unsigned short)(facing * 8192), 0});
            Map[soldier->Get_Cell()].Intensity = 1000;
            Point2D const at{SLOT / 2 + facing * SLOT, SLOT / 2 + r * SLOT};
            soldier->Draw_It(at, screen.Get_Rect());
            ASSERT_EQ(soldier->Calls.size(), 1u) << r << " " << facing;

            int const frame = row.Frame + stage % row.Count + (row.Jump > 0 ? (7 - facing) * row.Jump : 0);
            EXPECT_EQ(soldier->Calls[0].frame, frame) << r << " " << facing;
            Block const b = Block_Of(frame);
            unsigned short const colour = Pack_565(palette[b.index]);
            for (int y = 0; y < b.height; ++y)
                for (int dx = 0; dx < b.width; ++dx)
                    oracle[size_t((at.Y - SHAPE / 2 + b.y + y) * SW + at.X - SHAPE / 2 + b.x + dx)] = colour;
        }
    }
    fixtures::Frame const expected = fixtures::Frame::from_rows(oracle.data(), SW, SH, 2, SW * 2);
    auto const result = Golden().check(
        TV2_EDITION_QM ? "dgi-qm" : "dgi-tv2",
        fixtures::Frame::from_rows(screen.Lock({0, 0}), SW, SH, 2, screen.Stride()), &expected);
    screen.Unlock();
    EXPECT_TRUE(result.ok) << result.message;
}

// What the drawer is handed: nothing of the body in a tube; the frame the sequence gives; the light
// of the cell and the rules' extra light, less 500 under a deck, a deck's levels for one on a bridge.
TEST_F(SoldierDrawing, TheBodyTakesItsCellsLightOrADecksLevels) {
    struct Case {
        char const* name;
        int tube;
        bool on_bridge;
        unsigned flags;
        int z;
        int drawn;
        int light;
    };
    int const level_step = 2 * LEVEL_LEPTON_H;
    Case const cases[] = {
        {"in a tube", 0, false, 0, 0, 0, 0},
        {"plain", -1, false, 0, 0, 1, 700 + 40},
        {"under a deck", -1, false, CellClass::FLAG_SHADOWED, 0, 1, 700 - 500 + 40},
        // On a deck the height counts from the deck: three levels up, three light steps.
        {"on a bridge", -1, true, 0, BRIDGE_LEPTON_HEIGHT + 3 * level_step, 1, 700 + 3 * 30 + 40},
        {"on a bridge, below a step", -1, true, 0, BRIDGE_LEPTON_HEIGHT + level_step - 1, 1, 700 + 40},
        // Off the deck but more than half its height over a bridge cell: lit as on the deck.
        {"high over a bridge cell", -1, false, CellClass::FLAG_BRIDGE_HERE, BRIDGE_LEPTON_HEIGHT / 2 + 1, 1,
         700 + (BRIDGE_LEPTON_HEIGHT / 2 + 1) / level_step * 30 + 40},
        {"half a deck over a bridge cell", -1, false, CellClass::FLAG_BRIDGE_HERE, BRIDGE_LEPTON_HEIGHT / 2,
         1, 700 + 40},
    };
    Rule->ExtraInfantryLight = 40;
    Scen->NormalLighting.Level = 30;
    int x = 12;
    for (Case const& c : cases) {
        Seen* soldier = Place(x, 20);
        x += 2;
        CellClass& cell = Map[soldier->Get_Cell()];
        cell.Intensity = 700;
        cell.Flags |= c.flags;
        soldier->TubeIndex = c.tube;
        soldier->OnBridge = c.on_bridge;
        soldier->Location.Z += c.z;
        soldier->Doing = DO_READY;
        soldier->Draw_It(Point2D{50, 50}, screen.Get_Rect());
        ASSERT_EQ(int(soldier->Calls.size()), c.drawn) << c.name;
        if (c.drawn == 0) continue;
        EXPECT_EQ(soldier->Calls[0].light, c.light) << c.name;
        EXPECT_EQ(soldier->Calls[0].frame, Gi->DoControls[DO_READY].Frame + 7 * Gi->DoControls[DO_READY].Jump)
            << c.name;
        EXPECT_EQ(soldier->Calls[0].height, -10) << c.name;
        soldier->TubeIndex = -1;
    }
}

// A soldier above the ground casts frame 1 of the soldier shadow shape, lowered by its height in
// pixels; on the ground it casts none. The shadow darkens only the ground under its block.
TEST_F(SoldierDrawing, ASoldierAboveTheGroundCastsTheShadowShapeBelowIt) {
    std::vector<fixtures::ShapeFrame> frames;
    for (int n = 0; n < 2; ++n) {
        fixtures::ShapeFrame frame;
        frame.x = 4;
        frame.y = 6;
        frame.width = 6;
        frame.height = 4;
        frame.pixels.assign(24, (unsigned char)(90 + n));
        frames.push_back(frame);
    }
    std::vector<uint8_t> const shadow = fixtures::make_shape_file(16, 16, frames);
    tv2test::MixBuilder builder;
    builder.add("INFSHDW.SHP", tv2test::MixBytes(shadow.begin(), shadow.end()));
    tv2test::MixBytes const bytes = builder.build();
    tv2test::GameTree tree;
    tree.data_file("SOLDART.MIX", std::string(bytes.begin(), bytes.end()));
    tv2port::paths_testing::forget_listings();
    auto archive = std::make_unique<MixFileClass>("SOLDART.MIX", nullptr);
    ASSERT_TRUE(archive->Cache());
    InfantryClass::Forget_Shadow_Shape();
    ConvertClass* const saved_normal = NormalDrawer;
    ConvertClass plain(palette, palette, screen, 1, false);
    NormalDrawer = &plain;
    int const height = 3 * LEVEL_LEPTON_H;
    int const drop = Tactical::Z_Lepton_To_Pixel(height);
    ASSERT_GT(drop, 8);
    for (int z : {0, height}) {
        Seen* soldier = Place(z == 0 ? 16 : 18, 20, z);
        soldier->Doing = DO_READY;
        screen.Fill(BACKGROUND);
        soldier->Draw_It(Point2D{90, 30}, screen.Get_Rect());
        int under = 0, elsewhere = 0;
        for (int y = 0; y < SH; ++y) {
            for (int x = 0; x < SW; ++x) {
                if (screen.Get_Pixel({x, y}) == BACKGROUND) continue;
                bool const in_block =
                    x >= 90 - 8 + 4 && x < 90 - 8 + 10 && y >= 30 + drop - 8 + 6 && y < 30 + drop - 8 + 10;
                (in_block ? under : elsewhere)++;
            }
        }
        EXPECT_EQ(under, z == 0 ? 0 : 24) << z;
        EXPECT_EQ(elsewhere, 0) << "the recorded body is not drawn; " << z;
    }
    NormalDrawer = saved_normal;
    InfantryClass::Forget_Shadow_Shape();
    archive.reset();
#if TV2_EDITION_QM
    MixFileClass::DestroyCache();
#endif
}

// A soldier whose type has no image draws nothing.
TEST_F(SoldierDrawing, NoImageNoDrawing) {
    Seen* soldier = Place(20, 20);
    Gi->ImageData = nullptr;
    soldier->Draw_It(Point2D{50, 50}, screen.Get_Rect());
    EXPECT_TRUE(soldier->Calls.empty());
}

#if TV2_EDITION_QM
// The berserk tint: the rules' colour packed for the primary surface, worked by hand from
// (255, 128, 8): 5-6-5 gives 31 << 11 | 32 << 5 | 1, 5-5-5 gives 31 << 10 | 16 << 5 | 1; the
// other layouts and a calm soldier none.
TEST_F(SoldierDrawing, ABerserkSoldierIsTintedInTheScreensLayout) {
    struct Case {
        int mode;
        bool berserk;
        int tint;
    };
    Case const cases[] = {
        {2, true, 0xFC01}, {0, true, 0x7E01}, {1, true, 0}, {3, true, 0}, {-1, true, 0}, {2, false, 0},
    };
    Rule->ColorAdd[3] = RGBClass(255, 128, 8);
    Rule->BerserkColor = 3;
    Seen* soldier = Place(20, 20);
    Map[soldier->Get_Cell()].VisFlags |= CellClass::VIS_MAPPED;
    for (Case const& c : cases) {
        DSurface::PrimaryColorMode = c.mode;
        soldier->IsBerserk = c.berserk;
        soldier->Calls.clear();
        soldier->Draw_It(Point2D{50, 50}, screen.Get_Rect());
        ASSERT_EQ(soldier->Calls.size(), 1u);
        EXPECT_EQ(soldier->Calls[0].tint, c.tint) << c.mode << " " << c.berserk;
        EXPECT_EQ(int(Rules_Tint_Colour(3)), c.mode == 2 ? 0xFC01 : c.mode == 0 ? 0x7E01 : 0) << c.mode;
    }
    DSurface::PrimaryColorMode = 2;
    soldier->IsBerserk = true;
    Map[soldier->Get_Cell()].VisFlags &= ~CellClass::VIS_MAPPED;
    soldier->Calls.clear();
    soldier->Draw_It(Point2D{50, 50}, screen.Get_Rect());
    ASSERT_EQ(soldier->Calls.size(), 1u);
    EXPECT_EQ(soldier->Calls[0].tint, 0) << "no tint under the shroud";
    EXPECT_EQ(Rules_Tint_Colour(16), 0) << "outside the list";
    EXPECT_EQ(Rules_Tint_Colour(-1), 0) << "outside the list";
}
#endif

} // namespace infantry_draw_test
