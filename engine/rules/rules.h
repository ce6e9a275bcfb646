// The one rules object: every game-wide value the rules files give, read in a fixed order from
// the main rules file, the language rules, the game mode's INI and the scenario's own file. One
// table of members (RulesClass::Members) drives its construction, its readers, the dropping of
// dying types, the order of its saved lists and the dump of its values.
#pragma once

#include <span>

#include "foundation/defines.h"
#include "foundation/noinit.h"
#include "foundation/vector.h"
#include "graphics/palette.h"

class AbstractClass;
class AbstractTypeClass;
class HXINIClass;
class RulesClass;
class AircraftTypeClass;
class AnimTypeClass;
class BuildingTypeClass;
class BulletTypeClass;
class InfantryTypeClass;
class OverlayTypeClass;
class ParticleSystemTypeClass;
class SmudgeTypeClass;
class TerrainTypeClass;
class UnitTypeClass;
class VoxelAnimTypeClass;
class WarheadTypeClass;
class WeaponTypeClass;

// The handicap of one difficulty level.
class DifficultyClass {
public:
    double FirePower;
    double Groundspeed;
    double Airspeed;
    double Armor;
    double ROF;
    double Cost;
    double BuildTime;
    double RepairDelay;
    double BuildDelay;
    bool BuildSlowdown;
    bool DestroyWalls;
    bool ContentScan;
};

// How a member is read, kept and shown.
enum RulesKind : unsigned char {
    RULES_INT,           // integer
    RULES_LEPTON,        // cells in the file, leptons kept
    RULES_REAL,          // 64-bit real ("%" divides by 100)
    RULES_REAL32,        // 32-bit real
    RULES_BOOL,          // yes or no
    RULES_SOUND,         // a sound name, its index kept; an unknown name keeps the member
    RULES_RGB,           // red, green, blue
    RULES_INT_LIST,      // comma list of integers
    RULES_SOUND_LIST,    // comma list of sound names
    RULES_BUILDING_LIST, // comma list of building types and prerequisite groups
    RULES_TYPE,          // one type, found or made by name
    RULES_TYPE_LIST,     // comma list of types
    RULES_DIFFICULTY,    // a whole difficulty section (DifficultyFields)
    RULES_COLOR_TABLE,   // a section of colours in file order: [ColorAdd]
    RULES_CRATE,         // a crate kind by name; a name no kind has gives money
    RULES_MPH,           // a percentage of full speed, kept as 0 to 255
    RULES_BYTE,          // an integer kept in a signed byte (its low 8 bits)
    RULES_PERCENT,       // a factor in the file, a whole percentage kept
    RULES_WHOLE,         // a real in the file, truncated toward zero
    RULES_FRAMES,        // seconds in the file, whole frames (60 a second) kept
    RULES_THOUSANDTHS,   // a real in the file, thousandths kept
    RULES_FACING,        // eighths of a circle in the file, 256 steps a circle kept
};

enum : unsigned char { RULES_TV2 = 1, RULES_QM = 2, RULES_BOTH = 3 };

struct RulesMember;

// One family of rockets: how it pauses, tilts, climbs, turns and strikes, and its aircraft type.
struct RocketStruct {
    int PauseFrames;
    int TiltFrames;
    float PitchInitial;
    float PitchFinal;
    float TurnRate;
#if TV2_EDITION_QM
    int RaiseRate;
#endif
    float Acceleration;
    int Altitude;
    int Damage;
    int EliteDamage;
    int BodyLength;
    bool LazyCurve;
    AircraftTypeClass* Type;
};

// What a kind of member does; Detach and Type_At only for type references.
struct RulesMemberOps {
    RulesKind Kind;
    void (*Read)(RulesMember const& row, void* place, HXINIClass const& ini);
    void (*Reset)(RulesMember const& row, void* place);
    void (*Detach)(void* place, AbstractClass const* object);
    // Entries of a list or table, 1 for a single value.
    int (*Count)(void const* place);
    AbstractTypeClass const* (*Type_At)(void const* place, int index);
    // Lists only: the saved list record; Load is false when the record was cut short.
    HRESULT (*Save)(void const* place, IStream* stream) = nullptr;
    bool (*Load)(void* place, IStream* stream) = nullptr;
    // References and lists of them: hands every loaded reference of `object`, the rules object
    // whose image was just loaded, to the swizzle manager.
    void (*Swizzle)(void const* object, void* place) = nullptr;
};

