// A vehicle in place: turning into its building, planting itself and packing up again, travel
// through a tube, and what it does on reaching a cell.
#include "units/unit.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "combat/combat.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "objects/tracker.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "combat/capturemanager.h"
#include "combat/parasite.h"
#include "locomotion/loco.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "units/unittype.h"

namespace unit_move_steps {
// Arrive_At_Service_Pad uses this to tell a hovering vehicle, by its locomotor's class id, from
// the rest.
bool Locomotor_Is(ILocomotion* locomotor, CLSID const& clsid);
} // namespace unit_move_steps

namespace unit_deploy_steps {

constexpr RadioMessageType RADIO_FINISHED = RadioMessageType(8);
constexpr RadioMessageType RADIO_NO = RadioMessageType(10);
constexpr RadioMessageType RADIO_DOCK_REQUEST = RadioMessageType(14);
constexpr RadioMessageType RADIO_SCRAM = RadioMessageType(23);
constexpr RadioMessageType RADIO_COME_ABOARD = RadioMessageType(5);
constexpr RadioMessageType RADIO_MAY_I_ENTER = RadioMessageType(15);
constexpr RadioMessageType RADIO_IN_PLACE = RadioMessageType(21);

// The placement cell: a building wider or taller than two cells stands one cell north-west.
Cell Deploy_Cell(UnitClass const* unit, BuildingTypeClass const* building) {
    // With TV2_EDITION_QM the size decides: a 3 by 3 building for a vehicle in cell (10, 10) is
    // placed at (9, 9), while a 2 by 2 one is placed at (10, 10). Without it the size is not
    // looked at, and only a mobile deployer keeps the vehicle's own cell.
    Cell const own = unit->Get_Cell();
#if TV2_EDITION_QM
    bool const shift = building->Width() > 2 || building->Height() > 2;
#else
    bool const shift = !building->Is_Mobile_Deployer();
#endif
    return shift ? Adjacent_Cell(own, FACING_NW) : own;
}

void Play_Sound(int sound, Coord const& at) {
    // An index of -1 means the type has no such sound, so callers can pass their type's field
    // unchecked.
    if (sound != -1) VocClass::PlayAt(sound, at, nullptr);
}

// A computer player's new yard in a multiplayer game: its base plans start there, and its forces
// gather there. A plan that is still empty has no first entry to place.
void Plan_Base_Around(HouseClass& house, Cell const& cell) {
#if TV2_EDITION_QM
    house.Set_Base_Spawn_Cell(cell);
#else
    house.BaseCenter = Cell_Centre(cell);
#endif
    house.Ensure_Base_Nodes();
    if (house.Base.Nodes.Count() > 0) house.Base.Nodes[0].Cell = cell;
    house.Base.Center = cell;
    house.ProductionStarted = true;
    house.AITriggersActive = true;
    house.IsAIActive = true;
    house.Recall_Units_To_Base();
}

} // namespace unit_deploy_steps

using unit_deploy_steps::Deploy_Cell;
using unit_deploy_steps::Plan_Base_Around;
using unit_deploy_steps::Play_Sound;
using unit_deploy_steps::RADIO_COME_ABOARD;
using unit_deploy_steps::RADIO_DOCK_REQUEST;
using unit_deploy_steps::RADIO_FINISHED;
using unit_deploy_steps::RADIO_IN_PLACE;
using unit_deploy_steps::RADIO_MAY_I_ENTER;
using unit_deploy_steps::RADIO_NO;
using unit_deploy_steps::RADIO_SCRAM;

