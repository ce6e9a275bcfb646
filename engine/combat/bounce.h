// The motion state of a thrown object that falls, bounces and tumbles: debris animations and
// voxel debris each own one. Its motion comes with the debris.
#pragma once

#include "foundation/point.h"
#include "foundation/quat.h"

class BounceClass {
public:
    BounceClass()
        : Elasticity(0.0), Gravity(0.0), MaxSpeed(0.0), Position(), Velocity(), Orientation(), Spin() {}

    double Elasticity;
    double Gravity;
    // 0 sets no limit.
    double MaxSpeed;
    Vector3 Position;
    Vector3 Velocity;
    Quaternion Orientation;
    Quaternion Spin;
};
