// Packets as another player's connection delivers them, every form the exchange reads (whole
// records, compressed items, frame syncs, the router's tables), one after the other into the
// receiver and then executed on a small game. Whatever a packet says, the reader stops at its
// length, no list overflows and no block is lost or freed twice.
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
#include "net/connmgr.h"
#include "session/event.h"
#include "session/event_packets.h"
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
    own->IsHuman = own->PlayerControl = true;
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

// The other house's player is the one connection.
class OnePeer : public ConnManClass {
public:
    bool Service() override { return true; }
    int Num_Connections() override { return 1; }
    int Connection_ID(int) override { return 1; }
    int Connection_Index(int id) override { return id == 1 ? 0 : -1; }
};

void Release_Blocks() {
    for (int i = 0; i < DoList.Count; i++) {
        EventClass const& event = DoList[i];
        if (event.Type != EVENT_ADDPLAYER || (event.IsExecuted & 1) != 0) continue;
        unsigned long long pointer;
        std::memcpy(&pointer, event.EventData.Raw, sizeof pointer);
        Release_Add_Player_Block(pointer);
    }
    DoList.Clear();
}

// One packet of each form as the other player's exchange makes it.
std::vector<std::vector<uint8_t>> Packets() {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> sync(FRAME_HEADER_LENGTH);
    Write_Frame_Header(sync.data(), EVENT_FRAMESYNC, 1, 115, 0, 0, 15);
    packets.push_back(sync);
    std::vector<uint8_t> packet(FRAME_HEADER_LENGTH);
    Write_Frame_Header(packet.data(), EVENT_FRAMEINFO, 1, 115, 0x1234, 3, 15);
    uint8_t const mega[] = {EVENT_MEGAMISSION,
                            3,
                            1,
                            0,
                            0,
                            0,
                            RTTI_UNIT,
                            MISSION_MOVE,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0x20,
                            0x00,
                            0x20,
                            0x00,
                            RTTI_CELL,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            2,
                            0,
                            0,
                            0,
                            RTTI_UNIT,
                            3,
                            0,
                            0,
                            0,
                            RTTI_UNIT};
    packet.insert(packet.end(), mega, mega + sizeof mega);
    uint8_t const reference[] = {
        EVENT_MEGAMISSION, 0, 1, 0, 0, 0, RTTI_UNIT, MISSION_MOVE, 0, 0, 0, 0, 0, 0, 0x21, 0x00, 0x20, 0x00,
        RTTI_CELL,         0, 0, 0, 0, 0, 0};
    packet.insert(packet.end(), reference, reference + sizeof reference);
    uint8_t const speed[] = {
        EVENT_GAMESPEED, 2, 0, 0, 0, EVENT_RESPONSE_TIME, 20, EVENT_ADDPLAYER, 3, 0, 0, 0, 'a', 'b', 'c',
        EVENT_EXIT};
    packet.insert(packet.end(), speed, speed + sizeof speed);
    packets.push_back(packet);
    std::vector<uint8_t> whole(3 * sizeof(EventClass), 0);
    EventClass header(1, EVENT_FRAMEINFO);
    header.Frame = 115;
    EventClass idle(1, EVENT_IDLE, TargetClass());
    idle.Frame = 115;
    EventClass added(1, EVENT_ADDPLAYER);
    added.Frame = 115;
    unsigned const length = 4;
    std::memcpy(added.EventData.Raw + 8, &length, sizeof length);
    std::memcpy(whole.data(), &header, sizeof header);
    std::memcpy(whole.data() + sizeof header, &idle, sizeof idle);
    std::memcpy(whole.data() + 2 * sizeof header, &added, sizeof added);
    whole.insert(whole.end(), {1, 2, 3, 4});
    packets.push_back(whole);
    std::vector<uint8_t> router(7 + 13 * 2, 0);
    router[0] = EVENT_MEGAFRAMEINFO;
    router[2] = 2;
    router[7 + 12] = 1;
    packets.push_back(router);
    std::vector<uint8_t> timing(7 + 8 * 2, 0);
    timing[0] = EVENT_PACKETTIMING;
    timing[2] = 2;
    timing[7] = 1;
    timing[8] = 1;
    packets.push_back(timing);
    return packets;
}

