// An aircraft's turn in the logic frame (warps, sinking, trailer smoke, leaving the map, the next
// mission, owed rounds, damage smoke, the carried vehicle), the idle decision that lands, docks,
// rearms, hunts, leaves or crashes it, and its death.
#include "units/aircraft.h"

#include <algorithm>

#include "buildings/building.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/temporal.h"
#include "display/mouse.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "triggers/tag.h"
#include "units/airctype.h"

namespace aircraft_ai_steps {

#if TV2_EDITION_QM
constexpr MissionType MISSION_SPYPLANE_APPROACH = MissionType(30);
constexpr MissionType MISSION_SPYPLANE_OVERFLY = MissionType(31);
#else
constexpr RadioMessageType RADIO_CAN_ENTER = RadioMessageType(15);
#endif

int Random_Between(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// An animation of the frame's own kind: no delay (or one), one loop, the usual shape flags.
void Start_Anim(AnimTypeClass const* type, Coord const& at, int delay = 0) {
    if (type != nullptr)
        new AnimClass(const_cast<AnimTypeClass*>(type), at, delay, 1, ShapeFlags_Type(0x600), 0);
}

// The frame's errands that own the flight path.
bool Holds_Lock(int mission) {
#if TV2_EDITION_QM
    return mission == MISSION_ATTACK || mission == MISSION_PARADROP_OVERFLY ||
           mission == MISSION_SPYPLANE_APPROACH || mission == MISSION_SPYPLANE_OVERFLY;
#else
    return mission == MISSION_ATTACK || mission == MISSION_PARADROP_OVERFLY;
#endif
}

// A dock that takes the aircraft in: the expansion opens contact, the base asks for room first.
bool Dock_Answers(AircraftClass& plane, BuildingClass* dock) {
    if (dock == nullptr) return false;
#if TV2_EDITION_QM
    return plane.Transmit_Message(RADIO_HELLO, dock) == RADIO_ROGER;
#else
    if (plane.Transmit_Message(RADIO_CAN_ENTER, dock) != RADIO_ROGER) return false;
    plane.Transmit_Message(RADIO_HELLO, dock);
    return true;
#endif
}

// The type's dock list as the search takes it, copied: the list of const pointers is another class,
// and calling into it through a cast pointer is undefined (the sanitizer stops on it).
struct Dock_List {
    explicit Dock_List(AircraftTypeClass const* type) {
        for (int i = 0; i < type->Dock.Count(); ++i) List.Add(const_cast<BuildingTypeClass*>(type->Dock[i]));
    }
    operator TypeList<BuildingTypeClass*>*() { return &List; }
    TypeList<BuildingTypeClass*> List;
};

} // namespace aircraft_ai_steps

using aircraft_ai_steps::Random_Between;
using aircraft_ai_steps::Start_Anim;

void AircraftClass::AI() {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (!aircraft_ai_steps::Holds_Lock(Mission)) IsLocked = false;
    if (TemporalTargetOf != nullptr) TemporalTargetOf->AI();
    if ((BeingWarpedOut || WarpingIn) && Frame % 24 == 0 && Rule != nullptr)
        Start_Anim(Rule->ChronoSparkle1, Center_Coord());
    if (WarpingIn || (BeingWarpedOut && BeingChronoWarped)) {
        if (Locomotor) Locomotor->Process();
        if (!IsAlive) return;
    }
    if ((WarpingIn && Temporal != nullptr) || BeingWarpedOut) {
        Assign_Target(nullptr);
        if (Destination != nullptr) Assign_Destination(nullptr, true);
        return;
    }
    if (Target != nullptr) {
        bool drop = Target->In_Air();
        if (!drop && Target->Is_Techno_Kind()) {
            TechnoClass const* const techno = static_cast<TechnoClass const*>(Target);
            drop = (House == nullptr || !House->Is_Ally(techno)) && techno->CloakState == 2 &&
                   !techno->Is_Sensed_By_House(House);
        }
        if (drop) Assign_Target(nullptr);
    }

    FootClass::AI();
    if (!IsAlive) return;

    if (IsSinking) {
        // Lowered first and then tested, so that the frame that takes it below the floor ends it.
        Coord here = Location;
        here.Z -= 5;
        Set_Coord(here);
        if (Get_Height_AGL() < -400) {
#if TV2_EDITION_QM
            RegisterDestruction(nullptr);
#else
            Record_The_Kill(nullptr);
#endif
            Delete_Me();
            return;
        }
        if (Frame % 4 == 0 && Rule != nullptr && Rule->Wake != nullptr) {
#if TV2_EDITION_QM
            int const dx = Random_Between(-170, 170);
            int const dy = Random_Between(-170, 170);
#else
            int const dy = Random_Between(-170, 170);
            int const dx = Random_Between(-170, 170);
#endif
            Coord const at = Center_Coord();
            Start_Anim(Rule->Wake, Coord(at.X + dx, at.Y + dy, at.Z - Get_Height_AGL()));
        }
    }

    if (type != nullptr && type->Trailer != nullptr) {
        bool const due = type->SpawnDelay > 0 ? Frame % type->SpawnDelay == 0 : Frame == 0;
        if (due) Start_Anim(type->Trailer, Center_Coord(), 1);
    }

    Cell const cell = Get_Cell();
#if TV2_EDITION_QM
    if (type != nullptr && !type->FlyBy && !type->FlyBack && !Map.In_Local_Radar(cell, true) &&
        Should_Delete_Off_Map()) {
        Delete_Me();
        return;
    }
    if (!Map.In_Radar(cell) && Should_Delete_Off_Map()) {
        Delete_Me();
        return;
    }
#else
    if (!Map.In_Local_Radar(cell, true) && Should_Delete_Off_Map()) {
        Delete_Me();
        return;
    }
#endif

    if (Destination == &BlubCell) {
        Assign_Destination(nullptr, true);
        Assign_Target(nullptr);
        Enter_Idle_Mode(false, true);
    }
    if (Target == &BlubCell) {
        Assign_Destination(nullptr, true);
        Assign_Target(nullptr);
        Enter_Idle_Mode(false, true);
    }
    if (Ready_To_Next_Mission()) Commence();
    if (IsAmmoOwed && Mission != MISSION_ATTACK) {
        IsAmmoOwed = false;
        if (Ammo > 0) --Ammo;
    }
    if (Rule != nullptr && Get_Health_Ratio() < Rule->ConditionRed && Get_Height_AGL() > 0) {
        int const chance = Strength == 0 ? 80 : 10;
        if (Random_Between(0, 99) < chance) {
            int const smoke = Anim_From_Name("SGRYSMK1");
            if (smoke >= 0) Start_Anim(AnimTypes[smoke], Center_Coord());
        }
    }
    if (type != nullptr && type->Carryall && Cargo.How_Many() > 0) {
        FootClass* const carried = Cargo.Attached_Object();
        carried->PrimaryFacing = SecondaryFacing;
        carried->SecondaryFacing = SecondaryFacing;
        carried->Set_Coord(Location);
    }
}

bool AircraftClass::Should_Delete_Off_Map() {
#if TV2_EDITION_QM
    if (Target != nullptr && Mission != aircraft_ai_steps::MISSION_SPYPLANE_OVERFLY) return false;
#else
    if (Target != nullptr) return false;
#endif
    if (!IsInsideMap) return false;
    if (Mission == MISSION_PARADROP_APPROACH || Mission == MISSION_PARADROP_OVERFLY) return false;
    if (Team != nullptr) return Team->Is_Leaving_Map();
    return IsScriptedFlight;
}

bool AircraftClass::Enter_Idle_Mode(bool initial, bool resume_path) {
    using aircraft_ai_steps::Dock_Answers;
    using aircraft_ai_steps::Dock_List;
    if (Has_Suspended_Mission()) {
        Restore_Mission();
        if (Mission == MISSION_PATROL) {
            MissionStep = 0;
            IsLocked = false;
        }
        return false;
    }
    bool const errand = Aircraft_One_Way_Errand(Mission);
#if TV2_EDITION_QM
    if (errand && Airstrike == nullptr) return false;
    if (MissionQueue == MISSION_PARADROP_APPROACH ||
        MissionQueue == aircraft_ai_steps::MISSION_SPYPLANE_APPROACH) {
        Commence();
        return false;
    }
#else
    if (errand) return false;
    if (MissionQueue == MISSION_PARADROP_APPROACH) {
        Commence();
        return false;
    }
#endif
    bool const result = FootClass::Enter_Idle_Mode(initial, resume_path);
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type == nullptr) return result;

