// What buildings change of what players see: psychic detector ranges, the cloak generator's field
// ring by ring, a stealthy building kept visible by a sensing neighbour, and the sensor and
// disguise-detector counts a building raises and lowers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/units/units_test_support.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace building_sensors_test {

// The seeded run sizes its own grids from this too: SIDE * 2 = 128 columns by 128 rows, so cell
// (64, 64) has index 64 * 128 + 64 = 8256.
constexpr int SIDE = 64; // the map's cells lie in a diamond around (64, 64)

// The world the cases share: three houses, with First as the local player, a plain 1x1 building
// type and a vehicle type that carries sensors. Cases place things through Stand and Vehicle, then
// drive them by direct calls such as Cloaking_AI, so nothing moves on between two checks unless
// the case itself moves it.
struct Sensing : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        First = new HouseClass(nullptr);
        Second = new HouseClass(nullptr);
        Third = new HouseClass(nullptr);
        // From here "the player" in a case means First. Cases that need another point of view swap
        // this pointer.
        PlayerPtr = First;
        Plain = Type("SNPLAIN");
        Scout = UnitTypeClass::Find_Or_Make("SNSCOUT");
        Scout->Strength = 100;
        Scout->Sensors = true;
    }
    // Takes the world down from the things that refer to others to the things referred to:
    // buildings, units and animations first, then the houses that own them, then the map cells
    // they stood on.
    void TearDown() override {
        // A failed ASSERT leaves its case at once and can skip the line that lowers this flag
        // again, so it is lowered here as well.
        ScenarioInit = 0;
        PlayerPtr = nullptr;
        // Deletions already queued are carried out before the loops. Each loop reads the count
        // afresh and deletes the last entry, which relies on the destructor taking the object off
        // its list.
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        // Run a second time for whatever the deletions above have queued, while the houses and the
        // map still exist.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        // The surface is a global that several cases allocate. Deleting null does nothing, so
        // cases that made none pass through here too.
        delete CloakingSurface;
        CloakingSurface = nullptr;
        delete First;
        delete Second;
        delete Third;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // Makes a 1x1 building type with 100 strength from two texts: the foundation goes into the
    // shared ArtINI, the strength into a local INI handed to Read_INI. The check is an EXPECT
    // because a fatal gtest assertion does not compile in a function that returns a value.
    static BuildingTypeClass* Type(char const* id) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=1x1\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // Placed as if by a human owner, so that the owner's first sight does not open it: the cases
    // raise and lower the discs themselves.
    static BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        // The house's own setting is remembered and put back after the placing, so the pretence
        // lasts only for the Unlimbo call. A null house counts as not human and is left alone.
        bool const human = house != nullptr && house->IsHuman;
        if (house != nullptr) house->IsHuman = true;
        ScenarioInit = 1;
        // A cell is 256 leptons wide, so adding 128 gives its centre: x = 64 becomes 64 * 256 +
        // 128 = 16512.
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = 0;
        if (house != nullptr) house->IsHuman = human;
        return building;
    }
    // Places a vehicle at the centre of a cell. Unlike Stand, it leaves the house's IsHuman as it
    // is.
    UnitClass* Vehicle(UnitTypeClass* type, HouseClass* house, int x, int y) {
        UnitClass* unit = new UnitClass(type, house);
        ScenarioInit = 1;
        EXPECT_TRUE(unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = 0;
        return unit;
    }
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // The house's ID as the index into the per-house counts of a cell, such as SensedByHouses.
    static HousesType H(HouseClass const* house) { return HousesType(house->ID); }

    tv2test::ScenarioInPlay scenario;
    HouseClass* First = nullptr;
    HouseClass* Second = nullptr;
    HouseClass* Third = nullptr;
    BuildingTypeClass* Plain = nullptr;
    UnitTypeClass* Scout = nullptr;
};

#if TV2_EDITION_QM
// A delivery puffs smoke from each chimney the refinery's type sets (an offset of 0, 0, 0 is no
// chimney), each system the refinery's, at its place on the refinery, for `RefinerySmokeFrames`
// frames; a type without a smoke system puffs nothing.
TEST_F(Sensing, ADeliveryPuffsSmokeFromEachSetChimneyOfTheRefinery) {
    BuildingTypeClass* type = Type("SNREFN");
    BuildingClass* refinery = Stand(type, First, 40, 40);
    // New systems are expected at the end of the list, so this count is also the index of the
    // first one the refinery will add.
    int const before = ParticleSystems.Count();
    refinery->UpdateRefinerySmokeSystems();
    EXPECT_EQ(ParticleSystems.Count(), before) << "no smoke system in the type";

    type->RefinerySmokeParticleSystem = ParticleSystemTypeClass::Find_Or_Make("SNREFNSMOKE");
    // Two of the four offsets are not zero, so a delivery should add two systems, the first
    // chimney's before the third's.
    type->RefinerySmokeOffsetOne = TPoint3D<int>(10, 20, 30);
    type->RefinerySmokeOffsetTwo = TPoint3D<int>(0, 0, 0);
    type->RefinerySmokeOffsetThree = TPoint3D<int>(-40, 0, 5);
    type->RefinerySmokeOffsetFour = TPoint3D<int>(0, 0, 0);
    type->RefinerySmokeFrames = 40;
    refinery->UpdateRefinerySmokeSystems();
    ASSERT_EQ(ParticleSystems.Count(), before + 2);
    Coord const at = refinery->Location; // the centre of cell (40, 40): 10368, 10368, 0
    ASSERT_EQ(at, Coord(10368, 10368, 0));
    ParticleSystemClass* one = ParticleSystems[before];
    ParticleSystemClass* three = ParticleSystems[before + 1];
    // The offset is added to the refinery's location: 10368 + 10, 10368 + 20 and 0 + 30 for the
    // first chimney, 10368 - 40, 10368 and 5 for the third.
    EXPECT_EQ(one->Location, Coord(10378, 10388, 30));
    EXPECT_EQ(three->Location, Coord(10328, 10368, 5));
    for (ParticleSystemClass* smoke : {one, three}) {
        EXPECT_EQ(smoke->Type, type->RefinerySmokeParticleSystem);
        EXPECT_EQ(smoke->Owner, refinery);
        EXPECT_EQ(smoke->Lifetime, 40);
    }
    // The fixture's teardown has no loop for particle systems, so the case deletes its own.
    delete one;
    delete three;
    type->RefinerySmokeParticleSystem = nullptr;
}
#endif

