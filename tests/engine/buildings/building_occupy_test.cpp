// Garrisons: who may enter or assault, the assault's kills, the ejection's exit cell, ownership
// following the garrison, and the soldiers charging a tower.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "game/scenario.h"
#include "save/swizzle.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "triggers/tag.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "locomotion/walk.h"
#include "map/map.h"
#include "session/session.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
auto* const building_occupy_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace building_occupy_test {

// A soldier that may enter only the cells not listed, so a test decides the free exits.
struct Picky : InfantryClass {
    using InfantryClass::InfantryClass;
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*, bool) const override {
        if (cell == nullptr) return MOVE_NO;
        return Blocked.count({cell->CellID.X, cell->CellID.Y}) != 0 ? MOVE_NO : MOVE_OK;
    }
    static std::set<std::pair<int, int>> Blocked;
};
std::set<std::pair<int, int>> Picky::Blocked;

struct BuildingOccupy : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Picky::Blocked.clear();
        Soldier = new InfantryTypeClass("OCGI");
        Soldier->Strength = 100;
        Soldier->Owner = -1;
        Soldier->Occupier = true;
        Raider = new InfantryTypeClass("OCRAID");
        Raider->Strength = 100;
        Raider->Owner = -1;
        Raider->Assaulter = true;
        Civilian = SideClass::From_Name("Civilian");
        if (Civilian == -1) {
            SideClass::Find_Or_Make("Civilian");
            Civilian = SideClass::From_Name("Civilian");
        }
        Own = new HouseClass(new HouseTypeClass("Occuland"));
        Rival = new HouseClass(new HouseTypeClass("Raidland"));
        HouseTypeClass* neutral = new HouseTypeClass("Townsfolk");
        neutral->Side = Civilian;
        neutral->MultiplayPassive = true;
        Neutral = new HouseClass(neutral);
        Frame = 100;
        tv2test::HeardSounds.Clear();
        Rule->BuildingGarrisonedSound = 31;
        Rule->BuildingAbandonedSound = 32;
    }
    void TearDown() override {
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Process_Deferred_Deletion();
        delete Own;
        delete Rival;
        delete Neutral;
        PlayerPtr = nullptr;
        ScenarioInit = 0;
        tv2test::LiveRadarEvents.Clear();
        Announcer().Clear();
        tv2test::HeardSounds.Clear();
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }

    static BuildingTypeClass* Type(char const* id, BSizeType size, int occupants = 5) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 500;
        type->Owner = -1;
        type->Foundation = size;
        type->CanBeOccupied = true;
        type->MaxNumberOccupants = occupants;
        type->TechLevel = -1;
        return type;
    }
    // A building of the house with its top-left cell at (x, y), off the map's cells.
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsInLimbo = false;
        building->Mission = MISSION_GUARD;
        house->Buildings.Add(building);
        return building;
    }
    template <class T = InfantryClass> T* Man(InfantryTypeClass* type, HouseClass* house) {
        T* man = new T(type, house);
        man->Location = Coord(38 * 256 + 128, 38 * 256 + 128, 0);
        man->IsInLimbo = true;
        return man;
    }
    // `count` soldiers of the house inside the building, in limbo as occupants are.
    void Fill(BuildingClass* building, HouseClass* house, int count) {
        for (int i = 0; i < count; i++) building->Occupants.Add(Man<Picky>(Soldier, house));
    }

    // Each building on its owner's list alone, a garrison owned by its first occupant's house
    // (civilian while empty), and every house's power equal to a rebuild from its buildings.
    void Check_Owners_And_Power(std::vector<BuildingClass*> const& all,
                                std::vector<BuildingClass*> const& garrisons, int frame) {
        HouseClass* const houses[] = {Own, Rival, Neutral};
        for (BuildingClass* b : all) {
            for (HouseClass* house : houses)
                ASSERT_EQ(house->Buildings.ID(b) != -1, house == b->House) << "frame " << frame;
            int listed = 0;
            for (int i = 0; i < b->House->Buildings.Count(); ++i) listed += b->House->Buildings[i] == b;
            ASSERT_EQ(listed, 1) << "frame " << frame;
        }
        for (BuildingClass* b : garrisons) {
            HouseClass const* const want = b->Occupants.Count() == 0 ? Neutral : b->Occupants[0]->House;
            ASSERT_EQ(b->House, want) << "frame " << frame;
        }
        for (HouseClass* house : houses) {
            // The owners' frames recount what was flagged.
            if (house->IsPowerRecalcNeeded) house->Recalc_Power_Drain();
            int output = 0, drain = 0;
            for (BuildingClass* b : all) {
                if (b->House != house || !house->Is_Counted_Building(b)) continue;
                output += b->Power_Output();
                drain += b->Power_Drain();
            }
            ASSERT_EQ(house->Power_Output(), output) << "frame " << frame;
            ASSERT_EQ(house->Power_Drain(), drain) << "frame " << frame;
        }
    }

    tv2test::ScenarioInPlay scenario;
    InfantryTypeClass* Soldier = nullptr;
    InfantryTypeClass* Raider = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
    HouseClass* Neutral = nullptr;
    int Civilian = -1;
};

TEST_F(BuildingOccupy, WhoMayEnterOrAssault) {
    struct Case {
        char const* what;
        bool neutral_owner; // else the soldier's own house, or the rival's for `rival_owner`
        bool rival_owner;
        int inside;
        int strength;
        bool allied;
        bool occupier_may;
        bool assaulter_may; // an assaulter of the rival house
    };
    Case const cases[] = {
        {"neutral, empty", true, false, 0, 500, false, true, false},
        {"neutral, four inside", true, false, 4, 500, false, true, true},
        {"neutral, full", true, false, 5, 500, false, false, true},
        {"neutral, red health", true, false, 2, 100, false, false, true},
        {"own, one inside", false, false, 1, 500, false, true, true},
        {"own, allied with the assaulter", false, false, 1, 500, true, true, false},
        {"the rival's, empty", false, true, 0, 500, false, false, false},
        {"the rival's, one inside", false, true, 1, 500, false, false, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "OCWHO%d", n++);
        HouseClass* owner = c.neutral_owner ? Neutral : c.rival_owner ? Rival : Own;
        BuildingClass* b = Stand(Type(id, BSIZE_22), owner, 40, 40);
        b->Strength = c.strength;
        Fill(b, owner, c.inside);
        Rival->Allies = c.allied ? (1u << Houses.ID(Own)) : 0;
        InfantryClass* soldier = Man(Soldier, Own);
        InfantryClass* raider = Man(Raider, Rival);
        EXPECT_EQ(b->CanBeOccupiedBy(soldier), c.occupier_may) << c.what;
        EXPECT_EQ(b->CanBeOccupiedBy(raider), c.assaulter_may) << c.what;
        // The rival's own assaulter never clears the rival's building.
        if (c.rival_owner) {
            EXPECT_FALSE(b->CanBeOccupiedBy(Man(Raider, Rival))) << c.what;
        }
    }
    Rival->Allies = 0;
    // A building that takes no occupiers refuses everyone; so does no infantry at all.
    BuildingTypeClass* shut = Type("OCSHUT", BSIZE_22);
    shut->CanBeOccupied = false;
    BuildingClass* closed = Stand(shut, Neutral, 44, 44);
    EXPECT_FALSE(closed->CanBeOccupiedBy(Man(Soldier, Own)));
    EXPECT_FALSE(closed->CanBeOccupiedBy(nullptr));
}

#if TV2_EDITION_QM
TEST_F(BuildingOccupy, BeingBuiltSoldOrOffTheVisibleMapRefusesOccupiers) {
    BuildingClass* b = Stand(Type("OCBUSY", BSIZE_22), Neutral, 40, 40);
    InfantryClass* soldier = Man(Soldier, Own);
    EXPECT_TRUE(b->CanBeOccupiedBy(soldier));
    for (MissionType busy : {MISSION_CONSTRUCTION, MISSION_SELLING}) {
        b->Mission = busy;
        EXPECT_FALSE(b->CanBeOccupiedBy(soldier)) << int(busy);
    }
    b->Mission = MISSION_GUARD;
    // The visible rows end before the building's.
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 5, 5));
    EXPECT_FALSE(b->CanBeOccupiedBy(soldier));
}

TEST_F(BuildingOccupy, TheRangeBonusIsHalfTheFoundationsSmallerSide) {
    struct Case {
        BSizeType size;
        int bonus;
    };
    Case const cases[] = {{BSIZE_11, 0}, {BSIZE_32, 1}, {BSIZE_22, 1},
                          {BSIZE_33, 1}, {BSIZE_42, 1}, {BSIZE_21, 0}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "OCRNG%d", n++);
        BuildingClass* b = Stand(Type(id, c.size), Neutral, 40, 40);
        EXPECT_EQ(b->GetOccupyRangeBonus(), c.bonus) << id;
        Fill(b, Own, 3);
        EXPECT_EQ(b->GetOccupantCount(), 3) << id;
    }
}
#endif

