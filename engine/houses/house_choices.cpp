// A computer player's own decisions: the strategic step (enemy, money state, super weapons, money
// emergencies), the four choices of what to build next, the queries factories and AI triggers ask,
// and the sell-out and money raising of a house whose economy has collapsed.
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/foot.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

bool Choices_Multiplayer() {
    return Session.Type != GAME_NORMAL;
}

// In a campaign the player-control flag makes a house human too.
bool Choices_Human(HouseClass const& house) {
    // In multiplayer the player-control flag is ignored and the house's own human flag decides
    // alone.
    if (Choices_Multiplayer()) return house.IsHuman;
    return house.IsHuman || house.PlayerControl;
}

// A per-difficulty rules value; a list too short for the difficulty gives the fallback.
int Per_Difficulty(TypeList<int> const& list, int difficulty, int fallback = 0) {
    // A negative difficulty gives the fallback too. With a list of two values, difficulty 1 reads
    // the second and difficulty 2 gives 0 unless the caller passes another fallback.
    return difficulty >= 0 && difficulty < list.Count() ? list[difficulty] : fallback;
}

bool Listed(TypeList<BuildingTypeClass const*> const& list, BuildingTypeClass const* type) {
    for (int i = 0; i < list.Count(); i++)
        if (list[i] == type) return true;
    return false;
}

// Null gives -1, the same value the Build fields hold when nothing is chosen. A caller comparing
// the result with BuildUnit or BuildStructure must rule out a null type first, or "no type" would
// match "no choice".
int Type_Index(ObjectTypeClass const* type) {
    return type != nullptr ? type->Fetch_Heap_ID() : -1;
}

// A building that can still produce: alive, on the map, of a type with a factory kind.
bool Has_Live_Factory(HouseClass const& house) {
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* const building = house.Buildings[i];
        if (building != nullptr && building->IsAlive && !building->IsInLimbo && building->Class != nullptr &&
            building->Class->Factory != RTTI_NONE)
            return true;
    }
    return false;
}

#if !TV2_EDITION_QM
int Active_Of(HouseClass const& house, int kind, ObjectTypeClass const* type) {
    // The kind is an offset from COUNTER_ACTIVE: callers here pass 0 with building types and 1
    // with a harvester. A null type counts as none, so a short rules list needs no test of its
    // own.
    return type != nullptr ? house.Counters[HouseClass::COUNTER_ACTIVE + kind].Value(type->Fetch_Heap_ID())
                           : 0;
}

// The base edition's list entry, or null past its end.
template <class T> T First_Or_Second(TypeList<T> const& list, int which) {
    // There is no lower bound check; callers pass 0 or 1.
    return which < list.Count() ? list[which] : nullptr;
}

bool Has_Base_Refinery(HouseClass const& house) {
    return Active_Of(house, 0, First_Or_Second(Rule->BuildRefinery, 0)) > 0 ||
           Active_Of(house, 0, First_Or_Second(Rule->BuildRefinery, 1)) > 0;
}
#endif

// Money below a type's price; a type the rules do not give costs more than any money.
bool Below_Cost(int money, TechnoTypeClass const* type, HouseClass* house) {
    // Money equal to the price is enough. Because null answers true, a test that joins two types
    // with "and" is decided by the one that exists.
    return type == nullptr || money < type->Cost_Of(house);
}

// The first factory of the house whose object is of a type the test accepts; null for none.
template <class Test> FactoryClass* First_Factory(HouseClass const& house, Test test) {
    // The global list holds the factories of all houses, so the owner is compared before the
    // object is looked at.
    for (int i = 0; i < ::Factories.Count(); i++) {
        FactoryClass* const factory = ::Factories[i];
        if (factory == nullptr || factory->House != &house) continue;
        TechnoClass const* const object = factory->Get_Object();
        if (object != nullptr && test(object->Techno_Type_Class())) return factory;
    }
    return nullptr;
}

// The team needs of one kind: how many of each type the house's teams still lack, less what idle
// units could fill, and the earliest creation frame of a team lacking each type. The candidates
// that the house may build and afford are drawn from, one draw always, a second for the list.
struct KindOfChoice {
    int TypeCount;
    // Team_Choice calls this just with indexes from 0 to TypeCount - 1, so the functions behind it
    // index their lists without a check.
    TechnoTypeClass const* (*Type)(int index);
};

