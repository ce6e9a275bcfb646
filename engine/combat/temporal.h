// The temporal eraser's links: each firer owns one; the links on one target form a chain whose
// head drains the target's warp until it is erased.
#pragma once

#include "foundation/vector.h"
#include "objects/abstract.h"

class SuperClass;
class TechnoClass;

class TemporalClass : public AbstractClass {
public:
    // Listed; idle until fired.
    TemporalClass(TechnoClass* owner);
    TemporalClass();
    TemporalClass(NoInitClass const& noinit);
    ~TemporalClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    // One frame of erasing, on the head link.
    void AI() override;

    void Fire(TechnoClass* target);
    bool CanWarpTarget(TechnoClass* target) const;
    // The chain's drain per frame from this link backward, at most 52 links; stores this link's own.
    int GetWarpPerStep(int depth);
    void LetGo();
    // Drops the target without its release effects and takes the whole chain apart.
    void JustLetGo();
    void Detach();
    using AbstractClass::Detach;
    void Detach_Techno(AbstractClass const* object);
    void Restore_Target();
    void Release_Target();
    void Clear_Links();
    // After a load: a link or chain that cannot be whole (of another kind, looping, holding
    // another target) is cut.
    static void Post_Load_Game();

    // The owner; a transport that takes in the gunner takes the link over.
    TechnoClass* Firer;
    TechnoClass* Target;
    // Toward the head; null for the head.
    TemporalClass* NextTemporal;
    TemporalClass* PrevTemporal;
    // Meaningful on the head only.
    int WarpRemaining;
    int WarpPerStep;
    // Released when the erased target is a building; nothing holds one yet.
    SuperClass* HeldSuperWeapon;
};

TV2_ORIGINAL_NAME(TemporalClass, "TemporalClass");

extern GUID CLSID_TemporalClass;

// Saved with the game.
extern DynamicVectorClass<TemporalClass*> Temporals;
