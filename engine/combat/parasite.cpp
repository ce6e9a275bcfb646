// Parasite links: their list, their grab animation's tracking, their checksum and their saves.
#include "combat/parasite.h"

#include <cmath>

#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/foot.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_ParasiteClass = {0x2D7C91A5, 0x4E38, 0x4B06, {0x8C, 0x1F, 0x57, 0xA2, 0x0E, 0xD9, 0x63, 0x7B}};

// The constructors that build a fresh link add it here and the destructor takes it out; the NoInit
// constructor does not add.
DynamicVectorClass<ParasiteClass*> Parasites;

ParasiteClass::ParasiteClass(FootClass* owner)
    : AbstractClass(), Owner(owner), Victim(nullptr), LethalExitTimer(0), DamageTimer(0),
      GrappleAnim(nullptr), GrappleState(GRAPPLE_START), GrappleFrame(0), GrappleTick(0),
      AnimDetached(false) {
    Parasites.Add(this);
}

// The link has no owner yet but already stands in Parasites. AI and TryInfect both return early
// while Owner is null.
ParasiteClass::ParasiteClass() : ParasiteClass(nullptr) {}

ParasiteClass::ParasiteClass(NoInitClass const& noinit)
    : AbstractClass(noinit), LethalExitTimer(0), DamageTimer(0) {}

ParasiteClass::~ParasiteClass() {
    // No animation holder may outlive its listing, whatever the grapple's state.
    Clear_Grapple();
    // Clear_Grapple leaves the tracker only when AnimDetached is set, so a listing without that
    // flag is removed here.
    AnimPtrTracker.Delete(this);
    Parasites.Delete(this);
}

HRESULT ParasiteClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ParasiteClass);
}

RTTIType ParasiteClass::Fetch_RTTI() const {
    return RTTI_PARASITE;
}

int ParasiteClass::Fetch_Object_Size() const {
    return sizeof(ParasiteClass);
}

void ParasiteClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // The animation enters by its ID, since its address would differ from one machine or run to
    // the next.
    if (GrappleAnim != nullptr) crc(reinterpret_cast<AbstractClass const*>(GrappleAnim)->Fetch_ID());
    crc(int(GrappleState));
    crc(GrappleFrame);
    crc(GrappleTick);
    crc(AnimDetached);
}

HRESULT ParasiteClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT ParasiteClass::Load(IStream* stream) {
    // Read before the base Load can overwrite both fields, so that a link already listed with the
    // tracker is not added a second time.
    bool const was_tracked = GrappleAnim != nullptr || AnimDetached;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
#if TV2_EDITION_QM
    // The expansion bites and may leave at the first frame after a load; the base edition's timers
    // go on from where they were saved.
    LethalExitTimer = 0;
    DamageTimer = 0;
#endif
    // The animation's end must reach this link again.
    bool const has_anim = Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(&GrappleAnim));
    if (has_anim && !was_tracked) AnimPtrTracker.Add(this);
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, Victim);
    Swizzle_Saved(this, GrappleAnim);
    return scope.Keep(S_OK);
}

