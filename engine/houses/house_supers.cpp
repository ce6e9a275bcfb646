// A house's super weapons kept in step with its buildings: granted when a building provides one,
// held while unpowered, lost with the last provider, charged every frame; and the computer
// houses' note of a launch near their base.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "rules/rules.h"

#include <cmath>

namespace {

#if TV2_EDITION_QM
int& Aimed_Weapon() {
    return CurrentSWType;
}
bool Grant_Weapon(SuperClass* weapon, bool one_time, bool announce, bool on_hold) {
    return weapon->Grant(one_time, announce, on_hold);
}
bool Lose_Weapon(SuperClass* weapon) {
    return weapon->Lose();
}
bool Hold_Weapon(SuperClass* weapon, bool hold) {
    return weapon->SetOnHold(hold);
}
// A type the game option may forbid is allowed only while the option allows super weapons.
bool Allowed(SuperWeaponTypeClass const* type) {
    return type == nullptr || !type->DisableableFromShell || Unsorted::SWAllowed;
}
int First_Active(BuildingClass const* building) {
    return building->FirstActiveSWIdx();
}
int Second_Active(BuildingClass const* building) {
    return building->SecondActiveSWIdx();
}
#else
int& Aimed_Weapon() {
    return CurrentSuperWeaponType;
}
bool Grant_Weapon(SuperClass* weapon, bool one_time, bool announce, bool on_hold) {
    return weapon->Enable(one_time, announce, on_hold);
}
bool Lose_Weapon(SuperClass* weapon) {
    return weapon->Remove();
}
bool Hold_Weapon(SuperClass* weapon, bool hold) {
    return weapon->Suspend(hold);
}
// The base game lets every weapon be.
bool Allowed(SuperWeaponTypeClass const*) {
    return true;
}
int First_Active(BuildingClass const* building) {
    return building->Fetch_Super_Weapon();
}
int Second_Active(BuildingClass const* building) {
    return building->Fetch_Super_Weapon2();
}
#endif

// The building gives the weapon of that index: through an upgrade, or as its own first or second
// active weapon.
bool Provides(BuildingClass const* building, int index) {
    for (BuildingTypeClass const* upgrade : building->Upgrades) {
        if (upgrade != nullptr && (upgrade->SuperWeapon == index || upgrade->SuperWeapon2 == index)) return true;
    }
    return First_Active(building) == index || Second_Active(building) == index;
}

bool Is_Live(BuildingClass const* building) {
    return building != nullptr && building->IsAlive && !building->IsInLimbo;
}

// The local player's sidebar shows the weapon's button afresh.
void Redraw_Tab(int index) {
    Map.Flag_Tab_To_Redraw(SidebarClass::Which_Tab(RTTI_SPECIAL, index));
}

} // namespace

void HouseClass::Update_Present_Super_Weapons() {
    if (!GameActive) return;
    for (int i = 0; i < Supers.Count(); i++) {
        SuperClass* const weapon = Supers[i];
        if (weapon == nullptr || !weapon->IsGranted) continue;
        bool present = false;
        bool switched_on = false;
        if (!weapon->CanHold || weapon->IsOneTime) {
            // Granted for good or for one shot: only defeat takes it away.
            if (!IsDefeated) continue;
        } else if (!IsDefeated) {
            for (int b = 0; b < ::Buildings.Count() && !(present && switched_on); b++) {
                BuildingClass const* const building = ::Buildings[b];
                if (!Is_Live(building) || building->House != this || !Provides(building, i)) continue;
                present = true;
                if (building->IsOn) switched_on = true;
            }
        }
        bool changed = false;
        if (!present || !Allowed(weapon->Type)) {
            changed = Lose_Weapon(weapon) && PlayerPtr != nullptr;
        } else {
            bool const powered = switched_on && Power_Fraction() >= 1.0;
            if (powered) {
                changed = Hold_Weapon(weapon, false);
            } else if (weapon->Type != nullptr && weapon->Type->IsPowered) {
                changed = Hold_Weapon(weapon, true);
            }
        }
        if (!changed) continue;
        if (this == PlayerPtr) {
            if (Aimed_Weapon() == i) Aimed_Weapon() = -1;
            Redraw_Tab(i);
        }
        IsRecalcNeeded = true;
    }
}

