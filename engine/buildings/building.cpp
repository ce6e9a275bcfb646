// Buildings on the map: their list, their index entry and their saved record.
#include "buildings/building.h"

#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "objects/tracker.h"

GUID CLSID_BuildingClass = {0x0E272DC6, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

BuildingClass::BuildingClass(BuildingTypeClass* type, HouseClass* house) : TechnoClass(house), Class(type) {
    if (type != nullptr) Strength = type->Strength;
    Buildings.Add(this);
    Enter_Target_Index(this);
}

BuildingClass::BuildingClass(NoInitClass const& noinit) : TechnoClass(noinit) {}

BuildingClass::~BuildingClass() {
    Leave_Target_Index(this);
    Buildings.Delete(this);
    Detach_This_From_All(this, true);
}

HRESULT BuildingClass::GetClassID(CLSID* clsid) {
    return Answer_Class_ID(clsid, CLSID_BuildingClass);
}

HRESULT BuildingClass::Load(IStream* stream) {
    return Load_Concrete_Techno(this, stream);
}

HRESULT BuildingClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

RTTIType BuildingClass::Fetch_RTTI() const {
    return RTTI_BUILDING;
}

int BuildingClass::Fetch_Object_Size() const {
    return sizeof(BuildingClass);
}

ObjectTypeClass const* BuildingClass::Class_Of() const {
    return Class;
}

TechnoTypeClass const* BuildingClass::Techno_Type_Class() const {
    return Class;
}
