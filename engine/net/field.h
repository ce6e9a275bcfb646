// One named, typed field of a tagged-field packet.
#pragma once

#include <cstdint>

// The code decides the byte swapping: the short kinds swap as 2 bytes, the long kinds as 4, and
// the others stay as they are.
enum {
    TYPE_CHAR = 1,
    TYPE_UNSIGNED_CHAR = 2,
    TYPE_SHORT = 3,
    TYPE_UNSIGNED_SHORT = 4,
    TYPE_LONG = 5,
    TYPE_UNSIGNED_LONG = 6,
    TYPE_STRING = 7,
    TYPE_CHUNK = 20,
};

class FieldClass {
public:
    FieldClass(char const* id, char value);
    FieldClass(char const* id, unsigned char value);
    FieldClass(char const* id, short value);
    FieldClass(char const* id, unsigned short value);
    FieldClass(char const* id, int value);
    FieldClass(char const* id, unsigned int value);
    FieldClass(char const* id, char const* text);
    FieldClass(char const* id, void const* data, int length);
    // A field read from a packet: its header's type and size, then its data.
    FieldClass(char const (&id)[4], unsigned short type, unsigned short size, void const* data);
    ~FieldClass();
    FieldClass(FieldClass const&) = delete;
    FieldClass& operator=(FieldClass const&) = delete;

    // Swap_Value needs type and size in host order, so this swaps the value first and Net_To_Host
    // swaps it last. Calling either twice undoes it.
    void Host_To_Net();
    void Net_To_Host();

    char ID[4];
    unsigned short DataType;
    unsigned short Size;
    void* Data;
    // The destructor frees Data but not the fields linked here.
    FieldClass* Next;

private:
    void Set(char const* id, unsigned short type, void const* data, int size);
};
