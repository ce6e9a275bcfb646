// Buffered streams: the ring's blocks and counts, automatic and manual commits, acquisitions,
// file transfers, and a writer and a reader on two threads moving 64 MiB through rings of
// several buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "files/ramfile.h"
#include "mxaudio/stream.h"
#include "tests/fixtures/child_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes repeat every 251 positions, a prime that divides none of the ring sizes used here, so data
// that is lost, repeated or shifted by a whole buffer no longer matches. Position 1000, for
// example, holds 1000 - 3 * 251 = 247 and not the 0 of position 0.
uint8_t Pattern(uint64_t i) {
    return uint8_t(i % 251);
}

// Returns the `n` bytes of the pattern that start at stream position `from`, so an expected block
// can be built for any point of a transfer.
Bytes Stream_Bytes(size_t n, uint64_t from = 0) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = Pattern(from + i);
    return bytes;
}

// A stream of one or more buffers, both sides acquired.
class Ring {
public:
    explicit Ring(std::vector<int> sizes) {
        stream = STM_StreamCreate();
        // Each buffer goes to the front: add them backwards to keep the listed order.
        for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
            // The alignment is given as a power of two: 4 asks for 16 bytes, as the first test
            // checks on the writer's address.
            STM_SBUFFER* const buffer = STM_SBufferCreate(*size, 4);
            STM_StreamAddSBuffer(stream, buffer);
        }
        // The reset comes after the last buffer is added and before the accesses are taken, since
        // it numbers the buffers and makes the front one the start.
        STM_StreamReset(stream);
        writer = STM_StreamAcquireAccess(stream, 0);
        reader = STM_StreamAcquireAccess(stream, 1);
    }
    // The accesses belong to the stream, so `writer` and `reader` must not be used after this.
    // Copying is deleted because two copies would destroy the same stream.
    ~Ring() { STM_StreamDestroy(stream); }
    Ring(Ring const&) = delete;
    Ring& operator=(Ring const&) = delete;

    // Where an access stands in the first buffer.
    long Offset(STM_ACCESS* access) const { return long(access->data - access->sbuffer->data); }

    // Owned by the ring; the tests reach through it for the counts and for further acquisitions.
    STM_STREAM* stream;
    STM_ACCESS* writer;
    STM_ACCESS* reader;
};

TEST(Streams, AFreshRingHasRoomForItsWholeSize) {
    Ring ring({1000});
    ASSERT_NE(ring.writer, nullptr);
    ASSERT_NE(ring.reader, nullptr);
    EXPECT_EQ(STM_StreamTotalBytes(ring.stream), 1000);
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 1000);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 0);
    EXPECT_EQ(STM_StreamFull(ring.stream), 0);
    EXPECT_EQ(STM_AccessGetBlock(ring.writer), 1000);
    EXPECT_EQ(STM_AccessGetBlock(ring.reader), 0);
    EXPECT_EQ(STM_AccessID(ring.writer), 0);
    EXPECT_EQ(STM_AccessID(ring.reader), 1);
    // Each side is limited by the other: what the reader commits becomes room for the writer.
    EXPECT_EQ(STM_AccessUpStreamAccessor(ring.writer), ring.reader);
    EXPECT_EQ(STM_AccessMode(ring.writer), 0);
    // Aligned as asked.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ring.writer->data) % 16, 0u);
    // A stream without buffers moves nothing.
    STM_STREAM* const empty = STM_StreamCreate();
    ASSERT_NE(empty, nullptr);
    STM_ACCESS* const w = STM_StreamAcquireAccess(empty, 0);
    uint8_t byte = 1;
    EXPECT_EQ(STM_AccessTransfer(w, &byte, 1), 0);
    EXPECT_EQ(STM_AccessGetBlock(w), 0);
    STM_StreamDestroy(empty);
}

