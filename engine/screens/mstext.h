// Screen animations of text: printed a character at a time in the screen font, shown a line at a
// time, or drawn at once in the dialogs' bit font; and the screen font's wrapping and paging.
#pragma once

#include "foundation/wstring.h"
#include "screens/msanim.h"

class MSFont;

class MSPrintAnim : public MSAnim {
public:
    MSPrintAnim(WideWstring const& text, int x, int y, MSFont* font, TRect<int> box, int delay, int rate,
                bool fade, bool centre);
    ~MSPrintAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    TRect<int> Get_Rect() const override;
    bool Has_Finished() const override;

    void Set_Dimensions(TRect<int> box);
    void Set_Transient(bool transient);
    // The width of the text's first line.
    int Get_Line_Width(WideWstring const& text);

    // Breaks the text into lines that fit the width less one character cell; the widest line.
    static int Word_Wrap(WideWstring& text, MSFont* font, int width);
    // Turns the line feed that fills each page of `height` into a form feed; the breaks made.
    static int Paginate(WideWstring& text, MSFont* font, int height);

    WideWstring Text;
    unsigned PageStart;
    unsigned Shown;
    unsigned EndPasses;
    int Rate;
    bool Fade;
    MSFont* Font;
    TRect<int> TextRect;
    bool Transient;
    bool Centre;
    int CentreOffset;

protected:
    int Line_Width_At(unsigned index) const;
    int Char_Width(WCHAR c) const;
    int Font_Width() const;
    int Font_Height() const;
    void Draw_Char(Surface* surface, WCHAR c, int x, int y, int level, bool flag) const;
};

class MSWordAnim : public MSPrintAnim {
public:
    MSWordAnim(WideWstring const& text, int x, int y, MSFont* font, TRect<int> box, int delay, int rate,
               bool fade, bool centre);
    ~MSWordAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;

    int LineY;
    TRect<int> LineRect;
};

class MSBitPrintAnim : public MSAnim {
public:
    MSBitPrintAnim(WideWstring const& text, TRect<int> box, bool align);
    ~MSBitPrintAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    TRect<int> Get_Rect() const override;
    bool Has_Finished() const override;

    void Set_Flag(bool keep);

    WideWstring Text;
    TRect<int> BoxRect;
    bool Keep;
    bool Align;

private:
    void Print(Surface* surface, TRect<int> const& clip) const;
};
