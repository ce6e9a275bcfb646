// The helpers of projectile flight: the walk along a line for the first cell that stops a shot,
// and the fuse that arms after a delay and remembers how near the shot came to its point.
#pragma once

#include "foundation/coord.h"
#include "foundation/timer.h"

class BulletTypeClass;
class CellClass;
class HouseClass;
class WeaponTypeClass;

enum FuseResultType : int {
    FUSE_WAIT = 0,
    // Within 64 leptons of the point.
    FUSE_IGNITE = 1,
    // Moving away again within 512 leptons of the point.
    FUSE_IGNITE_PASSED = 2,
};

class TrajectoryHelper {
public:
    static CellClass* FindFirstObstacle(Coord const& from, Coord const& to, BulletTypeClass const* type,
                                        HouseClass const* owner);
    static CellClass* GetObstacle(CellClass const* source, CellClass const* target, CellClass const* previous,
                                  Coord point, BulletTypeClass const* type, HouseClass const* owner);
    // A wall or gate the weapon's warhead breaks does not count.
    static CellClass* FindFirstImpenetrableObstacle(Coord const& from, Coord const& to,
                                                    WeaponTypeClass const* weapon, HouseClass const* owner);
    static bool IsWallHit(CellClass const* source, CellClass const* cell, CellClass const* target,
                          HouseClass const* owner);
#if !TV2_EDITION_QM
    static bool IsCliffHit(CellClass const* source, CellClass const* previous, CellClass const* cell);
#endif
};

class FuseClass {
public:
    // Both timers run out at once; no point.
    FuseClass() : Timer(0), ArmTimer(0), Location(0, 0, 0), Proximity(0) {}
    FuseClass(NoInitClass const& noinit) : Timer(noinit), ArmTimer(noinit) {}

    void Arm_Fuse(Coord const& from, Coord const& to, int arm, int time);
    FuseResultType Fuse_Checkup(Coord const& position);

    // Set by Arm_Fuse; the checkup never consults it.
    CDTimerClass<FrameTimerClass> Timer;
    CDTimerClass<FrameTimerClass> ArmTimer;
    Coord Location;
    // Half the nearest distance seen; the whole distance at arming.
    int Proximity;
};
