// The reliable connection over a derived transport's wire.
#include "net/connect.h"

#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "net/combuf.h"
#include "session/session.h"

namespace {

// Headers are copied with memcpy because a packet buffer need not be aligned for the 32-bit
// fields. The caller must already know that at least HEADER_SIZE bytes are there.
CommHeaderType Header_Of(void const* packet) {
    CommHeaderType header;
    std::memcpy(&header, packet, sizeof header);
    return header;
}

void Put_Header(void* packet, CommHeaderType const& header) {
    std::memcpy(packet, &header, sizeof header);
}

bool Routed_Internet_Game() {
    return Session.Type == GAME_INTERNET && Session.ViaPacketRouter != 0;
}

} // namespace

// MaxPacketLen counts the header: a max_data of 100 gives 114. A max_data below 1 or above 65,522
// leaves 14, a connection that carries only empty packets. Both last-number fields start at
// 0xFFFFFFFF so that adding 1 wraps to 0, the first number a sender uses.
ConnectionClass::ConnectionClass(int send_slots, int receive_slots, int max_data, unsigned short magic,
                                 unsigned int retry_delta, unsigned int max_retries, unsigned int timeout,
                                 int extra_size)
    : NumResends(0), NumLost(0), PercentLost(0), NumOverflow(0), NumBadMagic(0),
      MaxPacketLen(max_data > 0 && max_data <= int(CommBufferClass::MAX_PACKET_SIZE) - int(HEADER_SIZE)
                       ? max_data + HEADER_SIZE
                       : HEADER_SIZE),
      MagicNum(magic), RetryDelta(retry_delta), MaxRetries(max_retries), Timeout(timeout), NumReceiveNoAck(0),
      NumReceiveAck(0), NumSendNoAck(0), NumSendAck(0), LastInOrderID(0xFFFFFFFFu),
      LastDeliveredID(0xFFFFFFFFu) {
    // Zeroed, since Send_Packet reads a header back from here before the first one has been
    // written.
    PacketBuf = new char[MaxPacketLen]();
    Queue = new CommBufferClass(send_slots, receive_slots, MaxPacketLen, extra_size);
}

ConnectionClass::~ConnectionClass() {
    delete[] PacketBuf;
    delete Queue;
}

// Restarts the numbering in both directions, so the peer must restart too: to a peer that has
// already received acknowledged packets, the new packet 0 would be a duplicate, acknowledged but
// not delivered.
void ConnectionClass::Init() {
    NumResends = 0;
    NumLost = 0;
    PercentLost = 0;
    NumOverflow = 0;
    NumBadMagic = 0;
    NumRefused = 0;
    NumReceiveNoAck = 0;
    NumReceiveAck = 0;
    NumSendNoAck = 0;
    NumSendAck = 0;
    LastInOrderID = 0xFFFFFFFFu;
    LastDeliveredID = 0xFFFFFFFFu;
    Queue->Init();
}

unsigned int ConnectionClass::Time() const {
    return unsigned(TickCount.Value());
}

// The result is null for an unknown code, so check it before printing.
char const* ConnectionClass::Command_Name(int code) {
    switch (code) {
    case PACKET_DATA_ACK:
        return "ADATA";
    case PACKET_DATA_NOACK:
        return "NDATA";
    case PACKET_ACK:
        return "ACK";
    default:
        return nullptr;
    }
}

// This only queues; Service_Send_Queue puts the packet on the wire. The two kinds are numbered by
// separate counters because the receiver tracks order for the acknowledged kind and losses for the
// other.
bool ConnectionClass::Send_Packet(void* buf, int len, int ack_required, int forward_mask) {
    // Fields not set below keep what PacketBuf held, so outside a routed internet game ForwardMask
    // carries over.
    CommHeaderType header = Header_Of(PacketBuf);
    header.MagicNumber = MagicNum;
    header.Code = ack_required ? PACKET_DATA_ACK : PACKET_DATA_NOACK;
    header.PacketID = ack_required ? NumSendAck : NumSendNoAck;
    if (Routed_Internet_Game()) header.ForwardMask = (unsigned char)forward_mask;
    Put_Header(PacketBuf, header);
    if (len > MaxPacketLen - HEADER_SIZE || len < 0) {
        Debug_Line("MaxPacketLen = %d\n", MaxPacketLen);
        Debug_Line("buflen = %d\n", len);
        return false;
    }
    if (len > 0) std::memcpy(PacketBuf + HEADER_SIZE, buf, size_t(len));
    if (ack_required) Debug_Line("NumSendAck = %d\n", int(NumSendAck));
    // A number is used up only once its packet is queued. If a refused packet consumed one, the
    // receiver would wait for it in vain and deliver no later acknowledged packet.
    if (!Queue->Queue_Send(PacketBuf, len + HEADER_SIZE, nullptr, 0, 0)) return false;
    if (ack_required) {
        NumSendAck++;
    } else {
        NumSendNoAck++;
    }
    return true;
}

