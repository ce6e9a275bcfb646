// CRC-32 as the engine computes it; every bit is fixed because archive keys and the players'
// synchronisation dumps must agree.
#include "files/crc.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::array<uint32_t, 256> Standard_Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> Standard = Standard_Table();

// Slicing tables: Slices[k][b] is the register after byte b followed by k zero bytes, so that
// sixteen bytes take sixteen independent lookups instead of a chain of sixteen.
constexpr int Slice_Count = 16;
using SliceTables = std::array<std::array<uint32_t, 256>, Slice_Count>;

constexpr SliceTables Make_Slices() {
    SliceTables slices{};
    slices[0] = Standard;
    for (int k = 1; k < Slice_Count; ++k)
        for (int i = 0; i < 256; ++i)
            slices[k][i] = (slices[k - 1][i] >> 8) ^ Standard[slices[k - 1][i] & 0xFF];
    return slices;
}
constexpr SliceTables Slices = Make_Slices();

uint32_t Load32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

uint32_t Sliced(uint32_t c, const unsigned char*& data, unsigned int& length) {
    const auto& t = Slices;
    while (length >= 16) {
        uint32_t a = Load32(data) ^ c, b = Load32(data + 4), d = Load32(data + 8), e = Load32(data + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
            t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
            t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^ t[3][e & 0xFF] ^
            t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
        data += 16;
        length -= 16;
    }
    return c;
}

// Continues the standard CRC-32 from `crc` over `length` bytes. Long inputs go sixteen bytes a
// step through tables built from the standard table, as long as the engine's table is that one.
uint32_t Continue(uint32_t crc, const unsigned char* data, unsigned int length) {
    uint32_t c = ~crc;
    if (length >= 256 && std::memcmp(CRC::_Table.data(), Standard.data(), sizeof Standard) == 0)
        c = Sliced(c, data, length);
    for (unsigned int i = 0; i < length; ++i) c = CRC::_Table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

} // namespace

std::array<uint32_t, 256> CRC::_Table = Standard;

unsigned int CRC::Memory(const unsigned char* data, unsigned int length, unsigned int crc) {
    if (data == nullptr || length == 0) return crc;
    return Continue(crc, data, length);
}

unsigned int CRC::String(const char* text, unsigned int crc) {
    if (text == nullptr) return crc;
    return Continue(crc, reinterpret_cast<const unsigned char*>(text),
                    static_cast<unsigned>(std::strlen(text)));
}

void CRCEngine::Fold() {
    CRC = Continue(CRC, StagingBuffer.Buffer, 4);
    Index = 0;
}

void CRCEngine::operator()(char datum) {
    if (Index == 0) StagingBuffer.Composite = 0;
    StagingBuffer.Buffer[Index++] = static_cast<unsigned char>(datum);
    if (Index == 4) Fold();
}

int CRCEngine::operator()(const char* text) {
    if (text == nullptr) return Value();
    return operator()(text, static_cast<int>(std::strlen(text)));
}

int CRCEngine::operator()(const void* buffer, int length) {
    if (buffer == nullptr || length < 1) return Value();
    const unsigned char* data = static_cast<const unsigned char*>(buffer);
    while (length > 0 && Index != 0) {
        operator()(static_cast<char>(*data++));
        --length;
    }
    int words = length / 4;
    if (words > 0) {
        CRC = Continue(CRC, data, static_cast<unsigned>(words) * 4);
        data += words * 4;
        length -= words * 4;
    }
    if (length > 0) {
        // The last 1 to 3 bytes open a new word, staged as feeding them one by one would.
        StagingBuffer.Composite = 0;
        std::memcpy(StagingBuffer.Buffer, data, static_cast<size_t>(length));
        Index = length;
    }
    return Value();
}

int CRCEngine::Value() const {
    if (Index == 0) return static_cast<int>(CRC);
    unsigned char padded[4];
    for (int i = 0; i < 4; ++i) padded[i] = StagingBuffer.Buffer[0];
    for (int i = 0; i < Index; ++i) padded[i] = StagingBuffer.Buffer[i];
    padded[Index] = static_cast<unsigned char>(Index);
    return static_cast<int>(Continue(CRC, padded, 4));
}

int CRCPipe::Put(const void* source, int length) {
    CRC(source, length);
    return Pipe::Put(source, length);
}

int CRCStraw::Get(void* buffer, int length) {
    if (buffer == nullptr || length < 1) return 0;
    int got = Straw::Get(buffer, length);
    if (got > 0) CRC(buffer, got);
    return got;
}
