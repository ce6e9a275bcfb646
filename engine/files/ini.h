// The INI database: named sections of named text entries, read from and written to straws,
// pipes and files, optionally keeping comments and column layout, with the typed values.
#pragma once

#include <cstddef>

#include "foundation/point.h"
#include "foundation/index.h"
#include "foundation/listnode.h"
#include "foundation/wstring.h"
#include "guiddef.h"
#include "windef.h"

class FileClass;
class Pipe;
class PKey;
class Straw;

// One raw line kept from the text so a kept load saves back with its comments in place.
struct CommentLine {
    char* Text;
    CommentLine* Next;
};

// Memory for the sections and entries a load creates, handed out in large blocks and given back
// all at once when the database is cleared: a rules file holds some hundred thousand entries.
// Each piece starts with a word that tells a piece of the arena from one of the heap, so that
// one delete serves both.
class TextArena {
public:
    TextArena() = default;
    TextArena(TextArena const&) = delete;
    TextArena& operator=(TextArena const&) = delete;
    ~TextArena() { Release(); }

    // `size` bytes after the marking word, aligned for any object of the database; null when
    // memory runs out.
    void* Allocate(size_t size);
    static void* Allocate_On_Heap(size_t size);
    // Frees a piece of the heap; a piece of an arena stays until the arena is released.
    static void Free(void* memory);
    void Release();

private:
    struct Block {
        Block* Next;
        size_t Used;
        size_t Size;
    };
    class Spare;
    static Spare& Spare_Blocks();
    Block* Blocks = nullptr;
};

class INIClass {
public:
    // Longest line read, terminator included; longer lines keep their first 511 bytes.
    static constexpr int MAX_LINE_LENGTH = 512;

    class INIEntry : public Node<INIEntry*> {
    public:
        INIEntry() = default;
        INIEntry(INIEntry const&) = delete;
        INIEntry& operator=(INIEntry const&) = delete;
        ~INIEntry() override;

        // An entry and copies of its name and value in one allocation (from `arena` when given,
        // else from the heap); null when memory runs out.
        static INIEntry* Create(char const* name, size_t name_length, char const* value, size_t value_length,
                                TextArena* arena = nullptr);
        static void* operator new(size_t size);
        static void operator delete(void* memory);

        char* Name = nullptr;
        char* Value = nullptr;
        CommentLine* Comments = nullptr;
        char* TrailComment = nullptr;
        int EqualColumn = 0;
        int ValueColumn = 0;
        int CommentColumn = 0;

    private:
        bool InlineText = false; // Name and Value live in the entry's own allocation
    };

    class INISection : public Node<INISection*> {
    public:
        INISection() = default;
        INISection(INISection const&) = delete;
        INISection& operator=(INISection const&) = delete;
        ~INISection() override;

        // A section and a copy of its name in one allocation (from `arena` when given, else from
        // the heap); null when memory runs out.
        static INISection* Create(char const* name, size_t length, TextArena* arena = nullptr);
        static void* operator new(size_t size);
        static void operator delete(void* memory);

        char* Name = nullptr;
        List<INIEntry*> EntryList;
        IndexClass<int, INIEntry*> EntryIndex;
        CommentLine* Comments = nullptr;

    private:
        friend class INIClass;
        // Where the last Get_Entry stopped, so that reading a section's entries in order takes a
        // step each, not a walk from the first; cleared whenever an entry leaves the section.
        mutable INIEntry* Cursor = nullptr;
        mutable int CursorIndex = 0;
        bool InlineName = false; // Name lives in the section's own allocation
        // Made by a load in its arena, every entry made there too and owning nothing else:
        // clearing the whole database leaves them to the arena instead of visiting each one.
        bool Pristine = false;
    };

    INIClass() = default;
    INIClass(INIClass const&) = delete;
    INIClass& operator=(INIClass const&) = delete;
    virtual ~INIClass();

    bool Load(FileClass& file, bool flag = false);
    bool Load(Straw& straw, bool flag = false);
    int Save(FileClass& file) const;
    int Save(Pipe& pipe) const;

    bool Clear(char const* section = nullptr, char const* entry = nullptr);
    INISection* Find_Section(char const* section) const;
#if TV2_EDITION_QM
    INISection* GetSection(char const* section) const {
        return Find_Section(section);
    }
    void Reset() const;
#endif
    INIEntry* Find_Entry(char const* section, char const* entry) const;
    int Section_Count() const {
        return SectionIndex.Count();
    }
    // Removes every other section of this name than the one a lookup finds; the number removed.
    int Drop_Section_Copies(char const* section);
    int Entry_Count(char const* section) const;
    int Entry_Count(Wstring const& section) const {
        return Entry_Count(section.text());
    }
    char const* Get_Entry(char const* section, int index) const;
    char const* Get_Entry(Wstring const& section, int index) const {
        return Get_Entry(section.text(), index);
    }

    bool Put_String(char const* section, char const* entry, char const* value);
    bool Put_String(Wstring const& section, Wstring const& entry, Wstring const& value);
    int Get_String(char const* section, char const* entry, char const* defvalue, char* buffer,
                   int size) const;
    int Get_String(Wstring const& section, Wstring const& entry, Wstring const& defvalue,
                   Wstring& result) const;

