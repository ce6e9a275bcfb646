// One cell of the map, as far as the packed targets and the map's lookups need it.
#pragma once

#include "objects/abstract.h"

class CellClass : public AbstractClass {
public:
    CellClass();
    CellClass(NoInitClass const& noinit);
    virtual ~CellClass();

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_CELL; }
    int Fetch_Object_Size() const override { return sizeof(CellClass); }

    // The cell's own map position.
    Cell CellID;
};

TV2_ORIGINAL_NAME(CellClass, "CellClass");
