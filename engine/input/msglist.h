// The in-game message list: timed text lines stacked over the battlefield, and the chat edit line
// the player types a message into.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class TextLabelClass;

class MessageListClass {
public:
    enum : int {
        // Capacity of the edit and overflow texts' callers, terminator not counted.
        EDIT_LENGTH = 162,
        MAX_LINES = 14,
        MAX_LINE_CHARS = 112,
        // One line's text storage: at most 161 characters and the terminator.
        LINE_TEXT_SIZE = 162,
        LINE_HEIGHT = 19,
    };

    MessageListClass();
    ~MessageListClass();
    MessageListClass(MessageListClass const&) = delete;
    MessageListClass& operator=(MessageListClass const&) = delete;

    // Clears the list and lays it out. `height` is not used: lines are always 19 apart. An edit
    // position of -1 puts the edit line on the list's first line.
    void Init(int x, int y, int max_lines, int max_chars, int height, int edit_x, int edit_y,
              bool overflow_on, int overflow_from, int overflow_to, int width);
    // Adds a line "name:text" in a colour scheme and text style that expires `timeout` ticks from
    // now (-1 never); a text too wide goes on over further lines. The first line made, or null
    // when nothing was added. A silent line makes no sound and shows at once.
    TextLabelClass* Add_Message(WCHAR const* name, int id, WCHAR const* text, int color, int style,
                                int timeout, bool silent);
    // Appends to the first line with that id and name, dropping its oldest words to make room.
    bool Concat_Message(WCHAR const* name, int id, WCHAR const* text, int timeout);
    // Removes the lines whose time is up; true when any went.
    bool Manage();
    void Draw();
    // Drawn moved by `offset`: a zoomed view shows only part of the picture, beginning there, so
    // a list laid out from the view's corner is drawn from the shown part's corner.
    void Draw(Point2D offset);
    void Set_Width(int width);
    // Opens the edit line with a prefix the player cannot delete, a cursor glyph (0 none) and a
    // pixel width (below 1: the lines' width). Null when the line was already open.
    TextLabelClass* Add_Edit(int color, int style, WCHAR const* prefix, WCHAR cursor, int width);
    void Remove_Edit();
    // The key (or, with key 0, the character) for the edit line: 0 not for the line, 1 a character
    // added, 2 closed or a character deleted, 3 send the typed text, 4 send the overflow text
    // while editing goes on.
    int Input(int& key, WCHAR ch = 0);

    int Num_Messages() const;
    void Compute_Y();
    WCHAR* Get_Message(int id);
    TextLabelClass* Get_Label(int id);
    void Set_Edit_Focus();
    bool Has_Edit_Focus() const;
    // The typed text, after the prefix.
    WCHAR* Get_Edit_Buf();
    void Set_Edit_Color(int color);
    // Cuts the front of `text` at a word boundary between `from` and `to` (searching back from
    // `to`, or on from `from`) into `dest` when given; answers the length cut.
    static int Trim_Message(WCHAR* dest, WCHAR* text, int from, int to, bool backward);

    TextLabelClass* Lines = nullptr;
    int ListX = 0;
    int ListY = 0;
    int MaxLines = 0;
    int MaxLineChars = 0;
    int LineHeight = LINE_HEIGHT;
    bool IsOverflowOn = false;
    // The edit line is open.
    bool IsEdit = false;
    bool IsEditInList = false;
    int EditX = 0;
    int EditY = 0;
    TextLabelClass* EditLine = nullptr;
    WCHAR EditBuf[EDIT_LENGTH + 1] = {};
    WCHAR OverflowBuf[EDIT_LENGTH + 1] = {};
    int EditCursor = 0;
    int EditStart = 0;
    WCHAR CursorGlyph = 0;
    int OverflowFrom = 0;
    int OverflowTo = 0;
    int LineWidth = 0;
    WCHAR LineTexts[MAX_LINES][LINE_TEXT_SIZE] = {};
    unsigned short LineTextFree[MAX_LINES] = {};
    // The open line shows a beacon's text.
    bool IsBeaconEdit = false;

private:
    // Takes the oldest line out, frees its slot and deletes it.
    void Remove_Oldest();
    void Delete_Line(TextLabelClass* line);
    int Typed_Length() const;
    int Edit_Pixel_Width() const;
    void Draw_Lines();
};
