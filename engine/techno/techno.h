// Combat-capable objects: vehicles, soldiers, aircraft and buildings. A techno has an owner,
// veterancy, a flash, recoil, cloak and disguise, targets and the lists of its threat scan,
// managers of what it controls, timers and the bookkeeping of its sight, radar plot and cell
// threat. This is the whole class; the operations that later subsystems build are declared here
// and say "not carried" until then.
#pragma once

#include "combat/cargo.h"
#include "combat/flasher.h"
#include "effects/stage.h"
#include "foundation/facing.h"
#include "foundation/standin.h"
#include "foundation/matrix3d.h"
#include "foundation/point.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "foundation/veterancy.h"
#include "game/delay.h"
#include "graphics/blit.h"
#include "graphics/convert.h"
#include "graphics/staticbuffer.h"
#include "houses/storage.h"
#include "objects/radio.h"

class AirstrikeClass;
class BuildingClass;
class BuildingTypeClass;
class BulletClass;
class CellClass;
class CaptureManagerClass;
class EBolt;
class LaserDrawClass;
class RadBeam;
class RGBClass;
class EventClass;
class FootClass;
class HouseClass;
class InfantryTypeClass;
class ParticleSystemClass;
class PlanningTokenClass;
class SlaveManagerClass;
class SpawnManagerClass;
class TeamClass;
class TemporalClass;
class WaveClass;
struct VoxelDataStruct;
struct WeaponDataStruct;
class WeaponTypeClass;
template <class K, class V> class IndexClass;

// A turret's or barrel's kick when it fires: how far it travels, in how many frames it goes back,
// holds and recovers, and where in that cycle it is.
struct RecoilData {
    enum StateType : int {
        INACTIVE,
        COMPRESSING,
        HOLDING,
        RECOVERING,
    };

    RecoilData()
        : Travel(2), CompressFrames(1), RecoverFrames(1), HoldFrames(1), TravelPerFrame(0.0f),
          TravelSoFar(0.0f), State(INACTIVE), FramesLeft(0) {}

    int Travel;
    int CompressFrames;
    int RecoverFrames;
    int HoldFrames;
    float TravelPerFrame;
    float TravelSoFar;
    StateType State;
    int FramesLeft;

    // Starts a kick; nothing for a recoil that travels nowhere.
    void Fire();
    // One frame of the kick.
    void Update();
};

TV2_ORIGINAL_NAME(RecoilData, "RecoilData");

class TechnoClass : public RadioClass {
public:
    // Enters Technos and the house expiry list; a null house is allowed, as the class factories
    // make them. The last step draws the object's random value from the scenario's generator.
    explicit TechnoClass(HouseClass* house = nullptr);
    TechnoClass(NoInitClass const& noinit);
    ~TechnoClass() override;

    // ---- Overrides of the object layers ----
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override = 0;
    // The managers and records the type asks for; called once after construction.
    void Init() override;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    HousesType Owner() const override;
    HouseClass* Owner_HouseClass() const override;
    void AI() override;
#if TV2_EDITION_QM
    void AnimPointerExpired(AnimClass* anim) override;
#endif
    bool Is_Players_Army() const override;
    // How the techno looks to `house`.
    VisualType Visual_Character(bool raw, HouseClass const* house) const override;
    ActionType What_Action(ObjectClass const* object, bool ignore_keys) const override;
    ActionType What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const override;
    TechnoTypeClass const* Techno_Type_Class() const override;
    unsigned Get_Ownable() const override;
    bool Can_Repair() const override;
    bool Can_Player_Fire() const override;
    bool Can_Player_Move() const override;
#if TV2_EDITION_QM
    Coord Fire_Coord(int weapon, TPoint3D<int> const& offset) const override;
#else
    Coord Fire_Coord(int weapon) const override;
#endif
    bool IsDisguised() const override;
    bool IsDisguisedAs(HouseClass const* house) const override;
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
#if TV2_EDITION_QM
    void RegisterDestruction(TechnoClass* source) override;
    void Record_The_Kill(HouseClass* house) override;
#else
    void Record_The_Kill(TechnoClass* source) override;
#endif
    void Do_Shimmer() override;
#if TV2_EDITION_QM
    int Exit_Object(TechnoClass* techno, Cell const& preferred) override;
#else
    int Exit_Object(TechnoClass* techno) override;
#endif
    void Draw_Pre_Render(Point2D const& pixel, TRect<int> const& clip) const override;
    void Draw_Post_Render(Point2D const& pixel, TRect<int> const& clip) const override;
    void Hidden() override;
    void Look(bool incremental, bool permanent) override;
    // The object layer's mark; a tethered techno then tells its partner to redraw.
    bool Mark(MarkType mark) override;
    bool CanBeSelectedNow() const override;
    void Clicked_As_Target(int frames) override;
    bool Select() override;
#if TV2_EDITION_QM
    void IronCurtain(int duration, HouseClass* house, bool force_shield) override;
    void StopAirstrikeTimer() override;
    void StartAirstrikeTimer(int frames) override;
#else
    void IronCurtain(int duration) override;
#endif
    bool IsIronCurtained() const override;
    bool In_Range(Coord const& coord, int weapon) const override;
    int Weapon_Range(int weapon) const override;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false,
                           HouseClass* source_house = nullptr) override;
    // The slot of the object layer's Destroy: every techno this one controls goes free.
    void Destroy() override;
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false) override;
#endif
    int Value() const override;
    void Per_Cell_Process(PCPType why) override;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override;
    bool Revealed(HouseClass* house) override;
    bool IsBeingWarpedOut() const override;
    bool IsWarpingIn() const override;
    bool IsWarpingSomethingOut() const override;
    bool IsNotWarping() const override;
    int GetRemapColour() const override;
    // The target is suspended with the mission, and restored with it.
    void Override_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination) override;
    bool Restore_Mission() override;

    // ---- The operations a techno adds, in the order of the game's dispatch table ----
    virtual bool Is_Move_Override() const;
    virtual bool Is_Allowed_To_Recloak() const;
    virtual bool Can_Scatter() const;
    virtual bool Is_In_Team() const;
    virtual bool Should_Self_Heal_Now() const;
    virtual bool Is_Voxel_Loaded() const;
    virtual bool Is_Ready_To_Move() const;
    virtual bool Is_Ready_To_Cloak() const;
    virtual bool Should_Uncloak() const;
    virtual DirType Turret_Facing() const;
    // The current weapon slot holds a weapon.
    virtual bool Is_Weapon_Equipped() const;
    virtual bool Is_On_Elevation() const;
    virtual double Verdite_Load() const;
    virtual int Pip_Count() const;
    virtual int Refund_Amount() const;
    virtual int Risk() const;
    virtual bool Is_In_Same_Zone_As(ObjectClass const* object) const;
    virtual DirType Barrel_Pitch(AbstractClass* target) const;
    virtual bool Is_In_Same_Zone(Coord const& coord) const;
    virtual int How_Many_Survivors() const;
