// The keyboard commands: their creation at start-up, the command lists' part in the detaching of
// dying things, and the type-select mode.
#pragma once

class AbstractClass;

// Creates every keyboard command.
void Init_Commands();

// Removes a thing from the command lists.
void Detach_From_Command_List(AbstractClass const* thing);

// Sets the mode in which selecting cycles through the objects of one type; 0 leaves it.
void Set_Type_Select_Mode(int mode);
