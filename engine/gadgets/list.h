// Lists of text lines with one selected entry and a scroll bar of two arrows and a slider that
// appears when the entries overflow; a list with check marks, and one of coloured entries.
#pragma once

#include "foundation/vector.h"
#include "gadgets/gauge.h"
#include "gadgets/toggle.h"

// Declares a scrolling text list as a control that owns its arrows and slider, together with two
// variants built on it. The drawing loop, input and scrolling live in the base class and reach the
// variants through virtual calls, mainly Draw_Entry and the item methods. The texts are held as
// bare pointers throughout, so callers keep them alive. The parts belong to the gadget chain just
// while HasScrollBar is set, and Width then excludes them.
class ListClass : public ControlClass {
public:
    ListClass(unsigned id, int x, int y, int width, int height, unsigned flags, ShapeSet const* up,
              ShapeSet const* down);
    ~ListClass() override;
    // The parts name this very object as their peer and are linked into a chain beside it, which a
    // copy could not share.
    ListClass(ListClass const&) = delete;
    ListClass& operator=(ListClass const&) = delete;

    LinkClass& Add(LinkClass& gadget) override;
    LinkClass& Add_Tail(LinkClass& gadget) override;
    LinkClass& Add_Head(LinkClass& gadget) override;
    GadgetClass* Remove() override;
    void Flag_To_Redraw() override;
    void Peer_To_Peer(unsigned flags, KeyNumType& key, ControlClass& whom) override;
    void Set_Position(int x, int y) override;
    bool Draw_Me(bool forced) override;
    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;

    virtual int Add_Item(unsigned short const* text);
    virtual bool Add_Scroll_Bar();
    virtual void Bump(bool up);
    virtual int Count() const { return Items.Count(); }
    virtual int Current_Index() const { return SelectedIndex; }
    virtual unsigned short const* Current_Item() const;
    virtual unsigned short const* Get_Item(int index) const;
    virtual int Step_Selected_Index(int step);
    virtual void Remove_Item(unsigned short const* text);
    virtual void Remove_Item(int index);
    virtual bool Remove_Scroll_Bar();
    virtual void Set_Selected_Index(int index);
    virtual void Set_Selected_Index(unsigned short const* text);
    // Keeps the pointer, so the table must outlive its use by the list. Null means no stops.
    virtual void Set_Tabs(int const* tabs) { TabStops = tabs; }
    virtual bool Set_View_Index(int index);
    virtual void Step(bool up);
    virtual void Draw_Entry(int index, int x, int y, int width, bool selected);

    unsigned TextFlags;
    int const* TabStops;
    // CheckListClass stores record addresses here, so code in the base class must not read
    // characters through these pointers where that class does not override it.
    DynamicVectorClass<unsigned short const*> Items;
    // One less than the font's line height, and not below 0.
    int LineHeight;
    int VisibleLines;
    // Also tells whether Width is reduced by the slider's width; the two must change together.
    bool HasScrollBar;
    ShapeButtonClass UpArrow;
    ShapeButtonClass DownArrow;
    SliderClass ScrollBar;
    // A position from 0, which stays 0 in an empty list.
    int SelectedIndex;
    // The entry on the first visible line; it matches the slider's value while the bar shows.
    int TopIndex;

protected:
    // Prints one line at (x, y) cut to the width, highlighted when selected.
    void Print_Entry(unsigned short const* text, int x, int y, int width, bool selected);

private:
    void Place_Scroll_Parts();
    void Link_Scroll_Parts();
};

struct CheckListItem {
    // Not owned: deleting the record leaves the text alone.
    unsigned short const* Text;
    bool IsChecked;
};

class CheckListClass : public ListClass {
public:
    using ListClass::ListClass;
    ~CheckListClass() override;

    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
    void Draw_Entry(int index, int x, int y, int width, bool selected) override;
    int Add_Item(unsigned short const* text) override;
    unsigned short const* Current_Item() const override;
    unsigned short const* Get_Item(int index) const override;
    void Remove_Item(unsigned short const* text) override;
    void Remove_Item(int index) override;
    // Overriding just the text overload would hide this one from callers holding a CheckListClass.
    void Set_Selected_Index(int index) override { ListClass::Set_Selected_Index(index); }
    void Set_Selected_Index(unsigned short const* text) override;

    void Check_Item(int index, bool checked);
    bool Is_Checked(int index) const;
    // The line an entry shows: its mark (character 3, or a space), a space and the text as it
    // stands, cut to 99 characters; false for no entry.
    bool Entry_Line(int index, unsigned short (&line)[100]) const;

    // Blocks input alone; Check_Item still changes marks from code.
    bool IsReadOnly = false;

private:
    // Null for an index outside the list.
    CheckListItem* Record(int index) const;
};

class ColorListClass : public ListClass {
public:
    enum SelectStyleType {
        SELECT_PLAIN = 0,
        SELECT_COLORED_TEXT = 1,
        SELECT_OUTLINE = 2,
        SELECT_BAR = 3,
        SELECT_SWATCH = 4,
    };

    ColorListClass(unsigned id, int x, int y, int width, int height, unsigned flags, ShapeSet const* up,
                   ShapeSet const* down);

    // An entry added without a colour gets number 0, so that Colors still grows with Items.
    int Add_Item(unsigned short const* text) override { return Add_Item(text, 0); }
    virtual int Add_Item(unsigned short const* text, int color);
    void Remove_Item(unsigned short const* text) override;
    void Remove_Item(int index) override;
    void Draw_Entry(int index, int x, int y, int width, bool selected) override;
    virtual void Set_Selected_Style(SelectStyleType style, int color = 0);

    // Scheme numbers, one for each entry at the same index.
    DynamicVectorClass<int> Colors;
    SelectStyleType SelectStyle;
    // 0 stands for the entry's own colour.
    int SelectColor;
};
