// Overlays on cells: the cell-node queue, the packed overlay sections against a python3 model,
// walls and gates, the resource's stages, growth against a python3 model of the queues, veins,
// rail-bridge track, and the map's pass after a load with its wall fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/ini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/pqueue.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "session/session.h"
#include "locomotion/loco.h"
#include "map/tube.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/tag_springs.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/test_feet.h"

namespace {

// The path is built from the source tree's root, so the tests find the script whatever directory
// they run from.
std::string Model() {
    return std::string(TV2_SOURCE_DIR) + "/tests/engine/map/overlay_model.py";
}

// Each test runs in a process of its own, at the same time as others.
std::string Scratch(char const* name) {
    return ::testing::TempDir() + "overlay_" + name + "_" + std::to_string(getpid());
}

// The list comes in by value, so putting the interpreter and the script in front changes this copy
// alone. What the caller passes starts with the model's own command: "queue", "growth", "unpack"
// or "pack".
tv2test::ChildResult Run_Model(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", Model()});
    return tv2test::run_child(args);
}

// ---- The cell-node queue. ----

using Queue = PriorityQueueClass<CellNode>;

// A node is known afterwards by its X, which the tests set to its index in their pool; Y stays 0
// so that X alone tells two cells apart.
CellNode Node(int x, float key) {
    return CellNode{Cell(short(x), 0), key};
}

// Takes nodes out until the queue answers null, so the queue is empty afterwards. Anything to be
// checked on the heap itself has to be read before this call.
std::vector<int> Drain(Queue& q) {
    std::vector<int> out;
    while (CellNode* n = q.Extract_Min()) out.push_back(n->Position.X);
    return out;
}

// The expected orders fit a binary heap that moves its last leaf to the root and sinks it only
// below a strictly smaller key. With three equal keys A, B, C, taking A out moves C to the root,
// where B does not pass it, so C leaves second and B last.
TEST(CellNodeQueue, ExtractsInKeyOrderAndEqualKeysInTheHeapsOwnOrder) {
    struct Case {
        std::vector<float> keys;
        std::vector<int> order; // positions (the node's X) as they leave
    } const cases[] = {
        {{5, 3, 3, 1}, {3, 1, 2, 0}}, // 1, 3, 3, 5: the first 3 first
        {{7, 7, 7}, {0, 2, 1}},       // equal A, B, C leave as A, C, B
        {{2}, {0}},
        {{4, 1, 3, 2, 0}, {4, 1, 3, 2, 0}},
    };
    for (Case const& c : cases) {
        // The whole pool is built before anything is queued. The heap holds pointers to these
        // nodes, and a push_back after the first insertion could move the vector's storage and
        // leave those pointers dangling.
        std::vector<CellNode> pool;
        for (size_t i = 0; i < c.keys.size(); ++i) pool.push_back(Node(int(i), c.keys[i]));
        Queue q(16);
        for (CellNode& n : pool) ASSERT_TRUE(q.Insert(n));
        EXPECT_EQ(Drain(q), c.order);
        EXPECT_EQ(q.Extract_Min(), nullptr);
    }
}

// The root is at Heap[1], so a queue made with size n has room for n - 1 nodes: size 4 takes three
// and refuses the fourth, and size 0 takes none. A refused insertion leaves Count as it was.
TEST(CellNodeQueue, ASizeHoldsOneNodeFewerAndRemoveAndReplaceKeepTheHeap) {
    CellNode pool[6] = {Node(0, 1), Node(1, 2), Node(2, 3), Node(3, 4), Node(4, 0.5f), Node(5, 9)};
    Queue four(4);
    EXPECT_TRUE(four.Insert(pool[0]));
    EXPECT_TRUE(four.Insert(pool[1]));
    EXPECT_TRUE(four.Insert(pool[2]));
    EXPECT_FALSE(four.Insert(pool[3]));
    EXPECT_EQ(four.Count, 3);
    Queue none(0);
    EXPECT_FALSE(none.Insert(pool[0]));

    // A cell that is not queued: false, the heap untouched.
    CellNode const stranger = Node(40, 1);
    EXPECT_FALSE(four.Remove_Matching(stranger));
    EXPECT_EQ(four.Count, 3);
    EXPECT_EQ(four.Heap[1], &pool[0]);
    // The cost is ignored; the last slot goes by itself, the root by a sift.
    CellNode const second = Node(1, 99);
    // The match is by cell: the key 99 differs from the queued node's 2, yet the node with X 1
    // goes. The nodes with keys 1 and 3 remain, and the drain gives them in that order.
    EXPECT_TRUE(four.Remove_Matching(second));
    EXPECT_EQ(Drain(four), (std::vector<int>{0, 2}));

    Queue q(8);
    EXPECT_EQ(q.Replace_Root(pool[5]), &pool[5]); // empty: given back, nothing changes
    EXPECT_EQ(q.Count, 0);
    // The keys queued are 1, 2, 3 and 4, so the root is pool[0].
    for (int i = 0; i < 4; ++i) q.Insert(pool[i]);
    EXPECT_EQ(q.Replace_Root(pool[4]), &pool[4]); // cheaper than the root: given back
    EXPECT_EQ(q.Count, 4);
    // Key 9 is not below the root's 1, so the old root comes back to the caller and the new node
    // takes its place. What is left has the keys 2, 3, 4 and 9, which is why X 5 drains last.
    EXPECT_EQ(q.Replace_Root(pool[5]), &pool[0]); // the root leaves, the new node sinks
    EXPECT_EQ(Drain(q), (std::vector<int>{1, 2, 3, 5}));
}

TEST(CellNodeQueue, ASavedQueueParsesWithStructAndLoadsBackOntoTheSameNodes) {
    CellNode pool[10];
    float const keys[] = {9, 4, 7, 1, 8, 2};
    // Six of the ten nodes are queued; the other four get key 50 and stay out. The pool is larger
    // than the queue's content, so a slot number and a pool index cannot be confused for one
    // another.
    for (int i = 0; i < 10; ++i) pool[i] = Node(i, i < 6 ? keys[i] : 50);
    Queue q(8);
    for (int i = 0; i < 6; ++i) q.Insert(pool[i]);
    tv2test::MemoryStream stream;
    ASSERT_TRUE(q.Save(&stream, pool));
    // Two 4-byte numbers, count and size, come first, then 4 bytes for each of the 8 slots, the
    // unused ones included: 8 + 32 = 40 bytes for a queue that holds six nodes.
    ASSERT_EQ(stream.bytes().size(), 8u + 4u * 8u);
    std::string const path = Scratch("queue");
    // The stream object is a temporary, so the file is closed at the end of this statement and
    // complete before the model opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(stream.bytes().data()), std::streamsize(stream.bytes().size()));
    auto model = Run_Model({"queue", path});
    ASSERT_EQ(model.status, 0) << model.output;
    std::string heap;
    // Subtracting the pool's start turns a heap pointer into an index, the form in which a node is
    // saved. For the keys above the heap reads 3 1 5 0 4 2: key 1 at the root, then 4 and 2, then
    // 9, 8 and 7.
    for (int i = 1; i <= q.Count; ++i) heap += (i > 1 ? " " : "") + std::to_string(q.Heap[i] - pool);
    EXPECT_EQ(model.output, "count 6 size 8 heap " + heap + "\n");
    std::remove(path.c_str());

    Queue back(8);
    tv2test::MemoryStream in(stream.bytes());
    // The pool and its length are passed again because the record holds indices. Loading onto the
    // same pool must give back the same pointers slot by slot, not merely the same order of
    // leaving.
    ASSERT_TRUE(back.Load(&in, pool, 10));
    ASSERT_EQ(back.Count, 6);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(back.Heap[i], q.Heap[i]) << i;
    EXPECT_EQ(Drain(back), (std::vector<int>{3, 5, 1, 2, 4, 0}));
}

// Builds a saved queue by hand: count, size, then the slots beginning with the unused slot 0, so
// the first real index is the second number of the list.
std::vector<unsigned char> Record(int count, int size, std::vector<int> slots) {
    std::vector<unsigned char> out;
    auto put = [&](int v) {
        // The low byte goes first. Converting to unsigned before the shift gives a negative number
        // its two's complement bytes, so -1 becomes four bytes of 255.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(unsigned(v) >> (8 * i)));
    };
    put(count);
    put(size);
    for (int s : slots) put(s);
    return out;
}

// The receiving queue has size 4 and the pool four nodes, so a record is good with a count from 0
// to 3, the same size, and used indices from 0 to 3. Count 4 is refused because slot 0 holds no
// node.
TEST(CellNodeQueue, ALoadOfAnotherSizeCountOrPoolFailsAndLeavesTheQueueEmpty) {
    CellNode pool[4] = {Node(0, 1), Node(1, 2), Node(2, 3), Node(3, 4)};
    struct Case {
        char const* what;
        std::vector<unsigned char> bytes;
        bool loads;
    } const cases[] = {
        {"sound", Record(2, 4, {0, 1, 0, 0}), true},
        {"another size", Record(2, 5, {0, 1, 0, 0, 0}), false},
        {"count at the size", Record(4, 4, {0, 0, 1, 2}), false},
        {"negative count", Record(-1, 4, {0, 0, 0, 0}), false},
        {"index past the pool", Record(2, 4, {0, 1, 4, 0}), false},
        {"negative index", Record(1, 4, {0, -1, 0, 0}), false},
        {"cut short", Record(2, 4, {0, 1}), false},
        // An unused slot's value is never read.
        {"junk in an unused slot", Record(1, 4, {77, 2, 123456, -5}), true},
    };
    for (Case const& c : cases) {
        Queue q(4);
        // The queue starts with a node in it. Without that, the checks after a failed load would
        // pass just as well if the load had left the old content alone.
        q.Insert(pool[3]);
        tv2test::MemoryStream in(c.bytes);
        EXPECT_EQ(q.Load(&in, pool, 4), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_EQ(q.Count, 0) << c.what;
            EXPECT_EQ(q.Extract_Min(), nullptr) << c.what;
        }
    }
}

TEST(OverlayStream, ABlockPromisingMoreThanIsLeftEndsTheStream) {
    std::vector<unsigned char> stream(OVERLAY_STREAM_SIZE);
    // The pattern repeats after 768 bytes, since 768 * 7 / 3 is 7 * 256. Because 8192 is not a
    // multiple of 768, the second block does not start like the first: byte 0 is 0 and byte 8192
    // is 170. A block written to the wrong place would therefore show.
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<unsigned char>(i * 7 / 3);
    std::vector<unsigned char> packed(static_cast<size_t>(Overlay_Pack_Room()));
    int const length = Write_Overlay_Stream(stream.data(), packed.data(), int(packed.size()));
    ASSERT_GT(length, 0);
    // A block begins with 4 bytes, of which the first two are its packed length, low byte first.
    // This is therefore the whole length of the first block, and the offset at which the second
    // one starts.
    int const first = 4 + (packed[0] | packed[1] << 8);
    std::vector<unsigned char> back(OVERLAY_STREAM_SIZE);
    testing::internal::CaptureStderr();
    // Cut inside the second block: the first block's bytes, then the fill.
    Read_Overlay_Stream(packed.data(), first + 10, back.data(), 0xFF);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 8192, stream.begin()));
    // Ten bytes of the second block are offered, its 4-byte head and 6 bytes of its content. None
    // of that may reach the output: everything behind the first 8192 bytes has to be the fill
    // value.
    EXPECT_EQ(std::count(back.begin() + 8192, back.end(), 0xFF), OVERLAY_STREAM_SIZE - 8192);
    // Whole, it reads back as written.
    Read_Overlay_Stream(packed.data(), length, back.data(), 0xFF);
    EXPECT_EQ(back, stream);
}

