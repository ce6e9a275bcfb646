// Particles: the small short-lived map objects of a particle system, a puff of gas or smoke, a
// tongue of flame, a spark or a railgun bead, moved and aged by their system each frame.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "graphics/palette.h"
#include "objects/object.h"

class ParticleSystemClass;
class ParticleTypeClass;

class ParticleClass : public ObjectClass {
public:
    // A particle of `type` from `start` towards `target`, placed on the map; only systems make
    // them.
    ParticleClass(ParticleTypeClass const* type, Coord const& start, Coord const& target,
                  ParticleSystemClass* system);
    // The class factory's particle for a load to fill: listed, everything zero or none.
    ParticleClass();
    ParticleClass(NoInitClass const& noinit);
    // Off the map, let go of by its system, out of Particles.
    ~ParticleClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The type and the system come through the swizzle manager.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_PARTICLE; }
    int Fetch_Object_Size() const override { return int(sizeof(ParticleClass)); }
    LayerType In_Which_Layer() const override { return LAYER_AIR; }
    ObjectTypeClass const* Class_Of() const override;
    // Particles occupy no cell.
    Cell const* Occupy_List(bool placement = false) const override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    bool Mark(MarkType mark) override;
    // The frame of the particle's image to draw.
    virtual int Shape_Number() const;

    // One frame of behaviour, then one frame of age.
    void Behavior_AI();
    // One frame of movement by behaviour.
    void Motion_AI();
    void Gas_Behavior_AI();
    void Smoke_Behavior_AI();
    void Fire_Behavior_AI();
    void Spark_Behavior_AI();
    void Railgun_Behavior_AI();
    // Gas particles move by the first, smoke particles by the second: the pairing goes by
    // behaviour number.
    void Smoke_Motion_AI();
    void Gas_Motion_AI();
    void Fire_Motion_AI();
    // The shared state step: true when this frame steps `State` on by one.
    bool Step_State(int period);
    // Sparks and railgun beads walk through their type's colour list.
    void Step_Color();

    ParticleTypeClass* Type;
    RGBClass Color;
    int ColorIndex;
    // From ColorList[ColorIndex] towards the next entry.
    double ColorFraction;
    TPoint3D<int> Drift;
    TPoint3D<float> GasVelocity;
    float Velocity;
    Coord TargetCoord;
    Coord StartCoord;
    TPoint3D<int> Step;
    TPoint3D<float> Direction;
    // Where a railgun bead exactly is.
    TPoint3D<float> Position;
    ParticleSystemClass* System;
    unsigned short Lifetime;
    unsigned short DamageCountdown;
    signed char StateAdvance;
    signed char State;
    unsigned char Translucency;
    // The system is to delete the particle.
    bool ToDelete;

    // The drift per step of smoke and gas for each of the 8 wind directions.
    static int SmokeWindX[8];
    static int SmokeWindY[8];
    static int GasWindX[8];
    static int GasWindY[8];
};

TV2_ORIGINAL_NAME(ParticleClass, "ParticleClass");

extern GUID CLSID_ParticleClass;

// Every particle, in order of creation.
extern DynamicVectorClass<ParticleClass*> Particles;
