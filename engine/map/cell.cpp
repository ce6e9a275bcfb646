// One cell of the map: its position and its identity.
#include "map/cell.h"

#include "foundation/standin.h"
#include "winerror.h"

CellClass::CellClass() : AbstractClass(), CellID(0, 0) {
    Create_ID();
}

CellClass::CellClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

CellClass::~CellClass() {}

HRESULT CellClass::GetClassID(CLSID* clsid) {
    NOT_CARRIED("CellClass::GetClassID");
    if (clsid == nullptr) return E_POINTER;
    return E_NOTIMPL;
}

HRESULT CellClass::Load(IStream* stream) {
    return AbstractClass::Load(stream);
}

HRESULT CellClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}
