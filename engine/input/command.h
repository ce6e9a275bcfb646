// The keyboard commands: their creation at start-up, the command objects the keys are bound to,
// their lists, the command lists' part in the detaching of dying things, and the type-select mode.
#pragma once

#include "foundation/index.h"

class AbstractClass;

// Creates every keyboard command.
void Init_Commands();
// Forgets the numbered groups' selection cycle, and the object the sidebar's tab shows.
void Reset_Group_Select();
void Clear_Sidebar_Tab_Object();
class CommandClass {
public:
    virtual ~CommandClass() = default;
    virtual char const* Get_Unique_Name() const = 0;
    virtual char const* Get_Display_Name() const = 0;
    virtual char const* Get_Category() const = 0;
    virtual char const* Get_Description() const = 0;
    // The command wins over the same key without its modifiers.
    virtual bool PreventCombinationOverride(int key) const;
    // A further condition for running the command.
    virtual bool ExtraTriggerCondition(int key) const;
    // Repeated copies of the key waiting in the buffer are to be dropped.
    virtual bool Unknown1C(int key) const;
    virtual void Execute(int key) const = 0;
};

// Key code (with modifier bits) to command, filled from the key settings.
extern IndexClass<int, CommandClass const*> HotkeyCommands;

// Removes a thing from the command lists.
void Detach_From_Command_List(AbstractClass const* thing);

// Sets the mode in which selecting cycles through the objects of one type; 0 leaves it.
void Set_Type_Select_Mode(int mode);
// The key that makes a band or a click take every object of the type met is held.
bool Is_Type_Select_Key_Held();
// Selects the player's objects of the type of that name.
void Select_Type(char const* name);
// The attack-move modifier is active, and its end.
bool Can_Force_Order();
void Clear_Attack_Move_Flag();
