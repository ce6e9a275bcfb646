// Building types on the ground: the foundation tables, the footprint and dimensions, the site
// check and placement rule, the costs with what comes with a building, the pips, the computed
// defence values, the makers of buildings and what follows the tile set and a loaded game.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "combat/weapon.h"
#include "files/hxini.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "techno/foot.h"
#include "units/airctype.h"
#include "units/unittype.h"

// Holds per-foundation tables of cell offsets and sizes, and the type-level rules that read them:
// size, placement, cost, pips and defence worth. Offset rows are walked until the end marker, so a
// row has no stored length and needs its marker. The size queries and Exit_List go through
// Foundation_Row, while the site check walks OccupyList. The cost methods share two helpers that
// decide whether a pad brings aircraft and what they add. Creation builds an object first and then
// tries to put it on the map, deleting it if that fails.
#define END Cell(0x7FFF, 0x7FFF)

// Rows by foundation; the slots after the end marker are zero.
Cell const BuildingTypeClass::OccupyLists[BSIZE_COUNT][FOUNDATION_CELLS] = {
    // "1x1"
    {{0, 0}, END},
    // "2x1"
    {{0, 0}, {1, 0}, END},
    // "1x2"
    {{0, 0}, {0, 1}, END},
    // "2x2"
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}, END},
    // "2x3"
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, END},
    // "3x2"
    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, END},
    // "3x3"
    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, END},
    // "3x5"
    {{0, 0},
     {1, 0},
     {2, 0},
     {0, 1},
     {1, 1},
     {2, 1},
     {0, 2},
     {1, 2},
     {2, 2},
     {0, 3},
     {1, 3},
     {2, 3},
     {0, 4},
     {1, 4},
     {2, 4},
     END},
    // "4x2"
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, END},
    // "3x3Refinery"
    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}, END},
    // "1x3"
    {{0, 0}, {0, 1}, {0, 2}, END},
    // "3x1"
    {{0, 0}, {1, 0}, {2, 0}, END},
    // "4x3"
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, END},
    // "1x4"
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, END},
    // "1x5"
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, END},
    // "2x6"
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}, {0, 5}, {1, 5}, END},
    // "2x5"
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}, END},
    // "5x3"
    {{0, 0},
     {1, 0},
     {2, 0},
     {3, 0},
     {4, 0},
     {0, 1},
     {1, 1},
     {2, 1},
     {3, 1},
     {4, 1},
     {0, 2},
     {1, 2},
     {2, 2},
     {3, 2},
     {4, 2},
     END},
    // "4x4"
    {{0, 0},
     {1, 0},
     {2, 0},
     {3, 0},
     {0, 1},
     {1, 1},
     {2, 1},
     {3, 1},
     {0, 2},
     {1, 2},
     {2, 2},
     {3, 2},
     {0, 3},
     {1, 3},
     {2, 3},
     {3, 3},
     END},
    // "3x4"
    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, END},
    // "6x4"
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {0, 2},
     {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, END},
    // "0x0"
    {END},
};

