// A computer house's base plan laid out: the ordered list of buildings generated from the rules,
// its start at a construction yard, lost sites and rebuilding, the forces called home, the plan
// moved with the map, and a row of buildings to the water for a naval yard.
#include <climits>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/bound.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/techno.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace house_plan_steps {

bool Multiplayer() {
    return Session.Type != GAME_NORMAL;
}

// A per-difficulty rules value; a list too short for the difficulty gives 0.
int Per_Difficulty(TypeList<int> const& list, int difficulty) {
    return difficulty >= 0 && difficulty < list.Count() ? list[difficulty] : 0;
}

// A rules count of buildings to add to a plan, held to what one plan can use.
int Held_Count(int value, char const* key) {
    // Only the upper end is held; zero and negative values pass through. An AISlaveMinerNumber of
    // 0 reaches here as -1 and simply makes the caller's insert loop run no times.
    if (value <= BOUND_MADE_AT_ONCE) return value;
    Say_Bound(RuleINI != nullptr ? Bound_File_Name(*RuleINI) : "the rules", "AI", key, value, 0,
              BOUND_MADE_AT_ONCE, BOUND_MADE_AT_ONCE, "houses");
    return BOUND_MADE_AT_ONCE;
}

bool Has_Bit(int mask, int bit) {
    // The range test comes first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined, so an index outside 0 to 31 is in no mask. Mask 5 holds bit 2 (5 >> 2 is
    // 1) but not bit 1 (5 >> 1 is 2, whose lowest bit is 0).
    return bit >= 0 && bit < 32 && ((unsigned(mask) >> unsigned(bit)) & 1u) != 0;
}

int Type_Index(BuildingTypeClass const* type) {
    // A null type gives -1, the same number a placeholder node carries, so callers test for a
    // negative index before using it to look anything up.
    return type != nullptr ? BuildingTypes.ID(const_cast<BuildingTypeClass*>(type)) : -1;
}

// The first type of a rules list the house may build now, by the edition's look-up.
BuildingTypeClass const* First_Of(HouseClass const& house, TypeList<BuildingTypeClass const*> const& list) {
#if TV2_EDITION_QM
    return house.FirstBuildableFromArray(list);
#else
    return house.Get_First_Ownable(list);
#endif
}

// Whether a type joins the plan's candidates: owned by the parent country, of the house's side,
// meant for computer bases, within the tech level, allowed for the country, and not a super
// weapon the game switched off.
bool Is_Candidate(HouseClass const& house, BuildingTypeClass const* type, int parent) {
    if (type == nullptr || house.Class == nullptr) return false;
    // Ownership is tested with the parent country's bit, while the required and forbidden masks
    // below use the house's own country. The two indices can differ, so they must not be swapped.
    if (!Has_Bit(type->Owner, parent)) return false;
    if (type->AIBasePlanningSide != -1 && type->AIBasePlanningSide != house.Class->Side) return false;
    if (!type->AIBuildThis) return false;
    if (type->TechLevel > house.Static.TechLevel) return false;
    int const own = int(house.Class->CountryIndex);
    if (type->RequiredHouses != -1 && !Has_Bit(type->RequiredHouses, own)) return false;
    // A mask of -1 means no restriction and has to be tested apart: as bits it is all ones, so
    // without the first test an unset ForbiddenHouses would rule out every country from 0 to 31.
    if (type->ForbiddenHouses != -1 && Has_Bit(type->ForbiddenHouses, own)) return false;
#if TV2_EDITION_QM
    bool const allowed = Unsorted::SWAllowed;
#else
    bool const allowed = AllowDisableableSupers;
#endif
    if (!allowed && type->SuperWeapon >= 0) {
#if TV2_EDITION_QM
        // In this edition a type on the BuildTech list stays a candidate even when its super
        // weapon is switched off, so the types that need a tech building can still be reached in
        // the plan.
        if (Rule->BuildTech.Is_In_List(type)) return true;
#endif
        if (type->SuperWeapon < house.Supers.Count()) {
            SuperClass const* const weapon = house.Supers[type->SuperWeapon];
            if (weapon != nullptr && weapon->Type != nullptr && weapon->Type->DisableableFromShell)
                return false;
        }
    }
    return true;
}

