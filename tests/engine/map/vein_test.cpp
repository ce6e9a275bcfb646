// Veinhole monsters: the pit they dig, where they may go, the mouth's animations, growth of
// their vein field and the vein system's save stream.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "files/ini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"

namespace {

struct Vein_World : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        testing::internal::CaptureStderr();
        Load_Rules_Text(ini, fixtures::rules_demo(Expansion_Edition()).rules);
        Rule->Initialize(ini);
        testing::internal::GetCapturedStderr();
        tv2test::Make_Map(20, 20);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 18, 18));
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Level = 2;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        was_active = GameActive;
        GameActive = true;
        ScenarioInit = 0;
        Frame = 0;
        ramp = IsometricTileTypeClass::RampStart;
        IsometricTileTypeClass::RampStart = 300;
        type = TerrainTypeClass::Find_Or_Make("DVEINHOLETREE");
        type->Strength = 500;
        Rule->VeinholeTypeClass = type;
        Rule->MaxVeinholeGrowth = 200;
        VeinGasClouds.Clear();
    }
    void TearDown() override {
        VeinholeMonsterClass::Reset();
        VeinholeMonsterClass::Clear_Global_Data();
        Process_Deferred_Deletion();
        IsometricTileTypeClass::RampStart = ramp;
        Map.Free_Cells();
        delete Scen;
        Scen = nullptr;
        GameActive = was_active;
        Frame = 0;
        VeinGasClouds.Clear();
        RulesWorld::TearDown();
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // One game frame of the monster.
    void Tick(VeinholeMonsterClass* monster) {
        ++Frame;
        monster->AI();
    }

    HXINIClass ini;
    bool was_active = false;
    int ramp = 0;
    TerrainTypeClass* type = nullptr;
};

TEST_F(Vein_World, AMonsterDigsItsPitAndAnswersAsItsKind) {
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    ASSERT_EQ(VeinholeMonsters.Count(), 1);
    EXPECT_EQ(VeinholeMonsters[0], monster);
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
    EXPECT_EQ(At(22, 20).Level, 2);
    EXPECT_EQ(int(monster->Fetch_RTTI()), 63);
    EXPECT_EQ(int(monster->In_Which_Layer()), -1);
    EXPECT_EQ(monster->GetClassID(nullptr), HRESULT(0x80004003));
    EXPECT_EQ(monster->Strength, 500);
    EXPECT_EQ(monster->Stage, -1);
    EXPECT_EQ(monster->StageRate, 4);
    EXPECT_EQ(VeinholeMonsterClass::Get_Monster_At(Cell(20, 20)), monster);
    EXPECT_EQ(VeinholeMonsterClass::Get_Monster_At(Cell(20, 21)), nullptr);
}

TEST_F(Vein_World, MonstersKeepTwoCellsApartAndNeedFlatClearRaisedGround) {
    new VeinholeMonsterClass(Cell(20, 20));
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
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(VeinholeMonsterClass::Can_Monster_Go_Here(Cell(short(c.x), short(c.y))), c.expected);
    }
    // While a scenario loads, anything goes and no pit is dug.
    ScenarioInit = 1;
    auto* loading = new VeinholeMonsterClass(Cell(21, 21));
    ScenarioInit = 0;
    EXPECT_EQ(VeinholeMonsters.Count(), 2);
    EXPECT_EQ(At(22, 22).Level, 2);
    EXPECT_EQ(loading->Location, Cell(21, 21));
    // A refused cell leaves the object unlisted.
    auto* refused = new VeinholeMonsterClass(Cell(14, 25));
    EXPECT_EQ(VeinholeMonsters.Count(), 2);
    delete refused;
}

TEST_F(Vein_World, ADyingMonsterShowsItsDeathFramesThenTurnsItsPitIntoVeins) {
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    monster->NextState = VEINSTATE_DYING;
    std::vector<int> frames{monster->MouthFrame};
    for (int f = 0; f < 60 && !monster->IsDying; ++f) {
        Tick(monster);
        if (frames.back() != monster->MouthFrame) frames.push_back(monster->MouthFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 7, 8, 9, 10, 11}));
    ASSERT_TRUE(monster->IsDying);
    EXPECT_EQ(At(20, 20).OverlayTypeIndex, OVERLAY_VEINS);
    EXPECT_EQ(At(20, 20).OverlayData, 48);
    EXPECT_EQ(At(20, 19).OverlayTypeIndex, OVERLAY_VEINS);
    // Its field shrinks away, and then nothing keeps it.
    Rule->VeinholeShrinkRate = 1;
    for (int f = 0; f < 400 && monster->GrowthQueue->Count > 0; ++f) Tick(monster);
    EXPECT_EQ(monster->GrowthQueue->Count, 0);
    VeinholeMonsterClass::Remove_Dead();
    EXPECT_EQ(VeinholeMonsters.Count(), 0);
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
        int const before = VeinGasClouds.Count();
        Tick(monster);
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
    EXPECT_EQ(monster->State, VEINSTATE_IDLE);
    // The first phase runs 0, 7, 8, 9, 10 and back.
    ASSERT_GE(seen.size(), 9u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 9),
              (std::vector<int>{0, 7, 8, 9, 10, 9, 8, 7, 0}));
    VeinGasCloud const& cloud = VeinGasClouds[0];
    EXPECT_EQ(cloud.Where.X, 20 * 256 + 128);
    EXPECT_EQ(cloud.VZ, 12);
    EXPECT_LE(cloud.VX * cloud.VX + cloud.VY * cloud.VY, 64);
}

TEST_F(Vein_World, GrowthStaysOnItsLevelAndASwitchedOffGrowthDrawsNothing) {
    for (int y = 0; y < 60; ++y)
        for (int x = 25; x < 60; ++x) At(x, y).Level = 4;
    auto* monster = new VeinholeMonsterClass(Cell(20, 20));
    At(20, 22).Place_Veins();
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    ASSERT_GT(monster->GrowthQueue->Count, 0);
    Scen->VeinGrowthEnabled = false;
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

// ---- The save stream ----

struct Saved_Monster {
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
    for (int i = 1; i <= m.GrowthQueue->Count; ++i) s.Heap.push_back(int(m.GrowthQueue->Heap[i] - m.Nodes));
    for (int i = 0; i < m.NodeCount; ++i) {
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
    ScenarioInit = 1;
    new VeinholeMonsterClass(Cell(16, 16));
    new VeinholeMonsterClass(Cell(24, 24));
    ScenarioInit = 0;
    At(16, 18).Place_Veins();
    At(24, 26).Place_Veins();
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    for (int step = 0; step < 20; ++step) {
        VeinholeMonsters[0]->Grow();
        VeinholeMonsters[1]->Grow();
    }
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
    EXPECT_EQ(bytes.size(), size_t(4 + cells + 2 * (8 + image + cells + 8 * max + 8 + 4 * max)));
    int count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);

    Frame += 7;
    tv2test::MemoryStream back(bytes);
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
        EXPECT_LE(log.find("the saved vein system is refused"), log.size());
        EXPECT_EQ(VeinholeMonsters.Count(), 0);
    }
    Rule->MaxVeinholeGrowth = max;
    // Cut anywhere, a load fails and leaves no monster behind.
    testing::internal::CaptureStderr();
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
