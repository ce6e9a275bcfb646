// The mission order: what one MEGAMISSION event does to the unit it names, on every machine.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "input/planning.h"
#include "map/map.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "objects/target.h"
#include "session/event.h"
#include "session/event_execute.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// Null has two meanings here, no reference given (kind 0) or a reference that finds nothing, so
// callers that must tell them apart look at Kind as well.
AbstractClass* Resolve(EventTarget const& target) {
    if (target.Kind == 0) return nullptr;
    return target.As_Target().As_Abstract();
}

ObjectClass* Resolve_Object(EventTarget const& target) {
    if (target.Kind == 0) return nullptr;
    return target.As_Target().As_Object();
}

// Reads the object without a null test, so callers check the pointer first.
bool Standing(ObjectClass const* object) {
    return object->IsAlive && object->Strength != 0 && !object->IsInLimbo;
}

// A line of this file's own, because Event_Refused has no place for the mission number.
void Refused(char const* why, int house, int mission) {
    std::fprintf(stderr, "event: MEGAMISSION of house %d (mission %d) %s; refused\n", house, mission, why);
}

// A cell the record names must be the map's: an off-map number resolves to the map's spare cell.
bool Off_The_Map(AbstractClass const* thing) {
    // Null and anything that is not a cell pass as on the map, which lets the caller hand over
    // absent references untested.
    return thing != nullptr && thing->What_Am_I() == RTTI_CELL &&
           !Map.Is_Valid(static_cast<CellClass const*>(thing)->CellID);
}

// Beside the frame checksums (TV2_NATIVE_CRC_LOG), one line per order a unit takes, so that a
// playback's orders can be followed to the frame and the unit: frame, house, the unit's number,
// the mission, its type and the cell it stands in.
void Log_Order(EventClass const& event, TechnoClass const* whom, int mission) {
    // -1 means not looked up yet. The first order settles it to 0 or 1 for the rest of the run, so
    // a later change of the variable has no effect.
    static int on = -1;
    if (on < 0) on = std::getenv("TV2_NATIVE_CRC_LOG") != nullptr;
    if (on != 1) return;
    TechnoTypeClass const* const type = whom->Techno_Type_Class();
    Coord const centre = whom->Center_Coord();
    char line[160];
    // A cell is 256 units wide, so a centre at X 2688 is logged as cell 10.
    std::snprintf(line, sizeof line, "order %d %d %d %d %s %d,%d\n", Frame, int(event.ID), whom->ID, mission,
                  type != nullptr ? type->IDName : "", centre.X / 256, centre.Y / 256);
#if TV2_EDITION_QM
    std::fputs(line, stderr);
#else
    DebugString("%s", line);
#endif
}

} // namespace

