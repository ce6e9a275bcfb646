// Movement zones: the zone fill over the cells' zone records, the zone adjacency, the numbering per
// movement zone type, the queries and cheap updates on them; threat regions and ground height.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "originalglobals.h"

// Rows by movement zone type, columns by passability class.
int MZonePassability[MZONE_COUNT][PASSABILITY_COUNT] = {
    {1, 2, 2, 2, 2, 2, 2, 3}, // Normal
    {1, 1, 2, 2, 2, 2, 2, 3}, // Crusher
    {1, 1, 1, 2, 2, 2, 2, 3}, // Destroyer
    {1, 1, 1, 1, 1, 1, 2, 3}, // AmphibiousDestroyer
    {1, 1, 2, 1, 1, 2, 2, 3}, // AmphibiousCrusher
    {1, 2, 2, 1, 1, 2, 2, 3}, // Amphibious
    {1, 1, 1, 2, 2, 2, 1, 3}, // Subterannean
    {1, 2, 2, 2, 2, 1, 2, 3}, // Infantry
    {1, 1, 1, 2, 2, 1, 2, 3}, // InfantryDestroyer
    {1, 1, 1, 1, 1, 1, 1, 3}, // Fly
    {2, 2, 2, 2, 1, 2, 2, 3}, // Water
    {2, 2, 2, 1, 1, 2, 2, 3}, // WaterBeach
#if TV2_EDITION_QM
    // The expansion's thirteenth row is its executable's; until that is copied, the type goes
    // where a Destroyer goes, through walls as the cell's entry test lets it.
    {1, 1, 1, 2, 2, 2, 2, 3},
#endif
};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(MZonePassability, 4 * MZONE_COUNT * PASSABILITY_COUNT, 0)
#endif

int LastAdjacentZone = 0;

int const FromRegionQuadrants[8][2] = {{0, 1}, {1, 1}, {1, 3}, {3, 3}, {2, 3}, {2, 2}, {0, 2}, {0, 0}};
int const ToRegionQuadrants[8][2] = {{2, 3}, {2, 2}, {0, 2}, {0, 0}, {0, 1}, {1, 1}, {1, 3}, {3, 3}};

namespace {

int Level_Step(int a, int b) {
    return a > b ? a - b : b - a;
}

char const* Map_Name() {
    return (Scen != nullptr && Scen->FileName[0] != '\0') ? Scen->FileName : "(unnamed map)";
}

// Whether a record that already has a zone makes that zone adjacent to the zone being filled:
// a rock zone touches whatever it meets, other classes only across an allowed level step.
bool Touches(CellZoneStruct const& other, CellZoneStruct const& inner, int pass, int zone) {
    return other.Zone != 0 && other.Zone != zone && other.Zone != LastAdjacentZone &&
           (pass == PASSABILITY_ROCK || Level_Step(other.Level, inner.Level) <= 1);
}

// One span of the zone fill whose rows above and below are being looked at.
struct ZoneSpanFrame {
    int Seed;
    int Left;  // the first record left of the span that it did not take
    int Right; // the first record right of it
    int Next;  // the record of the row being looked at next
    int Row;   // 0 the row above, 1 the row below, 2 done
    int Count;
    int Marked; // records taken right of the seed
};

// Gives the zones that a zone reaches over the adjacency, and may cross, the zone's number.
void Number_Group(unsigned short* numbers, int zone, int const* starts, int const* neighbours,
                  std::vector<int>& stack) {
    stack.push_back(zone);
    while (!stack.empty()) {
        int const at = stack.back();
        stack.pop_back();
        for (int j = starts[at]; j < starts[at + 1]; ++j) {
            int const other = neighbours[j];
            if (numbers[other] != 0) continue;
            numbers[other] = numbers[zone];
            stack.push_back(other);
        }
    }
}

std::vector<ZoneSpanFrame>& Zone_Frames() {
    static std::vector<ZoneSpanFrame> frames;
    return frames;
}

} // namespace

// ---- Records and their index. ----

