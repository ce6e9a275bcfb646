// Houses: the parties of a game, each made from a country type.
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

    HouseTypeClass const* Class;
};

extern GUID CLSID_HouseClass;
