// Alliances, anger and threat: the ally tests, when an alliance is allowed, making and breaking
// alliances with their notices and speech, the anger that picks the enemy, the threat grid's
// spread, its rebuild against a python model and against the cells' own bookkeeping, and the
// warnings of an attacked building.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "input/msglist.h"
#include "lobby/multiplayer.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/tag_springs.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/test_feet.h"
#include "combat/warhead.h"
#include "triggers/tag.h"
#include "units/unittype.h"
#include "winerror.h"
#include "tests/engine/input/message_lines.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// This namespace-scope initializer runs before main, so the speech environment is registered
// before any test starts. GoogleTest owns the object from then on and deletes it; the pointer
// exists only to give the registration call something to initialize.
auto* const house_ally_test_speech = ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

// The radar's answer in these suites: whether it takes the events it is given.
bool AllyRadarAccepts = false;
// The odd names follow the linker's wrap convention: "__real_" and "__wrap_" are put in front of
// the mangled symbol "_Z18Submit_Radar_Event...". A change to that function's name or parameter
// types changes the mangled name, and both declarations must follow it.
extern "C" bool __real__Z18Submit_Radar_Event14RadarEventTypeRK4Cell(RadarEventType type, Cell const& cell);
extern "C" bool __wrap__Z18Submit_Radar_Event14RadarEventTypeRK4Cell(RadarEventType type, Cell const& cell) {
    // The real function still runs, but its own answer is dropped. Callers see AllyRadarAccepts
    // instead, so a test decides whether the code after an accepted event is reached.
    __real__Z18Submit_Radar_Event14RadarEventTypeRK4Cell(type, cell);
    return AllyRadarAccepts;
}

// The springs the houses give their tags are noted on their way to the real tags.
TV2_TAG_SPRING_RECORDER()

namespace {

// The persistence calls answer E_NOTIMPL, since these tests use a tag only for its identity: its
// pointer is put in a house's Tags list and compared with the spring records afterwards.
struct AllyTestTag : TagClass {
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_TAG; }
    int Fetch_Object_Size() const override { return sizeof(AllyTestTag); }
};

// A foot object whose threat is what the test says; with a type it is on the map as a typed
// object is (a typeless one takes no threat away as it leaves).
struct AllyFoot : tv2test::TestFoot {
    explicit AllyFoot(HouseClass* house, int risk, TechnoTypeClass const* type = nullptr)
        : TestFoot(house), RiskValue(risk), Type(type) {}
    // The value is fixed for the object's life unless a test writes RiskValue. Neither damage nor
    // type changes it, which the bookkeeping test relies on when it hits objects and expects the
    // grid to stay as it was.
    int Risk() const override { return RiskValue; }
    TechnoTypeClass const* Techno_Type_Class() const override {
        return Type != nullptr ? Type : TestFoot::Techno_Type_Class();
    }
    int RiskValue;
    TechnoTypeClass const* Type;
};

// A region is a single number, row * 130 + column, over the 130 by 130 RegionThreat array. Region
// 5000, for example, is row 38, column 60, because 38 * 130 = 4940.
int Grid_Value(HouseClass const* house, int region) {
    return house->Region_Threat_Value(region);
}

