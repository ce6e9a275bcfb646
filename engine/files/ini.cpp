// The INI database and its text form: loading (fresh, kept and merge), saving, lookups and edits.
#include "files/ini.h"

#include <climits>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

#include "files/crc.h"
#include "files/pipe.h"
#include "files/readline.h"
#include "files/straw.h"
#include "files/wwfile.h"

namespace {

// Holds INI text as sections of entries, with lists that own the items and keep their order, and
// indexes that find them by a CRC of the name. A fresh load cuts lines in place and builds its
// items in the arena; merges and later edits go through Put_String, which builds them on the heap.
// Saving walks the lists. An item's index pair must go before the item does, and the cached
// section and entry cursor must be dropped when their target may go. Pristine sections let a full
// clear skip their entries' destructors and release the arena instead.
bool Is_Blank(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// The caller owns the copy and frees it with delete[]. Null comes back both for null text and when
// memory runs out.
char* Duplicate(char const* text) {
    if (text == nullptr) return nullptr;
    size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

void Free_Comments(CommentLine* line) {
    while (line != nullptr) {
        CommentLine* next = line->Next;
        delete[] line->Text;
        delete line;
        line = next;
    }
}

// The pending chain of kept raw lines; false only when memory runs out.
struct CommentChain {
    CommentLine* Head = nullptr;
    // Points at the link to fill next, which is Head itself while the chain is empty, so appending
    // needs no special case.
    CommentLine** Tail = &Head;

    bool Append(char const* text) {
        CommentLine* line = new (std::nothrow) CommentLine{Duplicate(text), nullptr};
        if (line == nullptr) return false;
        // A node whose text could not be copied is dropped before it is linked, so the chain stays
        // as it was.
        if (line->Text == nullptr) {
            delete line;
            return false;
        }
        *Tail = line;
        Tail = &line->Next;
        return true;
    }
    // Hands the chain to the caller, who must free it. Tail goes back to Head, or the next Append
    // would write into a node that now belongs to someone else.
    CommentLine* Take() {
        CommentLine* head = Head;
        Head = nullptr;
        Tail = &Head;
        return head;
    }
    // Frees lines that nobody took, as when a load gives up halfway.
    ~CommentChain() { Free_Comments(Head); }
};

// Takes out the pair that refers to this very member: a key shared by two members must not
// remove the other one's pair and leave a pointer to a freed member behind.
template <class T> void Remove_Pair(IndexClass<int, T*>& index, int key, T* member) {
    index.Remove_Pair(key, member);
}

// Grows an index at once to the size that `count` more Add_Index calls would grow it to (10
// slots when it has none, then doubling), so that adding them copies nothing on the way.
template <class T> bool Reserve_For_Adds(IndexClass<int, T*>& index, int count) {
    // With 8 pairs in 10 slots and 5 more to come, need is 13, size doubles to 20 and the table
    // grows by 10. The sums are in long long, so that doubling cannot overflow before the INT_MAX
    // test.
    long long const need = (long long)index.IndexCount + (count > 0 ? count : 0);
    long long size = index.IndexSize;
    if (need <= size) return true;
    while (size < need) size = size == 0 ? 10 : 2 * size;
    if (size > INT_MAX) return false;
    return index.Increase_Table_Size(int(size - index.IndexSize));
}

// Lines come with their length (up to their first zero byte, where the text ends for every
// reader), so each is scanned once.
bool Is_A_Section(char const* line, int length) {
    int at = 0;
    while (at < length && Is_Blank(line[at])) at++;
    // Only blanks may stand before the "[", and a "]" must follow it. Text after the "]" does not
    // matter, so "[A] x=1" is still a header.
    return at < length && line[at] == '[' &&
           std::memchr(line + at + 1, ']', static_cast<size_t>(length - at - 1)) != nullptr;
}

// Cuts the header line down to the name between its brackets.
char* Section_Name(char* line, int length, size_t& name_length) {
    // Call only on a line that Is_A_Section accepted: the search for "]" is used unchecked. Blanks
    // inside the brackets stay part of the name.
    int at = 0;
    while (at < length && Is_Blank(line[at])) at++;
    char* name = line + at + 1;
    char* close = static_cast<char*>(std::memchr(name, ']', static_cast<size_t>(line + length - name)));
    *close = '\0';
    name_length = static_cast<size_t>(close - name);
    return name;
}

// Splits an entry line in place, as cutting it at its first ";" (trimming what is left), then at
// its first "=", and trimming both sides would; false when the line holds no entry.
bool Split_Entry(char* line, int length, char*& name, size_t& name_length, char*& value,
                 size_t& value_length) {
    if (length == 0) return false;
    // The comment is cut off first, so that an "=" behind the ";" does not make an entry out of a
    // comment line.
    char* end = static_cast<char*>(std::memchr(line, ';', static_cast<size_t>(length)));
    if (end == nullptr) end = line + length;
    char* equal = static_cast<char*>(std::memchr(line, '=', static_cast<size_t>(end - line)));
    if (equal == nullptr) return false;
    char* from = line;
    char* to = equal;
    while (from < to && Is_Blank(*from)) from++;
    while (to > from && Is_Blank(to[-1])) to--;
    name = from;
    name_length = static_cast<size_t>(to - from);
    from = equal + 1;
    to = end;
    while (from < to && Is_Blank(*from)) from++;
    while (to > from && Is_Blank(to[-1])) to--;
    value = from;
    value_length = static_cast<size_t>(to - from);
    // Both terminators land on the "=", the ";", the line's own end or a trimmed blank. "Speed = 5
    // ; slow" gives the name "Speed" and the value "5".
    name[name_length] = '\0';
    value[value_length] = '\0';
    // An empty side, as in "Speed=", is refused only after the line was cut, so a caller that
    // wants the raw text must copy it beforehand.
    return name_length > 0 && value_length > 0;
}

// The value a fresh CRCEngine gives the name's bytes: its whole words, then the open word padded
// as the engine pads it, byte by byte through the engine's table, without the engine's staging.
int Key_Of(char const* name, size_t length) {
    // No case is folded, so names that differ only in case get different keys.
    auto const& table = CRC::_Table;
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(name);
    uint32_t c = 0xFFFFFFFFu;
    // Clears the two low bits: a name of 7 bytes has 4 in whole words and 3 in the open one.
    size_t const whole = length & ~size_t(3);
    for (size_t i = 0; i < whole; i++) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    size_t const open = length - whole;
    if (open != 0) {
        unsigned char padded[4];
        // The open word is filled up with its own first byte, then the slot after the last real
        // byte gets the count. For "ABCDE" the open word is E, 1, E, E.
        for (size_t i = 0; i < 4; i++) padded[i] = i < open ? bytes[whole + i] : bytes[whole];
        padded[open] = static_cast<unsigned char>(open);
        for (unsigned char b : padded) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return static_cast<int>(~c);
}

// The same keys four bytes a step, for a load, which keys every section and entry it makes: four
// independent look-ups stand for four steps when the engine's table is linear, as every CRC
// table is; any other table is followed byte by byte.
class Name_Keys {
public:
    Name_Keys() {
        auto const& table = CRC::_Table;
        // Linear means that the entry for a number is the XOR of the entries for its bits. Each
        // entry is tested against the number without its lowest bit and that bit alone: table[6]
        // must equal table[4] ^ table[2].
        Sliced = table[0] == 0;
        for (unsigned i = 1; i < 256 && Sliced; i++)
            Sliced = table[i] == (table[i & (i - 1)] ^ table[i & (0u - i)]);
        if (!Sliced) return;
        for (unsigned i = 0; i < 256; i++) {
            uint32_t c = table[i];
            Slices[0][i] = c;
            // Slices[k][i] is the table's entry for byte i carried on through k more zero bytes,
            // which is what a byte goes through when k others follow it in the word.
            for (int k = 1; k < 4; k++) Slices[k][i] = c = (c >> 8) ^ table[c & 0xFF];
        }
    }

    int operator()(char const* name, size_t length) const {
        // Both paths must give the same keys as Key_Of, since sections and entries keyed here
        // during a load are later looked up through Name_Key.
        if (!Sliced) return Key_Of(name, length);
        unsigned char const* bytes = reinterpret_cast<unsigned char const*>(name);
        uint32_t c = 0xFFFFFFFFu;
        size_t const whole = length & ~size_t(3);
        for (size_t i = 0; i < whole; i += 4) c = Word(c, bytes + i);
        size_t const open = length - whole;
        if (open != 0) {
            unsigned char padded[4];
            for (size_t i = 0; i < 4; i++) padded[i] = i < open ? bytes[whole + i] : bytes[whole];
            padded[open] = static_cast<unsigned char>(open);
            c = Word(c, padded);
        }
        return static_cast<int>(~c);
    }

private:
    uint32_t Word(uint32_t c, unsigned char const* p) const {
        // The bytes are put together low byte first by shifts, so the result does not depend on
        // the machine's byte order.
        c ^= uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        // The first byte has three more steps behind it and uses Slices[3]; the last has none and
        // uses Slices[0].
        return Slices[3][c & 0xFF] ^ Slices[2][(c >> 8) & 0xFF] ^ Slices[1][(c >> 16) & 0xFF] ^
               Slices[0][c >> 24];
    }

    bool Sliced = false;
    // Filled only when Sliced is true, and read only then.
    uint32_t Slices[4][256];
};

// Where the parts of a raw line stood, counted from 0, so that a save can line them up again.
// Trail points into the scanned line and lasts only as long as that line does.
struct Columns {
    int Equal = 0;
    int Value = 0;
    int Comment = 0;
    char const* Trail = nullptr;
};

Columns Scan_Line_For_Columns(char const* line) {
    Columns columns;
    bool seen_equal = false;
    bool seen_value = false;
    int column = 0;
    for (char const* p = line; *p != '\0'; p++) {
        if (*p == ';') {
            columns.Comment = column;
            columns.Trail = p + 1;
            break;
        }
        // Only the first "=" sets the column; a later one belongs to the value.
        if (*p == '=' && !seen_equal) {
            columns.Equal = column;
            seen_equal = true;
        } else if (seen_equal && !seen_value && static_cast<unsigned char>(*p) > 32) {
            columns.Value = column;
            seen_value = true;
        }
        // A tab moves on to the next multiple of 8: from column 3 to 8, and from column 8 to 16.
        column = (*p == '\t') ? (column / 8 + 1) * 8 : column + 1;
    }
    return columns;
}

int Put_Text(Pipe& pipe, char const* text) {
    return pipe.Put(text, static_cast<int>(std::strlen(text)));
}

// Pads towards a column, at most 256 spaces at once; gives the spaces it wrote.
int Put_Spaces(Pipe& pipe, int count, int& total) {
    static char const spaces[256 + 1] = "                                                                "
                                        "                                                                "
                                        "                                                                "
                                        "                                                                ";
    if (count <= 0) return 0;
    // A wider gap is shortened to 256. The return value is the width used, which moves the
    // caller's column, while total grows by what the pipe reports.
    if (count > 256) count = 256;
    total += pipe.Put(spaces, count);
    return count;
}

int Put_Comments(Pipe& pipe, CommentLine const* line) {
    int total = 0;
    for (; line != nullptr; line = line->Next) {
        if (line->Text == nullptr) continue;
        total += Put_Text(pipe, line->Text);
        total += pipe.Put("\r\n", 2);
    }
    return total;
}

} // namespace

INIClass::INIEntry::~INIEntry() {
    // Create places name and value in the same piece of memory as the entry, so they must not be
    // freed on their own. The comments are separate heap pieces in either case.
    if (!InlineText) {
        delete[] Name;
        delete[] Value;
    }
    delete[] TrailComment;
    Free_Comments(Comments);
}

namespace {

// A word, which is all the alignment the database's objects need: a rules load makes a hundred
// thousand entries, and every byte of each is written.
constexpr size_t Mark_Size = sizeof(size_t);
// Objects start one word behind the start of their piece, so a type that needs stricter alignment
// than a word would be misplaced.
static_assert(alignof(INIClass::INIEntry) <= Mark_Size && alignof(INIClass::INISection) <= Mark_Size);
constexpr size_t Heap_Mark = 0x48454150; // the piece came from the heap
// Marks a piece inside an arena block, which Free leaves where it is.
constexpr size_t Arena_Mark = 0x4152454E;
constexpr size_t Arena_Block_Size = 64 * 1024;

} // namespace

// Blocks of released arenas, kept for the next load up to a bound: the same files are loaded
// again and again (each scenario reads the rules anew), and fresh pages cost more than the parse.
// Nothing here has a destructor, so an arena released during exit still finds it in place.
class TextArena::Spare {
public:
    Block* Take() {
        std::lock_guard<std::mutex> lock(Guard);
        Block* block = Blocks;
        if (block != nullptr) {
            Blocks = block->Next;
            --Count;
        }
        return block;
    }
    bool Keep(Block* block) {
        // Allocate asks for a spare only when it needs a block of the standard size, so blocks
        // made for oversized pieces are turned away.
        if (block->Size != (sizeof(Block) + Mark_Size - 1) / Mark_Size * Mark_Size + Arena_Block_Size)
            return false;
        std::lock_guard<std::mutex> lock(Guard);
        // False leaves the block with the caller, who must free it.
        if (Count >= Spare_Limit) return false;
        block->Next = Blocks;
        Blocks = block;
        ++Count;
        return true;
    }

private:
    static constexpr size_t Spare_Limit = 512; // 32 MiB
    std::mutex Guard;
    Block* Blocks = nullptr;
    size_t Count = 0;
};

TextArena::Spare& TextArena::Spare_Blocks() {
    // Fails the build if a member ever brings a destructor that would have to run at exit.
    static_assert(std::is_trivially_destructible_v<Spare>);
    static Spare spare;
    return spare;
}

void* TextArena::Allocate_On_Heap(size_t size) {
    char* memory = static_cast<char*>(::operator new(Mark_Size + size, std::nothrow));
    if (memory == nullptr) return nullptr;
    *reinterpret_cast<size_t*>(memory) = Heap_Mark;
    return memory + Mark_Size;
}

void* TextArena::Allocate(size_t size) {
    // Mark and piece together are rounded up to whole words, so the next piece starts aligned.
    // With 8-byte words, 30 bytes need 38 and take 40.
    size_t need = (Mark_Size + size + Mark_Size - 1) / Mark_Size * Mark_Size;
    // Only the newest block is filled. When the piece does not fit, the rest of that block stays
    // unused and a new one goes in front.
    if (Blocks == nullptr || Blocks->Size - Blocks->Used < need) {
        size_t header = (sizeof(Block) + Mark_Size - 1) / Mark_Size * Mark_Size;
        // A piece larger than the standard block gets a block of just its size.
        size_t bytes = header + (need > Arena_Block_Size ? need : Arena_Block_Size);
        Block* block = bytes == header + Arena_Block_Size ? Spare_Blocks().Take() : nullptr;
        if (block == nullptr) block = static_cast<Block*>(::operator new(bytes, std::nothrow));
        if (block == nullptr) return nullptr;
        // The fields are set for spare blocks too, whose Next still points into the spare list and
        // whose Used is that of their last arena.
        block->Next = Blocks;
        block->Used = header;
        block->Size = bytes;
        Blocks = block;
    }
    char* memory = reinterpret_cast<char*>(Blocks) + Blocks->Used;
    Blocks->Used += need;
    *reinterpret_cast<size_t*>(memory) = Arena_Mark;
    return memory + Mark_Size;
}

void TextArena::Free(void* memory) {
    if (memory == nullptr) return;
    char* piece = static_cast<char*>(memory) - Mark_Size;
    // The word before the piece tells where it came from, so one operator delete serves heap and
    // arena objects. Arena memory returns only with Release.
    if (*reinterpret_cast<size_t*>(piece) == Heap_Mark) ::operator delete(piece);
}

// Runs no destructors: whatever the pieces own elsewhere must have been freed before, and no
// pointer into the arena may be used afterwards.
void TextArena::Release() {
    while (Blocks != nullptr) {
        Block* next = Blocks->Next;
        if (!Spare_Blocks().Keep(Blocks)) ::operator delete(Blocks);
        Blocks = next;
    }
}

void* INIClass::INIEntry::operator new(size_t size) {
    void* memory = TextArena::Allocate_On_Heap(size);
    // Plain new throws when memory runs out, while Create returns null, so the callers of Create
    // must test for it.
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void INIClass::INIEntry::operator delete(void* memory) {
    TextArena::Free(memory);
}

INIClass::INIEntry* INIClass::INIEntry::Create(char const* name, size_t name_length, char const* value,
                                               size_t value_length, TextArena* arena) {
    // The two extra bytes are the terminators of name and value, which lie one behind the other
    // right after the object.
    size_t size = sizeof(INIEntry) + name_length + value_length + 2;
    void* memory = arena != nullptr ? arena->Allocate(size) : TextArena::Allocate_On_Heap(size);
    if (memory == nullptr) return nullptr;
    // The global placement form is named because the class's own operator new hides it.
    INIEntry* entry = ::new (memory) INIEntry;
    char* text = reinterpret_cast<char*>(entry + 1);
    std::memcpy(text, name, name_length);
    text[name_length] = '\0';
    std::memcpy(text + name_length + 1, value, value_length);
    text[name_length + 1 + value_length] = '\0';
    entry->Name = text;
    entry->Value = text + name_length + 1;
    entry->InlineText = true;
    return entry;
}

INIClass::INISection::~INISection() {
    // Deletes the entries before their index is emptied, so no lookup may come between. The
    // section's own pair in SectionIndex is the caller's to remove.
    EntryList.Delete();
    EntryIndex.Clear();
    Free_Comments(Comments);
    if (!InlineName) delete[] Name;
}

void* INIClass::INISection::operator new(size_t size) {
    void* memory = TextArena::Allocate_On_Heap(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void INIClass::INISection::operator delete(void* memory) {
    TextArena::Free(memory);
}

INIClass::INISection* INIClass::INISection::Create(char const* name, size_t length, TextArena* arena) {
    size_t size = sizeof(INISection) + length + 1;
    void* memory = arena != nullptr ? arena->Allocate(size) : TextArena::Allocate_On_Heap(size);
    if (memory == nullptr) return nullptr;
    INISection* section = ::new (memory) INISection;
    char* text = reinterpret_cast<char*>(section + 1);
    std::memcpy(text, name, length);
    text[length] = '\0';
    section->Name = text;
    section->InlineName = true;
    return section;
}

INIClass::~INIClass() {
    Clear();
}

// Must give the same key as Name_Keys, or entries made by a load would not be found.
int INIClass::Name_Key(char const* name) {
    return Key_Of(name, std::strlen(name));
}

// Called before sections may be added or freed, since the cache holds a bare section pointer.
void INIClass::Forget_Cache() const {
#if TV2_EDITION_QM
    LastSectionName = nullptr;
    LastSection = nullptr;
#endif
}

#if TV2_EDITION_QM
void INIClass::Reset() const {
    Forget_Cache();
}
#endif

bool INIClass::Load(FileClass& file, bool flag) {
    // An absent file is an ordinary answer; a present one that loads nothing is worth a line.
    bool const present = file.Is_Available() != 0;
    // Taken before the load, which fills the list and would make the answer true afterwards.
    bool const merge = !SectionList.Is_Empty();
    FileStraw straw(file);
    bool const loaded = Load(straw, flag);
    if (!loaded && present) {
        std::fprintf(stderr, "ini: %s: %s\n", file.File_Name() != nullptr ? file.File_Name() : "?",
                     merge ? "could not merge its entries" : "no section header found");
    }
    return loaded;
}

bool INIClass::Load(Straw& source, bool flag) {
    Forget_Cache();
    bool const merge = !SectionList.Is_Empty();
    // Raw lines and columns are kept only for a fresh load; when sections already exist, the flag
    // has no effect.
    bool const keep = flag && !merge;

    // Lines are split inside blocks of 4096 bytes pulled from the straw, as a CacheStraw of
    // that size would pull them.
    LineReader file(source, 4096);
    Name_Keys const keys;
    char buffer[MAX_LINE_LENGTH];
    bool end = false;
    CommentChain pending;

    // Lines before the first header hold no entries.
    int length;
    for (;;) {
        length = file.Read_Line(buffer, sizeof buffer, end);
        if (end) {
            // Text without any header counts as loaded only when its lines are kept; they then
            // become the end comments.
            if (!keep) return false;
            Free_Comments(EndComments);
            EndComments = pending.Take();
            return true;
        }
        if (Is_A_Section(buffer, length)) break;
        if (keep && !pending.Append(buffer)) {
            Clear();
            return false;
        }
    }

    size_t name_length;
    size_t value_length;
    if (merge) {
        char section[MAX_LINE_LENGTH];
        // The name is copied because the next line read overwrites the buffer it lies in.
        std::strcpy(section, Section_Name(buffer, length, name_length));
        do {
            length = file.Read_Line(buffer, sizeof buffer, end);
            if (Is_A_Section(buffer, length)) {
                std::strcpy(section, Section_Name(buffer, length, name_length));
                continue;
            }
            char* name;
            char* value;
            // Put_String replaces an entry of the same name. If it fails, the entries merged so
            // far stay, since a clear here would also take what was loaded before.
            if (Split_Entry(buffer, length, name, name_length, value, value_length) &&
                !Put_String(section, name, value))
                return false;
        } while (!end);
        Free_Comments(EndComments);
        EndComments = nullptr;
        return true;
    }

    Free_Comments(EndComments);
    EndComments = nullptr;

    // Each round starts with a header line in the buffer: the inner loop leaves the next one there
    // when it stops.
    while (!end) {
        char const* section_name = Section_Name(buffer, length, name_length);
        INISection* section = INISection::Create(section_name, name_length, &Arena);
        if (section == nullptr) {
            Clear();
            return false;
        }
        // Kept lines that stood before the header go with this section, even when they followed
        // the last entry of the one above.
        section->Comments = pending.Take();
        section->Pristine = true;

        // Entries are indexed a batch at a time, the table grown once to the size that adding
        // them one by one would have reached.
        IndexClass<int, INIEntry*>::NodeElement batch[64];
        // Collects up to 64 keys and entries before they go into the index. The entries are
        // already in EntryList by then, so deleting the section frees them whether or not they
        // were indexed.
        int batched = 0;
        auto index_batch = [&]() {
            bool indexed = Reserve_For_Adds(section->EntryIndex, batched);
            for (int k = 0; indexed && k < batched; k++)
                indexed = section->EntryIndex.Add_Index(batch[k].ID, batch[k].Data);
            batched = 0;
            return indexed;
        };

        for (;;) {
            length = file.Read_Line(buffer, sizeof buffer, end);
            if (end || Is_A_Section(buffer, length)) break;

            Columns columns;
            char raw[MAX_LINE_LENGTH];
            if (keep) {
                // Split_Entry cuts the buffer, so the raw line is copied first; the columns and a
                // line kept as a comment come from the copy.
                std::memcpy(raw, buffer, static_cast<size_t>(length) + 1);
                columns = Scan_Line_For_Columns(raw);
            }
            char* name;
            char* value;
            if (!Split_Entry(buffer, length, name, name_length, value, value_length)) {
                if (keep && !pending.Append(raw)) {
                    // The section is not in SectionList yet, so Clear would not reach it; it must
                    // go first, while the arena it lives in still exists.
                    delete section;
                    Clear();
                    return false;
                }
                continue;
            }

            INIEntry* entry = INIEntry::Create(name, name_length, value, value_length, &Arena);
            bool built = entry != nullptr;
            if (built) {
                if (keep) {
                    entry->EqualColumn = columns.Equal;
                    entry->ValueColumn = columns.Value;
                    entry->CommentColumn = columns.Comment;
                    if (columns.Trail != nullptr) {
                        // Trail points into raw, which the next line overwrites, so the entry gets
                        // a copy of its own.
                        entry->TrailComment = Duplicate(columns.Trail);
                        built = entry->TrailComment != nullptr;
                    }
                }
            }
            if (!built) {
                // The entry is null or not yet in any list, so it is deleted by hand; its
                // destructor frees a trail comment.
                delete entry;
                delete section;
                Clear();
                return false;
            }
            entry->Comments = pending.Take();
            // Comments are heap pieces that only the entry's destructor frees, so a section with
            // such an entry may not skip destructors in Clear.
            if (entry->Comments != nullptr || entry->TrailComment != nullptr) section->Pristine = false;
            // A name given twice in a section is not merged: both entries stay in the list and in
            // the index.
            section->EntryList.Add_Tail(entry);
            batch[batched].ID = keys(entry->Name, name_length);
            batch[batched].Data = entry;
            // A full batch is indexed here and the rest after the loop.
            if (++batched == int(sizeof batch / sizeof batch[0]) && !index_batch()) {
                delete section;
                Clear();
                return false;
            }
        }
        if (!index_batch()) {
            delete section;
            Clear();
            return false;
        }

        // A section without entries is dropped, unless raw lines are kept and the header itself
        // has to survive a save.
        if (section->EntryList.Is_Empty() && !keep) {
            delete section;
            continue;
        }
        // Indexed before it is listed, so that on failure the section is still in neither and can
        // be deleted alone.
        if (!SectionIndex.Add_Index(keys(section->Name, std::strlen(section->Name)), section)) {
            delete section;
            Clear();
            return false;
        }
        SectionList.Add_Tail(section);
    }

    EndComments = pending.Take();
    return true;
}

int INIClass::Save(FileClass& file) const {
    FilePipe pipe(file);
    return Save(pipe);
}

int INIClass::Save(Pipe& pipe) const {
    Forget_Cache();
    int total = 0;
    for (INISection* section = SectionList.First(); section->Is_Valid(); section = section->Next()) {
        // Sections are parted by a blank line only when no kept lines stand before the header,
        // because those bring the file's own spacing along.
        if (total > 0 && section->Comments == nullptr) total += pipe.Put("\r\n", 2);
        total += Put_Comments(pipe, section->Comments);
        total += pipe.Put("[", 1);
        total += Put_Text(pipe, section->Name);
        total += pipe.Put("]\r\n", 3);

        for (INIEntry* entry = section->EntryList.First(); entry->Is_Valid(); entry = entry->Next()) {
            total += Put_Comments(pipe, entry->Comments);
            int column = static_cast<int>(std::strlen(entry->Name));
            total += Put_Text(pipe, entry->Name);
            // With the name "Speed" and "=" kept at column 8, three spaces are written. Entries
            // without kept columns have 0 there, the count turns negative and nothing is added.
            column += Put_Spaces(pipe, entry->EqualColumn - column, total);
            total += pipe.Put("=", 1);
            column++;
            column += Put_Spaces(pipe, entry->ValueColumn - column, total);
            total += Put_Text(pipe, entry->Value);
            column += static_cast<int>(std::strlen(entry->Value));
            if (entry->TrailComment != nullptr) {
                // If the value has grown past the old comment column, the count is negative and
                // the ";" follows the value directly.
                Put_Spaces(pipe, entry->CommentColumn - column, total);
                total += pipe.Put(";", 1);
                total += Put_Text(pipe, entry->TrailComment);
            }
            total += pipe.Put("\r\n", 2);
        }
    }
    total += Put_Comments(pipe, EndComments);
    return total + pipe.End();
}

bool INIClass::Clear(char const* section, char const* entry) {
    Forget_Cache();
    if (section == nullptr) {
        while (INISection* item = SectionList.First_Valid()) {
            // A section that was edited or carries entry comments owns heap pieces, so its
            // destructors must run.
            if (!item->Pristine) {
                delete item;
                continue;
            }
            // The entries of a pristine section are left undestroyed, as they live wholly in the
            // arena. The index table and the section's comments do not, so they are freed here
            // before the section is unlinked.
            item->EntryIndex.Clear();
            Free_Comments(item->Comments);
            item->Comments = nullptr;
            item->Unlink();
        }
        SectionIndex.Clear();
        Free_Comments(EndComments);
        EndComments = nullptr;
        Arena.Release(); // nothing is left that lives in it
        return true;
    }
    INISection* found = Find_Section(section);
    if (found == nullptr) return true;
    if (entry != nullptr) {
        INIEntry* item = Find_Entry_In(found, entry);
        if (item != nullptr) {
            found->Pristine = false;
            // Removing an entry shifts the positions of those behind it, and the cursor may point
            // at this very one.
            found->Cursor = nullptr;
            // The pair goes first, because its key is computed from the name that the delete
            // frees.
            Remove_Pair(found->EntryIndex, Name_Key(item->Name), item);
            delete item;
        }
        return true;
    }
    Remove_Pair(SectionIndex, Name_Key(found->Name), found);
    delete found;
    return true;
}

// Which of two sections of one name a lookup finds can change as other names are added, so a
// writer that must read back what it wrote keeps the one it read and drops the rest.
int INIClass::Drop_Section_Copies(char const* section) {
    INISection* const kept = Find_Section(section);
    if (kept == nullptr) return 0;
    int const key = Name_Key(section);
    int dropped = 0;
    for (INISection* item = SectionList.First(); item->Is_Valid();) {
        // Read before the item may be deleted, since its link goes with it.
        INISection* const next = item->Next();
        // Copies are recognised by key, the same way a lookup finds them.
        if (item != kept && Name_Key(item->Name) == key) {
            Remove_Pair(SectionIndex, key, item);
            delete item;
            ++dropped;
        }
        item = next;
    }
    if (dropped > 0) Forget_Cache();
    return dropped;
}

INIClass::INISection* INIClass::Find_Section(char const* section) const {
    if (section == nullptr) return nullptr;
    // The key alone decides; the names themselves are not compared. Case therefore counts.
    return SectionIndex[Name_Key(section)];
}

// The expansion spares the lookup for runs of reads that pass the same section-name pointer.
INIClass::INISection const* INIClass::Cached_Section(char const* section) const {
    if (section == nullptr) return nullptr;
#if TV2_EDITION_QM
    // The pointer is compared, not the text: a caller that puts another name into the same buffer
    // has to call Reset first.
    if (LastSectionName != nullptr && section == LastSectionName) return LastSection;
    INISection* found = Find_Section(section);
    // A miss is not remembered, so a section added later is found.
    LastSectionName = found != nullptr ? section : nullptr;
    LastSection = found;
    return found;
#else
    return Find_Section(section);
#endif
}

INIClass::INIEntry* INIClass::Find_Entry_In(INISection const* section, char const* entry) const {
    if (section == nullptr || entry == nullptr) return nullptr;
    return section->EntryIndex[Name_Key(entry)];
}

INIClass::INIEntry* INIClass::Find_Entry(char const* section, char const* entry) const {
    if (entry == nullptr) return nullptr;
    return Find_Entry_In(Cached_Section(section), entry);
}

int INIClass::Entry_Count(char const* section) const {
    INISection const* found = Find_Section(section);
    // Counts the index's pairs, so a name that stands twice in the section counts twice.
    return found != nullptr ? found->EntryIndex.Count() : 0;
}

char const* INIClass::Get_Entry(char const* section, int index) const {
    INISection const* found = Find_Section(section);
    if (found == nullptr || index < 0 || index >= found->EntryIndex.Count()) return nullptr;
    INIEntry* entry = found->EntryList.First();
    int i = 0;
    // Reading entries in rising order takes one step each: with the cursor at 4, asking for 5
    // moves once. Asking for 3 starts again from the first entry.
    if (found->Cursor != nullptr && found->CursorIndex <= index) {
        entry = found->Cursor;
        i = found->CursorIndex;
    }
    for (; i < index && entry->Is_Valid(); i++) entry = entry->Next();
    if (!entry->Is_Valid()) return nullptr;
    found->Cursor = entry;
    found->CursorIndex = index;
    return entry->Name;
}

bool INIClass::Put_String(char const* section, char const* entry, char const* value) {
    if (section == nullptr || entry == nullptr) return false;

    INISection* found = Find_Section(section);
    if (found == nullptr) {
        found = INISection::Create(section, std::strlen(section));
        // The index comes first, so that on failure the new section is in neither place and can be
        // deleted; deleting null does nothing.
        if (found == nullptr || !SectionIndex.Add_Index(Name_Key(section), found)) {
            delete found;
            return false;
        }
        SectionList.Add_Tail(found);
    }
    // Entries made below live on the heap, so Clear must run this section's destructors from now
    // on.
    found->Pristine = false;

    CommentLine* comments = nullptr;
    char* trail = nullptr;
    int equal = 0, value_column = 0, comment_column = 0;
    if (INIEntry* old = Find_Entry_In(found, entry)) {
        comments = old->Comments;
        trail = old->TrailComment;
        // Emptied so that the old entry's destructor does not free the comments that move to the
        // new one.
        old->Comments = nullptr;
        old->TrailComment = nullptr;
        equal = old->EqualColumn;
        value_column = old->ValueColumn;
        comment_column = old->CommentColumn;
        Remove_Pair(found->EntryIndex, Name_Key(old->Name), old);
        found->Cursor = nullptr;
        // The old entry is gone before the new one is made, so the arguments must not point into
        // its name or value.
        delete old;
    }

    // A null or empty value removes the entry and its comments and counts as success. A section
    // created above stays, though it is empty.
    if (value == nullptr || *value == '\0') {
        Free_Comments(comments);
        delete[] trail;
        return true;
    }

    INIEntry* item = INIEntry::Create(entry, std::strlen(entry), value, std::strlen(value));
    if (item == nullptr) {
        Free_Comments(comments);
        delete[] trail;
        return false;
    }
    item->Comments = comments;
    item->TrailComment = trail;
    item->EqualColumn = equal;
    item->ValueColumn = value_column;
    item->CommentColumn = comment_column;
    if (!found->EntryIndex.Add_Index(Name_Key(entry), item)) {
        // The item owns the comments by now, so deleting it frees them too.
        delete item;
        return false;
    }
    // A changed entry moves to the end of its section, and a save writes it there.
    found->EntryList.Add_Tail(item);
    return true;
}

bool INIClass::Put_String(Wstring const& section, Wstring const& entry, Wstring const& value) {
    return Put_String(section.text(), entry.text(), value.text());
}

int INIClass::Get_String(char const* section, char const* entry, char const* defvalue, char* buffer,
                         int size) const {
    // Returns before writing anything, so the buffer keeps its old content.
    if (section == nullptr || entry == nullptr || buffer == nullptr || size < 2) return 0;
    INIEntry const* found = Find_Entry(section, entry);
    char const* source = found != nullptr ? found->Value : defvalue;
    if (source == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    // The value may be shorter than the buffer: copy no further than its terminator.
    size_t length = strnlen(source, static_cast<size_t>(size));
    // Text that fits is copied with its terminator. With size 4 and "abcdef", four bytes are
    // copied and the next line cuts them to "abc".
    std::memcpy(buffer, source, length < static_cast<size_t>(size) ? length + 1 : length);
    buffer[size - 1] = '\0';
    // Trimmed after the cut, so the length returned is that of the text the caller sees; a value
    // or default of blanks alone gives 0.
    strtrim(buffer);
    return static_cast<int>(std::strlen(buffer));
}

int INIClass::Get_String(Wstring const& section, Wstring const& entry, Wstring const& defvalue,
                         Wstring& result) const {
    // Values longer than 1022 characters are cut on the way through this buffer.
    char buffer[1023];
    int length = Get_String(section.text(), entry.text(), defvalue.text(), buffer, sizeof buffer);
    result = buffer;
    return length;
}
