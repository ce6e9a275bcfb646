// A computer house's base plan laid out: the prerequisite test, the generated order on a small
// rules set and on seeded random ones against base_plan_model.py, rebuilding a lost building,
// freeing sites, the start at a yard, the forces called home, the plan moved with the map, the path
// of buildings to the water, and the building look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace house_plan_test {

// Each test builds a tiny world, calls one of the house's planning methods and reads back the
// nodes in its base plan. The fixtures stack: BaseLayout makes the map, country and house,
// SmallRules adds five building types with a hand-checked order, and NavalYard swaps in a larger
// map with a lake. Set-up changes globals such as ScenarioInit, Session.Type, Frame, Rule and the
// Ground table, so tear-down or the test itself has to put back what later tests read. Tests that
// involve random draws reseed Scen->RandomNumber just before planning and compare its Position
// afterwards, which pins how many numbers were drawn as well as the result.
constexpr int SIDE = 40;

// Base fixture with one country, Land, and one house of it, Own, on an empty land map. Tests make
// types through Type, stand buildings up through Place and take them away through Gone. Own and
// the objects are deleted in TearDown, while a second house made by a test has to be deleted by
// that test.
struct BaseLayout : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        // Stays raised by one for the whole test and is lowered in TearDown. Tests that call
        // methods which change the flag for a while expect to find exactly 1 again afterwards.
        ++ScenarioInit;
        Session.Type = GAME_NORMAL;
        Rule->AIBaseSpacing = 0;
        Land = new HouseTypeClass("PLANLAND");
        Land->Side = 0;
        Own = new HouseClass(Land);
        Own->Static.TechLevel = 5;
        Own->Difficulty = DIFF_NORMAL;
        // The owner, required and forbidden fields of types are masks with one bit per country, so
        // a country with index 3 would have the value 8 here.
        Bit = 1 << int(Land->CountryIndex);
        Frame = 0;
    }
    void TearDown() override {
        // Walks from the end because each removal shortens the list, and a forward walk would skip
        // entries. Buildings go through Gone so that they leave the map before they are deleted.
        for (int i = Buildings.Count() - 1; i >= 0; i--) Gone(Buildings[i]);
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        // Deferred deletions are carried out while Own still exists, since the objects just
        // removed were made for that house.
        Process_Deferred_Deletion();
        delete Own;
        Session.Type = GAME_NORMAL;
        Debug_Map = false;
        Frame = 0;
        // Balances the increment in SetUp. This count only comes out even if each helper that
        // changes ScenarioInit restores the value it found.
        --ScenarioInit;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // Every cell clear on the ground.
    static void Set_Zones() {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            // The zone record is a separate array reached through the cell's number. All records
            // are filled before the three calls after the loop, which rebuild the connections,
            // zones and subzones from them.
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            record.Passability = (unsigned char)PASSABILITY_CLEAR;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    // A building type the house may plan with: owned, meant for computer bases, of a low tech level.
    BuildingTypeClass* Type(char const* id, std::vector<int> prerequisites = {},
                            char const* foundation = "2x2") {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        // The foundation is an art setting and the strength a rules setting, so two texts are
        // loaded. The art section has to be in ArtINI before Read_INI runs on the type.
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        // The planning fields are set after Read_INI, so that values read or defaulted there
        // cannot replace them. A side, required mask or forbidden mask of -1 means no restriction:
        // the forbidden mask is then not taken as "every country", as the plans that use these
        // types show.
        type->Owner = Bit;
        type->AIBuildThis = true;
        type->TechLevel = 1;
        type->AIBasePlanningSide = -1;
        type->RequiredHouses = -1;
        type->ForbiddenHouses = -1;
        type->SuperWeapon = -1;
        type->Prerequisite.Clear();
        // Entries of 0 and up are positions in BuildingTypes. Negative entries name groups such as
        // power (-1) and refinery (-6), which are met by a building from the matching Rule list.
        for (int p : prerequisites) type->Prerequisite.Add(p);
        return type;
    }
    static int Index(BuildingTypeClass const* type) {
        // The list holds pointers to non-const types, so the const has to be cast away for the
        // search; the type itself is not changed.
        return BuildingTypes.ID(const_cast<BuildingTypeClass*>(type));
    }
    BuildingClass* Place(BuildingTypeClass* type, int x, int y, HouseClass* house = nullptr) {
        BuildingClass* building = new BuildingClass(type, house != nullptr ? house : Own);
        // A cell is 256 units wide and the building is put at the cell's middle, so x = 35 becomes
        // 35 * 256 + 128 = 9088. Without an explicit house the building goes to Own.
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        return building;
    }
    // Removes a building as in normal play, with ScenarioInit at 0 instead of the raised value the
    // fixture holds. The old value is put back afterwards so that the decrement in TearDown still
    // balances.
    static void Gone(BuildingClass* building) {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        building->Limbo();
        delete building;
        ScenarioInit = was;
    }
    // Reduces the plan to its types in order, with -1 for a defence placeholder. Sites, placed
    // flags and failure counts are left out, so tests that care about those read the nodes
    // themselves.
    std::vector<int> Node_Types() const {
        std::vector<int> types;
        for (int i = 0; i < Own->Base.Nodes.Count(); i++) types.push_back(Own->Base.Nodes[i].Type);
        return types;
    }
    static void Set_List(TypeList<BuildingTypeClass const*>& list,
                         std::vector<BuildingTypeClass const*> types) {
        list.Clear();
        for (BuildingTypeClass const* t : types) list.Add(t);
    }
    // The rules lists set this way mostly hold three values, one per difficulty. Tests that do not
    // care about the difficulty repeat one number three times.
    static void Set_Ints(TypeList<int>& list, std::vector<int> values) {
        list.Clear();
        for (int v : values) list.Add(v);
    }

    tv2test::ScenarioInPlay scenario;
    HouseTypeClass* Land = nullptr;
    HouseClass* Own = nullptr;
    // The owner mask of Land alone. Shifting it left by one gives a mask that does not include
    // Land.
    int Bit = 0;
};

// ---- the prerequisite test ----

TEST_F(BaseLayout, PrerequisitesAreMetByTheFrontOfTheList) {
    BuildingTypeClass* power = Type("PPOWR");
    BuildingTypeClass* other = Type("POTHR");
    BuildingTypeClass* tested = Type("PTEST");
    // Makes the power plant the only member of group -1, so the group cases depend on where that
    // one type stands in the list.
    Set_List(Rule->BuildPower, {power});
    DynamicVectorClass<BuildingTypeClass const*> list;
    // The order matters: the other type is at 0 and the power plant at 1. A count of 1 therefore
    // hides the power plant, both when it is asked for by index and when it is asked for through
    // the power group.
    list.Add(other);
    list.Add(power);
    struct Case {
        char const* name;
        std::vector<int> prerequisites;
        // How many leading entries of the list count as already built. With two entries in the
        // list, a count of 9 still looks at just those two.
        int count;
        bool met;
    } const cases[] = {
        {"no prerequisites", {}, 2, true},
        {"no prerequisites, an empty list", {}, 0, true},
        {"a type in the list", {Index(other)}, 2, true},
        {"a type in an empty list", {Index(other)}, 0, false},
        {"a type beyond the front", {Index(power)}, 1, false},
        {"the power group met by the list's power plant", {-1}, 2, true},
        {"the power group, its plant beyond the front", {-1}, 1, false},
        {"a number that names no group", {-7}, 2, false},
        {"an index beyond the types", {99}, 2, false},
        {"the first unmet entry ends the walk", {Index(tested), Index(other)}, 2, false},
        {"every entry met", {Index(other), -1}, 2, true},
        {"the refinery group with no refinery listed", {-6}, 2, false},
        {"a count beyond the list", {Index(power)}, 9, true},
    };
    // The same type is used for each case, so its prerequisites are cleared first; otherwise the
    // entries would pile up and a later case would fail on an earlier one's requirement.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        tested->Prerequisite.Clear();
        for (int p : c.prerequisites) tested->Prerequisite.Add(p);
        EXPECT_EQ(Own->AI_Has_Prerequisites(tested, list, c.count), c.met);
    }
    EXPECT_FALSE(Own->AI_Has_Prerequisites(nullptr, list, 2)) << "a missing type";
}

