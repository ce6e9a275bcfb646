// A scenario's [Triggers], [Events] and [Actions] from outside (any numbers, kinds, names,
// waypoints and counts): read, written and read again; every event tested and every action
// dispatched in a world of three houses on a small map with a bridge (the zoom's hold passing on a
// clock of the target's own); every chain walked within its list and no link looping.
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "combat/bullet.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "effects/anim.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/psys.h"
#include "graphics/vanim.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fuzz/fuzz_target.h"
#include "triggers/taction.h"
#include "triggers/tagtype.h"
#include "triggers/teamtype.h"
#include "triggers/tevent.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"

namespace {

void Make_World() {
    static bool const made = [] {
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        for (char const* name : {"DemoHouse", "DemoRival", "DemoThird"}) new HouseTypeClass(name);
        for (int i = 0; i < HouseTypes.Count(); i++) new HouseClass(HouseTypes[i]);
        for (char const* name : {"TEAMA", "TEAMB"}) new TeamTypeClass(name);
        Scen->Set_Waypoint(0, Cell(10, 10));
        // A 30 x 30 map whose diamond holds waypoints 1 and 2, the second on a bridge.
        static tv2test::FakeClock clock;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 30, 30));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        Scen->Set_Waypoint(1, Cell(20, 20));
        Scen->Set_Waypoint(2, Cell(21, 20));
        Map[Cell(21, 20)].Flags |= CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_BRIDGE_HERE;
        Map[Cell(21, 20)].Level = 2;
        PlayerPtr = Houses[0];
        std::atexit([] {
            PlayerPtr = nullptr;
            TriggerTypeClass::Delete_All();
            TeamTypeClass::Delete_Past(0);
            while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
            delete Scen;
            Scen = nullptr;
            Clear_Rules_World();
        });
        return true;
    }();
    (void)made;
}

// The team types and tag types the input made leave; the world's own two team types stay.
void Clear_Trigger_World() {
    while (TagTypes.Count() > 0) delete TagTypes[TagTypes.Count() - 1];
    TriggerTypeClass::Delete_All();
    TeamTypeClass::Delete_Past(2);
}

// Every chain ends within its list, each event and action lies in one chain, and links end.
void Check_Chains() {
    std::unordered_set<TEventClass const*> events;
    std::unordered_set<TActionClass const*> actions;
    std::unordered_set<TriggerTypeClass const*> types(TriggerTypes.Count() * 2 + 1);
    for (int i = 0; i < TriggerTypes.Count(); i++) types.insert(TriggerTypes[i]);
    for (int i = 0; i < TriggerTypes.Count(); i++) {
        TriggerTypeClass const* type = TriggerTypes[i];
        for (TEventClass const* at = type->FirstEvent; at != nullptr; at = at->Next)
            if (!events.insert(at).second || int(events.size()) > Events.Count()) __builtin_trap();
        for (TActionClass const* at = type->FirstAction; at != nullptr; at = at->Next)
            if (!actions.insert(at).second || int(actions.size()) > Actions.Count()) __builtin_trap();
        if (type->Link != nullptr && types.count(type->Link) == 0) __builtin_trap();
    }
    // Links form no loop: colour each type once.
    std::vector<unsigned char> state(size_t(TriggerTypes.Count()), 0);
    std::unordered_map<TriggerTypeClass const*, int> place;
    for (int i = 0; i < TriggerTypes.Count(); i++) place.emplace(TriggerTypes[i], i);
    for (int start = 0; start < TriggerTypes.Count(); start++) {
        std::vector<int> walk;
        int at = start;
        while (at >= 0 && state[size_t(at)] == 0) {
            state[size_t(at)] = 1;
            walk.push_back(at);
            TriggerTypeClass const* next = TriggerTypes[at]->Link;
            at = next != nullptr ? place[next] : -1;
        }
        if (at >= 0 && state[size_t(at)] == 1) __builtin_trap();
        for (int one : walk) state[size_t(one)] = 2;
    }
}

// What the map actions started goes, and the map, the view and the storm are as they were.
void Clear_Effects() {
    while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    while (VoxelAnims.Count() > 0) delete VoxelAnims[VoxelAnims.Count() - 1];
    while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
    while (IonBlastClass::IonBlasts.Count() > 0)
        delete IonBlastClass::IonBlasts[IonBlastClass::IonBlasts.Count() - 1];
    for (CrateClass& crate : Map.Crates)
        if (crate.CrateCell != CELL_NONE) crate.Remove_It();
    IonStormClass::Init();
    // The actions' radar events go with the rest: left listed, the last input's outlived the list
    // freed at the end of the run.
    RadarEventClass::Clear();
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
    if (PlayerPtr != nullptr) PlayerPtr->MapRevealed = false;
}

