// Objects that move under a locomotor: units, infantry and aircraft. A foot object adds the path,
// its destinations and the queues of further ones, the locomotor made from its type's id, team
// membership, waypoint following, the moving sound, and what ties it to the map: the nearby-foot
// counters around its cell, the aircraft tracker, the jumpjet cell and tubes. The operations that
// later subsystems build are declared here and say "not carried" until then.
#pragma once

#include <comip.h>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/vector.h"
#include "locomotion/loco.h"
#include "techno/techno.h"

class BuildingTypeClass;
class CellClass;
class ParasiteClass;
class WaypointClass;
struct PathStruct;

class FootClass : public TechnoClass {
public:
    // The steps a path holds.
    enum { PATH_LENGTH = 24 };
    // A path step that enters the tube starting in the cell reached.
    static constexpr int PATH_TUBE = 8;

    // Enters Feet and the team listeners.
    explicit FootClass(HouseClass* house = nullptr);
    // Only the dispatch tables and a null locomotor: the rest comes from the saved image.
    FootClass(NoInitClass const& noinit);
    ~FootClass() override;

    // ---- Overrides, in the order of the game's dispatch table ----
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    // The object's image, then its two destination lists and its locomotor.
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override = 0;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    Coord Destination_Coord(TechnoClass const* techno) const override;
    bool In_Air() const override;
    void AI() override;
    VisualType Visual_Character(bool raw, HouseClass const* house) const override;
    ShapeSet const* Get_Image_Data() const override;
    ActionType What_Action(ObjectClass const* object, bool ignore_keys) const override;
    ActionType What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const override;
    // The locomotor's layer; the ground without one.
    LayerType In_Which_Layer() const override;
    bool Can_Demolish() const override;
    bool Is_Moving_Onto_Bridge(TechnoClass const* techno) const override;
    bool Occupies_Cells() const override;
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
    void Detach_All(bool all) override;
    void Delete_Me() override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    // Lifts the object from, or places it into, its cell's occupiers while it is on the ground.
    bool Mark(MarkType mark) override;
#if TV2_EDITION_QM
    bool CanBeSelected() const override;
#endif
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
    void Per_Cell_Process(PCPType why) override;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override;
    void Sell_Back(int control) override;
    void Set_Waypoint_Path(int path, char index) override;
    // 0 (MOVE_OK) when the object may move into the cell now, another value when something stops
    // it.
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing = FACING_NONE, int level = -1,
                            CellClass const* from = nullptr, bool check = true) const override;
    MoveType Can_Reach(CellClass const* to, FacingType facing, int& level, bool& onto_bridge,
                       CellClass const* from) const override;
    // Moves the object, lifting and placing it again while it is on the map.
    void Set_Coord(Coord const& coord) override;
    void Override_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination) override;
    bool Restore_Mission() override;
    int Do_MISSION_ATTACK() override;
    int Do_MISSION_CAPTURE() override;
    int Do_MISSION_EATEN() override;
    int Do_MISSION_GUARD() override;
    int Do_MISSION_GUARD_AREA() override;
    int Do_MISSION_HUNT() override;
    int Do_MISSION_MOVE() override;
    int Do_MISSION_RETREAT() override;
    int Do_MISSION_UNLOAD() override;
    int Do_MISSION_ENTER() override;
    int Do_MISSION_RESCUE() override;
    int Do_MISSION_PATROL() override;
    bool Is_Allowed_To_Recloak() const override;
    bool Is_In_Team() const override;
    bool Is_In_Same_Zone_As(ObjectClass const* object) const override;
    bool Is_In_Same_Zone(Coord const& coord) const override;
    int Get_Z_Adjust() const override;
    ZGradientType Get_Z_Gradient() const override;
    Cell GetLastFlightMapCoords() const override;
    void SetLastFlightMapCoords(Cell const& cell) override;
    bool Is_Allowed_To_Leave_Map() const override;
    void Advance_Waypoint_Path() override;
#if TV2_EDITION_QM
    Cell ScanForVerdite(int radius, unsigned unused) override;
    bool EnterGrinder() override;
    bool EnterBioReactor() override;
    bool EnterTankBunker() override;
    bool EnterBattleBunker() override;
    bool GarrisonStructure() override;
#endif
    bool IsParalyzed() const override;
#if TV2_EDITION_QM
    void AddPassenger(FootClass* passenger) override;