// One row of the member table.
struct RulesMember {
    char const* Section; // null while no reader sets the member
    char const* Key;     // null for a row that reads its whole section
    char const* Name;    // the member's own name
    void* (*Place)(RulesClass& rules);
    RulesMemberOps const* Ops;
    double Default;         // numbers and flags; a colour as 0xRRGGBB; references start none, lists empty
    unsigned char Editions; // RULES_TV2, RULES_QM or both
    short SaveList;         // twice the place among the saved lists (odd for a place between), 0 for none

    bool In_Edition() const;
    RulesKind Kind() const { return Ops->Kind; }
    void* At(RulesClass& rules) const { return Place(rules); }
    void const* At(RulesClass const& rules) const { return Place(const_cast<RulesClass&>(rules)); }
};

class RulesClass {
public:
    RulesClass();
    // Builds the lists empty and the colours black, and leaves every other member as it lies.
    RulesClass(NoInitClass const& noinit);
    ~RulesClass();
    RulesClass(RulesClass const&) = delete;
    RulesClass& operator=(RulesClass const&) = delete;

    // The member table in reading order, both editions' rows.
    static std::span<RulesMember const> Members();
    // The saved lists of this edition, in the order the saved record holds them.
    static DynamicVectorClass<RulesMember const*> Saved_Lists();
    // An entry of an integer list that callers index (by difficulty, by level): an index past
    // the end answers the last entry, one below 0 the first, an empty list 0.
    static int List_Entry(TypeList<int> const& list, int index);

    // Deletes every type, house and colour scheme and reads the rules sources again; values
    // are never reset to the constructor's.
    void Initialize(HXINIClass& ini);
    // Reads one INI over the current state, in the fixed order; the command bar's result.
    bool Addition(HXINIClass& ini);
    bool Heap_Maximums(HXINIClass const& ini);
    // Every type reads its own section; animation types read the art file.
    bool Objects(HXINIClass& ini);

    bool Do_HouseTypes(HXINIClass const& ini);
    bool Do_OverlayTypes(HXINIClass const& ini);
    bool Do_SuperWeaponTypes(HXINIClass const& ini);
    bool Do_WarheadTypes(HXINIClass const& ini);
    bool Do_SmudgeTypes(HXINIClass const& ini);
    bool Do_TerrainTypes(HXINIClass const& ini);
    bool Do_BuildingTypes(HXINIClass const& ini);
    bool Do_VehicleTypes(HXINIClass const& ini);
    bool Do_AircraftTypes(HXINIClass const& ini);
    bool Do_InfantryTypes(HXINIClass const& ini);
    bool Do_AnimTypes(HXINIClass const& ini);
    bool Do_VoxelAnimTypes(HXINIClass const& ini);
    bool Do_ParticleTypes(HXINIClass const& ini);
    bool Do_ParticleSystemTypes(HXINIClass const& ini);
    bool Do_TeamTypes(HXINIClass& ini);
    bool Do_Sides(HXINIClass const& ini);

    bool Difficulty(HXINIClass const& ini);
    // Reads the section into `out` with fixed defaults; without the section `out` stays.
    void Difficulty_Get(HXINIClass const& ini, DifficultyClass& out, char const* section);
    bool Do_Movies(HXINIClass const& ini);
    bool Color_Schemes(HXINIClass const& ini);
    bool Read_ColorAdd(HXINIClass const& ini);

    // The readers of the other sections; each answers false, changing nothing, when its
    // section is absent.
    bool Jumpjet_Controls(HXINIClass const& ini);
    bool MPlayer(HXINIClass const& ini);
    bool AI(HXINIClass const& ini);
    bool Powerups(HXINIClass const& ini);
    bool Land_Types(HXINIClass const& ini);
    bool IQ(HXINIClass const& ini);
    bool General(HXINIClass const& ini);
    bool Crate_Rules(HXINIClass const& ini);
    bool Combat_Damage(HXINIClass const& ini);
    bool Radiation(HXINIClass const& ini);
    bool Elevation_Model(HXINIClass const& ini);
    bool Wall_Model(HXINIClass const& ini);
    bool Audio_Visual_Rules(HXINIClass const& ini);
    bool Special_Weapons(HXINIClass& ini);
    bool Read_AdvancedCommandBar(HXINIClass& ini, bool multiplayer);
    // Fetches the bomb cursor and (expansion) the second [CombatDamage] shape by file name.
    void Fetch_Shapes();

    // Drops every reference the rules hold to a dying type.
    void Detach(AbstractClass const* object, bool all);

    // The saved record: the object's image, its saved lists and (expansion) the ColorAdd colours.
    // The result is that of the last write; no caller looks at it.
    HRESULT Save(IStream* stream) const;
    // Reads the record over this object. The image passes through the rules object's field map,
    // every list and colour comes from its own record, every reference is handed to the swizzle
    // manager and the two shapes are fetched again. A short or damaged record leaves what it could
    // not read empty or as it was; the result is 0.
    HRESULT Load(IStream* stream);

