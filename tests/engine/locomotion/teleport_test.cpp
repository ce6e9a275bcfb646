// The teleport locomotor on a 40 x 40 map with real vehicles and soldiers: the two-frame jump and
// its frozen delay, the imposed warp's stages with the arrival test (kills, the iron curtain, a
// blocked arrival), the landing over water, the hand-back condition and the saved record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/mech.h"
#include "locomotion/teleport.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "save/swizzle.h"
#include "tests/engine/locomotion/step_foot.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winerror.h"
#include "winport/original/original_save.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
auto* const teleport_test_speech = ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace teleport_test {

Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

struct Warping : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        tv2test::Clear_Land();
        scenario.Start();
        Frame = 100;
        ASSERT_EQ(TeleportLocomotionClass::Register(&Cookie), S_OK);
        Rule->ChronoTrigger = true;
        Rule->ChronoDistanceFactor = 32;
        Rule->ChronoMinimumDelay = 16;
        Rule->ChronoRangeMinimum = 1024;
        Rule->ChronoDelay = 45;
        Rule->WarpOut = nullptr;
        Rule->ChronoInSound = -1;
        Rule->ChronoOutSound = -1;
        C4 = new WarheadTypeClass("WARPC4");
        for (double& v : C4->Verses) v = 1.0;
        Rule->C4Warhead = C4;
        Country = new HouseTypeClass("WARPLAND");
        Own = new HouseClass(Country);
        Tank = UnitTypeClass::Find_Or_Make("WARPTANK");
        Tank->Strength = 200;
        Tank->SpeedType = SPEED_TRACK;
        Tank->MovementZone = MZONE_NORMAL;
        Tank->ChronoInSound = Tank->ChronoOutSound = -1;
        Soldier = InfantryTypeClass::Find_Or_Make("WARPMAN");
        Soldier->Strength = 100;
        Soldier->SpeedType = SPEED_FOOT;
        Soldier->MovementZone = MZONE_INFANTRY;
        Soldier->ChronoInSound = Soldier->ChronoOutSound = -1;
    }
    void TearDown() override {
        for (TeleportLocomotionClass* held : Held) held->Release();
        Held.clear();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = Map.Cells[i]->AltOccupierPtr = nullptr;
        }
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        delete Own;
        CoRevokeClassObject(Cookie);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        scenario.Stop();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    template <class T> T* Stand(T* object, Coord const& at) {
        object->Location = at;
        object->IsOnMap = true;
        object->IsInLimbo = false;
        Map[at].Occupy_Down(object);
        return object;
    }
    // A vehicle with its own walking locomotor, which an imposed warp carries.
    UnitClass* Vehicle(int x, int y, UnitTypeClass* type = nullptr) {
        UnitClass* unit = Stand(new UnitClass(type != nullptr ? type : Tank, Own), Centre(x, y));
        tv2test::Give_Locomotor<MechLocomotionClass>(unit);
        return unit;
    }
    InfantryClass* Man(Coord const& at) {
        InfantryClass* man = Stand(new InfantryClass(Soldier, Own), at);
        tv2test::Give_Locomotor<MechLocomotionClass>(man);
        return man;
    }
    // The object's own locomotor becomes a teleport, as for a unit whose type names it.
    TeleportLocomotionClass* Own_Teleport(FootClass* foot) {
        foot->Locomotor.Release();
        TeleportLocomotionClass* teleport = tv2test::Give_Locomotor<TeleportLocomotionClass>(foot);
        Hold(teleport);
        return teleport;
    }
    // The imposed warp's locomotor, kept alive past the object's hand-back.
    TeleportLocomotionClass* Carrier(FootClass* foot) {
        auto* teleport = dynamic_cast<TeleportLocomotionClass*>(foot->Locomotor.Get());
        if (teleport != nullptr) Hold(teleport);
        return teleport;
    }
    // An imposed warp as the expansion's chrono-warp call, or the base edition's chronosphere,
    // starts it.
    bool Impose(FootClass* foot, Coord const& to) {
#if TV2_EDITION_QM
        return foot->ChronoWarpTo(to);
#else
        auto* teleport = new TeleportLocomotionClass;
        teleport->AddRef();
        teleport->Link_To_Object(foot);
        if (foot->Locomotor) teleport->Begin_Piggyback(foot->Locomotor.Get());
        foot->Locomotor.Attach(static_cast<ILocomotion*>(teleport));
        foot->BeingChronoWarped = true;
        foot->ChronoDestination = to;
        return true;
#endif
    }
    void Hold(TeleportLocomotionClass* teleport) {
        teleport->AddRef();
        Held.push_back(teleport);
    }
    // Frames of the warp until its stage is back at 0, at most `limit`.
    int Warp(TeleportLocomotionClass* teleport, int limit = 1000) {
        int frames = 0;
        do {
            Frame++;
            teleport->Process();
            frames++;
        } while (teleport->WarpStage != 0 && frames < limit);
        return frames;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD Cookie = 0;
    WarheadTypeClass* C4 = nullptr;
    HouseTypeClass* Country = nullptr;
    HouseClass* Own = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    std::vector<TeleportLocomotionClass*> Held;
};

