// The modern mouse controls on the map: the left button selects, the right one orders, Shift adds
// or removes one object and a double click takes every unit of the clicked one's type. Under the
// game's own controls a touch tap on another player-controlled house's unit selects it.
#include <cstdint>
#include <cstdio>

#include "combat/super.h"
#include "display/mouse.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "game/helpers.h"
#include "houses/house.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "objects/object.h"
#include "techno/select.h"
#include "techno/techno.h"

extern "C" {
uint64_t tv2port_monotonic_ns();
// The host's answer whether the click being handled came from a touch tap; absent in suites
// that link no host.
bool tv2_host_touch_click() __attribute__((weak));
}

namespace {

constexpr unsigned short MODERN_KEY_SHIFT = 16;
constexpr unsigned short MODERN_KEY_CTRL = 17;
constexpr unsigned short MODERN_KEY_ALT = 18;
// Two clicks this close on one object, inclusive, are a double click.
constexpr int64_t DOUBLE_CLICK_MS = 500;

// The object whose type the release's display work selects once it is done.
ObjectClass* TypeSelect = nullptr;
// The object of the last single click and the time of the last click on a selectable object.
ObjectClass* LastObject = nullptr;
int64_t LastMs = 0;

bool Modern_Key(unsigned short key) {
    return Keyboard != nullptr && Keyboard->Down(key);
}

// Nothing on the display waits for a click of its own: no placement, no mode, no super weapon.
bool No_Mode() {
    bool const placing = (Map.PendingObject != nullptr && Map.PendingObject->Is_Techno_Kind()) ||
                         Map.PendingObjectType != nullptr;
    return !placing && !Map.IsRepairMode && !Map.IsSellMode && !Map.IsPowerMode && !Map.IsWaypointMode &&
#if TV2_EDITION_QM
           !Map.IsPlaceBeaconMode && CurrentSWType == -1;
#else
           !Map.IsPlaceBeaconMode && CurrentSuperWeaponType == -1;
#endif
}

bool Owned_By_Player_Control(ObjectClass const* object) {
    HouseClass const* const owner = object != nullptr ? object->Owner_HouseClass() : nullptr;
    return owner != nullptr && owner->Is_Player_Control();
}

bool Type_Selectable(ObjectClass const* object) {
    return object != nullptr && object->CanBeSelected() && object->Is_Techno_Kind() &&
           object->What_Am_I() != RTTI_BUILDING && Owned_By_Player_Control(object);
}

// The selected object a tap is measured against.
ObjectClass* Tap_Reference(ObjectClass* clicked) {
#if TV2_EDITION_QM
    (void)clicked;
    return CurrentObject.Count() > 0 ? CurrentObject[0] : nullptr;
#else
    return Best_Selected_Object(nullptr, clicked);
#endif
}

// A touch tap under the game's own controls on an unselected unit of another player-controlled
// house selects it, where the game would send the selection there.
bool Tap_Selects(ObjectClass* object, ActionType action, bool band) {
    if (band || (action != ACTION_MOVE && action != ACTION_NOMOVE)) return false;
    if (tv2_host_touch_click == nullptr || !tv2_host_touch_click()) return false;
    if (!No_Mode() || Modern_Key(MODERN_KEY_CTRL) || Modern_Key(MODERN_KEY_ALT) ||
        Modern_Key(MODERN_KEY_SHIFT))
        return false;
    if (object == nullptr || !object->CanBeSelected() || object->IsSelected || !object->Is_Techno_Kind())
        return false;
    if (CurrentObject.Count() == 0 || !Owned_By_Player_Control(object)) return false;
    ObjectClass const* const reference = Tap_Reference(object);
    HouseClass const* const theirs = reference != nullptr ? reference->Owner_HouseClass() : nullptr;
    return object->Owner_HouseClass() != theirs;
}

} // namespace

ActionType RB_Modern_Left_Up(ObjectClass*& object, ActionType action, bool band) {
    TypeSelect = nullptr;
    bool const modern = tv2_enh_modern_controls();
    if (!modern && Tap_Selects(object, action, band)) {
        std::fputs(
            "controls: tap on another player-controlled house's unit: selected (the original's move there)\n",
            stderr);
        return ACTION_SELECT;
    }
    if (!modern || !No_Mode() || Modern_Key(MODERN_KEY_CTRL) || Modern_Key(MODERN_KEY_ALT)) return action;
    bool const shift = Modern_Key(MODERN_KEY_SHIFT);
    if (band) {
        LastObject = nullptr;
        return action == ACTION_TOGGLE_SELECT && object != nullptr && object->CanBeSelected()
                   ? ACTION_TOGGLE_SELECT
                   : ACTION_NONE;
    }
    if (object != nullptr && object->CanBeSelected()) {
        int64_t const now = int64_t(tv2port_monotonic_ns() / 1000000u);
        bool const twice = object == LastObject && now - LastMs <= DOUBLE_CLICK_MS;
        LastObject = twice ? nullptr : object;
        LastMs = now;
        if (twice && Type_Selectable(object)) {
            if (!shift) Unselect_All();
            TypeSelect = object;
            object = nullptr;
            return ACTION_NONE;
        }
        if (shift) return ACTION_TOGGLE_SELECT;
        return object->IsSelected && CurrentObject.Count() > 1 ? ACTION_SELECT : ACTION_NONE;
    }
    LastObject = nullptr;
    if (!shift) Unselect_All();
    object = nullptr;
    return ACTION_NONE;
}

void RB_Modern_Left_Done() {
    ObjectClass* const picked = TypeSelect;
    TypeSelect = nullptr;
    if (picked == nullptr) return;
    ObjectTypeClass const* const type = picked->Class_Of();
    if (type != nullptr) Select_Type(type->ID_Name());
    std::fprintf(stderr, "modern-controls: double click: %d selected\n", CurrentObject.Count());
}

bool RB_Modern_Right_Order(bool dragged) {
    return tv2_enh_modern_controls() && !dragged && No_Mode();
}

ActionType RB_Modern_Right_Action(ActionType action) {
    LastObject = nullptr;
    if (action == ACTION_NONE || action == ACTION_SELECT || action == ACTION_TOGGLE_SELECT)
        return ACTION_NONE;
    std::fprintf(stderr, "modern-controls: right click: action %d\n", int(action));
    return action;
}