template <class Objects>
int Team_Choice(HouseClass& house, KindOfChoice const& kind, Objects const& objects) {
    // A negative count becomes zero before it is turned into a table size; cast to size_t as it
    // stood, it would be enormous.
    int const count = kind.TypeCount > 0 ? kind.TypeCount : 0;
    // The tables live on between calls: the choices run for every computer house every 8 frames.
    static std::vector<int> need;
    static std::vector<int> oldest;
    // Both tables are rewritten in full, so nothing counted for the previous house survives in the
    // static storage.
    need.assign(size_t(count), 0);
    oldest.assign(size_t(count), INT_MAX);

    for (int t = 0; t < Teams.Count(); t++) {
        TeamClass const* const team = Teams[t];
        if (team == nullptr || team->House != &house || team->Class == nullptr ||
            team->Class->TaskForce == nullptr)
            continue;
        // Two sorts of team ask for members: one flagged to reinforce that is under strength, and
        // one still gathering. A team already activated without the reinforce flag no longer
        // counts, whatever it has lost.
        bool const reinforcing = team->Class->Reinforce && !team->IsFullStrength;
        bool const gathering = !team->IsForcedActive && !team->IsActivated;
        if (!reinforcing && !gathering) continue;
        // What the team lacks, line by line: each member fills the first line of its type that
        // still lacks one, as the task force's list of wanted objects loses one entry per member.
        TaskForceClass const* const force = team->Class->TaskForce;
        // The count is clamped to the size of the fixed array below, and a negative count reads as
        // no lines.
        int const lines = force->Count < 0                             ? 0
                          : force->Count > TaskForceClass::MAX_MEMBERS ? TaskForceClass::MAX_MEMBERS
                                                                       : force->Count;
        int left[TaskForceClass::MAX_MEMBERS] = {};
        for (int l = 0; l < lines; l++)
            left[l] = force->Members[l].Quantity > 0 ? force->Members[l].Quantity : 0;
        // Take lines of 2 A, 1 B and 1 A, with three A in the team. The first two A empty line
        // one, the third passes on to line three, and what stays lacking is 1 B.
        for (FootClass const* at = team->Member; at != nullptr; at = at->TeamNext) {
            ObjectTypeClass const* const type = at->Class_Of();
            for (int l = 0; l < lines; l++) {
                if (left[l] > 0 && static_cast<ObjectTypeClass const*>(force->Members[l].Type) == type) {
                    left[l]--;
                    break;
                }
            }
        }
        for (int l = 0; l < lines; l++) {
            TechnoTypeClass const* const type = force->Members[l].Type;
            if (left[l] <= 0 || type == nullptr) continue;
            // A type of this kind is its list's entry at its own index.
            int const index = type->Fetch_Heap_ID();
            // The same index can exist in the unit, infantry and aircraft lists at once. Comparing
            // the entry itself keeps, say, an infantry line from being counted as the unit at that
            // index.
            if (index < 0 || index >= count || kind.Type(index) != type) continue;
            int& wanted = need[size_t(index)];
            // The sum stops at INT_MAX, since signed overflow is undefined.
            wanted = left[l] > INT_MAX - wanted ? INT_MAX : wanted + left[l];
            if (team->CreationFrame < oldest[size_t(index)]) oldest[size_t(index)] = team->CreationFrame;
        }
    }

    // Each recruitable object lowers its type's need by one, and the test for a need above zero
    // keeps it from going negative. The list is not filtered by owner here; the house is handed to
    // Is_Recruitable instead.
    for (int i = 0; i < objects.Count(); i++) {
        auto const* const object = objects[i];
        if (object == nullptr || object->Class == nullptr) continue;
        int const index = object->Class->Fetch_Heap_ID();
        if (index < 0 || index >= count || need[size_t(index)] <= 0) continue;
        if (object->Is_Recruitable(&house)) need[size_t(index)]--;
    }

    static std::vector<int> list;
    list.clear();
    int best = 0;
    int earliest = -1;
    int const money = house.Available_Money();
    for (int index = 0; index < count; index++) {
        if (need[size_t(index)] <= 0) continue;
        TechnoTypeClass const* const type = kind.Type(index);
        if (type == nullptr || house.Can_Build(type, false, false) <= 0 || money < type->Cost_Of(&house))
            continue;
        // The list keeps the types tied for the greatest need. With needs of 2, 3 and 3 for types
        // 0, 1 and 2 it becomes {0}, then {1}, then {1, 2}.
        if (list.empty() || need[size_t(index)] > best) {
            list.clear();
            best = need[size_t(index)];
        }
        list.push_back(index);
        // This runs over all affordable candidates, not just those left in the list, so a type
        // with a small need can still win by age. On equal frames the lower index stays.
        if (earliest == -1 || oldest[size_t(index)] < oldest[size_t(earliest)]) earliest = index;
    }

    // The draw is made even when there is no candidate. Making it conditional would change how
    // many numbers are taken from the scenario's generator and so shift what later callers
    // receive.
    int const r = Scen->RandomNumber(0, 2147483646);
    int const percent = Per_Difficulty(Rule->FillEarliestTeamProbability, int(house.Difficulty));
    // The draw is scaled to 0 through 1. At 30 percent a draw scaled to 0.25 returns the earliest
    // type and 0.40 goes on to the list; at 0 percent the list is always used. The earliest is -1
    // when nothing qualified.
    if (double(r) / 2147483646.0 < double(percent) / 100.0) return earliest;
    if (list.empty()) return -1;
    return list[size_t(Scen->RandomNumber(0, int(list.size()) - 1))];
}

TechnoTypeClass const* Unit_Type(int index) {
    return UnitTypes[index];
}
TechnoTypeClass const* Infantry_Type(int index) {
    return InfantryTypes[index];
}
TechnoTypeClass const* Aircraft_Type(int index) {
    return AircraftTypes[index];
}

