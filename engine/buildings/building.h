// Buildings on the map: every placed structure, wall tower, defence, factory and deployed vehicle
// that stands as a building. This is the whole class; what later building work brings is declared
// here and says "not carried" until then (README.md maps each to its issue).
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "mxaudio/audevent.h"
#include "techno/techno.h"

class AbstractTypeClass;
class BuildingLightClass;
class BuildingTypeClass;
class CellClass;
class ConvertClass;
class FactoryClass;
class FoggedObjectClass;
class HXINIClass;
class InfantryClass;
class LightSourceClass;
class Matrix3D;
class TechnoTypeClass;

class BuildingClass : public TechnoClass {
    CONCRETE_TECHNO_DECLARED(BuildingClass, BuildingTypeClass)

public:
    // ---- Overrides, in the order of the game's dispatch table ----
    void Init() override;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    Coord Center_Coord() const override;
    Coord Destination_Coord(TechnoClass const* techno) const override;
    void AI() override;
    VisualType Visual_Character(bool raw, HouseClass const* house) const override;
    ShapeSet const* Get_Image_Data() const override;
    ActionType What_Action(ObjectClass const* object, bool ignore_keys) const override;
    ActionType What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const override;
#if !TV2_EDITION_QM
    bool Considered_Vehicle() const override;
#endif
#if TV2_EDITION_QM
    bool IsStrange() const override;
#endif
    char const* Full_Name() const override;
    bool Can_Repair() const override;
    bool Can_Demolish() const override;
    bool Can_Player_Move() const override;
    Coord Target_Coord() const override;
    Coord Docking_Coord() const override;
    // Where `techno` (may be null) parks: a pad's dock follows the techno's contact slot.
    Coord Docking_Coord(TechnoClass const* techno) const;
    Coord Render_Coord() const override;
#if TV2_EDITION_QM
    Coord Fire_Coord(int weapon, TPoint3D<int> const& offset) const override;
#else
    Coord Fire_Coord(int weapon) const override;
#endif
    Coord Exit_Coord() const override;
    int Sort_Y() const override;
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
    void Detach_All(bool all) override;
    void Set_Occupy_Bit(Coord const& coord) override;
    void Clear_Occupy_Bit(Coord const& coord) override;
#if TV2_EDITION_QM
    int Exit_Object(TechnoClass* techno, Cell const& preferred) override;
#else
    int Exit_Object(TechnoClass* techno) override;
#endif
    bool Render(TRect<int>& rect, bool force, bool unused = false) override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    void Editor_Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    bool Mark(MarkType mark) override;
    TRect<int> Get_Render_Rect() const override;
    void Draw_Radial_Indicator(unsigned sweep) override;
#if TV2_EDITION_QM
    bool CanBeSelectedNow() const override;
#endif
    bool Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) override;
    bool Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                           bool ignore_keys) override;
    void Clicked_As_Target(int frames) override;
#if TV2_EDITION_QM
    void IronCurtain(int duration, HouseClass* house, bool force_shield) override;
#else
    void IronCurtain(int duration) override;
#endif
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false,
                           HouseClass* source_house = nullptr) override;
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false) override;
#endif
    int Receive_Message(ObjectClass* from, int message, long& parameter) override;
    bool Revealed(HouseClass* house) override;
    void Repair(int control) override;
    void Sell_Back(int control) override;
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing, int level, CellClass const* from,
                            bool check) const override;
#if TV2_EDITION_QM
    bool Ready_To_Next_Mission() const override;
#else
    bool Ready_To_Commence() const override;
#endif
    int Do_MISSION_ATTACK() override;
    int Do_MISSION_CAPTURE() override;
    int Do_MISSION_GUARD() override;
    int Do_MISSION_GUARD_AREA() override;
    int Do_MISSION_HARVEST() override;
    int Do_MISSION_UNLOAD() override;
    int Do_MISSION_CONSTRUCTION() override;
    int Do_MISSION_DECONSTRUCTION() override;
    int Do_MISSION_REPAIR() override;
    int Do_MISSION_MISSILE() override;
    int Do_MISSION_OPEN() override;
    bool Is_Move_Override() const override;
#if !TV2_EDITION_QM
    bool Is_In_Team() const override;
#endif
    bool Is_Ready_To_Cloak() const override;
    bool Should_Uncloak() const override;
    DirType Turret_Facing() const override;
#if TV2_EDITION_QM
    bool Is_Weapon_Equipped() const override;