#if TV2_EDITION_QM
    virtual int Anti_Air() const;
    virtual int Anti_Armor() const;
    virtual int Anti_Infantry() const;
    virtual void GotHijacked();
#else
    virtual void Scatter_Incoming_Infantry();
#endif
    virtual int What_Weapon_Should_I_Use(AbstractClass* target) const;
    virtual int SelectNavalTargeting(AbstractClass* target) const;
    virtual int Get_Z_Adjust() const;
    virtual ZGradientType Get_Z_Gradient() const;
    virtual Cell GetLastFlightMapCoords() const;
    virtual void SetLastFlightMapCoords(Cell const& cell);
    virtual Cell Find_Exit_Cell(TechnoClass const* other, unsigned unused) const;
    virtual Coord Turret_Coord(int unused) const;
    virtual DirType Desired_Load_Dir(ObjectClass* passenger, Cell& cell) const;
    virtual DirType Fire_Direction() const;
    virtual InfantryTypeClass const* Crew_Type() const;
    virtual bool Can_Attack_Now() const;
    virtual bool Can_Deploy_Now() const;
    virtual int Rearm_Delay(int weapon) const;
    virtual int Threat_Range(int mode) const;
    virtual bool Is_Allowed_To_Leave_Map() const;
    virtual bool Is_Radar_Visible(DetectedType& detected) const;
    // Whether the local player's sensors see the techno.
    virtual bool Is_Sensed_By_Player() const;
    virtual bool Is_Sensed_By_House(HouseClass const* house) const;
    virtual bool Is_Renovator() const;
    virtual void Advance_Waypoint_Path();
#if TV2_EDITION_QM
    virtual Cell ScanForVerdite(int radius, unsigned unused);
    virtual bool EnterGrinder();
    virtual bool EnterBioReactor();
    virtual bool EnterTankBunker();
    virtual bool EnterBattleBunker();
    virtual bool GarrisonStructure();
#endif
    virtual bool IsPowerOnline() const;
#if TV2_EDITION_QM
    virtual void QueueVoice(int voice);
    virtual void VoiceEnter();
    virtual void VoiceHarvest();
#endif
    virtual void Response_Select();
#if TV2_EDITION_QM
    virtual void VoiceCapture();
#endif
    virtual void Response_Move();
#if TV2_EDITION_QM
    virtual void VoiceDeploy();
    virtual void Response_Attack(AbstractClass* target);
#else
    virtual void Response_Attack();
#endif
    virtual bool ClickedEvent(int event_type);
    virtual bool Player_Assign_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination,
                                       AbstractClass* extra);
    virtual bool IsUnderEMP() const;
    virtual bool IsParalyzed() const;
    virtual bool CanCheer() const;
    virtual void Cheer(bool force);
    virtual int Get_Max_Speed() const;
    virtual void Reduce_Ammunition();
#if TV2_EDITION_QM
    virtual void AddPassenger(FootClass* passenger);
#endif
    virtual bool CanDisguiseAs(AbstractClass* target) const;
    virtual bool Target_Something_Nearby(Coord const& coord, ThreatType threat);
    virtual void Stun();
    virtual bool TriggersCellInset(AbstractClass* target) const;
    virtual bool In_Range(AbstractClass* target, int weapon) const;
    virtual bool IsCloseEnoughToAttack(AbstractClass* target) const;
    virtual bool IsCloseEnoughToAttackCoords(Coord const& coord) const;
    virtual bool InAuxiliarySearchRange(AbstractClass* target) const;
    // Pure: foot objects and buildings each tell of their loss their own way.
    virtual void Death_Announcement(TechnoClass const* source) const = 0;
    virtual FireErrorType GetFireErrorWithoutRange(AbstractClass* target, int weapon) const;
    virtual FireErrorType Can_Fire(AbstractClass* target, int weapon, bool check_range) const;
    virtual AbstractClass* Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const;
    virtual void Assign_Target(AbstractClass* target);
    virtual BulletClass* Fire_At(AbstractClass* target, int weapon);
