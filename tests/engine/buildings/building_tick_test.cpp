// A building's frame driven step by step: its power share and online test, the power switch,
// queued states, cash, repairs and the sell switch, its animation slots and damage fires.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "tests/engine/map/test_maps.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment and deletes it.
auto* const building_tick_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace building_tick_test {

// The techno layer's frame is not the building's to test: the hook leaves it out and notes the
// target the building still held when it ran.
inline AbstractClass* TargetAtTechnoAI = nullptr;
// Stands in for the techno frame through the Building_Techno_AI pointer. A target dropped earlier
// in the building's frame is noted as null, one dropped later is still seen here.
inline void No_Techno_AI(BuildingClass& building) {
    TargetAtTechnoAI = building.Target;
}

// The techno layer's half of the repair test is not the building's: a computer building that
// passes it.
struct RepairableBuilding : BuildingClass {
    using BuildingClass::BuildingClass;
    // With this answer fixed, what Repair_AI does depends on its own tests of money, lock, damage
    // and intelligence. The real Can_Repair is checked on a plain BuildingClass at the end of the
    // computer's repair test.
    bool Can_Repair() const override { return true; }
};

// The world shared by the frame tests. Make and Counted keep lists of what a test built, and
// TearDown undoes the hand-set marks, deletes the buildings and only then removes the houses they
// point to. Rules are set to round numbers so that results can be worked out by hand.
struct BuildingTick : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(50, 50);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
        tv2test::Clear_Land();
        GameActive = true;
        // While this is non-zero, Begin_Mode enters every state at once, so the tests of queued
        // states need it at zero.
        ScenarioInit = 0;
        Frame = 0;
        // The speed enters the normalised animation rates: at 2 a rate of 12 becomes 32.
        Options.GameSpeed = 2;
        // With the usual strength of 100, the yellow share lies at 50 and the red share at 25. The
        // tests pick strengths on both sides of these, such as 60, 50, 30 and 20.
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Rule->RepairRate = 0.016;
        Rule->RepairStep = 10;
        Rule->RepairPercent = 0.5;
        Rule->RepairSell = 3;
        Rule->SellBack = 2;
        Rule->CreditReserve = 1000;
        // Two distinct ids, so that a test can tell a scolding from a click by the number in
        // HeardSounds.
        Rule->ScoldSound = 41;
        Rule->GenericClick = 42;
        Own = new HouseClass(nullptr);
        Other = new HouseClass(nullptr);
        // The hook is a global pointer, so the previous one is kept and put back in TearDown;
        // otherwise later suites would run without the techno frame.
        saved_hook = Building_Techno_AI;
        Building_Techno_AI = No_Techno_AI;
        tv2test::HeardSounds.Clear();
        Announcer().Clear();
        HouseFactoryUpdates.Clear();
        // Must be paired with GetCapturedStderr in TearDown, because GoogleTest allows only one
        // capture of stderr at a time.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        Building_Techno_AI = saved_hook;
        // These were marked as standing on the map without ever being placed, so the marks are
        // taken back before the buildings are deleted.
        for (BuildingClass* building : counted) {
            building->IsOnMap = false;
            building->IsInLimbo = true;
        }
        counted.clear();
        for (BuildingClass* building : made) {
            // The entries can be invented addresses from Overpower, so they have to be gone before
            // a destructor runs.
            building->Overpowerers.Clear();
            delete building;
        }
        made.clear();
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        while (SuperWeapons.Count() > 0) delete SuperWeapons[SuperWeapons.Count() - 1];
        // The houses go last because buildings and super weapons were made with a pointer to them.
        delete Own;
        delete Other;
        PlayerPtr = nullptr;
        GameActive = false;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        Frame = 0;
        RulesWorld::TearDown();
    }

    // A 1x1 type of that strength and power (negative: a drain).
    BuildingTypeClass* Type(char const* id, int strength = 100, int power = 0) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = strength;
        // One signed number fills two fields: -40 gives a bonus of 0 and a drain of 40, and 0
        // clears both. Only strength and power are written here, so a test that asks for the same
        // id again must reset any other field it relies on.
        type->PowerBonus = power > 0 ? power : 0;
        type->PowerDrain = power < 0 ? -power : 0;
        return type;
    }
    // A building of the type for the house, standing in its cell's middle but kept off the map.
    template <class T = BuildingClass> T* Make(BuildingTypeClass* type, HouseClass* house) {
        // T lets a test put in a subclass with one answer fixed, such as RepairableBuilding or
        // CloakLookBuilding. The building belongs to the fixture through made; a test that deletes
        // it itself must first take it out of that list, or TearDown deletes it a second time.
        T* building = new T(type, house);
        building->Location = Coord(20 * 256 + 128, 20 * 256 + 128, 0);
        house->Buildings.Add(building);
        // No placement code runs, so the owner is asked for a power recount by hand.
        house->IsPowerRecalcNeeded = true;
        made.push_back(building);
        return building;
    }
    // The building counts in its owner's power as a placed one does.
    BuildingClass* Counted(BuildingClass* building) {
        building->IsOnMap = true;
        building->IsInLimbo = false;
        counted.push_back(building);
        return building;
    }
    // The owner's frame recounts what was flagged before anyone reads its power.
    void Recount() {
        // Only Own is recounted. A test that wants the totals of another house has to call
        // Recalc_Power_Drain on it.
        if (Own->IsPowerRecalcNeeded) Own->Recalc_Power_Drain();
    }
    // An animation type of `end` stages that steps every frame.
    static AnimTypeClass* Kind(char const* name, int end = 8) {
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name);
        type->Rate = 1;
        type->End = end;
        type->LoopEnd = end;
        type->LoopCount = 1;
        type->Layer = LAYER_GROUND;
        return type;
    }
    static void Name_Slot(BuildingTypeClass* type, BAnimType slot, char const* normal,
                          char const* damaged = "", char const* garrisoned = "") {
        // Names that are left out are written as empty strings, which stand for a slot without
        // that look. strncpy pads with zeros, so a shorter name leaves nothing of a longer one
        // behind.
        BuildingAnimData& data = type->BuildingAnim[slot];
        std::strncpy(data.Name, normal, sizeof data.Name - 1);
        std::strncpy(data.DamagedName, damaged, sizeof data.DamagedName - 1);
        std::strncpy(data.GarrisonedName, garrisoned, sizeof data.GarrisonedName - 1);
    }
    // The overpowering soldiers only count here: stand-in entries, cleared before the building goes.
    static void Overpower(BuildingClass* building, int count) {
        // The list is cleared first, so the call sets the number and does not add to it: 1 and
        // then 2 leaves two entries, not three. The addresses are distinct and non-null but point
        // to no object, so only the count may be used.
        building->Overpowerers.Clear();
        for (int i = 0; i < count; i++)
            building->Overpowerers.Add(reinterpret_cast<InfantryClass*>(0x1000 + 16 * i));
    }
    static std::string Anim_Name(AnimClass const* anim) {
        // An empty slot gives an empty string, so a comparison fails with a readable name and does
        // not crash on a null pointer.
        return anim != nullptr && anim->Type != nullptr ? anim->Type->IDName : "";
    }

    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    // Every building from Make that TearDown still has to delete.
    std::vector<BuildingClass*> made;
    // The subset of made whose map marks were set by Counted and must be undone first.
    std::vector<BuildingClass*> counted;
    void (*saved_hook)(BuildingClass&) = nullptr;
    std::string log;
};

// ---- power ----

TEST_F(BuildingTick, OutputScalesWithHealthTruncatedAndDrainDoesNot) {
    // Output is bonus times health, cut off: 100 of 300 strength gives 33 from 100, and 99 of 100
    // gives 0 from 1. Drain stays 40 even at 10 of 100 strength. Switching off brings both to 0.
    struct Case {
        int type_strength, strength, power;
        bool on;
        int output, drain;
    } const cases[] = {
        {100, 100, 100, true, 100, 0}, {100, 50, 100, true, 50, 0}, {300, 100, 100, true, 33, 0},
        {100, 100, 100, false, 0, 0},  {100, 50, -40, true, 0, 40}, {100, 10, -40, true, 0, 40},
        {100, 100, -40, false, 0, 0},  {100, 99, 1, true, 0, 0},
    };
    for (Case const& c : cases) {
        // The id is built from strength and power, so cases that agree in both share a type and
        // write the same values to it again.
        BuildingClass* plant =
            Make(Type(("PLANT" + std::to_string(c.type_strength) + "_" + std::to_string(c.power)).c_str(),
                      c.type_strength, c.power),
                 Own);
        plant->Strength = c.strength;
        plant->IsOn = c.on;
        EXPECT_EQ(plant->Power_Output(), c.output)
            << c.strength << "/" << c.type_strength << " of " << c.power;
        EXPECT_EQ(plant->Power_Drain(), c.drain) << c.strength << "/" << c.type_strength << " of " << c.power;
    }
}

