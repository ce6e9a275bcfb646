// The network manager's channels and connections, its private and lobby messages, its timing and
// its counts.
#include "net/ipx.h"

#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "net/combuf.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "session/session.h"

namespace {

// Tells callers beforehand that a packet would not fit, which lets a message to several
// connections be refused as a whole.
bool Send_Queue_Full(ConnectionClass const* connection) {
    return connection->Queue->Num_Send() >= connection->Queue->Max_Send();
}

// A player's name against 8-bit text, without regard to case (ASCII letters only, as both sides
// write names).
bool Same_Narrow_Name(WCHAR const* wide, char const* narrow) {
    for (int i = 0;; i++) {
        int a = wide[i];
        // The byte is widened unsigned, so a character above 127 compares with the wide character
        // of the same value and not with a negative number.
        int b = (unsigned char)narrow[i];
        if (a >= 'a' && a <= 'z') a -= 32;
        if (b >= 'a' && b <= 'z') b -= 32;
        if (a != b) return false;
        // Both characters are equal here, so a zero means that both names ended together; a name
        // that is only the beginning of the other has already failed.
        if (a == 0) return true;
    }
}

} // namespace

// Listening stops before the channels go, so the transport is not left listening for connections
// that no longer exist.
IPXManagerClass::~IPXManagerClass() {
    if (IsListening == 1) IPXConnClass::Stop_Listening();
    Delete_All();
}

// The manager owns the three channels and every connection. Each pointer is cleared after its
// delete, so a second call, or Init after this, finds nothing to free twice.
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

// Copies the manager's current values into one connection. They are not linked, so a later change
// reaches existing connections only through another call, as Set_Timing makes.
void IPXManagerClass::Give_Timing(ConnectionClass* connection) const {
    connection->RetryDelta = unsigned(RetryDelta);
    connection->MaxRetries = unsigned(MaxRetries);
    connection->Timeout = unsigned(Timeout);
}

// Finds a connection by its house id, not its index. The first match wins, so ids have to be
// unique among the connections.
IPXConnClass* IPXManagerClass::Connection_Of(int id) const {
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        if (Connections[i] != nullptr && Connections[i]->ID == id) return Connections[i];
    }
    return nullptr;
}

// Starts from empty transport buffers, then replaces all channels and connections and begins
// listening. Pointers to earlier connections are invalid afterwards. If a local game's transport
// is not ready it returns before Delete_All, and the old channels remain.
bool IPXManagerClass::Init() {
    Debug_Line("**** IPXManagerClass::Init ***\n");
    if (PacketTransport != nullptr) {
        PacketTransport->Discard_In_Buffers();
        PacketTransport->Discard_Out_Buffers();
    }
    // The local network's transport is ready once its sockets' layer started.
    auto* const lan = dynamic_cast<IPXInterfaceClass*>(PacketTransport);
    if (Session.Type == GAME_INTERNET ||
        (Session.Type == GAME_IPX && lan != nullptr && lan->WinsockInitialised)) {
        TransportReady = 1;
    }
    if (Session.Type != GAME_INTERNET) {
        if (TransportReady != 1) return false;
        if (IsListening == 1) {
            IPXConnClass::Stop_Listening();
            IsListening = 0;
        }
    }
    Delete_All();
    // The receive queue is twice the send queue, as many senders may share this channel. The magic
    // number given here is the one Service uses to pick the channel for a datagram, so the two
    // places must agree; the same holds for the lobby channel.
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
    // An internet game has no listening to start. It still sets IsListening below, because the
    // message calls refuse to work until that flag is 1.
    if (Session.Type != GAME_INTERNET && !IPXConnClass::Start_Listening()) return false;
    IsListening = 1;
    return true;
}

// Appends a connection for one player and gives it the current timing. ProductID serves as its
// magic number, which is how Service tells private packets from those of the two global channels.
// False means that the transport is not ready or the table is full.
bool IPXManagerClass::Create_Connection(int id, WCHAR const* name, IPXAddressClass* address) {
    if (TransportReady != 1 || ConnectionCount >= MAX_CONNECTIONS) return false;
    auto* connection =
        new IPXConnClass(PrivateSlots, PrivateSlots, PrivateMaxData, ProductID, address, id, name, 0);
    connection->Init();
    Give_Timing(connection);
    Connections[ConnectionCount++] = connection;
    return true;
}