// The power plant a computer house puts in front of a building its power cannot carry.
BuildingTypeClass const* Power_Plant_For(HouseClass const& house) {
    if (house.Side == 0) return Rule->AegisPowerPlant;
#if TV2_EDITION_QM
    if (house.Side == 2) return Rule->ThirdPowerPlant;
#endif
    // The types of the standing buildings are collected, repeats included, as the evidence for the
    // prerequisite test. The advanced plant is chosen when that test passes, and the regular one
    // otherwise.
    DynamicVectorClass<BuildingTypeClass const*> owned;
    for (int i = 0; i < house.Buildings.Count(); i++)
        if (house.Buildings[i] != nullptr && house.Buildings[i]->Class != nullptr)
            owned.Add(house.Buildings[i]->Class);
    if (Rule->VeilAdvancedPower != nullptr &&
        house.AI_Has_Prerequisites(Rule->VeilAdvancedPower, owned, owned.Count()))
        return Rule->VeilAdvancedPower;
    return Rule->VeilRegularPower;
}

// A node type that names no building and is no placeholder: only a scenario can write one.
bool Names_Nothing(int type) {
    // With 200 building types, -4 and 200 name nothing, while -3 to 199 pass. AI_Building handles
    // the three negative placeholders itself.
    return type < -3 || type >= BuildingTypes.Count();
}

} // namespace

// ---- The strategic step. ----

int HouseClass::Expert_AI() {
    bool const multiplayer = Choices_Multiplayer();

    // An enemy is looked for just when the hate timer has run out, none is set, and the house is
    // not a passive one. In a campaign this step never picks one.
    if (HateTimer.Value() == 0 && Enemy == -1 && multiplayer &&
        !(Class != nullptr && Class->MultiplayPassive)) {
#if TV2_EDITION_QM
        // A scripted centre takes precedence over the computed one, for this house and for those
        // it is measured against.
        Cell const own = ScriptedBaseCenter != CELL_NONE ? ScriptedBaseCenter : BaseCenter;
        bool const placed = own != CELL_NONE;
        Coord const from = Cell_Centre(own);
#else
        bool const placed = BaseCenter != COORD_NONE;
        Coord const from = BaseCenter;
#endif
        if (placed) {
            HouseClass* nearest = nullptr;
            int distance = 0;
            for (int i = 0; i < Houses.Count(); i++) {
                HouseClass* const other = Houses[i];
                if (other == nullptr || other == this || other->IsDefeated) continue;
                if (other->Class != nullptr && other->Class->MultiplayPassive) continue;
#if TV2_EDITION_QM
                Cell const at =
                    other->ScriptedBaseCenter != CELL_NONE ? other->ScriptedBaseCenter : other->BaseCenter;
                Coord const to = at != CELL_NONE ? Cell_Centre(at) : COORD_NONE;
#else
                Coord const to = other->BaseCenter;
#endif
                // The differences are squared as doubles: a gap of 50000 squares to 2500000000,
                // which is more than a 32-bit int can hold.
                double const dx = double(to.X) - double(from.X);
                double const dy = double(to.Y) - double(from.Y);
                double const dz = double(to.Z) - double(from.Z);
                int const d = int(std::sqrt(dx * dx + dy * dy + dz * dz));
                // The null test lets the first candidate in although the distance starts at 0. On
                // equal distances the house earlier in the list is kept.
                if (nearest == nullptr || d < distance) {
                    nearest = other;
                    distance = d;
                }
            }
            // The anger step picks the enemy again from every record.
            if (nearest != nullptr) Add_Anger(1, nearest);
        }
    }

    // This comes after the search above, so a house that drops a defeated enemy here can go
    // without one until a later call finds Enemy at -1 and the timer at zero.
    if (Enemy != -1) {
        HouseClass* const enemy = Enemy_House();
        if (enemy != nullptr && enemy->IsDefeated) {
            Clear_Anger(enemy);
            Enemy = -1;
        }
    }

    // Multiplayer skips the IQ threshold; in a campaign the house must reach the level the rules
    // give for super weapons.
    if (multiplayer || (Rule != nullptr && CurrentIQ >= Rule->SuperWeapons)) AI_Super_Weapons();

    int const money = Available_Money();
    // No branch of this step leaves the endgame state, so a house in it sells and hunts again on
    // each call.
    if (MoneyState == AISTATE_ENDGAME) {
        Fire_Sale();
        All_To_Hunt();
    } else {
        // The limit lies between 24 and 25: with 24 a building-up house turns broke, with 25 a
        // broke one recovers. Both lines use the same reading of the money, so one call cannot
        // switch there and back.
        if (MoneyState == AISTATE_BUILDUP && money <= 24) MoneyState = AISTATE_BROKE;
        if (MoneyState == AISTATE_BROKE && money > 24) MoneyState = AISTATE_BUILDUP;
        // For an attack at frame 1000, the state is set to attacked up to frame 1899, left as it
        // is at 1900, and returned to build-up from 1901. The attacked test comes last and so
        // overrides the money states.
        if (MoneyState == AISTATE_ATTACKED && LastAttackFrame.Frame + 900 < Frame)
            MoneyState = AISTATE_BUILDUP;
        if (Frame < LastAttackFrame.Frame + 900) MoneyState = AISTATE_ATTACKED;
    }

    if (multiplayer) {
        if (MoneyState == AISTATE_ATTACKED || Has_Live_Factory(*this)) {
            if (Check_Raise_Money()) AI_Raise_Money(URGENCY_CRITICAL);
        } else {
            // The question is asked before the sale, because the answer depends on the money and
            // buildings that the sale changes.
            bool const raise = Check_Raise_Money();
#if !TV2_EDITION_QM
            if (BuildingCount > 0)
#endif
            {
                Fire_Sale();
                All_To_Hunt();
            }
            if (raise) AI_Raise_Money(URGENCY_CRITICAL);
        }
    }

    // The result lies between 106 and 112 and costs one random draw on each call.
    return 105 + Scen->RandomNumber(1, 7);
}