#if TV2_EDITION_QM
    virtual void Stop_And_Guard();
#endif
    virtual bool Captured(HouseClass* new_owner, bool unused);
#if TV2_EDITION_QM
    // The psychic dominator may take it: not a building, not immune, not shielded, not a balloon
    // and not in the air.
    bool CanBePermaMindControlled() const;
#endif
    virtual void Rock(Coord const& from, float amount, bool full);
    virtual bool Crash(ObjectClass* source);
    virtual bool IsAreaFire() const;
    virtual int IsNotSprayAttack() const;
    virtual int GetSecondaryWeaponIndex() const;
    virtual int IsNotSprayAttack2() const;
    virtual WeaponDataStruct const* GetDeployWeapon() const;
    virtual WeaponDataStruct const* GetTurretWeapon() const;
    virtual WeaponDataStruct const* Get_Class_Weapon_Data(int weapon) const;
    virtual bool Is_Turret_Equipped() const;
#if TV2_EDITION_QM
    virtual bool CanOccupyFire() const;
    virtual int GetOccupyRangeBonus() const;
    virtual int GetOccupantCount() const;
#endif
    virtual void Renovate();
    virtual void Cloaking_AI(bool forced);
    virtual void CreateGap();
    virtual void DestroyGap();
    virtual void Rocking_AI();
    virtual void Try_To_Cloak();
    virtual void Reload();
    virtual void Reacquire_Target();
    virtual Coord GetAttackCoordinates() const;
    virtual bool IsNotWarpingIn() const;
    // Moves the planning token on to its next planned order; false when none was given.
    bool Next_Planning_Node();
    PlanningTokenClass* Get_Planning_Token() const {
        return PlanningToken;
    }
    void Set_Planning_Token(PlanningTokenClass* token) {
        PlanningToken = token;
    }
    // Whether the techno's plan holds a node.
    bool Has_Planning_Nodes() const;
#if TV2_EDITION_QM
    virtual bool Reserved_Query(unsigned value) const;
#endif
    virtual void Draw_Action_Line(bool force, int style) const;
    virtual unsigned GetDisguiseFlags(unsigned flags) const;
    virtual bool IsClearlyVisibleTo(HouseClass* house) const;
#if TV2_EDITION_QM
    virtual void Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                            IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                            Point2D const& at, Matrix3D const& matrix, int light, ShapeFlags_Type flags,
                            int tint) const;
#else
    virtual void Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                            IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                            Point2D const& at, Matrix3D const& matrix, int light,
                            ShapeFlags_Type flags) const;
    virtual void Reserved_Notify(unsigned a, unsigned b);
#endif
#if TV2_EDITION_QM
    virtual void Draw_Health_Bar_Old(Point2D const& pixel, TRect<int> const& clip) const;
#endif
    virtual void Draw_Health_Bar(Point2D const& pixel, TRect<int> const& clip, bool unused) const;
    virtual void Draw_Pips(Point2D const& pips, Point2D const& pixel, TRect<int> const& clip) const;
    // The two quarter pieces at the ends of a box edge.
    static void Draw_Double_Selection_Bracket(Coord const& a, Coord const& b, int colour);
    // The mark of a techno hidden behind a structure, seen by the local view only.
    void Draw_Behind_Marker(Point2D const& pixel, TRect<int> const& clip);
    virtual void DrawVeterancyPips(Point2D const& pixel, TRect<int> const& clip) const;
    virtual void Draw_Text_Overlay(Point2D const& anchor, Point2D const& pixel, TRect<int> const& clip) const;
    virtual void Do_Uncloak(bool quiet);
    virtual void Do_Cloak(bool quiet);
    virtual int Apparent_Brightness(int brightness) const;
#if TV2_EDITION_QM
    virtual void UpdateRefinerySmokeSystems();
#endif
    virtual void DisguiseAs(AbstractClass* target);
    virtual void ClearDisguise();
    virtual bool Is_Ready_To_Random_Animate() const;
    virtual bool Random_Animate();
    virtual void Set_Follow_Target(AbstractClass* target);
    virtual void Assign_Destination(AbstractClass* destination, bool flag);
    virtual bool Enter_Idle_Mode(bool initial, bool resume_path);
#if TV2_EDITION_QM
    virtual void UpdateSight(bool incremental, bool permanent, bool to_all, HouseClass* house, int range);
#else
    virtual void UpdateSight(bool incremental, bool permanent, bool to_all, HouseClass* house);
#endif
    virtual void RemoveSight(bool incremental, bool permanent, bool to_all, HouseClass* house);
#if TV2_EDITION_QM
    virtual bool ForceCreate(Coord& coord, unsigned facing);
