// Particles: their list, identity and saved image, what each behaviour does in a frame, how they
// move and how they are drawn.
#include "effects/particle.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "combat/bounce.h"
#include "combat/wave.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/particle_draws.h"
#include "effects/psys.h"
#include "effects/ptype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"

// Gives the particles of a system their life from creation to drawing. The system calls
// Behavior_AI, which runs the type's behaviour and then ages the particle; gas, smoke and fire
// also need a Motion_AI call to move, while sparks and railgun beads move inside their behaviour.
// Nothing here deletes a particle: ToDelete is raised and the system acts on it. Draw_It plots
// sparks and beads as single pixels and the rest as shapes. Random values come from the scenario's
// generator, so adding, dropping or reordering a draw changes every later result.
GUID CLSID_ParticleClass = {0x0E272DCC, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// Smoke drifts one step less east in direction 3 than gas does.
int ParticleClass::SmokeWindX[8] = {0, 2, 2, 1, 0, -2, -2, -2};
int ParticleClass::SmokeWindY[8] = {-2, -2, 0, 2, 2, 2, 0, -2};
// Entry i of the X and Y tables belongs together: wind 3 is (2, 2) here and (1, 2) in the pair
// above. Gas_Motion_AI reads this pair and moves smoke-behaviour particles; gas-behaviour ones go
// through Smoke_Motion_AI and the other pair.
int ParticleClass::GasWindX[8] = {0, 2, 2, 2, 0, -2, -2, -2};
int ParticleClass::GasWindY[8] = {-2, -2, 0, 2, 2, 2, 0, -2};

// Type stays null and Lifetime 0 until Load fills them, which is why the behaviour, motion and
// drawing methods test Type first. No ID is created, unlike in the constructor that takes a type.
ParticleClass::ParticleClass()
    : ObjectClass(), Type(nullptr), Color(), ColorIndex(0), ColorFraction(0.0), Drift(0, 0, 0),
      GasVelocity(0.0f, 0.0f, -1.0f), Velocity(0.0f), TargetCoord(COORD_NONE), StartCoord(COORD_NONE),
      Step(COORD_NONE.X, COORD_NONE.Y, COORD_NONE.Z), Direction(0.0f, 0.0f, 0.0f), Position(0.0f, 0.0f, 0.0f),
      System(nullptr), Lifetime(0), DamageCountdown(0), StateAdvance(0), State(0), Translucency(0),
      ToDelete(false) {
    Particles.Add(this);
    Join_Own_List(ParticlePtrTracker, this);
}

// Neither lists the particle nor gives its plain fields a value.
ParticleClass::ParticleClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

// The removal notice must go out here, while the object is still a ParticleClass with System set:
// ParticleSystemClass::Detach checks both the kind and System before it takes the pointer out of
// its list.
ParticleClass::~ParticleClass() {
    Limbo();
    Detach_This_From_All(this, true);
    Type = nullptr;
    Particles.Delete(this);
    // Back on the object list's end, where the object's own end finds it at once.
    if (Leave_Own_List(ParticlePtrTracker, this)) ObjectPtrTracker.Add(this);
}

HRESULT ParticleClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ParticleClass);
}

// Until the swizzler has replaced them, Type and System hold the saving run's addresses and must
// not be followed. ParticleSystemClass::Post_Load_Game later checks that each leads to an object
// of the right kind.
HRESULT ParticleClass::Load(IStream* stream) {
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Type);
    Swizzle_Saved(this, System);
    return S_OK;
}

HRESULT ParticleClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectClass::Save(stream, clear_dirty);
}

ObjectTypeClass const* ParticleClass::Class_Of() const {
    return Type;
}

// The list holds nothing but its end mark, and is static so that the returned pointer outlives the
// call.
Cell const* ParticleClass::Occupy_List(bool) const {
    static Cell const none[] = {Cell(0x7FFF, 0x7FFF)};
    return none;
}

