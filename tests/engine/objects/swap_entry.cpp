// The entry of a small edition made of the port and engine layers alone: reports what the
// object roots' lists, the technos' timers and the generator's, sound and movie globals hold at
// its start, fills or starts every one of them, and asks for a swap while OBJECTS_SWAP_TEST_SWAPS
// is above 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "display/revent.h"
#include "display/sidebar.h"
#include "display/tactical.h"
#include "files/hxini.h"
#include "foundation/fastmath.h"
#include "foundation/random.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "game/startup.h"
#include "gadgets/tooltip.h"
#include "map/cell.h"
#include "map/map.h"
#include "foundation/globals.h"
#include "game/vanquel.h"
#include "houses/aitrig.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "launcher/engine_link.h"
#include "movies/movie.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "movies/movies.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "ownerdraw/odtooltip.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "screens/egos.h"
#include "session/event_packets.h"
#include "session/queue.h"
#include "session/sync_state.h"
#include "rmg/mapgen.h"
#include "rules/rules.h"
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
#include "winport/include/winsock.h"
#include "winport/wsock32/wsock32.h"

#if TV2_EDITION_QM
// ENTRY is the name under which the function at the end of this file is exported, so the two
// editions' builds carry different symbols for the same code.
#define ENTRY tv2_engine_main_qm
#else
#define ENTRY tv2_engine_main_tv2
#endif

