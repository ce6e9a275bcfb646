// Reads the campaign map-selection file of one side: stages, selections, animations and sounds.
#include "screens/mapchoice.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/hxfile.h"
#include "files/ini.h"
#include "foundation/debugline.h"
#include "foundation/strtable.h"
#include "sound/audio.h"

namespace {

// Values are read as 8-bit text of at most this many characters.
constexpr int VALUE_LENGTH = 1024;

// Comma-separated fields; a run of commas is one separator, so no field is empty.
template <class C> std::vector<std::basic_string<C>> Fields(C const* value) {
    std::vector<std::basic_string<C>> fields;
    std::basic_string<C> field;
    for (C const* p = value; *p != C(0); ++p) {
        // A comma ends a field only if something was collected, so "3,,10," gives "3" and "10". An
        // omitted value therefore doesn't hold its place: the fields after it move down by one.
        if (*p == C(',')) {
            if (!field.empty()) fields.push_back(field);
            field.clear();
        } else {
            field.push_back(*p);
        }
    }
    // The last field has no comma after it and is added here. An empty value, or one of commas
    // alone, gives an empty vector, which callers test before using field 0.
    if (!field.empty()) fields.push_back(field);
    return fields;
}

// Decimal text by the C library's rules, held to the range of an int.
int Number(std::string const& text) {
    // strtol skips leading white space and stops at the first character that isn't a digit, so
    // "12abc" reads as 12 and "abc" as 0. The bounds matter where long is wider than int;
    // elsewhere strtol has already saturated.
    long const value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

int Number(std::u16string const& text) {
    std::string narrow;
    // Plain truncation could turn a wide character into a digit: 0x0131 would become 0x31, "1". As
    // '?' it ends the number instead.
    for (char16_t c : text) narrow.push_back(c < 128 ? char(c) : '?');
    return Number(narrow);
}

std::string Value(INIClass const& ini, char const* section, char const* key) {
    // The buffer starts zeroed and its last byte is set to zero again after the read, so building
    // the string always stops inside it. The result has at most 1023 characters.
    char buffer[VALUE_LENGTH] = {};
    ini.Get_String(section, key, "", buffer, sizeof(buffer));
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

std::string Key(int number) {
    return std::to_string(number);
}

// For lists that own what they point to. The objects go first, then the pointers, so a second call
// finds nothing to delete twice.
template <class T> void Delete_All(DynamicVectorClass<T*>& list) {
    for (int i = 0; i < list.Count(); ++i) delete list[i];
    list.Clear();
}

bool Same_Ignoring_Case(Wstring const& a, Wstring const& b) {
    Wstring const left = a.toLower();
    Wstring const right = b.toLower();
    return std::strcmp(left.text(), right.text()) == 0;
}

// The value is a count followed by X,Y pairs. "2,100,50,200" adds (100,50) and (200,-1): a
// coordinate with no field stays -1, and the count, not the number of fields, decides how many
// points are added.
void Read_Targets(MapStage& stage, std::string const& value, char const* section) {
    std::vector<std::string> const fields = Fields(value.c_str());
    if (fields.empty()) return;
    int count = Number(fields[0]);
    if (count <= 0) return;
    if (count > MapChoice::MAX_TARGETS) {
        std::fprintf(stderr, "mapsel: %s names %d targets; %d are read\n", section, count,
                     int(MapChoice::MAX_TARGETS));
        count = MapChoice::MAX_TARGETS;
    }
    for (int i = 0; i < count; ++i) {
        size_t const x = 1 + size_t(i) * 2;
        Point2D point{-1, -1};
        if (x < fields.size()) point.X = Number(fields[x]);
        if (x + 1 < fields.size()) point.Y = Number(fields[x + 1]);
        stage.Targets.Add(point);
    }
}

void Read_Text(MapStage& stage, std::string const& value) {
    std::u16string wide;
    // Going through unsigned char keeps bytes above 127 from being sign-extended where char is
    // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : value) wide.push_back(char16_t(static_cast<unsigned char>(c)));
    std::vector<std::u16string> const fields = Fields(wide.c_str());
    auto* entry = new MSTextEntry;
    if (fields.size() > 0) entry->Param1 = Number(fields[0]);
    if (fields.size() > 1) entry->Param2 = Number(fields[1]);
    if (fields.size() > 2) entry->Param3 = Number(fields[2]);
    if (fields.size() > 3) entry->Text = reinterpret_cast<WCHAR const*>(fields[3].c_str());
    // Once added, the entry belongs to the stage, whose destructor deletes it. If the list refuses
    // it, nobody else holds it, so it's deleted here.
    if (!stage.Texts.Add(entry)) delete entry;
}

// Never returns null. The caller owns the new stage until a list accepts it.
MapStage* Read_Stage(INIClass const& ini, char const* section) {
    auto* stage = new MapStage;
    stage->Name = section;
    stage->Scenario = Value(ini, section, "Scenario").c_str();
    std::string const description = Value(ini, section, "Description");
    // The file holds a string table label here, not the text itself, and an absent label is never
    // looked up.
    if (!description.empty()) stage->Description = StringTable::LoadString(description.c_str());
    stage->VoiceOver = Value(ini, section, "VoiceOver").c_str();
    stage->MapVQ = Value(ini, section, "MapVQ").c_str();
    std::vector<std::string> const overlays = Fields(Value(ini, section, "Overlays").c_str());
    if (overlays.size() > 0) stage->Overlay1 = overlays[0].c_str();
    if (overlays.size() > 1) stage->Overlay2 = overlays[1].c_str();
    // Only two overlay names are kept, so the count is held to match them: three names in the file
    // still give 2.
    stage->OverlayCount = overlays.size() > 2 ? 2 : int(overlays.size());
    stage->ClickMap = Value(ini, section, "ClickMap").c_str();
    for (int i = 1; i <= MapChoice::TEXT_KEYS; ++i) {
        std::string const text = Value(ini, section, ("Text" + Key(i)).c_str());
        if (!text.empty()) Read_Text(*stage, text);
    }
    Read_Targets(*stage, Value(ini, section, "Targets"), section);
    // Unlike the stage list, this one may have gaps. Keys 1 and 3 alone give list positions 0 and
    // 1 but Index values 1 and 3, so Index must not be used as a position.
    for (int i = 0; i <= MapChoice::MAX_SELECTION_KEY; ++i) {
        std::string const name = Value(ini, section, Key(i).c_str());
        if (name.empty()) continue;
        auto* selection = new MapSelection;
        selection->Name = name.c_str();
        selection->Index = i;
        if (!stage->Selections.Add(selection)) delete selection;
    }
    return stage;
}

// The entry of a sound key; no name when it makes no sound.
MSSfxEntry* Read_Sound(char const* key, std::string const& value) {
    auto* entry = new MSSfxEntry;
    if (!AudioDeviceAvailable()) return entry;
    std::vector<std::string> const fields = Fields(value.c_str());
    if (fields.size() > 1) {
        int percent = Number(fields[1]);
        percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        // Multiplying before dividing keeps the fraction until the end: 50 percent gives 12750 /
        // 100 = 127. Without a second field the entry keeps its initial volume.
        entry->Volume = percent * 255 / 100;
    }
    // A volume of zero leaves the entry nameless, which tells Initialize to discard it.
    if (entry->Volume >= 1 && !fields.empty()) entry->Name = key;
    return entry;
}

} // namespace

char const* Map_Selection_File_Name() {
#if TV2_EDITION_QM
    return "MAPSELMD.INI";
#else
    return "MAPSEL.INI";
#endif
}

MapStage::MapStage() : OverlayCount(0) {
    Targets.Set_Growth_Step(10);
    Texts.Set_Growth_Step(10);
    Selections.Set_Growth_Step(10);
}

// Texts and Selections hold owned pointers; Targets holds points by value, so clearing it is
// enough.
MapStage::~MapStage() {
    Delete_All(Texts);
    Delete_All(Selections);
    Targets.Clear();
}

MapSelection* MapStage::Find_Selection_By_Name(char const* name) {
    Wstring const wanted(name);
    for (int i = 0; i < Selections.Count(); ++i) {
        if (Same_Ignoring_Case(Selections[i]->Name, wanted)) return Selections[i];
    }
    return nullptr;
}

#if !TV2_EDITION_QM
Wstring MapStage::Find_Selection_By_Index(int index) {
    // Only the low eight bits are compared, so an index of 257 matches a selection whose Index is
    // 1. The first match in the list wins, and no match gives an empty name.
    for (int i = 0; i < Selections.Count(); ++i) {
        if ((Selections[i]->Index & 0xFF) == (index & 0xFF)) return Selections[i]->Name;
    }
    return Wstring("");
}
#endif

MapChoice::MapChoice() : TextRect(0, 0, 640, 400) {
    Stages.Set_Growth_Step(10);
    Anims.Set_Growth_Step(10);
    Sounds.Set_Growth_Step(10);
}

MapChoice::~MapChoice() {
    Deinit();
}

// Run by the destructor and at the start of each Initialize. Stages, selections and sounds handed
// out earlier by the Find methods are deleted here, so callers must not keep them across a reload.
void MapChoice::Deinit() {
    Delete_All(Sounds);
    Delete_All(Anims);
    Delete_All(Stages);
    TextRect = TRect<int>(0, 0, 640, 400);
}

// The side's name is the section that lists its stages and names its animation and sound sections.
// A false return leaves the lists empty; missing animations or sounds don't make it fail.
bool MapChoice::Initialize(Wstring const& side) {
    Deinit();
    char const* const file_name = Map_Selection_File_Name();
    HXFileClass file(file_name);
    INIClass ini;
    if (!file.Is_Available() || !ini.Load(file, false)) {
        Debug_Line("Failed to load MAPSEL.INI\n");
        std::fprintf(stderr, "mapsel: %s did not load\n", file_name);
        return false;
    }
    char const* const section = side.text();
    for (int i = 1; i <= MAX_STAGES; ++i) {
        std::string const stage = Value(ini, section, Key(i).c_str());
        // The first missing number ends the list: keys 1, 2 and 4 give two stages.
        if (stage.empty()) break;
        MapStage* const read = Read_Stage(ini, stage.c_str());
        if (!Stages.Add(read)) delete read;
    }
    if (Stages.Count() == 0) {
        Debug_Line("MapSelect: There isn't any stages!\n");
        std::fprintf(stderr, "mapsel: %s has no stages for side %s\n", file_name, section);
        return false;
    }
    std::string const anims = Value(ini, section, "Anims");
    if (!anims.empty()) {
        std::vector<std::string> const rect = Fields(Value(ini, anims.c_str(), "TextRect").c_str());
        // Fields missing from the rectangle keep the defaults that Deinit has just restored, so
        // "10,20" moves it and leaves it 640 by 400.
        if (rect.size() > 0) TextRect.X = Number(rect[0]);
        if (rect.size() > 1) TextRect.Y = Number(rect[1]);
        if (rect.size() > 2) TextRect.Width = Number(rect[2]);
        if (rect.size() > 3) TextRect.Height = Number(rect[3]);
        Palette = Value(ini, anims.c_str(), "Palette").c_str();
        for (int i = 1; i <= MAX_ANIMS; ++i) {
            std::vector<std::string> const fields = Fields(Value(ini, anims.c_str(), Key(i).c_str()).c_str());
            if (fields.empty()) break;
            auto* entry = new MSAnimEntry;
            entry->Name = fields[0].c_str();
            if (fields.size() > 1) entry->Param1 = Number(fields[1]);
            if (fields.size() > 2) entry->Param2 = Number(fields[2]);
            if (fields.size() > 3) entry->Param3 = Number(fields[3]);
            if (!Anims.Add(entry)) delete entry;
        }
    }
    std::string const sounds = Value(ini, section, "Sounds");
    if (AudioDeviceAvailable() && !sounds.empty()) {
        // Sound keys are names rather than running numbers, so the section is walked by entry
        // position and each key is then looked up for its value.
        int const count = ini.Entry_Count(sounds.c_str());
        for (int i = 0; i < count; ++i) {
            char const* const key = ini.Get_Entry(sounds.c_str(), i);
            if (key == nullptr) continue;
            std::string const value = Value(ini, sounds.c_str(), key);
            if (value.empty()) continue;
            MSSfxEntry* const entry = Read_Sound(key, value);
            // The name is tested first, so a silent entry never reaches the list; it and a refused
            // one are both deleted.
            if (entry->Name.length() == 0 || !Sounds.Add(entry)) delete entry;
        }
    }
    return true;
}

MapStage* MapChoice::Find_Stage_By_Name(Wstring const& name) {
    for (int i = 0; i < Stages.Count(); ++i) {
        if (Same_Ignoring_Case(Stages[i]->Name, name)) return Stages[i];
    }
    return nullptr;
}

MapStage* MapChoice::Find_Stage_By_Scenario(Wstring const& scenario) {
    for (int i = 0; i < Stages.Count(); ++i) {
        if (Same_Ignoring_Case(Stages[i]->Scenario, scenario)) return Stages[i];
    }
    return nullptr;
}

MapStage* MapChoice::Find_Stage_By_ID(unsigned short id) {
    // The ID is the stage's position in the list. Being unsigned, it needs only the upper bound
    // checked.
    return id < Stages.Count() ? Stages[id] : nullptr;
}

short MapChoice::Get_Stage_ID(MapStage const* stage) {
    // Compares addresses, not names, so a copy of a stage isn't found and gives -1, as null does.
    for (int i = 0; i < Stages.Count(); ++i) {
        if (Stages[i] == stage) return short(i);
    }
    return -1;
}

MSSfxEntry* MapChoice::Find_Sound(Wstring const& name) {
    if (!AudioDeviceAvailable()) return nullptr;
    for (int i = 0; i < Sounds.Count(); ++i) {
        if (Same_Ignoring_Case(Sounds[i]->Name, name)) return Sounds[i];
    }
    return nullptr;
}
