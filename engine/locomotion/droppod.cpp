// The drop-pod locomotor: the start up in the sky, the slanted fall with its smoke and covering
// fire, and the landing that hands the object its own locomotor back.
#include "locomotion/droppod.h"

#include <cmath>

#include "combat/combat.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "winerror.h"

namespace {

// A double truncated toward zero, clamped into the 32-bit range first.
int Whole(double value) {
    // NaN is the one value unequal to itself. Both range tests below are false for it, so without
    // this line it would reach Trunc32.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    // The lower bound is one above the smallest int, which keeps the range symmetric: a result can
    // be negated without overflow.
    if (value <= -2147483647.0) return -2147483647;
    return fastmath::Trunc32(value);
}

// A null type starts nothing, so callers hand over rule entries unchecked.
void Start_Anim(AnimTypeClass const* type, Coord const& at, int flags = 0x600, int z = 0) {
    if (type != nullptr)
        new AnimClass(const_cast<AnimTypeClass*>(type), at, 0, 1, ShapeFlags_Type(flags), z, false);
}

// Damage is dealt before the animation is picked, and both use the same damage and warhead. The
// pick assumes clear land whatever lies at the point.
void Explode(Coord const& at, int damage, TechnoClass* source, WarheadTypeClass const* warhead) {
    Explosion_Damage(at, damage, source, warhead, true, nullptr);
    if (AnimTypeClass* const type = Combat_Anim(damage, warhead, LAND_CLEAR, at))
        Start_Anim(type, at, 0x2600, Get_Explosion_Z(at));
}

} // namespace

HRESULT DropPodLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<DropPodLocomotionClass>(LocomotionClass::CLSIDs::Droppod, cookie);
}

DropPodLocomotionClass::DropPodLocomotionClass()
    : IsReversed(false), DestinationCoord(COORD_NONE), Piggybacker(nullptr) {}

// After End_Piggyback the pointer is null, so a locomotor already handed back is not released a
// second time.
DropPodLocomotionClass::~DropPodLocomotionClass() {
    if (Piggybacker != nullptr) Piggybacker->Release();
    Piggybacker = nullptr;
}

HRESULT DropPodLocomotionClass::QueryInterface(REFIID iid, void** out) {
    return Query_Piggyback(this, iid, out);
}

ULONG DropPodLocomotionClass::AddRef() {
    return LocomotionClass::AddRef();
}

ULONG DropPodLocomotionClass::Release() {
    return LocomotionClass::Release();
}

HRESULT DropPodLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Droppod;
    return S_OK;
}

// Reads in the order Save writes: the base record, then the carried locomotor. A failed base read
// returns before the tail is touched.
HRESULT DropPodLocomotionClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    return scope.Keep(Load_Piggyback_Tail(stream, Piggybacker));
}

HRESULT DropPodLocomotionClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = LocomotionClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    return Save_Piggyback_Tail(stream, Piggybacker);
}

bool DropPodLocomotionClass::Is_Moving() {
    return true;
}

Coord DropPodLocomotionClass::Destination() {
    return DestinationCoord;
}

// The horizontal distance covered while falling DropPodHeight at DropPodAngle, in radians: a
// height of 1000 at a tangent of 0.5 gives 2000. Zero also stands for "no usable slant", and
// Process tests for exactly that value.
double DropPodLocomotionClass::Slant_Offset() {
    if (Rule == nullptr) return 0.0;
    double const tangent = fastmath::tan(Rule->DropPodAngle);
    if (tangent == 0.0 || !std::isfinite(tangent)) return 0.0;
    return double(Rule->DropPodHeight) / tangent;
}

// Only the first real destination counts: once DestinationCoord is set, later calls return at
// once, so a falling pod cannot be redirected.
void DropPodLocomotionClass::Move_To(Coord to) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr || DestinationCoord != COORD_NONE || to == COORD_NONE) return;
    DestinationCoord = to;
    // The caller's Z is replaced by the ground height, from which the start height is measured.
    DestinationCoord.Z = Map.Get_Height_GL(to);
    int const height = Rule != nullptr ? Rule->DropPodHeight : 0;
    double const offset = Slant_Offset();
    Coord start(Whole(double(DestinationCoord.X) + offset), DestinationCoord.Y, DestinationCoord.Z + height);
    // With a destination X of 5000 and an offset of 1000 the start is at 6000, or at 4000 when
    // 6000 lies outside the local radar. IsReversed must record the choice, since Process takes
    // the direction of the fall from it.
    if (!Map.In_Local_Radar(start)) {
        IsReversed = true;
        start.X = Whole(double(DestinationCoord.X) - offset);
    }
    owner->Set_Coord(start);
    DirType const facing = DirType::From_Dir256(Dir256(128));
    if (!owner->Unlimbo(start, facing)) {
        owner->Unlimbo(start, facing);
        return;
    }
    owner->Set_Coord(start);
    owner->PrimaryFacing.Set(DirType{0x8000, 0});
    if (Rule != nullptr) Start_Anim(Rule->AtmosphereEntry, start);
}