#endif
    int Pip_Count() const override;
#if !TV2_EDITION_QM
    bool Is_In_Same_Zone_As(ObjectClass const* object) const override;
#endif
    DirType Barrel_Pitch(AbstractClass* target) const override;
    int How_Many_Survivors() const override;
    // How hard the building's fall would shake the view: its cost to the owner over the rules'
    // divisor, 0 when that is below 1 or the divisor is not positive. The fall does not shake the
    // view (the screen keeps still, as it always has); the figure is kept for whoever wants it.
    int Shake_Strength() const;
#if TV2_EDITION_QM
    int Anti_Air() const override;
    int Anti_Armor() const override;
    int Anti_Infantry() const override;
    void GotHijacked() override;
#else
    void Scatter_Incoming_Infantry() override;
    // The defence planner's strengths: the type's value when positive, else the first positive
    // one among the upgrades installed, else 0.
    int Anti_Air_Defense_Value() const;
    int Anti_Armor_Defense_Value() const;
    int Anti_Infantry_Defense_Value() const;
#endif
    int Get_Z_Adjust() const override;
#if !TV2_EDITION_QM
    ZGradientType Get_Z_Gradient() const override;
    Cell GetLastFlightMapCoords() const override;
    void SetLastFlightMapCoords(Cell const& cell) override;
#endif
    Coord Turret_Coord(int unused) const override;
    DirType Fire_Direction() const override;
    InfantryTypeClass const* Crew_Type() const override;
#if !TV2_EDITION_QM
    bool Is_Allowed_To_Leave_Map() const override;
#endif
    bool Is_Radar_Visible(DetectedType& detected) const override;
#if !TV2_EDITION_QM
    void Advance_Waypoint_Path() override;
#endif
    bool IsPowerOnline() const override;
#if !TV2_EDITION_QM
    bool IsParalyzed() const override;
#endif
#if TV2_EDITION_QM
    void VoiceDeploy() override;
#endif
    void Death_Announcement(TechnoClass const* killer) const override;
    FireErrorType Can_Fire(AbstractClass* target, int weapon, bool check_range) const override;
    AbstractClass* Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const override;
    void Assign_Target(AbstractClass* target) override;
    bool Captured(HouseClass* new_owner, bool announce) override;
#if !TV2_EDITION_QM
    bool Crash(ObjectClass* source) override;
#endif
    WeaponDataStruct const* Get_Class_Weapon_Data(int weapon) const override;
    bool Is_Turret_Equipped() const override;
#if TV2_EDITION_QM
    bool CanOccupyFire() const override;
    int GetOccupyRangeBonus() const override;
    int GetOccupantCount() const override;
#endif
    void Cloaking_AI(bool forced) override;
#if !TV2_EDITION_QM
    void Draw_Action_Line(bool force, int style) const override;
#endif
    int Apparent_Brightness(int brightness) const override;
#if TV2_EDITION_QM
    void UpdateRefinerySmokeSystems() override;
#endif
    void Assign_Destination(AbstractClass* destination, bool flag) override;
    bool Enter_Idle_Mode(bool initial, bool resume_path) override;
#if TV2_EDITION_QM
    bool ForceCreate(Coord& coord, unsigned facing) override;
#endif
    void Radar_Track() override;
    void Radar_Untrack() override;
    void Plot_On_Radar() const override;

    // ---- The operations a building adds, in the order of the game's dispatch table ----
    // The techno's exit search stays reachable beside the building's own.
    using TechnoClass::Find_Exit_Cell;
#if TV2_EDITION_QM
    virtual Cell Find_Exit_Cell(TechnoClass const* techno, Cell const& preferred) const;
#else
    virtual Cell Find_Exit_Cell(TechnoClass const* techno) const;
#endif
    virtual int DistanceToDockingCoord(TechnoClass const* techno) const;
    virtual void Grand_Opening(bool captured);
    virtual void Update_Buildables();
    virtual void Draw_Extras(Point2D const& pixel, TRect<int> const& clip);
    virtual DirType Aim_Direction(AbstractClass* target) const;
    virtual void Do_Destruction(TechnoClass* first, TechnoClass* killer, bool no_survivors,
                                Cell const* foundation);
    virtual bool Toggle_Primary();
    virtual void SensorArrayActivate(Cell cell);
    virtual void SensorArrayDeactivate(Cell cell);
    virtual void DisguiseDetectorActivate(Cell cell);
    virtual void DisguiseDetectorDeactivate(Cell cell);
