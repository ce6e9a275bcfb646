// Warhead types, listed in [Warheads] or made when a key names them: how much of a shot each
// armour takes, how its damage spreads, what an explosion shows and which effect it carries.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "rules/typeclass.h"

class AnimTypeClass;
class ParticleSystemTypeClass;
class VoxelAnimTypeClass;

class WarheadTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(WarheadTypeClass)

public:
    WarheadTypeClass(char const* name);
    WarheadTypeClass(NoInitClass const& noinit);
    ~WarheadTypeClass() override;

    void Detach(AbstractClass const* thing, bool all) override;
    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;

    // A text with "%" gives its leading integer divided by 100, any other text its decimal value.
    static float _Parse_Percentage(char const* text);

    double Deform;
    double Verses[ARMOR_COUNT];
    double ProneDamage;
    int DeformThreshhold;
    TypeList<AnimTypeClass const*> AnimList;
    int InfDeath;
    float CellSpread;
    float CellInset;
    float PercentAtMax;
    bool CausesDelayKill;
    int DelayKillFrames;
    float DelayKillAtMax;
    float CombatLightSize;
    ParticleSystemTypeClass* Particle;
    bool Wall;
    bool WallAbsoluteDestroyer;
#if TV2_EDITION_QM
    bool PenetratesBunker;
#endif
    bool Wood;
    bool Verdite;
    // Set after every read when "medium" and "wood" both take nothing.
    bool IsOrganicOnly;
    bool Sparky;
    bool Sonic;
    bool Fire;
    bool Conventional;
    bool Rocker;
#if TV2_EDITION_QM
    bool DirectRocker;
#endif
    bool Bright;
    bool CLDisableRed;
    bool CLDisableGreen;
    bool CLDisableBlue;
    bool EMEffect;
    bool MindControl;
#if TV2_EDITION_QM
    bool Poison;
#endif
    bool IvanBomb;
    bool ElectricAssault;
    bool Parasite;
    bool Temporal;
#if TV2_EDITION_QM
    bool IsLocomotor;
    CLSID Locomotor;
    bool Airstrike;
    bool Psychedelic;
#endif
    bool BombDisarm;
    int Paralyzes;
    bool Culling;
    bool MakesDisguise;
    bool NukeMaker;
    bool Radiation;
    bool PsychicDamage;
#if TV2_EDITION_QM
    bool AffectsAllies;
#endif
    bool Bullets;
    bool Veinhole;
    int ShakeXlo;
    int ShakeXhi;
    int ShakeYlo;
    int ShakeYhi;
#if TV2_EDITION_QM
    TypeList<VoxelAnimTypeClass const*> DebrisTypes;
    TypeList<int> DebrisMaximums;
    int MaxDebris;
    int MinDebris;
#endif

private:
    void Read_Verses(HXINIClass const& ini);
};

extern DynamicVectorClass<WarheadTypeClass*> Warheads;
extern GUID CLSID_WarheadTypeClass;
TV2_ORIGINAL_NAME(WarheadTypeClass, "WarheadTypeClass");

// The damage a warhead does to an armour at a distance from the blast.
int Modify_Damage(int damage, WarheadTypeClass const* warhead, ArmorType armor, int distance);