// The connection used to reach all players through the router in one send. It is not in
// Connections and has the id -1, so lookups and loops over the players do not meet it. An existing
// one is replaced along with its queues.
bool IPXManagerClass::Create_Multicast_Connection() {
    if (TransportReady != 1) return false;
    IPXAddressClass local;
    // Entry 0 of the player list is the local player; with no list the address stays as
    // default-constructed.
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
        // The later connections move down so that the table has no holes, which the loops here
        // depend on. Deleting index 1 of 4 moves 2 and 3 to 1 and 2 and clears 3. Indexes held
        // elsewhere may therefore mean another player afterwards.
        for (int j = i; j + 1 < ConnectionCount; j++) Connections[j] = Connections[j + 1];
        Connections[--ConnectionCount] = nullptr;
        // The turn for reading must stay inside the shortened table.
        if (NextConnection >= ConnectionCount) NextConnection = 0;
        return true;
    }
    return false;
}

// Stores the timing for connections made later and gives it to the private and multicast
// connections at once. The global channel follows only when global is set, and the lobby channel
// is not changed here.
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
    // The values are kept even while there is no global channel to receive them.
    ExternalRetryDelta = retry_delta;
    ExternalMaxRetries = max_retries;
    ExternalTimeout = timeout;
    if (GlobalChannel == nullptr) return;
    GlobalChannel->RetryDelta = unsigned(retry_delta);
    GlobalChannel->MaxRetries = unsigned(max_retries);
    GlobalChannel->Timeout = unsigned(timeout);
}

// Gives the lobby channel and the multicast connection a timing of their own without touching the
// manager's values. A later Set_Timing replaces the multicast connection's part again.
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

// Remembers the global channel's timing in a single place, so a second save overwrites the first.
// Restore_Timing should follow a save, as it writes back whatever is stored.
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

// Has three ways to send: to one connection by id, to everybody through the multicast connection
// in a routed internet game, or to everybody by a copy on each connection. The id -1 asks for
// everybody. An unknown id counts as an overflow just like a full queue.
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
        // The mask 0xFF addresses all players; Service recognises the same value on arrival.
        return MulticastConnection->Send_Packet(buf, len, ack_required, 0xFF);
    }
    // All queues are checked before anything is queued. With the check inside the sending loop, a
    // full third queue would leave the first two players with a message that the caller was told
    // had failed, and a retry would give it to them twice.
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
    // The index may be out of range if the table shrank, so it is brought back before use.
    if (NextConnection >= ConnectionCount) NextConnection = 0;
    for (int asked = 0; asked < ConnectionCount; asked++) {
        IPXConnClass* const connection = Connections[NextConnection];
        // The turn moves on before the packet is asked for, so a busy connection cannot keep the
        // others waiting. With three connections and the turn at 2, the order asked is 2, 0, 1.
        NextConnection = (NextConnection + 1) % ConnectionCount;
        if (connection->Get_Packet(buf, len)) {
            if (connection_id != nullptr) *connection_id = connection->ID;
            return true;
        }
    }
    return false;
}