// ---- A world of cells with the demo rules: flat, clear ground without tiles. ----

struct Overlays_World : RulesWorld {
    // The view set here is smaller than the map, so cells exist that lie outside it; tests use
    // (11, 11) as such a cell. The 4 x 4 picture is handed to overlay types by the tests that need
    // a type with an image.
    void SetUp() override {
        RulesWorld::SetUp();
        Read_Demo_Rules(ini);
        tv2test::Make_Map(20, 20);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 18, 18));
        game.Start();
        shape = fixtures::make_shape_file(4, 4, {fixtures::pattern_frame(0, 0, 4, 4, 3, false)});
    }
    void TearDown() override {
        VerditeClass::Deinit_Verdite_Growth_System();
        VerditeClass::Deinit_Verdite_Spread_System();
        VeinholeMonsterClass::Clear_Global_Data();
        // The queued deletions are carried out before the lists are emptied, so that no object
        // deleted below is still waiting in the deferred queue.
        Process_Deferred_Deletion();
        while (::Overlays.Count() > 0) delete ::Overlays[0];
        while (Anims.Count() > 0) delete Anims[0];
        while (Buildings.Count() > 0) delete Buildings[0];
        // Some tests point ImageData into this fixture's shape vector. The pointers are cleared
        // while the types are still listed, so none of them outlives the bytes it leads to.
        for (int i = 0; i < OverlayTypes.Count(); ++i) OverlayTypes[i]->ImageData = nullptr;
        Map.BridgeCollapseList.Clear();
        Map.Free_Cells();
        game.Stop();
        // Tests move the frame counter and the session's type, which are globals, so both go back
        // to their starting values.
        Frame = 0;
        Session.Type = GAME_NORMAL;
        RulesWorld::TearDown();
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // An overlay placed as the map reader places it, then the frame's deferred deletions.
    bool Place(int x, int y, int overlay, HousesType house = HOUSE_NONE) {
        // The new object is not kept here. A placed or refused wall queues itself for deletion,
        // which the next line carries out; an overlay that could not be placed may stay in the
        // list until TearDown. The result tells whether the cell took the type, not whether an
        // object exists.
        new OverlayClass(OverlayTypes[overlay], Cell(short(x), short(y)), house);
        Process_Deferred_Deletion();
        return At(x, y).OverlayTypeIndex == overlay;
    }
    // Writes the two fields and nothing else: no object is made, and the land type, the neighbour
    // counts and the neighbours' connections stay as they were. Tests that depend on those use
    // Place or set them by hand.
    void Lay(int x, int y, int overlay, int data) {
        At(x, y).OverlayTypeIndex = overlay;
        At(x, y).OverlayData = static_cast<unsigned char>(data);
    }
    // The scenario starts from seed 0x1234, so with that value this counts the random draws since
    // SetUp. Tests compare two readings, or one reading with a fixed number, to pin down how much
    // chance a call used.
    int Draws_Since(unsigned seed) const { return tv2test::Draws_Since(seed); }

    HXINIClass ini;
    tv2test::ScenarioInPlay game;
    std::vector<uint8_t> shape;
};

// ---- Walls and gates. ----

TEST_F(Overlays_World, AWallLineConnectsAlongItsKindOnly) {
    // Facing 2 and 6 neighbours: a line along x.
    for (int x = 18; x <= 20; ++x) ASSERT_TRUE(Place(x, 20, 0));
    // The low four bits say where a wall connects: north 1, east 2, south 4, west 8. The left end
    // sees a piece to the east, 2; the middle one sees both sides, 2 + 8 = 10; the right end sees
    // the west, 8.
    EXPECT_EQ(At(18, 20).OverlayData, 2);
    EXPECT_EQ(At(19, 20).OverlayData, 10);
    EXPECT_EQ(At(20, 20).OverlayData, 8);
    // Another kind beside it does not connect, nor does the line to it.
    ASSERT_TRUE(Place(21, 20, 2));
    EXPECT_EQ(At(21, 20).OverlayData, 0);
    EXPECT_EQ(At(20, 20).OverlayData, 8);
    // Every neighbour of a placed piece counts it.
    EXPECT_EQ(At(19, 19).NeighbourCount, 3);
    EXPECT_EQ(At(22, 20).NeighbourCount, 1);
    EXPECT_EQ(At(18, 20).Land, LAND_WALL);
    // The owner it was placed for.
    ASSERT_TRUE(Place(15, 15, 0, HousesType(3)));
    EXPECT_EQ(At(15, 15).WallOwner, 3);
}