// ---- the generated order ----

struct SmallRules : BaseLayout {
    // Sets up rules small enough for the whole order to be worked out by hand. Everything optional
    // is switched off, so each test turns on just the feature it checks and any extra node stands
    // out against the basic six.
    void SetUp() override {
        BaseLayout::SetUp();
        Yard = Type("YARD");
        Powr = Type("POWR");
        // The literal 1 is a position in BuildingTypes and stands for POWR, which holds as long as
        // YARD and POWR are the first two types made. A type created before them would shift the
        // meaning of each 1 below.
        Barr = Type("BARR", {1});
        // Needs the power plant by index and a refinery by group. The factory therefore cannot
        // join before REFN has, although it is made earlier.
        Weap = Type("WEAP", {1, -6});
        Refn = Type("REFN", {1});
        Set_List(Rule->BuildConst, {Yard});
        Set_List(Rule->BuildPower, {Powr});
        Set_List(Rule->BuildBarracks, {Barr});
        Set_List(Rule->BuildWeapons, {Weap});
        Set_List(Rule->BuildRefinery, {Refn});
        // Zero defences and zero extra refineries for each difficulty, so no placeholder or second
        // refinery enters the plan unless a test asks for one.
        for (TypeList<int>* list : {&Rule->AlliedBaseDefenseCounts, &Rule->SovietBaseDefenseCounts,
                                    &Rule->ThirdBaseDefenseCounts, &Rule->AIExtraRefineries})
            Set_Ints(*list, {0, 0, 0});
        Set_Ints(Rule->AISlaveMinerNumber, {1, 1, 1});
        // The parent country owns a harvester, so the expansion takes the extra-refinery counts.
        Harvester = new UnitTypeClass("PHARV");
        Harvester->Owner = Bit;
        Rule->HarvesterUnit.Clear();
        Rule->HarvesterUnit.Add(Harvester);
        // A fixed seed makes a plan repeatable. Tests that compare draws either reseed or copy the
        // generator before they plan.
        Scen->RandomNumber = Random2Class(77);
        // The base edition's extra refineries are 2 less the difficulty: none at the hardest.
        Own->Difficulty = DIFF_HARD;
    }
    // The five short accessors look the index up at the time of the call, so expected orders can
    // be written as lists of them without relying on fixed numbers.
    int Y() const { return Index(Yard); }
    int P() const { return Index(Powr); }
    int B() const { return Index(Barr); }
    int W() const { return Index(Weap); }
    int R() const { return Index(Refn); }

    BuildingTypeClass* Yard = nullptr;
    BuildingTypeClass* Powr = nullptr;
    BuildingTypeClass* Barr = nullptr;
    BuildingTypeClass* Weap = nullptr;
    BuildingTypeClass* Refn = nullptr;
    UnitTypeClass* Harvester = nullptr;
};

// The barracks and factory take candidates 0 and 1; the power plant comes again from the first
// pass; the factory waits for the second pass because the refinery joins in the first. No draw.
TEST_F(SmallRules, TheOrderGrowsInPrerequisiteLayers) {
    // A copy of the generator taken before planning. If its Position still matches afterwards, no
    // random number was used, and other code drawing from the same generator sees the same
    // sequence.
    Random2Class const before = Scen->RandomNumber;
    Own->Make_Base_Nodes();
    EXPECT_EQ(Node_Types(), (std::vector<int>{Y(), P(), B(), P(), R(), W()}));
    for (int i = 0; i < Own->Base.Nodes.Count(); i++) {
        EXPECT_EQ(Own->Base.Nodes[i].Cell, CELL_NONE);
        EXPECT_FALSE(Own->Base.Nodes[i].Placed);
        EXPECT_EQ(Own->Base.Nodes[i].PlacementFailures, 0);
    }
    EXPECT_EQ(Scen->RandomNumber.Position, before.Position) << "nothing drawn";
    // A second plan replaces the first whole.
    Own->Make_Base_Nodes();
    // Six again and not twelve: planning clears the old nodes before it adds new ones.
    EXPECT_EQ(Own->Base.Nodes.Count(), 6);
}

TEST_F(SmallRules, OneExtraRefineryGoesInAfterTheFirst) {
#if TV2_EDITION_QM
    Set_Ints(Rule->AIExtraRefineries, {1, 1, 1});
#endif
    // The base edition's count is 2 less the difficulty.
    Own->Difficulty = DIFF_NORMAL;
    // The place of the extra refinery is drawn, so several seeds are tried to reach both possible
    // places.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        Scen->RandomNumber = Random2Class(seed);
        Random2Class oracle(seed);
        // Repeats the one draw the plan should make. The first refinery is at index 4 and the last
        // entry at 5. A draw of 4 puts the extra one at index 5, before the factory (Y P B P R R
        // W), and a draw of 5 puts it at index 6, after the factory (Y P B P R W R).
        int const j = oracle(4, 5);
        Own->Make_Base_Nodes();
        std::vector<int> expected{Y(), P(), B(), P(), R(), W()};
        expected.insert(expected.begin() + (j + 1), R());
        EXPECT_EQ(Node_Types(), expected);
        // Equal positions show that exactly one number was drawn; a second draw would move the
        // scenario's generator past the oracle.
        EXPECT_EQ(Scen->RandomNumber.Position, oracle.Position);
    }
}

#if TV2_EDITION_QM
// A parent country that owns no harvester takes the slave-miner count less one.
TEST_F(SmallRules, WithoutAnOwnedHarvesterTheSlaveMinerCountLessOneIsTaken) {
    // An owner mask of 0 belongs to no country, so the harvester stays in the list but does not
    // count as owned.
    Harvester->Owner = 0;
    // Set to 3 to show that this list is ignored here. If it were read, the plan would have 6 + 3
    // = 9 nodes instead of 6.
    Set_Ints(Rule->AIExtraRefineries, {3, 3, 3});
    Set_Ints(Rule->AISlaveMinerNumber, {1, 1, 1});
    Own->Make_Base_Nodes();
    EXPECT_EQ(Own->Base.Nodes.Count(), 6) << "a count of 1 gives no extra refinery";
    Set_Ints(Rule->AISlaveMinerNumber, {1, 1, 3}); // the hardest difficulty's 3 gives two
    Own->Make_Base_Nodes();
    // Six basic nodes plus 3 - 1 = 2 extra refineries.
    EXPECT_EQ(Own->Base.Nodes.Count(), 8);
}
#endif

TEST_F(SmallRules, ARefineryLastInTheOrderGetsNoExtras) {
    Weap->Owner = 0; // no war factory: the refinery ends the order
#if TV2_EDITION_QM
    Set_Ints(Rule->AIExtraRefineries, {2, 2, 2});
#endif
    // At the easiest level the base edition's formula gives 2 extra refineries, matching the 2 set
    // above for the expansion. Both editions thus ask for extras and still get none, because
    // nothing follows the refinery.
    Own->Difficulty = DIFF_EASY;
    Random2Class const before = Scen->RandomNumber;
    Own->Make_Base_Nodes();
    EXPECT_EQ(Node_Types(), (std::vector<int>{Y(), P(), B(), P(), R()}));
    EXPECT_EQ(Scen->RandomNumber.Position, before.Position);
}

