// Where an aircraft may come down: a landing cell near its docks or friends, a free cell near a
// chosen place, whether a cell is free to land in, where passengers get out, and which cells the
// flight path may cross.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"

namespace aircraft_lz_steps {

// Straight between the centres, truncated.
int Centre_Distance(ObjectClass const* a, ObjectClass const* b) {
    // The height difference counts too: an aircraft 1000 above a building is at least 1000 away
    // from it, even straight overhead. Widening to double before squaring keeps large coordinate
    // differences from overflowing an int.
    Coord const p = a->Center_Coord();
    Coord const q = b->Center_Coord();
    double const dx = double(p.X) - double(q.X);
    double const dy = double(p.Y) - double(q.Y);
    double const dz = double(p.Z) - double(q.Z);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

Cell Free_Near(Cell const& cell, int size) {
    // Asks for a size by size block of cells that foot movement can use. CELL_NONE means no place
    // was found, and callers must test for it before indexing the map.
    return Map.Nearby_Location(cell, SPEED_FOOT, -1, MZONE_NORMAL, false, Point2D{size, size}, false, false,
                               false, false, CELL_NONE, false, false);
}

// The cells other foot objects stand in or head for, gathered in one pass over the foot objects
// for a whole search into a small open-addressed table of (Y << 16) | X.
class Landing_Blockers {
public:
    Landing_Blockers(AircraftClass const& plane, bool strict) {
        AircraftTypeClass const* const type = Loaded_Of_Kind(plane.Class, RTTI_AIRCRAFTTYPE);
        // A carryall coming for a vehicle does not count that vehicle against the cell.
        AbstractClass const* const cargo = type != nullptr && type->Carryall &&
                                                   plane.Destination != nullptr &&
                                                   plane.Destination->Fetch_RTTI() == RTTI_UNIT
                                               ? plane.Destination
                                               : nullptr;
        // Size and Shift move together: Shift is 32 minus the power of two in size, so Hash lands
        // inside the table without a mask. Five foot objects need 20 slots, so 16 doubles to 32
        // and Shift drops from 28 to 27.
        unsigned size = 16;
        Shift = 28;
        while (size < unsigned(Feet.Count()) * 4u) {
            size *= 2;
            Shift--;
        }
        Mask = size - 1;
        Slots.assign(size, EMPTY);
        for (int i = 0; i < Feet.Count(); ++i) {
            FootClass const* const foot = Feet[i];
            if (foot == nullptr || foot->IsInLimbo) continue;
            // Without strict the asking aircraft is left out, otherwise the cell it stands in or
            // already heads for would count as taken by itself.
            if (foot == &plane && !strict) continue;
            if (cargo != nullptr && static_cast<AbstractClass const*>(foot) == cargo) continue;
            Add(foot->Get_Cell());
            // Only a destination that is itself a cell is reserved. A foot object heading for a
            // building or a unit blocks just the cell it stands in.
            if (foot->Destination != nullptr && foot->Destination->Fetch_RTTI() == RTTI_CELL)
                Add(static_cast<CellClass const*>(foot->Destination)->CellID);
        }
    }
    bool Has(Cell const& cell) const {
        unsigned const key = Key(cell);
        // Cell (-1, -1) packs to the same value that marks an unused slot, so it is kept in a flag
        // outside the table.
        if (key == EMPTY) return HasEmptyKey;
        // Probing ends at the key or at the first unused slot, so the loop relies on the table
        // keeping at least one slot unused.
        for (unsigned at = Hash(key);; at = (at + 1) & Mask) {
            if (Slots[at] == key) return true;
            if (Slots[at] == EMPTY) return false;
        }
    }

private:
    static constexpr unsigned EMPTY = 0xFFFFFFFFu;
    static unsigned Key(Cell const& cell) {
        // Each half passes through unsigned short so that a negative X cannot spread its sign bits
        // over Y: X -1, Y 2 gives 0x0002FFFF.
        return (unsigned(static_cast<unsigned short>(cell.Y)) << 16) | static_cast<unsigned short>(cell.X);
    }
    // The product's top bits: its low bits see only the low bits of the key, the column.
    unsigned Hash(unsigned key) const { return (key * 2654435761u) >> Shift; }
    // At most two entries a foot object in a table four times their count: never full.
    void Add(Cell const& cell) {
        unsigned const key = Key(cell);
        if (key == EMPTY) {
            HasEmptyKey = true;
            return;
        }
        // A cell added twice stops at its own slot and is written over itself, so duplicates take
        // no extra room.
        unsigned at = Hash(key);
        while (Slots[at] != EMPTY && Slots[at] != key) at = (at + 1) & Mask;
        Slots[at] = key;
    }
    std::vector<unsigned> Slots;
    unsigned Mask = 0;
    unsigned Shift = 28;
    bool HasEmptyKey = false;
};

// The free-cell test with the foot objects' cells gathered at most once for all the cells asked.
bool Cell_Free(AircraftClass const& plane, Cell const& cell, bool strict,
               std::optional<Landing_Blockers>& blockers) {
    // Cells outside the local radar area count as free here, so a caller that wants a cell on the
    // map must check that itself, as New_LZ does for its ring cells.
    if (!Map.In_Local_Radar(cell, true)) return true;
    AircraftTypeClass const* const type = Loaded_Of_Kind(plane.Class, RTTI_AIRCRAFTTYPE);
    if (type != nullptr && type->Spawned) {
        TechnoClass const* const there = Map[cell].Cell_Techno(Point2D{0, 0});
        if (there != nullptr && (there->SpawnManager != nullptr || (there->Techno_Type_Class() != nullptr &&
                                                                    there->Techno_Type_Class()->Spawned)))
            return true;
    }
    if (type != nullptr && type->AirportBound) return true;
    // The table is built on the first cell that gets this far. Later calls reuse it and their
    // strict value has no effect, so one set must serve a single aircraft and a single strict
    // setting.
    if (!blockers) blockers.emplace(plane, strict);
    return !blockers->Has(cell);
}

// The neighbours passengers step out to, best first: south round to north.
constexpr FacingType EXIT_ORDER[8] = {FACING_S, FACING_SW, FACING_SE, FACING_W,
                                      FACING_E, FACING_NW, FACING_NE, FACING_N};

} // namespace aircraft_lz_steps

using aircraft_lz_steps::Centre_Distance;
using aircraft_lz_steps::Free_Near;

// Tries the house's buildings first if the type has docks, then the house's other objects, and
// falls back on the aircraft's own cell, so the result is never null.
CellClass* AircraftClass::Good_LZ() const {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    Cell const own = Get_Cell();
    if (type != nullptr && type->Dock.Count() > 0 && House != nullptr) {
        bool found = false;
        int best = 0;
        Cell best_cell = CELL_NONE;
        for (int i = 0; i < Buildings.Count(); ++i) {
            BuildingClass const* const building = Buildings[i];
            if (building == nullptr || building->House != House || building->IsInLimbo) continue;
            int distance = Centre_Distance(this, building);
            // Home base counts a quarter of its distance.
            if (building->Class == type->Dock[0]) distance /= 4;
            // Testing the distance before Free_Near spares the map search for buildings that
            // cannot win. On a tie the earlier building stays.
            if (found && distance >= best) continue;
            Cell const spot = Free_Near(building->Get_Cell(), 3);
            if (spot == CELL_NONE) continue;
            found = true;
            best = distance;
            best_cell = spot;
        }
        if (found) {
            // The limit applies to the weighted distance. A first-listed dock 1000 away scores
            // 250, so the aircraft settles near its own cell; at 1024 it scores 256 and the
            // aircraft flies to the spot by the dock.
            if (best > 255) return &Map[best_cell];
            Cell const spot = Free_Near(own, 1);
            return &Map[spot != CELL_NONE ? spot : own];
        }
    }
    bool found = false;
    int best = 0;
    Cell best_cell = CELL_NONE;
    // Reached without docks or a house, or when no building had a 3 by 3 space nearby. One free
    // cell is enough here, and nothing gets the quartered distance.
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* const techno = Technos[i];
        if (techno == nullptr || techno == this || techno->IsInLimbo || techno->House != House) continue;
        int const distance = Centre_Distance(this, techno);
        if (found && distance >= best) continue;
        Cell const spot = Free_Near(techno->Get_Cell(), 1);
        if (spot == CELL_NONE) continue;
        found = true;
        best = distance;
        best_cell = spot;
    }
    return &Map[found ? best_cell : own];
}

