// Techno types: the type record every vehicle, infantry, aircraft and building type shares. One
// member table (TechnoTypeClass::Members) drives its construction, its reading of the rules and
// art keys, the dropping of dying types, its saved lists, their pointer fix-ups and its CRC.
#pragma once

#include <span>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "objects/objtype.h"

class AircraftTypeClass;
class AnimTypeClass;
class BuildingTypeClass;
class ColorScheme;
class CRCEngine;
class InfantryTypeClass;
class ParticleSystemTypeClass;
class TechnoTypeClass;
class UnitTypeClass;
class VoxelAnimTypeClass;
class WeaponTypeClass;

// One weapon slot: the weapon, where it fires from and the barrel drawn for it.
struct WeaponDataStruct {
    WeaponTypeClass* WeaponType;
    TPoint3D<int> FLH;
    int BarrelLength;
    int BarrelThickness;
    bool TurretLocked;
};

// How a turret or barrel recoils: a frame count is never below 1.
struct TurretControl {
    void Set_Compress_Frames(int frames) { CompressFrames = frames < 2 ? 1 : frames; }
    void Set_Recover_Frames(int frames) { RecoverFrames = frames < 2 ? 1 : frames; }
    void Set_Hold_Frames(int frames) { HoldFrames = frames < 2 ? 1 : frames; }

    int Travel;
    int CompressFrames;
    int RecoverFrames;
    int HoldFrames;
    // Cleared by both constructors; no key sets it.
    bool Flag;
};

// How a member of the techno type is set up, read, saved, fixed up, detached and fed to the CRC.
enum TechnoKind : unsigned char {
    TECHNO_INT,           // integer
    TECHNO_BOOL,          // yes or no
    TECHNO_REAL,          // 64-bit real
    TECHNO_REAL32,        // 32-bit real
    TECHNO_SBYTE,         // an integer kept in one signed byte
    TECHNO_LEPTON,        // cells in the file, leptons kept
    TECHNO_ANGLE,         // degrees in the file, radians kept
    TECHNO_MPH,           // a percentage of full speed, kept as 0 to 255
    TECHNO_SPEED_TYPE,    // a speed type by name
    TECHNO_CATEGORY,      // a build category by name
    TECHNO_MZONE,         // a movement zone by name
    TECHNO_PIP_SCALE,     // what the pips show, by name
    TECHNO_SCAN,          // the health scan, by name
    TECHNO_LOCOMOTOR,     // a registered locomotor's class identifier
    TECHNO_POINT,         // three integers (sscanf)
    TECHNO_OFFSET,        // three integers (one per comma piece)
    TECHNO_OWNERS,        // country names, kept as a bit set
    TECHNO_ABILITIES,     // veterancy ability keywords
    TECHNO_SOUND,         // a sound name, its index kept
    TECHNO_SOUND_LIST,    // sound names, their indexes kept
    TECHNO_INT_LIST,      // comma list of integers
    TECHNO_PREREQUISITES, // building types and prerequisite groups
    TECHNO_TYPE,          // one type, found or made by name
    TECHNO_TYPE_LIST,     // comma list of types
    TECHNO_WEAPONS,       // the weapon slots
    TECHNO_INTS,          // an array of integers
    TECHNO_POINTS,        // an array of points
    TECHNO_RECOIL,        // a recoil record
    TECHNO_TEXT,          // a file stem
    TECHNO_SHAPE,         // a loaded shape
    TECHNO_SCHEMES,       // a generated set of colour schemes
    TECHNO_HOOK,          // a step of the reading that computes
};

// Where Read_INI finds a member's key.
enum TechnoSource : unsigned char {
    TECHNO_RULES,     // the rules INI, section IDName
    TECHNO_ART_ID,    // the art INI, section IDName
    TECHNO_ART_IMAGE, // the art INI, section ImageName
};

struct TechnoMember;

