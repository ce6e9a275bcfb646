// The cell's occupier chains and infantry positions, and the questions movement and placement ask
// of one cell: may it be entered, may a building stand on it, may a tunneller dig here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/foot.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"

namespace {

// The low five bits stand for infantry positions, where bit n belongs to spot n, as Is_Spot_Free
// tests them. The same bytes are masked with plain numbers further down: 0x3F covers infantry and
// units together.
enum : unsigned {
    OCCUPY_INFANTRY = 0x1F,
    OCCUPY_UNIT = 0x20,
    OCCUPY_OTHER = 0x40,
    OCCUPY_BUILDING = 0x80,
};

// Each row lists the other spots in the order they are tried once the wanted one, the row's
// number, is taken. Entries 0 and 1 are passed over by Closest_Free_Spot, so row 3 tries spot 4
// and then 2.
int const Sequence[5][4] = {{1, 2, 3, 4}, {0, 2, 3, 4}, {0, 1, 4, 3}, {0, 1, 4, 2}, {0, 2, 3, 1}};
// Used when the wanted place is spot 0, which has no order of its own: the four rotations start
// the search at different spots, and one is drawn at random.
int const Alternate[4][4] = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 1, 2, 3}};

// Whether a building type turns into the overlay of that index.
bool Is_Overlay(OverlayTypeClass const* overlay, int index) {
    return overlay != nullptr && overlay->Fetch_Heap_ID() == index;
}

// The squares are formed as doubles because those of large distances would not fit an int. The
// root is cut to a whole number.
int Truncated_Distance(int dx, int dy) {
    return int(fastmath::sqrt(double(dx) * dx + double(dy) * dy));
}

bool Is_Infantry(ObjectClass const* object) {
    return object->Fetch_RTTI() == RTTI_INFANTRY;
}

// Infantry keep their position bits themselves; every other kind marks the cell.
bool Occupies_Cells(ObjectClass const* object) {
    return !Is_Infantry(object) && object->Occupies_Cells();
}

// A chain this long is indexed: thousands of vehicles in one cell would otherwise be walked on
// each question of its building or tree, every frame. Short chains are walked, as they are
// cheaper to walk than to look up.
constexpr int CROWD = 16;

// The buildings and terrain objects of a crowded chain, each in chain order. Buildings join at the
// tail and every other kind at the head, so their order among their own kind is known without the
// rest of the chain. Kept by Occupy_Down and Occupy_Up, the only edits of a chain; a cell made,
// loaded or destroyed drops its entry.
struct Fixtures {
    std::vector<ObjectClass*> buildings, terrain;
};
// Entry 0 holds the ground chains and entry 1 the alternate ones. The key is the cell's address,
// so a cell that goes away must drop its entry before another can take the same address.
std::unordered_map<CellClass const*, Fixtures> Crowded[2];

// The empty test spares the lookup while no cell is crowded. The pointer stays good until the
// entry is erased, since an unordered_map does not move its elements when it grows.
Fixtures* Crowd_Of(CellClass const* cell, bool alt) {
    auto& table = Crowded[alt ? 1 : 0];
    if (table.empty()) return nullptr;
    auto const found = table.find(cell);
    return found != table.end() ? &found->second : nullptr;
}

void Drop_From(Fixtures& crowd, ObjectClass const* object) {
    // Both lists are searched because the kind is not asked: the object may be on its way out, and
    // only its address is compared.
    for (auto* list : {&crowd.buildings, &crowd.terrain})
        list->erase(std::remove(list->begin(), list->end(), object), list->end());
}

// A building covers several cells but has one location, so each covered cell is marked through its
// own centre. Other objects are marked where they stand.
Coord Occupy_Bit_Coord(CellClass const& cell, ObjectClass const* object) {
    if (object->Fetch_RTTI() != RTTI_BUILDING) return object->Location;
    Coord centre = cell.Center_Coord();
    centre.Z = 0;
    return centre;
}

// Null comes back for no object and for any object that is not a building, so the result of a cell
// query can be passed straight in.
BuildingTypeClass const* Building_Type(ObjectClass const* object) {
    if (object == nullptr || object->Fetch_RTTI() != RTTI_BUILDING) return nullptr;
    return static_cast<BuildingTypeClass const*>(object->Class_Of());
}

} // namespace

// ---- Occupiers and sub-positions ----

void CellClass::Occupy_Down(ObjectClass* object, bool alt) {
    // Buildings go to the tail of the chain and everything else to the head. An object that is
    // refused because it is already listed is still revealed and still sets its bits.
    if (object == nullptr) return;
    ObjectClass*& head = alt ? AltOccupierPtr : OccupierPtr;
    RTTIType const kind = object->Fetch_RTTI();
    bool joined = false;
    // A building entering an empty chain takes the other branch, where head and tail are the same
    // place.
    if (kind == RTTI_BUILDING && head != nullptr) {
        ObjectClass* last = head;
        bool listed = last == object;
        while (last->NextObject != nullptr) {
            last = last->NextObject;
            if (last == object) listed = true;
        }
        if (listed) {
            Log_Once_Loop_Refusal(object);
        } else {
            last->NextObject = object;
            object->NextObject = nullptr;
            joined = true;
        }
    } else if (head == nullptr || head->NextObject != object) {
        // Inserting an object that is already listed would close a loop in the chain.
        bool listed = false;
        for (ObjectClass* at = head; at != nullptr; at = at->NextObject) {
            if (at == object) listed = true;
        }
        if (listed) {
            Log_Once_Loop_Refusal(object);
        } else {
            object->NextObject = head;
            head = object;
            joined = true;
        }
    }
    // The index changes only when the chain did. Adding buildings at the back and terrain at the
    // front repeats the chain's own order, which Cell_Find_Object relies on for its first match.
    if (Fixtures* crowd = joined ? Crowd_Of(this, alt) : nullptr) {
        if (kind == RTTI_BUILDING) crowd->buildings.push_back(object);
        if (kind == RTTI_TERRAIN) crowd->terrain.insert(crowd->terrain.begin(), object);
    }

    HouseClass* player = PlayerPtr;
    Coord const centre = Center_Coord();
    // In a normal game the object is revealed only if the player can see the cell; in other
    // sessions it is revealed at once.
    if (Session.Type != GAME_NORMAL || !(Map.Is_Shrouded(centre) || Is_Fogged())) object->Revealed(player);

    if (!Occupies_Cells(object)) return;
    object->Set_Occupy_Bit(Occupy_Bit_Coord(*this, object));
}