// Sends over the global channel to a player known by house id. The local player, entry 0, is
// refused, and so is an id that nobody has; neither of these counts as an overflow.
bool IPXManagerClass::Send_Global_Message_To_Player(void* buf, int len, int ack_required, int player_id) {
    if (TransportReady != 1 || IsListening != 1 || GlobalChannel == nullptr) return false;
    if (Session.Players.Count() > 0 && Session.Players[0] != nullptr &&
        Session.Players[0]->HouseIndex == player_id)
        return false;
    int const count = Session.Players.Count();
    for (int i = 1; i < count; i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || player->HouseIndex != player_id) continue;
        // A broadcast has no single receiver whose answer could settle the packet, so it is sent
        // without asking for an acknowledgement.
        int const ack = ack_required != 0 && !player->Address.Is_Broadcast() ? 1 : 0;
        // PlayerPorts is read for the first eight players only; beyond them port 0 is passed.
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

// The destination is the lobby channel's own Address, so Set_Lobby_Address has to be called before
// this can reach the router.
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

// Lets a caller look through the global queue and leave packets in place for others. Whoever
// handles one calls Mark_Global_Message_Read with the same position before the queue changes.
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

// This flag decides in the global channel's Send_To whether packets of a routed game take the way
// through the router or go directly. Init makes a new channel, which starts with it set.
void IPXManagerClass::Set_Global_Routed() {
    if (GlobalChannel != nullptr) GlobalChannel->Routed = 1;
}

void IPXManagerClass::Clear_Global_Routed() {
    if (GlobalChannel != nullptr) GlobalChannel->Routed = 0;
}

// Calls the given count function on the channel's queue, so the four public counts share one
// check. A channel that is missing or not yet running counts as empty.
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

// For a given id, returns that connection's count, or 0 if there is none. For -1 it returns the
// largest count, not the sum: queues of 2, 7 and 3 give 7, the figure that matters for how close
// any of them is to full.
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

// Finds the longest-waiting packet that still needs an acknowledgement, over all private
// connections. The result points into the queue's own buffer, header included, and is valid only
// while that entry stays queued. Null means that nothing is outstanding.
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
            // Packets sent without a request for an answer would never be marked acknowledged, so
            // they must not count as waiting.
            if (header.Code != ConnectionClass::PACKET_DATA_ACK) continue;
            if (oldest == nullptr || entry->FirstTime < first) {
                oldest = entry->Buffer;
                first = entry->FirstTime;
            }
        }
    }
    return oldest;
}

// Gives the position in the table for a private connection and a reserved index for the three
// special ones. Null and unknown connections give NO_INDEX.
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

