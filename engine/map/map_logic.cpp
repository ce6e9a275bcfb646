// The map's crate records and per-frame crate check, the random and the asked-for crates, and
// the level limit of the map's high ground.
#include <cstdlib>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "session/session.h"

namespace {

// Compares type pointers with the three crate pictures in the rules. A cell without overlay holds
// -1 and fails the range test.
bool Is_Crate_Image(int overlay) {
    if (overlay < 0 || overlay >= OverlayTypes.Count() || Rule == nullptr) return false;
    OverlayTypeClass const* type = OverlayTypes[overlay];
    return type != nullptr &&
           (type == Rule->CrateImg || type == Rule->WoodCrateImg || type == Rule->WaterCrateImg);
}

// The area comes from the overlay the cell holds now, so a crate must be marked before it is
// cleared and after it is placed.
void Dirty_Overlay(CellClass const& cell) {
    if (TacticalMap == nullptr) return;
    TRect<int> area = Union(cell.Overlay_Render_Rect(), cell.Overlay_Shadow_Render_Rect());
    area.X -= TacticalRect.X;
    area.Y -= TacticalRect.Y;
    TacticalMap->Register_Dirty_Area(area, false);
}

} // namespace

// Frees the record even if the crate's overlay has already gone from the cell, since the result of
// Get_Crate is not used. False means that the record was already empty.
bool CrateClass::Remove_It() {
    if (CrateCell == CELL_NONE) return false;
    Get_Crate(CrateCell);
    CrateCell = CELL_NONE;
    Timer.Stop();
    return true;
}

bool CrateClass::Create_Crate(Cell cell) {
    // A record holds one crate, so an older one leaves the map first. If the new one cannot be
    // placed, the record stays empty.
    Remove_It();
    if (!Put_Crate(cell)) return false;
    if (TacticalMap != nullptr) TacticalMap->Flag_Cell(cell);
    CrateCell = cell;
    double const regen = Rule != nullptr ? Rule->CrateRegen : 0.0;
    // Drawn only after the crate stands, so a failed placement takes no number from the scenario's
    // generator here.
    int const r = Scen != nullptr ? Scen->RandomNumber(0, 2147483646) : 0;
#if TV2_EDITION_QM
    double const share = double(r) / 2147483646.0;
#else
    double const share = double(r) * 4.729372449219227e-10;
#endif
    // With a regen of 2, a share of 0 gives 900, a share of 0.5 gives 2250 and a share of 1 gives
    // 3600.
    Timer = int(regen * 450 + (regen * 1800 - regen * 450) * share);
    return true;
}

// Clears the cell only while it still shows a crate picture, so another overlay that has since
// taken its place is left standing.
bool CrateClass::Get_Crate(Cell cell) {
    if (!Map.In_Radar(cell)) return false;
    CellClass& here = Map[cell];
    if (!Is_Crate_Image(here.OverlayTypeIndex)) return false;
    Dirty_Overlay(here);
    here.OverlayTypeIndex = -1;
    here.OverlayData = 0;
    return true;
}

bool CrateClass::Put_Crate(Cell& cell) {
    // ScenarioInit is held at zero while the overlay is built. Keep the single exit below: an
    // early return would leave it at zero.
    int const init = ScenarioInit;
    ScenarioInit = 0;
    bool placed = false;
    CellClass& here = Map[cell];
    // An existing overlay of any sort refuses the crate, as does a cell outside the local radar.
    if (Map.In_Local_Radar(cell, true) && here.OverlayTypeIndex == -1 && Rule != nullptr) {
        OverlayTypeClass const* type = here.Land == LAND_WATER ? Rule->WaterCrateImg : Rule->WoodCrateImg;
        if (type != nullptr) {
            new OverlayClass(const_cast<OverlayTypeClass*>(type), cell, HOUSE_NONE);
            Dirty_Overlay(here);
            placed = true;
        }
    }
    ScenarioInit = init;
    return placed;
}

void MapClass::Logic() {
    if (Session.Type == GAME_NORMAL || !Session.Options.Crates) return;
    for (CrateClass& crate : Crates) {
        if (crate.CrateCell == CELL_NONE) continue;
        if (crate.Timer.Value() <= 0) {
            // Must come before the placing, which needs an empty record. If no place is found, the
            // record stays empty, and later frames skip it.
            crate.Remove_It();
            Place_Random_Crate();
        }
    }
}

