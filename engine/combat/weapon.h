// Weapon types, made when a key names them: damage, rate and reach of a shot, the projectile that
// carries it and the warhead it delivers, the sounds and animations of firing, and the flags that
// choose how the shot is drawn.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "graphics/palette.h"
#include "rules/typeclass.h"

class AnimTypeClass;
class BulletTypeClass;
class ParticleSystemTypeClass;
class WarheadTypeClass;

class WeaponTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(WeaponTypeClass)

public:
    WeaponTypeClass(char const* name);
    WeaponTypeClass(NoInitClass const& noinit);
    ~WeaponTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;

    // Fixes Speed for a ballistic projectile, once all warheads have read their sections.
    void Init_Max_Speed();
    // The speed of a shot over a horizontal distance in leptons.
    int Get_Speed(int distance) const;
    // The ThreatType bits of what the weapon may engage; the weapon must have a projectile.
    ThreatType Allowed_Threats() const;
    bool Is_Wall_Destroyer() const;

    int AmbientDamage;
    int Burst;
    BulletTypeClass* Projectile;
    int Damage;
    // A speed of 0 to 255.
    int Speed;
    WarheadTypeClass* Warhead;
    int ROF;
    // Reach in leptons.
    int Range;
    int MinimumRange;
    TypeList<int> Report;
#if TV2_EDITION_QM
    TypeList<int> DownReport;
#endif
    TypeList<AnimTypeClass const*> Anim;
#if TV2_EDITION_QM
    AnimTypeClass* OccupantAnim;
#endif
    AnimTypeClass* AssaultAnim;
#if TV2_EDITION_QM
    AnimTypeClass* OpenToppedAnim;
#endif
    ParticleSystemTypeClass* AttachedParticleSystem;
    RGBClass LaserInnerColor;
    RGBClass LaserOuterColor;
    RGBClass LaserOuterSpread;
    bool UseFireParticles;
    bool UseSparkParticles;
    bool OmniFire;
    bool DistributedWeaponFire;
    bool IsRailgun;
    bool Lobber;
    bool Bright;
    bool IsSonic;
    bool Spawner;
    bool LimboLaunch;
    bool DecloakToFire;
    bool CellRangefinding;
    bool FireOnce;
    bool NeverUse;
    bool RevealOnFire;
    bool TerrainFire;
    bool SabotageCursor;
#if TV2_EDITION_QM
    bool MigAttackCursor;
#endif
    bool DisguiseFireOnly;
    int DisguiseFakeBlinkTime;
#if TV2_EDITION_QM
    bool InfiniteMindControl;
    bool FireWhileMoving;
    bool DrainWeapon;
    bool FireInTransport;
#endif
    bool Suicide;
    bool TurboBoost;
    bool Supress;
    bool Camera;
    bool Charges;
    bool IsLaser;
#if TV2_EDITION_QM
    bool DiskLaser;
    bool IsLine;
#endif
    bool IsBigLaser;
    bool IsHouseColor;
    // The key's integer kept in 8 bits.
    signed char LaserDuration;
    bool IonSensitive;
    bool AreaFire;
    bool IsElectricBolt;
    bool DrawBoltAsLaser;
    bool IsAlternateColor;
    bool IsRadBeam;
    bool IsRadEruption;
    int RadLevel;
#if TV2_EDITION_QM
    bool IsMagBeam;
#endif
};

extern DynamicVectorClass<WeaponTypeClass*> Weapons;
extern GUID CLSID_WeaponTypeClass;
TV2_ORIGINAL_NAME(WeaponTypeClass, "WeaponTypeClass");
