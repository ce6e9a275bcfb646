// Trigger actions on objects and teams: teams raised past their limit, deleted, brought in,
// flashed and talking; tagged objects captured, destroyed (with the bridge at the cell), sold,
// switched, lit, emptied and sent berserk; a house's objects handed over in two passes; sleepers
// woken by house, by group and where tagged.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/blight.h"
#include "foundation/random.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/techno.h"
#include "tests/engine/triggers/trigger_world.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/tag_springs.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// What the actions hand on to other subsystems, noted at the link and then passed on unless a
// test scripts the answer.
struct TalkCall {
    TechnoClass const* Techno;
    int Talk;
};
std::vector<TalkCall> TalkCalls;
std::vector<Cell> BridgeCalls;
std::vector<bool> BridgeAnswers; // consumed from the front; empty passes the call on
std::vector<TRect<int>> DirtyCalls;
std::vector<std::string> OwnerLog; // "C" captured and "P" power updated, with the object's name
std::map<BuildingClass const*, std::string> Names;
struct ReinforceCall {
    bool Chrono;
    TeamTypeClass const* Type;
    int Waypoint;
};
std::vector<ReinforceCall> ReinforceCalls;
bool ScriptReinforcements = false;

extern "C" {
void __real__ZN11TechnoClass10Set_TalkerEPS_i(TechnoClass*, int);
void __wrap__ZN11TechnoClass10Set_TalkerEPS_i(TechnoClass* techno, int talk) {
    TalkCalls.push_back({techno, talk});
    __real__ZN11TechnoClass10Set_TalkerEPS_i(techno, talk);
}
bool __real__ZN8MapClass13Damage_BridgeERK4Cell(MapClass*, Cell const&);
bool __wrap__ZN8MapClass13Damage_BridgeERK4Cell(MapClass* map, Cell const& cell) {
    BridgeCalls.push_back(cell);
    if (BridgeAnswers.empty()) return __real__ZN8MapClass13Damage_BridgeERK4Cell(map, cell);
    bool const answer = BridgeAnswers.front();
    BridgeAnswers.erase(BridgeAnswers.begin());
    return answer;
}
void __real__ZN8Tactical19Register_Dirty_AreaE5TRectIiEb(Tactical*, TRect<int>, bool);
void __wrap__ZN8Tactical19Register_Dirty_AreaE5TRectIiEb(Tactical* view, TRect<int> area, bool alpha) {
    DirtyCalls.push_back(area);
    __real__ZN8Tactical19Register_Dirty_AreaE5TRectIiEb(view, area, alpha);
}
void __real__ZN13BuildingClass18Update_Power_StateEv(BuildingClass*);
void __wrap__ZN13BuildingClass18Update_Power_StateEv(BuildingClass* building) {
    auto const named = Names.find(building);
    if (named != Names.end()) OwnerLog.push_back("P " + named->second);
    __real__ZN13BuildingClass18Update_Power_StateEv(building);
}
bool __real__Z17Do_ReinforcementsPK13TeamTypeClassi(TeamTypeClass const*, int);
bool __wrap__Z17Do_ReinforcementsPK13TeamTypeClassi(TeamTypeClass const* type, int waypoint) {
    ReinforceCalls.push_back({false, type, waypoint});
    if (ScriptReinforcements) return waypoint != 7;
    return __real__Z17Do_ReinforcementsPK13TeamTypeClassi(type, waypoint);
}
bool __real__Z24Do_Chrono_ReinforcementsPK13TeamTypeClassi(TeamTypeClass const*, int);
bool __wrap__Z24Do_Chrono_ReinforcementsPK13TeamTypeClassi(TeamTypeClass const* type, int waypoint) {
    ReinforceCalls.push_back({true, type, waypoint});
    if (ScriptReinforcements) return waypoint != 7;
    return __real__Z24Do_Chrono_ReinforcementsPK13TeamTypeClassi(type, waypoint);
}
}

namespace taction_object_test {

// A vehicle whose change of owner is noted.
struct Noted : UnitClass {
    using UnitClass::UnitClass;
    bool Captured(HouseClass* house, bool unused) override {
        OwnerLog.push_back("C " + Name);
        return UnitClass::Captured(house, unused);
    }
    std::string Name;
};

// A building whose change of owner is noted.
struct NotedBuilding : BuildingClass {
    using BuildingClass::BuildingClass;
    bool Captured(HouseClass* house, bool unused) override {
        OwnerLog.push_back("C " + Names[this]);
        return BuildingClass::Captured(house, unused);
    }
};

// A vehicle that takes no damage, counting the blows.
struct Immune : UnitClass {
    using UnitClass::UnitClass;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool) override {
#endif
        Blows++;
        damage = 0;
        return RESULT_NONE;
    }
    int Blows = 0;
};

