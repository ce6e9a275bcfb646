// The base plan: which building stands for a node (upgrades and walls too), the next node to
// build in the campaign and in a multiplayer game, the building code's reports, the scenario keys
// against python3's reader, the save form in both layouts cut at every byte, and the CRC.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "units/unittype.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace base_test {

// Width and height of the square test map in cells. Sites that need a standing building, such as
// (28, 28) or (33, 27), lie inside it, while nodes that are only data may name cells far outside.
constexpr int SIDE = 40;

// World shared by the tests: a map, a power plant type, a host type with its upgrade type, a wall
// type with its overlay, and two houses. The plan under test is the one inside Own; Other supplies
// buildings that must not count for it.
struct BasePlan : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        // Stays at 1 for the whole test, except inside Gone, which lowers it to 0 while a building
        // is removed and then puts it back.
        ScenarioInit = 1;
        Rule->AIBaseSpacing = 0;
        Session.Type = GAME_NORMAL;
        Power = Type("DEMOPOWR", "2x2");
        Host = Type("DEMOHOST", "2x2");
        Plug = Type("DEMOPLUG", "1x1");
        // This name ties the upgrade to its host. A type without such a name is not counted as an
        // upgrade even when it sits in one of the host's slots.
        std::strcpy(Plug->PowersUpBuilding, "DEMOHOST");
        Fence = Type("DEMOWALL", "1x1");
        Fence->Wall = true;
        FenceOverlay = new OverlayTypeClass("DEMOWALLO");
        // A wall node is recognised on the map by this overlay's index in the cell, so the type
        // needs both the Wall flag and the link to the overlay.
        Fence->ToOverlay = FenceOverlay;
        Own = new HouseClass(nullptr);
        Other = new HouseClass(nullptr);
    }
    void TearDown() override {
        while (Buildings.Count() > 0) Gone(Buildings[Buildings.Count() - 1]);
        // Runs after the last building is gone and while both houses still exist, so nothing still
        // queued outlives its owner.
        Process_Deferred_Deletion();
        delete Own;
        delete Other;
        // The link is cleared before the overlay is deleted, because the wall type would otherwise
        // keep a pointer to freed memory.
        Fence->ToOverlay = nullptr;
        delete FenceOverlay;
        Session.Type = GAME_NORMAL;
        // Loads register pointers with this global table, and the save modes below are globals
        // too. Resetting them keeps one test's requests or layout from reaching the next.
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        scenario.Stop();
        ScenarioInit = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // Finds or makes a building type and fills it from two texts: the footprint goes into the
    // shared ArtINI, the strength into a local file. The art section is loaded before Read_INI
    // runs. The id also serves as the section name in both.
    static BuildingTypeClass* Type(char const* id, char const* foundation) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // Gives the type's position in BuildingTypes, which is the number a node stores as its Type.
    // ID is handed a non-const pointer, hence the cast.
    static int Index(BuildingTypeClass const* type) {
        return BuildingTypes.ID(const_cast<BuildingTypeClass*>(type));
    }
    // Puts a new building on the map with its top-left cell at (x, y). A cell is 256 units wide
    // and 128 more reaches its centre, so x = 28 becomes 28 * 256 + 128 = 7296. The caller need
    // not delete the result: TearDown removes whatever is left in Buildings.
    static BuildingClass* Place(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        return building;
    }
    // Takes a building off the map and deletes it with ScenarioInit at 0, then restores the
    // earlier value rather than a fixed 1, so it works the same from a test and from TearDown.
    static void Gone(BuildingClass* building) {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        building->Limbo();
        delete building;
        ScenarioInit = was;
    }
    BaseClass& Plan() { return Own->Base; }
    // Appends a node that is not yet placed and has no failures. Nodes keep the order of the
    // calls, and the tests rely on that when they address them by index.
    void Add(BuildingTypeClass const* type, int x, int y) {
        Plan().Nodes.Add(BaseNodeClass(Index(type), Cell(short(x), short(y))));
    }

    tv2test::ScenarioInPlay scenario;
    BuildingTypeClass* Power = nullptr;
    BuildingTypeClass* Host = nullptr;
    BuildingTypeClass* Plug = nullptr;
    BuildingTypeClass* Fence = nullptr;
    OverlayTypeClass* FenceOverlay = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
};

// ---- Which building stands for a node ----

