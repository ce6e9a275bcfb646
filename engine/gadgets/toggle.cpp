// Toggle buttons and shape buttons: the pressed look follows the pointer while the button holds
// the mouse, and a click counts only when released over the button.
#include "gadgets/toggle.h"

#include "display/bkmous.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"

// Tracks presses and clicks for toggle buttons and draws the shape buttons built on them.
// ToggleClass::Action keeps IsPressed in step with the pointer and the mouse buttons, settles IsOn
// on release, and passes the remaining flags to ControlClass::Action. ShapeButtonClass turns those
// states into a frame number when drawn. Its flashing runs on a countdown that AI lowers by one a
// call, so rates and delays are counted in AI calls.
ToggleClass::ToggleClass(unsigned id, int x, int y, int width, int height)
    : ControlClass(id, x, y, width, height, INPUT_LEFT_PRESS | INPUT_LEFT_RELEASE, true), IsPressed(false),
      IsOn(false), ToggleType(TOGGLE_PUSH) {}

void ToggleClass::Turn_On() {
    IsOn = true;
    Flag_To_Redraw();
}

void ToggleClass::Turn_Off() {
    IsOn = false;
    Flag_To_Redraw();
}

bool ToggleClass::Action(unsigned flags, KeyNumType& key, int) {
    int const mx = MouseCursor != nullptr ? MouseCursor->Get_Mouse_X() : 0;
    int const my = MouseCursor != nullptr ? MouseCursor->Get_Mouse_Y() : 0;
    // The unsigned casts test both bounds at once: a pointer one pixel left of X gives -1, which
    // becomes a huge number and fails the comparison with Width.
    bool const inside = unsigned(mx - X) < unsigned(Width) && unsigned(my - Y) < unsigned(Height);

    if (flags == 0) {
        // Redraws are flagged only when the state changes, not on each call while the pointer
        // rests.
        if (inside && !IsPressed) {
            IsPressed = true;
            Flag_To_Redraw();
        } else if (!inside && IsPressed) {
            IsPressed = false;
            Flag_To_Redraw();
        }
    }
    // Runs before the branches below strip press and release bits from the flags.
    Sticky_Process(flags);

    unsigned const presses = INPUT_LEFT_PRESS | INPUT_RIGHT_PRESS;
    unsigned const releases = INPUT_LEFT_RELEASE | INPUT_RIGHT_RELEASE;
    if ((flags & presses) != 0) {
        IsPressed = true;
        Flag_To_Redraw();
        // The press is used up here: the base class gets the flags without it and the caller's key
        // is cleared, leaving the click to the release.
        ControlClass::Action(flags & ~presses, key);
        key = KN_NONE;
        return true;
    }
    if ((flags & releases) != 0) {
        if (IsPressed) {
            if (inside) {
                // A TOGGLE_SET button stays on however often it is clicked, and a TOGGLE_PUSH one
                // never changes IsOn here.
                if (ToggleType == TOGGLE_FLIP) IsOn = !IsOn;
                if (ToggleType == TOGGLE_SET) IsOn = true;
            }
            IsPressed = false;
            Flag_To_Redraw();
        } else {
            // The pointer had left the button: a release there is no click.
            flags &= ~(presses | releases);
        }
    }
    return ControlClass::Action(flags, key);
}

ShapeButtonClass::ShapeButtonClass() : ShapeButtonClass(0, nullptr, 0, 0, 0, 0, false) {}

ShapeButtonClass::ShapeButtonClass(unsigned id, ShapeSet const* shapes, int x, int y, int width, int height,
                                   bool alpha)
    : ToggleClass(id, x, y, 0, 0), IsFlashOnState(false), FlashRate(0), FlashCountdown(0),
      ReflectsOnState(false), DrawOffset{0, 0}, DrawToSidebar(false), Drawer(NormalDrawer), IsDrawn(false),
      UseAlphaBlit(alpha), Shapes(nullptr), IsShapeOwned(false) {
    // Set_Shape reads Shapes and IsShapeOwned to see whether an old set must go, so both have to
    // be initialised before this call.
    Set_Shape(shapes, width, height);
}

ShapeButtonClass::~ShapeButtonClass() {
    ClearShape();
}

void ShapeButtonClass::Free_Shapes() {
    // An owned set is released as a char array, so only a set allocated that way may be marked as
    // owned.
    delete[] reinterpret_cast<char const*>(Shapes);
    Shapes = nullptr;
    IsShapeOwned = false;
    Width = 0;
    Height = 0;
}

// A set the button owned is freed first, and the button owns the new one only when told so.
void ShapeButtonClass::Set_Shape(ShapeSet const* shapes, int width, int height) {
    // Must precede the assignments below, since Free_Shapes also clears the pointer and the size.
    if (IsShapeOwned && Shapes != nullptr) Free_Shapes();
    IsShapeOwned = false;
    Shapes = shapes;
    Width = shapes != nullptr ? shapes->Width : 0;
    Height = shapes != nullptr ? shapes->Height : 0;
    // A size other than 0 overrides the set's own.
    if (width != 0) Width = width;
    if (height != 0) Height = height;
}

void ShapeButtonClass::ClearShape() {
    // A set that is not owned stays in place, pointer and size included.
    if (IsShapeOwned && Shapes != nullptr) Free_Shapes();
}

// Disabled wins with frame 2. A button reflecting its on state shows 0 or 1, and 3 or 4 in the lit
// flash phase; any other shows 1 while pressed.
int ShapeButtonClass::Frame() const {
    if (IsDisabled) return 2;
    if (ReflectsOnState) return (IsOn ? 1 : 0) + (IsFlashOnState ? 3 : 0);
    return IsPressed ? 1 : 0;
}

bool ShapeButtonClass::Draw_Me(bool forced) {
    if (!ControlClass::Draw_Me(forced) || Shapes == nullptr) return false;
    Surface* const target = DrawToSidebar ? static_cast<Surface*>(SidebarSurface) : LogicalSurface;
    if (target != nullptr && Drawer != nullptr) {
#if TV2_EDITION_QM
        TRect<int> const clip = target->Get_Rect();
#else
        TRect<int> const clip = VisibleRect;
#endif
        Draw_Shape(*target, *Drawer, Shapes, Frame(), Point2D{X + DrawOffset.X, Y + DrawOffset.Y}, clip,
                   UseAlphaBlit ? SHAPE_FLAG_ALPHA : SHAPE_FLAG_NORMAL, nullptr, 0, ZGRADIENT_0, 1000);
    }
    IsDrawn = true;
    return true;
}

bool ShapeButtonClass::StartFlashing(int rate, int delay, bool phase) {
    // A button already flashing keeps its timing and phase.
    if (IsFlashing()) return false;
    FlashRate = rate;
    // The delay stretches only the first phase: rate 10 and delay 5 flip on the 15th AI call, then
    // on every 10th.
    FlashCountdown = rate + delay;
    IsFlashOnState = phase;
    return true;
}

bool ShapeButtonClass::StopFlashing() {
    if (!IsFlashing()) return false;
    IsFlashOnState = false;
    FlashRate = 0;
    FlashCountdown = 0;
    return true;
}

bool ShapeButtonClass::AI() {
    if (IsDisabled && IsFlashing()) {
        StopFlashing();
        return true;
    }
    // Zero means no countdown is running; testing it first keeps the decrement from going below
    // zero.
    if (FlashCountdown != 0 && --FlashCountdown == 0) {
        IsFlashOnState = !IsFlashOnState;
        FlashCountdown = FlashRate;
        return true;
    }
    return false;
}
