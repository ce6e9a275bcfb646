// Buffered streams. Each side writes only its own access, its own windows and, when it commits,
// the other side's limit; a commit publishes the bytes with release and the other side reads its
// limit with acquire, so the two sides may run on two threads without a lock.
#include "mxaudio/stream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "files/wwfile.h"
#include "foundation/debugline.h"

namespace {

constexpr uint32_t STM_WRAPPED = 1;
// The counters' start: only their differences are ever used.
constexpr int32_t STM_COUNTER_START = -1001;
// The shift is also the cost of alignment: 16 lets a buffer's allocation grow by 65536 spare bytes
// at most.
constexpr int STM_ALIGN_SHIFT_MAX = 16;

// The counters run on past 2^31 on a long stream: differences are taken modulo 2^32.
int32_t Counter_Diff(uint32_t a, uint32_t b) {
    // With a = 0x80000005 and b = 0x7FFFFFFB the result is 10, although as signed numbers a is far
    // below b. It holds as long as the true distance fits in 31 bits.
    return int32_t(a - b);
}

// The cast relies on the list link standing at the very start of the buffer record. Null means the
// ring has no buffers.
STM_SBUFFER* First_Buffer(STM_STREAM* stream) {
    return reinterpret_cast<STM_SBUFFER*>(ListFirstItem(&stream->buffers));
}

STM_ACCESS* Other_Side(STM_ACCESS* access) {
    return &access->stream->access[access->id ^ 1];
}

// Bytes this side may still advance: up to what the other side has released.
int32_t Available(STM_ACCESS* access) {
    uint32_t const limit = uint32_t(access->limit.load(std::memory_order_acquire));
    uint32_t const used =
        uint32_t(access->committed.load(std::memory_order_relaxed)) + uint32_t(access->pending);
    return Counter_Diff(limit, used);
}

// The contiguous bytes at the position, capped at `available`.
int32_t Run_At(STM_ACCESS const* access, int32_t available) {
    if (access->sbuffer == nullptr || available <= 0) return 0;
    int32_t const to_end = int32_t(access->sbuffer->data + access->sbuffer->size - access->data);
    return to_end < available ? to_end : available;
}

// A window is the part of a buffer that its side has not yet committed on this lap. Making it
// whole again readies the buffer for the next lap.
void Whole_Window(STM_SBUFFER* buffer, int id) {
    buffer->windows[id].start = buffer->data;
    buffer->windows[id].bytes = buffer->size;
}

void Next_Buffer(STM_ACCESS* access) {
    STM_SBUFFER* const next = STM_SBufferNext(access->sbuffer);
    access->sbuffer = next;
    // Back at the commit buffer, the uncommitted advance has gone round the whole ring. That
    // buffer's window still begins where the last commit ended, so the position takes the buffer's
    // real start instead. Elsewhere the window is whole and its start is the right place.
    if (next == access->commitBuffer) {
        access->flags |= STM_WRAPPED;
        access->data = next->data;
    } else {
        access->data = next->windows[access->id].start;
    }
}

// Publishes all pending bytes, then moves this side's windows and commit buffer past them. The
// windows are read by this side alone, so moving them after the release store is invisible to the
// other side.
int32_t Commit(STM_ACCESS* access) {
    int32_t const pending = access->pending;
    if (pending == 0) return 0;
    // Each counter has one writer (this side), so a plain store of the sum serves: no locked
    // read-modify-write on every commit. The other side's limit publishes the bytes written (or
    // frees the bytes read).
    access->committed.store(
        int32_t(uint32_t(access->committed.load(std::memory_order_relaxed)) + uint32_t(pending)),
        std::memory_order_release);
    std::atomic<int32_t>& limit = Other_Side(access)->limit;
    limit.store(int32_t(uint32_t(limit.load(std::memory_order_relaxed)) + uint32_t(pending)),
                std::memory_order_release);
    int const id = access->id;
    STM_SBUFFER* buffer = access->commitBuffer;
    int32_t left = pending;
    // The walk may visit the first buffer twice. With two buffers of 100 bytes, the first window
    // starting at 40 and 190 pending: 60 finish the first buffer, 100 the second, and the last 30
    // leave the first with a window starting at 30 and 70 bytes long. The hop count ends the walk
    // in a ring of empty buffers.
    for (int hops = 0; buffer != nullptr && hops <= access->stream->numBuffers + 1; ++hops) {
        STM_WINDOW& window = buffer->windows[id];
        if (window.bytes > left) {
            window.start += left;
            window.bytes -= left;
            break;
        }
        left -= window.bytes;
        Whole_Window(buffer, id);
        buffer = STM_SBufferNext(buffer);
        if (left == 0) break;
    }
    access->commitBuffer = buffer;
    access->sbuffer = buffer;
    access->pending = 0;
    access->data = buffer != nullptr ? buffer->windows[id].start : nullptr;
    access->flags &= ~STM_WRAPPED;
    return pending;
}

// Equal counters mean nothing is available to either side; STM_StreamReset then grants the writer
// the whole ring. The stores are relaxed, so neither side may be moving bytes meanwhile. Mode,
// error and the acquired mark are kept.
void Reset_Access(STM_ACCESS* access, STM_SBUFFER* first) {
    access->commitBuffer = first;
    access->sbuffer = first;
    access->data = first != nullptr ? first->windows[access->id].start : nullptr;
    access->pending = 0;
    access->position = 0;
    access->blockBytes = 0;
    access->flags &= ~STM_WRAPPED;
    access->limit.store(STM_COUNTER_START, std::memory_order_relaxed);
    access->committed.store(STM_COUNTER_START, std::memory_order_relaxed);
}

} // namespace

