// The map's cursor: which kind shows, its animation, and its normal and small frames.
#include "display/mouse.h"

#include "display/bkmous.h"
#include "files/shpref.h"

// Shared by the override, which restarts the countdown for the new kind, and AI, which rearms it
// after each frame step.
CDTimerClass<SystemTimerClass> MouseClass::Timer;
bool MouseClass::Startup = false;

namespace {

// Any kind outside the table falls back to row 0, so the lookups below accept unchecked numbers
// such as -1.
MouseTypeControl const& Row(int mouse) {
    if (mouse < 0 || mouse >= MOUSE_COUNT) mouse = 0;
    return MouseClass::MouseControl[mouse];
}

// For a size of 55, the middle code gives 27 and the end code gives 55.
int Hotspot_Value(int code, int size) {
    if (code == MOUSE_HOTSPOT_END) return size;
    if (code == MOUSE_HOTSPOT_MIDDLE) return size / 2;
    return 0;
}

int Animation_Count(MouseTypeControl const& row, bool small) {
#if TV2_EDITION_QM
    if (small) return row.SmallFrameCount;
#else
    (void)small;
#endif
    return row.FrameCount;
}

void Show_Frame(int mouse, int frame) {
    // Without a cursor object nothing is drawn, yet callers still update their own state.
    if (MouseCursor != nullptr)
        MouseCursor->Set_Cursor(MouseClass::Get_Mouse_Hotspot(mouse),
                                static_cast<ShapeSet const*>(MouseShapes), frame);
}

} // namespace

// The cursor shapes are loaded by the start-up before the layers' one-time set-up runs.
void MouseClass::One_Time() {
    ScrollClass::One_Time();
}

void MouseClass::Init_Clear() {
    ScrollClass::Init_Clear();
    // Only the fields change here; no frame is shown.
    IsSmall = false;
    DefaultShape = 0;
}

void MouseClass::AI(int& key, int x, int y) {
    MouseTypeControl const& row = Row(CurrentShape);
    if (row.FrameRate != 0 && Timer.Value() == 0) {
        int const count = Animation_Count(row, IsSmall);
        ++ShapeFrame;
        // With 4 frames, offset 3 steps to 4 and wraps to 0. A count of 0 skips the division.
        if (count != 0) ShapeFrame %= count;
        Timer = row.FrameRate;
        Show_Frame(CurrentShape, Get_Mouse_Current_Frame(CurrentShape, IsSmall));
    }
    ScrollClass::AI(key, x, y);
}

void MouseClass::Set_Default_Mouse(int mouse, bool small) {
    DefaultShape = mouse;
    Override_Mouse_Shape(mouse, small);
}

bool MouseClass::Override_Mouse_Shape(int mouse, bool small) {
    MouseTypeControl const& row = Row(mouse);
    // Dropped before the comparison below, so repeating a small request for a kind without a small
    // variant still counts as a repeat.
    if (row.SmallFrame == -1) small = false;
    // Refusing a repeat keeps its animation running instead of restarting it at frame 0. Before
    // the first override, even missing shapes don't stop the state from being set.
    if (Startup && (MouseShapes == nullptr || (mouse == CurrentShape && small == IsSmall))) return false;
    Startup = true;
    Timer = row.FrameRate;
    ShapeFrame = 0;
    Show_Frame(mouse, Get_Mouse_Start_Frame(mouse, small));
    CurrentShape = mouse;
    IsSmall = small;
    return true;
}

void MouseClass::Revert_Mouse_Shape() {
    Override_Mouse_Shape(DefaultShape, false);
}

void MouseClass::Mouse_Small(bool small) {
    if (IsSmall == small) return;
    IsSmall = small;
    // The animation offset carries over, so a size change doesn't restart the cycle.
    Show_Frame(CurrentShape, Get_Mouse_Current_Frame(CurrentShape, small));
}

int MouseClass::Get_Mouse_Start_Frame(int mouse) {
    return Row(mouse).StartFrame;
}

int MouseClass::Get_Mouse_Start_Frame(int mouse, bool small) {
    MouseTypeControl const& row = Row(mouse);
    return small && row.SmallFrame != -1 ? row.SmallFrame : row.StartFrame;
}

int MouseClass::Get_Mouse_Current_Frame(int mouse, bool small) const {
    // A start frame of 10 with ShapeFrame at 3 gives 13.
    return Get_Mouse_Start_Frame(mouse, small) + ShapeFrame;
}

int MouseClass::Get_Mouse_Frame_Count(int mouse) {
    return Row(mouse).FrameCount;
}

Point2D MouseClass::Get_Mouse_Hotspot(int mouse) {
    ShapeSet const* shapes = static_cast<ShapeSet const*>(MouseShapes);
    // Without shape data both sizes are 0, which puts every hot spot at the top left corner.
    ShapeSet const* data = shapes != nullptr ? shapes->GetData() : nullptr;
    int const width = data != nullptr ? data->Width : 0;
    int const height = data != nullptr ? data->Height : 0;
    MouseTypeControl const& row = Row(mouse);
    return Point2D{Hotspot_Value(row.X, width), Hotspot_Value(row.Y, height)};
}
