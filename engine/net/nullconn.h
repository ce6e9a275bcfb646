// The serial link's reliable connection and its frames: BD DA, the payload length, AF DE, the
// payload, a rotate-add checksum and a carriage return, all little-endian.
#pragma once
#include <cstdint>

#include "net/connect.h"

class SerialLineClass;

class NullModemConnClass : public ConnectionClass {
public:
    enum {
        FRAME_HEADER = 6,
        FRAME_OVERHEAD = 11,
        START_MARK = 0xDABD,
        CHECK_MARK = 0xDEAF,
    };
    NullModemConnClass(int send_slots, int receive_slots, int max_data, unsigned short magic);
    ~NullModemConnClass() override;
    using ConnectionClass::Init;
    void Init(SerialLineClass* line);
    void Send(char* buf, int len, void* extra, int extra_len, bool router_connection,
              unsigned short port) override;
    static uint32_t Compute_CRC(void const* buf, int len);
    // Writes the frame of `len` payload bytes into `out` (at least len + 11 bytes); its size.
    static int Build_Frame(void const* payload, int len, unsigned char* out);
    int Packet_Overhead_Size() const { return 24; }

    SerialLineClass* Line = nullptr;
    unsigned char* FrameBuf;
};

enum SerialScanResult {
    SCAN_WAIT,      // nothing complete held; the partial frame or the last byte kept in front
    SCAN_FRAME,     // one frame's payload copied out and its bytes removed
    SCAN_BAD_FRAME, // a wrong check mark or an oversized length: the start mark dropped
    SCAN_BAD_CRC,   // a checksum mismatch: the start mark dropped
};

// One step of the frame scan over the `*count` bytes held in `buf`: at most one frame is taken
// (its payload copied to `payload`, which holds `max_payload` bytes, and its length stored) or
// one fault dropped; what stays is moved to the front. Lengths above `max_payload` are refused
// before any checksum, so no frame from the line reaches past either buffer.
SerialScanResult Scan_Serial_Frame(unsigned char* buf, int* count, int max_payload, unsigned char* payload,
                                   int* payload_len);
