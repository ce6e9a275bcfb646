// What the local player sees: the cell's shroud counter, cloak and sensor counts and fog marks,
// the sight areas that objects reveal, gap areas, the point queries, and the whole-map reveal and
// shroud operations with the exploring search.
#include "display/mouse.h"
#include "display/radar.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"

namespace {

// The per-house arrays take a house index from objects and saves: one out of range does nothing.
bool House_Slot(HousesType house) {
    return int(house) >= 0 && int(house) < int(CellClass::HOUSE_SLOTS);
}

// With no scenario loaded there is no fog, so Fog_Cell does nothing then.
bool Fog_Of_War() {
    return Scen != nullptr && Scen->Special.IsFogOfWar;
}

} // namespace

// ---- The cell's side ----

bool CellClass::Is_Shrouded() const {
    // The height in the centre coordinate decides which cell's flags answer, so a raised cell may
    // be judged by cells further up the diagonal and not by its own VisFlags.
    return Map.Is_Shrouded(Center_Coord());
}

bool CellClass::Is_Fogged() const {
#if TV2_EDITION_QM
    return false;
#else
    return Map.Is_Fogged(Center_Coord());
#endif
}

// The cell is mapped at once, but while its counter is 1 or more it is also marked pending, and
// the next Refresh_Shroud takes both mapped bits away again.
void CellClass::Unshroud() {
    VisFlags |= VIS_MAPPED | VIS_FULLY_MAPPED;
    if (ShroudCounter >= 1) Flags |= FLAG_SHROUD_PENDING;
}

// The counter steps over 0 on its way down: 3 goes to 2, but 1 goes straight to -1. At 0 or below,
// a cell not yet fully mapped becomes mapped, while one already mapped only has its pending shroud
// withdrawn.
void CellClass::ReduceShroudCounter() {
    int counter = ShroudCounter - 1;
    if (counter == 0) counter = -1;
    ShroudCounter = counter;
    unsigned const both = VIS_MAPPED | VIS_FULLY_MAPPED;
    if ((VisFlags & both) != both) {
        if (counter <= 0) VisFlags |= both;
    } else if (counter <= 0) {
        Flags &= ~FLAG_SHROUD_PENDING;
    }
}

void CellClass::IncreaseShroudCounter() {
    int const old = ShroudCounter;
    // Mirrors the step over 0: -1 goes to 1. The cap then applies, so with GapCount 2 a counter of
    // 2 stays at 2, and with GapCount 0 a counter of -1 ends at 0.
    int counter = old == -1 ? 1 : old + 1;
    if (counter > GapCount) counter = GapCount;
    ShroudCounter = counter;
    // Only the crossing from 0 or below to 1 or above marks the cell; a further rise leaves the
    // flag as it is.
    if (old <= 0 && counter >= 1) Flags |= FLAG_SHROUD_PENDING;
}

bool CellClass::Is_Cloaked(HousesType house) const {
    return House_Slot(house) && (CloakedByHouses & (1u << house)) != 0;
}

// Cloaking is one bit per house, not a count: a second call changes nothing and a single
// Uncloaked_By clears it, however many calls came before.
void CellClass::Cloaked_By(HousesType house) {
    if (House_Slot(house)) CloakedByHouses |= 1u << house;
}

void CellClass::Uncloaked_By(HousesType house) {
    if (House_Slot(house)) CloakedByHouses &= ~(1u << house);
}

bool CellClass::Is_Sensed(HousesType house) const {
    return House_Slot(house) && SensedByHouses[house] > 0;
}

// Sensing is counted, so overlapping sensors add up and each call needs its own Unsensed_By; the
// house stops sensing the cell when the count is back at 0.
void CellClass::Sensed_By(HousesType house) {
    if (House_Slot(house)) SensedByHouses[house] = short(SensedByHouses[house] + 1);
}

void CellClass::Unsensed_By(HousesType house) {
    if (House_Slot(house)) SensedByHouses[house] = short(SensedByHouses[house] - 1);
}

