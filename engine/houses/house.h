// Houses: the parties of a game, each made from a country type; as far as the map layer asks them,
// whether the local player controls one, its threat per region, and the local player's own house.
#pragma once

#include "objects/abstract.h"

class HouseTypeClass;

class HouseClass : public AbstractClass {
public:
    // Enters Houses; a null country is allowed.
    HouseClass(HouseTypeClass const* country);
    HouseClass(NoInitClass const& noinit);
    ~HouseClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;

    // True for a house that the local player controls.
    bool Is_Player_Control() const;
    // The house's threat value of a threat region (the map's `Cell_Region` number).
    int Region_Threat_Value(int region) const;

    HouseTypeClass const* Class;
};

extern GUID CLSID_HouseClass;

// The local player's house; null until a game has houses.
extern HouseClass* PlayerPtr;
