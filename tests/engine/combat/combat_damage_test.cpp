// The damage of one hit against known answers and the python model, and the blasts: the cells a
// spread scans, the objects it hurts and in what order, walls, the animation and the flash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "effects/spotlight.h"
#include "buildings/builtype.h"
#include "combat/combat.h"
#include "combat/warhead.h"
#include "effects/anim.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "effects/animtype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "display/tactical.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "techno/techno.h"
#include "units/atracker.h"
#include "units/unittype.h"
#include "tests/engine/combat/recording_tree.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace combat_damage_test {

// What was made untargetable, in order, told by the techno layer's hook.
DynamicVectorClass<AbstractClass const*> UntargetableCalls;
// Installed as Untargetable_Hook by Crowd::SetUp. It only stores the pointer and never reads
// through it. The list outlives a single test, so whoever counts its entries clears it first.
void Record_Untargetable(AbstractClass const* thing) {
    UntargetableCalls.Add(thing);
}

using tv2test::RecordingTree;
using tv2test::TreeHit;

// Base of the other fixtures here. It gives the simplest warhead to reason about: a spread of one
// cell (256 leptons), half the damage left at that distance, and every armour taking the full
// share. A test then changes just the value it is about.
struct Damage : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Rule->MaxDamage = 1000;
        // The scenario has to exist before any damage call, because the inert switch and the
        // random generator are both read from it. TearDown deletes it and nulls the global before
        // the base fixture is taken down.
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        Warhead = WarheadTypeClass::Find_Or_Make("DBLAST");
        Warhead->CellSpread = 1.0f;
        Warhead->PercentAtMax = 0.5f;
        // All armours start at 1.0, so a percentage set for one armour in a test is the only one
        // that can change the result.
        for (double& v : Warhead->Verses) v = 1.0;
    }
    void TearDown() override {
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }
    WarheadTypeClass* Warhead = nullptr;
};

// A percentage as the rules reader stores it.
double Percent(int p) {
    // Goes through the reader's own parser instead of dividing by 100, so the stored value carries
    // the same rounding as one read from rules text. The known answers depend on it: 100 at 90%
    // gives 89, not 90, because the product falls just short and is truncated.
    return double(WarheadTypeClass::_Parse_Percentage((std::to_string(p) + "%").c_str()));
}

// With half the damage left at 256 leptons, 100 falls on a straight line: at 128 it is 50 + 50 *
// 128 / 256 = 75, and at 300 it is 50 - 50 * 44 / 256 = 41, so the line runs on past the spread
// until it reaches zero at 512. At 600 it would be negative and is held at 0. Damage of 5000 is
// cut to MaxDamage, 1000. Negative damage skips both the line and the armour: -20 arrives whole up
// to 7 leptons, even at 0%, and is nothing from 8 on.
TEST_F(Damage, TheFallOffLineAndTheArmourPercentageGiveTheKnownAnswers) {
    struct Case {
        int damage, percent;
        std::vector<int> distances, want;
    } const cases[] = {
        {100, 100, {0, 100, 128, 256, 300, 512, 600}, {100, 80, 75, 50, 41, 0, 0}},
        {100, 90, {0, 100, 128, 256, 300, 512, 600}, {89, 71, 67, 44, 36, 0, 0}},
        {60, 100, {0, 100, 128, 181, 256}, {60, 48, 45, 38, 30}},
        {60, 90, {0, 100, 128, 181, 256}, {53, 43, 40, 34, 26}},
        {60, 70, {0, 100, 128, 181, 256}, {41, 33, 31, 26, 20}},
        {15, 90, {0}, {13}},
        {15, 70, {0}, {10}},
        {15, 25, {0}, {3}},
        {5000, 100, {0}, {1000}},
        {-20, 100, {0, 7, 8, 100}, {-20, -20, 0, 0}},
        {-20, 0, {0}, {-20}},
        {0, 100, {0}, {0}},
    };
    for (Case const& c : cases) {
        Warhead->Verses[ARMOR_HEAVY] = Percent(c.percent);
        for (size_t i = 0; i < c.distances.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << c.damage << " at " << c.distances[i] << ", " << c.percent << "%");
            EXPECT_EQ(Modify_Damage(c.damage, Warhead, ARMOR_HEAVY, c.distances[i]), c.want[i]);
        }
    }
    // Without a warhead there is no armour table to read, and the answer is 0. The inert scenario
    // below gives 0 as well, with the same arguments that otherwise give full damage.
    EXPECT_EQ(Modify_Damage(100, nullptr, ARMOR_HEAVY, 0), 0);
    Scen->Special.IsInert = true;
    EXPECT_EQ(Modify_Damage(100, Warhead, ARMOR_HEAVY, 0), 0);
}

TEST_F(Damage, NoFallOffAtFullShareAndTheHugeProductIsHeldBeforeTheCut) {
    // With the share at the edge equal to the share at the centre the line is flat, so even 5000
    // leptons, far past the one-cell spread, leaves 100 untouched. Modify_Damage itself does not
    // cut off at the spread.
    Warhead->PercentAtMax = 1.0f;
    EXPECT_EQ(Modify_Damage(100, Warhead, ARMOR_NONE, 200), 100);
    EXPECT_EQ(Modify_Damage(100, Warhead, ARMOR_NONE, 5000), 100);
    Warhead->Verses[ARMOR_NONE] = 0.0;
    EXPECT_EQ(Modify_Damage(100, Warhead, ARMOR_NONE, 0), 0);
    // 2e9 times three passes the int range: held at the top, then cut to the rules maximum.
    Warhead->Verses[ARMOR_NONE] = 3.0;
    EXPECT_EQ(Modify_Damage(2000000000, Warhead, ARMOR_NONE, 0), 1000);
    // With the rules maximum raised to the largest int, the cut no longer hides the first limit:
    // 6e9 must come out as 2147483647 and not as a wrapped number.
    Rule->MaxDamage = 2147483647;
    EXPECT_EQ(Modify_Damage(2000000000, Warhead, ARMOR_NONE, 0), 2147483647);
}

// Reads one unsigned field in decimal. A failed read is not reported here but stays as the
// stream's fail state, which the caller tests once after the whole row.
std::uint32_t Word(std::istringstream& in) {
    std::uint64_t v = 0;
    in >> v;
    return std::uint32_t(v);
}

TEST_F(Damage, TwentyThousandSeededRowsEqualThePythonModel) {
    // MaxDamage is handed over so that the model cuts at the same ceiling as the engine; changing
    // it in the fixture needs no change in the model's arguments.
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/python3", DAMAGE_MODEL, "20000", "92", std::to_string(Rule->MaxDamage)});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    int rows = 0, wrong = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int damage = 0, armour = 0, distance = 0, want = 0;
        std::uint64_t verses_bits = 0;
        in >> damage;
        // The two declarators are initialised from left to right, so the spread is read before the
        // share at the edge. Passing both reads as arguments of one call would lose that order.
        std::uint32_t const spread_bits = Word(in), pam_bits = Word(in);
        in >> verses_bits >> armour >> distance >> want;
        ASSERT_FALSE(in.fail()) << line;
        // The floating-point values travel as integer bit patterns and are copied back byte for
        // byte. Decimal text could round a value, and a one-bit difference is enough to move a
        // truncated result by one.
        std::memcpy(&Warhead->CellSpread, &spread_bits, 4);
        std::memcpy(&Warhead->PercentAtMax, &pam_bits, 4);
        std::memcpy(&Warhead->Verses[armour], &verses_bits, 8);
        int const got = Modify_Damage(damage, Warhead, ArmorType(armour), distance);
        // The counter goes up on mismatches only, since the right side of && is skipped when the
        // values agree. The first ten are printed; the rest are still counted.
        if (got != want && ++wrong <= 10) ADD_FAILURE() << line << " -> " << got;
        ++rows;
    }
    // Guards the check below: a model that printed nothing would leave no wrong rows and would
    // otherwise pass.
    EXPECT_EQ(rows, 20000);
    EXPECT_EQ(wrong, 0);
}

