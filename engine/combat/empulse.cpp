// Electromagnetic pulses: their list, their ageing and their saves.
#include "combat/empulse.h"

#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "units/aircraft.h"
#include "units/unit.h"
#include "units/unittype.h"

// A pulse does its damage once, while it is being constructed: landed aircraft in reach crash, and
// buildings, units and aircraft in a circle of cells lose power for its duration. After that it
// only waits in EMPulses, where Update_All deletes it once its frames have run out and the
// destructor clears the flag on its cells. Load checks the saved values before it lists a pulse
// again, without striking a second time. The strike and the clean-up share one cell walk, so both
// cover the same circle.
GUID CLSID_EMPulseClass = {0xB825CB22, 0x200E, 0x11D2, {0x9F, 0xA9, 0x00, 0x60, 0x08, 0x9A, 0xD4, 0x58}};

DynamicVectorClass<EMPulseClass*> EMPulseClass::EMPulses;

namespace {

// The cell flag the pulse's end clears.
constexpr unsigned CELL_FLAG_EMPULSE = 0x80000;
// Saved pulses reach no further than the cell table, and last no longer than a counter holds.
constexpr int SPREAD_MAX = 511;
constexpr int DURATION_MAX = 1 << 30;

// The sum is taken in 64 bits, since two loaded values of up to 1 << 30 can add up to one more
// than an int holds. A pulse of zero duration is over in the frame it starts.
bool Is_Over(EMPulseClass const& pulse) {
    return (long long)Frame >= (long long)pulse.StartFrame + pulse.Duration;
}

// Visits the pulse's cells, rows outer and columns inner; offsets that cannot reach the table
// are skipped unseen, so a wild spread costs no more than the table.
template <class Visit> void For_Each_Cell(EMPulseClass const& pulse, Visit visit) {
    int const spread = pulse.Spread;
    if (spread < 0) return;
    long long const reach = (long long)spread * spread;
    int const cx = pulse.CenterCell.X, cy = pulse.CenterCell.Y;
    // Clipping to 0..511 also keeps the casts to short in range. With a centre X of 1 and a spread
    // of 3, dx runs from -1 to 3, which gives columns 0 to 4.
    int const y_low = spread < cy ? -spread : -cy, y_high = spread < 511 - cy ? spread : 511 - cy;
    int const x_low = spread < cx ? -spread : -cx, x_high = spread < 511 - cx ? spread : 511 - cx;
    for (int dy = y_low; dy <= y_high; dy++) {
        for (int dx = x_low; dx <= x_high; dx++) {
            Cell const cell(short(cx + dx), short(cy + dy));
            if (!Map.Is_Valid(cell)) continue;
            // The rim is included: with a spread of 2 the offset (2, 0) gives 4 and is visited,
            // while (2, 1) gives 5 and is not. A spread of 0 visits the centre alone.
            if ((long long)dx * dx + (long long)dy * dy > reach) continue;
            visit(Map[cell]);
        }
    }
}

void Strike_Building(BuildingClass& building, int duration) {
    building.Power_Off();
    // The remaining time is overwritten, not added to, so the latest pulse decides it even when it
    // is the shorter one.
    building.EmpRemaining = duration;
    if (building.Class != nullptr && building.Class->Radar && building.House != nullptr) {
        building.House->IsRadarRecalcNeeded = true;
    }
}

// The cast holds only for units and aircraft, so the caller must filter by kind first.
void Strike_Mover(TechnoClass& techno, int duration) {
    FootClass& foot = static_cast<FootClass&>(techno);
    if (!foot.Has_Locomotor()) return;
    if (techno.Fetch_RTTI() == RTTI_UNIT) {
        UnitTypeClass const* const type = static_cast<UnitClass&>(techno).Class;
        if (type != nullptr && type->LargeVisceroid && type->SmallVisceroid) return;
    }
    foot.Locomotor->Power_Off();
    if (foot.Locomotor->Is_Moving()) foot.Locomotor->Stop_Moving();
    techno.EmpRemaining = duration;
    // The draw comes first whatever the sparkle type, so every machine draws alike.
    int const delay = Scen != nullptr ? Scen->RandomNumber(0, 25) : 0;
    AnimTypeClass* const sparkles = Rule != nullptr ? Rule->EMPulseSparkles : nullptr;
    if (sparkles == nullptr) return;
    AnimClass* const anim = new AnimClass(sparkles, techno.Center_Coord(), delay, 1, ShapeFlags_Type(0x600));
    anim->Attach_To(&techno);
}

} // namespace

// Neither lists the pulse nor strikes; Load does the listing for a restored one.
EMPulseClass::EMPulseClass()
    : AbstractClass(), CenterCell(CELL_NONE), Spread(0), StartFrame(0), Duration(0) {}

EMPulseClass::EMPulseClass(Cell cell, int spread, int duration, TechnoClass* source)
    : AbstractClass(), CenterCell(cell), Spread(spread), StartFrame(Frame), Duration(duration) {
    Create_ID();
    EMPulses.Add(this);
    // Must come last, because the strike reads the centre, spread, start frame and duration set
    // above.
    Create(source);
}

