// Reads the streams under the root of a compound file image: the Windows release's saves and the
// port's own. Every sector, chain and table is checked against the image, so damage fails cleanly.
#include <algorithm>

#include "winport/ole32/storage.h"

namespace tv2port {

namespace {

constexpr uint32_t chain_end = 0xFFFFFFFA; // this and every value above end a chain
constexpr unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Entry {
    std::u16string name;
    uint8_t type = 0;
    uint32_t left = 0, right = 0, child = 0, start = 0, size = 0;
};

struct Reader {
    Bytes image;
    uint64_t sector_size = 512;
    std::vector<uint32_t> fat;

    // Sector s starts one sector in, after the header block; 64-bit so no sector number wraps.
    bool sector_fits(uint64_t s) const { return (s + 2) * sector_size <= image.size(); }
    const uint8_t* sector(uint64_t s) const { return image.data() + (s + 1) * sector_size; }

    bool chain(uint32_t s, Bytes& out) const {
        uint64_t count = 0;
        while (s < chain_end) {
            if (!sector_fits(s) || s >= fat.size() || count > fat.size()) return false;
            out.insert(out.end(), sector(s), sector(s) + sector_size);
            count++;
            s = fat[s];
        }
        return true;
    }

    // Whether the chain from s reads to its end, as `chain` would find. Each sector's answer is
    // kept, so entries that share a chain cost one walk of it in all.
    enum : uint8_t { unknown, walking, sound, broken };
    std::vector<uint8_t> verdict;
    bool chain_sound(uint32_t start) {
        if (verdict.empty()) verdict.assign(fat.size(), unknown);
        std::vector<uint32_t> path;
        uint32_t s = start;
        uint8_t result = sound;
        while (s < chain_end) {
            if (!sector_fits(s) || s >= fat.size()) {
                result = broken;
                break;
            }
            if (verdict[s] == sound || verdict[s] == broken) {
                result = verdict[s];
                break;
            }
            // A sector met again on this walk: the chain loops.
            if (verdict[s] == walking) {
                result = broken;
                break;
            }
            verdict[s] = walking;
            path.push_back(s);
            s = fat[s];
        }
        for (uint32_t p : path) verdict[p] = result;
        return result == sound;
    }