// The input: a byte of switches (bit 0 whole records, bit 1 through the router, bit 2 packets
// behind two-byte lengths rather than one packet), then the packet bytes.
void Feed(const uint8_t* data, size_t size) {
    if (size == 0) return;
    Session.CommProtocol = (data[0] & 1) != 0 ? 0 : 2;
    Session.ViaPacketRouter = (data[0] & 2) != 0 ? 1 : 0;
    bool const framed = (data[0] & 4) != 0;
    OnePeer peer;
    FrameSyncStruct their[7];
    Reset_Their_Frame_Syncs(their);
    Clear_Megamission_Caches();
    std::vector<char> packet;
    size_t at = 1;
    while (at < size) {
        size_t length = size - at;
        if (framed) {
            if (size - at < 2) break;
            length = size_t(data[at]) | size_t(data[at + 1]) << 8;
            at += 2;
            if (length > size - at) length = size - at;
        }
        // A buffer of the packet's own size, so that a read past it is seen.
        packet.assign(data + at, data + at + length);
        at += length;
        int const result =
            Process_Receive_Packet(&peer, packet.data(), 1, int(packet.size()), their, nullptr);
        if (result < 0 || result > 3) __builtin_trap();
        if (DoList.Count > DoList.SIZE) __builtin_trap();
    }
    // Everything received executes now, without the CRC check, on the one frame of this game.
    for (int i = 0; i < DoList.Count; i++) DoList[i].Frame = Frame;
    CDTimerClass<FrameTimerClass> skip(1 << 30);
    Execute_DoList(0, 0, &peer, &skip, their);
    Release_Blocks();
    Session.ViaPacketRouter = 0;
    Session.CommProtocol = 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    The_Types();
    Start_Game();
    Session.Type = GAME_IPX;
    Feed(data, size);
    Session.Type = GAME_NORMAL;
    End_Game();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::vector<uint8_t>> const packets = Packets();
    FuzzSeeds seeds;
    for (uint8_t mode = 0; mode < 8; mode++) {
        for (std::vector<uint8_t> const& packet : packets) {
            std::vector<uint8_t> seed = {mode};
            if ((mode & 4) != 0)
                seed.insert(seed.end(), {uint8_t(packet.size()), uint8_t(packet.size() >> 8)});
            seed.insert(seed.end(), packet.begin(), packet.end());
            seeds.push_back(seed);
        }
        std::vector<uint8_t> all = {uint8_t(mode | 4)};
        for (std::vector<uint8_t> const& packet : packets) {
            all.insert(all.end(), {uint8_t(packet.size()), uint8_t(packet.size() >> 8)});
            all.insert(all.end(), packet.begin(), packet.end());
        }
        seeds.push_back(all);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<std::vector<uint8_t>> const packets = Packets();
    std::vector<uint8_t> framed;
    framed.insert(framed.end(), {uint8_t(packets[1].size()), uint8_t(packets[1].size() >> 8)});
    framed.insert(framed.end(), packets[1].begin(), packets[1].end());
    // One packet whose items are all references to the cached list of three units.
    std::vector<uint8_t> head(packets[1].begin(), packets[1].begin() + FRAME_HEADER_LENGTH + 35);
    std::vector<uint8_t> reference(packets[1].begin() + FRAME_HEADER_LENGTH + 35,
                                   packets[1].begin() + FRAME_HEADER_LENGTH + 60);
    std::vector<uint8_t> prefix = {0};
    prefix.insert(prefix.end(), head.begin(), head.end());
    return {{"counts: compressed packets as often as the bytes hold", repeated({4}, framed, n)},
            {"counts: cache references in one packet", repeated(prefix, reference, n)}};
}
