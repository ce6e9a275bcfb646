// The typed values of the INI database: numbers, flags, shapes, times, 16-bit texts, string-table
// labels, and binary and text blocks spread over numbered entries.

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/strtable.h"

#include "files/base64.h"
#include "files/ini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "foundation/safediv.h"

namespace {

// Turns INI text into typed values and back. The readers look up an entry, or copy its text into a
// local buffer, and parse it; shapes are parsed over a copy of the caller's default. The writers
// make text and hand it to Put_String. Overloads taking Wstring names forward to the ones taking
// char names. Longer data fills a whole section: the block writers clear it and number the entries
// from 1, and the block readers join the entries in list order, whatever their names.
bool Is_Value_Blank(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// atoi as the game's runtime had it: out-of-range numbers saturate instead of wrapping.
int Decimal_Value(char const* text) {
    return Saturated_Int(std::strtol(text, nullptr, 10));
}

} // namespace

// Reads three notations: a leading $ or a trailing h or H marks hexadecimal and anything else is
// decimal, so "$1F", "1Fh" and "31" all give 31. A marked value without hex digits gives the
// default, while decimal text without digits counts as 0, as strtol has it.
int INIClass::Get_Int(char const* section, char const* entry, int defvalue) const {
    INIEntry const* found = Find_Entry(section, entry);
    if (found == nullptr || found->Value == nullptr) return defvalue;
    char const* value = found->Value;
    unsigned number = 0;
    if (value[0] == '$') {
        // Read as unsigned and cast back, so "$FFFFFFFF" gives -1.
        if (std::sscanf(value, "$%x", &number) == 1) return static_cast<int>(number);
        return defvalue;
    }
    size_t length = std::strlen(value);
    if (length > 0 && (value[length - 1] == 'h' || value[length - 1] == 'H')) {
        if (std::sscanf(value, "%x", &number) == 1) return static_cast<int>(number);
        return defvalue;
    }
    return Decimal_Value(value);
}

int INIClass::Get_Int(Wstring const& section, Wstring const& entry, int defvalue) const {
    return Get_Int(section.text(), entry.text(), defvalue);
}

// Format 1 writes 255 as "FFh", format 2 as "$FF" and any other as "255"; Get_Int reads all three
// back. A negative number goes out in hex as its 32-bit pattern, -1 as "FFFFFFFFh".
bool INIClass::Put_Int(char const* section, char const* entry, int number, int format) {
    char buffer[16];
    if (format == 1) {
        std::snprintf(buffer, sizeof buffer, "%Xh", static_cast<unsigned>(number));
    } else if (format == 2) {
        std::snprintf(buffer, sizeof buffer, "$%X", static_cast<unsigned>(number));
    } else {
        std::snprintf(buffer, sizeof buffer, "%d", number);
    }
    return Put_String(section, entry, buffer);
}

bool INIClass::Put_Int(Wstring const& section, Wstring const& entry, int number, int format) {
    return Put_Int(section.text(), entry.text(), number, format);
}

// Takes the value as hexadecimal with no mark needed: "10" gives 16 here and 10 through Get_Int. A
// leading $ does not parse here and gives the default.
int INIClass::Get_Hex(char const* section, char const* entry, int defvalue) const {
    INIEntry const* found = Find_Entry(section, entry);
    if (found == nullptr || found->Value == nullptr) return defvalue;
    unsigned number = 0;
    if (std::sscanf(found->Value, "%x", &number) == 1) return static_cast<int>(number);
    return defvalue;
}

bool INIClass::Put_Hex(char const* section, char const* entry, int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(number));
    return Put_String(section, entry, buffer);
}

bool INIClass::Put_Hex(Wstring const& section, Wstring const& entry, int number) {
    return Put_Hex(section.text(), entry.text(), number);
}

double INIClass::Get_Float(char const* section, char const* entry, double defvalue) const {
    INIEntry const* found = Find_Entry(section, entry);
    if (found == nullptr || found->Value == nullptr) return defvalue;
    // Parsed in single precision and then widened, so 0.1 comes back as the nearest float and not
    // the nearest double.
    float number = 0.0f;
    if (std::sscanf(found->Value, "%f", &number) != 1) return defvalue;
    double result = number;
    // A percent sign anywhere in the value scales it: "25%" gives 0.25.
    if (std::strchr(found->Value, '%') != nullptr) result /= 100.0;
    return result;
}