namespace {

// The order here is the order of the numbers after "trackers" in the first report line. The entry
// walks this table twice, once to read every count and once, after all the reports, to fill every
// list.
TrackerClass* const Trackers[] = {&ObjectPtrTracker,      &AbstractTypePtrTracker, &TagPtrTracker,
                                  &TriggerPtrTracker,     &AnimPtrTracker,         &FactoryPtrTracker,
                                  &EventActionPtrTracker, &WaypointPathPtrTracker, &TeamPtrTracker,
                                  &HousePtrTracker,       &NeuronPtrTracker,       &ObjectsToDelete};

// Count, block length and growth step; then the eleventh entry's growth, the list left full.
template <class T> std::string Vector_Start(DynamicVectorClass<T>& list) {
    // Read before the first Add, so these three numbers are the list's start state. A list that
    // starts empty with a step of 10 and grows by that step gives "0/0/10->10,20".
    std::string text = std::to_string(list.Count()) + "/" + std::to_string(list.Length()) + "/" +
                       std::to_string(list.Growth_Step());
    // The entries are value-initialised, so a list of pointers receives nulls. Calling this twice
    // on one list would report the first call's eleven entries as its start.
    for (int i = 0; i < 10; i++) list.Add(T());
    // Kept apart because the next Add may lengthen the block: this is the length that held ten
    // entries, and the difference from the final length is what the eleventh cost.
    int const ten = list.Length();
    list.Add(T());
    return text + "->" + std::to_string(ten) + "," + std::to_string(list.Length());
}

// Reads each global first and changes it afterwards, some at once through Vector_Start and the
// rest at the end. The steps therefore cannot be moved freely: a read placed after the matching
// change would report this run's own leavings and not the start state.
std::string Generator_Sound_And_Movie_Starts() {
    std::string text;
    int tiles = 0;
    // Counts the rows with a tile set. The end of this function gives every row tile 1, so a table
    // carried into the next start would be reported with all its rows.
    for (DirtRoadTile const& row : DirtRoadTiles) tiles += row.Tile != 0;
    text += "dirt-tiles " + std::to_string(tiles);
    // Seed 0 at every start: the first draws are those of a fresh seed-0 stream.
    Random2Class fresh(0);
    bool same = true;
    // After the first mismatch the && stops both streams, so neither is drawn from again. With a
    // "yes", RMGRandom has moved on by exactly four numbers.
    for (int i = 0; i < 4; i++) same = same && RMGRandom() == fresh();
    text += std::string(" rmg-seed-0 ") + (same ? "yes" : "no");
    // Read ahead of the Sample_Normal call below, so the spare shown is the one held at the start
    // and not one that a draw left there.
    text += std::string(" spare ") + (RMGGaussian.HasSpare ? "1" : "0") + " " +
            std::to_string(RMGGaussian.Spare) +
            (RMGGaussian.Uniform == Random_Fraction ? " fraction" : " other");
    char normal[32];
    std::snprintf(normal, sizeof normal, " normal %.6f", Sample_Normal(0.0, 1.0));
    text += normal;
    text += " regions " + Vector_Start(MapRegionClass::MapRegions);
    text += " undo " + Vector_Start(UndoRecords);
#if TV2_EDITION_QM
    // The editions keep their sounds and speech in differently named lists, and the callback
    // starts differently too: null is the expected value here, MapGen_Call_Back in the other
    // branch. The labels are the same in both, so the report lines have the same fields.
    text += " sounds " + Vector_Start(VocArray);
    text += " speech " + Vector_Start(VoxArray);
    text += std::string(" callback ") + (RMGCallback == nullptr ? "none" : "other");
#else
    text += " sounds " + Vector_Start(Vocs);
    text += " speech " + Vector_Start(Voxs);
    // The end of this function sets the callback to null, which would show up here as "other" if
    // it lasted into the next start.
    text += std::string(" callback ") + (RMGCallback == MapGen_Call_Back ? "MapGen_Call_Back" : "other");
#endif
    // Both movie questions are asked before Vector_Start puts eleven blank entries into each of
    // the two movie lists, so the answers come from the lists as they were at the start.
    text += " movie-index " + std::to_string(VQ_From_Name("INTRO"));
    text += std::string(" ingame ") + (Has_Ingame_Movies() ? "1" : "0");
    text += " movies " + Vector_Start(Movies);
    text += " ingame-list " + Vector_Start(IngameVQ);
    int filled = 0, other = 0;
    // "filled" counts a bin that has entries or merely a block, so a bin that was emptied but kept
    // its memory still shows. "steps" counts the bins whose growth step is not 10. Bin 7 gets an
    // entry at the end of the run, so bins carried over would give "filled 1".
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
    // The operands of + may be evaluated in any order, and each call here changes the list it
    // reads. The result is still fixed, because no list is named twice in this function.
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
    // The node pointers and the mouse position have added at most 1 together; from here each flag
    // and each nonzero count adds its own. If the values set at the end of this function all
    // lasted, the sum would be 7: 1 for the mouse position, 4 flags and 2 counts.
    set += PlanningRefusalShown + PlanningLoopClosed + PlanningCommandFlag + PlanningTearDown +
           PlanningDragging + PlanningBusy + PlanningNodeClass::PlanningModeActive;
    for (int count : PlanningUnitCounts) set += count != 0;
    for (int count : PlanningHelpCounts) set += count != 0;
    text += " planning-state " + std::to_string(set);
    // These values are printed as they are, not compared with a start value, so the reader of the
    // report must know what to expect. Only the three flags are combined, into a sum from 0 to 3.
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
    // The values set from here on are easy to find in the next report if they last: 7 for each
    // number, 3 for the sum of flags and 'X' for the name.
    GroupSelectFrame = GroupSelectGroup = RadarJumpFrame = LastHealthKind = LastRankKind = 7;
    TypeSelectKeyTime = 7;
    LastTypeCost = CheerFrame = TypeSelectMode = 7;
    AttackMoveMode = SelectAcrossMap = TypeSelectKeyHeld = true;
    LastTypeName[0] = 'X';
    // The terminator makes the name exactly one letter long, whatever the buffer held behind it.
    LastTypeName[1] = '\0';
    return text;
}

// A gadget's rectangle, flags and stickiness: "x,y,w,h/flags/sticky".
std::string Gadget_Start(GadgetClass const& gadget) {
    // The flags are printed in hexadecimal and the other numbers in decimal. The radar button's
    // flags, set to 223 in Display_Starts, would read "df" in the next report.
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d/%x/%d", gadget.X, gadget.Y, gadget.Width, gadget.Height,
                  gadget.Flags, int(gadget.IsSticky));
    return text;
}