namespace {

WeaponTypeClass const* Primary_Weapon(FootClass const* owner) {
    if (owner == nullptr) return nullptr;
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    return type != nullptr ? type->GetWeapon(0).WeaponType : nullptr;
}

// The flag is named by a member pointer, so one helper serves for every yes/no property of a type.
// A null owner answers false, which means a negated test is true for it.
bool Owner_Is(FootClass const* owner, bool TechnoTypeClass::*flag) {
    if (owner == nullptr) return false;
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    return type != nullptr && type->*flag;
}

// The facing in eighths, rounded to the nearest.
int Eighths(DirType facing) {
    // 0x2000 gives 2, then 3, then 1. 0xF000 gives 15, then 16, then 8, which the mask wraps to 0,
    // so facings just short of a full turn count as the first eighth.
    return (((facing.Raw >> 12) + 1) >> 1) & 7;
}

// The facing turned to the map's screen angle, in radians.
double Screen_Angle(DirType facing) {
    // 16383 is a quarter turn, so that facing gives angle 0 and facing 0 gives about minus half
    // pi.
    int const s = int(short(facing.Raw)) - 16383;
    return s * 2.0 * M_PI / 65534.0;
}

void Hit(FootClass* victim, int damage, WarheadTypeClass const* warhead, FootClass* owner,
         bool ignore_defenses) {
#if TV2_EDITION_QM
    // The expansion's Take_Damage has one more argument. Keeping both calls here spares the
    // callers the edition test.
    victim->Take_Damage(damage, 0, warhead, owner, ignore_defenses, true, nullptr);
#else
    victim->Take_Damage(damage, 0, warhead, owner, ignore_defenses, true);
#endif
}

#if TV2_EDITION_QM
bool Has_Bridge(CellClass const& cell) {
    int const overlay = cell.OverlayTypeIndex;
    return (overlay >= 74 && overlay <= 99) || (overlay >= 205 && overlay <= 230) || cell.Is_Bridge_Here();
}
#endif

bool Unwalkable(CellClass const& cell) {
    return cell.Land == LAND_WATER || cell.Land == LAND_ROCK || cell.Land == LAND_BEACH;
}

bool Is_Vehicle(FootClass const* object) {
    return object != nullptr && object->What_Am_I() == RTTI_UNIT;
}

void Play(AnimTypeClass const* type, Coord const& at, int delay, int z_adjust) {
    // A missing type plays nothing, so callers can hand over a rules entry without testing it.
    if (type != nullptr)
        new AnimClass(const_cast<AnimTypeClass*>(type), at, delay, 1, ShapeFlags_Type(0x600), z_adjust,
                      false);
}

// Three wakes scattered along the object's heading around `where`.
void Make_Wakes(FootClass* object, Coord const& where) {
    double const a = Screen_Angle(object->PrimaryFacing.Current());
    double const c = fastmath::cos(a);
    double const s = fastmath::sin(a);
    for (int i = 0; i < 3; ++i) {
        // x runs along the heading and y across it; the sine and cosine below turn the pair onto
        // the map. Six numbers are drawn for each set of wakes, even when the rules name no wake
        // animation.
        int const x = Scen->RandomNumber(-180, 180);
        int const y = Scen->RandomNumber(-64, 64);
        Coord const at(where.X + fastmath::Trunc32(x * c - y * s), where.Y + fastmath::Trunc32(y * c + x * s),
                       where.Z);
        Play(Rule != nullptr ? Rule->Wake : nullptr, at, 0, 0);
    }
}

// The victim let go of: upright, free to move, nothing on it.
void Let_Go(FootClass* victim) {
    victim->RockAngleSideways = 0.0f;
    victim->ParalysisTimer = 0;
    victim->InfestedBy = nullptr;
}

// Back on the map after a ride: idle, seeing, and held a while before the next bite.
void Resume(FootClass* owner) {
    // A unit under a mega mission keeps its target and destination; otherwise leftovers from
    // before the ride would send it off again.
    if (!owner->HaveMegaMission()) {
        owner->Assign_Archive_Target(nullptr);
        owner->Assign_Target(nullptr);
        owner->Assign_Destination(nullptr, true);
    }
    owner->Enter_Idle_Mode(false, true);
#if TV2_EDITION_QM
    owner->UpdateSight(false, false, false, nullptr, 0);
#else
    owner->UpdateSight(false, false, false, nullptr);
#endif
}

void Kill(FootClass* owner) {
    // Strength drops first, so code that runs during the deletion sees a dead unit.
    owner->Strength = 0;
    owner->Delete_Me();
}

} // namespace

// Touches the counters alone; the animation and its tracker listing are left to Clear_Grapple.
void ParasiteClass::Reset_Grapple_Counters() {
    GrappleState = GRAPPLE_START;
    GrappleFrame = 0;
    GrappleTick = 0;
}

void ParasiteClass::Clear_Grapple() {
    Reset_Grapple_Counters();
    if (GrappleAnim != nullptr) {
        reinterpret_cast<ObjectClass*>(GrappleAnim)->Delete_Me();
        GrappleAnim = nullptr;
    }
    // Tested after the deletion above, because if that deletion reaches Detach for this link, the
    // flag has been set by then and the listing must still go.
    if (AnimDetached) {
        AnimPtrTracker.Delete(this);
        AnimDetached = false;
    }
}

