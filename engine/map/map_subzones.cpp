// Pathfinding subzones: the fill of one subzone inside its block, the whole build of a layer, the
// block rebuild after a cell changed, the links gathered in the connection tables, and the path
// finder's question which links a unit cannot use now.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "display/mouse.h"
#include "game/scenario.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/foot.h"

namespace {

int Subzone_Level_Step(int a, int b) {
    return a > b ? a - b : b - a;
}

// One row segment of a subzone fill whose rows above and below are being looked at.
struct SubzoneSpanFrame {
    int Y;
    int Left;  // the column left of the segment
    int Right; // the column right of it
    int Row;   // 0 the row above, 1 the row below, 2 done
    int Next;  // the column looked at next
    int Last;  // the neighbour subzone linked last
};

// A block has 64 cells, and every frame holds at least one of them.
constexpr int SPAN_FRAMES = 64;
SubzoneSpanFrame SpanFrames[SPAN_FRAMES];

// The neighbour subzones that the current fill has linked: its keys share their low half with no
// other fill's, so these decide whether a link is new.
constexpr int FILL_LINKS = 128;
unsigned FillLinks[FILL_LINKS];
int FillLinkCount = 0;

// Whether each record's cell lies in the view with its level counted, noted when a build starts:
// the link tests ask it of the same cells many times, and each asking reads the cell itself.
// Positions without a cell lie outside any view.
std::vector<unsigned char> RecordInView;

void Note_In_View(MapClass& map) {
    int const side = map.MapSize.Width + map.MapSize.Height + 1;
    RecordInView.assign(size_t(map.CellZoneCount), 0);
    // Between these sums x + y no level a cell can have (a sloped one counts one higher) moves it
    // past the view's top or bottom edge, so there the cell itself is not read: on a large map
    // that reading is most of this pass.
    int const w = map.MapSize.Width, view_y = map.LocalSize.Y, view_bottom = view_y + map.LocalSize.Height;
    int const band_top = w + 2 * view_y + SCHAR_MAX + 1, band_bottom = w + 2 * view_bottom + 2 + SCHAR_MIN;
    // In the order of the cell table, which is the order the cells were made in.
    int const x1 = std::min(map.CellBounds[2], side - 1), y1 = std::min(map.CellBounds[3], side - 1);
    for (int y = std::max(map.CellBounds[1], 0); y <= y1; ++y) {
        for (int x = std::max(map.CellBounds[0], 0); x <= x1; ++x) {
            unsigned const slot = unsigned(x + y * MapClass::MAP_CELL_W);
            CellClass const* cell = slot < unsigned(map.Cells.VectorMax) ? map.Cells.Vector[slot] : nullptr;
            if (cell == nullptr) continue;
            bool const banded = x + y > band_top && x + y <= band_bottom;
            if (banded ? map.In_Local_Radar(Cell(short(x), short(y)), false) : map.In_Local_Radar(cell, true))
                RecordInView[size_t(y * side + x)] = 1;
        }
    }
}

void Note_In_View(MapClass const& map, int x0, int y0, int x1, int y1) {
    int const side = map.MapSize.Width + map.MapSize.Height + 1;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, side - 1), y1 = std::min(y1, side - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            RecordInView[size_t(y * side + x)] = map.In_Local_Radar(Cell(short(x), short(y)), true);
    }
}

bool _subzone_flood_visited[8][8];
Cell _subzone_flood_stack[64];

} // namespace

void MapClass::Add_Subzone_Link(int layer, unsigned high, unsigned low, bool diagonal, bool flood) {
    auto* table = SubzoneConnectionHash[layer];
    if (table == nullptr) return;
    unsigned const key = high << 16 | (low & 0xFFFF);
    auto& bucket = table->Buckets[(high & 15) << 4 | (low & 15)];
    bool known = false;
    if (flood && FillLinkCount < FILL_LINKS) {
        for (int i = 0; i < FillLinkCount && !known; ++i) known = FillLinks[i] == high;
        if (!known) FillLinks[FillLinkCount++] = high;
    } else {
        for (int i = 0; i < bucket.Count() && !known; ++i) known = bucket[i].Key == key;
    }
    if (!known) bucket.Add(HashObject<unsigned, SubzoneConnectionStruct>(key, {key, diagonal}));
}

