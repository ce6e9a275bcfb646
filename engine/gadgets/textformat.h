// Formatting a text from the string table with its caller's arguments. The format is outside
// data: only the conversions the caller's arguments fit are made, all else prints as it stands.
#pragma once

#include <cstddef>

#include <windows.h>

// One argument of a formatted text: a number or a 16-bit or 8-bit text.
struct TextArg {
    enum KindType { NUMBER, WIDE, NARROW } Kind;
    long long Number;
    unsigned short const* Wide;
    char const* Narrow;

    TextArg(int value) : Kind(NUMBER), Number(value), Wide(nullptr), Narrow(nullptr) {}
    TextArg(long value) : Kind(NUMBER), Number(value), Wide(nullptr), Narrow(nullptr) {}
    TextArg(unsigned value) : Kind(NUMBER), Number(value), Wide(nullptr), Narrow(nullptr) {}
    TextArg(unsigned short const* text) : Kind(WIDE), Number(0), Wide(text), Narrow(nullptr) {}
    TextArg(WCHAR const* text)
        : Kind(WIDE), Number(0), Wide(reinterpret_cast<unsigned short const*>(text)), Narrow(nullptr) {}
    TextArg(char const* text) : Kind(NARROW), Number(0), Wide(nullptr), Narrow(text) {}
};

// The largest field width a conversion may ask for.
enum { TEXT_FORMAT_MAX_WIDTH = 64 };

// Writes the format with the arguments into `out` (capacity units, terminator included; nothing
// when 0) and answers the number of units written before the terminator. Made: "%%", and "%d",
// "%ld", "%i" on a number and "%s", "%ls" on a text, each with an optional '-' or '0' flag and a
// width of up to two digits (at most TEXT_FORMAT_MAX_WIDTH). Any other conversion, "%n" among
// them, one without an argument left or one whose argument is of the other kind prints as it
// stands and takes no argument. A null text argument prints "(null)". The output is cut to fit.
size_t Format_Text(unsigned short* out, size_t capacity, unsigned short const* format, TextArg const* args,
                   size_t count);