EMPulseClass::EMPulseClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

EMPulseClass::~EMPulseClass() {
    // Clearing the flags walks the map through CenterCell and Spread, so it is done only while a
    // game is active.
    if (GameActive) Destroy();
    Detach_This_From_All(this, true);
    EMPulses.Delete(this);
}

HRESULT EMPulseClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_EMPulseClass);
}

RTTIType EMPulseClass::Fetch_RTTI() const {
    return RTTI_EMPULSE;
}

int EMPulseClass::Fetch_Object_Size() const {
    return sizeof(EMPulseClass);
}

HRESULT EMPulseClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT EMPulseClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return scope.Keep(result);
    // The range tests come first, so the map is asked only about coordinates within 0..511.
    bool const on_map = CenterCell.X >= 0 && CenterCell.X <= 511 && CenterCell.Y >= 0 &&
                        CenterCell.Y <= 511 && Map.Is_Valid(CenterCell);
    bool const sane = on_map && Spread >= 0 && Spread <= SPREAD_MAX && Duration >= 0 &&
                      Duration <= DURATION_MAX && StartFrame >= 0 && StartFrame <= DURATION_MAX;
    if (!sane) {
        std::fprintf(stderr,
                     "empulse: a saved pulse at (%d, %d), spread %d, from frame %d for %d frames; refused\n",
                     int(CenterCell.X), int(CenterCell.Y), Spread, StartFrame, Duration);
        // The refused values are wiped so that a later Destroy cannot walk the cells they
        // described.
        CenterCell = CELL_NONE;
        Spread = StartFrame = Duration = 0;
        return scope.Keep(STG_E_READFAULT);
    }
    // A whole pulse joins the pulses, as a made one does: the load's vector is its list.
    if (EMPulses.ID(this) < 0) EMPulses.Add(this);
    return scope.Keep(S_OK);
}

void EMPulseClass::Create(TechnoClass* source) {
    if (Is_Over(*this)) return;

    // Landed aircraft within reach crash; those the first crash sets falling are counted first.
    Coord const centre(CenterCell.X * 256 + 128, CenterCell.Y * 256 + 128, 0);
    // In leptons, 256 to a cell: a spread of 3 reaches 768. Unlike the cell walk, the test below
    // is strict, so an aircraft at exactly 768 is spared.
    double const reach = double(Spread) * 256.0;
    DynamicVectorClass<AircraftClass*> grounded;
    for (int i = 0; i < Aircraft.Count(); i++) {
        AircraftClass* const plane = Aircraft[i];
        if (plane == nullptr || !plane->IsOnMap || plane->IsInLimbo || plane->In_Air() || plane->Strength < 1)
            continue;
        Coord const at = plane->Center_Coord();
        double const dx = double(at.X) - centre.X, dy = double(at.Y) - centre.Y, dz = double(at.Z) - centre.Z;
        if (double(fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz))) < reach)
            grounded.Add(plane);
    }
    for (int i = 0; i < grounded.Count(); i++) grounded[i]->Crash(source);

    int const duration = Duration;
    For_Each_Cell(*this, [duration](CellClass& cell) {
        BuildingClass* const building = cell.Cell_Building();
        if (building != nullptr) {
            Coord const middle = building->Center_Coord();
            bool const hidden = building->Class != nullptr && building->Class->InvisibleInGame;
            // A building can fill several cells but is struck only from the one holding its
            // centre, hence once per pulse. A centre X of 2688 belongs to column 10.
            if (middle.X / 256 == cell.CellID.X && middle.Y / 256 == cell.CellID.Y && !hidden) {
                Strike_Building(*building, duration);
                return;
            }
        }
        TechnoClass* const techno = cell.Cell_Techno(Point2D{0, 0});
        if (techno == nullptr) return;
        RTTIType const kind = techno->Fetch_RTTI();
        if (kind != RTTI_UNIT && kind != RTTI_AIRCRAFT) return;
        Strike_Mover(*techno, duration);
    });
}

// Only the cell flags are undone; struck objects keep their own EmpRemaining.
void EMPulseClass::Destroy() {
    For_Each_Cell(*this, [](CellClass& cell) { cell.Flags &= ~CELL_FLAG_EMPULSE; });
}

void EMPulseClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // The order of these values affects the checksum, so it must stay fixed.
    crc(short(CenterCell.X));
    crc(short(CenterCell.Y));
    crc(Spread);
    crc(StartFrame);
    crc(Duration);
}

void EMPulseClass::Update_All() {
    // Runs backwards because the destructor takes the pulse out of the list; going forwards, the
    // entry that moved into the gap would be skipped.
    for (int i = EMPulses.Count() - 1; i >= 0; i--) {
        EMPulseClass* const pulse = EMPulses[i];
        if (Is_Over(*pulse)) delete pulse;
    }
}

// The loop ends only because each destructor removes its own entry from EMPulses.
void EMPulseClass::Reset() {
    while (EMPulses.Count() > 0) delete EMPulses[0];
}
