// Houses: the parties of a game, each made from a country type. The house record with its
// registration in Houses and its per-house records, its COM faces, its save form and its share of
// the synchronisation CRC; the operations the other subsystems ask of a house.
#pragma once

#include <ocidl.h>
#include <oleauto.h>

#include "foundation/counter.h"
#include "foundation/defines.h"
#include "foundation/timer.h"
#include "foundation/unittrack.h"
#include "foundation/vector.h"
#include "game/loadout.h"
#include "graphics/palette.h"
#include "houses/base.h"
#include "houses/storage.h"
#include "objects/abstract.h"

class AnimClass;
class BulletClass;
class CellClass;
class ConnectionPointClass;
class FactoryClass;
class BuildingClass;
class FootClass;
class BuildingTypeClass;
class HouseClass;
class HouseTypeClass;
class HXINIClass;
class ObjectClass;
class ObjectTypeClass;
class SuperClass;
class TagClass;
class TechnoClass;
class TeamTypeClass;
class TechnoTypeClass;
class UnitClass;
class UnitTypeClass;
class WaypointClass;
class WaypointPathClass;
struct IApplication;
struct IAIHouse;

// The number of one of a house's planning paths, 0 to 11; -1 for none.
typedef int PathType;

// The factory plants' price factors of a house, in their saved order.
enum CostBonusType {
    COSTBONUS_INFANTRY,
    COSTBONUS_UNITS,
    COSTBONUS_AIRCRAFT,
    COSTBONUS_BUILDINGS,
    COSTBONUS_DEFENSES,
    COSTBONUS_COUNT
};

// The settings a scenario gives a house.
struct HouseStaticClass {
    int IQ = 0;
    int TechLevel = 1;
    int Allies = 0;
    // The starting credits, which the score screen's economy rating compares with.
    int Credits = 0;
#if TV2_EDITION_QM
    int Edge = -1;
#else
    int Edge = 0;
#endif
};

// A house's anger at another house, and whether it has seen the other's base.
struct AngerStruct {
    HouseClass* House;
    int Anger;
    bool operator==(AngerStruct const& other) const { return House == other.House && Anger == other.Anger; }
};
struct ScoutStruct {
    HouseClass* House;
    bool IsScouted;
    bool operator==(ScoutStruct const& other) const {
        return House == other.House && IsScouted == other.IsScouted;
    }
};

// A computer player's base zones: the radius (leptons) and the defence of each zone (core,
// north, east, south, west) against air, armour and infantry.
struct ZoneInfoStruct {
    int AirDefense = 0;
    int ArmorDefense = 0;
    int InfantryDefense = 0;
};
struct ZoneDataStruct {
    int Radius = 0;
    ZoneInfoStruct ZoneInfo[5];
};
// A base zone: the core within one radius of the centre, then the four quarters out to four radii.
enum ZoneType : int { ZONE_NONE = -1, ZONE_CORE, ZONE_NORTH, ZONE_EAST, ZONE_SOUTH, ZONE_WEST, ZONE_COUNT };

// A computer player's strategic state; 2 is not used.
enum AIStateType : int { AISTATE_BUILDUP = 0, AISTATE_BROKE = 1, AISTATE_ATTACKED = 3, AISTATE_ENDGAME = 4 };
// How pressing a computer player's money action is.
enum UrgencyType : int { URGENCY_NONE = 0, URGENCY_CRITICAL = 4 };

// The house's faces to outside automation: its own operations, and the part other houses may see.
struct IHouse : public IUnknown {
    virtual LONG STDMETHODCALLTYPE ID_Number() const = 0;
    virtual BSTR STDMETHODCALLTYPE Name() const = 0;
    virtual IApplication* STDMETHODCALLTYPE Get_Application() const = 0;
    virtual int STDMETHODCALLTYPE Available_Money() const = 0;
    virtual int STDMETHODCALLTYPE Available_Storage() const = 0;
    virtual int STDMETHODCALLTYPE Power_Output() const = 0;
    virtual int STDMETHODCALLTYPE Power_Drain() const = 0;
    virtual int STDMETHODCALLTYPE Category_Quantity(CategoryType category) const = 0;
    virtual int STDMETHODCALLTYPE Category_Power(CategoryType category) const = 0;
    virtual Cell STDMETHODCALLTYPE Base_Center() const = 0;
    virtual HRESULT STDMETHODCALLTYPE Fire_Sale() = 0;
    virtual HRESULT STDMETHODCALLTYPE All_To_Hunt() = 0;

protected:
    ~IHouse() = default;
};

struct IPublicHouse : public IUnknown {
    virtual LONG STDMETHODCALLTYPE ID_Number() const = 0;
    virtual BSTR STDMETHODCALLTYPE Name() const = 0;
    virtual int STDMETHODCALLTYPE Apparent_Category_Quantity(CategoryType category) const = 0;
    virtual int STDMETHODCALLTYPE Apparent_Category_Power(CategoryType category) const = 0;
    virtual Cell STDMETHODCALLTYPE Apparent_Base_Center() const = 0;
    virtual bool STDMETHODCALLTYPE Is_Powered() const = 0;

protected:
    ~IPublicHouse() = default;
};

// What an outside listener on the house's power-event point hears: the first method once the
// house has enough power again, the second once it falls short.
struct IPowerEvents : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Power_Restored() = 0;
    virtual HRESULT STDMETHODCALLTYPE Power_Short() = 0;

protected:
    ~IPowerEvents() = default;
};

extern GUID IID_IHouse;
extern GUID IID_IPublicHouse;
extern GUID IID_IAIHouse;