// All suites below are aliases of this one fixture, so each test starts from the same four-house
// world: House[0] is the local player's house, no house is flagged human by the set-up, and the
// session is a campaign. Tests switch the session type, human flags and alliance masks themselves.
struct AllyWorld : RulesWorld {
    // The notices are read back from the message list.
    std::unique_ptr<message_lines::Stage> messages;
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // A constant seed, so that anything drawing on the scenario's random numbers gives the
        // same results on each run.
        Scen->RandomNumber = Random2Class(0x00A11E5);
        tv2test::Make_Map(96, 96);
        // It must be zero for the ordinary rules to apply. While it is non-zero the limit on
        // alliances is lifted and the stored masks in Static.Allies are changed too, which some
        // tests below turn on deliberately.
        ScenarioInit = 0;
        MuteSWLaunches = 0;
        Session.Type = GAME_NORMAL;
        Session.GameMode = nullptr;
        AllyRadarAccepts = false;
        // The notice test reads this back as a Timeout of 450, which is 0.5 * 900. Changing the
        // delay here means changing that expected number too.
        Rule->MessageDelay = 0.5;
        Rule->BaseUnderAttackSound = 42;
        Rule->Paranoid = false;
        for (char const* name : {"AllyA", "AllyB", "AllyC", "AllyD"})
            Countries.push_back(new HouseTypeClass(name));
        // Houses are made in the order of their country types, so House[i] belongs to
        // Countries[i]. Tests rely on this when they set MultiplayPassive or Side on a country to
        // affect the house at the same index.
        for (HouseTypeClass* country : Countries) House.push_back(new HouseClass(country));
        PlayerPtr = House[0];
        messages = std::make_unique<message_lines::Stage>();
        ASSERT_TRUE(messages->loaded);
        // It comes last so that notices, speech, sounds or radar events caused by building the
        // world are not counted by the test.
        Clear_Records();
    }
    // Order matters here. Test tags are taken off the houses before they are freed, then objects
    // go before the houses that own them, and PlayerPtr is cleared once its house is gone. The
    // deletion loops only end because each destructor takes its object off the global list being
    // counted.
    void TearDown() override {
        messages.reset();
        for (AllyTestTag* tag : TestTags) {
            for (int i = 0; i < Houses.Count(); i++) Houses[i]->Tags.Delete(tag);
            delete tag;
        }
        while (Buildings.Count() > 0) delete Buildings[0];
        while (Technos.Count() > 0) delete Technos[Technos.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        PlayerPtr = nullptr;
        Session.Type = GAME_NORMAL;
        Session.GameMode = nullptr;
        ScenarioInit = 0;
        MuteSWLaunches = 0;
        AllyRadarAccepts = false;
        Clear_Records();
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // Five separate recorders are emptied together. Tests call this between phases so that each
    // count starts from zero; a test that clears only Announcer() keeps its notices, sounds and
    // tag springs from the phase before.
    static void Clear_Records() {
        Announcer().Clear();
        message_lines::Stage::Clear();
        tv2test::LiveRadarEvents.Clear();
        tv2test::HeardSounds.Clear();
        TagSprings.Clear();
    }
    // The fixture remembers the tag so that TearDown can detach and free it. Tags are added at the
    // end of the house's list, and the attack test expects springs in that same order.
    AllyTestTag* Tag(HouseClass* house) {
        TestTags.push_back(new AllyTestTag);
        house->Tags.Add(TestTags.back());
        return TestTags.back();
    }
    int Anger(HouseClass const* house, HouseClass const* at) const {
        for (int i = 0; i < house->AngerNodes.Count(); i++)
            if (house->AngerNodes[i].House == at) return house->AngerNodes[i].Anger;
        // A value no test gives as an anger level, so that a missing record is told apart from a
        // record whose level is 0. With duplicate records for one house, the first one answers.
        return -1000;
    }
    int Spoken(char const* line) const {
        int count = 0;
        for (int i = 0; i < Announcer().Count(); i++)
            if (std::string(Announcer()[i]) == line) count++;
        return count;
    }
    // The object is placed by writing its fields, not through Unlimbo, so the placement here asks
    // no cell to add its threat. Location is the middle of the cell: x = 20 gives 20 * 256 + 128 =
    // 5248. The object is freed by TearDown through the Technos list, so tests must not delete it.
    AllyFoot* Foot(HouseClass* house, int risk, int x, int y) {
        auto* foot = new AllyFoot(house, risk);
        foot->IsInLimbo = false;
        foot->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        foot->CountedCell = Cell(short(x), short(y));
        return foot;
    }

    std::vector<HouseTypeClass*> Countries;
    std::vector<HouseClass*> House;
    std::vector<AllyTestTag*> TestTags;
};

// ---- Ally tests. ----

using AllyTests = AllyWorld;

TEST_F(AllyTests, AHouseIsItsOwnAllyAndMinusOneIsNobodys) {
    HouseClass* a = House[0];
    HouseClass* b = House[1];
    // Allies is a mask with one bit per house ID. With the mask empty, a house must still count as
    // its own ally, so the answer for itself cannot come from the mask alone.
    a->Allies = 0;
    EXPECT_TRUE(a->Is_Ally(a)) << "its own bit cleared";
    EXPECT_TRUE(a->Is_Ally(HousesType(a->ID)));
    EXPECT_FALSE(a->Is_Ally(b));
    EXPECT_FALSE(a->Is_Ally(HousesType(b->ID)));
    a->Allies = 1u << b->ID;
    EXPECT_TRUE(a->Is_Ally(b));
    EXPECT_TRUE(a->Is_Ally(HousesType(b->ID)));
    EXPECT_FALSE(b->Is_Ally(a)) << "alliances are one-sided records";
    EXPECT_FALSE(a->Is_Ally(HousesType(-1)));
    // The cast chooses the house overload; a bare nullptr would fit several pointer overloads and
    // not compile. The object tests below cast for the same reason.
    EXPECT_FALSE(a->Is_Ally(static_cast<HouseClass const*>(nullptr)));
    int const id = b->ID;
    // With all bits set in the mask, a refusal can only come from a check of the ID itself. Such a
    // check also has to come before any shift, because shifting by -1 is undefined in C++. The
    // real ID is put back afterwards so that teardown meets the house as it was made.
    b->ID = -1;
    a->Allies = 0xFFFFFFFFu;
    EXPECT_FALSE(a->Is_Ally(b)) << "an unregistered house";
    b->ID = id;
}

TEST_F(AllyTests, ObjectsAndAbstractObjects) {
    HouseClass* a = House[0];
    a->Allies = 1u << House[1]->ID;
    AllyFoot* mine = Foot(a, 1, 10, 10);
    AllyFoot* friendly = Foot(House[1], 1, 11, 10);
    AllyFoot* enemy = Foot(House[2], 1, 12, 10);
    AllyFoot* ownerless = Foot(nullptr, 1, 13, 10);
    EXPECT_TRUE(a->Is_Ally(static_cast<ObjectClass const*>(mine)));
    EXPECT_TRUE(a->Is_Ally(static_cast<ObjectClass const*>(friendly)));
    EXPECT_FALSE(a->Is_Ally(static_cast<ObjectClass const*>(enemy)));
    EXPECT_FALSE(a->Is_Ally(static_cast<ObjectClass const*>(ownerless)));
    EXPECT_FALSE(a->Is_Ally(static_cast<ObjectClass const*>(nullptr)));
#if TV2_EDITION_QM
    // The two editions reach the same question through different methods, so the lambda lets one
    // list of expectations serve both.
    auto overpowers = [&](AbstractClass const* thing) { return a->CanOverpower(thing); };
#else
    auto overpowers = [&](AbstractClass const* thing) { return a->Is_Ally(thing); };
#endif
    EXPECT_TRUE(overpowers(friendly));
    EXPECT_FALSE(overpowers(enemy));
    EXPECT_FALSE(overpowers(ownerless));
    EXPECT_FALSE(overpowers(nullptr));
    // House[1] is an ally by its mask bit, yet the abstract overload says no: it answers for the
    // owner of a map object and not for a house handed in as the thing itself.
    EXPECT_FALSE(overpowers(House[1])) << "a house is no map object";
    EXPECT_FALSE(overpowers(Countries[0]));
}

// ---- When an alliance is allowed. ----

TEST_F(AllyTests, OnlyOneLiveHouseMayNotBeLeftOutside) {
    HouseClass *a = House[0], *b = House[1], *c = House[2], *d = House[3];
    // Friends count the house itself and its allies, and one more may join only while that still
    // leaves a live house outside. Here friends are a and b. With c defeated, 2 + 1 is not below 3
    // live houses, so d is refused; with c back, 3 is below 4 and d is allowed.
    a->Allies = 1u << b->ID;
    c->IsDefeated = true;
    EXPECT_FALSE(a->Is_Allowed_To_Ally(d)) << "friends 2 + 1 = live 3";
    c->IsDefeated = false;
    EXPECT_TRUE(a->Is_Allowed_To_Ally(d)) << "two live houses outside";
    EXPECT_FALSE(a->Is_Allowed_To_Ally(a));
    EXPECT_FALSE(a->Is_Allowed_To_Ally(b)) << "already allied";
    EXPECT_FALSE(a->Is_Allowed_To_Ally(nullptr));
    // A passive house is not live: it neither counts nor makes the count.
    Countries[2]->MultiplayPassive = true;
    // The same sum as with c defeated: leaving the passive house out gives 3 live houses, and 2 +
    // 1 is not below 3.
    EXPECT_FALSE(a->Is_Allowed_To_Ally(d));
    Countries[2]->MultiplayPassive = false;
    a->IsDefeated = true;
    EXPECT_FALSE(a->Is_Allowed_To_Ally(d)) << "a defeated house allies with nobody";
}

// The teams left when a house goes: each group of mutual allies once, the one-sided and the lone
// houses each alone; the leaving, the defeated and the passive houses not at all.
TEST_F(AllyTests, TheTeamsLeftCountMutualAlliesOnceAndTheOthersAlone) {
    ASSERT_GE(House.size(), 4u);
    HouseClass *a = House[0], *b = House[1], *c = House[2], *d = House[3];
    for (HouseClass* h : House) h->Allies = 0;
    // Any house beyond the first four has no allies, so it stands alone and adds one team to each
    // expected count. With the four houses the fixture makes, this is 0.
    int const others = int(House.size()) - 4;
    struct Row {
        char const* what;
        unsigned a, b, c, d;
        bool c_defeated, c_passive;
        int from_a, from_d;
    } const rows[] = {
        // Nobody allied: every house but the leaving one is a team.
        {"no alliances", 0, 0, 0, 0, false, false, 3, 3},
        // a and b allied both ways: one team beside c when d leaves; when a leaves, b is alone.
        {"a and b mutual", 1u << 1, 1u << 0, 0, 0, false, false, 3, 2},
        // a counts c but c not a: no mutual ally, both stand alone.
        {"one-sided", 1u << 2, 0, 0, 0, false, false, 3, 3},
        // b, c and d all mutual: one team when a leaves, two (a; b-c) when d leaves.
        {"b c d mutual", 0, (1u << 2) | (1u << 3), (1u << 1) | (1u << 3), (1u << 1) | (1u << 2), false, false,
         1, 2},
        // A defeated or passive house makes no team.
        {"c defeated", 0, 0, 0, 0, true, false, 2, 2},
        {"c passive", 0, 0, 0, 0, false, true, 2, 2},
    };
    // A row's masks name houses by their place here; the records take their ids.
    auto const ids = [&](unsigned places) {
        // For places b and c the argument is binary 0110, and the result has the bits of
        // House[1]->ID and House[2]->ID. The rows therefore stay right even if IDs do not start at
        // 0.
        unsigned bits = 0;
        for (int i = 0; i < 4; i++)
            if ((places >> i) & 1u) bits |= 1u << House[size_t(i)]->ID;
        return bits;
    };
    for (Row const& r : rows) {
        // Each row writes all four masks and both of c's flags, so no row depends on what the row
        // before left behind. Both counts are then taken from the same state, once with a as the
        // leaving house and once with d.
        a->Allies = ids(r.a);
        b->Allies = ids(r.b);
        c->Allies = ids(r.c);
        d->Allies = ids(r.d);
        c->IsDefeated = r.c_defeated;
        Countries[2]->MultiplayPassive = r.c_passive;
        EXPECT_EQ(a->CountAliveTeams(), r.from_a + others) << r.what;
        EXPECT_EQ(d->CountAliveTeams(), r.from_d + others) << r.what;
    }
    c->IsDefeated = false;
    Countries[2]->MultiplayPassive = false;
    for (HouseClass* h : House) h->Allies = 0;
#if TV2_EDITION_QM
    // Human flags are set from scratch, since the count depends on them alone together with
    // defeat. The asking house is left out of its own count: a sees only b, while d, a computer,
    // sees a and b.
    for (HouseClass* h : House) h->IsHuman = false;
    a->IsHuman = b->IsHuman = c->IsHuman = true;
    c->IsDefeated = true;
    EXPECT_EQ(a->CountOtherUndefeatedHumanHouses(), 1) << "b only: c is defeated, d a computer";
    EXPECT_EQ(d->CountOtherUndefeatedHumanHouses(), 2);
    b->IsDefeated = true;
    EXPECT_EQ(a->CountOtherUndefeatedHumanHouses(), 0);
    b->IsDefeated = c->IsDefeated = false;
#endif
}

TEST_F(AllyTests, CivilianHousesInMultiplayerAndAnythingDuringSetUp) {
    HouseClass *a = House[0], *b = House[1], *c = House[2], *d = House[3];
    // The side has to exist before its name can be looked up, so it is found or made first, and
    // the country then stores what From_Name gives for it.
    SideClass* civilian = SideClass::Find_Or_Make("Civilian");
    Countries[3]->Side = SideClass::From_Name("Civilian");
    ASSERT_NE(civilian, nullptr);
    a->Allies = 1u << b->ID;
    // The rows fix the order of the checks. The house itself, an existing ally and a civilian
    // house in multiplayer are refused even during set-up; only after those does set-up allow the
    // rest, skipping both the defeat check and the count of live houses.
    struct Case {
        GameType type;
        int init;
        bool c_defeated;
        HouseClass* other;
        bool allowed;
    } const cases[] = {
        {GAME_SKIRMISH, 0, false, d, false}, // civilian in a multiplayer game
        {GAME_NORMAL, 0, false, d, true},    // a campaign: friends 2 + 1 < live 4
        {GAME_NORMAL, 0, true, d, false},    // the last live house outside
        {GAME_NORMAL, 1, true, d, true},     // set-up allows it
        {GAME_NORMAL, 1, true, a, false},    // never itself
        {GAME_NORMAL, 1, true, b, false},    // nor an ally
        {GAME_SKIRMISH, 1, true, d, false},  // civilians are refused before set-up allows
        {GAME_SKIRMISH, 1, true, c, true},   // a defeated one during set-up
    };
    for (Case const& k : cases) {
        Session.Type = k.type;
        ScenarioInit = k.init;
        c->IsDefeated = k.c_defeated;
        EXPECT_EQ(a->Is_Allowed_To_Ally(k.other), k.allowed)
            << "type " << k.type << " init " << k.init << " C defeated " << k.c_defeated << " house "
            << k.other->ID;
    }
}

// ---- Making and breaking alliances. ----

using Alliances = AllyWorld;

TEST_F(Alliances, AllyingWithTheEnemyForgetsTheAngerAndRebuildsTheGrid) {
    HouseClass *a = House[0], *b = House[1], *c = House[2];
    // Each call adds to the level and picks the enemy again, so 7 against 3 makes b the enemy.
    // This gives Make_Ally something to undo: it must both zero b's level and move the pick on to
    // c.
    a->Add_Anger(7, b);
    a->Add_Anger(3, c);
    ASSERT_EQ(a->Enemy, b->ID);
    Foot(b, 8, 20, 20);
    Foot(c, 5, 40, 40);
    a->Make_Ally(b, false);
    EXPECT_TRUE(a->Is_Ally(b));
    EXPECT_FALSE(b->Is_Ally(a));
    EXPECT_EQ(Anger(a, b), 0);
    EXPECT_EQ(a->Enemy, c->ID) << "the pick runs again, without the new ally";
    // A computer house counts its allies' objects: the grid is the rebuild's.
    EXPECT_EQ(Grid_Value(a, Map.Cell_Region(Cell(20, 20))), 8);
    // Neither value is mixed with the other's spread: 8 and 5 come out whole, so the two objects
    // lie in regions far enough apart.
    EXPECT_EQ(Grid_Value(a, Map.Cell_Region(Cell(40, 40))), 5);
    // The grid is copied flat, 130 * 130 values, and compared with a second rebuild. Equality
    // shows that Make_Ally left a complete grid, and that a rebuild starts from zero instead of
    // adding to what is there.
    std::vector<int> kept(&a->RegionThreat[0][0], &a->RegionThreat[0][0] + 130 * 130);
    a->Recalc_Threat_Regions();
    EXPECT_EQ(kept, std::vector<int>(&a->RegionThreat[0][0], &a->RegionThreat[0][0] + 130 * 130));
    // With only the ally angry at it, the enemy is nobody.
    a->Make_Ally(House[3], false);
    // By now a is allied with b and d, so friends are 3, and 3 + 1 is not below the 4 live houses.
    // Make_Ally applies the same limit as Is_Allowed_To_Ally and returns with nothing changed, so
    // c stays the enemy.
    a->Make_Ally(c, false);
    EXPECT_FALSE(a->Is_Ally(c)) << "c is the last live house outside";
    EXPECT_EQ(a->Enemy, c->ID);
}

TEST_F(Alliances, MakingAnEnemyOfAStrangerAngersButShowsNothing) {
    Session.Type = GAME_SKIRMISH;
    HouseClass *a = House[0], *b = House[1], *c = House[2];
    a->IsHuman = true;
    a->Add_Anger(2, c);
    ASSERT_EQ(a->Enemy, c->ID);
    // With no alliance to break, the call only raises the anger by 1. The announce flag is true on
    // purpose: neither notice nor speech may follow from a quarrel between houses that were never
    // allied.
    a->Make_Enemy(b, true);
    EXPECT_EQ(Anger(a, b), 1);
    EXPECT_EQ(a->Enemy, c->ID);
    // Now b and c both stand at 2. The pick replaces its candidate only for a strictly higher
    // level, so the earlier record wins a tie and the enemy changes from c to b.
    a->Make_Enemy(b, true);
    EXPECT_EQ(a->Enemy, b->ID) << "b's record comes first of equal angers";
    EXPECT_EQ(int(message_lines::Stage::Lines().size()), 0);
    EXPECT_EQ(Announcer().Count(), 0);
    // By index and by an object's owner; a null object or a bad index changes nothing.
    a->Make_Enemy(HousesType(c->ID), false);
    EXPECT_EQ(Anger(a, c), 3);
    a->Make_Enemy(static_cast<ObjectClass*>(Foot(c, 1, 5, 5)), false);
    EXPECT_EQ(Anger(a, c), 4);
    a->Make_Enemy(static_cast<ObjectClass*>(nullptr), false);
    // There are only four houses, so index 9 finds none. The level of 4 checked at the end covers
    // this call, the null object and the index -1 given to Make_Ally.
    a->Make_Enemy(HousesType(9), false);
    ScenarioInit = 1;
    // During set-up a broken alliance empties this stored mask, as a later test shows. The mask is
    // filled first so that its survival proves the call on the house itself returns before
    // reaching that step.
    a->Static.Allies = 0x0F;
    a->Make_Enemy(a, false);
    EXPECT_EQ(a->Static.Allies, 0x0F) << "a house is never its own enemy";
    ScenarioInit = 0;
    a->Make_Ally(HousesType(-1), false);
    EXPECT_EQ(Anger(a, c), 4);
}

TEST_F(Alliances, PassiveHousesStayOutOfMultiplayerQuarrels) {
    Session.Type = GAME_SKIRMISH;
    Countries[1]->MultiplayPassive = true;
    House[0]->Make_Enemy(House[1], false);
    // The level is 0 and not -1000, so the record exists and the call was turned away. The same
    // call in a campaign raises it to 1, so being passive matters only outside the campaign.
    EXPECT_EQ(Anger(House[0], House[1]), 0);
    Session.Type = GAME_NORMAL;
    House[0]->Make_Enemy(House[1], false);
    EXPECT_EQ(Anger(House[0], House[1]), 1);
}

TEST_F(Alliances, BrokenAlliancesAndTheirSpeech) {
    Session.Type = GAME_SKIRMISH;
    HouseClass *a = House[0], *b = House[1], *c = House[2];
    a->IsHuman = true;
    // One-sided: no speech, but the notice.
    a->Allies = 1u << b->ID;
    a->Make_Enemy(b, true);
    EXPECT_FALSE(a->Is_Ally(b));
    EXPECT_EQ(Spoken("EVA_AllianceBroken"), 0);
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Scheme, a->ColorScheme);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Style, 0x4046u);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Timeout, 450);
    EXPECT_EQ(Anger(b, a), 0) << "the other side was never allied";

    // Mutual, with the player's house: both sides undone, spoken once.
    message_lines::Stage::Clear();
    a->Allies = 1u << b->ID;
    b->Allies = 1u << a->ID;
    Foot(a, 6, 30, 30);
    // A marker value that no object accounts for. Only a full rebuild of b's grid can remove it;
    // adding or subtracting single threats would leave it there.
    b->RegionThreat[10][10] = 99;
    a->Make_Enemy(b, true);
    EXPECT_FALSE(a->Is_Ally(b));
    EXPECT_FALSE(b->Is_Ally(a));
    // The house that is broken with gets angry too: b gains 1 against a and, having no other
    // anger, picks a as its enemy. In the one-sided case above b's level stayed at 0.
    EXPECT_EQ(Anger(b, a), 1);
    EXPECT_EQ(b->Enemy, a->ID);
    EXPECT_EQ(b->RegionThreat[10][10], 0) << "the other's grid is rebuilt";
    EXPECT_EQ(Grid_Value(b, Map.Cell_Region(Cell(30, 30))), 6);
    EXPECT_EQ(Spoken("EVA_AllianceBroken"), 1);

    // Without the announce flag, or between two other houses, nothing is spoken.
    Announcer().Clear();
    a->Allies = 1u << b->ID;
    b->Allies = 1u << a->ID;
    // Two silent cases share the one check at the end. This break is mutual and involves the
    // player, but carries no announce flag; the next one carries the flag but is between b and c,
    // neither of them the player's house.
    a->Make_Enemy(b, false);
    b->IsHuman = true;
    b->Allies = 1u << c->ID;
    c->Allies = 1u << b->ID;
    b->Make_Enemy(c, true);
    EXPECT_EQ(Announcer().Count(), 0);
}