void CellClass::Log_Once_Loop_Refusal(ObjectClass const* object) {
    static bool said = false;
    // The flag is shared by all cells, so a fault repeated every frame writes one message in the
    // whole run.
    if (said) return;
    said = true;
    ObjectTypeClass const* type = object->Class_Of();
    std::fprintf(stderr, "occupy-down: %s is already in the chain of cell %d,%d\n",
                 type != nullptr ? type->ID_Name() : "object", CellID.X, CellID.Y);
}

void CellClass::Occupy_Up(ObjectClass* object, bool alt) {
    if (object == nullptr) return;
    ObjectClass*& head = alt ? AltOccupierPtr : OccupierPtr;
    ObjectClass* before = nullptr;
    // The walk keeps the previous link so that the object can be cut out, or the head moved on if
    // it stood first.
    for (ObjectClass* at = head; at != nullptr; before = at, at = at->NextObject) {
        if (at != object) continue;
        if (before != nullptr)
            before->NextObject = object->NextObject;
        else
            head = object->NextObject;
        // The cleared link keeps the object from dragging the rest of this chain along into the
        // next cell it joins.
        object->NextObject = nullptr;
        break;
    }
    // By address: an object leaving from its destructor no longer answers its kind. Also when it
    // was not found: one unlinked by an announcement of its end is still indexed.
    if (Fixtures* crowd = Crowd_Of(this, alt)) Drop_From(*crowd, object);
    if (!Occupies_Cells(object)) return;
    object->Clear_Occupy_Bit(Occupy_Bit_Coord(*this, object));
}

// The answer is the first object of that kind in chain order, or null outside a running game. A
// crowded cell answers from its index for buildings and terrain; other kinds are found by walking.
ObjectClass* CellClass::Cell_Find_Object(RTTIType kind, bool alt) const {
    if (!GameActive) return nullptr;
    bool const fixture = kind == RTTI_BUILDING || kind == RTTI_TERRAIN;
    auto const first_of = [kind](Fixtures const& crowd) {
        auto const& list = kind == RTTI_BUILDING ? crowd.buildings : crowd.terrain;
        return list.empty() ? nullptr : list.front();
    };
    if (fixture) {
        // An existing index is final: an empty list means there is none, and the chain is not
        // walked to make sure.
        if (Fixtures const* crowd = Crowd_Of(this, alt)) return first_of(*crowd);
    }
    ObjectClass* const head = alt ? AltOccupierPtr : OccupierPtr;
    int walked = 0;
    for (ObjectClass* at = head; at != nullptr; at = at->NextObject) {
        if (at->Fetch_RTTI() == kind) return at;
        // The index is built at the sixteenth object that does not match, and only if more follow.
        // A chain of exactly sixteen is simply walked to its end.
        if (fixture && ++walked == CROWD && at->NextObject != nullptr) {
            Fixtures& crowd = Crowded[alt ? 1 : 0][this];
            crowd = Fixtures{};
            // This goes over the chain again from the head, so that both kinds are indexed in
            // chain order whichever of them was asked for.
            for (ObjectClass* each = head; each != nullptr; each = each->NextObject) {
                RTTIType const each_kind = each->Fetch_RTTI();
                if (each_kind == RTTI_BUILDING) crowd.buildings.push_back(each);
                if (each_kind == RTTI_TERRAIN) crowd.terrain.push_back(each);
            }
            return first_of(crowd);
        }
    }
    return nullptr;
}

// This serves an object that leaves its chain by another way than Occupy_Up. Its cells are not
// known here, so the index of every crowded cell is cleared of it.
void CellClass::Crowded_Chain_Unlinked(ObjectClass const* object) {
    for (auto& table : Crowded)
        for (auto& [cell, crowd] : table) Drop_From(crowd, object);
}

// A null cell clears both tables at once. For a single cell, forgetting does no harm to the
// answers, as the index is built again when a long chain is next searched.
void CellClass::Forget_Crowded_Chains(CellClass const* cell) {
    for (auto& table : Crowded) {
        if (cell == nullptr)
            table.clear();
        else if (!table.empty())
            table.erase(cell);
    }
}

// The cast rests on Cell_Find_Object having matched the kind. Only the ground chain is asked.
BuildingClass* CellClass::Cell_Building() const {
    return static_cast<BuildingClass*>(Cell_Find_Object(RTTI_BUILDING, false));
}

UnitClass* CellClass::Cell_Unit(bool alt) const {
    return static_cast<UnitClass*>(Cell_Find_Object(RTTI_UNIT, alt));
}

AircraftClass* CellClass::Cell_Aircraft(bool alt) const {
    return static_cast<AircraftClass*>(Cell_Find_Object(RTTI_AIRCRAFT, alt));
}

InfantryClass* CellClass::Cell_Infantry(bool alt) const {
    return static_cast<InfantryClass*>(Cell_Find_Object(RTTI_INFANTRY, alt));
}

TerrainClass* CellClass::Cell_Terrain(bool alt) const {
    return reinterpret_cast<TerrainClass*>(Cell_Find_Object(RTTI_TERRAIN, alt));
}

