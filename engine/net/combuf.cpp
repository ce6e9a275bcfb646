// The fixed-slot send and receive queues of a connection.
#include "net/combuf.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/debugline.h"
#include "foundation/timer.h"
#include "harness/mono.h"
#include "net/connect.h"

namespace {

// Holds a connection's outgoing and incoming packets in two arrays of slots whose buffers are
// allocated once and reused. Packets are copied into the first free slot, while a separate order
// array lists the slots in arrival order, so callers address packets by position and not by slot.
// Removing a packet copies it out, frees its slot and moves the later positions down by one. The
// class also keeps a running average of response delays and can draw both queues on a debug
// screen. Sizes that fail this check leave both queues with no slots, and such an object refuses
// every packet.
bool Sizes_Fit(int send_slots, int receive_slots, int max_packet_size) {
    return send_slots >= 1 && send_slots <= CommBufferClass::MAX_SLOTS && receive_slots >= 1 &&
           receive_slots <= CommBufferClass::MAX_SLOTS && max_packet_size >= 1 &&
           max_packet_size <= CommBufferClass::MAX_PACKET_SIZE;
}

// The packet's number, the 32-bit value after the connection header's code and mask.
int Packet_Id(char const* packet, int length) {
    // A packet shorter than 8 bytes has no complete number and reports 0. The copy avoids an
    // unaligned read.
    int id = 0;
    if (length >= 8) std::memcpy(&id, packet + 4, sizeof id);
    return id;
}

// Both queues' entries carry the packet and its extra data the same way.
template <typename Entry>
void Store_Payload(Entry& entry, void const* buf, int len, void const* extra, int extra_len, int extra_size) {
    // The caller has already checked len against the slot's buffer; only the extra data is checked
    // here.
    entry.BufLen = len;
    if (len > 0) std::memcpy(entry.Buffer, buf, size_t(len));
    // Extra data that does not fit is dropped whole, not cut short, and the packet is still
    // queued. With an extra_size of 0 any extra data fails this test, so the null ExtraBuffer is
    // not written.
    if (extra != nullptr && extra_len > 0 && extra_len <= extra_size) {
        std::memcpy(entry.ExtraBuffer, extra, size_t(extra_len));
        entry.ExtraLen = extra_len;
    } else {
        entry.ExtraLen = 0;
    }
}

// len and extra_len are outputs only and do not limit the copy, so the caller's buffers must hold
// the largest payload. A null buf skips the length too.
template <typename Entry>
void Load_Payload(Entry const& entry, void* buf, int* len, void* extra, int* extra_len) {
    if (buf != nullptr) {
        std::memcpy(buf, entry.Buffer, size_t(entry.BufLen));
        if (len != nullptr) *len = entry.BufLen;
    }
    if (extra != nullptr && extra_len != nullptr) {
        std::memcpy(extra, entry.ExtraBuffer, size_t(entry.ExtraLen));
        *extra_len = entry.ExtraLen;
    }
}

// Closes the gap a removed position leaves in a queue's order.
void Remove_Order(int* order, int& used, int position) {
    // Removing position 0 from the order 2, 0, 1 leaves 0, 1 in use and a cleared last element,
    // with used going from 3 to 2.
    for (int i = position; i < used - 1; i++) order[i] = order[i + 1];
    order[used - 1] = 0;
    used--;
}

} // namespace

