// Veinhole monsters: the pit they dig, where they may go, the mouth's animations, growth of
// their vein field and the vein system's save stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/ini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/scheme.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/ground_art.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "winport/core/paths.h"

namespace {

// The shared ground for the veinhole cases: a small map at level 2, demo rules, a running scenario
// and a terrain type for the monster. Globals that a case changes are put back in TearDown, so the
// next case starts from the same state.
struct Vein_World : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Read_Demo_Rules(ini);
        tv2test::Make_Map(20, 20);
        // The visible area is one cell smaller than the map on each side, which gives the growth
        // cases a rim that grown veins must stay inside.
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 18, 18));
        // Level 2 throughout leaves room for a pit: digging lowers the monster's cells to level 1,
        // and a cell at level 0 is refused.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Level = 2;
        game.Start();
        // The old ramp start is kept for TearDown. With 300 in its place, the tile of slope s is
        // 300 + s - 1, so slope 11 must give tile 310 and slope 1 tile 300.
        ramp = IsometricTileTypeClass::RampStart;
        IsometricTileTypeClass::RampStart = 300;
        type = TerrainTypeClass::Find_Or_Make("DVEINHOLETREE");
        // A new monster takes its strength from this type, so the type must be set up and put in
        // the rules before a case makes one.
        type->Strength = 500;
        Rule->VeinholeTypeClass = type;
        // This number sizes the monsters' nodes and queue, and with them the save stream. It has
        // to stand before the first monster is made, and a load under another value is refused.
        Rule->MaxVeinholeGrowth = 200;
        VeinGasClouds.Clear();
    }
    void TearDown() override {
        // The monsters and the growth state go first, while the map's cells still exist; the cells
        // are freed further down.
        VeinholeMonsterClass::Reset();
        VeinholeMonsterClass::Clear_Global_Data();
        Process_Deferred_Deletion();
        IsometricTileTypeClass::RampStart = ramp;
        Map.Free_Cells();
        game.Stop();
        // The frame counter is global, and the animation cases expect changes at exact frames such
        // as 4, 8 and 12, so the next case has to begin at 0 again.
        Frame = 0;
        VeinGasClouds.Clear();
        RulesWorld::TearDown();
    }
    // Gives the map's own cell, not a copy, so that a case can shape the ground by writing through
    // it. Coordinates are narrowed to short.
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // One game frame of the monster.
    void Tick(VeinholeMonsterClass* monster) {
        // The counter moves before the monster acts, so the first tick of a case runs as frame 1.
        ++Frame;
        monster->AI();
    }

    HXINIClass ini;
    tv2test::ScenarioInPlay game;
    int ramp = 0;
    TerrainTypeClass* type = nullptr;
};

TEST_F(Vein_World, AMonsterDigsItsPitAndAnswersAsItsKind) {
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    ASSERT_EQ(VeinholeMonsters.Count(), 1);
    EXPECT_EQ(VeinholeMonsters[0], monster);
    // Rows of the 3 by 3 pit from the top left, with the flat centre fifth. Index 5, for example,
    // is cell (21, 20): slope 1 and therefore tile 300.
    int const slopes[9] = {11, 4, 12, 3, 0, 1, 10, 2, 9};
    int const tiles[9] = {310, 303, 311, 302, 0, 300, 309, 301, 308};
    for (int i = 0; i < 9; ++i) {
        CellClass const& cell = At(19 + i % 3, 19 + i / 3);
        SCOPED_TRACE(i);
        EXPECT_EQ(cell.Level, 1);
        EXPECT_EQ(cell.SlopeIndex, slopes[i]);
        EXPECT_EQ(cell.IsoTileTypeIndex, tiles[i]);
        EXPECT_EQ(cell.SubTileIndex, 0);
    }
    // Two cells from the centre the ground keeps its level: the pit is exactly 3 by 3.
    EXPECT_EQ(At(22, 20).Level, 2);
    EXPECT_EQ(int(monster->Fetch_RTTI()), 63);
    EXPECT_EQ(int(monster->In_Which_Layer()), -1);
    // 0x80004003 is E_POINTER, the COM answer to a null result pointer.
    EXPECT_EQ(monster->GetClassID(nullptr), HRESULT(0x80004003));
    EXPECT_EQ(monster->Strength, 500);
    EXPECT_EQ(monster->Stage, -1);
    EXPECT_EQ(monster->StageRate, 4);
    EXPECT_EQ(VeinholeMonsterClass::Get_Monster_At(Cell(20, 20)), monster);
    // The lookup answers for the monster's centre cell alone; (20, 21) is part of the pit and
    // still gives null.
    EXPECT_EQ(VeinholeMonsterClass::Get_Monster_At(Cell(20, 21)), nullptr);
}

