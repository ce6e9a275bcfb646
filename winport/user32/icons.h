// Icons from the game executable: the group directory's choice of image, the decoder of icon
// bitmaps into 0xAARRGGBB pixels, and the cache of decoded images behind icon handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "winuser.h"

namespace tv2port {

// A decoded icon, top row first, each pixel 0xAARRGGBB.
struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The icon id of the entry a group directory (resource type 14) chooses: the widest entry, then
// the deepest, then the first. -1 when the directory is malformed or no entry fits in it.
int choose_icon_entry(const uint8_t* group, std::size_t size);

// Decodes an icon image resource (type 3); false, with `out` untouched, when it is malformed or of
// an unsupported kind.
bool decode_icon_image(const uint8_t* data, std::size_t size, IconImage* out);

// The handle (id + 0x7300) of the executable's icon `id`, decoded and cached; 0 when none is usable.
HICON load_original_icon(uint32_t id);

// The cached image of an icon handle, or null. An image stays valid for as long as it is held,
// also when the cache replaces it.
std::shared_ptr<const IconImage> icon_image(HICON handle);

} // namespace tv2port
