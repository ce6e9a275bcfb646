// Soldiers on the map: their list, their index entry and their saved record.
#include "units/infantry.h"

#include "units/infatype.h"
#include "foundation/globals.h"
#include "objects/tracker.h"

GUID CLSID_InfantryClass = {0x0E272DC4, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

InfantryClass::InfantryClass(InfantryTypeClass* type, HouseClass* house) : FootClass(house), Class(type) {
    if (type != nullptr) Strength = type->Strength;
    Infantry.Add(this);
    Enter_Target_Index(this);
}

InfantryClass::InfantryClass(NoInitClass const& noinit) : FootClass(noinit) {}

InfantryClass::~InfantryClass() {
    Leave_Target_Index(this);
    Infantry.Delete(this);
    Detach_This_From_All(this, true);
}

HRESULT InfantryClass::GetClassID(CLSID* clsid) {
    return Answer_Class_ID(clsid, CLSID_InfantryClass);
}

HRESULT InfantryClass::Load(IStream* stream) {
    return Load_Concrete_Techno(this, stream);
}

HRESULT InfantryClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

RTTIType InfantryClass::Fetch_RTTI() const {
    return RTTI_INFANTRY;
}

int InfantryClass::Fetch_Object_Size() const {
    return sizeof(InfantryClass);
}

ObjectTypeClass const* InfantryClass::Class_Of() const {
    return Class;
}

TechnoTypeClass const* InfantryClass::Techno_Type_Class() const {
    return Class;
}
