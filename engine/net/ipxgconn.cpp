// The connectionless channel over the packet transport.
#include "net/ipxgconn.h"

#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "net/combuf.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "foundation/globals.h"
#include "session/session.h"

namespace {

// Copies the header out of the bytes, because a packet buffer need not be aligned for the struct.
// The caller must already know that at least sixteen bytes are there.
GlobalHeaderType Global_Header_Of(void const* packet) {
    GlobalHeaderType header;
    std::memcpy(&header, packet, sizeof header);
    return header;
}

// The extra bytes of a queue entry hold the raw image of an address. Callers check that
// ADDRESS_SIZE bytes are present.
IPXAddressClass Address_Of(char const* extra) {
    IPXAddressClass address;
    std::memcpy(&address, extra, sizeof address);
    return address;
}

} // namespace

// The two bytes added to max_data are the product id, the part by which the global header exceeds
// the plain one. Each queue entry gets ADDRESS_SIZE extra bytes, since this channel has no fixed
// partner and must keep an address with every packet.
IPXGlobalConnClass::IPXGlobalConnClass(int send_slots, int receive_slots, int max_data,
                                       unsigned short product_id, unsigned short magic)
    : IPXConnClass(send_slots, receive_slots, max_data + 2, magic, nullptr, 0, nullptr, ADDRESS_SIZE),
      ProductID(product_id), Routed(1), HistoryAddresses(nullptr), HistoryIDs(nullptr),
      HistoryLength(receive_slots > 0 ? receive_slots : 0), HistoryIndex(0) {
    HistoryAddresses = new IPXAddressClass[size_t(HistoryLength)];
    HistoryIDs = new unsigned int[size_t(HistoryLength)];
    // All ones marks an empty history slot. Zero would not do, because a packet may be numbered 0.
    for (int i = 0; i < HistoryLength; i++) HistoryIDs[i] = 0xFFFFFFFFu;
}

IPXGlobalConnClass::~IPXGlobalConnClass() {
    delete[] HistoryAddresses;
    delete[] HistoryIDs;
}

// Here extra is the destination's address image; without it there is nowhere to send and the call
// does nothing. A broadcast address leaves through Broadcast and so skips the mask and router
// handling of Send_To.
void IPXGlobalConnClass::Send(char* buf, int len, void* extra, int, bool router_connection,
                              unsigned short port) {
    if (extra == nullptr) return;
    IPXAddressClass destination = Address_Of(static_cast<char const*>(extra));
    if (destination.Is_Broadcast()) {
        Broadcast(buf, len);
        return;
    }
    Send_To(buf, len, &destination, nullptr, router_connection, port);
}

// Sends one datagram, either straight to the address or by way of the packet router. The buffer
// must begin with a CommHeaderType, since the forward mask and forward port are written into it in
// place.
bool IPXGlobalConnClass::Send_To(char* buf, int len, IPXAddressClass* address, unsigned char*,
                                 bool router_connection, unsigned short port) {
    IPXAddressClass destination = *address;
    unsigned short datagram_port = port;
    unsigned short forward_port = 0;
    // The router detour needs all of these: a routed internet game, the channel's Routed flag at
    // 1, and a caller that has not already chosen the router connection.
    if (!router_connection && Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0 &&
        Routed == 1) {
        auto* header = reinterpret_cast<CommHeaderType*>(buf);
        // A mask already in the header is kept. Otherwise the player with this address and port is
        // looked up, because the router tells destinations apart by mask and not by address.
        if (header->ForwardMask == 0) {
            IPXAddressClass wanted = destination;
            wanted.Set_Port(port);
            int id = -1;
            for (int i = 0; i < Session.Players.Count(); i++) {
                NodeNameType const* player = Session.Players[i];
                if (player != nullptr && player->Address == wanted) {
                    id = player->HouseIndex;
                    break;
                }
            }
            int const mask = OwnerTalk.Mask_From_ID(id) & 0xFF;
            // Only the low eight bits fit the header field. If they are all zero the mask becomes
            // 1, so the field is never left at 0, the value that stands for not yet set.
            header->ForwardMask = (unsigned char)(mask > 0 ? mask : 1);
        }
        // This overwrites destination, so it has to come after the player lookup, which needs the
        // real one.
        Route_To_Router(destination, datagram_port, forward_port);
    }
    Put_Forward_Port(buf, forward_port);
    if (PacketTransport != nullptr)
        PacketTransport->WriteTo(buf, len, &destination, int(sizeof destination), router_connection,
                                 Routed == 0, datagram_port);
    return true;
}

