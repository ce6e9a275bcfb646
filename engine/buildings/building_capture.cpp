// A building changing hands, with its docked users and its owner's bookkeeping, and a spy's visit.
#include <algorithm>
#include <vector>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/super.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "techno/foot.h"
#include "units/infantry.h"

namespace building_capture_steps {

constexpr RadioMessageType RADIO_OVER_AND_OUT = RadioMessageType(3);
constexpr RadioMessageType RADIO_NEED_TO_MOVE = RadioMessageType(19);
constexpr RadioMessageType RADIO_GO_AWAY = RadioMessageType(23);
// A docked user this close to its dock stays with the building.
constexpr int STAYS_DOCKED = 63;

int Distance_To(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

bool Passive(HouseClass const* house) {
    return house != nullptr && house->Class != nullptr && house->Class->MultiplayPassive;
}

bool Player(HouseClass const* house) {
    return house != nullptr && house->Is_Player_Control();
}

bool Damaged_Look(BuildingClass const& building) {
    return Rule != nullptr && building.Get_Health_Ratio() <= Rule->ConditionYellow;
}

struct Reestablish {
    TechnoClass* Contact;
    bool Tethered;
};

// The owner's spied-on radar mask is the union of its live radar buildings' masks.
void Rebuild_Radar_Spied(HouseClass& house) {
    unsigned mask = 0;
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* const b = house.Buildings[i];
        if (b != nullptr && b->IsAlive && b->Class != nullptr && b->Class->Radar)
            mask |= unsigned(b->SpiedByHouses);
    }
    house.RadarSpiedBy = mask;
    house.IsRadarRecalcNeeded = true;
}

void Move_Bookkeeping(BuildingClass& building, HouseClass& house, int sign) {
    BuildingTypeClass const* const type = building.Class;
    if (type->OrePurifier) house.OrePurifiers = std::max(0, house.OrePurifiers + sign);
#if TV2_EDITION_QM
    if (sign > 0 || building.HasOpened) {
        house.InfantrySelfHealSources = std::max(0, house.InfantrySelfHealSources + sign * type->InfantryGainSelfHeal);
        house.UnitSelfHealSources = std::max(0, house.UnitSelfHealSources + sign * type->UnitsGainSelfHeal);
    }
#endif
    if (type->Helipad) house.AirportDocks = std::max(0, house.AirportDocks + sign * type->NumberOfDocks);
}

} // namespace building_capture_steps

bool BuildingClass::Captured(HouseClass* new_owner, bool announce) {
    using namespace building_capture_steps;
    HouseClass* const old = House;
    BuildingTypeClass* const type = Class;
    if (new_owner == old || type == nullptr || new_owner == nullptr) return false;

    if (AttachedBomb != nullptr && !type->CanBeOccupied) AttachedBomb->Disarm();
    if (type->CloakGenerator) new_owner->IsCloakRecalcNeeded = true;
    if (Passive(old) && type->ProduceCashStartup != 0) {
        new_owner->Refund_Money(type->ProduceCashStartup);
        CashTimer = type->ProduceCashDelay;
    }
    unsigned const new_bit = new_owner->Class != nullptr && unsigned(new_owner->Class->HeapIndex) < 32
                                 ? 1u << new_owner->Class->HeapIndex
                                 : 0;
    if ((unsigned(SpiedByHouses) & new_bit) != 0) {
        SpiedByHouses = int(unsigned(SpiedByHouses) & ~new_bit);
        if (type->Radar && old != nullptr) Rebuild_Radar_Spied(*old);
    }
    IsPrimaryFactory = false;
    if (type->LaserFencePost) Update_Laser_Fence_Connections(0);

    if (Player(old) || Player(new_owner)) {
        if (announce && !Passive(new_owner)) {
            if (type->NeedsEngineer) {
                if (Player(old)) VoxClass::Play("EVA_TechBuildingLost");
#if TV2_EDITION_QM
                if (Player(new_owner) && type->CaptureEvaEvent != -1)
                    VoxClass::PlayIndex(type->CaptureEvaEvent);
#else
                if (Player(new_owner)) VoxClass::Play("EVA_TechBuildingCaptured");
#endif
            } else if (Submit_Radar_Event(RADAREVENT_BUILDING_CAPTURED, Cell_Of(Location))) {
                VoxClass::Play("EVA_BuildingCaptured");
            }
        }
        Map.Flag_To_Redraw(1);
    }
    Mark_For_Redraw();
    HasEngineer = true;
    if (type->NeedsEngineer) Power_On();
#if TV2_EDITION_QM
    bool const scores = !type->DontScore;
#else
    bool const scores = true;
#endif
    if (Session.Type == GAME_INTERNET && scores)
        new_owner->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].Increment_Unit_Total(
            type->Fetch_Heap_ID());
