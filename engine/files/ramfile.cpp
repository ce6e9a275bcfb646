// Memory files.
#include "files/ramfile.h"

#include <cstring>

// Serves the file interface from one memory block. Reads stop at UsedLength and writes at
// Capacity, while writing or seeking past UsedLength raises it. Read and Write open a closed file
// for that one call, so each such call starts at position 0, and such a write discards the earlier
// contents. The destructor frees the block only if it was allocated here.
RAMFileClass::RAMFileClass(void* buffer, int length)
    : Block(static_cast<char*>(buffer)), Capacity(length), UsedLength(length), Position(0), OpenMode(READ),
      OpenState(false), OwnsBlock(false) {
    if (length < 0) {
        Capacity = 0;
        UsedLength = 0;
    }
    // Zero-filled, so that a seek past the data of a writable file never exposes stale heap bytes.
    if (Block == nullptr && length > 0) {
        Block = new char[static_cast<unsigned>(length)]();
        OwnsBlock = true;
    }
}

RAMFileClass::~RAMFileClass() {
    Close();
    if (OwnsBlock) delete[] Block;
}

int RAMFileClass::Create() {
    if (Is_Open()) return false;
    // Only the length is reset; the bytes stay in the block.
    UsedLength = 0;
    return true;
}

int RAMFileClass::Delete() {
    if (Is_Open()) return false;
    UsedLength = 0;
    return true;
}

int RAMFileClass::Open(int rights) {
    if (Block == nullptr || Is_Open()) return false;
    Position = 0;
    OpenMode = rights;
    OpenState = true;
    // Rights other than exactly WRITE keep the existing contents.
    if (rights == WRITE) UsedLength = 0;
    return true;
}

int RAMFileClass::Read(void* buffer, int size) {
    if (size <= 0 || buffer == nullptr || Block == nullptr) return 0;
    bool opened = false;
    if (!Is_Open()) {
        if (!Open(READ)) return 0;
        opened = true;
    }
    int count = 0;
    if ((OpenMode & READ) != 0) {
        int left = UsedLength - Position;
        // With 10 bytes used and Position 8, a read of 5 returns 2.
        count = size < left ? size : left;
        if (count < 0) count = 0;
        if (count > 0) std::memcpy(buffer, Block + Position, static_cast<size_t>(count));
        Position += count;
    }
    if (opened) Close();
    return count;
}

int RAMFileClass::Write(void const* buffer, int size) {
    if (size <= 0 || buffer == nullptr || Block == nullptr) return 0;
    bool opened = false;
    if (!Is_Open()) {
        if (!Open(WRITE)) return 0;
        opened = true;
    }
    int count = 0;
    if ((OpenMode & WRITE) != 0) {
        int left = Capacity - Position;
        count = size < left ? size : left;
        if (count < 0) count = 0;
        if (count > 0) std::memcpy(Block + Position, buffer, static_cast<size_t>(count));
        Position += count;
        if (Position > UsedLength) UsedLength = Position;
    }
    if (opened) Close();
    return count;
}

int RAMFileClass::Seek(int pos, int dir) {
    if (Block == nullptr || !Is_Open()) return Position;
    // A writable file may seek up to its capacity, and end-relative seeks count from there too.
    // With Capacity 100 and UsedLength 40, going to -10 from the end gives 90 if writable, 30 if
    // only readable.
    long long limit = (OpenMode & WRITE) != 0 ? Capacity : UsedLength;
    long long target = Position;
    switch (dir) {
    case SEEK_START:
        target = pos;
        break;
    case SEEK_CURRENT:
        target = static_cast<long long>(Position) + pos;
        break;
    case SEEK_END_OF_FILE:
        target = limit + pos;
        break;
    default:
        break;
    }
    if (target < 0) target = 0;
    if (target > limit) target = limit;
    Position = static_cast<int>(target);
    // Bytes skipped by a seek count as data from now on, so Size includes them.
    if (Position > UsedLength) UsedLength = Position;
    return Position;
}