class HouseClass : public AbstractClass,
                   public IHouse,
                   public IPublicHouse,
                   public IConnectionPointContainer {
public:
    // Registers the house in Houses, numbers it and gives it its records on the earlier houses
    // (and theirs on it); a null country is allowed and makes no per-house records. Every
    // construction draws once from the scenario's generator.
    HouseClass(HouseTypeClass const* country);
    // The load's: the faces, empty containers and a restarted repair timer; every other field
    // keeps what it holds.
    HouseClass(NoInitClass const& noinit);
    ~HouseClass() override;

    // The three faces of the house besides its AbstractClass ones; counts are fixed at 1.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    int Fetch_Heap_ID() const override;

    // ---- IHouse and IPublicHouse. ----
    LONG STDMETHODCALLTYPE ID_Number() const override;
    // The country's full name as a new string the caller frees; at most 31 characters.
    BSTR STDMETHODCALLTYPE Name() const override;
    // The application object's IApplication face, which the caller releases; null when refused.
    IApplication* STDMETHODCALLTYPE Get_Application() const override;
    // The credits with the value of the stored resources, and the room left in storage.
    int STDMETHODCALLTYPE Available_Money() const override;
    int STDMETHODCALLTYPE Available_Storage() const override;
    // The output and drain of the last recount.
    int STDMETHODCALLTYPE Power_Output() const override;
    int STDMETHODCALLTYPE Power_Drain() const override;
    int STDMETHODCALLTYPE Category_Quantity(CategoryType category) const override;
    int STDMETHODCALLTYPE Category_Power(CategoryType category) const override;
    Cell STDMETHODCALLTYPE Base_Center() const override;
    HRESULT STDMETHODCALLTYPE Fire_Sale() override;
    HRESULT STDMETHODCALLTYPE All_To_Hunt() override;
    int STDMETHODCALLTYPE Apparent_Category_Quantity(CategoryType category) const override;
    int STDMETHODCALLTYPE Apparent_Category_Power(CategoryType category) const override;
    Cell STDMETHODCALLTYPE Apparent_Base_Center() const override;
    bool STDMETHODCALLTYPE Is_Powered() const override;
    // ---- IConnectionPointContainer: the house's IPowerEvents point. ----
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

    // True for a house that the local player controls.
    bool Is_Player_Control() const;
    // The house's twelve planning paths (house_paths.cpp). The path of a number, made if its slot
    // is empty; whether a cell may take a waypoint of the current path; a waypoint added at a
    // cell's centre or the current path closed at one; the first waypoint in a cell (with its path
    // and index); the path and index of a waypoint object; the lowest path without waypoints (-1
    // for none); whether the current path (or a given one) takes another waypoint.
    WaypointPathClass* Ensure_Path(PathType path);
    bool Can_Place_Waypoint(Cell const& cell) const;
    bool Place_Waypoint(Coord const& coord);
    bool Select_Waypoint(Coord const& coord);
    WaypointClass* Waypoint_At(Cell const& cell, int* path = nullptr, int* index = nullptr) const;
    bool Fetch_Waypoint_Data(WaypointClass* waypoint, PathType& path, char& index) const;
    PathType New_Waypoint_Path() const;
    bool Can_Add_Waypoint_To_Path() const;
    bool Can_Add_Waypoint_To_Path(PathType path) const;
    PathType Get_Current_Waypoint_Path() const { return CurrentWaypointPath; }
    void Set_Current_Waypoint_Path(PathType path) { CurrentWaypointPath = path; }
    // The house's threat value of a threat region (the map's `Cell_Region` number); 0 for a
    // number outside the grid.
    int Region_Threat_Value(int region) const;
    // Adds to the credits, held at the largest int.
    void Refund_Money(int amount);
    // The granted super weapons brought in line with the house's buildings, power and the game
    // option: lost without a provider, held while an IsPowered one lacks power or its switch.
    void Update_Present_Super_Weapons();
    // Grants every weapon one of the house's buildings now provides.
#if TV2_EDITION_QM
    void AISupers();
#else
    void Enable_Available_Super_Weapons();
#endif
    // Runs the charge of every weapon of the house.
    void Super_Weapon_Handler();
    // Fires the house's super weapon at that position of the weapon list at a cell (a post-click
    // weapon from the cell its pre-click weapon chose); always true.
    bool Place_Special_Blast(int index, Cell const& cell);
#if TV2_EDITION_QM
    // Any house's launch, which a computer house near the target defends against.
    void Note_Super_Weapon_Launch(SuperClass* weapon, Cell const* cell);
#endif
    // ---- A computer house's own use of its super weapons (house_swai.cpp). ----
    // The first: the cell of an object of the enemy house of the best value by the rules' lists,
    // drawn among equals; the empty cell without an enemy house or an eligible object. The second:
    // the cell of the greatest threat of the quarry that the leader of the house's first team
    // sees; the empty cell without a team, a member or a threat.
#if TV2_EDITION_QM
    Cell PickIonCannonTarget() const;
    Cell PickTargetByType(QuarryType quarry) const;
    void Set_Preferred_Target_Cell(Cell const& cell);
    void Reset_Preferred_Target_Cell();
#else
    Cell Best_Super_Weapon_Target() const;
    Cell Threat_Target_Cell(int quarry) const;
#endif
    // Fires every ready weapon of a kind the computer knows how to aim.
    void AI_Super_Weapons();
    // The firing routines of one weapon of the house, by kind.
    void AI_Chem_Missile(SuperClass* weapon);
    void AI_Multi_Missile(SuperClass* weapon) { AI_Chem_Missile(weapon); }
#if TV2_EDITION_QM
    void Fire_LightningStorm(SuperClass* weapon);
    void Fire_PsyDom(SuperClass* weapon);
    void Fire_GenMutator(SuperClass* weapon);
    void Fire_ParaDrop(SuperClass* weapon);
    void Fire_ForceShield(SuperClass* weapon);
#else
    void AI_Ion_Cannon(SuperClass* weapon);
    void AI_Drop_Pods(SuperClass* weapon);
#endif
    // Routines nothing dispatches to: a self-aiming weapon; the enemy's building of the greatest
    // cell threat; the hostile building of the greatest value, each passed over at one in ten.
    void AI_Hunter_Seeker(SuperClass* weapon);
    void AI_Strike_Best_Building(SuperClass* weapon);
    void Special_Weapon_AI(int index);
    void Activate_Threat_Node();
    // Takes the amount from the credits and then from the stored resource, building by building;
    // what the two cannot cover is not taken. Nothing for 0 or less.
    void Spend_Money(int amount);
    // The storage buildings redraw when the fill level of the old amount and capacity differs
    // from the store's now.
    void Silo_Redraw_Check(int old_amount, int old_capacity);
    // The share of the storage the stored resource fills, counted in whole units.
    double Verdite_Fraction() const;
    // The house's storage building on the map with the most free room, the earlier on equal room;
    // null for none.
#if TV2_EDITION_QM
    BuildingClass* Emptiest_Silo() const;
#else
    BuildingClass* Emptiest_Storage_Building();
#endif
    // Whether a computer house still has a way to earn money: harvesters and refineries, or the
    // money (and a fallback) to get them.
    bool Can_Make_Money();
    // True for an object of this house or of a house it is allied with; a house is always its
    // own ally, an index or house of -1 nobody's, a null or ownerless object nobody's.
    bool Is_Ally(ObjectClass const* object) const;
    bool Is_Ally(HouseClass const* house) const;
    bool Is_Ally(HousesType index) const;
#if !TV2_EDITION_QM
    // The same for any abstract object: false for one that is not on the map.
    bool Is_Ally(AbstractClass const* object) const;
#endif
    // Whether an alliance with the house may be made now: never with itself, an ally, or in a
    // multiplayer game a civilian house; and never one that leaves a single live house outside.
    bool Is_Allowed_To_Ally(HouseClass const* house) const;
    // True when the house may not queue another of the type: its build limit, or for aircraft
    // bound to helipads the docks, is reached with what is queued.
    bool Is_Build_Limited(TechnoTypeClass const* type) const;
    // 1 when the house may build the type now, 0 when it may not, -1 when it has as many as the
    // type's build limit allows; the prerequisites are skipped on request, and a factory of the
    // house making the very type lets a limited type through with `count_production`.
    int Can_Build(ObjectTypeClass const* type, bool skip_prerequisites, bool count_production) const;
    // The house's factory whose object in production is of exactly the type; null for none.
    FactoryClass* Factory_Producing_This(ObjectTypeClass const* type) const;
    // ---- Production: one line per queue (aircraft, infantry, vehicles, ships, buildings,
    // defences), its primary factory and its pending mark. Orders answer 0 accepted, 3 refused.
    enum { QUEUE_SLOTS = 9 };
    // The building type's build category for a building kind with an index of 0 or more, else 0.
    int Build_Category(RTTIType kind, int heap_index) const;
    FactoryClass* Fetch_Factory(RTTIType kind, bool naval, int category = 0) const;
    void Set_Factory(FactoryClass* factory, RTTIType kind, bool naval, int category);
    void Set_Production_Pending(RTTIType kind, bool naval, int category);
    void Clear_Production_Pending(RTTIType kind, bool naval, int category);
    void Assign_Production_Pending(RTTIType kind, bool naval, int category, bool value);
    bool Is_Production_Pending(RTTIType kind, bool naval, int category) const;
    // Starts, or queues, production of the type of that kind and heap index.
    int Begin_Production(RTTIType kind, int heap_index, bool naval, bool from_queue);
    // Puts the queue's line on hold as the player's act; 3 when the queue has no factory.
    int Suspend_Production(RTTIType kind, int heap_index, bool naval);
    // Drops a queued copy of the type, or the object in production (index -1: whatever it is).
    int Abandon_Production(RTTIType kind, int heap_index, bool naval, bool all);
    // Delivers the queue's finished object: out of its factory building for the none cell, else
    // a building put down at the cell.
    bool Place_Object(RTTIType kind, int heap_index, bool naval, Cell const& cell);
    // The local player picks the building up with the placement cursor, put on the builder's
    // cell; false (nothing touched) for another house, a null building or while one is pending.
    bool Manual_Place(BuildingClass* builder, BuildingClass* building);
    // Records a finished object.
    void Just_Built(TechnoClass* techno);
    // The production mode follows the kind of object a factory let out.
    void Update_Production_Mode(RTTIType kind);
    // What a computer player's factory of that kind makes next (its pending choice); null for
    // nothing.
    TechnoTypeClass const* Suggest_New_Object(RTTIType kind, bool forced) const;
    BuildingTypeClass const* Suggest_New_Building() const;
    // ---- The computer player's own decisions (house_choices.cpp). ----
    // The strategic step: enemy, money state, super weapons, money emergencies; the frames until
    // it wants to run again.
    int Expert_AI();
    // Each fills its pending choice while it is empty; the answers are delays nobody uses.
    int AI_Building();
    int AI_Unit();
    int AI_Infantry();
    int AI_Aircraft();
    TypeList<TeamTypeClass*> Suggested_New_Team(bool alerted);
    bool Can_Create_Team(TeamTypeClass const* type) const;
    // Another house outside the alliance has an active building of the type index.
    bool Does_Enemy_Building_Exist(int type) const;
    void Mark_Scouted(HouseClass const* house);
    // The guessed shares of the enemy's vehicles, aircraft and infantry.
    void Calculate_Enemy_Predictions();
    // A house without a factory sells out; a house that cannot pay for what restarts its income
    // sells parts of its base.
    UrgencyType Check_Fire_Sale() const;
    bool AI_Fire_Sale(UrgencyType urgency);
    bool Check_Raise_Money();
    bool AI_Raise_Money(UrgencyType urgency);
    // The planners the choices hand defence and wall nodes to (the super weapons' turn is above).
    // A defence of the kind the weakest quarter lacks on its least covered cell: the node's type
    // and cell filled in; false, the node as it was, when no type or no cell is found.
    bool AI_Build_Defense(int index, DynamicVectorClass<::Cell>* cells);
    // Adds the building's coverage of one strength to a grid over the rectangle.
    void Calculate_Defense_Values(BuildingClass const* building, int strength, int* grid,
                                  TRect<int> const& rect) const;
    // The defence types of one kind the house could build with the owned types.
    DynamicVectorClass<BuildingTypeClass const*>
    Get_Anti_Air_Defense_Buildings(DynamicVectorClass<BuildingTypeClass const*> const& owned) const;
    DynamicVectorClass<BuildingTypeClass const*>
    Get_Anti_Armor_Defense_Buildings(DynamicVectorClass<BuildingTypeClass const*> const& owned) const;
    DynamicVectorClass<BuildingTypeClass const*>
    Get_Anti_Ground_Defense_Buildings(DynamicVectorClass<BuildingTypeClass const*> const& owned) const;
    // Wall nodes around the nearest earlier plan building that asks for them; false for none.
    bool Add_Wall_Nodes(int index);
    // A ring of wall with gates one cell outside the base area, which then grows by that cell.
    void AI_Build_Wall();
    // The house forgets an object that leaves the game: its slots, lists and paths.
    void Detach(AbstractClass const* thing, bool all) override;
    // Plays the house at a difficulty; answers the one it played at.
    DiffType Assign_Handicap(DiffType difficulty);
    // The first team waits the difficulty's delay, and each later house a little longer.
    void Start_Team_Timer();

    // ---- The scenario's house sections. ----
    // Makes a house for each entry of [Houses] (or one for each country when there is none) and
    // reads every house's section.
    static void Read_All(HXINIClass const& ini);
    void Read_INI(HXINIClass const& ini);
    // Puts [Houses] and every house's section back.
    static void Write_All(HXINIClass& ini);
    void Write_INI(HXINIClass& ini) const;
    // The place in Houses of the house of that name, -1 for none.
    static int FindIndexByName(char const* name);
    // Notes the combat objects the house starts the scenario with.
    void RecordStartingTechnos();
#if TV2_EDITION_QM
    // ---- What the triggers do to whole houses. ----
    // Takes every building of the house, or gives back every one taken from it.
    void MindControlBuildings(HouseClass* from);
    void RelinquishBuildings(HouseClass* to);
    // One more starting record (null when the list cannot grow); all of them dropped.
    struct StartingTechnoStruct;
    StartingTechnoStruct* AddStartingTechno(TechnoTypeClass const* type, ::Cell cell);
    void ClearStartingTechnos();
    // The starting buildings healed or built again; every starting techno made again.
    void RespawnStartingBuildings();
    void RespawnStartingForces();
    // The house's vehicles and soldiers warp to the cells around the cell.
    void TeleportUnitsTo(::Cell cell);
    // The house's vehicles of the type switched off or on.
    void DeactivateUnitsOfType(UnitTypeClass const* type);
    void ReactivateUnitsOfType(UnitTypeClass const* type);
#endif
    // Income of harvested resource: the load's worth in credits and its points, at once; the
    // storage is not touched.
    void Give_Verdite(float amount, int type);
    // Weed of one type into the weed store, a unit at a time up to its capacity; the rest is lost.
    void Harvested_Weed(int amount, int type);
    // What the house earns of a load's worth: its country's factor.
    float Income_Multiplier() const;

    // True for a house a human plays.
    bool Is_Human_Player() const;
    // The country's price factor for the type's kind; 1 without a country.
    float Cost_Multiplier(TechnoTypeClass const* type) const;
    // The country's speed factor for the type's kind; 1 for buildings and without a country.
#if TV2_EDITION_QM
    double Speed_Multiplier(TechnoTypeClass const* type) const;
#else
    float Speed_Multiplier(TechnoTypeClass const* type) const;
#endif
    // Where an idle computer player's object gathers: the core for one without strengths, else a
    // random quarter; a cell near a random one of the zone that a tracked vehicle can reach.
    Cell Where_To_Go(FootClass const* object) const;
#if TV2_EDITION_QM
    // The house's own price factor for the type's kind.
    float Factory_Plant_Multiplier(TechnoTypeClass const* type) const;
#endif

    // The house's turn in the logic tick.
    void AI() override;
    // No human plays the house: in a campaign neither the human flag nor player control is set.
    bool Is_Computer_Controlled() const;
    // The steps of the turn that take more than a line.
    void Fade_Anger();
    void Start_Production_At_IQ();
    void Savour_Win();
    void Savour_Loss();
    void Clear_Flag_Cell();
    void Make_Teams();
    void Warn_Player();
    void Check_MPlayer_Defeat();
    void Choose_Production();
    void Refresh_After_Building_Changes();
    // ---- The end of the game for a house. ----
    // Victory or defeat after the savour delay (at once with `quick`'s timer left alone); a lost
    // game outranks a won one. Each answers the flag it set.
    bool Flag_To_Win(bool quick);
    bool Flag_To_Lose(bool quick);
    // Everything of the house blows up once its borrowed time runs out; false when the house has
    // already lost.
    bool Flag_To_Die();
    // Ends the game for the house: a win unless it is already flagged.
    void Flag_To_End();
    // The house has nothing left in a multiplayer game: it is defeated, and the game ends when
    // only mutual allies survive.
    void MPlayer_Defeated();
    // The demo that plays itself ("-DEMOAI" over a played-back recording) is judged as a
    // skirmish between its computer houses: a house with nothing left is defeated.
    static bool Demo_Plays_Itself();
    // Destroys everything the house originally owned.
    void Blowup_All();
#if TV2_EDITION_QM
    // Destroys one class of what the house originally owns: buildings, other objects off the
    // water, other objects of naval types.
    void Destroy_All_Buildings();
    void Destroy_All_Non_Buildings_Non_Naval();
    void Destroy_All_Non_Buildings_Naval();
#endif
    // A departed human's house becomes a computer player.
    void AI_Takeover();
    // Takes the house's flag off a unit or a cell; the home cell is cleared on request.
    bool Flag_Remove(AbstractClass* holder, bool set_home);
    // The computer players gang up on the humans: each is marked paranoid, allies with every
    // other computer house and turns against every human one.
    static void Computer_Paranoid();
    // The teams of the house's side (its allies included) that still have a playing house.
    int CountAliveTeams();
    // The house's teams of the type in Teams.
    int Owned_Team_Count(TeamTypeClass const* type) const;
#if TV2_EDITION_QM
    // The human houses other than this one that are not defeated.
    int CountOtherUndefeatedHumanHouses();
#endif

    // The whole base plan generated afresh from the rules: yard, power, then the house's buildable
    // types in prerequisite layers, extra refineries and defence placeholders at drawn positions.
    void Make_Base_Nodes();
    // Starts the base plan at a deployed yard: a computer house in a multiplayer game expects
    // attack, and a house without a plan makes one.
    void Ensure_Base_Nodes();
    // Starts the plan (made when empty) at the house's last yard out of limbo; nothing without one.
    void Begin_Construction();
    // Whether the lost building of a node whose building once stood may be built again.
    bool Can_Rebuild_Node(BaseNodeClass const& node) const;
    // Sends the house's ground forces to its base.
    void Recall_Units_To_Base();
#if TV2_EDITION_QM
    // Moves every node's site with the map.
    void Offset_Base_Nodes(Cell const& delta);
#endif
    // Plans a row of dummy buildings from the base to the largest water and puts the naval-yard
    // node at that position on the water; on failure drops the node and any further naval sites.
    void Plan_Naval_Yard_Path(int index);
    // Never chooses a location: the none coordinate.
    Coord Find_Build_Location(BuildingClass* building) const;
    // A base cell's weight as a site candidate, lower first: (house, cell, index in the placement
    // cells, the caller's argument).
    typedef int (*BaseCellWeight)(HouseClass const&, Cell const&, int, int);
    // The top-left cell for a building of the type just outside the reserved area, the edge cells
    // tried in the weight's order; a naval type on water near the yard; the empty cell for none.
    Cell Where_To_Place_Building(BuildingTypeClass const* type, BaseCellWeight weight, int argument);
    static int Base_Cell_Weight_By_Distance(HouseClass const& house, Cell const& cell, int index, int);
    // By coverage, then by nearness to the facing (-1 for none), then list order.
    static int Base_Cell_Weight_By_Defense_Coverage(HouseClass const& house, Cell const& cell, int index,
                                                    int facing);
    // Whether a site lies next to the reserved area (always outside multiplayer sessions).
    bool Can_Build_Here(BuildingTypeClass const* type, Cell const& cell) const;
    // The cell of the house's building that takes the upgrade; the empty cell for none.
    Cell Where_To_Place_Upgrade(BuildingTypeClass const* type) const;
    // Whether the type's prerequisites are all among the first `count` types of the list.
    bool AI_Has_Prerequisites(TechnoTypeClass const* type,
                              DynamicVectorClass<BuildingTypeClass const*> const& list, int count) const;
#if !TV2_EDITION_QM
    // Raise or drop the firestorm (each only from the other state), refreshing every wall segment
    // of the house, the zones and the segments' cells.
    void Activate_Firestorm();
    void Deactivate_Firestorm();
#endif

    // ---- A player's house in a multiplayer game. ----
    // The colour, country and starting credits a player's house is made with.
    void Init_Data(int color, HousesType country, int credits);
    void Initialize_Radar_Color();
    void Update_Laser_Color();
    // Deletes every object and trigger of the house, and then the house itself.
    void Clobber_All();
    // Allies with the house (by pointer, by index in Houses, or the owner of an object), when
    // allowed; the announce flag lets the alliance's speech be heard.
    void Make_Ally(HouseClass* house, bool announce);
    void Make_Ally(HousesType index, bool announce);
    void Make_Ally(ObjectClass* object, bool announce);
    // Grows angrier at the house and ends any alliance with it, on both sides when it was mutual.
    void Make_Enemy(HouseClass* house, bool announce);
    void Make_Enemy(HousesType index, bool announce);
    void Make_Enemy(ObjectClass* object, bool announce);
    // Every soldier of the house that can cheers.
    void Cheer();
    // The first type of the list the house's country may own; null for none.
    UnitTypeClass const* Get_First_Ownable(TypeList<UnitTypeClass const*> const& list) const;
    BuildingTypeClass const* Get_First_Ownable(TypeList<BuildingTypeClass const*> const& list) const;
#if TV2_EDITION_QM
    // The first type of the list the house may build now by country, side and the super-weapon
    // option, whatever its tech level and prerequisites; null for none.
    BuildingTypeClass const* FirstBuildableFromArray(TypeList<BuildingTypeClass const*> const& list) const;
#endif
#if TV2_EDITION_QM
    void Set_Base_Spawn_Cell(Cell const& cell);
#endif
    // The house's flag stands on the cell (or the nearest one that takes it), or the unit carries
    // it from now on; false, with the flag taken from its holder, when neither can.
    bool Flag_Attach(Cell const& cell, bool set_home);
    bool Flag_Attach(UnitClass* unit, bool set_home);
    // The centre of the house's base (the scripted one first), with its cell's height; COORD_NONE
    // for none.
    Coord Get_Base_Coord() const;

    // ---- What a crate asks of the house. ----
    // The house's live vehicles of a type, and its buildings of a type.
    int Units_Of(UnitTypeClass const* type) const;
    int Buildings_Of(BuildingTypeClass const* type) const;
    // Adds a crate kind to the house's tally of crates found.
    void Tally_Crate(int kind);
    // Grants the house's "Nuke" super weapon when it has one of the first kind ("MultiMissile");
    // the index of the granted type, -1 when nothing was granted.
    int Grant_Crate_Missile();

    // ---- What the techno objects ask of the house. ----
    // The house's factor on the build time of the type; the share of its power demand its plants
    // meet (1 or more at full power); its factories that make objects of the kind, naval or not.
#if TV2_EDITION_QM
    double Buildtime_Multiplier(TechnoTypeClass const* type) const;
#else
    float Buildtime_Multiplier(TechnoTypeClass const* type) const;
#endif
    double Power_Fraction() const;
    int Factory_Count(RTTIType kind, bool naval) const;
    // Enters a techno placed on the map in the house's counts of its active objects, or takes it
    // out again.
    void Tracking_Active_Add(TechnoClass* techno, bool quiet);
    void Tracking_Active_Remove(TechnoClass* techno, bool quiet);
    // Counts a techno among the house's owned objects by type from its making to its end, or
    // takes it out again.
    void Tracking_Add(TechnoClass const* techno);
    void Tracking_Remove(TechnoClass const* techno);
#if TV2_EDITION_QM
    void Tracking_Absorb(TechnoClass* techno, BuildingClass const* building);
    void Tracking_Release(TechnoClass* techno);
#endif
    // A building that produces arrives on the map, or leaves it, for its factory count.
    void Active_Add(TechnoClass const* techno);
    void Active_Remove(TechnoClass const* techno);
    // The house's count of factories making objects of the kind (naval ones for ships); null for a
    // kind no factory makes.
    int* Factory_Counter(RTTIType kind, bool naval);

    // ---- What the buildings' power, switches and repairs ask of the house. ----
    // The house's line for the kind (naval or not, a building type's category) follows the
    // buildings that can still serve it.
    void Update_Factories(RTTIType kind, bool naval, int category);
#if TV2_EDITION_QM
    // A building that keeps the vehicles of the type running came online, or went away.
    void PoweredCenterOnline(UnitTypeClass const* type);
    void LostPoweredCenter(UnitTypeClass const* type);
    // One of the house's buildings keeps vehicles of the type running.
    bool GainedPoweredCenter(TechnoTypeClass const* type) const;
#endif

    // ---- What damage and kill credit ask of the house. ----
    // The country's armour factor for the type's kind.
#if TV2_EDITION_QM
    double GetArmorMultiplier(TechnoTypeClass const* type) const;
#else
    float Armor_Multiplier(TechnoTypeClass const* type) const;
#endif
    // The house grows angrier at another, or forgets its anger at it; either picks the enemy
    // again: the house it is angriest at, alive and not allied.
    void Add_Anger(int anger, HouseClass const* house);
    void Clear_Anger(HouseClass const* house);
    // Adds a threat to a region of the grid, half of it to the four regions beside it and a
    // quarter to the four at its corners, none below 0; a region on the grid's border changes
    // nothing.
    void Adjust_Threat(int region, int amount);
    // The grid made again from every techno on the map that threatens the house.
    void Recalc_Threat_Regions();
    // One more object of the kind (vehicle, infantry, aircraft or building) of the type at that
    // index killed by the house.
    void Tracker_Kill(RTTIType kind, int type_index);
    // One of the house's buildings was hit by someone.
    void Attacked(BuildingClass* building);

    // The current enemy's house; null for none.
    HouseClass* Enemy_House() const;
    // ---- What a techno's frame asks of the house. ----
    // The share of the house's weed store that is full, 0 to 1.
    double Weed_Fraction() const;
#if TV2_EDITION_QM
    // The object's owner is this house or allied to it; false for null or a non-object.
    bool CanOverpower(AbstractClass const* object) const;
#endif
    bool HasUnitSelfHeal() const;
    bool HasInfSelfHeal() const;
    // The rules' step times the house's sources of that kind.
    int GetUnitSelfHealStep() const;
    int GetInfSelfHealStep() const;
    // A spy in the house's radar: the house's map is shrouded again, unless a spy satellite
    // keeps it revealed.
    void ReshroudMap();
    // A spy in the house's power plant: its power is out for that many frames.
    void CreatePowerOutage(int frames);
    // The house loses its radar for that many frames.
    void Create_Radar_Outage(int frames);
#if !TV2_EDITION_QM
    // The base game's names of the two outages and of the lost satellite.
    void Begin_Power_Blackout(int frames) { CreatePowerOutage(frames); }
    void Begin_Radar_Blackout(int frames) { Create_Radar_Outage(frames); }
    void Spy_Satellite_Lost() { ReshroudMap(); }
#endif

    // ---- Power, radar and spy satellite. ----
    // Changes the output (only while the game runs) or the drain by delta, then refreshes the
    // player's view of spied power plants and tells the power-event sinks of a crossing between
    // enough and too little power.
    void Adjust_Power(int delta);
    void Adjust_Drain(int delta);
    // Sums output and drain again over the counted buildings; a blackout or a drained power plant
    // zeroes the output.
    void Recalc_Power_Drain();
    // The local player's radar follows its first working radar building.
    void Recalc_Radar_Availability();
    // Reveals the map for the house while it owns a working spy satellite, hides it once it has none.
#if TV2_EDITION_QM
    void Recalc_Spy_Satellite();
#else
    void Update_Spy_Satellite();
#endif
    // Redraws the selected spied power plants of other houses so their shown power follows.
    void Update_Spied_Power_Plants();
    // The spier's house saw this house's radar: its bit is kept, and the player sees the house's
    // technos.
    void Update_Spied_Radar(HouseClass* spier);
    // Whether the house counts the building in its power and radar: listed, placed, out of limbo
    // and, in a campaign for a player-controlled house, discovered.
    bool Is_Counted_Building(BuildingClass const* building) const;
    // The per-frame update's share: ends an outage whose last frame came, then recounts power
    // and works out radar and spy satellite again as flagged.
    void Update_Power_And_Radar();

#if TV2_EDITION_QM
    // The house's active objects whose type gathers resource.
    int Active_Gatherers() const;
#endif
#if TV2_EDITION_QM
    void CalculateCostMultipliers();
#endif
#if TV2_EDITION_QM
    int Nearest_Edge() const;
    int Recalc_Nearest_Edge(BuildingClass const* building);
#endif
    // The house's first building of the type; `zone` -1 takes any zone. Null for none.
    BuildingClass* Find_Building(BuildingTypeClass const* type, int zone) const;
#if TV2_EDITION_QM
    // The psychic warning over a target, carrying the missile that strikes it.
    static AnimClass* PsiWarn(HouseClass* house, CellClass* target, BulletClass* bullet, char const* anim);
#else
    static AnimClass* Create_Attached_Anim(HouseClass* house, CellClass* target, BulletClass* bullet,
                                           char const* anim);
#endif
    // ---- The base's centre, radius and zones. ----
    // The centre, radius and zone strengths worked out again from the house's buildings.
    void Recalc_Center();
    // The zone of a point, of a cell's centre, of an object's centre; none for no point or object.
    ZoneType Which_Zone(Coord const& coord) const;
    ZoneType Which_Zone(Cell const& cell) const;
    ZoneType Which_Zone(ObjectClass const* object) const;
    // The cell standing for a zone: the centre, or three radii out along the quarter's compass
    // point; the none cell for no zone.
    Cell Zone_Cell(ZoneType zone) const;
    // A cell drawn from the scenario's generator inside the zone, within the visible map.
    Cell Random_Cell_In_Zone(ZoneType zone) const;
    // The nearest enemy vehicle on the bridge level within 11 cells that is away from its own
    // base, no more than 20 leptons below ground and not wholly cloaked; null for none.
    UnitClass* Find_Juicy_Target(Coord const& coord) const;
#if TV2_EDITION_QM
    // The centre imposed by a trigger when there is one, else the computed or start centre.
    Cell Get_Base_Center() const;
    void Set_Base_Center(Cell const& cell);
    void Reset_Base_Center();
    // The cell a defensive super weapon protects, stamped with the frame; the override cell,
    // which does not expire; both cleared.
    void Set_Defense_Cell(Cell const& cell);
    void Set_Defense_Override_Cell(Cell const& cell);
    void Reset_Defense_Cell();
    // The scenario's edge of the house, and the edge facing its nearest one; 0 when out of range.
    int Get_Edge() const;
    int Opposite_Edge() const;
#endif
    // The base plan's node of the building is to have its position found again.
    void Invalidate_Base_Node_Position(BuildingClass* building);
    // Takes a human house's own sellable wall piece off the cell, paying nothing; whether it did.
    bool Sell_Wall(Cell const& cell, bool quiet);

    // ---- The record, in the order of the save image. ----
    enum {
        QUEUE_COUNT = QUEUE_SLOTS,
        PATH_COUNT = 12,
        KILL_COUNTS = 20,
        NAME_LENGTH = 21,
        LABEL_LENGTH = 32
    };
    enum { THREAT_REGIONS_ACROSS = 130 };
    // The counts a statistics packet carries, by kind: aircraft, infantry, vehicles and buildings
    // bought, the same four destroyed, buildings captured, crates found.
    enum { STATS_BUILDINGS_CAPTURED = 8, STATS_CRATES = 9, STATS_COUNT = 10, CRATE_KINDS = 19 };
    // Per-type counts: owned, active and built, each of buildings, units, infantry, aircraft.
    enum { COUNTER_OWNED = 0, COUNTER_ACTIVE = 4, COUNTER_BUILT = 8 };
    // The labs' sides, stored from the highest side down (the base game knows two sides).
#if TV2_EDITION_QM
    enum {LAB_SIDE_2 = 0, LAB_SIDE_1 = 1, LAB_SIDE_0 = 2, LAB_SIDES = 3};
#else
    enum { LAB_SIDE_1 = 0, LAB_SIDE_0 = 1, LAB_SIDES = 2 };
#endif
    // A techno the house owned at the scenario's start, for the respawn actions.
    struct StartingTechnoStruct {
        TechnoTypeClass const* Type;
        ::Cell Cell;
    };
    // The frame of the last hit on one of the house's buildings and the attacker's house (-1 none).
    struct LastAttackStruct {
        int Frame = 0;
        int House = -1;
    };

    // The house's place in Houses when it was made, which is also its bit in every house mask; its
    // unique number stays AbstractClass's.
    int ID = -1;
    HouseTypeClass const* Class = nullptr;
    DynamicVectorClass<TagClass*> Tags;
    // The owner's buildings by role, kept by placement and removal.
    DynamicVectorClass<BuildingClass*> ConYards;
    DynamicVectorClass<BuildingClass*> Buildings;
    DynamicVectorClass<BuildingClass*> UnitRepairStations;
#if TV2_EDITION_QM
    DynamicVectorClass<BuildingClass*> Grinders;
    DynamicVectorClass<BuildingClass*> Absorbers;
    DynamicVectorClass<BuildingClass*> Bunkers;
    DynamicVectorClass<BuildingClass*> Occupiables;
#endif
    DynamicVectorClass<BuildingClass*> CloningVats;
#if TV2_EDITION_QM
    DynamicVectorClass<BuildingClass*> SecretLabs;
#endif
    DynamicVectorClass<BuildingClass*> PsychicDetectors;
#if TV2_EDITION_QM
    DynamicVectorClass<BuildingClass*> FactoryPlants;
    int ResourceGatherers = 0;
    int ResourceDestinations = 0;
    int WeaponsFactories = 0;
#endif
    // The house's self-heal sources for infantry and vehicles; the base game's buildings count
    // them too.
    int InfantrySelfHealSources = 0;
    int UnitSelfHealSources = 0;
#if TV2_EDITION_QM
    DynamicVectorClass<StartingTechnoStruct*> StartingTechnos;
#endif

    DiffType Difficulty = DIFF_NORMAL;
    // The difficulty's factors.
    double FirepowerFactor = 1.0;
    double GroundspeedFactor = 1.0;
    double AirspeedFactor = 1.0;
    double ArmorFactor = 1.0;
    double ROFFactor = 1.0;
    double CostFactor = 1.0;
    double BuildTimeFactor = 1.0;
    double RepairDelay = 0.0;
    double BuildDelay = 0.0;
    HouseStaticClass Static;
    // The order in which a computer player picks object kinds in multiplayer, 0 to 3.
    int ProductionMode = 0;
    // The country's side when it is 0 to 2, else -1.
    int Side = -1;
    bool IsHuman = false;
    bool PlayerControl = false;
    bool ProductionStarted = false;
    bool AutocreateAllowed = false;
    bool NavalSiteAvailable = true;
    bool AITriggersActive = false;
    bool IsAIActive = false;
    bool IsDiscovered = false;
    bool IsDefeated = false;
    bool IsToDie = false;
    bool IsToWin = false;
    bool IsToLose = false;
    // Civilians of the house were flown off the map; a trigger event tests it.
    bool EventFlag = false;
    bool IsFirestormActive = false;
    bool IsThreatNodeActive = false;
    // What the house can build is to be worked out again (its buildings changed or a last one of a
    // kind is gone).
    bool IsRecalcNeeded = true;
    // The path being edited (-1 none) and the house's twelve planning paths.
    int CurrentWaypointPath = -1;
    WaypointPathClass* WaypointPaths[PATH_COUNT] = {};
#if TV2_EDITION_QM
    bool IsMapRevealed = false;
#endif
    bool HarvestersStranded = false;
    // An engineer took one of the house's buildings; a trigger event tests it.
    bool IsCellEntered = false;
    bool IsRepairLocked = false;
    bool IsJustBuilt = false;
    bool IsAllToHunt = false;
    bool IsParanoid = false;
    bool IsToRevealTechnos = true;
    int CurrentIQ = 0;
    int MoneyState = 0;

    // One weapon per super-weapon type, in the order of SuperWeaponTypes.
    DynamicVectorClass<SuperClass*> Supers;
    // The last finished object of each kind, by type index.
    int JustBuiltBuilding = -1;
    int JustBuiltInfantry = -1;
    int JustBuiltUnit = -1;
    int JustBuiltAircraft = -1;
    int WinHold = 0;
    CDTimerClass<FrameTimerClass> RepairTimer;
    CDTimerClass<FrameTimerClass> BorrowedTime;
    CDTimerClass<FrameTimerClass> PowerBlackoutTimer;
    CDTimerClass<FrameTimerClass> RadarBlackoutTimer;
    bool LabInfiltrated[LAB_SIDES] = {};
    // The house's spies got into an enemy barracks (its new infantry are veterans) or war
    // factory (its new vehicles are).
    bool BarracksInfiltrated = false;
    bool WarFactoryInfiltrated = false;
    int AirportDocks = 0;
#if TV2_EDITION_QM
    // The house's powered control centres now online.
    int PoweredCenters = 0;
#endif
    int CreditsSpent = 0;
    // The credits harvests have paid the house, which the score's economy rating reads.
    int ScoreValue = 0;
    int UnitCount = 0;
    int NavalUnitCount = 0;
    int BuildingCount = 0;
    int InfantryCount = 0;
    int AircraftCount = 0;
    StorageClass OwnedVerdite;
    int Balance = 0;
    int Capacity = 0;
    StorageClass OwnedWeed;
    UnitTrackerClass Statistics[STATS_COUNT];
    int AircraftFactories = 0;
    int InfantryFactories = 0;
    int UnitFactories = 0;
    int BuildingFactories = 0;
    int NavalFactories = 0;
#if TV2_EDITION_QM
    // By CostBonusType: every factory plant's bonuses multiplied together.
    float CostBonus[COSTBONUS_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
#endif
    mutable int PowerOutput = 0;
    mutable int PowerDrain = 0;
    // The primary factory and the pending mark of each queue; slots 6 to 8 but the last unused.
    FactoryClass* Factories[QUEUE_SLOTS] = {};
    bool ProductionPending[QUEUE_SLOTS] = {};
    // The capture-the-flag state: who carries the flag (or where it stands), and its home.
    AbstractClass* FlagHolder = nullptr;
    Cell FlagHome = CELL_NONE;
    // The tallies the score screens show, the kills per house of the victim.
    int UnitsKilled[KILL_COUNTS] = {};
    int UnitsLost = 0;
    int BuildingsKilled[KILL_COUNTS] = {};
    int BuildingsLost = 0;
    // The house that last destroyed one of this house's objects, -1 for none.
    int LastAttacker = -1;

#if TV2_EDITION_QM
    Cell BaseCenter = CELL_NONE;
    Cell ScriptedBaseCenter = CELL_NONE;
#else
    Coord BaseCenter = {};
#endif
    ZoneDataStruct ZoneData;
    LastAttackStruct LastAttackFrame;
    // The last of the house's buildings another house captured; null for none.
    BuildingClass* CapturedBuilding = nullptr;
    // The houses (by house-type index) that spied on this house's radar.
    unsigned RadarSpiedBy = 0;
    int Points = 0;
    int SuperWeaponMode = 1;
#if TV2_EDITION_QM
    Cell PreferredTargetCell = CELL_NONE;
    Cell DefenseCell = CELL_NONE;
    Cell DefenseOverrideCell = CELL_NONE;
    int DefenseCellFrame = -100;
#endif
    CounterClass Counters[12];
    CDTimerClass<FrameTimerClass> AttackTimer;
    int AttackDelayValue = 0;
    // The house's current enemy, by its place in Houses; -1 for none.
    int Enemy = -1;
    DynamicVectorClass<AngerStruct> AngerNodes;
    DynamicVectorClass<ScoutStruct> ScoutNodes;
    CDTimerClass<FrameTimerClass> AITimer;
    // A computer player chooses an enemy only once it has run out.
    CDTimerClass<FrameTimerClass> HateTimer;
    // A computer player's pending build choice per kind, -1 for none.
    int BuildStructure = -1;
    int BuildUnit = -1;
    int BuildInfantry = -1;
    int BuildAircraft = -1;
    int RatioAITriggerTeam = 100;
    int RatioTeamAircraft = 75;
    int RatioTeamInfantry = 75;
    int RatioTeamUnits = 75;
    int BaseDefenseTeamCount = 0;
    DropshipLoadoutClass Loadouts[3];
    RGBClass RadarColor;
    // What house-colour lasers draw in.
    RGBClass LaserColor = RGBClass(255, 255, 255);
    BaseClass Base;
    // The house's power balance, and its radar and spy satellite, are to be worked out again.
    mutable bool IsPowerRecalcNeeded = true;
    bool IsRadarRecalcNeeded = true;
    bool IsSpySatActive = false;
#if TV2_EDITION_QM
    bool IsPowerDrained = false;
    // The map edge (0 north, 1 east, 2 south, 3 west) nearest the house's yard or base, worked
    // out again from the given building, or from the house's buildings, when a building is
    // placed, made primary or captured; the stored edge, 0 when it is out of range.
    int NearestEdge = 0;
#endif
    unsigned Allies = 0;
    CDTimerClass<FrameTimerClass> DamageTimer;
    CDTimerClass<FrameTimerClass> TeamTimer = 1;
    CDTimerClass<FrameTimerClass> BuiltTimer = 1;
    CDTimerClass<FrameTimerClass> LowPowerSpeechTimer = 1;
    CDTimerClass<FrameTimerClass> FundsSpeechTimer = 1;
    // No external computer player is ever attached.
    IAIHouse* AIHouse = nullptr;
    // The threat of each region of 4 x 4 cells, by the map's region number; the border row and
    // column on every side are never a map region's.
    int RegionThreat[THREAT_REGIONS_ACROSS][THREAT_REGIONS_ACROSS] = {};

    char IniName[NAME_LENGTH] = {};
    // The scenario's string-table label of the displayed name, and the displayed name.
    char UIName[LABEL_LENGTH] = {};
    WCHAR UINameText[NAME_LENGTH] = {};
    int ColorScheme = 0;
#if TV2_EDITION_QM
    int StartPosition = 0;
    int Team = 0;
#endif
    // The defence planner's coverage grid while it runs.
    void* DefenseData = nullptr;
    DynamicVectorClass<IConnectionPoint*> ConnectionPoints;
    ConnectionPointClass* PowerEventsPoint = nullptr;
    // The predicted shares of the enemy's vehicles, aircraft and infantry.
#if TV2_EDITION_QM
    float EnemyPrediction[3] = {0.33f, 0.33f, 0.33f};
    int ArmyValue[4] = {};
#else
    float EnemyPrediction[3] = {0.33f, 0.33f, 0.34f};
#endif

    // ---- Port fields: kept by the port's own code, outside the CRC. ----
    // The house's player has left the game (its EXIT ran).
    bool IsQuit = false;
    // How the player left, as the online service's statistics report it: its connection was dropped
    // (kicked or lost), and it was removed while the game went on without it.
    bool IsDropped = false;
    bool IsRemoved = false;
    // The player's IPv4 address (host byte order) and clan in an internet game; 0 elsewhere.
    unsigned IPAddress = 0;
    int ClanID = 0;
    // The whole map was revealed to the local player's house.
    bool MapRevealed = false;
    // What opened buildings give: ore purifiers.
    int OrePurifiers = 0;
    // The local player has seen one of the house's technos (two flags set together), and one of
    // another house's.
    bool IsDiscoveredAgain = false;
    bool IsDiscoveredByPlayer = false;
    // Where the house's missile silo and pulse cannon shoot; none until aimed.
    Cell NukeTarget = CELL_NONE;
    Cell EMPulseTarget = CELL_NONE;
    // The house's cloaking is to be worked out again; the power bar is to be refreshed.
    bool IsCloakRecalcNeeded = false;
    bool IsPowerDisplayStale = false;
#if !TV2_EDITION_QM
    // A computer player so marked fires no switchable super weapon.
    bool IsChargeDrainBarred = false;
#endif
    // The building a computer player picked for its engineers to take; a building that leaves
    // the game is forgotten.
    BuildingClass* CaptureTarget = nullptr;
    // The yard the house builds its buildings from; null for none.
    BuildingClass* PrimaryConstructionYard = nullptr;
    // A trigger switched the computer player's base building on, from the cell of its first yard
    // (none until one was found).
    bool IsBaseBuilding = false;
    Cell BaseBuildingCell = CELL_NONE;

private:
    void Renew_Containers();
    // The three candidate lists' shared walk, by kind: 0 air, 1 armour, 2 ground.
    DynamicVectorClass<BuildingTypeClass const*>
    Defense_Types_Of_Kind(DynamicVectorClass<BuildingTypeClass const*> const& owned, int kind) const;
};

TV2_ORIGINAL_NAME(HouseClass, "HouseClass");
TV2_ORIGINAL_NAME(AngerStruct, "AngerStruct");
TV2_ORIGINAL_NAME(ScoutStruct, "ScoutStruct");
TV2_ORIGINAL_NAME(HouseStaticClass, "HouseStaticClass");
TV2_ORIGINAL_NAME(HouseClass::StartingTechnoStruct, "HouseClass::StartingTechnoStruct");

// The index of the house's country's parent country, whose bit a type's owners must hold: the
// country its `ParentCountry` names, else its own; -1 without a country.
int House_Parent_Country_Index(HouseClass const* house);

extern GUID CLSID_HouseClass;

// The first house of the country of that index in Houses; null for none.
HouseClass* House_From_HousesType(HousesType id);

// A colour scaled to length 240, each channel at most 255; black becomes white.
void Normalize_Color(double& red, double& green, double& blue);

#if TV2_EDITION_QM
// The houses playing at the map's start positions A to H, named "<Player @ A>" to "<Player @ H>"
// wherever a scenario names a house.
bool Is_Player_Position_House(int value);
// -1 for a text that names no position (the names are compared with case).
int Player_Position_House_From_Name(char const* name);
// Nothing for a size of 0 or less; the empty text for another value or a name that does not fit.
void Player_Position_House_Name(int value, char* buffer, int size);
// Null for another value or a position no house was given.
HouseClass* House_At_Player_Position(int value);
// The eight names as entries of the combo box, each with its value as item data.
void Player_Position_House_List(HWND combo);
#endif

// Makes the factory the primary factory of the house's queue for the kind.
void Assign_Primary_Factory(HouseClass* house, RTTIType kind, bool naval, int category,
                            FactoryClass* factory);

// The calls of Update_Factories, in order, for the tests of its callers.
struct HouseFactoryUpdate {
    HouseClass const* House;
    RTTIType Kind;
    bool Naval;
    bool operator==(HouseFactoryUpdate const& other) const {
        return House == other.House && Kind == other.Kind && Naval == other.Naval;
    }
};
extern DynamicVectorClass<HouseFactoryUpdate> HouseFactoryUpdates;

// The local player's house; null until a game has houses.
extern HouseClass* PlayerPtr;
// The house of a player who only watches a network game; null when nobody does.
extern HouseClass* ObserverPtr;

class CellClass;
// Whether a psychic detector of the house covers the cell.
bool Psychic_Detector_Covers_Cell(HouseClass const* house, CellClass const* cell);