void MapClass::Copy_Subzone_Links(int layer) {
    auto* table = SubzoneConnectionHash[layer];
    if (table == nullptr) return;
    DynamicVectorClass<SubzoneTrackingStruct>& records = SubzoneTracking[layer];
    for (int b = 0; b < table->BucketCount; ++b) {
        auto const& bucket = table->Buckets[b];
        for (int i = 0; i < bucket.Count(); ++i) {
            SubzoneConnectionStruct const& link = bucket[i].Value;
            int const a = int(link.Subzone >> 16), c = int(link.Subzone & 0xFFFF);
            if (a >= records.Count() || c >= records.Count()) continue;
            records[c].Connections.Add({unsigned(a), link.Diagonal});
            records[a].Connections.Add({unsigned(c), link.Diagonal});
        }
    }
}

namespace {

// The next record of a layer, without links. A slot past the count still holds a record of the
// last build, and its link list keeps its room: a rebuild then allocates no list at all.
// Most subzones link to fewer than eight others: a record's links grow eight at a time.
constexpr int LINK_STEP = 8;

SubzoneTrackingStruct* Next_Subzone_Record(DynamicVectorClass<SubzoneTrackingStruct>& records) {
    if (records.Count() < records.VectorMax) {
        SubzoneTrackingStruct& slot = records.Vector[records.ActiveCount++];
        slot.Connections.Reset_Active();
        slot.Connections.Set_Growth_Step(LINK_STEP);
        slot.Parent = 0;
        slot.Passability = SubzoneTrackingStruct().Passability;
        slot.Region = 0;
        return &slot;
    }
    SubzoneTrackingStruct record;
    record.Connections.Set_Growth_Step(LINK_STEP);
    if (!records.Add(record)) return nullptr;
    return &records[records.Count() - 1];
}

} // namespace

void MapClass::Add_Subzone_Record(int layer, int at, Cell const& seed) {
    SubzoneTrackingStruct* record = Next_Subzone_Record(SubzoneTracking[layer]);
    if (record == nullptr) return;
    record->Parent = layer < SUBZONE_LAYERS - 1 ? CellSubzones[at].Subzone[layer + 1] : 0;
    record->Passability = CellZones[at].Passability;
    record->Region = Cell_Region(seed);
}