// The radius is the spread plus 0.99, truncated: 0.25 gives 1.24, radius 1 and 9 cells; 1.5 gives
// 2.49, radius 2 and 21 cells; 0 stays at radius 0, the single centre cell. Radii are held between
// 0 and 11, so -3 scans 1 cell and 40 scans 369.
TEST(ExplosionCells, TheSpreadPicksTheRingAndIsHeldWithinTheTables) {
    struct Case {
        float spread;
        int cells;
    } const cases[] = {{0.0f, 1},  {0.25f, 9},   {0.5f, 9},     {1.0f, 9},    {1.5f, 21},
                       {2.5f, 37}, {11.0f, 369}, {11.01f, 369}, {40.0f, 369}, {-3.0f, 1}};
    for (Case const& c : cases) EXPECT_EQ(Explosion_Cell_Count(c.spread), c.cells) << c.spread;
    // 11.01 is 11.0100002 in single precision: plus 0.99 in double it reaches radius 12.
    EXPECT_GT(double(11.01f) + 0.99, 12.0);
}

// Adds a map, a terrain type for the recording trees and a capture of stderr to the damage
// fixture. Blasts report through the shared hits vector, and its order is part of what is tested.
struct Blasts : Damage {
    void SetUp() override {
        Damage::SetUp();
        tv2test::Make_Map(30, 60);
        GameActive = true;
        ScenarioInit = 1;
        Kind = TerrainTypeClass::Find_Or_Make("DRECTREE");
        // Googletest allows one stderr capture at a time, and TearDown collects this one. A test
        // that reads the capture midway has to start a new one before it ends.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        while (Terrains.Count() > 0) delete Terrains[Terrains.Count() - 1];
        // The trees go and the deferred deletions run while the cells still exist, because cells
        // link to the objects standing on them. The cells are freed next, and the scenario goes
        // last, in the base TearDown.
        Process_Deferred_Deletion();
        Logic.Clear();
        GameActive = false;
        ScenarioInit = 0;
        Map.Free_Cells();
        Damage::TearDown();
    }
    // The tree is not deleted by the test that makes it: TearDown empties the Terrains list. All
    // trees of a test write to the same hits vector.
    RecordingTree* Tree(int x, int y) { return new RecordingTree(Kind, Cell(short(x), short(y)), &hits); }
    // A cell is 256 leptons wide and its middle lies 128 in, so cell (20, 20) gives (5248, 5248)
    // at ground height.
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    TerrainTypeClass* Kind = nullptr;
    // Filled in the order the engine deals damage and never emptied by the blast itself. A test
    // that fires several blasts and looks at them one by one clears it in between.
    std::vector<TreeHit> hits;
    std::string log;
};

TEST_F(Blasts, EveryObjectOfTheRingIsHitInRingOrderWithItsOwnDistance) {
    Warhead->CellSpread = 1.5f;
    // The ring order of radius 2 picks these cells among the 21; two corners lie outside it.
    int const cx = 20, cy = 20;
    // Filled row by row, so the tree at offset (x, y) sits at index (y + 2) * 5 + (x + 2). The
    // lookup in the oracle below relies on this order.
    std::vector<RecordingTree*> trees;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) trees.push_back(Tree(cx + dx, cy + dy));
    // The point is moved off the middle of the cell by different amounts in x and y. From the
    // exact centre, mirrored cells would have equal distances, and a mix-up between two of them
    // would not show.
    Coord const point(Centre(cx, cy).X + 40, Centre(cx, cy).Y - 30, 0);
    EXPECT_EQ(Explosion_Damage(point, 200, nullptr, Warhead, true, nullptr), EXPLOSION_DAMAGED);

    // The oracle: walk the ring table by hand, keep each tree its own distance allows.
    std::vector<std::pair<RecordingTree*, int>> want;
    // Spread 1.5 scans radius 2, so the oracle takes the first RadiusCount[2] offsets of the
    // table, in table order.
    for (int i = 0; i < MapClass::RadiusCount[2]; ++i) {
        Cell const off = MapClass::RadiusOffset[i];
        // Offsets beyond the 5 by 5 block have no tree, and their index would fall outside the
        // vector or on the wrong tree.
        if (std::abs(off.X) > 2 || std::abs(off.Y) > 2) continue;
        RecordingTree* tree = trees[(off.Y + 2) * 5 + (off.X + 2)];
        Coord const at = tree->Target_Coord();
        double const dx = at.X - point.X, dy = at.Y - point.Y, dz = at.Z - point.Z;
        int const distance = int(std::sqrt(dx * dx + dy * dy + dz * dz));
        // 384 is the spread in leptons, 1.5 * 256. A cell may belong to the ring while its tree is
        // still too far from the off-centre point.
        if (distance <= 384) want.push_back({tree, distance});
    }
    // Has to stop the test on a mismatch, since the loop below indexes want by the positions of
    // hits.
    ASSERT_EQ(hits.size(), want.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].Tree, static_cast<void const*>(want[i].first)) << i;
        // The table square root may differ from the library's in the last step.
        EXPECT_NEAR(hits[i].Distance, want[i].second, 1) << i;
        EXPECT_EQ(hits[i].Damage, 200) << "a copy of the raw damage; Take_Damage scales it";
        EXPECT_EQ(hits[i].Warhead, Warhead);
    }
    // Of the 25 trees some must have been spared; a blast that simply hit the whole block would
    // fail here.
    EXPECT_LT(hits.size(), size_t(25));
}

// Each refusal uses the same tree and point as the blast at the end that does hurt it, so the
// empty list cannot come from a badly placed tree.
TEST_F(Blasts, NothingHappensWithoutDamageWarheadOrInAnInertScenario) {
    Tree(20, 20);
    EXPECT_EQ(Explosion_Damage(Centre(20, 20), 0, nullptr, Warhead, true, nullptr), EXPLOSION_NOTHING);
    EXPECT_EQ(Explosion_Damage(Centre(20, 20), 50, nullptr, nullptr, true, nullptr), EXPLOSION_NOTHING);
    Scen->Special.IsInert = true;
    EXPECT_EQ(Explosion_Damage(Centre(20, 20), 50, nullptr, Warhead, true, nullptr), EXPLOSION_NOTHING);
    EXPECT_TRUE(hits.empty());
    Scen->Special.IsInert = false;
    // Out of reach: a blast three cells off with a one-cell spread hurts nothing.
    EXPECT_EQ(Explosion_Damage(Centre(23, 20), 50, nullptr, Warhead, true, nullptr), EXPLOSION_NOTHING);
    // The hits are not cleared in this test, so the single entry checked next counts over all the
    // blasts above, and the last one alone contributed.
    EXPECT_EQ(Explosion_Damage(Centre(20, 20), 50, nullptr, Warhead, true, nullptr), EXPLOSION_DAMAGED);
    ASSERT_EQ(hits.size(), 1u);
}