bool INIClass::Put_Float(char const* section, char const* entry, double number) {
    // The largest single-precision number takes 46 characters with six decimals.
    char buffer[64];
    // Narrowed first so that the text shows the single-precision number, with six decimals: 0.5
    // gives "0.500000" and 0.0000001 gives "0.000000".
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(static_cast<float>(number)));
    return Put_String(section, entry, buffer);
}

bool INIClass::Put_Float(Wstring const& section, Wstring const& entry, double number) {
    return Put_Float(section.text(), entry.text(), number);
}

// Only the first character counts, in either case: "yes", "True" and "1" are true, "no" and "0"
// false. Any other start, such as "on", or an empty value gives the default.
bool INIClass::Get_Bool(char const* section, char const* entry, bool defvalue) const {
    INIEntry const* found = Find_Entry(section, entry);
    if (found == nullptr || found->Value == nullptr) return defvalue;
    switch (std::toupper(static_cast<unsigned char>(found->Value[0]))) {
    case '1':
    case 'T':
    case 'Y':
        return true;
    case '0':
    case 'F':
    case 'N':
        return false;
    default:
        return defvalue;
    }
}

bool INIClass::Put_Bool(char const* section, char const* entry, bool value) {
    return Put_String(section, entry, value ? "yes" : "no");
}

bool INIClass::Put_Bool(Wstring const& section, Wstring const& entry, bool value) {
    return Put_Bool(section.text(), entry.text(), value);
}

TRect<int> INIClass::Get_Rect(char const* section, char const* entry, TRect<int> const& defvalue) const {
    char buffer[64];
    TRect<int> rect = defvalue;
    if (Get_String(section, entry, "0,0,0,0", buffer, sizeof buffer) > 0) {
        // sscanf fills the fields from the left and stops at the first that does not parse, so
        // "5,6" sets X and Y and leaves Width and Height from the default.
        std::sscanf(buffer, "%d,%d,%d,%d", &rect.X, &rect.Y, &rect.Width, &rect.Height);
    }
    return rect;
}

TRect<int> INIClass::Get_Rect(Wstring const& section, Wstring const& entry,
                              TRect<int> const& defvalue) const {
    return Get_Rect(section.text(), entry.text(), defvalue);
}

bool INIClass::Put_Rect(char const* section, char const* entry, TRect<int> const& rect) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", rect.X, rect.Y, rect.Width, rect.Height);
    return Put_String(section, entry, buffer);
}

bool INIClass::Put_Rect(Wstring const& section, Wstring const& entry, TRect<int> const& rect) {
    return Put_Rect(section.text(), entry.text(), rect);
}

TPoint2D<int> INIClass::Get_Point(char const* section, char const* entry,
                                  TPoint2D<int> const& defvalue) const {
    char buffer[64];
    TPoint2D<int> point = defvalue;
    if (Get_String(section, entry, "", buffer, sizeof buffer) > 0) {
        std::sscanf(buffer, "%d,%d", &point.X, &point.Y);
    }
    return point;
}

TPoint2D<int> INIClass::Get_Point(Wstring const& section, Wstring const& entry,
                                  TPoint2D<int> const& defvalue) const {
    return Get_Point(section.text(), entry.text(), defvalue);
}

bool INIClass::Put_Point(char const* section, char const* entry, TPoint2D<int> const& point) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d", point.X, point.Y);
    return Put_String(section, entry, buffer);
}

bool INIClass::Put_Point(Wstring const& section, Wstring const& entry, TPoint2D<int> const& point) {
    return Put_Point(section.text(), entry.text(), point);
}

TPoint3D<int> INIClass::Get_Point(char const* section, char const* entry,
                                  TPoint3D<int> const& defvalue) const {
    char buffer[64];
    TPoint3D<int> point = defvalue;
    if (Get_String(section, entry, "", buffer, sizeof buffer) > 0) {
        std::sscanf(buffer, "%d,%d,%d", &point.X, &point.Y, &point.Z);
    }
    return point;
}

