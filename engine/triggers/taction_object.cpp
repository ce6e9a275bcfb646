// Trigger actions on objects and teams: teams raised, deleted, brought in, flashed and talking;
// the objects carrying the trigger's tag captured, destroyed, sold, switched, lit, emptied and
// sent berserk; a house's objects handed over; sleepers woken.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/tactical.h"
#include "effects/blight.h"
#include "foundation/globals.h"
#include "game/reinf.h"
#include "houses/house.h"
#include "map/map.h"
#include "rules/rules.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "triggers/taction.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/tevent.h"
#include "units/infantry.h"

namespace taction_object_steps {

// Active, on the map and out of limbo.
bool Is_Live(ObjectClass const* object) {
    return object != nullptr && object->IsAlive && object->IsOnMap && !object->IsInLimbo;
}

bool Is_Tagged(ObjectClass const* object, TriggerClass const* trigger) {
    return object->AttachedTag != nullptr && object->AttachedTag->Is_Trigger_Attached(trigger);
}

bool Is_Asleep(ObjectClass const* object) {
    int const mission = object->Get_Mission();
    return mission == MISSION_SLEEP || mission == MISSION_HARMLESS;
}

// The house a house-naming action names: the expansion resolves its special numbers, the base
// edition takes the value as the country's index.
HouseClass* Named_House(TriggerClass* trigger, int value) {
#if TV2_EDITION_QM
    return TActionClass::FindHouseByIndex(trigger, value);
#else
    (void)trigger;
    return House_From_HousesType(HousesType(value));
#endif
}

// Calls `act` on every entry of the list in order; an entry that left the list during its call
// leaves its index to the next one. Answers whether any call answered true.
template <class T, class Act> bool Walk(DynamicVectorClass<T*>& list, Act act) {
    bool any = false;
    for (int i = 0; i < list.Count();) {
        T* const at = list[i];
        if (at != nullptr && act(at)) any = true;
        if (i < list.Count() && list[i] == at) i++;
    }
    return any;
}

bool Captured_By(TechnoClass* techno, HouseClass* house) {
    return techno->Captured(house, false);
}

#if TV2_EDITION_QM
bool Has_Powered_Type(TechnoClass const* techno) {
    if (techno->Fetch_RTTI() != RTTI_BUILDING) return false;
    BuildingTypeClass const* const type = static_cast<BuildingClass const*>(techno)->Class;
    return type != nullptr && (type->Powered || type->PoweredSpecial);
}
#endif

// One pass of the tagged objects' destruction; whether it destroyed any. An object that takes
// no damage stays at its index and is passed over, so the pass always ends.
bool Destroy_Tagged_Pass(TriggerClass const* trigger) {
    bool destroyed = false;
    for (int i = 0; i < Technos.Count();) {
        // Untagged objects are nearly all of them: they are skipped in a loop of their own, which
        // reads only the tag. The list is read afresh after every blow, which may change it.
        TechnoClass* const* const items = &Technos[0];
        int const count = Technos.Count();
        while (i < count && (items[i] == nullptr || items[i]->AttachedTag == nullptr)) i++;
        if (i >= count) break;
        TechnoClass* const techno = items[i];
        if (!Is_Tagged(techno, trigger) || techno->Strength <= 0 || !Is_Live(techno)) {
            i++;
            continue;
        }
        int damage = techno->Strength;
        WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
#if TV2_EDITION_QM
        techno->Take_Damage(damage, 0, warhead, nullptr, true, false, nullptr);
#else
        techno->Take_Damage(damage, 0, warhead, nullptr, true, false);
#endif
        // Gone from the list: its index now holds the next one.
        if (i >= Technos.Count() || Technos[i] != techno) {
            destroyed = true;
            continue;
        }
        if (techno->Strength <= 0) destroyed = true;
        i++;
    }
    return destroyed;
}

// A bridge at the cell gives way to the first of up to four blows; the deck's area is redrawn.
void Damage_Bridge_At(Cell const& cell) {
    for (int blow = 0; blow < 4; blow++)
        if (Map.Damage_Bridge(cell)) break;
    if (TacticalMap == nullptr) return;
    Point2D pixel{};
    TacticalMap->Coord_To_Pixel(Cell_Centre(cell, BRIDGE_LEPTON_HEIGHT), pixel);
    TacticalMap->Register_Dirty_Area(TRect<int>(pixel.X - 128, pixel.Y - 128, 256, 256), false);
}

void Wake(ObjectClass* object) {
    static_cast<TechnoClass*>(object)->QueueMission(MISSION_GUARD, false);
}

} // namespace taction_object_steps

