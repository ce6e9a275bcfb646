// A packed vector of bits over a byte block, keeping one bit unpacked for repeated access,
// and the free bit functions over plain byte blocks.
#pragma once

#include "vector.h"

void Set_Bit(void* array, int bit, int value);
int Get_Bit(void const* array, int bit);
// Both scan on until they find their bit: the block must hold one.
int First_True_Bit(void const* array);
int First_False_Bit(void const* array);

class BooleanVectorClass {
public:
    BooleanVectorClass(unsigned size = 0, unsigned char* array = nullptr);
    BooleanVectorClass(BooleanVectorClass const& vector);

    BooleanVectorClass& operator=(BooleanVectorClass const& vector);
    bool operator==(BooleanVectorClass const& vector) const;

    bool Resize(unsigned size);
    void Clear();
    void Reset();
    void Set();
    void Fixup(int index = -1) const;

    // One bit by index, through the cache; an index outside the vector reads and writes a
    // detached value.
    bool& operator[](int index) {
        Fixup(index);
        return Copy;
    }
    bool const& operator[](int index) const {
        Fixup(index);
        return Copy;
    }
    bool Is_True(int index) const { return (*this)[index]; }
    int Length() const { return int(BitCount); }

    // Largest size whose byte count fits the byte vector.
    static constexpr unsigned MAX_BITS = 0x7FFFFFF8u;

    unsigned BitCount;
    mutable bool Copy;
    mutable int LastIndex;
    mutable VectorClass<unsigned char> BitArray;

private:
    void Write_Back() const;
};