TEST_F(BuildingOccupy, AnAssaultPlaysItsAnimationAtEachPortAndCreditsEachKill) {
    BuildingTypeClass* type = Type("OCPORTS", BSIZE_22);
    // Pixel steps of whole cells: (30, 15) is one cell east, (-30, 15) one south, (0, 30) both.
    type->MuzzleFlash[0] = Point2D{0, 0};
    type->MuzzleFlash[1] = Point2D{30, 15};
    type->MuzzleFlash[2] = Point2D{-30, 15};
    type->MuzzleFlash[3] = Point2D{0, 30};
    BuildingClass* b = Stand(type, Own, 40, 40);
    Fill(b, Own, 4);
    b->FiringOccupantIndex = 3;
    AnimTypeClass* burst = AnimTypeClass::Find_Or_Make("OCBURST");
    WeaponTypeClass* gun = new WeaponTypeClass("OCRAIDGUN");
    gun->AssaultAnim = burst;
    Raider->GetWeapon(0).WeaponType = gun;
    InfantryClass* raider = Man(Raider, Rival);
    int const killed_before = Rival->UnitsKilled[Own->ID];
    int const anims_before = ::Anims.Count();

    b->KillOccupants(raider);

    EXPECT_EQ(b->Occupants.Count(), 0);
    EXPECT_EQ(b->FiringOccupantIndex, 0);
    EXPECT_EQ(Rival->UnitsKilled[Own->ID] - killed_before, 4);
    ASSERT_EQ(::Anims.Count() - anims_before, 4);
    // From the last occupant to the first.
    Coord const expect[] = {{256, 256, 0}, {0, 256, 0}, {256, 0, 0}, {0, 0, 0}};
    Coord const at = b->Render_Coord();
    for (int i = 0; i < 4; i++) {
        AnimClass const* anim = ::Anims[anims_before + i];
        EXPECT_EQ(anim->Type, burst);
        EXPECT_EQ(anim->ZAdjust, -200);
        EXPECT_EQ(anim->Location.X - at.X, expect[i].X) << i;
        EXPECT_EQ(anim->Location.Y - at.Y, expect[i].Y) << i;
    }
    delete gun;
}

TEST_F(BuildingOccupy, AKillWithoutAKillerLeavesNoAnimationAndNoCredit) {
    BuildingClass* b = Stand(Type("OCQUIET", BSIZE_22), Own, 40, 40);
    Fill(b, Own, 3);
    int const anims_before = ::Anims.Count();
    int const infantry_before = Infantry.Count();
    b->KillOccupants(nullptr);
    Process_Deferred_Deletion();
    EXPECT_EQ(b->Occupants.Count(), 0);
    EXPECT_EQ(::Anims.Count(), anims_before);
    EXPECT_EQ(Infantry.Count(), infantry_before - 3);
}

TEST_F(BuildingOccupy, TheGarrisonLeavesByTheFirstFreeCellAroundTheFoundation) {
    // A 2 × 2 at (40, 40): the corner (42, 42), column 42 upward to row 39, row 42 leftward to
    // column 39, row 39 from column 40 to 42, then column 39 from row 40 to 42.
    std::pair<int, int> const order[] = {{42, 42}, {42, 41}, {42, 40}, {42, 39}, {41, 42}, {40, 42}, {39, 42},
                                         {40, 39}, {41, 39}, {42, 39}, {39, 40}, {39, 41}, {39, 42}};
    for (int free = 0; free < int(std::size(order)); free++) {
        Picky::Blocked.clear();
        for (int k = 0; k < free; k++) Picky::Blocked.insert(order[k]);
        // A cell already tried and blocked (12, 9 and 9, 12 come twice) stays blocked: skip.
        if (Picky::Blocked.count(order[free]) != 0) continue;
        BuildingClass* b = Stand(Type("OCEXIT", BSIZE_22), Own, 40, 40);
        Fill(b, Own, 3);
        std::vector<InfantryClass*> const inside = {b->Occupants[0], b->Occupants[1], b->Occupants[2]};
        for (InfantryClass* man : inside) man->Assign_Target(b);
        b->FiringOccupantIndex = 2;
#if TV2_EDITION_QM
        b->Eject_Occupants(false, false);
#else
        b->Eject_Occupants(false);
#endif
        EXPECT_EQ(b->Occupants.Count(), 0) << free;
        EXPECT_EQ(b->FiringOccupantIndex, 0) << free;
        EXPECT_EQ(ScenarioInit, 0) << free;
        for (InfantryClass* man : inside) {
            EXPECT_FALSE(man->IsInLimbo) << free;
            Cell const cell = Cell(short(man->Location.X / 256), short(man->Location.Y / 256));
            EXPECT_EQ(cell.X, order[free].first) << free;
            EXPECT_EQ(cell.Y, order[free].second) << free;
            EXPECT_EQ(man->Target, nullptr) << free;
            delete man;
        }
        delete b;
    }
}

TEST_F(BuildingOccupy, AnEnclosedGarrisonDiesUnlessForcedOut) {
    for (int x = 38; x <= 43; x++)
        for (int y = 38; y <= 43; y++) Picky::Blocked.insert({x, y});
    BuildingClass* b = Stand(Type("OCSHUTIN", BSIZE_22), Own, 40, 40);
    Fill(b, Own, 2);
    int const infantry_before = Infantry.Count();
#if TV2_EDITION_QM
    b->Eject_Occupants(true, false);
#else
    b->Eject_Occupants(true);
#endif
    Process_Deferred_Deletion();
    EXPECT_EQ(b->Occupants.Count(), 0);
    EXPECT_EQ(Infantry.Count(), infantry_before - 2);
#if TV2_EDITION_QM
    // Forced, they stand on the foundation's last cell.
    Fill(b, Own, 2);
    std::vector<InfantryClass*> const inside = {b->Occupants[0], b->Occupants[1]};
    b->Eject_Occupants(false, true);
    for (InfantryClass* man : inside) {
        EXPECT_FALSE(man->IsInLimbo);
        EXPECT_EQ(man->Location.X / 256, 41);
        EXPECT_EQ(man->Location.Y / 256, 41);
    }
#endif
}

TEST_F(BuildingOccupy, HuntingOccupantsLeaveTheirTeamsAndHunt) {
    BuildingClass* b = Stand(Type("OCHUNT", BSIZE_22), Own, 40, 40);
    Fill(b, Own, 2);
    TeamClass team;
    std::vector<InfantryClass*> const inside = {b->Occupants[0], b->Occupants[1]};
    // The team's list runs from the first occupant to the second, neither joined up yet.
    team.Member = inside[0];
    inside[0]->TeamNext = inside[1];
    team.Total = 2;
    for (InfantryClass* man : inside) {
        man->Team = &team;
        man->TeamJoined = false;
        man->LeftTeam = false;
    }
#if TV2_EDITION_QM
    b->Eject_Occupants(true, false);
#else
    b->Eject_Occupants(true);
#endif
    EXPECT_EQ(team.Member, nullptr);
    EXPECT_EQ(team.Total, 0);
    // From the last occupant to the first: the first, left alone in the list for a moment, was
    // handed the joined-up mark.
    EXPECT_TRUE(inside[0]->TeamJoined);
    EXPECT_FALSE(inside[1]->TeamJoined);
    for (InfantryClass* man : inside) {
        EXPECT_TRUE(man->Mission == MISSION_HUNT || man->MissionQueue == MISSION_HUNT);
        EXPECT_EQ(man->Team, nullptr);
        EXPECT_TRUE(man->LeftTeam);
    }
}

TEST_F(BuildingOccupy, OwnershipFollowsTheGarrisonOfACivilianBuilding) {
    PlayerPtr = Own;
    Own->IsHuman = true;
    BuildingClass* b = Stand(Type("OCTOWN", BSIZE_22), Neutral, 40, 40);
    Fill(b, Own, 1);
    b->Update_Garrison_Owner();
    EXPECT_EQ(b->House, Own);
    b->Occupants.Reset_Active();
    b->Update_Garrison_Owner();
    EXPECT_EQ(b->House, Neutral);
    // The player's building abandoned: the sound everywhere and, as the radar takes the event,
    // the line.
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_STRUCTURE_ABANDONED);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Where, Cell(40, 40));
    int abandoned = 0;
    for (int i = 0; i < Announcer().Count(); i++)
        abandoned += std::string(Announcer()[i]) == "EVA_StructureAbandoned" ? 1 : 0;
    EXPECT_EQ(abandoned, 1);
    ASSERT_GE(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[tv2test::HeardSounds.Count() - 1].Sound, Rule->BuildingAbandonedSound);
    EXPECT_EQ(tv2test::HeardSounds[tv2test::HeardSounds.Count() - 1].Volume, 16384);

    // A garrison at red health is put out, and the building falls back to the town.
    Fill(b, Own, 1);
    b->Update_Garrison_Owner();
    ASSERT_EQ(b->House, Own);
    InfantryClass* man = Man<Picky>(Soldier, Own);
    b->Occupants.Add(man);
    b->Strength = 50;
    b->Update_Garrison_Owner();
    EXPECT_EQ(b->Occupants.Count(), 0);
    EXPECT_FALSE(man->IsInLimbo);
    EXPECT_EQ(b->House, Neutral);
}

#if TV2_EDITION_QM
TEST_F(BuildingOccupy, ABuildableTypesOwnerDoesNotFollowItsGarrison) {
    BuildingTypeClass* type = Type("OCBUILT", BSIZE_22);
    type->TechLevel = 3;
    BuildingClass* b = Stand(type, Neutral, 40, 40);
    Fill(b, Own, 1);
    b->Update_Garrison_Owner();
    EXPECT_EQ(b->House, Neutral);
}
#endif

