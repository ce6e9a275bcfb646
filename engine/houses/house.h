// Houses: the parties of a game, each made from a country type; as far as the map layer, the
// carry-over between missions and the frame ask them, whether the local player controls one, its
// threat per region, its money, difficulty and price factors, what its spies got into, its
// end-of-game flags, and the local player's own house.
#pragma once

#include "foundation/counter.h"
#include "foundation/defines.h"
#include "foundation/timer.h"
#include "foundation/unittrack.h"
#include "foundation/vector.h"
#include "graphics/palette.h"
#include "objects/abstract.h"

class AnimClass;
class BulletClass;
class CellClass;
class FactoryClass;
class BuildingClass;
class FactoryClass;
class FootClass;
class BuildingTypeClass;
class HouseTypeClass;
class ObjectClass;
class ObjectTypeClass;
class TechnoClass;
class TechnoTypeClass;
class UnitClass;
class UnitTypeClass;
class WaypointClass;
class WaypointPathClass;

// A price factor per kind of techno type: aircraft, infantry, vehicles, and two for buildings
// (ordinary ones and base defences).
struct CostFactorsStruct {
    float Aircraft = 1.0f;
    float Infantry = 1.0f;
    float Units = 1.0f;
    float Buildings = 1.0f;
    float Defenses = 1.0f;

    // The factor of the type's kind; 1 for any other kind. Until building types know their build
    // category, every building takes the ordinary buildings' factor.
    float Of(TechnoTypeClass const* type) const;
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

class SuperClass;

class HouseClass : public AbstractClass {
public:
    // Enters Houses; a null country is allowed.
    HouseClass(HouseTypeClass const* country);
    HouseClass(NoInitClass const& noinit);
    ~HouseClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;

    // True for a house that the local player controls.
    bool Is_Player_Control() const;
    // The house's twelve waypoint paths: the waypoint in a cell with its path and index (null
    // for none), a path made on first need, a free path for waypoint mode (-1 for none), whether
    // a path takes another waypoint, and the path the player works on now (-1 for none).
    WaypointClass* Waypoint_At(Cell const& cell, int* path = nullptr, int* index = nullptr) const;
    WaypointPathClass* Ensure_Path(int path);
    int New_Waypoint_Path();
    bool Can_Add_Waypoint_To_Path(int path) const;
    int Get_Current_Waypoint_Path() const;
    void Set_Current_Waypoint_Path(int path);
    // The house's threat value of a threat region (the map's `Cell_Region` number); 0 for a
    // number outside the grid.
    int Region_Threat_Value(int region) const;
    // The credits with the value of the stored resources.
    int Available_Money() const;
    // Adds to the credits.
    void Refund_Money(int amount);
    // The super weapons the owner's buildings grant, brought up to date.
    void Update_Present_Super_Weapons();
#if TV2_EDITION_QM
    void AISupers();
#endif
    // Fires the house's super weapon at that position of the weapon list at a cell (a post-click
    // weapon from the cell its pre-click weapon chose); always true.
    bool Place_Special_Blast(int index, Cell const& cell);
#if TV2_EDITION_QM
    // Any house's launch, which a computer house near the target defends against.
    void Note_Super_Weapon_Launch(SuperClass* weapon, Cell const* cell);
#endif
    void Activate_Threat_Node();
    // Takes from the credits.
    void Spend_Money(int amount);
    // True for an object of this house or of a house it is allied with.
    bool Is_Ally(ObjectClass const* object) const;
    bool Is_Ally(HouseClass const* house) const;
    // True when the type's build limit stops another.
    bool Is_Build_Limited(TechnoTypeClass const* type) const;
    // 1 or more when the house may build the type.
    int Can_Build(ObjectTypeClass const* type, bool, bool) const;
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
    // Records a finished object.
    void Just_Built(TechnoClass* techno);
    // The production mode follows the kind of object a factory let out.
    void Update_Production_Mode(RTTIType kind);
    // What a computer player's factory of that kind makes next; null for nothing.
    TechnoTypeClass const* Suggest_New_Object(RTTIType kind, bool forced) const;
    // A deleted factory leaves its queue's slot.
    void Detach(AbstractClass const* thing, bool all) override;
    // Plays the house at a difficulty; answers the one it played at.
    DiffType Assign_Handicap(DiffType difficulty);
    // The place in Houses of the house of that name, -1 for none.
    static int FindIndexByName(char const* name);
    // Notes the combat objects the house starts the scenario with.
    void RecordStartingTechnos();
    // Fills the house's storage with resource worth `amount` units of resource type `type`; false
    // when nothing more fits.
    bool Give_Verdite(float amount, int type);
    // What the house earns of a load's worth.
    double Income_Multiplier() const;

