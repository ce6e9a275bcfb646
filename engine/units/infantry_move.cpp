// How a soldier moves: the walking and flying sequences that follow its locomotor, getting out
// of the way, the jumpjet's choice between flying and walking, and the ride through a tube.
#include "units/infantry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "com/com.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "units/infatype.h"

namespace infantry_move_steps {

// Asks the locomotor for its class ID through IPersistStream and compares it. A null pointer, a
// locomotor without that interface or a failed GetClassID all count as no match.
bool Locomotor_Is(ILocomotion* locomotor, CLSID const& clsid) {
    if (locomotor == nullptr) return false;
    IPersistStream* persist = nullptr;
    bool same = false;
    if (SUCCEEDED(locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
        persist) {
        CLSID id{};
        same = SUCCEEDED(persist->GetClassID(&id)) && id == clsid;
        persist->Release();
    }
    return same;
}

// A locomotor that is null or does not offer IPiggyback counts as carrying nothing. The reference
// QueryInterface hands out is given back before returning.
bool Is_Piggybacking(ILocomotion* locomotor) {
    if (locomotor == nullptr) return false;
    IPiggyback* piggy = nullptr;
    if (FAILED(locomotor->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) ||
        piggy == nullptr)
        return false;
    bool const carrying = piggy->Is_Piggybacking();
    piggy->Release();
    return carrying;
}

// The eighth of a turn a direction falls in.
int Eighth_Of(DirType const& dir) {
    // The shift leaves a sixteenth of a turn, and adding one before halving rounds it to the
    // nearest eighth. Raw 0x1000 to 0x2FFF gives 1, while 0xF000 gives 15, then 8, which the mask
    // wraps to 0.
    return (((dir.Raw >> 12) + 1) >> 1) & 7;
}

// Y is subtracted the opposite way round from X, so a target with a smaller Y yields a positive
// angle.
DirType Direction_From(Coord const& from, Coord const& to) {
    return DirType::From_Radians(
        fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X)));
}

// Counts the deploying sequence itself as deployed, but not DO_UNDEPLOY, so a soldier already
// packing up is treated as free to go.
bool Is_Deployed_Doing(int doing) {
    return doing == DO_DEPLOY || doing == DO_DEPLOYED || doing == DO_DEPLOYED_FIRE ||
           doing == DO_DEPLOYED_IDLE;
}

} // namespace infantry_move_steps

// Needs the type flag and the jumpjet as the active locomotor. While a walker carries the jumpjet
// the answer is false, although the type has not changed.
bool InfantryClass::Is_JumpJet() const {
    return Class != nullptr && Class->JumpJet &&
           infantry_move_steps::Locomotor_Is(Locomotor.Get(), LocomotionClass::CLSIDs::Jumpjet);
}

// The tests run from decisive to costly: an airborne soldier keeps flying, and a goal outside the
// walking zone is flown to. Otherwise the larger of the two axis distances decides: up to 1 walks,
// 4 or more flies. From (10,10) to (12,13) it is 3, so the path search has the last word.
bool InfantryClass::Should_JumpJet_Fly(Cell const& from, Cell const& to) const {
    if (Get_Height_AGL() > 0) return true;
    // Stands before the zone test, so a human's grounded soldier beside a tunnel walks even when
    // the goal lies in another zone.
    if (House != nullptr && House->Is_Human_Player() && Map[from].Is_Near_Tunnel_NW()) return false;
    if (!Map.Is_Same_Cell_Zone(from, to, MZONE_INFANTRY, OnBridge, Map[to].Is_Bridge_Here(), false))
        return true;
    int const apart = std::max(std::abs(from.X - to.X), std::abs(from.Y - to.Y));
    if (apart <= 1) return false;
    if (apart >= 4) return true;
    if (!Map.In_Local_Radar(from) || !Map.In_Local_Radar(to)) return true;
    return Search.Test_Cell_Walk(from, to, this, OnBridge, Map[to].Is_Bridge_Here(), MZONE_INFANTRY) > 7;
}

