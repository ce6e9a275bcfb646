// The expansion's air-strike controller: its list, identity and save image, the launch of its
// planes from the owner's edge, their turns onto a new mark, calling them off and letting them go.
#include "units/airstrike.h"

#if TV2_EDITION_QM

#include <cstdio>
#include <cstring>

#include "buildings/building.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/reinf.h"
#include "graphics/palette.h"
#include "houses/house.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "objects/tracker.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "techno/techno.h"
#include "units/airctype.h"
#include "units/infatype.h"

// This project's own identifier until the executable's is read: its saves load only here.
GUID CLSID_AirstrikeClass = {0x6B1E93D4, 0x2A7C, 0x4E05, {0x8F, 0x31, 0xC4, 0x5A, 0x0D, 0x97, 0xE2, 0x6B}};

// Holds the constructed controllers: the constructor adds and the destructor removes. ClearTarget
// searches it for another strike on the same building, and Post_Load_Game walks it to repair
// loaded ones.
DynamicVectorClass<AirstrikeClass*> Airstrikes;

// Team sizes, recharge times and plane types are copied from the designator's type once, so a
// later change to that type does not reach this controller. With no designator they stay zero and
// null, and a launch then makes no plane.
AirstrikeClass::AirstrikeClass(TechnoClass* designator)
    : AbstractClass(), AirstrikeTeam(0), EliteAirstrikeTeam(0), PlanesCreated(0), PlanesAlive(0),
      PassCount(0), Reserved(0), IsInProgress(false), IsAttacking(false), EndFrame(0),
      AirstrikeRechargeTime(0), EliteAirstrikeRechargeTime(0), Designator(designator), Target(nullptr),
      AirstrikeTeamType(nullptr), EliteAirstrikeTeamType(nullptr), FirstPlane(nullptr) {
    Airstrikes.Add(this);
    TechnoTypeClass const* type = designator != nullptr ? designator->Techno_Type_Class() : nullptr;
    if (type != nullptr) {
        AirstrikeTeam = type->AirstrikeTeam;
        EliteAirstrikeTeam = type->EliteAirstrikeTeam;
        AirstrikeRechargeTime = type->AirstrikeRechargeTime;
        EliteAirstrikeRechargeTime = type->EliteAirstrikeRechargeTime;
        AirstrikeTeamType = type->AirstrikeTeamType;
        EliteAirstrikeTeamType = type->EliteAirstrikeTeamType;
    }
}

// A load overwrites every field; they are zeroed so that one never loaded holds nothing stray.
AirstrikeClass::AirstrikeClass() : AirstrikeClass(nullptr) {}

// Leaves the strike's fields unset and does not add it to the list.
AirstrikeClass::AirstrikeClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

AirstrikeClass::~AirstrikeClass() {
    // Other objects are told to let go first, while the controller is still in the list.
    Detach_This_From_All(this, true);
    Airstrikes.Delete(this);
    // Designator, planes and marked building alike stop naming it.
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i] != nullptr && Technos[i]->Airstrike == this) Technos[i]->Airstrike = nullptr;
}

HRESULT AirstrikeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AirstrikeClass);
}

HRESULT AirstrikeClass::Load(IStream* stream) {
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // Saved bytes come from outside: flags are read as bytes and the counts kept within the walk.
    for (bool* flag : {&IsInProgress, &IsAttacking}) {
        // Reading a bool whose stored byte is neither 0 nor 1 is undefined in C++. Copying it into
        // an unsigned char first makes any byte usable: 7 becomes true.
        unsigned char byte = 0;
        std::memcpy(&byte, flag, 1);
        *flag = byte != 0;
    }
    // Both counts are held to 0 through 101, the same limit as PLANE_WALK: -3 becomes 0 and 500
    // becomes 101.
    for (int* count : {&PlanesCreated, &PlanesAlive}) *count = *count < 0 ? 0 : (*count > 101 ? 101 : *count);
    // These links are only registered here. Whether each leads to the right kind of object is
    // checked later, in Post_Load_Game.
    Swizzle_Saved(this, Designator);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, AirstrikeTeamType);
    Swizzle_Saved(this, EliteAirstrikeTeamType);
    Swizzle_Saved(this, FirstPlane);
    return S_OK;
}

