// The game executable of this edition, identified and laid out at its Windows addresses once per
// run, and the services that read the Windows release's data through it.
#include "winport/original/original_image.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "winport/core/paths.h"
#include "winport/original/build_check.h"
#include "winport/original/original_data.h"
#include "winport/original/original_resource.h"
#include "winport/original/resource_file.h"

namespace tv2port {

namespace {

// The three addresses are Windows addresses with the image base included, and each range stops
// before its end. With base 0x400000, virtual address 0x1000, virtual size 0x1800 and 0x200 bytes
// copied, start is 0x401000, loaded_end 0x401200 and end 0x402800. The stretch between the last
// two reads as zeros.
struct Section {
    uint32_t start;
    uint32_t end;        // start + VirtualSize (SizeOfRawData when that is 0), within the image
    uint32_t loaded_end; // start + bytes copied from the file
    bool executable;
};

// One instance serves the whole process. The header values, bytes and sections come from load, the
// places from install_original_places, and the three look-up tables are derived from those two
// when first needed.
struct Image {
    bool loaded = false;
    // Set before any work is done, so a missing or refused executable is reported once and not
    // tried again until a reset.
    bool attempted = false;
    uint32_t image_base = 0;
    uint32_t image_size = 0;
    // Indexed by address minus image_base, image_size bytes long. Whatever no section filled stays
    // zero.
    std::vector<unsigned char> bytes;
    std::vector<Section> sections;
    // Stays 0 when the header lists fewer than three data directories, which find_resource takes
    // as having no resources.
    uint32_t resource_rva = 0;
    uint32_t resource_size = 0;

    // Borrowed, not copied. Rows must ascend by Windows address, because original_data_pointer
    // searches them by halving.
    const tv2_original_place* places = nullptr;
    std::size_t place_count = 0;
    std::vector<std::size_t> index; // row numbers ordered by native pointer

