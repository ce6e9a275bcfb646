// The Tarvos 2 edition's engine globals copied out of its target build, and the native objects
// that stand for its Windows globals when pointers are translated. Its glinting pixels' types
// are its own initialised data, so they have no row here.
//
// UNKNOWN: empty until filled from the target build; change nothing else.
#include "winport/original/original_data.h"

#if !TV2_EDITION_QM
// The entry's values of the executable: the archive key text, the hidden switch's digest and the
// sidebar's width. Programs that link the port without the engine have none: the first missing
// row ends the table.
extern char Keys[224] __attribute__((weak));
extern uint32_t HiddenSwitchDigest __attribute__((weak));
extern int SidebarWidth __attribute__((weak));

namespace {

constexpr uint32_t kKeysAddress = 0;               // UNKNOWN
constexpr uint32_t kHiddenSwitchDigestAddress = 0; // UNKNOWN
constexpr uint32_t kSidebarWidthAddress = 0;       // UNKNOWN

} // namespace

const tv2_original_global tv2_original_globals[] = {
    {Keys, kKeysAddress, sizeof Keys, 0, sizeof Keys},
    {&HiddenSwitchDigest, kHiddenSwitchDigestAddress, 4, 0, sizeof HiddenSwitchDigest},
    {&SidebarWidth, kSidebarWidthAddress, 4, 0, sizeof SidebarWidth},
    {nullptr, 0, 0, 0, 0},
};
// Sorted by Windows address.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