#endif
    void Stun() override;
    void Death_Announcement(TechnoClass const* source) const override;
    AbstractClass* Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const override;
    bool Captured(HouseClass* new_owner, bool unused) override;
    bool Crash(ObjectClass* source) override;
    Coord GetAttackCoordinates() const override;
    void Draw_Action_Line(bool force, int style) const override;
#if !TV2_EDITION_QM
    void Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                    IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                    Point2D const& at, Matrix3D const& matrix, int light,
                    ShapeFlags_Type flags) const override;
#endif
    void Set_Follow_Target(AbstractClass* target) override;
    void Assign_Destination(AbstractClass* destination, bool flag) override;
    bool Enter_Idle_Mode(bool initial, bool resume_path) override;
#if TV2_EDITION_QM
    bool ForceCreate(Coord& coord, unsigned facing) override;
#endif
    MissionType RespondMegaEventMission(EventClass const* event) override;
    void ClearMegaMissionData() override;
    bool HaveMegaMission() const override;
    bool HaveAttackMoveTarget() const override;
    MissionType GetMegaMission() const override;
    Coord GetAttackMoveCoords() const override;
    bool MegaMissionIsAttackMove() const override;
    bool ContinueMegaMission() override;
    void UpdateAttackMove() override;
    bool RefreshMegaMission() override;
    // The attack target becomes the cell under it, to drive to.
    AbstractClass* ResolveMegaTarget();
    // The cell a move order to `cell` really goes to; the none cell when it is refused.
    Cell Move_Order(Cell const& cell, bool fog_check);

    // ---- The operations a foot object adds, in the order of the game's dispatch table ----
    virtual void ReceiveGunner(FootClass* gunner);
    virtual void RemoveGunner(FootClass* gunner);
    virtual bool Should_Delete_Off_Map();
    virtual bool Is_Considered_Slow() const;
    virtual bool Deploy_To_Fire() const;
    virtual void AddSensorsAt(Cell cell);
    virtual void RemoveSensorsAt(Cell cell);
    virtual Coord Likely_Coord() const;
    virtual void On_Movement_Blocked();
    virtual bool JumpJet_To_Walk();
    // The locomotor's move; whether it is moving afterwards.
    virtual bool Start_Driver(Coord& coord);
    virtual void Stop_Driver();
    virtual bool Is_Docked_For_Repair() const;
#if TV2_EDITION_QM
    virtual bool ChronoWarpTo(Coord coord);
#endif
#if TV2_EDITION_QM
    virtual void Draw_Object(ShapeSet const* shapes, int frame, Point2D const& at, TRect<int> const& window,
                             DirType rotation, int scale, int height, ZGradientType gradient,
                             bool depth_write, int light, int tint, ShapeSet const* z_shapes, int z_frame,
                             Point2D z_offset, ShapeFlags_Type remove) const;
    virtual void Draw_A_VXL(VoxelDataStruct const& voxel, int frame, int key,
                            IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                            Point2D const& at, Matrix3D const& matrix, int light, ShapeFlags_Type flags,
                            int tint) const;
#else
    virtual void Draw_Object(ShapeSet const* shapes, int frame, Point2D const& at, TRect<int> const& window,
                             DirType rotation, int scale, int height, ZGradientType gradient,
                             bool depth_write, int light, ShapeSet const* z_shapes, int z_frame,
                             Point2D z_offset, ShapeFlags_Type remove) const;
#endif
    virtual void Berzerk();
    virtual void Start_Fear();
    virtual void Stop_Fear();
    virtual void Do_Idle(int unused);
    virtual int Offload_Verdite_Bail();
    virtual BuildingClass* TryNearestDockBuilding(TypeList<BuildingTypeClass*>* types, unsigned unused,
                                                  unsigned mode) const;
    virtual BuildingClass* FindCloserDockBuilding(BuildingTypeClass* type, unsigned unused, unsigned mode,
                                                  int* best) const;
    virtual BuildingClass* FindNearestDockBuilding(BuildingTypeClass* type, unsigned unused,
                                                   unsigned mode) const;
    virtual void Overrun_Square(Cell const& cell, bool threaten);
    // The speed at this moment, in the units of Get_Max_Speed.
    virtual int Current_Speed() const;
#if TV2_EDITION_QM
    virtual AbstractClass* Approach_Target(bool query);
#else
    virtual void Approach_Target();
#endif
    virtual void Fixup_Path(PathStruct* path);
    virtual void Set_Speed(double fraction);
    virtual void Stop_Movement_Animation();
    virtual void Movement_Stopped();
    virtual bool Is_LZ_Clear(AbstractClass* zone) const;

    // ---- Plain operations ----
