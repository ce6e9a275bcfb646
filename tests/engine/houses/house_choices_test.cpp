// A computer house's own decisions: the strategic step's money states, enemy choice and result;
// the building choice repairing its plan and putting power first; the team-need choice with its
// draws worked out on a copy of the generator; the factory queries; the enemy predictions; and
// the money emergencies: when to raise money, what is sold and what is planned afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "tests/fixtures/child_process.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// The defence and wall planners answer as these cases set them while a choices fixture runs (the
// folder's CMakeLists wraps them at the link); every other case runs them as they are.
struct HousePlannerStandIn {
    // WallTries and WallAnswer serve the double of Add_Wall_Nodes: calls are counted and the
    // preset answer is returned, but no node is added. A case that needs the planner to succeed
    // must set WallAnswer to true after the reset in SetUp.
    int WallTries = 0;
    bool WallAnswer = false;
    int DefenseTries = 0;
    // A negative type makes the defence double answer that it found nothing. A type index of zero
    // or more is written into the node it was asked about, as if the planner had settled on that
    // building.
    int DefenseType = -1;
    // Counts the calls of AI_Build_Wall, whose double does nothing else. The wall node's removal
    // seen in the cases is therefore the work of AI_Building itself.
    int WallRings = 0;
};
HousePlannerStandIn HousePlanners;
// The link-time wrapping holds for the whole test program, so this switch decides at run time who
// answers. It is true from a choices fixture's SetUp to its TearDown; while it is false the
// wrappers pass their arguments to the real routines unchanged.
bool PlannerDoubleOn = false;

extern "C" {
// With the linker's wrap option, calls to a symbol go to the __wrap_ name and the original is
// reached under the __real_ name. The names here are already mangled C++ names, so extern "C" is
// needed to stop a second mangling, and the member function's hidden this becomes the explicit
// first argument. A change to the wrapped method's signature changes its mangled name and must be
// followed here and in the link options.
bool __real__ZN10HouseClass16AI_Build_DefenseEiP18DynamicVectorClassI4CellE(HouseClass* house, int index,
                                                                            DynamicVectorClass<Cell>* cells);
bool __real__ZN10HouseClass14Add_Wall_NodesEi(HouseClass* house, int index);
void __real__ZN10HouseClass13AI_Build_WallEv(HouseClass* house);

// The double leaves the cell list alone and reports its find through the plan: it overwrites the
// type of the node at the given index, which AI_Building then reads back. With DefenseType set to
// a gun's index, a node of type -1 becomes a gun node and the answer is true.
bool __wrap__ZN10HouseClass16AI_Build_DefenseEiP18DynamicVectorClassI4CellE(HouseClass* house, int index,
                                                                            DynamicVectorClass<Cell>* cells) {
    if (!PlannerDoubleOn)
        return __real__ZN10HouseClass16AI_Build_DefenseEiP18DynamicVectorClassI4CellE(house, index, cells);
    HousePlanners.DefenseTries++;
    // The try is counted before this test, so a refused call still shows in DefenseTries. The
    // range check keeps the write below inside the plan.
    if (HousePlanners.DefenseType < 0 || index < 0 || index >= house->Base.Nodes.Count()) return false;
    house->Base.Nodes[index].Type = HousePlanners.DefenseType;
    return true;
}
// Answering true without touching the plan lets a case see what the caller does with the defence
// node itself, free of any wall nodes the real planner would put in.
bool __wrap__ZN10HouseClass14Add_Wall_NodesEi(HouseClass* house, int index) {
    if (!PlannerDoubleOn) return __real__ZN10HouseClass14Add_Wall_NodesEi(house, index);
    HousePlanners.WallTries++;
    return HousePlanners.WallAnswer;
}
void __wrap__ZN10HouseClass13AI_Build_WallEv(HouseClass* house) {
    if (!PlannerDoubleOn) return __real__ZN10HouseClass13AI_Build_WallEv(house);
    HousePlanners.WallRings++;
}
}

namespace house_choices_test {

// The map is a square of this many cells. Buildings are placed near its middle, but base centres
// may lie outside it, since those cases compare distances and place nothing there.
constexpr int SIDE = 40;

// A small world with one computer house, Own, whose country is known by the mask Bit. The helpers
// make types that Own may build, and they enter what they create in the lists that TearDown
// empties. State that outlives a test, such as Session.Type, Frame, ScenarioInit and the planner
// doubles, is set here and put back in TearDown.
struct Choices : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        // Raised for the length of the test and lowered again in TearDown, so the two must stay
        // paired. Gone sets it to zero for a moment while it takes a building away.
        ++ScenarioInit;
        Session.Type = GAME_NORMAL;
        Land = new HouseTypeClass("CHOICELAND");
        Land->Side = 0;
        Own = new HouseClass(Land);
        Own->Static.TechLevel = 10;
        Own->Difficulty = DIFF_NORMAL;
        // The country as an owner mask: a CountryIndex of 3 gives 8. Types made by Type and
        // Vehicle carry it as their Owner, which is what lets this house build them.
        Bit = 1 << int(Land->CountryIndex);
        HousePlanners = HousePlannerStandIn{};
        PlannerDoubleOn = true;
        Frame = 0;
    }
    // The order follows the pointers: teams point at team types and those at task forces, so they
    // go in that sequence, and objects go before the houses that own them. The loops that run
    // until a count is zero rely on the destructors taking the object out of its global list.
    void TearDown() override {
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
        for (TeamTypeClass* type : TeamTypesMade) delete type;
        for (TaskForceClass* force : ForcesMade) delete force;
        while (::Factories.Count() > 0) delete ::Factories[::Factories.Count() - 1];
        // Walked from the end because Gone takes the building out of this same list; going upwards
        // would skip the neighbour that moves into the freed place.
        for (int i = Buildings.Count() - 1; i >= 0; i--) Gone(Buildings[i]);
        while (Units.Count() > 0) {
            // Idle clears this flag without ever putting the unit on the map. It is set back
            // before the delete so that the destructor does not take the unit for one that stands
            // in a cell.
            Units[Units.Count() - 1]->IsInLimbo = true;
            delete Units[Units.Count() - 1];
        }
        // Objects waiting for deletion may still refer to their house, so they are cleared out
        // before the houses below are deleted.
        Process_Deferred_Deletion();
        for (HouseClass* house : Others) delete house;
        delete Own;
        HousePlanners = HousePlannerStandIn{};
        PlannerDoubleOn = false;
        Session.Type = GAME_NORMAL;
        Frame = 0;
        --ScenarioInit;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // Makes a one-cell building that Own can build at once: its owner, tech level 1 and no
    // prerequisites. It uses Find_Or_Make, so asking twice for the same name gives the same object
    // with its settings written again. Cases then change the few fields they care about.
    BuildingTypeClass* Type(char const* id, int cost = 100) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        // The art section is loaded before Read_INI runs, so the 1x1 foundation is there to be
        // found when the type is read.
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=1x1\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        // These fields are set after Read_INI so that they replace whatever the reading left. The
        // house limits at -1 do not hold a type back: the cases below get such types chosen.
        type->Owner = Bit;
        type->TechLevel = 1;
        type->Cost = cost;
        type->RequiredHouses = -1;
        type->ForbiddenHouses = -1;
        type->SuperWeapon = -1;
        type->AIBasePlanningSide = -1;
        type->Prerequisite.Clear();
        return type;
    }
    // Unlike Type, this makes a new object on each call and reads no INI text, so a test should
    // use each name once. The default cost of 100 is what the money cases reckon with.
    UnitTypeClass* Vehicle(char const* id, int cost = 100) {
        UnitTypeClass* type = new UnitTypeClass(id);
        type->Owner = Bit;
        type->TechLevel = 1;
        type->Cost = cost;
        type->RequiredHouses = -1;
        type->ForbiddenHouses = -1;
        type->Prerequisite.Clear();
        return type;
    }
    // The plan's nodes and the pending choices name a type by this index and not by pointer, with
    // -1 meaning no choice, so the cases compare indices.
    static int Index(ObjectTypeClass const* type) { return type->Fetch_Heap_ID(); }
    // Cell numbers become map coordinates in steps of 256, with 128 added for the middle: cell 30
    // gives 7808. Unlimbo must succeed, since a building still off the map would not count as
    // standing in the plan.
    BuildingClass* Place(BuildingTypeClass* type, int x, int y, HouseClass* house = nullptr) {
        BuildingClass* building = new BuildingClass(type, house != nullptr ? house : Own);
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        // AI_Building looks at the house's ConYards list, so a placed yard has to be in it. The ID
        // test keeps it from being entered twice should Unlimbo have done so already.
        if (type->ConstructionYard && building->House->ConYards.ID(building) < 0)
            building->House->ConYards.Add(building);
        return building;
    }
    // Takes a building off the map and deletes it as in normal play, with ScenarioInit at zero,
    // then restores the earlier value. Restoring the saved number rather than a fixed 1 keeps it
    // right from any caller.
    static void Gone(BuildingClass* building) {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        building->Limbo();
        delete building;
        ScenarioInit = was;
    }
    // The country is made fresh for the house, so its name must be new within the test. The house
    // goes into Others and is deleted in TearDown before Own.
    HouseClass* Other(char const* country) {
        HouseClass* house = new HouseClass(new HouseTypeClass(country));
        Others.push_back(house);
        return house;
    }
    static void Set_List(TypeList<BuildingTypeClass const*>& list,
                         std::vector<BuildingTypeClass const*> types) {
        list.Clear();
        for (BuildingTypeClass const* t : types) list.Add(t);
    }
    static void Set_Units(TypeList<UnitTypeClass const*>& list, std::vector<UnitTypeClass const*> types) {
        list.Clear();
        for (UnitTypeClass const* t : types) list.Add(t);
    }
    // The list gets three equal entries, so the result does not depend on which entry the house
    // reads for its difficulty. SeededChoices uses Set_Three where the entries must differ.
    static void Set_Ints(TypeList<int>& list, int value) {
        list.Clear();
        for (int i = 0; i < 3; i++) list.Add(value);
    }
    std::vector<int> Node_Types() const {
        std::vector<int> types;
        for (int i = 0; i < Own->Base.Nodes.Count(); i++) types.push_back(Own->Base.Nodes[i].Type);
        return types;
    }
    // A gathering team of the house asking for the lines; not listed by its type's count.
    TeamClass* Team(std::vector<std::pair<TechnoTypeClass const*, int>> const& lines, int created = 0) {
        // The running number makes each name unique, since several teams may be made in one test.
        // The force and the team type are remembered so that TearDown can delete them after the
        // teams.
        TaskForceClass* force = new TaskForceClass(("CFORCE" + std::to_string(ForcesMade.size())).c_str());
        ForcesMade.push_back(force);
        force->Count = int(lines.size());
        // The lines are given as type and quantity, but a force's member holds the quantity first,
        // hence the swapped order.
        for (size_t i = 0; i < lines.size(); i++) force->Members[i] = {lines[i].second, lines[i].first};
        TeamTypeClass* type = new TeamTypeClass(("CTEAM" + std::to_string(TeamTypesMade.size())).c_str());
        TeamTypesMade.push_back(type);
        type->TaskForce = force;
        TeamClass* team = new TeamClass();
        team->Class = type;
        team->House = Own;
        // The creation frame matters when the oldest team is to be filled first; a lower number
        // means an older team. The default of 0 suits cases that do not compare ages.
        team->CreationFrame = created;
        Teams.Add(team);
        return team;
    }
    // An idle vehicle of the house that a team may take.
    UnitClass* Idle(UnitTypeClass* type) {
        UnitClass* unit = new UnitClass(type, Own);
        // The unit is not placed on the map; clearing the flag alone is enough for Is_Recruitable,
        // which the next line checks. A unit that failed here would silently change the needs
        // worked out from the teams.
        unit->IsInLimbo = false;
        EXPECT_TRUE(unit->Is_Recruitable(Own));
        return unit;
    }
    // The generator as it stands, to replay the draws a routine should make.
    Random2Class Copy() const { return Scen->RandomNumber; }
    // The scenario's generator took exactly the draws the copy took.
    ::testing::AssertionResult Same_Draws(Random2Class& copy) const {
        // Two generators that started equal give the same next number when both have made the same
        // draws. The check itself takes one number from each, so both move on together and a case
        // may go on using the copy.
        if (Scen->RandomNumber() == copy()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the generator took other draws";
    }
    // A sale may still be waiting in the mission queue right after the call that ordered it, so
    // both the current and the queued mission count.
    static bool Selling(BuildingClass const* building) {
        return building->Get_Mission() == MISSION_SELLING || building->MissionQueue == MISSION_SELLING;
    }
    void Set_Centre(HouseClass* house, int x, int y) {
#if TV2_EDITION_QM
        // The base centre is a cell in one edition and a coordinate in the other; the helper hides
        // this so that cases can give cell numbers in both.
        house->BaseCenter = Cell(short(x), short(y));
#else
        house->BaseCenter = Cell_Centre(Cell(short(x), short(y)));
#endif
    }

    tv2test::ScenarioInPlay scenario;
    HouseTypeClass* Land = nullptr;
    HouseClass* Own = nullptr;
    std::vector<HouseClass*> Others;
    std::vector<TeamTypeClass*> TeamTypesMade;
    std::vector<TaskForceClass*> ForcesMade;
    int Bit = 0;
};

