// Value gadgets: a gauge that shows and drags a value between 0 and a maximum, its three-colour
// form, and the slider (a scroll bar, or a value slider with plus and minus buttons).
#pragma once

#include "gadgets/gadget.h"

class ShapeButtonClass;

class GaugeClass : public ControlClass {
public:
    GaugeClass(unsigned id, int x, int y, int width, int height);

    bool Draw_Me(bool forced) override;
    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;

    virtual bool Set_Maximum(int value);
    virtual bool Set_Value(int value);
    virtual int Get_Value() const { return Value; }
    virtual void Use_Thumb(bool on) { ShowsThumb = on; }
    virtual int Thumb_Pixels() { return 4; }
    virtual void Draw_Thumb();
    // With a maximum of 0 or an axis of 2 pixels or less, every pixel is value 0 and every value
    // the axis's start: nothing divides by zero.
    virtual int Pixel_To_Value(int pixel);
    virtual int Value_To_Pixel(int value);

    bool IsFilled;
    bool ShowsThumb;
    bool IsWide;
    int Maximum;
    int Value;
    int GrabOffset;

protected:
    int Axis_Start() const { return IsWide ? X : Y; }
    int Axis_Length() const { return IsWide ? Width : Height; }
    // The cursor's position along the axis.
    int Mouse_Along() const;
};

class TriColorGaugeClass : public GaugeClass {
public:
    TriColorGaugeClass(unsigned id, int x, int y, int width, int height);

    bool Draw_Me(bool forced) override;
    virtual bool Set_Red_Limit(int value);
    virtual bool Set_Yellow_Limit(int value);

    int RedLimit;
    int YellowLimit;

private:
    void Draw_Band(int from, int to, int index);
};

class SliderClass : public GaugeClass {
public:
    // A scroll bar has no buttons; a value slider makes a plus and a minus button beside it.
    SliderClass(unsigned id, int x, int y, int width, int height, bool scroll_bar = false);
    ~SliderClass() override;
    SliderClass(SliderClass const&) = delete;
    SliderClass& operator=(SliderClass const&) = delete;

    bool Draw_Me(bool forced) override;
    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
    void Peer_To_Peer(unsigned flags, KeyNumType& key, ControlClass& whom) override;
    bool Set_Maximum(int value) override;
    bool Set_Value(int value) override;
    int Thumb_Pixels() override { return ThumbLength; }
    void Draw_Thumb() override;

    virtual void Set_Thumb_Size(int value);
    virtual void Bump(bool up);
    virtual void Step(bool up);
    void Recalc_Thumb();

    ShapeButtonClass* PlusButton;
    ShapeButtonClass* MinusButton;
    bool IsScrollBar;
    int ThumbSize;
    int ThumbLength;
    int ThumbStart;
};