#if TV2_EDITION_QM
    // Takes a passenger out of the hold (nothing when it is not aboard), or the first one (null
    // when none); a gunner type gets its gun back once the hold is empty.
    void RemovePassenger(FootClass* passenger);
    FootClass* RemoveFirstPassenger();
    // Every passenger stands where the transport is.
    void UpdatePassengerCoords();
    // On its way into a bio reactor, a battle bunker or a garrison.
    bool Is_Entering_Structure() const;
#else
    // The base game's names of taking a passenger in and out of the hold.
    void Load_Passenger(FootClass* passenger);
    void Remove_Passenger(FootClass* passenger);
    FootClass* Unload_Passenger();
    // The richest harvestable resource cell in the nearest ring that has any.
    Cell Search_For_Verdite(int radius, bool unused);
#endif
    // Whether the object may harvest the cell: visible, seen, reachable, resource and enterable.
    bool Verdite_Check(Cell& cell);
    // True when the object stands on the chosen resource cell; otherwise it heads there (false).
    bool Goto_Verdite(int radius, bool unused);
    // A random resource cell within the radius, nearer and richer cells weighing more.
    Cell Search_For_Verdite_Weighted(int radius);
    // Whether the cell offset by (dx, dy) holds weeds grown enough to cut; the offset cell is
    // written back when it lies on the visible map.
    bool Weed_Check(Cell& cell, int dx, int dy);
    Cell Search_For_Weed(int radius);
    bool Goto_Weed(int radius);
    // Finds a path to `destination` and writes it into Path from entry `index` on; false when none.
    // The pulsing, crawling order line in the owner's colour.
    void Draw_Action_Line() const;
    // Its colour at a tick count: plain while bit 9 is set, else brightened and faded again.
    static RGBClass Pulse_Colour(RGBClass const& colour, unsigned ticks);
    // The voxel shadow where the locomotor casts it; none when it casts none.
    void Draw_Voxel_Shadow(VoxelDataStruct const& voxel, int section, int key,
                           IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                           Point2D const& at, Matrix3D const& matrix, bool render_missing, Surface* shadow,
                           int shadow_x, int shadow_y) const;
    // A computer player may take it into a team.
    bool Is_Recruitable(HouseClass const* house) const;
    bool Basic_Path(Cell destination, int index, int avoidance);
    // The path finder's answer from the end of the step under way, advanced by `index` facings of
    // Path; `length` entries of `buffer` may be written.
    PathStruct* Find_Path(Cell const& destination, FacingType* buffer, int length, MoveType threshold,
                          int index, int avoidance);
    void Queue_Navigation_List(AbstractClass* destination);
    void Handle_Navigation_List();
    void Clear_Navigation_List();
    // A free cell near `to` on the side away from `from`, searched in rings start to stop - 1.
    Cell Safety_Point(Cell const& from, Cell const& to, int start, int stop) const;
    // How strongly the path finder keeps the object away from threats.
    double Threat_Avoidance_Value() const;
    void AbortMotion();
    // The movement zone type of the object's type ("MovementZone"); normal without a type.
    MZoneType Movement_Zone() const;
#if TV2_EDITION_QM
    // Moves the object's jumpjet cell record, emptying the old cell's slot when it holds the
    // object; filling the new one is the caller's work.
    void Jumpjet_OccupyCell(Cell const& cell);
#else
    void Jumpjet_OccupyCell(Cell const&) {}
#endif
    // Puts a drop-pod locomotor over the object's own, which it carries until it lands.
    void Link_DropPod();
    // The locomotor's part: the ground under the object changed slope; the object is on its way
    // to that point.
    void Force_New_Slope(int slope);
    bool Is_Moving_Here(Coord const& coord) const;
    // Whether a locomotor drives the object; without one it stays where it is.
    bool Has_Locomotor() const {
        return bool(Locomotor);
    }
    // Replaces the locomotor with a new one of the class and links it to the object. A class that
    // no factory makes leaves the object without one (said once per class); false then.
    bool Make_Locomotor(CLSID const& clsid);
    // The current mission's rate in frames plus a draw of 0 to 2: the pace of most missions.
    int Rate_Delay() const;
    // How strongly the object offers to fight an attacker of its base; 0 not at all.
    int Rescue_Mission(AbstractClass* threat);
    // True while the object is entering something, which the locomotors give way to.
    bool Is_On_Priority_Mission() const;
    // Orders the object to the waypoint (or a free cell beside one an object stands on); a
    // refused order or no waypoint ends the path and answers false.
    bool Execute_Waypoint_Path(WaypointClass* waypoint);
    // Orders the current waypoint again once the player has dragged it; forgets a vanished one.
    void Follow_Dragged_Waypoint();

    // ---- Fields, in the game's order ----
    int WaypointPath;
    Cell WaypointOffset;
    Cell WaypointCell;
    double ThreatAvoidance;
    int AnimationStep;
    bool MoveSoundPlaying;
    int MoveSoundDelay;
    AudioController MoveSound;
    Cell PathStartCell;
    // The cell whose eight neighbours count this object among their nearby foot objects.
    Cell CountedCell;
    Cell LastFlightCell;
