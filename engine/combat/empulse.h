// Electromagnetic pulses: one blast that disables what stands within its spread, then a wait
// until its time is up.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class TechnoClass;

class EMPulseClass : public AbstractClass {
public:
    // Numbers itself, joins EMPulses and strikes at once.
    EMPulseClass(Cell cell, int spread, int duration, TechnoClass* source);
    // The factory's: no cell, listed once its load is whole.
    EMPulseClass();
    EMPulseClass(NoInitClass const& noinit);
    ~EMPulseClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    void Create(TechnoClass* source);
    void Destroy();

    // Deletes the pulses whose time is up.
    static void Update_All();
    // Deletes every pulse.
    static void Reset();

    Cell CenterCell;
    int Spread;
    int StartFrame;
    // Also the countdown given to what it hits.
    int Duration;

    // Saved with the game.
    static DynamicVectorClass<EMPulseClass*> EMPulses;
};

TV2_ORIGINAL_NAME(EMPulseClass, "EMPulseClass");

extern GUID CLSID_EMPulseClass;
