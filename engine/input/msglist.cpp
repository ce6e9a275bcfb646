// The message list: lines that expire or are pushed out by newer ones, and the chat edit line.
// Texts from other players arrive here, so every copy is bounded by its buffer, whatever the
// font measures.
#include "input/msglist.h"

#include <cstdio>

#include "display/bkmous.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "gadgets/textlabel.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"
#include "input/keyboard.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"

namespace {

// Characters a line or the edit text holds at most, the terminator not counted.
constexpr int TEXT_MAX = MessageListClass::LINE_TEXT_SIZE - 1;

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;

// Counts at most limit characters, so a text without a terminator in that range is not read
// further. Null counts as empty.
int Length(WCHAR const* text, int limit) {
    int length = 0;
    if (text != nullptr)
        while (length < limit && text[length] != 0) ++length;
    return length;
}

unsigned short const* U16(WCHAR const* text) {
    return reinterpret_cast<unsigned short const*>(text);
}

// A character from 1 to 32: where a word ends.
bool Is_Break(WCHAR c) {
    return c >= 1 && c <= 32;
}

// Without a loaded font every text measures 0, so the width tests that use this treat it as
// fitting.
int Pixel_Width(WCHAR const* text) {
    BitFont const* const font = BitFont::Instance;
    return font != nullptr && font->Has_Data() ? font->String_Pixel_Width(U16(text)) : 0;
}

// A timeout of -1 gives 0, the mark Manage takes for a line that does not expire. The sum is
// unsigned because a signed overflow would be undefined. At tick 1000 a timeout of 300 gives 1300,
// and the line goes at tick 1301.
int Expiry(int timeout) {
    return timeout == -1 ? 0 : int(unsigned(int(TickCount)) + unsigned(timeout));
}

TextLabelClass* Next_Line(TextLabelClass* line) {
    return static_cast<TextLabelClass*>(line->Get_Next());
}

} // namespace

MessageListClass::MessageListClass() {
    for (unsigned short& free : LineTextFree) free = 1;
}

MessageListClass::~MessageListClass() {
    while (Lines != nullptr) Remove_Oldest();
    // The edit line is not linked into Lines, so it is deleted on its own.
    delete EditLine;
    EditLine = nullptr;
    for (unsigned short& free : LineTextFree) free = 1;
}

void MessageListClass::Init(int x, int y, int max_lines, int max_chars, int, int edit_x, int edit_y,
                            bool overflow_on, int overflow_from, int overflow_to, int width) {
    while (Lines != nullptr) Remove_Oldest();
    // Deleted directly and not through Remove_Edit, whose change to MaxLines would be pointless
    // here: the limit is set anew below.
    delete EditLine;
    EditLine = nullptr;
    for (unsigned short& free : LineTextFree) free = 1;
    ListX = x;
    ListY = y;
    MaxLines = max_lines < MAX_LINES ? max_lines : int(MAX_LINES);
    MaxLineChars = max_chars < MAX_LINE_CHARS ? max_chars : int(MAX_LINE_CHARS);
    LineHeight = LINE_HEIGHT;
    IsOverflowOn = overflow_on;
    IsEdit = false;
    // A -1 in either coordinate puts the edit line into the list, where it takes the first row and
    // the messages start one row lower.
    IsEditInList = edit_x == -1 || edit_y == -1;
    EditX = IsEditInList ? ListX : edit_x;
    EditY = IsEditInList ? ListY : edit_y;
    EditBuf[0] = 0;
    OverflowBuf[0] = 0;
    EditCursor = 0;
    EditStart = 0;
    CursorGlyph = 0;
    // Keeps OverflowFrom < OverflowTo < MaxLineChars whatever the caller passes. If MaxLineChars
    // came out as 80, a range of 100 to 120 would become 78 to 79.
    OverflowTo = overflow_to < MaxLineChars - 1 ? overflow_to : MaxLineChars - 1;
    OverflowFrom = overflow_from < OverflowTo ? overflow_from : OverflowTo - 1;
    LineWidth = width - 8;
    Debug_Line("MessageListClass::Init(Width: %d)\n", LineWidth);
}

int MessageListClass::Num_Messages() const {
    int count = EditLine != nullptr && IsEditInList ? 1 : 0;
    for (TextLabelClass* line = Lines; line != nullptr; line = Next_Line(line)) ++count;
    return count;
}

