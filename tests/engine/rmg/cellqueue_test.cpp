// The cell-node queue's cases the map's suites leave: its capacity, the order of equal costs,
// a cheaper node handed straight back, and removal by cell.
#include "map/pqueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CellNode Node(short x, short y, float cost) {
    return CellNode{Cell(x, y), cost};
}

// The cost is left out, so the expected lists tell nodes of equal cost apart by their cell alone.
std::string Name(CellNode const* node) {
    if (node == nullptr) return "-";
    return std::to_string(node->Position.X) + "," + std::to_string(node->Position.Y);
}

// Takes every node out, cheapest first.
std::vector<std::string> Drain(PriorityQueueClass<CellNode>& queue) {
    // The loop ends on the null that Extract_Min gives for an empty queue. The nodes themselves
    // stay in the caller's pool, which must outlive the call.
    std::vector<std::string> out;
    while (CellNode* node = queue.Extract_Min()) out.push_back(Name(node));
    return out;
}

} // namespace

TEST(CellQueue, Capacity) {
    struct Case {
        int Size;
        int Accepted;
    };
    // The heap's root is at index 1, so a queue of size n takes n - 1 nodes, and one of size 1
    // takes none.
    for (Case c : {Case{1, 0}, Case{2, 1}, Case{800, 799}}) {
        // One node more than the size, so two inserts are refused in each case: for size 2, three
        // are tried and one is accepted.
        std::vector<CellNode> pool(c.Size + 1, Node(1, 1, 1.0f));
        PriorityQueueClass<CellNode> queue(c.Size);
        int accepted = 0;
        for (CellNode& node : pool) accepted += queue.Insert(node) ? 1 : 0;
        EXPECT_EQ(accepted, c.Accepted) << c.Size;
        EXPECT_EQ(queue.Count, c.Accepted) << c.Size;
    }
}

TEST(CellQueue, Cases) {
    struct Case {
        char const* Name;
        // A plain function pointer, so the lambdas capture nothing and get the queue and pool as
        // arguments. Expected is what draining the queue gives after Run.
        void (*Run)(PriorityQueueClass<CellNode>& queue, std::vector<CellNode>& pool);
        std::vector<std::string> Expected;
    };
    Case const cases[] = {
        {"equal costs leave A, C, B",
         [](PriorityQueueClass<CellNode>& q, std::vector<CellNode>& pool) {
             // Taking A out moves the last node, C, to the root. B costs the same, not less, so C
             // stays there and leaves before B.
             pool = {Node(1, 0, 2.0f), Node(2, 0, 2.0f), Node(3, 0, 2.0f)};
             for (CellNode& n : pool) q.Insert(n);
         },
         {"1,0", "3,0", "2,0"}},
        {"a cheaper node comes straight back",
         [](PriorityQueueClass<CellNode>& q, std::vector<CellNode>& pool) {
             // The new node costs 1, less than the root's 5, so it is handed back itself and the
             // heap keeps both its nodes.
             pool = {Node(1, 0, 5.0f), Node(2, 0, 7.0f), Node(9, 9, 1.0f)};
             q.Insert(pool[0]);
             q.Insert(pool[1]);
             EXPECT_EQ(q.Replace_Root(pool[2]), &pool[2]);
             EXPECT_EQ(q.Count, 2);
         },
         {"1,0", "2,0"}},
        {"a dearer node takes the root's place",
         [](PriorityQueueClass<CellNode>& q, std::vector<CellNode>& pool) {
             // 6 is dearer than the root's 5, so the old root comes out and the new node goes in;
             // being cheaper than 7, it stays on top.
             pool = {Node(1, 0, 5.0f), Node(2, 0, 7.0f), Node(9, 9, 6.0f)};
             q.Insert(pool[0]);
             q.Insert(pool[1]);
             EXPECT_EQ(q.Replace_Root(pool[2]), &pool[0]);
         },
         {"9,9", "2,0"}},
        {"removed by cell whatever the cost",
         [](PriorityQueueClass<CellNode>& q, std::vector<CellNode>& pool) {
             pool = {Node(1, 0, 1.0f), Node(2, 0, 2.0f), Node(3, 0, 3.0f), Node(4, 0, 4.0f)};
             for (CellNode& n : pool) q.Insert(n);
             // Only the cell is compared: the cost of 99 does not stop the match with the node of
             // cost 2. The second call fails because that node is gone.
             CellNode const key = Node(2, 0, 99.0f);
             EXPECT_TRUE(q.Remove_Matching(key));
             EXPECT_FALSE(q.Remove_Matching(key));
         },
         {"1,0", "3,0", "4,0"}},
        {"removing the last slot only shortens",
         [](PriorityQueueClass<CellNode>& q, std::vector<CellNode>& pool) {
             pool = {Node(1, 0, 1.0f), Node(2, 0, 2.0f), Node(3, 0, 3.0f)};
             for (CellNode& n : pool) q.Insert(n);
             // The match sits at index 3, the last one in use, so no other node has to move into
             // its place. Entries past Count may hold old pointers and are not part of the heap.
             EXPECT_TRUE(q.Remove_Matching(Node(3, 0, 0.0f)));
             EXPECT_EQ(q.Count, 2);
             EXPECT_EQ(q.Heap[1], &pool[0]);
             EXPECT_EQ(q.Heap[2], &pool[1]);
             // The slot keeps its reference.
             EXPECT_EQ(q.Heap[3], &pool[2]);
         },
         {"1,0", "2,0"}},
        {"nothing to remove from an empty queue",
         [](PriorityQueueClass<CellNode>& q, std::vector<CellNode>&) {
             EXPECT_FALSE(q.Remove_Matching(Node(0, 0, 0.0f)));
             EXPECT_EQ(q.Extract_Min(), nullptr);
         },
         {}},
    };
    for (Case const& c : cases) {
        PriorityQueueClass<CellNode> queue(16);
        std::vector<CellNode> pool;
        // The queue holds the addresses of the pool's elements, so each Run fills the pool before
        // its first insert and must not make it reallocate afterwards.
        pool.reserve(8);
        c.Run(queue, pool);
        EXPECT_EQ(Drain(queue), c.Expected) << c.Name;
    }
}
