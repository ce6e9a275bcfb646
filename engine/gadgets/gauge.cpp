// Gauges, three-colour gauges and sliders.
#include "gadgets/gauge.h"

#include "display/bkmous.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "gadgets/textprint.h"
#include "gadgets/toggle.h"
#include "graphics/convert.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"

namespace {

// Both of the slider's button pictures come through here, so the edition's choice of loader sits
// in one place.
ShapeSet const* Slider_Shapes(char const* name) {
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem::LoadFile(name, true));
#else
    return static_cast<ShapeSet const*>(MixFileClass::Retrieve_Shape(name));
#endif
}

} // namespace

GaugeClass::GaugeClass(unsigned id, int x, int y, int width, int height)
    : ControlClass(id, x, y, width, height, INPUT_LEFT_PRESS | INPUT_LEFT_HELD | INPUT_LEFT_RELEASE, true),
      IsFilled(true), ShowsThumb(true), IsWide(width > height), Maximum(0), Value(0), GrabOffset(0) {
    // Maximum has to be raised before a value is set, because Set_Value clamps against it: with
    // the maximum still at 255, Set_Value(300) stores 255. Set_Maximum itself leaves Value as it
    // stands.
    Set_Maximum(255);
    Set_Value(0);
}

bool GaugeClass::Set_Maximum(int value) {
    if (value == Maximum) return false;
    Maximum = value;
    Flag_To_Redraw();
    return true;
}

// Clamps first and compares afterwards, so a call that lands on the present value returns false
// and asks for no redraw. Action relies on that result to tell a real change from a drag that
// moved nothing.
bool GaugeClass::Set_Value(int value) {
    if (value > Maximum) value = Maximum;
    if (value < 0) value = 0;
    if (value == Value) return false;
    Value = value;
    Flag_To_Redraw();
    return true;
}

// The 2 pixels taken from the axis are the box's border. With X 10, Width 102 and Maximum 200, the
// span is 100 and value 50 gives 10 + 25 = 35; value 0 gives 10, the border itself.
int GaugeClass::Value_To_Pixel(int value) {
    int const start = Axis_Start();
    int const span = Axis_Length() - 2;
    if (Maximum <= 0 || span <= 0) return start;
    return start + int(double(span) * (double(value) / double(Maximum)));
}

// Counts from the first pixel inside the border, one further on than Value_To_Pixel does. With X
// 10, Width 102 and Maximum 200, pixel 36 gives 50 but pixel 35 gives 48. Pixels beyond either end
// are held to 0 or Maximum.
int GaugeClass::Pixel_To_Value(int pixel) {
    int const span = Axis_Length() - 2;
    if (Maximum <= 0 || span <= 0) return 0;
    int d = pixel - Axis_Start() - 1;
    if (d < 0) d = 0;
    if (d > span) d = span;
    return int(double(Maximum) * (double(d) / double(span)));
}

int GaugeClass::Mouse_Along() const {
    if (MouseCursor == nullptr) return 0;
    return IsWide ? MouseCursor->Get_Mouse_X() : MouseCursor->Get_Mouse_Y();
}

bool GaugeClass::Draw_Me(bool forced) {
    if (!ControlClass::Draw_Me(forced)) return false;
    if (MouseCursor != nullptr) MouseCursor->Conditional_Hide_Mouse(TRect<int>(X, Y, Width, Height));
    Draw_Box(TRect<int>(X, Y, Width, Height), BOX_PRESSED, true);
    if (IsFilled && LogicalSurface != nullptr) {
        int const p = Value_To_Pixel(Value);
        // At value 0 the pixel is the axis's start, which would give a fill of width -1, so
        // nothing is filled.
        if (p >= Axis_Start() + 1) {
            TRect<int> const fill = IsWide ? TRect<int>(X + 1, Y + 1, p - X - 1, Height - 2)
                                           : TRect<int>(X + 1, Y + 1, Width - 2, p - Y - 1);
            LogicalSurface->Fill_Rect(fill, Scheme_Position_Pixel(7));
        }
    }
    if (ShowsThumb) Draw_Thumb();
    if (MouseCursor != nullptr) MouseCursor->Conditional_Show_Mouse();
    return true;
}

// Near the upper end the thumb is moved back to finish flush with the box. With X 10 and Width 102
// the end pixel is 110, so a thumb at 110 moves to 108 and covers 108 to 111. The second test
// keeps a very short gauge's thumb from starting before the axis.
void GaugeClass::Draw_Thumb() {
    int p = Value_To_Pixel(Value);
    int const end = Value_To_Pixel(Maximum);
    if (p + 4 > end) p = end - 2;
    if (p < Axis_Start()) p = Axis_Start();
    Draw_Box(IsWide ? TRect<int>(p, Y, 4, Height) : TRect<int>(X, p, Width, 4), BOX_RELEASED, true);
}