    // True for a house a human plays.
    bool Is_Human_Player() const;
    // The country's price factor for the type's kind; 1 without a country.
    float Cost_Multiplier(TechnoTypeClass const* type) const;
    // The house's speed factor for the type; 1 until the houses' factors are carried.
#if TV2_EDITION_QM
    double Speed_Multiplier(TechnoTypeClass const* type) const;
#else
    float Speed_Multiplier(TechnoTypeClass const* type) const;
#endif
    // Where a computer player's object that found no path is sent; the none cell for nowhere.
    Cell Where_To_Go(FootClass const* object) const;
#if TV2_EDITION_QM
    // The house's own price factor for the type's kind.
    float Factory_Plant_Multiplier(TechnoTypeClass const* type) const;
#endif

    // The house's turn in the logic tick.
    void AI() override;
    // Blow the house up when its borrowed time runs out.
    void Flag_To_Die();
    // The computer player expects to be attacked from now on.
    void Computer_Paranoid();
    // The teams of the house's side (its allies included) that still have a playing house.
    int CountAliveTeams();
#if TV2_EDITION_QM
    // The human houses other than this one that are not defeated.
    int CountOtherUndefeatedHumanHouses();
#endif

    // The house's place in Houses, which is also its bit in every house mask; its unique number
    // stays AbstractClass's.
    int ID = -1;
    HouseTypeClass const* Class;
#if TV2_EDITION_QM
    CostFactorsStruct FactoryPlantFactors;
#endif
    // The two flags of a house a human plays.
    bool IsHuman = false;
    bool IsPlayerControl = false;
    DiffType Difficulty = DIFF_NORMAL;
    HouseStaticClass Static;
    int Balance = 0;
    // The threat of each region of 4 x 4 cells, by the map's region number; the border row and
    // column on every side are never a map region's.
    enum { THREAT_REGIONS_ACROSS = 130 };
    int RegionThreat[THREAT_REGIONS_ACROSS][THREAT_REGIONS_ACROSS] = {};
    // The house's spies got into an enemy barracks (its new infantry are veterans) or war
    // factory (its new vehicles are).
    bool BarracksInfiltrated = false;
    bool WarFactoryInfiltrated = false;
    // A computer player's pending build choice per kind, -1 for none.
    int BuildStructure = -1;
    int BuildUnit = -1;
    int BuildInfantry = -1;
    int BuildAircraft = -1;
    // The house's buildings, in the order they were made.
    DynamicVectorClass<BuildingClass*> Buildings;
    // The computer player's base as its buildings reserve it: the rectangle of every reserved
    // area (0 while unset) and the reserved cells on its edge, where it places next.
    Cell BaseMin = {0, 0};
    Cell BaseMax = {0, 0};
    DynamicVectorClass<Cell> BasePerimeter;
    bool IsDefeated = false;
    bool IsToDie = false;
    bool IsToWin = false;
    bool IsToLose = false;
#if TV2_EDITION_QM
    // The whole map is revealed to the house.
    bool IsMapRevealed = false;
#endif
    // The house's player has left the game.
    bool IsQuit = false;
    // Set once the house's IQ level reaches the rules' Production level; a harvester that found
    // nothing to gather holds the computer's harvesters in Guard; the entries of its base plan.
    bool IsStarted = false;
    bool IsHarvesterHold = false;
    int BaseNodes = 0;
    // What a computer player's yard deployed in a multiplayer game sets of its base plan: the cell
    // of the plan's first entry and the plan's centre, the none cell until set; and the two flags
    // of its base building: its AI triggers may make teams, and it reached its production IQ.
    Cell BaseFirstNodeCell = CELL_NONE;
    Cell BasePlanCenter = CELL_NONE;
    bool AITriggersActive = false;
    bool IsAIActive = false;
    // Starts the base plan at a deployed yard: a computer house in a multiplayer game expects
    // attack, and a house without a plan makes one.
    void Ensure_Base_Nodes();
    // Sends the house's ground forces to its base.
    void Recall_Units_To_Base();
    // The whole map was revealed to the local player's house; the houses (by house-type index)
    // that spied on this house's radar; the house's firestorm walls are up.
    bool MapRevealed = false;
    unsigned RadarSpiedBy = 0;
    bool FirestormActive = false;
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
    // Deletes every object of the house.
    void Clobber_All();
    void Make_Ally(HouseClass* house, bool announce);
    // Ends the alliance with the house.
    void Make_Enemy(HouseClass* house, bool announce);
    // Every soldier of the house that can cheers.
    void Cheer();
    // The first type of the list the house's country may own; null for none.
    UnitTypeClass const* Get_First_Ownable(TypeList<UnitTypeClass const*> const& list) const;
#if TV2_EDITION_QM
    void Set_Base_Spawn_Cell(Cell const& cell);
#endif
    // The unit carries the house's flag from now on.
    void Flag_Attach(UnitClass* unit, bool set_home);
    // The centre of the house's base; COORD_NONE for none.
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

