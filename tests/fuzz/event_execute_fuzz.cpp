// Streams of event records, as a recording or a peer delivers them, executed one after the other
// on a small game: two houses, their factories and tanks, a bomb on a tank. Whatever the records
// name, nothing reads past a list, no object is freed twice and the game's lists stay whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "map/cell.h"
#include "objects/factory.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/event_execute.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/core/os.h"

namespace {

// The saved game's second of notice passes at the first turn of its wait.
uint64_t Fake_Now = 1'000'000'000'000ull;
tv2port::os::Clock const Fake_Clock{[] { return Fake_Now; }, [](uint64_t) { Fake_Now += 2'000'000'000ull; },
                                    [] { Fake_Now += 16'666'667; }};

struct Types {
    Types() {
        Make_Fuzz_Map();
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
        Load_Demo_Rules();
        static DWORD drive = 0;
        static DWORD ship = 0;
        Register_Track_Locomotors(&drive, &ship);
        std::atexit([] {
            CoRevokeClassObject(drive);
            if (ship != 0) CoRevokeClassObject(ship);
            Clear_Rules_World();
        });
        Tank = new UnitTypeClass("FZTANK");
        Tank->Strength = 300;
        Tank->Cost = 500;
        Tank->Owner = -1;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Weap = BuildingTypeClass::Find_Or_Make("FZWEAP");
        Weap->Factory = RTTI_UNITTYPE;
        Weap->WeaponsFactory = true;
        Weap->Strength = 500;
        Weap->Owner = -1;
        Weap->PowerDrain = 20;
        Flash = new AnimTypeClass("FZFLASH");
        Rule->MoveFlash = Flash;
    }
    UnitTypeClass* Tank;
    BuildingTypeClass* Weap;
    AnimTypeClass* Flash;
};

Types& The_Types() {
    static Types types;
    return types;
}

BuildingClass* Stand(HouseClass* house, int x, int y) {
    BuildingClass* building = new BuildingClass(The_Types().Weap, house);
    building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
    building->IsInLimbo = false;
    building->HasBuildup = true;
    house->Buildings.Add(building);
    return building;
}

UnitClass* Drive_In(HouseClass* house, int x, int y) {
    UnitClass* unit = new UnitClass(The_Types().Tank, house);
    unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0});
    return unit;
}

// The same game for every input, numbered the same way: a fresh scenario hands out the same ids.
void Start_Game() {
    tv2port::os::set_clock(&Fake_Clock);
    Scen = new ScenarioClass;
    Scen->RandomNumber = Random2Class(0x1234);
    GameActive = true;
    ScenarioInit = 0;
    Frame = 100;
    Session.Type = GAME_NORMAL;
    HouseClass* own = new HouseClass(nullptr);
    own->IsHuman = own->IsPlayerControl = true;
    own->Balance = 5000;
    HouseClass* other = new HouseClass(nullptr);
    other->IsHuman = true;
    PlayerPtr = own;
    Stand(own, 30, 30);
    Stand(own, 36, 24);
    Stand(other, 40, 40);
    Drive_In(own, 32, 26);
    Drive_In(other, 34, 28);
    UnitClass* carrier = new UnitClass(The_Types().Tank, own);
    BombClass* bomb = new BombClass;
    bomb->Target = carrier;
    bomb->OwnerHouse = other;
    carrier->AttachedBomb = bomb;
    for (int house = 0; house < 2; house++) {
        NodeNameType* player = new NodeNameType;
        player->HouseIndex = house;
        Session.Players.Add(player);
    }
}

void End_Game() {
    Process_Deferred_Deletion();
    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
    while (Factories.Count() > 0) delete Factories[Factories.Count() - 1];
    while (Units.Count() > 0) delete Units[Units.Count() - 1];
    Process_Deferred_Deletion();
#if TV2_EDITION_QM
    BombListClass& bombs = BombListInstance;
#else
    BombListClass& bombs = BombList;
#endif
    while (bombs.Bombs.Count() > 0) delete bombs.Bombs[bombs.Bombs.Count() - 1];
    while (Houses.Count() > 0) delete Houses[0];
    PlayerPtr = nullptr;
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
    delete Scen;
    Scen = nullptr;
    OutList.Clear();
    SpecialDialog = 0;
    PlayerAborts = false;
    Options.GameSpeed = 0;
    Special.Set_Word(0);
    Session.MaxAhead = Session.MaxMaxAhead = 15;
    Session.FrameSendRate = 5;
    Session.DesiredFrameRate = 0;
    Session.LatencyFudge = 1;
    Session.RouterMasterID = Session.HostID = -1;
    Session.ExitFirstFrame = Session.ExitLastFrame = 0;
    Session.ExitHouse = -1;
    NewMaxAheadFrame1 = NewMaxAheadFrame2 = 0;
    GameActive = false;
}

std::vector<uint8_t> Bytes_Of(EventClass const& event) {
    uint8_t const* bytes = reinterpret_cast<uint8_t const*>(&event);
    return std::vector<uint8_t>(bytes, bytes + sizeof event);
}