int MapClass::Get_Cell_Zone_Index(Cell const& cell) const {
    long long const side = MapSize.Width + MapSize.Height + 1;
    long long index = cell.Y * side + cell.X;
    if (index < 0 || CellZoneCount <= 0) return 0;
    if (index >= CellZoneCount) return CellZoneCount - 1;
    return int(index);
}

CellClass* MapClass::Cell_At(Cell const& cell) const {
    if (cell.X < CellBounds[0] || cell.Y < CellBounds[1] || cell.X > CellBounds[2] || cell.Y > CellBounds[3])
        return nullptr;
    unsigned slot = unsigned(cell.X + cell.Y * MAP_CELL_W);
    return slot < unsigned(Cells.VectorMax) ? Cells.Vector[slot] : nullptr;
}

void MapClass::Free_Movement_Zone_Tables() {
    for (auto& table : MovementZoneTables) {
        delete[] table;
        table = nullptr;
    }
}

void MapClass::Add_Zone_Pair(int a, int b) {
    if (ZoneConnectionHash == nullptr || a == b) return;
    if (a > b) {
        int t = a;
        a = b;
        b = t;
    }
    unsigned const key = unsigned(a) << 16 | unsigned(b);
    auto& bucket = ZoneConnectionHash->Buckets[(a & 15) << 4 | (b & 15)];
    for (int i = 0; i < bucket.Count(); ++i) {
        if (bucket[i].Key == key) return;
    }
    bucket.Add(HashObject<unsigned, unsigned>(key, key));
}

// ---- The zone fill. ----

int MapClass::Zone_Span(CellZoneStruct* seed, int zone, int& right) {
    CellZoneStruct* const z = CellZones;
    int const side = MapSize.Width + MapSize.Height + 1;
    int const pass = seed->Passability;
    unsigned short const n = static_cast<unsigned short>(zone);
    std::vector<ZoneSpanFrame>& frames = Zone_Frames();
    size_t const base = frames.size();

    auto boundary = [&](int at, int inner) {
        if (Touches(z[at], z[inner], pass, n)) {
            Add_Zone_Pair(z[at].Zone, n);
            LastAdjacentZone = z[at].Zone;
        }
    };
    auto open = [&](int at) {
        z[at].Zone = n;
        int last = at, i = at - 1;
        while (z[i].Passability == pass && Level_Step(z[i].Level, z[last].Level) <= 1) {
            z[i].Zone = n;
            last = i--;
        }
        int const left = i;
        boundary(left, last);
        last = at;
        i = at + 1;
        while (z[i].Passability == pass && Level_Step(z[i].Level, z[last].Level) <= 1) {
            z[i].Zone = n;
            last = i++;
        }
        boundary(i, last);
        frames.push_back({at, left, i, left - side, 0, i - left - 1, i - at - 1});
    };

    open(int(seed - z));
    int count = 0;
    while (frames.size() > base) {
        size_t const top = frames.size() - 1;
        ZoneSpanFrame& f = frames[top];
        bool opened = false;
        while (!opened && f.Row < 2) {
            int const row = f.Row == 0 ? -side : side;
            int const last = f.Right + row;
            while (f.Next <= last) {
                int const c = f.Next;
                // Each record is compared with the span record diagonally towards the span's
                // right, the last two with the span's last record.
                int const k = c <= last - 2 ? c - row + 1 : f.Right - 1;
                CellZoneStruct const& rc = z[c];
                if (rc.Zone != 0) {
                    if (Touches(rc, z[k], pass, n)) {
                        Add_Zone_Pair(rc.Zone, n);
                        LastAdjacentZone = rc.Zone;
                    }
                    ++f.Next;
                    continue;
                }
                if (rc.Passability == pass && Level_Step(rc.Level, z[k].Level) <= 1) {
                    open(c);
                    opened = true;
                    break;
                }
                ++f.Next;
            }
            if (!opened) {
                frames[top].Row++;
                frames[top].Next = frames[top].Left + side;
            }
        }
        if (opened) continue;
        ZoneSpanFrame const done = frames[top];
        frames.pop_back();
        if (frames.size() > base) {
            ZoneSpanFrame& parent = frames.back();
            parent.Count += done.Count;
            parent.Next = done.Seed + done.Marked + 1;
        } else {
            count = done.Count;
            right = done.Marked;
        }
    }
    return count;
}

