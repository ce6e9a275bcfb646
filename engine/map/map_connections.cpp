// Zone connections: the bridge spans and tunnel tubes that join cells which do not touch, their
// lanes in the subzone links, switching them on and off, and the lookups of the end a unit on a
// bridge should use.
#include <cstdlib>

#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"

namespace {

// By the offset of a tile in its bridge set: the sub-tile that starts a span, the span's facing,
// and the sub-tile that ends one; -1 never matches.
int const _bridge_subtiles1[16] = {7, 7, -1, 7, 7, -1, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2};
int const _facings[16] = {2, 2, -1, 4, 4, -1, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4};
// Offsets 6 to 15 carry the same sub-tile here as in the first table, so one such cell can end one
// span and start the next. Offsets 2 and 5 only end a span, and offsets 0, 1, 3 and 4 only start
// one.
int const _bridge_subtiles2[16] = {-1, -1, 4, -1, -1, 2, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2};

// The mask lets callers pass sums that leave the range 0 to 7: 6 + 4 becomes 2, and 0 - 2 becomes
// 6.
Cell Step(Cell const& cell, int facing) {
    return ::Adjacent_Cell(cell, FacingType(facing & 7));
}

Cell Offset(Cell const& cell, int dx, int dy) {
    return Cell(short(cell.X + dx), short(cell.Y + dy));
}

// The integer part of the distance, with the differences taken as 16-bit values.
int Distance(Cell const& a, Cell const& b) {
    int const dx = short(a.X - b.X), dy = short(a.Y - b.Y);
    // The fraction is dropped, so offsets of (3, 0) and (3, 1) both measure 3. Such ties make the
    // choice between < and <= in the callers decide which end wins.
    return int(fastmath::sqrt(double(dx * dx + dy * dy)));
}

bool Holds_Bridge_Tile(CellClass const* cell) {
    return cell != nullptr && MapClass::Bridge_Set_Offset(*cell) >= 0;
}

bool Carries_Bridge(CellClass const* cell) {
    return cell != nullptr && cell->Is_Bridge_Here();
}

// The tube that starts at a tunnel entrance: its exit, the facing it leaves in, and its steps.
struct TubeSteps {
    Cell Exit;
    int Facing;
    int Length;
    // Borrowed from the tube object, not copied, so a TubeSteps must not outlive the tube it was
    // read from.
    FacingType const* Path;
};
// Declared here because the connection code needs it; the body stands in the second unnamed
// namespace at the end.
bool Tube_Of(CellClass const* cell, TubeSteps& tube);

} // namespace

// The facing across a span, by the same tile offset: 0 where the span runs in facing 2, and 2
// where it runs in facing 4. The -1 entries are the two offsets that can end a span but not start
// one.
int const MapClass::BridgeSideFacings[16] = {0, 0, -1, 2, 2, -1, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2};