bool ParticleClass::Mark(MarkType mark) {
    return ObjectClass::Mark(mark);
}

namespace particle_detail {

using particle_draws::Abs;
using particle_draws::Draw_Random;
using particle_draws::Draw_Unit;
using particle_draws::Rem;

// One line per type for each kind of setting the logic cannot use as given.
void Complain_Once(std::unordered_set<void const*>& seen, ParticleTypeClass const* type, char const* what) {
    // The set remembers type addresses, and insert reports true just for the first one, so each
    // set gives one line per type. A null type is passed over in silence.
    if (type == nullptr || !seen.insert(type).second) return;
    std::fprintf(stderr, "effects: particle type %s: %s\n", type->IDName, what);
}

std::unordered_set<void const*> BadExpiry, BadWind, FewColors;

// The result is always 0 to 7 and so can index the wind tables: a WindDirection of 8 or -1 becomes
// 0, with one message per type, and missing rules give 0 silently.
int Wind_Index(ParticleTypeClass const* type) {
    int const wind = Rule != nullptr ? Rule->WindDirection : 0;
    if (wind >= 0 && wind < 8) return wind;
    Complain_Once(BadWind, type, "the wind direction is outside 0 to 7: read as 0");
    return 0;
}

int Gravity() {
    return Rule != nullptr ? Rule->Gravity : 0;
}

} // namespace particle_detail

using namespace particle_detail;

// `type` is read at once and must not be null; the system's spawn methods test it first. Direction
// starts as the whole vector from start to target and is cut to unit length further down.
ParticleClass::ParticleClass(ParticleTypeClass const* type, Coord const& start, Coord const& target,
                             ParticleSystemClass* system)
    : ObjectClass(), Type(const_cast<ParticleTypeClass*>(type)), Color(0, 0, 0), ColorIndex(0),
      ColorFraction(0.0), Drift(0, 0, 0), GasVelocity(0.0f, 0.0f, -1.0f), Velocity(type->Velocity),
      TargetCoord(target), StartCoord(start), Step(COORD_NONE.X, COORD_NONE.Y, COORD_NONE.Z),
      Direction(float(double(target.X) - start.X), float(double(target.Y) - start.Y),
                float(double(target.Z) - start.Z)),
      Position(float(start.X), float(start.Y), float(start.Z)), System(system), Lifetime(0),
      DamageCountdown(0), StateAdvance(type->StateAIAdvance), State(type->StartStateAI),
      Translucency(static_cast<unsigned char>(type->Translucency)), ToDelete(false) {
    Create_ID();
    Particles.Add(this);
    Join_Own_List(ParticlePtrTracker, this);
    // Rem keeps the sign of the draw, so the speed changes by -1, 0 or 1: a draw of -7 gives -1, 8
    // gives 0 and 7 gives 1.
    if (type->BehavesLike == PARTICLE_BEHAVIOR_SMOKE) Velocity = float(Velocity + Rem(Draw_Random(), 2));
    DamageCountdown = static_cast<unsigned short>(type->MaxDC);
    long long life = 0;
    if (type->BehavesLike == PARTICLE_BEHAVIOR_RAILGUN) {
        life = (type->MaxEC > 0 ? type->MaxEC : 0) + Abs(Rem(Draw_Random(), 10));
    } else {
        // With a MaxEC of 50 the life is 50 to 99 frames, while a railgun bead with the same
        // setting gets 50 to 59. The period is at least 1, so a MaxEC of 0 or less still draws
        // once.
        int const period = type->MaxEC >= 1 ? type->MaxEC : 1;
        life = (long long)type->MaxEC + Abs(Rem(Draw_Random(), period));
    }
    // A lifetime of 0 would wrap to the longest one on its first frame, and one past the field's
    // range would wrap short.
    if (type->MaxEC < 1) Complain_Once(BadExpiry, type, "MaxEC is below 1: the particles live one frame");
    if (life < 1) life = 1;
    if (life > 0xFFFF) life = 0xFFFF;
    Lifetime = static_cast<unsigned short>(life);

    // A start below the ground is lifted onto it for Location alone. Position and StartCoord keep
    // the start as it was given.
    Coord at = start;
    int const ground = Map.Get_Height_GL(at);
    if (at.Z <= ground) at.Z = ground;
    Set_Coord(at);

    float const square = Direction.X * Direction.X + Direction.Y * Direction.Y + Direction.Z * Direction.Z;
    double const length = fastmath::sqrt(double(square));
    // When start and target are the same point, as for sparks and beads, the length is 0 and
    // Direction stays zero; the system then sets Direction itself.
    if (length != 0.0) {
        Direction.X = float(Direction.X / length);
        Direction.Y = float(Direction.Y / length);
        Direction.Z = float(Direction.Z / length);
    }
    // Spreads the states over the flight, using the axis that arrives sooner and skipping one with
    // almost no movement. From (0, 0) to (1000, 0) at speed 20 the flight takes 50 frames; with a
    // FinalDamageState of 9 that is 10 states, so StateAdvance is 50 / 10 + 1 = 6.
    if (type->Normalized) {
        double const s = Velocity;
        double const dx = std::abs(double(Direction.X) * s);
        double const dy = std::abs(double(Direction.Y) * s);
        double const tx = dx > 0.000001 ? std::abs(double(start.X) - target.X) / dx : 9999.0;
        double const ty = dy > 0.000001 ? std::abs(double(start.Y) - target.Y) / dy : 9999.0;
        double const t = dy > 0.000001 ? std::min(tx, ty) : tx;
        int const states = type->FinalDamageState + 1;
        StateAdvance = static_cast<signed char>(fastmath::Trunc32(t / (states != 0 ? states : 1) + 1.0));
    }
    // Two black start colours count as not set, and the first list entry is used. With an empty
    // list Color stays black.
    if (type->ColorList.Count() >= 1) {
        RGBClass const black(0, 0, 0);
        if (type->StartColor1 != black || type->StartColor2 != black) {
            Color.Lerp(type->StartColor1, type->StartColor2, float(Draw_Unit()));
        } else {
            Color = type->ColorList[0];
        }
    }
    Unlimbo(at, DirType{0, 0});
}

