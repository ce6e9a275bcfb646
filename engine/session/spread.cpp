// Units sent to one cell in one frame share it out: the one nearest the group's centre keeps the
// clicked cell, every other one gets a free cell in the direction it stands from that leader. Every
// machine rewrites the same held-back orders from the same state before they run.
#include <algorithm>
#include <cmath>

#include "foundation/fastmath.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/techtype.h"
#include "objects/target.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/sync.h"
#include "techno/foot.h"

namespace {

// Search_Cell and Spread_Units_Around_Cell hand out destinations by walking outward from the
// clicked cell and leaving a mark in the map on each cell given away. The group is collected from
// the orders in the mirror list, sorted by distance from the leader and served in that order, so a
// unit's result depends on the marks left by those before it. Rewrite_Destination then changes the
// orders in place. The marks live in the shared map flags and are cleared at the end.
enum : int { SPREAD_STEPS = 6, SPREAD_LEVEL_TOLERANCE = 2, BRIDGE_DECK_LEVELS = 4 };

struct SpreadEntry {
    int Key;
    ObjectClass* Object;
    bool operator==(SpreadEntry const& other) const { return Key == other.Key && Object == other.Object; }
};

EventClass::MegaMissionData& Order_At(int position) {
    return MirrorList[position].EventData.MegaMission;
}

// The first order of the run that names the thing gets the cell as its destination.
void Rewrite_Destination(int first, int count, ObjectClass const* whom, Cell const& cell) {
    EventTarget const who = EventTarget::From(TargetClass(whom));
    EventTarget const dest = EventTarget::From(TargetClass(cell));
    for (int p = first; p < first + count; p++) {
        EventClass::MegaMissionData& order = Order_At(p);
        if (order.Whom.ID == who.ID && order.Whom.Kind == who.Kind) {
            order.Dest = dest;
            return;
        }
    }
}

// Takes the whole span from MOVE_OK to MOVE_CRUSH, so it depends on the order of those
// enumerators; MOVE_TEMP is let in separately.
bool Enterable(MoveType move) {
    return (move >= MOVE_OK && move <= MOVE_CRUSH) || move == MOVE_TEMP;
}

// The direction comes from where the member's Destination_Coord lies, not from its current cell. A
// heading 3 cells right and 4 down of the leader gives a step of 0.6 and 0.8; from cell 10,10 the
// walk starts at 10.5,10.5 and tries 11,11 and then 11,12.
Cell Search_Cell(FootClass const* member, Cell const& dest, Cell const& leader_cell) {
    Cell const heading = Cell_Of(member->Destination_Coord(nullptr));
    float dx = float(heading.X - leader_cell.X);
    float dy = float(heading.Y - leader_cell.Y);
    float const length = float(fastmath::sqrt(double(dx * dx + dy * dy)));
    // With no offset from the leader the step stays zero, so the walk keeps testing the already
    // marked destination and ends by returning it.
    if (length != 0.0f) {
        dx /= length;
        dy /= length;
    }
    MZoneType const mzone = member->Techno_Type_Class()->MovementZone;
    CellClass const& dest_cell = Map[dest];
    int const zone0 = Map.Get_Cell_Zone(&dest, mzone, true);
    int const height = dest_cell.Is_Bridge_Here() ? dest_cell.Level + BRIDGE_DECK_LEVELS : dest_cell.Level;
    Cell fallback = dest;
    bool obstacle = false;
    float x = float(dest.X) + 0.5f;
    float y = float(dest.Y) + 0.5f;
    for (int step = 0; step < SPREAD_STEPS; step++) {
        x += dx;
        y += dy;
        Cell const candidate{short(int(x)), short(int(y))};
        // The bounds test has to come before the map is indexed with the candidate.
        if (!Map.In_Local_Radar(candidate, true)) return fallback;
        CellClass const& cell = Map[candidate];
        bool const bridge = cell.Is_Bridge_Here();
        int const zone = Map.Get_Cell_Zone(&candidate, mzone, bridge);
        MoveType const move = member->Can_Enter_Cell(&cell, FACING_NONE, height, nullptr, true);
        if (zone != zone0) {
            obstacle = true;
            continue;
        }
        // A cell already handed out is passed over but remembered, so a walk that finds nothing
        // better doubles up there.
        if ((cell.Flags & CellClass::FLAG_SPREAD_MARK) != 0) {
            fallback = candidate;
            continue;
        }
        int const level = bridge ? cell.Level - BRIDGE_DECK_LEVELS : cell.Level;
        if (std::abs(level - height) > SPREAD_LEVEL_TOLERANCE) return fallback;
        // Once an obstacle has been met, a free cell beyond it is refused and the fallback is used
        // instead.
        if (Enterable(move)) return obstacle ? fallback : candidate;
        obstacle = true;
    }
    return fallback;
}

} // namespace

