// The ground's types as the rules read them: overlay types and their draw offsets, radar colours
// and resource runs, the resource types' "Image" choices and list keys, terrain footprints and
// strengths, and where a smudge fits and how it covers its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/shape_files.h"

namespace {

struct Entry {
    char const* section;
    char const* key;
    char const* value;
};

// The demo rules with further entries, read by a fresh rules object.
struct GroundTypes : RulesWorld {
    void Read(std::vector<Entry> const& extra = {}) {
        fixtures::RulesIni rules = fixtures::rules_demo(Expansion_Edition()).rules;
        for (Entry const& e : extra) rules.set(e.section, e.key, e.value);
        testing::internal::CaptureStderr();
        Load_Rules_Text(ini, rules);
        Rule->Initialize(ini);
        log = testing::internal::GetCapturedStderr();
    }
    HXINIClass ini;
    std::string log;
};

TEST_F(GroundTypes, TheOverlayListFixesTheNumbersTheEngineTreatsSpecially) {
    Read({{"DOVL5", "Verdite", "yes"}, {"DOVL5", "Land", "Rock"}});
    ASSERT_EQ(OverlayTypes.Count(), 244);
    for (int wall : {0, 1, 2, 3, 22, 26}) EXPECT_TRUE(OverlayTypes[wall]->IsWall) << wall;
    EXPECT_EQ(OverlayTypes[24]->Land, LAND_RAILROAD);
    // A resource stage without "Land" is resource land and made of wood; one that names its land
    // keeps it and is still wood.
    EXPECT_EQ(OverlayTypes[27]->Land, LAND_VERDITE);
    EXPECT_EQ(OverlayTypes[27]->Armor, ARMOR_WOOD);
    EXPECT_EQ(OverlayTypes[5]->Land, LAND_ROCK);
    EXPECT_EQ(OverlayTypes[5]->Armor, ARMOR_WOOD);
    EXPECT_EQ(OverlayTypes[40]->Armor, ARMOR_NONE);

    int const count = OverlayTypes.Count();
    EXPECT_EQ(OverlayTypeClass::Find_Or_Make("NONE"), nullptr);
    EXPECT_EQ(OverlayTypeClass::Find_Or_Make("<None>"), nullptr);
    EXPECT_EQ(OverlayTypeClass::Find_Or_Make("dwall22"), OverlayTypes[22]);
    EXPECT_EQ(OverlayTypes.Count(), count);
    EXPECT_EQ(OverlayTypeClass::From_Name("DTRACK237"), 237);

    struct Offset {
        OverlayType overlay;
        int y;
    } const offsets[] = {{OVERLAY_VEINS, -13}, {24, -1}, {0, -12}, {27, -12}, {40, 0}, {-1, 0}, {244, 0}};
    for (Offset const& o : offsets) {
        EXPECT_EQ(Overlay_Draw_Offset(o.overlay).X, 0) << o.overlay;
        EXPECT_EQ(Overlay_Draw_Offset(o.overlay).Y, o.y) << o.overlay;
    }
    // A wall on railroad land: up 12 as a wall, one more for the land.
    OverlayTypes[1]->Land = LAND_RAILROAD;
    EXPECT_EQ(Overlay_Draw_Offset(1).Y, -13);
}

TEST_F(GroundTypes, RadarColoursOfTheLaterResourceRunsSwapGreenAndBlue) {
    Read();
    fixtures::ShapeFrame frame = fixtures::pattern_frame(0, 0, 4, 4, 3, false);
    frame.red = 10, frame.green = 20, frame.blue = 30;
    std::vector<uint8_t> shape = fixtures::make_shape_file(4, 4, {frame});
    struct Case {
        int overlay;
        RGBClass expected;
    } const cases[] = {{130, RGBClass(10, 30, 20)},
                       {139, RGBClass(10, 20, 30)},
                       {150, RGBClass(10, 30, 20)},
                       {27, RGBClass(10, 20, 30)}};
    for (Case const& c : cases) {
        OverlayTypeClass& type = *OverlayTypes[c.overlay];
        type.ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
        RGBClass const colour = type.Get_Radar_Color(0);
        EXPECT_EQ(colour.Red, c.expected.Red) << c.overlay;
        EXPECT_EQ(colour.Green, c.expected.Green) << c.overlay;
        EXPECT_EQ(colour.Blue, c.expected.Blue) << c.overlay;
        type.ImageData = nullptr;
    }
    // No image and no cell animation: black.
    RGBClass const none = OverlayTypes[130]->Get_Radar_Color(0);
    EXPECT_EQ(none.Red + none.Green + none.Blue, 0);
}

TEST_F(GroundTypes, TheResourceImageSelectsItsRunOfOverlays) {
    Read({{"Verdites", "-3", "DemoThird"},
          {"Verdites", "5", "DemoOther"},
          {"Verdites", "9", ""},
          {"DemoOther", "Image", "0"},
          {"DemoThird", "Image", "7"},
          {"Extra", "Image", "3"},
          {"Fourth", "Image", "4"}});
    ASSERT_EQ(Verdites.Count(), 3) << "an empty value names no type";
    VerditeClass const& demo = *Verdites[0];
    EXPECT_STREQ(demo.IDName, "DemoVerdite");
    EXPECT_EQ(demo.Image, OverlayTypes[27]);
    EXPECT_EQ(demo.NumFrames, 12);
    EXPECT_EQ(demo.NumImages, 12);
    EXPECT_EQ(demo.NumSlopes, 0);
    EXPECT_EQ(demo.Value, 75);
    EXPECT_EQ(demo.Growth, 3000);
    EXPECT_DOUBLE_EQ(demo.SpreadPercentage, 0.1);
    for (int i : {1, 2}) {
        EXPECT_EQ(Verdites[i]->Image, OverlayTypes[102]) << i;
        EXPECT_EQ(Verdites[i]->NumSlopes, 8) << i;
    }
    // A key past the count makes a type with the next free number, whatever the key said.
    EXPECT_STREQ(Verdites[2]->IDName, "DemoOther");
    EXPECT_EQ(Verdites[1]->HeapID, 1);
    EXPECT_EQ(Verdites[2]->HeapID, 2);

    for (auto [image, first] : {std::pair{3, 127}, std::pair{4, 147}}) {
        VerditeClass type(image == 3 ? "Extra" : "Fourth");
        EXPECT_TRUE(type.Read_INI(ini));
        EXPECT_EQ(type.Image, OverlayTypes[first]);
        EXPECT_EQ(type.NumSlopes, 8);
    }
    VerditeClass unread("NoSuchSection");
    EXPECT_FALSE(unread.Read_INI(ini));
    EXPECT_EQ(unread.Image, nullptr);

    // The overlays each type covers: its flat run, then its slope pieces.
    EXPECT_EQ(Which_Verdite_Type(27), 0);
    EXPECT_EQ(Which_Verdite_Type(38), 0);
    EXPECT_EQ(Which_Verdite_Type(40), -1) << "not a resource stage";
    EXPECT_EQ(Which_Verdite_Type(-1), -1);
    OverlayTypes[120]->IsVerdite = true; // the last slope piece of the run from 102
    EXPECT_EQ(Which_Verdite_Type(121), -1);
    EXPECT_EQ(Which_Verdite_Type(120), 1);
    OverlayTypes[125]->IsVerdite = true; // a stage that no run covers
    EXPECT_EQ(Which_Verdite_Type(125), 0);
}

TEST_F(GroundTypes, TerrainFootprintsAndStrength) {
    Read({{"TerrainTypes", "2", "DTREE02"},
          {"TerrainTypes", "3", "DTREE03"},
          {"TerrainTypes", "4", "DTREE04"},
          {"DTREE02", "Strength", "900"},
          {"DTREE03", "Name", "Third"},
          {"DTREE04", "Name", "Fourth"}});
    Load_Rules_Text(ArtINI, std::string("[DTREE02]\r\nFoundation=3x3\r\n[DTREE03]\r\nFoundation=4x2\r\n"));
    ASSERT_EQ(TerrainTypes.Count(), 4);
    testing::internal::CaptureStderr();
    for (int i = 1; i < 4; ++i) TerrainTypes[i]->Read_INI(ini);
    std::string const log = testing::internal::GetCapturedStderr();

    TerrainTypeClass const& tree = *TerrainTypes[0];
    EXPECT_EQ(tree.Strength, 200) << "the trees' rules value";
    EXPECT_EQ(tree.TemperateOccupationBits, 7);
    Cell const* one = tree.Occupy_List();
    EXPECT_EQ(one[0], Cell(0, 0));
    EXPECT_EQ(one[1], Cell(0x7FFF, 0x7FFF));

    EXPECT_EQ(TerrainTypes[1]->Strength, 900);
    Cell const* nine = TerrainTypes[1]->Occupy_List();
    int cells = 0;
    while (nine[cells] != Cell(0x7FFF, 0x7FFF)) ++cells;
    EXPECT_EQ(cells, 9);
    EXPECT_EQ(nine[8], Cell(2, 2));

    // A foundation with no footprint row occupies one cell and says so once.
    EXPECT_EQ(TerrainTypes[2]->Foundation, BSIZE_11);
    EXPECT_EQ(TerrainTypes[2]->Occupy_List()[1], Cell(0x7FFF, 0x7FFF));
    EXPECT_EQ(log, "map: terrain type DTREE03: foundation 8 has no footprint; it occupies 1x1\n");

    TerrainTypeClass never("DNEVER");
    EXPECT_EQ(never.Occupy_List()[0], Cell(0x7FFF, 0x7FFF));
    EXPECT_EQ(TerrainTypeClass::Find_Or_Make("none"), nullptr);
    EXPECT_EQ(TerrainTypeClass::Find_Or_Make("dtree01"), TerrainTypes[0]);
}

// A 2 x 2 crater on the map's flat, clear cells.
struct SmudgePlace : GroundTypes {
    void SetUp() override {
        GroundTypes::SetUp();
        Read({{"SmudgeTypes", "2", "DCRATER2"},
              {"DCRATER2", "Crater", "yes"},
              {"DCRATER2", "Width", "2"},
              {"DCRATER2", "Height", "2"}});
        Scen = new ScenarioClass;
        tile = new IsometricTileTypeClass(0, 0, 0, "CLEAR", false);
        tile->IsMorphable = true;
        tv2test::Make_Map(20, 20);
    }
    void TearDown() override {
        Map.Free_Cells();
        delete tile;
        delete Scen;
        Scen = nullptr;
        GroundTypes::TearDown();
    }
    IsometricTileTypeClass* tile = nullptr;
};

TEST_F(SmudgePlace, ACraterFitsOnFlatFreeGroundAndNumbersItsPieces) {
    SmudgeTypeClass const& crater = *SmudgeTypes[1];
    ASSERT_EQ(crater.HeapID, 1);
    Cell const origin(15, 12);
    EXPECT_TRUE(crater.Can_Place_Here(origin, false));
    Map[Cell(16, 13)].SlopeIndex = 2;
    EXPECT_FALSE(crater.Can_Place_Here(origin, false)) << "a sloped cell";
    Map[Cell(16, 13)].SlopeIndex = 0;
    Map[Cell(15, 13)].OverlayTypeIndex = 40;
    EXPECT_FALSE(crater.Can_Place_Here(origin, false)) << "an overlay";
    Map[Cell(15, 13)].OverlayTypeIndex = -1;
    tile->IsMorphable = false;
    EXPECT_FALSE(crater.Can_Place_Here(origin, false)) << "a tile that takes no marks";
    tile->IsMorphable = true;
    EXPECT_FALSE(crater.Can_Place_Here(Cell(1, 1), false)) << "off the radar area";

    crater.Place(origin);
    int const pieces[4][3] = {{15, 12, 0}, {16, 12, 1}, {15, 13, 2}, {16, 13, 3}};
    for (auto const& p : pieces) {
        CellClass const& cell = Map[Cell(short(p[0]), short(p[1]))];
        EXPECT_EQ(cell.SmudgeTypeIndex, 1);
        EXPECT_EQ(cell.SmudgeData, p[2]);
    }
    EXPECT_FALSE(crater.Can_Place_Here(origin, false)) << "a smudge is there";
    // Only one crater fits there now: a small blast leaves the 1 x 1 one next door.
    // The smudge object that carries it is placed only in a game.
    GameActive = true;
    SmudgeTypeClass::Crater_The_Ground(Coord(17 * 256 + 128, 12 * 256 + 128, 0), 30, 30, false);
    GameActive = false;
    Process_Deferred_Deletion();
    EXPECT_EQ(Map[Cell(17, 12)].SmudgeTypeIndex, 0);
}

// Whichever piece of a crater the walk meets first clears all four; the piece numbers stay.
TEST_F(SmudgePlace, ClearingEverySmudgeClearsWholeCraters) {
    SmudgeTypeClass const& crater = *SmudgeTypes[1];
    crater.Place(Cell(15, 12));
    crater.Place(Cell(20, 20));
    Map[Cell(10, 12)].SmudgeTypeIndex = 0; // a 1 x 1 scorch
    Map.Clear_All_Smudges();
    int const pieces[9][3] = {{15, 12, 0}, {16, 12, 1}, {15, 13, 2}, {16, 13, 3}, {20, 20, 0},
                              {21, 20, 1}, {20, 21, 2}, {21, 21, 3}, {10, 12, 0}};
    for (auto const& p : pieces) {
        CellClass const& cell = Map[Cell(short(p[0]), short(p[1]))];
        EXPECT_EQ(cell.SmudgeTypeIndex, -1) << p[0] << "," << p[1];
        EXPECT_EQ(cell.SmudgeData, p[2]);
    }
}

} // namespace