bool CellClass::Is_Disguise_Sensed(HousesType house) const {
    return House_Slot(house) && DisguiseSensedByHouses[house] > 0;
}

void CellClass::Disguise_Sensed_By(HousesType house) {
    if (House_Slot(house)) DisguiseSensedByHouses[house] = short(DisguiseSensedByHouses[house] + 1);
}

void CellClass::Disguise_Unsensed_By(HousesType house) {
    if (House_Slot(house)) DisguiseSensedByHouses[house] = short(DisguiseSensedByHouses[house] - 1);
}

bool CellClass::Should_Draw_As_Cloaked(HousesType house) const {
    if (PlayerPtr == nullptr || !Is_Cloaked(house)) return false;
    // The player's own cloak is drawn as a cloak whether or not the cell is sensed.
    if (house == PlayerPtr->ID) return true;
    HousesType const player = HousesType(PlayerPtr->ID);
    // For another house the player's sensor count decides. A player without a valid slot counts as
    // not sensing, and the slot test must come first because it guards the array index.
    return !House_Slot(player) || SensedByHouses[player] < 1;
}

// The cells whose picture reaches up over this one: k diagonal steps down-right, at heights
// 2k - 1 to 2k + 1.
template <class Visit> void Visit_Standing_In_Front(Cell const& from, int steps, Visit visit) {
    for (int k = 0; k < steps; k++) {
        CellClass& cell = Map[Cell(short(from.X + k), short(from.Y + k))];
        // The height bands touch: step 0 takes levels -1 to 1, step 1 takes 1 to 3, step 2 takes 3
        // to 5. A cell further down the diagonal must be higher to reach up over the starting
        // cell.
        if (cell.Level >= 2 * k - 1 && cell.Level <= 2 * k + 1) visit(cell);
    }
}

void CellClass::Fog_Cell() {
    if (!Fog_Of_War()) return;
    Visit_Standing_In_Front(CellID, 8, [](CellClass& cell) {
        // A cell already fogged is passed over, so its occupants are unselected only when the fog
        // first falls on it.
        if (cell.Flags & FLAG_FOGGED) return;
        cell.Flags |= FLAG_FOGGED;
        // The remembered building images come with the fogged objects; the occupants the player
        // no longer sees are let go.
        for (ObjectClass* at = cell.OccupierPtr; at != nullptr; at = at->NextObject) {
            RTTIType const kind = at->Fetch_RTTI();
            if (kind == RTTI_UNIT || kind == RTTI_AIRCRAFT || kind == RTTI_INFANTRY) at->Unselect();
        }
    });
}

// Unlike Fog_Cell this does not ask whether fog of war is on, so marks are cleared even when the
// option is off.
void CellClass::Unfog_Cell() {
    Visit_Standing_In_Front(CellID, 7, [](CellClass& cell) {
        cell.Flags &= ~FLAG_FOGGED;
        cell.Remove_Fogged_Objects();
    });
}

// ---- Sight ----

