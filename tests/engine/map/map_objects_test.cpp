// The map's own objects and records: terrain objects and their [Terrain] section, smudges and
// [Smudge], the level limit and the crate records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/warhead.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/smudge.h"
#include "map/smudtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/combat/recording_tree.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/shape_files.h"
#include "winport/original/original_save.h"

namespace {

// Shared world for the tests below: demo rules with extra types, a seeded scenario, a map and two
// warheads. Stderr is captured from the end of SetUp until TearDown, so a test that collects it
// midway must start a new capture before it returns, or TearDown has none to end.
struct MapObjects : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        fixtures::RulesIni rules = fixtures::rules_demo(Expansion_Edition()).rules;
        rules.set("SmudgeTypes", "2", "DCRATER2");
        rules.set("DCRATER2", "Crater", "yes").set("DCRATER2", "Width", "2").set("DCRATER2", "Height", "2");
        rules.set("TerrainTypes", "2", "DOAK").set("DOAK", "Armor", "wood");
        rules.set("TerrainTypes", "3", "DSPAWN").set("DOAK", "Armor", "wood");
        rules.set("DSPAWN", "SpawnsVerdite", "yes").set("DSPAWN", "Armor", "wood");
        rules.set("TerrainTypes", "4", "DROCK").set("DROCK", "Immune", "yes");
        // Swallows what loading the rules prints. Googletest allows one stderr capture at a time,
        // so this one is closed before the capture for the test body starts at the end of SetUp.
        testing::internal::CaptureStderr();
        Load_Rules_Text(ini, rules);
        Rule->Initialize(ini);
        testing::internal::GetCapturedStderr();
        Scen = new ScenarioClass;
        // A fixed seed makes the draws repeat from run to run; the crate tests seed again before
        // each case.
        Scen->RandomNumber = Random2Class(0x1234);
        // x + y from 21 to 180, x and y at most 19 apart.
        tv2test::Make_Map(20, 80);
        GameActive = true;
        ScenarioInit = 1;
        Debug_Map = false;
        // From format 4 on, a cell key is y * 1000 + x; below that it is y * 128 + x. Tests that
        // change the format rely on SetUp to put it back to 4 for the next one.
        NewINIFormat = 4;
        Session.Type = GAME_NORMAL;
        Wood = WarheadTypeClass::Find_Or_Make("DAXE");
        Wood->Wood = true;
        Plain = WarheadTypeClass::Find_Or_Make("DBULLET");
        Plain->Wood = false;
        // The blast of a destroyed spawner uses this warhead, which is how its test tells the
        // blast from the Wood hit that felled the spawner.
        Rule->C4Warhead = Plain;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        // Deletes from the end until the list is empty. This ends only because the destructor
        // takes the object out of the list; the loops over Terrains and Anims rely on the same.
        while (FoggedObjectClass::FoggyObjects.Count() > 0)
            delete FoggedObjectClass::FoggyObjects[FoggedObjectClass::FoggyObjects.Count() - 1];
        Swizzler.Reset();
        // Objects that a test marked for deletion are flushed before the loops delete the rest
        // directly. The second pass picks up whatever those destructors queued.
        Process_Deferred_Deletion();
        while (Terrains.Count() > 0) delete Terrains[Terrains.Count() - 1];
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        Process_Deferred_Deletion();
        Logic.Clear();
        GameActive = false;
        ScenarioInit = 0;
        NewINIFormat = 0;
        delete Scen;
        Scen = nullptr;
        // The cells go after the objects that stood on them, since lifting an object off the map
        // updates its cell and the neighbours.
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // The lines of a log that start with the area's prefix.
    static std::string Lines_Of(std::string const& text, std::string const& prefix) {
        std::string out;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            // A last line without a newline still counts: for the text "ab", end becomes 1, the
            // substring takes both characters, and at becomes 2, which ends the loop.
            if (end == std::string::npos) end = text.size() - 1;
            std::string const line = text.substr(at, end - at + 1);
            if (line.compare(0, prefix.size(), prefix) == 0) out += line;
            at = end + 1;
        }
        return out;
    }

    // A map file's text as an INI object.
    static void Parse(HXINIClass& file, std::string const& text) {
        BufferStraw straw(text.data(), int(text.size()));
        // ASSERT_TRUE returns from Parse only. After a failed load the test is marked as failed,
        // but the caller carries on with the file object as it stands.
        ASSERT_TRUE(file.Load(straw));
    }

    // Makes a terrain object and places it on the cell through its constructor. Callers need not
    // delete it: TearDown deletes what is left in Terrains.
    TerrainClass* Tree(char const* type, int x, int y) {
        return new TerrainClass(TerrainTypeClass::Find_Or_Make(type), Cell(short(x), short(y)));
    }

    HXINIClass ini;
    WarheadTypeClass* Wood = nullptr;
    WarheadTypeClass* Plain = nullptr;
    // Filled by TearDown with what was written to stderr since the latest capture began, so text a
    // test collected itself is not in it.
    std::string log;
};

// ---- Terrain objects ----

TEST_F(MapObjects, TerrainKeysNameTheirCellInTheFilesFormat) {
    // 34051 is 34 * 1000 + 51 in formats 4 and 5. In the older formats 4392 is 34 * 128 + 40 and
    // 3880 is 30 * 128 + 40.
    struct Case {
        int format;
        char const* key;
        Cell cell;
    } const cases[] = {
        {4, "34051", Cell(51, 34)},
        {5, "34051", Cell(51, 34)},
        {3, "4392", Cell(40, 34)},
        {2, "3880", Cell(40, 30)},
    };
    for (Case const& c : cases) {
        // Checks first that the cell is on the map, so that a failure further down points to the
        // key's decoding and not to a badly chosen cell.
        ASSERT_NE(&Map[c.cell], &MapClass::Invalid_Cell()) << c.key;
        NewINIFormat = c.format;
        HXINIClass file;
        Parse(file, std::string("[Terrain]\n") + c.key + "=DTREE01\n");
        TerrainClass::Read_INI(file);
        ASSERT_EQ(Terrains.Count(), 1) << c.key;
        EXPECT_EQ(Terrains[0]->Get_Cell(), c.cell) << c.key;
        // A cell is 256 units wide and the object stands at its middle: x 51 gives 51 * 256 + 128
        // = 13184.
        EXPECT_EQ(Terrains[0]->Location, Coord(c.cell.X * 256 + 128, c.cell.Y * 256 + 128, 0)) << c.key;
        EXPECT_FALSE(Terrains[0]->IsInLimbo) << c.key;
        // Removed so that the next case again finds exactly one terrain object, at index 0.
        delete Terrains[0];
    }
}

