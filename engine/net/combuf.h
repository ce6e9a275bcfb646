// A connection's two fixed-slot packet queues: packets waiting to be sent, resent or acknowledged,
// and packets waiting to be read; every buffer is made at construction and the queues never grow.
#pragma once

struct SendQueueType {
    unsigned IsActive : 1;
    unsigned IsACK : 1;
    unsigned IsExpired : 1;
    unsigned int FirstTime;
    unsigned int LastTime;
    unsigned int SendCount;
    int BufLen;
    char* Buffer;
    int ExtraLen;
    char* ExtraBuffer;
    unsigned short Port;
};

struct ReceiveQueueType {
    unsigned IsActive : 1;
    unsigned IsRead : 1;
    unsigned IsACK : 1;
    unsigned int ReceiveTime;
    int BufLen;
    char* Buffer;
    int ExtraLen;
    char* ExtraBuffer;
};

class CommBufferClass {
public:
    enum { MAX_SLOTS = 1024, MAX_PACKET_SIZE = 65536 };

    // Slot counts outside 1 to 1024 or a packet size outside 1 to 65,536 make a queue without
    // slots that refuses every packet.
    CommBufferClass(int send_slots, int receive_slots, int max_packet_size, int extra_size);
    virtual ~CommBufferClass();
    CommBufferClass(CommBufferClass const&) = delete;
    CommBufferClass& operator=(CommBufferClass const&) = delete;

    void Init();
    void Init_Send_Queue();

    bool Queue_Send(void const* buf, int len, void const* extra, int extra_len, unsigned short port);
    bool UnQueue_Send(void* buf, int* len, int position, void* extra, int* extra_len, unsigned short* port);
    // The entry at a queue position, or null when it holds no packet.
    SendQueueType* Get_Send(int position);

    bool Queue_Receive(void const* buf, int len, void const* extra, int extra_len);
    bool UnQueue_Receive(void* buf, int* len, int position, void* extra, int* extra_len);
    ReceiveQueueType* Get_Receive(int position);

    // One response time in ticks, into an average over the last 256 without a history.
    void Add_Delay(unsigned int delay);
    unsigned int Avg_Response_Time() const { return AverageDelay; }
    unsigned int Max_Response_Time() const { return PeakDelay; }
    void Reset_Response_Time(bool clear);

    void Configure_Debug(int offset, int size, char** names, int name_base, int name_count);
    void Mono_Debug_Print(int refresh);

    int Num_Send() const { return SendUsed; }
    int Num_Receive() const { return ReceiveUsed; }
    int Max_Send() const { return SendSlots; }
    int Max_Receive() const { return ReceiveSlots; }

    int SendSlots;
    int ReceiveSlots;
    int MaxPacketSize;
    int ExtraSize;
    unsigned int DelayTotal;
    unsigned int DelayCount;
    unsigned int AverageDelay;
    unsigned int PeakDelay;
    SendQueueType* SendEntries;
    int SendUsed;
    int SendQueued;
    int* SendOrder;
    ReceiveQueueType* ReceiveEntries;
    int ReceiveUsed;
    int ReceiveQueued;
    int* ReceiveOrder;
    int DebugFieldOffset;
    int DebugFieldSize;
    char** DebugFieldNames;
    int DebugNameBase;
    int DebugNameCount;

private:
    void Clear_Send(SendQueueType& entry);
    void Clear_Receive(ReceiveQueueType& entry);
    // "%4d %2d ..." for one entry of the detailed or compact layout.
    void Print_Entry(char const* packet, int length, int count, int flag, bool detailed, char* text,
                     int size) const;
};
