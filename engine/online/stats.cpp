// The game's duration and the expansion's resend queue of the statistics packet.
#include "online/stats.h"

#include <cstdio>
#include <cstring>

#include "foundation/timer.h"
#include "online/client.h"
#include "online/online.h"

int GameTimer = 0;
int GameEndTime = 0;
bool GameTimerInUse = false;

void Register_Game_Start_Time() {
    GameTimer = SystemTimerClass()();
    GameTimerInUse = true;
}

void Register_Game_End_Time() {
    GameEndTime = SystemTimerClass()() - GameTimer;
    GameTimerInUse = false;
}

int Get_Unit_Count(unsigned const* counts, int n) {
    if (counts == nullptr) return 0;
    for (int i = n; i > 0; i--)
        if (counts[i - 1] != 0) return i;
    return 0;
}

#if TV2_EDITION_QM
ArrayList<PacketEntry> Queue;

namespace {
// One entry is 32 KiB: built on the heap, not the stack.
PacketEntry* Scratch_Entry() {
    static PacketEntry* entry = new PacketEntry;
    return entry;
}
} // namespace

void Queue_Packet(void const* data, int length) {
    if (data == nullptr || length < 1 || length > PacketEntry::DATA_SIZE) return;
    // Nothing drains the queue: without a bound every online game would keep another 32 KiB.
    if (Queue.count >= QUEUE_LIMIT) Queue.remove(0);
    PacketEntry* entry = Scratch_Entry();
    entry->SendCount = 0;
    entry->Length = length;
    std::memcpy(entry->Data, data, size_t(length));
    Queue.add(*entry, Queue.count);
}

void Queue_Pop() {
    Queue.remove(0);
}

void Queue_Send() {
    while (Queue.count > 0 && (Queue.items[0].Length == 0 || Queue.items[0].SendCount >= QUEUE_SEND_LIMIT))
        Queue.remove(0);
    if (Queue.count == 0) return;
    SOCKADDR_IN server = {};
    if (!Online_Statistics_Address(server)) return;
    PacketEntry& first = Queue.items[0];
    SOCKET const s = tv2_socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return;
    tv2_sendto(s, reinterpret_cast<char const*>(first.Data), first.Length, 0,
               reinterpret_cast<SOCKADDR const*>(&server), sizeof server);
    closesocket(s);
    first.SendCount++;
}
#endif