// Lifetime falls by one a frame, so n rises by one and State steps each time n is a multiple of m.
// With MaxEC 60, Lifetime 60, ID 5 and period 4, n is 5 and m is 5: a step now and the next one 5
// frames later. The ID shifts the phase, and odd IDs run one frame slower, so a cloud does not
// change pictures in unison. Should m be 0, Rem returns n and nothing is divided by zero.
bool ParticleClass::Step_State(int period) {
    long long const n = (long long)Type->MaxEC - Lifetime + Fetch_ID();
    long long const m = (long long)period + (Fetch_ID() & 1);
    if (Rem(n, m) != 0) return false;
    State = static_cast<signed char>(State + 1);
    return true;
}

// Ageing runs after the behaviour and even without a type, so a particle with Lifetime 1 still
// gets one frame of behaviour before it is flagged.
void ParticleClass::Behavior_AI() {
    if (Type != nullptr) {
        switch (Type->BehavesLike) {
        case PARTICLE_BEHAVIOR_GAS:
            Gas_Behavior_AI();
            break;
        case PARTICLE_BEHAVIOR_SMOKE:
            Smoke_Behavior_AI();
            break;
        case PARTICLE_BEHAVIOR_FIRE:
            Fire_Behavior_AI();
            break;
        case PARTICLE_BEHAVIOR_SPARK:
            Spark_Behavior_AI();
            break;
        case PARTICLE_BEHAVIOR_RAILGUN:
            Railgun_Behavior_AI();
            break;
        default:
            break;
        }
    }
    // A loaded lifetime of 0 ends here rather than wrapping to the longest.
    if (Lifetime <= 1) {
        Lifetime = 0;
        ToDelete = true;
    } else {
        --Lifetime;
    }
}