TEST_F(MapObjects, KeysBecomeCellsByTheFilesFormat) {
    // Only the arithmetic is tested here, and the map's edges play no part: (999, 0) and (127, 0)
    // lie off this map and are still returned. In format 3, 130 is 1 * 128 + 2, so x is 2 and y is
    // 1.
    struct Case {
        int format;
        int key;
        Cell cell;
    } const cases[] = {
        {4, 34051, Cell(51, 34)}, {5, 2001, Cell(1, 2)},  {3, 4352, Cell(0, 34)},
        {3, 130, Cell(2, 1)},     {0, 127, Cell(127, 0)}, {4, 999, Cell(999, 0)},
    };
    for (Case const& c : cases) {
        NewINIFormat = c.format;
        EXPECT_EQ(Cell_From_Key(c.key), c.cell) << c.format << " " << c.key;
    }
}

TEST_F(MapObjects, TerrainValuesThatNameNoTypeMakeNothingAndAnUnknownNameMakesItsType) {
    int const types = TerrainTypes.Count();
    HXINIClass file;
    Parse(file, "[Terrain]\n10010=none\n10011=<none>\n10012=\n10013=DNEWTREE\n"
                "600600=DTREE01\n10014=DTREE01\n5=DTREE01\n");
    TerrainClass::Read_INI(file);
    // Two of the seven entries make an object. Three values name no type, and the keys 600600 and
    // 5 stand for (600, 600) and (5, 0), which are off the map.
    ASSERT_EQ(Terrains.Count(), 2);
    EXPECT_EQ(TerrainTypes.Count(), types + 1);
    EXPECT_STREQ(Terrains[0]->Class->ID_Name(), "DNEWTREE");
    EXPECT_EQ(Terrains[0]->Get_Cell(), Cell(13, 10));
    EXPECT_EQ(Terrains[1]->Get_Cell(), Cell(14, 10));
    // One line for the section, however many of its cells lie off the table.
    std::string const said = testing::internal::GetCapturedStderr();
    // The message names the first bad key, 600600; the later key 5 is skipped without a line of
    // its own.
    EXPECT_EQ(Lines_Of(said, "map:"), "map: [Terrain] 600600 names no cell of the map; skipped\n");
    // The capture was ended to read the message, and TearDown ends one again, so a new one has to
    // be running.
    testing::internal::CaptureStderr();
}

TEST_F(MapObjects, TerrainWritesOnlyPlacedLiveObjectsAsYTimes1000PlusX) {
    Tree("DTREE01", 51, 34);
    Tree("DOAK", 27, 40);
    // This tree and the next two must stay out of the file: one lifted off the map, one marked for
    // deletion, and one made with no cell at all.
    TerrainClass* lifted = Tree("DOAK", 28, 40);
    ASSERT_TRUE(lifted->Limbo());
    TerrainClass* dying = Tree("DOAK", 29, 40);
    dying->Delete_Me();
    new TerrainClass(TerrainTypeClass::Find_Or_Make("DOAK"), CELL_NONE);
    HXINIClass out;
    // An entry from an earlier write. The count of 2 below shows that Write_INI clears the section
    // before it fills it.
    out.Put_String("Terrain", "1", "DSTALE");
    TerrainClass::Write_INI(out);
    ASSERT_EQ(out.Entry_Count("Terrain"), 2);
    char value[64];
    // The keys follow from the cells: (51, 34) is 34 * 1000 + 51 = 34051 and (27, 40) is 40027.
    out.Get_String("Terrain", "34051", "", value, sizeof value);
    EXPECT_STREQ(value, "DTREE01");
    out.Get_String("Terrain", "40027", "", value, sizeof value);
    EXPECT_STREQ(value, "DOAK");
}

TEST_F(MapObjects, OnlyWarheadsThatHurtWoodDamageTerrain) {
    // The plain warhead does nothing at any damage, and the immune DROCK withstands even the wood
    // warhead. Only the last row hurts: 800 - 50 = 750.
    struct Case {
        char const* type;
        bool wood;
        int damage;
        ResultType result;
        int strength_after;
    } const cases[] = {
        {"DOAK", false, 50, RESULT_NONE, 800},
        {"DOAK", false, 5000, RESULT_NONE, 800},
        {"DROCK", true, 5000, RESULT_NONE, 800},
        {"DOAK", true, 50, RESULT_DAMAGED, 750},
    };
    for (Case const& c : cases) {
        TerrainClass* tree = Tree(c.type, 20, 20);
        tree->Strength = 800;
        int damage = c.damage;
        EXPECT_EQ(tree->Take_Damage(damage, 0, c.wood ? Wood : Plain, nullptr, false), c.result) << c.type;
        EXPECT_EQ(tree->Strength, c.strength_after) << c.type;
        EXPECT_TRUE(tree->IsAlive);
        delete tree;
    }
    int damage = 0;
    TerrainClass* tree = Tree("DOAK", 20, 20);
    damage = 10;
    // Without a warhead there is nothing to say that wood is hurt, so the hit counts for nothing.
    EXPECT_EQ(tree->Take_Damage(damage, 0, nullptr, nullptr, false), RESULT_NONE);
}

