// Tagged fields: a four-character name, a type code, a length and the value.
#include "net/field.h"

#include <cstring>

namespace {

unsigned short Swap16(unsigned short v) {
    return (unsigned short)((v >> 8) | (v << 8));
}

uint32_t Swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Network order is big-endian; this program runs on little-endian hosts only.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the field swaps assume a little-endian host");

} // namespace

void FieldClass::Set(char const* id, unsigned short type, void const* data, int size) {
    std::memset(ID, 0, sizeof ID);
    for (int i = 0; i < 4 && id != nullptr && id[i] != '\0'; i++) ID[i] = id[i];
    DataType = type;
    Size = (unsigned short)(size > 0 ? size : 0);
    Data = Size > 0 ? new unsigned char[Size] : nullptr;
    if (Size > 0 && data != nullptr) std::memcpy(Data, data, Size);
    Next = nullptr;
}

FieldClass::FieldClass(char const* id, char value) {
    Set(id, TYPE_CHAR, &value, 1);
}

FieldClass::FieldClass(char const* id, unsigned char value) {
    Set(id, TYPE_UNSIGNED_CHAR, &value, 1);
}

FieldClass::FieldClass(char const* id, short value) {
    Set(id, TYPE_SHORT, &value, 2);
}

FieldClass::FieldClass(char const* id, unsigned short value) {
    Set(id, TYPE_UNSIGNED_SHORT, &value, 2);
}

FieldClass::FieldClass(char const* id, int value) {
    Set(id, TYPE_LONG, &value, 4);
}

FieldClass::FieldClass(char const* id, unsigned int value) {
    Set(id, TYPE_UNSIGNED_LONG, &value, 4);
}

FieldClass::FieldClass(char const* id, char const* text) {
    // The terminator is part of the field; a text too long for the 16-bit size is cut.
    size_t const length = text != nullptr ? std::strlen(text) : 0;
    size_t const kept = length < 0xFFFE ? length : 0xFFFE;
    Set(id, TYPE_STRING, nullptr, int(kept + 1));
    if (kept > 0) std::memcpy(Data, text, kept);
    static_cast<char*>(Data)[kept] = '\0';
}

FieldClass::FieldClass(char const* id, void const* data, int length) {
    Set(id, TYPE_CHUNK, data, length > 0xFFFF ? 0xFFFF : length);
}

FieldClass::FieldClass(char const (&id)[4], unsigned short type, unsigned short size, void const* data) {
    std::memcpy(ID, id, sizeof ID);
    DataType = type;
    Size = size;
    Data = nullptr;
    Next = nullptr;
    // A received text without its terminator gets one after its bytes, so readers stop there.
    bool const terminate = type == Swap16(TYPE_STRING);
    unsigned short const host_size = Swap16(size);
    if (host_size > 0 || terminate) {
        unsigned char* bytes = new unsigned char[host_size + (terminate ? 1 : 0)];
        if (host_size > 0) std::memcpy(bytes, data, host_size);
        if (terminate) bytes[host_size] = 0;
        Data = bytes;
    }
}

FieldClass::~FieldClass() {
    delete[] static_cast<unsigned char*>(Data);
}

// A field's value swaps between host and network order by its type; its data are in host order
// whenever its type is.
static void Swap_Value(void* data, unsigned short type, unsigned short size) {
    if (data == nullptr) return;
    if ((type == TYPE_SHORT || type == TYPE_UNSIGNED_SHORT) && size >= 2) {
        unsigned short v;
        std::memcpy(&v, data, 2);
        v = Swap16(v);
        std::memcpy(data, &v, 2);
    } else if ((type == TYPE_LONG || type == TYPE_UNSIGNED_LONG) && size >= 4) {
        uint32_t v;
        std::memcpy(&v, data, 4);
        v = Swap32(v);
        std::memcpy(data, &v, 4);
    }
}

void FieldClass::Host_To_Net() {
    Swap_Value(Data, DataType, Size);
    DataType = Swap16(DataType);
    Size = Swap16(Size);
}

void FieldClass::Net_To_Host() {
    Size = Swap16(Size);
    DataType = Swap16(DataType);
    Swap_Value(Data, DataType, Size);
}