TEST_F(SmallRules, DefencePlaceholdersNeverTakeTheFirstFourPlaces) {
    // The three counts differ on purpose, so the number of placeholders in the plan tells which
    // side's list was read.
    Set_Ints(Rule->AlliedBaseDefenseCounts, {5, 5, 5});
    Set_Ints(Rule->SovietBaseDefenseCounts, {3, 3, 3});
    Set_Ints(Rule->ThirdBaseDefenseCounts, {2, 2, 2});
    struct Case {
        int side, placeholders;
    } const cases[] = {
        {0, 5},
        {1, 3},
#if TV2_EDITION_QM
        {2, 2},
        {3, 0},
        {-1, 0},
#else
        {2, 5},
        {3, 5},
#endif
    };
    // Side numbers without a list of their own differ by edition: the expansion gives them no
    // placeholders, while the base edition falls back to the first list and gives 5.
    for (Case const& c : cases) {
        Land->Side = c.side;
        // The places are drawn at random, so one seed could keep out of the first four by luck.
        // Forty seeds per side make a wrong lower bound very likely to show.
        for (unsigned seed = 1; seed <= 40; seed++) {
            SCOPED_TRACE(std::to_string(c.side) + " seed " + std::to_string(seed));
            Scen->RandomNumber = Random2Class(seed);
            Own->Make_Base_Nodes();
            // The count is asserted before the nodes are walked, so a plan of the wrong length is
            // reported once instead of through a row of index failures.
            ASSERT_EQ(Own->Base.Nodes.Count(), 6 + c.placeholders);
            int seen = 0;
            for (int i = 0; i < Own->Base.Nodes.Count(); i++) {
                if (Own->Base.Nodes[i].Type != -1) continue;
                seen++;
                // Indices 0 to 3 hold the opening buildings, so that defences do not delay them.
                EXPECT_GE(i, 4);
            }
            EXPECT_EQ(seen, c.placeholders);
        }
    }
}

// A mod's count beyond what a plan can use is held to 255, and said.
TEST_F(SmallRules, AHugeDefenceCountIsHeld) {
    Set_Ints(Rule->AlliedBaseDefenseCounts, {100000, 100000, 100000});
    // The warning goes to standard error, so capture covers just the planning call. It has to be
    // ended before the checks, or their own output could be swallowed.
    testing::internal::CaptureStderr();
    Own->Make_Base_Nodes();
    std::string const said = testing::internal::GetCapturedStderr();
    // The six buildings plus 255 placeholders make 261; the 100000 from the rules is cut down and
    // not refused outright.
    EXPECT_EQ(Own->Base.Nodes.Count(), 6 + 255);
    EXPECT_NE(said.find("[AI] AlliedBaseDefenseCounts 100000 is outside 0 to 255"), std::string::npos)
        << said;
}

// A working list shorter than four entries takes its placeholders at the end, without a draw.
TEST_F(SmallRules, AShortPlanTakesItsPlaceholdersAtTheEnd) {
    Set_Ints(Rule->AlliedBaseDefenseCounts, {2, 2, 2});
    // With no owner these three types are not candidates, which leaves Y, P and the repeated P.
    // That is three entries, so the first placeholder lands at index 3 and the second at index 4.
    Barr->Owner = Weap->Owner = Refn->Owner = 0;
    Random2Class const before = Scen->RandomNumber;
    Own->Make_Base_Nodes();
    EXPECT_EQ(Node_Types(), (std::vector<int>{Y(), P(), P(), -1, -1}));
    EXPECT_EQ(Scen->RandomNumber.Position, before.Position) << "the second's Random(3, 3) draws nothing";
}

TEST_F(SmallRules, APlugJoinsOnlyInAPassThatAddsNothingElse) {
    // The type has no prerequisites and stands in none of the Rule lists, so an ordinary type like
    // this would join early. Its id is what sets it apart, and it comes last even though it was
    // ready from the start.
    BuildingTypeClass* plug = Type("GAPLUG");
    Own->Make_Base_Nodes();
    EXPECT_EQ(Node_Types(), (std::vector<int>{Y(), P(), B(), P(), R(), W(), Index(plug)}));
}