// The prerequisite groups by their negative number: -1 power, -2 factory, -3 barracks, -4 radar,
// -5 tech, -6 refinery.
TypeList<BuildingTypeClass const*> const* Group_List(int entry) {
    // The addresses point into Rule, so Rule must be set before the call. Numbers outside -1 to -6
    // give null, which AI_Has_Prerequisites treats as a prerequisite that cannot be met.
    switch (entry) {
    case -1:
        return &Rule->BuildPower;
    case -2:
        return &Rule->BuildWeapons;
    case -3:
        return &Rule->BuildBarracks;
    case -4:
        return &Rule->BuildRadar;
    case -5:
        return &Rule->BuildTech;
    case -6:
        return &Rule->BuildRefinery;
    default:
        return nullptr;
    }
}

// One entry of the plan's order: a type with its index in the type list (-1 for a placeholder).
struct Entry {
    BuildingTypeClass const* Type;
    int Index;
    // The one candidate that joins only in a pass adding nothing else.
    bool Plug = false;
};

// What the order list's committed front holds, by type index and by group, so the passes test a
// prerequisite in constant time; the same answers as the house's prerequisite test over that front.
class Presence {
public:
    explicit Presence(int types) : Type(size_t(types > 0 ? types : 0), false) {}
    void Commit(Entry const& entry) {
        if (entry.Index >= 0 && entry.Index < int(Type.size())) Type[size_t(entry.Index)] = true;
        for (int g = 0; g < 6; g++) {
            // Slot g answers for entry -1 - g, so slot 2 is entry -3, the barracks. A slot once
            // set stays set: one member of a group is enough, and further ones change nothing.
            if (!Group[g] && Group_List(-1 - g)->Is_In_List(entry.Type)) Group[g] = true;
        }
    }
    // Every prerequisite has to hold, but a group holds through any one of its members. Entry -4
    // reads slot 3; an entry below -6 or a type index past the table is never met. A type without
    // prerequisites is met at once.
    bool Met(BuildingTypeClass const* type) const {
        for (int i = 0; i < type->Prerequisite.Count(); i++) {
            int const entry = type->Prerequisite[i];
            if (entry >= 0) {
                if (entry >= int(Type.size()) || !Type[size_t(entry)]) return false;
            } else if (entry < -6 || !Group[-1 - entry]) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<bool> Type;
    bool Group[6] = {};
};

bool Is_Plug(BuildingTypeClass const* type) {
    return strcasecmp(type->IDName, "GAPLUG") == 0;
}

// Swaps a front type into its place among the candidates; the type moved out keeps its mark, the
// front type is unmarked.
void To_Front(std::vector<Entry>& candidates, std::vector<bool>& used, BuildingTypeClass const* type,
              size_t place) {
    // An absent type, or a place past the end of a short candidate list, leaves both vectors as
    // they were.
    if (type == nullptr || place >= candidates.size()) return;
    for (size_t i = 0; i < candidates.size(); i++) {
        if (candidates[i].Type != type) continue;
        if (i != place) {
            Entry const moved = candidates[i];
            candidates[i] = candidates[place];
            candidates[place] = moved;
            // The marks must travel with the entries. With A B C D and A already used, moving C to
            // place 0 gives C B A D with place 2 marked; otherwise A would be added to the plan
            // again.
            used[i] = used[place];
        }
        used[place] = false;
        return;
    }
}

bool Owned_By_Any(TypeList<UnitTypeClass const*> const& list, int parent) {
    for (int i = 0; i < list.Count(); i++) {
        if (list[i] != nullptr && Has_Bit(list[i]->Owner, parent)) return true;
    }
    return false;
}

// The cell of an object's location.
Cell Location_Cell(Coord const& coord) {
    // A cell is 256 units wide, so X 1408 is in column 5 (1408 / 256 = 5.5, cut to 5).
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// Where the house's base is, as a cell.
Cell Base_Cell(HouseClass const& house) {
#if TV2_EDITION_QM
    return house.Get_Base_Center();
#else
    return Location_Cell(house.BaseCenter);
#endif
}

Cell Foot_Nearby(Cell const& at, int zone, int size) {
    // The zone limits where the search may end up: the naval yard planning passes the base's own
    // zone, the recall passes -1. Callers compare the result with CELL_NONE for a search that
    // found nothing.
    return Map.Nearby_Location(at, SPEED_FOOT, zone, MZONE_NORMAL, false, Point2D{size, size}, false, false,
                               false, true, CELL_NONE, false, false);
}

// The first type of a list meant for the house's side, or null.
BuildingTypeClass const* First_Of_Side(TypeList<BuildingTypeClass const*> const& list, int side) {
    for (int i = 0; i < list.Count(); i++) {
        BuildingTypeClass const* const type = list[i];
        // A planning side of -1 suits every side, so such a type wins over a later one made for
        // this side; the order of the rules list decides.
        if (type != nullptr && (type->AIBasePlanningSide == -1 || type->AIBasePlanningSide == side))
            return type;
    }
    return nullptr;
}

} // namespace house_plan_steps

using namespace house_plan_steps;

// Tests a type against only the first count entries of the list, so a caller can ask what would be
// allowed at a given point of the order. A count beyond the list is cut to its length; with a
// count of 0 only a type without prerequisites passes.
bool HouseClass::AI_Has_Prerequisites(TechnoTypeClass const* type,
                                      DynamicVectorClass<BuildingTypeClass const*> const& list,
                                      int count) const {
    if (type == nullptr) return false;
    if (count > list.Count()) count = list.Count();
    auto in_front = [&](BuildingTypeClass const* wanted) {
        for (int i = 0; i < count; i++) {
            if (list[i] == wanted) return true;
        }
        return false;
    };
    for (int i = 0; i < type->Prerequisite.Count(); i++) {
        int const entry = type->Prerequisite[i];
        bool met = false;
        if (entry >= 0) {
            met = entry < BuildingTypes.Count() && in_front(BuildingTypes[entry]);
        } else if (TypeList<BuildingTypeClass const*> const* group = Group_List(entry)) {
            // Null group members are skipped so that a null entry in the list cannot pass for a
            // building of the group.
            for (int g = 0; g < group->Count() && !met; g++)
                met = (*group)[g] != nullptr && in_front((*group)[g]);
        }
        if (!met) return false;
    }
    return true;
}

void HouseClass::Make_Base_Nodes() {
    // The old plan goes before the checks, so a house without rules or a country type ends with an
    // empty plan rather than a stale one.
    Base.Nodes.Clear();
    if (Rule == nullptr || Class == nullptr) return;
    int const parent = House_Parent_Country_Index(this);

    std::vector<Entry> candidates;
    for (int i = 0; i < BuildingTypes.Count(); i++) {
        if (Is_Candidate(*this, BuildingTypes[i], parent))
            candidates.push_back({BuildingTypes[i], i, Is_Plug(BuildingTypes[i])});
    }
    std::vector<bool> used(candidates.size(), false);

    std::vector<Entry> order;
    // The yard enters only if it passed as a candidate, and it is marked so the passes below do
    // not add it again.
    if (BuildingTypeClass const* yard = First_Of(*this, Rule->BuildConst)) {
        for (size_t i = 0; i < candidates.size(); i++) {
            if (candidates[i].Type == yard) {
                order.push_back(candidates[i]);
                used[i] = true;
                break;
            }
        }
    }
    // The power plant is placed without the candidate test and without a mark, so when it is also
    // a candidate a later pass can add a second one.
    if (BuildingTypeClass const* power = First_Of(*this, Rule->BuildPower))
        order.push_back({power, Type_Index(power)});

    // The barracks and the war factory are looked at first in every pass.
    To_Front(candidates, used, First_Of(*this, Rule->BuildBarracks), 0);
    To_Front(candidates, used, First_Of(*this, Rule->BuildWeapons), 1);

    // Layers by prerequisite: what a pass adds meets prerequisites only from the next pass on.
    Presence present(BuildingTypes.Count());
    size_t committed = 0;
    // The yard placed above accounts for the one taken off. The cast comes before the subtraction:
    // with no candidates this gives -1 and the loop is skipped, where an unsigned 0 - 1 would wrap
    // to a huge number.
    int remaining = int(candidates.size()) - 1;
    while (remaining > 0) {
        // Commits just the entries added since the last pass. With yard and power committed, a
        // type needing only power joins in the first pass, and a type needing that one has to wait
        // for the second.
        for (; committed < order.size(); committed++) present.Commit(order[committed]);
        bool added = false;
        int plug = -1;
        for (size_t i = 0; i < candidates.size(); i++) {
            if (used[i]) continue;
            if (candidates[i].Plug) {
                plug = int(i);
                continue;
            }
            if (present.Met(candidates[i].Type)) {
                used[i] = true;
                order.push_back(candidates[i]);
                remaining--;
                added = true;
            }
        }
        if (added) continue;
        // A pass that added nothing and met no unused plug cannot do better next time, so the loop
        // ends and candidates with unmet prerequisites stay out of the plan. Each other round
        // lowers the remaining count, which keeps the loop finite.
        if (plug < 0) break;
        // The plug goes in without a test of its own prerequisites. The next pass commits it,
        // which may open types that were waiting for it.
        used[size_t(plug)] = true;
        order.push_back(candidates[size_t(plug)]);
        remaining--;
    }

    // Extra refineries somewhere after the first.
    if (BuildingTypeClass const* refinery = First_Of(*this, Rule->BuildRefinery)) {
#if TV2_EDITION_QM
        int const extra =
            Owned_By_Any(Rule->HarvesterUnit, parent)
                ? Held_Count(Per_Difficulty(Rule->AIExtraRefineries, Difficulty), "AIExtraRefineries")
                : Held_Count(Per_Difficulty(Rule->AISlaveMinerNumber, Difficulty) - 1, "AISlaveMinerNumber");
#else
        // Difficulty 0 adds two refineries, 1 adds one, and 2 or more adds none.
        int const extra = 2 - int(Difficulty);
#endif
        int first = -1;
        // Writing the test as i + 1 keeps an empty order from wrapping. It also leaves out the
        // last position, so a refinery standing there gets no copies.
        for (size_t i = 0; i + 1 < order.size() && first < 0; i++) {
            if (order[i].Type == refinery) first = int(i);
        }
        if (first >= 0) {
            // Taken by value, because the inserts below may move the vector's storage and would
            // leave a reference dangling.
            Entry const copy = order[size_t(first)];
            for (int n = 0; n < extra; n++) {
                int const j = Scen->RandomNumber(first, int(order.size()) - 1);
                // The draw starts at the first refinery and the copy goes one past the draw, so no
                // copy comes before the original. With the first at index 3, a draw of 5 puts the
                // copy at index 6. The range is worked out anew each time as the order grows.
                order.insert(order.begin() + (j + 1), copy);
            }
        }
    }

    // Defence placeholders never before the fifth position.
    int const side = Class->Side;
    TypeList<int> const* counts = nullptr;
    char const* key = "AlliedBaseDefenseCounts";
#if TV2_EDITION_QM
    // A side other than 0, 1 or 2 leaves the pointer null and gets no placeholders; in the other
    // edition each side but 1 uses the Allied counts. The key only names the entry when Held_Count
    // reports a value.
    if (side == 0) counts = &Rule->AlliedBaseDefenseCounts;
    if (side == 1) counts = &Rule->SovietBaseDefenseCounts;
    if (side == 2) counts = &Rule->ThirdBaseDefenseCounts;
    if (side == 2) key = "ThirdBaseDefenseCounts";
#else
    counts = side == 1 ? &Rule->SovietBaseDefenseCounts : &Rule->AlliedBaseDefenseCounts;
#endif
    if (side == 1) key = "SovietBaseDefenseCounts";
    int const defences = counts != nullptr ? Held_Count(Per_Difficulty(*counts, Difficulty), key) : 0;
    for (int n = 0; n < defences; n++) {
        // Too short a list for a draw from the fifth position on takes the placeholder at its end.
        if (order.size() < 4) {
            order.push_back({nullptr, -1});
            continue;
        }
        int const j = Scen->RandomNumber(3, int(order.size()) - 1);
        // The lowest draw is index 3, so the insert lands at index 4 or later and the first four
        // entries keep their places.
        order.insert(order.begin() + (j + 1), Entry{nullptr, -1});
    }

    // No node has a cell yet. Begin_Construction fills in the first one; the type index -1 carries
    // a placeholder into the plan.
    for (Entry const& entry : order) Base.Nodes.Add(BaseNodeClass(entry.Index, CELL_NONE));
}

void HouseClass::Ensure_Base_Nodes() {
    if (Multiplayer() && !IsHuman) Computer_Paranoid();
    // Only an empty plan is generated, so a plan already there, with its cells, survives repeated
    // calls. ScenarioInit is 0 just for the generation and then gets back the value it had, not a
    // fixed one.
    if (Base.Nodes.Count() == 0) {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        Make_Base_Nodes();
        ScenarioInit = was;
    }
}

void HouseClass::Begin_Construction() {
    if (Rule == nullptr) return;
    BuildingClass* yard = nullptr;
    // Runs from the end of the list, so with several yards on the map the last one listed becomes
    // the centre. Without a yard the function leaves before touching the centre or the plan.
    for (int i = Buildings.Count() - 1; i >= 0 && yard == nullptr; i--) {
        BuildingClass* const building = Buildings[i];
        if (building != nullptr && !building->IsInLimbo && Rule->BuildConst.Is_In_List(building->Class))
            yard = building;
    }
    if (yard == nullptr) return;
    Cell const cell = Location_Cell(yard->Location);
#if TV2_EDITION_QM
    BaseCenter = cell;
#else
    // The middle of the cell: column 5 becomes 5 * 256 + 128 = 1408, which Location_Cell turns
    // back into 5.
    BaseCenter = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
#endif
    if (Multiplayer() && !IsHuman) Computer_Paranoid();
    if (Base.Nodes.Count() == 0) {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        Make_Base_Nodes();
        ScenarioInit = was;
    }
    // Relies on the yard being the first node, where Make_Base_Nodes puts it when it is a
    // candidate.
    if (Base.Nodes.Count() > 0) Base.Nodes[0].Cell = cell;
    Base.Center = cell;
}

bool HouseClass::Can_Rebuild_Node(BaseNodeClass const& node) const {
#if !TV2_EDITION_QM
    if (!Multiplayer()) return true;
#endif
    // Placeholders have no type to judge, so this must come before the type is looked up.
    if (node.Type < 0) return true;
    if (node.Type >= BuildingTypes.Count()) return false;
    BuildingTypeClass const* const type = BuildingTypes[node.Type];
    if (type == nullptr) return false;
#if TV2_EDITION_QM
    // Stands before the session test on purpose of order: a building that both gathers and
    // receives resource is held to the per-difficulty number in single-player games too.
    if (type->ResourceGatherer && type->ResourceDestination)
        return Rule != nullptr && ResourceGatherers < Per_Difficulty(Rule->AISlaveMinerNumber, Difficulty);
    if (!Multiplayer()) return true;
#endif
    if (type->GetWeapon(0).WeaponType != nullptr) return true;
    if (type->Wall) {
        // A wall piece is worth replacing only while one of the eight neighbouring cells still
        // holds a building of this house.
        for (int f = 0; f < FACING_COUNT; f++) {
            BuildingClass const* const there = Map[Adjacent_Cell(node.Cell, FacingType(f))].Cell_Building();
            if (there != nullptr && there->House == this) return true;
        }
        return false;
    }
    if (type->PowerBonus < 1) {
        int const wait = Rule != nullptr ? Rule->AIRestrictReplaceTime : 0;
        // Types that give no power wait until the house has been left alone long enough; those
        // that give power fall through to true. With the last attack at frame 1000 and a wait of
        // 900, rebuilding is allowed from frame 1900 on. The sum is made in 64 bits so a large
        // wait cannot overflow.
        return (long long)Frame >= (long long)LastAttackFrame.Frame + wait;
    }
    return true;
}

void HouseClass::Invalidate_Base_Node_Position(BuildingClass* building) {
    if (Debug_Map || building == nullptr || building->Class == nullptr) return;
    Cell const cell = Location_Cell(building->Location);
    int const type = Type_Index(building->Class);
    int found = -1;
    for (int i = 0; i < Base.Nodes.Count() && found < 0; i++) {
        // Both type and cell must match, so a building put up outside the plan changes nothing.
        if (Base.Nodes[i].Type == type && Base.Nodes[i].Cell == cell) found = i;
    }
    if (found < 0) return;
    for (int i = 0; i < Base.Nodes.Count(); i++) {
        // Other nodes planned on the same cell lose their position but keep their type and their
        // place in the order; the matched node keeps the cell.
        if (i != found && Base.Nodes[i].Cell == cell) Base.Nodes[i].Cell = CELL_NONE;
    }
    if (building->Class->IsBaseDefense && Multiplayer()) {
        // A lost defence turns back into the kind of placeholder Make_Base_Nodes inserts, so its
        // turn in the order remains without binding it to the old type or site.
        Base.Nodes[found].Type = -1;
        Base.Nodes[found].Cell = CELL_NONE;
    }
}

void HouseClass::Recall_Units_To_Base() {
    Cell const centre = Base_Cell(*this);
    if (centre == CELL_NONE) return;
    Cell const free = Foot_Nearby(centre, -1, 4);
    if (free == CELL_NONE) return;
    // One cell further on both axes than the cell the 4 by 4 search returned: (20, 30) gives (21,
    // 31). All recalled units get this same goal.
    Cell const goal(short(free.X + 1), short(free.Y + 1));
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || techno->House != this) continue;
        RTTIType const kind = techno->Fetch_RTTI();
        if (kind == RTTI_BUILDING || kind == RTTI_AIRCRAFT) continue;
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        // Units that can deploy into a construction yard are left to go on with what they are
        // doing.
        if (type != nullptr && type->DeploysInto != nullptr && type->DeploysInto->ConstructionYard) continue;
        techno->Assign_Destination(&Map[goal], true);
        techno->Assign_Archive_Target(nullptr);
        techno->QueueMission(MISSION_MOVE, false);
    }
}