// The frozen delay after a jump from (40, 40): distance / ChronoDistanceFactor, at least
// ChronoMinimumDelay, and exactly that within ChronoRangeMinimum.
TEST_F(Warping, AJumpTakesTwoFramesAndFreezesTheObjectForItsDelay) {
    struct Case {
        int X, Y;
        bool Trigger;
        bool Harvester;
        int Frozen;
    } const cases[] = {
        {41, 40, true, false, 16},  // 256 leptons, inside the range minimum
        {43, 40, true, false, 16},  // 768
        {44, 40, true, false, 32},  // 1024 = the range minimum: 1024 / 32
        {46, 40, true, false, 48},  // 1536 / 32
        {43, 43, true, false, 33},  // 1086 (768 x sqrt 2) / 32
        {46, 40, false, false, 16}, // no trigger: always the minimum
        {46, 40, true, true, 0},    // a harvester is not frozen at all
    };
    for (Case const& c : cases) {
        Rule->ChronoTrigger = c.Trigger;
        Tank->Harvester = c.Harvester;
        UnitClass* unit = Vehicle(40, 40);
        TeleportLocomotionClass* teleport = Own_Teleport(unit);
        Coord const to = Centre(c.X, c.Y);
        teleport->Move_To(to);
        EXPECT_EQ(unit->Location, Centre(40, 40)) << c.X << "," << c.Y;
        EXPECT_TRUE(teleport->Is_Moving());
        EXPECT_EQ(teleport->Destination(), to);
        EXPECT_FALSE(teleport->Is_Ok_To_End()) << "a jump is pending";
        Frame++;
        teleport->Process();
        EXPECT_EQ(unit->Location, to) << c.X << "," << c.Y;
        EXPECT_FALSE(teleport->Is_Moving());
        EXPECT_EQ(unit->WarpingIn, c.Frozen > 0) << c.X << "," << c.Y;
        int frozen = 0;
        while (unit->WarpingIn && frozen < 500) {
            Frame++;
            teleport->Process();
            frozen++;
        }
        EXPECT_EQ(frozen, c.Frozen) << c.X << "," << c.Y << " trigger " << c.Trigger;
        unit->Mark(MARK_UP);
        delete unit;
    }
}

TEST_F(Warping, AMoveWhileDisabledOrToNowhereDropsTheOrder) {
    UnitClass* unit = Vehicle(40, 40);
    TeleportLocomotionClass* teleport = Own_Teleport(unit);
    unit->Destination = &Map[Cell(41, 40)];
    unit->ParalysisTimer = 30;
    teleport->Move_To(Centre(42, 40));
    EXPECT_EQ(unit->Destination, nullptr);
    EXPECT_FALSE(teleport->Is_Moving());
    EXPECT_EQ(teleport->ArrivalCoord, COORD_NONE);
    unit->ParalysisTimer = 0;
    teleport->Move_To(COORD_NONE);
    EXPECT_FALSE(teleport->Is_Moving());
    EXPECT_EQ(teleport->Destination(), unit->Location);
}

