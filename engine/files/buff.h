// A block of memory that either wraps the caller's bytes or owns bytes it allocated.
#pragma once

class Buffer {
public:
    Buffer(void* memory, int size);
    explicit Buffer(int size = 0);
    Buffer(const Buffer& other);
    Buffer& operator=(const Buffer& other);
    ~Buffer();

    void Reset();
    void* Get_Buffer() const { return BufferPtr; }
    int Get_Size() const { return Size; }
    bool Is_Valid() const { return BufferPtr != nullptr; }

protected:
    void* BufferPtr;
    int Size; // 0: length not known
    bool IsAllocated;
};