bool ParasiteClass::CanInfect(FootClass* victim) const {
    if (victim == nullptr || victim->IsInLimbo || !victim->IsAlive || victim->Strength == 0) return false;
    // One rider to a victim: a second parasite is refused until InfestedBy is cleared.
    if (victim->InfestedBy != nullptr) return false;
    TechnoTypeClass const* const type = victim->Techno_Type_Class();
    if (type == nullptr || !type->Parasiteable) return false;
#if TV2_EDITION_QM
    if (victim->BunkerLink != nullptr) return false;
#endif
    // A naval parasite takes a surface victim only on a water tile. A victim in the air is exempt
    // from that test.
    if (Owner_Is(Owner, &TechnoTypeClass::Naval) && !victim->In_Air()) {
        if (!Map[victim->Get_Cell()].Is_Tile_Water()) return false;
    }
    return true;
}

void ParasiteClass::TryInfect(FootClass* victim) {
    Clear_Grapple();
    // With the timer at zero the first AI call bites at once.
    DamageTimer = 0;
    if (Owner == nullptr) return;
    // On a refusal the owner goes back on the map at its last flight cell, and is deleted if it
    // cannot be placed there. Victim and InfestedBy stay untouched.
    if (!CanInfect(victim)) {
        Coord const back = Map[Owner->GetLastFlightMapCoords()].Center_Coord();
        if (!Owner->Unlimbo(back, DirType{0, 0})) {
            Owner->Delete_Me();
            return;
        }
#if TV2_EDITION_QM
        Owner->RemoveSight(false, false, false, nullptr);
#else
        Owner->UpdateSight(false, false, false, nullptr);
#endif
        TechnoTypeClass const* const type = Owner->Techno_Type_Class();
        int const sight = type != nullptr ? type->Sight : 0;
        Coord const here = Owner->Center_Coord();
        Map.RevealArea3(&here, sight - 3, sight + 2, false);
        if (!Owner->HaveMegaMission()) {
            Owner->Assign_Target(nullptr);
            Owner->Assign_Destination(nullptr, true);
        }
        Owner->Enter_Idle_Mode(false, true);
        return;
    }
    if (Owner->Locomotor) Owner->Locomotor->Force_Track(-1, victim->Center_Coord());
    // Both ends of the link are set together. CanInfect reads the victim's end, AI reads this one,
    // and ExitUnit clears both.
    victim->InfestedBy = Owner;
    Victim = victim;
}

// Chooses between two kinds of attack on each update: UpdateSquid runs the phased grapple for a
// naval, organic owner, while other owners bite at their weapon's rate. In the base edition a
// squid whose victim is no ship also bites.
void ParasiteClass::AI() {
    if (Victim == nullptr || Owner == nullptr) return;
    bool squid = Owner_Is(Owner, &TechnoTypeClass::Naval) && Owner_Is(Owner, &TechnoTypeClass::Organic);
#if !TV2_EDITION_QM
    // Here only a ship, a naval victim that is not a creature, is grabbed and rolled.
    squid =
        squid && Owner_Is(Victim, &TechnoTypeClass::Naval) && !Owner_Is(Victim, &TechnoTypeClass::Organic);
#endif
    if (squid) {
        UpdateSquid();
        return;
    }
    // One bite for each ROF countdown: with a ROF of 60 the code below runs every 60 frames.
    // Without a weapon the timer is not set, and the next update tries again.
    if (DamageTimer.Value() > 0) return;
    WeaponTypeClass const* const weapon = Primary_Weapon(Owner);
    if (weapon == nullptr) return;
    DamageTimer = weapon->ROF;
    WarheadTypeClass const* const warhead = weapon->Warhead;
    Victim->ParalysisTimer = warhead != nullptr ? warhead->Paralyzes : 0;
    if (Victim->What_Am_I() == RTTI_INFANTRY) {
        // The damage equals the victim's whole strength and defences are ignored, so a foot
        // soldier is meant to fall to the first bite.
        Hit(Victim, Victim->Strength, warhead, Owner, true);
        return;
    }
    Coord const at = Victim->Center_Coord();
    if (Rule != nullptr && Rule->DefaultSparkSystem != nullptr) {
#if TV2_EDITION_QM
        new ParticleSystemClass(Rule->DefaultSparkSystem, at, nullptr, nullptr, COORD_NONE, nullptr);
#else
        new ParticleSystemClass(Rule->DefaultSparkSystem, at, nullptr, nullptr, COORD_NONE);
#endif
    }
    DirType const facing = Victim->PrimaryFacing.Current();
    int const eighth = Eighths(facing);
    // An index past the list plays nothing.
    if (eighth < weapon->Anim.Count()) Play(weapon->Anim[eighth], at, 0, 0);
    // The jolt comes from a point two leptons or less off the victim's centre, on a side picked at
    // random. For facing 0 the offset lies along X, across the heading.
    int const k = Scen->RandomNumber(0, 1) == 0 ? 2 : -2;
    double const a = -(int(short(facing.Raw - 16383)) - 16383) * 2.0 * M_PI / 65534.0;
    Coord const from(at.X + fastmath::Trunc32(k * fastmath::cos(a)),
                     at.Y - fastmath::Trunc32(k * fastmath::sin(a)), at.Z);
    Victim->Rock(from, 1.5f, false);
    // The damage comes last because it may destroy the victim, and Detach then clears Victim.
    // Sparks, animation and rocking all need it still there.
    FootClass* const victim = Victim;
    Hit(victim, weapon->Damage, warhead, Owner, false);
}

