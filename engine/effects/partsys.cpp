// Particle systems: their list, identity, checksum, saved image with its particle list, the
// letting go of dying particles and owners, the five behaviours that spawn and tick particles,
// and the scenario's shared gas cloud.
#include "effects/psys.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "combat/wave.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/particle.h"
#include "effects/particle_draws.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/fastmath.h"
#include "foundation/matrix3d.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/foot.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/techno.h"

// Runs particle systems, which own the particles they spawn and are the ones to delete them. AI
// runs the type's behaviour each frame: it ticks the particles in ParticleList, removes those
// flagged ToDelete and may spawn more. A deleted particle leaves the list through Detach, so loops
// that delete run backwards and test the index again. A system whose own ToDelete is set lives on
// until its last particle is gone. Save and Load carry the list as old pointer values, and
// Post_Load_Game must run once those have been replaced.
GUID CLSID_ParticleSystemClass = {
    0x0E272DC8, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// Null while there is no shared cloud. Clear_Gas_System deletes the system and resets this.
ParticleSystemClass* GasSystem = nullptr;

ParticleSystemClass::ParticleSystemClass()
    : ObjectClass(), Type(nullptr), OwnerOffset(0, 0, 0), ParticleList(), TargetCoord(COORD_NONE),
      Owner(nullptr), Target(nullptr), SpawnTimer(0.0f), Lifetime(0), SparkCountdown(0), Flicker(0),
      ToDelete(false)
#if TV2_EDITION_QM
      ,
      OwnerHouse(nullptr)
#endif
{
    // The object's constructor has put the system on the removal notices already.
    ParticleSystems.Add(this);
}

// Adds nothing to ParticleSystems and leaves the plain fields without a value.
ParticleSystemClass::ParticleSystemClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

ParticleSystemClass::~ParticleSystemClass() {
    Detach_This_From_All(this, true);
    Limbo();
    // Each particle leaves the list before it goes, so that its notice finds nothing to remove.
    while (ParticleList.Count() > 0) {
        int const last = ParticleList.Count() - 1;
        ParticleClass* particle = ParticleList[last];
        ParticleList.Delete_Index(last);
        if (particle == nullptr) continue;
        // A particle may already be waiting for deletion; it is taken off that queue first so that
        // it is not deleted twice.
        ObjectsToDelete.Delete(particle);
        delete particle;
    }
    Type = nullptr;
    ParticleSystems.Delete(this);
    ParticleList.Clear();
}

HRESULT ParticleSystemClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ParticleSystemClass);
}

// The object's own image cannot carry the list's contents, so the count and then each pointer
// value follow it, in the order Load reads them. The pointers serve as identities only; the
// particles are not written here.
HRESULT ParticleSystemClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = ObjectClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    int const count = ParticleList.Count();
    result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; ++i) {
        ParticleClass* const particle = ParticleList[i];
        result = tv2port::typed_write(stream, &particle, sizeof particle, nullptr);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT ParticleSystemClass::Load(IStream* stream) {
    // The image holds the saving run's list storage, which is none of this run's.
    ParticleList.Clear();
    SwizzleLoadScope scope;
    HRESULT result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    ParticleList.Clear();
    Swizzle_Saved(this, Type);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, Owner);
#if TV2_EDITION_QM
    Swizzle_Saved(this, OwnerHouse);
#endif
    int count = 0;
    ULONG got = 0;
    result = tv2port::typed_read(stream, &count, sizeof count, &got);
    if (FAILED(result)) return result;
    // A short read or a negative count is refused before the loop can rely on it.
    if (got != sizeof count || count < 0) return STG_E_READFAULT;
    // Each entry is read before it is added, and the list doubles: a count past the record's end
    // ends there, in time linear in what was read, and a cut list is dropped whole.
    for (int i = 0; i < count; ++i) {
        ParticleClass* entry = nullptr;
        got = 0;
        result = tv2port::typed_read(stream, &entry, sizeof entry, &got);
        if (FAILED(result) || got != sizeof entry || !ParticleList.Add_Read(entry)) {
            ParticleList.Clear();
            return FAILED(result) ? result : STG_E_READFAULT;
        }
    }
    // Swizzling waits until the list is complete, because the swizzler is given the address of
    // each entry and a list that grows moves its entries.
    for (int i = 0; i < ParticleList.Count(); ++i)
        Swizzler.Swizzle(reinterpret_cast<void**>(&ParticleList[i]));
    return scope.Keep(S_OK);
}

void ParticleSystemClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    // Every removal anywhere is told to every system: only a particle of this one is looked for,
    // and the newest are likeliest to go.
    if (thing->Fetch_RTTI() == RTTI_PARTICLE && static_cast<ParticleClass const*>(thing)->System == this) {
        for (int i = ParticleList.Count() - 1; i >= 0; --i) {
            if (static_cast<AbstractClass const*>(ParticleList[i]) == thing) {
                ParticleList.Delete_Index(i);
                break;
            }
        }
    }
    if (thing == static_cast<AbstractClass const*>(Type)) Type = nullptr;
    if (thing == Target) Target = nullptr;
    // Losing the owner ends the system, though its particles live out their time. Losing the
    // target clears just the pointer: TargetCoord still holds the last aim point.
    if (thing == Owner) {
        ToDelete = true;
        Owner = nullptr;
    }
}

void ParticleSystemClass::Compute_CRC(CRCEngine& crc) const {
    ObjectClass::Compute_CRC(crc);
    // IDs go into the sum and not addresses, which differ between machines. The order of the list
    // counts too, so systems with the same particles in another order give another sum.
    for (int i = 0; i < ParticleList.Count(); ++i) {
        if (ParticleList[i] != nullptr) crc(ParticleList[i]->Fetch_ID());
    }
    if (Owner != nullptr) crc(Owner->Fetch_ID());
    if (Target != nullptr) crc(Target->Fetch_ID());
    crc(SpawnTimer);
    crc(Lifetime);
}

bool ParticleSystemClass::Is_Inactive() const {
    return ToDelete && ParticleList.Count() == 0;
}

ObjectTypeClass const* ParticleSystemClass::Class_Of() const {
    return Type;
}

// Only raises the flag. AI takes the system off the map and queues it once the list is empty.
void ParticleSystemClass::Delete_Me() {
    ToDelete = true;
}

// Deleting a particle can take its entry out through Detach, so the walk goes backwards and checks
// the index against the current count. The final Clear drops any null entries.
void ParticleSystemClass::Clear_System() {
    for (int i = ParticleList.Count() - 1; i >= 0; --i) {
        if (i < ParticleList.Count() && ParticleList[i] != nullptr) ParticleList[i]->Delete_Me();
    }
    ParticleList.Clear();
}

void ParticleSystemClass::Post_Load_Game() {
    // Particles come first, because the second loop compares each one's System with the system
    // that lists it and needs that pointer checked already.
    for (int i = 0; i < Particles.Count(); ++i) {
        ParticleClass* particle = Particles[i];
        if (particle == nullptr) continue;
        particle->Type = Loaded_Of_Kind(particle->Type, RTTI_PARTICLETYPE);
        particle->System = Loaded_Of_Kind(particle->System, RTTI_PARTICLESYSTEM);
    }
    for (int i = 0; i < ParticleSystems.Count(); ++i) {
        ParticleSystemClass* system = ParticleSystems[i];
        if (system == nullptr) continue;
        system->Type = Loaded_Of_Kind(system->Type, RTTI_PARTICLESYSTEMTYPE);
#if TV2_EDITION_QM
        system->OwnerHouse = Loaded_Of_Kind(system->OwnerHouse, RTTI_HOUSE);
#endif
        // Kept in order, each first mention once, in one pass over the list.
        DynamicVectorClass<ParticleClass*>& list = system->ParticleList;
        std::unordered_set<ParticleClass const*> seen;
        int kept = 0;
        // Kept entries move to the front: A, null, A, B becomes A, B. `kept` never passes j, so no
        // unread entry is overwritten. A particle that names another system is dropped, since two
        // lists holding it would both delete it.
        for (int j = 0; j < list.Count(); ++j) {
            ParticleClass* particle = Loaded_Of_Kind(list[j], RTTI_PARTICLE);
            if (particle == nullptr || particle->System != system || !seen.insert(particle).second) continue;
            list[kept++] = particle;
        }
        while (list.Count() > kept) list.Delete_Index(list.Count() - 1);
    }
}