TEST_F(Blasts, ASpreadBeyondTheTablesIsToldOnceAndScansRadiusEleven) {
    Warhead->CellSpread = 30.0f;
    Explosion_Damage(Centre(15, 30), 50, nullptr, Warhead, true, nullptr);
    Explosion_Damage(Centre(15, 30), 50, nullptr, Warhead, true, nullptr);
    // This takes the output of the capture begun in SetUp. The new capture on the next line comes
    // before any ASSERT, so TearDown has one to collect even if the test leaves early.
    std::string const said = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    size_t const first = said.find("combat: DBLAST: CellSpread 30");
    ASSERT_NE(first, std::string::npos) << said;
    // The search resumes one character after the first match, so the second blast with the same
    // warhead must not have repeated the message.
    EXPECT_EQ(said.find("combat: DBLAST", first + 1), std::string::npos) << said;
}

TEST_F(Blasts, TheWideAreaScalesEachCellByItsDistanceInCells) {
    // With no spread, each of the small blasts that make up the wide area reaches its own cell
    // only, and a tree's damage can be read as the share of its cell.
    Warhead->CellSpread = 0.0f;
    RecordingTree* middle = Tree(20, 20);
    RecordingTree* side = Tree(21, 20);
    RecordingTree* corner = Tree(21, 21);
    RecordingTree* far_side = Tree(22, 20);
    // The radius is in leptons: 512 / 256 is a reach of 2 cells. For the corner at (1, 1) the
    // distance 1.41 counts as 1 cell, which is why it takes 50 like the side.
    Wide_Area_Damage(Centre(20, 20), 512, 100, nullptr, Warhead);
    // Reach 2: the centre takes 100, u = 1 half of it, u = 2 all of it; (1, 1) has u = 1 too.
    auto taken = [&](RecordingTree* tree) {
        // Returns the first hit on the tree, or -1 when there is none. A second hit on the same
        // tree would go unnoticed here; the total of four at the end rules it out.
        for (auto const& hit : hits)
            if (hit.Tree == tree) return hit.Damage;
        return -1;
    };
    EXPECT_EQ(taken(middle), 100);
    EXPECT_EQ(taken(side), 50);
    EXPECT_EQ(taken(corner), 50);
    EXPECT_EQ(taken(far_side), 100);
    EXPECT_EQ(hits.size(), 4u);
}

// Builds on Damage and not on Blasts, so there is no map by default; the splash test makes and
// frees its own.
struct ExplosionAnims : Damage {
    void SetUp() override {
        Damage::SetUp();
        for (char const* name : {"DEX1", "DEX2", "DEX3", "DSPL1", "DSPL2"}) AnimTypeClass::Find_Or_Make(name);
        // The order of these three additions matters, because the tests expect the damage to
        // select an entry by its position in the list.
        Warhead->AnimList.Add(AnimTypeClass::Find_Or_Make("DEX1"));
        Warhead->AnimList.Add(AnimTypeClass::Find_Or_Make("DEX2"));
        Warhead->AnimList.Add(AnimTypeClass::Find_Or_Make("DEX3"));
    }
};

// The index is damage / 25, held at the last entry: 24 gives 0, 25 and 49 give 1, 50 gives 2, and
// 5000 would give 200 but stays at 2. Zero damage, a missing warhead and an empty list all give no
// animation.
TEST_F(ExplosionAnims, TheDamagePicksTheEntryInStepsOf25) {
    struct Case {
        int damage;
        char const* name;
    } const cases[] = {{1, "DEX1"}, {24, "DEX1"}, {25, "DEX2"}, {49, "DEX2"}, {50, "DEX3"}, {5000, "DEX3"}};
    Coord const point(1000, 1000, 0);
    for (Case const& c : cases) {
        AnimTypeClass* got = Combat_Anim(c.damage, Warhead, LAND_CLEAR, point);
        ASSERT_NE(got, nullptr) << c.damage;
        EXPECT_STREQ(got->IDName, c.name) << c.damage;
    }
    EXPECT_EQ(Combat_Anim(0, Warhead, LAND_CLEAR, point), nullptr);
    EXPECT_EQ(Combat_Anim(30, nullptr, LAND_CLEAR, point), nullptr);
    // A pulse warhead picks its entry by a draw, whatever the damage.
    Warhead->EMEffect = true;
    for (unsigned seed : {3u, 0x1234u, 99u}) {
        Scen->RandomNumber = Random2Class(seed);
        // The generator is copied after seeding and before the call, so the copy replays the very
        // draw that Combat_Anim makes. The bounds 0 and 2 are both included and cover the three
        // entries.
        Random2Class oracle = Scen->RandomNumber;
        EXPECT_EQ(Combat_Anim(1, Warhead, LAND_CLEAR, point), Warhead->AnimList[oracle(0, 2)]) << seed;
    }
    Warhead->EMEffect = false;
    // The lightning warhead shows the storm's bolt.
    Rule->LightningWarhead = Warhead;
    Rule->WeatherConBoltExplosion = AnimTypeClass::Find_Or_Make("DSPL2");
    // Damage of 30 would pick DEX2 from the list; being the storm's warhead takes precedence over
    // that. The match is dropped again before the list is emptied, so that the next null comes
    // from the empty list.
    EXPECT_EQ(Combat_Anim(30, Warhead, LAND_CLEAR, point), Rule->WeatherConBoltExplosion);
    Rule->LightningWarhead = nullptr;
    Warhead->AnimList.Clear();
    EXPECT_EQ(Combat_Anim(30, Warhead, LAND_CLEAR, point), nullptr);
    EXPECT_EQ(Get_Explosion_Z(point), -15);
}

TEST_F(ExplosionAnims, ConventionalShotsSplashOnWaterButNotOnABridge) {
    // The map is needed here because the bridge test reads the flags of the cell under the point.
    tv2test::Make_Map(30, 60);
    Rule->SplashList.Add(AnimTypeClass::Find_Or_Make("DSPL1"));
    Rule->SplashList.Add(AnimTypeClass::Find_Or_Make("DSPL2"));
    Warhead->Conventional = true;
    Coord const point(20 * 256 + 128, 20 * 256 + 128, 0);
    // The splash list moves in steps of 35, not 25: 34 gives entry 0, 35 and 69 give entry 1, and
    // 900 is held at the last of the two.
    struct Case {
        int damage;
        char const* name;
    } const cases[] = {{1, "DSPL1"}, {34, "DSPL1"}, {35, "DSPL2"}, {69, "DSPL2"}, {900, "DSPL2"}};
    for (Case const& c : cases) {
        AnimTypeClass* got = Combat_Anim(c.damage, Warhead, LAND_WATER, point);
        ASSERT_NE(got, nullptr) << c.damage;
        EXPECT_STREQ(got->IDName, c.name) << c.damage;
    }
    Warhead->Conventional = false;
    // Without the conventional flag the water is ignored and the warhead's own list applies: 30 /
    // 25 is entry 1, DEX2. The bridge case below lands on the same entry for the same reason.
    EXPECT_STREQ(Combat_Anim(30, Warhead, LAND_WATER, point)->IDName, "DEX2");
    Warhead->Conventional = true;
    Map[point].Flags |= CellClass::FLAG_BRIDGE_HERE;
    EXPECT_STREQ(Combat_Anim(30, Warhead, LAND_WATER, point)->IDName, "DEX2");
    Map[point].Flags &= ~unsigned(CellClass::FLAG_BRIDGE_HERE);
    // A conventional shot on open water with no splash listed shows nothing at all; it does not
    // fall back to the warhead's own list.
    Rule->SplashList.Clear();
    EXPECT_EQ(Combat_Anim(30, Warhead, LAND_WATER, point), nullptr);
    Map.Free_Cells();
}

