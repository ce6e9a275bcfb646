// A vehicle hit and killed: its own damage rules, the death's wreck, sinking, survivors and crew,
// its explosion, the kill's trigger events, and the crushing of what it drives over.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "display/revent.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "originalglobals.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "sound/audio.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// The crew's escape roll is a draw in 0..2147483646 times this; the highest draw gives exactly 1.0.
double CrewEscapeScale = 1.0 / 2147483646.0;
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(CrewEscapeScale, sizeof CrewEscapeScale, 0)
#endif

namespace unit_death_steps {

// How high above ground a transport may die with its passengers still getting out.
int const CARGO_DIES_HEIGHT = 209;

bool May_Crush(UnitClass const* crusher, ObjectClass const* victim) {
    if (victim == nullptr) return false;
#if TV2_EDITION_QM
    // The soldier that dug in answers for itself.
    if (victim->Is_Techno_Kind() && static_cast<TechnoClass const*>(victim)->IsUncrushable) return false;
#endif
    (void)crusher;
    return victim->Class_Of() != nullptr && victim->Class_Of()->Crushable;
}

bool Is_Water(CellClass const* cell) {
    if (cell == nullptr) return false;
#if TV2_EDITION_QM
    return cell->Land == LAND_WATER;
#else
    return cell->Is_Tile_Water();
#endif
}

} // namespace unit_death_steps

using unit_death_steps::CARGO_DIES_HEIGHT;
using unit_death_steps::Is_Water;
using unit_death_steps::May_Crush;

#if TV2_EDITION_QM
ResultType UnitClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                  TechnoClass* source, bool forced, bool special_crew_only,
                                  HouseClass* source_house) {
#else
ResultType UnitClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                  TechnoClass* source, bool forced, bool special_crew_only) {
#endif
    bool const player_selected = IsSelected && House != nullptr && House->Is_Player_Control();

#if TV2_EDITION_QM
    // Still on its war factory's floor: only a forced hit reaches it.
    if (!forced) {
        TechnoClass const* contact = Radio_Link(0);
        if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingClass const* factory = static_cast<BuildingClass const*>(contact);
            BuildingTypeClass const* btype = static_cast<BuildingTypeClass const*>(factory->Class_Of());
            CellClass const* cell = Get_Cell_Ptr();
            if (btype != nullptr && btype->WeaponsFactory && cell != nullptr &&
                cell->Cell_Building() == factory)
                return RESULT_NONE;
        }
    }
    ResultType const result =
        FootClass::Take_Damage(damage, distance, warhead, source, forced, special_crew_only, source_house);
#else
    ResultType const result =
        FootClass::Take_Damage(damage, distance, warhead, source, forced, special_crew_only);
#endif
    if (result == RESULT_GONE) return result;
    if (result == RESULT_DESTROYED) {
        Die(source, forced, special_crew_only, player_selected);
        return result;
    }

    if (result >= RESULT_DAMAGED && result <= RESULT_BELOW_RED && Class != nullptr && Class->Harvester &&
        House != nullptr && House->Is_Player_Control()) {
        Coord const heading = Destination_Coord(nullptr);
        Cell const at(short(heading.X >> 8), short(heading.Y >> 8));
        if (Submit_Radar_Event(RADAREVENT_HARVESTER_UNDER_ATTACK, at)) {
            VoxClass::Play("EVA_OreMinerUnderAttack");
        }
    }

    if (source == nullptr || Team != nullptr || IsTethered || House == nullptr || House->Is_Ally(source) ||
        House->Is_Human_Player())
        return result;
    if (Should_Crush_It(source)) {
        Assign_Destination(source, true);
        QueueMission(MISSION_MOVE, false);
    } else if (Class != nullptr && (Class->Harvester || Class->Weeder) && Pip_Count() >= 1 &&
               Rule != nullptr && Get_Health_Ratio() <= Rule->ConditionYellow) {
        // A loaded harvester runs home rather than fight.
        for (int i = 0; i < Class->Dock.Count(); i++) {
            BuildingClass* dock =
                FindNearestDockBuilding(const_cast<BuildingTypeClass*>(Class->Dock[i]), 0, 0);
            if (dock == nullptr) continue;
            if (!ContainsLink(dock) && Transmit_Message(RADIO_HELLO, dock) == RADIO_ROGER)
                QueueMission(MISSION_ENTER, false);
            break;
        }
    }
    return result;
}