// The display chain's globals before the interface is laid out: counts of what differs from the
// game's start state (so 0 everywhere), the gadgets as built, the scale and the names. Then every
// one of them is set the way a laid-out game leaves it, for the next start to undo.
std::string Display_Starts() {
    // Counts the layout numbers that are not 0. The run ends with four of the listed values and
    // one SlotButton entry set to 7, so a layout carried over whole would be reported as 5.
    int layout = 0;
    for (int value : {SidebarClass::TopButtonX, SidebarClass::TopButtonY, SidebarClass::TopButtonSpacing,
                      SidebarClass::TabButtonX, SidebarClass::TabButtonY, SidebarClass::TabButtonSpacing,
                      SidebarClass::StripLeft, SidebarClass::StripTop, SidebarClass::CameoWidth,
                      SidebarClass::CameoHeight, SidebarClass::SidebarBottomY, SidebarClass::SidebarEdgeWidth,
                      SidebarClass::SidebarEdgeStep, SidebarClass::PowerBarLeft, PowerBarHeight,
                      TabClass::ButtonRows, TabClass::ButtonsLeft, TabClass::SlotPitch, TabClass::SlotTop})
        layout += value != 0;
    for (int slot : TabClass::SlotButton) layout += slot != 0;
    int shapes = 0;
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from different pointer types.
    for (void const* shape :
         {static_cast<void const*>(DisplayClass::ShadowShapes),
          static_cast<void const*>(DisplayClass::PlacementShapes),
          static_cast<void const*>(PowerClass::PowerPipShape),
          static_cast<void const*>(SidebarClass::StripClass::DarkenShapes),
          static_cast<void const*>(SidebarClass::ClockShapes), static_cast<void const*>(TabClass::TabShape),
          static_cast<void const*>(RadarClass::RadarAnim), static_cast<void const*>(MouseShapes)})
        shapes += shape != nullptr;
    for (ShapeSet const* shape : SidebarClass::SidebarShapes) shapes += shape != nullptr;
    for (ShapeSet const* shape : TabClass::ButtonShapes) shapes += shape != nullptr;
    // The ownership flags go into the same sum as the pointers, so a shape that is both present
    // and owned counts twice. The values set at the end, four pointers and two flags, would give
    // "shapes 6" if they lasted.
    for (bool owned : SidebarClass::SidebarShapesAllocated) shapes += owned;
    for (bool owned : TabClass::ButtonShapeAllocated) shapes += owned;
    shapes += PowerClass::PowerPipShapeAllocated + SidebarClass::StripClass::DarkenShapesAllocated +
              SidebarClass::ClockShapesAllocated + MouseShapesAllocated;
    std::vector<ShapeButtonClass*> buttons = {&SidebarClass::RepairButton,   &SidebarClass::SellButton,
                                              &SidebarClass::ScrollUpButton, &SidebarClass::ScrollDownButton,
                                              &RadarClass::BriefingButton,   &RadarClass::OptionsButton,
                                              &CommandBarStatics::ButtonA,   &CommandBarStatics::ButtonB};
    // The loops go by reference, so the addresses stored are those of the real buttons in the
    // arrays. The size of this vector is the second number of "buttons", and the first is how many
    // of them have a position, a size or shapes.
    for (ShapeButtonClass& button : SidebarClass::TabButtons) buttons.push_back(&button);
    for (ShapeButtonClass& button : CommandBarStatics::Buttons) buttons.push_back(&button);
    int sized = 0;
    for (ShapeButtonClass const* button : buttons)
        sized += button->Width != 0 || button->Height != 0 || button->X != 0 || button->Y != 0 ||
                 button->Shapes != nullptr;
    int select = 0;
    // The text stands for a gadget at 0,0 that is 60 by 48, has flags 0x19 and is not sticky.
    // Since Gadget_Start builds the string compared here, a change to its format must be made in
    // this constant as well.
    for (auto const& button : SidebarClass::StripClass::SelectButton)
        select += Gadget_Start(button) != "0,0,60,48/19/0" || button.Strip != nullptr || button.Slot != 0 ||
                  button.Get_ID() != 0;
    int commands = 0;
    struct Named {
        char const* name;
        int value;
    };
    // Compares each stored command number with a new lookup of the same name. The test for a
    // number below 0 is separate because two failed lookups could agree with each other and would
    // otherwise pass as equal.
    for (Named const& command :
         {Named{"AttackMove", TabClass::AttackMoveCommand}, Named{"Beacon", TabClass::BeaconCommand},
          Named{"Cheer", TabClass::CheerCommand}, Named{"Deploy", TabClass::DeployCommand},
          Named{"Guard", TabClass::GuardCommand}, Named{"PlanningMode", TabClass::PlanningModeCommand},
          Named{"Stop", TabClass::StopCommand}, Named{"Team01", TabClass::Team01Command},
          Named{"Team02", TabClass::Team02Command}, Named{"Team03", TabClass::Team03Command},
          Named{"TypeSelect", TabClass::TypeSelectCommand}})
        commands += command.value != TabClass::Command_From_Name(command.name) || command.value < 0;
    // Worked out again with the engine's own sine, so that the memcmp below can compare every bit.
    // The seven decimals in the report would hide a difference in the last places, such as another
    // sine function can give. The two values are reciprocals of each other.
    double const per_lepton = 60.0 / CELL_LEPTON_DIAG * fastmath::sin(RAD_60);
    double const per_pixel = CELL_LEPTON_DIAG / (fastmath::sin(RAD_60) * 60.0);
    char text[640];
    // The strings that Gadget_Start returns live until the end of this whole expression, so their
    // c_str() pointers hold for the entire call. Text beyond 639 characters would be cut off. The
    // names are tested for null because %s needs a real string.
    std::snprintf(
        text, sizeof text,
        "layout %d shapes %d buttons %d/%zu select %d tac %s radar %s background %s commands %d ring %d %d "
        "last %d,%d events %d help %d timers %d %d z %.7f %.7f %s names %s %s",
        layout, shapes, sized, buttons.size(), select, Gadget_Start(DisplayClass::TacButton).c_str(),
        Gadget_Start(RadarClass::RadarButton).c_str(), Gadget_Start(SidebarClass::Background).c_str(),
        commands, RecentRadarEventNewest, RecentRadarEventCurrent, LastRadarEventCell.X, LastRadarEventCell.Y,
        RadarEventClass::RadarEvents.Count() + Tactical::ShadowControls.Count() +
            Tactical::DirtyAreas.Count(),
        int(SidebarClass::ButtonHelpBuffer[0] != 0) + int(SidebarClass::CameoHelpBuffer[0] != 0),
        MouseClass::Timer.Value(), ScrollClass::Counter.Value(), ZPixelsPerLepton, ZLeptonsPerPixel,
        std::memcmp(&ZPixelsPerLepton, &per_lepton, sizeof per_lepton) == 0 &&
                std::memcmp(&ZLeptonsPerPixel, &per_pixel, sizeof per_pixel) == 0
            ? "table-sine"
            : "other-sine",
        RadarClass::BriefingButtonShapeName != nullptr ? RadarClass::BriefingButtonShapeName : "(null)",
        RadarClass::OptionsButtonShapeName != nullptr ? RadarClass::OptionsButtonShapeName : "(null)");
#if TV2_EDITION_QM
    // The counts go into the text before the next line sets the two draw variables to 7, and that
    // text is appended only at the return.
    std::string const draws =
        " draws " + std::to_string(Qm_Render_Draw_Count(1)) + " " + std::to_string(Qm_Render_Draw_Count(0));
    Qm_Render_Intent_Draws = Qm_Render_Laser_Draws = 7;
#else
    // The dash keeps the "draws" field in the line for the edition that has no such counts.
    std::string const draws = " draws -";
#endif
    // What a laid-out game leaves behind.
    SidebarClass::TopButtonX = SidebarClass::CameoWidth = PowerBarHeight = TabClass::SlotPitch = 7;
    TabClass::SlotButton[3] = 7;
    // Static, so the address stays valid after the return. In this function the pointers made from
    // it are only compared with null and nothing is read through them.
    static char art[4];
    SidebarClass::SidebarShapes[0] = TabClass::ButtonShapes[2] = reinterpret_cast<ShapeSet const*>(art);
    TabClass::TabShape = DisplayClass::ShadowShapes = reinterpret_cast<ShapeSet const*>(art);
    TabClass::ButtonShapeAllocated[2] = PowerClass::PowerPipShapeAllocated = true;
    SidebarClass::RepairButton.Set_Position(100, 200);
    SidebarClass::RepairButton.Set_Size(30, 20);
    // With the repair button above, this makes two buttons that differ from their start, and the
    // two SelectButton entries below make two more under "select". One of those differs by
    // position and the other only by its slot, so both parts of that test are used.
    CommandBarStatics::Buttons[24].Set_Size(30, 20);
    SidebarClass::StripClass::SelectButton[239].Set_Position(600, 400);
    SidebarClass::StripClass::SelectButton[17].Slot = 9;
    DisplayClass::TacButton.Set_Position(0, 20);
    DisplayClass::TacButton.Set_Size(640, 460);
    RadarClass::RadarButton.Flags = 223;
    SidebarClass::Background.Set_Size(160, 480);
    TabClass::StopCommand = 99;
    RecentRadarEventNewest = RecentRadarEventCurrent = 5;
    LastRadarEventCell = Cell(12, 34);
    // The three lists behind "events" are added together, so this one entry would appear there as
    // 1 without telling which list it was in.
    Tactical::DirtyAreas.Add(DirtyAreaStruct{TRect<int>{1, 2, 3, 4}, true});
    SidebarClass::ButtonHelpBuffer[0] = SidebarClass::CameoHelpBuffer[0] = 'X';
    MouseClass::Timer = 1000000;
    ScrollClass::Counter = 1000000;
    ZPixelsPerLepton = ZLeptonsPerPixel = 1.0;
    return text + draws;
}

