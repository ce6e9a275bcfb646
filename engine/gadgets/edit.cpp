// The edit line and the drop-down list.
#include "gadgets/edit.h"

#include <cctype>

#include "display/bkmous.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "input/keyboard.h"
#include "winport/crt/crt_string.h"

namespace {

// Edits 16-bit text directly in a buffer the caller owns, and builds a drop-down list on top of
// that line. Action takes the focus on a click and sorts the keys, Handle_Key changes String and
// Length together, and the draw methods show the result with a caret. The drop list's button and
// list box name the line as their peer, so their clicks arrive in Peer_To_Peer and leave under the
// line's id. The list box is linked into the gadget chain only while IsDropped is set, so the two
// must change together.
int Text_Length(unsigned short const* text) {
    return text != nullptr ? int(tv2_wcslen(reinterpret_cast<char16_t const*>(text))) : 0;
}

int Shape_Height(ShapeSet const* shapes) {
    return shapes != nullptr ? shapes->Height : 0;
}

int Shape_Width(ShapeSet const* shapes) {
    return shapes != nullptr ? shapes->Width : 0;
}

} // namespace

EditClass::EditClass(unsigned id, unsigned short* text, int size, unsigned flags, int x, int y, int width,
                     int height, int style)
    : ControlClass(id, x, y, width, height, INPUT_LEFT_PRESS, false), TextFlags(flags & ~0x100u),
      InputStyle(style), String(text), MaxLength(size - 1), Length(Text_Length(text)),
      ColorIndex(GadgetClass::Get_Color_Scheme()), IsReadOnly(0) {
    // A size of 0 would give -1 here; MaxLength leaves out the terminator and must not be
    // negative.
    if (MaxLength < 0) MaxLength = 0;
    if (Length > MaxLength) Length = MaxLength;
    Flag_To_Redraw();
    if (height == -1) Height = Font_Line_Height(flags) + 1;
    // Existing text sets the width when there is some; otherwise there is room for a full buffer
    // of X. A size of 11 with an X 8 pixels wide gives 8 * 11 + 2 = 90.
    if (width == -1) {
        static unsigned short const x_text[] = {'X', 0};
        Width = Length > 0 ? Text_Pixel_Width(text, flags) + 6
                           : Text_Pixel_Width(x_text, flags) * (MaxLength + 1) + 2;
    }
}

// Keeps the pointer and not a copy, so the buffer must outlive its use here. The box keeps its old
// width.
void EditClass::Set_Text(unsigned short* text, int size) {
    String = text;
    MaxLength = size > 0 ? size - 1 : 0;
    Length = Text_Length(text);
    if (Length > MaxLength) Length = MaxLength;
    Flag_To_Redraw();
}

void EditClass::Set_Focus() {
    // The caller can write to the buffer without going through this class, so the length is
    // counted again before typing starts.
    Length = Text_Length(String);
    if (Length > MaxLength) Length = MaxLength;
    GadgetClass::Set_Focus();
}

bool EditClass::Draw_Me(bool forced) {
    if (!ControlClass::Draw_Me(forced)) return false;
    if (MouseCursor != nullptr) MouseCursor->Conditional_Hide_Mouse(TRect<int>(X, Y, Width, Height));
    Draw_Background();
    Draw_Text(String);
    if (MouseCursor != nullptr) MouseCursor->Conditional_Show_Mouse();
    return true;
}

void EditClass::Draw_Background() {
    Draw_Box(TRect<int>(X, Y, Width, Height), BOX_OUTLINE, true);
}

void EditClass::Draw_Text(unsigned short const* text) {
    if (LogicalSurface == nullptr || text == nullptr) return;
    unsigned const flags = TextFlags | (Has_Focus() ? 0x2000u : 0u);
    ColorScheme const* scheme = Scheme_By_Number(ColorIndex);
    Point2D const at{X + 1, Y + 1};
    Vanquel_Clip_Text_Print(text, LogicalSurface, nullptr, &at, scheme, 0, flags, Width - 2);
    if (Shows_Caret(text)) {
        static unsigned short const caret[] = {'_', 0};
        // The caret is a separate print placed at the text's measured end. Its clip width can be
        // huge because Shows_Caret has already checked that it fits.
        Point2D const after{X + 1 + Text_Pixel_Width(text, TextFlags), Y + 1};
        Vanquel_Clip_Text_Print(caret, LogicalSurface, nullptr, &after, scheme, 0, flags, 0x7FFF);
    }
}

bool EditClass::Shows_Caret(unsigned short const* text) const {
    static unsigned short const caret[] = {'_', 0};
    // With MaxLength 10 the caret shows after 9 characters and disappears after the tenth.
    return Has_Focus() && text != nullptr && Text_Length(text) < MaxLength &&
           Text_Pixel_Width(text, TextFlags) + Text_Pixel_Width(caret, TextFlags) < Width - 2;
}

