// The aircraft tracker: regions of the map, the radius query's visit order, its saved record and
// the letting go of dying flyers.
#include "units/atracker.h"

#include <algorithm>
#include <cstdio>

#include "display/mouse.h"
#include "map/cell.h"
#include "save/swizzle.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "winerror.h"

AircraftTrackerClass AircraftTracker;

namespace {

int Clamp_Span(int value) {
    return std::clamp(value, 0, AircraftTrackerClass::REGION_SPAN - 1);
}

// A region column or row from a cell coordinate: a negative one counts as 0, and a map too small
// for 20 regions has them all in the first.
int Region_Step(int coordinate, int size) {
    if (size == 0) return 0;
    return Clamp_Span(std::max(coordinate, 0) / size);
}

} // namespace

AircraftTrackerClass::AircraftTrackerClass() = default;

AircraftTrackerClass::~AircraftTrackerClass() {
    for (auto& bin : Bins) bin.Clear();
    Current.Clear();
}

// The base edition cuts the whole cell array (width + height - 1 on both sides), the expansion the
// map rectangle.
void AircraftTrackerClass::Region_Size(int& width, int& height) const {
#if TV2_EDITION_QM
    width = Map.MapSize.Width / REGION_SPAN;
    height = Map.MapSize.Height / REGION_SPAN;
#else
    int const side = Map.MapSize.Width + Map.MapSize.Height - 1;
    width = side / REGION_SPAN;
    height = side / REGION_SPAN;
#endif
}

int AircraftTrackerClass::GetVectorIndex(Cell const& cell) const {
    int width = 0;
    int height = 0;
    Region_Size(width, height);
    return Region_Step(cell.X, width) + REGION_SPAN * Region_Step(cell.Y, height);
}

void AircraftTrackerClass::Append_Region(int column, int row) {
    DynamicVectorClass<TechnoClass*> const& bin = Bins[Clamp_Span(column) + REGION_SPAN * Clamp_Span(row)];
    for (int i = 0; i < bin.Count(); ++i) Current.Add(bin[i]);
}

void AircraftTrackerClass::FillCurrentVector(CellClass const* cell, int radius) {
    if (cell == nullptr) return;
    Coord const centre = cell->Center_Coord();
    short const x = short(centre.X / 256);
    short const y = short(centre.Y / 256);
#if TV2_EDITION_QM
    if (radius < 2) radius = 1;
#endif
    int const home = GetVectorIndex(Cell(x, y));
    int const hc = home % REGION_SPAN;
    int const hr = home / REGION_SPAN;
    Append_Region(hc, hr);

    // An arm walks from the region at its far end back to the centre's, which it leaves out. A
    // step that no longer moves (a far end on the wrong side, from a sum that wrapped) ends it.
    auto arm = [&](short ax, short ay, int dc, int dr) {
        int const start = GetVectorIndex(Cell(ax, ay));
        int c = start % REGION_SPAN;
        int r = start / REGION_SPAN;
        int count = 0;
        while (c != hc || r != hr) {
            Append_Region(c, r);
            ++count;
            int const nc = Clamp_Span(c + dc);
            int const nr = Clamp_Span(r + dr);
            if (nc == c && nr == r) break;
            c = nc;
            r = nr;
        }
        return count;
    };
    int const east = arm(short(x + radius), y, -1, 0);
    int const north = arm(x, short(y - radius), 0, 1);
    int const south = arm(x, short(y + radius), 0, -1);
    int const west = arm(short(x - radius), y, 1, 0);

    // A quadrant between two arms: its diagonal from the centre outward, then, when both arms are
    // longer than one region, the two regions beside the diagonal's second step.
    auto quadrant = [&](int a, int b, int dc, int dr) {
        if (a == 0 || b == 0) return;
        int const steps = std::min(a, b);
        for (int k = 1; k <= steps; ++k) Append_Region(hc + k * dc, hr + k * dr);
        if (a > 1 && b > 1) {
            Append_Region(hc + 2 * dc, hr + dr);
            Append_Region(hc + dc, hr + 2 * dr);
        }
    };
    quadrant(north, west, -1, -1);
    quadrant(south, west, -1, 1);
    quadrant(north, east, 1, -1);
    quadrant(south, east, 1, 1);
}

namespace {

void Drop_From(DynamicVectorClass<TechnoClass*>& list, AbstractClass const* thing) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (static_cast<AbstractClass const*>(list[i]) == thing) list.Delete_Index(i);
    }
}

} // namespace

void AircraftTrackerClass::Add(TechnoClass* techno) {
    if (techno == nullptr) return;
    Cell const cell = techno->Get_Cell();
    techno->SetLastFlightMapCoords(cell);
    Bins[GetVectorIndex(cell)].Add(techno);
}