// The session's, the router talker's, the firewall helper's and the socket layer's globals: counts
// of what differs from the game's start state, then each set as a network game leaves it.
std::string Session_Net_Starts() {
    // Counts records, not fields, so a record adds 1 however many of its fields differ. The two
    // records changed at the end lie in different tables and would give "frames 2".
    int frames = 0;
    for (FrameSyncStruct const* records : {TheirFrameSync, SyncBarFrameSync}) {
        // Inside this loop the tables are plain pointers that carry no length, so the 7 has to
        // agree with the size of both arrays.
        for (int i = 0; i < 7; i++) {
            // A record at its start has -1 as TheirFrame and 0 in the other fields tested, so a
            // frame number of 0 already counts as a change.
            FrameSyncStruct const& r = records[i];
            frames += r.TheirFrame != -1 || r.TheirSentCount != 0 || r.TheirRecCount != 0 ||
                      r.TheirTime != 0 || r.RouterResponseTime != 0 || r.StampTime != 0;
        }
    }
    int states = 0;
    for (SyncState const& state : SyncStates) {
        int counts = state.ObjectCount + state.InfantryCount + state.UnitCount + state.AircraftCount +
                     state.BuildingCount + state.LogicCount;
        for (int count : state.LayerCounts) counts += count;
        bool pointers = state.Objects != nullptr || state.LogicStart != nullptr || state.Buffer != nullptr;
        for (SyncLayerEntry const* start : state.LayerStarts) pointers = pointers || start != nullptr;
        // The start state has a capacity of 131072 but no buffer yet, so a capacity of 0 would
        // count as a difference. Each state adds at most 1: the Reserve and the count given to
        // entry 5 below would together give "sync-states 1".
        states += counts != 0 || pointers || state.BufferCapacity != 131072;
    }
    // A reference to the live object, not a copy. That is why the same name shows the values
    // before Read_Settings in this text and those after it in the "read" part.
    FirewallHelperClass const& firewall = FirewallHelper;
    std::string text =
        "frames " + std::to_string(frames) + " sent-timer " +
        // A fresh count-up reads the time since this start (more than a tick on a loaded machine);
        // the run before left it far beyond any start's length.
        (SentFrameSyncTimer.Value() < 62500 ? "fresh" : std::to_string(SentFrameSyncTimer.Value())) +
        " sync-states " + std::to_string(states) + " talk " + std::to_string(OwnerTalk.Connections.Count()) +
        "/" + std::to_string(OwnerTalk.Connections.Length()) + "/" +
        std::to_string(OwnerTalk.Connections.Growth_Step()) + " " +
        std::to_string(int(OwnerTalk.RouterReady)) + " " +
        (OwnerTalk.hRouterProcess == nullptr ? "0" : "handle") + " firewall " +
        std::to_string(firewall.Detected) + "," + std::to_string(firewall.SavedSettings) + "," +
        std::to_string(firewall.Delta) + "," + std::to_string(firewall.SavedDelta);
    FirewallHelper.Read_Settings();
    text += " read " + std::to_string(firewall.SavedSettings) + "," + std::to_string(firewall.SavedDelta);
    // A snapshot taken before this run opens its own socket at the end, so the numbers describe
    // only what was there at the start.
    tv2port::IpxState const ipx = tv2port::ipx_state();
    text += " ipx " + std::to_string(ipx.sockets) + " " + std::to_string(ipx.peers) + " " +
            std::to_string(ipx.ring_used) + " " + std::to_string(ipx.ring_next);
    // What a network game leaves behind.
    TheirFrameSync[3].TheirFrame = 50;
    SyncBarFrameSync[6].StampTime = 9;
    // Far above the limit of 62500 used in the report, so a timer that kept this value would be
    // printed as a number and not as "fresh".
    SentFrameSyncTimer = 1000000;
    SyncStates[5].Reserve(200000);
    SyncStates[5].ObjectCount = 3;
    // The talker owns its entries: the next start's teardown frees this one.
    OwnerTalk.Connections.Add(new OwnerTalkClass::ConnectionListStruct{});
    OwnerTalk.RouterReady = true;
    FirewallHelper.Detected = FirewallHelper.Delta = 4;
    FirewallHelper.SavedDelta = 7;
    // The returned handle is not kept, so nothing here closes the socket and it is still open when
    // the run ends.
    tv2_socket(TV2WS_AF_IPX, TV2WS_SOCK_DGRAM, TV2WS_NSPROTO_IPX);
    return text;
}

