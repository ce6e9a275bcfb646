// The computer's team draw for eight houses over 300 AI trigger types whose conditions hold when
// enabled, beside a plain loop summing the same weights as the draw truncates them: the ratio is
// the reference's time over ours (the draw's own work, its rolls, distribution and team checks,
// costs at most 5 times the loop, a ratio of at least 0.2). The building pick by distance over
// 1,000 buildings beside a plain loop computing the same distances over their coordinates (at most
// 3 times, a ratio of at least 0.33). The gathering point of the steps that gather before a base
// for 10,000 base pairs beside the same arithmetic on the C library's atan2, cos and sin (at most 2
// times, a ratio of at least 0.5). The tick of 200 teams of 10 vehicles each on a 128 x 128 map,
// in action on a step that never ends, beside a plain loop asking each member for its mission
// timer (at most 10 times, a ratio of at least 0.1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/register.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "triggers/teamtype.h"

namespace {

constexpr int HOUSES = 8;
constexpr int TRIGGERS = 300;

struct World {
    World() {
        Rule = new RulesClass;
        for (int i = 0; i < 3; i++) Rule->TotalAITeamCap.Add(1000);
        for (int i = 0; i < 3; i++) Rule->MaximumAIDefensiveTeams.Add(1000);
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5eed);
        for (int i = 0; i < HOUSES; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "BenchHouse%d", i);
            HouseClass* house = new HouseClass(new HouseTypeClass(name));
            house->AITriggersActive = true;
            house->RatioAITriggerTeam = 100;
            house->Enemy = (i + 1) % HOUSES;
        }
        TaskForceClass* force = new TaskForceClass("BENCHFORCE");
        ScriptTypeClass* script = new ScriptTypeClass("BENCHSCRIPT");
        for (int i = 0; i < 20; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "BENCHTEAM%d", i);
            TeamTypeClass* type = new TeamTypeClass(name);
            type->TaskForce = force;
            type->Script = script;
        }
        for (int i = 0; i < TRIGGERS; i++) {
            AITriggerTypeClass* trigger = new AITriggerTypeClass(nullptr);
            trigger->IsEnabled = i % 4 != 3;
            trigger->OwnerKind = 2;
            trigger->Weight = 10.5 + i % 37;
            trigger->FirstTeamType = TeamTypes[i % 20];
            trigger->SecondTeamType = i % 5 == 0 ? TeamTypes[(i + 7) % 20] : nullptr;
        }
    }
};

// One world for every comparison here: a second one adds its houses and triggers to the lists
// the first made, and the draw's floor then walked twice the triggers the draw itself did.
World& The_World() {
    static World world;
    return world;
}

// The reference of both draws below.
void Weight_Sums(long long& summed) {
    for (int h = 0; h < HOUSES; h++) {
        int total = 0;
        for (int i = 0; i < AITriggerTypes.Count(); i++) {
            AITriggerTypeClass const* trigger = AITriggerTypes[i];
            if (trigger->IsEnabled) total += int(trigger->Weight);
        }
        summed += total;
    }
    benchmark::DoNotOptimize(summed);
}

void BM_SuggestedNewTeam(benchmark::State& state) {
    bench::QuietStderr quiet;
    The_World();
    long long picked = 0;
    long long summed = 0;
    auto ours = [&] {
        for (int h = 0; h < HOUSES; h++)
            picked += TeamTypeClass::Suggested_New_Team(Houses[h], false).Count();
    };
    auto reference = [&] { Weight_Sums(summed); };
    bench::Side_By_Side(state, double(HOUSES), ours, reference, "houses_per_s", 1.0);
    benchmark::DoNotOptimize(picked);
}
BENCHMARK(BM_SuggestedNewTeam)->Unit(benchmark::kMicrosecond);