HRESULT AirstrikeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

// None of the strike's own fields enter the checksum.
void AirstrikeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

namespace airstrike_steps {

// The walks over the plane list stop here, whatever the links say.
constexpr int PLANE_WALK = 101;

// Without a designator the ordinary team and recharge time are used.
bool Elite(TechnoClass const* designator) {
    return designator != nullptr && designator->Veterancy.Is_Elite();
}

BuildingClass* As_Building(ObjectClass* object) {
    return object != nullptr && object->Fetch_RTTI() == RTTI_BUILDING ? static_cast<BuildingClass*>(object)
                                                                      : nullptr;
}

// The kind is checked before the cast, so callers may cast a non-null result back to FootClass, as
// InvalidatePointer does for Unlink.
TechnoClass* As_Foot(AbstractClass const* object) {
    return object != nullptr && object->Is_Foot_Kind()
               ? static_cast<FootClass*>(const_cast<AbstractClass*>(object))
               : nullptr;
}

} // namespace airstrike_steps

// During a strike any object but the current target is accepted, as a change of mark. Afterwards
// the recharge holds back only the same target: with EndFrame 1000 and a recharge of 600 it is
// refused until frame 1600, while another object is accepted at once.
bool AirstrikeClass::Can_Start_Mission(ObjectClass* object) const {
    using namespace airstrike_steps;
    if (IsInProgress) return object != Target;
    int const recharge = Elite(Designator) ? EliteAirstrikeRechargeTime : AirstrikeRechargeTime;
    // Loaded frames may lie anywhere: the sum is taken wide.
    return (long long)Frame >= (long long)EndFrame + recharge || object != Target;
}

// A free controller launches new planes, a busy one redirects those it has, and a repeated order
// on the current target does nothing.
void AirstrikeClass::StartMission(ObjectClass* object) {
    if (!IsInProgress) {
        Launch_Strike(object);
    } else if (object != Target) {
        ResetTarget(object);
    }
}

// Picks the team by the designator's rank, has the planes made at once, and marks the target if it
// is a building. Target and mark are set only after planes exist, so a launch that makes none
// leaves the earlier target and recharge frame alone.
void AirstrikeClass::Launch_Strike(ObjectClass* object) {
    using namespace airstrike_steps;
    // The flags are already up while the planes are being made, since the controller itself is
    // passed to that call. They are taken down again if it makes none.
    IsInProgress = true;
    IsAttacking = true;
    PassCount = 0;
    bool const elite = Elite(Designator);
    AircraftTypeClass* const type = elite ? EliteAirstrikeTeamType : AirstrikeTeamType;
    int const count = elite ? EliteAirstrikeTeam : AirstrikeTeam;
    // The creation call takes the type's index in its list. With no type the index is -1 and the
    // call is skipped.
    int const kind = type != nullptr ? AircraftTypes.ID(type) : -1;
    int passenger = -1;
    // The first entry of the list is used, and -1 stands for no passenger when the list is empty.
    if (Rule != nullptr && Rule->SovParaDropInf.Count() > 0)
        passenger = InfantryTypes.ID(const_cast<InfantryTypeClass*>(Rule->SovParaDropInf[0]));
    AbstractClass* cell = nullptr;
    if (object != nullptr) {
        Coord const centre = object->Center_Coord();
        // A cell is 256 leptons wide, so a centre X of 2688 gives cell 10. A centre off the map
        // leaves the cell null, and the planes are still asked for.
        Cell const at(short(centre.X / 256), short(centre.Y / 256));
        if (Map.Is_Valid(at)) cell = &Map[at];
    }
    HouseClass* const house = Designator != nullptr ? Designator->House : nullptr;
    int const made = kind < 0 ? 0
                              : Create_Airstrike_Planes(house, kind, count, MISSION_ATTACK, cell, nullptr,
                                                        passenger, 0, this);
    PlanesCreated = made;
    PlanesAlive = made;
    if (made == 0) {
        // Nothing would ever end a strike without planes, so the controller stays free.
        IsInProgress = false;
        IsAttacking = false;
        std::fprintf(stderr, "airstrike: the launch made no plane; the strike is not started\n");
        return;
    }
    // This method never sets FirstPlane itself, so the voice is heard only when the creation call
    // has linked a plane to the controller.
    if (FirstPlane != nullptr && Rule != nullptr)
        VocClass::PlayAt(Rule->AirstrikeAttackVoice, FirstPlane->Center_Coord(), nullptr);
    Target = object;
    BuildingClass* const building = As_Building(object);
    if (building == nullptr) return;
    building->Airstrike = this;
    building->StartAirstrikeTimer(100000);
    // The index must lie from 0 to 15 before it may pick a colour. Otherwise the building keeps
    // its earlier tint values but is still flagged as tinted.
    if (Rule != nullptr && Rule->LaserTargetColor >= 0 && Rule->LaserTargetColor < 16) {
        RGBClass const& colour = Rule->ColorAdd[Rule->LaserTargetColor];
        building->AirstrikeTintColor[0] = colour.Red;
        building->AirstrikeTintColor[1] = colour.Green;
        building->AirstrikeTintColor[2] = colour.Blue;
    }
    building->IsAirstrikeTinted = 1;
    // Comes last, so that the redraw it asks for finds the tint already in place.
    building->Mark(MARK_CHANGE);
}