void ConnectionClass::Refuse(char const* why, int len) {
    NumRefused++;
    // The first of a run, then one line in a thousand: a peer that floods says so without filling the log.
    if (NumRefused == 1 || NumRefused % 1000 == 0)
        std::fprintf(stderr, "net: a received packet of %d bytes refused: %s (%u refused)\n", len, why,
                     NumRefused);
}

// Read and unread entries match alike. The code is compared as well because the unacknowledged
// kind has its own numbering, which can coincide.
bool ConnectionClass::Queued_Ack_Packet(unsigned int number) const {
    for (int i = 0; i < Queue->Num_Receive(); i++) {
        ReceiveQueueType const* entry = Queue->Get_Receive(i);
        if (entry == nullptr || entry->BufLen < HEADER_SIZE) continue;
        CommHeaderType const header = Header_Of(entry->Buffer);
        if (header.Code == PACKET_DATA_ACK && header.PacketID == number) return true;
    }
    return false;
}

// True means the packet was dealt with, which includes a duplicate or an acknowledgement that
// matches nothing; false means it was dropped. A dropped packet of the acknowledged kind gets no
// reply, so the sender's resend gives it another chance.
bool ConnectionClass::Receive_Packet(void* buf, int len) {
    if (buf == nullptr || len < HEADER_SIZE) {
        Refuse("shorter than its header", len);
        return false;
    }
    if (len > MaxPacketLen) {
        Refuse("longer than the connection's packets", len);
        return false;
    }
    CommHeaderType const header = Header_Of(buf);
    if (header.Code >= PACKET_COUNT) {
        Refuse("of no known kind", len);
        Debug_Line("Error - ConnectClass::Receive_Packet did not understand packet->Code\n");
        return false;
    }
    if (header.MagicNumber != MagicNum) {
        NumBadMagic++;
        return false;
    }
    unsigned int const number = header.PacketID;

    if (header.Code == PACKET_ACK) {
        Debug_Line("Received ACK for packet %d\n", int(number));
        for (int i = 0; i < Queue->Num_Send(); i++) {
            SendQueueType* entry = Queue->Get_Send(i);
            if (entry == nullptr || entry->BufLen < HEADER_SIZE) continue;
            CommHeaderType const sent = Header_Of(entry->Buffer);
            if (sent.Code == PACKET_DATA_ACK && sent.PacketID == number) {
                // Only marked here: Service_Send_Queue takes the response time and removes the
                // entry.
                entry->IsACK = 1;
                break;
            }
        }
        return true;
    }

    int const free_entries = Queue->Max_Receive() - Queue->Num_Receive();
    if (header.Code == PACKET_DATA_NOACK) {
        // Two free entries are required so that this kind cannot take the last one, which is left
        // for the next acknowledged packet in order.
        if (free_entries >= 2 && Queue->Queue_Receive(buf, len, nullptr, 0)) {
            // The counter does not include this packet yet: number 9 after 7 arrivals gives a
            // NumLost of 2. It then becomes 8 of 10 sent, and PercentLost is 100 - 800 / 10 = 20.
            NumLost = int(number - NumReceiveNoAck);
            NumReceiveNoAck++;
            // In 64 bits: the last number a sender can use counts 2^32 packets, not none.
            if (number != 0)
                PercentLost = int(100 - (uint64_t(NumReceiveNoAck) * 100) / (uint64_t(number) + 1));
            return true;
        }
        NumOverflow++;
        Debug_Line("Error - ConnectClass::Receive_Packet Queue full on PACKET_DATA_NOACK\n");
        return false;
    }

    // With LastInOrderID at 4, numbers 0 to 4 are duplicates, and so is 6 if it already waits in
    // the queue; 5 is next in order and 7 is kept for later. The test against 0xFFFFFFFF is needed
    // because before the first packet every number would compare as already received.
    bool const duplicate =
        (LastInOrderID != 0xFFFFFFFFu && number <= LastInOrderID) || Queued_Ack_Packet(number);
    if (!duplicate) {
        bool const next_in_order = number == LastInOrderID + 1u;
        // A packet ahead of its turn may not take the last entry, or the missing one that the
        // others wait for would find no room.
        if (free_entries < 2 && !next_in_order) {
            Debug_Line("Error - ConnectClass::Receive_Packet Queue full on PACKET_DATA_ACK\n");
            return false;
        }
        // The entry numbered last in order is kept only until a later one arrives, and this is the
        // one. Without its room the next in order could never be taken: when the first packet of a
        // connection took the last free entry behind a full queue of later ones, the queue stayed
        // full for good; so it did once a failing send service had stopped the read ones' removal.
        if (next_in_order && free_entries == 0) Remove_Read_Entries(true);
        if (!Queue->Queue_Receive(buf, len, nullptr, 0)) {
            Debug_Line("Error - ConnectClass::Receive_Packet Queue->Queue_Receive error\n");
            return false;
        }
        NumReceiveAck++;
        // Filling a gap can move the mark several steps: at 4, with 6 and 7 queued, the arrival of
        // 5 takes it to 7.
        if (number == LastInOrderID + 1u) {
            LastInOrderID = number;
            while (Queued_Ack_Packet(LastInOrderID + 1u)) LastInOrderID++;
        }
    }

    // Duplicates are acknowledged again, since the earlier reply may have been lost and the sender
    // would go on resending. The reply bypasses the send queue and is not resent by itself; a
    // repeat of the data brings a new one.
    CommHeaderType ack = {};
    ack.MagicNumber = MagicNum;
    ack.Code = PACKET_ACK;
    ack.PacketID = number;
    ack.ForwardMask = Session.ViaPacketRouter == 1 ? header.ForwardMask : 0;
    if (Session.ViaPacketRouter == 1)
        Debug_Line("Sending ACK for packet %d to be forwarded to %02x\n", int(number), int(ack.ForwardMask));
    char bytes[HEADER_SIZE];
    Put_Header(bytes, ack);
    Send(bytes, HEADER_SIZE, nullptr, 0, RouterConnection, 0);
    return true;
}