// The least a draw by these rules asks of each trigger, beside the same sum: its team type's
// defence flag, the enabled, scope, skirmish and difficulty flags, owner, side, tech level and
// condition kind read from the trigger, and its weight put into a distribution; no calls and no
// team tests. Its ratio is the floor under the goal above.
void BM_SuggestedNewTeam_Floor(benchmark::State& state) {
    bench::QuietStderr quiet;
    The_World();
    long long summed = 0;
    std::vector<std::pair<AITriggerTypeClass const*, int>> picks;
    picks.reserve(size_t(AITriggerTypes.Count()));
    auto ours = [&] {
        for (int h = 0; h < HOUSES; h++) {
            HouseClass const* const house = Houses[h];
            picks.clear();
            int total = 0;
            for (int i = 0; i < AITriggerTypes.Count(); i++) {
                AITriggerTypeClass const* trigger = AITriggerTypes[i];
                if (trigger->FirstTeamType == nullptr || trigger->FirstTeamType->IsBaseDefense) continue;
                if (trigger->Scope == 1 && Scen->IgnoreGlobalAITriggers) continue;
                if (!trigger->IsEnabled || !(trigger->IsEasy | trigger->IsNormal | trigger->IsDifficult))
                    continue;
                if (trigger->OwnerKind == 0) continue;
                if (trigger->Side >= 1 && house->Side != trigger->Side - 1) continue;
                if (trigger->TechLevel > house->Static.TechLevel || trigger->ConditionType != -1) continue;
                int const weight = int(trigger->Weight);
                total += weight;
                picks.emplace_back(trigger, total);
            }
            summed += total + int(picks.size());
        }
        benchmark::DoNotOptimize(summed);
    };
    auto reference = [&] { Weight_Sums(summed); };
    bench::Side_By_Side(state, double(HOUSES), ours, reference, "houses_per_s", 1.0);
}
BENCHMARK(BM_SuggestedNewTeam_Floor)->Unit(benchmark::kMicrosecond);

void BM_Pick_Building_With_Property(benchmark::State& state) {
    bench::QuietStderr quiet;
    The_World();
    enum { BUILDINGS = 1000 };
    static BuildingTypeClass* type = new BuildingTypeClass("BENCHPOST");
    static UnitClass* seeker = [] {
        UnitClass* unit = new UnitClass(new UnitTypeClass("BENCHSEEKER"), Houses[0]);
        unit->Location = Coord(64 * 256, 64 * 256, 0);
        return unit;
    }();
    static std::vector<Coord> spots;
    if (spots.empty()) {
        for (int i = 0; i < BUILDINGS; i++) {
            BuildingClass* building = new BuildingClass(type, Houses[1 + i % (HOUSES - 1)]);
            building->Location = Coord((i * 7919) % 32768, (i * 104729) % 32768, (i % 5) * 104);
            spots.push_back(building->Location);
        }
    }
    long long picked = 0;
    long long summed = 0;
    auto ours = [&] {
        picked += Pick_Building_With_Property(type, Houses[1], seeker, PROPERTY_NEAREST, false) != nullptr;
    };
    auto reference = [&] {
        Coord const from = seeker->Location;
        int best = -1;
        for (Coord const& at : spots) {
            int64_t const dx = int64_t(at.X) - from.X, dy = int64_t(at.Y) - from.Y,
                          dz = int64_t(at.Z) - from.Z;
            int const value =
                fastmath::Trunc32(fastmath::sqrt(double(dx * dx + dy * dy + dz * dz))) ^ 0x7FFFFFFF;
            if (value > best) best = value;
        }
        summed += best;
        benchmark::DoNotOptimize(summed);
    };
    bench::Side_By_Side(state, double(BUILDINGS), ours, reference, "buildings_per_s", 1.0);
    benchmark::DoNotOptimize(picked);
}
BENCHMARK(BM_Pick_Building_With_Property)->Unit(benchmark::kMicrosecond);

void BM_Team_Gather_Cell(benchmark::State& state) {
    enum { PAIRS = 10000, SAFE = 8 };
    static std::vector<Coord> from, towards;
    if (from.empty()) {
        Random2Class draw(0x6a7e);
        for (int i = 0; i < PAIRS; i++) {
            from.push_back(Coord(draw(0, 60000), draw(0, 60000), 0));
            towards.push_back(Coord(draw(0, 60000), draw(0, 60000), 0));
        }
    }
    long long ours_sum = 0;
    long long reference_sum = 0;
    auto ours = [&] {
        for (int i = 0; i < PAIRS; i++) {
            Cell const cell = Team_Gather_Cell(from[i], Team_Gather_Direction(from[i], towards[i]), SAFE);
            ours_sum += cell.X + cell.Y;
        }
        benchmark::DoNotOptimize(ours_sum);
    };
    auto reference = [&] {
        double const pi = 3.141592653589793;
        for (int i = 0; i < PAIRS; i++) {
            Coord const& a = from[i];
            Coord const& b = towards[i];
            double const theta = std::atan2(double(a.Y) - b.Y, double(b.X) - a.X);
            unsigned const d = unsigned(int((theta - pi / 2.0) * (-65534.0 / (2.0 * pi)))) & 0xFFFFu;
            double const phi = (short(d) - 16383) * (-2.0 * pi / 65534.0);
            int const x = int(double(a.X) + std::cos(phi) * (SAFE * 256.0));
            int const y = int(double(a.Y) - std::sin(phi) * (SAFE * 256.0));
            reference_sum += x / 256 + y / 256;
        }
        benchmark::DoNotOptimize(reference_sum);
    };
    bench::Side_By_Side(state, double(PAIRS), ours, reference, "pairs_per_s", 1.0);
}
BENCHMARK(BM_Team_Gather_Cell)->Unit(benchmark::kMicrosecond);