TEST_F(BuildingTick, ExtrasAndUpgradesAddBeforeTheHealthScaling) {
    BuildingTypeClass* plant = Type("XPLANT", 100, 100);
    plant->ExtraPowerBonus = 50;
    plant->ExtraPowerDrain = 7;
    BuildingTypeClass* booster = Type("XBOOST", 100, 20);
    BuildingClass* building = Make(plant, Own);
    building->Strength = 50;
    building->ExtraPowerBonusOn = true;
    building->ExtraPowerDrainOn = true;
    // The upgrade sits in slot 1 with slot 0 empty and a count of 1. The count therefore cannot
    // serve as the bound of a walk over the slots: stopping after slot 0 would lose the booster's
    // 20.
    building->Upgrades[1] = booster;
    building->UpgradeCount = 1;
    // (100 + 50 + 20) at half health; the drain is the type's 0 plus the extra 7.
    EXPECT_EQ(building->Power_Output(), 85);
    EXPECT_EQ(building->Power_Drain(), 7);
    // A count of 0 leaves the upgrade slots unread.
    building->UpgradeCount = 0;
    // Without the booster the sum is 100 + 50, halved to 75.
    EXPECT_EQ(building->Power_Output(), 75);
}

TEST_F(BuildingTick, AbsorbedPassengersAddTheirExtraOutputInTheExpansionOnly) {
    BuildingTypeClass* type = Type("ABSORB", 100, 100);
#if TV2_EDITION_QM
    type->UnitAbsorb = true;
#endif
    type->ExtraPowerBonus = 50;
    BuildingClass* building = Make(type, Own);
    // Only the count is set; no passengers stand behind it. In the expansion the result is 100 + 3
    // * 50 = 250, and half of that at half strength. In the base game the passengers add nothing,
    // and the type's extra bonus is not switched on either, so 100 remains.
    building->Cargo.PassengerCount = 3;
#if TV2_EDITION_QM
    EXPECT_EQ(building->Power_Output(), 250);
    building->Strength = 50;
    EXPECT_EQ(building->Power_Output(), 125);
#else
    EXPECT_EQ(building->Power_Output(), 100);
#endif
    // Back to zero before the building is deleted, since the count has no passenger objects to
    // match it.
    building->Cargo.PassengerCount = 0;
}

TEST_F(BuildingTick, TheOnlineTestTakesSwitchPulseStrengthPowerAndEngineerInTurn) {
    BuildingTypeClass* consumer = Type("CONSUMER", 100, -50);
    consumer->Powered = true;
    // Starts without TogglePower because that flag decides between the editions at low power.
    consumer->TogglePower = false;
    BuildingTypeClass* plant = Type("SMALLPLANT", 100, 25);
    BuildingClass* user = Counted(Make(consumer, Own));
    BuildingClass* source = Counted(Make(plant, Own));
    Recount();
    EXPECT_EQ(Own->Power_Output(), 25);
    EXPECT_EQ(Own->Power_Drain(), 50);
    EXPECT_DOUBLE_EQ(Own->Power_Fraction(), 0.5);
    // Below full power: offline in the expansion; the base game asks for TogglePower too.
    EXPECT_EQ(user->IsPowerOnline(), TV2_EDITION_QM == 0);
    consumer->TogglePower = true;
    EXPECT_FALSE(user->IsPowerOnline());
    // Two overpowering soldiers hold it; one does not.
    Overpower(user, 1);
    EXPECT_FALSE(user->IsPowerOnline());
    Overpower(user, 2);
    EXPECT_TRUE(user->IsPowerOnline());
    Overpower(user, 0);
    // Back at exactly full power.
    source->Strength = 100;
    // An output of 50 against a drain of 50 gives a fraction of exactly 1.0, which must count as
    // enough. The change is made on the type, which tells no house, so the recount is flagged by
    // hand.
    plant->PowerBonus = 50;
    Own->IsPowerRecalcNeeded = true;
    Recount();
    EXPECT_DOUBLE_EQ(Own->Power_Fraction(), 1.0);
    EXPECT_TRUE(user->IsPowerOnline());

    // Switched off: only two overpowering soldiers keep it working.
    user->IsOn = false;
    // IsOn was written directly and not through Turn_Off, so the house's fraction stays at 1.0 and
    // the switch alone explains the result.
    EXPECT_FALSE(user->IsPowerOnline());
    Overpower(user, 1);
    EXPECT_FALSE(user->IsPowerOnline());
    Overpower(user, 2);
    EXPECT_TRUE(user->IsPowerOnline());
    Overpower(user, 0);
    user->IsOn = true;

    // From here each cause is undone before the next is set, so every refusal rests on a single
    // condition.
    user->EmpRemaining = 5;
    EXPECT_FALSE(user->IsPowerOnline());
    user->EmpRemaining = 0;
    user->Strength = 0;
    EXPECT_FALSE(user->IsPowerOnline());
    user->Strength = 100;

    // This type is not Powered, so neither the house's power nor the switch rules of the consumer
    // come into it; only the missing engineer keeps the hut offline.
    BuildingClass* hut = Make(Type("ENGHUT"), Own);
    hut->Class->NeedsEngineer = true;
    EXPECT_FALSE(hut->IsPowerOnline());
    hut->HasEngineer = true;
    EXPECT_TRUE(hut->IsPowerOnline());
}

#if TV2_EDITION_QM
TEST_F(BuildingTick, AnOutageTakesSpeciallyPoweredBuildingsOfflineAndSoDoTheEndingMissions) {
    BuildingTypeClass* type = Type("SPECIAL");
    type->PoweredSpecial = true;
    BuildingClass* building = Make(type, Own);
    EXPECT_TRUE(building->IsPowerOnline());
    // The timer is started on frame 0 and the frame does not advance, so it is still running when
    // the building is asked.
    Own->PowerBlackoutTimer = 30;
    EXPECT_FALSE(building->IsPowerOnline());
    Own->PowerBlackoutTimer = 0;
    Own->IsPowerDrained = true;
    EXPECT_FALSE(building->IsPowerOnline());
    Own->IsPowerDrained = false;
    // Both outage causes are cleared by now, so the mission alone takes the building offline.
    building->Set_Mission(MISSION_SELLING);
    EXPECT_FALSE(building->IsPowerOnline());
}
#endif

TEST_F(BuildingTick, TheSwitchActsOnlyOnWhatCanBeSwitchedAndTellsThePlayerAndTheFactories) {
    PlayerPtr = Own;
    // The spoken messages are expected only for the player's own house, so both the player pointer
    // and the control flag are set.
    Own->PlayerControl = true;
    BuildingClass* plant = Make(Type("ONLYPOWER", 100, 100), Own);
    // Cleared so that the flag, if found set afterwards, can only come from the switch. The
    // refused call must leave it clear, and the factory's call must set it.
    Own->IsRecalcNeeded = false;
    plant->Turn_Off();
    EXPECT_TRUE(plant->IsOn) << "a building that only produces cannot be switched off";
    EXPECT_EQ(Announcer().Count(), 0);
    EXPECT_FALSE(Own->IsRecalcNeeded);

    BuildingTypeClass* factory_type = Type("SWFACTORY", 100, -30);
    // Kind and naval flag are passed on with the factory update, so both are set here to be
    // recognised in the HouseFactoryUpdate below.
    factory_type->Factory = RTTI_UNITTYPE;
    factory_type->Naval = true;
    BuildingClass* factory = Make(factory_type, Own);
    factory->Turn_Off();
    EXPECT_FALSE(factory->IsOn);
    EXPECT_FALSE(factory->PoweredEffectsOn);
    EXPECT_TRUE(Own->IsPowerRecalcNeeded);
    EXPECT_TRUE(Own->IsRadarRecalcNeeded);
    EXPECT_TRUE(Own->IsRecalcNeeded);
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(Announcer()[0], "EVA_BuildingOffLine");
    ASSERT_EQ(HouseFactoryUpdates.Count(), 1);
    EXPECT_EQ(HouseFactoryUpdates[0], (HouseFactoryUpdate{Own, RTTI_UNITTYPE, true}));
    // A building that is switched off drains nothing, which is why the switch has to ask for a
    // recount.
    EXPECT_EQ(factory->Power_Drain(), 0);

    // A pulse keeps it off.
    factory->EmpRemaining = 10;
    // The refused call must also be silent: after both calls to Turn_On only one further message
    // and one further factory update are counted.
    factory->Turn_On();
    EXPECT_FALSE(factory->IsOn);
    factory->EmpRemaining = 0;
    factory->Turn_On();
    EXPECT_TRUE(factory->IsOn);
    EXPECT_TRUE(factory->PoweredEffectsOn);
    ASSERT_EQ(Announcer().Count(), 2);
    EXPECT_EQ(Announcer()[1], "EVA_BuildingOnLine");
    EXPECT_EQ(HouseFactoryUpdates.Count(), 2);

    // The computer's building switches without a word.
    BuildingClass* theirs = Make(factory_type, Other);
    // The factory updates are still expected for the computer, one for each switch, taking the
    // count from 2 to 4, while the announcements stay at 2.
    theirs->Turn_Off();
    theirs->Turn_On();
    EXPECT_EQ(Announcer().Count(), 2);
    EXPECT_EQ(HouseFactoryUpdates.Count(), 4);
}