void UnitClass::Die(TechnoClass* source, bool forced, bool special_crew_only, bool player_selected) {
#if TV2_EDITION_QM
    if (BunkerLink != nullptr && BunkerLink->Fetch_RTTI() == RTTI_BUILDING)
        static_cast<BuildingClass*>(BunkerLink)->ClearBunker();
#endif
    // Every later step walks the hold.
    Keep_Sound_Cargo();
    CellClass* const cell = Get_Cell_Ptr();
    bool stays = false;
    if (Class != nullptr && Class->DeathFrames >= 1) {
        // Shown dying by its own frames; the frame's death counter explodes it later.
        if (DeathCounter == -1) {
            DeathCounter = 0;
            Death_Announcement(source);
        }
        Strength = 1;
        IsAlive = true;
        stays = true;
    } else if (Class != nullptr && Class->Naval && !Class->Underwater && !Class->Organic && Rule != nullptr &&
               Class->Weight >= Rule->ShipSinkingWeight && Is_Water(cell) && !IsWarpingIn()) {
        Death_Announcement(source);
        Strength = 1;
        IsAlive = true;
        IsSinking = true;
        Stun();
        stays = true;
    } else {
        Death_Announcement(source);
        if (Get_Height_AGL() <= 10 && DiesOnLanding && Is_Water(cell) && Rule != nullptr) {
            Coord at = Center_Coord();
            if (Rule->Wake != nullptr) new AnimClass(const_cast<AnimTypeClass*>(Rule->Wake), at);
            if (Rule->SplashList.Count() > 0 && Rule->SplashList[Rule->SplashList.Count() - 1] != nullptr) {
                at.Z += 5;
                new AnimClass(const_cast<AnimTypeClass*>(Rule->SplashList[Rule->SplashList.Count() - 1]), at);
            }
        } else {
            Explode();
        }
    }

    Mark(MARK_UP);
#if TV2_EDITION_QM
    if (Class != nullptr && Class->OpenTopped) {
        for (FootClass* p = Cargo.Attached_Object(); p != nullptr;
             p = static_cast<FootClass*>(static_cast<ObjectClass*>(p)->NextObject))
            p->IsInOpenTopped = false;
    }
#endif
    if (Get_Height_AGL() >= CARGO_DIES_HEIGHT) Kill_Cargo(source);

    if (Class != nullptr && !Class->Crashable) Let_Out_Survivors(source, forced, player_selected);
    Let_Out_Crew(special_crew_only, player_selected);

    if (Class != nullptr && Class->CarriesCrate && Scen != nullptr &&
        (Class->IsTrain ? Scen->TrainCrate : Scen->TruckCrate) && Session.Options.Crates) {
        Cell const near = Map.Nearby_Location(Get_Cell(), SPEED_TRACK, -1, MZoneType(0), false, Point2D{1, 1},
                                              false, false, false, true, CELL_NONE, false, false);
        if (near != CELL_NONE && near != Cell(0, 0)) Map.PlacePowerupCrate(near, CrateType(-1));
    }

    if (Class != nullptr && Class->Crashable) {
        if (!Crash(nullptr)) Delete_Me();
    } else if (!stays) {
        Delete_Me();
    }
}

bool UnitClass::Keep_Sound_Cargo() {
    // The type's seats plus one: a count above that, a missing or repeated link, the vehicle
    // itself, or something that is no foot object is a broken chain.
    // A loaded type pointer is trusted only for its kind.
    TechnoTypeClass const* const type = Techno_Type_Class();
    int const bound = (type != nullptr && type->Passengers > 0 ? type->Passengers : 0) + 1;
    int const count = Cargo.How_Many();
    bool sound = count >= 0 && count <= bound && count <= 64;
    ObjectClass* seen[64] = {};
    ObjectClass* link = Cargo.Attached_Object();
    for (int i = 0; sound && i < count && i < 64; i++) {
        if (link == nullptr || link == this || !link->Is_Foot_Kind()) {
            sound = false;
            break;
        }
        for (int j = 0; j < i; j++) sound &= seen[j] != link;
        seen[i] = link;
        link = link->NextObject;
    }
    if (!sound) {
        std::fprintf(stderr, "units: %s: the passenger chain is broken; the hold is emptied\n",
                     type != nullptr ? type->ID_Name() : "vehicle");
        Cargo.FirstPassenger = nullptr;
        Cargo.PassengerCount = 0;
    }
    return sound;
}