    // The digests peers compare: the rules (with the game modes' and the co-operative
    // campaigns'), the art and the computer players'.
    static int Get_Rule_Unique_ID();
    static int Get_Art_Unique_ID();
    static int Get_AI_Unique_ID();
    // Reads the art file into ArtINI again.
    static void Load_Art_INI();

    // [Maximums]
    int Players;
    // [Easy], [Normal], [Difficult]
    DifficultyClass Diff[DIFF_COUNT];
    // [ColorAdd], expansion only: the colours drawn over objects under an effect.
    RGBClass ColorAdd[16];
    // Expansion only: how far an aircraft looks for a new landing place, in leptons.
    int LZSearchDistance;

    // [JumpjetControls]: how jump-jet units turn, fly and wobble.
    int TurnRate;
    int Speed;
    double Climb;
    int CruiseHeight;
    double Acceleration;
    double WobblesPerSecond;
    int WobbleDeviation;

    // [MultiplayerDialogSettings]: the multiplayer dialogs' ranges and the default game options.
    int MinMoney, Money, MaxMoney, MoneyIncrement;
    int MinUnitCount, UnitCount, MaxUnitCount;
    int TechLevel, GameSpeed, AIDifficulty, AIPlayers;
    bool BridgeDestruction, ShadowGrow, Shroud, Bases, VerditeGrows, Crates, CaptureTheFlag, HarvesterTruce,
        MultiEngineer, AlliesAllowed, AllyChangeAllowed, ShortGame, SuperWeaponsAllowed, BuildOffAlly,
        FogOfWar, MCVRedeploys;

    // [IQ]: the highest level, and the lowest level at which a computer house does each thing.
    int MaxIQLevels;
    int SuperWeapons, Production, GuardArea, RepairSell, AutoCrush, Scatter, ContentScan, Aircraft, Harvester,
        SellBack;

    // [AI]
    double AttackInterval, AttackDelay, PatrolScan;
    int CreditReserve;
    double PathDelay;
    int BlockagePathDelay;
    // Base edition only: how far harvesters look for resources, in leptons.
    int VerditeNearScan, VerditeFarScan;
    double AutocreateTime;
    int InfantryReserve, InfantryBaseMult, PowerSurplus, BaseSizeAdd;
    double RefineryRatio;
    int RefineryLimit;
    double BarracksRatio;
    int BarracksLimit;
    double WarRatio;
    int WarLimit;
    double DefenseRatio;
    int DefenseLimit;
    double AARatio;
    int AALimit;
    double TeslaRatio;
    int TeslaLimit;
    double HelipadRatio;
    int HelipadLimit;
    double AirstripRatio;
    int AirstripLimit;
    bool CompEasyBonus, Paranoid;
    double PowerEmergency;
    int AIBaseSpacing;
    double AegisWallDefense, AegisWallDefenseCoefficient, VeilBaseDefenseCoefficient,
        AegisBaseDefenseCoefficient;
    int MaximumBaseDefenseValue, ComputerBaseDefenseResponse;

    // [CrateRules]
    bool FreeMCV;
    int HealCrateSound;
    int CrateMinimum, CrateMaximum;
    int CrateRadius;
    double CrateRegen;
    int SoloCrateMoney;
    CrateType SilverCrate, WoodCrate, WaterCrate;

    // [CombatDamage]
    int AmmoCrateDamage, IonCannonDamage, RailgunDamageRadius, VerditeExplosionDamage, VerditeStrength;
    bool CanDetonateTimeBomb, CanDetonateDeathBomb;
    int IvanDamage, IvanTimedDelay, IvanIconFlickerRate, IronCurtainDuration, PsychicRevealRadius;
    float OccupyDamageMultiplier, OccupyROFMultiplier;
    int OccupyWeaponRange;
    float BunkerDamageMultiplier, BunkerROFMultiplier;
    int BunkerWeaponRangeBonus;
    float OpenToppedDamageMultiplier;
    int OpenToppedRangeBonus, OpenToppedWarpDistance;
    int MindControlAttackLineFrames, DrainMoneyFrameDelay, DrainMoneyAmount;
    float FallingDamageMultiplier;
    bool CurrentStrengthDamage, BerzerkAllowed;
    double TurboBoost;
    int AtomDamage;
    int BallisticScatter;
    int BridgeStrength;
    double C4Delay;
    int Crush;
    double ExpSpread;
    int FireSupress, HomingScatter;
    int MaxDamage, MinDamage;
    bool VerditeExplosive, PlayerAutoCrush, PlayerReturnFire, PlayerScatter, TreeTargeting;
    MPHType Incoming;
    int CollapseChance;
    // The bomb cursor ("BOMBCURS.SHP") and, expansion only, the shape of "CHRONOSK.SHP"; null when
    // the file is missing. Fetched again whenever [CombatDamage] is read and after a load.
    void const* BombCursor;
    void const* ChronoSpark;

