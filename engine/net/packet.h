// A packet of named, typed fields, written in network byte order: the statistics report and the
// online campaign's state records.
#pragma once

#include <cstddef>

#include "net/field.h"

class PacketClass {
public:
    enum { HEADER_SIZE = 4, FIELD_HEADER_SIZE = 8, MAX_SIZE = 0xFFFF };

    PacketClass() : Size(0), ID(0), Head(nullptr) {}
    // A buffer whose length the header gives; only for buffers the program made itself.
    explicit PacketClass(char const* buffer);
    // A received buffer of `received` bytes: parsing stops at the first field that would pass the
    // smaller of the header's total and the bytes received, keeping the fields before it.
    PacketClass(char const* buffer, int received);
    ~PacketClass();
    PacketClass(PacketClass const&) = delete;
    PacketClass& operator=(PacketClass const&) = delete;

    // Takes the field and puts it first.
    void Add_Field(FieldClass* field);
    // A new buffer the caller frees with delete[], or null with size 0 when the packet would pass
    // 65,535 bytes (its length has 16 bits).
    char* Create_Comms_Packet(int& size);

    FieldClass* Find_Field(char const* id);
    bool Get_Field(char const* id, char& value);
    bool Get_Field(char const* id, unsigned char& value);
    bool Get_Field(char const* id, short& value);
    bool Get_Field(char const* id, unsigned short& value);
    bool Get_Field(char const* id, int& value);
    bool Get_Field(char const* id, unsigned int& value);
    // The text with its terminator; the destination must hold it.
    bool Get_Field(char const* id, char* text);
    // At most `size` bytes of the text, always terminated. A block read into a char buffer with an
    // int length is ambiguous with this one: such a caller names its buffer as void*.
    bool Get_Field(char const* id, char* text, size_t size);
    // Copies at most `length` bytes and sets `length` to the field's size.
    bool Get_Field(char const* id, void* data, int& length);

    unsigned short Size;
    unsigned short ID;
    FieldClass* Head;

private:
    void Parse(char const* buffer, int received);
    bool Get_Bytes(char const* id, void* value, int count);
};