// ---- The four choices. ----

int HouseClass::AI_Building() {
    // A pending choice blocks a new one, so whoever consumes BuildStructure has to set it back to
    // -1. Below, 1 is returned after certain changes to the node list, and 15 when a building was
    // chosen or nothing can be done.
    if (BuildStructure != -1 || ConYards.Count() == 0) return 15;

    int index = -1;
    // A node naming no building is dropped like a naval one the house cannot build.
    for (int guard = Base.Nodes.Count(); guard >= 0; guard--) {
        index = Base.Next_Buildable_Index(-1);
        if (index < 0) return 15;
        if (!Names_Nothing(Base.Nodes[index].Type)) break;
        std::fprintf(stderr, "houses: %s drops base node %d of type %d, which names no building\n", IniName,
                     index, Base.Nodes[index].Type);
        Base.Nodes.Delete_Index(index);
        // Resetting the index matters when the guard runs out right after a deletion: the test
        // below then stops instead of using a position that no longer holds the node examined.
        index = -1;
    }
    if (index < 0) return 15;

    int type = Base.Nodes[index].Type;
    // Placeholders are negative, so the sign is tested before the type list is indexed. The loop
    // above has already ruled out types past the end.
    if (type >= 0 && BuildingTypes[type]->Naval && !NavalSiteAvailable) {
        Base.Nodes.Delete_Index(index);
        index = Base.Next_Buildable_Index(-1);
        if (index < 0) return 15;
        type = Base.Nodes[index].Type;
        // The next call drops it.
        if (Names_Nothing(type)) return 15;
    }

    // The wall placeholder is used up by one attempt; its node goes before the wall is planned.
    if (type == -3) {
        Base.Nodes.Delete_Index(index);
        AI_Build_Wall();
        return 1;
    }

    int const tower = Type_Index(Rule->WallTower);
    // The tower index must be non-negative because a missing wall tower gives -1, which is also
    // the defence placeholder. A tower that already has a cell is treated as an ordinary building.
    if (type == -1 || (tower >= 0 && type == tower && Base.Nodes[index].Cell == CELL_NONE)) {
        // The node is copied because Add_Wall_Nodes may change the list, after which the index
        // could point at another node. The loop below finds the original again by comparing with
        // this copy.
        BaseNodeClass const defence = Base.Nodes[index];
        int const percent = Per_Difficulty(Rule->AIPickWallDefensePercent, int(Difficulty));
        // At 30 percent the draws 0 to 29 pass. Add_Wall_Nodes runs just for those, since the draw
        // stands first in the condition.
        if (Scen->RandomNumber(0, 99) < percent && Add_Wall_Nodes(index)) {
            for (int i = 0; i < Base.Nodes.Count(); i++) {
                if (Base.Nodes[i] == defence) {
                    Base.Nodes.Delete_Index(i);
                    break;
                }
            }
            return 1;
        }
        if (!AI_Build_Defense(index, Base.DefenseCells.Count() > 0 ? &Base.DefenseCells : nullptr)) {
            if (index < Base.Nodes.Count()) Base.Nodes.Delete_Index(index);
            // The deletion above has moved the following node into this index, so for a wall tower
            // this second one removes that follower as well. The copy is asked for the type
            // because the node itself is gone.
            if (tower >= 0 && defence.Type == tower && index < Base.Nodes.Count())
                Base.Nodes.Delete_Index(index);
            return 1;
        }
        // The defence step may have rewritten the node or the list, so both the bound and the type
        // are read afresh.
        if (index >= Base.Nodes.Count()) return 15;
        type = Base.Nodes[index].Type;
    }

    if (type == -2 || type < 0 || type >= BuildingTypes.Count()) return 15;
    BuildingTypeClass const* const building = BuildingTypes[type];

    int const drain = building->PowerDrain;
#if TV2_EDITION_QM
    // During a blackout or while the house's power is drained, no plant is added and the chosen
    // building goes ahead.
    bool const can_add = PowerBlackoutTimer.Value() == 0 && !IsPowerDrained;
#else
    bool const can_add = true;
#endif
    // With output 200 and drain 150, a building that drains 75 needs 225, so a plant is inserted
    // before it; one that drains 50 needs exactly 200 and passes. The building's node moves one
    // place on and waits for a later call. If the insertion fails, the building is chosen anyway.
    if (PowerOutput < PowerDrain + drain && !Listed(Rule->BuildConst, building) && drain >= 1 && can_add) {
        BuildingTypeClass const* const plant = Power_Plant_For(*this);
        if (plant != nullptr && Base.Nodes.Insert(index, BaseNodeClass(Type_Index(plant), CELL_NONE)))
            return 1;
    }

    // The reference is taken after the possible insertion above, as an insertion could move the
    // nodes and leave it dangling.
    BaseNodeClass& node = Base.Nodes[index];
    if (building->PowersUpToLevel == -1 && node.Cell != CELL_NONE && building->PowersUpBuilding[0] != '\0') {
        int const host = BuildingTypeClass::From_Name(building->PowersUpBuilding);
        BuildingClass const* const there = Map[node.Cell].Cell_Building();
        // Starting from true makes an empty cell or a wrong host count as full. A host of level -1
        // has room until its upgrade count reaches its limit; one of level 1 or more takes a
        // single upgrade.
        bool full = true;
        if (there != nullptr && there->Class != nullptr && host >= 0 && Type_Index(there->Class) == host) {
            BuildingTypeClass const* const kind = there->Class;
            full = (kind->PowersUpToLevel == -1 && there->UpgradeCount >= kind->Upgrades) ||
                   (kind->PowersUpToLevel >= 1 && there->UpgradeCount > 0);
        }
        // A node whose host cannot take the upgrade loses its cell but stays in the list.
        if (full) node.Cell = CELL_NONE;
    }

    // Just the type is recorded and the node stays. Suggest_New_Building hands the choice to
    // whoever asks.
    BuildStructure = type;
    return 15;
}

