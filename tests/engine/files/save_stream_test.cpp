// The compressing save stream: where block boundaries fall, what a reader accepts, and python3-lzo
// as an independent unpacker of the blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <lzo/lzo1x.h>
#include <vector>

#include "com/com.h"
#include "files/cstream.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Text-like bytes that pack, with a counter so no block equals another.
Bytes payload(size_t size, unsigned seed = 1) {
    Bytes bytes(size);
    uint32_t state = seed;
    for (size_t i = 0; i < size; i++) {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on each run and two
        // writers can be compared byte for byte.
        state = state * 1103515245u + 12345u;
        bytes[i] = (i % 7 == 0) ? uint8_t(state >> 24) : uint8_t("save stream "[i % 12]);
    }
    return bytes;
}

// One block as it lies in the stream: two 4-byte sizes, then as many bytes as packed says.
struct Block {
    uint32_t packed;
    uint32_t unpacked;
    Bytes data;
};

// Walks the stream from header to header, using each packed size to find the next one. It stops
// when fewer than 8 bytes are left or a block claims more than remains.
std::vector<Block> blocks_of(const Bytes& stream) {
    std::vector<Block> blocks;
    size_t at = 0;
    while (at + 8 <= stream.size()) {
        Block b;
        // Copied rather than read through a pointer, since a header after the first can start at
        // any offset.
        std::memcpy(&b.packed, &stream[at], 4);
        std::memcpy(&b.unpacked, &stream[at + 4], 4);
        at += 8;
        if (at + b.packed > stream.size()) break;
        b.data.assign(stream.begin() + long(at), stream.begin() + long(at + b.packed));
        at += b.packed;
        blocks.push_back(b);
    }
    EXPECT_EQ(at, stream.size()) << "nothing before, between or after the blocks";
    return blocks;
}

Bytes unpack(const Block& block) {
    Bytes out(65536);
    // Goes in as the room in out and comes back as the bytes unpacked. The header's own size is
    // not used, because the last block holds fewer bytes than it says.
    lzo_uint length = out.size();
    EXPECT_EQ(lzo1x_decompress_safe(block.data.data(), block.data.size(), out.data(), &length, nullptr), LZO_E_OK);
    out.resize(length);
    return out;
}

// A linked writer; the test keeps the storage stream.
struct Writer {
    // As a member it is destroyed after the destructor's body has run, so a stream that is still
    // linked can write its last block here on Release.
    tv2test::MemoryStream target;
    CStreamClass* stream = new CStreamClass;
    Writer() {
        // A new object starts with a count of zero, so the writer takes the first reference
        // itself.
        stream->AddRef();
        EXPECT_EQ(stream->Link_Stream(&target), S_OK);
    }
    ~Writer() {
        if (stream) stream->Release();
    }
    void write(const Bytes& bytes, size_t from, size_t count) {
        ULONG written = 99;
        // An ASSERT only returns from this function. The test that called it goes on after a
        // failed write.
        ASSERT_EQ(stream->Write(bytes.data() + from, ULONG(count), &written), S_OK);
        EXPECT_EQ(written, count);
    }
    Bytes finish() {
        // Unlinking packs what is left in the buffer, so the target is complete only after this
        // call.
        EXPECT_EQ(stream->Unlink_Stream(nullptr), S_OK);
        return target.bytes();
    }
};

// Writes the bytes in pieces of the given sizes, one after another. The sizes must not add up to
// more than the bytes hold.
Bytes written_in(const Bytes& bytes, const std::vector<size_t>& pieces) {
    Writer w;
    size_t at = 0;
    for (size_t n : pieces) {
        w.write(bytes, at, n);
        at += n;
    }
    return w.finish();
}

// Reads `total` bytes back from a block stream in pieces; false when a read fails.
bool read_back(const Bytes& stream, const std::vector<size_t>& pieces, Bytes& out, HRESULT* failure = nullptr) {
    tv2test::MemoryStream source(stream);
    CStreamClass* reader = new CStreamClass;
    reader->AddRef();
    EXPECT_EQ(reader->Link_Stream(&source), S_OK);
    bool ok = true;
    for (size_t n : pieces) {
        // A piece of zero still gets one byte of storage, so that the reader is handed a real
        // pointer and only the count is zero.
        Bytes piece(n ? n : 1);
        ULONG got = 77;
        const HRESULT result = reader->Read(piece.data(), ULONG(n), &got);
        if (result != S_OK) {
            if (failure) *failure = result;
            // The count starts at 77, so a zero here shows that the failing read set it. Pieces
            // read before the failure stay in out.
            EXPECT_EQ(got, 0u);
            ok = false;
            break;
        }
        EXPECT_EQ(got, n);
        out.insert(out.end(), piece.begin(), piece.begin() + long(n));
    }
    // The reader is let go while its source still exists.
    reader->Release();
    return ok;
}