void UnitClass::Let_Out_Survivors(TechnoClass* source, bool forced, bool player_selected) {
    CellClass* const cell = Get_Cell_Ptr();
    while (Cargo.How_Many() > 0) {
        FootClass* passenger = Cargo.Detach_Object();
        if (passenger == nullptr) break;
        MoveType const answer =
            cell != nullptr ? passenger->Can_Enter_Cell(cell, FACING_NONE, -1, nullptr, true) : MOVE_NO;
        passenger->OnBridge = OnBridge;
        Coord place = Center_Coord();
        if (!OnBridge && cell != nullptr) place.Z = cell->Center_Coord().Z;
        // Placed with the scenario counter raised, a soldier takes the spot it is given as it is:
        // each is given a free one, so that a wreck's soldiers do not all stand on one spot.
        if (cell != nullptr && passenger->Fetch_RTTI() == RTTI_INFANTRY) {
            Coord const spot = cell->Closest_Free_Spot(place, false, OnBridge, false);
            place = spot;
        }
        bool placed = false;
        if (!forced && (answer == MOVE_OK || answer == MOVE_MOVING_BLOCK) && !DiesOnLanding &&
            place != COORD_NONE) {
            ScenarioInit++;
            placed =
                passenger->Unlimbo(place, DirType::From_Dir256(Dir256(PrimaryFacing.Current().Raw >> 8)));
            ScenarioInit--;
        }
        if (!placed) {
#if TV2_EDITION_QM
            passenger->RegisterDestruction(source);
#else
            passenger->Record_The_Kill(source);
#endif
            passenger->Delete_Me();
            continue;
        }
#if TV2_EDITION_QM
        passenger->Transporter = nullptr;
        if (Class != nullptr && Class->OpenTopped && passenger->House != House)
            passenger->Assign_Target(nullptr);
#endif
        passenger->Scatter(COORD_NONE, false, false);
        if (passenger->House != nullptr && !passenger->House->Is_Human_Player()) {
            if (Team != nullptr) {
                Team->AddMember(passenger, false);
            } else {
                passenger->QueueMission(MISSION_HUNT, false);
            }
        }
        if (player_selected) passenger->Select();
    }
}

void UnitClass::Let_Out_Crew(bool special_crew_only, bool player_selected) {
    if (Class == nullptr) return;
    InfantryTypeClass const* crew = nullptr;
    if (special_crew_only || HijackerType != -1) {
        if (HijackerType >= 0 && HijackerType < InfantryTypes.Count()) crew = InfantryTypes[HijackerType];
    } else if (Class->Crewed && Class->Passengers == 0 && Rule != nullptr && Scen != nullptr) {
        double const roll = Scen->RandomNumber(0, 2147483646) * CrewEscapeScale;
        if (roll < Rule->CrewEscape) crew = Crew_Type();
    }
    if (crew == nullptr) return;

    InfantryClass* member = new InfantryClass(const_cast<InfantryTypeClass*>(crew), House);
    member->OnBridge = OnBridge;
    if (!member->Unlimbo(Center_Coord(), DirType{0, 0})) {
        delete member;
        return;
    }
    int const most = crew->Strength / 2;
    if (Scen != nullptr) member->Strength = Scen->RandomNumber(5, most);
    member->Scatter(COORD_NONE, false, false);
    member->QueueMission(Owner_Is_Human() ? MISSION_GUARD : MISSION_HUNT, false);
    if (player_selected) member->Select();
    if (AttachedTag != nullptr && AttachedTag->Is_To_Inherit()) member->Attach_Tag(AttachedTag);
}