// Rows are handed out from the head of the list down. It must run after a line is added or removed
// and after the edit line opens or closes, since none of the lines moves by itself.
void MessageListClass::Compute_Y() {
    int y = ListY + (EditLine != nullptr && IsEditInList ? LineHeight : 0);
    for (TextLabelClass* line = Lines; line != nullptr; line = Next_Line(line)) {
        line->Set_Position(line->X, y);
        y += LineHeight;
    }
}

// The label does not own its text: Text points into one of the LineTexts slots, and that address
// tells which slot to free. It has to be read before the label is deleted. The positions of the
// other lines are left to the caller, who runs Compute_Y.
void MessageListClass::Delete_Line(TextLabelClass* line) {
    WCHAR const* const text = reinterpret_cast<WCHAR const*>(line->Text);
    for (int slot = 0; slot < MAX_LINES; ++slot) {
        if (text == LineTexts[slot]) LineTextFree[slot] = 1;
    }
    GadgetClass* const head = line->Remove();
    if (line == Lines) Lines = static_cast<TextLabelClass*>(head);
    delete line;
}

// New lines are added at the tail, so the head is the oldest.
void MessageListClass::Remove_Oldest() {
    if (Lines != nullptr) Delete_Line(Lines);
}

// Splits the text into as many labels as the width asks for, each with its own text slot, the same
// id and the same expiry. Returns the first of them still in the list, or null when nothing could
// be added: an empty text, no font, or a name that leaves no width.
TextLabelClass* MessageListClass::Add_Message(WCHAR const* name, int id, WCHAR const* text, int color,
                                              int style, int timeout, bool silent) {
    if (text == nullptr || text[0] == 0) return nullptr;
    BitFont* const font = Font_From_TPF(unsigned(style));
    if (font == nullptr || !font->Has_Data()) return nullptr;

    WCHAR start[LINE_TEXT_SIZE];
    int start_length = 0;
    if (name != nullptr && name[0] != 0) {
        // One character less than a line holds, so that the colon still fits behind the longest
        // name.
        start_length = Length(name, TEXT_MAX - 1);
        for (int i = 0; i < start_length; ++i) start[i] = name[i];
        start[start_length++] = u':';
    }
    start[start_length] = 0;
    // The prefix is repeated on every line of a long text, so its width comes off each one. With a
    // LineWidth of 300 and a prefix 40 pixels wide, 252 remain.
    int const room = LineWidth - font->String_Pixel_Width(U16(start)) - 8;

    TextLabelClass* first = nullptr;
    // A text too wide goes on, line after line; only the first line sounds and types itself out.
    for (WCHAR const* rest = text; rest[0] != 0; silent = true) {
        if (room <= 0) break;
        int count = font->Chars_In_Width(U16(rest), room, 111, true);
        // The font answers in pixels, but the slot holds a fixed number of characters, prefix
        // included; narrow letters could otherwise run past its end.
        if (count > TEXT_MAX - start_length) count = TEXT_MAX - start_length;
        // Without progress the loop would not end, so a width too small for one character stops
        // it.
        if (count <= 0) break;

        // A MaxLines of 0 or less sets no limit here; then only the number of text slots does.
        if (MaxLines > 0 && Num_Messages() >= MaxLines && Lines != nullptr) {
            // A long text may push out its own first line; the answer is its first line still shown.
            bool const own = Lines == first;
            Remove_Oldest();
            if (own) first = Lines;
        }
        int slot = 0;
        while (slot < MAX_LINES && LineTextFree[slot] == 0) ++slot;
        // With no slot left, the rest of the text is dropped and the lines already added stay.
        if (slot == MAX_LINES) break;

        WCHAR* const storage = LineTexts[slot];
        for (int i = 0; i < start_length; ++i) storage[i] = start[i];
        for (int i = 0; i < count; ++i) storage[start_length + i] = rest[i];
        storage[start_length + count] = 0;
        LineTextFree[slot] = 0;

        auto* const line = new TextLabelClass(reinterpret_cast<unsigned short*>(storage), ListX, ListY, color,
                                              unsigned(style) | 0x8000);
        // The first line types itself out unless the caller asked for silence; in LAN and internet
        // games the player's own setting must allow it as well.
        bool typed = !silent;
        if (Session.Type == GAME_IPX) typed = typed && Session.LANScrollText;
        if (Session.Type == GAME_INTERNET) typed = typed && Session.NXLScrollText;
        line->IsTypedOut = typed;
        // Manage reads UserValue1 as the expiry tick, and Get_Label and Concat_Message find the
        // line by the id in UserValue2.
        line->UserValue1 = Expiry(timeout);
        line->UserValue2 = id;
        line->MaxPixelWidth = LineWidth;
        if (!silent && Rule != nullptr) VocClass::PlayGlobal(Rule->IncomingMessage, 1.0f, 0x2000, nullptr);
        if (Lines == nullptr) {
            Lines = line;
        } else {
            line->Add_Tail(*Lines);
        }
        Compute_Y();
        if (first == nullptr) first = line;

        // Control characters at the break, such as a newline, are skipped so that they don't open
        // the next line. A space is not skipped here.
        rest += count;
        while (rest[0] >= 1 && rest[0] <= 31) ++rest;
    }
    // The line in the log too, narrowed and with control characters shown as '?'.
    if (first != nullptr) {
        // Prefix and text share the 255 characters. The text is logged from the caller's copy, so
        // it also holds what found no room in the list.
        char logged[256];
        int k = 0;
        for (; k < 255 && start[k] != 0; k++)
            logged[k] = start[k] >= 0x20 && start[k] < 0x7F ? char(start[k]) : '?';
        for (int i = 0; k < 255 && text[i] != 0; i++, k++)
            logged[k] = text[i] >= 0x20 && text[i] < 0x7F ? char(text[i]) : '?';
        logged[k] = 0;
        std::fprintf(stderr, "messages: %s\n", logged);
    }
    return first;
}