TEST(SaveStream, PiecesOfAnySizeGiveTheBlocksOfOneWrite) {
    const Bytes bytes = payload(70011);
    const Bytes one = written_in(bytes, {70011});
    EXPECT_EQ(written_in(bytes, {1, 70000, 10}), one);
    // The first piece ends one byte before the block boundary, the second exactly on it, and the
    // third is the remainder: 65535 + 1 = 65536, then 4475.
    EXPECT_EQ(written_in(bytes, {65535, 1, 4475}), one);
    const auto blocks = blocks_of(one);
    ASSERT_EQ(blocks.size(), 2u);
    for (const Block& b : blocks) EXPECT_EQ(b.unpacked, 65536u) << "the last header says the block size too";
    EXPECT_EQ(unpack(blocks[0]), Bytes(bytes.begin(), bytes.begin() + 65536));
    EXPECT_EQ(unpack(blocks[1]), Bytes(bytes.begin() + 65536, bytes.end()));
}

TEST(SaveStream, BlockCountsAndTheMomentEachBlockIsWritten) {
    struct Case {
        size_t total;
        size_t piece;
        // Blocks already in the target while the writer is linked. A block goes out once 65536
        // bytes have gathered: 200000 bytes in pieces of 1000 fill three (196608 bytes), and the
        // remaining 3392 wait for the unlink.
        size_t blocks_before_unlink;
        size_t blocks;
        size_t last;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},            // nothing written: no block
        {10, 10, 0, 1, 10},         // one short block at unlink
        {65536, 65536, 1, 1, 65536}, // a full block at once, nothing more at unlink
        {65537, 65537, 1, 2, 1},    // the second block packs one byte
        {200000, 1000, 3, 4, 3392}, // three full blocks and the rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const Bytes bytes = payload(c.total, unsigned(c.total));
        Writer w;
        // A total of zero skips the loop, so the piece of zero in that case cannot make it run
        // forever.
        for (size_t at = 0; at < c.total; at += c.piece) w.write(bytes, at, std::min(c.piece, c.total - at));
        EXPECT_EQ(blocks_of(w.target.bytes()).size(), c.blocks_before_unlink);
        const auto blocks = blocks_of(w.finish());
        ASSERT_EQ(blocks.size(), c.blocks);
        // With no blocks there is no last one to take.
        if (c.blocks) {
            EXPECT_EQ(unpack(blocks.back()).size(), c.last);
        }
        Bytes back;
        // For a total of zero this is a read of no bytes, which succeeds even on an empty stream.
        EXPECT_TRUE(read_back(w.target.bytes(), {c.total}, back));
        EXPECT_EQ(back, bytes);
    }
}

TEST(SaveStream, ReadsInAnySplitGiveTheBytesWritten) {
    const Bytes bytes = payload(70011, 5);
    const Bytes stream = written_in(bytes, {70011});
    // The splits put reads on, before and across the boundary. In the last one the two-byte read
    // takes the final byte of the first block and the first byte of the second; others mix in
    // reads of zero.
    for (const std::vector<size_t>& split : std::vector<std::vector<size_t>>{
             {70011}, {1, 70000, 10}, {65536, 4475}, {0, 30000, 0, 40011}, {65535, 2, 4474}}) {
        Bytes back;
        EXPECT_TRUE(read_back(stream, split, back));
        EXPECT_EQ(back, bytes);
    }
}