constexpr int TEAMS = 200;
constexpr int MEMBERS = 10;

struct TeamsOnMap {
    TeamsOnMap() {
        if (Rule == nullptr) Rule = new RulesClass;
        // Each team stands in a block of 3 x 4 cells: a stray of 4 cells holds it together, so the
        // teams run their step instead of gathering for ever (nothing moves the members here).
        Rule->Stray = Rule->RelaxedStray = 1024;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x7EA3);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        GameActive = true;
        ScenarioInit = 0;
        // Passable ground everywhere: without it no vehicle can be put down, and the teams would
        // recruit nobody.
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
        }
        Register_Track_Locomotors(&Cookie, &ShipCookie);
        Type = new UnitTypeClass("BTEAMER");
        Type->Strength = 100;
        Type->Locomotor = LocomotionClass::CLSIDs::Drive;
        Type->SpeedType = SPEED_TRACK;
        House = new HouseClass(nullptr);
        TaskForceClass* force = new TaskForceClass("BTEAMFORCE");
        force->Members[0] = EnlistedMemberClass(MEMBERS, Type);
        force->Count = 1;
        ScriptTypeClass* script = new ScriptTypeClass("BTEAMSCRIPT");
        // A step that never ends: the script turn runs on every tick.
        for (int i = 0; i < 4; i++) script->Add_Mission(2, 0);
        TeamTypeClass* type = new TeamTypeClass("BTEAM");
        type->TaskForce = force;
        type->Script = script;
        for (int t = 0; t < TEAMS; t++) {
            TeamClass* team = new TeamClass(type, House, nullptr);
            int const bx = 8 + (t % 20) * 6, by = 8 + (t / 20) * 11;
            for (int m = 0; m < MEMBERS; m++) {
                UnitClass* unit = new UnitClass(Type, House);
                unit->Unlimbo(Coord((bx + m % 3) * 256 + 128, (by + m / 3) * 256 + 128, 0),
                              DirType{16384, 0});
                unit->RecruitableA = unit->RecruitableB = true;
                team->AddMember(unit, false);
                All.push_back(unit);
            }
            // A team that recruited nobody would make the ratio say nothing.
            if (team->Total != MEMBERS) std::abort();
            Teams_.push_back(team);
        }
        // Into action, the script begun.
        for (int f = 0; f < 3; f++)
            for (TeamClass* team : Teams_) team->AI();
    }
    UnitTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    std::vector<UnitClass*> All;
    std::vector<TeamClass*> Teams_;
    DWORD Cookie = 0;
    DWORD ShipCookie = 0;
};

void BM_TeamAI(benchmark::State& state) {
    bench::QuietStderr quiet;
    static TeamsOnMap world;
    long long held = 0;
    auto ours = [&] {
        for (TeamClass* team : world.Teams_) team->AI();
    };
    auto reference = [&] {
        for (TeamClass* team : world.Teams_)
            for (FootClass* at = team->Member; at != nullptr; at = at->TeamNext)
                held += at->Mission_Timer_Value();
        benchmark::DoNotOptimize(held);
    };
    bench::Side_By_Side(state, double(TEAMS), ours, reference, "teams_per_s", 1.0);
    state.counters["live_teams"] = double(Teams.Count());
    int members = 0;
    for (TeamClass* team : world.Teams_)
        for (FootClass* at = team->Member; at != nullptr; at = at->TeamNext) members++;
    state.counters["members"] = double(members);
    int regrouping = 0;
    for (TeamClass* team : world.Teams_) regrouping += team->IsRegrouping || !team->IsInAction;
    state.counters["not_in_step"] = double(regrouping);
}
BENCHMARK(BM_TeamAI)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