void ParticleClass::Motion_AI() {
    if (Type == nullptr) return;
    switch (Type->BehavesLike) {
    case PARTICLE_BEHAVIOR_GAS:
        Smoke_Motion_AI();
        break;
    case PARTICLE_BEHAVIOR_SMOKE:
        Gas_Motion_AI();
        break;
    case PARTICLE_BEHAVIOR_FIRE:
        Fire_Motion_AI();
        break;
    // Sparks and railgun beads have set their new place in Behavior_AI already.
    default:
        break;
    }
}

namespace particle_detail {

// The first draw's lowest bit picks the axis and the second gives -1, 0 or 1. Both are made on
// every call, and each axis is then held within the limit: X at 5 with a limit of 5 stays 5 when
// nudged up.
void Nudge_Drift(TPoint3D<int>& drift, int limit) {
    int const a = Draw_Random();
    int const v = int(Abs(Draw_Random()) % 3) - 1;
    if ((a & 1) == 0) {
        drift.X += v;
    } else {
        drift.Y += v;
    }
    drift.X = std::max(-limit, std::min(limit, drift.X));
    drift.Y = std::max(-limit, std::min(limit, drift.Y));
}

} // namespace particle_detail

void ParticleClass::Gas_Behavior_AI() {
    ParticleTypeClass const* type = Type;
    // Drift and GasVelocity are worked out on even frames, and Smoke_Motion_AI applies them on odd
    // ones.
    if ((Frame & 1) == 0) {
        if ((Abs(Draw_Random()) & 7) == 0) {
#if TV2_EDITION_QM
            Nudge_Drift(Drift, 2);
#else
            Nudge_Drift(Drift, 5);
#endif
        }
        // The move is made on a copy of the location, so the particle itself stays put here.
        // GasVelocity starts from the same value each time, so no speed builds up from one even
        // frame to the next; Smoke_Motion_AI uses its X and Y.
        Vector3 position(float(Location.X), float(Location.Y), float(Location.Z));
        GasVelocity = Vector3(0.0f, 0.0f, -2.0f);
        Ballistic_Move(position, GasVelocity, Gravity(), 1.0, 0.0);
        // Well above the ground the gas sinks faster by one each even frame, from 0 down to -5.
        // Within 6 of the ground it stops sinking.
        if (Get_Height_AGL() < 6) {
            if (Drift.Z < 0) Drift.Z = 0;
        } else {
            Drift.Z = std::max(Drift.Z - 1, -5);
        }
    }
    DamageCountdown = static_cast<unsigned short>(DamageCountdown - 1);
    // Damage comes once every MaxDC frames: with 20, on the 20th frame, the 40th and so on. A type
    // without damage skips the cell lookup altogether.
    if (DamageCountdown == 0 && type->Damage != 0) {
        DamageCountdown = static_cast<unsigned short>(type->MaxDC);
        CellClass const& cell = Map[Location];
        ObjectClass* next = nullptr;
        for (ObjectClass* o = &cell != &MapClass::Invalid_Cell() ? cell.OccupierPtr : nullptr; o != nullptr;
             o = next) {
            // The next occupant is fetched before the damage is dealt, since an object that dies
            // may leave the cell's chain and its link could no longer be followed.
            next = o->NextObject;
            if (!o->IsAlive || o->Strength < 1) continue;
            Coord const c = o->Center_Coord();
            // The distance is the sum of the X and Y gaps, with height left out: gaps of 30 and 40
            // count as 70.
            int const measure = int(Abs((long long)Location.X - c.X) + Abs((long long)Location.Y - c.Y));
            int damage = type->Damage;
#if TV2_EDITION_QM
            o->Take_Damage(damage, Tactical::Z_Lepton_To_Pixel(measure), type->Warhead, nullptr, false, false,
                           System != nullptr ? System->OwnerHouse : nullptr);
#else
            o->Take_Damage(damage, Tactical::Z_Lepton_To_Pixel(measure), type->Warhead, nullptr, false,
                           false);
#endif
        }
    }
    Step_State(type->StateAIAdvance);
    // State is tested after the step and before any drawing, so with an EndStateAI of 8 the
    // looping picture goes from 7 straight to 0 and 8 is never shown.
    if (State == type->EndStateAI) {
        if (type->DeleteOnStateLimit) {
            ToDelete = true;
        } else {
            State = 0;
        }
    }
}