// The house's totals and every building's online state after each of 500 seeded changes, against
// the python model's.
TEST_F(BuildingTick, AGeneratedBaseFollowsThePowerModelThroughFiveHundredChanges) {
    int const count = 30;
    // The seed is fixed, so a failing run can be repeated exactly. The edition is passed along
    // because the online rules differ between the two.
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/python3", POWER_MODEL, "1066", TV2_EDITION_QM ? "qm" : "tv2",
                            std::to_string(count), "500"});
    // The child's output is shown on failure, so an error in the model itself can be read in the
    // test log.
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::vector<BuildingClass*> base;
    size_t started = 0;
    int changes = 0;
    int wrong = 0;
    // Each line is one record. T makes a type and its building, S gives the buildings their
    // starting strength, switch and soldiers in the order they were made, C changes one field of
    // one building, and E holds the expected totals with one digit per building.
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        char tag = 0;
        in >> tag;
        if (tag == 'T') {
            int power = 0, strength = 0, powered = 0, toggle = 0;
            in >> power >> strength >> powered >> toggle;
            BuildingTypeClass* type = Type(("MODEL" + std::to_string(base.size())).c_str(), strength, power);
            type->Powered = powered != 0;
            type->TogglePower = toggle != 0;
            // The position in base is the building's number in the model. S records, C records and
            // the digits of E all rely on this order.
            base.push_back(Counted(Make(type, Own)));
        } else if (tag == 'S') {
            int strength = 0, on = 0, over = 0;
            in >> strength >> on >> over;
            // S records carry no index, so a running counter pairs them with the buildings. An
            // excess record makes at() throw instead of writing past the end.
            BuildingClass* building = base.at(started++);
            building->Strength = strength;
            building->IsOn = on != 0;
            Overpower(building, over);
        } else if (tag == 'C') {
            int index = 0, value = 0;
            std::string field;
            in >> index >> field >> value;
            BuildingClass* building = base.at(size_t(index));
            if (field == "strength") {
                building->Strength = value;
                // As the frame does when the strength moved.
                Own->IsPowerRecalcNeeded = true;
            } else if (field == "on") {
                // Changes go through the real switch and not straight into IsOn, so its refusals,
                // such as for a building that only produces, are compared with the model as well.
                if (value != 0) {
                    building->Turn_On();
                } else {
                    building->Turn_Off();
                }
            } else {
                Overpower(building, value);
            }
            changes++;
        } else if (tag == 'E') {
            int output = 0, drain = 0;
            std::string flags;
            in >> output >> drain >> flags;
            // The loop below indexes flags up to count, so a shorter string must stop the test
            // here.
            ASSERT_EQ(int(flags.size()), count) << line;
            // Changes only flag the house; without the recount the totals would still be those
            // before the change.
            Recount();
            // Totals and online states are folded into one result, so a single wrong building is
            // enough to fail this record.
            bool same = Own->Power_Output() == output && Own->Power_Drain() == drain;
            for (int i = 0; i < count; i++)
                same = same && base[size_t(i)]->IsPowerOnline() == (flags[size_t(i)] == '1');
            // Every mismatch is counted, but only the first five are printed, since one early
            // difference tends to repeat through the following records.
            if (!same && wrong++ < 5) {
                ADD_FAILURE() << "after change " << changes << ": house " << Own->Power_Output() << "/"
                              << Own->Power_Drain() << ", model " << line;
            }
        }
    }
    // Guards against a model that printed too little: with no records at all, wrong would be 0 and
    // the test would otherwise pass.
    EXPECT_EQ(changes, 500);
    EXPECT_EQ(wrong, 0);
}

// ---- the state machine ----

TEST_F(BuildingTick, StatesWaitForTheNextFrameExceptConstructionAndNormaliseAsEachPathSays) {
    BuildingTypeClass* type = Type("STATES");
    // In these triples the first number is the stage a state starts on and the third its rate, as
    // the checks below read them back: idle starts on 10 at rate 12, construction on 0 at rate 3.
    type->Anims[BSTATE_CONSTRUCTION] = {0, 10, 3};
    type->Anims[BSTATE_IDLE] = {10, 4, 12};
    type->Anims[BSTATE_ACTIVE] = {20, 6, 12};
    struct Case {
        bool normalized;
        int begin_rate, queued_rate;
    } const cases[] = {
        // At speed 2, 12 becomes 12 * 8 / 3 = 32 when normalised.
        {false, 12, 32},
        {true, 32, 32},
    };
    for (Case const& c : cases) {
        type->Normalized = c.normalized;
        // A new building for each case, because only one that has no state yet enters idle at
        // once.
        BuildingClass* building = Make(type, Own);
        // The first state is entered at once.
        building->Begin_Mode(BSTATE_IDLE);
        EXPECT_EQ(building->BState, BSTATE_IDLE);
        EXPECT_EQ(building->Stage.Rate, c.begin_rate) << c.normalized;
        EXPECT_EQ(building->Stage.Fetch_Stage(), 10);
        // The building now has a state, so this one is only queued, and AI has to be called for it
        // to take effect.
        building->Begin_Mode(BSTATE_ACTIVE);
        EXPECT_EQ(building->BState, BSTATE_IDLE) << "waits for the frame";
        EXPECT_EQ(building->QueuedBState, BSTATE_ACTIVE);
        building->AI();
        EXPECT_EQ(building->BState, BSTATE_ACTIVE);
        EXPECT_EQ(building->QueuedBState, BSTATE_NONE);
        EXPECT_EQ(building->Stage.Rate, 12) << "an active state is never normalised in the frame";
        EXPECT_EQ(building->Stage.Fetch_Stage(), 20);

        // A queued idle state is normalised in the frame, whatever the type says.
        building->Begin_Mode(BSTATE_IDLE);
        // Still active until the next frame, even though idle is the state it began with.
        EXPECT_EQ(building->BState, BSTATE_ACTIVE);
        building->AI();
        EXPECT_EQ(building->BState, BSTATE_IDLE);
        EXPECT_EQ(building->Stage.Rate, c.queued_rate) << c.normalized;

        // Construction takes effect at once and is never normalised there.
        building->Begin_Mode(BSTATE_CONSTRUCTION);
        // The queue must be empty as well, or the next frame would replace the construction state.
        EXPECT_EQ(building->BState, BSTATE_CONSTRUCTION);
        EXPECT_EQ(building->QueuedBState, BSTATE_NONE);
        EXPECT_EQ(building->Stage.Rate, 3);
        EXPECT_EQ(building->Stage.Fetch_Stage(), 0);
    }
    // While a scenario loads every state is entered at once.
    BuildingClass* loading = Make(type, Own);
    // Gives the building its first state, so that the next call would normally be queued and the
    // immediate change can be put down to ScenarioInit.
    loading->Begin_Mode(BSTATE_IDLE);
    ScenarioInit = 1;
    loading->Begin_Mode(BSTATE_ACTIVE);
    ScenarioInit = 0;
    EXPECT_EQ(loading->BState, BSTATE_ACTIVE);
}

TEST_F(BuildingTick, TheWorkingSoundFollowsTheOnlineStateAndAHealthChangeAsksForARecount) {
    BuildingTypeClass* type = Type("HUMMER", 100, -20);
    type->Powered = true;
    type->TogglePower = true;
    type->WorkingSound = 7;
    type->NotWorkingSound = 8;
    BuildingClass* plant = Counted(Make(Type("HUMPLANT", 100, 50), Own));
    BuildingClass* building = Counted(Make(type, Own));
    // The plant gives 50 against a drain of 20, so the consumer starts out with full power.
    Recount();
    // WasOnline is still false on the first frame, so being online counts as a change and the
    // working sound plays.
    building->AI();
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 7);
    EXPECT_TRUE(building->WasOnline);
    building->AI();
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1) << "no change, no new sound";
    // The plant's loss takes the consumer below full power.
    plant->Strength = 30;
    // 50 at 30 of 100 strength gives 15 against a drain of 20, a fraction of 0.75. The recount has
    // to come before the frame, which reads the house's totals.
    Own->IsPowerRecalcNeeded = true;
    Recount();
    building->AI();
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 8);
    EXPECT_FALSE(building->WasOnline);

    // The frame notes a changed strength for the owner's next recount.
    Recount();
    // Cleared here, as the recount just before has cleared the recalculation flag, so both flags
    // can be seen to come from the strength change.
    Own->IsPowerDisplayStale = false;
    building->Strength = 60;
    building->AI();
    EXPECT_TRUE(Own->IsPowerRecalcNeeded);
    EXPECT_TRUE(Own->IsPowerDisplayStale);
    EXPECT_EQ(building->LastStrength, 60);
    // The recount clears the flag, and LastStrength now equals the strength, so the second frame
    // has no reason to set it again.
    Recount();
    building->AI();
    EXPECT_FALSE(Own->IsPowerRecalcNeeded) << "an unchanged strength asks nothing";
}