// Makes `made` the soldier's locomotor with its current one on its back; false when the made one
// cannot carry.
bool Begin_Piggyback_Locomotion(FootClass& object, _com_ptr_t<ILocomotion>& made) {
    // The interface is queried before anything is changed, so a refusal leaves the object with its
    // old locomotor.
    IPiggyback* piggy = nullptr;
    if (FAILED(made->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) || piggy == nullptr)
        return false;
    made->Link_To_Object(&object);
    // The old locomotor must be handed over before Attach below replaces the object's pointer to
    // it.
    piggy->Begin_Piggyback(object.Locomotor.Get());
    piggy->Release();
    // The carrier keeps its own reference to the carried one; the object's passes to the carrier.
    ILocomotion* const carrier = made.Get();
    // Attach takes over a reference without adding one, and the caller's `made` still holds its
    // own. Without this AddRef both pointers would release the same reference.
    carrier->AddRef();
    object.Locomotor.Attach(carrier);
    return true;
}

namespace infantry_move_steps {

bool Walk_Piggyback(InfantryClass& soldier) {
    _com_ptr_t<ILocomotion> walker;
    if (FAILED(walker.CreateInstance(LocomotionClass::CLSIDs::Walk, nullptr, CLSCTX_ALL, IID_ILocomotion)) ||
        !walker)
        return false;
    return Begin_Piggyback_Locomotion(soldier, walker);
}

} // namespace infantry_move_steps

// Puts a walker on top of an active jumpjet for a short trip and reports whether it did. A soldier
// already walking on a carried jumpjet gets false, since Is_JumpJet sees the walker.
bool InfantryClass::JumpJet_To_Walk() {
    if (Class != nullptr && Class->JumpJet && Destination != nullptr) {
        int steps = 0;
        // Counts path entries up to the first FACING_NONE, leaving out those of value 8. A path of
        // 2, 2, 8, 3 has three steps and may be walked; a fourth real step keeps the soldier
        // flying.
        for (int i = 0; i < PATH_LENGTH && Path[i] != FACING_NONE; ++i)
            if (Path[i] != FacingType(8)) ++steps;
        if (steps >= 4) return false;
    }
    if (!Is_JumpJet() || infantry_move_steps::Is_Piggybacking(Locomotor.Get())) return false;
    if (!infantry_move_steps::Walk_Piggyback(*this)) return false;
    // Empties the stored path before the move is given again. Locomotor is the walker by now, so
    // Move_To goes to it and not to the jumpjet.
    Path[0] = FACING_NONE;
    if (Destination != nullptr) Locomotor->Move_To(Destination->Center_Coord());
    return true;
}

// Switches between the two states only when the soldier is in the other one, so repeated calls
// with the same choice do not stack a second walker.
void InfantryClass::Choose_JumpJet_Flight(bool fly) {
    ILocomotion* const current = Locomotor.Get();
    if (current == nullptr) return;
    // Both tests are needed: a walker that carries nothing has no jumpjet to give back.
    bool const walking = infantry_move_steps::Locomotor_Is(current, LocomotionClass::CLSIDs::Walk) &&
                         infantry_move_steps::Is_Piggybacking(current);
    if (!fly) {
        if (Is_JumpJet() && !infantry_move_steps::Is_Piggybacking(current))
            infantry_move_steps::Walk_Piggyback(*this);
        return;
    }
    if (!walking) return;
    IPiggyback* piggy = nullptr;
    if (FAILED(current->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) || piggy == nullptr)
        return;
    ILocomotion* carried = nullptr;
    // End_Piggyback is reached only if the walker agrees to end. On refusal the soldier goes on
    // walking, and the caller is not told.
    if (piggy->Is_Ok_To_End() && piggy->End_Piggyback(&carried) == S_OK && carried != nullptr) {
        piggy->Release();
        // The walker's reference to the jumpjet becomes the soldier's.
        Locomotor.Attach(carried);
        return;
    }
    piggy->Release();
}

void InfantryClass::On_Movement_Blocked() {
    FootClass::On_Movement_Blocked();
}

