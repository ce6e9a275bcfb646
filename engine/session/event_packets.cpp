// The packets that carry a frame's events: packing the outgoing list behind the frame header, the
// run coding of unit orders with its caches, and the readers of what the other players sent.
#include "session/event_packets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenlife.h"
#include "houses/house.h"
#include "net/connmgr.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "session/event_execute.h"
#include "session/queue_net.h"
#include "session/queue.h"
#include "session/session.h"

// Moves events between the OutList and DoList queues and the packets of a network game, and tracks
// how far the other players have got. Going out, an Add function takes events from OutList, stamps
// them, and puts them both in DoList and behind a header that is already written. Coming in,
// Process_Receive_Packet checks the sender, updates its sync record, and passes event packets to
// the extractor that Session.CommProtocol selects, which fills DoList. The compressed form
// replaces a repeated unit list by a cache slot number, so sender and receivers must fill their
// caches from the same runs in the same order.
int MegamissionCounts[MEGA_CACHE_SLOTS];
// The frame a sent list was saved on. Zero marks a free slot, and the smallest value is the one
// replaced when no slot is free.
int MegamissionFrames[MEGA_CACHE_SLOTS];
// Sending side: the unit lists this machine has sent, the first unit in entry 0 and the further
// ones behind it.
EventTarget MegamissionLists[MEGA_CACHE_SLOTS][MEGA_LIST_UNITS];
// Receiving side: the lists the senders have used, at sender * MEGA_CACHE_SLOTS + slot, so that
// two senders using the same slot number do not overwrite each other.
EventTarget MegamissionUnitLists[MEGA_SENDERS * MEGA_CACHE_SLOTS][MEGA_LIST_UNITS];
// Units held in the matching MegamissionUnitLists row; zero means the slot has nothing to refer
// to, and a reference to it is refused.
int SavedUnitCounts[MEGA_SENDERS * MEGA_CACHE_SLOTS];

