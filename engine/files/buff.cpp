// Memory blocks for the buffer pipes and straws and the rest of the engine.
#include "files/buff.h"

#include <new>

Buffer::Buffer(void* memory, int size) : BufferPtr(memory), Size(size), IsAllocated(false) {
    if (BufferPtr == nullptr && Size > 0) {
        BufferPtr = new char[static_cast<unsigned>(Size)];
        IsAllocated = true;
    }
}

Buffer::Buffer(int size) : Buffer(nullptr, size) {}

// Copies never own: only the block that allocated the memory frees it.
Buffer::Buffer(const Buffer& other) : BufferPtr(other.BufferPtr), Size(other.Size), IsAllocated(false) {}

Buffer& Buffer::operator=(const Buffer& other) {
    if (this != &other) {
        Reset();
        BufferPtr = other.BufferPtr;
        Size = other.Size;
        IsAllocated = false;
    }
    return *this;
}

Buffer::~Buffer() {
    Reset();
}

void Buffer::Reset() {
    if (IsAllocated && BufferPtr != nullptr) delete[] static_cast<char*>(BufferPtr);
    BufferPtr = nullptr;
    Size = 0;
    IsAllocated = false;
}

#if !TV2_EDITION_QM
BufferClass::BufferClass(void* memory, int size) : BufferPtr(memory), Size(size), IsAllocated(false) {
    if (BufferPtr != nullptr) return;
    // A size that cannot be allocated leaves an empty block rather than a claimed one.
    if (Size > 0) BufferPtr = new (std::nothrow) char[static_cast<unsigned>(Size)];
    IsAllocated = BufferPtr != nullptr;
    if (!IsAllocated) Size = 0;
}

BufferClass::BufferClass(int size) : BufferClass(nullptr, size) {}

BufferClass::~BufferClass() {
    if (IsAllocated) delete[] static_cast<char*>(BufferPtr);
}
#endif
