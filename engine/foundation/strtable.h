// The game's text, looked up by label in the string file of the player's data (and, in the
// base edition, its plain-text form), with the wide and narrow helpers used around it.
#pragma once

#include <windows.h>

// A fixed underlying type: the language comes from the file and may be any value.
enum CSFLanguages : int {
    CSF_US = 0,
    CSF_UK = 1,
    CSF_GERMAN = 2,
    CSF_FRENCH = 3,
    CSF_SPANISH = 4,
    CSF_ITALIAN = 5,
    CSF_JAPANESE = 6,
    CSF_JABBERWOCKIE = 7,
    CSF_KOREAN = 8,
    CSF_CHINESE = 9,
    CSF_UNKNOWN = 10,
};

struct CSFLanguageType {
    int Language;
    char const* Name;
    char const* Code;
    char const* Letter;
};

struct CSFLabelType {
    enum { LABEL_NAME_MAX = 31 };
    char Name[LABEL_NAME_MAX + 1];
    int ValueCount;
    int FirstValue;
};

// The table's statics carry the base edition's own names there and the expansion's here.
#if TV2_EDITION_QM
#define STRING_TABLE_NAME(expansion, base) expansion
#else
#define STRING_TABLE_NAME(expansion, base) base
#endif

// Called after a string file has loaded, for texts that follow the language; null for none.
extern void (*StringTable_Loaded_Hook)();
// A further call after each load, in the order added (at most eight); false when none is free.
bool Add_StringTable_Loaded_Hook(void (*hook)());

class StringTable {
public:
    static bool LoadFile(char const* name);
    static bool ReadFile(char const* csfName);
    static WCHAR const* LoadString(char const* label, char** extra = nullptr, char const* file = "",
                                   int line = 0);
    static void Unload();
    static bool Is_Initialized() { return STRING_TABLE_NAME(IsLoaded, StringsLoaded); }
    static CSFLanguageType const* GetLanguage(CSFLanguages language);
    static char const* GetLanguageName(CSFLanguages language);
    static char* Reverse_String(char* first, char* last);

    static CSFLabelType* STRING_TABLE_NAME(Labels, StringLabels);
    static WCHAR** STRING_TABLE_NAME(Values, StringValues);
    static char** STRING_TABLE_NAME(ExtraValues, StringExtraValues);
    static int STRING_TABLE_NAME(LabelCount, StringLabelCount);
    static int STRING_TABLE_NAME(ValueCount, StringValueCount);
    static CSFLanguages STRING_TABLE_NAME(Language, StringLanguage);
    static bool STRING_TABLE_NAME(IsLoaded, StringsLoaded);
    static char const* STRING_TABLE_NAME(FileName, StringFileName);
    static int MaxLabelLen;
    static int LastLoadedString;
};

extern CSFLanguageType const Languages[11];
extern int StrOption;
extern int JabberOption;

bool Is_Language_English();
int Set_Jabber_Option(int value);
int Set_Str_Option(int value);
int Get_Jabber_Option();
int Get_Str_Option();

char const* Wide_To_Narrow(WCHAR const* text);
WCHAR const* Narrow_To_Wide(char const* text);
void WideToCharString(char* dst, WCHAR const* src, int count);
void Char_To_Wide(WCHAR* dst, char const* src, int count);
bool Is_Narrow_Text(WCHAR const* text);

// A message box with 16-bit texts, shown in the 8-bit code page; returns the answer (IDYES, IDNO,
// IDOK ...). Texts longer than the box's buffers (5119 and 2047 characters) are cut.
int Wide_Message_Box(HWND window, WCHAR const* text, WCHAR const* title, UINT style);