// ---- the strategic step ----

TEST_F(Choices, TheMoneyStateMovesByTheFiveRulesInOrder) {
    // The limits are 25 credits and 900 frames. A last attack at -5000 with the frame at 5000 is
    // long over, so those rows test money alone. In the row with 30 credits two rules act in one
    // call: broke becomes buildup, and the attack 1500 - 1000 = 500 frames ago turns that into
    // attacked. At 1900 - 1000 = 900 an attacked house stays; one frame more lets it build up.
    struct Case {
        char const* name;
        int from;
        int money;
        int attacked;
        int frame;
        int to;
    } const cases[] = {
        {"buildup with 24 goes broke", AISTATE_BUILDUP, 24, -5000, 5000, AISTATE_BROKE},
        {"buildup with 25 stays", AISTATE_BUILDUP, 25, -5000, 5000, AISTATE_BUILDUP},
        {"broke with 25 builds up again", AISTATE_BROKE, 25, -5000, 5000, AISTATE_BUILDUP},
        {"broke with 24 stays broke", AISTATE_BROKE, 24, -5000, 5000, AISTATE_BROKE},
        {"broke with 30, hit 500 frames ago: buildup, then attacked", AISTATE_BROKE, 30, 1000, 1500,
         AISTATE_ATTACKED},
        {"attacked 901 frames on builds up", AISTATE_ATTACKED, 1000, 1000, 1901, AISTATE_BUILDUP},
        {"attacked exactly 900 frames on stays", AISTATE_ATTACKED, 1000, 1000, 1900, AISTATE_ATTACKED},
        {"buildup hit 899 frames ago is attacked", AISTATE_BUILDUP, 1000, 1001, 1900, AISTATE_ATTACKED},
    };
    for (GameType game : {GAME_NORMAL, GAME_SKIRMISH}) {
        Session.Type = game;
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (game == GAME_NORMAL ? " (campaign)" : " (skirmish)"));
            // All four inputs are written for each row, because the previous Expert_AI call has
            // changed the state and may have left other values behind.
            Own->MoneyState = c.from;
            Own->Balance = c.money;
            Own->LastAttackFrame.Frame = c.attacked;
            Frame = c.frame;
            // The copy must be taken before Expert_AI runs. The delay is 105 plus a number from 1
            // to 7, so it lies between 106 and 112, and the copy foretells which.
            Random2Class copy = Copy();
            int const expected = 105 + copy(1, 7);
            int const delay = Own->Expert_AI();
            EXPECT_EQ(Own->MoneyState, c.to);
            EXPECT_EQ(delay, expected);
            EXPECT_GE(delay, 106);
            EXPECT_LE(delay, 112);
            EXPECT_TRUE(Same_Draws(copy)) << "the delay is the only draw";
        }
    }
}

TEST_F(Choices, TheEndgameSellsEverythingAndHunts) {
    BuildingTypeClass* hut = Type("CHUT");
    BuildingClass* building = Place(hut, 29, 31);
    building->HasBuildup = true;
    Own->MoneyState = AISTATE_ENDGAME;
    // With 5000 credits neither money rule would have a reason to act, so the state staying at the
    // endgame shows that the step does not lead out of it again.
    Own->Balance = 5000;
    Own->Expert_AI();
    EXPECT_EQ(Own->MoneyState, AISTATE_ENDGAME);
    EXPECT_TRUE(Own->IsAllToHunt);
    EXPECT_TRUE(Selling(building));
}

TEST_F(Choices, TheNearestHouseBecomesTheEnemyInSkirmish) {
    Session.Type = GAME_SKIRMISH;
    HouseClass* b = Other("CHOICEB");
    HouseClass* c = Other("CHOICEC");
    // The first other house lies 20 cells from Own and the second 40. The second centre is below
    // the 40-cell map, which does no harm because nothing is placed there.
    Set_Centre(Own, 20, 20);
    Set_Centre(b, 40, 20);
    Set_Centre(c, 20, 60);
    Own->Balance = 1000;
    // A house missing from the anger list gives -1, so it cannot be mistaken for one that is
    // listed with no anger.
    auto anger_at = [&](HouseClass const* house) {
        for (int i = 0; i < Own->AngerNodes.Count(); i++)
            if (Own->AngerNodes[i].House == house) return Own->AngerNodes[i].Anger;
        return -1;
    };

    Own->Expert_AI();
    // Nearness works through anger: the nearest house gains one point, which makes it the angriest
    // when nobody else has any. That is why the checks below look at both the enemy and the
    // points.
    EXPECT_EQ(Own->Enemy, b->ID);
    EXPECT_EQ(anger_at(b), 1);
    EXPECT_EQ(anger_at(c), 0);

    // Anger already held outweighs nearness.
    Own->Enemy = -1;
    Own->Clear_Anger(b);
    // Set once more after Clear_Anger, so that Expert_AI starts without an enemy whatever that
    // call did. The nearest house then gains its 1 again, but the other one's 5 is higher and
    // decides.
    Own->Enemy = -1;
    for (int i = 0; i < Own->AngerNodes.Count(); i++)
        if (Own->AngerNodes[i].House == c) Own->AngerNodes[i].Anger = 5;
    Own->Expert_AI();
    EXPECT_EQ(Own->Enemy, c->ID);
    EXPECT_EQ(anger_at(b), 1);

    // While the hate delay runs nobody is chosen.
    Own->Enemy = -1;
    // The frame stands still at 0, so this countdown is still running when Expert_AI is called.
    // Setting it back to 0 below ends the delay for the last part.
    Own->HateTimer = 100;
    Own->Expert_AI();
    EXPECT_EQ(Own->Enemy, -1);
    Own->HateTimer = 0;

    // A defeated enemy is dropped and its anger forgotten.
    Own->Enemy = c->ID;
    // Both others are marked defeated so that no living house can take the dropped enemy's place;
    // otherwise -1 could not be told from a quick new choice.
    c->IsDefeated = true;
    b->IsDefeated = true;
    Own->Expert_AI();
    EXPECT_EQ(Own->Enemy, -1);
    EXPECT_EQ(anger_at(c), 0);
}

TEST_F(Choices, ACampaignHouseNeverChoosesAnEnemy) {
    HouseClass* b = Other("CHOICEB");
    Set_Centre(Own, 20, 20);
    // The other house is one cell away, as good a target as there can be, so the enemy staying at
    // -1 comes from the campaign game type that SetUp leaves in place.
    Set_Centre(b, 21, 20);
    Own->Balance = 1000;
    Rule->SuperWeapons = 1;
    Own->Expert_AI();
    EXPECT_EQ(Own->Enemy, -1);
}