int HouseClass::AI_Unit() {
    if (BuildUnit != -1) return 15;

    UnitTypeClass const* const harvester = Get_First_Ownable(Rule->HarvesterUnit);
#if TV2_EDITION_QM
    BuildingTypeClass const* const refinery = FirstBuildableFromArray(Rule->BuildRefinery);
    int const slaves = Per_Difficulty(Rule->AISlaveMinerNumber, int(Difficulty));
    if (harvester != nullptr) {
        // With a refinery the house can build, 2 destinations at 2 harvesters each give a quota of
        // 4. Without one, the slave miner number is the quota.
        int const quota =
            refinery != nullptr
                ? ResourceDestinations * Per_Difficulty(Rule->HarvestersPerRefinery, int(Difficulty))
                : slaves;
        if (CurrentIQ >= Rule->Harvester && !HarvestersStranded && !Choices_Human(*this) &&
            ResourceGatherers < quota && Static.TechLevel >= harvester->TechLevel) {
            BuildUnit = Type_Index(harvester);
            return 15;
        }
    } else if (ResourceGatherers < slaves && refinery != nullptr && refinery->UndeploysInto != nullptr) {
        // With no harvester to own, the house builds the unit its refinery undeploys into.
        BuildUnit = Type_Index(refinery->UndeploysInto);
        return 15;
    }
#else
    if (harvester != nullptr) {
        int const refineries = Active_Of(*this, 0, First_Or_Second(Rule->BuildRefinery, 0)) +
                               Active_Of(*this, 0, First_Or_Second(Rule->BuildRefinery, 1));
        int const quota = refineries * Rule->HarvestersPerRefinery;
        if (CurrentIQ >= Rule->Harvester && !HarvestersStranded && !Choices_Human(*this) &&
            Active_Of(*this, 1, harvester) < quota && Static.TechLevel >= harvester->TechLevel) {
            BuildUnit = Type_Index(harvester);
            return 15;
        }
    }
#endif

    // A result of -1 leaves the choice open, so the next call tries again.
    BuildUnit = Team_Choice(*this, KindOfChoice{UnitTypes.Count(), Unit_Type}, Units);
    return 15;
}

int HouseClass::AI_Infantry() {
    if (BuildInfantry != -1) return 15;
    BuildInfantry = Team_Choice(*this, KindOfChoice{InfantryTypes.Count(), Infantry_Type}, Infantry);
    return 15;
}

int HouseClass::AI_Aircraft() {
    if (BuildAircraft != -1) return 15;
    BuildAircraft = Team_Choice(*this, KindOfChoice{AircraftTypes.Count(), Aircraft_Type}, Aircraft);
    return 15;
}

// ---- What others ask. ----

TechnoTypeClass const* HouseClass::Suggest_New_Object(RTTIType kind, bool) const {
    // Object and type kinds are answered alike. The range checks turn -1, meaning nothing chosen,
    // into null.
    switch (kind) {
    case RTTI_UNIT:
    case RTTI_UNITTYPE:
        return BuildUnit >= 0 && BuildUnit < UnitTypes.Count() ? UnitTypes[BuildUnit] : nullptr;
    case RTTI_AIRCRAFT:
    case RTTI_AIRCRAFTTYPE:
        return BuildAircraft >= 0 && BuildAircraft < AircraftTypes.Count() ? AircraftTypes[BuildAircraft]
                                                                           : nullptr;
    case RTTI_BUILDING:
    case RTTI_BUILDINGTYPE:
        return Suggest_New_Building();
    case RTTI_INFANTRY:
    case RTTI_INFANTRYTYPE:
        return BuildInfantry >= 0 && BuildInfantry < InfantryTypes.Count() ? InfantryTypes[BuildInfantry]
                                                                           : nullptr;
    default:
        return nullptr;
    }
}

