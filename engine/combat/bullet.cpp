// The gravity of floating projectiles.
#include "combat/bullet.h"

#include "rules/rules.h"

double Get_Floater_Gravity() {
    return Rule != nullptr ? Rule->Gravity / 2.0 : 0.0;
}