TEST_F(Choices, AMultiplayerHouseWithoutAFactorySellsOutAndHunts) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* hut = Type("CHUT");
    BuildingClass* building = Place(hut, 29, 31);
    building->HasBuildup = true;
    // Plenty of money and an attack 5100 frames ago keep the money rules and the attacked state
    // out of it. What remains is that the hut is the only building and is no factory.
    Own->Balance = 5000;
    Own->LastAttackFrame.Frame = -5000;
    Frame = 100;
    EXPECT_EQ(Own->Check_Fire_Sale(), URGENCY_CRITICAL);
    Own->Expert_AI();
    EXPECT_TRUE(Own->IsAllToHunt);
    EXPECT_TRUE(Selling(building));

    // The house still has no factory, so the changed answer comes from the money state alone. An
    // urgency of none must make AI_Fire_Sale refuse.
    Own->MoneyState = AISTATE_ATTACKED;
    EXPECT_EQ(Own->Check_Fire_Sale(), URGENCY_NONE) << "an attacked house does not sell out";
    EXPECT_FALSE(Own->AI_Fire_Sale(URGENCY_NONE));
}

// ---- the building choice ----

struct BuildingChoice : Choices {
    // Prepares a house with a standing yard as node 0 and 100 - 60 = 40 power to spare. Hungry
    // drains 50, which is 10 too much, so planning it calls for a power plant first. Cases add
    // their own nodes from index 1 on.
    void SetUp() override {
        Choices::SetUp();
        Yard = Type("CYARD");
        Yard->ConstructionYard = true;
        Plant = Type("CPLANT");
        Regular = Type("CVPOWR");
        Advanced = Type("CVAPWR");
        Third = Type("CTPOWR");
        Hungry = Type("CHUNGRY");
        Hungry->PowerDrain = 50;
        Rule->AegisPowerPlant = Plant;
        Rule->VeilRegularPower = Regular;
        Rule->VeilAdvancedPower = Advanced;
        Rule->ThirdPowerPlant = Third;
        Set_List(Rule->BuildConst, {Yard});
        // At 0 percent the wall planner is not tried for a defence node, so cases that do not set
        // it otherwise reach the defence double.
        Set_Ints(Rule->AIPickWallDefensePercent, 0);
        YardOnMap = Place(Yard, 30, 30);
        // Cleared first so that the yard is node 0 whatever placing it did to the plan. That node
        // already stands and is passed over when the next building is looked for.
        Own->Base.Nodes.Clear();
        Own->Base.Nodes.Add(BaseNodeClass(Index(Yard), Cell(30, 30)));
        Own->PowerOutput = 100;
        Own->PowerDrain = 60;
        // The output and drain are plain numbers with no plants behind them. With this flag off
        // they are kept and not worked out again from the buildings.
        Own->IsPowerRecalcNeeded = false;
    }
    // A node at CELL_NONE has no place yet. Nodes are looked at in plan order, so the order of the
    // Plan calls in a case matters.
    void Plan(int type, Cell const& cell = CELL_NONE) { Own->Base.Nodes.Add(BaseNodeClass(type, cell)); }

    BuildingTypeClass *Yard = nullptr, *Plant = nullptr, *Regular = nullptr, *Advanced = nullptr,
                      *Third = nullptr, *Hungry = nullptr;
    BuildingClass* YardOnMap = nullptr;
};

TEST_F(BuildingChoice, APowerPlantGoesInFrontOfWhatThePowerCannotCarry) {
    // The yard stands, so the advanced plant's prerequisite is met here. The last part of the test
    // swaps it for a building nobody has.
    Advanced->Prerequisite.Add(Index(Yard));
    struct Case {
        int side;
        BuildingTypeClass* plant;
    } cases[] = {
        {0, Plant},
        {1, Advanced},
#if TV2_EDITION_QM
        {2, Third},
#else
        {2, Advanced},
#endif
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.side);
        Own->Side = c.side;
        while (Own->Base.Nodes.Count() > 1) Own->Base.Nodes.Delete_Index(1);
        // The first call finds 60 + 50 = 110 above the output of 100. It puts the plant in at
        // index 1, chooses nothing and returns 1 to be asked again soon. The second call meets the
        // plant first, finds 60 + 0 within 100, chooses it and returns 15.
        Plan(Index(Hungry));
        EXPECT_EQ(Own->AI_Building(), 1);
        EXPECT_EQ(Own->BuildStructure, -1);
        EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard), Index(c.plant), Index(Hungry)}));
        EXPECT_EQ(Own->Base.Nodes[1].Cell, CELL_NONE);
        // The plant itself drains nothing and is chosen next.
        EXPECT_EQ(Own->AI_Building(), 15);
        EXPECT_EQ(Own->BuildStructure, Index(c.plant));
        // A pending choice would stop AI_Building at once in the next row, so it is cleared as if
        // a factory had taken it.
        Own->BuildStructure = -1;
    }
    // Without the advanced plant's prerequisite the regular one is planned.
    Own->Side = 1;
    Advanced->Prerequisite.Clear();
    // No Hungry building stands, so the advanced plant cannot be built and the regular one takes
    // its place.
    Advanced->Prerequisite.Add(Index(Hungry));
    while (Own->Base.Nodes.Count() > 1) Own->Base.Nodes.Delete_Index(1);
    Plan(Index(Hungry));
    Own->AI_Building();
    EXPECT_EQ(Own->Base.Nodes[1].Type, Index(Regular));
}

TEST_F(BuildingChoice, ThePowerChecksEdges) {
    // The drain after building is compared with the output: 60 + 50 = 110 is carried by exactly
    // 110 but not by 109. The outage row keeps 100 and 60, which would be short, so there the two
    // editions part.
    struct Case {
        char const* name;
        int output;
        int drain;
        bool outage;
        bool plant;
    } const cases[] = {
        {"exactly enough power", 110, 60, false, false},
        {"one short", 109, 60, false, true},
#if TV2_EDITION_QM
        {"during an outage the building itself", 100, 60, true, false},
#else
        {"the base edition ignores outages", 100, 60, true, true},
#endif
    };
    Own->Side = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        while (Own->Base.Nodes.Count() > 1) Own->Base.Nodes.Delete_Index(1);
        Plan(Index(Hungry));
        Own->BuildStructure = -1;
        Own->PowerOutput = c.output;
        Own->PowerDrain = c.drain;
        Own->PowerBlackoutTimer = c.outage ? 100 : 0;
        Own->AI_Building();
        // The yard and Hungry make 2 nodes and a plant put in front makes 3. In that case nothing
        // has been chosen yet, because the call ends after changing the plan.
        EXPECT_EQ(Own->Base.Nodes.Count(), c.plant ? 3 : 2);
        EXPECT_EQ(Own->BuildStructure, c.plant ? -1 : Index(Hungry));
    }
    // A yard type needs no power first.
    Own->PowerBlackoutTimer = 0;
    // No output at all against a drain of at least 50 would call for a plant for an ordinary
    // building. Being listed in BuildConst is what lets the second yard through.
    Own->PowerOutput = 0;
    BuildingTypeClass* second_yard = Type("CYARD2");
    second_yard->PowerDrain = 50;
    Set_List(Rule->BuildConst, {Yard, second_yard});
    while (Own->Base.Nodes.Count() > 1) Own->Base.Nodes.Delete_Index(1);
    Plan(Index(second_yard));
    Own->BuildStructure = -1;
    Own->AI_Building();
    EXPECT_EQ(Own->BuildStructure, Index(second_yard));
}

// The house's own turn asks for the choices on the frames whose number is divisible by 8, frame 0
// included: the first building is chosen on the first of them.
TEST_F(BuildingChoice, TheTurnChoosesTheFirstBuildingOnFrameZero) {
    Plan(Index(Plant));
    // The house's turn makes these choices for a computer house, so the test would prove nothing
    // if the new house counted as human.
    ASSERT_FALSE(Own->IsHuman);
    ASSERT_FALSE(Own->PlayerControl);
    Frame = 0;
    Own->AI();
    EXPECT_EQ(Own->BuildStructure, Index(Plant));
    // The choice is taken away by hand, as a factory would do, so that a new one can be noticed
    // during the next seven frames.
    Own->BuildStructure = -1;
    for (Frame = 1; Frame < 8; Frame++) Own->AI();
    EXPECT_EQ(Own->BuildStructure, -1) << "frames 1 to 7";
    Frame = 8;
    Own->AI();
    EXPECT_EQ(Own->BuildStructure, Index(Plant));
    Frame = 0;
}

TEST_F(BuildingChoice, NothingIsChosenWithAChoicePendingOrWithoutAYard) {
    Plan(Index(Plant));
    Own->BuildStructure = Index(Yard);
    EXPECT_EQ(Own->AI_Building(), 15);
    EXPECT_EQ(Own->BuildStructure, Index(Yard));
    Own->BuildStructure = -1;
    // The yard itself still stands on the map; emptying the list is enough to stop the choice. It
    // is therefore the list that is asked and not the buildings.
    Own->ConYards.Clear();
    EXPECT_EQ(Own->AI_Building(), 15);
    EXPECT_EQ(Own->BuildStructure, -1);
}

TEST_F(BuildingChoice, DefenceNodesTryWallsByTheDrawnPercent) {
    // The drawn number runs from 0 to 99, so 0 percent never lets walls be tried and 100 percent
    // always does. These two ends make the expected counts exact whatever is drawn.
    for (int percent : {0, 100}) {
        SCOPED_TRACE(percent);
        Set_Ints(Rule->AIPickWallDefensePercent, percent);
        HousePlanners = HousePlannerStandIn{};
        HousePlanners.WallAnswer = true;
        for (int round = 0; round < 20; round++) {
            while (Own->Base.Nodes.Count() > 1) Own->Base.Nodes.Delete_Index(1);
            // A type of -1 marks a place for a defence still to be picked. It is planned again in
            // each round because both outcomes take the node out.
            Plan(-1);
            Random2Class copy = Copy();
            // The draw is made at 0 and at 100 percent too, though the outcome is then certain.
            // Leaving it out would shift every later number the scenario draws.
            copy(0, 99);
            EXPECT_EQ(Own->AI_Building(), 1);
            EXPECT_TRUE(Same_Draws(copy));
            // Walls added: the defence node goes; no defence found: it goes too.
            EXPECT_EQ(Own->Base.Nodes.Count(), 1);
        }
        EXPECT_EQ(HousePlanners.WallTries, percent == 0 ? 0 : 20);
        EXPECT_EQ(HousePlanners.DefenseTries, percent == 0 ? 20 : 0);
    }
}

