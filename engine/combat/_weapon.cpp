// The global list of weapons.
#include "combat/weapon.h"

DynamicVectorClass<WeaponTypeClass*> Weapons;