#if !TV2_EDITION_QM
    if (FootClass* const passenger = Cargo.Attached_Object()) passenger->Captured(new_owner, true);
#endif

    // The docked users that agree and sit at their dock come along; the rest are sent off.
    std::vector<Reestablish> keep;
    for (int i = 0; i < Links.Length(); i++) {
        TechnoClass* const contact = Links[i];
        if (contact == nullptr) continue;
        bool const at_rest = Transmit_Message(RADIO_NEED_TO_MOVE, contact) == RADIO_ROGER;
        bool const close = type->WeaponsFactory ||
                           Distance_To(contact->Center_Coord(), Docking_Coord(contact)) <= STAYS_DOCKED;
        if (at_rest && close) {
            contact->Captured(new_owner, true);
            keep.push_back({contact, contact->IsTethered});
        } else {
            Transmit_Message(RADIO_GO_AWAY, contact);
            Transmit_Message(RADIO_OVER_AND_OUT, contact);
        }
    }

    if (ActiveFactory != nullptr) {
        ActiveFactory->Abandon();
        delete ActiveFactory;
        ActiveFactory = nullptr;
    }
    WasCaptured = true;

    if (old != nullptr) {
        building_local::Leave_House_Lists(*this, *old);
        Move_Bookkeeping(*this, *old, -1);
        if (!IsInLimbo) old->Active_Remove(this);
    }
    if (type->CloakGenerator) Disable_Cloak_Generator();
    // The gap and the sight are laid for an owner, so they come off before the owner changes.
    if (type->GapGenerator) DestroyGap();
    RemoveSight(false, false, false, nullptr);

    TechnoClass::Captured(new_owner, true);

    if (type->CloakGenerator && IsPowerOnline()) Enable_Cloak_Generator();
    if (type->GapGenerator && IsPowerOnline()) CreateGap();
    if (type->Factory != RTTI_NONE) {
        bool primary = false;
        for (int i = 0; i < new_owner->Buildings.Count(); i++) {
            BuildingClass const* const other = new_owner->Buildings[i];
            if (other != nullptr && other != this && other->IsAlive && other->Class != nullptr &&
                other->Class->Factory == type->Factory && other->Class->Naval == type->Naval &&
                other->IsPrimaryFactory)
                primary = true;
        }
        if (!primary) IsPrimaryFactory = true;
#if TV2_EDITION_QM
        if (type->Factory == RTTI_BUILDINGTYPE) new_owner->Recalc_Nearest_Edge(this);
#endif
    }
    if (old != nullptr) {
        old->CapturedBuilding = this;
        old->Recalc_Center();
    }
    new_owner->Recalc_Center();
    if (new_owner->CapturedBuilding == this) new_owner->CapturedBuilding = nullptr;
    // The old owner's player loses the yard to place from.
    if (Player(old) && type->ConstructionYard) {
        Map.PendingObject = nullptr;
        Map.PendingObjectType = nullptr;
        Map.Set_Cursor_Shape(nullptr);
    }

    IsRepairing = false;
    Grand_Opening(true);
    if (type->LaserFencePost) LaserFenceFrame = 0;
    if (Player(new_owner)) {
#if TV2_EDITION_QM
        UpdateSight(false, false, false, nullptr, 0);
#else
        UpdateSight(false, false, false, nullptr);
#endif
        new_owner->IsRadarRecalcNeeded = true;
    }
    SpiedByHouses = int(unsigned(SpiedByHouses) & ~new_bit);