void ParticleClass::Smoke_Behavior_AI() {
    ParticleTypeClass const* type = Type;
    if ((Frame & 1) != 0) {
        if ((Abs(Draw_Random()) & 3) == 0) Nudge_Drift(Drift, 5);
        Drift.Z = 0;
    }
    // Unlike gas, smoke does not loop: once at EndStateAI it holds that state until its lifetime
    // runs out, unless the type deletes it there.
    if (State < type->EndStateAI) {
        Step_State(type->StateAIAdvance);
        if (State == type->EndStateAI && type->DeleteOnStateLimit) ToDelete = true;
    }
    // Velocity is the smoke's rise per frame. Slowing stops at the first value not above 3: 3.1
    // with a Deacc of 0.2 becomes 2.9 and stays there.
    if (Velocity > 3.0f) Velocity -= type->Deacc;
}

void ParticleClass::Fire_Behavior_AI() {
    ParticleTypeClass const* type = Type;
    // Flame that has lost its speed ends here, before it can step its state or do damage again.
    if (!(Velocity > 0.0f)) {
        Velocity = 0.0f;
        ToDelete = true;
        return;
    }
    // The remainder runs from -9 to 9, so the factor lies between 0.72 and 1.08 and the flame
    // moves unevenly. One factor serves all three axes, which keeps the direction. Fire_Motion_AI
    // adds Step to the location afterwards.
    double const f = double(Rem(Draw_Random(), 10) - 5) / 50.0 + 1.0;
    Step = TPoint3D<int>(fastmath::Trunc32(Direction.X * f * Velocity),
                         fastmath::Trunc32(Direction.Y * f * Velocity),
                         fastmath::Trunc32(Direction.Z * f * Velocity));
    if (State < type->EndStateAI) {
        // StateAdvance is used and not the type's own period, because the constructor may have
        // fitted it to the distance to the target.
        if (Step_State(StateAdvance)) {
            if ((unsigned char)State == type->Translucent25State) Translucency = 25;
            if ((unsigned char)State == type->Translucent50State) Translucency = 50;
        }
        if (State == type->EndStateAI && type->DeleteOnStateLimit) {
            ToDelete = true;
            return;
        }
    }
    Velocity -= type->Deacc;
    DamageCountdown = static_cast<unsigned short>(DamageCountdown - 1);
    // Past FinalDamageState the flame still flies and draws but no longer burns.
    if (DamageCountdown != 0 || type->Damage == 0 || State > type->FinalDamageState) return;
    DamageCountdown = static_cast<unsigned short>(type->MaxDC);
    CellClass const& cell = Map[Location];
    if (&cell == &MapClass::Invalid_Cell()) return;
    // On a bridge cell the height decides who burns: from four levels above the cell's own level
    // the objects on the deck are taken, below that those on the ground. A cell at level 2 gives
    // the deck from level 6 up.
    bool const deck = cell.Is_Bridge_Here() && Location.Z >= LEVEL_LEPTON_H * (cell.Level + 4);
    AbstractClass const* owner = System != nullptr ? System->Owner : nullptr;
    Coord const centre = Center_Coord();
    ObjectClass* o = deck ? cell.AltOccupierPtr : cell.OccupierPtr;
    while (o != nullptr) {
        // The system's owner is spared by its own fire. Without a system `owner` is null and
        // nobody is spared.
        if (o->IsAlive && o->Strength >= 1 && static_cast<AbstractClass const*>(o) != owner) {
            Coord const c = o->Center_Coord();
            double const dx = double(centre.X) - c.X, dy = double(centre.Y) - c.Y,
                         dz = double(centre.Z) - c.Z;
            int const d = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
            int damage = type->Damage;
            o->Take_Damage(damage, d / 10, type->Warhead, nullptr, false, false);
        }
        o = o->NextObject;
    }
}