TEST_F(Damage, TheLightSizeAndWhenThereIsNone) {
    // The detail level and the frame rates are globals shared with other tests, so they are saved
    // here and written back at the end.
    int const detail = Options.DetailLevel;
    Options.DetailLevel = 2;
    int const rate = FPSCounter::CurrentFrameRate;
    int const minimum = Detail::MinFrameRate;
    Detail::MinFrameRate = 15;
    FPSCounter::CurrentFrameRate = 1000;
    Warhead->Bright = true;
    Warhead->CombatLightSize = 0.0f;
    // With CombatLightSize at zero the size is damage / 4 held between 21 and 63: 40 would give 10
    // and is raised to 21, 100 gives 25, 252 gives exactly 63, and 400 would give 100 and is cut
    // to 63.
    EXPECT_EQ(Combat_Light_Size(40, Warhead, false, 0), 21);
    EXPECT_EQ(Combat_Light_Size(84, Warhead, false, 0), 21);
    EXPECT_EQ(Combat_Light_Size(100, Warhead, false, 0), 25);
    EXPECT_EQ(Combat_Light_Size(160, Warhead, false, 0), 40);
    EXPECT_EQ(Combat_Light_Size(252, Warhead, false, 0), 63);
    EXPECT_EQ(Combat_Light_Size(400, Warhead, false, 0), 63);
    // The flash is a listed spot of that size carrying the caller's flags.
    Combat_Lighting(Coord(300, 400, 0), 100, Warhead, false, 4);
    // Stops the test if no spot was listed, since the next lines index the first one.
    ASSERT_EQ(SpotLights.Count(), 1);
    EXPECT_EQ(SpotLights[0]->Size, 25);
    EXPECT_EQ(SpotLights[0]->Flags, 4);
    EXPECT_EQ(SpotLights[0]->Location, Coord(300, 400, 0));
    delete SpotLights[0];
    Warhead->CombatLightSize = 0.5f;
    // A CombatLightSize above zero replaces the damage: 0.5 * 63 is 31.5, truncated to 31,
    // although damage of 400 would give 63. The value 3.0 below is held at 63 even for no damage.
    EXPECT_EQ(Combat_Light_Size(400, Warhead, false, 0), 31);
    Warhead->CombatLightSize = 3.0f;
    EXPECT_EQ(Combat_Light_Size(0, Warhead, false, 0), 63);
    Warhead->Bright = false;
    // -1 means no light. A warhead that is not bright gets one only when the caller forces it, and
    // the forced 63 still comes from the CombatLightSize of 3.0 set above.
    EXPECT_EQ(Combat_Light_Size(40, Warhead, false, 0), -1);
    EXPECT_EQ(Combat_Light_Size(40, Warhead, true, 0), 63) << "forced";
    EXPECT_EQ(Combat_Light_Size(40, nullptr, true, 0), -1) << "forced without a warhead";
    // Too slow: only a flag in the low four bits brings the light back.
    FPSCounter::CurrentFrameRate = 0;
    EXPECT_EQ(Combat_Light_Size(40, Warhead, true, 0), -1);
    EXPECT_EQ(Combat_Light_Size(40, Warhead, true, 2), 63);
    EXPECT_EQ(Combat_Light_Size(40, Warhead, true, 0x10), -1);
    // A low detail level shuts the light off just like a slow frame rate. The rate is raised again
    // first, so this is the only reason left, and flag 8, within the low four bits, overrides it
    // too.
    Options.DetailLevel = 0;
    FPSCounter::CurrentFrameRate = 1000;
    EXPECT_EQ(Combat_Light_Size(40, Warhead, true, 0), -1);
    EXPECT_EQ(Combat_Light_Size(40, Warhead, true, 8), 63);
    FPSCounter::CurrentFrameRate = rate;
    Detail::MinFrameRate = minimum;
    FPSCounter::ReducedEffects = false;
    Options.DetailLevel = detail;
}

} // namespace combat_damage_test

