// The grand opening: the moment a building starts working, with its standing animations, what it
// gives its owner, its light, sensors and announcements, and its free unit or aircraft.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// Starts a building's working life once it stands on the map. Grand_Opening holds the sequence: a
// one-time block guarded by HasOpened (animations, owner's counters, turret, light, sensors), then
// steps that may run again when it is called as a reopening, then the free unit or aircraft. The
// helpers before it each settle one step: Open_Slot picks an animation variant by health and
// garrison, Gives_Free_Unit decides on the gift and Give_Free_Unit finds it ground or pays it
// back. ScenarioInit is shared with the rest of the game; while it is raised no free unit is
// given.
bool Opening_Damaged_Look(BuildingClass const& building) {
    return Rule != nullptr && building.Get_Health_Ratio() <= Rule->ConditionYellow;
}

// The slot's variant for the building now: damaged, else garrisoned where the step allows it.
void Open_Slot(BuildingClass& building, BAnimType slot, bool garrison) {
    BuildingAnimData const& data = building.Class->BuildingAnim[slot];
    // A slot for which the type names no animation is skipped, so Grand_Opening can ask for each
    // slot without checking the type first.
    if (data.Name[0] == '\0') return;
    bool const damaged = Opening_Damaged_Look(building);
    // Damage wins over a garrison: a damaged building with soldiers inside gets the damaged
    // variant, and the garrisoned flag stays false.
    bool const garrisoned = garrison && !damaged && building.Occupants.Count() > 0;
#if TV2_EDITION_QM
    building.PlayNthAnim(slot, damaged, garrisoned, 0);
#else
    building.Begin_Anim(slot, damaged, garrisoned, 0);
#endif
}

// The refinery's fill picture for its stored share.
BAnimType Fill_Slot(int level) {
    // A completely full refinery comes in as level 4, not 3, so the top picture takes everything
    // from 3 up. Zero falls through to the first picture.
    if (level >= 3) return BANIM_ACTIVE_4;
    if (level == 2) return BANIM_ACTIVE_3;
    if (level == 1) return BANIM_ACTIVE_2;
    return BANIM_ACTIVE_1;
}

// The announcements of enemy super weapons, by the weapon type's place in the list.
char const* Super_Announcement(int index) {
    // The numbers are positions in the super weapon list, so reordering that list changes which
    // line is spoken. A place with no case gives null, and the caller then stays silent.
    switch (index) {
    case 0:
        return "EVA_NuclearSiloDetected";
    case 1:
        return "EVA_IronCurtainDetected";
    case 2:
        return "EVA_WeatherDeviceReady";
    case 3:
        return "EVA_RazezozazevoDetected";
#if TV2_EDITION_QM
    case 7:
        return "EVA_PsychicDominatorDetected";
    case 9:
        return "EVA_GeneticMutatorDetected";
#endif
    default:
        return nullptr;
    }
}

bool Gives_Free_Unit(BuildingClass const& building, bool reopening) {
    BuildingTypeClass const* const type = building.Class;
    // Scenario placement, the map editor and a reopening give nothing, whoever the owner is. Past
    // this line House and FreeUnit are known to be set, which Give_Free_Unit relies on without
    // testing again.
    if (reopening || ScenarioInit != 0 || Debug_Map || type->FreeUnit == nullptr || building.House == nullptr)
        return false;
    if (!building.House->Is_Human_Player()) return true;
    // A human who paid only the price without the unit gets none; one placed for nothing does.
    int const price = building.PurchasePrice;
    // With a raw cost of 2000, a price of 0 or 2500 brings the unit, while a price of exactly 2000
    // does not.
    return price == 0 || price > type->Raw_Cost();
}

