// A building on the radio with the units that use it: its answers to docking, entering, unloading
// and arrival, where each kind of user parks, and the nearest repair depot for a unit.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/walkstep.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace building_radio {

// The message numbers a building sends or answers with.
int const MSG_NONE = 0;
int const MSG_ROGER = 1;
int const MSG_HELLO = 2;
int const MSG_OVER_AND_OUT = 3;
int const MSG_CLEAR = 8;
// A refusal, as distinct from MSG_NONE, with which May_Enter says that the building has no use for
// this kind of sender. Callers such as Find_Unit_Repair_Facility tell the two apart.
int const MSG_NO = 10;
int const MSG_BUILD_STARTED = 11;
int const MSG_BUILD_DONE = 12;
int const MSG_REDRAW = 13;
int const MSG_DOCK_REQUEST = 14;
int const MSG_CAN_ENTER = 15;
int const MSG_CAN_UNLOAD = 16;
int const MSG_MOVE_HERE = 18;
// A ROGER to this makes Dock_Request go on and send the unit to its place; any other answer leaves
// a well-placed unit where it is.
int const MSG_NEED_TO_MOVE = 19;
int const MSG_ALREADY_THERE = 20;
int const MSG_ARRIVED = 21;
int const MSG_BACK_IN = 22;
int const MSG_GO_AWAY = 23;
int const MSG_TETHER = 24;
// MSG_NO in answer means the unit needs no repair: Dock_Request then refuses it a depot, or sends
// it out of a hospital.
int const MSG_NEED_REPAIR = 34;
// May_Enter reads the answer the other way round: a ROGER from the unit turns into a MSG_NO from
// the building.
int const MSG_ON_ME = 35;

// A depot or bunker lets a unit this close say it left without sending it away.
int const CLEAR_NEAR = 384;
// A depot's first user further than this from the depot is sent back onto it.
int const DEPOT_OFF_PAD = 128;
// Twenty cell diagonals: a repair depot further away is not worth the drive.
int const REPAIR_SEARCH_RANGE = 7240;

// The squares are taken in double because they would overflow a 32-bit int: a difference of 65536
// leptons squares to 2^32. Height counts as well, and the result is cut to whole leptons.
long long Leptons_Between(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    return (long long)std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A cell is 256 leptons wide, so X 700 falls in cell 2. Division truncates towards zero, so -100
// also gives cell 0.
Cell Cell_Of_Coord(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// The half-cell of 128 puts the point in the middle: cell 2 gives 640, which Cell_Of_Coord turns
// back into 2.
Coord Cell_Centre(Cell const& cell, int z) {
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, z);
}

RadioMessageType Msg(int message) {
    return RadioMessageType(message);
}

TechnoClass* Techno_Of(ObjectClass* object) {
    return object != nullptr && object->Is_Techno_Kind() ? static_cast<TechnoClass*>(object) : nullptr;
}

bool Is_Harvester_Unit(TechnoClass const* techno, bool weeder) {
    if (techno == nullptr || techno->Fetch_RTTI() != RTTI_UNIT) return false;
    UnitTypeClass const* const type = static_cast<UnitClass const*>(techno)->Class;
    if (type == nullptr) return false;
    return weeder ? type->Weeder : type->Harvester;
}

// There is no null test here, unlike in the helpers above, so the caller must have checked the
// pointer, as May_Enter does.
bool Is_Vehicle_Or_Aircraft(TechnoClass const* techno) {
    return techno->Fetch_RTTI() == RTTI_UNIT || techno->Fetch_RTTI() == RTTI_AIRCRAFT;
}

#if TV2_EDITION_QM
bool Holds_Captives(TechnoClass const* techno) {
    return techno->CaptureManager != nullptr && techno->CaptureManager->GetControlledCount() > 0;
}
#endif

} // namespace building_radio

using namespace building_radio;

// The extra -1 keeps a cell value of 0 negative: 0 becomes -1 and 5 becomes -6. A reader has to
// negate and subtract 1 to get the value back.
long BuildingClass::Cell_Parameter(Cell const& cell) {
    // Things travel as their unique numbers; a cell goes as a negative number so the two never
    // meet.
    return -long(TargetClass(cell).Value) - 1;
}

// Half a cell is added for each cell beyond the first, so a foundation of 3 by 2 shifts the point
// by 256 in X and 128 in Y, and a single cell not at all.
Coord BuildingClass::Center_Coord() const {
    if (Class == nullptr) return Location;
    return Coord(Location.X + (Class->Width() - 1) * 128, Location.Y + (Class->Height(false) - 1) * 128,
                 Location.Z);
}