    // [Radiation]
    int RadDurationMultiple, RadApplicationDelay, RadLevelMax, RadLevelDelay, RadLightDelay;
    double RadLevelFactor, RadLightFactor, RadTintFactor;
    RGBClass RadColor;

    // [ElevationModel]
    int ElevationIncrement;
    double ElevationIncrementBonus, ElevationBonusCap;

    // [WallModel]
    bool AlliedWallTransparency;
    double WallPenetratorThreshold;

    // [General]: art and animations, visceroids and self-healing.
    int DominatorFireAtPercentage, DominatorCaptureRange, DominatorDamage;
    double VerditeHeal;
    int SelfHealInfantryFrames, SelfHealInfantryAmount, SelfHealUnitFrames, SelfHealUnitAmount;
    // View and fog; production under low power, cheering and trees.
    double ZoomInFactor;
    bool RevealByHeight, AllowShroudedSubteranneanMoves;
    int AircraftFogReveal;
    float MinLowPowerProductionSpeed, MaxLowPowerProductionSpeed, LowPowerPenaltyModifier, MultipleFactory;
    int MaximumCheerRate;
    double TreeFlammability;
    // Missiles and drop pods; the angle is in radians, limited to 22.5 to 67.5 degrees once read.
    double MissileROTVar;
    int MissileSafetyAltitude;
    double MissileSpeedVar;
    int DropPodHeight, DropPodSpeed;
    double DropPodAngle;
    // Crew escape, tunnels, hover and veterancy.
    double CrewEscape, TunnelSpeed, HoverDampen, HoverBob;
    int HoverHeight;
    double HoverBoost, HoverAcceleration, HoverBrake;
    double VeteranRatio, VeteranCombat, VeteranSpeed, VeteranSight, VeteranArmor, VeteranROF, VeteranCap;
    // Voxel debris, cloaking, ships, ice, cliffs and placement.
    int BridgeVoxelMax;
    int CloakingStages;
    double ShipSinkingWeight, IceCrackingWeight, IceBreakingWeight;
    signed char CliffBackImpassability;
    double PlacementDelay;
    // Slopes, wind, camera, flight and falling.
    double TrackedUphill, TrackedDownhill, WheeledUphill, WheeledDownhill;
    int WindDirection;
    int CameraRange;
    int FlightLevel, ParachuteMaxFallRate, NoParachuteMaxFallRate;
    // Expansion only: how many secret-lab items the three secret lists hold together.
    int SecretTotal;
    // Chronoshift, disguises and spies.
    int ChronoDelay, ChronoReinfDelay, ChronoDistanceFactor;
    bool ChronoTrigger;
    int ChronoMinimumDelay, ChronoRangeMinimum;
    int SpyPowerBlackout;
    float SpyMoneyStealPercent;
    bool AttackCursorOnDisguise;
    float PurifierBonus;
    bool ZindleShuffle, FineDiffControl;

    // [General]: computer players, teams and harvesting.
    bool UseMinDefenseRule;
    int DissolveUnfilledTeamDelay;
    int AIAlternateProductionCreditCutoff;
    double AIUseTurbineUpgradeProbability;
    bool VeilAIBuildsWalls, AIBuildsWalls;
    int AIRestrictReplaceTime, AINavalYardAdjacency, MaximumBuildingPlacementFailures;
    int AISafeDistance, ThreatPerOccupant, ApproachTargetResetMultiplier, GuardAreaTargetingDelay,
        NormalTargetingDelay;
    float AIMinorSuperReadyPercent;
    int AISuperDefenseFrames, AISuperDefenseDistance;
    int HarvesterTooFarDistance, ChronoHarvTooFarDistance;
    int VerditeShortScan, VerditeLongScan;
    int SlaveMinerShortScan, SlaveMinerSlaveScan, SlaveMinerLongScan, SlaveMinerScanCorrection,
        SlaveMinerKickFrameDelay;
    int AICaptureLowMoneyMark;
    float AICaptureWoundedMark;
    int CampaignMoneyDeltaEasy, CampaignMoneyDeltaHard;

