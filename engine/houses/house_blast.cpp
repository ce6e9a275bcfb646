// A house fires its super weapon: the order of the player's launch event, the computer's firing
// routines and the teams' missions all come here.
#include "combat/super.h"
#include "combat/suprtype.h"
#include "foundation/globals.h"
#include "houses/house.h"

namespace {

// The house's own weapon of a type position; none, silently, when the position names no type.
SuperClass* Own_Weapon(HouseClass const* house, int index) {
    if (index < 0 || index >= SuperWeaponTypes.Count()) return nullptr;
    SuperWeaponTypeClass const* const type = SuperWeaponTypes[index];
    for (int i = 0; i < SuperWeapons.Count(); ++i) {
        SuperClass* const weapon = SuperWeapons[i];
        if (weapon != nullptr && weapon->Type == type && weapon->House == house) return weapon;
    }
    return nullptr;
}

// The house's record at a position of Supers; null when it has none there.
SuperClass* House_Weapon(HouseClass const* house, int index) {
    if (index >= 0 && index < house->Supers.Count() && house->Supers[index] != nullptr) return house->Supers[index];
    return nullptr;
}

} // namespace

bool HouseClass::Place_Special_Blast(int index, Cell const& cell) {
    // A position the house holds no record at goes to the global list, which refuses an index off
    // the list or naming another house's weapon with its line.
    SuperClass* weapon = House_Weapon(this, index);
    if (weapon == nullptr) weapon = Fetch_Launch_Weapon(this, index);
    if (weapon == nullptr || weapon->Type == nullptr) return true;
    bool const player = this == PlayerPtr;
    SuperClass* pre = nullptr;
    if (weapon->Type->PostClick) {
        pre = House_Weapon(this, int(weapon->Type->PreDependent));
        if (pre == nullptr) pre = Own_Weapon(this, int(weapon->Type->PreDependent));
        if (pre != nullptr) weapon->ChronoCell = pre->ChronoCell;
    }
    weapon->Discharged(player, cell);
    if (pre != nullptr) {
#if TV2_EDITION_QM
        pre->SetReadiness(false);
        pre->StopPreclickAnim(player);
#else
        pre->Set_Ready(false);
        pre->Recharge(player);
#endif
    }
#if TV2_EDITION_QM
    for (int i = Houses.Count() - 1; i >= 0; --i) {
        if (Houses[i] != nullptr) Houses[i]->Note_Super_Weapon_Launch(weapon, &cell);
    }
#endif
    return true;
}