// Passes a row of refusals first, then picks a direction, then a cell. Without a threat it tries a
// location near its destination or itself; failing that, or with a threat, it takes the first
// neighbouring cell it can enter. If none will do it stays.
void InfantryClass::Scatter(Coord const& threat, bool forced, bool nokidding) {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type == nullptr || IsInLimbo) return;
    bool const human = House != nullptr && House->Is_Human_Player();
    // With both flags set the soldier starts packing up and carries on, as the `free` test below
    // admits DO_UNDEPLOY. Otherwise a human's deployed soldier stays where it is.
    if (infantry_move_steps::Is_Deployed_Doing(Doing)) {
        if (forced && nokidding)
            Do_Action(DO_UNDEPLOY, false, false);
        else if (human)
            return;
    }
    // A soldier already on the move loses the force of the order, so from here on it scatters only
    // if its type is Fraidycat.
    if (Locomotor && Locomotor->Is_Moving_Now()) forced = false;
    MissionControlClass const* const control = Current_Mission_Control();
    bool const allowed = forced || (control != nullptr && control->Scatter);
    bool const willing = type->Fraidycat || forced || Target == nullptr;
    bool const free = Doing == DO_NONE || Doing == DO_UNDEPLOY ||
                      (Doing > DO_NONE && Doing < DO_COUNT && MasterDoControls[Doing].Interrupt);
    if (!allowed || !willing || !free) return;
    bool const player_scatter = Rule != nullptr && Rule->PlayerScatter;
    if (!player_scatter && human && !forced && !nokidding && !Has_Ability(ABILITY_SCATTER) && Team == nullptr)
        return;
    if (!forced && !type->Fraidycat) return;

    Coord const centre = Center_Coord();
    Cell const here = Get_Cell();
    int away;
    if (threat != COORD_NONE) {
        // The direction runs from the threat to the soldier, which is the way to flee.
        away = infantry_move_steps::Eighth_Of(infantry_move_steps::Direction_From(threat, centre));
    } else {
        Coord const middle = Cell_Centre(here);
        // A soldier exactly on the cell's middle has no offset to take a direction from, so its
        // facing stands in.
        if (middle.X == centre.X && middle.Y == centre.Y)
            away = infantry_move_steps::Eighth_Of(PrimaryFacing.Current());
        else
            away = infantry_move_steps::Eighth_Of(infantry_move_steps::Direction_From(middle, centre));
    }
    // The roll of 0 to 4, together with the -2 in the loop below, starts the search up to two
    // eighths either side of `away`. With 6 and a roll of 3 this gives 1, and the first cell tried
    // lies at 7.
    away = (away + (Scen != nullptr ? Scen->RandomNumber(0, 4) : 0)) & 7;

    if (threat == COORD_NONE) {
        Cell const heading = Cell_Of(Destination != nullptr ? Destination->Center_Coord() : centre);
        Cell const near =
            Map.Nearby_Location(heading, type->SpeedType, -1, type->MovementZone, OnBridge, Point2D{1, 1},
                                false, false, false, false, CELL_NONE, false, false);
        if (near != CELL_NONE && near != here) {
            Assign_Destination(&Map[near], true);
            if (Locomotor) Locomotor->Process();
            return;
        }
    }
    for (int i = 0; i < 8; ++i) {
        // Adding 8 keeps the sum from going negative when `away` is 0 or 1; the mask then wraps
        // it.
        Cell const next = Adjacent_Cell(here, FacingType((away - 2 + i + 8) & 7));
        if (!Map.In_Local_Radar(next)) continue;
        CellClass& cell = Map[next];
        if (Can_Enter_Cell(&cell) != MOVE_OK) continue;
        QueueMission(MISSION_MOVE, false);
        Assign_Destination(&cell, true);
        return;
    }
}

