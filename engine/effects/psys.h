// Particle systems: the invisible map objects that own, spawn, tick and delete a set of
// particles by their type's behaviour, and the scenario's one shared gas cloud.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "objects/object.h"

class HouseClass;
class ParticleClass;
class ParticleSystemTypeClass;
class ParticleTypeClass;

class ParticleSystemClass : public ObjectClass {
public:
    // A system of `type` placed at `coord`, aimed at the target object or else at
    // `target_coord`, riding on its owner; it joins the logic layer.
#if TV2_EDITION_QM
    ParticleSystemClass(ParticleSystemTypeClass const* type, Coord const& coord, AbstractClass* target,
                        AbstractClass* owner, Coord const& target_coord, HouseClass* house);
#else
    ParticleSystemClass(ParticleSystemTypeClass const* type, Coord const& coord, AbstractClass* target,
                        AbstractClass* owner, Coord const& target_coord);
#endif
    // The class factory's system for a load to fill: no type, no particles, listed.
    ParticleSystemClass();
    ParticleSystemClass(NoInitClass const& noinit);
    // Off the map; every particle still held is destroyed outright, once.
    ~ParticleSystemClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The pointers come through the swizzle manager, the particle list as well; a list cut short
    // is refused and left empty.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    // The image, then the count and the particles' pointers.
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    // A particle going leaves the list; the owner going ends the system once its particles are.
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override {
        return RTTI_PARTICLESYSTEM;
    }
    int Fetch_Object_Size() const override {
        return int(sizeof(ParticleSystemClass));
    }
    void Compute_CRC(CRCEngine& crc) const override;
    // To be deleted and no particle left.
    bool Is_Inactive() const override;
    void AI() override;
    LayerType In_Which_Layer() const override {
        return LAYER_GROUND;
    }
    ObjectTypeClass const* Class_Of() const override;
    // Spawns no more; the system goes once its particles have played out.
    void Delete_Me() override;
    // Only the one-frame light.
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;

    // A particle of `type` at `at`, aimed nowhere, appended.
    ParticleClass* Spawn_Particle(ParticleTypeClass* type, Coord const& at);
    // A particle of the held type, appended; null when the type holds none.
    ParticleClass* Spawn_Held_Particle(Coord const& from, Coord const& to);
    // The same, moved to a random place among the last `count`.
    ParticleClass* Spawn_Held_Particle_Random(Coord const& from, Coord const& to, int count);
    // Deletes every particle, the last first.
    void Clear_System();
    void Set_Lifetime(int frames) {
        Lifetime = frames;
    }
    // The end of a game's load: a saved pointer names whatever was saved at its address, so the
    // systems and particles keep only things of their fields' kinds, and a system holds only
    // particles that belong to it, each once.
    static void Post_Load_Game();

    // Appends; a particle the list cannot take is deleted at once.
    bool Keep(ParticleClass* particle);
    // Behaviour of every particle first to last, then the deletions last to first.
    void Plain_Tick();
    // Last to first: movement, or the dying particle's follow-ups and its deletion.
    void Follow_Up_Pass();

    void Smoke_AI();
    void Gas_AI();
    void Fire_AI();
    void Spark_AI();
    void Railgun_AI();

    ParticleSystemTypeClass* Type;
    TPoint3D<int> OwnerOffset;
    // The system deletes them; the list does not own them.
    DynamicVectorClass<ParticleClass*> ParticleList;
    Coord TargetCoord;
    AbstractClass* Owner;
    AbstractClass* Target;
    float SpawnTimer;
    int Lifetime;
    int SparkCountdown;
    // 17 to 41.
    int Flicker;
    bool ToDelete;
#if TV2_EDITION_QM
    // Credited with the gas's damage.
    HouseClass* OwnerHouse;
#endif
};

TV2_ORIGINAL_NAME(ParticleSystemClass, "ParticleSystemClass");

extern GUID CLSID_ParticleSystemClass;

// Every particle system, in order of creation.
extern DynamicVectorClass<ParticleSystemClass*> ParticleSystems;

// The gas particle system of the scenario, or null.
extern ParticleSystemClass* GasSystem;

// Makes the scenario's gas cloud system at a place; null when none can be made. Clears it.
ParticleSystemClass* Make_Gas_System(Coord const& where);
void Clear_Gas_System();
