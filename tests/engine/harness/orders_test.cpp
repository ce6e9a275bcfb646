// Order lines on the demo map: the grammar, the lookups, spawning and the acting orders, each
// checked by the lines it writes and its result.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "buildings/beacon.h"
#include "buildings/building.h"
#include "display/mouse.h"
#include "harness/harness_state.h"
#include "harness/orders.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "combat/wave.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "session/event.h"
#include "units/infatype.h"
#include "techno/techno.h"
#include "tests/engine/harness/order_world.h"

namespace {

// The order's own lines, stand-in notes left out and addresses masked as "&@".
std::string Own_Lines(std::string const& all) {
    // Walks the text line by line and keeps a line only if it starts with one of the two prefixes;
    // a prefix further along in a line does not count.
    std::string lines;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        // The end lies one past the newline, so kept lines keep theirs. A last line without a
        // newline runs to the end of the text; adding 1 to npos instead would wrap to 0 and the
        // loop would never finish.
        end = end == std::string::npos ? all.size() : end + 1;
        if (all.compare(at, 8, "harness-") == 0 || all.compare(at, 9, "harness: ") == 0)
            lines.append(all, at, end - at);
        at = end;
    }
    // Addresses differ from run to run, so expected texts can only hold the mask. A null pointer
    // printed as "(nil)" is masked the same way, so a matching "&@" does not prove that an object
    // was there.
    return std::regex_replace(lines, std::regex("&0x[0-9a-fA-F]+|&\\(nil\\)"), "&@");
}

// What one order gave back: its return value and its filtered, masked stderr lines.
struct Ran {
    int result;
    std::string lines;
};

// Runs one order through the entry point of the edition being built. Stderr is captured around the
// call, and googletest allows one stderr capture at a time, so this must not be called while a
// test holds its own.
Ran Order(char const* line) {
    testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    int const result = Run_Order(line);
#else
    int const result = RB_Run_Order(line);
#endif
    return {result, Own_Lines(testing::internal::GetCapturedStderr())};
}

// Gives null when no house has the type name, so callers that go on to use the house rely on the
// demo map having it.
HouseClass* House_Named(char const* name) {
    for (int i = 0; i < Houses.Count(); i++)
        if (Houses[i] != nullptr && Houses[i]->Class != nullptr &&
            std::strcmp(Houses[i]->Class->IDName, name) == 0)
            return Houses[i];
    return nullptr;
}

// Objects in limbo are not counted, so the number covers what is placed on the map. The attribute
// is there because the calls are in the QM tests only, and the other edition would warn about an
// unused function.
[[maybe_unused]] int Count_Of(char const* type, HouseClass const* house) {
    int count = 0;
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i]->House == house && !Technos[i]->IsInLimbo &&
            std::strcmp(harness::Order_Type_Name(Technos[i]), type) == 0)
            count++;
    return count;
}

// The player's technos of the type, in list order.
TechnoClass* Own_Nth(char const* type, int n) {
    // The countdown stands last in the condition, so n drops only on a techno that already matched
    // house and type. With n = 1 the first match compares 1 with 0 and leaves n at 0, and the
    // second match is returned. Objects in limbo count here, unlike in Count_Of.
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i]->House == PlayerPtr && std::strcmp(harness::Order_Type_Name(Technos[i]), type) == 0 &&
            n-- == 0)
            return Technos[i];
    return nullptr;
}

// Builds the "x,y" form in which the order lines print a cell.
std::string Cell_Text(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

} // namespace

// The spawn rings walk each ring's 8r cells once: top and right sides, then bottom and left
// shifted by one so that (r, r) is reached and (-r, -r) comes once.
TEST(SpawnRings, RingsOneAndTwoCellByCell) {
    struct Offset {
        int dx, dy;
    };
    // The tables fix the order as well as the set of cells, since a spawn takes the first cell
    // that works. For ring 2, indices 0 to 4 run along the top, 5 to 7 down the right side, 8 to
    // 11 along the bottom from -1 to 2, and 12 to 15 down the left side from -1 to 2.
    Offset const ring1[] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 1}, {1, 1}, {-1, 0}, {-1, 1}};
    Offset const ring2[] = {{-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2},  {2, -1}, {2, 0},  {2, 1},
                            {-1, 2},  {0, 2},   {1, 2},  {2, 2},  {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}};
    for (int i = 0; i < 8; i++) {
        // 9 lies outside both rings, so an offset the function failed to write shows up as a
        // mismatch.
        int dx = 9, dy = 9;
        harness::Spawn_Ring_Offset(1, i, &dx, &dy);
        EXPECT_EQ(dx, ring1[i].dx) << i;
        EXPECT_EQ(dy, ring1[i].dy) << i;
    }
    for (int i = 0; i < 16; i++) {
        int dx = 9, dy = 9;
        harness::Spawn_Ring_Offset(2, i, &dx, &dy);
        EXPECT_EQ(dx, ring2[i].dx) << i;
        EXPECT_EQ(dy, ring2[i].dy) << i;
    }
    // Every ring up to the last one tried holds each of its cells exactly once.
    for (int r = 1; r <= 12; r++) {
        // Offsets run from -12 to 12, so adding 12 maps them to indices 0 to 24.
        bool seen[25][25] = {};
        for (int i = 0; i < 8 * r; i++) {
            int dx = 0, dy = 0;
            harness::Spawn_Ring_Offset(r, i, &dx, &dy);
            // The larger of the two distances being r puts the cell on the ring. This has to be an
            // ASSERT, because a larger offset would index outside the array below. A ring has 8r
            // cells, so 8r indices on the ring without a repeat cover it completely.
            ASSERT_EQ(std::max(std::abs(dx), std::abs(dy)), r) << r << " " << i;
            EXPECT_FALSE(seen[dx + 12][dy + 12]) << r << " " << dx << "," << dy;
            seen[dx + 12][dy + 12] = true;
        }
    }
}

