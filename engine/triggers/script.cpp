// Team scripts: the step records, the script types' sections and lookups, the running copies,
// checksums and saves.
#include "triggers/script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <string>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// Holds team scripts in two halves: shared script types, each a list of up to MAX_MISSIONS steps,
// and running copies that point at a type and keep only their own place in it. Read_All finds or
// makes the types the index section names and fills their steps; Write_All puts them back. A
// running copy starts at -1, so Next_Mission or Set_Line must run before Get_Current_Mission
// yields a step. When a team type dies, Detach shifts the steps that refer to team types by index,
// with TeamTypeDeletions telling one deletion from the next.
GUID CLSID_ScriptTypeClass = {0x42F3A647, 0x0789, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

DynamicVectorClass<ScriptClass*> Scripts;
int TeamTypeDeletions = 0;

static TypeNameIndex<ScriptTypeClass> ScriptTypeClass_Names;
static EitherNameIndex<ScriptTypeClass> ScriptTypeClass_Either;

namespace script_steps {

constexpr char SCRIPTTYPES[] = "ScriptTypes";

// "%d" of the text: digits after an optional sign and blanks, 0 for none; values past the int
// range saturate instead of overflowing.
int Number(char const* text, char const** end) {
    char* stop = nullptr;
    long long const value = std::strtoll(text, &stop, 10);
    if (end != nullptr) *end = stop;
    if (stop == text) return 0;
    return value > 2147483647LL ? 2147483647 : value < -2147483647LL - 1 ? int(-2147483647 - 1) : int(value);
}

} // namespace script_steps

// "18,3" gives step 18 with argument 3, and "18" gives argument 0. For ",4" no digits are read,
// rest stays at the start of the text, and both numbers become 0 in spite of the comma.
void TeamMissionClass::Fill_In(char const* text) {
    if (text == nullptr) return;
    char const* rest = text;
    Mission = script_steps::Number(text, &rest);
    Argument = 0;
    if (rest != text && *rest == ',') Argument = script_steps::Number(rest + 1, nullptr);
}

// The buffer must hold 24 characters: two numbers of up to 11 characters each, the comma and the
// closing null.
int TeamMissionClass::Build_INI_Entry(char* buffer) const {
    if (buffer == nullptr) return 0;
    return std::sprintf(buffer, "%d,%d", Mission, Argument);
}

ScriptTypeClass::ScriptTypeClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, ScriptTypes);
    // The lookup by either name is dropped whenever the list or a name may have changed, or
    // From_Name could answer with an old position.
    ScriptTypeClass_Either.Forget();
    HeapIndex = Entered_Index(this, ScriptTypes);
}

ScriptTypeClass::ScriptTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

ScriptTypeClass::~ScriptTypeClass() {
    Leave_Type_List(this, ScriptTypes, ScriptTypeClass_Names);
    ScriptTypeClass_Either.Forget();
}

HRESULT ScriptTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ScriptTypeClass);
}

RTTIType ScriptTypeClass::Fetch_RTTI() const {
    return RTTI_SCRIPTTYPE;
}

int ScriptTypeClass::Fetch_Object_Size() const {
    return int(sizeof(ScriptTypeClass));
}

int ScriptTypeClass::Fetch_Heap_ID() const {
    return HeapIndex;
}

void ScriptTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(MissionCount);
}

HRESULT ScriptTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT ScriptTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // Other methods index MissionList by this count, so a count from the stream is brought into 0
    // to MAX_MISSIONS before use.
    if (MissionCount < 0 || MissionCount > MAX_MISSIONS) MissionCount = MissionCount < 0 ? 0 : MAX_MISSIONS;
    // The saved index belongs to the list of the session that saved it; the place in the present
    // list replaces it.
    HeapIndex = ScriptTypes.ID(this);
    // Deletions are counted up from 0, so -1 matches none and the first one after a load is
    // handled.
    AdjustedForDeletion = -1;
    return S_OK;
}