TEST_F(MapObjects, ADestroyedTreeCrumblesAndADestroyedSpawnerExplodes) {
    TerrainClass* tree = Tree("DOAK", 20, 20);
    tree->Strength = 10;
    int damage = 100;
    EXPECT_EQ(tree->Take_Damage(damage, 0, Wood, nullptr, false), RESULT_DESTROYED);
    // The object can still be read after its end because it is freed later, by
    // Process_Deferred_Deletion, which does not run before TearDown here.
    EXPECT_FALSE(tree->IsAlive) << "deleted in the same call";
    EXPECT_TRUE(tree->IsCrumbling);
    EXPECT_EQ(tree->Rate, 2);
    EXPECT_EQ(Anims.Count(), 0) << "no blast";

    // The fire on a burning tree is let go when the tree goes and ends with it.
    TerrainClass* burning = Tree("DOAK", 22, 20);
    AnimTypeClass* flame = AnimTypeClass::Find_Or_Make("DFLAME");
    // A loop count of -1 in the type reads back as 255 in the animation, the endless value, so the
    // fire cannot end by itself before the tree goes.
    flame->LoopCount = -1;
    AnimClass* fire = new AnimClass(flame, burning->Center_Coord(), 0, 1);
    fire->Attach_To(burning);
    ASSERT_EQ(fire->LoopsLeft, 255);
    // The fire was attached by hand and not through Catch_Fire, so the tree's own flag has to be
    // set as well.
    burning->IsOnFire = true;
    burning->Strength = 10;
    damage = 100;
    EXPECT_EQ(burning->Take_Damage(damage, 0, Wood, nullptr, false), RESULT_DESTROYED);
    // A tree destroyed while burning does not crumble, unlike the first tree, which had the same
    // strength and took the same hit.
    EXPECT_FALSE(burning->IsCrumbling);
    EXPECT_EQ(fire->OwnerObject, nullptr);
    EXPECT_TRUE(fire->IsEnding);

    // The spawner's blast shows the demolition warhead's animation and hurts the tree beside it.
    AnimTypeClass* boom = AnimTypeClass::Find_Or_Make("DBOOM");
    Plain->AnimList.Clear();
    Plain->AnimList.Add(boom);
    // The neighbour is one cell away, inside a spread of 1.5 cells, and PercentAtMax of 1.0 means
    // that damage does not fall off with distance.
    Plain->CellSpread = 1.5f;
    Plain->PercentAtMax = 1.0f;
    std::vector<tv2test::TreeHit> hits;
    auto* beside = new tv2test::RecordingTree(TerrainTypeClass::Find_Or_Make("DOAK"), Cell(31, 31), &hits);
    TerrainClass* spawner = Tree("DSPAWN", 30, 31);
    spawner->Strength = 10;
    damage = 100;
    // Counted before the hit, so Anims[shown] is the animation the blast adds, after the fire that
    // is still in the list.
    int const shown = Anims.Count();
    EXPECT_EQ(spawner->Take_Damage(damage, 0, Wood, nullptr, false), RESULT_DESTROYED);
    EXPECT_FALSE(spawner->IsCrumbling);
    Coord const centre(30 * 256 + 128, 31 * 256 + 128, 0);
    ASSERT_EQ(Anims.Count(), shown + 1);
    EXPECT_EQ(Anims[shown]->Type, boom);
    // Only the recording tree writes to this list, so one entry means that the blast struck it
    // exactly once.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Tree, static_cast<void const*>(beside));
    EXPECT_EQ(hits[0].Damage, 100);
    EXPECT_EQ(hits[0].Warhead, Plain);
    // The trees stand at (30, 31) and (31, 31), one cell or 256 units apart from centre to centre.
    EXPECT_EQ(hits[0].Distance, 256) << centre.X;
}

TEST_F(MapObjects, OnlyAWoodenTreeCatchesFireAndOneFireListEntryServesBothDraws) {
    AnimTypeClass* flame = AnimTypeClass::Find_Or_Make("DFLAME");
    flame->LoopCount = 1;
    // DSPAWN has wood armour in these rules, as DOAK has, and still does not catch: a spawner is
    // left out whatever its armour. A tree that is already crumbling or burning refuses too.
    struct Case {
        char const* type;
        bool crumbling;
        bool burning;
        bool catches;
    } const cases[] = {
        {"DOAK", false, false, true}, {"DTREE01", false, false, false}, {"DSPAWN", false, false, false},
        {"DOAK", true, false, false}, {"DOAK", false, true, false},
    };
    // With no entry in the list a tree still catches fire, but no animation is made; with one or
    // two entries it gets exactly one.
    for (int entries : {0, 1, 2}) {
        Rule->TreeFire.Clear();
        for (int i = 0; i < entries; ++i) Rule->TreeFire.Add(flame);
        for (Case const& c : cases) {
            // Counted anew for each case, since fires from earlier cases may still be in the list.
            int const anims = Anims.Count();
            TerrainClass* tree = Tree(c.type, 20, 20);
            tree->IsCrumbling = c.crumbling;
            tree->IsOnFire = c.burning;
            EXPECT_EQ(tree->Catch_Fire(), c.catches) << c.type << " " << entries;
            EXPECT_EQ(tree->IsOnFire, c.catches || c.burning);
            int const made = c.catches && entries > 0 ? 1 : 0;
            ASSERT_EQ(Anims.Count(), anims + made) << c.type << " " << entries;
            if (made == 1) {
                AnimClass* fire = Anims[Anims.Count() - 1];
                EXPECT_EQ(fire->Type, flame);
                // 255 loops of a type that plays once: endless.
                EXPECT_EQ(fire->LoopsLeft, 255);
                EXPECT_EQ(fire->ZAdjust, -20);
                EXPECT_EQ(fire->OwnerObject, tree);
                // The attached fire raises this flag, so on a tree it does not mean that a
                // parachute is there.
                EXPECT_TRUE(tree->HasParachute);
                EXPECT_EQ(fire->Center_Coord(),
                          Coord(20 * 256 + 128, 20 * 256 + 128, tree->Center_Coord().Z + 80));
            }
            delete tree;
        }
    }
}

// Fire_Out starts the crumbling only if the tree was burning and has no strength left. The three
// calls take away one condition after the other: not burning, burning with strength 5, burning
// with strength 0.
TEST_F(MapObjects, AFireThatGoesOutOnAFelledTreeStartsItsCrumbling) {
    TerrainClass* tree = Tree("DOAK", 20, 20);
    tree->Fire_Out();
    EXPECT_FALSE(tree->IsCrumbling) << "not burning";
    tree->IsOnFire = true;
    tree->Strength = 5;
    tree->Fire_Out();
    EXPECT_FALSE(tree->IsOnFire);
    EXPECT_FALSE(tree->IsCrumbling) << "strength left";
    tree->IsOnFire = true;
    tree->Strength = 0;
    tree->Fire_Out();
    EXPECT_TRUE(tree->IsCrumbling);
    // Crumbling begins at the first frame, and the timer is loaded with the rate, so the first
    // step is two ticks away.
    EXPECT_EQ(tree->Stage, 0);
    EXPECT_EQ(tree->Rate, 2);
    EXPECT_EQ(tree->Timer.Value(), 2);
}

// Sizing the map lifts every object off it, and nothing puts them down again.
TEST_F(MapObjects, SizingTheMapLiftsEveryObjectOffIt) {
    TerrainClass* tree = Tree("DOAK", 20, 20);
    TerrainClass* other = Tree("DTREE01", 25, 26);
    ASSERT_TRUE(tree->IsOnMap);
    ASSERT_TRUE(other->IsOnMap);
    // The size is the one SetUp gave the map, so both trees' cells still exist afterwards and the
    // lifting comes from the sizing itself.
    Map.Set_Map_Dimensions(TRect<int>(0, 0, 20, 80), false, 0, false);
    EXPECT_FALSE(tree->IsOnMap);
    EXPECT_FALSE(other->IsOnMap);
    EXPECT_FALSE(tree->IsInLimbo) << "lifted, not taken out of play";
}

