// The engine's heap strings and their conversions. Every change builds a buffer of exactly the
// new size and frees the old one; a string never shares its buffer.
#include "wstring.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Characters compare as unsigned values.
inline unsigned Unit(char c) {
    // Plain char may be signed: without the cast 0xE9 could become a negative value widened to a
    // huge unsigned number, instead of 233.
    return static_cast<unsigned char>(c);
}
inline unsigned Unit(WCHAR c) {
    return c;
}

template <class C> bool Is_Blank(C c) {
    unsigned u = Unit(c);
    return u == ' ' || (u >= 9 && u <= 13);
}

template <class C> bool Is_Upper(C c) {
    return Unit(c) >= 'A' && Unit(c) <= 'Z';
}
template <class C> bool Is_Lower(C c) {
    return Unit(c) >= 'a' && Unit(c) <= 'z';
}

// The length leaves out the terminator, which is already in place on return. The caller fills the
// characters before it and owns the buffer.
template <class C> C* Allocate(unsigned length) {
    C* buffer = new C[length + 1];
    buffer[length] = C(0);
    return buffer;
}

} // namespace

// With length 0 the text is not read and may be null; the result is then an allocated empty
// string, not a null one.
template <class D, class C> C* WstringTemplate<D, C>::Duplicate(C const* text, unsigned length) {
    C* buffer = Allocate<C>(length);
    for (unsigned i = 0; i < length; i++) buffer[i] = text[i];
    return buffer;
}

// The set's own terminator is not a member, so looking for a zero character gives false.
template <class D, class C> bool WstringTemplate<D, C>::Contains(C const* set, C c) {
    if (set == nullptr) return false;
    for (; *set != C(0); set++) {
        if (*set == c) return true;
    }
    return false;
}

template <class D, class C> D& WstringTemplate<D, C>::operator=(WstringTemplate const& string) {
    if (this == &string) return Self();
    if (Buffer == nullptr && string.Buffer == nullptr) return Self();
    // Equal text keeps the present buffer and saves an allocation.
    if (Buffer != nullptr && string.Buffer != nullptr && *this == string) return Self();
    set(string.Buffer);
    return Self();
}

// Null equals only null, so a string without a buffer differs from an empty one. The loop ends at
// the first difference or at the end of Buffer, and the last comparison is true only if both texts
// ended there.
template <class D, class C> bool WstringTemplate<D, C>::operator==(C const* text) const {
    if (Buffer == nullptr || text == nullptr) return Buffer == nullptr && text == nullptr;
    unsigned i = 0;
    for (; Buffer[i] != C(0) && Buffer[i] == text[i]; i++) {
    }
    return Buffer[i] == text[i];
}

template <class D, class C> bool WstringTemplate<D, C>::set(C const* text) {
    // The copy is made before Take replaces the buffer, so text may point into this very string.
    Take(Duplicate(text, Length_Of(text)));
    return true;
}

template <class D, class C> bool WstringTemplate<D, C>::set(C c, unsigned pos) {
    // The terminator's position is refused too, so this call cannot lengthen the text.
    if (pos >= length()) return false;
    Buffer[pos] = c;
    return true;
}

// len is only an upper limit; a terminator in data ends the copy earlier.
template <class D, class C> bool WstringTemplate<D, C>::set(unsigned len, C const* data) {
    unsigned length = 0;
    if (data != nullptr) {
        while (length < len && data[length] != C(0)) length++;
    }
    Take(Duplicate(data, length));
    return true;
}

template <class D, class C> bool WstringTemplate<D, C>::cat(unsigned len, C const* text) {
    unsigned have = length();
    unsigned add = 0;
    if (text != nullptr) {
        while (add < len && text[add] != C(0)) add++;
    }
    // The joined text is complete before the old buffer is given up, so text may lie inside it.
    C* buffer = Allocate<C>(have + add);
    for (unsigned i = 0; i < have; i++) buffer[i] = Buffer[i];
    for (unsigned i = 0; i < add; i++) buffer[have + i] = text[i];
    Take(buffer);
    return true;
}