TEST_F(BuildingChoice, ADefenceFoundIsBuiltAndAWallTowerTakesItsUpgradeAlong) {
    BuildingTypeClass* tower = Type("CTOWER");
    BuildingTypeClass* gun = Type("CGUN");
    Rule->WallTower = tower;
    // The double writes the gun into the node, and the same call goes on to choose it, so the
    // answer is 15 and not 1.
    HousePlanners.DefenseType = Index(gun);
    Plan(-1);
    EXPECT_EQ(Own->AI_Building(), 15);
    EXPECT_EQ(Own->BuildStructure, Index(gun));
    EXPECT_EQ(HousePlanners.DefenseTries, 1);

    // A tower without a place that finds none goes with the node behind it.
    Own->BuildStructure = -1;
    HousePlanners.DefenseType = -1;
    while (Own->Base.Nodes.Count() > 1) Own->Base.Nodes.Delete_Index(1);
    // The tower has no cell, so the defence planner is asked and finds nothing. The gun behind it
    // is meant to sit on that tower and is dropped with it, while the plant after the pair stays.
    Plan(Index(tower));
    Plan(Index(gun));
    Plan(Index(Plant));
    EXPECT_EQ(Own->AI_Building(), 1);
    EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard), Index(Plant)}));
}

TEST_F(BuildingChoice, ThePlanIsRepairedOnTheWay) {
    BuildingTypeClass* yard_ship = Type("CNAVAL");
    yard_ship->Naval = true;
    // Without a site the naval yard can never be placed. Its node is dropped and the same call
    // goes on to the plant, so one call both mends the plan and chooses.
    Own->NavalSiteAvailable = false;
    Plan(Index(yard_ship));
    Plan(Index(Plant));
    EXPECT_EQ(Own->AI_Building(), 15);
    EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard), Index(Plant)}));
    EXPECT_EQ(Own->BuildStructure, Index(Plant));

    // A wall node goes to the wall planner.
    Own->BuildStructure = -1;
    // The planner double only counts, so the plan is back to two nodes because the wall node was
    // used up. The result 1 asks for another call, and the plant is not chosen yet.
    Own->Base.Nodes.Insert(1, BaseNodeClass(-3, CELL_NONE));
    EXPECT_EQ(Own->AI_Building(), 1);
    EXPECT_EQ(HousePlanners.WallRings, 1);
    EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard), Index(Plant)}));

    // A scenario's marker stops the routine; a node below it names nothing and goes.
    Own->Base.Nodes.Insert(1, BaseNodeClass(-2, CELL_NONE));
    EXPECT_EQ(Own->AI_Building(), 15);
    EXPECT_EQ(Own->BuildStructure, -1);
    EXPECT_EQ(Own->Base.Nodes.Count(), 3);
    Own->Base.Nodes[1].Type = -7;
    // The capture has to begin before the call that writes the warning and is ended by the
    // matching Get, after which error output flows as usual.
    testing::internal::CaptureStderr();
    Own->AI_Building();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("names no building"), std::string::npos) << said;
    EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard), Index(Plant)}));
    EXPECT_EQ(Own->BuildStructure, Index(Plant));
}

