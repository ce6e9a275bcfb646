// Bullets in flight, as far as the techno types' range check asks them: the ballistic test of an
// arcing shot and the gravity a floating projectile falls with.
#pragma once

// Whether a ballistic shot at `speed` reaches a point `distance` leptons away and `rise` leptons
// higher under `gravity`.
bool Is_Projectile_Trajectory_Valid(int speed, int distance, int rise, double gravity);
// Half the rules' [General] Gravity.
double Get_Floater_Gravity();
