// Vehicles on the map: made from a type for a house, listed in Units and in TargetIndex.
#pragma once

#include "techno/foot.h"

class AbstractTypeClass;
class UnitTypeClass;

class UnitClass : public FootClass {
public:
    // The type's full strength; both may be null, as the class factory makes them.
    explicit UnitClass(UnitTypeClass* type = nullptr, HouseClass* house = nullptr);
    UnitClass(NoInitClass const& noinit);
    ~UnitClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // Leaves TargetIndex under the number held before and enters under the saved one.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    ObjectTypeClass const* Class_Of() const override;
    TechnoTypeClass const* Techno_Type_Class() const override;

    UnitTypeClass* Class = nullptr;
};

extern GUID CLSID_UnitClass;
TV2_ORIGINAL_NAME(UnitClass, "UnitClass");