    enum { NAME_LENGTH = 21 };
    char IniName[NAME_LENGTH] = {};
    WCHAR UIName[NAME_LENGTH] = {};
    int ColorSchemeIndex = 0;
    int RadarColor = 0;
    // What house-colour lasers draw in.
    RGBClass LaserColor;
    // The difficulty's factors on the damage of the house's shots and on the time between them.
    double FirepowerBias = 1.0;
    double ROFBias = 1.0;
    int BuildLevel = 0;
    int IQLevel = 0;
#if TV2_EDITION_QM
    int StartingPoint = -1;
    int Team = -1;
    Cell BaseSpawnCell = CELL_NONE;
#else
    Coord BaseSpawnCoord = {};
#endif
    // When a computer player starts to hate its enemies.
    int HateDelayStart = 0;
    int HateDelay = 0;
    // The building a computer player picked for its engineers to take; a building that leaves
    // the game is forgotten.
    BuildingClass* CaptureTarget = nullptr;
    // The capture-the-flag state: where the flag stands, and who carries it.
    Cell FlagHome = CELL_NONE;
    UnitClass* FlagHolder = nullptr;
    // The tallies the score screens show.
    enum { KILL_COUNTS = 32 };
    int UnitsLost = 0;
    int BuildingsLost = 0;
    int UnitsKilled[KILL_COUNTS] = {};
    int BuildingsKilled[KILL_COUNTS] = {};
    int CurBuildings = 0;
    int CurUnits = 0;
    int CurInfantry = 0;
    int CurAircraft = 0;
    int PointTotal = 0;

    // ---- What the techno objects ask of the house. ----
    // The house's factor on the build time of the type; the share of its power demand its plants
    // meet (1 or more at full power); its factories that make objects of the kind, naval or not.
    double Buildtime_Multiplier(TechnoTypeClass const* type) const;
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
    // The house's power balance is to be worked out again.
    mutable bool IsPowerRecalcNeeded = true;
    // What the house can build is to be worked out again (its buildings changed or a last one of a
    // kind is gone).
    bool IsRecalcNeeded = true;
    // The primary factory and the pending mark of each queue; slots 6 to 8 but the last unused.
    FactoryClass* Factories[QUEUE_SLOTS] = {};
    bool ProductionPending[QUEUE_SLOTS] = {};
    // The last finished object of each kind, by type index; the house's update restarts its
    // built timer from the flag.
    bool IsJustBuilt = false;
    int JustBuiltBuilding = -1;
    int JustBuiltInfantry = -1;
    int JustBuiltUnit = -1;
    int JustBuiltAircraft = -1;
    // Per-type counts: owned, active and built, each of buildings, units, infantry, aircraft.
    enum { COUNTER_OWNED = 0, COUNTER_ACTIVE = 4, COUNTER_BUILT = 8 };
    CounterClass Counters[12];
    // The order in which a computer player picks object kinds in multiplayer, 0 to 3.
    int ProductionMode = 0;

