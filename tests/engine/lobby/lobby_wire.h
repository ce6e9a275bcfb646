// The lobby suites' stand-in for the network: the global channel's sends are recorded and its
// receives come from a queue, the clock is the suite's, and the lobby's boxes and lines are
// written down. Off (the real channel and clock) until a case turns it on.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby/netdlg.h"
#include "session/session.h"
#include "net/ipxaddr.h"
#include "net/transport.h"

namespace lobbywire {

struct Sent {
    GlobalPacketType Packet;
    int Length = 0;
    bool Ack = false;
    bool Broadcast = false;
    IPXAddressClass To;
};
struct Received {
    std::vector<unsigned char> Bytes;
    IPXAddressClass From;
    unsigned short Product = 0;
};

struct Wire {
    bool On = false;
    std::vector<Sent> Sends;
    std::deque<Received> Queue;
    bool FakeClock = false;
    unsigned Milliseconds = 0;
    std::vector<std::string> Boxes;
    std::vector<std::u16string> Lines;
    std::vector<bool> AcceptButton;
    // The sounds the lobby played, by their index.
    std::vector<int> Sounds;
    // The base edition's debug lines, as written.
    std::vector<std::string> Debug;
    // The messages sent to a dialog's controls: control, message, wparam, lparam.
    struct Control_Message {
        int Control;
        unsigned Message;
        long long W, L;
    };
    std::vector<Control_Message> Controls;
    // The top dialog's id the lobby sees; 0 leaves the window layer's.
    int TopDialog = 0;
    // A dialog whose controls hear their messages while the wire is on (a modal dialog a case
    // drives over the lobby); 0 for none.
    int RealDialog = 0;
    // Run before the game's own call-back (which the wire, when on, skips): a machine's sockets
    // have no window to hear them, so its waits pump them here, and a modal dialog's loop runs a
    // case's steps here.
    std::function<void()> Machine_Pump;
    // With the wire off, the global channel's sends are still written down (and not sent): the
    // dialogs keep the real channel to their controls while the lobby's packets are looked at.
    bool Keep_Sends = false;
};
Wire& The_Wire();

// The sends of one command, in order.
std::vector<Sent> Sends_Of(int command);
// How often the lobby wrote the line; the slot names' list the first slot-names packet to `to`
// carried, or "(none)".
int Lines_Of(char16_t const* label);
std::u16string Names_Sent_To(IPXAddressClass const& to);

// Machine n's address, a name written into a wide field, and a new lobby entry.
IPXAddressClass Node(int n);
void Put_Name(WCHAR* out, std::u16string const& text);
NodeNameType* New_Entry(std::u16string const& name, IPXAddressClass const& address, int country, int color);
// A guest on machine n joined to the lobby's players, side and colour unset.
NodeNameType* Seat_Guest(std::u16string const& name, int machine);
// The lobby's lists, slots, state and options as at the start, the wire on and its clock at `ms`.
void Reset_Lobby(unsigned ms);
// The lobby's lists and slots emptied, the wire off.
void Leave_Lobby();

// A machine of its own on the loopback: the IPX transport on the port the environment gives and the
// manager started; `Pump` moves the socket's datagrams in, serves the manager and sends what it
// queued.
// A machine's output file read whole; the text after "machine: <key> " on its first such line, or
// "(missing)"; whether that line appears within the seconds.
std::string Read(std::string const& path);
std::string Said(std::string const& output, std::string const& key);
bool Wait_For(std::string const& path, std::string const& key, double seconds);

struct Loopback_Net {
    Loopback_Net();
    ~Loopback_Net();
    void Pump();
    std::unique_ptr<IPXInterfaceClass> Transport;
    bool Ready = false;
};

} // namespace lobbywire