// With 600 bytes in and 500 out, 900 are free but lie in two runs: 400 from offset 600 to the end
// and 500 from the start up to the reader. A block covers only one run.
TEST(Streams, ReadBytesMakeRoomForTheWriterFromItsPosition) {
    Ring ring({1000});
    Bytes const in = Stream_Bytes(600);
    EXPECT_EQ(STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), 600), 600);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 600);
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 400);
    Bytes out(500);
    EXPECT_EQ(STM_AccessTransfer(ring.reader, out.data(), 500), 500);
    EXPECT_EQ(out, Stream_Bytes(500));
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 100);
    // The writer's next block runs from 600 to the end, then from the start.
    EXPECT_EQ(STM_AccessGetBlock(ring.writer), 400);
    EXPECT_EQ(ring.Offset(ring.writer), 600);
    // Advancing copies nothing; it only counts the 400 bytes as written. Using up the block loads
    // the next one at once, which the following lines check without another call to get a block.
    EXPECT_EQ(STM_AccessAdvance(ring.writer, 400), 400);
    EXPECT_EQ(ring.writer->blockBytes, 500);
    EXPECT_EQ(ring.Offset(ring.writer), 0);
    // The position wraps with the ring: after 600 + 400 bytes it is 0 and not 1000.
    EXPECT_EQ(STM_AccessPosition(ring.writer), 0u);
    EXPECT_EQ(STM_AccessPosition(ring.reader), 500u);
    // The reader sees the 100 it left and the 400 after them, up to the end.
    EXPECT_EQ(STM_AccessGetBlock(ring.reader), 500);
    EXPECT_EQ(ring.Offset(ring.reader), 500);
}

// A transfer that cannot be completed returns the number of bytes it moved, down to 0, and does
// not wait. Callers have to loop or give up on a short count.
TEST(Streams, ATransferStopsWhenTheRingIsFullOrEmpty) {
    Ring ring({1000});
    Bytes const in = Stream_Bytes(2000);
    EXPECT_EQ(STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), 2000), 1000);
    EXPECT_EQ(STM_StreamFull(ring.stream), 1);
    EXPECT_EQ(STM_AccessGetBlock(ring.writer), 0);
    Bytes out(3000);
    EXPECT_EQ(STM_AccessTransfer(ring.reader, out.data(), 3000), 1000);
    // Only the first 1000 bytes are compared, because the transfer filled no more of the 3000-byte
    // buffer.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 1000), Stream_Bytes(1000));
    EXPECT_EQ(STM_AccessTransfer(ring.reader, out.data(), 3000), 0);
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 1000);
}

TEST(Streams, ManualModeHidesAdvancedBytesUntilTheyAreCommitted) {
    Ring ring({1000});
    EXPECT_EQ(STM_AccessSetMode(ring.writer, 1), 0);
    Bytes const in = Stream_Bytes(300);
    EXPECT_EQ(STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), 300), 300);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 0);
    EXPECT_EQ(STM_AccessGetBlock(ring.reader), 0);
    // The writer's own view moves on at once, leaving 1000 - 300 = 700, although the reader still
    // sees nothing.
    EXPECT_EQ(ring.writer->blockBytes, 700);
    // The update returns how many bytes it committed, so a second call with nothing new returns 0.
    EXPECT_EQ(STM_AccessUpdate(ring.writer), 300);
    EXPECT_EQ(STM_AccessUpdate(ring.writer), 0);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 300);
    EXPECT_EQ(STM_AccessGetBlock(ring.reader), 300);

    // Bytes given up: the next block starts where they began.
    EXPECT_EQ(STM_AccessAdvance(ring.writer, 250), 250);
    EXPECT_EQ(ring.writer->blockBytes, 450);
    EXPECT_EQ(STM_AccessReturnToStart(ring.writer), 0);
    EXPECT_EQ(ring.Offset(ring.writer), 300);
    EXPECT_EQ(ring.writer->blockBytes, 700);
    EXPECT_EQ(STM_AccessUpdate(ring.writer), 0);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 300);
    EXPECT_EQ(STM_AccessAdvance(ring.writer, 10), 10);
    // This variant also goes back to offset 300 but leaves the block empty, where the call above
    // loads it again with 700 bytes. After it, a new block has to be fetched before writing on.
    EXPECT_EQ(STM_access_return_to_start(ring.writer), 0);
    EXPECT_EQ(ring.writer->blockBytes, 0);
    EXPECT_EQ(ring.Offset(ring.writer), 300);

    // A manual reader frees nothing until it commits.
    STM_AccessSetMode(ring.reader, 1);
    Bytes out(300);
    EXPECT_EQ(STM_AccessTransfer(ring.reader, out.data(), 300), 300);
    EXPECT_EQ(out, in);
    // All 300 bytes have been read, yet the writer's room stays at 1000 - 300 = 700 until the
    // reader's update.
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 700);
    EXPECT_EQ(STM_AccessUpdate(ring.reader), 300);
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 1000);
}

