// Tag types: construction and lists, the [Tags] lines, lookups, the chain's operations and
// queries, detaching, checksum and saves.
#include "triggers/tagtype.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/typenames.h"
#include "foundation/wstring.h"
#include "game/register_classes.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "triggers/tag.h"
#include "triggers/taction.h"
#include "triggers/teamtype.h"
#include "triggers/trigline.h"
#include "originalglobals.h"

DynamicVectorClass<TagTypeClass*> TagTypes;

char const* TagTypeClass::INI_NAME = "Tags";
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(TagTypeClass::INI_NAME, 4, 1)
#endif

static TypeNameIndex<TagTypeClass> TagTypeClass_Names;

namespace tagtype_steps {

// The first position of each display name (case folded), built again whenever a type comes, goes,
// is read or loaded: a map's thousands of cell tags would otherwise compare every name each.
std::unordered_map<std::string, int> FirstByName;
bool NamesStale = true;
int NamesIndexed = 0;

std::string Folded(char const* text) {
    std::string folded(text);
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

int Name_Position(char const* name) {
    if (NamesStale || NamesIndexed != TagTypes.Count()) {
        FirstByName.clear();
        for (int i = 0; i < TagTypes.Count(); i++)
            if (TagTypes[i] != nullptr) FirstByName.emplace(Folded(TagTypes[i]->Name), i);
        NamesStale = false;
        NamesIndexed = TagTypes.Count();
    }
    auto const found = FirstByName.find(Folded(name));
    return found != FirstByName.end() ? found->second : -1;
}

// Walks the chain of trigger types with a bound, so that links that loop still end.
template <class Test> bool Any_Trigger(TriggerTypeClass const* first, Test test) {
    int steps = TriggerTypes.Count() + 1;
    for (TriggerTypeClass const* at = first; at != nullptr && steps-- > 0; at = at->Link)
        if (test(*at)) return true;
    return false;
}

} // namespace tagtype_steps

TagTypeClass::TagTypeClass(char const* name)
    : AbstractTypeClass(name), HeapIndex(-1), IsPersistant(PERSISTANT_VOLATILE), FirstTrigger(nullptr) {
    Create_ID();
    TagTypes.Add_Read(this);
    AbstractTypePtrTracker.Add_Read(this);
    tagtype_steps::NamesStale = true;
    HeapIndex = TagTypes.Count() > 0 && TagTypes[TagTypes.Count() - 1] == this ? TagTypes.Count() - 1 : -1;
}

TagTypeClass::TagTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

TagTypeClass::~TagTypeClass() {
    // Its tags lose their type in the announcement, so they are found first.
    DynamicVectorClass<TagClass*> tags;
    for (int i = 0; i < Tags.Count(); i++)
        if (Tags[i] != nullptr && Tags[i]->Class == this) tags.Add(Tags[i]);
    Detach_This_From_All(this, true);
    // The type owns its chain of trigger types and its live tags. A chain that goes in the same
    // sweep of all types is the sweep's to delete (and may be gone already): it is not touched.
    int steps = TriggerTypes.Count() + 1;
    while (FirstTrigger != nullptr && steps-- > 0 && !AbstractTypesLeaving::Has_Left(FirstTrigger)) {
        TriggerTypeClass* const type = FirstTrigger;
        FirstTrigger = type->Link;
        type->Link = nullptr;
        delete type;
    }
    FirstTrigger = nullptr;
    for (int i = tags.Count() - 1; i >= 0; i--)
        if (Tags.ID(tags[i]) >= 0) delete tags[i];
    Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
    Leave_List(TagTypes, this);
    TagTypeClass_Names.Forget();
    tagtype_steps::NamesStale = true;
}

void TagTypeClass::Delete_All() {
    TagClass::Init_All();
    std::unordered_set<AbstractTypeClass const*> dying;
    std::vector<TagTypeClass*> doomed(TagTypes.Vector, TagTypes.Vector + TagTypes.Count());
    for (TagTypeClass* type : doomed) dying.insert(type);
    for (TagTypeClass* type : doomed) type->FirstTrigger = nullptr;
    // Actions and team types let go of the dying types, which hear of no other's end. With the
    // tags gone they were the only holders of a tag type, so the listeners sit out while the types
    // die: each of thousands would otherwise be told of every one.
    for (int i = 0; i < Actions.Count(); i++)
        if (Actions[i]->TagType != nullptr && dying.count(Actions[i]->TagType) != 0)
            Actions[i]->TagType = nullptr;
    for (int i = 0; i < TeamTypes.Count(); i++)
        if (TeamTypes[i] != nullptr && TeamTypes[i]->Tag != nullptr && dying.count(TeamTypes[i]->Tag) != 0)
            TeamTypes[i]->Tag = nullptr;
    std::unordered_set<AbstractClass const*> const gone(doomed.begin(), doomed.end());
    std::vector<AbstractClass*> listeners;
    listeners.reserve(size_t(AbstractTypePtrTracker.Count()));
    for (int i = 0; i < AbstractTypePtrTracker.Count(); i++)
        if (gone.count(AbstractTypePtrTracker[i]) == 0) listeners.push_back(AbstractTypePtrTracker[i]);
    AbstractTypePtrTracker.Set_Active(0);
    {
        AbstractTypesLeaving const leaving(std::move(dying));
        TagTypes.Set_Active(0);
        for (size_t i = doomed.size(); i-- > 0;) delete doomed[i];
    }
    // Those that came meanwhile stand after the old ones.
    std::vector<AbstractClass*> const arrived(AbstractTypePtrTracker.Vector,
                                              AbstractTypePtrTracker.Vector + AbstractTypePtrTracker.Count());
    AbstractTypePtrTracker.Set_Active(0);
    for (AbstractClass* listener : listeners) AbstractTypePtrTracker.Add_Read(listener);
    for (AbstractClass* listener : arrived) AbstractTypePtrTracker.Add_Read(listener);
    TagTypeClass_Names.Forget();
    tagtype_steps::NamesStale = true;
}

HRESULT TagTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TagTypeClass);
}