TEST_F(BuildingTick, CashIsPaidOrDrainedEachPeriodWhilePoweredAndNeverForAPassiveOwner) {
    // This country and its house belong to this test alone, so it must also clean them up before
    // the fixture's TearDown runs.
    HouseTypeClass* passive_country = HouseTypeClass::Find_Or_Make("PASSIVELAND");
    passive_country->MultiplayPassive = true;
    HouseClass* passive = new HouseClass(passive_country);
    struct Case {
        int amount;
        HouseClass* house;
        bool powered;
        int balance_after;
    } const cases[] = {
        {-50, Own, true, 1000 - 3 * 50}, {25, Own, true, 1000 + 3 * 25}, {0, Own, true, 1000},
        {-50, Own, false, 1000},         {-50, passive, true, 1000},
    };
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type("CASHBOX");
        type->ProduceCashAmount = c.amount;
        type->ProduceCashDelay = 10;
        BuildingClass* building = Make(type, c.house);
        // The unpowered case is switched off, which takes it offline whatever the house's power
        // may be.
        building->IsOn = c.powered;
        type->Powered = true;
        type->PowerDrain = c.powered ? 0 : 5;
        c.house->Balance = 1000;
        Frame = 0;
        building->CashTimer = 10;
        std::vector<int> paid;
        for (int f = 0; f < 30; f++) {
            Frame = f;
            // Watching the start of the timer rather than the balance also catches restarts that
            // pay nothing. The zero amount, the unpowered building and the passive owner must all
            // restart on the same frames as the others.
            int const started = building->CashTimer.StartedAt;
            building->AI();
            if (building->CashTimer.StartedAt != started) paid.push_back(f);
        }
        // The timer restarts when one frame is left: frames 9, 18 and 27.
        EXPECT_EQ(paid, (std::vector<int>{9, 18, 27})) << c.amount;
        EXPECT_EQ(c.house->Balance, c.balance_after) << c.amount << " powered " << c.powered;
        EXPECT_EQ(building->CashTimer.Delay, 10);
    }
    // The passive house is deleted below, so its buildings have to go first. They are set to null
    // and erased after the loop, since removing entries while walking the vector would invalidate
    // the iteration.
    for (BuildingClass*& building : made) {
        if (building->House == passive) {
            delete building;
            building = nullptr;
        }
    }
    std::erase(made, nullptr);
    delete passive;
}

TEST_F(BuildingTick, AWarpedBuildingKeepsOnlyItsFirstStepsAndDropsItsTarget) {
    BuildingTypeClass* type = Type("WARPED");
    type->ProduceCashAmount = 100;
    type->ProduceCashDelay = 5;
    type->Anims[BSTATE_IDLE] = {0, 4, 1};
    BuildingClass* building = Make(type, Own);
    BuildingClass* target = Make(Type("WTARGET"), Other);
    building->Begin_Mode(BSTATE_IDLE);
    // Idle was entered at once, so this stays in the queue and shows whether the step that takes
    // up queued states was reached.
    building->Begin_Mode(BSTATE_ACTIVE);
    // The timer restarts with one frame left, so this frame would pay 100 if the cash step ran.
    building->CashTimer = 1;
    building->Target = target;
    building->BeingWarpedOut = true;
    Own->Balance = 0;
    // 40 of 100 is below the yellow share, which gives the fire test something to switch on, and
    // differs from LastStrength, which would ask for a recount if that step ran.
    building->Strength = 40;
    building->AI();
    EXPECT_EQ(building->Target, nullptr);
    EXPECT_TRUE(building->DamageFiresOn) << "the fire test still runs";
    EXPECT_EQ(building->Power_Output(), 0);
    EXPECT_EQ(Own->Balance, 0) << "no cash";
    EXPECT_EQ(building->QueuedBState, BSTATE_ACTIVE) << "no queued state";
    EXPECT_EQ(building->LastStrength, 0) << "no power recount";

    // The sparkle: every 24th frame, or per occupant position on frames where frame + i is.
    Rule->ChronoSparkle1 = Kind("WSPARKLE");
    struct Case {
        // Without occupants, frame 48 is a multiple of 24 and 47 is not. With three positions,
        // frame 46 sparkles through 46 + 2 = 48 and frame 48 through 48 + 0, while 45, 46 and 47
        // all miss at frame 45. Only the occupants' sparkles are checked for a depth of -200.
        int occupants, frame, sparkles, z_adjust;
    } const cases[] = {{0, 48, 1, 0}, {0, 47, 0, 0}, {3, 46, 1, -200}, {3, 45, 0, 0}, {3, 48, 1, -200}};
    for (Case const& c : cases) {
        type->MaxNumberOccupants = c.occupants;
        Frame = c.frame;
        // Earlier sparkles may still be in the list, so the difference is compared, not the total.
        int const before = ::Anims.Count();
        building->AI();
        ASSERT_EQ(::Anims.Count() - before, c.sparkles) << c.occupants << " at " << c.frame;
        if (c.sparkles > 0) {
            EXPECT_EQ(::Anims[::Anims.Count() - 1]->Type, Rule->ChronoSparkle1);
            if (c.z_adjust != 0) {
                EXPECT_EQ(::Anims[::Anims.Count() - 1]->ZAdjust, c.z_adjust);
            }
        }
    }
    building->BeingWarpedOut = false;
}

TEST_F(BuildingTick, ASamSiteDropsAGroundedTargetBeforeTheTechnoFrame) {
    BuildingTypeClass* sam = Type("SAMSITE");
    sam->SAM = true;
    BuildingClass* grounded = Make(Type("GROUNDED"), Other);
    // Both sites hold the same grounded building. The hook's note is compared and not Target after
    // the frame, because only the note separates a drop before the techno frame from one in a
    // later step.
    for (bool is_sam : {true, false}) {
        BuildingClass* site = Make(is_sam ? sam : Type("GUNSITE"), Own);
        site->Target = grounded;
        TargetAtTechnoAI = nullptr;
        site->AI();
        EXPECT_EQ(TargetAtTechnoAI, is_sam ? nullptr : grounded) << is_sam;
        // The site outlives this round, so it lets go of the target before the next one and before
        // teardown.
        site->Target = nullptr;
    }
}

TEST_F(BuildingTick, AnAirborneTargetOutOfRangeIsKeptAndDroppedOnceItLands) {
    AircraftTypeClass* plane_type = new AircraftTypeClass("BTPLANE");
    plane_type->Locomotor = CLSID{};
    AircraftClass* plane = new AircraftClass(plane_type, Other);
    // The plane is marked as on the map without being placed; the mark is removed again before it
    // is deleted.
    plane->IsOnMap = true;
    BuildingClass* tower = Make(Type("UNARMED"), Own);
    struct Case {
        int height;
        bool kept;
    } const cases[] = {{1000, true}, {0, false}};
    for (Case const& c : cases) {
        plane->Location = Coord(40 * 256 + 128, 40 * 256 + 128, c.height);
        // Set again for each height, so that the landed case does not depend on what the airborne
        // one left behind.
        tower->Target = plane;
        tower->AI();
        EXPECT_EQ(tower->Target, c.kept ? plane : nullptr) << c.height;
    }
    tower->Target = nullptr;
    plane->IsOnMap = false;
    delete plane;
}