TEST(Streams, HeldBackAtTheOtherSideAManualWriterStaysWhereItIs) {
    // The writer stops mid-buffer at the reader's commit point and must resume there.
    Ring ring({1000});
    Bytes const in = Stream_Bytes(1700);
    EXPECT_EQ(STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), 1000), 1000);
    Bytes out(1700);
    EXPECT_EQ(STM_AccessTransfer(ring.reader, out.data(), 500), 500);
    STM_AccessSetMode(ring.writer, 1);
    // These 500 bytes fill offsets 0 to 500 and use up the room the reader freed. The writer now
    // has an empty block in the middle of the buffer, which must not be taken for the buffer's
    // end.
    EXPECT_EQ(STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()) + 1000, 500), 500);
    EXPECT_EQ(ring.Offset(ring.writer), 500);
    EXPECT_EQ(STM_AccessTransfer(ring.reader, out.data() + 500, 200), 200);
    EXPECT_EQ(STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()) + 1500, 200), 200);
    // Both manual transfers are committed together: 500 + 200 = 700.
    EXPECT_EQ(STM_AccessUpdate(ring.writer), 700);
    // The 1000 bytes are the 300 left of the first write, at offsets 700 to 1000, and the 700 just
    // committed from the start. A writer that had resumed at the wrong offset would spoil the
    // comparison below.
    EXPECT_EQ(STM_AccessTransfer(ring.reader, out.data() + 700, 1000), 1000);
    EXPECT_EQ(out, in);
}

TEST(Streams, AcquisitionsAreSingleAndTheFirstEmptiesTheRing) {
    Ring ring({1000});
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 0), nullptr);
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 1), nullptr);
    // A stream has two sides, 0 to write and 1 to read; another number is refused like a side
    // already taken.
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 2), nullptr);
    EXPECT_EQ(ring.stream->acquired, 2);
    Bytes const in = Stream_Bytes(100);
    STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), 100);
    // Taking the read side again while the writer is held keeps what was written.
    STM_AccessRelease(ring.reader);
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 1), ring.reader);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 100);
    // Once both were let go, the next acquisition starts empty.
    STM_AccessRelease(ring.reader);
    STM_AccessRelease(ring.writer);
    // Releasing an access that is not held changes nothing: the stream's count stays at 0 and does
    // not drop below it.
    STM_AccessRelease(ring.writer);
    EXPECT_EQ(ring.stream->acquired, 0);
    EXPECT_EQ(ring.writer->acquired, 0);
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 0), ring.writer);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 0);
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 1000);
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 1), ring.reader);
}