int MapClass::Subzone_Span(CellSubzoneStruct* record, int layer, int subzone, TRect<int> const& block,
                           Cell const& cell) {
    if (record == nullptr || CellSubzones == nullptr || layer < 0 || layer >= SUBZONE_LAYERS) return 0;
    int const left_edge = block.X, top_edge = block.Y;
    int const right_edge = block.X + block.Width - 1, bottom_edge = block.Y + block.Height - 1;
    unsigned short const zone = record->Zone;
    short const s = static_cast<short>(subzone);
    int const side = MapSize.Width + MapSize.Height + 1;
    auto at = [&](int x, int y) -> CellSubzoneStruct& {
        if (unsigned(x) < unsigned(side) && unsigned(y) < unsigned(side)) return CellSubzones[y * side + x];
        return CellSubzones[Get_Cell_Zone_Index(Cell(short(x), short(y)))];
    };
    auto visible = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= side || y >= side || RecordInView.size() != size_t(CellZoneCount))
            return In_Local_Radar(Cell(short(x), short(y)), true);
        return RecordInView[size_t(y * side + x)] != 0;
    };
    FillLinkCount = 0;
    int frames = 0;
    int result = 0;

    // Takes the row segment through (x0, y), links its left and right neighbours and queues its
    // rows above and below.
    auto open = [&](int x0, int y) {
        at(x0, y).Subzone[layer] = s;
        int last = x0, x = x0 - 1;
        while (x >= left_edge && at(x, y).Zone == zone &&
               Subzone_Level_Step(at(x, y).Level, at(last, y).Level) <= 1) {
            at(x, y).Subzone[layer] = s;
            last = x--;
        }
        int const l = x, leftmost = last;
        int linked = 0;
        int t = at(l, y).Subzone[layer];
        if (t >= 1 && Subzone_Level_Step(at(l, y).Level, at(leftmost, y).Level) <= 1 && visible(l, y) &&
            visible(leftmost, y)) {
            Add_Subzone_Link(layer, unsigned(t), unsigned(s), false, true);
            linked = t;
        }
        last = x0;
        x = x0 + 1;
        while (x <= right_edge && at(x, y).Zone == zone &&
               Subzone_Level_Step(at(x, y).Level, at(last, y).Level) <= 1) {
            at(x, y).Subzone[layer] = s;
            last = x++;
        }
        int const r = x, rightmost = last;
        t = at(r, y).Subzone[layer];
        if (t >= 1 && t != linked && Subzone_Level_Step(at(r, y).Level, at(rightmost, y).Level) <= 1 &&
            visible(r, y) && visible(rightmost, y)) {
            Add_Subzone_Link(layer, unsigned(t), unsigned(s), false, true);
            linked = t;
        }
        if (frames < SPAN_FRAMES) SpanFrames[frames++] = {y, l, r, 0, l, linked};
        return r - x0 - 1;
    };

    result = open(cell.X, cell.Y);
    while (frames > 0) {
        SubzoneSpanFrame& f = SpanFrames[frames - 1];
        bool opened = false;
        while (!opened && f.Row < 2) {
            int const y = f.Y + (f.Row == 0 ? -1 : 1);
            bool const row_in_block = f.Row == 0 ? y >= top_edge : y <= bottom_edge;
            while (f.Next <= f.Right) {
                int const c = f.Next++;
                // The partner is the segment cell below (above) the column, the segment's own
                // end cell for the two columns beside it.
                int const px = c == f.Left ? f.Left + 1 : (c == f.Right ? f.Right - 1 : c);
                CellSubzoneStruct const& here = at(c, y);
                CellSubzoneStruct const& partner = at(px, f.Y);
                int const t = here.Subzone[layer];
                if (t == 0 && row_in_block && c >= left_edge && c <= right_edge) {
                    if (here.Zone == zone && Subzone_Level_Step(here.Level, partner.Level) <= 1) {
                        open(c, y);
                        opened = true;
                        break;
                    }
                    continue;
                }
                if (t != 0 && t != s && t != f.Last && Subzone_Level_Step(here.Level, partner.Level) <= 1 &&
                    visible(c, y) && visible(px, f.Y)) {
                    Add_Subzone_Link(layer, unsigned(t), unsigned(s), c < left_edge || c > right_edge, true);
                    f.Last = t;
                }
            }
            if (!opened) {
                f.Row++;
                f.Next = f.Left;
            }
        }
        if (!opened) --frames;
    }
    return result;
}

int MapClass::Subzone_Block_Size(int layer) const {
    if (layer < 0 || layer >= SUBZONE_LAYERS) return 2;
    return 2 << SubzoneBlockLayer[layer];
}

void MapClass::Say_Subzone_Limit(int layer, int block_layer) {
    if (SubzoneLimitSaid) return;
    SubzoneLimitSaid = true;
    char const* name = (Scen != nullptr && Scen->FileName[0] != '\0') ? Scen->FileName : "(unnamed map)";
    int const size = 2 << block_layer;
    if (block_layer == layer) {
        std::fprintf(stderr,
                     "map: %s: subzone layer %d would pass %d subzones; the cells past them share one "
                     "subzone per passability class\n",
                     name, layer, int(SUBZONE_OVERFLOW) - 1);
    } else {
        std::fprintf(stderr,
                     "map: %s: subzone layer %d would pass %d subzones; it is numbered in the %dx%d blocks "
                     "of layer %d\n",
                     name, layer, int(SUBZONE_OVERFLOW) - 1, size, size, block_layer);
    }
}

void MapClass::Take_Overflow_Subzone(int layer, int at) {
    int const side = MapSize.Width + MapSize.Height + 1;
    int const pass = CellZones[at].Passability < PASSABILITY_OUTSIDE ? CellZones[at].Passability : 0;
    int const own = SUBZONE_OVERFLOW + pass;
    CellSubzoneStruct& record = CellSubzones[at];
    record.Subzone[layer] = short(own);
    int const x = at % side, y = at / side;
    bool const seen = RecordInView.size() == size_t(CellZoneCount)
                          ? RecordInView[size_t(at)] != 0
                          : In_Local_Radar(Cell(short(x), short(y)), true);
    if (!seen) return;
    DynamicVectorClass<SubzoneTrackingStruct>& records = SubzoneTracking[layer];
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int const nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
            int const j = ny * side + nx;
            int const t = CellSubzones[j].Subzone[layer];
            if (t < 1 || t == own || Subzone_Level_Step(CellSubzones[j].Level, record.Level) > 1) continue;
            if (RecordInView.size() == size_t(CellZoneCount)
                    ? RecordInView[size_t(j)] == 0
                    : !In_Local_Radar(Cell(short(nx), short(ny)), true))
                continue;
            // A block update finds the links of earlier builds in the lists, not in the table.
            bool known = false;
            if (own < records.Count()) {
                auto const& links = records[own].Connections;
                for (int k = 0; k < links.Count() && !known; ++k) known = int(links[k].Subzone) == t;
            }
            if (!known) Add_Subzone_Link(layer, unsigned(t), unsigned(own), dx != 0 && dy != 0, false);
        }
    }
}