struct TechnoMemberOps {
    TechnoKind Kind;
    void (*Reset)(TechnoMember const& row, void* place);
    // Null for a member that only a hook sets.
    void (*Read)(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section);
    // Type references: lets go of a dying type.
    void (*Detach)(void* place, AbstractClass const* object);
    // The member's share of the CRC (a list's count).
    void (*Feed)(void const* place, CRCEngine& crc);
    // Queues the saved pointers of a type just loaded.
    void (*Fix_Up)(AbstractClass const* owner, void* place);
    // The saved list record: its writer, its reader, its size estimate, and the emptying that
    // releases the list's storage before a load.
    HRESULT (*Save)(void const* place, IStream* stream);
    bool (*Load)(void* place, IStream* stream);
    int (*Size)(void const* place);
    void (*Empty)(void* place);
    // Lists: the count; lists of types also an entry. For whoever reads the lists row by row.
    int (*Count)(void const* place) = nullptr;
    AbstractTypeClass const* (*Type_At)(void const* place, int index) = nullptr;
};

// One row of the member table, in reading order.
struct TechnoMember {
    char const* Key;  // the key, the prefix of a key pattern, or null for a member no key names
    char const* Name; // the member's own name
    TechnoSource Source;
    void* (*Place)(TechnoTypeClass& type);
    TechnoMemberOps const* Ops;
    double Default;         // numbers and flags; references start none, lists empty
    unsigned char Step;     // the reading step of a plain key or a hook; 0 for a member a hook sets
    unsigned char SaveList; // place among the saved lists, 0 for none
    unsigned char Fixup;    // place among the load's pointer fix-ups, 0 for none
    unsigned char Crc;      // row of the CRC, 0 for none
    // A hook row names no member: the step's computation.
    void (*Hook)(TechnoTypeClass& type, HXINIClass& ini);

    TechnoKind Kind() const { return Ops->Kind; }
    bool Is_Plain_Key() const {
        return Hook == nullptr && Step != 0 && Key != nullptr && Ops->Read != nullptr;
    }
    void* At(TechnoTypeClass& type) const { return Place(type); }
    void const* At(TechnoTypeClass const& type) const { return Place(const_cast<TechnoTypeClass&>(type)); }
};

class TechnoTypeClass : public ObjectTypeClass {
public:
#if TV2_EDITION_QM
    enum {WEAPON_SLOTS = 18};
#else
    enum { WEAPON_SLOTS = 15 };
#endif
    enum {
        STAGE_COUNT = 6,
        ALTERNATE_FLH_COUNT = 5,
        CAMEO_NAME_SIZE = 25,
        PALETTE_NAME_SIZE = 32,
        CRC_ROWS = 103,
    };

    // Every member at its initial value and SpeedType `speed`; enters AbstractTypePtrTracker and
    // TechnoTypes, and its objects join the logic list.
    TechnoTypeClass(char const* name, SpeedType speed);
    // The lists empty, the cameo names empty, the recoil records at their start; enters
    // TechnoTypes unless it is there. The rest comes from the saved record.
    TechnoTypeClass(NoInitClass const& noinit);
    // Frees the cameos it owns and leaves both lists.
    ~TechnoTypeClass() override;

    // The object type's record, then the list records; Load fixes the pointers up and fetches
    // the art again by name.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    void Compute_CRC(CRCEngine& crc) const override;
    // Lets go of a dying type in every reference, list and weapon slot.
    void Detach(AbstractClass const* object, bool all) override;

    // The object type's keys, then the member table in reading order; false, reading nothing of
    // its own, when the type has no section.
    bool Read_INI(HXINIClass& ini) override;
    unsigned Get_Ownable() const override;
    int Max_Pips() const override;
    int Cost_Of(HouseClass* house) const override;
    int Time_To_Build() const override;
    ShapeSet const* Get_Cameo_Data() const override;

    virtual bool CanUseWaypoint() const;
    virtual bool CanAttackMove() const;
    // Whether the type may be placed with its reference cell at `cell` for `house`.
    virtual bool Legal_Placement(Cell const& cell, HouseClass* house) const;
    virtual int Raw_Cost() const;
    virtual int Repair_Cost() const;
    virtual int Repair_Step() const;
    virtual int GetRefund(HouseClass* house, bool full) const;
    // In leptons: the type's own, else the rules' [General] value.
    virtual int GetFlightLevel() const;