// Returns true both when the building now stands and when the vehicle has only begun to turn
// towards the building's facing. In the second case Deploying stays set, and Per_Cell_Process
// calls here again at the end of a turn or step. After the first case the vehicle is gone, so a
// caller must look at IsAlive and IsInLimbo before going on.
bool UnitClass::Try_To_Deploy() {
    if (!Can_Deploy_Now()) {
        Deploying = false;
        return false;
    }
    // A vehicle that is still moving or has a destination is refused without touching Deploying,
    // so one already marked as deploying tries again later.
    if (Destination != nullptr || (Locomotor && Locomotor->Is_Moving_Now()) || Class == nullptr ||
        Class->DeploysInto == nullptr)
        return false;
    BuildingTypeClass* const building = Class->DeploysInto;

    // The vehicle leaves the map and gives up its occupation bits while the placement is tested;
    // otherwise it would itself stand in the way of its building. Both are put back, whether the
    // test passes or fails.
    Mark(MARK_UP);
    if (Locomotor) Locomotor->Mark_All_Occupation_Bits(0);
    Cell const cell = Deploy_Cell(this, building);

    if (!building->Legal_Placement(cell, House)) {
        if (House != nullptr && House->Is_Player_Control()) {
#if TV2_EDITION_QM
            if (!Class->ResourceGatherer) VoxClass::Play("EVA_CannotDeployHere");
#else
            VoxClass::Play("EVA_CannotDeployHere");
#endif
        } else if (!Owner_Is_Human()) {
            // A computer owner hears no refusal; the building type is asked to flush the spot
            // instead. This attempt still fails, and the vehicle goes on guard.
            building->Flush_For_Placement(cell, House);
        }
        Mark(MARK_DOWN);
        if (Locomotor) Locomotor->Mark_All_Occupation_Bits(1);
        Deploying = false;
        QueueMission(MISSION_GUARD, false);
        return false;
    }

    Mark(MARK_DOWN);
    if (Locomotor) Locomotor->Mark_All_Occupation_Bits(1);
    Dir256 const facing = building->Deploy_Facing();
    // Rounds the 16-bit facing to the nearest of 256 directions, as the building's facing is given
    // in those. A raw 16384 gives 128, then 129 >> 1 = 64; a raw 16512 gives 129, then 130 >> 1 =
    // 65. Comparing raw values instead would fail on tiny differences.
    Dir256 const body = Dir256(((PrimaryFacing.Current().Raw >> 7) + 1) >> 1);
    if (body != facing) {
        // The turn is ordered once; a call that comes while the body is still rotating leaves it
        // to finish.
        if (Locomotor && !PrimaryFacing.Is_Rotating()) Locomotor->Do_Turn(DirType::From_Dir256(facing));
        Transmit_Message(RADIO_SIGN_OFF);
        Deploying = true;
        return true;
    }
    // The vehicle's place must be free again for the building to be unlimboed on it. If no
    // building comes of it, the vehicle is marked down again below.
    Mark(MARK_UP);
    BuildingClass* const made = Make_Deployed_Building(cell);
    if (made == nullptr) {
        Mark(MARK_DOWN);
        Deploying = false;
        return false;
    }
    return true;
}

// Creates the building, places it, hands over what the vehicle carried and gives the vehicle up. A
// null result means that nothing was handed over and the vehicle is still whole, because the
// transfer starts only after Unlimbo has succeeded. The caller must have taken the vehicle off the
// map first.
BuildingClass* UnitClass::Make_Deployed_Building(Cell const& cell) {
    BuildingTypeClass* const type = Class != nullptr ? Class->DeploysInto : nullptr;
    if (type == nullptr) return nullptr;
    auto* building = static_cast<BuildingClass*>(type->Create_One_Of(House));
    if (building == nullptr) return nullptr;
    building->QueueMission(MISSION_CONSTRUCTION, false);
    if (!building->Unlimbo(Cell_Centre(cell), DirType{0, 0})) {
        // A building that could not be placed still belongs to this method, so it is deleted here.
        delete building;
        return nullptr;
    }

    Transmit_Message(RADIO_SIGN_OFF);
    // Whoever aimed at the vehicle aims at its building now; a vehicle thief has nothing to steal.
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || techno == this || !techno->IsAlive || techno->Target != this) continue;
        bool thief = false;
        if (techno->Fetch_RTTI() == RTTI_INFANTRY) {
            auto const* soldier = static_cast<InfantryClass const*>(techno);
            thief = soldier->Class != nullptr && soldier->Class->VehicleThief;
        }
        // Only a construction yard makes a thief drop its target; for other buildings the thief's
        // target moves to the building like everyone else's.
        techno->Assign_Target(thief && type->ConstructionYard ? nullptr : building);
    }
    building->GroupNumber = GroupNumber;
    building->Veterancy = Veterancy;
    if (House != nullptr && !House->Is_Player_Control()) {
        building->AIRebuild = true;
        building->AIRepairable = true;
    }
    // 16384 is a quarter of the 65536-step circle, the same direction as facing 2 in eighths.
    if (type->TickTank || type->Artillary) building->SecondaryFacing.Set(DirType{16384, 0});
    building->Assign_Target(Target);
    building->Revealed(House);
    building->IsReadyToCommence = true;
    if (type->ConstructionYard && Session.Type != GAME_NORMAL && House != nullptr && !Owner_Is_Human())
        Plan_Base_Around(*House, cell);
    // Damage carries over as a share, not as points: a vehicle at half health that becomes a
    // building of strength 1000 starts it at 500. The floor of 1 matters for a nearly dead
    // vehicle, where 0.0005 * 1000 would truncate to 0.
    int const strength = int(Get_Health_Ratio() * double(type->Strength));
    building->Strength = std::max(1, strength);
    // The selection passes to the building. MoveFeedback is off only around Select and then gets
    // its old value back, so the player's setting survives.
    bool const selected = IsSelected;
    if (selected) {
        Unselect();
        bool const feedback = MoveFeedback;
        MoveFeedback = false;
        building->Select();
        MoveFeedback = feedback;
    }
    Stun();
    if (AttachedTag != nullptr) {
        TagClass* const tag = AttachedTag;
        // The vehicle lets go of the tag before the building takes it, so the two never hold it
        // together and the vehicle's removal does not involve it.
        AttachedTag = nullptr;
        building->Attach_Tag(tag);
    }
    // Class and position are still needed for the sound, so the vehicle is given up only after it.
    Play_Sound(Class->DeploySound, Center_Coord());
    Delete_Me();
    return building;
}