TEST_F(BuildingTick, AmmunitionRefillsAndAnIdleGattlingSpinsDown) {
    BuildingTypeClass* type = Type("SPINNER");
    type->Ammo = 6;
    BuildingClass* building = Make(type, Own);
    building->Ammo = 0;
    building->AI();
    // One frame fills the count from 0 to the type's full 6, not one round at a time.
    EXPECT_EQ(building->Ammo, 6);
    type->Hospital = true;
    building->Ammo = 0;
    building->AI();
    EXPECT_EQ(building->Ammo, 0) << "a hospital keeps its count";
    type->Hospital = false;
#if TV2_EDITION_QM
    type->IsGattling = true;
    type->RateDown = 10;
    // Stage 1 holds as long as the value does not fall below stage 0's threshold: 35 - 10 = 25
    // keeps it, 25 - 10 = 15 drops to stage 0.
    type->Stage[0] = 20;
    type->Stage[1] = 40;
    // With the delay at 30 the wheel begins to slow only past 35 idle frames, so the cases sit on
    // 35 and 36.
    Rule->GuardAreaTargetingDelay = 30;
    struct Case {
        int value, stage, last_fire;
        // The last number is how far TurretAnimFrame moves in one frame: 2 when the value is above
        // 0 before and after the spin-down, 1 when it reaches 0 in between, and 0 when it was 0
        // already. A value of 5 less 10 stops at 0 and does not go negative.
        int value_after, stage_after, frames_after;
    } const cases[] = {
        // Idle for 36 frames: 25 - 10 falls below stage 0's 20.
        {25, 1, 1000 - 36, 15, 0, 2},
        {35, 1, 1000 - 36, 25, 1, 2},
        // Fired 35 frames ago: not yet idle long enough.
        {25, 1, 1000 - 35, 25, 1, 2},
        // Spun down to nothing: counted once, before.
        {5, 0, 0, 0, 0, 1},
        {0, 0, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        // Set before last_fire is used, since the idle time is the distance between the two: 1000
        // - 964 = 36 frames.
        Frame = 1000;
        building->GattlingValue = c.value;
        building->GattlingStage = c.stage;
        building->TurretAnimFrame = 0;
        building->LastFireFrame = c.last_fire;
        building->AI();
        EXPECT_EQ(building->GattlingValue, c.value_after) << c.value << " " << c.last_fire;
        EXPECT_EQ(building->GattlingStage, c.stage_after) << c.value << " " << c.last_fire;
        EXPECT_EQ(building->TurretAnimFrame, c.frames_after) << c.value << " " << c.last_fire;
    }
#endif
}

TEST_F(BuildingTick, RadioSlotsFollowTheDocksWithAtLeastOne) {
    for (int docks : {0, 1, 3}) {
        BuildingTypeClass* type = Type(("DOCKS" + std::to_string(docks)).c_str());
        type->NumberOfDocks = docks;
        BuildingClass* building = Make(type, Own);
        // 0 and 1 docks both give one slot, so that a building without docks can still hold one
        // radio contact; 3 docks give three.
        EXPECT_EQ(building->Links.Length(), docks > 1 ? docks : 1) << docks;
    }
}

TEST_F(BuildingTick, InitTakesStrengthAmmunitionAndTheBuildupFlag) {
    BuildingTypeClass* type = Type("INITED", 250);
    type->Ammo = 4;
    // -1 means that the building starts with the type's full Ammo, here 4. Any count from
    // InitialAmmo itself, such as the 2 below, is taken as it stands.
    type->InitialAmmo = -1;
    std::strcpy(type->Buildup, "INITEDMK");
    BuildingClass* building = Make(type, Own);
    EXPECT_EQ(building->Strength, 250);
    EXPECT_EQ(building->Ammo, 4);
    EXPECT_TRUE(building->HasBuildup);
    EXPECT_TRUE(building->AISellable);
    type->InitialAmmo = 2;
    EXPECT_EQ(Make(type, Own)->Ammo, 2);
    EXPECT_EQ(building->PredictedStrength, 250);
}

// Buildup art is loaded on demand: a new building lets go of it where the art asks for that.
TEST_F(BuildingTick, InitLetsGoOfTheBuildupArtOnlyWhereItMayBeFreed) {
    static char const art[16] = {};
    // The bytes are never read as shapes; only whether the type still holds the pointer matters.
    ShapeSet const* const held = reinterpret_cast<ShapeSet const*>(art);
    struct Case {
        char const* id;
        char const* buildup;
        bool free;
        bool kept;
    };
    // The third case has FreeBuildup set but no buildup name, and keeps its pointer: the flag
    // alone is not enough to let go.
    for (Case const& c : {Case{"FREEDMK", "FREEDMKX", true, false}, Case{"KEPTMK", "KEPTMKX", false, true},
                          Case{"NOMK", "", true, true}}) {
        BuildingTypeClass* type = Type(c.id);
        std::strcpy(type->Buildup, c.buildup);
        type->FreeBuildup = c.free;
        type->BuildupData = held;
        // The art is a static array and not memory the type allocated, so nothing may try to free
        // it.
        type->BuildupAllocated = false;
        Make(type, Own);
        EXPECT_EQ(type->BuildupData != nullptr, c.kept) << c.id;
        // The type stays behind after this test, so it must not go on pointing to the art.
        type->BuildupData = nullptr;
    }
}

#if TV2_EDITION_QM
// The scenario hands out the secret labs' prizes from the global list: a lab is in it from its
// making to its end, and only a lab.
TEST_F(BuildingTick, ASecretLabIsListedFromItsMakingToItsEnd) {
    // Emptied so that the counts and positions below come from this test's buildings alone.
    SecretLabs.Clear();
    BuildingTypeClass* lab = Type("SECRETLB");
    lab->SecretLab = true;
    BuildingTypeClass* plain = Type("NOTSECRT");
    BuildingClass* first = Make(lab, Own);
    Make(plain, Own);
    BuildingClass* second = Make(lab, Other);
    ASSERT_EQ(SecretLabs.Count(), 2);
    EXPECT_EQ(SecretLabs[0], first);
    EXPECT_EQ(SecretLabs[1], second);
    // The test deletes this building itself, so it has to leave made first. It is taken out of the
    // owner's list too, where Make had entered it by hand.
    made.erase(std::find(made.begin(), made.end(), first));
    Own->Buildings.Delete(first);
    delete first;
    ASSERT_EQ(SecretLabs.Count(), 1);
    EXPECT_EQ(SecretLabs[0], second);
    made.erase(std::find(made.begin(), made.end(), second));
    Other->Buildings.Delete(second);
    delete second;
    EXPECT_EQ(SecretLabs.Count(), 0);
}
#endif

// ---- repair and selling ----

TEST_F(BuildingTick, RepairStepsOnTheRateFramesAndStopsAtFullStrength) {
    BuildingTypeClass* type = Type("REPAIRED");
    type->Cost = 200;
    type->ClickRepairable = true;
    BuildingClass* building = Make(type, Own);
    building->Strength = 50;
    building->PredictedStrength = 50;
    Own->Balance = 10000;
    building->IsRepairing = true;
    std::vector<int> steps;
    for (int f = 0; f <= 30; f++) {
        Frame = f;
        int const before = building->Strength;
        // Called on every frame from 0 to 30; Repair_AI decides by itself which of them are rate
        // frames.
        building->Repair_AI();
        if (building->Strength != before) steps.push_back(f);
    }
    // 0.016 minutes is 14 frames; each step is 10 points for 200 / 10 * 0.5 credits.
    EXPECT_EQ(steps, (std::vector<int>{0, 14, 28}));
    // Three steps of 10 on top of 50.
    EXPECT_EQ(building->Strength, 80);
    // The foreseen strength that targeting reads rises with each step too.
    EXPECT_EQ(building->PredictedStrength, 100 - 50 + 30);
    EXPECT_EQ(Own->Balance, 10000 - 3 * 10);

    // Short of money the switch goes off and nothing is spent.
    Own->Balance = 5;
    // 42 is 3 * 14 and thus a rate frame, so the step is due and only the missing money stops it:
    // 5 credits against a price of 10.
    Frame = 42;
    building->Repair_AI();
    EXPECT_FALSE(building->IsRepairing);
    EXPECT_EQ(building->Strength, 80);
    EXPECT_EQ(Own->Balance, 5);

    // A rate below one frame steps only on frame 0.
    Rule->RepairRate = 0.001;
    Own->Balance = 1000;
    building->IsRepairing = true;
    // 0.001 minutes is 0.9 of a frame, cut to 0, and a period of 0 must not be used as a divisor.
    // None of these frames may step, not even 900, a whole minute.
    for (int f : {1, 7, 900}) {
        Frame = f;
        building->Repair_AI();
    }
    EXPECT_EQ(building->Strength, 80);
    Frame = 0;
    building->Repair_AI();
    EXPECT_EQ(building->Strength, 90);
}

// A new building's two sound controllers track what is played into them, so that its destructor
// can stop a buildup or working sound that is still playing.
TEST_F(BuildingTick, ANewBuildingsSoundControllersTrackTheirSounds) {
    BuildingClass* building = Make(Type("SOUNDED"), Own);
    for (AudioController* controller : {&building->BuildupSound, &building->WorkingSoundLoop}) {
        EXPECT_EQ(controller->Event, nullptr);
        EXPECT_EQ(controller->GetEvent(), nullptr);
        // Any sound id will do; what matters is that the controller is handed over with it and
        // afterwards reports a running event.
        VocClass::PlayAt(41, building->Location, controller);
        EXPECT_NE(controller->GetEvent(), nullptr) << "the played sound is tracked";
        // Stopped before the loop goes on, so that no event still refers to the controller when
        // the building is deleted.
        controller->Stop();
        EXPECT_EQ(controller->GetEvent(), nullptr);
    }
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
}

TEST_F(BuildingTick, SwitchingOnAtFullStrengthScoldsThenOneMoreStepIsPaid) {
    PlayerPtr = Own;
    Own->PlayerControl = true;
    BuildingTypeClass* type = Type("WHOLE");
    type->Cost = 200;
    type->ClickRepairable = true;
    BuildingClass* building = Make(type, Own);
    Own->Balance = 100;
    // 1 asks for repair on. At full strength the player hears the scold sound, yet the switch does
    // go on and stays on until the next rate frame.
    building->Repair(1);
    EXPECT_TRUE(building->IsRepairing);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 41);
    EXPECT_EQ(Announcer().Count(), 0);
    // The next rate frame. The step costs its 10 credits although nothing can be gained, strength
    // and foreseen strength are held at 100, and reaching full strength turns the switch off.
    Frame = 14;
    building->Repair_AI();
    EXPECT_FALSE(building->IsRepairing);
    EXPECT_EQ(building->Strength, 100);
    EXPECT_EQ(Own->Balance, 90);
    EXPECT_EQ(building->PredictedStrength, 100);

    // Switching off clicks; switching off again does nothing.
    building->IsRepairing = true;
    // 0 asks for repair off. Only an actual change clicks, so the second call leaves the sound
    // count at 2.
    building->Repair(0);
    EXPECT_FALSE(building->IsRepairing);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 42);
    building->Repair(0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 2);
    // A toggle flips; the computer's building makes no sound.
    BuildingClass* theirs = Make(type, Other);
    // -1 flips the switch, on with the first call and off with the second. The owner here is not
    // the player, so neither call adds a sound.
    theirs->Repair(-1);
    EXPECT_TRUE(theirs->IsRepairing);
    theirs->Repair(-1);
    EXPECT_FALSE(theirs->IsRepairing);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 2);
}

