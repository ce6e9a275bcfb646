// The transports' reliable connection: a 14-byte header on every packet, numbering,
// acknowledgements, resends at a fixed interval, giving up after its tries or its time, duplicate
// detection and delivery in sending order. The wire itself is the derived transport's.
#pragma once

#include <cstdint>

class CommBufferClass;

#pragma pack(push, 1)
struct CommHeaderType {
    unsigned short MagicNumber;
    unsigned char Code;
    unsigned char ForwardMask;
    uint32_t PacketID;
    uint32_t ForwardIP;
    unsigned short ForwardPort;
};
#pragma pack(pop)
static_assert(sizeof(CommHeaderType) == 14, "the header is 14 bytes on the wire");

class ConnectionClass {
public:
    enum ConnectionEnum {
        PACKET_DATA_ACK = 0,
        PACKET_DATA_NOACK = 1,
        PACKET_ACK = 2,
        PACKET_COUNT = 3,
    };
    enum { HEADER_SIZE = int(sizeof(CommHeaderType)), UNLIMITED = -1 };

    ConnectionClass(int send_slots, int receive_slots, int max_data, unsigned short magic,
                    unsigned int retry_delta, unsigned int max_retries, unsigned int timeout,
                    int extra_size = 0);
    virtual ~ConnectionClass();
    ConnectionClass(ConnectionClass const&) = delete;
    ConnectionClass& operator=(ConnectionClass const&) = delete;

    virtual void Init();
    virtual bool Send_Packet(void* buf, int len, int ack_required, int forward_mask = 0xFF);
    // `len` is the received datagram's length: a packet shorter than its header, longer than the
    // connection's packets or of an unknown kind is refused before anything of it is read.
    virtual bool Receive_Packet(void* buf, int len);
    virtual bool Get_Packet(void* buf, int* len);
    virtual bool Service();
    virtual int Discard_Undeliverable_Packets() { return 0; }
    virtual bool Service_Send_Queue();
    virtual bool Service_Receive_Queue();
    // Puts one finished packet on the wire.
    virtual void Send(char* buf, int len, void* extra, int extra_len, bool router_connection,
                      unsigned short port) = 0;

    unsigned int Time() const;
    static char const* Command_Name(int code);

    CommBufferClass* Queue;
    unsigned int NumResends;
    int NumLost;
    int PercentLost;
    unsigned int NumOverflow;
    unsigned int NumBadMagic;
    int MaxPacketLen;
    char* PacketBuf;
    unsigned short MagicNum;
    unsigned int RetryDelta;
    unsigned int MaxRetries;
    unsigned int Timeout;
    unsigned int NumReceiveNoAck;
    unsigned int NumReceiveAck;
    unsigned int NumSendNoAck;
    unsigned int NumSendAck;
    unsigned int LastInOrderID;
    unsigned int LastDeliveredID;
    // Set by the connection manager on the session's packet-router connection.
    bool RouterConnection = false;
    // Received datagrams refused before their header was read.
    unsigned int NumRefused = 0;

private:
    bool Queued_Ack_Packet(unsigned int number) const;
    void Refuse(char const* why, int len);
    // Removes the read entries: the unacknowledged kind, and the acknowledged kind numbered below
    // the last in order, or up to it when `through_last_in_order`.
    void Remove_Read_Entries(bool through_last_in_order);
};
