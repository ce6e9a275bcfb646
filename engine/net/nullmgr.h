// The serial-link manager, as far as the chat line sends through it.
#pragma once

class NullModemClass {
public:
    // Sends a message to the other player, with an acknowledgement when `ack` is non-zero.
    int Send_Message(void* buffer, int size, int ack);
    int Num_Connections();
    void Init_Send_Queue();
    // Moves the link's packets; the messages still waiting to be sent.
    int Service();
    int Num_Send();
    // Takes the next received message (at most the link's largest packet) and its length; 0 when
    // none waits.
    int Get_Message(void* buffer, int* length);
    // The link's measured round trip, in ticks.
    int Response_Time();

    // Built with its queue sizes, its largest packet and the magic number its packets carry.
    NullModemClass(int send_count, int receive_count, int max_length, unsigned short magic)
        : SendCount(send_count), ReceiveCount(receive_count), MaxPacketLength(max_length), Magic(magic) {}
    int SendCount;
    int ReceiveCount;
    int MaxPacketLength;
    unsigned short Magic;
    // The serial port's modem status; bit 0x80 is carrier detect.
    unsigned Get_Modem_Status();
};

extern NullModemClass NullModem;

// Sends a chat packet (455 bytes) to the players that `target` addresses (1 those whose message
// flag is set, 2 allies, 3 everybody), through the packet router when the session routes; false
// when an observer may not address them.
bool Send_Chat_Packet(void* packet, int target);