// Rebuilds the whole list from the tiles, so indices and references into ZoneConnections taken
// before the call no longer hold, and the Active flags again follow what stands on the map.
void MapClass::Compute_Zone_Connections() {
    ZoneConnections.Clear();
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        int const offset = Bridge_Set_Offset(*cell);
        if (offset >= 0) {
            // A bridge tile covers several cells. Testing the sub-tile lets a single cell of it
            // begin the walk, so a span is not listed once for each cell of its first tile.
            if (_bridge_subtiles1[offset] != cell->SubTileIndex) continue;
            int const facing = _facings[offset];
            Cell c = Step(cell->CellID, facing);
            // The walk does not stop at a gap. A cell with neither bridge tile nor deck clears
            // intact and the search goes on, so a broken bridge is still listed, but inactive.
            // Without an end piece before the radar edge nothing is listed.
            bool found = false, intact = true;
            while (In_Radar(c) && !found) {
                CellClass const* here = Cell_At(c);
                int const own = here != nullptr ? Bridge_Set_Offset(*here) : -1;
                if (own >= 0) {
                    found = here->SubTileIndex == _bridge_subtiles2[own];
                } else {
                    found = false;
                    if (!Carries_Bridge(here)) intact = false;
                }
                c = Step(c, facing);
            }
            if (found) {
                ZoneConnectionClass connection;
                connection.From = cell->CellID;
                // The loop steps once more after it has found the end, so c lies one cell too far.
                // With the end at x = 14 on a walk in facing 2, c is at 15, and the step back
                // gives 14.
                connection.To = Step(c, facing + 4);
                connection.Active = intact;
                connection.IsTunnel = 0;
                ZoneConnections.Add(connection);
            }
            continue;
        }
        if (!cell->Has_Tunnel()) continue;
        CellClass const* e = Cell_At(Step(cell->CellID, FACING_E));
        CellClass const* w = Cell_At(Step(cell->CellID, FACING_W));
        CellClass const* s = Cell_At(Step(cell->CellID, FACING_S));
        CellClass const* n = Cell_At(Step(cell->CellID, FACING_N));
        // The cell needs tunnel cells on both sides, in a row or in a column. Of an entrance three
        // cells wide only the middle one passes; Connection_Lanes works out the outer two later.
        bool const row = e != nullptr && w != nullptr && e->Has_Tunnel() && w->Has_Tunnel();
        bool const column = s != nullptr && n != nullptr && s->Has_Tunnel() && n->Has_Tunnel();
        if (!row && !column) continue;
        TubeSteps tube;
        // Where two mouths lead to each other, only the one with the lower cell index is recorded,
        // which keeps the tunnel from being listed twice. Tube_Of has to come first because it
        // fills in the exit that the comparison reads.
        if (!Tube_Of(cell, tube) || Map_Cell_Index(cell->CellID) >= Map_Cell_Index(tube.Exit)) continue;
        ZoneConnectionClass connection;
        connection.From = cell->CellID;
        connection.To = tube.Exit;
        connection.Active = true;
        connection.IsTunnel = 1;
        ZoneConnections.Add(connection);
    }
}

// Fills up to three pairs of cells, one for each lane, with the centre lane first. A bridge always
// gets its side lanes; a tunnel gets them only with tunnel_sides. On false a tube was absent, and
// count covers just the lanes filled so far.
bool MapClass::Connection_Lanes(ZoneConnectionClass const& connection, bool tunnel_sides, Cell (&lanes)[3][2],
                                int& count) const {
    lanes[0][0] = connection.From;
    lanes[0][1] = connection.To;
    count = 1;
    CellClass const* start = Cell_At(connection.From);
    int const offset = start != nullptr ? Bridge_Set_Offset(*start) : -1;
    if (offset >= 0) {
        // For a span in facing 2 the side is 0, so the outer lanes lie in facings 0 and 4 from
        // both ends.
        int const side = BridgeSideFacings[offset] & 7;
        for (int f : {side, side ^ 4}) {
            lanes[count][0] = Step(connection.From, f);
            lanes[count][1] = Step(connection.To, f);
            ++count;
        }
        return true;
    }
    if (!tunnel_sides) return true;
    // A tunnel: the lanes beside the centre follow the tubes of the entrance's two side cells.
    TubeSteps tube;
    if (!Tube_Of(start, tube)) return false;
    // The two facings square to the tube: a tube that leaves in facing 6 has its side cells in
    // facings 0 and 4.
    for (int side : {(tube.Facing + 2) & 7, (tube.Facing + 6) & 7}) {
        Cell const at = Step(connection.From, side);
        TubeSteps beside;
        if (!Tube_Of(Cell_At(at), beside)) return false;
        lanes[count][0] = at;
        // The far end comes from walking the side cell's own tube, since an offset from the centre
        // exit would be wrong where the tubes bend differently.
        lanes[count][1] = Follow_Path(at, beside.Length, beside.Path);
        ++count;
    }
    return true;
}

