// Building types, listed in [BuildingTypes]: the rules and art keys every building of a type
// shares, its foundation, placement and cost, its theater art and its saved record.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "rules/techtype.h"
#include "rules/typeclass.h"

class BSurface;
class CRCEngine;
class INIClass;
class InfantryTypeClass;
class IsometricTileTypeClass;
class OverlayTypeClass;
class UnitTypeClass;

// One animation slot of a building type: the animation names of the normal, damaged and
// garrisoned looks, where it is drawn and when power plays it.
struct BuildingAnimData {
    enum { NAME_SIZE = 16 };
    char Name[NAME_SIZE];
    char DamagedName[NAME_SIZE];
    char GarrisonedName[NAME_SIZE];
    int X;
    int Y;
    int ZAdjust;
    int YSort;
    bool Powered;
    bool PoweredLight;
#if TV2_EDITION_QM
    bool PoweredEffect;
    bool PoweredSpecial;
#else
    // The record's two bytes after the flags, which the CRC reads: always zero.
    unsigned char Pad[2];
#endif
};

// The frame range of one building state: first frame, number of frames, frames per step.
struct AnimControlType {
    int Start;
    int Count;
    int Rate;
};

class BuildingTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(BuildingTypeClass)

public:
    enum {
        MUZZLE_FLASH_COUNT = 10,
        DAMAGE_FIRE_COUNT = 8,
        OCCUPY_CHANGE_COUNT = 8,
        UPGRADE_SLOTS = 3,
        DOCK_LIMIT = 64,
        FOUNDATION_CELLS = 30,
        IMAGE_FILE_SIZE = 20,
        POWERS_UP_SIZE = 25,
        NAME_SIZE = BuildingAnimData::NAME_SIZE,
    };

    // Every member at its default; enters BuildingTypes.
    BuildingTypeClass(char const* name);
    // The docking offsets empty and no buildup; the rest comes from the saved record.
    BuildingTypeClass(NoInitClass const& noinit);
    // Frees the art it owns and leaves BuildingTypes.
    ~BuildingTypeClass() override;

    // ---- the type record ----

    void Compute_CRC(CRCEngine& crc) const override;
    // Lets go of a dying type it names.
    void Detach(AbstractClass const* object, bool all) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    bool Read_INI(HXINIClass& ini) override;
    // The ground height replaces Z.
    Coord Coord_Fixup(Coord const& coord) const override;
    int Max_Pips() const override;
    TPoint3D<int> Pixel_Dimensions() const override;
    Coord Lepton_Dimensions() const override;
    int Cost_Of(HouseClass* house) const override;
    // The foundation's cells ended by (0x7FFF, 0x7FFF); the argument is not used.
    Cell const* Occupy_List(bool placement = false) const override;
    // The image, read on demand for a type that loads it so.
    ShapeSet const* Get_Image_Data() const override;
    bool CanUseWaypoint() const override;
    bool CanAttackMove() const override;
    bool Legal_Placement(Cell const& cell, HouseClass* house) const override;
    // The cost less what comes with the building: a free vehicle, a pad's aircraft.
    int Raw_Cost() const override;
    // The buildup shape, read on demand for a type that loads it so.
    virtual ShapeSet const* Get_Buildup_Data();

    // ---- names and lookups ----

    // The type of that identifier, or of that given name; -1 for none or a null text.
    static int From_Given_Name(char const* name);

    // ---- foundations and placement ----

    // The cells around the foundation a unit leaves by; "3x3Refinery" uses the "3x3" list.
    Cell const* Exit_List() const;
    // 0 nothing to clear, 1 friendly foot objects were told to leave, 2 the site is blocked.
    int Flush_For_Placement(Cell const& cell, HouseClass* house) const;
    int Width() const;
    // Plus one row for the bib when `with_bib` and the type has one.
    int Height(bool with_bib = false) const;
    // The largest drain among the types; 0 for none.
    static int Get_Max_Drain(DynamicVectorClass<BuildingTypeClass*> const& types);
    void Init_Anim(BStateType state, int start, int count, int rate);
    // The facing a deploying vehicle turns to.
    Dir256 Deploy_Facing() const;
#if TV2_EDITION_QM
    // A building that undeploys into a vehicle on one cell counts as a vehicle.
    bool IsVehicle() const;
#else
    bool Is_Mobile_Deployer() const;
    // Derives a defence's values from its primary weapon.
    void Calculate_Base_Defense_Values();
#endif

    // ---- art ----

    // The shared shapes and every type's art for a theater.
    static void Init(TheaterType theater);
    // The shared depth shape of buildings.
    static void Fetch_Z_Data();
    // The depth shape's block, at the end of the program: the base edition's own copy, the
    // expansion's once the file cache has let go of it.
    static void Free_Z_Data();
    // The buildup, the extra shapes and the image of the theater, then the voxel turret.
    bool Fetch_Building_Normal_Image(TheaterType theater);
    bool Fetch_Building_Voxel_Image();
    // The pixel bounds of every frame of the image, buildup and bib, centred; cached.
    TRect<int> Get_Draw_Rect();
    // The picture of the building's rubble and of its shadow; false when there is none.
    bool Get_Rubble_Shape(ShapeSet const** set, int* frame) const;
    bool Get_Rubble_Shadow(ShapeSet const** set, int* frame) const;
    void Free_Buildup_Data();
    void Free_Deploying_Anim();
    void Free_Roof_Deploying_Anim();
    void Free_Under_Door_Anim();
    void Free_Under_Roof_Door_Anim();