TEST(OrderWords, WordsAreBoundedAndNumbersClamped) {
    harness::OrderWords w;
    // Ten words go in and eight are kept: "h" is the last, while "i" and "j" are dropped without
    // an error. Runs of spaces count as one separator.
    harness::Split_Order("  a  bb   ccc d e f g h i j", w);
    ASSERT_EQ(w.Count, 8);
    EXPECT_STREQ(w.Word[0], "a");
    EXPECT_STREQ(w.Word[2], "ccc");
    EXPECT_STREQ(w.Word[7], "h");
    // A word of 40 characters is cut to 31, and its remaining 9 are skipped instead of becoming a
    // word of their own, so "all" is still the third word.
    std::string const long_word(40, 'x');
    harness::Split_Order(("select " + long_word + " all").c_str(), w);
    ASSERT_EQ(w.Count, 3);
    EXPECT_EQ(std::strlen(w.Word[1]), 31u);
    EXPECT_STREQ(w.Word[2], "all");
    // Past 319 characters the line is not read.
    std::string const far = std::string(318, ' ') + "ab";
    harness::Split_Order(far.c_str(), w);
    ASSERT_EQ(w.Count, 1);
    EXPECT_STREQ(w.Word[0], "a");
    // Numbers outside the range of int stop at its ends instead of wrapping, and a word that is no
    // number reads as 0, so a caller cannot tell "DTANK" from "0" by the value alone.
    EXPECT_EQ(harness::Order_Number("99999999999"), INT_MAX);
    EXPECT_EQ(harness::Order_Number("-99999999999"), INT_MIN);
    EXPECT_EQ(harness::Order_Number("12"), 12);
    EXPECT_EQ(harness::Order_Number("-7"), -7);
    EXPECT_EQ(harness::Order_Number("DTANK"), 0);
}

// Adds an optional third house to the demo game, for the tests on how an enemy is chosen. Tests
// that don't call Add_Passive_House leave both pointers null.
class Orders : public OrderWorld {
protected:
    void TearDown() override {
        // The list only borrows the rival's buildings, so it is emptied while the game still
        // stands, before the base class ends it.
        if (passive != nullptr) passive->Buildings.Clear();
        OrderWorld::TearDown();
    }
    // A third house of a passive type, with more buildings in its list than the rival has, and
    // the rival's tank nearest the player's tanks moved over to it.
    void Add_Passive_House() {
        // The ASSERTs in here return from this helper only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        HouseTypeClass* type = HouseTypeClass::Find_Or_Make("DemoNeutral");
        type->MultiplayPassive = true;
        passive = new HouseClass(type);
        HouseClass* rival = House_Named("DemoRival");
        ASSERT_NE(rival, nullptr);
        for (int i = 0; i < rival->Buildings.Count(); i++) passive->Buildings.Add(rival->Buildings[i]);
        // The rival's first building is entered a second time, which puts the passive house
        // exactly one ahead. A test that wants a tie takes this last entry off again.
        passive->Buildings.Add(rival->Buildings[0]);
        // Stops after the first DTANK of the rival in list order, so the rival keeps its other one
        // and a fire order has a target in either house.
        for (int i = 0; i < Technos.Count(); i++)
            if (Technos[i]->House == rival &&
                std::strcmp(harness::Order_Type_Name(Technos[i]), "DTANK") == 0) {
                Technos[i]->House = passive;
                near_tank = Technos[i];
                break;
            }
        ASSERT_NE(near_tank, nullptr);
    }
    // Set once the house exists; TearDown uses it to know whether there is a list to empty.
    HouseClass* passive = nullptr;
    TechnoClass* near_tank = nullptr;
};