TEST(SaveStream, DamagedOrTruncatedStreamsFail) {
    const Bytes bytes = payload(70011, 9);
    const Bytes good = written_in(bytes, {70011});
    const auto blocks = blocks_of(good);
    // Where the second header starts: 8 bytes of first header plus the packed bytes behind it.
    const size_t second = 8 + blocks[0].packed;
    struct Case {
        const char* what;
        Bytes stream;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"short header", Bytes(good.begin(), good.begin() + 5)});
    cases.push_back({"short block", Bytes(good.begin(), good.begin() + 8 + blocks[0].packed / 2)});
    cases.push_back({"second block missing", Bytes(good.begin(), good.begin() + long(second))});
    Bytes huge_packed = good;
    // Byte 3 is the top byte of the little-endian packed size, so the block now claims at least
    // 0x7F000000 bytes.
    huge_packed[3] = 0x7F;
    cases.push_back({"packed size beyond the buffer", huge_packed});
    Bytes huge_unpacked = good;
    // Byte 6 is the third byte of the unpacked size: 65536 is 0x10000, and a 2 in place of the 1
    // doubles it.
    huge_unpacked[6] = 0x02; // 0x20000
    cases.push_back({"unpacked size beyond the block", huge_unpacked});
    Bytes garbage = good;
    // Spoils the first 32 packed bytes and leaves the header whole, so the failure must come from
    // the unpacking.
    for (size_t i = 8; i < 40; i++) garbage[i] = 0xFF;
    cases.push_back({"undecodable data", garbage});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes back;
        HRESULT failure = S_OK;
        // All bytes are asked for in one read, so damage in the second block fails the whole
        // request even though the first block could be unpacked.
        EXPECT_FALSE(read_back(c.stream, {70011}, back, &failure));
        EXPECT_EQ(failure, E_FAIL);
    }
    // The last block holds 4,475 bytes whatever its header says: one more byte is past the end.
    Bytes back;
    HRESULT failure = S_OK;
    EXPECT_FALSE(read_back(good, {70011, 1}, back, &failure));
    EXPECT_EQ(failure, E_FAIL);
}

TEST(SaveStream, OneDirectionPerObjectAndTheArgumentChecks) {
    tv2test::MemoryStream target;
    auto* s = new CStreamClass;
    s->AddRef();
    unsigned char byte = 1;
    ULONG count = 5;
    EXPECT_EQ(s->Write(&byte, 1, &count), E_FAIL) << "unlinked";
    EXPECT_EQ(s->Commit(0), E_FAIL) << "a pass-through without a link fails, it does not stop";
    EXPECT_EQ(s->Unlink_Stream(nullptr), E_FAIL);
    EXPECT_EQ(s->Link_Stream(nullptr), E_POINTER);
    ASSERT_EQ(s->Link_Stream(&target), S_OK);
    EXPECT_EQ(s->Link_Stream(&target), E_FAIL);
    // Calls refused for their arguments do not settle the direction: the object can still become a
    // reader below.
    EXPECT_EQ(s->Write(nullptr, 1, &count), E_POINTER);
    EXPECT_EQ(s->Write(&byte, 0x80000000u, &count), E_INVALIDARG);
    // Even a read of zero bytes makes the object a reader, which is why the write after it fails.
    EXPECT_EQ(s->Read(&byte, 0, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(target.bytes().empty()) << "a read of nothing reads nothing";
    EXPECT_EQ(s->Write(&byte, 1, &count), E_FAIL) << "already a reader";
    LARGE_INTEGER move{};
    EXPECT_EQ(s->Seek(move, 0, nullptr), E_FAIL);
    ULARGE_INTEGER size{};
    EXPECT_EQ(s->SetSize(size), E_FAIL);
    s->Release();

    auto* w = new CStreamClass;
    w->AddRef();
    ASSERT_EQ(w->Link_Stream(&target), S_OK);
    ASSERT_EQ(w->Write(&byte, 1, &count), S_OK);
    EXPECT_EQ(w->Read(&byte, 1, &count), E_FAIL) << "already a writer";
    EXPECT_EQ(w->Seek(move, 0, nullptr), E_FAIL);
    // This is the only reference, so the object is destroyed here.
    w->Release(); // still linked: the destructor writes the last block
    EXPECT_EQ(blocks_of(target.bytes()).size(), 1u);
}

TEST(SaveStream, BothFacesShareOneCount) {
    // The count is global, so it is compared with its value at the start and not with zero.
    const int before = COMRefCount;
    auto* s = new CStreamClass;
    ILinkStream* link = nullptr;
    // No AddRef comes first: the query itself takes the first reference on the new object.
    ASSERT_EQ(s->QueryInterface(IID_ILinkStream, reinterpret_cast<void**>(&link)), S_OK);
    EXPECT_EQ(static_cast<void*>(link), static_cast<void*>(static_cast<ILinkStream*>(s)));
    IStream* stream = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)), S_OK);
    EXPECT_EQ(stream, static_cast<IStream*>(s));
    // Starts as a value other than null, so that the check below shows the failed query clearing
    // it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(s->QueryInterface(IID_IStorage, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(s->QueryInterface(IID_IStream, nullptr), E_POINTER);
    EXPECT_EQ(COMRefCount, before + 2);
    EXPECT_EQ(stream->Release(), 1u);
    // The two pointers were got through different interfaces, yet the second release brings the
    // shared count to zero. After it s is gone too.
    EXPECT_EQ(link->Release(), 0u);
    EXPECT_EQ(COMRefCount, before);
}

