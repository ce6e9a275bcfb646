// The engine's debug lines. The base edition writes them through its debug output, which prints
// only while the debug switch is on; the expansion writes none.
#pragma once

#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

template <class... Args> inline void Debug_Line(char const* format, Args... args) {
#if TV2_EDITION_QM
    (void)format;
    ((void)args, ...);
#else
    DebugString(format, args...);
#endif
}
