// The pull-stream base and the straws that start a chain in memory or a file, and read ahead.
#include "files/straw.h"

#include <cstring>

#include "files/wwfile.h"

// A reader calls Get on the last straw of a chain, and the call passes back through ChainTo until
// a source such as BufferStraw or FileStraw supplies bytes. ChainTo and ChainFrom mirror each
// other, and Get_From keeps both sides in step. Destroying a straw joins its two neighbours, so
// the rest of the chain still runs.
Straw::~Straw() {
    if (ChainTo != nullptr) ChainTo->ChainFrom = ChainFrom;
    if (ChainFrom != nullptr) ChainFrom->Get_From(ChainTo);
    ChainFrom = nullptr;
    ChainTo = nullptr;
}

void Straw::Get_From(Straw* straw) {
    if (ChainTo == straw) return;
    // A straw feeds one reader at a time, so its former reader is detached before this one takes
    // it.
    if (straw != nullptr && straw->ChainFrom != nullptr) {
        straw->ChainFrom->Get_From(nullptr);
        straw->ChainFrom = nullptr;
    }
    if (ChainTo != nullptr) ChainTo->ChainFrom = nullptr;
    ChainTo = straw;
    if (straw != nullptr) straw->ChainFrom = this;
}

int Straw::Get(void* buffer, int length) {
    if (ChainTo != nullptr) return ChainTo->Get(buffer, length);
    return 0;
}

int BufferStraw::Get(void* buffer, int length) {
    if (length < 1 || buffer == nullptr || !BufferPtr.Is_Valid()) return 0;
    int count = length;
    if (BufferPtr.Get_Size() != 0) {
        // With a size of 10 and Index at 8, a request for 5 bytes is cut to 2.
        int left = BufferPtr.Get_Size() - Index;
        if (left <= 0) return 0;
        if (count > left) count = left;
    }
    std::memmove(buffer, static_cast<const char*>(BufferPtr.Get_Buffer()) + Index,
                 static_cast<size_t>(count));
    Index += count;
    return count;
}

FileStraw::~FileStraw() {
    // A file that was already open when reading began is left open for its owner.
    if (File != nullptr && HasOpened) {
        File->Close();
        HasOpened = false;
        File = nullptr;
    }
}

int FileStraw::Get(void* buffer, int length) {
    if (length < 1 || buffer == nullptr || File == nullptr) return 0;
    if (!File->Is_Open()) {
        // Set first: a file that could not be opened is still closed once on destruction.
        HasOpened = true;
        if (!File->Is_Available()) return 0;
        if (!File->Open(READ)) return 0;
    }
    return File->Read(buffer, length);
}

int CacheStraw::Get(void* buffer, int length) {
    if (length < 1 || buffer == nullptr || !BufferPtr.Is_Valid()) return 0;
    int total = 0;
    char* out = static_cast<char*>(buffer);
    while (length > 0) {
        if (Length > 0) {
            int n = Length < length ? Length : length;
            std::memmove(out, static_cast<const char*>(BufferPtr.Get_Buffer()) + Index,
                         static_cast<size_t>(n));
            Index += n;
            Length -= n;
            total += n;
            length -= n;
            if (length == 0) break;
            out += n;
        }
        // Refilled only once the block is used up: with 4,096-byte blocks, a request for 5,000
        // copies 4,096, refills, then copies 904.
        Length = Straw::Get(BufferPtr.Get_Buffer(), BufferPtr.Get_Size());
        Index = 0;
        if (Length <= 0) {
            Length = 0;
            break;
        }
    }
    return total;
}