TEST_F(Overlays_World, GatesConnectAcrossTheirAxisAndAnyWallAsksForKinds2And26) {
    BuildingTypeClass* gate = new BuildingTypeClass("DGATEONE");
    gate->Strength = 100;
    Rule->AegisGateOne = gate;
    BuildingClass* building = new BuildingClass(gate, nullptr);
    // The occupier is set directly, without placing the building. The pointer is taken out again
    // further down, because TearDown deletes the building while the cell still exists.
    At(20, 22).OccupierPtr = building;
    // The same cell answers differently by facing and by kind: this gate connects east and west,
    // not north, and to walls of kind 2, not of kind 1.
    EXPECT_TRUE(At(20, 22).Has_Wall_Or_Gate(2, FACING_E));
    EXPECT_TRUE(At(20, 22).Has_Wall_Or_Gate(2, FACING_W));
    EXPECT_FALSE(At(20, 22).Has_Wall_Or_Gate(2, FACING_N));
    EXPECT_FALSE(At(20, 22).Has_Wall_Or_Gate(1, FACING_E));
    ASSERT_TRUE(Place(19, 22, 2));
    // The wall stands west of the gate, so its connection to the east is set, which is 2.
    EXPECT_EQ(At(19, 22).OverlayData, 2);
    ASSERT_TRUE(Place(20, 23, 2));
    EXPECT_EQ(At(20, 23).OverlayData & 1, 0); // the gate at facing 0 does not connect
    // A gate without strength connects to nothing.
    building->Strength = 0;
    EXPECT_FALSE(At(20, 22).Has_Wall_Or_Gate(2, FACING_E));
    At(20, 22).OccupierPtr = nullptr;

    struct Case {
        int overlay;
        bool any;
    } const cases[] = {{2, true}, {26, true}, {0, false}, {243, TV2_EDITION_QM != 0}, {-1, false}};
    // Asking for kind -1 means any wall. The facing plays no part in the answer, so each overlay
    // is tried with all eight; kind 243 counts in one edition only, and an empty cell does not
    // count.
    for (Case const& c : cases) {
        At(13, 13).OverlayTypeIndex = c.overlay;
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(At(13, 13).Has_Wall_Or_Gate(-1, FacingType(f)), c.any) << c.overlay;
    }
}

TEST_F(Overlays_World, WallDamageTakesStagesByChanceAndFellsLonePiecesAtTheLastStage) {
    OverlayTypeClass& wall = *OverlayTypes[0];
    wall.Strength = 100;
    wall.DamageLevels = 2;
    // Hit for its strength or more: always a stage; for 0: never.
    ASSERT_TRUE(Place(16, 16, 0));
    ASSERT_TRUE(Place(17, 16, 0));
    // The reading is taken after the two walls are placed, so that draws made while placing them
    // do not enter the comparison below.
    int const draws = Draws_Since(0x1234);
    // Damage of 0 still costs one draw, though it cannot succeed. Damage at the wall's full
    // strength is settled without one, which the unchanged reading after the next hit shows.
    EXPECT_FALSE(At(16, 16).Reduce_Wall(0));
    EXPECT_EQ(At(16, 16).OverlayData, 2);
    EXPECT_EQ(Draws_Since(0x1234), draws + 1);
    EXPECT_FALSE(At(16, 16).Reduce_Wall(100));
    // The upper four bits hold the stage and the lower four the connections: 16 is stage 1, and 2
    // the neighbour to the east. With two levels stage 1 is the last, and the connection keeps the
    // piece standing.
    EXPECT_EQ(At(16, 16).OverlayData, 16 + 2); // last stage, still connected: survives
    EXPECT_EQ(Draws_Since(0x1234), draws + 1);
    EXPECT_TRUE(At(16, 16).Reduce_Wall(150)); // past the last stage
    EXPECT_EQ(At(16, 16).OverlayTypeIndex, -1);
    EXPECT_EQ(At(17, 16).OverlayData, 0); // its neighbour forgot it
    // Alone at the last stage it falls at once.
    EXPECT_TRUE(At(17, 16).Reduce_Wall(100));
    EXPECT_EQ(At(17, 16).OverlayTypeIndex, -1);
    // No wall: nothing.
    EXPECT_FALSE(At(17, 16).Reduce_Wall(-1));

    // Four levels: reaching stage 3 knocks each intact side neighbour of the kind one stage.
    wall.DamageLevels = 4;
    for (int x = 19; x <= 21; ++x) ASSERT_TRUE(Place(x, 19, 0));
    ASSERT_TRUE(Place(20, 20, 0));
    ASSERT_TRUE(Place(20, 18, 2)); // another kind is spared
    // Lifts the middle piece to stage 2, which is 32, and keeps its connection bits. The next
    // stage is then 3, the last of four levels, which is the one that also hurts the neighbours.
    At(20, 19).OverlayData = static_cast<unsigned char>(32 | (At(20, 19).OverlayData & 15));
    EXPECT_FALSE(At(20, 19).Reduce_Wall(100));
    EXPECT_EQ(At(20, 19).OverlayData >> 4, 3);
    EXPECT_EQ(At(19, 19).OverlayData >> 4, 1);
    EXPECT_EQ(At(21, 19).OverlayData >> 4, 1);
    EXPECT_EQ(At(20, 20).OverlayData >> 4, 1);
    EXPECT_EQ(At(20, 18).OverlayData >> 4, 0);
    // Destroyed outright whatever the stage; the four sides are recomputed, and the pieces at
    // stage 1 that it leaves unconnected are worn out and go too.
    EXPECT_TRUE(At(20, 19).Reduce_Wall(-1));
    EXPECT_EQ(At(19, 19).OverlayTypeIndex, -1);
    EXPECT_EQ(At(21, 19).OverlayTypeIndex, -1);
    EXPECT_EQ(At(20, 20).OverlayTypeIndex, -1);
    EXPECT_EQ(At(20, 18).OverlayTypeIndex, 2);
    EXPECT_EQ(At(20, 18).OverlayData, 0);
    EXPECT_EQ(At(19, 19).NeighbourCount, 1); // only (20, 18) still stands beside it
}

TEST_F(Overlays_World, WallOwnersComeFromTheNearestClaimingBuilding) {
    ASSERT_TRUE(Place(14, 14, 0));
    At(14, 14).WallOwner = 5;
    // No building exists in this world, so nothing can claim the wall and the owner 5 written
    // above is replaced by -1.
    At(14, 14).Set_Wall_Owner();
    EXPECT_EQ(At(14, 14).WallOwner, -1);
}

TEST_F(Overlays_World, AWallIsRefusedWhereNothingMayBeBuiltAndNoOverlayTakesASteepCell) {
    // Outside the visible area nothing may be built: the wall deletes itself.
    EXPECT_FALSE(Place(11, 11, 0));
    EXPECT_EQ(::Overlays.Count(), 0);
    At(16, 16).SlopeIndex = 5;
    // Made directly and not through Place, since the point is what becomes of an object that finds
    // no room. Its owner is the list, from which TearDown deletes it.
    new OverlayClass(OverlayTypes[40], Cell(16, 16), HOUSE_NONE);
    EXPECT_EQ(At(16, 16).OverlayTypeIndex, -1);
    EXPECT_EQ(::Overlays.Count(), 1); // stays unplaced in the list
    At(16, 16).SlopeIndex = 0;
}

// ---- The resource. ----

TEST_F(Overlays_World, HarvestingTakesStagesAndTheLastAttemptRemovesTheResource) {
    // An amount up to the stage is subtracted: 3 from stage 3 takes 3 and leaves a cell at stage
    // 0. An amount above the stage takes what is there and removes the overlay: 9 from stage 5
    // gives 5, and 1 from stage 0 gives nothing but clears the cell. Zero or less changes nothing.
    struct Case {
        int stage;
        int amount;
        int taken;
        int left; // -1: removed
    } const cases[] = {{0, 1, 0, -1}, {3, 3, 3, 0}, {3, 1, 1, 2}, {5, 9, 5, -1}, {4, 0, 0, 4}, {4, -2, 0, 4}};
    for (Case const& c : cases) {
        Lay(18, 18, OVERLAY_VERDITE_FIRST + 2, c.stage);
        EXPECT_EQ(At(18, 18).Reduce_Verdite(c.amount), c.taken) << c.stage << " " << c.amount;
        if (c.left < 0) {
            EXPECT_EQ(At(18, 18).OverlayTypeIndex, -1);
            EXPECT_EQ(At(18, 18).OverlayData, 0);
        } else {
            EXPECT_EQ(At(18, 18).OverlayData, c.left);
        }
    }
    Lay(18, 18, -1, 0);
    EXPECT_EQ(At(18, 18).Reduce_Verdite(4), 0);
    // A full cell that is harvested is queued to grow again.
    VerditeClass::Init_Verdite_Growth_System();
    // Laid after the growth system was set up, so the cell is not queued yet. The one node more
    // after the harvest is therefore its own, and its state of 1 marks it as queued.
    Lay(19, 19, OVERLAY_VERDITE_FIRST, 11);
    int const before = Verdites[0]->GrowthQueue->Count;
    EXPECT_EQ(At(19, 19).Reduce_Verdite(1), 1);
    EXPECT_EQ(Verdites[0]->GrowthQueue->Count, before + 1);
    EXPECT_EQ(Verdites[0]->GrowthState[Map_Cell_Index(Cell(19, 19))], 1);
}