// Each phase has ten frames for each of eight facings, a block of 80. The frame moves on after 3
// or 4 calls, depending on the phase, so a grab ends on its 30th call, counting the one made on
// entry.
bool ParasiteClass::UpdateGrapple() {
    static int const first_frame[5] = {0, 0, 80, 160, 160};
    static int const per_step[5] = {3, 3, 4, 4, 4};
    // A state outside the enum is pulled to the nearest end, so neither table is read out of
    // bounds.
    int const state = GrappleState < 0 ? 0 : GrappleState > 4 ? 4 : GrappleState;
    int const first = GrappleState > 4 ? first_frame[3] : first_frame[state];
    if (++GrappleTick < per_step[state]) return false;
    ++GrappleFrame;
    GrappleTick = 0;
    // Frame 10 is not shown: added to the sum below it would be the first picture of the next
    // facing.
    if (GrappleFrame > 9) return true;
    if (GrappleAnim != nullptr && Victim != nullptr) {
        // A roll to the minus side at eighth 7, frame 9, shows 80 + 70 + 9 = 159, the last picture
        // of its block.
        GrappleAnim->Stage = first + 10 * Eighths(Victim->PrimaryFacing.Current()) + GrappleFrame;
        GrappleAnim->Timer = 128;
        GrappleAnim->Rate = 128;
    }
    return false;
}