// A map that ends leaves no monster and no growth state behind, as the program's shutdown does.
TEST_F(Vein_World, AMapThatEndsTakesTheMonstersWithIt) {
    new VeinholeMonsterClass(Cell(20, 20));
    VeinholeMonsterClass::Init_Vein_Growth_System(false);
    ASSERT_EQ(VeinholeMonsters.Count(), 1);
    ASSERT_NE(GlobalGrowthState, nullptr);
    // A temporary map object is made and destroyed at once. The checks below show that this
    // empties the global monster list and releases the growth state, though the case never calls
    // the monsters' own cleanup.
    std::make_unique<MouseClass>().reset();
    EXPECT_EQ(VeinholeMonsters.Count(), 0);
    EXPECT_EQ(GlobalGrowthState, nullptr);
}

TEST_F(Vein_World, MonstersKeepTwoCellsApartAndNeedFlatClearRaisedGround) {
    new VeinholeMonsterClass(Cell(20, 20));
    // Four spots are spoiled, each in its own way. The level 0 cell is asked about itself; the
    // slope, the rock and the higher cell each lie beside the cell asked about, which shows that
    // the whole 3 by 3 square has to be fit.
    At(14, 25).Level = 0;
    At(26, 14).SlopeIndex = 2;
    At(14, 13).Land = LAND_ROCK;
    At(26, 27).Level = 3;
    struct Case {
        int x, y;
        bool expected;
    } const cases[] = {
        {22, 22, false}, {18, 20, false}, {20, 23, true},  {23, 18, true}, {14, 25, false},
        {25, 14, false}, {15, 13, false}, {26, 26, false}, {15, 15, true},
    };
    // Distance counts on the longer axis from (20, 20): (22, 22) and (18, 20) are 2 away and
    // refused, while (20, 23) and (23, 18) are 3 away and accepted. (15, 15) shows that plain
    // ground elsewhere passes.
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(VeinholeMonsterClass::Can_Monster_Go_Here(Cell(short(c.x), short(c.y))), c.expected);
    }
    // While a scenario loads, anything goes and no pit is dug.
    ScenarioInit = 1;
    // (21, 21) touches the first monster's cell and would be refused in play. Its pit would reach
    // (22, 22), so that cell staying at level 2 proves that nothing was dug.
    auto* loading = new VeinholeMonsterClass(Cell(21, 21));
    ScenarioInit = 0;
    EXPECT_EQ(VeinholeMonsters.Count(), 2);
    EXPECT_EQ(At(22, 22).Level, 2);
    EXPECT_EQ(loading->Location, Cell(21, 21));
    // A refused cell leaves the object unlisted.
    auto* refused = new VeinholeMonsterClass(Cell(14, 25));
    EXPECT_EQ(VeinholeMonsters.Count(), 2);
    // The list never took this object, so the case has to delete it itself.
    delete refused;
}

TEST_F(Vein_World, ADyingMonsterShowsItsDeathFramesThenTurnsItsPitIntoVeins) {
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    // The case only asks for the new state; the monster takes it up in its own AI during the ticks
    // that follow.
    monster->NextState = VEINSTATE_DYING;
    // Holds each mouth frame once, however many ticks it stays, starting with the one shown before
    // the first tick. The limit of 60 ticks turns a monster that never dies into a failed check
    // and not an endless loop.
    std::vector<int> frames{monster->MouthFrame};
    for (int f = 0; f < 60 && !monster->IsDying; ++f) {
        Tick(monster);
        if (frames.back() != monster->MouthFrame) frames.push_back(monster->MouthFrame);
    }
    // Dying goes from the resting frame 0 straight to 7 and on to 11; frames 1 to 3 belong to the
    // retracting mouth.
    EXPECT_EQ(frames, (std::vector<int>{0, 7, 8, 9, 10, 11}));
    ASSERT_TRUE(monster->IsDying);
    EXPECT_EQ(At(20, 20).OverlayTypeIndex, OVERLAY_VEINS);
    EXPECT_EQ(At(20, 20).OverlayData, 48);
    EXPECT_EQ(At(20, 19).OverlayTypeIndex, OVERLAY_VEINS);
    // Its field shrinks away, and then nothing keeps it.
    Rule->VeinholeShrinkRate = 1;
    for (int f = 0; f < 400 && monster->GrowthQueue->Count > 0; ++f) Tick(monster);
    // Tells the two ways out of the loop apart: the queue must have run empty, not the tick limit
    // out. Remove_Dead is then expected to drop the monster.
    EXPECT_EQ(monster->GrowthQueue->Count, 0);
    VeinholeMonsterClass::Remove_Dead();
    EXPECT_EQ(VeinholeMonsters.Count(), 0);
}