    // [General]: production, repair, timing and world effects.
    double CloakDelay, GameSpeedBias, BaseBias;
    bool SeparateAircraft;
    double BaseDefenseDelay;
    int SuspendPriority;
    double SuspendDelay;
    double SurvivorRate;
    // By the side of a building's owner; the third side's is read by the expansion only.
    int AlliedSurvivorDivisor, SovietSurvivorDivisor, ThirdSurvivorDivisor;
    double ReloadRate, BuildupTime, HarvesterDumpRate;
    int HarvesterLoadRate;
    double BuildSpeed, DamageDelay, GrowthRate;
    double RefundPercent, RepairPercent;
    int RepairStep, IRepairStep;
    double RepairRate, URepairRate, IRepairRate;
    int Stray, RelaxedStray, GuardModeStray, CloseEnough;
    bool BlendedFog;
    int AttackingAircraftSightRange, LeptonsPerSightIncrease, VerditeTransmogrify;
    int LightningDeferment, LightningDamage, LightningStormDuration, LightningHitDelay, LightningScatterDelay,
        LightningCellSpread, LightningSeparation;
    bool LightningPrintText;
    int ForceShieldRadius, ForceShieldDuration, ForceShieldBlackoutDuration, ForceShieldPlayFadeSoundTime;
    bool MutateExplosion;
    // A whole percentage: 100 is a factor of 1.
    int PrismSupportModifier;
    int PrismSupportMax, PrismSupportDelay, PrismSupportDuration, PrismSupportHeight;
    RocketStruct V3Rocket, DMisl;
#if TV2_EDITION_QM
    RocketStruct CMisl;
#endif
    int ParadropRadius, SpotlightMovementRadius, SpotlightLocationRadius;
    double SpotlightSpeed, SpotlightAcceleration, SpotlightAngle;
    int SpotlightRadius, RevealTriggerRadius;
    double ChargeToDrainRatio, DamageToFirestormDamageCoefficient, WallBuildSpeedCoefficient,
        ConditionYellowSparkingProbability, ConditionRedSparkingProbability;
    double AITriggerSuccessWeightDelta, AITriggerFailureWeightDelta, AITriggerTrackRecordCoefficient;
    int WeedCapacity, FlashFrameTime, RadarCombatFlashTime;
    float RadarEventSpeed, RadarEventRotationSpeed;
    int RadarEventMinRadius;
    float RadarEventColorSpeed;
    // Base edition only.
    int HunterSeekerDetonateProximity, HunterSeekerDescendProximity, HunterSeekerDescentSpeed,
        HunterSeekerAscentSpeed, HunterSeekerEmergeSpeed;
    double MyEffectivenessCoefficientDefault, TargetEffectivenessCoefficientDefault,
        TargetSpecialThreatCoefficientDefault, TargetStrengthCoefficientDefault,
        TargetDistanceCoefficientDefault;
    double DumbMyEffectivenessCoefficient, DumbTargetEffectivenessCoefficient,
        DumbTargetSpecialThreatCoefficient, DumbTargetStrengthCoefficient, DumbTargetDistanceCoefficient;
    double EnemyHouseThreatBonus;
    int VeinholeMonsterStrength, MaxVeinholeGrowth, VeinholeGrowthRate, VeinholeShrinkRate, VeinDamage;
    int InfantryBlinkDisguiseTime, MaximumQueuedObjects, MaxWaypointPathLength, TreeStrength;
    float EngineerCaptureLevel;
    // Whole frames.
    int TalkBubbleTime;
#if !TV2_EDITION_QM
    // The base edition's one value for every difficulty.
    int HarvestersPerRefinery;
#endif