// The cells units leave by, in the order they are tried; irregular rows are as the game has them.
Cell const BuildingTypeClass::ExitLists[BSIZE_COUNT][FOUNDATION_CELLS] = {
    // "1x1"
    {{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}, END},
    // "2x1"
    {{0, 1}, {1, 1}, {-1, 1}, {2, 1}, {-1, 0}, {2, 0}, {0, -1}, {1, -1}, {-1, -1}, {2, -1}, END},
    // "1x2"
    {{0, 2}, {1, 2}, {-1, 2}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}, END},
    // "2x2"
    {{0, 2},
     {1, 2},
     {-1, 2},
     {2, 2},
     {-1, 1},
     {2, 1},
     {-1, 0},
     {2, 0},
     {0, -1},
     {1, -1},
     {-1, -1},
     {2, -1},
     END},
    // "2x3"
    {{0, 3},
     {1, 3},
     {-1, 3},
     {2, 3},
     {-1, 2},
     {2, 2},
     {-1, 1},
     {2, 1},
     {-1, 0},
     {2, 0},
     {0, -1},
     {1, -1},
     {-1, -1},
     {2, -1},
     END},
    // "3x2"
    {{0, 2},
     {1, 2},
     {2, 2},
     {-1, 2},
     {3, 2},
     {-1, 1},
     {3, 1},
     {-1, 0},
     {3, 0},
     {0, -1},
     {1, -1},
     {2, -1},
     {-1, -1},
     {3, -1},
     END},
    // "3x3"
    {{0, 3},
     {1, 3},
     {2, 3},
     {-1, 3},
     {3, 3},
     {-1, 2},
     {3, 2},
     {-1, 1},
     {3, 1},
     {-1, 0},
     {3, 0},
     {0, -1},
     {1, -1},
     {2, -1},
     {-1, -1},
     {3, -1},
     END},
    // "3x5"
    {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}, {-1, 0}, {3, 0}, {-1, 1}, {3, 1}, {-1, 2}, {3, 2},
     {-1, 3},  {3, 3},  {-1, 4}, {3, 4},  {-1, 5}, {0, 5},  {1, 5}, {2, 5},  {3, 5}, END},
    // "4x2"
    {{0, 2},
     {1, 2},
     {2, 2},
     {3, 2},
     {-1, 2},
     {4, 2},
     {-1, 1},
     {4, 1},
     {-1, 0},
     {4, 0},
     {0, -1},
     {1, -1},
     {2, -1},
     {3, -1},
     {-1, -1},
     {4, -1},
     END},
    // "3x3Refinery"
    {{0, 0}, END},
    // "1x3"
    {{-1, -1},
     {0, -1},
     {1, -1},
     {-1, 0},
     {1, 0},
     {-1, 1},
     {1, 1},
     {-1, 2},
     {1, 2},
     {-1, 3},
     {0, 3},
     {1, 3},
     END},
    // "3x1"
    {{-1, -1},
     {0, -1},
     {1, -1},
     {2, -1},
     {3, -1},
     {-1, 0},
     {3, 0},
     {-1, 1},
     {0, 1},
     {1, 1},
     {2, 1},
     {3, 1},
     END},
    // "4x3"
    {{0, 3},
     {1, 3},
     {2, 3},
     {-1, 3},
     {3, 3},
     {-1, 2},
     {3, 2},
     {-1, 1},
     {3, 1},
     {-1, 0},
     {3, 0},
     {0, -1},
     {1, -1},
     {2, -1},
     {-1, -1},
     {3, -1},
     END},
    // "1x4"
    {{-1, -1},
     {0, -1},
     {1, -1},
     {-1, 0},
     {1, 0},
     {-1, 1},
     {1, 1},
     {-1, 2},
     {1, 2},
     {-1, 3},
     {1, 3},
     {-1, 4},
     {0, 4},
     {1, 4},
     END},
    // "1x5"
    {{-1, -1},
     {0, -1},
     {1, -1},
     {-1, 0},
     {1, 0},
     {-1, 1},
     {1, 1},
     {-1, 2},
     {1, 2},
     {-1, 3},
     {1, 3},
     {-1, 4},
     {1, 4},
     {-1, 5},
     {0, 5},
     {1, 5},
     END},
    // "2x6"
    {{-1, -1},
     {0, -1},
     {1, -1},
     {2, -1},
     {-1, 0},
     {2, 0},
     {-1, 1},
     {2, 1},
     {-1, 2},
     {2, 2},
     {-1, 3},
     {2, 3},
     {-1, 5},
     {2, 5},
     {-1, 6},
     {0, 6},
     {1, 6},
     {2, 6},
     END},
    // "2x5"
    {{-1, -1},
     {0, -1},
     {1, -1},
     {2, -1},
     {-1, 0},
     {2, 0},
     {-1, 1},
     {2, 1},
     {-1, 2},
     {2, 2},
     {-1, 3},
     {2, 3},
     {-1, 5},
     {0, 5},
     {1, 5},
     {2, 5},
     END},
    // "5x3"
    {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {-1, 0}, {5, 0}, {-1, 1}, {5, 1},
     {-1, 2},  {5, 2},  {-1, 3}, {0, 3},  {1, 3},  {2, 3},  {3, 3},  {4, 3},  {5, 3}, END},
    // "4x4"
    {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}, {-1, 4}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4},
     {-1, 0},  {-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}, {4, 0},  {4, 1},  {4, 2}, {4, 3}, {4, 4}, END},
    // "3x4"
    {{0, 4},
     {1, 4},
     {2, 4},
     {-1, 4},
     {3, 4},
     {-1, 2},
     {3, 2},
     {-1, 1},
     {3, 1},
     {-1, 0},
     {3, 0},
     {0, -1},
     {1, -1},
     {2, -1},
     {-1, -1},
     {3, -1},
     END},
    // "6x4"
    {{2, -1}, END},
    // "0x0"
    {END},
};

#undef END

