// Small concrete things for the object-root suites: the saved test things, a listener that
// records what it is told, and the reset of every global they touch.
#pragma once

#include <string>
#include <vector>

#include "foundation/globals.h"
#include "tests/engine/objects/saved_things.h"
#include "display/display.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "objects/target.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "winerror.h"

// One line per Detach call, shared by every listener of a test: "name<-thing".
inline std::vector<std::string>& Told() {
    static std::vector<std::string> lines;
    return lines;
}

class RecordingListener : public TestThing {
public:
    RecordingListener(char const* name, TrackerClass* list = nullptr) : TestThing(), Name(name), List(list) {
        if (List != nullptr) List->Add(this);
    }
    ~RecordingListener() override {
        if (List != nullptr) List->Delete(this);
    }
    void Detach(AbstractClass const* thing, bool all) override {
        Told().push_back(Name + (all ? "<=" : "<-") + std::to_string(thing->Fetch_ID()));
        if (LeaveWhenTold && List != nullptr) {
            List->Delete(this);
            List = nullptr;
        }
    }

    std::string Name;
    TrackerClass* List;
    bool LeaveWhenTold = false;
};

// No scenario, and every shared list empty.
inline void Reset_Object_World() {
    delete Scen;
    Scen = nullptr;
    Told().clear();
    for (TrackerClass* list :
         {&ObjectPtrTracker, &AbstractTypePtrTracker, &TagPtrTracker, &TriggerPtrTracker, &AnimPtrTracker,
          &FactoryPtrTracker, &EventActionPtrTracker, &WaypointPathPtrTracker, &TeamPtrTracker,
          &HousePtrTracker, &NeuronPtrTracker, &ObjectsToDelete}) {
        Object_List_Cut(list, 0);
        list->Clear();
    }
    Objects.Clear();
    AbstractTypes.Clear();
    LogicTags.Clear();
    Logic.Clear();
    WaypointPaths.Clear();
    TargetIndex.Clear();
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    Rule = nullptr;
    Install_Saved_Maps(&OBJECTS_TEST_MAPS);
}