// Every count starts at 0 and every pointer at null, so when the sizes are refused the other
// methods find empty queues and the destructor has nothing to free.
CommBufferClass::CommBufferClass(int send_slots, int receive_slots, int max_packet_size, int extra_size)
    : SendSlots(0), ReceiveSlots(0), MaxPacketSize(0), ExtraSize(0), DelayTotal(0), DelayCount(0),
      AverageDelay(0), PeakDelay(0), SendEntries(nullptr), SendUsed(0), SendQueued(0), SendOrder(nullptr),
      ReceiveEntries(nullptr), ReceiveUsed(0), ReceiveQueued(0), ReceiveOrder(nullptr), DebugFieldOffset(0),
      DebugFieldSize(0), DebugFieldNames(nullptr), DebugNameBase(0), DebugNameCount(0) {
    if (Sizes_Fit(send_slots, receive_slots, max_packet_size)) {
        SendSlots = send_slots;
        ReceiveSlots = receive_slots;
        MaxPacketSize = max_packet_size;
        // An extra size out of range does not refuse the queues; they just carry no extra data.
        ExtraSize = extra_size > 0 && extra_size <= MAX_PACKET_SIZE ? extra_size : 0;
        SendEntries = new SendQueueType[SendSlots]();
        SendOrder = new int[SendSlots]();
        ReceiveEntries = new ReceiveQueueType[ReceiveSlots]();
        ReceiveOrder = new int[ReceiveSlots]();
        // Each slot gets its full-size buffer now, so queueing a packet later allocates nothing.
        for (int i = 0; i < SendSlots; i++) {
            SendEntries[i].Buffer = new char[MaxPacketSize]();
            SendEntries[i].ExtraBuffer = ExtraSize > 0 ? new char[ExtraSize]() : nullptr;
        }
        for (int i = 0; i < ReceiveSlots; i++) {
            ReceiveEntries[i].Buffer = new char[MaxPacketSize]();
            ReceiveEntries[i].ExtraBuffer = ExtraSize > 0 ? new char[ExtraSize]() : nullptr;
        }
    } else {
        std::fprintf(stderr,
                     "net: a queue of %d and %d slots of %d bytes cannot be made; it takes no packet\n",
                     send_slots, receive_slots, max_packet_size);
    }
    Init();
}

// The slot counts are 0 when the sizes were refused, so the loops are skipped and the null arrays
// are deleted without effect.
CommBufferClass::~CommBufferClass() {
    for (int i = 0; i < SendSlots; i++) {
        delete[] SendEntries[i].Buffer;
        delete[] SendEntries[i].ExtraBuffer;
    }
    for (int i = 0; i < ReceiveSlots; i++) {
        delete[] ReceiveEntries[i].Buffer;
        delete[] ReceiveEntries[i].ExtraBuffer;
    }
    delete[] SendEntries;
    delete[] SendOrder;
    delete[] ReceiveEntries;
    delete[] ReceiveOrder;
}

// The buffer pointers are left alone: they belong to the slot for the life of the object, and only
// the packet's state is wiped.
void CommBufferClass::Clear_Send(SendQueueType& entry) {
    entry.IsActive = 0;
    entry.IsACK = 0;
    entry.IsExpired = 0;
    entry.FirstTime = 0;
    entry.LastTime = 0;
    entry.SendCount = 0;
    entry.BufLen = 0;
    entry.ExtraLen = 0;
    entry.Port = 0;
}

// ReceiveTime keeps its old value here; Init clears it separately.
void CommBufferClass::Clear_Receive(ReceiveQueueType& entry) {
    entry.IsActive = 0;
    entry.IsRead = 0;
    entry.IsACK = 0;
    entry.BufLen = 0;
    entry.ExtraLen = 0;
}

// Empties both queues, resets the statistics and removes the debug field set by Configure_Debug,
// without freeing or allocating buffers.
void CommBufferClass::Init() {
    DelayTotal = 0;
    DelayCount = 0;
    AverageDelay = 0;
    PeakDelay = 0;
    Init_Send_Queue();
    SendQueued = 0;
    for (int i = 0; i < ReceiveSlots; i++) {
        Clear_Receive(ReceiveEntries[i]);
        ReceiveEntries[i].ReceiveTime = 0;
        ReceiveOrder[i] = 0;
    }
    ReceiveUsed = 0;
    ReceiveQueued = 0;
    DebugFieldOffset = 0;
    DebugFieldSize = 0;
    DebugFieldNames = nullptr;
    DebugNameCount = 0;
}

// Drops the waiting sends but leaves the SendQueued total and the delay figures, which Init resets
// itself.
void CommBufferClass::Init_Send_Queue() {
    for (int i = 0; i < SendSlots; i++) {
        Clear_Send(SendEntries[i]);
        SendOrder[i] = 0;
    }
    SendUsed = 0;
}

