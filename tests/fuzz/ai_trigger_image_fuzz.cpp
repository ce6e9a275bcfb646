// Saved AI trigger types from outside: a trigger made as the save system's factory makes one loads
// the input; whatever loads keeps its flags 0 or 1, its name within its array and its references
// null unless announced, is hashed, asked its condition and written as a line.
#include <cstring>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "triggers/teamtype.h"

namespace ai_trigger_image_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

void Check_Flag(bool const& flag) {
    unsigned char byte;
    std::memcpy(&byte, &flag, 1);
    Trap_Unless(byte <= 1);
}

void Make_World() {
    static bool made = [] {
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        return true;
    }();
    (void)made;
}

} // namespace ai_trigger_image_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ai_trigger_image_fuzz;
    Make_World();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    auto* loaded = new AITriggerTypeClass(static_cast<char const*>(nullptr));
    HRESULT const result = loaded->Load(&stream);
    Swizzler.Process_Tables();
    Trap_Unless(AITriggerTypes.Count() == 1 && AITriggerTypes[0] == loaded);
    if (SUCCEEDED(result)) {
        Trap_Unless(std::memchr(loaded->IDName, 0, sizeof loaded->IDName) != nullptr);
        Trap_Unless(std::memchr(loaded->Name, 0, sizeof loaded->Name) != nullptr);
        for (bool const* flag : {&loaded->IsEnabled, &loaded->IsForSkirmish, &loaded->IsBaseDefense,
                                 &loaded->IsEasy, &loaded->IsNormal, &loaded->IsDifficult})
            Check_Flag(*flag);
        // Only the loaded itself announced an address, and it is no type of those kinds.
        for (void const* pointer : {static_cast<void const*>(loaded->ConditionObject),
                                    static_cast<void const*>(loaded->FirstTeamType),
                                    static_cast<void const*>(loaded->SecondTeamType)})
            Trap_Unless(pointer == nullptr || pointer == loaded);
        loaded->ConditionObject = nullptr;
        loaded->FirstTeamType = nullptr;
        loaded->SecondTeamType = nullptr;
        CRCEngine crc;
        loaded->Compute_CRC(crc);
        HXINIClass ini;
        loaded->Write_INI(ini);
        loaded->ConditionMet(nullptr, nullptr, false);
        loaded->Record_Success();
        loaded->Record_Failure();
    }
    loaded->ConditionObject = nullptr;
    loaded->FirstTeamType = nullptr;
    loaded->SecondTeamType = nullptr;
    delete loaded;
    Trap_Unless(AITriggerTypes.Count() == 0);
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    using namespace ai_trigger_image_fuzz;
    Make_World();
    FuzzSeeds seeds;
    {
        AITriggerTypeClass plain("AIPLAIN");
        seeds.push_back(tv2test::saved_bytes(plain));
    }
    {
        AITriggerTypeClass full("AIFULL");
        std::strcpy(full.Name, "A full trigger");
        full.ConditionType = 4;
        full.OwnerKind = 1;
        full.OwnerHouse = 2;
        full.Weight = 1e300;
        full.MinWeight = -5;
        full.IsEnabled = true;
        for (int i = 0; i < 32; ++i) full.Comparator[i] = static_cast<unsigned char>(i * 9);
        full.TryCount = 7;
        full.SuccessCount = 9;
        full.FirstTeamType = reinterpret_cast<TeamTypeClass*>(&full);
        seeds.push_back(tv2test::saved_bytes(full));
        full.FirstTeamType = nullptr;
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    ai_trigger_image_fuzz::Make_World();
    std::vector<uint8_t> head;
    {
        AITriggerTypeClass plain("AIPLAIN");
        head = tv2test::saved_bytes(plain);
    }
    // A record has no count: its image followed by bytes no read asks for.
    return {{"sizes: an image and trailing bytes", repeated(head, {0xFF}, base_bytes * size_t(scale))}};
}