#if TV2_EDITION_QM
    virtual int vt_entry_504() const;
#else
    virtual int entry_380() const;
#endif

    // ---- Plain operations ----
    void Begin_Mode(BStateType state);
    int Power_Output() const;
    int Power_Drain() const;
#if TV2_EDITION_QM
    // A draining machine is hooked to the building.
    bool IsBeingDrained() const;
#endif
    void Turn_On();
    void Turn_Off();
    void Power_On();
    void Power_Off();
    void Update_Power_State();
    void Animation_AI();
    bool PlayAnim(char const* name, BAnimType slot, bool damaged, bool garrisoned, int delay);
#if TV2_EDITION_QM
    bool PlayNthAnim(BAnimType slot, bool damaged, bool garrisoned, int delay);
    bool Begin_Anim(BAnimType slot, bool damaged, int delay);
#else
    bool Begin_Anim(BAnimType slot, bool damaged, bool garrisoned, int delay);
#endif
    void End_Anim(BAnimType slot);
    void HideNthAnim(BAnimType slot);
    void Set_Anim_Damage_State(bool damaged);
    void Update_Anim_Appearance();
    void Set_Anim_Coords();
    void Set_Anim_Translucency(int level);
    void Set_Anim_Drawer(ConvertClass* drawer, int brightness);
    int Tinted_Brightness(int brightness) const;
    void Create_Damage_Fires();
    void Remove_Damage_Fires();
    void Enable_Powered_Anims();
    void Disable_Powered_Anims();
    void Detach_Anim(AnimClass* anim);
    void Refresh_State_Animations();
    void Repair_AI();
    int Flush_For_Placement(TechnoClass* techno, Cell const& cell) const;
    void Reserve_Base_Area(bool reserve_only);
    void Release_Base_Area();
    bool Should_Fog() const;
    // The fogged image goes into `list` for `cell`, and into every other foundation cell's own list.
    void Make_Fogged(DynamicVectorClass<FoggedObjectClass*>* list, Cell const* cell, bool flag);
    bool Is_Impassable_Cell(Cell const& cell) const;
    void Write_INI(HXINIClass& ini) const;
    bool Add_Upgrade();
    bool Remove_Upgrade();
    void Sell_All_Upgrades();
    bool Can_Be_Undeployed() const;
    void Drop_Debris(AbstractClass* killer);
#if TV2_EDITION_QM
    void AfterDestruction();
#else
    void Leave_Rubble();
#endif
    void Factory_AI();
    bool Exit_New_Object(TechnoTypeClass const* type);
    bool Clear_Weapons_Factory_Bib();
    void Abandon_Orphaned_Production(FactoryClass* factory);
    bool Become_Primary(bool force);
    void Assign_Rally_Point(Cell const& cell, bool announce);
    Cell Check_Point(int kind) const;
    Coord Voxel_Fire_Coord(int which, bool advance);
    int Set_Turret_Frame();
    void Set_Turret_Index(int index);
    void Start_Delayed_Fire(int kind, Coord const& payload);
#if TV2_EDITION_QM
    void Run_Delayed_Fire();
#else
    void Delayed_Fire_AI();
#endif
#if TV2_EDITION_QM
    void FireLaser(Coord const& to);
#else
    void Fire_Prism_Support(Coord const& to);
    void Charging_AI();
    bool Charge_Turret();
    void Discharge_Turret();
#endif
#if TV2_EDITION_QM
    void DrawInfoTipAndSpiedSelection(Point2D* at, TRect<int>* clip) const;
#else
    void Draw_Overlays(Point2D* at, TRect<int>* clip) const;
#endif
    int GetRadialIndicatorRange() const;
    bool Is_In_Psychic_Range(AbstractClass const* object) const;
    bool Is_Cell_In_Psychic_Range(CellClass const* cell) const;
    void Enable_Cloak_Generator();
    void Disable_Cloak_Generator();
    BuildingClass* Find_Laser_Fence_Post(FacingType facing, bool through_sections, int reach);
    void Connect_Laser_Fence(FacingType facing);
    void Disconnect_Laser_Fence(FacingType facing, bool destroy);
    void Toggle_Laser_Fence_Post(bool force);
    void Update_Laser_Fence_Connections(int destroy);
    void Init_Laser_Fence();
    void Init_Laser_Fence_Frame();
