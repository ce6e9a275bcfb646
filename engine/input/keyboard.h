// The game's one queue of key and mouse-button events, fed by the main window's procedure and
// read by the frame loop, the commands, the dialogs and the chat line.
#pragma once

#include <windows.h>

// Bits of an event beside the virtual-key code in the low byte.
enum KeyNumType : unsigned short {
    KN_NONE = 0,
    KN_LMOUSE = 1,
    KN_RMOUSE = 2,
    KN_MMOUSE = 4,
    KN_CHAR = 10,
    KN_SHIFT_BIT = 0x100,
    KN_CTRL_BIT = 0x200,
    KN_ALT_BIT = 0x400,
    KN_RLSE_BIT = 0x800,
};

class BKKeyboardClass {
public:
    enum { BUFFER_SIZE = 256 };

    BKKeyboardClass();

    // True for a key, character or mouse-button message, which has then been passed on to the
    // default procedure too.
    bool Message_Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    bool Put_Key_Message(unsigned short key, bool release);
    bool Put_Mouse_Message(unsigned short key, int x, int y, bool release);
#if TV2_EDITION_QM
    // A wheel event: the character marker with the amount's low byte.
    bool Put_Wheel_Message(int amount);
#else
    // A character event: the character marker with the character.
    bool Put_Char(char c);
#endif
    bool Put_Element(unsigned short value);

    // The next event without taking it out (0 when none), after one pump of the window messages.
    unsigned short Check();
    // The next event, taken out; waits, pumping, until there is one.
    unsigned short Get();
    unsigned short Buff_Get();
    unsigned short Fetch_Element();
    unsigned short Peek_Element() const;
    bool Down(unsigned short key) const;
    // The character a key event types, 0 for none.
    unsigned short To_ASCII(unsigned short key);
    // The character an event carries for the chat line: the editing keys and the queued
    // character, which it hands out once.
    char To_Char(unsigned short key);
    void Clear();
    // One pump of the window messages, unless the buffer is full.
    void Fill_Buffer_From_System();

    bool Is_Buffer_Empty() const {
        return Head == Tail;
    }
    bool Is_Buffer_Full() const {
        return (Tail + 1) % BUFFER_SIZE == Head;
    }
    int Available_Buffer_Room() const {
        return BUFFER_SIZE - 1 - (Tail - Head + BUFFER_SIZE) % BUFFER_SIZE;
    }
    static bool Is_Mouse_Key(unsigned short key) {
        unsigned const code = key & 0xFF;
        return code == KN_LMOUSE || code == KN_RMOUSE || code == KN_MMOUSE;
    }
    static bool Is_Wheel_Key(unsigned short key) {
        return (key & 0xFF) == KN_CHAR;
    }

    int EventX;
    int EventY;
    unsigned short EventChar;
    int EventCopyX;
    int EventCopyY;
    unsigned char KeyState[256];
    unsigned short EventRing[BUFFER_SIZE];
    int Head;
    int Tail;
};

// The one event queue, made by the start-up.
extern BKKeyboardClass* Keyboard;