// Builds header and data in PacketBuf and hands them to the send queue with the address as the
// entry's extra bytes; nothing goes out on the wire here. False means a length or buffer that
// cannot be used, or a queue that did not take the packet.
bool IPXGlobalConnClass::Send_Packet(void* buf, int len, IPXAddressClass* address, int ack_required,
                                     unsigned short port, int packet_number) {
    GlobalHeaderType header = {};
    header.Header.MagicNumber = MagicNum;
    // An acknowledgement is asked for only with an explicit address.
    header.Header.Code = address != nullptr && ack_required != 0 ? PACKET_DATA_ACK : PACKET_DATA_NOACK;
    // Zero means the caller has no number of its own, and the queue's running count is used
    // instead.
    header.Header.PacketID = packet_number != 0 ? unsigned(packet_number) : unsigned(Queue->SendQueued);
    header.ProductID = ProductID;
    IPXAddressClass const destination = address != nullptr ? *address : IPXAddressClass();
    // The header's sixteen bytes count against the limit: with a MaxPacketLen of 512, a length of
    // 496 is accepted and 497 is refused. The check stands before the copies because PacketBuf is
    // filled from len.
    if (len < 0 || len > MaxPacketLen - GLOBAL_HEADER_SIZE || (len > 0 && buf == nullptr)) return false;
    std::memcpy(PacketBuf, &header, sizeof header);
    if (len > 0) std::memcpy(PacketBuf + GLOBAL_HEADER_SIZE, buf, size_t(len));
    return Queue->Queue_Send(PacketBuf, len + GLOBAL_HEADER_SIZE, &destination, ADDRESS_SIZE, port);
}