TPoint3D<int> INIClass::Get_Point(Wstring const& section, Wstring const& entry,
                                  TPoint3D<int> const& defvalue) const {
    return Get_Point(section.text(), entry.text(), defvalue);
}

bool INIClass::Put_Point(char const* section, char const* entry, TPoint3D<int> const& point) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d", point.X, point.Y, point.Z);
    return Put_String(section, entry, buffer);
}

bool INIClass::Put_Point(Wstring const& section, Wstring const& entry, TPoint3D<int> const& point) {
    return Put_Point(section.text(), entry.text(), point);
}

TPoint3D<float> INIClass::Get_Point(char const* section, char const* entry,
                                    TPoint3D<float> const& defvalue) const {
    char buffer[64];
    TPoint3D<float> point = defvalue;
    if (Get_String(section, entry, "", buffer, sizeof buffer) > 0) {
        std::sscanf(buffer, "%f,%f,%f", &point.X, &point.Y, &point.Z);
    }
    return point;
}

TPoint3D<float> INIClass::Get_Point(Wstring const& section, Wstring const& entry,
                                    TPoint3D<float> const& defvalue) const {
    return Get_Point(section.text(), entry.text(), defvalue);
}

bool INIClass::Put_Point(char const* section, char const* entry, TPoint3D<float> const& point) {
    // Three of the largest single-precision numbers with six decimals.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%f,%f,%f", static_cast<double>(point.X),
                  static_cast<double>(point.Y), static_cast<double>(point.Z));
    return Put_String(section, entry, buffer);
}

bool INIClass::Put_Point(Wstring const& section, Wstring const& entry, TPoint3D<float> const& point) {
    return Put_Point(section.text(), entry.text(), point);
}

// Reads hours:minutes:seconds as ticks, 60 to the second: "01:02:03" is 3723 seconds, or 223380
// ticks. Fields the text lacks count as 0, so "01:30" is an hour and a half, 324000 ticks. The
// default serves only a missing value.
int INIClass::Time_Value(char const* section, char const* entry, int defvalue) const {
    INIEntry const* found = Find_Entry(section, entry);
    if (found == nullptr || found->Value == nullptr) return defvalue;
    int hours = 0, minutes = 0, seconds = 0;
    std::sscanf(found->Value, "%02d:%02d:%02d", &hours, &minutes, &seconds);
    // Each field is at most two characters, so the count stays well inside 32 bits.
    return ((hours * 60 + minutes) * 60 + seconds) * 60;
}

// Splits ticks at 216000 to the hour and 3600 to the minute: 223380 gives 1 hour, 62 - 60 = 2
// minutes and 3723 - 3720 = 3 seconds. Ticks short of a whole second are dropped, so 223399 writes
// the same text.
bool INIClass::Time_Put(char const* section, char const* entry, int ticks) {
    int hours = ticks / 216000;
    int minutes = ticks / 3600 - hours * 60;
    int seconds = ticks / 60 - (ticks / 3600) * 60;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, seconds);
    return Put_String(section, entry, buffer);
}

#if TV2_EDITION_QM
int INIClass::ReadTime(char const* section, char const* entry, int defvalue) const {
    return Time_Value(section, entry, defvalue);
}
bool INIClass::WriteTime(char const* section, char const* entry, int ticks) {
    return Time_Put(section, entry, ticks);
}
#else
int INIClass::Get_Time(char const* section, char const* entry, int defvalue) const {
    return Time_Value(section, entry, defvalue);
}
bool INIClass::Put_Time(char const* section, char const* entry, int ticks) {
    return Time_Put(section, entry, ticks);
}
#endif