// The jumpjet locomotor's notices: a vehicle leaving its factory in the air goes on its way, one
// whose crash has ended is gone, and (expansion) a lifted vehicle let fall dies of the fall.
LONG STDMETHODCALLTYPE UnitClass::INoticeSink_Unknown(DWORD code, DWORD) {
    UnitTypeClass const* const type = Class;
    if (type != nullptr && code == 4475 && (type->BalloonHover || type->JumpJet) &&
        Radio_Link(0) != nullptr) {
        Transmit_Message(RadioMessageType(8), Radio_Link(0));
        if (ArchiveTarget != nullptr && ArchiveTarget != Destination) {
            Assign_Destination(ArchiveTarget, true);
        } else {
            AbortMotion();
            Scatter(COORD_NONE, true, false);
        }
        return TRUE;
    }
    if (type != nullptr && code == 4476 && type->Crashable) {
        Set_Height_AGL(0);
        if (type->BalloonHover) {
            FireDeathWeapon(0);
        } else {
            Explode();
        }
        Delete_Me();
        return TRUE;
    }
#if TV2_EDITION_QM
    if (!LocomotorImbued) return FALSE;
    int damage = 0;
    if (Rule != nullptr) {
        int const base = Rule->CurrentStrengthDamage || type == nullptr ? Strength : type->Strength;
        damage = std::max(int(double(base) * double(Rule->FallingDamageMultiplier)), 0);
    }
    TechnoClass* const lifter = LocomotorSource;
    TechnoClass* const firer = lifter != nullptr ? lifter : this;
    BulletTypeClass const* const projectile =
        Rule != nullptr && Rule->DeathWeapon != nullptr ? Rule->DeathWeapon->Projectile : nullptr;
    auto const blast = [&](Coord const& at, WarheadTypeClass const* warhead) {
        if (projectile == nullptr) return;
        if (BulletClass* const bullet = projectile->Create_Bullet(this, firer, damage, warhead, 0, true))
            bullet->Detonate(at);
    };
    Coord ground = Center_Coord();
    ground.Z -= Get_Height_AGL();
    blast(ground, Rule != nullptr ? Rule->CrushWarhead : nullptr);
    if (!IsAlive) return TRUE;
    if (lifter != nullptr) {
        RegisterDestruction(lifter);
    } else if (ChronoWarpedByHouse != nullptr) {
        Record_The_Kill(ChronoWarpedByHouse);
    }
    blast(Center_Coord(), Rule != nullptr ? Rule->C4Warhead : nullptr);
    if (IsAlive) Delete_Me();
    return TRUE;
#else
    return FALSE;
#endif
}

void UnitClass::Explode() {
    if (Class == nullptr) return;
    Coord const at = Center_Coord();
    int const explosions = Class->Explosion.Count();
    if (explosions > 0) {
        int pick = int(unsigned(Scen->RandomNumber()) % unsigned(explosions));
        if ((Class->Explodes || Has_Ability(ABILITY_EXPLODES)) && (Class->Ammo == -1 || Ammo >= 1))
            pick = explosions - 1;
        if (Class->Explosion[pick] != nullptr)
            new AnimClass(const_cast<AnimTypeClass*>(Class->Explosion[pick]), at);
    }
    int const wrecks = Class->DestroyAnim.Count();
    if (wrecks > 0) {
        int const pick = int(unsigned(Scen->RandomNumber()) % unsigned(wrecks));
        if (Class->DestroyAnim[pick] != nullptr)
            new AnimClass(const_cast<AnimTypeClass*>(Class->DestroyAnim[pick]), at);
    }
}

namespace unit_death_steps {

// Events 7 (destroyed by someone), 48 and 29 of the vehicle's tag, each only while the tag is left.
void Spring_Death_Events(UnitClass* unit, TechnoClass* killer) {
    if (unit->AttachedTag == nullptr) return;
    if (unit->HijackerType != -1 && unit->AttachedTag->Is_To_Inherit()) return;
    if (killer != nullptr) unit->AttachedTag->Spring(7, unit, CELL_NONE, false, nullptr);
    if (unit->AttachedTag != nullptr) unit->AttachedTag->Spring(48, unit, CELL_NONE, false, nullptr);
    if (unit->AttachedTag != nullptr) unit->AttachedTag->Spring(29, unit, CELL_NONE, false, nullptr);
}

} // namespace unit_death_steps

