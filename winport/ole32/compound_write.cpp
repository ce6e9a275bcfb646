// Builds a compound file (version 3, 512-byte sectors) of a storage's streams, laid out so the
// Windows release loads it and marked in the root entry so the port knows the file as its own.
#include <algorithm>

#include "winport/kernel32/compound_check.h"
#include "winport/ole32/storage.h"

namespace tv2port {

namespace {

// Turns a set of named streams into one compound file image in memory. compound_file sorts the
// streams, packs those under 4096 bytes into a shared mini stream of 64-byte pieces and gives
// larger ones sectors of their own through Builder. The mini stream, its table and the directory
// are allocated the same way, and the FAT goes last because it has to describe the sectors before
// it as well as its own. The header is filled in once those positions are known. An empty result
// means the streams do not fit.
constexpr uint32_t end_of_chain = 0xFFFFFFFE;
constexpr uint32_t free_sector = 0xFFFFFFFF;
constexpr uint32_t fat_sector = 0xFFFFFFFD;
constexpr uint32_t no_entry = 0xFFFFFFFF;
constexpr std::size_t sector = 512;
constexpr std::size_t mini_sector = 64;
constexpr std::size_t cutoff = 4096;
// With its terminator, a name of 31 units fills the 64 bytes before the length field at 0x40.
constexpr std::size_t longest_name = 31;
// With 109 FAT sectors of 128 entries, what is left after the FAT itself.
constexpr uint64_t sector_capacity = 127 * 109;

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One directory entry in the making. name and data point into the Data given to compound_file,
// which must stay unchanged meanwhile. start counts 64-byte mini sectors for a small stream and
// 512-byte sectors for a large one.
struct Item {
    const std::u16string* name;
    const Bytes* data;
    uint32_t start = end_of_chain;
    uint32_t left = no_entry, right = no_entry;
    int depth = 0;
};

// The format's directory order: shorter first, then by unit with ASCII letters folded to upper case.
bool directory_less(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); i++) {
        char16_t x = a[i], y = b[i];
        // Folding up rather than down affects the order: 'b' becomes 0x42 and so sorts before '_'
        // at 0x5F.
        if (x >= u'a' && x <= u'z') x -= 0x20;
        if (y >= u'a' && y <= u'z') y -= 0x20;
        if (x != y) return x < y;
    }
    return false;
}

// Between allocations body.size() equals fat.size() * 512, so an index into fat is also the
// sector's place in body.
struct Builder {
    std::vector<uint32_t> fat;
    Bytes body;

    // Appends the bytes as one run of sectors, zero-padded at the end: with 5 sectors in use, 1000
    // bytes take sectors 5 and 6, fat[5] becomes 6 and fat[6] the end mark. Empty input takes no
    // sector.
    uint32_t allocate(const uint8_t* bytes, std::size_t size) {
        if (size == 0) return end_of_chain;
        const std::size_t k = (size + sector - 1) / sector;
        const uint32_t first = static_cast<uint32_t>(fat.size());
        for (std::size_t i = 1; i < k; i++) fat.push_back(static_cast<uint32_t>(first + i));
        fat.push_back(end_of_chain);
        body.insert(body.end(), bytes, bytes + size);
        body.resize((first + k) * sector, 0);
        return first;
    }
};

// Makes the middle item of the sorted range the parent and recurses on both sides, which keeps the
// tree balanced. The returned link is one above the item's index because directory entry 0 is the
// root.
uint32_t build_tree(std::vector<Item>& items, std::size_t lo, std::size_t hi, int depth, int& deepest) {
    if (lo >= hi) return no_entry;
    const std::size_t mid = (lo + hi) / 2;
    items[mid].depth = depth;
    deepest = std::max(deepest, depth);
    items[mid].left = build_tree(items, lo, mid, depth + 1, deepest);
    items[mid].right = build_tree(items, mid + 1, hi, depth + 1, deepest);
    return static_cast<uint32_t>(mid + 1);
}

void put_name(uint8_t* entry, const std::u16string& name) {
    const std::size_t units = std::min(name.size(), longest_name);
    for (std::size_t u = 0; u < units; u++) put16(entry + 2 * u, name[u]);
    put16(entry + 0x40, static_cast<uint32_t>(2 * units + 2));
}

} // namespace