// The value is a comma-separated list of hexadecimal 16-bit units: "48,69" gives the text Hi. A
// value that reads as empty copies defvalue instead. The result is the number of units before the
// first zero.
int INIClass::Get_UnicodeString(char const* section, char const* entry, WCHAR const* defvalue, WCHAR* buffer,
                                int count) const {
    if (buffer == nullptr || count < 1) return 0;
    static constexpr int TEXT_SIZE = 20480;
    std::unique_ptr<char[]> text(new (std::nothrow) char[TEXT_SIZE]);
    if (text == nullptr) return 0;
    text[0] = '\0';
    Get_String(section, entry, nullptr, text.get(), TEXT_SIZE);

    if (text[0] == '\0') {
        // wcsncpy's rules; a default that fills the buffer is measured no further than it.
        int i = 0;
        if (defvalue != nullptr) {
            for (; i < count && defvalue[i] != 0; i++) buffer[i] = defvalue[i];
        }
        int length = i;
        for (; i < count; i++) buffer[i] = 0;
        return length;
    }

    int stored = 0;
    char* cursor = text.get();
    while (stored < count) {
        while (*cursor == ',') cursor++;
        if (*cursor == '\0') break;
        char* field = cursor;
        while (*cursor != '\0' && *cursor != ',') cursor++;
        // Ends the field in place so that sscanf sees this unit alone, then steps past the comma.
        if (*cursor == ',') *cursor++ = '\0';
        unsigned unit = 0;
        // A field that is not hexadecimal stores nothing rather than an unset unit.
        if (std::sscanf(field, "%x", &unit) == 1) buffer[stored++] = static_cast<WCHAR>(unit & 0xFFFF);
    }
    buffer[stored] = 0;
    // A zero unit inside the list ends the text: "48,0,69" stores three units and returns 1.
    int length = 0;
    while (length < stored && buffer[length] != 0) length++;
    return length;
}

bool INIClass::Put_UnicodeString(char const* section, char const* entry, WCHAR const* text) {
    if (text == nullptr) return false;
    size_t units = 0;
    while (text[units] != 0) units++;
    // A unit takes at most five characters, "ffff,", so eight bytes each leave room, and the extra
    // byte holds the end of an empty text.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[units * 8 + 1]);
    if (buffer == nullptr) return false;
    char* out = buffer.get();
    *out = '\0';
    for (size_t i = 0; i < units; i++) {
        out += std::snprintf(out, 8, "%x,", static_cast<unsigned>(text[i]));
    }
    return Put_String(section, entry, buffer.get());
}

bool INIClass::Put_UnicodeString(Wstring const& section, Wstring const& entry, WideWstring const& text) {
    return Put_UnicodeString(section.text(), entry.text(), text.text());
}

namespace {

// Copies at most size - 1 units, zeroes the rest of the buffer and returns the length: "hello"
// into 4 units leaves "hel" and returns 3. A null text gives an empty one.
int Copy_Label_Text(WCHAR const* text, WCHAR* buffer, int size) {
    if (buffer == nullptr || size < 1) return 0;
    int i = 0;
    if (text != nullptr) {
        for (; i < size && text[i] != 0; i++) buffer[i] = text[i];
    }
    for (int j = i; j < size; j++) buffer[j] = 0;
    buffer[size - 1] = 0;
    int length = 0;
    while (length < size && buffer[length] != 0) length++;
    return length;
}

} // namespace

int INIClass::ReadStringtableEntry(char const* section, char const* entry, WCHAR* buffer, int size) const {
    char label[1024];
    label[0] = '\0';
    Get_String(section, entry, nullptr, label, sizeof label);
    return Copy_Label_Text(StringTable::LoadString(label, nullptr, __FILE__, __LINE__), buffer, size);
}

int INIClass::ReadStringtableEntry(char const* section, char const* entry, WCHAR* buffer,
                                   char const* deflabel, int size) const {
    char label[1024];
    label[0] = '\0';
    Get_String(section, entry, nullptr, label, sizeof label);
    char const* use = label;
    // deflabel replaces only an empty label; a label that the table does not know is still looked
    // up as it stands.
    if (label[0] == '\0' && deflabel != nullptr) use = deflabel;
    return Copy_Label_Text(StringTable::LoadString(use, nullptr, __FILE__, __LINE__), buffer, size);
}

