// The building's own answers where it differs from other technos: its pips, its long wait on the
// capture and harvest missions, the radar pixels it redraws, the soldiers a hijack scatters, and
// in the expansion its selection, its deploy voice, its forced placement and its clear outline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "effects/anim.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/display/radar_probe.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace building_answers_test {

// The map is this many cells wide and high, and the cells on which the tests stand buildings and
// soldiers all lie below it.
constexpr int SIDE = 40;

// A soldier heading for a place the test names, who remembers how he was told to scatter.
struct Walker : InfantryClass {
    using InfantryClass::InfantryClass;
    // The argument is ignored, so a test can say where the soldier is heading without giving him a
    // path. Heading is separate from his Destination, and the hijack test sets the two
    // independently.
    Coord Destination_Coord(TechnoClass const*) const override { return Heading; }
    // Only records the call and does not run the infantry's own scatter, so the soldier stays put.
    // The count tells one call from two.
    void Scatter(Coord const& threat, bool forced, bool nokidding) override {
        Scattered++;
        Threat = threat;
        Forced = forced;
        NoKidding = nokidding;
    }
    Coord Heading = COORD_NONE;
    int Scattered = 0;
    Coord Threat = {0, 0, 0};
    bool Forced = false;
    bool NoKidding = false;
};

// Gives each test a small cleared map, one house and one soldier type. Tests may leave placed
// objects behind, as TearDown empties the global lists.
struct Answers : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Own = new HouseClass(nullptr);
        Soldier = new InfantryTypeClass("ANGI");
        Soldier->Strength = 100;
    }
    // The order matters: objects go before the house they were built for, and the cells they stand
    // on are freed last. Each loop deletes from the end and relies on the destructor taking the
    // object off its list.
    void TearDown() override {
        // A failed ASSERT in the forced placement test returns while this is still 1, so it is
        // reset here as well. PlayerPtr is cleared because a test may have pointed it at Own,
        // which is deleted below.
        ScenarioInit = 0;
        PlayerPtr = nullptr;
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        // Run a second time for anything the deletes above have put off, while the house and the
        // map still exist.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        delete Own;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // The footprint is loaded into the global ArtINI and the strength into a local INI, and both
    // must be in place before Read_INI. Tests that loop over cases number their ids so that each
    // case gets a type of its own.
    static BuildingTypeClass* Type(char const* id, char const* foundation) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // Put down as a scenario puts it: no buildup and no opening.
    BuildingClass* Stand(BuildingTypeClass* type, int x, int y) {
        BuildingClass* building = new BuildingClass(type, Own);
        // Raised only around Unlimbo and then set to 0, not to its former value, so a caller that
        // needs it raised must do so after this call.
        ScenarioInit = 1;
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = 0;
        return building;
    }
    // T must take a type and a house in its constructor, as InfantryClass does; the hijack test
    // uses this to place a Walker.
    template <class T = InfantryClass> T* Man(int x, int y) {
        T* man = new T(Soldier, Own);
        ScenarioInit = 1;
        EXPECT_TRUE(man->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = 0;
        return man;
    }
    // Undoes Centre: a cell is 256 units wide, so cell 30 has its centre at 30 * 256 + 128 = 7808,
    // and 7808 / 256 gives 30 again.
    static Cell Cell_Of(ObjectClass const* object) {
        return Cell(short(object->Location.X / 256), short(object->Location.Y / 256));
    }
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }

    tv2test::ScenarioInPlay scenario;
    HouseClass* Own = nullptr;
    InfantryTypeClass* Soldier = nullptr;
};