int MapClass::Zone_Reset() {
    if (ZoneConnectionHash != nullptr) {
        for (int b = 0; b < ZoneConnectionHash->BucketCount; ++b)
            ZoneConnectionHash->Buckets[b].Reset_Active();
    }
    Free_Movement_Zone_Tables();
    ZoneCount = 1;
    if (CellZones == nullptr || CellZoneCount <= 0) return -1;

    int const side = MapSize.Width + MapSize.Height + 1;
    for (int i = 0; i < CellZoneCount; ++i) CellZones[i].Zone = 0;
    // No cell lies on the square's border, so the fill's neighbour records stay inside it.
    for (int i = 0; i < side; ++i) {
        CellZones[i].Passability = PASSABILITY_OUTSIDE;
        CellZones[CellZoneCount - 1 - i].Passability = PASSABILITY_OUTSIDE;
        CellZones[i * side].Passability = PASSABILITY_OUTSIDE;
        CellZones[i * side + side - 1].Passability = PASSABILITY_OUTSIDE;
    }

    DynamicVectorClass<unsigned char> classes;
    classes.Set_Growth_Step(300);
    // Room for every zone number at once: a map of many small zones would otherwise copy the
    // list a few hundred times.
    classes.Resize(ZONE_RESERVED + 2);
    classes.Add(PASSABILITY_OUTSIDE);
    int largest = -1, largest_count = 0, reserved = 0;
    // A cell that none of its neighbours joins is a zone of its own: its neighbours are only
    // asked for the zones they touch, in the order the span fill would ask them. On a broken map
    // most zones are such cells, and the fill's frames cost several times this.
    CellZoneStruct* const z = CellZones;
    auto single_cell = [&](int at, int zone) {
        int const pass = z[at].Passability, level = z[at].Level;
        // Level_Step's test of at most one level, without branches.
        auto joins = [&](CellZoneStruct const& r) {
            return r.Passability == pass && unsigned(r.Level - level + 1) <= 2u;
        };
        int const around[8] = {at - 1,        at + 1,        at - side - 1, at - side,
                               at - side + 1, at + side - 1, at + side,     at + side + 1};
        // The fill takes the cells beside it whatever their zone, those of the rows above and
        // below only where they have none.
        bool joined = joins(z[around[0]]) | joins(z[around[1]]);
        for (int k = 2; k < 8; ++k) joined |= (z[around[k]].Zone == 0) & joins(z[around[k]]);
        if (joined) return false;
        z[at].Zone = static_cast<unsigned short>(zone);
        for (int other : around) {
            if (Touches(z[other], z[at], pass, zone)) {
                Add_Zone_Pair(z[other].Zone, zone);
                LastAdjacentZone = z[other].Zone;
            }
        }
        return true;
    };
    for (int i = 0; i < CellZoneCount; ++i) {
        CellZoneStruct& record = CellZones[i];
        if (record.Passability == PASSABILITY_OUTSIDE || record.Zone != 0) continue;
        int const n = classes.Count();
        if (n > ZONE_MOST) {
            record.Zone = ZONE_RESERVED;
            ++reserved;
            continue;
        }
        LastAdjacentZone = 0;
        int right = 0;
        int const cells = single_cell(i, n) ? 1 : Zone_Span(&record, n, right);
        classes.Add(record.Passability);
        if (cells > largest_count) {
            largest_count = cells;
            largest = n;
        }
        i += right;
    }
    ZoneCount = classes.Count();
    if (reserved > 0) {
        if (!ZoneLimitSaid)
            std::fprintf(stderr,
                         "map: %s has more than %d zones; %d cells share zone %d, which nothing crosses\n",
                         Map_Name(), ZONE_MOST, reserved, int(ZONE_RESERVED));
        ZoneLimitSaid = true;
        classes.Add(PASSABILITY_OUTSIDE);
        ZoneCount = ZONE_RESERVED + 1;
    }

    for (int c = ZoneConnections.Count() - 1; c >= 0; --c) {
        ZoneConnectionClass const& connection = ZoneConnections[c];
        if (!connection.Active) continue;
        int const a = CellZones[Get_Cell_Zone_Index(connection.From)].Zone;
        int const b = CellZones[Get_Cell_Zone_Index(connection.To)].Zone;
        if (a != b) Add_Zone_Pair(a, b);
    }

    // Each zone's neighbours, every pair giving each of its zones the other.
    std::vector<int> first(size_t(ZoneCount) + 1, 0);
    std::vector<int> neighbours;
    if (ZoneConnectionHash != nullptr) {
        for (int b = 0; b < ZoneConnectionHash->BucketCount; ++b) {
            auto const& bucket = ZoneConnectionHash->Buckets[b];
            for (int i = 0; i < bucket.Count(); ++i) {
                first[bucket[i].Key >> 16]++;
                first[bucket[i].Key & 0xFFFF]++;
            }
        }
        for (int zone = 0, sum = 0; zone <= ZoneCount; ++zone) {
            int const here = first[zone];
            first[zone] = sum;
            sum += here;
        }
        neighbours.resize(size_t(first[ZoneCount]));
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (int b = 0; b < ZoneConnectionHash->BucketCount; ++b) {
            auto const& bucket = ZoneConnectionHash->Buckets[b];
            for (int i = 0; i < bucket.Count(); ++i) {
                unsigned const a = bucket[i].Key >> 16, c = bucket[i].Key & 0xFFFF;
                neighbours[size_t(fill[a]++)] = int(c);
                neighbours[size_t(fill[c]++)] = int(a);
            }
        }
    }

    std::vector<int> stack;
    unsigned char const* zone_class = &classes[0];
    int const* const starts = first.data();
    int const zones = ZoneCount;
    // Most zones of a broken map touch no other: between the ones that do, each zone a type may
    // cross simply takes the next number.
    std::vector<int> touching;
    for (int zone = 0; zone < zones; ++zone) {
        if (starts[zone] != starts[zone + 1]) touching.push_back(zone);
    }
    touching.push_back(zones);
    for (int m = 0; m < MZONE_COUNT; ++m) {
        unsigned short* numbers = new (std::nothrow) unsigned short[size_t(zones)];
        if (numbers == nullptr) continue;
        int const* row = MZonePassability[m];
        for (int zone = 0; zone < zones; ++zone) numbers[zone] = row[zone_class[zone]] != 1;
        unsigned short next = 2;
        int zone = 0;
        for (int const joined : touching) {
            for (; zone < joined; ++zone) {
                unsigned short const was = numbers[zone];
                numbers[zone] = was != 0 ? was : next;
                next = static_cast<unsigned short>(next + (was == 0));
            }
            if (zone == zones) break;
            if (numbers[zone] == 0) {
                numbers[zone] = next++;
                Number_Group(numbers, zone, starts, neighbours.data(), stack);
            }
            ++zone;
        }
        numbers[0] = 0xFFFF;
        MovementZoneTables[m] = numbers;
    }
    return largest;
}