#if TV2_EDITION_QM
void HouseClass::AISupers() {
#else
void HouseClass::Enable_Available_Super_Weapons() {
#endif
    if (IsDefeated) return;
    for (int i = 0; i < Supers.Count(); i++) {
        SuperClass* const weapon = Supers[i];
        if (weapon == nullptr || (weapon->IsGranted && !weapon->IsOneTime)) continue;
        bool found = false;
        for (int b = Buildings.Count() - 1; b >= 0; b--) {
            if (Is_Live(Buildings[b]) && Provides(Buildings[b], i)) {
                found = true;
                break;
            }
        }
        if (!found) continue;
        if (Allowed(weapon->Type)) Grant_Weapon(weapon, false, this == PlayerPtr, Power_Fraction() < 1.0);
        // The sidebar's own check keeps a button it already shows from being added twice.
        if (this == PlayerPtr) {
            Map.Add(RTTI_SPECIAL, i);
            Redraw_Tab(i);
        }
    }
}

void HouseClass::Super_Weapon_Handler() {
    bool const player = this == PlayerPtr;
    for (int i = 0; i < Supers.Count(); i++) {
        SuperClass* const weapon = Supers[i];
        if (weapon == nullptr) continue;
#if !TV2_EDITION_QM
        if (!weapon->IsGranted) continue;
#endif
        if (weapon->AI(player) && player) Redraw_Tab(i);
    }
}

#if TV2_EDITION_QM
void HouseClass::Note_Super_Weapon_Launch(SuperClass* weapon, Cell const* cell) {
    if (Class != nullptr && Class->MultiplayPassive) return;
    if (IsHuman || weapon == nullptr || weapon->Type == nullptr || !weapon->Type->AIDefendAgainst) return;
    if (cell == nullptr || Rule == nullptr || Scen == nullptr) return;
    Cell const base = ScriptedBaseCenter != CELL_NONE ? ScriptedBaseCenter : BaseCenter;
    Coord const from = base != CELL_NONE ? Map[base].Center_Coord() : Coord();
    Coord const to = Map[*cell].Center_Coord();
    double const dx = double(from.X) - double(to.X);
    double const dy = double(from.Y) - double(to.Y);
    double const dz = double(from.Z) - double(to.Z);
    int const distance = int(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (distance > Rule->AISuperDefenseDistance) return;
    // The draw comes only after the distance test: every peer must draw alike.
    int const roll = Scen->RandomNumber(0, 99);
    TypeList<int> const& chances = Rule->AISuperDefenseProbability;
    int const chance = int(Difficulty) >= 0 && int(Difficulty) < chances.Count() ? chances[int(Difficulty)] : 0;
    if (roll > chance) return;
    if (ConYards.Count() > 0 && ConYards[0] != nullptr) {
        Coord const yard = ConYards[0]->Center_Coord();
        DefenseCell = Cell(short(yard.X / 256), short(yard.Y / 256));
    } else {
        DefenseCell = base;
    }
    DefenseCellFrame = Frame;
}
#endif

// The crate's missile: a house that holds a weapon of the first kind gets the one whose action is
// the nuke, for one shot.
int HouseClass::Grant_Crate_Missile() {
    bool holds = false;
    for (int i = 0; i < Supers.Count(); i++) {
        SuperClass const* const weapon = Supers[i];
        if (weapon != nullptr && weapon->IsGranted && weapon->Type != nullptr && int(weapon->Type->Type) == 0)
            holds = true;
    }
    if (!holds) return -1;
    SuperWeaponTypeClass const* const type = SuperWeaponTypeClass::From_Action(ACTION_NUKE);
    if (type == nullptr) return -1;
    int const index = type->HeapIndex;
    if (index < 0 || index >= Supers.Count() || Supers[index] == nullptr) return -1;
    return Grant_Weapon(Supers[index], true, false, false) ? index : -1;
}