TEST_F(BuildingTick, TheComputerRepairsWithMoneyToSpareAndSellsWhenShort) {
    BuildingTypeClass* plain = Type("AIPLAIN", 100);
    plain->Cost = 200;
    plain->ClickRepairable = true;
    std::strcpy(plain->Buildup, "AIPLAINMK");
    BuildingTypeClass* yard = Type("AIYARD", 100);
    yard->ClickRepairable = true;
    yard->Factory = RTTI_BUILDINGTYPE;
    std::strcpy(yard->Buildup, "AIYARDMK");
    // Every difficulty gets the same delay, so the range checked below holds whichever one the
    // house uses.
    for (DifficultyClass& diff : Rule->Diff) diff.RepairDelay = 0.02;
    // 5 is enough for the computer to look after its buildings; near the end CurrentIQ drops to 2,
    // which is not.
    Other->CurrentIQ = 5;
    Other->Static.IQ = 5;
    Other->Static.TechLevel = 60;

    // Enough money: one repair starts and the repair timer runs.
    Other->Balance = 5000;
    BuildingClass* first = Make<RepairableBuilding>(plain, Other);
    BuildingClass* second = Make<RepairableBuilding>(plain, Other);
    // Both buildings qualify equally, so the order of the two calls decides which of them gets the
    // single repair.
    first->AIRepairable = second->AIRepairable = true;
    first->Strength = second->Strength = 20;
    // Not a multiple of the 14 rate frames, so starting a repair is not mixed up with a repair
    // step.
    Frame = 1;
    first->Repair_AI();
    second->Repair_AI();
    EXPECT_TRUE(first->IsRepairing);
    EXPECT_FALSE(second->IsRepairing) << "one repair at a time";
    // The lock is kept by the house, not by the building, which is how the first repair holds back
    // the second.
    EXPECT_TRUE(Other->IsRepairLocked);
    // RepairDelay 0.02 minutes: between 4 and 36 frames.
    EXPECT_GE(Other->RepairTimer.Delay, 4);
    EXPECT_LE(Other->RepairTimer.Delay, 36);

    // The house lets the next repair start once its timer ran out.
    int const wait = Other->RepairTimer.Delay;
    // The timer was started on frame 1, so one frame of it is left here. The wait is at least 4,
    // so the lock must still hold.
    Frame = 1 + wait - 1;
    Other->AI();
    EXPECT_EQ(Other->IsRepairLocked, wait > 1);
    Frame = 1 + wait;
    Other->AI();
    EXPECT_FALSE(Other->IsRepairLocked);
    second->Repair_AI();
    EXPECT_TRUE(second->IsRepairing);

    // Short of money: no repair, but a hurt building that was attacked is sold.
    Other->Balance = 10;
    // Released by hand, so that the missing money and not the lock is the reason why no repair
    // starts.
    Other->IsRepairLocked = false;
    BuildingClass* hurt = Make<RepairableBuilding>(plain, Other);
    hurt->AIRepairable = true;
    // 20 of 100 is below the red share of 0.25, which the sale requires together with an earlier
    // attack.
    hurt->Strength = 20;
    hurt->HasBeenAttacked = true;
    hurt->Repair_AI();
    EXPECT_FALSE(hurt->IsRepairing);
    EXPECT_EQ(hurt->Get_Mission(), MISSION_SELLING);

    // Never a construction yard, never one above the red share, never one not attacked.
    BuildingClass* yard_building = Make<RepairableBuilding>(yard, Other);
    yard_building->Strength = 20;
    yard_building->HasBeenAttacked = true;
    BuildingClass* healthy = Make<RepairableBuilding>(plain, Other);
    // 30 of 100 lies just above the red share, so this one is kept although it was attacked.
    healthy->Strength = 30;
    healthy->HasBeenAttacked = true;
    BuildingClass* unattacked = Make<RepairableBuilding>(plain, Other);
    unattacked->Strength = 20;
    // Each of the three fails exactly one condition of the sale: the yard by its type, the healthy
    // one by its strength, the last by never having been attacked.
    for (BuildingClass* kept : {yard_building, healthy, unattacked}) {
        kept->Repair_AI();
        EXPECT_NE(kept->Get_Mission(), MISSION_SELLING) << kept->Strength;
    }
    // Nor one a trigger watches.
    BuildingClass* tagged = Make<RepairableBuilding>(plain, Other);
    tagged->Strength = 20;
    tagged->HasBeenAttacked = true;
    // Any non-null value marks the building as watched. The address points to no tag, so it is
    // cleared again before the building is deleted.
    tagged->AttachedTag = reinterpret_cast<TagClass*>(0x3000);
    tagged->Repair_AI();
    EXPECT_NE(tagged->Get_Mission(), MISSION_SELLING);
    tagged->AttachedTag = nullptr;
    // Below its repair level the computer does neither.
    Other->CurrentIQ = 2;
    BuildingClass* dull = Make<RepairableBuilding>(plain, Other);
    dull->Strength = 20;
    dull->HasBeenAttacked = true;
    dull->Repair_AI();
    EXPECT_NE(dull->Get_Mission(), MISSION_SELLING);

    // The building's own half of the repair test: alive and click-repairable.
    BuildingClass* own_test = Make(plain, Other);
    // A plain BuildingClass, so the real test runs. First strength 0 refuses the repair, then the
    // type's cleared flag does so at strength 50.
    own_test->Strength = 0;
    EXPECT_FALSE(own_test->Can_Repair());
    own_test->Strength = 50;
    plain->ClickRepairable = false;
    EXPECT_FALSE(own_test->Can_Repair());
}

TEST_F(BuildingTick, SellingIsRefusedWithPlantedExplosivesAndFirestormWallsWhileTheFirestormIsUp) {
    PlayerPtr = Own;
    Own->PlayerControl = true;
    BuildingTypeClass* type = Type("SELLABLE");
    std::strcpy(type->Buildup, "SELLABLEMK");
    BuildingClass* building = Make(type, Own);
    building->HasC4 = true;
    // 1 asks for a sale. The planted charge refuses it without starting the mission and without a
    // sound.
    building->Sell_Back(1);
    EXPECT_NE(building->Get_Mission(), MISSION_SELLING);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    building->Sell_Back(0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0) << "0 only acknowledges a sale";
    // HasC4 is still set here. The charge stops a request of 1 but not -1, which starts the sale
    // and plays the click.
    building->Sell_Back(-1);
    EXPECT_EQ(building->Get_Mission(), MISSION_SELLING);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 42);
    EXPECT_FALSE(building->Can_Demolish()) << "already selling";

    BuildingClass* fresh = Make(type, Own);
    EXPECT_TRUE(fresh->Can_Demolish());
    // The state is written directly, then put back, so that the Unsellable check after it stands
    // on its own.
    fresh->BState = BSTATE_CONSTRUCTION;
    EXPECT_FALSE(fresh->Can_Demolish());
    fresh->BState = BSTATE_IDLE;
    type->Unsellable = true;
    EXPECT_FALSE(fresh->Can_Demolish());
    type->Unsellable = false;

    BuildingTypeClass* wall = Type("FSWALL");
    wall->FirestormWall = true;
    BuildingClass* segment = Make(wall, Own);
    // The wall can be sold as long as the firestorm is down; the owner's flag below is the only
    // thing that changes.
    EXPECT_TRUE(segment->Can_Demolish());
    Own->IsFirestormActive = true;
    EXPECT_FALSE(segment->Can_Demolish());
}

// ---- animations ----

TEST_F(BuildingTick, DamageFiresStopAtTheFirstUnsetOffset) {
    Rule->DamageFireTypes.Add(Kind("DFIRE1"));
    Rule->DamageFireTypes.Add(Kind("DFIRE2"));
    BuildingTypeClass* type = Type("BURNING");
    type->DamageFireOffsets[0] = Point2D{4, 6};
    type->DamageFireOffsets[1] = Point2D{-8, 2};
    // A point of 0, 0 counts as unset and ends the list, so the fourth offset is never reached
    // although it has a value.
    type->DamageFireOffsets[2] = Point2D{0, 0};
    type->DamageFireOffsets[3] = Point2D{9, 9};
    BuildingClass* building = Make(type, Own);
    building->Create_Damage_Fires();
    ASSERT_NE(building->DamageFires[0], nullptr);
    ASSERT_NE(building->DamageFires[1], nullptr);
    for (int i = 2; i < 8; i++) EXPECT_EQ(building->DamageFires[i], nullptr) << i;
    // The two fires take consecutive entries of the list from a random start.
    EXPECT_NE(building->DamageFires[0]->Type, building->DamageFires[1]->Type);
    // z = 3 * (y - 15 * (1 + 1)) / 2 rounded down: 6 gives -36 and -46; 2 gives -42 and -52.
    EXPECT_EQ(building->DamageFires[0]->ZAdjust, -46);
    EXPECT_EQ(building->DamageFires[1]->ZAdjust, -52);
    // The frame's fire test removes them once the building is healthy again.
    building->DamageFiresOn = true;
    building->AI();
    EXPECT_FALSE(building->DamageFiresOn);
    EXPECT_EQ(building->DamageFires[0], nullptr);
    // Exactly half strength already counts as damaged: the yellow share itself belongs to the
    // burning side.
    building->Strength = 50;
    building->AI();
    EXPECT_TRUE(building->DamageFiresOn);
    EXPECT_NE(building->DamageFires[0], nullptr);
}