// Appends text to the line already shown under this id and name, and cuts old text from its front
// when both together are too long. False means nothing was changed: overflow is off, an argument
// is null, or no line matches.
bool MessageListClass::Concat_Message(WCHAR const* name, int id, WCHAR const* text, int timeout) {
    if (name == nullptr || text == nullptr || !IsOverflowOn) return false;
    int const name_length = Length(name, TEXT_MAX);
    TextLabelClass* found = nullptr;
    for (TextLabelClass* line = Lines; line != nullptr && found == nullptr; line = Next_Line(line)) {
        if (line->UserValue2 != id || line->Text == nullptr) continue;
        WCHAR const* const line_text = reinterpret_cast<WCHAR const*>(line->Text);
        int i = 0;
        while (i < name_length && line_text[i] == name[i]) ++i;
        if (i == name_length) found = line;
    }
    if (found == nullptr) return false;

    WCHAR* const line_text = reinterpret_cast<WCHAR*>(found->Text);
    int const line_length = Length(line_text, TEXT_MAX);
    int prefix = name_length;
    if (prefix < line_length && line_text[prefix] == u':') ++prefix;
    // Points behind the name and colon inside the label's own storage, so trimming from here
    // shortens the shown text in place and keeps the sender.
    WCHAR* const old_text = line_text + prefix;
    int const new_length = Length(text, TEXT_MAX);

    if (Length(old_text, TEXT_MAX) + new_length < MaxLineChars) {
        // Whole words go from the front, ten characters or more at a time, until the line fits.
        for (;;) {
            WCHAR joined[2 * LINE_TEXT_SIZE];
            // Both parts are limited to TEXT_MAX characters, so the joined text and its terminator
            // fit the double-sized buffer.
            int n = Length(line_text, TEXT_MAX);
            for (int i = 0; i < n; ++i) joined[i] = line_text[i];
            for (int i = 0; i < new_length; ++i) joined[n + i] = text[i];
            joined[n + new_length] = 0;
            if (old_text[0] == 0 || Pixel_Width(joined) < LineWidth) break;
            // With "hello there friend" the first break at or after the tenth character is the
            // space behind "there": twelve characters go and "friend" stays. Every round removes
            // something, so the loop ends at the latest when the old text is empty.
            if (Trim_Message(nullptr, old_text, 10, Length(old_text, TEXT_MAX), false) == 0) break;
        }
    } else {
        // With MaxLineChars at 100, 80 old and 30 new characters, at least 11 go, which leaves 99.
        // If the new text alone is too long, the surplus exceeds the old text and Trim_Message
        // removes just what is there.
        int const surplus = Length(old_text, TEXT_MAX) + new_length - (MaxLineChars - 1);
        Trim_Message(nullptr, old_text, surplus, Length(old_text, TEXT_MAX), false);
    }
    int n = Length(line_text, TEXT_MAX);
    // The limit here counts the prefix too; new characters beyond the end of the slot are dropped.
    for (int i = 0; i < new_length && n < TEXT_MAX; ++i) line_text[n++] = text[i];
    line_text[n] = 0;
    // The whole line gets a fresh lifetime, its older words included.
    found->UserValue1 = Expiry(timeout);
    return true;
}