TEST_F(Answers, AResourceBuildingShowsOnlyAWeedStoresShareAndOtherScalesTheTechnoCount) {
    // A 2 x 2 holds at most 2 * 60 / 8 = 15 pips; the weed store's capacity 10 sets its pips.
    Rule->WeedCapacity = 10;
    struct Case {
        PipScaleType scale;
        bool weeder;
        float weed;
        int storage;
        float stored;
        int ammo;
        int pips;
    };
    Case const cases[] = {
        {PIP_VERDITE, true, 5.5f, 0, 0.0f, 0, 5},     // the store counts whole units
        {PIP_VERDITE, true, 9.9f, 0, 0.0f, 0, 9},     // never rounded up
        {PIP_VERDITE, true, 10.0f, 0, 0.0f, 0, 10},   //
        {PIP_VERDITE, true, 0.0f, 0, 0.0f, 0, 0},     //
        {PIP_VERDITE, false, 5.5f, 100, 50.0f, 0, 0}, // a refinery's own store shows nothing
        {PIP_AMMO, false, 5.5f, 0, 0.0f, 2, 2},       // 4 pips x 2 / 4 rounds
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const id = "ANPIP" + std::to_string(n++);
        BuildingTypeClass* type = Type(id.c_str(), "2x2");
        type->PipScale = c.scale;
        type->Weeder = c.weeder;
        type->Storage = c.storage;
        type->Ammo = 4;
        BuildingClass* b = new BuildingClass(type, Own);
        // The refinery case fills both stores, 50 of 100 here and 5.5 weed in the house, and still
        // expects no pips, so neither store may count for a building that is not a weeder.
        b->VerditeStorage.Amounts[0] = c.stored;
        b->Ammo = c.ammo;
        Own->OwnedWeed.Amounts[0] = c.weed;
        EXPECT_EQ(b->Pip_Count(), c.pips) << id;
        delete b;
    }
    Rule->WeedCapacity = 0;
}

TEST_F(Answers, ABuildingNeitherCapturesNorHarvestsAndWaitsHalfAMinute) {
    BuildingClass* b = new BuildingClass(Type("ANWAIT", "1x1"), Own);
    // Set by hand so that the last check can show that neither mission call changed it. The 450
    // they return is half a minute at fifteen frames a second.
    b->Mission = MISSION_GUARD;
    EXPECT_EQ(b->Do_MISSION_CAPTURE(), 450);
    EXPECT_EQ(b->Do_MISSION_HARVEST(), 450);
    EXPECT_EQ(b->Mission, MISSION_GUARD);
    delete b;
}

#if !TV2_EDITION_QM
// The base game's one-line answers of a building, given without a word in the log.
TEST_F(Answers, TheBaseGamesOneLineAnswersOfABuilding) {
    BuildingClass* b = Stand(Type("ANONE", "1x1"), 10, 10);
    // Twenty cells away on both axes, yet the zone question below must still be answered with
    // true.
    InfantryClass* far = Man(30, 30);
    // Everything up to the matching GetCapturedStderr is captured, so calls with no result to
    // check, such as Advance_Waypoint_Path and Draw_Action_Line, are still tested by their
    // silence.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(b->Is_In_Team());
    EXPECT_TRUE(b->Is_In_Same_Zone_As(far));
    EXPECT_EQ(b->Get_Z_Gradient(), ZGRADIENT_2);
    // The value is dropped: the getter must answer CELL_NONE and not (5, 6).
    b->SetLastFlightMapCoords(Cell(5, 6));
    EXPECT_EQ(b->GetLastFlightMapCoords(), CELL_NONE);
    EXPECT_FALSE(b->Is_Allowed_To_Leave_Map());
    b->Advance_Waypoint_Path();
    EXPECT_FALSE(b->IsParalyzed());
    EXPECT_FALSE(b->Crash(far));
    EXPECT_TRUE(b->IsAlive) << "a building does not crash";
    b->Draw_Action_Line(true, 0);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("not carried"), std::string::npos) << said;
}
#endif