Coord BuildingClass::Target_Coord() const {
    Coord const centre = Center_Coord();
    if (Class == nullptr) return centre;
    return Coord(centre.X + Class->TargetCoordOffset.X, centre.Y + Class->TargetCoordOffset.Y,
                 centre.Z + Class->TargetCoordOffset.Z);
}

Coord BuildingClass::Docking_Coord() const {
    return Docking_Coord(nullptr);
}

// The first matching kind decides, so a weeder that is also a refinery parks by the weeder rule.
// Kinds with no rule of their own get the centre.
Coord BuildingClass::Docking_Coord(TechnoClass const* techno) const {
    Coord const centre = Center_Coord();
    if (Class == nullptr) return centre;
    // The dock is a fixed cell, two east and one south of the corner: a corner at cell (10, 20)
    // gives cell (12, 21), whatever the size of the foundation.
    if (Class->Weeder) {
        Cell const corner = Cell_Of_Coord(Location);
        return Cell_Centre(Cell(short(corner.X + 2), short(corner.Y + 1)), Location.Z);
    }
    // Half a cell east of the centre reaches the third column of a three-wide refinery. With
    // Location.X at 2688 in cell 10, the centre is 2944 and the dock 3072, which is cell 12.
    if (Class->Refinery) return Coord(centre.X + 128, centre.Y, centre.Z);
#if TV2_EDITION_QM
    // The unit gets the corner of the bunker on the side it comes from, so the result changes as
    // it moves round. Without a unit there is no direction, and the code below decides.
    if (Class->Bunker && techno != nullptr) {
        int const q = (walkstep::Direction_To(centre, techno->Center_Coord()).Raw / 128) + 1;
        int dx = -128;
        int dy = -128;
        if ((q & 0x180) == 0) {
            dx = 128;
        } else {
            // These two bits number the remaining quarters. A Raw of 0x4000 gives q 129 and s
            // 0x40, so both offsets are +128; 0x8000 gives q 257 and s 0x80, so X is -128 and Y
            // +128; 0xC000 gives s 0xC0 and keeps both at -128.
            int const s = (q / 2) & 0xC0;
            if (s == 0x80) dy = 128;
            if (s == 0x40) dx = dy = 128;
        }
        return Coord(centre.X + dx, centre.Y + dy, centre.Z);
    }
#endif
    if (!Class->Helipad && !Class->UnitRepair) return centre;
    int slot = -1;
    // A single dock needs no radio link to be found. With several, the unit's link index is its
    // dock number, so units in contact at the same time get different docks.
    if (Class->NumberOfDocks == 1) {
        slot = 0;
    } else if (Class->NumberOfDocks > 1) {
        int const index = FindLinkIndex(techno);
        if (index >= 0 && index < Class->NumberOfDocks) slot = index;
    }
    // A dock numbered past the offsets the type read parks at the centre.
    if (slot < 0 || slot >= Class->DockingOffsets.Length()) return centre;
    TPoint3D<int> const& offset = Class->DockingOffsets[slot];
    return Coord(centre.X + offset.X, centre.Y + offset.Y, centre.Z + offset.Z);
}

// Refineries and weeders are not in this list, so their users are given the centre here;
// Dock_Request sends them to the dock cell itself.
Coord BuildingClass::Destination_Coord(TechnoClass const* techno) const {
    if (Class == nullptr) return Center_Coord();
    bool docks = Class->Helipad || Class->UnitRepair;
#if TV2_EDITION_QM
    docks = docks || Class->Bunker;
#endif
    return docks ? Docking_Coord(techno) : Center_Coord();
}

// A null unit gives 0, which a caller can't tell from a unit standing exactly on its dock.
int BuildingClass::DistanceToDockingCoord(TechnoClass const* techno) const {
    if (techno == nullptr) return 0;
    return int(Leptons_Between(techno->Center_Coord(), Docking_Coord(techno)));
}

