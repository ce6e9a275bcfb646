// Text lists with their scroll bars, check lists and colour lists.
#include "gadgets/list.h"

#include "display/bkmous.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "winport/crt/crt_string.h"

namespace {

// Keeps text entries in a vector, draws the visible ones line by line, and shows a scroll bar of
// two arrows and a slider once the entries outnumber the lines. SelectedIndex and TopIndex are the
// state that input, drawing and the slider share: a press or key changes the selection, while the
// parts report through Peer_To_Peer and move the view. The derived lists reuse this by overriding
// Draw_Entry and the item methods. One stores pointers to records in the same vector, the other
// keeps a second vector of colours that must stay in step with the entries.
bool Same_Text(unsigned short const* a, unsigned short const* b) {
    // A null never matches, not even another null, so looking up a null text finds nothing. The
    // comparison ignores case.
    return a != nullptr && b != nullptr &&
           tv2__wcsicmp(reinterpret_cast<char16_t const*>(a), reinterpret_cast<char16_t const*>(b)) == 0;
}

// The tab table ends at its first 0 (its stops rise from the line's start), and holds at most 32.
int Stop_Count(int const* stops) {
    // A table of 40, 90, 0 gives 2 and a null table gives 0. The count is tested before the read,
    // so no element past the 32nd is touched.
    int n = 0;
    while (stops != nullptr && n < 32 && stops[n] > 0) n++;
    return n;
}

// Goes from a position in the scheme's index table to a surface pixel; without a scheme the result
// is pixel 0. The position itself is not checked.
int Position_Pixel(ColorScheme const* scheme, int position) {
    return scheme != nullptr ? Normal_Pixel(scheme->Indices[position]) : 0;
}

} // namespace

// The bar starts hidden, but its parts are already placed inside the full width, so that
// Add_Scroll_Bar only has to narrow the list and link them.
ListClass::ListClass(unsigned id, int x, int y, int width, int height, unsigned flags, ShapeSet const* up,
                     ShapeSet const* down)
    : ControlClass(id, x, y, width, height, INPUT_LEFT_PRESS | INPUT_LEFT_RELEASE | INPUT_KEYBOARD, false),
      TextFlags(flags), TabStops(nullptr), LineHeight(Font_Line_Height(flags) - 1), VisibleLines(0),
      HasScrollBar(false), UpArrow(0, up, 0, 0), DownArrow(0, down, 0, 0), ScrollBar(0, 0, 0, 1, 2, true),
      SelectedIndex(0), TopIndex(0) {
    Items.Set_Growth_Step(10);
    if (LineHeight < 0) LineHeight = 0;
    // The one pixel taken off is the top border. A height of 61 with lines of 12 gives 60 / 12 = 5
    // lines; a line height of 0 gives no lines instead of a division by zero.
    VisibleLines = LineHeight > 0 ? (Height - 1) / LineHeight : 0;
    Place_Scroll_Parts();
}

// The parts are members and die with the list, so they leave the gadget chain first.
ListClass::~ListClass() {
    if (HasScrollBar) {
        Width += ScrollBar.Width;
        ScrollBar.Remove();
        DownArrow.Remove();
        UpArrow.Remove();
        HasScrollBar = false;
    }
}

// Works from X + Width as the outer right edge, so Width must be the full width, bar included,
// when this is called. With X 10, Width 100 and arrows 12 wide, the arrows start at 98.
void ListClass::Place_Scroll_Parts() {
    UpArrow.X = X + Width - UpArrow.Width;
    UpArrow.Y = Y;
    DownArrow.X = X + Width - DownArrow.Width;
    DownArrow.Y = Y + Height - DownArrow.Height;
    // The slider takes the width of the wider arrow, and that is also the amount the list narrows
    // by while the bar shows.
    int const m = UpArrow.Width > DownArrow.Width ? UpArrow.Width : DownArrow.Width;
    ScrollBar.X = X + Width - m;
    ScrollBar.Y = Y + UpArrow.Height;
    ScrollBar.Width = m;
    ScrollBar.Height = Height - (UpArrow.Height + DownArrow.Height);
    ScrollBar.IsWide = false;
    // The thumb depends on the slider's size, so it is worked out after the size is set.
    ScrollBar.Recalc_Thumb();
}

