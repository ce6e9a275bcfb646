// The formatter of texts the printers are handed with arguments: a small printf of its own, so
// that a format from the string table can never read an argument it was not given.
#include "gadgets/textformat.h"

namespace {

// Expands a format into a caller's 16-bit buffer in one pass. Format_Text copies ordinary
// characters and pairs each conversion with the next argument, taking that argument only when its
// kind fits. Every character goes out through Sink, which drops whatever would not leave room for
// the terminator, so no step needs a bounds check of its own. Put_Field pads numbers and 16-bit
// texts to their width, while 8-bit texts are padded where they are read.
struct Sink {
    unsigned short* Out;
    size_t Capacity;
    size_t Length;
    void Put(unsigned short c) {
        if (Capacity != 0 && Length + 1 < Capacity) Out[Length++] = c;
    }
};

// With width 5 and the zero flag, "-5" comes out as "-0005": the sign first, three zeros, then the
// digit. Left alignment ignores the zero flag and pads with spaces behind.
void Put_Field(Sink& sink, unsigned short const* text, size_t length, int width, bool left, bool zero) {
    size_t const pad = width > 0 && size_t(width) > length ? size_t(width) - length : 0;
    if (!left) {
        // Zeros go after a sign.
        size_t start = 0;
        if (zero && length > 0 && text[0] == '-') {
            sink.Put('-');
            start = 1;
        }
        for (size_t i = 0; i < pad; ++i) sink.Put(zero ? '0' : ' ');
        for (size_t i = start; i < length; ++i) sink.Put(text[i]);
        return;
    }
    for (size_t i = 0; i < length; ++i) sink.Put(text[i]);
    for (size_t i = 0; i < pad; ++i) sink.Put(' ');
}

} // namespace

size_t Format_Text(unsigned short* out, size_t capacity, unsigned short const* format, TextArg const* args,
                   size_t count) {
    Sink sink{out, capacity, 0};
    if (out == nullptr || capacity == 0) return 0;
    size_t next = 0;
    for (unsigned short const* p = format; p != nullptr && *p != 0;) {
        if (*p != '%') {
            sink.Put(*p++);
            continue;
        }
        // Kept so that a conversion that turns out not to fit can be printed from its '%' on.
        unsigned short const* const start = p++;
        if (*p == '%') {
            sink.Put('%');
            ++p;
            continue;
        }
        // Only one flag is read. In "%-05d" the '0' is already the first digit of the width, which
        // becomes 5.
        bool left = false, zero = false;
        if (*p == '-') {
            left = true;
            ++p;
        } else if (*p == '0') {
            zero = true;
            ++p;
        }
        int width = 0;
        // A third digit is left to stand as the conversion character, which fits nothing, so
        // "%123d" prints literally.
        for (int digits = 0; digits < 2 && *p >= '0' && *p <= '9'; ++digits)
            width = width * 10 + (*p++ - '0');
        if (width > TEXT_FORMAT_MAX_WIDTH) width = TEXT_FORMAT_MAX_WIDTH;
        bool const is_long = *p == 'l';
        if (is_long) ++p;
        unsigned short const conversion = *p;
        bool const number = conversion == 'd' || conversion == 'i';
        bool const text = conversion == 's';
        // A format ending after '%' has the terminator as its conversion; that fits nothing
        // either, so p never moves past the end.
        bool const fits = next < count && ((number && args[next].Kind == TextArg::NUMBER) ||
                                           (text && args[next].Kind != TextArg::NUMBER));
        if (!fits) {
            // As it stands: the '%' and what follows it are ordinary characters.
            sink.Put(*start);
            p = start + 1;
            continue;
        }
        ++p;
        TextArg const& arg = args[next++];
        if (number) {
            // Without the 'l' the value is narrowed to int: an unsigned argument of 4294967295
            // prints as -1 with "%d" and in full with "%ld".
            long long const value = is_long ? arg.Number : static_cast<int>(arg.Number);
            unsigned short digits[24];
            size_t n = 0;
            // Negated as unsigned, because the most negative long long has no positive counterpart
            // and negating it signed would overflow.
            unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                     : static_cast<unsigned long long>(value);
            unsigned short reversed[24];
            size_t r = 0;
            // The body runs at least once, so that 0 yields one digit.
            do {
                reversed[r++] = static_cast<unsigned short>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            if (value < 0) digits[n++] = '-';
            while (r > 0) digits[n++] = reversed[--r];
            Put_Field(sink, digits, n, width, left, zero);
        } else {
            static unsigned short const NULL_TEXT[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
            if (arg.Kind == TextArg::WIDE) {
                unsigned short const* const s = arg.Wide != nullptr ? arg.Wide : NULL_TEXT;
                size_t length = 0;
                while (s[length] != 0) ++length;
                Put_Field(sink, s, length, width, left, false);
            } else if (arg.Narrow == nullptr) {
                Put_Field(sink, NULL_TEXT, 6, width, left, false);
            } else {
                size_t length = 0;
                while (arg.Narrow[length] != 0) ++length;
                size_t const pad = width > 0 && size_t(width) > length ? size_t(width) - length : 0;
                if (!left)
                    for (size_t i = 0; i < pad; ++i) sink.Put(' ');
                // Each byte is its own character, as Latin-1 has it.
                for (size_t i = 0; i < length; ++i) sink.Put(static_cast<unsigned char>(arg.Narrow[i]));
                if (left)
                    for (size_t i = 0; i < pad; ++i) sink.Put(' ');
            }
        }
    }
    out[sink.Length] = 0;
    return sink.Length;
}