// The refused acquisition's line is a debug line: the base edition writes it while its debug
// output is on, the expansion never.
TEST(Streams, ARefusedAcquisitionIsSaidInTheBaseEditionOnly) {
    // The test program runs itself again with the disabled test selected, so the debug variable is
    // set for that process and its output can be searched.
    tv2test::ChildResult const run = tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                                         "--gtest_filter=StreamsChild.DISABLED_AcquireTwice"},
                                                        {{"TV2_NATIVE_DEBUG_LOG", "1"}});
    EXPECT_EQ(run.status, 0) << run.output;
    bool const said =
        run.output.find("Write access to stream failed. Access already acquired.\n") != std::string::npos;
    EXPECT_EQ(said, !TV2_EDITION_QM) << run.output;
    bool const read_said =
        run.output.find("Read access to stream failed. Access already acquired.\n") != std::string::npos;
    EXPECT_EQ(read_said, !TV2_EDITION_QM) << run.output;
}

// Disabled so that ordinary runs skip it; the test above starts it by name. Its own expectations
// decide the exit status checked there.
TEST(StreamsChild, DISABLED_AcquireTwice) {
    Ring ring({10});
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 0), nullptr);
    EXPECT_EQ(STM_StreamAcquireAccess(ring.stream, 1), nullptr);
}

TEST(Streams, BuffersJoinAtTheFrontAndAreNumberedAtReset) {
    STM_STREAM* const stream = STM_StreamCreate();
    EXPECT_EQ(STM_StreamCreateSBuffers(stream, 2, 100, 0), 2);
    STM_SBUFFER* const big = STM_SBufferCreate(300, 6);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big->data) % 64, 0u);
    // Buffers form a circle, and a new one that has joined no stream is its own successor.
    EXPECT_EQ(STM_SBufferNext(big), big);
    STM_StreamAddSBuffer(stream, big);
    EXPECT_EQ(stream->numBuffers, 3);
    EXPECT_EQ(STM_StreamTotalBytes(stream), 500);
    STM_StreamReset(stream);
    EXPECT_EQ(big->index, 0);
    EXPECT_EQ(STM_SBufferNext(big)->index, 1);
    EXPECT_EQ(STM_SBufferNext(STM_SBufferNext(STM_SBufferNext(big))), big);
    STM_ACCESS* const w = STM_StreamAcquireAccess(stream, 0);
    EXPECT_EQ(w->sbuffer, big);
    // Blocks never cross a buffer's end.
    EXPECT_EQ(STM_AccessGetBlock(w), 300);
    // The call returns STM_NOT_SUPPORTED and still hands over the whole block and moves to the
    // next buffer. The two calls together put 300 + 100 = 400 bytes into the stream.
    EXPECT_EQ(STM_AccessNextBlock(w), STM_NOT_SUPPORTED);
    EXPECT_EQ(STM_AccessGetBlock(w), 100);
    EXPECT_EQ(STM_AccessNextBlock(w), int(0x80040000u));
    EXPECT_EQ(STM_StreamTotalBytesIn(stream), 400);
    STM_SBufferRemove(big);
    EXPECT_EQ(big->stream, nullptr);
    EXPECT_EQ(STM_StreamTotalBytes(stream), 200);
    // Once removed, the buffer no longer belongs to the stream, so it has to be destroyed by
    // itself.
    STM_SBufferDestroy(big);
    // A negative size and an alignment of two to the 40th are refused with null.
    EXPECT_EQ(STM_SBufferCreate(-1, 0), nullptr);
    EXPECT_EQ(STM_SBufferCreate(10, 40), nullptr);
    // Destroys the two remaining buffers but keeps the stream, which can still be asked for its
    // counts and needs its own destroy call.
    STM_StreamDestroyBuffers(stream);
    EXPECT_EQ(stream->numBuffers, 0);
    EXPECT_EQ(STM_StreamTotalBytes(stream), 0);
    STM_StreamDestroy(stream);
}