// A felled tree crumbles through its picture's frames and goes on the last; a picture of one
// frame or none has no frame to reach, and its tree goes at the first step.
TEST_F(MapObjects, ACrumblingTreeGoesAtItsPicturesLastFrame) {
    TerrainTypeClass* type = TerrainTypeClass::Find_Or_Make("DOAK");
    for (int frames : {0, 1, 2, 5}) {
        SCOPED_TRACE(frames);
        std::vector<uint8_t> shape;
        if (frames > 0) {
            std::vector<fixtures::ShapeFrame> list(static_cast<size_t>(frames));
            for (fixtures::ShapeFrame& f : list) f = fixtures::pattern_frame(0, 0, 4, 4, 7, false);
            shape = fixtures::make_shape_file(4, 4, list);
        }
        // The type points straight into the vector's bytes. They must outlive the tree, and the
        // pointer is cleared at the end of each round, before the vector goes.
        type->ImageData = frames > 0 ? reinterpret_cast<ShapeSet const*>(shape.data()) : nullptr;
        TerrainClass* tree = Tree("DOAK", 20, 20);
        tree->IsCrumbling = true;
        // With a rate of 1 and the timer set to 0 before each call, every AI call advances one
        // frame, so steps counts frames. The limit of 10 keeps a tree that never ends from hanging
        // the test.
        tree->Rate = 1;
        int steps = 0;
        while (tree->IsAlive && steps < 10) {
            tree->Timer = 0;
            tree->AI();
            ++steps;
        }
        EXPECT_FALSE(tree->IsAlive);
        // Crumbling starts on frame 0, so five frames take four steps and two frames take one.
        // Pictures with one frame or none also take one.
        EXPECT_EQ(steps, frames > 1 ? frames - 1 : 1);
        // Frees the dead tree while its picture's bytes still exist.
        Process_Deferred_Deletion();
        type->ImageData = nullptr;
    }
}

// The five makers of the map's own object kinds: the placing ones put their object on the cell,
// the others make one that is nowhere.
TEST_F(MapObjects, EachMakerMakesItsObject) {
    Cell const at(25, 26);
    TerrainTypeClass const* oak = TerrainTypeClass::Find_Or_Make("DOAK");
    ASSERT_TRUE(oak->Create_And_Place(at, nullptr));
    ASSERT_EQ(Terrains.Count(), 1);
    EXPECT_EQ(Terrains[0]->Class, oak);
    EXPECT_EQ(Terrains[0]->Get_Cell(), at);
    EXPECT_FALSE(Terrains[0]->IsInLimbo);
    EXPECT_EQ(Map[at].Cell_Terrain(), Terrains[0]);
    // Made in limbo but already listed in Terrains, hence the count of 2, and TearDown deletes it.
    ObjectClass* loose = oak->Create_One_Of(nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->What_Am_I(), RTTI_TERRAIN);
    EXPECT_TRUE(loose->IsInLimbo);
    EXPECT_EQ(Terrains.Count(), 2);

    int const crater = SmudgeTypeClass::From_Name("DCRATER1");
    // The index is checked before it is used on SmudgeTypes, since a name that is not found gives
    // a negative one.
    ASSERT_GE(crater, 0);
    ObjectClass* smudge = SmudgeTypes[crater]->Create_One_Of(nullptr);
    ASSERT_NE(smudge, nullptr);
    EXPECT_EQ(smudge->What_Am_I(), RTTI_SMUDGE);
    EXPECT_TRUE(smudge->IsInLimbo);
    EXPECT_EQ(Smudges.Count(), 1);
    EXPECT_EQ(Map[at].SmudgeTypeIndex, -1);
    delete smudge;

    Cell const open(14, 12);
    int const overlay = 40;
    // Makes sure that overlay 40 is placed as an ordinary overlay; the crate tests turn the same
    // type into a crate.
    OverlayTypes[overlay]->IsCrate = false;
    ASSERT_TRUE(OverlayTypes[overlay]->Create_And_Place(open, nullptr));
    // Placing writes the overlay into the cell and leaves the object marked for deletion; this
    // pass frees it, so the list is empty afterwards.
    Process_Deferred_Deletion();
    EXPECT_EQ(Map[open].OverlayTypeIndex, overlay);
    EXPECT_EQ(::Overlays.Count(), 0) << "the object goes once it is placed";
    ObjectClass* held = OverlayTypes[overlay]->Create_One_Of(nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->What_Am_I(), RTTI_OVERLAY);
    EXPECT_TRUE(held->IsInLimbo);
    EXPECT_EQ(::Overlays.Count(), 1);
    delete held;
    Map[open].OverlayTypeIndex = -1;
}

