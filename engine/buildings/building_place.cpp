// A building entering the map.
#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/standin.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "units/unittype.h"

CellClass* building_local::Real_Cell(int x, int y) {
    if (x < 0 || y < 0 || x > 0x7FFF || y > 0x7FFF) return nullptr;
    CellClass* const cell = &Map[Cell{short(x), short(y)}];
    return cell == &MapClass::Invalid_Cell() ? nullptr : cell;
}

namespace {

using building_local::Real_Cell;

// Whether the building keeps a base area: not a yard that goes back to being a gathering vehicle
// (expansion), not a building that counts as a vehicle (base).
bool Keeps_Base_Area(BuildingClass const& building) {
    BuildingTypeClass const* const type = building.Class;
    if (type == nullptr || building.House == nullptr) return false;
#if TV2_EDITION_QM
    if (building.IsStrange()) return false;
    return type->UndeploysInto == nullptr || !type->UndeploysInto->ResourceGatherer;
#else
    return !building.Considered_Vehicle();
#endif
}

// The owner's mask of the cell: -1 when the cell is not the owner's, else one bit for each of
// the eight neighbours that is.
int Owner_Mask(CellClass const& cell, HouseClass const& house) {
    return int(cell.Occupation_Mask(HousesType(house.ID)));
}

struct Area {
    int X, Y, Width, Height;
};

Area Reserved_Area(BuildingClass const& building) {
    int const spacing = Rule != nullptr ? Rule->AIBaseSpacing : 0;
    Cell const at = building.Get_Cell();
    return {at.X - spacing, at.Y - spacing, building.Class->Width() + 2 * spacing,
            building.Class->Height(false) + 2 * spacing};
}

} // namespace

void BuildingClass::Reserve_Base_Area(bool reserve_only) {
    if (Class == nullptr || House == nullptr || House->ID < 0 || House->ID >= 32) return;
    unsigned const bit = 1u << House->ID;
    Area const area = Reserved_Area(*this);
    for (int y = area.Y; y < area.Y + area.Height; ++y) {
        for (int x = area.X; x < area.X + area.Width; ++x) {
            if (CellClass* cell = Real_Cell(x, y)) cell->BaseAreaHouses |= bit;
        }
    }
    Cell const first{short(area.X), short(area.Y)};
    Cell const last{short(area.X + area.Width - 1), short(area.Y + area.Height - 1)};
    if (House->BaseMin.X == 0 || House->BaseMin.X >= first.X) House->BaseMin.X = first.X;
    if (House->BaseMin.Y == 0 || House->BaseMin.Y >= first.Y) House->BaseMin.Y = first.Y;
    if (House->BaseMax.X == 0 || House->BaseMax.X <= last.X) House->BaseMax.X = last.X;
    if (House->BaseMax.Y == 0 || House->BaseMax.Y <= last.Y) House->BaseMax.Y = last.Y;
    if (reserve_only) return;

    for (int y = area.Y - 1; y <= area.Y + area.Height; ++y) {
        for (int x = area.X - 1; x <= area.X + area.Width; ++x) {
            CellClass const* const cell = Real_Cell(x, y);
            if (cell == nullptr) continue;
            Cell const place{short(x), short(y)};
            int const mask = Owner_Mask(*cell, *House);
            if (mask == 255) {
                House->BasePerimeter.Delete(place);
            } else if (mask > 0 && House->BasePerimeter.ID(place) == -1) {
                House->BasePerimeter.Add(place);
            }
        }
    }
}

void BuildingClass::Release_Base_Area() {
    if (Class == nullptr || House == nullptr || House->ID < 0 || House->ID >= 32) return;
    unsigned const bit = 1u << House->ID;
    Area const area = Reserved_Area(*this);
    for (int y = area.Y; y < area.Y + area.Height; ++y) {
        for (int x = area.X; x < area.X + area.Width; ++x) {
            if (CellClass* cell = Real_Cell(x, y)) cell->BaseAreaHouses &= ~bit;
        }
    }

    // The neighbours' own areas may overlap the one just cleared.
    int const spacing = Rule != nullptr ? Rule->AIBaseSpacing : 0;
    Cell const at = Get_Cell();
    int const x0 = at.X - 2 * spacing;
    int const y0 = at.Y - 2 * spacing;
    int const columns = Class->Width() + 5 * spacing;
    int const rows = Class->Height(false) + 5 * spacing;
    DynamicVectorClass<BuildingClass*> done;
    for (int y = y0; y < y0 + rows; ++y) {
        for (int x = x0; x < x0 + columns; ++x) {
            CellClass const* const cell = Real_Cell(x, y);
            BuildingClass* const other = cell != nullptr ? cell->Cell_Building() : nullptr;
            if (other == nullptr || other == this || done.ID(other) != -1) continue;
            done.Add(other);
            if (Keeps_Base_Area(*other)) other->Reserve_Base_Area(true);
        }
    }

    for (int y = area.Y - 1; y <= area.Y + area.Height; ++y) {
        for (int x = area.X - 1; x <= area.X + area.Width; ++x) {
            CellClass* const cell = Real_Cell(x, y);
            if (cell == nullptr) continue;
            Cell const place{short(x), short(y)};
            int const mask = Owner_Mask(*cell, *House);
            if (mask == 255) {
                House->BasePerimeter.Delete(place);
            } else if (mask <= 0) {
                House->BasePerimeter.Delete(place);
                cell->BaseAreaHouses &= ~bit;
            } else if (House->BasePerimeter.ID(place) == -1) {
                House->BasePerimeter.Add(place);
            }
        }
    }
}

// A yard standing on the map asks only its ground; anything else, and a building still being put
// down, the placement rules of its type.
MoveType BuildingClass::Can_Enter_Cell(CellClass const* cell, FacingType facing, int level,
                                       CellClass const* from, bool check) const {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || cell == nullptr)
        return TechnoClass::Can_Enter_Cell(cell, facing, level, from, check);
    bool legal;
    if (type->UndeploysInto == nullptr || IsInLimbo) {
        legal = type->Legal_Placement(cell->CellID, House);
    } else {
        legal = cell->Is_Clear_To_Build(type->SpeedType, type, House);
    }
    return legal ? MOVE_OK : MOVE_NO;
}

int BuildingClass::Flush_For_Placement(TechnoClass* techno, Cell const& cell) const {
    if (techno == nullptr || Class == nullptr) return -1;
    return Class->Flush_For_Placement(cell, House);
}

bool BuildingClass::Should_Fog() const {
    if (Class == nullptr) return false;
    Cell const at = Get_Cell();
    for (Cell const* offset = Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF; ++offset) {
        Cell const place{short(at.X + offset->X), short(at.Y + offset->Y)};
        if (!Map[place].Is_Fogged()) return false;
    }
    return true;
}
