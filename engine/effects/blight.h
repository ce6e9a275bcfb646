// Building searchlights: a pool of light that a building sweeps in front of itself, circles
// around it or follows an enemy with, drawn as a spot and a cone, reporting intruders to the
// building's trigger.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "objects/object.h"

class TechnoClass;

enum LightBehaviorType : int {
    LIGHT_BEHAVIOR_NONE = 0,
    LIGHT_BEHAVIOR_SWEEP = 1,
    LIGHT_BEHAVIOR_CIRCLE = 2,
    LIGHT_BEHAVIOR_FOLLOW = 3,
    LIGHT_BEHAVIOR_COUNT
};

// The behaviours' names by value.
extern char const* const LightBehaviorNames[LIGHT_BEHAVIOR_COUNT];

class BuildingLightClass : public ObjectClass {
public:
    // Listed in BuildingLights. With an owner the light takes its arc, goes on the map at its
    // rest position and sweeps, neighbours in opposite senses; the class factory passes none.
    explicit BuildingLightClass(TechnoClass* owner = nullptr);
    BuildingLightClass(NoInitClass const& noinit);
    ~BuildingLightClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The owner and the target come through the swizzle manager.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override { return RTTI_LIGHT; }
    int Fetch_Object_Size() const override { return int(sizeof(BuildingLightClass)); }
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override;
    LayerType In_Which_Layer() const override { return LAYER_AIR; }
    // A light has no type.
    ObjectTypeClass const* Class_Of() const override { return nullptr; }
    // Off the map and out of the logic layer together.
    bool Limbo() override;
    // On the map and into the logic layer together.
    bool Unlimbo(Coord const& coord, DirType facing) override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;

    // The rest position in front of the owner's turret and the turning point behind it; the
    // light moves to the rest position.
    void Init_Rotation_Arc(TechnoClass* owner);
    // Restarts the angle; following picks the nearest enemy about the light.
    void Set_Behavior_Type(LightBehaviorType behavior);
    // Tenths of the band between the two rules radii that the light stands out from its owner.
    int Sweep_Stage() const;
    int Detection_Radius() const;
    // The end of a game's load: an owner that is no techno and a target that is no map object,
    // as a saved address may name, are dropped.
    static void Post_Load_Game();

    // Radians about the turning point.
    double Angle;
    Coord ArcCenter;
    Coord ArcStart;
    // Radians a logic frame.
    double Velocity;
    bool IsSweepingUp;
    LightBehaviorType Behavior;
    ObjectClass* Target;
    TechnoClass* Owner;
};

TV2_ORIGINAL_NAME(BuildingLightClass, "BuildingLightClass");

extern GUID CLSID_BuildingLightClass;

// Every searchlight, in order of creation.
extern DynamicVectorClass<BuildingLightClass*> BuildingLights;
