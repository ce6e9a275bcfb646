// Tagged-field packets: building the wire form and parsing a received one.
#include "net/packet.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns a list of named, typed fields into one byte buffer and back. Parse walks a received
// buffer, converts each field to host order and hands it to Add_Field; Create_Comms_Packet puts a
// field in network order only while writing it. The packet owns its fields. New fields go to the
// front, so reading a packet and writing it again reverses their order, and a repeated name finds
// the one added last. Header numbers are big-endian: bytes 0x01, 0x2C read as 300.
unsigned short Read16(unsigned char const* p) {
    return (unsigned short)((p[0] << 8) | p[1]);
}

// Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
int Padded(int n) {
    return (n + 3) & ~3;
}

} // namespace

PacketClass::PacketClass(char const* buffer) : Size(0), ID(0), Head(nullptr) {
    if (buffer == nullptr) return;
    Parse(buffer, Read16(reinterpret_cast<unsigned char const*>(buffer)));
}

PacketClass::PacketClass(char const* buffer, int received) : Size(0), ID(0), Head(nullptr) {
    if (buffer == nullptr) return;
    Parse(buffer, received);
}

void PacketClass::Parse(char const* buffer, int received) {
    if (received < HEADER_SIZE) return;
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(buffer);
    Size = Read16(bytes);
    ID = Read16(bytes + 2);
    // A header claiming 40 bytes with 32 received ends the walk at 32.
    int const end = Size < received ? int(Size) : received;
    int at = HEADER_SIZE;
    while (at < end) {
        if (at + FIELD_HEADER_SIZE > end) {
            std::fprintf(stderr, "net: a tagged packet's field header at offset %d passes its %d bytes\n", at,
                         end);
            break;
        }
        char id[4];
        std::memcpy(id, bytes + at, 4);
        unsigned short type, size;
        std::memcpy(&type, bytes + at + 4, 2);
        std::memcpy(&size, bytes + at + 6, 2);
        // Decoded separately, because size keeps the wire's byte order until Net_To_Host has run
        // on the field.
        int const n = Read16(bytes + at + 6);
        if (at + FIELD_HEADER_SIZE + n > end) {
            std::fprintf(stderr,
                         "net: a tagged packet's field of %d bytes at offset %d passes its %d bytes\n", n, at,
                         end);
            break;
        }
        FieldClass* field = new FieldClass(id, type, size, bytes + at + FIELD_HEADER_SIZE);
        field->Net_To_Host();
        Add_Field(field);
        // A five-byte field advances by 16. The step may pass end when the last padding is absent,
        // which just ends the loop.
        at += Padded(FIELD_HEADER_SIZE + n);
    }
}

PacketClass::~PacketClass() {
    while (Head != nullptr) {
        FieldClass* next = Head->Next;
        delete Head;
        Head = next;
    }
}

// The packet will delete the field, so a caller must not free it or add it to a second packet.
void PacketClass::Add_Field(FieldClass* field) {
    if (field == nullptr) return;
    field->Next = Head;
    Head = field;
}

char* PacketClass::Create_Comms_Packet(int& size) {
    long total = HEADER_SIZE;
    // Must round as the writing loop does, or the buffer would not fit: one five-byte field gives
    // 4 + 8 + 5 = 17, padded to 20.
    for (FieldClass* f = Head; f != nullptr; f = f->Next)
        total = Padded(int(total + FIELD_HEADER_SIZE + f->Size));
    if (total > MAX_SIZE) {
        std::fprintf(stderr, "net: a tagged packet of %ld bytes is longer than its 16-bit length; not made\n",
                     total);
        size = 0;
        return nullptr;
    }
    size = int(total);
    char* buffer = new char[size]();
    unsigned char* out = reinterpret_cast<unsigned char*>(buffer);
    out[0] = (unsigned char)(size >> 8);
    out[1] = (unsigned char)size;
    out[2] = (unsigned char)(ID >> 8);
    out[3] = (unsigned char)ID;
    int at = HEADER_SIZE;
    for (FieldClass* f = Head; f != nullptr; f = f->Next) {
        // Read before Host_To_Net converts the field; Net_To_Host restores it afterwards, so the
        // packet can be read or built again.
        int const n = f->Size;
        f->Host_To_Net();
        std::memcpy(out + at, f->ID, 4);
        std::memcpy(out + at + 4, &f->DataType, 2);
        std::memcpy(out + at + 6, &f->Size, 2);
        if (n > 0 && f->Data != nullptr) std::memcpy(out + at + FIELD_HEADER_SIZE, f->Data, size_t(n));
        f->Net_To_Host();
        at = Padded(at + FIELD_HEADER_SIZE + n);
    }
    return buffer;
}

FieldClass* PacketClass::Find_Field(char const* id) {
    for (FieldClass* f = Head; f != nullptr; f = f->Next) {
        if (std::strncmp(f->ID, id, 4) == 0) return f;
    }
    return nullptr;
}

// Ignores the field's type and returns true even when nothing was copied, so callers set the value
// beforehand if they need a default.
bool PacketClass::Get_Bytes(char const* id, void* value, int count) {
    FieldClass* f = Find_Field(id);
    if (f == nullptr) return false;
    // A field shorter than the value leaves the rest of it as it was.
    int const n = f->Size < count ? f->Size : count;
    if (n > 0 && f->Data != nullptr) std::memcpy(value, f->Data, size_t(n));
    return true;
}

bool PacketClass::Get_Field(char const* id, char& value) {
    return Get_Bytes(id, &value, 1);
}

bool PacketClass::Get_Field(char const* id, unsigned char& value) {
    return Get_Bytes(id, &value, 1);
}

bool PacketClass::Get_Field(char const* id, short& value) {
    return Get_Bytes(id, &value, 2);
}

bool PacketClass::Get_Field(char const* id, unsigned short& value) {
    return Get_Bytes(id, &value, 2);
}

bool PacketClass::Get_Field(char const* id, int& value) {
    return Get_Bytes(id, &value, 4);
}

bool PacketClass::Get_Field(char const* id, unsigned int& value) {
    return Get_Bytes(id, &value, 4);
}

// Needs room for the field's size plus one byte. A missing field leaves the text untouched.
bool PacketClass::Get_Field(char const* id, char* text) {
    FieldClass* f = Find_Field(id);
    if (f == nullptr) return false;
    if (f->Data == nullptr) {
        text[0] = '\0';
        return true;
    }
    // Bounded by the field: a text without a terminator in its bytes ends at its size.
    size_t const n = strnlen(static_cast<char const*>(f->Data), f->Size);
    std::memcpy(text, f->Data, n);
    text[n] = '\0';
    return true;
}

bool PacketClass::Get_Field(char const* id, char* text, size_t size) {
    if (size == 0) return false;
    FieldClass* f = Find_Field(id);
    if (f == nullptr) return false;
    size_t n = f->Data != nullptr ? strnlen(static_cast<char const*>(f->Data), f->Size) : 0;
    // A 12-character text read with size 8 gives 7 characters and the terminator.
    if (n > size - 1) n = size - 1;
    if (n > 0) std::memcpy(text, f->Data, n);
    text[n] = '\0';
    return true;
}

bool PacketClass::Get_Field(char const* id, void* data, int& length) {
    FieldClass* f = Find_Field(id);
    if (f == nullptr) return false;
    int const n = length < f->Size ? length : f->Size;
    if (n > 0 && f->Data != nullptr) std::memcpy(data, f->Data, size_t(n));
    // Reports the full size even after a cut: length 16 with a 40-byte field copies 16 and sets
    // 40, so a result above the value passed in shows truncation.
    length = f->Size;
    return true;
}
