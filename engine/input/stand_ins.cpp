// Stand-ins of commands and input until the input subsystem is built.
#include "foundation/standin.h"
#include "input/command.h"

void Detach_From_Command_List(AbstractClass const*) {
    STAND_IN("Detach_From_Command_List");
}