// The tests come first and the changes after them: apart from its plan, a unit whose order is
// dropped keeps its mission, target, destination and radio links.
void Execute_Mega_Mission(EventClass const& event) {
    EventClass::MegaMissionData data;
    std::memcpy(&data, &event.EventData.MegaMission, sizeof data);
    TechnoClass* const whom = data.Whom.Kind != 0 ? data.Whom.As_Target().As_Techno() : nullptr;
    // Only the value 1 diverts the record, and it does so before the ownership and mission tests
    // below, which a planning event never reaches.
    if (data.IsPlanningEvent == 1) {
        Planning_Execute(event);
        return;
    }
    // Only the issuing house's order touches its unit's plan, as it alone moves the unit.
    if (whom != nullptr && whom->House != nullptr && whom->House->ID == event.ID)
        Planning_Clear_Techno(whom, &event);
    // The byte is sign-extended: 255 becomes -1, so the lower bound of the range test below has
    // something to catch.
    int const mission = static_cast<signed char>(data.Mission);
    // A unit that is gone by the time its order runs drops it without a line.
    if (whom == nullptr || !whom->IsAlive || whom->Strength < 1 || whom->IsInLimbo) return;
    // The order comes off the wire: only the issuing house's own units take it, and only missions
    // that exist.
    if (whom->House == nullptr || whom->House->ID != event.ID) {
        Refused("names a unit of another house", event.ID, mission);
        return;
    }
    if (mission < MISSION_NONE || mission >= MISSION_COUNT) {
        Refused("carries no known mission", event.ID, mission);
        return;
    }

    // A null result passes: only an object that was found and is no longer standing cancels the
    // order.
    ObjectClass* const target_object = Resolve_Object(data.Target);
    if (target_object != nullptr && !Standing(target_object)) return;
    ObjectClass* const dest_object = Resolve_Object(data.Dest);
    if (dest_object != nullptr && !Standing(dest_object)) return;
    // A named destination wins over the target even when it resolves to no object; nothing is then
    // marked as clicked.
    ObjectClass* const clicked = data.Dest.Kind != 0 ? dest_object : target_object;

    FootClass* const foot = whom->Is_Foot_Kind() ? static_cast<FootClass*>(whom) : nullptr;
    AbstractClass* const dest = Resolve(data.Dest);
    if (Off_The_Map(Resolve(data.Target)) || Off_The_Map(dest) || Off_The_Map(Resolve(data.Follow))) {
        Refused("names a cell off the map", event.ID, mission);
        return;
    }
    // A repeated enter order for the building already on the unit's first radio link ends here,
    // since the sign-off below would break that contact.
    if (mission == MISSION_ENTER && whom->Mission == MISSION_ENTER && foot != nullptr && dest != nullptr &&
        dest->What_Am_I() == RTTI_BUILDING && static_cast<AbstractClass*>(whom->Radio_Link(0)) == dest)
        return;

    whom->Transmit_Message(RADIO_SIGN_OFF);
    whom->EnterNearbyTarget = nullptr;
    // An unload order is the one that leaves the unit in its team.
    if (foot != nullptr && foot->Team != nullptr && mission != MISSION_UNLOAD)
        foot->Team->Remove(foot, -1, true);
    if (clicked != nullptr && PlayerPtr != nullptr && PlayerPtr->Is_Ally(whom)) clicked->Clicked_As_Target(7);

    Log_Order(event, whom, mission);
    // The unit may answer with another mission. The answer is what gets queued, while the
    // guard-area test below still goes by the mission ordered.
    MissionType const taken = whom->RespondMegaEventMission(&event);
    whom->QueueMission(taken, false);
    whom->SuspendedTarget = nullptr;
    if (foot != nullptr) foot->SuspendedDestination = nullptr;
#if TV2_EDITION_QM
    if (taken != MISSION_ATTACK && whom->SlaveManager != nullptr) whom->SlaveManager->AllGuard();
#endif

    // Here the record's target is a place to guard, not something to attack: it becomes both
    // destination and archive target, and the record's own Dest and Follow go unused.
    if (mission == MISSION_GUARD_AREA && foot != nullptr) {
        AbstractClass* const spot = Resolve(data.Target);
        whom->Assign_Target(nullptr);
        whom->Assign_Destination(spot, true);
        whom->Assign_Archive_Target(spot);
        return;
    }
    // Old stops go before the new destination is set. A building skips this and keeps its archive
    // target.
    if (foot != nullptr) {
        whom->Assign_Archive_Target(nullptr);
        foot->Clear_Navigation_List();
    }
    whom->Assign_Target(Resolve(data.Target));
    // With no destination in the record this passes null, which replaces the previous one.
    whom->Assign_Destination(dest, true);
    if (data.Follow.Kind != 0) whom->Set_Follow_Target(Resolve(data.Follow));
}

// The stop order. Like the mission order it comes off the wire: only the issuing house's own
// object stops.
void Execute_Idle(EventClass const& event) {
    EventTarget whom_target;
    std::memcpy(&whom_target, &event.EventData.Target, sizeof whom_target);
    TechnoClass* const whom = whom_target.Kind != 0 ? whom_target.As_Target().As_Techno() : nullptr;
    // Done ahead of the state tests, so even a tethered unit that ignores the stop gives up its
    // plan.
    if (whom != nullptr && whom->House != nullptr && whom->House->ID == event.ID)
        Planning_Clear_Techno(whom, nullptr);
    if (whom == nullptr || !whom->IsAlive || whom->IsInLimbo || whom->IsTethered) return;
    if (whom->Mission == MISSION_CONSTRUCTION || whom->Mission == MISSION_SELLING) return;
    if (!whom->OnBridge && Map[whom->Center_Coord()].SlopeIndex == 0 && whom->Is_On_Elevation()) return;
    // Tested after the unit's state, so another house's unit in limbo is passed over without a
    // line.
    if (whom->House == nullptr || whom->House->ID != event.ID) {
        std::fprintf(stderr, "event: IDLE of house %d names a unit of another house; refused\n",
                     int(event.ID));
        return;
    }
    if (whom->Is_Foot_Kind()) {
        FootClass* const foot = static_cast<FootClass*>(whom);
        foot->Set_Waypoint_Path(-1, 0);
        foot->Clear_Navigation_List();
    }
    whom->SendToEachLink(RADIO_SIGN_OFF);
    whom->Assign_Destination(nullptr, true);
    whom->Assign_Target(nullptr);
    if (whom->SpawnManager != nullptr) whom->SpawnManager->ResetTarget();
#if TV2_EDITION_QM
    TechnoTypeClass const* const type = whom->Techno_Type_Class();
    if (type != nullptr && type->OpenTopped) whom->SetTargetForPassengers(nullptr);
#endif
    // The cast below holds only for vehicles; the rest of the function is theirs.
    if (whom->Fetch_RTTI() != RTTI_UNIT) return;
    UnitClass* const unit = static_cast<UnitClass*>(whom);
    // Clearing the destination does not end a harvest or return mission, so guard is queued and
    // started at once in its place.
    if (unit->Class != nullptr && unit->Class->Harvester &&
        (unit->Mission == MISSION_RETURN || unit->Mission == MISSION_HARVEST)) {
        unit->QueueMission(MISSION_GUARD, false);
        unit->Commence();
    }
#if TV2_EDITION_QM
    if (unit->SlaveManager != nullptr) unit->SlaveManager->AllGuard();
#endif
}
