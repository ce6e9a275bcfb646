// The network manager's channels and connections, its private and lobby messages, its timing and
// its counts.
#include "net/ipx.h"

#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "net/combuf.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "session/session.h"

namespace {

bool Send_Queue_Full(ConnectionClass const* connection) {
    return connection->Queue->Num_Send() >= connection->Queue->Max_Send();
}

} // namespace

IPXManagerClass::~IPXManagerClass() {
    if (IsListening == 1) IPXConnClass::Stop_Listening();
    Delete_All();
}

void IPXManagerClass::Delete_All() {
    delete GlobalChannel;
    GlobalChannel = nullptr;
    delete LobbyChannel;
    LobbyChannel = nullptr;
    delete MulticastConnection;
    MulticastConnection = nullptr;
    for (IPXConnClass*& connection : Connections) {
        delete connection;
        connection = nullptr;
    }
    ConnectionCount = 0;
}

void IPXManagerClass::Give_Timing(ConnectionClass* connection) const {
    connection->RetryDelta = unsigned(RetryDelta);
    connection->MaxRetries = unsigned(MaxRetries);
    connection->Timeout = unsigned(Timeout);
}

IPXConnClass* IPXManagerClass::Connection_Of(int id) const {
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        if (Connections[i] != nullptr && Connections[i]->ID == id) return Connections[i];
    }
    return nullptr;
}

bool IPXManagerClass::Init() {
    Debug_Line("**** IPXManagerClass::Init ***\n");
    if (PacketTransport != nullptr) {
        PacketTransport->Discard_In_Buffers();
        PacketTransport->Discard_Out_Buffers();
    }
    if (Session.Type == GAME_INTERNET) {
        TransportReady = 1;
    } else {
        if (TransportReady != 1) return false;
        if (IsListening == 1) {
            IPXConnClass::Stop_Listening();
            IsListening = 0;
        }
    }
    Delete_All();
    GlobalChannel = new IPXGlobalConnClass(GlobalSlots, 2 * GlobalSlots, GlobalMaxData, ProductID, 0x1236);
    GlobalChannel->Init();
    Give_Timing(GlobalChannel);
    LobbyChannel = new IPXGlobalConnClass(LobbySlots, 2 * LobbySlots, LobbyMaxData, ProductID, 0xCDEF);
    LobbyChannel->Init();
    Give_Timing(LobbyChannel);
    // Its packets take the transport's other road, to the router.
    LobbyChannel->RouterConnection = true;
    IPXConnClass::Configure(Socket, ConnectionNumber, nullptr, nullptr, nullptr, nullptr, 0);
    if (PacketTransport == nullptr) return false;
    if (Session.Type != GAME_INTERNET && !IPXConnClass::Start_Listening()) return false;
    IsListening = 1;
    return true;
}

bool IPXManagerClass::Create_Connection(int id, WCHAR const* name, IPXAddressClass* address) {
    if (TransportReady != 1 || ConnectionCount >= MAX_CONNECTIONS) return false;
    auto* connection =
        new IPXConnClass(PrivateSlots, PrivateSlots, PrivateMaxData, ProductID, address, id, name, 0);
    connection->Init();
    Give_Timing(connection);
    Connections[ConnectionCount++] = connection;
    return true;
}

bool IPXManagerClass::Create_Multicast_Connection() {
    if (TransportReady != 1) return false;
    IPXAddressClass local;
    if (Session.Players.Count() > 0 && Session.Players[0] != nullptr) local = Session.Players[0]->Address;
    delete MulticastConnection;
    MulticastConnection =
        new IPXConnClass(PrivateSlots, PrivateSlots, PrivateMaxData, ProductID, &local, -1, u"Multicast", 0);
    MulticastConnection->Init();
    Give_Timing(MulticastConnection);
    return true;
}