bool MapClass::Place_Random_Crate() {
    CrateClass* free = nullptr;
    for (CrateClass& crate : Crates) {
        if (crate.CrateCell == CELL_NONE) {
            free = &crate;
            break;
        }
    }
    if (free == nullptr || Scen == nullptr) return false;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Two separate statements fix which number goes to x and which to y; as arguments of one
        // call their order would be unspecified.
        int const rx = Scen->RandomNumber(0, CellBounds[2] - 1);
        int const ry = Scen->RandomNumber(0, CellBounds[3] - 1);
        Cell cell(short(CellBounds[0] + rx), short(CellBounds[1] + ry));
        SpeedType const speed = LandType((*this)[cell].Land) == LAND_WATER ? SPEED_FLOAT : SPEED_TRACK;
        cell = Nearby_Location(cell, speed, -1, MZoneType(0), false, Point2D{1, 1}, false, false, false,
                               false, CELL_NONE, false, false);
        // A failed try leaves the record empty, so the same one serves for the next attempt.
        // Create_Crate tests the cell again, whatever the search gave.
        if (free->Create_Crate(cell)) return true;
    }
    return false;
}

// Takes the first empty record and tries once. If the crate cannot be placed there, no second cell
// is tried.
bool MapClass::PlacePowerupCrate(Cell cell, CrateType kind) {
    SpeedType const speed = LandType((*this)[cell].Land) == LAND_WATER ? SPEED_FLOAT : SPEED_TRACK;
    Cell const found = Nearby_Location(cell, speed, -1, MZoneType(0), false, Point2D{1, 1}, false, false,
                                       false, false, CELL_NONE, false, false);
    for (CrateClass& crate : Crates) {
        if (crate.CrateCell != CELL_NONE) continue;
        if (!crate.Create_Crate(found)) return false;
        // The kind goes into the overlay's data byte; 20 is the one value that is not written.
        if (int(kind) != 20) (*this)[found].OverlayData = static_cast<unsigned char>(kind);
        return true;
    }
    return false;
}

bool MapClass::Remove_Crate(Cell const& cell) {
    // Outside a normal game only crates with a record count, and the record is freed together with
    // the overlay. In a normal game the overlay's own IsCrate mark decides, and the records are
    // not touched.
    if (Session.Type != GAME_NORMAL) {
        for (CrateClass& crate : Crates) {
            if (crate.CrateCell != CELL_NONE && crate.CrateCell == cell) return crate.Remove_It();
        }
        return false;
    }
    CellClass& here = (*this)[cell];
    int const overlay = here.OverlayTypeIndex;
    if (overlay < 0 || overlay >= OverlayTypes.Count() || OverlayTypes[overlay] == nullptr ||
        !OverlayTypes[overlay]->IsCrate)
        return false;
    Dirty_Overlay(here);
    here.OverlayTypeIndex = -1;
    here.OverlayData = 0;
    return true;
}

int MapClass::Get_Max_Level() {
    int v = MaxLevel;
    if (v <= 12) return v;
    for (int slot = 0; slot < Cells.VectorMax; ++slot) {
        CellClass const* cell = Cells.Vector[slot];
        if (cell == nullptr) continue;
        if (cell->Level < v) v = cell->Level;
        if (v < 0) v = 0;
        MaxLevel = v;
    }
    return v;
}

// The limit can only fall, and not below zero: from 9, a level of 11 changes nothing, 4 gives 4
// and -3 gives 0.
void MapClass::Lower_Max_Level(int level) {
    if (level < MaxLevel) MaxLevel = level;
    if (MaxLevel < 0) MaxLevel = 0;
}

// ---- Capture-the-flag markers. ----

// A flag stands where nothing occupies its level, on no wall, and off a deck only on ground that
// tracked movement can cross.
bool CellClass::Flag_Place(HousesType house) {
    if (Flags & FLAG_HOUSE_FLAG) return false;
    bool const deck = (Flags & FLAG_BRIDGE_HERE) != 0;
    // Deck and ground have separate occupation flags, so a unit under the bridge does not keep a
    // flag off the deck.
    if ((deck ? AltOccupationFlags : OccupationFlags) != 0) return false;
    if (OverlayTypeIndex >= 0 && OverlayTypeIndex < OverlayTypes.Count() &&
        OverlayTypes[OverlayTypeIndex]->IsWall)
        return false;
    if (!deck && Land >= 0 && Land < LAND_COUNT && Ground[Land].Cost[SPEED_TRACK] == 0.0f) return false;
    Flags |= FLAG_HOUSE_FLAG;
    // The flag's house is kept in the wall owner field, which is free because a cell with a wall
    // was refused above.
    WallOwner = house;
    return true;
}

bool CellClass::Flag_Remove() {
    // Without this test the reset below would wipe the owner of a wall that stands on a cell
    // without a flag.
    if (!(Flags & FLAG_HOUSE_FLAG)) return false;
    Flags &= ~unsigned(FLAG_HOUSE_FLAG);
    WallOwner = -1;
    return true;
}
