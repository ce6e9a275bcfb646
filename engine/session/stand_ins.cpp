// Stand-ins of the multiplayer session until its subsystem is built: the network exchange ends the
// game.
#include <cstdio>

#include "foundation/globals.h"
#include "foundation/standin.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "session/sync.h"

#include "session/serial_menu.h"

// No serial settings dialog and no phone book yet: the player leaves each unchanged.
bool SerialEdit::Dialog(SerialSettingsType*) {
    STAND_IN("SerialEdit::Dialog");
    return false;
}

bool PhoneEdit::Dialog() {
    STAND_IN("PhoneEdit::Dialog");
    return false;
}