// Both size arrays use the row order of the offset tables, so a new foundation needs an entry at
// the same index in all four. They give the bounding box, not the cell count: "3x3Refinery" is 3
// by 3 here though its occupy row leaves out {2, 1}.
int const BuildingTypeClass::SizeWidth[BSIZE_COUNT] = {1, 2, 1, 2, 2, 3, 3, 3, 4, 3, 1,
                                                       3, 4, 1, 1, 2, 2, 5, 4, 3, 6, 0};
int const BuildingTypeClass::SizeHeight[BSIZE_COUNT] = {1, 1, 2, 2, 3, 2, 3, 5, 2, 3, 3,
                                                        1, 3, 4, 5, 6, 5, 3, 4, 4, 4, 0};

namespace {

// A foundation outside the table counts as "1x1".
int Foundation_Row(BSizeType foundation) {
    // The range test keeps a bad Foundation value from indexing past the tables; Width, Height and
    // Exit_List all rely on it.
    return (foundation >= 0 && foundation < BSIZE_COUNT) ? foundation : BSIZE_11;
}

bool Is_End(Cell const& cell) {
    return cell.X == 0x7FFF && cell.Y == 0x7FFF;
}

// A friend headed for another cell than the one it stands in clears the site by itself.
bool Is_Leaving(FootClass const* foot) {
    // A unit with no destination is standing still, so it counts as not leaving and
    // Flush_For_Placement has its cell told to clear.
    AbstractClass const* const navcom = foot->Destination;
    if (navcom == nullptr) return false;
    Coord const to = navcom->Center_Coord();
    // A cell is 256 leptons wide, so X 640 falls in cell 2. A target inside the unit's present
    // cell does not count, because arriving there would still leave it on the site.
    return Cell(short(to.X / 256), short(to.Y / 256)) != foot->Get_Cell();
}

} // namespace

// The flag has no effect on the result. A type without an OccupyList gets a list holding just the
// end marker, so callers can loop without a null test and simply see no cells.
Cell const* BuildingTypeClass::Occupy_List(bool) const {
    static Cell const none[1] = {Cell(0x7FFF, 0x7FFF)};
    return OccupyList != nullptr ? OccupyList : none;
}

Cell const* BuildingTypeClass::Exit_List() const {
    int const row = Foundation_Row(Foundation);
    // The refinery's own row holds a single offset, {0, 0}, so its units are given the plain 3x3
    // ring around the building instead.
    return ExitLists[row == BSIZE_33_REFINERY ? BSIZE_33 : row];
}

int BuildingTypeClass::Width() const {
    return SizeWidth[Foundation_Row(Foundation)];
}

int BuildingTypeClass::Height(bool with_bib) const {
    // The bib adds one row, and only when the caller asks for it: a 3x3 type with a bib is 4 high
    // with the flag and 3 without.
    return SizeHeight[Foundation_Row(Foundation)] + (with_bib && Bib ? 1 : 0);
}

Coord BuildingTypeClass::Lepton_Dimensions() const {
    // The bib is left out on purpose of the flag, so a 3x2 foundation measures 768 by 512 leptons
    // with or without one. BuildingHeight counts levels and is scaled to leptons separately.
    return Coord(Width() * 256, Height(false) * 256, BuildingHeight * LEVEL_LEPTON_H);
}

Coord BuildingTypeClass::Coord_Fixup(Coord const& coord) const {
    // The incoming Z is dropped and replaced by the ground height at that point; X and Y pass
    // through without being snapped to a cell.
    return Coord(coord.X, coord.Y, Map.Get_Height_GL(coord));
}

