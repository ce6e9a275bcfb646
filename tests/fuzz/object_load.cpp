// Saved objects from outside: the loads of a waypoint path, a test type record and a test map
// object from one stream, then the pointer matching. Whatever the stream holds, the loaded
// things must stay usable: bounded names, a walkable path, 0/1 flags, in-range enumerations.
#include <cstring>
#include <vector>

#include "files/crc.h"
#include "objects/waypoint.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "tests/engine/objects/saved_things.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The walk gives up after Count() + 1 steps, so a path whose links form a loop still ends: with 4
// waypoints the body runs at most 5 times.
void Check_Path(WaypointPathClass& path) {
    if (path.Count() < 0) __builtin_trap();
    int steps = 0;
    for (WaypointClass* at = path.Get_Waypoint(0); at != nullptr && steps <= path.Count(); steps++) {
        at = path.Get_Next_Waypoint(at);
    }
    // Adding first gives the delete a last waypoint to work on even when the load left the path
    // empty. No result is compared from here on; the edits, the CRC and the save only have to get
    // through whatever state was loaded.
    path.Add_Waypoint(Coord(300, -10, 0));
    path.Select_Waypoint(Coord(300, -10, 0));
    path.Delete_Waypoint(path.Count() - 1);
    CRCEngine crc;
    path.Compute_CRC(crc);
    tv2test::MemoryStream out;
    path.Save(&out, FALSE);
}

void Check_Type(TestType& type) {
    // Searching the whole array and no further finds a missing terminator without reading past the
    // field, as strlen would.
    if (std::memchr(type.IDName, 0, sizeof type.IDName) == nullptr) __builtin_trap();
    if (std::memchr(type.UIName, 0, sizeof type.UIName) == nullptr) __builtin_trap();
    if (std::memchr(type.Name, 0, sizeof type.Name) == nullptr) __builtin_trap();
    if (type.UINameText == nullptr) __builtin_trap();
    // The raw byte is copied out, so a stored 2 is seen as 2. A bool holding anything but 0 or 1
    // can't be relied on to show it when read as a bool.
    unsigned char dirty;
    std::memcpy(&dirty, &type.Dirty, 1);
    if (dirty > 1) __builtin_trap();
    CRCEngine crc;
    type.Compute_CRC(crc);
}

void Check_Object(TestObject& object) {
    unsigned char flags[3];
    std::memcpy(&flags[0], &object.IsAlive, 1);
    std::memcpy(&flags[1], &object.IsInLogic, 1);
    std::memcpy(&flags[2], &object.IsOnMap, 1);
    for (unsigned char flag : flags) {
        if (flag > 1) __builtin_trap();
    }
    // LAYER_NONE is a legal value, LAYER_COUNT is one past the last.
    if (object.LastLayer < LAYER_NONE || object.LastLayer >= LAYER_COUNT) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs the installation once per process, before the first load, and
    // yields true whatever the call returns.
    static bool installed = (Install_Saved_Maps(&OBJECTS_TEST_MAPS), true);
    (void)installed;
    if (size == 0) return 0;
    // Bit 1 loads the path, bit 2 the type, bit 4 the object, in that order from one stream: 5
    // reads a path and then an object. Things not loaded keep their constructed state and are
    // checked as well.
    const uint8_t mode = data[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        WaypointPathClass path(12);
        TestType type("Fuzzed");
        TestObject object;
        if ((mode & 1) != 0) path.Load(&stream);
        if ((mode & 2) != 0) type.Load(&stream);
        // Only a successful load hands its two pointers to the matching. The results of the other
        // two loads are ignored, since their checks must hold after a failed load too.
        if ((mode & 4) != 0 && SUCCEEDED(object.Load(&stream))) {
            Swizzle_Saved(&object, object.NextObject);
            Swizzle_Saved(&object, object.AttachedTag);
        }
        // Matching waits until every load has run and happens while the three objects are still
        // alive.
        Swizzler.Process_Tables();
        Check_Path(path);
        Check_Type(type);
        Check_Object(object);
    }
    // The swizzler is shared by all inputs. Entries left here would carry the addresses of
    // destroyed locals into the next run.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    WaypointPathClass path(12);
    // A mode byte alone: the path load meets an empty stream.
    seeds.push_back(std::vector<uint8_t>{1});
    for (int i = 0; i < 4; i++) {
        path.Add_Waypoint(Coord(i * 300, i * 700, i));
        std::vector<uint8_t> seed{1};
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(path);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        seeds.push_back(seed);
    }
    path.Select_Waypoint(Coord(300, 700, 0));
    TestType type("E1");
    std::strcpy(type.Name, "Light Infantry");
    std::strcpy(type.UIName, "Name:E1");
    TestObject object;
    object.NextObject = &object;
    // 7 is 1 + 2 + 4, so the records must follow in the order the loads read them: path, type,
    // object.
    std::vector<uint8_t> all{7};
    for (std::vector<uint8_t> const& bytes :
         {tv2test::saved_bytes(path), tv2test::saved_bytes(type), tv2test::saved_bytes(object)}) {
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    seeds.push_back(all);
    std::vector<uint8_t> named{2};
    std::vector<uint8_t> const bytes = tv2test::saved_bytes(type);
    named.insert(named.end(), bytes.begin(), bytes.end());
    seeds.push_back(named);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A saved path ends in its count; the waypoints follow it.
    WaypointPathClass empty(12);
    const std::vector<uint8_t> none = tv2test::saved_bytes(empty);
    WaypointPathClass one(12);
    one.Add_Waypoint(Coord(300, 700, 0));
    const std::vector<uint8_t> single = tv2test::saved_bytes(one);
    // The size of one saved waypoint is measured, not assumed: a path of one less an empty path.
    // Were they 52 and 40 bytes, a waypoint would take the last 12.
    const size_t point = single.size() - none.size();
    const std::vector<uint8_t> unit(single.end() - std::ptrdiff_t(point), single.end());
    const size_t count = (n - none.size()) / point;
    auto path = [&](uint8_t mode, uint32_t claimed) {
        std::vector<uint8_t> bytes{mode};
        // The four bytes dropped are the saved count; the claimed count takes their place,
        // whatever number of waypoints really follows.
        bytes.insert(bytes.end(), none.begin(), none.end() - 4);
        put32(bytes, claimed);
        for (size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), unit.begin(), unit.end());
        return bytes;
    };
    return {{"counts: a waypoint count far past its waypoints", path(1, 0x7FFFFFFF)},
            {"counts: as many waypoints as the bytes hold", path(1, uint32_t(count))},
            {"counts: a full path before a type and an object", path(7, uint32_t(count))}};
}
