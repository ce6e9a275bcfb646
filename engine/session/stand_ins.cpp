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

// No phone book yet: the player leaves it unchanged.
bool PhoneEdit::Dialog() {
    STAND_IN("PhoneEdit::Dialog");
    return false;
}
