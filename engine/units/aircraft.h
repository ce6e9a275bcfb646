// Aircraft on the map: made from a type for a house, listed in Aircraft and in TargetIndex. The
// flying locomotor asks them how to land through their IFlyControl face, whose six questions end
// the table. What later subsystems build says "not carried" until then.
#pragma once

#include "locomotion/loco.h"
#include "techno/foot.h"

class AircraftTypeClass;
class BuildingClass;
class CellClass;
class HXINIClass;

class AircraftClass : public FootClass, public IFlyControl {
    CONCRETE_TECHNO_DECLARED(AircraftClass, AircraftTypeClass)

public:
    // Both faces answer as one object; IFlyControl is handed out besides the abstract's own.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // The map's [Aircraft] lines.
    static void Read_INI(HXINIClass& ini);
    static void Write_INI(HXINIClass& ini);
    // The end of a load: an aircraft's type names an aircraft type or nothing.
    static void Post_Load_Game();

    // ---- Overrides, in the order of the game's dispatch table ----
    // The base edition names this slot Unknown_Virtual_0.
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override;
    void Init() override;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    bool On_Ground() const override;
    bool In_Air() const override;
    void AI() override;
    ActionType What_Action(ObjectClass const* object, bool ignore_keys) const override;
    ActionType What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const override;
    LayerType In_Which_Layer() const override;
#if TV2_EDITION_QM
    bool IsStrange() const override;
#else
    bool Considered_Vehicle() const override;
#endif
    char const* Full_Name() const override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
#if TV2_EDITION_QM
    int Exit_Object(TechnoClass* techno, Cell const& preferred) override;
#else
    int Exit_Object(TechnoClass* techno) override;
#endif
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    void Look(bool incremental, bool permanent) override;
    bool Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) override;
    bool Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                           bool ignore_keys) override;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false,
                           HouseClass* source_house = nullptr) override;
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false) override;
#endif
    void Scatter(Coord const& threat, bool forced, bool nokidding) override;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override;
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing = FACING_NONE, int level = -1,
                            CellClass const* from = nullptr, bool check = true) const override;
    // The mission gate keeps a one-way errand from being replaced.
    void QueueMission(MissionType mission, bool start_now) override;
    bool Commence() override;
    void Set_Mission(MissionType mission) override;
    void Override_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination) override;
#if TV2_EDITION_QM
    bool Ready_To_Next_Mission() const override;
#else
    bool Ready_To_Commence() const override;
#endif
    int Do_MISSION_ATTACK() override;
    int Do_MISSION_GUARD() override;
    int Do_MISSION_GUARD_AREA() override;
    int Do_MISSION_HUNT() override;
    int Do_MISSION_MOVE() override;
    int Do_MISSION_RETREAT() override;
    int Do_MISSION_UNLOAD() override;
    int Do_MISSION_ENTER() override;
    int Do_MISSION_PATROL() override;
    int Do_MISSION_PARADROP_APPROACH() override;
    int Do_MISSION_PARADROP_OVERFLY() override;
#if TV2_EDITION_QM
    int Do_MISSION_SPYPLANE_APPROACH() override;
    int Do_MISSION_SPYPLANE_OVERFLY() override;
#endif
    DirType Turret_Facing() const override;
    DirType Desired_Load_Dir(ObjectClass* passenger, Cell& cell) const override;
    DirType Fire_Direction() const override;
    bool Player_Assign_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination,
                               AbstractClass* extra) override;
    void Reduce_Ammunition() override;
    FireErrorType Can_Fire(AbstractClass* target, int weapon, bool check_range) const override;
    BulletClass* Fire_At(AbstractClass* target, int weapon) override;
    bool IsNotWarpingIn() const override;
    void Assign_Destination(AbstractClass* destination, bool flag) override;
    bool Enter_Idle_Mode(bool initial, bool resume_path) override;
    bool Should_Delete_Off_Map() override;
    BuildingClass* TryNearestDockBuilding(TypeList<BuildingTypeClass*>* types, unsigned unused,
                                          unsigned mode) const override;

    // ---- Plain operations ----
    // A landing cell near the nearest own dock (the first dock type counts a quarter of its
    // distance), else near the nearest own techno, else the aircraft's own cell.
    CellClass* Good_LZ() const;
    // The ordinary flight and the carryall's lift and drop that Do_MISSION_MOVE chooses between.
    int Do_MISSION_MOVE_Normal();
    int Do_MISSION_MOVE_Carryall();
    // Sets the carried vehicle down under the carryall; one that cannot be placed stays aboard.
    void Drop_Off_Cargo();
    // Drops the first passenger by parachute beside the plane's path; one the ground refuses stays
    // aboard, the ammunition count restored. Answers 0.
    int Paradrop_Cargo();
    // A cell on the rings round the target to fire from; the target itself for a strafer, null when
    // the weapon reaches 512 leptons or less or no ring has a free cell.
    AbstractClass* Good_Fire_Location(AbstractClass* target) const;
    // `lz` when it is free to land on, else a free cell in rings around it, else `lz` again.
    AbstractClass* New_LZ(AbstractClass* lz) const;
    // No other foot object stands in the cell or heads for it; `strict` counts the aircraft too.
    bool Cell_Seems_Ok(Cell const& cell, bool strict) const;

    // ---- The landing questions of the flying locomotor, appended after the foot object's ----
    int STDMETHODCALLTYPE Landing_Altitude() override;
    // The eight-step facing to land in.
    int STDMETHODCALLTYPE Landing_Direction() override;
    bool STDMETHODCALLTYPE Is_Loaded() override;
    bool STDMETHODCALLTYPE Is_Strafe() override;
    bool STDMETHODCALLTYPE Is_Fighter() override;
    bool STDMETHODCALLTYPE Is_Locked() override;

    // ---- Fields, in the game's order (the landed Class is the expansion's Type) ----
    // A pass has fired and its round is not yet deducted.
    bool IsAmmoOwed = false;
    // Delivers cargo; empty, it may not fire.
    bool IsCargoFlight = false;
    bool IsKamikaze = false;
    // The dock last chosen, reused while it answers.
    Tracked<BuildingClass> PreferredDock = nullptr;
    // No code sets them; they are saved and checksummed.
    bool SpareFlag1 = false;
    bool SpareFlag2 = false;
    // Committed to its flight path.
    bool IsLocked = false;
    // Passes over a paradrop target before the plane gives up.
    signed char DropPassesLeft = 5;
    bool IsReadyForNextMission = true;
    // IsNotWarpingIn's answer.
    bool CanAdvancePlan = true;
};

extern GUID CLSID_AircraftClass;
// Retreat and the paradrop (and, in the expansion, spy-plane) errands, flown to their end.
bool Aircraft_One_Way_Errand(int mission);
TV2_ORIGINAL_NAME(AircraftClass, "AircraftClass");