#if !TV2_EDITION_QM
// A garrison fires its secondary exactly when its first occupant's house is of the second side.
TEST_F(BuildingOccupy, AGarrisonsWeaponFollowsTheSideOfItsFirstOccupantsHouse) {
    BuildingTypeClass* type = Type("OCARMED", BSIZE_22);
    type->GetWeapon(0).WeaponType = new WeaponTypeClass("OCFIRST");
    type->GetWeapon(1).WeaponType = new WeaponTypeClass("OCSECOND");
    BuildingClass* b = Stand(type, Neutral, 40, 40);
    Own->Side = 1;
    Rival->Side = 0;
    EXPECT_EQ(b->What_Weapon_Should_I_Use(nullptr), 0) << "empty";
    Fill(b, Own, 1);
    Fill(b, Rival, 1);
    EXPECT_EQ(b->What_Weapon_Should_I_Use(nullptr), 1);
    std::swap(b->Occupants[0], b->Occupants[1]);
    EXPECT_EQ(b->What_Weapon_Should_I_Use(nullptr), 0) << "the first occupant decides";
    Rival->Side = 2;
    EXPECT_EQ(b->What_Weapon_Should_I_Use(nullptr), 0) << "only the second side";
}
#endif

// An engineer's renovation: full health at once, the repair switched off, the normal look back and
// the repaired sound at the building.
TEST_F(BuildingOccupy, ARenovatedBuildingIsWholeStopsRepairingAndSoundsRepaired) {
    Rule->BuildingRepairedSound = 33;
    BuildingClass* b = Stand(Type("OCRENO", BSIZE_22), Own, 40, 40);
    b->Strength = 120;
    b->PredictedStrength = 120;
    b->IsRepairing = true;
    b->IsDamagedLook = true;
    tv2test::HeardSounds.Clear();
    b->Renovate();
    EXPECT_EQ(b->Strength, 500);
    EXPECT_EQ(b->PredictedStrength, 500);
    EXPECT_FALSE(b->IsRepairing);
    EXPECT_FALSE(b->IsDamagedLook);
    ASSERT_GE(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[tv2test::HeardSounds.Count() - 1].Sound, 33);
    // A vehicle is only made whole.
    UnitTypeClass* tank = new UnitTypeClass("OCRENOV");
    tank->Strength = 300;
    UnitClass* unit = new UnitClass(tank, Own);
    unit->Strength = 10;
    tv2test::HeardSounds.Clear();
    unit->Renovate();
    EXPECT_EQ(unit->Strength, 300);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    delete unit;
}

TEST_F(BuildingOccupy, ChargersOverpowerATower) {
    struct Case {
        int chargers;
        int output, drain;
        bool on;
        bool overpowered;
    };
    Case const cases[] = {
        {3, 0, 100, false, true},   {3, 100, 100, true, true},   {2, 0, 100, true, false},
        {1, 100, 100, true, true},  {1, 100, 100, false, false}, {1, 50, 100, true, false},
        {0, 100, 100, true, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "OCTWR%d", n++);
        BuildingTypeClass* type = Type(id, BSIZE_11);
        type->CanBeOccupied = false;
        type->Overpowerable = true;
        BuildingClass* tower = Stand(type, Own, 40, 40);
        tower->IsOn = c.on;
        Own->IsPowerRecalcNeeded = false;
        Own->PowerOutput = c.output;
        Own->PowerDrain = c.drain;
        for (int i = 0; i < c.chargers; i++) {
            InfantryClass* man = Man(Soldier, Own);
            man->Target = tower;
            tower->Rotate_Overpowerer(man);
        }
        tower->Update_Overpowerers();
        EXPECT_EQ(tower->IsOverpowered, c.overpowered) << id;
        delete tower;
    }
}

TEST_F(BuildingOccupy, ChargersThatAimElsewhereLeaveTheListAndARotatedOneGoesLast) {
    BuildingTypeClass* type = Type("OCROT", BSIZE_11);
    type->Overpowerable = true;
    BuildingClass* tower = Stand(type, Own, 40, 40);
    InfantryClass* men[4];
    for (InfantryClass*& man : men) {
        man = Man(Soldier, Own);
        man->Target = tower;
        tower->Rotate_Overpowerer(man);
    }
    tower->Rotate_Overpowerer(men[1]);
    ASSERT_EQ(tower->Overpowerers.Count(), 4);
    EXPECT_EQ(tower->Overpowerers[3], men[1]);
    men[0]->Target = nullptr;
    men[2]->Target = nullptr;
    tower->Update_Overpowerers();
    ASSERT_EQ(tower->Overpowerers.Count(), 2);
    EXPECT_EQ(tower->Overpowerers[0], men[3]);
    EXPECT_EQ(tower->Overpowerers[1], men[1]);
}

TEST_F(BuildingOccupy, ALoadedGarrisonKeepsEachSoldierOnceAndNoMoreThanItsSeats) {
    // Three seats; a loaded list of five with the second soldier twice, and a second building
    // whose list names the first building's first soldier again.
    BuildingClass* b = Stand(Type("OCLOAD", BSIZE_22, 3), Own, 40, 40);
    BuildingClass* c = Stand(Type("OCLOAD2", BSIZE_22, 3), Own, 46, 46);
    Fill(b, Own, 4);
    std::vector<InfantryClass*> const men = {b->Occupants[0], b->Occupants[1], b->Occupants[2],
                                             b->Occupants[3]};
    b->Occupants.Delete_Index(3);
    b->Occupants.Add(men[1]);
    b->Occupants.Add(men[3]);
    InfantryClass* own = Man(Soldier, Own);
    c->Occupants.Add(men[0]);
    c->Occupants.Add(own);
    BuildingClass::Post_Load_Game();
    // 0, 1, 2, (1 again), 3: the repeat goes, then the list stops at three.
    ASSERT_EQ(b->Occupants.Count(), 3);
    EXPECT_EQ(b->Occupants[0], men[0]);
    EXPECT_EQ(b->Occupants[1], men[1]);
    EXPECT_EQ(b->Occupants[2], men[2]);
    ASSERT_EQ(c->Occupants.Count(), 1);
    EXPECT_EQ(c->Occupants[0], own);
    // A type that seats nobody keeps nobody.
    BuildingClass* shut = Stand(Type("OCSHUT", BSIZE_22, 0), Own, 50, 50);
    shut->Occupants.Add(men[3]);
    BuildingClass::Post_Load_Game();
    EXPECT_EQ(shut->Occupants.Count(), 0);
    EXPECT_EQ(b->Occupants.Count(), 3);
    b->Occupants.Clear();
    c->Occupants.Clear();
    for (InfantryClass* man : men) delete man;
    delete own;
}

#if TV2_EDITION_QM
TEST_F(BuildingOccupy, ALoadedBunkerHoldsOnlyAVehicleInOneOfItsStates) {
    BuildingTypeClass* type = Type("OCBUNKLOAD", BSIZE_22, 0);
    UnitTypeClass* tank = new UnitTypeClass("OCBUNKTANK");
    tank->Strength = 100;
    tank->Owner = -1;
    UnitClass* vehicle = new UnitClass(tank, Own);
    BuildingClass* held = Stand(type, Own, 40, 40);
    held->BunkerLink = vehicle;
    held->BunkerState = 6;
    BuildingClass* odd = Stand(type, Own, 46, 46);
    odd->BunkerLink = held;
    odd->BunkerState = 9;
    BuildingClass* low = Stand(type, Own, 50, 50);
    low->BunkerState = -1;
    BuildingClass::Post_Load_Game();
    EXPECT_EQ(held->BunkerLink, vehicle);
    EXPECT_EQ(held->BunkerState, 6);
    EXPECT_EQ(odd->BunkerLink, nullptr);
    EXPECT_EQ(odd->BunkerState, 0);
    EXPECT_EQ(low->BunkerState, 0);
    held->BunkerLink = nullptr;
    delete vehicle;
}
#endif

TEST_F(BuildingOccupy, AnOccupierReachingTheBuildingTakesASeat) {
    PlayerPtr = Own;
    Own->IsHuman = true;
    BuildingClass* b = Stand(Type("OCSEAT", BSIZE_22), Neutral, 40, 40);
    InfantryClass* man = Man(Soldier, Own);
    man->IsInLimbo = true;
    ASSERT_TRUE(man->Unlimbo(Coord(39 * 256 + 128, 39 * 256 + 128, 0), DirType{0, 0}));
    Coord const at = man->Location;
    tv2test::HeardSounds.Clear();
    man->Enter_Occupiable(b);
    EXPECT_TRUE(man->IsInLimbo);
    ASSERT_EQ(b->Occupants.Count(), 1);
    EXPECT_EQ(b->Occupants[0], man);
#if TV2_EDITION_QM
    bool garrisoned = false;
    for (int i = 0; i < Announcer().Count(); i++)
        garrisoned |= std::string(Announcer()[i]) == "EVA_StructureGarrisoned";
    EXPECT_TRUE(garrisoned);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, Rule->BuildingGarrisonedSound);
    EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(at));
#else
    (void)at;
    // The base game announces the garrison when the building changes hands.
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    b->Update_Garrison_Owner();
    EXPECT_EQ(b->House, Own);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, Rule->BuildingGarrisonedSound);
    EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(b->Center_Coord()));
#endif
}

