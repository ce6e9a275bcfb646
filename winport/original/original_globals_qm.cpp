// The Morvane edition's addresses of the engine globals copied out of its target build, and the
// native objects that stand for its Windows globals when pointers are translated. The engine
// names each global beside its definition (TV2_ORIGINAL_GLOBAL, originalglobals.h).
//
// UNKNOWN: no address below has been read off a supported build yet. An address of 0 lies
// outside every image and is passed over, so its global keeps the engine's own value. Fill the
// addresses from the target build; change nothing else.
#include "winport/original/original_data.h"

#if TV2_EDITION_QM
const tv2_original_address tv2_original_addresses[] = {
    {"PixelFXTypes", 0},       // UNKNOWN: the glinting pixels' two types
    {"Keys", 0},               // UNKNOWN: the archive key text
    {"HiddenSwitchDigest", 0}, // UNKNOWN: the hidden command-line switch's digest
    {"ProbeDelay", 0},         // UNKNOWN: ticks between the probe rounds of internet games
    {"SidebarWidth", 0},       // UNKNOWN: the sidebar's width in pixels
    {"CrateNames", 0},         // UNKNOWN: the crate kinds' 19 names (pointers to texts)
    {"CommandBarNames", 0},    // UNKNOWN: the command bar's 11 command names (pointers to texts)
    {"NoAdvancedCommand", 0},  // UNKNOWN: the command bar's value for no command
    {nullptr, 0},
};
// Sorted by Windows address. UNKNOWN: empty until filled.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