TEST_F(Alliances, AlliancesFormedAndRequested) {
    Session.Type = GAME_SKIRMISH;
    HouseClass *a = House[0], *b = House[1];
    a->IsHuman = true;
    b->IsHuman = true;
    // Speech depends on whether the other side is already allied. Here b is not, so the player
    // hears a request going out; when b answers, the alliance becomes mutual and the line for a
    // formed one is spoken. The written notice appears both times.
    a->Make_Ally(b, true);
    EXPECT_EQ(Spoken("EVA_RequestingAlliance"), 1) << "the player asked";
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Style, 0x4046u);
    b->Make_Ally(a, true);
    EXPECT_EQ(Spoken("EVA_AllianceFormed"), 1);
    EXPECT_EQ(int(message_lines::Stage::Lines().size()), 2);

    HouseClass *c = House[2], *d = House[3];
    d->Allies = 1u << a->ID;
    c->IsHuman = true;
    d->IsHuman = true;
    Announcer().Clear();
    // The same one-sided step seen from the other end: the player's house is now the one being
    // asked, so a different line is spoken than when the player asked.
    c->Make_Ally(a, true);
    EXPECT_EQ(Spoken("EVA_AllianceRequested"), 1) << "the player was asked";
    // Muted: no speech for a formed alliance.
    a->Allies = 0;
    b->Allies = 0;
    c->Allies = 0;
    Announcer().Clear();
    // With the mute set, d's answer completes a mutual alliance with c and still no line may be
    // spoken. The mute is taken off again at the end of the test.
    MuteSWLaunches = 1;
    c->Allies = 1u << d->ID;
    d->Make_Ally(c, true);
    EXPECT_EQ(Announcer().Count(), 0);
    MuteSWLaunches = 0;
}