template <class D, class C> bool WstringTemplate<D, C>::cat(C const* text) {
    // Returns before any allocation, so a string without a buffer stays without one.
    if (text == nullptr) return true;
    return cat(UINT_MAX, text);
}

template <class D, class C> bool WstringTemplate<D, C>::cat(WstringTemplate const& string) {
    if (this == &string) {
        D copy(string.Self());
        return cat(UINT_MAX, copy.Buffer);
    }
    return cat(UINT_MAX, string.Buffer);
}

template <class D, class C> bool WstringTemplate<D, C>::remove(int pos, int count) {
    int have = int(length());
    // A span that runs past the end slides left instead of being shortened: on "abcdef", position
    // 4 and count 5 become position 1, leaving "a".
    if (pos + count > have) pos = have - count;
    // A negative position uses up part of the count: position -2 with count 3 removes just the
    // first character.
    if (pos < 0) {
        count += pos;
        pos = 0;
    }
    if (count < 1) return false;
    unsigned keep = unsigned(have - count);
    C* buffer = Allocate<C>(keep);
    for (int i = 0; i < pos; i++) buffer[i] = Buffer[i];
    for (int i = pos + count; i < have; i++) buffer[i - count] = Buffer[i];
    Take(buffer);
    return true;
}

template <class D, class C> bool WstringTemplate<D, C>::removeChar(C c) {
    if (Buffer == nullptr || c == C(0) || !Contains(Buffer, c)) return false;
    unsigned out = 0;
    for (unsigned in = 0; Buffer[in] != C(0); in++) {
        // Compacts in place; out never overtakes in, so no unread character is overwritten. The
        // Duplicate below then shrinks the buffer to the new size.
        if (Buffer[in] != c) Buffer[out++] = Buffer[in];
    }
    Take(Duplicate(Buffer, out));
    return true;
}

template <class D, class C> bool WstringTemplate<D, C>::removeSpaces() {
    // Both removals run before the results are combined; joining the calls directly with || would
    // leave the tabs whenever a space was found.
    bool spaces = removeChar(C(' '));
    bool tabs = removeChar(C('\t'));
    return spaces || tabs;
}

template <class D, class C> bool WstringTemplate<D, C>::trimLeading(WstringTemplate const& set) {
    if (Buffer == nullptr || set.Buffer == nullptr) return false;
    int count = 0;
    while (Buffer[count] != C(0) && Contains(set.Buffer, Buffer[count])) count++;
    // Unlike trimTrailing, this reports false when there was nothing to trim.
    if (count == 0) return false;
    return remove(0, count);
}

template <class D, class C> bool WstringTemplate<D, C>::trimTrailing(WstringTemplate const& set) {
    unsigned end = length();
    while (end > 0 && Contains(set.Buffer, Buffer[end - 1])) end--;
    // True even when nothing was trimmed, because this overload of truncate succeeds for any
    // length.
    return truncate(end);
}

template <class D, class C> bool WstringTemplate<D, C>::truncate(unsigned n) {
    unsigned have = length();
    if (n > have) n = have;
    Take(Duplicate(Buffer, n));
    return true;
}

// Cuts at the first occurrence and drops that character too: "a=b" cut at '=' leaves "a". Without
// an occurrence the text is kept and the result is false.
template <class D, class C> bool WstringTemplate<D, C>::truncate(C c) {
    if (Buffer == nullptr) return false;
    for (unsigned i = 0; Buffer[i] != C(0); i++) {
        if (Buffer[i] == c) return truncate(i);
    }
    return false;
}

template <class D, class C> void WstringTemplate<D, C>::setSize(int n) {
    clear();
    if (n < 1) return;
    // All n + 1 characters start as zero, so the string reads as empty and stays terminated while
    // a caller fills in up to n characters.
    C* buffer = new C[unsigned(n) + 1]();
    Buffer = buffer;
}

