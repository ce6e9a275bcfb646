// MulDiv, the lstr functions, message texts and the Windows-1252 conversions.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "stringapiset.h"
#include "winbase.h"
#include "winerror.h"
#include "winport/core/handles.h"
#include "winport/core/os.h"

namespace {

// Windows-1252 for the bytes 0x80-0x9F; its five unassigned bytes stand for themselves.
constexpr WCHAR cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

WCHAR widen(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? cp1252_high[byte - 0x80] : static_cast<WCHAR>(byte);
}

// The byte for `c`, or -1 when Windows-1252 has no such character.
int narrow(WCHAR c) {
    // These codes are the same in both sets. The rest must be found in the table: 0x20AC is its
    // entry 0 and gives byte 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (cp1252_high[i] == c) return 0x80 + i;
    return -1;
}

} // namespace

extern "C" {

int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Exact in 64 bits; halves round away from zero.
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t divisor = denominator;
    // The sign is set aside and the division done on magnitudes, because adding half the divisor
    // rounds away from zero only for positive values.
    bool negative = (product < 0) != (divisor < 0);
    uint64_t magnitude = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    uint64_t by = divisor < 0 ? 0 - static_cast<uint64_t>(divisor) : static_cast<uint64_t>(divisor);
    // For 5 * 1 / 2 this is (5 + 1) / 2 = 3, and -5 * 1 / 2 becomes -3 once the sign is put back.
    uint64_t quotient = (magnitude + by / 2) / by;
    // A negative result may reach 2^31 but a positive one only 2^31 - 1. The -1 for overflow or a
    // zero divisor looks the same as a true result of -1.
    if (negative ? quotient > uint64_t{1} << 31 : quotient > INT32_MAX) return -1;
    return negative ? static_cast<int>(-static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}

LPSTR WINAPI lstrcatA(LPSTR destination, LPCSTR source) {
    if (!destination || !source) return nullptr;
    // The caller must provide room for both texts and the terminator, as no size is passed in.
    return std::strcat(destination, source);
}

LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source) {
    if (!destination || !source) return nullptr;
    return std::strcpy(destination, source);
}

int WINAPI lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

int WINAPI MultiByteToWideChar(UINT, DWORD, LPCSTR source, int source_count, LPWSTR destination,
                               int destination_count) {
    if (!source || destination_count < 0 || (destination_count > 0 && !destination)) {
        tv2port::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count means a terminated text, and the terminator counts as a character: "abc"
    // gives 4. With an explicit count no terminator is added to the output.
    if (source_count < 0) source_count = static_cast<int>(std::strlen(source)) + 1;
    // A destination count of zero only asks for the size. One byte becomes one WCHAR, so the
    // source count is the answer.
    if (destination_count == 0) return source_count;
    int n = source_count < destination_count ? source_count : destination_count;
    for (int i = 0; i < n; ++i) destination[i] = widen(static_cast<unsigned char>(source[i]));
    return n;
}

int WINAPI WideCharToMultiByte(UINT, DWORD, LPCWSTR source, int source_count, LPSTR destination,
                               int destination_count, LPCSTR default_char, LPBOOL used_default) {
    if (!source || destination_count < 0 || (destination_count > 0 && !destination)) {
        tv2port::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (source_count < 0) source_count = static_cast<int>(tv2port::wlen(source)) + 1;
    // Cleared before the size query returns, so the caller's flag is set even when nothing is
    // converted.
    if (used_default) *used_default = FALSE;
    if (destination_count == 0) return source_count;
    int n = source_count < destination_count ? source_count : destination_count;
    // Only the first byte of default_char is used, since each character must become exactly one
    // byte for the size query to hold.
    char fallback = default_char ? default_char[0] : '?';
    for (int i = 0; i < n; ++i) {
        int byte = narrow(source[i]);
        if (byte < 0) {
            destination[i] = fallback;
            if (used_default) *used_default = TRUE;
        } else {
            destination[i] = static_cast<char>(byte);
        }
    }
    return n;
}

DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID, DWORD message_id, DWORD, LPSTR buffer, DWORD size, void*) {
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // The buffer is then the address of a pointer; writing text there would overrun it.
        if (buffer) *reinterpret_cast<LPSTR*>(buffer) = nullptr;
        tv2port::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!buffer || size == 0) return 0;
    // snprintf returns the full length even when it cuts the text. For id 1234 and size 8 it
    // returns 10 but stores "Error 1", and the function answers 7.
    int full = std::snprintf(buffer, size, "Error %u", message_id);
    if (full < 0) return 0;
    // What was stored, so that the caller never reads past the buffer's end.
    return static_cast<DWORD>(full) < size ? static_cast<DWORD>(full) : size - 1;
}

} // extern "C"