// Takes one datagram: an acknowledgement marks the matching sent packet, unacknowledged data is
// queued as it comes, and acknowledged data is checked for repeats, queued and answered. False is
// kept for datagrams that are not this channel's; an unknown code or a full receive queue still
// returns true.
bool IPXGlobalConnClass::Receive_Packet(void* buf, int len, IPXAddressClass* address, unsigned short port) {
    // Outside input: nothing of a datagram that cannot be one of this channel's packets is read.
    if (buf == nullptr || address == nullptr || len < GLOBAL_HEADER_SIZE || len > MaxPacketLen) return false;
    GlobalHeaderType const header = Global_Header_Of(buf);
    if (header.Header.MagicNumber != MagicNum) return false;
    unsigned int const number = header.Header.PacketID;

    if (header.Header.Code == PACKET_ACK) {
        Debug_Line("Queueing new global PACKET_ACK packet\n");
        for (int i = 0; i < Queue->Num_Send(); i++) {
            SendQueueType* entry = Queue->Get_Send(i);
            if (entry == nullptr || entry->BufLen < GLOBAL_HEADER_SIZE) continue;
            GlobalHeaderType const sent = Global_Header_Of(entry->Buffer);
            // Only packets that asked for an acknowledgement can match. The entry is marked and
            // stays in the queue; an acknowledgement that matches nothing is ignored.
            if (sent.Header.Code == PACKET_DATA_ACK && sent.Header.PacketID == number) {
                Debug_Line("Received global ack for packet %d\n", int(number));
                entry->IsACK = 1;
                break;
            }
        }
        return true;
    }

    IPXAddressClass sender = *address;
    // The port becomes part of the stored sender, so two players behind one node remain distinct
    // in the history and a reply can reach the right one. Port 0 leaves the address as received.
    if (port != 0) sender.Set_Port(port);

    if (header.Header.Code == PACKET_DATA_NOACK) {
        Debug_Line("Queueing new global PACKET_DATA_NOACK packet\n");
        Queue->Queue_Receive(buf, len, &sender, ADDRESS_SIZE);
        return true;
    }
    if (header.Header.Code != PACKET_DATA_ACK) return true;

    Debug_Line("Queueing new global PACKET_DATA_ACK packet\n");
    bool duplicate = false;
    // Slots are filled from 0 upwards, so the search need not go past the number of packets queued
    // so far while the ring is still filling.
    int const searched = HistoryLength < Queue->ReceiveQueued ? HistoryLength : Queue->ReceiveQueued;
    for (int i = 0; i < searched; i++) {
        if (HistoryIDs[i] == number && HistoryAddresses[i] == sender) {
            duplicate = true;
            break;
        }
    }
    if (!duplicate) {
        // With no room the packet is neither acknowledged nor remembered. When the sender repeats
        // it, it counts as new and gets another chance.
        if (!Queue->Queue_Receive(buf, len, &sender, ADDRESS_SIZE)) {
            Debug_Line("Failed to queue incoming packet. Ack not sent\n");
            return true;
        }
        if (HistoryLength > 0) {
            HistoryAddresses[HistoryIndex] = sender;
            HistoryIDs[HistoryIndex] = number;
            // The history is a ring in which the newest entry replaces the oldest: with 32 slots,
            // index 31 is followed by 0.
            HistoryIndex = (HistoryIndex + 1) % HistoryLength;
        }
    }

    // A duplicate is acknowledged too, since its arrival suggests that the first acknowledgement
    // was lost; without a new one the sender would go on repeating.
    GlobalHeaderType ack = {};
    ack.Header.MagicNumber = MagicNum;
    ack.Header.Code = PACKET_ACK;
    ack.Header.PacketID = number;
    ack.ProductID = ProductID;
    char bytes[GLOBAL_HEADER_SIZE];
    std::memcpy(bytes, &ack, sizeof ack);
    Debug_Line("Sending global ack packet to port %d\n", int(port));
    // The acknowledgement is sent directly and not queued, so it is never retried itself. A lost
    // one is replaced when the data comes again.
    Send(bytes, GLOBAL_HEADER_SIZE, address, ADDRESS_SIZE, RouterConnection, port);
    return true;
}

// Every output is optional and may be null. The length is written and not read, so buf must have
// room for the channel's longest data. An entry shorter than a header yields length 0 and product
// id 0.
void IPXGlobalConnClass::Copy_Out(ReceiveQueueType const& entry, void* buf, int* len,
                                  IPXAddressClass* address, unsigned short* product_id) {
    int const data = entry.BufLen - GLOBAL_HEADER_SIZE;
    if (data > 0 && buf != nullptr) std::memcpy(buf, entry.Buffer + GLOBAL_HEADER_SIZE, size_t(data));
    if (len != nullptr) *len = data > 0 ? data : 0;
    if (product_id != nullptr)
        *product_id = entry.BufLen >= GLOBAL_HEADER_SIZE ? Global_Header_Of(entry.Buffer).ProductID : 0;
    if (address != nullptr && entry.ExtraLen >= ADDRESS_SIZE) *address = Address_Of(entry.ExtraBuffer);
}

// Looks at the head of the queue only. A packet just read stays there marked, and further calls
// return false until Service_Receive_Queue has removed it.
bool IPXGlobalConnClass::Get_Packet(void* buf, int* len, IPXAddressClass* address,
                                    unsigned short* product_id) {
    ReceiveQueueType* entry = Queue->Get_Receive(0);
    if (entry == nullptr || entry->IsRead) return false;
    entry->IsRead = 1;
    Copy_Out(*entry, buf, len, address, product_id);
    return true;
}

// Reads an entry at any position without marking it, so the same packet can be seen again;
// Mark_Packet_Read is the step that consumes it. Positions shift whenever entries are removed, so
// one should not be kept across a service.
bool IPXGlobalConnClass::Peek_Packet(int position, void* buf, int* len, IPXAddressClass* address,
                                     unsigned short* product_id, unsigned int* packet_number) {
    if (position < 0 || position >= Queue->Num_Receive()) return false;
    ReceiveQueueType* entry = Queue->Get_Receive(position);
    if (entry == nullptr || entry->IsRead) return false;
    Copy_Out(*entry, buf, len, address, product_id);
    if (packet_number != nullptr)
        *packet_number =
            entry->BufLen >= GLOBAL_HEADER_SIZE ? Global_Header_Of(entry->Buffer).Header.PacketID : 0;
    return true;
}