#if TV2_EDITION_QM
void HouseClass::Offset_Base_Nodes(Cell const& delta) {
    for (int i = Base.Nodes.Count() - 1; i >= 0; i--) Base.Nodes[i].Offset_Cell(delta);
}
#endif

// The index names the naval yard's node. On success that node gets a water cell and may move back
// behind inserted nodes; on failure it is deleted. Either way a node index the caller kept from
// before may now name another node.
void HouseClass::Plan_Naval_Yard_Path(int index) {
    if (index < 0 || index >= Base.Nodes.Count()) return;
    int const side = Class != nullptr ? Class->Side : -1;
    auto fail = [&]() {
        Base.Nodes.Delete_Index(index);
        NavalSiteAvailable = false;
    };

    Cell const centre = Base_Cell(*this);
    int const zone = Map.Get_Cell_Zone(&centre, MZONE_NORMAL, false);
    Cell const start = Foot_Nearby(centre, zone, 1);

    int water = -1;
    // The call also fills in the zone number that the search for water cells below is limited to.
    if (Map.Find_Largest_Water_Zone(&water) < 3000) return fail();

    BuildingTypeClass const* const yard =
        Rule != nullptr ? First_Of_Side(Rule->BuildNavalYard, side) : nullptr;
    // One cell is added to each dimension, so a yard 4 wide asks for 5. Without a yard type for
    // the side, a single cell is enough.
    int const width = yard != nullptr ? yard->Width() + 1 : 1;
    int const height = yard != nullptr ? yard->Height(false) + 1 : 1;
    DynamicVectorClass<Cell> cells;
    Map.Find_Water_Cells_Around(&centre, 25, 30, MZONE_WATER, water, &cells, width, height);
    if (cells.Count() == 0) return fail();

    // Nearest by straight walk first; equal costs keep their collected order.
    struct Ranked {
        Cell Where;
        int Cost;
    };
    std::vector<Ranked> ranked;
    for (int k = 0; k < cells.Count(); k++) {
        Cell const landing = Foot_Nearby(cells[k], zone, 1);
        ranked.push_back(
            {cells[k], Search.Test_Cell_Walk(centre, landing, nullptr, false, false, MZONE_NORMAL)});
    }
    for (size_t i = 1; i < ranked.size(); i++) {
        Ranked const moving = ranked[i];
        size_t j = i;
        // The strict comparison is what keeps ties in order; with >= two sites of equal cost would
        // change places.
        for (; j > 0 && ranked[j - 1].Cost > moving.Cost; j--) ranked[j] = ranked[j - 1];
        ranked[j] = moving;
    }

    // The path search takes a unit, so a temporary harvester is made below. Its type is checked
    // first, because a failure here needs no clean-up, while any exit after the unit exists has to
    // remove it.
    int const harvester = UnitTypeClass::From_Name("HARV");
    if (harvester < 0 || harvester >= UnitTypes.Count() || UnitTypes[harvester] == nullptr) return fail();
    UnitClass* const scout = new UnitClass(UnitTypes[harvester], this);
    scout->Unlimbo(Coord(start.X * 256 + 128, start.Y * 256 + 128, 0), DirType{0, 0});
    enum { PATH_ROOM = 64 };
    FacingType facings[PATH_ROOM];
    std::vector<FacingType> steps;
    Cell water_cell = CELL_NONE;
    for (Ranked const& candidate : ranked) {
        Cell const landing = Foot_Nearby(candidate.Where, zone, 1);
        if (landing == CELL_NONE) continue;
        PathStruct const* const path = Search.Find_Path(start, landing, scout, facings, PATH_ROOM);
        // The path holds its start cell too: its steps are one fewer than its cells.
        if (path == nullptr || path->Length - 1 >= 26) continue;
        for (int s = 0; s < path->Length - 1 && s < PATH_ROOM && facings[s] >= 0 && facings[s] < FACING_COUNT;
             s++)
            steps.push_back(facings[s]);
        // The first site that passes is taken, and leaving the loop keeps the steps of a second
        // path from being appended to the first.
        water_cell = candidate.Where;
        break;
    }
    // The scout comes off the map and is deleted before the result is tested, so neither outcome
    // leaves it behind.
    scout->Limbo();
    delete scout;
    if (water_cell == CELL_NONE) return fail();

    // The row starts at the last step that is still inside the house's reserved area.
    unsigned const bit = ID >= 0 && ID < 32 ? 1u << ID : 0u;
    // Turns the facings back into cells. Index 0 is the start and index s the cell after s steps,
    // so there is one more cell than steps.
    std::vector<Cell> reached(1, start);
    for (FacingType facing : steps) reached.push_back(Adjacent_Cell(reached.back(), facing));
    size_t last_inside = 0;
    for (size_t s = 0; s < reached.size(); s++) {
        // Keeps the last match instead of stopping at the first cell outside, since a path may
        // leave the area and enter it again. A house ID outside 0 to 31 has no bit, and the row
        // then counts from the start cell.
        if ((Map[reached[s]].BaseAreaHouses & bit) != 0) last_inside = s;
    }
    BuildingTypeClass const* const dummy = Rule != nullptr ? First_Of_Side(Rule->BuildDummy, side) : nullptr;
    int const dummy_type = dummy != nullptr ? Type_Index(dummy) : -1;
    int at = index;
    // Every fourth cell gets a building, and the final cell of the path is left free. With 20
    // cells and the last inside at 5, the nodes go to cells 7, 11 and 15; 19 is the final cell and
    // ends the loop.
    for (size_t s = last_inside + 2; s + 1 < reached.size(); s += 4) {
        Base.Nodes.Insert(at++, BaseNodeClass(dummy_type, reached[s]));
    }
    // Each insert pushed the yard's node one further, and at moved along with it. From index 6
    // with three inserts, the yard is now at 9.
    Base.Nodes[at].Cell = water_cell;
}

BuildingClass* HouseClass::Find_Building(BuildingTypeClass const* type, int zone) const {
    int const index = Type_Index(type);
    // The owned count answers first and saves the walk through the buildings when there are none
    // of the type; a null type ends here as well.
    if (index < 0 || Counters[COUNTER_OWNED].Value(index) <= 0) return nullptr;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->IsInLimbo || Type_Index(building->Class) != index) continue;
        // A zone of -1 accepts the first match anywhere; otherwise the building's centre decides
        // which zone it belongs to.
        if (zone == -1 || Which_Zone(building->Center_Coord()) == ZoneType(zone)) return building;
    }
    return nullptr;
}

Coord HouseClass::Find_Build_Location(BuildingClass*) const {
    return COORD_NONE;
}