// ---- Streams and buffers ----

STM_STREAM* STM_StreamCreate() {
    auto* const stream = new (std::nothrow) STM_STREAM{};
    if (stream == nullptr) return nullptr;
    ListInit(&stream->buffers);
    for (int id = 0; id < 2; ++id) {
        stream->access[id].stream = stream;
        // Other_Side finds the partner by flipping this number, so it must stay 0 for the writer
        // and 1 for the reader.
        stream->access[id].id = id;
    }
    STM_StreamReset(stream);
    return stream;
}

void STM_StreamDestroy(STM_STREAM* stream) {
    if (stream == nullptr) return;
    STM_StreamDestroyBuffers(stream);
    delete stream;
}

void STM_StreamDestroyBuffers(STM_STREAM* stream) {
    while (STM_SBUFFER* const buffer = First_Buffer(stream)) {
        STM_SBufferRemove(buffer);
        STM_SBufferDestroy(buffer);
    }
    // The reset clears the accesses' pointers into the buffers just freed.
    STM_StreamReset(stream);
}

// Returns how many buffers were made; after a failure the earlier ones stay on the ring. The
// accesses take account of new buffers only at the next STM_StreamReset.
int STM_StreamCreateSBuffers(STM_STREAM* stream, int count, int size, int alignShift) {
    int made = 0;
    for (; made < count; ++made) {
        STM_SBUFFER* const buffer = STM_SBufferCreate(size, alignShift);
        if (buffer == nullptr) break;
        STM_StreamAddSBuffer(stream, buffer);
    }
    return made;
}

STM_SBUFFER* STM_SBufferCreate(int size, int alignShift) {
    if (size < 0 || alignShift < 0 || alignShift > STM_ALIGN_SHIFT_MAX) return nullptr;
    size_t const alignment = size_t(1) << alignShift;
    auto* const buffer = new (std::nothrow) STM_SBUFFER{};
    if (buffer == nullptr) return nullptr;
    buffer->memory = std::malloc(size_t(size) + alignment);
    if (buffer->memory == nullptr) {
        delete buffer;
        return nullptr;
    }
    uintptr_t const raw = reinterpret_cast<uintptr_t>(buffer->memory);
    // With an alignment of 16 and an address 8 past a multiple, 8 bytes are skipped; the outer
    // remainder turns a skip of 16 into 0 when the address is already aligned.
    buffer->data = static_cast<uint8_t*>(buffer->memory) + ((alignment - raw % alignment) % alignment);
    buffer->alignShift = alignShift;
    buffer->size = size;
    ListNodeInit(&buffer->node);
    Whole_Window(buffer, 0);
    Whole_Window(buffer, 1);
    return buffer;
}

void STM_StreamAddSBuffer(STM_STREAM* stream, STM_SBUFFER* buffer) {
    // Appending to the head links at the front, so the buffer added last comes first in the ring
    // and gets index 0 at the next reset.
    ListNodeAppend(&stream->buffers, &buffer->node);
    ++stream->numBuffers;
    stream->total += buffer->size;
    buffer->stream = stream;
}

// A side standing on this buffer keeps its pointer to it, so the stream needs a reset before
// either access is used again.
void STM_SBufferRemove(STM_SBUFFER* buffer) {
    STM_STREAM* const stream = buffer->stream;
    if (stream == nullptr) return;
    ListNodeRemove(&buffer->node);
    --stream->numBuffers;
    stream->total -= buffer->size;
    buffer->stream = nullptr;
}

void STM_SBufferDestroy(STM_SBUFFER* buffer) {
    if (buffer == nullptr) return;
    // The allocation is freed through its own pointer, since the data pointer may lie past its
    // start. The buffer must be off its list by now: nothing here unlinks it.
    std::free(buffer->memory);
    delete buffer;
}

