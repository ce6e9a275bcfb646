// The Morvane edition's engine globals copied out of its target build, and the native objects
// that stand for its Windows globals when pointers are translated.
//
// UNKNOWN: no address below has been read off a supported build yet. A row whose address is 0
// lies outside every image and is passed over, so its global keeps the engine's own value. Fill
// the addresses from the target build; change nothing else.
#include "winport/original/original_data.h"

#if TV2_EDITION_QM
#include "foundation/defines.h"
#include "graphics/pixelfx.h"

#include "guiddef.h"

// Programs that link the port without the engine (the launcher's tests) have no such globals:
// the first row then has no native object and ends the table, so nothing is filled.
extern PixelFXTypeStruct PixelFXTypes[PIXELFX_TYPE_COUNT] __attribute__((weak));
extern TheaterDataType Theaters[THEATER_COUNT] __attribute__((weak));
extern const char* SourceName[SOURCE_COUNT] __attribute__((weak));
extern const char* LandName[LAND_COUNT] __attribute__((weak));
extern const char* SpeedName[SPEED_COUNT] __attribute__((weak));
extern const char* LayerName[LAYER_COUNT] __attribute__((weak));
extern const char* CrateNames[CRATE_COUNT] __attribute__((weak));
extern GUID CLSID_CampaignClass __attribute__((weak));
extern int _SineTab[256] __attribute__((weak));
extern int _CosineTab[256] __attribute__((weak));

namespace {

// The glinting pixels' two types, ten 32-bit ints each in both layouts.
constexpr uint32_t kPixelFXTypesAddress = 0; // UNKNOWN
// The theater records: texts at fixed offsets, byte for byte.
constexpr uint32_t kTheatersAddress = 0; // UNKNOWN
// The name tables, 32-bit pointers to the executable's texts; until read, the engine's own
// names stand (the map edges' are the project's).
constexpr uint32_t kSourceNameAddress = 0; // UNKNOWN
constexpr uint32_t kLandNameAddress = 0;   // UNKNOWN
constexpr uint32_t kSpeedNameAddress = 0;  // UNKNOWN
constexpr uint32_t kLayerNameAddress = 0;  // UNKNOWN
constexpr uint32_t kCrateNamesAddress = 0; // UNKNOWN
// The campaign type's class identifier; until read, the project's own, which saves made with the
// executable's do not share.
constexpr uint32_t kCampaignClassIdAddress = 0; // UNKNOWN
// The executable's 256-entry sine and cosine tables, zero until read.
constexpr uint32_t kSineTabAddress = 0;   // UNKNOWN
constexpr uint32_t kCosineTabAddress = 0; // UNKNOWN

constexpr uint32_t kPointerArray = 2;

} // namespace

const tv2_original_global tv2_original_globals[] = {
    {PixelFXTypes, kPixelFXTypesAddress, sizeof PixelFXTypes, 0, sizeof PixelFXTypes},
    {Theaters, kTheatersAddress, sizeof Theaters, 0, sizeof Theaters},
    {SourceName, kSourceNameAddress, 4 * SOURCE_COUNT, kPointerArray, sizeof SourceName},
    {LandName, kLandNameAddress, 4 * LAND_COUNT, kPointerArray, sizeof LandName},
    {SpeedName, kSpeedNameAddress, 4 * SPEED_COUNT, kPointerArray, sizeof SpeedName},
    {LayerName, kLayerNameAddress, 4 * LAYER_COUNT, kPointerArray, sizeof LayerName},
    {CrateNames, kCrateNamesAddress, 4 * CRATE_COUNT, kPointerArray, sizeof CrateNames},
    {&CLSID_CampaignClass, kCampaignClassIdAddress, sizeof(GUID), 0, sizeof(GUID)},
    {_SineTab, kSineTabAddress, sizeof _SineTab, 0, sizeof _SineTab},
    {_CosineTab, kCosineTabAddress, sizeof _CosineTab, 0, sizeof _CosineTab},
    {nullptr, 0, 0, 0, 0},
};
// Sorted by Windows address. UNKNOWN: empty until filled.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