TEST_F(MapObjects, PlacingTerrainCountsTheNeighboursAndClearsTheResourceUnderIt) {
    Cell const at(25, 26);
    Map[at].OverlayTypeIndex = 27; // a resource stage
    Map[at].OverlayData = 5;
    Map[Cell(26, 26)].OverlayTypeIndex = 27;
    TerrainClass* tree = Tree("DOAK", 25, 26);
    // Placing a tree adds one to each of the eight cells around it and leaves its own count alone.
    for (int facing = 0; facing < 8; ++facing)
        EXPECT_EQ(Map[at].Adjacent_Cell(FacingType(facing)).NeighbourCount, 1) << facing;
    EXPECT_EQ(Map[at].NeighbourCount, 0);
#if TV2_EDITION_QM
    EXPECT_EQ(Map[at].OverlayTypeIndex, -1) << "the expansion removes a resource overlay";
#else
    EXPECT_EQ(Map[at].OverlayTypeIndex, 27) << "the base edition removes only under a spawner";
#endif
    EXPECT_EQ(Map[Cell(26, 26)].OverlayTypeIndex, 27);
    // Put back because one edition has just removed it. A spawner clears the resource in both
    // editions, together with its stage data.
    Map[at].OverlayTypeIndex = 27;
    TerrainClass* spawner = Tree("DSPAWN", 25, 26);
    EXPECT_EQ(Map[at].OverlayTypeIndex, -1);
    EXPECT_EQ(Map[at].OverlayData, 0);
    // Tree and spawner stand on the same cell and each was counted by the neighbours, so both have
    // to be lifted before the counts return to 0.
    ASSERT_TRUE(tree->Limbo());
    ASSERT_TRUE(spawner->Limbo());
    for (int facing = 0; facing < 8; ++facing)
        EXPECT_EQ(Map[at].Adjacent_Cell(FacingType(facing)).NeighbourCount, 0) << facing;
    CLSID id{};
    EXPECT_EQ(tree->GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(tree->GetClassID(&id), S_OK);
    EXPECT_EQ(id.Data1, 0x0E272DCEu);
}

TEST_F(MapObjects, OnlyResourceSpawningTerrainTicks) {
    Tree("DOAK", 20, 20);
    // An ordinary tree stays out of the Logic list, so the spawner placed next is its first and
    // only entry.
    EXPECT_EQ(Logic.Count(), 0);
    TerrainClass* spawner = Tree("DSPAWN", 30, 30);
    ASSERT_EQ(Logic.Count(), 1);
    EXPECT_EQ(Logic[0], spawner);
}

// ---- Smudges ----

TEST_F(MapObjects, SmudgeLinesPlaceOriginsAndSkipOtherPiecesAndBadLines) {
    HXINIClass file;
    Parse(file, "[Smudge]\n0=DCRATER1,10,12\n1=DCRATER1,11,12,3\n2=DNOSUCH,12,12,0\n3=DCRATER1,13\n"
                "4=DCRATER2,20,21,0\n5=DCRATER1,700,700,0\n6=DCRATER1,14,12,0\n");
    SmudgeClass::Read_INI(file);
    Process_Deferred_Deletion();
    EXPECT_EQ(Smudges.Count(), 0) << "each smudge object goes once it is placed";
    int const crater = SmudgeTypeClass::From_Name("DCRATER1");
    int const big = SmudgeTypeClass::From_Name("DCRATER2");
    // DCRATER2 is 2 by 2 and its pieces are numbered row by row from the origin (20, 21): the cell
    // (21, 22) is one across and one down, 1 * 2 + 1 = 3. A type of -1 marks a cell that must stay
    // empty.
    struct Expect {
        Cell cell;
        int type;
        int piece;
    } const expected[] = {
        {Cell(10, 12), crater, 0}, {Cell(11, 12), -1, 0},     {Cell(12, 12), -1, 0},
        {Cell(13, 12), -1, 0},     {Cell(14, 12), crater, 0}, {Cell(20, 21), big, 0},
        {Cell(21, 21), big, 1},    {Cell(20, 22), big, 2},    {Cell(21, 22), big, 3},
    };
    for (Expect const& e : expected) {
        EXPECT_EQ(Map[e.cell].SmudgeTypeIndex, e.type) << e.cell.X << "," << e.cell.Y;
        if (e.type >= 0) {
            EXPECT_EQ(Map[e.cell].SmudgeData, e.piece) << e.cell.X << "," << e.cell.Y;
        }
    }
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines_Of(said, "map:"), "map: [Smudge] 5 names no cell of the map; skipped\n");
    testing::internal::CaptureStderr();

    HXINIClass out;
    SmudgeClass::Write_INI(out);
    // Nine cells were checked and six carry a smudge, but only cells with piece 0 are written, so
    // the large crater gives one line and not four.
    ASSERT_EQ(out.Entry_Count("Smudge"), 3);
    char value[64];
    std::string lines;
    for (char const* key : {"0", "1", "2"}) {
        out.Get_String("Smudge", key, "", value, sizeof value);
        lines += std::string(key) + "=" + value + "\n";
    }
    EXPECT_EQ(lines, "0=DCRATER1,10,12,0\n1=DCRATER1,14,12,0\n2=DCRATER2,20,21,0\n");
}

// ---- The level limit ----

TEST_F(MapObjects, TheLevelLimitIsTheLowestLevelOfTheMapAndOnlyFalls) {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Level = 5;
    Map[Cell(30, 30)].Level = 2;
    // 13 stands for a limit not worked out yet, so the next Get_Max_Level walks the cells and
    // finds the 2.
    Map.MaxLevel = 13;
    EXPECT_EQ(Map.Get_Max_Level(), 2);
    Map[Cell(30, 30)].Level = 5;
    EXPECT_EQ(Map.Get_Max_Level(), 2) << "kept without a walk";
    // Lower_Max_Level takes the smaller of the two values: 4 leaves the limit at 2, 1 lowers it,
    // and -3 stops at 0.
    Map.Lower_Max_Level(4);
    EXPECT_EQ(Map.MaxLevel, 2);
    Map.Lower_Max_Level(1);
    EXPECT_EQ(Map.MaxLevel, 1);
    Map.Lower_Max_Level(-3);
    EXPECT_EQ(Map.MaxLevel, 0);

    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Level = 14;
    Map.MaxLevel = 13;
    // The lowest level is 14, but the result is held to 13. As that is also the value for "not
    // computed", the next call walks again and sees the cell that has dropped to 3.
    EXPECT_EQ(Map.Get_Max_Level(), 13);
    Map[Cell(30, 30)].Level = 3;
    EXPECT_EQ(Map.Get_Max_Level(), 3) << "13 is not yet computed";
}

// ---- Crates ----

TEST_F(MapObjects, ACratesLifetimeIsDrawnBetween450And1800TimesTheRegenerationRate) {
    // Opens the local rectangle to the whole map so that (50, 50) lies inside the playable area,
    // as the next line confirms.
    Map.Set_Local_Dimensions(Map.MapSize);
    ASSERT_TRUE(Map.In_Local_Radar(Cell(50, 50)));
    Rule->WoodCrateImg = OverlayTypes[40];
    OverlayTypes[40]->IsCrate = true;
    ScenarioInit = 0;
    // The same seed gives another lifetime in each edition. Rate 2.5 gives 3706, not 2.5 * 1482 =
    // 3705, so the lifetime at rate 1 cannot simply be multiplied up.
    struct Case {
        double regen;
        int lifetime;
        int base_lifetime;
    } const cases[] = {{1.0, 1482, 1498}, {2.5, 3706, 3746}};
    for (Case const& c : cases) {
        // Seeded for each case, so both rates start from the same draw and only CrateRegen makes
        // the lifetimes differ.
        Scen->RandomNumber = Random2Class(0x1234);
        Rule->CrateRegen = c.regen;
        CrateClass& crate = Map.Crates[0];
        ASSERT_TRUE(crate.Create_Crate(Cell(50, 50)));
        EXPECT_EQ(crate.CrateCell, Cell(50, 50));
        EXPECT_EQ(crate.Timer.Value(), Expansion_Edition() ? c.lifetime : c.base_lifetime) << c.regen;
        EXPECT_EQ(Map[Cell(50, 50)].OverlayTypeIndex, 40);
        EXPECT_EQ(Map[Cell(50, 50)].OverlayData, 255);
        // Create_Crate must leave this global as it found it.
        EXPECT_EQ(ScenarioInit, 0);
        // Removing a crate frees the record and clears the cell's overlay; a second call finds a
        // free record and reports false.
        EXPECT_TRUE(crate.Remove_It());
        EXPECT_EQ(crate.CrateCell, CELL_NONE);
        EXPECT_EQ(Map[Cell(50, 50)].OverlayTypeIndex, -1);
        EXPECT_FALSE(crate.Remove_It()) << "a free record";
    }
    // A cell with an overlay takes no crate.
    Map[Cell(51, 50)].OverlayTypeIndex = 0;
    EXPECT_FALSE(Map.Crates[1].Create_Crate(Cell(51, 50)));
    // A refused crate leaves its record free, so the record can be used again.
    EXPECT_EQ(Map.Crates[1].CrateCell, CELL_NONE);
    // Only a crate overlay is taken off a cell.
    EXPECT_FALSE(CrateClass::Get_Crate(Cell(51, 50)));
    EXPECT_EQ(Map[Cell(51, 50)].OverlayTypeIndex, 0);
}