// ---- psychic detectors ----

TEST_F(Sensing, APsychicDetectorCoversExactlyItsRadius) {
    BuildingTypeClass* type = Type("SNPSY");
    type->PsychicDetectionRadius = 2;
    BuildingClass* detector = Stand(type, First, 64, 64);
    Coord const centre = detector->Center_Coord();
    // Offsets in leptons from the detector's centre. (362, 362) has the squared length 262088,
    // just under 512 * 512 = 262144, and is covered. (363, 363) has 263538, whose root truncates
    // to 513, and is not. With three axes, 295 each gives 510 and 300 each gives 519.
    struct Case {
        int dx, dy, dz;
        bool covered;
    };
    // 512 leptons is the radius; the distance is three-dimensional and truncated.
    Case const cases[] = {
        {512, 0, 0, true},   {513, 0, 0, false},   {0, -512, 0, true},     {0, 0, 512, true},
        {362, 362, 0, true}, {363, 363, 0, false}, {300, 300, 300, false}, {295, 295, 295, true},
    };
    // The probe is never put on the map. Only its Location is set, which lets it stand at odd
    // heights and between cell centres.
    UnitClass* probe = new UnitClass(Scout, Second);
    for (Case const& c : cases) {
        probe->Location = Coord(centre.X + c.dx, centre.Y + c.dy, centre.Z + c.dz);
        EXPECT_EQ(detector->Is_In_Psychic_Range(probe), c.covered) << c.dx << "," << c.dy << "," << c.dz;
    }
    delete probe;
    // Cell (66, 64) is 2 * 256 = 512 leptons away, right on the radius. One row further down the
    // distance is about 572, so (66, 65) is out.
    EXPECT_TRUE(detector->Is_Cell_In_Psychic_Range(&At(66, 64)));
    EXPECT_FALSE(detector->Is_Cell_In_Psychic_Range(&At(66, 65)));
}

TEST_F(Sensing, OnlyThePlayersPoweredDetectorsCoverAnEnemysCell) {
    BuildingTypeClass* type = Type("SNPSY2");
    type->PsychicDetectionRadius = 3;
    BuildingClass* detector = Stand(type, First, 64, 64);
    // Placing the building is enough to enter it in its house's list of detectors; no separate
    // call switches it on.
    ASSERT_EQ(First->PsychicDetectors.Count(), 1);
    // The radius of 3 cells is inclusive here as well: 67 - 64 = 3 is covered, 68 - 64 = 4 is not.
    EXPECT_TRUE(Psychic_Detector_Covers_Cell(Second, &At(67, 64)));
    EXPECT_FALSE(Psychic_Detector_Covers_Cell(Second, &At(68, 64))) << "outside";
    EXPECT_FALSE(Psychic_Detector_Covers_Cell(First, &At(65, 64))) << "the player's own house";
    detector->IsOn = false;
    EXPECT_FALSE(Psychic_Detector_Covers_Cell(Second, &At(65, 64))) << "unpowered";
    detector->IsOn = true;
    // The detector still belongs to First, but the local player is now Second, who has none, so
    // the cell of a third house is no longer covered.
    PlayerPtr = Second;
    EXPECT_FALSE(Psychic_Detector_Covers_Cell(Third, &At(65, 64))) << "another house's detector";
}

// The warning over a missile's target starts hidden, carries the missile and its house, and
// shows itself once the local player's detector covers its cell.
TEST_F(Sensing, TheMissileWarningShowsOnlyWhereThePlayersDetectorReaches) {
    BuildingTypeClass* type = Type("SNPSY3");
    type->PsychicDetectionRadius = 3;
    Stand(type, First, 64, 64);
    AnimTypeClass* kind = new AnimTypeClass("SNWARN");
    kind->PsiWarning = true;
    kind->Rate = 1;
    kind->End = 8;
    kind->LoopEnd = 8;
    kind->LoopCount = 1;
    // The two editions name the call differently but take the same arguments, so the lambda lets
    // the cases below read alike. The null is the missile: the cases need none.
    auto const warn = [](HouseClass* house, CellClass* cell, char const* name) {
#if TV2_EDITION_QM
        return HouseClass::PsiWarn(house, cell, nullptr, name);
#else
        return HouseClass::Create_Attached_Anim(house, cell, nullptr, name);
#endif
    };
    // An unknown animation name or a missing cell gives null instead of an animation.
    EXPECT_EQ(warn(Second, &At(66, 64), "SNNOSUCH"), nullptr);
    EXPECT_EQ(warn(Second, nullptr, "SNWARN"), nullptr);
    struct Case {
        int x, y;
        HouseClass* house;
        bool shown;
    };
    // With the detector at x = 64 and a radius of 3, columns 66 and 67 are reached and 68 is not.
    // The last case is within reach but belongs to the player's own house, so its warning stays
    // hidden.
    for (Case const c : {Case{66, 64, Second, true}, Case{67, 64, Second, true}, Case{68, 64, Second, false},
                         Case{66, 64, First, false}}) {
        AnimClass* anim = warn(c.house, &At(c.x, c.y), "SNWARN");
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->Type, kind);
        EXPECT_EQ(anim->OwnerHouse, c.house);
        EXPECT_EQ(anim->AttachedBullet, nullptr);
        EXPECT_EQ(anim->Location, At(c.x, c.y).Center_Coord());
        EXPECT_TRUE(anim->IsInvisible) << "hidden until its first turn";
        // The first turn is what decides. The animation asks then whether the player's detector
        // covers its cell, and drops its invisibility if so.
        anim->AI();
        EXPECT_EQ(anim->IsInvisible, !c.shown) << c.x << (c.house == First);
        delete anim;
    }
}