TEST_F(SmallRules, TheCandidatesFollowCountrySideTechAndPurpose) {
    struct Case {
        char const* name;
        // Changes one property of a type through the captured fixture. The change stays on the
        // type after the case, which is why the loop resets both types before it calls the next
        // one.
        std::function<void()> change;
        std::vector<int> (*expected)(SmallRules const&);
    };
    // Losing the refinery also loses the factory, because WEAP requires the refinery group. The
    // plan shrinks from six nodes to four, not to five.
    auto without_refinery = [](SmallRules const& s) { return std::vector<int>{s.Y(), s.P(), s.B(), s.P()}; };
    Case const cases[] = {
        {"another country's refinery", [&] { Refn->Owner = Bit << 1; }, without_refinery},
        {"a refinery of the other side", [&] { Refn->AIBasePlanningSide = 1; }, without_refinery},
        {"a refinery of the house's side", [&] { Refn->AIBasePlanningSide = 0; },
         [](SmallRules const& s) { return std::vector<int>{s.Y(), s.P(), s.B(), s.P(), s.R(), s.W()}; }},
        {"a refinery not for computers", [&] { Refn->AIBuildThis = false; }, without_refinery},
        {"a refinery above the tech level", [&] { Refn->TechLevel = 6; }, without_refinery},
        {"a refinery the country is forbidden", [&] { Refn->ForbiddenHouses = Bit; }, without_refinery},
        {"a refinery another country requires", [&] { Refn->RequiredHouses = Bit << 1; }, without_refinery},
        // The yard not a candidate: the power plant still heads the order, and the passes end once
        // all candidates but one have joined, before the factory's turn comes.
        {"a yard not for computers", [&] { Yard->AIBuildThis = false; },
         [](SmallRules const& s) {
             return std::vector<int>{s.P(), s.B(), s.P(), s.R()};
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the yard and the refinery are altered by the cases, so only those two are put back
        // to the defaults that Type gives them.
        for (BuildingTypeClass* t : {Yard, Refn}) {
            t->Owner = Bit;
            t->AIBasePlanningSide = -1;
            t->AIBuildThis = true;
            t->TechLevel = 1;
            t->ForbiddenHouses = t->RequiredHouses = -1;
        }
        // Runs after the reset, so each case differs from the default rules by exactly one
        // property.
        c.change();
        Own->Make_Base_Nodes();
        EXPECT_EQ(Node_Types(), c.expected(*this));
    }
}

// ---- seeded plans against the model ----

TEST_F(BaseLayout, SeededPlansMatchTheModel) {
    // Compares the engine with a separate model on 500 random rule sets. Each set is written as
    // text for the model and planned by the engine at once; the two lists of output lines are
    // compared at the end, so the model runs only once.
    enum { TYPES = 20, COUNTRIES = 4, CASES = 500 };
    HouseTypeClass* countries[COUNTRIES] = {Land};
    for (int c = 1; c < COUNTRIES; c++)
        countries[c] = new HouseTypeClass(("PLANC" + std::to_string(c)).c_str());
    std::vector<BuildingTypeClass*> types;
    for (int i = 0; i < TYPES; i++) {
        // One of the twenty types carries the id GAPLUG, so that the special rule for plugs is
        // covered by the random cases too.
        std::string const id = i == 13 ? "GAPLUG" : "PT" + std::to_string(i);
        types.push_back(Type(id.c_str()));
    }
    UnitTypeClass* harvesters[2] = {new UnitTypeClass("PHV0"), new UnitTypeClass("PHV1")};
    char const* edition = Expansion_Edition() ? "qm" : "tv2";

    // A fixed seed gives the same 500 cases on each run, so a reported case number can be
    // reproduced.
    std::mt19937 rng(20251231);
    // Taking the remainder keeps the sequence the same with each standard library; the results of
    // std::uniform_int_distribution are left to the library. The argument must be above 0.
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    auto mask = [&]() {
        int m = 0;
        for (int c = 0; c < COUNTRIES; c++) {
            // Each country is included with a chance of 8 in 10. Most types are therefore usable
            // by most houses, and the plans do not come out nearly empty.
            if (below(10) < 8) m |= 1 << int(countries[c]->CountryIndex);
        }
        return m;
    };
    auto join = [](std::vector<int> const& v) {
        // An empty list is written as a dash, so the line keeps its number of fields when it is
        // split at blanks.
        if (v.empty()) return std::string("-");
        std::string s;
        for (size_t i = 0; i < v.size(); i++) s += (i ? "," : "") + std::to_string(v[i]);
        return s;
    };
    std::ostringstream cases;
    std::vector<std::string> engine;
    // The random rules must reach the layers, the extra refineries and the placeholders often.
    int long_plans = 0, drawing_plans = 0;
    for (int n = 0; n < CASES; n++) {
        unsigned const seed = unsigned(rng());
        // The words and field order written from here to "end" are the input format of the model
        // script. A change to either side needs the same change on the other.
        cases << "case " << seed << " " << edition << "\n";
        HouseTypeClass* country = countries[below(COUNTRIES)];
        // In two cases out of three the country is its own parent. Otherwise a random one of the
        // four is taken, which can again be the country itself.
        std::strcpy(country->ParentCountry,
                    below(3) == 0 ? countries[below(COUNTRIES)]->IDName : country->IDName);
        // Gives -1 to 3, which covers the sides that have a defence list and those that do not.
        country->Side = below(5) - 1;
        Own->Class = country;
        Own->Static.TechLevel = below(11);
        Own->Difficulty = DiffType(below(3));
        // Asked for only after Own->Class has been switched, since the answer follows from the
        // house's current country.
        int const parent = House_Parent_Country_Index(Own);
        cases << "house " << parent << " " << int(country->CountryIndex) << " " << country->Side << " "
              << Own->Static.TechLevel << " " << int(Own->Difficulty) << "\n";
        struct Named {
            char const* name;
            TypeList<BuildingTypeClass const*>* list;
        } const lists[] = {{"CONST", &Rule->BuildConst},       {"POWER", &Rule->BuildPower},
                           {"REFINERY", &Rule->BuildRefinery}, {"BARRACKS", &Rule->BuildBarracks},
                           {"WEAPONS", &Rule->BuildWeapons},   {"RADAR", &Rule->BuildRadar},
                           {"TECH", &Rule->BuildTech}};
        for (Named const& l : lists) {
            std::vector<int> picked;
            // CONST and POWER get one to three entries and the other lists none to two. A yard and
            // a power plant can thus be looked up in each case, while empty groups still occur for
            // the rest.
            int const count =
                below(3) + (std::strcmp(l.name, "CONST") == 0 || std::strcmp(l.name, "POWER") == 0);
            l.list->Clear();
            for (int k = 0; k < count; k++) {
                // The same type may be picked twice or stand in several lists, which the engine
                // and the model have to treat alike.
                picked.push_back(below(TYPES));
                l.list->Add(types[size_t(picked.back())]);
            }
            cases << "list " << l.name << " " << join(picked) << "\n";
        }
        struct Ints {
            char const* name;
            TypeList<int>* list;
            int most;
        } const ints[] = {{"EXTRA", &Rule->AIExtraRefineries, 3},
                          {"SLAVE", &Rule->AISlaveMinerNumber, 4},
                          {"ALLIED", &Rule->AlliedBaseDefenseCounts, 4},
                          {"SOVIET", &Rule->SovietBaseDefenseCounts, 4},
                          {"THIRD", &Rule->ThirdBaseDefenseCounts, 4}};
        for (Ints const& l : ints) {
            std::vector<int> values{below(l.most + 1), below(l.most + 1), below(l.most + 1)};
            Set_Ints(*l.list, values);
            cases << "ints " << l.name << " " << join(values) << "\n";
        }
        Rule->HarvesterUnit.Clear();
        std::vector<int> owners;
        // Counts down from 0, 1 or 2. For 2 the list receives the second harvester and then the
        // first, and owners is filled in the same order so that the model sees the engine's order.
        for (int k = below(3); k > 0; k--) {
            UnitTypeClass* h = harvesters[k - 1];
            // Half of the harvesters belong to nobody, so the branch that uses the slave-miner
            // counts is reached often.
            h->Owner = below(2) == 0 ? mask() : 0;
            Rule->HarvesterUnit.Add(h);
            owners.push_back(h->Owner);
        }
        cases << "harvesters " << join(owners) << "\n";
        for (int i = 0; i < TYPES; i++) {
            BuildingTypeClass* t = types[size_t(i)];
            t->Owner = mask();
            t->AIBasePlanningSide = below(4) != 0 ? -1 : below(3);
            t->AIBuildThis = below(10) < 9;
            t->TechLevel = below(11);
            t->RequiredHouses = below(6) == 0 ? mask() : -1;
            t->ForbiddenHouses = below(6) == 0 ? mask() : -1;
            std::vector<int> prerequisites;
            // Up to two prerequisites. A quarter of them are groups from -1 to -7, where -7 names
            // none and can never be met. The others are random types, so a type may require itself
            // or form a circle with another and must then simply stay out of the plan.
            for (int k = below(3); k > 0; k--)
                prerequisites.push_back(below(4) == 0 ? -1 - below(7) : below(TYPES));
            t->Prerequisite.Clear();
            for (int p : prerequisites) t->Prerequisite.Add(p);
            cases << "type " << t->IDName << " " << t->Owner << " " << t->AIBasePlanningSide << " "
                  << int(t->AIBuildThis) << " " << t->TechLevel << " " << t->RequiredHouses << " "
                  << t->ForbiddenHouses << " " << join(prerequisites) << "\n";
        }
        cases << "end\n";

        // The generator is seeded last, directly before the plan, so nothing done while the case
        // was set up can shift its draws.
        Scen->RandomNumber = Random2Class(seed);
        Random2Class const drawn_from = Scen->RandomNumber;
        Own->Make_Base_Nodes();
        // Counts the plans that grew beyond the opening and, below, those that used the generator.
        // Without these counts, random rules that mostly gave trivial plans would pass unnoticed.
        long_plans += Own->Base.Nodes.Count() >= 6;
        drawing_plans += Scen->RandomNumber.Position != drawn_from.Position;
        std::string nodes = "nodes";
        for (int i = 0; i < Own->Base.Nodes.Count(); i++)
            nodes += " " + std::to_string(Own->Base.Nodes[i].Type);
        engine.push_back(nodes);
        std::ostringstream state;
        state << "state " << Scen->RandomNumber.Position;
        // Three numbers drawn after the plan show that the generator's contents agree with the
        // model's too, not just its Position.
        for (int k = 0; k < 3; k++) state << " " << unsigned(Scen->RandomNumber());
        engine.push_back(state.str());
    }
    // The random country is replaced by Land again, so the house leaves the test with the class it
    // was made with.
    Own->Class = Land;
    // At least 100 of the 500 cases have to reach this length.
    EXPECT_GE(long_plans, CASES / 5);
    EXPECT_GE(drawing_plans, CASES / 5);

    tv2test::TempDir dir;
    std::string const file =
        dir.write(std::string("plans_") + edition + "_" + std::to_string(getpid()) + ".txt", cases.str());
    // The model must print two lines per case, the nodes and then the state, in the order of the
    // input file.
    tv2test::ChildResult const result = tv2test::run_child(
        {"/usr/bin/python3", TV2_SOURCE_DIR "/tests/engine/houses/base_plan_model.py", file});
    // On failure the script's own output is shown, since it usually holds the reason.
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream in(result.output);
    std::vector<std::string> model;
    for (std::string line; std::getline(in, line);) model.push_back(line);
    // Both sides should have 1000 lines. The lengths have to agree before the loop, which indexes
    // both lists with one counter.
    ASSERT_EQ(model.size(), engine.size());
    int differ = 0;
    // Stops after five differing lines, so one broken rule does not bury the first mismatch under
    // hundreds of others.
    for (size_t i = 0; i < engine.size() && differ < 5; i++) {
        if (engine[i] != model[i]) differ++;
        EXPECT_EQ(engine[i], model[i]) << "case " << i / 2;
    }
}

// ---- rebuilding a lost building ----

TEST_F(BaseLayout, WhetherALostBuildingIsRebuilt) {
    BuildingTypeClass* turret = Type("PTURRET", {}, "1x1");
    // The weapon is what separates this type from the idle one below. Both give no power, yet at
    // frame 1000, the very frame of the attack, the armed one may be rebuilt.
    turret->GetWeapon(0).WeaponType = new WeaponTypeClass("PGUN");
    BuildingTypeClass* wall = Type("PWALL", {}, "1x1");
    wall->Wall = true;
    BuildingTypeClass* idle = Type("PIDLE");
    BuildingTypeClass* plant = Type("PPLANT");
    plant->PowerBonus = 100;
    BuildingTypeClass* gatherer = Type("PSLAVE");
#if TV2_EDITION_QM
    gatherer->ResourceGatherer = gatherer->ResourceDestination = true;
#endif
    // The power bonus keeps the gatherer clear of the waiting time for buildings without power, so
    // only the limit on gatherers can refuse it.
    gatherer->PowerBonus = 50;
    HouseClass* other = new HouseClass(new HouseTypeClass("PLANFOE"));
    Place(plant, 35, 35);        // the house's building beside the first wall site
    Place(plant, 45, 35, other); // another house's beside the second
    Rule->AIRestrictReplaceTime = 500;
    // Together with the 500 frames above this sets the border: at frame 1499 only 499 frames have
    // passed and the idle building must wait, at 1500 the wait is over.
    Own->LastAttackFrame.Frame = 1000;
    // A limit of two gatherers at each difficulty. The house starts with one, so one more is
    // allowed; the end of the test raises the number to two.
    Set_Ints(Rule->AISlaveMinerNumber, {2, 2, 2});
#if TV2_EDITION_QM
    Own->ResourceGatherers = 1;
#endif

    struct Case {
        char const* name;
        BaseNodeClass node;
        int frame;
        bool skirmish, campaign;
    };
    // The campaign lets through the walls and idle buildings that a skirmish refuses. The wall
    // sites follow from the 2x2 plants: the one at (35, 35) fills columns 35 and 36, so (37, 36)
    // touches it, and (47, 36) touches the other house's plant in the same way. The index just
    // past the last type tests the range check.
    std::vector<Case> const cases = {
        {"a placeholder", BaseNodeClass(-1, Cell(5, 5)), 1000, true, true},
        {"a type beyond the list", BaseNodeClass(BuildingTypes.Count(), Cell(5, 5)), 1000, false,
         !Expansion_Edition()},
        {"a turret", BaseNodeClass(Index(turret), Cell(5, 5)), 1000, true, true},
        {"a wall beside the house's building", BaseNodeClass(Index(wall), Cell(37, 36)), 1000, true, true},
        {"a wall beside another's", BaseNodeClass(Index(wall), Cell(47, 36)), 1000, false, true},
        {"a wall alone", BaseNodeClass(Index(wall), Cell(40, 48)), 1000, false, true},
        {"no power, attacked 499 frames ago", BaseNodeClass(Index(idle), Cell(5, 5)), 1499, false, true},
        {"no power, attacked 500 frames ago", BaseNodeClass(Index(idle), Cell(5, 5)), 1500, true, true},
        {"a power plant", BaseNodeClass(Index(plant), Cell(5, 5)), 1000, true, true},
        {"a gatherer below the limit", BaseNodeClass(Index(gatherer), Cell(5, 5)), 1000, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the waiting rule reads the frame here; the other cases stay at 1000, where an idle
        // building would be refused in a skirmish.
        Frame = c.frame;
        Session.Type = GAME_SKIRMISH;
        EXPECT_EQ(Own->Can_Rebuild_Node(c.node), c.skirmish);
        Session.Type = GAME_NORMAL;
        EXPECT_EQ(Own->Can_Rebuild_Node(c.node), c.campaign);
    }
    // The gatherer at its limit: the expansion never rebuilds it, in any game.
    BaseNodeClass const node(Index(gatherer), Cell(5, 5));
#if TV2_EDITION_QM
    Own->ResourceGatherers = 2;
    Session.Type = GAME_SKIRMISH;
    EXPECT_FALSE(Own->Can_Rebuild_Node(node));
    Session.Type = GAME_NORMAL;
    EXPECT_FALSE(Own->Can_Rebuild_Node(node));
#else
    Session.Type = GAME_SKIRMISH;
    EXPECT_TRUE(Own->Can_Rebuild_Node(node)) << "the base edition has no gatherer rule";
#endif
    while (Buildings.Count() > 0) Gone(Buildings[Buildings.Count() - 1]);
    // One of the plants belongs to this house, so the buildings are removed first. Leaving them to
    // TearDown would be too late, because their owner would already be gone.
    delete other;
}

// ---- a building leaves the map ----

TEST_F(BaseLayout, ALostBuildingFreesTheSitesSharingItsCell) {
    BuildingTypeClass* a = Type("PSITEA");
    BuildingTypeClass* b = Type("PSITEB");
    BuildingTypeClass* tower = Type("PTOWER", {}, "1x1");
    tower->IsBaseDefense = true;
    // Replaces the whole plan, so each step below starts from known nodes and not from what the
    // previous call left.
    auto plan = [&](std::vector<BaseNodeClass> nodes) {
        Own->Base.Nodes.Clear();
        for (BaseNodeClass const& n : nodes) Own->Base.Nodes.Add(n);
    };
    BuildingClass* site = Place(a, 35, 35);
    Cell const at(35, 35), away(39, 39);

    // No node of its type on its cell: nothing changes.
    plan({BaseNodeClass(Index(b), at), BaseNodeClass(Index(a), away)});
    // The building is of the first type at (35, 35). One node has its cell but another type, the
    // other its type but another cell, so neither counts as the building's own node.
    Own->Invalidate_Base_Node_Position(site);
    EXPECT_EQ(Own->Base.Nodes[0], BaseNodeClass(Index(b), at));
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(Index(a), away));

    // Its node keeps its site; the others on the cell lose theirs.
    plan({BaseNodeClass(Index(b), at), BaseNodeClass(Index(a), at), BaseNodeClass(Index(a), at),
          BaseNodeClass(Index(b), away)});
    // Only the first node that matches both type and cell keeps its site. The second identical
    // node loses its site as well, since one building can stand for one node only.
    Own->Invalidate_Base_Node_Position(site);
    EXPECT_EQ(Own->Base.Nodes[0], BaseNodeClass(Index(b), CELL_NONE));
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(Index(a), at));
    EXPECT_EQ(Own->Base.Nodes[2], BaseNodeClass(Index(a), CELL_NONE));
    EXPECT_EQ(Own->Base.Nodes[3], BaseNodeClass(Index(b), away));

    // In the map editor nothing changes.
    plan({BaseNodeClass(Index(b), at), BaseNodeClass(Index(a), at)});
    Debug_Map = true;
    Own->Invalidate_Base_Node_Position(site);
    Debug_Map = false;
    EXPECT_EQ(Own->Base.Nodes[0], BaseNodeClass(Index(b), at));

    // A base defence's node becomes a placeholder in a multiplayer game only.
    BuildingClass* guard = Place(tower, 45, 45);
    for (GameType game : {GAME_NORMAL, GAME_SKIRMISH}) {
        Session.Type = game;
        // Set anew for each game type, because the call may turn the node into a placeholder and
        // the next round needs the original.
        plan({BaseNodeClass(Index(tower), Cell(45, 45))});
        Own->Invalidate_Base_Node_Position(guard);
        EXPECT_EQ(Own->Base.Nodes[0], game == GAME_SKIRMISH ? BaseNodeClass(-1, CELL_NONE)
                                                            : BaseNodeClass(Index(tower), Cell(45, 45)));
    }
    Session.Type = GAME_NORMAL;
    // Taking a building off the map reports it.
    plan({BaseNodeClass(Index(b), at), BaseNodeClass(Index(a), at)});
    // The method is not called directly here. Limbo, run inside Gone, has to lead to the same
    // result: the foreign node loses the shared cell and the building's own node keeps it for a
    // rebuild.
    Gone(site);
    EXPECT_EQ(Own->Base.Nodes[0].Cell, CELL_NONE);
    EXPECT_EQ(Own->Base.Nodes[1].Cell, at);
}

// ---- the start at a yard ----

TEST_F(SmallRules, TheConstructionStartsAtTheLastYardOutOfLimbo) {
    Own->Begin_Construction();
    EXPECT_EQ(Own->Base.Nodes.Count(), 0) << "no yard: nothing";
    BuildingClass* first = Place(Yard, 35, 35);
    BuildingClass* second = Place(Yard, 45, 45);
    Place(Powr, 40, 50);
    // The second yard is hidden only during the call, so the search has to pass over it and settle
    // on the first, at (35, 35).
    second->IsInLimbo = true;
    Own->Begin_Construction();
    second->IsInLimbo = false;
    // There was no plan yet, so the call generated the full order of six before it gave the first
    // node its site.
    ASSERT_EQ(Own->Base.Nodes.Count(), 6);
    EXPECT_EQ(Own->Base.Nodes[0], BaseNodeClass(Y(), Cell(35, 35)));
    EXPECT_EQ(Own->Base.Center, Cell(35, 35));
#if TV2_EDITION_QM
    EXPECT_EQ(Own->BaseCenter, Cell(35, 35));
#else
    // The base edition keeps the centre as a coordinate, here the middle of the cell at 9088 on
    // both axes, while the expansion stores the cell.
    EXPECT_EQ(Own->BaseCenter, Coord(35 * 256 + 128, 35 * 256 + 128, 0));
#endif
    EXPECT_EQ(ScenarioInit, 1) << "the flag comes back";
    // An existing plan is kept, its first node moved to the yard.
    Own->Base.Nodes.Clear();
    // A plan whose first node is a refinery shows that the node at index 0 gets the yard's cell
    // whatever its type. Both yards now stand on the map, so the later one at (45, 45) is chosen.
    Own->Base.Nodes.Add(BaseNodeClass(R(), Cell(3, 3)));
    Own->Base.Nodes.Add(BaseNodeClass(W(), Cell(4, 4)));
    Own->Begin_Construction();
    ASSERT_EQ(Own->Base.Nodes.Count(), 2);
    EXPECT_EQ(Own->Base.Nodes[0], BaseNodeClass(R(), Cell(45, 45)));
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(W(), Cell(4, 4)));
    EXPECT_EQ(Own->Base.Center, Cell(45, 45));
    (void)first;
}

