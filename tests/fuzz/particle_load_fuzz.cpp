// Particles from outside: a rules text read as particle and system type sections (colour lists,
// vectors, names of follow-ups and held types), and saved particle types, system types, particles
// and systems loaded from one stream. Whatever the input, indexes and behaviours stay in range, a
// system holds only its own particles, each once, and every loaded record is freed without fault.
#include <cstring>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace particle_load_fuzz {

// Tests what the types hold once their sections are read. Both NextParticle and HoldsWhat are
// indexes into ParticleTypes, with -1 allowed for none, so the system types are measured against
// the particle types' count too.
void Check_Types() {
    for (int i = 0; i < ParticleTypes.Count(); ++i) {
        ParticleTypeClass const& type = *ParticleTypes[i];
        if (type.NextParticle < -1 || type.NextParticle >= ParticleTypes.Count()) __builtin_trap();
        if (type.BehavesLike < PARTICLE_BEHAVIOR_NONE || type.BehavesLike > PARTICLE_BEHAVIOR_WEAKGAS)
            __builtin_trap();
        if (type.ColorList.Count() < 0 || type.ColorList.Count() > 512) __builtin_trap();
        // A zero must lie inside the array itself, or reading the name as a string would run past
        // its end.
        if (std::memchr(type.IDName, 0, sizeof type.IDName) == nullptr) __builtin_trap();
    }
    for (int i = 0; i < ParticleSystemTypes.Count(); ++i) {
        ParticleSystemTypeClass const& type = *ParticleSystemTypes[i];
        if (type.HoldsWhat < -1 || type.HoldsWhat >= ParticleTypes.Count()) __builtin_trap();
        if (type.BehavesLike < PSYSTEM_BEHAVIOR_NONE || type.BehavesLike > PSYSTEM_BEHAVIOR_RAILGUN)
            __builtin_trap();
    }
}

// Deletes from the end of each global list until it is empty, which relies on every destructor
// taking its object off the list; one that did not would leave the loop on a freed pointer.
// Systems and particles go before the types they refer to.
void Free_All() {
    while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
    while (Particles.Count() > 0) delete Particles[Particles.Count() - 1];
    while (ParticleSystemTypes.Count() > 0) delete ParticleSystemTypes[ParticleSystemTypes.Count() - 1];
    while (ParticleTypes.Count() > 0) delete ParticleTypes[ParticleTypes.Count() - 1];
    while (Warheads.Count() > 0) delete Warheads[Warheads.Count() - 1];
}

// Loads five records over freshly made objects, resolves their links, checks them and frees
// everything. The order in records must be the order tv2_fuzz_seeds writes, because the stream is
// read straight through.
void Load_Records(tv2test::MemoryStream& stream) {
    ParticleTypeClass* ptype = new ParticleTypeClass("FUZZPART");
    ParticleSystemTypeClass* stype = new ParticleSystemTypeClass("FUZZSYS");
    ParticleClass* first = new ParticleClass();
    ParticleClass* second = new ParticleClass();
    ParticleSystemClass* system = new ParticleSystemClass();
    AbstractClass* const records[] = {ptype, stype, first, second, system};
    for (AbstractClass* record : records) {
        // The first failure ends the loading. The remaining objects stay as constructed and still
        // go through the checks, the checksum and the freeing.
        if (FAILED(record->Load(&stream))) break;
    }
    // Runs after the loading because the records refer to each other in both directions: a
    // particle names its system, and the system lists its particles.
    Swizzler.Process_Tables();
    ParticleSystemClass::Post_Load_Game();
    for (ParticleClass const* p : {first, second}) {
        // A link may be null or lead to the one object of that kind made here; anything else was
        // not resolved properly.
        if (p->Type != nullptr && p->Type != ptype) __builtin_trap();
        if (p->System != nullptr && p->System != system) __builtin_trap();
    }
    if (system->Type != nullptr && system->Type != stype) __builtin_trap();
    // Each listed particle must be one of the two and name this system in return. The inner loop
    // rejects repeats, so a list of three traps at its third entry at the latest.
    for (int i = 0; i < system->ParticleList.Count(); ++i) {
        ParticleClass const* p = system->ParticleList[i];
        if ((p != first && p != second) || p->System != system) __builtin_trap();
        for (int j = 0; j < i; ++j)
            if (system->ParticleList[j] == p) __builtin_trap();
    }
    if (ptype->BehavesLike < PARTICLE_BEHAVIOR_NONE || ptype->BehavesLike > PARTICLE_BEHAVIOR_WEAKGAS)
        __builtin_trap();
    // The sums are not compared; computing them makes each record read its loaded fields.
    for (AbstractClass* record : records) {
        CRCEngine crc;
        record->Compute_CRC(crc);
    }
    Free_All();
}

} // namespace particle_load_fuzz