// Something standing within two cells closes the mouth a stage every 4 frames and holds it shut;
// once the square is empty again it opens the same way and rests.
TEST_F(Vein_World, AMonsterAtRestRetractsWhileSomethingStandsNearAndOpensAfter) {
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    auto* visitor = new UnitClass(UnitTypeClass::Find_Or_Make("DVISITOR"), nullptr);
    // The middle of cell (22, 22), as a cell is 256 units wide: 22 * 256 + 128 = 5760. It is two
    // cells off on both axes, the farthest corner that still disturbs the monster.
    ASSERT_TRUE(visitor->Unlimbo(Coord(22 * 256 + 128, 22 * 256 + 128, 0), DirType{0, 0}));
    ASSERT_NE(At(22, 22).OccupierPtr, nullptr);
    // One step of the animation: the frame it happened in, and the mouth and stage after it. The
    // comparison lets whole lists be checked at once.
    struct Change {
        int frame, mouth, stage;
        bool operator==(Change const& other) const {
            return frame == other.frame && mouth == other.mouth && stage == other.stage;
        }
    };
    // Ticks the monster and notes only the frames in which mouth or stage changed, so a list also
    // proves that nothing moved in between.
    auto run = [&](int frames) {
        std::vector<Change> changes;
        for (int f = 0; f < frames; ++f) {
            int const mouth = monster->MouthFrame;
            int const stage = monster->Stage;
            Tick(monster);
            if (monster->MouthFrame != mouth || monster->Stage != stage)
                changes.push_back({Frame, monster->MouthFrame, monster->Stage});
        }
        return changes;
    };
    Tick(monster);
    EXPECT_EQ(monster->State, VEINSTATE_RETRACTED) << "in the visitor's first frame";
    EXPECT_EQ(monster->Stage, 3);
    EXPECT_EQ(monster->MouthFrame, 0);
    // The stage timer, started at creation with 4 frames, fires at frames 4, 8, 12, ...
    std::vector<Change> const closing = run(40);
    // While a stage runs, the mouth frame is 3 minus the stage: stage 2 shows 1, stage 0 shows 3.
    // At frame 16 the stage becomes -1, the animation is over, and the mouth stays as it was until
    // the end of the run.
    EXPECT_EQ(closing, (std::vector<Change>{{4, 1, 2}, {8, 2, 1}, {12, 3, 0}, {16, 3, -1}}));
    EXPECT_EQ(monster->State, VEINSTATE_RETRACTED);
    EXPECT_EQ(monster->MouthFrame, 3) << "held shut";

    // Left alone after frame 41, it opens at once to stage 0 and goes on with the stage timer.
    ASSERT_TRUE(visitor->Limbo());
    std::vector<Change> const opening = run(40);
    // The same relation holds with the stage now rising from 0 to 3. Stage 0 lasts only two
    // frames, 42 to 44, because the stage timer keeps its multiples of 4 and does not start afresh
    // with the new state.
    EXPECT_EQ(opening, (std::vector<Change>{{42, 3, 0}, {44, 2, 1}, {48, 1, 2}, {52, 0, 3}, {56, 0, -1}}));
    EXPECT_EQ(monster->State, VEINSTATE_IDLE);
    delete visitor;
}

TEST_F(Vein_World, AnAngryMonsterReleasesOneGasCloudPerWideOpenPhase) {
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    int damage = 10;
    monster->NextState = VEINSTATE_ANGRY;
    monster->AngerTimer = 120;
    (void)damage;
    int phases = 0;
    bool open = false;
    std::vector<int> seen;
    for (int f = 0; f < 400; ++f) {
        // Counted before the tick, so that a cloud released during it shows up as a difference of
        // one.
        int const before = VeinGasClouds.Count();
        Tick(monster);
        // Wide open means mouth frame 10 in the angry state. The mouth stays there for several
        // ticks, so only the change from not open to open counts as a new phase, and a second
        // cloud in the same phase fails the check.
        bool const now_open = monster->State == VEINSTATE_ANGRY && monster->MouthFrame == 10;
        if (now_open && !open) {
            ++phases;
            EXPECT_EQ(VeinGasClouds.Count(), before + 1) << "frame " << Frame;
        } else {
            EXPECT_EQ(VeinGasClouds.Count(), before) << "frame " << Frame;
        }
        open = now_open;
        if (seen.empty() || seen.back() != monster->MouthFrame) seen.push_back(monster->MouthFrame);
    }
    EXPECT_GE(phases, 1);
    EXPECT_EQ(VeinGasClouds.Count(), phases);
    // The 400 ticks outlast the anger timer of 120, so the monster must have calmed down by
    // itself.
    EXPECT_EQ(monster->State, VEINSTATE_IDLE);
    // The first phase runs 0, 7, 8, 9, 10 and back.
    ASSERT_GE(seen.size(), 9u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 9),
              (std::vector<int>{0, 7, 8, 9, 10, 9, 8, 7, 0}));
    VeinGasCloud const& cloud = VeinGasClouds[0];
    // 20 * 256 + 128 = 5248, the middle of the monster's cell on the X axis.
    EXPECT_EQ(cloud.Where.X, 20 * 256 + 128);
    EXPECT_EQ(cloud.VZ, 12);
    // The sideways drift is at most 8 units long: 8 * 8 = 64.
    EXPECT_LE(cloud.VX * cloud.VX + cloud.VY * cloud.VY, 64);
}

