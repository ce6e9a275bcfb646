// CRC-32 as the engine computes it; every bit is fixed because archive keys and the players'
// synchronisation dumps must agree.
#include "files/crc.h"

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

// Continues the standard CRC-32 from `crc` over `length` bytes.
uint32_t Continue(uint32_t crc, const unsigned char* data, unsigned int length) {
    uint32_t c = ~crc;
    for (unsigned int i = 0; i < length; ++i) c = CRC::_Table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

} // namespace

std::array<uint32_t, 256> CRC::_Table = Standard_Table();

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
    while (length-- > 0) operator()(static_cast<char>(*data++));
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
