// The listener lists, the walk that tells every holder of a dying thing to let go of it, and
// the deletion of things retired during the frame.
#include "objects/tracker.h"

#include "combat/bomb.h"
#include "combat/disklaser.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/psys.h"
#include "game/logic.h"
#include "input/command.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "units/atracker.h"
#include "effects/kamikaze.h"

TrackerClass ObjectPtrTracker;
TrackerClass AbstractTypePtrTracker;
TrackerClass TagPtrTracker;
TrackerClass TriggerPtrTracker;
TrackerClass AnimPtrTracker;
TrackerClass FactoryPtrTracker;
TrackerClass EventActionPtrTracker;
TrackerClass WaypointPathPtrTracker;
TrackerClass TeamPtrTracker;
TrackerClass HousePtrTracker;
TrackerClass NeuronPtrTracker;
TrackerClass ObjectsToDelete;

namespace PointerExpiredNotification {
TrackerClass& NotifyInvalidObject = ObjectPtrTracker;
TrackerClass& NotifyInvalidType = AbstractTypePtrTracker;
TrackerClass& NotifyInvalidTag = TagPtrTracker;
TrackerClass& NotifyInvalidAnim = AnimPtrTracker;
TrackerClass& NotifyInvalidFactory = FactoryPtrTracker;
TrackerClass& NotifyInvalidWaypoint = WaypointPathPtrTracker;
TrackerClass& NotifyInvalidTeam = TeamPtrTracker;
TrackerClass& NotifyInvalidHouse = HousePtrTracker;
} // namespace PointerExpiredNotification

namespace {

// Listeners may leave the list while they are told. The walk moves on only while the entry is
// still the listener just told, so the one that moves down into its place is told too.
void Tell(TrackerClass& list, AbstractClass const* thing, bool all) {
    for (int i = 0; i < list.Count();) {
        AbstractClass* listener = list[i];
        listener->Detach(thing, all);
        if (i < list.Count() && list[i] == listener) i++;
    }
}

// The display and effect holders name classes of their own, each of which has this thing's
// class as its first base.
bool Is_Held(void const* holder, AbstractClass const* thing) {
    return holder != nullptr && holder == static_cast<void const*>(thing);
}

bool Is_Techno_In_Air_Kind(RTTIType kind) {
    return kind == RTTI_UNIT || kind == RTTI_AIRCRAFT || kind == RTTI_INFANTRY;
}

void Detach_Object(AbstractClass const* thing, RTTIType kind, bool all) {
    Tell(ObjectPtrTracker, thing, all);
#if TV2_EDITION_QM
    BombListInstance.PointerGotInvalid(thing);
    KamikazeInstance.Remove(thing);
    for (int i = DiskLasers.Count() - 1; i >= 0; i--) DiskLasers[i]->PointerGotInvalid(thing);
#else
    BombList.PointerGotInvalid(thing);
    Kamikazes.Remove(thing);
#endif
    if (Is_Techno_In_Air_Kind(kind)) AircraftTracker.Detach(thing);
    Detach_From_Command_List(thing);
    if (TacticalMap != nullptr) TacticalMap->Detach(thing, true);
    Logic.Detach(thing, all);
}

} // namespace

void Detach_This_From_All(AbstractClass const* thing, bool all) {
    const RTTIType kind = thing->Fetch_RTTI();

    if (Is_Held(Map.PendingObject, thing)) Map.PendingObject = nullptr;
    if (Is_Held(Map.PendingObjectType, thing)) {
        Map.PendingObjectType = nullptr;
        Map.Set_Cursor_Shape(nullptr);
    }

    if (kind == RTTI_PARTICLESYSTEM && Is_Held(GasSystem, thing)) {
        GasSystem = nullptr;
        if (thing->Is_Object_Kind()) Detach_Object(thing, kind, all);
        return;
    }
    if (kind == RTTI_HOUSE) {
        Tell(HousePtrTracker, thing, all);
        Logic.Detach(thing, all);
        return;
    }
    if (kind == RTTI_ANIM) {
        Tell(AnimPtrTracker, thing, all);
        return;
    }
    if (thing->Is_Object_Kind()) {
        Detach_Object(thing, kind, all);
        return;
    }
    if (dynamic_cast<AbstractTypeClass const*>(thing) != nullptr) {
        Tell(AbstractTypePtrTracker, thing, all);
        if (Rule != nullptr) Rule->Detach(thing, all);
        return;
    }
    switch (kind) {
    case RTTI_FACTORY:
        Tell(FactoryPtrTracker, thing, all);
        Map.Detach(thing, true);
        break;
    case RTTI_TEAM:
        Tell(TeamPtrTracker, thing, all);
        break;
    case RTTI_TRIGGER:
        Tell(TriggerPtrTracker, thing, all);
        break;
    case RTTI_TAG:
        Tell(TagPtrTracker, thing, all);
        Map.Detach(thing, true);
        Logic.Detach(thing, all);
        break;
    case RTTI_ACTION:
    case RTTI_EVENT:
        Tell(EventActionPtrTracker, thing, all);
        break;
    case RTTI_WAYPOINT:
        Tell(WaypointPathPtrTracker, thing, all);
        break;
    case RTTI_NEURON:
        Tell(NeuronPtrTracker, thing, all);
        break;
    default:
        break;
    }
}

