// The save summary's two forms. Streams are read as outside data: every text is bounded by what
// the set form could have carried, so a crafted stream never reads on without end.
#include "save/saveversioninfo.h"

#include <cstdlib>
#include <cstring>

#include "com/com.h"
#include "stringapiset.h"
#include "winnls.h"

namespace {

// Writes and reads a save's summary in two forms: properties of the summary information set, and
// one named stream per value. Save writes the set when the storage offers one and then the
// streams, while Load prefers the set and turns to the streams only if the set's first value
// cannot be read. Texts travel as wide characters in both forms, and the 8-bit ones are widened on
// the way out and narrowed on the way in. Every helper opens, uses and releases its set or stream
// within one call, as each is opened for exclusive use.
constexpr DWORD OPEN_MODE = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Used only after opening the set has failed. STGM_CREATE lets the new set take the place of one
// that exists but could not be opened.
constexpr DWORD CREATE_MODE = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr int CARRIED = SaveVersionInfo::CARRIED_TEXT;

struct StreamName {
    int Id;
    WCHAR const* Name;
};

// The names serve the stream form only; in the property form the id itself is the key. A stream is
// found again by its name, so changing one here makes existing saves lose that value.
StreamName const StreamNames[] = {
    {SaveVersionInfo::ID_SCENARIO_DESCRIPTION, u"Scenario Description"},
    {SaveVersionInfo::ID_PLAYER_HOUSE, u"Player House"},
    {SaveVersionInfo::ID_VERSION, u"Version"},
    {SaveVersionInfo::ID_INTERNAL_VERSION, u"Internal Version"},
    {SaveVersionInfo::ID_START_TIME, u"Start Time"},
    {SaveVersionInfo::ID_LAST_TIME, u"Last Save Time"},
    {SaveVersionInfo::ID_PLAY_TIME, u"Play Time"},
    {SaveVersionInfo::ID_EXECUTABLE_NAME, u"Executable Name"},
    {SaveVersionInfo::ID_PLAYER_NAME, u"Player Name"},
    {SaveVersionInfo::ID_PLAYER_NAME2, u"Player Name2"},
    {SaveVersionInfo::ID_SCENARIO_NUMBER, u"Scenario Number"},
    {SaveVersionInfo::ID_CAMPAIGN, u"Campaign"},
    {SaveVersionInfo::ID_GAME_TYPE, u"GameType"},
};

// The limit is tested before the unit is read, so a text without a zero is never read beyond it;
// the result is then the limit itself.
int Wide_Length(WCHAR const* text, int limit) {
    int n = 0;
    while (n < limit && text[n] != 0) n++;
    return n;
}

// Copies at most capacity - 1 units and always terminates.
void Copy_Wide(WCHAR* to, int capacity, WCHAR const* from) {
    // With capacity 4, "Hello" is stored as "Hel" and a zero. A null source gives an empty text.
    // The capacity must be at least 1, as the terminator is written in any case.
    int const n = from ? Wide_Length(from, capacity - 1) : 0;
    if (n) std::memcpy(to, from, size_t(n) * sizeof(WCHAR));
    to[n] = 0;
}

// The 8-bit twin of Copy_Wide, with the same rules for null, length and capacity.
void Copy_Narrow(char* to, int capacity, char const* from) {
    int n = 0;
    if (from)
        while (n < capacity - 1 && from[n] != 0) n++;
    if (n) std::memcpy(to, from, size_t(n));
    to[n] = 0;
}

// An 8-bit text as the summary carries it: at most CARRIED - 1 characters, terminated.
void Widen(WCHAR (&to)[CARRIED], char const* from) {
    int n = 0;
    if (from)
        while (n < CARRIED - 1 && from[n] != 0) n++;
    // Given an explicit length, the conversion writes no terminator, hence the next line. An empty
    // text skips the call, because a length of 0 is an error to it and not an empty result.
    int const made = n ? MultiByteToWideChar(CP_ACP, 0, from, n, to, CARRIED - 1) : 0;
    // A failed conversion returns 0, which leaves an empty text instead of whatever the buffer
    // held.
    to[made > 0 && made <= CARRIED - 1 ? made : 0] = 0;
}

// A carried text back in 8 bits, then cut to its field.
void Narrow(char* to, int capacity, WCHAR const* from) {
    // Converted at full length first and cut afterwards, because `capacity` counts 8-bit
    // characters and their number is known only after the conversion. If the conversion fails, the
    // result is empty.
    char narrow[CARRIED];
    int const n = Wide_Length(from, CARRIED - 1);
    int const made = n ? WideCharToMultiByte(CP_ACP, 0, from, n, narrow, CARRIED - 1, nullptr, nullptr) : 0;
    narrow[made > 0 && made <= CARRIED - 1 ? made : 0] = 0;
    Copy_Narrow(to, capacity, narrow);
}

PROPSPEC Property_Key(int id) {
    PROPSPEC key{};
    // Tells the property storage that the key is a number and not a name.
    key.ulKind = PRSPEC_PROPID;
    key.propid = PROPID(id);
    return key;
}

// The set is opened or created anew for each property, so the first write to a fresh storage
// creates it and the later ones find it.
HRESULT Write_Property(IPropertySetStorage* sets, int id, PROPVARIANT const& value) {
    if (sets == nullptr) return E_POINTER;
    IPropertyStorage* set = nullptr;
    HRESULT result = sets->Open(FMTID_SummaryInformation, OPEN_MODE, &set);
    if (FAILED(result) || set == nullptr) {
        // A failed or empty open is answered by creating the set; only the result of the creation
        // is then reported.
        set = nullptr;
        result = sets->Create(FMTID_SummaryInformation, nullptr, 0, CREATE_MODE, &set);
        if (FAILED(result)) return result;
        if (set == nullptr) return E_FAIL;
    }
    PROPSPEC const key = Property_Key(id);
    // The 2 is the lowest id the call may give to properties passed by name. These are passed by
    // id, so it assigns none.
    result = set->WriteMultiple(1, &key, &value, 2);
    // Released whether or not the write worked: the set is open exclusively, and the next property
    // could not open it otherwise.
    set->Release();
    return result;
}

// Reads one property into `value`; the caller frees a text it receives.
HRESULT Read_Property(IPropertySetStorage* sets, int id, PROPVARIANT& value) {
    // Cleared before any return, so that callers can hand the variant to Clear_Property even after
    // a failure.
    std::memset(&value, 0, sizeof value);
    if (sets == nullptr) return E_POINTER;
    IPropertyStorage* set = nullptr;
    HRESULT result = sets->Open(FMTID_SummaryInformation, OPEN_MODE, &set);
    if (FAILED(result)) return result;
    if (set == nullptr) return E_FAIL;
    PROPSPEC const key = Property_Key(id);
    // By the COM contract a property that is not in the set gives S_FALSE, a success code, and an
    // empty variant. The loaders therefore test the kind and do not rely on the result alone.
    result = set->ReadMultiple(1, &key, &value);
    set->Release();
    return result;
}

// Only for variants filled by Read_Property: those built for writing borrow their text and must
// not come here. The zeroing makes a second call harmless.
void Clear_Property(PROPVARIANT& value) {
    if (value.vt == VT_LPWSTR) std::free(value.pwszVal);
    if (value.vt == VT_LPSTR) std::free(value.pszVal);
    std::memset(&value, 0, sizeof value);
}

// The wide text of a variant cut to the carried length; empty for any other kind.
void Carried_Text(PROPVARIANT const& value, WCHAR (&text)[CARRIED]) {
    if (value.vt == VT_LPWSTR && value.pwszVal != nullptr)
        Copy_Wide(text, CARRIED, value.pwszVal);
    else
        text[0] = 0;
}

// Shared by the text, number and time writers. The element type goes along to typed_write, so
// callers pass a typed pointer and not plain bytes.
template <class T> HRESULT Write_Stream(IStorage* storage, int id, T const* bytes, ULONG size) {
    if (storage == nullptr) return E_POINTER;
    WCHAR const* name = SaveVersionInfo::Stream_Name_From_ID(id);
    if (name == nullptr) return E_INVALIDARG;
    IStream* stream = nullptr;
    // The mode lacks STGM_CREATE, so by the COM rules a stream that already has this name makes
    // the call fail and is not replaced. Save thus expects a storage without these streams.
    HRESULT result = storage->CreateStream(name, OPEN_MODE, 0, 0, &stream);
    if (FAILED(result)) return result;
    if (stream == nullptr) return E_FAIL;
    ULONG put = 0;
    result = tv2port::typed_write(stream, bytes, size, &put);
    // A write that reports success but took fewer bytes counts as a failure, and then nothing is
    // committed.
    if (SUCCEEDED(result) && put != size) result = E_FAIL;
    if (SUCCEEDED(result)) result = stream->Commit(0);
    stream->Release();
    return result;
}

// On every failure `stream` is null and there is nothing to release; on S_OK the caller must
// release it.
HRESULT Open_Stream(IStorage* storage, int id, IStream*& stream) {
    stream = nullptr;
    if (storage == nullptr) return E_POINTER;
    WCHAR const* name = SaveVersionInfo::Stream_Name_From_ID(id);
    if (name == nullptr) return E_INVALIDARG;
    // COM storages allow a stream to be opened only with exclusive sharing, even for reading.
    HRESULT const result = storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream);
    if (FAILED(result)) {
        stream = nullptr;
        return result;
    }
    return stream ? S_OK : E_FAIL;
}