namespace {

// Moves a point up-left by one cell for each full 30 pixels of height. With X = 2700 and a height
// of 65 pixels, 65 / 30 gives 2, the shift is 512, and the cell's X becomes 8 where the ground
// position would give 10.
Cell Projected_Cell(Coord const& coord) {
    int const p = Tactical::Z_Lepton_To_Pixel(coord.Z);
    int const shift = 256 * (p / 30);
    return Cell(short((coord.X - shift) / 256), short((coord.Y - shift) / 256));
}

Coord Projected_Coord(Coord const& coord) {
    int const p = Tactical::Z_Lepton_To_Pixel(coord.Z);
    int const shift = 256 * (p / 30);
    return Coord(coord.X - shift, coord.Y - shift, coord.Z);
}

// The house whose sight reaches the player's cells: the player, or null for one whose sight
// stays its own.
HouseClass* Viewer(HouseClass* house) {
    // A result that is not null is always PlayerPtr. A null house, or no player at all, gives
    // null, and Reveal_Walk then reveals nothing.
    HouseClass* player = PlayerPtr;
    HouseClass* viewer = house;
    if (house != nullptr && player != nullptr) {
        // The spy mask is indexed by the player's house type, with the house ID standing in when
        // there is no type. The range test below keeps the shift within 32 bits.
        int const player_type = player->Class != nullptr ? player->Class->HeapIndex : player->ID;
        if (house != player && player_type >= 0 && player_type < 32 &&
            (house->RadarSpiedBy & (1u << player_type)))
            viewer = player;
        // The alliance is asked of the revealing house, not of the player, and counts only when
        // the rules turn AllyReveal on.
        if (viewer != player && viewer->Is_Ally(player) && Rule != nullptr && Rule->AllyReveal)
            viewer = player;
    }
    return viewer == player ? viewer : nullptr;
}

// The battle mode of a network game keeps three cells out of every sight.
bool Mode_Exception() {
#if TV2_EDITION_QM
    return (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) && Session.GameMode != nullptr &&
           !Session.GameMode->IsCooperative();
#else
    return false;
#endif
}

bool Exception_Cell(Cell const& cell) {
    // The cells follow the map size: a width of 60 and a height of 80 give (13,71), (7,65) and
    // (93,125).
    int const w = Map.MapSize.Width;
    int const h = Map.MapSize.Height;
    return (cell.X == 13 && cell.Y == w + 11) || (cell.X == 7 && cell.Y == w + 5) ||
           (cell.X == h + 13 && cell.Y == w + h - 15);
}

bool Fully_Known(CellClass const& cell) {
    // All four bits must be set. A cell that is mapped but not fully seen still goes through the
    // reveal.
    unsigned const vis = CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED;
    unsigned const seen = CellClass::FLAG_SEEN | CellClass::FLAG_FULLY_SEEN;
    return (cell.VisFlags & vis) == vis && (cell.Flags & seen) == seen;
}

enum class SightKind { FIRST, SECOND };

// The walk that both reveal routines share; false when it did not run.
bool Reveal_Walk(SightKind kind, Coord const& coord, int radius, HouseClass* house, int outer_only,
                 bool no_reveal, bool fog, bool by_height, bool radar) {
    Cell const centre = Projected_Cell(coord);
    if (!Map.In_Radar(centre) || radius <= 0) return false;
    // Sight stops at 10 cells whatever radius is asked for, which also bounds the index into
    // RadiusCount.
    int const reach = radius < 10 ? radius : 10;
    int start = 0;
    int count = MapClass::RadiusCount[reach];
    bool const height_blocks = Rule != nullptr && Rule->RevealByHeight;
    // For an object that has only moved a little, the outer rings are enough: with reach 8 the
    // walk starts after ring 5 and covers rings 6 to 8. When height blocks sight, the whole disc
    // is walked regardless.
    if (radius >= 3 && outer_only && !height_blocks) {
        start = MapClass::RadiusCount[reach - 3];
        count -= start;
    }
    HouseClass* viewer = Viewer(house);
    if (viewer == nullptr) return false;
    bool exception = Mode_Exception();
    if (kind == SightKind::SECOND && fog) exception = false;
    int const viewer_level = coord.Z / LEVEL_LEPTON_H;
    // The walk runs over projected cells, while the occlusion test needs ground positions. This
    // undoes the projection and adds two cells: a ground X of 20 over a projected 18 gives 4.
    int const ox = coord.X / 256 - centre.X + 2;
    int const oy = coord.Y / 256 - centre.Y + 2;
    for (int i = start; i < start + count; i++) {
        Cell const offset = MapClass::RadiusOffset[i];
        Cell const at(short(centre.X + offset.X), short(centre.Y + offset.Y));
        if (!Map.In_Radar(at)) continue;
        int const across = at.X - centre.X;
        if (across > reach || -across > reach) continue;
        // The length is truncated before the comparison, so an offset of (7,7), about 9.9 long,
        // counts as 9 and is still within a reach of 9.
        if (int(fastmath::sqrt(double(offset.X) * offset.X + double(offset.Y) * offset.Y)) > reach) continue;
        CellClass& cell = Map[at];
        if (by_height && height_blocks) {
            Cell const step = MapClass::OcclusionOffset[i];
            Cell const occluder(short(at.X + ox + step.X), short(at.Y + oy + step.Y));
            // A cell is hidden when its occluder stands four or more levels above the viewer: from
            // level 2, an occluder at 5 lets the sight through and one at 6 stops it.
            if (Map[occluder].Level > viewer_level + 3) continue;
        }
        // Done before the exceptions and the reveal modes, so the mark goes even from cells that
        // are then left alone; a cell hidden by height keeps it.
        cell.Flags &= ~CellClass::FLAG_FOG_CANDIDATE;
        if (exception && Exception_Cell(at)) continue;
        if (fog) {
            unsigned const seen = CellClass::FLAG_SEEN | CellClass::FLAG_FULLY_SEEN;
            // In fog mode nothing is unshrouded: only cells that are mapped but not completely
            // seen are handed on.
            if ((cell.Flags & seen) != seen && (cell.VisFlags & CellClass::VIS_MAPPED))
                Map.Fog_Map_Cell(at, viewer);
            continue;
        }
        if (kind == SightKind::SECOND) {
            Map.RevealFogShroud(at, viewer, radar);
            continue;
        }
        // These early exits belong to the first kind alone; the second kind above calls
        // RevealFogShroud even for known cells. With no_reveal the walk still clears the candidate
        // marks and returns true.
        if (no_reveal || Fully_Known(cell)) continue;
        if (radar) {
            Map.RevealFogShroud(at, viewer, false);
        } else {
            cell.Unshroud();
        }
    }
    return true;
}

} // namespace