// The list first, then its parts after it: list, up arrow, down arrow, slider. The list goes in
// before its parts because the expansion's link first takes a node out of its old chain, and the
// list's own removal takes its parts with it.
LinkClass& ListClass::Add(LinkClass& gadget) {
    ControlClass::Add(gadget);
    Link_Scroll_Parts();
    return Head_Of_List();
}

LinkClass& ListClass::Add_Head(LinkClass& gadget) {
    ControlClass::Add_Head(gadget);
    Link_Scroll_Parts();
    return Head_Of_List();
}

// Each part goes in directly behind the list and pushes the earlier ones back, so linking them in
// reverse yields up arrow, down arrow, slider.
void ListClass::Link_Scroll_Parts() {
    if (!HasScrollBar) return;
    ScrollBar.Add(*this);
    DownArrow.Add(*this);
    UpArrow.Add(*this);
}

LinkClass& ListClass::Add_Tail(LinkClass& gadget) {
    ControlClass::Add_Tail(gadget);
    // Each part goes to the end of the chain here, so they are added in their final order, unlike
    // in Link_Scroll_Parts.
    if (HasScrollBar) {
        UpArrow.Add_Tail(gadget);
        DownArrow.Add_Tail(gadget);
        ScrollBar.Add_Tail(gadget);
    }
    return Head_Of_List();
}

// HasScrollBar stays set, so adding the list to a chain again brings its parts back with it.
GadgetClass* ListClass::Remove() {
    if (HasScrollBar) {
        ScrollBar.Remove();
        DownArrow.Remove();
        UpArrow.Remove();
    }
    return ControlClass::Remove();
}

void ListClass::Flag_To_Redraw() {
    ControlClass::Flag_To_Redraw();
    if (HasScrollBar) {
        UpArrow.Flag_To_Redraw();
        DownArrow.Flag_To_Redraw();
        ScrollBar.Flag_To_Redraw();
    }
}

void ListClass::Set_Position(int x, int y) {
    X = x;
    Y = y;
    // While the bar shows, the parts stand inside the list's full width.
    int const width = Width;
    // For a full width of 100 and a bar of 12, Width is 88 while the bar shows. It becomes 100 for
    // the placement and goes back to 88 afterwards.
    if (HasScrollBar) Width += ScrollBar.Width;
    Place_Scroll_Parts();
    Width = width;
}

// Keeps the pointer, not a copy, so the text must outlive its entry. Returns the new entry's
// index; a null text adds nothing and returns the last index, or -1 for an empty list. The text is
// not read here, which lets CheckListClass pass a record through this pointer.
int ListClass::Add_Item(unsigned short const* text) {
    if (text != nullptr) {
        Items.Add(text);
        Flag_To_Redraw();
        // With 5 visible lines, the sixth entry brings up the bar. Further calls do no harm, since
        // Add_Scroll_Bar returns at once when the bar is there.
        if (VisibleLines < Items.Count()) Add_Scroll_Bar();
        if (HasScrollBar) ScrollBar.Set_Maximum(Items.Count());
    }
    return Items.Count() - 1;
}

bool ListClass::Add_Scroll_Bar() {
    if (HasScrollBar) return false;
    HasScrollBar = true;
    Flag_To_Redraw();
    // Entries and border are drawn to Width, so narrowing it keeps them from covering the bar.
    // Remove_Scroll_Bar and the destructor add the same amount back.
    Width -= ScrollBar.Width;
    // As their peer, the list hears of events on the parts through Peer_To_Peer; without this the
    // arrows and slider would not scroll it.
    UpArrow.Make_Peer(*this);
    DownArrow.Make_Peer(*this);
    ScrollBar.Make_Peer(*this);
    UpArrow.Add(*this);
    DownArrow.Add(*this);
    ScrollBar.Add(*this);
    UpArrow.Flag_To_Redraw();
    DownArrow.Flag_To_Redraw();
    ScrollBar.Flag_To_Redraw();
    // The slider may hold values from an earlier showing, so its range, thumb and position are all
    // set from the list's present state.
    ScrollBar.Set_Maximum(Items.Count());
    ScrollBar.Set_Thumb_Size(VisibleLines);
    ScrollBar.Set_Value(TopIndex);
    return true;
}