    // Slot `n` of 0 to WEAPON_SLOTS - 1; the number is not checked.
    WeaponDataStruct& GetWeapon(int n) {
        return Weapon[n];
    }
    WeaponDataStruct const& GetWeapon(int n) const {
        return Weapon[n];
    }
    WeaponDataStruct& GetEliteWeapon(int n) {
        return EliteWeapon[n];
    }
    WeaponDataStruct const& GetEliteWeapon(int n) const {
        return EliteWeapon[n];
    }
    bool HasMultipleTurrets() const {
        return TurretCount > 0;
    }
    int Get_Turret_Weapon(int n) const {
        return TurretWeapon[n];
    }
    void Set_Turret_Weapon(int turret, int n) {
        TurretWeapon[n] = turret;
    }
    // Where the damage particle systems rise, from the object's centre.
    Coord GetParticleSysOffset() const;
    bool Is_Two_Shooter() const;
    // A type that names a palette generates its colour schemes again.
    void Load_Palette();
    static void Load_Techno_Palettes();
#if TV2_EDITION_QM
    static bool Is_Voxel_Library_Loaded(VoxelLibrary const* library);
#else
    // The base edition's names.
    WeaponDataStruct& Get_Weapon(int n) {
        return GetWeapon(n);
    }
    WeaponDataStruct const& Get_Weapon(int n) const {
        return GetWeapon(n);
    }
    WeaponDataStruct& Get_Elite_Weapon(int n) {
        return GetEliteWeapon(n);
    }
    WeaponDataStruct const& Get_Elite_Weapon(int n) const {
        return GetEliteWeapon(n);
    }
    bool Has_Turret_Weapons() const {
        return HasMultipleTurrets();
    }
    int Flight_Level() const {
        return GetFlightLevel();
    }
    Coord Damage_Smoke_Offset() const {
        return GetParticleSysOffset();
    }
    void Set_Weapon(WeaponDataStruct const& slot, int n);
    // Whether `weapon` fired from `from` reaches `target`.
    bool In_Range(Coord const& from, AbstractClass const* target, WeaponTypeClass const* weapon) const;
#endif

protected:
    // Empties every saved list, for a derived type's load that refuses the rest of its record.
    void Empty_Saved_Lists();
    // The seven flags that each kind's constructor sets; the base edition has four of them.
    void Set_Kind_Flags(bool psionics, bool psionic_weapons, bool poison, bool parasiteable, bool bunkerable,
                        bool organic, bool considered_aircraft);

public:
    // The member table in reading order, with the hooks of the computed steps.
    static std::span<TechnoMember const> Members();
    // The rows of the CRC, of the saved lists and of the load's pointer fix-ups, each in its own
    // order.
    static std::span<TechnoMember const* const> Crc_Rows();
    static std::span<TechnoMember const* const> Saved_Lists();
    static std::span<TechnoMember const* const> Fixups();

    // ---- Movement and physics ----
    int WalkRate;
    int IdleRate;
    ::SpeedType SpeedType;
    int Speed;
    int ROT;
    CLSID Locomotor;
    MZoneType MovementZone;
    bool IsSubterranean;
    double ThreatAvoidanceCoefficient;
    int SlowdownDistance;
    double DeaccelerationFactor;
    double AccelerationFactor;
    bool Accelerates;
    double Weight;
    double PhysicalSize;
    double Size;
    double SizeLimit;
    bool HoverAttack;
    double PitchAngle;
    double RollAngle;
    double PitchSpeed;
    int FlightLevel;
    bool IsTrain;
    bool IsDropship;
    bool MoveToShroud;
    bool Naval;
    bool Underwater;
    bool BalloonHover;
    bool TiltsWhenCrushes;
#if TV2_EDITION_QM
    bool TiltCrashJumpjet;
#endif
    bool Crashable;
    bool JumpJet;
    int JumpjetTurnRate;
    int JumpjetSpeed;
    float JumpjetClimb;
    float JumpjetCrash;
    int JumpjetHeight;
    float JumpjetAccel;
    float JumpjetWobbles;
    bool JumpjetNoWobbles;
    int JumpjetDeviation;
    int ZFudgeCliff;
    int ZFudgeColumn;
    int ZFudgeTunnel;
    int ZFudgeBridge;