TEST_F(BasePlan, ANodeIsBuiltByItsOwnBuildingOnItsOwnCell) {
    struct Case {
        char const* name;
        int type; // -1 the power plant's index, else taken as is
        Cell node;
        bool builds;
    };
    // With 2x2 footprints the first plant covers (28, 28) to (29, 29) and the other house's covers
    // (32, 28) to (33, 29). The cases below probe these two areas.
    Place(Power, Own, 28, 28);
    Place(Power, Other, 32, 28);
    int const power = Index(Power);
    Case const cases[] = {
        {"the building on its top-left cell", power, Cell(28, 28), true},
        {"a cell of the footprint that is not its top-left", power, Cell(29, 29), false},
        {"a building of another house", power, Cell(32, 28), false},
        {"an empty cell", power, Cell(30, 33), false},
        {"a node of another type", Index(Host), Cell(28, 28), false},
        {"a defence placeholder", -1, Cell(28, 28), false},
        {"a type beyond the list", BuildingTypes.Count(), Cell(28, 28), false},
        {"a type below the placeholders", -7, Cell(28, 28), false},
        {"a site far outside the map", power, Cell(30000, -30000), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty plan, so its node is at index 0 and an earlier case
        // cannot answer for it.
        Plan().Nodes.Clear();
        Plan().Nodes.Add(BaseNodeClass(c.type, c.node));
        BuildingClass* const found = Plan().Get_Building(0);
        EXPECT_EQ(found != nullptr, c.builds);
        if (found != nullptr) {
            EXPECT_EQ(found->Get_Cell(), c.node);
        }
        EXPECT_EQ(Plan().Is_Built(0), c.builds);
    }
    // The plan still holds the last case's single node, so 1, -1 and 5 are all outside it and must
    // give null or false instead of reading past the list.
    EXPECT_EQ(Plan().Get_Building(1), nullptr) << "an index past the plan";
    EXPECT_EQ(Plan().Get_Building(-1), nullptr);
    EXPECT_FALSE(Plan().Is_Built(5));
}

// A node without a site never has a building, even one of its type standing on that cell.
TEST_F(BasePlan, ANodeWithoutASiteIsNeverBuilt) {
    BuildingClass* const standing = new BuildingClass(Power, Own);
    // (128, 128) is the centre of cell (0, 0). Unlimbo is called directly because Place would
    // report a failure if the corner refused the building, and here either outcome is accepted.
    bool const placed = standing->Unlimbo(Coord(128, 128, 0), DirType{0, 0});
    if (!placed) {
        // The corner is off this map: the building stands for the test as the cell's occupier.
        delete standing;
    }
    // Cell (0, 0) is the value that means no site: the scenario writer turns CELL_NONE into "0,0"
    // and the reader turns "-1,0,0" back into CELL_NONE.
    Add(Power, 0, 0);
    EXPECT_EQ(Plan().Get_Building(0), nullptr) << (placed ? "a building stands there" : "off the map");
    EXPECT_FALSE(Plan().Is_Built(0));
}

// A wall node stands when its cell carries the wall's overlay or any building at all.
TEST_F(BasePlan, AWallNodeIsBuiltByItsOverlayOrAnyBuilding) {
    Add(Fence, 26, 32);
    EXPECT_FALSE(Plan().Is_Built(0)) << "nothing there";
    Map[Cell(26, 32)].OverlayTypeIndex = OverlayTypes.ID(FenceOverlay);
    EXPECT_TRUE(Plan().Is_Built(0)) << "its overlay";
    // For a wall, built does not imply a building: the overlay alone satisfies Is_Built while
    // Get_Building still finds nothing. Code that needs the object must test the pointer.
    EXPECT_EQ(Plan().Get_Building(0), nullptr);
    Map[Cell(26, 32)].OverlayTypeIndex = -1;

    OverlayTypeClass* const other = new OverlayTypeClass("DEMOOTHER");
    Map[Cell(26, 32)].OverlayTypeIndex = OverlayTypes.ID(other);
    EXPECT_FALSE(Plan().Is_Built(0)) << "another overlay";
    // The cell must drop the index before the overlay type is deleted, or it would refer to an
    // entry that no longer exists.
    Map[Cell(26, 32)].OverlayTypeIndex = -1;
    delete other;

    Place(Host, Other, 25, 31); // covers (26,32), not at its top-left, another house's
    EXPECT_TRUE(Plan().Is_Built(0)) << "any building";
    // A power plant node on the very cell the host covers shows the contrast: an ordinary node
    // needs its own type, its own house and its own top-left cell.
    Add(Power, 26, 32);
    EXPECT_FALSE(Plan().Is_Built(1)) << "only walls count any building";
}

// Two upgrade nodes of one type on one host need two upgrades of that type installed.
TEST_F(BasePlan, UpgradeNodesCountTheUpgradesTheirHostCarries) {
    BuildingClass* const host = Place(Host, Own, 28, 28);
    Add(Host, 28, 28);
    Add(Plug, 28, 28);
    Add(Plug, 28, 28);
    struct Case {
        int installed;
        bool first, second;
    };
    // The first upgrade node asks for one installed upgrade of its type and the second for two.
    // With one installed, node 1 is built and node 2 is not; a third upgrade changes nothing. A
    // built upgrade node answers with the host, as the upgrade is no building on the map.
    for (Case const c :
         {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{3, true, true}}) {
        SCOPED_TRACE(c.installed);
        // The slots are filled from the front by hand, which leaves out the normal way of
        // installing and tests only the counting.
        for (int slot = 0; slot < 3; ++slot) host->Upgrades[slot] = slot < c.installed ? Plug : nullptr;
        EXPECT_TRUE(Plan().Is_Built(0)) << "the host";
        EXPECT_EQ(Plan().Get_Building(1), c.first ? host : nullptr);
        EXPECT_EQ(Plan().Get_Building(2), c.second ? host : nullptr);
    }
    // An upgrade of another type in the slot, or a type that powers up nothing, counts nothing.
    host->Upgrades[0] = Power;
    host->Upgrades[1] = host->Upgrades[2] = nullptr;
    EXPECT_FALSE(Plan().Is_Built(1));
    // Node 1 now names the type that really sits in slot 0. It still counts as unbuilt, because
    // that type's PowersUpBuilding is empty and the building on the cell is a host.
    Plan().Nodes[1].Type = Index(Power);
    EXPECT_FALSE(Plan().Is_Built(1)) << "no name of a building it powers up";
    // The slots are emptied so that the host is removed in TearDown without upgrades that were
    // never properly installed.
    for (BuildingTypeClass*& slot : host->Upgrades) slot = nullptr;
}

// ---- The next node to build ----

struct Walk {
    // One row per kind of game. The plan is the same each time: node 0 stands, node 1 was lost,
    // node 2 was never placed, so the expected index tells whether the lost node was taken or
    // passed over.
    char const* name;
    GameType game;
    bool rebuild; // the lost plant's house was last attacked long enough ago to rebuild it
    int any;      // Next_Buildable_Index(-1)
    bool reset;   // the lost node's site is cleared
};

TEST_F(BasePlan, TheNextNodeToBuild) {
    Walk const walks[] = {
        {"campaign", GAME_NORMAL, false, 1, false},
        {"skirmish, no rebuild", GAME_SKIRMISH, false, 2, false},
        {"skirmish, rebuild", GAME_SKIRMISH, true, 1, true},
        {"network game, no rebuild", GAME_INTERNET, false, 2, false},
    };
    for (Walk const& w : walks) {
        SCOPED_TRACE(w.name);
        while (Buildings.Count() > 0) Gone(Buildings[Buildings.Count() - 1]);
        // The plan and the map are rebuilt for each row, since a walk may clear a node's site and
        // would spoil the next row.
        Plan().Nodes.Clear();
        Place(Power, Own, 28, 28);
        Add(Power, 28, 28); // built
        Add(Power, 32, 28); // lost: placed once, nothing stands
        Add(Host, 30, 32);  // never placed
        // A node counts as lost when it was marked placed but no building stands for it. Without
        // this flag node 1 would be an ordinary unbuilt node and be chosen in every row.
        Plan().Nodes[1].Placed = true;
        Session.Type = w.game;
        // A building of no power is put back only once the rules' wait after the last attack is over.
        Rule->AIRestrictReplaceTime = 500;
        // The limit is inclusive: 500 frames after the attack the wait of 500 is over, at 499 it
        // is not.
        Own->LastAttackFrame.Frame = w.rebuild ? Frame - 500 : Frame - 499;
        // The typed query has to come first. The open query with -1 may clear the lost node's
        // site, and then the check that a typed walk leaves it alone would prove nothing.
        EXPECT_EQ(Plan().Next_Buildable_Index(Index(Power)), 1) << "a given type takes any unbuilt node";
        EXPECT_EQ(Plan().Nodes[1].Cell, Cell(32, 28)) << "the typed walk keeps the site";
        EXPECT_EQ(Plan().Next_Buildable_Index(-1), w.any);
        // When a multiplayer walk picks the lost node for rebuilding, it also forgets the old
        // site. The campaign picks the same node but keeps its cell.
        EXPECT_EQ(Plan().Nodes[1].Cell, w.reset ? CELL_NONE : Cell(32, 28));
        // This is a second open walk after the first may have cleared the site. It must reach the
        // same node, so a node with CELL_NONE is still buildable.
        BaseNodeClass* const next = Plan().Next_Buildable(-1);
        ASSERT_NE(next, nullptr);
        // The result points into the plan's own list, not at a copy, so it is only good until the
        // list is changed.
        EXPECT_EQ(next, &Plan().Nodes[w.any]);
        EXPECT_EQ(Plan().Next_Buildable_Index(Index(Plug)), -1) << "no node of the type";
    }
    // Every node standing leaves nothing to build.
    Session.Type = GAME_NORMAL;
    Plan().Nodes.Clear();
    // The plant placed on (28, 28) in the last row is still standing, so this single node is
    // already built.
    Add(Power, 28, 28);
    EXPECT_EQ(Plan().Next_Buildable_Index(-1), -1);
    EXPECT_EQ(Plan().Next_Buildable(-1), nullptr);
    EXPECT_EQ(Plan().Next_Buildable_Index(Index(Power)), -1);
    // A plan without a house rebuilds nothing in a multiplayer game.
    BaseClass loose;
    loose.Nodes.Add(BaseNodeClass(Index(Power), Cell(30, 30)));
    loose.Nodes[0].Placed = true;
    Session.Type = GAME_SKIRMISH;
    // Own's wait is over, but the loose plan has no house to take an attack time from, so its lost
    // node stays out of reach.
    Own->LastAttackFrame.Frame = Frame - 500;
    EXPECT_EQ(loose.Next_Buildable_Index(-1), -1);
}

// ---- The building code's reports ----

TEST_F(BasePlan, APlacedBuildingMarksTheFirstNodeOfItsTypeOnItsCell) {
    Add(Power, 26, 34);
    Add(Power, 28, 28);
    Add(Power, 28, 28);
    // A count above zero is set beforehand so that the check below can show that a successful
    // placement clears it.
    Plan().Nodes[1].PlacementFailures = 4;
    BuildingClass* const plant = Place(Power, Own, 28, 28); // the building code reports it
    EXPECT_FALSE(Plan().Nodes[0].Placed);
    EXPECT_TRUE(Plan().Nodes[1].Placed);
    EXPECT_EQ(Plan().Nodes[1].PlacementFailures, 0);
    EXPECT_FALSE(Plan().Nodes[2].Placed) << "only the first";
    EXPECT_TRUE(Plan().Is_Node(plant));
    // With two equal nodes on one cell, the lookup by building gives the first, the same one that
    // was marked.
    EXPECT_EQ(Plan().Get_Node(plant), &Plan().Nodes[1]);

    // Another house's building is not this plan's.
    BuildingClass* const theirs = Place(Power, Other, 26, 34);
    // The report is repeated by hand. The building has the right type and stands on node 0's cell,
    // so only its house can make the plan refuse it.
    Plan().Mark_Node_Placed(theirs);
    EXPECT_FALSE(Plan().Nodes[0].Placed);
    EXPECT_FALSE(Plan().Is_Node(theirs));
    EXPECT_EQ(Plan().Get_Node(theirs), nullptr);
    // A null building is accepted and ignored.
    Plan().Mark_Node_Placed(nullptr);

#if !TV2_EDITION_QM
    EXPECT_EQ(Plan().Get_Node(Cell(28, 28)), &Plan().Nodes[1]);
    EXPECT_EQ(Plan().Get_Node(Cell(5, 5)), nullptr);
    EXPECT_TRUE(Plan().Is_Placed(1));
    EXPECT_FALSE(Plan().Is_Placed(0));
    // Three nodes exist, so index 3 is one past the end and answers false.
    EXPECT_FALSE(Plan().Is_Placed(3));
#endif
}

// A yard deployed from a vehicle stands wherever it stopped: the expansion marks the first unplaced
// node of its type, the base edition nothing.
TEST_F(BasePlan, ADeployedYardWithoutItsNodeMarksTheFirstUnplacedOfItsType) {
    UnitTypeClass* const wagon = UnitTypeClass::Find_Or_Make("DEMOWAGN");
    // This link marks the host as a type deployed from a vehicle, the condition for marking a node
    // away from the building's own cell.
    Host->UndeploysInto = wagon;
    Add(Host, 10, 10);
    Add(Host, 12, 12);
    // Node 0 is already taken, so the search has to pass over it and settle on node 1.
    Plan().Nodes[0].Placed = true;
    Plan().Nodes[1].PlacementFailures = 2;
    // No node has the site (30, 30), so the match by type and cell fails and only the fallback
    // could mark anything.
    Place(Host, Own, 30, 30);
#if TV2_EDITION_QM
    EXPECT_TRUE(Plan().Nodes[1].Placed);
    EXPECT_EQ(Plan().Nodes[1].PlacementFailures, 0);
    // Both host nodes are placed by now, so no unplaced one is left to find.
    EXPECT_EQ(Plan().Find_Unplaced_Node(Host), nullptr);
#else
    EXPECT_FALSE(Plan().Nodes[1].Placed);
    EXPECT_EQ(Plan().Nodes[1].PlacementFailures, 2);
#endif
    Host->UndeploysInto = nullptr;
    // A building that deploys from nothing marks nothing away from its node.
    Add(Power, 10, 14);
    // The plant's type has no UndeploysInto, so standing away from its node at (10, 14) leaves
    // that node unplaced in both editions.
    Place(Power, Own, 33, 27);
    EXPECT_FALSE(Plan().Nodes[2].Placed);
}

TEST_F(BasePlan, FailedPlacementsAreCounted) {
    EXPECT_EQ(Plan().FailedToPlaceNode(nullptr), 0);
    Add(Power, 10, 10);
    BaseNodeClass* const node = &Plan().Nodes[0];
    // The call raises the node's own counter and returns the new total, so the first failure gives
    // 1. A null node gives 0.
    EXPECT_EQ(Plan().FailedToPlaceNode(node), 1);
    EXPECT_EQ(Plan().FailedToPlaceNode(node), 2);
    EXPECT_EQ(Plan().FailedToPlaceNode(node), 3);
    EXPECT_EQ(node->PlacementFailures, 3);
    // One more step from here would overflow a signed int, so the counter stays at its maximum.
    node->PlacementFailures = INT_MAX;
    EXPECT_EQ(Plan().FailedToPlaceNode(node), INT_MAX) << "held at the top";
}

TEST_F(BasePlan, NodesCompareByTypeAndSiteAlone) {
    BaseNodeClass a(3, Cell(4, 5));
    BaseNodeClass b(3, Cell(4, 5));
    // Progress fields are left out of the comparison. Tests that compare nodes with == must
    // therefore check Placed and PlacementFailures separately.
    b.Placed = true;
    b.PlacementFailures = 9;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != BaseNodeClass(3, Cell(4, 6)));
    EXPECT_TRUE(a != BaseNodeClass(2, Cell(4, 5)));
    BaseClass fresh;
    EXPECT_EQ(fresh.Nodes.Count(), 0);
    EXPECT_EQ(fresh.PercentBuilt, 0);
    EXPECT_EQ(fresh.Center, CELL_NONE);
    EXPECT_EQ(fresh.Area, TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(fresh.WallArea, TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(fresh.House, nullptr);
#if TV2_EDITION_QM
    BaseNodeClass moved(1, Cell(32760, -32760));
    // 32760 + 10 = 32770 does not fit in a short and becomes -32766; -32760 - 10 = -32770 becomes
    // 32766.
    moved.Offset_Cell(Cell(10, -10));
    EXPECT_EQ(moved.Cell, Cell(-32766, 32766)) << "each coordinate wraps as 16 bits";
#endif
}

} // namespace base_test

namespace base_test {

// ---- The scenario keys ----

std::string Written(HXINIClass const& ini) {
    // Gives the whole file as one string, so that two writes can be compared byte for byte, key
    // order included.
    TextPipe pipe;
    ini.Save(pipe);
    return pipe.text;
}

TEST_F(BasePlan, AThousandAndThreeNodesTakeFourDigitKeysFromOneThousandOn) {
    // Sites run along rows of 40, which makes them easy to work out: node 999 is at (39, 24), node
    // 1000 at (0, 25) and node 1002 at (2, 25).
    for (int i = 0; i < 1003; ++i) Add(Power, i % 40, i / 40);
    // Node 5 becomes a placeholder without a site. It has no type name to write, so its value
    // starts with the number itself.
    Plan().Nodes[5].Type = -1;
    Plan().Nodes[5].Cell = CELL_NONE;
    Plan().PercentBuilt = 55;
    HXINIClass ini;
    Plan().Write_INI(ini, "DemoHouse");
    // 1003 node keys plus PercentBuilt and NodeCount. Those two come first, so node i is entry i +
    // 2; its key is padded to three digits and simply grows longer from 1000 on.
    EXPECT_EQ(ini.Entry_Count("DemoHouse"), 1005);
    EXPECT_STREQ(ini.Get_Entry("DemoHouse", 0), "PercentBuilt");
    EXPECT_STREQ(ini.Get_Entry("DemoHouse", 1), "NodeCount");
    EXPECT_STREQ(ini.Get_Entry("DemoHouse", 2), "000");
    EXPECT_STREQ(ini.Get_Entry("DemoHouse", 1001), "999");
    EXPECT_STREQ(ini.Get_Entry("DemoHouse", 1002), "1000");
    EXPECT_STREQ(ini.Get_Entry("DemoHouse", 1004), "1002");
    char value[64];
    ini.Get_String("DemoHouse", "005", "", value, sizeof value);
    EXPECT_STREQ(value, "-1,0,0");
    ini.Get_String("DemoHouse", "1002", "", value, sizeof value);
    EXPECT_STREQ(value, "DEMOPOWR,2,25");
    EXPECT_EQ(ini.Get_Int("DemoHouse", "NodeCount", 0), 1003);
    EXPECT_EQ(ini.Get_Int("DemoHouse", "PercentBuilt", 0), 55);

    // Read into an empty plan: the same types and sites, never placed, no failures; written again,
    // the same bytes.
    std::string const first = Written(ini);
    BaseClass again;
    again.Read_INI(ini, "DemoHouse");
    ASSERT_EQ(again.Nodes.Count(), 1003);
    for (int i = 0; i < 1003; ++i) {
        // Equality covers type and site only, so the two progress fields, which the scenario form
        // does not carry, are checked on their own.
        EXPECT_EQ(again.Nodes[i], Plan().Nodes[i]) << i;
        EXPECT_FALSE(again.Nodes[i].Placed);
        EXPECT_EQ(again.Nodes[i].PlacementFailures, 0);
    }
    EXPECT_EQ(again.PercentBuilt, 55);
    HXINIClass second;
    again.Write_INI(second, "DemoHouse");
    EXPECT_EQ(Written(second), first);

    // Python's own reader finds the same keys and values.
    tv2test::TempDir dir;
    std::string const path = dir.path() + "/plan.ini";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the child process opens it.
    std::ofstream(path, std::ios::binary) << first;
    // The parser is told not to fold the case of keys and not to treat percent signs as
    // references, so it shows the text as written. The script prints the number of keys and a few
    // values from both sides of 1000.
    static char const reader[] = R"(
import configparser, sys
p = configparser.ConfigParser(interpolation=None)
p.optionxform = str
p.read(sys.argv[1])
s = p['DemoHouse']
print(s['PercentBuilt'], s['NodeCount'], len(s))
for k in ('000', '005', '999', '1000', '1002'):
    print(k, s[k])
)";
    // With -c, the first argument after the script arrives as sys.argv[1], which is where the
    // script looks for the path.
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", "-c", reader, path});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "55 1003 1005\n000 DEMOPOWR,0,0\n005 -1,0,0\n999 DEMOPOWR,39,24\n1000 DEMOPOWR,0,25\n"
              "1002 DEMOPOWR,2,25\n");
}