TEST_F(SmallRules, EnsuringThePlanMakesOneOnlyWhenThereIsNone) {
    Own->Ensure_Base_Nodes();
    EXPECT_EQ(Node_Types(), (std::vector<int>{Y(), P(), B(), P(), R(), W()}));
    EXPECT_EQ(ScenarioInit, 1);
    // Shortens the plan by its last node as a mark. If the second call planned again, the count
    // would be back at 6.
    Own->Base.Nodes.Delete_Index(5);
    Own->Ensure_Base_Nodes();
    EXPECT_EQ(Own->Base.Nodes.Count(), 5) << "kept";
}

// ---- the forces called home ----

TEST_F(BaseLayout, TheForcesGatherInTheFreeAreaByTheBase) {
    Set_Zones();
    BuildingTypeClass* yard = Type("PCYARD");
    yard->ConstructionYard = true;
    UnitTypeClass* tank = new UnitTypeClass("PTANK");
    tank->SpeedType = SPEED_TRACK;
    UnitTypeClass* mcv = new UnitTypeClass("PMCV");
    // Deploying into a construction yard is what exempts this vehicle from the recall; apart from
    // that it is an ordinary unit of the house.
    mcv->DeploysInto = yard;
    InfantryTypeClass* soldier = new InfantryTypeClass("PSOLDIER");
    AircraftTypeClass* wings = new AircraftTypeClass("PWINGS");
    HouseClass* other = new HouseClass(new HouseTypeClass("PLANFAR"));
    UnitClass* own_tank = new UnitClass(tank, Own);
    UnitClass* own_mcv = new UnitClass(mcv, Own);
    UnitClass* far_tank = new UnitClass(tank, other);
    InfantryClass* own_soldier = new InfantryClass(soldier, Own);
    AircraftClass* own_plane = new AircraftClass(wings, Own);

    // No base centre: nobody is sent.
    Own->Recall_Units_To_Base();
    // The house has not been given a centre yet, so the call has to end without orders.
    EXPECT_EQ(own_tank->Destination, nullptr);

    // On a clear map the base's own cell has its 4 x 4 area free.
#if TV2_EDITION_QM
    Own->BaseCenter = Cell(40, 42);
#else
    Own->BaseCenter = Coord(40 * 256 + 128, 42 * 256 + 128, 0);
#endif
    Own->Recall_Units_To_Base();
    // The free area starts at the base cell (40, 42) and covers columns 40 to 43 and rows 42 to
    // 45. The goal is one cell in from that corner on both axes, near the middle of the area.
    CellClass* const goal = &Map[Cell(41, 43)];
    EXPECT_EQ(own_tank->Destination, goal);
    // The move is queued and not yet under way, so the queue is checked together with the
    // destination.
    EXPECT_EQ(own_tank->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(own_soldier->Destination, goal);
    EXPECT_EQ(own_soldier->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(own_plane->Destination, nullptr);
    EXPECT_EQ(own_mcv->Destination, nullptr) << "the vehicle that deploys into a yard stays";
    EXPECT_EQ(far_tank->Destination, nullptr);

    // The units go before the second house, which owns one of them.
    delete own_plane;
    delete own_soldier;
    delete far_tank;
    delete own_mcv;
    delete own_tank;
    delete other;
}

TEST_F(BaseLayout, NobodyIsSentWithoutAFreeArea) {
    Set_Zones();
    // Rock everywhere, and rock no soldier walks: no cell is clear to walk.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Land = LAND_ROCK;
    // The Ground table is global, so the whole record is kept and written back at the end of the
    // test; otherwise later tests would find rock closed to soldiers.
    GroundType const rock = Ground[LAND_ROCK];
    // A speed of zero on foot closes the land type to walking, so no 4 x 4 area can count as free.
    Ground[LAND_ROCK].Cost[SPEED_FOOT] = 0.0f;
    UnitTypeClass* tank = new UnitTypeClass("PTANK2");
    UnitClass* own_tank = new UnitClass(tank, Own);
#if TV2_EDITION_QM
    Own->BaseCenter = Cell(40, 42);
#else
    Own->BaseCenter = Coord(40 * 256 + 128, 42 * 256 + 128, 0);
#endif
    Own->Recall_Units_To_Base();
    EXPECT_EQ(own_tank->Destination, nullptr);
    Ground[LAND_ROCK] = rock;
    delete own_tank;
}

// ---- the plan moved with the map ----

#if TV2_EDITION_QM
TEST_F(BaseLayout, EveryNodeMovesWithTheMapWrappingAt16Bits) {
    Own->Base.Nodes.Add(BaseNodeClass(3, CELL_NONE));
    Own->Base.Nodes.Add(BaseNodeClass(-1, Cell(10, 20)));
    Own->Base.Nodes.Add(BaseNodeClass(4, Cell(1, 32767)));
    Own->Offset_Base_Nodes(Cell(-3, 2));
    // A node without a site is moved like the others: CELL_NONE is (0, 0), so it ends up at the
    // offset itself and no longer reads as unset.
    EXPECT_EQ(Own->Base.Nodes[0].Cell, Cell(-3, 2));
    EXPECT_EQ(Own->Base.Nodes[1].Cell, Cell(7, 22));
    // 32767 + 2 = 32769 does not fit in a signed 16-bit number and wraps to 32769 - 65536 =
    // -32767.
    EXPECT_EQ(Own->Base.Nodes[2].Cell, Cell(-2, -32767));
}
#endif

// ---- a path of buildings to the water ----

// A 100 x 100 map of land with a lake: a 5 x 5 pool at (83, 101) whose top-left cell alone holds a
// naval yard's 5 x 5 footprint, a channel of one cell along row 103 from x 88 to 100, and beyond
// it a body of `body` cells more than 25 cells from the base at (70, 100), so that the pool's
// corner is the only water site the search collects. Its nearest land cell is (82, 100), twelve
// steps east of the base along row 100; the house's reserved area reaches x 73 on that row.
struct NavalYard : BaseLayout {
    // `wall` rises a wall of rock along column 76 from row 100 - wall to row 100 + wall.
    void Make(int body, bool harvester = true, int wall = -1) {
        // Replaces the 40 x 40 map from the base fixture, so types and nodes are made further
        // down, once the new map is ready.
        tv2test::Make_Map(100, 100);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 100, 100));
        std::vector<Cell> water;
        for (int y = 101; y <= 105; y++) {
            for (int x = 83; x <= 87; x++) water.push_back(Cell(short(x), short(y)));
        }
        for (int x = 88; x <= 100; x++) water.push_back(Cell(short(x), 103));
        // The body grows from the channel's end, a breadth-first walk over visible cells east of it.
        std::vector<Cell> frontier{Cell(101, 103)};
        // A flat table with one flag per cell, indexed by X * 400 + Y. Cells are marked when they
        // join the frontier and not when they are visited, so none is added twice.
        std::vector<bool> seen(400 * 400, false);
        seen[size_t(101 * 400 + 103)] = true;
        // Ends after exactly `body` cells, or sooner if the reachable cells run out, which the
        // count check below would catch.
        for (size_t next = 0; next < frontier.size() && int(next) < body; next++) {
            Cell const at = frontier[next];
            water.push_back(at);
            for (Cell const d : {Cell(1, 0), Cell(0, 1), Cell(0, -1), Cell(-1, 0)}) {
                Cell const n(short(at.X + d.X), short(at.Y + d.Y));
                // Column 101 is the western border of the walk. It keeps the body from running
                // back over the channel or the pool, whose cells are already counted.
                if (n.X < 101 || n.X >= 400 || n.Y < 0 || n.Y >= 400 || seen[size_t(n.X * 400 + n.Y)])
                    continue;
                if (!Map.In_Local_Radar(n, false)) continue;
                seen[size_t(n.X * 400 + n.Y)] = true;
                frontier.push_back(n);
            }
        }
        // The pool has 25 cells and the channel 13, so callers subtract 38 from the total they
        // want. A failed assertion leaves only this method, which is why the tests wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(int(water.size()), 25 + 13 + body);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            record.Passability =
                (unsigned char)(Map.In_Local_Radar(cell, true) ? PASSABILITY_CLEAR : PASSABILITY_OUTSIDE);
            // Passability is held twice, in the zone record and in the cell, and both have to
            // agree. The same pair is written again for the water and the rock.
            cell->Passability = record.Passability;
        }
        for (Cell const& c : water) {
            Map.CellZones[Map.Get_Cell_Zone_Index(c)].Passability = (unsigned char)PASSABILITY_WATER;
            Map[c].Passability = PASSABILITY_WATER;
        }
        // The default wall of -1 runs from row 101 to row 99, which is no row at all, so no rock
        // is placed. A value of 12 covers rows 88 to 112.
        for (int y = 100 - wall; y <= 100 + wall; y++) {
            Cell const c(76, short(y));
            Map.CellZones[Map.Get_Cell_Zone_Index(c)].Passability = (unsigned char)PASSABILITY_ROCK;
            Map[c].Passability = PASSABILITY_ROCK;
            Map[c].Land = LAND_ROCK;
        }
        // Rock no soldier or vehicle crosses, until the test ends.
        Rock = Ground[LAND_ROCK];
        Ground[LAND_ROCK].Cost[SPEED_FOOT] = Ground[LAND_ROCK].Cost[SPEED_TRACK] = 0.0f;
        // The zones are rebuilt only after land, water and rock are all in place, since the path
        // and the size of the lake are read from them.
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
        for (int y = 97; y <= 103; y++) {
            // Marks the cell as reserved for this house with the bit of its ID. The planner starts
            // its dummies beyond the last path step that carries this mark.
            for (int x = 66; x <= 73; x++) Map[Cell(short(x), short(y))].BaseAreaHouses |= 1u << Own->ID;
        }
#if TV2_EDITION_QM
        Own->BaseCenter = Cell(70, 100);
#else
        Own->BaseCenter = Coord(70 * 256 + 128, 100 * 256 + 128, 0);
#endif
        Yard = Type("PNAVY", {}, "4x4");
        Dummy = Type("PDUMMY", {}, "1x1");
        Other = Type("POTHER");
        Set_List(Rule->BuildNavalYard, {Yard});
        Set_List(Rule->BuildDummy, {Dummy});
        // Only the id differs between the two cases, and it decides whether the search finds a
        // harvester type to walk the path.
        Harvester = new UnitTypeClass(harvester ? "HARV" : "PNOHARV");
        Harvester->SpeedType = SPEED_TRACK;
        Own->Base.Nodes.Clear();
        Own->Base.Nodes.Add(BaseNodeClass(Index(Other), Cell(60, 100)));
        // The naval yard is node 1, the index the tests pass to Plan_Naval_Yard_Path. The nodes on
        // either side show that insertion and removal leave the neighbours alone.
        Own->Base.Nodes.Add(BaseNodeClass(Index(Yard), CELL_NONE));
        Own->Base.Nodes.Add(BaseNodeClass(Index(Other), CELL_NONE));
    }
    void TearDown() override {
        // Restored before the base tear-down, and for each test of this fixture, also when an
        // assertion ended the test early.
        Ground[LAND_ROCK] = Rock;
        BaseLayout::TearDown();
    }
    // Starts with the table's current value, so TearDown has a valid record to write back even if
    // Make stopped before it saved one.
    GroundType Rock = Ground[LAND_ROCK];
    BuildingTypeClass* Yard = nullptr;
    BuildingTypeClass* Dummy = nullptr;
    BuildingTypeClass* Other = nullptr;
    UnitTypeClass* Harvester = nullptr;
};

