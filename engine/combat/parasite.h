// Parasites: the link of a unit that rides its victim, biting it, or, at sea, grabbing and
// rolling a ship until it sinks.
#pragma once

#include "foundation/coord.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class AnimClass;
class FootClass;

enum GrappleStateType : int {
    GRAPPLE_START = 0,
    GRAPPLE_GRAB = 1,
    GRAPPLE_ROLL_MINUS = 2,
    GRAPPLE_ROLL_PLUS = 3,
    GRAPPLE_STRIKE = 4,
};

class ParasiteClass : public AbstractClass {
public:
    ParasiteClass(FootClass* owner);
    ParasiteClass();
    ParasiteClass(NoInitClass const& noinit);
    ~ParasiteClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    // One update while attached.
    void AI() override;

    bool CanInfect(FootClass* victim) const;
    void TryInfect(FootClass* victim);
    // True when the phase has run past its tenth frame.
    bool UpdateGrapple();
    void UpdateSquid();
    void Reset_Grapple_Counters();
    void Clear_Grapple();
    void ExitUnit();
    bool CanExistOnVictimCell() const;
    // COORD_NONE when there is nowhere to come out.
    Coord Get_Exit_Coord() const;

    // The parasite itself.
    FootClass* Owner;
    FootClass* Victim;
    // While it runs, leaving the victim kills an ordinary parasite.
    CDTimerClass<FrameTimerClass> LethalExitTimer;
    CDTimerClass<FrameTimerClass> DamageTimer;
    AnimClass* GrappleAnim;
    GrappleStateType GrappleState;
    int GrappleFrame;
    int GrappleTick;
    // The animation left the game while this link was listed with the animation holders.
    bool AnimDetached;
};

TV2_ORIGINAL_NAME(ParasiteClass, "ParasiteClass");

extern GUID CLSID_ParasiteClass;

// Saved with the game.
extern DynamicVectorClass<ParasiteClass*> Parasites;