TEST_F(Alliances, TheNoticesNameBothHouses) {
    // A string table of two texts; a text the table lacks would show the label.
    static CSFLabelType labels[] = {{"TXT_AT_WAR", 1, 0}, {"TXT_HAS_ALLIED", 1, 1}};
    // Static arrays, because the table holds pointers to them rather than copies. The last number
    // of each label is the place of its text in values: 0 for the war text, 1 for the alliance
    // text.
    static WCHAR at_war[] = u"%s is at war with %s";
    static WCHAR allied[] = u"%s has allied with %s";
    static WCHAR* values[] = {at_war, allied};
    StringTable::STRING_TABLE_NAME(Labels, StringLabels) = labels;
    StringTable::STRING_TABLE_NAME(Values, StringValues) = values;
    StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount) = 2;
    StringTable::STRING_TABLE_NAME(ValueCount, StringValueCount) = 2;
    Session.Type = GAME_SKIRMISH;
    HouseClass *a = House[0], *b = House[1];
    a->IsHuman = true;
    std::u16string const first = u"Red";
    std::u16string const second = u"Blue";
    // The loop runs one past the last letter to write the terminator as well: "Red" writes four
    // units, the fourth being 0. Without it the rest of an earlier name could show in the notice.
    for (size_t i = 0; i <= first.size(); i++) a->UINameText[i] = i < first.size() ? first[i] : 0;
    for (size_t i = 0; i <= second.size(); i++) b->UINameText[i] = i < second.size() ? second[i] : 0;
    a->Make_Ally(b, false);
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
    EXPECT_EQ(std::u16string(message_lines::Stage::Lines()[0].Text), u"Red has allied with Blue");
    // The acting house fills the first place in the text and the other house the second, for
    // making and for breaking alike. The alliance made above is what allows a notice here, since
    // breaking with a stranger shows none.
    a->Make_Enemy(b, false);
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 2);
    EXPECT_EQ(std::u16string(message_lines::Stage::Lines()[1].Text), u"Red is at war with Blue");
    // The table is global and would otherwise go on serving these two texts to later tests, so
    // pointers and counts are put back to empty together.
    StringTable::STRING_TABLE_NAME(Labels, StringLabels) = nullptr;
    StringTable::STRING_TABLE_NAME(Values, StringValues) = nullptr;
    StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount) = 0;
    StringTable::STRING_TABLE_NAME(ValueCount, StringValueCount) = 0;
}