void MapClass::RevealArea1(Coord const* coord, int radius, HouseClass* house, int a, bool b, bool c, bool d,
                           bool e) {
    if (coord == nullptr) return;
    if (!Reveal_Walk(SightKind::FIRST, *coord, radius, house, a, b, c, d, e)) return;
    Coord const projected = Projected_Coord(*coord);
    // The shroud edges are refreshed three cells beyond the reach, as a revealed cell can change
    // its neighbours' shadow. RevealArea3 limits the total to 11, so a reach of 10 asks for 13 and
    // gets 11.
    RevealArea3(&projected, 0, (radius < 10 ? radius : 10) + 3, false);
}

// Runs only the walk; the shroud frames are not recomputed here as they are in RevealArea1.
void MapClass::RevealArea2(Coord const* coord, int radius, HouseClass* house, int a, bool b, bool c, bool d,
                           bool e) {
    if (coord == nullptr) return;
    Reveal_Walk(SightKind::SECOND, *coord, radius, house, a, b, c, d, e);
}

void MapClass::RevealArea3(Coord const* coord, int inner, int outer, bool skip) {
    if (coord == nullptr || skip) return;
    int last = outer < 3 ? 3 : outer;
    if (last > 11) last = 11;
    int first = inner < 0 ? 0 : inner > 8 ? 8 : inner;
    // RadiusCount is cumulative, so ring n starts where ring n - 1 ends: an inner of 5 starts at
    // RadiusCount[4], and ring 5 is included. An inner of 0 starts at the centre cell.
    int const begin = first == 0 ? 0 : RadiusCount[first - 1];
    int const end = RadiusCount[last];
    Cell const centre = Projected_Cell(*coord);
    for (int i = begin; i < end; i++) {
        Cell const at(short(centre.X + RadiusOffset[i].X), short(centre.Y + RadiusOffset[i].Y));
        CellClass& cell = (*this)[at];
        int const frame = Tactical::Cell_Shadow(at, false);
        // Only a cell whose frame really changes is stored and flagged, which keeps repeated sight
        // updates from redrawing the whole disc.
        if (cell.ShroudFrame != frame) {
            cell.ShroudFrame = static_cast<signed char>(frame);
            cell.NeedsRedraw = 1;
            if (TacticalMap != nullptr) TacticalMap->Flag_Cell(at);
        }
    }
}

