// Stand-ins of the multiplayer session until its subsystem is built: the in-game state is kept,
// and the network exchange ends the game.
#include <cstdio>

#include "foundation/globals.h"
#include "foundation/standin.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "session/sync.h"

void SessionClass::Resume() {
    STAND_IN("SessionClass::Resume");
    InGame = 1;
}

void SessionClass::Pause() {
    STAND_IN("SessionClass::Pause");
    InGame = 0;
}

void SessionClass::Leave_Game() {
    STAND_IN("SessionClass::Leave_Game");
    InGame = 0;
}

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
