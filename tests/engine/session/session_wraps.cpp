// The lock-step suites' view of the calls the event lists make into later parts: each is recorded
// in place of its effect.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/vanquel.h"
#include "net/ipxaddr.h"
#include "session/session.h"
#include "session/event.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"

// Replaces functions at link time through the linker's --wrap option, which sends a call to the
// __wrap_ name and keeps the original under __real_. Each replacement records the call in Seen or
// answers from it, and several look there for a switch that lets the original run. A suite sets
// switches and answers first, drives the session code, then reads the records, which stand in call
// order. The label functions supply the string table.
SessionCalls Seen;

// Assigning a fresh object puts back switches and answers as well as records, so RealSync, Master,
// NewHost or CallBackPump must be set after this call.
void SessionCalls::Reset() {
    *this = SessionCalls{};
}

void Load_Labels(tv2test::GameTree const& tree) {
    EXPECT_TRUE(tv2test::load_game_strings(
        tree, tv2test::simple_csf({"TXT_OUT_OF_SYNC", "TXT_QUEUE_FULL", "TXT_SAVING_GAME", "TXT_NONE",
                                   "TXT_MULTIPLAYER_GAME", "TXT_SYSTEM_NOT_RESPONDING",
                                   "TXT_SCENARIOS_DO_NOT_MATCH", "TXT_CONNECTION_LOST", "TXT_LEFT_GAME",
                                   "TXT_JUST_YOU_AND_ME"})));
}

void Unload_Labels() {
    StringTable::Unload();
    FoundationFiles = nullptr;
}

extern "C" {

// What follows __real_ and __wrap_ is the mangled C++ name, parameter types included:
// iP10EventClass is an int and an EventClass pointer. When a signature changes, these names must
// change with it; extern "C" keeps them from being mangled again.
int __real__Z10Print_CRCsP10EventClass(EventClass* event);
int __real__Z15Write_Sync_FileiP10EventClass(int slot, EventClass* event);
void __real__Z18Capture_Sync_Stateij(int slot, unsigned value);

// Execute is a member function, so its object arrives as the first plain argument. No switch runs
// the original here.
void __wrap__ZN10EventClass7ExecuteEv(EventClass* event) {
    int first = 0;
    static_assert(sizeof first <= sizeof event->EventData.Raw, "a payload word");
    __builtin_memcpy(&first, event->EventData.Raw, sizeof first);
    Seen.Executed.push_back({event->Type, first});
}

// The report says so on standard error too, for the suites that only see the program's end.
int __wrap__Z10Print_CRCsP10EventClass(EventClass* event) {
    if (Seen.RealSync) return __real__Z10Print_CRCsP10EventClass(event);
    Seen.CrcReports++;
    std::fprintf(stderr, "crc report\n");
    return 0;
}

int __wrap__Z15Write_Sync_FileiP10EventClass(int slot, EventClass* event) {
    if (Seen.RealSync) return __real__Z15Write_Sync_FileiP10EventClass(slot, event);
    Seen.SyncFiles.push_back(slot);
    std::fprintf(stderr, "sync file %d\n", slot);
    return 0;
}

void __wrap__Z18Capture_Sync_Stateij(int slot, unsigned value) {
    if (Seen.RealSync) return __real__Z18Capture_Sync_Stateij(slot, value);
    Seen.Captures.push_back({slot, value});
}

void __wrap__Z24Spread_Units_Around_Cellii(int start, int count) {
    Seen.Spreads.push_back({start, count});
}

void __wrap__Z22Send_Statistics_Packetb(bool) {
    Seen.StatisticsPackets++;
    // Set although no packet goes out, so code that tests the flag afterwards goes on as after a
    // real send.
    GameStatisticsPacketSent = true;
}

bool __wrap__ZN12SessionClass11Am_I_MasterEv(void*) {
    return Seen.Master;
}

int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* message, WCHAR const*, WCHAR const*,
                                                    WCHAR const*, bool) {
    std::string text;
    for (; message != nullptr && *message != 0; message++) text += char(*message);
    Seen.Messages.push_back(text);
    return 0;
}

} // extern "C"