// Tries three places in turn: the cell south of the centre, a nearby cell in the same movement
// zone, then a nearby cell with no zone given. If the unit can't be made or placed, the house gets
// money instead, so the owner is never left with neither.
void Give_Free_Unit(BuildingClass& building) {
    BuildingTypeClass const* const type = building.Class;
    HouseClass* const house = building.House;
    ObjectClass* const made = type->FreeUnit->Create_One_Of(house);
    if (made == nullptr) {
        house->Refund_Money(type->FreeUnit->GetRefund(house, true));
        return;
    }
    TechnoClass* const unit = static_cast<TechnoClass*>(made);
    Coord const centre = building.Center_Coord();
    // A cell is 256 units wide, and adding 128 gives its middle: a centre X of 2688 lies in cell
    // 10, and 10 * 256 + 128 is 2688 again.
    Cell const centre_cell(short(centre.X / 256), short(centre.Y / 256));
    Cell const beside = Adjacent_Cell(centre_cell, FACING_S);
    bool placed = unit->Unlimbo(Coord(beside.X * 256 + 128, beside.Y * 256 + 128, 0), DirType{0xC000, 0});
    if (!placed) {
        int const zone = Map.Get_Cell_Zone(&centre_cell, MZONE_NORMAL, false);
        Cell near = Map.Nearby_Location(centre_cell, SPEED_WHEEL, zone, MZONE_NORMAL, false, Point2D{1, 1},
                                        false, false, false, false, CELL_NONE, false, true);
        if (near != CELL_NONE)
            placed = unit->Unlimbo(Coord(near.X * 256 + 128, near.Y * 256 + 128, 0), DirType{0xA000, 0});
        if (!placed) {
            // Passing -1 instead of the zone drops the demand that the spot be connected to the
            // building's own ground; better a cut-off unit than none.
            near = Map.Nearby_Location(centre_cell, SPEED_WHEEL, -1, MZONE_NORMAL, false, Point2D{1, 1},
                                       false, false, false, false, CELL_NONE, false, false);
            if (near != CELL_NONE)
                placed = unit->Unlimbo(Coord(near.X * 256 + 128, near.Y * 256 + 128, 0), DirType{0xA000, 0});
        }
    }
    if (!placed) {
        // The refund is read from the unit itself, so it has to come before the delete.
        house->Refund_Money(unit->Refund_Amount());
        delete unit;
        return;
    }
    unit->QueueMission(MISSION_HARVEST, true);
}

void Give_Free_Aircraft(BuildingClass& building) {
    if (Rule == nullptr || Rule->PadAircraft.Count() == 0 || Rule->PadAircraft[0] == nullptr) return;
    // The count is raised around creation and placement and must come down again on every path.
    // The early return above stands before the raise, and the branches below all fall through to
    // the decrement.
    ScenarioInit++;
    ObjectClass* const made = Rule->PadAircraft[0]->Create_One_Of(building.House);
    if (made != nullptr) {
        TechnoClass* const plane = static_cast<TechnoClass*>(made);
        Coord at = building.Center_Coord();
        at.Z = 0;
        if (plane->Unlimbo(at, plane->PrimaryFacing.Current())) {
            plane->QueueMission(MISSION_GUARD, true);
            // The second message is sent only if the building answered the greeting with a roger,
            // that is, once the two are in radio contact.
            if (plane->Transmit_Message(RADIO_HELLO, &building) == RADIO_ROGER)
                building.Transmit_Message(RadioMessageType(24), plane);
        } else {
            delete plane;
        }
    }
    ScenarioInit--;
}

} // namespace