struct ValueCase {
    char const* name;
    std::string value;
    int type;
    Cell cell;
};

TEST_F(BasePlan, NodeValuesAsTheReaderTakesThem) {
    int const power = Index(Power);
    // In the wrap case 65537 and -65535 both become 1 as 16 bits. In the last-field cut case the
    // text before the digits is 12 + 114 = 126 characters; a 128-byte buffer holds 127 and the
    // closing zero, so only the 9 of 98765 survives.
    ValueCase const cases[] = {
        {"a name and a site", "DEMOPOWR,12,9", power, Cell(12, 9)},
        {"runs of commas count as one", "DEMOPOWR,,12,,9", power, Cell(12, 9)},
        {"names are compared without case", "demopowr,1,2", power, Cell(1, 2)},
        {"blanks round the fields", "DEMOPOWR , 3 , 4", power, Cell(3, 4)},
        {"a placeholder without a site", "-1,0,0", -1, CELL_NONE},
        {"another negative placeholder", "-3,7,8", -3, Cell(7, 8)},
        {"an unknown name", "NOSUCH,5,6", -1, Cell(5, 6)},
        {"a number is a name unless it starts with a dash", "4,5,6", -1, Cell(5, 6)},
        {"coordinates beyond 16 bits wrap", "DEMOPOWR,65537,-65535", power, Cell(1, 1)},
        {"a number beyond the int range is held to it", "-99999999999,1,1", INT_MIN, Cell(1, 1)},
        {"a 200-character value is cut at 128", "DEMOPOWR,12,9," + std::string(186, 'x'), power, Cell(12, 9)},
        {"a third field cut at 128", "DEMOPOWR,12," + std::string(114, '0') + "98765", power, Cell(12, 9)},
        {"more than three fields", "DEMOPOWR,1,2,3,4", power, Cell(1, 2)},
    };
    for (ValueCase const& c : cases) {
        SCOPED_TRACE(c.name);
        HXINIClass ini;
        Load_Rules_Text(ini, "[DemoHouse]\r\nNodeCount=1\r\n000=" + c.value + "\r\n");
        BaseClass plan;
        plan.Read_INI(ini, "DemoHouse");
        ASSERT_EQ(plan.Nodes.Count(), 1);
        EXPECT_EQ(plan.Nodes[0].Type, c.type);
        EXPECT_EQ(plan.Nodes[0].Cell, c.cell);
        EXPECT_FALSE(plan.Nodes[0].Placed);
    }
}

