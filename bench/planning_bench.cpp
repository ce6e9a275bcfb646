// The end-of-frame rebuild of 1,000 queued plan nodes of 4 members each, beside a plain loop that
// walks the same members, finds each one's previous node and compares the same order points (a
// first estimate: the rebuild costs at most 3 times the loop); and the end-of-frame upkeep over 128
// units' 16-node plans beside a loop resolving the same steps' targets (at most 3 times as well).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

constexpr int NODES = 1000;
constexpr int MEMBERS = 4;

// Groups of four tanks, each group sharing a chain of up to 16 nodes along a row of cells.
class PlanField {
public:
    PlanField() {
        Rule = new RulesClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 100, 100), false, 0, false);
        type = new UnitTypeClass("BENCHPLAN");
        house = new HouseClass(new HouseTypeClass("Benchland"));
        house->PlayerControl = true;
        PlayerPtr = house;
        int made = 0;
        for (int group = 0; made < NODES; group++) {
            std::vector<UnitClass*> crew;
            for (int m = 0; m < MEMBERS; m++) {
                crew.push_back(new UnitClass(type, house));
                tanks.push_back(crew.back());
            }
            for (int step = 0; step < PlanningTokenClass::MAX_NODES && made < NODES; step++, made++) {
                auto* node = new PlanningNodeClass(made);
                Planning_Add_To_Nodes(node);
                nodes.push_back(node);
                for (UnitClass* tank : crew) {
                    // Each member arrives from a cell of its own at the group's first node.
                    int const x = step == 0 ? 80 + int(tank - crew[0]) % 4 : 2 + step * 5;
                    node->Add_Member(tank, EventClass(0, TargetClass(tank), MISSION_MOVE, TargetClass(),
                                                      TargetClass(Cell(x, group % 100)), TargetClass()));
                }
            }
        }
    }
    ~PlanField() {
        Planning_Reset_State();
        for (UnitClass* tank : tanks) delete tank;
        PlayerPtr = nullptr;
        delete house;
        Map.Free_Cells();
    }
    PlanField(PlanField const&) = delete;
    PlanField& operator=(PlanField const&) = delete;

    // The plain loop: each member's previous node in its plan, and the first earlier member of the
    // same node whose origin is the same point.
    long Compare_Points() const {
        long same = 0;
        for (PlanningNodeClass const* node : nodes) {
            Coord origins[MEMBERS * 4];
            int found = 0;
            for (int m = 0; m < node->Members.Count(); m++) {
                TechnoClass const* const owner = node->Members[m]->Owner;
                PlanningTokenClass const* const token = owner->PlanningToken;
                int const index = token->Node_Index(node);
                if (index <= 0) continue;
                PlanningNodeClass const* const prev = token->Nodes[index - 1];
                PlanningMemberClass const* const member = prev->Get_Member(owner);
                Coord const origin = Planning_Event_Coord(*member->Event);
                int b = 0;
                while (b < found && !(origins[b] == origin)) b++;
                if (b == found && found < MEMBERS * 4) origins[found++] = origin;
                same += b;
            }
        }
        return same;
    }

    UnitTypeClass* type = nullptr;
    HouseClass* house = nullptr;
    std::vector<UnitClass*> tanks;
    std::vector<PlanningNodeClass*> nodes;
};

void BM_RebuildQueue(benchmark::State& state) {
    bench::QuietStderr quiet;
    PlanField field;
    long same = 0;
    bench::Side_By_Side(
        state, NODES,
        [&] {
            for (PlanningNodeClass* node : field.nodes) Planning_Queue_Node(node);
            Planning_Process_Queue();
        },
        [&] {
            same += field.Compare_Points();
            benchmark::DoNotOptimize(same);
        },
        "Mnodes");
    benchmark::DoNotOptimize(same);
}

BENCHMARK(BM_RebuildQueue)->Unit(benchmark::kMicrosecond);

constexpr int WALKERS = 128;

// 128 tanks, each with a plan of its own of 16 moves to cells of its row.
class PlanWalk {
public:
    PlanWalk() {
        Rule = new RulesClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 100, 100), false, 0, false);
        type = new UnitTypeClass("BENCHWALK");
        house = new HouseClass(new HouseTypeClass("Walkland"));
        house->PlayerControl = true;
        PlayerPtr = house;
        for (int t = 0; t < WALKERS; t++) {
            tanks.push_back(new UnitClass(type, house));
            for (int step = 0; step < PlanningTokenClass::MAX_NODES; step++) {
                auto* node = new PlanningNodeClass(t * PlanningTokenClass::MAX_NODES + step);
                Planning_Add_To_Nodes(node);
                node->Add_Member(tanks.back(),
                                 EventClass(0, TargetClass(tanks.back()), MISSION_MOVE, TargetClass(),
                                            TargetClass(Cell(30 + step, 20 + t % 60)), TargetClass()));
            }
        }
    }
    ~PlanWalk() {
        Planning_Reset_State();
        for (UnitClass* tank : tanks) delete tank;
        PlayerPtr = nullptr;
        delete house;
        Map.Free_Cells();
    }
    PlanWalk(PlanWalk const&) = delete;
    PlanWalk& operator=(PlanWalk const&) = delete;

    // The plain loop: every step's order, its target or destination resolved.
    long Resolve_Steps() const {
        long found = 0;
        for (UnitClass const* tank : tanks) {
            PlanningTokenClass const* const token = tank->PlanningToken;
            for (int j = token->Node_Count() - 1; j >= 0; j--) {
                EventClass const* const event = token->Nodes[j]->Get_Member(tank)->Event;
                EventClass::MegaMissionData const& mega = event->EventData.MegaMission;
                EventTarget const& aim = mega.Target.Kind != 0 ? mega.Target : mega.Dest;
                found += aim.As_Target().As_Abstract() != nullptr;
            }
        }
        return found;
    }

    UnitTypeClass* type = nullptr;
    HouseClass* house = nullptr;
    std::vector<UnitClass*> tanks;
};

void BM_PlanUpkeep(benchmark::State& state) {
    bench::QuietStderr quiet;
    PlanWalk walk;
    long found = 0;
    bench::Side_By_Side(
        state, WALKERS * PlanningTokenClass::MAX_NODES, [&] { Planning_Update(); },
        [&] {
            found += walk.Resolve_Steps();
            benchmark::DoNotOptimize(found);
        },
        "Msteps");
    // Every step still points at its cell: nothing was dropped.
    if (PlanningNodeClass::Array.Count() != WALKERS * PlanningTokenClass::MAX_NODES)
        state.SkipWithError("dropped");
}

BENCHMARK(BM_PlanUpkeep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