TEST(Streams, CountersRunOnPastTwoToTheThirtyOne) {
    Ring ring({1000});
    // Only the differences count: shift all four counters to just below the top.
    int32_t const shift = INT32_MAX - 1500;
    for (STM_ACCESS* access : {ring.writer, ring.reader}) {
        // The sum is made in unsigned arithmetic, which wraps by definition, where signed overflow
        // would be undefined. Both counters of both accesses get the same shift, so the ring's
        // fill stays as it was.
        access->limit = int32_t(uint32_t(access->limit.load()) + uint32_t(shift));
        access->committed = int32_t(uint32_t(access->committed.load()) + uint32_t(shift));
    }
    Bytes const in = Stream_Bytes(5000);
    Bytes out(5000);
    int written = 0, read = 0;
    while (read < 5000) {
        written += STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()) + written, 5000 - written);
        // Reads of 333 do not divide the 1000-byte ring, so they meet its end at changing offsets.
        // Fifteen turns read 4995 bytes and the sixteenth the last 5.
        read += STM_AccessTransfer(ring.reader, out.data() + read, 333);
        // The fill must stay between 0 and 1000 also while one counter has wrapped to negative and
        // another has not.
        ASSERT_LE(STM_StreamTotalBytesIn(ring.stream), 1000);
        ASSERT_GE(STM_StreamTotalBytesIn(ring.stream), 0);
    }
    EXPECT_EQ(out, in);
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 1000);
}

// A file whose reads fail.
class FailingFile : public RAMFileClass {
public:
    FailingFile() : RAMFileClass(nullptr, 16) {}
    // The negative result stands for a read error, as opposed to the short count of a file that
    // has ended.
    int Read(void*, int) override { return -1; }
};

