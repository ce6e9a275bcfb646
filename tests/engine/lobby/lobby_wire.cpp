// The link-time wraps behind lobby_wire.h.
#include "tests/engine/lobby/lobby_wire.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "frontend/windlg.h"
#include "lobby/lobby.h"
#include "lobby/netgameopt.h"
#include "lobby/netdlg.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "sound/voc.h"
#include "tests/engine/lobby/lobby_host_sockets.h"

namespace lobbywire {

// The one record shared by the wraps and the helpers below. Being a function-local static, it is
// built at its first use, so a wrap called while other globals are still being constructed already
// finds it.
Wire& The_Wire() {
    static Wire wire;
    return wire;
}

// A file that cannot be opened reads as empty text, so Wait_For can poll a path before the machine
// has created it.
std::string Read(std::string const& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Said(std::string const& output, std::string const& key) {
    size_t const at = output.find("machine: " + key);
    if (at == std::string::npos) return "(missing)";
    // The 9 is the length of "machine: ". For the key "port" and the text "machine: port 1234",
    // from is 13 and the value " 1234", which loses one leading space below. With no newline after
    // it, the value runs to the end of the text.
    size_t const from = at + 9 + key.size();
    size_t const end = output.find('\n', from);
    std::string value = output.substr(from, end - from);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    return value;
}

// Reads the whole file again every 50 ms. It measures by steady_clock and not by GetTickCount,
// whose wrap may be standing still on the suite's clock. With zero seconds it answers false
// without reading.
bool Wait_For(std::string const& path, std::string const& key, double seconds) {
    auto const end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (Read(path).find("machine: " + key) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

Loopback_Net::Loopback_Net() {
    Set_Address_Protocol(1);
    Session.Type = GAME_IPX;
    Transport = std::make_unique<IPXInterfaceClass>();
    // PacketTransport only borrows the object that Transport owns. It is set before Init and
    // Init_Network run, so both find the transport in place.
    PacketTransport = Transport.get();
    Transport->Init();
    // Not ready by hand: the manager takes the started local-network transport as ready.
    Ipx.TransportReady = 0;
    Ready = Init_Network();
}

Loopback_Net::~Loopback_Net() {
    // The destructor's body runs before the members are destroyed, so the global pointer is
    // cleared while the transport still exists and is never left dangling.
    PacketTransport = nullptr;
}

// Reading comes first, so that Service sees what has just arrived, and writing last, so that its
// answers leave in the same call. Both loops stop after 64 rounds, which keeps a busy peer from
// holding the caller here; what remains waits for the next Pump.
void Loopback_Net::Pump() {
    SOCKET const s = Transport->Socket;
    for (int i = 0; i < 64; i++) {
        if (!lobbyhost::readable(int(s))) break;
        Transport->Message_Handler(nullptr, 1139, WPARAM(s), FD_READ);
    }
    Ipx.Service();
    for (int i = 0; i < 64 && Transport->OutBuffers.Count() > 0; i++)
        Transport->Message_Handler(nullptr, 1139, WPARAM(s), FD_WRITE);
}

std::vector<Sent> Sends_Of(int command) {
    std::vector<Sent> out;
    for (Sent const& s : The_Wire().Sends)
        if (s.Packet.Command() == command) out.push_back(s);
    return out;
}

int Lines_Of(char16_t const* label) {
    auto const& lines = The_Wire().Lines;
    return int(std::count(lines.begin(), lines.end(), std::u16string(label)));
}

std::u16string Names_Sent_To(IPXAddressClass const& to) {
    for (Sent const& s : Sends_Of(NET_SLOT_NAMES)) {
        if (!(s.To == to)) continue;
        std::u16string list;
        // The list is UTF-16, low byte first, from byte 47 up to a zero pair or the record's end,
        // at most 204 characters. The bytes 0x41, 0x00 give 'A'. A packet with an empty list gives
        // an empty string, which differs from "(none)".
        for (int i = 47; i + 1 < 455 && (s.Packet.Bytes[i] | s.Packet.Bytes[i + 1]) != 0; i += 2)
            list += char16_t(s.Packet.Bytes[i] | s.Packet.Bytes[i + 1] << 8);
        return list;
    }
    return u"(none)";
}

IPXAddressClass Node(int n) {
    unsigned char const net[4] = {};
    // Node(2) has the node bytes 10, 0, 0, 2, 0x66, 0x66. The number is cut to one byte, so
    // distinct machines need numbers from 0 to 255.
    unsigned char const node[6] = {10, 0, 0, (unsigned char)n, 0x66, 0x66};
    return IPXAddressClass(net, node);
}

void Put_Name(WCHAR* out, std::u16string const& text) {
    // Copies the terminating zero too, two bytes a character; the field must have room for
    // text.size() + 1 characters.
    std::memcpy(out, text.c_str(), (text.size() + 1) * 2);
}

NodeNameType* New_Entry(std::u16string const& name, IPXAddressClass const& address, int country, int color) {
    NodeNameType* e = new NodeNameType;
    Put_Name(e->Name, name);
    e->Address = address;
    e->Country = country;
    e->Set_Color(color);
#if TV2_EDITION_QM
    e->Start = -2;
    e->Team = -2;
#endif
    return e;
}

NodeNameType* Seat_Guest(std::u16string const& name, int machine) {
    NodeNameType* e = New_Entry(name, Node(machine), -2, -2);
    Session.LobbyPlayers.Add(e);
    return e;
}

void Reset_Lobby(unsigned ms) {
    // Replacing the whole record also drops Machine_Pump, RealDialog, TopDialog and Keep_Sends, so
    // a case sets those after this call. The wire is on before the lobby functions below run, so
    // anything they send is recorded and not sent.
    The_Wire() = Wire{};
    The_Wire().On = true;
    The_Wire().FakeClock = true;
    The_Wire().Milliseconds = ms;
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    Reset_Gameopt_Memory();
    Reset_Join_Queries();
    LobbyObserverSlot = -1;
    JoinState = 0;
    _netresponse = 0;
    CurGame = 0;
    Net2GameStarted = false;
    LobbyDialogFlag = false;
    // Session is global and outlives a case, so what one case wrote is put back here by hand.
    Session.LobbyIsHost = 0;
    Session.LobbyGameName[0] = 0;
    Session.HostAddress = Cleared_Address();
    Session.GameMode = nullptr;
    Session.IsBridge = 0;
    Session.Options = GameOptionsType{};
    Session.ScenarioMaxPlayers = 4;
    Session.ScenarioIsOfficial = false;
    Session.ScenarioFileLength = 0;
    Session.ScenarioFileName[0] = 0;
    Session.ScenarioDigest[0] = 0;
}

void Leave_Lobby() {
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    // The wire goes off last, so the clean-up above still runs against the recorded channel. The
    // records go with it; a case has to look at them before leaving.
    The_Wire() = Wire{};
}

} // namespace lobbywire

using lobbywire::The_Wire;

extern "C" {
// With the linker's wrap option, calls to the function land in __wrap_ and __real_ reaches the
// engine's own. The names are the mangled signatures, so a changed parameter list needs new names
// here. The object pointer is passed openly as the first argument.
bool __real__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(IPXManagerClass*, void const*,
                                                                                int, bool, IPXAddressClass*,
                                                                                unsigned short, int);
bool __wrap__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(
    IPXManagerClass* self, void const* buffer, int length, bool ack, IPXAddressClass* address,
    unsigned short port, int number) {
    if (!The_Wire().On && !The_Wire().Keep_Sends)
        return __real__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(
            self, buffer, length, ack, address, port, number);
    lobbywire::Sent sent;
    // At most 455 bytes are kept, while Length holds what the caller asked for: a send of 500
    // shows Length 500.
    std::memcpy(sent.Packet.Bytes, buffer, size_t(length < 455 ? length : 455));
    sent.Length = length;
    sent.Ack = ack;
    // A null address counts as a broadcast and leaves To as constructed.
    sent.Broadcast = address == nullptr || address->Is_Broadcast();
    if (address != nullptr) sent.To = *address;
    The_Wire().Sends.push_back(sent);
    return true;
}

bool __real__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(IPXManagerClass*, void*, int&,
                                                                              IPXAddressClass&,
                                                                              unsigned short&);
bool __wrap__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(IPXManagerClass* self,
                                                                              void* buffer, int& length,
                                                                              IPXAddressClass& address,
                                                                              unsigned short& product) {
    if (!The_Wire().On)
        return __real__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(self, buffer, length,
                                                                                        address, product);
    // With nothing queued the caller's length, address and product stay untouched.
    if (The_Wire().Queue.empty()) return false;
    lobbywire::Received r = The_Wire().Queue.front();
    The_Wire().Queue.pop_front();
    // The channel hands over at most its record's size, as the manager's queue holds it.
    int const n = int(r.Bytes.size()) < 455 ? int(r.Bytes.size()) : 455;
    std::memcpy(buffer, r.Bytes.data(), size_t(n));
    length = n;
    address = r.From;
    product = r.Product;
    return true;
}

DWORD WINAPI __real_GetTickCount();
DWORD WINAPI __wrap_GetTickCount() {
    // FakeClock works apart from On. The faked time moves only when Milliseconds is written.
    return The_Wire().FakeClock ? The_Wire().Milliseconds : __real_GetTickCount();
}

void __real__Z9Call_Backv();
void __wrap__Z9Call_Backv() {
    // A case's steps run in a modal dialog's loop whether or not the channel is recorded.
    if (The_Wire().Machine_Pump) The_Wire().Machine_Pump();
    if (The_Wire().On) return;
    __real__Z9Call_Backv();
}

int __real__Z16WS_Top_Window_IDv();
int __wrap__Z16WS_Top_Window_IDv() {
    return The_Wire().On && The_Wire().TopDialog != 0 ? The_Wire().TopDialog : __real__Z16WS_Top_Window_IDv();
}

LRESULT WINAPI __real_SendDlgItemMessageA(HWND, int, UINT, WPARAM, LPARAM);
LRESULT WINAPI __wrap_SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM w, LPARAM l) {
    if (!The_Wire().On ||
        (The_Wire().RealDialog != 0 && dialog != nullptr && dialog == WS_Find_Dialog(The_Wire().RealDialog)))
        return __real_SendDlgItemMessageA(dialog, id, message, w, l);
    The_Wire().Controls.push_back({id, message, (long long)w, (long long)l});
    return 0;
}

void __wrap__Z17Lobby_Message_BoxPKc(char const* label) {
    The_Wire().Boxes.push_back(label);
}

// A chat line is written down as shown; every other line by its label.
void __wrap__Z14PMessagePrintfiPKDsz(int, WCHAR const* format, ...) {
    std::u16string const label(format);
    if (label != u"[%s] %s") {
        The_Wire().Lines.push_back(label);
        return;
    }
    va_list args;
    va_start(args, format);
    WCHAR const* speaker = va_arg(args, WCHAR const*);
    WCHAR const* text = va_arg(args, WCHAR const*);
    va_end(args);
    WCHAR shown[200];
    int at = 0;
    auto put = [&](WCHAR const* part) {
        for (int i = 0; part[i] != 0 && at + 1 < 200; i++) shown[at++] = part[i];
    };
    put(u"[");
    put(speaker);
    put(u"] ");
    put(text);
    shown[at] = 0;
    The_Wire().Lines.push_back(shown);
}

#if !TV2_EDITION_QM
void __real__Z11DebugStringPKcz(char const* format, ...);
void __wrap__Z11DebugStringPKcz(char const* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (The_Wire().On)
        The_Wire().Debug.push_back(line);
    else
        __real__Z11DebugStringPKcz("%s", line);
}
#endif

AudioEvent* __real__ZN8VocClass10PlayGlobalEifiP15AudioController(int, float, int, AudioController*);
AudioEvent* __wrap__ZN8VocClass10PlayGlobalEifiP15AudioController(int index, float volume, int pan,
                                                                  AudioController* controller) {
    if (!The_Wire().On)
        return __real__ZN8VocClass10PlayGlobalEifiP15AudioController(index, volume, pan, controller);
    The_Wire().Sounds.push_back(index);
    return nullptr;
}

void __wrap__Z17Set_Accept_Buttonb(bool enabled) {
    The_Wire().AcceptButton.push_back(enabled);
}
}