bool MapClass::Number_Subzones(int layer, int block_layer) {
    DynamicVectorClass<SubzoneTrackingStruct>& records = SubzoneTracking[layer];
    int const first_record = records.Count();
    if (auto* table = SubzoneConnectionHash[layer]) {
        for (int b = 0; b < table->BucketCount; ++b) table->Buckets[b].Reset_Active();
    }
    for (int i = 0; i < CellZoneCount; ++i) {
        CellSubzones[i].Subzone[layer] = 0;
        CellSubzones[i].Zone = CellZones[i].Zone;
        CellSubzones[i].Level = CellZones[i].Level;
    }
    Next_Subzone_Record(records);
    SubzoneBlockLayer[layer] = static_cast<unsigned char>(block_layer);
    SubzoneOverflowed[layer] = false;

    int const side = MapSize.Width + MapSize.Height + 1;
    int const size = 2 << block_layer;
    int n = 1;
    for (int i = 0; i < CellZoneCount; ++i) {
        if (CellZones[i].Passability == PASSABILITY_OUTSIDE || CellSubzones[i].Subzone[layer] != 0) continue;
        if (n >= SUBZONE_OVERFLOW) {
            if (block_layer < SUBZONE_LAYERS - 1) {
                records.ActiveCount = first_record;
                return false;
            }
            Say_Subzone_Limit(layer, block_layer);
            SubzoneOverflowed[layer] = true;
            Take_Overflow_Subzone(layer, i);
            continue;
        }
        Cell const seed(short(i % side), short(i / side));
        TRect<int> const block(seed.X & ~(size - 1), seed.Y & ~(size - 1), size, size);
        int const right = Subzone_Span(&CellSubzones[i], layer, n, block, seed);
        Add_Subzone_Record(layer, i, seed);
        ++n;
        i += right;
    }
    if (SubzoneOverflowed[layer]) {
        // Every overflow subzone has its record, seeded at the first cell of its class if any.
        for (; n <= SUBZONE_MOST; ++n) {
            int seed = -1;
            for (int i = 0; i < CellZoneCount && seed < 0; ++i) {
                if (CellSubzones[i].Subzone[layer] == n) seed = i;
            }
            if (seed >= 0) {
                Add_Subzone_Record(layer, seed, Cell(short(seed % side), short(seed / side)));
            } else if (SubzoneTrackingStruct* record = Next_Subzone_Record(records)) {
                record->Passability = PassabilityType(n - SUBZONE_OVERFLOW);
                if (layer < SUBZONE_LAYERS - 1) record->Parent = short(n);
            }
        }
    }
    SubzoneCount[layer] = unsigned(n);
    return true;
}

void MapClass::Reset_Subzone(int layer) {
    if (layer < 0 || layer >= SUBZONE_LAYERS || CellSubzones == nullptr || CellZones == nullptr) return;
    // A whole build runs layer 2 first; the layers below it read the same view.
    if (layer == SUBZONE_LAYERS - 1 || RecordInView.size() != size_t(CellZoneCount)) Note_In_View(*this);
    // The layer above was numbered first; a layer in the same blocks as it equals it. Blocks of
    // 8 x 8 always number the whole layer.
    for (int block = layer; !Number_Subzones(layer, block);) {
        int const above = layer < SUBZONE_LAYERS - 1 ? SubzoneBlockLayer[layer + 1] : SUBZONE_LAYERS - 1;
        block = std::min(std::max(block + 1, above), SUBZONE_LAYERS - 1);
        Say_Subzone_Limit(layer, block);
    }
    for (int c = 0; c < ZoneConnections.Count(); ++c) {
        if (ZoneConnections[c].Active) Register_Zone_Connection_Entries(ZoneConnections[c], layer);
    }
    Copy_Subzone_Links(layer);
}

