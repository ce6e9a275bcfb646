// The report orders: what they print with no objects, the path order that leaves the object as
// it was, the layout lines, and the drawn share of a strip worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "frontend/sidebar_art.h"
#include "graphics/bsurface.h"
#include "harness/orders.h"
#include "input/planning.h"
#include "graphics/surface.h"
#include "units/unittype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/target.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "tests/engine/harness/order_world.h"

namespace {

// Reduces captured stderr to what the tests compare: the lines that begin with "harness-", with
// object addresses masked. Anything else written to stderr during an order is dropped, so engine
// messages cannot upset an exact comparison.
std::string Report_Lines(std::string const& all) {
    std::string lines;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        // The end is taken one past the newline, so a kept line keeps its newline and the loop
        // moves on even over an empty line. A last line without a newline runs to the end of the
        // text.
        end = end == std::string::npos ? all.size() : end + 1;
        // Near the end of the text compare() uses the characters that are left, so a tail shorter
        // than eight simply fails to match.
        if (all.compare(at, 8, "harness-") == 0) lines.append(all, at, end - at);
        at = end;
    }
    // Addresses change from run to run, so "&0x7f10" and "&(nil)" both become "&@". An address
    // without 0x, such as the "&1234" a test types itself, stays as it is and can be compared
    // literally.
    return std::regex_replace(lines, std::regex("&0x[0-9a-fA-F]+|&\\(nil\\)"), "&@");
}

// One order's outcome: the value the order returned and its filtered "harness-" lines. What the
// value means differs by order, for example a count, 1 for done or -1 for nothing found.
struct Report {
    int result;
    std::string lines;
};

// Runs one order line as the harness would and collects its answer. GoogleTest allows one stderr
// capture at a time, so calls must follow one another and not nest.
[[maybe_unused]] Report Ask(char const* line) {
    testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    int const result = Run_Order(line);
#else
    int const result = RB_Run_Order(line);
#endif
    // Fetching the captured text also ends the capture, so stderr is back to normal before the
    // caller's checks run.
    return {result, Report_Lines(testing::internal::GetCapturedStderr())};
}

// A 16-bit surface of the size, every pixel black.
struct Strip {
    // The third argument is the bytes per pixel. The clearing below counts on rows lying end to
    // end, so a 10 by 8 strip is one run of 160 bytes.
    Strip(int width, int height) : surface(width, height, 2) {
        auto* pixels = static_cast<unsigned short*>(surface.Lock(Point2D{0, 0}));
        std::memset(pixels, 0, size_t(width) * size_t(height) * 2);
        surface.Unlock();
    }
    // Rows are stepped by the surface's width in pixels, so (4, 2) on a 10-wide strip is pixel 24.
    // There is no range check: x and y must lie on the strip.
    void Set(int x, int y, unsigned short value) {
        auto* pixels = static_cast<unsigned short*>(surface.Lock(Point2D{0, 0}));
        pixels[y * surface.Get_Width() + x] = value;
        surface.Unlock();
    }
    BSurface surface;
};

} // namespace

// Rows 2 to 5 of an 8-row rectangle and columns 0, 2, 4, 6, 8 of a 10-wide one: 20 samples.
TEST(BarDrawn, SamplesEverySecondColumnOfTheInnerRows) {
    Strip strip(10, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x <= 4; x++) strip.Set(x, y, 0xFFFF);
    // Columns 0, 2 and 4 of the 5 sampled are white: 12 of 20.
    EXPECT_EQ(harness::Bar_Drawn(&strip.surface, TRect<int>(0, 0, 10, 8)), 60);
    // Rows 0, 1, 6 and 7 are never sampled.
    Strip edges(10, 8);
    // Only the two top and two bottom rows are white here, 40 pixels in all, and none of them may
    // count.
    for (int x = 0; x < 10; x++)
        edges.Set(x, 0, 0xFFFF), edges.Set(x, 1, 0xFFFF), edges.Set(x, 6, 0xFFFF), edges.Set(x, 7, 0xFFFF);
    // Zero means that samples were taken and all were black. The cases below expect -1 instead,
    // which means that no share could be worked out.
    EXPECT_EQ(harness::Bar_Drawn(&edges.surface, TRect<int>(0, 0, 10, 8)), 0);
    // Too low a rectangle, or no surface.
    EXPECT_EQ(harness::Bar_Drawn(&strip.surface, TRect<int>(0, 0, 10, 7)), -1);
    EXPECT_EQ(harness::Bar_Drawn(nullptr, TRect<int>(0, 0, 10, 8)), -1);
    // Wholly off the surface: nothing sampled.
    EXPECT_EQ(harness::Bar_Drawn(&strip.surface, TRect<int>(40, 40, 10, 8)), -1);
    // Four bytes a pixel against the strip's two. The rectangle and size are the ones that worked
    // above, so the pixel depth alone makes the answer -1.
    BSurface wide(10, 8, 4);
    EXPECT_EQ(harness::Bar_Drawn(&wide, TRect<int>(0, 0, 10, 8)), -1);
}

// Pins the border between black and drawn by pairs of neighbouring values: 0x0003 is black and
// 0x0004 drawn, 0x00C0 black and 0x00E0 drawn, 0x1800 black and 0x2000 drawn.
TEST(BarDrawn, APixelIsDrawnUnlessAlmostBlack) {
    struct Case {
        unsigned short pixel;
        bool drawn;
    };
    // The last case, 0x18C3, is 0x1800, 0x00C0 and 0x0003 combined. It must stay undrawn, so parts
    // that are each too dark do not add up to a drawn pixel.
    Case const cases[] = {{0x2000, true},  {0x1FFF, true},  {0x00E0, true}, {0x0020, false},
                          {0x00C0, false}, {0x0004, true},  {0x0010, true}, {0x0003, false},
                          {0x0000, false}, {0x1800, false}, {0x18C3, false}};
    for (Case const& c : cases) {
        // Two pixels wide, so column 0 is the one sampled. Column 1 stays black and must not
        // count, or a drawn pixel would give 50 and not 100.
        Strip strip(2, 8);
        for (int y = 0; y < 8; y++) strip.Set(0, y, c.pixel);
        // One column sampled on rows 2 to 5: all drawn or none.
        EXPECT_EQ(harness::Bar_Drawn(&strip.surface, TRect<int>(0, 0, 2, 8)), c.drawn ? 100 : 0)
            << std::hex << c.pixel;
    }
}