// Every event tested for a few springs, every action dispatched, some types' whole chains of links
// attached.
void Run_All() {
    TriggerClass trigger;
    CDTimerClass<FrameTimerClass> timer;
    for (int i = 0; i < Events.Count(); i++) {
        TEventClass& event = *Events[i];
        for (int sprung : {int(event.Event), 8, 0}) {
            bool occurred = false;
            event(TEventType(sprung), Houses[i % Houses.Count()], nullptr, timer, occurred, nullptr);
            event(TEventType(sprung), nullptr, nullptr, timer, occurred, nullptr);
        }
        event.Is_Time_Based();
        event.Is_To_Flag_As_Tripped();
    }
    for (int i = 0; i < Actions.Count(); i++) {
        TActionClass& action = *Actions[i];
        trigger.Class = TriggerTypes.Count() > 0 ? TriggerTypes[i % TriggerTypes.Count()] : nullptr;
        action(Houses[0], nullptr, &trigger, CELL_NONE);
        action.Waypoint_As_Coord();
#if TV2_EDITION_QM
        TActionClass::FindHouseByIndex(&trigger, action.Value);
#endif
    }
    for (int i = 0; i < TriggerTypes.Count() && i < 64; i++) TriggerTypes[i]->Attaches_To();
    Clear_Effects();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    HXINIClass ini;
    // A straw over no length reads without an end.
    if (size > 0) {
        BufferStraw straw(data, int(size));
        ini.Load(straw, false);
    }
    TriggerTypeClass::Read_All(ini);
    Check_Chains();
    Run_All();
    HXINIClass written;
    TriggerTypeClass::Write_All(written);
    int const types = TriggerTypes.Count();
    Clear_Trigger_World();
    TriggerTypeClass::Read_All(written);
    Check_Chains();
    // Each written type reads back as one type; a name field of the input may have made more.
    if (TriggerTypes.Count() < types) __builtin_trap();
    Run_All();
    Clear_Trigger_World();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string const head =
        "[Triggers]\r\nT1=DemoHouse,<none>,Start,0,1,1,1,0\r\nT2=<none>,T1,Second,0,0,1,0,1\r\n"
        "T3=Nobody,T2,Third,1\r\nT4=DemoRival,T3\r\n";
    std::string const events = "[Events]\r\nT1=2,13,0,30,8,0,0\r\nT2=3,7,2,3,HTNK,23,1,TEAMA,60,2,2,HTNK\r\n"
                               "T3=4,1,0,-1,34,0,0,12,0,5000,61,2,0,HTNK\r\nT4=9999,70,0,1\r\n";
    std::string const actions = "[Actions]\r\nT1=2,4,1,TEAMA,0,0,0,0,C,11,4,  Hello  ,0,0,0,0,A\r\n"
                                "T2=3,28,0,5,0,0,,0,B,106,9,HTNK,0,0,0,0,5,104,5,NEWTEAM,0,0,0,0,30\r\n"
                                "T3=3,129,11,0,0,0,0,0,100,145,0,0,0,0,0,0,A,12,2,T1,0,0,0,0,ZZ\r\n"
                                "T4=2,70,3,SOMETAG,0,0,0,0,A,125,10,GAPOWR,1,2,3,4,AB\r\n";
    std::string const loop = "[Triggers]\r\nA=DemoHouse,B,A,0,1,1,1,0\r\nB=DemoHouse,A,B,0,1,1,1,0\r\n";
    // Every map action, at a waypoint on the map, one on its bridge and one outside the table.
    std::string map_rows = "[Triggers]\r\nM=DemoHouse,<none>,N,0,1,1,1,0\r\n[Events]\r\nM=1,13,0,0\r\n";
    std::string map_actions;
    int count = 0;
    for (int number :
         {8,  16, 17, 18, 31, 40, 41, 42, 43, 44, 45, 48, 49,  50,  51,  58,  59,  63,  64,  65,  66, 71,
          72, 73, 85, 86, 87, 88, 89, 90, 94, 95, 96, 97, 101, 102, 108, 109, 112, 118, 127, 142, 145}) {
        for (char const* waypoint : {"B", "C", "ZZZ"}) {
            map_actions +=
                "," + std::to_string(number) + ",0," + std::to_string(count % 4) + ",10,10,60,40," + waypoint;
            count++;
        }
    }
    map_rows += "[Actions]\r\nM=" + std::to_string(count) + map_actions + "\r\n";
    return fuzz_texts({head + events + actions, loop, head, "[Events]\r\nX=1,1,0,2\r\n", map_rows});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // As many types as the bytes hold, each linked to the one before: one long chain of links.
    std::string chain = "[Triggers]\r\n";
    for (int i = 0; chain.size() < n; ++i)
        chain += "T" + std::to_string(i) + "=DemoHouse,T" + std::to_string(i + 1) + ",N,0,1,1,1,0\r\n";
    // Types of as many events and actions as their lines hold.
    std::string lines = "[Triggers]\r\n", events = "[Events]\r\n", actions = "[Actions]\r\n";
    for (int i = 0; lines.size() + events.size() + actions.size() < n; ++i) {
        std::string const key = "T" + std::to_string(i);
        lines += key + "=DemoHouse,<none>,N,0,1,1,1,0\r\n";
        events += key + "=40";
        for (int e = 0; e < 40; e++) events += "," + std::to_string(e) + ",0," + std::to_string(i);
        events += "\r\n";
        actions += key + "=30";
        for (int a = 0; a < 30; a++) actions += ",4,1,TEAMA,0,0,0,0,A";
        actions += "\r\n";
    }
    // Types whose actions name as many new team types as the bytes hold.
    std::string named = "[Triggers]\r\n", teams = "[Actions]\r\n";
    for (int i = 0; named.size() + teams.size() < n; ++i) {
        named += "T" + std::to_string(i) + "=DemoHouse,<none>,N,0,1,1,1,0\r\n";
        teams += "T" + std::to_string(i) + "=20";
        for (int a = 0; a < 20; a++) teams += ",4,1,M" + std::to_string(i * 20 + a) + ",0,0,0,0,A";
        teams += "\r\n";
    }
    return {{"links: one chain of as many types as the bytes hold", text(chain)},
            {"counts: as many events and actions as the lines hold", text(lines + events + actions)},
            {"names: as many team types as the actions name", text(named + teams)}};
}

extern const FuzzBound tv2_fuzz_bound = {double(sizeof(TriggerTypeClass)) / 8, size_t{32} << 20};
