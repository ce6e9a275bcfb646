// Bevelled buttons with a caption, check boxes that flip on each click, and texts that restore
// the background they cover whenever they change.
#pragma once

#include <vector>

#include "files/buff.h"
#include "gadgets/toggle.h"

class TextButtonClass : public ToggleClass {
public:
    TextButtonClass();
    // A width or height of -1 is measured from the caption in its style's font.
    TextButtonClass(unsigned id, unsigned short const* text, unsigned style, int x, int y, int width = -1,
                    int height = -1, bool black_border = false, bool no_background = false);

    bool Draw_Me(bool forced) override;
    virtual void Set_Text(unsigned short const* text, bool resize = false);
    virtual void Set_Style(unsigned style) { PrintFlags = style; }
    virtual void Draw_Background();
    virtual void Draw_Text(unsigned short const* text);
    // The caption's print flags in the button's present state.
    unsigned Text_Flags() const;

    bool IsBlackBorder;
    bool IsNoBackground;
    unsigned short const* String;
    unsigned PrintFlags;
};

class CheckBoxClass : public ToggleClass {
public:
    CheckBoxClass(unsigned id, int x, int y, int width, int height) : ToggleClass(id, x, y, width, height) {}

    bool Draw_Me(bool forced) override;
    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
};

class StaticButtonClass : public GadgetClass {
public:
    StaticButtonClass();
    // The id is not kept; a width of -1 is the text's pixel width, a height of -1 the font's.
    StaticButtonClass(unsigned id, unsigned short const* text, unsigned flags, int x, int y, int width = -1,
                      int height = -1);
    ~StaticButtonClass() override;
    StaticButtonClass(StaticButtonClass const&) = delete;
    StaticButtonClass& operator=(StaticButtonClass const&) = delete;

    bool Draw_Me(bool forced) override;
    virtual void Set_Text(unsigned short const* text, bool resize = false);
    virtual void Draw_Background();
    virtual void Draw_Text(unsigned short const* text);
    // Where the text starts for its alignment.
    int Text_X() const;

    // A view of the saved pixels below, empty until the first drawing.
    Buffer BackgroundBuffer;
    unsigned short* TextCopy;
    unsigned TextFlags;

private:
    void Forget_Background();
    std::vector<unsigned char> BackgroundPixels;
    // Bytes a pixel of the surface the pixels were saved from.
    int BufferDepth;
};