// The values run through the digits, then a to z from 10 to 35, then A to Z from 36 to 61. 63
// wraps round to 1 and prints '1', the same character as zone 1, so equal characters do not prove
// equal zones.
TEST(ZoneMap, ValuesAreCharactersModuloSixtyTwo) {
    EXPECT_EQ(harness::Zone_Char(10), 'a');
    EXPECT_EQ(harness::Zone_Char(36), 'A');
    EXPECT_EQ(harness::Zone_Char(63), '1');
    EXPECT_EQ(harness::Zone_Char(61), 'Z');
    // Zero has a mark of its own and does not print as '0'. The zonemap test relies on this to
    // tell a cell with a zone from one without.
    EXPECT_EQ(harness::Zone_Char(0), '-');
}

#if TV2_EDITION_QM
// Before any world: no technos to list, and a type with none still answers.
TEST(ReportOrdersEmpty, ListWithNoTechnosPrintsNothing) {
    // The expected texts hold only in an empty techno list, so the test stops here if something
    // has already filled it.
    ASSERT_EQ(Technos.Count(), 0);
    Report const list = Ask("list");
    EXPECT_EQ(list.result, 0);
    EXPECT_EQ(list.lines, "");
    Report const weapon = Ask("weapon DTANK");
    EXPECT_EQ(weapon.result, 1);
    EXPECT_EQ(weapon.lines, "harness-weapon DTANK none\n");
    Report const owner = Ask("owner DTANK");
    EXPECT_EQ(owner.result, 1);
    EXPECT_EQ(owner.lines, "harness-owner DTANK none\n");
    // With no technos the address cannot match anything, so the order must refuse it and not
    // follow it as a pointer.
    EXPECT_EQ(Ask("path &1234 40 12").result, -1);
}

// Adds nothing to the shared demo world. It gives these tests a suite name of their own.
class ReportOrders : public OrderWorld {};

TEST_F(ReportOrders, ListPrintsEveryTechnoAndCountsThem) {
    Report const list = Ask("list");
    EXPECT_EQ(list.result, Technos.Count());
    // The expected line is built from the live object, so a change to the demo tank's strength or
    // place needs no edit here. That the first techno is the player's DTANK is fixed by the text
    // "h0p DTANK".
    TechnoClass const* first = Technos[0];
    Cell const cell = Cell_Of(first->Center_Coord());
    std::string const line = "harness-list h0p DTANK r" + std::to_string(int(first->Fetch_RTTI())) + " s" +
                             std::to_string(first->Strength) + " @" + std::to_string(cell.X) + "," +
                             std::to_string(cell.Y) + " &@\n";
    // The other technos follow, so only the front of the text, as long as the expected line, is
    // compared.
    EXPECT_EQ(list.lines.substr(0, line.size()), line);
    EXPECT_NE(list.lines.find("harness-list h1 DEMOYARD r"), std::string::npos);
    Report const weapon = Ask("weapon DTANK");
    // For types that are present the answer counts the objects: two tanks in each of the two
    // houses.
    EXPECT_EQ(weapon.result, 4);
    // The demo tank has one weapon set and no turret set chosen: the turret number stays -1.
    EXPECT_EQ(weapon.lines.rfind("harness-weapon DTANK w0 t-1 cargo 0 &@\n", 0), 0u) << weapon.lines;
    Report const health = Ask("health");
    EXPECT_EQ(health.result, 13);
    Report const mission = Ask("mission DHARV");
    EXPECT_EQ(mission.result, 1);
    // A name that matches nothing does not give the same answer everywhere. Here and for "where"
    // it is -1, while "weapon DTANK" in an empty world answers 1 and prints "none".
    EXPECT_EQ(Ask("mission NOSUCH").result, -1);
    Report const where = Ask("where NOSUCH");
    EXPECT_EQ(where.result, -1);
    EXPECT_EQ(where.lines, "harness-where: no unit of type NOSUCH\n");
    EXPECT_EQ(Ask("money").lines, "harness-money " + std::to_string(PlayerPtr->Available_Money()) + "\n");
    EXPECT_EQ(Ask("scenario").lines, std::string("harness-scenario ") + Scen->FileName + "\n");
    {
        // The view's counters as they stand: the beams, then the order lines.
        int const lasers = Qm_Render_Laser_Draws, intents = Qm_Render_Intent_Draws;
        // Two different values, so that an order printing the counters the wrong way round would
        // fail.
        Qm_Render_Laser_Draws = 3;
        Qm_Render_Intent_Draws = 7;
        EXPECT_EQ(Ask("rendercounts").lines, "harness-rendercounts laser 3 intent 7\n");
        // The counters are global, so they go back to what they were for whatever reads them next.
        // The check above is an EXPECT, which lets a failing run still get here.
        Qm_Render_Laser_Draws = lasers;
        Qm_Render_Intent_Draws = intents;
    }
    // Every techno of the map carries its planning token; no plan has a node.
    std::string const tokens = " tokens " + std::to_string(Technos.Count()) + " nodes 0\n";
    EXPECT_EQ(Ask("plans").lines, "harness-plans mode 0" + tokens);
    // The mode is a static flag shared by the whole program, so it is raised for one order and
    // lowered again straight after.
    PlanningNodeClass::PlanningModeActive = true;
    EXPECT_EQ(Ask("plans").lines, "harness-plans mode 1" + tokens);
    PlanningNodeClass::PlanningModeActive = false;
}

