// Soldiers on the map: made from a type for a house, listed in Infantry and in TargetIndex. Up to
// three share a cell on its spots; a machine of sequences drives their look. What later
// subsystems build says "not carried" until then.
#pragma once

#include "foundation/timer.h"
#include "techno/foot.h"

class BuildingClass;
class HXINIClass;
class InfantryTypeClass;
struct DoInfoStruct;

// One row of the class's sequence rules, by DoType.
struct DoControlStruct {
    // The sequence may be cut short by another one.
    unsigned char Interrupt;
    unsigned char IsMoving;
    unsigned char IsWalking;
    // Frames between two frames of the sequence.
    unsigned char Rate;
};

class InfantryClass : public FootClass {
    CONCRETE_TECHNO_DECLARED(InfantryClass, InfantryTypeClass)

public:
    // ---- Overrides, in the order of the game's dispatch table ----
    // The base edition names this slot Unknown_Virtual_0.
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override;
    void Init() override;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override;
    ShapeSet const* Get_Image_Data() const override;
    ActionType What_Action(ObjectClass const* object, bool ignore_keys) const override;
    ActionType What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const override;
    char const* Full_Name() const override;
#if TV2_EDITION_QM
    Coord Fire_Coord(int weapon, TPoint3D<int> const& offset) const override;
#else
    Coord Fire_Coord(int weapon) const override;
#endif
    bool IsDisguisedAs(HouseClass const* house) const override;
    ObjectTypeClass const* GetDisguise(bool as_player_sees) const override;
    HouseClass* GetDisguiseHouse(bool as_player_sees) const override;
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
    bool Paradrop(Coord const& coord) override;
    void Set_Occupy_Bit(Coord const& coord) override;
    void Clear_Occupy_Bit(Coord const& coord) override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    bool Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) override;
    bool Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                           bool ignore_keys) override;
#if TV2_EDITION_QM
    void IronCurtain(int duration, HouseClass* house, bool force_shield) override;
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false,
                           HouseClass* source_house = nullptr) override;
#else
    void IronCurtain(int duration) override;
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false) override;
#endif
    void Scatter(Coord const& threat, bool forced, bool nokidding) override;
    void Per_Cell_Process(PCPType why) override;
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing = FACING_NONE, int level = -1,
                            CellClass const* from = nullptr, bool check = true) const override;
#if TV2_EDITION_QM
    bool Ready_To_Next_Mission() const override;
#else
    bool Ready_To_Commence() const override;
#endif
    int Do_MISSION_ATTACK() override;
    int Do_MISSION_GUARD() override;
    int Do_MISSION_GUARD_AREA() override;
#if TV2_EDITION_QM
    int Do_MISSION_HARVEST() override;
    // A slave miner's slave, as its manager drives it.
    void Order_Harvest();
    void Order_Guard();
    bool Is_Load_Full() const;
    bool Is_Harvesting() const;
    void Deliver_Load(TechnoClass* master);
#endif
    int Do_MISSION_HUNT() override;
    int Do_MISSION_MOVE() override;
    int Do_MISSION_UNLOAD() override;
    int What_Weapon_Should_I_Use(AbstractClass* target) const override;
    Coord Turret_Coord(int unused) const override;
    bool Is_Renovator() const override;
    bool CanCheer() const override;
    void Cheer(bool force) override;
    FireErrorType Can_Fire(AbstractClass* target, int weapon, bool check_range) const override;
    AbstractClass* Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const override;
    void Assign_Target(AbstractClass* target) override;
    BulletClass* Fire_At(AbstractClass* target, int weapon) override;
    // The base edition's slot is Reacquire_Target.
#if TV2_EDITION_QM
    void Rocking_AI() override;
#else
    void Reacquire_Target() override;
#endif
    void DisguiseAs(AbstractClass* target) override;
    void ClearDisguise() override;
    bool Is_Ready_To_Random_Animate() const override;
    bool Random_Animate() override;
    void Assign_Destination(AbstractClass* destination, bool flag) override;
    bool Enter_Idle_Mode(bool initial, bool resume_path) override;
    bool CanUseWaypoint() const override;
    bool CanAttackOnTheMove() const override;
    void On_Movement_Blocked() override;
    bool JumpJet_To_Walk() override;
    bool Start_Driver(Coord& coord) override;
    void Stop_Driver() override;
#if TV2_EDITION_QM
    bool ChronoWarpTo(Coord coord) override;
#endif
    void Berzerk() override;
    void Start_Fear() override;
    void Stop_Fear() override;
    void Do_Idle(int unused) override;
    int Current_Speed() const override;
#if TV2_EDITION_QM
    AbstractClass* Approach_Target(bool query) override;
