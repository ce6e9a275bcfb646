// The reference a shape set of the reference type is.
#pragma once

#include "files/shpref.h"

#if TV2_EDITION_QM
// Always an SHPReference made with new, so aligned for its members whatever the packed header
// allows.
inline SHPReference* As_Reference(SHPStruct* set) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"
    return static_cast<SHPReference*>(set);
#pragma GCC diagnostic pop
}
inline SHPReference const* As_Reference(SHPStruct const* set) {
    return As_Reference(const_cast<SHPStruct*>(set));
}
#endif
