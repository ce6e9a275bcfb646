// The two-state button that follows the pointer while it is held, and the shape button drawn
// from the frames of a shape set, which can flash.
#pragma once

#include "files/shpref.h"
#include "foundation/point.h"
#include "gadgets/gadget.h"

class ConvertClass;

class ToggleClass : public ControlClass {
public:
    // A sticky control that listens to left presses and releases.
    ToggleClass(unsigned id, int x, int y, int width, int height);

    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
    void Turn_On();
    void Turn_Off();

    enum { TOGGLE_PUSH = 0, TOGGLE_FLIP = 1, TOGGLE_SET = 2 };

    bool IsPressed;
    bool IsOn;
    int ToggleType;
};

class ShapeButtonClass : public ToggleClass {
public:
    ShapeButtonClass();
    // The size comes from the set's header unless width or height is given (not 0).
    ShapeButtonClass(unsigned id, ShapeSet const* shapes, int x, int y, int width = 0, int height = 0,
                     bool alpha = false);
    ~ShapeButtonClass() override;
    ShapeButtonClass(ShapeButtonClass const&) = delete;
    ShapeButtonClass& operator=(ShapeButtonClass const&) = delete;

    bool Draw_Me(bool forced) override;
    virtual void Set_Shape(ShapeSet const* shapes, int width = 0, int height = 0);

    // The button frees the set from now on (it was loaded for it).
    void SetLoadedStatus(bool owned) { IsShapeOwned = owned; }
    void ClearShape();
    bool StartFlashing(int rate, int delay, bool phase);
    bool StopFlashing();
    bool IsFlashing() const { return FlashRate != 0; }
    bool IsFlashOn() const { return IsFlashOnState; }
    // Once a frame: true when the button must be drawn again.
    bool AI();
    // The frame Draw_Me shows now.
    int Frame() const;

    bool IsFlashOnState;
    int FlashRate;
    int FlashCountdown;
    bool ReflectsOnState;
    Point2D DrawOffset;
    bool DrawToSidebar;
    ConvertClass* Drawer;
    bool IsDrawn;
    bool UseAlphaBlit;
    ShapeSet const* Shapes;
    bool IsShapeOwned;

private:
    void Free_Shapes();
};
