// Reading a scenario's 2,000 trigger types of four events and four actions each, beside a plain
// split of the same lines with strtok and atoi into flat records: the ratio is the reference's
// time over ours (the reader's own work, its types, chains and lookups, costs at most 4 times the
// split). And the logic walk over 1,000 tags of two triggers with three condition events each,
// beside a plain loop calling the same event tests directly (at most 3 times). And 100,000 springs
// of a trigger that sets and clears a global, beside the same number of direct Set_Global_To
// pairs (at most 3 times). And the reveal of a waypoint's movement zone (a raised block of nine
// cells) on a 128 x 128 map, beside a plain loop over the same cells comparing their zone (at most
// 4 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "techno/techno.h"
#include "triggers/taction.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "game/logic.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "triggers/taction.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"

namespace {

constexpr int TYPES = 2000;

std::string Trigger_Text() {
    std::string triggers = "[Triggers]\n", events = "[Events]\n", actions = "[Actions]\n";
    for (int t = 0; t < TYPES; t++) {
        std::string const key = "TRIGGER" + std::to_string(t);
        std::string const link = t > 0 && t % 3 == 0 ? "TRIGGER" + std::to_string(t - 1) : "<none>";
        triggers += key + "=" + (t % 2 ? "BenchHouse" : "BenchRival") + "," + link + ",Name " +
                    std::to_string(t) + ",0,1,1,1,0\n";
        events += key + "=4,13,0," + std::to_string(t) + ",27,0,5,1,0,-1,23,1,BENCHTEAM\n";
        actions += key + "=4,28,0,5,0,0,0,0,A,4,1,BENCHTEAM,0,0,0,0,C,11,4,Label" + std::to_string(t) +
                   ",0,0,0,0,B,23,0,0,1,2,3,4,AB\n";
    }
    return triggers + events + actions;
}

// The reference's records: the same fields, split and converted, in flat storage.
struct PlainTrigger {
    char fields[8][64];
    int numbers[64];
    int count;
};

void Split_Line(char* line, PlainTrigger& into) {
    for (char* token = std::strtok(line, ","); token != nullptr && into.count < 64;
         token = std::strtok(nullptr, ","))
        into.numbers[into.count++] = std::atoi(token);
}

struct World {
    World() {
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        new HouseTypeClass("BenchHouse");
        new HouseTypeClass("BenchRival");
        new TeamTypeClass("BENCHTEAM");
        std::string const text = Trigger_Text();
        BufferStraw straw(text.data(), int(text.size()));
        ini.Load(straw, false);
        for (int i = 0; i < ini.Entry_Count("Triggers"); i++) keys.emplace_back(ini.Get_Entry("Triggers", i));
    }
    HXINIClass ini;
    std::vector<std::string> keys;
};

void BM_ReadTriggerTypes(benchmark::State& state) {
    bench::QuietStderr quiet;
    static World world;
    std::vector<PlainTrigger> plain(static_cast<size_t>(TYPES));
    auto ours = [&] { TriggerTypeClass::Read_All(world.ini); };
    auto reference = [&] {
        char line[512];
        for (size_t i = 0; i < world.keys.size(); i++) {
            PlainTrigger& one = plain[i];
            one.count = 0;
            char const* const key = world.keys[i].c_str();
            world.ini.Get_String("Triggers", key, "", line, sizeof line);
            int field = 0;
            for (char* token = std::strtok(line, ","); token != nullptr && field < 8;
                 token = std::strtok(nullptr, ","), field++) {
                std::strncpy(one.fields[field], token, sizeof one.fields[field] - 1);
                one.fields[field][sizeof one.fields[field] - 1] = '\0';
                one.numbers[one.count++] = std::atoi(token);
            }
            world.ini.Get_String("Events", key, "", line, sizeof line);
            Split_Line(line, one);
            world.ini.Get_String("Actions", key, "", line, sizeof line);
            Split_Line(line, one);
        }
        benchmark::DoNotOptimize(plain.data());
    };
    // As bench::Side_By_Side, with the world cleared untimed between the reads of ours.
    using Clock = std::chrono::steady_clock;
    double ours_seconds = 0;
    double reference_seconds = 0;
    for (auto _ : state) {
        ours();
        TriggerTypeClass::Delete_All();
        auto const t0 = Clock::now();
        ours();
        auto const t1 = Clock::now();
        TriggerTypeClass::Delete_All();
        reference();
        auto const t2 = Clock::now();
        reference();
        auto const t3 = Clock::now();
        ours_seconds += std::chrono::duration<double>(t1 - t0).count();
        reference_seconds += std::chrono::duration<double>(t3 - t2).count();
    }
    double const total = double(TYPES) * double(state.iterations());
    state.counters["ours_types_per_s"] = total / ours_seconds;
    state.counters["ref_types_per_s"] = total / reference_seconds;
    state.counters["ratio"] = reference_seconds / ours_seconds;
}
BENCHMARK(BM_ReadTriggerTypes)->Unit(benchmark::kMillisecond);

constexpr int WALKED_TAGS = 1000;

// 1,000 Persistent tags in LogicTags, each of two trigger types with three condition events that a
// frame's walk tests and none meets: the elapsed scenario time (far off), a global and a local.
struct Walked {
    Walked() {
        if (Scen == nullptr) Scen = new ScenarioClass;
        for (int t = 0; t < WALKED_TAGS; t++) {
            TagTypeClass* tag_type = new TagTypeClass(("WALK" + std::to_string(t)).c_str());
            tag_type->IsPersistant = PERSISTANT_PERSISTANT;
            for (int k = 0; k < 2; k++) {
                TriggerTypeClass* type =
                    new TriggerTypeClass(("WALK" + std::to_string(t) + "-" + std::to_string(k)).c_str());
                int const numbers[3][2] = {{47, 1000000}, {27, t % 8}, {36, t % 8}};
                TEventClass** tail = &type->FirstEvent;
                for (auto const& number : numbers) {
                    TEventClass* event = new TEventClass;
                    event->Event = TEventType(number[0]);
                    event->Data = number[1];
                    *tail = event;
                    tail = &event->Next;
                }
                type->Link = tag_type->FirstTrigger;
                tag_type->FirstTrigger = type;
            }
            LogicTags.Add(new TagClass(tag_type));
        }
    }
};

// Destroy object over 5,000 technos of which 50 carry the trigger's tag, beside a plain loop over
// the same list testing the same tag (at most 3 times).
constexpr int DESTROY_TECHNOS = 5000;
constexpr int DESTROY_TAGGED = 50;

// A vehicle that falls to any blow at once and leaves nothing behind, so that the bench can raise
// it again.
struct Target : UnitClass {
    using UnitClass::UnitClass;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override{
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool) override {
#endif
        damage = Strength;
    Strength = 0;
    return RESULT_DESTROYED;
}
}; // namespace

// 5,000 live technos, every hundredth carrying the tag of a trigger whose action destroys them.
struct Destroyed {
    Destroyed() {
        if (Rule == nullptr) Rule = new RulesClass;
        if (Scen == nullptr) Scen = new ScenarioClass;
        type = new UnitTypeClass("BENCHTANK");
        trigger_type = new TriggerTypeClass("DESTROYS");
        trigger = new TriggerClass(trigger_type);
        tag = new TagClass;
        tag->Link(trigger);
        action = new TActionClass;
        action->Action = TActionType(32);
        for (int i = 0; i < DESTROY_TECHNOS; i++) {
            Target* target = new Target(type, nullptr);
            target->IsAlive = true;
            target->IsOnMap = true;
            target->IsInLimbo = false;
            target->Strength = 100;
            if (i % (DESTROY_TECHNOS / DESTROY_TAGGED) == 0) {
                target->AttachedTag = tag;
                tagged.push_back(target);
            }
        }
    }
    void Raise() {
        for (Target* target : tagged) target->Strength = 100;
    }
    UnitTypeClass* type;
    TriggerTypeClass* trigger_type;
    TriggerClass* trigger;
    TagClass* tag;
    TActionClass* action;
    std::vector<Target*> tagged;
};

void BM_DestroyTagged(benchmark::State& state) {
    bench::QuietStderr quiet;
    static Destroyed world;
    auto ours = [] {
        world.Raise();
        benchmark::DoNotOptimize((*world.action)(nullptr, nullptr, world.trigger, CELL_NONE));
    };
    auto reference = [] {
        world.Raise();
        int found = 0;
        for (int i = 0; i < Technos.Count(); i++) {
            TechnoClass* const techno = Technos[i];
            found +=
                techno->AttachedTag != nullptr && techno->AttachedTag->Is_Trigger_Attached(world.trigger);
        }
        benchmark::DoNotOptimize(found);
    };
    bench::Side_By_Side(state, double(DESTROY_TECHNOS), ours, reference, "technos_per_s", 1.0);
}
BENCHMARK(BM_DestroyTagged)->Unit(benchmark::kMicrosecond);

void BM_LogicWalk(benchmark::State& state) {
    bench::QuietStderr quiet;
    static Walked world;
    Scen->VariablesChanged = false;
    Scen->MissionTimer.StartedAt = -1;
    auto ours = [] { Spring_Logic_Tags(*Scen); };
    // The same tests, the tag's two springs (13 then 51) each asking both triggers' three events.
    auto reference = [] {
        int met = 0;
        for (int i = 0; i < LogicTags.Count(); i++) {
            for (TEventType sprung : {TEVENT_ELAPSED_TIME, TEVENT_RANDOM_DELAY}) {
                for (TriggerClass* trigger = LogicTags[i]->AttachedTrigger; trigger != nullptr;
                     trigger = trigger->Next) {
                    bool occurred = true;
                    for (TEventClass* event = trigger->Class->FirstEvent; event != nullptr;
                         event = event->Next)
                        met += (*event)(sprung, nullptr, nullptr, trigger->Timer, occurred, nullptr);
                }
            }
        }
        benchmark::DoNotOptimize(met);
    };
    bench::Side_By_Side(state, double(WALKED_TAGS), ours, reference, "tags_per_s", 1.0);
}
BENCHMARK(BM_LogicWalk)->Unit(benchmark::kMicrosecond);

constexpr int SPRINGS = 100000;

// A live trigger whose chain sets global 5 and clears it again.
struct Sprung {
    Sprung() {
        if (Scen == nullptr) Scen = new ScenarioClass;
        type = new TriggerTypeClass("SPRUNG");
        TActionClass** tail = &type->FirstAction;
        for (int number : {28, 29}) {
            TActionClass* action = new TActionClass;
            action->Action = TActionType(number);
            action->Value = 5;
            *tail = action;
            tail = &action->Next;
        }
        trigger = new TriggerClass(type);
        trigger->IsEnabled = true;
    }
    TriggerTypeClass* type;
    TriggerClass* trigger;
};

void BM_SpringVariables(benchmark::State& state) {
    bench::QuietStderr quiet;
    static Sprung world;
    auto ours = [] {
        for (int i = 0; i < SPRINGS; i++) world.trigger->Spring();
        benchmark::DoNotOptimize(Scen->GlobalFlags[5].Value);
    };
    auto reference = [] {
        for (int i = 0; i < SPRINGS; i++) {
            Scen->Set_Global_To(5, true);
            Scen->Set_Global_To(5, false);
        }
        benchmark::DoNotOptimize(Scen->GlobalFlags[5].Value);
    };
    bench::Side_By_Side(state, double(SPRINGS), ours, reference, "springs_per_s", 1.0);
}
BENCHMARK(BM_SpringVariables)->Unit(benchmark::kMillisecond);

// A 128 x 128 map of one open plain but for a raised block of nine cells round the waypoint,
// which is a zone of its own.
struct Zoned {
    Zoned() {
        if (Rule == nullptr) Rule = new RulesClass;
        if (Scen == nullptr) Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 128, 128));
        Cell const centre(128, 100);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) Map[Cell(short(centre.X + dx), short(centre.Y + dy))].Level = 4;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = cell->Level;
            record.Passability = (unsigned char)PASSABILITY_CLEAR;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        house_type = new HouseTypeClass("BenchZoned");
        house = new HouseClass(house_type);
        Scen->Set_Waypoint(3, centre);
        action = new TActionClass;
        action->Action = TActionType(18);
        action->Value = 3;
        Map.Reset_Local_Iterator();
        while (CellClass* cell = Map.Local_Iterate()) cells.push_back(cell->CellID);
    }
    HouseTypeClass* house_type;
    HouseClass* house;
    TActionClass* action;
    std::vector<Cell> cells;
};

void BM_RevealZone(benchmark::State& state) {
    bench::QuietStderr quiet;
    static Zoned world;
    PlayerPtr = world.house;
    PlayerPtr->MapRevealed = false;
    auto ours = [] { benchmark::DoNotOptimize((*world.action)(nullptr, nullptr, nullptr, CELL_NONE)); };
    auto reference = [] {
        Cell const start = Scen->Get_Waypoint_Cell(3);
        int const zone = Map.Get_Cell_Zone(&start, MZoneType(1), false);
        int same = 0;
        for (Cell const& cell : world.cells) same += Map.Get_Cell_Zone(&cell, MZoneType(1), false) == zone;
        benchmark::DoNotOptimize(same);
    };
    bench::Side_By_Side(state, double(world.cells.size()), ours, reference, "cells_per_s", 1.0);
    PlayerPtr = nullptr;
}
BENCHMARK(BM_RevealZone)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