    // ---- What the buildings' power, switches and repairs ask of the house. ----
    // The output and drain summed over the house's buildings, summed again while the recount flag
    // is set.
    int Power_Output() const;
    int Power_Drain() const;
    // The house's line for the kind (naval or not, a building type's category) follows the
    // buildings that can still serve it.
    void Update_Factories(RTTIType kind, bool naval, int category);
#if TV2_EDITION_QM
    // A building that keeps the vehicles of the type running came online, or went away.
    void PoweredCenterOnline(UnitTypeClass const* type);
    void LostPoweredCenter(UnitTypeClass const* type);
    // One of the house's buildings keeps vehicles of the type running.
    bool GainedPoweredCenter(TechnoTypeClass const* type) const;
    // The house's powered control centres now online.
    int PoweredCenters = 0;
#endif
    mutable int PowerOutput = 0;
    mutable int PowerDrain = 0;
    // The radar and the power bar are to be refreshed.
    bool IsRadarRecalcNeeded = false;
    bool IsPowerDisplayStale = false;
    // A running outage takes the house's specially powered buildings offline, as does the flag.
    CDTimerClass<FrameTimerClass> PowerOutageTimer;
    bool IsPowerOutageForced = false;
#if !TV2_EDITION_QM
    // A computer player so marked fires no switchable super weapon.
    bool IsChargeDrainBarred = false;
#endif
    // A computer player repairs one building at a time until its repair timer runs out.
    bool IsRepairStarted = false;
    CDTimerClass<FrameTimerClass> RepairTimer;

    // ---- What damage and kill credit ask of the house. ----
    // The house's armour factor for the type.
#if TV2_EDITION_QM
    double GetArmorMultiplier(TechnoTypeClass const* type) const;
#else
    double Armor_Multiplier(TechnoTypeClass const* type) const;
#endif
    // The house grows angrier at another.
    void Add_Anger(int anger, HouseClass const* house);
    // One more object of the kind (vehicle, infantry, aircraft or building) of the type at that
    // index killed by the house.
    void Tracker_Kill(RTTIType kind, int type_index);
    // The house that last hurt this one, -1 for none.
    int WhoLastHurtMe = -1;
    // The frame and the attacking house (its index, -1 for none) of the last hit on the base.
    int LastBaseAttackFrame = -1;
    int LastBaseAttacker = -1;
    // One of the house's buildings was hit by someone.
    void Attacked(BuildingClass* building);

    // ---- What the target scans ask of the house. ----
    // The house's current enemy, by its place in Houses; -1 for none.
    int Enemy = -1;
    // The house gained a building that rates threats with its types' own weights.
    bool HasThreatNode = false;
    // The current enemy's house; null for none.
    HouseClass* Enemy_House() const;
    // Every unit of the house was sent to hunt.
    bool All_To_Hunt() const;
    // ---- What a techno's frame asks of the house. ----
    // The share of the house's weed store that is full, 0 to 1.
    double Weed_Fraction() const;
    // The object's owner is this house or allied to it; false for null or a non-object.
    bool CanOverpower(AbstractClass const* object) const;
    bool HasUnitSelfHeal() const;
    bool HasInfSelfHeal() const;
    // The rules' step times the house's sources of that kind.
    int GetUnitSelfHealStep() const;
    int GetInfSelfHealStep() const;
    // The house's self-heal sources for vehicles and for infantry.
    int UnitSelfHealSources = 0;
    int InfSelfHealSources = 0;
    // The house's spy satellite shows it the map.
    bool IsSpySatActive = false;
    // The house's spies stole the technology of one side's buildings.
    bool StolenAlliedTech = false;
    bool StolenSovietTech = false;
#if TV2_EDITION_QM
    bool StolenThirdTech = false;
#endif
    // A spy in the house's radar: the house's map is shrouded again.
    void ReshroudMap();
    // A spy in the house's power plant: its power is out for that many frames.
    void CreatePowerOutage(int frames);
    // Whether the house has a radar is to be worked out again.
    bool IsRadarRecheckNeeded = false;
    // The house loses its radar for that many frames.
    void Create_Radar_Outage(int frames);
    // The local player has seen one of the house's technos (two flags set together), and one of
    // another house's.
    bool IsDiscovered = false;
    bool IsDiscoveredAgain = false;
    bool IsDiscoveredByPlayer = false;

