// The push-stream base and the pipes that end a chain in memory or in a file.
#include "files/pipe.h"

#include <cstring>

#include "files/wwfile.h"

// Links pipes into a chain that ends in memory or in a file. Bytes put into one pipe travel along
// ChainTo, and a flush takes the same path. ChainTo and ChainFrom mirror each other, so relinking
// changes both ends, and a pipe destroyed in mid-chain joins its two neighbours.
Pipe::~Pipe() {
    if (ChainTo != nullptr) ChainTo->ChainFrom = ChainFrom;
    if (ChainFrom != nullptr) ChainFrom->Put_To(ChainTo);
    ChainFrom = nullptr;
    ChainTo = nullptr;
}

void Pipe::Put_To(Pipe* pipe) {
    if (ChainTo == pipe) return;
    if (pipe != nullptr && pipe->ChainFrom != nullptr) {
        pipe->ChainFrom->Put_To(nullptr);
        pipe->ChainFrom = nullptr;
    }
    if (ChainTo != nullptr) {
        ChainTo->ChainFrom = nullptr;
        // The old successor still has its own ChainTo, so what it holds back reaches its chain
        // before the new link replaces it.
        ChainTo->Flush();
    }
    ChainTo = pipe;
    if (pipe != nullptr) pipe->ChainFrom = this;
}

int Pipe::Put(const void* source, int length) {
    if (ChainTo != nullptr) return ChainTo->Put(source, length);
    return length;
}

int Pipe::Flush() {
    if (ChainTo != nullptr) return ChainTo->Flush();
    return 0;
}

int BufferPipe::Put(const void* source, int length) {
    if (length < 1 || source == nullptr || !BufferPtr.Is_Valid()) return 0;
    int count = length;
    if (BufferPtr.Get_Size() != 0) {
        // With a size of 10 and Index 8, a put of 5 stores 2 bytes and returns 2; the next returns
        // 0.
        int room = BufferPtr.Get_Size() - Index;
        if (room <= 0) return 0;
        if (count > room) count = room;
    }
    std::memmove(static_cast<char*>(BufferPtr.Get_Buffer()) + Index, source, static_cast<size_t>(count));
    Index += count;
    return count;
}

FilePipe::~FilePipe() {
    if (File != nullptr && HasOpened) {
        HasOpened = false;
        File->Close();
        File = nullptr;
    }
}

int FilePipe::End() {
    int total = Flush();
    if (File != nullptr && HasOpened) {
        HasOpened = false;
        File->Close();
    }
    return total;
}

int FilePipe::Put(const void* source, int length) {
    if (length < 1 || source == nullptr || File == nullptr) return 0;
    // A file that was already open is written where it stands, and HasOpened stays false so that
    // End leaves it open.
    if (!File->Is_Open()) {
        HasOpened = true;
        File->Open(WRITE);
    }
    return File->Write(source, length);
}