    bool const in_team = Team != nullptr;
    bool const computer = House == nullptr || !House->Is_Human_Player();
    bool const armed = Is_Weapon_Equipped();
    MissionType const fallback = computer && !in_team && armed ? MISSION_GUARD_AREA : MISSION_GUARD;
    MissionType choice = fallback;
    bool const loaded = Cargo.How_Many() > 0;
    bool const landed =
        In_Which_Layer() == LAYER_GROUND || Get_Height_AGL() <= Landing_Altitude() || type->MissileSpawn;
    bool leave = false;

    if (landed) {
        if (IsScriptedFlight) {
            if (loaded) {
                choice = in_team ? MISSION_GUARD : MISSION_UNLOAD;
            } else if (!in_team) {
                leave = true;
            }
        } else {
            Assign_Destination(nullptr, true);
            Assign_Target(nullptr);
            choice = fallback;
        }
    } else if (loaded) {
        if (!IsScriptedFlight) {
            Assign_Destination(Good_LZ(), true);
            choice = MISSION_MOVE;
        } else if (in_team) {
            choice = MISSION_GUARD;
        } else {
            Assign_Destination(Good_LZ(), true);
            choice = MISSION_UNLOAD;
        }
    } else {
        bool const human = House != nullptr && House->Is_Human_Player();
        if (in_team && Team->Has_Entered_Map() &&
            ((IsScriptedFlight && human) || (!human && type->Ammo == 0)))
            Team->Remove(this, -1, false);
        WeaponTypeClass const* const primary = type->GetWeapon(0).WeaponType;
        if (primary == nullptr) {
            if (Team != nullptr) return false;
            Assign_Destination(Good_LZ(), true);
            choice = MISSION_MOVE;
        } else if (IsScriptedFlight) {
            if (Ammo == 0) {
                if (Team != nullptr) Team->Remove(this, -1, false);
                leave = true;
            } else {
                choice = Team != nullptr ? fallback : MISSION_HUNT;
            }
        } else {
            bool const attacking = Ammo != 0 && Target != nullptr &&
                                   (Mission == MISSION_ATTACK || MissionQueue == MISSION_ATTACK);
#if !TV2_EDITION_QM
            bool const attack = attacking || MissionQueue == MISSION_ATTACK;
#else
            bool const attack = attacking;
#endif
            if (attack) {
                choice = MISSION_ATTACK;
            } else if (In_Air() && (Destination == nullptr || Mission != MISSION_ENTER) &&
                       type->Dock.Count() > 0 && (IsInsideMap || Team == nullptr)) {
                Assign_Destination(nullptr, true);
                BuildingClass* const dock = TryNearestDockBuilding(Dock_List(type), 0, 0);
                if (Dock_Answers(*this, dock)) {
                    Assign_Destination(dock, true);
                    choice = MISSION_ENTER;
                } else if (type->AirportBound) {
                    Crash(nullptr);
                    return false;
                } else {
                    Assign_Destination(Good_LZ(), true);
                    choice = MISSION_MOVE;
                }
            }
        }
    }
    if (leave) {
        Assign_Target(nullptr);
        Assign_Destination(nullptr, true);
        choice = MISSION_RETREAT;
    }