TEST_F(NavalYard, DummiesLeadFromTheBaseToTheYardOnTheWater) {
    ASSERT_NO_FATAL_FAILURE(Make(3200 - 38));
    int number = -1;
    // Confirms that pool, channel and body form a single zone: 25 + 13 + 3162 = 3200 cells. If the
    // channel were broken, the later checks would fail for the wrong reason.
    ASSERT_EQ(Map.Find_Largest_Water_Zone(&number), 3200);
    Own->Plan_Naval_Yard_Path(1);
    // The last step inside the reserved area is step 3 (x 73); dummies at steps 5 and 9, none at
    // 13 beyond the twelfth and last step.
    ASSERT_EQ(Own->Base.Nodes.Count(), 5);
    EXPECT_EQ(Own->Base.Nodes[0], BaseNodeClass(Index(Other), Cell(60, 100)));
    // The base is at x 70 and each step goes one cell east, so step 5 is x 75 and step 9 is x 79.
    // The dummies go in front of the yard's node, which moves from index 1 to index 3 and gets its
    // site on the water.
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(Index(Dummy), Cell(75, 100)));
    EXPECT_EQ(Own->Base.Nodes[2], BaseNodeClass(Index(Dummy), Cell(79, 100)));
    EXPECT_EQ(Own->Base.Nodes[3], BaseNodeClass(Index(Yard), Cell(83, 101)));
    EXPECT_EQ(Own->Base.Nodes[4], BaseNodeClass(Index(Other), CELL_NONE));
    EXPECT_TRUE(Own->NavalSiteAvailable);
    // A unit is created to test the path, and it must be removed again before the method returns.
    EXPECT_EQ(Units.Count(), 0) << "the scout is gone";
}

