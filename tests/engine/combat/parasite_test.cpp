// Parasites riding their victims: an infantry victim dies at the first bite whatever its armour, a
// vehicle is bitten every rate's frames from the first update, another attacker's big hit and
// healing start the timer that makes leaving fatal, a parasite that comes out is held three rates,
// and the grab animation's steps; the frames are worked by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "combat/parasite.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "map/isotype.h"
#include "rules/rules.h"
#include "tests/engine/units/units_test_support.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace parasite_test {

constexpr int ROF = 30;
constexpr int BITE = 10;
constexpr int HOLD = 5;
constexpr int THRESHOLD = 20;

Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

struct ParasiteWorld : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        // One open zone, so that a parasite coming out finds a free cell beside its victim.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            record.Passability = (unsigned char)PASSABILITY_CLEAR;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Frame = 0;
        Bite = new WarheadTypeClass("PBITE");
        Bite->Parasite = true;
        Bite->Paralyzes = HOLD;
        // No armour lets a plain hit through: only a bite that ignores defences kills.
        for (int i = 0; i < ARMOR_COUNT; ++i) Bite->Verses[i] = 0.0;
        Jaws = new WeaponTypeClass("PJAWS");
        Jaws->Damage = BITE;
        Jaws->ROF = ROF;
        Jaws->Warhead = Bite;
        Plain = new WarheadTypeClass("PPLAIN");
        for (int i = 0; i < ARMOR_COUNT; ++i) Plain->Verses[i] = 1.0;
        Rider = new UnitTypeClass("PRIDER");
        Rider->Strength = 100;
        Rider->SuppressionThreshold = THRESHOLD;
        Rider->GetWeapon(0).WeaponType = Jaws;
        Rider->SpeedType = SPEED_TRACK;
        Rider->MovementZone = MZONE_NORMAL;
        Tank = new UnitTypeClass("PTANK");
        Tank->Strength = 200;
        Tank->Parasiteable = true;
        Tank->SpeedType = SPEED_TRACK;
        Tank->MovementZone = MZONE_NORMAL;
        Soldier = new InfantryTypeClass("PSOLDIER");
        Soldier->Strength = 100;
        Soldier->Parasiteable = true;
        Own = new HouseClass(new HouseTypeClass("Pownland"));
        Enemy = new HouseClass(new HouseTypeClass("Penemyland"));
        PlayerPtr = Own;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Process_Deferred_Deletion();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        EXPECT_EQ(Parasites.Count(), 0);
        PlayerPtr = nullptr;
        delete Own;
        delete Enemy;
        scenario.Stop();
        UnitsWorld::TearDown();
    }
    // A parasite that leapt: off the map, as its bullet left it.
    UnitClass* Leaper() {
        UnitClass* rider = new UnitClass(Rider, Own);
        EXPECT_TRUE(rider->Unlimbo(Centre(3, 3), DirType{0, 0}));
        EXPECT_NE(rider->Parasite, nullptr);
        rider->Limbo();
        return rider;
    }
    template <class T, class Type> T* Victim(Type* type, int x, int y) {
        T* victim = new T(type, Enemy);
        EXPECT_TRUE(victim->Unlimbo(Centre(x, y), DirType{0, 0}));
        return victim;
    }
    static void Hit(FootClass* victim, int damage, WarheadTypeClass const* warhead, TechnoClass* source) {
#if TV2_EDITION_QM
        victim->Take_Damage(damage, 0, warhead, source, false, false, nullptr);
#else
        victim->Take_Damage(damage, 0, warhead, source, false, false);
#endif
    }

    tv2test::ScenarioInPlay scenario;
    WarheadTypeClass* Bite = nullptr;
    WarheadTypeClass* Plain = nullptr;
    WeaponTypeClass* Jaws = nullptr;
    UnitTypeClass* Rider = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
};

TEST_F(ParasiteWorld, OnlyAParasiteWeaponGivesItsOwnerALinkAndOnlyParasiteableVictimsQualify) {
    UnitClass* rider = Leaper();
    ParasiteClass* link = rider->Parasite;
    EXPECT_EQ(link->Owner, rider);
    EXPECT_EQ(link->Victim, nullptr);
    EXPECT_EQ(link->Fetch_RTTI(), RTTIType(67));
    UnitClass* tank = Victim<UnitClass>(Tank, 8, 8);
    EXPECT_EQ(tank->Parasite, nullptr);
    EXPECT_TRUE(link->CanInfect(tank));
    EXPECT_FALSE(link->CanInfect(nullptr));
    Tank->Parasiteable = false;
    EXPECT_FALSE(link->CanInfect(tank));
    Tank->Parasiteable = true;
    tank->Limbo();
    EXPECT_FALSE(link->CanInfect(tank));
}