// True means the key is used up, even when the character was refused; Action then hides it from
// the screen. Return gives up the focus and answers false so that Action lets it through as a
// report.
bool EditClass::Handle_Key(int c) {
    if (c == 0) return true;
    if (c == 13) {
        Clear_Focus();
        return false;
    }
    if (c == 8) {
        // A null String always has Length 0, so this test also keeps the write below from a null
        // buffer.
        if (Length > 0) {
            Length--;
            String[Length] = 0;
            Flag_To_Redraw();
        }
        return true;
    }
    BitFont const* font = Font_From_TPF(TextFlags);
    int const char_width = font != nullptr ? font->Char_Pixel_Width((unsigned short)c) : 0;
    // Characters of the C library's default locale only: nothing from 128 up is a letter or graphic.
    bool const ascii = c > 0 && c < 128;
    // The width test counts the new character before it is stored. A space is refused as the first
    // character and otherwise passes whatever the style.
    if (String == nullptr || Text_Pixel_Width(String, TextFlags) + char_width >= Width - 2 ||
        Length >= MaxLength || (c != ' ' && !(ascii && std::isgraph(c))) || (c == ' ' && Length == 0))
        return true;
    // Done before the classes are tested, so the letter is stored in its upper-case form.
    if ((InputStyle & EDIT_UPPERCASE) && ascii && std::isalpha(c)) c = std::toupper(c);
    bool const digit = ascii && std::isdigit(c);
    bool const letter = ascii && std::isalpha(c);
    bool const accepted = ((InputStyle & EDIT_DIGITS) && digit) || ((InputStyle & EDIT_LETTERS) && letter) ||
                          ((InputStyle & EDIT_SYMBOLS) && !letter && !digit) || c == ' ';
    if (accepted) {
        // Length is below MaxLength here, so the terminator still fits: with a size of 4, the
        // third character goes to index 2 and the terminator to index 3.
        String[Length++] = (unsigned short)c;
        String[Length] = 0;
        Flag_To_Redraw();
    }
    return true;
}

bool EditClass::Action(unsigned flags, KeyNumType& key, int modifiers) {
    // Answering false lets the walk in Input offer the event to later gadgets.
    if (IsReadOnly != 0) return false;
    if (flags & INPUT_LEFT_PRESS) {
        Set_Focus();
        Flag_To_Redraw();
        // With the press removed, a click that only takes the focus is not turned into the
        // control's id.
        flags &= ~INPUT_LEFT_PRESS;
    }
    if ((flags & INPUT_KEYBOARD) && Has_Focus()) {
        unsigned const k = unsigned(key);
        unsigned const strip = INPUT_KEYBOARD | INPUT_LEFT_RELEASE | INPUT_RIGHT_RELEASE;
        // Code 27 leaves the field with its key unchanged, so the screen polling the list still
        // sees it.
        if (k == 27) {
            Clear_Focus();
            flags = 0;
        } else {
            int const c = Keyboard != nullptr ? Keyboard->To_ASCII((unsigned short)k) & 0xFF : 0;
            // Codes with bit 0x1000 count as typing only when they map to a digit; the rest of
            // them are swallowed below.
            if ((k & 0x1000) && c >= '0' && c <= '9') {
                key = KeyNumType(k & ~0x1000u);
                if (Handle_Key(c)) {
                    key = KN_NONE;
                    flags &= ~strip;
                }
            } else if ((c < 32 || (k & 0x1000)) && k != 13 && k != 8) {
                key = KN_NONE;
                flags &= ~INPUT_KEYBOARD;
            } else if (Handle_Key(c)) {
                // On Return this is skipped, so the keyboard flag reaches ControlClass::Action and
                // the key becomes the line's id.
                key = KN_NONE;
                flags &= ~strip;
            }
        }
    }
    return ControlClass::Action(flags, key, modifiers);
}

DropListClass::DropListClass(unsigned id, unsigned short* text, int size, unsigned flags, int x, int y,
                             int width, int height, ShapeSet const* up, ShapeSet const* down)
    : EditClass(id, text, size, flags, x, y, width, LINE_HEIGHT, EDIT_LETTERS | EDIT_DIGITS | EDIT_SYMBOLS),
      IsDropped(false), DropHeight(height), DropButton(0, down, x + width, y),
      ListGadget(0, x, y + Shape_Height(down), width + Shape_Width(down), height, flags, up, down) {
    // Replaces the fixed LINE_HEIGHT given to the base with the font's own height.
    Height = Font_Line_Height(flags) + 1;
    ListGadget.Make_Peer(*this);
    DropButton.Make_Peer(*this);
}