#if TV2_EDITION_QM
// The rows run from top to bottom in a single game, so whatever one row changes is still in force
// for the rows after it. Add a row with a lasting effect with that in mind.
TEST_F(Orders, GrammarTable) {
    struct Row {
        char const* line;
        int result;
        char const* lines;
    };
    // 5 + 27 = 32 characters, one more than a word may hold, so the order reports the name without
    // its last X.
    std::string const long_type = "DTANK" + std::string(27, 'X');
    // The rows store bare char pointers, so these strings need names of their own to outlive the
    // table; a temporary's c_str() would dangle.
    std::string const kill_long = "kill " + long_type;
    std::string const kill_line = "harness-kill: no " + long_type.substr(0, 31) + "\n";
    // In this edition an unknown order, one written with a capital, or one that lacks a word gives
    // -1 and no line, while an order that is well formed but finds no object or type gives -1 and
    // says what was missing. An empty or blank line is no error and gives 0.
    Row const rows[] = {
        {"", 0, ""},
        {"   ", 0, ""},
        {"frobnicate", -1, ""},
        {"select DTANK", -1, ""},
        {"select", -1, ""},
        {kill_long.c_str(), -1, kill_line.c_str()},
        {"select DTANK all", 2, "harness-select DTANK all: 2\n"},
        {"select DTANK 5", -1, "harness-select: no unit 5 of type DTANK\n"},
        {"select DTANK -1", -1, "harness-select: no unit -1 of type DTANK\n"},
        {"select DTANK 1", 1, "harness-select DTANK 1 &@\n"},
        {"select NOSUCH all", -1, "harness-select: no unit 0 of type NOSUCH\n"},
        {"move DTANK", -1, ""},
        {"move DTANK 1", -1, ""},
        {"Select DTANK all", -1, ""},
        {"super DEMONUKE home", -1, "harness-super: the player has no DEMONUKE or no techno\n"},
        {"super DEMONUKE enemy", -1, "harness-super: the player has no DEMONUKE\n"},
        {"sell DTANK", -1, "harness-sell: no building of type DTANK\n"},
        {"produce DTANK DTANK", -1, "harness-produce: no DTANK or no type DTANK\n"},
        {"spawn NOSUCH", -1, "harness-spawn: no type NOSUCH or no house\n"},
        {"spawn DTANK near DEMOPOWX", -1, "harness-spawn: no DEMOPOWX of the player's to place DTANK near\n"},
        {"shoot DEMOYARD", -1, "harness-shoot: no two units of type DEMOYARD\n"},
        {"deploy NOSUCH", -1, "harness-deploy: no unit of type NOSUCH\n"},
        {"fire DTANK NOSUCH", -1, "harness-fire: no DTANK or no target NOSUCH\n"},
        {"noise -3", 0, ""},
        {"watch", 1, ""},
        {"stormend", 1, "harness-stormend none\n"},
        {"blowhut", -1, "harness-blowhut: no bridge repair hut\n"},
        {"repairhut DGI", -1, "harness-repairhut: no bridge repair hut\n"},
        {"cmd NoSuchCommand", -1, "harness-cmd: no command NoSuchCommand\n"},
        {"thief DTANK", -1, "harness-thief: no infantry type DTANK\n"},
        {"create DEMOPOWR on NOSUCH", -1, "harness-create: no NOSUCH or no type DEMOPOWR\n"},
        {"create DEMOPOWR on", -1, ""},
        {"click DTANK NOSUCH", -1, "harness-click: no DTANK or no NOSUCH\n"},
        {"go 1 1", -1, "harness-go 0 units 1,1\n"},
        {"plan 1 1", -1, "harness-plan 0 units 1,1\n"},
        {"centermap", 1, "harness-centermap 0 selected\n"},
    };
    for (Row const& row : rows) {
        Ran const ran = Order(row.line);
        EXPECT_EQ(ran.result, row.result) << "'" << row.line << "'";
        EXPECT_EQ(ran.lines, row.lines) << "'" << row.line << "'";
    }
    // Two rows leave state that their lines don't show: "watch" switched watching on, and "noise
    // -3" was stored as 0 instead of a negative count.
    EXPECT_TRUE(harness::watching);
    EXPECT_EQ(harness::noise_frames, 0);
}

TEST_F(Orders, SelectAllSelectsThePlayersTanksAndOnlyThem) {
    Ran const ran = Order("select DTANK all");
    EXPECT_EQ(ran.result, 2);
    int selected = 0;
    // All technos are walked, not just the player's, so that a selected tank of the rival, which
    // has the same type, would be caught.
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i]->IsSelected) {
            selected++;
            EXPECT_EQ(Technos[i]->House, PlayerPtr);
            EXPECT_STREQ(harness::Order_Type_Name(Technos[i]), "DTANK");
        }
    EXPECT_EQ(selected, 2);
    // The fighting vehicles: the tanks, not the harvester.
    EXPECT_EQ(Order("select * all").lines, "harness-select * all: 2\n");
    // Selecting by number replaces the old selection: the tank chosen by the order before must
    // have lost its mark.
    EXPECT_EQ(Order("select DHARV 0").result, 1);
    EXPECT_FALSE(Own_Nth("DTANK", 0)->IsSelected);
    EXPECT_TRUE(Own_Nth("DHARV", 0)->IsSelected);
}

TEST_F(Orders, ShootPairsThePlayersTwoTanks) {
    TechnoClass* first = Own_Nth("DTANK", 0);
    TechnoClass* second = Own_Nth("DTANK", 1);
    Ran const ran = Order("shoot DTANK");
    EXPECT_EQ(ran.result, 1);
    // The strength can be read after the order because no game frame has run since: the order only
    // queues the attack, and nobody has been hit yet.
    EXPECT_EQ(ran.lines, "harness-shoot DTANK &@ &@ s" + std::to_string(second->Strength) + "\n");
    EXPECT_EQ(harness::shoot_target, second);
    EXPECT_STREQ(harness::shoot_type, "DTANK");
    // One event for two tanks: the first is told to shoot, and the second is only remembered as
    // the target.
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_MEGAMISSION);
    (void)first;
}

TEST_F(Orders, EnterOwnFailsWhenThePlayerHasNoneOfTheTarget) {
    TechnoClass* plant = Own_Nth("DEMOPOWR", 0);
    ASSERT_NE(plant, nullptr);
    HouseClass* rival = House_Named("DemoRival");
    // The player's plant is handed to the rival, so DEMOPOWR still exists on the map but not with
    // the player. The failure then shows that "own" does not fall back on another house's
    // building.
    plant->House = rival;
    Ran const ran = Order("enter DTANK DEMOPOWR own");
    // Handed back straight after the order, so the second order and TearDown find the map as it
    // was.
    plant->House = PlayerPtr;
    EXPECT_EQ(ran.result, -1);
    EXPECT_EQ(ran.lines, "harness-enter: no DTANK or no target DEMOPOWR\n");
    // The player's own plant is the target once it is the player's again.
    Ran const again = Order("enter DTANK DEMOPOWR own");
    EXPECT_EQ(again.result, 1);
    EXPECT_EQ(again.lines, "harness-enter DTANK &@ -> DEMOPOWR h0 &@\n");
}