#if TV2_EDITION_QM
    Cell JumpjetCell;
#endif
    Coord TubeCoord;
    double Speed;
    // The factor on the object's speed that a crate can raise; 1.0 until upgraded.
    double SpeedMultiplier;
    DynamicVectorClass<AbstractClass*> PlannedRoute;
    // Not saved.
    AbstractClass* FollowTarget;
    Tracked<AbstractClass> Destination;
    Tracked<AbstractClass> SuspendedDestination;
    DynamicVectorClass<AbstractClass*> NavigationQueue;
    MissionType MegaMission;
    Tracked<AbstractClass> MegaDestination;
    Tracked<AbstractClass> MegaTarget;
    bool AttackMoveEngaged;
    TeamClass* Team;
    Tracked<FootClass> TeamNext;
    CellClass* PatrolCell;
    // One facing per step from PathStartCell; -1 ends it, PATH_TUBE enters a tube.
    FacingType Path[PATH_LENGTH];
    CDTimerClass<FrameTimerClass> PathDelay;
    int PathRetries;
    CDTimerClass<FrameTimerClass> BaseDefenseDelayTimer;
    CDTimerClass<FrameTimerClass> AirSightTimer;
    CDTimerClass<FrameTimerClass> BlockageTimer;
    // The object holds one reference.
    _com_ptr_t<ILocomotion> Locomotor;
    signed char TubeIndex;
    signed char TubeStep;
    signed char WaypointIndex;
    bool ScanLimited;
    bool TeamJoined;
    bool Deploying;
    bool Firing;
    bool SeekNextTarget;
#if TV2_EDITION_QM
    bool EnteringBioReactor;
    bool EnteringBattleBunker;
    bool EnteringGarrison;
#endif
    Tracked<FootClass, true> InfestedBy;
    int ParasiteImmuneUntil;
    ParasiteClass* Parasite;
    CDTimerClass<FrameTimerClass> ParalysisTimer;
    bool SkipLocomotorMove;
#if TV2_EDITION_QM
    bool LocomotorImbued;
    bool LocomotorReleasePending;
#endif
    bool RotatingToTarget;
    bool NavigationQueueLoops;
    bool IdleEntered;
    signed char IonRippleOffset;
    bool CrushingVehicle;
    bool OccupiesCells;
    bool BlockageWait;
    bool LeftTeam;
    // What the ground locomotors keep on the object between frames: the cell of the point the
    // object is heading for, the cell its last path step reached, the arrival of a step, a bridge
    // deck met on the next step, and the refusal sound owed when a move is given up.
    Cell HeadToCell;
    Cell LastPathCell;
    bool HasArrived;
    bool BridgeChanged;
    bool ShouldScold;
#if TV2_EDITION_QM
    // A locomotor stopped short of a target that was out of reach.
    bool TargetGivenUp;
#endif
    // The stage an imposed warp starts at (0 none; chrono reinforcements start at the arrival
    // check) and the frames the object stays frozen after it.
    int ChronoStartStage;
    int ChronoDelay;
    // Set by the player's scatter order; cleared when the object next finishes entering a cell.
    bool IsScattering;
};

TV2_ORIGINAL_NAME(FootClass, "FootClass");

// Every foot object of the game.
extern DynamicVectorClass<FootClass*> Feet;

// Off after the first selected object of a click has carried it out: one click, one move flash.
extern bool MoveFeedback;

// The first own building next to the object, clockwise from north, that may be overpowered.
TechnoClass* Adjacent_Overpowerable(FootClass* object);
// The dashes of the pulsing order line: on x 5, off x 3, twice.
extern bool FootActionLinePattern[16];