TEST_F(Warping, AVehicleAimedAtACellItCannotEnterArrivesInACellNearby) {
    Tank->MovementZone = MZONE_NORMAL;
    Map[Cell(42, 40)].Land = LAND_ROCK;
    for (GroundType& ground : Ground) ground.Cost[SPEED_TRACK] = 1.0f;
    Ground[LAND_ROCK].Cost[SPEED_TRACK] = 0.0f;
    Map.Zone_Reset();
    UnitClass* unit = Vehicle(40, 40);
    TeleportLocomotionClass* teleport = Own_Teleport(unit);
    teleport->Move_To(Centre(42, 40));
    ASSERT_TRUE(teleport->Is_Moving());
    EXPECT_NE(teleport->ArrivalCoord, Centre(42, 40));
    Cell const arrival(short(teleport->ArrivalCoord.X / 256), short(teleport->ArrivalCoord.Y / 256));
    EXPECT_LE(std::abs(arrival.X - 42), 1);
    EXPECT_LE(std::abs(arrival.Y - 40), 1);
    EXPECT_EQ(teleport->ArrivalCoord, Centre(arrival.X, arrival.Y));
}

// An imposed warp: 60 frames of beam-out, then vanish, arrive, land, a frozen delay and release;
// the carried locomotor may be handed back only once it is over.
TEST_F(Warping, AnImposedWarpRunsItsStagesAndOnlyThenMayEnd) {
    UnitClass* unit = Vehicle(40, 40);
    ILocomotion* own = unit->Locomotor.Get();
    ASSERT_TRUE(Impose(unit, Centre(43, 41)));
    TeleportLocomotionClass* teleport = Carrier(unit);
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->Piggybacker, own);
    std::vector<int> stages;
    bool ended_early = false;
    for (int frame = 0; frame < 200; ++frame) {
        Frame++;
        teleport->Process();
        if (stages.empty() || stages.back() != teleport->WarpStage) stages.push_back(teleport->WarpStage);
        if (teleport->WarpStage == 0) break;
        ended_early |= teleport->Is_Ok_To_End();
    }
    EXPECT_FALSE(ended_early);
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 4, 5, 6, 7, 0}));
    EXPECT_EQ(unit->Location, Centre(43, 41));
    EXPECT_TRUE(unit->IsAlive);
    EXPECT_FALSE(unit->WarpingIn);
    EXPECT_FALSE(unit->BeingChronoWarped);
    EXPECT_TRUE(teleport->Is_Ok_To_End());
    ILocomotion* back = nullptr;
    EXPECT_EQ(teleport->End_Piggyback(&back), S_OK);
    EXPECT_EQ(back, own);
    back->Release();
}