TEST_F(Orders, FireTakesTheEnemyHousesTankBeforeANearerPassiveOne) {
    ASSERT_NO_FATAL_FAILURE(Add_Passive_House());
    HouseClass* rival = House_Named("DemoRival");
    // The passive house has one building more than the rival, so a choice by building count alone
    // would name the wrong house here.
    EXPECT_EQ(harness::Enemy_House(), rival);
    Ran const ran = Order("fire DTANK DTANK");
    EXPECT_EQ(ran.result, 1);
    EXPECT_EQ(ran.lines, "harness-fire DTANK &@ -> DTANK h1 &@\n");
    ASSERT_EQ(OutList.Count, 1);
    // Without the passive flag the third house, with more buildings, is the enemy, and its tank
    // is chosen.
    const_cast<HouseTypeClass*>(passive->Class)->MultiplayPassive = false;
    EXPECT_EQ(harness::Enemy_House(), passive);
    Ran const other = Order("fire DTANK DTANK");
    EXPECT_EQ(other.lines,
              "harness-fire DTANK &@ -> DTANK h" + std::to_string(passive->Fetch_Heap_ID()) + " &@\n");
}

TEST_F(Orders, EnemyHouseSkipsDefeatedAlliedAndPassiveHousesAndKeepsTheFirstOnATie) {
    ASSERT_NO_FATAL_FAILURE(Add_Passive_House());
    HouseClass* rival = House_Named("DemoRival");
    const_cast<HouseTypeClass*>(passive->Class)->MultiplayPassive = false;
    // Drops the doubled entry: from one building ahead to an equal count, which makes the tie. The
    // rival was there first and wins it.
    passive->Buildings.Delete_Index(passive->Buildings.Count() - 1);
    ASSERT_EQ(passive->Buildings.Count(), rival->Buildings.Count());
    EXPECT_EQ(harness::Enemy_House(), rival);
    rival->IsDefeated = true;
    EXPECT_EQ(harness::Enemy_House(), passive);
    // Undone before the alliance is made, so that the next answer rests on the alliance alone.
    rival->IsDefeated = false;
    PlayerPtr->Make_Ally(rival, false);
    ASSERT_TRUE(PlayerPtr->Is_Ally(rival));
    EXPECT_EQ(harness::Enemy_House(), passive);
    // Now the rival is allied and the third house passive, so no candidate is left and the answer
    // is null, not some fallback house.
    const_cast<HouseTypeClass*>(passive->Class)->MultiplayPassive = true;
    EXPECT_EQ(harness::Enemy_House(), nullptr);
}

TEST_F(Orders, HuntReturnsTheCountOfThePlayersFootSoldiersAndVehicles) {
    // Two tanks, a harvester and five soldiers; the gunship is no foot soldier or vehicle.
    Ran const ran = Order("hunt");
    EXPECT_EQ(ran.result, 8);
    EXPECT_EQ(ran.lines, "");
    // Each unit that is ordered gets an event of its own, so 2 + 1 + 5 units leave 8 in the queue.
    EXPECT_EQ(OutList.Count, 8);
}

TEST_F(Orders, SpawnPlacesOnRingTwoOrOnTheOffsetCell) {
    // The player's first building is the anchor for a spawn that names no other place.
    BuildingClass* anchor = PlayerPtr->Buildings[0];
    Cell const base = anchor->Get_Cell();
    // Without offsets the search starts at ring 2, whose index 0 is (-2, -2), so a free corner
    // there is the cell expected below.
    Ran const ran = Order("spawn DTANK");
    EXPECT_EQ(ran.result, 1);
    EXPECT_EQ(ran.lines, "harness-spawn DTANK h0 @" + Cell_Text(base.X - 2, base.Y - 2) + " &@\n");
    EXPECT_EQ(Count_Of("DTANK", PlayerPtr), 3);
    // Tracked under its type: a "deploy" orders the new one.
    ASSERT_EQ(harness::deploy_count, 1);
    EXPECT_STREQ(harness::deploy_type[0], "DTANK");
    Cell const placed = harness::deploy_last[0]->Get_Cell();
    EXPECT_EQ(placed.X, base.X - 2);
    EXPECT_EQ(placed.Y, base.Y - 2);
    // With offsets the base cell itself comes first.
    Ran const offset = Order("spawn DTANK -3 -3");
    EXPECT_EQ(offset.lines, "harness-spawn DTANK h0 @" + Cell_Text(base.X - 3, base.Y - 3) + " &@\n");
    // The options combine: "enemy" changes the owner to the rival, while "near DHARV" still
    // measures from the player's own harvester.
    Ran const enemy = Order("spawn DTANK enemy near DHARV 0 -3");
    Cell const harvester = Own_Nth("DHARV", 0)->Get_Cell();
    EXPECT_EQ(enemy.lines, "harness-spawn DTANK h1 @" + Cell_Text(harvester.X, harvester.Y - 3) + " &@\n");
    // Two tanks from the map plus the one just spawned.
    EXPECT_EQ(Count_Of("DTANK", House_Named("DemoRival")), 3);
}

