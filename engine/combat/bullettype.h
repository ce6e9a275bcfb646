// Projectile types, made when a weapon names them: every behaviour flag a projectile in flight
// reads, the keys of its rules section and of the art section its Image names, CRC and saving.
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class AnimTypeClass;
class BulletClass;
class TechnoClass;
class WarheadTypeClass;
class WeaponTypeClass;

class BulletTypeClass : public ObjectTypeClass {
    TYPE_CLASS_DECLARED(BulletTypeClass)

public:
    BulletTypeClass(char const* name);
    BulletTypeClass(NoInitClass const& noinit);
    ~BulletTypeClass() override;

    void Detach(AbstractClass const* thing, bool all) override;
    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;
    // One lepton above the ground when at or below it.
    Coord Coord_Fixup(Coord const& coord) const override;
    // A projectile type is neither placed nor built.
    bool Create_And_Place(Cell const& cell, HouseClass* house) const override;
    ObjectClass* Create_One_Of(HouseClass* house) const override;

    // A new bullet of the type, not yet on the map; null when none could be made.
    BulletClass* Create_Bullet(AbstractClass* target, TechnoClass* owner, int damage,
                               WarheadTypeClass const* warhead, int speed, bool bright) const;
    void SetScaledSpawnDelay(int delay);
    // The identifier of the type at a position; null outside the list.
    static char const* Name_From(int index);

    bool Airburst;
    bool Floater;
    bool SubjectToCliffs;
    bool SubjectToElevation;
    bool SubjectToWalls;
    bool VeryHigh;
    bool Shadow;
    bool Arcing;
    bool Dropping;
    bool Level;
    bool Inviso;
    bool Proximity;
    bool Ranged;
    // Held inverted: true when the frame does not follow the heading.
    bool Rotates;
    bool Inaccurate;
    bool FlakScatter;
    bool AA;
    bool AG;
    bool Degenerates;
    bool Bouncy;
    bool AnimPalette;
    bool FirersPalette;
    int Cluster;
    WeaponTypeClass* AirburstWeapon;
    WeaponTypeClass* ShrapnelWeapon;
    int ShrapnelCount;
    int DetonationAltitude;
    bool Vertical;
    double Elasticity;
    int Acceleration;
    int Color;
    AnimTypeClass* Trailer;
    int ROT;
    int CourseLockDuration;
    int SpawnDelay;
    // 0 while SpawnDelay applies.
    int ScaledSpawnDelay;
    bool Scalable;
    int Arm;
    unsigned char AnimLow;
    unsigned char AnimHigh;
    unsigned char AnimRate;
    bool Flat;
};

extern GUID CLSID_BulletTypeClass;
TV2_ORIGINAL_NAME(BulletTypeClass, "BulletTypeClass");
