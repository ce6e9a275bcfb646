// The storm's, the nuke flash's and the dominator's saved record from outside. Whatever the input
// the load either succeeds or leaves the effects at rest; the phases stay in range, and no pointer
// of the file survives but to a thing the load announced.
#include <cstring>
#include <vector>

#include "effects/anim.h"
#include "effects/ionstorm.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

#if TV2_EDITION_QM
int& FlashStatus = NukeFlash::Status;
int& Deferment = LightningStorm::Deferment;
DynamicVectorClass<AnimClass const*>* const Lists[] = {
    &LightningStorm::CloudsManifesting, &LightningStorm::CloudsPresent, &LightningStorm::BoltsPresent};
HouseClass*& Owner = LightningStorm::Owner;
#else
int& FlashStatus = IonStormClass::NukeFlashState;
int& Deferment = IonStormClass::Deferment;
DynamicVectorClass<AnimClass const*>* const Lists[] = {
    &IonStormClass::CloudsManifesting, &IonStormClass::CloudsPresent, &IonStormClass::BoltsPresent};
HouseClass*& Owner = IonStormClass::Owner;
#endif

// The one address a saved pointer may name: the house below.
constexpr LONGLONG HOUSE_ID = 0x1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HouseClass* house = new HouseClass(nullptr);
    IonStormClass::Init();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    HRESULT const result = IonStormClass::Load(&stream);
    Swizzler.Here_I_Am(HOUSE_ID, house);
    Swizzler.Process_Tables();
    IonStormClass::Apply_Secondary_Effect();
    if (FAILED(result)) {
        if (IonStormClass::Is_Ion_Storm_Active() || Deferment != 0 || FlashStatus != 0) __builtin_trap();
        for (auto* list : Lists)
            if (list->Count() != 0) __builtin_trap();
    }
    if (FlashStatus < 0 || FlashStatus > 2 || Deferment < 0) __builtin_trap();
    if (Owner != nullptr && Owner != house) __builtin_trap();
    // No animation was announced: an entry is null or names the house, which no frame reads as
    // an animation.
    for (auto* list : Lists)
        for (int i = 0; i < list->Count(); ++i)
            if ((*list)[i] != nullptr && static_cast<void const*>((*list)[i]) != house) __builtin_trap();
#if TV2_EDITION_QM
    if (PsyDom::Status < 0 || PsyDom::Status > 5 || PsyDom::Anim != nullptr) __builtin_trap();
    if (PsyDom::Owner != nullptr && PsyDom::Owner != house) __builtin_trap();
#endif
    IonStormClass::Init();
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    IonStormClass::Init();
    auto const saved = [] {
        tv2test::MemoryStream out;
        IonStormClass::Save(&out);
        return std::vector<uint8_t>(out.bytes().begin(), out.bytes().end());
    };
    seeds.push_back(saved());
    IonStormClass::Set_Ion_Storm_Active(true);
    Deferment = 40;
    FlashStatus = 1;
    Owner = reinterpret_cast<HouseClass*>(uintptr_t(HOUSE_ID));
    for (auto* list : Lists) list->Add(reinterpret_cast<AnimClass const*>(uintptr_t(0x2000)));
#if TV2_EDITION_QM
    PsyDom::Status = 3;
    PsyDom::Owner = Owner;
    PsyDom::Anim = reinterpret_cast<AnimClass*>(uintptr_t(0x3000));
#endif
    seeds.push_back(saved());
    for (auto* list : Lists) list->Clear();
    Owner = nullptr;
#if TV2_EDITION_QM
    PsyDom::Owner = nullptr;
    PsyDom::Anim = nullptr;
#endif
    IonStormClass::Init();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    std::vector<uint8_t> record = tv2_fuzz_seeds()[1];
    return {{"lists: a record, then list entries to the limit",
             repeated(record, {0x01, 0, 0, 0}, base_bytes * size_t(scale))}};
}