void AircraftTrackerClass::Remove(TechnoClass* techno) {
    if (techno == nullptr) return;
    Cell const cell = techno->GetLastFlightMapCoords();
    techno->SetLastFlightMapCoords(CELL_NONE);
    Bins[cell == CELL_NONE ? 0 : GetVectorIndex(cell)].Delete(techno);
}

void AircraftTrackerClass::Update(TechnoClass* techno, Cell const& from, Cell const& to) {
    if (techno == nullptr) return;
    techno->SetLastFlightMapCoords(to);
    int const old_region = GetVectorIndex(from);
    int const new_region = GetVectorIndex(to);
    if (old_region == new_region) return;
    Bins[old_region].Delete(techno);
    Bins[new_region].Add(techno);
}

TechnoClass* AircraftTrackerClass::Get() {
    if (Current.Count() == 0) return nullptr;
    TechnoClass* const first = Current[0];
    Current.Delete_Index(0);
    return first;
}

void AircraftTrackerClass::Clear() {
    for (auto& bin : Bins) bin.Reset_Active();
    Current.Reset_Active();
}

void AircraftTrackerClass::Detach(AbstractClass const* thing) {
    if (thing == nullptr) return;
    if (thing->Is_Techno_Kind()) Remove(static_cast<TechnoClass*>(const_cast<AbstractClass*>(thing)));
    for (auto& bin : Bins) Drop_From(bin, thing);
    Drop_From(Current, thing);
}

HRESULT AircraftTrackerClass::Save(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    for (auto const& bin : Bins) {
        int const count = bin.Count();
        HRESULT result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
        if (FAILED(result)) return result;
        for (int i = 0; i < count; ++i) {
            TechnoClass* const entry = bin[i];
            result = tv2port::typed_write(stream, &entry, sizeof entry, nullptr);
            if (FAILED(result)) return result;
        }
    }
    return S_OK;
}

// The counts come from outside: a list grows only with the references actually read, and a cut or
// negative count undoes the whole load, its queued fix-ups with it.
HRESULT AircraftTrackerClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    int before[REGION_COUNT];
    for (int i = 0; i < REGION_COUNT; ++i) before[i] = Bins[i].Count();
    auto undo = [&](HRESULT result) {
        for (int i = 0; i < REGION_COUNT; ++i) {
            DynamicVectorClass<TechnoClass*>& bin = Bins[i];
            if (bin.Count() > before[i]) {
                Swizzler.Forget(nullptr, &bin[before[i]],
                                unsigned(sizeof(TechnoClass*)) * (bin.Count() - before[i]));
                bin.Set_Active(before[i]);
            }
        }
        std::fprintf(stderr,
                     "units: the aircraft tracker's saved regions are cut or damaged; none is loaded\n");
        return result;
    };
    for (int i = 0; i < REGION_COUNT; ++i) {
        DynamicVectorClass<TechnoClass*>& bin = Bins[i];
        int count = 0;
        ULONG got = 0;
        HRESULT result = tv2port::typed_read(stream, &count, sizeof count, &got);
        if (FAILED(result)) return undo(result);
        if (got != sizeof count || count < 0) return undo(STG_E_READFAULT);
        int const first = bin.Count();
        for (int n = 0; n < count; ++n) {
            TechnoClass* entry = nullptr;
            got = 0;
            result = tv2port::typed_read(stream, &entry, sizeof entry, &got);
            if (FAILED(result)) return undo(result);
            if (got != sizeof entry) return undo(STG_E_READFAULT);
            if (!bin.Add_Read(entry)) return undo(E_OUTOFMEMORY);
        }
        for (int n = first; n < bin.Count(); ++n) Swizzler.Swizzle(reinterpret_cast<void**>(&bin[n]));
    }
    return S_OK;
}

#if !TV2_EDITION_QM
void AircraftTrackerClass::Append_Bin(int index) {
    if (index < 0 || index >= REGION_COUNT) return;
    Append_Region(index % REGION_SPAN, index / REGION_SPAN);
}

int AircraftTrackerClass::Shift_Bin(int index, Point2D const& delta) const {
    return Clamp_Span(index % REGION_SPAN + delta.X) +
           REGION_SPAN * Clamp_Span(index / REGION_SPAN + delta.Y);
}

void AircraftTrackerClass::Tracker_Debug_String(char const* text) const {
    if (text != nullptr) std::fprintf(stderr, "%s", text);
}
#endif

bool Counts_As_Civ_Evac(ObjectClass const* object) {
    if (object == nullptr || object->Fetch_RTTI() != RTTI_INFANTRY) return false;
    InfantryClass const* const soldier = static_cast<InfantryClass const*>(object);
    InfantryTypeClass const* const type = Loaded_Of_Kind(soldier->Class, RTTI_INFANTRYTYPE);
    return type != nullptr && type->Civilian && !soldier->IsTechnician;
}