namespace combat_damage_test {

using tv2test::RecordingUnit;

// Adds a house, a vehicle type and the untargetable hook to the blast fixture. Units made through
// Unit belong to the fixture.
struct Crowd : Blasts {
    void SetUp() override {
        Blasts::SetUp();
        Own = new HouseClass(nullptr);
        Tank = UnitTypeClass::Find_Or_Make("DRECTANK");
        UntargetableCalls.Clear();
        Untargetable_Hook = &Record_Untargetable;
    }
    void TearDown() override {
        // Units go before the animations, and the house goes after both, because the units were
        // built as its property. Only then does the base fixture remove the trees and the map.
        for (RecordingUnit* unit : units) delete unit;
        units.clear();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        Process_Deferred_Deletion();
        delete Own;
        Blasts::TearDown();
    }
    // Builds a vehicle of whatever type Tank holds at that moment, so a test can change the kind
    // by assigning Tank first. The returned pointer stays owned by the units vector and must not
    // be deleted by the test.
    RecordingUnit* Unit(Coord const& at) {
        units.push_back(new RecordingUnit(Tank, Own, at, &hits));
        return units.back();
    }
    // Compares addresses only, so it serves trees and vehicles alike and does not read through the
    // pointer.
    bool Hit(void const* thing) const {
        for (TreeHit const& hit : hits)
            if (hit.Tree == thing) return true;
        return false;
    }
    HouseClass* Own = nullptr;
    UnitTypeClass* Tank = nullptr;
    std::vector<RecordingUnit*> units;
};

TEST_F(Crowd, ACurtainedTankCloseToANarrowBlastNullifiesIt) {
    // The barrel serves as a probe: it is removed when the blast gets as far as the overlay step,
    // so its presence afterwards tells whether the blast was stopped early.
    OverlayTypeClass* barrel = OverlayTypeClass::Find_Or_Make("DRECBARL");
    barrel->Explodes = true;
    CellClass& middle = Map[Cell(20, 20)];
    RecordingUnit* tank = Unit(Centre(20, 20));
    tank->Curtained = true;
    RecordingTree* tree = Tree(20, 20);
    // 84 leptons from the tank is the last distance at which the curtain stops the blast; the
    // second blast below, at 85, is the first one it lets through.
    Coord const point(Centre(20, 20).X + 84, Centre(20, 20).Y, 0);
    Warhead->CellSpread = 0.5f;
    middle.OverlayTypeIndex = OverlayTypes.ID(barrel);
    EXPECT_EQ(Explosion_Damage(point, 50, nullptr, Warhead, true, nullptr), EXPLOSION_NULLIFIED);
    ASSERT_EQ(hits.size(), 1u) << "only the curtained tank takes the hit";
    EXPECT_EQ(hits[0].Tree, static_cast<void const*>(tank));
    EXPECT_EQ(hits[0].Distance, 84);
    EXPECT_EQ(middle.OverlayTypeIndex, OverlayTypes.ID(barrel)) << "no barrel step";

    // Farther than 84 the curtain does not reach: the barrel goes up.
    hits.clear();
    Coord const farther(Centre(20, 20).X + 85, Centre(20, 20).Y, 0);
    EXPECT_EQ(Explosion_Damage(farther, 50, nullptr, Warhead, true, nullptr), EXPLOSION_DAMAGED);
    EXPECT_TRUE(Hit(tree));
    EXPECT_EQ(middle.OverlayTypeIndex, OVERLAY_NONE);

    // A wide blast is never nullified.
    hits.clear();
    Warhead->CellSpread = 1.5f;
    EXPECT_EQ(Explosion_Damage(point, 50, nullptr, Warhead, true, nullptr), EXPLOSION_DAMAGED);
    EXPECT_TRUE(Hit(tree));
    EXPECT_TRUE(Hit(tank));

#if TV2_EDITION_QM
    // A force shield is not the iron curtain.
    hits.clear();
    Warhead->CellSpread = 0.5f;
    // The tank is still curtained and the point is again 84 leptons away with a narrow spread, the
    // very setup that was nullified at first. The shield alone changes the outcome.
    tank->ForceShielded = 1;
    EXPECT_EQ(Explosion_Damage(point, 50, nullptr, Warhead, true, nullptr), EXPLOSION_DAMAGED);
    EXPECT_TRUE(Hit(tree));
#endif
}

TEST_F(Crowd, TheFirerAndImmuneHarvestersAreSpared) {
    RecordingUnit* firer = Unit(Centre(20, 20));
    RecordingUnit* other = Unit(Centre(21, 20));
    // A spread of two cells reaches both vehicles, so the firer's absence from the hits comes from
    // being the source and not from its distance.
    Warhead->CellSpread = 2.0f;
    EXPECT_EQ(Explosion_Damage(Centre(20, 20), 50, firer, Warhead, true, nullptr), EXPLOSION_DAMAGED);
    EXPECT_FALSE(Hit(firer));
    EXPECT_TRUE(Hit(other));
#if TV2_EDITION_QM
    // A type that hurts itself, or the crushing warhead, takes the firer too.
    hits.clear();
    Tank->DamageSelf = true;
    Explosion_Damage(Centre(20, 20), 50, firer, Warhead, true, nullptr);
    EXPECT_TRUE(Hit(firer));
    Tank->DamageSelf = false;
    hits.clear();
    // The crushing warhead is recognised by being the same object that the rules name, so pointing
    // the rule at the test warhead is enough. DamageSelf was switched off before, which leaves
    // this as the sole reason for the hit.
    Rule->CrushWarhead = Warhead;
    Explosion_Damage(Centre(20, 20), 50, firer, Warhead, true, nullptr);
    EXPECT_TRUE(Hit(firer));
    Rule->CrushWarhead = nullptr;
#endif
    hits.clear();
    Rule->HarvesterUnit.Add(Tank);
    // No source is given from here on, so neither vehicle can be spared as the firer. Both are of
    // the listed harvester type, which is why the immune blast afterwards reports that nothing
    // happened.
    Explosion_Damage(Centre(20, 20), 50, nullptr, Warhead, true, nullptr);
    EXPECT_TRUE(Hit(firer)) << "immunity is off";
    hits.clear();
    Scen->Special.IsHarvesterImmune = true;
    EXPECT_EQ(Explosion_Damage(Centre(20, 20), 50, nullptr, Warhead, true, nullptr), EXPLOSION_NOTHING);
    EXPECT_TRUE(hits.empty());
    Rule->HarvesterUnit.Clear();
}

// The blast of 60 exceeds the walls' strength of 50. One step of damage shows as 16 in OverlayData
// while the wall still stands. A wall warhead harms both kinds, a wood warhead only the fence with
// wooden armour, and the absolute destroyer clears either in one blast; -1 in the table marks that
// cleared case.
TEST_F(Crowd, WallsCrumbleByWarheadKind) {
    OverlayTypeClass* stone = OverlayTypeClass::Find_Or_Make("DRECWALL");
    OverlayTypeClass* fence = OverlayTypeClass::Find_Or_Make("DRECFENC");
    for (OverlayTypeClass* wall : {stone, fence}) {
        wall->IsWall = true;
        wall->Strength = 50;
        wall->DamageLevels = 3;
    }
    stone->Armor = ARMOR_CONCRETE;
    fence->Armor = ARMOR_WOOD;
    CellClass& a = Map[Cell(20, 20)];
    // The two walls stand four cells apart and the spread is zero, so each blast can touch one
    // wall only.
    CellClass& b = Map[Cell(24, 20)];
    auto build = [&] {
        a.OverlayTypeIndex = OverlayTypes.ID(stone);
        b.OverlayTypeIndex = OverlayTypes.ID(fence);
        a.OverlayData = b.OverlayData = 0;
    };
    Warhead->CellSpread = 0.0f;
    struct Case {
        bool wall, destroyer, wood;
        int stone_data, fence_data;
    } const cases[] = {
        {false, false, false, 0, 0},
        {true, false, false, 16, 16},
        {false, false, true, 0, 16},
        {false, true, false, -1, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wall << c.destroyer << c.wood);
        // Rebuilt for every row: damage left in OverlayData, or a wall already gone, would
        // otherwise carry over into the next case.
        build();
        UntargetableCalls.Clear();
        Untargetable_Hook = &Record_Untargetable;
        Warhead->Wall = c.wall;
        Warhead->WallAbsoluteDestroyer = c.destroyer;
        Warhead->Wood = c.wood;
        Explosion_Damage(Centre(20, 20), 60, nullptr, Warhead, true, nullptr);
        Explosion_Damage(Centre(24, 20), 60, nullptr, Warhead, true, nullptr);
        if (c.stone_data < 0) {
            EXPECT_EQ(a.OverlayTypeIndex, OVERLAY_NONE);
            EXPECT_EQ(b.OverlayTypeIndex, OVERLAY_NONE);
            EXPECT_EQ(UntargetableCalls.Count(), 2) << "each cleared cell is dropped as a target";
        } else {
            EXPECT_EQ(a.OverlayTypeIndex, OverlayTypes.ID(stone));
            EXPECT_EQ(a.OverlayData, c.stone_data);
            EXPECT_EQ(b.OverlayData, c.fence_data);
            // A wall that is damaged but still standing stays a valid target, so the hook must not
            // have been called.
            EXPECT_EQ(UntargetableCalls.Count(), 0);
        }
    }
    Warhead->Wall = Warhead->WallAbsoluteDestroyer = Warhead->Wood = false;
}

TEST_F(Crowd, ABarrelGoesUpOnceWithTheDemolitionWarheadAndDrawsForItsDebris) {
    OverlayTypeClass* barrel = OverlayTypeClass::Find_Or_Make("DRECBARL");
    barrel->Explodes = true;
    WarheadTypeClass* c4 = WarheadTypeClass::Find_Or_Make("DRECC4");
    // One cell of spread lets the barrel's own explosion reach the tree in the next cell, which
    // the outer blast with spread zero cannot.
    c4->CellSpread = 1.0f;
    Rule->C4Warhead = c4;
    Rule->AmmoCrateDamage = 77;
    Rule->BarrelExplode = AnimTypeClass::Find_Or_Make("DRECBOOM");
    // Debris entries that name nothing still draw.
    Rule->BarrelDebris.Add(nullptr);
    Rule->BarrelDebris.Add(nullptr);
    Rule->BarrelParticle = nullptr;
    Warhead->CellSpread = 0.0f;
    RecordingTree* beside = Tree(21, 20);
    for (unsigned seed : {1u, 0x1234u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        hits.clear();
        Map[Cell(20, 20)].OverlayTypeIndex = OverlayTypes.ID(barrel);
        Map[Cell(21, 20)].OverlayTypeIndex = OverlayTypes.ID(barrel);
        Scen->RandomNumber = Random2Class(seed);
        Random2Class oracle = Scen->RandomNumber;
        // Replays the debris choice: one draw from 0 to 99 for each entry, stopping at the first
        // below 15. That makes one or two draws, depending on the seed.
        for (int i = 0; i < 2; ++i)
            if (oracle(0, 99) < 15) break;
        // The particle step draws once even though BarrelParticle is null.
        oracle(0, 99);
        // Animations pile up from seed to seed, so the count before the blast is also the index of
        // the new one.
        int const shown = Anims.Count();
        // The return value speaks for the outer blast alone, which finds no object in its cell.
        // The hit on the tree comes from the barrel's explosion and carries the rules' damage of
        // 77 and the C4 warhead.
        EXPECT_EQ(Explosion_Damage(Centre(20, 20), 10, nullptr, Warhead, true, nullptr), EXPLOSION_NOTHING);
        EXPECT_EQ(Map[Cell(20, 20)].OverlayTypeIndex, OVERLAY_NONE);
        // The second barrel lies within the C4 explosion but stays: one barrel does not set off
        // the next.
        EXPECT_EQ(Map[Cell(21, 20)].OverlayTypeIndex, OverlayTypes.ID(barrel)) << "only the blast's own cell";
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].Tree, static_cast<void const*>(beside));
        EXPECT_EQ(hits[0].Damage, 77);
        EXPECT_EQ(hits[0].Warhead, c4);
        ASSERT_EQ(Anims.Count(), shown + 1);
        EXPECT_EQ(Anims[shown]->Type, Rule->BarrelExplode);
        // Comparing the next number of both generators shows whether they have used up the same
        // draws, without needing to see the draws themselves.
        EXPECT_EQ(Scen->RandomNumber(0, 1 << 30), oracle(0, 1 << 30))
            << "the draws of the debris and the particles";
    }
    Rule->BarrelDebris.Clear();
}