// Bit 0 of the first byte picks the path: set for a rules text, clear for saved records. The
// remaining bytes are that path's data, and an empty input has no mode to read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace particle_load_fuzz;
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    // Made once and kept for later inputs; Free_All does not touch it.
    if (Rule == nullptr) Rule = new RulesClass;
    if ((mode & 1) != 0) {
        HXINIClass rules;
        if (size > 1) {
            // A straw over no bytes would read as one of unknown length.
            BufferStraw straw(data + 1, int(size - 1));
            rules.Load(straw, false);
        }
        for (char const* list : {"Particles", "ParticleSystems"}) {
            // At most 64 entries are taken from each list, which bounds the work for one input.
            int const count = rules.Entry_Count(list);
            for (int i = 0; i < count && i < 64; ++i) {
                char name[128];
                rules.Get_String(list, rules.Get_Entry(list, i), "", name, sizeof name);
                if (list[8] == '\0')
                    ParticleTypeClass::Find_Or_Make(name);
                else
                    ParticleSystemTypeClass::Find_Or_Make(name);
            }
        }
        // Made whatever the lists say, so a text that has only these two sections is still read.
        ParticleTypeClass::Find_Or_Make("FUZZPART");
        ParticleSystemTypeClass::Find_Or_Make("FUZZSYS");
        // Types the keys make read their sections too, as the rules read them.
        for (int i = 0; i < ParticleTypes.Count(); ++i) ParticleTypes[i]->Read_INI(rules);
        for (int i = 0; i < ParticleSystemTypes.Count(); ++i) ParticleSystemTypes[i]->Read_INI(rules);
        // Checked after all the reading, since an index is only in range against the final count
        // of types.
        Check_Types();
        for (int i = 0; i < ParticleTypes.Count(); ++i) {
            CRCEngine crc;
            ParticleTypes[i]->Compute_CRC(crc);
        }
        // Empties the lists, so the next input's type indexes start from zero again.
        Free_All();
        return 0;
    }
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    Load_Records(stream);
    // Load_Records has already deleted its objects, so whatever is still held here would refer to
    // freed memory during the next input.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // Covers a follow-up that is not in the list, DNEXTPART, and a colour list whose last entry
    // breaks off after two numbers.
    std::string const rules =
        "[Particles]\r\n0=FUZZPART\r\n1=FUZZSPARK\r\n[ParticleSystems]\r\n0=FUZZSYS\r\n"
        "[FUZZPART]\r\nMaxEC=20\r\nNextParticle=DNEXTPART\r\nBehavesLike=Gas\r\nWarhead=DWH\r\n"
        "[FUZZSPARK]\r\nColorList=(255,128,0),(0,0,255),(9,9\r\nBehavesLike=Spark\r\n"
        "[FUZZSYS]\r\nHoldsWhat=FUZZSPARK\r\nBehavesLike=Spark\r\nSpawnDirection=1.5,-2,3\r\n";
    // The leading 1 selects the rules path; the records seed below starts with 0 for the other
    // one.
    std::vector<uint8_t> text{1};
    text.insert(text.end(), rules.begin(), rules.end());
    seeds.push_back(text);

    if (Rule == nullptr) Rule = new RulesClass;
    ParticleTypeClass* ptype = new ParticleTypeClass("DSEEDPART");
    ptype->ColorList.Add(RGBClass(255, 128, 0));
    ptype->ColorList.Add(RGBClass(0, 0, 255));
    ptype->BehavesLike = PARTICLE_BEHAVIOR_SPARK;
    ParticleSystemTypeClass* stype = new ParticleSystemTypeClass("DSEEDSYS");
    ParticleSystemClass* system = new ParticleSystemClass();
    ParticleClass* first = new ParticleClass();
    ParticleClass* second = new ParticleClass();
    // Links each particle and the system both ways, as the checks in Load_Records demand.
    for (ParticleClass* p : {first, second}) {
        p->Type = ptype;
        p->System = system;
        system->ParticleList.Add(p);
    }
    system->Type = stype;
    std::vector<uint8_t> records{0};
    AbstractClass* const saved[] = {ptype, stype, first, second, system};
    // The order must stay that of the records array in Load_Records.
    for (AbstractClass* record : saved) {
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(*record);
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    seeds.push_back(records);
    // Frees the seed objects once their bytes are copied, so they do not remain in the global
    // lists.
    particle_load_fuzz::Free_All();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // Takes the last seed, so the records must stay the one pushed last in tv2_fuzz_seeds.
    std::vector<uint8_t> records = tv2_fuzz_seeds().back();
    std::vector<uint8_t> text{1};
    // Every repeat has the same section name, so this grows one section that is met again and
    // again.
    std::string const section = "[FUZZPART]\r\nColorList=(1,2,3),(4,5,6)\r\nNextParticle=N\r\n";
    return {
        {"records: every particle record, then bytes to the limit",
         repeated(records, {0x5A}, base_bytes * size_t(scale))},
        {"sections: one particle section after another",
         repeated(text, std::vector<uint8_t>(section.begin(), section.end()), base_bytes * size_t(scale))}};
}