    if (Ammo == 0 && armed && !HasAnyLink()) {
        BuildingClass* const dock =
            type->Dock.Count() > 0 ? TryNearestDockBuilding(Dock_List(type), 0, 0) : nullptr;
        if (dock != nullptr) {
            Assign_Destination(dock, true);
            Assign_Target(nullptr);
            choice = MISSION_ENTER;
        } else if (type->AirportBound) {
            Crash(nullptr);
            return false;
        }
    }
    if (HasAnyLink()) choice = MISSION_ENTER;
    QueueMission(choice, false);
    if (Ready_To_Next_Mission()) Commence();
    return result;
}

void AircraftClass::Scatter(Coord const&, bool, bool) {
    if (Current_Mission_Control()->Scatter) Enter_Idle_Mode(false, true);
}

#if TV2_EDITION_QM
ResultType AircraftClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool ignore_defenses, bool unused,
                                      HouseClass* source_house) {
    ResultType const result =
        FootClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused, source_house);
#else
ResultType AircraftClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool ignore_defenses, bool unused) {
    ResultType const result =
        FootClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused);
#endif
    if (result != RESULT_DESTROYED) return result;
    Death_Announcement(nullptr);
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
#if !TV2_EDITION_QM
    if (Rule != nullptr && warhead != nullptr && warhead == Rule->FirestormWarhead &&
        Rule->DefaultFirestormExplosionSystem != nullptr) {
        int const spread = Scen != nullptr ? Scen->RandomNumber() % 3 : 0;
        int const count = 7 + (spread < 0 ? -spread : spread);
        for (int i = 0; i < count; ++i)
            new ParticleSystemClass(Rule->DefaultFirestormExplosionSystem, Center_Coord(), nullptr, this,
                                    COORD_NONE);
    } else