// A value of exactly `size` bytes; a stream that ends before it is damaged.
template <class T> HRESULT Read_Stream(IStorage* storage, int id, T* value, ULONG size) {
    IStream* stream = nullptr;
    HRESULT result = Open_Stream(storage, id, stream);
    if (FAILED(result)) return result;
    ULONG got = 0;
    result = tv2port::typed_read(stream, value, size, &got);
    stream->Release();
    if (FAILED(result)) return result;
    return got == size ? S_OK : E_FAIL;
}

// A stream text two bytes at a time up to its zero, never past the carried length.
HRESULT Read_Stream_Text(IStorage* storage, int id, WCHAR (&text)[CARRIED]) {
    text[0] = 0;
    IStream* stream = nullptr;
    HRESULT result = Open_Stream(storage, id, stream);
    if (FAILED(result)) return result;
    // Stands unless a zero is met: a stream that ends early and a text without a zero in its first
    // CARRIED units both fail. The longest text accepted is CARRIED - 1 units and its zero.
    result = E_FAIL;
    for (int i = 0; i < CARRIED; i++) {
        unsigned short unit = 0;
        ULONG got = 0;
        HRESULT const read = tv2port::typed_read(stream, &unit, sizeof unit, &got);
        if (FAILED(read)) {
            result = read;
            break;
        }
        if (got != sizeof unit) break;
        text[i] = WCHAR(unit);
        if (unit == 0) {
            result = S_OK;
            break;
        }
    }
    stream->Release();
    // Drops what was read before the failure; it may have no terminator.
    if (FAILED(result)) text[0] = 0;
    return result;
}

} // namespace

