// Datagrams from anyone to a host's and to a guest's lobby while its dialog is open (the demo
// templates), taken as the lobby's loop takes them: the dialog's messages, then the loop's network
// pass. Whatever arrives, the lists stay bounded and every value read is in its range, and the
// lobby keeps its loop: only the joined game's host can end a guest's (a start, its sign-off or a
// removal); nothing from the network ends a host's.
#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "frontend/ownerdraw.h"
#include "frontend/windlg.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg2.h"
#include "net/combuf.h"
#include "rules/rules.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/lobby_fuzz_world.h"
#include "winport/user32/window.h"

// The leak checker's switch, in a build with the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define TV2_FLOW_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV2_FLOW_LEAK_CHECKS 1
#endif
#endif

#ifdef TV2_FLOW_LEAK_CHECKS
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
#endif

namespace lobby_flow_fuzz {

using lobby_fuzz::Trap_Unless;

// The player of this world answers every box the lobby opens (a join's refusal) once the box has
// made its first pass, the lobby's own idle work included: a modal box would wait for ever
// otherwise. A box may open inside a box (the idle work takes datagrams), each answered.
bool (*BoxIdle)() = nullptr;
int BoxesOpen = 0;
bool Answer_After_One_Pass() {
    if (BoxIdle != nullptr) BoxIdle();
    return true;
}

// The demo rules, a map list and a mode with observers, made once: they live for the whole run.
void Set_Up_World() {
    static bool done = false;
    if (done) return;
    done = true;
#ifdef TV2_FLOW_LEAK_CHECKS
    __lsan_disable();
#endif
    static HXINIClass ini;
    std::string const text = fixtures::rules_demo(TV2_EDITION_QM != 0).rules.text();
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
    RuleINI = &ini;
    Rule = new RulesClass;
    Rule->Initialize(ini);
    // The maps' files give their starts (a missing one would stop the lobby at its message box).
    fuzz_folder();
    static tv2test::GameTree* const tree = new tv2test::GameTree(false, false);
    auto starts = [](int count) {
        std::string text = "[Waypoints]\n";
        for (int i = 0; i < count; i++) text += std::to_string(i) + "=" + std::to_string(20020 + i) + "\n";
        return text;
    };
    tree->data_file("FLFOUR.MAP", starts(4));
    tree->data_file("FLEIGHT.MAP", starts(8));
    tree->data_file("RandMap.Sed", "[RandomMap]\nNumPlayers=4\n");
    static WCHAR const name[] = {'M', 0};
    Session.Scenarios.Add(new MultiMission("FLFOUR.MAP", name, "No Digest", true, nullptr, 2, 4));
    Session.Scenarios.Add(new MultiMission("FLEIGHT.MAP", name, "No Digest", true, nullptr, 2, 8));
    Game_Modes().Add(new MultiplayerBattle("GUI:None", "GUI:None", "", "standard", true, 1));
    static tv2test::DialogResources resources;
    resources.dialogs = tv2demo::Demo_Dialog_Templates();
#ifdef TV2_FLOW_LEAK_CHECKS
    __lsan_enable();
#endif
}

// The lobby's dialog, as the loop opens it for the host's New or a guest's accepted join.
HWND Open(bool host) {
    if (host) {
        HWND const dialog = OwnerDraw::Begin_Dialog(LOBBY_HOST_DIALOG, MPlayer_Host_Dialog_Proc, 0);
        Trap_Unless(dialog != nullptr);
        GameoptWindow = dialog;
        OwnerDraw::Display_Dialog(dialog);
        return dialog;
    }
    Enter_Guest_Lobby();
    Trap_Unless(WS_Top_Window_ID() == LOBBY_GUEST_DIALOG);
    return WS_Top_Window();
}

// Hidden first: a visible dialog waits for its slide-out, which nothing here plays.
void Close_All() {
    while (HWND top = WS_Top_Window()) {
        ShowWindow(top, SW_HIDE);
        OwnerDraw::End_Dialog(top);
    }
    GameoptWindow = nullptr;
    Net2GameStarted = false;
    _netresponse = 0;
}

// The host's record, as the channel puts it on the wire after the magic (sender 0: node 1).
std::vector<uint8_t> Harvest(uint8_t from) {
    std::vector<uint8_t> out;
    CommBufferClass* const queue = Ipx.GlobalChannel->Queue;
    for (int i = 0; i < queue->Num_Send(); i++) {
        SendQueueType const* const entry = queue->Get_Send(i);
        int const length = entry->BufLen - 2;
        out.insert(out.end(), {0, from, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16)});
        out.insert(out.end(), entry->Buffer + 2, entry->Buffer + entry->BufLen);
    }
    Ipx.GlobalChannel->Init();
    return out;
}

