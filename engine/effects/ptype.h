// Particle types, listed in [Particles]: how a particle looks, moves, lives, hurts and what it
// turns into, and which of the fixed particle behaviours drives it.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "graphics/palette.h"
#include "objects/objtype.h"
#include "rules/typeclass.h"

class HXINIClass;
class WarheadTypeClass;

// The colour list of a rules key, "(r,g,b),(r,g,b)", taken strictly three comma tokens a colour:
// a colour the text cuts short is left out. Empty when the key is missing.
TypeList<RGBClass> Read_Color_List(HXINIClass const& ini, char const* section, char const* entry);
// Three comma tokens as floats; components the text lacks keep the default's.
TPoint3D<float> Read_Vector(HXINIClass const& ini, char const* section, char const* entry,
                            TPoint3D<float> const& defvalue);

// The particles' behaviours; the particle systems number theirs otherwise (smoke 0, gas 1).
enum ParticleBehaviorType : int {
    PARTICLE_BEHAVIOR_NONE = -1,
    PARTICLE_BEHAVIOR_GAS = 0,
    PARTICLE_BEHAVIOR_SMOKE = 1,
    PARTICLE_BEHAVIOR_FIRE = 2,
    PARTICLE_BEHAVIOR_SPARK = 3,
    PARTICLE_BEHAVIOR_RAILGUN = 4,
    PARTICLE_BEHAVIOR_WEB = 5,
    PARTICLE_BEHAVIOR_WEAKGAS = 6,
};

// Without regard to case; an unknown name, and in the base edition "Web" and "WeakGas", give
// none.
ParticleBehaviorType Particle_Behavior_From_Name(char const* name);

class ParticleTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(ParticleTypeClass)

public:
    // The keys' defaults; listed, and told when a warhead goes. Particles never join the logic
    // layer: their system ticks them.
    ParticleTypeClass(char const* name);
    ParticleTypeClass(NoInitClass const& noinit);
    ~ParticleTypeClass() override;

    // Lets go of the warhead.
    void Detach(AbstractClass const* thing, bool all) override;
    // The type-level share, then the keys the particle logic reads; colours, offsets, the spark
    // ranges, the warhead and the last damage state stay out.
    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;

    // The type at the index, or null for an index outside the list.
    static char const* Name_From(int index);

    // Leptons from the dying particle to its follow-up.
    TPoint3D<int> NextParticleOffset;
    int XVelocity;
    int YVelocity;
    int MinZVelocity;
    int ZVelocityRange;
    double ColorSpeed;
    // Owned by the type.
    DynamicVectorClass<RGBClass> ColorList;
    RGBClass StartColor1;
    RGBClass StartColor2;
    // Frames between two damage hits.
    int MaxDC;
    // The base lifetime in frames.
    int MaxEC;
    WarheadTypeClass* Warhead;
    int Damage;
    int StartFrame;
    int NumLoopFrames;
    int Translucency;
    int WindEffect;
    float Velocity;
    float Deacc;
    int Radius;
    bool DeleteOnStateLimit;
    signed char EndStateAI;
    signed char StartStateAI;
    signed char StateAIAdvance;
    signed char FinalDamageState;
    unsigned char Translucent25State;
    unsigned char Translucent50State;
    bool Normalized;
    // An index into ParticleTypes, -1 for none.
    int NextParticle;
    ParticleBehaviorType BehavesLike;
};

TV2_ORIGINAL_NAME(ParticleTypeClass, "ParticleTypeClass");

extern GUID CLSID_ParticleTypeClass;