#if !TV2_EDITION_QM
    bool Crossing_Firestorm(Coord const& coord, bool bullet);
    // An object in the segment's cell burns (with `kill`) and flashes on the ground or in the air.
    bool Crossing_Firestorm(ObjectClass* object, bool kill);
    void Update_FS_Wall_State();
    int Get_Firestorm_Wall_Frame() const;
#endif
    bool CanBeOccupiedBy(InfantryClass* infantry) const;
    void KillOccupants(TechnoClass* killer);
#if TV2_EDITION_QM
    void Eject_Occupants(bool hunt, bool force);
#else
    void Eject_Occupants(bool hunt);
#endif
    void Update_Garrison_Owner();
    bool Is_Blocked_By_Occupier() const;
    void Update_Overpowerers();
    void Rotate_Overpowerer(InfantryClass* infantry);
#if TV2_EDITION_QM
    void UpdateBunker();
    void UnloadBunker();
    void ClearBunker();
    void EmptyBunker();
    void Infiltrate(HouseClass* house);
#else
    void Spied_By(HouseClass* house);
#endif
    void Produce_Cash();
#if TV2_EDITION_QM
    TechnoTypeClass const* GetSecretProduction() const;
    bool IsAbsorbAllowed() const;
#endif
    int Storage_Level() const;
    void EnableTemporal();
    void DisableTemporal();
    void Update_Radar_Spied();
#if TV2_EDITION_QM
    bool HasClearOutlineCell() const;
    int FirstActiveSWIdx() const;
    int SecondActiveSWIdx() const;
#else
    int Fetch_Super_Weapon() const;
    int Fetch_Super_Weapon2() const;
#endif
    static void Read_INI(HXINIClass& ini);
    // The end of a game's load: a saved pointer that named a thing of another kind is dropped.
    static void Post_Load_Game();
    static void Write_All(HXINIClass& ini);
    static BuildingClass* Find_Unit_Repair_Facility(HouseClass* house, TechnoClass const* techno);
    // A cell as a radio parameter; things travel as their unique numbers.
    static long Cell_Parameter(Cell const& cell);
    // The answers to a unit's entry question and to its docking request.
    int May_Enter(TechnoClass* sender);
    int Dock_Request(TechnoClass* sender, long& parameter);
    static void Unlimbo_Laser_Fence_Helper(Cell const& cell);
    static void Cloak_Cell_Occupiers(CellClass* cell);
    // Links every laser fence post as a scenario starts.
    static void Init_All_Laser_Fences();

    // The frame of the building's own image for its state, damage, gate and occupants.
    int Shape_Number() const;
    // A voxel barrel over a shape turret: its pivots, turn and pitch.
    Matrix3D Get_Barrel_Matrix() const;
    // A gate asked to open answers whether it stands open; a building that is no gate is open.
    bool Open_Gate();
    bool Is_Gate_Open() const;
    // Whether `type` may be placed onto the building as an upgrade for `house`.
    bool Can_Upgrade(BuildingTypeClass const* type, HouseClass* house) const;
    // Placing an upgrade: joins the owner's host in the coordinate's cell and is gone.
    bool Install_Upgrade(Coord const& coord);

    // ---- Fields, in the game's order (the type is `Class`, above) ----
    FactoryClass* ActiveFactory = nullptr;
    // The planted C4's fuse; after destruction, the wait before the wreck is removed.
    CDTimerClass<FrameTimerClass> CountdownTimer;
    BStateType BState = BSTATE_NONE;
    BStateType QueuedBState = BSTATE_NONE;
    // The house the destruction is scored against; -1 once sold.
    int LastDamagingHouse = -1;
    Tracked<TechnoClass> C4Planter = nullptr;
    // The strength at the owner's last power recount.
    int LastStrength = 0;
#if !TV2_EDITION_QM
    AbstractClass* LinkedObject = nullptr;
#endif
    AnimClass* MissileLaunch = nullptr;
    CDTimerClass<FrameTimerClass> FactoryRetryTimer;
    AnimClass* Anims[BANIM_COUNT] = {};
#if TV2_EDITION_QM
    // The slot's animation was stopped for lack of power and comes back with it.
    bool AnimRestartFlags[BANIM_COUNT] = {};
#endif
    AnimClass* DamageFires[8] = {};
    bool DamageFiresOn = false;
    BuildingTypeClass* Upgrades[3] = {};
    int SuperWeaponLaunchIndex = -1;
    int TurretIndex = -1;
    Tracked<BuildingLightClass> Spotlight = nullptr;