TEST_F(Orders, ASpawnWithNoRoomUpToRingTwelveIsUndone) {
    int const technos = Technos.Count();
    // Outside a running game nothing can be placed, on any ring.
    GameActive = false;
    Ran const ran = Order("spawn DTANK 0 0");
    GameActive = true;
    EXPECT_EQ(ran.result, -1);
    EXPECT_EQ(ran.lines, "harness-spawn: no room for DTANK\n");
    // The object is created before a place is looked for, so an equal count shows that the failed
    // one was removed again; it must not stay tracked either.
    EXPECT_EQ(Technos.Count(), technos);
    EXPECT_EQ(harness::deploy_count, 0);
}

TEST_F(Orders, TrackingHoldsSixteenTypesAndTellsAGoneObject) {
    TechnoClass* harvester = Own_Nth("DHARV", 0);
    // T0 to T15 take up all sixteen slots. The names are made up, since tracking stores the word
    // without looking up a type.
    for (int i = 0; i < 16; i++) harness::Track(("T" + std::to_string(i)).c_str(), harvester);
    ASSERT_EQ(harness::deploy_count, 16);
    // A type that already has a slot gets its object replaced there: T3 stays at index 3 and no
    // slot is used up.
    harness::Track("T3", Own_Nth("DTANK", 0));
    EXPECT_EQ(harness::deploy_last[3], Own_Nth("DTANK", 0));
    // A seventeenth type is ordered but not tracked.
    Ran const ran = Order("deploy DHARV");
    EXPECT_EQ(ran.result, 1);
    EXPECT_EQ(ran.lines, "harness-deploy DHARV &@\n");
    EXPECT_EQ(OutList.Count, 1);
    EXPECT_EQ(harness::deploy_count, 16);
    for (int i = 0; i < 16; i++) EXPECT_STRNE(harness::deploy_type[i], "DHARV");
    // A slot whose object is no longer listed is gone.
    harness::Reset_State();
    // The address of a plain int stands for an object that was deleted. It is in no list, and
    // there is no TechnoClass behind it, so the lookup must compare addresses before it reads
    // anything through the pointer.
    int stale_storage = 0;
    harness::Track("DTANK", reinterpret_cast<TechnoClass*>(&stale_storage));
    bool gone = false;
    // Null comes with two meanings: gone set to true means the type was tracked but its object is
    // no longer listed, and gone left false means the type was never tracked.
    EXPECT_EQ(harness::Tracked_Object("DTANK", gone), nullptr);
    EXPECT_TRUE(gone);
    EXPECT_EQ(Order("deploy DTANK").lines, "harness-deploy: DTANK gone\n");
    // A tracked tank that is still the player's is the one deployed.
    harness::Reset_State();
    // The second tank is tracked on purpose: a plain search of the list would come up with the
    // first.
    harness::Track("DTANK", Own_Nth("DTANK", 1));
    gone = false;
    EXPECT_EQ(harness::Tracked_Object("DTANK", gone), Own_Nth("DTANK", 1));
    EXPECT_FALSE(gone);
}

// These orders run one after another in the same game and change it as they go, so units and
// buildings used by a later step must survive the earlier ones.
TEST_F(Orders, MoveSellKillProduceAndStorms) {
    TechnoClass* tank = Own_Nth("DTANK", 0);
    Cell const from = tank->Get_Cell();
    Ran const move = Order("move DTANK 2 -1");
    EXPECT_EQ(move.result, 1);
    EXPECT_EQ(move.lines, "harness-move DTANK &@\n");
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_MEGAMISSION);
    OutList.Clear();

    Ran const sell = Order("sell DEMOPOWR");
    EXPECT_EQ(sell.result, 1);
    EXPECT_EQ(sell.lines, "harness-sell DEMOPOWR &@\n");
    (void)from;

    // The pointer is fetched before the order, because afterwards the tank may be gone. The search
    // takes the first DTANK in the list and does not look at its house.
    TechnoClass* rival_tank = nullptr;
    for (int i = 0; i < Technos.Count() && rival_tank == nullptr; i++)
        if (std::strcmp(harness::Order_Type_Name(Technos[i]), "DTANK") == 0) rival_tank = Technos[i];
    Ran const kill = Order("kill DTANK");
    EXPECT_EQ(kill.result, 1);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix; the result value after it is left open.
    EXPECT_EQ(kill.lines.rfind("harness-kill DTANK result ", 0), 0u) << kill.lines;
    // The list is asked first: a tank that was destroyed and removed must not have its strength
    // read.
    EXPECT_TRUE(!harness::Is_Listed(rival_tank) || rival_tank->Strength <= 0);

    Ran const produce = Order("produce DEMOWEAP DTANK");
    EXPECT_EQ(produce.lines.rfind("harness-produce DEMOWEAP DTANK exit ", 0), 0u) << produce.lines;
    // The order remembers both the new object and the factory it came from.
    EXPECT_NE(harness::produced, nullptr);
    EXPECT_EQ(harness::produced_from, Own_Nth("DEMOWEAP", 0));

    HouseClass* rival = House_Named("DemoRival");
    // Both "bolt" and "stormstart" aim at the rival's first building, so one cell serves both
    // checks.
    Cell const storm = rival->Buildings[0]->Get_Cell();
    EXPECT_EQ(Order("bolt x").lines, "harness-bolt @" + Cell_Text(storm.X, storm.Y) + "\n");
    Ran const start = Order("stormstart");
    EXPECT_EQ(start.lines, "harness-stormstart @" + Cell_Text(storm.X, storm.Y) + " active\n");
    EXPECT_EQ(Order("stormend").lines, "harness-stormend active\n");
    // The first "stormend" ended the storm, so the second finds none, which is not an error.
    EXPECT_EQ(Order("stormend").lines, "harness-stormend none\n");
}

