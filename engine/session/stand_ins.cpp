// Stand-ins of the multiplayer session until it is built: loading progress is shown nowhere.
#include "foundation/standin.h"
#include "session/session.h"

void SessionClass::Update_Progress(int) {
    STAND_IN("SessionClass::Update_Progress");
}
