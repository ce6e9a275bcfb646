// An aircraft's attack run (its firing position, the burst, the strafing pass, the round owed for a
// pass), its permission to fire and its shot, and the missions that look for something to attack:
// hunt, guard, area guard and patrol.
#include "units/aircraft.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "units/airctype.h"
#include "units/unit.h"

namespace aircraft_attack_steps {

// The status names of the run.
enum : int {
    // Each mission handler does one small step per call and returns the wait before the next, so
    // all progress lives in the object: MissionStep says where the attack run stands, IsAmmoOwed
    // carries the cost of a pass to the later step that pays it, and IsLocked holds off a queued
    // mission during a pass. The attack run asks Good_Fire_Location for a spot, lets the answer of
    // Can_Fire choose the next step, and shoots through Fire_At. Hunt, guard and area guard settle
    // on a target and queue MISSION_ATTACK. Strafing aircraft, fighters and the rest share the
    // steps but branch inside them.
    RUN_START = 0,
    RUN_PICK = 1,
    RUN_APPROACH = 3,
    RUN_FIRE = 4,
    RUN_HOVER = 5,
    RUN_STRAFE_FIRST = 6,
    RUN_STRAFE_LAST = 9,
    RUN_DONE = 10,
};

// The answer 2 that the aircraft adds to the techno's: it must turn to face the target first.
constexpr FireErrorType FIRE_FACE = FIRE_NOT_FACING;

bool Shuffle() {
    return Rule != nullptr && Rule->ZindleShuffle;
}

// Without a scenario the answer is the low bound, so a caller still gets a value within its range.
int Random_Between(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// Radians counter-clockwise from east for a 16-bit direction.
double Radians_Of(unsigned short raw) {
    // The cast to short makes the upper half of the circle negative before the shift by a quarter
    // turn. North, 0, gives 16383 * 0.0000959, about 1.571 or half pi; east, 0x3FFF, gives 0;
    // south, 0x8000, becomes -32768 and gives about 4.71.
    return (double(short(raw)) - double(0x3FFF)) * -9.587672516830327e-05;
}

// The direction from one point to another on the ground plane; equal points face north.
DirType Direction_Between(Coord const& from, Coord const& to) {
    // Equal points have no angle to measure, so they are answered before atan2. Below, Y is
    // subtracted the other way round from X because map Y grows southward while the angle runs
    // counter-clockwise.
    if (from.X == to.X && from.Y == to.Y) return DirType{0, 0};
    return DirType::From_Radians(fastmath::atan2(double(from.Y - to.Y), double(to.X - from.X)));
}

// Height is left out, so an aircraft high above a point counts as being at it. The squares are
// taken in double because large coordinate differences would overflow an int.
int Planar(Coord const& a, Coord const& b) {
    double const dx = double(a.X - b.X);
    double const dy = double(a.Y - b.Y);
    return int(fastmath::sqrt(dx * dx + dy * dy));
}

WeaponTypeClass const* Primary(AircraftClass const& plane) {
    WeaponDataStruct const* const data = plane.Get_Class_Weapon_Data(0);
    return data != nullptr ? data->WeaponType : nullptr;
}

int Primary_ROF(AircraftClass const& plane) {
    WeaponTypeClass const* const weapon = Primary(plane);
    return weapon != nullptr ? weapon->ROF : 0;
}

bool Moving_Now(AircraftClass& plane) {
    return plane.Locomotor && plane.Locomotor->Is_Moving_Now();
}

// Where the primary weapon fires from.
Coord Weapon_Origin(AircraftClass const& plane) {
#if TV2_EDITION_QM
    return plane.Fire_Coord(0, TPoint3D<int>(0, 0, 0));
#else
    return plane.Fire_Coord(0);
#endif
}

// A round owed for a pass that fired is paid the next time the run takes stock.
void Settle_Owed(AircraftClass& plane) {
    // The flag holds one debt, not a count: however many shots a pass fires, one round at most is
    // paid here. An Ammo of -1 stays as it is, so it never reaches the zero that ends a run.
    if (!plane.IsAmmoOwed) return;
    plane.IsAmmoOwed = false;
    if (plane.Ammo > 0) --plane.Ammo;
}

// One shot and the warning to the cell it will land in.
BulletClass* Shoot(AircraftClass& plane) {
    // The target is read once so that the weapon choice and the shot agree. Afterwards
    // plane.Target is read afresh, since the shot may have cleared it or removed the aircraft.
    AbstractClass* const target = plane.Target;
    BulletClass* const bullet = plane.Fire_At(target, plane.What_Weapon_Should_I_Use(target));
    if (plane.IsAlive && plane.Target != nullptr)
        Map[plane.Target->Center_Coord()].Incoming(plane.Center_Coord(), true, false, false);
    return bullet;
}

// The answer with the weapon the target calls for, the range checked.
FireErrorType Ask_Fire(AircraftClass& plane) {
    return plane.Can_Fire(plane.Target, plane.What_Weapon_Should_I_Use(plane.Target), true);
}

// Both facings are turned: Can_Fire judges the aim by SecondaryFacing, and PrimaryFacing would
// otherwise keep its old heading.
void Aim(AircraftClass& plane) {
    DirType const dir = plane.GetTargetDirection(plane.Target);
    plane.PrimaryFacing.Set_Desired(dir);
    plane.SecondaryFacing.Set_Desired(dir);
}

// The type's dock list as the search takes it, copied: the list of const pointers is another class,
// and calling into it through a cast pointer is undefined (the sanitizer stops on it).
struct Dock_List {
    explicit Dock_List(AircraftTypeClass const* type) {
        for (int i = 0; i < type->Dock.Count(); ++i) List.Add(const_cast<BuildingTypeClass*>(type->Dock[i]));
    }
    // The pointer is good only as long as this object lives. A temporary passed straight into a
    // call lasts until that call returns, but the pointer must not be kept.
    operator TypeList<BuildingTypeClass*>*() { return &List; }
    TypeList<BuildingTypeClass*> List;
};

// The cell on the owner's edge an aircraft flies off by; the none cell when the edge has none.
Cell Edge_Cell(AircraftClass const& plane) {
    HouseClass const* const house = plane.House;
#if TV2_EDITION_QM
    // The house's own edge, or the one nearest its base when it has none of its own.
    int edge = 0;
    if (house != nullptr)
        edge =
            house->Static.Edge >= 0 && house->Static.Edge <= 3 ? house->Static.Edge : house->Nearest_Edge();
#else
    int edge = house != nullptr ? house->Static.Edge : 0;
    // An edge outside 0 to 3 is replaced by 0 before the cast to SourceType, as is the edge of an
    // aircraft without a house.
    if (edge < 0 || edge > 3) edge = 0;
#endif
    return Map.Calculated_Cell(SourceType(edge), CELL_NONE, plane.Get_Cell(), SPEED_WINGED, true,
                               MZONE_NORMAL);
}

bool Human(AircraftClass const& plane) {
    return plane.House != nullptr && plane.House->Is_Human_Player();
}

} // namespace aircraft_attack_steps

Cell Aircraft_Edge_Cell(AircraftClass const& plane) {
    return aircraft_attack_steps::Edge_Cell(plane);
}

// A break out of the outer switch leads to the lines at the bottom, which set RUN_DONE; a step
// that means to stay in the run must return instead. RUN_DONE is not always the end, since it goes
// back to RUN_PICK while a target and rounds remain.
int AircraftClass::Do_MISSION_ATTACK() {
    using namespace aircraft_attack_steps;
    bool const strafe = Is_Strafe();
    bool const fighter = Is_Fighter();
    WeaponTypeClass const* const primary = Primary(*this);
    bool const rounds = Ammo != 0;

    switch (MissionStep) {
    case RUN_START:
        IsLocked = false;
        MissionStep = Target != nullptr ? RUN_PICK : RUN_DONE;
        return 1;

    case RUN_PICK:
        IsLocked = false;
        // The debt is paid before Ammo is tested. With one round left and one owed, Ammo drops to
        // 0 and the run ends; tested first, it would send the aircraft out on another pass.
        Settle_Owed(*this);
        if (Target == nullptr || Ammo == 0) {
            MissionStep = RUN_DONE;
        } else {
            // A strafing aircraft gets the target itself as its destination, others a cell around
            // it. Destination is tested afterwards rather than the location found, so a move that
            // did not take also ends in RUN_DONE.
            Assign_Destination(Good_Fire_Location(Target), true);
            MissionStep = Destination != nullptr ? RUN_APPROACH : RUN_DONE;
        }
        return Rate_Delay();

    case RUN_APPROACH: {
        Settle_Owed(*this);
        IsLocked = false;
        if (Target == nullptr || Ammo == 0) {
            MissionStep = RUN_DONE;
            return 1;
        }
        if (strafe) {
            int const range = primary != nullptr ? primary->Range : 0;
            // Within range the pass opens at once; outside it the destination is set again on
            // every call, which keeps the course on a target that moves. Without a primary weapon
            // the range is 0 and this test cannot succeed.
            if (Planar_Distance(Target) < range) {
                MissionStep = RUN_FIRE;
                return 1;
            }
            Assign_Destination(Target, true);
        }
        // A fighter does not wait to arrive, it goes on to RUN_FIRE while still flying. The others
        // come here until they stop or get close enough to their spot below.
        if (fighter || !Moving_Now(*this)) {
            MissionStep = RUN_FIRE;
            return 1;
        }
        if (Destination == nullptr) {
            MissionStep = RUN_PICK;
            return 1;
        }
        int const distance = Planar(Center_Coord(), Destination->Center_Coord());
        // The nose follows the course while the spot is far and swings to the target over the last
        // stretch, so the aircraft arrives already aimed. At 600 it faces the destination, at 300
        // the target, and at 15 or less it drops the destination and fires.
        if (distance > 511) {
            SecondaryFacing.Set_Desired(Direction_Between(Weapon_Origin(*this), Destination->Center_Coord()));
        } else {
            SecondaryFacing.Set_Desired(GetTargetDirection(Target));
            if (distance <= 15) {
                MissionStep = RUN_FIRE;
                Assign_Destination(nullptr, true);
            }
        }
        return 1;
    }

    case RUN_FIRE: {
        if (Target == nullptr || Ammo == 0) break;
        // A strafing aircraft is not turned here; its nose comes from the flight toward the
        // target, which is its destination.
        if (!strafe) Aim(*this);
        FireErrorType const answer = Ask_Fire(*this);
        switch (answer) {
        case FIRE_OK: {
            // The debt is only noted here. RUN_PICK, RUN_APPROACH or RUN_DONE takes the round off
            // later, so Ammo still shows the old count for the rest of this step.
            IsAmmoOwed = true;
#if TV2_EDITION_QM
            WeaponTypeClass const* const weapon =
                Get_Class_Weapon_Data(What_Weapon_Should_I_Use(Target)) != nullptr
                    ? Get_Class_Weapon_Data(What_Weapon_Should_I_Use(Target))->WeaponType
                    : nullptr;
            int const burst = weapon != nullptr && weapon->Burst > 0 ? weapon->Burst : 1;
            // The target or the aircraft may be gone after any shot of the burst, so both are
            // checked before each one. A missing weapon or a Burst of 0 still gives one shot.
            for (int shot = 0; shot < burst && IsAlive && Target != nullptr; ++shot) Shoot(*this);
#else
            Shoot(*this);
#endif
            // Fire_At calls Delete_Me for a kamikaze, so the aircraft may be finished when the
            // shot returns; nothing more of the run is touched then.
            if (!IsAlive) return 1;
            if (strafe) {
                MissionStep = RUN_STRAFE_FIRST;
                // While IsLocked is set the aircraft reports that it is not ready for another
                // mission, so a queued order waits for the pass to end. RUN_APPROACH clears it
                // after the last strafing shot.
                IsLocked = true;
                return Primary_ROF(*this);
            }
            if (fighter) {
                // Ammo has not been charged yet. A fighter on its last round still goes to
                // RUN_PICK, which pays the debt, finds 0 and moves on to RUN_DONE.
                MissionStep = Ammo != 0 ? RUN_PICK : RUN_DONE;
                IsLocked = true;
                return Primary_ROF(*this);
            }
            MissionStep = RUN_HOVER;
            return 1;
        }
        case FIRE_FACE:
            // This break leaves only the inner switch; the break after it then leaves the outer
            // one and the run goes to RUN_DONE.
            if (!rounds) break;
            if (!IsCloseEnoughToAttack(Target) || strafe) {
                MissionStep = RUN_PICK;
            } else if (fighter) {
                MissionStep = RUN_FIRE;
            } else {
#if TV2_EDITION_QM
                MissionStep = Shuffle() ? RUN_PICK : RUN_FIRE;
#else
                MissionStep = Shuffle() ? RUN_HOVER : RUN_FIRE;
#endif
            }
            // A strafing aircraft cannot turn on the spot, so it flies on for 45 before RUN_PICK
            // lines it up again. The others ask again on the next call.
            return strafe ? 45 : 1;
        case FIRE_REARMING:
            return 1;
        case FIRE_MUST_DECLOAK:
            // The step is left unchanged, so the same question is put again until the aircraft has
            // uncloaked and may fire.
            Do_Uncloak(false);
            return 1;
        default:
            if (!rounds) break;
            // The step stays at RUN_FIRE, so a strafing aircraft asks again on every call while it
            // keeps flying at the target.
            if (strafe) return 1;
            MissionStep = RUN_HOVER;
            return 1;
        }
        break;
    }

    case RUN_HOVER: {
        if (Target == nullptr) break;
        Aim(*this);
        FireErrorType const answer = Ask_Fire(*this);
        bool const close = IsCloseEnoughToAttack(Target);
        switch (answer) {
        case FIRE_OK:
            // This shot owes no round: the pass that brought the aircraft here already does.
            Shoot(*this);
            if (!IsAlive) return 1;
#if TV2_EDITION_QM
            MissionStep = Ammo == 0 ? RUN_DONE : (Shuffle() ? RUN_PICK : RUN_FIRE);
#else
            MissionStep = Ammo == 0 ? RUN_DONE : (Shuffle() ? RUN_HOVER : RUN_FIRE);
#endif
            return Rate_Delay();
        case FIRE_FACE:
            if (Ammo == 0) {
                MissionStep = RUN_DONE;
                return Rate_Delay();
            }
#if TV2_EDITION_QM
            MissionStep = !close || strafe ? RUN_PICK : (Shuffle() ? RUN_PICK : RUN_FIRE);
#else
            // Close and not strafing, the aircraft stays in the firing steps and goes on turning;
            // otherwise it needs a new position, so it picks again.
            MissionStep = close && !strafe ? (Shuffle() ? RUN_HOVER : RUN_FIRE) : RUN_PICK;
#endif
            return strafe ? 45 : Rate_Delay();
        case FIRE_REARMING:
            return Rate_Delay();
        case FIRE_MUST_DECLOAK:
            Do_Uncloak(false);
            return Rate_Delay();
        default:
            if (Ammo == 0) {
                MissionStep = RUN_DONE;
            } else if (!close) {
                MissionStep = RUN_PICK;
            } else {
#if TV2_EDITION_QM
                MissionStep = Shuffle() ? RUN_PICK : RUN_FIRE;
#else
                MissionStep = Shuffle() ? RUN_HOVER : RUN_FIRE;
#endif
            }
            return Rate_Delay();
        }
    }

    case 6:
    case 7:
    case 8:
    // Steps 6 to 9 fire one shot each, spaced by the primary weapon's ROF. Together with the shot
    // or burst from RUN_FIRE they cost the single round noted there.
    case RUN_STRAFE_LAST: {
        if (Target == nullptr) break;
        FireErrorType const answer = Ask_Fire(*this);
        bool const last = MissionStep == RUN_STRAFE_LAST;
        // Wrong facing and out of range do not stop the pass, since the aircraft sweeps over the
        // target and its shots are spread along the way. Any other refusal, such as rearming,
        // repeats the same step while rounds remain and ends the run when there are none.
        bool const fire = answer == FIRE_OK || answer == FIRE_FACE || answer == FIRE_MUST_DECLOAK ||
                          answer == FIRE_OUT_OF_RANGE;
        if (!fire) {
            if (Ammo != 0) return 1;
            IsLocked = false;
            break;
        }
        if (!last && answer == FIRE_OUT_OF_RANGE) Assign_Destination(Target, true);
        Shoot(*this);
        if (!IsAlive) return 1;
        if (last) {
            MissionStep = RUN_APPROACH;
            AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
            int const range = primary != nullptr ? primary->Range : 0;
            // The wait lets the aircraft fly clear of the target before it turns back: its range
            // plus 1024, divided by its speed. A range of 1280 at speed 32 gives 2304 / 32 = 72.
            // RUN_APPROACH then pays the round and unlocks.
            return Safe_Divide(range + 1024, type != nullptr ? type->Speed : 0);
        }
        // The shot may have destroyed the target. With none left the next step finds Target null
        // and ends in RUN_DONE, which also clears the lock.
        if (Target != nullptr) Assign_Destination(Target, true);
        ++MissionStep;
        return Primary_ROF(*this);
    }

    case RUN_DONE: {
        IsLocked = false;
        Settle_Owed(*this);
        if (Ammo == 0) {
            // A computer aircraft keeps its target to come back to once rearmed.
            if (IsScriptedFlight || Human(*this)) Assign_Target(nullptr);
        } else if (Target != nullptr) {
            MissionStep = RUN_PICK;
            return 1;
        }
        IsLocked = false;
#if TV2_EDITION_QM
        Cell const edge = Edge_Cell(*this);
        Assign_Destination(edge != CELL_NONE ? &Map[edge] : nullptr, true);
        // CanAdvancePlan is false just while the next mission is chosen. Each path below must come
        // through to the line that sets it true again.
        CanAdvancePlan = false;
        if (Airstrike != nullptr && Ammo != 0) {
            QueueMission(MISSION_RETREAT, false);
        } else {
            Enter_Idle_Mode(false, true);
        }
        CanAdvancePlan = true;
#else
        Assign_Destination(nullptr, true);
        CanAdvancePlan = false;
        Enter_Idle_Mode(false, true);
        CanAdvancePlan = true;
#endif
        return 1;
    }

    default:
        return Rate_Delay();
    }
    MissionStep = RUN_DONE;
    return 1;
}

// Sixteen points on a ring around the target are tried, first at 256 inside weapon range, then on
// smaller rings until one yields a cell. A range of 1280 tries 1024, 768 and 512. A range of 512
// or less, or no usable cell, returns null, which the caller must expect.
AbstractClass* AircraftClass::Good_Fire_Location(AbstractClass* target) const {
    using namespace aircraft_attack_steps;
    if (target == nullptr) return nullptr;
    if (const_cast<AircraftClass*>(this)->Is_Strafe()) return target;

    Coord reference = Center_Coord();
    if (target->Is_Foot_Kind()) {
        FootClass const* const foot = static_cast<FootClass const*>(target);
#if TV2_EDITION_QM
        // For a target on the move, distances are measured from where it is heading instead of
        // from the aircraft, so the chosen spot lies on the side it is going to.
        if (foot->Destination != nullptr) reference = foot->Destination->Center_Coord();
#else
        if (foot->Destination != nullptr && foot->Locomotor && foot->Locomotor->Is_Moving())
            reference = foot->Destination->Center_Coord();
#endif
    }
    int const range = Weapon_Range(0);
    if (range <= 512) return nullptr;

    Coord const centre = target->Center_Coord();
    bool const open = Session.Type != GAME_NORMAL || IsScriptedFlight;
    CellClass* nearest = nullptr;
    CellClass* former = nullptr;
    int best = 0;
    int ring = range - 256;
    for (;;) {
        for (int step = 0; step < 16; ++step) {
            double const angle = Radians_Of(static_cast<unsigned short>(step * 0x1000));
            Coord const point(centre.X + int(double(ring) * fastmath::cos(angle)),
                              centre.Y - int(double(ring) * fastmath::sin(angle)), centre.Z);
            Cell const cell = Cell_Of(point);
            if (!Map.In_Local_Radar(cell, true)) continue;
            CellClass* const spot = &Map[cell];
            // In a GAME_NORMAL session an aircraft that is not on a scripted flight takes only
            // mapped cells, so it does not hover over ground still unexplored.
            if (!open && (spot->VisFlags & CellClass::VIS_MAPPED) == 0) continue;
            if (!Cell_Seems_Ok(cell, true)) continue;
            int const distance = Planar(spot->Center_Coord(), reference);
            if (nearest == nullptr || distance < best) {
                // The former best is the one just displaced, not always the second nearest.
                // Distances 900, 500, 700 leave 500 as nearest and 900 as former, since 700 never
                // displaced anything.
                former = nearest;
                nearest = spot;
                best = distance;
            }
        }
        if (nearest != nullptr || ring <= 512) break;
        ring -= 256;
    }
    if (nearest == nullptr) return nullptr;
    // Half the time the former best is used, so aircraft with the same target do not all pick one
    // cell. The number is drawn even when there is no former best; swapping the two tests would
    // change the sequence of later draws.
    if (Random_Between(0, 99) < 50 || former == nullptr) return nearest;
    return former;
}

FireErrorType AircraftClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
    FireErrorType const answer = FootClass::Can_Fire(target, weapon, check_range);
    if (answer != FIRE_OK) return answer;
    // A cargo flight's load is its ammunition: once the last passenger is out it has nothing more
    // to deliver, whatever Ammo says.
    if (IsCargoFlight && Cargo.How_Many() == 0) return FIRE_NO_AMMO;
    if (!const_cast<AircraftClass*>(this)->Is_Fighter() && target != nullptr) {
        // The difference wraps at 16 bits, so headings either side of north compare correctly.
        // Being 2048 off wraps to 65535 and passes; 2049 off gives 0 and is refused; on the other
        // side -2048 gives 61439 and passes, while -2049 gives 61438 and is refused. Fighters skip
        // the test.
        unsigned const wanted = GetTargetDirection(target).Raw;
        unsigned const now = SecondaryFacing.Current().Raw;
        // More than a thirty-second of a turn either way.
        if (((now - wanted - 0x801u) & 0xFFFFu) <= 61438u) return aircraft_attack_steps::FIRE_FACE;
    }
    return FIRE_OK;
}

