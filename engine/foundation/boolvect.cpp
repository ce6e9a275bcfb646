// A packed vector of bits over a byte block and the free bit functions.
#include "boolvect.h"

#include <cstring>

// Stores bits eight to a byte, lowest bit first, and lets the vector hold one of them unpacked in
// Copy, with its position in LastIndex. Fixup moves that cache: it writes the old bit back to its
// byte, then reads the new one. Until then the byte may be out of date, so resizing and clearing
// begin with Fixup, while the whole-block fills drop the cache instead.
void Set_Bit(void* array, int bit, int value) {
    // A negative bit would land before the block.
    if (array == nullptr || bit < 0) return;
    unsigned char* bytes = static_cast<unsigned char*>(array);
    // Bit 11 lies in byte 1 under mask 0x08, as 11 / 8 is 1 and 11 & 7 is 3.
    unsigned char mask = static_cast<unsigned char>(1u << (bit & 7));
    if (value) {
        bytes[bit / 8] |= mask;
    } else {
        bytes[bit / 8] &= static_cast<unsigned char>(~mask);
    }
}

int Get_Bit(void const* array, int bit) {
    if (array == nullptr || bit < 0) return 0;
    unsigned char const* bytes = static_cast<unsigned char const*>(array);
    return (bytes[bit / 8] >> (bit & 7)) & 1;
}

int First_True_Bit(void const* array) {
    unsigned char const* bytes = static_cast<unsigned char const*>(array);
    int index = 0;
    while (bytes[index] == 0) index++;
    // The byte found is not zero, so this scan ends within eight steps: bytes 00 08 give index 1,
    // bit 3 and the result 11.
    int bit = 0;
    while (!(bytes[index] & (1u << bit))) bit++;
    return index * 8 + bit;
}

int First_False_Bit(void const* array) {
    unsigned char const* bytes = static_cast<unsigned char const*>(array);
    int index = 0;
    while (bytes[index] == 0xFF) index++;
    int bit = 0;
    while (bytes[index] & (1u << bit)) bit++;
    return index * 8 + bit;
}

BooleanVectorClass::BooleanVectorClass(unsigned size, unsigned char* array)
    : BitCount(size), Copy(false), LastIndex(-1), BitArray(0, nullptr) {
    if (size > MAX_BITS) {
        BitCount = 0;
        return;
    }
    if (size != 0) {
        // Rounds up to whole bytes: 10 bits take 2. If no block results, the count drops to 0 so
        // that no index reaches missing bytes.
        BitArray.Resize(int((size + 7) / 8), array);
        if (BitArray.Length() == 0) BitCount = 0;
    }
}

BooleanVectorClass::BooleanVectorClass(BooleanVectorClass const& vector)
    : BitCount(0), Copy(false), LastIndex(-1), BitArray(0, nullptr) {
    *this = vector;
}

// The cached bit goes back only into bytes the vector holds.
void BooleanVectorClass::Write_Back() const {
    if (LastIndex != -1 && unsigned(LastIndex) < unsigned(BitArray.Length()) * 8u) {
        Set_Bit(BitArray.Vector, LastIndex, Copy);
    }
}

BooleanVectorClass& BooleanVectorClass::operator=(BooleanVectorClass const& vector) {
    Fixup();
    // The source's cached bit may be newer than its byte, so it travels with its index and the
    // copy writes it back later.
    Copy = vector.Copy;
    LastIndex = vector.LastIndex;
    if (this != &vector) BitArray = vector.BitArray;
    BitCount = vector.BitCount;
    if (BitArray.Length() != vector.BitArray.Length()) {
        // The copy could not get its block: nothing to hold.
        BitCount = 0;
        LastIndex = -1;
    }
    return *this;
}

bool BooleanVectorClass::operator==(BooleanVectorClass const& vector) const {
    if (LastIndex != -1 && unsigned(LastIndex) >= BitCount) Fixup();
    return BitCount == vector.BitCount && BitArray.Length() == vector.BitArray.Length() &&
           (BitArray.Length() == 0 ||
            std::memcmp(BitArray.Vector, vector.BitArray.Vector, size_t(BitArray.Length())) == 0);
}

bool BooleanVectorClass::Resize(unsigned size) {
    Fixup();
    if (size == 0) {
        BitCount = 0;
        BitArray.Clear();
        return true;
    }
    if (size > MAX_BITS) return false;
    unsigned oldsize = BitCount;
    // A resize never keeps a caller's block: when it is the one held it becomes the source.
    if (!BitArray.Resize(int((size + 7) / 8), nullptr)) return false;
    // Must precede the loop, since Fixup rejects indexes from BitCount up. Growing from 10 to 20
    // clears bits 10 to 19, and bit 19 stays cached.
    BitCount = size;
    for (unsigned i = oldsize; i < size; i++) {
        Fixup(int(i));
        Copy = false;
    }
    return true;
}

void BooleanVectorClass::Clear() {
    Fixup();
    BitCount = 0;
    BitArray.Clear();
}

void BooleanVectorClass::Reset() {
    // Dropped without a write-back, or the old bit would later land in the zeroed bytes.
    LastIndex = -1;
    if (BitArray.Length() > 0) std::memset(BitArray.Vector, 0, size_t(BitArray.Length()));
}

void BooleanVectorClass::Set() {
    LastIndex = -1;
    if (BitArray.Length() > 0) std::memset(BitArray.Vector, 0xFF, size_t(BitArray.Length()));
}

void BooleanVectorClass::Fixup(int index) const {
    // A negative index becomes a huge unsigned value, so one comparison turns both it and an index
    // past the end into -1, which only flushes.
    int target = unsigned(index) < BitCount ? index : -1;
    if (target == LastIndex) return;
    if (LastIndex != -1) Write_Back();
    if (target != -1) Copy = Get_Bit(BitArray.Vector, target) != 0;
    LastIndex = target;
}