GlobalPacketType Record(int command, char const* name) {
    GlobalPacketType p;
    p.Put(GlobalPacketType::COMMAND, command);
    p.Set_Name(name);
    return p;
}

GlobalPacketType Chat(char const* name, char16_t const* line) {
    GlobalPacketType p = Record(NET_CHAT, name);
    for (int i = 0; line[i] != 0 && i < GlobalPacketType::CHAT_CHARS - 1; i++) {
        p.Bytes[GlobalPacketType::CHAT + 2 * i] = uint8_t(line[i]);
        p.Bytes[GlobalPacketType::CHAT + 2 * i + 1] = uint8_t(line[i] >> 8);
    }
    p.Put(GlobalPacketType::CHAT_COLOR, 3);
    p.Put(GlobalPacketType::CHAT_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
    return p;
}

void Append(std::vector<uint8_t>& to, std::vector<uint8_t> const& part) {
    to.insert(to.end(), part.begin(), part.end());
}

FuzzSeeds Seeds() {
    FuzzSeeds seeds;
    // To the host: a new guest's join, a guest's choice and chat, its acceptance, its sign-off.
    lobby_fuzz::Lobby(true);
    std::vector<uint8_t> host{1};
    GlobalPacketType join = Record(NET_JOIN_REQUEST, "Cid");
    join.Put(GlobalPacketType::COUNTRY, 2);
    join.Put(GlobalPacketType::MIN_VERSION, 0x20000);
    join.Put(GlobalPacketType::MAX_VERSION, 0x20000);
    Send_Lobby_Packet(join, false, nullptr);
    Append(host, Harvest(2));
    GlobalPacketType choice = Record(NET_PLAYER_CHOICE, "Bob");
    choice.Set_Text(GlobalPacketType::TEXT, GlobalPacketType::TEXT_COLOR, "R3,1,2,0");
    Send_Lobby_Packet(choice, false, nullptr);
    GlobalPacketType accept = Record(NET_HOST_OPTIONS, "Bob");
    accept.Set_Text(GlobalPacketType::TEXT, GlobalPacketType::TEXT_COLOR, "A1");
    Send_Lobby_Packet(accept, false, nullptr);
    Send_Lobby_Packet(Chat("Bob", u"hello there"), false, nullptr);
    Send_Lobby_Packet(Record(NET_SIGN_OFF, "Bob"), false, nullptr);
    Append(host, Harvest(1));
    seeds.push_back(host);
    // To a guest: the host's options and slot names, a chat line, a reminder, then its start.
    lobby_fuzz::Lobby(false);
    std::vector<uint8_t> guest{0};
    Session.LobbyIsHost = 1;
    PumpGameopts(true, true);
    Send_Slot_Names();
    Session.LobbyIsHost = 0;
    Send_Lobby_Packet(Chat("Ann", u"welcome"), false, nullptr);
    Send_Start_Reminder();
    GlobalPacketType start = Record(NET_START_GAME, "Ann");
    start.Put(GlobalPacketType::PAYLOAD, 15);
    Send_Lobby_Packet(start, false, nullptr);
    Append(guest, Harvest(0));
    seeds.push_back(guest);
    // The same start from another guest's machine, then the host's sign-off.
    std::vector<uint8_t> forged{0};
    Send_Lobby_Packet(start, false, nullptr);
    Append(forged, Harvest(1));
    Send_Lobby_Packet(Record(NET_SIGN_OFF, "Ann"), false, nullptr);
    Append(forged, Harvest(0));
    seeds.push_back(forged);
    // The host removes the guest (a refusal once joined): no box, and the guest leaves its lobby.
    std::vector<uint8_t> removed{0};
    Send_Lobby_Packet(Record(NET_JOIN_REJECT, "Ann"), false, nullptr);
    Append(removed, Harvest(0));
    seeds.push_back(removed);
    lobby_fuzz::Leave();
    return seeds;
}

} // namespace lobby_flow_fuzz

