// Saved object types from outside: a vehicle type, an overlay type, a country and a side loaded
// from one stream. Whatever the stream holds, no pointer of the file survives (models, images,
// frame caches), the names end within their arrays, the flags and enumerations stay in their
// ranges and a country's lists hold only what the fix-ups gave them.
#include <cstring>
#include <vector>

#include "houses/houstype.h"
#include "houses/side.h"
#include "map/overtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/unittype.h"

namespace {

// Taken by reference so that the byte is examined where it was loaded; passing by value would
// first read it as a bool. A byte of 2 traps.
void Check_Flag(bool const& flag) {
    unsigned char byte;
    std::memcpy(&byte, &flag, 1);
    if (byte > 1) __builtin_trap();
}

// Takes the common base, so the vehicle and the overlay go through the same checks. It is meant
// for a type that has been through Load, even a failed one.
void Check_Type(ObjectTypeClass& type) {
    // The loop sees plain pointers, for which sizeof would give the pointer's size, so the length
    // comes from IDNAME_SIZE.
    for (char const* text : {type.IDName, type.ImageName, type.AlphaImageName}) {
        if (std::memchr(text, 0, ObjectTypeClass::IDNAME_SIZE) == nullptr) __builtin_trap();
    }
    if (type.ImageData != nullptr || type.ImageAllocated || type.AlphaImageData != nullptr) __builtin_trap();
    for (VoxelDataStruct const* slot : {&type.BodyVoxel, &type.TurretVoxel, &type.BarrelVoxel}) {
        if (slot->VoxelLibrary != nullptr || slot->MotionLibrary != nullptr) __builtin_trap();
    }
    for (int n = 0; n < ObjectTypeClass::CHARGER_SLOTS; ++n) {
        if (type.ChargerTurrets[n].VoxelLibrary != nullptr || type.ChargerBarrels[n].MotionLibrary != nullptr)
            __builtin_trap();
    }
    // Each cache must be empty in all three respects: no index table, no entries, no archive. The
    // entry put into the vehicle's cache before its load has to be gone as well.
    for (auto const& cache : type.VoxelFrameCaches) {
        if (cache.IndexTable != nullptr || cache.Count() != 0 || cache.Archive != nullptr) __builtin_trap();
    }
    for (bool const* flag : {&type.Bombable, &type.Voxel, &type.Theater, &type.NewTheater,
                             &type.ArcticArtApplied, &type.EntersCellContent}) {
        Check_Flag(*flag);
    }
    if (type.Armor < ARMOR_NONE || type.Armor >= ARMOR_COUNT) __builtin_trap();
    // The accessor is asked too, not just the field: it must not produce an image for a type whose
    // pointers were emptied.
    if (type.Get_Image_Data() != nullptr) __builtin_trap();
    ObjectTypeClass::Clear_Voxel_Indexes();
    // The saved bytes are not compared; the save only has to cope with the loaded state.
    tv2test::MemoryStream out;
    type.Save(&out, FALSE);
}

// The addresses in loaded must be those of the AbstractClass part of each object, because they are
// compared as untyped pointers with no adjustment between base classes.
void Check_Country(HouseTypeClass& country, std::vector<void const*> const& loaded) {
    if (std::memchr(country.IDName, 0, sizeof country.IDName) == nullptr ||
        std::memchr(country.Name, 0, sizeof country.Name) == nullptr ||
        std::memchr(country.UIName, 0, sizeof country.UIName) == nullptr ||
        std::memchr(country.ParentCountry, 0, sizeof country.ParentCountry) == nullptr ||
        std::memchr(country.Suffix, 0, sizeof country.Suffix) == nullptr)
        __builtin_trap();
    for (bool const* flag :
         {&country.Multiplay, &country.MultiplayPassive, &country.WallOwner, &country.SmartAI})
        Check_Flag(*flag);
    // Only the objects of the same stream announce themselves: every other entry is null.
    auto announced = [&](void const* entry) {
        // Compares addresses without following them, so a stale pointer from the stream is caught
        // and not dereferenced. Null passes, and the same object may appear more than once.
        for (void const* object : loaded) {
            if (entry == object) return true;
        }
        return entry == nullptr;
    };
    for (int i = 0; i < country.VeteranUnits.Count(); ++i) {
        if (!announced(country.VeteranUnits[i])) __builtin_trap();
    }
    for (int i = 0; i < country.VeteranInfantry.Count(); ++i) {
        if (!announced(country.VeteranInfantry[i])) __builtin_trap();
    }
    for (int i = 0; i < country.VeteranAircraft.Count(); ++i) {
        if (!announced(country.VeteranAircraft[i])) __builtin_trap();
    }
    if (country.VeteranInfantry.Count() > HouseTypeClass::VETERANS_MAX) __builtin_trap();
    tv2test::MemoryStream out;
    country.Save(&out, FALSE);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Bit 1 loads the vehicle, 2 the overlay, 4 the country, 8 the side, always in that order: 12
    // reads a country and then a side. The remaining bytes are the stream.
    const uint8_t mode = data[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        UnitTypeClass unit("FuzzedUnit");
        OverlayTypeClass overlay("FuzzedWall");
        // Gives the vehicle a filled cache before the load, so the check can tell an emptied cache
        // from one that never held anything. Without bit 1 the entry stays, which is why the
        // vehicle is checked only when it was loaded. The entry is static, so its address outlives
        // each run's vehicle.
        static StaticBufferClass::Entry entry;
        unit.VoxelFrameCaches[2].Add_Index(5, &entry);
        HouseTypeClass country("FuzzedLand");
        SideClass side("FuzzedSide");
        // Results are ignored on purpose: a load that stops halfway must leave an object that
        // passes the same checks.
        if ((mode & 1) != 0) unit.Load(&stream);
        if ((mode & 2) != 0) overlay.Load(&stream);
        if ((mode & 4) != 0) country.Load(&stream);
        if ((mode & 8) != 0) side.Load(&stream);
        // Runs after the last load, so a country's lists can be matched with any object of the
        // stream, and before the checks, which expect matched or null entries.
        Swizzler.Process_Tables();
        // A load empties the type's own pointers before it reads, whether or not it succeeds.
        if ((mode & 1) != 0) Check_Type(unit);
        if ((mode & 2) != 0) Check_Type(overlay);
        // The swizzle manager hands out the address each object announced itself under.
        if ((mode & 4) != 0)
            Check_Country(country, {static_cast<AbstractClass const*>(&unit),
                                    static_cast<AbstractClass const*>(&overlay),
                                    static_cast<AbstractClass const*>(&country),
                                    static_cast<AbstractClass const*>(&side)});
        if ((mode & 8) != 0) {
            if (side.Houses.Count() > SideClass::COUNTRIES_MAX) __builtin_trap();
            tv2test::MemoryStream out;
            side.Save(&out, FALSE);
        }
    }
    // Requests and registrations outlast the block above, whose objects are gone by now; clearing
    // both keeps one input from affecting the next.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    UnitTypeClass unit("HTNK");
    unit.TurretCount = 3;
    unit.Voxel = true;
    std::strcpy(unit.ImageName, "HTNKART");
    std::strcpy(unit.AlphaImageName, "GLOW");
    unit.Armor = ARMOR_HEAVY;
    // Pointers as a game in progress holds them: the load must let none through.
    unit.BodyVoxel.VoxelLibrary = reinterpret_cast<VoxelLibrary*>(&unit);
    // Like the body's library, this is the vehicle's own address under another type: it only needs
    // to be non-null in the saved bytes.
    unit.ChargerTurrets[1].MotionLibrary = reinterpret_cast<MotionLibrary*>(&unit);
    static StaticBufferClass::Entry entry;
    unit.VoxelFrameCaches[0].Add_Index(9, &entry);
    std::vector<uint8_t> const unit_bytes = tv2test::saved_bytes(unit);
    // The bytes are already taken, so the false pointers go before anything else, the destructor
    // included, can meet them.
    unit.BodyVoxel.VoxelLibrary = nullptr;
    unit.ChargerTurrets[1].MotionLibrary = nullptr;
    OverlayTypeClass overlay("WALL");
    overlay.NewTheater = true;
    std::vector<uint8_t> const overlay_bytes = tv2test::saved_bytes(overlay);

    std::vector<uint8_t> one{1};
    one.insert(one.end(), unit_bytes.begin(), unit_bytes.end());
    seeds.push_back(one);
    // 3 is 1 + 2: the vehicle's record has to come first, as the loads read it first.
    std::vector<uint8_t> both{3};
    both.insert(both.end(), unit_bytes.begin(), unit_bytes.end());
    both.insert(both.end(), overlay_bytes.begin(), overlay_bytes.end());
    seeds.push_back(both);
    std::vector<uint8_t> second{2};
    second.insert(second.end(), overlay_bytes.begin(), overlay_bytes.end());
    seeds.push_back(second);

    HouseTypeClass country("ALBA");
    std::strcpy(country.Suffix, "ALB");
    // The same vehicle twice, and this seed carries no vehicle record: both entries refer to
    // something the stream does not hold.
    country.VeteranUnits.Add(&unit);
    country.VeteranUnits.Add(&unit);
    std::vector<uint8_t> const country_bytes = tv2test::saved_bytes(country);
    SideClass side("NORTH");
    for (int index : {0, 3, 1}) side.Houses.Add(index);
    std::vector<uint8_t> const side_bytes = tv2test::saved_bytes(side);
    // 12 is 4 + 8, a country followed by a side.
    std::vector<uint8_t> lands{12};
    lands.insert(lands.end(), country_bytes.begin(), country_bytes.end());
    lands.insert(lands.end(), side_bytes.begin(), side_bytes.end());
    seeds.push_back(lands);
    return seeds;
}

// Starts from the second seed, mode 3 with a vehicle and an overlay, picked by its position: a
// seed inserted before it would change what is measured here.
FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // The records have fixed sizes: what follows them must stay unread.
    std::vector<uint8_t> both = tv2_fuzz_seeds()[1];
    return {
        {"sizes: both records, then bytes to the limit", repeated(both, {0x5A}, base_bytes * size_t(scale))}};
}