// Load stores a value only once it has been read, so after a failed load into a new object the
// members not reached still hold these defaults.
SaveVersionInfo::SaveVersionInfo()
    : InternalVersion(0), Version(0), ScenarioDescription{}, PlayerHouse{}, CampaignNumber(-1),
      ScenarioNumber(0), UnknownString{}, PlayerName{}, ExecutableName{}, StartTime{}, PlayTime{}, LastTime{},
      GameType(0) {}

// This and the setters below cut the text to its array and always terminate it; null empties the
// member.
void SaveVersionInfo::Set_Scenario_Description(WCHAR const* text) {
    Copy_Wide(ScenarioDescription, DESCRIPTION_SIZE, text);
}

void SaveVersionInfo::Set_Player_House(WCHAR const* text) {
    Copy_Wide(PlayerHouse, HOUSE_SIZE, text);
}

void SaveVersionInfo::Set_Unknown_String(char const* text) {
    Copy_Narrow(UnknownString, UNKNOWN_SIZE, text);
}

void SaveVersionInfo::Set_Player_Name(char const* text) {
    Copy_Narrow(PlayerName, PLAYER_NAME_SIZE, text);
}

void SaveVersionInfo::Set_Executable_Name(char const* text) {
    Copy_Narrow(ExecutableName, EXECUTABLE_SIZE, text);
}

// The result points to a literal and is never freed. For an unknown id it is null, which
// Write_Stream and Open_Stream turn into E_INVALIDARG.
WCHAR const* SaveVersionInfo::Stream_Name_From_ID(int id) {
    for (StreamName const& row : StreamNames)
        if (row.Id == id) return row.Name;
    return nullptr;
}

HRESULT SaveVersionInfo::Save_String_Set(IPropertySetStorage* sets, int id, WCHAR const* text) {
    PROPVARIANT value{};
    value.vt = VT_LPWSTR;
    // The variant has no const text pointer, hence the cast. The text is only lent for the call,
    // so the variant is not cleared afterwards. Null is written as an empty text.
    value.pwszVal = const_cast<WCHAR*>(text ? text : u"");
    return Write_Property(sets, id, value);
}