TEST_F(Alliances, ANewAllyIsNoLongerATarget) {
    HouseClass *a = House[0], *b = House[1], *c = House[2];
    AllyFoot* mine = Foot(a, 1, 10, 10);
    AllyFoot* aimed = Foot(a, 1, 11, 10);
    AllyFoot* other = Foot(a, 1, 12, 10);
    AllyFoot* theirs = Foot(b, 1, 20, 20);
    AllyFoot* enemy = Foot(c, 1, 30, 30);
    // Foot only sets fields, so the three shooters are handed to Logic here. They are taken out
    // again at the end of the test, before TearDown deletes them.
    for (AllyFoot* foot : {mine, aimed, other}) Logic.Submit(foot);
    mine->Target = theirs;
    aimed->Target = enemy;
    // The target is the new ally itself, as a house and not as one of its objects. Only targets
    // that are technos of the new ally are dropped, so this one stays.
    other->Target = House[1];
    a->Make_Ally(b, false);
    EXPECT_EQ(mine->Target, nullptr);
    EXPECT_EQ(aimed->Target, enemy);
    EXPECT_EQ(other->Target, House[1]) << "not a techno";
    for (AllyFoot* foot : {mine, aimed, other}) Logic.Remove(foot);
}

TEST_F(Alliances, DuringSetUpTheStoredMaskFollows) {
    HouseClass *a = House[0], *b = House[1], *c = House[2];
    ScenarioInit = 1;
    a->Make_Ally(b, false);
    a->Make_Ally(c, false);
    // The stored mask also holds the house's own bit, which Allies here does not. With IDs 0, 1
    // and 2 the stored mask would be 7 and Allies 6.
    EXPECT_EQ(unsigned(a->Static.Allies), (1u << a->ID) | (1u << b->ID) | (1u << c->ID));
    EXPECT_EQ(a->Allies, (1u << b->ID) | (1u << c->ID));
    // A one-sided break empties this house's mask; the other's stays.
    b->Make_Ally(c, false);
    unsigned const others = unsigned(b->Static.Allies);
    // The two masks behave differently on a break. Allies loses only b's bit and keeps c, while
    // the stored mask is emptied whole, c's bit and a's own included.
    a->Make_Enemy(b, false);
    EXPECT_EQ(a->Static.Allies, 0);
    EXPECT_EQ(a->Allies, 1u << c->ID);
    EXPECT_EQ(unsigned(b->Static.Allies), others);
    // A mutual one too, its own bit with it; the other's mask is left alone.
    c->Make_Ally(a, false);
    unsigned const theirs = unsigned(c->Static.Allies);
    // The break above left this mask at 0, so it is filled again; otherwise the check after the
    // mutual break would pass without anything having been cleared.
    a->Static.Allies = int((1u << a->ID) | (1u << c->ID));
    a->Make_Enemy(c, false);
    EXPECT_EQ(a->Static.Allies, 0);
    EXPECT_EQ(unsigned(c->Static.Allies), theirs);
    EXPECT_FALSE(c->Is_Ally(a));
}

TEST_F(Alliances, TheComputerPlayersGangUpOnTheHumans) {
    Session.Type = GAME_SKIRMISH;
    HouseClass *a = House[0], *b = House[1], *c = House[2], *d = House[3];
    a->IsHuman = true;
    // A defeated house lets the test see whom the call passes over: d must gain neither the flag,
    // nor allies, nor anger.
    d->IsDefeated = true;
    Rule->AlliesAllowed = false;
    HouseClass::Computer_Paranoid();
    EXPECT_FALSE(b->IsParanoid) << "no game mode and the rules allow no allies";
    Rule->AlliesAllowed = true;
#if TV2_EDITION_QM
    // One computer slot given a country and a team is enough to hold the call back. Both fields go
    // back to -1 before the next call, which has to take effect.
    Session.Options.AICountries[2] = 0;
    Session.Options.AITeams[2] = 1;
    HouseClass::Computer_Paranoid();
    EXPECT_FALSE(b->IsParanoid) << "the computer players were put into teams";
    Session.Options.AITeams[2] = -1;
    Session.Options.AICountries[2] = -1;
#endif
    // The computer houses left in play, b and c, are allied both ways and turned against the
    // human. Each target of such a quarrel gains 1, so b stands at 1 against a, which becomes its
    // enemy.
    HouseClass::Computer_Paranoid();
    EXPECT_TRUE(b->IsParanoid);
    EXPECT_TRUE(c->IsParanoid);
    EXPECT_FALSE(a->IsParanoid);
    EXPECT_FALSE(d->IsParanoid) << "defeated";
    EXPECT_TRUE(b->Is_Ally(c));
    EXPECT_TRUE(c->Is_Ally(b));
    EXPECT_FALSE(b->Is_Ally(a));
    EXPECT_FALSE(b->Is_Ally(d));
    EXPECT_EQ(Anger(b, a), 1);
    EXPECT_EQ(b->Enemy, a->ID);
    EXPECT_EQ(Anger(b, d), 0) << "a defeated house is left as it was";
    // A human's new alliance sets the computers on the humans when the rules are paranoid.
    a->Make_Ally(c, false);
    EXPECT_EQ(Anger(b, a), 1) << "the rules are not paranoid";
    a->Make_Enemy(c, false);
    // Only with this rule on does a human's new alliance run the same step again. It raises b's
    // anger at a from 1 to 2 and draws in d, now back in play, although d is the very house the
    // human allied with.
    Rule->Paranoid = true;
    d->IsDefeated = false;
    a->Make_Ally(d, false);
    EXPECT_TRUE(a->Is_Ally(d));
    EXPECT_EQ(Anger(b, a), 2);
    EXPECT_TRUE(d->IsParanoid);
    EXPECT_TRUE(d->Is_Ally(b));
    EXPECT_FALSE(d->Is_Ally(a)) << "the human's alliance stays one-sided";
}

// ---- Anger and the enemy pick. ----

using AngerPick = AllyWorld;

TEST_F(AngerPick, TheAngriestLiveHouseIsTheEnemy) {
    HouseClass *a = House[0], *b = House[1], *c = House[2];
    a->Add_Anger(7, b);
    a->Add_Anger(3, c);
    EXPECT_EQ(a->Enemy, b->ID);
    EXPECT_EQ(a->Enemy_House(), b);
    b->IsDefeated = true;
    EXPECT_EQ(a->Enemy, b->ID) << "defeat alone runs no pick";
    // Adding 0 changes no level but runs the pick, which now passes over the defeated b and its 7
    // and settles on c with 3.
    a->Add_Anger(0, House[3]);
    EXPECT_EQ(a->Enemy, c->ID);
    // No record of the house: nothing changes, not even the pick.
    b->IsDefeated = false;
    // A house has no anger record of itself, so this returns before the pick. That is visible
    // because b is back with 7: had the pick run, b would have replaced c.
    a->Clear_Anger(a);
    EXPECT_EQ(a->Enemy, c->ID);
    a->Clear_Anger(c);
    EXPECT_EQ(Anger(a, c), 0);
    EXPECT_EQ(a->Enemy, b->ID);
    // Allies, levels of 0 or less, and houses of this house's number are never picked.
    a->Allies = 1u << b->ID;
    // Now b has 7 but is an ally, c is at 0 and d at -5. No level above 0 is left among houses
    // that may be picked, so the enemy becomes -1 and Enemy_House gives null.
    a->Add_Anger(-5, House[3]);
    EXPECT_EQ(a->Enemy, -1);
    EXPECT_EQ(a->Enemy_House(), nullptr);
}

