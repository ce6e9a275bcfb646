// The techno's side of the player's orders: the flash of a clicked target.
#include "houses/house.h"
#include "techno/techno.h"

void TechnoClass::Clicked_As_Target(int frames) {
    // A spy passing as one of the player's own, with no house to show, must not give itself away.
    if (IsDisguisedAs(PlayerPtr) && GetDisguiseHouse(true) == nullptr) return;
    Flasher.FlashCount = frames;
}
