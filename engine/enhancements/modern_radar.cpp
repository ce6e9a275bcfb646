// The radar under the modern controls: the right button moves the view and the left one orders.
#include "enhancements/enhance.h"

unsigned RB_Modern_Radar_Flags(unsigned flags) {
    if (!tv2_enh_modern_controls()) return flags;
    unsigned const kept = flags & ~0x55u;
    return kept | ((flags >> 6) & 1u) | (((flags >> 4) & 1u) << 2) | ((flags & 1u) << 4) |
           (((flags >> 2) & 1u) << 6);
}