    // [AudioVisual]: detail, display and pacing.
    int DetailMinFrameRateNormal, DetailMinFrameRateMovie, DetailBufferZoneWidth, WaypointAnimationSpeed,
        EliteFlashTimer, SpyPlaneCameraFrames, ShakeScreen;
    double ScrollMultiplier;
    int Gravity, PoseDir;
    // 256 steps a circle.
    int DeployDir;
    bool NamedCivilians;
    double IdleActionFrequency, MessageDelay, MovieTime, SavourDelay, SpeakDelay, TimerWarning,
        AmbientChangeRate, AmbientChangeStep, VeinGrowthRate, IceGrowthRate;
    int IceSolidifyFrameTime;
    bool ShroudGrow;
    double ShroudRate, FogRate;
    bool AllyReveal, EnemyHealth;
    double ConditionRed, ConditionYellow, ConditionGreen;
    int DropZoneRadius;
    // Thousandths.
    int ExtraUnitLight, ExtraInfantryLight, ExtraAircraftLight;
    RGBClass LocalRadarColor, LineTrailColorOverride, ChronoBeamColor, MagnaBeamColor;
    int OreTwinkleChance;
    // Places in ColorAdd.
    int LaserTargetColor, IronCurtainColor, BerserkColor, ForceShieldColor;
    float DirectRockingCoefficient, FallBackCoefficient;
    // Sound indices, -1 for none.
    int DigSound, GUIMainButtonSound, GUIBuildSound, GUITabSound, GUIOpenSound, GUICloseSound,
        GUIMoveOutSound, GUIMoveInSound, GUIComboOpenSound, GUIComboCloseSound, GUICheckboxSound,
        ScoreAnimSound, CheerSound, DefaultChronoSound, StartPlanningModeSound, EndPlanningModeSound,
        CrateMoneySound, CrateRevealSound, CrateFireSound, CrateArmourSound, CrateSpeedSound, CrateUnitSound,
        CratePromoteSound, ImpactWaterSound, ImpactLandSound, SinkingSound, ChronoInSound, ChronoOutSound,
        BombTickingSound, BombAttachSound, KaldorMindControlSound, AddPlanningModeCommandSound,
        ExecutePlanSound, PlaceBeaconSound, BuildingGarrisonedSound, BuildingAbandonedSound,
        BuildingRepairedSound, BaseUnderAttackSound, UpgradeVeteranSound, UpgradeEliteSound, VoiceIFVRepair,
        SlavesFreeSound, SlaveMinerDeploySound, SlaveMinerUndeploySound, BunkerWallsUpSound,
        BunkerWallsDownSound, RepairBridgeSound, PsychicDominatorActivateSound, GeneticMutatorActivateSound,
        PsychicRevealActivateSound, MasterMindOverloadDeathSound, AirstrikeAbortSound, AirstrikeAttackVoice,
        MindClearedSound, EnterGrinderSound, LeaveGrinderSound, EnterBioReactorSound, LeaveBioReactorSound,
        ActivateSound, DeactivateSound, SpyPlaneCamera, LetsDoTheTimeWarpOutAgain, LetsDoTheTimeWarpInAgain,
        DiskLaserChargeUp, CreateUnitSound, CreateInfantrySound, CreateAircraftSound, IFVTransformSound,
        PsychicSensorDetectSound, SpySatActivationSound, SpySatDeactivationSound, GateUp, GateDown,
        CloakSound, SellSound, GameClosed, IncomingMessage, MessageCharTyped, SystemError, OptionsChanged,
        GameForming, PlayerLeft, PlayerJoined, Construction, BuildingDieSound, BuildingSlam, RadarOn,
        RadarOff, MovieOn, MovieOff, ScoldSound, TeslaCharge, TeslaZap, BuildingDamageSound, ChuteSound,
        GenericClick, GenericBeep, BuildingDrop, StopSound, GuardSound, ScatterSound, StormSound,
        ShellButtonSlideSound;
    // The deploy command's acknowledgement: no key sets it, so nothing is heard.
    int DeployCommandSound;