template <class D, class C> bool WstringTemplate<D, C>::insert(C const* text, unsigned pos) {
    unsigned have = length();
    unsigned add = Length_Of(text);
    // A position past the end appends.
    if (pos > have) pos = have;
    C* buffer = Allocate<C>(have + add);
    for (unsigned i = 0; i < pos; i++) buffer[i] = Buffer[i];
    for (unsigned i = 0; i < add; i++) buffer[pos + i] = text[i];
    for (unsigned i = pos; i < have; i++) buffer[add + i] = Buffer[i];
    Take(buffer);
    return true;
}

template <class D, class C> bool WstringTemplate<D, C>::insert(C c, unsigned pos) {
    C text[2] = {c, C(0)};
    // A zero character adds nothing, and the cast selects the text overload rather than this one.
    if (c == C(0)) return insert(static_cast<C const*>(nullptr), pos);
    return insert(text, pos);
}

// Replaces matches from left to right without overlap and does not search the inserted text again.
// "aaaa" with "aa" replaced by "b" has two matches, so the new length is 4 - 4 + 2 and the result
// is "bb".
template <class D, class C> bool WstringTemplate<D, C>::replace(C const* pattern, C const* with) {
    unsigned plen = Length_Of(pattern);
    unsigned wlen = Length_Of(with);
    unsigned have = length();
    // An empty pattern occurs everywhere and nowhere; the text is kept.
    if (plen == 0) return truncate(have);
    // This pass must step exactly as the copying pass below does, since its count fixes the size
    // of the buffer that pass fills.
    unsigned count = 0;
    for (unsigned i = 0; i + plen <= have;) {
        if (std::equal(pattern, pattern + plen, Buffer + i)) {
            count++;
            i += plen;
        } else {
            i++;
        }
    }
    C* buffer = Allocate<C>(have - count * plen + count * wlen);
    unsigned out = 0;
    for (unsigned i = 0; i < have;) {
        if (i + plen <= have && std::equal(pattern, pattern + plen, Buffer + i)) {
            for (unsigned k = 0; k < wlen; k++) buffer[out++] = with[k];
            i += plen;
        } else {
            buffer[out++] = Buffer[i++];
        }
    }
    Take(buffer);
    return true;
}

template <class D, class C> D& WstringTemplate<D, C>::toLower() {
    for (unsigned i = 0, n = length(); i < n; i++) {
        // Only A to Z change; accented letters keep their values.
        if (Is_Upper(Buffer[i])) Buffer[i] = C(Buffer[i] - 'A' + 'a');
    }
    return Self();
}

template <class D, class C> D& WstringTemplate<D, C>::toUpper() {
    for (unsigned i = 0, n = length(); i < n; i++) {
        if (Is_Lower(Buffer[i])) Buffer[i] = C(Buffer[i] - 'a' + 'A');
    }
    return Self();
}

template <class D, class C> D WstringTemplate<D, C>::toLower() const {
    D copy(Self());
    // The copy is not const, so this picks the overload that works in place; the const one would
    // call itself without end.
    copy.toLower();
    return copy;
}

template <class D, class C> D WstringTemplate<D, C>::toUpper() const {
    D copy(Self());
    copy.toUpper();
    return copy;
}

