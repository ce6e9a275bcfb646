// A computer house fires its ready super weapons: where each kind goes, the enemy object of the
// best value, a team leader's greatest threat, the densest group of enemy victims, the base cell
// last threatened.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "effects/ionstorm.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/team.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

Cell Centre_Cell(AbstractClass const* thing) {
    return Cell_Of(thing->Center_Coord());
}

// A rules list's entry at the house's difficulty; a list too short for it values nothing.
int Listed(TypeList<int> const& list, int difficulty) {
    return difficulty >= 0 && difficulty < list.Count() ? list[difficulty] : 0;
}

bool Listed_Type(TypeList<BuildingTypeClass const*> const& list, BuildingTypeClass const* type) {
    for (int i = 0; i < list.Count(); i++) {
        if (list[i] == type) return true;
    }
    return false;
}

// What the enemy object is worth as a target, by what it is.
int Target_Value(TechnoClass const* techno, int difficulty) {
    RulesClass const& rules = *Rule;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    RTTIType const type_kind = type != nullptr ? type->Fetch_RTTI() : RTTI_NONE;
    switch (techno->Fetch_RTTI()) {
    case RTTI_INFANTRY: {
        auto const* const kind =
            type_kind == RTTI_INFANTRYTYPE ? static_cast<InfantryTypeClass const*>(type) : nullptr;
        if (kind != nullptr && kind->Engineer) return Listed(rules.AIIonCannonEngineerValue, difficulty);
        if (kind != nullptr && kind->VehicleThief) return Listed(rules.AIIonCannonThiefValue, difficulty);
        return 2;
    }
    case RTTI_BUILDING: {
        auto const* const kind =
            type_kind == RTTI_BUILDINGTYPE ? static_cast<BuildingTypeClass const*>(type) : nullptr;
        if (kind == nullptr) return 4;
#if TV2_EDITION_QM
        if (kind->Factory == RTTI_UNITTYPE && !kind->Naval)
            return Listed(rules.AIIonCannonWarFactoryValue, difficulty);
#else
        if (kind->Factory == RTTI_UNITTYPE) return Listed(rules.AIIonCannonWarFactoryValue, difficulty);
#endif
        if (kind->Factory == RTTI_BUILDINGTYPE) return Listed(rules.AIIonCannonConYardValue, difficulty);
        if (kind->PowerBonus > kind->PowerDrain) return Listed(rules.AIIonCannonPowerValue, difficulty);
        if (kind->IsBaseDefense) return Listed(rules.AIIonCannonBaseDefenseValue, difficulty);
        if (kind->IsPlug) return Listed(rules.AIIonCannonPlugValue, difficulty);
        if (kind->IsTemple) return Listed(rules.AIIonCannonTempleValue, difficulty);
        if (kind->HoverPad) return Listed(rules.AIIonCannonHelipadValue, difficulty);
#if TV2_EDITION_QM
        if (Listed_Type(rules.BuildTech, kind)) return Listed(rules.AIIonCannonTechCenterValue, difficulty);
#endif
        return 4;
    }
    case RTTI_UNIT: {
        auto const* const kind =
            type_kind == RTTI_UNITTYPE ? static_cast<UnitTypeClass const*>(type) : nullptr;
        if (kind != nullptr && kind->Harvester) return Listed(rules.AIIonCannonHarvesterValue, difficulty);
        if (kind != nullptr && kind->DeploysInto != nullptr &&
            Listed_Type(rules.BuildConst, kind->DeploysInto))
            return Listed(rules.AIIonCannonMCVValue, difficulty);
        if (type == nullptr || type->Passengers < 1) return 2;
        return Listed(rules.AIIonCannonAPCValue, difficulty);
    }
    default:
        return 1;
    }
}

// An easy computer player also aims at what a running factory is making.
bool Under_Construction(TechnoClass const* techno) {
    for (int i = 0; i < Factories.Count(); i++) {
        FactoryClass const* const factory = Factories[i];
        if (factory != nullptr && factory->Object == techno && factory->Production.Fetch_Rate() != 0 &&
            !factory->IsSuspended)
            return true;
    }
    return false;
}

// Cloaked, or a building faded out whole by a cloak: its worth is a guess.
bool Hidden(TechnoClass const* techno) {
    if (techno->CloakState == 2) return true;
    return techno->Fetch_RTTI() == RTTI_BUILDING &&
           static_cast<BuildingClass const*>(techno)->AnimTranslucency == 15;
}