void UnitClass::Deploy() {
#if TV2_EDITION_QM
    // Deploying in place takes several calls: one starts the animation and sets IsDeploying, and a
    // later one finds the last stage reached and sets IsDeployed. A type with no animation is
    // deployed at once. Without TV2_EDITION_QM this method does nothing.
    if (Class == nullptr || !Class->IsSimpleDeployer) return;
    bool const above = Get_Height_AGL() > 0;
    if ((above && !Class->DeployToLand) || IsDeployed) return;
    // A vehicle in the air that may land to deploy only gets DeployAnimFlag here; while that is
    // set, the branch that starts the animation is passed over.
    if (above && !DeployAnimFlag) DeployAnimFlag = true;
    if (IsDeploying && DeployAnim != nullptr) {
        AnimTypeClass const* type = DeployAnim->Type;
        // With Start 0 and End 20 the vehicle counts as deployed from stage 19 on.
        if (type != nullptr && Stage.Fetch_Stage() >= type->Start + type->End - 1) {
            IsDeployed = true;
            IsDeploying = false;
        }
    } else if (!DeployAnimFlag) {
        if (AnimTypeClass* type = Class->DeployingAnim) {
            if (DeployAnim == nullptr) DeployAnim = new AnimClass(type, Center_Coord());
            Stage.Set_Stage(type->Start);
            Stage.Set_Rate(type->Rate);
            IsDeploying = true;
        } else {
            IsDeployed = true;
        }
    }
    Play_Sound(Class->DeploySound, Center_Coord());
#endif
}

void UnitClass::Undeploy() {
#if TV2_EDITION_QM
    // Works like Deploy, with IsUndeploying in place of IsDeploying: one call starts the animation
    // and a later one ends it. IsDeployed stays true until then, so the vehicle still counts as
    // deployed while it packs up.
    if (Class == nullptr || !IsDeployed) return;
    if (IsUndeploying && DeployAnim != nullptr) {
        AnimTypeClass const* type = DeployAnim->Type;
        // Ends one stage sooner than Deploy does: with Start 0 and End 20, at stage 18.
        if (type != nullptr && Stage.Fetch_Stage() >= type->Start + type->End - 2) {
            IsDeployed = false;
            IsUndeploying = false;
            if (Class->DeployToLand) {
                Cell const near = Nearby_Cell_For(this);
                // When no nearby cell is found the vehicle gets no order and stays where it is.
                if (near != CELL_NONE) Assign_Destination(&Map[near], true);
            }
        }
    } else if (AnimTypeClass* type = Class->DeployingAnim) {
        if (DeployAnim == nullptr)
            DeployAnim = new AnimClass(type, Center_Coord(), 0, 1, ShapeFlags_Type(0x600), 0, true);
        Stage.Set_Stage(type->Start);
        Stage.Set_Rate(type->Rate);
        IsUndeploying = true;
    } else {
        IsDeployed = false;
    }
    if (Disguised) ClearDisguise();
    Play_Sound(Class->UndeploySound, Center_Coord());
#endif
}

// A type marked DeployToFire qualifies whatever its target. Beyond that, only a computer's vehicle
// that becomes a TickTank building does, and only against another vehicle and from a cell that can
// be built on.
bool UnitClass::Deploy_To_Fire() const {
    if (Class == nullptr) return false;
    if (Class->DeployToFire) return true;
    if (Owner_Is_Human() || Class->DeploysInto == nullptr || !Class->DeploysInto->TickTank) return false;
    if (Target == nullptr || Target->Fetch_RTTI() != RTTI_UNIT) return false;
    return Map[Get_Cell()].Can_Build_Here();
}