RTTIType TagTypeClass::Fetch_RTTI() const {
    return RTTI_TAGTYPE;
}

int TagTypeClass::Fetch_Object_Size() const {
    return int(sizeof(TagTypeClass));
}

int TagTypeClass::Fetch_Heap_ID() const {
    return TagTypes.ID(const_cast<TagTypeClass*>(this));
}

void TagTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(int(IsPersistant));
}

void TagTypeClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr || FirstTrigger == nullptr) return;
    if (thing == static_cast<AbstractClass const*>(FirstTrigger)) FirstTrigger = FirstTrigger->Link;
}

HRESULT TagTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TagTypeClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    ++TypeNamesGeneration;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    HeapIndex = Fetch_Heap_ID();
    tagtype_steps::NamesStale = true;
    Swizzle_Saved(this, FirstTrigger);
    return scope.Keep(S_OK);
}

TagTypeClass* TagTypeClass::From_Name(char const* name) {
    if (name == nullptr) return nullptr;
    // The first entry whose identifier or name matches: the nearer of the two first matches.
    int const by_id = TagTypeClass_Names.Find(TagTypes, name);
    int const by_name = tagtype_steps::Name_Position(name);
    int const at = by_id < 0 ? by_name : by_name < 0 ? by_id : std::min(by_id, by_name);
    return at >= 0 ? TagTypes[at] : nullptr;
}

TagTypeClass* TagTypeClass::Find_Or_Make(char const* name) {
    return TFind_Or_Make(TagTypes, TagTypeClass_Names, name);
}

void TagTypeClass::Read_All(HXINIClass& ini) {
    int const count = ini.Entry_Count(TagTypeClass::INI_NAME);
    for (int i = 0; i < count; i++) {
        char const* const key = ini.Get_Entry(TagTypeClass::INI_NAME, i);
        if (key == nullptr) continue;
        char value[24];
        if (ini.Get_String(TagTypeClass::INI_NAME, key, "", value, sizeof value) <= 0) continue;
        TagTypeClass* const type = Find_Or_Make(key);
        if (type == nullptr) continue;
        // References stored as the number the key spells find the type.
        Swizzler.Here_I_Am(LONGLONG(unsigned(ahtoi(key))), type);
        type->Read_INI(ini);
    }
}