// Owned by nobody, or by a house that is neither this one (by record or number) nor its ally.
bool Hostile_Owner(HouseClass const& house, HouseClass const* owner) {
    if (owner == nullptr) return true;
    if (owner == &house || owner->ID == house.ID) return false;
    return owner->ID < 0 || owner->ID >= 32 || ((house.Allies >> owner->ID) & 1u) == 0;
}

// The enemy house by its place in Houses; null for none or a place no house holds.
HouseClass* Enemy_Of(HouseClass const& house) {
    if (house.Enemy < 0 || house.Enemy >= Houses.Count()) return nullptr;
    return Houses[house.Enemy];
}

// The launch goes through the weapon's place in the house's list; a record the house does not
// hold, or no cell, fires nothing.
void Fire_At(HouseClass& house, SuperClass* weapon, Cell const& cell) {
    if (weapon == nullptr || cell == CELL_NONE) return;
    for (int i = 0; i < house.Supers.Count(); i++) {
        if (house.Supers[i] == weapon) {
            house.Place_Special_Blast(i, cell);
            return;
        }
    }
}

// Where a missile or a storm goes: the scenario's cell, the best-valued object or the quarry.
Cell Strike_Cell(HouseClass const& house) {
#if TV2_EDITION_QM
    if (house.PreferredTargetCell != CELL_NONE) return house.PreferredTargetCell;
    if (house.SuperWeaponMode == QUARRY_ANYTHING) return house.PickIonCannonTarget();
    return house.PickTargetByType(QuarryType(house.SuperWeaponMode));
#else
    if (house.SuperWeaponMode == QUARRY_ANYTHING) return house.Best_Super_Weapon_Target();
    return house.Threat_Target_Cell(house.SuperWeaponMode);
#endif
}

// Where a drop goes: the scenario's cell, the quarry, or beside the target house's base, its own
// when it has no enemy.
Cell Drop_Cell(HouseClass const& house) {
#if TV2_EDITION_QM
    if (house.PreferredTargetCell != CELL_NONE) return house.PreferredTargetCell;
    if (house.SuperWeaponMode != QUARRY_ANYTHING)
        return house.PickTargetByType(QuarryType(house.SuperWeaponMode));
#else
    if (house.SuperWeaponMode != QUARRY_ANYTHING) return house.Threat_Target_Cell(house.SuperWeaponMode);
#endif
    HouseClass const* const target = house.Enemy == -1 ? &house : Enemy_Of(house);
    if (target == nullptr) return CELL_NONE;
#if TV2_EDITION_QM
    Cell const base =
        target->ScriptedBaseCenter != CELL_NONE ? target->ScriptedBaseCenter : target->BaseCenter;
#else
    Cell const base = Cell_Of(target->BaseCenter);
#endif
    Cell const found = Map.Nearby_Location(base, SPEED_FOOT, -1, MZONE_NORMAL, false, Point2D{5, 5}, false,
                                           false, false, true, CELL_NONE, false, false);
    // The drop lands in the middle of the free area; no area found, no drop.
    if (found == CELL_NONE) return CELL_NONE;
    return Cell(short(found.X + 2), short(found.Y + 2));
}

#if TV2_EDITION_QM
// The cell of the densest group around one of the objects, and whether any had a victim.
struct Densest {
    Cell Where = CELL_NONE;
    int Count = 0;
    bool Found = false;
    void Offer(Cell const& cell, int count) {
        if (count > Count) {
            Count = count;
            Where = cell;
            Found = true;
        }
    }
};

Cell Around(Cell const& centre, int k) {
    Cell const offset = MapClass::RadiusOffset[k];
    return Cell(short(centre.X + offset.X), short(centre.Y + offset.Y));
}
#endif

} // namespace

#if TV2_EDITION_QM
Cell HouseClass::PickIonCannonTarget() const {
#else
Cell HouseClass::Best_Super_Weapon_Target() const {
#endif
    HouseClass const* const enemy = Enemy_Of(*this);
    if (enemy == nullptr || Rule == nullptr || Scen == nullptr) return CELL_NONE;
    DynamicVectorClass<TechnoClass*> candidates;
    int best = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr) continue;
        bool eligible = false;
        int value = 0;
        if (techno->House == enemy) {
            eligible = techno->In_Which_Layer() == LAYER_GROUND && techno->IsAlive && !techno->IsInLimbo;
            if (!eligible && Difficulty == DIFF_EASY) eligible = Under_Construction(techno);
            value = Target_Value(techno, int(Difficulty));
        }
#if TV2_EDITION_QM
        if (!Map.In_Local_Radar(Centre_Cell(techno), true)) value = 0;
#endif
        // Drawn for every hidden object whoever owns it: each peer draws alike.
        if (Hidden(techno)) value = Scen->RandomNumber(0, best + 10);
        if (!eligible) continue;
        if (value > best) {
            candidates.Clear();
            candidates.Add(techno);
            best = value;
        } else if (value == best) {
            candidates.Add(techno);
        }
    }
    if (candidates.Count() == 0) return CELL_NONE;
    return Centre_Cell(candidates[Scen->RandomNumber(0, candidates.Count() - 1)]);
}