// First empties the transport, giving each datagram to a channel by the magic number in its first
// two bytes, then services the channels and connections. It must be called regularly, since both
// arrival and retries depend on it. False means that at least one serviced connection failed.
bool IPXManagerClass::Service() {
    // The datagram's room: the transport hands over at most its largest payload.
    char packet[1024];
    unsigned char address[128];
    while (PacketTransport != nullptr) {
        int length = 0;
        int address_length = int(sizeof address);
        unsigned short port = 0;
        if (PacketTransport->Read(packet, length, address, address_length, port) <= 0) break;
        // The magic number is read next, so its two bytes must have arrived. A refused datagram is
        // skipped and the loop goes on with the next.
        if (length < int(sizeof(unsigned short))) {
            Refused("shorter than its magic number", length);
            continue;
        }
        IPXAddressClass sender;
        std::memcpy(&sender, address, sizeof sender);
        unsigned short magic;
        std::memcpy(&magic, packet, sizeof magic);
        if (magic == 0x1236) {
            if (GlobalChannel == nullptr) continue;
            // The length is checked before the header is copied, because the bytes past length are
            // not part of this datagram.
            if (length < IPXGlobalConnClass::GLOBAL_HEADER_SIZE || length > GlobalChannel->MaxPacketLen) {
                Refused("no packet of its kind is that long", length);
                continue;
            }
            CommHeaderType header;
            std::memcpy(&header, packet, sizeof header);
            // A packet that only passes through this machine on its way to or from the router is
            // used up here and must not reach the local queue.
            if (Forward_Router_Packet(&header, packet, length, sender, port)) continue;
            Debug_Line("Adding packet from %s ; %d to global queue\n", sender.As_String(), int(port));
            if (!GlobalChannel->Receive_Packet(packet, length, &sender, port)) {
                ReceiveOverflow++;
                Debug_Line("GlobalChannel recive buffer overflow %d\n", int(ReceiveOverflow));
                break;
            }
            // The check comes after queueing, so the packet is kept even if its sender's port
            // proves to be new.
            if (Session.Type == GAME_INTERNET && (Session.RouterAllowed & 1) != 0)
                Check_Port_Change(packet, length, sender, port);
        } else if (magic == 0xCDEF) {
            if (Session.ViaPacketRouter != 1 || LobbyChannel == nullptr) continue;
            if (length < IPXGlobalConnClass::GLOBAL_HEADER_SIZE || length > LobbyChannel->MaxPacketLen) {
                Refused("no packet of its kind is that long", length);
                continue;
            }
            // Port 0 is passed, so the sender's address is stored as the transport gave it.
            if (!LobbyChannel->Receive_Packet(packet, length, &sender, 0)) {
                ReceiveOverflow++;
                Debug_Line("RouterChannel recive buffer overflow %d\n", int(ReceiveOverflow));
                break;
            }
        } else if (magic == ProductID) {
            if (length < ConnectionClass::HEADER_SIZE) {
                Refused("no packet of its kind is that long", length);
                continue;
            }
            CommHeaderType header;
            std::memcpy(&header, packet, sizeof header);
            if (Forward_Router_Packet(&header, packet, length, sender, port)) continue;
            IPXConnClass* receiver = nullptr;
            // A packet sent to everybody cannot be matched by its mask. An acknowledgement answers
            // something this machine sent through the multicast connection, so it goes there; data
            // goes to the first connection.
            if (Session.ViaPacketRouter == 1 && header.ForwardMask == 0xFF) {
                receiver = header.Code == ConnectionClass::PACKET_ACK
                               ? MulticastConnection
                               : (ConnectionCount > 0 ? Connections[0] : nullptr);
            } else {
                bool const by_mask = (Session.ViaPacketRouter & 1) != 0;
                for (int i = 0; i < ConnectionCount && receiver == nullptr; i++) {
                    // In a routed game the datagrams come from the router, so the sender's address
                    // does not tell the players apart and the mask decides. Without a router the
                    // address must match exactly, port included.
                    if (by_mask ? OwnerTalk.Mask_From_ID(Connections[i]->ID) == header.ForwardMask
                                : Connections[i]->Address == sender)
                        receiver = Connections[i];
                }
            }
            if (receiver == nullptr) {
                // The sender may be a known player whose port has changed. Check_Frame_Sync can
                // take over the new address, so that later packets find their connection; this one
                // is dropped either way.
                Check_Frame_Sync(packet, length, sender);
                continue;
            }
            if (!receiver->Receive_Packet(packet, length)) {
                ReceiveOverflow++;
                Debug_Line("Reecive buffer overflow %d\n", int(ReceiveOverflow));
            }
            if (Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0)
                Check_Router_Address(sender);
        } else {
            char why[40];
            std::snprintf(why, sizeof why, "its magic %04x is no channel's", unsigned(magic));
            Refused(why, length);
        }
    }

    bool good = true;
    // When the global channel fails, its expired packets are removed, so one unreachable receiver
    // does not make every later service fail.
    if (GlobalChannel != nullptr && PacketTransport != nullptr && !GlobalChannel->Service()) {
        GlobalChannel->Discard_Undeliverable_Packets();
        good = false;
    }
    if (Session.ViaPacketRouter == 1 && LobbyChannel != nullptr) {
        if (!LobbyChannel->Service()) {
            LobbyChannel->Discard_Undeliverable_Packets();
            good = false;
        }
        // Runs after the lobby channel's service, and is held back while the host is being
        // changed.
        if ((Session.HostChanging & 1) == 0) OwnerTalk.Handle_Router_Messages();
    }
    if (Session.ViaPacketRouter == 1 && MulticastConnection != nullptr && !MulticastConnection->Service())
        good = false;
    if (PacketTransport != nullptr) {
        for (int i = 0; i < ConnectionCount; i++) {
            if (!Connections[i]->Service()) {
                good = false;
                // With several failures the last one stays: if the ids 2 and 5 both fail,
                // BadConnection is 5. It returns to -1 only after a pass in which nothing failed,
                // the channels included.
                BadConnection = Connections[i]->ID;
            }
        }
    }
    if (good) BadConnection = -1;
    return good;
}

void IPXManagerClass::Refused(char const* why, int length) {
    // A line for each of the first few, then one in a thousand: a flood writes no more.
    if (++RefusedDatagrams <= 16 || RefusedDatagrams % 1000 == 0)
        std::fprintf(stderr, "net: a datagram of %d bytes refused: %s (%u refused)\n", length, why,
                     RefusedDatagrams);
}

int IPXManagerClass::Num_Connections() {
    return ConnectionCount;
}

// Returns the slowest average in ticks over the players and the multicast connection, so a timing
// based on it suits the worst link. The global and lobby channels are left out and have their own
// calls.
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

// The clear argument applies to the private connections only; the three special channels are
// always given true.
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

// Translates a table index to an id, and Connection_Index does the reverse. Both answer -1 for no
// match, which is also the id of the multicast connection and the word for everybody in
// Send_Private_Message, so a caller should check it before passing it on.
int IPXManagerClass::Connection_ID(int index) {
    if (index < 0 || index >= ConnectionCount || index >= MAX_CONNECTIONS) return -1;
    return Connections[index]->ID;
}