TEST_F(ReportOrders, TeamsUnitsAndAbsorb) {
    // No team yet: nothing printed, still one.
    EXPECT_EQ(Ask("teams").result, 1);
    EXPECT_EQ(Ask("teams").lines, "");
    FootClass* tank = nullptr;
    // The search stops at the first DTANK of the player's house. The cast to FootClass rests on
    // the type name having matched, as the list itself holds plain technos.
    for (int i = 0; i < Technos.Count() && tank == nullptr; i++)
        if (Technos[i]->House == PlayerPtr && std::strcmp(harness::Order_Type_Name(Technos[i]), "DTANK") == 0)
            tank = static_cast<FootClass*>(Technos[i]);
    ASSERT_NE(tank, nullptr);
    auto* type = new TeamTypeClass("TEAMHRN");
    auto* team = new TeamClass(type, PlayerPtr, nullptr);
    // The membership is linked by hand from both ends: the team's member list starts at the tank,
    // and the tank names its team and has no next member. The report then counts exactly one
    // member.
    team->Member = tank;
    tank->Team = team;
    tank->TeamNext = nullptr;
    // Place and mission are read before the orders run and reused for both the team and the unit
    // lines, so the two reports must agree on them.
    Cell const cell = Cell_Of(tank->Center_Coord());
    std::string const at = "@" + std::to_string(cell.X) + "," + std::to_string(cell.Y) + " m" +
                           std::to_string(tank->Get_Mission());
    // "HRN" finds TEAMHRN, so the argument matches a part of the name. The answer is one more than
    // the teams printed: 2 here, and 1 for "ZZZ", which matches none.
    Report const teams = Ask("teams HRN");
    Report const others = Ask("teams ZZZ");
    Report const units = Ask("units DTANK");
    // All three reports are taken by now, so the link is undone before the checks. Both ends are
    // cleared before the delete, which leaves the tank with no pointer to a dead team and the team
    // with no member to let go.
    tank->Team = nullptr;
    team->Member = nullptr;
    delete team;
    EXPECT_EQ(teams.result, 2);
    EXPECT_EQ(teams.lines, "harness-team TEAMHRN h0 line -1,-1 moving 0 next 1 members 1\n"
                           "harness-team-member DTANK " +
                               at + " limbo 0 cargo 0 nav 0 s" + std::to_string(tank->Strength) + " &@\n");
    EXPECT_EQ(others.result, 1);
    EXPECT_EQ(others.lines, "");
    // Both houses' two tanks; the first is the team's.
    EXPECT_EQ(units.result, 4);
    // rfind(text, 0) can match at position 0 only, so this reads as "starts with". The first line
    // being this tank's also relies on the player's tank coming first among the listed DTANKs.
    EXPECT_EQ(units.lines.rfind("harness-units DTANK " + at + " q", 0), 0u) << units.lines;
    EXPECT_NE(units.lines.find(" team TEAMHRN recruit "), std::string::npos) << units.lines;
    EXPECT_EQ(Ask("units NOSUCH").result, 1);

    // Power, drain and infantry are the player's house totals and are read from the house here, so
    // they follow the demo world.
    Report const absorb = Ask("absorb DEMOPOWR");
    EXPECT_EQ(absorb.result, 1);
    EXPECT_EQ(absorb.lines, "harness-absorb DEMOPOWR cargo 0 power " +
                                std::to_string(PlayerPtr->Power_Output()) + " drain " +
                                std::to_string(PlayerPtr->Power_Drain()) + " infantry " +
                                std::to_string(PlayerPtr->InfantryCount) + "\n");
    // Tanks do stand on the map, yet the order answers "none" for them, just as it would for a
    // type with no object.
    Report const none = Ask("absorb DTANK");
    EXPECT_EQ(none.result, -1);
    EXPECT_EQ(none.lines, "harness-absorb DTANK none\n");
}

TEST_F(ReportOrders, BunkerAndSlaveLinks) {
    EXPECT_EQ(Ask("bunker NOSUCH").lines, "harness-bunker NOSUCH gone\n");
    EXPECT_EQ(Ask("slaves NOSUCH").lines, "harness-slaves NOSUCH gone\n");
    // One line is printed for each of the two harvesters, but the answer stays 1. It is not a
    // count here, unlike the answer of "weapon".
    Report const bunker = Ask("bunker DHARV");
    EXPECT_EQ(bunker.result, 1);
    EXPECT_EQ(bunker.lines, "harness-bunker DHARV none &@\nharness-bunker DHARV none &@\n");
    // A soldier whose owner is a harvester, and one whose owner went from the list.
    TechnoClass* soldier = nullptr;
    TechnoClass* harvester = nullptr;
    // Picks the first soldier and the first harvester of the player in a single pass, passing over
    // the other house's objects.
    for (int i = 0; i < Technos.Count(); i++) {
        char const* name = harness::Order_Type_Name(Technos[i]);
        if (Technos[i]->House != PlayerPtr) continue;
        if (soldier == nullptr && std::strcmp(name, "DGI") == 0) soldier = Technos[i];
        if (harvester == nullptr && std::strcmp(name, "DHARV") == 0) harvester = Technos[i];
    }
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(harvester, nullptr);
    soldier->SlaveOwner = harvester;
    std::string const owned = Ask("slaves DGI").lines;
    // The address of a local integer stands for an owner that no longer exists: it is not null,
    // but it is not in the techno list either. The order has to look the address up before reading
    // through it, as there is no techno behind it.
    int stale_object = 0;
    soldier->SlaveOwner = reinterpret_cast<TechnoClass*>(&stale_object);
    std::string const stale = Ask("slaves DGI").lines;
    // The false owner is removed before the checks, so the world never runs or closes down with a
    // pointer to this function's stack.
    soldier->SlaveOwner = nullptr;
    EXPECT_EQ(owned.rfind("harness-slaves DGI manager no nodes 0 live 0 owned 0 ids - &@\n"
                          "harness-slave DGI owner DHARV &@\n",
                          0),
              0u)
        << owned;
    EXPECT_NE(stale.find("harness-slave DGI owner stale &@\n"), std::string::npos) << stale;
}

