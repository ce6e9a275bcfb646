// A one-line text field that edits the caller's buffer in place, and the drop-down list: an edit
// line with a button that shows a list below it.
#pragma once

#include "gadgets/list.h"

class EditClass : public ControlClass {
public:
    enum EditStyle {
        EDIT_LETTERS = 0x1,
        EDIT_DIGITS = 0x2,
        EDIT_SYMBOLS = 0x4,
        EDIT_UPPERCASE = 0x8,
    };

    // `size` counts the terminator; a width or height of -1 is measured from the font.
    EditClass(unsigned id, unsigned short* text, int size, unsigned flags, int x, int y, int width = -1,
              int height = -1, int style = EDIT_LETTERS | EDIT_DIGITS | EDIT_SYMBOLS);

    void Set_Focus() override;
    bool Draw_Me(bool forced) override;
    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;

    virtual void Set_Text(unsigned short* text, int size);
    virtual unsigned short* Get_Text() const { return String; }
    virtual void Draw_Background();
    virtual void Draw_Text(unsigned short const* text);
    // False only for Return, which ends the editing.
    virtual bool Handle_Key(int character);
    // The caret follows the text while focused, while the buffer has room and it fits the box.
    bool Shows_Caret(unsigned short const* text) const;

    unsigned TextFlags;
    int InputStyle;
    unsigned short* String;
    int MaxLength;
    int Length;
    int ColorIndex;
    int IsReadOnly;
};

class DropListClass : public EditClass {
public:
    enum { LINE_HEIGHT = 18 };

    DropListClass(unsigned id, unsigned short* text, int size, unsigned flags, int x, int y, int width,
                  int height, ShapeSet const* up, ShapeSet const* down);
    ~DropListClass() override;
    DropListClass(DropListClass const&) = delete;
    DropListClass& operator=(DropListClass const&) = delete;

    LinkClass& Add(LinkClass& gadget) override;
    LinkClass& Add_Tail(LinkClass& gadget) override;
    LinkClass& Add_Head(LinkClass& gadget) override;
    void Zap() override;
    GadgetClass* Remove() override;
    void Peer_To_Peer(unsigned flags, KeyNumType& key, ControlClass& whom) override;
    void Clear_Focus() override;
    void Set_Position(int x, int y) override;

    virtual int Add_Item(unsigned short const* text);
    virtual unsigned short const* Current_Item() const { return ListGadget.Current_Item(); }
    virtual int Current_Index() const { return ListGadget.Current_Index(); }
    virtual void Set_Selected_Index(int index);
    virtual void Set_Selected_Index(unsigned short const* text);
    virtual int Count() const { return ListGadget.Count(); }
    virtual unsigned short const* Get_Item(int index) const { return ListGadget.Get_Item(index); }

    void Expand();
    void Collapse();

    bool IsDropped;
    int DropHeight;
    ShapeButtonClass DropButton;
    ListClass ListGadget;

private:
    // Copies at most MaxLength characters of the text into the line, always terminated.
    void Copy_Into_Line(unsigned short const* text);
};
