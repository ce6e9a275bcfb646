// Icons from the game executable's resources, decoded from their device-independent bitmaps.
#include "winport/user32/icons.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "libloaderapi.h"
#include "winport/original/original_resource.h"
#include "winport/user32/pseudo_handles.h"

namespace tv2port {

namespace {

// Loads an icon in two steps: the group directory names the available images, choose_icon_entry
// picks one, and decode_icon_image turns its bitmap into top-down 32-bit pixels with alpha in the
// high byte. load_original_icon stores the result in a map under a made-up handle, and icon_image
// looks it up again. Sizes are checked before the bytes they cover are read.
constexpr std::size_t group_header = 6;
// In a resource group an entry ends with a 16-bit image id, which makes it 14 bytes long, not 16
// as in an icon file.
constexpr std::size_t group_entry = 14;
constexpr std::size_t bitmap_header = 40;

// Guards images; decoding happens outside it.
std::mutex lock;
std::map<uintptr_t, std::shared_ptr<const IconImage>> images;

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
bool mask_bit(const uint8_t* row, int x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Gives 0x00RRGGBB; the alpha byte stays 0 for the caller to fill.
uint32_t bgr(const uint8_t* p) {
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

} // namespace

// Returns the image's resource id, not its position, or -1. The widest image wins, then the
// deepest, then the earliest: of 16 pixels at 32 bits, 32 at 8 and 32 at 32, the last is taken.
int choose_icon_entry(const uint8_t* group, std::size_t size) {
    if (!group || size < group_header || u16(group + 2) != 1) return -1;
    const unsigned count = u16(group + 4);
    int chosen = -1;
    unsigned best_width = 0, best_bits = 0;
    for (unsigned i = 0; i < count; ++i) {
        // The count is not relied on: entry 1 needs 34 bytes, and a shorter directory ends the
        // search with what was found so far.
        if (static_cast<uint64_t>(size) < uint64_t{group_entry} * i + group_header + group_entry) break;
        const uint8_t* e = group + group_header + group_entry * i;
        // The width is a single byte, in which 0 stands for 256.
        const unsigned width = e[0] ? e[0] : 256;
        const unsigned bits = u16(e + 6);
        if (chosen < 0 || width > best_width || (width == best_width && bits > best_bits)) {
            chosen = u16(e + 12);
            best_width = width;
            best_bits = bits;
        }
    }
    return chosen;
}

// Accepts uncompressed bitmaps only, and writes to out only on success.
bool decode_icon_image(const uint8_t* data, std::size_t size, IconImage* out) {
    if (!data || !out || size < bitmap_header) return false;
    const uint32_t header_size = u32(data);
    const auto width = static_cast<int32_t>(u32(data + 4));
    const auto full_height = static_cast<int32_t>(u32(data + 8));
    const unsigned bits = u16(data + 14);
    const uint32_t compression = u32(data + 16);
    const uint32_t colours_used = u32(data + 32);
    if (header_size < bitmap_header || width < 1 || width > 256 || full_height < 2 || full_height > 513)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (compression != 0) return false;

    // The stored height covers the colour rows and the mask rows below them, so the image is half
    // as high.
    const int h = full_height / 2;
    const uint64_t palette_length = bits <= 8 ? (colours_used ? colours_used : (uint64_t{1} << bits)) : 0;
    // Rows are padded to 4 bytes. A width of 17 at 4 bits is 68 bits, so 12 bytes, and its mask
    // row takes 4.
    const uint64_t colour_row = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    const uint64_t mask_row = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    // Summed in 64 bits, so large header or palette sizes cannot wrap round and pass the check.
    const uint64_t needed = uint64_t{header_size} + 4 * palette_length + h * colour_row + h * mask_row;
    if (needed > size) return false;

    const uint8_t* palette = data + header_size;
    const uint8_t* colours = palette + 4 * palette_length;
    const uint8_t* masks = colours + h * colour_row;
    IconImage image;
    image.width = width;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(width) * h);
    bool any_alpha = false;
    for (int y = 0; y < h; ++y) {
        // Bitmap rows are stored bottom-up, so output row 0 comes from stored row h - 1.
        const uint8_t* row = colours + (h - 1 - y) * colour_row;
        const uint8_t* mask = masks + (h - 1 - y) * mask_row;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bits <= 8) {
                unsigned index = 0;
                if (bits == 1)
                    index = (row[x >> 3] >> (7 - (x & 7))) & 1;
                else if (bits == 4)
                    index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
                else
                    index = row[x];
                // A palette may be shorter than the bit depth allows; an index beyond it uses
                // entry 0, which always exists.
                if (index >= palette_length) index = 0;
                pixel = bgr(palette + 4 * index);
            } else if (bits == 24) {
                pixel = bgr(row + 3 * x);
            } else {
                pixel = bgr(row + 4 * x) | static_cast<uint32_t>(row[4 * x + 3]) << 24;
                any_alpha = any_alpha || row[4 * x + 3] != 0;
            }
            // A clear mask bit means opaque. 32-bit images carry their own alpha and are settled
            // after the loop.
            if (bits != 32 && !mask_bit(mask, x)) pixel |= 0xFF000000u;
            image.pixels[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    // If every alpha byte is 0, the image would be wholly invisible, so the mask decides instead.
    if (bits == 32 && !any_alpha) {
        for (int y = 0; y < h; ++y) {
            const uint8_t* mask = masks + (h - 1 - y) * mask_row;
            for (int x = 0; x < width; ++x)
                if (!mask_bit(mask, x)) image.pixels[static_cast<std::size_t>(y) * width + x] |= 0xFF000000u;
        }
    }
    *out = std::move(image);
    return true;
}

HICON load_original_icon(uint32_t id) {
    // A numeric resource name holds only 16 bits.
    if (id > 0xFFFF) return nullptr;
    DWORD group_size = 0;
    const auto* group =
        static_cast<const uint8_t*>(original_resource(RT_GROUP_ICON, MAKEINTRESOURCEA(id), &group_size));
    if (!group) return nullptr;
    const int entry = choose_icon_entry(group, group_size);
    if (entry < 0) {
        std::fprintf(stderr, "port: icon %u: the group directory is malformed or holds no whole entry\n", id);
        return nullptr;
    }
    DWORD image_size = 0;
    const auto* bits =
        static_cast<const uint8_t*>(original_resource(RT_ICON, MAKEINTRESOURCEA(entry), &image_size));
    if (!bits) return nullptr;
    auto image = std::make_shared<IconImage>();
    if (!decode_icon_image(bits, image_size, image.get())) {
        std::fprintf(stderr, "port: icon %u: image %d is malformed or of an unsupported kind\n", id, entry);
        return nullptr;
    }
    // The handle follows from the id, so loading an icon again gives the same handle and replaces
    // its image.
    const uintptr_t handle = pseudo_object_base + id;
    {
        std::lock_guard<std::mutex> guard(lock);
        images[handle] = std::move(image);
    }
    return reinterpret_cast<HICON>(handle);
}

// Null for an unknown handle. The caller shares ownership, so its image stays valid if the map
// entry is replaced.
std::shared_ptr<const IconImage> icon_image(HICON handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = images.find(reinterpret_cast<uintptr_t>(handle));
    return it == images.end() ? nullptr : it->second;
}

} // namespace tv2port
