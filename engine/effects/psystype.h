// Particle system types, listed in [ParticleSystems]: the particle type an emitter holds, the
// behaviour that runs it, how often and how far apart it spawns, how long it lives, and its
// spark, railgun and light settings.
#pragma once

#include "foundation/point.h"
#include "graphics/palette.h"
#include "objects/objtype.h"
#include "rules/typeclass.h"

// The systems' behaviours; the particles number theirs otherwise (gas 0, smoke 1).
enum ParticleSystemBehaviorType : int {
    PSYSTEM_BEHAVIOR_NONE = -1,
    PSYSTEM_BEHAVIOR_SMOKE = 0,
    PSYSTEM_BEHAVIOR_GAS = 1,
    PSYSTEM_BEHAVIOR_FIRE = 2,
    PSYSTEM_BEHAVIOR_SPARK = 3,
    PSYSTEM_BEHAVIOR_RAILGUN = 4,
};

// Without regard to case; anything else gives none.
ParticleSystemBehaviorType Particle_System_Behavior_From_Name(char const* name);

class ParticleSystemTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(ParticleSystemTypeClass)

public:
    // The keys' defaults; listed. Particle systems join the logic layer when placed.
    ParticleSystemTypeClass(char const* name);
    ParticleSystemTypeClass(NoInitClass const& noinit);
    ~ParticleSystemTypeClass() override;

    // The type-level share, then the keys the system logic reads; the railgun, spark, light and
    // laser settings stay out.
    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;

    // The type's name, or "<none>" for an index outside the list.
    static char const* Name_From(int index);
    // The index of a type already made, -1 for none: a lookup that never makes one.
    static int Index_Of(char const* name);

    // An index into ParticleTypes, -1 for none.
    int HoldsWhat;
    bool Spawns;
    int SpawnFrames;
    float Slowdown;
    int ParticleCap;
    int SpawnRadius;
    float SpawnCutoff;
    float SpawnTranslucencyCutoff;
    ParticleSystemBehaviorType BehavesLike;
    // Frames; -1 and 0 never end by age.
    int Lifetime;
    TPoint3D<float> SpawnDirection;
    double ParticlesPerCoord;
    double SpiralDeltaPerCoord;
    double SpiralRadius;
    double PositionPerturbationCoefficient;
    double MovementPerturbationCoefficient;
    double VelocityPerturbationCoefficient;
    double SpawnSparkPercentage;
    int SparkSpawnFrames;
    int LightSize;
    RGBClass LaserColor;
    bool Laser;
    bool OneFrameLight;
};

extern GUID CLSID_ParticleSystemTypeClass;
TV2_ORIGINAL_NAME(ParticleSystemTypeClass, "ParticleSystemTypeClass");