// Moves a running strike to another object: the old building is let go, the new one marked, and
// each plane that still has rounds gets a new attack order.
void AirstrikeClass::ResetTarget(ObjectClass* object) {
    using namespace airstrike_steps;
    if (FirstPlane != nullptr) {
        int walked = 0;
        for (FootClass* plane = FirstPlane->TeamNext; plane != nullptr && ++walked < PLANE_WALK;
             plane = plane->TeamNext) {
            // Unequal rounds mean that part of the flight has already attacked, so the strike is
            // called off instead of redirected. With 1 and 1 the planes turn to the new target;
            // with 1 and 0 they all retreat.
            if (plane->Ammo != FirstPlane->Ammo) {
                ClearTarget();
                return;
            }
        }
    }
    if (BuildingClass* const old = As_Building(Target)) {
        old->Airstrike = nullptr;
        old->StopAirstrikeTimer();
        old->Mark(MARK_CHANGE);
    }
    Target = nullptr;
    if (BuildingClass* const building = As_Building(object)) {
        building->Airstrike = this;
        building->StartAirstrikeTimer(100000);
        building->Mark(MARK_CHANGE);
    }
    Target = object;
    FootClass* plane = FirstPlane;
    // The walk is bounded by the live count as well as by the links. Planes without rounds keep
    // their present mission, and the attack flag is raised only if at least one plane is sent.
    for (int i = 0; i < PlanesAlive && i < PLANE_WALK && plane != nullptr; ++i, plane = plane->TeamNext) {
        if (plane->Ammo <= 0) continue;
        plane->Assign_Target(object);
        plane->QueueMission(MISSION_ATTACK, false);
        IsAttacking = true;
    }
}

