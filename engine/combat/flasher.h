// The flash of a damaged or selected object: a count of frames left, and whether this frame draws
// it in its flash colour.
#pragma once

class FlasherClass {
public:
    FlasherClass() : FlashCount(0), IsFlashOn(false) {}

    // One frame: the count falls by one and the flash is on after an even count; false when
    // there was nothing left to flash.
    bool Process();

    int FlashCount;
    bool IsFlashOn;
};