// Keys that are missing or too short are skipped with one line; a count below 0 reads none; a
// count beyond the section's keys looks up no more than it holds; nodes read add to those there.
TEST_F(BasePlan, BadNodeKeysAreSkippedAndTheCountIsBounded) {
    // Of the six keys looked up, 000 and 004 are good. 001 has two fields, 002 is missing, 003
    // holds only commas and 005 is empty: four skipped, reported as one named node and 3 more.
    HXINIClass ini;
    Load_Rules_Text(ini,
                    "[DemoHouse]\r\nPercentBuilt=40\r\nNodeCount=6\r\n000=DEMOPOWR,1,1\r\n001=DEMOPOWR,2\r\n"
                    "003=,,,\r\n004=DEMOHOST,4,4\r\n005=\r\n");
    // This node is in the plan before the read, so the total becomes 1 + 2 = 3 and shows that
    // reading appends.
    Add(Host, 9, 9);
    testing::internal::CaptureStderr();
    Plan().Read_INI(ini, "DemoHouse");
    std::string const log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Plan().Nodes.Count(), 3);
    EXPECT_EQ(Plan().Nodes[0], BaseNodeClass(Index(Host), Cell(9, 9))) << "kept";
    EXPECT_EQ(Plan().Nodes[1], BaseNodeClass(Index(Power), Cell(1, 1)));
    EXPECT_EQ(Plan().Nodes[2], BaseNodeClass(Index(Host), Cell(4, 4)));
    EXPECT_EQ(Plan().PercentBuilt, 40);
    EXPECT_EQ(log, "houses: [DemoHouse] node 001 has fewer than three fields; skipped (and 3 more nodes)\n");

    struct Count {
        char const* text;
        int nodes;
        bool said;
    };
    // A negative count is quietly taken as none. The huge one still yields the three nodes present
    // and is reported by name. A count of 2 leaves the third key unread, so the count also limits
    // what is taken.
    for (Count const c : {Count{"-5", 0, false}, Count{"2000000000", 3, true}, Count{"2", 2, false}}) {
        SCOPED_TRACE(c.text);
        HXINIClass counted;
        Load_Rules_Text(counted, std::string("[DemoHouse]\r\nNodeCount=") + c.text +
                                     "\r\n000=DEMOPOWR,1,1\r\n001=DEMOPOWR,2,2\r\n002=DEMOPOWR,3,3\r\n");
        BaseClass plan;
        // The section has no PercentBuilt key, so a value unlike a fresh plan's 0 shows that the
        // read leaves it alone.
        plan.PercentBuilt = 17;
        testing::internal::CaptureStderr();
        plan.Read_INI(counted, "DemoHouse");
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(plan.Nodes.Count(), c.nodes);
        EXPECT_EQ(plan.PercentBuilt, 17) << "the current value is the default";
        EXPECT_EQ(said.find("NodeCount") != std::string::npos, c.said) << said;
    }
}

} // namespace base_test