TEST_F(Sensing, ADetectorRevealsWhereAnEnemyIsHeading) {
    BuildingTypeClass* type = Type("SNPSY3");
    type->PsychicDetectionRadius = 3;
    BuildingClass* detector = Stand(type, First, 64, 64);
    // With a radius of 3 cells, near is 2 cells from the detector and far is 8, so which of the
    // two cells the function picked can be read from its answer.
    CellClass* near = &At(66, 64);
    CellClass* far = &At(72, 64);
    struct Case {
        char const* name;
        CellClass* target;
        CellClass* destination;
        // Where the unit will end up, not where it passes: the last entry counts. With {near, far}
        // the answer is far, even though both the first entry and the destination are near.
        std::vector<CellClass*> queue;
        bool allied;
        bool powered;
        bool covered;
    };
    Case const cases[] = {
        {"aims near", near, nullptr, {}, false, true, true},
        {"aims far", far, nullptr, {}, false, true, false},
        {"heads near", nullptr, near, {}, false, true, true},
        {"the queue's last entry near", nullptr, far, {far, near}, false, true, true},
        {"the queue wins over the destination", nullptr, near, {near, far}, false, true, false},
        {"an ally's unit", near, near, {}, true, true, false},
        {"an unpowered detector", near, near, {}, false, false, false},
    };
    UnitClass* unit = new UnitClass(Scout, Second);
    for (Case const& c : cases) {
        unit->Target = c.target;
        unit->Destination = c.destination;
        unit->NavigationQueue.Clear();
        for (CellClass* cell : c.queue) unit->NavigationQueue.Add(cell);
        // Allies holds one bit per house: a house with ID 1 has the mask 1 << 1 = 2. Only the
        // player's side of the alliance is set, and that is enough to keep the unit's plans
        // hidden.
        First->Allies = c.allied ? (1 << Houses.ID(Second)) : 0;
        detector->IsOn = c.powered;
        EXPECT_EQ(Building_Player_Detector_Covers_Target(unit), c.covered) << c.name;
    }
    unit->Target = nullptr;
    unit->Destination = nullptr;
    unit->NavigationQueue.Clear();
    First->Allies = 0;
    delete unit;
}

// ---- the cloak generator ----

struct Generators : Sensing {
    void SetUp() override {
        Sensing::SetUp();
        Generator = Type("SNGEN");
        // The type flag alone lays no field. A case also sets the radius, makes a scratch surface,
        // places the building and calls Enable_Cloak_Generator, then runs the passes.
        Generator->CloakGenerator = true;
    }
    // Replaces the global scratch surface by a square one 16 larger than the radius. For a radius
    // of 20 that is 36 by 36, less than the field's full width of 41 cells, which is what cuts the
    // largest fields.
    void Surface_For(int largest) {
        delete CloakingSurface;
        CloakingSurface = new BSurface(largest + 16, largest + 16, 1);
    }
    // Passes until the field rests; the radius after each.
    static std::vector<int> Run(BuildingClass* generator, int limit = 200) {
        // A pass in which the field waited shows up as a repeated radius, so the list tells the
        // pace as well as the end. The limit ends the loop for a field that never comes to rest.
        std::vector<int> radii;
        for (int pass = 0; pass < limit && generator->CloakGeneratorState != 0; ++pass) {
            generator->Cloaking_AI(false);
            radii.push_back(generator->CloakGeneratorRadius);
        }
        return radii;
    }
    // Asks from the side of First, the house that owns the generators in these cases.
    bool Cloaked(int x, int y) const { return At(x, y).Is_Cloaked(H(First)); }
    BuildingTypeClass* Generator = nullptr;
};

TEST_F(Generators, RadiusZeroCloaksNothing) {
    Generator->CloakRadiusInCells = 0;
    Surface_For(4);
    BuildingClass* g = Stand(Generator, First, 64, 64);
    g->Enable_Cloak_Generator();
    // One pass is enough to leave the generator at rest with radius 0, and not even its own cell
    // gets a mark.
    g->Cloaking_AI(false);
    EXPECT_EQ(g->CloakGeneratorState, 0);
    EXPECT_EQ(g->CloakGeneratorRadius, 0);
    EXPECT_FALSE(Cloaked(64, 64));
}

TEST_F(Generators, TheFieldGrowsARingAPassAndWaitsAPassForEachNewBuilding) {
    Generator->CloakRadiusInCells = 3;
    Surface_For(3);
    BuildingClass* g = Stand(Generator, First, 64, 64);
    Stand(Plain, First, 66, 64);
    Stand(Plain, Second, 64, 66);
    // The expected list, pass by pass: held at 0 by the generator's centre, 1, held at 1 by the
    // building at (66, 64), 2, 3, and a last pass at the full radius of 3 after which the state is
    // 0 and the run stops.
    g->Enable_Cloak_Generator();
    // Ring 1 holds the generator's own centre, ring 2 the house's other building; the foreign
    // building does not hold the field.
    EXPECT_EQ(Run(g), (std::vector<int>{0, 1, 1, 2, 3, 3}));
    // The field includes its edge: (67, 64) lies exactly 3 cells out and is cloaked. (66, 66) has
    // 2² + 2² = 8, below 9, and is in as well.
    for (auto const& [x, y] :
         std::vector<std::pair<int, int>>{{64, 64}, {67, 64}, {61, 64}, {64, 61}, {66, 66}})
        EXPECT_TRUE(Cloaked(x, y)) << x << "," << y;
    // (68, 64) is 4 cells out, and (67, 67) has 3² + 3² = 18, well above 9.
    for (auto const& [x, y] : std::vector<std::pair<int, int>>{{68, 64}, {64, 68}, {67, 67}})
        EXPECT_FALSE(Cloaked(x, y)) << x << "," << y;
    // Marks are kept per house: the same cell is not cloaked on behalf of Second.
    EXPECT_FALSE(At(64, 64).Is_Cloaked(H(Second)));
}