TEST_F(Vein_World, GrowthStaysOnItsLevelAndASwitchedOffGrowthDrawsNothing) {
    // A plateau two levels above the rest begins at x = 25, five cells from the monster. Veins
    // that climbed would show up at x of 25 or more.
    for (int y = 0; y < 60; ++y)
        for (int x = 25; x < 60; ++x) At(x, y).Level = 4;
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    // A first vein two cells from the centre, just outside the pit, gives the field something to
    // grow from.
    At(20, 22).Place_Veins();
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    // An empty queue would make the next check worthless, since Grow would have nothing to draw
    // for in any case.
    ASSERT_GT(monster->GrowthQueue->Count, 0);
    Scen->VeinGrowthEnabled = false;
    // A copy of the scenario's random generator. A single draw would change its bytes, so the
    // comparison after Grow shows that switched-off growth leaves the shared random sequence
    // alone.
    Random2Class const before = Scen->RandomNumber;
    monster->Grow();
    EXPECT_EQ(std::memcmp(&before, &Scen->RandomNumber, sizeof before), 0);
    Scen->VeinGrowthEnabled = true;
    for (int step = 0; step < 60; ++step) monster->Grow();
    int grown = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cell->OverlayTypeIndex != OVERLAY_VEINS) continue;
        SCOPED_TRACE(std::to_string(cell->CellID.X) + "," + std::to_string(cell->CellID.Y));
        EXPECT_LT(cell->CellID.X, 25);
        // Edge pieces may lie past the visible area's rim; grown cells never do, and are owned.
        if (cell->OverlayData < 48) continue;
        EXPECT_TRUE(Map.In_Local_Radar(cell->CellID, true));
        EXPECT_EQ(VeinholeMonsterClass::Get_Vein_Owner_At(cell->CellID), monster);
        ++grown;
    }
    EXPECT_GT(grown, 5);
    // Harvesting a grown cell with grown neighbours leaves an edge piece queued at Frame / 50 + 1 to 50.
    Frame = 500;
    for (int x = 15; x < 25; ++x) {
        CellClass& cell = At(x, 22);
        if (cell.OverlayTypeIndex != OVERLAY_VEINS || cell.OverlayData < 48) continue;
        if (cell.Get_Vein_Frame() == 0) continue;
        // Nodes are appended, so the count before harvesting is also the index at which the new
        // node will lie. With the pool full there would be no slot for one, and the search ends.
        int const queued = monster->NodeCount;
        if (queued >= Rule->MaxVeinholeGrowth) break;
        monster->Reduce_Veins_At(&cell);
        ASSERT_EQ(cell.OverlayTypeIndex, OVERLAY_VEINS);
        ASSERT_EQ(monster->NodeCount, queued + 1);
        float const key = monster->Nodes[queued].Priority;
        EXPECT_GE(key, 11.0f);
        EXPECT_LE(key, 60.0f);
        break;
    }
}

// ---- A field over time, against the python3 model vein_model.py beside this file ----

// The vein cells of the region, "X,Y,DATA" sorted by Y then X, as the model prints them.
std::string Vein_Cells(int x0, int y0, int x1, int y1) {
    std::string out;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            CellClass const& cell = Map[Cell(short(x), short(y))];
            if (cell.OverlayTypeIndex != OVERLAY_VEINS) continue;
            // The separator goes between cells only. The text is compared with the model's output
            // character by character, so a trailing space would count as a difference.
            if (!out.empty()) out += " ";
            out += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cell.OverlayData);
        }
    }
    return out;
}