// True means the vehicle need not move: it has nothing to deploy into, or its building fits here.
// False means it is on its way or still without a spot, so the caller has to ask again. A vehicle
// that already has a destination keeps it, and no search is made.
bool UnitClass::Goto_Clear_Spot() {
    if (Class == nullptr || Class->DeploysInto == nullptr) return true;
    BuildingTypeClass const* const building = Class->DeploysInto;
    // Off the map during the search, so that the vehicle does not block its own building; both
    // ways out below mark it down again.
    Mark(MARK_UP);
    // The computer's wish for a base by the water waits for the houses' naval planning.
    if (Destination == nullptr) {
        // The first spot that fits wins, so the order is a preference: rows of smaller Y, then
        // rows of larger Y, then the vehicle's own row, up to four cells away. From (50, 50) the
        // first spot tried is (50, 49).
        static Cell const offsets[36] = {
            {0, -1}, {0, -2}, {1, -2},  {-1, -2}, {0, -3},  {1, -3}, {-1, -3}, {2, -3}, {-2, -3},
            {0, -4}, {1, -4}, {-1, -4}, {2, -4},  {-2, -4}, {0, 1},  {0, 2},   {1, 2},  {-1, 2},
            {0, 3},  {1, 3},  {-1, 3},  {2, 3},   {-2, 3},  {0, 4},  {1, 4},   {-1, 4}, {2, 4},
            {-2, 4}, {-1, 0}, {-2, 0},  {-3, 0},  {-4, 0},  {1, 0},  {2, 0},   {3, 0},  {4, 0}};
        Cell const own = Get_Cell();
        if (building->Legal_Placement(Adjacent_Cell(own, FACING_NW), House)) {
            Mark(MARK_DOWN);
            return true;
        }
        for (Cell const& offset : offsets) {
            Cell const spot(short(own.X + offset.X), short(own.Y + offset.Y));
            // In_Radar comes first, so a spot outside the map is never tested for placement or
            // used as an index into Map.
            if (Map.In_Radar(spot) && building->Legal_Placement(Adjacent_Cell(spot, FACING_NW), House)) {
                Assign_Destination(&Map[spot], true);
                break;
            }
        }
    }
    Mark(MARK_DOWN);
    // With no spot in reach, a computer's vehicle shifts a little, so that the next search starts
    // from another cell. A human's vehicle is left standing.
    if (!Owner_Is_Human() && Destination == nullptr) Scatter(COORD_NONE, false, false);
    return false;
}

// Each call moves the vehicle one stretch along its tube. TubeStep is the place in the tube's path
// and TubeCoord the point being headed for. Once the path is used up, each call only tries to step
// out at the exit. A TubeIndex outside the list, such as -1, means the vehicle is in no tube.
void UnitClass::Tunnel_AI() {
    if (TubeIndex < 0 || TubeIndex >= Tubes.Count()) return;
    TubeClass const* const tube = Tubes[TubeIndex];
    // The height gained on each path step: an exit 300 higher than the entrance over 3 steps gives
    // 100.
    int const height_step = Safe_Divide(Map.Get_Height_GL(Cell_Centre(tube->ExitCell)) -
                                            Map.Get_Height_GL(Cell_Centre(tube->EnterCell)),
                                        tube->PathLength);
    // Moves the vehicle d units towards the point, by way of a 16-bit heading that is turned back
    // into an angle. For a point straight along +X, atan2 is 0, the heading 16383 and the angle 0,
    // so X grows by d and Y stays.
    auto move_towards = [&](Coord const& point, int d, int step) {
        Coord const c = Center_Coord();
        double const heading =
            (1.5707963267948966 - fastmath::atan2(double(c.Y - point.Y), double(point.X - c.X))) * 65534.0 /
            6.283185307179586;
        int const raw = fastmath::Trunc32(heading);
        double const a = -(double(short(raw & 0xFFFF)) - 16383.0) * 6.283185307179586 / 65534.0;
        // An odd facing is a diagonal, whose step is 256 * sqrt(2) long. The height follows the
        // share of the step covered: 128 units of a straight step with a height_step of 100 raise
        // the vehicle by 50.
        double const length = (step & 1) ? 362.0387 : 256.0;
        Coord next(c.X + fastmath::Trunc32(fastmath::cos(a) * d),
                   c.Y - fastmath::Trunc32(fastmath::sin(a) * d),
                   c.Z + fastmath::Trunc32(double(d) / length * height_step));
        Location = next;
    };

    if (TubeStep >= 0 && TubeStep < TubeClass::PATH_STEPS && tube->Path[TubeStep] != FacingType(-1)) {
        // The distance covered in one call, truncated: a Speed of 5 gives 7.
        int const budget = Class != nullptr ? fastmath::Trunc32(1.5 * Class->Speed) : 0;
        Coord const c = Center_Coord();
        double const dx = TubeCoord.X - c.X, dy = TubeCoord.Y - c.Y, dz = TubeCoord.Z - c.Z;
        int const distance = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
        int const step = tube->Path[TubeStep];
        if (budget < distance) {
            move_towards(TubeCoord, budget, step);
            return;
        }
        // The point is within reach, so the vehicle lands exactly on it, which keeps rounding from
        // adding up along the path. What is left goes into the next leg: a budget of 30 with 10 to
        // go leaves 20.
        Location = TubeCoord;
        ++TubeStep;
        int const left = budget - distance;
        if (TubeStep < TubeClass::PATH_STEPS && tube->Path[TubeStep] != FacingType(-1)) {
            FacingType const next = tube->Path[TubeStep];
            Cell const here = Cell_Of(TubeCoord);
            Coord const a = Cell_Centre(here);
            Coord const b = Cell_Centre(Adjacent_Cell(here, next));
            // The next point is the current one moved by the offset between two cell centres, so
            // it lies one path step further and one height_step higher or lower.
            TubeCoord =
                Coord(TubeCoord.X + (b.X - a.X), TubeCoord.Y + (b.Y - a.Y), TubeCoord.Z + height_step);
            move_towards(TubeCoord, left, next);
            return;
        }
    }

    // The end of the path: wait while anything stands on the exit.
    CellClass& exit = Map[tube->ExitCell];
    bool occupied = false;
    for (ObjectClass* o = exit.OccupierPtr; o != nullptr; o = o->NextObject) {
        if (o == this) continue;
        occupied = true;
        if (o->Fetch_RTTI() == RTTI_UNIT || o->Fetch_RTTI() == RTTI_INFANTRY) {
            auto* foot = static_cast<FootClass*>(o);
            // Idle vehicles and soldiers are told to scatter; those already moving are left to
            // clear the cell by themselves. Other objects hold up the exit just the same.
            if (!(foot->Locomotor && foot->Locomotor->Is_Moving_Now()))
                foot->Scatter(Coord(0, 0, 0), true, true);
        }
    }
    if (occupied) {
        // TubeStep already stands at the end of the path, so the next call comes straight back to
        // this check.
        Set_Speed(0.0);
        return;
    }
    Coord const centre = Cell_Centre(tube->ExitCell);
    Location = Coord(centre.X, centre.Y, TubeCoord.Z);
    // The tube is left before the vehicle is marked down and its arrival handled, so those steps
    // see an ordinary vehicle on a cell.
    TubeIndex = -1;
    Mark(MARK_DOWN);
    // A vehicle that was sent to the exit cell itself would stop there and hold up whatever
    // follows it through the tube.
    if (Destination == &exit) Scatter(Coord(0, 0, 0), true, true);
    Per_Cell_Process(PCP_END);
    Set_Speed(1.0);
    if (exit.TubeIndex >= 0 && exit.TubeIndex < Tubes.Count()) {
        int const facing = Tubes[exit.TubeIndex]->EntryFacing;
        // Faces the vehicle against the entry direction of the tube that starts here, that is, out
        // of it. For facing 2: 16384 - 32768 = -16384, masked to 49152, which is facing 6.
        PrimaryFacing.Set(DirType{static_cast<unsigned short>((facing * 8192 - 32768) & 0xFFFF), 0});
    }
}

