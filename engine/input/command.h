// The command lists' part in the detaching of dying things.
#pragma once

class AbstractClass;

// Removes a thing from the command lists.
void Detach_From_Command_List(AbstractClass const* thing);