TEST_F(Generators, TheDefaultRadiusIsCutToTheScratchSurface) {
    ASSERT_EQ(Generator->CloakRadiusInCells, 20);
    Surface_For(20);
    // The middle of a surface 36 wide is 18, so the offsets that fit run from -18 to 17. That is
    // why the cases are not symmetric.
    ASSERT_EQ(CloakingSurface->Get_Width(), 36);
    BuildingClass* g = Stand(Generator, First, 64, 64);
    g->Enable_Cloak_Generator();
    Run(g);
    // The radius still counts up to the full 20. The cut affects only which cells get a mark.
    EXPECT_EQ(g->CloakGeneratorRadius, 20);
    // On the axes the surface sets the limit: -18 and 17 are in, -19 and 18 are out. (-16, -16)
    // fits on the surface but has 256 + 256 = 512, above 20² = 400, so there the circle leaves it
    // out.
    struct Case {
        int dx, dy;
        bool cloaked;
    };
    Case const cases[] = {
        {-18, 0, true},  {-19, 0, false}, {17, 0, true},  {18, 0, false}, {0, -18, true},
        {0, -19, false}, {0, 17, true},   {0, 18, false}, {12, 12, true}, {-16, -16, false},
    };
    for (Case const& c : cases) EXPECT_EQ(Cloaked(64 + c.dx, 64 + c.dy), c.cloaked) << c.dx << "," << c.dy;
}

TEST_F(Generators, ACollapsedFieldIsCoveredAgainByARunningNeighbour) {
    Generator->CloakRadiusInCells = 3;
    Surface_For(3);
    // The fields overlap: the left one covers columns 61 to 67 of this row, the right one 65 to
    // 71, so 65 to 67 belong to both.
    BuildingClass* left = Stand(Generator, First, 64, 64);
    BuildingClass* right = Stand(Generator, First, 68, 64);
    left->Enable_Cloak_Generator();
    right->Enable_Cloak_Generator();
    Run(left);
    Run(right);
    ASSERT_TRUE(Cloaked(66, 64));
    left->Disable_Cloak_Generator();
    // The shrinking field takes its marks off cells the neighbour also covers. A cell keeps one
    // mark per house, not a count, so the neighbour has to lay its field again.
    Run(left);
    EXPECT_EQ(left->CloakGeneratorRadius, 0);
    EXPECT_FALSE(Cloaked(62, 64)) << "the left field alone";
    // Checked before the right generator gets another pass: the collapse itself has set it
    // growing.
    EXPECT_EQ(right->CloakGeneratorState, 1) << "the neighbour grows again";
    Run(right);
    EXPECT_EQ(right->CloakGeneratorRadius, 3);
    // Columns 65 to 71 are 68 - 3 to 68 + 3, the whole of the right field, shared cells included.
    for (int x = 65; x <= 71; ++x) EXPECT_TRUE(Cloaked(x, 64)) << x;
    // The left generator's own cell is 4 columns from the right one, outside its radius.
    EXPECT_FALSE(Cloaked(64, 64));
}

TEST_F(Generators, AForcedDropUncloaksTheWholeFieldAtOnce) {
    Generator->CloakRadiusInCells = 3;
    Surface_For(3);
    BuildingClass* g = Stand(Generator, First, 64, 64);
    g->Enable_Cloak_Generator();
    Run(g);
    // The state is an unsigned byte, so -1 is stored as 255. The radius is set to 1 by hand while
    // the marks still reach out to 3, and the forced pass has to clear all of them, not just the
    // innermost ring.
    g->CloakGeneratorState = static_cast<unsigned char>(-1);
    g->CloakGeneratorRadius = 1;
    g->Cloaking_AI(true);
    EXPECT_EQ(g->CloakGeneratorRadius, 0);
    for (int x = 61; x <= 67; ++x) EXPECT_FALSE(Cloaked(x, 64)) << x;
}

// ---- a building's own stealth ----