bool ListClass::Remove_Scroll_Bar() {
    if (!HasScrollBar) return false;
    // Cleared before the redraw request, so that Flag_To_Redraw marks the list alone and not the
    // parts just unlinked.
    HasScrollBar = false;
    Width += ScrollBar.Width;
    ScrollBar.Remove();
    DownArrow.Remove();
    UpArrow.Remove();
    Flag_To_Redraw();
    return true;
}

// An index outside the list is ignored. With 5 visible lines, going from six entries to five also
// takes the bar away.
void ListClass::Remove_Item(int index) {
    if (index < 0 || index >= Items.Count()) return;
    Items.Delete_Index(index);
    if (VisibleLines >= Items.Count()) Remove_Scroll_Bar();
    if (HasScrollBar) ScrollBar.Set_Maximum(Items.Count());
    // Removing the last entry while it is selected moves the selection to the new last one. In an
    // emptied list SelectedIndex rests at 0, which is why readers must still check it against the
    // count.
    if (SelectedIndex >= Items.Count()) {
        SelectedIndex--;
        if (SelectedIndex < 0) SelectedIndex = 0;
    }
    if (TopIndex >= Items.Count()) {
        TopIndex--;
        if (TopIndex < 0) TopIndex = 0;
        if (HasScrollBar) ScrollBar.Step(true);
    }
}

// Matches the pointer itself, not the characters, and removes just the first match.
// Set_Selected_Index with a text compares the characters instead.
void ListClass::Remove_Item(unsigned short const* text) {
    for (int i = 0; i < Items.Count(); i++) {
        if (Items[i] == text) {
            Remove_Item(i);
            return;
        }
    }
}

// An empty list has SelectedIndex 0 but no entry there; the range test turns that into null.
unsigned short const* ListClass::Current_Item() const {
    return SelectedIndex >= 0 && SelectedIndex < Items.Count() ? Items[SelectedIndex] : nullptr;
}

// Unlike Current_Item, this pulls the index into range: with 4 entries, 9 gives the last and -1
// the first. Null means an empty list.
unsigned short const* ListClass::Get_Item(int index) const {
    if (Items.Count() == 0) return nullptr;
    if (index >= Items.Count()) index = Items.Count() - 1;
    if (index < 0) index = 0;
    return Items[index];
}

// Selects the entry and scrolls just far enough to show it. An index outside the list falls back
// to entry 0.
void ListClass::Set_Selected_Index(int index) {
    if (index < 0 || index >= Items.Count()) {
        SelectedIndex = 0;
        return;
    }
    SelectedIndex = index;
    Flag_To_Redraw();
    if (index < TopIndex) Set_View_Index(index);
    // Puts the entry on the bottom line: index 7 with 5 visible lines gives a top of 3, showing
    // entries 3 to 7.
    if (index >= TopIndex + VisibleLines) Set_View_Index(index - VisibleLines + 1);
}

// Takes the first entry whose characters match, ignoring case; without a match the selection stays
// as it was.
void ListClass::Set_Selected_Index(unsigned short const* text) {
    for (int i = 0; i < Items.Count(); i++) {
        if (Same_Text(Items[i], text)) {
            Set_Selected_Index(i);
            return;
        }
    }
}

// Returns the index selected before the step, not the new one.
int ListClass::Step_Selected_Index(int step) {
    int const old = SelectedIndex;
    Set_Selected_Index(SelectedIndex + step);
    return old;
}

// Holds the top between 0 and the last value that still fills the list: 12 entries on 5 lines
// allow at most 7. Returns whether the view moved, and keeps the slider at the same value as
// TopIndex.
bool ListClass::Set_View_Index(int index) {
    int top = Items.Count() - VisibleLines;
    if (top < 0) top = 0;
    if (index > top) index = top;
    if (index < 0) index = 0;
    if (index == TopIndex) return false;
    TopIndex = index;
    Flag_To_Redraw();
    if (HasScrollBar) ScrollBar.Set_Value(index);
    return true;
}

