// The expansion's disk lasers: their ring of start points, the sweep of chords around the firer
// and the one beam that strikes, their list, and their saves.
#include "combat/disklaser.h"

#if TV2_EDITION_QM
#include <algorithm>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/combat.h"
#include "combat/weapon.h"
#include "effects/worldfx.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/techno.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_DiskLaserClass = {0x3C4E1D27, 0x8A52, 0x4F0B, {0x93, 0x6D, 0x1B, 0x7A, 0xE0, 0x45, 0xC2, 0x19}};

DynamicVectorClass<DiskLaserClass*> DiskLasers;

Point2D DiskLaserClass::DrawCoords[16];

namespace {

// The last two angles are 235 and 257, not the 225 and 247 an even ring would have.
constexpr int DrawAngles[16] = {270, 292, 315, 337, 0, 22, 45, 67, 90, 112, 135, 157, 180, 202, 235, 257};
constexpr double DegreesToRadians = 3.141592653589793 / 180.0;

struct DrawCoordsMaker {
    DrawCoordsMaker() {
        for (int k = 0; k < 16; k++) {
            double const a = DrawAngles[k] * DegreesToRadians;
            DiskLaserClass::DrawCoords[k] = {fastmath::Trunc32(fastmath::cos(a) * 240.0),
                                             fastmath::Trunc32(fastmath::sin(a) * 240.0)};
        }
    }
};
DrawCoordsMaker const MakeDrawCoords;

// The last step, at which both sweeps reach the point facing the target.
constexpr int LAST_STEP = 8;

int Ring_Index(int facing, int offset) {
    return int((unsigned(facing) + unsigned(offset)) & 15u);
}

Coord Ring_Point(Coord const& centre, int index) {
    Point2D const& at = DiskLaserClass::DrawCoords[index];
    return Coord(centre.X + at.X, centre.Y + at.Y, centre.Z);
}

// The nearest sixteenth of a turn from the firer toward the target, turned to the far side.
int Far_Facing(Coord const& from, Coord const& to) {
    double const theta = fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X));
    int const turn = fastmath::Trunc32((theta - 3.141592653589793 / 2.0) * -10430.060040584269);
    int const toward = int((((unsigned(turn) >> 11) + 1u) >> 1) & 15u);
    return toward ^ 8;
}

int Range_To(TechnoClass const* firer, TechnoClass const* target) {
    Coord from = firer->Center_Coord();
    Coord const to = target->Center_Coord();
    // A flyer's reach is measured level with its target.
    if (firer->In_Air()) from.Z = to.Z;
    double const dx = double(to.X) - double(from.X);
    double const dy = double(to.Y) - double(from.Y);
    double const dz = double(to.Z) - double(from.Z);
    int distance = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    if (target->What_Am_I() == RTTI_BUILDING) {
        BuildingTypeClass const* const type = static_cast<BuildingClass const*>(target)->Class;
        if (type != nullptr) distance = std::max(0, distance - (type->Width() + type->Height(false)) * 64);
    }
    return distance;
}

} // namespace

DiskLaserClass::DiskLaserClass()
    : AbstractClass(), Firer(nullptr), Target(nullptr), Weapon(nullptr), Timer(0), Facing(0), Step(0),
      Damage(0) {
    DiskLasers.Add(this);
}

DiskLaserClass::DiskLaserClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

DiskLaserClass::~DiskLaserClass() {
    DiskLasers.Delete(this);
}

HRESULT DiskLaserClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_DiskLaserClass);
}

RTTIType DiskLaserClass::Fetch_RTTI() const {
    return RTTI_DISKLASER;
}

int DiskLaserClass::Fetch_Object_Size() const {
    return sizeof(DiskLaserClass);
}

void DiskLaserClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

HRESULT DiskLaserClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT DiskLaserClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // The ring has sixteen points and the sweep eight steps; foreign values would index past
    // them or count for ever.
    if (Facing < 0 || Facing > 15) Facing = 0;
    if (Step < 0 || Step > LAST_STEP) Step = LAST_STEP;
    Swizzle_Saved(this, Firer);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, Weapon);
    return scope.Keep(S_OK);
}

void DiskLaserClass::Fire(TechnoClass* firer, TechnoClass* target, WeaponTypeClass* weapon, int damage) {
    if (firer == nullptr || target == nullptr || weapon == nullptr) {
        Mark_For_Removal();
        return;
    }
    Firer = firer;
    Target = target;
    Weapon = weapon;
    Damage = damage;
    Facing = Far_Facing(firer->Center_Coord(), target->Center_Coord());
    Timer = 0;
    Step = 0;
}

void DiskLaserClass::Mark_For_Removal() {
    Timer = -1;
    ObjectsToDelete.Add(this);
}

void DiskLaserClass::PointerGotInvalid(AbstractClass const* thing) {
    // Compared as addresses: a marked laser may hold pointers to things already gone.
    void const* const gone = thing;
    if (gone == static_cast<void const*>(Firer)) Mark_For_Removal();
    if (gone == static_cast<void const*>(Target)) Mark_For_Removal();
}

void DiskLaserClass::AI() {
    if (Timer < 0) {
        Mark_For_Removal();
        return;
    }
    if (Timer > 0) {
        Timer--;
        return;
    }
    if (Firer == nullptr || Target == nullptr || Weapon == nullptr) {
        Mark_For_Removal();
        return;
    }
    if (Range_To(Firer, Target) > Weapon->Range || Firer->IsCrashing) {
        Mark_For_Removal();
        return;
    }
    Coord const centre = Firer->Fire_Coord(0, TPoint3D<int>{0, 0, 0});
    int const i1 = Ring_Index(Facing, Step);
    int const i2 = Ring_Index(Facing, -Step);
    int const i3 = Ring_Index(Facing, Step + 1);
    int const i4 = Ring_Index(Facing, 15 - Step);
    RGBClass inner;
    RGBClass outer;
    Laser_Colors(Weapon, Firer->House, inner, outer);
    RGBClass const spread = Weapon->LaserOuterSpread;

    if (i1 == i2 && Step != 0) {
        Coord const from = Ring_Point(centre, i1);
        Coord const at = Target->Target_Coord();
        new LaserDrawClass(from, at, 0, true, inner, outer, spread, Weapon->LaserDuration, false, true, 1.0f,
                           0.0f);
        // Chosen before the blast, which may end the firer.
        int const count = Weapon->Report.Count();
        int const sound = count > 0 ? Weapon->Report[int(Firer->RandomValue) % count] : -1;
        Explosion_Damage(at, Damage, Firer, Weapon->Warhead, true, nullptr);
        if (count > 0) VocClass::PlayAt(sound, from, nullptr);
        Timer = -1;
        return;
    }
    if (Step == 0 && Rule != nullptr && Rule->DiskLaserChargeUp != -1) {
        VocClass::PlayAt(Rule->DiskLaserChargeUp, Ring_Point(centre, i1), nullptr);
    }
    int const lasting = LAST_STEP - Step;
    new LaserDrawClass(Ring_Point(centre, i1), Ring_Point(centre, i3), 0, true, inner, outer, spread, lasting,
                       false, true, 1.0f, 0.5f);
    new LaserDrawClass(Ring_Point(centre, i2), Ring_Point(centre, i4), 0, true, inner, outer, spread, lasting,
                       false, true, 1.0f, 0.5f);
    Timer = 1;
    Step++;
}
#endif