TEST_F(Vein_World, AFieldGrowsForTwoThousandFramesAndShrinksAwayAfterItsMonstersDeathAsModelled) {
    // x + y from 51 to 150, x and y at most 49 apart: the region around (50, 50) lies well inside.
    tv2test::Make_Map(50, 50);
    Map.Set_Local_Dimensions(Map.MapSize);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Level = 2;
    int const X = 50, Y = 50, R = 20;
    // Makes sure that the whole 41 by 41 region is visible, so that the map's rim, which the
    // reported region does not describe, cannot hold growth back.
    for (int y = Y - R; y <= Y + R; ++y)
        for (int x = X - R; x <= X + R; ++x) ASSERT_TRUE(Map.In_Local_Radar(Cell(short(x), short(y)), true));
    Rule->VeinholeGrowthRate = 10;
    Rule->VeinholeShrinkRate = 3;
    Scen->VeinGrowthEnabled = true;
    auto* monster = new VeinholeMonsterClass(Cell(X, Y));
    At(X, Y + 2).Place_Veins();
    At(X - 2, Y).Place_Veins();
    VeinholeMonsterClass::Init_Vein_Growth_System(true);

    // The start is written after the growth system is set up, because the setup may already have
    // drawn random numbers; the draws made so far go along so that the model can begin at the same
    // point.
    std::ostringstream start;
    start << "seed 0x1234\ndraws " << tv2test::Draws_Since(0x1234) << "\nmonster " << X << " " << Y
          << "\nmax " << Rule->MaxVeinholeGrowth << "\nrates 10 3\nreport 500 2000\ndie 2000\nisveins";
    for (int i = 0; i < OverlayTypes.Count(); ++i)
        if (OverlayTypes[i]->IsVeins) start << " " << i;
    start << "\n";
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        Cell const at = cell->CellID;
        // Cells outside the region are left out of the file; the reports below cover the same
        // square.
        if (std::abs(at.X - X) > R || std::abs(at.Y - Y) > R) continue;
        start << "cell " << at.X << " " << at.Y << " " << int(cell->Level) << " " << int(cell->SlopeIndex)
              << " " << int(cell->Land) << " " << cell->OverlayTypeIndex << " " << int(cell->OverlayData)
              << "\n";
    }
    // The process number in the name keeps test processes that run at the same time from writing
    // over each other's file.
    std::string const path = ::testing::TempDir() + "vein_field_" + std::to_string(getpid());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the model reads it.
    std::ofstream(path) << start.str();

    std::string seen;
    // Each report also carries the number of random draws, so a step that draws once too often is
    // caught even when the vein cells happen to agree.
    auto report = [&](char const* label) {
        seen += std::string(label) + " " + std::to_string(Frame) + " draws " +
                std::to_string(tv2test::Draws_Since(0x1234)) + "\n" + Vein_Cells(X - R, Y - R, X + R, Y + R) +
                "\n";
    };
    while (Frame < 2000) {
        Tick(monster);
        if (Frame == 500 || Frame == 2000) report("frame");
    }
    int grown = 0;
    for (int y = Y - R; y <= Y + R; ++y)
        for (int x = X - R; x <= X + R; ++x)
            grown += At(x, y).OverlayData >= 48 && At(x, y).OverlayTypeIndex == OVERLAY_VEINS;
    // Guards against an empty success, in which engine and model would agree on a field that never
    // grew.
    EXPECT_GT(grown, 40) << "the field grew";
    // From here the ticks go on until the monster is dying and its queue is empty, with frame
    // 20000 as the limit. The last report names the frame, so the model must reach the end at the
    // same time.
    monster->NextState = VEINSTATE_DYING;
    while (Frame < 20000 && !(monster->IsDying && monster->GrowthQueue->Count == 0)) Tick(monster);
    report("end");

    tv2test::ChildResult const model = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/vein_model.py", path});
    // Removed before the checks, so that a failing case leaves no file behind.
    std::remove(path.c_str());
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(seen, model.output);
}

// ---- Drawing ----

