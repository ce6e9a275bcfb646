// A house's picture of its base: the centre and radius worked out from its buildings, the five
// zones around them, and the cells its idle forces and the aim of its guarding aircraft go to.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/house_dir.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/foot.h"
#include "units/unit.h"

namespace {

// The straight distance in leptons, truncated, in double precision: a point one lepton beyond a
// zone's edge lies beyond it, which the table-driven root (a little low on exact squares) would
// move out by one lepton.
int Zone_Distance(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    double const distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Never negative; beyond the 32-bit range (points at opposite ends of the coordinates) it is
    // the farthest distance there is.
    return distance < 2147483647.0 ? int(distance) : 2147483647;
}

// A building counts towards the base while it stands on the map; its owner is not asked.
bool Qualifies(BuildingClass const* building) {
    return building != nullptr && !building->IsInLimbo && building->Strength >= 1;
}

// Sums that a modder's strengths or a loaded radius could carry past the 32-bit range wrap
// instead of overflowing.
int Wrapped_Add(int a, int b) {
    return int(unsigned(a) + unsigned(b));
}

} // namespace

#if TV2_EDITION_QM
Cell HouseClass::Get_Base_Center() const {
    return ScriptedBaseCenter != CELL_NONE ? ScriptedBaseCenter : BaseCenter;
}

Coord HouseClass::Get_Base_Coord() const {
    Cell const centre = Get_Base_Center();
    if (centre == CELL_NONE) return COORD_NONE;
    return Map[centre].Center_Coord();
}

void HouseClass::Set_Base_Center(Cell const& cell) {
    ScriptedBaseCenter = cell;
}

void HouseClass::Reset_Base_Center() {
    ScriptedBaseCenter = CELL_NONE;
}

void HouseClass::Set_Base_Spawn_Cell(Cell const& cell) {
    BaseCenter = cell;
}

void HouseClass::Set_Defense_Cell(Cell const& cell) {
    DefenseCell = cell;
    DefenseCellFrame = Frame;
}

void HouseClass::Set_Defense_Override_Cell(Cell const& cell) {
    DefenseOverrideCell = cell;
}

void HouseClass::Reset_Defense_Cell() {
    DefenseCell = CELL_NONE;
    DefenseOverrideCell = CELL_NONE;
    DefenseCellFrame = -100;
}
#else
Coord HouseClass::Get_Base_Coord() const {
    return BaseCenter;
}
#endif

Cell HouseClass::Base_Center() const {
    return Cell_Of(Get_Base_Coord());
}

Cell HouseClass::Apparent_Base_Center() const {
    return Base_Center();
}

void HouseClass::Recalc_Center() {
#if TV2_EDITION_QM
    BaseCenter = CELL_NONE;
#else
    BaseCenter = COORD_NONE;
#endif
    ZoneData = ZoneDataStruct{};
    if (BuildingCount < 1) return;

    // Each building weighs one more than its thousands of credits; the sums are 64-bit so that
    // no base, however large, overflows them.
    long long sum_x = 0;
    long long sum_y = 0;
    long long total = 0;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (!Qualifies(building) || building->Class == nullptr) continue;
        int const cost = building->Class->Cost_Of(this);
        if (cost < -999) continue;
        long long const weight = cost / 1000 + 1;
        Coord const at = building->Center_Coord();
        sum_x += weight * at.X;
        sum_y += weight * at.Y;
        total += weight;
    }
    if (total < 1) {
        ZoneData.Radius = 512;
        return;
    }

    Cell const mean(short((sum_x / total) / 256), short((sum_y / total) / 256));
    Cell const stand = Map.Nearby_Location(mean, SPEED_FOOT, -1, MZONE_NORMAL, false, Point2D{1, 1}, false,
                                           false, false, true, CELL_NONE, false, false);
#if TV2_EDITION_QM
    BaseCenter = stand;
#else
    // No cell to stand on leaves the base without a centre rather than at the map's corner.
    if (stand != CELL_NONE) BaseCenter = Cell_Centre(stand);