namespace base_test {

// ---- The save form ----

// A plan with every field set, for the house it belongs to.
void Fill(BaseClass& plan) {
    plan.Nodes.Add(BaseNodeClass(2, Cell(10, 11)));
    plan.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
    // Every byte of these numbers differs, so a swapped or shifted byte in the save form shows up.
    // The negative X does the same for a sign that spills into its neighbour.
    plan.Nodes.Add(BaseNodeClass(0x01020304, Cell(-2, 300)));
    plan.Nodes[0].Placed = true;
    plan.Nodes[2].PlacementFailures = 0x0A0B0C0D;
    plan.PercentBuilt = 65;
    for (int i = 0; i < 5; ++i) plan.PlacementCells.Add(Cell(short(i), short(100 - i)));
    plan.DefenseCells.Add(Cell(7, 8));
    plan.DefenseCells.Add(Cell(-9, 10));
    plan.Center = Cell(33, 44);
    plan.Area = TRect<int>(1, 2, 3, 4);
    plan.WallArea = TRect<int>(-5, 6, 7, 8);
}

// Saves a plan and returns the bytes. The layout is chosen by a global, which is set only around
// the call and put back to 0 so that later saves use our layout.
std::vector<uint8_t> Saved(BaseClass const& plan, bool windows) {
    tv2port_original_write_mode = windows ? 1 : 0;
    tv2test::MemoryStream stream;
    EXPECT_EQ(plan.Save(&stream), S_OK);
    tv2port_original_write_mode = 0;
    return stream.bytes();
}

// The reading side has a global of its own, set and put back in the same way. The result is
// returned unchecked, because several tests expect the load to fail.
HRESULT Load(BaseClass& plan, std::vector<uint8_t> const& bytes, bool windows) {
    tv2port_original_save_mode = windows ? 1 : 0;
    tv2test::MemoryStream stream(bytes);
    HRESULT const result = plan.Load(&stream);
    tv2port_original_save_mode = 0;
    return result;
}

// Appends a number lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03
// 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The records after the object's image, as the form lays them out.
std::vector<uint8_t> Tail_Of(BaseClass const& plan) {
    // Built independently of the save code, to check it. For the plan from Fill it comes to 88
    // bytes: 4 + 3 * 16 for the nodes, 4 + 5 * 4 for the placement cells and 4 + 2 * 4 for the
    // defence cells.
    std::vector<uint8_t> out;
    Put32(out, uint32_t(plan.Nodes.Count()));
    for (int i = 0; i < plan.Nodes.Count(); ++i) {
        BaseNodeClass const& node = plan.Nodes[i];
        Put32(out, uint32_t(node.Type));
        // X takes the low half and Y the high half. The step through uint16_t keeps a negative X
        // from filling Y's bits: Cell(-2, 300) gives 0x012CFFFE.
        Put32(out, uint32_t(uint16_t(node.Cell.X)) | uint32_t(uint16_t(node.Cell.Y)) << 16);
        Put32(out, node.Placed ? 1u : 0u);
        Put32(out, uint32_t(node.PlacementFailures));
    }
    // The order of the two lists is part of the form: placement cells come first, so the defence
    // cells are always the last bytes.
    for (DynamicVectorClass<Cell> const* cells : {&plan.PlacementCells, &plan.DefenseCells}) {
        Put32(out, uint32_t(cells->Count()));
        for (int i = 0; i < cells->Count(); ++i)
            Put32(out, uint32_t(uint16_t((*cells)[i].X)) | uint32_t(uint16_t((*cells)[i].Y)) << 16);
    }
    return out;
}

// Fills, saves and reloads a plan in one layout. It checks the bytes after the image, the house
// pointer once the swizzler has run, and then the fields.
void Round_Trip(BasePlan& world, bool windows) {
    BaseClass& plan = world.Own->Base;
    Fill(plan);
    std::vector<uint8_t> const bytes = Saved(plan, windows);
    std::vector<uint8_t> const tail = Tail_Of(plan);
    ASSERT_GT(bytes.size(), tail.size());
    // The image is whatever precedes the records. Only our own layout has a size known here, that
    // of the class itself; the check below does not bind the Windows size.
    size_t const image = bytes.size() - tail.size();
    EXPECT_EQ(image, windows ? image : sizeof(BaseClass)) << "our layout keeps the record as it is";
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(image), bytes.end()), tail)
        << "records byte for byte";

    BaseClass loaded(NoInitClass{});
    // House gets a known value before the load, so it can equal Own later only through the saved
    // id and the swizzler.
    loaded.House = nullptr;
    ASSERT_EQ(Load(loaded, bytes, windows), S_OK);
    // The id stored for a house depends on the layout: a number from pointer_id in the Windows
    // form, the plain address in ours. The swizzler must be told the same one or the pointer stays
    // unresolved.
    LONGLONG const saved_house =
        windows ? LONGLONG(tv2port::pointer_id(world.Own)) : LONGLONG(reinterpret_cast<uintptr_t>(world.Own));
    // The owner is announced under its saved id first; Process_Tables then fills in the pointers
    // that were waiting for that id.
    Swizzler.Here_I_Am(saved_house, world.Own);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded.House, world.Own);
    ASSERT_EQ(loaded.Nodes.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.Nodes[i].Type, plan.Nodes[i].Type) << i;
        EXPECT_EQ(loaded.Nodes[i].Cell, plan.Nodes[i].Cell) << i;
        EXPECT_EQ(loaded.Nodes[i].Placed, plan.Nodes[i].Placed) << i;
        EXPECT_EQ(loaded.Nodes[i].PlacementFailures, plan.Nodes[i].PlacementFailures) << i;
    }
    ASSERT_EQ(loaded.PlacementCells.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(loaded.PlacementCells[i], plan.PlacementCells[i]);
    ASSERT_EQ(loaded.DefenseCells.Count(), 2);
    EXPECT_EQ(loaded.DefenseCells[1], Cell(-9, 10));
    EXPECT_EQ(loaded.PercentBuilt, 65);
    EXPECT_EQ(loaded.Center, Cell(33, 44));
    EXPECT_EQ(loaded.Area, TRect<int>(1, 2, 3, 4));
    EXPECT_EQ(loaded.WallArea, TRect<int>(-5, 6, 7, 8));
    loaded.Nodes.Add(BaseNodeClass(1, Cell(1, 1))); // the lists are sound lists of their own
    // Adding to the loaded list must not touch the original, which would happen if the two shared
    // the storage named in the saved image.
    EXPECT_EQ(plan.Nodes.Count(), 3);
}