// Calls the attack off but does not end the strike. The planes stay linked and IsInProgress stays
// set until Unlink has taken out the last of them. Nothing happens while the game is not active.
void AirstrikeClass::ClearTarget() {
    using namespace airstrike_steps;
    if (!GameActive) return;
    // One empty plane empties the whole flight: rounds of 1, 0, 1 become 0, 0, 0. This needs a
    // full walk of its own before the orders, because the empty plane may stand behind others in
    // the list.
    bool spent = false;
    int walked = 0;
    for (FootClass* plane = FirstPlane; plane != nullptr && walked < PLANE_WALK;
         plane = plane->TeamNext, ++walked)
        if (plane->Ammo == 0) spent = true;
    walked = 0;
    for (FootClass* plane = FirstPlane; plane != nullptr && walked < PLANE_WALK;
         plane = plane->TeamNext, ++walked) {
        if (spent) plane->Ammo = 0;
        plane->QueueMission(MISSION_RETREAT, false);
        plane->Assign_Target(nullptr);
        plane->Assign_Destination(nullptr, true);
    }
    IsAttacking = false;
    BuildingClass* const building = As_Building(Target);
    // The building is touched only if it still names this strike, as another may have claimed it
    // since.
    if (building != nullptr && building->Airstrike == this) {
        AirstrikeClass* heir = nullptr;
        // Another strike with the same target takes the building over, the last one in the list if
        // there are several. The building is redrawn only when no strike is left on it.
        for (int i = 0; i < Airstrikes.Count(); ++i) {
            if (Airstrikes[i] != this && Airstrikes[i]->Target == building) heir = Airstrikes[i];
        }
        building->Airstrike = heir;
        if (heir == nullptr) building->Mark(MARK_CHANGE);
    }
    Target = nullptr;
}

// Takes one plane out of the flight and returns false, changing nothing, if it is not found there.
// Removing the last plane ends the strike and stamps EndFrame, from which Can_Start_Mission counts
// the recharge.
bool AirstrikeClass::Unlink(FootClass* plane) {
    using namespace airstrike_steps;
    if (plane == nullptr || FirstPlane == nullptr) return false;
    if (plane == FirstPlane) {
        FirstPlane = plane->TeamNext;
    } else {
        FootClass* before = FirstPlane;
        int walked = 0;
        while (before != nullptr && before->TeamNext != plane && ++walked < PLANE_WALK)
            before = before->TeamNext;
        // The walk can stop at the end of the list or at its limit as well as at the right place,
        // so the find is confirmed before any link is changed.
        if (before == nullptr || before->TeamNext != plane) return false;
        before->TeamNext = plane->TeamNext;
    }
    // Cleared only after the plane's successor has been handed to the one before it; sooner, the
    // rest of the flight would be lost.
    plane->TeamNext = nullptr;
    --PlanesAlive;
    plane->Airstrike = nullptr;
    // A loaded count may be lower than the number of linked planes and so drop below zero here.
    // Testing for less than 1 still ends the strike.
    if (PlanesAlive < 1) {
        EndFrame = Frame;
        IsInProgress = false;
        IsAttacking = false;
    }
    return true;
}

// The order matters: the abort sound depends on IsAttacking, which ClearTarget takes down, and
// ClearTarget needs the planes still linked to send them home. Only then are they unlinked.
void AirstrikeClass::Release_Flight(bool sound) {
    if (sound && IsAttacking && FirstPlane != nullptr && Designator != nullptr &&
        Designator->House != nullptr && Designator->House->Is_Player_Control() && Rule != nullptr) {
        VocClass::PlayAt(Rule->AirstrikeAbortSound, FirstPlane->Center_Coord(), nullptr);
    }
    ClearTarget();
    // Each successful Unlink moves FirstPlane on to the next plane, so taking the head repeatedly
    // empties the list.
    int walked = 0;
    while (FirstPlane != nullptr && walked++ < airstrike_steps::PLANE_WALK) Unlink(FirstPlane);
    // ClearTarget returns early while the game is not active, so the target is emptied here as
    // well.
    Target = nullptr;
}