struct ObjectActions : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        delete Scen;
        Scen = nullptr;
        map.Start();
        Session.Type = GAME_NORMAL;
        ScenarioInit = 0;
        Frame = 0;
        Tank = new UnitTypeClass("DTANK");
        Tank->Strength = 300;
        Gi = new InfantryTypeClass("DGI");
        Gi->Strength = 100;
        Post = new BuildingTypeClass("DPOST");
        Post->Strength = 500;
        Post->PowerDrain = 10;
        Own = Houses[0];
        Rival = Houses[1];
        C4 = new WarheadTypeClass("DOBJC4");
        ::Rule->C4Warhead = C4;
        Tag = tag_springs::Make_One("OBJTAG", {{8, 0}});
        Trigger = Tag->AttachedTrigger;
        Trigger->Class->House = HouseTypes[0];
        Other = tag_springs::Make_One("OTHERTAG", {{8, 0}});
        TalkCalls.clear();
        BridgeCalls.clear();
        BridgeAnswers.clear();
        DirtyCalls.clear();
        OwnerLog.clear();
        Names.clear();
        ReinforceCalls.clear();
        ScriptReinforcements = false;
    }
    void TearDown() override {
        ++ScenarioInit;
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
        for (int i = Buildings.Count() - 1; i >= 0; --i) delete Buildings[i];
        for (int i = Infantry.Count() - 1; i >= 0; --i) delete Infantry[i];
        --ScenarioInit;
        Process_Deferred_Deletion();
        while (Scripts.Count() > 0) delete Scripts[Scripts.Count() - 1];
        map.Stop();
        Process_Deferred_Deletion();
        ::Rule->C4Warhead = nullptr;
        Names.clear();
        Scen = new ScenarioClass;
        TriggerWorld::TearDown();
    }

    // Performs the action through the dispatcher, as a trigger of the first house sprung at the cell.
    bool Act(int number, int value = 0, TeamTypeClass* team = nullptr, int waypoint = 0,
             Cell cell = CELL_NONE, HouseClass* house = nullptr) {
        TActionClass action;
        action.Action = TActionType(number);
        action.Value = value;
        action.TeamType = team;
        action.Waypoint = waypoint;
        return action(house != nullptr ? house : Own, nullptr, Trigger, cell);
    }

    template <class T> T* Live(T* object, int x, int y, TagClass* tag = nullptr) {
        object->Strength =
            object->Techno_Type_Class() != nullptr ? object->Techno_Type_Class()->Strength : 100;
        if (object->Strength <= 0) object->Strength = 100;
        object->Location = Cell_Centre(Cell(short(x), short(y)));
        object->IsInLimbo = false;
        object->IsOnMap = true;
        object->Mission = MISSION_GUARD;
        object->MissionQueue = MISSION_NONE;
        if (tag != nullptr) object->Attach_Tag(tag);
        return object;
    }
    template <class T = UnitClass> T* Car(HouseClass* house, int x, int y, TagClass* tag = nullptr) {
        return Live(new T(Tank, house), x, y, tag);
    }
    InfantryClass* Man(HouseClass* house, int x, int y, TagClass* tag = nullptr) {
        return Live(new InfantryClass(Gi, house), x, y, tag);
    }
    template <class T = BuildingClass>
    T* Building(HouseClass* house, int x, int y, TagClass* tag = nullptr, BuildingTypeClass* type = nullptr) {
        T* building = Live(new T(type != nullptr ? type : Post, house), x, y, tag);
        if (house->Buildings.ID(building) < 0) house->Buildings.Add(building);
        return building;
    }

    // A team type of the first house whose force is `tanks` vehicles.
    TeamTypeClass* Type(char const* id, int tanks = 1) {
        TeamTypeClass* type = TeamTypeClass::Find_Or_Make(id);
        TaskForceClass* force = TaskForceClass::Find_Or_Make((std::string("TF") + id).c_str());
        force->Count = 0;
        force->Members[force->Count++] = EnlistedMemberClass(tanks, Tank);
        type->TaskForce = force;
        type->Script = ScriptTypeClass::Find_Or_Make((std::string("SC") + id).c_str());
        type->Script->MissionCount = 0;
        type->Script->Add_Mission(0, 0);
        type->House = Own;
        return type;
    }

    // A trigger of its own whose only action is the number, without a team type.
    bool Spring_Alone(int number, int waypoint) {
        TagClass* tag =
            tag_springs::Make_One((std::string("ALONE") + std::to_string(number)).c_str(), {{8, 0}});
        TActionClass* action = new TActionClass;
        action->Action = TActionType(number);
        action->Waypoint = waypoint;
        tag->AttachedTrigger->Class->FirstAction = action;
        return tag->AttachedTrigger->Spring(nullptr, CELL_NONE);
    }

    // The fixture's trigger, its only action destroy object, sprung at the cell.
    bool Spring_At(Cell const& cell) {
        if (Trigger->Class->FirstAction == nullptr) {
            TActionClass* action = new TActionClass;
            action->Action = TActionType(32);
            Trigger->Class->FirstAction = action;
        }
        return Trigger->Spring(nullptr, cell);
    }

    tv2test::ClearMapInPlay map;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Gi = nullptr;
    BuildingTypeClass* Post = nullptr;
    WarheadTypeClass* C4 = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
    TagClass* Tag = nullptr;
    TagClass* Other = nullptr;
    TriggerClass* Trigger = nullptr;
};