// The packet is copied, so the caller may reuse buf as soon as this returns. False means that
// nothing was queued.
bool CommBufferClass::Queue_Send(void const* buf, int len, void const* extra, int extra_len,
                                 unsigned short port) {
    if (SendUsed == SendSlots) {
        Debug_Line("Queue_Send - No room in send queue\n");
        return false;
    }
    if (len > MaxPacketSize) {
        Debug_Line("buflen > MaxPacketSize by %d bytes\n", len - MaxPacketSize);
        return false;
    }
    // An empty packet is allowed, and only then may buf be null.
    if (len < 0 || (len > 0 && buf == nullptr)) return false;
    // The slot says nothing about age. If slots 0, 1 and 2 are filled and the packet at position 1
    // is removed, the next one goes into slot 1 and the order becomes 0, 2, 1.
    int index = 0;
    while (index < SendSlots && SendEntries[index].IsActive) index++;
    if (index == SendSlots) return false;
    SendQueueType& entry = SendEntries[index];
    entry.IsActive = 1;
    entry.IsACK = 0;
    entry.IsExpired = 0;
    entry.FirstTime = 0;
    entry.LastTime = 0;
    entry.SendCount = 0;
    entry.Port = port;
    Store_Payload(entry, buf, len, extra, extra_len, ExtraSize);
    SendOrder[SendUsed] = index;
    SendUsed++;
    // This total grows with each accepted packet and does not fall when one is removed, unlike
    // SendUsed.
    SendQueued++;
    return true;
}

// Position 0 is the oldest packet. Passing a null buf discards the packet without copying its
// body.
bool CommBufferClass::UnQueue_Send(void* buf, int* len, int position, void* extra, int* extra_len,
                                   unsigned short* port) {
    if (SendUsed == 0 || position < 0 || position >= SendUsed) return false;
    SendQueueType& entry = SendEntries[SendOrder[position]];
    if (!entry.IsActive) return false;
    // The payload must be copied out before Clear_Send, which sets both lengths to 0.
    Load_Payload(entry, buf, len, extra, extra_len);
    if (port != nullptr) *port = entry.Port;
    Clear_Send(entry);
    // Later packets move down one position, so a caller removing packets in a loop should not step
    // forward after a success.
    Remove_Order(SendOrder, SendUsed, position);
    return true;
}

// The pointer leads to the slot itself, so changes made through it stay in the queue. Once the
// packet is removed, the same slot may be given to another one.
SendQueueType* CommBufferClass::Get_Send(int position) {
    if (position < 0 || position >= SendUsed) return nullptr;
    SendQueueType* entry = &SendEntries[SendOrder[position]];
    return entry->IsActive ? entry : nullptr;
}

bool CommBufferClass::Queue_Receive(void const* buf, int len, void const* extra, int extra_len) {
    // A full queue, a bad length or a missing buffer is refused without a message.
    if (ReceiveUsed == ReceiveSlots || len > MaxPacketSize || len < 0 || (len > 0 && buf == nullptr))
        return false;
    int index = 0;
    while (index < ReceiveSlots && ReceiveEntries[index].IsActive) index++;
    if (index == ReceiveSlots) {
        Debug_Line("Can't queue incoming packet - Unable to find free slot in array.\n");
        return false;
    }
    ReceiveQueueType& entry = ReceiveEntries[index];
    entry.IsActive = 1;
    entry.IsRead = 0;
    entry.IsACK = 0;
    // The arrival time is taken from TickCount when the packet is queued, not when it is read.
    entry.ReceiveTime = unsigned(TickCount.Value());
    Store_Payload(entry, buf, len, extra, extra_len, ExtraSize);
    ReceiveOrder[ReceiveUsed] = index;
    ReceiveUsed++;
    ReceiveQueued++;
    return true;
}

// The packet is removed whether or not IsRead is set; checking that is up to the caller.
bool CommBufferClass::UnQueue_Receive(void* buf, int* len, int position, void* extra, int* extra_len) {
    if (ReceiveUsed == 0 || position < 0 || position >= ReceiveUsed) return false;
    ReceiveQueueType& entry = ReceiveEntries[ReceiveOrder[position]];
    if (!entry.IsActive) return false;
    Load_Payload(entry, buf, len, extra, extra_len);
    Clear_Receive(entry);
    Remove_Order(ReceiveOrder, ReceiveUsed, position);
    return true;
}