// Depots are asked one by one over the radio and the nearest in range wins. The cast is there
// because sending a message needs a non-const sender, so this search does talk to the buildings.
BuildingClass* BuildingClass::Find_Unit_Repair_Facility(HouseClass* house, TechnoClass const* techno) {
    if (house == nullptr || techno == nullptr) return nullptr;
    TechnoClass* const asker = const_cast<TechnoClass*>(techno);
    BuildingClass* best = nullptr;
    long long best_distance = 0;
    for (int i = 0; i < house->UnitRepairStations.Count(); i++) {
        BuildingClass* const depot = house->UnitRepairStations[i];
        if (depot == nullptr) continue;
        // Only MSG_NONE rules a depot out. One that answers MSG_NO, for instance because its link
        // is taken, stays in the running, so the result may be a depot the unit has to wait for.
        if (asker->Transmit_Message(Msg(MSG_CAN_ENTER), depot) == MSG_NONE) continue;
        long long const distance = Leptons_Between(techno->Center_Coord(), depot->Center_Coord());
        // The limit itself is out of range: 7239 is accepted and 7240 is not.
        if (distance >= REPAIR_SEARCH_RANGE) continue;
        // The strict comparison keeps the earlier depot in the list when two are equally far.
        if (best == nullptr || distance < best_distance) {
            best = depot;
            best_distance = distance;
        }
    }
    return best;
}

// Cases that return give the building's own answer, even where the base class was called first and
// its answer dropped. Those that break hand the message to the base class and return what it says.
// The sender is null when the object is not a techno.
int BuildingClass::Receive_Message(ObjectClass* from, int message, long& parameter) {
    TechnoClass* const sender = Techno_Of(from);
    switch (message) {
    case MSG_OVER_AND_OUT:
        Begin_Mode(BSTATE_IDLE);
        TechnoClass::Receive_Message(from, message, parameter);
        return MSG_ROGER;

    case MSG_CLEAR: {
        bool pad = Class != nullptr && Class->UnitRepair;
#if TV2_EDITION_QM
        pad = pad || (Class != nullptr && Class->Bunker);
#endif
        // Within one and a half cells of a pad the report is acknowledged without passing it to
        // the base class. From further off the base class handles it and the unit is told to go
        // away.
        if (pad && from != nullptr && Leptons_Between(Center_Coord(), from->Center_Coord()) < CLEAR_NEAR)
            return MSG_ROGER;
        TechnoClass::Receive_Message(from, message, parameter);
        return pad || (Class != nullptr && Class->WeaponsFactory) ? MSG_GO_AWAY : MSG_ROGER;
    }

    case MSG_BUILD_STARTED:
        QueueMission(MISSION_REPAIR, false);
        TechnoClass::Receive_Message(from, message, parameter);
        return MSG_ROGER;

    case MSG_BUILD_DONE:
        // A building being sold keeps that mission; queueing guard here would call off the sale.
        if (Mission != MISSION_SELLING) {
            QueueMission(MISSION_GUARD, false);
            if (Class != nullptr && Class->ConstructionYard) {
                End_Anim(BANIM_PRE_PRODUCTION);
                End_Anim(BANIM_IDLE);
                bool const damaged = Get_Health_Ratio() <= Rule->ConditionYellow;
#if TV2_EDITION_QM
                Begin_Anim(BANIM_PRODUCTION, damaged, 0);
#else
                Begin_Anim(BANIM_PRODUCTION, damaged, false, 0);
#endif
            }
        }
        TechnoClass::Receive_Message(from, message, parameter);
        return MSG_ROGER;

    case MSG_REDRAW:
        // A weapons factory acknowledges the message but does not pass it on to the base class.
        if (Class != nullptr && Class->WeaponsFactory) return MSG_ROGER;
        return TechnoClass::Receive_Message(from, message, parameter);

    case MSG_DOCK_REQUEST:
        TechnoClass::Receive_Message(from, message, parameter);
        return Dock_Request(sender, parameter);

    case MSG_CAN_ENTER: {
        TechnoClass::Receive_Message(from, message, parameter);
        return May_Enter(sender);
    }

    case MSG_CAN_UNLOAD:
        // Unloading asks for the same owner, which is stricter than May_Enter, where an ally will
        // do. The building's own hold must also be empty.
        if (sender == nullptr || Class == nullptr || Cargo.How_Many() > 0 || !HasFreeLink(sender) ||
            IsInLimbo || sender->House != House)
            return MSG_NO;
        return Class->Refinery || Class->UnitRepair || Class->Weeder ? MSG_ROGER : MSG_NO;

    case MSG_ARRIVED:
        if (Mission == MISSION_SELLING) return MSG_NO;
        if (Class == nullptr || sender == nullptr) break;
#if TV2_EDITION_QM
        if (Class->UnitAbsorb || Class->InfantryAbsorb) return MSG_ROGER;
#endif
        // The building takes up the repair mission while the unit sleeps, so the unit gives itself
        // no other work during the treatment.
        if (Class->UnitRepair || Class->UnitReload || Class->Hospital || Class->Armory) {
            IsReadyToCommence = true;
            QueueMission(MISSION_REPAIR, false);
            sender->QueueMission(MISSION_SLEEP, false);
            return MSG_ROGER;
        }
#if TV2_EDITION_QM
        // The bunker works like a depot here, except that the unit is not put to sleep.
        if (Class->Bunker) {
            IsReadyToCommence = true;
            QueueMission(MISSION_REPAIR, false);
            return MSG_ROGER;
        }
#endif
        // Here the work falls to the unit: it gets the unload mission, and the building's own
        // mission stays as it is.
        if (Class->DockUnload) {
            sender->QueueMission(MISSION_UNLOAD, false);
            return MSG_ROGER;
        }
        break;

    default:
        break;
    }
    return TechnoClass::Receive_Message(from, message, parameter);
}