bool GaugeClass::Action(unsigned flags, KeyNumType& key, int modifiers) {
    if (!ShowsThumb) return false;
    Sticky_Process(flags);
    if (flags & INPUT_LEFT_PRESS) {
        int const p = Value_To_Pixel(Value);
        int m = Mouse_Along();
        // GrabOffset remembers where in the thumb the press fell, so the thumb does not jump to
        // the cursor. A press outside the thumb gives 0, and the value then goes straight to the
        // cursor.
        GrabOffset = m - p;
        if (!(GrabOffset > 0 && GrabOffset < Thumb_Pixels())) GrabOffset = 0;
        // Makes up for the one-pixel difference between the two conversions, so that grabbing the
        // thumb does not lower the value. With X 10, Width 102, Maximum 200 and Value 50, the
        // thumb is at 35; a press at 37 starts with offset 2, which reads pixel 35 as 48, and
        // offset 1 reads pixel 36 as 50 and stops.
        while (Pixel_To_Value(m - GrabOffset) < Value && GrabOffset >= 1) {
            GrabOffset--;
            m = Mouse_Along();
        }
    } else if (!((flags & INPUT_LEFT_HELD) && StuckOn == this)) {
        // A held button counts as a drag only while this gauge is the stuck gadget. Otherwise the
        // press and held bits are removed before the base class sees the flags.
        flags &= ~(INPUT_LEFT_PRESS | INPUT_LEFT_HELD);
        return ControlClass::Action(flags, key, modifiers);
    }
    if (Set_Value(Pixel_To_Value(Mouse_Along() - GrabOffset)))
        return ControlClass::Action(flags, key, modifiers);
    // The value did not change, so the base class gets no flags, and the key is cleared because
    // the gauge has used the input.
    ControlClass::Action(0, key, modifiers);
    key = KN_NONE;
    return true;
}

TriColorGaugeClass::TriColorGaugeClass(unsigned id, int x, int y, int width, int height)
    : GaugeClass(id, x, y, width, height), RedLimit(0), YellowLimit(0) {}

// A limit has to lie from 0 to Maximum - 1, so the maximum is set before the limits. A refused
// value leaves the old limit in place.
bool TriColorGaugeClass::Set_Red_Limit(int value) {
    if (value < 0 || value >= Maximum) return false;
    RedLimit = value;
    Flag_To_Redraw();
    return true;
}

bool TriColorGaugeClass::Set_Yellow_Limit(int value) {
    if (value < 0 || value >= Maximum) return false;
    YellowLimit = value;
    Flag_To_Redraw();
    return true;
}

// The end pixel is not included, so neighbouring bands can share a boundary without overlapping.
// An empty or reversed range draws nothing, which covers value 0, whose pixel lies before the
// first inner one.
void TriColorGaugeClass::Draw_Band(int from, int to, int index) {
    if (LogicalSurface == nullptr || to <= from) return;
    TRect<int> const band = IsWide ? TRect<int>(from, Y + 1, to - from, Height - 2)
                                   : TRect<int>(X + 1, from, Width - 2, to - from);
    LogicalSurface->Fill_Rect(band, Normal_Pixel(index));
}

bool TriColorGaugeClass::Draw_Me(bool forced) {
    if (!GaugeClass::Draw_Me(forced)) return false;
    if (MouseCursor != nullptr) MouseCursor->Conditional_Hide_Mouse(TRect<int>(X, Y, Width, Height));
    Draw_Box(TRect<int>(X, Y, Width, Height), IsDisabled ? BOX_RELEASED : BOX_PRESSED, true);
    int const start = Axis_Start() + 1;
    int const r = Value_To_Pixel(RedLimit), y = Value_To_Pixel(YellowLimit), c = Value_To_Pixel(Value);
    // A value equal to a limit still belongs to the lower band. With X 10, Width 102, Maximum 200,
    // limits 50 and 100 and Value 150, the bands run from 11 to 35, 35 to 60 and 60 to 85.
    if (Value <= RedLimit) {
        Draw_Band(start, c, 6);
    } else if (Value <= YellowLimit) {
        Draw_Band(start, r, 6);
        Draw_Band(r, c, 5);
    } else {
        Draw_Band(start, r, 6);
        Draw_Band(r, y, 5);
        Draw_Band(y, c, 3);
    }
    if (ShowsThumb) Draw_Thumb();
    if (MouseCursor != nullptr) MouseCursor->Conditional_Show_Mouse();
    return true;
}

