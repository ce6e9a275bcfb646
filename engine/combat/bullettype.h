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
    class BulletClass* Create_Bullet(AbstractClass* target, class TechnoClass* owner, int damage,
                                     class WarheadTypeClass const* warhead, int speed, bool bright) const;

    // Falls with half gravity.
    bool Floater;
    // Fired on a ballistic arc.
    bool Arcing;
    // May be fired at aircraft.
    bool AA;
};

extern GUID CLSID_BulletTypeClass;