// The button and list are members, so they must leave the chain before they are destroyed with
// this object.
DropListClass::~DropListClass() {
    Collapse();
    DropButton.Remove();
}

// A null text empties the line. With MaxLength 3, "Alpha" becomes "Alp" and the terminator goes to
// index 3.
void DropListClass::Copy_Into_Line(unsigned short const* text) {
    if (String == nullptr) return;
    int n = 0;
    while (text != nullptr && n < MaxLength && text[n] != 0) {
        String[n] = text[n];
        n++;
    }
    String[n] = 0;
    Length = n;
}

void DropListClass::Expand() {
    if (IsDropped) return;
    // The list's place is taken from the line at each opening, whatever Set_Position gave it
    // before.
    ListGadget.X = X;
    ListGadget.Y = Y + LINE_HEIGHT;
    ListGadget.Width = Width;
    ListGadget.Height = DropHeight;
    ListGadget.Add(Head_Of_List());
    ListGadget.Flag_To_Redraw();
    IsDropped = true;
}

void DropListClass::Collapse() {
    // The list is in the chain only while dropped, so there is nothing to unlink otherwise.
    if (!IsDropped) return;
    ListGadget.Remove();
    IsDropped = false;
}

// Any path that clears the line's focus, such as Return, code 27, Disable or Remove, therefore
// closes the list too.
void DropListClass::Clear_Focus() {
    Collapse();
    EditClass::Clear_Focus();
}

// The button is linked next to the same gadget as the line, while the list waits for Expand. The
// answer is the line's own, as in the two methods below.
LinkClass& DropListClass::Add(LinkClass& gadget) {
    DropButton.Add(gadget);
    return EditClass::Add(gadget);
}

LinkClass& DropListClass::Add_Tail(LinkClass& gadget) {
    DropButton.Add_Tail(gadget);
    return EditClass::Add_Tail(gadget);
}

LinkClass& DropListClass::Add_Head(LinkClass& gadget) {
    DropButton.Add_Head(gadget);
    return EditClass::Add_Head(gadget);
}

GadgetClass* DropListClass::Remove() {
    Collapse();
    DropButton.Remove();
    return EditClass::Remove();
}

void DropListClass::Zap() {
    Collapse();
    ListGadget.Zap();
    DropButton.Zap();
    EditClass::Zap();
}

void DropListClass::Set_Position(int x, int y) {
    EditClass::Set_Position(x, y);
    ListGadget.Set_Position(x, y + Shape_Height(DropButton.Shapes));
    DropButton.Set_Position(x + Width, y);
}

int DropListClass::Add_Item(unsigned short const* text) {
    // The line shows the item added last, so choose the selection after filling the list.
    Copy_Into_Line(text);
    Flag_To_Redraw();
    return ListGadget.Add_Item(text);
}

void DropListClass::Set_Selected_Index(int index) {
    if (index >= 0 && index < ListGadget.Count()) {
        ListGadget.Set_Selected_Index(index);
        Copy_Into_Line(ListGadget.Current_Item());
    } else {
        // An index outside the list, such as -1 or Count(), empties the line and leaves the list's
        // selection alone.
        Copy_Into_Line(nullptr);
    }
}

// Picks the first item equal to the text, ignoring case. Without a match, line and selection stay
// as they were.
void DropListClass::Set_Selected_Index(unsigned short const* text) {
    for (int i = 0; i < ListGadget.Count(); i++) {
        unsigned short const* item = ListGadget.Get_Item(i);
        if (item != nullptr && text != nullptr &&
            tv2__wcsicmp(reinterpret_cast<char16_t const*>(item), reinterpret_cast<char16_t const*>(text)) ==
                0) {
            Set_Selected_Index(i);
            return;
        }
    }
}

// Called from ControlClass::Action after the key was set, so a key written here is what Input
// returns. The button's release opens or closes the list, and only closing reports the line's id.
void DropListClass::Peer_To_Peer(unsigned flags, KeyNumType& key, ControlClass& whom) {
    if ((flags & INPUT_LEFT_RELEASE) && &whom == &DropButton) {
        if (IsDropped) {
            ListGadget.Remove();
            IsDropped = false;
            key = KeyNumType(ID | KEY_BUTTON_BIT);
        } else {
            Expand();
        }
    }
    // A choice in the list is copied into the line and reported as the line's own event; the list
    // stays open.
    if (&whom == &ListGadget) {
        if (ListGadget.Current_Item() != nullptr) Copy_Into_Line(ListGadget.Current_Item());
        Flag_To_Redraw();
        key = KeyNumType(ID | KEY_BUTTON_BIT);
    }
}