void ParasiteClass::UpdateSquid() {
    if (Victim == nullptr) return;
    if (!Victim->In_Air() && !Map[Victim->Get_Cell()].Is_Tile_Water()) {
        ExitUnit();
        // ExitUnit leaves the owner held for three times its weapon's ROF. A squid whose prey
        // reached land is freed at once. Owner is tested again because ExitUnit may have killed
        // it.
        if (Owner != nullptr) Owner->ParalysisTimer = 0;
        return;
    }
    WeaponTypeClass const* const weapon = Primary_Weapon(Owner);
    WarheadTypeClass const* const warhead = weapon != nullptr ? weapon->Warhead : nullptr;
    // Renewed on every update, so the hold lasts as long as the grapple does, provided the warhead
    // has a paralysis time.
    Victim->ParalysisTimer = warhead != nullptr ? warhead->Paralyzes : 0;
    Coord const at = Victim->Center_Coord();
    auto new_roll = [&]() {
        GrappleState = Scen->RandomNumber(0, 1) == 0 ? GRAPPLE_ROLL_PLUS : GRAPPLE_ROLL_MINUS;
        GrappleFrame = 0;
        GrappleTick = 0;
        // The update that starts a phase also counts as its first tick, here and at the other
        // phase changes.
        UpdateGrapple();
        Make_Wakes(Victim, at);
    };
    switch (GrappleState) {
    case GRAPPLE_START: {
        Victim->RockAngleSideways = 0.0f;
        int const type = AnimTypeClass::From_Name("SQDG");
        // If the game data lacks the animation, the grapple runs its phases without a picture;
        // UpdateGrapple allows for a null GrappleAnim.
        if (type >= 0) {
            GrappleAnim = new AnimClass(AnimTypes[type], at, 0, 1, ShapeFlags_Type(0x600), 0, false);
            // Listed so that Detach hears when the animation ends and no dead pointer is kept.
            AnimPtrTracker.Add(this);
        }
        GrappleState = GRAPPLE_GRAB;
        GrappleFrame = 0;
        GrappleTick = 0;
        UpdateGrapple();
        break;
    }
    case GRAPPLE_GRAB:
        if (UpdateGrapple()) new_roll();
        break;
    case GRAPPLE_ROLL_MINUS:
    case GRAPPLE_ROLL_PLUS: {
        // Taken before UpdateGrapple, because the end of the phase changes the state to the
        // strike.
        int const direction = GrappleState == GRAPPLE_ROLL_PLUS ? 1 : -1;
        if (UpdateGrapple()) {
            GrappleState = GRAPPLE_STRIKE;
            GrappleFrame = 0;
            GrappleTick = 0;
            UpdateGrapple();
        }
        // The angle follows half a sine wave over ten frames: 0 at frame 0, about 0.785 radians
        // (45 degrees) at frame 5, and back toward 0. When the phase ends the frame has just been
        // reset, so the ship is upright for the strike.
        Victim->RockAngleSideways =
            float(fastmath::sin(GrappleFrame * direction * 0.3141592653589793) * 0.7853982);
        break;
    }
    case GRAPPLE_STRIKE: {
        Victim->RockAngleSideways = 0.0f;
        double const a = Screen_Angle(Victim->PrimaryFacing.Current());
        double const c = fastmath::cos(a);
        double const s_ = fastmath::sin(a);
        int const n = Rule != nullptr ? Rule->SplashList.Count() : 0;
        // Three splashes, at 128 leptons behind the centre, level with it and 128 ahead, each 64
        // leptons to a random side.
        for (int d = -128; d <= 128; d += 128) {
            int const side = Scen->RandomNumber(0, 1) == 0 ? 64 : -64;
            int const pick = Scen->RandomNumber(0, n - 1);
            Coord const splash(at.X + fastmath::Trunc32(d * c - side * s_),
                               at.Y + fastmath::Trunc32(side * c + d * s_), at.Z);
            // With an empty list n is 0 and no pick can pass, so no splash plays.
            if (pick >= 0 && pick < n) Play(Rule->SplashList[pick], splash, 2, -10);
        }
        int const health = Victim->GetHealthStatus();
        bool const elite = Owner != nullptr && Owner->Veterancy.Is_Elite();
        // A culling warhead finishes a victim at health status 0; an elite owner can already do so
        // at status 1. Otherwise the strike is an ordinary hit.
        if (warhead != nullptr && warhead->Culling && (health == 0 || (health == 1 && elite))) {
            // ExitUnit clears Victim, and the sinking below still needs the object.
            FootClass* const victim = Victim;
            FootClass* const owner = Owner;
            // The kill is credited before ExitUnit, which may delete the owner when it finds no
            // place for it.
            if (Owner_Is(owner, &TechnoTypeClass::Trainable)) {
                TechnoTypeClass const* const own_type = owner->Techno_Type_Class();
                TechnoTypeClass const* const prey_type = victim->Techno_Type_Class();
                owner->Veterancy.Made_A_Kill(own_type->Cost_Of(owner->House),
                                             prey_type != nullptr ? prey_type->Cost_Of(victim->House) : 0);
            }
            ExitUnit();
            // The victim is marked only after the exit, since ExitUnit reads its cell and facing
            // and sets it upright and free.
            victim->IsCrashing = true;
            victim->Death_Announcement(owner);
            victim->Stun();
            // ExitUnit clears the grapple only when the owner was placed; this covers the other
            // outcome too.
            Clear_Grapple();
            if (Owner != nullptr) Owner->ParalysisTimer = 0;
            return;
        }
        if (weapon != nullptr) Hit(Victim, weapon->Damage, warhead, Owner, false);
        // Null here means the hit destroyed the victim and Detach has already run. Otherwise the
        // grapple goes on with another roll, so strikes and rolls alternate.
        if (Victim == nullptr) {
            Clear_Grapple();
        } else {
            new_roll();
        }
        break;
    }
    // A state outside the enum ends the ride.
    default:
        ExitUnit();
        break;
    }
    // Ties the animation to the victim whenever it is not already, as after its creation. A
    // surface victim also lends it the light of its cell.
    if (GrappleAnim != nullptr && Owner != nullptr && Victim != nullptr &&
        GrappleAnim->OwnerObject != Victim) {
        GrappleAnim->Attach_To(Victim);
        if (!Victim->In_Air()) GrappleAnim->Intensity = Map[Victim->Get_Cell()].Intensity;
    }
}

