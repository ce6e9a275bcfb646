// The small services of single kinds of buildings: cash, storage, secret labs, absorbers, the
// iron curtain and a temporal weapon's hold, and the spied radar.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/anim.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "units/infatype.h"
#include "units/unittype.h"

void BuildingClass::Produce_Cash() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    CashTimer = type->ProduceCashDelay;
    bool const passive = House != nullptr && House->Class != nullptr && House->Class->MultiplayPassive;
    if (House == nullptr || passive || !IsPowerOnline()) return;
    if (type->ProduceCashAmount >= 1)
        House->Refund_Money(type->ProduceCashAmount);
    else
        House->Spend_Money(-type->ProduceCashAmount);
}

int BuildingClass::Storage_Level() const {
    int const storage = Class != nullptr ? Class->Storage : 0;
    if (storage == 0) return 0;
    int const stored = int(VerditeStorage.Get_Total_Amount());
    if (stored <= 0) return 0;
    return 4 * stored / storage;
}

// A resource building's pips show the house's harvested weed, and only a weed store's.
int BuildingClass::Pip_Count() const {
    BuildingTypeClass const* const type = Class;
    if (type != nullptr && type->PipScale == PIP_VERDITE) {
        if (!type->Weeder || House == nullptr) return 0;
        return int(double(type->Max_Pips()) * House->Weed_Fraction());
    }
    return TechnoClass::Pip_Count();
}

#if TV2_EDITION_QM
// Only a building that packs up into a vehicle is picked like one.
bool BuildingClass::CanBeSelectedNow() const {
    return Class != nullptr && Class->IsVehicle() && TechnoClass::CanBeSelectedNow();
}

// A refinery sent to a resource field answers as a harvester would.
void BuildingClass::VoiceDeploy() {
    BuildingTypeClass const* const type = Class;
    AbstractClass const* const focus = ArchiveTarget;
    if (type != nullptr && focus != nullptr && focus->Fetch_RTTI() == RTTI_CELL &&
        static_cast<CellClass const*>(focus)->Is_Verdite_Land() && type->ResourceDestination &&
        type->ResourceGatherer && type->VoiceHarvest != -1) {
        QueueVoice(type->VoiceHarvest);
        return;
    }
    TechnoClass::VoiceDeploy();
}

TechnoTypeClass const* BuildingClass::GetSecretProduction() const {
    BuildingTypeClass const* const type = Class;
    if (type != nullptr) {
        if (type->SecretInfantry != nullptr) return type->SecretInfantry;
        if (type->SecretUnit != nullptr) return type->SecretUnit;
        if (type->SecretBuilding != nullptr) return type->SecretBuilding;
    }
    return SecretProduction;
}

bool BuildingClass::IsAbsorbAllowed() const {
    return Class != nullptr && (Class->UnitAbsorb || Class->InfantryAbsorb);
}

void BuildingClass::IronCurtain(int duration, HouseClass* house, bool force_shield) {
    // The shield takes the planted charge off.
    if (HasC4) {
        HasC4 = false;
        CountdownTimer = 0;
        C4Planter = nullptr;
    }
    TechnoClass::IronCurtain(duration, house, force_shield);
}
#else
void BuildingClass::IronCurtain(int duration) {
    TechnoClass::IronCurtain(duration);
}
#endif

namespace building_services_steps {

// The base game holds only the slots its type marks as powered.
bool Held(BuildingClass const& building, int slot) {
#if TV2_EDITION_QM
    (void)building;
    (void)slot;
    return true;
#else
    return building.Class != nullptr && building.Class->BuildingAnim[slot].Powered;
#endif
}

} // namespace building_services_steps

void BuildingClass::DisableTemporal() {
    IsOn = false;
    for (int slot = 0; slot < BANIM_COUNT; slot++) {
        AnimClass* const anim = Anims[slot];
        if (anim == nullptr || !building_services_steps::Held(*this, slot)) continue;
        anim->IsPaused = true;
        anim->ForceTranslucent = true;
    }
}

void BuildingClass::EnableTemporal() {
    IsOn = true;
    for (int slot = 0; slot < BANIM_COUNT; slot++) {
        AnimClass* const anim = Anims[slot];
        if (anim == nullptr || !building_services_steps::Held(*this, slot)) continue;
        anim->IsPaused = false;
        anim->ForceTranslucent = false;
    }
}

void BuildingClass::Update_Radar_Spied() {
    if (House == nullptr) return;
    unsigned mask = 0;
    for (int i = 0; i < House->Buildings.Count(); i++) {
        BuildingClass const* const b = House->Buildings[i];
        if (b != nullptr && b->IsAlive && b->Class != nullptr && b->Class->Radar)
            mask |= unsigned(b->SpiedByHouses);
    }
    House->RadarSpiedBy = mask;
    House->IsRadarRecalcNeeded = true;
}
