// Three real machines on this one: processes of this suite, each with its own IPX socket on the
// loopback and no broadcast but to the peers it heard. A host opens a game; a guest finds it,
// joins and holds the host's options string byte for byte; a third machine is refused for
// each reason the host and a machine hosting nothing give, is seated, and is then removed by the
// host closing its slot: it hears why, and the first guest hears the new slots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/globals.h"
#include "foundation/version.h"
#include "frontend/buildinfo.h"
#include "frontend/options.h"
#include "game/init.h"
#include "lobby/lobby.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "lobby/netgameopt.h"
#include "lobby/netshare.h"
#include "lobby/netshare_rows.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/filexfer.h"
#include "session/session.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/engine/lobby/lobby_host_sockets.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/seeded_bytes.h"
#include "winport/core/paths.h"

namespace lobby_machines_test {
namespace {

using lobbywire::Read;
using lobbywire::Said;
using lobbywire::Wait_For;

// Set in a machine's process: the suite answers the game and player queries as the lobby's
// packet reader does.
bool Answering = false;
// The last slot-name list a machine heard from its host, as its narrow characters.
std::string Heard_Slots;

std::string Env(char const* name) {
    char const* value = std::getenv(name);
    return value != nullptr ? value : "";
}

IPXAddressClass Loopback(int port) {
    unsigned char const net[4] = {};
    unsigned char node[6] = {127, 0, 0, 1, (unsigned char)(port >> 8), (unsigned char)port};
    return IPXAddressClass(net, node);
}

void Say(std::string const& line) {
    std::printf("machine: %s\n", line.c_str());
    std::fflush(stdout);
}

struct Machine {
    Machine(char const* handle, bool host) : Ready(Net.Ready) {
        // The lobby's own start makes the placeholders; this machine starts only the network.
        Init_Lobby_Entries();
        Ipx.Set_Timing(8, 0xFFFFFFFFul, 600, true);
        std::strcpy(Session.Handle, handle);
        Session.UniqueID = unsigned(getpid());
        Session.ScenarioMaxPlayers = 3;
        LobbyObserverSlot = -1;
        RulesID = 11;
        ArtID = 22;
        AIID = 33;
        Session.LobbyIsHost = host ? 1 : 0;
        // In the lobby, as its dialogs hold it: the game's network call-back leaves the global
        // channel to the lobby's own reader.
        Session.InLobby = 1;
        Answering = true;
    }
    ~Machine() {
        Clear_Lobby_Lists();
        Init_Lobby_Entries();
        Fill_Slots();
        Answering = false;
        Session.InLobby = 0;
    }
    void Pump() {
        Net.Pump();
        _netresponse = 0;
        Get_Join_Responses();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Pumps until `done` holds or the seconds run out; true when it held.
    template <typename F> bool Until(F done, double seconds) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (done()) return true;
        }
        return false;
    }
    // Says who this is to a known machine, which answers with its presence: each is then the
    // other's peer, and the broadcasts reach it.
    void Meet(IPXAddressClass address) {
        GlobalPacketType hello;
        hello.Put(GlobalPacketType::COMMAND, NET_QUERY_PRESENCE);
        hello.Set_Name(Session.Handle);
        Send_Lobby_Packet(hello, false, &address);
    }
    void Join(int game, char const* name, int low, int high, int rules, bool observer) {
        GlobalPacketType p;
        p.Put(GlobalPacketType::COMMAND, NET_JOIN_REQUEST);
        p.Set_Name(name);
        p.Put(GlobalPacketType::COUNTRY, 2);
        p.Put(GlobalPacketType::COLOR, 5);
        p.Put(GlobalPacketType::MIN_VERSION, low);
        p.Put(GlobalPacketType::MAX_VERSION, high);
        p.Put(GlobalPacketType::RULES_ID, rules);
        p.Put(GlobalPacketType::AI_ID, AIID);
        p.Put(GlobalPacketType::ART_ID, ArtID);
        p.Put(GlobalPacketType::BUILD, Build_Number());
        p.Put(GlobalPacketType::OBSERVER, observer ? 1 : 0);
        CurGame = game;
        JoinState = 1;
        Send_Lobby_Packet(p, true, &Session.GameList[game]->Address);
    }
    lobbywire::Loopback_Net Net;
    bool Ready = false;
};

bool Stopped() {
    return access(Env("TV2_LOBBY_STOP").c_str(), F_OK) == 0;
}

bool Told_To_Remove() {
    return access(Env("TV2_LOBBY_REMOVE").c_str(), F_OK) == 0;
}

std::string Player_Names() {
    std::string names;
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        char narrow[32] = {};
        for (int k = 0; k < 20 && Session.LobbyPlayers[i]->Name[k] != 0; k++)
            narrow[k] = char(Session.LobbyPlayers[i]->Name[k]);
        names += std::string(i ? "," : "") + narrow;
    }
    return names;
}