    // The first `size` bytes of the chain from s, which must read to its end.
    bool stream(uint32_t s, uint64_t size, Bytes& out) {
        if (!chain_sound(s)) return false;
        out.reserve(static_cast<std::size_t>(std::min<uint64_t>(size, image.size())));
        while (s < chain_end && out.size() < size) {
            const uint64_t take = std::min<uint64_t>(sector_size, size - out.size());
            out.insert(out.end(), sector(s), sector(s) + take);
            s = fat[s];
        }
        return true;
    }
};

} // namespace

bool compound_streams(const uint8_t* bytes, std::size_t size, Data& data) {
    if (!bytes || size < 512 || std::memcmp(bytes, signature, sizeof signature) != 0) return false;
    const unsigned shift = bytes[0x1E] | bytes[0x1F] << 8;
    const unsigned mini_shift = bytes[0x20] | bytes[0x21] << 8;
    if ((shift != 9 && shift != 12) || mini_shift != 6) return false;
    Reader r;
    r.sector_size = uint64_t{1} << shift;
    r.image.assign(bytes, bytes + size);
    r.image.resize((size + r.sector_size - 1) / r.sector_size * r.sector_size, 0);
    const uint64_t sectors = r.image.size() / r.sector_size;
    const uint8_t* header = r.image.data();

    std::vector<uint32_t> difat;
    for (int i = 0; i < 109; i++) difat.push_back(le32(header + 0x4C + 4 * i));
    uint32_t next = le32(header + 0x44);
    const uint64_t words = r.sector_size / 4;
    for (uint64_t read = 0; next < chain_end && read < sectors; read++) {
        if (!r.sector_fits(next)) return false;
        const uint8_t* s = r.sector(next);
        for (uint64_t w = 0; w + 1 < words; w++) difat.push_back(le32(s + 4 * w));
        next = le32(s + 4 * (words - 1));
    }

    const uint32_t fat_sectors = le32(header + 0x2C);
    // FAT words past the image's own sectors could never be followed: stop there, so a header
    // that repeats one FAT sector many times cannot grow the table beyond the file.
    for (uint64_t j = 0; j < fat_sectors && j < difat.size() && r.fat.size() < sectors; j++) {
        if (!r.sector_fits(difat[j])) return false;
        const uint8_t* s = r.sector(difat[j]);
        for (uint64_t w = 0; w < words; w++) r.fat.push_back(le32(s + 4 * w));
    }

    Bytes directory;
    if (!r.chain(le32(header + 0x30), directory) || directory.size() < 128) return false;
    std::vector<Entry> entries(directory.size() / 128);
    for (std::size_t i = 0; i < entries.size(); i++) {
        const uint8_t* e = directory.data() + 128 * i;
        Entry& entry = entries[i];
        const unsigned name_bytes = e[0x40] | e[0x41] << 8;
        for (unsigned u = 0; u < 32 && 2 * (u + 1) < name_bytes; u++)
            entry.name += static_cast<char16_t>(e[2 * u] | e[2 * u + 1] << 8);
        entry.type = e[0x42];
        entry.left = le32(e + 0x44);
        entry.right = le32(e + 0x48);
        entry.child = le32(e + 0x4C);
        entry.start = le32(e + 0x74);
        entry.size = le32(e + 0x78);
    }
    if (entries[0].type != 5) return false;

    Bytes mini_stream;
    if (!r.chain(entries[0].start, mini_stream)) return false;
    std::vector<uint32_t> mini_fat;
    const uint32_t mini_fat_start = le32(header + 0x3C);
    if (mini_fat_start < chain_end) {
        Bytes raw;
        if (!r.chain(mini_fat_start, raw)) return false;
        for (std::size_t w = 0; w + 4 <= raw.size(); w += 4) mini_fat.push_back(le32(raw.data() + w));
    }
    const uint32_t cutoff = le32(header + 0x38);

    // Streams of a sound file never hold more than its sectors and its mini stream; entries that
    // share one chain could otherwise copy it once per entry. A stream takes only its size from
    // its chain, so an entry of size 0 on a long chain costs nothing.
    const uint64_t byte_budget = 2 * uint64_t{r.image.size()};
    uint64_t bytes_kept = 0;
    std::vector<bool> visited(entries.size(), false);
    std::vector<uint32_t> stack{entries[0].child};
    while (!stack.empty()) {
        const uint32_t index = stack.back();
        stack.pop_back();
        if (index >= entries.size() || visited[index]) continue;
        visited[index] = true;
        const Entry& entry = entries[index];
        stack.push_back(entry.left);
        stack.push_back(entry.right);
        if (entry.type != 2) continue;
        if (bytes_kept + entry.size > byte_budget) return false;
        Bytes gathered;
        if (entry.size < cutoff) {
            uint32_t s = entry.start;
            uint64_t k = 0;
            while (s < chain_end && gathered.size() < entry.size) {
                if (s >= mini_fat.size() || uint64_t{s} * 64 + 64 > mini_stream.size() || k > mini_fat.size())
                    return false;
                gathered.insert(gathered.end(), mini_stream.begin() + uint64_t{s} * 64,
                                mini_stream.begin() + uint64_t{s} * 64 + 64);
                k++;
                s = mini_fat[s];
            }
        } else if (!r.stream(entry.start, entry.size, gathered)) {
            return false;
        }
        if (gathered.size() < entry.size) return false;
        gathered.resize(entry.size);
        gathered.shrink_to_fit();
        bytes_kept += entry.size;
        data.streams[entry.name] = std::make_shared<Bytes>(std::move(gathered));
    }
    static const std::u16string contents = u"CONTENTS";
    return data.streams.count(contents) != 0;
}

} // namespace tv2port