// Answers 0 when nothing stands in the way, 1 when only allied mobile units do, and 2 when
// something blocks the site. It is more than a query: units in the way may be told to move during
// the walk, and a 2 from a later cell does not take back those orders.
int BuildingTypeClass::Flush_For_Placement(Cell const& cell, HouseClass* house) const {
    if (cell == CELL_NONE) return 0;
    bool cleared = false;
    for (Cell const* offset = Occupy_List(true); !Is_End(*offset); ++offset) {
        Cell const at(short(cell.X + offset->X), short(cell.Y + offset->Y));
        // Cells outside the radar area are passed over, not refused, so a 0 from here does not
        // prove that the whole foundation lies on the map.
        if (!Map.In_Radar(at)) continue;
        CellClass& place = Map[at];
        // Any overlay blocks, with one exception: index 2 under the type the rules name as
        // WallTower. Without loaded rules the exception cannot apply.
        if (place.OverlayTypeIndex != OVERLAY_NONE &&
            !(place.OverlayTypeIndex == 2 && Rule != nullptr && Rule->WallTower == this))
            return 2;
        ObjectClass* object = place.OccupierPtr;
        if (object == nullptr) continue;
        // Terrain has to be refused before the next test, which lets every other object that is
        // not a techno pass.
        if (object->Fetch_RTTI() == RTTI_TERRAIN) return 2;
        if (!object->Is_Techno_Kind()) continue;
        if (object->Fetch_RTTI() == RTTI_BUILDING) {
            // A building that accepts this type as an upgrade for this house is no obstacle; the
            // walk goes on because the other cells may still be blocked.
            if (static_cast<BuildingClass const*>(object)->Can_Upgrade(this, house)) continue;
            return 2;
        }
        // The order matters: the null test guards the ally call, and the foot test makes the cast
        // on the next line valid. Without a house, any unit here blocks the site.
        if (house == nullptr || !house->Is_Ally(object) || !object->Is_Foot_Kind()) return 2;
        // The scatter order is skipped for a unit already on its way out, yet the cell still
        // counts as occupied, so the answer becomes 1 in both cases and the site is not reported
        // as free yet.
        if (!Is_Leaving(static_cast<FootClass const*>(object))) place.Incoming(COORD_NONE, true, true, false);
        cleared = true;
    }
    return cleared ? 1 : 0;
}

bool BuildingTypeClass::Legal_Placement(Cell const& cell, HouseClass* house) const {
    // This flag bypasses the base class check entirely, for every cell and house.
    if (PlaceAnywhere) return true;
    return TechnoTypeClass::Legal_Placement(cell, house);
}

// ---- costs and pips ----

namespace {

// The aircraft a pad comes with when it is the first pad aircraft's dock, as their raw or house
// costs; a list of one aircraft counts the missing second as nothing.
bool Is_Pad_With_Aircraft(BuildingTypeClass const* type) {
    // Pad_Aircraft_Cost reads Rule without testing it, so it may be called only after this
    // function has returned true.
    if (Rule == nullptr || Rule->SeparateAircraft || Rule->PadAircraft.Count() < 1) return false;
    AircraftTypeClass const* first = Rule->PadAircraft[0];
    // Only the first dock of the first listed aircraft decides. A pad that appears later in that
    // dock list, or only in another aircraft's list, gets no aircraft cost.
    return first != nullptr && first->Dock.Count() > 0 && first->Dock[0] == type;
}

// Gives half the sum of the first two entries: 1200 and 1000 make 1100, while a lone 1200 makes
// 600. The house matters only when raw is false, which is why Raw_Cost can pass null.
int Pad_Aircraft_Cost(HouseClass* house, bool raw) {
    long long sum = 0;
    for (int i = 0; i < 2 && i < Rule->PadAircraft.Count(); ++i) {
        AircraftTypeClass const* aircraft = Rule->PadAircraft[i];
        if (aircraft == nullptr) continue;
        sum += raw ? aircraft->Raw_Cost() : aircraft->Cost_Of(house);
    }
    // The sum is kept in 64 bits so that two very large costs cannot overflow before the halving
    // and the final saturation.
    return Saturated_Int(sum / 2);
}

} // namespace

// Takes the extras out of the listed cost to leave the building alone, where Cost_Of adds them on
// at the house's price. The sum stays in 64 bits until the end.
int BuildingTypeClass::Raw_Cost() const {
    long long cost = TechnoTypeClass::Raw_Cost();
    if (Is_Pad_With_Aircraft(this)) cost -= Pad_Aircraft_Cost(nullptr, true);
    // A listed cost of 2000 with a free unit of 1400 leaves 600; with a listed cost of 1000 the
    // floor gives 0 instead of -400.
    if (FreeUnit != nullptr) cost = std::max(0LL, cost - FreeUnit->Raw_Cost());
    return Saturated_Int(cost);
}

int BuildingTypeClass::Cost_Of(HouseClass* house) const {
    long long cost = TechnoTypeClass::Cost_Of(house);
    if (Is_Pad_With_Aircraft(this)) cost += Pad_Aircraft_Cost(house, false);
    if (FreeUnit != nullptr) cost = std::max(0LL, cost + FreeUnit->Cost_Of(house));
    return Saturated_Int(cost);
}

int BuildingTypeClass::Max_Pips() const {
    // Multiplying before dividing keeps the fraction until the end: width 3 gives 180 / 8 = 22,
    // where 60 / 8 taken first would give 21.
    int const most = Width() * 60 / 8;
    switch (PipScale) {
    case PIP_POWER:
        return most;
    case PIP_VERDITE: {
        // A weeder takes its capacity from the rules, or 0 when none are loaded; other types use
        // their own Storage. The clamp keeps a large capacity from asking for more pips than the
        // width allows.
        int const capacity = Weeder ? (Rule != nullptr ? Rule->WeedCapacity : 0) : Storage;
        return std::clamp(capacity, 0, most);
    }
    default:
        return TechnoTypeClass::Max_Pips();
    }
}