TEST_F(BuildingChoice, AnUpgradeWhoseHostIsGoneLosesItsCell) {
    BuildingTypeClass* host = Type("CHOST");
    // The host has room for a single upgrade. A count of 0 leaves space and a count of 1 fills it.
    host->Upgrades = 1;
    BuildingTypeClass* upgrade = Type("CUPGR");
    // The host is named by its id text in a fixed array; snprintf cuts an overlong name to fit and
    // keeps the closing zero.
    std::snprintf(upgrade->PowersUpBuilding, sizeof upgrade->PowersUpBuilding, "%s", "CHOST");
    upgrade->PowersUpToLevel = -1;
    BuildingClass* standing = Place(host, 32, 32);
    struct Case {
        char const* name;
        Cell cell;
        int upgrades;
        bool kept;
    } const cases[] = {
        {"the host with room", Cell(32, 32), 0, true},
        {"the host full", Cell(32, 32), 1, false},
        {"nobody there", Cell(28, 32), 0, false},
        {"the yard is no host", Cell(30, 30), 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        while (Own->Base.Nodes.Count() > 1) Own->Base.Nodes.Delete_Index(1);
        Plan(Index(upgrade), c.cell);
        // The count is set without fitting an upgrade, since just the number is needed here. It is
        // put back to 0 at the end so that the building is not taken down with an upgrade it does
        // not have.
        standing->UpgradeCount = (signed char)c.upgrades;
        Own->BuildStructure = -1;
        Own->AI_Building();
        // Losing the cell does not cost the upgrade its turn: it is chosen in all four rows, and
        // the node is left for a new place to be found.
        EXPECT_EQ(Own->BuildStructure, Index(upgrade));
        EXPECT_EQ(Own->Base.Nodes[1].Cell, c.kept ? c.cell : CELL_NONE);
    }
    standing->UpgradeCount = 0;
}

// ---- the unit choices ----

struct UnitChoice : Choices {
    // With the fill probability at 0 the neediest types decide and not the oldest team, and with
    // plenty of money no type is ruled out by its cost. Cases then vary the refinery and harvester
    // counts, the teams or the money.
    void SetUp() override {
        Choices::SetUp();
        Refinery = Type("CREFN");
        Harvester = Vehicle("CHARV", 1400);
        A = Vehicle("CTANKA");
        B = Vehicle("CTANKB");
        Set_List(Rule->BuildRefinery, {Refinery});
        Set_Units(Rule->HarvesterUnit, {Harvester});
#if TV2_EDITION_QM
        Set_Ints(Rule->HarvestersPerRefinery, 2);
#else
        // Two harvesters per refinery in both editions: 2 refineries give a quota of 4.
        Rule->HarvestersPerRefinery = 2;
#endif
        Set_Ints(Rule->FillEarliestTeamProbability, 0);
        Rule->Harvester = 0;
        Own->Balance = 100000;
    }
    // The counts are written straight into the house without any building or vehicle behind them.
    // One edition keeps two plain numbers; the other counts by type, and its counters are cleared
    // first so that a second call replaces the earlier counts instead of adding to them.
    void Harvesters(int refineries, int harvesters) {
#if TV2_EDITION_QM
        Own->ResourceDestinations = refineries;
        Own->ResourceGatherers = harvesters;
#else
        Own->Counters[HouseClass::COUNTER_ACTIVE].Clear();
        Own->Counters[HouseClass::COUNTER_ACTIVE + 1].Clear();
        for (int i = 0; i < refineries; i++)
            Own->Counters[HouseClass::COUNTER_ACTIVE].Increment(Index(Refinery));
        for (int i = 0; i < harvesters; i++)
            Own->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(Index(Harvester));
#endif
    }
    BuildingTypeClass* Refinery = nullptr;
    UnitTypeClass *Harvester = nullptr, *A = nullptr, *B = nullptr;
};

TEST_F(UnitChoice, HarvestersUpToTheQuotaComeFirst) {
    // The team gives the chooser something else to ask for, so a case without a harvester ends in
    // B and not in an empty choice.
    Team({{B, 1}});
    Harvesters(2, 3);
    EXPECT_EQ(Own->AI_Unit(), 15);
    EXPECT_EQ(Own->BuildUnit, Index(Harvester));

    Own->BuildUnit = -1;
    Harvesters(2, 4);
    Own->AI_Unit();
    EXPECT_EQ(Own->BuildUnit, Index(B)) << "at the quota the teams' needs decide";

    // Below the IQ, stranded, or above the tech level: no harvester.
    Harvesters(2, 0);
    // In each round one condition fails and the other two are set back to values that pass: an IQ
    // demand of 5, stranded harvesters, or tech level 11 against the house's 10. With no
    // harvesters out of a quota of 4, that one condition is the reason B is chosen.
    for (int round = 0; round < 3; round++) {
        Own->BuildUnit = -1;
        Rule->Harvester = round == 0 ? 5 : 0;
        Own->HarvestersStranded = round == 1;
        Harvester->TechLevel = round == 2 ? 11 : 1;
        Own->AI_Unit();
        EXPECT_EQ(Own->BuildUnit, Index(B)) << round;
    }
}

TEST_F(UnitChoice, APendingChoiceDrawsNothing) {
    // The quota is far from met, so without the pending choice a harvester would be picked. The
    // choice has to be looked at before the quota and before the generator is used.
    Harvesters(2, 0);
    Own->BuildUnit = Index(A);
    Random2Class copy = Copy();
    EXPECT_EQ(Own->AI_Unit(), 15);
    EXPECT_EQ(Own->BuildUnit, Index(A));
    EXPECT_TRUE(Same_Draws(copy));
}

TEST_F(UnitChoice, TheNeediestTypesAreDrawnFrom) {
    Harvesters(0, 0);
    Team({{A, 3}, {B, 1}});
    Idle(A);
    // A lacks 2 (one idle A could join), B lacks 1: both listed, A first.
    Random2Class copy = Copy();
    copy(0, 2147483646);
    int const pick = copy(0, 1);
    Own->AI_Unit();
    EXPECT_TRUE(Same_Draws(copy));
    EXPECT_EQ(Own->BuildUnit, pick == 0 ? Index(A) : Index(B));
}

TEST_F(UnitChoice, AMemberFillsItsLine) {
    Harvesters(0, 0);
    // The types are listed by index and not by the order of the team's lines, so the cases that
    // name the first one depend on this.
    ASSERT_LT(Index(A), Index(B));
    TeamClass* team = Team({{B, 3}, {A, 2}});
    // Without members B lacks 3 and A 2: B's greater need empties the list, one draw.
    Random2Class alone = Copy();
    alone(0, 2147483646);
    Own->AI_Unit();
    EXPECT_TRUE(Same_Draws(alone));
    EXPECT_EQ(Own->BuildUnit, Index(B));

    // A member of type B leaves 2 of each: both listed, a second draw picks.
    UnitClass* member = new UnitClass(B, Own);
    team->Member = member;
    Own->BuildUnit = -1;
    Random2Class both = Copy();
    both(0, 2147483646);
    int const pick = both(0, 1);
    Own->AI_Unit();
    EXPECT_TRUE(Same_Draws(both));
    EXPECT_EQ(Own->BuildUnit, pick == 0 ? Index(A) : Index(B));
    // The link was made by hand, so it is undone by hand before TearDown deletes the team and then
    // the unit.
    team->Member = nullptr;
}

TEST_F(UnitChoice, AGreaterNeedEmptiesTheList) {
    Harvesters(0, 0);
    ASSERT_LT(Index(A), Index(B));
    // B lacks 3, A 1: A is listed first, then B's greater need empties the list.
    Team({{B, 3}, {A, 1}});
    Random2Class copy = Copy();
    copy(0, 2147483646);
    Own->AI_Unit();
    EXPECT_TRUE(Same_Draws(copy)) << "a one-entry list takes no second draw";
    EXPECT_EQ(Own->BuildUnit, Index(B));
}

TEST_F(UnitChoice, AnEmptyCandidateListStillTakesItsDraw) {
    Harvesters(0, 0);
    Team({{A, 1}});
    // A costs 100, so at 50 it is left off the list. The first draw comes before that is known,
    // and with nothing to pick from there is no second.
    Own->Balance = 50;
    Random2Class copy = Copy();
    copy(0, 2147483646);
    Own->AI_Unit();
    EXPECT_TRUE(Same_Draws(copy));
    EXPECT_EQ(Own->BuildUnit, -1) << "the house cannot afford A";
}

TEST_F(UnitChoice, TheOldestTeamIsFilledFirstAtFullProbability) {
    Harvesters(0, 0);
    Set_Ints(Rule->FillEarliestTeamProbability, 100);
    // The newer team needs five and the older one a single vehicle. B winning shows that age goes
    // before need here, and at 100 percent it does so whatever is drawn, hence the ten rounds.
    Team({{A, 5}}, 300);
    Team({{B, 1}}, 100);
    for (int round = 0; round < 10; round++) {
        Own->BuildUnit = -1;
        Own->AI_Unit();
        EXPECT_EQ(Own->BuildUnit, Index(B));
    }
    // A full team, or one forced into action, asks for nothing.
    Teams[1]->IsActivated = true;
    Own->BuildUnit = -1;
    Own->AI_Unit();
    EXPECT_EQ(Own->BuildUnit, Index(A));
}

TEST_F(UnitChoice, InfantryFollowTheirTeamsToo) {
    InfantryTypeClass* soldier = new InfantryTypeClass("CSOLDIER");
    soldier->Owner = Bit;
    soldier->TechLevel = 1;
    soldier->Cost = 100;
    // The two lines are of different kinds, and each chooser looks at its own: the infantry one
    // must not be led to the tank, and the aircraft one finds nothing for it here.
    Team({{soldier, 2}, {A, 1}});
    EXPECT_EQ(Own->AI_Infantry(), 15);
    EXPECT_EQ(Own->BuildInfantry, Index(soldier));
    EXPECT_EQ(Own->AI_Aircraft(), 15);
    EXPECT_EQ(Own->BuildAircraft, -1);
}

TEST_F(UnitChoice, FactoriesAreToldThePendingChoices) {
    InfantryTypeClass* soldier = new InfantryTypeClass("CSOLDIER");
    Own->BuildUnit = Index(A);
    Own->BuildInfantry = Index(soldier);
    Own->BuildStructure = Index(Refinery);
    // The object kind and its type kind must give the same answer, since factories may ask with
    // either. No aircraft was chosen, so that index is still -1 and must come back as null.
    struct Case {
        RTTIType kind;
        TechnoTypeClass const* type;
    } const cases[] = {
        {RTTI_UNIT, A},
        {RTTI_UNITTYPE, A},
        {RTTI_INFANTRY, soldier},
        {RTTI_INFANTRYTYPE, soldier},
        {RTTI_BUILDING, Refinery},
        {RTTI_BUILDINGTYPE, Refinery},
        {RTTI_AIRCRAFT, nullptr},
        {RTTI_AIRCRAFTTYPE, nullptr},
        {RTTI_ANIM, nullptr},
    };
    for (Case const& c : cases) EXPECT_EQ(Own->Suggest_New_Object(c.kind, false), c.type) << int(c.kind);
    EXPECT_EQ(Own->Suggest_New_Building(), Refinery);
}

// ---- the queries ----

TEST_F(Choices, EnemyPredictions) {
    // The new house has no enemy and the game is a campaign, so the forecast stays at an even
    // third for the three kinds.
    Own->Calculate_Enemy_Predictions();
    for (float share : Own->EnemyPrediction) EXPECT_FLOAT_EQ(share, 0.33f);
#if TV2_EDITION_QM
    Session.Type = GAME_SKIRMISH;
    HouseClass* enemy = Other("CHOICEB");
    Own->Enemy = enemy->ID;
    Set_Ints(Rule->AIForcePredictionFudge, 0);
    // At 0 percent the range of the noise is from 0 to 0, and the generator returns such a range
    // without moving on. Each of the three sums starts at 3000, which gives a third each.
    Random2Class unmoved = Copy();
    Own->Calculate_Enemy_Predictions();
    EXPECT_TRUE(Same_Draws(unmoved)) << "equal bounds draw nothing";
    for (float share : Own->EnemyPrediction) EXPECT_FLOAT_EQ(share, 3000.0f / 9000.0f);

    // Vehicles 6000, air 0, infantry 3000, no noise: 9000, 3000 and 6000 of 18000.
    enemy->ArmyValue[0] = 3000;
    enemy->ArmyValue[1] = 6000;
    Own->Calculate_Enemy_Predictions();
    EXPECT_FLOAT_EQ(Own->EnemyPrediction[0], 0.5f);
    EXPECT_FLOAT_EQ(Own->EnemyPrediction[1], 3000.0f / 18000.0f);
    EXPECT_FLOAT_EQ(Own->EnemyPrediction[2], 6000.0f / 18000.0f);

    // With noise each sum takes one draw, air first.
    Set_Ints(Rule->AIForcePredictionFudge, 10);
    // The bound is worked in single precision: (int)(fudge x 0.01 x sum).
    auto bound = [](int sum) { return int(10.0f * 0.01f * float(sum)); };
    Random2Class copy = Scen->RandomNumber;
    // The draws follow the order air, vehicles, infantry, which is not the order of the results.
    // Each bound comes from its sum before any noise, about 300 for the air's 3000 at 10 percent.
    int const na = copy(-bound(3000), bound(3000));
    int const nv = copy(-bound(9000), bound(9000));
    int const ni = copy(-bound(6000), bound(6000));
    // The shares are taken of the total after the noise, so the three still add up to one.
    float const t = float(3000 + na + 9000 + nv + 6000 + ni);
    Own->Calculate_Enemy_Predictions();
    EXPECT_TRUE(Same_Draws(copy));
    EXPECT_FLOAT_EQ(Own->EnemyPrediction[0], float(9000 + nv) / t);
    EXPECT_FLOAT_EQ(Own->EnemyPrediction[1], float(3000 + na) / t);
    EXPECT_FLOAT_EQ(Own->EnemyPrediction[2], float(6000 + ni) / t);
#endif
}

TEST_F(Choices, EnemyBuildingsScoutingAndTeams) {
    BuildingTypeClass* hut = Type("CHUT");
    HouseClass* b = Other("CHOICEB");
    EXPECT_FALSE(Own->Does_Enemy_Building_Exist(Index(hut)));
    Place(hut, 30, 30, b);
    EXPECT_TRUE(Own->Does_Enemy_Building_Exist(Index(hut)));
    // Allies is a mask with one bit for each house, indexed by its ID. The other house's hut keeps
    // standing, so the answer changes through the alliance alone.
    Own->Allies |= 1u << b->ID;
    EXPECT_FALSE(Own->Does_Enemy_Building_Exist(Index(hut))) << "an ally's building";
    Place(hut, 29, 31);
    EXPECT_FALSE(Own->Does_Enemy_Building_Exist(Index(hut))) << "its own";

    Own->Mark_Scouted(b);
    // Marking one house must leave the marks of the others as they were, so the whole list is
    // checked.
    for (int i = 0; i < Own->ScoutNodes.Count(); i++)
        EXPECT_EQ(Own->ScoutNodes[i].IsScouted, Own->ScoutNodes[i].House == b);

    EXPECT_FALSE(Own->Can_Create_Team(nullptr));
    // The force exists but has no lines, which is a different case from the bare type below, whose
    // force is null.
    TeamClass* team = Team({});
    EXPECT_TRUE(Own->Can_Create_Team(team->Class)) << "an empty force asks for nothing";
    TeamTypeClass* bare = new TeamTypeClass("CBARE");
    TeamTypesMade.push_back(bare);
    EXPECT_FALSE(Own->Can_Create_Team(bare)) << "no task force";
    UnitTypeClass* tank = Vehicle("CTANK");
    TeamClass* tanks = Team({{tank, 2}});
    EXPECT_FALSE(Own->Can_Create_Team(tanks->Class)) << "nobody builds it and none stands by";
    // The team was put into the global list without telling its type, so this 1 is not taken from
    // the type's own count. The first team, of another type, must not be counted.
    EXPECT_EQ(Own->Owned_Team_Count(tanks->Class), 1);
}

// ---- money emergencies ----

struct Emergency : Choices {
    // Sets prices that are easy to add up: 2000 for a refinery or weapons factory, 1400 for a
    // harvester, 800 for the yard and the hut. The game type is set after the base SetUp, which
    // chooses a campaign.
    void SetUp() override {
        Choices::SetUp();
        Session.Type = GAME_SKIRMISH;
        Yard = Type("CYARD", 800);
        Yard->ConstructionYard = true;
        Refinery = Type("CREFN", 2000);
        Weapons = Type("CWEAP", 2000);
        Hut = Type("CHUT", 800);
        Harvester = Vehicle("CHARV", 1400);
        Other_Unit = Vehicle("COTHER", 100);
        Set_List(Rule->BuildConst, {Yard});
        Set_List(Rule->BuildRefinery, {Refinery});
        Set_List(Rule->BuildWeapons, {Weapons});
        Set_Units(Rule->HarvesterUnit, {Harvester});
    }
    // Places a building and plans it at the same cell, so that the node and the building belong
    // together when the plan is walked. Selling begins at the end of the plan, so the order of the
    // Node calls decides what goes first. The buildup flag and the idle state make the building
    // ready to be sold.
    BuildingClass* Node(BuildingTypeClass* type, int x, int y) {
        BuildingClass* building = Place(type, x, y);
        building->HasBuildup = true;
        building->BState = BSTATE_IDLE;
        Own->Base.Nodes.Add(BaseNodeClass(Index(type), Cell(short(x), short(y))));
        return building;
    }
    BuildingTypeClass *Yard = nullptr, *Refinery = nullptr, *Weapons = nullptr, *Hut = nullptr;
    UnitTypeClass *Harvester = nullptr, *Other_Unit = nullptr;
};

#if TV2_EDITION_QM
TEST_F(Emergency, WhenToRaiseMoney) {
    // One refinery and no harvester make the harvester the thing to pay for. Another vehicle is
    // already chosen, which would leave the house without income.
    Own->ResourceDestinations = 1;
    Own->ResourceGatherers = 0;
    Own->BuildUnit = Index(Other_Unit);
    struct Case {
        char const* name;
        int money;
        bool human;
        bool raise;
    } const cases[] = {
        {"1000 is below the harvester's 1400", 1000, false, true},
        {"1500 pays for it", 1500, false, false},
        {"a human house never raises money", 0, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Own->Balance = c.money;
        Own->IsHuman = c.human;
        EXPECT_EQ(Own->Check_Raise_Money(), c.raise);
    }
    Own->IsHuman = false;

    // The only refinery still going up: money is coming.
    Own->Balance = 0;
    BuildingClass* refinery = Place(Refinery, 20, 20);
    // While the refinery is under construction the house waits for it, even with no money at all.
    // This rule comes before the price comparison.
    refinery->Set_Mission(MISSION_CONSTRUCTION);
    EXPECT_FALSE(Own->Check_Raise_Money());

    // No refinery: the refinery's price decides, or with it chosen, what its factory still asks.
    Gone(refinery);
    // Taking the building away does not by itself settle the count set by hand above, so the
    // refinery count is set to 0 too. The price is then 2000, and 1999 is one short.
    Own->ResourceDestinations = 0;
    Own->Balance = 1999;
    EXPECT_TRUE(Own->Check_Raise_Money());
    Own->BuildStructure = Index(Refinery);
    EXPECT_TRUE(Own->Check_Raise_Money()) << "no factory makes it";
}
#else
TEST_F(Emergency, WhenToRaiseMoneyInTheBaseGame) {
    // An active refinery of the first refinery type, no harvester: the harvester's price decides.
    Own->Counters[HouseClass::COUNTER_ACTIVE].Increment(Index(Refinery));
    Own->BuildUnit = Index(Other_Unit);
    struct Case {
        char const* name;
        int money;
        bool raise;
    } const cases[] = {
        {"1000 is below the harvester's 1400", 1000, true},
        {"1500 pays for it", 1500, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Own->Balance = c.money;
        EXPECT_EQ(Own->Check_Raise_Money(), c.raise);
    }
    // The harvester chosen and nobody making it.
    Own->Balance = 1000;
    Own->BuildUnit = Index(Harvester);
    EXPECT_TRUE(Own->Check_Raise_Money());
    // No refinery: the refinery's price decides.
    Own->Counters[HouseClass::COUNTER_ACTIVE].Decrement(Index(Refinery));
    Own->Balance = 1999;
    EXPECT_TRUE(Own->Check_Raise_Money());
}
#endif

TEST_F(Emergency, TheLastNodesAreSoldUntilTheItemIsPaidFor) {
    Node(Yard, 30, 30);
    // The four huts stand at x = 28, 30, 32 and 34, behind the yard in the plan.
    for (int i = 1; i < 5; i++) Node(Hut, 26 + 2 * i, 32);
    Own->Balance = 500;
    Own->BuildUnit = Index(Other_Unit);
    // The factory has an owner but makes nothing that matters here. It shows that raising money
    // also ends the house's production, which is why the unit choice is gone afterwards as well.
    FactoryClass* factory = new FactoryClass;
    factory->House = Own;
    // A refinery costs 2000: nodes 5 and 4 bring 1600, and 500 + 1600 is more.
    Own->AI_Raise_Money(URGENCY_CRITICAL);
    int sold = 0;
    for (int i = 0; i < Buildings.Count(); i++) sold += Selling(Buildings[i]) ? 1 : 0;
    EXPECT_EQ(sold, 2);
    // Buildings are listed in the order they were placed, so 4 and 3 are the last two nodes.
    EXPECT_TRUE(Selling(Buildings[4]));
    EXPECT_TRUE(Selling(Buildings[3]));
    EXPECT_EQ(::Factories.Count(), 0);
    EXPECT_EQ(Own->BuildUnit, -1);
    EXPECT_EQ(Own->BuildInfantry, -1);
    // Every node still stands: the refinery is planned second and chosen at once.
    EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard), Index(Refinery), Index(Hut), Index(Hut),
                                              Index(Hut), Index(Hut)}));
    EXPECT_EQ(Own->ProductionMode, 1);
    EXPECT_EQ(Own->BuildStructure, Index(Refinery));
    EXPECT_FALSE(Own->IsAllToHunt);
}