#endif
    virtual void Radar_Track();
    virtual void Radar_Untrack();
    virtual void Plot_On_Radar() const;
    virtual void Update_Radar_Position(bool keep_building);
    virtual MissionType RespondMegaEventMission(EventClass const* event);
    virtual void ClearMegaMissionData();
    virtual bool HaveMegaMission() const;
    virtual bool HaveAttackMoveTarget() const;
    virtual MissionType GetMegaMission() const;
    virtual Coord GetAttackMoveCoords() const;
    virtual bool CanUseWaypoint() const;
    virtual bool CanAttackOnTheMove() const;
    virtual bool MegaMissionIsAttackMove() const;
    virtual bool ContinueMegaMission();
    virtual void UpdateAttackMove();
    virtual bool RefreshMegaMission();

    // ---- Plain operations ----
    // Production time of the object in frames, for its owner.
    int Time_To_Build() const;
    // Veterancy abilities: none for a rookie; a veteran has its type's veteran ones, an elite also
    // the elite ones.
    bool Has_Ability(AbilityType ability) const;
    bool Is_Elite() const;
    // The current mission is one of the waiting, docking and building ones.
    bool Is_Passive_Mission() const;
    bool Is_Moving_Guarding_Or_Harvesting() const;
    // The techno belongs to the local player's house.
    bool Is_Owned_By_Player() const;
    // Kills whatever the techno carries.
    void Kill_Cargo(TechnoClass* source);
    // Every techno this one holds by mind control goes free.
    void FreeAllCaptured();
    void Assign_Archive_Target(AbstractClass* target);
#if TV2_EDITION_QM
    // Lets go of the object whose locomotor this techno replaced: one in the air falls, one on
    // the ground gets its own back; `clear_target` also drops this techno's target.
    void ReleaseLocomotor(bool clear_target);
    // Lends the victim a new locomotor of the class (a registered one only) that carries its own,
    // and ties it to this techno.
    void ImbueLocomotor(FootClass* victim, CLSID const& locomotor);
    // The riders of an open-topped transport keep thinking while aboard.
    void EnteredOpenTopped(TechnoClass* passenger);
    void ExitedOpenTopped(TechnoClass* passenger);
    void MarkPassengersAsExited();
    void SetTargetForPassengers(AbstractClass* target);
#endif
#if !TV2_EDITION_QM
    // The nearest building of the type that lets this techno in, a primary one before nearer
    // ones met before it; null when there is none.
    BuildingClass* Find_Docking_Bay(BuildingTypeClass const* type, bool friendly, bool free_only) const;
#endif
    // Orders a move to a free cell next to the object to enter; false when there is none.
    bool Move_To_Object_Nearby();
    // At the end of a load: the owner, a manager or an effect pointer that names a thing of another kind is
    // dropped, so that nothing calls into whatever the saved address now holds.
    void Drop_Loaded_Links_Of_Other_Kinds();
    // The same for every techno of the game, at the end of its load.
    static void Post_Load_Game();
    // A free cell this techno can reach near `other` (near itself for null); the none cell if none.
    Cell Nearby_Location(TechnoClass const* other) const;
    // Starts the reload timer for the next round while the techno is short of its type's ammunition.
    void StartReloading();
    // Percent of extra sight at the coordinate's height.
    int Get_Sight_Bonus(Coord const& coord) const;
    // Deletes the damage smoke once the techno is healthy again or deep below ground.
    void Remove_Damage_Particle();
    // The techno's threat on the region of a cell: Add takes Risk() as the value it keeps, Remove
    // takes back what was added, Update does both; a null cell does nothing.
    void Add_Cell_Threat(CellClass* cell);
    void Remove_Cell_Threat(CellClass* cell);
    void UpdateThreatInCell(CellClass* cell);
    // Starts the Enter mission into the object it was sent to once that one agrees.
    bool Enter_Object_Nearby();
    // Detonates the death weapon at the techno; the damage used, 0 without a weapon.
    int FireDeathWeapon(int extra_damage);
    // A computer player's answer to an attack on a protected object.
    void Base_Is_Attacked(TechnoClass const* attacker);
    bool Is_Allowed_To_Retaliate(ObjectClass* attacker, WarheadTypeClass const* warhead);
    // The bare change of owner, without any of Captured's bookkeeping.
    void Set_Owner(HouseClass* house);
#if TV2_EDITION_QM
    // The house the techno belongs to apart from any mind control.
    HouseClass* GetOriginalOwner() const;
    bool IsMindControlled() const;
    // Switched off when its house loses the building that powers it, and on again.
    void Deactivate();
    void Reactivate();
    bool Is_Draining() const;
    void StopDraining();
    void SetDrainedBy(TechnoClass* drainer);
    bool IsDrainable() const;
    void GoBerserk(int frames);
    // May sit in a tank bunker.
    bool IsBunkerable() const;
    // The shortest weapon reach among the passengers; the largest int when none is armed.
    int GetPassengerMinRange() const;
    bool IsNonOrganicUnit() const;
    bool IsOrganic() const;
