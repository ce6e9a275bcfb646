// Chains of pipes and straws: linking, relinking on destruction, memory ends and read-ahead.
#include <gtest/gtest.h>

#include <memory>

#include "files/pipe.h"
#include "files/straw.h"
#include "tests/fixtures/stream_helpers.h"

// Links pipes and straws into chains and checks who points at whom, what gets flushed and which
// bytes arrive. A pipe is linked from its feeder with Put_To and data is pushed down with Put,
// while a straw is linked from its reader with Get_From and data is pulled up with Get. In both
// kinds the ChainTo of one end must mirror the ChainFrom of the other, also after a neighbour is
// destroyed. Recording ends show what passed. Later tests cover fixed-size memory ends, the block
// cache and, in one edition, BufferClass.
TEST(PipeChain, EmptyEndsAndRelinking) {
    Pipe alone;
    EXPECT_EQ(alone.Put("abc", 3), 3);
    EXPECT_EQ(alone.Flush(), 0);
    Straw dry;
    char c;
    EXPECT_EQ(dry.Get(&c, 1), 0);

    RecordingPipe sink;
    Pipe head;
    head.Put_To(sink);
    head.Put_To(sink); // already linked: nothing happens
    EXPECT_EQ(sink.flushes, 0);
    EXPECT_EQ(sink.ChainFrom, &head);
}

TEST(PipeChain, DestroyingTheMiddleJoinsItsNeighbours) {
    Pipe a;
    // Both a and c are declared outside the scope of b, because they must outlive it: b joins them
    // to each other as it goes.
    RecordingPipe c;
    {
        Pipe b;
        a.Put_To(b);
        b.Put_To(c);
        EXPECT_EQ(c.flushes, 0);
    }
    EXPECT_EQ(a.ChainTo, &c);
    EXPECT_EQ(c.ChainFrom, &a);
    // The count was still 0 inside the scope, so this one flush comes from the destruction of b.
    EXPECT_EQ(c.flushes, 1);
    EXPECT_EQ(a.Put("xy", 2), 2);
    EXPECT_EQ(c.data, "xy");

    // Destroying the head flushes nothing and leaves the next one as head.
    auto head = std::make_unique<Pipe>();
    RecordingPipe tail;
    head->Put_To(tail);
    head.reset();
    EXPECT_EQ(tail.ChainFrom, nullptr);
    EXPECT_EQ(tail.flushes, 0);
}

TEST(PipeChain, AttachingAPipeThatHadAFeederFlushesItOnce) {
    Pipe first, second;
    RecordingPipe target;
    first.Put_To(target);
    second.Put_To(target);
    // Taking over a target must also clear the old feeder's link, or first would keep pushing into
    // a pipe that no longer names it.
    EXPECT_EQ(first.ChainTo, nullptr);
    EXPECT_EQ(target.ChainFrom, &second);
    EXPECT_EQ(target.flushes, 1);
}

TEST(StrawChain, DestroyingTheMiddleJoinsItsNeighbours) {
    SourceStraw c("hello");
    Straw a;
    {
        Straw b;
        b.Get_From(c);
        a.Get_From(b);
    }
    EXPECT_EQ(a.ChainTo, &c);
    EXPECT_EQ(c.ChainFrom, &a);
    EXPECT_EQ(Drain(a), "hello");
}

TEST(MemoryEnds, BufferPipeAndStrawStopAtTheirSize) {
    char memory[10] = {};
    BufferPipe pipe(memory, 10);
    EXPECT_EQ(pipe.Put("abcd", 4), 4);
    // Four of the ten bytes are used, so only "efghij" fits. The short count is how the caller
    // learns that "kl" was dropped.
    EXPECT_EQ(pipe.Put("efghijkl", 8), 6);
    EXPECT_EQ(pipe.Put("z", 1), 0);
    EXPECT_EQ(std::string(memory, 10), "abcdefghij");
    EXPECT_EQ(pipe.Put(nullptr, 3), 0);

    BufferStraw straw("12345", 5);
    char out[3];
    EXPECT_EQ(straw.Get(out, 3), 3);
    EXPECT_EQ(straw.Get(out, 3), 2);
    EXPECT_EQ(straw.Get(out, 3), 0);
    EXPECT_EQ(straw.Get(out, 0), 0);
}

TEST(CacheStrawTest, PullsWholeBlocks) {
    SourceStraw source(std::string(10000, 'q'));
    CacheStraw cache(4096);
    cache.Get_From(source);
    char c;
    int total = 0;
    while (cache.Get(&c, 1) == 1) ++total;
    EXPECT_EQ(total, 10000);
    // The source sees block-sized requests although the reader asks for single bytes: 4096 + 4096
    // + 1808 = 10000, and the closing 0 is the request that finds the end.
    EXPECT_EQ(source.served, (std::vector<int>{4096, 4096, 1808, 0}));
}

TEST(CacheStrawTest, LargeRequestsSpanBlocks) {
    std::string text;
    // 1024 is not a multiple of 26, so consecutive blocks start on different letters and a block
    // swapped or repeated would change the text.
    for (int i = 0; i < 9000; ++i) text += static_cast<char>('a' + i % 26);
    SourceStraw source(text);
    CacheStraw cache(1024);
    cache.Get_From(source);
    EXPECT_EQ(Drain(cache, 3000), text);
}

#if !TV2_EDITION_QM
#include "files/buff.h"

// The base edition's plain block: adopted memory stays the caller's, its own memory is freed.
TEST(PlainBlock, AdoptsOrAllocates) {
    char memory[16];
    struct Case {
        const char* name;
        void* memory;
        int size;
        bool owned;
        // A negative size counts as nothing: -4 is kept as 0.
        int kept_size;
    };
    const Case cases[] = {
        {"adopted", memory, 16, false, 16},
        {"allocated", nullptr, 32, true, 32},
        {"nothing to allocate", nullptr, 0, false, 0},
        {"negative size", nullptr, -4, false, 0},
    };
    for (Case const& c : cases) {
        // The block is destroyed at the end of each round. In the adopted case its memory is an
        // array on the stack, which must not be freed.
        BufferClass block(c.memory, c.size);
        EXPECT_EQ(block.Is_Allocated(), c.owned) << c.name;
        EXPECT_EQ(block.Get_Size(), c.kept_size) << c.name;
        if (c.memory != nullptr) {
            EXPECT_EQ(block.Get_Buffer(), c.memory) << c.name;
        }
        EXPECT_EQ(block.Get_Buffer() != nullptr, c.memory != nullptr || c.owned) << c.name;
        // The sanitizer sees a write past an allocated block or a block freed twice.
        if (c.owned) static_cast<char*>(block.Get_Buffer())[c.size - 1] = 1;
    }
    BufferClass sized(8);
    EXPECT_TRUE(sized.Is_Allocated());
    EXPECT_EQ(sized.Get_Size(), 8);
    BufferClass empty;
    EXPECT_EQ(empty.Get_Buffer(), nullptr);
    EXPECT_EQ(empty.Get_Size(), 0);
}
#endif