// Two objects built in this order; the edition's exit handlers must destroy them the other way round
// when the edition retires at a swap and at the process's end.
struct ExitRecorder {
    // Keeps the pointer and not a copy of the text, so the string must outlive the object; the
    // literals passed below do.
    explicit ExitRecorder(char const* which) : name(which) {}
    ~ExitRecorder() {
        std::printf("exit-order: %s %s\n", TV2_EDITION_WORD, name);
        // Written out at once, since the destructor runs late and the line should not depend on a
        // later flush.
        std::fflush(stdout);
    }
    char const* name;
};
// Objects in one source file are built in the order of their definitions and destroyed in reverse,
// so the expected output is "second" and then "first". Swapping these two lines would reverse it.
ExitRecorder const FirstBuilt("first");
ExitRecorder const SecondBuilt("second");

// A window table as built: "buckets/count/bits/grow/shrink/minimum" with "empty" when no bucket
// holds a node and a lookup finds nothing.
template <class V> std::string Table_Start(Dictionary<HWND, V>& table) {
    // Looks at the buckets themselves and not only at the count, so a node left in a table whose
    // count is 0 still shows. The lookup uses a key other than the one Dialog_Starts adds; it
    // tests that a search of an empty table ends without a hit.
    bool empty = true;
    for (unsigned b = 0; b < table.size; b++) empty = empty && table.buckets[b] == nullptr;
    V found{};
    empty = empty && !table.getValue(reinterpret_cast<HWND>(uintptr_t(0x1234)), found);
    char text[96];
    std::snprintf(text, sizeof text, "%u/%u/%d/%.1f/%.1f/%u%s", table.size, table.count, table.sizeLog2,
                  table.growLoad, table.shrinkLoad, table.minSize, empty ? "" : " not-empty");
    return text;
}