bool ParasiteClass::CanExistOnVictimCell() const {
    if (Victim == nullptr || Victim->In_Air()) return false;
    CellClass const& cell = Map[Victim->Get_Cell()];
    // The land and terrain tests are for owners that are not naval. Trees and other terrain
    // objects bar only vehicles.
    if (!Owner_Is(Owner, &TechnoTypeClass::Naval)) {
        if (Is_Vehicle(Owner) && cell.Cell_Terrain() != nullptr) return false;
#if TV2_EDITION_QM
        if (Unwalkable(cell) && !Has_Bridge(cell)) return false;
#else
        if (Unwalkable(cell)) return false;
#endif
    }
#if TV2_EDITION_QM
    if (cell.Cell_Building() != nullptr) return false;
#endif
    return true;
}

// Prefers the victim's own cell and otherwise tries the one ahead of it. Victim must be set during
// the call. In the expansion this also writes the owner's OnBridge, although the method is const.
Coord ParasiteClass::Get_Exit_Coord() const {
    if (Victim == nullptr) return COORD_NONE;
    bool const naval = Owner_Is(Owner, &TechnoTypeClass::Naval);
    if (CanExistOnVictimCell()) {
        Coord at = Victim->Center_Coord();
#if TV2_EDITION_QM
        if (Is_Vehicle(Owner)) {
            // A vehicle comes out at the middle of the cell, not at the victim's exact position.
            at = Map[Victim->Get_Cell()].Center_Coord();
            if (Victim->OnBridge) at.Z += BRIDGE_LEPTON_HEIGHT;
        }
        if (Owner != nullptr) Owner->OnBridge = Victim->OnBridge;
#endif
        return at;
    }
    Cell const next = Adjacent_Cell(Victim->Get_Cell(), FacingType(Eighths(Victim->PrimaryFacing.Current())));
    CellClass const& a = Map[next];
#if TV2_EDITION_QM
    if (!naval && Unwalkable(a) && !Has_Bridge(a)) return COORD_NONE;
    Coord at = a.Closest_Free_Spot(a.Center_Coord(), false, false, false);
#else
    if (!naval && Unwalkable(a)) return COORD_NONE;
    Coord at = a.Closest_Free_Spot(a.Center_Coord(), false, false);
#endif
    if (at == COORD_NONE) return COORD_NONE;
    if (Is_Vehicle(Owner)) at = Map[at].Center_Coord();
#if TV2_EDITION_QM
    CellClass const& under = Map[at];
    // A victim on a bridge keeps the owner on bridge level if the spot has one too. From the
    // ground the owner is raised only when the spot lies lower than the victim's cell, as when
    // going from a bank onto a bridge.
    bool const raise = Victim->OnBridge
                           ? Has_Bridge(under)
                           : Has_Bridge(under) && at.Z < Map[Victim->Get_Cell()].Center_Coord().Z;
    if (raise) at.Z += BRIDGE_LEPTON_HEIGHT;
    if (Owner != nullptr) Owner->OnBridge = raise;
#endif
    return at;
}