    // ---- What placed buildings tell their owner. ----
    // The owner's buildings by role, kept by placement and removal.
    DynamicVectorClass<BuildingClass*> ConstructionYards;
    DynamicVectorClass<BuildingClass*> RepairBays;
#if TV2_EDITION_QM
    DynamicVectorClass<BuildingClass*> Grinders;
    DynamicVectorClass<BuildingClass*> Absorbers;
    DynamicVectorClass<BuildingClass*> TankBunkers;
    DynamicVectorClass<BuildingClass*> Occupiables;
#endif
    DynamicVectorClass<BuildingClass*> CloningVats;
#if TV2_EDITION_QM
    // The house's active objects whose type gathers resource.
    int Active_Gatherers() const;
    DynamicVectorClass<BuildingClass*> SecretLabs;
#endif
    DynamicVectorClass<BuildingClass*> PsychicDetectors;
#if TV2_EDITION_QM
    DynamicVectorClass<BuildingClass*> FactoryPlants;
    void CalculateCostMultipliers();
#endif
    // The yard the house builds its buildings from; null for none.
    BuildingClass* PrimaryConstructionYard = nullptr;
#if TV2_EDITION_QM
    // The map edge (0 north, 1 east, 2 south, 3 west) nearest the house's yard or base, worked
    // out again from the given building, or from the house's buildings, when a building is
    // placed, made primary or captured; the stored edge, 0 when it is out of range.
    int NearestEdge = 0;
    int Nearest_Edge() const;
    int Recalc_Nearest_Edge(BuildingClass const* building);
#endif
    // What opened buildings give: ore purifiers and helipad docks.
    int OrePurifiers = 0;
    int HelipadDocks = 0;
    // The house's first building of the type; `zone` -1 takes any zone. Null for none.
    BuildingClass* Find_Building(BuildingTypeClass const* type, int zone) const;
#if TV2_EDITION_QM
    // The psychic warning over a target, carrying the missile that strikes it.
    static AnimClass* PsiWarn(HouseClass* house, CellClass* target, BulletClass* bullet, char const* anim);
#else
    static AnimClass* Create_Attached_Anim(HouseClass* house, CellClass* target, BulletClass* bullet,
                                           char const* anim);
#endif
    // Where the house's missile silo and pulse cannon shoot; none until aimed.
    Cell NukeTarget = CELL_NONE;
    Cell EMPulseTarget = CELL_NONE;
    // The house's cloaking is to be worked out again.
    bool IsCloakRecalcNeeded = false;
    // The last of the house's buildings another house captured; null for none.
    BuildingClass* CapturedBuilding = nullptr;
    // The counts a statistics packet carries, by kind: aircraft, infantry, vehicles and buildings
    // bought, the same four destroyed, buildings captured, crates found.
    enum { STATS_BUILDINGS_CAPTURED = 8, STATS_CRATES = 9, STATS_COUNT = 10, CRATE_KINDS = 19 };
    UnitTrackerClass Statistics[STATS_COUNT];
    void Recalc_Center();
    // The base plan's node of the building is placed, or its position is to be found again.
    void Mark_Node_Placed(BuildingClass* building);
    void Invalidate_Base_Node_Position(BuildingClass* building);
    // Sells the house's wall in the cell: the overlay goes and its value is refunded.
    bool Sell_Wall(Cell const& cell, bool quiet);
};

// What the stand-in of Weed_Fraction answers, for the tests of its callers.
extern double HouseWeedFraction;

// What the stand-in of All_To_Hunt answers, for the tests of its callers.
extern bool HouseAllToHunt;

// The armour factor the stand-in of the houses' armour gives every type, for the tests of its
// callers.
extern double HouseArmorMultiplier;
#if TV2_EDITION_QM
// The count of active resource gatherers the stand-in gives every house, for its callers' tests.
extern int HouseActiveGatherers;
#endif
// The anger and the killed-object trackers the stand-ins were told of, in order.
struct HouseAngerCall {
    HouseClass const* House;
    int Anger;
    HouseClass const* At;
    bool operator==(HouseAngerCall const& other) const {
        return House == other.House && Anger == other.Anger && At == other.At;
    }
};
extern DynamicVectorClass<HouseAngerCall> HouseAngerCalls;
struct HouseKillTracked {
    HouseClass const* House;
    RTTIType Kind;
    int TypeIndex;
    bool operator==(HouseKillTracked const& other) const {
        return House == other.House && Kind == other.Kind && TypeIndex == other.TypeIndex;
    }
};
extern DynamicVectorClass<HouseKillTracked> HouseKillTrackers;
// The buildings the stand-in of Attacked was told of, in order.
extern DynamicVectorClass<BuildingClass const*> HouseAttackedBuildings;

// The answer the stand-in `HouseClass::Can_Build` gives (1: buildable, -1: no longer), for the
// callers' tests until the houses' prerequisites exist.
extern int HouseCanBuildAnswer;
// The cell the stand-in of Where_To_Go names, for the tests of its callers.
extern Cell HouseWhereToGo;
// The entries the stand-in of Ensure_Base_Nodes gives a house without a plan (none by default),
// and the houses the stand-in of Recall_Units_To_Base was asked to recall, in order, for the tests
// of their callers.
extern int HouseMadeBaseNodes;
extern DynamicVectorClass<HouseClass const*> HouseRecalls;

extern GUID CLSID_HouseClass;

// Makes the factory the primary factory of the house's queue for the kind.
void Assign_Primary_Factory(HouseClass* house, RTTIType kind, bool naval, int category,
                            FactoryClass* factory);
// The sidebar repaints the tab of a type the local player's house queued or dropped; counted for
// the tests of the callers until the sidebar is built.
extern int HouseSidebarRepaints;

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
// What the stand-in of Suggest_New_Object suggests (null: nothing), for the tests of its callers.
extern TechnoTypeClass const* HouseSuggestedObject;
// The kinds the stand-in of Update_Production_Mode was told of, in order.
extern DynamicVectorClass<RTTIType> HouseProductionModeKinds;

// The tracking calls the stand-ins were given, in order, for the tests of their callers.
struct HouseTrackingCall {
    HouseClass const* House;
    TechnoClass const* Techno;
    bool Added;
    bool operator==(HouseTrackingCall const& other) const {
        return House == other.House && Techno == other.Techno && Added == other.Added;
    }
};
extern DynamicVectorClass<HouseTrackingCall> HouseTrackingCalls;
// The same for the counts of owned objects.
extern DynamicVectorClass<HouseTrackingCall> HouseOwnedCalls;

// The crate tallies the stand-in was given, in order, for the tests of its callers.
struct HouseCrateTally {
    HouseClass const* House;
    int Kind;
    bool operator==(HouseCrateTally const& other) const { return House == other.House && Kind == other.Kind; }
};
extern DynamicVectorClass<HouseCrateTally> HouseCrateTallies;

// The local player's house; null until a game has houses.
extern HouseClass* PlayerPtr;

class CellClass;
// Whether a psychic detector of the house covers the cell.
bool Psychic_Detector_Covers_Cell(HouseClass const* house, CellClass const* cell);