TEST_F(Warping, TheBeamOutLastsSixtyFramesAndABlockedArrivalWaitsTheChronoDelay) {
    UnitClass* unit = Vehicle(40, 40);
    ASSERT_TRUE(Impose(unit, Centre(43, 40)));
    TeleportLocomotionClass* teleport = Carrier(unit);
    Frame++;
    teleport->Process();
    EXPECT_TRUE(unit->BeingWarpedOut);
    int beam = 0;
    while (teleport->WarpStage == 1 && beam < 100) {
        Frame++;
        teleport->Process();
        beam++;
    }
    EXPECT_EQ(beam, TeleportLocomotionClass::BEAM_OUT_FRAMES);
    // A building in the arrival cell sends the object to a cell nearby after a stage-3 wait.
    BuildingTypeClass* hut = BuildingTypeClass::Find_Or_Make("WARPHUT");
    BuildingClass* building = Stand(new BuildingClass(hut, Own), Centre(43, 40));
    (void)building;
    Frame++;
    teleport->Process();
    EXPECT_EQ(teleport->WarpStage, 3);
    Cell const moved(short(unit->ChronoDestination.X / 256), short(unit->ChronoDestination.Y / 256));
    EXPECT_NE(moved, Cell(43, 40));
    EXPECT_EQ(unit->ChronoDestination, Centre(moved.X, moved.Y));
    Frame++;
    teleport->Process();
    EXPECT_EQ(teleport->WarpStage, 4);
    EXPECT_EQ(unit->ChronoDelay, 45);
    Frame++;
    teleport->Process();
    Frame++;
    teleport->Process();
    EXPECT_EQ(teleport->WarpStage, 6);
    EXPECT_EQ(unit->Location, Centre(moved.X, moved.Y));
    int frozen = 0;
    while (teleport->WarpStage == 6 && frozen < 100) {
        Frame++;
        teleport->Process();
        frozen++;
    }
    EXPECT_EQ(frozen, 45);
}

// A blocked arrival with no free cell anywhere: the warp is called off and the object comes back
// where it stood.
TEST_F(Warping, AWarpWithNoFreeCellToArriveInBringsTheObjectBack) {
    UnitClass* unit = Vehicle(40, 40);
    BuildingTypeClass* hut = BuildingTypeClass::Find_Or_Make("WARPHUT");
    Stand(new BuildingClass(hut, Own), Centre(43, 40));
    // The search looks only inside the visible area; an empty one has no cell at all.
    Map.LocalSize = TRect<int>(0, 0, 0, 0);
    ASSERT_FALSE(Map.In_Local_Radar(Cell(42, 40), true));
    ASSERT_TRUE(Impose(unit, Centre(43, 40)));
    TeleportLocomotionClass* teleport = Carrier(unit);
    std::vector<int> stages;
    for (int frame = 0; frame < 200; ++frame) {
        Frame++;
        teleport->Process();
        if (stages.empty() || stages.back() != teleport->WarpStage) stages.push_back(teleport->WarpStage);
        if (teleport->WarpStage == 0) break;
    }
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 4, 5, 6, 7, 0}));
    EXPECT_EQ(unit->Location, Centre(40, 40));
    EXPECT_EQ(unit->ChronoDestination, Centre(40, 40));
    EXPECT_EQ(unit->Destination, nullptr);
    EXPECT_TRUE(unit->IsAlive);
    EXPECT_TRUE(teleport->Is_Ok_To_End());
}

// What stands in the arrival cell: a soldier on the exact point of an arriving soldier dies, one
// elsewhere in the cell lives; any vehicle there dies; an iron-curtained one kills the warper.
TEST_F(Warping, TheArrivalCellsOccupantsDieOrKillTheWarper) {
    Coord const spot = Centre(42, 40);
    {
        InfantryClass* victim = Man(spot);
        InfantryClass* man = Man(Centre(40, 40));
        ASSERT_TRUE(Impose(man, spot));
        Warp(Carrier(man));
        EXPECT_EQ(victim->Strength, 0);
        EXPECT_EQ(man->Strength, 100);
        EXPECT_EQ(man->Location, spot);
    }
    {
        InfantryClass* victim = Man(Centre(42, 42));
        InfantryClass* man = Man(Centre(40, 42));
        ASSERT_TRUE(Impose(man, Centre(42, 42) + Coord(-80, 0, 0)));
        Warp(Carrier(man));
        EXPECT_EQ(victim->Strength, 100);
        EXPECT_EQ(man->Strength, 100);
    }
    {
        UnitClass* victim = Vehicle(44, 40);
        UnitClass* unit = Vehicle(40, 41);
        ASSERT_TRUE(Impose(unit, Centre(44, 40)));
        Warp(Carrier(unit));
        EXPECT_EQ(victim->Strength, 0);
        EXPECT_EQ(unit->Strength, 200);
    }
    {
        UnitClass* shielded = Vehicle(44, 43);
#if TV2_EDITION_QM
        shielded->IronCurtain(900, Own, false);
#else
        shielded->IronCurtain(900);
#endif
        ASSERT_TRUE(shielded->IsIronCurtained());
        UnitClass* unit = Vehicle(40, 43);
        ASSERT_TRUE(Impose(unit, Centre(44, 43)));
        TeleportLocomotionClass* teleport = Carrier(unit);
        for (int i = 0; i < 70; ++i) {
            Frame++;
            teleport->Process();
        }
        EXPECT_EQ(unit->Strength, 0);
        EXPECT_EQ(shielded->Strength, 200);
    }
}