TEST_F(Crowd, ABarrelThrowsTheFirstDebrisEntryWhoseDrawIsBelowFifteen) {
    OverlayTypeClass* barrel = OverlayTypeClass::Find_Or_Make("DRECBARL");
    barrel->Explodes = true;
    WarheadTypeClass* c4 = WarheadTypeClass::Find_Or_Make("DRECC4");
    Rule->C4Warhead = c4;
    // With no animation and no particle set, the debris is the only thing this barrel can leave
    // behind.
    Rule->BarrelExplode = nullptr;
    Rule->BarrelParticle = nullptr;
    VoxelAnimTypeClass* first = VoxelAnimTypeClass::Find_Or_Make("DRECVX1");
    VoxelAnimTypeClass* second = VoxelAnimTypeClass::Find_Or_Make("DRECVX2");
    Rule->BarrelDebris.Add(first);
    Rule->BarrelDebris.Add(second);
    Warhead->CellSpread = 0.0f;
    int thrown[3] = {};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Map[Cell(20, 20)].OverlayTypeIndex = OverlayTypes.ID(barrel);
        Scen->RandomNumber = Random2Class(seed);
        Random2Class oracle = Scen->RandomNumber;
        VoxelAnimTypeClass const* want = nullptr;
        // The second entry gets its draw only when the first one fails, so the order of the list
        // matters: the first is thrown in about 15% of cases, the second in 15% of the remaining
        // 85%, about 13%.
        if (oracle(0, 99) < 15) {
            want = first;
        } else if (oracle(0, 99) < 15) {
            want = second;
        }
        Explosion_Damage(Centre(20, 20), 10, nullptr, Warhead, true, nullptr);
        if (want == nullptr) {
            EXPECT_EQ(VoxelAnims.Count(), 0);
            ++thrown[0];
        } else {
            ASSERT_EQ(VoxelAnims.Count(), 1);
            EXPECT_EQ(VoxelAnims[0]->Type, want);
            EXPECT_EQ(VoxelAnims[0]->OwnerHouse, nullptr);
            ++thrown[want == first ? 1 : 2];
        }
        // Removes the thrown piece before the next seed, so that each round can expect a count of
        // exactly 0 or 1.
        VoxelAnimClass::Init_Clear();
        Process_Deferred_Deletion();
    }
    // Makes sure the 60 seeds really reached both entries; without this, a run in which nothing
    // was thrown could pass.
    EXPECT_GT(thrown[1], 0);
    EXPECT_GT(thrown[2], 0);
    Rule->BarrelDebris.Clear();
}

} // namespace combat_damage_test

namespace combat_damage_test {

TEST_F(Crowd, FlyersOverheadComeFirstAndAnAirborneOneCountsHalfItsDistance) {
    using tv2test::RecordingAircraft;
    // Two cells are 512 leptons of reach. The tree lies about 500 below the blast point and so is
    // still hit, after the flyers.
    Warhead->CellSpread = 2.0f;
    RecordingTree* tree = Tree(20, 20);
    Coord const point(Centre(20, 20).X, Centre(20, 20).Y, 500);
    auto* high = new RecordingAircraft(Own, Coord(point.X, point.Y, 700), &hits);
    auto* low = new RecordingAircraft(Own, Coord(point.X + 400, point.Y, 500), &hits);
    low->Airborne = false;
    // Half of 600 is 300, which would lie within the 512, yet this aircraft is not hit: the
    // halving lowers the distance passed on with the damage but does not widen the reach.
    auto* away = new RecordingAircraft(Own, Coord(point.X + 600, point.Y, 500), &hits);
    EXPECT_EQ(Explosion_Damage(point, 50, nullptr, Warhead, true, nullptr), EXPLOSION_DAMAGED);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Tree, static_cast<void const*>(high));
    EXPECT_EQ(hits[0].Distance, 100) << "200 leptons, halved in the air";
    EXPECT_EQ(hits[1].Tree, static_cast<void const*>(low));
    EXPECT_EQ(hits[1].Distance, 400);
    EXPECT_EQ(hits[2].Tree, static_cast<void const*>(tree)) << "the ground after the flyers";

    // A blast on the ground does not look overhead.
    hits.clear();
    Explosion_Damage(Centre(20, 20), 50, nullptr, Warhead, true, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Tree, static_cast<void const*>(tree));
    // The fixture has no list for aircraft, so they are deleted here, while the house they were
    // built with still exists.
    delete high;
    delete low;
    delete away;
}

} // namespace combat_damage_test

namespace combat_damage_test {

TEST_F(Crowd, AFourCellBuildingIsHitOncePerCellWithThatCellsDistance) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("DRECBLDG");
    auto* building = new tv2test::RecordingBuilding(type, Own, Cell(20, 20), &hits);
    Warhead->CellSpread = 2.0f;
    // The pieces in ring order, by the table alone.
    std::vector<Cell> order;
    // Picks the building's four cells, (0, 0) to (1, 1), in the order the ring table visits them.
    // The hits must come in that order, though all of them name the same building.
    for (int i = 0; i < MapClass::RadiusCount[3]; ++i) {
        Cell const off = MapClass::RadiusOffset[i];
        if (off.X >= 0 && off.X <= 1 && off.Y >= 0 && off.Y <= 1) order.push_back(off);
    }
    ASSERT_EQ(order.size(), 4u);
    ASSERT_EQ(order[0], Cell(0, 0));
    // At height 0 the neighbours are 256 away and the corner 256 * 1.41 = 362. At 300 the centre
    // cell counts 300 - 208 = 92, while a side measures the full slope, the root of 256² + 300²,
    // which is 394. At 208 exactly the centre is already 0.
    struct Case {
        int z;
        int centre, side, corner;
    } const cases[] = {
        {0, 0, 256, 362},
        // Above two levels the centre cell counts from two levels up; the others measure whole.
        {300, 300 - 208, 394, 470},
        {208, 0, 329, 417},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.z);
        hits.clear();
        Coord const point(Centre(20, 20).X, Centre(20, 20).Y, c.z);
        EXPECT_EQ(Explosion_Damage(point, 80, nullptr, Warhead, true, nullptr), EXPLOSION_DAMAGED);
        ASSERT_EQ(hits.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(hits[i].Tree, static_cast<void const*>(building));
            int const want = order[i] == Cell(0, 0) ? c.centre : (order[i] == Cell(1, 1) ? c.corner : c.side);
            EXPECT_EQ(hits[i].Distance, want) << order[i].X << "," << order[i].Y;
        }
    }
    // A building the game never shows is never hurt.
    hits.clear();
    type->InvisibleInGame = true;
    EXPECT_EQ(Explosion_Damage(Centre(20, 20), 80, nullptr, Warhead, true, nullptr), EXPLOSION_NOTHING);
    EXPECT_TRUE(hits.empty());
    delete building;
}

} // namespace combat_damage_test