bool IPXManagerClass::Delete_Connection(int id) {
    if (TransportReady != 1) return false;
    for (int i = 0; i < ConnectionCount; i++) {
        if (Connections[i] == nullptr || Connections[i]->ID != id) continue;
        delete Connections[i];
        for (int j = i; j + 1 < ConnectionCount; j++) Connections[j] = Connections[j + 1];
        Connections[--ConnectionCount] = nullptr;
        if (NextConnection >= ConnectionCount) NextConnection = 0;
        return true;
    }
    return false;
}

void IPXManagerClass::Set_Timing(unsigned long retry_delta, unsigned long max_retries, unsigned long timeout,
                                 bool global) {
    RetryDelta = retry_delta;
    MaxRetries = max_retries;
    Timeout = timeout;
    Debug_Line("IPX Manager: RetryDelta = %d\n", int(RetryDelta));
    Debug_Line("MaxAhead is %d\n", Session.MaxAhead);
    if (global) Set_External_Timing(retry_delta, max_retries, timeout);
    for (int i = 0; i < ConnectionCount; i++) {
        if (Connections[i] != nullptr) Give_Timing(Connections[i]);
    }
    if (MulticastConnection != nullptr) Give_Timing(MulticastConnection);
}

void IPXManagerClass::Set_External_Timing(unsigned long retry_delta, unsigned long max_retries,
                                          unsigned long timeout) {
    ExternalRetryDelta = retry_delta;
    ExternalMaxRetries = max_retries;
    ExternalTimeout = timeout;
    if (GlobalChannel == nullptr) return;
    GlobalChannel->RetryDelta = unsigned(retry_delta);
    GlobalChannel->MaxRetries = unsigned(max_retries);
    GlobalChannel->Timeout = unsigned(timeout);
}

void IPXManagerClass::Set_Lobby_Timing(unsigned long retry_delta, unsigned long max_retries,
                                       unsigned long timeout) {
    for (ConnectionClass* connection :
         {static_cast<ConnectionClass*>(LobbyChannel), static_cast<ConnectionClass*>(MulticastConnection)}) {
        if (connection == nullptr) continue;
        connection->RetryDelta = unsigned(retry_delta);
        connection->MaxRetries = unsigned(max_retries);
        connection->Timeout = unsigned(timeout);
    }
}

void IPXManagerClass::Save_Timing() {
    if (GlobalChannel == nullptr) return;
    SavedRetryDelta = GlobalChannel->RetryDelta;
    SavedMaxRetries = GlobalChannel->MaxRetries;
    SavedTimeout = GlobalChannel->Timeout;
}

void IPXManagerClass::Restore_Timing() {
    if (GlobalChannel == nullptr) return;
    GlobalChannel->RetryDelta = unsigned(SavedRetryDelta);
    GlobalChannel->MaxRetries = unsigned(SavedMaxRetries);
    GlobalChannel->Timeout = unsigned(SavedTimeout);
}

bool IPXManagerClass::Send_Private_Message(void* buf, int len, int ack_required, int connection_id) {
    if (TransportReady != 1 || IsListening != 1 || ConnectionCount == 0) return false;
    if (connection_id != -1) {
        IPXConnClass* const connection = Connection_Of(connection_id);
        if (connection == nullptr || Send_Queue_Full(connection)) {
            SendOverflow++;
            return false;
        }
        connection->Send_Packet(buf, len, ack_required, 0);
        return true;
    }
    if (Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0) {
        if (MulticastConnection == nullptr || Send_Queue_Full(MulticastConnection)) {
            SendOverflow++;
            return false;
        }
        return MulticastConnection->Send_Packet(buf, len, ack_required, 0xFF);
    }
    for (int i = 0; i < ConnectionCount; i++) {
        if (Send_Queue_Full(Connections[i])) {
            SendOverflow++;
            return false;
        }
    }
    for (int i = 0; i < ConnectionCount; i++) Connections[i]->Send_Packet(buf, len, ack_required, 0);
    return true;
}