    // ---- Production, ownership and requirements ----
    int Cost;
    int Soylent;
#if TV2_EDITION_QM
    float BuildTimeMultiplier;
#endif
    int BuildLimit;
    int TechLevel;
    CategoryType Category;
    // Bit n: the country at index n.
    int Owner;
    int RequiredHouses;
    int ForbiddenHouses;
#if TV2_EDITION_QM
    int SecretHouses;
#endif
    bool RequiresStolenAlliedTech;
    bool RequiresStolenSovietTech;
#if TV2_EDITION_QM
    bool RequiresStolenThirdTech;
#endif
    // Building type indexes and the groups -1 (POWER) to -6 (PROC).
    TypeList<int> Prerequisite;
    TypeList<int> PrerequisiteOverride;
    int AIBasePlanningSide;
    bool AllowedToStartInMultiplayer;
    bool DoubleOwned;
    int Points;
    int PointsValue;
    bool IsBuildForbidden;
    bool Trainable;
    bool Crewed;
    bool Repairable;

    // ---- Weapons and turrets ----
    WeaponDataStruct Weapon[WEAPON_SLOTS];
    bool ClearAllWeapons;
    WeaponDataStruct EliteWeapon[WEAPON_SLOTS];
    int TurretCount;
    int WeaponCount;
    bool IsChargeTurret;
    bool HasTurretTooltips;
    int TurretWeapon[WEAPON_SLOTS];
#if TV2_EDITION_QM
    TPoint3D<int> AlternateFLH[ALTERNATE_FLH_COUNT];
#endif
    bool Turret;
    bool TurretSpins;
    int TurretOffset;
    bool TurretNotExportedOnGround;
    bool TurretRecoil;
    TurretControl TurretRecoilControl;
    TurretControl BarrelRecoilControl;
#if TV2_EDITION_QM
    bool IsGattling;
    int WeaponStages;
    int Stage[STAGE_COUNT];
    int EliteStage[STAGE_COUNT];
    int RateUp;
    int RateDown;
#endif
    WeaponTypeClass* DeathWeapon;
    float DeathWeaponDamageModifier;
    bool Explodes;
    bool HasDamagingPrimary;

    // ---- Combat behaviour and targeting ----
    int GuardRange;
    int AirRangeBonus;
    int LandTargeting;
    int NavalTargeting;
    int ThreatPosed;
    double SpecialThreatValue;
    double MyEffectivenessCoefficient;
    double TargetEffectivenessCoefficient;
    double TargetSpecialThreatCoefficient;
    double TargetStrengthCoefficient;
    double TargetDistanceCoefficient;
    int FireAngle;
    int Ammo;
    int InitialAmmo;
    int Reload;
    int EmptyReload;
    int ReloadIncrement;
    bool ManualReload;
    int IFVMode;
    int RadialFireSegments;
    bool DeployFire;
    int DeployFireWeapon;
#if TV2_EDITION_QM
    bool DeployToLand;
#endif
    bool MobileFire;
    bool OpportunityFire;
    bool DistributedFire;
    bool DamageReducesReadiness;
    float ReadinessReductionMultiplier;
#if TV2_EDITION_QM
    bool BerserkFriendly;
    bool SprayAttack;
    bool Pushy;
    bool Natural;
    bool Unnatural;
    bool CloseRange;
#endif
    bool PreventAttackMove;
    bool AttackFriendlies;
    bool AttackCursorOnFriendlies;
    bool NoAutoFire;
    bool CanPassiveAquire;
    bool CanRetaliate;
    bool CanApproachTarget;
    bool CanRecalcApproachTarget;
    bool StupidHunt;
    bool DefaultToGuardArea;
    bool HunterSeeker;
    bool TargetLaser;
    bool LightningRod;
#if TV2_EDITION_QM
    bool DamageSelf;
#endif
    bool TypeImmune;
    bool ToProtect;
    bool IsSelectableCombatant;
    int LeadershipRating;
    int SuppressionThreshold;

