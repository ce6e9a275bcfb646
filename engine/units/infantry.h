// Soldiers on the map: made from a type for a house, listed in Infantry and in TargetIndex.
#pragma once

#include "techno/foot.h"

class AbstractTypeClass;
class InfantryTypeClass;

class InfantryClass : public FootClass {
public:
    // The type's full strength; both may be null, as the class factory makes them.
    explicit InfantryClass(InfantryTypeClass* type = nullptr, HouseClass* house = nullptr);
    InfantryClass(NoInitClass const& noinit);
    ~InfantryClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // Leaves TargetIndex under the number held before and enters under the saved one.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    ObjectTypeClass const* Class_Of() const override;
    TechnoTypeClass const* Techno_Type_Class() const override;
    // Plays one of the soldier's actions; false when it cannot now.
    bool Do_Action(int action, bool force, bool unused);

    // A cyborg has survived its first kill.
    bool WasSpared = false;

    InfantryTypeClass* Class = nullptr;
};

extern GUID CLSID_InfantryClass;
TV2_ORIGINAL_NAME(InfantryClass, "InfantryClass");
