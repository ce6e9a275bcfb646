// Bullets in flight, as far as the techno types' range check asks them: the ballistic test of an
// arcing shot and the gravity a floating projectile falls with.
#pragma once

#include "combat/trajectory.h"

// Half the rules' [General] Gravity.
double Get_Floater_Gravity();