#endif
    if (total == 1) {
        ZoneData.Radius = 512;
        return;
    }

    Coord const centre = Get_Base_Coord();
    long long distances = 0;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (!Qualifies(building)) continue;
        distances += Zone_Distance(centre, building->Center_Coord());
    }
    long long const radius = distances / total;
    ZoneData.Radius = radius < 512 ? 512 : int(radius);

    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (!Qualifies(building)) continue;
        ZoneType const zone = Which_Zone(building);
        if (zone == ZONE_NONE) continue;
        ZoneInfoStruct& info = ZoneData.ZoneInfo[zone];
        info.ArmorDefense = Wrapped_Add(info.ArmorDefense, building->Anti_Armor());
        info.AirDefense = Wrapped_Add(info.AirDefense, building->Anti_Air());
        info.InfantryDefense = Wrapped_Add(info.InfantryDefense, building->Anti_Infantry());
    }
}

ZoneType HouseClass::Which_Zone(Coord const& coord) const {
    if (coord == COORD_NONE) return ZONE_NONE;
    Coord const centre = Get_Base_Coord();
    int const radius = ZoneData.Radius;
    double const dx = double(centre.X) - double(coord.X);
    double const dy = double(centre.Y) - double(coord.Y);
    double const dz = double(centre.Z) - double(coord.Z);
    double const square = dx * dx + dy * dy + dz * dz;
    bool core;
    bool beyond;
    if (radius >= 0 && radius < (1 << 24) && square < 4503599627370496.0) {
        // The truncated root is at most r exactly when the square is below (r + 1)^2: the square
        // is a whole number held exactly, and the root is rounded correctly, for every radius and
        // square in this range. Every zone asks, so the root is spared.
        double const inner = double(radius) + 1.0;
        double const outer = 4.0 * double(radius) + 1.0;
        core = square < inner * inner;
        beyond = square >= outer * outer;
    } else {
        long long const distance = Zone_Distance(centre, coord);
        core = distance <= radius;
        beyond = distance > 4LL * radius;
    }
    // Away from the diagonals the longer axis names the quarter; within 1% of them (and straight
    // above the centre) the direction decides, as its 65534 steps and the arctangent place the edge.
    // Points fall anywhere, so the answer is chosen without branches where it can be.
    double const ax = std::fabs(dx);
    double const ay = std::fabs(dy);
    bool const diagonal = std::fabs(ax - ay) <= 0.01 * (ax + ay);
    if (diagonal && !core && !beyond)
        return ZoneType(ZONE_NORTH + House_Dir_Quarter(House_Dir(centre, coord)));
    int const upright = -int(ay > ax);
    int const quarter = ((2 * int(dy <= 0.0)) & upright) | ((1 + 2 * int(dx >= 0.0)) & ~upright);
    // Beyond sets every bit (none, -1), the core clears them (0); the two never hold together.
    int const zone = ((ZONE_NORTH + quarter) | -int(beyond)) & ~-int(core);
    return ZoneType(zone);
}

ZoneType HouseClass::Which_Zone(Cell const& cell) const {
    return Which_Zone(Cell_Centre(cell));
}

ZoneType HouseClass::Which_Zone(ObjectClass const* object) const {
    if (object == nullptr) return ZONE_NONE;
    return Which_Zone(object->Center_Coord());
}

namespace {

// The compass point each quarter stands on.
constexpr unsigned short ZONE_POINT[ZONE_COUNT] = {0, 0x0000, 0x4000, 0x8000, 0xC000};
// The first direction of each quarter, 0x4000 wide.
constexpr int ZONE_FIRST_DIR[ZONE_COUNT] = {0, -0x2000, 0x2000, 0x6000, 0xA000};

// The effective centre's cell itself (the expansion's, without asking the map for its centre).
Cell Centre_Cell(HouseClass const& house) {
#if TV2_EDITION_QM
    return house.Get_Base_Center();
#else
    return Cell_Of(house.BaseCenter);
#endif
}

} // namespace