TEST_F(BuildingTick, ADyingAnimationLeavesItsSlotAndItsFirePosition) {
    Rule->DamageFireTypes.Add(Kind("DFIREX"));
    BuildingTypeClass* type = Type("LEAVING");
    type->DamageFireOffsets[0] = Point2D{4, 6};
    Name_Slot(type, BANIM_IDLE, "LEAVEIDLE");
    Kind("LEAVEIDLE");
    BuildingClass* building = Make(type, Own);
    building->PlayAnim("LEAVEIDLE", BANIM_IDLE, false, false, 0);
    building->Create_Damage_Fires();
    ASSERT_NE(building->Anims[BANIM_IDLE], nullptr);
    ASSERT_NE(building->DamageFires[0], nullptr);
    // Deleting the animation directly must empty the building's slot. A pointer left behind would
    // be used after its object is gone, by the frame and by Remove_Damage_Fires below.
    delete building->Anims[BANIM_IDLE];
    delete building->DamageFires[0];
    EXPECT_EQ(building->Anims[BANIM_IDLE], nullptr);
    EXPECT_EQ(building->DamageFires[0], nullptr);
    // The frame goes on without them.
    building->AI();
    building->Remove_Damage_Fires();
}

TEST_F(BuildingTick, ARefineryShowsItsFillLevelInTheFourActiveSlots) {
    BuildingTypeClass* type = Type("REFINE");
    type->Refinery = true;
    type->Storage = 100;
    Name_Slot(type, BANIM_ACTIVE_1, "RFILL0");
    Name_Slot(type, BANIM_ACTIVE_2, "RFILL1");
    Name_Slot(type, BANIM_ACTIVE_3, "RFILL2");
    Name_Slot(type, BANIM_ACTIVE_4, "RFILL3");
    for (char const* name : {"RFILL0", "RFILL1", "RFILL2", "RFILL3"}) Kind(name);
    BuildingClass* refinery = Make(type, Own);
    struct Step {
        float stored;
        int level;
        BAnimType shown;
    } const steps[] = {{30, 1, BANIM_ACTIVE_2},
                       {55, 2, BANIM_ACTIVE_3},
                       {75, 3, BANIM_ACTIVE_4},
                       {100, 4, BANIM_ACTIVE_4},
                       {0, 0, BANIM_ACTIVE_1}};
    for (Step const& step : steps) {
        refinery->VerditeStorage.Amounts[0] = step.stored;
        refinery->Animation_AI();
        EXPECT_EQ(refinery->FillLevel, step.level) << step.stored;
        // Every slot is looked at, so an older fill animation that was not removed would fail the
        // test.
        for (int slot = BANIM_ACTIVE_1; slot <= BANIM_ACTIVE_4; slot++) {
            EXPECT_EQ(refinery->Anims[slot] != nullptr, slot == step.shown)
                << step.stored << " slot " << slot;
        }
    }
}

TEST_F(BuildingTick, ASiloRoundsItsFillToTheNearestQuarter) {
    BuildingTypeClass* type = Type("SILO");
    type->SiloDamage = true;
    type->Storage = 100;
    Name_Slot(type, BANIM_SPECIAL_1, "SILOFILL");
    Kind("SILOFILL");
    BuildingClass* silo = Make(type, Own);
    struct Step {
        float stored;
        int stage;
    } const steps[] = {{12, -1}, {13, 1}, {37, 1}, {38, 2}, {62, 2}, {63, 3}, {100, 3}, {0, -1}};
    for (Step const& step : steps) {
        silo->VerditeStorage.Amounts[0] = step.stored;
        silo->Animation_AI();
        AnimClass const* anim = silo->Anims[BANIM_SPECIAL_1];
        if (step.stage < 0) {
            // An empty silo holds no animation at all rather than one at stage 0, and the last
            // step shows that it is removed again.
            EXPECT_EQ(anim, nullptr) << step.stored;
        } else {
            ASSERT_NE(anim, nullptr) << step.stored;
            EXPECT_EQ(anim->Fetch_Stage(), step.stage) << step.stored;
        }
    }
}

// A building whose look is its cloak alone: hidden when cloaked, solid otherwise (the buildings'
// own look, with fog and sensors, is drawn elsewhere).
struct CloakLookBuilding : BuildingClass {
    using BuildingClass::BuildingClass;
    VisualType Visual_Character(bool, HouseClass const*) const override {
        // Neither argument is looked at, so the result is the same for whoever is watching.
        return CloakState == 2 ? VISUAL_UNSEEN : VISUAL_SOLID;
    }
};

TEST_F(BuildingTick, SlotsTakeTheHiddenTranslucencyAndPauseWithThePowerOnTheirFrame) {
    BuildingTypeClass* type = Type("GLOWING", 100, -10);
    type->Powered = true;
    Name_Slot(type, BANIM_IDLE, "GLOWIDLE");
    Name_Slot(type, BANIM_ACTIVE_1, "GLOWACT");
    type->BuildingAnim[BANIM_ACTIVE_1].Powered = true;
    type->BuildingAnim[BANIM_IDLE].Powered = false;
    Kind("GLOWIDLE");
    Kind("GLOWACT");
    BuildingClass* building = Make<CloakLookBuilding>(type, Own);
    building->PlayAnim("GLOWIDLE", BANIM_IDLE, false, false, 0);
    building->PlayAnim("GLOWACT", BANIM_ACTIVE_1, false, false, 0);
    building->Set_Anim_Translucency(15);
    EXPECT_EQ(building->Anims[BANIM_IDLE]->TranslucencyLevel, 15);
    building->CloakState = 2;
    // While the building is unseen, a request for 15 becomes 16. The 7 requested afterwards passes
    // through unchanged, so only that one level is raised.
    building->Set_Anim_Translucency(15);
    EXPECT_EQ(building->Anims[BANIM_IDLE]->TranslucencyLevel, 16);
    EXPECT_EQ(building->Anims[BANIM_ACTIVE_1]->TranslucencyLevel, 16);
    building->Set_Anim_Translucency(7);
    EXPECT_EQ(building->Anims[BANIM_ACTIVE_1]->TranslucencyLevel, 7);
    building->CloakState = 0;

    AnimClass* active = building->Anims[BANIM_ACTIVE_1];
    // A stage other than the first, so that an animation restarted by the pause would be noticed.
    active->Set_Stage(5);
    // Only the slot whose data says Powered is stopped, and the animation object stays in its
    // slot, keeping its stage until it runs again.
    building->Disable_Powered_Anims();
    EXPECT_TRUE(active->IsDisabled);
    EXPECT_FALSE(building->Anims[BANIM_IDLE]->IsDisabled);
    EXPECT_EQ(building->Anims[BANIM_ACTIVE_1], active);
    EXPECT_EQ(active->Fetch_Stage(), 5);
    building->Enable_Powered_Anims();
    EXPECT_FALSE(active->IsDisabled);
    EXPECT_EQ(active->Fetch_Stage(), 5);

    // Switched off, the effects stop; a slot started meanwhile begins paused.
    type->TogglePower = true;
    building->Turn_Off();
    EXPECT_TRUE(active->IsDisabled);
    // Playing into an occupied slot puts a new animation there, so the slot is read again
    // afterwards and the old pointer is not used.
    building->PlayAnim("GLOWACT", BANIM_ACTIVE_1, false, false, 0);
    EXPECT_TRUE(building->Anims[BANIM_ACTIVE_1]->IsDisabled);
    EXPECT_EQ(building->Anims[BANIM_ACTIVE_1]->Fetch_Stage(), 5) << "the replacement continues the old frame";
}

TEST_F(BuildingTick, DamagedAndGarrisonedLooksReplaceTheSlotsFromTheirFrame) {
    BuildingTypeClass* type = Type("LOOKS");
    Name_Slot(type, BANIM_IDLE, "LKIDLE", "LKIDLED", "LKIDLEG");
    Name_Slot(type, BANIM_ACTIVE_1, "LKACT", "LKACTD", "LKACTG");
    Name_Slot(type, BANIM_SPECIAL_1, "LKSPEC", "", "");
    for (char const* name : {"LKIDLE", "LKIDLED", "LKIDLEG", "LKACT", "LKACTD", "LKACTG", "LKSPEC"})
        Kind(name);
    BuildingClass* building = Make(type, Own);
    building->PlayAnim("LKIDLE", BANIM_IDLE, false, false, 0);
    building->PlayAnim("LKACT", BANIM_ACTIVE_1, false, false, 0);
    building->PlayAnim("LKSPEC", BANIM_SPECIAL_1, false, false, 0);
    // Marks the position, so that each replacement can be seen to continue at stage 3 and not from
    // the start.
    building->Anims[BANIM_IDLE]->Set_Stage(3);
    building->Set_Anim_Damage_State(true);
    EXPECT_TRUE(building->IsDamagedLook);
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_IDLE]), "LKIDLED");
    EXPECT_EQ(building->Anims[BANIM_IDLE]->Fetch_Stage(), 3);
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_ACTIVE_1]), "LKACTD");
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_SPECIAL_1]), "LKSPEC")
        << "an empty damaged name leaves the slot";
    building->Set_Anim_Damage_State(false);
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_IDLE]), "LKIDLE");

    // Occupants bring the garrisoned look at the next refresh; damage wins over them.
    building->Occupants.Add(reinterpret_cast<InfantryClass*>(0x2000));
    building->Refresh_State_Animations();
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_IDLE]), "LKIDLEG");
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_ACTIVE_1]), "LKACTG");
    // The occupant is still inside at 40 of 100 strength, so both looks apply and the damaged one
    // has to win.
    building->Strength = 40;
    building->Refresh_State_Animations();
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_IDLE]), "LKIDLED");
    // The occupant is an invented address, so it is removed before the building is deleted.
    building->Occupants.Clear();

    // An unknown name leaves the slot as it was.
    AnimClass* before = building->Anims[BANIM_IDLE];
    EXPECT_FALSE(building->PlayAnim("NOSUCHANIM", BANIM_IDLE, true, false, 0));
    EXPECT_EQ(building->Anims[BANIM_IDLE], before);
}