// The techno whose centre lies nearest to the offset wins; between equals the one earlier in the
// chain stays, as only a smaller distance replaces it.
TechnoClass* CellClass::Cell_Techno(Point2D const& offset, bool alt, TechnoClass const* exclude) const {
    TechnoClass* best = nullptr;
    int best_distance = 0;
    for (ObjectClass* at = alt ? AltOccupierPtr : OccupierPtr; at != nullptr; at = at->NextObject) {
        if (!at->Is_Techno_Kind() || at == exclude) continue;
        Coord const centre = at->Center_Coord();
        // Positions are compared within the cell, by the low byte of the coordinate, and each step
        // of the offset counts as 7. A centre at 128 and an offset of 10 are 128 - 70 = 58 apart
        // on that axis.
        int const d = Truncated_Distance((centre.X & 0xFF) - 7 * offset.X, (centre.Y & 0xFF) - 7 * offset.Y);
        if (best == nullptr || d < best_distance) {
            best = static_cast<TechnoClass*>(at);
            best_distance = d;
        }
    }
    return best;
}

// Aircraft come first, then the nearest techno, then terrain. The alt flag reaches only the techno
// search; the other two look at the ground chain.
ObjectClass* CellClass::Cell_Object(Point2D const& offset, bool alt) const {
    if (GameActive) {
        if (AircraftClass* aircraft = Cell_Aircraft(false)) return aircraft;
    }
    if (TechnoClass* techno = Cell_Techno(offset, alt)) return techno;
    if (GameActive) return Cell_Find_Object(RTTI_TERRAIN, false);
    return nullptr;
}

// A point less than 60 from the centre gives 0, and so does the quarter where both x and y are
// low. The other quarters give 2, 3 and 4, and 1 does not occur. The point (200, 60) is about 99
// from the centre, with x high and y low, so it gives 2.
int CellClass::Spot_Index(Coord const& coord) {
    int const x = coord.X & 0xFF;
    int const y = coord.Y & 0xFF;
    if (Truncated_Distance(x - 128, y - 128) < 60) return 0;
    if (x > 128 && y <= 128) return 2;
    if (x <= 128 && y > 128) return 3;
    if (x > 128 && y > 128) return 4;
    return 0;
}

bool CellClass::Is_Spot_Free(int spot, bool alt) const {
    // Spots 0 and 1 are refused whatever the bits say, so one level of a cell offers three places.
    if (spot < 2 || spot > 4) return false;
    unsigned const bits = alt ? AltOccupationFlags : OccupationFlags;
    return (bits & (1u << spot)) == 0;
}

// With any set, the wanted place comes back without a look at who stands there. Otherwise the
// result is a free spot, or COORD_NONE when the cell is closed or full.
Coord CellClass::Closest_Free_Spot(Coord const& coord, bool any, bool alt, bool from_centre) const {
    int spot = Spot_Index(coord);
#if !TV2_EDITION_QM
    from_centre = false;
#endif
    Coord const base = from_centre ? Center_Coord() : coord;
    // Clearing the low byte gives the cell's corner, to which the spot's own offset is added: 700
    // becomes 512.
    int const origin_x = base.X & ~0xFF;
    int const origin_y = base.Y & ~0xFF;
    if (any) {
        return Coord(origin_x + StoppingCoordAbs[spot].X, origin_y + StoppingCoordAbs[spot].Y,
                     base.Z + StoppingCoordAbs[spot].Z);
    }
    unsigned const bits = alt ? AltOccupationFlags : OccupationFlags;
    if (bits & OCCUPY_UNIT) return COORD_NONE;
    // An open gate is the one thing carrying this bit that lets infantry in.
    if (OccupationFlags & OCCUPY_OTHER) {
        BuildingClass* building = GameActive ? Cell_Building() : nullptr;
        BuildingTypeClass const* type = Building_Type(building);
        if (type == nullptr || !type->Gate || !building->Is_Gate_Open()) return COORD_NONE;
    }
    if (!(spot >= 2 && Is_Spot_Free(spot, alt))) {
        // Starting from spot 0 takes one number from the scenario's generator, so an extra or
        // dropped call shifts every draw after it.
        int const* row = spot == 0 ? Alternate[Scen->RandomNumber(0, 3)] : Sequence[spot];
        spot = -1;
        for (int i = 0; i < 4; i++) {
            if (row[i] >= 2 && Is_Spot_Free(row[i], alt)) {
                spot = row[i];
                break;
            }
        }
        if (spot < 0) return COORD_NONE;
    }
    // The height is taken at the coordinate asked for, not at the spot chosen; on the bridge its
    // height is added.
    int z = Map.Get_Height_GL(coord);
    if (alt) z += BRIDGE_LEPTON_HEIGHT;
    return Coord(origin_x + StoppingCoordAbs[spot].X, origin_y + StoppingCoordAbs[spot].Y, z);
}

void CellClass::Incoming(Coord const& threat, bool forced, bool nokidding, bool alt) {
    ObjectClass* head = alt ? AltOccupierPtr : OccupierPtr;
    bool everyone = false;
    // One elite among the occupants makes them all scatter. With nokidding everybody scatters
    // anyway, so the search is skipped.
    if (!nokidding) {
        for (ObjectClass* at = head; at != nullptr; at = at->NextObject) {
            if (at->Is_Techno_Kind() && static_cast<TechnoClass*>(at)->Is_Elite()) everyone = true;
        }
    }
    // The occupants relink while they scatter: each one of the chain at the start is asked once.
    DynamicVectorClass<ObjectClass*> copy;
    for (ObjectClass* at = head; at != nullptr; at = at->NextObject) copy.Add(at);
    for (int i = 0; i < copy.Count(); i++) {
        ObjectClass* object = copy[i];
        bool scatter = nokidding || everyone || (Rule != nullptr && Rule->PlayerScatter);
        // The rest scatter one by one, for having the ability or for an owner whose IQ reaches the
        // rule's threshold.
        if (!scatter && object->Is_Techno_Kind()) {
            TechnoClass* techno = static_cast<TechnoClass*>(object);
            if (techno->Has_Ability(ABILITY_SCATTER)) scatter = true;
            HouseClass const* owner = techno->Owner_HouseClass();
            if (owner != nullptr && Rule != nullptr && owner->Static.IQ >= Rule->Scatter) scatter = true;
        }
        if (scatter) object->Scatter(threat, forced, nokidding);
    }
}