TEST_F(Overlays_World, TheStageAfterALoadFollowsTheNeighboursOfTheSameResource) {
    VerditeClass& type = *Verdites[0];
    ASSERT_EQ(type.Value, 75);
    struct Case {
        int neighbours;
        int stage;
    } const cases[] = {{0, 0}, {1, 1}, {2, 3}, {5, 7}, {8, 11}};
    for (Case const& c : cases) {
        // The whole map is emptied first, because neighbours laid for an earlier case would
        // otherwise be counted again.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) Lay(cell->CellID.X, cell->CellID.Y, -1, 0);
        Lay(20, 20, OVERLAY_VERDITE_FIRST + 4, 9);
        for (int f = 0; f < c.neighbours; ++f) {
            Cell const n = Adjacent_Cell(Cell(20, 20), FacingType(f));
            // The neighbours get different pictures of the same resource, FIRST to FIRST + 7. They
            // count alike, so the type decides and not the picture.
            Lay(n.X, n.Y, OVERLAY_VERDITE_FIRST + f, 0);
        }
        // The worth is the type's value times the stage plus one, so a cell at stage 0 is still
        // worth 75. With eight neighbours the stage is 11 and the worth 75 * 12 = 900. The stage 9
        // laid above is overwritten and has no influence.
        EXPECT_EQ(At(20, 20).Verdite_Adjust(false), 75 * (c.stage + 1)) << c.neighbours;
        EXPECT_EQ(At(20, 20).OverlayData, c.stage) << c.neighbours;
        EXPECT_EQ(At(20, 20).OverlayTypeIndex, OVERLAY_VERDITE_FIRST + 4);
        EXPECT_EQ(At(20, 20).Verdite_Value(), 75 * (c.stage + 1));
    }
    // Another overlay counts nothing and has no value.
    Lay(20, 20, 40, 3);
    EXPECT_EQ(At(20, 20).Verdite_Adjust(false), 0);
    EXPECT_EQ(At(20, 20).Verdite_Value(), 0);
}

TEST_F(Overlays_World, PlacingTheResourceGerminatesOnFreeGroundOrAddsToItsOwnType) {
    VerditeClass::Init_Verdite_Growth_System();
    // 12 stages or more: no picture has them.
    EXPECT_FALSE(At(18, 18).Place_Verdite(0, 12));
    EXPECT_TRUE(At(18, 18).Place_Verdite(0, 3));
    EXPECT_GE(At(18, 18).OverlayTypeIndex, OVERLAY_VERDITE_FIRST);
    EXPECT_LE(At(18, 18).OverlayTypeIndex, OVERLAY_VERDITE_FIRST + 11);
    EXPECT_EQ(At(18, 18).OverlayData, 3);
    EXPECT_EQ(At(18, 18).Land, LAND_VERDITE);
    // The same type adds, capped at the last stage.
    EXPECT_TRUE(At(18, 18).Place_Verdite(0, 10));
    EXPECT_EQ(At(18, 18).OverlayData, 11);
    // Outside the types, or on another overlay: nothing.
    EXPECT_FALSE(At(19, 19).Place_Verdite(1, 1));
    EXPECT_FALSE(At(19, 19).Place_Verdite(-1, 1));
    Lay(19, 19, 40, 0);
    EXPECT_FALSE(At(19, 19).Place_Verdite(0, 1));
    // Off the visible area nothing germinates.
    EXPECT_FALSE(At(11, 11).Place_Verdite(0, 1));
    // A building with strength keeps it away, one without does not.
    BuildingTypeClass* kind = new BuildingTypeClass("DHUT");
    kind->Strength = 50;
    BuildingClass* hut = new BuildingClass(kind, nullptr);
    At(22, 22).OccupierPtr = hut;
    EXPECT_FALSE(At(22, 22).Can_Verdite_Germinate(nullptr));
    hut->Strength = 0;
    EXPECT_TRUE(At(22, 22).Can_Verdite_Germinate(nullptr));
    hut->Strength = 50;
    // A building that is invisible in the game does not keep the resource away, even with its
    // strength restored to 50.
    kind->InvisibleInGame = true;
    EXPECT_TRUE(At(22, 22).Can_Verdite_Germinate(nullptr));
    At(22, 22).OccupierPtr = nullptr;
}

TEST_F(Overlays_World, SpreadingNeedsAStageAboveHalfTheTypesIndexAndAFreeNeighbour) {
    Scen->Special.IsVerditeSpreads = true;
    Lay(20, 20, OVERLAY_VERDITE_FIRST, 0);
    // The stage must be greater than half the type's index. For type 0 the bound is 0, so stage 0
    // fails and stage 1 passes.
    EXPECT_FALSE(At(20, 20).Can_Verdite_Spread()); // type 0 spreads from stage 1 up
    At(20, 20).OverlayData = 1;
    EXPECT_TRUE(At(20, 20).Can_Verdite_Spread());
    EXPECT_TRUE(At(20, 20).Spread_Verdite(false));
    int spread = 0;
    for (int f = 0; f < 8; ++f) {
        CellClass& n = At(20, 20).Adjacent_Cell(FacingType(f));
        // Which neighbour is chosen depends on chance, so all eight are looked at. Exactly one may
        // hold the resource, and it starts at stage 3.
        if (n.Verdite_Type_Here() == 0) {
            ++spread;
            EXPECT_EQ(n.OverlayData, 3);
        }
    }
    EXPECT_EQ(spread, 1);
    Scen->Special.IsVerditeSpreads = false;
    EXPECT_FALSE(At(20, 20).Can_Verdite_Spread());
    // With the flag the tests are skipped: a bare cell spreads type 0.
    EXPECT_TRUE(At(24, 24).Spread_Verdite(true));
}

