// Stand-ins of weapons and combat until the combat subsystem is built.
#include "combat/bomb.h"
#include "combat/combat.h"
#include "combat/bullet.h"
#include "combat/disklaser.h"
#include "combat/radsite.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/standin.h"

#if TV2_EDITION_QM
BombListClass BombListInstance;
DynamicVectorClass<DiskLaserClass*> DiskLasers;
#else
BombListClass BombList;
#endif

void BombListClass::PointerGotInvalid(AbstractClass const*) {
    STAND_IN("BombListClass::PointerGotInvalid");
}

void DiskLaserClass::PointerGotInvalid(AbstractClass const*) {
    STAND_IN("DiskLaserClass::PointerGotInvalid");
}

void BombListClass::Update() {
    STAND_IN("BombListClass::Update");
}

void DiskLaserClass::AI() {
    STAND_IN("DiskLaserClass::AI");
}

DynamicVectorClass<RadSiteClass*> RadSites;

void RadSiteClass::AI() {
    STAND_IN("RadSiteClass::AI");
}

void EMPulseClass::Update_All() {
    STAND_IN("EMPulseClass::Update_All");
}

void BombClass::Disarm() {
    STAND_IN("BombClass::Disarm");
}

// Every warhead does its full damage to every armour until the warheads' verses are read.
int Modify_Damage(int damage, WarheadTypeClass const*, ArmorType, int) {
    STAND_IN("Modify_Damage");
    return damage;
}

void EMPulseClass::Reset() {
    STAND_IN("EMPulseClass::Reset");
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

// Weapons carry no warhead before the weapon keys are read whole; no wall is broken, and a
// projectile hits the ground as the rules' default has it.
WarheadTypeClass const* Weapon_Warhead(WeaponTypeClass const*) {
    STAND_IN("WeaponTypeClass::Warhead");
    return nullptr;
}

bool Warhead_Is_Wall(WarheadTypeClass const*) {
    STAND_IN("WarheadTypeClass::Wall");
    return false;
}

bool Projectile_Is_AG(BulletTypeClass const* projectile) {
    STAND_IN("BulletTypeClass::AG");
    return projectile != nullptr;
}
