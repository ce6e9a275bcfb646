// A computer house's base plan: the buildings it means to have, in order, and where they go.
#pragma once

#include <windows.h>

#include "foundation/noinit.h"

class CRCEngine;
class HouseClass;

class BaseClass {
public:
    BaseClass() = default;
    BaseClass(NoInitClass const&) {}

    // The plan's save form after its house, its load and its share of the CRC.
    HRESULT Save(IStream* stream) const;
    HRESULT Load(IStream* stream);
    void Compute_CRC(CRCEngine& crc) const;

    // The house whose plan this is.
    HouseClass* House = nullptr;
};