SliderClass::SliderClass(unsigned id, int x, int y, int width, int height, bool scroll_bar)
    : GaugeClass(id, x, y, width, height), PlusButton(nullptr), MinusButton(nullptr), IsScrollBar(scroll_bar),
      ThumbSize(1), ThumbLength(0), ThumbStart(0) {
    if (!scroll_bar) {
        PlusButton = new ShapeButtonClass(id, Slider_Shapes("BTN-PLUS.SHP"), x + width + 2, y);
        MinusButton = new ShapeButtonClass(id, Slider_Shapes("BTN-MINS.SHP"), x - 6, y);
        for (ShapeButtonClass* button : {PlusButton, MinusButton}) {
            // The buttons share the slider's id and report to it as their peer; Peer_To_Peer turns
            // their releases into steps.
            button->Make_Peer(*this);
            button->Add(*this);
            button->Flag_To_Redraw();
        }
    }
    // The base constructor's calls to Set_Maximum and Set_Value ran GaugeClass's own versions, so
    // the thumb is first measured here, against the maximum of 255.
    Set_Thumb_Size(1);
    Recalc_Thumb();
    IsFilled = false;
}

SliderClass::~SliderClass() {
    delete PlusButton;
    delete MinusButton;
}

void SliderClass::Recalc_Thumb() {
    int const length = Axis_Length();
    if (Maximum <= 0) {
        // No values: the thumb fills the track.
        ThumbLength = length;
        ThumbStart = 0;
        return;
    }
    ThumbLength = int(double(length) * (double(ThumbSize) / double(Maximum)));
    // The thumb never gets shorter than 4 pixels, and its start is pulled back to keep it on the
    // track. With length 100, Maximum 1000, ThumbSize 1 and Value 999, the length goes from 0 to 4
    // and the start from 99 to 96.
    if (ThumbLength < 4) ThumbLength = 4;
    ThumbStart = int(double(length) * (double(Value) / double(Maximum)));
    if (ThumbStart > length - ThumbLength) ThumbStart = length - ThumbLength;
}

bool SliderClass::Set_Maximum(int value) {
    if (!GaugeClass::Set_Maximum(value)) return false;
    Recalc_Thumb();
    return true;
}

void SliderClass::Set_Thumb_Size(int value) {
    if (value > Maximum) value = Maximum;
    if (value < 1) value = 1;
    ThumbSize = value;
    Flag_To_Redraw();
    Recalc_Thumb();
}

// The thumb covers ThumbSize values from Value onwards, so the highest value is Maximum -
// ThumbSize: 90 for a maximum of 100 and a thumb of 10. A negative result is raised to 0 by the
// base class.
bool SliderClass::Set_Value(int value) {
    if (value > Maximum - ThumbSize) value = Maximum - ThumbSize;
    if (!GaugeClass::Set_Value(value)) return false;
    Recalc_Thumb();
    return true;
}

// Moves by one thumb's worth, where up means towards 0; Set_Value stops it at the ends.
void SliderClass::Bump(bool up) {
    Set_Value(up ? Value - ThumbSize : Value + ThumbSize);
}

void SliderClass::Step(bool up) {
    Set_Value(up ? Value - 1 : Value + 1);
}

void SliderClass::Draw_Thumb() {
    Draw_Box(IsWide ? TRect<int>(X + ThumbStart, Y, ThumbLength, Height)
                    : TRect<int>(X, Y + ThumbStart, Width, ThumbLength),
             BOX_RELEASED, true);
}

bool SliderClass::Draw_Me(bool forced) {
    if (!IsScrollBar) return GaugeClass::Draw_Me(forced);
    if (!ControlClass::Draw_Me(forced)) return false;
    Draw_Box(TRect<int>(X, Y, Width, Height), BOX_PRESSED, true);
    Draw_Thumb();
    return true;
}

// A press beside the thumb moves one page towards the cursor. The flags are then cleared so that
// GaugeClass::Action does not also take the press as a grab and drag the value to the cursor. A
// press on the thumb passes through unchanged and starts the drag.
bool SliderClass::Action(unsigned flags, KeyNumType& key, int modifiers) {
    if (!(flags & INPUT_LEFT_PRESS)) return GaugeClass::Action(flags, key, modifiers);
    int const m = Mouse_Along();
    int const t = Axis_Start() + ThumbStart + 1;
    if (m < t) {
        Bump(true);
        flags = 0;
    } else if (m > t + ThumbLength) {
        Bump(false);
        flags = 0;
    }
    GaugeClass::Action(flags, key, modifiers);
    key = KN_NONE;
    return true;
}

// Steps on release, so holding a button down does not repeat. Plus raises the value and minus
// lowers it.
void SliderClass::Peer_To_Peer(unsigned flags, KeyNumType&, ControlClass& whom) {
    if (!(flags & INPUT_LEFT_RELEASE)) return;
    if (&whom == PlusButton) Step(false);
    if (&whom == MinusButton) Step(true);
}