// ---- Sleepers ----

TEST_F(ObjectActions, SleepersWakeByHouseByGroupAndWhereTagged) {
    UnitClass* own_sleeper = Car(Own, 3, 3);
    UnitClass* rival_sleeper = Car(Rival, 4, 3);
    UnitClass* own_harmless = Car(Own, 5, 3);
    UnitClass* rival_harmless = Car(Rival, 6, 3);
    UnitClass* dead = Car(Rival, 7, 3);
    UnitClass* stored = Car(Rival, 8, 3);
    own_sleeper->Mission = rival_sleeper->Mission = dead->Mission = stored->Mission = MISSION_SLEEP;
    own_harmless->Mission = rival_harmless->Mission = MISSION_HARMLESS;
    dead->Strength = 0;
    stored->IsInLimbo = true;

    EXPECT_TRUE(Act(82));
    EXPECT_EQ(own_sleeper->MissionQueue, MISSION_NONE) << "the trigger's own house sleeps on";
    EXPECT_EQ(rival_sleeper->MissionQueue, MISSION_GUARD);
    EXPECT_EQ(rival_harmless->MissionQueue, MISSION_NONE) << "harmless is not asleep";
    EXPECT_EQ(dead->MissionQueue, MISSION_NONE);
    EXPECT_EQ(stored->MissionQueue, MISSION_NONE);

    EXPECT_TRUE(Act(83));
    EXPECT_EQ(own_harmless->MissionQueue, MISSION_GUARD) << "only the trigger's own house";
    EXPECT_EQ(rival_harmless->MissionQueue, MISSION_NONE);
    EXPECT_EQ(own_sleeper->MissionQueue, MISSION_NONE);

    UnitClass* three = Car(Rival, 3, 5);
    UnitClass* four = Car(Rival, 4, 5);
    UnitClass* three_awake = Car(Rival, 5, 5);
    three->Mission = four->Mission = MISSION_SLEEP;
    three->GroupNumber = three_awake->GroupNumber = 3;
    four->GroupNumber = 4;
    EXPECT_TRUE(Act(84, 3));
    EXPECT_EQ(three->MissionQueue, MISSION_GUARD);
    EXPECT_EQ(four->MissionQueue, MISSION_NONE);
    EXPECT_EQ(three_awake->MissionQueue, MISSION_NONE) << "a guarding member is not woken";

    UnitClass* tagged = Car(Rival, 3, 7, Tag);
    UnitClass* tagged_limbo = Car(Rival, 4, 7, Tag);
    UnitClass* untagged = Car(Rival, 5, 7, Other);
    BuildingClass* tower = Building(Rival, 10, 10, Tag);
    tagged->Mission = untagged->Mission = tower->Mission = MISSION_SLEEP;
    tagged_limbo->Mission = MISSION_HARMLESS;
    tagged_limbo->IsInLimbo = true;
    EXPECT_TRUE(Act(81));
    EXPECT_EQ(tagged->MissionQueue, MISSION_GUARD);
    EXPECT_EQ(tagged_limbo->MissionQueue, MISSION_GUARD) << "no limbo test";
    EXPECT_EQ(untagged->MissionQueue, MISSION_NONE) << "another trigger's tag";
    EXPECT_EQ(tower->MissionQueue, MISSION_NONE) << "buildings are not woken";
}

// ---- Tagged objects ----

TEST_F(ObjectActions, ChangeHouseCapturesTheLiveTaggedOnes) {
    UnitClass* tagged = Car(Own, 3, 3, Tag);
    UnitClass* untagged = Car(Own, 4, 3, Other);
    UnitClass* stored = Car(Own, 5, 3, Tag);
    stored->IsInLimbo = true;
    EXPECT_TRUE(Act(14, 1));
    EXPECT_EQ(tagged->House, Rival);
    EXPECT_EQ(untagged->House, Own);
    EXPECT_EQ(stored->House, Own);
    EXPECT_FALSE(Act(14, 1)) << "nothing left to change";
    // -1 names no house; in the base edition no country has that index either.
    EXPECT_FALSE(Act(14, -1));
    EXPECT_EQ(tagged->House, Rival);
    EXPECT_FALSE(Act(14, 55)) << "a country no house plays";
#if TV2_EDITION_QM
    Trigger->Set_House(Houses[2]);
    EXPECT_TRUE(Act(14, 8997)) << "the trigger's own house";
    EXPECT_EQ(tagged->House, Houses[2]);
#endif
}