void MapClass::Shroud_Gap_Area(Coord const& coord, int radius) {
    Cell const centre = Projected_Cell(coord);
    int const limit = (radius + 1) * (radius + 1);
    for (int i = -radius - 2; i <= radius + 1; i++) {
        for (int j = -radius - 2; j <= radius + 1; j++) {
            // The loops cover a square larger than the circle, and this test does the shaping. For
            // radius 2 the limit is 9: the offset (2,2) gives 8 and is in, (3,0) gives 9 and is
            // out.
            if (i * i + j * j >= limit) continue;
            CellClass& cell = (*this)[Cell(short(centre.X + i), short(centre.Y + j))];
            // Only a counter of exactly 0 is taken over; a cell with any other count keeps both
            // its counter and its mapped bits.
            if (cell.ShroudCounter != 0) continue;
            cell.ShroudCounter = 1;
            cell.VisFlags &= ~(CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED);
        }
    }
}

namespace {

// The cell a point at its height is seen on; for an odd level, the pair of cells it lies between.
template <class Test> bool Point_Test(Coord const& coord, Test test) {
    int const level = coord.Z / LEVEL_LEPTON_H;
    int const half = level / 2;
    int const x0 = coord.X / 256;
    int const y0 = coord.Y / 256;
    // Two levels of height shift the point one cell up the diagonal: level 4 over (20,20) is
    // tested at (18,18), while level 5 starts from (17,17) and adds a neighbour.
    if (level % 2 == 0) return test(Map[Cell(short(x0 - half), short(y0 - half))]);
    CellClass& a = Map[Cell(short(x0 - half - 1), short(y0 - half - 1))];
    CellClass& b = a.Adjacent_Cell(FacingType(3));
    // Both cells must pass, so a point on an odd level is shrouded only if both are; one mapped
    // cell of the pair is enough to show it.
    return test(a) && test(b);
}

} // namespace

bool MapClass::Is_Shrouded(Coord const& coord) {
    // VIS_MAPPED alone decides; a cell that is mapped but not fully mapped does not count as
    // shrouded.
    return Point_Test(coord, [](CellClass const& cell) { return !(cell.VisFlags & CellClass::VIS_MAPPED); });
}

bool MapClass::Is_Under_Fog(Coord const& coord) {
    // Reads the friendly gap count, not the fog marks that Fog_Cell sets.
    return Point_Test(coord, [](CellClass const& cell) { return cell.FriendlyGapCount > 0; });
}

bool MapClass::Is_Fogged(Coord const& coord) {
    // A defeated player who stays on to watch sees everything.
    if (Session.Type != GAME_NORMAL && PlayerPtr != nullptr && PlayerPtr->IsDefeated && MuteSWLaunches != 0)
        return false;
    // Fog is judged by the missing FLAG_SEEN, not by FLAG_FOGGED, so the two must be kept in step
    // by whoever changes them.
    return Point_Test(coord, [](CellClass const& cell) { return !(cell.Flags & CellClass::FLAG_SEEN); });
}

void MapClass::Reveal_Nearby_Technos(CellClass* cell, HouseClass* house, bool radar) {
    if (cell == nullptr) return;
    Visit_Standing_In_Front(cell->CellID, 7, [&](CellClass& front) {
        if (radar) Map.Radar_Cell(front.CellID);
        if (TechnoClass* techno = front.Cell_Techno(Point2D{0, 0})) techno->Revealed(house);
    });
}

// ---- The whole map ----

namespace {

// The expansion's prologue: the house records the change and only the player's changes the cells.
bool For_The_Player(HouseClass* house, bool seeing) {
#if TV2_EDITION_QM
    // A null house stands for the player: nothing is recorded and the cells are changed.
    if (house == nullptr) return true;
    house->IsMapRevealed = seeing;
    return house == PlayerPtr;
#else
    (void)house;
    (void)seeing;
    return true;
#endif
}

// Clears what the player knows of the cell but leaves the shroud counter, the gap count and
// FLAG_FOGGED to the caller.
void Forget(CellClass& cell) {
    cell.VisFlags &= ~(CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED);
    cell.Flags &= ~(CellClass::FLAG_SEEN | CellClass::FLAG_FULLY_SEEN);
}

void Player_Map_Revealed(bool revealed) {
    if (PlayerPtr != nullptr) PlayerPtr->MapRevealed = revealed;
}

void Redraw_All(int level) {
    Map.Complete_Radar_Refresh();
    Map.Flag_To_Redraw(level);
}

} // namespace

