// Animation types, listed in [Animations]; each reads its section from the art file: which shape
// it shows and how fast, how it loops, what it leaves behind, damages and sounds, and how it is
// drawn, with its images per theater (the base edition can load them on demand).
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class OverlayTypeClass;
class WarheadTypeClass;

// A pair of frame counts from which a random one is drawn.
struct RandomStruct {
    int Min;
    int Max;
};

class AnimTypeClass : public ObjectTypeClass {
    TYPE_CLASS_DECLARED(AnimTypeClass)

public:
    AnimTypeClass(char const* name);
    AnimTypeClass(NoInitClass const& noinit);
    ~AnimTypeClass() override;

    void Detach(AbstractClass const* thing, bool all) override;
    void Compute_CRC(CRCEngine& crc) const override;
    void Init_Theater(TheaterType theater) override;
    bool Read_INI(HXINIClass& ini) override;
    // Animations are made directly, never through their type.
    bool Create_And_Place(Cell const& cell, HouseClass* house) const override;
    ObjectClass* Create_One_Of(HouseClass* house) const override;
    // Loads a demand-loaded image first.
    ShapeSet const* Get_Image_Data() const override;
    // Fetches the image for the theater and derives the end frames and the middle frame from it.
    virtual void Load_Image(TheaterType theater);

    // Frees a demand-loaded image that is to go once played.
    void Free_Image();
    // The image's frame count, halved for a type whose second half holds shadows; 0 without one.
    int Image_Frame_Count() const;

    // The theater images of every type.
    static void Init(TheaterType theater);
    // The identifier of the type at a position; a shared placeholder outside the list.
    static char const* Name_From(int index);

    int ArrayIndex;
    int MiddleFrameIndex;
#if TV2_EDITION_QM
    int MiddleFrameWidth;
    int MiddleFrameHeight;
    bool IsImageFound;
#endif
    double Damage;
    int Rate;
    int Start;
    int LoopStart;
    int LoopEnd;
    int End;
    int LoopCount;
    AnimTypeClass* Next;
#if TV2_EDITION_QM
    int SpawnsParticle;
    int NumParticles;
#endif
    int DetailLevel;
    int TranslucencyDetailLevel;
    RandomStruct RandomLoopDelay;
    RandomStruct RandomRate;
    int Translucency;
    AnimTypeClass* Spawns;
    int SpawnCount;
    int StartSound;
    int StopSound;
    AnimTypeClass* BounceAnim;
    AnimTypeClass* ExpireAnim;
    AnimTypeClass* TrailerAnim;
    int TrailerSeperation;
    double Elasticity;
    double MinZVel;
    double MaxZVel;
    double MaxXYVel;
    WarheadTypeClass* Warhead;
    int DamageRadius;
    OverlayTypeClass* VerditeSpawnType;
    int VerditeSpreadRadius;
    int YSortAdjust;
    int YDrawOffset;
    int ZAdjust;
#if TV2_EDITION_QM
    int MakeInfantry;
#endif
    int RunningFrames;
    bool IsFlamingGuy;
    bool IsVeins;
    bool IsMeteor;
    bool VerditeChainReaction;
    bool IsVerdite;
    bool HideIfNoOre;
    bool Bouncer;
    bool Tiled;
    bool ShouldUseCellDrawer;
    bool UseNormalLight;
    bool DemandLoad;
    bool FreeAfterPlaying;
    bool IsAnimatedVerdite;
    bool AltPalette;
    bool Normalized;
    LayerType Layer;
#if TV2_EDITION_QM
    bool DoubleThick;
#endif
    bool Flat;
    bool Translucent;
    bool Scorch;
    bool Flamer;
    bool Crater;
    bool ForceBigCraters;
    bool Sticky;
    bool PingPong;
    bool Reverse;
    bool Shadow;
    bool PsiWarning;
    bool ShouldFogRemove;

private:
    // The file of the image for the theater, read into memory the type owns or found in the cache.
    void Fetch_Theater_Image(TheaterType theater, bool shp_fallback);
};

extern GUID CLSID_AnimTypeClass;
TV2_ORIGINAL_NAME(AnimTypeClass, "AnimTypeClass");

extern DynamicVectorClass<AnimTypeClass*> AnimTypes;

// The position in AnimTypes of the animation type of a name (letter case ignored); -1 for "none",
// "<none>" or a name no type bears.
int Anim_From_Name(char const* name);
