// The lobby suites' stand-in for the network: the global channel's sends are recorded and its
// receives come from a queue, the clock is the suite's, and the lobby's boxes and lines are
// written down. Off (the real channel and clock) until a case turns it on.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "lobby/netdlg.h"
#include "net/ipxaddr.h"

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
    // The top dialog's id the lobby sees; 0 leaves the window layer's.
    int TopDialog = 0;
};
Wire& The_Wire();

// The sends of one command, in order.
std::vector<Sent> Sends_Of(int command);

} // namespace lobbywire