// The data are copied out without the header, up to MaxPacketLen - HEADER_SIZE bytes, and `len` is
// output only. The entry stays queued, marked read, until Remove_Read_Entries takes it out.
bool ConnectionClass::Get_Packet(void* buf, int* len) {
    for (int i = 0; i < Queue->Num_Receive(); i++) {
        ReceiveQueueType* entry = Queue->Get_Receive(i);
        if (entry == nullptr || entry->IsRead || entry->BufLen < HEADER_SIZE) continue;
        CommHeaderType const header = Header_Of(entry->Buffer);
        if (header.Code == PACKET_DATA_ACK) {
            // Delivery follows the numbers, not the arrival: with LastDeliveredID at 4 and 6
            // queued ahead of 5, this call passes over 6 and returns 5, and the next returns 6.
            if (header.PacketID != LastDeliveredID + 1u) continue;
            LastDeliveredID = header.PacketID;
        } else if (header.Code != PACKET_DATA_NOACK) {
            continue;
        }
        entry->IsRead = 1;
        int const data = entry->BufLen - HEADER_SIZE;
        if (data > 0 && buf != nullptr) std::memcpy(buf, entry->Buffer + HEADER_SIZE, size_t(data));
        if (len != nullptr) *len = data;
        return true;
    }
    return false;
}

// A failure in the send queue returns at once, so the read packets are not removed in that call.
bool ConnectionClass::Service() {
    if (!Service_Send_Queue()) return false;
    return Service_Receive_Queue();
}

