// The Tarvos 2 edition's engine globals copied out of its target build, and the native objects
// that stand for its Windows globals when pointers are translated. Its glinting pixels' types
// are its own initialised data, so they have no row here.
//
// UNKNOWN: no address below has been read off a supported build yet. A row whose address is 0
// lies outside every image and is passed over, so its global keeps the engine's own value. Fill
// the addresses from the target build; change nothing else.
#include "winport/original/original_data.h"

#if !TV2_EDITION_QM
#include "foundation/defines.h"

// Programs that link the port without the engine have no such globals: the first row then has no
// native object and ends the table.
extern TheaterDataType Theaters[THEATER_COUNT] __attribute__((weak));
extern const char* SourceName[SOURCE_COUNT] __attribute__((weak));

namespace {

// The theater records and the map edges' names, the two tables this edition takes from its
// executable; until read, the project's own stand.
constexpr uint32_t kTheatersAddress = 0;   // UNKNOWN
constexpr uint32_t kSourceNameAddress = 0; // UNKNOWN

} // namespace

const tv2_original_global tv2_original_globals[] = {
    {Theaters, kTheatersAddress, sizeof Theaters, 0, sizeof Theaters},
    {SourceName, kSourceNameAddress, 4 * SOURCE_COUNT, 2, sizeof SourceName},
    {nullptr, 0, 0, 0, 0},
};
// Sorted by Windows address.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