BulletClass* AircraftClass::Fire_At(AbstractClass* target, int weapon) {
    using namespace aircraft_attack_steps;
    // An aircraft with cargo drops it instead of shooting, so null here does not mean the attack
    // failed.
    if (Cargo.How_Many() > 0) {
        Paradrop_Cargo();
        return nullptr;
    }
    BulletClass* const bullet = FootClass::Fire_At(target, weapon);
    if (bullet != nullptr && bullet->Type != nullptr) {
        if (bullet->Type->ROT == 0) {
            double const speed = Locomotor ? double(Locomotor->Apparent_Speed()) : 0.0;
            TVelocity3D<double>& v = bullet->Velocity;
            // A zero velocity has no direction to scale, so it gets an arbitrary one first; its
            // length is then set to the aircraft's own speed. The heading is replaced below, so
            // the starting direction does not matter.
            if (v.X == 0.0 && v.Y == 0.0 && v.Z == 0.0) v = TVelocity3D<double>{100.0, 0.0, 0.0};
            double const length = fastmath::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
            if (length != 0.0) {
                v.X = v.X * speed / length;
                v.Y = v.Y * speed / length;
                v.Z = v.Z * speed / length;
            }
            v.Set_Pitch(DirType{0x4000, 0});
            // The horizontal length is taken after the pitch is set, then turned to the aircraft's
            // heading. Z stays as Set_Pitch left it.
            double const flat = fastmath::sqrt(v.X * v.X + v.Y * v.Y);
            double const angle = SecondaryFacing.Current().Radians();
            v.X = flat * fastmath::cos(angle);
            v.Y = -flat * fastmath::sin(angle);
        } else if (bullet->Type->ROT == 1 && target != nullptr) {
            Coord const from = Center_Coord();
            Coord const to = target->Center_Coord();
            double const dx = double(to.X - from.X);
            double const dy = double(to.Y - from.Y);
            double const dz = double(to.Z - from.Z);
            double const flat = fastmath::sqrt(dx * dx + dy * dy);
            // Going through DirType rounds the angle to its 16-bit steps. With speed 40 and a
            // target 300 away on the ground and 400 below, the pitch has cosine 0.6 and sine -0.8,
            // which gives 24 along the heading and -32 in Z.
            double const heading = DirType::From_Radians(fastmath::atan2(-dy, dx)).Radians();
            double const pitch = DirType::From_Radians(fastmath::atan2(dz, flat)).Radians();
            WeaponTypeClass const* const arm = Primary(*this);
            double const speed = arm != nullptr ? double(arm->Speed) : 0.0;
            bullet->Velocity.X = speed * fastmath::cos(pitch) * fastmath::cos(heading);
            bullet->Velocity.Y = -speed * fastmath::cos(pitch) * fastmath::sin(heading);
            bullet->Velocity.Z = speed * fastmath::sin(pitch);
        }
        if (House != nullptr && House->Is_Player_Control() && Rule != nullptr) {
            Coord const at = Center_Coord();
            Coord const points[] = {at,
                                    Coord(at.X + 512, at.Y + 512, at.Z),
                                    Coord(at.X - 512, at.Y - 512, at.Z),
                                    Coord(at.X + 512, at.Y - 512, at.Z),
                                    Coord(at.X - 512, at.Y + 512, at.Z),
                                    target != nullptr ? target->Center_Coord() : at};
            bool shrouded = false;
            // The aircraft, four points two cells off on both axes and the target are sampled. One
            // shrouded point is enough to reveal the area around the aircraft; with none, the
            // reveal is skipped.
            for (Coord const& point : points) shrouded = shrouded || Map.Is_Shrouded(point);
            if (shrouded) {
                int const radius = Rule->AttackingAircraftSightRange;
                Map.RevealArea2(&at, radius, House, 0, false, false, false, false);
                Map.RevealArea2(&at, radius, House, 0, false, false, false, true);
            }
        }
        // This comes last because the code above still reads the aircraft's position and house. It
        // needs a bullet, so a kamikaze whose shot failed is not used up.
        if (IsKamikaze) Delete_Me();
    }
    return bullet;
}

