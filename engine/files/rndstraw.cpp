// The random byte straw: the 32 generators' states are at the same time the 256-byte seed pool.
#include "files/rndstraw.h"

#include <cstring>

#include "files/sha.h"

// Hands out random bytes from 32 generators whose states are also the pool that seeding fills.
// Seed bits are XORed into the pool, the 2048th sets off Scramble_Seed, and Get then takes a byte
// from each generator in turn. Since both sides share that memory, seeding after a Get alters the
// running generators. The sizes must agree: 32 generators of 8 bytes make 256 bytes, or the 2048
// bits of SEED_BITS.
static_assert(sizeof(Random3Class) == 8, "each generator is two 32-bit words of the seed pool");

RandomStraw CryptRandom;

RandomStraw::RandomStraw() : SeedBits(0), Current(0) {
    Reset();
}

RandomStraw::~RandomStraw() {
    // The pool is key material for the public-key code: leave none of it behind.
    volatile unsigned char* pool = Pool();
    // Writing through a volatile pointer keeps the compiler from dropping stores to an object that
    // is about to end.
    for (size_t i = 0; i < sizeof Random; ++i) pool[i] = 0;
    SeedBits = 0;
    Current = 0;
}

void RandomStraw::Reset() {
    SeedBits = 0;
    Current = 0;
    std::memset(Pool(), 0, sizeof Random);
}

int RandomStraw::Seed_Bits_Needed() const {
    return SeedBits >= SEED_BITS ? 0 : SEED_BITS - SeedBits;
}

void RandomStraw::Seed_Bit(int seed) {
    if (seed & 1) {
        unsigned char* pool = Pool();
        // Bit 19 goes to byte 2 as bit 3. Past 2048 the position wraps and new bits mix into the
        // stirred pool.
        pool[(SeedBits / 8) % sizeof Random] ^= static_cast<unsigned char>(1u << (SeedBits % 8));
    }
    ++SeedBits;
    // The test is for equality, so later bits do not stir the pool again by themselves; a zero bit
    // counts too.
    if (SeedBits == SEED_BITS) Scramble_Seed();
}

void RandomStraw::Seed_Byte(char seed) {
    for (int i = 0; i < 8; ++i) Seed_Bit((static_cast<unsigned char>(seed) >> i) & 1);
}

void RandomStraw::Seed_Short(short seed) {
    for (int i = 0; i < 16; ++i) Seed_Bit((static_cast<unsigned short>(seed) >> i) & 1);
}

void RandomStraw::Seed_Long(int seed) {
    for (int i = 0; i < 32; ++i) Seed_Bit(static_cast<int>((static_cast<unsigned>(seed) >> i) & 1));
}

void RandomStraw::Scramble_Seed() {
    SHAEngine sha;
    unsigned char* pool = Pool();
    const int size = static_cast<int>(sizeof Random);
    for (int i = 0; i < size; ++i) {
        unsigned char digest[SHAEngine::DIGEST_SIZE];
        // The engine is not restarted between passes, so each digest covers every earlier state of
        // the pool as well. Near the end the digest is cut to fit: at i = 250 only 6 bytes are
        // copied.
        sha.Hash(pool, size);
        sha.Result(digest);
        int n = size - i < SHAEngine::DIGEST_SIZE ? size - i : SHAEngine::DIGEST_SIZE;
        std::memcpy(pool + i, digest, static_cast<size_t>(n));
    }
}

int RandomStraw::Get(void* buffer, int length) {
    if (buffer == nullptr || length < 1) return Straw::Get(buffer, length);
    unsigned char* out = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < length; ++i) {
        out[i] = static_cast<unsigned char>(Random[Current]() & 0xFF);
        // Current outlives the call, so two reads of 10 bytes give what one read of 20 would.
        Current = (Current + 1) % GENERATORS;
    }
    return length;
}