TEST_F(BasePlan, SaveAndLoadInOurLayout) {
    Round_Trip(*this, false);
}

TEST_F(BasePlan, SaveAndLoadInTheWindowsLayout) {
    Round_Trip(*this, true);
}

// Every cut of the form loads without fault and fails; what it holds are whole records read before
// the cut, in order.
TEST_F(BasePlan, AFormCutAtEveryByteLoadsWithoutFault) {
    Fill(Plan());
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "Windows layout" : "our layout");
        std::vector<uint8_t> const bytes = Saved(Plan(), windows);
        size_t const image = bytes.size() - Tail_Of(Plan()).size();
        testing::internal::CaptureStderr();
        // The loop stops one byte short of the full form, so every length tried is incomplete and
        // must fail.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            BaseClass loaded;
            // A node that is not in the save is there beforehand. It must be gone after even the
            // shortest cut, so a failed load does not leave old entries behind.
            loaded.Nodes.Add(BaseNodeClass(5, Cell(5, 5)));
            HRESULT const result =
                Load(loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), windows);
            EXPECT_TRUE(FAILED(result)) << cut;
            // The node records start after the image and a 4-byte count, 16 bytes each. A cut 40
            // bytes into them gives 40 / 16 = 2 whole nodes. Later cuts fall in the cell lists,
            // where the number stays at 3.
            int const whole = cut < image + 4 ? 0 : int((cut - image - 4) / 16);
            EXPECT_EQ(loaded.Nodes.Count(), whole < 3 ? whole : 3) << cut;
            for (int i = 0; i < loaded.Nodes.Count(); ++i) EXPECT_EQ(loaded.Nodes[i], Plan().Nodes[i]) << cut;
            if (cut < image) {
                EXPECT_EQ(loaded.House, nullptr) << cut;
            }
            // A load that got past the image may have left a request to fill in loaded.House. It
            // is dropped here, before that object goes out of scope.
            Swizzler.Reset();
        }
        testing::internal::GetCapturedStderr();
    }
}

