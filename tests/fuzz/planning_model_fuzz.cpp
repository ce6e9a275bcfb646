// Streams of plan operations over eight units of two houses: laying and joining nodes, sharing,
// popping, removing, cancelling, closing loops, rebuilding the queue and resetting. Whatever the
// order, the plans' invariants hold after every step and nothing is freed twice or left behind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "input/planning.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "tests/engine/input/planning_check.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

constexpr int UNITS = 8;

struct World {
    World() {
        Make_Fuzz_Map();
        Rule = new RulesClass;
        std::atexit([] { Clear_Rules_World(); });
        Tank = new UnitTypeClass("FZPLAN");
        Tank->Strength = 300;
    }
    UnitTypeClass* Tank;
};

World& The_World() {
    static World world;
    return world;
}

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

void Check() {
    Trap_Unless(tv2test::Planning_Broken().empty());
}

// The bytes of one input, read as far as they go (zeros after the end).
struct Reader {
    uint8_t const* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    int Next() { return at < size ? data[at++] : 0; }
};

PlanningTokenClass* Token(TechnoClass* techno) {
    return techno->Get_Planning_Token();
}

int Count_Of(TechnoClass* techno) {
    return Token(techno) != nullptr ? Token(techno)->Node_Count() : 0;
}

// A plan that was empty is counted as the order's machinery counts it.
void Count_In(TechnoClass* techno) {
    PlanningTokenClass::Technos.Add(techno);
    int const house = Planning_House(techno);
    if (house >= 0 && house < PLANNING_HOUSES) PlanningUnitCounts[house]++;
}

EventClass Order(TechnoClass* techno, int x, int y) {
    return EventClass(techno->House->ID, TargetClass(techno), MISSION_MOVE, TargetClass(),
                      TargetClass(Cell(x, y)), TargetClass());
}

void Step(Reader& in, std::vector<UnitClass*> const& units) {
    int const op = in.Next() % 9;
    UnitClass* const unit = units[size_t(in.Next() % UNITS)];
    int const count = Count_Of(unit);
    switch (op) {
    case 0: // a new node
    case 1: // joining a live node
    {
        int const spot = in.Next();
        // A full plan takes no more, and a looping one is closed.
        if (count >= PlanningTokenClass::MAX_NODES || (Token(unit) != nullptr && Token(unit)->LoopStart >= 0))
            break;
        PlanningNodeClass* node = nullptr;
        if (op == 1 && PlanningNodeClass::Array.Count() > 0) {
            node = PlanningNodeClass::Array[spot % PlanningNodeClass::Array.Count()];
            if (Token(unit) != nullptr && Token(unit)->Has_Node(node)) break;
        } else {
            node = new PlanningNodeClass(Frame++);
            Planning_Add_To_Nodes(node);
        }
        if (count == 0) Count_In(unit);
        node->Add_Member(unit, Order(unit, spot % 16, spot / 16));
        break;
    }
    case 2: { // sharing with a unit whose plan is empty
        UnitClass* const other = units[size_t(in.Next() % UNITS)];
        int const first = in.Next() % 17;
        int const n = in.Next() % 17;
        if (other == unit || Count_Of(other) != 0 || count == 0) break;
        if (Token(other) == nullptr) Planning_New_Token(other);
        Count_In(other);
        if (in.Next() % 2 == 0) {
            Token(unit)->Share_Range(other, first, n);
        } else {
            Token(unit)->Share_From(other, first);
        }
        if (Count_Of(other) == 0) Planning_Unlist_Techno(other);
        break;
    }
    case 3:
        if (count > 0) Token(unit)->Pop_Front();
        break;
    case 4: {
        int const index = in.Next();
        if (count == 0) break;
        Token(unit)->Remove_Node_At(index % count);
        // The caller that drops a plan's last node uncounts the unit.
        if (count == 1) Planning_Unlist_Techno(unit);
        break;
    }
    case 5:
        Planning_Cancel_Token(unit);
        break;
    case 6: { // a loop back to a node three or more from the end
        int const start = in.Next();
        if (count < 3) break;
        int const at = start % (count - 2);
        Token(unit)->Set_Loop(count - at, at);
        Planning_Queue_Node(Token(unit)->Nodes[at]);
        break;
    }
    case 7:
        if (PlanningNodeClass::Array.Count() > 0)
            Planning_Queue_Node(PlanningNodeClass::Array[in.Next() % PlanningNodeClass::Array.Count()]);
        Planning_Process_Queue();
        break;
    default:
        if (in.Next() % 16 == 0) Planning_Reset_State();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = The_World();
    Scen = new ScenarioClass;
    GameActive = true;
    Frame = 100;
    HouseClass* own = new HouseClass(nullptr);
    own->IsHuman = own->PlayerControl = true;
    HouseClass* other = new HouseClass(nullptr);
    PlayerPtr = own;
    std::vector<UnitClass*> units;
    for (int i = 0; i < UNITS; i++) units.push_back(new UnitClass(world.Tank, i < UNITS / 2 ? own : other));
    Reader in{data, size};
    while (in.More()) {
        Step(in, units);
        Check();
    }
    // A unit's end takes its share of every node with it.
    delete units[0];
    units.erase(units.begin());
    Check();
    Planning_Reset_State();
    Trap_Unless(PlanningNodeClass::Array.Count() == 0 && PlanningTokenClass::Array.Count() == 0);
    for (UnitClass* unit : units) delete unit;
    PlayerPtr = nullptr;
    delete own;
    delete other;
    delete Scen;
    Scen = nullptr;
    GameActive = false;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    // Three units laying rows, one joining and sharing, a loop, pops, removals and a rebuild.
    std::vector<uint8_t> const plans = {0, 0, 17, 0, 0, 34, 0, 0, 51, 0, 0,  68, 1, 1, 1, 2, 0,
                                        2, 0, 1,  0, 6, 0,  0, 7, 0,  0, 3,  0,  3, 2, 4, 1, 1,
                                        5, 1, 7,  0, 0, 8,  0, 0, 0,  4, 20, 3,  4, 7, 0, 0};
    std::vector<uint8_t> twice = plans;
    twice.insert(twice.end(), plans.begin(), plans.end());
    return {plans, twice, {0, 3, 9, 3, 3}, {6, 0, 0}};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // Each unit's plan filled to the cap and popped round its loop over and over.
    std::vector<uint8_t> fill;
    for (int unit = 0; unit < UNITS; unit++) {
        for (int i = 0; i < PlanningTokenClass::MAX_NODES; i++) {
            fill.insert(fill.end(), {0, uint8_t(unit), uint8_t(i * 16 + unit)});
        }
        fill.insert(fill.end(), {6, uint8_t(unit), 0});
    }
    std::vector<uint8_t> const churn = {3, 1, 7, 0, 0, 1, 2, 5, 4, 3, 2};
    return {{"counts: full looping plans popped and rebuilt", repeated(fill, churn, n)},
            {"counts: nodes laid and joined until every plan is full", repeated({}, {0, 1, 7, 1, 2, 9}, n)}};
}