TEST_F(Sensing, ASensingNeighbourOfAnotherHouseUncloaksABuildingAndKeepsItVisible) {
    struct Case {
        char const* name;
        int sensor_house; // 0 none, 1 own, 2 enemy, 3 allied
        bool stays_visible;
    };
    Case const cases[] = {
        {"no sensor", 0, false},
        {"own sensor", 1, false},
        {"enemy sensor", 2, true},
        {"allied sensor", 3, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingClass* hidden = Stand(Plain, First, 64, 64);
        // The mark is laid straight on the cell, with no generator, so nothing but the case takes
        // it away again.
        At(64, 64).Cloaked_By(H(First));
        // Cloaking takes several passes. The loop stops as soon as the state is 2, and the check
        // after it catches a building that did not get there within 40.
        for (int pass = 0; pass < 40 && hidden->CloakState != 2; ++pass) hidden->Cloaking_AI(false);
        ASSERT_EQ(hidden->CloakState, 2) << "cloaked in its owner's field";
        ASSERT_EQ(hidden->CloakStage.Stage, 15);

        HouseClass* owner = c.sensor_house == 1 ? First : c.sensor_house == 2 ? Second : Third;
        // The alliance makes no difference to the outcome: a sensing unit of an allied house
        // uncloaks the building just as an enemy's does. Only the owner's own sensor leaves it
        // hidden.
        First->Allies = c.sensor_house == 3 ? (1 << Houses.ID(Third)) : 0;
        // (65, 65) touches the building's cell diagonally.
        UnitClass* scout = c.sensor_house == 0 ? nullptr : Vehicle(Scout, owner, 65, 65);
        // The cell still carries its cloak mark all this time. Running all 40 passes shows not
        // just that the building appears but that it does not sink back while the sensor is there.
        for (int pass = 0; pass < 40; ++pass) hidden->Cloaking_AI(false);
        if (c.stays_visible) {
            EXPECT_EQ(hidden->CloakState, 0);
            EXPECT_EQ(hidden->CloakStage.Stage, 0);
        } else {
            EXPECT_EQ(hidden->CloakState, 2);
        }
        delete scout;
        delete hidden;
        // The hand-laid mark and the alliance are undone, so that the next case starts from a bare
        // cell.
        At(64, 64).Uncloaked_By(H(First));
        First->Allies = 0;
    }
}

// ---- sensor and disguise discs ----

struct Discs : Sensing {
    void SetUp() override {
        Sensing::SetUp();
        Array = Type("SNARRAY");
        Array->SensorArray = true;
        // The two ranges differ, so a disc raised in the wrong kind of count, or with the other's
        // radius, shows in the cases.
        Array->SensorsSight = 3;
        Array->DetectDisguise = true;
        Array->DetectDisguiseRange = 2;
    }
    // The counts of both kinds over the square around (64, 64).
    std::vector<int> Counts() const {
        // Covers 11 by 11 cells with two entries for each, 242 in all, in a fixed order, so two
        // results can be compared whole. The square reaches beyond the discs of arrays at (64, 64)
        // and (65, 64), so a stray count next to them is seen too.
        std::vector<int> counts;
        for (int y = 59; y <= 69; ++y) {
            for (int x = 59; x <= 69; ++x) {
                counts.push_back(At(x, y).SensedByHouses[H(First)]);
                counts.push_back(At(x, y).DisguiseSensedByHouses[H(First)]);
            }
        }
        return counts;
    }
    BuildingTypeClass* Array = nullptr;
};

TEST_F(Discs, TheDiscsCoverTheOffsetsBelowTheRadius) {
    BuildingClass* array = Stand(Array, First, 64, 64);
    array->SensorArrayActivate(array->Get_Cell());
    // With no cell given, the disc is laid around the building's own cell, as the cases show.
    array->DisguiseDetectorActivate(CELL_NONE);
    // Unlike the cloak field, these discs leave out their edge. (2, 0) has 4, which is below 3² =
    // 9 but not below 2² = 4, so it is sensed but not in the disguise disc. (3, 0) has 9 and is in
    // neither.
    struct Case {
        int dx, dy;
        int sensed, disguise;
    };
    // Offsets -r .. r-1 with i² + j² below r².
    Case const cases[] = {
        {0, 0, 1, 1},   {-3, 0, 0, 0},  {2, 0, 1, 0},   {3, 0, 0, 0},  {0, -3, 0, 0},
        {2, 2, 1, 0},   {-2, -2, 1, 0}, {-3, -3, 0, 0}, {-2, 0, 1, 0}, {1, 1, 1, 1},
        {-1, -1, 1, 1}, {-2, -1, 1, 0}, {1, -2, 1, 0},  {-1, 0, 1, 1}, {0, 1, 1, 1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(At(64 + c.dx, 64 + c.dy).SensedByHouses[H(First)], c.sensed) << c.dx << "," << c.dy;
        EXPECT_EQ(At(64 + c.dx, 64 + c.dy).DisguiseSensedByHouses[H(First)], c.disguise)
            << c.dx << "," << c.dy;
    }
    EXPECT_TRUE(At(64, 64).Is_Sensed(H(First)));
    EXPECT_FALSE(At(64, 64).Is_Sensed(H(Second)));
}

TEST_F(Discs, RaisingAndLoweringLeavesEveryCountWhereItWas) {
    // The state to come back to. It is compared whole, so a count left over anywhere in the square
    // fails the case.
    std::vector<int> const before = Counts();
    struct Case {
        char const* name;
        bool powered_at_opening;
        bool powered_later;
    };
    Case const cases[] = {
        {"powered throughout", true, true},
        {"lost power after opening", true, false},
        {"opened without power", false, false},
        {"came online after opening", false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingClass* array = Stand(Array, First, 64, 64);
        array->HasOpened = true;
        array->IsOn = c.powered_at_opening;
        // The building must already have its power state: while it is off, the call raises nothing
        // and the count stays 0.
        array->SensorArrayActivate(array->Get_Cell());
        array->DisguiseDetectorActivate(array->Get_Cell());
        EXPECT_EQ(At(64, 64).SensedByHouses[H(First)], c.powered_at_opening ? 1 : 0);
        array->IsOn = c.powered_later;
        // Coming online raises the discs that were held back, but losing power does not lower
        // discs that are up.
        array->Update_Power_State();
        EXPECT_EQ(At(64, 64).SensedByHouses[H(First)], c.powered_at_opening || c.powered_later ? 1 : 0);
        EXPECT_EQ(At(65, 65).DisguiseSensedByHouses[H(First)],
                  c.powered_at_opening || c.powered_later ? 1 : 0);
        // Leaving the map lowers what was raised and nothing else. The array that never had power
        // must not push a count below where it started.
        array->Limbo();
        EXPECT_EQ(Counts(), before);
        delete array;
    }
    // A second array over the first: the discs add up and come off again.
    BuildingClass* one = Stand(Array, First, 64, 64);
    BuildingClass* two = Stand(Array, First, 65, 64);
    // Each array is asked twice on purpose. Without the flag that remembers a raised disc, the
    // shared cell would count 4 instead of 2, and a single Limbo could not take it all off.
    for (BuildingClass* b : {one, two}) {
        b->SensorArrayActivate(b->Get_Cell());
        b->SensorArrayActivate(b->Get_Cell());
    }
    EXPECT_EQ(At(64, 64).SensedByHouses[H(First)], 2) << "each raises its disc once";
    one->Limbo();
    EXPECT_EQ(At(64, 64).SensedByHouses[H(First)], 1);
    two->Limbo();
    EXPECT_EQ(Counts(), before);
    delete one;
    delete two;
}

// Seeded arrays and generators placed, removed and switched on the map: the sensing counts always
// equal the discs of the standing arrays that were ever online since they opened, and once the
// fields rest, the cloak marks equal those the standing generators lay on cleared cells.
TEST_F(Discs, SeededRunsKeepTheCountsAndFieldsOfTheStandingBuildings) {
    BuildingTypeClass* generator_type = Type("SNGEN2");
    generator_type->CloakGenerator = true;
    generator_type->CloakRadiusInCells = 3;
    delete CloakingSurface;
    CloakingSurface = new BSurface(3 + 16, 3 + 16, 1);
    struct Standing {
        BuildingClass* building;
        // Stays true once the array has been online, even after it is switched off, and ends only
        // when the array is removed. This is the model's copy of the rule that losing power lowers
        // nothing.
        bool raised;
    };
    std::vector<Standing> arrays;
    std::vector<BuildingClass*> generators;
    // The fixed seed makes a failing step come back on the next run. How the distribution maps the
    // generator's numbers is left to the standard library, so another library may play a different
    // sequence.
    std::mt19937 random(125);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Gives each moving generator one pass per round until a whole round finds none moving. A
    // collapse can set a neighbour growing again, so having seen one generator at rest is not
    // enough. The cap of 400 rounds keeps a field that never settles from hanging the run.
    auto rest = [&] {
        for (int pass = 0; pass < 400; ++pass) {
            bool moving = false;
            for (BuildingClass* g : generators) {
                if (g->CloakGeneratorState == 0) continue;
                g->Cloaking_AI(false);
                moving = true;
            }
            if (!moving) return;
        }
    };
    for (int step = 0; step < 500; ++step) {
        // A 5 matches no branch, and a choice whose condition fails, such as an occupied cell or
        // an empty list, does nothing either. The checks below run all the same.
        int const what = pick(0, 5);
        // Positions from 54 to 74 keep the discs and fields, at most 3 cells out, within columns
        // and rows 51 to 77, inside the areas compared below.
        int const x = pick(54, 74), y = pick(54, 74);
        if (what == 0 && At(x, y).Cell_Building() == nullptr) {
            BuildingClass* b = Stand(Array, First, x, y);
            // Power is decided before the discs are activated, because the activation depends on
            // it, and the model's flag takes the same value.
            b->IsOn = pick(0, 1) == 1;
            b->HasOpened = true;
            b->SensorArrayActivate(b->Get_Cell());
            b->DisguiseDetectorActivate(b->Get_Cell());
            arrays.push_back({b, b->IsOn});
        } else if (what == 1 && !arrays.empty()) {
            size_t const k = size_t(pick(0, int(arrays.size()) - 1));
            arrays[k].building->Limbo();
            delete arrays[k].building;
            arrays.erase(arrays.begin() + long(k));
        } else if (what == 2 && !arrays.empty()) {
            Standing& a = arrays[size_t(pick(0, int(arrays.size()) - 1))];
            a.building->IsOn = !a.building->IsOn;
            a.building->Update_Power_State();
            a.raised = a.raised || a.building->IsOn;
        } else if (what == 3 && At(x, y).Cell_Building() == nullptr) {
            BuildingClass* g = Stand(generator_type, First, x, y);
            g->Enable_Cloak_Generator();
            generators.push_back(g);
        } else if (what == 4 && !generators.empty()) {
            // Destroyed: the whole field drops at once, and the neighbours grow back over it.
            size_t const k = size_t(pick(0, int(generators.size()) - 1));
            BuildingClass* g = generators[k];
            // Taken off the list first, so that the rounds of rest() below no longer touch the
            // building that is about to be deleted.
            generators.erase(generators.begin() + long(k));
            g->CloakGeneratorState = static_cast<unsigned char>(-1);
            g->CloakGeneratorRadius = 1;
            // The forced pass comes before Limbo and the deletion, while the generator still
            // stands on the map and can clear its marks.
            g->Cloaking_AI(true);
            g->Limbo();
            delete g;
        }
        rest();

        // The expected counts are built from nothing at each step, from the list of standing
        // arrays alone, so an error cannot carry over from an earlier step into the model.
        std::vector<int> sensed(SIDE * 2 * SIDE * 2), disguised(SIDE * 2 * SIDE * 2);
        for (Standing const& a : arrays) {
            if (!a.raised) continue;
            Cell const c = a.building->Get_Cell();
            // The same rule as in the disc case: squares summed and kept strictly below 3² = 9,
            // and below 2² = 4 for the disguise disc. An offset of 3 would fail the test anyway,
            // so stopping at 2 loses nothing.
            for (int i = -3; i < 3; ++i)
                for (int j = -3; j < 3; ++j)
                    if (i * i + j * j < 9) ++sensed[size_t((c.Y + j) * SIDE * 2 + c.X + i)];
            for (int i = -2; i < 2; ++i)
                for (int j = -2; j < 2; ++j)
                    if (i * i + j * j < 4) ++disguised[size_t((c.Y + j) * SIDE * 2 + c.X + i)];
        }
        for (int cy = 48; cy <= 80; ++cy) {
            for (int cx = 48; cx <= 80; ++cx) {
                ASSERT_EQ(At(cx, cy).SensedByHouses[H(First)], sensed[size_t(cy * SIDE * 2 + cx)])
                    << "step " << step << " at " << cx << "," << cy;
                ASSERT_EQ(At(cx, cy).DisguiseSensedByHouses[H(First)], disguised[size_t(cy * SIDE * 2 + cx)])
                    << "step " << step << " at " << cx << "," << cy;
            }
        }
        // True at steps 24, 49 and so on up to 499, which makes 20 rebuilds in a run.
        if (step % 25 != 24) continue;
        // The rebuild: the same generators laying their fields again on cleared cells.
        std::vector<bool> marks;
        for (int cy = 44; cy <= 84; ++cy)
            for (int cx = 44; cx <= 84; ++cx) {
                // The mark is noted and then wiped in the same sweep, so the generators start
                // again on a bare field.
                marks.push_back(At(cx, cy).Is_Cloaked(H(First)));
                At(cx, cy).Uncloaked_By(H(First));
            }
        for (BuildingClass* g : generators) {
            // The radius goes back to 0 before enabling, so each field is laid from its innermost
            // ring. Starting from the old radius would leave the wiped inner rings bare.
            g->CloakGeneratorRadius = 0;
            g->Enable_Cloak_Generator();
        }
        rest();
        size_t n = 0;
        for (int cy = 44; cy <= 84; ++cy)
            for (int cx = 44; cx <= 84; ++cx)
                ASSERT_EQ(At(cx, cy).Is_Cloaked(H(First)), marks[n++])
                    << "step " << step << " at " << cx << "," << cy;
    }
}

// A generator saved halfway through growing, loaded in either layout, lays the rest of its
// field pass by pass as the one that was saved; the disc flags and a fence section's frame and
// orientation come along.
struct SavedGenerators : Generators, ::testing::WithParamInterface<bool> {
    void TearDown() override {
        tv2test::Reset_Saving();
        Generators::TearDown();
    }
};

TEST_P(SavedGenerators, ALoadedFieldGoesOnAsTheSavedOne) {
    // True for the Windows layout, false for the native one; each of these cases runs once with
    // each.
    bool const windows = GetParam();
    Generator->CloakRadiusInCells = 4;
    Surface_For(4);
    BuildingClass* g = Stand(Generator, First, 64, 64);
    Stand(Plain, First, 66, 65);
    g->Enable_Cloak_Generator();
    g->Cloaking_AI(false);
    g->Cloaking_AI(false);
    g->Cloaking_AI(false);
    // Set by hand, while the disguise flag stays down. Two different values show after loading
    // that the flags are kept apart.
    g->SensorDiscRaised = true;
    ASSERT_EQ(g->CloakGeneratorState, 1);
    // All houses' bits are noted, not just the owner's, over 13 by 13 cells. A field of radius 4
    // around (64, 64) spans 60 to 68 and fits inside.
    std::vector<unsigned> saved_marks;
    for (int y = 58; y <= 70; ++y)
        for (int x = 58; x <= 70; ++x) saved_marks.push_back(At(x, y).CloakedByHouses);
    // Saved in the middle of growing, before finish() takes the original to its end below.
    tv2test::Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return g->Save(s, FALSE); });

    auto finish = [](BuildingClass* b) {
        std::vector<int> radii;
        for (int pass = 0; pass < 50 && b->CloakGeneratorState != 0; ++pass) {
            b->Cloaking_AI(false);
            radii.push_back(b->CloakGeneratorRadius);
        }
        return radii;
    };
    auto marks = [] {
        std::vector<unsigned> now;
        for (int y = 58; y <= 70; ++y)
            for (int x = 58; x <= 70; ++x) now.push_back(At(x, y).CloakedByHouses);
        return now;
    };
    // The original goes on first and its pace and final marks become the expected result. The map
    // is then set back to the moment of saving, so the loaded generator starts from the same
    // ground.
    std::vector<int> const went_on = finish(g);
    std::vector<unsigned> const laid = marks();

    // Back to the saved map, and the loaded generator in place of the saved one.
    size_t n = 0;
    for (int y = 58; y <= 70; ++y)
        for (int x = 58; x <= 70; ++x) At(x, y).CloakedByHouses = saved_marks[n++];
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    // The name under which a pointer stands in the saved bytes: an ID in the Windows layout, the
    // address itself in the native one. The announcements below must use the same name, or the
    // pointer is not found.
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    // Tells which live object each saved name stands for; here the objects are the very ones that
    // were saved. This has to come before Process_Tables, which fills in the waiting pointers.
    for (void* thing : std::vector<void*>{First, Generator}) Swizzler.Here_I_Am(old(thing), thing);
    Swizzler.Process_Tables();
    ASSERT_EQ(loaded->Class, Generator);
    EXPECT_TRUE(loaded->SensorDiscRaised);
    EXPECT_FALSE(loaded->DisguiseDiscRaised);
    // Compares the whole list of radii, so a lost wait or a restart from 0 fails even if the final
    // field is the same.
    EXPECT_EQ(finish(loaded), went_on);
    EXPECT_EQ(marks(), laid);
    // The copy never stood on the map.
    loaded->IsOnMap = false;
    loaded->IsInLimbo = true;
    delete loaded;
}

TEST_P(SavedGenerators, ALitSectionKeepsItsFrameAndOrientation) {
    bool const windows = GetParam();
    BuildingTypeClass* section = Type("SNSECT");
    section->LaserFence = true;
    BuildingClass* lit = new BuildingClass(section, First);
    ScenarioInit = 1;
    // Placed here rather than through Stand, which gives a fixed facing of zero. 64 of 256 is a
    // quarter turn, so a facing lost in the load would show.
    ASSERT_TRUE(lit->Unlimbo(Coord(64 * 256 + 128, 64 * 256 + 128, 0), DirType::From_Dir256(64)));
    ScenarioInit = 0;
    lit->LaserFenceFrame = 1;
    tv2test::Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return lit->Save(s, FALSE); });
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    EXPECT_EQ(loaded->LaserFenceFrame, 1);
    EXPECT_EQ(loaded->PrimaryFacing.Current().Raw, lit->PrimaryFacing.Current().Raw);
    // The tables are not processed in this case, so these two never came to name live objects.
    // They are cleared before the destructor runs.
    loaded->Class = nullptr;
    loaded->House = nullptr;
    // The saved image describes a section standing on the map. The copy was never placed there, so
    // it is marked as off the map before it is deleted.
    loaded->IsOnMap = false;
    loaded->IsInLimbo = true;
    // Drops the pointers still waiting to be filled in, before the object that holds them is gone.
    Swizzler.Reset();
    delete loaded;
}