namespace {

ObjectsLeaving* Leaving = nullptr;

// An animation's end may reach the object it rides on, which may die with it: the animations
// end first, while what they ride on is still whole.
bool Ends_First(AbstractClass const* thing) {
    return thing->Fetch_RTTI() == RTTI_ANIM;
}

// Deletes one thing the way the end of the frame does.
void Delete_Thing(AbstractClass* thing) {
    if (thing->Release() == 0) return;
    const RTTIType kind = thing->Fetch_RTTI();
    if (thing->Is_Object_Kind() &&
        (kind == RTTI_BUILDING || kind == RTTI_UNIT || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT)) {
        static_cast<ObjectClass*>(thing)->IsAlive = true;
    }
    delete thing;
}

} // namespace

ObjectsLeaving::ObjectsLeaving(std::vector<AbstractClass*> const& dying)
    : Dying(dying.begin(), dying.end()), Outer(Leaving) {
    Leaving = this;
    // The listener lists first: only the objects that stay are told.
    for (TrackerClass* list :
         {&ObjectPtrTracker, &AbstractTypePtrTracker, &TagPtrTracker, &ObjectsToDelete}) {
        if (!dying.empty()) Leave_List(*list, dying.front());
    }
}

ObjectsLeaving::~ObjectsLeaving() {
    Leaving = Outer;
}

unsigned long long ObjectsLeaving::Entries_Visited = 0;

bool ObjectsLeaving::Leaves_Together(AbstractClass const* thing) {
    switch (thing->Fetch_RTTI()) {
    case RTTI_ANIM:
    case RTTI_OVERLAY:
    case RTTI_SMUDGE:
    case RTTI_TERRAIN:
    case RTTI_ISOTILE:
        return true;
    default:
        return false;
    }
}

bool ObjectsLeaving::Swept(void const* list, AbstractClass const* thing,
                           void (*sweep)(void* list, std::unordered_set<AbstractClass const*> const& dying)) {
    for (ObjectsLeaving* at = Leaving; at != nullptr; at = at->Outer) {
        if (at->Dying.count(thing) == 0) continue;
        if (at->SweptLists.insert(list).second) sweep(const_cast<void*>(list), at->Dying);
        return true;
    }
    return false;
}

void ObjectsLeaving::Gone(AbstractClass const* thing) {
    for (ObjectsLeaving* at = Leaving; at != nullptr; at = at->Outer) at->Dying.erase(thing);
}

bool ObjectsLeaving::Is_Dying(AbstractClass const* thing) {
    for (ObjectsLeaving* at = Leaving; at != nullptr; at = at->Outer) {
        if (at->Dying.count(thing) != 0) return true;
    }
    return false;
}

void Delete_Together(std::vector<AbstractClass*> const& things) {
    std::vector<AbstractClass*> together;
    std::vector<AbstractClass*> after;
    std::unordered_set<AbstractClass const*> seen;
    for (AbstractClass* thing : things) {
        if (!ObjectsLeaving::Leaves_Together(thing) || !seen.insert(thing).second) continue;
        (Ends_First(thing) ? together : after).push_back(thing);
    }
    together.insert(together.end(), after.begin(), after.end());
    if (together.empty()) return;
    ObjectsLeaving const leaving(together);
    for (AbstractClass* thing : together) {
        // One of them may have ended another already.
        if (ObjectsLeaving::Is_Dying(thing)) Delete_Thing(thing);
    }
}

void Process_Deferred_Deletion() {
    // Things retired while others end are taken in the next round.
    for (;;) {
        std::vector<AbstractClass*> inactive;
        for (int i = 0; i < ObjectsToDelete.Count(); ++i) {
            if (ObjectsToDelete[i]->Is_Inactive()) inactive.push_back(ObjectsToDelete[i]);
        }
        if (inactive.empty()) return;
        Delete_Together(inactive);
        // The others as the list has them, one by one, each taking all its entries off first.
        int i = 0;
        while (i < ObjectsToDelete.Count()) {
            AbstractClass* thing = ObjectsToDelete[i];
            if (!thing->Is_Inactive()) {
                i++;
                continue;
            }
            while (ObjectsToDelete.Delete(thing)) {
            }
            Delete_Thing(thing);
        }
    }
}
