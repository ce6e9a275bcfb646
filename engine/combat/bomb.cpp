// Attached bombs and the bomb list: their making, their lists, their checksum and their saves.
#include "combat/bomb.h"

#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "foundation/timer.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/techno.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_BombClass = {0x61D83F0A, 0x9B47, 0x4E25, {0xA3, 0x78, 0x5F, 0x0C, 0xE2, 0x14, 0x9D, 0x86}};

#if TV2_EDITION_QM
BombListClass BombListInstance;
#define TheBombList BombListInstance
#else
BombListClass BombList;
#define TheBombList BombList
#endif

BombClass::BombClass()
    : AbstractClass(), Owner(nullptr), OwnerHouse(nullptr), Target(nullptr), BombType(BOMB_TIMED),
      PlantingFrame(0), DetonationFrame(0), Audio(),
      TickingSound(Rule != nullptr ? Rule->BombTickingSound : -1), TickingStarted(0), Detonated(false) {
    Audio.Init();
    TheBombList.Bombs.Add(this);
}

BombClass::BombClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

BombClass::~BombClass() {
    Audio.Init();
    TheBombList.Bombs.Delete(this);
}

HRESULT BombClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_BombClass);
}

RTTIType BombClass::Fetch_RTTI() const {
    return RTTI_BOMB;
}

int BombClass::Fetch_Object_Size() const {
    return sizeof(BombClass);
}

void BombClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    auto id = [](void const* thing) { return static_cast<AbstractClass const*>(thing)->Fetch_ID(); };
    if (OwnerHouse != nullptr) crc(id(OwnerHouse));
    if (Owner != nullptr) crc(id(Owner));
    if (Target != nullptr) crc(id(Target));
    crc(Detonated);
}

bool BombClass::Time_To_Explode() const {
    return BombType == BOMB_TIMED && Frame >= DetonationFrame;
}

HRESULT BombClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT BombClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Audio.Init();
    TickingStarted = 0;
    // A kind from the stream is one of the two, or the bomb goes off by its timer.
    if (BombType != BOMB_TIMED && BombType != BOMB_DEATH) BombType = BOMB_TIMED;
    Swizzle_Saved(this, OwnerHouse);
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, Target);
    return scope.Keep(S_OK);
}

BombListClass::BombListClass() : Bombs(), Detectors(), VisibilityCountdown(0) {}

void BombListClass::Clear() {
    Bombs.Reset_Active();
    Detectors.Reset_Active();
    VisibilityCountdown = 45;
}

void BombListClass::Add_Bomb(BombClass* bomb) {
    Bombs.Add(bomb);
}

HRESULT BombListClass::Save(IStream* stream) {
    TypeList<BombClass*> bombs;
    TypeList<TechnoClass*> detectors;
    if (Bombs.Count() > 0 && !bombs.Resize(Bombs.Count())) return E_OUTOFMEMORY;
    if (Detectors.Count() > 0 && !detectors.Resize(Detectors.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < Bombs.Count(); i++) bombs.Add(Bombs[i]);
    for (int i = 0; i < Detectors.Count(); i++) detectors.Add(Detectors[i]);
    HRESULT const result = bombs.Save(stream);
    if (FAILED(result)) return result;
    return detectors.Save(stream);
}

HRESULT BombListClass::Load(IStream* stream) {
    TypeList<BombClass*> bombs;
    TypeList<TechnoClass*> detectors;
    if (!bombs.Load(stream) || !detectors.Load(stream)) return STG_E_READFAULT;
    int const first_bomb = Bombs.Count();
    int const first_detector = Detectors.Count();
    for (int i = 0; i < bombs.Count(); i++) Bombs.Add(bombs[i]);
    for (int i = 0; i < detectors.Count(); i++) Detectors.Add(detectors[i]);
    for (int i = first_bomb; i < Bombs.Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&Bombs[i]));
    for (int i = first_detector; i < Detectors.Count(); i++) {
        Swizzler.Swizzle(reinterpret_cast<void**>(&Detectors[i]));
    }
    return S_OK;
}

// Nothing planted and nobody watching: a frame of the bomb list has nothing to do.
void BombListClass::Update() {
    if (Bombs.Count() == 0 && Detectors.Count() == 0) return;
    NOT_CARRIED("BombListClass::Update");
}

void BombListClass::PointerGotInvalid(AbstractClass const* thing) {
    if (thing == nullptr || Bombs.Count() == 0) return;
    NOT_CARRIED("BombListClass::PointerGotInvalid");
}
