// The computer player's base areas: the reserved bits around a building, the base rectangle that
// only widens, the perimeter cells, and a seeded run of reservations and releases for two houses
// against a python3 model that rebuilds the bits from the standing buildings; and the placement
// test of a building and its flush of a site.
#include <gtest/gtest.h>

#include <climits>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "units/unittype.h"

namespace building_base_test {

constexpr int SIDE = 40;

struct BaseAreas : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        ScenarioInit = 1;
        Rule->AIBaseSpacing = 1;
        Small = Type("BSMALL", "1x1");
        Square = Type("BSQUARE", "2x2");
        Large = Type("BLARGE", "3x3");
        First = new HouseClass(nullptr);
        Second = new HouseClass(nullptr);
    }
    void TearDown() override {
        while (Buildings.Count() > 0) Gone(Buildings[Buildings.Count() - 1]);
        Process_Deferred_Deletion();
        delete First;
        delete Second;
        scenario.Stop();
        ScenarioInit = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    static BuildingTypeClass* Type(char const* id, char const* foundation) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    static BuildingClass* Place(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        return building;
    }
    // Standing without its owner's base area, which the test then reserves by hand.
    static BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        building->House = nullptr;
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        building->House = house;
        return building;
    }
    // Leaving the map in play releases the base area.
    static void Gone(BuildingClass* building) {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        building->Limbo();
        delete building;
        ScenarioInit = was;
    }
    static unsigned Bits(int x, int y) { return Map[Cell(short(x), short(y))].BaseAreaHouses; }

    tv2test::ScenarioInPlay scenario;
    BuildingTypeClass* Small = nullptr;
    BuildingTypeClass* Square = nullptr;
    BuildingTypeClass* Large = nullptr;
    HouseClass* First = nullptr;
    HouseClass* Second = nullptr;
};

