// Aircraft on the map: their list, their index entry and their saved record.
#include "units/aircraft.h"

#include "units/airctype.h"
#include "foundation/globals.h"
#include "objects/tracker.h"

GUID CLSID_AircraftClass = {0x0E272DC2, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

AircraftClass::AircraftClass(AircraftTypeClass* type, HouseClass* house) : FootClass(house), Class(type) {
    if (type != nullptr) Strength = type->Strength;
    Aircraft.Add(this);
    Enter_Target_Index(this);
}

AircraftClass::AircraftClass(NoInitClass const& noinit) : FootClass(noinit) {}

AircraftClass::~AircraftClass() {
    Leave_Target_Index(this);
    Aircraft.Delete(this);
    Detach_This_From_All(this, true);
}

HRESULT AircraftClass::GetClassID(CLSID* clsid) {
    return Answer_Class_ID(clsid, CLSID_AircraftClass);
}

HRESULT AircraftClass::Load(IStream* stream) {
    return Load_Concrete_Techno(this, stream);
}

HRESULT AircraftClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

RTTIType AircraftClass::Fetch_RTTI() const {
    return RTTI_AIRCRAFT;
}

int AircraftClass::Fetch_Object_Size() const {
    return sizeof(AircraftClass);
}

ObjectTypeClass const* AircraftClass::Class_Of() const {
    return Class;
}

TechnoTypeClass const* AircraftClass::Techno_Type_Class() const {
    return Class;
}
