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

namespace {

// The glinting pixels' two types, ten 32-bit ints each in both layouts.
constexpr uint32_t kPixelFXTypesAddress = 0; // UNKNOWN

} // namespace

const tv2_original_global tv2_original_globals[] = {
    {PixelFXTypes, kPixelFXTypesAddress, sizeof PixelFXTypes, 0, sizeof PixelFXTypes},
    {nullptr, 0, 0, 0, 0},
};
// Sorted by Windows address. UNKNOWN: empty until filled.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
