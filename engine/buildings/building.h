// Buildings on the map: made from a type for a house, listed in Buildings and in TargetIndex.
#pragma once

#include "techno/techno.h"

class AbstractTypeClass;
class BuildingTypeClass;

class BuildingClass : public TechnoClass {
public:
    // The type's full strength; both may be null, as the class factory makes them.
    explicit BuildingClass(BuildingTypeClass* type = nullptr, HouseClass* house = nullptr);
    BuildingClass(NoInitClass const& noinit);
    ~BuildingClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // Leaves TargetIndex under the number held before and enters under the saved one.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    ObjectTypeClass const* Class_Of() const override;
    TechnoTypeClass const* Techno_Type_Class() const override;
#if TV2_EDITION_QM
    // The type a secret lab gives its captor; null until the scenario's start draws one.
    AbstractTypeClass const* SecretProduct = nullptr;
#endif

    BuildingTypeClass* Class = nullptr;
};

extern GUID CLSID_BuildingClass;
TV2_ORIGINAL_NAME(BuildingClass, "BuildingClass");