void CellClass::Adjust_Threat(HousesType house, int amount) {
    // A house index outside the list leaves own null; nobody is then passed over as owner or ally,
    // and every house takes the amount.
    HouseClass* own = (house >= 0 && house < Houses.Count()) ? Houses[house] : nullptr;
    int const region = Map.Cell_Region(CellID);
    // The region indexes a square table in each house, so one outside it is dropped here.
    if (region < 0 || region >= HouseClass::THREAT_REGIONS_ACROSS * HouseClass::THREAT_REGIONS_ACROSS) return;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* other = Houses[i];
        if (other == nullptr || other == own) continue;
#if TV2_EDITION_QM
        if (own != nullptr && other->Is_Ally(own)) continue;
#else
        if (own != nullptr && other->Is_Ally(own) && other->Is_Human_Player()) continue;
#endif
        other->Adjust_Threat(region, amount);
    }
}

// Bit n is set when the neighbour at facing n lies in the same house's base area. Neighbours at
// facings 0 and 2 alone give 1 + 4 = 5, and 0 means an isolated cell. All bits set is the answer
// for a cell outside the area.
unsigned CellClass::Occupation_Mask(HousesType house) const {
    // The house number becomes a shift in a 32-bit mask, so larger numbers have no bit to test.
    if (house < 0 || house >= 32) return 0xFFFFFFFFu;
    unsigned const bit = 1u << house;
    if (!(BaseAreaHouses & bit)) return 0xFFFFFFFFu;
    unsigned mask = 0;
    for (int facing = 0; facing < 8; facing++) {
        if (Adjacent_Cell(FacingType(facing)).BaseAreaHouses & bit) mask |= 1u << facing;
    }
    return mask;
}

// A cell holds one jumpjet at a time. Another is refused until the claim is given up by a call
// with null, while the holder may claim again.
bool CellClass::TryAssignJumpjet(FootClass* jumpjet) {
    if (jumpjet != nullptr) {
        if (Jumpjet != nullptr && Jumpjet != jumpjet) return false;
        Jumpjet = jumpjet;
#if TV2_EDITION_QM
        if (jumpjet->Is_Foot_Kind()) jumpjet->Jumpjet_OccupyCell(CellID);
#endif
        return true;
    }
#if TV2_EDITION_QM
    // The holder is told it has no cell before the pointer is cleared, as afterwards there is
    // nobody left to tell.
    if (Jumpjet != nullptr && Jumpjet->Is_Foot_Kind()) Jumpjet->Jumpjet_OccupyCell(CELL_NONE);
#endif
    Jumpjet = nullptr;
    return true;
}

bool CellClass::Is_Occupied_Besides_Building() const {
    if (CoverCount == 0) return false;
    // A single cover together with a building in the cell is taken as that building's own, so the
    // cell does not count as occupied besides it.
    if (GameActive && Cell_Building() != nullptr && CoverCount == 1) return false;
    return true;
}

// A building adds its full height and settles the answer. Otherwise any techno adds 85, once,
// however many stand there.
int CellClass::Occupier_Height() const {
    int const height = Get_Height(Point2D{128, 128});
    if (GameActive) {
        if (BuildingClass* building = Cell_Building()) {
            ObjectTypeClass const* type = building->Class_Of();
            return height + (type != nullptr ? type->Lepton_Dimensions().Z : 0);
        }
    }
    for (ObjectClass* at = OccupierPtr; at != nullptr; at = at->NextObject) {
        if (at->Is_Techno_Kind()) return height + 85;
    }
    return height;
}

void CellClass::Force_New_Slope_For_Occupiers() {
    int count = 0;
    // At most ten occupants are set on the new slope. All of them are put on the ground, but only
    // units and aircraft are told the slope.
    for (ObjectClass* at = OccupierPtr; at != nullptr && count < 10; at = at->NextObject, count++) {
        at->Set_Height_AGL(0);
        RTTIType const kind = at->Fetch_RTTI();
        if (kind == RTTI_UNIT || kind == RTTI_AIRCRAFT)
            static_cast<FootClass*>(at)->Force_New_Slope(SlopeIndex);
    }
}