TEST_F(Orders, GoAndPlanMoveTheSelectionAndThiefAndWaveSetTheirParts) {
    // "go" and "plan" act on the current selection and return its size, so the two tanks have to
    // be selected first; with nothing selected both fail.
    ASSERT_EQ(Order("select DTANK all").result, 2);
    Ran const go = Order("go 2 0");
    EXPECT_EQ(go.result, 2);
    EXPECT_EQ(go.lines, "harness-go 2 units 2,0\n");
    // One event for each selected tank.
    EXPECT_EQ(OutList.Count, 2);
    Ran const plan = Order("plan 0 3");
    EXPECT_EQ(plan.result, 2);
    EXPECT_EQ(plan.lines, "harness-plan 2 units 0,3\n");

    EXPECT_EQ(Order("thief DGI").lines, "harness-thief DGI\n");
    // Stays false if no DGI type is listed, so a missing type fails the test too. The order sets
    // both flags on the type, so they hold for every soldier of it.
    bool thief = false;
    for (int i = 0; i < InfantryTypes.Count(); i++)
        if (std::strcmp(InfantryTypes[i]->ID_Name(), "DGI") == 0)
            thief = InfantryTypes[i]->Thief && InfantryTypes[i]->VehicleThief;
    EXPECT_TRUE(thief);

    // The waves are counted as a difference, so any that already exist don't matter.
    int const waves = Waves.Count();
    Ran const wave = Order("wave 0");
    EXPECT_EQ(wave.result, 1);
    EXPECT_EQ(wave.lines, "harness-wave 0 DTANK -> " +
                              std::string(harness::Order_Type_Name(PlayerPtr->Buildings[0])) + "\n");
    EXPECT_EQ(Waves.Count(), waves + 1);
}

TEST_F(Orders, ChatLightsBuildingAnimationsTimewarpAndBeaconMode) {
    EXPECT_EQ(Order("chat open").lines, "harness-chat open edit 1\n");
    EXPECT_EQ(Order("chat close").lines, "harness-chat close edit 0\n");
    // Taken as the starting count, since the test only claims that "add" brings one more.
    int const lights = SpotLights.Count();
    EXPECT_EQ(Order("lights").lines, "harness-lights " + std::to_string(lights) + "\n");
    EXPECT_EQ(Order("lights add").lines, "harness-lights " + std::to_string(lights + 1) + "\n");
    // An index out of range is refused without a line, before anything is hidden.
    Ran const outside = Order("banimhide DEMOYARD 21");
    EXPECT_EQ(outside.result, -1);
    EXPECT_EQ(outside.lines, "");
    EXPECT_EQ(Order("banimhide NOSUCH 0").result, -1);
    // A negative length is raised to 0, and length 0 must leave the effect idle; without a number
    // the order uses 60.
    EXPECT_EQ(Order("timewarp -5").lines, "harness-timewarp 0\n");
    EXPECT_EQ(ChronoScreenEffect::Status, int(ChronoScreenEffect::IDLE)) << "no frames start nothing";
    EXPECT_EQ(Order("timewarp").lines, "harness-timewarp 60\n");
    EXPECT_EQ(ChronoScreenEffect::Status, int(ChronoScreenEffect::SWIRLING_IN));
    EXPECT_EQ(ChronoScreenEffect::FramesLeft, 60);
    EXPECT_TRUE(Scen->InputLocked) << "the swirl holds the player's input";
    // Cut short, it swirls in, whitens, swirls out and gives the input back.
    ChronoScreenEffect::FramesLeft = ChronoScreenEffect::TotalFrames = 1;
    // The limit of 100 rounds makes an effect that never gets back to idle fail the check below
    // instead of hanging the test.
    for (int frame = 0; frame < 100 && ChronoScreenEffect::Status != ChronoScreenEffect::IDLE; ++frame)
        ChronoScreenEffect::Update();
    EXPECT_EQ(ChronoScreenEffect::Status, int(ChronoScreenEffect::IDLE));
    EXPECT_FALSE(Scen->InputLocked);
    // The command bar's beacon button: on when the player may place a beacon, off again after.
    bool const can = BeaconManager.CanPlaceBeacon(PlayerPtr->ID);
    EXPECT_EQ(Order("beaconmode").lines, std::string("harness-beaconmode ") + (can ? "on" : "off") + "\n");
    EXPECT_EQ(Map.IsPlaceBeaconMode, can);
    // The second order gives "off" both ways: it switches an active mode off, or is refused again.
    EXPECT_EQ(Order("beaconmode").lines, "harness-beaconmode off\n");
    EXPECT_FALSE(Map.IsPlaceBeaconMode);
}

TEST_F(Orders, NoiseAndCamoArmTheirChecks) {
    EXPECT_EQ(Order("noise 5").result, 5);
    EXPECT_EQ(harness::noise_frames, 5);
    // The frames still to run and the total start out equal.
    EXPECT_EQ(harness::noise_total, 5);
    // The negative length is raised to 0 but the order still succeeds and picks its unit. The -1
    // in camo_diff_frame is set by the order itself; a new game leaves 0 there.
    EXPECT_EQ(Order("camo DTANK -4").result, 1);
    EXPECT_EQ(harness::camo_frames, 0);
    EXPECT_EQ(harness::camo_diff_frame, -1);
    EXPECT_NE(harness::camo_unit, nullptr);
    EXPECT_EQ(Order("camo NOSUCH 5").result, -1);
}