// Encodes the data as base64 and spreads it over entries "1", "2" and so on. Bad arguments are
// refused before the section is cleared, so they cost no stored data.
bool INIClass::Put_UUBlock(char const* section, void const* data, int length) {
    if (section == nullptr || data == nullptr || length < 1) return false;
    // Without this, entries of a longer earlier block would stay behind the new ones and be
    // decoded with them.
    Clear(section);

    BufferStraw source(data, length);
    Base64Straw encoder(Base64Straw::ENCODE);
    encoder.Get_From(source);

    char piece[71];
    for (int number = 1;; number++) {
        // 70 is not a multiple of four, so a base64 group can straddle two entries; Get_UUBlock
        // therefore runs all entries through one decoder.
        int got = encoder.Get(piece, 70);
        if (got <= 0) break;
        piece[got] = '\0';
        char name[16];
        std::snprintf(name, sizeof name, "%d", number);
        Put_String(section, name, piece);
    }
    return true;
}

int INIClass::Get_UUBlock(char const* section, void* buffer, int size) const {
    // A buffer pipe of size 0 trusts the caller for room, which a caller of this has not promised.
    if (section == nullptr || buffer == nullptr || size < 1) return 0;

    Base64Pipe decoder(Base64Pipe::DECODE);
    BufferPipe target(buffer, size);
    decoder.Put_To(target);

    int total = 0;
    INISection const* found = Find_Section(section);
    if (found != nullptr) {
        // Text order, each value as Get_String finds it under the entry's name.
        for (INIEntry* entry = found->EntryList.First(); entry->Is_Valid(); entry = entry->Next()) {
            char text[128];
            int length = Get_String(section, entry->Name, "", text, sizeof text);
            total += decoder.Put(text, length);
        }
    }
    // Pushes out what the decoder still holds after the last entry; it has to come last, and its
    // bytes count too.
    total += decoder.Flush();
    return total;
}

// Breaks the text at blanks into entries of at most 74 characters, numbered from 1. A null text
// only empties the section.
bool INIClass::Put_TextBlock(char const* section, char const* text) {
    if (section == nullptr) return false;
    Forget_Cache();
    Clear(section);
    if (text == nullptr) return true;

    for (int number = 1; *text != '\0'; number++) {
        char piece[76];
        std::strncpy(piece, text, 75);
        piece[75] = '\0';
        int length = static_cast<int>(std::strlen(piece));
        if (length == 75) {
            int cut = 74;
            while (cut >= 1 && !Is_Value_Blank(piece[cut])) cut--;
            if (cut < 1) return true;
            // The cut falls on the blank and text advances only up to it, so the blank opens the
            // next piece, which is trimmed in turn. With the last blank at index 70, 70 characters
            // go out.
            piece[cut] = '\0';
            length = cut;
        }
        // Trimming can shorten the piece, so length was taken before it; text must advance by the
        // untrimmed count.
        strtrim(piece);
        char name[16];
        std::snprintf(name, sizeof name, "%d", number);
        Put_String(section, name, piece);
        text += length;
    }
    return true;
}

// Joins the values of the section in list order with one blank between them and returns the
// length. With size 10, "abcd" and "efgh" give "abcd efgh", 9 characters and the end.
int INIClass::Get_TextBlock(char const* section, char* buffer, int size) const {
    if (buffer == nullptr || size < 1) return 0;
    buffer[0] = '\0';
    if (size == 1) return 0;
    INISection const* found = Find_Section(section);
    if (found == nullptr) return 0;

    int total = 0;
    int remaining = size;
    char* out = buffer;
    bool first = true;
    for (INIEntry* entry = found->EntryList.First(); entry->Is_Valid(); entry = entry->Next()) {
        if (!first) {
            *out++ = ' ';
            *out = '\0';
            // remaining counts the free bytes including the one for the end, so the blank is paid
            // for before the next value is read into what is left.
            remaining--;
            total++;
        }
        first = false;
        int length = Get_String(section, entry->Name, "", out, remaining);
        total += length;
        out += length;
        remaining -= length;
        // A further blank and the end need two bytes; with fewer the loop stops, and the rest of
        // the section is left out.
        if (remaining < 2) break;
    }
    return total;
}
