// The root of every named type record: names, their INI keys, their CRC share and the list of
// every type.
#include "objects/abstype.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <utility>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "rules/techtype.h"

namespace {

WCHAR const EmptyText[1] = {0};

// Copies at most size - 1 characters and always terminates.
void Copy_Name(char* to, size_t size, char const* from) {
    size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

} // namespace

AbstractTypeClass::AbstractTypeClass(char const* name) : AbstractClass() {
    // Whole texts cleared: a save writes every byte of them, so none is left as the heap had it.
    std::memset(IDName, 0, sizeof IDName);
    std::memset(UIName, 0, sizeof UIName);
    std::memset(Name, 0, sizeof Name);
    if (name != nullptr) {
        Copy_Name(IDName, sizeof IDName, name);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", unsigned(reinterpret_cast<uintptr_t>(this)));
        Copy_Name(IDName, sizeof IDName, text);
    }
    Copy_Name(Name, sizeof Name, IDName);
    UINameText = EmptyText;
    AbstractTypes.Add(this);
}

AbstractTypeClass::AbstractTypeClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

AbstractTypeClass::~AbstractTypeClass() {
    if (AbstractTypesLeaving::Has_Left(this)) return;
    // Types made last and deleted first, as a list emptied from its end, leave without a search.
    int const last = AbstractTypes.Count() - 1;
    if (last >= 0 && AbstractTypes[last] == this) {
        AbstractTypes.Delete_Index(last);
    } else {
        AbstractTypes.Delete(this);
    }
}

namespace {
AbstractTypesLeaving const* Leaving = nullptr;
} // namespace

AbstractTypesLeaving::AbstractTypesLeaving(std::unordered_set<AbstractTypeClass const*> dying)
    : Dying(std::move(dying)), Outer(Leaving) {
    // Every list a type joins on its way down to its own class.
    Leave(AbstractTypes);
    Leave(ObjectTypeClass::ObjectTypes);
    Leave(TechnoTypes);
    // The dying types are told of no other's death: only the survivors listen.
    int kept = 0;
    for (int i = 0; i < AbstractTypePtrTracker.Count(); ++i) {
        AbstractClass* const listener = AbstractTypePtrTracker[i];
        if (Dying.count(dynamic_cast<AbstractTypeClass const*>(listener)) == 0)
            AbstractTypePtrTracker[kept++] = listener;
    }
    AbstractTypePtrTracker.Set_Active(kept);
    Leaving = this;
}

template <class T> void AbstractTypesLeaving::Leave(DynamicVectorClass<T*>& list) const {
    int kept = 0;
    for (int i = 0; i < list.Count(); ++i) {
        if (Dying.count(list[i]) == 0) list[kept++] = list[i];
    }
    list.Set_Active(kept);
}

AbstractTypesLeaving::~AbstractTypesLeaving() {
    Leaving = Outer;
}

bool AbstractTypesLeaving::Has_Left(AbstractTypeClass const* type) {
    for (AbstractTypesLeaving const* at = Leaving; at != nullptr; at = at->Outer) {
        if (at->Dying.count(type) != 0) return true;
    }
    return false;
}

HRESULT AbstractTypeClass::Load(IStream* stream) {
    HRESULT result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Fetch_UI_Name_Text();
    return result;
}

void AbstractTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(IDName);
    crc(Name);
    crc(UIName);
}

void AbstractTypeClass::Init_Theater(TheaterType) {}

bool AbstractTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    if (ini.Find_Section(IDName) == nullptr) return false;
    char name[FULLNAME_SIZE];
    ini.Get_String(IDName, "Name", Name, name, sizeof name);
    Copy_Name(Name, sizeof Name, name);
    char label[UINAME_SIZE];
    ini.Get_String(IDName, "UIName", UIName, label, sizeof label);
    Copy_Name(UIName, sizeof UIName, label);
    Fetch_UI_Name_Text();
    return true;
}

bool AbstractTypeClass::Write_INI(HXINIClass& ini) const {
    ini.Clear(IDName);
    ini.Put_String(IDName, "Name", Name);
    if (UIName[0] != '\0') ini.Put_String(IDName, "UIName", UIName);
    return true;
}

bool AbstractTypeClass::operator==(char const* name) const {
    return name != nullptr && strcasecmp(IDName, name) == 0;
}

void AbstractTypeClass::Fetch_UI_Name_Text() {
    UINameText = EmptyText;
    if (UIName[0] == '\0') return;
    WCHAR const* text = StringTable::LoadString(UIName);
    if (text != nullptr) UINameText = text;
}