TEST_F(ParasiteWorld, AttachingLinksBothWaysAndAnInfectedVictimTakesNoSecondParasite) {
    UnitClass* rider = Leaper();
    UnitClass* tank = Victim<UnitClass>(Tank, 8, 8);
    rider->Parasite->TryInfect(tank);
    EXPECT_EQ(rider->Parasite->Victim, tank);
    EXPECT_EQ(tank->InfestedBy, rider);
    EXPECT_TRUE(rider->IsInLimbo);
    UnitClass* other = Leaper();
    EXPECT_FALSE(other->Parasite->CanInfect(tank));
    // A refused victim sends the leaper back onto the map.
    other->Parasite->TryInfect(tank);
    EXPECT_EQ(other->Parasite->Victim, nullptr);
    EXPECT_FALSE(other->IsInLimbo);
}

TEST_F(ParasiteWorld, AnInfantryVictimDiesAtTheFirstBiteWhateverItsArmour) {
    UnitClass* rider = Leaper();
    InfantryClass* man = Victim<InfantryClass>(Soldier, 8, 8);
    rider->Parasite->TryInfect(man);
    ASSERT_EQ(rider->Parasite->Victim, man);
    Frame = 1;
    rider->Parasite->AI();
    EXPECT_EQ(man->Strength, 0);
}

TEST_F(ParasiteWorld, AVehicleIsBittenEveryRateFramesFromTheFirstUpdateAndHeld) {
    for (int i = 0; i < ARMOR_COUNT; ++i) Bite->Verses[i] = 1.0;
    UnitClass* rider = Leaper();
    UnitClass* tank = Victim<UnitClass>(Tank, 8, 8);
    rider->Parasite->TryInfect(tank);
    // (frame, health after that frame's update): bites at 1, 31 and 61.
    struct Step {
        int frame;
        int health;
    };
    Step const steps[] = {{1, 190}, {2, 190}, {30, 190}, {31, 180}, {60, 180}, {61, 170}};
    for (Step const& step : steps) {
        while (Frame < step.frame) {
            ++Frame;
            rider->Parasite->AI();
        }
        EXPECT_EQ(tank->Strength, step.health) << "frame " << step.frame;
    }
    EXPECT_EQ(tank->ParalysisTimer.Value(), HOLD);
    EXPECT_TRUE(tank->IsParalyzed());
}

TEST_F(ParasiteWorld, AnotherAttackersBigHitStartsTheLethalTimerAndTheParasitesOwnDoesNot) {
    UnitClass* rider = Leaper();
    UnitClass* tank = Victim<UnitClass>(Tank, 8, 8);
    UnitClass* shooter = Victim<UnitClass>(Tank, 12, 12);
    rider->Parasite->TryInfect(tank);
    ParasiteClass* link = rider->Parasite;
    // (source, damage, frames the timer then runs): 2 x damage - threshold above the threshold.
    struct Case {
        TechnoClass* source;
        int damage;
        int timer;
    };
    Case const cases[] = {{shooter, 15, 0}, {shooter, THRESHOLD, 0}, {rider, 50, 0}, {shooter, 50, 80}};
    for (Case const& c : cases) {
        link->LethalExitTimer = 0;
        Hit(tank, c.damage, Plain, c.source);
        EXPECT_EQ(link->LethalExitTimer.Value(), c.timer) << c.damage;
        EXPECT_EQ(link->Victim, tank);
    }
}

TEST_F(ParasiteWorld, HealingTheVictimKillsAnOrdinaryParasiteAndFreesTheVictim) {
    UnitClass* rider = Leaper();
    UnitClass* tank = Victim<UnitClass>(Tank, 8, 8);
    rider->Parasite->TryInfect(tank);
    ParasiteClass* link = rider->Parasite;
    Hit(tank, -20, Plain, nullptr);
    EXPECT_EQ(link->Victim, nullptr);
    EXPECT_EQ(tank->InfestedBy, nullptr);
    EXPECT_EQ(rider->Strength, 0);
    EXPECT_FALSE(tank->IsParalyzed());
}

TEST_F(ParasiteWorld, ALetGoWithoutTheTimerPutsTheParasiteBackHeldForThreeRates) {
    UnitClass* rider = Leaper();
    UnitClass* tank = Victim<UnitClass>(Tank, 8, 8);
    rider->Parasite->TryInfect(tank);
    Frame = 1;
    rider->Parasite->AI();
    ASSERT_TRUE(tank->IsParalyzed());
    rider->Parasite->ExitUnit();
    EXPECT_EQ(rider->Parasite->Victim, nullptr);
    EXPECT_EQ(tank->InfestedBy, nullptr);
    EXPECT_FALSE(tank->IsParalyzed());
    EXPECT_FALSE(rider->IsInLimbo);
    EXPECT_EQ(rider->Strength, 100);
    EXPECT_EQ(rider->ParalysisTimer.Value(), 3 * ROF);
    int const dx = rider->Get_Cell().X - tank->Get_Cell().X;
    int const dy = rider->Get_Cell().Y - tank->Get_Cell().Y;
    EXPECT_LE(dx * dx + dy * dy, 2);
}

