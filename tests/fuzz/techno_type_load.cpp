// Saved techno types from outside: a vehicle, infantry, aircraft or building type loaded from a
// stream. Whatever the stream holds, no pointer of the file survives the fix-ups (references, list
// entries, weapon slots, cameos, palettes) but to the type itself, the only object announced; no
// list holds more entries than the stream has bytes,
// and the flags and enumerations the record carries stay in their ranges.
#include <cstring>
#include <memory>
#include <vector>

#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

template <class E> void Check_Range(E value, int first, int last) {
    if (int(value) < first || int(value) > last) __builtin_trap();
}

// The one object that announces itself is the loaded type, under the address its record names:
// a reference of that value is fixed up to it, any other is null.
bool Unresolved(void const* pointer, TechnoTypeClass const& type) {
    return pointer == nullptr || pointer == &type;
}

void Check_Type(TechnoTypeClass const& type, size_t size) {
    for (TechnoMember const& row : TechnoTypeClass::Members()) {
        if (row.Hook != nullptr) continue;
        void const* place = row.At(type);
        if (row.Kind() == TECHNO_BOOL) {
            unsigned char byte;
            std::memcpy(&byte, place, 1);
            if (byte > 1) __builtin_trap();
        }
        if (row.Ops->Count != nullptr) {
            int const count = row.Ops->Count(place);
            if (count < 0 || size_t(count) * 4 > size) __builtin_trap();
            // Nothing announced itself, so every reference of the file is null.
            for (int i = 0; row.Ops->Type_At != nullptr && i < count; ++i) {
                if (!Unresolved(row.Ops->Type_At(place, i), type)) __builtin_trap();
            }
        }
    }
    for (int n = 0; n < TechnoTypeClass::WEAPON_SLOTS; ++n) {
        if (!Unresolved(type.Weapon[n].WeaponType, type) || !Unresolved(type.EliteWeapon[n].WeaponType, type))
            __builtin_trap();
    }
    for (void const* pointer :
         {static_cast<void const*>(type.DeathWeapon), static_cast<void const*>(type.DeploysInto),
          static_cast<void const*>(type.UndeploysInto), static_cast<void const*>(type.Spawns),
          static_cast<void const*>(type.UnloadingClass),
          static_cast<void const*>(type.NaturalParticleSystem)}) {
        if (!Unresolved(pointer, type)) __builtin_trap();
    }
    if (type.CameoAllocated || type.AltCameoAllocated || type.AltCameoData != nullptr) __builtin_trap();
    if (type.PaletteSchemes != nullptr) __builtin_trap();
    Check_Range(type.SpeedType, SPEED_NONE, SPEED_COUNT - 1);
    Check_Range(type.MovementZone, MZONE_NONE, MZONE_COUNT - 1);
#if TV2_EDITION_QM
    Check_Range(type.PipScale, PIP_NONE, PIP_MIND_CONTROL);
#else
    Check_Range(type.PipScale, PIP_NONE, PIP_POWER);
#endif
    Check_Range(type.Category, CATEGORY_NONE, CATEGORY_COUNT - 1);
    for (char const* text : {type.CameoName, type.AltCameoName}) {
        if (std::memchr(text, 0, TechnoTypeClass::CAMEO_NAME_SIZE) == nullptr) __builtin_trap();
    }
    if (std::memchr(type.PaletteName, 0, TechnoTypeClass::PALETTE_NAME_SIZE) == nullptr) __builtin_trap();
}

std::unique_ptr<TechnoTypeClass> Make(int kind) {
    switch (kind & 3) {
    case 0:
        return std::make_unique<UnitTypeClass>("FuzzedUnit");
    case 1:
        return std::make_unique<InfantryTypeClass>("FuzzedInfantry");
    case 2:
        return std::make_unique<AircraftTypeClass>("FuzzedAircraft");
    default:
        return std::make_unique<BuildingTypeClass>("FuzzedBuilding");
    }
}

} // namespace

// The first byte picks the kind; the rest is the record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t const record = size - 1;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        std::unique_ptr<TechnoTypeClass> type = Make(data[0]);
        // Lists the load must empty, whether or not it succeeds.
        auto held = std::make_unique<AnimTypeClass>("Held");
        type->VoiceSelect.Add(3);
        type->Explosion.Add(held.get());
        HRESULT const result = type->Load(&stream);
        Swizzler.Process_Tables();
        if (FAILED(result)) {
            if (type->VoiceSelect.Count() != 0 || type->Explosion.Count() != 0) __builtin_trap();
        } else {
            Check_Type(*type, record);
        }
        CRCEngine crc;
        type->Compute_CRC(crc);
        tv2test::MemoryStream out;
        type->Save(&out, FALSE);
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    auto gun = std::make_unique<WeaponTypeClass>("Gun");
    auto boom = std::make_unique<AnimTypeClass>("Boom");
    auto smoke = std::make_unique<ParticleSystemTypeClass>("Smoke");
    for (int kind = 0; kind < 4; ++kind) {
        std::unique_ptr<TechnoTypeClass> type = Make(kind);
        type->TurretCount = 2;
        type->WeaponCount = 3;
        type->Cost = 900;
        type->PipScale = PIP_AMMO;
        std::strcpy(type->CameoName, "ICON");
        std::strcpy(type->PaletteName, "UNIT");
        // References as a game in progress holds them: the load must let none through.
        type->Weapon[2].WeaponType = gun.get();
        type->DeathWeapon = type->Weapon[2].WeaponType;
        type->Prerequisite.Add(-1);
        type->Prerequisite.Add(4);
        type->VoiceSelect.Add(7);
        type->Explosion.Add(boom.get());
        type->DamageParticleSystems.Add(smoke.get());
        type->DamageParticleSystems.Add(nullptr);
        std::vector<uint8_t> seed{uint8_t(kind)};
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(*type);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        seeds.push_back(seed);
    }
    return seeds;
}