Bytes compound_file(const Data& data) {
    std::vector<Item> items;
    // Refused before anything is copied when the bytes alone cannot fit.
    uint64_t total = 0;
    for (const auto& [name, bytes] : data.streams) {
        items.push_back(Item{&name, bytes.get()});
        total += bytes->size();
    }
    if (total > sector_capacity * sector) return {};
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return directory_less(*a.name, *b.name); });

    std::vector<uint32_t> mini_fat;
    Bytes mini_stream;
    for (Item& item : items) {
        const std::size_t n = item.data->size();
        // A stream of 4095 bytes goes to the mini stream, one of 4096 to its own sectors. Readers
        // choose the table by the same size test, so this has to agree with the cutoff written in
        // the header.
        if (n == 0 || n >= cutoff) continue;
        const std::size_t m = (n + mini_sector - 1) / mini_sector;
        const uint32_t z = static_cast<uint32_t>(mini_fat.size());
        for (std::size_t i = 1; i < m; i++) mini_fat.push_back(static_cast<uint32_t>(z + i));
        mini_fat.push_back(end_of_chain);
        mini_stream.insert(mini_stream.end(), item.data->begin(), item.data->end());
        mini_stream.resize((z + m) * mini_sector, 0);
        item.start = z;
    }

    Builder b;
    for (Item& item : items)
        if (item.data->size() >= cutoff) item.start = b.allocate(item.data->data(), item.data->size());
    const uint32_t mini_stream_start = b.allocate(mini_stream.data(), mini_stream.size());

    Bytes mini_fat_bytes(mini_fat.size() * 4);
    for (std::size_t i = 0; i < mini_fat.size(); i++) put32(mini_fat_bytes.data() + 4 * i, mini_fat[i]);
    // Padding with 0xFF makes the unused slots read as free_sector.
    mini_fat_bytes.resize((mini_fat_bytes.size() + sector - 1) / sector * sector, 0xFF);
    const uint32_t mini_fat_start = b.allocate(mini_fat_bytes.data(), mini_fat_bytes.size());

    int deepest = 0;
    const uint32_t root_child = build_tree(items, 0, items.size(), 0, deepest);
    const std::size_t n = items.size();
    // True when n is one less than a power of two, as with 3 items, where the tree is full.
    // Otherwise the deepest level is red, which keeps the black count equal on each path: with 4
    // items only the one at depth 2 is red.
    const bool all_black = ((n + 1) & n) == 0;

    Bytes directory(((n + 1) * 128 + sector - 1) / sector * sector, 0);
    for (std::size_t e = 0; e < directory.size() / 128; e++) {
        uint8_t* entry = directory.data() + 128 * e;
        put32(entry + 0x44, no_entry);
        put32(entry + 0x48, no_entry);
        put32(entry + 0x4C, no_entry);
    }
    uint8_t* root = directory.data();
    put_name(root, u"Root Entry");
    root[0x42] = 5;
    root[0x43] = 1;
    put32(root + 0x4C, root_child);
    put32(root + 0x60, compound_port_marker);
    put32(root + 0x74, mini_stream_start);
    put32(root + 0x78, static_cast<uint32_t>(mini_stream.size()));
    for (std::size_t i = 0; i < n; i++) {
        uint8_t* entry = directory.data() + 128 * (i + 1);
        const Item& item = items[i];
        put_name(entry, *item.name);
        entry[0x42] = 2;
        entry[0x43] = all_black || item.depth != deepest ? 1 : 0;
        put32(entry + 0x44, item.left);
        put32(entry + 0x48, item.right);
        put32(entry + 0x74, item.data->empty() ? end_of_chain : item.start);
        put32(entry + 0x78, static_cast<uint32_t>(item.data->size()));
    }
    const uint32_t directory_start = b.allocate(directory.data(), directory.size());

    const std::size_t c = b.fat.size();
    // The FAT needs entries for its own sectors too: 127 other sectors fit with one FAT sector,
    // while 128 need two.
    std::size_t a = 0;
    while (128 * a < c + a) a++;
    if (a > 109) return {};
    for (std::size_t i = 0; i < a; i++) b.fat.push_back(fat_sector);
    b.fat.resize(128 * a, free_sector);
    const std::size_t fat_at = b.body.size();
    b.body.resize(fat_at + 4 * b.fat.size());
    for (std::size_t i = 0; i < b.fat.size(); i++) put32(b.body.data() + fat_at + 4 * i, b.fat[i]);

    Bytes image(sector, 0);
    uint8_t* h = image.data();
    std::memcpy(h, compound_signature, sizeof compound_signature);
    put16(h + 0x18, 0x003E);
    put16(h + 0x1A, 3);
    put16(h + 0x1C, 0xFFFE);
    put16(h + 0x1E, 9);
    put16(h + 0x20, 6);
    put32(h + 0x2C, static_cast<uint32_t>(a));
    put32(h + 0x30, directory_start);
    put32(h + 0x38, cutoff);
    put32(h + 0x3C, mini_fat_bytes.size() >= sector ? mini_fat_start : end_of_chain);
    put32(h + 0x40, static_cast<uint32_t>(mini_fat_bytes.size() / sector));
    put32(h + 0x44, end_of_chain);
    for (std::size_t i = 0; i < 109; i++)
        put32(h + 0x4C + 4 * i, i < a ? static_cast<uint32_t>(c + i) : free_sector);
    image.insert(image.end(), b.body.begin(), b.body.end());
    return image;
}

} // namespace tv2port