#if TV2_EDITION_QM
// The expansion's building keeps the techno layer's answers for flight and falling, without a word
// in the log.
TEST_F(Answers, TheExpansionsBuildingTakesTheTechnoLayersFlightAndFallAnswers) {
    BuildingClass* b = Stand(Type("ANTECH", "1x1"), 10, 10);
    InfantryClass* far = Man(30, 30);
    // Taken before Crash, so the last check shows that the refused crash did no damage either.
    int const strength = b->Strength;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(b->Crash(far));
    // Asked both before and after the setter, which shows that CELL_NONE is the standing answer
    // and not something the setter caused.
    EXPECT_EQ(b->GetLastFlightMapCoords(), CELL_NONE);
    b->SetLastFlightMapCoords(Cell(5, 6));
    EXPECT_EQ(b->GetLastFlightMapCoords(), CELL_NONE) << "the cell is not kept";
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("not carried"), std::string::npos) << said;
    EXPECT_TRUE(b->IsAlive) << "a building does not crash";
    EXPECT_EQ(b->Strength, strength);
}
#endif

TEST_F(Answers, TheRadarRedrawsEveryDotOfTheFootprintFromTheBuildingsPixel) {
    tv2test::RadarImage radar;
    BuildingTypeClass* type = Type("ANPLOT", "3x2");
    BuildingClass* b = new BuildingClass(type, Own);
    // Set by hand because the building is never put on the map. The dots are offsets from this
    // pixel, so a dot of (1, 0) would be drawn at (13, 30).
    b->RadarPosition = Point2D{12, 30};
    DynamicVectorClass<Point2D> const& dots = Map.Get_Foundation(type);
    // With a single dot the comparison could not tell a whole footprint from the building's own
    // pixel.
    ASSERT_GT(dots.Count(), 1);
    std::vector<Point2D> footprint;
    for (int i = 0; i < dots.Count(); ++i) footprint.push_back(Point2D{12 + dots[i].X, 30 + dots[i].Y});
    b->Plot_On_Radar();
    // Whole lists are compared, so a missing, repeated or reordered pixel fails.
    EXPECT_EQ(tv2test::Pending_Pixels(), footprint);
    // Redrawing tracks nothing.
    EXPECT_FALSE(b->IsRadarTracked);
    EXPECT_TRUE(tv2test::Tracked_Pixels(b).empty());
    delete b;
}

TEST_F(Answers, AHijackScattersOnlyTheSoldiersBoundForTheBuilding) {
    BuildingClass* b = Stand(Type("ANHIJ", "2x2"), 30, 30);
    BuildingClass* other = Stand(Type("ANOTHER", "1x1"), 35, 35);
    struct Case {
        int x, y;
        bool to_other; // the soldier's own destination is the other building
        bool to_this;  // ... or this one
        bool limbo;
        bool scatters;
    };
    Case const cases[] = {
        {31, 30, false, false, false, true},  // heading into the foundation, no destination
        {31, 31, false, true, false, true},   // its far cell, bound for the building itself
        {30, 31, true, false, false, false},  // into the foundation but bound elsewhere
        {32, 30, false, false, false, false}, // beside the foundation
        {31, 30, false, false, true, false},  // off the map
    };
    std::vector<Walker*> men;
    for (Case const& c : cases) {
        // The men stand in column 36, rows 25 to 29, well clear of the footprint of cells 30 to
        // 31. Where they stand therefore cannot decide the outcome, only where they are bound.
        Walker* man = Man<Walker>(36, 25 + int(men.size()));
        man->Heading = Centre(c.x, c.y);
        if (c.to_other) man->Destination = other;
        if (c.to_this) man->Destination = b;
        // Only the flag is changed and the man keeps his place on the map, which is why it is put
        // back at the end of the test.
        if (c.limbo) man->IsInLimbo = true;
        men.push_back(man);
    }
#if TV2_EDITION_QM
    // The editions reach the scatter by different calls and differ in the last argument: false
    // here, true in the base game.
    b->GotHijacked();
    bool const nokidding = false;
#else
    b->Scatter_Incoming_Infantry();
    bool const nokidding = true;
#endif
    for (size_t i = 0; i < men.size(); ++i) {
        EXPECT_EQ(men[i]->Scattered, cases[i].scatters ? 1 : 0) << i;
        if (!cases[i].scatters) continue;
        EXPECT_EQ(men[i]->Threat, COORD_NONE) << i;
        EXPECT_TRUE(men[i]->Forced) << i;
        EXPECT_EQ(men[i]->NoKidding, nokidding) << i;
    }
    // TearDown deletes the buildings before the infantry, so no soldier may still point at one,
    // and the limbo flag must again match men who stand on the map.
    for (Walker* man : men) {
        man->Destination = nullptr;
        man->IsInLimbo = false;
    }
}