// A saved type that names a thing of another kind is dropped at the end of the load: a building
// does not take another building for its type.
TEST_P(SavedGenerators, ATypeOfTheWrongKindIsDropped) {
    bool const windows = GetParam();
    BuildingClass* g = Stand(Generator, First, 64, 64);
    tv2test::Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return g->Save(s, FALSE); });
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    // The type's saved address is announced by a building.
    Swizzler.Here_I_Am(old(Generator), g);
    Swizzler.Here_I_Am(old(First), First);
    Swizzler.Process_Tables();
    // Comes after the tables are processed, since it can judge a pointer's kind only once the
    // pointer names a live object.
    BuildingClass::Post_Load_Game();
    EXPECT_EQ(loaded->Class, nullptr);
    // The building whose type was right keeps it: the check drops only the mismatch.
    EXPECT_EQ(g->Class, Generator);
    loaded->IsOnMap = false;
    loaded->IsInLimbo = true;
    loaded->House = nullptr;
    delete loaded;
}

// The same for the techno's managers and effects: a spawn manager saved at an address a building
// now holds is dropped, and the building's end (which tells its managers) calls nothing through it.
TEST_P(SavedGenerators, AManagerOfTheWrongKindIsDropped) {
    bool const windows = GetParam();
    BuildingClass* g = Stand(Generator, First, 64, 64);
    // The false pointers are put in just for the saving and taken out again right after it, so the
    // live building never acts through them. Only the saved bytes carry them.
    g->SpawnManager = reinterpret_cast<SpawnManagerClass*>(g);
    g->FireParticleSystem = reinterpret_cast<ParticleSystemClass*>(g);
    // A hold whose chain starts at a building hears of no death of it: it is emptied.
    g->Cargo.FirstPassenger = reinterpret_cast<FootClass*>(g);
    g->Cargo.PassengerCount = 1;
    tv2test::Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return g->Save(s, FALSE); });
    g->SpawnManager = nullptr;
    g->FireParticleSystem = nullptr;
    g->Cargo.FirstPassenger = nullptr;
    g->Cargo.PassengerCount = 0;
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    // The manager, the particle system and the passenger were all saved as this one building's
    // address, so this announcement resolves all three to a building.
    Swizzler.Here_I_Am(old(g), g);
    Swizzler.Here_I_Am(old(Generator), Generator);
    Swizzler.Here_I_Am(old(First), First);
    Swizzler.Process_Tables();
    BuildingClass::Post_Load_Game();
    // Both calls are made, as in the case of the smoke systems: the building's own pass and then
    // the techno's, whose members are checked here.
    TechnoClass::Post_Load_Game();
    EXPECT_EQ(loaded->SpawnManager, nullptr);
    EXPECT_EQ(loaded->FireParticleSystem, nullptr);
    EXPECT_EQ(loaded->Cargo.FirstPassenger, nullptr);
    // The count was saved as 1. It has to go to 0 along with the chain, or the hold would claim a
    // passenger it cannot name.
    EXPECT_EQ(loaded->Cargo.How_Many(), 0);
    // The type was announced by a real type, so it survives the same checks that drop the others.
    EXPECT_EQ(loaded->Class, Generator);
    loaded->IsOnMap = false;
    loaded->IsInLimbo = true;
    loaded->House = nullptr;
    delete loaded;
}

