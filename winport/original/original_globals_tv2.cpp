// The Tarvos 2 edition's addresses of the engine globals copied out of its target build, and the native
// objects that stand for its Windows globals when pointers are translated. Its glinting pixels' types are its
// own initialised data, so they have no row here.
//
// UNKNOWN: empty until filled from the target build; change nothing else.
#include "winport/original/original_data.h"

#if !TV2_EDITION_QM
const tv2_original_address tv2_original_addresses[] = {
    {"Keys", 0},               // UNKNOWN: the archive key text
    {"HiddenSwitchDigest", 0}, // UNKNOWN: the hidden command-line switch's digest
    {"SidebarWidth", 0},       // UNKNOWN: the sidebar's width in pixels
    {nullptr, 0},
};
// Sorted by Windows address.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