// Restarts or ends a stalled move, drops a goal that cannot be reached, and then matches the
// sequence to the motion. The sequence comes last because the earlier steps can change whether the
// soldier moves.
void InfantryClass::Movement_AI() {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    bool const moving = Locomotor && Locomotor->Is_Moving();
    if (Mission == MISSION_MOVE && !moving) {
        if (Destination != nullptr) {
            Assign_Destination(Destination, true);
            Set_Speed(1.0);
        } else {
            Enter_Idle_Mode(false, true);
        }
    }
    if (Destination != nullptr && type != nullptr) {
        Cell const to = Cell_Of(Destination->Center_Coord());
        bool const blocked = IsBlockedOnStop && Can_Enter_Cell(&Map[to]) == MOVE_NO;
        // Asked again instead of reusing `moving`, because the assignment above may have set the
        // locomotor going.
        bool const stopped = !(Locomotor && Locomotor->Is_Moving());
        if (!blocked && stopped && !IsTethered && IsInsideMap && !type->Infiltrate &&
            Mission != MISSION_ENTER &&
            !Map.Is_Same_Cell_Zone(Get_Cell(), to, type->MovementZone, OnBridge, Map[to].Is_Bridge_Here(),
                                   Is_Allowed_To_Leave_Map()))
            Assign_Destination(nullptr, true);
    }
    if (Locomotor && Locomotor->Is_Really_Moving_Now()) {
        if (Is_JumpJet()) {
            // A jumpjet that is firing keeps its firing sequence while it moves.
            if (!Firing) Do_Action(Speed > 0.8 ? DO_FLY : DO_HOVER, false, false);
        } else {
            Do_Action(IsProne ? DO_CRAWL : DO_WALK, false, false);
        }
        return;
    }
    // Only movement sequences are replaced on a halt, so firing or deployed ones play on.
    switch (Doing) {
    case DO_WALK:
    case DO_HOVER:
    case DO_FLY:
        Do_Action(DO_READY, false, false);
        break;
    case DO_CRAWL:
        Do_Action(DO_PRONE, false, false);
        break;
    case DO_SWIM:
        Do_Action(DO_TREAD, false, false);
        break;
    default:
        break;
    }
}

// Each call spends one speed's worth of travel towards TubeCoord, the next waypoint. Once the path
// has run out, calls try to put the soldier out at the exit, and TubeIndex stays set until that
// works.
void InfantryClass::Tunnel_AI() {
    if (TubeIndex < 0 || TubeIndex >= Tubes.Count() || Tubes[TubeIndex] == nullptr) return;
    TubeClass const* const tube = Tubes[TubeIndex];
    Coord const entry = Cell_Centre(tube->EnterCell);
    Coord const far = Cell_Centre(tube->ExitCell);
    // The height difference is spread evenly over the path: a rise of 400 over 4 steps gives 100 a
    // step.
    int const height_step = Safe_Divide(Map.Get_Height_GL(far) - Map.Get_Height_GL(entry), tube->PathLength);
    auto advance = [&](int budget, int step) {
        Coord const c = Location;
        double const dx = double(TubeCoord.X - c.X), dy = double(TubeCoord.Y - c.Y);
        double const length = fastmath::sqrt(dx * dx + dy * dy);
        double const share = length > 0.0 ? double(budget) / length : 0.0;
        // Odd facings are diagonal, and a diagonal cell step is 256 times the square root of two.
        // A budget of 64 on a straight step thus covers a quarter of it and a quarter of
        // height_step.
        double const run = (step & 1) ? 362.04 : 256.0;
        Location = Coord(c.X + fastmath::Trunc32(dx * share), c.Y + fastmath::Trunc32(dy * share),
                         c.Z + fastmath::Trunc32(double(budget) / run * height_step));
    };

    if (TubeStep >= 0 && TubeStep < TubeClass::PATH_STEPS && tube->Path[TubeStep] != FACING_NONE) {
        int const budget = Class != nullptr ? Class->Speed : 0;
        double const dx = double(TubeCoord.X - Location.X), dy = double(TubeCoord.Y - Location.Y);
        int const distance = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
        if (budget < distance) {
            advance(budget, tube->Path[TubeStep]);
            return;
        }
        // Landing exactly on the waypoint discards the rounding left by the truncated moves.
        Location = TubeCoord;
        ++TubeStep;
        if (TubeStep < TubeClass::PATH_STEPS && tube->Path[TubeStep] != FACING_NONE) {
            FacingType const next = tube->Path[TubeStep];
            Cell const here = Cell_Of(TubeCoord);
            Coord const a = Cell_Centre(here);
            Coord const b = Cell_Centre(Adjacent_Cell(here, next));
            // Shifting by the difference of the cell centres keeps the waypoint's offset within
            // its cell.
            TubeCoord =
                Coord(TubeCoord.X + (b.X - a.X), TubeCoord.Y + (b.Y - a.Y), TubeCoord.Z + height_step);
            // What is left of the budget goes into the next leg: with 100 to spend and 30 to the
            // waypoint, 70 carries over.
            advance(budget - distance, next);
        }
        return;
    }

    CellClass& exit = Map[tube->ExitCell];
    if (Can_Enter_Cell(&exit) != MOVE_OK) {
        // Standing vehicles and soldiers on the exit are told to scatter with both flags, which
        // makes even deployed infantry pack up. This soldier waits at speed 0 and tries again on
        // the next call.
        for (ObjectClass* o = exit.OccupierPtr; o != nullptr; o = o->NextObject) {
            if (o == this || (o->Fetch_RTTI() != RTTI_UNIT && o->Fetch_RTTI() != RTTI_INFANTRY)) continue;
            FootClass* const foot = static_cast<FootClass*>(o);
            if (!(foot->Locomotor && foot->Locomotor->Is_Moving_Now())) foot->Scatter(COORD_NONE, true, true);
        }
        Set_Speed(0.0);
        return;
    }
    Coord spot = exit.Closest_Free_Spot(far, false, false, false);
    if (spot == COORD_NONE) {
        Set_Speed(0.0);
        return;
    }
    spot.Z = Map.Get_Height_GL(spot);
    Location = spot;
    if (Locomotor) {
        Locomotor->Force_Immediate_Destination(COORD_NONE);
        Locomotor->Stop_Movement_Animation();
    }
    Mark(MARK_DOWN);
    Set_Occupy_Bit(Location);
    // A soldier whose goal was the exit cell moves off it; one bound elsewhere gets back the speed
    // that waiting may have set to 0.
    if (Destination == &exit)
        Scatter(COORD_NONE, true, true);
    else
        Set_Speed(1.0);
    // Cleared before Per_Cell_Process, so the soldier no longer counts as in a tube when that
    // runs.
    TubeIndex = -1;
    Per_Cell_Process(PCP_END);
}