TEST_F(ObjectActions, AllChangeHouseHandsOverPoweredBuildingsLast) {
    ++ScenarioInit;
    Post->Powered = true;
    NotedBuilding* plant = Building<NotedBuilding>(Own, 10, 10);
    Names[plant] = "plant";
    BuildingTypeClass* shed_type = new BuildingTypeClass("DSHED");
    NotedBuilding* shed = Building<NotedBuilding>(Own, 13, 10, nullptr, shed_type);
    Names[shed] = "shed";
    Noted* first = Car<Noted>(Own, 3, 3);
    first->Name = "first";
    Noted* second = Car<Noted>(Own, 4, 3);
    second->Name = "second";
    Noted* theirs = Car<Noted>(Rival, 5, 3);
    theirs->Name = "theirs";
    --ScenarioInit;
    OwnerLog.clear();
    EXPECT_TRUE(Act(36, 1));
    for (TechnoClass* techno : {static_cast<TechnoClass*>(plant), static_cast<TechnoClass*>(shed),
                                static_cast<TechnoClass*>(first), static_cast<TechnoClass*>(second)})
        EXPECT_EQ(techno->House, Rival);
    // The captures, with the power updates the wrap saw of the two buildings.
    std::vector<std::string> captures;
    for (std::string const& line : OwnerLog)
        if (line[0] == 'C') captures.push_back(line);
#if TV2_EDITION_QM
    std::vector<std::string> const order = {"C shed", "C first", "C second", "C plant"};
    EXPECT_EQ(captures, order);
    ASSERT_FALSE(OwnerLog.empty());
    EXPECT_EQ(OwnerLog.back(), "P plant") << "its power state is updated after it changed owner";
#else
    std::vector<std::string> const order = {"C plant", "C shed", "C first", "C second"};
    EXPECT_EQ(captures, order) << "one pass in list order";
#endif
    EXPECT_EQ(theirs->House, Rival);
    EXPECT_FALSE(Act(36, 1)) << "the trigger's house owns nothing now";
    EXPECT_FALSE(Act(36, -1));
    EXPECT_FALSE(Act(36, 1, nullptr, 0, CELL_NONE, Rival)) << "a house to itself changes nothing";
}

TEST_F(ObjectActions, DestroyObjectDestroysTheTaggedAndPassesOverTheImmune) {
    Immune* immune = Car<Immune>(Own, 3, 3, Tag);
    UnitClass* doomed = Car(Rival, 4, 3, Tag);
    UnitClass* spared = Car(Rival, 5, 3, Other);
    EXPECT_TRUE(Act(32));
    EXPECT_LE(doomed->Strength, 0);
    EXPECT_FALSE(doomed->IsAlive);
    EXPECT_EQ(spared->Strength, 300);
    EXPECT_EQ(immune->Strength, 300);
    // The pass that destroyed one is followed by one that destroys nothing.
    EXPECT_EQ(immune->Blows, 2);
    EXPECT_TRUE(BridgeCalls.empty()) << "no cell, no bridge";
    EXPECT_FALSE(Act(32)) << "the immune one is never destroyed";
    EXPECT_EQ(immune->Blows, 3);
}

TEST_F(ObjectActions, DestroyObjectAtACellStrikesTheBridgeThere) {
    Tactical* const saved = TacticalMap;
    Tactical* const view = new Tactical;
    TacticalMap = view;
    Cell const at(10, 10);
    // Four blows when none hits; three when the third does.
    for (auto const& [answers, calls] : std::vector<std::pair<std::vector<bool>, size_t>>{
             {{false, false, false, false}, 4}, {{false, false, true}, 3}, {{true}, 1}}) {
        BridgeCalls.clear();
        DirtyCalls.clear();
        BridgeAnswers = answers;
        EXPECT_FALSE(Spring_At(at)) << "nothing destroyed";
        EXPECT_EQ(BridgeCalls.size(), calls);
        for (Cell const& cell : BridgeCalls) EXPECT_EQ(cell, at);
        ASSERT_EQ(DirtyCalls.size(), 1u);
        // Centred on the cell's centre at the bridge's height: 416 leptons are 60 pixels above
        // the ground's point.
        Point2D ground{};
        view->Coord_To_Pixel(Cell_Centre(at, 0), ground);
        TRect<int> const expected(ground.X - 128, ground.Y - 60 - 128, 256, 256);
        EXPECT_EQ(DirtyCalls[0], expected);
    }
    BridgeAnswers.clear();
    TacticalMap = saved;
    delete view;
}