BuildingTypeClass const* HouseClass::Suggest_New_Building() const {
    return BuildStructure >= 0 && BuildStructure < BuildingTypes.Count() ? BuildingTypes[BuildStructure]
                                                                         : nullptr;
}

TypeList<TeamTypeClass*> HouseClass::Suggested_New_Team(bool alerted) {
    return TeamTypeClass::Suggested_New_Team(this, alerted);
}

bool HouseClass::Can_Create_Team(TeamTypeClass const* type) const {
    if (type == nullptr || type->TaskForce == nullptr) return false;
    // Who_Can_Build_Me is given a non-const house, hence the cast.
    HouseClass* const self = const_cast<HouseClass*>(this);
    TaskForceClass const* const force = type->TaskForce;
    int const lines = force->Count < 0                             ? 0
                      : force->Count > TaskForceClass::MAX_MEMBERS ? TaskForceClass::MAX_MEMBERS
                                                                   : force->Count;
    for (int i = 0; i < lines; i++) {
        TechnoTypeClass const* const member = force->Members[i].Type;
        if (member != nullptr && member->Who_Can_Build_Me(true, true, false, self) != nullptr) continue;
        // In multiplayer a member that no factory can build rules the team out at once. In a
        // campaign, one existing recruitable object of the type is enough, whatever quantity the
        // line asks for.
        if (Choices_Multiplayer() || member == nullptr) return false;
        bool found = false;
        for (int f = 0; f < Feet.Count() && !found; f++) {
            FootClass const* const foot = Feet[f];
            found = foot != nullptr && foot->House == this && foot->Techno_Type_Class() == member &&
                    type->Can_Recruit(foot, this);
        }
        if (!found) return false;
    }
    return true;
}

bool HouseClass::Does_Enemy_Building_Exist(int type) const {
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const other = Houses[i];
        if (other == nullptr || other == this || other->ID == ID) continue;
        // The range test keeps the shift within the 32 bits of the mask. A house whose ID lies
        // outside it is treated as not allied.
        if (other->ID >= 0 && other->ID < 32 && (Allies & (1u << other->ID)) != 0) continue;
        if (other->Counters[COUNTER_ACTIVE].Value(type) >= 1) return true;
    }
    return false;
}

void HouseClass::Mark_Scouted(HouseClass const* house) {
    for (int i = 0; i < ScoutNodes.Count(); i++)
        if (ScoutNodes[i].House == house) ScoutNodes[i].IsScouted = true;
}

void HouseClass::Calculate_Enemy_Predictions() {
#if TV2_EDITION_QM
    HouseClass const* const enemy = Enemy_House();
    if (enemy == nullptr) {
        EnemyPrediction[0] = EnemyPrediction[1] = EnemyPrediction[2] = 0.33f;
        return;
    }
    float const fudge = float(Per_Difficulty(Rule->AIForcePredictionFudge, int(Difficulty)));
    // The two arrays are ordered differently: ArmyValue holds infantry, vehicles, air, while
    // EnemyPrediction takes vehicles, air, infantry. The 3000 added to each pulls small armies
    // towards equal shares; an enemy with no army gives a third each before noise.
    int const air = enemy->ArmyValue[2] + 3000;
    int const vehicles = enemy->ArmyValue[1] + 3000;
    int const infantry = enemy->ArmyValue[0] + 3000;
    // A fudge of 50 on a sum of 4000 allows about 2000 either way, so the result lies between
    // roughly 2000 and 6000.
    auto noise = [&](int sum) {
        int const m = int(fudge * 0.01f * float(sum));
        return Scen->RandomNumber(-m, m);
    };
    int const a = air + noise(air);
    int const v = vehicles + noise(vehicles);
    int const i = infantry + noise(infantry);
    int const total = a + v + i;
    // With a fudge above 100 the noise can exceed the sums and bring the total to zero or below,
    // where shares would mean nothing.
    if (total > 0) {
        EnemyPrediction[0] = float(v) / float(total);
        EnemyPrediction[1] = float(a) / float(total);
        EnemyPrediction[2] = float(i) / float(total);
    } else {
        EnemyPrediction[0] = EnemyPrediction[1] = EnemyPrediction[2] = 0.33f;
    }
#else
    EnemyPrediction[0] = EnemyPrediction[1] = EnemyPrediction[2] = 0.33f;
#endif
}

// ---- Money emergencies. ----

UrgencyType HouseClass::Check_Fire_Sale() const {
    // This follows the same conditions as the fire sale in Expert_AI: a house under attack holds
    // on, and otherwise one live factory is enough to prevent it.
    if (MoneyState == AISTATE_ATTACKED) return URGENCY_NONE;
#if !TV2_EDITION_QM
    if (BuildingCount == 0) return URGENCY_NONE;
#endif
    return Has_Live_Factory(*this) ? URGENCY_NONE : URGENCY_CRITICAL;
}