// ---- Queries. ----

int MapClass::Get_Cell_Zone(Cell const* cell, MZoneType mzone, bool through_bridge) const {
    if (cell == nullptr || int(mzone) < 0 || int(mzone) >= int(MZONE_COUNT) ||
        MovementZoneTables[mzone] == nullptr || CellZones == nullptr)
        return -1;
    Cell used = *cell;
    CellClass const* here = Cell_At(*cell);
    if (through_bridge && here != nullptr && here->Is_Bridge_Here()) {
        int const x = cell->X, y = cell->Y;
        ZoneConnectionClass const* found = nullptr;
        for (int i = 0; i < ZoneConnections.Count() && found == nullptr; ++i) {
            ZoneConnectionClass const& c = ZoneConnections[i];
            if (c.IsTunnel) continue;
            bool passes = c.From.X != c.To.X ? c.From.X <= x && x <= c.To.X && std::abs(y - c.From.Y) <= 1
                                             : c.From.Y <= y && y <= c.To.Y && std::abs(x - c.From.X) <= 1;
            if (passes) found = &c;
        }
        if (found == nullptr) return -1;
        if (found->Active) {
            used = found->From;
        } else {
            FacingType const facing = found->From.X == found->To.X ? FACING_S : FACING_E;
            used = Bridge_Walk_Reaches_End(*cell, facing) ? found->To : found->From;
        }
    }
    int const zone = CellZones[Get_Cell_Zone_Index(used)].Zone;
    if (zone >= ZoneCount) return -1;
    return MovementZoneTables[mzone][zone];
}