TEST_F(MapObjects, AFullCrateTableTakesNoRandomCrateAndACampaignRunsNoCrateLogic) {
    for (CrateClass& crate : Map.Crates) {
        // (3, 4) is off this map, so the records are taken without any crate overlay lying
        // anywhere. With the timer at 0 they also count as expired for the Logic call below.
        crate.CrateCell = Cell(3, 4);
        crate.Timer = 0;
    }
    // The generator's position shows whether a number was drawn. A full table must be noticed
    // before the first draw, or the later random sequence would shift.
    int const position = Scen->RandomNumber.Position;
    EXPECT_FALSE(Map.Place_Random_Crate());
    EXPECT_EQ(Scen->RandomNumber.Position, position) << "nothing drawn";
    Session.Type = GAME_NORMAL;
    // The crate option is switched on so that only the campaign session type can be what holds the
    // logic back.
    Session.Options.Crates = true;
    Map.Logic();
    EXPECT_EQ(Map.Crates[0].CrateCell, Cell(3, 4)) << "a campaign leaves expired crates alone";
    for (CrateClass& crate : Map.Crates) crate.CrateCell = CELL_NONE;
    Session.Options.Crates = false;

    // In a campaign the crate overlay goes; a wall stays.
    Map[Cell(40, 40)].OverlayTypeIndex = 0;
    EXPECT_FALSE(Map.Remove_Crate(Cell(40, 40)));
    EXPECT_EQ(Map[Cell(40, 40)].OverlayTypeIndex, 0);
    // Overlay 40 counts as a crate only once its type says so; overlay 0 was refused just above
    // because its type does not.
    OverlayTypes[40]->IsCrate = true;
    Map[Cell(41, 40)].OverlayTypeIndex = 40;
    EXPECT_TRUE(Map.Remove_Crate(Cell(41, 40)));
    EXPECT_EQ(Map[Cell(41, 40)].OverlayTypeIndex, -1);
}