Cell HouseClass::Zone_Cell(ZoneType zone) const {
    switch (zone) {
    case ZONE_CORE:
        return Centre_Cell(*this);
    case ZONE_NORTH:
    case ZONE_EAST:
    case ZONE_SOUTH:
    case ZONE_WEST:
        return Cell_Of(
            House_Dir_Point(Get_Base_Coord(), DirType{ZONE_POINT[zone], 0}, 3.0 * ZoneData.Radius));
    default:
        return CELL_NONE;
    }
}

Cell HouseClass::Random_Cell_In_Zone(ZoneType zone) const {
    int radius = ZoneData.Radius;
    if (radius < 768) radius = 768;
    if (radius > 2048) radius = 2048;
    Coord const centre = Get_Base_Coord();
    Coord point = COORD_NONE;
    switch (zone) {
    case ZONE_CORE:
        point = Coord_Scatter(centre, Scen->RandomNumber(0, radius), true);
        break;
    case ZONE_NORTH:
    case ZONE_EAST:
    case ZONE_SOUTH:
    case ZONE_WEST: {
        // The distance is drawn before the direction: every player draws in this order.
        int const distance = Scen->RandomNumber(radius, 2 * radius);
        int const spread = Scen->RandomNumber() & 0x3FFF;
        DirType const dir{static_cast<unsigned short>((spread + ZONE_FIRST_DIR[zone]) & 0xFFFF), 0};
        point = House_Dir_Point(centre, dir, distance);
        break;
    }
    default:
        break;
    }
    if (point == COORD_NONE) return zone != ZONE_CORE ? Random_Cell_In_Zone(ZONE_CORE) : Centre_Cell(*this);
    Cell const cell = Cell_Of(point);
    if (Map.In_Local_Radar(cell, true)) return cell;
    return Map.Clip_To_Map(cell);
}

Cell HouseClass::Where_To_Go(FootClass const* object) const {
    if (object == nullptr) return CELL_NONE;
    long long const strength =
        (long long)object->Anti_Air() + object->Anti_Armor() + (long long)object->Anti_Infantry();
    ZoneType const zone = strength == 0 ? ZONE_CORE : ZoneType(Scen->RandomNumber(ZONE_NORTH, ZONE_WEST));
    Cell const cell = Random_Cell_In_Zone(zone);
    // Every object is sent where a tracked vehicle of its own movement zone could stand.
    Cell const own = Cell_Of(object->Center_Coord());
    int const mzone = Map.Get_Cell_Zone(&own, MZONE_NORMAL, false);
    return Map.Nearby_Location(cell, SPEED_TRACK, mzone, MZONE_NORMAL, false, Point2D{1, 1}, false, false,
                               false, true, CELL_NONE, false, false);
}

UnitClass* HouseClass::Find_Juicy_Target(Coord const& coord) const {
    Cell const middle = Cell_Of(coord);
    UnitClass* best = nullptr;
    int best_score = 0;
    for (int i = 0; i < MapClass::RadiusCount[11]; i++) {
        Cell const offset = MapClass::RadiusOffset[i];
        Cell const at(short(middle.X + offset.X), short(middle.Y + offset.Y));
        UnitClass* const unit = Map[at].Cell_Unit(true);
        if (unit == nullptr || unit->IsInLimbo) continue;
        HouseClass const* const owner = unit->Owner_HouseClass();
        if (owner != nullptr) {
            if (owner == this || owner->ID == ID) continue;
            if (owner->ID >= 0 && owner->ID < 32 && (Allies & (1u << owner->ID)) != 0) continue;
            // A vehicle at home is its base's business.
            if (owner->Which_Zone(unit->Center_Coord()) != ZONE_NONE) continue;
        }
        if (unit->Get_Height_AGL() < -20) continue;
        if (unit->CloakState == 2) continue;
        int score = Zone_Distance(unit->Center_Coord(), coord);
#if !TV2_EDITION_QM
        if (unit->Anti_Air() != 0) score <<= 1;
#endif
        // A best one at distance 0 gives way to any later candidate.
        if (best == nullptr || score < best_score || best_score == 0) {
            best = unit;
            best_score = score;
        }
    }
    return best;
}