TEST(Streams, FileTransfersMoveWhatTheFileAndTheRingAllow) {
    Ring ring({1000});
    Bytes source = Stream_Bytes(300);
    RAMFileClass file(source.data(), int(source.size()));
    file.Open(READ);
    int done = -1;
    // The result tells why the transfer stopped: 2 when the file ended first, 1 when the request
    // was met or the ring allowed no more, 0 on a failed read. The count goes to `done`, and the
    // end of the file sets no error.
    EXPECT_EQ(STM_AccessFileTransfer(ring.writer, &file, 1000, &done), 2);
    EXPECT_EQ(done, 300);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 300);
    EXPECT_EQ(STM_AccessGetError(ring.writer), 0);

    // Out to a file: asked for more than is in the ring, it moves what is there.
    Bytes sink(1000);
    RAMFileClass target(sink.data(), int(sink.size()));
    target.Open(WRITE);
    EXPECT_EQ(STM_AccessFileTransfer(ring.reader, &target, 500, &done), 1);
    EXPECT_EQ(done, 300);
    EXPECT_EQ(Bytes(sink.begin(), sink.begin() + 300), source);
    // Asking for 0 bytes succeeds, and the pointer for the count may be null.
    EXPECT_EQ(STM_AccessFileTransfer(ring.reader, &target, 0, nullptr), 1);

    FailingFile broken;
    broken.Open(READ);
    EXPECT_EQ(STM_AccessFileTransfer(ring.writer, &broken, 10, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(STM_AccessGetError(ring.writer), STM_NOT_SUPPORTED);

    // The C library's files, through a temporary file.
    std::FILE* const c_file = std::tmpfile();
    ASSERT_NE(c_file, nullptr);
    Bytes const in = Stream_Bytes(1500, 7);
    std::fwrite(in.data(), 1, in.size(), c_file);
    // Going back to the start is also what the C library requires between writing and reading the
    // same file.
    std::rewind(c_file);
    Ring c_ring({1000});
    EXPECT_EQ(STM_AccessCRTFileTransfer(c_ring.writer, c_file, 1500, &done), 1);
    EXPECT_EQ(done, 1000);
    Bytes out(1000);
    // The ring is full after the first transfer; emptying it lets the next one reach the file's
    // remaining 500 bytes.
    EXPECT_EQ(STM_AccessTransfer(c_ring.reader, out.data(), 1000), 1000);
    EXPECT_EQ(out, Bytes(in.begin(), in.begin() + 1000));
    EXPECT_EQ(STM_AccessCRTFileTransfer(c_ring.writer, c_file, 1500, &done), 2);
    EXPECT_EQ(done, 500);
    std::fclose(c_file);
}

// A deterministic choice of sizes from 1 to `most`.
struct Sizes {
    uint32_t state;
    // The state wraps modulo two to the 32nd. Dropping its low 8 bits leaves out the least varied
    // ones and keeps the value positive as an int. From state 1 with `most` 9000, the new state is
    // 1015568748, shifted 3967065, and the size 7065 + 1 = 7066.
    int next(int most) {
        state = state * 1664525u + 1013904223u;
        return int(state >> 8) % most + 1;
    }
};

void Move_Through_Ring(int mode) {
    constexpr uint64_t TOTAL = uint64_t(64) << 20;
    // The buffers hold 7000 bytes together, less than the writer's largest block of 9000, so some
    // blocks cannot go in at once and have to be finished in several transfers.
    Ring ring({1000, 2500, 3500});
    STM_AccessSetMode(ring.writer, mode);
    STM_AccessSetMode(ring.reader, mode);
    // Each thread uses only its own access: the writer here, the reader in the loop below. What
    // passes between them goes through the ring's counters.
    std::thread writer([&] {
        Sizes sizes{1};
        Bytes block(9000);
        uint64_t sent = 0;
        while (sent < TOTAL) {
            // The last block is cut so that exactly TOTAL bytes are sent; the reader's loop ends
            // on that count.
            int const want = int(std::min<uint64_t>(uint64_t(sizes.next(9000)), TOTAL - sent));
            for (int i = 0; i < want; ++i) block[size_t(i)] = Pattern(sent + uint64_t(i));
            int put = 0;
            while (put < want) {
                int const moved = STM_AccessTransfer(ring.writer, block.data() + put, want - put);
                put += moved;
                // In manual mode the bytes must be committed inside the loop. Left until the block
                // is complete, they would stay hidden from the reader, and with a full ring both
                // threads would wait for ever.
                if (mode != 0) STM_AccessUpdate(ring.writer);
                if (moved == 0) std::this_thread::yield();
            }
            sent += uint64_t(want);
        }
    });
    uint64_t got = 0;
    uint64_t wrong = 0;
    Sizes sizes{2};
    while (got < TOTAL) {
        int const want = sizes.next(7000);
        int const block = STM_AccessGetBlock(ring.reader);
        if (block == 0) {
            std::this_thread::yield();
            continue;
        }
        // A block ends at its buffer's end, so it has at most 3500 bytes even when `want` is
        // larger.
        int const take = block < want ? block : want;
        uint8_t const* const at = ring.reader->data;
        // The bytes are compared where they lie, before the advance, since afterwards the writer
        // may overwrite them. Mismatches are counted and checked once at the end, not with one
        // expectation for each of 67,108,864 bytes.
        for (int i = 0; i < take; ++i) wrong += at[i] != Pattern(got + uint64_t(i));
        EXPECT_EQ(STM_AccessAdvance(ring.reader, take), take);
        if (mode != 0) STM_AccessUpdate(ring.reader);
        got += uint64_t(take);
    }
    // Joining comes before the ring's counts are read, so that nothing changes them any more.
    writer.join();
    EXPECT_EQ(got, TOTAL);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(STM_StreamTotalBytesIn(ring.stream), 0);
    EXPECT_EQ(STM_StreamTotalBytesTillFull(ring.stream), 7000);
}

TEST(StreamThreads, EveryByteArrivesOnceAndInOrderCommittingEachAdvance) {
    // In mode 0 each advance commits by itself, and both loops skip their updates.
    Move_Through_Ring(0);
}

TEST(StreamThreads, EveryByteArrivesOnceAndInOrderCommittingByHand) {
    // In mode 1 both sides commit through their updates after each transfer or advance.
    Move_Through_Ring(1);
}

} // namespace