// Stored as wide text like the others, cut to CARRIED - 1 characters, so one reader serves both
// kinds.
HRESULT SaveVersionInfo::Save_String_Set(IPropertySetStorage* sets, int id, char const* text) {
    WCHAR wide[CARRIED];
    Widen(wide, text);
    return Save_String_Set(sets, id, wide);
}

HRESULT SaveVersionInfo::Save_Int_Set(IPropertySetStorage* sets, int id, int value) {
    PROPVARIANT variant{};
    // Load_Int_Set accepts this kind only, so the two must change together.
    variant.vt = VT_I4;
    variant.lVal = value;
    return Write_Property(sets, id, variant);
}

HRESULT SaveVersionInfo::Save_Time_Set(IPropertySetStorage* sets, int id, FILETIME const& time) {
    PROPVARIANT variant{};
    variant.vt = VT_FILETIME;
    variant.filetime = time;
    return Write_Property(sets, id, variant);
}

HRESULT SaveVersionInfo::Save_String(IStorage* storage, int id, WCHAR const* text) {
    WCHAR const* from = text ? text : u"";
    int n = 0;
    while (from[n] != 0) n++;
    return Write_Stream(storage, id, reinterpret_cast<unsigned short const*>(from),
                        ULONG(n + 1) * ULONG(sizeof(WCHAR)));
}

HRESULT SaveVersionInfo::Save_String(IStorage* storage, int id, char const* text) {
    WCHAR wide[CARRIED];
    Widen(wide, text);
    return Save_String(storage, id, wide);
}

// The int's bytes are stored as they lie in memory, and Load_Int demands exactly that many back.
HRESULT SaveVersionInfo::Save_Int(IStorage* storage, int id, int value) {
    return Write_Stream(storage, id, &value, ULONG(sizeof value));
}

HRESULT SaveVersionInfo::Save_Time(IStorage* storage, int id, FILETIME const& time) {
    return Write_Stream(storage, id, &time, ULONG(sizeof time));
}

// On failure `text` is left as it was. A property that is not wide text counts as read and gives
// an empty text. The variant is cleared on both paths because it may own memory.
HRESULT SaveVersionInfo::Load_String_Set(IPropertySetStorage* sets, int id, WCHAR* text, int capacity) {
    PROPVARIANT value;
    HRESULT const result = Read_Property(sets, id, value);
    if (SUCCEEDED(result)) {
        WCHAR carried[CARRIED];
        Carried_Text(value, carried);
        Copy_Wide(text, capacity, carried);
    }
    Clear_Property(value);
    return result;
}

// The 8-bit texts are the wide ones narrowed.
HRESULT SaveVersionInfo::Load_String_Set(IPropertySetStorage* sets, int id, char* text, int capacity) {
    // Fetched at the full carried length, so that the cut to `capacity` happens after the
    // narrowing.
    WCHAR carried[CARRIED];
    HRESULT const result = Load_String_Set(sets, id, carried, CARRIED);
    if (SUCCEEDED(result)) Narrow(text, capacity, carried);
    return result;
}

HRESULT SaveVersionInfo::Load_Int_Set(IPropertySetStorage* sets, int id, int* out) {
    PROPVARIANT value;
    HRESULT const result = Read_Property(sets, id, value);
    // A missing property or one of another kind gives 0 and still counts as read.
    if (SUCCEEDED(result)) *out = value.vt == VT_I4 ? int(value.lVal) : 0;
    Clear_Property(value);
    return result;
}

HRESULT SaveVersionInfo::Load_Time_Set(IPropertySetStorage* sets, int id, FILETIME* out) {
    PROPVARIANT value;
    HRESULT const result = Read_Property(sets, id, value);
    // As with the numbers, another kind gives a zero time and no failure.
    if (SUCCEEDED(result)) *out = value.vt == VT_FILETIME ? value.filetime : FILETIME{};
    Clear_Property(value);
    return result;
}

// The text is read whole into a local first, so a damaged stream leaves the caller's text
// unchanged.
HRESULT SaveVersionInfo::Load_String(IStorage* storage, int id, WCHAR* text, int capacity) {
    WCHAR carried[CARRIED];
    HRESULT const result = Read_Stream_Text(storage, id, carried);
    if (SUCCEEDED(result)) Copy_Wide(text, capacity, carried);
    return result;
}