TEST_F(ReportOrders, BridgeCellsAroundTheFirstRepairHut) {
    Report const none = Ask("bridgecells");
    EXPECT_EQ(none.result, -1);
    EXPECT_EQ(none.lines, "");
    // The player's yard taken for a hut: rows -3..3 and columns -3..5 round its cell.
    BuildingClass* yard = PlayerPtr->Buildings[0];
    BuildingTypeClass* type = const_cast<BuildingTypeClass*>(yard->Class);
    ASSERT_NE(type, nullptr);
    // The flag belongs to the type, so while it is set every building of that type counts as a
    // hut. The 63 lines expected below show that one hut alone is reported.
    bool const kept = type->BridgeRepairHut;
    type->BridgeRepairHut = true;
    Report const cells = Ask("bridgecells");
    // Put back before the first check, since the type outlives the order and a failed ASSERT would
    // leave the function early.
    type->BridgeRepairHut = kept;
    EXPECT_EQ(cells.result, 1);
    Cell const at = yard->Get_Cell();
    // The corner three cells up and left of the yard must be printed first. Its tile and overlay
    // numbers come from the map, and the comparison stops at "under ", so what follows is left
    // open.
    CellClass const& first = Map[Cell{short(at.X - 3), short(at.Y - 3)}];
    std::string const head = "harness-bridgecell " + std::to_string(at.X - 3) + "," +
                             std::to_string(at.Y - 3) + " it " + std::to_string(first.IsoTileTypeIndex) +
                             " sub " + std::to_string(int(first.SubTileIndex)) + " ov " +
                             std::to_string(first.OverlayTypeIndex) + " under ";
    EXPECT_EQ(cells.lines.rfind(head, 0), 0u) << cells.lines;
    size_t count = 0;
    // Each search starts one character after the last hit, so the same line is not found twice.
    for (size_t at_line = cells.lines.find("harness-bridgecell "); at_line != std::string::npos;
         at_line = cells.lines.find("harness-bridgecell ", at_line + 1))
        count++;
    // Seven rows, -3 to 3, times nine columns, -3 to 5, make 63 cells.
    EXPECT_EQ(count, 63u);
    std::string const last =
        "harness-bridgecell " + std::to_string(at.X + 5) + "," + std::to_string(at.Y + 3) + " it ";
    EXPECT_NE(cells.lines.find(last), std::string::npos) << cells.lines;
}

TEST_F(ReportOrders, ProducedBridgeDeployedGroupsLocalsAndOccupants) {
    EXPECT_EQ(Ask("produced").lines, "harness-produced none\n");
    EXPECT_EQ(Ask("produced").result, -1);
    Report const made = Ask("produce DEMOWEAP DTANK");
    Report const produced = Ask("produced");
    // The lines about the produced tank are compared only when the order answered 1. With another
    // answer there may be nothing produced to describe.
    if (made.result == 1) {
        EXPECT_EQ(produced.result, 1);
        EXPECT_EQ(produced.lines.rfind("harness-produced DTANK cell ", 0), 0u) << produced.lines;
        EXPECT_NE(produced.lines.find("\nharness-produced-missions DTANK m"), std::string::npos)
            << produced.lines;
    }
    // Unlike "bridgecells", which stays silent without a hut, this order says why it gives -1.
    Report const bridge = Ask("bridge");
    EXPECT_EQ(bridge.result, -1);
    EXPECT_EQ(bridge.lines, "harness-bridge: no bridge repair hut\n");
    // The demo's soldiers stand: none deploys.
    EXPECT_EQ(Ask("deployed DGI").lines, "harness-deployed DGI 0 of 10 (0 deploying) dead 0\n");
    // An ASSERT, because the star expected in the group line below depends on one tank being
    // selected.
    ASSERT_EQ(Ask("select DTANK 1").result, 1);
    std::string groups = "harness-groups DTANK";
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i]->House == PlayerPtr && std::strcmp(harness::Order_Type_Name(Technos[i]), "DTANK") == 0)
            groups += " " + std::to_string(Technos[i]->GroupNumber) + (Technos[i]->IsSelected ? "*" : "");
    EXPECT_EQ(Ask("groups DTANK").lines, groups + "\n");
    // Checks the expected text itself: without a selected tank the comparison above could pass and
    // the star would go untested.
    EXPECT_NE(groups.find("*"), std::string::npos);
    // The second argument is no number. It is echoed as typed and reported as 0, and does not stop
    // the order.
    EXPECT_EQ(Ask("locals 1 x").lines, "harness-locals 1:0 x:0\n");
    Report const occupants = Ask("occupants DEMOBARR");
    // One line for each house's barracks. Both hold nobody, and the trailing p appears on the
    // player's line alone.
    EXPECT_EQ(occupants.result, 2);
    EXPECT_EQ(occupants.lines, "harness-occupants DEMOBARR h0 0p\nharness-occupants DEMOBARR h1 0\n");
    EXPECT_EQ(Ask("occupants NOSUCH").lines, "harness-occupants NOSUCH none\n");
}

