// The motion state of a thrown object that falls, bounces and tumbles: debris animations and
// voxel debris each own one; falling particles take its one-frame step alone.
#pragma once

#include "foundation/coord.h"
#include "foundation/matrix3d.h"
#include "foundation/point.h"
#include "foundation/quat.h"

class BounceClass {
public:
    enum StatusType : int {
        BOUNCE_NONE = 0,
        BOUNCE_BOUNCED = 1,
        BOUNCE_AT_REST = 2,
    };

    BounceClass()
        : Elasticity(0.0), Gravity(0.0), MaxSpeed(0.0), Position(), Velocity(), Orientation(), Spin() {}

    void Init(Coord const& at, double elasticity, double gravity, double max_speed, Vector3 const& velocity,
              double spin_angle);
    // Thrown in a random direction at a speed between the two; the third value is not used.
    void Init(Coord const& at, double elasticity, double ignored, double min_speed, double max_speed);
    StatusType AI();
    Coord Get_Bounce_Coord() const;
    Matrix3D Get_Matrix() const;
    int Get_Remaining_Motion() const;

    double Elasticity;
    double Gravity;
    // 0 sets no limit.
    double MaxSpeed;
    Vector3 Position;
    Vector3 Velocity;
    Quaternion Orientation;
    Quaternion Spin;
};

// One frame of free flight; true when the object bounced off the ground, a building, a wall or a
// bridge deck.
bool Ballistic_Move(Vector3& position, Vector3& velocity, double gravity, double elasticity,
                    double max_speed);