void Set_Options() {
    Seed = 3261;
    Options.GameSpeed = 1;
    GameOptionsType& o = Session.Options;
    o.GameSpeed = 2;
    o.Credits = 12000;
    o.UnitCount = 9;
    o.Crates = true;
    std::u16string const description = u"Loopback Map";
    std::memcpy(o.ScenarioDescription, description.c_str(), (description.size() + 1) * 2);
    Session.ScenarioIsOfficial = false;
    Session.ScenarioFileLength = 4242;
    std::strcpy(Session.ScenarioFileName, "LOOP.MAP");
    std::strcpy(Session.ScenarioDigest, "DIG");
}

int Play_Host() {
    Machine m("Ann", true);
    if (!m.Ready) return 10;
    Set_Options();
    std::u16string const name = u"Ann";
    std::memcpy(Session.LobbyGameName, name.c_str(), 8);
    NodeNameType* self = new NodeNameType;
    std::memcpy(self->Name, name.c_str(), 8);
    self->Country = 1;
    self->Set_Color(3);
    Session.LobbyPlayers.Add(self);
    Reset_Slots();
    Seat_First_Player(0);
    Say("ready");
    bool said_two = false, removed = false;
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!Stopped() && std::chrono::steady_clock::now() < end) {
        m.Pump();
        PumpGameopts(false, false);
        if (!removed && Told_To_Remove()) {
            // The host's player sets the last guest's slot combo to Closed.
            Say("players " + Player_Names());
            NodeNameType const* last = Session.LobbyPlayers[Session.LobbyPlayers.Count() - 1];
            int slot = -1;
            for (int i = 0; i < LOBBY_SLOTS; i++)
                if (Slots[i] == last) slot = i;
            Change_Slot_Type(nullptr, Slot_Control_Id(slot), LobbyClosedEntry, 2);
            Say("closed " + std::to_string(slot));
            removed = true;
        }
        if (!said_two && Session.LobbyPlayers.Count() == 2) {
            char text[GAMEOPT_BUFFER] = {};
            Net2EncodeGameopt(text);
            Say(std::string("options ") + text);
            NodeNameType const* bob = Session.LobbyPlayers[1];
            int slot = -1;
            for (int i = 0; i < LOBBY_SLOTS; i++)
                if (Slots[i] == bob) slot = i;
            Say("seated " + std::to_string(slot) + " " + std::to_string(bob->Country) + " " +
                std::to_string(bob->Get_Color()));
            said_two = true;
        }
    }
    if (!removed) Say("players " + Player_Names());
    Say("left " + Player_Names());
    return 0;
}

int Play_Bob(int host_port) {
    Machine m("Bob", false);
    if (!m.Ready) return 20;
    m.Meet(Loopback(host_port));
    // The game list: the host's game appears.
    bool const listed = m.Until(
        [] {
            Send_Join_Queries(0, 0, 0, 0);
            return Session.GameList.Count() == 2;
        },
        30);
    if (!listed) return 21;
    char game[32] = {};
    for (int k = 0; k < 20 && Session.GameList[1]->Name[k] != 0; k++)
        game[k] = char(Session.GameList[1]->Name[k]);
    Say(std::string("listed ") + game);
    m.Join(1, "Bob", int(VerNum.Min_Version()), int(VerNum.Max_Version()), RulesID, false);
    if (!m.Until([] { return JoinState == 2; }, 30)) return 22;
    Say("accepted " + std::to_string(Session.Chosen_House()) + " " + std::to_string(Session.Chosen_Color()));
    // The host's options arrive once the host is among the players.
    if (!m.Until(
            [] {
                Send_Join_Queries(0, 0, 0, 0);
                return LastGameoptText[0] != 0;
            },
            30))
        return 23;
    Say(std::string("held ") + LastGameoptText);
    // A retried request gets no answer and no second entry.
    int const boxes = int(lobbywire::The_Wire().Boxes.size());
    GlobalPacketType again;
    again.Put(GlobalPacketType::COMMAND, NET_JOIN_REQUEST);
    again.Set_Name("Bob");
    again.Put(GlobalPacketType::MIN_VERSION, int(VerNum.Min_Version()));
    again.Put(GlobalPacketType::MAX_VERSION, int(VerNum.Max_Version()));
    again.Put(GlobalPacketType::RULES_ID, RulesID);
    again.Put(GlobalPacketType::AI_ID, AIID);
    again.Put(GlobalPacketType::ART_ID, ArtID);
    again.Put(GlobalPacketType::BUILD, Build_Number());
    Send_Lobby_Packet(again, true, &Session.HostAddress);
    m.Until([] { return false; }, 2);
    Say(std::string("repeat ") +
        (JoinState == 2 && int(lobbywire::The_Wire().Boxes.size()) == boxes ? "quiet" : "answered"));
    Say("bob-ready");
    while (!Stopped()) m.Pump();
    Say("last-slots " + Heard_Slots);
    Say("knows " + Player_Names());
    return 0;
}

