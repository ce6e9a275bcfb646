// Streams of the four planning events (planned orders, joins, commits and deletes) of two houses
// over eight tanks, with the ends of frames, the walk of committed plans and units dying between
// them. Each input plays in two worlds whose local players are the two houses: after every event
// the plans' invariants hold, and both worlds hold the same plans.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "input/planning.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "tests/engine/input/planning_check.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

constexpr int UNITS = 8;
// The plans are full long before: a longer stream plays no more of them.
constexpr int MOST_EVENTS = 4096;

struct World;
World& The_World();

struct World {
    World() {
        Make_Fuzz_Map();
        Rule = new RulesClass;
        std::atexit([] { Clear_Rules_World(); });
        Register_Track_Locomotors(&drive, &ship);
        std::atexit([] {
            World& world = The_World();
            CoRevokeClassObject(world.drive);
            if (world.ship != 0) CoRevokeClassObject(world.ship);
        });
        Tank = new UnitTypeClass("FZEVPLAN");
        Tank->Strength = 300;
        Tank->SpeedType = SPEED_TRACK;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        // Every tank may stand anywhere.
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
        }
    }
    UnitTypeClass* Tank;
    DWORD drive = 0;
    DWORD ship = 0;
};

World& The_World() {
    static World world;
    return world;
}

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

struct Reader {
    uint8_t const* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    int Next() { return at < size ? data[at++] : 0; }
};

// The cells the events name: a small patch in the middle of the map.
Cell Spot(int byte) {
    return Cell(20 + byte % 6, 20 + (byte / 6) % 6);
}

MissionType const Missions[] = {MISSION_MOVE,  MISSION_MOVE,        MISSION_ATTACK,  MISSION_GUARD_AREA,
                                MISSION_ENTER, MISSION_ATTACK_MOVE, MISSION_CAPTURE, MISSION_GUARD};

int House_Of(int byte) {
    int const pick = byte % 5;
    return pick < 2 ? 0 : pick < 4 ? 1 : -1;
}

TargetClass Reference(int byte, std::vector<UnitClass*> const& units) {
    switch (byte % 4) {
    case 0:
        return TargetClass();
    case 1: {
        UnitClass* const unit = units[size_t((byte / 4) % UNITS)];
        return unit != nullptr ? TargetClass(unit) : TargetClass(Spot(byte / 4));
    }
    default:
        return TargetClass(Spot(byte / 4));
    }
}

// The world's end of a frame: the taken steps flushed and executed, then the upkeep.
void End_Frame() {
    Planning_Flush_Events();
    while (DoList.Count > 0) {
        EventClass step = DoList[0];
        DoList.Next();
        step.Execute();
    }
    Planning_Update();
    Frame++;
}

