// Vehicles on the map: made from a type for a house, listed in Units and in TargetIndex, placed from
// a map's [Units] lines and written back, asked whether they may enter a cell, joined into trains
// of followers, saved and checksummed. What later subsystems build says "not carried" until then.
#pragma once

#include "foundation/point.h"
#include "graphics/blit.h"
#include "techno/foot.h"

class BuildingClass;
class EBolt;
class WeaponTypeClass;
class HXINIClass;
class UnitTypeClass;

class UnitClass : public FootClass {
    CONCRETE_TECHNO_DECLARED(UnitClass, UnitTypeClass)

public:
    // ---- Overrides, in the order of the game's dispatch table ----
    // The base edition names this slot Unknown_Virtual_0.
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override;
    // Veteran by the owner's country or its captured war factory; a gunner selects weapon 0.
    void Init() override;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override;
    ActionType What_Action(ObjectClass const* object, bool ignore_keys) const override;
    ActionType What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const override;
#if TV2_EDITION_QM
    bool IsStrange() const override;
#else
    bool Considered_Vehicle() const override;
#endif
    char const* Full_Name() const override;
    bool IsDisguisedAs(HouseClass const* house) const override;
    ObjectTypeClass const* GetDisguise(bool as_player_sees) const override;
    HouseClass* GetDisguiseHouse(bool as_player_sees) const override;
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
#if TV2_EDITION_QM
    void RegisterDestruction(TechnoClass* source) override;
#else
    void Record_The_Kill(TechnoClass* source) override;
#endif
    void Set_Occupy_Bit(Coord const& coord) override;
    void Clear_Occupy_Bit(Coord const& coord) override;
    bool Render(TRect<int>& rect, bool force, bool unused = false) override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    bool Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) override;
    bool Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                           bool ignore_keys) override;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false,
                           HouseClass* source_house = nullptr) override;
    void Destroy() override;
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false) override;
#endif
    void Scatter(Coord const& threat, bool forced, bool nokidding) override;
    void Per_Cell_Process(PCPType why) override;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override;
    // The worst obstacle to entering the cell, arriving in compass `facing` (FACING_COUNT: no
    // direction, FACING_NONE unknown) at `level` (-1 unknown); `check` lets the locomotor veto.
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
    int Do_MISSION_HARVEST() override;
    int Do_MISSION_HUNT() override;
    int Do_MISSION_MOVE() override;
    int Do_MISSION_UNLOAD() override;
    int Do_MISSION_REPAIR() override;
    int Do_MISSION_PATROL() override;
    bool Is_Ready_To_Move() const override;
    DirType Turret_Facing() const override;
    double Verdite_Load() const override;
    // One gathering step in the vehicle's cell; true while still on the way or when it took some.
    bool Harvesting();
    // What the hold is worth to the owner.
    int Credit_Load() const;
#if !TV2_EDITION_QM
    double Weed_Load() const;
#endif
    int Pip_Count() const override;
#if TV2_EDITION_QM
    int What_Weapon_Should_I_Use(AbstractClass* target) const override;
#endif
    DirType Desired_Load_Dir(ObjectClass* passenger, Cell& cell) const override;
    DirType Fire_Direction() const override;
    InfantryTypeClass const* Crew_Type() const override;
    bool IsUnderEMP() const override;
#if !TV2_EDITION_QM
    // Only the techno's answer.
    int Get_Max_Speed() const override;
#endif
    FireErrorType Can_Fire(AbstractClass* target, int weapon, bool check_range) const override;
    AbstractClass* Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const override;
    BulletClass* Fire_At(AbstractClass* target, int weapon) override;
    // A train's follower changes sides with its leader and keeps following.
    bool Captured(HouseClass* new_owner, bool unused) override;
    void Reload() override;
    void DisguiseAs(AbstractClass* target) override;
    void ClearDisguise() override;
    void Assign_Destination(AbstractClass* destination, bool flag) override;
    bool Enter_Idle_Mode(bool initial, bool resume_path) override;
    bool CanUseWaypoint() const override;
    bool CanAttackOnTheMove() const override;
    void ReceiveGunner(FootClass* gunner) override;
    void RemoveGunner(FootClass* gunner) override;
    bool Deploy_To_Fire() const override;
    void Overrun_Square(Cell const& cell, bool threaten) override;
#if TV2_EDITION_QM
    AbstractClass* Approach_Target(bool query) override;
#else
    void Approach_Target() override;
#endif

    // ---- The operations a vehicle adds, in the order of the game's dispatch table ----
#if TV2_EDITION_QM
    virtual bool Unit_Draw_Voxel(Point2D const& pixel, TRect<int> const& clip, int brightness,
                                 unsigned short tint);
    virtual void Unit_Draw_Shape(Point2D const& pixel, TRect<int> const& clip, int brightness, int tint);
    virtual void Unit_Blit_Voxel(Surface& target, Point2D const& pixel, TRect<int> const& clip,
                                 int brightness, unsigned short tint);
