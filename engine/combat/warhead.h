// Warhead types, listed in [Warheads] or made when a key names them.
#pragma once

#include "rules/typeclass.h"

class WarheadTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(WarheadTypeClass)

public:
    WarheadTypeClass(char const* name);
    WarheadTypeClass(NoInitClass const& noinit);
    ~WarheadTypeClass() override;

    // The keys the map's objects read so far: "Wood" (the warhead hurts trees).
    bool Read_INI(HXINIClass& ini) override;
    bool IsWood = false;
    // The share of the damage each armour takes.
    double Verses[ARMOR_COUNT] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
};

extern DynamicVectorClass<WarheadTypeClass*> Warheads;

// The damage a warhead does to an armour at a distance from the blast.
int Modify_Damage(int damage, WarheadTypeClass const* warhead, ArmorType armor, int distance);
extern GUID CLSID_WarheadTypeClass;