void ParasiteClass::ExitUnit() {
    if (Victim == nullptr || Owner == nullptr) return;
    FootClass* const owner = Owner;
    FootClass* const victim = Victim;
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    DirType const f = victim->PrimaryFacing.Current();
    // A quarter turn to one side: eighths 0 to 2 add 16383, the rest add 49153, which wraps to a
    // quarter turn the other way. Facing 32768 gives 81921, which wraps to 16385.
    unsigned short const t = ((((f.Raw >> 12) + 1) & 14) <= 5) ? 16383 : 49153;
    DirType const out{static_cast<unsigned short>(f.Raw + t), 0};
    Cell c = victim->Get_Cell();
    if (Owner_Is(owner, &TechnoTypeClass::Naval)) {
        c = Adjacent_Cell(c, FacingType(Eighths(out)));
    } else if (LethalExitTimer.Value() > 0) {
        owner->Strength = 0;
        victim->ParalysisTimer = 0;
        victim->InfestedBy = nullptr;
        Victim = nullptr;
        owner->Delete_Me();
        return;
    }
    MZoneType const mzone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_FOOT;
    // If the owner's kind of movement cannot use the chosen cell, the victim is asked for a nearby
    // one, and CELL_NONE then means no exit.
    if (!Map[c].Is_Clear_To_Move(speed, false, false, Map.Get_Cell_Zone(&c, mzone, false), mzone, -1, true)) {
        c = victim->Nearby_Location(nullptr);
    }
    bool placed = false;
    if (c != CELL_NONE) {
        Coord const centre = Map[c].Center_Coord();
        // Unlimbo is tried last, once the other tests have passed. A victim in the air fails
        // CanExistOnVictimCell, so its rider is killed.
        placed = centre != COORD_NONE && CanExistOnVictimCell() && owner->Unlimbo(centre, out);
    }
    if (placed) {
        Resume(owner);
        WeaponTypeClass const* const weapon = Primary_Weapon(owner);
        // A ROF of 30 holds the owner for 90 frames before it can act again.
        owner->ParalysisTimer = 3 * (weapon != nullptr ? weapon->ROF : 0);
        Clear_Grapple();
    } else {
        Kill(owner);
    }
    // The victim is released whether the owner came out or died. Victim is cleared only now
    // because CanExistOnVictimCell reads it above.
    Let_Go(victim);
    Victim = nullptr;
}

void ParasiteClass::Detach(AbstractClass const* thing, bool all) {
    AbstractClass::Detach(thing, all);
    // Only addresses are compared below, so the tests read nothing from the departing object.
    void const* const gone = thing;
    if (gone == nullptr) return;
    if (gone == static_cast<void const*>(Owner)) Owner = nullptr;
    if (gone == static_cast<void const*>(GrappleAnim)) {
        GrappleAnim = nullptr;
        // Remembers that the tracker still lists this link, so that Clear_Grapple removes the
        // listing later.
        AnimDetached = true;
    }
    if (gone != static_cast<void const*>(Victim)) return;
    FootClass* const victim = Victim;
    Victim = nullptr;
    // With no scenario running or no owner left, there is nobody to put back on the map.
    if (!ScenarioActive || Owner == nullptr) return;
    FootClass* const owner = Owner;
    // A victim lost while the lethal timer runs takes its rider with it, unless the rider is under
    // the iron curtain.
    if (LethalExitTimer.Value() > 0 && !owner->IsIronCurtained()) {
        victim->InfestedBy = nullptr;
        owner->Delete_Me();
        return;
    }
    // Put back just for Get_Exit_Coord, which answers COORD_NONE without a victim, and cleared
    // again before Unlimbo runs.
    Victim = victim;
    Coord const at = Get_Exit_Coord();
    Victim = nullptr;
    bool placed = false;
    if (at != COORD_NONE) {
        // The counter must come down by as much as it went up, so the failure return waits until
        // after the Unlimbo.
        ++ScenarioInit;
        placed = owner->Unlimbo(at, victim->PrimaryFacing.Current());
        --ScenarioInit;
    }
    if (!placed) {
        Kill(owner);
        return;
    }
    Resume(owner);
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    int const sight = type != nullptr ? type->Sight : 0;
    Coord const here = owner->Center_Coord();
    Map.RevealArea3(&here, sight - 3, sight + 3, false);
}
