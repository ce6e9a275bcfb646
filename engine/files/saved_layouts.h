// The saved types whose field maps the build generates for both layouts; every saved class adds
// its header and one line below.
#pragma once

#include "files/cstream.h"
#include "graphics/palette.h"
#include "minwinbase.h"

inline constexpr unsigned tv2_saved_layouts[] = {
    sizeof(CStreamClass::BlockHeader),
    sizeof(RGBClass),
    sizeof(_FILETIME),
};