#else
    virtual bool Unit_Draw_Voxel(Point2D const& pixel, TRect<int> const& clip, int brightness);
    virtual void Unit_Draw_Shape(Point2D const& pixel, TRect<int> const& clip, int brightness);
    virtual void Unit_Blit_Voxel(Surface& target, Point2D const& pixel, TRect<int> const& clip,
                                 int brightness);
#endif

    // ---- Plain operations ----
    bool Is_Deployed() const {
        return IsDeployed;
    }
#if TV2_EDITION_QM
    bool Is_Deployed_Or_Deploying() const {
        return IsDeployed || IsDeploying;
    }
    bool Is_Deploy_Animating() const {
        return IsDeploying || IsUndeploying;
    }
#endif
    bool Is_Simple_Deployer_Grounded() const;

    // ---- The frame's steps, missions, moves and deployment ----
    // The steps before the foot object's (false when the frame ends there), and those after it.
    bool Upkeep_AI();
    void Active_AI();
    void Firing_AI();
    void Rotation_AI();
    // True when the vehicle left the map and is gone.
    bool Edge_Of_World_AI();
    void Visceroid_AI();
    // A computer's damaged guard goes for repair; a computer's harvester parked in its
    // refinery's way drives off.
    void Repair_Trip_AI();
    void Refinery_Blocker_AI();
    // On reaching a cell, a vehicle a building held tells it that it has left, and goes on as the
    // building answers.
    void Release_From_Building();
    // The vehicle's own choice of idle mission, after the foot object's.
    void Choose_Idle_Mission(bool initial);
    // The vehicle's explosion and destruction animations.
    void Explode();
    // The death after the foot object's: the wreck, sinking or dying frames, survivors, crew, crate.
    void Die(TechnoClass* source, bool forced, bool special_crew_only, bool player_selected);
    // A saved hold is outside data: one whose chain is broken is emptied, with one log line.
    bool Keep_Sound_Cargo();
    // Passengers placed on the wreck's cell, or killed; the hold is empty afterwards.
    void Let_Out_Survivors(TechnoClass* source, bool forced, bool player_selected);
    // The hijacker, or by the rules' chance one crew member, leaves the wreck.
    void Let_Out_Crew(bool special_crew_only, bool player_selected);
    // A computer's crusher drives over the techno that attacked it.
    bool Should_Crush_It(TechnoClass const* victim) const;
    // The mirage's upkeep: a disguise while it stands still, none while it moves or is watched.
    void UpdateDisguise();
    void Disguise_As_Type(ObjectTypeClass const* type);
    // The door starts opening (unless the vehicle moves or turns) or closing over DeployTime.
    void APC_Open_Door();
    void APC_Close_Door();
    void Tunnel_AI();
    bool Try_To_Deploy();
    void Deploy();
    void Undeploy();
    bool Goto_Clear_Spot();
    // Cell arrival at a service pad (true: the vehicle is parked there, arrival ends) and at a
    // transport that takes it aboard (true: arrival ends, aboard or turned away).
    bool Arrive_At_Service_Pad();
#if TV2_EDITION_QM
    // Cell arrival in a building that consumes the vehicle: a grinder pays for it, an absorbing
    // building takes it in; true when arrival ends there. A powered unit away from its control
    // centre shuts down first.
    bool Arrive_At_Grinder_Or_Absorber();
#endif
    bool Board_Transport_Here();
    // True when a straight move between the cells is not good enough and a route is planned.
#if TV2_EDITION_QM
    bool AStarAttempt(Cell const& from, Cell const& to) const;
#else
    bool Is_Route_Broken(Cell const& from, Cell const& to) const;
    bool AStarAttempt(Cell const& from, Cell const& to) const {
        return Is_Route_Broken(from, to);
    }
#endif
    AbstractClass* Plan_Route(AbstractClass* target);
    // The entering vehicle's errand with a new target: what it waits for or asks to dock with;
    // answers the target that goes on, null when the vehicle waits.
    AbstractClass* Choose_Entry(AbstractClass* target);
    // The teleporting harvester's locomotor for a new target: the teleport locomotor for the jump
    // to its unloading dock, else a drive locomotor carrying it.
    void Teleporter_Locomotion(AbstractClass* target);
#if TV2_EDITION_QM
    // A tunneller standing still on the ground digs on only where digging beats the walk; else it
    // drives, its tunnel locomotor carried.
    void Tunnel_Locomotion(AbstractClass* target);
