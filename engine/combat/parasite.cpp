// Parasite links: their list, their grab animation's tracking, their checksum and their saves.
#include "combat/parasite.h"

#include "files/crc.h"
#include "foundation/standin.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_ParasiteClass = {0x2D7C91A5, 0x4E38, 0x4B06, {0x8C, 0x1F, 0x57, 0xA2, 0x0E, 0xD9, 0x63, 0x7B}};

DynamicVectorClass<ParasiteClass*> Parasites;

ParasiteClass::ParasiteClass(FootClass* owner)
    : AbstractClass(), Owner(owner), Victim(nullptr), LethalExitTimer(0), DamageTimer(0),
      GrappleAnim(nullptr), GrappleState(GRAPPLE_START), GrappleFrame(0), GrappleTick(0),
      AnimDetached(false) {
    Parasites.Add(this);
}

ParasiteClass::ParasiteClass() : ParasiteClass(nullptr) {}

ParasiteClass::ParasiteClass(NoInitClass const& noinit)
    : AbstractClass(noinit), LethalExitTimer(0), DamageTimer(0) {}

ParasiteClass::~ParasiteClass() {
    // No animation holder may outlive its listing, whatever the grapple's state.
    AnimPtrTracker.Delete(this);
    if (GrappleAnim != nullptr) NOT_CARRIED("ParasiteClass::Clear_Grapple");
    GrappleAnim = nullptr;
    Parasites.Delete(this);
}

HRESULT ParasiteClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ParasiteClass);
}

RTTIType ParasiteClass::Fetch_RTTI() const {
    return RTTI_PARASITE;
}

int ParasiteClass::Fetch_Object_Size() const {
    return sizeof(ParasiteClass);
}

void ParasiteClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    if (GrappleAnim != nullptr) crc(reinterpret_cast<AbstractClass const*>(GrappleAnim)->Fetch_ID());
    crc(int(GrappleState));
    crc(GrappleFrame);
    crc(GrappleTick);
    crc(AnimDetached);
}

HRESULT ParasiteClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT ParasiteClass::Load(IStream* stream) {
    bool const was_tracked = GrappleAnim != nullptr || AnimDetached;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    LethalExitTimer = 0;
    DamageTimer = 0;
    // The animation's end must reach this link again.
    bool const has_anim = Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(&GrappleAnim));
    if (has_anim && !was_tracked) AnimPtrTracker.Add(this);
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, Victim);
    Swizzle_Saved(this, GrappleAnim);
    return scope.Keep(S_OK);
}