TEST_F(Orders, TheExportedEntryWritesTheOrderLine) {
    testing::internal::CaptureStderr();
    // Called directly, not through Order, because the wrapper line is what is tested. The order
    // writes its own line first; the entry then adds the number it was given, the order text and
    // the result.
    int const result = qm_harness_run_order(250, "select DTANK all");
    std::string const lines = Own_Lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(result, 2);
    EXPECT_EQ(lines, "harness-select DTANK all: 2\nharness-order 250 select DTANK all: 2\n");
}
#else
// The runner of the other edition differs in what it reports: an unknown order writes a line here,
// and "hunt" and "where" print their findings.
TEST_F(Orders, BaseRunnerTable) {
    Cell const base = PlayerPtr->Buildings[0]->Get_Cell();
    TechnoClass* harvester = Own_Nth("DHARV", 0);
    // The expected lines are put together before the first row runs, since later rows spend, move
    // and spawn.
    Cell const at = Cell_Of(harvester->Center_Coord());
    std::string const where = "harness-where DHARV @" + Cell_Text(at.X, at.Y) + " s" +
                              std::to_string(harvester->Strength) + " m" +
                              std::to_string(harvester->Get_Mission()) + "\n";
    std::string const spawn = "harness-spawn DTANK h0 @" + Cell_Text(base.X - 3, base.Y - 3) + "\n";
    std::string const state = "harness-state " + std::string(Scen->FileName) + " money " +
                              std::to_string(PlayerPtr->Available_Money()) +
                              " timer - technos 13 win 0 lose 0\n";
    struct Row {
        char const* line;
        int result;
        std::string lines;
    };
    // The order of the rows matters: "count DTANK" and "state" must come before the spawn, which
    // adds a third tank, and "hunt" after it counts 8 + 1 = 9.
    Row const rows[] = {
        {"", 0, ""},
        {"frobnicate", -1, "harness: unknown order 'frobnicate'\n"},
        {"where DHARV", 1, where},
        {"where DGI2", -1, "harness-where DGI2 gone\n"},
        {"count DTANK", 2, "harness-count DTANK 2\n"},
        {"select DTANK", 1, "harness-select DTANK not selected\n"},
        {"draws", 1, "harness-draws ellipse 0 aaline 0 lasers 0\n"},
        {"supers", 1, "harness-supers\n"},
        {"state", 1, state},
        {"deploy DTANK", -1, "harness-deploy DTANK 0\n"},
        {"goto DTANK 12 12", 1, "harness-goto DTANK @12,12 2\n"},
        {"fire DTANK NOSUCH", -1, "harness-fire: no DTANK or no target NOSUCH\n"},
        {"spawn DTANK -3 -3", 1, spawn},
        // The tank the spawn row placed hunts too.
        {"hunt", 9, "harness-hunt 9\n"},
        {"list", -1, "harness: unknown order 'list'\n"},
        {"train DEMOYARD", -1, "harness-train: no type DEMOYARD\n"},
        {"super 0 enemy", -1, "harness-super: no super weapon 0 or no enemy building\n"},
        {"super 0 home 1 1", -1, "harness-super: no super weapon 0 or no home\n"},
        {"super -1 5 5", -1, "harness-super: no super weapon -1\n"},
        {"chat open", 1, "harness-chat open edit 1\n"},
        {"chat close", 1, "harness-chat close edit 0\n"},
    };
    for (Row const& row : rows) {
        Ran const ran = Order(row.line);
        EXPECT_EQ(ran.result, row.result) << "'" << row.line << "'";
        EXPECT_EQ(ran.lines, row.lines) << "'" << row.line << "'";
    }
    // Emptied so that the only event left to check is the one from "train".
    OutList.Clear();
    Ran const train = Order("train DTANK");
    EXPECT_EQ(train.result, 1);
    EXPECT_EQ(train.lines, "harness-train DTANK\n");
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PRODUCE);
    Ran const fire = Order("fire DTANK DTANK");
    EXPECT_EQ(fire.result, 1);
    // Only the start of the line is fixed; the target's strength follows the "s".
    EXPECT_EQ(fire.lines.rfind("harness-fire DTANK -> DTANK s", 0), 0u) << fire.lines;
    EXPECT_NE(harness::shoot_target, nullptr);
    EXPECT_NE(harness::shoot_target->House, PlayerPtr);
}

