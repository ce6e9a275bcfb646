// Gattling weapons: the spin that builds while a techno keeps engaging, the weapon stages it moves
// through at its type's thresholds, and the stage's firing sound kept running while it spins up.
#include "combat/weapon.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "techno/techno.h"

#if TV2_EDITION_QM
namespace {

// The spin at which stage `stage` is left; elite objects use their own table.
int Threshold(TechnoClass const* techno, TechnoTypeClass const* type, int stage) {
    if (stage < 0 || stage >= TechnoTypeClass::STAGE_COUNT) return 0;
    return techno->Veterancy.Is_Elite() ? type->EliteStage[stage] : type->Stage[stage];
}

WeaponTypeClass const* Stage_Weapon(TechnoClass const* techno, int stage) {
    WeaponDataStruct const* const data = techno->Get_Class_Weapon_Data(2 * stage);
    return data != nullptr ? data->WeaponType : nullptr;
}

} // namespace

void TechnoClass::GattlingRateUp(int frames) {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return;
    int const last = type->WeaponStages - 1;
    int const value = GattlingValue;
    if (value < Threshold(this, type, last)) GattlingValue += type->RateUp * frames;
    int const stage = GattlingStage;
    WeaponTypeClass const* sound_weapon = Stage_Weapon(this, stage);
    if (stage >= 0 && stage < last && value >= Threshold(this, type, stage)) {
        GattlingStage = stage + 1;
        sound_weapon = Stage_Weapon(this, stage + 1);
        GattlingSound.Stop();
        GattlingSoundPlaying = false;
    }
    if (!GattlingSoundPlaying && sound_weapon != nullptr && sound_weapon->Report.Count() > 0) {
        GattlingSound.Stop();
        unsigned const r = unsigned(NonCriticalRandomNumber());
        VocClass::PlayAt(sound_weapon->Report[int(r % unsigned(sound_weapon->Report.Count()))], Location,
                         &GattlingSound);
        GattlingSoundPlaying = true;
    }
}

void TechnoClass::GattlingRateDown(int frames) {
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The sound plays out instead of repeating.
    GattlingSound.End();
    GattlingSoundPlaying = false;
    if (type == nullptr) return;
    int const d = type->RateDown * frames;
    GattlingValue = d == 0 ? 0 : (GattlingValue - d > 0 ? GattlingValue - d : 0);
    int const stage = GattlingStage;
    if (stage >= 1 && GattlingValue < Threshold(this, type, stage - 1)) GattlingStage = stage - 1;
}

int TechnoClass::GetCurrentWeaponStage() const {
    return GattlingStage;
}

void TechnoClass::SetCurrentWeaponStage(int stage) {
    if (stage >= 0) GattlingStage = stage;
}

int TechnoClass::GetGattlingValue() const {
    return GattlingValue;
}

void TechnoClass::SetGattlingValue(int value) {
    if (value >= 0) GattlingValue = value;
}

void TechnoClass::AddGattlingValue(int amount) {
    GattlingValue += amount;
}

void TechnoClass::ReduceGattlingValue(int amount) {
    GattlingValue = amount == 0 || GattlingValue - amount < 0 ? 0 : GattlingValue - amount;
}
#endif
