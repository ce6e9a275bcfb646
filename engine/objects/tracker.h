// The listener lists through which every holder of a pointer lets go of a dying thing, the
// detaching walk over them, and the list of things freed at the end of the frame.
#pragma once

#include "foundation/vector.h"

class AbstractClass;

typedef DynamicVectorClass<AbstractClass*> TrackerClass;

extern TrackerClass ObjectPtrTracker;
extern TrackerClass AbstractTypePtrTracker;
extern TrackerClass TagPtrTracker;
extern TrackerClass TriggerPtrTracker;
extern TrackerClass AnimPtrTracker;
extern TrackerClass FactoryPtrTracker;
extern TrackerClass EventActionPtrTracker;
extern TrackerClass WaypointPathPtrTracker;
extern TrackerClass TeamPtrTracker;
extern TrackerClass HousePtrTracker;
extern TrackerClass NeuronPtrTracker;
extern TrackerClass ObjectsToDelete;

// The same lists under their second names.
namespace PointerExpiredNotification {
extern TrackerClass& NotifyInvalidObject;
extern TrackerClass& NotifyInvalidType;
extern TrackerClass& NotifyInvalidTag;
extern TrackerClass& NotifyInvalidAnim;
extern TrackerClass& NotifyInvalidFactory;
extern TrackerClass& NotifyInvalidWaypoint;
extern TrackerClass& NotifyInvalidTeam;
extern TrackerClass& NotifyInvalidHouse;
} // namespace PointerExpiredNotification

// Tells every holder, chosen by the kind of the thing, to let go of it. The thing is not null.
void Detach_This_From_All(AbstractClass const* thing, bool all = true);
// Frees every listed thing that reports itself inactive.
void Process_Deferred_Deletion();