void MapClass::Reshroud(HouseClass* house) {
    if (!For_The_Player(house, false)) return;
    Map.Update_Technos_Visibility(false, false);
    // The iterator's position is kept outside the loop, so every walk must reset it first, and
    // nothing called inside the loop may start a walk of its own.
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        Forget(*cell);
        // With the counter at 1 the cell is covered, and the first ReduceShroudCounter takes it to
        // -1 and maps it again.
        cell->ShroudCounter = 1;
        cell->GapCount = 0;
    }
    Map.Reveal_Technos(false, false);
    Player_Map_Revealed(false);
    Redraw_All(2);
}

// The lightest of the shroud operations: counters and gap counts stay, only the knowledge is
// dropped before everything looks again.
void MapClass::Shroud_The_Map(HouseClass* house) {
    if (!For_The_Player(house, false)) return;
    Reset_Iterator();
    while (CellClass* cell = Iterate()) Forget(*cell);
    Map.All_To_Look(false, false);
    Player_Map_Revealed(false);
    Redraw_All(2);
}

void MapClass::Reset_Shroud_All(HouseClass* house) {
    if (!For_The_Player(house, false)) return;
#if TV2_EDITION_QM
    Map.Update_Technos_Visibility(false, false);
#endif
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        cell->IncreaseShroudCounter();
        // A cell at -1 with no gap over it rises to 1, is capped to 0 and is forgotten. One at -3
        // only reaches -2 and stays known.
        if (cell->ShroudCounter >= 0) Forget(*cell);
    }
#if TV2_EDITION_QM
    Map.Reveal_Technos(false, false);
#else
    Map.All_To_Look(false, false);
#endif
    Player_Map_Revealed(false);
    Redraw_All(2);
}

void MapClass::Reveal(HouseClass* house) {
    if (!For_The_Player(house, true)) return;
    // A repeated reveal stops here until one of the shroud operations clears MapRevealed. The
    // house's own record has already been made by then.
    if (PlayerPtr != nullptr && PlayerPtr->MapRevealed) return;
    Map.Update_Technos_Visibility(false, false);
    Player_Map_Revealed(true);
    bool const exception = Mode_Exception();
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        if (exception && Exception_Cell(cell->CellID)) continue;
        // Zeroing the counter and the gap count along with setting the bits leaves no old cover
        // behind; the exception cells skipped above keep their state.
        cell->ShroudCounter = 0;
        cell->GapCount = 0;
        cell->VisFlags |= CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED;
        cell->Flags |= CellClass::FLAG_SEEN | CellClass::FLAG_FULLY_SEEN;
    }
    Map.Reveal_Technos(false, false);
    Redraw_All(2);
}

void MapClass::Reveal_The_Map(HouseClass* house) {
    if (!For_The_Player(house, true)) return;
    if (PlayerPtr != nullptr && PlayerPtr->MapRevealed) return;
    Player_Map_Revealed(true);
    bool const exception = Mode_Exception();
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        if (exception && Exception_Cell(cell->CellID)) continue;
        // Each cell goes through the map's own per-cell routine instead of having its bits and
        // counters set directly as in Reveal.
        Map.Shadow_Map_Cell(cell->CellID, PlayerPtr);
    }
    Redraw_All(1);
}