// The slider moves first and TopIndex copies its value, so the slider's own limits also bound the
// list. At either end the value does not change and no redraw is asked for.
void ListClass::Step(bool up) {
    if (!HasScrollBar) return;
    int const before = ScrollBar.Get_Value();
    ScrollBar.Step(up);
    if (ScrollBar.Get_Value() != before) {
        TopIndex = ScrollBar.Get_Value();
        Flag_To_Redraw();
    }
}

void ListClass::Bump(bool up) {
    Step(up);
}

// The sender is recognised by its address. The arrows act on the release of the button, while the
// slider is followed on each event it reports.
void ListClass::Peer_To_Peer(unsigned flags, KeyNumType&, ControlClass& whom) {
    if ((flags & INPUT_LEFT_RELEASE) && &whom == &UpArrow) Step(true);
    if ((flags & INPUT_LEFT_RELEASE) && &whom == &DownArrow) Step(false);
    if (&whom == &ScrollBar) Set_View_Index(ScrollBar.Get_Value());
}

bool ListClass::Action(unsigned flags, KeyNumType& key, int modifiers) {
    // A release is used up here: the key is cleared and the flag is masked out, so the base class
    // does not see it.
    if (flags & INPUT_LEFT_RELEASE) {
        key = KN_NONE;
        ControlClass::Action(flags & ~INPUT_LEFT_RELEASE, key, modifiers);
        return true;
    }
    if (flags & INPUT_KEYBOARD) {
        // 0x28 moves the selection one entry forward and 0x26 one back. The key is compared before
        // it is cleared, and clearing it keeps it from being handled again.
        if (key == 0x28 || key == 0x26) {
            Step_Selected_Index(key == 0x28 ? 1 : -1);
            key = KN_NONE;
            return ControlClass::Action(flags, key, modifiers);
        }
        // Other keys are left in place, and the keyboard flag is masked out so that the base class
        // does not treat them as this list's input.
        return ControlClass::Action(flags & ~(INPUT_KEYBOARD | INPUT_LEFT_RELEASE), key, modifiers);
    }
    int line = TopIndex;
    // The inverse of the layout in Draw_Me, where line i starts at Y + i * LineHeight + 1. With Y
    // 100, lines of 12 and the mouse at 126, 25 / 12 = 2, so the third visible line is meant.
    if (LineHeight > 0 && MouseCursor != nullptr) line += (MouseCursor->Get_Mouse_Y() - Y - 1) / LineHeight;
    int const last = Items.Count() - 1;
    // A press below the last entry selects the last one. In an empty list the last index is -1,
    // which the next step lifts to 0.
    SelectedIndex = line < last ? line : last;
    if (SelectedIndex < 0) SelectedIndex = 0;
    return ControlClass::Action(flags, key, modifiers);
}

bool ListClass::Draw_Me(bool forced) {
    if (!GadgetClass::Draw_Me(forced)) return false;
    // The cursor is kept off the rectangle while it is drawn; the matching show call must be
    // reached once this has run.
    if (MouseCursor != nullptr) MouseCursor->Conditional_Hide_Mouse(TRect<int>(X, Y, Width, Height));
    Draw_Box(TRect<int>(X, Y, Width, Height), BOX_OUTLINE, true);
    for (int i = 0; i < VisibleLines; i++) {
        int const index = TopIndex + i;
        if (index >= Items.Count()) break;
        // Draw_Entry is virtual, so derived lists change how a line looks without repeating this
        // loop. The offset of 1 and the width less 2 keep entries inside the border.
        Draw_Entry(index, X + 1, Y + i * LineHeight + 1, Width - 2, index == SelectedIndex);
    }
    if (MouseCursor != nullptr) MouseCursor->Conditional_Show_Mouse();
    return true;
}

void ListClass::Print_Entry(unsigned short const* text, int x, int y, int width, bool selected) {
    if (LogicalSurface == nullptr || text == nullptr) return;
    unsigned flags = TextFlags;
    if (selected) {
        // The bar is filled before the text is printed, or it would cover the text.
        LogicalSurface->Fill_Rect(TRect<int>(x, y, width, LineHeight), Scheme_Position_Pixel(2));
        flags |= 0x2000;
    } else if (!(flags & 0x4000)) {
        // An unselected line gets 0x1000 unless the list's own flags already hold 0x4000.
        flags |= 0x1000;
    }
    Point2D const at{x, y};
    Vanquel_Clip_Text_Print(text, LogicalSurface, nullptr, &at, Gadget_Scheme(), 0, flags, width, TabStops,
                            Stop_Count(TabStops));
}

