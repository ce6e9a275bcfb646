// Stand-ins of the multiplayer session until its subsystem is built: the in-game state is kept,
// there are no scenario descriptions to free, loading progress is
// shown nowhere but the log, the network exchange ends the game, and no connection exists.
#include <cstdio>

#include "foundation/globals.h"
#include "foundation/standin.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "session/sync.h"

// Follows the kept in-game state, which is clear until a game resumes.
bool SessionClass::Is_In_Game() const {
    STAND_IN("SessionClass::Is_In_Game");
    return InGame != 0;
}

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

void SessionClass::Free_Scenario_Descriptions() {
    STAND_IN("SessionClass::Free_Scenario_Descriptions");
}

void SessionClass::One_Time() {
    STAND_IN("SessionClass::One_Time");
}

// Every value is logged: the loading steps' order is what the callers are checked by.
void SessionClass::Update_Progress(int percent) {
    STAND_IN("SessionClass::Update_Progress");
    std::fprintf(stderr, "session: progress %d\n", percent);
}

int SessionClass::Color_Index_To_Scheme(int) {
    STAND_IN("SessionClass::Color_Index_To_Scheme");
    return 0;
}

// No network game has connections to make.
void SessionClass::Create_Connections() {
    STAND_IN("SessionClass::Create_Connections");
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

void SessionClass::Init_Fixed_Alliances() {
    STAND_IN("SessionClass::Init_Fixed_Alliances");
}