int IPXManagerClass::Connection_Index(int id) {
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        if (Connections[i]->ID == id) return i;
    }
    return -1;
}

WCHAR const* IPXManagerClass::Connection_Name(int id) {
    IPXConnClass const* const connection = Connection_Of(id);
    return connection != nullptr ? connection->Name : nullptr;
}

// The pointer leads into the connection itself: it changes with every move of the address and ends
// with the connection.
IPXAddressClass* IPXManagerClass::Connection_Address(int id) {
    IPXConnClass* const connection = Connection_Of(id);
    return connection != nullptr ? &connection->Address : nullptr;
}

void IPXManagerClass::Set_Connection_Address(int id, IPXAddressClass const& address) {
    if (IPXConnClass* const connection = Connection_Of(id)) connection->Address = address;
}

// Works by table index, as the id is one of the things it changes. The name is cleared first and
// at most 39 characters are copied, so it is always terminated; a null name leaves it empty.
void IPXManagerClass::Set_Connection_Parms(int index, int id, WCHAR const* name) {
    if (index < 0 || index >= ConnectionCount || index >= MAX_CONNECTIONS) return;
    IPXConnClass* const connection = Connections[index];
    connection->ID = id;
    std::memset(connection->Name, 0, sizeof connection->Name);
    for (int i = 0; name != nullptr && i < IPXConnClass::NAME_LENGTH - 1 && name[i] != 0; i++)
        connection->Name[i] = name[i];
}

void IPXManagerClass::Store_Stats() {
    for (int i = 0; i < ConnectionCount && i < int(sizeof Session.NetStats / sizeof Session.NetStats[0]);
         i++) {
        IPXConnClass const* const connection = Connections[i];
        int const id = connection->ID;
        if (id < 0 || id >= Houses.Count() || Houses[id] == nullptr || Houses[id] == PlayerPtr) continue;
        ConnectionStats& stats = Session.NetStats[i];
        // Name and address are taken once, while the name is still empty; later calls only update
        // the figures.
        if (stats.Name[0] == '\0') {
            for (int k = 0;
                 k < int(sizeof stats.Name) - 1 && k < IPXConnClass::NAME_LENGTH && connection->Name[k] != 0;
                 k++)
                stats.Name[k] = connection->Name[k] < 0x80 ? char(connection->Name[k]) : '?';
            stats.Address = connection->Address;
        }
        // Converts ticks to milliseconds, 45 ticks giving 750. The two times keep their highest
        // value over all calls, while the loss figures below are replaced by the latest.
        int const peak = int(connection->Queue->Max_Response_Time()) * 1000 / 60;
        int const average = int(connection->Queue->Avg_Response_Time() * 1000u / 60u);
        if (peak > stats.MaxRoundTrip) stats.MaxRoundTrip = peak;
        if (average > stats.MaxAvgRoundTrip) stats.MaxAvgRoundTrip = average;
        stats.Resends = int(connection->NumResends);
        stats.Lost = connection->NumLost;
        stats.PercentLost = connection->PercentLost;
    }
}

void IPXManagerClass::Set_Lobby_Address(IPXAddressClass const& address) {
    if (LobbyChannel != nullptr) LobbyChannel->Address = address;
}

// Sends to an explicit address over the global channel. A null or broadcast address drops the
// request for an acknowledgement, and a packet_number of 0 lets the channel number the packet
// itself.
bool IPXManagerClass::Send_Global_Message(void const* buffer, int length, bool ack, IPXAddressClass* address,
                                          unsigned short port, int packet_number) {
    if (TransportReady != 1 || IsListening != 1 || GlobalChannel == nullptr) return false;
    int const asked = ack && address != nullptr && !address->Is_Broadcast() ? 1 : 0;
    if (!GlobalChannel->Send_Packet(const_cast<void*>(buffer), length, address, asked, port, packet_number)) {
        SendOverflow++;
        Debug_Line("Send overflow %d\n", int(SendOverflow));
        return false;
    }
    return true;
}