// One record of each code as its sender makes it, naming the objects of the game above.
std::vector<uint8_t> Orders() {
    The_Types();
    Start_Game();
    BuildingClass* weap = Buildings[0];
    BuildingClass* power = Buildings[1];
    UnitClass* tank = Units[0];
    UnitClass* carrier = Units[2];
    std::vector<EventClass> events = {
        EventClass(0, EVENT_POWEROFF, TargetClass(power)),
        EventClass(0, EVENT_POWERON, TargetClass(power)),
        EventClass(0, EVENT_ALLY, 1),
        EventClass(0, TargetClass(tank), MISSION_MOVE, TargetClass(), TargetClass(Cell(36, 30)),
                   TargetClass()),
        EventClass(0, EVENT_IDLE, TargetClass(tank)),
        EventClass(0, EVENT_SCATTER, TargetClass(tank)),
        EventClass(0, EVENT_DEPLOY, TargetClass(tank)),
        EventClass(1, EVENT_DETONATE, TargetClass(carrier)),
        EventClass(0, EVENT_PRODUCE, RTTI_UNITTYPE, The_Types().Tank->Fetch_Heap_ID(), 0),
        EventClass(0, EVENT_SUSPEND, RTTI_UNITTYPE, The_Types().Tank->Fetch_Heap_ID(), 0),
        EventClass(0, EVENT_ABANDON, RTTI_UNITTYPE, -1, 0),
        EventClass(0, EVENT_PLACE, RTTI_UNITTYPE, -1, CELL_NONE),
        EventClass(0, EVENT_PRIMARY, TargetClass(weap)),
        EventClass(0, EVENT_REPAIR, TargetClass(weap)),
        EventClass(0, EVENT_ARCHIVE, TargetClass(weap), TargetClass(Cell(33, 30))),
        EventClass(0, AnimType(-1), HousesType(1), Coord(35 * 256, 36 * 256, 0)),
        EventClass(1, EVENT_GAMESPEED, 3),
        EventClass(1, EVENT_LATENCYFUDGE, 2),
        EventClass(0, EVENT_SELLCELL, Cell(31, 31)),
        EventClass(0, EVENT_SELL, TargetClass(weap)),
        EventClass(0, EVENT_SAVEGAME),
        EventClass(0, EVENT_OPTIONS),
        EventClass(0, EVENT_PAGEUSER),
        EventClass(0, EVENT_SAVEGAME),
        EventClass(1, EVENT_REMOVEPLAYER, 1),
        EventClass(0, EVENT_ABOUTTOEXIT),
        EventClass(0, EVENT_FALLBACKHOST, 1),
        EventClass(0, EVENT_DESTRUCT),
        EventClass(0, EVENT_ALLCHEER),
        EventClass(0, EVENT_EXIT),
    };
    EventClass timing(0, EVENT_TIMING);
    timing.EventData.Timing = {45, 30, 10};
    events.push_back(timing);
    EventClass process(1, EVENT_PROCESS_TIME);
    process.EventData.ProcessTime = 20;
    events.push_back(process);
    EventClass added(1, EVENT_ADDPLAYER);
    added.EventData.AddPlayer.Pointer = 0x1234567890ull;
    events.push_back(added);
    SpecialClass flags;
    flags.Set_Word(0x1000);
    events.push_back(EventClass(1, flags));
#if TV2_EDITION_QM
    events.push_back(EventClass(0, EVENT_ABANDON_ALL, RTTI_UNITTYPE, The_Types().Tank->Fetch_Heap_ID(), 0));
#endif
    std::vector<uint8_t> out;
    for (EventClass const& event : events) {
        std::vector<uint8_t> const bytes = Bytes_Of(event);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    End_Game();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    The_Types();
    Start_Game();
    size_t const record = sizeof(EventClass);
    for (size_t at = 0; at + record <= size; at += record) {
        EventClass event;
        std::memcpy(static_cast<void*>(&event), data + at, record);
        event.Execute();
        // A record of the stream may end the frame's scenario lists only through their owners.
        if (Anims.Count() < 0 || Buildings.Count() < 0 || Units.Count() < 0) __builtin_trap();
        if (Session.FrameSendRate <= 0) __builtin_trap();
    }
    End_Game();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<uint8_t> const orders = Orders();
    FuzzSeeds seeds = {orders};
    // Each order on its own, and the whole stream twice over.
    size_t const record = sizeof(EventClass);
    for (size_t at = 0; at + record <= orders.size(); at += record)
        seeds.emplace_back(orders.begin() + long(at), orders.begin() + long(at + record));
    std::vector<uint8_t> twice = orders;
    twice.insert(twice.end(), orders.begin(), orders.end());
    seeds.push_back(twice);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const orders = Orders();
    size_t const record = sizeof(EventClass);
    std::vector<uint8_t> const flash(orders.begin() + long(15 * record), orders.begin() + long(16 * record));
    std::vector<uint8_t> const produce(orders.begin() + long(8 * record), orders.begin() + long(9 * record));
    return {{"counts: the orders of every code as often as the bytes hold", repeated({}, orders, n)},
            {"counts: a move flash per record", repeated({}, flash, n)},
            {"counts: a production order per record", repeated({}, produce, n)}};
}