// Landing on clear water: a vehicle sinks, a soldier that cannot stand there dies, and in the
// expansion a hover vehicle that needs no powered centre goes on to its cell test and stays.
TEST_F(Warping, ALandingOnWaterSinksOrKillsWhatCannotFloat) {
    // The cells' land follows their overlay whenever an object comes or goes.
    OverlayTypeClass* lake = OverlayTypeClass::Find_Or_Make("WARPLAKE");
    lake->Land = LAND_WATER;
    for (int x = 43; x <= 45; ++x) {
        CellClass& cell = Map[Cell(short(x), 40)];
        cell.OverlayTypeIndex = OverlayTypes.ID(lake);
        cell.Recalc_Attributes(-1);
        ASSERT_EQ(cell.Land, LAND_WATER);
    }
    Ground[LAND_WATER].Cost[SPEED_FOOT] = 0.0f;
    UnitTypeClass* hover = UnitTypeClass::Find_Or_Make("WARPHOVER");
    hover->Strength = 150;
    hover->SpeedType = SPEED_HOVER;
    hover->MovementZone = MZONE_AMPHIBIOUS;
#if TV2_EDITION_QM
    hover->PoweredUnit = false;
#endif
    hover->ChronoInSound = hover->ChronoOutSound = -1;
    UnitClass* tank = Vehicle(40, 38);
    ASSERT_TRUE(Impose(tank, Centre(43, 40)));
    Warp(Carrier(tank));
    EXPECT_TRUE(tank->IsSinking);
    EXPECT_EQ(tank->Strength, 200);

    InfantryClass* man = Man(Centre(40, 36));
    ASSERT_TRUE(Impose(man, Centre(44, 40)));
    Warp(Carrier(man));
    EXPECT_EQ(man->Strength, 0);

    UnitClass* skimmer = Vehicle(40, 34, hover);
    ASSERT_TRUE(Impose(skimmer, Centre(45, 40)));
    Warp(Carrier(skimmer));
#if TV2_EDITION_QM
    EXPECT_FALSE(skimmer->IsSinking);
    EXPECT_EQ(skimmer->Strength, 150);
#else
    EXPECT_TRUE(skimmer->IsSinking) << "the base edition has no hover exception";
#endif
    EXPECT_EQ(skimmer->Location, Centre(45, 40));
}

