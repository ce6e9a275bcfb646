// Crates picked up by a unit entering their cell: the random kind (against the python3 model
// crate_model.py beside this file), the kind fitted to a network game, the campaign's picture
// crates, vehicles out of crates and the effects on the surroundings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/warhead.h"
#include "display/display.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "units/aircraft.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "map/terrtype.h"
#include "tests/engine/combat/recording_tree.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/tag_springs.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
auto* const crate_test_speech = ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

// The map program notes every spring on its way to the tag.
TV2_TAG_SPRING_RECORDER()

namespace {

int* const Weights = CrateWeightTable;
int* const Animations = CrateAnimTable;
bool* const Naval = CrateNavalTable;
double* const Arguments = CrateArgumentTable;

// A vehicle type whose vehicles exist before the vehicles' own factory does.
class CrateTankType : public UnitTypeClass {
public:
    explicit CrateTankType(char const* name) : UnitTypeClass(name) {}
    ObjectClass* Create_One_Of(HouseClass* house) const override {
        return new UnitClass(const_cast<CrateTankType*>(this), house);
    }
};

Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

struct Crates : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Read_Demo_Rules(ini);
        // x + y from 41 to 120, x and y at most 39 apart; all of it in view.
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(Map.MapSize);
        tv2test::Clear_Land();
        game.Start();
        Session.Type = GAME_NORMAL;
        Session.Options = GameOptionsType();
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        std::memcpy(saved_weights, Weights, sizeof saved_weights);
        std::memcpy(saved_anims, Animations, sizeof saved_anims);
        std::memcpy(saved_naval, Naval, sizeof saved_naval);
        std::memcpy(saved_arguments, Arguments, sizeof saved_arguments);
        for (int kind = 0; kind < CRATE_COUNT; ++kind) {
            Weights[kind] = 0;
            Naval[kind] = false;
            Arguments[kind] = 0.0;
            std::string const name = std::string("CRATEFX") + CrateNames[kind];
            Animations[kind] = AnimTypes.ID(AnimTypeClass::Find_Or_Make(name.c_str()));
        }
        ASSERT_GT(OverlayTypes.Count(), 42);
        for (int i = 40; i <= 42; ++i) OverlayTypes[i]->IsCrate = true;
        Rule->CrateImg = OverlayTypes[40];
        Rule->WoodCrateImg = OverlayTypes[41];
        Rule->WaterCrateImg = OverlayTypes[42];
        Rule->UnitCrateType = nullptr;
        Rule->CrateRadius = 600;
        Rule->CrateMoneySound = 11;
        Rule->CrateRevealSound = 12;
        Rule->CrateUnitSound = 13;
        Own = new HouseClass(nullptr);
        Own->PlayerControl = true;
        PlayerPtr = Own;
        Tank = UnitTypeClass::Find_Or_Make("CRATERIDER");
        Picker = Put(new UnitClass(Tank, Own), CX - 1, CY);
        // The rider's construction drew once; the crates start from the seed.
        Scen->RandomNumber = Random2Class(0x1234);
        tv2test::HeardSounds.Clear();
        Announcer().Clear();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        while (Units.Count() > 0) {
            Units[Units.Count() - 1]->Limbo();
            delete Units[Units.Count() - 1];
        }
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        Process_Deferred_Deletion();
        while (::Overlays.Count() > 0) delete ::Overlays[0];
        VerditeClass::Deinit_Verdite_Growth_System();
        VerditeClass::Deinit_Verdite_Spread_System();
        delete Own;
        PlayerPtr = nullptr;
        std::memcpy(Weights, saved_weights, sizeof saved_weights);
        std::memcpy(Animations, saved_anims, sizeof saved_anims);
        std::memcpy(Naval, saved_naval, sizeof saved_naval);
        std::memcpy(Arguments, saved_arguments, sizeof saved_arguments);
        Logic.Clear();
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        Map.Free_Cells();
        game.Stop();
        Session.Type = GAME_NORMAL;
        Session.Options = GameOptionsType();
        RulesWorld::TearDown();
    }

    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    UnitClass* Put(UnitClass* unit, int x, int y) {
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        return unit;
    }
    // A crate of the picture and data on the crate cell, picked up.
    bool Pick(int data, int overlay = 40) {
        At(CX, CY).OverlayTypeIndex = overlay;
        At(CX, CY).OverlayData = static_cast<unsigned char>(data);
        return At(CX, CY).Goodie_Check(Picker);
    }
    // The kind whose animation the last pick-up started; "" for none.
    std::string Last_Shown() const {
        if (Anims.Count() == 0) return "";
        AnimTypeClass const* type = Anims[Anims.Count() - 1]->Type;
        for (int kind = 0; kind < CRATE_COUNT; ++kind) {
            if (Animations[kind] >= 0 && AnimTypes[Animations[kind]] == type) return CrateNames[kind];
        }
        return "?";
    }

    static int const CX = 40;
    static int const CY = 40;
    HXINIClass ini;
    tv2test::ScenarioInPlay game;
    int saved_weights[CRATE_COUNT];
    int saved_anims[CRATE_COUNT];
    bool saved_naval[CRATE_COUNT];
    double saved_arguments[CRATE_COUNT];
    HouseClass* Own = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitClass* Picker = nullptr;
    std::string log;
};

