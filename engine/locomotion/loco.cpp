// The class identifiers of the locomotor classes. The expansion's come from its executable; both
// editions start with the base edition's values, and the two only the executable gives are null.
#include "locomotion/loco.h"

#include <initializer_list>

#include "originalglobals.h"

CLSID LocomotionClass::CLSIDs::Drive = {
    0x4A582741, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Jumpjet = {
    0x92612C46, 0xF71F, 0x11D1, {0xAC, 0x9F, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
CLSID LocomotionClass::CLSIDs::Hover = {
    0x4A582742, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Rocket = {};
CLSID LocomotionClass::CLSIDs::Tunnel = {
    0x4A582743, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Walk = {
    0x4A582744, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Droppod = {
    0x4A582745, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Fly = {
    0x4A582746, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Teleport = {
    0x4A582747, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Mech = {
    0x55D141B8, 0xDB94, 0x11D1, {0xAC, 0x98, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
CLSID LocomotionClass::CLSIDs::Ship = {};

TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Rocket, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Ship, sizeof(CLSID), 0)
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Drive, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Jumpjet, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Hover, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Tunnel, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Walk, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Droppod, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Fly, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Teleport, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Mech, sizeof(CLSID), 0)
#endif

bool LocomotionClass::Is_Locomotor_Class(CLSID const& clsid) {
    static constexpr CLSID none = {};
    if (clsid == none) return false;
    for (CLSID const* known :
         {&CLSIDs::Drive, &CLSIDs::Jumpjet, &CLSIDs::Hover, &CLSIDs::Rocket, &CLSIDs::Tunnel, &CLSIDs::Walk,
          &CLSIDs::Droppod, &CLSIDs::Fly, &CLSIDs::Teleport, &CLSIDs::Mech, &CLSIDs::Ship}) {
        if (*known == clsid) return true;
    }
    return false;
}
