// The string table: reading the string file (and the base edition's text form) and looking
// texts up by label. Every record is bounded by the file's size and the header's counts; a
// record that cannot be read ends the reading and keeps what came before it, and a load that
// fails leaves nothing behind, so a later load tries again.
#include "strtable.h"
#include "filesource.h"
#include "foundation/debugline.h"

#include <array>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Builds a Table off to the side, then Install moves its texts into the static arrays and sorts
// the labels, which LoadString searches by halving. LoadFile tries the binary form first and, in
// the base edition with StrOption set, the text form; then it runs the loaded hooks. A label holds
// the index of its first value, so values and extra texts stay in file order while labels are
// sorted. Table texts live until Unload or a successful ReadFile, and changing an option passes
// through Unload and LoadFile. The conversions at the end need no table. All state is static and
// no lock is taken.
CSFLabelType* StringTable::STRING_TABLE_NAME(Labels, StringLabels) = nullptr;
WCHAR** StringTable::STRING_TABLE_NAME(Values, StringValues) = nullptr;
char** StringTable::STRING_TABLE_NAME(ExtraValues, StringExtraValues) = nullptr;
int StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount) = 0;
int StringTable::STRING_TABLE_NAME(ValueCount, StringValueCount) = 0;
CSFLanguages StringTable::STRING_TABLE_NAME(Language, StringLanguage) = CSF_UNKNOWN;
// Set by LoadFile only once the table is installed and cleared by Unload; while it is set,
// LoadFile does nothing.
bool StringTable::STRING_TABLE_NAME(IsLoaded, StringsLoaded) = false;
char const* StringTable::STRING_TABLE_NAME(FileName, StringFileName) = nullptr;

namespace {
// The statics under one spelling for the code below, whichever edition names them.
CSFLabelType*& TableLabels = StringTable::STRING_TABLE_NAME(Labels, StringLabels);
WCHAR**& TableValues = StringTable::STRING_TABLE_NAME(Values, StringValues);
char**& TableExtraValues = StringTable::STRING_TABLE_NAME(ExtraValues, StringExtraValues);
int& TableLabelCount = StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount);
int& TableValueCount = StringTable::STRING_TABLE_NAME(ValueCount, StringValueCount);
CSFLanguages& TableLanguage = StringTable::STRING_TABLE_NAME(Language, StringLanguage);
bool& TableLoaded = StringTable::STRING_TABLE_NAME(IsLoaded, StringsLoaded);
char const*& TableFileName = StringTable::STRING_TABLE_NAME(FileName, StringFileName);
} // namespace
// Longest label length met while reading. It is taken before a name is cut to its field, so it can
// exceed the longest name kept.
int StringTable::MaxLabelLen = 0;
// Index into the values of the last label found with a valid value; a miss leaves it as it was.
int StringTable::LastLoadedString = 0;

// The CSF_UNKNOWN row ends the search in GetLanguage, so it must stay last and new languages go
// before it.
CSFLanguageType const Languages[11] = {
    {CSF_US, "US", "us", "e"},
    {CSF_UK, "UK", "uk", "e"},
    {CSF_GERMAN, "German", "ge", "g"},
    {CSF_FRENCH, "French", "fr", "f"},
    {CSF_SPANISH, "Spanish", "sp", "s"},
    {CSF_ITALIAN, "Italian", "it", "i"},
    {CSF_JAPANESE, "Japanese", "ja", "j"},
    {CSF_JABBERWOCKIE, "Jabberwockie", "jb", "e"},
    {CSF_KOREAN, "Korean", "ko", "k"},
    {CSF_CHINESE, "Chinese", "ch", "c"},
    {CSF_UNKNOWN, "Unknown", nullptr, nullptr},
};

// Nonzero lets LoadFile fall back to the text form when the binary file has no usable header.
int StrOption = 1;
// Acts only while the text form is read. Texts already in the table do not change, which is why
// its setter reloads.
int JabberOption = 0;