bool HouseClass::AI_Fire_Sale(UrgencyType urgency) {
    if (urgency != URGENCY_CRITICAL) return false;
#if !TV2_EDITION_QM
    if (BuildingCount < 1) return false;
#endif
    Fire_Sale();
    All_To_Hunt();
    return true;
}

bool HouseClass::Check_Raise_Money() {
    if (Choices_Human(*this) || Can_Make_Money()) return false;
    int const money = Available_Money();
#if TV2_EDITION_QM
    // With somewhere to unload, the question is whether a harvester can be paid for; without,
    // whether a refinery can, or failing that a weapons building.
    if (ResourceDestinations >= 1) {
        TypeList<BuildingTypeClass const*> const& refineries = Rule->BuildRefinery;
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* const building = Buildings[i];
            if (building == nullptr || building->Class == nullptr) continue;
            bool const refinery = (refineries.Count() > 0 && building->Class == refineries[0]) ||
                                  (refineries.Count() > 1 && building->Class == refineries[1]);
            // A refinery still under construction puts off the emergency.
            if (refinery && building->Get_Mission() == MISSION_CONSTRUCTION) return false;
        }
        UnitTypeClass const* const harvester = Get_First_Ownable(Rule->HarvesterUnit);
        if (harvester == nullptr) return true;
        // When the harvester is already the chosen unit, its full price is no longer the measure:
        // the money is compared with the Balance of the factory at work, and having no such
        // factory counts as an emergency.
        if (BuildUnit != Type_Index(harvester)) return Below_Cost(money, harvester, this);
        FactoryClass const* const factory = First_Factory(*this, [](TechnoTypeClass const* type) {
            return type != nullptr && type->Fetch_RTTI() == RTTI_UNITTYPE && type->ResourceGatherer;
        });
        return factory == nullptr || money < factory->Balance;
    }
    BuildingTypeClass const* item = FirstBuildableFromArray(Rule->BuildRefinery);
    if (item == nullptr) item = FirstBuildableFromArray(Rule->BuildWeapons);
    if (item == nullptr) return true;
    if (BuildStructure != Type_Index(item)) return Below_Cost(money, item, this);
    FactoryClass const* const factory =
        First_Factory(*this, [item](TechnoTypeClass const* type) { return type == item; });
    return factory == nullptr || money < factory->Balance;
#else
    if (Has_Base_Refinery(*this)) {
        TypeList<BuildingTypeClass const*> const& refineries = Rule->BuildRefinery;
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* const building = Buildings[i];
            if (building == nullptr || building->Class == nullptr) continue;
            bool const refinery = building->Class == First_Or_Second(refineries, 0) ||
                                  building->Class == First_Or_Second(refineries, 1);
            if (refinery && building->Get_Mission() == MISSION_CONSTRUCTION) return false;
        }
        UnitTypeClass const* const first = First_Or_Second(Rule->HarvesterUnit, 0);
        UnitTypeClass const* const second = First_Or_Second(Rule->HarvesterUnit, 1);
        // Raising money is called for only when neither listed harvester can be paid for; a
        // missing entry counts as too dear and leaves the decision to the other.
        if ((first == nullptr || BuildUnit != Type_Index(first)) &&
            (second == nullptr || BuildUnit != Type_Index(second)))
            return Below_Cost(money, first, this) && Below_Cost(money, second, this);
        FactoryClass const* const factory =
            First_Factory(*this, [first, second](TechnoTypeClass const* type) {
                return type != nullptr && (type == first || type == second);
            });
        return factory == nullptr || money < factory->Balance;
    }
    BuildingTypeClass const* const first = First_Or_Second(Rule->BuildRefinery, 0);
    BuildingTypeClass const* const second = First_Or_Second(Rule->BuildRefinery, 1);
    if ((first == nullptr || BuildStructure != Type_Index(first)) &&
        (second == nullptr || BuildStructure != Type_Index(second)))
        return Below_Cost(money, first, this) && Below_Cost(money, second, this);
    FactoryClass const* const factory = First_Factory(*this, [first, second](TechnoTypeClass const* type) {
        return type != nullptr && (type == first || type == second);
    });
    return factory == nullptr || money < factory->Balance;
#endif
}