TEST_F(ObjectActions, SellAndSwitchTheTaggedBuildings) {
    BuildingClass* on = Building(Own, 3, 3, Tag);
    BuildingClass* off = Building(Own, 6, 3, Tag);
    BuildingClass* other = Building(Own, 9, 3, Other);
    off->IsOn = false;
    EXPECT_TRUE(Act(61));
    EXPECT_FALSE(on->IsOn);
    EXPECT_FALSE(off->IsOn);
    EXPECT_TRUE(other->IsOn);
    EXPECT_FALSE(Act(61)) << "all are off already";
    EXPECT_TRUE(Act(62));
    EXPECT_TRUE(on->IsOn);
    EXPECT_TRUE(off->IsOn);
    EXPECT_FALSE(Act(62));
    other->IsOn = false;
    EXPECT_FALSE(Act(62)) << "another trigger's building";
    EXPECT_FALSE(other->IsOn);

    on->HasBuildup = off->HasBuildup = other->HasBuildup = true;
    EXPECT_TRUE(Act(60));
    EXPECT_EQ(on->Get_Mission(), MISSION_SELLING);
    EXPECT_EQ(off->Get_Mission(), MISSION_SELLING);
    EXPECT_NE(other->Get_Mission(), MISSION_SELLING);
    EXPECT_FALSE(Act(60)) << "both are being sold";
}

TEST_F(ObjectActions, SpotlightBehaviourNeedsALight) {
    Post->HasSpotlight = true;
    BuildingClass* tower = Building(Own, 3, 3, Tag);
    EXPECT_FALSE(Act(52, 2)) << "no light object";
    tower->Spotlight = new BuildingLightClass(nullptr);
    EXPECT_TRUE(Act(52, 2));
    EXPECT_EQ(tower->Spotlight->Behavior, LIGHT_BEHAVIOR_CIRCLE);
    EXPECT_FALSE(Act(52, 9)) << "no behaviour of that number";
    EXPECT_EQ(tower->Spotlight->Behavior, LIGHT_BEHAVIOR_CIRCLE);
    Post->HasSpotlight = false;
    EXPECT_FALSE(Act(52, 1)) << "the type has no spotlight";
    Post->HasSpotlight = true;
    tower->Strength = 0;
    EXPECT_FALSE(Act(52, 1));
    delete tower->Spotlight;
    tower->Spotlight = nullptr;
}

TEST_F(ObjectActions, EjectOccupantsEmptiesTheFirstTaggedBuildingOnly) {
    Post->CanBeOccupied = true;
    Post->MaxNumberOccupants = 3;
    Gi->Occupier = true;
    BuildingClass* first = Building(Own, 5, 5, Tag);
    BuildingClass* second = Building(Own, 12, 12, Tag);
    for (BuildingClass* building : {first, second}) {
        for (int i = 0; i < 2; i++) {
            InfantryClass* man = new InfantryClass(Gi, Own);
            man->Strength = 100;
            man->IsInLimbo = true;
            building->Occupants.Add(man);
        }
    }
    EXPECT_TRUE(Act(111));
    EXPECT_EQ(first->Occupants.Count(), 0);
    EXPECT_EQ(second->Occupants.Count(), 2);
    first->IsInLimbo = second->IsInLimbo = true;
    EXPECT_FALSE(Act(111)) << "none live";
}

TEST_F(ObjectActions, GoBerzerkTakesTheLiveTaggedSoldiers) {
    InfantryClass* tagged = Man(Own, 3, 3, Tag);
    InfantryClass* other = Man(Own, 4, 3, Other);
    InfantryClass* stored = Man(Own, 5, 3, Tag);
    stored->IsInLimbo = true;
    EXPECT_TRUE(Act(91));
    EXPECT_TRUE(tagged->IsBerzerk);
    EXPECT_FALSE(other->IsBerzerk);
    EXPECT_FALSE(stored->IsBerzerk);
    tagged->IsInLimbo = true;
    EXPECT_FALSE(Act(91));
}

// ---- Teams ----

TEST_F(ObjectActions, CreateTeamIgnoresTheLimit) {
    TeamTypeClass* type = Type("TTMAX");
    type->Max = 1;
    EXPECT_NE(type->Create_One_Of(nullptr), nullptr);
    EXPECT_EQ(type->Create_One_Of(nullptr), nullptr) << "the limit holds for others";
    EXPECT_TRUE(Act(4, 0, type));
    int teams = 0;
    for (int i = 0; i < ::Teams.Count(); i++) teams += ::Teams[i]->Class == type;
    EXPECT_EQ(teams, 2);
    EXPECT_EQ(ScenarioInit, 0) << "restored";
    EXPECT_TRUE(Act(4)) << "its result is not passed on";
}

