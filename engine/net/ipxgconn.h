// The connectionless channel: the global channel of lobby and set-up messages and the lobby
// channel to the packet router.
#pragma once

#include "net/ipxconn.h"

#pragma pack(push, 1)
struct GlobalHeaderType {
    CommHeaderType Header;
    unsigned short ProductID;
};
#pragma pack(pop)
static_assert(sizeof(GlobalHeaderType) == 16, "the global header is 16 bytes on the wire");

class IPXGlobalConnClass : public IPXConnClass {
public:
    enum { GLOBAL_HEADER_SIZE = int(sizeof(GlobalHeaderType)), ADDRESS_SIZE = int(sizeof(IPXAddressClass)) };

    IPXGlobalConnClass(int send_slots, int receive_slots, int max_data, unsigned short product_id,
                       unsigned short magic);
    ~IPXGlobalConnClass() override;

    using ConnectionClass::Get_Packet;
    using ConnectionClass::Receive_Packet;
    using ConnectionClass::Send_Packet;

    bool Service_Receive_Queue() override;
    int Discard_Undeliverable_Packets() override;
    void Send(char* buf, int len, void* extra, int extra_len, bool router_connection,
              unsigned short port) override;
    bool Send_To(char* buf, int len, IPXAddressClass* address, unsigned char* immediate,
                 bool router_connection, unsigned short port) override;

    virtual bool Send_Packet(void* buf, int len, IPXAddressClass* address, int ack_required,
                             unsigned short port, int packet_number = 0);
    // `len` is the received datagram's length; a datagram above the channel's packets is refused
    // before anything of it is read.
    virtual bool Receive_Packet(void* buf, int len, IPXAddressClass* address, unsigned short port);
    virtual bool Get_Packet(void* buf, int* len, IPXAddressClass* address, unsigned short* product_id);
    virtual bool Peek_Packet(int position, void* buf, int* len, IPXAddressClass* address,
                             unsigned short* product_id, unsigned int* packet_number);
    virtual void Mark_Packet_Read(int position);
    virtual int Discard_Packets_To(IPXAddressClass* address, unsigned short port);
    virtual void Discard_Old_Packets(unsigned int age);
    void Set_Bridge(unsigned char* network) { (void)network; }

    unsigned short ProductID;
    unsigned char Routed;
    IPXAddressClass* HistoryAddresses;
    unsigned int* HistoryIDs;
    int HistoryLength;
    int HistoryIndex;

private:
    // Copies a received entry's data, length, product id and sender out.
    static void Copy_Out(struct ReceiveQueueType const& entry, void* buf, int* len, IPXAddressClass* address,
                         unsigned short* product_id);
};
