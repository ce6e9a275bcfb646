// Building, sharing and releasing the alpha lighting tables.
#include "graphics/lightremap.h"

// Keeps one remap table per shade count in this shared list. Init hands out a matching table or
// builds one, counting each user, and each Init needs one Deinit to balance it.
DynamicVectorClass<AlphaLightingRemapClass*> AlphaLightingRemapClass::AlphaLightingRemaps;
AlphaLightingRemapInitClass AlphaLightingRemapInit;

AlphaLightingRemapClass::AlphaLightingRemapClass(int shade_count) : ShadeCount(shade_count), RefCount(0) {
    const long long top = shade_count - 1;
    for (int h = 0; h < 256; ++h)
        for (int l = 0; l < 256; ++l) {
            // The divisor is 254 * 127, so with 53 shades h = 254 and l = 127 reach row 52, stored
            // as 13312. Fewer than two shades map everything to row 0.
            long long row = top > 0 ? h * top * l / 32258 : 0;
            if (row > top) row = top;
            if (row < 0) row = 0;
            Remap[h * 256 + l] = static_cast<unsigned short>(row * 256);
        }
}

AlphaLightingRemapClass* AlphaLightingRemapInitClass::Init(int shade_count) {
    auto& list = AlphaLightingRemapClass::AlphaLightingRemaps;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->ShadeCount == shade_count) {
            ++list[i]->RefCount;
            return list[i];
        }
    AlphaLightingRemapClass* table = new AlphaLightingRemapClass(shade_count);
    list.Add(table);
    ++table->RefCount;
    return table;
}

void AlphaLightingRemapInitClass::Deinit(AlphaLightingRemapClass* table) {
    if (table == nullptr) return;
    // The old count is compared, so the last user takes the table off the list before it is freed,
    // and Init cannot find a dead one.
    if (table->RefCount-- == 1) {
        AlphaLightingRemapClass::AlphaLightingRemaps.Delete(table);
        delete table;
    }
}