#if TV2_EDITION_QM
// Mounts a teleport locomotor on the present one and records where to arrive. The refusals and the
// creation of the teleporter come before any change, so a false result leaves the soldier as it
// was.
bool InfantryClass::ChronoWarpTo(Coord coord) {
    if (In_Air() || IsIronCurtained() || BeingChronoWarped || IsBeingWarpedOut() || IsWarpingIn())
        return false;
    _com_ptr_t<ILocomotion> teleport;
    HRESULT const made =
        teleport.CreateInstance(LocomotionClass::CLSIDs::Teleport, nullptr, CLSCTX_ALL, IID_ILocomotion);
    IPiggyback* piggy = nullptr;
    if (FAILED(made) || !teleport ||
        FAILED(teleport->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) ||
        piggy == nullptr) {
        if (FAILED(made) && made != E_NOINTERFACE)
            std::fprintf(stderr, "engine: a teleport locomotor failed (%08x)\n", unsigned(made));
        return false;
    }
    // The soldier gives up its spot before it heads for the target.
    if (Locomotor) Locomotor->Mark_All_Occupation_Bits(0);
    Clear_Occupy_Bit(Location);
    OccupiesCells = true;
    // A cell is 256 leptons wide, so an X of 2700 falls in cell 10.
    Cell const cell(short(coord.X / 256), short(coord.Y / 256));
    Assign_Destination(&Map[cell], true);
    if (Locomotor) Locomotor->Force_Immediate_Destination(coord);
    teleport->Link_To_Object(this);
    ILocomotion* old = Locomotor.Get();
    if (old != nullptr) piggy->Begin_Piggyback(old);
    piggy->Release();
    ILocomotion* carrier = teleport.Get();
    // The soldier's pointer gets a reference of its own, because the local one is released just
    // below.
    carrier->AddRef();
    Locomotor.Attach(carrier);
    teleport.Release();
    // The caller's Z is replaced by the ground height, raised to the deck if the cell has a
    // bridge.
    coord.Z = Map.Get_Height_GL(coord);
    if (Map[cell].Is_Bridge_Here()) coord.Z += BRIDGE_LEPTON_HEIGHT;
    BeingChronoWarped = true;
    ChronoDestination = coord;
    // Assigned a second time now that the teleporter is the active locomotor and the warp state is
    // set; the first call ran with the old locomotor.
    Assign_Destination(&Map[cell], true);
    Locomotor->Mark_All_Occupation_Bits(0);
    return true;
}
#endif