void IPXGlobalConnClass::Mark_Packet_Read(int position) {
    if (position < 0 || position >= Queue->Num_Receive()) return;
    ReceiveQueueType* entry = Queue->Get_Receive(position);
    if (entry != nullptr) entry->IsRead = 1;
}

bool IPXGlobalConnClass::Service_Receive_Queue() {
    for (int i = 0; i < Queue->Num_Receive();) {
        ReceiveQueueType* entry = Queue->Get_Receive(i);
        if (entry != nullptr && entry->IsRead) {
            // After a removal the index stays, as the next entry has moved into this position. The
            // discard loops below rely on the same thing.
            Queue->UnQueue_Receive(nullptr, nullptr, i, nullptr, nullptr);
        } else {
            i++;
        }
    }
    return true;
}

void IPXGlobalConnClass::Discard_Old_Packets(unsigned int age) {
    Debug_Line("Stripping queue entries older than %d seconds. Num receive = %d\n", int(age / 60),
               Queue->Num_Receive());
    unsigned int const now = Time();
    for (int i = 0; i < Queue->Num_Receive();) {
        Debug_Line("i = %d\n", i);
        Debug_Line("Checking packet %d\n", i);
        ReceiveQueueType* entry = Queue->Get_Receive(i);
        if (entry == nullptr) {
            i++;
            continue;
        }
        int const packet_age = int(now - entry->ReceiveTime);
        // Signed, as the clock's differences are: a packet stamped after now is young.
        if (int(entry->ReceiveTime + age - now) < 0) {
            Debug_Line("Stripping global packet due to age of %d seconds\n", packet_age / 60);
            if (entry->BufLen >= GLOBAL_HEADER_SIZE) {
                unsigned int const number = Global_Header_Of(entry->Buffer).Header.PacketID;
                for (int h = 0; h < HistoryLength; h++) {
                    if (HistoryIDs[h] == number) {
                        HistoryIDs[h] = 0xFFFFFFFFu;
                        break;
                    }
                }
            }
            Queue->UnQueue_Receive(nullptr, nullptr, i, nullptr, nullptr);
        } else {
            Debug_Line("Leaving global packet due to age of %d seconds\n", packet_age / 60);
            i++;
        }
    }
    Debug_Line("Done stripping. Num receive = %d\n", Queue->Num_Receive());
}

int IPXGlobalConnClass::Discard_Undeliverable_Packets() {
    int dropped = 0;
    for (int i = 0; i < Queue->Num_Send();) {
        SendQueueType* entry = Queue->Get_Send(i);
        // An acknowledged entry is not undeliverable even when it has expired, so it is left for
        // the normal service of the queue.
        if (entry != nullptr && entry->IsExpired && !entry->IsACK) {
            Queue->UnQueue_Send(nullptr, nullptr, i, nullptr, nullptr, nullptr);
            dropped++;
        } else {
            i++;
        }
    }
    return dropped;
}

// Drops the unacknowledged packets waiting for one node on one port and returns their number. The
// port compared is the one stored with the queue entry, not the one inside the address.
int IPXGlobalConnClass::Discard_Packets_To(IPXAddressClass* address, unsigned short port) {
    if (address == nullptr) return 0;
    int dropped = 0;
    for (int i = 0; i < Queue->Num_Send();) {
        SendQueueType* entry = Queue->Get_Send(i);
        if (entry != nullptr && !entry->IsACK && entry->ExtraLen >= ADDRESS_SIZE &&
            Address_Of(entry->ExtraBuffer).Is_Same_Node(*address) && entry->Port == port) {
            Queue->UnQueue_Send(nullptr, nullptr, i, nullptr, nullptr, nullptr);
            dropped++;
        } else {
            i++;
        }
    }
    return dropped;
}