void ListClass::Draw_Entry(int index, int x, int y, int width, bool selected) {
    if (index < 0 || index >= Items.Count()) return;
    Print_Entry(Items[index], x, y, width, selected);
}

CheckListClass::~CheckListClass() {
    // The records belong to this class, so they are deleted here, while the base class knows them
    // just as text pointers. Clearing the vector leaves no pointers to freed records behind.
    for (int i = 0; i < Items.Count(); i++) delete Record(i);
    Items.Clear();
}

CheckListItem* CheckListClass::Record(int index) const {
    if (index < 0 || index >= Items.Count()) return nullptr;
    // Undoes the cast made in Add_Item, so each element of Items must have come in through this
    // class's Add_Item.
    return reinterpret_cast<CheckListItem*>(const_cast<unsigned short*>(Items[index]));
}

// The record is allocated even for a null text, so unlike in the base list such an entry is added,
// showing a mark without text. The text itself is not copied.
int CheckListClass::Add_Item(unsigned short const* text) {
    CheckListItem* item = new CheckListItem{text, false};
    return ListClass::Add_Item(reinterpret_cast<unsigned short const*>(item));
}

// The base version would hand out the record's address as if it were text.
unsigned short const* CheckListClass::Current_Item() const {
    CheckListItem const* item = Record(SelectedIndex);
    return item != nullptr ? item->Text : nullptr;
}

unsigned short const* CheckListClass::Get_Item(int index) const {
    if (Items.Count() == 0) return nullptr;
    if (index >= Items.Count()) index = Items.Count() - 1;
    if (index < 0) index = 0;
    CheckListItem const* item = Record(index);
    return item != nullptr ? item->Text : nullptr;
}

void CheckListClass::Remove_Item(int index) {
    CheckListItem* item = Record(index);
    if (item == nullptr) return;
    // The record is fetched before its pointer leaves the vector and freed after, so Items does
    // not hold a freed record at any point.
    ListClass::Remove_Item(index);
    delete item;
}

// Compares characters without regard to case, where the base list compares pointers.
void CheckListClass::Remove_Item(unsigned short const* text) {
    for (int i = 0; i < Items.Count(); i++) {
        if (Same_Text(Record(i)->Text, text)) {
            Remove_Item(i);
            return;
        }
    }
}

void CheckListClass::Set_Selected_Index(unsigned short const* text) {
    for (int i = 0; i < Items.Count(); i++) {
        if (Same_Text(Record(i)->Text, text)) {
            ListClass::Set_Selected_Index(i);
            return;
        }
    }
}

// Pulls the index into range, so 9 in a list of 4 changes the last entry. Is_Checked does not: it
// answers false for an index outside the list.
void CheckListClass::Check_Item(int index, bool checked) {
    if (Items.Count() == 0) return;
    if (index >= Items.Count()) index = Items.Count() - 1;
    if (index < 0) index = 0;
    CheckListItem* item = Record(index);
    if (item != nullptr && item->IsChecked != checked) {
        item->IsChecked = checked;
        Flag_To_Redraw();
    }
}

bool CheckListClass::Is_Checked(int index) const {
    CheckListItem const* item = Record(index);
    return item != nullptr && item->IsChecked;
}

bool CheckListClass::Action(unsigned flags, KeyNumType& key, int modifiers) {
    // A read-only list refuses the event before the base class sees it, so the selection does not
    // move either.
    if (IsReadOnly) return false;
    // The base class must run first: it sets SelectedIndex from the mouse, and the toggle below
    // works on that entry.
    bool const result = ListClass::Action(flags, key, modifiers);
    if (flags & INPUT_LEFT_PRESS) {
        CheckListItem* item = Record(SelectedIndex);
        if (item != nullptr) {
            item->IsChecked = !item->IsChecked;
            Flag_To_Redraw();
        }
    }
    return result;
}