// The first pass removes finished entries and the second sends those that are due. An entry over
// its limits makes the result false, but the entries after it still get their sending.
bool ConnectionClass::Service_Send_Queue() {
    // One reading of the clock for the whole clearing: only the sending reads it for each entry.
    bool cleared = false;
    unsigned int cleared_at = 0;
    for (int i = 0; i < Queue->Num_Send();) {
        SendQueueType* entry = Queue->Get_Send(i);
        if (entry == nullptr || !entry->IsACK) {
            i++;
            continue;
        }
        if (entry->BufLen >= HEADER_SIZE && Header_Of(entry->Buffer).Code == PACKET_DATA_ACK) {
            if (!cleared) cleared_at = Time();
            cleared = true;
            Queue->Add_Delay(cleared_at - entry->FirstTime);
        }
        // The index is not advanced, so the entry that now holds this position is looked at next.
        Queue->UnQueue_Send(nullptr, nullptr, i, nullptr, nullptr, nullptr);
    }

    bool good = true;
    for (int i = 0; i < Queue->Num_Send(); i++) {
        SendQueueType* entry = Queue->Get_Send(i);
        if (entry == nullptr || entry->IsACK) continue;
        unsigned int const now = Time();
        // The interval must be exceeded: a RetryDelta of 10 lets an entry go again at 11 ticks.
        // Unsigned subtraction keeps the difference right when the clock wraps.
        if (now - entry->LastTime <= RetryDelta) continue;
        Send(entry->Buffer, entry->BufLen, entry->ExtraLen > 0 ? entry->ExtraBuffer : nullptr,
             entry->ExtraLen, RouterConnection, entry->Port);
        entry->LastTime = now;
        if (entry->SendCount > 0) {
            NumResends++;
            entry->SendCount++;
            // A loss shows as its resend: the first few of a connection, then one in a thousand.
            if (NumResends <= 8 || NumResends % 1000 == 0)
                std::fprintf(stderr, "net: packet %u resent, try %u (%u resent in all)\n",
                             entry->BufLen >= HEADER_SIZE ? unsigned(Header_Of(entry->Buffer).PacketID) : 0u,
                             unsigned(entry->SendCount), unsigned(NumResends));
        } else {
            // Response time and timeout both count from this first sending, not from the queueing.
            entry->FirstTime = now;
            entry->SendCount = 1;
            // No acknowledgement comes for this kind, so one sending finishes it. The next call's
            // first pass removes it without counting a response time.
            if (entry->BufLen >= HEADER_SIZE && Header_Of(entry->Buffer).Code == PACKET_DATA_NOACK)
                entry->IsACK = 1;
        }
        // SendCount includes the first sending, so with MaxRetries at 3 the fourth sending fails.
        // A limit of 0xFFFFFFFF is switched off. Both are tested only right after a sending.
        if ((MaxRetries != 0xFFFFFFFFu && entry->SendCount > MaxRetries) ||
            (Timeout != 0xFFFFFFFFu && entry->LastTime - entry->FirstTime > Timeout)) {
            entry->IsExpired = 1;
            good = false;
        }
    }
    if (!good) Debug_Line("ConnectionClass::Service_Send_Queue bad connection\n");
    return good;
}

bool ConnectionClass::Service_Receive_Queue() {
    Remove_Read_Entries(false);
    return true;
}

// With LastInOrderID at 7, read packets 5 and 6 go, while 7 stays unless `through_last_in_order`
// is set. Unread entries are kept in either case.
void ConnectionClass::Remove_Read_Entries(bool through_last_in_order) {
    for (int i = 0; i < Queue->Num_Receive();) {
        ReceiveQueueType* entry = Queue->Get_Receive(i);
        bool remove = false;
        if (entry != nullptr && entry->IsRead && entry->BufLen >= HEADER_SIZE) {
            CommHeaderType const header = Header_Of(entry->Buffer);
            remove = header.Code == PACKET_DATA_NOACK ||
                     (header.Code == PACKET_DATA_ACK &&
                      (header.PacketID < LastInOrderID ||
                       (through_last_in_order && header.PacketID == LastInOrderID)));
        }
        if (remove) {
            Queue->UnQueue_Receive(nullptr, nullptr, i, nullptr, nullptr);
        } else {
            i++;
        }
    }
}