AbstractClass* AircraftClass::New_LZ(AbstractClass* lz) const {
    if (lz == nullptr) return lz;
    if (Team != nullptr && Team->Is_Leaving_Map()) return lz;
    // The foot objects are gathered once for every cell the search asks about.
    std::optional<aircraft_lz_steps::Landing_Blockers> blockers;
    if (Is_LZ_Clear(lz) &&
        aircraft_lz_steps::Cell_Free(*this, Cell_Of(lz->Destination_Coord(this)), false, blockers))
        return lz;
    // Below 256 the search would have no ring at all, so the requested place stands.
    if (ScenarioInit || Rule == nullptr || Rule->LZSearchDistance <= 255) return lz;
    Cell const centre = Cell_Of(lz->Center_Coord());
    Cell last = CELL_NONE;
    // The radius runs from 0 to rings - 1: a search distance of 1024 gives four rings, the
    // farthest 3 cells out.
    int const rings = Rule->LZSearchDistance / 256;
    for (int r = 0; r < rings; ++r) {
        // A draw is made for each ring, so changing how many rings are searched also shifts the
        // scenario's later random numbers.
        int const start = Scen != nullptr ? Scen->RandomNumber(0, 7) : 0;
        for (int i = 0; i < 8; ++i) {
            short const dir = short(((start + i) & 7) * 0x2000);
            double const angle = (double(dir) - double(0x3FFF)) * -9.587672516830327e-05;
            // Map Y grows southward, hence the minus. Offsets are cut towards zero: at r 3, dir
            // 0x2000 gives 2.12 both ways, so the cell is 2 right and 2 up. At r 1 the same
            // direction gives 0.7 and falls back on the centre.
            Cell const cell(short(centre.X + int(double(r) * fastmath::cos(angle))),
                            short(centre.Y - int(double(r) * fastmath::sin(angle))));
            // Ring 0 yields the centre eight times, and this skips the repeats. Only the cell just
            // before is remembered, so a cell may still be tested again later.
            bool const repeat = cell == last;
            last = cell;
            if (repeat || !Map.In_Local_Radar(cell, true)) continue;
            CellClass* const spot = &Map[cell];
            if (Is_LZ_Clear(spot) && aircraft_lz_steps::Cell_Free(*this, cell, false, blockers)) return spot;
        }
    }
    // With no better cell the caller gets its own target back, so a returned place is not proof
    // that it is clear.
    return lz;
}