TEST_F(ReportOrders, ZonemapRowsAreClampedAndAnEmptyRangePrintsTheHeadOnly) {
    // The numbers are first column, first row, last column, last row. Row 5 to row 4 is an empty
    // range, which still counts as answered and gives 1.
    Report const empty = Ask("zonemap 0 5 3 4 DTANK");
    EXPECT_EQ(empty.result, 1);
    ASSERT_EQ(empty.lines.rfind("harness-zonemap DTANK mzone ", 0), 0u) << empty.lines;
    EXPECT_EQ(std::count(empty.lines.begin(), empty.lines.end(), '\n'), 1);
    EXPECT_EQ(Ask("zonemap 0 0 3 3 NOSUCH").result, -1);
    // Rows from -5 to 1 are clamped to 0 and 1; columns 10 to 13 give four cells each.
    Report const rows = Ask("zonemap 10 -5 13 1 DTANK");
    // Three lines are the head and rows 0 and 1, so the five rows above the map are left out and
    // not printed as blanks.
    EXPECT_EQ(std::count(rows.lines.begin(), rows.lines.end(), '\n'), 3) << rows.lines;
    // Row numbers are padded to two characters, hence the two spaces before 0. The columns of the
    // rows then line up.
    EXPECT_NE(rows.lines.find("harness-zonemap z  0 "), std::string::npos) << rows.lines;
    EXPECT_NE(rows.lines.find("harness-zonemap z  1 "), std::string::npos) << rows.lines;
    // A huge range stays within the cell table and 250 cells a row.
    Report const wide = Ask("zonemap -99999999999 20 99999999999 20 DTANK");
    // Both column limits are too large for a 32-bit integer, so a limit cut short on reading could
    // give a wrong range. Row 20 must still appear, with a full line of cells.
    size_t const row = wide.lines.find("harness-zonemap z 20 ");
    ASSERT_NE(row, std::string::npos);
    size_t const gap = wide.lines.find("   h ", row);
    // Every cell is one character, so the distance from the end of the row's prefix to the "   h "
    // mark is the number of cells.
    EXPECT_EQ(gap - (row + std::strlen("harness-zonemap z 20 ")), 250u);
    // On the demo map the tank's own cell has a zone.
    Cell const cell = harness::First_Of("DTANK")->Get_Cell();
    std::string const line = "zonemap " + std::to_string(cell.X) + " " + std::to_string(cell.Y) + " " +
                             std::to_string(cell.X) + " " + std::to_string(cell.Y) + " DTANK";
    Report const own = Ask(line.c_str());
    // Skips the head line and the row's prefix to land on the single zone character. The "19"
    // serves for its length alone: any row from 10 to 99 gives the same offset.
    size_t const at = own.lines.find('\n') + 1 + std::strlen("harness-zonemap z 19 ");
    // Guards the index used on the next line, in case the order printed the head alone.
    ASSERT_LT(at, own.lines.size());
    EXPECT_NE(own.lines[at], '-') << own.lines;
}

TEST_F(ReportOrders, DisguiseArtKeysAndOccupiableTypes) {
    EXPECT_EQ(Ask("disguise DTANK").lines.rfind("harness-disguise DTANK 0 as - r-1 clear ", 0), 0u);
    EXPECT_EQ(Ask("disguise NOSUCH").result, -1);
    EXPECT_EQ(Ask("artkey DTANK Voxel").lines, "harness-artkey DTANK Voxel yes\nharness-layer-of yes = " +
                                                   std::to_string(int(Layer_From_Name("yes"))) + "\n");
    EXPECT_EQ(Ask("artkey NOSUCH Key").lines,
              "harness-artkey NOSUCH Key <absent>\nharness-layer-of <absent> = " +
                  std::to_string(int(Layer_From_Name(""))) + "\n");
    EXPECT_EQ(Ask("beacons").lines, "harness-beacons 0\n");
    // Two tank lines, each from the tank's cell, standing with no target and no contact.
    Report const orders = Ask("orders DTANK");
    // The answer is 1 although two lines are printed, and "units" lists four tanks of the same
    // type, so neither number can be carried over from one order to the other.
    EXPECT_EQ(orders.result, 1);
    EXPECT_EQ(std::count(orders.lines.begin(), orders.lines.end(), '\n'), 2) << orders.lines;
    // The cell is written out here and not read from the tank, so moving the first tank on the
    // demo map means changing this text.
    EXPECT_EQ(orders.lines.rfind("harness-orders DTANK @11,19 m", 0), 0u) << orders.lines;
    EXPECT_NE(orders.lines.find(" tar 0 radio - links 0 deact 0 mc 0 team 0 "), std::string::npos)
        << orders.lines;
    EXPECT_EQ(Ask("orders DEMOYARD").lines, "harness-orders DEMOYARD none\n");
    Report const strike = Ask("airstrike DTANK");
    EXPECT_EQ(strike.result, -1);
    EXPECT_EQ(strike.lines, "harness-airstrike DTANK none\n");
    // No demo building can be occupied.
    Report const occupiable = Ask("occupiable");
    EXPECT_EQ(occupiable.result, -1);
    EXPECT_EQ(occupiable.lines, "");
}

TEST_F(ReportOrders, RectsShowTheCommandBarOnceItIsLaidOut) {
    // Before the layout gives the bar a size: zero rectangles and nothing drawn.
    TRect<int> const bar = TabBarRect;
    TabBarRect = TRect<int>(0, 0, 0, 0);
    Report const before = Ask("rects");
    TabBarRect = bar;
    EXPECT_EQ(before.result, 1);
    size_t const second = before.lines.find('\n') + 1;
    EXPECT_NE(before.lines.find("commandbar 0,0 0x0 (not laid out)"), std::string::npos) << before.lines;
    // The -1 is the drawn share's mark for nothing sampled, not a percentage. The whole second
    // line is compared.
    EXPECT_EQ(before.lines.substr(second), "harness-rects commandbar on screen -1% drawn\n");
    // Laid out, the bar lies above this world's visible surface, so nothing is sampled.
    ASSERT_GT(bar.Width, 0);
    Report const after = Ask("rects");
    std::string const laid = "commandbar " + std::to_string(bar.X) + "," + std::to_string(bar.Y) + " " +
                             std::to_string(bar.Width) + "x" + std::to_string(bar.Height) + " (laid out)";
    EXPECT_NE(after.lines.find(laid), std::string::npos) << after.lines;
    EXPECT_EQ(after.lines.substr(after.lines.find('\n') + 1),
              "harness-rects commandbar on screen -1% drawn\n");
}

