// Mind control: the manager a controller owns, with a node for each unit it holds and, in the
// expansion, the overload of an unlimited controller.
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class TechnoClass;

class CaptureManagerClass : public AbstractClass {
public:
#if TV2_EDITION_QM
    struct ControlNode {
        TechnoClass* Unit;
        HouseClass* OriginalOwner;
        // While it runs the link is drawn even when nothing is selected.
        CDTimerClass<FrameTimerClass> LinkDrawTimer;
    };

    CaptureManagerClass(TechnoClass* owner, int max_nodes, bool infinite);
#else
    CaptureManagerClass(TechnoClass* owner);
#endif
    // Listed, holding nothing.
    CaptureManagerClass();
    CaptureManagerClass(NoInitClass const& noinit);
    ~CaptureManagerClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The block, then (expansion) the held units with their original owners.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

#if TV2_EDITION_QM
    bool CanCapture(TechnoClass* target) const;
    bool CaptureUnit(AbstractClass* target);
    bool FreeUnit(TechnoClass* unit);
    void DecideUnitFate(TechnoClass* unit);
    void HandleOverload();
    void DrawLinks();
    bool NeedsToDrawLinks() const;
    static bool SetOriginalOwnerToCivilian(TechnoClass* unit);
#else
    bool Can_Capture(TechnoClass* target) const;
    bool Capture(TechnoClass* target);
    void Draw_Link();
#endif
    void FreeAll();
    // Forgets a unit that leaves the game without giving it back.
    void Detach_Target(AbstractClass const* object);
    bool IsOverloading(bool& flashing) const;
    bool CannotControlAnyMore() const;
    int GetControlledCount() const;
    bool IsControllingSomething() const;
    HouseClass* GetOriginalOwner(TechnoClass const* unit) const;
    // After a load: a held unit, owner or original owner of another kind is dropped.
    static void Post_Load_Game();

#if TV2_EDITION_QM
    // Owned.
    DynamicVectorClass<ControlNode*> ControlNodes;
    int MaxControlNodes;
    bool InfiniteMindControl;
    bool OverloadDeathSoundPlayed;
    int OverloadFlashFrames;
    TechnoClass* Owner;
    int OverloadDamageDelay;
#else
    TechnoClass* ControlledUnit;
    HouseClass* OriginalOwner;
    TechnoClass* Owner;
#endif
};

TV2_ORIGINAL_NAME(CaptureManagerClass, "CaptureManagerClass");

extern GUID CLSID_CaptureManagerClass;

// Saved with the game.
extern DynamicVectorClass<CaptureManagerClass*> CaptureManagerArray;