// The urgency is ignored and every path returns false. The effects lie in the sales, the
// production choices and the hunt order.
bool HouseClass::AI_Raise_Money(UrgencyType) {
    TechnoTypeClass const* item = nullptr;
#if TV2_EDITION_QM
    UnitTypeClass const* const harvester = Get_First_Ownable(Rule->HarvesterUnit);
    BuildingTypeClass const* const refinery = FirstBuildableFromArray(Rule->BuildRefinery);
    if (harvester != nullptr) {
        // A harvester comes first when it can be both built and unloaded. Otherwise a refinery is
        // preferred, then a harvester if there is a weapons factory, and last the weapons building
        // itself.
        if (ResourceDestinations >= 1 && WeaponsFactories > 0)
            item = harvester;
        else if (refinery != nullptr)
            item = refinery;
        else if (WeaponsFactories > 0)
            item = harvester;
        else
            item = FirstBuildableFromArray(Rule->BuildWeapons);
    } else if (refinery != nullptr) {
        item = refinery;
    } else if (WeaponsFactories > 0) {
        return false;
    } else {
        item = FirstBuildableFromArray(Rule->BuildWeapons);
    }
#else
    bool const weapons = Active_Of(*this, 0, First_Or_Second(Rule->BuildWeapons, 0)) > 0 ||
                         Active_Of(*this, 0, First_Or_Second(Rule->BuildWeapons, 1)) > 0;
    if (!Has_Base_Refinery(*this) || !weapons)
        item = Get_First_Ownable(Rule->BuildRefinery);
    else
        item = Get_First_Ownable(Rule->HarvesterUnit);
#endif
    // Nothing to pay for: selling would only lose the base.
    if (item == nullptr) return false;

    int const need = item->Cost_Of(this);
    long long raised = 0;
    int last_sold = -1;
    bool enough = false;
    // Selling runs from the end of the base plan towards its start, so the first nodes are given
    // up last. The bound is tested again inside the loop because a pass may shorten the list.
    for (int i = Base.Nodes.Count() - 1; i >= 0; i--) {
        if (i >= Base.Nodes.Count()) continue;
        BuildingClass* const building = Base.Get_Building(i);
        if (building != nullptr && building->Can_Demolish()) {
            int const top = building->UpgradeCount - 1;
            BuildingTypeClass const* const upgrade = top >= 0 && top < 3 ? building->Upgrades[top] : nullptr;
            // An upgraded building loses just its top upgrade in this pass, and its refund goes
            // through Refund_Money instead of the running total. The building itself is kept.
            if (upgrade != nullptr) {
                Refund_Money(upgrade->GetRefund(this, true));
                building->Remove_Upgrade();
#if TV2_EDITION_QM
                IsPowerRecalcNeeded = true;
                IsRadarRecalcNeeded = true;
#else
                Recalc_Power_Drain();
#endif
            } else {
                // The gate flag and the refund are read before the sale, since the building may
                // not be usable afterwards.
                bool const gate = building->Class != nullptr && building->Class->Gate;
                raised += building->Refund_Amount();
                building->Sell_Back(1);
                if (gate && i < Base.Nodes.Count()) Base.Nodes.Delete_Index(i);
            }
            last_sold = i;
        } else if (Base.Is_Built(i)) {
            // A node that counts as built but has no building to demolish is sold as a wall, and
            // its cell must be read before the node is deleted.
            Sell_Wall(Base.Nodes[i].Cell, false);
            if (i < Base.Nodes.Count()) Base.Nodes.Delete_Index(i);
            last_sold = i;
        }
        // The sum must exceed the price: for an item of 1000, a balance of 300 with 700 raised
        // keeps selling. The test follows each visited node, so selling stops as soon as the goal
        // is passed.
        if (Balance + raised > need) {
            enough = true;
            break;
        }
    }
    if (!enough) {
        All_To_Hunt();
        return false;
    }

    // All production of the house is stopped before the new choice. The loop runs backwards and
    // checks its bound again because deleting factories can shorten the list.
    for (int i = ::Factories.Count() - 1; i >= 0; i--) {
        if (i >= ::Factories.Count()) continue;
        FactoryClass* const factory = ::Factories[i];
        if (factory == nullptr || factory->House != this) continue;
        factory->Suspend(false);
        factory->Abandon();
        delete factory;
    }
    // The choices must be cleared here, as AI_Building below returns at once while BuildStructure
    // is set.
    BuildStructure = BuildUnit = BuildInfantry = BuildAircraft = -1;

    int const index = Type_Index(item);
    if (item->Fetch_RTTI() == RTTI_UNITTYPE) {
        BuildUnit = index;
        ProductionMode = 2;
    } else {
        // A next buildable node at 0 leads to the hunt. If there is none, position 1 is used,
        // which needs at least two nodes. Either way the new node never displaces the first.
        int k = Base.Next_Buildable_Index(-1);
        if (k == 0) {
            All_To_Hunt();
            return false;
        }
        if (k == -1) {
            if (Base.Nodes.Count() < 2) {
                All_To_Hunt();
                return false;
            }
            k = 1;
        }
        Base.Nodes.Insert(k, BaseNodeClass(index, CELL_NONE));
        // Later nodes of the same type are removed, from the end so that deletions skip nothing.
        // With A, R, B, R and k at 1, the insertion gives A, R, R, B, R and this loop leaves A, R,
        // B.
        for (int n = Base.Nodes.Count() - 1; n > k; n--)
            if (Base.Nodes[n].Type == index) Base.Nodes.Delete_Index(n);
        ProductionMode = 1;
        AI_Building();
    }
    // A last sale at node 0 means the selling went through the whole plan before the money
    // sufficed, so the house attacks as well.
    if (last_sold == 0) All_To_Hunt();
    return false;
}