#if TV2_EDITION_QM
// A powered hover vehicle floats only while its house has a powered control centre: without one
// it sinks like any vehicle; the first centre online switches the house's vehicles of the type on,
// the last one lost switches them off.
TEST_F(Warping, APoweredHoverFloatsOnlyWhileItsHouseHasAPoweredCentre) {
    OverlayTypeClass* lake = OverlayTypeClass::Find_Or_Make("WARPLAKE2");
    lake->Land = LAND_WATER;
    for (int x = 43; x <= 45; ++x) {
        CellClass& cell = Map[Cell(short(x), 40)];
        cell.OverlayTypeIndex = OverlayTypes.ID(lake);
        cell.Recalc_Attributes(-1);
        ASSERT_EQ(cell.Land, LAND_WATER);
    }
    UnitTypeClass* robot = UnitTypeClass::Find_Or_Make("WARPROBOT");
    robot->Strength = 150;
    robot->SpeedType = SPEED_HOVER;
    robot->MovementZone = MZONE_AMPHIBIOUS;
    robot->PoweredUnit = true;
    robot->ChronoInSound = robot->ChronoOutSound = -1;
    ASSERT_EQ(Own->PoweredCenters, 0);
    EXPECT_FALSE(Own->GainedPoweredCenter(robot));
    UnitClass* unpowered = Vehicle(40, 34, robot);
    ASSERT_TRUE(Impose(unpowered, Centre(45, 40)));
    Warp(Carrier(unpowered));
    EXPECT_TRUE(unpowered->IsSinking) << "no centre keeps it afloat";

    // Two centres come online: only the first switches the waiting vehicle on, and the local
    // player hears of it once a game runs.
    UnitClass* waiting = Vehicle(38, 30, robot);
    waiting->Deactivated = true;
    HouseClass* const player = PlayerPtr;
    bool const active = GameActive;
    PlayerPtr = Own;
    Own->PlayerControl = true;
    GameActive = true;
    Announcer().Clear();
    Own->PoweredCenterOnline(robot);
    EXPECT_FALSE(waiting->Deactivated);
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(Announcer()[0], "EVA_RobotTanksBackOnline");
    waiting->Deactivated = true;
    Own->PoweredCenterOnline(robot);
    EXPECT_TRUE(waiting->Deactivated) << "the second centre changes nothing";
    waiting->Deactivated = false;
    EXPECT_EQ(Own->PoweredCenters, 2);
    EXPECT_TRUE(Own->GainedPoweredCenter(robot));
    UnitClass* powered = Vehicle(40, 32, robot);
    ASSERT_TRUE(Impose(powered, Centre(44, 40)));
    Warp(Carrier(powered));
    EXPECT_FALSE(powered->IsSinking);
    EXPECT_EQ(powered->Strength, 150);
    EXPECT_EQ(powered->Location, Centre(44, 40));

    // The last centre lost switches the house's vehicles of the type off, the others stay on.
    UnitClass* tank = Vehicle(36, 30);
    Own->LostPoweredCenter(robot);
    EXPECT_FALSE(waiting->Deactivated);
    Own->LostPoweredCenter(robot);
    EXPECT_EQ(Own->PoweredCenters, 0);
    EXPECT_TRUE(waiting->Deactivated);
    EXPECT_TRUE(powered->Deactivated);
    EXPECT_FALSE(tank->Deactivated);
    ASSERT_EQ(Announcer().Count(), 2);
    EXPECT_EQ(Announcer()[1], "EVA_RobotTanksOffline");
    // Another house's centres are not the player's news.
    PlayerPtr = nullptr;
    Own->PlayerControl = false;
    Own->PoweredCenterOnline(robot);
    EXPECT_FALSE(waiting->Deactivated);
    EXPECT_EQ(Announcer().Count(), 2);
    Announcer().Clear();
    PlayerPtr = player;
    GameActive = active;
}