// The order has to run the real path search on a live tank, which writes into the tank itself. The
// test copies the fields first and then asks that each be as it was, so that a report does not
// change the game.
TEST_F(ReportOrders, PathLeavesTheTanksOwnPathAsItWas) {
    // No house is asked for here, as in the order itself: the first DTANK in the list is the one
    // "path DTANK" is expected to use.
    FootClass* tank = nullptr;
    for (int i = 0; i < Technos.Count() && tank == nullptr; i++)
        if (std::strcmp(harness::Order_Type_Name(Technos[i]), "DTANK") == 0)
            tank = static_cast<FootClass*>(Technos[i]);
    ASSERT_NE(tank, nullptr);
    FacingType path[sizeof tank->Path / sizeof tank->Path[0]];
    std::memcpy(path, tank->Path, sizeof path);
    // The timer is kept as its two raw fields. Comparing the time left would miss a restart that
    // happened to leave the same remainder.
    int const delay = tank->PathDelay.Delay, started = tank->PathDelay.StartedAt, retries = tank->PathRetries;
    double const threat = tank->ThreatAvoidance;
    AbstractClass* const destination = tank->Destination;
    int const mission = tank->Get_Mission();
    Cell const start = tank->Get_Cell();

    Report const report = Ask("path DTANK 12 22 nothreat");
    EXPECT_EQ(report.result, 1);
    std::string const head =
        "harness-path DTANK @" + std::to_string(start.X) + "," + std::to_string(start.Y) + " -> 12,22";
    EXPECT_EQ(report.lines.rfind(head, 0), 0u) << report.lines;
    // Compares the entire array, including entries after the end of the current path, so even a
    // leftover step must be restored.
    EXPECT_EQ(std::memcmp(path, tank->Path, sizeof path), 0);
    EXPECT_EQ(tank->PathDelay.Delay, delay);
    EXPECT_EQ(tank->PathDelay.StartedAt, started);
    EXPECT_EQ(tank->PathRetries, retries);
    // Exact equality of doubles is right here, because the old value has to be put back and not
    // calculated again.
    EXPECT_EQ(tank->ThreatAvoidance, threat);
    EXPECT_EQ(tank->Destination, destination);
    EXPECT_EQ(tank->Get_Mission(), mission);
    // Open ground lies between: the path is found and its last cell is the goal.
    EXPECT_NE(report.lines.find(" via"), std::string::npos) << report.lines;
    // " 12,22\n" is seven characters, with the leading space and the newline. The space keeps a
    // cell such as 112,22 from passing.
    EXPECT_EQ(report.lines.substr(report.lines.size() - 7), " 12,22\n") << report.lines;

    // By address: the tank's own, or nothing that is not in the techno list.
    char named[64];
    // The address is written in hex without 0x, the form the order reads. Even 16 digits fit the
    // 64 characters with room to spare.
    std::snprintf(named, sizeof named, "path &%llx 12 22",
                  (unsigned long long)reinterpret_cast<uintptr_t>(tank));
    // The "&" straight after "harness-path " tells a real report from the refusal below, which has
    // a colon at that place.
    EXPECT_EQ(Ask(named).lines.rfind("harness-path &", 0), 0u);
    Report const nothing = Ask("path &1234 40 12");
    EXPECT_EQ(nothing.result, -1);
    EXPECT_EQ(nothing.lines, "harness-path: no foot object at &1234\n");
}

TEST_F(ReportOrders, PlanloopReportsTheFirstNodesPlanAndEachNode) {
    // With no node the fields hold filler values, -2 for the loop and path and -1 for the rest.
    // The mouse position differs between runs, so the comparison stops just before it.
    Report const empty = Ask("planloop");
    EXPECT_EQ(empty.result, 1);
    EXPECT_EQ(empty.lines.rfind(
                  "harness-planloop picked -1 hover -1 refused 0 loop -2 -2 path -2 (node 0 at -1,-1, "
                  "mouse ",
                  0),
              0u)
        << empty.lines;
    EXPECT_EQ(std::count(empty.lines.begin(), empty.lines.end(), '\n'), 1);

    // One planned move of a player tank and a second node nobody plans through.
    TechnoClass* tank = nullptr;
    for (int i = 0; i < Technos.Count() && tank == nullptr; i++)
        if (Technos[i]->House == PlayerPtr && std::strcmp(harness::Order_Type_Name(Technos[i]), "DTANK") == 0)
            tank = Technos[i];
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(tank->Get_Planning_Token(), nullptr);
    // The order numbers nodes by their place in the list, so this one becomes node 0 and the spare
    // one node 1, whatever numbers they are constructed with.
    auto* node = new PlanningNodeClass(1);
    Planning_Add_To_Nodes(node);
    PlanningTokenClass::Technos.Add(tank);
    // The tank joins the node with a move event to cell 12,22, which makes a plan of one step.
    node->Add_Member(tank, EventClass(PlayerPtr->ID, TargetClass(tank), MISSION_MOVE, TargetClass(),
                                      TargetClass(Cell(12, 22)), TargetClass()));
    auto* spare = new PlanningNodeClass(2);
    Planning_Add_To_Nodes(spare);
    PlanningHoverNode = spare;
    PlanningRefusalShown = true;
    tank->Select();
    // Both pixels are read while the nodes exist. After the reset below neither node is touched
    // again, and the checks use these copies.
    Point2D const at = node->Lead_Pixel();
    Point2D const spare_at = spare->Lead_Pixel();
    Report const one = Ask("planloop");
    // The hover and refusal marks are globals. The hover pointer is cleared before the reset so
    // that it does not outlast the spare node.
    PlanningHoverNode = nullptr;
    PlanningRefusalShown = false;
    Planning_Reset_State();
    auto pixel = [](Point2D p) { return std::to_string(p.X) + "," + std::to_string(p.Y); };
    EXPECT_EQ(one.result, 1);
    // The tank's plan: no loop (count and start -1) and one node; its own last node ends the
    // selected plan (state 2), and the plan lacks the spare one (state 5).
    std::string const head =
        "harness-planloop picked -1 hover 1 refused 1 loop -1 -1 path 1 (node 0 at " + pixel(at) + ", mouse ";
    EXPECT_EQ(one.lines.rfind(head, 0), 0u) << one.lines;
    // The line break at the front ties the two node lines to the end of the head, so they must
    // follow in list order with nothing between them.
    EXPECT_NE(one.lines.find(")\nharness-planloop node 0 at " + pixel(at) +
                             " state 2\nharness-planloop node 1 at " + pixel(spare_at) + " state 5\n"),
              std::string::npos)
        << one.lines;
}