#if TV2_EDITION_QM
TEST_F(BuildingOccupy, AVehicleEntersABunkerOnTheTrackOfItsFacing) {
    DWORD drive_cookie = 0, ship_cookie = 0;
    ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&drive_cookie, &ship_cookie)));
    UnitTypeClass* tank = new UnitTypeClass("OCTANK");
    tank->Strength = 300;
    tank->Owner = -1;
    tank->Locomotor = LocomotionClass::CLSIDs::Drive;
    tank->SpeedType = SPEED_TRACK;
    BuildingTypeClass* type = Type("OCBUNK", BSIZE_22);
    type->CanBeOccupied = false;
    type->Bunker = true;
    struct Case {
        unsigned short facing;
        int track;
    };
    // North-east, south-east, north-west, due east, north; one step off north-east rounds to it.
    Case const cases[] = {{0x2000, 67}, {0x6000, 68}, {0xE000, 70},
                          {0x4000, 69}, {0x0000, 69}, {0x2000 + 64, 67}};
    for (Case const& c : cases) {
        BuildingClass* bunker = Stand(type, Own, 40, 40);
        UnitClass* vehicle = new UnitClass(tank, Own);
        ASSERT_TRUE(bool(vehicle->Locomotor));
        vehicle->Location = Coord(40 * 256 + 128, 40 * 256 + 128, 0);
        vehicle->IsInLimbo = false;
        vehicle->PrimaryFacing.Set(DirType{c.facing, 0});
        bunker->BunkerLink = vehicle;
        bunker->BunkerState = 2;
        bunker->UpdateBunker();
        EXPECT_EQ(bunker->BunkerState, 3) << c.facing;
        DriveLocomotionClass* drive = dynamic_cast<DriveLocomotionClass*>(vehicle->Locomotor.Get());
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->TrackNumber, c.track) << c.facing;
        // Emptied, it leaves on the way-out track and both links are cleared.
        vehicle->BunkerLink = bunker;
        bunker->EmptyBunker();
        EXPECT_EQ(drive->TrackNumber, 71) << c.facing;
        EXPECT_EQ(bunker->BunkerLink, nullptr);
        EXPECT_EQ(vehicle->BunkerLink, nullptr);
        EXPECT_EQ(bunker->BunkerState, 0);
        delete vehicle;
        delete bunker;
    }
    // Without a vehicle the bunker goes back to idle.
    BuildingClass* bunker = Stand(type, Own, 40, 40);
    bunker->BunkerState = 4;
    bunker->UpdateBunker();
    EXPECT_EQ(bunker->BunkerState, 0);
    CoRevokeClassObject(drive_cookie);
    if (ship_cookie != 0) CoRevokeClassObject(ship_cookie);
}
#endif

// The killing hit on a garrisoned building lets the garrison out, by the first free cell around
// the foundation, before the building goes.
TEST_F(BuildingOccupy, AGarrisonLeavesTheBuildingThatIsDestroyedUnderIt) {
    BuildingClass* b = Stand(Type("OCDYING", BSIZE_22), Own, 40, 40);
    Fill(b, Own, 2);
    std::vector<InfantryClass*> const inside = {b->Occupants[0], b->Occupants[1]};
    WarheadTypeClass* warhead = WarheadTypeClass::Find_Or_Make("OCKILLER");
    for (double& verses : warhead->Verses) verses = 1.0;
    int damage = 5000;
    EXPECT_EQ(b->Take_Damage(damage, 0, warhead, nullptr, true), RESULT_DESTROYED);
    EXPECT_EQ(b->Strength, 0);
    EXPECT_EQ(b->Occupants.Count(), 0);
    for (InfantryClass* man : inside) {
        EXPECT_TRUE(man->IsAlive);
        EXPECT_FALSE(man->IsInLimbo);
        // The corner past the 2 x 2 foundation at (40, 40) is the first cell tried.
        EXPECT_EQ(Cell(short(man->Location.X / 256), short(man->Location.Y / 256)), Cell(42, 42));
    }
}

#if TV2_EDITION_QM
// A bunker destroyed under its vehicle lets it go whole before the docked units' fate is settled.
TEST_F(BuildingOccupy, ADestroyedBunkerLetsItsVehicleGoWhole) {
    DWORD drive_cookie = 0, ship_cookie = 0;
    ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&drive_cookie, &ship_cookie)));
    UnitTypeClass* tank = new UnitTypeClass("OCTANKD");
    tank->Strength = 300;
    tank->Owner = -1;
    tank->Locomotor = LocomotionClass::CLSIDs::Drive;
    tank->SpeedType = SPEED_TRACK;
    BuildingTypeClass* type = Type("OCBUNKD", BSIZE_22);
    type->CanBeOccupied = false;
    type->Bunker = true;
    BuildingClass* bunker = Stand(type, Own, 40, 40);
    UnitClass* vehicle = new UnitClass(tank, Own);
    vehicle->Location = Coord(40 * 256 + 128, 40 * 256 + 128, 0);
    vehicle->IsInLimbo = false;
    bunker->BunkerLink = vehicle;
    bunker->BunkerState = 2;
    bunker->UpdateBunker();
    ASSERT_EQ(bunker->BunkerState, 3);
    vehicle->BunkerLink = bunker;
    WarheadTypeClass* warhead = WarheadTypeClass::Find_Or_Make("OCKILLER");
    for (double& verses : warhead->Verses) verses = 1.0;
    int damage = 5000;
    EXPECT_EQ(bunker->Take_Damage(damage, 0, warhead, nullptr, true), RESULT_DESTROYED);
    EXPECT_EQ(bunker->BunkerLink, nullptr);
    EXPECT_EQ(vehicle->BunkerLink, nullptr);
    EXPECT_TRUE(vehicle->IsAlive);
    EXPECT_EQ(vehicle->Strength, 300);
    delete vehicle;
    CoRevokeClassObject(drive_cookie);
    if (ship_cookie != 0) CoRevokeClassObject(ship_cookie);
}
#endif

