// Temporal links: their list and their saves.
#include "combat/temporal.h"

#include "files/crc.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_TemporalClass = {0x8B2F4E61, 0x7D13, 0x4A9C, {0xB5, 0x2E, 0x0F, 0x6A, 0x93, 0xC7, 0x18, 0x44}};

DynamicVectorClass<TemporalClass*> Temporals;

TemporalClass::TemporalClass(TechnoClass* owner)
    : AbstractClass(), Firer(owner), Target(nullptr), NextTemporal(nullptr), PrevTemporal(nullptr),
      WarpRemaining(0), WarpPerStep(0) {
    Temporals.Add(this);
}

TemporalClass::TemporalClass() : TemporalClass(nullptr) {}

TemporalClass::TemporalClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

TemporalClass::~TemporalClass() {
    Temporals.Delete(this);
}

HRESULT TemporalClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TemporalClass);
}

RTTIType TemporalClass::Fetch_RTTI() const {
    return RTTI_TEMPORAL;
}

int TemporalClass::Fetch_Object_Size() const {
    return sizeof(TemporalClass);
}

void TemporalClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

HRESULT TemporalClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT TemporalClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Firer);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, NextTemporal);
    Swizzle_Saved(this, PrevTemporal);
    return scope.Keep(S_OK);
}