// Each list takes the room its image says it had once its entries arrived; a count the stream
// cannot hold, with room just past it, takes no room beyond the entries that came.
TEST_F(BasePlan, ALoadedListTakesItsSavedRoomOnlyForEntriesThatArrived) {
    Fill(Plan());
    // Room far above the three nodes in use, so the loaded length can only be 40 if it was taken
    // from the saved image.
    ASSERT_TRUE(Plan().Nodes.Resize(40));
    ASSERT_TRUE(Plan().DefenseCells.Resize(9));
    std::vector<uint8_t> const bytes = Saved(Plan(), false);
    BaseClass loaded;
    ASSERT_EQ(Load(loaded, bytes, false), S_OK);
    EXPECT_EQ(loaded.Nodes.Count(), 3);
    EXPECT_EQ(loaded.Nodes.Length(), 40);
    EXPECT_EQ(loaded.DefenseCells.Count(), 2);
    EXPECT_EQ(loaded.DefenseCells.Length(), 9);
    Swizzler.Reset();

    constexpr int COUNT = 1000000;
    // The list really is resized, so the saved image itself claims room for the forged count and
    // one more, and the two numbers agree with each other.
    ASSERT_TRUE(Plan().Nodes.Resize(COUNT + 1));
    std::vector<uint8_t> forged = Saved(Plan(), false);
    size_t const image = sizeof(BaseClass);
    // The node count is the first field after the image. One million is 0x000F4240, written as 40
    // 42 0F 00.
    for (int i = 0; i < 4; ++i) forged[image + size_t(i)] = uint8_t(uint32_t(COUNT) >> (8 * i));
    BaseClass cut;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(Load(cut, forged, false)));
    testing::internal::GetCapturedStderr();
    // The three nodes, then the cell lists' 36 bytes as two more, before the stream ends.
    EXPECT_EQ(cut.Nodes.Count(), 5);
    // Both the count and the room in the image ask for a million entries, but the list may grow
    // only with nodes actually read.
    EXPECT_LT(cut.Nodes.Length(), 1000);
    Swizzler.Reset();
}