bool TagTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    if (ini.Find_Entry(TagTypeClass::INI_NAME, IDName) == nullptr) return false;
    char line[128];
    ini.Get_String(TagTypeClass::INI_NAME, IDName, "", line, sizeof line);
    char* rest = line;
    char const* const persistence = INI_Token(rest);
    IsPersistant = PersistentType(persistence != nullptr ? trigger_line::Number(persistence) : 0);
    char const* name = INI_Token(rest);
    // An empty name is written as "<none>", which reads back as empty.
    if (name != nullptr && strcasecmp(name, "<none>") == 0) name = nullptr;
    size_t const length = name != nullptr ? strnlen(name, FULLNAME_SIZE - 1) : 0;
    if (length > 0) std::memcpy(Name, name, length);
    Name[length] = '\0';
    tagtype_steps::NamesStale = true;
    FirstTrigger = TriggerTypeClass::Find_Or_Make(INI_Token(rest));
    return true;
}

void TagTypeClass::Write_All(HXINIClass& ini) {
    // Only [Tags] goes: a section named by an old value (a malformed line could name [Basic]) stays.
    ini.Clear(TagTypeClass::INI_NAME);
    for (int i = 0; i < TagTypes.Count(); i++)
        if (TagTypes[i] != nullptr) TagTypes[i]->Write_INI(ini);
}

bool TagTypeClass::Write_INI(HXINIClass& ini) const {
    char text[128];
    // An empty name would vanish on reading and shift the trigger type into its place.
    std::snprintf(text, sizeof text, "%d,%s,%s", int(IsPersistant), Name[0] != '\0' ? Name : "<none>",
                  FirstTrigger != nullptr ? FirstTrigger->IDName : "<none>");
    ini.Put_String(TagTypeClass::INI_NAME, IDName, text);
    return true;
}

int TagTypeClass::Attaches_To() const {
    return FirstTrigger != nullptr ? FirstTrigger->Attaches_To() : 0;
}

bool TagTypeClass::Is_Allow_Win() const {
    return tagtype_steps::Any_Trigger(FirstTrigger,
                                      [](TriggerTypeClass const& t) { return t.Is_Allow_Win(); });
}

bool TagTypeClass::Is_Cross_Horizontal() const {
    return tagtype_steps::Any_Trigger(FirstTrigger,
                                      [](TriggerTypeClass const& t) { return t.Is_Cross_Horizontal(); });
}

bool TagTypeClass::Is_Cross_Vertical() const {
    return tagtype_steps::Any_Trigger(FirstTrigger,
                                      [](TriggerTypeClass const& t) { return t.Is_Cross_Vertical(); });
}

bool TagTypeClass::Is_Enters_Zone() const {
    return tagtype_steps::Any_Trigger(FirstTrigger,
                                      [](TriggerTypeClass const& t) { return t.Is_Enters_Zone(); });
}

bool TagTypeClass::Is_Linked(TriggerTypeClass const* type) const {
    if (type == nullptr) return false;
    return tagtype_steps::Any_Trigger(FirstTrigger, [type](TriggerTypeClass const& t) { return &t == type; });
}

bool TagTypeClass::Link(TriggerTypeClass* type) {
    if (type == nullptr) return false;
    // A type already in the chain would close a loop.
    if (Is_Linked(type)) Unlink(type);
    type->Link = FirstTrigger;
    FirstTrigger = type;
    return true;
}

bool TagTypeClass::Unlink(TriggerTypeClass* type) {
    if (type == nullptr) return false;
    int steps = TriggerTypes.Count() + 1;
    for (TriggerTypeClass** at = &FirstTrigger; *at != nullptr && steps-- > 0; at = &(*at)->Link) {
        if (*at != type) continue;
        *at = type->Link;
        type->Link = nullptr;
        return true;
    }
    return false;
}