    // Key is the type descriptor's address and the subobject offset, value the vtable's Windows
    // address. The first vtable found for a key is kept.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> by_type;
    std::map<std::pair<std::string, uint32_t>, uint32_t> by_name;
};

// The look-up tables are made at their first use, which a save's writers on several threads may
// reach at once, and read without a lock once made; a reset makes them again.
struct Built {
    // One lock covers the building of all three tables and the reset that empties them.
    std::mutex lock;
    std::atomic<bool> index{false};
    // The place table the index was sorted from. Installing a different table makes this differ
    // from the image's pointer, and the next reverse look-up sorts again.
    std::atomic<const tv2_original_place*> index_for{nullptr};
    std::atomic<bool> by_type{false};
    std::atomic<bool> by_name{false};
};
Built& built() {
    static Built b;
    return b;
}

// The first check costs no lock once the table exists, and its acquire pairs with the release
// store below, so a reader that sees true also sees the finished table. The second check catches a
// thread that waited while another did the building.
template <class Make> void make_once(std::atomic<bool>& made, Make make) {
    if (made.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(built().lock);
    if (made.load(std::memory_order_relaxed)) return;
    make();
    made.store(true, std::memory_order_release);
}

#if TV2_EDITION_QM
constexpr const char* exe_variable = "TV2_GAMEMD_EXE";
constexpr const char* exe_name = "gamemd.exe";
#else
constexpr const char* exe_variable = "TV2_GAME_EXE";
constexpr const char* exe_name = "game.exe";
#endif

Image& state() {
    static Image image;
    return image;
}

// Counts the images laid out and dropped: what was looked up in one stands while it stands.
std::atomic<uint64_t> image_generation{1};

// Little-endian reads of the file that answer 0 where it was not kept.
uint32_t read32(const tv2build::ExeFile& file, uint64_t offset) {
    const unsigned char* p = file.at(offset, 4);
    return p ? tv2build::le32(p) : 0;
}

uint32_t read16(const tv2build::ExeFile& file, uint64_t offset) {
    const unsigned char* p = file.at(offset, 2);
    return p ? static_cast<uint32_t>(p[0] | p[1] << 8) : 0;
}

// Follows the 32-bit PE layout: offset 60 of the file holds the position of the PE header, and the
// other fields are read relative to it. The bytes go where Windows would map them, with no
// relocation applied.
void lay_out(Image& im, const tv2build::ExeFile& file, const tv2build::Identification& id) {
    uint64_t pe = read32(file, 60);
    im.image_base = read32(file, pe + 52);
    uint64_t size = read32(file, pe + 80);
    // SizeOfImage is covered by no section digest: an accepted table's layout bounds it.
    if (id.build) size = std::min(size, tv2build::table_image_end(*id.build));
    // The resource directory is the third entry of the data directory, so it exists only when the
    // count is at least 3.
    if (read32(file, pe + 116) >= 3) {
        im.resource_rva = read32(file, pe + 136);
        im.resource_size = read32(file, pe + 140);
    }
    im.image_size = static_cast<uint32_t>(size);
    im.bytes.assign(size, 0);
    uint64_t count = read16(file, pe + 6);
    // The section table follows the 4-byte signature, the 20-byte file header and an optional
    // header of stated size. With an optional header of 224 bytes it starts at pe + 248.
    uint64_t headers = pe + 24 + read16(file, pe + 20);
    uint64_t image_end = static_cast<uint64_t>(im.image_base) + size;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t h = headers + 40 * i;
        if (!file.at(h, 40)) break;
        uint64_t virtual_size = read32(file, h + 8);
        uint64_t virtual_address = read32(file, h + 12);
        uint64_t raw_size = read32(file, h + 16);
        uint64_t raw_offset = read32(file, h + 20);
        // Copies the smaller of the two sizes, or the raw size when the virtual one is 0. Virtual
        // 0x180 with raw 0x200 copies 0x180 and leaves the file padding out; virtual 0x1800 with
        // raw 0x200 copies 0x200.
        uint64_t n = virtual_size >= 1 && virtual_size <= raw_size ? virtual_size : raw_size;
        const unsigned char* bytes = file.at(raw_offset, n);
        // A section that would overrun the image, or whose bytes the file object does not hold, is
        // left out entirely: its range stays zero and no Section is recorded for it.
        if (virtual_address + n > size || !bytes) continue;
        uint64_t start = im.image_base + virtual_address;
        // The sums are 64-bit, so an address past 4 GB is seen here instead of wrapping when
        // narrowed below.
        if (start > 0xFFFFFFFFull || start + n > 0xFFFFFFFFull) continue;
        std::memcpy(im.bytes.data() + virtual_address, bytes, n);
        uint64_t end = std::min(start + (virtual_size ? virtual_size : raw_size), image_end);
        end = std::min<uint64_t>(end, 0xFFFFFFFFull);
        // This is the PE flag for executable memory. It keeps code out of original_data_pointer
        // and tells build_by_name which sections may hold virtual functions.
        bool executable = (read32(file, h + 36) & 0x20000000u) != 0;
        im.sections.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end),
                               static_cast<uint32_t>(start + n), executable});
    }
}

// Every early return leaves loaded false, and the public look-ups then answer null, 0 or false.
void load(Image& im) {
    im.attempted = true;
    char path[1024];
    const char* chosen = std::getenv(exe_variable);
    // A variable set to an empty string counts as unset, and the installation's own file is used.
    if (chosen && *chosen) {
        // A path longer than the buffer is refused, never cut.
        if (std::strlen(chosen) >= sizeof path) {
            std::fprintf(stderr, "tv2_port: %s names a path longer than %zu bytes: game.exe not read\n",
                         exe_variable, sizeof path - 1);
            return;
        }
        std::memcpy(path, chosen, std::strlen(chosen) + 1);
    } else {
        host_path(exe_name, path, sizeof path);
    }
    tv2build::Game game = tv2build::edition_game();
    tv2build::ExeFile file;
    // The result is an errno value, 0 for success. The two "not there" codes and EINVAL get
    // messages of their own, the rest go through strerror.
    int error = tv2build::read_exe(path, game, file);
    if (error == ENOENT || error == ENOTDIR) {
        std::fprintf(stderr, "tv2_port: game.exe not found in the installation (%s)\n", path);
        return;
    }
    if (error == EINVAL) {
        std::fprintf(stderr, "tv2_port: %s is not a regular file: game.exe not read\n", path);
        return;
    }
    if (error) {
        std::fprintf(stderr, "tv2_port: %s cannot be read (%s): game.exe not read\n", path,
                     std::strerror(error));
        return;
    }
    tv2build::Identification id = tv2build::identify(file, game);
    const auto length = static_cast<unsigned long long>(file.length);
    if (!id.accepted) {
        std::fprintf(
            stderr,
            "tv2_port: %s is not a supported game.exe (size %llu, SHA-256 %s: %s): its stored data is not "
            "read; supported: %s\n",
            path, length, file.digest.c_str(), id.reason.c_str(), tv2build::supported_sentence(game).c_str());
        return;
    }
    if (!id.quick)
        std::fprintf(
            stderr,
            "tv2_port: %s (size %llu, SHA-256 %.16s...) is another build with the target's data: read at the "
            "target's addresses\n",
            path, length, file.digest.c_str());
    lay_out(im, file, id);
    // Set only after the layout is complete. The generation then moves on, so anything remembered
    // from before this image can be recognised as stale.
    im.loaded = true;
    image_generation.fetch_add(1, std::memory_order_acq_rel);
}