bool IPXManagerClass::Get_Private_Message(void* buf, int* len, int* connection_id) {
    if (TransportReady != 1 || IsListening != 1 || ConnectionCount == 0) return false;
    if (NextConnection >= ConnectionCount) NextConnection = 0;
    for (int asked = 0; asked < ConnectionCount; asked++) {
        IPXConnClass* const connection = Connections[NextConnection];
        NextConnection = (NextConnection + 1) % ConnectionCount;
        if (connection->Get_Packet(buf, len)) {
            if (connection_id != nullptr) *connection_id = connection->ID;
            return true;
        }
    }
    return false;
}

bool IPXManagerClass::Send_Global_Message_To_Player(void* buf, int len, int ack_required, int player_id) {
    if (TransportReady != 1 || IsListening != 1 || GlobalChannel == nullptr) return false;
    if (Session.Players.Count() > 0 && Session.Players[0] != nullptr &&
        Session.Players[0]->HouseIndex == player_id)
        return false;
    int const count = Session.Players.Count();
    for (int i = 1; i < count; i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || player->HouseIndex != player_id) continue;
        int const ack = ack_required != 0 && !player->Address.Is_Broadcast() ? 1 : 0;
        unsigned short const port = i < 8 ? Session.PlayerPorts[i] : 0;
        if (!GlobalChannel->Send_Packet(buf, len, &player->Address, ack, port, 0)) {
            SendOverflow++;
            Debug_Line("Send overflow %d\n", int(SendOverflow));
            return false;
        }
        return true;
    }
    return false;
}

bool IPXManagerClass::Send_Lobby_Message(void* buf, int len, bool ack_required) {
    if (TransportReady != 1 || IsListening != 1 || LobbyChannel == nullptr) return false;
    if (!LobbyChannel->Send_Packet(buf, len, &LobbyChannel->Address, ack_required ? 1 : 0, 0, 0)) {
        SendOverflow++;
        Debug_Line("Send overflow %d\n", int(SendOverflow));
        return false;
    }
    return true;
}

bool IPXManagerClass::Get_Lobby_Message(void* buf, int* len, IPXAddressClass* address,
                                        unsigned short* product_id) {
    if (TransportReady != 1 || IsListening != 1 || LobbyChannel == nullptr) return false;
    return LobbyChannel->Get_Packet(buf, len, address, product_id);
}

bool IPXManagerClass::Peek_Global_Message(int position, void* buf, int* len, IPXAddressClass* address,
                                          unsigned short* product_id, unsigned int* packet_number) {
    if (TransportReady != 1 || IsListening != 1 || GlobalChannel == nullptr) return false;
    return GlobalChannel->Peek_Packet(position, buf, len, address, product_id, packet_number);
}

void IPXManagerClass::Mark_Global_Message_Read(int position) {
    if (TransportReady == 1 && IsListening == 1 && GlobalChannel != nullptr)
        GlobalChannel->Mark_Packet_Read(position);
}

void IPXManagerClass::Discard_Global_Packets_To(IPXAddressClass* address, unsigned short port) {
    if (GlobalChannel != nullptr) GlobalChannel->Discard_Packets_To(address, port);
}

void IPXManagerClass::Discard_Old_Global_Packets(int age) {
    if (GlobalChannel != nullptr) GlobalChannel->Discard_Old_Packets(unsigned(age));
}

void IPXManagerClass::Set_Global_Routed() {
    if (GlobalChannel != nullptr) GlobalChannel->Routed = 1;
}

void IPXManagerClass::Clear_Global_Routed() {
    if (GlobalChannel != nullptr) GlobalChannel->Routed = 0;
}

int IPXManagerClass::Channel_Used(ConnectionClass const* channel,
                                  int (CommBufferClass::*used)() const) const {
    return TransportReady == 1 && IsListening == 1 && channel != nullptr ? (channel->Queue->*used)() : 0;
}

int IPXManagerClass::Global_Num_Send() {
    return Channel_Used(GlobalChannel, &CommBufferClass::Num_Send);
}

int IPXManagerClass::Global_Num_Receive() {
    return Channel_Used(GlobalChannel, &CommBufferClass::Num_Receive);
}

int IPXManagerClass::Lobby_Num_Send() {
    return Channel_Used(LobbyChannel, &CommBufferClass::Num_Send);
}

