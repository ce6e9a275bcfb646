// A soldier's turn in the logic frame: the upkeep around the foot object's step, fear that makes
// it lie down and get up again, its resting, the sequence machine, and the speed a prone soldier
// crawls or runs at, and the fidgets of a resting soldier.
#include "units/infantry.h"

#include <strings.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "combat/temporal.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "units/infatype.h"

namespace infantry_ai_steps {

// A building the soldier may stand on while guarding: one the player cannot see, a dark fence
// section, a wall without its firestorm, an open gate.
bool May_Stand_On(BuildingClass const& building) {
    BuildingTypeClass const* const type = building.Class;
    if (type == nullptr || type->InvisibleInGame) return true;
    if (type->LaserFence) return building.LaserFenceFrame == 8 || building.LaserFenceFrame == 12;
    if (type->FirestormWall) return building.House == nullptr || !building.House->IsFirestormActive;
    return type->Gate && building.Is_Gate_Open();
}

void Mission_Step(InfantryClass& soldier) {
#if TV2_EDITION_QM
    bool const ready = soldier.Ready_To_Next_Mission();
#else
    bool const ready = soldier.Ready_To_Commence();
#endif
    if (!ready) return;
    if (soldier.Mission == MISSION_NONE && soldier.MissionQueue == MISSION_NONE)
        soldier.Enter_Idle_Mode(false, true);
    soldier.Commence();
}

} // namespace infantry_ai_steps

void InfantryClass::AI() {
    if (TubeIndex >= 0) {
        Tunnel_AI();
        Update_Radar_Position(false);
        return;
    }

    Coord const at = Location;
    if ((BeingWarpedOut || WarpingIn) && Frame % 24 == 0 && Rule != nullptr &&
        Rule->ChronoSparkle1 != nullptr)
        new AnimClass(Rule->ChronoSparkle1, Coord(at.X + 120, at.Y + 120, at.Z));
    if (TemporalTargetOf != nullptr) TemporalTargetOf->AI();
    if (WarpingIn || (BeingWarpedOut && BeingChronoWarped)) {
        if (Locomotor) Locomotor->Process();
#if TV2_EDITION_QM
        if (!IsAlive) return;
#endif
    }
    if (BeingWarpedOut) {
        Assign_Target(nullptr);
        Assign_Destination(nullptr, true);
        return;
    }

    infantry_ai_steps::Mission_Step(*this);
    if (Strength <= 0 && !Is_Death_Doing(Doing)) Strength = 1;

    FootClass::AI();
    if (!IsAlive) return;

#if TV2_EDITION_QM
    bool const may_scatter = !IsInLimbo;
#else
    bool const may_scatter = true;
#endif
    if (may_scatter && (Mission == MISSION_GUARD || Mission == MISSION_GUARD_AREA)) {
        BuildingClass const* const building = Map[Center_Coord()].Cell_Building();
        bool stays = building == nullptr || infantry_ai_steps::May_Stand_On(*building);
#if TV2_EDITION_QM
        // A miner's slave coming home stands on its master; the slave managers keep no return
        // cells yet, so none is accepted.
#endif
        if (!stays) Scatter(COORD_NONE, true, true);
    }

    if (In_Which_Layer() != LAYER_GROUND) Mark(MARK_CHANGE);

    if (Firing && Stage.Fetch_Rate() == 0) {
        Firing = false;
        Do_Action(Is_Deploying() ? DO_DEPLOYED : DO_READY, false, false);
    }

    // A team hears that its member reached the map once the teams are built; until then no
    // soldier is in one.
    // A dying soldier finishes its death where it fell, body and all.
    if (Team == nullptr && Mission == MISSION_GUARD && !Is_Dying() && !Map.In_Local_Radar(Center_Coord())) {
        Stun();
        Delete_Me();
        return;
    }

    if (Theft_AI()) return;
    infantry_ai_steps::Mission_Step(*this);
    Fear_AI();
    if (Destination == nullptr && !IsProne && IsResting && RestTimer.Value() == 0) IsResting = false;

    Firing_AI();
    if (!IsAlive) return;
    Doing_AI();
    if (!IsAlive) return;
    Movement_AI();
}

void InfantryClass::Fear_AI() {
    bool const fearless = Class != nullptr && Class->Fearless;
    bool const fraidycat = Class != nullptr && Class->Fraidycat;
    bool const deployed = Is_Deploying();
    bool const moving = Locomotor && Locomotor->Is_Moving();
    // A fearless soldier keeps whatever fear it was given and neither lies down nor gets up for it.
    if (Fear > 0 && !fearless) {
        --Fear;
        if (Fear == 0 && Ammo == 0 && Is_Weapon_Equipped() && Class != nullptr) Ammo = Class->Ammo;
        if (IsProne) {
            if (Fear <= 49 && !deployed) Do_Action(DO_UP, false, false);
        } else if (Fear > 49 && !deployed && !fraidycat) {
            bool const human = House != nullptr && House->Is_Human_Player();
            if (!human || (Destination == nullptr && !moving)) Do_Action(DO_DOWN, false, false);
        }
    }
    if (fraidycat && Fear >= 51 && !deployed && !IsFalling && !moving && Destination == nullptr)
        Scatter(COORD_NONE, true, false);
}

void InfantryClass::Start_Fear() {
    if (Class != nullptr && Class->Fearless) return;
    if (Has_Ability(ABILITY_FEARLESS)) return;
    Fear = 300;
}

void InfantryClass::Stop_Fear() {
    if (Class != nullptr && Class->Fearless) return;
    Fear = 0;
}

int InfantryClass::Current_Speed() const {
    int const speed = FootClass::Current_Speed();
    if (!IsProne) return speed;
    if (Class != nullptr && Class->Crawls) return speed - speed / 3;
    return speed + speed / 2;
}