TEST_F(Emergency, AnUpgradeIsSoldFirstAndCountsAtOnce) {
    Node(Yard, 30, 30);
    BuildingTypeClass* upgrade = Type("CUPGR", 600);
    BuildingClass* last = Node(Hut, 32, 30);
    last->Upgrades[0] = upgrade;
    last->UpgradeCount = 1;
    Own->Balance = 1500;
    // 1500 + the upgrade's 600 is more than the refinery's 2000.
    Own->AI_Raise_Money(URGENCY_CRITICAL);
    EXPECT_EQ(last->UpgradeCount, 0);
    EXPECT_FALSE(Selling(last));
    EXPECT_EQ(Own->Balance, 2100);
    EXPECT_EQ(Own->BuildStructure, Index(Refinery));
}

TEST_F(Emergency, AGateNodeGoesWithItsGate) {
    Node(Yard, 30, 30);
    Node(Hut, 28, 30);
    BuildingTypeClass* gate = Type("CGATE", 800);
    gate->Gate = true;
    Node(gate, 30, 32);
    // The gate's 800 on top of 1500 pays for the refinery. Its node leaves the plan at once, where
    // a sold hut's node stays, as the case with four huts shows.
    Own->Balance = 1500;
    Own->AI_Raise_Money(URGENCY_CRITICAL);
    EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard), Index(Refinery), Index(Hut)}));
}

// A wall node that money raising walks leaves the plan; the computer house's wall stands and
// pays nothing.
TEST_F(Emergency, AWallNodeGoesAndItsWallStands) {
    Node(Yard, 30, 30);
    OverlayTypeClass* stone = OverlayTypeClass::Find_Or_Make("CSTONE");
    stone->IsWall = true;
    BuildingTypeClass* wall = Type("CWALL", 50);
    wall->Wall = true;
    wall->ToOverlay = stone;
    Cell const at(28, 32);
    // A wall is an overlay in a cell and not a building in the list, so the cell's overlay and
    // owner are set to make it stand there for Own.
    Map[at].OverlayTypeIndex = OverlayTypes.ID(stone);
    Map[at].WallOwner = Own->ID;
    Own->Base.Nodes.Add(BaseNodeClass(Index(wall), at));
    Own->Balance = 0;
    // The wall brings nothing and the yard's 800 is below 2000, so raising fails. The yard's node
    // is kept, no refinery is planned, and the house goes hunting.
    EXPECT_FALSE(Own->AI_Raise_Money(URGENCY_CRITICAL));
    EXPECT_EQ(Node_Types(), (std::vector<int>{Index(Yard)}));
    EXPECT_EQ(Map[at].OverlayTypeIndex, OverlayTypes.ID(stone));
    EXPECT_EQ(Map[at].WallOwner, Own->ID);
    EXPECT_EQ(Own->Balance, 0);
    EXPECT_TRUE(Own->IsAllToHunt);
    // The cell and the type are put back by hand, so that no wall is left for the cleaning up in
    // TearDown to meet.
    Map[at].OverlayTypeIndex = -1;
    Map[at].WallOwner = -1;
    wall->Wall = false;
    wall->ToOverlay = nullptr;
}

TEST_F(Emergency, NotEnoughToSellSendsEveryoneHunting) {
    Node(Yard, 30, 30);
    // Even with the yard's 800 the refinery's 2000 cannot be reached, and that is what sets the
    // hunt going.
    Own->Balance = 0;
    Own->AI_Raise_Money(URGENCY_CRITICAL);
    EXPECT_TRUE(Own->IsAllToHunt);
}