// ---- The kind ----

TEST_F(Crates, RandomCampaignCratesFollowTheModel) {
    Weights[CRATE_MONEY] = 3;
    Weights[CRATE_SQUAD] = 1;
    Weights[CRATE_DARKNESS] = 1;
    Weights[CRATE_REVEAL] = 1;
    Arguments[CRATE_MONEY] = 100;
    std::string seen;
    int credits = 0;
    for (int i = 0; i < 8; ++i) {
        int const before = Own->Balance;
        size_t const shown = size_t(Anims.Count());
        ASSERT_TRUE(Pick(255));
        ASSERT_EQ(size_t(Anims.Count()), shown + 1);
        EXPECT_EQ(At(CX, CY).OverlayTypeIndex, -1) << "the crate is gone";
        std::string const kind = Last_Shown();
        seen += kind;
        if (kind == "Money") seen += " " + std::to_string(Own->Balance - before);
        seen += "\n";
        credits += Own->Balance - before;
    }
    seen +=
        "total " + std::to_string(credits) + " draws " + std::to_string(tv2test::Draws_Since(0x1234)) + "\n";
    tv2test::ChildResult const model = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/crate_model.py", "0x1234", "8",
         "100", "Money=3", "Squad=1", "Darkness=1", "Reveal=1"});
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(seen, model.output);
    EXPECT_EQ(credits, 2896);
}

// The kinds without an effect of their own still show their animation and take the crate.
TEST_F(Crates, TheKindsWithoutAnEffectShowOnlyTheirAnimation) {
    for (CrateType kind : {CRATE_INVULNERABILITY, CRATE_ION_STORM, CRATE_POD}) {
        SCOPED_TRACE(CrateNames[kind]);
        int const before = Own->Balance;
        ASSERT_TRUE(Pick(kind));
        EXPECT_EQ(Last_Shown(), CrateNames[kind]);
        EXPECT_EQ(At(CX, CY).OverlayTypeIndex, -1);
        EXPECT_EQ(Own->Balance, before);
    }
}

TEST_F(Crates, ASquadPaysMoneyAndEveryPickOfSquadsAlonePaysMoney) {
    Weights[CRATE_SQUAD] = 5;
    Arguments[CRATE_MONEY] = 250;
    for (int i = 0; i < 6; ++i) {
        int const before = Own->Balance;
        ASSERT_TRUE(Pick(255));
        EXPECT_EQ(Last_Shown(), "Money");
        EXPECT_GE(Own->Balance - before, 250);
        EXPECT_LE(Own->Balance - before, 1150);
    }
    // Money sounds for the player's house at the crate.
    ASSERT_EQ(tv2test::HeardSounds.Count(), 6);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 11);
    EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(Centre(CX, CY)));
}

