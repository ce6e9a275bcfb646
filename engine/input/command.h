// The keyboard commands: their creation at start-up and the command lists' part in the detaching
// of dying things.
#pragma once

class AbstractClass;

// Creates every keyboard command.
void Init_Commands();

// Removes a thing from the command lists.
void Detach_From_Command_List(AbstractClass const* thing);