#if TV2_EDITION_QM
Cell HouseClass::PickTargetByType(QuarryType quarry) const {
#else
Cell HouseClass::Threat_Target_Cell(int quarry) const {
#endif
    ThreatType const threat = Quarry_To_Threat(int(quarry));
    for (int i = 0; i < Teams.Count(); i++) {
        TeamClass const* const team = Teams[i];
        if (team == nullptr || team->House != this) continue;
        FootClass const* const leader = team->Fetch_A_Leader();
        if (leader == nullptr) return CELL_NONE;
        AbstractClass const* const target = leader->Greatest_Threat(threat, leader->Center_Coord(), true);
        return target != nullptr ? Centre_Cell(target) : CELL_NONE;
    }
    return CELL_NONE;
}

#if TV2_EDITION_QM
void HouseClass::Set_Preferred_Target_Cell(Cell const& cell) {
    PreferredTargetCell = cell;
}

void HouseClass::Reset_Preferred_Target_Cell() {
    PreferredTargetCell = CELL_NONE;
}
#endif

void HouseClass::AI_Super_Weapons() {
    if (IsHuman) return;
    if (Session.Type == GAME_NORMAL) {
        if (PlayerControl) return;
        if (Rule != nullptr && CurrentIQ < Rule->SuperWeapons) return;
    }
    for (int i = 0; i < Supers.Count(); i++) {
        SuperClass* const weapon = Supers[i];
        if (weapon == nullptr || !weapon->IsReady || weapon->Type == nullptr) continue;
        switch (weapon->Type->Type) {
        case SPECIAL_MULTI_MISSILE:
            AI_Chem_Missile(weapon);
            break;
        case SPECIAL_LIGHTNING_STORM:
#if TV2_EDITION_QM
            Fire_LightningStorm(weapon);
#else
            AI_Ion_Cannon(weapon);
#endif
            break;
        case SPECIAL_PARA_DROP:
        case SPECIAL_AMER_PARA_DROP:
#if TV2_EDITION_QM
        case SPECIAL_SPY_PLANE:
        case SPECIAL_PSYCHIC_REVEAL:
            Fire_ParaDrop(weapon);
#else
            AI_Drop_Pods(weapon);
#endif
            break;
#if TV2_EDITION_QM
        case SPECIAL_PSYCHIC_DOMINATOR:
            Fire_PsyDom(weapon);
            break;
        case SPECIAL_GENETIC_CONVERTER:
            Fire_GenMutator(weapon);
            break;
        case SPECIAL_FORCE_SHIELD:
            Fire_ForceShield(weapon);
            break;
#endif
        default:
            // The curtain and the warp wait for the teams' missions, or for nobody.
            break;
        }
    }
}

void HouseClass::AI_Chem_Missile(SuperClass* weapon) {
    if (Enemy == -1) return;
    Fire_At(*this, weapon, Strike_Cell(*this));
}

#if TV2_EDITION_QM
void HouseClass::Fire_LightningStorm(SuperClass* weapon) {
#else
void HouseClass::AI_Ion_Cannon(SuperClass* weapon) {
#endif
    if (IonStormClass::Is_Ion_Storm_Active() || Enemy == -1) return;
    Fire_At(*this, weapon, Strike_Cell(*this));
}

#if TV2_EDITION_QM
void HouseClass::Fire_ParaDrop(SuperClass* weapon) {
#else
void HouseClass::AI_Drop_Pods(SuperClass* weapon) {
#endif
    Fire_At(*this, weapon, Drop_Cell(*this));
}

#if TV2_EDITION_QM
void HouseClass::Fire_PsyDom(SuperClass* weapon) {
    if (PsyDom::Active() || Enemy == -1 || PreferredTargetCell != CELL_NONE) return;
    int const reach = MapClass::RadiusCount[3];
    Densest densest;
    for (int i = Feet.Count() - 1; i >= 0; i--) {
        FootClass const* const foot = Feet[i];
        if (foot == nullptr || foot->IsInLimbo) continue;
        CellClass const* const at = foot->Get_Cell_Ptr();
        if (at == nullptr) continue;
        int count = 0;
        for (int k = 0; k < reach; k++) {
            CellClass const& cell = Map[Around(at->CellID, k)];
            for (ObjectClass const* object = cell.OccupierPtr; object != nullptr && object->Is_Foot_Kind();
                 object = object->NextObject) {
                TechnoClass const* const victim = static_cast<TechnoClass const*>(object);
                if (Hostile_Owner(*this, victim->House) && !victim->In_Air() &&
                    victim->CanBePermaMindControlled())
                    count++;
            }
        }
        densest.Offer(at->CellID, count);
    }
    if (densest.Found && Map.In_Local_Radar(densest.Where, true)) Fire_At(*this, weapon, densest.Where);
}

void HouseClass::Fire_GenMutator(SuperClass* weapon) {
    if (PreferredTargetCell != CELL_NONE) return;
    int const reach = MapClass::RadiusCount[1];
    Densest densest;
    for (int i = Infantry.Count() - 1; i >= 0; i--) {
        InfantryClass const* const soldier = Infantry[i];
        if (soldier == nullptr || soldier->IsInLimbo) continue;
        CellClass const* const at = soldier->Get_Cell_Ptr();
        if (at == nullptr) continue;
        bool const upper = soldier->OnBridge;
        int count = 0;
        for (int k = 0; k < reach; k++) {
            CellClass const& cell = Map[Around(at->CellID, k)];
            for (ObjectClass const* object = cell.Cell_Infantry(upper);
                 object != nullptr && object->Fetch_RTTI() == RTTI_INFANTRY; object = object->NextObject) {
                TechnoClass const* const victim = static_cast<TechnoClass const*>(object);
                if (Hostile_Owner(*this, victim->House) && !victim->In_Air()) count++;
            }
        }
        densest.Offer(at->CellID, count);
    }
    if (densest.Found && Map.In_Local_Radar(densest.Where, true)) Fire_At(*this, weapon, densest.Where);
}

void HouseClass::Fire_ForceShield(SuperClass* weapon) {
    Cell cell = CELL_NONE;
    if (DefenseOverrideCell != CELL_NONE) {
        cell = DefenseOverrideCell;
    } else if (DefenseCell != CELL_NONE && Rule != nullptr &&
               DefenseCellFrame + Rule->AISuperDefenseFrames > Frame) {
        cell = DefenseCell;
    }
    Fire_At(*this, weapon, cell);
}
#endif

void HouseClass::AI_Hunter_Seeker(SuperClass* weapon) {
    if (Enemy == -1 || weapon == nullptr) return;
    // The weapon finds its own quarry: it goes without a cell.
    for (int i = 0; i < Supers.Count(); i++) {
        if (Supers[i] == weapon) {
            Place_Special_Blast(i, CELL_NONE);
            return;
        }
    }
}

void HouseClass::AI_Strike_Best_Building(SuperClass* weapon) {
    HouseClass const* const enemy = Enemy_Of(*this);
    if (enemy == nullptr || Scen == nullptr) return;
    BuildingClass const* chosen = nullptr;
    int best = -1;
    for (int i = ::Buildings.Count() - 1; i >= 0; i--) {
        BuildingClass const* const building = ::Buildings[i];
        if (building == nullptr || building->House != enemy) continue;
        int const value = building->AnimTranslucency == 15 ? Scen->RandomNumber(0, 100)
                                                           : Map.Cell_Threat(Centre_Cell(building), *this);
        if (value > best) {
            best = value;
            chosen = building;
        }
    }
    if (chosen != nullptr) Fire_At(*this, weapon, Centre_Cell(chosen));
}

void HouseClass::Special_Weapon_AI(int index) {
    if (Scen == nullptr) return;
    BuildingClass const* chosen = nullptr;
    int best = 0;
    for (int i = 0; i < ::Buildings.Count(); i++) {
        BuildingClass const* const building = ::Buildings[i];
        if (building == nullptr || building->IsInLimbo || building->Strength <= 0) continue;
        if (!Hostile_Owner(*this, building->House)) continue;
        if (Scen->RandomNumber(0, 99) >= 90) continue;
        int const value = building->Value();
        if (chosen == nullptr || value > best) {
            best = value;
            chosen = building;
        }
    }
    if (chosen == nullptr) return;
    Cell const cell = Centre_Cell(chosen);
    if (cell != CELL_NONE) Place_Special_Blast(index, cell);
}
