// Arbitrary messages of every kind, of 250 bytes or shorter or longer, from the far end of a serial
// cable to an open host or guest lobby (the demo data's templates, the dummy video driver): the
// lobby keeps its texts terminated, the other player's colour and side in range and at most two
// players, and nothing faults. A clock that moves a tick at each reading lets every wait
// of the lobby end.
//
// Input: one byte (bit 0: the host's lobby, bit 1: the chosen map is the generated one), then
// messages, each a 16-bit length (low byte first) and its bytes.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/ownerdraw.h"
#include "frontend/skirmish.h"
#include "houses/houstype.h"
#include "lobby/mappreview.h"
#include "lobby/modemlobby.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "session/session.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "windows.h"
#include "winport/core/os.h"
#include "winport/user32/window.h"

#if defined(__SANITIZE_ADDRESS__)
#define TV2_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV2_LEAK_CHECKS 1
#endif
#endif

#ifndef TV2_FUZZ_SEED_WRITER
#ifdef TV2_LEAK_CHECKS
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
#endif

namespace serial_lobby_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

uint64_t Now = 1'000'000'000'000ull;
NullModemClass* Peer = nullptr;

// What the lobby sends is read away at once on a thread of its own, so that no write of the
// lobby's waits ever finds the cable full; the far end only talks.
void Drain_Cable(int fd) {
    std::thread([fd] {
        unsigned char bytes[4096];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && read(fd, bytes, sizeof bytes) < 0) usleep(1000);
        }
    }).detach();
}

void Peer_Step() {
    Peer->Service();
}

// The clock is read under the port's lock: the far end is served between messages instead.
uint64_t Read_Clock() {
    Now += 16'000'000;
    return Now;
}
void Sleep_Clock(uint64_t ns) {
    Now += ns;
}
void Yield_Clock() {}
tv2port::os::Clock const CLOCK{&Read_Clock, &Sleep_Clock, &Yield_Clock};

int Master = -1;
std::string Slave;

// The cable, the maps and the clock, made once; each input opens the program's end again.
void Set_Up_World() {
    static bool done = false;
    if (done) return;
    done = true;
#ifdef TV2_LEAK_CHECKS
    __lsan_disable();
#endif
    static tv2test::GameTree tree;
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    Trap_Unless(Master >= 0 && grantpt(Master) == 0 && unlockpt(Master) == 0);
    Slave = ptsname(Master);
    auto* theirs = new SerialLineClass;
    Trap_Unless(theirs->Adopt(Master, 19200));
    Peer = new NullModemClass(16, 16, 250, 0x1234);
    Trap_Unless(Peer->Init_On_Line(theirs) == 1);
    Drain_Cable(Master);
    static WCHAR const name[] = {'D', 'u', 'e', 'l', 0};
    Session.Scenarios.Add(new MultiMission("duel.map", name, "d1", false, nullptr, 2, 2));
    Session.Scenarios.Add(new MultiMission("RandMap.Sed", name, "No Digest", true, nullptr, 2, 4));
    tv2port::os::set_clock(&CLOCK);
#ifdef TV2_LEAK_CHECKS
    __lsan_enable();
#endif
}

bool Terminated(WCHAR const* text, int size) {
    for (int i = 0; i < size; i++)
        if (text[i] == 0) return true;
    return false;
}

template <class Lobby> void Check(Lobby const& lobby) {
    Trap_Unless(Terminated(lobby.OtherName, 20));
    Trap_Unless(lobby.OtherColor >= -1 && lobby.OtherColor < 8);
    Trap_Unless(lobby.OtherHouse == -1 || lobby.OtherHouse == -2 ||
                (lobby.OtherHouse >= 0 && lobby.OtherHouse < HouseTypes.Count()));
    Trap_Unless(Session.Players.Count() <= 2);
    Trap_Unless(Terminated(Session.Options.ScenarioDescription, GameOptionsType::DESCRIPTION_LENGTH));
    Trap_Unless(std::memchr(Session.ScenarioFileName, 0, sizeof Session.ScenarioFileName) != nullptr);
    Trap_Unless(std::memchr(Session.ScenarioDigest, 0, sizeof Session.ScenarioDigest) != nullptr);
    Trap_Unless(Session.ColorIdx >= 0 && Session.ColorIdx < 8);
}

