// Vehicle types, listed in [VehicleTypes]: the vehicle-only rules and art keys, the frame layout of
// vehicles drawn from shapes, and the making of vehicles.
#pragma once

#include "foundation/point.h"
#include "rules/techtype.h"
#include "rules/typeclass.h"

class BSurface;
class ConvertClass;

class UnitTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(UnitTypeClass)

public:
    enum {
        FIRING_SYNC_COUNT = 2,
        BURST_DELAY_COUNT = 4,
        ALT_IMAGE_SIZE = 25,
    // The expansion's multi-turret vehicle reads 17 rows of turret assignments, the base 13.
#if TV2_EDITION_QM
        TURRET_KEY_ROWS = 17,
#else
        TURRET_KEY_ROWS = 13,
#endif
    };

    UnitTypeClass(char const* name);
    UnitTypeClass(NoInitClass const& noinit);
    ~UnitTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    // The techno keys, then the vehicle's own; false, reading nothing of its own, when the
    // techno part could not be read.
    bool Read_INI(HXINIClass& ini) override;
    // Raised to the ground where it lies below it.
    Coord Coord_Fixup(Coord const& coord) const override;
    TPoint3D<int> Pixel_Dimensions() const override;
    Coord Lepton_Dimensions() const override;
    bool CanUseWaypoint() const override;
    bool CanAttackMove() const override;
    int Repair_Step() const override;
#if !TV2_EDITION_QM
    // The base edition's turret offset: the point as given.
    TPoint2D<int> Turret_Adjust(Dir256 dir, TPoint2D<int> const& point) const;
#endif

    // The scratch surface and drawer of vehicle drawing and the visceroid shapes, once per run.
    static void One_Time();

    int ArrayIndex;
    LandType MovementRestrictedTo;
    TPoint3D<int> HalfDamageSmokeLocation;
    bool Passive;
    bool CrateGoodie;
    bool Harvester;
    bool Weeder;
    // No key sets it; it enters the CRC.
    bool SpareFlag;
    // The opposite of the techno type's Turret, set after the techno keys.
    bool IsTurretless;
    bool DeployToFire;
    bool IsSimpleDeployer;
    bool IsTilter;
    bool UseTurretShadow;
    bool TooBigToFitUnderBridge;
    bool CanBeach;
    bool SmallVisceroid;
    bool LargeVisceroid;
    bool CarriesCrate;
    bool NonVehicle;
    // The frame layout of a vehicle drawn from a shape; a start of -1 is derived by Read_INI.
    int StandingFrames;
    int DeathFrames;
    int DeathFrameRate;
    int StartStandFrame;
    int StartWalkFrame;
    int StartFiringFrame;
    int StartDeathFrame;
    int MaxDeathCounter;
    int Facings;
    int FiringSyncFrame[FIRING_SYNC_COUNT];
    int BurstDelay[BURST_DELAY_COUNT];
    ShapeSet const* AltImageShape;
    signed char WalkFrames;
    signed char FiringFrames;
    char AltImage[ALT_IMAGE_SIZE];

    static ShapeSet const* SmallVisceroidShapes;
    static ShapeSet const* LargeVisceroidShapes;
    // The 256 x 256 one-byte surface on which a vehicle's body, turret and barrel are composed.
    static BSurface* EightBitSurface;
    static ConvertClass* EightBitDrawer;
};

extern GUID CLSID_UnitTypeClass;
TV2_ORIGINAL_NAME(UnitTypeClass, "UnitTypeClass");
