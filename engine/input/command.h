// The keyboard commands: their creation at start-up, the command objects the keys are bound to,
// their lists, the command lists' part in the detaching of dying things, and the type-select mode.
#pragma once

#include <windows.h>

#include "foundation/index.h"
#include "foundation/vector.h"

class AbstractClass;
class ObjectClass;

// Creates every keyboard command, then binds the keys of the key file and the three fixed keys.
void Init_Commands();
// Forgets the numbered groups' selection cycle.
void Reset_Group_Select();
// A finished building that has been placed or abandoned no longer waits on its tab key; none
// forgets both tabs' buildings.
void Clear_Sidebar_Tab_Object(ObjectClass const* object);

// A keyboard command: a fixed name, the hot-key dialog's three texts, and the rules by which a key
// event reaches it. Key numbers carry the keyboard buffer's bits (0x100 Shift, 0x200 Control,
// 0x400 Alt, 0x800 release) and 0x1000, treated like a modifier.
class CommandClass {
public:
    virtual ~CommandClass() = default;
    virtual char const* Get_Unique_Name() const = 0;
    virtual WCHAR const* Get_Display_Name() const = 0;
    virtual WCHAR const* Get_Category() const = 0;
    virtual WCHAR const* Get_Description() const = 0;
    // Asked of the command on the plain key: it also takes the key with these modifiers.
    virtual bool PreventCombinationOverride(int key) const;
    // The command runs for this key event (by default on the press only).
    virtual bool ExtraTriggerCondition(int key) const;
    // Copies of the key waiting in the buffer are dropped after the command.
    virtual bool DiscardKeyRepeats(int key) const;
    virtual void Execute(int key) const = 0;
};

// Every command, in creation order; it owns them until the program ends.
extern DynamicVectorClass<CommandClass*> AllCommands;
// Key number to command, filled from the key file and the fixed keys.
extern IndexClass<int, CommandClass const*> HotkeyCommands;
// The texts of the numbered commands: each call overwrites the last one's.
extern char CommandNameBuffer[160];
extern WCHAR CommandTextBuffer[128];

// Rebuilds the key bindings from the key file; false (bindings kept) when it does not load.
bool Init_Hotkeys();
// Whether a key may be bound: the command on its plain key does not take it already, and a
// command that takes modified keys is not bound to one itself.
bool Command_Allows_Key(int key);
bool Command_Allows_Modified_Key(CommandClass const* command, int key);
// Runs the command of that exact name once with key number 0; an unknown name runs nothing.
void Execute_Command(char const* name);
// Deletes every command and frees the bindings, at the program's end.
void Free_Commands();

// Removes a thing from the command lists.
void Detach_From_Command_List(AbstractClass const* thing);

// Sets the mode in which selecting cycles through the objects of one type; 0 leaves it.
void Set_Type_Select_Mode(int mode);
// The key that makes a band or a click take every object of the type met is held.
bool Is_Type_Select_Key_Held();
// Selects, or deselects, the player's objects of the type of that name.
void Select_Type(char const* name);
void Unselect_Type(char const* name);
// The attack-move modifier is active, and its end.
bool Can_Force_Order();
void Clear_Attack_Move_Flag();