bool MapClass::Is_Same_Cell_Zone(Cell const& a, Cell const& b, MZoneType mzone, bool a_bridge, bool b_bridge,
                                 bool b_outside_ok) const {
    if (mzone == MZONE_NONE) return true;
    bool const a_view = In_Local_Radar(a, true);
    if (In_Radar(a) && !a_view) return true;
    if (In_Radar(b) && !In_Local_Radar(b, true) && a_view && b_outside_ok) return true;
    return Get_Cell_Zone(&a, mzone, a_bridge) == Get_Cell_Zone(&b, mzone, b_bridge);
}

// ---- Cheap updates after one cell changed. ----

namespace {

// The eight neighbours in ring order, clockwise from north.
int const RingX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
int const RingY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

} // namespace

// Gives a changed cell the zone of its first neighbour of the donor class when the ring of its
// neighbours changes its Normal number at most three times; rebuilds otherwise. A removal joins
// only a clear cell to a clear neighbour; a cell that gained an obstacle joins one of its class.
void MapClass::Update_Cell_Zone_From_Ring(Cell const& cell, bool constructive) {
    if (CellZones == nullptr) return;
    CellZoneStruct& record = CellZones[Get_Cell_Zone_Index(cell)];
    if (record.Passability == PASSABILITY_OUTSIDE) return;
    int const donor_class = constructive ? record.Passability : int(PASSABILITY_CLEAR);
    CellZoneStruct const* ring[8];
    CellZoneStruct const* donor = nullptr;
    for (int i = 0; i < 8; ++i) {
        ring[i] = &CellZones[Get_Cell_Zone_Index(Cell(short(cell.X + RingX[i]), short(cell.Y + RingY[i])))];
        if (donor == nullptr && ring[i]->Passability == donor_class) donor = ring[i];
    }
    if (donor == nullptr || MovementZoneTables[MZONE_NORMAL] == nullptr) {
        Zone_Reset();
        return;
    }
    unsigned short const* normal = MovementZoneTables[MZONE_NORMAL];
    unsigned current = normal[0];
    int changes = 0;
    for (CellZoneStruct const* neighbour : ring) {
        if (neighbour->Passability == PASSABILITY_OUTSIDE) continue;
        unsigned const number = neighbour->Zone < ZoneCount ? normal[neighbour->Zone] : 0xFFFF;
        if (number != current) {
            ++changes;
            current = number;
        }
    }
    if (changes <= 3 && (constructive || record.Passability == PASSABILITY_CLEAR)) {
        record.Zone = donor->Zone;
    } else {
        Zone_Reset();
    }
}

void MapClass::Update_Cell_Zone(Cell const& cell) {
    Update_Cell_Zone_From_Ring(cell, false);
}

void MapClass::Update_Cell_Zone_Constructively(Cell const& cell) {
    Update_Cell_Zone_From_Ring(cell, true);
}