// Works like Get_Send: the entry is reached in place by its age, and a position outside the used
// range gives null.
ReceiveQueueType* CommBufferClass::Get_Receive(int position) {
    if (position < 0 || position >= ReceiveUsed) return nullptr;
    ReceiveQueueType* entry = &ReceiveEntries[ReceiveOrder[position]];
    return entry->IsActive ? entry : nullptr;
}

void CommBufferClass::Add_Delay(unsigned int delay) {
    // The first 256 delays give a plain average. After that the current average is taken out of
    // the total in place of the oldest delay, which is not stored, so the total keeps standing for
    // 256 delays.
    if (DelayCount == 256) {
        DelayTotal = DelayTotal - AverageDelay + delay;
        // Divides by 256 and rounds to nearest by adding the highest bit shifted out. With a total
        // of 25600, an average of 100 and a new delay of 228, the total becomes 25728, or 100.5
        // times 256, and the average 101.
        AverageDelay = (DelayTotal >> 8) + ((DelayTotal >> 7) & 1);
    } else {
        DelayCount++;
        DelayTotal += delay;
        AverageDelay = DelayTotal / DelayCount;
    }
    if (delay > PeakDelay) PeakDelay = delay;
}

// Without clear, the present average lives on as a single sample, so new delays count heavily:
// from an average of 100, one delay of 300 gives 200. The peak restarts from the average as well.
void CommBufferClass::Reset_Response_Time(bool clear) {
    if (clear) {
        DelayTotal = 0;
        DelayCount = 0;
        AverageDelay = 0;
        PeakDelay = 0;
    } else {
        DelayTotal = AverageDelay;
        DelayCount = 1;
        PeakDelay = AverageDelay;
    }
}

// The names are not copied, so the table must outlive its use here. A size of 0 turns the field
// off, and Init forgets the setting, so this has to be called after it.
void CommBufferClass::Configure_Debug(int offset, int size, char** names, int name_base, int name_count) {
    DebugFieldOffset = offset;
    DebugFieldSize = size;
    DebugFieldNames = names;
    DebugNameBase = name_base;
    DebugNameCount = name_count;
}

void CommBufferClass::Print_Entry(char const* packet, int length, int count, int flag, bool detailed,
                                  char* text, int size) const {
    int const id = Packet_Id(packet, length);
    if (!detailed) {
        std::snprintf(text, size_t(size), "%4d %2d  %d", id, count, flag);
        return;
    }
    // The command code is the byte at offset 2, so a shorter packet is shown with an empty name.
    char const* name = length >= 3 ? ConnectionClass::Command_Name((unsigned char)packet[2]) : nullptr;
    int used = std::snprintf(text, size_t(size), "%4d %2d %-5s  ", id, count, name != nullptr ? name : "");
    // snprintf returns the length it wanted to write; when that reaches size the text is already
    // cut, and no room is left for the part below.
    if (used < 0 || used >= size) return;
    // The field is read only when it lies wholly inside the packet; otherwise blanks keep the flag
    // in its column.
    if (DebugFieldSize != 0 && DebugFieldOffset >= 0 && DebugFieldOffset + DebugFieldSize <= length) {
        int value = 0;
        if (DebugFieldSize == 1) {
            value = (signed char)packet[DebugFieldOffset];
        } else if (DebugFieldSize == 2) {
            short v;
            // The field can start at any offset, so it is copied out instead of being read through
            // a cast pointer.
            std::memcpy(&v, packet + DebugFieldOffset, sizeof v);
            value = v;
        } else {
            std::memcpy(&value, packet + DebugFieldOffset, sizeof value);
        }
        // The table starts at DebugNameBase: with a base of 10, the value 12 picks element 2. A
        // value outside the table, or one with a null name, is shown as a number only.
        int const k = value - DebugNameBase;
        if (DebugFieldNames != nullptr && k >= 0 && k < DebugNameCount && DebugFieldNames[k] != nullptr) {
            std::snprintf(text + used, size_t(size - used), "%4d  %-12s  %x", value, DebugFieldNames[k],
                          flag);
        } else {
            std::snprintf(text + used, size_t(size - used), "%4d                %x", value, flag);
        }
    } else {
        std::snprintf(text + used, size_t(size - used), "                    %x", flag);
    }
}