void MapClass::Reset_All_Subzones() {
    for (int layer = SUBZONE_LAYERS - 1; layer >= 0; --layer) {
        // The last build's room is kept: a rebuild of the same map then neither regrows the
        // record list nor copies it on the way.
        SubzoneTracking[layer].Reset_Active();
        Reset_Subzone(layer);
    }
    Search.Reset();
}

void MapClass::Update_Cell_Subzones(Cell const& cell) {
    if (CellSubzones == nullptr || CellZones == nullptr || !In_Local_Radar(cell, true)) return;
    int const side = MapSize.Width + MapSize.Height + 1;
    // Positions past the square have no records: a block at its edge is cut there.
    auto in_square = [&](int x, int y) { return x >= 0 && y >= 0 && x < side && y < side; };
    // The fills look one cell past the blocks that hold the cell.
    int const bx = cell.X - cell.X % 8, by = cell.Y - cell.Y % 8;
    if (RecordInView.size() != size_t(CellZoneCount)) {
        Note_In_View(*this);
    } else {
        Note_In_View(*this, bx - 1, by - 1, bx + 8, by + 8);
    }
    for (int layer = SUBZONE_LAYERS - 1; layer >= 0; --layer) {
        int const size = Subzone_Block_Size(layer);
        int const cx = cell.X / size * size, cy = cell.Y / size * size;
        if (auto* table = SubzoneConnectionHash[layer]) {
            for (int b = 0; b < table->BucketCount; ++b) table->Buckets[b].Reset_Active();
        }
        DynamicVectorClass<SubzoneTrackingStruct>& records = SubzoneTracking[layer];
        int removed[64];
        int removed_count = 0;
        for (int y = cy; y < cy + size; ++y) {
            for (int x = cx; x < cx + size; ++x) {
                if (!in_square(x, y)) continue;
                int const i = y * side + x;
                int const old = CellSubzones[i].Subzone[layer];
                // An overflow subzone goes on elsewhere on the map: its links stay.
                bool listed = Is_Overflow_Subzone(old);
                for (int k = 0; k < removed_count && !listed; ++k) listed = removed[k] == old;
                if (old != 0 && !listed) removed[removed_count++] = old;
                CellSubzones[i].Subzone[layer] = 0;
                CellSubzones[i].Zone = CellZones[i].Zone;
            }
        }
        for (int k = removed_count - 1; k >= 0; --k) {
            int const r = removed[k];
            if (r >= records.Count()) continue;
            auto& links = records[r].Connections;
            for (int j = links.Count() - 1; j >= 0; --j) {
                int const other = int(links[j].Subzone);
                if (other >= records.Count()) continue;
                auto& theirs = records[other].Connections;
                for (int m = theirs.Count() - 1; m >= 0; --m) {
                    if (int(theirs[m].Subzone) == r) {
                        theirs.Delete_Index(m);
                        break;
                    }
                }
            }
            links.Clear();
        }
        int n = int(SubzoneCount[layer]);
        TRect<int> const block(cx, cy, size, size);
        for (int y = cy; y < cy + size; ++y) {
            for (int x = cx; x < cx + size; ++x) {
                if (!in_square(x, y)) continue;
                int const i = y * side + x;
                Cell const at = Cell(short(x), short(y));
                if (CellZones[i].Passability == PASSABILITY_OUTSIDE || CellSubzones[i].Subzone[layer] != 0 ||
                    !In_Local_Radar(at, true))
                    continue;
                if (n >= SUBZONE_OVERFLOW) {
                    if (SubzoneOverflowed[layer]) {
                        Take_Overflow_Subzone(layer, i);
                        continue;
                    }
                    // The indices only grow between whole builds: past the last one, build anew.
                    Reset_All_Subzones();
                    return;
                }
                Subzone_Span(&CellSubzones[i], layer, n, block, at);
                Add_Subzone_Record(layer, i, at);
                ++n;
            }
        }
        SubzoneCount[layer] = unsigned(n);
        auto in_block = [&](Cell const& c) {
            return c.X >= cx && c.X < cx + size && c.Y >= cy && c.Y < cy + size;
        };
        for (int c = ZoneConnections.Count() - 1; c >= 0; --c) {
            ZoneConnectionClass& connection = ZoneConnections[c];
            if ((in_block(connection.From) || in_block(connection.To)) && connection.Active)
                Register_Zone_Connection_Entries(connection, layer);
        }
        Copy_Subzone_Links(layer);
    }

    int const cx = cell.X - cell.X % 8, cy = cell.Y - cell.Y % 8;
    for (int y = cy; y < cy + 8; ++y) {
        for (int x = cx; x < cx + 8; ++x) {
            if (!in_square(x, y) || !In_Local_Radar(Cell(short(x), short(y)), true)) continue;
            CellSubzoneStruct const& record = CellSubzones[y * side + x];
            // A cell without a subzone leaves the placeholder record as it is.
            for (int layer = 0; layer < SUBZONE_LAYERS - 1; ++layer) {
                int const own = record.Subzone[layer];
                if (own >= 1 && own < SubzoneTracking[layer].Count())
                    SubzoneTracking[layer][own].Parent = record.Subzone[layer + 1];
            }
        }
    }
    Search.Reset();
}

