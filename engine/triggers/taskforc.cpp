// Task forces: construction and lists, the sections, lookups, tech level, checksum and saves.
#include "triggers/taskforc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <string>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/wstring.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

// Keeps the list of task forces in step with the scenario file. Read_All walks the index section,
// has Find_Or_Make supply a force for each identifier and lets that force read its own section;
// Write_All does the reverse for one scope. Constructors enter the shared TaskForces list and the
// destructor leaves it, while TaskForceClass_Names serves the lookups over it. Member lines are
// resolved against the infantry, vehicle and aircraft lists as they are read, so those types have
// to exist first or the line is dropped.
GUID CLSID_TaskForceClass = {0x61DE341E, 0x0774, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

static TypeNameIndex<TaskForceClass> TaskForceClass_Names;

namespace taskforc_steps {

constexpr char TASKFORCES[] = "TaskForces";

// The type lookups give an index; one outside the list becomes null here, which lets the caller go
// on to the next kind.
template <class T> TechnoTypeClass const* Named(DynamicVectorClass<T*> const& list, int index) {
    return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

} // namespace taskforc_steps

EnlistedMemberClass::EnlistedMemberClass(char const* text) {
    if (text == nullptr) return;
    // The number ends at the comma, so "3,ABC" gives 3; text that does not begin with a number
    // gives 0.
    Quantity = std::atoi(text);
    char const* const comma = std::strchr(text, ',');
    // Without a comma the quantity stands and the type stays null, a line that Read_INI then
    // drops.
    if (comma == nullptr) return;
    char name[128];
    std::snprintf(name, sizeof name, "%s", comma + 1);
    using taskforc_steps::Named;
    Type = Named(InfantryTypes, InfantryTypeClass::From_Name(name));
    if (Type == nullptr) Type = Named(UnitTypes, UnitTypeClass::From_Name(name));
    if (Type == nullptr) Type = Named(AircraftTypes, AircraftTypeClass::From_Name(name));
}

char const* EnlistedMemberClass::Build_INI_Entry() const {
    static char buffer[64];
    // A null type is written as the quantity and a bare comma, such as "2,".
    std::snprintf(buffer, sizeof buffer, "%d,%s", Quantity, Type != nullptr ? Type->IDName : "");
    return buffer;
}

TaskForceClass::TaskForceClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, TaskForces);
}

TaskForceClass::TaskForceClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

TaskForceClass::TaskForceClass(TaskForceClass const& other) : AbstractTypeClass(other.IDName) {
    // The copy enters the list under the same identifier as its source, before the fields are
    // taken over.
    Enter_Type_List(this, TaskForces);
    *this = other;
}

// Copies this class's own fields only: the identifier and the rest of the base stay those of the
// target.
TaskForceClass& TaskForceClass::operator=(TaskForceClass const& other) {
    if (this == &other) return *this;
    Group = other.Group;
    // Held to 0..MAX_MEMBERS because it bounds the copy below: 9 becomes 6, -1 becomes 0. Slots
    // past it keep what they had.
    Count = other.Count < 0 ? 0 : other.Count > MAX_MEMBERS ? MAX_MEMBERS : other.Count;
    Scope = other.Scope;
    for (int i = 0; i < Count; i++) Members[i] = other.Members[i];
    return *this;
}

TaskForceClass::~TaskForceClass() {
    Leave_Type_List(this, TaskForces, TaskForceClass_Names);
}

HRESULT TaskForceClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TaskForceClass);
}

RTTIType TaskForceClass::Fetch_RTTI() const {
    return RTTI_TASKFORCE;
}

int TaskForceClass::Fetch_Object_Size() const {
    return int(sizeof(TaskForceClass));
}

int TaskForceClass::Fetch_Heap_ID() const {
    return TaskForces.ID(const_cast<TaskForceClass*>(this));
}

// The member lines and the scope take no part in the sum.
void TaskForceClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Group);
    crc(Count);
}

HRESULT TaskForceClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TaskForceClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    // Raised before the image is read, so a load that fails part way has counted as well.
    ++TypeNamesGeneration;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The other methods index Members by Count, so a saved value out of range is pulled in before
    // anyone uses it.
    if (Count < 0 || Count > MAX_MEMBERS) Count = Count < 0 ? 0 : MAX_MEMBERS;
    // Slots past Count go through too, since they also hold addresses from the saved image.
    for (int i = 0; i < MAX_MEMBERS; i++)
        Swizzle_Saved_Pointer(this,
                              reinterpret_cast<void**>(const_cast<TechnoTypeClass**>(&Members[i].Type)));
    return scope.Keep(S_OK);
}

TaskForceClass* TaskForceClass::From_Name(char const* name) {
    int const at = TaskForceClass_Names.Find(TaskForces, name);
    return at >= 0 ? TaskForces[at] : nullptr;
}