int AircraftClass::Do_MISSION_HUNT() {
    if (Ammo == 0) {
        // An empty aircraft leaves its team before going idle, so the team does not go on counting
        // on it.
        if (Team != nullptr) Team->Remove(this, -1, false);
        Enter_Idle_Mode(false, true);
        return Rate_Delay();
    }
    if (Target == nullptr) {
        AbstractClass* found = nullptr;
        // Outside GAME_NORMAL sessions harvesters are looked for first, and the general search
        // runs only if that finds none.
        if (Session.Type != GAME_NORMAL)
            found = Greatest_Threat(ThreatType(THREAT_HARVESTERS), Center_Coord(), false);
        if (found == nullptr) found = Greatest_Threat(THREAT_NORMAL, Center_Coord(), false);
        Assign_Target(found);
        if (Target == nullptr) {
            Enter_Idle_Mode(false, true);
            return 1;
        }
    }
    QueueMission(MISSION_ATTACK, false);
    return 1;
}

int AircraftClass::Do_MISSION_GUARD() {
    using namespace aircraft_attack_steps;
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type == nullptr) return Rate_Delay();
    bool const armed = Is_Weapon_Equipped();
    // At full flight level the aircraft is not parked, so guarding means finding it something to
    // do. In a team it follows its destination or waits for one; alone, it goes idle if armed, or
    // is sent to the cell below it if not.
    if (Get_Height_AGL() == type->GetFlightLevel()) {
        if (Team != nullptr) {
            if (Destination != nullptr) {
                IsReadyForNextMission = true;
                QueueMission(MISSION_MOVE, false);
                return int(Current_Mission_Control()->Rate * 900.0);
            }
            return 1;
        }
        if (armed) {
            IsReadyForNextMission = true;
            Enter_Idle_Mode(false, true);
        } else {
            Assign_Destination(&Map[Get_Cell()], true);
            QueueMission(MISSION_MOVE, false);
        }
        return 1;
    }
    // Neither rearm switch is set: an armed aircraft rearms as soon as it lacks any round.
    bool const lacking = armed && Ammo != -1 && Ammo < type->Ammo;
    if (lacking && !HasAnyLink() && type->Dock.Count() > 0) {
        BuildingClass* const dock = TryNearestDockBuilding(Dock_List(type), 0, 0);
        if (dock != nullptr) {
            QueueMission(MISSION_ENTER, false);
            Assign_Destination(dock, true);
            Assign_Target(nullptr);
            return 1;
        }
    }
    TechnoClass const* const contact = Radio_Link(0);
    // An aircraft at a reloading building stays there, even with a target, until it has half its
    // load. With a full load of 5 the limit is 2, so it waits at 0 and 1 and may leave at 2.
    if (Ammo != -1 && Ammo < type->Ammo / 2 && contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingTypeClass const* const kind =
            Loaded_Of_Kind(static_cast<BuildingClass const*>(contact)->Class, RTTI_BUILDINGTYPE);
        if (kind != nullptr && kind->UnitReload) return 1;
    }
    if (Target != nullptr) {
        QueueMission(MISSION_ATTACK, false);
        return 1;
    }
    // An unarmed aircraft, or one on the ground with no link to a dock, looks for no targets and
    // checks again after 45.
    if (!armed || (Get_Height_AGL() == 0 && !HasAnyLink())) return 45;
    bool const computer = !Human(*this);
    if (computer && House != nullptr) {
        if (UnitClass* const prey = House->Find_Juicy_Target(Center_Coord())) {
            Assign_Target(prey);
            QueueMission(MISSION_ATTACK, false);
        }
    }
    if (computer || In_Air()) return FootClass::Do_MISSION_GUARD();
    return Rate_Delay();
}

int AircraftClass::Do_MISSION_GUARD_AREA() {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    // At flight level an aircraft without a team is sent to idle mode, while a team member is left
    // to its team.
    if (type != nullptr && Get_Height_AGL() == type->GetFlightLevel()) {
        if (Team == nullptr) Enter_Idle_Mode(false, true);
        return 1;
    }
    if (Is_Weapon_Equipped() && Ammo == 0 && !HasAnyLink()) Enter_Idle_Mode(false, true);
    if (Target != nullptr) {
        QueueMission(MISSION_ATTACK, false);
        return 1;
    }
    return FootClass::Do_MISSION_GUARD_AREA();
}