// In a campaign a kind in the data is taken as it is; a network game fits it to the picker and
// the ground, and tallies it in an internet game.
TEST_F(Crates, AKindInTheDataIsFittedOnlyInANetworkGame) {
    Arguments[CRATE_MONEY] = 100;
    struct Case {
        char const* what;
        GameType game;
        int data;
        bool cloakable;
        LandType land;
        bool naval_cloak;
        char const* paid;
    } const cases[] = {
        {"campaign", GAME_NORMAL, CRATE_CLOAK, false, LAND_CLEAR, false, "Cloak"},
        {"campaign, cloaks already", GAME_NORMAL, CRATE_CLOAK, true, LAND_CLEAR, false, "Cloak"},
        {"campaign, on water", GAME_NORMAL, CRATE_CLOAK, false, LAND_WATER, false, "Cloak"},
        {"network", GAME_IPX, CRATE_CLOAK, false, LAND_CLEAR, false, "Cloak"},
        {"network, cloaks already", GAME_IPX, CRATE_CLOAK, true, LAND_CLEAR, false, "Money"},
        {"network, on water", GAME_IPX, CRATE_CLOAK, false, LAND_WATER, false, "Money"},
        {"network, on water, naval", GAME_IPX, CRATE_CLOAK, false, LAND_WATER, true, "Cloak"},
        {"internet", GAME_INTERNET, CRATE_CLOAK, false, LAND_CLEAR, false, "Cloak"},
        {"internet, cloaks already", GAME_INTERNET, CRATE_CLOAK, true, LAND_CLEAR, false, "Money"},
        {"network, unit on a beach", GAME_IPX, CRATE_UNIT, false, LAND_BEACH, false, "Money"},
        {"network, squad on water", GAME_IPX, CRATE_SQUAD, false, LAND_WATER, true, "Money"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Session.Type = c.game;
        Picker->IsCloakable = c.cloakable;
        At(CX, CY).Land = c.land;
        Naval[CRATE_CLOAK] = c.naval_cloak;
        UnitTrackerClass& crates = Own->Statistics[HouseClass::STATS_CRATES];
        crates.Clear_Unit_Total();
        ASSERT_TRUE(Pick(c.data));
        EXPECT_EQ(Last_Shown(), c.paid);
        // Only the statistics game counts the crate, by the kind it was fitted to.
        int const tallied = c.game == GAME_INTERNET ? 1 : 0;
        EXPECT_EQ(crates.Get_Unit_Total(), tallied);
        EXPECT_EQ(crates.UnitTotals[std::string(c.paid) == "Cloak" ? CRATE_CLOAK : CRATE_MONEY], tallied);
    }
}

TEST_F(Crates, ACloakCrateLetsTheTechnosWithinItsRadiusCloak) {
    UnitClass* near = Put(new UnitClass(Tank, Own), CX + 1, CY);
    UnitClass* far = Put(new UnitClass(Tank, Own), CX, CY - 3);
    ASSERT_TRUE(Pick(CRATE_CLOAK));
    EXPECT_TRUE(Picker->IsCloakable);
    EXPECT_TRUE(near->IsCloakable);
    EXPECT_FALSE(far->IsCloakable) << "768 leptons away, the radius is 600";
}

// The campaign's picture crates: "CrateImg" holds "SilverCrate", "WoodCrateImg" "WoodCrate", and
// money then pays "SoloCrateMoney" exactly, unless that is 0.
TEST_F(Crates, ACampaignPictureCrateWithDataZeroGivesItsPicturesKind) {
    Arguments[CRATE_MONEY] = 100;
    Rule->SilverCrate = CRATE_MONEY;
    Rule->WoodCrate = CRATE_REVEAL;
    Rule->WaterCrate = CRATE_MONEY;
    struct Case {
        char const* what;
        GameType game;
        int overlay;
        int solo;
        char const* paid;
        int credits; // -1: drawn from A to A + 900
    } const cases[] = {
        {"silver crate", GAME_NORMAL, 40, 2000, "Money", 2000},
        {"silver crate, no solo amount", GAME_NORMAL, 40, 0, "Money", -1},
        {"wooden crate", GAME_NORMAL, 41, 2000, "Reveal", 0},
        {"network: the data's own kind", GAME_IPX, 41, 2000, "Money", -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Session.Type = c.game;
        Rule->SoloCrateMoney = c.solo;
        Random2Class oracle = Scen->RandomNumber;
        int const before = Own->Balance;
        ASSERT_TRUE(Pick(0, c.overlay));
        EXPECT_EQ(Last_Shown(), c.paid);
        if (c.credits >= 0) {
            EXPECT_EQ(Own->Balance - before, c.credits);
            EXPECT_EQ(Scen->RandomNumber.Position, oracle.Position) << "nothing drawn";
        } else {
            EXPECT_EQ(Own->Balance - before, oracle(100, 1000));
        }
    }
}

// ---- Vehicles out of crates ----

TEST_F(Crates, AVehicleOutOfACrateEndsThePickUpWithoutAnAnimation) {
    auto* goodie = new CrateTankType("CRATEGOODIE");
    goodie->CrateGoodie = true;
    struct Case {
        char const* what;
        bool named; // the rules' "UnitCrateType"
        bool qualifies;
        bool unit;
    } const cases[] = {
        {"UnitCrateType", true, false, true},
        {"the one crate goodie drawn", false, true, true},
        {"no type qualifies: money", false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Rule->UnitCrateType = c.named ? goodie : nullptr;
        goodie->CrateGoodie = c.qualifies;
        int const units = Units.Count();
        int const shown = Anims.Count();
        tv2test::HeardSounds.Clear();
        bool const result = Pick(CRATE_UNIT);
        if (c.unit) {
            EXPECT_FALSE(result);
            EXPECT_EQ(Anims.Count(), shown);
            ASSERT_EQ(Units.Count(), units + 1);
            UnitClass const* made = Units[Units.Count() - 1];
            EXPECT_EQ(made->Class, goodie);
            EXPECT_EQ(made->House, Own);
            EXPECT_TRUE(made->IsOnMap);
            EXPECT_EQ(made->Location, Centre(CX, CY));
            ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
            EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Place_Play(13, Centre(CX, CY))));
            Units[Units.Count() - 1]->Limbo();
            delete Units[Units.Count() - 1];
        } else {
            EXPECT_TRUE(result);
            EXPECT_EQ(Units.Count(), units);
            EXPECT_EQ(Last_Shown(), "Money");
        }
    }
}

// ---- Effects around the crate ----

TEST_F(Crates, GasHitsTheCrateCellAndItsEightNeighboursOnceEachInFacingOrder) {
    Arguments[CRATE_GAS] = 50.75;
    WarheadTypeClass* gas = WarheadTypeClass::Find_Or_Make("GAS");
    // A blast reaches half a cell: a tree in each of the nine cells is hit by its own blast only.
    gas->CellSpread = 0.5f;
    // N, NE, E, SE, S, SW, W, NW.
    int const offsets[9][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    std::vector<tv2test::TreeHit> hits;
    void const* trees[9];
    for (int i = 0; i < 9; ++i)
        trees[i] =
            new tv2test::RecordingTree(TerrainTypeClass::Find_Or_Make("DGASTREE"),
                                       Cell(short(CX + offsets[i][0]), short(CY + offsets[i][1])), &hits);
    ASSERT_TRUE(Pick(CRATE_GAS));
    ASSERT_EQ(hits.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(hits[i].Tree, trees[i]) << i;
        EXPECT_EQ(hits[i].Damage, 50) << i;
        EXPECT_EQ(hits[i].Warhead, gas) << i;
    }
    EXPECT_EQ(Last_Shown(), "Gas");
    while (Terrains.Count() > 0) delete Terrains[Terrains.Count() - 1];
}

// The resource lands on the crate's cell, then on 10 to 20 cells scattered up to 3 cells around
// it: each placement on this open ground adds one stage, so the stages add up to the placements.
TEST_F(Crates, AResourceCratePlacesTheResourceElevenToTwentyOneTimes) {
    ASSERT_GT(Verdites.Count(), 0);
    Scen->VerditeGrowthEnabled = true;
    VerditeClass::Init_Verdite_Growth_System();
    // The picker's cell takes no resource; it need not stand anywhere to pick the crate up.
    Picker->Limbo();
    for (unsigned seed : {0x1234u, 7u, 99u, 2024u}) {
        SCOPED_TRACE(seed);
        for (int y = CY - 4; y <= CY + 4; ++y)
            for (int x = CX - 4; x <= CX + 4; ++x) At(x, y).OverlayTypeIndex = -1;
        Scen->RandomNumber = Random2Class(seed);
        // With three types the draw of the second gives the first.
        Random2Class oracle = Scen->RandomNumber;
        int type = oracle(0, Verdites.Count() - 1);
        if (type == 1) type = 0;
        ASSERT_TRUE(Pick(CRATE_VERDITE));
        int stages = 0;
        for (int y = CY - 4; y <= CY + 4; ++y) {
            for (int x = CX - 4; x <= CX + 4; ++x) {
                if (At(x, y).Verdite_Type_Here() < 0) continue;
                EXPECT_EQ(At(x, y).Verdite_Type_Here(), type);
                EXPECT_LE(std::abs(x - CX), 3);
                EXPECT_LE(std::abs(y - CY), 3);
                stages += At(x, y).OverlayData;
            }
        }
        EXPECT_GE(At(CX, CY).Verdite_Type_Here(), 0) << "the crate's own cell";
        EXPECT_GE(stages, 11);
        EXPECT_LE(stages, 21);
    }
}

TEST_F(Crates, UpgradesTakeOnlyUnupgradedTechnosAndAVeteranCratePromotes) {
    UnitClass* near = Put(new UnitClass(Tank, Own), CX + 1, CY);
    near->ArmorMultiplier = 1.5;
    Arguments[CRATE_ARMOR] = 2.0;
    ASSERT_TRUE(Pick(CRATE_ARMOR));
    EXPECT_EQ(Picker->ArmorMultiplier, 2.0);
    EXPECT_EQ(near->ArmorMultiplier, 1.5) << "upgraded once only";
    ASSERT_TRUE(Pick(CRATE_ARMOR));
    EXPECT_EQ(Picker->ArmorMultiplier, 2.0);
    ASSERT_EQ(Announcer().Count(), 1) << "the second crate upgraded nothing";
    EXPECT_EQ(Announcer()[0], "EVA_UnitArmorUpgraded");

    // Speed leaves aircraft alone.
    AircraftClass plane(nullptr, Own);
    plane.Location = Centre(CX, CY + 1);
    DisplayClass::Layer[LAYER_GROUND].Add(&plane);
    Arguments[CRATE_SPEED] = 1.25;
    ASSERT_TRUE(Pick(CRATE_SPEED));
    EXPECT_EQ(Picker->SpeedMultiplier, 1.25);
    EXPECT_EQ(near->SpeedMultiplier, 1.25);
    EXPECT_EQ(plane.SpeedMultiplier, 1.0);
    DisplayClass::Layer[LAYER_GROUND].Delete(&plane);

    // 1.5 promotions round up to two: a rookie ends elite, a veteran too.
    near->Veterancy.Set_Veteran(true);
    Arguments[CRATE_VETERAN] = 1.5;
    ASSERT_TRUE(Pick(CRATE_VETERAN));
    EXPECT_TRUE(Picker->Veterancy.Is_Elite());
    EXPECT_TRUE(near->Veterancy.Is_Elite());
    Picker->Veterancy.Set_Dumbass(true);
    Arguments[CRATE_VETERAN] = 1.0;
    ASSERT_TRUE(Pick(CRATE_VETERAN));
    EXPECT_TRUE(Picker->Veterancy.Is_Rookie()) << "below rookie: one step up";
}

// Explosives hurt the picker and blast five points scattered up to 512 leptons around the crate;
// napalm burns halfway between the picker and the crate.
TEST_F(Crates, ExplosivesBlastAroundTheCrateAndNapalmBurnsHalfwayToThePicker) {
    WarheadTypeClass* c4 = WarheadTypeClass::Find_Or_Make("DCRATEC4");
    WarheadTypeClass* flame = WarheadTypeClass::Find_Or_Make("DCRATEFIRE");
    Rule->C4Warhead = c4;
    Rule->FlameDamage = flame;
    AnimTypeClass* boom = AnimTypeClass::Find_Or_Make("DCRATEBOOM");
    c4->AnimList.Add(boom);
    Picker->Strength = 300;
    Arguments[CRATE_EXPLOSION] = 40.9;
    ASSERT_TRUE(Pick(CRATE_EXPLOSION));
    EXPECT_EQ(Picker->Strength, 260);
    // Each of the five blasts shows the warhead's animation at its own point.
    int shown = 0;
    for (int i = 0; i < Anims.Count(); ++i) {
        if (Anims[i]->Type != boom) continue;
        ++shown;
        int const dx = Anims[i]->Location.X - Centre(CX, CY).X, dy = Anims[i]->Location.Y - Centre(CX, CY).Y;
        EXPECT_LE(dx * dx + dy * dy, 513 * 513) << i;
    }
    EXPECT_EQ(shown, 5);

    // Napalm burns halfway between the picker on (39, 40) and the crate on (40, 40): 128 leptons
    // west of the crate's centre, which a half-cell blast reaches from the crate's own cell.
    flame->CellSpread = 0.5f;
    std::vector<tv2test::TreeHit> hits;
    void const* tree = new tv2test::RecordingTree(TerrainTypeClass::Find_Or_Make("DFIRETREE"),
                                                  Cell(short(CX), short(CY)), &hits);
    Arguments[CRATE_NAPALM] = 25;
    ASSERT_TRUE(Pick(CRATE_NAPALM));
    EXPECT_EQ(Picker->Strength, 210)
        << "25 from the napalm itself and 25 from the blast, which reaches it too";
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Tree, tree);
    EXPECT_EQ(hits[0].Damage, 25);
    EXPECT_EQ(hits[0].Distance, 128);
    EXPECT_EQ(hits[0].Warhead, flame);
    while (Terrains.Count() > 0) delete Terrains[Terrains.Count() - 1];
}

// A crate's trigger that deletes the picker leaves the crate; the picker's house may be passive.
TEST_F(Crates, ACrateTriggerThatDeletesThePickerLeavesTheCrate) {
    OverlayTypes[40]->IsCrateTrigger = true;
    tv2test::TestTag tag;
    Picker->AttachedTag = &tag;
    Picker->IsAlive = false;
    int const springs = TagSpringCalls;
    EXPECT_FALSE(Pick(CRATE_MONEY));
    EXPECT_EQ(TagSpringCalls, springs + 1);
    EXPECT_EQ(At(CX, CY).OverlayTypeIndex, 40);
    EXPECT_FALSE(Scen->CrateTaken);
    Picker->IsAlive = true;
    EXPECT_TRUE(Pick(CRATE_MONEY));
    EXPECT_TRUE(Scen->CrateTaken);
    EXPECT_EQ(At(CX, CY).OverlayTypeIndex, -1);
    Picker->AttachedTag = nullptr;
    OverlayTypes[40]->IsCrateTrigger = false;

    // Nothing, no crate, or an overlay that is no crate: true and nothing changes.
    EXPECT_TRUE(At(CX, CY).Goodie_Check(nullptr));
    At(CX, CY).OverlayTypeIndex = 0;
    EXPECT_TRUE(At(CX, CY).Goodie_Check(Picker));
    EXPECT_EQ(At(CX, CY).OverlayTypeIndex, 0);
}

} // namespace