TEST_F(Overlays_World, GrowthFollowsTheModelOfItsQueue) {
    VerditeClass& type = *Verdites[0];
    // The growth value is what the timer restarts with, so 0 leaves no wait and a pass can run on
    // each of the 100 frames below.
    type.Growth = 0;
    type.GrowthPercentage = 0.1;
    for (int y = 18; y <= 23; ++y) {
        for (int x = 18; x <= 23; ++x) Lay(x, y, OVERLAY_VERDITE_FIRST, 0);
    }
    Scen->VerditeGrowthEnabled = true;
    Scen->Special.IsVerditeSpreads = false;
    VerditeClass::Init_Verdite_Growth_System();
    VerditeClass::Init_Verdite_Spread_System();
    // The 6 x 6 block gives 36 cells, each queued once.
    ASSERT_EQ(type.GrowthQueue->Count, 36);
    std::string first;
    auto stages = [&] {
        // An ordered map lists the stages in ascending order, which the text needs to match the
        // model's line character by character.
        std::map<int, int> counts;
        int sum = 0;
        for (int y = 18; y <= 23; ++y) {
            for (int x = 18; x <= 23; ++x) {
                counts[At(x, y).OverlayData]++;
                sum += At(x, y).OverlayData;
            }
        }
        std::string text = "stages";
        for (auto const& [stage, count] : counts)
            text += " " + std::to_string(stage) + ":" + std::to_string(count);
        return text + " sum " + std::to_string(sum);
    };
    // The loop counts with the game's own frame counter, not with a local one, since the growth
    // timers run on it. Growth comes before spread on every frame; a changed order could change
    // which draw goes where.
    for (Frame = 0; Frame < 100; ++Frame) {
        VerditeClass::Verdite_Growth();
        VerditeClass::Verdite_Spread();
        if (Frame == 0) {
            first = "draws " + std::to_string(Draws_Since(0x1234)) + " grown";
            for (int y = 18; y <= 23; ++y) {
                for (int x = 18; x <= 23; ++x) {
                    if (At(x, y).OverlayData > 0) first += " " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    std::string const ours = stages() + " draws " + std::to_string(Draws_Since(0x1234));
    EXPECT_EQ(first, "draws 3 grown 18,18 23,23");
    // The numbers agree among themselves: 1 + 8 + 5 + 9 + 3 + 10 = 36 cells, and 6 + 56 + 40 + 81
    // + 30 + 110 = 323 stages. The draw count is compared as well, because equal stages could come
    // from a different use of the random numbers.
    EXPECT_EQ(ours, "stages 6:1 7:8 8:5 9:9 10:3 11:10 sum 323 draws 413");
    auto model = Run_Model({"growth", "0x1234", "100"});
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(model.output, "first quota 2 draws 3 grown 18,18 23,23\n" + ours + "\n");
}

TEST_F(Overlays_World, APassPuttingACellBackAtTheNodeArraysEndRebuildsItsQueueFirst) {
    VerditeClass& type = *Verdites[0];
    type.Growth = 0;
    Lay(20, 20, OVERLAY_VERDITE_FIRST, 0);
    Lay(21, 21, OVERLAY_VERDITE_FIRST, 0);
    VerditeClass::Init_Verdite_Growth_System();
    ASSERT_EQ(type.GrowthQueue->Count, 2);
    // As if every node had been handed out since the last rebuild.
    type.GrowthNodeCount = Map_Cell_Count();
    type.Growth_AI();
    EXPECT_LE(type.GrowthNodeCount, Map_Cell_Count());
    EXPECT_GE(type.GrowthQueue->Count, 2);
    // The two cells gain two stages between them, and both are still marked as queued, so the
    // rebuild in the middle of the pass loses neither.
    EXPECT_EQ(At(20, 20).OverlayData + At(21, 21).OverlayData, 2);
    EXPECT_EQ(type.GrowthState[Map_Cell_Index(Cell(20, 20))], 1);
    EXPECT_EQ(type.GrowthState[Map_Cell_Index(Cell(21, 21))], 1);
    // Without any resource type a forced spread has nothing to place.
    Clear_Rules_World();
    Rule = new RulesClass;
    EXPECT_FALSE(At(24, 24).Spread_Verdite(true));
}

TEST_F(Overlays_World, APassWithoutAShareDoesNothingButItsTimerStillRestarts) {
    VerditeClass& type = *Verdites[0];
    type.GrowthPercentage = 0;
    type.Growth = 30;
    Lay(20, 20, OVERLAY_VERDITE_FIRST, 0);
    VerditeClass::Init_Verdite_Growth_System();
    VerditeClass::Verdite_Growth();
    // No draw is made, so the pass ends before it picks a cell. The timer is set to 30 all the
    // same.
    EXPECT_EQ(Draws_Since(0x1234), 0);
    EXPECT_EQ(type.GrowthTimer.Value(), 30);
    // With the resource's growth scaled down by the scenario's option.
    type.GrowthPercentage = 0.5;
    Lay(20, 20, OVERLAY_VERDITE_FIRST, 0);
    Scen->Special.IsVerditeGrows = true;
    // Frame 40 lies past the 30 frames set above, so the timer has run out and a second pass takes
    // place. Its new wait is 9, three tenths of 30.
    Frame = 40;
    VerditeClass::Verdite_Growth();
    EXPECT_EQ(type.GrowthTimer.Value(), 9);
}

// ---- Veins. ----

TEST_F(Overlays_World, VeinEdgesFollowTheirGrownNeighbours) {
    Lay(20, 19, OVERLAY_VEINS, 48); // north
    Lay(19, 20, OVERLAY_VEINS, 50); // west
    Lay(21, 20, OVERLAY_VEINS, 20); // an edge piece never connects
    Lay(20, 20, OVERLAY_VEINS, 49);
    // The bits are those of walls. Values from 48 up are grown veins and connect, so north gives 1
    // and west gives 8, together 9. The piece to the east has the value 20 and is itself an edge.
    EXPECT_EQ(At(20, 20).Get_Vein_Frame(), 9);
    At(20, 20).Redraw_Veins();
    // An edge is stored as three pictures for each connection mask: 9 * 3 = 27, plus 0 to 2 for
    // the variant.
    EXPECT_GE(At(20, 20).OverlayData, 27);
    EXPECT_LE(At(20, 20).OverlayData, 29);
    // A sloped vein cell loses its veins whatever surrounds it.
    Lay(20, 20, OVERLAY_VEINS, 49);
    At(20, 20).SlopeIndex = 2;
    At(20, 20).Redraw_Veins();
    EXPECT_EQ(At(20, 20).OverlayTypeIndex, -1);
}

TEST_F(Overlays_World, PlacedVeinsGiveTheirNeighboursEdgesThatPointBack) {
    At(20, 20).Place_Veins();
    ASSERT_EQ(At(20, 20).OverlayTypeIndex, OVERLAY_VEINS);
    EXPECT_GE(At(20, 20).OverlayData, 48);
    EXPECT_LE(At(20, 20).OverlayData, 50);
    struct Case {
        FacingType facing;
        int mask;
    } const cases[] = {{FACING_N, 4}, {FACING_E, 8}, {FACING_S, 1}, {FACING_W, 2}};
    for (Case const& c : cases) {
        CellClass& n = At(20, 20).Adjacent_Cell(c.facing);
        EXPECT_EQ(n.OverlayTypeIndex, OVERLAY_VEINS) << c.facing;
        // Dividing by three drops the variant and leaves the mask. The neighbour to the north
        // points south, 4, the one to the east points west, 8, and so on round the cell.
        EXPECT_EQ(n.OverlayData / 3, c.mask) << c.facing;
    }
    // On slope 3: 57 or 58, the neighbours left alone.
    At(15, 15).SlopeIndex = 3;
    At(15, 15).Place_Veins();
    EXPECT_TRUE(At(15, 15).OverlayData == 57 || At(15, 15).OverlayData == 58);
    EXPECT_EQ(At(15, 14).OverlayTypeIndex, -1);
    // Water beside, a wall beside, or a steep neighbour refuse veins.
    At(24, 23).Land = LAND_WATER;
    EXPECT_FALSE(At(24, 24).Can_Place_Veins());
    Lay(16, 23, 0, 0);
    EXPECT_FALSE(At(16, 24).Can_Place_Veins());
    At(25, 18).SlopeIndex = 6;
    EXPECT_FALSE(At(25, 19).Can_Place_Veins());
    // The steep neighbour now carries veins of its own, and with them it no longer refuses the
    // cell beside it.
    Lay(25, 18, OVERLAY_VEINS, 60);
    EXPECT_TRUE(At(25, 19).Can_Place_Veins());
}

TEST_F(Overlays_World, AfterAReadEdgesAreDerivedAndUnclaimedVeinsGoAtTheStart) {
    // 47 is the highest value of an edge piece and 48 the lowest of a grown one. The edge has no
    // grown neighbour to lead to and disappears, while the grown piece stays and gives the cells
    // around it edges.
    Lay(20, 20, OVERLAY_VEINS, 47);
    Lay(22, 22, OVERLAY_VEINS, 48);
    OverlayClass::Post_Read_Vein_Fixups();
    EXPECT_EQ(At(20, 20).OverlayTypeIndex, -1);
    EXPECT_EQ(At(22, 22).OverlayTypeIndex, OVERLAY_VEINS);
    EXPECT_EQ(At(22, 21).OverlayTypeIndex, OVERLAY_VEINS);
    // The cell north of the grown one points south, and 4 is the bit for south.
    EXPECT_EQ(At(22, 21).OverlayData / 3, 4);
    // No monster claims them: every vein cell goes, and none owns a cell.
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) EXPECT_NE(cell->OverlayTypeIndex, OVERLAY_VEINS);
    EXPECT_EQ(VeinholeMonsterClass::Get_Vein_Owner_At(Cell(22, 22)), nullptr);
    // Rules naming no monster terrain type place no monster, and say so.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Place(18, 18, OVERLAY_VEINHOLE));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(VeinholeMonsters.Count(), 0);
    // find answers npos when the text is missing, and npos is larger than any length, so this
    // comparison holds exactly when the message was printed.
    EXPECT_LE(log.find("no VeinholeTypeClass terrain type"), log.size());
}

// ---- Rail-bridge track. ----

TEST_F(Overlays_World, RailBridgeTrackMarksItsStripAndABrokenOneLeavesRemains) {
    CellClass& c = At(20, 20);
    c.Set_Under_Rail_Bridge(FACING_W, true);
    unsigned const deck = CellClass::FLAG_BRIDGE_HERE;
    // The mask 0x11F80 picks out 0x80 to 0x1000 and 0x10000, so other flags of the cell cannot
    // disturb the comparison.
    EXPECT_EQ(c.Flags & 0x11F80u, 0x80u | 0x100u | 0x200u | 0x1000u | 0x10000u);
    EXPECT_EQ(c.BridgeOwnerCell, nullptr);
    EXPECT_EQ(c.OverlayData, 9);
    EXPECT_EQ(At(19, 20).Flags & deck, deck);
    // The cells of the strip point back to the cell the call was made on, which itself has no
    // owner. The strip reaches three cells ahead, to (17, 20), and two behind, to (22, 20).
    EXPECT_EQ(At(19, 20).BridgeOwnerCell, &c);
    EXPECT_EQ(At(18, 20).Flags & 0x11F80u, 0x100u | 0x1000u | 0x10000u);
    EXPECT_EQ(At(17, 20).Flags & 0x1000u, 0x1000u);
    EXPECT_EQ(At(21, 20).Flags & 0x11F80u, 0x100u | 0x200u | 0x10000u);
    EXPECT_EQ(At(22, 20).Flags & 0x10000u, 0x10000u);
    EXPECT_EQ(At(22, 20).BridgeOwnerCell, &c);

    // Broken: remains on the four cells, owners gone, each one collapsed once. An empty list of
    // explosions draws nothing.
    CellClass& n = At(15, 24);
    n.Set_Under_Rail_Bridge(FACING_N, true);
    int const draws = Draws_Since(0x1234);
    n.Set_Under_Rail_Bridge(FACING_N, false);
    EXPECT_EQ(Draws_Since(0x1234), draws);
    // Facing north, the remains lie on the cell itself, the two ahead of it and the one behind.
    // The order matters for the collapse list, whose second entry is the first cell ahead.
    for (Cell const& at : {Cell(15, 24), Cell(15, 23), Cell(15, 22), Cell(15, 25)}) {
        CellClass& cell = Map[at];
        EXPECT_EQ(cell.Flags & 0x11F80u, 0x400u | 0x800u) << at.X << "," << at.Y;
        EXPECT_EQ(cell.OverlayData, 0);
        EXPECT_EQ(cell.BridgeOwnerCell, nullptr);
    }
    EXPECT_EQ(Map.BridgeCollapseList.Count(), 4);
    EXPECT_EQ(Map.BridgeCollapseList[1], Cell(15, 23));
    // In the map editor nothing is destroyed or queued.
    Debug_Map = true;
    At(13, 13).Destroy_Bridge();
    Debug_Map = false;
    EXPECT_EQ(Map.BridgeCollapseList.Count(), 4);
}

TEST_F(Overlays_World, GrownVeinsAttackWhatStandsOnThemOnceAtATime) {
    UnitTypeClass* tank = new UnitTypeClass("DTANK");
    UnitTypeClass* immune = new UnitTypeClass("DWALKER");
    immune->ImmuneToVeins = true;
    InfantryTypeClass* soldier = new InfantryTypeClass("DSOLDIER");
    UnitClass* a = new UnitClass(tank, nullptr);
    UnitClass* hover = new UnitClass(tank, nullptr);
    UnitClass* b = new UnitClass(immune, nullptr);
    InfantryClass* c = new InfantryClass(soldier, nullptr);
    CellClass& cell = At(20, 20);
    Coord const ground(20 * 256 + 128, 20 * 256 + 128,
                       Map.Get_Height_GL(Coord(20 * 256 + 128, 20 * 256 + 128, 0)));
    // The casts give the list a single element type; units and infantry have no common type that
    // the compiler could deduce from the bare pointers.
    for (ObjectClass* o : {static_cast<ObjectClass*>(a), static_cast<ObjectClass*>(hover),
                           static_cast<ObjectClass*>(b), static_cast<ObjectClass*>(c)}) {
        o->Location = ground;
    }
    // Six leptons above the ground are enough to escape the veins: this unit has the same type as
    // the tank and stays unharmed.
    hover->Location.Z += 6;
    // The four objects are chained by hand as the cell's occupiers, so one call goes past all of
    // them: tank, raised tank, immune unit, soldier.
    a->NextObject = hover;
    hover->NextObject = b;
    b->NextObject = c;
    cell.OccupierPtr = a;
    // The demo rules name no attack animation, and one without a type is gone at once.
    Rule->VeinAttack = AnimTypeClass::Find_Or_Make("DVEINBITE");
    Lay(20, 20, OVERLAY_VEINS, 20); // an edge piece attacks nothing
    cell.Trigger_Veins();
    EXPECT_EQ(Anims.Count(), 0);
    Lay(20, 20, OVERLAY_VEINS, 48);
    cell.Trigger_Veins();
    ASSERT_EQ(Anims.Count(), 2); // the tank and the soldier
    EXPECT_EQ(Anims[0]->Type, Rule->VeinAttack);
    // The animation sits at the cell's corner, 20 * 256, and not at the centre 128 leptons
    // further, where its target stands.
    EXPECT_EQ(Anims[0]->Location.X, 20 * 256);
    EXPECT_EQ(Anims[0]->Location.Y, 20 * 256);
    EXPECT_EQ(Anims[0]->ShapeFlags, ShapeFlags_Type(0x600));
    EXPECT_NE(cell.Flags & CellClass::FLAG_VEIN_ATTACK, 0u);
    cell.Trigger_Veins(); // an attack runs: nothing new
    EXPECT_EQ(Anims.Count(), 2);
    // The cell and the chain let go of the objects before they are deleted; a link left in place
    // would lead to an object already gone.
    cell.OccupierPtr = nullptr;
    for (ObjectClass* o : {static_cast<ObjectClass*>(a), static_cast<ObjectClass*>(hover),
                           static_cast<ObjectClass*>(b), static_cast<ObjectClass*>(c)}) {
        o->NextObject = nullptr;
        delete o;
    }
}

TEST_F(Overlays_World, TunnelEntrancesNearACellAreFoundAlongItsRows) {
    // This tube is index 0, the one the entrances below refer to. Its own cell is far from (20,
    // 20) and does not enter the answers.
    new TubeClass(Cell(30, 30), FACING_N);
    auto entrance = [&](int x, int y) {
        // An entrance needs both a tube index and tunnel land, so the two are set here and cleared
        // together between the cases.
        At(x, y).TubeIndex = 0;
        At(x, y).Land = LAND_TUNNEL;
    };
    auto clear = [&] {
        Map.Reset_Iterator();
        while (CellClass* c = Map.Iterate()) {
            c->TubeIndex = -1;
            c->Land = LAND_CLEAR;
        }
    };
    // The first answer looks north and west, the second to the south-east. To the north an
    // entrance one or two cells away counts if the row ends there: (20, 19) with (20, 18) is
    // found, and with (20, 17) added it is not. To the south-east the search stops before (23,
    // 23).
    struct Case {
        std::vector<Cell> entrances;
        bool nw;
        bool es;
    } const cases[] = {
        {{}, false, false},
        {{Cell(20, 20)}, true, true},
        {{Cell(20, 19)}, true, false},                              // one north, the next one not
        {{Cell(20, 19), Cell(20, 18), Cell(20, 17)}, false, false}, // a row that goes on
        {{Cell(20, 19), Cell(20, 18)}, true, false},                // ends at two north
        {{Cell(20, 18)}, true, false},                              // two north, three not
        {{Cell(18, 20)}, true, false},
        {{Cell(21, 21)}, false, true}, // south-east
        {{Cell(22, 22)}, false, true},
        {{Cell(21, 22)}, false, true}, // south of the south-east neighbour
        {{Cell(22, 21)}, false, true}, // east of it
        {{Cell(23, 23)}, false, false},
    };
    for (Case const& c : cases) {
        clear();
        for (Cell const& e : c.entrances) entrance(e.X, e.Y);
        std::string const what =
            c.entrances.empty() ? "none"
                                : std::to_string(c.entrances[0].X) + "," + std::to_string(c.entrances[0].Y);
        EXPECT_EQ(At(20, 20).Is_Near_Tunnel_NW(), c.nw) << what;
        EXPECT_EQ(At(20, 20).Is_Near_Tunnel_ES(), c.es) << what;
    }
    clear();
    while (Tubes.Count() > 0) delete Tubes[0];
}

TEST_F(Overlays_World, ACollapsingBridgeKillsOnlyWhatHeadsOntoItsDeck) {
    UnitTypeClass* tank = new UnitTypeClass("DTANK");
    tank->Strength = 300;
    UnitClass* heading = new UnitClass(tank, nullptr);
    UnitClass* other = new UnitClass(tank, nullptr);
    // One unit stands on the ground below and the other on the bridge level of another cell. What
    // separates them is the heading: only the first is given the deck's coordinate to move to.
    At(21, 22).OccupierPtr = heading;
    At(19, 18).AltOccupierPtr = other;
    Coord deck(20 * 256 + 128, 20 * 256 + 128, 0);
    deck.Z = Map.Get_Height_GL(deck) + BRIDGE_LEPTON_HEIGHT;
    tv2test::TestLocomotor::Give(heading)->Heading.push_back(deck);
    // Nothing on the bridge level: nothing happens.
    At(20, 20).On_Bridge_Collapse();
    EXPECT_EQ(heading->Strength, 300);
    // Marks something on the bridge level of the collapsing cell. Without that mark the call above
    // left both units alone.
    At(20, 20).AltOccupationFlags = 1;
    At(20, 20).On_Bridge_Collapse();
    EXPECT_LE(heading->Strength, 0);
    EXPECT_EQ(other->Strength, 300);
    At(21, 22).OccupierPtr = nullptr;
    At(19, 18).AltOccupierPtr = nullptr;
    At(20, 20).AltOccupationFlags = 0;
    // The kill may have queued the unit for deletion. Its entries are removed, however many there
    // are, so that the delete below is the only one and TearDown does not meet the pointer again.
    while (ObjectsToDelete.Delete(heading)) {
    }
    delete heading;
    delete other;
}

TEST_F(Overlays_World, BridgeExplosionsDrawTheirPlaceDebrisAndBlastInOrder) {
    AnimTypeClass* blast = new AnimTypeClass("DBLAST");
    AnimTypeClass* debris = new AnimTypeClass("DDEBRIS");
    Rule->BridgeExplosions.Add(blast);
    Rule->MetallicDebris.Add(debris);
    At(20, 20).Level = 2;
    At(20, 20).Destroy_Bridge();
    // The same draws by hand: r0 below 0.95 on this seed, then the place, r3, the picks.
    Random2Class draw(0x1234);
    // Maps a draw from 0 to 2147483646 onto 0 to 1, both ends included.
    auto unit = [&] { return double(draw(0, 2147483646)) / 2147483646.0; };
    double const r0 = unit();
    ASSERT_LT(r0, 0.95);
    // The three initialisers run from left to right, so the draws fall in the order in which the
    // engine uses them: across, down, then the chance for debris.
    double const r1 = unit(), r2 = unit(), r3 = unit();
    bool const with_debris = r3 < 0.5;
    // The picks are made from lists of one entry, so their result is known. They are repeated here
    // so that the delay is taken from the same point of the random sequence.
    if (with_debris) draw(0, 0);
    draw(0, 0);
    int const delay = draw(1, 5);
    ASSERT_EQ(Anims.Count(), with_debris ? 2 : 1);
    AnimClass const* last = Anims[Anims.Count() - 1];
    EXPECT_EQ(last->Type, blast);
    EXPECT_EQ(last->Delay, delay);
    // The place varies by up to 25 leptons either way from the cell's centre: with a centre of
    // 5248 the result lies between 5223 and 5273.
    EXPECT_EQ(last->Location.X, int(256 * 20 + 128 + (r1 - 0.5) * 50));
    EXPECT_EQ(last->Location.Y, int(256 * 20 + 128 + (r2 - 0.5) * 50));
    // The height is made up of the bridge's height above its cell and the cell's two levels.
    EXPECT_EQ(last->Location.Z, BRIDGE_LEPTON_HEIGHT + LEVEL_LEPTON_H * 2);
    EXPECT_EQ(Map.BridgeCollapseList.Count(), 1);
    At(20, 20).Level = 0;
}

TEST_F(Overlays_World, TrackOverlaysKeepTheirDataThroughARead) {
    ASSERT_TRUE(Place(16, 16, 24));
    EXPECT_EQ(At(16, 16).Land, LAND_RAILROAD);
    EXPECT_EQ(At(16, 16).Flags & CellClass::FLAG_BRIDGE_HERE, CellClass::FLAG_BRIDGE_HERE);
}

// ---- The packed sections. ----

std::string Section_Text(INIClass const& ini, char const* section) {
    std::string out;
    for (int i = 0; i < ini.Entry_Count(section); ++i) {
        char value[256] = {};
        ini.Get_String(section, ini.Get_Entry(section, i), "", value, int(sizeof value));
        EXPECT_LE(std::strlen(value), 70u);
        out += std::string(value) + "\n";
    }
    return out;
}

// The model leaves out cells whose byte equals the fill value: 0xFF for no overlay, 0 for no data.
// Overlay type 0 is therefore still listed, while an overlay with data 0 is missing from the data
// section's list.
std::string Unpack_With_Model(INIClass const& ini, char const* section, int fill) {
    std::string const path = Scratch(section);
    std::ofstream(path) << Section_Text(ini, section);
    auto model = Run_Model({"unpack", path, std::to_string(fill)});
    std::remove(path.c_str());
    EXPECT_EQ(model.status, 0) << model.output;
    return model.output;
}

TEST_F(Overlays_World, AMapWithoutOverlaysWrites32BlocksOfNone) {
    INIClass out;
    OverlayClass::Write_INI(out);
    // The stream has a fixed length whatever the map's size: 32 blocks of 8192 bytes are 262144.
    // An empty map still writes all of them.
    EXPECT_EQ(Unpack_With_Model(out, "OverlayPack", 0xFF), "blocks 32 stream 262144\n");
    EXPECT_EQ(Unpack_With_Model(out, "OverlayDataPack", 0), "blocks 32 stream 262144\n");
    // Read back, nothing is placed.
    NewINIFormat = 2;
    OverlayClass::Read_INI(out);
    EXPECT_EQ(::Overlays.Count(), 0);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) ASSERT_EQ(cell->OverlayTypeIndex, -1);
}

TEST_F(Overlays_World, EachCellsOverlayAndDataRoundTripThroughThePython) {
    for (int t : {0, 27, 28, 24, 40, 126, 237})
        OverlayTypes[t]->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
    Place(18, 18, 0);
    Place(19, 18, 0);
    Lay(22, 22, 27, 5);
    Lay(23, 22, 28, 11);
    Lay(15, 25, OVERLAY_VEINS, 49);
    Lay(16, 16, 24, 0);
    Lay(26, 13, 237, 0);
    At(16, 16).OverlayData = 9;
    // An overlay is stored in one byte, where 300 does not fit. The cell is reported and written
    // as empty, so it is missing from the model's list below and comes back as -1.
    At(14, 20).OverlayTypeIndex = 300; // cannot be stored
    INIClass out;
    testing::internal::CaptureStderr();
    OverlayClass::Write_INI(out);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("map: OverlayPack: overlay 300 at 14,20 cannot be stored"), std::string::npos);
    // The list runs row by row, Y first and then X, which is why (26, 13) leads although it was
    // laid last.
    EXPECT_EQ(Unpack_With_Model(out, "OverlayPack", 0xFF),
              "blocks 32 stream 262144\ncell 26 13 237\ncell 16 16 24\ncell 18 18 0\ncell 19 18 0\n"
              "cell 22 22 27\ncell 23 22 28\ncell 15 25 126\n");
    EXPECT_EQ(Unpack_With_Model(out, "OverlayDataPack", 0),
              "blocks 32 stream 262144\ncell 16 16 9\ncell 18 18 2\ncell 19 18 8\ncell 22 22 5\n"
              "cell 23 22 11\ncell 15 25 49\n");

    // Back onto a fresh map through the engine's reader.
    tv2test::Make_Map(20, 20);
    Map.Set_Local_Dimensions(TRect<int>(1, 1, 18, 18));
    NewINIFormat = 2;
    OverlayClass::Read_INI(out);
    EXPECT_EQ(At(18, 18).OverlayTypeIndex, 0);
    EXPECT_EQ(At(18, 18).OverlayData, 2);
    EXPECT_EQ(At(19, 18).OverlayData, 8);
    EXPECT_EQ(At(22, 22).OverlayTypeIndex, 27);
    EXPECT_EQ(At(22, 22).OverlayData, 5);
    EXPECT_EQ(At(23, 22).OverlayData, 11);
    EXPECT_EQ(At(16, 16).OverlayTypeIndex, 24);
    EXPECT_EQ(At(16, 16).OverlayData, 9);
    EXPECT_EQ(At(14, 20).OverlayTypeIndex, -1);
    EXPECT_EQ(::Overlays.Count(), 0);
}

TEST_F(Overlays_World, APackOfLiteralsFromThePythonReadsBackAndStrayBytesAreSkipped) {
    for (int t : {1, 40}) OverlayTypes[t]->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
    std::string const cells = Scratch("cells"), packed = Scratch("packed");
    std::ofstream(cells) << "20 20 1\n21 20 1\n17 22 40\n19 19 250\n3 30 40\n";
    auto model = Run_Model({"pack", cells, packed});
    ASSERT_EQ(model.status, 0) << model.output;
    std::ifstream in(packed);
    std::string line;
    INIClass ini;
    for (int n = 1; std::getline(in, line); ++n)
        ini.Put_String("OverlayPack", std::to_string(n).c_str(), line.c_str());
    std::remove(cells.c_str());
    std::remove(packed.c_str());
    NewINIFormat = 2;
    testing::internal::CaptureStderr();
    OverlayClass::Read_INI(ini);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(At(20, 20).OverlayTypeIndex, 1);
    // The INI holds no data section. The connections 2 and 8 of the two walls are therefore worked
    // out while they are placed, not read.
    EXPECT_EQ(At(20, 20).OverlayData, 2);
    EXPECT_EQ(At(21, 20).OverlayData, 8);
    EXPECT_EQ(At(17, 22).OverlayTypeIndex, 40);
    EXPECT_EQ(At(19, 19).OverlayTypeIndex, -1);
    EXPECT_NE(log.find("map: OverlayPack: overlay 250 at 19,19 names no overlay type"), std::string::npos);
    // An old format reads nothing.
    Lay(20, 20, -1, 0);
    NewINIFormat = 1;
    OverlayClass::Read_INI(ini);
    EXPECT_EQ(At(20, 20).OverlayTypeIndex, -1);
    NewINIFormat = 2;
}

TEST_F(Overlays_World, CratesAreKeptInTheNormalGameOnly) {
    int const crate = 40;
    OverlayTypes[crate]->IsCrate = true;
    OverlayTypes[crate]->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
    Lay(20, 20, crate, 0);
    INIClass out;
    OverlayClass::Write_INI(out);
    NewINIFormat = 2;
    // The section is written once and read under both session types, so the difference between
    // them is made while reading.
    for (GameType type : {GAME_NORMAL, GameType(3)}) {
        Lay(20, 20, -1, 0);
        Session.Type = type;
        OverlayClass::Read_INI(out);
        EXPECT_EQ(At(20, 20).OverlayTypeIndex, type == GAME_NORMAL ? crate : -1) << int(type);
    }
}

// ---- The pass after a load, and the wall fill. ----

TEST_F(Overlays_World, ThePassAfterALoadValuesTheResourceAndMarksTagLines) {
    Lay(20, 20, OVERLAY_VERDITE_FIRST, 2);
    Lay(24, 14, OVERLAY_VERDITE_FIRST, 4);
#if TV2_EDITION_QM
    // The expansion keeps the stored stages.
    EXPECT_EQ(Map.Overpass(false), 75 * 3 + 75 * 5);
    EXPECT_EQ(At(20, 20).OverlayData, 2);
    // Recalculated, both cells have no neighbour of the resource and drop to stage 0, which is
    // worth 75 each.
    EXPECT_EQ(Map.Overpass(true), 75 + 75);
#else
    EXPECT_EQ(Map.Overpass(), 75 + 75);
#endif
    EXPECT_EQ(At(20, 20).OverlayData, 0);

    tv2test::Make_Map(50, 80);
    // A real tag whose trigger waits for a horizontal crossing.
    TagClass* const crossing = tag_springs::Make("OVCROSS", {25});
    TagClass& tag = *crossing;
    Map[Cell(40, 70)].Tag = &tag;
    testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    Map.Overpass(false);
#else
    Map.Overpass();
#endif
    testing::internal::GetCapturedStderr();
    Map[Cell(40, 70)].Tag = nullptr;
    EXPECT_EQ(Map.CellBounds[0], 1);
    for (int x = 0; x < 140; ++x) {
        bool const marked = (Map[Cell(short(x), 70)].Flags & CellClass::FLAG_HORIZONTAL_TAG_LINE) != 0;
        // The line runs over the whole row of the map's bounds and begins at column 1, though the
        // tag sits on the single cell (40, 70).
        bool const on_table = x >= 1 && x < 1 + Map.CellBounds[2];
        // A place off the map yields the shared InvalidCell. It stands for many places at once, so
        // it is left out here and checked once below: a mark on it would show up at every one of
        // them.
        if (&Map[Cell(short(x), 70)] != &InvalidCell) {
            EXPECT_EQ(marked, on_table) << x;
        }
    }
    EXPECT_EQ(InvalidCell.Flags & CellClass::FLAG_HORIZONTAL_TAG_LINE, 0u);
    EXPECT_EQ(Map[Cell(40, 71)].Flags & CellClass::FLAG_HORIZONTAL_TAG_LINE, 0u);
    tag_springs::Delete_Made();
}

TEST_F(Overlays_World, AWallSegmentCompletesTheLineToItsHousesSegmentWithinReach) {
    BuildingTypeClass* wall = new BuildingTypeClass("DWALLB");
    wall->ToOverlay = OverlayTypes[0];
    HouseClass house(nullptr);
    house.ID = 2;
    // Two segments of the house with one free cell between them, (21, 20), which is what a single
    // new piece has to fill.
    Lay(20, 20, 0, 0);
    At(20, 20).WallOwner = 2;
    Lay(22, 20, 0, 0);
    At(22, 20).WallOwner = 2;
    // A cell is 256 leptons wide, so 512 reaches the other segment two cells away, and 256 ends at
    // the gap and makes nothing.
    struct Case {
        int range;
        int made;
    } const cases[] = {{512, 1}, {256, 0}, {0, 0}};
    for (Case const& c : cases) {
        wall->GuardRange = c.range;
        // Taken again for each case, because the piece made in the first case is still listed in
        // the later ones.
        int const before = Buildings.Count();
        testing::internal::CaptureStderr();
        Map.Place_Wall(Cell(22, 20), &house, wall);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Buildings.Count() - before, c.made) << c.range;
    }
    // Another house's segment ends nothing.
    At(20, 20).WallOwner = 4;
    int const before = Buildings.Count();
    wall->GuardRange = 512;
    testing::internal::CaptureStderr();
    Map.Place_Wall(Cell(22, 20), &house, wall);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Buildings.Count(), before);
}