#if TV2_EDITION_QM
    // A gate's opening and closing: the timer and the two values its counting keeps.
    struct GateTimerType {
        CDTimerClass<FrameTimerClass> Timer;
        int Value = 0;
        int Direction = 0;
    };
    GateTimerType GateTimer;
#endif
    LightSourceClass* LightSource = nullptr;
    int LaserFenceFrame = 0;
#if !TV2_EDITION_QM
    int FirestormWallFrame = 0;
#endif
    // The repair pad's servicing progress; a charging turret's charge in the base game.
    StageClass RepairProgress;
    // The last drawing rectangle, the render coordinate and the view position it was made for.
    TRect<int> RenderRect;
    Coord RenderRectCoord = COORD_NONE;
    Point2D RenderRectView = {0, 0};
    // The power switch.
    bool IsOn = true;
    bool IsOverpowered = false;
#if TV2_EDITION_QM
    bool PoweredUnitRegistered = false;
#endif
    // The supporting shots that raise the next delayed shot's damage.
    int DelayedFireCharge = 0;
    bool ExtraPowerBonusOn = false;
    bool ExtraPowerDrainOn = false;
    DynamicVectorClass<InfantryClass*> Overpowerers;
    DynamicVectorClass<InfantryClass*> Occupants;
    int FiringOccupantIndex = 0;
    AudioController BuildupSound;
    AudioController WorkingSoundLoop;
    bool WasOnline = false;
    // The 17th field of the scenario line, written back as read.
    bool SpareScenarioFlag = false;
    bool AIRebuild = false;
    bool AIRepairable = false;
    bool HasEngineer = false;
    CDTimerClass<FrameTimerClass> CashTimer;
    bool AISellable = true;
    bool IsReadyToCommence = false;
    bool RepairBlink = false;
    bool HasC4 = false;
    bool NoSurvivors = false;
#if !TV2_EDITION_QM
    bool IsCharging = false;
    bool IsCharged = false;
#endif
    bool WasCaptured = false;
    bool HasOpened = false;
#if !TV2_EDITION_QM
    bool ReservedFlag = false;
#endif
    bool IsDamagedLook = false;
    bool IsFogged = false;
    bool IsRepairing = false;
    bool HasBuildup = false;
    bool PoweredEffectsOn = true;
    unsigned char CloakGeneratorState = 0;
    unsigned char CloakGeneratorRadius = 0;
    signed char AnimTranslucency = 0;
    // The storage fill stage, 0 to 3.
    int FillLevel = 0;
#if TV2_EDITION_QM
    // What a secret lab grants when its type names nothing; drawn as the scenario starts.
    TechnoTypeClass const* SecretProduction = nullptr;
    unsigned char AirstrikeTintColor[3] = {};
    int IsAirstrikeTinted = 0;
#endif
    short AnimBrightness = 1000;
    signed char UpgradeCount = 0;
    signed char GateStage = -1;
    // A shot for a later frame: 0 none, 1 the weapon whose index leads the coordinate, 2 a support
    // beam to the coordinate.
    int DelayedFireWeapon = 0;
    Coord DelayedFireCoord = {0, 0, 0};
    int DelayedFireDelay = 0;
#if TV2_EDITION_QM
    int BunkerState = 0;
#endif
    // A fatal hit of a delayed-kill warhead holds the building at 1 health until this runs out.
    CDTimerClass<FrameTimerClass> DelayKillTimer;
    bool IsDelayKillPending = false;
    // The port's own: the sensor and disguise discs this building raised on its cells, lowered
    // only when raised.
    bool SensorDiscRaised = false;
    bool DisguiseDiscRaised = false;
    // The port's own: the wait of an open gate before it closes, restarted while anything stands
    // in it.
    CDTimerClass<FrameTimerClass> GateCloseWait;
};

#if !TV2_EDITION_QM
// After the owner recounted its power: each of its buildings on the map brings its fence post and
// its powered effects into line.
void Adjust_House_Power(HouseClass& house);
#endif

// Whether one of the local player's powered psychic detectors covers the place an enemy techno
// aims at or is heading for (the base game passes foot objects only).
bool Building_Player_Detector_Covers_Target(TechnoClass const* techno);

// The techno layer's frame in the building's AI; a test puts its own step here to drive the
// building's steps alone.
extern void (*Building_Techno_AI)(BuildingClass& building);

extern GUID CLSID_BuildingClass;
TV2_ORIGINAL_NAME(BuildingClass, "BuildingClass");