// Only the death of a team type matters here. It must still be in TeamTypes at this point, or its
// index cannot be found, and TeamTypeDeletions must already have moved on, or the notice is taken
// for the previous one.
void ScriptTypeClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr || thing->Fetch_RTTI() != RTTI_TEAMTYPE) return;
    // Every team type using the script passes the same deletion on; the steps move once.
    if (AdjustedForDeletion == TeamTypeDeletions) return;
    int index = -1;
    for (int i = 0; i < MissionCount && i < MAX_MISSIONS; i++) {
        TeamMissionClass& step = MissionList[i];
        if (step.Mission != MISSION_CHANGE_TEAM) continue;
        if (index < 0) {
            for (int t = 0; t < TeamTypes.Count(); t++)
                if (static_cast<AbstractClass const*>(TeamTypes[t]) == thing) index = t;
            if (index < 0) return;
        }
        // With team type 4 leaving, argument 6 becomes 5 because the list closes up, 4 becomes 0
        // and 2 stays.
        if (index < step.Argument) {
            step.Argument--;
        } else if (index == step.Argument) {
            step.Argument = 0;
        }
    }
    AdjustedForDeletion = TeamTypeDeletions;
}

bool ScriptTypeClass::Add_Mission(int mission, int argument) {
    if (MissionCount < 0 || MissionCount >= MAX_MISSIONS) return false;
    MissionList[MissionCount].Mission = mission;
    MissionList[MissionCount].Argument = argument;
    MissionCount++;
    return true;
}

bool ScriptTypeClass::Has_Mission(int mission) const {
    for (int i = 0; i < MissionCount && i < MAX_MISSIONS; i++)
        if (MissionList[i].Mission == mission) return true;
    return false;
}

ScriptTypeClass* ScriptTypeClass::From_Name(char const* name) {
    int const at = ScriptTypeClass_Either.Find(ScriptTypes, name);
    return at >= 0 ? ScriptTypes[at] : nullptr;
}

ScriptTypeClass* ScriptTypeClass::From_Given_Name(char const* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < ScriptTypes.Count(); i++)
        if (ScriptTypes[i] != nullptr && strcasecmp(ScriptTypes[i]->Name, name) == 0) return ScriptTypes[i];
    return nullptr;
}

ScriptTypeClass* ScriptTypeClass::Find_Or_Make(char const* name) {
    return TFind_Or_Make(ScriptTypes, ScriptTypeClass_Names, name);
}

void ScriptTypeClass::Read_All(HXINIClass& ini, int scope) {
    using script_steps::SCRIPTTYPES;
    int const count = ini.Entry_Count(SCRIPTTYPES);
    for (int i = 0; i < count; i++) {
        char const* const key = ini.Get_Entry(SCRIPTTYPES, i);
        if (key == nullptr) continue;
        // As long as an identifier holds, so the names the team types give find these.
        char value[AbstractTypeClass::IDNAME_SIZE];
        if (ini.Get_String(SCRIPTTYPES, key, "", value, sizeof value) <= 0) continue;
        ScriptTypeClass* const type = Find_Or_Make(value);
        if (type == nullptr) continue;
        type->Read_INI(ini);
        // Write_All picks scripts by this value, so the last reader to name a script decides which
        // scope writes it.
        type->Scope = scope;
    }
}

bool ScriptTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    bool const result = AbstractTypeClass::Read_INI(ini);
    ScriptTypeClass_Either.Forget();
    if (!result) return result;
    // Starting from zero makes a second read replace the steps instead of adding to them.
    MissionCount = 0;
    for (int i = 0; i < MAX_MISSIONS; i++) {
        char key[sizeof "-2147483648"];
        std::snprintf(key, sizeof key, "%d", i);
        char line[128];
        // A missing number is skipped and the steps close up: keys 0, 1 and 3 fill slots 0, 1 and
        // 2, with a count of 3.
        if (ini.Get_String(IDName, key, "", line, sizeof line) <= 0) continue;
        if (MissionCount >= MAX_MISSIONS) continue;
        MissionList[MissionCount] = TeamMissionClass{};
        MissionList[MissionCount].Fill_In(line);
        MissionCount++;
    }
    return result;
}

