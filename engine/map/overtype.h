// Overlay types, listed in [OverlayTypes].
#pragma once

#include "rules/typeclass.h"

class OverlayTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(OverlayTypeClass)

public:
    OverlayTypeClass(char const* name);
    OverlayTypeClass(NoInitClass const& noinit);
    ~OverlayTypeClass() override;
};

extern GUID CLSID_OverlayTypeClass;