    int Get_Int(char const* section, char const* entry, int defvalue = 0) const;
    int Get_Int(Wstring const& section, Wstring const& entry, int defvalue = 0) const;
    bool Put_Int(char const* section, char const* entry, int number, int format = 0);
    bool Put_Int(Wstring const& section, Wstring const& entry, int number, int format = 0);
    int Get_Hex(char const* section, char const* entry, int defvalue = 0) const;
    bool Put_Hex(char const* section, char const* entry, int number);
    bool Put_Hex(Wstring const& section, Wstring const& entry, int number);
    double Get_Float(char const* section, char const* entry, double defvalue = 0.0) const;
    bool Put_Float(char const* section, char const* entry, double number);
    bool Put_Float(Wstring const& section, Wstring const& entry, double number);
    bool Get_Bool(char const* section, char const* entry, bool defvalue = false) const;
    bool Put_Bool(char const* section, char const* entry, bool value);
    bool Put_Bool(Wstring const& section, Wstring const& entry, bool value);

    TRect<int> Get_Rect(char const* section, char const* entry, TRect<int> const& defvalue) const;
    TRect<int> Get_Rect(Wstring const& section, Wstring const& entry, TRect<int> const& defvalue) const;
    bool Put_Rect(char const* section, char const* entry, TRect<int> const& rect);
    bool Put_Rect(Wstring const& section, Wstring const& entry, TRect<int> const& rect);
    TPoint2D<int> Get_Point(char const* section, char const* entry, TPoint2D<int> const& defvalue) const;
    TPoint2D<int> Get_Point(Wstring const& section, Wstring const& entry,
                            TPoint2D<int> const& defvalue) const;
    bool Put_Point(char const* section, char const* entry, TPoint2D<int> const& point);
    bool Put_Point(Wstring const& section, Wstring const& entry, TPoint2D<int> const& point);
    TPoint3D<int> Get_Point(char const* section, char const* entry, TPoint3D<int> const& defvalue) const;
    TPoint3D<int> Get_Point(Wstring const& section, Wstring const& entry,
                            TPoint3D<int> const& defvalue) const;
    bool Put_Point(char const* section, char const* entry, TPoint3D<int> const& point);
    bool Put_Point(Wstring const& section, Wstring const& entry, TPoint3D<int> const& point);
    TPoint3D<float> Get_Point(char const* section, char const* entry, TPoint3D<float> const& defvalue) const;
    TPoint3D<float> Get_Point(Wstring const& section, Wstring const& entry,
                              TPoint3D<float> const& defvalue) const;
    bool Put_Point(char const* section, char const* entry, TPoint3D<float> const& point);
    bool Put_Point(Wstring const& section, Wstring const& entry, TPoint3D<float> const& point);

#if TV2_EDITION_QM
    int ReadTime(char const* section, char const* entry, int defvalue = 0) const;
    bool WriteTime(char const* section, char const* entry, int ticks);
#else
    int Get_Time(char const* section, char const* entry, int defvalue = 0) const;
    bool Put_Time(char const* section, char const* entry, int ticks);
#endif

    // A text read from the value is terminated after its last unit: buffer holds count + 1 units.
    int Get_UnicodeString(char const* section, char const* entry, WCHAR const* defvalue, WCHAR* buffer,
                          int count) const;
    bool Put_UnicodeString(char const* section, char const* entry, WCHAR const* text);
    bool Put_UnicodeString(Wstring const& section, Wstring const& entry, WideWstring const& text);
    int ReadStringtableEntry(char const* section, char const* entry, WCHAR* buffer, int size) const;
    int ReadStringtableEntry(char const* section, char const* entry, WCHAR* buffer, char const* deflabel,
                             int size) const;

    int Get_UUBlock(char const* section, void* buffer, int size) const;
    bool Put_UUBlock(char const* section, void const* data, int length);
    int Get_TextBlock(char const* section, char* buffer, int size) const;
    bool Put_TextBlock(char const* section, char const* text);

    GUID Get_CLSID(char const* section, char const* entry, GUID defvalue) const;
    bool Put_CLSID(char const* section, char const* entry, GUID const& clsid);
    PKey Get_PKey(bool fast) const;
    // The modulus goes into this database. The exponent, which for the slow key of a pair is the
    // secret, never does: with `private_file` it goes, beside the modulus, into a database of its
    // own at that host path, created readable by the owner alone.
    bool Put_PKey(PKey const& key, char const* private_file = nullptr);

    // The key names are indexed by: two names with one key are one name to the database.
    static int Name_Key(char const* name);

protected:
    INIEntry* Find_Entry_In(INISection const* section, char const* entry) const;
    INISection const* Cached_Section(char const* section) const;
    void Forget_Cache() const;
    int Time_Value(char const* section, char const* entry, int defvalue) const;
    bool Time_Put(char const* section, char const* entry, int ticks);

#if TV2_EDITION_QM
    mutable char const* LastSectionName = nullptr;
    mutable INISection* LastSection = nullptr;
#endif
    List<INISection*> SectionList;
    IndexClass<int, INISection*> SectionIndex;
    CommentLine* EndComments = nullptr;
    TextArena Arena; // what the last fresh loads created; released when everything is cleared
};