TEST_F(AngerPick, ClearingTakesTheFirstRecordsLevelOffEveryRecordOfTheHouse) {
    HouseClass *a = House[0], *b = House[1];
    // This puts a second record for b at the end of the list, behind the one the house already has
    // at 0. Add_Anger then raises both, to 3 and 7.
    a->AngerNodes.Add(AngerStruct{b, 4});
    a->Add_Anger(3, b);
    int first = -1;
    for (int i = 0; i < a->AngerNodes.Count(); i++)
        if (a->AngerNodes[i].House == b && first == -1) first = a->AngerNodes[i].Anger;
    EXPECT_EQ(first, 3);
    a->Clear_Anger(b);
    // The first record's level, 3, comes off both: 0 and 7 - 3.
    for (int i = 0; i < a->AngerNodes.Count(); i++) {
        if (a->AngerNodes[i].House == b) {
            // The appended record is still the last one, which is how the loop tells it from the
            // first. It keeps 7 - 3 = 4, so clearing does not bring a duplicate record to 0.
            EXPECT_EQ(a->AngerNodes[i].Anger, i == a->AngerNodes.Count() - 1 ? 4 : 0);
        }
    }
}

// ---- The threat grid. ----

using ThreatGrid = AllyWorld;

TEST_F(ThreatGrid, ASpreadToTheEightNeighboursClampedAtZero) {
    HouseClass* h = House[0];
    // A region well inside the grid. One row is 130 regions, so r - 130 and r + 130 lie above and
    // below it, and the corners are one further to either side.
    int const r = 5000;
    int const across = 130;
    int const edges[] = {r - across, r - 1, r + 1, r + across};
    int const corners[] = {r - across - 1, r - across + 1, r + across - 1, r + across + 1};
    struct Case {
        char const* name;
        int centre, edge, corner; // before
        int amount;
        int centre_after, edge_after, corner_after;
    } const cases[] = {
        {"+7 on zeros", 0, 0, 0, 7, 7, 3, 1},           {"-5 on 3 and zeros", 3, 0, 0, -5, 0, 0, 0},
        {"-3 on 7/3/1", 7, 3, 1, -3, 4, 2, 1},          {"+3: no corner share", 0, 0, 0, 3, 3, 1, 0},
        {"-9 on 20/20/20", 20, 20, 20, -9, 11, 16, 18},
    };
    // The centre takes the whole amount, an edge half and a corner a quarter, each cut toward zero
    // and each region held at 0 or above. For 7 that is 7, 3 and 1. For -9 on 20s it is 20 - 9 =
    // 11, 20 - 4 = 16 and 20 - 2 = 18; shifting instead of dividing would round downward and give
    // 15 and 17.
    for (Case const& c : cases) {
        // With no objects in the world a rebuild leaves all regions at 0, so each case starts on a
        // clean grid.
        h->Recalc_Threat_Regions();
        h->RegionThreat[r / across][r % across] = c.centre;
        for (int e : edges) h->RegionThreat[e / across][e % across] = c.edge;
        for (int k : corners) h->RegionThreat[k / across][k % across] = c.corner;
        h->Adjust_Threat(r, c.amount);
        EXPECT_EQ(Grid_Value(h, r), c.centre_after) << c.name;
        for (int e : edges) EXPECT_EQ(Grid_Value(h, e), c.edge_after) << c.name << " edge " << e;
        for (int k : corners) EXPECT_EQ(Grid_Value(h, k), c.corner_after) << c.name << " corner " << k;
        EXPECT_EQ(Grid_Value(h, r + 2), 0) << c.name;
        EXPECT_EQ(Grid_Value(h, r + 2 * across), 0) << c.name;
    }
}

TEST_F(ThreatGrid, RegionsOnTheBorderChangeNothing) {
    HouseClass* h = House[0];
    testing::internal::CaptureStderr();
    // Besides numbers outside the grid, these are regions of the outermost ring: 130 is the first
    // column of row 1 and 16769 the last column of row 128. A region there has neighbours missing,
    // so the whole adjustment is refused, the centre included.
    for (int region : {-1, 0, 130, 16769, 16899, 16900, 1 << 20}) h->Adjust_Threat(region, 50);
    std::string const said = testing::internal::GetCapturedStderr();
    for (auto const& row : h->RegionThreat)
        for (int cell : row) ASSERT_EQ(cell, 0);
    // Region 131 is row 1, column 1, the first that has all eight neighbours, and 16768, row 128,
    // column 128, is the last. An amount of 4 sends 4 / 4 = 1 to the corners, so regions 0 and
    // 16899 can gain threat though they cannot be adjusted directly.
    h->Adjust_Threat(131, 4);
    h->Adjust_Threat(16768, 4);
    EXPECT_EQ(Grid_Value(h, 0), 1) << "the first region's corner";
    EXPECT_EQ(Grid_Value(h, 16899), 1) << "the last region's corner";
    // The log says so once a run; an earlier case may have said it already.
    EXPECT_LE(said.size(), 120u);
}

TEST_F(ThreatGrid, TheCellsAddThroughTheHouseSpread) {
    HouseClass *a = House[0], *b = House[1];
    Cell const at(40, 40);
    int const region = Map.Cell_Region(at);
    // The house named is the owner of the threat, whose own grid is passed over. For b the 9
    // arrives as 9 in the region, 4 beside it and 2 on the diagonal, region + 131.
    Map[at].Adjust_Threat(HousesType(a->ID), 9);
    EXPECT_EQ(Grid_Value(a, region), 0) << "no threat to its own house";
    EXPECT_EQ(Grid_Value(b, region), 9);
    EXPECT_EQ(Grid_Value(b, region + 1), 4);
    EXPECT_EQ(Grid_Value(b, region + 131), 2);
    // More is taken away than was added: 9 - 20 and, on the diagonal, 2 - 5 would both fall below
    // zero, and both stop at 0.
    Map[at].Adjust_Threat(HousesType(a->ID), -20);
    EXPECT_EQ(Grid_Value(b, region), 0) << "clamped";
    EXPECT_EQ(Grid_Value(b, region - 129), 0);
}

// The model's answer for the layouts the test made, and the engine's lines for them.
std::string Threat_Model(std::string const& layouts) {
    // The directory object lives until the function returns, so the answer has to be read into a
    // string before then.
    tv2test::TempDir dir;
    std::string const in = dir.write("layouts.txt", layouts);
    std::string const out = dir.path() + "/grids.txt";
    auto const run = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/houses/threat_model.py", in, out});
    // A fatal assertion cannot be used in a function that returns a value, so a failed run is only
    // noted here, and the caller stops when the text comes back empty.
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream answer(out);
    std::stringstream text;
    text << answer.rdbuf();
    return text.str();
}