// One input in one world; the pictures after every event are kept.
std::vector<unsigned long long> Play(uint8_t const* data, size_t size, int local) {
    World& world = The_World();
    Scen = new ScenarioClass;
    Scen->RandomNumber = Random2Class(0x91A7);
    GameActive = true;
    ScenarioInit = 0;
    Frame = 100;
    HouseClass* houses[2] = {new HouseClass(nullptr), new HouseClass(nullptr)};
    for (int h = 0; h < 2; h++) houses[h]->IsHuman = houses[h]->PlayerControl = h == local;
    PlayerPtr = houses[local];
    std::vector<UnitClass*> units;
    for (int i = 0; i < UNITS; i++) {
        units.push_back(new UnitClass(world.Tank, houses[i % 2]));
        Trap_Unless(units.back()->Unlimbo(Coord((18 + i) * 256 + 128, 30 * 256 + 128, 0), DirType{0, 0}));
        units.back()->Set_Mission(MISSION_GUARD);
    }
    // Each picture folded into a number: a long input's pictures would not fit in memory.
    std::vector<unsigned long long> pictures;
    Reader in{data, size};
    for (int played = 0; in.More() && played < MOST_EVENTS; played++) {
        int const op = in.Next();
        int const house = House_Of(in.Next());
        UnitClass* const unit = units[size_t(in.Next() % UNITS)];
        EventClass event;
        switch (op % 8) {
        case 0:
        case 1: {
            MissionType const mission = Missions[in.Next() % 8];
            TargetClass const target = Reference(in.Next(), units);
            TargetClass const dest = Reference(in.Next(), units);
            if (unit == nullptr) continue;
            event = EventClass(0, TargetClass(unit), mission, target, dest, TargetClass());
            event.EventData.MegaMission.IsPlanningEvent = 1;
            break;
        }
        case 2:
            if (unit == nullptr) continue;
            event = EventClass(0, EVENT_PLANCONNECT, TargetClass(unit), TargetClass(Spot(in.Next())));
            break;
        case 3:
            event = EventClass(0, EVENT_PLANCOMMIT);
            break;
        case 4:
            event = EventClass(0, EVENT_PLANNODEDELETE, TargetClass(Spot(in.Next())));
            break;
        case 5:
            if (unit != nullptr) unit->Next_Planning_Node();
            End_Frame();
            pictures.push_back(tv2test::Planning_Digest(units));
            continue;
        case 6:
            End_Frame();
            pictures.push_back(tv2test::Planning_Digest(units));
            continue;
        default:
            // A unit dies; the steps aimed at it go at the end of the frame.
            if (in.Next() % 4 == 0 && unit != nullptr) {
                for (UnitClass*& slot : units) {
                    if (slot == unit) slot = nullptr;
                }
                delete unit;
            }
            continue;
        }
        event.ID = static_cast<signed char>(house);
        event.Frame = Frame;
        event.Execute();
        Trap_Unless(tv2test::Planning_Broken().empty());
        Trap_Unless(tv2test::Planning_Counts_Broken().empty());
        pictures.push_back(tv2test::Planning_Digest(units));
    }
    End_Frame();
    Trap_Unless(tv2test::Planning_Broken().empty());
    pictures.push_back(tv2test::Planning_Digest(units));
    Planning_Reset_State();
    Trap_Unless(PlanningNodeClass::Array.Count() == 0 && PlanningTokenClass::Array.Count() == 0);
    for (UnitClass* unit : units) delete unit;
    OutList.Clear();
    DoList.Clear();
    PlayerPtr = nullptr;
    delete houses[0];
    delete houses[1];
    delete Scen;
    Scen = nullptr;
    GameActive = false;
    return pictures;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned long long> const remote = Play(data, size, 1);
    std::vector<unsigned long long> const local = Play(data, size, 0);
    Trap_Unless(remote == local);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    // A tank's three moves, a loop back to its first, a commit and its walk; a second tank joins,
    // a node is deleted, another house's and no house's events are refused.
    std::vector<uint8_t> const plans = {
        0, 0, 0, 0, 0, 2, 6, 0, 0, 0, 0, 0, 3, 6, 0, 0, 0, 0, 0, 4, 6, 0, 0, 2, 0, 0, 0, 2, 0, 0,  0,
        3, 0, 0, 5, 0, 0, 5, 0, 0, 5, 0, 0, 2, 0, 1, 0, 0, 0, 2, 4, 0, 0, 3, 0, 1, 0, 0, 0, 2, 14, 2,
        4, 0, 0, 3, 0, 4, 0, 2, 6, 0, 0, 7, 0, 2, 0, 6, 0, 0, 0, 0, 1, 4, 6, 0, 0, 0, 0, 0, 0, 0,  9};
    std::vector<uint8_t> twice = plans;
    twice.insert(twice.end(), plans.begin(), plans.end());
    return {plans, twice, {3, 0, 0}, {2, 4, 1, 0}};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // Every unit's plan filled with orders frame after frame, committed and walked.
    std::vector<uint8_t> fill;
    for (int step = 0; fill.size() < n; step++) {
        int const unit = step % UNITS;
        fill.insert(fill.end(), {0, uint8_t(unit % 2), uint8_t(unit), 0, 0, uint8_t(2 + 4 * (step % 36))});
        if (step % 5 == 4) fill.insert(fill.end(), {6, 0, 0});
        if (step % 23 == 22) fill.insert(fill.end(), {3, uint8_t(unit % 2), 0, 5, 0, uint8_t(unit)});
    }
    fill.resize(n);
    return {{"plans: every unit ordered frame after frame, committed and walked", fill}};
}