    // ---- Veterancy, defences and immunities ----
    AbilityFlagsType VeteranAbilities;
    AbilityFlagsType EliteAbilities;
    bool SelfHealing;
    bool VerditeHeal;
    bool ImmuneToVeins;
    bool ImmuneToRadiation;
    // The seven flags each kind's constructor sets.
    bool ImmuneToPsionics;
#if TV2_EDITION_QM
    bool ImmuneToPsionicWeapons;
    bool ImmuneToPoison;
#endif
    bool Parasiteable;
#if TV2_EDITION_QM
    bool Bunkerable;
#endif
    bool Organic;
    bool ConsideredAircraft;
    bool Warpable;
    bool Disableable;
#if TV2_EDITION_QM
    bool Drainable;
#endif
    // Set by the infantry reader from its own key "Cyborg".
    bool IsCyborg;
    bool Crusher;
#if TV2_EDITION_QM
    bool OmniCrusher;
    bool OmniCrushResistant;
#endif
    bool AutoCrush;

    // ---- Sight, sensors and stealth ----
    int Sight;
    int SensorsSight;
    bool Sensors;
    bool DetectDisguise;
    int DetectDisguiseRange;
    int BombSight;
    bool RevealToAll;
    bool Cloakable;
    int CloakingSpeed;
    bool CloakStop;
    bool Invisible;
    bool RadarVisible;
    bool GapGenerator;
    signed char GapRadiusInCells;
    signed char SuperGapRadiusInCells;
    bool CanDisguise;
    bool PermaDisguise;
    bool DisguiseWhenStill;
    bool Teleporter;
    bool Nominal;
#if TV2_EDITION_QM
    bool DontScore;
#endif
    bool ReselectIfLimboed;
    bool RejoinTeamIfLimboed;

    // ---- Transport, deployment, harvesting and carried units ----
    int Passengers;
#if TV2_EDITION_QM
    bool OpenTopped;
    int OpenTransportWeapon;
#endif
    bool Gunner;
    int Storage;
#if TV2_EDITION_QM
    bool ResourceGatherer;
    bool ResourceDestination;
#endif
    TypeList<BuildingTypeClass const*> Dock;
    BuildingTypeClass* DeploysInto;
    UnitTypeClass* UndeploysInto;
#if TV2_EDITION_QM
    UnitTypeClass* PowersUnit;
    bool PoweredUnit;
#endif
    UnitTypeClass* UnloadingClass;
#if TV2_EDITION_QM
    AnimTypeClass* DeployingAnim;
#endif
    double DeployTime;
    int UndeployDelay;
#if TV2_EDITION_QM
    bool Slaved;
    InfantryTypeClass* Enslaves;
    int SlavesNumber;
    int SlaveRegenRate;
    int SlaveReloadRate;
#endif
    bool Spawned;
    AircraftTypeClass* Spawns;
    int SpawnsNumber;
    int SpawnRegenRate;
    int SpawnReloadRate;
    bool MissileSpawn;
#if TV2_EDITION_QM
    int AirstrikeTeam;
    int EliteAirstrikeTeam;
    AircraftTypeClass* AirstrikeTeamType;
    AircraftTypeClass* EliteAirstrikeTeamType;
    int AirstrikeRechargeTime;
    int EliteAirstrikeRechargeTime;
#endif