// A storage stream whose writes fail after a number of bytes, and whose commit may fail.
struct FailingStream : tv2test::MemoryStream {
    size_t room = 0;
    HRESULT commit = S_OK;
    HRESULT Write(const void* data, ULONG count, ULONG* written) override {
        // A write that does not fit is refused whole: nothing is stored and room stays as it was.
        if (count > room) {
            if (written) *written = 0;
            return HRESULT(0x80030070u); // disk full
        }
        room -= count;
        return MemoryStream::Write(data, count, written);
    }
    HRESULT Commit(DWORD) override { return commit; }
};

TEST(SaveStream, AFailedLastBlockOrCommitFailsTheUnlink) {
    const Bytes bytes = payload(100);
    FailingStream target;
    // Less than the 8 bytes of a block header, so the block cannot go out whole.
    target.room = 4;
    auto* s = new CStreamClass;
    s->AddRef();
    ASSERT_EQ(s->Link_Stream(&target), S_OK);
    // 100 bytes are far from a full block, so they only gather in the buffer and the target's lack
    // of room does not show yet.
    ASSERT_EQ(s->Write(bytes.data(), 100, nullptr), S_OK);
    EXPECT_EQ(s->Unlink_Stream(nullptr), HRESULT(0x80030070u));
    target.room = 1000;
    target.commit = E_FAIL;
    // A failed unlink keeps the link and the waiting bytes, so it can be called again once there
    // is room.
    EXPECT_EQ(s->Unlink_Stream(nullptr), E_FAIL) << "the block went out, the commit failed";
    target.commit = S_OK;
    EXPECT_EQ(s->Unlink_Stream(nullptr), S_OK);
    // Three unlinks were tried, but the block that went out before the failed commit is not
    // written a second time.
    EXPECT_EQ(blocks_of(target.bytes()).size(), 1u);
    s->Release();
}

TEST(SaveStream, PythonLzoUnpacksOurBlocks) {
    tv2test::TempDir dir;
    const Bytes bytes = payload(200000, 3);
    const Bytes stream = written_in(bytes, {200000});
    const std::string packed = dir.write("stream.bin", std::vector<unsigned char>(stream.begin(), stream.end()));
    const std::string plain = dir.write("plain.bin", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    const char* script = R"(
import struct, sys, lzo
data = open(sys.argv[1], 'rb').read()
want = open(sys.argv[2], 'rb').read()
out, at, blocks = b'', 0, 0
while at < len(data):
    packed, unpacked = struct.unpack_from('<II', data, at)
    assert unpacked == 65536
    out += lzo.decompress(data[at + 8:at + 8 + packed], False, 65536)
    at += 8 + packed
    blocks += 1
print(blocks, len(out), out == want)
)";
    // With -c the script's own arguments begin at sys.argv[1], so packed and plain arrive as 1 and
    // 2.
    const auto result = tv2test::run_child({"/usr/bin/python3", "-c", script, packed, plain});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "4 200000 True\n");
}

} // namespace

namespace {

// In a save of the Windows release's layout the headers go through the conversion, by their
// field map: the same eight bytes, and no report.
TEST(SaveStream, HeadersOfTheWindowsLayoutAreTheSameBytes) {
    const Bytes bytes = payload(70011, 4);
    const Bytes native = written_in(bytes, {70011});
    // A global switch, put back to 0 right after the writing so that read_back and later tests do
    // not run under it.
    tv2port_original_write_mode = 1;
    // The capture stays open over both the writing and the reading, so a report from either would
    // show.
    testing::internal::CaptureStderr();
    const Bytes windows = written_in(bytes, {1, 70000, 10});
    tv2port_original_write_mode = 0;
    EXPECT_EQ(windows, native);
    tv2port_original_save_mode = 1;
    Bytes back;
    EXPECT_TRUE(read_back(windows, {70011}, back));
    tv2port_original_save_mode = 0;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(back, bytes);
}

} // namespace