// The drawn cell comes from the landed generator's python model: seed 55 draws (43, 48) first on
// this map's 99 x 99 bounds. A free clear cell is its own nearest spot; a walled one gives way to
// the first cell of the ring around it, (x - 1, y - 1).
TEST_F(MapObjects, ARandomCrateGoesToTheDrawnCellOrTheNearestCellAUnitCanEnter) {
    Map.Set_Local_Dimensions(Map.MapSize);
    Rule->WoodCrateImg = OverlayTypes[40];
    OverlayTypes[40]->IsCrate = true;
    Rule->CrateRegen = 1.0;
    ScenarioInit = 0;
    struct Case {
        char const* what;
        bool overlay_on_first;
        int busy_records; // records already holding a crate, from the first
        Cell placed;
    } const cases[] = {
        {"the first drawn cell", false, 0, Cell(43, 48)},
        {"a wall on it: the ring around it", true, 0, Cell(42, 47)},
        {"the first free record takes it", false, 3, Cell(43, 48)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        for (CrateClass& crate : Map.Crates) crate.Remove_It();
        // Only the records are filled and no overlay is put on (60, 60) and the cells after it.
        // That is why these records are later cleared by assignment and not with Remove_It.
        for (int i = 0; i < c.busy_records; ++i) Map.Crates[i].CrateCell = Cell(short(60 + i), 60);
        Map[Cell(43, 48)].OverlayTypeIndex = c.overlay_on_first ? 0 : -1;
        Scen->RandomNumber = Random2Class(55);
        ASSERT_TRUE(Map.Place_Random_Crate());
        // The busy records fill the table from index 0, so the first free one has the index
        // busy_records: 0 in the first two cases and 3 in the last.
        CrateClass const& record = Map.Crates[c.busy_records];
        EXPECT_EQ(record.CrateCell, c.placed);
        EXPECT_EQ(Map[c.placed].OverlayTypeIndex, 40);
        // The next record is still free, so the call placed a single crate.
        EXPECT_EQ(Map.Crates[c.busy_records + 1].CrateCell, CELL_NONE);
        if (c.overlay_on_first) {
            EXPECT_EQ(Map[Cell(43, 48)].OverlayTypeIndex, 0) << "the wall stays";
        }
        for (int i = 0; i < c.busy_records; ++i) Map.Crates[i].CrateCell = CELL_NONE;
        Map.Crates[c.busy_records].Remove_It();
        Map[Cell(43, 48)].OverlayTypeIndex = -1;
    }
}

// ---- Fogged images ----

TEST_F(MapObjects, FoggedImagesAreKeyedLowerOnTheScreenFirstAndByKindOnOneCell) {
    // The rows fit 0x7FFFFFFF - f * (513x + 511y) - kind, with f 74 in the expansion and 71 in the
    // base edition. For (10, 12) the sum is 5130 + 6132 = 11262; times 74 and with 6 for a
    // building, that gives 2146650253. A larger x + y makes a smaller key, which sorts first.
    struct Case {
        Cell cell;
        RTTIType kind;
        int key;
        int base_key;
    } const cases[] = {
        {Cell(10, 12), RTTI_BUILDING, 2146650253, 2146684039},
        {Cell(10, 12), RTTI_TERRAIN, 2146650223, 2146684009},
        {Cell(0, 0), RTTI_OVERLAY, 0x7FFFFFFF - 20, 0x7FFFFFFF - 20},
        {Cell(1, 0), RTTI_SMUDGE, 0x7FFFFFFF - 74 * 513 - 29, 0x7FFFFFFF - 71 * 513 - 29},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Fogged_Object_Key(c.cell, c.kind), Expansion_Edition() ? c.key : c.base_key) << c.kind;

    TerrainClass* tree = Tree("DOAK", 20, 20);
    FoggedObjectClass* far = new FoggedObjectClass(Coord(21 * 256 + 128, 22 * 256 + 128, 0), 40, 3);
    FoggedObjectClass* image = new FoggedObjectClass(tree);
    FoggedObjectClass* crater =
        new FoggedObjectClass(Coord(20 * 256 + 128, 20 * 256 + 128, 0), SmudgeType(0), 0);
    // A second image of the same tree has the same cell and kind, and so the same key, which tests
    // how equal keys are ordered and removed.
    FoggedObjectClass* twin = new FoggedObjectClass(tree);
    EXPECT_EQ(image->Kind, RTTI_TERRAIN);
    EXPECT_EQ(image->Get_Cell(), Cell(20, 20));
    ASSERT_EQ(image->DrawRecords.Count(), 1);
    EXPECT_EQ(image->Get_Head_Record_Object_Type(), tree->Class);
    EXPECT_EQ(image->Get_Head_Record_Occupy_List(), nullptr) << "only a building's foundation";
    EXPECT_EQ(crater->Location.Z, 0);
    EXPECT_EQ(crater->Bounds.Width, 60);
    EXPECT_EQ(crater->Bounds.Height, 30);
    EXPECT_EQ(far->Overlay, 40);
    EXPECT_EQ(far->OverlayData, 3);
    EXPECT_EQ(FoggedObjectClass::FoggyObjects.Count(), 4);

    // The cell further down the screen first; on one cell terrain before smudge, twins as made.
    auto order = [] {
        // Reads the index by position, that is in key order, and keeps the pointers so that images
        // with equal keys can be told apart.
        std::vector<FoggedObjectClass const*> out;
        for (int i = 0; i < FoggedObjectClass::FoggedObjectIndex.Count(); ++i)
            out.push_back(FoggedObjectClass::FoggedObjectIndex.Fetch_By_Position(i));
        return out;
    };
    EXPECT_EQ(order(), (std::vector<FoggedObjectClass const*>{far, image, twin, crater}));
    // The twin has the same key, so the destructor has to find the entry by the object as well;
    // going by key alone could drop the twin's.
    delete image;
    EXPECT_EQ(order(), (std::vector<FoggedObjectClass const*>{far, twin, crater})) << "its own entry goes";
    EXPECT_EQ(FoggedObjectClass::FoggyObjects.Count(), 3);

    // Marks the cells that hold a fogged image. (21, 21) lies between the two but holds none, so
    // its flag stays clear.
    Update_Fogged_Objects();
    EXPECT_NE(Map[Cell(21, 22)].Flags & CellClass::FLAG_FOGGED, 0u);
    EXPECT_NE(Map[Cell(20, 20)].Flags & CellClass::FLAG_FOGGED, 0u);
    EXPECT_EQ(Map[Cell(21, 21)].Flags & CellClass::FLAG_FOGGED, 0u);
}

TEST_F(MapObjects, ASavedTreeLoadsWithItsTypeIdentifierAndState) {
    TerrainClass* tree = Tree("DOAK", 20, 20);
    tree->IsOnFire = true;
    tree->Strength = 77;
    tv2test::MemoryStream stream;
    ASSERT_EQ(tree->Save(&stream, FALSE), S_OK);
    stream.rewind();
    TerrainClass* loaded = new TerrainClass();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    // A loaded object holds the type's saved address until the fix-up. The type itself is not in
    // this stream, so the test announces it under that address, and Process_Tables then puts the
    // pointer in.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<intptr_t>(tree->Class)), tree->Class);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Class, tree->Class);
    EXPECT_TRUE(loaded->IsOnFire);
    EXPECT_EQ(loaded->Strength, 77);
    EXPECT_EQ(loaded->Location, tree->Location);
    EXPECT_EQ(TargetIndex[tree->ID], loaded) << "indexed under the saved identifier";
    // The loaded tree took over the saved placed state but was never put on a cell. Marking it as
    // in limbo keeps its destructor from lifting it off the map.
    loaded->IsInLimbo = true;
}

// Terrain, smudges, overlays and laid tiles from a saved game: a whole record loads (the laid
// tile through its field map too), a cut one is refused leaving the object as it was made, and
// either may be freed before the fix-up pass, with a game running, touching nothing freed.
TEST_F(MapObjects, EachMapObjectLoadsItsRecordAndEndsSoundlyWhenItsLoadFails) {
    struct Kind {
        char const* name;
        std::function<ObjectClass*()> make;
    } const kinds[] = {
        {"terrain", [] { return new TerrainClass(); }},
        {"smudge", [] { return new SmudgeClass(nullptr, COORD_NONE); }},
        {"overlay", [] { return new OverlayClass(nullptr); }},
        {"laid tile", [] { return new IsometricTileClass(0xFFFF, CELL_NONE); }},
    };
    for (Kind const& kind : kinds) {
        ObjectClass* saved = kind.make();
        saved->Set_Coord(Coord(20 * 256 + 128, 30 * 256 + 128, 0));
        // Differs from the 255 a new object starts with, so the value can only have come from the
        // record.
        saved->Strength = 61;
        std::vector<unsigned char> const bytes = tv2test::saved_bytes(*saved);
        delete saved;
        ASSERT_GT(bytes.size(), 16u) << kind.name;

        // Whole: loaded, then freed with its class pointer still queued.
        ObjectClass* whole = kind.make();
        tv2test::MemoryStream stream(bytes);
        EXPECT_EQ(whole->Load(&stream), S_OK) << kind.name;
        EXPECT_EQ(whole->Strength, 61) << kind.name;
        EXPECT_EQ(whole->Location, Coord(20 * 256 + 128, 30 * 256 + 128, 0)) << kind.name;
        delete whole;
        Swizzler.Process_Tables();

        // With more than 16 bytes in the record, every one of these lengths is shorter than the
        // whole. They run from an empty stream to one that lacks just its last byte.
        for (size_t cut : {size_t{0}, size_t{4}, sizeof(long), bytes.size() / 2, bytes.size() - 1}) {
            ObjectClass* object = kind.make();
            std::vector<unsigned char> const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
            tv2test::MemoryStream short_stream(part);
            EXPECT_TRUE(FAILED(object->Load(&short_stream))) << kind.name << " cut at " << cut;
            EXPECT_TRUE(object->IsInLimbo) << kind.name << " cut at " << cut;
            // A null class and strength 255 are what the maker gave the object, so the failed load
            // left nothing of the partial record behind.
            EXPECT_EQ(object->Class_Of(), nullptr) << kind.name << " cut at " << cut;
            EXPECT_EQ(object->Strength, 255) << kind.name << " cut at " << cut;
            delete object;
        }
        Swizzler.Process_Tables();
    }
}

TEST_F(MapObjects, AFoggedImageSavesItsRecordsAndLoadsUnderItsKey) {
    TerrainClass* tree = Tree("DOAK", 20, 20);
    FoggedObjectClass* image = new FoggedObjectClass(tree);
    // A second record with values unlike a default's, so that the loop over the records and each
    // field can be checked after loading.
    image->DrawRecords.Add(FoggedObjectClass::DrawRecord{tree->Class, 7, true, -9});
    tv2test::MemoryStream stream;
    ASSERT_EQ(image->Save(&stream, FALSE), S_OK);
    size_t const size = stream.bytes().size();
    int count = 0;
    // The records end the stream, 24 bytes each, with a four-byte count in front of them: the
    // count starts 2 * 24 + 4 = 52 bytes from the end.
    std::memcpy(&count, stream.bytes().data() + size - 2 * 24 - 4, 4);
    EXPECT_EQ(count, 2);

    stream.rewind();
    FoggedObjectClass* loaded = new FoggedObjectClass();
    EXPECT_EQ(FoggedObjectClass::FoggedObjectIndex.Count(), 1) << "a default image is not indexed";
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<intptr_t>(tree->Class)), tree->Class);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Kind, RTTI_TERRAIN);
    EXPECT_EQ(loaded->Location, image->Location);
    ASSERT_EQ(loaded->DrawRecords.Count(), 2);
    EXPECT_EQ(loaded->DrawRecords[1].Frame, 7);
    EXPECT_TRUE(loaded->DrawRecords[1].IsFlat);
    EXPECT_EQ(loaded->DrawRecords[1].ZAdjust, -9);
    EXPECT_EQ(FoggedObjectClass::FoggedObjectIndex.Count(), 2);
    // Both images have the same cell and kind, so the two entries carry the same key and either
    // may be at position 1.
    EXPECT_EQ(FoggedObjectClass::FoggedObjectIndex.Fetch_ID_By_Position(1), image->Index_Key());

    // A count the stream cannot hold fails on the first missing record.
    std::vector<unsigned char> bytes = stream.bytes();
    int const huge = 0x7FFFFFFF;
    // Only the count changes. The two real records still follow it, so reading fails at the third.
    std::memcpy(bytes.data() + size - 2 * 24 - 4, &huge, 4);
    tv2test::MemoryStream cut(bytes);
    FoggedObjectClass* bad = new FoggedObjectClass();
    EXPECT_EQ(bad->Load(&cut), STG_E_READFAULT);
}

