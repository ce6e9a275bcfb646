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

#if !TV2_EDITION_QM
// The base edition's second, simpler owning block: no copies, nothing but the memory.
class BufferClass {
public:
    BufferClass() : BufferPtr(nullptr), Size(0), IsAllocated(false) {}
    // Adopts the memory when given, else allocates and owns `size` bytes.
    BufferClass(void* memory, int size);
    explicit BufferClass(int size);
    BufferClass(const BufferClass&) = delete;
    BufferClass& operator=(const BufferClass&) = delete;
    ~BufferClass();

    void* Get_Buffer() const { return BufferPtr; }
    int Get_Size() const { return Size; }
    bool Is_Allocated() const { return IsAllocated; }

private:
    void* BufferPtr;
    int Size;
    bool IsAllocated;
};
#endif