TEST_F(BuildingTick, OnlyASuperAnimationThatRanToItsEndStartsItsFollowUp) {
    BuildingTypeClass* type = Type("SUPERBLD");
    Name_Slot(type, BANIM_SUPER_2, "SUP2");
    Name_Slot(type, BANIM_SUPER_3, "SUP3");
    Kind("SUP2");
    Kind("SUP3");
    BuildingClass* building = Make(type, Own);
    building->PlayAnim("SUP2", BANIM_SUPER_2, false, false, 0);
    AnimClass* replaced = building->Anims[BANIM_SUPER_2];
    // Detach_Anim is called directly, without the animation having finished, as when it is
    // replaced. The slot is emptied and no follow-up starts.
    building->Detach_Anim(replaced);
    EXPECT_EQ(building->Anims[BANIM_SUPER_2], nullptr);
    EXPECT_EQ(building->Anims[BANIM_SUPER_3], nullptr);
    // Detaching only empties the slot; the animation still exists and is deleted here.
    delete replaced;

    building->PlayAnim("SUP2", BANIM_SUPER_2, false, false, 0);
    AnimClass* finished = building->Anims[BANIM_SUPER_2];
    // This flag is the only difference from the first half, and so what makes the third super slot
    // start.
    finished->IsFinished = true;
    building->Detach_Anim(finished);
    EXPECT_EQ(Anim_Name(building->Anims[BANIM_SUPER_3]), "SUP3");
    delete finished;
}

TEST_F(BuildingTick, TheChargeSwapsSuperAnimationsOnlyWithinTheChargedTime) {
    SuperWeaponTypeClass* weapon_type = new SuperWeaponTypeClass("CHARGEDSW");
    BuildingTypeClass* type = Type("SWBLD");
    // The type refers to its weapon by position in the global list, not by pointer.
    type->SuperWeapon = SuperWeaponTypes.ID(weapon_type);
    Name_Slot(type, BANIM_SUPER_1, "SWCHG1");
    Name_Slot(type, BANIM_SUPER_2, "SWCHG2");
    Kind("SWCHG1");
    Kind("SWCHG2");
    SuperClass* super = new SuperClass(weapon_type, Own);
    struct Case {
        float charged_time;
        int frames_left;
        bool swapped;
    } const cases[] = {{2.0f, 2 * 900 + 899, true}, {2.0f, 3 * 900, false}, {991.0f, 0, false}};
    for (Case const& c : cases) {
        type->ChargedAnimTime = c.charged_time;
        super->ChargeTimer = c.frames_left;
        // A new building for each case, so that a swap from an earlier one cannot be mistaken for
        // this one's.
        BuildingClass* building = Make(type, Own);
        building->PlayAnim("SWCHG1", BANIM_SUPER_1, false, false, 0);
        building->Animation_AI();
        EXPECT_EQ(building->Anims[BANIM_SUPER_2] != nullptr, c.swapped)
            << c.charged_time << " " << c.frames_left;
        EXPECT_EQ(building->Anims[BANIM_SUPER_1] == nullptr, c.swapped);
    }
}

} // namespace building_tick_test

namespace building_tick_test {

#if !TV2_EDITION_QM
// A corner of a raised firestorm wall draws once every eighth frame and flickers on the first draw
// whose low four bits are clear; while the flicker runs, and on straight pieces, nothing is drawn.
TEST_F(BuildingTick, AFirestormCornerFlickersOnADrawOfOneInSixteenOneAtATime) {
    // 400 stages at one per frame, so the flicker is still running through the 80 frames watched
    // at the end.
    AnimTypeClass* idle = Kind("FSIDLETEST", 400);
    Rule->FirestormIdleAnim = idle;
    BuildingTypeClass* type = Type("FSWALLT");
    type->FirestormWall = true;
    Own->IsFirestormActive = true;
    // Both positions move when a number is taken, so equal generators mean that nothing was drawn
    // in between.
    auto same = [](Random2Class const& a, Random2Class const& b) {
        return a.Position == b.Position && a.TapPosition == b.TapPosition;
    };

    // Straight pieces (low bits 5 and 10) and a wall whose firestorm is down never draw.
    struct Quiet {
        int frame;
        bool active;
    };
    // 0x25 has low bits 5, so the higher bits must not turn a straight piece into a corner. The
    // last entry is a corner shape, kept quiet by the inactive firestorm alone.
    for (Quiet const q : {Quiet{5, true}, Quiet{10, true}, Quiet{0x25, true}, Quiet{3, false}}) {
        BuildingClass* wall = Make(type, Own);
        wall->FirestormWallFrame = q.frame;
        Own->IsFirestormActive = q.active;
        Random2Class const before = Scen->RandomNumber;
        // 160 frames hold 20 frames on which a corner could draw, so a single wrong draw would
        // move the generator.
        for (int f = 0; f < 160; f++) {
            Frame = f;
            wall->AI();
        }
        EXPECT_TRUE(same(before, Scen->RandomNumber)) << q.frame;
        EXPECT_EQ(wall->Anims[BANIM_SPECIAL_2], nullptr) << q.frame;
    }

    Own->IsFirestormActive = true;
    BuildingClass* corner = Make(type, Own);
    corner->FirestormWallFrame = 3;
    // A copy of the scenario's generator: drawing from it foretells the corner's numbers without
    // disturbing the real sequence.
    Random2Class model = Scen->RandomNumber;
    int expected = -1;
    int draws = 0;
    // One draw for every eighth frame, up to 1000 draws. The first number with its low four bits
    // clear gives the frame on which the flicker must appear.
    for (int f = 0; f < 8 * 1000 && expected < 0; f += 8) {
        draws++;
        if ((model() & 0xF) == 0) expected = f;
    }
    ASSERT_GE(expected, 0);
    int first = -1;
    // Every frame is run and not just each eighth, so a draw on any frame between them would shift
    // the sequence and be noticed.
    for (int f = 0; f <= expected; f++) {
        Frame = f;
        corner->AI();
        if (first < 0 && corner->Anims[BANIM_SPECIAL_2] != nullptr) first = f;
    }
    EXPECT_EQ(first, expected) << draws << " draws";
    AnimClass const* flicker = corner->Anims[BANIM_SPECIAL_2];
    ASSERT_NE(flicker, nullptr);
    EXPECT_EQ(flicker->Type, idle);
    Coord const centre = corner->Center_Coord();
    EXPECT_EQ(flicker->Location.X, centre.X - 740);
    EXPECT_EQ(flicker->Location.Y, centre.Y - 740);
    EXPECT_EQ(flicker->ZAdjust, -10);
    // The corner has taken exactly as many numbers as the model, including the one that started
    // the flicker.
    EXPECT_TRUE(same(model, Scen->RandomNumber));
    // These 80 frames contain ten on which a corner without a flicker would draw. The unchanged
    // generator and the same pointer show that it waits for the running one to end.
    for (int f = expected + 1; f <= expected + 80; f++) {
        Frame = f;
        corner->AI();
    }
    EXPECT_EQ(corner->Anims[BANIM_SPECIAL_2], flicker);
    EXPECT_TRUE(same(model, Scen->RandomNumber));
    // The rule is a global setting, so it must not keep pointing to this test's animation type.
    Rule->FirestormIdleAnim = nullptr;
}
#endif

// The smoke of a damaged building goes out with the repair step that lifts it above the yellow
// share, not before.
TEST_F(BuildingTick, RepairPutsOutTheDamageSmokeAboveTheYellowShare) {
    BuildingTypeClass* type = Type("SMOKING");
    type->Cost = 200;
    type->ClickRepairable = true;
    BuildingClass* building = Make(type, Own);
    building->Strength = 40;
    Own->Balance = 10000;
    ParticleSystemTypeClass* kind = ParticleSystemTypeClass::Find_Or_Make("TESTBSMOKE");
#if TV2_EDITION_QM
    ParticleSystemClass* smoke =
        new ParticleSystemClass(kind, building->Location, nullptr, building, COORD_NONE, nullptr);
#else
    ParticleSystemClass* smoke =
        new ParticleSystemClass(kind, building->Location, nullptr, building, COORD_NONE);
#endif
    // The smoke is attached by hand, since no damage was dealt that could have started it.
    building->DamageParticleSystem = smoke;
    building->IsRepairing = true;
    Frame = 0;
    building->Repair_AI(); // 50 of 100: at the yellow share, still smoking
    EXPECT_EQ(building->Strength, 50);
    EXPECT_EQ(building->DamageParticleSystem, smoke);
    EXPECT_FALSE(smoke->ToDelete);
    // The next rate frame after 0, on which the second step of 10 is due.
    Frame = 14;
    building->Repair_AI(); // 60 of 100
    EXPECT_EQ(building->Strength, 60);
    EXPECT_EQ(building->DamageParticleSystem, nullptr);
    // The system goes at its own next frame.
    EXPECT_TRUE(smoke->ToDelete);
    // Repair_AI only marks the system and lets go of it. No frame of its own follows here, so the
    // test deletes it.
    delete smoke;
}

} // namespace building_tick_test