TEST_F(ThreatGrid, TheRebuildAgainstTheModel) {
    // A type per threat value: a building's threat is its type's.
    std::vector<BuildingTypeClass*> posts;
    // Forty types with threats from -2 to 37, stored at index risk + 2. The range has to match the
    // draw in the loop below, which indexes this list with the same sum.
    for (int risk = -2; risk < 38; risk++) {
        posts.push_back(new BuildingTypeClass(("ALLYPOST" + std::to_string(risk + 2)).c_str()));
        posts.back()->ThreatPosed = risk;
    }
    // The standard fixes the number sequence of this generator for a given seed, so the layouts
    // repeat on each run. Adding or removing a draw shifts all layouts after it.
    std::mt19937 draw(20261231u);
    std::ostringstream layouts;
    std::ostringstream engine;
    for (int layout = 0; layout < 200; layout++) {
        while (Buildings.Count() > 0) delete Buildings[0];
        while (Technos.Count() > 0) delete Technos[Technos.Count() - 1];
        layouts << "layout " << layout << "\n";
        for (HouseClass* house : House) {
            house->IsHuman = draw() % 3 == 0;
            house->PlayerControl = draw() % 5 == 0;
            // Four random bits without the house's own. The alliances need not be mutual, so the
            // rebuild and the model must both read them from one side only.
            house->Allies = unsigned(draw() % 16) & ~(1u << house->ID);
            layouts << "house " << int(house->IsHuman || house->PlayerControl) << " " << house->Allies
                    << "\n";
        }
        for (int i = 0; i < 60; i++) {
            HouseClass* owner = House[draw() % 4];
            int const risk = int(draw() % 40) - 2;
            ASSERT_LT(risk, 38);
            int x = int(draw() % 96), y = int(draw() % 96);
            if (draw() % 25 == 0) x = y = 0;
            bool const limbo = draw() % 10 == 0;
            bool const alive = draw() % 12 != 0;
            TechnoClass* techno = nullptr;
            if (draw() % 5 == 0) {
                auto* building = new BuildingClass(posts[size_t(risk + 2)], owner);
                building->Location = Coord(x * 256, y * 256, 0);
                techno = building;
                // The layout names the cell the building reports for itself, not the numbers
                // drawn, so the model is given the cell the engine works with.
                x = building->Get_Cell().X;
                y = building->Get_Cell().Y;
                layouts << "building";
            } else {
                AllyFoot* foot = Foot(owner, risk, x, y);
                // Location is deliberately drawn apart from the cell written to the layout, which
                // is the CountedCell set by Foot. The grids agree only if the rebuild places a
                // foot object by its counted cell and not by where it stands.
                foot->Location = Coord(int(draw() % (96 * 256)), int(draw() % (96 * 256)), 0);
                techno = foot;
                layouts << "foot";
            }
            techno->IsInLimbo = limbo;
            techno->IsAlive = alive;
            if (techno->Fetch_RTTI() == RTTI_BUILDING) {
                // A building's threat is its type's, whatever object made it.
                ASSERT_EQ(techno->Risk(), risk);
            }
            layouts << " " << owner->ID << " " << risk << " " << x << " " << y << " " << int(limbo) << " "
                    << int(alive) << "\n";
        }
        layouts << "end\n";
        for (HouseClass* house : House) {
            house->Recalc_Threat_Regions();
            for (int region = 0; region < 130 * 130; region++) {
                // Only non-zero regions are written, by layout, then house, then rising region
                // number. The model has to write in exactly this order, because the texts are
                // compared line against line.
                int const value = Grid_Value(house, region);
                if (value != 0) engine << layout << " " << house->ID << " " << region << " " << value << "\n";
            }
        }
    }
    std::string const model = Threat_Model(layouts.str());
    ASSERT_FALSE(model.empty());
    // Line by line: a whole-text comparison of this size would make a diff beyond any memory.
    std::istringstream mine(engine.str()), theirs(model);
    std::string left, right;
    int line = 0;
    while (true) {
        bool const more_left = bool(std::getline(mine, left));
        bool const more_right = bool(std::getline(theirs, right));
        if (!more_left && !more_right) break;
        // When one text ends early, its side shows "(end)", so a missing or extra line at the tail
        // fails like any other difference.
        ASSERT_EQ(more_left ? left : "(end)", more_right ? right : "(end)") << "line " << line;
        line++;
    }
    // Guards against two nearly empty texts agreeing with each other and passing the test.
    EXPECT_GT(line, 1000);
    for (int i = 0; i < Buildings.Count(); i++) Buildings[i]->IsInLimbo = true;
}

TEST_F(ThreatGrid, TheCellsBookkeepingEqualsARebuildWithoutAlliancesOrBuildings) {
    tv2test::Clear_Land();
    GameActive = true;
    std::mt19937 draw(77u);
    // Only cells of the map: every cell off it is the map's one shared stand-in cell.
    CellClass const* const off_map = &Map[Cell(-1, -1)];
    auto on_map = [off_map](int x, int y) { return &Map[Cell(short(x), short(y))] != off_map; };
    // Draws until the cell is a real one of the map. Coordinates run from 4 to 91, which keeps
    // them off the outer edge, and the result is the middle of the cell.
    auto spot = [&]() {
        while (true) {
            int const x = int(4 + draw() % 88), y = int(4 + draw() % 88);
            if (on_map(x, y)) return Coord(x * 256 + 128, y * 256 + 128, 0);
        }
    };
    UnitTypeClass* kind = new UnitTypeClass("ALLYWALKER");
    kind->Strength = 400;
    WarheadTypeClass* warhead = new WarheadTypeClass("ALLYWARHEAD");
    Rule->MaxDamage = 1000;
    std::vector<AllyFoot*> feet;
    for (int i = 0; i < 40; i++) {
        // The type is needed because a typeless object would not take its threat away on leaving.
        // Risks run from 0 to 29; with none negative, removing a threat takes off exactly the
        // shares that were added, so the clamp at zero never distorts the sums.
        auto* foot = new AllyFoot(House[draw() % 4], int(draw() % 30), kind);
        foot->Strength = 400;
        // Unlike Foot, this enters the map the regular way, so the cells add the threat
        // themselves. That running total is what the test compares with a rebuild.
        ASSERT_TRUE(foot->Unlimbo(spot(), DirType{0, 0}));
        feet.push_back(foot);
    }
    for (int step = 0; step < 600; step++) {
        AllyFoot* foot = feet[draw() % feet.size()];
        // Out of ten, seven draws move the object, two hit it and one takes it off the map. An
        // object off the map comes back on one draw in ten and otherwise sits out the step.
        int const what = int(draw() % 10);
        if (foot->IsInLimbo) {
            if (what == 0) foot->Unlimbo(spot(), DirType{0, 0});
            continue;
        }
        if (what < 7) {
            // A step to a neighbouring cell, which may be in the next region.
            Cell const here = foot->Get_Cell();
            int const dx = int(draw() % 3) - 1, dy = int(draw() % 3) - 1;
            int const x = std::min(90, std::max(4, here.X + dx)), y = std::min(90, std::max(4, here.Y + dy));
            if (!on_map(x, y)) continue;
            foot->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
            // Writing Location alone moves no threat. This call is what carries the object's
            // threat from the cell it was counted in to the new one, so it must follow the change
            // of position.
            foot->FootClass::Per_Cell_Process(PCP_END);
        } else if (what < 9) {
            // A hit, by another house's object now and then, leaves the threat as it was.
            AllyFoot* source = feet[draw() % feet.size()];
            int damage = 1;
            // Each hit does at most 1 point of damage and is skipped at 1 strength, so nothing is
            // destroyed and the list keeps no dangling pointers.
            if (foot->Strength > 1) foot->TechnoClass::Take_Damage(damage, 0, warhead, source, false);
        } else {
            foot->Limbo();
        }
    }
    int hurt = 0;
    for (AllyFoot* foot : feet) hurt += foot->Strength < 400;
    EXPECT_GT(hurt, 0) << "some hits landed";
    for (HouseClass* house : House) {
        // The running grid must be copied first, because the rebuild overwrites it in place.
        std::vector<int> kept(&house->RegionThreat[0][0], &house->RegionThreat[0][0] + 130 * 130);
        house->Recalc_Threat_Regions();
        std::vector<int> rebuilt(&house->RegionThreat[0][0], &house->RegionThreat[0][0] + 130 * 130);
        int differ = 0;
        for (size_t i = 0; i < kept.size(); i++) {
            // The counter rises for each differing region, but only the first three are described,
            // so a broken grid does not flood the output with up to 16900 messages.
            if (kept[i] != rebuilt[i] && differ++ < 3)
                ADD_FAILURE() << "house " << house->ID << " region " << i << ": kept " << kept[i]
                              << ", rebuilt " << rebuilt[i];
        }
        EXPECT_EQ(differ, 0) << "house " << house->ID;
        // Two empty grids would also be equal. A positive sum shows that there was something to
        // compare for each house.
        long long total = 0;
        for (int value : kept) total += value;
        EXPECT_GT(total, 0) << "house " << house->ID << " is threatened somewhere";
    }
    // The objects leave the map while the game still counts as active, and only then is the flag
    // put back for the next test.
    for (AllyFoot* foot : feet) foot->Limbo();
    GameActive = false;
}