namespace {

// Built on first use: the hooks are added by static initialisers of other files.
std::array<void (*)(), 8>& Loaded_Hooks() {
    static std::array<void (*)(), 8> hooks = {};
    return hooks;
}

// Compared with words that Reader::Word assembles low byte first.
enum : unsigned {
    CSF_MAGIC = 0x43534620u,
    CSF_LABEL = 0x4C424C20u,
    CSF_VALUE = 0x53545220u,
    CSF_VALUE_EXTRA = 0x53545257u,
};

// The length limits leave out the terminator, so buffers are sized one larger. MAX_CSF_NAME counts
// the ".csf" ending as well.
enum {
    HEADER_SIZE = 24,
    MAX_CSF_NAME = 115,
    MAX_VALUE_LENGTH = 8191,
    MAX_EXTRA_LENGTH = 4095,
    MAX_TEXT_VALUE = 4096,
    MISSING_MAX = 259,
};

// String files are a few megabytes; anything far larger is not one.
constexpr size_t MAX_FILE_SIZE = 64u << 20;

// LoadString's answer while no table is installed.
WCHAR const FatalText[] = u"***FATAL*** String Manager failed to initilaized properly";
WCHAR const EmptyText[] = u"";

// Holds one "MISSING" text handed out by LoadString. The nodes are kept in a list so that the
// returned pointer stays valid until Unload frees them.
struct MissingNode {
    MissingNode* Next;
    WCHAR Text[MISSING_MAX + 1];
};
MissingNode* MissingList = nullptr;

// The name LoadFile was given, kept so that option changes can reload it.
char RememberedName[MAX_PATH] = {};

// Folds only A to Z, whatever the locale. Install sorts and LoadString searches with this same
// order; a different comparison in either would make the search miss labels. Folding to lower case
// matters for the order: '_' (95) sorts before 'a' (97), though it would come after 'Z' (90).
int Compare_No_Case(char const* a, char const* b) {
    for (;; a++, b++) {
        int ca = static_cast<unsigned char>(*a);
        int cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// Runs of blanks become one; blanks at the ends and beside line feeds and tabs go.
std::u16string Clean_Blanks(std::u16string const& text) {
    // For example "A  B \n C" becomes "A B\nC": the second blank is skipped, the one before the
    // line feed is popped again, and the one after it is never added.
    std::u16string out;
    for (char16_t c : text) {
        if (c == u' ') {
            if (out.empty() || out.back() == u' ' || out.back() == u'\n' || out.back() == u'\t') continue;
            out.push_back(c);
        } else if (c == u'\n' || c == u'\t') {
            if (!out.empty() && out.back() == u' ') out.pop_back();
            out.push_back(c);
        } else {
            out.push_back(c);
        }
    }
    // Runs were already reduced to one blank, so removing a single one clears the end.
    if (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

// The caller owns the result and frees it with delete[], as Table's destructor, ReadFile and
// Unload do.
WCHAR* Copy_Wide(std::u16string const& text) {
    WCHAR* copy = new WCHAR[text.size() + 1];
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
}

char* Copy_Narrow(std::string const& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The table being built; it becomes the string table only when the whole file was read.
struct Table {
    // Values and Extras run in parallel: one index names a text and its extra text, and null in
    // Extras means there is none.
    std::vector<CSFLabelType> Labels;
    std::vector<WCHAR*> Values;
    std::vector<char*> Extras;
    int MaxLabelLen = 0;

    // The sizes are fixed here and become the installed counts, even when fewer records are read;
    // text slots that are not filled stay null.
    Table(int labels, int values) : Labels(size_t(labels)), Values(size_t(values)), Extras(size_t(values)) {}
    // Copying is forbidden because two tables would free the same texts.
    Table(Table const&) = delete;
    Table& operator=(Table const&) = delete;
    // Frees what was not handed over. Install nulls the entries it takes, so destroying an
    // installed table frees no live text.
    ~Table() {
        for (WCHAR* v : Values) delete[] v;
        for (char* e : Extras) delete[] e;
    }
};

// A cursor over the file that refuses to read past its end.
struct Reader {
    std::vector<unsigned char> const& Bytes;
    size_t Position;

    bool At_End() const { return Position >= Bytes.size(); }
    // Compares with what remains instead of adding to Position, so a huge length from the file
    // cannot wrap around. It relies on Position never passing the end, which holds because each
    // advance follows a successful check.
    bool Has(size_t n) const { return Bytes.size() - Position >= n; }
    // Low byte first: the bytes 1, 2, 0, 0 give 0x0201, which is 513. On failure neither value nor
    // Position changes.
    bool Word(unsigned& value) {
        if (!Has(4)) return false;
        value = unsigned(Bytes[Position]) | unsigned(Bytes[Position + 1]) << 8 |
                unsigned(Bytes[Position + 2]) << 16 | unsigned(Bytes[Position + 3]) << 24;
        Position += 4;
        return true;
    }
};

// Formats into a fixed buffer, so a reason longer than 255 characters is cut.
void Log_Line(char const* file, char const* after, char const* format, va_list args) {
    char why[256];
    std::vsnprintf(why, sizeof(why), format, args);
    std::fprintf(stderr, "strtable: %s: %s%s\n", file, why, after);
}

bool Fail(char const* file, char const* format, ...) __attribute__((format(printf, 2, 3)));
// Returns false so that a caller can log and fail in one return statement.
bool Fail(char const* file, char const* format, ...) {
    va_list args;
    va_start(args, format);
    Log_Line(file, "", format, args);
    va_end(args);
    return false;
}

// The reading stops at a record it cannot take; what came before stays in the table.
bool Dropped(char const* file, char const* format, ...) __attribute__((format(printf, 2, 3)));
// Returns true, unlike Fail: Read_Records reports a partial reading as success.
bool Dropped(char const* file, char const* format, ...) {
    va_list args;
    va_start(args, format);
    Log_Line(file, "; the rest of the file is dropped", format, args);
    va_end(args);
    return true;
}

enum { MAX_LABEL_NAME = 4095 };

// Reads the label and value records into the table sized by the header. Overlong names, values
// and extra texts keep what their fields hold (the rest is skipped); a record that is cut short,
// carries a wrong tag or finds the table full ends the reading.
bool Read_Records(char const* file, std::vector<unsigned char> const& bytes, Table& table) {
    // Starts after the header, so the bytes must already have passed Read_Header, which proves
    // that there are at least that many.
    Reader in{bytes, HEADER_SIZE};
    int labels = 0;
    int values = 0;
    while (!in.At_End()) {
        unsigned tag, count, length;
        if (!in.Word(tag)) return Dropped(file, "label %d: truncated tag", labels);
        if (tag != CSF_LABEL) return Dropped(file, "label %d: bad tag 0x%08X", labels, tag);
        // The table was sized beforehand and is not grown, so this test keeps the index below in
        // bounds.
        if (labels >= int(table.Labels.size()))
            return Dropped(file, "more labels than the header's %zu", table.Labels.size());
        if (!in.Word(count) || !in.Word(length)) return Dropped(file, "label %d: truncated record", labels);
        // The whole stated length must be present, even the part that will be cut, because the
        // cursor skips all of it to reach the next record.
        if (!in.Has(length)) return Dropped(file, "label %d: truncated name", labels);
        CSFLabelType& entry = table.Labels[size_t(labels)];
        unsigned kept = std::min<unsigned>(length, CSFLabelType::LABEL_NAME_MAX);
        std::memcpy(entry.Name, &bytes[in.Position], kept);
        entry.Name[kept] = '\0';
        in.Position += length;
        if (length > CSFLabelType::LABEL_NAME_MAX)
            std::fprintf(stderr, "strtable: %s: label '%s...' of %u bytes is cut to %d\n", file, entry.Name,
                         length, int(CSFLabelType::LABEL_NAME_MAX));
        // A name of 5000 bytes counts as 4095 here.
        table.MaxLabelLen = std::max(table.MaxLabelLen, int(std::min<unsigned>(length, MAX_LABEL_NAME)));
        // A count with its top bit set turns negative as an int and is read as no values, though
        // ValueCount keeps the converted number.
        int value_count = int(count) > 0 ? int(count) : 0;
        entry.ValueCount = int(count);
        // The index of the label's first value, valid because the values of one label are stored
        // one after another.
        entry.FirstValue = values;
        labels++;
        for (int v = 0; v < value_count; v++) {
            if (values >= int(table.Values.size()))
                return Dropped(file, "label '%s': more values than the header's %zu", entry.Name,
                               table.Values.size());
            unsigned value_tag, units;
            if (!in.Word(value_tag)) return Dropped(file, "label '%s': truncated value", entry.Name);
            if (value_tag != CSF_VALUE && value_tag != CSF_VALUE_EXTRA)
                return Dropped(file, "label '%s': bad value tag 0x%08X", entry.Name, value_tag);
            if (!in.Word(units)) return Dropped(file, "label '%s': truncated value", entry.Name);
            if (!in.Has(size_t(units) * 2))
                return Dropped(file, "label '%s': truncated value text", entry.Name);
            std::u16string text;
            // Only the kept part is decoded; the cursor still moves over all units below.
            unsigned read = std::min<unsigned>(units, MAX_VALUE_LENGTH);
            for (unsigned u = 0; u < read; u++) {
                unsigned stored =
                    unsigned(bytes[in.Position + 2 * u]) | unsigned(bytes[in.Position + 2 * u + 1]) << 8;
                if (stored == 0) break; // the text ends at a stored zero
                // Characters are stored with their bits inverted: a stored 0xFFBE becomes 0x0041,
                // the letter A. The zero test above looks at the stored form, before inverting.
                text.push_back(char16_t(~stored & 0xFFFFu));
            }
            in.Position += size_t(units) * 2;
            if (units > MAX_VALUE_LENGTH)
                std::fprintf(stderr, "strtable: %s: label '%s': value of %u characters is cut to %d\n", file,
                             entry.Name, units, int(MAX_VALUE_LENGTH));
            size_t slot = size_t(values);
            // Stored before the extra text is read, so a file that breaks off in the extra text
            // still keeps this value.
            table.Values[slot] = Copy_Wide(Clean_Blanks(text));
            values++;
            if (value_tag == CSF_VALUE_EXTRA) {
                unsigned extra_length;
                if (!in.Word(extra_length))
                    return Dropped(file, "label '%s': truncated extra text", entry.Name);
                if (!in.Has(extra_length))
                    return Dropped(file, "label '%s': truncated extra text", entry.Name);
                unsigned kept_extra = std::min<unsigned>(extra_length, MAX_EXTRA_LENGTH);
                std::string extra(reinterpret_cast<char const*>(&bytes[in.Position]), kept_extra);
                in.Position += extra_length;
                if (extra_length > MAX_EXTRA_LENGTH)
                    std::fprintf(stderr, "strtable: %s: label '%s': extra text of %u bytes is cut to %d\n",
                                 file, entry.Name, extra_length, int(MAX_EXTRA_LENGTH));
                // Cuts the extra text at its first zero byte, since the copy is later used as a C
                // string.
                extra.resize(std::strlen(extra.c_str()));
                // An empty extra text stays null, and LoadString then reports null to its caller.
                if (!extra.empty()) table.Extras[slot] = Copy_Narrow(extra);
            }
        }
    }
    return true;
}

#if !TV2_EDITION_QM
// The base edition's text form.

struct TextFile {
    std::vector<unsigned char> Bytes;
    size_t Position = 0;

    // The file's end, or a byte 0xFF, which the standard reading takes for it.
    int Get() {
        if (Position >= Bytes.size() || Bytes[Position] == 0xFF) return -1;
        return Bytes[Position++];
    }
    // A line as the standard line reader gives it: up to size - 1 characters, the line feed kept.
    bool Get_Line(std::string& line, size_t size) {
        // Clearing first means a failed call leaves an empty line. A line longer than size - 1
        // comes back in pieces over several calls.
        line.clear();
        if (Position >= Bytes.size() || Bytes[Position] == 0xFF) return false;
        while (line.size() + 1 < size) {
            int c = Get();
            if (c < 0) break;
            line.push_back(char(c));
            if (c == '\n') break;
        }
        return true;
    }
};

// Strips bytes 1 to 32 at both ends. The unsigned casts keep bytes from 128 up, which may be
// negative as plain char, from being taken for blanks.
std::string Trim(std::string const& line) {
    size_t start = 0;
    size_t end = line.size();
    while (start < end && static_cast<unsigned char>(line[start]) >= 1 &&
           static_cast<unsigned char>(line[start]) <= 32)
        start++;
    while (end > start && static_cast<unsigned char>(line[end - 1]) >= 1 &&
           static_cast<unsigned char>(line[end - 1]) <= 32)
        end--;
    return line.substr(start, end - start);
}

// The blank and the codes 9 to 13, tab to carriage return; independent of the locale.
bool Is_Space(int c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

bool Is_Letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Every run of two letters or more is reversed; escapes and format conversions pass unchanged.
std::string Jabber(std::string const& text) {
    // Works in place on a copy, as reversing never changes the length. "Hello %d" becomes "Olleh
    // %d".
    std::string out = text;
    size_t i = 0;
    while (i < out.size()) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == '\\') {
            // Steps over the backslash and the character after it, so that the n of "\n" is not
            // joined to the word behind it.
            i += 2;
        } else if (c == '%') {
            // Skips flags and width up to the first letter, which ends the conversion: in "%3d"
            // the scan passes 3 and then d.
            i++;
            while (i < out.size() && !Is_Letter(static_cast<unsigned char>(out[i]))) i++;
            i++;
        } else if (Is_Letter(c)) {
            size_t start = i;
            while (i < out.size() && Is_Letter(static_cast<unsigned char>(out[i]))) i++;
            // Reverse_String takes the last character itself, not one past it, hence i - 1.
            if (i - start >= 2) StringTable::Reverse_String(&out[start], &out[i - 1]);
        } else {
            i++;
        }
    }
    return out;
}

// Text still holds its backslashes, which Resolve_Escapes handles later; an empty Extra means that
// the value has none.
struct TextValue {
    std::string Text;
    std::string Extra;
};

// One value: the rest of its line, then further characters of the file, up to the closing
// quotation mark; then its extra text from the rest of that line.
TextValue Read_Text_Value(std::string const& rest_of_line, TextFile& file) {
    TextValue value;
    size_t from_line = 0;
    // Trimming removed the line feed. Putting it back lets a value that closes on this line stop
    // here, without taking the file's next line as its tail.
    std::string line = rest_of_line + "\n";
    // Reads the rest of the line first and then goes on in the file, so a value may span lines. It
    // moves the same cursor Walk_Text uses, which therefore resumes after the value.
    auto next = [&]() -> int {
        if (from_line < line.size()) return static_cast<unsigned char>(line[from_line++]);
        return file.Get();
    };
    bool escaped = false;
    bool closed = false;
    while (value.Text.size() < MAX_TEXT_VALUE) {
        int c = next();
        // The file ended inside the quotation marks: the characters so far are the value, with no
        // extra text.
        if (c < 0) return value;
        if (c == '"' && !escaped) {
            closed = true;
            break;
        }
        if (c == '\\') {
            escaped = !escaped;
        } else {
            escaped = false;
        }
        // Line feeds and tabs typed in the file become blanks, which Clean_Blanks later merges; a
        // wanted line break must be written as \n.
        value.Text.push_back(Is_Space(c) ? ' ' : char(c));
    }
    // After a close this is the first character behind the quotation mark. A value stopped by its
    // size limit skips the extra text, and the rest of that line is thrown away.
    int c = next();
    if (closed) {
        while (c == '=' || (c >= 0 && c != '\n' && Is_Space(c))) c = next();
        while (c >= 0 && (Is_Letter(c) || (c >= '0' && c <= '9') || c == '_') &&
               value.Extra.size() < MAX_EXTRA_LENGTH) {
            value.Extra.push_back(char(c));
            c = next();
        }
        // A name ending in a digit gets an 'e': a value followed by = voice01 has the extra text
        // "voice01e".
        if (!value.Extra.empty() && value.Extra.back() >= '0' && value.Extra.back() <= '9')
            value.Extra.push_back('e');
    }
    while (c >= 0 && c != '\n') c = next();
    if (c < 0 && !closed) value.Extra.clear();
    return value;
}

// \n and \t become a line feed and a tab, and any other escaped character stands for itself, so \"
// gives a quotation mark. A lone backslash at the end is dropped.
std::string Resolve_Escapes(std::string const& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
        } else if (text[i] != '\\') {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Both passes walk the file alike; the reading pass fills table, the counting pass counts.
bool Walk_Text(char const* file, std::vector<unsigned char> const& bytes, Table* table, int& labels,
               int& values) {
    TextFile in;
    in.Bytes = bytes;
    // Both counters restart, so the reading pass assigns the same indices that the counting pass
    // counted.
    labels = 0;
    values = 0;
    bool in_block = false;
    int block_values = 0;
    std::string line;
    // Outside a block a line is a label or a comment; inside it is a value, END or something
    // ignored.
    while (in.Get_Line(line, in_block ? 4095 : 4096)) {
        std::string text = Trim(line);
        if (!in_block) {
            if (text.empty() || text.compare(0, 2, "//") == 0) continue;
            if (table != nullptr) {
                // labels grows only at END, so this one check also covers the entry written there.
                if (labels >= int(table->Labels.size())) return Fail(file, "more labels than counted");
                CSFLabelType& entry = table->Labels[size_t(labels)];
                size_t kept = std::min<size_t>(text.size(), CSFLabelType::LABEL_NAME_MAX);
                std::memcpy(entry.Name, text.c_str(), kept);
                entry.Name[kept] = '\0';
                if (text.size() > kept)
                    std::fprintf(stderr, "strtable: %s: label '%s...' of %zu characters is cut to %zu\n",
                                 file, entry.Name, text.size(), kept);
                entry.FirstValue = values;
                table->MaxLabelLen = std::max(table->MaxLabelLen, int(text.size()));
            }
            in_block = true;
            block_values = 0;
        } else if (!text.empty() && text[0] == '"') {
            // Done in the counting pass too, because a value can use up further lines; skipping it
            // would make the two passes see different lines.
            TextValue value = Read_Text_Value(text.substr(1), in);
            if (table != nullptr) {
                if (values >= int(table->Values.size())) return Fail(file, "more values than counted");
                // The reversal must come first, as it recognises escapes by the backslashes that
                // Resolve_Escapes removes.
                std::string narrow = Resolve_Escapes(JabberOption ? Jabber(value.Text) : value.Text);
                std::u16string wide(narrow.begin(), narrow.end());
                // Widening a negative char extends its sign: byte 0xE9 would become 0xFFE9.
                // Writing each character again from the unsigned byte gives 0x00E9.
                for (size_t i = 0; i < narrow.size(); i++) wide[i] = static_cast<unsigned char>(narrow[i]);
                table->Values[size_t(values)] = Copy_Wide(Clean_Blanks(wide));
                if (!value.Extra.empty()) table->Extras[size_t(values)] = Copy_Narrow(value.Extra);
            }
            values++;
            block_values++;
        } else if (Compare_No_Case(text.c_str(), "END") == 0) {
            // Only now is the number of values known.
            if (table != nullptr) table->Labels[size_t(labels)].ValueCount = block_values;
            labels++;
            in_block = false;
        }
    }
    // Unlike a cut binary file, a text file that stops inside a block fails as a whole.
    if (in_block) return Fail(file, "ends inside the block of a label");
    return true;
}

bool Load_Text(char const* name, Table*& result) {
    std::vector<unsigned char> bytes;
    if (FoundationFiles == nullptr || !FoundationFiles->Read_File(name, true, bytes, MAX_FILE_SIZE)) {
        std::fprintf(stderr, "strtable: %s: not available\n", name);
        return false;
    }
    // Text mode: line ends become line feeds.
    std::vector<unsigned char> text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++) {
        // Drops only a carriage return directly before a line feed; any other is kept.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.push_back(bytes[i]);
    }
    int labels = 0;
    int values = 0;
    // The first pass only counts, so that the table can be sized before it is filled.
    if (!Walk_Text(name, text, nullptr, labels, values)) return false;
    // The spare rows become part of the installed counts, so ReadFile may later accept up to 500
    // more labels and 1000 more values than the text held.
    Table* table = new Table(labels + 500, values + 1000);
    if (!Walk_Text(name, text, table, labels, values)) {
        delete table;
        return false;
    }
    result = table;
    return true;
}

#endif

// Takes over the texts and copies the labels. It overwrites the static pointers without freeing
// them, so the caller must have released any earlier table.
void Install(Table& table) {
    TableLabelCount = int(table.Labels.size());
    TableValueCount = int(table.Values.size());
    TableLabels = new CSFLabelType[table.Labels.size()];
    std::copy(table.Labels.begin(), table.Labels.end(), TableLabels);
    TableValues = new WCHAR*[table.Values.size()];
    TableExtraValues = new char*[table.Values.size()];
    for (size_t i = 0; i < table.Values.size(); i++) {
        // Ownership moves here; the source entries are nulled below so that the Table's destructor
        // does not free the texts as well.
        TableValues[i] = table.Values[i];
        TableExtraValues[i] = table.Extras[i];
        table.Values[i] = nullptr;
        table.Extras[i] = nullptr;
    }
    StringTable::MaxLabelLen = table.MaxLabelLen;
    // Required by the search in LoadString. Sorting labels alone is enough, as FirstValue travels
    // with each; labels equal but for case keep their file order.
    std::stable_sort(
        TableLabels, TableLabels + TableLabelCount,
        [](CSFLabelType const& a, CSFLabelType const& b) { return Compare_No_Case(a.Name, b.Name) < 0; });
}

// The header, when the file is there, whole and a string file.
struct Header {
    int Labels;
    int Values;
    CSFLanguages Language;
};

bool Read_Header(char const* name, std::vector<unsigned char>& bytes, Header& header) {
    if (FoundationFiles == nullptr || !FoundationFiles->Read_File(name, false, bytes, MAX_FILE_SIZE)) {
        std::fprintf(stderr, "strtable: %s: not available\n", name);
        return false;
    }
    Reader in{bytes, 0};
    // The six words must be read in this order; together they are the 24 bytes of HEADER_SIZE.
    unsigned magic, version, labels, values, unused, language;
    if (!in.Word(magic) || !in.Word(version) || !in.Word(labels) || !in.Word(values) || !in.Word(unused) ||
        !in.Word(language)) {
        return Fail(name, "shorter than its header");
    }
    if (magic != CSF_MAGIC) return Fail(name, "not a string file");
    // Every label record takes 12 bytes and every value 8 at least: larger counts cannot be real.
    size_t body = bytes.size() - HEADER_SIZE;
    // Checked before any table is allocated from these counts. A file of 100 bytes has a body of
    // 76, so at most 6 labels and 9 values pass. The tests against 0x7FFFFFFF keep the casts to
    // int below from going negative.
    if (labels > 0x7FFFFFFFu || values > 0x7FFFFFFFu || labels > body / 12 || values > body / 8) {
        return Fail(name, "header counts %u labels and %u values beyond the file's %zu bytes", labels, values,
                    bytes.size());
    }
    header.Labels = int(labels);
    header.Values = int(values);
    // Files below version 2 are taken as CSF_US, whatever their language word says.
    header.Language = version < 2 ? CSF_US : CSFLanguages(language);
    return true;
}

} // namespace

// Replaces the contents of a table that is already loaded. The language, the remembered name and
// the loaded hooks are left alone. Text pointers taken from the old table end here.
bool StringTable::ReadFile(char const* csfName) {
    std::vector<unsigned char> bytes;
    Header header;
    if (TableLabels == nullptr || !Read_Header(csfName, bytes, header)) return false;
    if (header.Labels > TableLabelCount || header.Values > TableValueCount)
        return Fail(csfName, "does not fit the table");
    // Sized by the current table, not by the header, so the capacity does not shrink when a
    // smaller file is read.
    Table table(TableLabelCount, TableValueCount);
    if (!Read_Records(csfName, bytes, table)) return false;
    // The old texts go only after the new file was read, so a refused file leaves the old table in
    // use.
    for (int i = 0; i < TableValueCount; i++) {
        delete[] TableValues[i];
        delete[] TableExtraValues[i];
    }
    delete[] TableLabels;
    delete[] TableValues;
    delete[] TableExtraValues;
    Install(table);
    return true;
}

// Returns true with the table installed, or false with none. A second call while loaded succeeds
// at once and ignores its name; Unload must come first to read another file.
bool StringTable::LoadFile(char const* name) {
    if (TableLoaded) return true;
    if (name == nullptr || *name == '\0') return false;
    // Set_Option passes RememberedName itself, and snprintf must not copy a buffer onto itself.
    if (name != RememberedName) {
        std::snprintf(RememberedName, sizeof(RememberedName), "%s", name);
    }
    TableFileName = RememberedName;
    MaxLabelLen = 0;

    // Keeps the part before the first dot, so "game.str" and "game" both lead to "game.csf".
    std::string csf_name(name, std::strcspn(name, "."));
    csf_name += ".csf";
    if (csf_name.size() > MAX_CSF_NAME) {
        return Fail(name, "string file name is longer than %d characters", MAX_CSF_NAME);
    }

    Table* table = nullptr;
    std::vector<unsigned char> bytes;
    Header header;
    bool loaded = false;
    if (Read_Header(csf_name.c_str(), bytes, header)) {
        // A valid header without strings fails the load at once; the text form is not tried.
        if (header.Labels == 0 || header.Values == 0) return Fail(csf_name.c_str(), "holds no strings");
        table = new Table(header.Labels, header.Values);
        // What the records hold is read as far as it goes; a valid header makes the load.
        Read_Records(csf_name.c_str(), bytes, *table);
        loaded = true;
    }
#if !TV2_EDITION_QM
    if (!loaded && StrOption) {
        loaded = Load_Text(RememberedName, table);
        // The text form names no language, so Is_Language_English answers true for it.
        header.Language = CSF_UNKNOWN;
    }
#endif
    if (!loaded) return false;

    TableLanguage = header.Language;
    Install(*table);
    delete table;
    // Set before the hooks run, so a hook can already look up texts.
    TableLoaded = true;
    Debug_Line("MaxLabelLen = %d\n", MaxLabelLen);
    Debug_Line("Language: %s\n", GetLanguageName(TableLanguage));
    // Runs before the added hooks, which follow in slot order. All of them run again after every
    // reload.
    if (StringTable_Loaded_Hook != nullptr) StringTable_Loaded_Hook();
    for (void (*hook)() : Loaded_Hooks())
        if (hook != nullptr) hook();
    return true;
}

void (*StringTable_Loaded_Hook)() = nullptr;

// Takes the first of eight free slots and returns false when none is left. A hook added after a
// load first runs at the next one, and the same hook added twice runs twice.
bool Add_StringTable_Loaded_Hook(void (*hook)()) {
    for (void (*&slot)() : Loaded_Hooks()) {
        if (slot != nullptr) continue;
        slot = hook;
        return true;
    }
    return false;
}

// Answers a text in every case: the fatal text without a table, the first value of a known label,
// or a new "MISSING" text. The file and line serve only the log line of a miss.
WCHAR const* StringTable::LoadString(char const* label, char** extra, char const* file, int line) {
    if (extra != nullptr) *extra = nullptr;
    if (TableLabels == nullptr) return FatalText;
    // Null is looked up as the empty label, as the comparison reads its argument at once.
    if (label == nullptr) label = "";

    int low = 0;
    int high = TableLabelCount - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        int order = Compare_No_Case(label, TableLabels[mid].Name);
        if (order == 0) {
            int index = TableLabels[mid].FirstValue;
            // A label without values can carry an index just past the last value, so the index is
            // checked before use.
            if (index < 0 || index >= TableValueCount) return EmptyText;
            if (extra != nullptr) *extra = TableExtraValues[index];
            LastLoadedString = index;
            // A label the file gave no text still answers a text.
            return TableValues[index] != nullptr ? TableValues[index] : EmptyText;
        }
        if (order < 0) {
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }

    // Every miss adds a node, also for a label missed before, so earlier answers are never
    // overwritten.
    MissingNode* node = new MissingNode;
    char narrow[MISSING_MAX + 1];
    // snprintf cuts a long label to 259 characters in all, which is what Text holds beside its
    // terminator.
    std::snprintf(narrow, sizeof(narrow), "MISSING:'%s'", label);
    size_t i = 0;
    for (; narrow[i] != '\0'; i++) node->Text[i] = static_cast<unsigned char>(narrow[i]);
    node->Text[i] = 0;
    node->Next = MissingList;
    MissingList = node;
    Debug_Line("***NO_STRING*** '%s' -> file:%s line:%d\n", label, file != nullptr ? file : "", line);
    return node->Text;
}

// Frees the table and all "MISSING" texts, so pointers from LoadString must not be used
// afterwards. It can be called with nothing loaded. RememberedName survives, which is what lets
// Set_Option reload.
void StringTable::Unload() {
    if (TableValues != nullptr || TableExtraValues != nullptr) {
        // Must precede freeing the arrays, which hold the only pointers to the texts.
        for (int i = 0; i < TableValueCount; i++) {
            if (TableValues != nullptr) delete[] TableValues[i];
            if (TableExtraValues != nullptr) delete[] TableExtraValues[i];
        }
    }
    delete[] TableValues;
    delete[] TableExtraValues;
    delete[] TableLabels;
    TableValues = nullptr;
    TableExtraValues = nullptr;
    TableLabels = nullptr;
    while (MissingList != nullptr) {
        MissingNode* next = MissingList->Next;
        delete MissingList;
        MissingList = next;
    }
    TableLoaded = false;
}

// Gives null for CSF_UNKNOWN as well, because the loop stops before comparing that row.
CSFLanguageType const* StringTable::GetLanguage(CSFLanguages language) {
    for (CSFLanguageType const* row = Languages; row->Language != CSF_UNKNOWN; row++) {
        if (row->Language == language) return row;
    }
    return nullptr;
}

char const* StringTable::GetLanguageName(CSFLanguages language) {
    CSFLanguageType const* row = GetLanguage(language);
    return row != nullptr ? row->Name : "unknown";
}

// Reverses from first to last, both included, and moves a leading capital to the new front:
// "Hello" is made "hellO" and then reversed to "Olleh". Null or a range of one character is left
// alone.
char* StringTable::Reverse_String(char* first, char* last) {
    if (first == nullptr || last == nullptr || last <= first) return first;
    bool capital = *first >= 'A' && *first <= 'Z' && *last >= 'a' && *last <= 'z';
    if (capital) {
        *first = char(*first - 'A' + 'a');
        *last = char(*last - 'a' + 'A');
    }
    std::reverse(first, last + 1);
    return first;
}

// Decides by the Letter column, so CSF_JABBERWOCKIE, whose letter is "e", counts as English, and
// so does a language without a row.
bool Is_Language_English() {
    CSFLanguageType const* row = StringTable::GetLanguage(TableLanguage);
    if (row == nullptr || row->Letter == nullptr) return true;
    return row->Letter[0] == 'e' || row->Letter[0] == 'E';
}

namespace {

// Returns the value itself when nothing changes, otherwise 1 or 0 for whether the reload worked.
// After a failed reload the new option stays set and no table is loaded.
int Set_Option(int& option, int value) {
    if (value == option) return value;
    // LoadFile would return at once while the table counts as loaded.
    StringTable::Unload();
    option = value;
    return StringTable::LoadFile(RememberedName) ? 1 : 0;
}

} // namespace

int Set_Jabber_Option(int value) {
    return Set_Option(JabberOption, value);
}

int Set_Str_Option(int value) {
    return Set_Option(StrOption, value);
}

int Get_Jabber_Option() {
    return JabberOption;
}

int Get_Str_Option() {
    return StrOption;
}

namespace {

// Each direction has eight buffers used in turn. A result stays intact for seven further calls in
// its direction, and the eighth overwrites it.
enum { CONVERT_BUFFERS = 8, CONVERT_SIZE = 1024 };
char NarrowBuffers[CONVERT_BUFFERS][CONVERT_SIZE];
int NarrowIndex = 0;
WCHAR WideBuffers[CONVERT_BUFFERS][CONVERT_SIZE];
int WideIndex = 0;

} // namespace

char const* Wide_To_Narrow(WCHAR const* text) {
    if (text == nullptr) return nullptr;
    char* buffer = NarrowBuffers[NarrowIndex];
    NarrowIndex = (NarrowIndex + 1) % CONVERT_BUFFERS;
    int i = 0;
    // Keeps the low byte only, so U+0141 becomes 0x41, the letter A; Is_Narrow_Text tells
    // beforehand whether anything would be lost. Text is cut at 1023 characters.
    for (; i < CONVERT_SIZE - 1 && text[i] != 0; i++) buffer[i] = char(text[i] & 0xFF);
    buffer[i] = '\0';
    return buffer;
}

// Each byte becomes the character of the same number, so bytes from 128 up give 128 to 255 and
// never a negative value.
WCHAR const* Narrow_To_Wide(char const* text) {
    if (text == nullptr) return nullptr;
    WCHAR* buffer = WideBuffers[WideIndex];
    WideIndex = (WideIndex + 1) % CONVERT_BUFFERS;
    int i = 0;
    for (; i < CONVERT_SIZE - 1 && text[i] != '\0'; i++) buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[i] = 0;
    return buffer;
}

// Copies up to count characters, or all when count is negative, and then writes the terminator.
// dst therefore needs room for count + 1, and a null source gives an empty string.
void WideToCharString(char* dst, WCHAR const* src, int count) {
    int i = 0;
    if (src != nullptr) {
        for (; (count < 0 || i < count) && src[i] != 0; i++) dst[i] = char(src[i] & 0xFF);
    }
    dst[i] = '\0';
}

// The same rules as WideToCharString in the other direction, with dst measured in wide characters.
void Char_To_Wide(WCHAR* dst, char const* src, int count) {
    int i = 0;
    if (src != nullptr) {
        for (; (count < 0 || i < count) && src[i] != '\0'; i++) dst[i] = static_cast<unsigned char>(src[i]);
    }
    dst[i] = 0;
}

// True when every character is below 256, the range that the low-byte conversions keep whole. Null
// and empty text count as narrow.
bool Is_Narrow_Text(WCHAR const* text) {
    if (text == nullptr) return true;
    for (; *text != 0; text++) {
        if (*text >= 256) return false;
    }
    return true;
}

int Wide_Message_Box(HWND window, WCHAR const* text, WCHAR const* title, UINT style) {
    static char narrow_text[5120];
    static char narrow_title[2048];
    narrow_text[0] = '\0';
    narrow_title[0] = '\0';
    if (text != nullptr) {
        int const length =
            WideCharToMultiByte(CP_ACP, 0, text, -1, narrow_text, sizeof narrow_text - 1, nullptr, nullptr);
        // With -1 as the source length the returned length includes the terminator. A result of 0
        // means the conversion failed, for instance because the text was too long, and gives an
        // empty string; the minimum keeps the index inside the buffer.
        narrow_text[length > 0 ? std::min<int>(length, sizeof narrow_text - 1) : 0] = '\0';
    }
    if (title != nullptr) {
        int const length = WideCharToMultiByte(CP_ACP, 0, title, -1, narrow_title, sizeof narrow_title - 1,
                                               nullptr, nullptr);
        narrow_title[length > 0 ? std::min<int>(length, sizeof narrow_title - 1) : 0] = '\0';
    }
    return MessageBoxA(window, narrow_text, narrow_title, style);
}