// Reports the same three numbers as Vector_Start but leaves the list alone; Dialog_Starts adds its
// entries itself after the report is made.
template <class T> std::string List_Start(DynamicVectorClass<T>& list) {
    return std::to_string(list.Count()) + "/" + std::to_string(list.Length()) + "/" +
           std::to_string(list.Growth_Step());
}

// The same bytes as a fresh object of the class, the padding as static storage leaves it.
template <class T> bool As_Built(T const& object) {
    // One buffer for each type, cleared on every call so that bytes the constructor does not
    // write, padding included, are 0. The comparison suits only objects in static storage whose
    // built state does not depend on their own address: a pointer into the object itself would
    // always differ.
    alignas(T) static unsigned char fresh[sizeof(T)];
    std::memset(fresh, 0, sizeof fresh);
    T* const made = new (fresh) T();
    bool const same = std::memcmp(made, &object, sizeof(T)) == 0;
    // The object was built in place in the buffer, so its destructor has to be called by hand. The
    // result is taken first, because the destructor may change the bytes.
    made->~T();
    return same;
}

// The owner-drawn dialogs', the message pump's, the front end's and the credits' globals: each
// as the game builds it, then filled as dialogs and screens leave them.
std::string Dialog_Starts() {
    // Everything in the text is read before the first change further down. As_Built in particular
    // has to run before TempOptions and Progress are altered, or both would be reported as
    // "changed" at every start.
    OwnerDraw::Tooltip const& tip = OwnerDraw::ODTooltip;
    bool const tip_zero = tip.Rect.X == 0 && tip.Rect.Y == 0 && tip.Rect.Width == 0 && tip.Rect.Height == 0 &&
                          tip.SaveUnder == nullptr && tip.TipText[0] == 0 && tip.Shown == 0 &&
                          tip.Restored == 0 && tip.Owner == nullptr;
    std::string text =
        "procs " + Table_Start(OwnerDraw::DialogProcs) + " subclass " +
        Table_Start(OwnerDraw::SubclassProcs) + " dialogs " + Table_Start(OwnerDraw::Dialogs) + " cache " +
        std::to_string(SurfaceCache.Cache.count) + " tooltip " + (tip_zero ? "zero" : "set") + " modeless " +
        List_Start(_ModelessDialogs) + " accelerators " + List_Start(_Accelerators) + " egos " +
        List_Start(EgoList) + " fonts " + std::to_string(g_EzFonts.count) +
        (g_EzFonts.items == nullptr ? " no-block" : " block") + " temp-options " +
        (As_Built(TempOptions) ? "fresh" : "changed") + " progress " +
        (As_Built(Progress) ? "fresh" : "changed") + " tip-colour " + std::to_string(TooltipColor.Red) + "," +
        std::to_string(TooltipColor.Green) + "," + std::to_string(TooltipColor.Blue);
    // What dialogs and screens leave behind.
    HWND const window = reinterpret_cast<HWND>(uintptr_t(0x4242));
    OwnerDraw::DialogProcs.add(window, nullptr);
    OwnerDraw::SubclassProcs.add(window, nullptr);
    OwnerDraw::Dialogs.add(window, OwnerDraw::WinData());
    OwnerDraw::ODTooltip.Shown = 1;
    OwnerDraw::ODTooltip.TipText[0] = 'x';
    _ModelessDialogs.Add(window);
    _Accelerators.Add(AcceleratorTracker{nullptr, window});
    EgoList.Add(nullptr);
    TempOptions.ScreenWidth = 1234;
    Progress.Set_Callback(reinterpret_cast<INoticeSink*>(uintptr_t(8)));
    TooltipColor = RGBClass(1, 2, 3);
    return text;
}