// The theater's art, frame f a block of 6 + f by 5 pixels of colour 40 + f at (1, 2) in a 24 x 12
// shape, so that the drawn block tells the frame and its place.
struct Vein_Drawing : Vein_World {
    static constexpr int SW = 200, SH = 160;
    // No drawn pixel may have this value: Drawn and Drawn_Count take everything that differs from
    // it as drawn.
    static constexpr unsigned short BACKGROUND = 0x0841;
    // Builds the art archive once for all drawing cases. The tree and the archive are static, so
    // they outlive this function and stay usable until the program ends.
    static void SetUpTestSuite() {
        static tv2test::GameTree tree;
        std::vector<fixtures::ShapeFrame> frames;
        for (int f = 0; f < 12; ++f) {
            fixtures::ShapeFrame frame;
            frame.x = 1;
            frame.y = 2;
            frame.width = 6 + f;
            frame.height = 5;
            frame.pixels.assign(size_t(frame.width * frame.height), uint8_t(40 + f));
            frames.push_back(frame);
        }
        std::vector<uint8_t> const shape = fixtures::make_shape_file(24, 12, frames);
        char name[32];
        std::snprintf(name, sizeof name, "VEINHOLE.%.3s", Theaters[0].Extension);
        tv2test::MixBuilder builder;
        builder.add(name, tv2test::MixBytes(shape.begin(), shape.end()));
        tv2test::MixBytes const bytes = builder.build();
        tree.data_file("VEINART.MIX", std::string(bytes.begin(), bytes.end()));
        // The archive has only just been written, so remembered directory listings are dropped
        // before it is opened by name.
        tv2port::paths_testing::forget_listings();
        static std::unique_ptr<MixFileClass> archive = std::make_unique<MixFileClass>("VEINART.MIX", nullptr);
        ASSERT_TRUE(archive->Cache());
    }
    void SetUp() override {
        Vein_World::SetUp();
        // The drawing globals are pointed at this fixture's own members, and the old values are
        // kept, since those members die with the case.
        saved_logical = LogicalSurface;
        saved_tactical = TacticalRect;
        LogicalSurface = &surface;
        TacticalRect = TRect<int>(0, 0, SW, SH);
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        // The map's start made buffers for the view this case puts up; the case draws into its own.
        delete DepthBuffer;
        delete AlphaBuffer;
        AlphaBuffer = nullptr;
        DepthBuffer = &depth;
        saved_view = TacticalMap;
        TacticalMap = &view;
        // The monster's centre at height 0 shows at (100, 120).
        Point2D const pixel = Tactical::Coord_To_Pixel_Absolute(Coord(20 * 256 + 128, 20 * 256 + 128, 0));
        int const px = pixel.X, py = pixel.Y;
        // Moves the view's corner so that the monster's centre lands on (100, 120) whatever its
        // absolute pixel is; the expected boxes below rest on this.
        view.TacticalPos = Point2D{px - 100, py - 120};
        player = new HouseClass(nullptr);
        PlayerPtr = player;
        TacticalMap->SelectableCount = 0;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->TintedIntensity = 1000;
    }
    void TearDown() override {
        PlayerPtr = nullptr;
        delete player;
        TacticalMap = saved_view;
        // The buffer is a member of the fixture, so the global must let go of it before the
        // fixture is destroyed.
        DepthBuffer = nullptr;
        LogicalSurface = saved_logical;
        TacticalRect = saved_tactical;
#if TV2_EDITION_QM
        // The file cache keeps what it read until the program ends; a case that read the art
        // gives it back, or a later case that drops the cache would lose it.
        if (VeinholeMonsterClass::MonsterShape != nullptr) {
            char name[GROUND_ART_NAME_SIZE];
            Theater_Art_Name(name, "VEINHOLE", TheaterType(0));
            Uncache_Shape(name);
            delete[] reinterpret_cast<char const*>(VeinholeMonsterClass::MonsterShape);
        }
#endif
        // The pointer is cleared in every edition, so that no later case draws from the art of
        // this one.
        VeinholeMonsterClass::MonsterShape = nullptr;
        Vein_World::TearDown();
    }
    // The box of the pixels drawn; empty when nothing was.
    TRect<int> Drawn() {
        // The limits start inside out, so the first drawn pixel sets all four, and right still at
        // -1 means that nothing was drawn.
        int left = SW, top = SH, right = -1, bottom = -1;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                if (surface.Get_Pixel({x, y}) != BACKGROUND) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? TRect<int>(0, 0, 0, 0) : TRect<int>(left, top, right - left + 1, bottom - top + 1);
    }
    // Together with the box this shows a solid block: the count must equal the box's width times
    // its height.
    int Drawn_Count() {
        int count = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) count += surface.Get_Pixel({x, y}) != BACKGROUND ? 1 : 0;
        return count;
    }

    BSurface surface{SW, SH, 2};
    ZBuffer depth{TRect<int>(0, 0, SW, SH)};
    Tactical view;
    HouseClass* player = nullptr;
    Surface* saved_logical = nullptr;
    TRect<int> saved_tactical;
    Tactical* saved_view = nullptr;
};

