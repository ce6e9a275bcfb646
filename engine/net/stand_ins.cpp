// Stand-ins of the network managers until their subsystem is built: the manager keeps its socket
// and timing, and no connection is made.
#include "foundation/standin.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "net/transport.h"

FirewallHelperClass FirewallHelper;
OwnerTalkClass OwnerTalk;

std::vector<IPXStandInConnection> IPXStandInConnections;
std::vector<IPXSentMessage> IPXSentMessages;

namespace {
IPXStandInConnection* Stand_In_Connection(int id) {
    for (IPXStandInConnection& connection : IPXStandInConnections) {
        if (connection.ID == id) return &connection;
    }
    return nullptr;
}
} // namespace

int IPXManagerClass::Connection_ID(int index) {
    STAND_IN("IPXManagerClass::Connection_ID");
    if (index < 0 || index >= int(IPXStandInConnections.size())) return -1;
    return IPXStandInConnections[size_t(index)].ID;
}

WCHAR const* IPXManagerClass::Connection_Name(int id) {
    STAND_IN("IPXManagerClass::Connection_Name");
    IPXStandInConnection const* const connection = Stand_In_Connection(id);
    return connection != nullptr ? connection->Name : nullptr;
}

IPXAddressClass* IPXManagerClass::Connection_Address(int id) {
    STAND_IN("IPXManagerClass::Connection_Address");
    IPXStandInConnection* const connection = Stand_In_Connection(id);
    return connection != nullptr ? &connection->Address : nullptr;
}

// Nothing leaves: the packet is kept for the tests of its senders.
bool IPXManagerClass::Send_Global_Message(void const* buffer, int length, bool ack,
                                          IPXAddressClass* address) {
    STAND_IN("IPXManagerClass::Send_Global_Message");
    if (buffer == nullptr || length <= 0) return false;
    auto const* bytes = static_cast<unsigned char const*>(buffer);
    IPXSentMessages.push_back({address != nullptr ? *address : IPXAddressClass(), ack,
                               std::vector<unsigned char>(bytes, bytes + length)});
    return true;
}

int OwnerTalkClass::Mask_From_ID(int id) {
    STAND_IN("OwnerTalkClass::Mask_From_ID");
    // Everybody, for no player in particular.
    if (id == -1) return 255;
    IPXStandInConnection const* const connection = Stand_In_Connection(id);
    return connection != nullptr ? connection->RouterMask : 0;
}

int IPXManagerClass::Connection_Index(int) {
    STAND_IN("IPXManagerClass::Connection_Index");
    return -1;
}

void IPXManagerClass::Store_Stats() {
    STAND_IN("IPXManagerClass::Store_Stats");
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

int NullModemClass::Send_Message(void*, int, int) {
    STAND_IN("NullModemClass::Send_Message");
    return 0;
}

bool Send_Chat_Packet(void*, int) {
    STAND_IN("Send_Chat_Packet");
    return true;
}

void OwnerTalkClass::Reset() {
    STAND_IN("OwnerTalkClass::Reset");
}

int NullModemClass::Num_Connections() {
    STAND_IN("NullModemClass::Num_Connections");
    return 0;
}

void NullModemClass::Init_Send_Queue() {
    STAND_IN("NullModemClass::Init_Send_Queue");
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

// Without the packet router no player hosts a routed game, and nothing is sent to it.
int OwnerTalkClass::Update_Master() {
    STAND_IN("OwnerTalkClass::Update_Master");
    return -1;
}

void OwnerTalkClass::Send_Remove_Player(int) {
    STAND_IN("OwnerTalkClass::Send_Remove_Player");
}

void OwnerTalkClass::Send_Player_List() {
    STAND_IN("OwnerTalkClass::Send_Player_List");
}

void OwnerTalkClass::Set_Address(int, IPXAddressClass const&) {
    STAND_IN("OwnerTalkClass::Set_Address");
}

// No connection exists whose address could change.
void IPXManagerClass::Set_Connection_Address(int, IPXAddressClass const&) {
    STAND_IN("IPXManagerClass::Set_Connection_Address");
}

void IPXManagerClass::Set_Lobby_Address(IPXAddressClass const&) {
    STAND_IN("IPXManagerClass::Set_Lobby_Address");
}

void OwnerTalkClass::Build_Connection_List() {
    STAND_IN("OwnerTalkClass::Build_Connection_List");
}

// No packet router can be started yet.
bool OwnerTalkClass::Start_Router(IPXAddressClass const*) {
    STAND_IN("OwnerTalkClass::Start_Router");
    return false;
}

// No serial link: nothing moves and nothing waits.
int NullModemClass::Service() {
    STAND_IN("NullModemClass::Service");
    return 1;
}

int NullModemClass::Num_Send() {
    STAND_IN("NullModemClass::Num_Send");
    return 0;
}