int IPXManagerClass::Lobby_Num_Receive() {
    return Channel_Used(LobbyChannel, &CommBufferClass::Num_Receive);
}

int IPXManagerClass::Private_Used(int id, int (CommBufferClass::*used)() const) const {
    if (TransportReady != 1 || IsListening != 1) return 0;
    int most = 0;
    for (int i = 0; i < ConnectionCount; i++) {
        int const count = (Connections[i]->Queue->*used)();
        if (id == -1 && count > most) most = count;
        if (id != -1 && Connections[i]->ID == id) return count;
    }
    return id == -1 ? most : 0;
}

int IPXManagerClass::Private_Num_Send(int id) {
    return Private_Used(id, &CommBufferClass::Num_Send);
}

int IPXManagerClass::Private_Num_Receive(int id) {
    return Private_Used(id, &CommBufferClass::Num_Receive);
}

int IPXManagerClass::Avg_Response_Time(int index) {
    if (index < 0 || index >= ConnectionCount || Connections[index] == nullptr) return 0;
    return int(Connections[index]->Queue->Avg_Response_Time());
}

char* IPXManagerClass::Oldest_Send() {
    char* oldest = nullptr;
    unsigned int first = 0;
    for (int i = 0; i < ConnectionCount; i++) {
        CommBufferClass* const queue = Connections[i]->Queue;
        for (int j = 0; j < queue->Num_Send(); j++) {
            SendQueueType* const entry = queue->Get_Send(j);
            if (entry == nullptr || entry->IsACK || entry->BufLen < ConnectionClass::HEADER_SIZE) continue;
            CommHeaderType header;
            std::memcpy(&header, entry->Buffer, sizeof header);
            if (header.Code != ConnectionClass::PACKET_DATA_ACK) continue;
            if (oldest == nullptr || entry->FirstTime < first) {
                oldest = entry->Buffer;
                first = entry->FirstTime;
            }
        }
    }
    return oldest;
}

int IPXManagerClass::Index_Of_Connection(IPXConnClass const* connection) const {
    if (connection == nullptr) return NO_INDEX;
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        if (Connections[i] == connection) return i;
    }
    if (connection == GlobalChannel) return GLOBAL_INDEX;
    if (connection == LobbyChannel) return LOBBY_INDEX;
    if (connection == MulticastConnection) return MULTICAST_INDEX;
    return NO_INDEX;
}

