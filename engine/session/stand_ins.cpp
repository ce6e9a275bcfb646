// Stand-ins of the multiplayer session until its subsystem is built: the in-game state is kept,
// there are no scenario descriptions or chat settings to free or write, and loading progress is
// shown nowhere.
#include "foundation/standin.h"
#include "session/session.h"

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

void SessionClass::Write_Chat_Settings() {
    STAND_IN("SessionClass::Write_Chat_Settings");
}

void SessionClass::Update_Progress(int) {
    STAND_IN("SessionClass::Update_Progress");
}