#if TV2_EDITION_QM
    Set_Anim_Damage_State(Damaged_Look(*this));
#endif
    Update_Anim_Appearance();

    building_local::Join_House_Lists(*this, *new_owner);
    Move_Bookkeeping(*this, *new_owner, +1);
    if (!IsInLimbo) new_owner->Active_Add(this);
    if (type->Factory != RTTI_NONE) {
        new_owner->Update_Factories(building_local::Made_Kind(type->Factory), type->Naval, 0);
        if (old != nullptr) old->Update_Factories(building_local::Made_Kind(type->Factory), type->Naval, 0);
    }

    for (Reestablish const& again : keep) {
        Transmit_Message(RADIO_HELLO, again.Contact);
        if (again.Tethered) {
            IsTethered = true;
            again.Contact->IsTethered = true;
        }
    }

    bool const computer = !new_owner->IsHuman;
#if TV2_EDITION_QM
    bool const sells =
        Session.Type != GAME_NORMAL && computer && InitialOwner != new_owner && !Passive(InitialOwner);
#else
    bool const sells = Session.Type != GAME_NORMAL && computer;
#endif
    if (sells) {
        Sell_All_Upgrades();
        Sell_Back(1);
    }
    new_owner->IsRecalcNeeded = true;
    if (old != nullptr) old->IsRecalcNeeded = true;
    // The plant's output and drain now count for the taker, not the loser.
    new_owner->IsPowerRecalcNeeded = true;
    if (old != nullptr) old->IsPowerRecalcNeeded = true;
    return true;
}

namespace building_capture_steps {

// What a spy's visit did, for the two houses' announcements.
enum SpyEffect { SPY_NOTHING, SPY_RADAR, SPY_POWER, SPY_TECH, SPY_SUPER, SPY_TRAINING, SPY_CASH };

SpyEffect Spy_Effect(BuildingClass& building, HouseClass& owner, HouseClass& spy) {
    BuildingTypeClass const* const type = building.Class;
    if (type->Radar) {
        if (!owner.IsSpySatActive) owner.ReshroudMap();
        return SPY_RADAR;
    }
    if (type->PowerBonus >= 1) {
        if (Rule != nullptr) owner.CreatePowerOutage(Rule->SpyPowerBlackout);
        return SPY_POWER;
    }
    auto tech = [&]() {
        if (Rule == nullptr || Rule->BuildTech.ID(type) == -1) return false;
#if TV2_EDITION_QM
        int const side = type->AIBasePlanningSide;
        if (side == 0)
            spy.LabInfiltrated[HouseClass::LAB_SIDE_0] = true;
        else if (side == 1)
            spy.LabInfiltrated[HouseClass::LAB_SIDE_1] = true;
        else
            spy.LabInfiltrated[HouseClass::LAB_SIDE_2] = true;
#else
        int const side = owner.Class != nullptr ? owner.Class->Side : -1;
        if (side == 0)
            spy.LabInfiltrated[HouseClass::LAB_SIDE_0] = true;
        else
            spy.LabInfiltrated[HouseClass::LAB_SIDE_1] = true;
#endif
        spy.IsRecalcNeeded = true;
        return true;
    };
    auto super = [&]() {
        if (type->SuperWeapon == -1) return false;
        if (type->SuperWeapon >= 0 && type->SuperWeapon < owner.Supers.Count() &&
            owner.Supers[type->SuperWeapon] != nullptr)
            owner.Supers[type->SuperWeapon]->Reset();
        return true;
    };
#if TV2_EDITION_QM
    if (tech()) return SPY_TECH;
    if (super()) return SPY_SUPER;
#else
    if (super()) return SPY_SUPER;
    if (tech()) return SPY_TECH;
#endif
    if (type->Storage < 1) {
        if (type->Factory == RTTI_INFANTRYTYPE) {
            spy.BarracksInfiltrated = true;
        } else if (type->Factory == RTTI_UNITTYPE) {
            spy.WarFactoryInfiltrated = true;
        } else {
            return SPY_NOTHING;
        }
        spy.IsRecalcNeeded = true;
        return SPY_TRAINING;
    }
    float const share = Rule != nullptr ? Rule->SpyMoneyStealPercent : 0.0f;
    int const amount = int(float(owner.Available_Money()) * share);
    owner.Spend_Money(amount);
    spy.Refund_Money(amount);
    return SPY_CASH;
}

} // namespace building_capture_steps