// An ordinary call does nothing once HasOpened is set. A reopening passes that test but skips the
// one-time block, unless the building never opened, in which case the block still runs.
void BuildingClass::Grand_Opening(bool reopening) {
    BuildingTypeClass* const type = Class;
    if (type == nullptr || House == nullptr) return;
    if (!reopening && HasOpened) return;
    // Set ahead of the one-time block, so a reopening restarts the cash delay too.
    if (type->ProduceCashDelay != 0) CashTimer = type->ProduceCashDelay;

    if (!HasOpened) {
        if (type->Refinery) {
            float const stored = VerditeStorage.Get_Total_Amount();
            // The share is counted in whole quarters: 500 stored of 1000 gives 2000 / 1000 = 2,
            // the third picture. An empty store or a type without storage gives 0, which also
            // keeps the division away from zero.
            FillLevel = stored > 0.0f && type->Storage > 0 ? int(stored * 4.0f) / type->Storage : 0;
            Open_Slot(*this, Fill_Slot(FillLevel), false);
        } else {
            Open_Slot(*this, BANIM_IDLE, true);
            Open_Slot(*this, BANIM_ACTIVE_1, true);
            Open_Slot(*this, BANIM_ACTIVE_2, false);
            Open_Slot(*this, BANIM_ACTIVE_3, false);
            Open_Slot(*this, BANIM_ACTIVE_4, false);
        }

        // These additions accumulate on the house, so they belong inside the HasOpened block; run
        // twice, they would count one building as two.
        if (type->OrePurifier) House->OrePurifiers++;
#if TV2_EDITION_QM
        House->InfantrySelfHealSources += type->InfantryGainSelfHeal;
        House->UnitSelfHealSources += type->UnitsGainSelfHeal;
#endif
        if (type->Helipad) {
            House->AirportDocks += type->NumberOfDocks;
            if (House == PlayerPtr) Map.Flag_Strip_To_Redraw(RTTI_AIRCRAFTTYPE);
        }

        if (type->SuperWeapon != -1 && type->SuperWeapon < SuperWeaponTypes.Count()) {
            SuperWeaponTypeClass const* const kind = SuperWeaponTypes[type->SuperWeapon];
            for (int i = 0; i < SuperWeapons.Count(); ++i) {
                SuperClass const* const weapon = SuperWeapons[i];
                if (weapon == nullptr || weapon->House != House || weapon->Type != kind) continue;
                // The slot depends on the charge time left: 15 or more opens the first super
                // animation, less than that the third.
                Open_Slot(*this, weapon->ChargeTimer.Value() >= 15 ? BANIM_SUPER_1 : BANIM_SUPER_3, true);
            }
        }

        if (Is_Turret_Equipped() && !type->TurretAnimIsVoxel) {
            if (TurretIndex != -1) {
                int const index = TurretIndex;
                // The index is cleared before being set again, so Set_Turret_Index sees a change
                // from -1 rather than the value it already had.
                TurretIndex = -1;
                Set_Turret_Index(index);
            } else {
                Open_Slot(*this, BANIM_TURRET, false);
            }
            Set_Turret_Frame();
        }

        if (type->LightIntensity != 0) {
            // A light source the building already has is kept; making another would lose the
            // pointer to the first.
            if (LightSource == nullptr) {
                LightSource =
                    new LightSourceClass(Center_Coord(), type->LightVisibility, type->LightIntensity,
                                         type->LightRedTint, type->LightGreenTint, type->LightBlueTint);
            }
            LightSource->Enable(false);
        }
        if (type->LaserFencePost) Toggle_Laser_Fence_Post(false);
        if (type->SensorArray) SensorArrayActivate(Get_Cell());
        if (type->DetectDisguise) DisguiseDetectorActivate(Get_Cell());
        IsReadyToCommence = true;
    }
#if TV2_EDITION_QM
    if (type->Powered) Disable_Powered_Anims();
#endif

    if (type->RevealToAll && PlayerPtr != nullptr && !House->Is_Player_Control()) {
        // The map around the building is uncovered on the first opening only, three cells beyond
        // its sight (sight 5 gives 8). The radar event below is repeated on a reopening.
        if (!reopening) {
            Revealed(PlayerPtr);
            Coord const centre = Center_Coord();
            Map.RevealArea2(&centre, type->Sight + 3, PlayerPtr, 0, false, false, true, false);
        }
        Submit_Radar_Event(RADAREVENT_BUILDING_REVEALED, Get_Cell());
    }

    if (Session.Type != GAME_NORMAL && type->SuperWeapon != -1 && PlayerPtr != nullptr &&
        !House->Is_Player_Control()) {
#if TV2_EDITION_QM
        bool const tell = !House->Is_Ally(PlayerPtr) && FirstActiveSWIdx() != -1;
#else
        bool const tell = Fetch_Super_Weapon() != -1;
#endif
        // The expansion speaks only of houses not allied to the player; the base game makes no
        // such distinction.
        if (tell) {
            if (char const* say = Super_Announcement(type->SuperWeapon)) Speak_Line(say, 0);
        }
    }

    if (type->Naval && type->WeaponsFactory) {
#if TV2_EDITION_QM
        // In the expansion a target already stored in ArchiveTarget is kept, so a reopening does
        // not replace it. The base game picks the rally point anew each time.
        bool const wants = ArchiveTarget == nullptr;
#else
        bool const wants = true;
#endif
        if (wants) {
            Cell const at = Get_Cell();
            Cell const near = Map.Nearby_Location(at, SPEED_FLOAT, -1, MZONE_WATER, false, Point2D{1, 1},
                                                  false, false, false, false, CELL_NONE, false, false);
            if (near != CELL_NONE) Assign_Rally_Point(Cell(short(near.X + 2), short(near.Y + 2)), false);
        }
    }

    // The house's totals are not recomputed here; the flags only ask for it.
    House->IsRecalcNeeded = true;
    HasOpened = true;
    House->IsPowerRecalcNeeded = true;
    House->IsRadarRecalcNeeded = true;
    if (type->GapGenerator) CreateGap();

    if (Gives_Free_Unit(*this, reopening)) Give_Free_Unit(*this);
    // A null Rule passes this test, but Give_Free_Aircraft returns at once on it, so no aircraft
    // appears without rules.
    if (type->HoverPad && !reopening && (Rule == nullptr || !Rule->SeparateAircraft))
        Give_Free_Aircraft(*this);
}