HRESULT SaveVersionInfo::Load_String(IStorage* storage, int id, char* text, int capacity) {
    WCHAR carried[CARRIED];
    HRESULT const result = Load_String(storage, id, carried, CARRIED);
    if (SUCCEEDED(result)) Narrow(text, capacity, carried);
    return result;
}

HRESULT SaveVersionInfo::Load_Int(IStorage* storage, int id, int* out) {
    // A local takes the bytes, so a short stream cannot leave a half-written number in the
    // caller's variable.
    int value = 0;
    HRESULT const result = Read_Stream(storage, id, &value, ULONG(sizeof value));
    if (SUCCEEDED(result)) *out = value;
    return result;
}

HRESULT SaveVersionInfo::Load_Time(IStorage* storage, int id, FILETIME* out) {
    FILETIME value{};
    HRESULT const result = Read_Stream(storage, id, &value, ULONG(sizeof value));
    if (SUCCEEDED(result)) *out = value;
    return result;
}

// The order is fixed and the first failure skips all that follows, within either form.
HRESULT SaveVersionInfo::Save(IStorage* storage) {
    if (storage == nullptr) return E_POINTER;
    IPropertySetStorage* sets = nullptr;
    // A storage without property sets is no error: the summary is then carried by the streams
    // alone.
    if (SUCCEEDED(storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets))) &&
        sets != nullptr) {
        HRESULT result = S_OK;
        if (SUCCEEDED(result)) result = Save_String_Set(sets, ID_SCENARIO_DESCRIPTION, ScenarioDescription);
        if (SUCCEEDED(result)) result = Save_String_Set(sets, ID_PLAYER_HOUSE, PlayerHouse);
        if (SUCCEEDED(result)) result = Save_Int_Set(sets, ID_VERSION, Version);
        if (SUCCEEDED(result)) result = Save_Int_Set(sets, ID_INTERNAL_VERSION, InternalVersion);
        if (SUCCEEDED(result)) result = Save_Time_Set(sets, ID_START_TIME, StartTime);
        if (SUCCEEDED(result)) result = Save_Time_Set(sets, ID_LAST_TIME, LastTime);
        if (SUCCEEDED(result)) result = Save_Time_Set(sets, ID_PLAY_TIME, PlayTime);
        if (SUCCEEDED(result)) result = Save_String_Set(sets, ID_EXECUTABLE_NAME, ExecutableName);
        if (SUCCEEDED(result)) result = Save_String_Set(sets, ID_PLAYER_NAME, PlayerName);
        // The same name goes out under both player name ids; Load reads only the first.
        if (SUCCEEDED(result)) result = Save_String_Set(sets, ID_PLAYER_NAME2, PlayerName);
        if (SUCCEEDED(result)) result = Save_Int_Set(sets, ID_SCENARIO_NUMBER, ScenarioNumber);
        if (SUCCEEDED(result)) result = Save_Int_Set(sets, ID_CAMPAIGN, CampaignNumber);
        if (SUCCEEDED(result)) result = Save_Int_Set(sets, ID_GAME_TYPE, GameType);
        // Reached after a failure as well, because the chain above skips calls and does not
        // return.
        sets->Release();
        // A set that was offered but could not be written fails the whole save before any stream
        // is made.
        if (FAILED(result)) return result;
    }
    HRESULT result = S_OK;
    if (SUCCEEDED(result)) result = Save_String(storage, ID_SCENARIO_DESCRIPTION, ScenarioDescription);
    if (SUCCEEDED(result)) result = Save_String(storage, ID_PLAYER_HOUSE, PlayerHouse);
    if (SUCCEEDED(result)) result = Save_Int(storage, ID_VERSION, Version);
    if (SUCCEEDED(result)) result = Save_Int(storage, ID_INTERNAL_VERSION, InternalVersion);
    if (SUCCEEDED(result)) result = Save_Time(storage, ID_START_TIME, StartTime);
    if (SUCCEEDED(result)) result = Save_Time(storage, ID_LAST_TIME, LastTime);
    if (SUCCEEDED(result)) result = Save_Time(storage, ID_PLAY_TIME, PlayTime);
    if (SUCCEEDED(result)) result = Save_String(storage, ID_EXECUTABLE_NAME, ExecutableName);
    if (SUCCEEDED(result)) result = Save_String(storage, ID_PLAYER_NAME, PlayerName);
    if (SUCCEEDED(result)) result = Save_String(storage, ID_PLAYER_NAME2, PlayerName);
    if (SUCCEEDED(result)) result = Save_Int(storage, ID_SCENARIO_NUMBER, ScenarioNumber);
    if (SUCCEEDED(result)) result = Save_Int(storage, ID_CAMPAIGN, CampaignNumber);
    if (SUCCEEDED(result)) result = Save_Int(storage, ID_GAME_TYPE, GameType);
    // Turns other success codes into a plain S_OK.
    return FAILED(result) ? result : S_OK;
}

