// The engine's heap strings of 8-bit and of 16-bit characters, their conversions, the 7-bit
// packing that carries wide text inside narrow text, and small text helpers.
#pragma once

#include "windef.h"

// Text in one exactly-sized heap buffer, or unset (no buffer), which differs from set-but-empty.
// Derived is the string class itself, so that the operations hand back strings of its kind.
template <class Derived, class C> class WstringTemplate {
public:
    typedef C CharType;

    // A new string is unset, so Is_Set() is false, yet get() still returns readable empty text.
    WstringTemplate() : Buffer(nullptr) {}
    WstringTemplate(C const* text) : Buffer(nullptr) { set(text); }
    // Makes a deep copy, and an unset source gives an unset copy. Buffer has to be null first
    // because Take() deletes whatever it finds there.
    WstringTemplate(WstringTemplate const& string) : Buffer(nullptr) {
        if (string.Buffer != nullptr) Take(Duplicate(string.Buffer, Length_Of(string.Buffer)));
    }
    ~WstringTemplate() { delete[] Buffer; }

    Derived& operator=(WstringTemplate const& string);
    Derived& operator=(C const* text) {
        set(text);
        return Self();
    }

    bool operator==(C const* text) const;
    bool operator==(WstringTemplate const& string) const { return *this == string.Buffer; }
    bool operator!=(C const* text) const { return !(*this == text); }
    bool operator!=(WstringTemplate const& string) const { return !(*this == string); }

    // Never returns null: an unset string reads as a shared empty text, so only Is_Set() tells
    // unset from empty. The pointer stays owned by the string and must not be freed.
    C const* get() const { return Buffer != nullptr ? Buffer : Empty_Text(); }
    C const* text() const { return get(); }
    unsigned length() const { return Buffer != nullptr ? Length_Of(Buffer) : 0; }
    bool Is_Set() const { return Buffer != nullptr; }

    C operator[](unsigned pos) const { return getChar(pos); }
    // Any position at or past the end gives the zero character, as does an unset string. Each call
    // measures the whole text through length(), so walking a long string by index costs quadratic
    // time.
    C getChar(unsigned pos) const { return pos < length() ? Buffer[pos] : C(0); }
    C get(unsigned pos) const { return getChar(pos); }

    void clear() {
        delete[] Buffer;
        Buffer = nullptr;
    }
    bool set(C const* text);
    bool set(C c, unsigned pos);
    bool set(unsigned len, C const* data);

    bool cat(C const* text);
    bool cat(WstringTemplate const& string);
    bool cat(unsigned len, C const* text);
    Derived& operator+=(C const* text) {
        cat(text);
        return Self();
    }
    Derived& operator+=(WstringTemplate const& string) {
        cat(string);
        return Self();
    }
    // Works on a copy, so the left operand stays unchanged. The copy is made as Derived, which
    // lets the sum be assigned or chained as the concrete string class.
    Derived operator+(C const* text) const {
        Derived result(Self());
        result.cat(text);
        return result;
    }
    Derived operator+(WstringTemplate const& string) const {
        Derived result(Self());
        result.cat(string);
        return result;
    }

    bool remove(int pos, int count);
    bool removeChar(C c);
    bool removeSpaces();
    bool trimLeading(WstringTemplate const& set);
    bool trimTrailing(WstringTemplate const& set);
    bool truncate(unsigned n);
    // Clamps negative lengths, so truncate(-3) becomes truncate(0u) rather than a huge unsigned
    // count. The argument's type picks the overload: on a wide string a plain 'x' promotes to int
    // and lands here as the length 120, so pass a WCHAR to reach the character version.
    bool truncate(int n) { return truncate(unsigned(n < 0 ? 0 : n)); }
    bool truncate(C c);
    void setSize(int n);
    bool insert(C const* text, unsigned pos);
    bool insert(C c, unsigned pos);
    bool replace(C const* pattern, C const* with);

    // The constness of the string picks between these and the two below, not the use made of the
    // result: a non-const string gets the versions that return a reference to a string, a const
    // one those that return a new string.
    Derived& toLower();
    Derived& toUpper();
    Derived toLower() const;
    Derived toUpper() const;

    int toInt() const;
    bool containsAny(C const* set) const;
    bool containsAny(WstringTemplate const& set) const {
        return set.Buffer != nullptr && containsAny(set.Buffer);
    }

    int getToken(int start, C const* delimiters, Derived& out) const;
    int getLine(int start, Derived& out) const;
    void cellCopy(C* dst, unsigned width) const;

    static unsigned Length_Of(C const* text) {
        unsigned length = 0;
        if (text != nullptr) {
            while (text[length] != C(0)) length++;
        }
        return length;
    }

    // Owned by the string and released with delete[], so anything stored here must come from new
    // C[] and end in a zero character, which is the only record of the length.
    C* Buffer;

protected:
    static C const* Empty_Text() {
        static C const empty[1] = {C(0)};
        return empty;
    }
    static C* Duplicate(C const* text, unsigned length);
    static bool Contains(C const* set, C c);
    // Takes ownership of the buffer after deleting the old one. Text built from the old contents
    // must therefore be finished before the call, and passing the current Buffer would leave it
    // dangling.
    void Take(C* buffer) {
        delete[] Buffer;
        Buffer = buffer;
    }
    Derived& Self() { return static_cast<Derived&>(*this); }
    Derived const& Self() const { return static_cast<Derived const&>(*this); }
};