#if TV2_EDITION_QM
TEST_F(Answers, OnlyABuildingThatPacksUpIntoAVehicleIsPickedLikeOne) {
    UnitTypeClass* van = new UnitTypeClass("ANVAN");
    struct Case {
        char const* foundation;
        bool packs;
        bool deactivated;
        bool selectable;
    };
    // The first case meets every condition, and each of the others breaks just one of them.
    Case const cases[] = {
        {"1x1", true, false, true},
        {"2x2", true, false, false}, // packs up, but stands on more than one cell
        {"1x1", false, false, false},
        {"1x1", true, true, false}, // the techno's own refusal still holds
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const id = "ANSEL" + std::to_string(n++);
        BuildingTypeClass* type = Type(id.c_str(), c.foundation);
        type->UndeploysInto = c.packs ? van : nullptr;
        BuildingClass* b = new BuildingClass(type, Own);
        b->Deactivated = c.deactivated;
        EXPECT_EQ(b->CanBeSelectedNow(), c.selectable) << id;
        delete b;
    }
}

TEST_F(Answers, ARefinerySentToAResourceFieldAnswersWithTheHarvestVoice) {
    Cell const field(30, 30);
    Cell const plain(31, 30);
    // Only this cell is made a resource field; its neighbour (31, 30) keeps plain land and serves
    // as the counterexample.
    Map[field].Land = LAND_VERDITE;
    struct Case {
        Cell const* focus;
        bool destination;
        bool gatherer;
        int harvest;
        int voice;
    };
    // The first case has all that the harvest voice needs. Each later one takes away one thing:
    // the field, the focus, the destination flag, the gatherer flag, or the harvest voice itself,
    // where -1 means none and the deploy voice is used.
    Case const cases[] = {
        {&field, true, true, 41, 41},  {&plain, true, true, 41, 42},  {nullptr, true, true, 41, 42},
        {&field, false, true, 41, 42}, {&field, true, false, 41, 42}, {&field, true, true, -1, 42},
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const id = "ANVOICE" + std::to_string(n++);
        BuildingTypeClass* type = Type(id.c_str(), "2x2");
        type->ResourceDestination = c.destination;
        type->ResourceGatherer = c.gatherer;
        type->VoiceHarvest = c.harvest;
        type->VoiceDeploy = 42;
        BuildingClass* b = new BuildingClass(type, Own);
        // Voices are the local player's.
        PlayerPtr = Own;
        Own->PlayerControl = true;
        b->ArchiveTarget = c.focus != nullptr ? &Map[*c.focus] : nullptr;
        // Cleared so that the voice found afterwards can only come from this call.
        b->QueuedVoice = -1;
        b->VoiceDeploy();
        EXPECT_EQ(b->QueuedVoice, c.voice) << id;
        // The target is dropped before the building is deleted, so it does not go away still
        // pointing at a cell.
        b->ArchiveTarget = nullptr;
        delete b;
    }
}