// For a spark Direction is a full velocity and not a unit vector; Spark_AI stores it that way.
// Gravity is taken from the stored Z, while Ballistic_Move gets a copy, so what it does to the
// velocity is not carried into the next frame.
void ParticleClass::Spark_Behavior_AI() {
    int const gravity = Gravity();
    Direction.Z = float(Direction.Z - gravity);
    Vector3 velocity = Direction;
    Vector3 position(float(Location.X), float(Location.Y), float(Location.Z));
    if (Ballistic_Move(position, velocity, gravity, 1.0, 0.0)) ToDelete = true;
    Set_Coord(
        Coord(fastmath::Trunc32(position.X), fastmath::Trunc32(position.Y), fastmath::Trunc32(position.Z)));
    Step_Color();
}

void ParticleClass::Railgun_Behavior_AI() {
    Vector3 const d(Direction.X * Velocity, Direction.Y * Velocity, Direction.Z * Velocity);
    // The step above was taken with the old speed. This change of at most 0.05 either way counts
    // from the next frame.
    Velocity = float(Velocity + (Draw_Unit() - 0.5) * 0.1);
    Position.X += d.X;
    Position.Y += d.Y;
    Position.Z += d.Z;
    // Position keeps the fractions that Location loses. At 0.4 a frame from 100 the bead is at
    // 100.4, 100.8 and 101.2, shown at 100, 100 and 101; adding to Location directly would leave
    // it at 100 for good.
    Set_Coord(
        Coord(fastmath::Trunc32(Position.X), fastmath::Trunc32(Position.Y), fastmath::Trunc32(Position.Z)));
    Step_Color();
}

void ParticleClass::Step_Color() {
    ColorFraction += Type->ColorSpeed + 0.05 * Draw_Unit();
    if (ColorFraction > 1.0) {
        // The index stops at the last but one entry so that a next colour exists. With three
        // colours it goes from 0 to 1, and then the fraction rests at 1.0, which is the third
        // colour in full.
        if (ColorIndex < Type->ColorList.Count() - 2) {
            ++ColorIndex;
            ColorFraction = 0.0;
        } else {
            ColorFraction = 1.0;
        }
    }
}

void ParticleClass::Smoke_Motion_AI() {
    ParticleTypeClass const* type = Type;
    Coord p = Location;
    // A WindEffect of 1 moves the gas every 10th frame and 3 every 3rd. Above 10 the quotient is
    // 0, which Rem accepts where a plain % would not.
    if (type->WindEffect >= 1 && Rem(Frame, 10 / type->WindEffect) == 0) {
        int const wind = Wind_Index(type);
        p.X += SmokeWindX[wind];
        p.Y += SmokeWindY[wind];
    }
    if ((Frame & 1) != 0) {
        p.X = fastmath::Trunc32(float(p.X) + GasVelocity.X);
        p.Y = fastmath::Trunc32(float(p.Y) + GasVelocity.Y);
        int const h = Map.Get_Height_GL(p) + 5;
        // The gas settles by at most 2 towards 5 above the ground: from 10 above it goes to 8.
        if (p.Z > h) p.Z -= std::min(p.Z - h, 2);
        p.X += Drift.X;
        p.Y += Drift.Y;
        p.Z += Drift.Z;
        // The ground is read again because the drift may have carried the gas over higher terrain.
        int const floor = Map.Get_Height_GL(p) + 5;
        if (p.Z < floor) p.Z = floor;
    }
    Set_Coord(p);
}