namespace particle_system_detail {

using particle_draws::Abs;
using particle_draws::Draw_Random;
using particle_draws::Draw_Unit;
using particle_draws::Rem;

std::unordered_set<void const*> NoHeldType;

// Null when the type holds no particle, for example with a HoldsWhat of -1, or when the index is
// past the list; callers must test for it.
ParticleTypeClass* Held_Type(ParticleSystemTypeClass const* type) {
    if (type == nullptr || type->HoldsWhat < 0 || type->HoldsWhat >= ParticleTypes.Count()) return nullptr;
    ParticleTypeClass* held = ParticleTypes[type->HoldsWhat];
    // Kept as the rules say, though a type that names nothing holds the type of the empty name.
    if (held != nullptr && held->IDName[0] == '\0' && NoHeldType.insert(type).second)
        std::fprintf(stderr, "effects: particle system type %s holds the particle type of the empty name\n",
                     type->IDName);
    return held;
}

// One step for each facing from the system to its aim point. Fire_AI multiplies it by the sway of
// the moment: with a sway of 10, facing 1 shifts the aim by (10, 10) and facing 4 by (-10, 0).
int const FireStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
int const FireStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

} // namespace particle_system_detail

using namespace particle_system_detail;

#if TV2_EDITION_QM
ParticleSystemClass::ParticleSystemClass(ParticleSystemTypeClass const* type, Coord const& coord,
                                         AbstractClass* target, AbstractClass* owner,
                                         Coord const& target_coord, HouseClass* house)
#else
ParticleSystemClass::ParticleSystemClass(ParticleSystemTypeClass const* type, Coord const& coord,
                                         AbstractClass* target, AbstractClass* owner,
                                         Coord const& target_coord)
#endif
    : ObjectClass(), Type(const_cast<ParticleSystemTypeClass*>(type)), OwnerOffset(0, 0, 0), ParticleList(),
      TargetCoord(COORD_NONE), Owner(nullptr), Target(nullptr),
      SpawnTimer(type != nullptr ? float(type->SpawnFrames) : 0.0f),
      Lifetime(type != nullptr ? type->Lifetime : 0),
      SparkCountdown(type != nullptr ? type->SparkSpawnFrames : 0), Flicker(29), ToDelete(false)
#if TV2_EDITION_QM
      ,
      OwnerHouse(nullptr)
#endif
{
    Create_ID();
    ParticleSystems.Add(this);
#if TV2_EDITION_QM
    OwnerHouse = house;
#endif
    // A given target overrides target_coord, and its centre is read once, here. For a bridge cell
    // the aim is raised to the deck.
    if (target != nullptr) {
        TargetCoord = target->Center_Coord();
        if (target->Fetch_RTTI() == RTTI_CELL && Map[TargetCoord].Is_Bridge_Here())
            TargetCoord.Z += BRIDGE_LEPTON_HEIGHT;
    } else {
        TargetCoord = target_coord;
    }
    // With an owner the `target` argument sets just the aim point: Target comes from a techno
    // owner's own target and stays null for other owners. Without an owner `target` itself is
    // kept.
    if (owner != nullptr) {
        Owner = owner;
        if (owner->Is_Techno_Kind()) Target = static_cast<TechnoClass*>(owner)->Target;
    } else {
        Target = target;
    }
    Unlimbo(coord, DirType{0, 0});
    // Has to follow Unlimbo, which puts the system at its place. The offset is what Smoke_AI adds
    // to the owner's centre to follow it: a system at height 100 over a centre at 60 keeps 40.
    if (Owner != nullptr) {
        Coord const centre = Owner->Center_Coord();
        OwnerOffset = TPoint3D<int>(Location.X - centre.X, Location.Y - centre.Y, Location.Z - centre.Z);
    }
    // The object's constructor has put the system on the removal notices already.
}

// True means the list now owns the particle. After false the pointer is dead and must not be used,
// which is why the spawn methods return null instead.
bool ParticleSystemClass::Keep(ParticleClass* particle) {
    if (particle == nullptr) return false;
    if (ParticleList.Add(particle)) return true;
    // Nothing would ever tick or delete a particle left out of the list.
    delete particle;
    return false;
}

// No target is given, so Direction is of no use to the new particle. Follow_Up_Pass sets its speed
// itself.
ParticleClass* ParticleSystemClass::Spawn_Particle(ParticleTypeClass* type, Coord const& at) {
    if (type == nullptr) return nullptr;
    ParticleClass* particle = new ParticleClass(type, at, COORD_NONE, this);
    return Keep(particle) ? particle : nullptr;
}

ParticleClass* ParticleSystemClass::Spawn_Held_Particle(Coord const& from, Coord const& to) {
    ParticleTypeClass* held = Held_Type(Type);
    if (held == nullptr) return nullptr;
    ParticleClass* particle = new ParticleClass(held, from, to, this);
    return Keep(particle) ? particle : nullptr;
}