int Play_Gus(int host_port, int bob_port) {
    Machine m("Gus", false);
    if (!m.Ready) return 30;
    m.Meet(Loopback(host_port));
    if (!m.Until(
            [] {
                Send_Join_Queries(0, 0, 0, 0);
                return Session.GameList.Count() == 2;
            },
            30))
        return 31;
    // A game entry for Bob's machine, which hosts nothing.
    GameEntryType* nothing = new GameEntryType;
    std::memcpy(nothing->Name, u"Bob", 8);
    nothing->Address = Loopback(bob_port);
    nothing->Open = 1;
    Session.GameList.Add(nothing);
    int const v = int(VerNum.Max_Version());
    struct Ask {
        char const* label;
        int game;
        char const* name;
        int low, high, rules;
        bool observer;
    } const asks[] = {
        {"taken", 1, "bob", v, v, RulesID, false},
        {"host", 1, "aNN", v, v, RulesID, false},
        {"older", 1, "Cid", 0x10000, 0x10000, RulesID, false},
        {"newer", 1, "Dee", 0x30000, 0x30000, RulesID, false},
        {"rules", 1, "Eve", v, v, RulesID + 1, false},
        {"observer", 1, "Obi", v, v, RulesID, true},
        {"nothing", 2, "Gus", v, v, RulesID, false},
    };
    for (Ask const& a : asks) {
        size_t const before = lobbywire::The_Wire().Boxes.size();
        m.Join(a.game, a.name, a.low, a.high, a.rules, a.observer);
        bool const answered = m.Until([&] { return lobbywire::The_Wire().Boxes.size() > before; }, 15);
        Say(std::string(a.label) + " " +
            (answered ? lobbywire::The_Wire().Boxes.back() : std::string("none")));
        JoinState = 0;
    }
    // The last free slot, then a full game.
    m.Join(1, "Gus", v, v, RulesID, false);
    bool const seated = m.Until([] { return JoinState == 2; }, 15);
    Say(std::string("seated ") + (seated ? "yes" : "no"));
    // Every slot is taken now: a further player is refused.
    size_t const before = lobbywire::The_Wire().Boxes.size();
    m.Join(1, "Fay", v, v, RulesID, false);
    bool const answered = m.Until([&] { return lobbywire::The_Wire().Boxes.size() > before; }, 15);
    Say(std::string("full ") + (answered ? lobbywire::The_Wire().Boxes.back() : std::string("none")));
    // The refused ask was this machine's own test of a full game: it is still seated as Gus.
    JoinState = 2;
    // The host closes this machine's slot: the removal comes as a refusal to a seated guest.
    size_t const lines = lobbywire::The_Wire().Lines.size(), boxes = lobbywire::The_Wire().Boxes.size();
    bool const out = m.Until([] { return JoinState == -1; }, 60);
    std::string line = "none";
    if (lobbywire::The_Wire().Lines.size() > lines) {
        std::u16string const& said = lobbywire::The_Wire().Lines[lines];
        line.assign(said.begin(), said.end());
    }
    Say(std::string("removed ") + (out ? "yes" : "no") + " " + line + " " +
        std::to_string(lobbywire::The_Wire().Boxes.size() - boxes) + " " + Player_Names());
    // Back in the game list, the machine stays on the network until its sign-offs are taken.
    Say(std::string("signed-off ") + (m.Until([] { return Ipx.Global_Num_Send() == 0; }, 30) ? "yes" : "no"));
    return 0;
}