void ParticleClass::Gas_Motion_AI() {
    ParticleTypeClass const* type = Type;
    int const wind = Wind_Index(type);
    Coord const old = Location;
    Coord const next(old.X + GasWindX[wind] * type->WindEffect + Drift.X,
                     old.Y + GasWindY[wind] * type->WindEffect + Drift.Y,
                     old.Z + Drift.Z + fastmath::Trunc32(Velocity));
    if (Map[old].Is_Bridge_Here()) {
        int const deck = Map.Get_Height_GL(old) + BRIDGE_LEPTON_HEIGHT;
        // Smoke rising from under a bridge ends when it would come within two and a half levels of
        // the deck, and so does not show through it. It stays where it was; Follow_Up_Pass tests
        // ToDelete before it calls this, so the removal comes on the next frame.
        if (old.Z < deck && next.Z >= deck - 2.5 * LEVEL_LEPTON_H) {
            ToDelete = true;
            return;
        }
    }
    Set_Coord(next);
}

void ParticleClass::Fire_Motion_AI() {
    Coord next = Location;
    if (Velocity > 0.0f) {
        next = Coord(Location.X + Step.X, Location.Y + Step.Y, Location.Z + Step.Z);
        // Flame ends where the terrain ahead is higher than under it, but still makes this last
        // step. Fire_AI removes it in the same frame.
        if (Map.Get_Height_GL(next) > Map.Get_Height_GL(Location)) ToDelete = true;
    }
    Set_Coord(next);
}

int ParticleClass::Shape_Number() const {
    if (Type == nullptr) return 0;
    switch (Type->BehavesLike) {
    case PARTICLE_BEHAVIOR_GAS:
    case PARTICLE_BEHAVIOR_SMOKE:
        return State;
    case PARTICLE_BEHAVIOR_FIRE: {
        Point2D const from = Tactical::Coord_To_Pixel_Absolute(StartCoord);
        Point2D const to = Tactical::Coord_To_Pixel_Absolute(TargetCoord);
        // Clearing bit 2 makes opposite facings share a set of pictures, each set EndStateAI long.
        // Facing 6 becomes 2, so with an EndStateAI of 10 and State 3 the picture is 23.
        int const band = Facing_Between_Points(from, to) & ~4;
        return State + band * Type->EndStateAI;
    }
    default:
        return 0;
    }
}

namespace particle_detail {

// The spark's two colours: its own and the list's next; a list too short gives what there is.
void Pixel_Colors(ParticleClass const& p, RGBClass& c1, RGBClass& c2) {
    DynamicVectorClass<RGBClass> const& list = p.Type->ColorList;
    int const count = list.Count();
    RGBClass const white(255, 255, 255);
    if (count < 2)
        Complain_Once(FewColors, p.Type, "fewer than two colours: a spark draws its one colour or white");
    // An index past the end gives the last colour, and an empty list gives white. At index 0 the
    // particle's own Color stands in for the first entry, since the constructor may have mixed it.
    auto at = [&](int i) { return i >= 0 && i < count ? list[i] : (count > 0 ? list[count - 1] : white); };
    c1 = p.ColorIndex == 0 ? (count > 0 ? p.Color : white) : at(p.ColorIndex);
    c2 = count >= 2 ? at(p.ColorIndex + 1) : c1;
}

} // namespace particle_detail

void ParticleClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    ParticleTypeClass const* type = Type;
    if (type == nullptr) return;
    // When the frame rate drops below the minimum, particles that do no damage are left out first;
    // harmful ones stay visible.
    if ((long long)FPSCounter::CurrentFrameRate < (long long)Detail::GetMinFrameRate() && type->Damage == 0)
        return;
    int const behaviour = type->BehavesLike;
    if ((behaviour == PARTICLE_BEHAVIOR_SMOKE || behaviour == PARTICLE_BEHAVIOR_SPARK) &&
        Options.DetailLevel == 0)
        return;