#endif

    // ---- Drawing the body: shapes, voxels, tints and depth ----
    // One frame of a shape set as a techno's body, then its shadow frame (the set's second half).
    void Techno_Draw_Object(ShapeSet const* shapes, int frame, Point2D const& at, TRect<int> const& window,
                            DirType rotation, int scale, int height, ZGradientType gradient, bool depth_write,
                            int light,
#if TV2_EDITION_QM
                            int tint,
#endif
                            ShapeSet const* z_shapes, int z_frame, Point2D z_offset,
                            ShapeFlags_Type remove) const;
    void Techno_Blit_Voxel(StaticBufferClass::Entry const* entry, Point2D const& at, TRect<int> const& clip,
                           ShapeFlags_Type flags, int intensity, int tint) const;
    SurfaceRegion Techno_Render_Voxel_Object(VoxelDataStruct const& voxel, Matrix3D const& matrix,
                                             Point2D const& at, TRect<int> const& clip, int frame,
                                             ShapeFlags_Type flags, int intensity, int tint) const;
    void Techno_Draw_Voxel_Shadow(VoxelDataStruct const& voxel, int section, int key,
                                  IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                                  Point2D const& at, Matrix3D const& matrix, bool render_missing,
                                  Surface* shadow, int shadow_x, int shadow_y) const;
    SurfaceRegion Techno_Render_Voxel_Shadow(VoxelDataStruct const& voxel, Matrix3D const& matrix,
                                             Point2D const& at, TRect<int> const& clip, int section,
                                             ShapeFlags_Type flags, bool render_only, Surface* shadow,
                                             int shadow_x, int shadow_y) const;
    // The translucency and warp flags the visual character asks for; false when nothing is drawn.
    bool Body_Flags(bool voxel, ShapeFlags_Type remove, unsigned& flags) const;
    int GetInvulnerabilityTintIntensity(int intensity) const;
    int GetAirstrikeTintIntensity(int intensity) const;
    int GetEffectTintIntensity(int intensity) const;
    // Stepped by the logic frame only; the phase 2 wait draws from the scenario's generator.
    void Update_Iron_Tint();
    void Update_Airstrike_Tint();
    bool Is_Z_Fudge_Bridge() const;
    bool Was_Z_Fudge_Bridge() const;
    int Get_Z_Fudge_Column() const;
    int Get_Z_Fudge_Tunnel() const;
    int Get_Z_Fudge_Cliff() const;
    int Get_Predator_Offset() const;
    // Grows the composite dirty rectangle to hold `rect`.
    static void Grow_Composite_Rect(TRect<int> const& rect);
    // A vehicle is gathering its parts on the scratch surface.
    bool Composing() const;

    // ---- Order, link and designator lines ----
    static void Reset_Action_Line_Timer();
    static void Set_Action_Lines(bool on);
    void Draw_Action_Line(Coord const& from, Coord const& to, RGBClass const& colour, unsigned char style,
                          unsigned char shadow) const;
    void Draw_Target_Laser() const;
#if TV2_EDITION_QM
    void Draw_A_Link_To(Coord const& from, Coord const& to, RGBClass const& colour) const;
    void Draw_Airstrike_Laser(Coord const& from, Coord const& to) const;
#else
    void Draw_Link_Line(Coord const& from, Coord const& to, RGBClass const& colour) const;
#endif
    // Point i of the link arc, 0 to 32: the chord's point raised by the parabola.
    static Coord Link_Arc_Point(Coord const& from, Coord const& to, int i);
    // The segment colour of the link arc at a tick count.
    static RGBClass Link_Segment_Colour(RGBClass const& colour, int segment, unsigned ticks);

    // ---- Weapon slots, choice and reach ----
    bool Is_Weapon_Valid(WeaponDataStruct const* slot) const;
    bool Is_Valid_Weapon_Index(int slot) const;
    bool Has_Turret_Weapon() const;
    bool Has_Turret_Weapons() const;
    bool Has_Turret_Tooltips() const;
    // A charge turret keeps its slot; a slot outside the table becomes 0.
    void Set_Current_Weapon(int slot);
    int Get_Current_Weapon_Number() const;
    bool Has_Current_Turret() const;
    int Get_Current_Turret_Number() const;
    bool Turret_Changed();
    // Damage plus ambient damage of the slot; -1 the object as a whole.
    int Combat_Damage(int slot) const;
    int Elevation_Range_Bonus(AbstractClass const* target) const;
    int Elevation_Distance(AbstractClass const* target) const;
    int Elevation_Bonus() const;
    bool In_Weapon_Range(Coord const& from, AbstractClass* target, WeaponTypeClass const* weapon) const;

    // ---- Firing ----
    Coord Predict_Target_Coord() const;
    bool Should_Use_High_Arc(int slot) const;
    int Estimate_Damage(TechnoClass* target, WeaponTypeClass const* weapon) const;
#if TV2_EDITION_QM
    // Links a drain weapon's firer to the building standing in its own cell.
    void StartDraining(BuildingClass* building);
#endif
    // Beam lines: the line objects draw them; the railgun answers where its line ends.
    LaserDrawClass* CreateLaser(AbstractClass* target, int slot, WeaponTypeClass const* weapon,
                                Coord const& source);
    EBolt* CreateEBolt(AbstractClass* target, WeaponTypeClass const* weapon, Coord const& source);
    EBolt* FireEBolt(ObjectClass* target);
    RadBeam* CreateRadBeam(ObjectClass* target, int kind);
    void CreateRadBeams(int spread);
    Coord Railgun_Beam_Damage(Coord& muzzle, AbstractClass* target, WeaponTypeClass const* weapon);

    // ---- Finding targets ----
    // Scores a candidate the scan may take; false when it may not. `range` in leptons: positive
    // limits the distance, 0 the weapon's own reach, -1 nothing; `zone` -1 any zone.
    bool CanAutoTargetObject(ThreatType threat, int kinds, int range, TechnoClass const* candidate,
                             int& value, int zone, Coord const& from) const;
    // Picks one occupant of the cell and scores it; `found` is what was picked even when refused.
    bool TryAutoTargetObject(ThreatType threat, int kinds, Cell const& cell, int range,
                             TechnoClass const** found, int& value, int zone) const;