// The frame is centred 58 pixels above the point of the pit's floor, which lies 15 pixels a
// level up: the pit is at level 1, so the shape's centre is at (100, 120 - 15 - 58).
TEST_F(Vein_Drawing, TheMonsterDrawsItsMouthFrameOverThePitAndIsSelectableThere) {
    ASSERT_GT(ColorSchemes.Count(), 0);
    ASSERT_NE(ColorSchemes[0]->Drawer, nullptr);
    VeinholeMonsterClass::Init(TheaterType(0));
    ASSERT_NE(VeinholeMonsterClass::MonsterShape, nullptr);
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    ASSERT_EQ(At(20, 20).Level, 1);
    struct Case {
        char const* what;
        int mouth;
        bool fogged;
        bool dying;
        int frame; // -1: nothing drawn
    } const cases[] = {
        {"at rest", 0, false, false, 0},
        {"frame 3", 3, false, false, 3},
        {"fogged: shut", 9, true, false, 0},
        {"dying: nothing", 5, false, true, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Screen, depth and the selectable list start afresh for each case, so that neither pixels
        // nor depth left by the previous one affect the result.
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        TacticalMap->SelectableCount = 0;
        monster->MouthFrame = c.mouth;
        monster->IsDying = c.dying;
        if (c.fogged) At(20, 20).Flags |= CellClass::FLAG_FOGGED;
        monster->Draw_It();
        // Cleared right after drawing and before the early continue, so the fog cannot reach the
        // next case.
        At(20, 20).Flags &= ~unsigned(CellClass::FLAG_FOGGED);
        if (c.frame < 0) {
            EXPECT_EQ(Drawn_Count(), 0);
            EXPECT_EQ(TacticalMap->Selectable_Count(), 0);
            continue;
        }
        // Centred: the shape's corner at (100 - 12, 47 - 6), the frame 1 right and 2 down of it.
        EXPECT_EQ(Drawn(), TRect<int>(100 - 12 + 1, 47 - 6 + 2, 6 + c.frame, 5));
        // For frame 3 the box is 9 by 5 with its corner at (89, 43), which makes 45 pixels.
        EXPECT_EQ(Drawn_Count(), (6 + c.frame) * 5);
        ASSERT_EQ(TacticalMap->Selectable_Count(), 1);
        EXPECT_EQ(TacticalMap->Selectable_Object(0), monster);
        // Recorded at the map pixel: the view pixel plus the view's corner.
        EXPECT_EQ(TacticalMap->SelectableObjects[0].Position,
                  (Point2D{100 + TacticalMap->TacticalPos.X, 120 - 15 + TacticalMap->TacticalPos.Y}));
    }
    // The last case left the monster dying, and a dying monster is neither drawn nor selectable,
    // so Draw_All would miss it.
    monster->IsDying = false;

    // All of them, the last listed first.
    auto* second = new VeinholeMonsterClass(Cell(24, 20));
    TacticalMap->SelectableCount = 0;
    VeinholeMonsterClass::Draw_All();
    ASSERT_EQ(TacticalMap->Selectable_Count(), 2);
    EXPECT_EQ(TacticalMap->Selectable_Object(0), second);
    EXPECT_EQ(TacticalMap->Selectable_Object(1), monster);
}

// ---- The save stream ----

struct Saved_Monster {
    // The parts of a monster that must survive saving, held by value so that they outlast the
    // monster itself.
    Cell Location;
    int NodeCount, VeinCount, Stage, State, Count;
    std::vector<bool> Owned;
    std::vector<int> Heap;
    std::vector<int> Nodes;
};

Saved_Monster Snapshot(VeinholeMonsterClass const& m) {
    Saved_Monster s{m.Location,           m.NodeCount, m.VeinCount, m.Stage, int(m.State),
                    m.GrowthQueue->Count, {},          {},          {}};
    for (int i = 0; i < Map_Cell_Count(); ++i) s.Owned.push_back(m.OwnedCells[i]);
    // The heap counts from 1. Its entries are pointers into the monster's own nodes and are turned
    // into indexes, because the addresses differ after a load while the order must not.
    for (int i = 1; i <= m.GrowthQueue->Count; ++i) s.Heap.push_back(int(m.GrowthQueue->Heap[i] - m.Nodes));
    for (int i = 0; i < m.NodeCount; ++i) {
        // Packs a position into one number, so (16, 18) becomes 16018. The priority is kept in
        // sixteenths, so 11.5 becomes 184.
        s.Nodes.push_back(m.Nodes[i].Position.X * 1000 + m.Nodes[i].Position.Y);
        s.Nodes.push_back(int(m.Nodes[i].Priority * 16));
    }
    return s;
}

bool operator==(Saved_Monster const& a, Saved_Monster const& b) {
    return a.Location == b.Location && a.NodeCount == b.NodeCount && a.VeinCount == b.VeinCount &&
           a.Stage == b.Stage && a.State == b.State && a.Count == b.Count && a.Owned == b.Owned &&
           a.Heap == b.Heap && a.Nodes == b.Nodes;
}

TEST_F(Vein_World, TheVeinSystemSavesAndLoadsBackAndACutStreamLoadsWithoutFault) {
    // Loading mode puts the monsters down without the placement test and without pits.
    ScenarioInit = 1;
    new VeinholeMonsterClass(Cell(16, 16));
    new VeinholeMonsterClass(Cell(24, 24));
    ScenarioInit = 0;
    At(16, 18).Place_Veins();
    At(24, 26).Place_Veins();
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    // The monsters grow in turns, so both fields and the shared growth state hold something worth
    // comparing.
    for (int step = 0; step < 20; ++step) {
        VeinholeMonsters[0]->Grow();
        VeinholeMonsters[1]->Grow();
    }
    // A stage other than the resting -1, so that a load which merely sets the default is noticed.
    VeinholeMonsters[1]->Stage = 5;
    std::vector<Saved_Monster> before;
    for (int i = 0; i < 2; ++i) before.push_back(Snapshot(*VeinholeMonsters[i]));
    std::vector<bool> global(GlobalGrowthState, GlobalGrowthState + Map_Cell_Count());

    tv2test::MemoryStream stream;
    ASSERT_TRUE(VeinholeMonsterClass::Save_All(&stream));
    std::vector<unsigned char> const bytes = stream.bytes();
    int const cells = Map_Cell_Count();
    int const image = VeinholeMonsters[0]->Fetch_Object_Size();
    int const max = Rule->MaxVeinholeGrowth;
    // The size depends on the map and the limit, not on how full the queues are. With a limit of
    // 200, the parts that scale with it take 8 * 200 + 4 * 200 = 2400 bytes for each monster.
    EXPECT_EQ(bytes.size(), size_t(4 + cells + 2 * (8 + image + cells + 8 * max + 8 + 4 * max)));
    int count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);
    {
        // The stream walked item by item apart from the engine gives back what the monsters hold.
        std::string const path = ::testing::TempDir() + "vein_stream_" + std::to_string(getpid());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), long(bytes.size()));
        tv2test::ChildResult const walk = tv2test::run_child(
            {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/vein_stream.py", path,
             std::to_string(cells), std::to_string(max), std::to_string(image)});
        std::remove(path.c_str());
        int claimed = 0;
        for (int i = 0; i < cells; ++i) claimed += GlobalGrowthState[i] ? 1 : 0;
        std::string expected = "monsters 2 claimed " + std::to_string(claimed) + "\n";
        for (int m = 0; m < 2; ++m) {
            VeinholeMonsterClass const& monster = *VeinholeMonsters[m];
            int owned = 0;
            for (int i = 0; i < cells; ++i) owned += monster.OwnedCells[i] ? 1 : 0;
            expected += "owned " + std::to_string(owned) + " queue " +
                        std::to_string(monster.GrowthQueue->Count) + " " + std::to_string(max) + "\n";
            std::string nodes;
            for (int i = 1; i <= monster.GrowthQueue->Count; ++i) {
                CellNode const& node = *monster.GrowthQueue->Heap[i];
                char text[48];
                // Must match the script's own number format, since the two texts are compared as a
                // whole.
                std::snprintf(text, sizeof text, "%s%d,%d,%g", i > 1 ? " " : "", node.Position.X,
                              node.Position.Y, double(node.Priority));
                nodes += text;
            }
            expected += nodes + "\n";
        }
        EXPECT_EQ(walk.output, expected + "end\n");
    }

    // The load happens in a later frame than the save; the growth timer is still expected to have
    // nothing left to wait.
    Frame += 7;
    tv2test::MemoryStream back(bytes);
    // The two saved monsters are still listed here. A count of 2 afterwards shows that loading
    // replaces them and does not add to them.
    ASSERT_TRUE(VeinholeMonsterClass::Load_All(&back));
    ASSERT_EQ(VeinholeMonsters.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Snapshot(*VeinholeMonsters[i]) == before[i]) << i;
        EXPECT_EQ(VeinholeMonsters[i]->GrowthTimer.Value(), 0);
    }
    EXPECT_EQ(std::vector<bool>(GlobalGrowthState, GlobalGrowthState + cells), global);

    // A queue of another size refuses the whole system.
    Rule->MaxVeinholeGrowth = max + 8;
    {
        tv2test::MemoryStream other(bytes);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(VeinholeMonsterClass::Load_All(&other));
        std::string const log = testing::internal::GetCapturedStderr();
        // A failed find gives npos, the largest size_t, which is greater than the log's size; the
        // check therefore fails when the message is absent.
        EXPECT_LE(log.find("the saved vein system is refused"), log.size());
        EXPECT_EQ(VeinholeMonsters.Count(), 0);
    }
    // Put back before the cut streams are tried, so that they are refused for being cut and not
    // for their queue size.
    Rule->MaxVeinholeGrowth = max;
    // Cut anywhere, a load fails and leaves no monster behind.
    testing::internal::CaptureStderr();
    // Tries every length within the first 64 bytes and the last 63, and every seventh between,
    // which keeps the number of loads down. The whole length is left out, since that load would
    // succeed.
    for (size_t cut = 0; cut < bytes.size(); cut += (cut < 64 || bytes.size() - cut < 64) ? 1 : 7) {
        tv2test::MemoryStream part(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        ASSERT_FALSE(VeinholeMonsterClass::Load_All(&part)) << cut;
        ASSERT_EQ(VeinholeMonsters.Count(), 0) << cut;
        // The fix-ups a loader runs next must find nothing queued inside a deleted monster.
        Swizzler.Process_Tables();
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