TEST_F(ObjectActions, DestroyFlashAndTalk) {
    TeamTypeClass* type = Type("TTFLASH", 2);
    TeamTypeClass* kept = Type("TTKEPT", 1);
    TeamClass* one = new TeamClass(type, Own, nullptr);
    TeamClass* two = new TeamClass(type, Own, nullptr);
    TeamClass* three = new TeamClass(kept, Own, nullptr);
    UnitClass* a = Car(Own, 3, 3);
    UnitClass* b = Car(Own, 4, 3);
    UnitClass* c = Car(Own, 5, 3);
    UnitClass* d = Car(Own, 6, 3);
    ASSERT_TRUE(one->AddMember(a, false));
    ASSERT_TRUE(one->AddMember(b, false));
    ASSERT_TRUE(two->AddMember(c, false));
    ASSERT_TRUE(three->AddMember(d, false));
    EXPECT_TRUE(Act(104, 30, type));
    for (UnitClass* member : {a, b, c}) EXPECT_EQ(member->Flasher.FlashCount, 30);
    EXPECT_NE(d->Flasher.FlashCount, 30);
    EXPECT_TRUE(Act(104, 30)) << "nothing without a team type";

    EXPECT_TRUE(Act(105, 4, type));
    ASSERT_EQ(TalkCalls.size(), 1u);
    EXPECT_EQ(TalkCalls[0].Techno, one->Member) << "the first team's first member";
    EXPECT_EQ(TalkCalls[0].Talk, 4);
    EXPECT_TRUE(Act(105, 4));
    ASSERT_EQ(TalkCalls.size(), 2u);
    EXPECT_EQ(TalkCalls[1].Techno, nullptr) << "no team type clears the talker";
    EXPECT_EQ(TalkCalls[1].Talk, 0);

    EXPECT_TRUE(Act(5, 0, type));
    EXPECT_EQ(::Teams.Count(), 1);
    EXPECT_EQ(::Teams[0], three);
    EXPECT_EQ(a->Team, nullptr);
    EXPECT_TRUE(Act(105, 2, type));
    EXPECT_EQ(TalkCalls.size(), 2u) << "no team of the type left to talk";
}

TEST_F(ObjectActions, ReinforcementsAtTheOriginOrAWaypoint) {
    ScriptReinforcements = true;
    TeamTypeClass* type = Type("TTREIN");
    EXPECT_TRUE(Act(7, 0, type, 5));
    EXPECT_TRUE(Act(80, 0, type, 5));
    EXPECT_FALSE(Act(80, 0, type, 7)) << "the arrival's own answer";
    EXPECT_TRUE(Act(107, 0, type, 5));
    EXPECT_FALSE(Act(80, 0, type, -1));
    EXPECT_FALSE(Act(107, 0, type, -1));
    ASSERT_EQ(ReinforceCalls.size(), 4u);
    EXPECT_FALSE(ReinforceCalls[0].Chrono);
    EXPECT_EQ(ReinforceCalls[0].Waypoint, -1) << "its own origin";
    EXPECT_EQ(ReinforceCalls[0].Type, type);
    EXPECT_EQ(ReinforceCalls[1].Waypoint, 5);
    EXPECT_EQ(ReinforceCalls[2].Waypoint, 7);
    EXPECT_TRUE(ReinforceCalls[3].Chrono);
    EXPECT_EQ(ReinforceCalls[3].Waypoint, 5);
    // Without a team type none is asked for, and a trigger that does only that reports false.
    ReinforceCalls.clear();
    EXPECT_FALSE(Spring_Alone(7, 5));
    EXPECT_FALSE(Spring_Alone(80, -1));
    EXPECT_FALSE(Spring_Alone(107, -1));
    EXPECT_FALSE(Spring_Alone(80, 5));
    EXPECT_TRUE(Spring_Alone(4, 5)) << "create team's result is not passed on";
    EXPECT_TRUE(ReinforceCalls.empty());
}

// The two actions that act on tagged objects without their numbers marking the chain as one that
// attaches to objects.
TEST_F(ObjectActions, SpotlightAndWakeUpSelfDoNotAttachToObjects) {
    for (int number : {52, 81}) EXPECT_EQ(Attaches_To(TActionType(number)), ATTACHES_NONE) << number;
    for (int number : {14, 32, 60, 61, 62, 91, 111})
        EXPECT_EQ(Attaches_To(TActionType(number)), ATTACHES_OBJECT) << number;
    // A chain of a timed event whose only object action is one of the two is not hooked to objects.
    TriggerTypeClass* type = Trigger->Class;
    type->FirstEvent->Event = TEventType(13);
    for (int number : {52, 81, 14}) {
        TActionClass* action = new TActionClass;
        action->Action = TActionType(number);
        delete type->FirstAction;
        type->FirstAction = action;
        EXPECT_EQ((type->Attaches_To() & ATTACHES_OBJECT) != 0, number == 14) << number;
    }
    // Both act on their tagged objects all the same.
    Post->HasSpotlight = true;
    BuildingClass* tower = Building(Own, 3, 3, Tag);
    tower->Spotlight = new BuildingLightClass(nullptr);
    UnitClass* sleeper = Car(Own, 6, 6, Tag);
    sleeper->Mission = MISSION_SLEEP;
    EXPECT_TRUE(Act(52, 3));
    EXPECT_EQ(tower->Spotlight->Behavior, LIGHT_BEHAVIOR_FOLLOW);
    EXPECT_TRUE(Act(81));
    EXPECT_EQ(sleeper->MissionQueue, MISSION_GUARD);
    delete tower->Spotlight;
    tower->Spotlight = nullptr;
}