bool CheckListClass::Entry_Line(int index, unsigned short (&line)[100]) const {
    CheckListItem const* item = Record(index);
    if (item == nullptr) return false;
    line[0] = item->IsChecked ? 3 : ' ';
    line[1] = ' ';
    int n = 2;
    // Two places are taken by the mark and the space, so at most 97 characters of the text fit;
    // the closing 0 then lands in line[99], the last element.
    for (unsigned short const* t = item->Text; t != nullptr && *t != 0 && n < 99; t++) line[n++] = *t;
    line[n] = 0;
    return true;
}

void CheckListClass::Draw_Entry(int index, int x, int y, int width, bool selected) {
    unsigned short line[100];
    if (Entry_Line(index, line)) Print_Entry(line, x, y, width, selected);
}

ColorListClass::ColorListClass(unsigned id, int x, int y, int width, int height, unsigned flags,
                               ShapeSet const* up, ShapeSet const* down)
    : ListClass(id, x, y, width, height, flags, up, down), SelectStyle(SELECT_COLORED_TEXT), SelectColor(0) {
    Colors.Set_Growth_Step(10);
}

int ColorListClass::Add_Item(unsigned short const* text, int color) {
    // A null text is turned away before its colour is stored; otherwise Colors would grow without
    // Items and later entries would take the wrong colour.
    if (text == nullptr) return Items.Count() - 1;
    Colors.Add(color);
    return ListClass::Add_Item(text);
}

void ColorListClass::Remove_Item(unsigned short const* text) {
    for (int i = 0; i < Items.Count(); i++) {
        if (Items[i] == text) {
            Remove_Item(i);
            return;
        }
    }
}

void ColorListClass::Remove_Item(int index) {
    if (index == -1) return;
    // The colour goes with its entry, so that the entries after it keep their own colours.
    if (index >= 0 && index < Colors.Count()) Colors.Delete_Index(index);
    ListClass::Remove_Item(index);
}

void ColorListClass::Set_Selected_Style(SelectStyleType style, int color) {
    SelectStyle = style;
    SelectColor = color;
}

void ColorListClass::Draw_Entry(int index, int x, int y, int width, bool selected) {
    if (index < 0 || index >= Items.Count() || LogicalSurface == nullptr) return;
    int const own_number = index < Colors.Count() ? Colors[index] : 0;
    ColorScheme const* own = Scheme_By_Number(own_number);
    // A SelectColor of 0 means no separate colour, so the selected entry is marked in its own.
    ColorScheme const* chosen = Scheme_By_Number(SelectColor != 0 ? SelectColor : own_number);
    Point2D const at{x, y};
    int const stops = Stop_Count(TabStops);
    auto print = [&](ColorScheme const* scheme, unsigned flags) {
        Vanquel_Clip_Text_Print(Items[index], LogicalSurface, nullptr, &at, scheme, 0, flags, width, TabStops,
                                stops);
    };
    bool const bold = (TextFlags & 0x6) != 0;
    // SELECT_PLAIN draws a selected entry just like the others.
    if (!selected || SelectStyle == SELECT_PLAIN) {
        print(own, TextFlags);
        return;
    }
    switch (SelectStyle) {
    case SELECT_COLORED_TEXT:
        print(chosen, TextFlags | (bold ? 0x2000u : 0u));
        break;
    case SELECT_OUTLINE:
        LogicalSurface->Draw_Rect(TRect<int>(x, y, width - 1, LineHeight - 1), Position_Pixel(chosen, 0));
        print(own, TextFlags);
        break;
    case SELECT_BAR:
        if (bold) {
            // With either bit of 0x6 set the bar fills the whole line and the text gets 0x2000;
            // otherwise the bar is one pixel smaller each way and the flags stay unchanged.
            LogicalSurface->Fill_Rect(TRect<int>(x, y, width, LineHeight), Position_Pixel(chosen, 0));
            print(own, TextFlags | 0x2000u);
        } else {
            LogicalSurface->Fill_Rect(TRect<int>(x, y, width - 1, LineHeight - 1), Position_Pixel(chosen, 0));
            print(own, TextFlags);
        }
        break;
    case SELECT_SWATCH:
        // Fills the line with the entry's own colour and prints no text, so SelectColor plays no
        // part.
        LogicalSurface->Fill_Rect(TRect<int>(x, y, width, LineHeight), Position_Pixel(own, 0));
        break;
    default:
        break;
    }
}