ParticleClass* ParticleSystemClass::Spawn_Held_Particle_Random(Coord const& from, Coord const& to,
                                                               int count) {
    ParticleClass* particle = Spawn_Held_Particle(from, to);
    if (particle == nullptr) return nullptr;
    int const total = ParticleList.Count();
    int const k = std::max(1, std::min(count, total));
    // Puts the new particle at random among the last `count` places. With 6 in the list and a
    // count of 4, r is 0 to 3; for r = 2 the entries at 3 and 4 move up one and the new one goes
    // to index 3. The list must already hold it at the end, or the shift would lose an entry.
    int const r = int(Abs(Draw_Random()) % k);
    for (int i = total - 1; i > total - 1 - r; --i) ParticleList[i] = ParticleList[i - 1];
    ParticleList[total - 1 - r] = particle;
    return particle;
}

void ParticleSystemClass::AI() {
    if (Type != nullptr) {
        switch (Type->BehavesLike) {
        case PSYSTEM_BEHAVIOR_SMOKE:
            Smoke_AI();
            break;
        case PSYSTEM_BEHAVIOR_GAS:
            Gas_AI();
            break;
        case PSYSTEM_BEHAVIOR_FIRE:
            Fire_AI();
            break;
        case PSYSTEM_BEHAVIOR_SPARK:
            Spark_AI();
            break;
        case PSYSTEM_BEHAVIOR_RAILGUN:
            Railgun_AI();
            break;
        default:
            break;
        }
    }
    --Lifetime;
    // Only the exact step from 1 to 0 flags the system; a count that starts at 0 steps past it.
    if (Lifetime == 0) Delete_Me();
    // The system is queued and not deleted on the spot, since this method still runs on it.
    // Clearing IsAlive keeps it from being queued a second time.
    if (IsAlive && ToDelete && ParticleList.Count() == 0) {
        Limbo();
        IsAlive = false;
        ObjectsToDelete.Add(this);
    }
}

// Every particle acts before any is removed. Removal runs backwards so that entries closing up
// behind a deleted one are not skipped. Motion_AI is not called, as sparks and railgun beads move
// in their behaviour.
void ParticleSystemClass::Plain_Tick() {
    for (int i = 0; i < ParticleList.Count(); ++i) ParticleList[i]->Behavior_AI();
    for (int i = ParticleList.Count() - 1; i >= 0; --i) {
        if (i < ParticleList.Count() && ParticleList[i]->ToDelete) ParticleList[i]->Delete_Me();
    }
}

// Moves the living particles and replaces the flagged ones with their type's NextParticle. New
// particles join at the end, behind the index, so they neither act nor move in this pass.
void ParticleSystemClass::Follow_Up_Pass() {
    for (int i = ParticleList.Count() - 1; i >= 0; --i) {
        if (i >= ParticleList.Count()) continue;
        ParticleClass* particle = ParticleList[i];
        if (!particle->ToDelete) {
            particle->Motion_AI();
            continue;
        }
        ParticleTypeClass const* type = particle->Type;
        int const next = type != nullptr ? type->NextParticle : -1;
        if (next >= 0 && next < ParticleTypes.Count()) {
            ParticleTypeClass* kind = ParticleTypes[next];
            Coord const at = particle->Location;
            // Smoke splits in two, one puff on each side of the old place, while other systems
            // make a single follower.
            if (Type->BehavesLike == PSYSTEM_BEHAVIOR_SMOKE) {
                int const q = type->Radius >> 3;
                int const r1 = Draw_Random();
                int const r2 = Draw_Random();
                long long const a = Rem(r1, q);
                long long const b = Rem(r2, q);
                // Keeps the puffs from landing on the old spot. With a Radius of 80, q is 10 and
                // the remainder -9 to 9: 3 becomes 13 and 0 becomes -10, so each axis is off by 10
                // to 19.
                int const dx = int(a >= 1 ? a + q : a - q);
                int const dy = int(b >= 1 ? b + q : b - q);
                Coord const places[2] = {Coord(at.X + dx, at.Y + dy, at.Z),
                                         Coord(at.X - dx, at.Y - dy, at.Z)};
                for (Coord const& place : places) {
                    ParticleClass* made = Spawn_Particle(kind, place);
                    if (made == nullptr) continue;
                    made->Velocity = particle->Velocity;
                    // About one puff in six keeps its parent's translucency; the others are 25
                    // fainter, so smoke thins out from one generation to the next.
                    int const more = Rem(Draw_Random(), 6) == 0 ? 0 : 25;
                    made->Translucency = static_cast<unsigned char>(particle->Translucency + more);
                }
            } else {
                TPoint3D<int> const offset = type->NextParticleOffset;
                ParticleClass* made =
                    Spawn_Particle(kind, Coord(at.X + offset.X, at.Y + offset.Y, at.Z + offset.Z));
                if (made != nullptr) {
                    made->Velocity = particle->Velocity;
                    // The follower carries on with the old speed and drift, so the change of type
                    // does not show as a jolt.
                    made->Drift = particle->Drift;
                }
            }
        }
        // Deleting takes the particle out of the list through its notice.
        particle->Delete_Me();
    }
}