// Links the lanes in one layer without looking at connection.Active, so the caller decides whether
// the connection should count.
void MapClass::Register_Zone_Connection_Entries(ZoneConnectionClass& connection, int layer) {
    if (layer < 0 || layer >= SUBZONE_LAYERS || CellSubzones == nullptr) return;
    Cell lanes[3][2];
    int count = 0;
    // One absent side tube drops the whole connection; the centre lane is not linked alone.
    if (!Connection_Lanes(connection, true, lanes, count)) return;
    for (int i = 0; i < count; ++i) {
        unsigned const p = unsigned(CellSubzones[Get_Cell_Zone_Index(lanes[i][0])].Subzone[layer]) & 0xFFFF;
        unsigned const q = unsigned(CellSubzones[Get_Cell_Zone_Index(lanes[i][1])].Subzone[layer]) & 0xFFFF;
        Add_Subzone_Link(layer, p, q, false, false);
    }
}

// Adds or removes the links of a connection in every layer, in both directions for each lane. It
// neither reads nor writes Active; keeping that flag in step is up to the callers.
void MapClass::Change_Connection_Links(ZoneConnectionClass const* connection, bool add) {
    if (connection == nullptr || CellSubzones == nullptr) return;
    Cell lanes[3][2];
    int count = 0;
    // The result can be ignored: without tunnel sides the call has no failing path, and a tunnel
    // yields its centre lane alone.
    Connection_Lanes(*connection, false, lanes, count);
    for (int layer = 0; layer < SUBZONE_LAYERS; ++layer) {
        auto& records = SubzoneTracking[layer];
        for (int i = 0; i < count; ++i) {
            int const p = CellSubzones[Get_Cell_Zone_Index(lanes[i][0])].Subzone[layer];
            int const q = CellSubzones[Get_Cell_Zone_Index(lanes[i][1])].Subzone[layer];
            // A cell may hold a negative subzone or one past the end of this layer's records. Such
            // a lane is passed over in this layer, and the other lanes still go through.
            if (p < 0 || q < 0 || p >= records.Count() || q >= records.Count()) continue;
            if (add) {
                records[p].Connections.Add({unsigned(q), false});
                records[q].Connections.Add({unsigned(p), false});
            } else {
                // Built from the same two values as in the add branch, flag included, so that it
                // names the link added there.
                records[p].Connections.Delete(SubzoneConnectionStruct{unsigned(q), false});
                records[q].Connections.Delete(SubzoneConnectionStruct{unsigned(p), false});
            }
        }
    }
}

void MapClass::Register_Subzone_Connection(ZoneConnectionClass* connection) {
    Change_Connection_Links(connection, true);
}

void MapClass::Unregister_Subzone_Connection(ZoneConnectionClass* connection) {
    Change_Connection_Links(connection, false);
}

// Gives the first bridge connection at or after start whose span the cell lies along, or -1. Ends
// count as inside, and distance applies across the span only. For a span from (10, 5) to (14, 5)
// and a distance of 3, (12, 8) passes and (15, 5) does not. Callers go through further matches by
// passing the last index + 1.
int MapClass::Zone_Connection_Index(Cell const& cell, int distance, int start) {
    if (start < 0) start = 0;
    for (int i = start; i < ZoneConnections.Count(); ++i) {
        ZoneConnectionClass const& c = ZoneConnections[i];
        if (c.IsTunnel) continue;
        bool passes;
        if (c.From.X == c.To.X) {
            int const low = c.From.Y < c.To.Y ? c.From.Y : c.To.Y,
                      high = c.From.Y < c.To.Y ? c.To.Y : c.From.Y;
            passes = cell.Y >= low && cell.Y <= high && std::abs(cell.X - c.From.X) <= distance;
        } else {
            int const low = c.From.X < c.To.X ? c.From.X : c.To.X,
                      high = c.From.X < c.To.X ? c.To.X : c.From.X;
            passes = cell.X >= low && cell.X <= high && std::abs(cell.Y - c.From.Y) <= distance;
        }
        if (passes) return i;
    }
    return -1;
}

// A miss may mean that the list is out of date, so it is rebuilt once and searched again. That
// costs a pass over the whole map and voids older indices.
int MapClass::Bridge_Connection_Near(Cell const& cell) {
    int index = Zone_Connection_Index(cell, 3, 0);
    if (index == -1) {
        Compute_Zone_Connections();
        index = Zone_Connection_Index(cell, 3, 0);
    }
    return index;
}

