// Voxel animation types, listed in [VoxelAnims]: thrown voxel wreck pieces and meteors, with their
// launch speeds, spin, bounce and expiry effects, damage and the resource they may sow.
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class AnimTypeClass;
class ParticleSystemTypeClass;
class WarheadTypeClass;

class VoxelAnimTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(VoxelAnimTypeClass)

public:
    VoxelAnimTypeClass(char const* name);
    VoxelAnimTypeClass(NoInitClass const& noinit);
    // A type that shares another's models forgets them first, so that their owner keeps them.
    ~VoxelAnimTypeClass() override;

    void Detach(AbstractClass const* thing, bool all) override;
    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;

    // The type's name, or the empty text for an index outside the list.
    static char const* Name_From(int index);

    // Says once per type that a launch range truncating to 0 is taken as 1.
    int Launch_Modulus(double value) const;

    bool Normalized;
    bool Translucent;
    bool SharesVoxelData;
    int VoxelIndex;
    int Duration;
    double Elasticity;
    // Radians per frame.
    double MinAngularVelocity;
    double MaxAngularVelocity;
    double MinZVel;
    double MaxZVel;
    double MaxXYVel;
    bool IsMeteor;
    VoxelAnimTypeClass* Spawns;
    int SpawnCount;
    int StartSound;
    int StopSound;
    AnimTypeClass* BounceAnim;
    AnimTypeClass* ExpireAnim;
    AnimTypeClass* TrailerAnim;
    int Damage;
    // Leptons, measured as |dx| + |dy|.
    int DamageRadius;
    WarheadTypeClass* Warhead;
    ParticleSystemTypeClass* AttachedSystem;
    bool IsVerdite;
};

extern GUID CLSID_VoxelAnimTypeClass;
TV2_ORIGINAL_NAME(VoxelAnimTypeClass, "VoxelAnimTypeClass");