// Display names need not be unique; the first match in list order wins.
TaskForceClass* TaskForceClass::From_Given_Name(char const* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < TaskForces.Count(); i++)
        if (TaskForces[i] != nullptr && strcasecmp(TaskForces[i]->Name, name) == 0) return TaskForces[i];
    return nullptr;
}

TaskForceClass* TaskForceClass::Find_Or_Make(char const* name) {
    return TFind_Or_Make(TaskForces, TaskForceClass_Names, name);
}

void TaskForceClass::Read_All(HXINIClass& ini, int scope) {
    using taskforc_steps::TASKFORCES;
    int const count = ini.Entry_Count(TASKFORCES);
    for (int i = 0; i < count; i++) {
        char const* const key = ini.Get_Entry(TASKFORCES, i);
        if (key == nullptr) continue;
        // As long as an identifier holds, so the names the team types give find these.
        char value[AbstractTypeClass::IDNAME_SIZE];
        if (ini.Get_String(TASKFORCES, key, "", value, sizeof value) <= 0) continue;
        TaskForceClass* const force = Find_Or_Make(value);
        if (force == nullptr) continue;
        // References stored as the number the identifier spells find the force.
        Swizzler.Here_I_Am(LONGLONG(unsigned(ahtoi(force->IDName))), force);
        // The scope is set even when the force has no section, and a force read again under
        // another scope belongs to the later one.
        force->Read_INI(ini);
        force->Scope = scope;
    }
}

bool TaskForceClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    bool const result = AbstractTypeClass::Read_INI(ini);
    if (!result) return result;
    // Cleared only once the base has read its part, so a failed read leaves the old members
    // standing.
    Count = 0;
    for (int i = 0; i < MAX_MEMBERS; i++) {
        char key[sizeof "-2147483648"];
        std::snprintf(key, sizeof key, "%d", i);
        char line[128];
        if (ini.Get_String(IDName, key, "", line, sizeof line) <= 0) continue;
        Members[Count] = EnlistedMemberClass(line);
        // An unknown type leaves no gap: the next good line takes the slot.
        if (Members[Count].Type != nullptr) Count++;
    }
    // The present group is the default, so a section without the key keeps it.
    Group = ini.Get_Int(IDName, "Group", Group);
    return result;
}

bool TaskForceClass::Write_INI(HXINIClass& ini) const {
    if (!AbstractTypeClass::Write_INI(ini)) return false;
    for (int i = 0; i < MAX_MEMBERS; i++) {
        char key[sizeof "-2147483648"];
        std::snprintf(key, sizeof key, "%d", i);
        if (i < Count) {
            ini.Put_String(IDName, key, Members[i].Build_INI_Entry());
        } else {
            ini.Clear(IDName, key);
        }
    }
    ini.Put_Int(IDName, "Group", Group);
    return true;
}

void TaskForceClass::Write_All(HXINIClass& ini, int scope) {
    using taskforc_steps::TASKFORCES;
    int const old = ini.Entry_Count(TASKFORCES);
    // The names first: clearing sections while walking the index would move its entries.
    std::vector<std::string> doomed;
    for (int i = 0; i < old; i++) {
        char const* const key = ini.Get_Entry(TASKFORCES, i);
        if (key == nullptr) continue;
        char value[32];
        if (ini.Get_String(TASKFORCES, key, "", value, sizeof value) > 0) doomed.emplace_back(value);
    }
    for (std::string const& name : doomed) ini.Clear(name.c_str());
    ini.Clear(TASKFORCES);
    int n = 0;
    for (int i = 0; i < TaskForces.Count(); i++) {
        TaskForceClass const* const force = TaskForces[i];
        if (force == nullptr || force->Scope != scope) continue;
        char key[16];
        // Only forces that are written advance n, so the index keys run without gaps.
        std::snprintf(key, sizeof key, "%d", n++);
        ini.Put_String(TASKFORCES, key, force->IDName);
        force->Write_INI(ini);
    }
}

// Takes the highest level of the lines. Levels 3 and 7 give 7; levels 3 and -1 give 3 in
// single-player and 11 elsewhere.
int TaskForceClass::Needed_Tech_Level() const {
    int level = 0;
    for (int i = 0; i < Count && i < MAX_MEMBERS; i++) {
        if (Members[i].Type == nullptr) continue;
        int const wanted = Members[i].Type->TechLevel;
        if (wanted > level) {
            level = wanted;
        } else if (Session.Type != GAME_NORMAL && wanted == -1) {
            level = 11;
        }
    }
    return level;
}

// Recalc_Strength compares a team's total with this sum to tell whether the team is full.
int TaskForceClass::Required_Object_Count() const {
    int total = 0;
    for (int i = 0; i < Count && i < MAX_MEMBERS; i++) total += Members[i].Quantity;
    return total;
}