// The generated map and (in the expansion) its picture, as the host's generator left them.
constexpr size_t GENERATED_MAP_BYTES = 23117;
constexpr size_t GENERATED_PICTURE_BYTES = 5021;
char const GENERATED_MAP[] = "RandMap.Sed";
char const GENERATED_PICTURE[] = "RandMap.img";

// FNV-1a, as the parent computes it over the host's bytes.
unsigned Generated_Digest(std::string const& bytes) {
    unsigned h = 2166136261u;
    for (char c : bytes) h = (h ^ (unsigned char)c) * 16777619u;
    return h;
}

std::string Kept_File(tv2test::GameTree const& tree, char const* name) {
    std::ifstream in(tree.write_dir() + "/" + name, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::to_string(bytes.size()) + " " + std::to_string(Generated_Digest(bytes));
}

// The host of a generated map: its options name the map, its start goes to the seated guest,
// and it sends the map (and the picture) to the guest that asks, as its start sequence does.
int Play_Generated_Host() {
    tv2test::GameTree tree;
    tree.data_file(GENERATED_MAP, tv2test::seeded_bytes(GENERATED_MAP_BYTES, 808));
    tree.data_file(GENERATED_PICTURE, tv2test::seeded_bytes(GENERATED_PICTURE_BYTES, 909));
    tv2port::paths_testing::forget_listings();
    Machine m("Ann", true);
    if (!m.Ready) return 40;
    lobbywire::The_Wire().Machine_Pump = [&m] { m.Net.Pump(); };
    Set_Options();
    Session.ScenarioIsOfficial = false;
    Session.ScenarioFileLength = int(GENERATED_MAP_BYTES);
    std::strcpy(Session.ScenarioFileName, GENERATED_MAP);
    std::strcpy(Session.ScenarioDigest, "RANDOM");
    std::u16string const name = u"Ann";
    std::memcpy(Session.LobbyGameName, name.c_str(), 8);
    NodeNameType* self = new NodeNameType;
    std::memcpy(self->Name, name.c_str(), 8);
    self->Country = 1;
    self->Set_Color(3);
    Session.LobbyPlayers.Add(self);
    Reset_Slots();
    Seat_First_Player(0);
    Say("ready");
    // The guest joins and hears the options; its acceptance is the host's cue to start.
    bool const accepted = m.Until(
        [] {
            PumpGameopts(false, false);
            return Session.LobbyPlayers.Count() == 2 && Session.LobbyPlayers[1]->Accepted != 0;
        },
        90);
    if (!accepted) return 41;
    IPXAddressClass guest = Session.LobbyPlayers[1]->Address;
    // The game's players from the lobby's, as the start sequence makes them before it sends.
    PregameSetup();
    GlobalPacketType start;
    start.Put(GlobalPacketType::COMMAND, NET_START_GAME);
    start.Set_Name(Session.Handle);
    start.Put(GlobalPacketType::PAYLOAD, 15);
    Send_Lobby_Packet(start, true, &guest);
    // The guest's answer, from its own address: a request for the map, or its readiness.
    int answer = -1;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         answer < 0 && std::chrono::steady_clock::now() < end;) {
        m.Net.Pump();
        unsigned char buffer[SessionClass::GLOBAL_PACKET_SIZE] = {};
        int length = 0;
        IPXAddressClass from;
        unsigned short product = 0;
        while (answer < 0 && Ipx.Get_Global_Message(buffer, length, from, product)) {
            int command = -1;
            if (length >= 4) std::memcpy(&command, buffer, 4);
            if (from == guest && (command == REQ_SCENARIO || command == READY_TO_GO)) answer = command;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Say(std::string("answer ") + (answer == REQ_SCENARIO  ? "request"
                                  : answer == READY_TO_GO ? "ready"
                                                          : "none"));
    if (answer != REQ_SCENARIO) return 42;
    Session.ScenarioRequesters[0] = 1;
    Session.ScenarioRequesterCount = 1;
    bool sent = Send_Remote_File(GENERATED_MAP, GAME_IPX, false, true);
#if TV2_EDITION_QM
    sent = Send_Remote_File(GENERATED_PICTURE, GAME_IPX, false, true) && sent;
#endif
    Say(std::string("sent ") + (sent ? "yes" : "no"));
    // The guest's last acknowledgements still come in.
    m.Until([] { return Stopped(); }, 60);
    lobbywire::The_Wire().Machine_Pump = nullptr;
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
    return sent ? 0 : 43;
}

// A guest that holds an older generated map of its own: it joins, accepts, and at the start
// fetches the host's, whatever its own copy is.
int Play_Generated_Guest(int host_port) {
    tv2test::GameTree tree;
    {
        std::ofstream old(tree.write_dir() + "/" + GENERATED_MAP, std::ios::binary);
        old << tv2test::seeded_bytes(GENERATED_MAP_BYTES, 1);
    }
    tv2port::paths_testing::forget_listings();
    Machine m("Bob", false);
    if (!m.Ready) return 50;
    lobbywire::The_Wire().Machine_Pump = [&m] { m.Net.Pump(); };
    m.Meet(Loopback(host_port));
    bool const listed = m.Until(
        [] {
            Send_Join_Queries(0, 0, 0, 0);
            return Session.GameList.Count() == 2;
        },
        30);
    if (!listed) return 51;
    m.Join(1, "Bob", int(VerNum.Min_Version()), int(VerNum.Max_Version()), RulesID, false);
    if (!m.Until([] { return JoinState == 2; }, 30)) return 52;
    if (!m.Until([] { return LastGameoptText[0] != 0; }, 30)) return 53;
    Say(std::string("map ") + Session.ScenarioFileName + " " + std::to_string(Session.ScenarioFileLength));
    Send_Host_Option("A1");
    _netresponse = 0;
    if (!m.Until([] { return JoinState == 3 && _netresponse == 1; }, 60)) return 54;
    bool const ready = Net2ReadyToGo();
    Say(std::string("fetched ") + (ready ? "yes" : "no") + " " + Kept_File(tree, GENERATED_MAP));
#if TV2_EDITION_QM
    Say(std::string("picture ") + Kept_File(tree, GENERATED_PICTURE));
#endif
    Say("guest-done");
    m.Until([] { return Stopped(); }, 60);
    lobbywire::The_Wire().Machine_Pump = nullptr;
    return ready ? 0 : 55;
}

// One machine's part, run in a process of its own by the case below.
TEST(LobbyMachine, DISABLED_Play) {
    std::string const role = Env("TV2_LOBBY_ROLE");
    int const base = std::atoi(Env("TV2_NATIVE_IPX_PORT").c_str());
    int result = 99;
    if (role == "host") result = Play_Host();
    if (role == "bob") result = Play_Bob(base);
    if (role == "gus") result = Play_Gus(base, base + 1);
    if (role == "generated-host") result = Play_Generated_Host();
    if (role == "generated-guest") result = Play_Generated_Guest(base);
    Say("end " + std::to_string(result));
    EXPECT_EQ(result, 0);
}

TEST(LobbyMachines, AGuestFindsTheGameIsSeatedAndHoldsTheHostsOptionsAndOthersAreRefusedWithTheirReasons) {
    int const base = lobbyhost::free_base();
    ASSERT_NE(base, 0);
    char folder[] = "/tmp/lobby_machinesXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string const dir = folder;
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    auto start = [&](char const* role) {
        std::map<std::string, std::string> const env = {
            {"TV2_NATIVE_IPX_PORT", std::to_string(base)},
            {"TV2_NATIVE_TEST_NO_BROADCAST", "1"},
            {"TV2_LOBBY_ROLE", role},
            {"TV2_LOBBY_STOP", dir + "/stop"},
            {"TV2_LOBBY_REMOVE", dir + "/remove"},
        };
        return tv2test::spawn_child(
            {self, "--gtest_filter=LobbyMachine.DISABLED_Play", "--gtest_also_run_disabled_tests"}, env,
            dir + "/" + role + ".out");
    };
    int const host = start("host");
    ASSERT_TRUE(Wait_For(dir + "/host.out", "ready", 30)) << Read(dir + "/host.out");
    int const bob = start("bob");
    bool const bob_ready = Wait_For(dir + "/bob.out", "bob-ready", 60);
    int gus = -1;
    if (bob_ready) {
        gus = start("gus");
        if (Wait_For(dir + "/gus.out", "full", 120)) std::ofstream(dir + "/remove") << "remove\n";
        tv2test::wait_child(gus, 120);
    }
    std::ofstream(dir + "/stop") << "stop\n";
    int host_status = -1, bob_status = -1;
    tv2test::wait_child(host, 30, &host_status);
    tv2test::wait_child(bob, 30, &bob_status);
    std::string const h = Read(dir + "/host.out"), b = Read(dir + "/bob.out");
    std::string const g = gus >= 0 ? Read(dir + "/gus.out") : "";
    ASSERT_TRUE(bob_ready) << h << b;
    EXPECT_EQ(Said(b, "listed"), "Ann");
    // Seated in the first free slot with the country and colour asked for.
    EXPECT_EQ(Said(h, "seated"), "1 2 5");
    EXPECT_EQ(Said(b, "accepted"), "2 5");
    // The options string the host wrote, byte for byte.
    std::string const sent = Said(h, "options");
    EXPECT_NE(sent.find("3261,1,2,12000,9,"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Loopback Map"), std::string::npos);
    EXPECT_NE(sent.find("Bob,"), std::string::npos);
    EXPECT_EQ(Said(b, "held"), sent);
    EXPECT_EQ(Said(b, "repeat"), "quiet");
    EXPECT_EQ(Said(g, "taken"), "TXT_NAME_MUSTBE_UNIQUE") << g;
    EXPECT_EQ(Said(g, "host"), "TXT_NAME_MUSTBE_UNIQUE");
    EXPECT_EQ(Said(g, "older"), "TXT_YOURGAME_OUTDATED");
    EXPECT_EQ(Said(g, "newer"), "TXT_DESTGAME_OUTDATED");
    EXPECT_EQ(Said(g, "rules"), "TXT_MISMATCH");
    EXPECT_EQ(Said(g, "observer"), "TXT_GAME_FULL");
    EXPECT_EQ(Said(g, "nothing"), "TXT_GAME_CANCELLED");
    EXPECT_EQ(Said(g, "seated"), "yes");
    EXPECT_EQ(Said(g, "full"), "TXT_GAME_FULL") << g;
    // One entry each for the host and the two seated guests: the retried request made none.
    EXPECT_EQ(Said(h, "players"), "Ann,Bob,Gus") << h;
    // Gus sat in slot 2; the host closed it: Gus hears the refusal of a seated guest (no box),
    // signs off and holds no players; Bob hears slot 2 Closed and loses Gus; the host keeps two.
    EXPECT_EQ(Said(h, "closed"), "2");
    EXPECT_EQ(Said(g, "removed"), "yes TXT_REQUEST_DENIED 0 ") << g;
    EXPECT_EQ(Said(b, "last-slots"), "Ann,Bob,@Closed@,@Open@,@Open@,@Open@,@Open@,@Open@,") << b;
    EXPECT_EQ(Said(g, "signed-off"), "yes");
    EXPECT_EQ(Said(b, "knows"), "Bob,Ann");
    EXPECT_EQ(Said(h, "left"), "Ann,Bob") << h << g;
    EXPECT_EQ(host_status, 0);
    EXPECT_EQ(bob_status, 0);
    std::system(("rm -rf " + dir).c_str());
}

// A game on a generated map: the guest has an older one of that name, asks for the host's at the
// start and holds it byte for byte (in the expansion its picture too).
TEST(LobbyMachines, AGuestFetchesTheHostsGeneratedMapAtTheStart) {
    int const base = lobbyhost::free_base();
    ASSERT_NE(base, 0);
    char folder[] = "/tmp/lobby_generatedXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string const dir = folder;
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    auto start = [&](char const* role) {
        std::map<std::string, std::string> const env = {
            {"TV2_NATIVE_IPX_PORT", std::to_string(base)},
            {"TV2_NATIVE_TEST_NO_BROADCAST", "1"},
            {"TV2_LOBBY_ROLE", role},
            {"TV2_LOBBY_STOP", dir + "/stop"},
            {"TV2_LOBBY_REMOVE", dir + "/remove"},
        };
        return tv2test::spawn_child(
            {self, "--gtest_filter=LobbyMachine.DISABLED_Play", "--gtest_also_run_disabled_tests"}, env,
            dir + "/" + role + ".out");
    };
    int const host = start("generated-host");
    ASSERT_TRUE(Wait_For(dir + "/generated-host.out", "ready", 30)) << Read(dir + "/generated-host.out");
    int const guest = start("generated-guest");
    bool const done = Wait_For(dir + "/generated-guest.out", "guest-done", 240);
    std::ofstream(dir + "/stop") << "stop\n";
    int host_status = -1, guest_status = -1;
    tv2test::wait_child(guest, 90, &guest_status);
    tv2test::wait_child(host, 90, &host_status);
    std::string const h = Read(dir + "/generated-host.out"), g = Read(dir + "/generated-guest.out");
    ASSERT_TRUE(done) << h << g;
    EXPECT_EQ(Said(g, "map"), std::string(GENERATED_MAP) + " " + std::to_string(GENERATED_MAP_BYTES)) << g;
    EXPECT_EQ(Said(h, "answer"), "request") << h;
    std::string const map = tv2test::seeded_bytes(GENERATED_MAP_BYTES, 808);
    EXPECT_EQ(Said(g, "fetched"),
              "yes " + std::to_string(GENERATED_MAP_BYTES) + " " + std::to_string(Generated_Digest(map)))
        << g << h;
#if TV2_EDITION_QM
    std::string const picture = tv2test::seeded_bytes(GENERATED_PICTURE_BYTES, 909);
    EXPECT_EQ(Said(g, "picture"),
              std::to_string(GENERATED_PICTURE_BYTES) + " " + std::to_string(Generated_Digest(picture)));
#endif
    EXPECT_EQ(Said(h, "sent"), "yes") << h;
    EXPECT_EQ(host_status, 0);
    EXPECT_EQ(guest_status, 0);
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
} // namespace lobby_machines_test

extern "C" {
bool __real__Z21Process_Global_PacketP16GlobalPacketTypeP15IPXAddressClass(GlobalPacketType*,
                                                                           IPXAddressClass*);
// The lobby's packet reader for the machines: a host answers game queries, every member of the
// named game answers player queries.
bool __wrap__Z21Process_Global_PacketP16GlobalPacketTypeP15IPXAddressClass(GlobalPacketType* packet,
                                                                           IPXAddressClass* from) {
    if (!lobby_machines_test::Answering)
        return __real__Z21Process_Global_PacketP16GlobalPacketTypeP15IPXAddressClass(packet, from);
    int const command = packet->Command();
    if (command == NET_SLOT_NAMES) {
        lobby_machines_test::Heard_Slots.clear();
        for (int i = GlobalPacketType::PAYLOAD; i + 1 < GlobalPacketType::SIZE; i += 2) {
            int const c = packet->Bytes[i] | packet->Bytes[i + 1] << 8;
            if (c == 0) break;
            lobby_machines_test::Heard_Slots += char(c);
        }
        return false;
    }
    if (command == NET_QUERY_GAMES) {
        if (Session.LobbyGameName[0] == 0 || !Lobby_Is_Host()) return true;
        GlobalPacketType answer;
        answer.Put(GlobalPacketType::COMMAND, NET_GAME_ANNOUNCE);
        answer.Set_Name(Session.Handle);
        answer.Bytes[GlobalPacketType::PAYLOAD] = 1;
        Send_Lobby_Packet(answer, true, from);
        return true;
    }
    if (command == NET_QUERY_PLAYERS) {
        char name[GlobalPacketType::NAME_SIZE];
        packet->Get_Name(name);
        WCHAR wide[NodeNameType::NAME_LENGTH + 1] = {};
        for (int i = 0; name[i] != 0; i++) wide[i] = WCHAR(name[i]);
        if (Session.LobbyGameName[0] == 0 ||
            Compute_Name_CRC_W(wide) != Compute_Name_CRC_W(Session.LobbyGameName) ||
            (JoinState < 2 && !Lobby_Is_Host()) || Session.LobbyPlayers.Count() == 0)
            return false;
        GlobalPacketType answer;
        answer.Put(GlobalPacketType::COMMAND, NET_PLAYER_ANNOUNCE);
        answer.Set_Name(Session.Handle);
        answer.Put(GlobalPacketType::COUNTRY, Session.LobbyPlayers[0]->Country);
        answer.Put(GlobalPacketType::COLOR, Session.LobbyPlayers[0]->Get_Color());
        answer.Put(GlobalPacketType::GAME_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
        int slot = 0;
        for (int i = 0; i < LOBBY_SLOTS; i++)
            if (Slots[i] == Session.LobbyPlayers[0]) slot = i;
        answer.Put(GlobalPacketType::SLOT, slot);
        Send_Lobby_Packet(answer, true, from);
        if (Lobby_Is_Host()) PumpGameopts(true, true);
        return true;
    }
    return false;
}
}