    // WeaponType references.
    WeaponTypeClass *DropPodWeapon, *DeathWeapon;
    // WarheadType references.
    WarheadTypeClass *NukeWarhead, *MutateWarhead, *MutateExplosionWarhead, *FlameDamage, *FlameDamage2,
        *EMPulseWarhead, *C4Warhead, *CrushWarhead, *V3Warhead, *DMislWarhead, *V3EliteWarhead,
        *DMislEliteWarhead, *CMislWarhead, *CMislEliteWarhead, *IvanWarhead, *IonCannonWarhead,
        *LightningWarhead, *DominatorWarhead, *RadSiteWarhead, *FirestormWarhead, *VeinholeWarhead;
    // BulletType references.
    BulletTypeClass *NukeProjectile, *NukeDown, *EMPulseProjectile;
    // AnimType references.
    AnimTypeClass *WeatherConBoltExplosion, *DominatorFirstAnim, *DominatorSecondAnim, *DrainAnimationType,
        *ControlledAnimationType, *PermaControlledAnimationType, *Smoke, *Smoke2, *MoveFlash, *BombParachute,
        *Parachute, *SmallFire, *LargeFire, *DropZoneAnim, *AtmosphereEntry, *InfantryExplode, *IonBlast,
        *ChronoBeam, *ChronoBlast, *ChronoBlastDest, *ChronoPlacement, *IonBeam, *WarpIn, *WarpOut, *WarpAway,
        *ChronoSparkle1, *IronCurtainInvokeAnim, *ForceShieldInvokeAnim, *WeaponNullifyAnim, *Dig,
        *EMPulseSparkles, *Wake, *OreTwinkle, *FlamingInfantry, *NukeTakeOff, *InfantryHeadPop,
        *InfantryNuked, *InfantryVirus, *InfantryBrute, *InfantryMutate, *Behind, *VeinAttack, *BarrelExplode,
        *DropPodPuff, *FirestormIdleAnim, *FirestormAirAnim, *FirestormGroundAnim, *FirestormActiveAnim;
    // VoxelAnimType references.
    VoxelAnimTypeClass *TireVoxelDebris, *ScrapVoxelDebris;
    // ParticleSystemType references.
    ParticleSystemTypeClass *DefaultLargeGreySmokeSystem, *DefaultSmallGreySmokeSystem, *DefaultSparkSystem,
        *DefaultLargeRedSmokeSystem, *DefaultSmallRedSmokeSystem, *DefaultDebrisSmokeSystem,
        *DefaultFireStreamSystem, *DefaultTestParticleSystem, *DefaultRepairParticleSystem, *BarrelParticle,
        *DefaultFirestormExplosionSystem;
    // OverlayType references.
    OverlayTypeClass *WoodCrateImg, *CrateImg, *WaterCrateImg;
    // TerrainType references.
    TerrainTypeClass* VeinholeTypeClass;
    // UnitType references.
    UnitTypeClass *LargeVisceroid, *SmallVisceroid, *UnitCrateType, *PrerequisiteProcAlternate,
        *UnloadingHarvester, *AegisHunterSeeker, *VeilHunterSeeker;
    // InfantryType references.
    InfantryTypeClass *Paratrooper, *AlliedDisguise, *SovietDisguise, *ThirdDisguise, *Technician, *Engineer,
        *Pilot, *AlliedCrew, *SovietCrew, *ThirdCrew;
    // BuildingType references.
    BuildingTypeClass *PrismType, *AegisGateOne, *AegisGateTwo, *VeilGateOne, *VeilGateTwo, *WallTower,
        *AegisPowerPlant, *VeilRegularPower, *VeilAdvancedPower, *ThirdPowerPlant, *AegisPowerTurbine,
        *AegisFirestormGenerator;