    // ---- Sounds and voices: lists of sound indexes, and one index each (-1 none) ----
    TypeList<int> VoiceSelect;
#if TV2_EDITION_QM
    TypeList<int> VoiceSelectEnslaved;
    TypeList<int> VoiceSelectDeactivated;
#endif
    TypeList<int> VoiceMove;
    TypeList<int> VoiceAttack;
    TypeList<int> VoiceSpecialAttack;
    TypeList<int> VoiceDie;
    TypeList<int> VoiceFeedback;
    TypeList<int> MoveSound;
    TypeList<int> DieSound;
    int AuxSound1;
    int AuxSound2;
    int CreateSound;
    int DamageSound;
    int ImpactWaterSound;
    int ImpactLandSound;
    int CrashingSound;
    int SinkingSound;
    int VoiceFalling;
    int VoiceCrashing;
    int VoiceSinking;
    int VoiceEnter;
    int VoiceCapture;
    int TurretRotateSound;
    int EnterTransportSound;
    int LeaveTransportSound;
    int DeploySound;
    int UndeploySound;
    int ChronoInSound;
    int ChronoOutSound;
#if TV2_EDITION_QM
    int VoiceHarvest;
    int VoicePrimaryWeaponAttack;
    int VoicePrimaryEliteWeaponAttack;
    int VoiceSecondaryWeaponAttack;
    int VoiceSecondaryEliteWeaponAttack;
    int VoiceDeploy;
    int VoiceUndeploy;
    int EnterGrinderSound;
    int LeaveGrinderSound;
    int EnterBioReactorSound;
    int LeaveBioReactorSound;
    int ActivateSound;
    int DeactivateSound;
    int MindClearedSound;
#endif

    // ---- Effects and debris ----
    TypeList<AnimTypeClass const*> Explosion;
    TypeList<AnimTypeClass const*> DestroyAnim;
    TypeList<VoxelAnimTypeClass const*> DebrisTypes;
    TypeList<int> DebrisMaximums;
    TypeList<AnimTypeClass const*> DebrisAnims;
    int MaxDebris;
    int MinDebris;
    ParticleSystemTypeClass* NaturalParticleSystem;
    TPoint3D<int> NaturalParticleLocation;
#if TV2_EDITION_QM
    ParticleSystemTypeClass* RefinerySmokeParticleSystem;
#endif
    TypeList<ParticleSystemTypeClass const*> DamageParticleSystems;
    TypeList<ParticleSystemTypeClass const*> DestroyParticleSystems;
    TPoint3D<int> DamageSmokeOffset;
    bool DamSmkOffScrnRel;
    TPoint3D<int> DestroySmokeOffset;
    TPoint3D<int> RefinerySmokeOffsetOne;
    TPoint3D<int> RefinerySmokeOffsetTwo;
#if TV2_EDITION_QM
    TPoint3D<int> RefinerySmokeOffsetThree;
    TPoint3D<int> RefinerySmokeOffsetFour;
#endif

    // ---- Display and art ----
    PipScaleType PipScale;
#if TV2_EDITION_QM
    bool PipsDrawForAll;
#endif
    int PipWrap;
#if TV2_EDITION_QM
    int LeptonMindControlOffset;
    int PixelSelectionBracketDelta;
    int MindControlRingOffset;
#endif
    int VHPScan;
#if TV2_EDITION_QM
    bool CanBeHidden;
    bool UseBuffer;
#endif
    char CameoName[CAMEO_NAME_SIZE];
    ShapeSet const* CameoData;
    bool CameoAllocated;
    char AltCameoName[CAMEO_NAME_SIZE];
    ShapeSet const* AltCameoData;
    bool AltCameoAllocated;
    char PaletteName[PALETTE_NAME_SIZE];
    DynamicVectorClass<ColorScheme*>* PaletteSchemes;
    int RotCount;
    bool Remapable;
    bool Normalized;
    bool VisibleLoad;
    int ShadowIndex;
    bool NoShadow;
    bool DisableVoxelCache;
    bool DisableShadowCache;
#if TV2_EDITION_QM
    TPoint3D<int> SecondSpawnOffset;
#endif
    double VoxelHalfSizeY;
    double VoxelHalfSizeX;
    // 10 for harvesters and weeders, 15 for other vehicles; the vehicle reader sets it.
    int VehicleTypeValue;
};

TV2_ORIGINAL_NAME(TechnoTypeClass, "TechnoTypeClass");
TV2_ORIGINAL_NAME(WeaponDataStruct, "WeaponDataStruct");
TV2_ORIGINAL_NAME(TurretControl, "TurretControl");