// Ends the radio tie with a building the vehicle is done with and finds it something to do. A
// vehicle that is unloading, or still entering that very contact, is left alone.
void UnitClass::Release_From_Building() {
    TechnoClass* const contact = Radio_Link(0);
    BuildingClass* const here = Map[Center_Coord()].Cell_Building();
    if (IsTethered && contact != nullptr && Mission != MISSION_UNLOAD &&
        !(Mission == MISSION_ENTER && Destination == contact)) {
        bool left = false;
        if (Destination == nullptr)
            left = true;
        else if (Destination->Fetch_RTTI() == RTTI_CELL)
            left = static_cast<CellClass const*>(Destination)->CellID == Get_Cell();
        bool const factory = contact->Fetch_RTTI() == RTTI_BUILDING &&
                             static_cast<BuildingClass*>(contact)->Class != nullptr &&
                             static_cast<BuildingClass*>(contact)->Class->WeaponsFactory;
        // Done means having arrived, or no longer standing on a building. A weapons factory hears
        // nothing while the vehicle is still on it, so the tie holds until the vehicle is out.
        if ((left || here == nullptr) && !(factory && here == contact)) {
            RadioMessageType const answer = Transmit_Message(RADIO_FINISHED, contact);
            if (answer == RADIO_SCRAM) {
                bool const elsewhere = Destination != nullptr && Destination != &Map[Get_Cell()];
                if (elsewhere && Destination->Is_Techno_Kind()) {
                    // The vehicle was on its way to another object, so it asks that one for a
                    // dock; the check just above is what makes the cast valid.
                    Transmit_Message(RADIO_DOCK_REQUEST, static_cast<TechnoClass*>(Destination));
                } else if (Class != nullptr && (Class->Harvester || Class->Weeder)) {
                    QueueMission(MISSION_HARVEST, true);
#if TV2_EDITION_QM
                } else if (SlaveManager != nullptr) {
                    // The slave manager drives a miner.
#endif
                } else if (Owner_Is_Human() || !factory) {
                    if (ArchiveTarget != nullptr) {
                        // ArchiveTarget holds where to go from here, and without one the vehicle
                        // just makes room. A computer's vehicle fresh from a factory goes to its
                        // house's gathering cell instead, in the branch below.
                        if (Destination != ArchiveTarget) Assign_Destination(ArchiveTarget, true);
                    } else {
                        Assign_Destination(nullptr, true);
                        Scatter(COORD_NONE, true, true);
                    }
                } else if (House != nullptr) {
                    Cell const gather = House->Where_To_Go(this);
                    if (gather != CELL_NONE) {
                        QueueMission(MISSION_MOVE, false);
                        Assign_Destination(&Map[gather], true);
                        Assign_Archive_Target(&Map[gather]);
                        // Starts the queued move now; otherwise the guard mission queued next
                        // would take its place, and the vehicle would not travel first.
                        Commence();
                        QueueMission(MISSION_GUARD_AREA, false);
                    } else {
                        Assign_Archive_Target(nullptr);
                    }
                }
            } else if (answer != RADIO_NO) {
                if (Class != nullptr && (Class->Harvester || Class->Weeder) && ArchiveTarget != nullptr) {
                    // Kept aside because the next line clears ArchiveTarget.
                    AbstractClass* const archive = ArchiveTarget;
                    Assign_Archive_Target(nullptr);
                    QueueMission(MISSION_HARVEST, false);
                    Assign_Destination(archive, true);
                } else if (Destination == nullptr) {
                    Scatter(COORD_NONE, true, true);
                }
            }
        }
        // Whatever was answered above, a vehicle with no destination, route or queued order must
        // not stay parked on a building.
        if (here != nullptr && Destination == nullptr && PlannedRoute.Count() == 0 &&
            NavigationQueue.Count() == 0)
            Scatter(COORD_NONE, true, true);
    }
}