FacingType CellClass::Bounce_Direction(Coord const& coord) const {
    // The table is read by row dy + 1 and column dx + 1. If this cell lies one to the right of the
    // coordinate's cell, dx is 1 and dy is 0, and the facing is 2. The coordinate's own cell gives
    // -1.
    static int const facing_lookup[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    Cell const other(short(coord.X / 256), short(coord.Y / 256));
    int const dx = CellID.X - other.X;
    int const dy = CellID.Y - other.Y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return FACING_NONE;
    int const d = facing_lookup[dy + 1][dx + 1];
    if (dx == 0 || dy == 0) return FacingType(d);
    CellClass const& o = Map[other];
    bool const a = Map[Cell(short(other.X + dy), other.Y)].Level >= o.Level + 2;
    bool const b = Map[Cell(other.X, short(other.Y + dx))].Level >= o.Level + 2;
    // On a diagonal, one side cell standing at least two levels higher turns the direction by one
    // step. Adding 7 and masking steps back without going negative: facing 0 becomes 7. With both
    // or neither high, the diagonal stays.
    if (!a && b) return FacingType((d + 1) & 7);
    if (a && !b) return FacingType((d + 7) & 7);
    return FacingType(d);
}

// One number is drawn from the scenario's generator, and its low byte picks one of 256 directions;
// the distance is always used in full.
Coord Coord_Scatter(Coord const& coord, int distance, bool lock) {
    int const r = Scen->RandomNumber();
    // The step of 256 spreads the byte over a 16-bit circle, and the short folds its upper half to
    // negative angles: 200 * 256 = 51200 becomes -14336.
    int const direction = short((r & 0xFF) * 256);
    double const angle = (direction - 16383) * -(360.0 / 65534.0) * M_PI / 180.0;
    int x = int(coord.X + std::cos(angle) * distance);
    int y = int(coord.Y - std::sin(angle) * distance);
    // A point beyond the 512 by 512 cells falls back to the starting coordinate.
    if (x / 256 < 0 || x / 256 > 511 || y / 256 < 0 || y / 256 > 511) {
        x = coord.X;
        y = coord.Y;
    }
    if (lock) {
        // Locking moves the point to the middle of its cell: 700 becomes 512 + 128 = 640. This
        // also applies to a point that has just fallen back.
        x = (x & ~0xFF) | 0x80;
        y = (y & ~0xFF) | 0x80;
    }
    return Coord(x, y, coord.Z);
}

Coord Adjacent_Coord_With_Height(Coord const& coord, FacingType facing) {
    Coord next = coord;
    if (facing >= 0 && facing < 8) {
        next.X += AdjacentPoint[facing].X;
        next.Y += AdjacentPoint[facing].Y;
    }
    // The height above the ground is kept, not the absolute height. A point at 300 over ground at
    // 200 moves to 350 where the next ground is 250. A facing outside 0 to 7 leaves the coordinate
    // as it was.
    next.Z = coord.Z + Map.Get_Height_GL(next) - Map.Get_Height_GL(coord);
    return next;
}

void CellClass::Shimmer() {
    for (ObjectClass* at = OccupierPtr; at != nullptr; at = at->NextObject) at->Do_Shimmer();
}

// ---- Entry and building tests ----

bool CellClass::Is_Clear_To_Move(SpeedType speed, bool ignore_infantry, bool ignore_vehicles, int zone,
                                 MZoneType mzone, int level, bool bridge) const {
    // Flyers pass before any other test. The rest must meet each test in turn: the zone, the
    // level, the occupation bits, a wall overlay and last the cost of the land.
    if (speed == SPEED_WINGED) return true;
    if (zone != -1 && Map.Get_Cell_Zone(&CellID, mzone, bridge) != zone) return false;
    bool const deck = (Flags & FLAG_BRIDGE_HERE) != 0;
    bool upper;
    // With -1 the bridge deck is taken wherever there is one. A given level must fit exactly: a
    // bridge cell at level 2 has its deck at 6 and its ground at 2, and any other level is
    // refused.
    if (level == -1) {
        upper = deck;
    } else if (level == Level) {
        if (deck && !bridge) return false;
        upper = false;
    } else if (deck && level == Level + 4) {
        upper = true;
    } else {
        return false;
    }
    unsigned bits = upper ? AltOccupationFlags : OccupationFlags;
    // The mask 0xE0 drops the five infantry bits, and 0x5F drops the bits 0x20 and 0x80. What is
    // left must be zero.
    if (ignore_infantry) bits &= 0xE0;
    if (ignore_vehicles) bits &= 0x5F;
    if (bits != 0) return false;
    int land = Land;
    if (OverlayTypeIndex != OVERLAY_NONE && OverlayTypeIndex >= 0 &&
        OverlayTypeIndex < OverlayTypes.Count() && OverlayTypes[OverlayTypeIndex]->IsWall) {
        // The movement zone becomes one bit so that it can be looked up in a mask; a zone outside
        // 0 to 31 has no bit and matches none.
        unsigned const zone_bit = (mzone >= 0 && mzone < 32) ? (1u << mzone) : 0;
#if TV2_EDITION_QM
        if (mzone > 12) return false;
        unsigned const passing = 0x110C;
#else
        if (mzone > 8 && !(mzone < 32 && (0x10Cu & zone_bit))) return false;
        unsigned const passing = 0x10C;
#endif
        // The mask 0x10C admits zones 2, 3 and 8, and 0x110C adds zone 12. Zones 1 and 4, the mask
        // 0x12, pass only a wall that can be crushed. For those that pass, the cell counts as
        // clear land.
        if (passing & zone_bit) {
            land = LAND_CLEAR;
        } else if ((0x12u & zone_bit) && OverlayTypes[OverlayTypeIndex]->Crushable) {
            land = LAND_CLEAR;
        } else {
            return false;
        }
    }
    // On the deck the land below does not matter, but the wall test above has already applied.
    if (upper) return true;
    if (land < 0 || land >= LAND_COUNT || speed < 0 || speed >= SPEED_COUNT) return false;
    return Ground[land].Cost[speed] != 0.0f;
}

// The type's own demands on occupants come first, then the map bounds, then the overlay, and last
// the land. While a scenario is being set up every cell is accepted.
bool CellClass::Is_Clear_To_Build(SpeedType speed, BuildingTypeClass const* type, HouseClass* house) const {
    if (ScenarioInit) return true;
    if (type != nullptr) {
        if (type->LaserFence) {
            if (GameActive && (Cell_Building() != nullptr || Cell_Terrain() != nullptr)) return false;
        } else if (type->LaserFencePost || type->Gate) {
            ObjectClass* there = Cell_Object(Point2D{0, 0});
            if (there != nullptr) {
                // A fence post or gate may take the place of a laser fence section of the same
                // house; anything else found in the cell refuses it.
                BuildingTypeClass const* there_type = Building_Type(there);
                if (there_type == nullptr || !there_type->LaserFence ||
                    static_cast<TechnoClass*>(there)->Owner_HouseClass() != house) {
                    return false;
                }
            }
            // Only the infantry and unit bits count here. Asking for the building bits too would
            // refuse the fence section that was just allowed.
            if (OccupationFlags & 0x3F) return false;
        } else if (type->ToTile != nullptr) {
            if (Is_Valid_Tile_Type(IsoTileTypeIndex) && !IsometricTileTypes[IsoTileTypeIndex]->IsMorphable)
                return false;
            if (GameActive && Cell_Building() != nullptr) return false;
        } else {
            if (Cell_Object(Point2D{0, 0}) != nullptr || (OccupationFlags & 0x3F)) return false;
        }
    }
    // With Debug_Map on, the whole radar area is open to building; otherwise only the local part
    // is.
    if (Debug_Map ? !Map.In_Radar(CellID) : !Map.In_Local_Radar(CellID, true)) return false;

    if (OverlayTypeIndex != OVERLAY_NONE) {
        bool wall_kind = false;
        if (type != nullptr) {
            if (OverlayTypeIndex == 0 || OverlayTypeIndex == 2) {
                // The type's own overlay lets it through only with an OverlayData above 15, while
                // the tower and gates named in the rules pass at any value.
                wall_kind = (Is_Overlay(type->ToOverlay, OverlayTypeIndex) && OverlayData > 15) ||
                            (Rule != nullptr && (type == Rule->WallTower || type == Rule->AegisGateOne ||
                                                 type == Rule->AegisGateTwo));
            } else if (OverlayTypeIndex == 26) {
                wall_kind = Is_Overlay(type->ToOverlay, OverlayTypeIndex) ||
                            (Rule != nullptr && (type == Rule->VeilGateOne || type == Rule->VeilGateTwo));
            }
        }
        // The house's own wall settles the matter: neither the slope nor the land below is asked
        // any more. Another house's wall falls through to the tests after it.
        if (wall_kind && house != nullptr && WallOwner == house->ID) return true;
        if (type != nullptr && type->LaserFence &&
            (Which_Verdite_Type(OverlayTypeIndex) != -1 || OverlayTypeIndex == OVERLAY_VEINS)) {
            return !(Flags & (FLAG_BRIDGE_HERE | FLAG_BRIDGE_REMAINS)) && SlopeIndex == 0;
        }
        // Outside Debug_Map any overlay that got this far refuses the building. With it, only
        // walls do.
        if (!Debug_Map) return false;
        if (OverlayTypeIndex >= 0 && OverlayTypeIndex < OverlayTypes.Count() &&
            OverlayTypes[OverlayTypeIndex]->IsWall)
            return false;
    }

    if (Land < 0 || Land >= LAND_COUNT) return false;
    // Given a speed, the question is whether that speed can use the land at all, and slope and
    // bridges are not looked at. Without one, the cell must be flat, free of bridges and fit to
    // build on.
    if (speed != SPEED_NONE) {
        if (speed < 0 || speed >= SPEED_COUNT) return false;
        return Ground[Land].Cost[speed] != 0.0f;
    }
    if ((Flags & (FLAG_BRIDGE_HERE | FLAG_BRIDGE_REMAINS)) || SlopeIndex != 0) return false;
    if (type != nullptr && type->Naval) {
        int const water = IsometricTileTypeClass::WaterSet;
        // Ships' buildings need one of the fourteen tiles of the water set, and the land's Build
        // flag is not asked for them. Without such a set nothing naval can be placed.
        return water >= 0 && IsoTileTypeIndex >= water && IsoTileTypeIndex <= water + 13;
    }
    return Ground[Land].Build;
}

// This asks only about slope, building and land. Overlays, other occupants and the map bounds are
// left to Is_Clear_To_Build.
bool CellClass::Can_Build_Here() const {
    if (SlopeIndex != 0) return false;
    if (GameActive && Cell_Building() != nullptr) return false;
    return Land >= 0 && Land < LAND_COUNT && Ground[Land].Build;
}

bool CellClass::Can_Burrow_Here() const {
    // Beyond the local radar area digging is allowed before the tile or anything else is looked
    // at.
    if (!Map.In_Local_Radar(CellID, true)) return true;
    if (Is_Valid_Tile_Type(IsoTileTypeIndex) && !IsometricTileTypes[IsoTileTypeIndex]->IsAllowBurrowing)
        return false;
    if (SlopeIndex != 0 || (Flags & (FLAG_BRIDGE_HERE | FLAG_BRIDGE_REMAINS))) return false;
    if (!GameActive) return true;
    return Cell_Building() == nullptr && Cell_Terrain() == nullptr;
}

namespace {

// The damage equals the object's present strength.
void Destroy_Occupant(ObjectClass* object) {
    int damage = object->Strength;
    WarheadTypeClass const* warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
#if TV2_EDITION_QM
    object->Take_Damage(damage, 0, warhead, nullptr, true, true, nullptr);
#else
    object->Take_Damage(damage, 0, warhead, nullptr, true, true);
#endif
}

} // namespace

// Occupants that may not be in this cell are destroyed first, then the foot objects nearby that
// are on their way into it.
void CellClass::Kill_Illegal_Occupiers(bool all) {
    (void)all;
    for (ObjectClass* at = OccupierPtr; at != nullptr;) {
        // The next link is read before the object is harmed, because leaving a cell clears it and
        // the walk would end there.
        ObjectClass* next = at->NextObject;
        bool kill = at->Can_Enter_Cell(this, FACING_NONE, -1, nullptr, true) == MOVE_NO;
#if TV2_EDITION_QM
        if (at->Fetch_RTTI() == RTTI_AIRCRAFT) kill = true;
        if (all && at->Is_Techno_Kind()) {
            // With all set, jumpjets go too, even where Can_Enter_Cell would let them stay.
            TechnoTypeClass const* type = at->Techno_Type_Class();
            if (type != nullptr && type->JumpJet) kill = true;
        }
#endif
        if (kill) Destroy_Occupant(at);
        at = next;
    }
    Coord const centre = Center_Coord();
    // The 24 cells within two steps are searched for movers whose destination is this cell. One
    // that could enter it is left alone.
    for (int dy = -2; dy <= 2; dy++) {
        for (int dx = -2; dx <= 2; dx++) {
            if (dx == 0 && dy == 0) continue;
            CellClass& near = Map[Cell(short(CellID.X + dx), short(CellID.Y + dy))];
            for (ObjectClass* at = near.OccupierPtr; at != nullptr;) {
                ObjectClass* next = at->NextObject;
                if (at->Is_Foot_Kind() && static_cast<FootClass*>(at)->Is_Moving_Here(centre) &&
                    at->Can_Enter_Cell(this, FACING_NONE, -1, nullptr, true) == MOVE_NO) {
                    Destroy_Occupant(at);
                }
                at = next;
            }
        }
    }
}

// ---- Objects entering and leaving the cells of their footprint ----

namespace {

// One slot is kept for the end marker, so 31 offsets fit.
enum { FOOTPRINT_SLOTS = 32 };

// The footprint, cut to 31 offsets and ended by the end marker.
int Copy_Footprint(ObjectClass const* object, Cell (&list)[FOOTPRINT_SLOTS]) {
    Cell const* from = object->Occupy_List(false);
    int count = 0;
    // A footprint longer than the table is cut without notice, and its remaining cells are not
    // entered. No list at all gives a count of zero.
    while (from != nullptr && count < FOOTPRINT_SLOTS - 1 && !(from[count] == CELL_LIST_END)) {
        list[count] = from[count];
        count++;
    }
    list[count] = CELL_LIST_END;
    return count;
}

// Objects in another layer than the ground, and types without a footprint, leave the cells alone.
bool Enters_Cells(ObjectClass const* object) {
    ObjectTypeClass const* type = object->Class_Of();
    return type != nullptr && type->HasFootprint && object->In_Which_Layer() == LAYER_GROUND;
}

// The table is read directly, and null means there is no cell at that place; the callers pass over
// it. The bounds are tested first because x + y * width would place a column past the edge in the
// next row.
CellClass* Table_Cell(Cell const& cell) {
    if (cell.X < 0 || cell.Y < 0 || cell.X >= MapClass::MAP_CELL_W || cell.Y >= MapClass::MAP_CELL_H)
        return nullptr;
    int const slot = cell.X + cell.Y * MapClass::MAP_CELL_W;
    if (slot >= Map.Cells.VectorMax || Map.Cells.Vector == nullptr) return nullptr;
    return Map.Cells.Vector[slot];
}

Cell Offset_Cell(Cell const& cell, Cell const& offset) {
    return Cell(short(cell.X + offset.X), short(cell.Y + offset.Y));
}

void Enter_Footprint(Cell const& cell, ObjectClass* object, bool down) {
    if (!Enters_Cells(object)) return;
    Cell list[FOOTPRINT_SLOTS];
    int const count = Copy_Footprint(object, list);
    for (int i = 0; i < count; i++) {
        CellClass* covered = Table_Cell(Offset_Cell(cell, list[i]));
        if (covered == nullptr) continue;
        if (down) {
            // OnBridge picks the chain both ways. It must be the same when the object is lifted as
            // when it was put down, or Occupy_Up searches the wrong chain and the object stays in
            // the other.
            covered->Occupy_Down(object, object->OnBridge);
        } else {
            covered->Occupy_Up(object, object->OnBridge);
        }
        // The attributes come after the chain has changed, because the cell's passability depends
        // on who stands there.
        covered->Recalc_Attributes(-1);
    }
}

// The first five refusals of each of the two operations are written.
void Refuse_Off_Map(char const* what, int& counter, Cell const& cell, ObjectClass const* object) {
    // The counter goes up after the comparison, so calls 0 to 4 write and later ones return.
    if (counter++ > 4) return;
    ObjectTypeClass const* type = object->Class_Of();
    Coord const centre = object->Center_Coord();
    std::fprintf(stderr, "%s: %s at cell %d,%d (coord %d,%d,%d) is off the map\n", what,
                 type != nullptr ? type->ID_Name() : "", cell.X, cell.Y, centre.X, centre.Y, centre.Z);
}

bool Off_Table(Cell const& cell) {
    return cell.X < 0 || cell.Y < 0 || cell.X >= MapClass::MAP_CELL_W || cell.Y >= MapClass::MAP_CELL_H;
}

// The count stops at zero, so lowering cover that was never raised does not make it negative.
void Change_Cover(CellClass* cell, bool raise) {
    if (cell == nullptr) return;
    if (raise) {
        cell->CoverCount++;
    } else if (cell->CoverCount > 0) {
        cell->CoverCount--;
    }
}

// The tall building's cover: its footprint cells and the cells diagonally behind them, each
// counted once, and the cells its type names.
void Cover_Walk(Cell const& cell, ObjectClass* object, bool add) {
    // Only buildings marked CanHideThings cast cover; for anything else the call has no effect, so
    // movers can pass through here freely.
    BuildingTypeClass const* type = Building_Type(object);
    if (type == nullptr || !type->CanHideThings) return;
    Cell list[FOOTPRINT_SLOTS];
    int const count = Copy_Footprint(object, list);
    // Each footprint cell covers OccupyHeight - 1 cells, itself included, and at least one. Height
    // 4 gives three: the cell and those one and two steps back along the diagonal.
    int const steps = type->OccupyHeight - 1 >= 2 ? type->OccupyHeight - 1 : 1;
    // Diagonals from neighbouring footprint cells overlap, and the marks keep a shared cell from
    // being counted twice. They go by the offset from the building and not by map position.
    bool marks[256] = {};
    for (int i = 0; i < count; i++) {
        Cell at = Offset_Cell(cell, list[i]);
        int x = at.X;
        int y = at.Y;
        int rx = list[i].X;
        int ry = list[i].Y;
        for (int s = 0; s < steps; s++) {
            // Both coordinates only get smaller from here, so once off the map the rest of the
            // diagonal is too.
            if (x < 0 || y < 0) break;
            // The double remainder turns a negative offset positive: x -1 becomes 15, so (-1, 2)
            // uses mark 15 + 16 * 2 = 47.
            int const mark = (((rx % 16) + 16) % 16) + 16 * (((ry % 16) + 16) % 16);
            if (!marks[mark]) {
                marks[mark] = true;
                Change_Cover(Table_Cell(Cell(short(x), short(y))), add);
            }
            x--;
            y--;
            rx--;
            ry--;
        }
    }
    for (Point2D const& entry : type->AddOccupy) {
        // An entry of 65535 in both parts is unused and is passed over.
        if (entry.X == 65535 && entry.Y == 65535) continue;
        Change_Cover(Table_Cell(Offset_Cell(cell, Cell(short(entry.X), short(entry.Y)))), add);
    }
    // Lifting the building leaves these cells as they are.
    if (!add) return;
    for (Point2D const& entry : type->RemoveOccupy) {
        if (entry.X == 65535 && entry.Y == 65535) continue;
        Change_Cover(Table_Cell(Offset_Cell(cell, Cell(short(entry.X), short(entry.Y)))), false);
    }
}

// A moving object put down (or lifted): the expansion refuses a cell off the table, and only the
// base edition's one pair of operations adds the tall-building cover.
void Move_Content(Cell const& cell, ObjectClass* object, bool down) {
    if (object == nullptr) return;
#if TV2_EDITION_QM
    static int refusals[2] = {0, 0};
    if (Off_Table(cell)) {
        // Placing and lifting have a counter each, so many refusals of one do not silence the
        // other.
        Refuse_Off_Map(down ? "place-down" : "pick-up", refusals[down ? 0 : 1], cell, object);
        return;
    }
    Enter_Footprint(cell, object, down);
#else
    (void)&Off_Table;
    (void)&Refuse_Off_Map;
    Enter_Footprint(cell, object, down);
    Cover_Walk(cell, object, down);
#endif
}

} // namespace

void MapClass::Place_Down(Cell const& cell, ObjectClass* object) {
    Move_Content(cell, object, true);
}

void MapClass::Pick_Up(Cell const& cell, ObjectClass* object) {
    Move_Content(cell, object, false);
}

void MapClass::AddContentAt(Cell const* cell, TechnoClass* object) {
    if (object == nullptr || cell == nullptr) return;
    // The chains and attributes are brought up to date first, then the cover. In contrast to
    // Place_Down this adds cover in both editions, and a base cell off the table is not reported;
    // its cells are merely skipped one by one.
    Enter_Footprint(*cell, object, true);
    Cover_Walk(*cell, object, true);
}

void MapClass::RemoveContentAt(Cell const* cell, TechnoClass* object) {
    if (object == nullptr || cell == nullptr) return;
    Enter_Footprint(*cell, object, false);
    Cover_Walk(*cell, object, false);
}

// The mover itself is passed over, since it may stand in the chain it is asking about. A cell with
// no gate gives true.
bool MapClass::Try_Open_Gate(FootClass* mover, Cell const& cell) {
    for (ObjectClass* at = (*this)[cell].OccupierPtr; at != nullptr; at = at->NextObject) {
        if (at == mover) continue;
        BuildingTypeClass const* type = Building_Type(at);
        if (type == nullptr || !type->Gate) continue;
        BuildingClass* gate = static_cast<BuildingClass*>(at);
        HouseClass const* owner = gate->Owner_HouseClass();
        // A friendly gate is told to open, and its own answer is the result. A gate of another
        // house lets the mover by when it already stands open.
        if (owner != nullptr && owner->Is_Ally(mover)) return gate->Open_Gate();
        if (gate->Is_Gate_Open()) return true;
    }
    return true;
}

namespace {

// Only a running firestorm wall of another house stops the shot. Houses are compared one to one,
// so an ally's wall stops it as well.
bool Stops_Bullet(CellClass const& cell, HouseClass const* house) {
    BuildingClass* building = cell.Cell_Building();
    BuildingTypeClass const* type = Building_Type(building);
    if (type == nullptr || !type->FirestormWall) return false;
    HouseClass const* owner = building->Owner_HouseClass();
    return owner != nullptr && owner != house && owner->IsFirestormActive;
}

Coord Cell_Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

} // namespace

// The result is the first point at which an active firestorm wall of another house is met on the
// way, or COORD_NONE. Paths within one column or row are walked cell by cell; slanted ones go from
// one cell boundary to the next.
Coord MapClass::Firestorm_On_Path(Coord const& from, Coord const& to, HouseClass* house) {
    if (from == to) return COORD_NONE;
    int const cx = from.X / 256;
    int const cy = from.Y / 256;
    int const gx = to.X / 256;
    int const gy = to.Y / 256;
    if (cx == gx) {
        int const step = gy > cy ? 1 : -1;
        // The starting cell is tested and the target's is not, as the loop ends on reaching it. If
        // both lie in the same cell, nothing is tested.
        for (int y = cy; y != gy; y += step) {
            if (Stops_Bullet((*this)[Cell(short(cx), short(y))], house)) return Cell_Centre(cx, y);
        }
        return COORD_NONE;
    }
    if (cy == gy) {
        int const step = gx > cx ? 1 : -1;
        for (int x = cx; x != gx; x += step) {
            if (Stops_Bullet((*this)[Cell(short(x), short(cy))], house)) return Cell_Centre(x, cy);
        }
        return COORD_NONE;
    }
    double const sx = from.X;
    double const sy = from.Y;
    double const ex = to.X;
    double const ey = to.Y;
    double const step_x = ex > sx ? 256.0 : -256.0;
    double const step_y = ey > sy ? 256.0 : -256.0;
    // The first boundary lies ahead in the direction of travel: going right from x = 100 it is
    // 256, going left it is 0.
    double bx = step_x > 0 ? cx * 256.0 + 256.0 : cx * 256.0;
    double by = step_y > 0 ? cy * 256.0 + 256.0 : cy * 256.0;
    // These are the shares of the path at which the next boundaries are crossed. From x = 100 to
    // 612 the boundary at 256 gives 156 / 512, about 0.3. The cells differ on both axes by now, so
    // neither divisor is zero.
    double tx = (bx - sx) / (ex - sx);
    double ty = (by - sy) / (ey - sy);
    // Each pass moves one boundary on by a cell, so the walk ends within the two spans.
    for (int guard = 0; guard < 2 * (MAP_CELL_W + MAP_CELL_H) + 4; guard++) {
        // A share above 1 lies past the target. The walk goes on while one axis still has a
        // boundary before it and ends when both are past.
        if ((tx > 1.0 && ty > 1.0) || tx < 0.0 || ty < 0.0) return COORD_NONE;
        Cell const at(short(int(bx) / 256), short(int(by) / 256));
        if (Stops_Bullet((*this)[at], house)) return Coord(int(bx), int(by), 0);
        // The boundary that is reached first is moved on by one cell and its share worked out
        // anew; on a tie the y axis goes first.
        if (ty <= tx) {
            by += step_y;
            ty = (by - sy) / (ey - sy);
        } else {
            bx += step_x;
            tx = (bx - sx) / (ex - sx);
        }
    }
    return COORD_NONE;
}
