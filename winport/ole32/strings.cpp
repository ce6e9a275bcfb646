// Length-prefixed strings and the braced text form of identifiers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "winport/ole32/ole32.h"

namespace tv2port {

namespace {

// Null selects std::malloc. SysFreeString releases blocks with std::free, so an installed
// allocator has to return memory that std::free accepts.
StringAllocator string_allocator = nullptr;

void* allocate(std::size_t bytes) {
    return string_allocator ? string_allocator(bytes) : std::malloc(bytes);
}

// The block layout: a 32-bit byte count, the characters, a 16-bit zero; null when out of memory.
BSTR make_string(const OLECHAR* text, std::size_t count) {
    // The limit keeps the whole block, 4 + 2 × count + 2 bytes, within 32 bits: the largest
    // accepted count, 2147483644, gives 4294967294.
    if (count > (UINT32_MAX - 6) / 2) return nullptr;
    auto* block = static_cast<unsigned char*>(allocate(4 + 2 * count + 2));
    if (!block) return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(2 * count);
    // The count covers the characters only, so a four-character string stores 8 in a block of 14
    // bytes.
    std::memcpy(block, &bytes, 4);
    auto* characters = reinterpret_cast<OLECHAR*>(block + 4);
    if (count) std::memcpy(characters, text, 2 * count);
    characters[count] = 0;
    return characters;
}

} // namespace

// Data1 to Data3 print as numbers and Data4 byte by byte, giving 32 digits, four hyphens and two
// braces.
void format_guid(const GUID& guid, char (&out)[guid_text_length + 1]) {
    std::snprintf(out, sizeof out, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

StringAllocator set_string_allocator(StringAllocator allocator) {
    StringAllocator previous = string_allocator;
    string_allocator = allocator;
    return previous;
}

} // namespace tv2port

extern "C" {

BSTR WINAPI SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    std::size_t count = 0;
    while (text[count]) count++;
    return tv2port::make_string(text, count);
}

void WINAPI SysFreeString(BSTR text) {
    if (!text) return;
    // Callers hold a pointer to the characters; the allocation starts four bytes earlier, at the
    // byte count.
    std::free(reinterpret_cast<unsigned char*>(text) - 4);
}

int WINAPI StringFromGUID2(REFGUID guid, LPOLESTR text, int size) {
    // `size` counts characters and must leave room for the terminator; a shorter buffer is left
    // untouched.
    if (!text || size <= tv2port::guid_text_length) return 0;
    char narrow[tv2port::guid_text_length + 1];
    tv2port::format_guid(guid, narrow);
    for (int i = 0; i <= tv2port::guid_text_length; i++) text[i] = static_cast<OLECHAR>(narrow[i]);
    return tv2port::guid_text_length + 1;
}

HRESULT WINAPI StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
    if (!text) return E_INVALIDARG;
    char narrow[tv2port::guid_text_length + 1];
    tv2port::format_guid(clsid, narrow);
    OLECHAR wide[tv2port::guid_text_length];
    // No terminator is copied here because make_string appends one. The caller's result therefore
    // points past a byte count, as one from SysAllocString does.
    for (int i = 0; i < tv2port::guid_text_length; i++) wide[i] = static_cast<OLECHAR>(narrow[i]);
    *text = tv2port::make_string(wide, tv2port::guid_text_length);
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    // The low byte of each character, as far as the terminator and at most 63 of them.
    char narrow[64] = {};
    for (int i = 0; text && i < 63 && text[i]; i++) narrow[i] = static_cast<char>(text[i] & 0xFF);
    unsigned int field[11];
    // All eleven fields must convert before `clsid` is written, so a failed parse leaves it
    // unchanged. Null text leaves `narrow` empty and fails here too.
    if (std::sscanf(narrow, "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &field[0], &field[1], &field[2],
                    &field[3], &field[4], &field[5], &field[6], &field[7], &field[8], &field[9],
                    &field[10]) != 11)
        return CO_E_CLASSSTRING;
    clsid->Data1 = field[0];
    clsid->Data2 = static_cast<WORD>(field[1]);
    clsid->Data3 = static_cast<WORD>(field[2]);
    for (int i = 0; i < 8; i++) clsid->Data4[i] = static_cast<BYTE>(field[3 + i]);
    return S_OK;
}

} // extern "C"
