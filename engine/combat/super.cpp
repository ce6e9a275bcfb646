// Super weapons: their making, their links to type, house and animation, and their saves.
#include "combat/super.h"

#include "combat/suprtype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

GUID CLSID_SuperWeaponClass = {0xD7F754C6, 0x391C, 0x11D2, {0x9B, 0x64, 0x00, 0x10, 0x4B, 0x97, 0x2F, 0xE8}};

// The expansion edition has the same nine offsets as the base edition defines here.
Cell const CellAndNeighbors[9] = {Cell(0, 0),  Cell(1, 0),  Cell(1, -1), Cell(0, -1), Cell(-1, -1),
                                  Cell(-1, 0), Cell(-1, 1), Cell(0, 1),  Cell(1, 1)};

SuperClass::SuperClass()
    : AbstractClass(),
#if TV2_EDITION_QM
      RechargeOverride(-1),
#endif
      Type(nullptr), House(nullptr), ChargeTimer(0), TimerLabel(nullptr), TimerBlink(false),
      TimerBlinkTime(0),
#if TV2_EDITION_QM
      SpecialSoundDelay(-1), SpecialSoundCoord(0, 0, 0),
#endif
      CanHold(true), ChronoCell(0, 0), Animation(nullptr), IsAnimationGone(false), IsGranted(false),
      IsOneTime(false), IsReady(false), IsOnHold(false),
#if TV2_EDITION_QM
      ReadyFrame(-100),
#endif
      LastStage(-1), DrainState(-1) {
    SuperWeapons.Add(this);
}

SuperClass::SuperClass(SuperWeaponTypeClass* type, HouseClass* house) : SuperClass() {
    Type = type;
    House = house;
    Create_ID();
    AbstractTypePtrTracker.Add(this);
    HousePtrTracker.Add(this);
}

SuperClass::SuperClass(NoInitClass const& noinit) : AbstractClass(noinit), ChargeTimer(noinit) {}

SuperClass::~SuperClass() {
    if (Animation != nullptr || IsAnimationGone) AnimPtrTracker.Delete(this);
    Animation = nullptr;
    TimedSuperWeapons.Delete(this);
    SuperWeapons.Delete(this);
    AbstractTypePtrTracker.Delete(this);
    HousePtrTracker.Delete(this);
}

HRESULT SuperClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SuperWeaponClass);
}

RTTIType SuperClass::What_Am_I() const {
    return RTTI_SUPERWEAPON;
}

RTTIType SuperClass::Fetch_RTTI() const {
    return RTTI_SUPERWEAPON;
}

int SuperClass::Fetch_Object_Size() const {
    return sizeof(SuperClass);
}

void SuperClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    void const* const gone = thing;
    if (gone == static_cast<void const*>(House)) House = nullptr;
    if (gone == static_cast<void const*>(Type)) Type = nullptr;
    if (gone == static_cast<void const*>(Animation)) {
        Animation = nullptr;
        IsAnimationGone = true;
    }
}

HRESULT SuperClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT SuperClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    TimerBlinkTime = 0;
    Swizzle_Saved(this, Type);
    Swizzle_Saved(this, House);
    Swizzle_Saved(this, Animation);
    return scope.Keep(S_OK);
}