// Fields are filled one after another, so a failure midway leaves those already read changed. The
// object is complete only when S_OK comes back.
HRESULT SaveVersionInfo::Load(IStorage* storage) {
    if (storage == nullptr) return E_POINTER;
    IPropertySetStorage* sets = nullptr;
    // Resets the pointer in case the failed query left something in it; the test below relies on
    // null.
    if (FAILED(storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets))))
        sets = nullptr;
    HRESULT result = E_FAIL;
    if (sets != nullptr) {
        // The description decides which form is used. If it can be read, the rest must come from
        // the set as well, and a later failure is final. If not, the set is given up and the
        // streams are tried from the start.
        result = Load_String_Set(sets, ID_SCENARIO_DESCRIPTION, ScenarioDescription, DESCRIPTION_SIZE);
        if (SUCCEEDED(result)) {
            if (SUCCEEDED(result)) result = Load_String_Set(sets, ID_PLAYER_HOUSE, PlayerHouse, HOUSE_SIZE);
            if (SUCCEEDED(result)) result = Load_Int_Set(sets, ID_VERSION, &Version);
            if (SUCCEEDED(result)) result = Load_Int_Set(sets, ID_INTERNAL_VERSION, &InternalVersion);
            if (SUCCEEDED(result)) result = Load_Time_Set(sets, ID_START_TIME, &StartTime);
            if (SUCCEEDED(result)) result = Load_Time_Set(sets, ID_LAST_TIME, &LastTime);
            if (SUCCEEDED(result)) result = Load_Time_Set(sets, ID_PLAY_TIME, &PlayTime);
            if (SUCCEEDED(result))
                result = Load_String_Set(sets, ID_EXECUTABLE_NAME, ExecutableName, EXECUTABLE_SIZE);
            if (SUCCEEDED(result))
                result = Load_String_Set(sets, ID_PLAYER_NAME, PlayerName, PLAYER_NAME_SIZE);
            if (SUCCEEDED(result)) result = Load_Int_Set(sets, ID_SCENARIO_NUMBER, &ScenarioNumber);
            if (SUCCEEDED(result)) result = Load_Int_Set(sets, ID_CAMPAIGN, &CampaignNumber);
            if (SUCCEEDED(result)) result = Load_Int_Set(sets, ID_GAME_TYPE, &GameType);
            sets->Release();
            return FAILED(result) ? result : S_OK;
        }
        sets->Release();
    }
    // Reached when the storage has no property sets or the set did not give the description. The
    // result of the set attempt is overwritten here and does not count.
    result = Load_String(storage, ID_SCENARIO_DESCRIPTION, ScenarioDescription, DESCRIPTION_SIZE);
    if (SUCCEEDED(result)) result = Load_String(storage, ID_PLAYER_HOUSE, PlayerHouse, HOUSE_SIZE);
    if (SUCCEEDED(result)) result = Load_Int(storage, ID_VERSION, &Version);
    if (SUCCEEDED(result)) result = Load_Int(storage, ID_INTERNAL_VERSION, &InternalVersion);
    if (SUCCEEDED(result)) result = Load_Time(storage, ID_START_TIME, &StartTime);
    if (SUCCEEDED(result)) result = Load_Time(storage, ID_LAST_TIME, &LastTime);
    if (SUCCEEDED(result)) result = Load_Time(storage, ID_PLAY_TIME, &PlayTime);
    if (SUCCEEDED(result)) result = Load_String(storage, ID_EXECUTABLE_NAME, ExecutableName, EXECUTABLE_SIZE);
    if (SUCCEEDED(result)) result = Load_String(storage, ID_PLAYER_NAME, PlayerName, PLAYER_NAME_SIZE);
    if (SUCCEEDED(result)) result = Load_Int(storage, ID_SCENARIO_NUMBER, &ScenarioNumber);
    if (SUCCEEDED(result)) result = Load_Int(storage, ID_CAMPAIGN, &CampaignNumber);
    if (SUCCEEDED(result)) result = Load_Int(storage, ID_GAME_TYPE, &GameType);
    return FAILED(result) ? result : S_OK;
}