STM_SBUFFER* STM_SBufferNext(STM_SBUFFER* buffer) {
    return reinterpret_cast<STM_SBUFFER*>(ListNodeLoopNext(&buffer->node));
}

// Drops whatever the ring holds and puts both sides at the first buffer.
void STM_StreamReset(STM_STREAM* stream) {
    int index = 0;
    for (ListNode* node = ListFirstItem(&stream->buffers); node != nullptr; node = ListNodeNext(node)) {
        auto* const buffer = reinterpret_cast<STM_SBUFFER*>(node);
        buffer->index = index++;
        Whole_Window(buffer, 0);
        Whole_Window(buffer, 1);
    }
    STM_SBUFFER* const first = First_Buffer(stream);
    Reset_Access(&stream->access[0], first);
    Reset_Access(&stream->access[1], first);
    // The writer may fill the whole ring: with a total of 8192 its limit becomes 7191, which is
    // 8192 above the committed count of -1001. The reader's limit stays level until the writer
    // commits.
    stream->access[0].limit.store(int32_t(uint32_t(STM_COUNTER_START) + uint32_t(stream->total)),
                                  std::memory_order_relaxed);
}

STM_ACCESS* STM_StreamAcquireAccess(STM_STREAM* stream, int id) {
    if (stream == nullptr || id < 0 || id > 1) return nullptr;
    STM_ACCESS* const access = &stream->access[id];
    if (access->acquired) {
        Debug_Line("%s access to stream failed. Access already acquired.\n", id == 1 ? "Read" : "Write");
        return nullptr;
    }
    // Only the first side to come resets the stream; the second must find what the first has
    // already written. Once both have released, the next acquire discards any bytes left over.
    if (!stream->access[0].acquired && !stream->access[1].acquired) STM_StreamReset(stream);
    access->acquired = 1;
    ++stream->acquired;
    return access;
}

// Pending bytes are not committed here; a writer that holds some back must call STM_AccessUpdate
// first.
STM_ACCESS* STM_AccessRelease(STM_ACCESS* access) {
    if (access->acquired > 0) --access->acquired;
    if (access->stream->acquired > 0) --access->stream->acquired;
    return access;
}

int STM_StreamTotalBytes(STM_STREAM* stream) {
    return stream->total;
}

// Bytes the reader has advanced over but not committed still count as in the stream.
int STM_StreamTotalBytesIn(STM_STREAM* stream) {
    return STM_AccessTotalBytes(&stream->access[1]);
}

int STM_StreamTotalBytesTillFull(STM_STREAM* stream) {
    return STM_AccessTotalBytes(&stream->access[0]);
}

// Writes still pending don't count toward full. A stream without buffers reports full.
int STM_StreamFull(STM_STREAM* stream) {
    return STM_StreamTotalBytesTillFull(stream) == 0;
}

// ---- Accesses ----

int STM_AccessAdvance(STM_ACCESS* access, int n) {
    // Read once for the whole walk: the other side can only raise the limit meanwhile, so an old
    // value errs on the low side.
    int32_t left = Available(access);
    if (left <= 0 || access->sbuffer == nullptr) {
        access->blockBytes = 0;
        return 0;
    }
    // A negative count moves nothing, and an advance of 0 just refreshes the block size.
    int32_t const to_move = n < 0 ? 0 : (n < left ? n : left);
    int32_t moved = 0;
    // A ring may hold empty buffers; a lap of them without progress ends the walk.
    for (int idle = 0; moved < to_move && idle <= access->stream->numBuffers;) {
        int32_t const run = Run_At(access, left);
        int32_t const step = run < to_move - moved ? run : to_move - moved;
        access->data += step;
        moved += step;
        left -= step;
        idle = step == 0 ? idle + 1 : 0;
        // Only a position at its buffer's end goes on to the next buffer: one held back by the
        // other side stays where it is.
        if (access->data == access->sbuffer->data + access->sbuffer->size) Next_Buffer(access);
    }
    access->blockBytes = Run_At(access, left);
    access->pending += moved;
    access->position += uint32_t(moved);
    if (access->stream->total > 0 && access->position >= uint32_t(access->stream->total))
        access->position %= uint32_t(access->stream->total);
    // Mode 0 commits on every advance. In other modes the bytes stay pending until
    // STM_AccessUpdate, or until STM_AccessReturnToStart gives them up.
    if (access->pending != 0 && access->mode == 0) {
        Commit(access);
        // Measured again, because the commit set the position anew and the other side may have
        // released more by now.
        access->blockBytes = Run_At(access, Available(access));
    }
    return moved;
}

