// The engine's running 32-bit checksum (object CRCs, archive and INI name keys) and the plain
// CRC-32 functions, with the pipe and straw that checksum what passes through them.
#pragma once

#include <array>
#include <cstdint>

#include "files/pipe.h"
#include "files/straw.h"

class CRC {
public:
    static unsigned int Memory(const unsigned char* data, unsigned int length, unsigned int crc);
    static unsigned int String(const char* text, unsigned int crc);
    // Whether long inputs over the standard table may use the processor's carry-less multiply or
    // CRC instructions (on by default where it has them); returns the previous choice. For tests
    // and benchmarks of the portable path.
    static bool Use_Processor(bool on);

    // The reflected CRC-32 table; the expansion copies it from the game executable at start.
    static std::array<uint32_t, 256> _Table;
};

class CRCEngine {
public:
    CRCEngine() : CRC(0), Index(0) { StagingBuffer.Composite = 0; }

    void operator()(char datum);
    void operator()(bool datum) { operator()(static_cast<char>(datum ? 1 : 0)); }
    int operator()(short datum) { return operator()(&datum, sizeof datum); }
    int operator()(int datum) { return operator()(&datum, sizeof datum); }
    int operator()(float datum) { return operator()(&datum, sizeof datum); }
    int operator()(double datum) { return operator()(&datum, sizeof datum); }
    int operator()(const char* text);
    int operator()(const void* buffer, int length);

    // The value over everything fed, the open word padded; feeding may go on afterwards.
    int Value() const;
    operator int() const { return Value(); }
    // The complete words only: what the synchronisation dump prints.
    uint32_t Accumulator() const { return CRC; }

private:
    void Fold();

    uint32_t CRC;
    int Index;
    union {
        uint32_t Composite;
        unsigned char Buffer[4];
    } StagingBuffer;
};

class CRCPipe : public Pipe {
public:
    int Put(const void* source, int length) override;
    int Result() const { return CRC.Value(); }

private:
    CRCEngine CRC;
};

class CRCStraw : public Straw {
public:
    int Get(void* buffer, int length) override;
    int Result() const { return CRC.Value(); }

private:
    CRCEngine CRC;
};
