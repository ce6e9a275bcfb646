// Weapon types, made when a key names them.
#pragma once

#include "rules/typeclass.h"

class BulletTypeClass;
class WarheadTypeClass;

class WeaponTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(WeaponTypeClass)

public:
    WeaponTypeClass(char const* name);
    WeaponTypeClass(NoInitClass const& noinit);
    ~WeaponTypeClass() override;

    bool Read_INI(HXINIClass& ini) override;

    // Fixes Speed for a ballistic projectile, once all warheads have read their sections.
    void Init_Max_Speed();

    int Burst;
    BulletTypeClass* Projectile;
    int Damage;
    // A speed of 0 to 255.
    int Speed;
    WarheadTypeClass* Warhead = nullptr;
    // Frames between shots.
    int ROF = 0;
    // Reach in leptons.
    int Range;
    int MinimumRange;
};

extern DynamicVectorClass<WeaponTypeClass*> Weapons;
extern GUID CLSID_WeaponTypeClass;
