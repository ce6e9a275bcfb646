// A saved cell-node queue from a saved game, loaded onto a pool of nodes: a load that succeeds
// points every used slot into the pool and keeps the heap's order; one that fails leaves it empty.
#include <vector>

#include "map/pqueue.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

enum { SIZE = 64, POOL = 100 };

std::vector<uint8_t> Saved(int nodes) {
    static CellNode pool[POOL];
    for (int i = 0; i < POOL; ++i) pool[i] = CellNode{Cell(short(i), short(i / 3)), float((i * 37) % 11)};
    PriorityQueueClass<CellNode> q(SIZE);
    for (int i = 0; i < nodes; ++i) q.Insert(pool[(i * 7) % POOL]);
    tv2test::MemoryStream stream;
    q.Save(&stream, pool);
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CellNode pool[POOL];
    for (int i = 0; i < POOL; ++i) pool[i] = CellNode{Cell(short(i), 0), float(i % 13)};
    PriorityQueueClass<CellNode> q(SIZE);
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    bool const loaded = q.Load(&stream, pool, POOL);
    if (!loaded && q.Count != 0) __builtin_trap();
    if (q.Count < 0 || q.Count >= SIZE) __builtin_trap();
    for (int i = 1; i <= q.Count; ++i) {
        if (q.Heap[i] < pool || q.Heap[i] >= pool + POOL) __builtin_trap();
    }
    // Whatever order the record gave, the queue drains without leaving the pool.
    CellNode extra{Cell(1, 1), 5.0f};
    q.Insert(extra);
    q.Remove_Matching(pool[3]);
    for (CellNode* n = q.Extract_Min(); n != nullptr; n = q.Extract_Min()) {
        if (n != &extra && (n < pool || n >= pool + POOL)) __builtin_trap();
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved(0), Saved(5), Saved(SIZE - 1)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::vector<uint8_t> big;
    put32(big, 3);
    put32(big, 0x7FFFFFFF);
    while (big.size() < n) put32(big, 1);
    return {{"sizes: a queue claiming the largest size", big}};
}