TEST_F(NavalYard, ALakeBelow3000CellsDropsTheNavalSite) {
    // One cell short of the limit. The yard's node is then taken out of the plan, not just left
    // without a site, so two nodes remain.
    ASSERT_NO_FATAL_FAILURE(Make(2999 - 38));
    Own->Plan_Naval_Yard_Path(1);
    ASSERT_EQ(Own->Base.Nodes.Count(), 2);
    EXPECT_EQ(Own->Base.Nodes[0], BaseNodeClass(Index(Other), Cell(60, 100)));
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(Index(Other), CELL_NONE));
    EXPECT_FALSE(Own->NavalSiteAvailable);
}

// A wall across the way: around rows 88 to 112 the walk takes at least 13 + 13 steps, one too
// many; around rows 89 to 111 it can take 12 + 12.
TEST_F(NavalYard, APathOf26StepsIsTooLong) {
    ASSERT_NO_FATAL_FAILURE(Make(3200 - 38, true, 12));
    Own->Plan_Naval_Yard_Path(1);
    EXPECT_EQ(Own->Base.Nodes.Count(), 2);
    EXPECT_FALSE(Own->NavalSiteAvailable);
}

TEST_F(NavalYard, APathRoundAShorterWallIsTaken) {
    ASSERT_NO_FATAL_FAILURE(Make(3200 - 38, true, 11));
    Own->Plan_Naval_Yard_Path(1);
    // The way round the wall is not unique, so the number of dummies is left open. The yard is
    // found by counting from the end instead, where it is still the last but one.
    ASSERT_GE(Own->Base.Nodes.Count(), 3);
    EXPECT_EQ(Own->Base.Nodes[Own->Base.Nodes.Count() - 2], BaseNodeClass(Index(Yard), Cell(83, 101)));
    EXPECT_TRUE(Own->NavalSiteAvailable);
}

