// Warhead types, listed in [Warheads] or made when a key names them.
#pragma once

#include "rules/typeclass.h"

class WarheadTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(WarheadTypeClass)

public:
    WarheadTypeClass(char const* name);
    WarheadTypeClass(NoInitClass const& noinit);
    ~WarheadTypeClass() override;
};

extern DynamicVectorClass<WarheadTypeClass*> Warheads;
extern GUID CLSID_WarheadTypeClass;