#if !TV2_EDITION_QM
    if (!Debug_Map && Scen != nullptr && Scen->Special.IsFogOfWar && Map.Is_Fogged(Location)) return;
#endif
    if (LogicalSurface == nullptr) return;
    Surface& surface = *LogicalSurface;
    if (behaviour == PARTICLE_BEHAVIOR_SPARK || behaviour == PARTICLE_BEHAVIOR_RAILGUN) {
        if (TacticalMap == nullptr || AlphaBuffer == nullptr || DepthBuffer == nullptr) return;
        Point2D p{};
        TacticalMap->Coord_To_Pixel(Location, p);
        p.Y += TacticalRect.Y;
        if (p.X < clip.X || p.Y < clip.Y || p.X >= clip.X + clip.Width || p.Y >= clip.Y + clip.Height) return;
        auto const* alpha_at = static_cast<unsigned short const*>(
            AlphaBuffer->Get_Buffer_Offset(Point2D{p.X - AlphaBuffer->Area.X, p.Y - AlphaBuffer->Area.Y}));
        auto const* depth_at = static_cast<unsigned short const*>(
            DepthBuffer->Get_Buffer_Offset(Point2D{p.X - DepthBuffer->Area.X, p.Y - DepthBuffer->Area.Y}));
        if (alpha_at == nullptr || depth_at == nullptr) return;
        int const a = *alpha_at;
        if (a == 0) return;
        int const base = (DepthBuffer->Area.Y + DepthBuffer->DepthBase - p.Y) & 0xFFFF;
        // Pixels with a smaller depth value win. With a base of 1000 and a height of 30 pixels the
        // value is 920, so the pixel is drawn where the buffer holds 921 or more. The 50 favours
        // the spark over surfaces at its own place.
        if (!(base - Tactical::Z_Lepton_To_Pixel(Location.Z) - 50 < int(*depth_at))) return;
        RGBClass c1, c2;
        Pixel_Colors(*this, c1, c2);
        double const t = ColorFraction;
        int red = fastmath::Trunc32(c1.Red * (1.0 - t) + c2.Red * t);
        int green = fastmath::Trunc32(c1.Green * (1.0 - t) + c2.Green * t);
        int blue = fastmath::Trunc32(c1.Blue * (1.0 - t) + c2.Blue * t);
        // Darkens the pixel with the light at its place: a red of 200 under an alpha of 64 becomes
        // 100. From 127 up the colour is left alone.
        if (a <= 126) {
            red = (red * a) >> 7;
            green = (green * a) >> 7;
            blue = (blue * a) >> 7;
        }
        surface.Put_Pixel(p, int(DSurface::Pack(red & 0xFF, green & 0xFF, blue & 0xFF)));
        return;
    }
    ShapeSet const* image = type->Get_Image_Data();
    if (image == nullptr || AnimDrawer == nullptr) return;
    int flags = 0x2E00;
    // Translucent drawing is kept for detail level 2. Follow_Up_Pass adds 25 at a time, so the
    // usual steps are 25, 50 and 75; a value between them, such as 30, is drawn solid.
    if (Options.DetailLevel == 2) {
        if (Translucency == 25) {
            flags |= 0x2;
        } else if (Translucency == 50) {
            flags |= 0x4;
        } else if (Translucency > 74) {
            flags |= 0x6;
        }
    }
    Draw_Shape(surface, *AnimDrawer, image, Shape_Number(), pixel, clip, ShapeFlags_Type(flags), nullptr,
               -15 - Tactical::Z_Lepton_To_Pixel(Get_Height()), ZGRADIENT_2, 1000
#if TV2_EDITION_QM
               ,
               0
#endif
    );
}