// The soldier's own chrono warp: refused in the air, under the iron curtain and while any warp
// runs; otherwise it rides a teleport to the ground height of the target, raised onto a bridge.
TEST_F(Warping, ASoldiersChronoWarpIsRefusedWhileWarpingAndAimsAtTheGround) {
    struct Case {
        char const* Name;
        int Height;
        bool Curtain, Chrono, Out, In;
    } const refused[] = {
        {"in the air", 400, false, false, false, false}, {"iron curtain", 0, true, false, false, false},
        {"chrono warped", 0, false, true, false, false}, {"warped out", 0, false, false, true, false},
        {"warping in", 0, false, false, false, true},
    };
    for (Case const& c : refused) {
        InfantryClass* man = Man(Centre(40, 40));
        ILocomotion* const own = man->Locomotor.Get();
        man->Location.Z = c.Height;
        // The curtain itself kills a soldier; its timer alone shields one.
        if (c.Curtain) man->IronCurtainTimer = 300;
        EXPECT_EQ(man->IsIronCurtained(), c.Curtain);
        man->BeingChronoWarped = c.Chrono;
        man->BeingWarpedOut = c.Out;
        man->WarpingIn = c.In;
        EXPECT_FALSE(man->ChronoWarpTo(Centre(42, 40))) << c.Name;
        EXPECT_EQ(man->Locomotor.Get(), own) << c.Name;
        man->Mark(MARK_UP);
        delete man;
    }
    Map[Cell(42, 41)].Flags |= CellClass::FLAG_BRIDGE_HERE;
    InfantryClass* man = Man(Centre(40, 41));
    ILocomotion* const own = man->Locomotor.Get();
    ASSERT_TRUE(man->ChronoWarpTo(Centre(42, 41) + Coord(30, 0, 77)));
    TeleportLocomotionClass* teleport = Carrier(man);
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->Piggybacker, own);
    EXPECT_EQ(teleport->DrivenObject, man);
    EXPECT_TRUE(man->BeingChronoWarped);
    EXPECT_EQ(man->ChronoDestination, Centre(42, 41) + Coord(30, 0, BRIDGE_LEPTON_HEIGHT));
    EXPECT_FALSE(man->ChronoWarpTo(Centre(43, 41))) << "already warping";
}
#endif

TEST_F(Warping, ASavedCarryingTeleportKeepsItsLocomotorAndAStrayStageFailsTheLoad) {
    DWORD mech = 0;
    ASSERT_EQ(MechLocomotionClass::Register(&mech), S_OK);
    UnitClass* unit = Vehicle(40, 40);
    ASSERT_TRUE(Impose(unit, Centre(42, 40)));
    TeleportLocomotionClass* teleport = Carrier(unit);
    teleport->WarpStage = 6;
    teleport->WarpTimer = 40;
    struct Case {
        int Stage;
        bool Loads;
    } const cases[] = {{0, true}, {6, true}, {7, true}, {8, false}, {-1, false}};
    for (Case const& c : cases) {
        teleport->WarpStage = c.Stage;
        tv2test::MemoryStream stream;
        ASSERT_EQ(teleport->Save(&stream, FALSE), S_OK);
        stream.rewind();
        TeleportLocomotionClass* loaded = new TeleportLocomotionClass;
        loaded->AddRef();
        testing::internal::CaptureStderr();
        HRESULT const result = loaded->Load(&stream);
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SUCCEEDED(result), c.Loads) << c.Stage;
        if (c.Loads) {
            EXPECT_EQ(loaded->WarpStage, c.Stage);
            EXPECT_EQ(loaded->WarpTimer.Value(), 0) << "the frozen delay reads as over";
            EXPECT_TRUE(loaded->Is_Piggybacking());
            GUID id{};
            EXPECT_EQ(loaded->Piggyback_CLSID(&id), S_OK);
            EXPECT_EQ(id, LocomotionClass::CLSIDs::Mech);
            EXPECT_EQ(loaded->GetClassID(&id), S_OK);
            EXPECT_EQ(id, LocomotionClass::CLSIDs::Teleport);
        } else {
            EXPECT_NE(said.find("warp stage"), std::string::npos) << said;
            EXPECT_FALSE(loaded->Is_Piggybacking());
        }
        Swizzler.Requests.Clear();
        EXPECT_EQ(loaded->Release(), 0u);
    }
    teleport->WarpStage = 0;
    CoRevokeClassObject(mech);
}

// The Windows release's record: 76 bytes in both editions.
TEST(TeleportLayout, TheWindowsRecordHasTheReleasesSize) {
    tv2port::install_original_tables(nullptr);
    OriginalLayout const* layout = tv2port::layout("TeleportLocomotionClass");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->i686_size, 76u);
}

} // namespace teleport_test
