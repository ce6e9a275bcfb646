// The shared tables through which the alpha-lit blitters turn a light level and an alpha value
// into the first entry of a drawer's shade row, one table per shade count.
#pragma once

#include "foundation/vector.h"

class AlphaLightingRemapClass {
public:
    explicit AlphaLightingRemapClass(int shade_count);

    static DynamicVectorClass<AlphaLightingRemapClass*> AlphaLightingRemaps;

    // Entry h * 256 + l: min(N - 1, h * (N - 1) * l / 32258) * 256.
    unsigned short Remap[65536];
    int ShadeCount;
    int RefCount;
};

class AlphaLightingRemapInitClass {
public:
    AlphaLightingRemapClass* Init(int shade_count);
    void Deinit(AlphaLightingRemapClass* table);
};

extern AlphaLightingRemapInitClass AlphaLightingRemapInit;

// The lighting row of a light level (1000 normal): min(254, (max(0, level) * 261) >> 11).
inline int Alpha_Lighting_Row(int intensity) {
    const long long level = intensity < 0 ? 0 : intensity;
    const long long row = (level * 261) >> 11;
    return row > 254 ? 254 : int(row);
}