// The runtime's conversion: blanks, a sign, digits; values beyond the range are clamped.
template <class D, class C> int WstringTemplate<D, C>::toInt() const {
    if (Buffer == nullptr) return 0;
    C const* p = Buffer;
    while (Is_Blank(*p)) p++;
    bool negative = false;
    // Takes one sign at most: in "+-5" the minus is no digit, so the result is 0.
    if (*p == C('-') || *p == C('+')) negative = (*p++ == C('-'));
    long long value = 0;
    for (; Unit(*p) >= '0' && Unit(*p) <= '9'; p++) {
        // Once the value exceeds 2147483648 further digits are skipped, which keeps it far from
        // overflowing long long while still leaving it out of range for the clamps below. That
        // limit itself must pass, as its negative is INT_MIN.
        if (value <= 1LL + INT_MAX) value = value * 10 + (Unit(*p) - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

template <class D, class C> bool WstringTemplate<D, C>::containsAny(C const* set) const {
    if (Buffer == nullptr || set == nullptr) return false;
    for (C const* p = Buffer; *p != C(0); p++) {
        if (Contains(set, *p)) return true;
    }
    return false;
}

// Returns the index just after the token, to be passed as the next start. "a,b" with "," gives "a"
// and 1, then "b" and 3, then -1. When only delimiters remain, out is left alone.
template <class D, class C>
int WstringTemplate<D, C>::getToken(int start, C const* delimiters, D& out) const {
    unsigned have = length();
    if (start < 0 || delimiters == nullptr) return -1;
    unsigned pos = unsigned(start);
    while (pos < have && Contains(delimiters, Buffer[pos])) pos++;
    if (pos >= have) return -1;
    unsigned end = pos;
    while (end < have && !Contains(delimiters, Buffer[end])) end++;
    out.set(end - pos, Buffer + pos);
    return int(end);
}

// The line handed out keeps its ending, and CR LF counts as one. "ab\r\nc" gives "ab\r\n" and 4,
// then "c" and 6, then -1.
template <class D, class C> int WstringTemplate<D, C>::getLine(int start, D& out) const {
    unsigned have = length();
    if (start < 0 || unsigned(start) >= have) return -1;
    unsigned end = unsigned(start);
    while (end < have && Buffer[end] != C(13) && Buffer[end] != C(10)) end++;
    if (end == have) {
        out.set(end - unsigned(start), Buffer + start);
        // One past the length marks a last line without an ending; a text that ends in a line
        // break returns the length itself.
        return int(have + 1);
    }
    // Looking one character ahead stays inside the buffer, since at worst it meets the terminator.
    if (Buffer[end] == C(13) && Buffer[end + 1] == C(10)) end++;
    end++;
    out.set(end - unsigned(start), Buffer + start);
    return int(end);
}

// dst needs room for width + 1 characters. Longer text is cut and shorter text padded with spaces,
// so "ab" in width 4 becomes "ab" and two spaces.
template <class D, class C> void WstringTemplate<D, C>::cellCopy(C* dst, unsigned width) const {
    unsigned have = length();
    for (unsigned i = 0; i < width; i++) dst[i] = i < have ? Buffer[i] : C(' ');
    dst[width] = C(0);
}

// The member bodies are in this source file, so other sources link against these two
// instantiations; another character type needs its own line here.
template class WstringTemplate<Wstring, char>;
template class WstringTemplate<WideWstring, WCHAR>;

bool WideWstring::Is_Narrow() const {
    for (unsigned i = 0, n = length(); i < n; i++) {
        // Values below 256 pass through Wstring_Narrow unchanged.
        if (Buffer[i] >= 256) return false;
    }
    return true;
}

Wstring operator+(char const* left, Wstring const& right) {
    Wstring result(left);
    result.cat(right);
    return result;
}

WideWstring operator+(WCHAR const* left, WideWstring const& right) {
    WideWstring result(left);
    result.cat(right);
    return result;
}

namespace {

WideWstring Widen(char const* text) {
    WideWstring result(u"");
    unsigned length = Wstring::Length_Of(text);
    WCHAR* buffer = new WCHAR[length + 1];
    // Going through unsigned char maps 0xE9 to 0x00E9, where a signed char would give 0xFFE9.
    for (unsigned i = 0; i < length; i++) buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[length] = 0;
    // The constructor gave the result a buffer of its own, which must go before the pointer is
    // overwritten.
    delete[] result.Buffer;
    result.Buffer = buffer;
    return result;
}

} // namespace

Wstring Wstring_FromInt(int value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return Wstring(text);
}

Wstring Wstring_FromInt(int value, int width) {
    char format[32];
    // The doubled percent sign survives as one: width 3 builds "%03d", which prints 7 as 007 and
    // -7 as -07, the sign counting toward the width.
    std::snprintf(format, sizeof(format), "%%0%dd", width);
    char text[16];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof(text), format, value);
#pragma GCC diagnostic pop
    return Wstring(text);
}

WideWstring WideWstring_FromInt(int value) {
    return Widen(Wstring_FromInt(value).get());
}

WideWstring Int_To_WideString_Width(int value, int width) {
    char format[32];
    std::snprintf(format, sizeof(format), "%%0%dd", width);
    char text[32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof(text), format, value);
#pragma GCC diagnostic pop
    return Widen(text);
}

#if TV2_EDITION_QM
WideWstring Wstring_To_Wide(Wstring const& string)
#else
WideWstring Wstring_ToWide(Wstring const& string)
#endif
{
    return Widen(string.get());
}

Wstring Wstring_Narrow(WideWstring const& string) {
    Wstring result("");
    unsigned length = string.length();
    char* buffer = new char[length + 1];
    // Keeps the low byte only, so 0x0141 becomes 0x41; Is_Narrow tells beforehand whether anything
    // would be lost.
    for (unsigned i = 0; i < length; i++) buffer[i] = char(string.Buffer[i] & 0xFF);
    buffer[length] = 0;
    delete[] result.Buffer;
    result.Buffer = buffer;
    return result;
}

// Packs the first bits of src seven to a byte and sets bit 7 of each byte but the last, so only
// the last byte can be zero. The 16 bits of 'A' (0x41) become 0xC1, 0x80, 0x00, and the result is
// 3 bytes.
int Bit_Stuff(WCHAR const* src, char* dst, int bits) {
    unsigned char* out = reinterpret_cast<unsigned char*>(dst);
    int outbit = 0;
    out[0] = 0;
    auto put = [&](unsigned bit) {
        // Each byte is cleared as its first bit arrives, so dst need not be cleared beforehand.
        if (outbit != 0 && (outbit & 7) == 0) out[outbit / 8] = 0;
        if (bit) out[outbit / 8] |= static_cast<unsigned char>(1u << (outbit & 7));
        outbit++;
    };
    for (int i = 0; i < bits; i++) {
        // Character bits in order, 0 to 15, whatever the host's byte order.
        put((unsigned(src[i / 16]) >> (i % 16)) & 1u);
        // No marker follows the final data bit; the last byte's bit 7 stays 0.
        if ((i + 1) % 7 == 0 && i + 1 < bits) put(1);
    }
    return (outbit + 7) / 8;
}

namespace {

// Reads data bits from bit 0 of the first byte on, skipping bit 7 of every byte.
struct Unstuffer {
    unsigned char const* Src;
    unsigned Position;

    unsigned Next() {
        // Position counts the marker bits too, so every eighth one is stepped over here before
        // reading.
        if ((Position & 7) == 7) Position++;
        unsigned bit = (Src[Position / 8] >> (Position & 7)) & 1u;
        Position++;
        return bit;
    }
};

} // namespace

// bits counts data bits without the markers. The output is rounded up to whole bytes, with the
// unused high bits of the last one zero.
unsigned Bit_Unstuff(unsigned char* src, unsigned char* dst, unsigned bits) {
    Unstuffer reader{src, 0};
    for (unsigned i = 0; i < bits; i++) {
        if ((i & 7) == 0) dst[i / 8] = 0;
        dst[i / 8] |= static_cast<unsigned char>(reader.Next() << (i & 7));
    }
    return (bits + 7) / 8;
}

// Returns the number of characters written, including the zero that ends them. If none of the
// count characters is zero, the last one is overwritten with the terminator.
int Bit_Unstuff_String(char const* src, WCHAR* dst, int count) {
    Unstuffer reader{reinterpret_cast<unsigned char const*>(src), 0};
    for (int i = 0; i < count; i++) {
        unsigned value = 0;
        for (int b = 0; b < 16; b++) value |= reader.Next() << b;
        dst[i] = WCHAR(value);
        if (value == 0) return i + 1;
    }
    if (count > 0) dst[count - 1] = 0;
    return count;
}

#if TV2_EDITION_QM
Wstring Wide_To_7_Bit(WideWstring const& string)
#else
Wstring Wstring_FromWide(WideWstring const& string)
#endif
{
    unsigned n = string.length();
    WCHAR* text = new WCHAR[n + 1];
    for (unsigned i = 0; i < n; i++) text[i] = string.Buffer[i];
    text[n] = 0;
    // This is 16 * (n + 1) data bits divided by 7 and rounded up; one character needs 32 bits and
    // thus 5 bytes.
    unsigned size = (16 * n + 22) / 7;
    char* packed = new char[size + 1];
    int written = Bit_Stuff(text, packed, int(16 * (n + 1)));
    packed[written] = 0;
    // The constructor stops at a zero byte. Only the last packed byte can be one, and it then
    // holds nothing but zero bits, which Wide_From_7_Bit supplies again.
    Wstring result(packed);
    delete[] packed;
    delete[] text;
    return result;
}

WideWstring Wide_From_7_Bit(Wstring const& packed) {
    unsigned m = packed.length();
    // Seven data bits per byte, rounded up to whole bytes and then to whole characters: 4 packed
    // bytes give 28 bits, 4 bytes and 2 characters.
    unsigned count = ((7 * m + 7) / 8 + 1) / 2;
    if (count == 0) return WideWstring(u"");
    // Zero bytes past the copy keep the reader inside it.
    char* copy = new char[m + 64]();
    std::memcpy(copy, packed.get(), m);
    WCHAR* text = new WCHAR[count];
    Bit_Unstuff_String(copy, text, int(count));
    WideWstring result(text);
    delete[] text;
    delete[] copy;
    return result;
}

// The cursor stays on the bit last handled. Opening already returns the first bit, so Bits_Read is
// for the second bit onward.
int Bits_Open_Read(BitCursor& cursor, unsigned char* buffer) {
    cursor.Byte = buffer;
    cursor.Bit = 0;
    return *buffer & 1;
}

int Bits_Read(BitCursor& cursor) {
    // Moving before reading means a byte is touched only when one of its bits is wanted; eight
    // bits never reach the second byte.
    if (++cursor.Bit == 8) {
        cursor.Bit = 0;
        cursor.Byte++;
    }
    return (*cursor.Byte >> cursor.Bit) & 1;
}

// Stores the first bit itself and clears the rest of that byte, so Bits_Write has only to set
// ones.
void Bits_Open_Write(BitCursor& cursor, unsigned char* buffer, int first) {
    cursor.Byte = buffer;
    cursor.Bit = 0;
    *buffer = static_cast<unsigned char>(first ? 1 : 0);
}

void Bits_Write(BitCursor& cursor, int bit) {
    if (++cursor.Bit == 8) {
        cursor.Bit = 0;
        cursor.Byte++;
        *cursor.Byte = 0;
    }
    if (bit) *cursor.Byte |= static_cast<unsigned char>(1u << cursor.Bit);
}

namespace {

// Strips characters 1 to 32 from both ends within the caller's buffer and returns the same
// pointer. For "  ab " lead is 2 and length 3; "ab " moves to the front and then loses its last
// space.
template <class C> C* Trim(C* text) {
    if (text == nullptr) return nullptr;
    unsigned lead = 0;
    while (Unit(text[lead]) >= 1 && Unit(text[lead]) <= 32) lead++;
    unsigned length = lead;
    while (text[length] != C(0)) length++;
    length -= lead;
    // Running to length inclusive moves the terminator as well. Copying upward suits the overlap,
    // as the target is never ahead of the source.
    for (unsigned i = 0; i <= length; i++) text[i] = text[lead + i];
    while (length > 0 && Unit(text[length - 1]) >= 1 && Unit(text[length - 1]) <= 32) text[--length] = C(0);
    return text;
}

} // namespace

char* strtrim(char* text) {
    return Trim(text);
}

WCHAR* tv2_wcstrim(WCHAR* text) {
    return Trim(text);
}

// Reads hex digits up to the first other character, with no blanks, sign or prefix skipped: "1Fz"
// gives 31 and "0x1F" gives 0.
int ahtoi(char const* text) {
    if (text == nullptr) return 0;
    unsigned value = 0;
    for (; *text != 0; text++) {
        unsigned c = static_cast<unsigned char>(*text);
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            break;
        }
        // Unsigned arithmetic wraps, so more than eight digits keep the last eight: "123456789"
        // ends as 0x23456789.
        value = value * 16 + digit;
    }
    return int(value);
}