namespace {

// Each unit keeps its low byte alone: 0x0141 would come out as 0x41, an A. Plain ASCII passes
// unchanged, and null gives an empty string.
std::string Wrapped_Text(WCHAR const* text) {
    std::string out;
    for (; text != nullptr && *text != 0; text++) out += char(*text);
    return out;
}

std::string Wrapped_Address(char const* who, int index, IPXAddressClass const& address) {
    // The longest text is 46 characters: the word connection, an eleven-character index and six
    // three-digit bytes with their separators. A short one reads router 2 1.2.3.4.5.6.
    char text[64];
    unsigned char const* const a = address.Node;
    std::snprintf(text, sizeof text, "%s %d %u.%u.%u.%u.%u.%u", who, index, a[0], a[1], a[2], a[3], a[4],
                  a[5]);
    return text;
}

} // namespace

extern "C" {

int __wrap__ZN14OwnerTalkClass13Update_MasterEv(void*) {
    // Sampled during the call, because the caller may change the flag before a suite can look.
    Seen.HostChangingSeen = Session.HostChanging != 0;
    return Seen.NewHost;
}

void __wrap__ZN14OwnerTalkClass18Send_Remove_PlayerEi(void*, int index) {
    Seen.RemovedPlayers.push_back(index);
}

void __wrap__ZN14OwnerTalkClass16Send_Player_ListEv(void*) {
    Seen.PlayerLists++;
}

void __wrap__ZN14OwnerTalkClass11Set_AddressEiRK15IPXAddressClass(void*, int index,
                                                                  IPXAddressClass const& address) {
    // Router, connection and lobby addresses share one list, which keeps their relative order; the
    // first word tells them apart.
    Seen.Addresses.push_back(Wrapped_Address("router", index, address));
}

void __wrap__ZN15IPXManagerClass22Set_Connection_AddressEiRK15IPXAddressClass(
    void*, int index, IPXAddressClass const& address) {
    Seen.Addresses.push_back(Wrapped_Address("connection", index, address));
}

void __wrap__ZN15IPXManagerClass17Set_Lobby_AddressERK15IPXAddressClass(void*,
                                                                        IPXAddressClass const& address) {
    Seen.Addresses.push_back(Wrapped_Address("lobby", -1, address));
}

unsigned __real__Z20Disk_Space_Availablev();
unsigned __wrap__Z20Disk_Space_Availablev() {
    // Zero means no figure was set and asks the real disk, so the smallest amount a suite can
    // impose is 1.
    return Seen.DiskSpace != 0 ? Seen.DiskSpace : __real__Z20Disk_Space_Availablev();
}

void __real__Z9Call_Backv();
void __wrap__Z9Call_Backv() {
    // Counted first, so a pump that reads CallBacks sees the current call included. A pump takes
    // precedence over RealCallBack; with neither, the call just returns.
    Seen.CallBacks++;
    if (Seen.CallBackPump != nullptr) {
        Seen.CallBackPump();
    } else if (Seen.RealCallBack) {
        __real__Z9Call_Backv();
    }
}

bool __real__ZN15IPXManagerClass27Send_Global_Message_To_NameEPKvibPKc(void*, void const*, int, bool,
                                                                       char const*);
bool __wrap__ZN15IPXManagerClass27Send_Global_Message_To_NameEPKvibPKc(void* manager, void const* buffer,
                                                                       int length, bool ack,
                                                                       char const* name) {
    auto const* bytes = static_cast<unsigned char const*>(buffer);
    // The bytes are copied because the caller may reuse its buffer. A length of zero or less
    // records an empty message. Unlike the sync wrappers, this one records even when the original
    // runs.
    Seen.NamedSends.push_back({name != nullptr ? name : "", ack,
                               std::vector<unsigned char>(bytes, bytes + (length > 0 ? length : 0))});
    if (!Seen.RealNamedSends) return true;
    return __real__ZN15IPXManagerClass27Send_Global_Message_To_NameEPKvibPKc(manager, buffer, length, ack,
                                                                             name);
}

bool __real__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(void*, void const*, int, bool,
                                                                                IPXAddressClass*,
                                                                                unsigned short, int);
bool __wrap__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(
    void* manager, void const* buffer, int length, bool ack, IPXAddressClass* address, unsigned short port,
    int number) {
    auto const* bytes = static_cast<unsigned char const*>(buffer);
    Seen.GlobalSends.push_back({ack, std::vector<unsigned char>(bytes, bytes + (length > 0 ? length : 0))});
    if (!Seen.RealGlobalSends) return true;
    return __real__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(
        manager, buffer, length, ack, address, port, number);
}

bool __wrap__Z9Save_GamePKcPKDsb(char const* name, WCHAR const* description, bool) {
    Seen.Saves.push_back({name != nullptr ? name : "", Wrapped_Text(description)});
    return true;
}

} // extern "C"