#if TV2_EDITION_QM
bool InfantryClass::Ready_To_Next_Mission() const {
#else
bool InfantryClass::Ready_To_Commence() const {
#endif
    if (Mission == MISSION_STICKY || Mission == MISSION_RESCUE || Firing || IsFalling) return false;
#if TV2_EDITION_QM
    bool const moving = Locomotor && Locomotor->Is_Moving();
#else
    bool const moving = Locomotor && Locomotor->Is_Moving_Now();
#endif
    if (moving && Mission != MISSION_GUARD && Mission != MISSION_HUNT &&
        !(Mission == MISSION_ATTACK && Target == nullptr))
        return false;
    if (Doing == DO_NONE) return true;
    return Doing >= 0 && Doing < DO_COUNT && MasterDoControls[Doing].Interrupt != 0;
}

void InfantryClass::Do_Idle(int which) {
    Do_Action(which == 1 ? DO_IDLE2 : DO_IDLE1, false, false);
}

bool InfantryClass::Is_Ready_To_Random_Animate() const {
    if (!FootClass::Is_Ready_To_Random_Animate()) return false;
    if ((Locomotor && Locomotor->Is_Moving()) || IsProne || Firing) return false;
    return Doing == DO_READY || Doing == DO_GUARD || Doing == DO_TREAD;
}

bool InfantryClass::Random_Animate() {
    if (!Is_Ready_To_Random_Animate()) return false;
    double const frequency = Rule != nullptr ? Rule->IdleActionFrequency : 0.0;
    double const fraction = Scen != nullptr ? Scen->RandomNumber(0, 2147483646) / 2147483646.0 : 0.0;
    IdleActionTimer = int(450.0 * frequency + (1800.0 * frequency - 450.0 * frequency) * fraction);

    bool const computer = House != nullptr && !House->Is_Human_Player();
    bool const fraidycat = Class != nullptr && Class->Fraidycat && computer;
    if (fraidycat && Fear >= 51) {
        Scatter(COORD_NONE, true, false);
        return true;
    }
    auto roll = [] { return Scen != nullptr ? Scen->RandomNumber(0, 10) : 0; };
    auto turn = [this] {
        int const facing = Scen != nullptr ? Scen->RandomNumber(0, 7) : 0;
        PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing * 8192), 0});
    };
    int const pick = roll();
    bool const cow = Class != nullptr && strcasecmp(Class->ID_Name(), "COW") == 0;
    if (cow && roll() < 5) {
        turn();
        Scatter(COORD_NONE, true, false);
        return true;
    }
    switch (pick) {
    case 3:
    case 4:
    case 5:
        Do_Action(DO_IDLE1, false, false);
        break;
    case 1:
    case 2:
    case 7:
        Do_Action(DO_IDLE2, false, false);
        // A remark now and then; the sound's chance is no part of the game's state.
        if (!IsSelected && House != nullptr && House->Is_Player_Control() && Class != nullptr &&
            Class->VoiceComment.Count() > 0 && NonCriticalRandomNumber(0, 2) == 0)
            VocClass::PlayAt(Class->VoiceComment[0], Location, nullptr);
        break;
    case 6:
    case 9:
    case 10:
        turn();
        break;
    case 8:
        turn();
        if (cow || fraidycat) Scatter(COORD_NONE, true, false);
        break;
    default:
        break;
    }
    return true;
}

bool InfantryClass::Enter_Idle_Mode(bool initial, bool resume_path) {
    bool const result = FootClass::Enter_Idle_Mode(initial, resume_path);
    if (HaveMegaMission() || Mission == MISSION_WAIT) return result;

    MissionType chosen;
    if (Target != nullptr) {
        chosen = (Mission == MISSION_CAPTURE || Mission == MISSION_SABOTAGE) ? Mission : MISSION_ATTACK;
    } else {
        Handle_Navigation_List();
        if (Destination != nullptr) {
            chosen = (Mission == MISSION_CAPTURE || Mission == MISSION_SABOTAGE) ? Mission : MISSION_MOVE;
        } else {
            if (Mission == MISSION_GUARD || Mission == MISSION_GUARD_AREA) return result;
            if (Mission != MISSION_NONE) {
                MissionControlClass const* const control = Current_Mission_Control();
                if (control != nullptr && (control->Zombie || control->Paralyzed)) return result;
            }
            bool const human = House != nullptr && House->Is_Human_Player();
            if (human || Team != nullptr) {
                bool const area = Mission == MISSION_GUARD_AREA ||
                                  (Team == nullptr && (Has_Ability(ABILITY_GUARD_AREA) ||
                                                       (Class != nullptr && Class->DefaultToGuardArea)));
                chosen = area ? MISSION_GUARD_AREA : MISSION_GUARD;
            } else {
#if TV2_EDITION_QM
                bool const slave = SlaveOwner != nullptr;
#else
                bool const slave = false;
#endif
                // The house's IQ level is a stand-in of the houses until their AI lands.
                int const iq = House != nullptr ? House->CurrentIQ : 0;
                int const area_iq = Rule != nullptr ? Rule->GuardArea : 0;
                bool const timid = (iq < area_iq && Mission != MISSION_GUARD_AREA) || slave;
                bool const able =
                    Is_Weapon_Equipped() || (Class != nullptr && (Class->Engineer || Class->VehicleThief));
                chosen = !timid && able ? MISSION_GUARD_AREA : MISSION_GUARD;
            }
        }
    }
    if (Mission != MISSION_GUARD_AREA && Mission != MISSION_PATROL) QueueMission(chosen, false);
    return result;
}
