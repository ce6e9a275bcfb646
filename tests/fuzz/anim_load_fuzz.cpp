// Animations from outside: an art section read into an animation type, and saved animation types
// and animations loaded from one stream. Whatever the input, the random rates stay ordered, the
// layers in range, no pointer of the file survives the load but one to the type it names, and a
// loaded animation plays and draws nothing it cannot.
#include <cstring>
#include <string>
#include <vector>

#include "effects/anim.h"
#include "effects/animtype.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    if (Rule == nullptr) Rule = new RulesClass;
    if ((mode & 4) != 0) {
        // The rest is an art file: every type it lists reads its section.
        HXINIClass& art = ArtINI;
        art.Clear();
        BufferStraw straw(data + 1, int(size - 1));
        art.Load(straw, false);
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make("FUZZANIM");
        for (int i = 0; i < AnimTypes.Count(); ++i) AnimTypes[i]->Read_INI(art);
        for (int i = 0; i < AnimTypes.Count(); ++i) Check_Type(*AnimTypes[i], true);
        (void)type;
        // The types the keys named go with them, as a rules reset deletes them.
        while (AnimTypes.Count() > 0) delete AnimTypes[AnimTypes.Count() - 1];
        while (OverlayTypes.Count() > 0) delete OverlayTypes[OverlayTypes.Count() - 1];
        while (Warheads.Count() > 0) delete Warheads[Warheads.Count() - 1];
        art.Clear();
        return 0;
    }
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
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
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    std::vector<uint8_t> both = tv2_fuzz_seeds()[2];
    std::vector<uint8_t> art{4};
    std::string const section = "[FUZZANIM]\r\nNext=N\r\n";
    return {
        {"sizes: both records, then bytes to the limit", repeated(both, {0x5A}, base_bytes * size_t(scale))},
        {"sections: one art section after another",
         repeated(art, std::vector<uint8_t>(section.begin(), section.end()), base_bytes * size_t(scale))}};
}
