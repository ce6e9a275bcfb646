// Effects from outside: an art section read into an animation type and the same text read as the
// particle and system types' sections; saved animation types and animations loaded from one
// stream, and the other saved effect records (particle and system types, particles, systems,
// light sources, alpha light images, searchlights) from another. Whatever the input, the random
// rates stay ordered, the layers and behaviours in range, no pointer of the file survives the load
// but one to a thing of its field's kind, and every loaded record is freed without fault.
#include <cstring>
#include <string>
#include <vector>

#include "effects/alphashp.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/crc.h"
#include "combat/warhead.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Reading a section orders the random rates; a saved record may hold them either way, which the
// rate pick ignores.
void Check_Type(AnimTypeClass const& type, bool read) {
    if (read && type.RandomRate.Min > type.RandomRate.Max) __builtin_trap();
    if (type.Layer < LAYER_NONE || type.Layer >= LAYER_COUNT) __builtin_trap();
    if (type.Rate < 0) __builtin_trap();
    if (std::memchr(type.IDName, 0, sizeof type.IDName) == nullptr) __builtin_trap();
    if (type.ImageData != nullptr && !type.ImageAllocated) {
        // Only the cache can have given it; nothing here serves one.
        __builtin_trap();
    }
}

// The only object the stream can announce is the type loaded before the animation.
void Check_Anim(AnimClass& anim, AnimTypeClass const* loaded) {
    if ((anim.Type != nullptr && anim.Type != loaded) || anim.OwnerObject != nullptr ||
        anim.OwnerHouse != nullptr || anim.AttachedBullet != nullptr || anim.CustomDrawer != nullptr)
        __builtin_trap();
    if (anim.Delay < 0 || anim.Rate < 0 || (anim.Step != 1 && anim.Step != -1)) __builtin_trap();
    if (std::memchr(anim.PaletteName, 0, sizeof anim.PaletteName) == nullptr) __builtin_trap();
}

void Check_Particle_Types() {
    for (int i = 0; i < ParticleTypes.Count(); ++i) {
        ParticleTypeClass const& type = *ParticleTypes[i];
        if (type.NextParticle < -1 || type.NextParticle >= ParticleTypes.Count()) __builtin_trap();
        if (type.BehavesLike < PARTICLE_BEHAVIOR_NONE || type.BehavesLike > PARTICLE_BEHAVIOR_WEAKGAS)
            __builtin_trap();
    }
    for (int i = 0; i < ParticleSystemTypes.Count(); ++i) {
        ParticleSystemTypeClass const& type = *ParticleSystemTypes[i];
        if (type.HoldsWhat < -1 || type.HoldsWhat >= ParticleTypes.Count()) __builtin_trap();
        if (type.BehavesLike < PSYSTEM_BEHAVIOR_NONE || type.BehavesLike > PSYSTEM_BEHAVIOR_RAILGUN)
            __builtin_trap();
    }
}

void Free_Particle_Types() {
    while (ParticleSystemTypes.Count() > 0) delete ParticleSystemTypes[ParticleSystemTypes.Count() - 1];
    while (ParticleTypes.Count() > 0) delete ParticleTypes[ParticleTypes.Count() - 1];
}