// A negative count is no save of ours: refused, nothing of the plan kept; a flag byte of any
// value is true.
TEST_F(BasePlan, ANegativeCountIsRefusedWhole) {
    Fill(Plan());
    std::vector<uint8_t> const bytes = Saved(Plan(), false);
    size_t const image = sizeof(BaseClass);
    // The defence list ends the form: a 4-byte count and two cells of 4 bytes, so its count starts
    // 12 bytes from the end.
    size_t const defence = bytes.size() - (4 + 2 * 4);
    struct Case {
        char const* name;
        size_t at;
    };
    for (Case const c : {Case{"nodes", image}, Case{"defence cells", defence}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = bytes;
        // The count's highest byte is its fourth. Setting it to 0x80 sets the sign bit, so 3
        // becomes 0x80000003, a negative int.
        bad[c.at + 3] = 0x80;
        BaseClass loaded;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Load(loaded, bad, false), E_FAIL);
        testing::internal::GetCapturedStderr();
        // In the defence case the nodes and placement cells came earlier in the stream and were
        // intact, yet they must be empty too. This differs from a stream that merely ends early,
        // where whole nodes are kept.
        EXPECT_EQ(loaded.Nodes.Count(), 0);
        EXPECT_EQ(loaded.PlacementCells.Count(), 0);
        EXPECT_EQ(loaded.DefenseCells.Count(), 0);
        Swizzler.Reset();
    }
    std::vector<uint8_t> flag = bytes;
    // The offset skips the node count (4), the first node (16) and the second node's type and cell
    // (8).
    flag[image + 4 + 16 + 8] = 0x5A; // the second node's flag
    BaseClass loaded;
    ASSERT_EQ(Load(loaded, flag, false), S_OK);
    EXPECT_TRUE(loaded.Nodes[1].Placed);
    Swizzler.Reset();
    EXPECT_EQ(Plan().Load(nullptr), E_POINTER);
    EXPECT_EQ(Plan().Save(nullptr), E_POINTER);
}

// The CRC takes the count, then each node's type as an int and its cell's X and Y as shorts.
TEST_F(BasePlan, TheCRCTakesTheNodesAlone) {
    Fill(Plan());
    CRCEngine expected;
    // The engine is fed by argument type, so the int and short types here matter as much as the
    // values; a different width would give another result.
    expected(int(3));
    int const types[] = {2, -1, 0x01020304};
    short const xs[] = {10, 0, -2};
    short const ys[] = {11, 0, 300};
    for (int i = 0; i < 3; ++i) {
        expected(types[i]);
        expected(xs[i]);
        expected(ys[i]);
    }
    CRCEngine crc;
    // The placeholder counts like any other node, with type -1 and cell (0, 0), so leaving it out
    // would change the value.
    Plan().Compute_CRC(crc);
    EXPECT_EQ(crc.Value(), expected.Value());
    // Nothing else of the plan counts.
    Plan().Nodes[0].Placed = false;
    Plan().PlacementCells.Clear();
    Plan().Center = Cell(1, 1);
    CRCEngine again;
    Plan().Compute_CRC(again);
    EXPECT_EQ(again.Value(), expected.Value());
    CRCEngine empty;
    // An empty plan still feeds its count of 0, so its value is that of an engine given one zero
    // int, not that of an engine given nothing.
    BaseClass().Compute_CRC(empty);
    CRCEngine zero;
    zero(int(0));
    EXPECT_EQ(empty.Value(), zero.Value());
}

} // namespace base_test