// The INI objects, the effects' generator and the placeholder cell that the expansion constructs
// before any initialiser: sections and digest of each INI, whether the first draw is seed 0's, and
// the cell's identity and tile. Then each is left the way a game leaves it.
std::string Early_Global_Starts() {
    std::string text;
#if TV2_EDITION_QM
    HXINIClass* const interface_ini = &INI_UIMD;
#else
    HXINIClass* const interface_ini = &UIINI;
#endif
    // For each INI the section count and the digest state are read first. The entry is written
    // next and the digest calculated last, so that it covers the new entry. An INI carried over
    // would show the "Swap" section and a digest.
    for (HXINIClass* ini : {&AIINI, interface_ini, &ConfigINI}) {
        text += " ini " + std::to_string(ini->Section_Count()) +
                (ini->Is_Digest_Valid() ? " digest" : " nodigest");
        ini->Put_String("Swap", "Left", "yes");
        ini->Calculate_Message_Digest();
    }
    Random2Class fresh(0);
    // This comparison itself uses up one number, and the loop below takes seven more. A stream
    // that ran on into the next start would be at its ninth number or later there, and would be
    // compared with the first of seed 0.
    text += NonCriticalRandomNumber() == fresh() ? " random seed-0" : " random drawn";
    for (int i = 0; i < 7; ++i) NonCriticalRandomNumber();
    text += " cell " + std::to_string(BlubCell.CellID.X) + "," + std::to_string(BlubCell.CellID.Y) +
            " tile " + std::to_string(BlubCell.IsoTileTypeIndex);
    BlubCell.CellID = Cell(3, 4);
    BlubCell.IsoTileTypeIndex = 9;
    return text;
}

} // namespace