// Runs over every controller once its links lead to live objects. Links of the wrong kind are
// dropped, the plane list is cut where it cannot be followed, and strikes without a designator are
// ended.
void AirstrikeClass::Post_Load_Game() {
    using namespace airstrike_steps;
    // Takes the address as a plain AbstractClass, so that the object's real kind can be asked
    // before its declared class is relied on.
    auto const thing = [](void const* link) { return static_cast<AbstractClass const*>(link); };
    for (int i = 0; i < Airstrikes.Count(); ++i) {
        AirstrikeClass* const strike = Airstrikes[i];
        if (strike == nullptr) continue;
        if (strike->Designator != nullptr && !thing(strike->Designator)->Is_Techno_Kind())
            strike->Designator = nullptr;
        if (strike->Target != nullptr && !thing(strike->Target)->Is_Object_Kind()) strike->Target = nullptr;
        strike->AirstrikeTeamType = Loaded_Of_Kind(strike->AirstrikeTeamType, RTTI_AIRCRAFTTYPE);
        strike->EliteAirstrikeTeamType = Loaded_Of_Kind(strike->EliteAirstrikeTeamType, RTTI_AIRCRAFTTYPE);
        if (strike->FirstPlane != nullptr && !thing(strike->FirstPlane)->Is_Foot_Kind())
            strike->FirstPlane = nullptr;
        int count = 0;
        // For each plane, the planes from the head up to it are compared with its next link. In a
        // chain A, B, C that leads back to A, the loop is found at C, whose link is cut, leaving a
        // count of 3.
        for (FootClass* plane = strike->FirstPlane; plane != nullptr; plane = plane->TeamNext) {
            ++count;
            FootClass* const next = plane->TeamNext;
            bool loops = false;
            for (FootClass* seen = strike->FirstPlane; seen != plane; seen = seen->TeamNext)
                if (seen == next) loops = true;
            if (next == plane || loops || count >= PLANE_WALK ||
                (next != nullptr && !thing(next)->Is_Foot_Kind())) {
                plane->TeamNext = nullptr;
                break;
            }
        }
        // The live count is only ever lowered to match the list, never raised.
        if (strike->PlanesAlive > count) strike->PlanesAlive = count;
        if (strike->Designator == nullptr) {
            // No designator holds the strike: its planes are let go and it ends.
            for (FootClass* plane = strike->FirstPlane; plane != nullptr; plane = plane->TeamNext)
                if (plane->Airstrike == strike) plane->Airstrike = nullptr;
            // A second walk is needed because the first relies on the links that this one cuts.
            // The next plane is read before its link is cleared.
            for (FootClass* plane = strike->FirstPlane; plane != nullptr;) {
                FootClass* const next = plane->TeamNext;
                plane->TeamNext = nullptr;
                plane = next;
            }
            strike->FirstPlane = nullptr;
            strike->PlanesAlive = 0;
            strike->Target = nullptr;
            strike->IsInProgress = false;
            strike->IsAttacking = false;
        }
    }
}

// While the game is inactive, links are dropped without orders or sound. In play, a lost plane
// leaves the flight, a lost designator sends all of it home, and a fallen building calls the
// attack off.
void AirstrikeClass::InvalidatePointer(AbstractClass const* object) {
    using namespace airstrike_steps;
    TechnoClass* const foot = As_Foot(object);
    if (!GameActive) {
        if (object != nullptr && object == Designator) {
            int walked = 0;
            for (FootClass* plane = FirstPlane; plane != nullptr && walked < PLANE_WALK;
                 plane = plane->TeamNext, ++walked)
                plane->Airstrike = nullptr;
        } else if (foot != nullptr && foot->Airstrike == this) {
            Unlink(static_cast<FootClass*>(foot));
        }
    } else if (object == nullptr) {
        if (Designator == nullptr) Release_Flight(false);
    } else if (foot != nullptr && foot->Airstrike == this && object != Designator) {
        Unlink(static_cast<FootClass*>(foot));
    } else if (object == Designator) {
        // The designator is cleared after the release, because the abort sound is played only if
        // its house is under the player's control.
        Release_Flight(true);
        Designator = nullptr;
    } else if (object->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass* const building = static_cast<BuildingClass*>(const_cast<AbstractClass*>(object));
        // A building that still has strength and is active does not call the attack off, even if
        // it is marked by this strike.
        if (building->Airstrike == this && (building->Strength <= 0 || building->Is_Inactive()))
            ClearTarget();
    }
    // A removed object of any kind must not stay designated.
    if (object != nullptr && object == Target) Target = nullptr;
}

#endif