int STM_AccessGetBlock(STM_ACCESS* access) {
    STM_AccessAdvance(access, 0);
    return access->blockBytes;
}

int STM_AccessUpdate(STM_ACCESS* access) {
    int32_t const committed = Commit(access);
    if (committed != 0) access->blockBytes = Run_At(access, Available(access));
    return committed;
}

// Goes back to the last commit. Only Commit moves the windows, so the commit buffer's window start
// still marks the place.
int STM_access_return_to_start(STM_ACCESS* access) {
    access->pending = 0;
    access->sbuffer = access->commitBuffer;
    access->data =
        access->commitBuffer != nullptr ? access->commitBuffer->windows[access->id].start : nullptr;
    access->flags &= ~STM_WRAPPED;
    access->blockBytes = 0;
    return 0;
}

int STM_AccessReturnToStart(STM_ACCESS* access) {
    STM_access_return_to_start(access);
    access->blockBytes = Run_At(access, Available(access));
    return 0;
}

int STM_AccessNextBlock(STM_ACCESS* access) {
    STM_AccessAdvance(access, STM_AccessGetBlock(access));
    return STM_NOT_SUPPORTED;
}

// Never waits: it returns fewer than `n` bytes when the ring runs full for the writer or empty for
// the reader.
int STM_AccessTransfer(STM_ACCESS* access, void* memory, int n) {
    auto* bytes = static_cast<uint8_t*>(memory);
    int done = 0;
    STM_AccessGetBlock(access);
    while (n > 0 && access->blockBytes > 0) {
        int const k = access->blockBytes < n ? access->blockBytes : n;
        if (access->id == 0)
            std::memcpy(access->data, bytes, size_t(k));
        else
            std::memcpy(bytes, access->data, size_t(k));
        // The advance must follow the copy, since in mode 0 it publishes the bytes at once.
        STM_AccessAdvance(access, k);
        bytes += k;
        done += k;
        n -= k;
    }
    return done;
}

namespace {

// Moves bytes between the ring and a file through `move` (bytes moved, negative on an error).
template <class Move> int File_Transfer(STM_ACCESS* access, int n, int* done, Move move) {
    STM_AccessGetBlock(access);
    if (done != nullptr) *done = 0;
    for (;;) {
        int const k = access->blockBytes < n ? access->blockBytes : n;
        if (k <= 0) return 1;
        int r = move(access->data, k);
        if (r < 0) {
            access->error = STM_NOT_SUPPORTED;
            return 0;
        }
        if (r == 0) return 2;
        // Held to the block offered, so that the advance and the count stay within it.
        if (r > k) r = k;
        STM_AccessAdvance(access, r);
        if (done != nullptr) *done += r;
        n -= r;
        if (n == 0) return 1;
    }
}

} // namespace

// The directions cross: the ring's writer reads from the file, and its reader writes to it.
int STM_AccessFileTransfer(STM_ACCESS* access, FileClass* file, int n, int* done) {
    bool const writer = access->id == 0;
    return File_Transfer(access, n, done,
                         [&](uint8_t* at, int k) { return writer ? file->Read(at, k) : file->Write(at, k); });
}

int STM_AccessCRTFileTransfer(STM_ACCESS* access, std::FILE* file, int n, int* done) {
    bool const writer = access->id == 0;
    return File_Transfer(access, n, done, [&](uint8_t* at, int k) {
        size_t const r = writer ? std::fread(at, 1, size_t(k), file) : std::fwrite(at, 1, size_t(k), file);
        // A C file tells a failure from its end only by its error flag.
        if (r == 0 && std::ferror(file)) return -1;
        return int(r);
    });
}

// Unlike Available, this leaves pending bytes out of account, so it changes only when one of the
// sides commits or the stream is reset.
int STM_AccessTotalBytes(STM_ACCESS* access) {
    return Counter_Diff(uint32_t(access->limit.load(std::memory_order_acquire)),
                        uint32_t(access->committed.load(std::memory_order_relaxed)));
}

int STM_AccessID(STM_ACCESS* access) {
    return access->id;
}

// Changing the mode commits nothing by itself.
int STM_AccessSetMode(STM_ACCESS* access, int mode) {
    access->mode = mode;
    return 0;
}

int STM_AccessMode(STM_ACCESS* access) {
    return access->mode;
}

// Counts pending advances too and wraps at the ring's total size, so it is a place in the ring and
// not a length of stream.
uint32_t STM_AccessPosition(STM_ACCESS* access) {
    return access->position;
}

int STM_AccessGetError(STM_ACCESS* access) {
    return access->error;
}

STM_ACCESS* STM_AccessUpStreamAccessor(STM_ACCESS* access) {
    return Other_Side(access);
}
