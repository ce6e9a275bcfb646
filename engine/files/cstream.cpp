// The compressing save stream: block boundaries fall at every 64 KiB of the whole byte sequence,
// whatever the sizes of the single writes, and a reader checks every block it unpacks.
#include "files/cstream.h"

#include <cstring>
#include <lzo/lzo1x.h>

#include "com/com.h"

// Packs written bytes into LZO blocks on a linked stream, or unpacks such blocks on reading.
// Link_Stream has to come first; the first Write or Read then fixes the direction, and the
// opposite call is refused. Plain and Buffered serve both ways: bytes waiting to be packed when
// writing, bytes not yet handed out when reading. Unlink_Stream writes the last part block,
// commits and lets the linked stream go.
GUID CLSID_CompressStream = {0xB48FA168, 0x646F, 0x11D2, {0x9B, 0x74, 0x00, 0x10, 0x4B, 0x97, 0x2F, 0xE8}};
GUID IID_ILinkStream = {0x0D5CD78E, 0x6470, 0x11D2, {0x9B, 0x74, 0x00, 0x10, 0x4B, 0x97, 0x2F, 0xE8}};

namespace {
// Read and Write refuse counts of 2 GiB and more.
constexpr ULONG COUNT_LIMIT = 0x80000000u;
} // namespace

CStreamClass::CStreamClass()
    : LinkedStream(nullptr), RefCount(0), IsReading(false), IsWriting(false), Buffered(0),
      Plain(new unsigned char[BLOCK_SIZE]), Packed(new unsigned char[PACKED_SIZE]),
      WorkMemory(new unsigned char[LZO1X_1_MEM_COMPRESS]), Header{0, 0}, BlockLength(0) {
    lzo_init();
}

CStreamClass::~CStreamClass() {
    if (LinkedStream != nullptr) {
        // A failure here cannot be reported; a caller who needs to know calls Unlink_Stream first.
        if (IsWriting && Buffered > 0) Compress(Plain, Buffered);
        LinkedStream->Commit(0);
        LinkedStream->Release();
        LinkedStream = nullptr;
    }
    delete[] Plain;
    delete[] Packed;
    delete[] static_cast<unsigned char*>(WorkMemory);
}

HRESULT CStreamClass::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Both identifiers get the IStream pointer, so asking for IUnknown gives the same address each
    // time, as COM identity requires.
    if (riid == IID_IUnknown || riid == IID_IStream) {
        *object = static_cast<IStream*>(this);
    } else if (riid == IID_ILinkStream) {
        *object = static_cast<ILinkStream*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CStreamClass::AddRef() {
    COMRefCount++;
    return ULONG(__atomic_add_fetch(&RefCount, 1, __ATOMIC_SEQ_CST));
}

ULONG CStreamClass::Release() {
    COMRefCount--;
    // The count is kept in a local because the object, RefCount included, is gone after the
    // delete.
    const int32_t count = __atomic_sub_fetch(&RefCount, 1, __ATOMIC_SEQ_CST);
    if (count == 0) delete this;
    return ULONG(count);
}

HRESULT CStreamClass::Link_Stream(IUnknown* stream) {
    if (stream == nullptr) return E_POINTER;
    if (LinkedStream != nullptr) return E_FAIL;
    IStream* linked = nullptr;
    // The reference gained here is the one that Unlink_Stream or the destructor releases.
    const HRESULT result = stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&linked));
    if (SUCCEEDED(result)) {
        LinkedStream = linked;
        return S_OK;
    }
    // An object that is no stream leaves this one unlinked; any other refusal is the caller's to see.
    return result == E_NOINTERFACE ? S_OK : result;
}

HRESULT CStreamClass::Unlink_Stream(IUnknown** stream) {
    if (IsWriting && Buffered > 0 && LinkedStream != nullptr) {
        // A failed last block fails the unlink, so that the save is reported as failed.
        const HRESULT result = Compress(Plain, Buffered);
        if (FAILED(result)) return result;
        // Cleared at once: if the Commit below fails, the stream stays linked, and the destructor
        // would otherwise write this block a second time.
        Buffered = 0;
    }
    if (LinkedStream == nullptr) return E_FAIL;
    if (stream != nullptr) {
        // The caller gets a reference of its own, independent of the one released below.
        LinkedStream->AddRef();
        *stream = LinkedStream;
    }
    const HRESULT result = LinkedStream->Commit(0);
    if (FAILED(result)) return result;
    LinkedStream->Release();
    LinkedStream = nullptr;
    return S_OK;
}

