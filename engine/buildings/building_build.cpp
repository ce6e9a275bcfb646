// The building's own missions: guarding, the buildup that ends in the grand opening, and selling,
// which sells an upgrade, packs the building up for money or turns it back into its vehicle.
#include <cmath>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "combat/slavemanager.h"
#include "display/mouse.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// The radio messages of the missions.
constexpr RadioMessageType RADIO_START_SERVICE = RadioMessageType(11);
constexpr RadioMessageType RADIO_SERVICE_DONE = RadioMessageType(12);
constexpr RadioMessageType RADIO_DOCKING_QUERY = RadioMessageType(19);
constexpr RadioMessageType RADIO_RELEASE = RadioMessageType(23);
constexpr RadioMessageType RADIO_RELOADED = RadioMessageType(29);

// Three-dimensional lepton distance between the centres, truncated.
int Centre_Distance(ObjectClass const& a, ObjectClass const& b) {
    // Differences are taken in double because their squares can pass the range of a 32-bit int:
    // 50000 squared is already 2.5 billion. Offsets of 30, 40 and 0 give 50.
    Coord const p = a.Center_Coord();
    Coord const q = b.Center_Coord();
    double const dx = double(p.X) - double(q.X);
    double const dy = double(p.Y) - double(q.Y);
    double const dz = double(p.Z) - double(q.Z);
    return int(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Adds 0, 1 or 2 to a guard delay, so buildings with the same rate do not all keep waking on the
// same tick. Without a scenario it adds nothing.
int Random_Part() {
    return Scen != nullptr ? Scen->RandomNumber(0, 2) : 0;
}

#if !TV2_EDITION_QM
using building_local::Refresh_Owner_Buildings;
#endif

#if TV2_EDITION_QM
// A sold absorbing building lets its passengers out where it stands, facing its turret; with no
// survivors allowed, or with no room, they are gone.
void Release_Absorbed(BuildingClass& building) {
    Coord place = building.Location;
    CellClass const* const own = building.Get_Cell_Ptr();
    // The height comes from the cell's own centre, while X and Y stay those of the building.
    if (own != nullptr) place.Z = own->Center_Coord().Z;
    int const raw = building.SecondaryFacing.Current().Raw;
    DirType const facing = DirType::From_Dir256(Dir256(((raw + 64) / 128) & 0xFF));
    while (building.Cargo.How_Many() > 0) {
        FootClass* const passenger = building.Cargo.Detach_Object();
        // Ends the loop if the hold counts a passenger but hands none out; otherwise the count
        // might never reach zero.
        if (passenger == nullptr) break;
        bool placed = false;
        if (!building.NoSurvivors) {
            // ScenarioInit is a shared counter, not a flag, so the raise and the drop must stay
            // paired around this one call.
            ScenarioInit++;
            placed = passenger->Unlimbo(place, facing);
            ScenarioInit--;
        }
        if (!placed) {
            passenger->Delete_Me();
            continue;
        }
        if (passenger->House != nullptr) passenger->House->Tracking_Release(passenger);
        passenger->Scatter(COORD_NONE, true, false);
        if (passenger->House != nullptr && !passenger->House->Is_Human_Player())
            passenger->QueueMission(MISSION_HUNT, false);
    }
}
#endif

#if !TV2_EDITION_QM
// The vehicle that sold buildings of these kinds become stands where the building stood.
bool Undeploys_In_Place(BuildingTypeClass const& type) {
    // Types outside this list have their vehicle moved to a neighbouring cell by the selling
    // mission.
    return type.SensorArray || type.TickTank || type.ICBMLauncher || type.Artillary;
}
#endif

} // namespace

// The return value is the delay before the mission runs again. Armed buildings are settled
// entirely in the first half and never reach the docking code; unarmed ones use MissionStep to go
// idle once and then poll their radio links.
int BuildingClass::Do_MISSION_GUARD() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return TechnoClass::Do_MISSION_GUARD();
    MissionControlClass const* const control = Current_Mission_Control();
#if TV2_EDITION_QM
    if (type->IsGattling) {
        // The count gathered so far is passed on first and then cleared, so the same amount is not
        // wound down twice.
        GattlingRateDown(GattlingCounter);
        GattlingCounter = 0;
    }
#endif
    if (Is_Weapon_Equipped()) {
        IsReadyToCommence = true;
        // An EMPulseCannon building never goes over to the attack from here, even with a target;
        // it just waits out the anti-air delay.
        if (!type->EMPulseCannon) {
            bool super_ok = true;
#if TV2_EDITION_QM
            // A type with a superweapon fires only while one of its superweapons is active; -1
            // means the type has none.
            super_ok = type->SuperWeapon == -1 || FirstActiveSWIdx() != -1;
#endif
            // A building that can be garrisoned holds fire while empty. Types that cannot be
            // garrisoned always count as manned.
            bool const manned = !type->CanBeOccupied || Occupants.Count() > 0;
            if (super_ok && manned && Target != nullptr) {
                QueueMission(MISSION_ATTACK, false);
                // Commencing at once and returning 1 lets the attack mission run on the next tick
                // instead of after a full guard delay.
                Commence();
                return 1;
            }
        }
        return control->AA_Delay() + Random_Part();
    }
    // Tested after the weapon branch, so it affects unarmed buildings only: they look again every
    // 100 ticks and skip idling, docking and reloading below.
    if (type->HasStupidGuardMode) return 100;

    if (MissionStep == 0) {
        Begin_Mode(BSTATE_IDLE);
        MissionStep = 1;
    } else if (MissionStep == 1) {
#if TV2_EDITION_QM
        bool const docks = type->UnitRepair || type->UnitReload || type->Bunker;
#else
        bool const docks = type->UnitRepair || type->UnitReload;
#endif
        if (docks && HasAnyLink()) {
            for (int i = 0; i < Links.Length(); ++i) {
                TechnoClass* const link = Links[i];
                if (link == nullptr || link->Get_Mission() != MISSION_ENTER) continue;
                // A cell is 256 leptons wide, so the visitor must be within about a quarter of a
                // cell of the building's centre before the repair mission starts.
                if (Centre_Distance(*link, *this) > 63) continue;
                if (Transmit_Message(RADIO_DOCKING_QUERY, link) != RADIO_ROGER) continue;
                QueueMission(MISSION_REPAIR, false);
                return 1;
            }
        }
        if (type->WeaponsFactory) Clear_Weapons_Factory_Bib();
    }
    if (type->UnitReload) {
        for (int i = 0; i < Links.Length(); ++i) {
            TechnoClass* const link = Links[i];
            if (link == nullptr) continue;
            // The order of the two messages matters: the docking query goes out only when the
            // first message is not answered with ROGER. One link that then answers the query is
            // enough to start the repair mission.
            if (Transmit_Message(RADIO_RELOADED, link) != RADIO_ROGER &&
                Transmit_Message(RADIO_DOCKING_QUERY, link) == RADIO_ROGER) {
                QueueMission(MISSION_REPAIR, false);
                break;
            }
        }
    }
    int const rate = control->Normal_Delay();
    // Repair buildings poll three times as often as the rest. With a normal delay of 15 they
    // return 15 to 17, the others 45 to 47.
    return (type->UnitRepair ? rate : rate * 3) + Random_Part();
}