#if TV2_EDITION_QM
void UnitClass::RegisterDestruction(TechnoClass* source) {
    unit_death_steps::Spring_Death_Events(this, source);
    FootClass::RegisterDestruction(source);
}

void UnitClass::Destroy() {
    FootClass::Destroy();
}
#else
void UnitClass::Record_The_Kill(TechnoClass* source) {
    unit_death_steps::Spring_Death_Events(this, source);
    FootClass::Record_The_Kill(source);
}
#endif

bool UnitClass::Should_Crush_It(TechnoClass const* victim) const {
    if (Class == nullptr || !(Class->Crusher || Has_Ability(ABILITY_CRUSHER)) || victim == nullptr)
        return false;
    if (!May_Crush(this, victim)) return false;
    if (Rule == nullptr || Distance(victim) > Rule->Crush) return false;
    if (House == nullptr) return false;
    if (House->Is_Human_Player() && !Rule->PlayerAutoCrush && !Class->AutoCrush) return false;
    if (House->Difficulty == DiffType(2)) return false;
    if (!House->Is_Human_Player() && House->CurrentIQ < Rule->AutoCrush) return false;
    return !victim->IsDisguisedAs(House);
}

void UnitClass::Overrun_Square(Cell const& cell, bool threaten) {
    if (!Map.Is_Valid(cell) || Class == nullptr) return;
    CellClass& here = Map[cell];
    CellClass const* own = Get_Cell_Ptr();
    bool const deck = here.Is_Bridge_Here() && (OnBridge || (own != nullptr && own->Level - here.Level == 4));
    if (!(Class->Crusher || Has_Ability(ABILITY_CRUSHER))) return;

    ObjectClass* first = deck ? here.AltOccupierPtr : here.OccupierPtr;
    if (threaten) {
        if (first != nullptr) here.Incoming(COORD_NONE, true, false, deck);
        return;
    }

    bool crushed = false;
    bool crushed_vehicle = false;
    // Each victim leaves the list it is walked in; the next one is taken before.
    int bound = 64;
    for (ObjectClass* object = first; object != nullptr && bound-- > 0;) {
        ObjectClass* const next = object->NextObject;
        bool const ally = House != nullptr && House->Is_Ally(object);
        if (object == this || !May_Crush(this, object) || (ally && !Class->IsTrain) ||
            Relative_Distance(object->Center_Coord()) >= 16384 || object->IsFalling) {
            object = next;
            continue;
        }
        if (object->Fetch_RTTI() == RTTI_INFANTRY) {
            InfantryClass* thief = static_cast<InfantryClass*>(object);
            if (thief->Class != nullptr && thief->Class->VehicleThief && thief->Destination == this &&
                !Class->IsTrain) {
                IsOwnedByPlayer = thief->IsOwnedByPlayer;
                Detach_All(false);
                Captured(thief->House, true);
                thief->Delete_Me();
                object = next;
                continue;
            }
        }
        ObjectTypeClass const* victim_type = object->Class_Of();
        if (victim_type != nullptr && victim_type->CrushSound != -1)
            VocClass::PlayAt(victim_type->CrushSound, Center_Coord(), nullptr);
        crushed = true;
        if (object->Fetch_RTTI() == RTTI_UNIT) crushed_vehicle = true;
#if TV2_EDITION_QM
        object->Destroy();
        if (object->Is_Techno_Kind()) static_cast<TechnoClass*>(object)->RegisterDestruction(this);
#else
        if (object->Is_Techno_Kind()) static_cast<TechnoClass*>(object)->Record_The_Kill(this);
#endif
        object->Mark(MARK_UP);
        object->Limbo();
        object->Delete_Me();
        object = next;
    }
    if (crushed) Do_Uncloak(false);
#if TV2_EDITION_QM
    if (crushed_vehicle && PitchAngle == 0.0f) PitchAngle = -0.05f;
#else
    (void)crushed_vehicle;
#endif
}