// Spawns nothing of its own accord: apart from followers, the particles here must have been put in
// by other code.
void ParticleSystemClass::Gas_AI() {
    for (int i = ParticleList.Count() - 1; i >= 0; --i) ParticleList[i]->Behavior_AI();
    Follow_Up_Pass();
}

void ParticleSystemClass::Smoke_AI() {
    // The smoke source rides along with a moving owner. On a building it stays where it was
    // placed, which saves setting its coordinate each frame.
    if (Owner != nullptr && Owner->Is_Object_Kind() && Owner->What_Am_I() != RTTI_BUILDING) {
        Coord const centre = Owner->Center_Coord();
        Set_Coord(Coord(centre.X + OwnerOffset.X, centre.Y + OwnerOffset.Y, centre.Z + OwnerOffset.Z));
    }
    for (int i = 0; i < ParticleList.Count(); ++i) ParticleList[i]->Behavior_AI();
    Follow_Up_Pass();
    if (!ToDelete && IsAlive) {
        // SpawnTimer is the gap between puffs and grows by Slowdown each frame. From 3 with a
        // Slowdown of 0.01 it is about 4 after 100 frames, one puff in four frames, and it passes
        // a SpawnCutoff of 10 after some 700.
        int const k = fastmath::Trunc32(SpawnTimer);
        bool in_tube = false;
        // No new smoke appears while the owner is inside a tube; puffs already out go on.
        if (Owner != nullptr && Owner->Is_Foot_Kind())
            in_tube = static_cast<FootClass*>(Owner)->TubeIndex >= 0;
        if (Rem(Frame, k) == 0 && !in_tube) {
            // The added 1 makes the radius itself reachable and keeps the divisor from being 0: a
            // SpawnRadius of 10 gives offsets from -10 to 10.
            int const radius = Type->SpawnRadius + 1;
            int const x = int(Rem(Draw_Random(), radius));
            int const y = int(Rem(Draw_Random(), radius));
            Coord const at(Location.X + x, Location.Y + y, Location.Z + 10);
            if (Type->HoldsWhat != -1) {
                ParticleClass* made = Spawn_Held_Particle(at, TargetCoord);
                if (made != nullptr) {
                    if (SpawnTimer > Type->SpawnTranslucencyCutoff)
                        made->Translucency = static_cast<unsigned char>(made->Translucency + 25);
                    // Later puffs rise more slowly. With SpawnFrames 3 and the timer at 5, a speed
                    // of 4 becomes 4 - 0.35 * 2 = 3.3; below 2 it is held at 2.
                    made->Velocity =
                        std::max(float(made->Velocity - 0.35 * (SpawnTimer - Type->SpawnFrames)), 2.0f);
                }
            }
        }
    }
    SpawnTimer += Type->Slowdown;
    // The flag stops new puffs from the next frame on, and the system ends when the last one has
    // gone.
    if (SpawnTimer > Type->SpawnCutoff) ToDelete = true;
}