// Looks the receiver up by name, ignoring ASCII case, first in the game's player list and then, in
// the lobby, in the lobby's list. Both searches start at 1 because entry 0 is the local player.
// The first match decides the result, even if its packet cannot be queued.
bool IPXManagerClass::Send_Global_Message_To_Name(void const* buffer, int length, bool ack,
                                                  char const* name) {
    if (TransportReady != 1 || IsListening != 1 || GlobalChannel == nullptr || name == nullptr) return false;
    int const count = Session.Players.Count();
    for (int i = 1; i < count; i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || !Same_Narrow_Name(player->Name, name)) continue;
        int const asked = ack && !player->Address.Is_Broadcast() ? 1 : 0;
        unsigned short const port = i < 8 ? Session.PlayerPorts[i] : 0;
        if (!GlobalChannel->Send_Packet(const_cast<void*>(buffer), length, &player->Address, asked, port,
                                        0)) {
            SendOverflow++;
            Debug_Line("Send overflow %d\n", int(SendOverflow));
            return false;
        }
        return true;
    }
    // In the lobby the game's list is not made yet: the players are the lobby's.
    if (Session.InLobby == 0) return false;
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType* const player = Session.LobbyPlayers[i];
        if (player == nullptr || !Same_Narrow_Name(player->Name, name)) continue;
        int const asked = ack && !player->Address.Is_Broadcast() ? 1 : 0;
        // The port table belongs to the game's list, so lobby players are sent to with port 0.
        if (!GlobalChannel->Send_Packet(const_cast<void*>(buffer), length, &player->Address, asked, 0, 0)) {
            SendOverflow++;
            Debug_Line("Send overflow %d\n", int(SendOverflow));
            return false;
        }
        return true;
    }
    return false;
}

bool IPXManagerClass::Get_Global_Message(void* buffer, int& length, IPXAddressClass& address,
                                         unsigned short& product) {
    if (TransportReady != 1 || IsListening != 1 || GlobalChannel == nullptr) return false;
    return GlobalChannel->Get_Packet(buffer, &length, &address, &product);
}

namespace {

// The player of that 8-bit name (bounded), from entry 0 on; -1 for none.
int Player_Named(char const* name) {
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType const* const player = Session.Players[i];
        if (player != nullptr && Same_Narrow_Name(player->Name, name)) return i;
    }
    return -1;
}

// The port lies in the first two bytes of the address's Net field and is copied out as it is
// stored, without a change of byte order.
unsigned short Address_Port(IPXAddressClass const& address) {
    unsigned short port;
    std::memcpy(&port, address.Net, sizeof port);
    return port;
}

// The id comes from a player entry and may name no house, so it is checked before the house is
// asked about.
bool Is_Router_Master(int id) {
    return id >= 0 && id < Houses.Count() && Houses[id] != nullptr && Session.Am_I_Master(Houses[id]);
}

} // namespace

void IPXManagerClass::Move_Refused(char const* what, IPXAddressClass const& sender) {
    // Writes the first refusal and then every hundredth, so repeated packets do not fill the log.
    if (++RefusedMoves == 1 || RefusedMoves % 100 == 0)
        std::fprintf(stderr, "net: %s from %s refused: not the player's known node (%u refused)\n", what,
                     sender.As_String(), RefusedMoves);
}

