// The entry of a small edition made of the port and engine layers alone: reports what the
// object roots' lists, the technos' timers and the generator's, sound and movie globals hold at
// its start, fills or starts every one of them, and asks for a swap while OBJECTS_SWAP_TEST_SWAPS
// is above 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/globals.h"
#include "game/vanquel.h"
#include "houses/aitrig.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "launcher/engine_link.h"
#include "movies/movie.h"
#include "movies/movies.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/rural.h"
#include "rmg/smartdeform.h"
#include "sound/voc.h"
#include "sound/vox.h"
#include "techno/foot.h"
#include "triggers/taction.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/tevent.h"
#include "triggers/trigtype.h"
#include "units/atracker.h"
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

// Count, block length and growth step; then the eleventh entry's growth, the list left full.
template <class T> std::string Vector_Start(DynamicVectorClass<T>& list) {
    std::string text = std::to_string(list.Count()) + "/" + std::to_string(list.Length()) + "/" +
                       std::to_string(list.Growth_Step());
    for (int i = 0; i < 10; i++) list.Add(T());
    int const ten = list.Length();
    list.Add(T());
    return text + "->" + std::to_string(ten) + "," + std::to_string(list.Length());
}

std::string Generator_Sound_And_Movie_Starts() {
    std::string text;
    int tiles = 0;
    for (DirtRoadTile const& row : DirtRoadTiles) tiles += row.Tile != 0;
    text += "dirt-tiles " + std::to_string(tiles);
    // Seed 0 at every start: the first draws are those of a fresh seed-0 stream.
    Random2Class fresh(0);
    bool same = true;
    for (int i = 0; i < 4; i++) same = same && RMGRandom() == fresh();
    text += std::string(" rmg-seed-0 ") + (same ? "yes" : "no");
    text += std::string(" spare ") + (RMGGaussian.HasSpare ? "1" : "0") + " " +
            std::to_string(RMGGaussian.Spare) +
            (RMGGaussian.Uniform == Random_Fraction ? " fraction" : " other");
    char normal[32];
    std::snprintf(normal, sizeof normal, " normal %.6f", Sample_Normal(0.0, 1.0));
    text += normal;
    text += " regions " + Vector_Start(MapRegionClass::MapRegions);
    text += " undo " + Vector_Start(UndoRecords);
#if TV2_EDITION_QM
    text += " sounds " + Vector_Start(VocArray);
    text += " speech " + Vector_Start(VoxArray);
    text += std::string(" callback ") + (RMGCallback == nullptr ? "none" : "other");
#else
    text += " sounds " + Vector_Start(Vocs);
    text += " speech " + Vector_Start(Voxs);
    text += std::string(" callback ") + (RMGCallback == MapGen_Call_Back ? "MapGen_Call_Back" : "other");
#endif
    text += " movie-index " + std::to_string(VQ_From_Name("INTRO"));
    text += std::string(" ingame ") + (Has_Ingame_Movies() ? "1" : "0");
    text += " movies " + Vector_Start(Movies);
    text += " ingame-list " + Vector_Start(IngameVQ);
    int filled = 0, other = 0;
    for (auto& bin : AircraftTracker.Bins) {
        filled += bin.Count() != 0 || bin.Length() != 0;
        other += bin.Growth_Step() != 10;
    }
    text += " tracker-bins " + std::to_string(std::size(AircraftTracker.Bins)) + " filled " +
            std::to_string(filled) + " steps " + std::to_string(other) + " current " +
            Vector_Start(AircraftTracker.Current);
    // What the run leaves behind for the next start to undo.
    Init_Dirt_Roads();
    for (DirtRoadTile& row : DirtRoadTiles) row.Tile = 1;
    AircraftTracker.Bins[7].Add(nullptr);
    RMGCallback = nullptr;
    Sample_Normal(0.0, 1.0);
    return text;
}

// The trigger lists, the section names, the planning lists and state and the selection memory.
std::string Trigger_Planning_And_Selection_Starts() {
    std::string text = "lists " + Vector_Start(Actions) + " " + Vector_Start(Tags) + " " +
                       Vector_Start(TagTypes) + " " + Vector_Start(Events);
    text += " planning " + Vector_Start(PlanningTokenClass::Events) + " " +
            Vector_Start(PlanningNodeClass::QueuedNodes) + " " + Vector_Start(PlanningTokenClass::Technos) +
            " " + Vector_Start(PlanningNodeClass::Array) + " " + Vector_Start(PlanningNodeClass::DrawnNodes) +
            " " + Vector_Start(PlanningTokenClass::Array);
    text += std::string(" names ") + AITriggerTypeClass::INI_NAME + "," +
            AITriggerTypeClass::INI_NAME_ENABLE + "," + TagTypeClass::INI_NAME + "," +
            TriggerTypeClass::INI_NAME + "," + TriggerTypeClass::INI_ACTION_NAME + "," +
            TriggerTypeClass::INI_EVENT_NAME + "," + NONE_STRING + "," + ALL_STRING;
    // The notice sink is the command bar's, registered as it is built at start.
    int set = PlanningHoverNode != nullptr || PlanningPickedNode != nullptr ||
              PlanningSelectedNode != nullptr || PlanningMouseDown.X != 0 || PlanningMouseDown.Y != 0;
    set += PlanningRefusalShown + PlanningLoopClosed + PlanningCommandFlag + PlanningTearDown +
           PlanningDragging + PlanningBusy + PlanningNodeClass::PlanningModeActive;
    for (int count : PlanningUnitCounts) set += count != 0;
    for (int count : PlanningHelpCounts) set += count != 0;
    text += " planning-state " + std::to_string(set);
    text +=
        " selection " + std::to_string(GroupSelectFrame) + " " + std::to_string(GroupSelectGroup) + " " +
        std::to_string(RadarJumpFrame) + " " + std::to_string(LastHealthKind) + " " +
        std::to_string(LastRankKind) + " " + std::to_string(TypeSelectKeyTime) + " " +
        std::to_string(CheerFrame) + " " + std::to_string(TypeSelectMode) + " " +
        std::to_string(LastTypeCost) + " " +
        std::to_string(int(AttackMoveMode) + int(SelectAcrossMap) + int(TypeSelectKeyHeld)) +
        (TypeSelectList == nullptr ? " no-list" : " list") + " name '" + LastTypeName + "'" +
        (SidebarStructureTabObject == nullptr && SidebarDefenseTabObject == nullptr ? " no-tabs" : " tabs");
    // What the run leaves behind for the next start to undo.
    PlanningNodeClass::PlanningModeActive = true;
    PlanningBusy = PlanningDragging = PlanningTearDown = true;
    PlanningUnitCounts[0] = PlanningHelpCounts[0] = 3;
    PlanningMouseDown = Point2D{4, 5};
    GroupSelectFrame = GroupSelectGroup = RadarJumpFrame = LastHealthKind = LastRankKind = 7;
    TypeSelectKeyTime = 7;
    LastTypeCost = CheerFrame = TypeSelectMode = 7;
    AttackMoveMode = SelectAcrossMap = TypeSelectKeyHeld = true;
    LastTypeName[0] = 'X';
    LastTypeName[1] = '\0';
    return text;
}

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
    std::printf("triggers-swap: %s start: %s after_swap=%u\n", TV2_EDITION_WORD,
                Trigger_Planning_And_Selection_Starts().c_str(), link->after_swap);
    std::printf("starts-swap: %s start: %s after_swap=%u\n", TV2_EDITION_WORD,
                Generator_Sound_And_Movie_Starts().c_str(), link->after_swap);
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
