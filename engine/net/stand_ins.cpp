// Stand-ins of the network transports until their subsystem is built: no transport opens, the
// manager keeps its socket and timing, and the drop rate is only remembered.
#include "foundation/standin.h"
#include "net/ipx.h"
#include "net/transport.h"

UDPInterfaceClass* PacketTransport = nullptr;

namespace {
int PacketLossPercent = 0;
}

void IPXManagerClass::Service() {
    STAND_IN("IPXManagerClass::Service");
}

void Set_Packet_Loss_Percent(int percent) {
    PacketLossPercent = percent;
}

int Get_Packet_Loss_Percent() {
    return PacketLossPercent;
}
