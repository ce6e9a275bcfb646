// The command lists' part in the detaching of dying things, and the type-select mode.
#pragma once

class AbstractClass;

// Removes a thing from the command lists.
void Detach_From_Command_List(AbstractClass const* thing);

// Sets the mode in which selecting cycles through the objects of one type; 0 leaves it.
void Set_Type_Select_Mode(int mode);