// Look-ups come through here, so the first of them reads the file. Installing places and resetting
// use state() instead, and so never cause a load.
Image& image() {
    Image& im = state();
    if (!im.attempted) load(im);
    return im;
}

// Image bytes at a Windows address, or null when [address, address + length) leaves the image.
const unsigned char* at(const Image& im, uint64_t address, uint64_t length) {
    // The lower bound is tested first because the subtraction would wrap for a smaller address.
    // With base 0x400000 and size 0x1000, four bytes at 0x400FFC are given and four at 0x400FFD
    // are refused.
    if (address < im.image_base || address - im.image_base + length > im.image_size) return nullptr;
    return im.bytes.data() + (address - im.image_base);
}

// The Windows compiler's complete-object locator at L: its type descriptor and subobject offset.
bool locator(const Image& im, uint32_t l, uint32_t& type, uint32_t& offset) {
    const unsigned char* p = at(im, l, 20);
    // The first and third words must both be 0. As callers try arbitrary words as locators, each
    // such test weeds out chance matches.
    if (!p || tv2build::le32(p) != 0 || tv2build::le32(p + 8) != 0) return false;
    offset = tv2build::le32(p + 4);
    type = tv2build::le32(p + 12);
    uint32_t hierarchy = tv2build::le32(p + 16);
    // Asking for 20 bytes at the type descriptor also covers the three name characters compared
    // next, at offsets 8 to 10.
    if (offset > 65536 || !at(im, type, 20) || !at(im, hierarchy, 20)) return false;
    return std::memcmp(at(im, type, 20) + 8, ".?A", 3) == 0;
}

// Tries every aligned word of the image as a pointer to a locator. Such a pointer sits just before
// its vtable, so a match at offset v - 4 records the vtable at v. The scan rises, and emplace
// ignores repeats, so the lowest address wins.
void build_by_type(Image& im) {
    for (uint64_t v = 4; v + 4 <= im.image_size; v += 4) {
        uint32_t type, offset;
        if (locator(im, tv2build::le32(im.bytes.data() + v - 4), type, offset))
            im.by_type.emplace(std::make_pair(type, offset), static_cast<uint32_t>(im.image_base + v));
    }
}

// With loaded_part true only bytes that came from the file count; with false the zero-filled tail
// belongs to the section too.
const Section* section_of(const Image& im, uint32_t address, bool loaded_part) {
    for (const Section& s : im.sections)
        if (s.start <= address && address < (loaded_part ? s.loaded_end : s.end)) return &s;
    return nullptr;
}

// Stricter than build_by_type: the slot must lie in a section without the executable flag, and the
// vtable's first entry must point into the loaded part of an executable one. Among equal keys the
// first in section table order is kept.
void build_by_name(Image& im) {
    for (const Section& s : im.sections) {
        if (s.executable) continue;
        // Starts at the first multiple of 4 that leaves room for the locator pointer before it. A
        // section at 0x401000 starts at 0x401004, one at 0x401002 at 0x401008.
        for (uint64_t v = (static_cast<uint64_t>(s.start) + 4 + 3) & ~uint64_t{3}; v + 4 <= s.loaded_end;
             v += 4) {
            uint32_t type, offset;
            const unsigned char* slot = at(im, v - 4, 8);
            if (!slot || !locator(im, tv2build::le32(slot), type, offset)) continue;
            const Section* code = section_of(im, tv2build::le32(slot + 4), true);
            if (!code || !code->executable) continue;
            const unsigned char* name = at(im, static_cast<uint64_t>(type) + 8, 1);
            // The name is read no further than the end of the image, even if no terminating zero
            // is found.
            std::size_t room = im.bytes.data() + im.bytes.size() - name;
            std::string text(reinterpret_cast<const char*>(name),
                             strnlen(reinterpret_cast<const char*>(name), room));
            im.by_name.emplace(std::make_pair(std::move(text), offset), static_cast<uint32_t>(v));
        }
    }
}