// On the map's diamond, well inside: a 2 x 2 building with a spacing of 1 reserves the 4 x 4 block around it;
// the block's twelve edge cells are the perimeter; releasing clears the bits and the perimeter but keeps the
// rectangle, and a neighbour keeps its own area.
TEST_F(BaseAreas, ReserveAndReleaseByHand) {
    BuildingClass* hall = Stand(Square, First, 25, 25);
    hall->Reserve_Base_Area(false);
    unsigned const bit = 1u << First->ID;
    for (int y = 23; y <= 28; ++y) {
        for (int x = 23; x <= 28; ++x) {
            bool const inside = x >= 24 && x <= 27 && y >= 24 && y <= 27;
            EXPECT_EQ(Bits(x, y), inside ? bit : 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(First->Base.Area, TRect<int>(24, 24, 4, 4));
    // The block's edge, in the order the walk round the grown footprint meets it, rows first.
    Cell const edge[] = {{24, 24}, {25, 24}, {26, 24}, {27, 24}, {24, 25}, {27, 25},
                         {24, 26}, {27, 26}, {24, 27}, {25, 27}, {26, 27}, {27, 27}};
    ASSERT_EQ(First->Base.PlacementCells.Count(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(First->Base.PlacementCells[i], edge[i]) << i;
    EXPECT_EQ(First->Base.PlacementCells.ID(Cell(25, 25)), -1) << "an inner cell";

    // Reserving only widens: a smaller area inside changes nothing, one further out widens.
    BuildingClass* hut = Stand(Small, First, 35, 20);
    hut->Reserve_Base_Area(true);
    EXPECT_EQ(First->Base.Area, TRect<int>(24, 19, 13, 9));
    EXPECT_EQ(First->Base.PlacementCells.Count(), 12) << "reserving only keeps the list";

    BuildingClass* next = Stand(Small, First, 28, 25);
    next->Reserve_Base_Area(false);
    hall->Release_Base_Area();
    for (int y = 24; y <= 27; ++y) {
        for (int x = 24; x <= 29; ++x) {
            bool const kept = x >= 27 && x <= 29 && y >= 24 && y <= 26;
            EXPECT_EQ(Bits(x, y), kept ? bit : 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(First->Base.Area, TRect<int>(24, 19, 13, 9)) << "releasing never shrinks";
    EXPECT_EQ(First->Base.PlacementCells.ID(Cell(24, 24)), -1);
    EXPECT_EQ(Bits(35, 20), bit) << "a building far off keeps its area";
}

// A spacing past the map's largest side reserves what that side gives, with one line; one below
// nothing reserves the building's own cells. Both would otherwise walk billions of cells or
// overflow the area's size.
TEST_F(BaseAreas, ASpacingIsHeldToTheMapsLargestSide) {
    unsigned const bit = 1u << First->ID;
    for (int spacing : {30000, INT_MAX}) {
        Rule->AIBaseSpacing = spacing;
        BuildingClass* hall = Stand(Square, First, 26, 26);
        testing::internal::CaptureStderr();
        hall->Reserve_Base_Area(false);
        hall->Release_Base_Area();
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("buildings: the rules: [AI] AIBaseSpacing " + std::to_string(spacing) +
                           " is outside 0 to 40; 40 is used"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("AIBaseSpacing"), log.rfind("AIBaseSpacing")) << "said once: " << log;
        // The area reaches the held spacing round the building, and is released again.
        EXPECT_EQ(First->Base.Area, TRect<int>(26 - 40, 26 - 40, 82, 82));
        EXPECT_EQ(Bits(26, 26), 0u);
        Gone(hall);
        First->Base.Area = TRect<int>(0, 0, 0, 0);
    }
    Rule->AIBaseSpacing = INT_MIN;
    BuildingClass* hall = Stand(Square, First, 26, 26);
    testing::internal::CaptureStderr();
    hall->Reserve_Base_Area(true);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("AIBaseSpacing -2147483648 is outside 0 to 40; 0 is used"), std::string::npos) << log;
    for (int y = 25; y <= 28; ++y) {
        for (int x = 25; x <= 28; ++x) {
            bool const inside = x >= 26 && x <= 27 && y >= 26 && y <= 27;
            EXPECT_EQ(Bits(x, y), inside ? bit : 0u) << x << "," << y;
        }
    }
}

// Five hundred seeded placements and removals of three sizes for two houses at spacing 2, each
// entering and leaving the map whole: after each, every cell's occupier, wall-join counter and
// bits and both rectangles equal the model's rebuild from the buildings still standing.
TEST_F(BaseAreas, SeededRunMatchesTheModel) {
    Rule->AIBaseSpacing = 2;
    uint32_t seed = 0x2545F491u;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % unsigned(range));
    };
    BuildingTypeClass* const types[] = {Small, Square, Large};
    HouseClass* const houses[] = {First, Second};
    std::vector<BuildingClass*> standing;
    std::vector<uint32_t> ids;
    std::ostringstream ops;
    std::vector<std::string> sums;
    for (int step = 0; step < 500; ++step) {
        bool const add = standing.empty() || next(3) != 0;
        if (add) {
            int const size = next(3);
            int const house = next(2);
            int const x = 24 + next(10);
            int const y = 24 + next(10);
            bool free = true;
            for (int j = 0; j <= size && free; ++j) {
                for (int i = 0; i <= size && free; ++i) {
                    if (Map[Cell(short(x + i), short(y + j))].Cell_Building() != nullptr) free = false;
                }
            }
            if (!free) {
                ops << "N\n";
            } else {
                BuildingClass* building = Place(types[size], houses[house], x, y);
                standing.push_back(building);
                ids.push_back(step + 1);
                ops << "P " << houses[house]->ID << ' ' << x << ' ' << y << ' ' << size + 1 << '\n';
            }
        } else {
            int const which = next(int(standing.size()));
            BuildingClass* building = standing[size_t(which)];
            Gone(building);
            standing.erase(standing.begin() + which);
            ids.erase(ids.begin() + which);
            ops << "R " << which << '\n';
        }
        uint32_t sum = 0;
        uint32_t occupiers = 0;
        uint32_t joins = 0;
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                uint32_t const weight = uint32_t(y * SIDE + x + 1);
                sum += Bits(x, y) * weight;
                CellClass const& cell = Map[Cell(short(x), short(y))];
                joins += uint32_t(cell.NeighbourCount) * weight;
                BuildingClass const* const at = cell.Cell_Building();
                for (size_t i = 0; i < standing.size(); ++i) {
                    if (standing[i] == at) occupiers += ids[i] * weight;
                }
            }
        }
        std::ostringstream line;
        line << sum << ' ' << occupiers << ' ' << joins;
        for (HouseClass* house : houses)
            line << ' ' << house->Base.Area.X << ' ' << house->Base.Area.Y << ' ' << house->Base.Area.Width
                 << ' ' << house->Base.Area.Height;
        sums.push_back(line.str());
    }

    tv2test::TempDir dir;
    std::string const path = dir.path() + "/ops.txt";
    std::ofstream(path) << ops.str();
    // Bits are the union of the standing buildings' areas; each rectangle (X, Y, width, height)
    // spans every area its house ever reserved, with the house's bit as 1 << index.
    static char const model[] = R"(
import sys
side, spacing = 40, 2
standing = []
step = 0
ids = [int(v) for v in sys.argv[2:]]
rect = {h: None for h in ids}
for op in open(sys.argv[1]).read().split('\n'):
    if not op:
        continue
    f = op.split()
    step += 1
    if f[0] == 'P':
        h, x, y, s = map(int, f[1:])
        standing.append((h, x, y, s, step))
        x0, y0, x1, y1 = x - spacing, y - spacing, x + s + spacing - 1, y + s + spacing - 1
        r = rect[h]
        rect[h] = [x0, y0, x1, y1] if r is None else [min(r[0], x0), min(r[1], y0), max(r[2], x1), max(r[3], y1)]
    elif f[0] == 'R':
        standing.pop(int(f[1]))
    bits = [[0] * side for _ in range(side)]
    owner = [[0] * side for _ in range(side)]
    joins = [[0] * side for _ in range(side)]
    for h, x, y, s, n in standing:
        for j in range(y - spacing, y + s + spacing):
            for i in range(x - spacing, x + s + spacing):
                bits[j][i] |= 1 << h
        for j in range(y, y + s):
            for i in range(x, x + s):
                owner[j][i] = n
        for j in range(y - 1, y + s + 1):
            for i in range(x - 1, x + s + 1):
                joins[j][i] += 1
    total = occupied = joined = 0
    for j in range(side):
        for i in range(side):
            w = j * side + i + 1
            total = (total + bits[j][i] * w) & 0xFFFFFFFF
            occupied = (occupied + owner[j][i] * w) & 0xFFFFFFFF
            joined = (joined + joins[j][i] * w) & 0xFFFFFFFF
    out = [str(total), str(occupied), str(joined)]
    for h in ids:
        r = rect[h]
        out += ['0'] * 4 if r is None else [str(v) for v in (r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1)]
    print(' '.join(out))
)";
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/python3", "-c", model, path, std::to_string(First->ID), std::to_string(Second->ID)});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    size_t step = 0;
    int wrong = 0;
    while (std::getline(lines, line) && step < sums.size()) {
        if (line != sums[step] && wrong++ < 5)
            ADD_FAILURE() << "step " << step << ": " << sums[step] << " != " << line;
        ++step;
    }
    EXPECT_EQ(step, sums.size());
    EXPECT_EQ(wrong, 0);
}

} // namespace building_base_test

namespace building_base_test {

// Whether a building may stand with its top-left cell somewhere: while it is being put down its
// type's placement rule over the whole footprint, once a yard stands, the one cell's ground.
TEST_F(BaseAreas, EnteringACell) {
    BuildingClass* blocker = Place(Small, Second, 26, 26);
    (void)blocker;
    BuildingClass* hall = new BuildingClass(Square, First);
    ScenarioInit = 0; // a scenario's reader puts down anything
    EXPECT_EQ(hall->Can_Enter_Cell(&Map[Cell(28, 28)], FACING_NONE, -1, nullptr, true), MOVE_OK);
    EXPECT_EQ(hall->Can_Enter_Cell(&Map[Cell(25, 25)], FACING_NONE, -1, nullptr, true), MOVE_NO)
        << "the footprint's last cell is taken";
    Square->PlaceAnywhere = true;
    EXPECT_EQ(hall->Can_Enter_Cell(&Map[Cell(25, 25)], FACING_NONE, -1, nullptr, true), MOVE_OK);
    Square->PlaceAnywhere = false;

    UnitTypeClass* wagon = UnitTypeClass::Find_Or_Make("BWAGON");
    Large->UndeploysInto = wagon;
    ScenarioInit = 1;
    BuildingClass* yard = Place(Large, First, 30, 30);
    ScenarioInit = 0;
    EXPECT_EQ(yard->Can_Enter_Cell(&Map[Cell(26, 26)], FACING_NONE, -1, nullptr, true), MOVE_NO);
    EXPECT_EQ(yard->Can_Enter_Cell(&Map[Cell(25, 25)], FACING_NONE, -1, nullptr, true), MOVE_OK)
        << "only the one cell is asked";
    Large->UndeploysInto = nullptr;

    EXPECT_EQ(hall->Flush_For_Placement(nullptr, Cell(28, 28)), -1) << "nobody asks";
    EXPECT_EQ(hall->Flush_For_Placement(yard, Cell(28, 28)), 0) << "an empty site";
}

} // namespace building_base_test

namespace building_base_test {

// The first mission: a building put down in play builds itself up, one a scenario places or the
// map editor puts down stands guard at once, and a later idle turn always guards.
TEST_F(BaseAreas, FirstMissions) {
    struct Case {
        char const* name;
        bool initial;
        int scenario_init;
        bool editor;
        BStateType state;
        MissionType mission;
    };
    Case const cases[] = {
        {"placed in play", true, 0, false, BSTATE_CONSTRUCTION, MISSION_CONSTRUCTION},
        {"placed by the scenario", true, 1, false, BSTATE_IDLE, MISSION_GUARD},
        {"placed in the editor", true, 0, true, BSTATE_IDLE, MISSION_GUARD},
        {"idle later", false, 0, false, BSTATE_IDLE, MISSION_GUARD},
    };
    for (Case const& c : cases) {
        BuildingClass* building = new BuildingClass(Square, First);
        ScenarioInit = c.scenario_init;
        Debug_Map = c.editor;
        EXPECT_FALSE(building->Enter_Idle_Mode(c.initial, true)) << c.name;
        Debug_Map = false;
        ScenarioInit = 1;
        EXPECT_EQ(building->BState, c.state) << c.name;
        EXPECT_EQ(building->MissionQueue, c.mission) << c.name;
        delete building;
    }
}

} // namespace building_base_test

namespace building_base_test {

// Which buildings selling turns back into their vehicle: any with a vehicle but a yard in the
// expansion (the base game: its sensor, tick tank, missile and artillery kinds), and the rest
// only for a session's human player allowed to move the base, with a rally target, not
// controlled by another's mind.
TEST_F(BaseAreas, UndeployingToAVehicle) {
    UnitTypeClass* wagon = UnitTypeClass::Find_Or_Make("BWAGON");
    struct Case {
        char const* name;
        bool vehicle, yard, artillery;
        GameType game;
        bool target, human, redeploys, controlled;
        bool expansion, base;
    };
    Case const cases[] = {
        {"no vehicle", false, false, false, GAME_SKIRMISH, true, true, true, false, false, false},
        {"a plain building", true, false, false, GAME_NORMAL, false, false, false, false, true, false},
        {"artillery", true, false, true, GAME_NORMAL, false, false, false, false, true, true},
        {"a single player's yard", true, true, false, GAME_NORMAL, true, true, true, false, false, false},
        {"a session human's yard", true, true, false, GAME_SKIRMISH, true, true, true, false, true, true},
        {"without redeploying", true, true, false, GAME_SKIRMISH, true, true, false, false, false, false},
        {"without a target", true, true, false, GAME_SKIRMISH, false, true, true, false, false, false},
        {"a computer's yard", true, true, false, GAME_SKIRMISH, true, false, true, false, false, false},
        {"a controlled yard", true, true, false, GAME_SKIRMISH, true, true, true, true, false, true},
    };
    BuildingClass* other = new BuildingClass(Small, Second);
    for (Case const& c : cases) {
        Large->UndeploysInto = c.vehicle ? wagon : nullptr;
        Large->ConstructionYard = c.yard;
        Large->Artillary = c.artillery;
        Session.Type = c.game;
        Session.Options.MCVRedeploys = c.redeploys;
        First->IsHuman = c.human;
        BuildingClass* building = new BuildingClass(Large, First);
        building->ArchiveTarget = c.target ? other : nullptr;
        building->MindControlledBy = c.controlled ? other : nullptr;
        EXPECT_EQ(building->Can_Be_Undeployed(), TV2_EDITION_QM ? c.expansion : c.base) << c.name;
        building->ArchiveTarget = nullptr;
        building->MindControlledBy = nullptr;
        delete building;
    }
    Large->UndeploysInto = nullptr;
    Large->ConstructionYard = false;
    Large->Artillary = false;
    Session.Type = GAME_NORMAL;
    Session.Options.MCVRedeploys = false;
    First->IsHuman = false;
}

} // namespace building_base_test