// ---- Seeded worlds ----

// A techno whose blows are watched: none lands on one already destroyed, none destroys it twice.
template <class Base> struct Counted : Base {
    using Base::Base;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore, bool unused, HouseClass* house) override {
        Before();
        ResultType const result = Base::Take_Damage(damage, distance, warhead, source, ignore, unused, house);
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore, bool unused) override {
        Before();
        ResultType const result = Base::Take_Damage(damage, distance, warhead, source, ignore, unused);
#endif
        if (result == RESULT_DESTROYED) {
            Deaths++;
            AllDeaths++;
        }
        return result;
    }
    void Before() {
        if (!this->IsAlive || this->Strength <= 0) BlowsOnDead++;
    }
    int Deaths = 0;
    static inline int BlowsOnDead = 0;
    static inline int AllDeaths = 0;
    static inline int DestroyedTwice = 0;
    ~Counted() override {
        if (Deaths > 1) DestroyedTwice++;
    }
};

// The rows of this family a seeded trigger draws from.
constexpr int Seeded_Rows[] = {4,  5,  7,  14, 32, 36, 52,  60,  61,  62,
                               80, 81, 82, 83, 84, 91, 104, 105, 107, 111};

struct SeededObjects : ObjectActions {
    // One run: 300 triggers of random rows over a world of 500 technos with teams for 1,000 frames;
    // a line per frame of what the world holds.
    void Run(unsigned seed, std::vector<unsigned>& lines) {
        Random2Class draw(seed);
        Scen->RandomNumber = Random2Class(0x1234);
        Frame = 0;
        Post->HasSpotlight = true;
        Post->CanBeOccupied = true;
        Post->MaxNumberOccupants = 2;
        Gi->Occupier = true;
        for (int w = 0; w < 12; w++) Scen->Set_Waypoint(w, Cell(short(4 + w), short(4 + w % 5)));
        std::vector<TeamTypeClass*> types;
        for (int t = 0; t < 5; t++) {
            TeamTypeClass* type = Type(("TTSEED" + std::to_string(t)).c_str(), 2);
            type->House = Houses[t % 3];
            type->Max = t % 2 == 0 ? 1 : -1;
            type->Waypoint = t < 3 ? t : -1;
            types.push_back(type);
        }
        std::vector<TriggerClass*> triggers;
        std::vector<TagClass*> tags;
        for (int t = 0; t < 300; t++) {
            TagClass* tag = tag_springs::Make_One(("SEEDTAG" + std::to_string(t)).c_str(), {{8, 0}});
            TriggerClass* trigger = tag->AttachedTrigger;
            trigger->Class->House = HouseTypes[draw(0, 2)];
            TActionClass* action = new TActionClass;
            int const row = Seeded_Rows[draw(0, int(sizeof Seeded_Rows / sizeof Seeded_Rows[0]) - 1)];
            action->Action = TActionType(row);
            static constexpr int houses[] = {-1, 0, 1, 2, 8997, 4475, 4477, 55};
            action->Value = row == 14 || row == 36 ? houses[draw(0, 7)] : draw(-2, 40);
            int const waypoint = draw(0, 5);
            action->Waypoint = waypoint == 0 ? -1 : waypoint == 1 ? draw(700, 703) : draw(0, 13);
            action->TeamType = draw(0, 4) == 0 ? nullptr : types[size_t(draw(0, 4))];
            trigger->Class->FirstAction = action;
            triggers.push_back(trigger);
            tags.push_back(tag);
        }
        ++ScenarioInit;
        for (int i = 0; i < 500; i++) {
            HouseClass* house = Houses[draw(0, 2)];
            int const x = draw(1, 18), y = draw(1, 18);
            int const kind = draw(0, 9);
            TechnoClass* techno = nullptr;
            if (kind < 5) {
                techno = Car<Counted<UnitClass>>(house, x, y);
            } else if (kind < 8) {
                techno = Live(new Counted<InfantryClass>(Gi, house), x, y);
            } else {
                BuildingClass* building = Building<Counted<BuildingClass>>(house, x, y);
                if (draw(0, 2) == 0) building->Spotlight = new BuildingLightClass(nullptr);
                building->IsOn = draw(0, 1) == 0;
                building->HasBuildup = draw(0, 1) == 0;
                if (draw(0, 3) == 0) {
                    InfantryClass* man = new Counted<InfantryClass>(Gi, house);
                    man->Strength = 100;
                    man->IsInLimbo = true;
                    building->Occupants.Add(man);
                }
                techno = building;
            }
            static constexpr MissionType missions[] = {MISSION_SLEEP, MISSION_HARMLESS, MISSION_GUARD,
                                                       MISSION_NONE};
            techno->Mission = missions[draw(0, 3)];
            techno->GroupNumber = draw(-1, 5);
            if (draw(0, 2) != 0) techno->Attach_Tag(tags[size_t(draw(0, 299))]);
        }
        --ScenarioInit;
        // Teams of the vehicles of their type's house.
        for (int t = 0; t < 12; t++) {
            TeamTypeClass* type = types[size_t(t % 5)];
            TeamClass* team = new TeamClass(type, type->House, nullptr);
            for (int i = 0, added = 0; i < Units.Count() && added < 2; i++) {
                UnitClass* unit = Units[i];
                if (unit->House == type->House && unit->Team == nullptr && draw(0, 3) == 0 &&
                    team->AddMember(unit, false))
                    added++;
            }
        }
        std::set<int> deleted;
        for (; Frame < 1000; Frame++) {
            std::set<int> before;
            for (int i = 0; i < ::Teams.Count(); i++) before.insert(::Teams[i]->Fetch_ID());
            int const springs = draw(0, 2);
            for (int k = 0; k < springs; k++) {
                TriggerClass* trigger = triggers[size_t(draw(0, 299))];
                ObjectClass* carrier =
                    Technos.Count() > 0 && draw(0, 1) == 0 ? Technos[draw(0, Technos.Count() - 1)] : nullptr;
                Cell const cell = draw(0, 3) == 0 ? Cell(short(draw(1, 18)), short(draw(1, 18))) : CELL_NONE;
                trigger->Spring(carrier, cell);
            }
            for (int i = 0; i < ::Teams.Count(); i++) before.erase(::Teams[i]->Fetch_ID());
            deleted.insert(before.begin(), before.end());
            TeamsDeleted += int(before.size());
            // The teams' turns as the logic tick takes them.
            std::vector<TeamClass*> turn;
            std::vector<int> ids;
            for (int i = 0; i < ::Teams.Count(); i++) {
                turn.push_back(::Teams[i]);
                ids.push_back(::Teams[i]->Fetch_ID());
            }
            for (size_t i = 0; i < turn.size(); i++) {
                int const at = ::Teams.ID(turn[i]);
                if (at == -1 || ::Teams[at]->Fetch_ID() != ids[i]) continue;
                ASSERT_EQ(deleted.count(ids[i]), 0u) << "a deleted team ticks";
                turn[i]->AI();
            }
            Process_Deferred_Deletion();
            unsigned line = unsigned(Frame) * 2654435761u ^ unsigned(::Teams.Count()) << 20;
            for (int i = 0; i < Technos.Count(); i++) {
                TechnoClass const* techno = Technos[i];
                line = line * 31u + unsigned(techno->Strength) + unsigned(Houses.ID(techno->House) + 1) * 7u;
                line = line * 31u + unsigned(techno->Mission + 1) + unsigned(techno->MissionQueue + 1) * 97u;
            }
            lines.push_back(line);
        }
        ++ScenarioInit;
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
        for (int i = Buildings.Count() - 1; i >= 0; --i) {
            delete Buildings[i]->Spotlight;
            Buildings[i]->Spotlight = nullptr;
            delete Buildings[i];
        }
        for (int i = Infantry.Count() - 1; i >= 0; --i) delete Infantry[i];
        for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        --ScenarioInit;
        Process_Deferred_Deletion();
    }
    int TeamsDeleted = 0;
};

TEST_F(SeededObjects, ThreeHundredTriggersOverFiveHundredTechnosRunCleanAndAlike) {
    std::vector<unsigned> first, second;
    testing::internal::CaptureStderr();
    Run(77, first);
    ASSERT_FALSE(HasFatalFailure());
    Run(77, second);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first.size(), 1000u);
    EXPECT_TRUE(first == second) << "two runs differ";
    // The rows did act: objects died and teams went.
    EXPECT_GT(Counted<UnitClass>::AllDeaths + Counted<InfantryClass>::AllDeaths +
                  Counted<BuildingClass>::AllDeaths,
              0);
    EXPECT_GT(TeamsDeleted, 0);
    EXPECT_EQ(Counted<UnitClass>::BlowsOnDead + Counted<InfantryClass>::BlowsOnDead +
                  Counted<BuildingClass>::BlowsOnDead,
              0);
    EXPECT_EQ(Counted<UnitClass>::DestroyedTwice + Counted<InfantryClass>::DestroyedTwice +
                  Counted<BuildingClass>::DestroyedTwice,
              0);
}

} // namespace taction_object_test