// ROGER admits, MSG_NO refuses, and MSG_NONE means the building does not serve this sender.
// General obstacles come first, so a busy or switched-off building refuses before its kind is
// looked at.
int BuildingClass::May_Enter(TechnoClass* sender) {
    if (sender == nullptr || Class == nullptr) return MSG_NONE;
    if (House == nullptr || !House->Is_Ally(sender)) {
#if TV2_EDITION_QM
        return MSG_NO;
#else
        return MSG_NONE;
#endif
    }
    if (Mission == MISSION_CONSTRUCTION || Mission == MISSION_SELLING || BState == BSTATE_CONSTRUCTION)
        return MSG_NO;
    bool absorbs = false;
#if TV2_EDITION_QM
    absorbs = Class->UnitAbsorb || Class->InfantryAbsorb;
#endif
    // While a scenario is being set up a taken link is no obstacle. Absorbers skip the test as
    // well, since their limit is the room in the hold, checked below.
    if (!ScenarioInit && !HasFreeLink(sender) && !absorbs) return MSG_NO;
    TechnoTypeClass const* const type = sender->Techno_Type_Class();
    if (type == nullptr) return MSG_NO;
    // Naval units need a naval building and land units a land one; amphibious movers may use
    // either.
    if (type->MovementZone != MZONE_AMPHIBIOUS && Class->Naval != type->Naval) return MSG_NO;
    if (type->BalloonHover || !IsOn) return MSG_NO;
    bool const infantry = sender->Fetch_RTTI() == RTTI_INFANTRY;

#if TV2_EDITION_QM
    if (absorbs) {
        bool const fits_kind =
            sender->Fetch_RTTI() == RTTI_UNIT ? Class->UnitAbsorb : infantry && Class->InfantryAbsorb;
        // The newcomer is counted in: with room for 5 and 4 aboard, 4 + 1 passes, and with 5
        // aboard it fails. A failed test does not refuse at once but goes on to the building's
        // other roles.
        if (fits_kind && !Holds_Captives(sender) && Cargo.How_Many() + 1 <= Class->Passengers &&
            type->Size <= Class->SizeLimit)
            return MSG_ROGER;
    }
    if (Class->Grinding) return MSG_ROGER;
    if (Class->Bunker) {
        if (!sender->IsBunkerable()) return MSG_NO;
        return Transmit_Message(Msg(MSG_ON_ME), sender) == MSG_ROGER ? MSG_NO : MSG_ROGER;
    }
#endif
    if (Class->UnitRepair) {
        if (!Is_Vehicle_Or_Aircraft(sender)) return MSG_NO;
        return Transmit_Message(Msg(MSG_ON_ME), sender) == MSG_ROGER ? MSG_NO : MSG_ROGER;
    }
    if ((Class->Hospital || Class->Armory) && infantry) {
#if TV2_EDITION_QM
        if (Holds_Captives(sender) || sender->MindControlledBy != nullptr) return MSG_NO;
        // Any value but zero admits here, so a negative Ammo does too, whereas the other edition
        // asks for more than zero.
        return Ammo != 0 ? MSG_ROGER : MSG_NO;
#else
        // Riding in a transport, or in contact with something that itself talks onward.
        TechnoClass const* const contact = sender->Radio_Link(0);
        if (sender->IsInLimbo || (contact != nullptr && contact != this && contact->Radio_Link(0) != nullptr))
            return MSG_NO;
        return Ammo > 0 ? MSG_ROGER : MSG_NO;
#endif
    }
    if (Class->Helipad) return sender->Fetch_RTTI() == RTTI_AIRCRAFT ? MSG_ROGER : MSG_NO;
    if ((Class->DockUnload && Is_Harvester_Unit(sender, false)) ||
        (Class->Weeder && Is_Harvester_Unit(sender, true))) {
        // A harvester that finds cargo still in the building drops through to MSG_NONE, except
        // during scenario setup.
        if (ScenarioInit || Cargo.How_Many() == 0) return MSG_ROGER;
    }
    return MSG_NONE;
}