// Without a harvester type to walk the path the search fails rather than send a unit of no type.
TEST_F(NavalYard, WithoutAHarvesterTypeTheSearchFails) {
    // The map is the one on which the full path succeeds, so the missing type is the only reason
    // left for the failure.
    ASSERT_NO_FATAL_FAILURE(Make(3200 - 38, false));
    Own->Plan_Naval_Yard_Path(1);
    EXPECT_EQ(Own->Base.Nodes.Count(), 2);
    EXPECT_FALSE(Own->NavalSiteAvailable);
}

// ---- the building look-up ----

TEST_F(BaseLayout, FindingABuildingOfTheType) {
    BuildingTypeClass* kind = Type("PFIND");
    BuildingTypeClass* else_kind = Type("PELSE");
    EXPECT_EQ(Own->Find_Building(kind, -1), nullptr);
    BuildingClass* hidden = Place(kind, 35, 35);
    BuildingClass* shown = Place(kind, 40, 40);
    Place(else_kind, 45, 45);
    hidden->IsInLimbo = true;
    EXPECT_EQ(Own->Find_Building(kind, -1), shown) << "the first out of limbo";
    // Buildings are listed in the order they were placed, so index 2 is the third one.
    EXPECT_EQ(Own->Find_Building(else_kind, -1), Buildings[2]);
    // A zone: the core of a base centred on the building, none of the quarters.
#if TV2_EDITION_QM
    Own->BaseCenter = Cell(41, 41);
#else
    // The 2x2 building at (40, 40) covers columns and rows 40 and 41, so the corner at 41 * 256 is
    // its exact middle and its distance from the centre is zero.
    Own->BaseCenter = Coord(41 * 256, 41 * 256, 0);
#endif
    Own->ZoneData.Radius = 1000;
    EXPECT_EQ(Own->Find_Building(kind, ZONE_CORE), shown);
    EXPECT_EQ(Own->Find_Building(kind, ZONE_NORTH), nullptr);
    // Without an owned count of the type, none.
    Own->Counters[HouseClass::COUNTER_OWNED].Decrement(Index(kind));
    // Two buildings of the type were placed, so two decrements bring the count to 0. The look-up
    // then returns null although both still stand in Buildings, which shows that it relies on the
    // count first.
    Own->Counters[HouseClass::COUNTER_OWNED].Decrement(Index(kind));
    EXPECT_EQ(Own->Find_Building(kind, -1), nullptr);
    // The count is raised back to two before TearDown removes the buildings, so their removal
    // starts from the true number.
    Own->Counters[HouseClass::COUNTER_OWNED].Increment(Index(kind));
    Own->Counters[HouseClass::COUNTER_OWNED].Increment(Index(kind));
    hidden->IsInLimbo = false;
    // The house has no base plan in this test, and the answer is COORD_NONE.
    EXPECT_EQ(Own->Find_Build_Location(shown), COORD_NONE);
}

} // namespace house_plan_test