#if !TV2_EDITION_QM
    bool Evaluate_Object(ThreatType threat, int kinds, int range, TechnoClass const* candidate, int& value,
                         int zone, Coord const& from) const {
        return CanAutoTargetObject(threat, kinds, range, candidate, value, zone, from);
    }
    bool Evaluate_Cell(ThreatType threat, int kinds, Cell const& cell, int range, TechnoClass const** found,
                       int& value, int zone) const {
        return TryAutoTargetObject(threat, kinds, cell, range, found, value, zone);
    }
#endif
    // The worth of shooting at an enemy wall in the cell; 0 when not.
    int Evaluate_Just_Cell(Cell const& cell) const;
    double Target_Threat(TechnoClass const* candidate, Coord const& from) const;
    // Halved once per ring cell of an allied building near a suppressing weapon's aim.
    double Area_Modify(Cell const& cell) const;
    void Set_Targeting_Timer(int delay);
    bool TargetingTimerFinished() const;
    void Shorten_Targeting_Timer();
    // Spreads a distributed-fire type's shots over the last scan's candidates.
    void Distribute_Fire();
#if TV2_EDITION_QM
    bool CanPassiveAcquireTargets() const;
    bool CanOpportunityFire() const;
    // A nearby scan outside the frame's own step.
    bool TryOpportunityFire();
#else
    bool Can_Scan_For_Target() const;
    bool Should_Scan_For_Target() const;
    void Scan_For_Target();
    void Remove_Target(AbstractClass* target) {
        target->BecomeUntargetable();
    }
    // Strength ratings for a computer player's base planning.
    int Anti_Air() const;
    int Anti_Armor() const;
    int Anti_Infantry() const;
#endif

#if TV2_EDITION_QM
    // ---- Gattling stages ----
    void GattlingRateUp(int frames);
    void GattlingRateDown(int frames);
    int GetCurrentWeaponStage() const;
    void SetCurrentWeaponStage(int stage);
    int GetGattlingValue() const;
    void SetGattlingValue(int value);
    void AddGattlingValue(int amount);
    void ReduceGattlingValue(int amount);
#endif

    // ---- Fields, in the game's order ----
    FlasherClass Flasher;
    StageClass Stage;
    CargoClass Cargo;
#if TV2_EDITION_QM
    Tracked<TechnoClass> Transporter;
    int LastFireFrame;
#endif
    int CurrentTurretNumber;
    int LastTurretNumber;
    AnimClass* BehindAnim;
#if TV2_EDITION_QM
    AnimClass* DeployAnim;
    bool DeployAnimFlag;
#endif
    int CurrentWeaponNumber;
    int LastRank;
#if TV2_EDITION_QM
    int GattlingStage;
    int GattlingValue;
    // Picks a still body's turret motion frame; a firing or spinning turret counts it up.
    int TurretAnimFrame;
    HouseClass* InitialOwner;
#else
    // The owner's side at construction, or at the first Unlimbo while it is still -1.
    int InitialSide;
#endif
    VeterancyClass Veterancy;
    // What crates give a techno: factors on its armour and firepower (1.0 until upgraded).
    double ArmorMultiplier;
    double FirepowerMultiplier;
    CDTimerClass<FrameTimerClass> IdleActionTimer;
    CDTimerClass<FrameTimerClass> RadarFlashTimer;
    CDTimerClass<FrameTimerClass> TargetingTimer;
    CDTimerClass<FrameTimerClass> IronCurtainTimer;
    CDTimerClass<FrameTimerClass> IronTintTimer;
    int IronTintStage;
#if TV2_EDITION_QM
    CDTimerClass<FrameTimerClass> AirstrikeTimer;
    CDTimerClass<FrameTimerClass> AirstrikeTintTimer;
    int AirstrikeTintStage;
    int ForceShielded;
    bool Deactivated;
    Tracked<BuildingClass> DrainTarget;
    Tracked<TechnoClass> DrainedBy;
    AnimClass* DrainAnim;
#endif
    bool Disguised;
    int DisguiseFrame;
    CDTimerClass<FrameTimerClass> DisguiseDelayTimer;
    CDTimerClass<FrameTimerClass> DisguiseBlinkTimer;
    bool IdleAfterUnlimbo;
    CDTimerClass<FrameTimerClass> ReloadTimer;
    Point2D RadarPosition;
    int SpiedByHouses;
    int GroupNumber;
    Tracked<AbstractClass> ArchiveTarget;
    HouseClass* House;
    // 0 uncloaked, 1 cloaking, 2 cloaked, 3 uncloaking.
    int CloakState;
    StageClass CloakStage;
    CDTimerClass<FrameTimerClass> CloakDelayTimer;
    float PredatorPhase;
    bool SightApplied;
    Coord LastSightCoord;
    int LastSightRange;
    bool SuperGapActive;
    bool GapActive;
    int GapRadius;
    bool BeingWarpedOut;
    bool WarpingIn;
    Tracked<TemporalClass, true> Temporal;
    TemporalClass* TemporalTargetOf;
    bool BeingChronoWarped;
    Coord ChronoDestination;
#if TV2_EDITION_QM
    Tracked<AirstrikeClass, true> Airstrike;
    bool IsBerserk;
    int BerserkFrames;
    int SprayIndex;
    bool IsUncrushable;
    Tracked<FootClass> DirectRockerLink;
    Tracked<FootClass> LocomotorTarget;
    Tracked<TechnoClass> LocomotorSource;