// Follows a player whose address translator has given him a new port. The packet must carry his
// name and come from his known node; then every place that stores his address is changed together,
// as a place left behind would go on sending to the old port.
void IPXManagerClass::Check_Port_Change(char const* packet, int length, IPXAddressClass const& sender,
                                        unsigned short port) {
    int const count = Session.Players.Count();
    for (int i = 0; i < count && i < 8; i++) {
        NodeNameType const* const player = Session.Players[i];
        // The usual case: node and port already belong to a player, and nothing needs to be read
        // from the packet.
        if (player != nullptr && player->Address.Is_Same_Node(sender) && Session.PlayerPorts[i] == port)
            return;
    }
    if (length < 63 || count == 0) return;
    CommHeaderType header;
    std::memcpy(&header, packet, sizeof header);
    // An acknowledgement is a bare header and holds no name.
    if (header.Code == ConnectionClass::PACKET_ACK) return;
    int kind;
    // The data begins after the sixteen bytes of the global header, with the kind first and the
    // name four bytes later. The kinds let through below are the ones in which this code reads a
    // name at that place.
    std::memcpy(&kind, packet + 16, sizeof kind);
    if (kind != 13 && kind != 39 && kind != 41) return;
    Debug_Line("NAT Alert - port number fiddling detected!\n");
    // The array starts as zeros and is one longer than the copy, so the name is terminated even if
    // the packet fills every character.
    char name[OwnerTalkClass::NAME_CHARS + 1] = {};
    std::memcpy(name, packet + 20, OwnerTalkClass::NAME_CHARS);
    int const index = Player_Named(name);
    if (index < 0) return;
    NodeNameType* const player = Session.Players[index];
    if (player->Address.Is_Same_Node(sender) && Address_Port(player->Address) == port) return;
    // Only the port moves: a packet can name any player, so another node moves nobody.
    if (!player->Address.Is_Same_Node(sender)) {
        Move_Refused("a port change", sender);
        return;
    }
    Debug_Line("Player %s is having his port translated to %d\n", name, int(port));
    // The old port is taken before the table is overwritten, as the discards below need it.
    unsigned short const old_port = index < 8 ? Session.PlayerPorts[index] : 0;
    if (index < 8) Session.PlayerPorts[index] = port;
    OwnerTalk.Set_Port(player->HouseIndex, port);
    if (GlobalChannel != nullptr) {
        IPXAddressClass old = sender;
        // Packets still waiting for the old port would only be retried in vain. The port table and
        // the player's address may hold different ports, so both are cleared, and this has to
        // happen before player->Address changes.
        GlobalChannel->Discard_Packets_To(&old, old_port);
        GlobalChannel->Discard_Packets_To(&old, Address_Port(player->Address));
    }
    IPXAddressClass moved = sender;
    moved.Set_Port(port);
    player->Address = moved;
    OwnerTalk.Set_Address(player->HouseIndex, moved);
    // The seat search answers seat 0 for a name it does not find, so the seat's name is checked.
    int const slot = Session.Player_To_Slot(index);
    NodeNameType* const seat = slot >= 0 && slot < 8 ? Session.Seats[slot] : nullptr;
    if (seat != nullptr && Same_Narrow_Name(seat->Name, name)) seat->Address = moved;
    for (int i = 0; i < ConnectionCount; i++) {
        if (Same_Narrow_Name(Connections[i]->Name, name)) {
            Debug_Line("Set address for connection %d to %s\n", i, moved.As_String());
            Connections[i]->Address = moved;
            break;
        }
    }
    // When the player who moved is also the router's host and this machine is not the lobby host,
    // the addresses used for reaching the router have to move with him.
    if ((Session.LobbyIsHost & 1) == 0 && ConnectionCount > 0 && Is_Router_Master(player->HouseIndex)) {
        if (MulticastConnection != nullptr) MulticastConnection->Address = moved;
        Session.GameHostAddress = moved;
        Session.PacketRouterAddress = moved;
        Session.PacketRouterPort = port;
    }
}

// In a routed game the packets come from the router, so a sender that differs from the multicast
// address may be the router on a new port. If the node agrees, the host's player entry and all
// stored router addresses are changed to it.
void IPXManagerClass::Check_Router_Address(IPXAddressClass const& sender) {
    if (MulticastConnection == nullptr || sender == MulticastConnection->Address) return;
    // A copy is needed, because the multicast address is changed inside the loop while the
    // following players are still compared with the old one.
    IPXAddressClass const router = MulticastConnection->Address;
    // The router's translator may give it a new port, never a new node.
    if (!router.Is_Same_Node(sender)) {
        Move_Refused("a router address change", sender);
        return;
    }
    for (int i = 1; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || !player->Address.Is_Same_Node(router) ||
            !Is_Router_Master(player->HouseIndex))
            continue;
        Debug_Line("Frame %d, Router apparently changed address from %s to %s\n", ::Frame, router.As_String(),
                   sender.As_String(&sender));
        player->Address = sender;
        MulticastConnection->Address = sender;
        Session.GameHostAddress = sender;
        Session.PacketRouterAddress = sender;
        OwnerTalk.Set_Address(player->HouseIndex, sender);
    }
}