    TypeList<int> AIIonCannonConYardValue;
    TypeList<int> AIIonCannonWarFactoryValue;
    TypeList<int> AIIonCannonPowerValue;
    TypeList<int> AIIonCannonTechCenterValue;
    TypeList<int> AIIonCannonEngineerValue;
    TypeList<int> AIIonCannonThiefValue;
    TypeList<int> AIIonCannonHarvesterValue;
    TypeList<int> AIIonCannonMCVValue;
    TypeList<int> AIIonCannonAPCValue;
    TypeList<int> AIIonCannonBaseDefenseValue;
    TypeList<int> AIIonCannonPlugValue;
    TypeList<int> AIIonCannonHelipadValue;
    TypeList<int> AIIonCannonTempleValue;
    TypeList<int> FillEarliestTeamProbability;
    TypeList<int> TeamDelays;
    TypeList<int> AIForcePredictionFudge;
    TypeList<int> AlliedBaseDefenseCounts;
    TypeList<int> SovietBaseDefenseCounts;
    TypeList<int> ThirdBaseDefenseCounts;
    TypeList<int> OverloadCount;
    TypeList<int> OverloadDamage;
    TypeList<int> OverloadFrames;
    TypeList<int> DisabledDisguiseDetectionPercent;
    TypeList<int> AISuperDefenseProbability;
    TypeList<int> AIAutoDeployFrameDelay;
    TypeList<int> AIPickWallDefensePercent;
    TypeList<int> MinimumAIDefensiveTeams;
    TypeList<int> MaximumAIDefensiveTeams;
    TypeList<int> AICaptureNormal;
    TypeList<int> AICaptureWounded;
    TypeList<int> AICaptureLowPower;
    TypeList<int> AICaptureLowMoney;
    TypeList<int> MultiplayerAICM;
    TypeList<int> AIVirtualPurifiers;
    TypeList<int> AISlaveMinerNumber;
#if TV2_EDITION_QM
    TypeList<int> HarvestersPerRefinery;
#endif
    TypeList<int> AIExtraRefineries;
    TypeList<int> TotalAITeamCap;
    TypeList<int> AIHateDelays;
    TypeList<int> RadarEventSuppressionDistances;
    TypeList<int> RadarEventVisibilityDurations;
    TypeList<int> RadarEventDurations;
    TypeList<VoxelAnimTypeClass const*> BarrelDebris;
    TypeList<VoxelAnimTypeClass const*> ExplosiveVoxelDebris;
    TypeList<int> PrerequisitePower;
    TypeList<int> PrerequisiteFactory;
    TypeList<int> PrerequisiteBarracks;
    TypeList<int> PrerequisiteRadar;
    TypeList<int> PrerequisiteTech;
    TypeList<int> PrerequisiteProc;
    TypeList<int> CreditTicks;
    TypeList<int> LightningSounds;
    TypeList<SmudgeTypeClass const*> Scorches;
    TypeList<SmudgeTypeClass const*> Scorches1;
    TypeList<SmudgeTypeClass const*> Scorches2;
    TypeList<SmudgeTypeClass const*> Scorches3;
    TypeList<SmudgeTypeClass const*> Scorches4;
    TypeList<BuildingTypeClass const*> Shipyard;
    TypeList<BuildingTypeClass const*> BuildConst;
    TypeList<BuildingTypeClass const*> BuildPower;
    TypeList<BuildingTypeClass const*> BuildRefinery;
    TypeList<BuildingTypeClass const*> BuildBarracks;
    TypeList<BuildingTypeClass const*> BuildTech;
    TypeList<BuildingTypeClass const*> BuildWeapons;
    TypeList<BuildingTypeClass const*> AlliedBaseDefenses;
    TypeList<BuildingTypeClass const*> SovietBaseDefenses;
    TypeList<BuildingTypeClass const*> ThirdBaseDefenses;
    TypeList<BuildingTypeClass const*> BuildDefense;
    TypeList<BuildingTypeClass const*> BuildPDefense;
    TypeList<BuildingTypeClass const*> BuildAA;
    TypeList<BuildingTypeClass const*> BuildHelipad;
    TypeList<BuildingTypeClass const*> BuildRadar;
    TypeList<BuildingTypeClass const*> ConcreteWalls;
    TypeList<BuildingTypeClass const*> NSGates;
    TypeList<BuildingTypeClass const*> EWGates;
    TypeList<BuildingTypeClass const*> BuildNavalYard;
    TypeList<BuildingTypeClass const*> BuildDummy;
    TypeList<BuildingTypeClass const*> NeutralTechBuildings;
    TypeList<AircraftTypeClass const*> PadAircraft;
    TypeList<AnimTypeClass const*> OnFire;
    TypeList<AnimTypeClass const*> TreeFire;
    TypeList<AnimTypeClass const*> SplashList;
    TypeList<UnitTypeClass const*> BaseUnit;
    TypeList<TerrainTypeClass const*> DefaultMirageDisguises;
    TypeList<UnitTypeClass const*> HarvesterUnit;
    TypeList<InfantryTypeClass const*> SecretInfantry;
    TypeList<UnitTypeClass const*> SecretUnits;
    TypeList<BuildingTypeClass const*> SecretBuildings;
    TypeList<AnimTypeClass const*> DeadBodies;
    TypeList<AnimTypeClass const*> DropPod;
    TypeList<AnimTypeClass const*> MetallicDebris;
    TypeList<AnimTypeClass const*> BridgeExplosions;
    TypeList<int> IceCrackSounds;
    TypeList<BuildingTypeClass const*> HSBuilding;
    TypeList<InfantryTypeClass const*> AmerParaDropInf;
    TypeList<int> AmerParaDropNum;
    TypeList<InfantryTypeClass const*> AllyParaDropInf;
    TypeList<int> AllyParaDropNum;
    TypeList<InfantryTypeClass const*> SovParaDropInf;
    TypeList<int> SovParaDropNum;
    TypeList<InfantryTypeClass const*> KaldorParaDropInf;
    TypeList<int> KaldorParaDropNum;
    TypeList<InfantryTypeClass const*> AnimToInfantry;
    TypeList<AnimTypeClass const*> DamageFireTypes;
    TypeList<AnimTypeClass const*> WeatherConClouds;
    TypeList<AnimTypeClass const*> WeatherConBolts;
#if TV2_EDITION_QM
    TypeList<BuildingTypeClass const*> RepairBay;
#else
    BuildingTypeClass* RepairBay;
#endif

private:
    // Reads the rows of one section of this edition; false when the INI lacks the section.
    bool Read_Section(HXINIClass const& ini, char const* section);
};

TV2_ORIGINAL_NAME(RulesClass, "RulesClass");

// The rules object, made by the game's start-up; null before.
extern RulesClass* Rule;
// The main rules file start-up loaded; the art and computer-player files.
extern HXINIClass* RuleINI;
extern HXINIClass ArtINI;
extern HXINIClass AIINI;

// The digest of the co-operative campaign file, read once per engine start, and its cache.
unsigned Coop_Camp_Unique_ID();
extern bool CoopCampDigestDone;
extern unsigned CoopCampDigest;