// Removes the expired lines and closes the gaps; true tells the caller that the list looks
// different.
bool MessageListClass::Manage() {
    bool changed = false;
    int const now = TickCount;
    for (TextLabelClass* line = Lines; line != nullptr;) {
        // Fetched before the deletion, after which the line can no longer be asked for its
        // successor.
        TextLabelClass* const next = Next_Line(line);
        if (line->UserValue1 != 0 && line->UserValue1 < now) {
            Delete_Line(line);
            changed = true;
        }
        line = next;
    }
    if (changed) Compute_Y();
    return changed;
}

void MessageListClass::Draw() {
    Draw(Point2D{0, 0});
}

void MessageListClass::Draw(Point2D offset) {
    // The lines keep their places: only this drawing is moved.
    auto move = [&](int dx, int dy) {
        for (TextLabelClass* line = Lines; line != nullptr; line = Next_Line(line))
            line->Set_Position(line->X + dx, line->Y + dy);
        if (EditLine != nullptr) EditLine->Set_Position(EditLine->X + dx, EditLine->Y + dy);
        // The cursor glyph is placed from EditX and EditY and not from the label, so they have to
        // move along with it.
        EditX += dx;
        EditY += dy;
    };
    bool const moved = offset.X != 0 || offset.Y != 0;
    if (moved) move(offset.X, offset.Y);
    Draw_Lines();
    if (moved) move(-offset.X, -offset.Y);
}

void MessageListClass::Draw_Lines() {
    if (IsEdit && EditLine != nullptr) {
        if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
        EditLine->Draw_Me(true);
        // The cursor shows only while the line has the focus and another character may be typed;
        // its absence tells the player that the text is full.
        if (CursorGlyph != 0 && Typed_Length() < MaxLineChars - 1 && EditLine->Has_Focus() &&
            LogicalSurface != nullptr) {
            // An index outside the scheme list falls back to the first scheme, and an empty list
            // gives a null scheme.
            int const index = EditLine->ColorIndex >= 0 && EditLine->ColorIndex < ColorSchemes.Count()
                                  ? EditLine->ColorIndex
                                  : 0;
            ColorScheme* const scheme = ColorSchemes.Count() > 0 ? ColorSchemes[index] : nullptr;
            WCHAR const glyph[2] = {CursorGlyph, 0};
            // The width covers the whole buffer, prefix included, so the glyph stands right behind
            // the last character.
            Point2D const at{EditX + Edit_Pixel_Width(), EditY};
            TRect<int> const whole = LogicalSurface->Get_Rect();
            Fancy_Text_Print(glyph, LogicalSurface, &whole, &at, scheme, 0, int(EditLine->TextFlags));
        }
        if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    }
    if (Lines != nullptr) Lines->Draw_All(true);
}

// Lines already shown are not split again; they keep their text and get the new pixel limit. The
// edit line gets it too, in place of a width given to Add_Edit.
void MessageListClass::Set_Width(int width) {
    LineWidth = width - 8;
    for (TextLabelClass* line = Lines; line != nullptr; line = Next_Line(line))
        line->MaxPixelWidth = LineWidth;
    if (EditLine != nullptr) EditLine->MaxPixelWidth = LineWidth;
}

// Returns the new label, or null when an edit line was already open, which then just gets the
// focus and keeps its text.
TextLabelClass* MessageListClass::Add_Edit(int color, int style, WCHAR const* prefix, WCHAR cursor,
                                           int width) {
    if (IsEdit && EditLine != nullptr) {
        EditLine->Set_Focus();
        return nullptr;
    }
    // A label left behind by a line closed without Remove_Edit goes first.
    Remove_Edit();
    if (IsEditInList && MaxLines > 0 && Num_Messages() >= MaxLines) Remove_Oldest();

    EditBuf[0] = 0;
    CursorGlyph = cursor;
    int const length = Length(prefix, TEXT_MAX);
    for (int i = 0; i < length; ++i) EditBuf[i] = prefix[i];
    EditBuf[length] = 0;
    OverflowBuf[0] = 0;
    // The prefix lives in the same buffer as the typed text. EditStart marks its end, and
    // deleting, counting and sending work from there on.
    EditCursor = EditStart = length;

    // The label shows EditBuf itself, so what Input writes there appears without a further call.
    EditLine = new TextLabelClass(reinterpret_cast<unsigned short*>(EditBuf), EditX, EditY, color,
                                  unsigned(style) | 0x8000);
    EditLine->MaxPixelWidth = width < 1 ? LineWidth : width;
    IsEdit = true;
    EditLine->Set_Focus();
    if (IsEditInList) {
        // An edit line in the list takes a row from the messages; Remove_Edit gives it back. The
        // two must stay paired, or the limit drifts with every chat line.
        --MaxLines;
        Compute_Y();
    }
    return EditLine;
}