// Hunt leaves out the "TANY" and "ENGINEER" types and every type that deploys into a building:
// the demo's soldier type renamed each way in turn, then its tanks made to deploy. The hunt is
// the queued mission.
TEST_F(Orders, BaseHuntLeavesOutTanyEngineersAndDeployers) {
    // Counts the player's placed objects of a type; the numbers taken here are what each hunt is
    // expected to lose.
    auto players = [](char const* type) {
        int count = 0;
        for (int i = 0; i < Technos.Count(); i++)
            if (Technos[i]->House == PlayerPtr && !Technos[i]->IsInLimbo &&
                std::strcmp(harness::Order_Type_Name(Technos[i]), type) == 0)
                count++;
        return count;
    };
    // Looks at the queued mission, because no frame runs between the order and the check, so the
    // units have not yet taken it up.
    auto hunting = [](char const* type) {
        int count = 0;
        for (int i = 0; i < Technos.Count(); i++)
            if (Technos[i]->House == PlayerPtr &&
                std::strcmp(harness::Order_Type_Name(Technos[i]), type) == 0 &&
                Technos[i]->MissionQueue == MISSION_HUNT)
                count++;
        return count;
    };
    TechnoClass* soldier = Own_Nth("DGI", 0);
    TechnoClass* tank = Own_Nth("DTANK", 0);
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(tank, nullptr);
    // The type object is shared by all units of that type, so one change to it reaches every
    // soldier or tank at once.
    auto* soldiers = const_cast<TechnoTypeClass*>(soldier->Techno_Type_Class());
    auto* tanks = const_cast<TechnoTypeClass*>(tank->Techno_Type_Class());
    int const gis = players("DGI"), dtanks = players("DTANK");
    ASSERT_GT(gis, 0);
    ASSERT_EQ(dtanks, 2);
    Ran const all = Order("hunt");
    // The full count with nothing left out, from which the later hunts are worked out by
    // subtraction.
    int const everyone = all.result;
    // Shows that the soldiers do hunt under their own name; without this, the zero found further
    // down would prove nothing.
    EXPECT_EQ(hunting("DGI"), gis);
    for (char const* name : {"TANY", "ENGINEER"}) {
        SCOPED_TRACE(name);
        // The hunt before left MISSION_HUNT queued, so it is overwritten with guard; otherwise a
        // unit that was skipped would still look like a hunter.
        for (int i = 0; i < Technos.Count(); i++)
            if (Technos[i]->House == PlayerPtr) Technos[i]->QueueMission(MISSION_GUARD, false);
        // Written into the type's own buffer, so a name used here has to fit it.
        std::strcpy(soldiers->IDName, name);
        Ran const ran = Order("hunt");
        // Counted before the old name is put back, because the lambda finds the soldiers by the
        // name they have now.
        int const left_out = hunting(name);
        std::strcpy(soldiers->IDName, "DGI");
        EXPECT_EQ(ran.result, everyone - gis);
        EXPECT_EQ(ran.lines, "harness-hunt " + std::to_string(everyone - gis) + "\n");
        EXPECT_EQ(left_out, 0);
    }
    ASSERT_GT(BuildingTypes.Count(), 0);
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i]->House == PlayerPtr) Technos[i]->QueueMission(MISSION_GUARD, false);
    BuildingTypeClass* const kept = tanks->DeploysInto;
    // The first building type will do, as the hunt only needs to see that the tanks deploy into
    // something; the ASSERT above makes sure there is one.
    tanks->DeploysInto = BuildingTypes[0];
    Ran const deployers = Order("hunt");
    int const tanks_hunting = hunting("DTANK");
    tanks->DeploysInto = kept;
    // The two tanks drop out and the rest still hunt: 8 - 2 = 6 on the untouched demo map.
    EXPECT_EQ(deployers.result, everyone - dtanks);
    EXPECT_EQ(tanks_hunting, 0);
}
#endif

// Every object the harness remembers belongs to the game it watched: a new game in the same
// process (or a loaded one, which clears the same way) starts with nothing watched, tracked,
// produced or armed, where a remembered address could name an object of the next game.
TEST_F(Orders, ANewGameStartsWithNothingWatchedTrackedProducedOrArmed) {
    TechnoClass* tank = Own_Nth("DTANK", 0);
    ASSERT_NE(tank, nullptr);
    // From here on each piece of state is given a value other than its cleared one, so that a
    // field the clearing forgets is noticed below.
    harness::Track("DTANK", tank);
    harness::shoot_target = tank;
    std::snprintf(harness::shoot_type, sizeof harness::shoot_type, "%s", "DTANK");
    harness::watching = harness::killed = true;
    harness::produced = harness::produced_from = tank;
    harness::camo_unit = tank;
    harness::camo_frames = harness::camo_created = harness::camo_seen = 7;
    // An entry inside the array, so clearing only the first one would not be enough.
    harness::camo_kept[3] = true;
    harness::camo_diff_max = harness::camo_diff_frame = 9;
    harness::noise_frames = harness::noise_total = harness::noise_max = 5;
    testing::internal::CaptureStderr();
    // The harness is not reset by hand: starting the scenario has to do it. After this call the
    // tank belongs to the old game, so its pointer must not be followed any more.
    bool const started = Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE);
    std::string const output = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << output;
    EXPECT_EQ(harness::shoot_target, nullptr);
    EXPECT_STREQ(harness::shoot_type, "");
    EXPECT_FALSE(harness::watching);
    EXPECT_FALSE(harness::killed);
    EXPECT_EQ(harness::deploy_count, 0);
    EXPECT_EQ(harness::deploy_last[0], nullptr);
    EXPECT_STREQ(harness::deploy_type[0], "");
    EXPECT_EQ(harness::produced, nullptr);
    EXPECT_EQ(harness::produced_from, nullptr);
    EXPECT_EQ(harness::camo_unit, nullptr);
    EXPECT_EQ(harness::camo_frames, 0);
    EXPECT_EQ(harness::camo_created, 0);
    EXPECT_EQ(harness::camo_seen, 0);
    EXPECT_FALSE(harness::camo_kept[3]);
    EXPECT_EQ(harness::camo_diff_max, 0);
    EXPECT_EQ(harness::camo_diff_frame, 0);
    EXPECT_EQ(harness::noise_frames, 0);
    EXPECT_EQ(harness::noise_total, 0);
    EXPECT_EQ(harness::noise_max, 0);
    bool gone = false;
    // The name was tracked before the restart, so this lookup shows that the entry itself went
    // away; had only its object vanished, gone would come back true.
    EXPECT_EQ(harness::Tracked_Object("DTANK", gone), nullptr);
    EXPECT_FALSE(gone) << "nothing tracked, so nothing gone";
}