bool MapClass::Register_Subzone_Connections(Cell const& cell) {
    bool result = false;
    // Only the first lookup may rebuild the list. The later ones use the plain search, so the list
    // keeps its order while the loop walks it.
    for (int index = Bridge_Connection_Near(cell); index != -1;
         index = Zone_Connection_Index(cell, 3, index + 1)) {
        ZoneConnectionClass& connection = ZoneConnections[index];
        if (connection.Active) continue;
        connection.Active = true;
        Register_Subzone_Connection(&connection);
        // Asked after the new links are in. The result is true only if some connection switched on
        // here has ends that still lie in different zones.
        if (!Is_Same_Cell_Zone(connection.From, connection.To, MZONE_NORMAL, false, false, false))
            result = true;
    }
    return result;
}

// The counterpart of Register_Subzone_Connections, but with no zone test: switching off a single
// active connection is enough for true.
bool MapClass::Unregister_Subzone_Connections(Cell const& cell) {
    bool result = false;
    for (int index = Bridge_Connection_Near(cell); index != -1;
         index = Zone_Connection_Index(cell, 3, index + 1)) {
        ZoneConnectionClass& connection = ZoneConnections[index];
        if (!connection.Active) continue;
        Unregister_Subzone_Connection(&connection);
        connection.Active = false;
        result = true;
    }
    return result;
}

// ---- The ends of a bridge. ----

bool MapClass::Bridge_Walk_Reaches_End(Cell const& cell, FacingType facing) const {
    // Follows the deck from the cell and judges the first cell without one. If the starting cell
    // has no deck, that cell itself is judged.
    Cell at = cell;
    while (Carries_Bridge(Cell_At(at))) {
        Cell const next = Step(at, facing);
        // The walk stops at the edge of the map's bounds.
        if (next.X < CellBounds[0] || next.Y < CellBounds[1] || next.X > CellBounds[2] ||
            next.Y > CellBounds[3])
            return false;
        at = next;
    }
    CellClass const* end = Cell_At(at);
    return Holds_Bridge_Tile(end) && end->Land != LAND_ROCK;
}

// Sends one walker each way along the deck. An end is a cell just past the deck that holds a
// bridge tile and is not rock; a side without one stays CELL_NONE. The facing handed back points
// towards the forward end.
void MapClass::Bridge_Span_Ends(Cell const& cell, FacingType& facing, Cell& forward, Cell& backward) const {
    CellClass const* start = Cell_At(cell);
    facing = (start != nullptr && (start->Flags & CellClass::FLAG_EAST_WEST_BRIDGE)) ? FACING_E : FACING_S;
    forward = backward = CELL_NONE;
    Cell walkers[2] = {cell, cell};
    Cell* ends[2] = {&forward, &backward};
    int const facings[2] = {facing, facing ^ 4};
    bool going[2] = {true, true};
    while (going[0] || going[1]) {
        for (int w = 0; w < 2; ++w) {
            if (!going[w]) continue;
            if (!Carries_Bridge(Cell_At(walkers[w]))) {
                going[w] = false;
                continue;
            }
            walkers[w] = Step(walkers[w], facings[w]);
            CellClass const* next = Cell_At(walkers[w]);
            // The walker now stands off the deck, so its next turn stops it, and each end is
            // written at most once.
            if (!Carries_Bridge(next) && Holds_Bridge_Tile(next) && next->Land != LAND_ROCK)
                *ends[w] = walkers[w];
        }
    }
}

// Gives the span end nearer to target. A cell without a deck is its own answer, and CELL_NONE
// means that neither end exists inside the local radar.
Cell MapClass::Find_Bridge_Span_End_Cell(Cell const& cell, Cell const& target) {
    if (!Carries_Bridge(Cell_At(cell))) return cell;
    FacingType facing;
    Cell forward, backward;
    Bridge_Span_Ends(cell, facing, forward, backward);
    Cell const candidate = (forward != CELL_NONE && In_Local_Radar(forward, true)) ? forward : CELL_NONE;
    if (backward != CELL_NONE && In_Local_Radar(backward, true)) {
        // On equal whole distances the forward end wins.
        if (candidate != CELL_NONE && Distance(candidate, target) <= Distance(backward, target))
            return candidate;
        return backward;
    }
    return candidate;
}

