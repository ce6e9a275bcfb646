// Electromagnetic pulses: their list, their ageing and their saves.
#include "combat/empulse.h"

#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

GUID CLSID_EMPulseClass = {0xB825CB22, 0x200E, 0x11D2, {0x9F, 0xA9, 0x00, 0x60, 0x08, 0x9A, 0xD4, 0x58}};

DynamicVectorClass<EMPulseClass*> EMPulseClass::EMPulses;

EMPulseClass::EMPulseClass() : AbstractClass(), CenterCell(0, 0), Spread(0), StartFrame(0), Duration(0) {}

EMPulseClass::EMPulseClass(Cell cell, int spread, int duration, TechnoClass* source)
    : AbstractClass(), CenterCell(cell), Spread(spread), StartFrame(Frame), Duration(duration) {
    Create_ID();
    EMPulses.Add(this);
    Create(source);
}

EMPulseClass::EMPulseClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

EMPulseClass::~EMPulseClass() {
    if (GameActive) Destroy();
    Detach_This_From_All(this, true);
    EMPulses.Delete(this);
}

HRESULT EMPulseClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_EMPulseClass);
}

RTTIType EMPulseClass::Fetch_RTTI() const {
    return RTTI_EMPULSE;
}

int EMPulseClass::Fetch_Object_Size() const {
    return sizeof(EMPulseClass);
}

HRESULT EMPulseClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT EMPulseClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    return scope.Keep(AbstractClass::Load(stream));
}

void EMPulseClass::Update_All() {
    for (int i = EMPulses.Count() - 1; i >= 0; i--) {
        EMPulseClass* const pulse = EMPulses[i];
        if (Frame >= pulse->StartFrame + pulse->Duration) delete pulse;
    }
}

void EMPulseClass::Reset() {
    while (EMPulses.Count() > 0) delete EMPulses[EMPulses.Count() - 1];
}