#if TV2_EDITION_QM
namespace unit_deploy_steps {

// The list must not be empty, as the upper bound would then be -1; callers check Count() first.
int Any_Sound(TypeList<int> const& list) {
    return list[NonCriticalRandomNumber(0, list.Count() - 1)];
}

// The grinder's owner is paid for every passenger, and for theirs, each of which is gone.
void Grind_Cargo(TechnoClass& holder, HouseClass* payee) {
    // Goes depth first, so a passenger's own cargo is paid for and deleted before the passenger
    // is. With no payee the cargo is still destroyed, only unpaid. The holder itself is left to
    // the caller.
    while (FootClass* passenger = holder.Cargo.Detach_Object()) {
        Grind_Cargo(*passenger, payee);
        if (payee != nullptr) payee->Refund_Money(passenger->Refund_Amount());
        delete passenger;
    }
}

void Spring_Tag(ObjectClass* object, int event, ObjectClass* with) {
    if (object != nullptr && object->AttachedTag != nullptr)
        object->AttachedTag->Spring(event, with, CELL_NONE, false, nullptr);
}

} // namespace unit_deploy_steps

// True means this cell has settled the vehicle's fate (ground up, absorbed or turned away) and
// Per_Cell_Process must stop. A vehicle that is merely deactivated for want of a powered centre
// yields false, and its arrival goes on.
bool UnitClass::Arrive_At_Grinder_Or_Absorber() {
    CellClass& cell = Map[Get_Cell()];
    BuildingClass* const building = cell.Cell_Building();
    if (Class != nullptr && Class->PoweredUnit && building == nullptr && House != nullptr &&
        !House->GainedPoweredCenter(Class))
        Deactivate();
    if (building == nullptr) return false;

    if (Mission == MISSION_EATEN && (Destination == building || Target == building)) {
        unit_deploy_steps::Spring_Tag(building, 1, this);
        // Taken once, since the sounds below are still played there after the cargo and the
        // parasite have been dealt with.
        Coord const at = Center_Coord();
        if (Class != nullptr) {
            if (Class->VoiceDie.Count() > 0 && House != nullptr && House->Is_Player_Control())
                VocClass::PlayAt(unit_deploy_steps::Any_Sound(Class->VoiceDie), at, nullptr);
            if (Class->DieSound.Count() > 0)
                VocClass::PlayAt(unit_deploy_steps::Any_Sound(Class->DieSound), at, nullptr);
        }
        HouseClass* const payee = building->House;
        if (payee != nullptr) payee->Refund_Money(Refund_Amount());
        unit_deploy_steps::Grind_Cargo(*this, payee);
        if (InfestedBy != nullptr) {
            // The grinder's owner is paid for the parasite as well, though it is not deleted here
            // but told to leave before its host goes.
            if (payee != nullptr) payee->Refund_Money(InfestedBy->Refund_Amount());
            if (ParasiteClass* const parasite = InfestedBy->Parasite) {
                parasite->LethalExitTimer = 50;
                parasite->ExitUnit();
            }
        }
        unit_deploy_steps::Spring_Tag(this, 48, this);
        if (building->Class != nullptr && building->Class->Grinding) {
            if (Rule != nullptr) VocClass::PlayAt(Rule->EnterGrinderSound, at, nullptr);
            if (building->Anims[BANIM_ACTIVE_1] != nullptr) {
                building->End_Anim(BANIM_SPECIAL_1);
                // At or below ConditionYellow the damaged version of the animation plays; an empty
                // name means there is none.
                bool const damaged = Rule != nullptr && building->Get_Health_Ratio() <= Rule->ConditionYellow;
                BuildingAnimData const& grind = building->Class->BuildingAnim[BANIM_SPECIAL_1];
                char const* const name = damaged ? grind.DamagedName : grind.Name;
                if (name[0] != '\0') building->PlayAnim(name, BANIM_SPECIAL_1, damaged, false, 0);
            }
        }
        Delete_Me();
        return true;
    }

    if (Mission == MISSION_ENTER && building->Class != nullptr && building->Class->UnitAbsorb &&
        Destination == building) {
        // Without a clear yes, the order is dropped and the vehicle moves off, so it does not sit
        // on the building asking again.
        if (Transmit_Message(RADIO_MAY_I_ENTER, building) != RADIO_ROGER) {
            Assign_Destination(nullptr, true);
            QueueMission(MISSION_GUARD, false);
            Scatter(COORD_NONE, true, true);
            return true;
        }
        Assign_Archive_Target(nullptr);
        OnBridge = false;
        GattlingValue = 0;
        GattlingStage = 0;
        if (MindControlledBy != nullptr && MindControlledBy->CaptureManager != nullptr)
            MindControlledBy->CaptureManager->FreeUnit(this);
        // Off the map first, then into the cargo: the vehicle must not be in both places. The same
        // order holds in Board_Transport_Here.
        Limbo();
        building->Cargo.Attach(this);
        if (building->Class->ExtraPowerBonus > 0 && building->House != nullptr)
            building->House->IsPowerRecalcNeeded = true;
        return true;
    }
    return false;
}
#endif

