// Stand-ins of weapons and combat until the combat subsystem is built.
#include "combat/combat.h"
#include "combat/bullet.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/standin.h"

// Every warhead does its full damage to every armour until the warheads' verses are read.
int Modify_Damage(int damage, WarheadTypeClass const*, ArmorType, int) {
    STAND_IN("Modify_Damage");
    return damage;
}

// Blasts show nothing and hurt nobody yet; what they were asked is recorded.
DynamicVectorClass<CombatCall> CombatCalls;

AnimTypeClass* Combat_Anim(int damage, WarheadTypeClass const* warhead, LandType, Coord const* coord) {
    STAND_IN("Combat_Anim");
    CombatCalls.Add({"Combat_Anim", coord != nullptr ? *coord : COORD_NONE, damage, warhead});
    return nullptr;
}

void Explosion_Damage(Coord const& coord, int damage, TechnoClass*, WarheadTypeClass const* warhead, bool,
                      HouseClass*) {
    STAND_IN("Explosion_Damage");
    CombatCalls.Add({"Explosion_Damage", coord, damage, warhead});
}

int Get_Explosion_Z(Coord const&) {
    STAND_IN("Get_Explosion_Z");
    return -15;
}

void Combat_Lighting(Coord const& coord, int damage, WarheadTypeClass const* warhead) {
    STAND_IN("Combat_Lighting");
    CombatCalls.Add({"Combat_Lighting", coord, damage, warhead});
}