void ParticleSystemClass::Fire_AI() {
    for (int i = ParticleList.Count() - 1; i >= 0; --i) {
        if (i >= ParticleList.Count()) continue;
        ParticleList[i]->Behavior_AI();
        ParticleList[i]->Motion_AI();
    }
    for (int i = ParticleList.Count() - 1; i >= 0; --i) {
        if (i < ParticleList.Count() && ParticleList[i]->ToDelete) ParticleList[i]->Delete_Me();
    }
    TechnoClass* techno =
        Owner != nullptr && Owner->Is_Techno_Kind() ? static_cast<TechnoClass*>(Owner) : nullptr;
    bool rotating = false;
    // Flame needs a living techno behind it. One that is alive but has no target keeps the system
    // going, and it fires on at the last TargetCoord.
    if (techno == nullptr) {
        Delete_Me();
    } else if (!techno->IsAlive || techno->Target == nullptr) {
        if (!techno->IsAlive) Delete_Me();
    } else {
        // The turret's facing is the one whose current value the techno reports.
        DirType const turret = techno->Turret_Facing();
        FacingClass const& facing =
            techno->SecondaryFacing.Current() == turret && !(techno->PrimaryFacing.Current() == turret)
                ? techno->SecondaryFacing
                : techno->PrimaryFacing;
        // While the turret turns, the aim is taken from its facing at the target's distance, so
        // the flame sweeps with the barrel. Raw 16383 is angle 0, towards +X; raw 0 is about 90
        // degrees, so at a distance of 1000 the aim lies about 1000 towards -Y. The system is also
        // moved to the current firing point.
        if (facing.Is_Rotating()) {
            rotating = true;
            Coord const at = techno->Location;
            Coord const aim = techno->Target->Center_Coord();
            double const dx = double(at.X) - aim.X, dy = double(at.Y) - aim.Y, dz = double(at.Z) - aim.Z;
            int const d = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
            int const raw = static_cast<short>(facing.Current().Raw);
            double const angle = -(raw - 16383) * (360.0 / 65534.0) * 3.141592653589793 / 180.0;
            TargetCoord = Coord(fastmath::Trunc32(at.X + fastmath::cos(angle) * d),
                                fastmath::Trunc32(at.Y - fastmath::sin(angle) * d), at.Z);
#if TV2_EDITION_QM
            Set_Coord(techno->Fire_Coord(0, TPoint3D<int>(0, 0, 0)));
#else
            Set_Coord(techno->Fire_Coord(0));
#endif
        }
    }
    if (ToDelete) return;
    // A turning turret adds a flame every third frame, so the sweep has no gaps even when
    // SpawnFrames is long.
    if (Rem(Frame, Type->SpawnFrames) == 0 || (rotating && Frame % 3 == 0)) {
        // SineTable belongs to the wave code and has to be filled before its first use here.
        if (!_tables_calculated) WaveClass::Init_Statics();
        int const w = SineTable[((Frame % 500) + 500) % 500];
        long long const ex = (long long)Location.X - TargetCoord.X,
                        ey = (long long)Location.Y - TargetCoord.Y,
                        ez = (long long)Location.Z - TargetCoord.Z;
        int const m = fastmath::sqrt(double(ex * ex + ey * ey + ez * ez)) < 200.0 ? 3 : 1;
        // The sway is 4 times the table value, or a third of that when the aim is closer than 200,
        // where a wide swing would miss. A table value of 10 gives 40, or 13 at close range.
        int const s = fastmath::Trunc32(12.0 * w / (3.0 * m));
        int const f =
            Facing_Between_Points(Point2D{Location.X, Location.Y}, Point2D{TargetCoord.X, TargetCoord.Y}) & 7;
        // The new flame is mixed in among the last four, so the order in which they are handled is
        // not simply that of their age.
        Spawn_Held_Particle_Random(
            Coord(Location.X, Location.Y, Location.Z + 1),
            Coord(TargetCoord.X + FireStepX[f] * s, TargetCoord.Y + FireStepY[f] * s, TargetCoord.Z), 4);
    }
}