// Lets a player without a router take a new port during the game. The packet names his house, and
// if it comes from his known node, the player entry and his connection both receive the new
// address. It does nothing in routed games, while the scenario is being set up, or before frame 9.
void IPXManagerClass::Check_Frame_Sync(char const* packet, int length, IPXAddressClass const& sender) {
    if (Session.Type != GAME_INTERNET || ScenarioInit != 0 || ::Frame < 9 ||
        (Session.ViaPacketRouter & 1) != 0)
        return;
    // Byte 16 is the last one read below, so seventeen bytes are the least that will do.
    if (length < 17) return;
    CommHeaderType header;
    std::memcpy(&header, packet, sizeof header);
    // The event type 25 is the frame-sync event.
    if (header.Code != ConnectionClass::PACKET_DATA_NOACK || (unsigned char)packet[14] != 25) return;
    // The house is a signed byte: 0xFF is read as -1 and not as 255.
    int const house = (signed char)packet[16];
    for (int i = 1; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player == nullptr || player->HouseIndex != house) continue;
        if (player->Address == sender) return;
        if (!player->Address.Is_Same_Node(sender)) {
            Move_Refused("a frame-sync address change", sender);
            return;
        }
        player->Address = sender;
        if (IPXConnClass* const connection = Connection_Of(house)) connection->Address = sender;
        return;
    }
}

// Passes packets between the network and the router process when that process runs on this
// machine. True means that the packet was sent on and the caller must drop it; false means that it
// is to be handled here.
bool IPXManagerClass::Forward_Router_Packet(CommHeaderType* header, void* buf, int len,
                                            IPXAddressClass const& sender, unsigned short port) {
    if (Session.Type != GAME_INTERNET || (Session.ViaPacketRouter & 1) == 0 ||
        OwnerTalk.hRouterProcess == nullptr || PacketTransport == nullptr)
        return false;
    static unsigned char const loopback_ip[4] = {127, 0, 0, 1};
    if (header->ForwardPort == UDPInterfaceClass::LoopbackPort) {
        Debug_Line("Forwarding packet from %s ; %d to forwarder\n", sender.As_String(), int(port));
        // The sender's port and IP replace the forward fields, because once the datagram comes
        // from this machine the router could not otherwise tell who sent it.
        header->ForwardPort = port;
        std::memcpy(&header->ForwardIP, sender.Node, sizeof header->ForwardIP);
        // The header passed in is a separate copy, so the change has to be written back into the
        // packet before it is sent.
        std::memcpy(buf, header, sizeof *header);
        unsigned char const net[4] = {};
        unsigned char const node[6] = {127, 0, 0, 1, 0, 0};
        IPXAddressClass loopback(net, node);
        PacketTransport->WriteTo(buf, len, &loopback, int(sizeof loopback), false, true,
                                 UDPInterfaceClass::LoopbackPort);
        return true;
    }
    // Both fields are needed to name a destination; without them the packet is for this machine.
    if (header->ForwardPort == 0 || header->ForwardIP == 0) return false;
    unsigned char local[4] = {};
    if (Session.Players.Count() > 0 && Session.Players[0] != nullptr)
        std::memcpy(local, Session.Players[0]->Address.Node, sizeof local);
    // A destination equal to the local player's own address and port is delivered directly. This
    // comes before the router check, so such a packet is queued here whoever sent it.
    if (std::memcmp(&header->ForwardIP, local, sizeof local) == 0 &&
        header->ForwardPort == Session.PlayerPorts[0]) {
        Debug_Line("Packet is supposed to be forwarded to us - just adding it to our queue\n");
        return false;
    }
    // Only the router on this machine names where a packet goes on; anybody else would make this
    // machine send for it. The transport gives a datagram of the loopback the router's translated
    // address and no port, which no datagram from elsewhere has.
    bool const from_router = port == 0 && (std::memcmp(sender.Node, loopback_ip, sizeof loopback_ip) == 0 ||
                                           sender.Is_Same_Node(Session.PacketRouterAddressTranslate));
    if (!from_router) return false;
    unsigned char const net[4] = {};
    unsigned char node[6] = {};
    std::memcpy(node, &header->ForwardIP, sizeof header->ForwardIP);
    unsigned short const to_port = header->ForwardPort;
    IPXAddressClass destination(net, node, to_port);
    Debug_Line("Forwarding packet from router to %s\n", destination.As_String());
    // The forward fields are cleared, so the receiving machine takes the packet as its own and
    // does not try to forward it again. The destination was built from them above, which is why
    // the clearing comes after.
    header->ForwardIP = 0;
    header->ForwardPort = 0;
    std::memcpy(buf, header, sizeof *header);
    PacketTransport->WriteTo(buf, len, &destination, int(sizeof destination), false, true, to_port);
    return true;
}