TEST_F(Emergency, NothingToPayForSellsNothing) {
    // With the three lists empty there is no item whose price could be aimed at. The call then
    // gives up before selling, and unlike a failed sale it does not send the house hunting.
    Set_List(Rule->BuildRefinery, {});
    Set_List(Rule->BuildWeapons, {});
    Set_Units(Rule->HarvesterUnit, {});
    BuildingClass* yard = Node(Yard, 30, 30);
    EXPECT_FALSE(Own->AI_Raise_Money(URGENCY_CRITICAL));
    EXPECT_FALSE(Selling(yard));
    EXPECT_FALSE(Own->IsAllToHunt);
}

// ---- seeded runs against choices_model.py ----

// Three skirmish houses, each with a factory that is also its yard, driven by the model's script;
// the choices, the money state, the enemy and the generator's draws must equal the model's every
// frame.
struct SeededChoices : RulesWorld {
    // Builds the same types and houses that the model reckons with. Both sides name types by
    // number, so the order of creation is part of the agreement between them. The world is made
    // once, and Start_Run resets the changing parts for each run.
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        ++ScenarioInit;
        Session.Type = GAME_SKIRMISH;
        HousePlanners = HousePlannerStandIn{};
        PlannerDoubleOn = true;
        // The place in this list becomes the type's index: 1 is the power plant, 2 the factory, 3
        // the refinery. New names belong at the end, or the numbers in the model's script would
        // mean other types.
        char const* const names[] = {"MYARD", "MPLANT", "MFACT", "MREFN", "MB1", "MB2", "MB3", "MB4"};
        for (char const* name : names) {
            BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(name);
            Load_Rules_Text(ArtINI, "[" + std::string(name) + "]\r\nFoundation=1x1\r\n");
            HXINIClass ini;
            Load_Rules_Text(ini, "[" + std::string(name) + "]\r\nStrength=100\r\n");
            EXPECT_TRUE(type->Read_INI(ini));
            type->Owner = -1;
            type->RequiredHouses = -1;
            type->ForbiddenHouses = -1;
            type->AIBasePlanningSide = -1;
            type->SuperWeapon = -1;
            type->TechLevel = 1;
            type->Prerequisite.Clear();
            Types.push_back(type);
        }
        ASSERT_EQ(Types[0]->Fetch_Heap_ID(), 0);
        Types[0]->ConstructionYard = true;
        Types[2]->Factory = RTTI_UNITTYPE;
        Rule->AegisPowerPlant = Types[1];
        Set_One(Rule->BuildConst, Types[0]);
        Set_One(Rule->BuildRefinery, Types[3]);
        for (int i = 0; i < 4; i++)
            Vehicles.push_back(Techno(new UnitTypeClass(("MU" + std::to_string(i)).c_str())));
        for (int i = 0; i < 3; i++)
            Soldiers.push_back(Techno(new InfantryTypeClass(("MI" + std::to_string(i)).c_str())));
        for (int i = 0; i < 2; i++)
            Planes.push_back(Techno(new AircraftTypeClass(("MA" + std::to_string(i)).c_str())));
        Rule->HarvesterUnit.Clear();
        Rule->HarvesterUnit.Add(static_cast<UnitTypeClass const*>(Vehicles[0]));
        // Type 4, the fifth name in the list, is what the defence double puts into a node of type
        // -1 in each run.
        HousePlanners.DefenseType = 4;
        for (int h = 0; h < 3; h++) {
            HouseTypeClass* country = new HouseTypeClass(("MODELLAND" + std::to_string(h)).c_str());
            country->Side = 0;
            HouseClass* house = new HouseClass(country);
            house->Side = 0;
            BuildingClass* factory = new BuildingClass(Types[2], house);
            EXPECT_TRUE(factory->Unlimbo(Coord((28 + 2 * h) * 256 + 128, 30 * 256 + 128, 0), DirType{0, 0}));
            // The factory is entered as a yard although its type is none, because AI_Building does
            // nothing without one. No yard type stands, so even a yard in the script's plan is
            // still to be built.
            house->ConYards.Add(factory);
            Model.push_back(house);
        }
    }
    // Teams go first and their types and forces after them, as the pointers run. CountedGenerator
    // is cleared after the houses are gone, so their removal can still use the generator, and
    // before the scenario is stopped.
    void TearDown() override {
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
        for (TeamTypeClass* type : TeamTypesMade) delete type;
        for (TaskForceClass* force : ForcesMade) delete force;
        int const was = ScenarioInit;
        ScenarioInit = 0;
        while (Buildings.Count() > 0) {
            BuildingClass* building = Buildings[Buildings.Count() - 1];
            building->Limbo();
            delete building;
        }
        ScenarioInit = was;
        Process_Deferred_Deletion();
        for (HouseClass* house : Model) delete house;
        CountedGenerator = nullptr;
        HousePlanners = HousePlannerStandIn{};
        PlannerDoubleOn = false;
        Session.Type = GAME_NORMAL;
        Frame = 0;
        --ScenarioInit;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // An owner mask with all bits set opens the type to the three houses alike. Cost and tech
    // level are left out because the set-up lines of each run supply them.
    template <class T> static T* Techno(T* type) {
        type->Owner = -1;
        type->RequiredHouses = -1;
        type->ForbiddenHouses = -1;
        type->Prerequisite.Clear();
        return type;
    }
    static void Set_One(TypeList<BuildingTypeClass const*>& list, BuildingTypeClass const* type) {
        list.Clear();
        list.Add(type);
    }
    static void Set_Three(TypeList<int>& list, int a, int b, int c) {
        list.Clear();
        list.Add(a);
        list.Add(b);
        list.Add(c);
    }
    // The same three houses serve all the runs, so whatever a run or its events can change must be
    // reset here. A field left out would make a run depend on the one before it, and the model
    // would part from the engine.
    void Start_Run(unsigned seed) {
        // The timers count from the frame they are set on.
        Frame = 0;
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
        TeamIds.clear();
        // The new generator is written into the same object, so the counter keeps watching the
        // right address. The count starts at 0 after the seeding, as the model's draws do.
        Scen->RandomNumber = Random2Class(seed);
        CountedGenerator = &Scen->RandomNumber;
        CountedDraws = 0;
        for (HouseClass* house : Model) {
            house->BuildStructure = house->BuildUnit = house->BuildInfantry = house->BuildAircraft = -1;
            house->MoneyState = AISTATE_BUILDUP;
            house->Enemy = -1;
            house->IsDefeated = false;
            house->Balance = 0;
            house->LastAttackFrame.Frame = -100000;
            house->Base.Nodes.Clear();
            for (int i = 0; i < house->AngerNodes.Count(); i++) house->AngerNodes[i].Anger = 0;
            house->PowerOutput = house->PowerDrain = 0;
            house->IsPowerRecalcNeeded = false;
            house->PowerBlackoutTimer = 0;
#if TV2_EDITION_QM
            house->IsPowerDrained = false;
            for (int& value : house->ArmyValue) value = 0;
#endif
            Set_Harvest(house, 1, 1);
        }
        for (int& timer : Timers) timer = 0;
    }
    // Type 3 is the refinery and vehicle 0 the harvester. The counters are stepped until they
    // match in both editions, even where two plain numbers hold the same facts, because Apply
    // reads the current counts back from them.
    void Set_Harvest(HouseClass* house, int refineries, int gatherers) {
#if TV2_EDITION_QM
        house->ResourceDestinations = refineries;
        house->ResourceGatherers = gatherers;
#endif
        CounterClass& buildings = house->Counters[HouseClass::COUNTER_ACTIVE];
        CounterClass& vehicles = house->Counters[HouseClass::COUNTER_ACTIVE + 1];
        while (buildings.Value(3) > refineries) buildings.Decrement(3);
        while (buildings.Value(3) < refineries) buildings.Increment(3);
        while (vehicles.Value(0) > gatherers) vehicles.Decrement(0);
        while (vehicles.Value(0) < gatherers) vehicles.Increment(0);
    }
    // An event line after its frame and house: what the script does to the house.
    void Apply(HouseClass* house, std::istringstream& in, int frame) {
        std::string key;
        in >> key;
        if (key == "money") {
            in >> house->Balance;
        } else if (key == "attack") {
            house->LastAttackFrame.Frame = frame;
        } else if (key == "take") {
            std::string kind;
            in >> kind;
            if (kind == "bs") {
                // The choice always names the plan's first node: nothing of the plan stands.
                if (house->Base.Next_Buildable_Index(-1) == 0) house->Base.Nodes.Delete_Index(0);
                house->BuildStructure = -1;
            } else if (kind == "bu") {
                house->BuildUnit = -1;
            } else if (kind == "bi") {
                house->BuildInfantry = -1;
            } else {
                house->BuildAircraft = -1;
            }
        } else if (key == "plan") {
            int type = 0;
            in >> type;
            house->Base.Nodes.Add(BaseNodeClass(type, CELL_NONE));
        } else if (key == "gatherers" || key == "refineries") {
            int value = 0;
            in >> value;
            // An event gives one of the two numbers. The other is read back from the counters so
            // that Set_Harvest keeps it as it was.
            int const refineries = house->Counters[HouseClass::COUNTER_ACTIVE].Value(3);
            int const gatherers = house->Counters[HouseClass::COUNTER_ACTIVE + 1].Value(0);
            if (key == "gatherers")
                Set_Harvest(house, refineries, value);
            else
                Set_Harvest(house, value, gatherers);
        } else if (key == "power") {
            in >> house->PowerOutput >> house->PowerDrain;
        } else if (key == "army") {
            // The three values are read in both editions so that the script can be the same; one
            // edition then has no use for them.
            int values[3] = {};
            in >> values[0] >> values[1] >> values[2];
#if TV2_EDITION_QM
            for (int i = 0; i < 3; i++) house->ArmyValue[i] = values[i];
#endif
        } else if (key == "team") {
            int id = 0, created = 0, reinforce = 0;
            in >> id >> created >> reinforce;
            TaskForceClass* force = new TaskForceClass(("MFORCE" + std::to_string(id)).c_str());
            ForcesMade.push_back(force);
            int kind = 0, type = 0, quantity = 0;
            // The lines come as triples of kind, type and quantity until the text ends. The
            // numbers 0 2 3 1 0 1 ask for three of vehicle 2 and one of soldier 0.
            while (in >> kind >> type >> quantity) {
                std::vector<TechnoTypeClass*> const& list = kind == 0   ? Vehicles
                                                            : kind == 1 ? Soldiers
                                                                        : Planes;
                force->Members[force->Count++] = {quantity, list[size_t(type)]};
            }
            TeamTypeClass* team_type = new TeamTypeClass(("MTEAM" + std::to_string(id)).c_str());
            TeamTypesMade.push_back(team_type);
            team_type->TaskForce = force;
            team_type->Reinforce = reinforce != 0;
            TeamClass* team = new TeamClass();
            team->Class = team_type;
            team->House = house;
            team->CreationFrame = created;
            Teams.Add(team);
            // Later events speak of a team by the script's number, which need not match its place
            // in the global list.
            TeamIds[id] = team;
        } else if (key == "flag") {
            int id = 0, which = 0, value = 0;
            in >> id >> which >> value;
            TeamClass* team = TeamIds.at(id);
            (which == 0   ? team->IsFullStrength
             : which == 1 ? team->IsActivated
                          : team->IsForcedActive) = value != 0;
        } else if (key == "drop") {
            int id = 0;
            in >> id;
            // The entry is erased along with the team, so a later event for that number fails in
            // the lookup and does not reach a deleted team.
            delete TeamIds.at(id);
            TeamIds.erase(id);
        } else if (key == "defeat") {
            house->IsDefeated = true;
        } else {
            // This ends just the Apply call and marks the test as failed; the run itself goes on.
            FAIL() << "an event the test does not know: " << key;
        }
    }

    tv2test::ScenarioInPlay scenario;
    std::vector<BuildingTypeClass*> Types;
    std::vector<TechnoTypeClass*> Vehicles, Soldiers, Planes;
    std::vector<HouseClass*> Model;
    std::vector<TeamTypeClass*> TeamTypesMade;
    std::vector<TaskForceClass*> ForcesMade;
    std::map<int, TeamClass*> TeamIds;
    // The frames left until each house's next strategic step. They start at 0, so the first step
    // falls on frame 0.
    int Timers[3] = {};
};

