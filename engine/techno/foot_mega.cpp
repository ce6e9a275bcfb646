// Group orders as every machine executes them: the mission a MEGAMISSION event really gives, and
// attack-move, which alternates between driving to the destination and fighting what it meets.
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "foundation/globals.h"
#include "rules/techtype.h"
#include "objects/target.h"
#include "session/event.h"
#include "techno/foot.h"

namespace {

// The event's mission byte is signed: 255 stands for none.
MissionType Event_Mission(EventClass const* event) {
    return MissionType(static_cast<signed char>(event->EventData.MegaMission.Mission));
}

AbstractClass* Event_Thing(EventTarget const& target) {
    // Kind 0 marks an empty slot in the event, so it becomes null here before any attempt to
    // resolve it.
    if (target.Kind == 0) return nullptr;
    return target.As_Target().As_Abstract();
}

} // namespace

// ---- The techno's defaults: a techno that is not a foot object keeps no group order. ----

MissionType TechnoClass::RespondMegaEventMission(EventClass const* event) {
    // The mission passes through unchanged, attack-move included, because this level has no fields
    // to remember a group order in.
    return Event_Mission(event);
}

void TechnoClass::ClearMegaMissionData() {}

bool TechnoClass::HaveMegaMission() const {
    return false;
}

bool TechnoClass::HaveAttackMoveTarget() const {
    return false;
}

MissionType TechnoClass::GetMegaMission() const {
    return MISSION_NONE;
}

Coord TechnoClass::GetAttackMoveCoords() const {
    return Coord(-1, -1, -1);
}

bool TechnoClass::CanUseWaypoint() const {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type == nullptr) return false;
    RTTIType const kind = type->What_Am_I();
    // Aircraft and buildings are refused before the type's own flag is read, so setting that flag
    // on them has no effect.
    if (kind == RTTI_AIRCRAFTTYPE || kind == RTTI_BUILDINGTYPE) return false;
    return type->CanUseWaypoint();
}

bool TechnoClass::CanAttackOnTheMove() const {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type == nullptr) return false;
    RTTIType const kind = type->What_Am_I();
    if (kind == RTTI_AIRCRAFTTYPE || kind == RTTI_BUILDINGTYPE) return false;
    return type->CanAttackMove();
}

bool TechnoClass::MegaMissionIsAttackMove() const {
    return false;
}

bool TechnoClass::ContinueMegaMission() {
    return false;
}

void TechnoClass::UpdateAttackMove() {}

bool TechnoClass::RefreshMegaMission() {
    return false;
}

// ---- The foot object's group order. ----

MissionType FootClass::RespondMegaEventMission(EventClass const* event) {
    MissionType const mission = Event_Mission(event);
    if (mission != MISSION_ATTACK_MOVE) {
        // Any order other than attack-move replaces the stored one, so an old destination cannot
        // be resumed later.
        ClearMegaMissionData();
        return mission;
    }
    EventClass::MegaMissionData const& data = event->EventData.MegaMission;
    bool const has_target = data.Target.Kind != 0;
    bool const has_dest = data.Dest.Kind != 0;
    // An object that cannot fight on the move takes the plain order and keeps nothing.
    if (!CanAttackOnTheMove()) return has_target ? MISSION_ATTACK : MISSION_MOVE;
    AttackMoveEngaged = false;
    MegaMission = MISSION_ATTACK_MOVE;
    // The destination wins when the event carries both: it alone is stored and the object starts
    // by driving. The returned mission is the plain first leg, while MegaMission remembers that
    // the order as a whole is an attack-move.
    if (has_dest) {
        MegaDestination = Event_Thing(data.Dest);
        return MISSION_MOVE;
    }
    if (has_target) {
        MegaTarget = Event_Thing(data.Target);
        return MISSION_ATTACK;
    }
    // With neither a destination nor a target there is nothing to resume, so the fields set above
    // are cleared again.
    ClearMegaMissionData();
    return MISSION_ATTACK_MOVE;
}

void FootClass::ClearMegaMissionData() {
    MegaMission = MISSION_NONE;
    AttackMoveEngaged = false;
    MegaDestination = nullptr;
    MegaTarget = nullptr;
}

bool FootClass::HaveMegaMission() const {
    return MegaMission != MISSION_NONE;
}

bool FootClass::HaveAttackMoveTarget() const {
    return AttackMoveEngaged;
}

MissionType FootClass::GetMegaMission() const {
    return MegaMission;
}

Coord FootClass::GetAttackMoveCoords() const {
    if (MegaDestination != nullptr) return MegaDestination->Center_Coord();
    if (MegaTarget != nullptr) return MegaTarget->Center_Coord();
    return Coord(-1, -1, -1);
}

AbstractClass* FootClass::ResolveMegaTarget() {
    MegaDestination = nullptr;
    // The target is exchanged for the cell under it at this moment, so later movement of the
    // target no longer matters. Without a target the destination ends up null as well.
    if (MegaTarget != nullptr) MegaDestination = &Map[MegaTarget->Center_Coord()];
    MegaTarget = nullptr;
    return MegaDestination;
}

bool FootClass::MegaMissionIsAttackMove() const {
    return MegaMission == MISSION_ATTACK_MOVE;
}

bool FootClass::ContinueMegaMission() {
    // Lowering the flag first lets the next UpdateAttackMove look for a fresh fight instead of
    // holding on to the last one.
    AttackMoveEngaged = false;
    if (MegaDestination != nullptr) {
        QueueMission(MISSION_MOVE, Ready_To_Next_Mission());
        Assign_Destination(MegaDestination, true);
        return true;
    }
    if (MegaTarget != nullptr) {
        QueueMission(MISSION_ATTACK, Ready_To_Next_Mission());
        Assign_Target(MegaTarget);
        return true;
    }
    ClearMegaMissionData();
    return false;
}

void FootClass::UpdateAttackMove() {
    if (MegaDestination != nullptr) {
        if (AttackMoveEngaged) {
            if (InAuxiliarySearchRange(Target)) return;
            Assign_Target(nullptr);
        }
        // When a fight is over and nothing new is near, AttackMoveEngaged stays set.
        // RefreshMegaMission relies on that to see that the drive was interrupted and to resume
        // it.
        if (Target_Something_Nearby(Center_Coord(), THREAT_NEAR)) {
            QueueMission(MISSION_ATTACK, Ready_To_Next_Mission());
            AttackMoveEngaged = true;
        }
        return;
    }
    // On an attack order the ordered target comes first: once it is in range, no nearby threat may
    // draw the object away.
    if (InAuxiliarySearchRange(MegaTarget)) return;
    if (AttackMoveEngaged && InAuxiliarySearchRange(Target)) return;
    Assign_Target(nullptr);
    if (Target_Something_Nearby(Center_Coord(), THREAT_NEAR)) {
        QueueMission(MISSION_ATTACK, Ready_To_Next_Mission());
        AttackMoveEngaged = true;
        return;
    }
    // Nothing nearby was found, so the ordered target returns to the slot that was emptied above.
    Target = MegaTarget;
}

bool FootClass::RefreshMegaMission() {
    if (MegaMission != MISSION_ATTACK_MOVE) return false;
    if (AttackMoveEngaged) {
        AttackMoveEngaged = false;
        return ContinueMegaMission();
    }
    // Guard means the object came to rest with the order still open, so the leg is issued again.
    // Any other mission without a fight under way ends the order.
    if (Mission == MISSION_GUARD) return ContinueMegaMission();
    ClearMegaMissionData();
    return false;
}