// May be called with no edit line open: without a label MaxLines stays as it is. EditBuf is not
// cleared, so the text of a sent message can still be read with Get_Edit_Buf afterwards.
void MessageListClass::Remove_Edit() {
    IsEdit = false;
    if (EditLine == nullptr) return;
    delete EditLine;
    EditLine = nullptr;
    if (IsEditInList) {
        ++MaxLines;
        Compute_Y();
    }
}

int MessageListClass::Typed_Length() const {
    return Length(EditBuf, EDIT_LENGTH) - EditStart;
}

int MessageListClass::Edit_Pixel_Width() const {
    return Pixel_Width(EditBuf);
}

// Answers 0 when the text did not change, 1 for a character added, 2 for a line closed unsent or a
// character deleted, 3 for a message ready to send, and 4 when the front of the text went to
// OverflowBuf. A key used up here is set to 0 so that the caller does not act on it too; mouse
// buttons keep their value. With a nonzero ch, that character is taken and key is not translated.
int MessageListClass::Input(int& key, WCHAR ch) {
    if (ch == 0) {
        if (key == 0) return 0;
        unsigned const code = unsigned(key) & 0xFF;
        if (code == KN_LMOUSE) return 0;
        if (code == KN_RMOUSE) {
            if (!IsEdit) return 0;
            Remove_Edit();
            return 2;
        }
        if (!IsEdit) return 0;
        // The cast through unsigned char keeps a character such as 0xE9 at 233, where a signed
        // char would widen to 0xFFE9.
        ch = Keyboard != nullptr
                 ? WCHAR(static_cast<unsigned char>(Keyboard->To_Char(static_cast<unsigned short>(key))))
                 : WCHAR(0);
        // Clearing 0x1000 for a digit lets it pass the next test, which refuses keys carrying that
        // bit or 0x8000.
        if ((key & 0x1000) != 0 && ch >= u'0' && ch <= u'9') key &= ~0x1000;
        bool const editing_key = code == KEY_BACKSPACE || code == KEY_ENTER || code == KEY_ESCAPE;
        // A plain letter press has no character in To_Char and is swallowed here, so it does not
        // reach the commands while the player types. The letter itself comes with the KN_CHAR
        // event.
        if (((key & 0x9000) != 0 || ch < 32) && !editing_key && ch != KEY_BACKSPACE) {
            key = 0;
            return 0;
        }
    } else if (!IsEdit) {
        return 0;
    }

    // The text may have been written by the caller since the last key: the cursor is its end.
    int const end = Length(EditBuf, EDIT_LENGTH);
    // If the caller wrote a text shorter than the prefix, the start moves back to its end, which
    // keeps the typed length from going negative.
    if (EditStart > end) EditStart = end;
    EditCursor = end;

    if (ch == KEY_ESCAPE) {
        Remove_Edit();
        key = 0;
        return 2;
    }
    if (ch == KEY_ENTER) {
        // A text written by the caller may be longer than typing allows, so it is cut before
        // sending. With EditStart at 5 and MaxLineChars at 80, the cut is at 84.
        int const most = EditStart + (MaxLineChars - 1 > 0 ? MaxLineChars - 1 : 0);
        if (EditCursor > most) EditCursor = most;
        EditBuf[EditCursor] = 0;
        // Enter on an empty line closes it like Escape, so no empty message is reported for
        // sending.
        if (EditCursor == EditStart) {
            Remove_Edit();
            key = 0;
            return 2;
        }
        if (EditCursor - EditStart < MaxLineChars - 1 && EditCursor < TEXT_MAX) {
            EditBuf[EditCursor++] = u' ';
            EditBuf[EditCursor] = 0;
        }
        Remove_Edit();
        key = 0;
        return 3;
    }
    if (ch == KEY_BACKSPACE) {
        int result = 0;
        // Only the typed character deletes: the key press itself comes too and must not.
        if (key != KEY_BACKSPACE && EditCursor > EditStart) {
            EditBuf[--EditCursor] = 0;
            result = 2;
        }
        key = 0;
        if (EditLine != nullptr) EditLine->Set_Focus();
        return result;
    }

    if (EditLine != nullptr) EditLine->Set_Focus();
    key = 0;
    if (ch < 32) return 0;
    // Two limits hold at once: the typed part alone against MaxLineChars, and prefix and typed
    // part together against the buffer.
    auto const has_room = [this] {
        return EditCursor - EditStart < MaxLineChars - 1 && EditCursor < TEXT_MAX;
    };
    if (has_room()) {
        EditBuf[EditCursor] = ch;
        EditBuf[EditCursor + 1] = 0;
        // The character is written first, measured with the rest of the text, and taken back if
        // the line gets too wide.
        if (Edit_Pixel_Width() < LineWidth - 10) {
            ++EditCursor;
            return 1;
        }
        EditBuf[EditCursor] = 0;
    }
    if (!IsOverflowOn) return 0;
    // With EditStart 0, 70 characters, a range of 40 to 60 and the last break in it at index 55,
    // 56 characters move to OverflowBuf. The other 14 slide to the front, the cursor goes to 14
    // and the new character lands there. The caller has to take OverflowBuf on result 4, since the
    // next overflow writes over it.
    EditCursor -= Trim_Message(OverflowBuf, EditBuf + EditStart, OverflowFrom, OverflowTo, true);
    if (has_room()) {
        EditBuf[EditCursor++] = ch;
        EditBuf[EditCursor] = 0;
    }
    return 4;
}