int BuildingTypeClass::Get_Max_Drain(DynamicVectorClass<BuildingTypeClass*> const& types) {
    // Starting from 0 means an empty list, or one whose drains are all negative, answers 0.
    int most = 0;
    for (int i = 0; i < types.Count(); ++i) {
        if (types[i] != nullptr) most = std::max(most, types[i]->PowerDrain);
    }
    return most;
}

#if !TV2_EDITION_QM
namespace {

// A weapon without a rate of fire would divide by zero: its worth saturates as the rate
// approaches zero, so the value stops at the ceiling (or at 0 for no damage at all).
int Saturated(double value) {
    // Zero damage over a zero rate gives NaN, which clamp would pass through unchanged; converting
    // that to int is undefined, so it has to be caught first.
    if (std::isnan(value)) return 0;
    return int(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

// A weapon without a warhead hurts nothing.
int Defense_Value(WarheadTypeClass const* warhead, ArmorType armor, int worth, int ceiling) {
    if (warhead == nullptr) return 0;
    double const verses = warhead->Verses[armor];
    // With a worth of 100, a verses of 0.6 and a ceiling of 80 the value is 60; a worth of 200
    // would give 120 and stops at 80. The product is formed in double, so a saturated worth cannot
    // overflow.
    return Saturated(std::min(verses * double(worth), double(ceiling)));
}

} // namespace

// Fills in the three defence values from the first weapon. Types that are not base defences, or
// that lack a weapon or projectile, return early and keep the values they had.
void BuildingTypeClass::Calculate_Base_Defense_Values() {
    if (!IsBaseDefense) return;
    WeaponTypeClass const* weapon = GetWeapon(0).WeaponType;
    if (weapon == nullptr) return;
    // Damage 50 at ROF 40 gives 50 / 1.0 = 50; halving the ROF to 20 doubles the worth to 100.
    int const worth = Saturated(double(weapon->Damage) / (double(weapon->ROF) * 0.025));
    int const ceiling = Rule != nullptr ? Rule->MaximumBaseDefenseValue : 0;
    BulletTypeClass const* projectile = weapon->Projectile;
    if (projectile == nullptr) return;
    // The projectile's flags choose which fields are written: anti-air is measured against light
    // armour, ground fire against medium armour and none. A field whose flag is unset is not reset
    // to 0.
    if (projectile->AA) AntiAirValue = Defense_Value(weapon->Warhead, ARMOR_LIGHT, worth, ceiling);
    if (projectile->AG) {
        AntiArmorValue = Defense_Value(weapon->Warhead, ARMOR_MEDIUM, worth, ceiling);
        AntiInfantryValue = Defense_Value(weapon->Warhead, ARMOR_NONE, worth, ceiling);
    }
}
#endif

// ---- the buildings of the type ----

ObjectClass* BuildingTypeClass::Create_One_Of(HouseClass* house) const {
    // The cast is needed because the building is constructed with a non-const type pointer. The
    // caller owns the new object until it is placed.
    return new BuildingClass(const_cast<BuildingTypeClass*>(this), house);
}

// A building that cannot stand there is not kept in limbo.
bool BuildingTypeClass::Create_And_Place(Cell const& cell, HouseClass* house) const {
    ObjectClass* building = Create_One_Of(house);
    if (building == nullptr) return false;
    // Adding 128 aims at the middle of the cell: cell X 10 becomes 2688 leptons, not the edge at
    // 2560.
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    if (building->Unlimbo(centre, DirType{0, 0})) return true;
    delete building;
    return false;
}

// ---- after the tile set and after a load ----

void BuildingTypeClass::Post_Read_Tile_Fixup() {
    if (RuleINI == nullptr) return;
    for (int i = 0; i < BuildingTypes.Count(); ++i) {
        BuildingTypeClass* type = BuildingTypes[i];
        char name[61];
        // A type with no ToTile entry reads as length 0 and keeps its current pointer, as does one
        // whose name matches no tile below.
        if (RuleINI->Get_String(type->IDName, "ToTile", "", name, sizeof name) == 0) continue;
        int const tile = IsometricTileTypeClass::From_Name(name);
        if (tile >= 0 && tile < IsometricTileTypes.Count()) type->ToTile = IsometricTileTypes[tile];
    }
}
