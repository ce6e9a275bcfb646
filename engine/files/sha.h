// SHA-1 message digests (INI digests, archive checks, seeding the random byte pool), with the
// pipe and straw that hash what passes through them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/pipe.h"
#include "files/straw.h"

class SHAEngine {
public:
    struct SHADigest {
        uint32_t Long[5];
    };

    SHAEngine();

    void Hash(const void* data, int length);
    // The digest of everything fed so far; the running state is left as it was.
    int Result(void* out) const;

    void Process_Partial(const void*& data, int& length);
    void Process_Block(const void* block, SHADigest& digest) const;

    static constexpr int SRC_BLOCK_SIZE = 64;
    static constexpr int DIGEST_SIZE = 20;

private:
    mutable bool IsCached;
    mutable unsigned char FinalResult[DIGEST_SIZE];
    SHADigest Acc;
    int Length;
    int PartialCount;
    unsigned char Partial[SRC_BLOCK_SIZE];
};

// The two forms of the compression behind Process_Block, each over whole 64-byte blocks, so that
// tests can check one against the other. The second answers false, doing nothing, when the
// processor lacks SHA instructions.
void SHA_Compress_Portable(uint32_t* digest, const unsigned char* blocks, size_t count);
bool SHA_Compress_Instructions(uint32_t* digest, const unsigned char* blocks, size_t count);

class SHAPipe : public Pipe {
public:
    int Put(const void* source, int length) override;
    int Result(void* out) const { return SHA.Result(out); }

private:
    SHAEngine SHA;
};

class SHAStraw : public Straw {
public:
    int Get(void* buffer, int length) override;
    int Result(void* out) const { return SHA.Result(out); }

private:
    SHAEngine SHA;
};