// ---- Taking the resource from an area. ----

// The disc of radius 5: 109 cells, the corner offsets (5, 4), (4, 5) and (5, 5) outside it; at
// the map's edge only the cells that exist, here the half with dx + dy >= 0: (109 + 9) / 2.
TEST_F(Overlays_World, AreaReductionTakesOneUnitFromADiscOfCells) {
    struct Case {
        Cell centre;
        int reduced;
    } const cases[] = {{Cell(20, 20), 109}, {Cell(11, 10), 59}};
    for (Case const& c : cases) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate())
            Lay(cell->CellID.X, cell->CellID.Y, OVERLAY_VERDITE_FIRST + 2, 3);
        Map.Area_Reduce_Verdite(c.centre);
        int reduced = 0;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            int const dx = cell->CellID.X - c.centre.X, dy = cell->CellID.Y - c.centre.Y;
            // Radius 5 is tested as a distance below 6: offset (5, 3) gives 34 and is inside, (5,
            // 4) gives 41 and is outside.
            bool const in_disc = dx * dx + dy * dy < 36;
            EXPECT_EQ(cell->OverlayData, in_disc ? 2 : 3) << dx << "," << dy;
            reduced += cell->OverlayData == 2;
        }
        // The loop checks the cells that exist, and this count checks how many of them were hit.
        // At the edge the diagonal dx + dy = 0 holds 9 cells, offsets -4 to 4, which gives (109 +
        // 9) / 2 = 59.
        EXPECT_EQ(reduced, c.reduced);
        for (Cell const corner : {Cell(5, 4), Cell(4, 5), Cell(5, 5)})
            EXPECT_EQ(At(c.centre.X + corner.X, c.centre.Y + corner.Y).OverlayData, 3);
    }
}

} // namespace