bool ScriptTypeClass::Write_INI(HXINIClass& ini) const {
    bool const result = AbstractTypeClass::Write_INI(ini);
    if (!result) return result;
    for (int i = 0; i < MAX_MISSIONS; i++) {
        char key[sizeof "-2147483648"];
        std::snprintf(key, sizeof key, "%d", i);
        if (i < MissionCount) {
            char line[32];
            MissionList[i].Build_INI_Entry(line);
            ini.Put_String(IDName, key, line);
        } else {
            // Keys past the last step are cleared, so a script that shrank from 5 steps to 3 does
            // not read back its old 3 and 4.
            ini.Clear(IDName, key);
        }
    }
    return result;
}

void ScriptTypeClass::Write_All(HXINIClass& ini, int scope) {
    using script_steps::SCRIPTTYPES;
    int const old = ini.Entry_Count(SCRIPTTYPES);
    // The names are gathered before the index is cleared, because it is what tells here which
    // sections belong to scripts that have since been deleted.
    std::vector<std::string> doomed;
    for (int i = 0; i < old; i++) {
        char const* const key = ini.Get_Entry(SCRIPTTYPES, i);
        if (key == nullptr) continue;
        char value[32];
        if (ini.Get_String(SCRIPTTYPES, key, "", value, sizeof value) > 0) doomed.emplace_back(value);
    }
    for (std::string const& name : doomed) ini.Clear(name.c_str());
    ini.Clear(SCRIPTTYPES);
    int n = 0;
    for (int i = 0; i < ScriptTypes.Count(); i++) {
        ScriptTypeClass const* const type = ScriptTypes[i];
        if (type == nullptr || type->Scope != scope) continue;
        char key[16];
        // Numbered by n and not by i, so the index has no gaps where scripts of other scopes were
        // passed over.
        std::snprintf(key, sizeof key, "%d", n++);
        ini.Put_String(SCRIPTTYPES, key, type->IDName);
        type->Write_INI(ini);
    }
}

ScriptClass::ScriptClass(ScriptTypeClass* type) : Type(type), Reserved(0), CurrentMission(-1) {
    Scripts.Add(this);
}

ScriptClass::ScriptClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

ScriptClass::~ScriptClass() {
    Detach_This_From_All(this, true);
    Scripts.Delete(this);
}

HRESULT ScriptClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ScriptClass);
}

RTTIType ScriptClass::Fetch_RTTI() const {
    return RTTI_SCRIPT;
}

int ScriptClass::Fetch_Object_Size() const {
    return int(sizeof(ScriptClass));
}

void ScriptClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(CurrentMission);
}

void ScriptClass::Detach(AbstractClass const* thing, bool all) {
    AbstractClass::Detach(thing, all);
}

HRESULT ScriptClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT ScriptClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Type);
    return scope.Keep(S_OK);
}

// Every way of having no step, from a null Type to a line past the end, gives the default {-1, 0},
// so callers can test Mission without range checks of their own.
TeamMissionClass ScriptClass::Get_Current_Mission() const {
    if (Type == nullptr || CurrentMission < 0 || CurrentMission >= Type->MissionCount ||
        CurrentMission >= ScriptTypeClass::MAX_MISSIONS)
        return TeamMissionClass{};
    return Type->MissionList[CurrentMission];
}

TeamMissionClass ScriptClass::Get_Next_Mission() const {
    if (Type == nullptr || CurrentMission + 1 < 0 || CurrentMission + 1 >= Type->MissionCount ||
        CurrentMission + 1 >= ScriptTypeClass::MAX_MISSIONS)
        return TeamMissionClass{};
    return Type->MissionList[CurrentMission + 1];
}

// With 3 steps, calls from -1 reach 0, 1 and 2 and answer true; the fourth reaches 3 and answers
// false.
bool ScriptClass::Next_Mission() {
    // A line set past the end stays there rather than wrapping round.
    if (CurrentMission < 2147483647) CurrentMission++;
    return Type != nullptr && CurrentMission < Type->MissionCount;
}

bool ScriptClass::Has_Missions_Remaining() const {
    return Type != nullptr && CurrentMission < Type->MissionCount;
}

// The line is stored unchecked; the getters judge its range. It is the current step at once, so
// after Set_Line(4) the next advance goes to 5.
bool ScriptClass::Set_Line(int line) {
    CurrentMission = line;
    return true;
}

bool ScriptClass::Stop_Script() {
    CurrentMission = -1;
    return true;
}
