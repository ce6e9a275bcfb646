// The Morvane edition's engine globals copied out of its target build, and the native objects
// that stand for its Windows globals when pointers are translated.
//
// UNKNOWN: no address below has been read off a supported build yet. A row whose address is 0
// lies outside every image and is passed over, so its global keeps the engine's own value. Fill
// the addresses from the target build; change nothing else.
#include "winport/original/original_data.h"

#if TV2_EDITION_QM
#include "display/tab.h"
#include "foundation/defines.h"
#include "graphics/pixelfx.h"

// Programs that link the port without the engine (the launcher's tests), or without the part of it
// that defines a global, have no such global: its row then has no native object and is passed over.
extern PixelFXTypeStruct PixelFXTypes[PIXELFX_TYPE_COUNT] __attribute__((weak));
extern const char* CrateNames[CRATE_COUNT] __attribute__((weak));
extern char const* CommandBarNames[COMMAND_NAME_COUNT] __attribute__((weak));
extern int NoAdvancedCommand __attribute__((weak));

namespace {

// The glinting pixels' two types, ten 32-bit ints each in both layouts.
constexpr uint32_t kPixelFXTypesAddress = 0; // UNKNOWN
// The crate kinds' 19 names and the command bar's 11 command names (pointers to texts), and the
// command bar's value for no command; the engine starts them with the base edition's.
constexpr uint32_t kCrateNamesAddress = 0;        // UNKNOWN
constexpr uint32_t kCommandBarNamesAddress = 0;   // UNKNOWN
constexpr uint32_t kNoAdvancedCommandAddress = 0; // UNKNOWN

} // namespace

const tv2_original_global tv2_original_globals[] = {
    {PixelFXTypes, kPixelFXTypesAddress, sizeof PixelFXTypes, 0, sizeof PixelFXTypes},
    {CrateNames, kCrateNamesAddress, 4 * CRATE_COUNT, 2, sizeof CrateNames},
    {CommandBarNames, kCommandBarNamesAddress, 4 * COMMAND_NAME_COUNT, 2, sizeof CommandBarNames},
    {&NoAdvancedCommand, kNoAdvancedCommandAddress, 4, 0, sizeof NoAdvancedCommand},
    {nullptr, 0, 0, 0, 0},
};
// Sorted by Windows address. UNKNOWN: empty until filled.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