using taction_object_steps::Is_Asleep;
using taction_object_steps::Is_Live;
using taction_object_steps::Is_Tagged;
using taction_object_steps::Walk;

bool TActionClass::TAction_CREATE_TEAM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TeamType == nullptr) return false;
    // Raised as a scenario's team: the type's limit does not hold.
    ++ScenarioInit;
    TeamClass* const team = TeamType->Create_One_Of(nullptr);
    --ScenarioInit;
    return team != nullptr;
}

bool TActionClass::TAction_DESTROY_TEAM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TeamType == nullptr) return false;
    TeamType->Destroy_All_Of();
    return true;
}

bool TActionClass::TAction_SPAWN_TEAM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TeamType == nullptr) return false;
    return Do_Reinforcements(TeamType, -1);
}

bool TActionClass::TAction_SPAWN_TEAM_AT_WP(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TeamType == nullptr || Waypoint == -1) return false;
    return Do_Reinforcements(TeamType, Waypoint);
}

bool TActionClass::TAction_CHRONO_IN_TEAM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TeamType == nullptr || Waypoint == -1) return false;
    return Do_Chrono_Reinforcements(TeamType, Waypoint);
}

bool TActionClass::TAction_FLASH_TEAM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TeamType == nullptr) return false;
    TeamType->Flash(Value);
    return true;
}

bool TActionClass::TAction_TALK_BUBBLE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TeamType == nullptr) {
        TechnoClass::Set_Talker(nullptr, 0);
        return true;
    }
    TeamClass const* const team = TeamType->Find_First_Of_Type();
    if (team == nullptr || team->Member == nullptr) return false;
    TechnoClass::Set_Talker(team->Member, Value);
    return true;
}

bool TActionClass::TAction_CHANGE_HOUSE(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = taction_object_steps::Named_House(trigger, Value);
    if (house == nullptr) return false;
    return Walk(Technos, [&](TechnoClass* techno) {
        return Is_Live(techno) && Is_Tagged(techno, trigger) &&
               taction_object_steps::Captured_By(techno, house);
    });
}

bool TActionClass::TAction_ALL_CHANGE_HOUSE(HouseClass* house, ObjectClass*, TriggerClass* trigger,
                                            Cell const&) {
    using taction_object_steps::Captured_By;
    HouseClass* const target = taction_object_steps::Named_House(trigger, Value);
    if (target == nullptr || house == nullptr) return false;
#if TV2_EDITION_QM
    using taction_object_steps::Has_Powered_Type;
    bool const first = Walk(Technos, [&](TechnoClass* techno) {
        return techno->House == house && !Has_Powered_Type(techno) && Captured_By(techno, target);
    });
    // Powered buildings go last, once the rest has gone, and take up their power with the new owner.
    bool const second = Walk(Technos, [&](TechnoClass* techno) {
        if (techno->House != house || !Has_Powered_Type(techno) || !Captured_By(techno, target)) return false;
        static_cast<BuildingClass*>(techno)->Update_Power_State();
        return true;
    });
    return first || second;
#else
    return Walk(Technos,
                [&](TechnoClass* techno) { return techno->House == house && Captured_By(techno, target); });
#endif
}

bool TActionClass::TAction_DESTROY_OBJECT(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                          Cell const& cell) {
    bool destroyed = false;
    // A pass that destroys something may have let others move past its index; passes repeat until
    // one destroys nothing. Each repeated pass destroys one at least, so the count bounds them.
    for (int bound = Technos.Count() + 1; bound > 0 && taction_object_steps::Destroy_Tagged_Pass(trigger);
         bound--)
        destroyed = true;
    if (cell != CELL_NONE) taction_object_steps::Damage_Bridge_At(cell);
    return destroyed;
}