// The inherited constructors don't include the default and copy ones, so both are written out.
// Declaring the copy constructor also means there is no implicit move: a string returned by value
// is either elided or copied in full.
class Wstring : public WstringTemplate<Wstring, char> {
public:
    using WstringTemplate::WstringTemplate;
    using WstringTemplate::operator=;
    Wstring() {}
    Wstring(Wstring const& string) : WstringTemplate(string) {}
    Wstring& operator=(Wstring const& string) { return WstringTemplate::operator=(string); }
};

class WideWstring : public WstringTemplate<WideWstring, WCHAR> {
public:
    using WstringTemplate::WstringTemplate;
    using WstringTemplate::operator=;
    WideWstring() {}
    WideWstring(WideWstring const& string) : WstringTemplate(string) {}
    WideWstring& operator=(WideWstring const& string) { return WstringTemplate::operator=(string); }

    bool Is_Narrow() const;
};

Wstring operator+(char const* left, Wstring const& right);
WideWstring operator+(WCHAR const* left, WideWstring const& right);

Wstring Wstring_FromInt(int value);
Wstring Wstring_FromInt(int value, int width);
WideWstring WideWstring_FromInt(int value);
WideWstring Int_To_WideString_Width(int value, int width);

// The editions name two of the conversions differently.
#if TV2_EDITION_QM
WideWstring Wstring_To_Wide(Wstring const& string);
Wstring Wide_To_7_Bit(WideWstring const& string);
#else
WideWstring Wstring_ToWide(Wstring const& string);
Wstring Wstring_FromWide(WideWstring const& string);
#endif
Wstring Wstring_Narrow(WideWstring const& string);
WideWstring Wide_From_7_Bit(Wstring const& packed);

int Bit_Stuff(WCHAR const* src, char* dst, int bits);
unsigned Bit_Unstuff(unsigned char* src, unsigned char* dst, unsigned bits);
int Bit_Unstuff_String(char const* src, WCHAR* dst, int count);

struct BitCursor {
    unsigned char* Byte;
    int Bit;
};
int Bits_Open_Read(BitCursor& cursor, unsigned char* buffer);
int Bits_Read(BitCursor& cursor);
void Bits_Open_Write(BitCursor& cursor, unsigned char* buffer, int first);
void Bits_Write(BitCursor& cursor, int bit);

char* strtrim(char* text);
WCHAR* tv2_wcstrim(WCHAR* text);
int ahtoi(char const* text);

// These stop each including file from instantiating the members that are only declared above. One
// source file must hold the matching explicit instantiations, and a string of another character
// type would need its own.
extern template class WstringTemplate<Wstring, char>;
extern template class WstringTemplate<WideWstring, WCHAR>;
