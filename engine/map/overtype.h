// Overlay types, listed in [OverlayTypes].
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class OverlayTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(OverlayTypeClass)

public:
    OverlayTypeClass(char const* name);
    OverlayTypeClass(NoInitClass const& noinit);
    ~OverlayTypeClass() override;
};

extern GUID CLSID_OverlayTypeClass;