// In the Windows release's layout a draw record is 16 bytes: a 32-bit type address, the frame,
// the flag and its padding, the depth adjust; the records read back from that layout.
TEST_F(MapObjects, AFoggedImagesRecordsConvertToTheWindowsLayoutAndBack) {
    TerrainClass* tree = Tree("DOAK", 20, 20);
    FoggedObjectClass* image = new FoggedObjectClass(tree);
    image->DrawRecords.Add(FoggedObjectClass::DrawRecord{tree->Class, 7, true, -9});
    OriginalLayout const* record = tv2port::layout("FoggedObjectClass::DrawRecord");
    OriginalLayout const* object = tv2port::layout("FoggedObjectClass");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(record->i686_size, 16u);
    // In the native build the type pointer takes 8 bytes, then come 4 for the frame, 4 for the
    // flag with its padding and 4 for the depth, rounded up from 20 to 24 for the pointer's
    // alignment.
    EXPECT_EQ(record->native_size, 24u);

    tv2test::MemoryStream stream;
    // The mode is a global, so it is on for this one call and switched off before the result is
    // checked. A failing ASSERT would otherwise leave it on for later tests.
    tv2port_original_write_mode = 1;
    HRESULT const saved = image->Save(&stream, FALSE);
    tv2port_original_write_mode = 0;
    ASSERT_EQ(saved, S_OK);
    EXPECT_EQ(stream.bytes().size(), 4 + object->i686_size + 4 + 2 * 16) << "address, image, count, records";

    stream.rewind();
    FoggedObjectClass* loaded = new FoggedObjectClass();
    tv2port_original_save_mode = 1;
    HRESULT const read = loaded->Load(&stream);
    tv2port_original_save_mode = 0;
    tv2port::reset_original_save();
    ASSERT_EQ(read, S_OK);
    // The load must use up every byte; a wrong record size would leave some over or run out early.
    EXPECT_EQ(stream.position(), stream.bytes().size());
    // The type pointers are not compared, because no Process_Tables pass runs in this test.
    ASSERT_EQ(loaded->DrawRecords.Count(), 2);
    EXPECT_EQ(loaded->DrawRecords[1].Frame, 7);
    EXPECT_TRUE(loaded->DrawRecords[1].IsFlat);
    EXPECT_EQ(loaded->DrawRecords[1].ZAdjust, -9);
    EXPECT_EQ(loaded->Location, image->Location);
}

// ---- Capture-the-flag markers. ----

TEST_F(MapObjects, AFlagNeedsAFreeLevelNoWallAndTrackedGroundAndComesOffOnce) {
    // On plain ground the land, the wall, and the ground occupation decide. With the bridge flag
    // set the deck counts instead: water and occupied ground below it do not matter, but an entry
    // in AltOccupationFlags does.
    struct Case {
        char const* name;
        int land;
        int overlay;
        unsigned flags;
        unsigned occupied, alt_occupied;
        bool placed;
    } const cases[] = {
        {"clear ground", LAND_CLEAR, -1, 0, 0, 0, true},
        {"a flag already", LAND_CLEAR, -1, CellClass::FLAG_HOUSE_FLAG, 0, 0, false},
        {"something on the ground", LAND_CLEAR, -1, 0, 0x20, 0, false},
        {"a wall", LAND_CLEAR, 0, 0, 0, 0, false},
        {"water", LAND_WATER, -1, 0, 0, 0, false},
        {"rock", LAND_ROCK, -1, 0, 0, 0, false},
        {"a deck over water", LAND_WATER, -1, CellClass::FLAG_BRIDGE_HERE, 0x20, 0, true},
        {"something on the deck", LAND_CLEAR, -1, CellClass::FLAG_BRIDGE_HERE, 0, 0x01, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same cell, so each field that matters is set again before
        // Flag_Place.
        CellClass& cell = Map[Cell(30, 30)];
        cell.Land = c.land;
        cell.OverlayTypeIndex = c.overlay;
        cell.Flags = c.flags;
        cell.OccupationFlags = c.occupied;
        cell.AltOccupationFlags = c.alt_occupied;
        cell.WallOwner = -1;
        EXPECT_EQ(cell.Flag_Place(HousesType(3)), c.placed);
        // WallOwner holds the flag's house while the flag stands; a refused flag must leave it at
        // -1.
        EXPECT_EQ(cell.WallOwner, c.placed ? 3 : -1);
        if (!c.placed) continue;
        EXPECT_TRUE(cell.Flags & CellClass::FLAG_HOUSE_FLAG);
        EXPECT_TRUE(cell.Flag_Remove());
        EXPECT_EQ(cell.WallOwner, -1);
        EXPECT_FALSE(cell.Flags & CellClass::FLAG_HOUSE_FLAG);
        // Without the flag bit, WallOwner belongs to something else, so a second removal reports
        // false and keeps the 5.
        cell.WallOwner = 5;
        EXPECT_FALSE(cell.Flag_Remove());
        EXPECT_EQ(cell.WallOwner, 5);
    }
    Map[Cell(30, 30)].OverlayTypeIndex = -1;
}

} // namespace