void CommBufferClass::Mono_Debug_Print(int refresh) {
    MonoClass* mono = Mono_Viewed_Page();
    if (mono == nullptr) return;
    // The number of send slots alone picks the layout for both halves: up to 16 gives one detailed
    // line per slot, more gives three narrow columns.
    bool const detailed = SendSlots <= 16;
    // The frame is drawn only on a refresh; each call then overwrites the entries in place.
    if (refresh) {
        mono->Clear();
        mono->Set_Cursor(0, 0);
        static char const rule[] =
            "+------------------------------------------------------------------------------+";
        static char const blank[] =
            "|                                                                              |";
        mono->Text_Print(rule, 0, 0, 0);
        for (int y = 1; y <= 3; y++) mono->Text_Print(blank, 0, y, 0);
        mono->Text_Print("+--------------------------------------+---------------------------------------+",
                         0, 4, 0);
        mono->Text_Print("| Send Queue                           | Receive Queue                         |",
                         0, 5, 0);
        mono->Text_Print(blank, 0, 6, 0);
        if (detailed) {
            mono->Text_Print(
                "|ID  Ct Type   Data  Name         ACK  |ID  Rd Type   Data  Name         ACK  |", 0, 7, 0);
        } else {
            mono->Text_Print(
                "|ID  Ct ACK   ID  Ct ACK    ID  Ct ACK |ID  Rd ACK    ID  Rd ACK   ID  Rd ACK  |", 0, 7, 0);
        }
        for (int y = 8; y < 24; y++) mono->Text_Print(blank, 0, y, 0);
        mono->Text_Print(rule, 0, 24, 0);
    }
    char text[96];
    // The loop goes by slot and not by age, so a packet keeps its place on the screen while it
    // waits. Three columns of 16 rows show at most 48 slots.
    for (int i = 0; i < SendSlots && i < 48; i++) {
        SendQueueType const& entry = SendEntries[i];
        // In the narrow layout slot 20 falls in the second column, at x 14 and row 8 + 4 = 12.
        int const x = detailed ? 1 : (i < 16 ? 1 : i < 32 ? 14 : 28);
        int const y = 8 + (detailed ? i : i % 16);
        // A free slot is drawn as a blank pattern, which wipes the packet shown there before.
        if (!entry.IsActive) {
            std::snprintf(text, sizeof text, "%s",
                          detailed ? "____ __                            _" : "____ __  _ ");
        } else {
            Print_Entry(entry.Buffer, entry.BufLen, int(entry.SendCount), int(entry.IsACK), detailed, text,
                        sizeof text);
        }
        mono->Text_Print(text, x, y, 0);
    }
    for (int i = 0; i < ReceiveSlots && i < 48; i++) {
        ReceiveQueueType const& entry = ReceiveEntries[i];
        // The same grid moved to the right half: in the narrow layout slot 35 lands at x 68 and
        // row 8 + 3 = 11.
        int const x = detailed ? 40 : (i < 16 ? 40 : i < 32 ? 54 : 68);
        int const y = 8 + (detailed ? i : i % 16);
        if (!entry.IsActive) {
            std::snprintf(text, sizeof text, "%s",
                          detailed ? "____ __                            _" : "____  _  _ ");
        } else if (detailed) {
            Print_Entry(entry.Buffer, entry.BufLen, int(entry.IsRead), int(entry.IsACK), true, text,
                        sizeof text);
        } else {
            // The read mark is a single digit in a narrower column than the send count, so this
            // line is formatted here and not by Print_Entry.
            std::snprintf(text, sizeof text, "%4d  %d  %d", Packet_Id(entry.Buffer, entry.BufLen),
                          int(entry.IsRead), int(entry.IsACK));
        }
        mono->Text_Print(text, x, y, 0);
    }
}