#endif
    // The current mission's rate with the random 0 to 2 frames.
    int Mission_Delay() const;
    // Its building is one of the rules' construction yards.
    bool Is_Construction_Vehicle() const;
    bool Owner_Is_Human() const;
    WeaponTypeClass const* Slot_Weapon(int slot) const;
    // The nearest free cell around the object for the vehicle's speed type.
    Cell Nearby_Cell_For(ObjectClass const* object) const;
    // The building that stands for the vehicle once it deploys; the deploying vehicle's step.
    BuildingClass* Make_Deployed_Building(Cell const& cell);

    // The firing stages of the eight directions, north first.
    static int const Visceroid_Fire_List[8];

    // The map's [Units] lines: every vehicle of a known house and type placed at its cell centre,
    // then the followers joined by position in Units.
    static void Read_INI(HXINIClass& ini);
    // Every live vehicle on the map under the key of its place in Units.
    static void Write_INI(HXINIClass& ini);
    // The end of a load: a vehicle's type names a vehicle type or nothing.
    static void Post_Load_Game();

    // ---- Fields, in the game's order (the landed Class is the expansion's Type) ----
    // Twice the type's firing frames less one after a shot; -1 while not firing.
    int FireAnimCounter = -1;
    // The carriage behind this one.
    Tracked<UnitClass> Follower = nullptr;
    // The house whose flag the vehicle carries; -1 none, always -1 in limbo.
    int FlagHouse = -1;
    bool IsFollower = false;
    bool IsDumping = false;
    bool IsHarvesting = false;
    bool IsDrawingVoxel = false;
    // The compass facing an idle visceroid wanders in; -1 none.
    int VisceroidDir = -1;
    // Frames since a type with death frames began to die; -1 alive.
    int DeathCounter = -1;
    // Never saved.
    EBolt* Bolt = nullptr;
    bool IsDeployed = false;
#if TV2_EDITION_QM
    bool IsDeploying = false;
    bool IsUndeploying = false;
#endif
    int PassengersToKeep = 0;
    // Makes the next Assign_Destination take a target equal to the current one; one use.
    bool IsForcedDestination = false;
    // What an entering vehicle means to get into before any radio contact is made.
    Tracked<AbstractClass> EnterTarget = nullptr;
    // Reset to -1 by every destination given outside the Enter mission.
    int DockSlot = -1;
    enum { NAME_BUFFER = 256 };
    // Full_Name's composed text.
    mutable char NameBuffer[NAME_BUFFER] = {};

    // ---- Drawing steps ----
    // The type whose art is shown: a disguise the player cannot see through, a deployed look.
    UnitTypeClass const* Drawn_Type() const;
    // A disguise the player cannot see through that is no vehicle type, or null.
    ObjectTypeClass const* Other_Look() const;
    // The cell's light, a bridge deck's levels, the rules' extra light for vehicles.
    int Unit_Light() const;
    // The frame a shape vehicle shows now.
    int Shape_Frame() const;
    // One model on the scratch surface through the cache of that part (0 body to 3 shadow).
    void Draw_Part(VoxelDataStruct const& voxel, int frame, int key, int cache, TRect<int> const& rect,
                   Matrix3D const& matrix, int light, unsigned flags);

    // Picks up a house's capture flag (false for no house or while carrying one), or drops it
    // (false when none is carried).
    bool Flag_Attach(HousesType house);
    bool Flag_Remove();

private:
    // The carried flag goes down on the vehicle's cell.
    void Put_Down_Flag();
    bool House_Owns_Dock() const;
    // The door shuts as the vehicle leaves.
    void Close_Door();
};

extern GUID CLSID_UnitClass;

// The voxel drawer's scale between leptons and screen pixels: a cell's diagonal is 60 pixels.
extern double LEPTONS_PER_PIXEL;
extern double PIXELS_PER_LEPTON;
// The screen rectangle that vehicle and techno drawing gather for the composite layer.
extern TRect<int> UnitCompositeDirtyRect;
// A rules colour (an index into the rules' colour list) as a 16-bit colour add in the primary
// surface's layout: 5-6-5 or 5-5-5, 0 for any other layout or an index outside the list.
unsigned short Rules_Tint_Colour(int index);
// The drawing looks its named shapes up once; a test serving other files starts it afresh.
void Forget_Unit_Draw_Shapes();
// One blit of a composed vehicle: from the scratch rectangle to the screen's at a depth.
struct UnitBlitStruct {
    TRect<int> To;
    TRect<int> From;
    int Depth;
    ZGradientType Gradient;
    int Brightness;
    int Tint;
};
// Told of every blit out of the scratch surface before it is made; null by default.
extern void (*Unit_Blit_Watch)(UnitClass const& unit, UnitBlitStruct const& blit);
TV2_ORIGINAL_NAME(UnitClass, "UnitClass");
