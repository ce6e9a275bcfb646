// The software mouse cursor: its picture, hot spot, position, hide count and captured state, and
// the cursor thread's start and stop.
#pragma once

#include <windows.h>

#include "foundation/point.h"

struct SHPStruct;
typedef struct SHPStruct ShapeSet;
class Surface;

class BKMouseClass {
public:
    BKMouseClass(Surface* screen, HWND window);
    virtual ~BKMouseClass();
    BKMouseClass(BKMouseClass const&) = delete;
    BKMouseClass& operator=(BKMouseClass const&) = delete;

    virtual void Set_Cursor(Point2D const& hot_spot, ShapeSet const* shapes, int frame);
    virtual bool Is_Hidden() const;
    virtual void Hide_Mouse();
    virtual void Show_Mouse();
    virtual void Release_Mouse();
    virtual void Capture_Mouse();
    virtual bool Is_Captured() const;
    virtual void Conditional_Hide_Mouse(TRect<int> rect);
    virtual void Conditional_Show_Mouse();
    virtual int Get_Mouse_State() const;

    void Calc_Confining_Rect();
    void Convert_Coordinate(int& x, int& y) const;

    ShapeSet const* CursorShapes;
    int CursorFrame;
    // Hide count: 0 shown, negative hidden, never above 0.
    int MouseState;
    bool IsCaptured;
    int DrawX;
    int DrawY;
    int MouseX;
    int MouseY;
    Surface* ScreenSurface;
    HWND Window;
    TRect<int> ConfiningRect;
    Point2D HotSpot;
};

// The one cursor, made by the start-up once the primary surface exists.
extern BKMouseClass* MouseCursor;
// The loader allocated MouseShapes, which the shutdown then frees.
extern bool MouseShapesAllocated;
extern void* MouseShapes;

void Start_Mouse_Thread();
void Kill_Mouse_Thread();
void Free_Mouse_Shapes();
