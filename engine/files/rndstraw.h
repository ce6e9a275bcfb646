// A straw of random bytes from a seed pool stirred with SHA-1: the source of the public-key code
// and the archive reader.
#pragma once

#include "foundation/random.h"
#include "files/straw.h"

class RandomStraw : public Straw {
public:
    RandomStraw();
    ~RandomStraw() override;

    int Get(void* buffer, int length) override;

    void Reset();
    int Seed_Bits_Needed() const;
    void Seed_Bit(int seed);
    void Seed_Byte(char seed);
    void Seed_Short(short seed);
    void Seed_Long(int seed);
    void Scramble_Seed();

    static constexpr int SEED_BITS = 2048;
    static constexpr int GENERATORS = 32;

private:
    unsigned char* Pool() { return reinterpret_cast<unsigned char*>(Random); }

    int SeedBits;
    int Current;
    Random3Class Random[GENERATORS];
};

extern RandomStraw CryptRandom;
