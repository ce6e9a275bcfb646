// The techno and foot roots: their lists, their owner, their cells' bookkeeping and the shared
// display timers.
#include "techno/techno.h"

#include "display/display.h"
#include "houses/house.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "techno/foot.h"
#include "winerror.h"

DynamicVectorClass<TechnoClass*> Technos;
DynamicVectorClass<FootClass*> Feet;

// Both start expired, so nothing is drawn until game code starts them.
CDTimerClass<FrameTimerClass> TechnoClass::ActionLineTimer(0);
CDTimerClass<SystemTimerClass> TechnoClass::TalkBubbleTimer(0);

TechnoClass::TechnoClass(HouseClass* house) : RadioClass(), House(house) {
    KindFlags |= KIND_TECHNO;
    Technos.Add(this);
}

TechnoClass::TechnoClass(NoInitClass const& noinit) : RadioClass(noinit) {}

TechnoClass::~TechnoClass() {
    Technos.Delete(this);
}

HRESULT TechnoClass::Load(IStream* stream) {
    HRESULT const result = RadioClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, House);
    return S_OK;
}

HRESULT TechnoClass::Save(IStream* stream, BOOL clear_dirty) {
    return RadioClass::Save(stream, clear_dirty);
}

HouseClass* TechnoClass::Owner_HouseClass() const {
    return Loaded_Of_Kind(House, RTTI_HOUSE);
}

bool TechnoClass::Mark(MarkType mark) {
    if (!ObjectClass::Mark(mark)) return false;
    if (mark == MARK_UP) Map.Pick_Up(Get_Cell(), this);
    if (mark == MARK_DOWN || int(mark) == 3) Map.Place_Down(Get_Cell(), this);
    return true;
}

void TechnoClass::Kill_Cargo(TechnoClass*) {}

bool TechnoClass::Is_Sensed_By_Player() const {
    return false;
}

bool TechnoClass::Is_Owned_By_Player() const {
    return House != nullptr && House == PlayerPtr;
}

FootClass::FootClass(HouseClass* house) : TechnoClass(house) {
    KindFlags |= KIND_FOOT;
    Feet.Add(this);
}

FootClass::FootClass(NoInitClass const& noinit) : TechnoClass(noinit) {}

FootClass::~FootClass() {
    Feet.Delete(this);
}

void Enter_Target_Index(TechnoClass* techno) {
    techno->Create_ID();
    TargetIndex.Add_Index(techno->ID, techno);
}

// Only its own entry: without a scenario every number is 0.
void Leave_Target_Index(TechnoClass const* techno) {
    if (TargetIndex.Is_Present(techno->ID) && TargetIndex[techno->ID] == techno)
        TargetIndex.Remove_Index(techno->ID);
}

HRESULT Load_Concrete_Techno(TechnoClass* techno, IStream* stream) {
    Leave_Target_Index(techno);
    HRESULT const result = techno->TechnoClass::Load(stream);
    TargetIndex.Add_Index(techno->ID, techno);
    return result;
}
