// The entry of a small edition made of the port and engine layers alone: reports what the
// object roots' lists and the technos' timers hold at its start, fills or starts every one of
// them, and asks for a swap while OBJECTS_SWAP_TEST_SWAPS is above 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/globals.h"
#include "launcher/engine_link.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "techno/foot.h"
#include "winport/core/initterm.h"

#if TV2_EDITION_QM
#define ENTRY tv2_engine_main_qm
#else
#define ENTRY tv2_engine_main_tv2
#endif

namespace {

TrackerClass* const Trackers[] = {&ObjectPtrTracker,      &AbstractTypePtrTracker, &TagPtrTracker,
                                  &TriggerPtrTracker,     &AnimPtrTracker,         &FactoryPtrTracker,
                                  &EventActionPtrTracker, &WaypointPathPtrTracker, &TeamPtrTracker,
                                  &HousePtrTracker,       &NeuronPtrTracker,       &ObjectsToDelete};

} // namespace

extern "C" __attribute__((visibility("default"))) int ENTRY(int, char**, EngineLink* link) {
    // The engine's own initialisers, as the game's entry runs them.
    tv2_native_original_records();
    std::string counts;
    for (TrackerClass* list : Trackers) counts += " " + std::to_string(list->Count());
    std::printf("objects-swap: %s start: trackers%s paths %d index %d objects %d types %d feet %d technos %d "
                "timers %d %d after_swap=%u\n",
                TV2_EDITION_WORD, counts.c_str(), WaypointPaths.Count(), TargetIndex.Count(), Objects.Count(),
                AbstractTypes.Count(), Feet.Count(), Technos.Count(), TechnoClass::ActionLineTimer.Value(),
                TechnoClass::TalkBubbleTimer.Value(), link->after_swap);
    // Things that are never dereferenced: only the lists' contents count.
    static char things[3];
    for (TrackerClass* list : Trackers) {
        for (char& thing : things) list->Add(reinterpret_cast<AbstractClass*>(&thing));
    }
    WaypointPaths.Add(reinterpret_cast<WaypointPathClass*>(&things[0]));
    TargetIndex.Add_Index(5, reinterpret_cast<AbstractClass*>(&things[1]));
    Objects.Add(reinterpret_cast<ObjectClass*>(&things[2]));
    AbstractTypes.Add(reinterpret_cast<AbstractTypeClass*>(&things[2]));
    Feet.Add(reinterpret_cast<FootClass*>(&things[0]));
    Technos.Add(reinterpret_cast<TechnoClass*>(&things[1]));
    // Running far past this run's end, unless the next start sets them again.
    TechnoClass::ActionLineTimer = 1000000;
    TechnoClass::TalkBubbleTimer = 1000000;

    const char* swaps = std::getenv("OBJECTS_SWAP_TEST_SWAPS");
    const int left = swaps != nullptr ? std::atoi(swaps) : 0;
    if (left > 0) {
        setenv("OBJECTS_SWAP_TEST_SWAPS", std::to_string(left - 1).c_str(), 1);
        link->swap_requested = 1;
    }
    std::fflush(stdout);
    return 5;
}
