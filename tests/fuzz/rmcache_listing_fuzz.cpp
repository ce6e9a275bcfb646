// The preview cache's clean-up over a folder listing of any names, times and deletion results:
// it never deletes more files than stand above the limit, never a name it was not given, never
// one that leaves the folder, and frees every record it made.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "rmg/mapdialog.h"
#include "tests/fixtures/rmcache_listing.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// A listing this long already costs the clean-up's repeated scan a good share of a second.
constexpr size_t MAX_ENTRIES = 3000;

// Each entry: a flags byte (bit 0: the deletion fails), a name length, the name, then the
// last-access, creation and last-write times as two bytes each (upper half, lower half).
tv2test::CacheListing Listing(const uint8_t* data, size_t size) {
    tv2test::CacheListing listing;
    size_t at = 0;
    while (at + 2 <= size && listing.entries.size() < MAX_ENTRIES) {
        tv2test::CacheEntry e;
        e.deletes = (data[at] & 1) == 0;
        size_t const length = data[at + 1];
        at += 2;
        if (at + length + 6 > size) break;
        e.name.assign(reinterpret_cast<char const*>(data + at), length);
        at += length;
        FILETIME* times[] = {&e.access, &e.creation, &e.write};
        for (FILETIME* t : times) {
            t->dwHighDateTime = data[at];
            t->dwLowDateTime = data[at + 1];
            at += 2;
        }
        listing.entries.push_back(e);
    }
    return listing;
}

std::vector<uint8_t> Entry(std::string const& name, uint8_t access, bool fails = false) {
    std::vector<uint8_t> bytes = {uint8_t(fails ? 1 : 0), uint8_t(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    for (uint8_t b : {access, uint8_t(7), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)}) bytes.push_back(b);
    return bytes;
}

std::vector<uint8_t> Folder(int files, bool fail_first) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < files; i++) {
        std::vector<uint8_t> e =
            Entry(std::to_string(i) + ".mmp", uint8_t(1 + i % 200), fail_first && i == 5);
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    return bytes;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2test::CacheListing listing = Listing(data, size);
    tv2test::Set_Cache_Listing(&listing);
    Clean_Up_RMCache();
    tv2test::Set_Cache_Listing(nullptr);
    // Names as the port cuts them, each to the folder.
    std::multiset<std::string> given;
    for (tv2test::CacheEntry const& e : listing.entries)
        given.insert("rmcache\\" + e.name.substr(0, e.name.find('\0')));
    size_t const above = listing.entries.size() > 70 ? listing.entries.size() - 70 : 0;
    if (listing.deleted.size() > above) std::abort();
    if (listing.open != 0) std::abort();
    for (std::string const& name : listing.deleted) {
        auto found = given.find(name);
        if (found == given.end()) std::abort();
        given.erase(found);
        std::string const rest = name.substr(8);
        if (rest.find_first_of("/\\:") != std::string::npos || rest == "..") std::abort();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(Folder(3, false));
    seeds.push_back(Folder(71, false));
    seeds.push_back(Folder(90, true));
    std::vector<uint8_t> odd = Folder(72, false);
    std::vector<uint8_t> e = Entry("..\\RandMap.Sed", 0);
    odd.insert(odd.end(), e.begin(), e.end());
    seeds.push_back(odd);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::vector<uint8_t> const one = Entry("a.mmp", 3);
    return {
        {"counts: files", repeated({}, one, n)},
        {"sizes: long names", repeated({}, Entry(std::string(255, 'n'), 1), n)},
    };
}