bool AircraftClass::Cell_Seems_Ok(Cell const& cell, bool strict) const {
    std::optional<aircraft_lz_steps::Landing_Blockers> blockers;
    // Each call starts with an empty set and may walk the foot objects again; a search over many
    // cells should share one set, as New_LZ does.
    return aircraft_lz_steps::Cell_Free(*this, cell, strict, blockers);
}

DirType AircraftClass::Desired_Load_Dir(ObjectClass* passenger, Cell& cell) const {
    cell = CELL_NONE;
    Cell const own = Get_Cell();
    for (FacingType const facing : aircraft_lz_steps::EXIT_ORDER) {
        cell = Adjacent_Cell(own, facing);
        if (!Map.In_Radar(cell)) continue;
        // A passenger already standing in this neighbour settles the choice before the clearance
        // test, which its own presence could affect.
        if (passenger != nullptr && passenger->Get_Cell() == cell) break;
        if (Map[cell].Is_Clear_To_Move(SPEED_FOOT, false, false, -1, MZONE_NORMAL, -1, false)) break;
    }
    // The answer for the caller is the cell reference; the direction is the same zero whichever
    // neighbour was chosen.
    return DirType{0, 0};
}

MoveType AircraftClass::Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*, bool) const {
    if (cell == nullptr) return MOVE_NO;
    // Comes before the clearance test so that a team leaving the map can fly on past its edge.
    if (Team != nullptr && Team->Is_Leaving_Map() && !Map.In_Local_Radar(cell, true)) return MOVE_OK;
    TechnoClass const* const there = cell->Cell_Techno(Point2D{0, 0});
    bool ignored = false;
    // With no house to ask, whatever stands in the cell is treated as not allied.
    if (there != nullptr && (House == nullptr || !House->Is_Ally(there))) {
        bool invisible = false;
        if (there->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingTypeClass const* const kind =
                Loaded_Of_Kind(static_cast<BuildingClass const*>(there)->Class, RTTI_BUILDINGTYPE);
#if TV2_EDITION_QM
            invisible = kind != nullptr && kind->Invisible;
#else
            invisible = kind != nullptr && kind->InvisibleInGame;
#endif
        }
        // An ignored object skips the whole clearance test below; a refusal there would give away
        // something the player cannot see.
        ignored = there->CloakState == 2 || ScenarioInit || invisible;
    }
    if (!ignored && !cell->Is_Clear_To_Move(SPEED_WINGED, false, false, -1, MZONE_NORMAL, -1, false))
        return MOVE_NO;
    // The shroud stops only the player's own unscripted flights in a GAME_NORMAL session, and it
    // applies even where the object in the cell was ignored.
    if (Session.Type == GAME_NORMAL && IsOwnedByPlayer && !IsScriptedFlight && cell->Is_Shrouded())
        return MOVE_NO;
    return MOVE_OK;
}