TEST_F(ReportOrders, BanimsListsNamedAndLiveSlotsOnly) {
    EXPECT_EQ(Ask("banims NOSUCH").result, -1);
    EXPECT_EQ(Ask("banims NOSUCH").lines, "");
    BuildingClass* yard = PlayerPtr->Buildings[0];
    auto* type = const_cast<BuildingTypeClass*>(yard->Class);
    ASSERT_NE(type, nullptr);
    char const* name = harness::Order_Type_Name(yard);
    std::string const order = std::string("banims ") + name;
    EXPECT_EQ(Ask(order.c_str()).lines, "harness-banim " + std::string(name) + " slots 0\n");

    // Slot 3 named and powered, slot 5 holding a live animation, slot 7 a pointer the animation
    // list no longer holds.
    BuildingAnimData const kept3 = type->BuildingAnim[3];
    std::strcpy(type->BuildingAnim[3].Name, "DEMOSPIN");
    type->BuildingAnim[3].Powered = true;
    ASSERT_GT(AnimTypes.Count(), 0);
    auto* anim = new AnimClass(AnimTypes[0], yard->Center_Coord());
    anim->Set_Owner(PlayerPtr);
    int stale = 0;
    yard->Anims[5] = anim;
    // As with the stale slave owner, this is the address of an integer. The order must find it
    // missing from the animation list and print "live 0" without reading through it.
    yard->Anims[7] = reinterpret_cast<AnimClass*>(&stale);
    Cell const cell = Cell_Of(anim->Center_Coord());
    int const layer = int(anim->In_Which_Layer());
    // Works out separately which display layer really holds the animation, with -1 for none. The
    // order prints this next to the layer the animation says it belongs in, so the two can be told
    // apart.
    int held = -1;
    for (int l = 0; l < LAYER_COUNT && held < 0; l++)
        for (int i = 0; i < DisplayClass::Layer[l].Count(); i++)
            if (DisplayClass::Layer[l][i] == anim) held = l;
    Report const slots = Ask(order.c_str());
    // Both slots are emptied before the animation is deleted, so the yard holds neither a dead
    // animation nor a stack address.
    yard->Anims[5] = nullptr;
    yard->Anims[7] = nullptr;
    type->BuildingAnim[3] = kept3;
    // Reads slots 5 and 7, which the test has not changed on the type, so it does not matter that
    // slot 3 has been restored by now.
    auto powered = [&](int slot) { return std::string(type->BuildingAnim[slot].Powered ? "1" : "0"); };
    std::string const live =
        "harness-banim " + std::string(name) + " 5 - live 1 powered " + powered(5) + " stage " +
        std::to_string(anim->Fetch_Stage()) + "/" + std::to_string(anim->Stage_Count()) +
        " invisible 0 poweroff 0 paused 0 limbo 0 @" + std::to_string(cell.X) + "," + std::to_string(cell.Y) +
        " delay " + std::to_string(anim->Delay) + " fogged " + std::to_string(anim->IsFogged ? 1 : 0) +
        " detail " + std::to_string(AnimTypes[0]->DetailLevel) + " image " +
        std::to_string(AnimTypes[0]->ImageData != nullptr ? 1 : 0) + " layer " + std::to_string(layer) +
        " in-layer " + std::to_string(held) + " owner 0\n";
    // Deleted only now, because the expected line above still reads its stage, delay and flags.
    anim->Delete_Me();
    EXPECT_EQ(slots.result, 1);
    // The slots come in rising order and the last line counts them: 3, 5 and 7 make three. A slot
    // without a name prints "-".
    EXPECT_EQ(slots.lines, "harness-banim " + std::string(name) + " 3 DEMOSPIN live 0 powered 1\n" + live +
                               "harness-banim " + std::string(name) + " 7 - live 0 powered " + powered(7) +
                               "\n" + "harness-banim " + std::string(name) + " slots 3\n");
}