// Every other saved effect record, in turn, from one stream; each load may fail.
void Load_Effect_Records(tv2test::MemoryStream& stream) {
    ParticleTypeClass* ptype = new ParticleTypeClass("FUZZPART");
    ParticleSystemTypeClass* stype = new ParticleSystemTypeClass("FUZZSYS");
    ParticleClass* particle = new ParticleClass();
    ParticleSystemClass* system = new ParticleSystemClass();
    LightSourceClass* light = new LightSourceClass();
    AlphaShapeClass* image = new AlphaShapeClass();
    BuildingLightClass* searchlight = new BuildingLightClass();
    AbstractClass* const records[] = {ptype, stype, particle, system, light, image, searchlight};
    for (AbstractClass* record : records) record->Load(&stream);
    Swizzler.Process_Tables();
    ParticleSystemClass::Post_Load_Game();
    BuildingLightClass::Post_Load_Game();
    AlphaShapeClass::Post_Load_Game();
    if (particle->Type != nullptr && particle->Type != ptype) __builtin_trap();
    for (int i = 0; i < system->ParticleList.Count(); ++i) {
        if (system->ParticleList[i] != particle) __builtin_trap();
    }
    if (ptype->BehavesLike < PARTICLE_BEHAVIOR_NONE || ptype->BehavesLike > PARTICLE_BEHAVIOR_WEAKGAS)
        __builtin_trap();
    if (searchlight->Behavior < LIGHT_BEHAVIOR_NONE || searchlight->Behavior >= LIGHT_BEHAVIOR_COUNT)
        __builtin_trap();
    for (AbstractClass* record : records) {
        CRCEngine crc;
        record->Compute_CRC(crc);
    }
    // The system frees the particles it holds; what is left goes after it.
    while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
    while (Particles.Count() > 0) delete Particles[Particles.Count() - 1];
    while (BuildingLights.Count() > 0) delete BuildingLights[BuildingLights.Count() - 1];
    while (AlphaShapes.Count() > 0) delete AlphaShapes[AlphaShapes.Count() - 1];
    while (LightSources.Count() > 0) delete LightSources[LightSources.Count() - 1];
    Free_Particle_Types();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    if (Rule == nullptr) Rule = new RulesClass;
    if ((mode & 4) != 0) {
        // The rest is an art file: every type it lists reads its section.
        HXINIClass& art = ArtINI;
        art.Clear();
        if (size > 1) {
            // A straw over no bytes would read as one of unknown length.
            BufferStraw straw(data + 1, int(size - 1));
            art.Load(straw, false);
        }
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make("FUZZANIM");
        for (int i = 0; i < AnimTypes.Count(); ++i) AnimTypes[i]->Read_INI(art);
        for (int i = 0; i < AnimTypes.Count(); ++i) Check_Type(*AnimTypes[i], true);
        (void)type;
        // The same text as the particle and system types' sections.
        ParticleTypeClass::Find_Or_Make("FUZZPART");
        ParticleSystemTypeClass::Find_Or_Make("FUZZSYS");
        for (int i = 0; i < ParticleTypes.Count(); ++i) ParticleTypes[i]->Read_INI(art);
        for (int i = 0; i < ParticleSystemTypes.Count(); ++i) ParticleSystemTypes[i]->Read_INI(art);
        Check_Particle_Types();
        Free_Particle_Types();
        // The types the keys named go with them, as a rules reset deletes them.
        while (AnimTypes.Count() > 0) delete AnimTypes[AnimTypes.Count() - 1];
        while (OverlayTypes.Count() > 0) delete OverlayTypes[OverlayTypes.Count() - 1];
        while (Warheads.Count() > 0) delete Warheads[Warheads.Count() - 1];
        art.Clear();
        return 0;
    }
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    if ((mode & 8) != 0) {
        Load_Effect_Records(stream);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        return 0;
    }
    {
        AnimTypeClass* type = new AnimTypeClass("FUZZTYPE");
        AnimClass* anim = new AnimClass();
        if ((mode & 1) != 0) type->Load(&stream);
        if ((mode & 2) != 0) anim->Load(&stream);
        Swizzler.Process_Tables();
        // The game's load ends with this pass, which keeps only pointers to things of their
        // field's kind.
        AnimClass::Post_Load_Game();
        if ((mode & 1) != 0) Check_Type(*type, false);
        if ((mode & 2) != 0) Check_Anim(*anim, (mode & 1) != 0 ? type : nullptr);
        delete anim;
        while (AnimTypes.Count() > 0) delete AnimTypes[AnimTypes.Count() - 1];
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::string const art = "[Animations]\r\n0=FUZZANIM\r\n[FUZZANIM]\r\nRate=30\r\nRandomRate=20,10\r\nNext="
                            "DNEXT\r\nLayer=Ground\r\n"
                            "Shadow=yes\r\nEnd=10\r\nLoopEnd=12\r\nWarhead=DWH\r\nVerditeSpawnType="
                            "DOVL\r\nRandomLoopDelay=4,9\r\n"
                            "Damage=0.25\r\nTranslucency=50\r\n[DNEXT]\r\nRate=-3\r\nNext=none\r\n";
    std::vector<uint8_t> text{4};
    text.insert(text.end(), art.begin(), art.end());
    seeds.push_back(text);

    if (Rule == nullptr) Rule = new RulesClass;
    AnimTypeClass* type = new AnimTypeClass("DSEED");
    type->Next = AnimTypeClass::Find_Or_Make("DSEEDNEXT");
    type->RandomRate = {45, 90};
    type->Layer = LAYER_SURFACE;
    std::vector<uint8_t> const type_bytes = tv2test::saved_bytes(*type);
    AnimClass* anim = new AnimClass(type, Coord(300, 400, 0), 2, 3);
    anim->Stage = 3;
    anim->DamageAccumulator = 0.5;
    std::vector<uint8_t> const anim_bytes = tv2test::saved_bytes(*anim);
    delete anim;
    while (AnimTypes.Count() > 0) delete AnimTypes[AnimTypes.Count() - 1];

    std::vector<uint8_t> one{1};
    one.insert(one.end(), type_bytes.begin(), type_bytes.end());
    seeds.push_back(one);
    std::vector<uint8_t> both{3};
    both.insert(both.end(), type_bytes.begin(), type_bytes.end());
    both.insert(both.end(), anim_bytes.begin(), anim_bytes.end());
    seeds.push_back(both);
    std::vector<uint8_t> second{2};
    second.insert(second.end(), anim_bytes.begin(), anim_bytes.end());
    seeds.push_back(second);

    // Every other effect record once, in the order the loads take them, pointing at each other.
    std::string const rules = "[FUZZPART]\r\nMaxEC=20\r\nNextParticle=DNEXTPART\r\nBehavesLike=Gas\r\n"
                              "Warhead=DWH\r\n[FUZZSYS]\r\nHoldsWhat=FUZZPART\r\nBehavesLike=Spark\r\n";
    std::vector<uint8_t> sections{4};
    sections.insert(sections.end(), rules.begin(), rules.end());
    seeds.push_back(sections);
    ParticleTypeClass* ptype = new ParticleTypeClass("DSEEDPART");
    ptype->ColorList.Add(RGBClass(255, 128, 0));
    ptype->ColorList.Add(RGBClass(0, 0, 255));
    ptype->BehavesLike = PARTICLE_BEHAVIOR_SPARK;
    ParticleSystemTypeClass* stype = new ParticleSystemTypeClass("DSEEDSYS");
    ParticleSystemClass* system = new ParticleSystemClass();
    ParticleClass* particle = new ParticleClass();
    particle->Type = ptype;
    particle->System = system;
    system->Type = stype;
    system->ParticleList.Add(particle);
    system->Owner = particle;
    LightSourceClass* light = new LightSourceClass(Coord(512, 768, 0), 1024, 500, 100, 200, 300);
    AlphaShapeClass* image = new AlphaShapeClass();
    image->Owner = system;
    image->Width = 60;
    BuildingLightClass* searchlight = new BuildingLightClass();
    searchlight->Target = particle;
    searchlight->Behavior = LIGHT_BEHAVIOR_FOLLOW;
    std::vector<uint8_t> records{8};
    AbstractClass* const saved[] = {ptype, stype, particle, system, light, image, searchlight};
    for (AbstractClass* record : saved) {
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(*record);
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    seeds.push_back(records);
    system->ParticleList.Clear();
    system->Owner = nullptr;
    for (AbstractClass* record : {static_cast<AbstractClass*>(searchlight),
                                  static_cast<AbstractClass*>(image), static_cast<AbstractClass*>(light),
                                  static_cast<AbstractClass*>(particle), static_cast<AbstractClass*>(system)})
        delete record;
    Free_Particle_Types();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    std::vector<uint8_t> both = tv2_fuzz_seeds()[2];
    std::vector<uint8_t> records = tv2_fuzz_seeds().back();
    std::vector<uint8_t> art{4};
    std::string const section = "[FUZZANIM]\r\nNext=N\r\n";
    return {
        {"sizes: both records, then bytes to the limit", repeated(both, {0x5A}, base_bytes * size_t(scale))},
        {"records: every effect record, then bytes to the limit",
         repeated(records, {0x5A}, base_bytes * size_t(scale))},
        {"sections: one art section after another",
         repeated(art, std::vector<uint8_t>(section.begin(), section.end()), base_bytes * size_t(scale))}};
}