namespace combat_damage_test {

// Each bridge attempt of a wall-breaking warhead draws once against the bridge's strength; the ion
// cannon's never draws; nothing draws without destroyable bridges or without a bridge.
TEST_F(Crowd, EveryBridgeAttemptDrawsAnewExceptTheIonCannons) {
    // The tile set numbers are static members shared by the whole program, so the old values are
    // kept and written back at the end.
    int const set = IsometricTileTypeClass::BridgeSet, middle1 = IsometricTileTypeClass::BridgeMiddle1;
    IsometricTileTypeClass::BridgeSet = 100;
    IsometricTileTypeClass::BridgeMiddle1 = 5;
    Rule->BridgeStrength = 1000;
    Warhead->CellSpread = 0.0f;
    Warhead->Wall = true;
    WarheadTypeClass* ion = WarheadTypeClass::Find_Or_Make("DRECION");
    ion->Wall = true;
    Rule->IonCannonWarhead = ion;
    CellClass& c = Map[Cell(20, 20)];
    // With the set at 100 and the middle at 5, tiles 104 and 107 count as bridge and 108 no longer
    // does. Overlays 80 and 210 each stand for a bridge of their own, so a cell with tile 105 and
    // overlay 80 is attempted twice and draws twice.
    struct Case {
        bool destroyable;
        int tile, overlay;
        WarheadTypeClass const* warhead;
        int draws;
    } const cases[] = {
        {true, 0, -1, Warhead, 0},   {true, 104, -1, Warhead, 1}, {true, 107, -1, Warhead, 1},
        {true, 108, -1, Warhead, 0}, {true, 105, -1, ion, 0},     {false, 105, -1, Warhead, 0},
        {true, 0, 80, Warhead, 1},   {true, 0, 210, Warhead, 1},  {true, 0, 80, ion, 0},
        {true, 105, 80, Warhead, 2},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(testing::Message() << k.destroyable << " tile " << k.tile << " overlay " << k.overlay
                                        << " " << k.warhead->IDName);
        Scen->Special.IsDestroyableBridges = k.destroyable;
        c.IsoTileTypeIndex = k.tile;
        c.OverlayTypeIndex = k.overlay;
        for (unsigned seed : {5u, 0x1234u}) {
            Scen->RandomNumber = Random2Class(seed);
            Random2Class oracle = Scen->RandomNumber;
            // The copy makes the expected number of draws with the same range, 1 to
            // BridgeStrength. The large draw afterwards then matches only if the engine drew
            // exactly as often.
            for (int i = 0; i < k.draws; ++i) oracle(1, 1000);
            Explosion_Damage(Centre(20, 20), 500, nullptr, k.warhead, true, nullptr);
            EXPECT_EQ(Scen->RandomNumber(0, 1 << 30), oracle(0, 1 << 30)) << seed;
        }
    }
    c.IsoTileTypeIndex = 0;
    c.OverlayTypeIndex = -1;
    Scen->Special.IsDestroyableBridges = false;
    IsometricTileTypeClass::BridgeSet = set;
    IsometricTileTypeClass::BridgeMiddle1 = middle1;
}

// A bridge's screen area is redrawn after every attempt on it, one that does no damage too.
TEST_F(Crowd, AFailedBridgeAttemptStillRedrawsTheBridge) {
    int const set = IsometricTileTypeClass::BridgeSet, middle1 = IsometricTileTypeClass::BridgeMiddle1;
    IsometricTileTypeClass::BridgeSet = 100;
    IsometricTileTypeClass::BridgeMiddle1 = 5;
    Rule->BridgeStrength = 1000;
    Warhead->CellSpread = 0.0f;
    Warhead->Wall = true;
    Scen->Special.IsDestroyableBridges = true;
    CellClass& c = Map[Cell(20, 20)];
    c.IsoTileTypeIndex = 105;
    Tactical* const saved = TacticalMap;
    auto view = std::make_unique<Tactical>();
    // The global points to a view owned by this test and is set back before the view is destroyed
    // at the end of the scope.
    TacticalMap = view.get();
    // Starts from an empty list, so the single area found afterwards must come from this blast.
    Tactical::Reset_Dirty_Rectangles();
    // A damage of 1 never beats a draw of 1 or more: the attempt fails.
    Explosion_Damage(Centre(20, 20), 1, nullptr, Warhead, true, nullptr);
    ASSERT_EQ(Tactical::DirtyAreas.Count(), 1);
    EXPECT_EQ(Tactical::DirtyAreas[0].Rect.Width, 256);
    EXPECT_EQ(Tactical::DirtyAreas[0].Rect.Height, 256);
    Tactical::Reset_Dirty_Rectangles();
    TacticalMap = saved;
    c.IsoTileTypeIndex = 0;
    Scen->Special.IsDestroyableBridges = false;
    IsometricTileTypeClass::BridgeSet = set;
    IsometricTileTypeClass::BridgeMiddle1 = middle1;
}

} // namespace combat_damage_test