TEST_F(ParasiteWorld, TheGrabStepsThreeUpdatesAFrameAndARollFourUntilTheTenthFrame) {
    UnitClass* rider = Leaper();
    ParasiteClass* link = rider->Parasite;
    // (phase, updates per frame)
    struct Case {
        GrappleStateType state;
        int per_frame;
    };
    Case const cases[] = {
        {GRAPPLE_GRAB, 3}, {GRAPPLE_ROLL_MINUS, 4}, {GRAPPLE_ROLL_PLUS, 4}, {GRAPPLE_STRIKE, 4}};
    for (Case const& c : cases) {
        link->Reset_Grapple_Counters();
        link->GrappleState = c.state;
        int updates = 0;
        while (!link->UpdateGrapple()) {
            ++updates;
            ASSERT_LT(updates, 100);
            EXPECT_EQ(link->GrappleFrame, updates / c.per_frame);
            EXPECT_EQ(link->GrappleTick, updates % c.per_frame);
        }
        EXPECT_EQ(updates + 1, 10 * c.per_frame) << int(c.state);
        EXPECT_EQ(link->GrappleFrame, 10);
    }
    link->Clear_Grapple();
    EXPECT_EQ(link->GrappleState, GRAPPLE_START);
    EXPECT_EQ(link->GrappleFrame, 0);
    EXPECT_EQ(link->GrappleTick, 0);
}

TEST_F(ParasiteWorld, OnlyANavalParasiteMayComeOutOverWaterAndNobodyWithoutAVictim) {
    UnitClass* rider = Leaper();
    ParasiteClass* link = rider->Parasite;
    EXPECT_FALSE(link->CanExistOnVictimCell());
    EXPECT_EQ(link->Get_Exit_Coord(), COORD_NONE);
    UnitClass* tank = Victim<UnitClass>(Tank, 8, 8);
    link->TryInfect(tank);
    ASSERT_EQ(link->Victim, tank);
    // (land under the victim, naval parasite, may come out there)
    struct Case {
        int land;
        bool naval;
        bool out;
    };
    Case const cases[] = {{LAND_CLEAR, false, true},
                          {LAND_WATER, false, false},
                          {LAND_ROCK, false, false},
                          {LAND_BEACH, false, false},
                          {LAND_WATER, true, true}};
    CellClass& cell = Map[Cell(8, 8)];
    int const before = cell.Land;
    for (Case const& c : cases) {
        cell.Land = c.land;
        Rider->Naval = c.naval;
        EXPECT_EQ(link->CanExistOnVictimCell(), c.out) << c.land << " " << c.naval;
        if (c.out) {
            EXPECT_EQ(link->Get_Exit_Coord(), tank->Center_Coord());
        }
    }
    cell.Land = before;
    Rider->Naval = false;
}

// ---- The squid's whole round ----

// A squid holds a ship on water: a grab of 30 updates, rolls of 40 updates with one strike
// after each (the first strike on update 70, then every 40), until the ship is pulled under or
// reaches land, where it is let go the next update and the squid comes out beside it.
struct SquidWorld : ParasiteWorld {
    void SetUp() override {
        ParasiteWorld::SetUp();
        was_water_set = IsometricTileTypeClass::WaterSet;
        IsometricTileTypeClass::WaterSet = 400;
        Rider->Naval = true;
        Rider->Organic = true;
        // A ship (the base edition's squid rolls only ships) that takes the bite whole.
        Tank->Naval = true;
        for (int i = 0; i < ARMOR_COUNT; ++i) Bite->Verses[i] = 1.0;
        Rule->ConditionRed = 0.25;
        Rule->ConditionYellow = 0.5;
    }
    void TearDown() override {
        IsometricTileTypeClass::WaterSet = was_water_set;
        Rider->Naval = false;
        Rider->Organic = false;
        Tank->Naval = false;
        Bite->Culling = false;
        ParasiteWorld::TearDown();
    }
    // The ship on a water tile; the tile is laid once the ship stands there, as entering a cell
    // recomputes it from the tile set the cases do not load.
    UnitClass* Ship(int x, int y) {
        UnitClass* ship = Victim<UnitClass>(Tank, x, y);
        Map[Cell(short(x), short(y))].IsoTileTypeIndex = 400;
        return ship;
    }
    int was_water_set = -1;
};