// A seeded run of garrisons and captures: 200 soldiers of two houses (one in seven clears
// garrisons) are sent into six civilian buildings, ejected, hunted out by red health, and four
// plants and consumers change hands, for 3,000 frames. Every frame each living soldier is either
// in exactly one garrison (and off the map) or on the map and in none; each building is on its
// owner's list alone; a garrison belongs to the civilians exactly while empty, else to its first
// occupant's house; and each house's power equals a rebuild from the buildings it owns. A second
// run of the same seed saves every building at frame 1,500 and goes on with the loaded copies:
// it ends exactly as the first.
TEST_F(BuildingOccupy, ASeededGarrisonAndCaptureRunKeepsEverySoldierAndBuildingInOnePlace) {
    HouseClass* const houses[] = {Own, Rival, Neutral};
    BuildingTypeClass* types[10];
    for (int k = 0; k < 10; ++k) {
        std::string const id = "OCRUN" + std::to_string(k);
        types[k] = Type(id.c_str(), BSIZE_22);
        if (k < 6) continue;
        types[k]->CanBeOccupied = false;
        types[k]->MaxNumberOccupants = 0;
        types[k]->PowerBonus = k < 8 ? 30 : 0;
        types[k]->PowerDrain = k < 8 ? 0 : 20;
    }
    struct Tally {
        int entered = 0, ejected = 0, captured = 0, cleared = 0;
    };
    // One run; the answer is the end state: each building's owner and garrison, then each
    // soldier's life, place and cell, by the order they were made.
    auto run = [&](bool reload, Tally& tally, std::vector<int>& end) {
        std::mt19937 rng(20261220);
        Scen->RandomNumber = Random2Class(0x1234);
        Frame = 100;
        std::vector<BuildingClass*> garrisons;
        std::vector<BuildingClass*> plants;
        for (int k = 0; k < 10; ++k) {
            int const x = 32 + (k % 5) * 5;
            int const y = 34 + (k / 5) * 8;
            if (k < 6)
                garrisons.push_back(Stand(types[k], Neutral, x, y));
            else
                plants.push_back(Stand(types[k], k % 2 == 0 ? Own : Rival, x, y));
        }
        std::vector<InfantryClass*> made;
        ScenarioInit = 1;
        while (made.size() < 200) {
            InfantryClass* man =
                new Picky(made.size() % 7 == 6 ? Raider : Soldier, made.size() % 2 == 0 ? Own : Rival);
            int const x = 30 + int(rng() % 27);
            int const y = 30 + int(rng() % 27);
            if (!man->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) {
                delete man;
                continue;
            }
            made.push_back(man);
        }
        ScenarioInit = 0;
        for (int frame = 1; frame <= 3000 && !HasFatalFailure(); ++frame) {
            if (reload && frame == 1500) {
                // Each building is saved and loaded again; the copies stand in for the originals.
                for (std::vector<BuildingClass*>* list : {&garrisons, &plants}) {
                    for (BuildingClass*& b : *list) {
                        tv2test::Bytes const bytes =
                            tv2test::Saved_In(false, [&](IStream* stream) { return b->Save(stream, FALSE); });
                        // The original gives up its seats first: a soldier sits in one garrison.
                        int const seated = b->Occupants.Count();
                        b->Occupants.Clear();
                        // A building that changed hands was put back into its cells; the copy
                        // takes its place there, as a loaded map would hold it.
                        bool const marked = b->IsOnMap;
                        if (marked) b->Mark(MARK_UP);
                        BuildingClass* copy = new BuildingClass();
                        EXPECT_EQ(tv2test::Loaded_In(bytes, false,
                                                     [&](IStream* stream) { return copy->Load(stream); }),
                                  S_OK);
                        auto const here = [](void const* at) {
                            return LONGLONG(reinterpret_cast<uintptr_t>(at));
                        };
                        Swizzler.Here_I_Am(here(b), copy);
                        Swizzler.Here_I_Am(here(b->Class), b->Class);
                        for (HouseClass* house : houses) Swizzler.Here_I_Am(here(house), house);
                        for (InfantryClass* man : made) Swizzler.Here_I_Am(here(man), man);
                        Swizzler.Process_Tables();
                        BuildingClass::Post_Load_Game();
                        Swizzler.Reset();
                        EXPECT_EQ(copy->House, b->House);
                        EXPECT_EQ(copy->Occupants.Count(), seated);
                        DynamicVectorClass<BuildingClass*>& owned = b->House->Buildings;
                        owned[owned.ID(b)] = copy;
                        if (marked) {
                            copy->IsOnMap = false;
                            ScenarioInit = 1;
                            EXPECT_TRUE(copy->Mark(MARK_DOWN));
                            ScenarioInit = 0;
                        }
                        delete b;
                        b = copy;
                    }
                }
            }
            for (int order = 0; order < 4; ++order) {
                int const kind = int(rng() % 8);
                if (kind < 4) {
                    std::vector<InfantryClass*> standing;
                    for (InfantryClass* man : made)
                        if (Infantry.ID(man) != -1 && man->IsAlive && !man->IsInLimbo)
                            standing.push_back(man);
                    if (standing.empty()) continue;
                    InfantryClass* const man = standing[rng() % standing.size()];
                    BuildingClass* const b = garrisons[rng() % garrisons.size()];
                    if (!b->CanBeOccupiedBy(man)) continue;
                    ++(man->Class->Assaulter ? tally.cleared : tally.entered);
                    man->Enter_Occupiable(b);
                } else if (kind < 6) {
                    BuildingClass* const b = garrisons[rng() % garrisons.size()];
                    bool const hunt = rng() % 2 == 0;
                    if (b->Occupants.Count() > 0) ++tally.ejected;
#if TV2_EDITION_QM
                    b->Eject_Occupants(hunt, false);
#else
                    b->Eject_Occupants(hunt);
#endif
                } else if (kind == 6) {
                    BuildingClass* const b = plants[rng() % plants.size()];
                    if (b->Captured(rng() % 2 == 0 ? Own : Rival, false)) ++tally.captured;
                } else {
                    // A blow to red health: the building's own frame ejects the garrison.
                    BuildingClass* const b = garrisons[rng() % garrisons.size()];
                    b->Strength = 50;
                    b->Update_Garrison_Owner();
                    b->Strength = 500;
                }
            }
            for (BuildingClass* b : garrisons) b->Update_Garrison_Owner();
            // A soldier killed in a garrison is gone with its record.
            for (InfantryClass*& man : made)
                if (man != nullptr && Infantry.ID(man) == -1) man = nullptr;
            Process_Deferred_Deletion();
            for (InfantryClass*& man : made)
                if (man != nullptr && Infantry.ID(man) == -1) man = nullptr;
            ++Frame;

            std::vector<BuildingClass*> all = garrisons;
            all.insert(all.end(), plants.begin(), plants.end());
            std::map<InfantryClass const*, int> seats;
            for (BuildingClass* b : all)
                for (int i = 0; i < b->Occupants.Count(); ++i) seats[b->Occupants[i]]++;
            for (auto const& seat : seats)
                ASSERT_NE(Infantry.ID(const_cast<InfantryClass*>(seat.first)), -1) << frame;
            for (int i = 0; i < Infantry.Count(); ++i) {
                InfantryClass const* man = Infantry[i];
                if (!man->IsAlive) continue;
                auto const found = seats.find(man);
                int const count = found != seats.end() ? found->second : 0;
                ASSERT_EQ(count, man->IsInLimbo ? 1 : 0) << "frame " << frame << " soldier " << i;
            }
            Check_Owners_And_Power(all, garrisons, frame);
        }
        auto const index_of = [&](InfantryClass const* man) {
            for (size_t i = 0; i < made.size(); ++i)
                if (made[i] == man) return int(i);
            return -1;
        };
        for (std::vector<BuildingClass*>* list : {&garrisons, &plants}) {
            for (BuildingClass* b : *list) {
                end.push_back(
                    int(std::find(std::begin(houses), std::end(houses), b->House) - std::begin(houses)));
                end.push_back(b->Occupants.Count());
                for (int i = 0; i < b->Occupants.Count(); ++i) end.push_back(index_of(b->Occupants[i]));
            }
        }
        for (InfantryClass* man : made) {
            end.push_back(man != nullptr);
            if (man == nullptr) continue;
            end.push_back(man->IsInLimbo);
            end.push_back(man->Location.X / 256);
            end.push_back(man->Location.Y / 256);
        }
        // Clear the field for the next run.
        for (std::vector<BuildingClass*>* list : {&garrisons, &plants}) {
            for (BuildingClass* b : *list) {
                for (int i = 0; i < b->Occupants.Count(); ++i) delete b->Occupants[i];
                b->Occupants.Clear();
                delete b;
            }
        }
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        Process_Deferred_Deletion();
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
    };
    Tally straight, reloaded;
    std::vector<int> first, second;
    run(false, straight, first);
    ASSERT_FALSE(HasFatalFailure());
    run(true, reloaded, second);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first, second);
    // The run did each thing many times, the same number of times either way.
    EXPECT_GT(straight.entered, 100);
    EXPECT_GT(straight.ejected, 50);
    EXPECT_GT(straight.captured, 100);
    // Raiders are sent only to a garrison within a walk: a few of them.
    EXPECT_GT(straight.cleared, 0);
    EXPECT_EQ(straight.entered, reloaded.entered);
    EXPECT_EQ(straight.ejected, reloaded.ejected);
    EXPECT_EQ(straight.captured, reloaded.captured);
    EXPECT_EQ(straight.cleared, reloaded.cleared);
}

// The zones a path search reads, all clear ground.
void Clear_Zones() {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Level = 0;
        record.Passability = (unsigned char)PASSABILITY_CLEAR;
    }
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
}