int BuildingClass::Do_MISSION_GUARD_AREA() {
    return Do_MISSION_GUARD();
}

// The first call starts the buildup and its sound; later calls run every tick and only redraw and
// update the sound until IsReadyToCommence is set. Then the building opens and passes to guard.
int BuildingClass::Do_MISSION_CONSTRUCTION() {
    BuildingTypeClass* const type = Class;
    if (type == nullptr) return 1;
    if (MissionStep == 0) {
        Begin_Mode(BSTATE_CONSTRUCTION);
        Transmit_Message(RADIO_START_SERVICE);
        // The type's own sound wins over the general one from the rules; -1 is left when there is
        // neither.
        int const sound = type->BuildupSound != -1 ? type->BuildupSound
                          : Rule != nullptr        ? Rule->Construction
                                                   : -1;
        VocClass::PlayAt(sound, Location, &BuildupSound);
        Mark_For_Redraw();
        MissionStep = 1;
        return 1;
    }
    Mark_For_Redraw();
    VocClass::UpdateAt(Location, &BuildupSound);
    if (IsReadyToCommence) {
        Transmit_Message(RADIO_SERVICE_DONE);
        Transmit_Message(RADIO_SIGN_OFF);
        Begin_Mode(BSTATE_IDLE);
        Grand_Opening(false);
        QueueMission(MISSION_GUARD, false);
        // A laser fence keeps the facing it has; everything else starts its working life at facing
        // zero.
        if (!type->LaserFence) PrimaryFacing.Set(DirType{0, 0});
        type->Free_Buildup_Data();
        BuildupSound.EndLooping();
    }
    return 1;
}

