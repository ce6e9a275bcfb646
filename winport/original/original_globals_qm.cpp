// The Morvane edition's engine globals copied out of its target build, and the native objects
// that stand for its Windows globals when pointers are translated.
//
// UNKNOWN: no address below has been read off a supported build yet. A row whose address is 0
// lies outside every image and is passed over, so its global keeps the engine's own value. Fill
// the addresses from the target build; change nothing else.
#include "winport/original/original_data.h"

#if TV2_EDITION_QM
#include "graphics/pixelfx.h"

// Programs that link the port without the engine (the launcher's tests) have no such global: its
// row then has no native object and ends the table, so nothing is filled.
extern PixelFXTypeStruct PixelFXTypes[PIXELFX_TYPE_COUNT] __attribute__((weak));
// The entry's values of the executable: the archive key text, the hidden switch's digest, the
// probe interval of internet games and the sidebar's width.
extern char Keys[224] __attribute__((weak));
extern uint32_t HiddenSwitchDigest __attribute__((weak));
extern int ProbeDelay __attribute__((weak));
extern int SidebarWidth __attribute__((weak));

namespace {

// The glinting pixels' two types, ten 32-bit ints each in both layouts.
constexpr uint32_t kPixelFXTypesAddress = 0;       // UNKNOWN
constexpr uint32_t kKeysAddress = 0;               // UNKNOWN
constexpr uint32_t kHiddenSwitchDigestAddress = 0; // UNKNOWN
constexpr uint32_t kProbeDelayAddress = 0;         // UNKNOWN
constexpr uint32_t kSidebarWidthAddress = 0;       // UNKNOWN

} // namespace

const tv2_original_global tv2_original_globals[] = {
    {PixelFXTypes, kPixelFXTypesAddress, sizeof PixelFXTypes, 0, sizeof PixelFXTypes},
    {Keys, kKeysAddress, sizeof Keys, 0, sizeof Keys},
    {&HiddenSwitchDigest, kHiddenSwitchDigestAddress, 4, 0, sizeof HiddenSwitchDigest},
    {&ProbeDelay, kProbeDelayAddress, 4, 0, sizeof ProbeDelay},
    {&SidebarWidth, kSidebarWidthAddress, 4, 0, sizeof SidebarWidth},
    {nullptr, 0, 0, 0, 0},
};
// Sorted by Windows address. UNKNOWN: empty until filled.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