namespace {

constexpr int RECORD = int(sizeof(EventClass));
constexpr int MEGA_DATA = int(sizeof(EventClass::MegaMissionData));
// A run stores its first unit inside the order data and the others as bare targets behind it, so
// five units with one order take MEGA_ITEM + 4 * TARGET bytes.
constexpr int TARGET = int(sizeof(EventTarget));
// Type, count and the order data.
constexpr int MEGA_ITEM = 2 + MEGA_DATA;
// Record offset of RESPONSE_TIME's byte and of ADDPLAYER's block length.
constexpr int RESPONSE_OFFSET = 13;
constexpr int ADDPLAYER_LENGTH_OFFSET = 15;

bool Same_Target(EventTarget const& a, EventTarget const& b) {
    return a.ID == b.ID && a.Kind == b.Kind;
}

// Whether a unit order joins the run of the previous one. Follow and planning state count too:
// the receivers give every unit of a run the first order's.
bool Same_Order(EventClass::MegaMissionData const& a, EventClass::MegaMissionData const& b) {
    return a.Mission == b.Mission && Same_Target(a.Target, b.Target) && Same_Target(a.Dest, b.Dest) &&
           Same_Target(a.Follow, b.Follow) && a.IsPlanningEvent == b.IsPlanningEvent;
}

// Copies the bytes because packet fields sit at odd offsets, where reading through an unsigned
// pointer would be a misaligned access.
unsigned Read_U32(unsigned char const* at) {
    unsigned value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

// The lists themselves can stay, since a zero frame or count already makes a slot unreachable.
// Sending and receiving caches go together: clearing them on one machine but not on its peers
// would leave references to lists that the other end does not hold.
void Clear_Megamission_Caches() {
    std::memset(MegamissionCounts, 0, sizeof MegamissionCounts);
    std::memset(MegamissionFrames, 0, sizeof MegamissionFrames);
    std::memset(SavedUnitCounts, 0, sizeof SavedUnitCounts);
}

// With protocol 2 the frame is rounded up to a multiple of FrameSendRate. At Frame 103, max_ahead
// 10 and a rate of 4, 113 becomes (113 + 3) / 4 * 4 = 116, while 112 stays 112. A rate of zero
// skips the rounding and so the division.
int Execution_Frame(int max_ahead) {
    int frame = Frame + max_ahead;
    if (Session.CommProtocol == 2 && Session.FrameSendRate > 0)
        frame = (frame + Session.FrameSendRate - 1) / Session.FrameSendRate * Session.FrameSendRate;
    return frame;
}

// Fixed layout: type at 0, zero at 1, house at 2, frame at 3, crc at 7, count at 11, delay at 13.
// The Add functions read the house back from byte 2, and the receiver subtracts the delay from the
// frame, so the offsets must change on both sides together.
void Write_Frame_Header(unsigned char* buffer, EventType type, int house, int frame, unsigned crc,
                        unsigned short count, unsigned char delay) {
    buffer[0] = type;
    buffer[1] = 0;
    buffer[2] = static_cast<unsigned char>(house);
    std::memcpy(buffer + 3, &frame, 4);
    std::memcpy(buffer + 7, &crc, 4);
    std::memcpy(buffer + 11, &count, 2);
    buffer[13] = delay;
}

void Packet_Refused(int sender, char const* why) {
    // A peer that sends nothing but bad packets gets a few lines a frame, not one a packet.
    static int frame = -1;
    static int lines = 0;
    // The allowance of four lines is shared by all senders and starts anew when Frame changes.
    if (frame != Frame) {
        frame = Frame;
        lines = 0;
    }
    if (lines++ >= 4) return;
    std::fprintf(stderr, "net: packet from %d refused: %s\n", sender, why);
}

// Looks for the run's units among the lists already sent. With replace set, a hit turns the item
// into a reference (count 0, slot number, length cut by the further units) and returns 1, while a
// miss saves the list and returns 0. Without replace it only answers whether the list is known and
// changes nothing. The order itself is not compared, because a reference item still carries its
// own mission and targets.
int Compress_Megamission_List(unsigned char* count_byte, int* packet_length,
                              EventClass::MegaMissionData* data, unsigned char const* further, bool replace) {
    int const count = *count_byte;
    // A single unit has no further targets to save, so it is neither looked up nor cached.
    if (count < 2) return 0;
    // Bytes behind the item that a reference makes unnecessary: a run of 5 units saves 4 targets.
    int const rest = TARGET * (count - 1);
    for (int slot = 0; slot < MEGA_CACHE_SLOTS; slot++) {
        if (MegamissionFrames[slot] == 0 || MegamissionCounts[slot] != count) continue;
        if (!Same_Target(MegamissionLists[slot][0], data->Whom)) continue;
        if (std::memcmp(&MegamissionLists[slot][1], further, size_t(rest)) != 0) continue;
        if (replace) {
            Debug_Line("Used old unit list in slot %d - %d bytes saved\n", slot, rest);
            *packet_length -= rest;
            *count_byte = 0;
            data->CacheSlot = static_cast<unsigned char>(slot);
        }
        return 1;
    }
    if (!replace) return 0;
    int slot = -1;
    for (int i = 0; i < MEGA_CACHE_SLOTS && slot < 0; i++)
        if (MegamissionFrames[i] == 0) slot = i;
    // With no free slot the list saved longest ago goes. A hit does not renew the saved frame, so
    // age counts from saving and not from last use. If every slot was saved on the current frame,
    // no age exceeds 0 and slot 0 is taken.
    if (slot < 0) {
        slot = 0;
        int oldest = 0;
        for (int i = 0; i < MEGA_CACHE_SLOTS; i++) {
            int const age = Frame - MegamissionFrames[i];
            if (age > oldest) {
                oldest = age;
                slot = i;
            }
        }
    }
    Debug_Line("Compress: Saving new megamission list with %d units to slot %d\n", count, slot);
    MegamissionFrames[slot] = Frame;
    MegamissionCounts[slot] = count;
    MegamissionLists[slot][0] = data->Whom;
    std::memcpy(&MegamissionLists[slot][1], further, size_t(rest));
    // The slot travels with the full list too: Read_Mega_Item stores the units under this number,
    // which is what makes a later reference to it resolve.
    data->CacheSlot = static_cast<unsigned char>(slot);
    return 0;
}

namespace {

// The event as it is sent: the execution frame, the sender's house, not yet executed; it joins
// the list of events to execute so that the sender runs it on the frame everybody does.
void Stamp_Sent(EventClass& event, int house, int max_ahead) {
    event.Frame = Execution_Frame(max_ahead);
    event.ID = static_cast<signed char>(house);
    event.IsExecuted = 0;
}

} // namespace

// Packs events behind a header that must already be in the buffer, because the house is read from
// byte 2. It stops at the limit, at the end of the buffer or when DoList is full; whatever is left
// stays in OutList for a later call. Returns the packet's new length, and through count the number
// of events packed. Consecutive unit orders that Same_Order accepts share one item whose count
// byte grows with each unit.
int Add_Compressed_Events(void* buffer, int buffer_size, int max_ahead, int header_length, int limit,
                          int* count) {
    unsigned char* const packet = static_cast<unsigned char*>(buffer);
    int const house = static_cast<signed char>(packet[2]);
    int length = header_length;
    int packed = 0;
    int run = -1; // where the open run's item starts
    bool split = false;

    // Closes the open run. If its list is cached, length drops back by the further units, so the
    // next item is written over them; this must therefore happen before length is used for another
    // item. Calling it with no open run does nothing.
    auto end_run = [&]() {
        if (run < 0) return;
        Compress_Megamission_List(packet + run + 1, &length,
                                  reinterpret_cast<EventClass::MegaMissionData*>(packet + run + 2),
                                  packet + run + MEGA_ITEM, true);
        run = -1;
        split = false;
    };

    while (OutList.Count > 0 && packed < limit) {
        EventClass event = OutList.First();
        unsigned const timing = OutList.Get_Timing(0);
        if (event.Type >= EVENT_COUNT) {
            // Only a broken caller queues such a record; it cannot be sent.
            OutList.Next();
            continue;
        }
        bool const mega = event.Type == EVENT_MEGAMISSION;
        EventClass::MegaMissionData const* const open =
            run >= 0 ? reinterpret_cast<EventClass::MegaMissionData const*>(packet + run + 2) : nullptr;
        bool const joins =
            mega && open != nullptr && !split && Same_Order(*open, event.EventData.MegaMission);
        // An event that does not join closes the run before the room check, so the bytes a
        // reference frees count as room for this event.
        if (!joins) end_run();
        // One type byte plus the payload; the cases below replace or extend this for the types
        // with a different layout.
        int need = EventClass::EventLength[event.Type] + 1;
        unsigned block = 0;
        if (joins) {
            need = TARGET;
        } else if (mega) {
            need = MEGA_ITEM;
        } else if (event.Type == EVENT_ADDPLAYER) {
            // The offset counts from the start of the record and Raw begins at record byte 7, so
            // the length lies at Raw + 8, right behind the 8-byte pointer at Raw + 0.
            std::memcpy(&block, event.EventData.Raw + ADDPLAYER_LENGTH_OFFSET - 7, sizeof block);
            need += int(block);
        } else if (event.Type == EVENT_RESPONSE_TIME) {
            need = 2;
        }
        // Both room checks come before anything is written or queued. An event in the packet but
        // not in DoList, or the other way round, would be carried out by some players and not by
        // others.
        if (length + need > buffer_size || DoList.Count >= DoList.SIZE) break;

        Stamp_Sent(event, house, max_ahead);
        // The local copy keeps the timing the event had in OutList, whereas received events get
        // their arrival time.
        DoList.Add(event, timing);
        if (joins) {
            std::memcpy(packet + length, &event.EventData.MegaMission.Whom, TARGET);
            // Raises the count byte of the open item; only the unit's target was appended, as the
            // order data is already there.
            packet[run + 1]++;
        } else if (mega) {
            run = length;
            packet[length] = EVENT_MEGAMISSION;
            packet[length + 1] = 1;
            std::memcpy(packet + length + 2, &event.EventData.MegaMission, MEGA_DATA);
        } else if (event.Type == EVENT_RESPONSE_TIME) {
            packet[length] = event.Type;
            packet[length + 1] = reinterpret_cast<unsigned char const*>(&event)[RESPONSE_OFFSET];
        } else if (event.Type == EVENT_ADDPLAYER) {
            // The record holds a pointer that means nothing on another machine, so the bytes it
            // points to are sent instead. A null pointer with a length sends that many zero bytes,
            // which keeps the length field true.
            unsigned long long pointer;
            std::memcpy(&pointer, event.EventData.Raw, sizeof pointer);
            packet[length] = event.Type;
            std::memcpy(packet + length + 1, &block, 4);
            if (block > 0 && pointer != 0)
                std::memcpy(packet + length + 5, reinterpret_cast<void const*>(uintptr_t(pointer)), block);
            else if (block > 0)
                std::memset(packet + length + 5, 0, block);
        } else {
            packet[length] = event.Type;
            std::memcpy(packet + length + 1, event.EventData.Raw, EventClass::EventLength[event.Type]);
        }
        length += need;
        OutList.Next();
        packed++;

        // Looks ahead for a known list at the head of a longer run. If units A and B are cached
        // and A, B, C get the same order, the run is split after B: A and B go as a reference and
        // C opens a new item. Growing on to A, B, C would miss the cached pair.
        if (joins && OutList.Count > 0 && packed < limit && packet[run + 1] >= 2) {
            // A run that is already a cached list goes as a reference; the next order opens a new run.
            int probe = length;
            // The probe length is scratch and replace is false, so the item stays a full list
            // until end_run converts it.
            if (Compress_Megamission_List(packet + run + 1, &probe,
                                          reinterpret_cast<EventClass::MegaMissionData*>(packet + run + 2),
                                          packet + run + MEGA_ITEM, false) == 1) {
                Debug_Line("Compress: Found early repeat megamission - splitting after %d units\n",
                           packet[run + 1]);
                split = true;
            }
        }
        // Closes a run at the size of a cache row; receivers refuse an item with a higher count,
        // and the save would run past the row.
        if (run >= 0 && packet[run + 1] >= MEGA_LIST_UNITS) split = true;
    }
    end_run();
    if (count != nullptr) *count = packed;
    return length;
}

// Sends whole records, so the first one starts at RECORD: the header takes up a full record of its
// own. As in the compressed form, byte 2 must already name the house and events that do not fit
// stay in OutList.
int Add_Uncompressed_Events(void* buffer, int buffer_size, int max_ahead, int limit, int* count) {
    unsigned char* const packet = static_cast<unsigned char*>(buffer);
    int const house = static_cast<signed char>(packet[2]);
    int length = RECORD;
    int packed = 0;
    while (OutList.Count > 0 && packed < limit) {
        EventClass event = OutList.First();
        unsigned block = 0;
        if (event.Type == EVENT_ADDPLAYER)
            std::memcpy(&block, event.EventData.Raw + ADDPLAYER_LENGTH_OFFSET - 7, sizeof block);
        if (length + RECORD + int(block) > buffer_size || DoList.Count >= DoList.SIZE) break;
        Stamp_Sent(event, house, max_ahead);
        DoList.Add(event);
        // The record goes out with the sender's pointer still in it; the receiver overwrites that
        // with the address of its own copy of the block that follows.
        std::memcpy(packet + length, &event, RECORD);
        if (block > 0) {
            unsigned long long pointer;
            std::memcpy(&pointer, event.EventData.Raw, sizeof pointer);
            if (pointer != 0)
                std::memcpy(packet + length + RECORD, reinterpret_cast<void const*>(uintptr_t(pointer)),
                            block);
            else
                std::memset(packet + length + RECORD, 0, block);
        }
        length += RECORD + int(block);
        OutList.Next();
        packed++;
    }
    if (count != nullptr) *count = packed;
    return length;
}

namespace {

// The reader's state: where it is, what it added and why it stopped.
struct Reader {
    unsigned char const* packet;
    int length;
    int sender;
    int added = 0;
    char const* refused = nullptr;
    bool full = false;
    // One packet arrives at one time: every event it brings gets that stamp.
    unsigned stamp = GetTickCount();

    bool Refuse(char const* why) {
        refused = why;
        Packet_Refused(sender, why);
        return false;
    }

    bool Queue(EventClass const& event) {
        if (DoList.Count >= DoList.SIZE) {
            full = true;
            return false;
        }
        DoList.Add(event, stamp);
        added++;
        return true;
    }

    int Result(char const** why) const {
        if (why != nullptr) *why = refused;
        return full ? -1 : added;
    }
};

bool Valid_Type(unsigned type) {
    return type < EVENT_COUNT;
}

// The house of a packet: the connection's, which the header must name, and one the caches hold.
bool Check_Sender(Reader& reader, int header_house) {
    // A negative sender means the caller does not know it, and the header's house is taken
    // instead. The range check that follows keeps sender * MEGA_CACHE_SLOTS + slot inside the
    // receiving caches.
    if (reader.sender < 0) reader.sender = header_house;
    if (header_house != reader.sender) return reader.Refuse("its house is not the sender's");
    if (header_house < 0 || header_house >= MEGA_SENDERS) return reader.Refuse("its house is out of range");
    return true;
}

// Reads one unit-order item and queues one event per unit. Count 0 replays the cached list of the
// named slot with this item's order, count 1 leaves the cache alone, and from 2 up the units are
// queued and also saved in the slot. The position moves past the item only on success.
bool Read_Mega_Item(Reader& reader, EventClass& event, int& at) {
    int const rest = reader.length - at;
    if (rest < MEGA_ITEM) return reader.Refuse("cut inside an item");
    int const units = reader.packet[at + 1];
    std::memcpy(&event.EventData.MegaMission, reader.packet + at + 2, MEGA_DATA);
    int const slot = event.EventData.MegaMission.CacheSlot;
    // A single unit does not use the cache, so its slot number is not checked and the index made
    // from it below is not used.
    if (units != 1 && slot >= MEGA_CACHE_SLOTS) return reader.Refuse("its cache slot is out of range");
    int const index = reader.sender * MEGA_CACHE_SLOTS + slot;
    if (units == 0) {
        int const cached = SavedUnitCounts[index];
        if (cached <= 0) return reader.Refuse("it names an empty cache slot");
        for (int i = 0; i < cached; i++) {
            event.EventData.MegaMission.Whom = MegamissionUnitLists[index][i];
            if (!reader.Queue(event)) return false;
        }
        at += MEGA_ITEM;
        return true;
    }
    if (units > MEGA_LIST_UNITS) return reader.Refuse("its count is past the unit list");
    // Checked before the cache is touched. With 5 units, 4 more targets must lie between the end
    // of the item and the end of the packet.
    if (TARGET * (units - 1) > rest - MEGA_ITEM) return reader.Refuse("its count is past the end");
    if (units >= 2) {
        MegamissionUnitLists[index][0] = event.EventData.MegaMission.Whom;
        SavedUnitCounts[index] = 1;
    }
    if (!reader.Queue(event)) return false;
    for (int i = 1; i < units; i++) {
        std::memcpy(&event.EventData.MegaMission.Whom, reader.packet + at + MEGA_ITEM + TARGET * (i - 1),
                    TARGET);
        MegamissionUnitLists[index][i] = event.EventData.MegaMission.Whom;
        SavedUnitCounts[index] = i + 1;
        if (!reader.Queue(event)) return false;
    }
    at += MEGA_ITEM + TARGET * (units - 1);
    return true;
}

// A fresh copy of an ADDPLAYER record's block for the record to own; none once the list is full.
bool Attach_Block(Reader& reader, EventClass& event, unsigned char const* bytes, unsigned length) {
    // Tested before the copy is made, since no record would own the block if Queue then turned the
    // event away.
    if (DoList.Count >= DoList.SIZE) {
        reader.full = true;
        return false;
    }
    unsigned char* const copy = New_Add_Player_Block(length);
    std::memcpy(copy, bytes, length);
    unsigned long long const pointer = reinterpret_cast<uintptr_t>(copy);
    std::memcpy(event.EventData.Raw, &pointer, sizeof pointer);
    return true;
}

} // namespace

// Queues the header as a FRAMEINFO event, then walks the items behind it. Returns the number of
// events added, header included, or -1 once DoList is full. A bad item ends the walk, because
// without its length the next one cannot be found; events queued before it stay queued.
int Extract_Compressed_Events(void const* buffer, int length, int sender, char const** refused) {
    Reader reader{static_cast<unsigned char const*>(buffer), length, sender};
    if (refused != nullptr) *refused = nullptr;
    if (length < FRAME_HEADER_LENGTH) return 0;
    unsigned char const* const packet = reader.packet;
    if (!Check_Sender(reader, static_cast<signed char>(packet[2]))) return reader.Result(refused);

    EventClass event;
    std::memset(static_cast<void*>(&event), 0, sizeof event);
    // House and frame are set once from the header and shared by every event of the packet, as the
    // items carry neither.
    event.ID = static_cast<signed char>(packet[2]);
    std::memcpy(&event.Frame, packet + 3, 4);
    event.Type = EVENT_FRAMEINFO;
    std::memcpy(event.EventData.Raw, packet + 7, EventClass::EventLength[EVENT_FRAMEINFO]);
    if (!reader.Queue(event)) return reader.Result(refused);

    int at = FRAME_HEADER_LENGTH;
    while (at < length) {
        unsigned const type = packet[at];
        // Cleared for each item so that a short payload does not leave bytes of the previous event
        // behind it.
        std::memset(event.EventData.Raw, 0, sizeof event.EventData.Raw);
        if (!Valid_Type(type)) {
            reader.Refuse("its event type is out of range");
            break;
        }
        event.Type = static_cast<unsigned char>(type);
        int const rest = length - at;
        if (type == EVENT_MEGAMISSION) {
            if (!Read_Mega_Item(reader, event, at)) break;
            continue;
        }
        if (type == EVENT_FRAMESYNC) {
            if (rest < FRAME_HEADER_LENGTH) {
                reader.Refuse("cut inside an item");
                break;
            }
            // A frame-sync item is as long as a header and is stepped over without queuing
            // anything.
            at += FRAME_HEADER_LENGTH;
            continue;
        }
        if (type == EVENT_RESPONSE_TIME) {
            if (rest < 2) {
                reader.Refuse("cut inside an item");
                break;
            }
            reinterpret_cast<unsigned char*>(&event)[RESPONSE_OFFSET] = packet[at + 1];
            if (!reader.Queue(event)) break;
            at += 2;
            continue;
        }
        if (type == EVENT_ADDPLAYER) {
            if (rest < 5) {
                reader.Refuse("cut inside an item");
                break;
            }
            unsigned const block = Read_U32(packet + at + 1);
            // The comparison is unsigned and rest is at least 5 here, so a huge length cannot pass
            // as a negative number.
            if (block > unsigned(rest - 5)) {
                reader.Refuse("its block is past the end");
                break;
            }
            if (!Attach_Block(reader, event, packet + at + 5, block)) break;
            std::memcpy(event.EventData.Raw + ADDPLAYER_LENGTH_OFFSET - 7, &block, sizeof block);
            // The result can be ignored: Attach_Block has just found room in DoList.
            reader.Queue(event);
            at += 5 + int(block);
            continue;
        }
        int const payload = EventClass::EventLength[type];
        if (rest < 1 + payload) {
            reader.Refuse("cut inside an item");
            break;
        }
        std::memcpy(event.EventData.Raw, packet + at + 1, size_t(payload));
        if (!reader.Queue(event)) break;
        at += 1 + payload;
    }
    return reader.Result(refused);
}

// Reads whole records starting at offset 0, so the frame header passes through the loop as the
// first record. Each record must name the sender's house. Fewer than RECORD bytes left over at the
// end are ignored.
int Extract_Uncompressed_Events(void const* buffer, int length, int sender, char const** refused) {
    Reader reader{static_cast<unsigned char const*>(buffer), length, sender};
    if (refused != nullptr) *refused = nullptr;
    if (length < RECORD) return 0;
    unsigned char const* const packet = reader.packet;
    if (!Check_Sender(reader, static_cast<signed char>(packet[2]))) return reader.Result(refused);
    int at = 0;
    while (length - at >= RECORD) {
        EventClass event;
        std::memcpy(static_cast<void*>(&event), packet + at, RECORD);
        at += RECORD;
        if (!Valid_Type(event.Type)) {
            reader.Refuse("its event type is out of range");
            break;
        }
        if (event.ID != reader.sender) {
            reader.Refuse("an event names another house");
            break;
        }
        if (event.Type == EVENT_FRAMESYNC) continue;
        // The flag arrives with the record, so it is reset here whatever the sender's copy held.
        event.IsExecuted = 0;
        if (event.Type == EVENT_ADDPLAYER) {
            unsigned block;
            std::memcpy(&block, event.EventData.Raw + ADDPLAYER_LENGTH_OFFSET - 7, sizeof block);
            if (block > unsigned(length - at)) {
                reader.Refuse("its block is past the end");
                break;
            }
            if (!Attach_Block(reader, event, packet + at, block)) break;
            at += int(block);
        }
        if (!reader.Queue(event)) break;
    }
    return reader.Result(refused);
}

// The waiting dialog's copy of the records, and the time since the last frame-sync packet went.
FrameSyncStruct SyncBarFrameSync[7];
TTimerClass<SystemTimerClass> SentFrameSyncTimer;
FrameSyncStruct TheirFrameSync[7];
unsigned short SentCommandCount = 0;
int SentFrameSyncCount = 0;
unsigned RouterResponseTimes[7];

void Reset_Their_Frame_Syncs(FrameSyncStruct* their_frame_syncs) {
    for (int i = 0; i < 7; i++) {
        // The array must hold seven records. The 20 gives Lag_Estimate a response time to work
        // with until the router reports one.
        their_frame_syncs[i] = FrameSyncStruct();
        their_frame_syncs[i].RouterResponseTime = 20;
    }
}

void Stamp_Their_Timing(int index) {
    if (index < 0 || index >= 7) return;
    TheirFrameSync[index].StampTime = GetTickCount();
}

namespace {

constexpr int MEGA_FRAME_ENTRY = int(sizeof(EventClass::MegaFrameEntry));
constexpr int PACKET_TIMING_ENTRY = int(sizeof(EventClass::PacketTimingEntry));

// The frames a packet's delay stands for in an internet game: the other player's frame lags ours
// by the one-way delay as well.
int Lag_Estimate(int index, int their_frame) {
    if (Session.Type != GAME_INTERNET) return 0;
    // The router's response times come off the network: the sums are taken wide.
    long long one_way;
    // Via the router the delay is built from both players' halves plus half a send interval. With
    // 20 for both times, 30 frames a second and a send rate of 3, rate is 10 and one_way is 10 +
    // 10 + 3 = 23. Scaled by 30 / 60 that is 11 frames, so a player at 480 while Frame is 500 has
    // a lag of 9.
    if ((Session.ViaPacketRouter & 1) != 0) {
        int const rate = Session.FrameSendRate > 0 ? Session.DesiredFrameRate / Session.FrameSendRate : 0;
        one_way = Session.RouterTimeOut / 2 + (long long)(TheirFrameSync[index].RouterResponseTime / 2) +
                  (rate > 0 ? (60 / rate) / 2 : 0);
    } else {
        one_way = Ipx.Avg_Response_Time(index) / 2;
    }
    int const fps = Session.DesiredFrameRate > 0 ? Session.DesiredFrameRate : 60;
    long long const lag = (long long)Frame - their_frame - one_way * fps / 60;
    return lag < INT32_MIN ? INT32_MIN : lag > INT32_MAX ? INT32_MAX : int(lag);
}

// The router's entries: how many the header names, no more than 8 and no more than the packet holds.
int Entries(char const* packet, int length, int size) {
    // In router packets byte 2 is the number of entries, not a house. The length must be at least
    // 7, which Process_Receive_Packet checks; the division leaves out an entry that is cut short.
    int count = static_cast<unsigned char>(packet[2]);
    if (count > EventClass::MEGA_ENTRIES) count = EventClass::MEGA_ENTRIES;
    int const room = (length - 7) / size;
    return count < room ? count : room;
}

void Process_Mega_Frame_Info(ConnManClass* net, char const* packet, int length, FrameSyncStruct* their,
                             TTimerClass<SystemTimerClass>* timer) {
    int const count = Entries(packet, length, MEGA_FRAME_ENTRY);
    for (int i = 0; i < count; i++) {
        EventClass::MegaFrameEntry entry;
        std::memcpy(&entry, packet + 7 + i * MEGA_FRAME_ENTRY, sizeof entry);
        int const index = net->Connection_Index(entry.ID);
        if (index < 0 || index >= 7) continue;
        // Subtracts as unsigned so that odd values from the network wrap instead of overflowing a
        // signed int. Frame 100 with delay 5 gives 95.
        int const reached = int(unsigned(entry.Frame) - unsigned(entry.Delay));
        // Packets may arrive late or twice, so frame and command count only move forward.
        if (reached > their[index].TheirFrame) {
            their[index].TheirFrame = reached;
            Session.LagEstimates[index] = Lag_Estimate(index, reached);
            if (entry.CommandCount > their[index].TheirSentCount)
                their[index].TheirSentCount = entry.CommandCount;
        }
        // Independent of progress: an entry with flag bit 0 clear renews the time even when its
        // frame is not newer.
        if ((entry.Flags & 1) == 0 && timer != nullptr) their[index].TheirTime = timer->Value();
    }
}

void Process_Packet_Timing(ConnManClass* net, char const* packet, int length, FrameSyncStruct* their) {
    int const count = Entries(packet, length, PACKET_TIMING_ENTRY);
    unsigned largest = 0;
    for (int i = 0; i < count; i++) {
        EventClass::PacketTimingEntry entry;
        std::memcpy(&entry, packet + 7 + i * PACKET_TIMING_ENTRY, sizeof entry);
        // Taken before the own entry is skipped, so the largest time covers this player too.
        if (entry.ResponseTime > largest) largest = entry.ResponseTime;
        if (PlayerPtr != nullptr && entry.ID == PlayerPtr->ID) {
            Session.RouterTimeOut = int(entry.ResponseTime);
            continue;
        }
        int const index = net->Connection_Index(entry.ID);
        if (index < 0 || index >= 7) continue;
        their[index].RouterResponseTime = entry.ResponseTime;
        RouterResponseTimes[index] = entry.ResponseTime;
        // The master alone queues the host change, and not when the entry already names the
        // current router master.
        if (entry.FallbackHost == 1 && Session.Am_I_Master() && Session.RouterMasterID != entry.ID) {
            EventClass fallback(PlayerPtr != nullptr ? PlayerPtr->ID : -1, EVENT_FALLBACKHOST, int(entry.ID));
            OutList.Add(fallback);
        }
    }
    if (largest != 0) Session.RouterState = int(largest);
}

} // namespace

// Takes one packet from connection id and returns 0 when there is nothing special, 1 for the first
// frame known from that player, 2 when a frame-sync packet's checksum differs from ScenarioCRC,
// and 3 when DoList is full. Refused packets and router packets also return 0. A 2 or 3 takes the
// place of a 1.
int Process_Receive_Packet(ConnManClass* net, char* packet, int id, int length, FrameSyncStruct* their,
                           TTimerClass<SystemTimerClass>* timer) {
    if (net == nullptr || their == nullptr || packet == nullptr) return 0;
    int const index = net->Connection_Index(id);
    if (index < 0 || index >= 7) {
        Packet_Refused(id, "no connection is the sender's");
        return 0;
    }
    unsigned char const type = length > 0 ? static_cast<unsigned char>(packet[0]) : 0;
    // Tested before the header checks because router packets have a 7-byte header and no house in
    // byte 2; they would be refused further down.
    if (Session.ViaPacketRouter == 1 && length >= 7 &&
        (type == EVENT_MEGAFRAMEINFO || type == EVENT_PACKETTIMING)) {
        if (type == EVENT_MEGAFRAMEINFO)
            Process_Mega_Frame_Info(net, packet, length, their, timer);
        else
            Process_Packet_Timing(net, packet, length, their);
        return 0;
    }
    if (length < FRAME_HEADER_LENGTH) {
        Packet_Refused(id, "shorter than a frame header");
        return 0;
    }
    // The header speaks for the player that sent it, or the packet is not taken at all.
    if (static_cast<signed char>(packet[2]) != id) {
        Packet_Refused(id, "its house is not the sender's");
        return 0;
    }
    int result = 0;
    int frame;
    std::memcpy(&frame, packet + 3, sizeof frame);
    unsigned short sent;
    std::memcpy(&sent, packet + 11, sizeof sent);
    // A peer's frame is any 32-bit value: the difference wraps as the format's arithmetic does.
    int const reached = int(unsigned(frame) - static_cast<unsigned char>(packet[13]));
    FrameSyncStruct& sync = their[index];
    if (reached > sync.TheirFrame) {
        // The record's frame is -1 until a first packet has been taken, so this must be read
        // before the next line overwrites it.
        if (sync.TheirFrame == -1) result = 1;
        sync.TheirFrame = reached;
        Session.LagEstimates[index] = Lag_Estimate(index, reached);
        if (sent > sync.TheirSentCount) sync.TheirSentCount = sent;
    }
    if (type == EVENT_FRAMESYNC) {
        if (Read_U32(reinterpret_cast<unsigned char const*>(packet) + 7) != ScenarioCRC) return 2;
        if (timer != nullptr) sync.TheirTime = timer->Value();
        return result;
    }
    int const added = Session.CommProtocol == 0 ? Extract_Uncompressed_Events(packet, length, id)
                                                : Extract_Compressed_Events(packet, length, id);
    if (added < 0) return 3;
    int received = added;
    // The extractors also count the FRAMEINFO header they queue. A header with three commands
    // returns 4, and 3 are added to TheirRecCount.
    if (type == EVENT_FRAMEINFO && received > 0) received--;
    sync.TheirRecCount += unsigned(received);
    return result;
}

// The casts rely on Session.Type matching the kind of manager behind net; a mismatch would be
// undefined behaviour. Other session types and a null manager send nothing.
void Send_To_Players(ConnManClass* net, void* buffer, int length, bool ack) {
    switch (Session.Type) {
    case GAME_IPX:
    case GAME_INTERNET:
        // The network games' manager is the network manager; its result is not looked at.
        if (net != nullptr)
            static_cast<IPXManagerClass*>(net)->Send_Private_Message(buffer, length, ack ? 1 : 0, -1);
        break;
    case GAME_MODEM:
    case GAME_NULL_MODEM:
        if (net != nullptr) static_cast<NullModemClass*>(net)->Send_Message(buffer, length, ack ? 1 : 0);
        break;
    default:
        break;
    }
}

// Returns false when no message is waiting, without a manager, or in a session type that has no
// link. As in Send_To_Players, net must be the manager that belongs to Session.Type.
bool Receive_From_Players(ConnManClass* net, char* buffer, int* length, int* id) {
    if (net == nullptr) return false;
    switch (Session.Type) {
    case GAME_IPX:
    case GAME_INTERNET:
        return static_cast<IPXManagerClass*>(net)->Get_Private_Message(buffer, length, id);
    case GAME_MODEM:
    case GAME_NULL_MODEM: {
        if (!static_cast<NullModemClass*>(net)->Get_Message(buffer, length)) return false;
        // The link names no sender: whatever arrives over it is the one partner's.
        NodeNameType const* const partner = Session.Players.Count() > 1 ? Session.Players[1] : nullptr;
        if (id != nullptr) *id = partner != nullptr ? partner->HouseIndex : -1;
        return true;
    }
    default:
        return false;
    }
}
