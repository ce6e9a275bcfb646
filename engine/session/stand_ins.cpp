// Stand-ins of the multiplayer session until its subsystem is built: the network exchange ends the
// game.
#include <cstdio>

#include "foundation/globals.h"
#include "foundation/standin.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "session/sync.h"

// Without the network exchange a network game cannot go on.
void Queue_AI_Multiplayer() {
    STAND_IN("Queue_AI_Multiplayer");
    GameActive = false;
}

void Destroy_Connection(int, int) {
    STAND_IN("Destroy_Connection");
}

void Destroy_Null_Connection(int, int) {
    STAND_IN("Destroy_Null_Connection");
}

void Send_Port_Unreachable() {
    STAND_IN("Send_Port_Unreachable");
}