TEST_F(Answers, AForcedPlacementMovesTheSoldiersAsideAndClearsTheOverlay) {
    BuildingTypeClass* type = Type("ANFORCE", "2x2");
    // The 2 x 2 will cover cells 30 to 31 on both axes, so a and b stand inside it, while beside,
    // at column 33, is outside and must not be moved.
    InfantryClass* a = Man(31, 30);
    InfantryClass* b = Man(31, 31);
    InfantryClass* beside = Man(33, 30);
    // Index 0 is a real overlay and -1 means none, so the check below has to see the index become
    // -1 and not merely 0.
    Map[Cell(30, 31)].OverlayTypeIndex = 0;
    Map[Cell(30, 31)].OverlayData = 3;
    BuildingClass* building = new BuildingClass(type, Own);
    Coord at = Centre(30, 30);
    ScenarioInit = 1;
    ASSERT_TRUE(building->ForceCreate(at, 0));
    ScenarioInit = 0;
    EXPECT_FALSE(building->IsInLimbo);
    EXPECT_EQ(Map[Cell(31, 31)].Cell_Building(), building);
    EXPECT_EQ(Map[Cell(30, 31)].OverlayTypeIndex, -1);
    EXPECT_EQ(Map[Cell(30, 31)].OverlayData, 0);
    // Each moved soldier stands again, off the building and near it.
    for (InfantryClass* man : {a, b}) {
        ASSERT_TRUE(man->IsAlive);
        EXPECT_FALSE(man->IsInLimbo);
        Cell const cell = Cell_Of(man);
        EXPECT_NE(Map[cell].Cell_Building(), building) << cell.X << "," << cell.Y;
        // 30.5 is the middle of cells 30 and 31, so a distance of 3 allows cells 28 to 33: cell 33
        // is 2.5 away, cell 34 is 3.5.
        EXPECT_LE(std::abs(cell.X - 30.5), 3.0) << cell.X;
        EXPECT_LE(std::abs(cell.Y - 30.5), 3.0) << cell.Y;
    }
    EXPECT_EQ(Cell_Of(beside), Cell(33, 30));
}

TEST_F(Answers, AForcedPlacementOntoAnotherBuildingPutsEveryoneBack) {
    InfantryClass* man = Man(31, 30);
    // Takes the footprint's last cell, (31, 31), while the soldier stands in another, so the
    // placement has to fail with a soldier in its way.
    BuildingClass* standing = Stand(Type("ANHOUSE", "1x1"), 31, 31);
    BuildingClass* building = new BuildingClass(Type("ANFORCE2", "2x2"), Own);
    Coord at = Centre(30, 30);
    EXPECT_FALSE(building->ForceCreate(at, 0));
    EXPECT_TRUE(building->IsInLimbo);
    EXPECT_FALSE(man->IsInLimbo);
    // The exact cell is checked, not just that he is on the map: a refused placement must leave
    // him where he was.
    EXPECT_EQ(Cell_Of(man), Cell(31, 30));
    EXPECT_EQ(Map[Cell(31, 31)].Cell_Building(), standing);
    delete building;
}

TEST_F(Answers, AClearOutlineCellIsAFreeCellOfTheRingOnTheMap) {
    // A 2 x 2 at (x, y) is ringed by the twelve cells from (x - 1, y - 1) to (x + 2, y + 2); the
    // ring is filled with soldiers but for one gap. The cells two away stay free and never count.
    struct Case {
        int x, y;
        int gap_x, gap_y; // -1: no gap
        bool clear;
    };
    // Nothing is removed between cases, so the sites are spaced to keep the rings apart: columns
    // 23 to 26 and 29 to 32 in rows 25 to 28, then columns 25 to 28 in rows 32 to 35.
    Case const cases[] = {
        {24, 26, -1, -1, false},
        {30, 26, 29, 25, true}, // a corner counts
        {26, 33, 28, 34, true}, // so does a side cell
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const id = "ANRING" + std::to_string(n++);
        BuildingClass* b = Stand(Type(id.c_str(), "2x2"), c.x, c.y);
        int placed = 0;
        for (int y = c.y - 1; y <= c.y + 2; ++y)
            for (int x = c.x - 1; x <= c.x + 2; ++x) {
                bool const inside = x >= c.x && x <= c.x + 1 && y >= c.y && y <= c.y + 1;
                // A gap of -1 matches no cell of the ring, so the first case fills it completely.
                if (inside || (x == c.gap_x && y == c.gap_y)) continue;
                Man(x, y);
                placed++;
            }
        // Checks the setup itself: the 4 x 4 block has 16 cells, less the 4 of the building makes
        // 12, and less the gap makes 11.
        EXPECT_EQ(placed, c.gap_x == -1 ? 12 : 11) << id;
        EXPECT_EQ(b->HasClearOutlineCell(), c.clear) << id;
    }
}
#endif

} // namespace building_answers_test
