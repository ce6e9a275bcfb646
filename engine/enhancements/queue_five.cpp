// The five-item queue: a Shift click on a build icon sends its order up to five times.
#include <cstdio>

#include "enhancements/enhance.h"
#include "input/keyboard.h"
#include "session/queue.h"

bool RB_Queue_Five_Add(EventClass const& event) {
    if (!OutList.Add(event)) return false;
    bool const shift = Keyboard != nullptr && Keyboard->Down(16);
    if (tv2_enh_queue_five() && shift) {
        int copies = 1;
        while (copies < 5 && OutList.Add(event)) copies++;
        std::fprintf(stderr, "queue-five: event %d added %d times\n", int(event.Type), copies);
    }
    return true;
}
