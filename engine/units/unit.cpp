// Vehicles on the map: their list, their index entry and their saved record.
#include "units/unit.h"

#include "units/unittype.h"
#include "foundation/globals.h"
#include "objects/tracker.h"

GUID CLSID_UnitClass = {0x0E272DCA, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

UnitClass::UnitClass(UnitTypeClass* type, HouseClass* house) : FootClass(house), Class(type) {
    if (type != nullptr) Strength = type->Strength;
    Units.Add(this);
    Enter_Target_Index(this);
}

UnitClass::UnitClass(NoInitClass const& noinit) : FootClass(noinit) {}

UnitClass::~UnitClass() {
    Leave_Target_Index(this);
    Units.Delete(this);
    Detach_This_From_All(this, true);
}

HRESULT UnitClass::GetClassID(CLSID* clsid) {
    return Answer_Class_ID(clsid, CLSID_UnitClass);
}

HRESULT UnitClass::Load(IStream* stream) {
    return Load_Concrete_Techno(this, stream);
}

HRESULT UnitClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

RTTIType UnitClass::Fetch_RTTI() const {
    return RTTI_UNIT;
}

int UnitClass::Fetch_Object_Size() const {
    return sizeof(UnitClass);
}

ObjectTypeClass const* UnitClass::Class_Of() const {
    return Class;
}

TechnoTypeClass const* UnitClass::Techno_Type_Class() const {
    return Class;
}