void ParticleSystemClass::Spark_AI() {
    if (SparkCountdown >= 1) {
        // The last frame of the countdown bursts without a draw, so each countdown that runs out
        // gives at least one burst.
        bool const burst = SparkCountdown == 1 || Draw_Unit() <= Type->SpawnSparkPercentage;
        if (burst) {
            ParticleTypeClass const* held = Held_Type(Type);
            // The cap must be at least 2, or h would be 0 and the remainder undefined. A
            // ParticleCap of 20 gives 10 to 19 sparks a burst.
            if (held != nullptr && Type->ParticleCap >= 2) {
                int const h = Type->ParticleCap / 2;
                int const count = h + int(Abs(Draw_Random()) % h);
                // These three results go unused, but they move the generator on; without them
                // every later draw in the game would differ.
                Draw_Random();
                Draw_Random();
                Draw_Random();
                for (int i = 0; i < count; ++i) {
                    ParticleClass* spark = Spawn_Held_Particle(Location, Location);
                    if (spark == nullptr) continue;
                    // One draw a statement: the order of the draws is the game's.
                    Vector3 v(0.0f, 0.0f, 0.0f);
                    // X and Y go either way: an XVelocity of 10 gives -9 to 9. Z is never below
                    // MinZVelocity while ZVelocityRange is not negative.
                    v.X = float(Rem(Draw_Random(), held->XVelocity));
                    v.Y = float(Rem(Draw_Random(), held->YVelocity));
                    v.Z = float(held->MinZVelocity + Rem(Abs(Draw_Random()), held->ZVelocityRange));
                    double const speed =
                        fastmath::sqrt(double(v.X) * v.X + double(v.Y) * v.Y + double(v.Z) * v.Z);
                    // SpawnDirection bends the path without changing the speed. (3, 0, 4) has
                    // speed 5; adding (-3, 0, 4) gives (0, 0, 8), which is scaled back to (0, 0,
                    // 5).
                    v.X += Type->SpawnDirection.X;
                    v.Y += Type->SpawnDirection.Y;
                    v.Z += Type->SpawnDirection.Z;
                    double const length =
                        fastmath::sqrt(double(v.X) * v.X + double(v.Y) * v.Y + double(v.Z) * v.Z);
                    if (length != 0.0) {
                        v.X = float(v.X / length * speed);
                        v.Y = float(v.Y / length * speed);
                        v.Z = float(v.Z / length * speed);
                    }
                    spark->Direction = v;
                }
            }
            // The lasting light is made just when a burst falls on the first frame of the
            // countdown, so a system makes one at most. Types with OneFrameLight are lit by
            // Draw_It instead.
            if (Options.DetailLevel == 2 && SparkCountdown == Type->SparkSpawnFrames &&
                Type->LightSize >= 1 && !Type->OneFrameLight)
                new SpotLightClass(Location, Type->LightSize);
        }
        --SparkCountdown;
        if (SparkCountdown <= 0) ToDelete = true;
        double const t = Draw_Unit();
        // Three times in ten the light steps down, three times in ten up, and otherwise it holds.
        // From 29 the steps of 3 land exactly on the limits 17 and 41.
        if (t < 0.3) {
            Flicker = std::max(Flicker - 3, 17);
        } else if (t < 0.6) {
            Flicker = std::min(Flicker + 3, 41);
        }
    }
    Plain_Tick();
}