void Spread_Units_Around_Cell(int first, int count) {
    EventClass::MegaMissionData const& lead_order = Order_At(first);
    if (lead_order.Dest.Kind != RTTI_CELL) return;
    CellClass const* const dest_cell = lead_order.Dest.As_Target().As_Cell();
    if (dest_cell == nullptr || dest_cell == &BlubCell || dest_cell->CellID == CELL_NONE) return;
    // Copied by value, because the orders that lead_order refers to are rewritten further down.
    Cell const dest = dest_cell->CellID;

    DynamicVectorClass<ObjectClass*> group;
    for (int p = first; p < first + count; p++) {
        EventClass::MegaMissionData const& order = Order_At(p);
        TechnoClass* const techno = order.Whom.Kind != 0 ? order.Whom.As_Target().As_Techno() : nullptr;
        if (techno == nullptr || !techno->Is_Foot_Kind()) continue;
        if (static_cast<FootClass*>(techno)->TubeIndex >= 0) continue;
        group.Add(techno);
    }
    // The sort below takes the address of the first entry, which needs a group that is not empty.
    if (group.Count() == 0) return;

    Coord const centre = Vector_Center(group);
    ObjectClass* const leader = Vector_Closest_Object(group, centre);
    Coord const from = leader->Center_Coord();
    DynamicVectorClass<SpreadEntry> entries;
    for (int i = 0; i < group.Count(); i++) {
        Coord const at = group[i]->Center_Coord();
        double const dx = double(at.X - from.X);
        double const dy = double(at.Y - from.Y);
        double const dz = double(at.Z - from.Z);
        int const distance = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
        // The group index breaks ties, so equal distances sort alike on every machine: distance
        // 512 at index 3 gives 512003.
        entries.Add(SpreadEntry{distance * 1000 + i, group[i]});
    }
    std::sort(&entries[0], &entries[0] + entries.Count(),
              [](SpreadEntry const& a, SpreadEntry const& b) { return a.Key < b.Key; });

    int const members = entries.Count();
    DynamicVectorClass<Cell> handed;
    DynamicVectorClass<bool> done;
    for (int i = 0; i < members; i++) {
        handed.Add(dest);
        done.Add(false);
    }
    Cell const leader_cell = leader->Get_Cell();
    for (int j = 0; j < members; j++) {
        Cell result = dest;
        if (j == 0) {
            Map[dest].Flags |= CellClass::FLAG_SPREAD_MARK;
            done[0] = true;
        } else if (!done[j]) {
            result = Search_Cell(static_cast<FootClass const*>(entries[j].Object), dest, leader_cell);
            handed[j] = result;
            Rewrite_Destination(first, count, entries[j].Object, result);
            Map[result].Flags |= CellClass::FLAG_SPREAD_MARK;
            done[j] = true;
        }
        Cell const here = entries[j].Object->Get_Cell();
        // Units standing on the same cell share one result. If j was already served this way, its
        // cell mates were too, and the loop changes nothing.
        for (int k = j + 1; k < members; k++) {
            if (done[k] || entries[k].Object->Get_Cell() != here) continue;
            Rewrite_Destination(first, count, entries[k].Object, result);
            done[k] = true;
        }
    }
    // Marks left behind would make these cells look taken to the next group.
    for (int i = 0; i < members; i++) Map[handed[i]].Flags &= ~unsigned(CellClass::FLAG_SPREAD_MARK);
}