// The pointer leads into the line's slot, so it holds only until that line expires or is pushed
// out; the slot then serves another text.
WCHAR* MessageListClass::Get_Message(int id) {
    TextLabelClass* const line = Get_Label(id);
    return line != nullptr ? reinterpret_cast<WCHAR*>(line->Text) : nullptr;
}

// The lines of one long message share an id; the oldest of them is found.
TextLabelClass* MessageListClass::Get_Label(int id) {
    for (TextLabelClass* line = Lines; line != nullptr; line = Next_Line(line))
        if (line->UserValue2 == id) return line;
    return nullptr;
}

void MessageListClass::Set_Edit_Focus() {
    if (IsEdit && EditLine != nullptr) EditLine->Set_Focus();
}

bool MessageListClass::Has_Edit_Focus() const {
    return EditLine != nullptr && EditLine->Has_Focus();
}

// Skips the prefix. The start is clamped so that the pointer stays within the buffer.
WCHAR* MessageListClass::Get_Edit_Buf() {
    int const start = EditStart < 0 ? 0 : EditStart > EDIT_LENGTH ? int(EDIT_LENGTH) : EditStart;
    return EditBuf + start;
}

void MessageListClass::Set_Edit_Color(int color) {
    if (IsEdit && EditLine != nullptr) EditLine->ColorIndex = color;
}

// Cuts a piece off the front of text at a word break, copies it to dest if there is one, moves the
// rest forward and returns the number of characters cut. Backward takes the last break in the
// range and so the longest piece, forward the first and so the shortest. Without a break the cut
// falls at from, in the middle of a word. dest must have room for the piece and a terminator.
int MessageListClass::Trim_Message(WCHAR* dest, WCHAR* text, int from, int to, bool backward) {
    if (from <= 0 || text == nullptr) {
        if (dest != nullptr) dest[0] = 0;
        return 0;
    }
    int length = 0;
    while (text[length] != 0) ++length;
    if (to > length) to = length;
    int cut = from;
    if (backward) {
        // i is the length of the piece, so the break is tested at i - 1 and goes away with the
        // piece.
        for (int i = to; i > from; --i)
            if (Is_Break(text[i - 1])) {
                cut = i;
                break;
            }
    } else {
        for (int i = from; i <= to; ++i)
            if (Is_Break(text[i - 1])) {
                cut = i;
                break;
            }
    }
    // A range past the text's end cuts the whole text, never beyond it.
    if (cut > length) cut = length;
    if (dest != nullptr) {
        for (int i = 0; i < cut; ++i) dest[i] = text[i];
        dest[cut] = 0;
    }
    // Copying upward is right for this overlap, as each character moves to a lower index. The loop
    // includes length, so the terminator moves along.
    for (int i = cut; i <= length; ++i) text[i - cut] = text[i];
    return cut;
}