#if TV2_EDITION_QM
void BuildingClass::Infiltrate(HouseClass* house) {
#else
void BuildingClass::Spied_By(HouseClass* house) {
#endif
    using namespace building_capture_steps;
    HouseClass* const owner = House;
    if (house == nullptr || house == owner || owner == nullptr || Class == nullptr) return;
    bool const owner_player = Player(owner);
    bool const spy_player = Player(house);
    bool reported = false;
    if (owner_player || spy_player)
        reported = Submit_Radar_Event(RADAREVENT_BUILDING_SPIED, Cell_Of(Location));
    bool const satellite = owner->IsSpySatActive;

    switch (Spy_Effect(*this, *owner, *house)) {
    case SPY_RADAR:
        if (owner_player && reported && !satellite) VoxClass::Play("EVA_RadarSabotaged");
        if (spy_player && reported && !satellite) VoxClass::Play("EVA_BuildingInfRadarSabotaged");
        break;
    case SPY_POWER:
        if (owner_player && reported) {
            VoxClass::Play("EVA_PowerSabotaged");
        } else if (spy_player && reported) {
            VoxClass::Play("EVA_BuildingInfiltrated");
            VoxClass::Play("EVA_EnemyBasePoweredDown");
        }
        break;
    case SPY_TECH:
    case SPY_TRAINING:
        if (owner_player && reported) VoxClass::Play("EVA_TechnologyStolen");
        if (spy_player && reported) {
            VoxClass::Play("EVA_BuildingInfiltrated");
            VoxClass::Play("EVA_NewTechnologyAcquired");
        }
        break;
    case SPY_SUPER:
        if (owner_player)
            VoxClass::Play("EVA_BuildingInfiltrated");
        else if (spy_player && reported)
            VoxClass::Play("EVA_BuildingInfiltrated");
        break;
    case SPY_CASH:
        if (owner_player && reported) VoxClass::Play("EVA_CashStolen");
        if (spy_player && reported) VoxClass::Play("EVA_BuildingInfCashStolen");
        break;
    case SPY_NOTHING:
        break;
    }
    Mark(MARK_CHANGE);
}

// Soldiers on their way into a building that changed hands by a hijack lose their errand.
#if TV2_EDITION_QM
void BuildingClass::GotHijacked() {
    bool const nokidding = false;
#else
void BuildingClass::Scatter_Incoming_Infantry() {
    bool const nokidding = true;
#endif
    for (int i = 0; i < Infantry.Count(); ++i) {
        InfantryClass* const man = Infantry[i];
        if (man == nullptr || man->IsInLimbo || !man->IsAlive) continue;
        Coord const heading = man->Destination_Coord(nullptr);
        if (heading == COORD_NONE || Map[heading].Cell_Building() != this) continue;
        if (man->Destination != nullptr && man->Destination != this) continue;
        man->Scatter(COORD_NONE, true, nokidding);
    }
}