bool MapClass::Build_Reachable_Subzones(CellClass* cell, int layer,
                                        DynamicVectorClass<unsigned short>& blocked, FootClass const* unit) {
    if (cell == nullptr || unit == nullptr || layer < 0 || layer >= SUBZONE_LAYERS || CellSubzones == nullptr)
        return false;
    int const size = Subzone_Block_Size(layer), mask = size - 1;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) _subzone_flood_visited[r][c] = false;
    }
    Cell const start = cell->CellID;
    int const s0 = CellSubzones[Get_Cell_Zone_Index(start)].Subzone[layer];
    // A cell without a subzone has nothing to be split or cut off.
    if (s0 == 0) return false;
    MZoneType const mzone = unit->Movement_Zone();
    int const row = int(mzone) >= 0 && int(mzone) < int(MZONE_COUNT) ? int(mzone) : int(MZONE_NORMAL);
    Cell const corner(short(start.X & ~mask), short(start.Y & ~mask));
    auto in_block = [&](Cell const& c) {
        return c.X >= corner.X && c.X < corner.X + size && c.Y >= corner.Y && c.Y < corner.Y + size;
    };

    DynamicVectorClass<int> touched;
    int noted = 0;
    int depth = 0;
    _subzone_flood_visited[start.X & mask][start.Y & mask] = true;
    _subzone_flood_stack[depth++] = start;
    while (depth > 0) {
        Cell const at = _subzone_flood_stack[--depth];
        for (int f = FACING_N; f < FACING_COUNT; ++f) {
            Cell const next = ::Adjacent_Cell(at, FacingType(f));
            CellClass const* neighbour = Cell_At(next);
            if (neighbour == nullptr) continue;
            int const pass = neighbour->Passability >= 0 && neighbour->Passability < PASSABILITY_COUNT
                                 ? neighbour->Passability
                                 : PASSABILITY_OUTSIDE;
            if (unit->Can_Enter_Cell(neighbour, FacingType(f), neighbour->Level, nullptr, true) != MOVE_OK &&
                MZonePassability[row][pass] == 1)
                continue;
            int const sub = CellSubzones[Get_Cell_Zone_Index(next)].Subzone[layer];
            if (sub == s0 && in_block(next) && !_subzone_flood_visited[next.X & mask][next.Y & mask]) {
                _subzone_flood_visited[next.X & mask][next.Y & mask] = true;
                if (depth < 64) _subzone_flood_stack[depth++] = next;
            } else if (sub != 0 && sub != noted) {
                if (touched.ID(sub) == -1) touched.Add(sub);
                noted = sub;
            }
        }
    }

    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            Cell const at = Cell(short(corner.X + r), short(corner.Y + c));
            if (!_subzone_flood_visited[r][c] && In_Local_Radar(at, true) &&
                CellSubzones[Get_Cell_Zone_Index(at)].Subzone[layer] == s0)
                return true;
        }
    }
    if (s0 >= SubzoneTracking[layer].Count()) return false;
    auto const& links = SubzoneTracking[layer][s0].Connections;
    for (int j = links.Count() - 1; j >= 0; --j) {
        int const other = int(links[j].Subzone);
        if (touched.ID(other) == -1) blocked.Add(static_cast<unsigned short>(other));
    }
    return false;
}