// For a unit on the deck, gives the end to use in the unit's own lane. A unit not on a bridge gets
// its own cell, and a null cell gives CELL_NONE.
Cell MapClass::Get_Bridge_Zone_Connection_Cell(CellClass* cell, bool on_bridge) {
    if (cell == nullptr) return CELL_NONE;
    Cell const at = cell->CellID;
    if (!on_bridge || !cell->Is_Bridge_Here()) return at;
    int const index = Zone_Connection_Index(at, 2, 0);
    if (index == -1) {
        Cell const end = Find_Bridge_Span_End_Cell(at, at);
        // Without a span end the cell's own position answers.
        return end != CELL_NONE ? end : at;
    }
    ZoneConnectionClass const& c = ZoneConnections[index];
    bool const east_west = (cell->Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0;
    // Connections run along the centre lane, so both ends are shifted across by the unit's lane.
    // With a span from (10, 5) to (14, 5) and a unit at (12, 6), dy is 1 and the ends become (10,
    // 6) and (14, 6).
    int const dx = east_west ? 0 : at.X - c.From.X, dy = east_west ? at.Y - c.From.Y : 0;
    Cell const from = Offset(c.From, dx, dy), to = Offset(c.To, dx, dy);
    if (c.Active) return Distance(to, at) <= Distance(from, at) ? to : from;
    // On a broken bridge the nearer end may lie beyond the gap, so the deck is walked towards To,
    // which lies east or south of From. If that walk fails, From is the answer without a walk of
    // its own.
    return Bridge_Walk_Reaches_End(at, c.From.X != c.To.X ? FACING_E : FACING_S) ? to : from;
}

// Picks the end by its distance to the destination, not to the unit, and stays on the centre lane.
// An inactive connection ignores the destination and goes by the deck still standing.
Cell MapClass::Get_Zone_Connection_Destination(Cell const& cell, Cell const& destination) {
    int const index = Zone_Connection_Index(cell, 1, 0);
    if (index == -1) {
        Cell const end = Find_Bridge_Span_End_Cell(cell, destination);
        return end != CELL_NONE ? end : cell;
    }
    ZoneConnectionClass const& c = ZoneConnections[index];
    // Equal distances go to To.
    if (c.Active) return Distance(c.From, destination) < Distance(c.To, destination) ? c.From : c.To;
    return Bridge_Walk_Reaches_End(cell, c.From.X != c.To.X ? FACING_E : FACING_S) ? c.To : c.From;
}

// Finds a cell at either end that belongs to the wanted subzone. The forward end is tried first,
// and at each end the centre comes before the two side cells.
Cell MapClass::Find_Bridge_End_Cell_For_Subzone(Cell const& cell, int layer, int subzone) {
    if (!Carries_Bridge(Cell_At(cell))) return cell;
    if (layer < 0 || layer >= SUBZONE_LAYERS || CellSubzones == nullptr) return CELL_NONE;
    FacingType facing;
    Cell forward, backward;
    Bridge_Span_Ends(cell, facing, forward, backward);
    for (Cell const end : {forward, backward}) {
        if (end == CELL_NONE) continue;
        for (Cell const at : {end, Step(end, facing + 2), Step(end, facing - 2)}) {
            // The radar test stands first so that a position outside it is never used to index
            // CellSubzones.
            if (In_Local_Radar(at, true) && CellSubzones[Get_Cell_Zone_Index(at)].Subzone[layer] == subzone)
                return at;
        }
    }
    return CELL_NONE;
}

namespace {

// On false the tube argument is left as it was, so callers must test the result before reading it.
bool Tube_Of(CellClass const* cell, TubeSteps& tube) {
    TubeClass const* t = cell != nullptr ? cell->Get_Tunnel() : nullptr;
    if (t == nullptr) return false;
    tube = {t->ExitCell, int(t->EntryFacing), t->PathLength, t->Path};
    return true;
}

} // namespace