void build_index(Image& im) {
    im.index.resize(im.place_count);
    for (std::size_t i = 0; i < im.place_count; ++i) im.index[i] = i;
    std::stable_sort(im.index.begin(), im.index.end(), [&](std::size_t a, std::size_t b) {
        // Compared as integers, since the rows point to unrelated objects and C++ gives no fixed
        // order to such pointers under a plain less-than.
        return reinterpret_cast<uintptr_t>(im.places[a].native) <
               reinterpret_cast<uintptr_t>(im.places[b].native);
    });
}

// Changes ASCII letters only and does not depend on the locale.
unsigned char upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// One step of the resource walk: the offset field of the first entry of the directory at
// `directory` that matches `name`, or 0. Every read stays inside the image.
uint32_t resource_entry(const Image& im, uint32_t directory, const ResourceId& name) {
    // Offsets inside the resource tree count from the start of the resource data, not of the
    // image.
    uint64_t base = static_cast<uint64_t>(im.resource_rva) + directory;
    if (base + 16 > im.image_size) return 0;
    const unsigned char* dir = im.bytes.data() + base;
    // Named and numbered entries are counted separately in the header but follow one another as a
    // single run of 8-byte entries.
    uint64_t entries = static_cast<uint64_t>(dir[12] | dir[13] << 8) + (dir[14] | dir[15] << 8);
    std::size_t text_length = name.is_number ? 0 : std::strlen(name.text);
    for (uint64_t i = 0; i < entries; ++i) {
        uint64_t entry = base + 16 + 8 * i;
        if (entry + 8 > im.image_size) return 0;
        // A set top bit means the rest is the offset of a name string; otherwise the field is the
        // number itself.
        uint32_t field = tv2build::le32(im.bytes.data() + entry);
        uint32_t offset = tv2build::le32(im.bytes.data() + entry + 4);
        bool named = (field & 0x80000000u) != 0;
        if (name.is_number) {
            if (!named && field == name.number) return offset;
            continue;
        }
        if (!named) continue;
        // The string is a 16-bit character count followed by that many UTF-16 units, with no
        // terminator.
        uint64_t string = static_cast<uint64_t>(im.resource_rva) + (field & 0x7FFFFFFFu);
        if (string + 2 > im.image_size) continue;
        const unsigned char* s = im.bytes.data() + string;
        uint64_t length = s[0] | s[1] << 8;
        if (length != text_length || string + 2 + 2 * length > im.image_size) continue;
        bool same = true;
        for (uint64_t c = 0; c < length && same; ++c) {
            unsigned ch = s[2 + 2 * c] | s[3 + 2 * c] << 8;
            unsigned char mine = static_cast<unsigned char>(name.text[c]);
            // ASCII letters match in either case, so "Menu" finds "MENU". A byte of 128 or more
            // must equal the UTF-16 unit's value exactly.
            unsigned theirs = ch < 128 ? upper(static_cast<unsigned char>(ch)) : ch;
            same = theirs == (mine < 128 ? upper(mine) : mine);
        }
        if (same) return offset;
    }
    return 0;
}