#if TV2_EDITION_QM
    void Free_Rubble();
#endif
    void Free_Bib_Shape();

    // ---- after the rules and after a load ----

    // Every type's ToTile from the rules, once the tile set is loaded.
    static void Post_Read_Tile_Fixup();
    // The cloaking surface and every ToTile again, after a saved game is read.
    static void Post_Load_Game();

    // ---- the members, in the record's order ----

    Cell const* OccupyList;
    ShapeSet const* BuildupData;
    bool BuildupAllocated;
    ::BuildCat BuildCat;
    Coord HalfDamageSmokeLocation1;
    Coord HalfDamageSmokeLocation2;
    double GateCloseDelay;
    int LightVisibility;
    // Thousandths.
    int LightIntensity;
    int LightRedTint;
    int LightGreenTint;
    int LightBlueTint;
    // (65535, 65535) when not given.
    Point2D PrimaryFirePixelOffset;
    Point2D SecondaryFirePixelOffset;
    OverlayTypeClass* ToOverlay;
    // The tile the building turns into, set after the tile set loads; null for none.
    IsometricTileTypeClass* ToTile;
    char Buildup[NAME_SIZE];
    int BuildupSound;
    int PackupSound;
    int CreateUnitSound;
    int UnitEnterSound;
    int UnitExitSound;
    int WorkingSound;
    int NotWorkingSound;
    // The building this one is placed onto as an upgrade; empty for none.
    char PowersUpBuilding[POWERS_UP_SIZE];
    UnitTypeClass* FreeUnit;
#if TV2_EDITION_QM
    InfantryTypeClass* SecretInfantry;
    UnitTypeClass* SecretUnit;
    BuildingTypeClass* SecretBuilding;
#endif
    int Adjacent;
    // The kind of object the building produces; none for a building that makes nothing.
    RTTIType Factory;
    Coord TargetCoordOffset;
    Coord ExitCoord;
    Cell const* ExitList;
    // The facing of the construction mission, a Dir256 in the low byte.
    unsigned short ConstructionFacing;
#if TV2_EDITION_QM
    int DeployFacing;
#endif
    int PowerBonus;
    int PowerDrain;
    int ExtraPowerBonus;
    int ExtraPowerDrain;
    BSizeType Foundation;
    // "Height": the height in levels (Height() is the foundation's depth).
    int BuildingHeight;
    int OccupyHeight;
    int MidPoint;
    int DoorStages;
    AnimControlType Anims[BSTATE_COUNT];
    BuildingAnimData BuildingAnim[BANIM_COUNT];
    int Upgrades;
    ShapeSet const* DeployingAnim;
    bool DeployingAnimAllocated;
    ShapeSet const* UnderDoorAnim;
    bool UnderDoorAnimAllocated;
#if TV2_EDITION_QM
    ShapeSet const* Rubble;
    bool RubbleAllocated;
#endif
    ShapeSet const* RoofDeployingAnim;
    bool RoofDeployingAnimAllocated;
    ShapeSet const* UnderRoofDoorAnim;
    bool UnderRoofDoorAnimAllocated;
    // From the file cache, never owned.
    ShapeSet const* DoorAnim;
    ShapeSet const* SpecialZOverlay;
    int SpecialZOverlayZAdjust;
    ShapeSet const* BibShape;
    bool BibShapeAllocated;
    int NormalZAdjust;
    int AntiAirValue;
    int AntiArmorValue;
    int AntiInfantryValue;
    Point2D ZShapePointMove;
    TRect<int> DrawRect;
    short ExtraLight;
    bool TogglePower;
    bool HasSpotlight;
    bool IsTemple;
    bool IsPlug;
    bool HoverPad;
    bool BaseNormal;
    bool EligibileForAllyBuilding;
    bool EligibleForDelayKill;
    bool NeedsEngineer;
#if TV2_EDITION_QM
    int CaptureEvaEvent;
#endif
    int ProduceCashStartup;
    int ProduceCashAmount;
    int ProduceCashDelay;
#if TV2_EDITION_QM
    int InfantryGainSelfHeal;
    int UnitsGainSelfHeal;
    int RefinerySmokeFrames;
#endif
    bool Bib;
    bool Wall;
    bool Capturable;
    bool Powered;
#if TV2_EDITION_QM
    bool PoweredSpecial;
#endif
    bool Overpowerable;
    bool Spyable;
    bool CanC4;
    bool WantsExtraSpace;
    bool Unsellable;
    bool ClickRepairable;
    bool CanBeOccupied;
#if TV2_EDITION_QM
    bool CanOccupyFire;