// A seeded run of every kind of occupant: 200 soldiers of two houses (one in seven clears
// garrisons, one in five is an engineer that takes the plants) and 20 vehicles that drive on
// their own frames, with four civilian garrisons, three bunkers (the base edition has none: more
// garrisons) and three plants and consumers, for 3,000 frames of random orders; vehicles sent to
// a bunker drive in on their entry tracks and out on the leaving one, and vehicles docked at a
// plant that changes hands come along when they rest at the dock and are sent off otherwise.
// Every frame each
// living soldier sits in exactly one building or stands on the map, each vehicle is claimed by
// one bunker at most and names only the bunker that holds it, each building is on its owner's
// list alone and each house's power equals a rebuild. A second run of the same seed saves every
// soldier, vehicle and building at frame 1,500 (seated soldiers and soldiers sent off by an
// ejection among them), throws the originals away and goes on with the loaded copies: it ends
// exactly as the first.
TEST_F(BuildingOccupy, ASeededRunOfSoldiersVehiclesAndBunkersKeepsEveryOccupantInOnePlace) {
    DWORD drive_cookie = 0, ship_cookie = 0;
    ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&drive_cookie, &ship_cookie)));
    Session.Type = GAME_NORMAL;
    UnitTypeClass* tank = new UnitTypeClass("OCRUNTANK");
    tank->Strength = 300;
    tank->Owner = -1;
    tank->Speed = 12;
    tank->Locomotor = LocomotionClass::CLSIDs::Drive;
    tank->SpeedType = SPEED_TRACK;
    // A turret gun lets the tank into a bunker; it reaches no one.
    tank->Turret = true;
    WeaponTypeClass* const cannon = new WeaponTypeClass("OCRUNGUN");
    cannon->Range = 0;
    tank->GetWeapon(0).WeaponType = cannon;
    InfantryTypeClass* engineer = new InfantryTypeClass("OCRUNENG");
    engineer->Strength = 100;
    engineer->Owner = -1;
    engineer->Engineer = true;
    // The soldiers walk, as every soldier type does: sent to a garrison they go there on foot, and
    // those put out of one scatter from it.
    DWORD walk_cookie = 0;
    ASSERT_EQ(WalkLocomotionClass::Register(&walk_cookie), S_OK);
    for (InfantryTypeClass* kind : {Soldier, Raider, engineer}) {
        kind->Speed = 4;
        kind->Locomotor = LocomotionClass::CLSIDs::Walk;
        tv2test::Give_Every_Sequence_Frames(*kind);
    }
    HouseClass* const houses[] = {Own, Rival, Neutral};
    BuildingTypeClass* types[10];
    for (int k = 0; k < 10; ++k) {
        std::string const id = "OCMIX" + std::to_string(k);
        types[k] = Type(id.c_str(), BSIZE_22);
        // All four cells are the building's: a soldier walking in reaches it in any of them.
        types[k]->OccupyList = BuildingTypeClass::OccupyLists[BSIZE_22];
#if TV2_EDITION_QM
        if (k >= 4 && k < 7) {
            types[k]->CanBeOccupied = false;
            types[k]->MaxNumberOccupants = 0;
            types[k]->Bunker = true;
            types[k]->NumberImpassableRows = 0;
            types[k]->OccupyList = BuildingTypeClass::OccupyLists[BSIZE_22];
        }
#endif
        if (k < 7) continue;
        types[k]->CanBeOccupied = false;
        types[k]->MaxNumberOccupants = 0;
        types[k]->Capturable = true;
        types[k]->PowerBonus = k < 9 ? 30 : 0;
        types[k]->PowerDrain = k < 9 ? 0 : 20;
    }
    struct Tally {
        int entered = 0, ejected = 0, captured = 0, cleared = 0, bunkered = 0, emptied = 0, drives = 0,
            sent = 0, docked = 0, followed = 0, sent_off = 0, walked_in = 0, walked_off = 0;
    };
    auto run = [&](bool reload, Tally& tally, std::vector<int>& end) {
        std::mt19937 rng(20261221);
        Scen->RandomNumber = Random2Class(0x4321);
        Frame = 100;
        Clear_Zones();
        std::vector<BuildingClass*> garrisons, bunkers, plants;
        for (int k = 0; k < 10; ++k) {
            int const x = 32 + (k % 5) * 5;
            // The plants stand apart from the garrisons, out of the way of those put out of them.
            int const y = k < 7 ? 34 + (k / 5) * 8 : 50;
            if (types[k]->CanBeOccupied) {
                // In its cells, so that the soldiers sent there walk in and those put out walk off.
                garrisons.push_back(Stand(types[k], Neutral, x, y));
                ScenarioInit = 1;
                EXPECT_TRUE(garrisons.back()->Mark(MARK_DOWN));
                ScenarioInit = 0;
            } else if (k < 7) {
                bunkers.push_back(Stand(types[k], k % 2 == 0 ? Own : Rival, x, y));
#if TV2_EDITION_QM
                // As a placed bunker is: in its cells, which a vehicle may drive onto while it
                // is empty, and on its owner's list of bunkers the vehicles look in.
                ScenarioInit = 1;
                EXPECT_TRUE(bunkers.back()->Mark(MARK_DOWN));
                ScenarioInit = 0;
                bunkers.back()->House->Bunkers.Add(bunkers.back());
#endif
            } else
                plants.push_back(Stand(types[k], k % 2 == 0 ? Own : Rival, x, y));
        }
        // The plants were put on their owners' lists directly: the houses count their power anew,
        // not keeping the count the last run's end left.
        for (HouseClass* house : houses) house->IsPowerRecalcNeeded = true;
        auto all_buildings = [&] {
            std::vector<BuildingClass*> all = garrisons;
            all.insert(all.end(), bunkers.begin(), bunkers.end());
            all.insert(all.end(), plants.begin(), plants.end());
            return all;
        };
        std::vector<InfantryClass*> made;
        std::vector<UnitClass*> fleet;
        // By soldier (its place in `made`): the frame it was sent to a garrison and which one (its
        // place in `garrisons`); and where a soldier put out of a garrison was set down.
        std::map<size_t, std::pair<int, size_t>> sent_in;
        std::map<size_t, Coord> put_out;
        auto const soldier_index = [&](InfantryClass const* man) {
            return size_t(std::find(made.begin(), made.end(), man) - made.begin());
        };
        ScenarioInit = 1;
        while (made.size() < 200) {
            size_t const n = made.size();
            InfantryTypeClass* const kind = n % 7 == 6 ? Raider : n % 5 == 4 ? engineer : Soldier;
            InfantryClass* man = new InfantryClass(kind, n % 2 == 0 ? Own : Rival);
            int const x = 30 + int(rng() % 27);
            int const y = 30 + int(rng() % 27);
            if (!man->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) {
                delete man;
                continue;
            }
            made.push_back(man);
        }
        ScenarioInit = 0;
        testing::internal::CaptureStderr();
        while (fleet.size() < 20) {
            int const x = 28 + int(rng() % 30);
            int const y = 28 + int(rng() % 30);
            CellClass& cell = Map[Cell(short(x), short(y))];
            if (cell.OccupierPtr != nullptr) continue;
            UnitClass* unit = new UnitClass(tank, fleet.size() % 2 == 0 ? Own : Rival);
            if (!unit->Unlimbo(cell.Center_Coord(), DirType{0, 0})) {
                delete unit;
                continue;
            }
            unit->Mission = MISSION_GUARD;
            fleet.push_back(unit);
        }
        auto claimed = [&](UnitClass const* unit) {
#if TV2_EDITION_QM
            for (BuildingClass* b : bunkers)
                if (b->BunkerLink == unit || b->ContainsLink(unit)) return true;
#else
            (void)unit;
#endif
            return false;
        };
        for (int frame = 1; frame <= 3000 && !HasFatalFailure(); ++frame) {
            if (reload && frame == 1500) {
                // The game saved and loaded: every soldier, vehicle and building is written out and
                // the originals go, without touching the cells; the loaded copies take their places
                // in the cells, the layers and the owners' lists. Everything in a cell is reloaded:
                // an original left behind would lose its links to the deleted ones.
                ASSERT_EQ(::Anims.Count(), 0);
                Random2Class const dice = Scen->RandomNumber;
                int const ids = Scen->UniqueIDCounter;
                std::vector<BuildingClass*> const old_buildings = all_buildings();
                std::vector<InfantryClass*> old_men;
                for (InfantryClass* man : made)
                    if (man != nullptr) old_men.push_back(man);
                std::vector<UnitClass*> const old_units = fleet;
                std::vector<tv2test::Bytes> unit_bytes, building_bytes, man_bytes;
                std::vector<int> seated;
                int seats = 0, sent = 0;
                for (InfantryClass* man : old_men) {
                    seats += man->IsInLimbo;
                    sent += !man->IsInLimbo && man->Destination != nullptr;
                }
                EXPECT_GT(seats, 0);
                // Soldiers on their way: into a garrison, or off from one they were put out of.
                EXPECT_GT(sent, 10);
                for (InfantryClass* man : old_men)
                    man_bytes.push_back(
                        tv2test::Saved_In(false, [&](IStream* stream) { return man->Save(stream, FALSE); }));
                for (UnitClass* unit : old_units)
                    unit_bytes.push_back(
                        tv2test::Saved_In(false, [&](IStream* stream) { return unit->Save(stream, FALSE); }));
                for (BuildingClass* b : old_buildings) {
                    building_bytes.push_back(
                        tv2test::Saved_In(false, [&](IStream* stream) { return b->Save(stream, FALSE); }));
                    seated.push_back(b->Occupants.Count());
                }
                std::vector<HouseClass*> owners;
                for (BuildingClass* b : old_buildings) owners.push_back(b->House);
                std::map<HouseClass*, std::vector<void const*>> lists, bunker_lists;
                for (HouseClass* house : houses) {
                    for (int i = 0; i < house->Buildings.Count(); ++i)
                        lists[house].push_back(house->Buildings[i]);
#if TV2_EDITION_QM
                    for (int i = 0; i < house->Bunkers.Count(); ++i)
                        bunker_lists[house].push_back(house->Bunkers[i]);
#endif
                }
                // The addresses as the cells hold them, taken while the originals live.
                std::map<CellClass*, std::pair<void const*, void const*>> heads;
                Map.Reset_Iterator();
                while (CellClass* cell = Map.Iterate())
                    heads[cell] = {cell->OccupierPtr, cell->AltOccupierPtr};
                for (BuildingClass* b : old_buildings) {
                    b->Occupants.Clear();
#if TV2_EDITION_QM
                    b->BunkerLink = nullptr;
#endif
                    b->IsInLimbo = true;
                    b->IsOnMap = false;
                    b->NextObject = nullptr;
                    delete b;
                }
                for (UnitClass* unit : old_units) {
#if TV2_EDITION_QM
                    unit->BunkerLink = nullptr;
#endif
                    unit->IsInLimbo = true;
                    unit->NextObject = nullptr;
                    delete unit;
                }
                for (InfantryClass* man : old_men) {
                    man->IsInLimbo = true;
                    man->NextObject = nullptr;
                    delete man;
                }
                testing::internal::GetCapturedStderr();
                testing::internal::CaptureStderr();
                std::map<void const*, ObjectClass*> moved;
                size_t next = 0;
                for (InfantryClass*& man : made) {
                    if (man == nullptr) continue;
                    InfantryClass* copy = new InfantryClass();
                    EXPECT_EQ(tv2test::Loaded_In(man_bytes[next++], false,
                                                 [&](IStream* stream) { return copy->Load(stream); }),
                              S_OK)
                        << "soldier " << (&man - made.data());
                    moved[man] = copy;
                    man = copy;
                }
                for (size_t i = 0; i < fleet.size(); ++i) {
                    UnitClass* copy = new UnitClass();
                    EXPECT_EQ(tv2test::Loaded_In(unit_bytes[i], false,
                                                 [&](IStream* stream) { return copy->Load(stream); }),
                              S_OK);
                    moved[fleet[i]] = copy;
                    fleet[i] = copy;
                }
                next = 0;
                for (std::vector<BuildingClass*>* list : {&garrisons, &bunkers, &plants}) {
                    for (BuildingClass*& b : *list) {
                        BuildingClass* copy = new BuildingClass();
                        EXPECT_EQ(tv2test::Loaded_In(building_bytes[next++], false,
                                                     [&](IStream* stream) { return copy->Load(stream); }),
                                  S_OK);
                        moved[b] = copy;
                        b = copy;
                    }
                }
                auto const here = [](void const* at) { return LONGLONG(reinterpret_cast<uintptr_t>(at)); };
                for (BuildingTypeClass* type : types) Swizzler.Here_I_Am(here(type), type);
                for (void* type : {static_cast<void*>(Soldier), static_cast<void*>(Raider),
                                   static_cast<void*>(engineer), static_cast<void*>(tank)})
                    Swizzler.Here_I_Am(here(type), type);
                for (HouseClass* house : houses) Swizzler.Here_I_Am(here(house), house);
                Map.Reset_Iterator();
                while (CellClass* cell = Map.Iterate()) Swizzler.Here_I_Am(here(cell), cell);
                Swizzler.Process_Tables();
                InfantryClass::Post_Load_Game();
                BuildingClass::Post_Load_Game();
                TechnoClass::Post_Load_Game();
                std::string const load_log = testing::internal::GetCapturedStderr();
                EXPECT_EQ(load_log.find("swizzle:"), std::string::npos) << load_log;
                EXPECT_EQ(load_log.find("engine:"), std::string::npos) << load_log;
                EXPECT_EQ(load_log.find("save:"), std::string::npos) << load_log;
                Swizzler.Reset();
                testing::internal::CaptureStderr();
                auto const now = [&](void const* was) -> ObjectClass* {
                    auto const found = moved.find(was);
                    return found != moved.end() ? found->second
                                                : static_cast<ObjectClass*>(const_cast<void*>(was));
                };
                Map.Reset_Iterator();
                while (CellClass* cell = Map.Iterate()) {
                    auto const& held = heads[cell];
                    if (held.first != nullptr) cell->OccupierPtr = now(held.first);
                    if (held.second != nullptr) cell->AltOccupierPtr = now(held.second);
                }
                // The layers drawn from hold the same objects, as the loaded layers would.
                for (LayerClass& layer : DisplayClass::Layer)
                    for (int i = 0; i < layer.Count(); ++i) layer[i] = now(layer[i]);
                for (HouseClass* house : houses) {
                    house->Buildings.Clear();
                    for (void const* was : lists[house])
                        house->Buildings.Add(static_cast<BuildingClass*>(now(was)));
#if TV2_EDITION_QM
                    house->Bunkers.Clear();
                    for (void const* was : bunker_lists[house])
                        house->Bunkers.Add(static_cast<BuildingClass*>(now(was)));
#endif
                }
                std::vector<BuildingClass*> const copies = all_buildings();
                for (size_t i = 0; i < copies.size(); ++i) {
                    EXPECT_EQ(copies[i]->House, owners[i]);
                    EXPECT_EQ(copies[i]->Occupants.Count(), seated[i]);
                }
                Scen->RandomNumber = dice;
                Scen->UniqueIDCounter = ids;
            }
            for (int order = 0; order < 5; ++order) {
                int const kind = int(rng() % 10);
                if (kind < 3) {
                    std::vector<InfantryClass*> standing;
                    for (InfantryClass* man : made)
                        if (man != nullptr && Infantry.ID(man) != -1 && man->IsAlive && !man->IsInLimbo &&
                            !man->Class->Engineer)
                            standing.push_back(man);
                    if (standing.empty()) continue;
                    InfantryClass* const man = standing[rng() % standing.size()];
                    size_t const which = rng() % garrisons.size();
                    BuildingClass* const b = garrisons[which];
                    // Few clearings, so that garrisons stand and soldiers live past the save.
                    if (man->Class->Assaulter && rng() % 2 != 0) continue;
                    if (!b->CanBeOccupiedBy(man)) continue;
                    // A soldier on its way is left to walk on; soldiers are sent to garrisons
                    // within five cells, a walk that ends before the next ejection.
                    if (man->Mission == MISSION_CAPTURE && man->Destination != nullptr) continue;
                    Coord const door = b->Center_Coord();
                    if (std::abs(man->Location.X - door.X) > 5 * 256 ||
                        std::abs(man->Location.Y - door.Y) > 5 * 256)
                        continue;
                    ++(man->Class->Assaulter ? tally.cleared : tally.entered);
                    // Sent as a computer's soldier is sent into a garrison: it walks there.
                    man->Assign_Target(b);
                    man->Assign_Destination(b, true);
                    man->QueueMission(MISSION_CAPTURE, false);
                    sent_in[soldier_index(man)] = {frame, which};
                } else if (kind == 3) {
                    // Captures come seldom enough for a vehicle to reach its dock between them.
                    if (rng() % 4 != 0) continue;
                    BuildingClass* const b = plants[rng() % plants.size()];
                    HouseClass* const was = b->House;
                    std::vector<TechnoClass*> users;
                    for (int i = 0; i < b->Links.Length(); ++i)
                        if (b->Links[i] != nullptr) users.push_back(b->Links[i]);
                    // Which of them come along: those resting (no destination, or a stopped
                    // locomotor) within 63 leptons of the dock, the plant's centre.
                    std::vector<int> near;
                    for (TechnoClass* user : users) {
                        auto* const vehicle = static_cast<UnitClass*>(user);
                        Coord const at = user->Center_Coord(), dock = b->Center_Coord();
                        double const dx = double(at.X) - dock.X, dy = double(at.Y) - dock.Y,
                                     dz = double(at.Z) - dock.Z;
                        bool const resting = vehicle->Destination == nullptr || !vehicle->Locomotor ||
                                             !vehicle->Locomotor->Is_Moving();
                        near.push_back(dx * dx + dy * dy + dz * dz < 64.0 * 64.0 && resting);
                    }
                    std::vector<InfantryClass*> engineers;
                    for (InfantryClass* man : made)
                        if (man != nullptr && Infantry.ID(man) != -1 && man->IsAlive && !man->IsInLimbo &&
                            man->Class->Engineer)
                            engineers.push_back(man);
                    // An engineer now and then, so that some are left at the save.
                    if (!engineers.empty() && rng() % 24 == 0) {
                        // The engineer's arrival: an enemy plant changes hands, its own is left.
                        InfantryClass* const man = engineers[rng() % engineers.size()];
                        bool const enemy = !man->House->Is_Ally(b);
                        man->Building_Arrival(b);
                        EXPECT_EQ(b->House, enemy ? man->House : was);
                    } else {
                        b->Captured(rng() % 2 == 0 ? Own : Rival, false);
                    }
                    if (b->House != was) {
                        ++tally.captured;
                        // A docked vehicle resting at its dock comes along; any other is sent off.
                        for (size_t i = 0; i < users.size(); ++i) {
                            bool const kept = b->ContainsLink(users[i]);
                            EXPECT_EQ(kept, bool(near[i])) << "frame " << frame;
                            EXPECT_EQ(users[i]->House, kept ? b->House : was) << "frame " << frame;
                            EXPECT_EQ(users[i]->ContainsLink(b), kept) << "frame " << frame;
                            ++(kept ? tally.followed : tally.sent_off);
                        }
                    }
                } else if (kind < 6) {
                    // Ejections come seldom enough for soldiers to walk in between them.
                    if (rng() % 12 != 0) continue;
                    BuildingClass* const b = garrisons[rng() % garrisons.size()];
                    bool const hunt = rng() % 2 == 0;
                    if (b->Occupants.Count() > 0) ++tally.ejected;
                    std::vector<InfantryClass*> inside;
                    for (int i = 0; i < b->Occupants.Count(); ++i) inside.push_back(b->Occupants[i]);
#if TV2_EDITION_QM
                    b->Eject_Occupants(hunt, false);
#else
                    b->Eject_Occupants(hunt);
#endif
                    for (InfantryClass* man : inside)
                        if (Infantry.ID(man) != -1 && man->IsAlive && !man->IsInLimbo)
                            put_out[soldier_index(man)] = man->Location;
                } else if (kind == 6) {
                    if (rng() % 12 != 0) continue;
                    BuildingClass* const b = garrisons[rng() % garrisons.size()];
                    b->Strength = 50;
                    b->Update_Garrison_Owner();
                    b->Strength = 500;
                } else if (kind < 9) {
                    // A drive to a random cell for a vehicle no bunker holds.
                    UnitClass* const unit = fleet[rng() % fleet.size()];
                    Cell const to(short(28 + rng() % 30), short(28 + rng() % 30));
                    if (claimed(unit)) continue;
                    // The square's corner nearest the origin lies off the diamond of map cells.
                    if (&Map[to] == &MapClass::Invalid_Cell()) continue;
                    // Not into a garrison's cells, which no vehicle may enter.
                    if (BuildingClass const* there = Map[to].Cell_Building();
                        there != nullptr && there->Class->CanBeOccupied)
                        continue;
                    // A docked vehicle mostly waits at its dock.
                    if (unit->HasAnyLink() && rng() % 8 != 0) continue;
                    if (rng() % 4 == 0) {
                        // Now and then a resting vehicle free of links docks at one of its
                        // house's plants: it is put at the dock, as if it had driven there.
                        BuildingClass* const p = plants[rng() % plants.size()];
                        std::vector<UnitClass*> resting;
                        for (UnitClass* one : fleet)
                            if (one->House == p->House && !claimed(one) && !one->HasAnyLink() &&
                                one->Destination == nullptr &&
                                !(one->Locomotor && one->Locomotor->Is_Moving()))
                                resting.push_back(one);
                        if (resting.empty()) continue;
                        UnitClass* const docking = resting[rng() % resting.size()];
                        // Only to a dock no soldier stands on.
                        CellClass const& dock = Map[p->Center_Coord()];
                        if (dock.OccupierPtr != nullptr || dock.OccupationFlags != 0) continue;
                        Coord const was = docking->Location;
                        DirType const facing = docking->PrimaryFacing.Current();
                        docking->Limbo();
                        if (!docking->Unlimbo(p->Center_Coord(), facing)) {
                            EXPECT_TRUE(docking->Unlimbo(was, facing));
                            continue;
                        }
                        if (docking->Transmit_Message(RADIO_HELLO, p) == RADIO_ROGER) ++tally.docked;
                        continue;
                    }
                    // A vehicle on its way is mostly left to arrive, so that some rest between drives.
                    if (unit->Destination != nullptr && rng() % 4 != 0) continue;
                    unit->QueueMission(MISSION_MOVE, false);
                    unit->Assign_Destination(&Map[to], true);
                    ++tally.drives;
                } else {
#if TV2_EDITION_QM
                    // A bunker is emptied, or a vehicle asks its house's nearest free bunker in.
                    BuildingClass* const b = bunkers[rng() % bunkers.size()];
                    UnitClass* const unit = fleet[rng() % fleet.size()];
                    if (b->BunkerLink != nullptr) {
                        UnitClass* const held = static_cast<UnitClass*>(b->BunkerLink);
                        bool const inside = held->BunkerLink == b;
                        b->EmptyBunker();
                        if (inside) {
                            ++tally.emptied;
                            auto const* drive = dynamic_cast<DriveLocomotionClass*>(held->Locomotor.Get());
                            ASSERT_NE(drive, nullptr);
                            EXPECT_EQ(drive->TrackNumber, 71) << "frame " << frame;
                        }
                    } else if (!claimed(unit) && !unit->HasAnyLink() && unit->EnterTankBunker()) {
                        ++tally.sent;
                    }
#endif
                }
            }
            ++Frame;
            for (UnitClass* unit : fleet) unit->AI();
            for (InfantryClass* man : made)
                if (man != nullptr && Infantry.ID(man) != -1 && man->IsAlive && !man->IsInLimbo) man->AI();
            // The garrisons' own frames follow those of the soldiers who walked in.
            for (BuildingClass* b : garrisons) b->Update_Garrison_Owner();
            // A soldier seated in the garrison it was sent to on an earlier frame walked in; one
            // put out that stands elsewhere now walked off.
            for (size_t g = 0; g < garrisons.size(); ++g) {
                for (int i = 0; i < garrisons[g]->Occupants.Count(); ++i) {
                    auto const found = sent_in.find(soldier_index(garrisons[g]->Occupants[i]));
                    if (found == sent_in.end() || found->second.second != g) continue;
                    if (found->second.first < frame) ++tally.walked_in;
                    sent_in.erase(found);
                }
            }
            for (auto at = put_out.begin(); at != put_out.end();) {
                InfantryClass* const man = at->first < made.size() ? made[at->first] : nullptr;
                bool const gone = man == nullptr || Infantry.ID(man) == -1 || !man->IsAlive || man->IsInLimbo;
                bool const moved = !gone && !(man->Location == at->second);
                tally.walked_off += moved;
                at = gone || moved ? put_out.erase(at) : std::next(at);
            }
#if TV2_EDITION_QM
            // The bunkers' own frames: a claimed vehicle is taken in on its entry track.
            for (BuildingClass* b : bunkers) {
                if ((b->BunkerLink == nullptr && b->Radio_Link(0) == nullptr) || b->BunkerState >= 6)
                    continue;
                int const was = b->BunkerState;
                b->UpdateBunker();
                if (was == 2 && b->BunkerState == 3) {
                    // The vehicle is the bunker's radio contact until it is inside.
                    auto const* drive = dynamic_cast<DriveLocomotionClass*>(
                        static_cast<UnitClass*>(b->Radio_Link(0))->Locomotor.Get());
                    ASSERT_NE(drive, nullptr);
                    EXPECT_GE(drive->TrackNumber, 67) << "frame " << frame;
                    EXPECT_LE(drive->TrackNumber, 70) << "frame " << frame;
                }
                if (b->BunkerState == 6) ++tally.bunkered;
            }
#endif
            for (InfantryClass*& man : made)
                if (man != nullptr && Infantry.ID(man) == -1) man = nullptr;
            Process_Deferred_Deletion();
            for (InfantryClass*& man : made)
                if (man != nullptr && Infantry.ID(man) == -1) man = nullptr;

            std::vector<BuildingClass*> const all = all_buildings();
            std::map<InfantryClass const*, int> seats;
            for (BuildingClass* b : all)
                for (int i = 0; i < b->Occupants.Count(); ++i) seats[b->Occupants[i]]++;
            for (auto const& seat : seats)
                ASSERT_NE(Infantry.ID(const_cast<InfantryClass*>(seat.first)), -1) << frame;
            for (int i = 0; i < Infantry.Count(); ++i) {
                InfantryClass const* man = Infantry[i];
                if (!man->IsAlive) continue;
                auto const found = seats.find(man);
                int const count = found != seats.end() ? found->second : 0;
                ASSERT_EQ(count, man->IsInLimbo ? 1 : 0) << "frame " << frame << " soldier " << i;
            }
            for (UnitClass* unit : fleet) {
                ASSERT_NE(Units.ID(unit), -1) << "frame " << frame;
                ASSERT_TRUE(unit->IsAlive && !unit->IsInLimbo) << "frame " << frame;
#if TV2_EDITION_QM
                int claims = 0;
                for (BuildingClass* b : bunkers) claims += b->BunkerLink == unit;
                ASSERT_LE(claims, 1) << "frame " << frame;
                if (unit->BunkerLink != nullptr) {
                    auto const* b = static_cast<BuildingClass const*>(unit->BunkerLink);
                    ASSERT_NE(std::find(bunkers.begin(), bunkers.end(), b), bunkers.end())
                        << "frame " << frame;
                    ASSERT_EQ(b->BunkerLink, unit) << "frame " << frame;
                    ASSERT_EQ(b->BunkerState, 6) << "frame " << frame;
                }
#endif
            }
            Check_Owners_And_Power(all, garrisons, frame);
        }
        testing::internal::GetCapturedStderr();
        auto const index_of = [&](void const* thing) {
            for (size_t i = 0; i < made.size(); ++i)
                if (made[i] == thing) return int(i);
            for (size_t i = 0; i < fleet.size(); ++i)
                if (fleet[i] == thing) return 1000 + int(i);
            return -1;
        };
        for (BuildingClass* b : all_buildings()) {
            end.push_back(
                int(std::find(std::begin(houses), std::end(houses), b->House) - std::begin(houses)));
            end.push_back(b->Occupants.Count());
            for (int i = 0; i < b->Occupants.Count(); ++i) end.push_back(index_of(b->Occupants[i]));
#if TV2_EDITION_QM
            end.push_back(index_of(b->BunkerLink));
            end.push_back(b->BunkerState);
#endif
        }
        for (InfantryClass* man : made) {
            end.push_back(man != nullptr);
            if (man == nullptr) continue;
            end.push_back(man->IsInLimbo);
            end.push_back(man->Location.X / 256);
            end.push_back(man->Location.Y / 256);
        }
        for (UnitClass* unit : fleet) {
            end.push_back(unit->Location.X);
            end.push_back(unit->Location.Y);
            end.push_back(unit->PrimaryFacing.Current().Raw);
        }
        // Clear the field for the next run.
        for (BuildingClass* b : all_buildings()) {
            for (int i = 0; i < b->Occupants.Count(); ++i) delete b->Occupants[i];
            b->Occupants.Clear();
#if TV2_EDITION_QM
            b->BunkerLink = nullptr;
#endif
            delete b;
        }
#if TV2_EDITION_QM
        for (HouseClass* house : houses) house->Bunkers.Clear();
#endif
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        Process_Deferred_Deletion();
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
    };
    Tally straight, reloaded;
    std::vector<int> first, second;
    run(false, straight, first);
    ASSERT_FALSE(HasFatalFailure());
    run(true, reloaded, second);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first.size(), second.size());
    EXPECT_EQ(first, second);
    EXPECT_GT(straight.entered, 100);
    EXPECT_GT(straight.ejected, 50);
    EXPECT_GT(straight.captured, 20);
    // Raiders are sent only to a garrison within a walk: a few of them.
    EXPECT_GT(straight.cleared, 0);
    EXPECT_GT(straight.drives, 100);
    EXPECT_EQ(straight.entered, reloaded.entered);
    // The soldiers walk: into the garrisons they are sent to, and off from those they are put out of.
    EXPECT_GT(straight.walked_in, 0);
    EXPECT_GT(straight.walked_off, 0);
    EXPECT_EQ(straight.walked_in, reloaded.walked_in);
    EXPECT_EQ(straight.walked_off, reloaded.walked_off);
    EXPECT_EQ(straight.captured, reloaded.captured);
#if TV2_EDITION_QM
    // Vehicles sent to the bunkers drive in, and some are let out again.
    EXPECT_GT(straight.sent, 2);
    EXPECT_GT(straight.bunkered, 0);
    EXPECT_GT(straight.emptied, 0);
#endif
    // Vehicles dock at the plants; captures take some along and send others off.
    EXPECT_GT(straight.docked, 0);
    EXPECT_GT(straight.followed, 0);
    EXPECT_GT(straight.sent_off, 0);
    EXPECT_EQ(straight.docked, reloaded.docked);
    EXPECT_EQ(straight.followed, reloaded.followed);
    EXPECT_EQ(straight.sent_off, reloaded.sent_off);
    EXPECT_EQ(straight.sent, reloaded.sent);
    EXPECT_EQ(straight.bunkered, reloaded.bunkered);
    EXPECT_EQ(straight.emptied, reloaded.emptied);
    CoRevokeClassObject(walk_cookie);
    CoRevokeClassObject(drive_cookie);
    if (ship_cookie != 0) CoRevokeClassObject(ship_cookie);
}

} // namespace building_occupy_test