#endif
        if (type != nullptr && type->Explosion.Count() > 0 && Scen != nullptr) {
        unsigned const pick = unsigned(Scen->RandomNumber()) % unsigned(type->Explosion.Count());
        Start_Anim(type->Explosion[int(pick)], Target_Coord());
    }
    if (!Crash(source)) Delete_Me();
    return result;
}

#if TV2_EDITION_QM
// A lifted aircraft let fall hits the ground: a blast of the death weapon's projectile where it
// lands and one at its centre, the kill for whoever lifted it, and the aircraft is gone.
LONG STDMETHODCALLTYPE AircraftClass::INoticeSink_Unknown(DWORD, DWORD) {
    if (!LocomotorImbued) return 0;
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    int damage = 0;
    if (Rule != nullptr) {
        int const base = Rule->CurrentStrengthDamage || type == nullptr ? Strength : type->Strength;
        damage = std::max(int(double(base) * double(Rule->FallingDamageMultiplier)), 0);
    }
    TechnoClass* const firer = LocomotorSource != nullptr ? LocomotorSource : this;
    BulletTypeClass const* const projectile =
        Rule != nullptr && Rule->DeathWeapon != nullptr ? Rule->DeathWeapon->Projectile : nullptr;
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
    auto const blast = [&](Coord const& at) {
        if (projectile == nullptr) return;
        if (BulletClass* const bullet = projectile->Create_Bullet(this, firer, damage, warhead, 0, true))
            bullet->Detonate(at);
    };
    Coord ground = Center_Coord();
    ground.Z -= Get_Height_AGL();
    blast(ground);
    // A blast that already ended the aircraft leaves nothing more to do.
    if (!IsAlive) return 1;
    if (LocomotorSource != nullptr) RegisterDestruction(LocomotorSource);
    blast(Center_Coord());
    if (IsAlive) Delete_Me();
    return 1;
}
#else
// The base edition's aircraft answer no notice of their own.
LONG STDMETHODCALLTYPE AircraftClass::INoticeSink_Unknown(DWORD code, DWORD value) {
    return FootClass::INoticeSink_Unknown(code, value);
}
#endif