#else
    void Approach_Target() override;
#endif
    void Stop_Movement_Animation() override;
    // The walking locomotor's report that it has stopped (the game's Locomotion_Stopped).
    void Movement_Stopped() override;

    // ---- The operations a soldier adds, in the order of the game's dispatch table ----
    virtual bool IsDeployed() const;
    // Plays one of the soldier's sequences; false when it cannot now.
    virtual bool Do_Action(int action, bool force, bool unused);

    // ---- The soldier's own plain operations ----
    // The [Infantry] lines of a map: read, each placed on its spot; written, those on the map.
    static void Read_INI(HXINIClass& ini);
    // The end of a load: a soldier's type names a soldier type or nothing.
    static void Post_Load_Game();
    static void Write_INI(HXINIClass& ini);
    // Advances the sequence machine once a frame.
    void Doing_AI();
    // The steps of the soldier's frame.
    void Fear_AI();
    void Firing_AI();
    void Movement_AI();
    void Tunnel_AI();
    // True when the soldier stole the vehicle it was after (and is gone).
    bool Theft_AI();
    // A garrison or an assault of the building the soldier has reached.
    void Enter_Occupiable(BuildingClass* building);
    // Springs the soldier's own tag and deletes it: it went into a building or did its work.
    void Used_Up();
    // The work of a soldier that reached the building it was sent to; true when it acted.
    bool Building_Arrival(BuildingClass* building);
    // The Enter mission's arrival: into the transport or building it was sent to, or turned
    // away by a transport that refuses; false when there is nothing here to board.
    bool Board_Here();
    // A saboteur sent to its own cell (a bridge) sets its charges off there; false elsewhere.
    bool Blow_Bridge_Here();
    // Guard's first step: a computer's deployer sets itself up, a deployed soldier re-aims or
    // packs up; -1 when there is nothing of the kind to do.
    int Update_Deployed_Attack();
    // Deploys where it stands, or stops first and deploys when the walk ends; the delay.
    int Deploy_Or_Stop();
    // Flying on its jumpjet (not walking piggyback).
    bool Is_JumpJet() const;
    // Whether a jumpjet soldier flies from one cell to another rather than walking.
    bool Should_JumpJet_Fly(Cell const& from, Cell const& to) const;
    // A standing jumpjet soldier takes a walking locomotor with the jumpjet on its back, or puts
    // the walker down again to fly.
    void Choose_JumpJet_Flight(bool fly);
    // The frame of the soldier's shape for its sequence, stage and facing.
    int Shape_Number() const;
    // The soldier's light: its cell's, a deck's levels, the rules' extra light for soldiers.
    int Soldier_Light() const;
    // Whether the soldier stands high over a bridge whose span lies under it.
    bool Over_Bridge_Body() const;
    // The shadow's shape is looked up once; a test serving other files starts it afresh.
    static void Forget_Shadow_Shape();
    // One frame through the foot object's drawing, with the tint where the edition has one.
    void Draw_Body(ShapeSet const* shape, int frame, Point2D const& at, TRect<int> const& clip, int depth,
                   ZGradientType gradient, int light, int tint);
    bool Is_Deployer() const;
    bool Has_Undeploy_Delay() const;
    bool Is_Deploying() const;
    bool Is_Dying() const;
    static bool Is_Death_Doing(int doing);
    static bool Is_Idle_Doing(int doing);

    // Interrupt, moving, walking and rate of each sequence; the executable's own rows where it is
    // loaded.
    static DoControlStruct MasterDoControls[];
    // The shape facing of each of 32 directions.
    static int HumanShape[32];

    // ---- Fields, in the game's order ----
    // The sequence playing (DoType); -1 none.
    int Doing = -1;
    CDTimerClass<FrameTimerClass> RestTimer;
    // 300 when frightened, lowered by one a frame.
    int Fear = 0;
    bool IsBerzerk = false;
    // Shown as a technician; in the expansion the mark of a survivor a building released.
    bool IsTechnician = false;
    bool IsResting = false;
    bool IsProne = false;
    bool IsBlockedOnStop = false;
    bool IsSpareFlag = false;
    int SpareValue = 0;
    bool IsDeployPending = false;
    // 0 in water, 1 on land, 2 not yet known.
    int WetState = 2;
    // A cyborg has survived its first kill.
    bool WasSpared = false;
};

// Makes `made` the object's locomotor, carrying the one it had.
bool Begin_Piggyback_Locomotion(FootClass& object, _com_ptr_t<ILocomotion>& made);

extern GUID CLSID_InfantryClass;
TV2_ORIGINAL_NAME(InfantryClass, "InfantryClass");