// Walks three levels: type, name, then language, where the first entry is taken whatever its
// language. At the first two levels the top bit of an offset marks a subdirectory, and a missing
// entry's 0 fails the same test. The result points into the image bytes and ends with a reset.
const uint8_t* find_resource(const ResourceId& type, const ResourceId& name, std::size_t* size_out) {
    Image& im = image();
    if (!im.loaded || im.resource_rva == 0 || im.resource_rva >= im.image_size) return nullptr;
    uint32_t names = resource_entry(im, 0, type);
    if (!(names & 0x80000000u)) return nullptr;
    uint32_t languages = resource_entry(im, names & 0x7FFFFFFFu, name);
    if (!(languages & 0x80000000u)) return nullptr;
    uint64_t dir = static_cast<uint64_t>(im.resource_rva) + (languages & 0x7FFFFFFFu);
    // Room for the 16-byte directory header and its first 8-byte entry, whose offset field is at
    // 20.
    if (dir + 24 > im.image_size) return nullptr;
    const unsigned char* d = im.bytes.data() + dir;
    if ((d[12] | d[13] << 8) + (d[14] | d[15] << 8) == 0) return nullptr;
    uint32_t data_entry = tv2build::le32(d + 20);
    if (data_entry & 0x80000000u) return nullptr;
    uint64_t entry = static_cast<uint64_t>(im.resource_rva) + data_entry;
    if (entry + 8 > im.image_size) return nullptr;
    // Unlike the offsets before it, this one counts from the start of the image.
    uint64_t rva = tv2build::le32(im.bytes.data() + entry);
    uint64_t size = tv2build::le32(im.bytes.data() + entry + 4);
    if (rva + size > im.image_size) return nullptr;
    if (size_out) *size_out = size;
    return im.bytes.data() + rva;
}

const void* executable_resource(const ResourceId& type, const ResourceId& name, DWORD* size) {
    // Without an identified executable the data folder's template set stands in for its resources.
    if (!image().loaded) return template_set_resource(type, name, size);
    std::size_t found_size = 0;
    const uint8_t* found = find_resource(type, name, &found_size);
    if (found && size) *size = static_cast<DWORD>(found_size);
    return found;
}

// The executable's resources answer after the port's own dialog templates in every run.
[[maybe_unused]] const bool executable_source_installed =
    (set_resource_source(ResourceOrigin::game_executable, executable_resource), true);

} // namespace

// The place table answers first, so data that has a native object resolves to that object and not
// to the file's copy. Other addresses give the image bytes, except in executable sections or
// outside any section, which give null.
char* original_data_pointer(uint32_t address) {
    Image& im = image();
    if (address == 0 || !im.loaded) return nullptr;
    if (im.place_count) {
        const tv2_original_place* first = im.places;
        const tv2_original_place* last = im.places + im.place_count;
        // Finds the first row starting after the address; the row before it is the only one that
        // can contain it when rows do not overlap.
        const tv2_original_place* row = std::upper_bound(
            first, last, address, [](uint32_t a, const tv2_original_place& p) { return a < p.address; });
        if (row != first) {
            --row;
            uint64_t d = address - row->address;
            if (d < row->length) {
                if (!row->pointer_array) return static_cast<char*>(row->native) + d;
                // Windows pointers take 4 bytes and native ones 8, so offsets double: the fourth
                // pointer, at 12, is at native offset 24.
                if (d % 4 == 0) return static_cast<char*>(row->native) + 2 * d;
                // A misaligned address inside a pointer array is not one of its pointers.
            }
        }
    }
    const Section* s = section_of(im, address, false);
    if (!s || s->executable) return nullptr;
    return reinterpret_cast<char*>(im.bytes.data() + (address - im.image_base));
}

// The reverse of original_data_pointer. A pointer into the image bytes is answered by subtraction
// alone; others need the rows sorted by native address.
uint32_t original_address_of(const void* pointer) {
    Image& im = image();
    if (!pointer || !im.loaded) return 0;
    auto p = reinterpret_cast<uintptr_t>(pointer);
    auto bytes = reinterpret_cast<uintptr_t>(im.bytes.data());
    if (p >= bytes && p < bytes + im.bytes.size()) return static_cast<uint32_t>(im.image_base + (p - bytes));
    Built& b = built();
    // make_once is not enough here, because the index must also belong to the place table now
    // installed. Both conditions are tested again under the lock.
    if (!b.index.load(std::memory_order_acquire) ||
        b.index_for.load(std::memory_order_acquire) != im.places) {
        std::lock_guard<std::mutex> guard(b.lock);
        if (!b.index.load(std::memory_order_relaxed) ||
            b.index_for.load(std::memory_order_relaxed) != im.places) {
            build_index(im);
            b.index_for.store(im.places, std::memory_order_release);
            b.index.store(true, std::memory_order_release);
        }
    }
    auto row = std::upper_bound(im.index.begin(), im.index.end(), p, [&](uintptr_t value, std::size_t i) {
        return value < reinterpret_cast<uintptr_t>(im.places[i].native);
    });
    if (row == im.index.begin()) return 0;
    const tv2_original_place& place = im.places[*(row - 1)];
    uint64_t d = p - reinterpret_cast<uintptr_t>(place.native);
    // Halves the native offset, so 24 becomes 12, before comparing it with the row's length, which
    // is in Windows bytes. A pointer not at the start of an element has no Windows address.
    if (place.pointer_array) {
        if (d % 8 != 0) return 0;
        d /= 2;
    }
    return d < place.length ? static_cast<uint32_t>(place.address + d) : 0;
}