// Each start runs through here in a fixed order: initialisers, reports, filling, and the request
// for a swap. The report functions also change what they report, so each may be called only once
// per start. C linkage and default visibility let the function be found by its plain name from
// outside the library.
extern "C" __attribute__((visibility("default"))) int ENTRY(int, char**, EngineLink* link) {
    // The engine's own initialisers, as the game's entry runs them.
    tv2_native_original_records();
    // Collected before anything is added; the loop that fills the same lists comes after the last
    // report.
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
    std::printf("dialogs-swap: %s start: %s after_swap=%u\n", TV2_EDITION_WORD, Dialog_Starts().c_str(),
                link->after_swap);
    std::printf("session-swap: %s start: %s after_swap=%u\n", TV2_EDITION_WORD, Session_Net_Starts().c_str(),
                link->after_swap);
    std::printf("display-swap: %s start: %s after_swap=%u\n", TV2_EDITION_WORD, Display_Starts().c_str(),
                link->after_swap);
    std::printf("early-swap: %s start:%s after_swap=%u\n", TV2_EDITION_WORD, Early_Global_Starts().c_str(),
                link->after_swap);
    // Things that are never dereferenced: only the lists' contents count.
    static char things[3];
    // Every list gets three different addresses, so a list carried into the next start would be
    // reported with 3 and not 0. The single additions below would show as 1 in the same way.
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
    // A variable that is not set, or whose text is not a number, gives 0 and so no swap.
    const int left = swaps != nullptr ? std::atoi(swaps) : 0;
    if (left > 0) {
        // The environment belongs to the process and not to the edition's globals, so the count
        // reaches the next start. With "2" the first run writes 1 and asks for a swap, the second
        // writes 0 and asks again, and the third finds 0 and does not ask.
        setenv("OBJECTS_SWAP_TEST_SWAPS", std::to_string(left - 1).c_str(), 1);
        link->swap_requested = 1;
    }
    std::fflush(stdout);
    return 5;
}