#endif
    Tracked<AbstractClass> Target;
    Tracked<AbstractClass> SuspendedTarget;
    Tracked<CaptureManagerClass, true> CaptureManager;
    TechnoClass* MindControlledBy;
#if TV2_EDITION_QM
    bool MindControlFlag;
    AnimClass* MindControlRingAnim;
    HouseClass* ControllingHouse;
#endif
    Tracked<SpawnManagerClass, true> SpawnManager;
    Tracked<TechnoClass> SpawnOwner;
#if TV2_EDITION_QM
    SlaveManagerClass* SlaveManager;
    TechnoClass* SlaveOwner;
    HouseClass* OwnerBeforeControl;
    Tracked<TechnoClass> BunkerLink;
#endif
    float PitchAngle;
    CDTimerClass<FrameTimerClass> RearmTimer;
    int RearmDelay;
    // Shots left; -1 unlimited.
    int Ammo;
    // What the factory charged for the object.
    int PurchasePrice;
    Tracked<ParticleSystemClass> FireParticleSystem;
    Tracked<ParticleSystemClass> SparkParticleSystem;
    Tracked<ParticleSystemClass> NaturalParticleSystem;
    Tracked<ParticleSystemClass> DamageParticleSystem;
    Tracked<ParticleSystemClass> RailgunParticleSystem;
    Tracked<ParticleSystemClass> RefinerySmokeParticleSystemA;
    Tracked<ParticleSystemClass> RefinerySmokeParticleSystemB;
    Tracked<ParticleSystemClass> DestructionParticleSystem;
    Tracked<WaveClass> Wave;
    float RockAngleSideways;
    float RockAngleForwards;
    float RockRateSideways;
    float RockRateForwards;
    int HijackerType;
    StorageClass VerditeStorage;
    DelayTimerClass UnloadTimer;
    FacingClass BarrelFacing;
    // The body's facing, and the turret's.
    FacingClass PrimaryFacing;
    FacingClass SecondaryFacing;
    int CurrentBurstIndex;
    CDTimerClass<FrameTimerClass> TargetLaserTimer;
    unsigned short RandomValue;
    short SinkingOffset;
    bool IsTrackedByHouse;
    bool IsSinking;
    bool WasSinking;
    bool ReservedFlag1;
    bool HarvestReturnFlag;
    bool HasBeenAttacked;
    bool IsCloakable;
    bool IsPrimaryFactory;
    bool IsScriptedFlight;
    // The techno's cell lies in the map's visible area.
    bool IsInsideMap;
    RecoilData TurretRecoil;
    RecoilData BarrelRecoil;
    bool IsTethered;
    bool IsHeldByLink;
    bool IsOwnedByPlayer;
    bool IsDiscoveredByPlayer;
    bool IsDiscoveredByComputer;
    bool ReservedFlag2;
    unsigned char ReservedCounter;
    bool ReservedFlag3;
    signed char SightIncrease;
    bool RecruitableA;
    bool RecruitableB;
    bool IsRadarTracked;
    bool IsOnCarryall;
    bool IsCrashing;
    bool WasCrashing;
#if TV2_EDITION_QM
    bool IsBeingManipulated;
    Tracked<TechnoClass> ManipulatedBy;
    HouseClass* ChronoWarpedByHouse;
#endif
    bool IsPatrolling;
    bool ClickedFlag;
#if TV2_EDITION_QM
    bool ParasiteOut;
#endif
    TeamClass* OldTeam;
    bool IsAbsorbedCounted;
    bool PatrolOnWaypoints;
    int RadialFireIndex;
    DynamicVectorClass<int> CurrentTargetThreatValues;
    DynamicVectorClass<AbstractClass*> CurrentTargets;
    DynamicVectorClass<AbstractClass*> AttackedTargets;
    AudioController TurretSound;
    int TurretSoundStopped;
    int TurretRotating;
#if TV2_EDITION_QM
    AudioController GattlingSound;
    bool GattlingSoundPlaying;
    AudioController GattlingSpinSound;
    bool GattlingSpinPlaying;
    AudioController VoiceSound;
    int QueuedVoice;
    int LastVoice;
    bool SuppressDeployVoice;
#endif
    int LastOpportunityScanFrame;
    Tracked<TechnoClass> EnterNearbyTarget;
    int EmpRemaining;
    int CellThreatValue;
    bool TargetFromOpportunityFire;
    PlanningTokenClass* PlanningToken;
    ObjectTypeClass* Disguise;
    HouseClass* DisguisedAsHouse;

    // Running while the lines from selected units to their targets are drawn.
    static CDTimerClass<FrameTimerClass> ActionLineTimer;
    // Running while the speaker's talk bubble shows.
    static CDTimerClass<SystemTimerClass> TalkBubbleTimer;
    // The techno that talks and its bubble's number (0: none).
    static TechnoClass const* TalkBubbleOwner;
    static int TalkBubbleType;
    // Shows the talk bubble over the techno (type 0 or no techno takes it away).
    static void Set_Talker(TechnoClass* techno, int talk);
    // Order lines are drawn at all; the options set it.
    static bool ActionLines;
};

TV2_ORIGINAL_NAME(TechnoClass, "TechnoClass");

