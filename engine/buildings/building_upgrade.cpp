// Upgrades placed onto a host building: which hosts take them, the levels they add and how they
// are sold off again.
#include <strings.h>

#include <cstring>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/psys.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"

namespace {

// The host's level rule: an upgrade of any level but 1 to 3 adds one level while there is room,
// and a host that takes no upgrades still takes one while it has none.
bool Level_Accepts(BuildingTypeClass const& upgrade, BuildingClass const& host) {
    BuildingTypeClass const* const type = host.Class;
    if (type == nullptr) return false;
    if (upgrade.PowersUpToLevel == -1) return host.UpgradeCount < type->Upgrades || host.UpgradeCount == 0;
    if (upgrade.PowersUpToLevel >= 1 && upgrade.PowersUpToLevel <= 3) return host.UpgradeCount == 0;
    return false;
}

bool Powers_Up(BuildingTypeClass const& upgrade, BuildingTypeClass const& host) {
    return upgrade.PowersUpBuilding[0] != '\0' && strcasecmp(upgrade.PowersUpBuilding, host.ID_Name()) == 0;
}

bool Is_Damaged_Look(BuildingClass const& building) {
    return Rule != nullptr && building.Get_Health_Ratio() <= Rule->ConditionYellow;
}

#if !TV2_EDITION_QM
using building_local::Refresh_Owner_Buildings;
#endif

} // namespace

#if !TV2_EDITION_QM
void building_local::Refresh_Owner_Buildings(HouseClass* house) {
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->House != house || building->IsInLimbo || !building->IsAlive)
            continue;
        if (building->Class != nullptr && building->Class->LaserFencePost)
            building->Toggle_Laser_Fence_Post(false);
        building->Update_Power_State();
    }
}
#endif

bool BuildingClass::Can_Upgrade(BuildingTypeClass const* upgrade, HouseClass* house) const {
    if (upgrade == nullptr || Class == nullptr || house != House) return false;
    return Powers_Up(*upgrade, *Class) && Level_Accepts(*upgrade, *this);
}

bool BuildingClass::Add_Upgrade() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return false;
    if (Strength != type->Strength) Strength = type->Strength;
    if (IsDamagedLook) {
        IsDamagedLook = false;
        for (int i = 0; i < BANIM_COUNT; i++) {
            char const* const name = type->BuildingAnim[i].Name;
            if (Anims[i] != nullptr && name[0] != '\0') PlayAnim(name, BAnimType(i), false, false, 0);
        }
    }
    if (Rule != nullptr && Get_Health_Ratio() > Rule->ConditionYellow && DamageParticleSystem != nullptr) {
        ParticleSystemClass* const smoke = DamageParticleSystem;
        DamageParticleSystem = nullptr;
        delete smoke;
    }
    for (int slot = BANIM_ACTIVE_1; slot <= BANIM_ACTIVE_4; ++slot) {
        if (Anims[slot] == nullptr && type->BuildingAnim[slot].Name[0] != '\0')
            PlayAnim(type->BuildingAnim[slot].Name, BAnimType(slot), false, false, 0);
    }
    Mark_For_Redraw();

    if (Rule != nullptr && type == Rule->WallTower) {
        int const next = TurretIndex + 1;
        // The turret's picture follows the index once turrets are drawn.
        TurretIndex = next > 2 ? 0 : next;
        Set_Turret_Index(TurretIndex);
        UpgradeCount++;
        return true;
    }
    if (UpgradeCount >= type->Upgrades) return false;
    UpgradeCount++;
    BAnimType const slot = BAnimType(BANIM_UPGRADE_1 + UpgradeCount - 1);
    if (slot <= BANIM_UPGRADE_3) {
        bool const damaged = Is_Damaged_Look(*this);
        BuildingAnimData const& data = type->BuildingAnim[slot];
        char const* const name = damaged ? data.DamagedName : data.Name;
        if (name[0] != '\0') PlayAnim(name, slot, damaged, false, 0);
    }
    return true;
}

bool BuildingClass::Remove_Upgrade() {
    if (UpgradeCount <= 0) return false;
    int const last = UpgradeCount - 1;
    BuildingTypeClass* const removed = last < 3 ? Upgrades[last] : nullptr;
    if (removed != nullptr && removed->Turret) {
        End_Anim(BANIM_TURRET);
        Upgrades[last] = nullptr;
        UpgradeCount = 0;
        TurretIndex = -1;
    } else {
        if (last <= BANIM_UPGRADE_3) End_Anim(BAnimType(BANIM_UPGRADE_1 + last));
        UpgradeCount--;
        if (last < 3) Upgrades[last] = nullptr;
    }
    if (removed != nullptr && removed->SuperWeapon != -1 && House != nullptr)
        House->Update_Present_Super_Weapons();
    return true;
}

void BuildingClass::Sell_All_Upgrades() {
    while (UpgradeCount > 0) {
        int const last = UpgradeCount - 1;
        BuildingTypeClass* const upgrade = last < 3 ? Upgrades[last] : nullptr;
        if (upgrade != nullptr && House != nullptr) House->Refund_Money(upgrade->GetRefund(House, true));
        Remove_Upgrade();
        if (House != nullptr) {
            House->IsPowerRecalcNeeded = true;
            House->IsRadarRecalcNeeded = true;
#if !TV2_EDITION_QM
            Refresh_Owner_Buildings(House);
#endif
        }
    }
    Sell_Back(1);
}

// Puts this upgrade onto the building of its owner standing in the cell; the upgrade object is
// gone afterwards. False, and nothing changed, when no host there takes it.
bool BuildingClass::Install_Upgrade(Coord const& coord) {
    BuildingTypeClass* const type = Class;
    if (type == nullptr) return false;
    BuildingClass* const host = Map[Cell{short(coord.X >> 8), short(coord.Y >> 8)}].Cell_Building();
    if (host == nullptr || host == this || host->House != House || host->Class == nullptr) return false;
    if (!Powers_Up(*type, *host->Class) || !Level_Accepts(*type, *host)) return false;

    if (House != nullptr) {
        House->IsPowerRecalcNeeded = true;
        House->IsRadarRecalcNeeded = true;
    }
    // The image goes into the host's type, so every building of that type shows it at this level.
    int const position = host->UpgradeCount;
    if (position >= BANIM_UPGRADE_1 && position <= BANIM_UPGRADE_3) {
        char* const slot_name = host->Class->BuildingAnim[position].Name;
        if (std::strcmp(slot_name, type->ImageName) != 0) {
            std::strncpy(slot_name, type->ImageName, BuildingAnimData::NAME_SIZE - 1);
            slot_name[BuildingAnimData::NAME_SIZE - 1] = '\0';
        }
    }
    int const levels = type->PowersUpToLevel == -1 ? 1 : type->PowersUpToLevel;
    for (int i = 0; i < levels; ++i) host->Add_Upgrade();
    // A host of no upgrade room answers no to a further level; its count is then 0 and the
    // store at position -1 would fall before the array.
    int const stored = host->UpgradeCount - 1;
    if (stored >= 0 && stored < 3) host->Upgrades[stored] = type;
    if (House != nullptr) {
#if !TV2_EDITION_QM
        Refresh_Owner_Buildings(House);
        House->Update_Present_Super_Weapons();
#else
        House->AISupers();
#endif
        House->IsRecalcNeeded = true;
        if (type->IsThreatRatingNode) House->Activate_Threat_Node();
    }
    Delete_Me();
    return true;
}