#endif
    int MaxNumberOccupants;
    bool ShowOccupantPips;
    Point2D MuzzleFlash[MUZZLE_FLASH_COUNT];
    Point2D DamageFireOffsets[DAMAGE_FIRE_COUNT];
    Point2D QueueingCell;
    // -1: every foundation cell is impassable.
    int NumberImpassableRows;
    // (65535, 65535) is an empty entry.
    Point2D AddOccupy[OCCUPY_CHANGE_COUNT];
    Point2D RemoveOccupy[OCCUPY_CHANGE_COUNT];
    bool Radar;
    bool SpySat;
    bool ChargeAnim;
    bool IsAnimDelayedFire;
    bool SiloDamage;
    bool UnitRepair;
    bool UnitReload;
#if TV2_EDITION_QM
    bool Bunker;
#endif
    bool Cloning;
#if TV2_EDITION_QM
    bool Grinding;
    bool UnitAbsorb;
    bool InfantryAbsorb;
    bool SecretLab;
    bool DoubleThick;
#endif
    bool Flat;
    bool DockUnload;
    bool Recoilless;
    bool HasStupidGuardMode;
    bool BridgeRepairHut;
    bool Gate;
    bool SAM;
    bool ConstructionYard;
    bool NukeSilo;
    bool Refinery;
    bool Weeder;
    bool WeaponsFactory;
    bool LaserFencePost;
    bool LaserFence;
    bool FirestormWall;
    bool Hospital;
    bool Armory;
    bool EMPulseCannon;
    bool TickTank;
    bool TurretAnimIsVoxel;
    bool BarrelAnimIsVoxel;
    bool CloakGenerator;
    bool SensorArray;
    bool ICBMLauncher;
    bool Artillary;
    bool Helipad;
    bool OrePurifier;
#if TV2_EDITION_QM
    bool FactoryPlant;
    float InfantryCostBonus;
    float UnitsCostBonus;
    float AircraftCostBonus;
    float BuildingsCostBonus;
    float DefensesCostBonus;
#endif
    bool AegisBarracks;
    bool VEILBarracks;
#if TV2_EDITION_QM
    bool KaldorBarracks;
#endif
    float ChargedAnimTime;
    int DelayedFireDelay;
    int SuperWeapon;
    int SuperWeapon2;
    int GateStages;
    int PowersUpToLevel;
    bool DamagedDoor;
    bool InvisibleInGame;
    bool TerrainPalette;
    bool PlaceAnywhere;
    bool ExtraDamageStage;
    bool AIBuildThis;
    bool IsBaseDefense;
    signed char CloakRadiusInCells;
    bool ConcentricRadialIndicator;
    int PsychicDetectionRadius;
    int BarrelStartPitch;
    char VoxelBarrelFile[NAME_SIZE];
    // No key sets it: 1.0.
    double BarrelScale;
    TPoint3D<int> VoxelBarrelOffsetToPitchPivotPoint;
    TPoint3D<int> VoxelBarrelOffsetToRotatePivotPoint;
    TPoint3D<int> VoxelBarrelOffsetToBuildingPivotPoint;
    TPoint3D<int> VoxelBarrelOffsetToBarrelEnd;
    bool DemandLoad;
    bool DemandLoadBuildup;
    bool FreeBuildup;
    bool IsThreatRatingNode;
    bool PrimaryFireDualOffset;
    bool ProtectWithWall;
    bool CanHideThings;
#if !TV2_EDITION_QM
    bool CanBeHidden;
#endif
    bool CrateBeneath;
    bool LeaveRubble;
    bool CrateBeneathIsMoney;
    // The image file last tried.
    char ImageFile[IMAGE_FILE_SIZE];
    int NumberOfDocks;
    VectorClass<TPoint3D<int>> DockingOffsets;

    // ---- the shared tables and shapes ----

    static Cell const OccupyLists[BSIZE_COUNT][FOUNDATION_CELLS];
    static Cell const ExitLists[BSIZE_COUNT][FOUNDATION_CELLS];
    static int const SizeWidth[BSIZE_COUNT];
    static int const SizeHeight[BSIZE_COUNT];
    static ShapeSet const* BuildingZShape;
    static ShapeSet const* PowerOffShapes;
    static ShapeSet const* WrenchShapes;

private:
    // The occupy and exit lists of the foundation.
    void Set_Foundation_Lists();
    // A buildup shape just loaded by name sets the construction frame range.
    void Set_Buildup_Range();
    // Frees the shapes the type owns and clears them.
    void Free_Owned_Art();
    // The record's part after the techno type's.
    HRESULT Load_Building_Part(IStream* stream);
};

extern GUID CLSID_BuildingTypeClass;
TV2_ORIGINAL_NAME(BuildingTypeClass, "BuildingTypeClass");
TV2_ORIGINAL_NAME(TPoint3D<int>, "TPoint3D<int>");

// The shared 8-bit work surface of the cloak generators; null until a type has a cloaking radius.
extern BSurface* CloakingSurface;

// Build categories by name: an unknown name is "DontCare", a value outside the table too.
::BuildCat BuildCat_From_Name(char const* name);
char const* Name_From_BuildCat(int value);
