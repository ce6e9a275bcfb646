// Infantry types, listed in [InfantryTypes].
#pragma once

#include "rules/techtype.h"
#include "rules/typeclass.h"

class InfantryTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(InfantryTypeClass)

public:
    InfantryTypeClass(char const* name);
    InfantryTypeClass(NoInitClass const& noinit);
    ~InfantryTypeClass() override;

    // The section, then "Cyborg": a cyborg survives its first kill.
    bool Read_INI(HXINIClass& ini) override;
};

extern GUID CLSID_InfantryTypeClass;
TV2_ORIGINAL_NAME(InfantryTypeClass, "InfantryTypeClass");
