// The in-game message list and its chat edit line, as far as the frame and the keyboard
// dispatch reach them.
#pragma once

#include <windows.h>

#include "foundation/vector.h"

class MessageListClass {
public:
    enum : int { EDIT_LENGTH = 162 };

    // Lays the list out: position, line count and length, line height, the edit line's position,
    // the overflow switch and bounds, and the width.
    void Init(int x, int y, int lines, int chars, int height, int edit_x, int edit_y, bool overflow,
              int overflow_start, int overflow_end, int width);
    // Expires old lines; true when the list changed.
    bool Manage();
    // Adds a timed line: the sender's label, its id, the text, colour scheme, text style, lifetime
    // in frames, and whether it is a system notice.
    void Add_Message(WCHAR const* label, int id, WCHAR const* text, int scheme, int style, int timeout,
                     bool system);
    // Opens the edit line with its prompt in a colour scheme and text style; `lifetime` in
    // frames, -1 for none.
    void Add_Edit(int scheme, int style, WCHAR const* prompt, int lifetime);
    // The key (or, with an empty key, the character) for the edit line: 0 not for the line, 1
    // changed, 2 closed without a message, 3 message complete, 4 full (its text went into the
    // overflow text and editing goes on).
    int Input(int& key, WCHAR character = 0);

    // The edit line is open.
    bool IsEdit = false;
    // The open line shows a beacon's text.
    bool IsBeaconEdit = false;
    WCHAR EditBuf[EDIT_LENGTH + 1] = {};
    WCHAR OverflowBuf[EDIT_LENGTH + 1] = {};
};

// The lines added to the stand-in list, in order, for the tests of their callers.
struct MessageListCall {
    WCHAR const* Text;
    int Scheme;
    int Style;
    int Timeout;
    bool operator==(MessageListCall const& other) const {
        return Text == other.Text && Scheme == other.Scheme && Style == other.Style &&
               Timeout == other.Timeout;
    }
    bool operator!=(MessageListCall const& other) const { return !(*this == other); }
};
extern DynamicVectorClass<MessageListCall> MessageListCalls;