// The steps every concrete techno class shares: a new one numbers itself and enters TargetIndex,
// a dying one leaves it; a loaded one enters again under its saved number.
void Enter_Target_Index(TechnoClass* techno);
void Leave_Target_Index(TechnoClass const* techno);
void Reenter_Target_Index(TechnoClass* techno);
// A new foot object gets the locomotor its type names; a building has none.
inline void Make_Type_Locomotor(TechnoClass*, TechnoTypeClass const*) {}
void Make_Type_Locomotor(FootClass* foot, TechnoTypeClass const* type);

// A loaded pointer names whatever thing was saved at its address: the type only when the thing
// there is of the kind, else null.
template <class T> T* Loaded_Of_Kind(T* pointer, RTTIType kind) {
    if (pointer == nullptr) return nullptr;
    AbstractClass const* thing = static_cast<AbstractClass const*>(static_cast<void const*>(pointer));
    return thing->Fetch_RTTI() == kind ? pointer : nullptr;
}
template <class T, bool Always> T* Loaded_Of_Kind(Tracked<T, Always> const& pointer, RTTIType kind) {
    return Loaded_Of_Kind(pointer.Get(), kind);
}

// What every concrete techno class declares alike: the constructor from its type and house (both
// may be null, as the class factory makes them), its persistence and kind, and its type. A class
// declares them with CONCRETE_TECHNO_DECLARED and defines them with CONCRETE_TECHNO_DEFINED.
#define CONCRETE_TECHNO_DECLARED(CLASS, TYPE)                                                                \
public:                                                                                                      \
    explicit CLASS(TYPE* type = nullptr, HouseClass* house = nullptr);                                       \
    CLASS(NoInitClass const& noinit);                                                                        \
    ~CLASS() override;                                                                                       \
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;                                             \
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;                                                \
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;                              \
    RTTIType Fetch_RTTI() const override;                                                                    \
    int Fetch_Object_Size() const override;                                                                  \
    ObjectTypeClass const* Class_Of() const override;                                                        \
    TechnoTypeClass const* Techno_Type_Class() const override;                                               \
    TYPE* Class = nullptr;

// The new object takes its type's full strength and enters LIST and TargetIndex; a dying one
// leaves both and every holder; a loaded one is indexed under its saved number. BASE's Save
// writes the record (a foot object adds its lists and its locomotor).
#define CONCRETE_TECHNO_DEFINED(CLASS, BASE, TYPE, TYPE_KIND, LIST, KIND, CLSID_NAME)                        \
    CLASS::CLASS(TYPE* type, HouseClass* house) : BASE(house), Class(type) {                                 \
        if (type != nullptr) Strength = type->Strength;                                                      \
        LIST.Add(this);                                                                                      \
        Enter_Target_Index(this);                                                                            \
        if (type != nullptr) Make_Type_Locomotor(this, type);                                                \
    }                                                                                                        \
    CLASS::CLASS(NoInitClass const& noinit) : BASE(noinit) {}                                                \
    CLASS::~CLASS() {                                                                                        \
        Leave_Target_Index(this);                                                                            \
        Leave_List(LIST, static_cast<CLASS const*>(this));                                                   \
        Detach_This_From_All(this, true);                                                                    \
    }                                                                                                        \
    HRESULT CLASS::GetClassID(CLSID* clsid) {                                                                \
        return Give_Class_ID(clsid, CLSID_NAME);                                                             \
    }                                                                                                        \
    HRESULT CLASS::Load(IStream* stream) {                                                                   \
        Leave_Target_Index(this);                                                                            \
        HRESULT const result = BASE::Load(stream);                                                           \
        if (SUCCEEDED(result)) Swizzle_Saved(this, Class);                                                   \
        Reenter_Target_Index(this);                                                                          \
        return result;                                                                                       \
    }                                                                                                        \
    HRESULT CLASS::Save(IStream* stream, BOOL clear_dirty) {                                                 \
        return BASE::Save(stream, clear_dirty);                                                              \
    }                                                                                                        \
    RTTIType CLASS::Fetch_RTTI() const {                                                                     \
        return KIND;                                                                                         \
    }                                                                                                        \
    int CLASS::Fetch_Object_Size() const {                                                                   \
        return sizeof(CLASS);                                                                                \
    }                                                                                                        \
    ObjectTypeClass const* CLASS::Class_Of() const {                                                         \
        return Loaded_Of_Kind(Class, TYPE_KIND);                                                             \
    }                                                                                                        \
    TechnoTypeClass const* CLASS::Techno_Type_Class() const {                                                \
        return Loaded_Of_Kind(Class, TYPE_KIND);                                                             \
    }

// Told of each thing made untargetable, before anyone forgets it; null for none.
extern void (*Untargetable_Hook)(AbstractClass const* thing);

// The kinds a threat scan accepts, a bit (1 << RTTIType) each.
int Threat_Kind_Mask(ThreatType threat);

// Shape frames draw their shadow frames (the terrain's owns it).
extern bool DrawShapeShadows;

// Every techno of the game.
extern DynamicVectorClass<TechnoClass*> Technos;

// The coordinate moved `distance` leptons along `dir` on the ground plane; the height stays.
Coord Move_Coord(Coord const& coord, DirType const& dir, int distance);
// A laser's inner and outer colours: a house-colour weapon's come from the house, the outer at half.
void Laser_Colors(WeaponTypeClass const* weapon, HouseClass const* house, RGBClass& inner, RGBClass& outer);

// Move and Attack become the attack-move actions while the attack-move modifier holds.
ActionType Attack_Move_Action(ActionType action, Cell const& cell, ObjectClass* object);