// Lays the whole beam in a single call and flags the system in the same block, so it happens once.
// Later calls only tick the beads until they are gone.
void ParticleSystemClass::Railgun_AI() {
    if (!ToDelete && ParticleList.Count() == 0) {
        ParticleSystemTypeClass const* type = Type;
        double const dx = double(TargetCoord.X) - Location.X, dy = double(TargetCoord.Y) - Location.Y,
                     dz = double(TargetCoord.Z) - Location.Z;
        int const length = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
        int const flat = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
        long long const n = length > 0 ? (long long)(length * type->ParticlesPerCoord) : 0;
        if (n > 0 && Held_Type(type) != nullptr) {
            // The clamp keeps the quotient within -1 to 1, the range that asin and acos accept.
            double const pitch =
                fastmath::asin(std::max(-double(length), std::min(double(length), dz)) / length);
            // acos gives 0 to pi, so the sign of dy picks the side. A vertical shot has no flat
            // length, and yaw 0 avoids dividing by it.
            double yaw =
                flat > 0 ? fastmath::acos(std::max(-double(flat), std::min(double(flat), dx)) / flat) : 0.0;
            if (dy < 0) yaw = -yaw;
            Matrix3D m;
            m.Make_Identity();
            m.Rotate_Z(float(yaw));
            m.Rotate_X(float(pitch));
            double p = 0.0;
            for (long long i = 0; i < n; ++i) {
                double const t = double(i) / double(n);
                // The angle grows with the distance along the beam, so the offsets wind round it
                // at SpiralRadius. Each axis then gets noise of up to half the coefficient: 10
                // gives -5 to 5.
                double const a = length * t * type->SpiralDeltaPerCoord;
                Vector3 const u = m * Vector3(0.0f, float(fastmath::cos(a)), float(fastmath::sin(a)));
                double const ox =
                    u.X * type->SpiralRadius + (Draw_Unit() - 0.5) * type->PositionPerturbationCoefficient;
                double const oy =
                    u.Y * type->SpiralRadius + (Draw_Unit() - 0.5) * type->PositionPerturbationCoefficient;
                double const oz =
                    u.Z * type->SpiralRadius + (Draw_Unit() - 0.5) * type->PositionPerturbationCoefficient;
                // With 200 beads, number 50 has t = 0.25 and sits a quarter of the way along.
                // Since t stays below 1, no bead is placed at the very end.
                Coord const point(
                    fastmath::Trunc32(ox) + fastmath::Trunc32(Location.X * (1.0 - t) + TargetCoord.X * t),
                    fastmath::Trunc32(oy) + fastmath::Trunc32(Location.Y * (1.0 - t) + TargetCoord.Y * t),
                    fastmath::Trunc32(oz) + fastmath::Trunc32(Location.Z * (1.0 - t) + TargetCoord.Z * t));
                ParticleClass* bead = Spawn_Held_Particle(point, point);
                double const mx = u.X + (Draw_Unit() - 0.5) * type->MovementPerturbationCoefficient;
                double const my = u.Y + (Draw_Unit() - 0.5) * type->MovementPerturbationCoefficient;
                double const mz = u.Z + (Draw_Unit() - 0.5) * type->MovementPerturbationCoefficient;
                // p carries over from bead to bead, so neighbours have related speeds. With a
                // coefficient of 1, p at 0.2 and a draw of 0.9, it becomes (0.9 + 0.2 - 0.5) * 0.5
                // = 0.3.
                p = (Draw_Unit() + p - 0.5) * (type->VelocityPerturbationCoefficient * 0.5);
                p = std::min(p, type->VelocityPerturbationCoefficient);
                p = std::max(p, -type->MovementPerturbationCoefficient);
                // Tested after the draws, so that a bead that could not be kept still uses up its
                // random numbers and the ones after it come out the same.
                if (bead == nullptr) continue;
                float const square = float(mx * mx + my * my + mz * mz);
                double const size = fastmath::sqrt(double(square));
                // The bead drifts outwards along its own spiral offset, so the coil widens as it
                // ages.
                bead->Direction = size != 0.0 ? Vector3(float(mx / size), float(my / size), float(mz / size))
                                              : Vector3(float(mx), float(my), float(mz));
                bead->Velocity = float(p + bead->Type->Velocity);
            }
        }
        // The laser line does not depend on the beads: it is drawn even when the type holds no
        // particle or the beam is too short for one.
        if (type->Laser)
            new LaserDrawClass(Location, TargetCoord, 0, true, type->LaserColor, RGBClass(0, 0, 0),
                               RGBClass(0, 0, 0), 10, false, true, 0.5f, 0.0f);
        ToDelete = true;
    }
    Plain_Tick();
}

void ParticleSystemClass::Draw_It(Point2D const&, TRect<int> const&) {
    ParticleSystemTypeClass const* type = Type;
    if (type == nullptr || !type->OneFrameLight || type->LightSize < 1 || ParticleList.Count() < 1) return;
    double f = type->ParticleCap != 0 ? double(ParticleList.Count()) / type->ParticleCap : 1.0;
    // The light shrinks as sparks die, but not below four tenths. With a cap of 20 and a LightSize
    // of 40, 15 sparks give 30 and 5 sparks give 16. A cap of 0 gives full size.
    f = std::max(0.4, std::min(1.0, f));
    // The light exists for this one call, so nothing has to remove it later; Flicker, changed by
    // Spark_AI, sets its stage.
    SpotLightClass light(Location, fastmath::Trunc32(f * type->LightSize));
    light.Stage = Flicker;
    light.Draw_It();
}

// Returns null when the rules have no such system type. The result is not stored in GasSystem
// here; that is left to the caller.
ParticleSystemClass* Make_Gas_System(Coord const& where) {
    int const index = ParticleSystemTypeClass::From_Name("GasCloudSys");
    if (index < 0 || index >= ParticleSystemTypes.Count()) return nullptr;
#if TV2_EDITION_QM
    return new ParticleSystemClass(ParticleSystemTypes[index], where, nullptr, nullptr, COORD_NONE, nullptr);
#else
    return new ParticleSystemClass(ParticleSystemTypes[index], where, nullptr, nullptr, COORD_NONE);
#endif
}

void Clear_Gas_System() {
    ParticleSystemClass* system = GasSystem;
    if (system == nullptr) return;
    // The particles go first, then the global is reset so that nothing can reach the system while
    // it is deleted. AI may have queued it already, so it leaves ObjectsToDelete before the
    // delete.
    system->Clear_System();
    GasSystem = nullptr;
    ObjectsToDelete.Delete(system);
    delete system;
}