bool DropPodLocomotionClass::Process() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr || Rule == nullptr) return true;
    int const h = owner->Get_Height_AGL();
    // A tenth of the remaining height plus 2, so the fall slows near the ground, but never below
    // DropPodSpeed. With a speed of 75, a height of 1000 gives 102 and a height of 100 gives 75
    // instead of 12.
    int step = h / 10 + 2;
    if (step < Rule->DropPodSpeed) step = Rule->DropPodSpeed;
    double const angle = Rule->DropPodAngle;
    Coord const at = owner->Location;
    // A slant without a tangent starts straight above the point and falls straight down.
    bool const vertical = Slant_Offset() == 0.0;
    // The step is the length along the slant, split into its two legs. Their ratio is the tangent
    // used by Slant_Offset, which brings the pod down near the destination's X.
    double const across = vertical ? 0.0 : double(step) * fastmath::cos(angle);
    double const down = vertical ? double(step) : double(step) * fastmath::sin(angle);
    Coord const next(Whole(IsReversed ? double(at.X) + across : double(at.X) - across), at.Y,
                     Whole(double(at.Z) - down));
    // The height tested is the one before this step. A step may therefore end below ground, and
    // the next call lands the pod. Land can drop the last reference to this locomotor, so no
    // member may be used after it.
    if (owner->Get_Height_AGL() <= 0) {
        Land();
        return true;
    }
    owner->Set_Coord(next);
    WeaponTypeClass const* const weapon = Rule->DropPodWeapon;
    if (weapon == nullptr) return true;
    // Smoke appears at the position before the step, hence behind the pod.
    if (Frame % 6 == 0) {
        int const smoke = Anim_From_Name("SMOKEY");
        if (smoke >= 0) Start_Anim(AnimTypes[smoke], at);
    }
    // Covering fire is held only while an ally stands in the destination cell; an empty cell is
    // fired on.
    if (Frame % 3 == 0 && DestinationCoord != COORD_NONE) {
        TechnoClass const* const there = Map[DestinationCoord].Cell_Techno(Point2D{0, 0}, false, nullptr);
        bool const ally = there != nullptr && owner->House != nullptr && owner->House->Is_Ally(there);
        if (!ally) {
            Coord const target = Coord_Scatter(DestinationCoord, 85, false);
            int const sounds = weapon->Report.Count();
            if (sounds > 0) {
                // The unsigned casts keep the index in range for a negative random number: -1 with
                // 3 sounds gives 0, where a signed remainder would give -1.
                unsigned const pick = unsigned(NonCriticalRandomNumber()) % unsigned(sounds);
                VocClass::PlayAt(weapon->Report[int(pick)], owner->Location, nullptr);
            }
            Explode(target, 2 * weapon->Damage, owner, weapon->Warhead);
        }
    }
    return true;
}

void DropPodLocomotionClass::Land() {
    FootClass* const owner = DrivenObject;
    // Grounding comes before the location is read, so the landing point carries the ground's Z.
    owner->Set_Height_AGL(0);
    Coord const landing = owner->Location;
    owner->Limbo();
    // The swap drops the object's reference to this locomotor; it must live to the end.
    AddRef();
    owner->Locomotor.Release();
    ILocomotion* own = nullptr;
    End_Piggyback(&own);
    // The reference taken in Begin_Piggyback travels through End_Piggyback to the object, so it is
    // not released here.
    owner->Locomotor.Attach(own);
    if (!owner->Unlimbo(landing, DirType{0, 0})) {
        Explode(landing, 100, owner, Rule != nullptr ? Rule->C4Warhead : nullptr);
        // Nothing would ever bring it back out of limbo: it goes at the next clean-up.
        owner->Delete_Me();
        // Pairs with the AddRef above and may destroy this locomotor, so it comes last.
        Release();
        return;
    }
    if (Rule != nullptr) {
        Start_Anim(Rule->DropPodPuff, landing);
        int const pair = Rule->DropPod.Count();
        // Entry 0 belongs to the normal fall, entry 1 to the mirrored one; a list too short for
        // the index shows nothing.
        int const which = IsReversed ? 1 : 0;
        if (which < pair) Start_Anim(Rule->DropPod[which], landing);
    }
    owner->Mark(MARK_DOWN);
    owner->Set_Height_AGL(0);
    owner->Enter_Idle_Mode(false, true);
    owner->Commence();
    owner->Scatter(COORD_NONE, false, false);
    Release();
}

// Empty, so a stop order does not interrupt the fall.
void DropPodLocomotionClass::Stop_Moving() {}

int DropPodLocomotionClass::Drawing_Code() {
    return IsReversed ? 1 : 0;
}

LayerType DropPodLocomotionClass::In_Which_Layer() {
    return LAYER_AIR;
}

int DropPodLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(DropPodLocomotionClass));
}

// Holds one locomotor at a time and takes its own reference; a second is refused and the first
// stays.
HRESULT DropPodLocomotionClass::Begin_Piggyback(ILocomotion* carried) {
    if (carried == nullptr) return E_POINTER;
    if (Piggybacker != nullptr) return E_FAIL;
    Piggybacker = carried;
    Piggybacker->AddRef();
    return S_OK;
}

// Ownership moves to the caller without a change of count. With nothing carried, `out` is left
// untouched and S_FALSE still passes a FAILED test.
HRESULT DropPodLocomotionClass::End_Piggyback(ILocomotion** out) {
    if (out == nullptr) return E_POINTER;
    if (Piggybacker == nullptr) return S_FALSE;
    *out = Piggybacker;
    Piggybacker = nullptr;
    return S_OK;
}

// Is_Moving answers true throughout, so this stays false; Land calls End_Piggyback without asking.
bool DropPodLocomotionClass::Is_Ok_To_End() {
    return !Is_Moving() && Piggybacker != nullptr;
}

// Answers with the carried locomotor's class, or this one's own when nothing is carried.
HRESULT DropPodLocomotionClass::Piggyback_CLSID(GUID* out) {
    if (out == nullptr) return E_POINTER;
    if (Piggybacker != nullptr) {
        IPersistStream* persist = nullptr;
        HRESULT result = Piggybacker->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
        if (FAILED(result)) return result;
        result = persist->GetClassID(out);
        persist->Release();
        return result;
    }
    *out = CLSIDs::Droppod;
    return S_OK;
}

bool DropPodLocomotionClass::Is_Piggybacking() {
    return Piggybacker != nullptr;
}