// Writes a part block out early. The next Write then starts a new block; on failure the bytes stay
// buffered.
HRESULT CStreamClass::Compress() {
    if (!IsWriting || Buffered == 0) return S_OK;
    if (LinkedStream == nullptr) return E_FAIL;
    const HRESULT result = Compress(Plain, Buffered);
    if (SUCCEEDED(result)) Buffered = 0;
    return result;
}

// Writes one block to the linked stream, header first, then the packed bytes. A short write counts
// as failure, since a reader could not find the next header after it. Buffered is left to the
// caller, because the data may come straight from a Write argument.
HRESULT CStreamClass::Compress(const void* data, int length) {
    lzo_uint packed = 0;
    lzo1x_1_compress(static_cast<const lzo_bytep>(data), lzo_uint(length), Packed, &packed, WorkMemory);
    Header.CompSize = uint32_t(packed);
    // A short last block claims the full size too; Read goes by the length the decompressor
    // reports.
    Header.UncompSize = BLOCK_SIZE;
    ULONG put = 0;
    HRESULT result = tv2port::typed_write(LinkedStream, &Header, sizeof(Header), &put);
    if (FAILED(result)) return result;
    if (put != sizeof(Header)) return E_FAIL;
    put = 0;
    result = LinkedStream->Write(Packed, ULONG(packed), &put);
    if (FAILED(result)) return result;
    return put == ULONG(packed) ? S_OK : E_FAIL;
}

HRESULT CStreamClass::Write(const void* data, ULONG count, ULONG* written) {
    if (data == nullptr) return E_POINTER;
    if (count >= COUNT_LIMIT) return E_INVALIDARG;
    if (LinkedStream == nullptr || IsReading) return E_FAIL;
    IsWriting = true;
    if (count == 0) return S_OK;
    if (written != nullptr) *written = 0;

    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    ULONG left = count;
    // With 65000 bytes held and 70000 arriving, 536 fill the block, one whole block of 65536 is
    // packed directly from the caller's memory, and 3928 stay in Plain.
    if (Buffered > 0) {
        const ULONG room = ULONG(BLOCK_SIZE - Buffered);
        const ULONG take = left < room ? left : room;
        std::memcpy(Plain + Buffered, bytes, take);
        Buffered += int32_t(take);
        bytes += take;
        left -= take;
        if (Buffered == BLOCK_SIZE) {
            const HRESULT result = Compress(Plain, BLOCK_SIZE);
            if (FAILED(result)) return result;
            Buffered = 0;
        }
    }
    while (left >= ULONG(BLOCK_SIZE)) {
        const HRESULT result = Compress(bytes, BLOCK_SIZE);
        if (FAILED(result)) return result;
        bytes += BLOCK_SIZE;
        left -= BLOCK_SIZE;
    }
    // Bytes can only be left here once Plain has been emptied, so copying to its start overwrites
    // nothing still waiting.
    if (left > 0) {
        std::memcpy(Plain, bytes, left);
        Buffered = int32_t(left);
    }
    if (written != nullptr) *written = count;
    return S_OK;
}