TEST_F(ReportOrders, RobotsCountsTheCentresThatPowerAUnit) {
    UnitTypeClass* tank_type = nullptr;
    for (int i = 0; i < UnitTypes.Count() && tank_type == nullptr; i++)
        if (std::strcmp(UnitTypes[i]->ID_Name(), "DTANK") == 0) tank_type = UnitTypes[i];
    ASSERT_NE(tank_type, nullptr);
    // The -1 means that there is no produced object to ask. A produced one gives 0 or 1 for
    // switched off.
    EXPECT_EQ(Ask("robots").lines, "harness-robots centres 0 deactivated -1 online\n");

    // The player's power plant made a control centre for tanks: on power it counts itself in.
    BuildingClass* plant = nullptr;
    for (int i = 0; i < PlayerPtr->Buildings.Count() && plant == nullptr; i++)
        if (std::strcmp(harness::Order_Type_Name(PlayerPtr->Buildings[i]), "DEMOPOWR") == 0)
            plant = PlayerPtr->Buildings[i];
    ASSERT_NE(plant, nullptr);
    auto* type = const_cast<BuildingTypeClass*>(plant->Class);
    type->PowersUnit = tank_type;
    // Setting the type alone does nothing for a plant already standing. This update makes it
    // register with its house if it has power.
    plant->Update_Power_State();
    // Kept for a check after the clean-up, so that an unpowered plant does not end the test with
    // the type still changed.
    bool const online = plant->PoweredUnitRegistered;
    Report const centre = Ask("robots");
    // The last produced object is a player tank, switched off.
    ASSERT_EQ(Ask("produce DEMOWEAP DTANK").result != 0, true);
    TechnoClass* made = harness::produced;
    // The produced object may be missing or still off the map. The expected text below takes 1 if
    // it was placed and -1 if not.
    bool const placed = made != nullptr && !made->IsInLimbo;
    if (made != nullptr) made->Deactivated = true;
    Report const switched = Ask("robots");
    // Takes back the registration made above while the type still names the tank, and only if it
    // was made, so the house's count of centres returns to what it was.
    if (plant->PoweredUnitRegistered) PlayerPtr->LostPoweredCenter(tank_type);
    plant->PoweredUnitRegistered = false;
    type->PowersUnit = nullptr;
    ASSERT_TRUE(online) << "the plant is not powered";
    EXPECT_EQ(centre.result, 1);
    EXPECT_EQ(centre.lines, "harness-robots centres 1 deactivated -1 online DEMOPOWR:1\n");
    EXPECT_EQ(switched.lines, std::string("harness-robots centres 1 deactivated ") + (placed ? "1" : "-1") +
                                  " online DEMOPOWR:1\n");
}

#endif

// The command bar's thumbs: the open bar lists the thumb that closes it, the closed bar the one
// that opens it; the drawn share is the bar's strip on the visible surface.
class ThumbOrder : public OrderWorld {};

TEST_F(ThumbOrder, EachStateListsItsOwnThumb) {
    auto rect_text = [](ShapeButtonClass const& b) {
        return std::to_string(b.X) + "," + std::to_string(b.Y) + " " + std::to_string(b.Width) + "x" +
               std::to_string(b.Height);
    };
    ShapeButtonClass const& close = CommandBarStatics::ButtonA;
    ShapeButtonClass const& open = CommandBarStatics::ButtonB;
    // The thumbs sit where the layout put them.
    EXPECT_EQ(close.X, ThumbOpenRect.X);
    EXPECT_EQ(open.X, ThumbClosedRect.X);
    std::string const bar = " bar " + std::to_string(TabBarRect.X) + "," + std::to_string(TabBarRect.Y) +
                            " " + std::to_string(TabBarRect.Width) + "x" + std::to_string(TabBarRect.Height);
#if TV2_EDITION_QM
    // The bar lies above the visible surface here: nothing is sampled.
    std::string const tail = " drawn -1%\n";
#else
    // This edition prints the end rectangle where the other prints the drawn share.
    std::string const tail =
        " end " + std::to_string(TabEndRect.X) + "," + std::to_string(TabEndRect.Y) + "\n";
#endif
    // The open text is compared first, so a world that started with the bar closed would fail for
    // the wrong reason.
    ASSERT_TRUE(Map.IsThumbOpen);
    Report const shown = Ask("thumb");
    EXPECT_EQ(shown.result, 1);
    // The word "listed" follows the thumb that can be pressed now: the closing one while open, the
    // opening one once folded. Both rectangles are printed either way.
    EXPECT_EQ(shown.lines, "harness-thumb open close " + rect_text(close) + " listed open " +
                               rect_text(open) + bar + tail);
    Map.Close_Thumb();
    Report const folded = Ask("thumb");
    // Opened again at once, so the closed state lasts for one order, and the final comparison
    // shows that folding and unfolding changes nothing in the report.
    Map.Open_Thumb();
    EXPECT_EQ(folded.lines, "harness-thumb closed close " + rect_text(close) + " open " + rect_text(open) +
                                " listed" + bar + tail);
    EXPECT_EQ(Ask("thumb").lines, shown.lines);
}

#if TV2_EDITION_QM
TEST_F(ThumbOrder, TheDrawnShareIsTheBarsStripOnTheVisibleSurface) {
    // The worked strip of the drawn-share cases: columns 0 to 4 of a 10 x 8 bar white, 60%.
    Strip strip(10, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x <= 4; x++) strip.Set(x, y, 0xFFFF);
    Surface* const visible = VisibleSurface;
    TRect<int> const bar = TabBarRect;
    // The order reads the global surface and bar, so both are pointed at the strip for one call.
    // They must be restored before the strip is destroyed at the end of the test.
    VisibleSurface = &strip.surface;
    TabBarRect = TRect<int>(0, 0, 10, 8);
    Report const thumb = Ask("thumb");
    VisibleSurface = visible;
    TabBarRect = bar;
    // Compared from " bar " on, as the thumbs' rectangles come from the layout and have no part in
    // the share.
    EXPECT_EQ(thumb.lines.substr(thumb.lines.find(" bar ")), " bar 0,0 10x8 drawn 60%\n") << thumb.lines;
}
#endif
