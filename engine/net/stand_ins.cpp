// Stand-ins of the network transports until their subsystem is built: no transport opens, the
// manager keeps its socket and timing, and the drop rate is only remembered.
#include "foundation/standin.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "net/transport.h"

UDPInterfaceClass* PacketTransport = nullptr;
OwnerTalkClass OwnerTalk;
IPXConnClass* PacketRouterConnection = nullptr;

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

// No connection is made until the transports are built.
int IPXManagerClass::Num_Connections() {
    STAND_IN("IPXManagerClass::Num_Connections");
    return ConnectionCount;
}

int IPXManagerClass::Connection_ID(int) {
    STAND_IN("IPXManagerClass::Connection_ID");
    return -1;
}

int IPXManagerClass::Connection_Index(int) {
    STAND_IN("IPXManagerClass::Connection_Index");
    return -1;
}

void IPXManagerClass::Store_Stats() {
    STAND_IN("IPXManagerClass::Store_Stats");
}

int IPXManagerClass::Response_Time() {
    STAND_IN("IPXManagerClass::Response_Time");
    return 0;
}

void IPXManagerClass::Multiplayer_Debug_Print() {
    STAND_IN("IPXManagerClass::Multiplayer_Debug_Print");
}

void OwnerTalkClass::Send_Shutdown() {
    STAND_IN("OwnerTalkClass::Send_Shutdown");
}

// No router runs, so none is left to wait for.
bool OwnerTalkClass::Wait_For_Router_Shutdown(unsigned, bool) {
    STAND_IN("OwnerTalkClass::Wait_For_Router_Shutdown");
    return true;
}

// No serial link and no connections: nothing is sent and nobody is refused.
NullModemClass NullModem;

int NullModemClass::Send_Message(void*, int, int) {
    STAND_IN("NullModemClass::Send_Message");
    return 0;
}

bool Send_Chat_Packet(void*, int) {
    STAND_IN("Send_Chat_Packet");
    return true;
}

// No transport carries the global channel yet: nothing goes and nothing comes.
bool IPXManagerClass::Send_Global_Message_To_Name(void const*, int, bool, char const*) {
    STAND_IN("IPXManagerClass::Send_Global_Message_To_Name");
    return false;
}

bool IPXManagerClass::Get_Global_Message(void*, int&, IPXAddressClass&, unsigned short&) {
    STAND_IN("IPXManagerClass::Get_Global_Message");
    return false;
}

// No serial port: the carrier is always there.
unsigned NullModemClass::Get_Modem_Status() {
    STAND_IN("NullModemClass::Get_Modem_Status");
    return 0x80;
}