// Delivers exactly `count` bytes or fails. When the stream ends early, `read` stays 0 even though
// part of the buffer may have been filled.
HRESULT CStreamClass::Read(void* buffer, ULONG count, ULONG* read) {
    if (buffer == nullptr) return E_POINTER;
    if (count >= COUNT_LIMIT) return E_INVALIDARG;
    if (LinkedStream == nullptr || IsWriting) return E_FAIL;
    IsReading = true;
    if (read != nullptr) *read = 0;
    if (count == 0) return S_OK;

    unsigned char* out = static_cast<unsigned char*>(buffer);
    ULONG wanted = count;
    for (;;) {
        if (Buffered > 0) {
            const ULONG take = wanted < ULONG(Buffered) ? wanted : ULONG(Buffered);
            // The unread bytes are the tail of the block: with 30 of 100 left, copying starts at
            // offset 70.
            std::memcpy(out, Plain + (BlockLength - Buffered), take);
            out += take;
            wanted -= take;
            Buffered -= int32_t(take);
        }
        if (wanted == 0) break;

        ULONG got = 0;
        HRESULT result = tv2port::typed_read(LinkedStream, &Header, sizeof(Header), &got);
        if (FAILED(result)) return result;
        if (got != sizeof(Header)) return E_FAIL;
        // Checked before the packed bytes are read, as CompSize decides how much goes into Packed.
        if (Header.CompSize > uint32_t(PACKED_SIZE) || Header.UncompSize > uint32_t(BLOCK_SIZE)) return E_FAIL;
        got = 0;
        result = LinkedStream->Read(Packed, Header.CompSize, &got);
        if (FAILED(result)) return result;
        if (got != Header.CompSize) return E_FAIL;
        // On the way in this is the room in Plain, which the decompressor will not exceed; on the
        // way out it is the number of bytes unpacked.
        lzo_uint length = BLOCK_SIZE;
        if (lzo1x_decompress_safe(Packed, Header.CompSize, Plain, &length, nullptr) != LZO_E_OK) return E_FAIL;
        // The real length, not the header's: bytes past the end of the last block do not exist.
        BlockLength = int32_t(length);
        Buffered = BlockLength;
    }
    if (read != nullptr) *read = count;
    return S_OK;
}

// An upper bound on the bytes still readable, not a count; -1 when unlinked, writing or unable to
// seek. The position is measured by seeking to the end and back.
long long CStreamClass::Bytes_Left() const {
    if (LinkedStream == nullptr || IsWriting) return -1;
    LARGE_INTEGER none{};
    ULARGE_INTEGER at{};
    ULARGE_INTEGER end{};
    if (FAILED(LinkedStream->Seek(none, STREAM_SEEK_CUR, &at))) return -1;
    if (FAILED(LinkedStream->Seek(none, STREAM_SEEK_END, &end))) return -1;
    LARGE_INTEGER back{};
    back.QuadPart = LONGLONG(at.QuadPart);
    if (FAILED(LinkedStream->Seek(back, STREAM_SEEK_SET, nullptr))) return -1;
    unsigned long long const packed = end.QuadPart > at.QuadPart ? end.QuadPart - at.QuadPart : 0;
    // Each block takes its header and at least one packed byte, and yields at most BLOCK_SIZE
    // bytes. The cap of 2^40 blocks keeps the product, 2^56 at 64 KiB a block, within a long long.
    unsigned long long const blocks = packed / (sizeof(BlockHeader) + 1);
    return (Buffered > 0 ? Buffered : 0) +
           (long long)(blocks < (1ull << 40) ? blocks : (1ull << 40)) * BLOCK_SIZE;
}

HRESULT CStreamClass::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    // Once data has flowed, moving the linked stream would break the sequence of blocks, so
    // seeking and resizing are allowed only before that.
    if (IsReading || IsWriting || LinkedStream == nullptr) return E_FAIL;
    return LinkedStream->Seek(move, origin, position);
}

HRESULT CStreamClass::SetSize(ULARGE_INTEGER size) {
    if (IsReading || IsWriting || LinkedStream == nullptr) return E_FAIL;
    return LinkedStream->SetSize(size);
}

// The pass-through operations act on the packed bytes; unlinked, they fail rather than stop.
HRESULT CStreamClass::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                             ULARGE_INTEGER* written) {
    return LinkedStream ? LinkedStream->CopyTo(target, count, read, written) : E_FAIL;
}

HRESULT CStreamClass::Commit(DWORD flags) {
    return LinkedStream ? LinkedStream->Commit(flags) : E_FAIL;
}

HRESULT CStreamClass::Revert() {
    return LinkedStream ? LinkedStream->Revert() : E_FAIL;
}

HRESULT CStreamClass::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    return LinkedStream ? LinkedStream->LockRegion(offset, count, type) : E_FAIL;
}

HRESULT CStreamClass::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    return LinkedStream ? LinkedStream->UnlockRegion(offset, count, type) : E_FAIL;
}

HRESULT CStreamClass::Stat(STATSTG* stat, DWORD flags) {
    return LinkedStream ? LinkedStream->Stat(stat, flags) : E_FAIL;
}

HRESULT CStreamClass::Clone(IStream** stream) {
    return LinkedStream ? LinkedStream->Clone(stream) : E_FAIL;
}