// A refinery's two smoke systems are in its saved image: loaded, they name the loaded systems.
TEST_P(SavedGenerators, ARefinerysTwoSmokeSystemsComeBackWithIt) {
    bool const windows = GetParam();
    // The plain type serves here, since the two pointers are set by hand and no delivery is run.
    BuildingClass* refinery = Stand(Plain, First, 40, 40);
    ParticleSystemTypeClass* kind = ParticleSystemTypeClass::Find_Or_Make("SNREFSMOKE");
#if TV2_EDITION_QM
    ParticleSystemClass* a = new ParticleSystemClass(kind, refinery->Location, nullptr, refinery, COORD_NONE, nullptr);
    ParticleSystemClass* b = new ParticleSystemClass(kind, refinery->Location, nullptr, refinery, COORD_NONE, nullptr);
#else
    ParticleSystemClass* a = new ParticleSystemClass(kind, refinery->Location, nullptr, refinery, COORD_NONE);
    ParticleSystemClass* b = new ParticleSystemClass(kind, refinery->Location, nullptr, refinery, COORD_NONE);
#endif
    refinery->RefinerySmokeParticleSystemA = a;
    refinery->RefinerySmokeParticleSystemB = b;
    tv2test::Bytes const bytes =
        tv2test::Saved_In(windows, [&](IStream* s) { return refinery->Save(s, FALSE); });
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    // The two systems are announced under their own saved names, so that each pointer finds its
    // own system and a swap of the two would be noticed below.
    for (void* thing : std::vector<void*>{refinery, Plain, First, a, b}) Swizzler.Here_I_Am(old(thing), thing);
    Swizzler.Process_Tables();
    BuildingClass::Post_Load_Game();
    TechnoClass::Post_Load_Game();
    EXPECT_EQ(loaded->Class, Plain);
    EXPECT_EQ(loaded->RefinerySmokeParticleSystemA, a);
    EXPECT_EQ(loaded->RefinerySmokeParticleSystemB, b);
    // The loaded copy lets go of the systems before it is deleted. They are still named by the
    // placed refinery and are deleted by the case afterwards.
    loaded->RefinerySmokeParticleSystemA = nullptr;
    loaded->RefinerySmokeParticleSystemB = nullptr;
    loaded->IsOnMap = false;
    loaded->IsInLimbo = true;
    loaded->House = nullptr;
    delete loaded;
    delete a;
    delete b;
    // Deleting a system clears the pointers that name it, so the refinery is not left pointing at
    // freed memory.
    EXPECT_EQ(refinery->RefinerySmokeParticleSystemA, nullptr);
    EXPECT_EQ(refinery->RefinerySmokeParticleSystemB, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SavedGenerators, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& info) {
                             // The suffix of the test's name, as in
                             // Layouts/SavedGenerators.ALoadedFieldGoesOnAsTheSavedOne/Windows, so
                             // a failure tells its layout at once.
                             return info.param ? std::string("Windows") : std::string("Native");
                         });

} // namespace building_sensors_test
