// A digest of every map cell's tile, sub-tile, height level and ramp, in the map's cell order: what
// a map file keeps of the ground, for comparing a map with its written and re-read copy.
#pragma once

#include <openssl/sha.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"

namespace tv2test {

inline std::string Tile_Digest() {
    std::vector<unsigned char> bytes;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        unsigned const tile = unsigned(cell->IsoTileTypeIndex);
        for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<unsigned char>(tile >> shift));
        bytes.push_back(cell->SubTileIndex);
        bytes.push_back(static_cast<unsigned char>(cell->Level));
        bytes.push_back(cell->SlopeIndex);
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    char text[2 * SHA256_DIGEST_LENGTH + 1];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

} // namespace tv2test
