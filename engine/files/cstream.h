// The compressing stream of saved games: object data cut into 64 KiB blocks, each packed with
// LZO1X-1 behind an 8-byte header, into the storage stream it is linked to.
#pragma once

#include <cstdint>

#include "objidl.h"
#include "originalsave.h"

// Attaches a stream object to the storage stream that holds its bytes, and detaches it.
struct ILinkStream : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Link_Stream(IUnknown* stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlink_Stream(IUnknown** stream) = 0;

protected:
    ~ILinkStream() = default;
};

class CStreamClass : public IStream, public ILinkStream {
public:
    struct BlockHeader {
        uint32_t CompSize;   // packed bytes that follow the header
        uint32_t UncompSize; // written as the block size, also for a shorter last block
    };

    static constexpr int BLOCK_SIZE = 65536;
    // The LZO1X-1 worst case for one block.
    static constexpr int PACKED_SIZE = BLOCK_SIZE + BLOCK_SIZE / 16 + 64 + 3;

    CStreamClass();
    CStreamClass(CStreamClass const&) = delete;
    CStreamClass& operator=(CStreamClass const&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** stream) override;
    HRESULT STDMETHODCALLTYPE Link_Stream(IUnknown* stream) override;
    HRESULT STDMETHODCALLTYPE Unlink_Stream(IUnknown** stream) override;
    virtual ~CStreamClass();

    // Packs what is buffered as a block now; nothing in the game calls it.
    HRESULT Compress();
    // While reading, the unpacked bytes the stream can still give at most: what is left of the
    // current block and a full block for each header and byte the packed bytes left can hold;
    // -1 when the linked stream cannot tell its size.
    long long Bytes_Left() const;

private:
    HRESULT Compress(const void* data, int length);

    IStream* LinkedStream;
    int32_t RefCount; // changed atomically
    bool IsReading;
    bool IsWriting;
    int32_t Buffered;
    unsigned char* Plain;
    unsigned char* Packed;
    void* WorkMemory;
    BlockHeader Header;
    // Bytes the current block really unpacked to: the header says the block size for all.
    int32_t BlockLength;
};

TV2_ORIGINAL_NAME(CStreamClass::BlockHeader, "CStreamClass::BlockHeader");

extern GUID CLSID_CompressStream;
extern GUID IID_ILinkStream;