TEST_F(SeededChoices, ThreeHundredRunsFollowTheModel) {
    int const runs = 300;
    int const frames = 2000;
    // The model runs as a separate process for the edition under test and prints the set-up, the
    // events and the expected values of all the runs. Its text is split up below before the engine
    // plays a single frame.
    tv2test::ChildResult const model =
        tv2test::run_child({"/usr/bin/python3", CHOICES_MODEL, Expansion_Edition() ? "qm" : "tv2", "1",
                            std::to_string(runs), std::to_string(frames)});
    ASSERT_EQ(model.status, 0) << model.output.substr(0, 2000);

    // Each run's lines, split into its set-up, its events by frame and the expected values.
    struct Run {
        unsigned Seed = 0;
        std::vector<std::string> Setup;
        std::map<int, std::vector<std::string>> Events;
        std::vector<std::string> Expected;
    };
    std::vector<Run> parsed;
    std::istringstream lines(model.output);
    std::string line;
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match at the start of the line alone, so this
        // asks whether the line begins with the word.
        if (line.rfind("run ", 0) == 0) {
            parsed.emplace_back();
            parsed.back().Seed = unsigned(std::stoul(line.substr(4)));
            continue;
        }
        ASSERT_FALSE(parsed.empty()) << line;
        Run& run = parsed.back();
        if (line.rfind("e ", 0) == 0) {
            std::istringstream in(line.substr(2));
            int frame = 0;
            in >> frame;
            // The whole line is kept, and the frame number is read again when the event is played.
            // Events of one frame stay in the order in which the model printed them.
            run.Events[frame].push_back(line);
        } else if (line.rfind("x ", 0) == 0 || line.rfind("d ", 0) == 0) {
            // Lines with x give a house's choices and lines with d the number of draws. They share
            // one list, so their order relative to each other is compared too.
            run.Expected.push_back(line);
        } else {
            run.Setup.push_back(line);
        }
    }
    ASSERT_EQ(int(parsed.size()), runs);

    int failed = 0;
    for (Run const& run : parsed) {
        Start_Run(run.Seed);
        for (std::string const& setup : run.Setup) {
            std::istringstream in(setup);
            std::string tag;
            in >> tag;
            if (tag == "rule") {
                std::string name;
                int v[3] = {};
                in >> name >> v[0] >> v[1] >> v[2];
                if (name == "hpr") {
#if TV2_EDITION_QM
                    Set_Three(Rule->HarvestersPerRefinery, v[0], v[1], v[2]);
#else
                    Rule->HarvestersPerRefinery = v[0];
#endif
                } else if (name == "fill") {
                    Set_Three(Rule->FillEarliestTeamProbability, v[0], v[1], v[2]);
                } else if (name == "wall") {
                    Set_Three(Rule->AIPickWallDefensePercent, v[0], v[1], v[2]);
                } else if (name == "fudge") {
                    Set_Three(Rule->AIForcePredictionFudge, v[0], v[1], v[2]);
                } else {
                    // Any other rule name ends up here; the model's remaining rule is the IQ
                    // needed for harvesters, a single number.
                    Rule->Harvester = v[0];
                }
            } else if (tag == "unit" || tag == "infantry" || tag == "aircraft") {
                int index = 0, cost = 0, tech = 0;
                in >> index >> cost >> tech;
                std::vector<TechnoTypeClass*>& list = tag == "unit"       ? Vehicles
                                                      : tag == "infantry" ? Soldiers
                                                                          : Planes;
                list[size_t(index)]->Cost = cost;
                list[size_t(index)]->TechLevel = tech;
            } else if (tag == "drain") {
                int index = 0, drain = 0;
                in >> index >> drain;
                Types[size_t(index)]->PowerDrain = drain;
            } else if (tag == "house") {
                int h = 0, difficulty = 0, iq = 0, tech = 0, x = 0, y = 0;
                in >> h >> difficulty >> iq >> tech >> x >> y;
                HouseClass* house = Model[size_t(h)];
                house->Difficulty = DiffType(difficulty);
                house->CurrentIQ = iq;
                house->Static.TechLevel = tech;
#if TV2_EDITION_QM
                house->BaseCenter = Cell(short(x), short(y));
#else
                house->BaseCenter = Cell_Centre(Cell(short(x), short(y)));
#endif
            }
        }

        std::vector<std::string> got;
        int last_values[3][6];
        // The saved values hold nothing useful before a house's first report. This flag forces
        // that report and keeps the comparison from looking at them.
        bool seen[3] = {};
        // No draw count starts at this highest number, so frame 0 always gives a line with d.
        unsigned last_draws = ~0u;
        for (int frame = 0; frame < frames; frame++) {
            // The frame is set before the events and the houses act, since attack times and timers
            // are measured against it. Events come first, so that the choices of the same frame
            // already see them.
            Frame = frame;
            auto events = run.Events.find(frame);
            if (events != run.Events.end()) {
                for (std::string const& event : events->second) {
                    std::istringstream in(event.substr(2));
                    int at = 0, h = 0;
                    in >> at >> h;
                    Apply(Model[size_t(h)], in, frame);
                }
            }
            for (int h = 0; h < 3; h++) {
                HouseClass* house = Model[size_t(h)];
                if (house->IsDefeated) continue;
                // The four choices come before the strategic step and in this order. They share
                // one generator, so swapping any two would hand the draws to other questions.
                if (frame % 8 == 0) {
                    house->AI_Building();
                    house->AI_Unit();
                    house->AI_Infantry();
                    house->AI_Aircraft();
                }
                if (Timers[h] == 0) {
                    // The returned delay is lowered in the same frame: 110 set on frame 0 leaves
                    // 109, reaches 0 after frame 109, and the next step falls on frame 110.
                    Timers[h] = house->Expert_AI();
                    house->Calculate_Enemy_Predictions();
                }
                Timers[h]--;
            }
            for (int h = 0; h < 3; h++) {
                HouseClass const* house = Model[size_t(h)];
                // The values are compared after the three houses have acted, and a line is written
                // when one of them has changed. Defeated houses are looked at too, so a change to
                // them would not pass unseen.
                int const values[6] = {house->BuildStructure, house->BuildUnit,  house->BuildInfantry,
                                       house->BuildAircraft,  house->MoneyState, house->Enemy};
                if (!seen[h] || !std::equal(values, values + 6, last_values[h])) {
                    seen[h] = true;
                    std::copy(values, values + 6, last_values[h]);
                    char text[96];
                    std::snprintf(text, sizeof text, "x %d %d %d %d %d %d %d %d", frame, h, values[0],
                                  values[1], values[2], values[3], values[4], values[5]);
                    got.push_back(text);
                }
            }
            if (CountedDraws != last_draws) {
                // The count runs on from the start of the run, so a single draw too many shows on
                // the very frame it happens.
                last_draws = CountedDraws;
                got.push_back("d " + std::to_string(frame) + " " + std::to_string(CountedDraws));
            }
        }
        size_t first = 0;
        while (first < got.size() && first < run.Expected.size() && got[first] == run.Expected[first])
            first++;
        // Both lists must end at the same place; if one is merely the beginning of the other, that
        // counts as a difference too.
        if (first != got.size() || first != run.Expected.size()) {
            ADD_FAILURE() << "run " << run.Seed << " parts from the model at line " << first << ": engine '"
                          << (first < got.size() ? got[first] : "(end)") << "', model '"
                          << (first < run.Expected.size() ? run.Expected[first] : "(end)") << "'";
            // One mistake usually spoils many runs, so the test stops at the third that differs;
            // the first differing line of each is what helps in finding the cause.
            if (++failed >= 3) break;
        }
    }
}

} // namespace house_choices_test