TEST_F(SquidWorld, ASquidGrabsRollsAndStrikesOnItsRoundUntilTheShipReachesLand) {
    UnitClass* squid = Leaper();
    ParasiteClass* link = squid->Parasite;
    UnitClass* ship = Ship(8, 8);
    link->TryInfect(ship);
    ASSERT_EQ(link->Victim, ship);
    std::vector<int> strikes;
    std::vector<int> roll_starts;
    int last_state = -1;
    for (int update = 1; update <= 150; update++) {
        int const before = ship->Strength;
        link->AI();
        ASSERT_EQ(link->Victim, ship) << update;
        if (ship->Strength != before) {
            EXPECT_EQ(before - ship->Strength, BITE) << update;
            strikes.push_back(update);
        }
        int const state = int(link->GrappleState);
        if (update == 1) {
            EXPECT_EQ(state, GRAPPLE_GRAB);
        }
        if ((state == GRAPPLE_ROLL_MINUS || state == GRAPPLE_ROLL_PLUS) && state != last_state &&
            last_state != GRAPPLE_ROLL_MINUS && last_state != GRAPPLE_ROLL_PLUS)
            roll_starts.push_back(update);
        last_state = state;
        // Held on every update of the round.
        EXPECT_EQ(ship->ParalysisTimer.Value(), HOLD) << update;
    }
    EXPECT_EQ(strikes, (std::vector<int>{70, 110, 150}));
    EXPECT_EQ(roll_starts, (std::vector<int>{30, 70, 110, 150}));
    // Pushed onto land: let go at the next update, the squid beside the ship and free to act.
    Map[Cell(8, 8)].IsoTileTypeIndex = -1;
    link->AI();
    EXPECT_EQ(link->Victim, nullptr);
    EXPECT_EQ(ship->InfestedBy, nullptr);
    EXPECT_FALSE(squid->IsInLimbo);
    Cell const out = squid->Get_Cell();
    EXPECT_NE(out, Cell(8, 8));
    EXPECT_LE(std::abs(out.X - 8), 1);
    EXPECT_LE(std::abs(out.Y - 8), 1);
    EXPECT_EQ(squid->ParalysisTimer.Value(), 0);
}

// At a strike a culling squid pulls a red ship under, and an elite one a yellow ship too; a
// trainable squid is credited with the kill; the ship sinks without taking the bite.
TEST_F(SquidWorld, ACullingSquidPullsAWeakShipUnderAtItsStrike) {
    Bite->Culling = true;
    struct Case {
        char const* name;
        int strength; // of 200: red at 50 and below, yellow at 100 and below
        bool elite;
        bool trainable;
        bool culled;
    } const cases[] = {
        {"red", 50, false, false, true},           {"red, trainable", 40, false, true, true},
        {"yellow, elite", 100, true, false, true}, {"yellow", 100, false, false, false},
        {"green, elite", 101, true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Rider->Trainable = c.trainable;
        Rider->Cost = 500;
        Tank->Cost = 1000;
        UnitClass* squid = Leaper();
        squid->Veterancy.Set_Elite(c.elite);
        ParasiteClass* link = squid->Parasite;
        UnitClass* ship = Ship(8, 8);
        ship->Strength = c.strength;
        link->TryInfect(ship);
        ASSERT_EQ(link->Victim, ship);
        double const veterancy = squid->Veterancy.Veterancy;
        for (int update = 1; update < 70; update++) link->AI();
        EXPECT_EQ(link->GrappleState, GRAPPLE_STRIKE);
        link->AI();
        if (c.culled) {
            EXPECT_EQ(link->Victim, nullptr);
            EXPECT_TRUE(ship->IsCrashing);
            EXPECT_EQ(ship->Strength, c.strength);
            EXPECT_EQ(link->GrappleState, GRAPPLE_START);
            EXPECT_EQ(squid->ParalysisTimer.Value(), 0);
        } else {
            EXPECT_EQ(link->Victim, ship);
            EXPECT_FALSE(ship->IsCrashing);
            EXPECT_EQ(ship->Strength, c.strength - BITE);
        }
        // A kill worth twice the squid's cost, as far as the veterancy's cap lets it count.
        if (c.trainable)
            EXPECT_GT(squid->Veterancy.Veterancy, veterancy);
        else
            EXPECT_EQ(squid->Veterancy.Veterancy, veterancy);
        link->Clear_Grapple();
        if (link->Victim != nullptr) link->ExitUnit();
        Map[Cell(8, 8)].IsoTileTypeIndex = -1;
        delete squid;
        delete ship;
        Process_Deferred_Deletion();
    }
    Rider->Trainable = false;
}

} // namespace parasite_test