// ---- Attacked buildings. ----

using Attacks = AllyWorld;

TEST_F(Attacks, AHitOnTheBuildingReachesItsHouse) {
    HouseClass *a = House[0], *c = House[2];
    a->IsHuman = true;
    AllyTestTag* tag = Tag(a);
    // The spoken warning depends on the radar taking the event, so it has to accept for the whole
    // chain to be seen.
    AllyRadarAccepts = true;
    Rule->MaxDamage = 1000;
    BuildingTypeClass* yard = new BuildingTypeClass("ALLYDEPOT");
    yard->Strength = 500;
    BuildingClass* depot = new BuildingClass(yard, a);
    depot->Strength = 500;
    depot->IsInLimbo = false;
    depot->Location = Coord(20 * 256, 20 * 256, 0);
    AllyFoot* source = Foot(c, 1, 24, 24);
    WarheadTypeClass* warhead = new WarheadTypeClass("ALLYHIT");
    // A frame number unlike the usual 0, so that the record on the house can only have come from
    // this hit. It is set back right after, because the counter is global.
    Frame = 321;
    int damage = 40;
#if TV2_EDITION_QM
    // The whole path is exercised here: damage to the building reaches its house, which notes the
    // frame and the attacker's house, submits the radar event, speaks and springs its tag, each
    // once. One edition also takes the attacking house as an argument.
    depot->Take_Damage(damage, 0, warhead, source, false, false, c);
#else
    depot->Take_Damage(damage, 0, warhead, source, false, false);
#endif
    Frame = 0;
    EXPECT_EQ(a->LastAttackFrame.Frame, 321);
    EXPECT_EQ(a->LastAttackFrame.House, c->ID);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_BASE_UNDER_ATTACK);
    EXPECT_EQ(Spoken("EVA_OurBaseIsUnderAttack"), 1);
    ASSERT_EQ(TagSprings.Count(), 1);
    EXPECT_EQ(TagSprings[0], (TagSpringRecord{tag, 6, nullptr, CELL_NONE}));
    depot->IsInLimbo = true;
}

TEST_F(Attacks, ThePlayerAndItsAlliesAreWarnedAndTheTagsSprung) {
    HouseClass *a = House[0], *b = House[1], *c = House[2];
    a->IsHuman = true;
    AllyTestTag* first = Tag(a);
    AllyTestTag* second = Tag(a);
    BuildingTypeClass* yard = new BuildingTypeClass("ALLYYARD");
    BuildingClass* plain = new BuildingClass(yard, a);
    plain->Location = Coord(10 * 256, 12 * 256, 0);
    Coord const centre = plain->Center_Coord();
    // The event is expected at the building's centre, which for a building differs from the corner
    // held in Location. The centre is divided by 256 to get its cell.
    Cell const cell(short(centre.X / 256), short(centre.Y / 256));
    AllyRadarAccepts = true;

    a->Attacked(plain);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0], (tv2test::RadarEventAt{RADAREVENT_BASE_UNDER_ATTACK, cell}));
    EXPECT_EQ(Spoken("EVA_OurBaseIsUnderAttack"), 1);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(42, 1.0f, 8192)));
    ASSERT_EQ(TagSprings.Count(), 2);
    EXPECT_EQ(TagSprings[0], (TagSpringRecord{first, 6, nullptr, CELL_NONE}));
    EXPECT_EQ(TagSprings[1], (TagSpringRecord{second, 6, nullptr, CELL_NONE}));

    // The radar refuses a warning close to the last: nothing is spoken.
    Clear_Records();
    AllyRadarAccepts = false;
    // The event is still submitted, so the count is 1, but the refusal silences the speech. The
    // tags are sprung all the same: they do not depend on the radar's answer.
    a->Attacked(plain);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(Announcer().Count(), 0);
    EXPECT_EQ(TagSprings.Count(), 2);

#if TV2_EDITION_QM
    // A deployed harvester of the player.
    Clear_Records();
    AllyRadarAccepts = true;
    BuildingTypeClass* miner = new BuildingTypeClass("ALLYMINER");
    miner->ResourceGatherer = true;
    miner->UndeploysInto = new UnitTypeClass("ALLYHARV");
    // The size decides how the same type is treated. With this foundation it is a building and
    // gets the harvester's own event and line, without the base sound; the tags are sprung as for
    // other buildings.
    miner->Foundation = BSIZE_22;
    BuildingClass* harvester = new BuildingClass(miner, a);
    a->Attacked(harvester);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_HARVESTER_UNDER_ATTACK);
    EXPECT_EQ(Spoken("EVA_OreMinerUnderAttack"), 1);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    EXPECT_EQ(TagSprings.Count(), 2);
    // One cell wide, it counts as a vehicle: no warning, no tag.
    Clear_Records();
    miner->Foundation = BSIZE_11;
    a->Attacked(harvester);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
    EXPECT_EQ(TagSprings.Count(), 0);
#else
    // A building that counts as a vehicle is ignored; every other building of the player is its
    // base, a deployed harvester too.
    Clear_Records();
    AllyRadarAccepts = true;
    BuildingTypeClass* miner = new BuildingTypeClass("ALLYMINER");
    miner->UndeploysInto = new UnitTypeClass("ALLYHARV");
    BuildingClass* harvester = new BuildingClass(miner, a);
    a->Attacked(harvester);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
    EXPECT_EQ(TagSprings.Count(), 0);
    // Up to here the type counts as a vehicle because it can undeploy into a unit. Being a
    // construction yard overrides that, so the same building now gets the full base warning.
    miner->ConstructionYard = true;
    a->Attacked(harvester);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_BASE_UNDER_ATTACK);
    EXPECT_EQ(Spoken("EVA_OurBaseIsUnderAttack"), 1);
#endif

    // An ally of the player.
    Clear_Records();
    AllyRadarAccepts = true;
    BuildingClass* theirs = new BuildingClass(yard, b);
    // What counts is that the attacked house is allied with the player; a's own mask is not set
    // for this.
    b->Allies = 1u << a->ID;
    b->Attacked(theirs);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_ALLY_BASE_UNDER_ATTACK);
    EXPECT_EQ(Spoken("EVA_OurAllyIsUnderAttack"), 1);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(TagSprings.Count(), 0) << "the ally has no tags";
    // In multiplayer a passive ally is not announced; an enemy never is.
    Clear_Records();
    Session.Type = GAME_SKIRMISH;
    Countries[1]->MultiplayPassive = true;
    b->Attacked(theirs);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
    Countries[1]->MultiplayPassive = false;
    BuildingClass* enemy = new BuildingClass(yard, c);
    c->Attacked(enemy);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
    // In multiplayer only the local player's own house is the player's.
    a->IsHuman = false;
    // The human flag is off, yet the event comes, because in multiplayer the house is recognised
    // as PlayerPtr. The reverse follows: b is flagged human but is neither the local player nor an
    // ally any more, so the count stays at 1.
    a->Attacked(plain);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    b->IsHuman = true;
    b->Allies = 0;
    b->Attacked(theirs);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
}

} // namespace