// Reads the laid-out bytes directly: the place table is not consulted and code can be read as
// well. A range that leaves the image copies nothing.
bool original_bytes(uint32_t address, void* destination, std::size_t length) {
    Image& im = image();
    if (!im.loaded) return false;
    const unsigned char* p = at(im, address, length);
    if (!p) return false;
    if (length) std::memcpy(destination, p, length);
    return true;
}

// Goes from a class's vtable to the one its subobject at the given offset uses. The locator before
// the vtable names the type, and type plus offset is the key. Offset 0 returns the argument
// unchecked, without loading the image.
uint32_t original_vtable(uint32_t vtable, uint32_t offset) {
    if (vtable == 0) return 0;
    if (offset == 0) return vtable;
    Image& im = image();
    if (!im.loaded || vtable < im.image_base) return 0;
    uint64_t d = vtable - im.image_base;
    // The word before the vtable must exist, so the first four bytes of the image cannot hold an
    // answer.
    if (d < 4 || d >= im.image_size) return 0;
    uint32_t l = tv2build::le32(im.bytes.data() + d - 4);
    const unsigned char* record = at(im, l, 20);
    if (!record) return 0;
    uint32_t type = tv2build::le32(record + 12);
    make_once(built().by_type, [&] { build_by_type(im); });
    auto found = im.by_type.find({type, offset});
    return found == im.by_type.end() ? 0 : found->second;
}

// The name must be spelt as in the type descriptor, including its leading ".?A", and is matched
// with case.
uint32_t original_vtable_named(const char* decorated_name, uint32_t offset) {
    if (!decorated_name) return 0;
    Image& im = image();
    if (!im.loaded) return 0;
    make_once(built().by_name, [&] { build_by_name(im); });
    auto found = im.by_name.find({std::string(decorated_name), offset});
    return found == im.by_name.end() ? 0 : found->second;
}

const uint8_t* original_resource_image(const char* type, const char* name, std::size_t* size_out) {
    ResourceId type_id;
    // By the Windows convention a pointer value of at most 0xFFFF is a resource number, not the
    // address of a string.
    if (reinterpret_cast<uintptr_t>(type) <= 0xFFFF) {
        type_id.is_number = true;
        type_id.number = static_cast<unsigned>(reinterpret_cast<uintptr_t>(type));
    } else {
        type_id.text = type;
    }
    return find_resource(type_id, resource_id(name), size_out);
}

bool original_image_loaded() {
    return image().loaded;
}

uint32_t original_image_base() {
    Image& im = image();
    return im.loaded ? im.image_base : 0;
}

uint32_t original_image_size() {
    Image& im = image();
    return im.loaded ? im.image_size : 0;
}

// The table ends at the first row with a null native pointer and must outlive its use here. Null
// removes the places. A reset forgets them, so they have to be installed again after one.
void install_original_places(const tv2_original_place* places) {
    Image& im = state();
    im.places = places;
    im.place_count = 0;
    while (places && places[im.place_count].native) ++im.place_count;
}

// Frees the image bytes, so pointers from original_data_pointer and find_resource into them become
// invalid. The next look-up reads the file again.
void reset_original_image() {
    reset_template_set();
    Built& b = built();
    {
        // Held while the image is replaced and the flags are cleared, so no table can be built
        // halfway through.
        std::lock_guard<std::mutex> guard(b.lock);
        state() = Image{};
        b.index.store(false, std::memory_order_release);
        b.index_for.store(nullptr, std::memory_order_release);
        b.by_type.store(false, std::memory_order_release);
        b.by_name.store(false, std::memory_order_release);
    }
    image_generation.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t original_image_generation() {
    // Loads first, so that the count covers the image the caller is about to use. It starts at 1,
    // becomes 2 after a successful load and 3 after a reset; a failed load leaves it alone.
    image();
    return image_generation.load(std::memory_order_acquire);
}

} // namespace tv2port