// True means the vehicle has docked. Per_Cell_Process then returns at once, so the base class's
// share of the arrival is run from here.
bool UnitClass::Arrive_At_Service_Pad() {
    TechnoClass* const contact = Radio_Link(0);
    if (contact == nullptr || contact->Fetch_RTTI() != RTTI_BUILDING) return false;
    if (Mission != MISSION_ENTER && Mission != MISSION_PATROL) return false;
    auto* pad = static_cast<BuildingClass*>(contact);
    if (Get_Cell() == Cell_Of(pad->Docking_Coord(this))) {
        // A hovering vehicle can reach the repair pad with its destination already cleared.
        // Setting it again lets the check below count it as docked.
        if (Destination == nullptr && pad->Class != nullptr && pad->Class->UnitRepair &&
            unit_move_steps::Locomotor_Is(Locomotor.Get(), LocomotionClass::CLSIDs::Hover))
            Destination = pad;
        if (Destination == pad) {
            FootClass::Per_Cell_Process(PCP_END);
            Transmit_Message(RADIO_IN_PLACE, pad);
            // The engine is cut only after the pad has been told that the vehicle is in place.
            if (Locomotor) Locomotor->Power_Off();
            return true;
        }
    }
    // Held under a building north of it that will not take it in, the vehicle makes room.
    if (IsTethered && Mission == MISSION_ENTER &&
        Map[Adjacent_Cell(Get_Cell(), FACING_N)].Cell_Building() == pad) {
        RadioMessageType const answer = Transmit_Message(RADIO_IN_PLACE, pad);
        if (answer != RADIO_ROGER && answer != RADIO_COME_ABOARD) Scatter(COORD_NONE, true, false);
    }
    return false;
}

// Looks for a carrier in the order building, aircraft, vehicle, and takes it only if it has a
// radio link with this vehicle and room for passengers by type. True covers being refused as well
// as boarding, since either way the arrival is over.
bool UnitClass::Board_Transport_Here() {
    if (Mission != MISSION_ENTER) return false;
    CellClass& cell = Map[Get_Cell()];
    TechnoClass* into = cell.Cell_Building();
    auto first_of = [&](RTTIType kind) -> TechnoClass* {
        // On a bridge the cell's other occupier list counts, so a vehicle above does not board
        // something below.
        for (ObjectClass* object = OnBridge ? cell.AltOccupierPtr : cell.OccupierPtr; object != nullptr;
             object = object->NextObject)
            if (object != this && object->Fetch_RTTI() == kind) return static_cast<TechnoClass*>(object);
        return nullptr;
    };
    if (into == nullptr) into = first_of(RTTI_AIRCRAFT);
    if (into == nullptr) into = first_of(RTTI_UNIT);
    if (into == nullptr || into->Get_Cell() != Get_Cell() || !into->ContainsLink(this)) return false;
    TechnoTypeClass const* const kind = into->Techno_Type_Class();
    if (kind == nullptr || kind->Passengers < 1) return false;
    if (Transmit_Message(RADIO_MAY_I_ENTER, into) != RADIO_ROGER) {
        Assign_Destination(nullptr, true);
        QueueMission(MISSION_GUARD, false);
        Scatter(COORD_NONE, true, true);
        return true;
    }
    Assign_Archive_Target(nullptr);
    OnBridge = false;
#if TV2_EDITION_QM
    GattlingValue = 0;
    GattlingStage = 0;
    if (MindControlledBy != nullptr && MindControlledBy->CaptureManager != nullptr)
        MindControlledBy->CaptureManager->FreeUnit(this);
    Limbo();
    into->AddPassenger(this);
    if (kind->OpenTopped) into->EnteredOpenTopped(this);
    Transporter = into;
    if (Class != nullptr && Class->OpenTopped) SetTargetForPassengers(nullptr);
#else
    Limbo();
    into->Cargo.Attach(this);
#endif
    return true;
}