// A ROGER means the request is accepted, not that the unit has docked: it may just have been told
// where to drive. The order to move goes out from here, and parameter is left holding the
// destination sent.
int BuildingClass::Dock_Request(TechnoClass* sender, long& parameter) {
    if (!IsOn) return MSG_NO;
    if (sender == nullptr || Class == nullptr) return MSG_NO;
    bool const linked = ContainsLink(sender);
    if (Class->UnitRepair && linked && Transmit_Message(Msg(MSG_NEED_REPAIR), sender) == MSG_NO)
        return MSG_NO;
#if TV2_EDITION_QM
    if (Class->Bunker && linked && !sender->IsBunkerable()) return MSG_NO;
#endif
    if (Class->Hospital || Class->Armory) {
        // With room, the soldier is called to the centre cell at once. Otherwise patients who need
        // no more healing are sent away first and the link is tested again, so one call can both
        // clear a place and grant it.
        if (HasFreeLink(sender)) {
            parameter = Cell_Parameter(Cell_Of_Coord(Center_Coord()));
            Transmit_Message(Msg(MSG_MOVE_HERE), parameter, sender);
            return MSG_ROGER;
        }
        for (int i = 0; i < Links.Length(); i++) {
            TechnoClass* const patient = Links[i];
            if (patient == nullptr) continue;
            if (Transmit_Message(Msg(MSG_NEED_REPAIR), patient) == MSG_NO)
                Transmit_Message(Msg(MSG_GO_AWAY), patient);
        }
        return HasFreeLink(sender) ? MSG_ROGER : MSG_NO;
    }

    // This greeting may create the link, so the variable taken before it is out of date and
    // ContainsLink is asked afresh below.
    if (!linked && HasFreeLink()) Transmit_Message(Msg(MSG_HELLO), sender);
    bool const dock_unload = Class->DockUnload || Class->Weeder;
    bool out_of_place = false;
    if (ContainsLink(sender) && dock_unload && sender->Is_Foot_Kind()) {
        AbstractClass const* const heading = static_cast<FootClass*>(sender)->Destination;
        // Cells are compared, not exact points, so a harvester heading anywhere within the dock's
        // cell counts as on its way.
        if (heading != nullptr &&
            Cell_Of_Coord(heading->Center_Coord()) != Cell_Of_Coord(Docking_Coord(sender)))
            out_of_place = true;
    }
    bool pad = Class->UnitRepair;
#if TV2_EDITION_QM
    pad = pad || Class->Bunker;
#endif
    // This looks at the first unit in contact, which need not be the one asking. More than half a
    // cell off the centre counts as off the pad.
    if (pad && Radio_Link(0) != nullptr &&
        Leptons_Between(Radio_Link(0)->Center_Coord(), Center_Coord()) > DEPOT_OFF_PAD)
        out_of_place = true;
    // A separate variable carries this query, so that whatever the unit writes back does not end
    // up in the caller's parameter.
    long free = 0;
    int const moving = Transmit_Message(Msg(MSG_NEED_TO_MOVE), free, sender);
    if (!out_of_place && moving != MSG_ROGER) return MSG_ROGER;

    parameter = TargetClass(this).Value;
    // The unloader is sent to the cell of its dock, the cell the out-of-place test above expects
    // and the one the unloading looks for: the cell east of it lies outside a three-wide refinery,
    // where the harvester was released at once and never unloaded.
    if (dock_unload) parameter = Cell_Parameter(Cell_Of_Coord(Docking_Coord(sender)));
    // An ALREADY_THERE answer lets the docking go on in this same call; otherwise the unit drives
    // first.
    int const answer = Transmit_Message(Msg(MSG_MOVE_HERE), parameter, sender);
    if (dock_unload && answer == MSG_ALREADY_THERE) {
        Transmit_Message(Msg(MSG_TETHER), parameter, sender);
        // A harvester that can't back in is scattered, so it does not stay on the dock cell and
        // block the next one.
        if (Transmit_Message(Msg(MSG_BACK_IN), parameter, sender) != MSG_ROGER)
            sender->Scatter(COORD_NONE, true, true);
    } else if (Class->Helipad && answer == MSG_ALREADY_THERE) {
        Transmit_Message(Msg(MSG_TETHER));
    }
    return MSG_ROGER;
}