bool TActionClass::TAction_SELL_ATTACHED(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    return Walk(Buildings, [&](BuildingClass* building) {
        if (!Is_Live(building) || !Is_Tagged(building, trigger)) return false;
        bool const selling = building->Get_Mission() == MISSION_SELLING;
        building->Sell_Back(1);
        return !selling && (building->Get_Mission() == MISSION_SELLING || !Is_Live(building));
    });
}

bool TActionClass::TAction_TURN_OFF_ATTACHED(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    return Walk(Buildings, [&](BuildingClass* building) {
        if (!Is_Live(building) || !Is_Tagged(building, trigger) || !building->IsOn) return false;
        building->Turn_Off();
        return !building->IsOn;
    });
}

bool TActionClass::TAction_TURN_ON_ATTACHED(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    return Walk(Buildings, [&](BuildingClass* building) {
        if (!Is_Live(building) || !Is_Tagged(building, trigger) || building->IsOn) return false;
        building->Turn_On();
        return building->IsOn;
    });
}

bool TActionClass::TAction_CHANGE_SPOTLIGHT_BEHAVIOR(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                                     Cell const&) {
    // A number no behaviour carries would be kept and saved as the light's; it changes nothing.
    if (Value < 0 || Value >= LIGHT_BEHAVIOR_COUNT) return false;
    return Walk(Buildings, [&](BuildingClass* building) {
        if (building->Strength <= 0 || !Is_Live(building) || !Is_Tagged(building, trigger)) return false;
        if (building->Class == nullptr || !building->Class->HasSpotlight || building->Spotlight == nullptr)
            return false;
        building->Spotlight->Set_Behavior_Type(LightBehaviorType(Value));
        return true;
    });
}

bool TActionClass::TAction_EJECT_OCCUPANTS(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* const building = Buildings[i];
        if (!Is_Live(building) || !Is_Tagged(building, trigger)) continue;
#if TV2_EDITION_QM
        building->Eject_Occupants(false, false);
#else
        building->Eject_Occupants(false);
#endif
        return true;
    }
    return false;
}

bool TActionClass::TAction_GO_BERZERK(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    return Walk(Infantry, [&](InfantryClass* soldier) {
        if (!Is_Live(soldier) || !Is_Tagged(soldier, trigger)) return false;
        soldier->Berzerk();
        return soldier->IsBerzerk;
    });
}

bool TActionClass::TAction_WAKEUP_SELF(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    return Walk(Technos, [&](TechnoClass* techno) {
        if (techno->Fetch_RTTI() == RTTI_BUILDING || !techno->IsAlive || !techno->IsOnMap) return false;
        if (!Is_Tagged(techno, trigger) || !Is_Asleep(techno)) return false;
        taction_object_steps::Wake(techno);
        return true;
    });
}

bool TActionClass::TAction_WAKEUP_ALL_SLEEP(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    return Walk(Feet, [&](FootClass* foot) {
        if (foot->Strength <= 0 || !Is_Live(foot) || foot->Get_Mission() != MISSION_SLEEP ||
            foot->House == house)
            return false;
        taction_object_steps::Wake(foot);
        return true;
    });
}

bool TActionClass::TAction_WAKEUP_ALL_HARMLESS(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    return Walk(Feet, [&](FootClass* foot) {
        if (foot->Strength <= 0 || !Is_Live(foot) || foot->Get_Mission() != MISSION_HARMLESS ||
            foot->House != house)
            return false;
        taction_object_steps::Wake(foot);
        return true;
    });
}

bool TActionClass::TAction_WAKEUP_GROUP(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Walk(Technos, [&](TechnoClass* techno) {
        if (techno->GroupNumber != Value || !Is_Asleep(techno) || techno->Strength <= 0 || !Is_Live(techno))
            return false;
        taction_object_steps::Wake(techno);
        return true;
    });
}