namespace combat_damage_test {

// 500 seeded blasts over trees, vehicles (harvesters and self-harming kinds among them),
// four-cell buildings and flyers low and high: the hits equal the python model's, object by
// object, in order, with each one's damage and distance.
TEST_F(Crowd, FiveHundredSeededBlastsHitWhatThePythonModelSays) {
    // The world is written to text once, then 500 blasts are fired and recorded, and the model
    // replays them all in one run. This works only because the recording objects stay where they
    // are: a blast that moved or removed one would make the text wrong for the blasts after it.
    UnitTypeClass* harvester = UnitTypeClass::Find_Or_Make("DRECHARV");
    UnitTypeClass* self = UnitTypeClass::Find_Or_Make("DRECSELF");
    Rule->HarvesterUnit.Add(harvester);
#if TV2_EDITION_QM
    self->DamageSelf = true;
#endif
    WarheadTypeClass* crush = WarheadTypeClass::Find_Or_Make("DRECCRSH");
    Rule->CrushWarhead = crush;
    BuildingTypeClass* block = BuildingTypeClass::Find_Or_Make("DRECBLDG");

    std::mt19937 rng(92);
    // Both ends are included, so pick(0, 2) gives 0, 1 or 2. The remainder is used instead of
    // uniform_int_distribution, whose results differ between standard libraries.
    auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    std::map<void const*, int> ids;
    std::ostringstream world;
    std::vector<RecordingUnit*> vehicles;
    std::vector<std::unique_ptr<tv2test::RecordingBuilding>> buildings;
    std::vector<std::unique_ptr<tv2test::RecordingAircraft>> flyers;
    auto object_line = [&](void const* thing, char kind, Coord const& at, bool harv, bool harm, bool air) {
        // The number is the map's size before the insertion on the next line, so ids run from 0 in
        // the order of creation. Hits are later translated from addresses into these ids.
        int const id = int(ids.size());
        ids[thing] = id;
        world << "object " << id << ' ' << kind << ' ' << at.X << ' ' << at.Y << ' ' << at.Z << ' ' << harv
              << ' ' << harm << ' ' << air << '\n';
    };
    for (int n = 0; n < 40; ++n) {
        // The order in which the two arguments draw is left to the compiler. That does no harm,
        // because the text takes the position from the finished tree and not from the draws.
        RecordingTree* tree = Tree(pick(16, 28), pick(16, 28));
        object_line(tree, 'T', tree->Target_Coord(), false, false, false);
    }
    for (int n = 0; n < 30; ++n) {
        int const kind = pick(0, 2);
        // Assigning Tank chooses the type that Unit builds next. The two flags written to the text
        // below must agree with this choice: kind 1 is the harvester, kind 2 the one that harms
        // itself.
        Tank = kind == 0 ? UnitTypeClass::Find_Or_Make("DRECTANK") : (kind == 1 ? harvester : self);
        Coord const at(pick(16, 28) * 256 + pick(0, 255), pick(16, 28) * 256 + pick(0, 255), 0);
        RecordingUnit* unit = Unit(at);
        vehicles.push_back(unit);
        object_line(unit, 'U', unit->Target_Coord(), kind == 1, kind == 2, false);
    }
    // The cells stop at 27, not 28, because a building also covers the next cell in both
    // directions. The vector owns the buildings and destroys them before TearDown deletes their
    // house.
    for (int n = 0; n < 6; ++n) {
        buildings.push_back(std::make_unique<tv2test::RecordingBuilding>(
            block, Own, Cell(short(pick(16, 27)), short(pick(16, 27))), &hits));
        object_line(buildings.back().get(), 'B', buildings.back()->Location, false, false, false);
    }
    for (int n = 0; n < 10; ++n) {
        Coord const at(pick(16, 28) * 256 + pick(0, 255), pick(16, 28) * 256 + pick(0, 255), pick(0, 800));
        flyers.push_back(std::make_unique<tv2test::RecordingAircraft>(Own, at, &hits));
        flyers.back()->Airborne = pick(0, 1) == 1;
        object_line(flyers.back().get(), 'A', at, false, false, flyers.back()->Airborne);
    }
    // Blast centres lie in cells 16 to 28 and the widest scan has radius 11, so cells 5 to 39 can
    // be reached; this range covers them with one cell to spare.
    for (int y = 4; y <= 40; ++y) {
        for (int x = 4; x <= 40; ++x) {
            CellClass const& cell = Map[Cell(short(x), short(y))];
            // Cells off the map all come back as the one shared invalid cell, which must not be
            // listed under many coordinates.
            if (&cell == &MapClass::Invalid_Cell() || cell.OccupierPtr == nullptr) continue;
            world << "cell " << x << ' ' << y;
            // The chain is written in its linked order, which the model needs to give the hits of
            // one cell in the right order. An object without an id makes at() throw instead of
            // quietly gaining a new number.
            for (ObjectClass* at = cell.OccupierPtr; at != nullptr; at = at->NextObject)
                world << ' ' << ids.at(at);
            world << '\n';
        }
    }
    world << "ring";
    // The model gets the engine's own ring table and counts, so both walk the cells in the same
    // order.
    for (int i = 0; i < MapClass::RadiusCount[11]; ++i)
        world << ' ' << MapClass::RadiusOffset[i].X << ' ' << MapClass::RadiusOffset[i].Y;
    world << "\ncounts";
    for (int count : MapClass::RadiusCount) world << ' ' << count;
    world << "\nedition " << (Expansion_Edition() ? "qm" : "tv2") << '\n';

    float const spreads[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, 2.5f, 3.7f, 6.0f, 11.0f};
    std::vector<std::string> engine_lines;
    for (int n = 0; n < 500; ++n) {
        // The upper bound 29 * 256 - 1 = 7423 still lies in cell 28. Half of the blasts are on the
        // ground; the others take a height of up to 700.
        Coord const point(pick(16 * 256, 29 * 256 - 1), pick(16 * 256, 29 * 256 - 1),
                          pick(0, 1) ? 0 : pick(0, 700));
        int const damage = pick(1, 500);
        float const spread = spreads[pick(0, 8)];
        RecordingUnit* source = pick(0, 1) ? vehicles[size_t(pick(0, 29))] : nullptr;
        bool const immune = pick(0, 3) == 0;
        bool const crushing = pick(0, 3) == 0;
        WarheadTypeClass* warhead = crushing ? crush : Warhead;
        warhead->CellSpread = spread;
        Scen->Special.IsHarvesterImmune = immune;
        std::uint32_t bits = 0;
        // The spread is sent as its bit pattern, so the model works with exactly the same
        // single-precision value.
        std::memcpy(&bits, &spread, 4);
        world << "blast " << point.X << ' ' << point.Y << ' ' << point.Z << ' ' << damage << ' ' << bits
              << ' ' << (source != nullptr ? ids.at(source) : -1) << ' ' << immune << ' ' << crushing;
        Cell const centre(short(point.X / 256), short(point.Y / 256));
        // The flyers near the blast are asked from the tracker with the whole-number part of the
        // spread and written in the order it returns them. The model therefore takes the
        // candidates as given and checks what becomes of them. The loop drains the query before
        // the blast is fired.
        AircraftTracker.FillCurrentVector(&Map[centre], int(spread));
        for (TechnoClass* flyer = AircraftTracker.Get(); flyer != nullptr; flyer = AircraftTracker.Get())
            world << ' ' << ids.at(flyer);
        world << '\n';
        hits.clear();
        Explosion_Damage(point, damage, source, warhead, true, nullptr);
        // One line per blast, with id:damage:distance for each hit, separated by spaces. A blast
        // that hits nothing still adds an empty line, so the positions stay in step with the
        // model's output.
        std::ostringstream line;
        for (size_t i = 0; i < hits.size(); ++i)
            line << (i ? " " : "") << ids.at(hits[i].Tree) << ':' << hits[i].Damage << ':'
                 << hits[i].Distance;
        engine_lines.push_back(line.str());
    }

    tv2test::TempDir dir;
    // The raw bytes of the engine's square root table go to the model, so distances can be
    // compared for equality here, where the ring test has to allow a difference of one.
    std::vector<unsigned char> table(reinterpret_cast<unsigned char const*>(sqrt_tab),
                                     reinterpret_cast<unsigned char const*>(sqrt_tab) + sizeof sqrt_tab);
    std::string const tables = dir.write("sqrt.bin", table);
    std::string const path = dir.write("world.txt", "tables " + tables + "\n" + world.str());
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", BLAST_MODEL, path});
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> model_lines;
    std::istringstream model(run.output);
    std::string line;
    while (std::getline(model, line)) model_lines.push_back(line);
    // Both lists are indexed together below, so a missing or extra line has to end the test here.
    ASSERT_EQ(model_lines.size(), engine_lines.size());
    int wrong = 0, hit_total = 0;
    for (size_t i = 0; i < engine_lines.size(); ++i) {
        // Counts blasts that hit at least one object, not single hits. More than 250 of the 500
        // must do so, or agreement between two mostly empty lists would prove little.
        hit_total += engine_lines[i].empty() ? 0 : 1;
        if (engine_lines[i] != model_lines[i] && ++wrong <= 5)
            ADD_FAILURE() << "blast " << i << "\n engine: " << engine_lines[i]
                          << "\n model:  " << model_lines[i];
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(hit_total, 250) << "most blasts hit something";
    Rule->HarvesterUnit.Clear();
    Rule->CrushWarhead = nullptr;
    Scen->Special.IsHarvesterImmune = false;
}

} // namespace combat_damage_test
