// The flash of a damaged or selected object.
#include "combat/flasher.h"

bool FlasherClass::Process() {
    if (FlashCount == 0) return false;
    int const old = FlashCount--;
    IsFlashOn = (old & 1) == 0;
    return true;
}
