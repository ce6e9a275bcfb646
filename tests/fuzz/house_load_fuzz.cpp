// Saved houses from outside: a house made as the save system's factory makes one loads the input;
// whatever loads keeps its lists, texts and ranges sound, is hashed, and goes again.
#include <cstring>
#include <vector>

#include "files/crc.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace house_load_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

void Make_World() {
    static bool made = [] {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->AttackDelay = 2.0;
        Scen = new ScenarioClass;
        return true;
    }();
    (void)made;
}

// Addresses standing for buildings, tags and houses in the seeds' lists.
alignas(16) unsigned char Elsewhere[64];

std::vector<uint8_t> Saved(HouseClass& house) {
    std::vector<uint8_t> bytes = tv2test::saved_bytes(house);
    return bytes;
}

} // namespace house_load_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace house_load_fuzz;
    Make_World();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    auto* loaded = new HouseClass(nullptr);
    HRESULT const result = loaded->Load(&stream);
    Swizzler.Process_Tables();
    Trap_Unless(std::memchr(loaded->IniName, 0, sizeof loaded->IniName) != nullptr || FAILED(result));
    if (SUCCEEDED(result)) {
        Trap_Unless(loaded->Difficulty >= DIFF_EASY && loaded->Difficulty <= DIFF_HARD);
        Trap_Unless(loaded->Side >= -1 && loaded->Side <= 2);
        Trap_Unless(loaded->CurrentWaypointPath >= -1 &&
                    loaded->CurrentWaypointPath < HouseClass::PATH_COUNT);
        Trap_Unless(loaded->FlagHolder == nullptr && loaded->AIHouse == nullptr);
        Trap_Unless(loaded->UIName[HouseClass::LABEL_LENGTH - 1] == 0);
        Trap_Unless(loaded->ConnectionPoints.Count() == 0);
        CRCEngine crc;
        loaded->Compute_CRC(crc);
    }
    // Only the loaded itself announced an address: an entry can name nothing else, and what it
    // names is not the loaded's to delete.
    for (int i = 0; i < loaded->Tags.Count(); i++)
        Trap_Unless(loaded->Tags[i] == nullptr || static_cast<void*>(loaded->Tags[i]) == loaded);
    loaded->Tags.Clear();
    loaded->Supers.Clear();
    for (WaypointPathClass*& path : loaded->WaypointPaths) path = nullptr;
    delete loaded;
    Trap_Unless(Houses.Count() == 0);
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    using namespace house_load_fuzz;
    Make_World();
    FuzzSeeds seeds;
    {
        HouseClass empty(nullptr);
        seeds.push_back(Saved(empty));
    }
    {
        HouseClass full(nullptr);
        full.Buildings.Add(reinterpret_cast<BuildingClass*>(&Elsewhere[0]));
        full.ConYards.Add(reinterpret_cast<BuildingClass*>(&Elsewhere[16]));
        full.AngerNodes.Add(AngerStruct{reinterpret_cast<HouseClass*>(&Elsewhere[32]), 5});
        full.ScoutNodes.Add(ScoutStruct{reinterpret_cast<HouseClass*>(&Elsewhere[32]), true});
        full.Tags.Add(reinterpret_cast<TagClass*>(&Elsewhere[48]));
        full.Counters[0].Increment(3);
        full.Balance = 900;
        std::strcpy(full.IniName, "DemoHouse");
#if TV2_EDITION_QM
        full.StartingTechnos.Add(new HouseClass::StartingTechnoStruct{nullptr, Cell(4, 5)});
#endif
        seeds.push_back(Saved(full));
        full.Tags.Clear();
    }
    while (Houses.Count() > 0) delete Houses[0];
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    using namespace house_load_fuzz;
    Make_World();
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> head;
    {
        HouseClass empty(nullptr);
        head = Saved(empty);
    }
    // The image and the counters, then a list that claims every entry the bytes can hold.
    std::vector<uint8_t> claim = head;
#if TV2_EDITION_QM
    size_t const tail_ints = 17;
#else
    size_t const tail_ints = 10;
#endif
    claim.resize(claim.size() - tail_ints * 4);
    put32(claim, 0x7FFFFFFF);
    return {{"lists: a count of supers as large as the bytes, then references to the limit",
             repeated(claim, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x08}, n)},
            {"sizes: a house then bytes to the limit", repeated(head, {0x5A}, n)}};
}
