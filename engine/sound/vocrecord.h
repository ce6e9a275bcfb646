// A static sound as the saved game holds it, apart from the sound list so that the saved
// layouts read it alone.
#pragma once

#include <cstdint>

#include "originalsave.h"

struct VocStaticRecord {
    // The sound's index, found by its name; -1 for none.
    int32_t Index;
    int32_t X;
    int32_t Y;
    int32_t Z;
};
static_assert(sizeof(VocStaticRecord) == 16, "saved record");

#if TV2_EDITION_QM
TV2_ORIGINAL_NAME(VocStaticRecord, "VocStaticRecord");
#else
// The base edition's record type has no name of its own: the compiler's text for such a type.
TV2_ORIGINAL_NAME(VocStaticRecord, "<unnamed-tag>");
#endif