// Runs every tick in three stages. Step 0 handles what can be sold in place of the building and
// otherwise warns the links. Step 1 lets people out and starts the packing up. Step 2 waits for
// that to end, then swaps in the vehicle or pays the refund.
int BuildingClass::Do_MISSION_DECONSTRUCTION() {
    BuildingTypeClass* const type = Class;
    if (type == nullptr || House == nullptr) return 1;
    Repair(0);
    // Read on entry, before the steps below can drop the selection; step 1 uses it to select the
    // building again and the last step to pass the selection to the vehicle.
    bool const selected = IsSelected;
    bool const undeploy = Can_Be_Undeployed();

    if (MissionStep == 0) {
        if (undeploy && (type->Artillary || type->TickTank)) Assign_Target(nullptr);
#if TV2_EDITION_QM
        if (undeploy) {
            VoiceDeploy();
            if (type->DeploySound != -1) VocClass::PlayAt(type->DeploySound, Location, nullptr);
        }
        // Ordered onto another field, the miner's manager takes it there.
        if (SlaveManager != nullptr && ArchiveTarget != nullptr && ArchiveTarget->Fetch_RTTI() == RTTI_CELL) {
            CellClass const* const field = static_cast<CellClass const*>(ArchiveTarget);
            if (field->CellID != Get_Cell() && field->Land == LAND_VERDITE) SlaveManager->MoveToNewField();
        }
        if (BunkerLink != nullptr) UnloadBunker();
#else
        // A repair bay sells the unit standing on it instead of itself.
        if (type->UnitRepair) {
            // Only the first link is considered, and it must be within 128 leptons, half a cell.
            // If the unit is sold, the bay returns to guard and stays standing.
            TechnoClass* const docked = Radio_Link(0);
            if (docked != nullptr && Transmit_Message(RADIO_DOCKING_QUERY, docked) == RADIO_ROGER &&
                Centre_Distance(*docked, *this) < 128) {
                Transmit_Message(RADIO_SIGN_OFF, docked);
                if (Is_Owned_By_Player()) Speak_Line("EVA_UnitSold", 0);
                docked->Sell_Back(1);
                QueueMission(MISSION_GUARD, false);
                return 1;
            }
        }
#endif
        // Each sell order removes one upgrade, the latest first. With two fitted, the first order
        // takes Upgrades[1], the second Upgrades[0], and only a third sells the building itself.
        if (UpgradeCount > 0) {
            BuildingTypeClass* const last = Upgrades[UpgradeCount - 1];
            if (last != nullptr) {
                // A temporary object is made just to ask what the upgrade is worth, and is deleted
                // straight after. If none can be made, the upgrade still goes, without a refund.
                ObjectClass* const sold = last->Create_One_Of(House);
                if (sold != nullptr) {
                    House->Refund_Money(static_cast<TechnoClass*>(sold)->Refund_Amount());
                    delete sold;
                }
            }
            Remove_Upgrade();
            House->IsPowerRecalcNeeded = true;
            House->IsRecalcNeeded = true;
#if !TV2_EDITION_QM
            Refresh_Owner_Buildings(House);
#endif
            if (Is_Owned_By_Player()) Speak_Line("EVA_StructureSold", 0);
            QueueMission(MISSION_GUARD, false);
            return 1;
        }
        IsReadyToCommence = false;
        // Links are told to leave here and signed off only in step 1, which gives them at least
        // one tick in between.
        SendToEachLink(RADIO_RELEASE);
        if (type->LaserFencePost) Toggle_Laser_Fence_Post(false);
        Remove_Damage_Fires();
        MissionStep = 1;
        return 1;
    }

    if (MissionStep == 1) {
        SendToEachLink(RADIO_SIGN_OFF);
        // Step 1 repeats, sign-off included, until the tether is gone, so nobody leaves and no
        // packing starts before that.
        if (IsTethered) return 1;
        // The crew stays aboard only when the building has both a vehicle to become and a place to
        // send it; lacking either, survivors get out here.
        if (ArchiveTarget == nullptr || type->UndeploysInto == nullptr) {
#if TV2_EDITION_QM
            if (type->UnitAbsorb || type->InfantryAbsorb) Release_Absorbed(*this);
            if (Occupants.Count() > 0) Eject_Occupants(false, true);
#endif
            int const survivors = How_Many_Survivors();
            bool engineer_out = false;
            // The foundation list ends at the cell 0x7FFF, 0x7FFF. After the count, last is the
            // number of cells: 4 for a two by two building, so picks run from 0 to 3.
            Cell const* const foundation = type->Occupy_List();
            int last = 0;
            while (foundation[last].X != 0x7FFF || foundation[last].Y != 0x7FFF) last++;
            for (int n = 0; n < survivors; ++n) {
                InfantryTypeClass const* crew = Crew_Type();
                // At most one engineer leaves; any further pick that is one is drawn again.
                for (int tries = 0; crew != nullptr && crew->Engineer && engineer_out && tries < 64; ++tries)
                    crew = Crew_Type();
                // If 64 redraws still give an engineer, this survivor is dropped. The limit keeps
                // a building whose crew is all engineers from looping for ever.
                if (crew == nullptr || (crew->Engineer && engineer_out)) continue;
                // Set before the man is made, so an engineer who then finds no room still uses up
                // the single place.
                engineer_out = engineer_out || crew->Engineer;
                ScenarioInit++;
                ObjectClass* const made = crew->Create_One_Of(House);
                ScenarioInit--;
                if (made == nullptr) continue;
                InfantryClass* const man = static_cast<InfantryClass*>(made);
                if (crew->Nominal) man->IsTechnician = true;
                int const pick = last > 0 ? Scen->RandomNumber(0, last - 1) : 0;
                Cell const at = Get_Cell();
                Cell const cell{short(at.X + foundation[pick].X), short(at.Y + foundation[pick].Y)};
                // The search starts at the cell's middle in X and 36 leptons beyond it in Y. Cell
                // 10, 20 gives 2688, 5284.
                Coord const near(cell.X * 256 + 128, cell.Y * 256 + 164, 0);
                Coord const spot = Map[cell].Closest_Free_Spot(near);
                ScenarioInit++;
                bool const placed = spot != COORD_NONE && man->Unlimbo(spot, DirType{0, 0});
                ScenarioInit--;
                // A man who finds no free spot or cannot be put down is deleted, not retried, so
                // fewer may appear than How_Many_Survivors gave.
                if (!placed) {
                    delete man;
                    continue;
                }
                man->Scatter(COORD_NONE, true, false);
                man->QueueMission(MISSION_MOVE, false);
            }
        }
        if (House->Is_Player_Control()) {
#if TV2_EDITION_QM
            bool const vehicle = IsStrange();
#else
            bool const vehicle = Considered_Vehicle();
#endif
            if (!vehicle) {
                if (!undeploy && Rule != nullptr) VocClass::PlayAt(Rule->SellSound, Location, nullptr);
                if (type->PackupSound != -1) VocClass::PlayAt(type->PackupSound, Location, &BuildupSound);
            }
        }
        MissionStep = 2;
        // Packing up uses the construction state as well. The ready flag is cleared afterwards so
        // that step 2 waits for this run and does not act on an older signal.
        Begin_Mode(BSTATE_CONSTRUCTION);
        IsReadyToCommence = false;
        if (selected) Select();
        return 1;
    }

    VocClass::UpdateAt(Location, &BuildupSound);
    if (!IsReadyToCommence) return 1;
    House->IsRecalcNeeded = true;
    Assign_Target(nullptr);
    // Keyed to the type having no vehicle, not to undeploy, so a type with a vehicle is never
    // announced as sold here.
    if (Is_Owned_By_Player() && type->UndeploysInto == nullptr) Speak_Line("EVA_StructureSold", 0);

    if (undeploy) {
        if (type->Artillary) {
            // The pitch is scaled by 256 and kept to 16 bits: 16 becomes 4096, and -16 wraps to
            // 61440.
            DirType const pitch{static_cast<unsigned short>((type->BarrelStartPitch * 256) & 0xFFFF), 0};
            if (BarrelFacing.Current().Raw != pitch.Raw || PrimaryFacing.Current().Raw != 0) {
                BarrelFacing.Set_Desired(pitch);
                PrimaryFacing.Set_Desired(DirType{0, 0});
                // The ready flag stays set, so each tick comes back here until barrel and turret
                // have both reached their positions; only then is the vehicle made.
                return 1;
            }
        }
        ScenarioInit++;
        ObjectClass* const made = type->UndeploysInto->Create_One_Of(House);
        ScenarioInit--;
        if (made == nullptr) {
            // With no vehicle the owner is paid for the building instead, and the building is
            // still removed below.
            House->Refund_Money(Refund_Amount());
        } else {
            UnitClass* const unit = static_cast<UnitClass*>(made);
            // Health and refund are read while the building is still on the map, since both are
            // needed after Limbo.
            double const health = Get_Health_Ratio();
            int const refund = Refund_Amount();
            Coord place = Location;
            bool const wide = type->Width() > 2 || type->Height(false) > 2;
#if TV2_EDITION_QM
            // Here only a foundation more than two cells wide or high moves its vehicle; smaller
            // ones leave it at the building's own location.
            bool const moved = wide;
#else
            bool const moved = !Undeploys_In_Place(*type);
            (void)wide;
#endif
            if (moved) {
                Coord const step = AdjacentPoint[3];
                Coord const shifted(Location.X + step.X, Location.Y + step.Y, Location.Z);
                // Whole division snaps the shifted point to the centre of its cell: an X of 2700
                // lies in cell 10 and becomes 2688.
                place = Coord((shifted.X / 256) * 256 + 128, (shifted.Y / 256) * 256 + 128, Location.Z);
            }
            if (LightSource != nullptr) LightSource->Disable(false);
            // Those aiming at the building are gathered while their Target still points to it, and
            // are turned on the vehicle once that stands on the map.
            DynamicVectorClass<TechnoClass*> attackers;
            for (int i = 0; i < Technos.Count(); ++i) {
                TechnoClass* const techno = Technos[i];
                if (techno != nullptr && techno != this && techno != unit && techno->IsAlive &&
                    !techno->IsInLimbo && techno->Target == this)
                    attackers.Add(techno);
            }
            // The building has to leave the map first, or it would still occupy ground the vehicle
            // may need.
            Limbo();
            Dir256 const facing = type->Deploy_Facing();
            ScenarioInit++;
            // The 256-step facing becomes a 16-bit one by shifting up eight bits: 64 turns into
            // 16384.
            bool const placed = unit->Unlimbo(place, DirType{static_cast<unsigned short>(facing << 8), 0});
            ScenarioInit--;
            if (!placed) {
                // The amount saved earlier is paid out, because the building is already off the
                // map and will not come back.
                House->Refund_Money(refund);
                delete unit;
            } else {
                int strength = int(double(type->UndeploysInto->Strength) * health);
                // The vehicle keeps the building's share of health: half of 400 gives 200.
                // Truncation could reach zero for a nearly ruined building, so at least 1 is left
                // and the vehicle arrives alive.
                if (strength < 1) strength = 1;
                unit->Strength = strength;
                unit->PredictedStrength = strength;
#if TV2_EDITION_QM
                if (SlaveManager != nullptr) SlaveManager->SetOwner(unit);
#endif
                unit->GroupNumber = GroupNumber;
                unit->Veterancy = Veterancy;
                if (type->Artillary) {
                    unit->BarrelFacing.Set(
                        DirType{static_cast<unsigned short>((type->BarrelStartPitch * 256) & 0xFFFF), 0});
                }
                if (ArchiveTarget != nullptr) {
                    unit->Assign_Destination(ArchiveTarget, true);
                    unit->QueueMission(MISSION_MOVE, false);
                }
                if (AttachedTag != nullptr) {
                    // The vehicle gets the tag before the building lets go of it, as the second
                    // call clears the pointer being passed.
                    unit->Attach_Tag(AttachedTag);
                    Attach_Tag(nullptr);
                }
                // The sounds the building carries go on playing from the vehicle.
                unit->AmbientSoundController = AmbientSoundController;
                unit->CustomSoundController = CustomSoundController;
                // Emptied after the copy, so that the building no longer holds sounds that now
                // belong to the vehicle.
                AmbientSoundController.Init();
                CustomSoundController.Init();
                if (selected) {
                    // The vehicle takes over the selection without answering it.
                    bool const voice = AllowVoice;
                    AllowVoice = false;
                    unit->Select();
                    AllowVoice = voice;
                }
                for (int i = 0; i < attackers.Count(); ++i) attackers[i]->Assign_Target(unit);
            }
        }
        // Reached whether or not a vehicle was placed. It comes after the hand-over, which still
        // needs the building's own target, tag and selection.
        Detach_All(true);
        BuildupSound.EndLooping();
        Delete_Me();
#if !TV2_EDITION_QM
        Refresh_Owner_Buildings(House);
#endif
        return 1;
    }

    // From here on it is a plain sale. The last damaging house is cleared and the loss is recorded
    // with no killer, so an earlier attacker gets no credit.
    LastDamagingHouse = -1;
#if TV2_EDITION_QM
    RegisterDestruction(nullptr);
#else
    Record_The_Kill(static_cast<TechnoClass*>(nullptr));
#endif
    if (LightSource != nullptr) LightSource->Disable(false);
    House->Refund_Money(Refund_Amount());
    // Kept in a local so the stored goods can still be credited after the building has gone into
    // limbo.
    HouseClass* const owner = House;
    Limbo();
    for (int slot = 0; slot < 4; ++slot) {
        float const amount = VerditeStorage.Amounts[slot];
        // Only whole units are handed over, slot by slot: 12.7 is credited as 12 and the fraction
        // is lost.
        if (amount > 0.0f) owner->Give_Verdite(float(int(amount)), slot);
    }
    Delete_Me();
    if (type->CloakGenerator) {
        CloakGeneratorState = static_cast<unsigned char>(-1);
        Mark_For_Redraw();
        Cloaking_AI(true);
    }
#if !TV2_EDITION_QM
    Refresh_Owner_Buildings(owner);
#endif
    return 1;
}