// The order matters: deploying comes first, then the ways a building or transport may take the
// vehicle in, then the ordinary arrival. A step that returns true or leaves the vehicle dead or in
// limbo ends the call, as the later steps assume a live vehicle on the map.
void UnitClass::Per_Cell_Process(PCPType why) {
    Cell const started = Get_Cell();
    if (why == PCP_TURN || why == PCP_END) {
        if (Deploying) {
            Try_To_Deploy();
            if (!IsAlive || IsInLimbo) return;
        }
    }
    if (why == PCP_END) {
#if TV2_EDITION_QM
        if (Arrive_At_Grinder_Or_Absorber()) return;
#endif
        if (Arrive_At_Service_Pad()) return;
        if (Board_Transport_Here()) return;
        Release_From_Building();
        if (!IsAlive || IsInLimbo) return;
        if (Edge_Of_World_AI()) return;
        // Sight 5 reveals a radius of 8.
        Map.RevealArea3(&Location, 0, (Class != nullptr ? Class->Sight : 0) + 3, false);
        if (!IsDumping && Ready_To_Next_Mission()) Commence();

        if (Class != nullptr && Class->Harvester && Mission != MISSION_UNLOAD && Mission != MISSION_ENTER &&
            MissionQueue != MISSION_ENTER && !IsDumping) {
            TechnoClass* contact = Radio_Link(0);
            if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) {
                auto* refinery = static_cast<BuildingClass*>(contact);
                // A harvester that is neither entering nor unloading gives up its link, which
                // frees the refinery for another.
                if (refinery->Class != nullptr && refinery->Class->Refinery) Transmit_Message(RADIO_SIGN_OFF);
            }
        }
        if (Destination == nullptr && PlannedRoute.Count() == 0 && Class != nullptr && !Class->MobileFire)
            RearmTimer = Safe_Divide(Rearm_Delay(1), 4);

        // Asked with no known facing: the no-direction answer refuses every ordinary cell, which
        // would blow up every vehicle that stops.
        if (!(Locomotor && Locomotor->Is_Moving_Now()) && !IsSinking && !OnBridge &&
            Can_Enter_Cell(&Map[Get_Cell()], FACING_NONE, -1, nullptr, true) == MOVE_NO) {
            if (Mission == MISSION_ENTER) {
                // A vehicle on its way into something may well stand on a cell it could not enter
                // otherwise, so it is moved aside instead of destroyed.
                Scatter(COORD_NONE, true, true);
            } else if (Rule != nullptr && Rule->C4Warhead != nullptr) {
                Coord const at = Center_Coord();
                // The damage equals the strength left, so it is as large as the vehicle's health
                // whatever its type.
                int damage = Strength;
                if (AnimTypeClass* anim = Combat_Anim(damage, Rule->C4Warhead, LandType(Map[at].Land), at))
                    new AnimClass(anim, at);
                Combat_Lighting(at, damage, Rule->C4Warhead);
                Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true);
                if (!IsAlive) return;
            }
        }
    }

    // Walls fall under a crusher in the cell the step began in.
    if (Class != nullptr && (Class->Crusher
#if TV2_EDITION_QM
                             || Has_Ability(ABILITY_CRUSHER)
#endif
                                 )) {
        CellClass& cell = Map[started];
        if (cell.OverlayTypeIndex >= 0 && cell.OverlayTypeIndex < OverlayTypes.Count()) {
            OverlayTypeClass const* overlay = OverlayTypes[cell.OverlayTypeIndex];
            if (overlay != nullptr &&
                (overlay->Crushable || (overlay->IsWall && Class->MovementZone == MZoneType(12)))) {
                Play_Sound(overlay->CrushSound, cell.Center_Coord());
                cell.Reduce_Wall(-1);
                CrushingVehicle = false;
                PitchAngle += 0.02f;
            }
        }
    }
    // From here on the reason for the call no longer matters. Crushing may cost the vehicle its
    // life, hence the check before the base class takes its turn.
    Overrun_Square(Get_Cell(), false);
    if (IsAlive && !IsInLimbo) FootClass::Per_Cell_Process(why);
}
