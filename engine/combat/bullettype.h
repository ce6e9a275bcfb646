// Projectile types, made when a weapon names them.
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class BulletTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(BulletTypeClass)

public:
    BulletTypeClass(char const* name);
    BulletTypeClass(NoInitClass const& noinit);
    ~BulletTypeClass() override;

    bool Read_INI(HXINIClass& ini) override;

    // Falls with half gravity.
    bool Floater;
    // Fired on a ballistic arc.
    bool Arcing;
    // May be fired at aircraft.
    bool AA;
    // May be fired at ground targets.
    bool AG = true;
};

extern GUID CLSID_BulletTypeClass;
