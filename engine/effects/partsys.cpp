// Particle systems: their list, identity, checksum, saved image with its particle list, and the
// letting go of dying particles and owners. What they spawn and run each frame waits for the
// particles issue.
#include "effects/psys.h"

#include <unordered_set>

#include "effects/particle.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/techno.h"

GUID CLSID_ParticleSystemClass = {
    0x0E272DC8, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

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
    for (int i = 0; i < ParticleList.Count(); ++i)
        Swizzler.Swizzle(reinterpret_cast<void**>(&ParticleList[i]));
    return scope.Keep(S_OK);
}

void ParticleSystemClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    for (int i = 0; i < ParticleList.Count(); ++i) {
        if (static_cast<AbstractClass const*>(ParticleList[i]) == thing) {
            ParticleList.Delete_Index(i);
            break;
        }
    }
    if (thing == static_cast<AbstractClass const*>(Type)) Type = nullptr;
    if (thing == Target) Target = nullptr;
    if (thing == Owner) {
        ToDelete = true;
        Owner = nullptr;
    }
}

void ParticleSystemClass::Compute_CRC(CRCEngine& crc) const {
    ObjectClass::Compute_CRC(crc);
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

void ParticleSystemClass::Delete_Me() {
    ToDelete = true;
}

void ParticleSystemClass::Clear_System() {
    for (int i = ParticleList.Count() - 1; i >= 0; --i) {
        if (i < ParticleList.Count() && ParticleList[i] != nullptr) ParticleList[i]->Delete_Me();
    }
    ParticleList.Clear();
}

void ParticleSystemClass::Post_Load_Game() {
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
        for (int j = 0; j < list.Count(); ++j) {
            ParticleClass* particle = Loaded_Of_Kind(list[j], RTTI_PARTICLE);
            if (particle == nullptr || particle->System != system || !seen.insert(particle).second) continue;
            list[kept++] = particle;
        }
        while (list.Count() > kept) list.Delete_Index(list.Count() - 1);
    }
}