bool IPXManagerClass::Service() {
    // The datagram's room: the transport hands over at most its largest payload.
    char packet[1024];
    unsigned char address[128];
    while (PacketTransport != nullptr) {
        int length = 0;
        int address_length = int(sizeof address);
        unsigned short port = 0;
        if (PacketTransport->Read(packet, length, address, address_length, port) <= 0) break;
        if (length < int(sizeof(unsigned short))) continue;
        IPXAddressClass sender;
        std::memcpy(&sender, address, sizeof sender);
        unsigned short magic;
        std::memcpy(&magic, packet, sizeof magic);
        if (magic == 0x1236) {
            if (GlobalChannel == nullptr) continue;
            if (length < IPXGlobalConnClass::GLOBAL_HEADER_SIZE || length > GlobalChannel->MaxPacketLen) {
                Refused(length);
                continue;
            }
            Debug_Line("Adding packet from %s ; %d to global queue\n", sender.As_String(), int(port));
            if (!GlobalChannel->Receive_Packet(packet, length, &sender, port)) {
                ReceiveOverflow++;
                Debug_Line("GlobalChannel recive buffer overflow %d\n", int(ReceiveOverflow));
                break;
            }
        } else if (magic == 0xCDEF) {
            if (Session.ViaPacketRouter != 1 || LobbyChannel == nullptr) continue;
            if (length < IPXGlobalConnClass::GLOBAL_HEADER_SIZE || length > LobbyChannel->MaxPacketLen) {
                Refused(length);
                continue;
            }
            if (!LobbyChannel->Receive_Packet(packet, length, &sender, 0)) {
                ReceiveOverflow++;
                Debug_Line("RouterChannel recive buffer overflow %d\n", int(ReceiveOverflow));
                break;
            }
        } else if (magic == ProductID) {
            if (length < ConnectionClass::HEADER_SIZE) {
                Refused(length);
                continue;
            }
            CommHeaderType header;
            std::memcpy(&header, packet, sizeof header);
            IPXConnClass* receiver = nullptr;
            if (Session.ViaPacketRouter == 1 && header.ForwardMask == 0xFF) {
                receiver = header.Code == ConnectionClass::PACKET_ACK
                               ? MulticastConnection
                               : (ConnectionCount > 0 ? Connections[0] : nullptr);
            } else {
                bool const by_mask = (Session.ViaPacketRouter & 1) != 0;
                for (int i = 0; i < ConnectionCount && receiver == nullptr; i++) {
                    if (by_mask ? OwnerTalk.Mask_From_ID(Connections[i]->ID) == header.ForwardMask
                                : Connections[i]->Address == sender)
                        receiver = Connections[i];
                }
            }
            if (receiver != nullptr && !receiver->Receive_Packet(packet, length)) {
                ReceiveOverflow++;
                Debug_Line("Reecive buffer overflow %d\n", int(ReceiveOverflow));
            }
        }
    }

    bool good = true;
    if (GlobalChannel != nullptr && PacketTransport != nullptr && !GlobalChannel->Service()) {
        GlobalChannel->Discard_Undeliverable_Packets();
        good = false;
    }
    if (Session.ViaPacketRouter == 1 && LobbyChannel != nullptr && !LobbyChannel->Service()) {
        LobbyChannel->Discard_Undeliverable_Packets();
        good = false;
    }
    if (Session.ViaPacketRouter == 1 && MulticastConnection != nullptr && !MulticastConnection->Service())
        good = false;
    if (PacketTransport != nullptr) {
        for (int i = 0; i < ConnectionCount; i++) {
            if (!Connections[i]->Service()) {
                good = false;
                BadConnection = Connections[i]->ID;
            }
        }
    }
    if (good) BadConnection = -1;
    return good;
}

void IPXManagerClass::Refused(int length) {
    // The first of a run, then one line in a thousand.
    if (++RefusedDatagrams == 1 || RefusedDatagrams % 1000 == 0)
        std::fprintf(stderr,
                     "net: a datagram of %d bytes refused: no packet of its kind is that long (%u refused)\n",
                     length, RefusedDatagrams);
}

int IPXManagerClass::Num_Connections() {
    return ConnectionCount;
}

int IPXManagerClass::Response_Time() {
    unsigned int most = 0;
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        if (Connections[i] != nullptr && Connections[i]->Queue->Avg_Response_Time() > most)
            most = Connections[i]->Queue->Avg_Response_Time();
    }
    if (MulticastConnection != nullptr && MulticastConnection->Queue->Avg_Response_Time() > most)
        most = MulticastConnection->Queue->Avg_Response_Time();
    return int(most);
}

unsigned long IPXManagerClass::Global_Response_Time() {
    return GlobalChannel != nullptr ? GlobalChannel->Queue->Avg_Response_Time() : 0;
}

unsigned long IPXManagerClass::Lobby_Response_Time() {
    return LobbyChannel != nullptr ? LobbyChannel->Queue->Avg_Response_Time() : 0;
}

unsigned long IPXManagerClass::Multicast_Response_Time() {
    return MulticastConnection != nullptr ? MulticastConnection->Queue->Avg_Response_Time() : 0;
}

void IPXManagerClass::Reset_Response_Time(bool clear) {
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        if (Connections[i] != nullptr) Connections[i]->Queue->Reset_Response_Time(clear);
    }
    for (ConnectionClass* channel :
         {static_cast<ConnectionClass*>(GlobalChannel), static_cast<ConnectionClass*>(LobbyChannel),
          static_cast<ConnectionClass*>(MulticastConnection)}) {
        if (channel != nullptr) channel->Queue->Reset_Response_Time(true);
    }
}