int Find_Compatible_Passability_Row(int a, int b) {
    if (a < 0 || a >= MZONE_COUNT || b < 0 || b >= MZONE_COUNT) return -1;
    int const* row_a = MZonePassability[a];
    int const* row_b = MZonePassability[b];
    int best = -1, best_score = 0;
    for (int i = 0; i < MZONE_COUNT; ++i) {
        int const* row = MZonePassability[i];
        bool allowed = true;
        int score = 0;
        for (int c = 0; c < PASSABILITY_COUNT; ++c) {
            if (row[c] == 1 && (row_a[c] == 2 || row_b[c] == 2)) allowed = false;
            if (row_a[c] == 1 && row_b[c] == 1 && row[c] == 1) ++score;
        }
        if (allowed && score > best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

int MapClass::Find_Largest_Water_Zone(int* number) {
    DynamicVectorClass<int> counts;
    unsigned short const* water = MovementZoneTables[MZONE_WATER];
    if (water != nullptr && CellZones != nullptr) {
        Reset_Local_Iterator();
        while (CellClass* cell = Local_Iterate()) {
            CellZoneStruct const& record = CellZones[Get_Cell_Zone_Index(cell->CellID)];
            if (record.Passability != PASSABILITY_WATER || record.Zone >= ZoneCount) continue;
            int const n = water[record.Zone];
            while (counts.Count() <= n) {
                if (!counts.Add(0)) break;
            }
            if (n < counts.Count()) counts[n]++;
        }
    }
    int best = -1, best_count = 0;
    for (int n = 0; n < counts.Count(); ++n) {
        if (counts[n] > best_count) {
            best = n;
            best_count = counts[n];
        }
    }
    if (number != nullptr) *number = best;
    return best_count;
}

// ---- Threat regions and ground height. ----

int MapClass::Cell_Region(Cell const& cell) const {
    return (cell.Y / 4) * 130 + cell.X / 4 + 131;
}

int MapClass::Cell_Threat(Cell const& cell, HouseClass const& house) const {
    // The cell's own position, as the lookup leaves it in the dummy cell too.
    return house.Region_Threat_Value(Cell_Region(cell));
}

int MapClass::Region_Threat(HouseClass* house, int layer, int from, int to) {
    if (house == nullptr || layer < 1 || layer > 2) return 0;
    DynamicVectorClass<SubzoneTrackingStruct> const& records = SubzoneTracking[layer];
    auto region_of = [&](int subzone) {
        return subzone >= 0 && subzone < records.Count() ? records[subzone].Region : -1;
    };
    if (layer == 1) return house->Region_Threat_Value(region_of(to));
    int const ra = region_of(from), rb = region_of(to);
    if (ra < 0 || rb < 0) return 0;
    if (ra == rb) return (house->Region_Threat_Value(ra) + house->Region_Threat_Value(rb)) >> 1;
    int const qa = (ra - 1) % 130, pa = (ra - 1 - qa) / 130 - 1;
    int const qb = (rb - 1) % 130, pb = (rb - 1 - qb) / 130 - 1;
    int const dx = (qb > qa) - (qb < qa), dy = (pb > pa) - (pb < pa);
    static int const directions[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    int const d = directions[dy + 1][dx + 1];
    // The smaller threat of the two quadrants of a region's 2 x 2 block that face the other.
    auto facing_threat = [&](int q, int p, int const(&quadrants)[2]) {
        Cell const base(short(4 * q - q % 2), short(4 * p - p % 2));
        int least = 0;
        for (int i = 0; i < 2; ++i) {
            Cell const at(short(base.X + RegionQuadrantOffsets[quadrants[i]].X),
                          short(base.Y + RegionQuadrantOffsets[quadrants[i]].Y));
            int const threat = house->Region_Threat_Value(Cell_Region(at));
            if (i == 0 || threat < least) least = threat;
        }
        return least;
    };
    int const a = facing_threat(qa, pa, FromRegionQuadrants[d]);
    int const b = facing_threat(qb, pb, ToRegionQuadrants[d]);
    return (a + b) >> 1;
}

int MapClass::Get_Height_GL(Coord const& coord) const {
    return (*this)[coord].Get_Height(coord);
}
