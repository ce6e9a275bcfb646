// Reading a scenario's team, script, task force, trigger, event, action, tag and AI trigger
// sections of 1,000, 4,000 and 16,000 entries each, every entry linked to its neighbours by name
// (a team to its script, force and tag, a trigger to the one before it, events and actions to
// teams, triggers and tags, a tag to its trigger, an AI trigger to two teams), in the order a
// scenario reads them. Each iteration reads all three sizes, so that a drifting machine moves
// them together; the counters give the time per entry of each and the ratio of the largest's to
// the smallest's. Goal: the reading is near-linear, the ratio at most 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/side_by_side.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "game/scensects.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "tests/fuzz/fuzz_map.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"

namespace {

constexpr int SIZES[] = {1000, 4000, 16000};
// The sections each size fills with that many entries.
constexpr int SECTIONS = 8;

std::string Id(char const* stem, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%05d", stem, i);
    return text;
}

std::string Sections_Text(int count) {
    std::string forces = "[TaskForces]\n", scripts = "[ScriptTypes]\n", teams = "[TeamTypes]\n";
    std::string bodies, triggers = "[Triggers]\n", events = "[Events]\n", actions = "[Actions]\n";
    std::string tags = "[Tags]\n", ai = "[AITriggerTypes]\n";
    std::string const comparator(64, '0');
    for (int i = 0; i < count; i++) {
        std::string const n = std::to_string(i);
        std::string const force = Id("TF", i), script = Id("SC", i), team = Id("TT", i);
        std::string const trigger = Id("TR", i), tag = Id("TG", i);
        forces += n + "=" + force + "\n";
        bodies += "[" + force + "]\nName=Force " + n + "\n0=2,DTANK\n1=3,DGI\nGroup=-1\n";
        scripts += n + "=" + script + "\n";
        bodies += "[" + script + "]\nName=Script " + n + "\n0=11,5\n1=3,0\n";
        teams += n + "=" + team + "\n";
        bodies += "[" + team + "]\nName=Team " + n + "\nHouse=DemoHouse\nScript=" + script +
                  "\nTaskForce=" + force + "\nTag=" + tag + "\nMax=1\nPriority=5\n";
        triggers += trigger + "=DemoHouse," + (i > 0 ? Id("TR", i - 1) : std::string("<none>")) +
                    ",Trigger " + n + ",0,1,1,1,0\n";
        events += trigger + "=2,13,0,30,23,1," + Id("TT", (i * 7) % count) + "\n";
        actions += trigger + "=3,4,1," + team + ",0,0,0,0,A,12,2," + Id("TR", (i + 1) % count) +
                   ",0,0,0,0,A,20,3," + tag + ",0,0,0,0,A\n";
        tags += tag + "=0,Tag " + n + "," + trigger + "\n";
        ai += Id("AI", i) + "=AI " + n + "," + team + ",DemoHouse,1,0,<none>," + comparator +
              ",50.000000,30.000000,50.000000,1,0,0,0," + Id("TT", (i + 1) % count) + ",1,1,1\n";
    }
    return forces + scripts + teams + bodies + triggers + events + actions + tags + ai;
}

void Make_World() {
    static bool const made = [] {
        Load_Demo_Rules();
        Scen = new ScenarioClass;
        for (int i = 0; i < HouseTypes.Count() && i < 2; i++) new HouseClass(HouseTypes[i]);
        return true;
    }();
    (void)made;
}

// What a scenario's reading made, gone together, untimed.
void Clear() {
    while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
    TagTypeClass::Delete_All();
    while (Triggers.Count() > 0) delete Triggers[Triggers.Count() - 1];
    TriggerTypeClass::Delete_All();
    std::unordered_set<AbstractTypeClass const*> dying;
    std::vector<AbstractTypeClass*> doomed(TeamTypes.Vector, TeamTypes.Vector + TeamTypes.Count());
    doomed.insert(doomed.end(), TaskForces.Vector, TaskForces.Vector + TaskForces.Count());
    doomed.insert(doomed.end(), ScriptTypes.Vector, ScriptTypes.Vector + ScriptTypes.Count());
    doomed.insert(doomed.end(), AITriggerTypes.Vector, AITriggerTypes.Vector + AITriggerTypes.Count());
    dying.insert(doomed.begin(), doomed.end());
    {
        // Together, and unheard by the listeners: each of tens of thousands told to all the others
        // would take minutes.
        AbstractTypesLeaving const leaving(std::move(dying));
        AITriggerTypes.Reset_Active();
        TeamTypes.Reset_Active();
        TaskForces.Reset_Active();
        ScriptTypes.Reset_Active();
        int const listeners = AbstractTypePtrTracker.Count();
        RulesClass* const rules = Rule;
        AbstractTypePtrTracker.Set_Active(0);
        Rule = nullptr;
        for (AbstractTypeClass* type : doomed) delete type;
        Rule = rules;
        AbstractTypePtrTracker.Set_Active(listeners);
    }
    TagTypeClass::Delete_All();
}

// The scenario's own reading of the sections, in its order.
void Read(HXINIClass& ini) {
    using namespace ScenarioSections;
    Read_Team_Types(ini, false);
    Read_Scripts(ini, false);
    Read_Task_Forces(ini, false);
    Read_Triggers(ini);
    Read_Tags(ini);
    Read_AI_Triggers(ini, false);
}

void BM_ReadScenarioSections(benchmark::State& state) {
    bench::QuietStderr quiet;
    Make_World();
    static std::vector<HXINIClass*> const files = [] {
        std::vector<HXINIClass*> made;
        for (int count : SIZES) {
            std::string const text = Sections_Text(count);
            auto* ini = new HXINIClass;
            BufferStraw straw(text.data(), int(text.size()));
            ini->Load(straw, false);
            made.push_back(ini);
        }
        return made;
    }();
    using Clock = std::chrono::steady_clock;
    double seconds[3] = {};
    // The sizes' times are compared with each other: all of them on one core.
    bench::PinnedToCore const pinned;
    for (auto _ : state) {
        for (size_t s = 0; s < 3; s++) {
            auto const t0 = Clock::now();
            Read(*files[s]);
            auto const t1 = Clock::now();
            seconds[s] += std::chrono::duration<double>(t1 - t0).count();
            // Every link found its entry: a reading that dropped them would be quick for nothing.
            if (TagTypes.Count() != SIZES[s] || TriggerTypes.Count() != SIZES[s] ||
                AITriggerTypes.Count() != SIZES[s] || TriggerTypes[1]->Link != TriggerTypes[0]) {
                state.SkipWithError("the sections did not read whole");
                return;
            }
            Clear();
        }
    }
    double per_entry[3];
    for (size_t s = 0; s < 3; s++) {
        per_entry[s] = seconds[s] / double(state.iterations()) / double(SIZES[s] * SECTIONS) * 1e9;
        state.counters["ns_per_entry_" + std::to_string(SIZES[s])] = per_entry[s];
    }
    state.counters["ratio"] = per_entry[2] / per_entry[0];
}
BENCHMARK(BM_ReadScenarioSections)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
