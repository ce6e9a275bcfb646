/*
 * Turns packets into checked frames for the serial line and cuts frames back out of the bytes that
 * arrive. Going out, Send has Build_Frame fill the connection's one frame buffer and writes it to
 * the line in a single call. Coming in, Scan_Serial_Frame works on a buffer and count that its
 * caller owns and refills between calls. It holds no state of its own, so whatever it leaves at
 * the front of that buffer is all it remembers.
 */
#include "net/nullconn.h"

#include <cstring>

#include "net/serial_line.h"

// The base constructor runs first, so MaxPacketLen is already set when it sizes FrameBuf.
NullModemConnClass::NullModemConnClass(int send_slots, int receive_slots, int max_data, unsigned short magic)
    : ConnectionClass(send_slots, receive_slots, max_data, magic, 60, unsigned(-1), 1200),
      FrameBuf(new unsigned char[size_t(MaxPacketLen) + FRAME_OVERHEAD]) {}

NullModemConnClass::~NullModemConnClass() {
    delete[] FrameBuf;
}

void NullModemConnClass::Init(SerialLineClass* line) {
    ConnectionClass::Init();
    Line = line;
}

// Rotates the sum left one bit before adding each byte, which makes byte order count: 01 02 gives
// 1, then 2 + 2 = 4, while 02 01 gives 2, then 4 + 1 = 5. No bytes give 0.
uint32_t NullModemConnClass::Compute_CRC(void const* buf, int len) {
    auto const* bytes = static_cast<unsigned char const*>(buf);
    uint32_t sum = 0;
    for (int i = 0; i < len; i++) sum = ((sum << 1) | (sum >> 31)) + bytes[i];
    return sum;
}

namespace {

// Low byte first, so START_MARK 0xDABD goes out as BD DA, the pair the scan looks for.
void Put16(unsigned char* at, unsigned value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

unsigned Get16(unsigned char const* at) {
    return unsigned(at[0]) | unsigned(at[1]) << 8;
}

uint32_t Get32(unsigned char const* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

int NullModemConnClass::Build_Frame(void const* payload, int len, unsigned char* out) {
    Put16(out, START_MARK);
    Put16(out + 2, unsigned(len));
    Put16(out + 4, CHECK_MARK);
    // An empty payload may come with a null pointer, which memcpy must not be given.
    if (len > 0) std::memcpy(out + FRAME_HEADER, payload, size_t(len));
    uint32_t const crc = Compute_CRC(payload, len);
    unsigned char* tail = out + FRAME_HEADER + len;
    Put16(tail, crc & 0xFFFF);
    Put16(tail + 2, crc >> 16);
    tail[4] = 13;
    return len + FRAME_OVERHEAD;
}

void NullModemConnClass::Send(char* buf, int len, void*, int, bool, unsigned short) {
    // The connection never hands over more than its packets, but the frame buffer is sized by them.
    if (Line == nullptr || len < 0 || len > MaxPacketLen) return;
    int const size = Build_Frame(buf, len, FrameBuf);
    Line->Write(FrameBuf, size);
}

SerialScanResult Scan_Serial_Frame(unsigned char* buf, int* count, int max_payload, unsigned char* payload,
                                   int* payload_len) {
    int const held = *count;
    *payload_len = 0;
    // Also guarantees at least one held byte for the buf[held - 1] below.
    if (held < NullModemConnClass::FRAME_OVERHEAD) return SCAN_WAIT;
    int start = -1;
    for (int i = 0; i + 1 < held; i++) {
        if (buf[i] == 0xBD && buf[i + 1] == 0xDA) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        // The last byte may be the first half of a start mark.
        buf[0] = buf[held - 1];
        *count = 1;
        return SCAN_WAIT;
    }
    auto keep_from = [&](int from) {
        std::memmove(buf, buf + from, size_t(held - from));
        *count = held - from;
    };
    if (held - start < NullModemConnClass::FRAME_HEADER) {
        keep_from(start);
        return SCAN_WAIT;
    }
    // Two unsigned bytes give 0 to 65535, so the length is never negative and one upper bound is
    // enough.
    int const length = int(Get16(buf + start + 2));
    if (Get16(buf + start + 4) != NullModemConnClass::CHECK_MARK || length > max_payload) {
        // Drops just the two mark bytes, not the claimed length, because a real frame may begin
        // inside what follows.
        keep_from(start + 2);
        return SCAN_BAD_FRAME;
    }
    // The carriage return need not have arrived.
    int const body = length + NullModemConnClass::FRAME_OVERHEAD - 1;
    if (held - start < body) {
        keep_from(start);
        return SCAN_WAIT;
    }
    unsigned char const* data = buf + start + NullModemConnClass::FRAME_HEADER;
    if (NullModemConnClass::Compute_CRC(data, length) != Get32(data + length)) {
        keep_from(start + 2);
        return SCAN_BAD_CRC;
    }
    // The payload must be copied before keep_from, whose memmove overwrites the bytes that data
    // points to.
    if (length > 0) std::memcpy(payload, data, size_t(length));
    *payload_len = length;
    // A carriage return that did arrive stays in front; the next search for a start mark passes
    // over it.
    keep_from(start + body);
    return SCAN_FRAME;
}