extern "C" int __real__Z12ODMessageBoxPKDsiPFbvEb(WCHAR const* text, int type, bool (*idle)(), bool flag);
extern "C" int __wrap__Z12ODMessageBoxPKDsiPFbvEb(WCHAR const* text, int type, bool (*idle)(), bool flag) {
    using namespace lobby_flow_fuzz;
    // A refusal's box says something, in the one-button kind, and keeps the lobby answering.
    Trap_Unless(text != nullptr && text[0] != 0 && type == 0 && idle != nullptr);
    Trap_Unless(++BoxesOpen <= 64);
    bool (*const outer)() = BoxIdle;
    BoxIdle = idle;
    int const answer = __real__Z12ODMessageBoxPKDsiPFbvEb(text, type, Answer_After_One_Pass, flag);
    BoxIdle = outer;
    BoxesOpen--;
    // Closed by its idle routine: the answer of a box closed without a button.
    Trap_Unless(answer == 2);
    return answer;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lobby_flow_fuzz;
    if (size == 0) return 0;
    Set_Up_World();
    bool const host = (data[0] & 1) != 0;
    lobby_fuzz::Lobby(host);
    Session.GameMode = Game_Modes()[0];
    Session.Type = GAME_IPX;
    // As the lobby's loop holds them: the global channel is the lobby's, and a dialog's wait only
    // calls back.
    Session.InLobby = 1;
    Session.Session_Busy = 1;
    Net2GameStarted = false;
    Open(host);
    size_t at = 1;
    unsigned short const product = Lobby_Product_ID();
    for (int round = 0; round < 64; round++) {
        size_t const record = at;
        if (!lobby_fuzz::Wire().Cut(data, size, at, product)) break;
        Ipx.Service();
        Trap_Unless(!OwnerDraw::Dialog_Message_Handler());
        Lobby_Network_Pass();
        lobby_fuzz::Check();
        Ipx.GlobalChannel->Init();
        if (_netresponse == 0) {
            Trap_Unless(WS_Top_Window_ID() == (host ? LOBBY_HOST_DIALOG : LOBBY_GUEST_DIALOG));
            continue;
        }
        // The loop leaves: only for a guest, and only on what the host's own address sent.
        Trap_Unless(!host);
        Trap_Unless(data[record + 1] == 0);
        Trap_Unless(_netresponse == 2 || (_netresponse == 1 && (JoinState == 3 || JoinState == 4)));
        break;
    }
    Close_All();
    lobby_fuzz::Leave();
    Session.InLobby = 0;
    Session.Session_Busy = 0;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return lobby_flow_fuzz::Seeds();
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    FuzzSeeds const seeds = lobby_flow_fuzz::Seeds();
    // One datagram as long as the input, and the host's talk repeated to the limit.
    std::vector<uint8_t> one{0, 0, 3, 0xFF, 0xFF, 0x0F};
    one = repeated(one, {0x41}, n);
    return {{"sizes: one datagram longer than any the channel takes", one},
            {"counts: the seeds' records repeated to the limit", repeated(seeds[1], seeds[0], n)}};
}