void MapClass::Refresh_Shroud() {
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        if (!(cell->Flags & CellClass::FLAG_SHROUD_PENDING)) continue;
        // The pending mark, set by Unshroud or IncreaseShroudCounter, takes effect here: the cell
        // loses its mapped and seen bits, and the mark goes with them so that it is handled once.
        cell->VisFlags &= ~(CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED);
        cell->Flags &= ~(CellClass::FLAG_SEEN | CellClass::FLAG_FULLY_SEEN | CellClass::FLAG_SHROUD_PENDING);
        cell->NeedsRedraw = 1;
        if (TacticalMap != nullptr) TacticalMap->Flag_Cell(cell->CellID);
        // ShroudFrame still holds the frame from before this change, as frames are recomputed only
        // in the second walk, which handles the cells that arrive at -2.
        if (cell->ShroudFrame == -2) Reveal_Nearby_Technos(cell, PlayerPtr, true);
    }
    // The frames need a walk of their own: a shadow worked out before all pending cells were
    // covered could rest on neighbours that were about to change.
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        int const frame = Tactical::Cell_Shadow(cell->CellID, false);
        if (frame == cell->ShroudFrame) continue;
        cell->ShroudFrame = static_cast<signed char>(frame);
        cell->NeedsRedraw = 1;
        if (TacticalMap != nullptr) TacticalMap->Flag_Cell(cell->CellID);
        if (frame == -2) Reveal_Nearby_Technos(cell, PlayerPtr, true);
    }
}

void MapClass::Init_Fog_System() {
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        // Fog_Cell checks the fog option itself, so without fog of war this walk changes nothing.
        if (!(cell->Flags & CellClass::FLAG_SEEN)) cell->Fog_Cell();
    }
}

// Searches outward in square rings and picks at random among the first shrouded cells found. If
// there are none it returns the object's own cell, so null comes back only for a null object.
CellClass* MapClass::Find_Nearby_Shroud(FootClass* object) {
    if (object == nullptr) return nullptr;
    Coord const centre = object->Center_Coord();
    Cell const c(short(centre.X / 256), short(centre.Y / 256));
    int rings = MapSize.Width + MapSize.Height;
    // At most 32 rings are walked, counting the centre as ring 0, so the search reaches 31 cells
    // out.
    if (rings > 32) rings = 32;
    if (rings < 1) return &(*this)[c];
    enum { CANDIDATES = 24 };
    Cell found[CANDIDATES];
    int count = 0;
    auto test = [&](int x, int y) {
        Cell const at{short(x), short(y)};
        if (!In_Local_Radar(at, true)) return false;
        CellClass const& cell = (*this)[at];
        // The cell's own height goes into the point, so Is_Shrouded tests where the ground there
        // is seen and not merely the cell's own bits.
        Coord const point(x * 256 + 128, y * 256 + 128, cell.Get_Height(Point2D{128, 128}));
        if (!Is_Shrouded(point)) return false;
        found[count++] = at;
        // Returning true at 24 ends all the loops, which is what keeps the next write inside the
        // array.
        return count == CANDIDATES;
    };
    bool full = false;
    for (int k = 0; k < rings && !full; k++) {
        for (int x = c.X - k; x <= c.X + k && !full; x++) {
            full = test(x, c.Y - k);
            // Ring 0 is a single cell; without the test for k it would be stored twice and be
            // twice as likely to be picked.
            if (!full && k > 0) full = test(x, c.Y + k);
        }
        // The columns leave out the corners already covered by the rows: ring 2 tests 5 + 5 cells
        // in the rows and 3 + 3 here, 16 in all, each once.
        for (int y = c.Y - k + 1; k >= 1 && y <= c.Y + k - 1 && !full; y++) {
            full = test(c.X - k, y);
            if (!full) full = test(c.X + k, y);
        }
    }
    if (count == 0) return &(*this)[c];
    // Without a scenario there is no random generator, and the first find, from the innermost ring
    // with any shroud, is taken.
    int const pick = Scen != nullptr ? Scen->RandomNumber(0, count - 1) : 0;
    return &(*this)[found[pick]];
}

void CellClass::Remove_Fogged_Objects() {
    if (FoggedObjects == nullptr) return;
    // The records come with the fogged images of buildings; until then a cell's list holds none.
    delete FoggedObjects;
    // Unfog_Cell comes here again and again for the same cell; the cleared pointer makes the later
    // calls return at once instead of deleting twice.
    FoggedObjects = nullptr;
}