template <class Lobby>
void Run(Lobby& lobby, int dialog, DLGPROC procedure, uint8_t const* at, uint8_t const* end) {
    lobby.Window = OwnerDraw::Begin_Dialog(dialog, procedure, 0);
    Trap_Unless(lobby.Window != nullptr);
    tv2port_set_dialog_user(lobby.Window, reinterpret_cast<intptr_t>(&lobby));
    lobby.InitDialog();
    lobby.LastReceiveTime = int(TickCount);
    lobby.ReceiveTimeout = 1200;
    while (end - at >= 2 && lobby.Result < 0) {
        size_t const length = size_t(at[0] | at[1] << 8);
        at += 2;
        size_t const taken = length < size_t(end - at) ? length : size_t(end - at);
        // Longer than the link carries: read as it stands, then cut to what a frame holds.
        SerialPacketType read;
        read.Unpack(at, int(taken));
        Trap_Unless(read.Name[SerialPacketType::NAME_SIZE - 1] == 0);
        Trap_Unless(std::strlen(read.FileName) < SerialPacketType::FILENAME_SIZE);
        std::vector<unsigned char> message(at, at + taken);
        at += taken;
        if (message.size() > 250) message.resize(250);
        if (message.empty()) message.push_back(0);
        Peer->Send_Message(message.data(), int(message.size()), 0);
        Peer_Step();
        lobby.Send();
        if (lobby.Receive()) break;
        Check(lobby);
    }
    tv2port_set_dialog_user(lobby.Window, 0);
    OwnerDraw::End_Dialog(lobby.Window);
    lobby.Window = nullptr;
    Check(lobby);
}

} // namespace serial_lobby_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace serial_lobby_fuzz;
    if (size < 1) return 0;
    Set_Up_World();
    int const slave = ::open(Slave.c_str(), O_RDWR | O_NOCTTY);
    Trap_Unless(slave >= 0);
    auto* ours = new SerialLineClass;
    Trap_Unless(ours->Adopt(slave, 19200));
    Trap_Unless(NullModem.Init_On_Line(ours) == 1);
    Peer->Init_Send_Queue();
    Session.Type = GAME_NULL_MODEM;
    Session.Options = GameOptionsType{};
    Session.ColorIdx = 0;
    Session.PrefColor.Value = 2;
    std::strcpy(Session.Handle, "Fuzzer");
    tv2test::DialogResources resources;
    resources.dialogs = tv2demo::Demo_Dialog_Templates();
    // No modal box: every box answers at once.
    resources.dialogs.erase(206);
    bool const host = (data[0] & 1) != 0;
    Session.SerialPlayerID = host ? 1 : 2;
    if (host) {
        if ((data[0] & 2) != 0) {
            // The generated map chosen, so a preview request is answered.
            std::swap(Session.Scenarios[0], Session.Scenarios[1]);
        }
        ModemHost lobby{};
        Run(lobby, 241, Modem_Host_Dialog_Proc, data + 1, data + size);
        if ((data[0] & 2) != 0) std::swap(Session.Scenarios[0], Session.Scenarios[1]);
    } else {
        ModemGuest lobby{};
        Run(lobby, 242, Modem_Guest_Dialog_Proc, data + 1, data + size);
    }
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;
    NullModem.Shutdown();
    Session.Type = GAME_NORMAL;
    Session.Session_Busy = 0;
    Session.InLobby = 0;
    return 0;
}
#endif

namespace {

void Put32(std::vector<uint8_t>& m, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) m[at + size_t(i)] = uint8_t(value >> (8 * i));
}

std::vector<uint8_t> Message(uint32_t kind, uint8_t id) {
    std::vector<uint8_t> m(250, 0);
    Put32(m, 0, kind);
    std::memcpy(m.data() + 4, "Other", 5);
    m[24] = id;
    Put32(m, 30, 0x20000);
    Put32(m, 34, 0x20000);
    return m;
}

void Add(std::vector<uint8_t>& out, std::vector<uint8_t> const& m) {
    out.push_back(uint8_t(m.size()));
    out.push_back(uint8_t(m.size() >> 8));
    out.insert(out.end(), m.begin(), m.end());
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // Each side hears every kind once from the other (whose id is the other role).
    for (uint8_t first : {0, 1, 3}) {
        bool const host = (first & 1) != 0;
        uint8_t const other = host ? 2 : 1;
        std::vector<uint8_t> seed = {first};
        for (uint32_t kind : {105u, 101u, 104u, 116u, 119u, 106u, 117u, 108u, 110u, 102u}) {
            std::vector<uint8_t> m = Message(kind, other);
            if (kind == 101) {
                std::memcpy(m.data() + 163, "duel.map", 8);
                std::memcpy(m.data() + 176, "d1", 2);
            }
            if (kind == 104)
                for (size_t i = 25; i + 1 < 250; i += 2) m[i] = 'a';
            Add(seed, m);
        }
        seeds.push_back(seed);
    }
    // The guest hears the options, then go.
    std::vector<uint8_t> go = {0};
    Add(go, Message(101, 1));
    Add(go, Message(103, 1));
    seeds.push_back(go);
    // Short and long messages, and the own id echoed.
    std::vector<uint8_t> odd = {1};
    Add(odd, std::vector<uint8_t>{101, 0, 0});
    Add(odd, std::vector<uint8_t>(600, 0x7F));
    Add(odd, Message(105, 1));
    seeds.push_back(odd);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // Many chat lines: each is read within its message, however many come.
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<uint8_t> chat = Message(104, 2);
    for (size_t i = 25; i + 1 < 250; i += 2) chat[i] = 'z';
    std::vector<uint8_t> unit;
    Add(unit, chat);
    return {{"count: chat lines", fuzz_growth::repeated({1}, unit, n)}};
}
