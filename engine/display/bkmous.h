// The software mouse cursor: its picture, hot spot, position, hide count and captured state, the
// pixels saved under it, and the cursor thread that moves it between the game's frames.
#pragma once

#include <windows.h>

#include "foundation/point.h"

struct SHPStruct;
typedef struct SHPStruct ShapeSet;
class Surface;
class BSurface;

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
    virtual int Get_Mouse_X() const { return MouseX; }
    virtual int Get_Mouse_Y() const { return MouseY; }
    virtual Point2D Get_Mouse_Point() const { return Point2D{MouseX, MouseY}; }
    virtual void Set_Mouse_Point(int x, int y);
    // The cursor in a picture about to be presented, and out of it again afterwards.
    virtual void Draw_Mouse(Surface* target, bool sidebar);
    virtual void Erase_Mouse(Surface* target, bool sidebar);
    virtual void Convert_Coordinate(int& x, int& y) const;

    void Calc_Confining_Rect();
    void Get_Bounded_Position(int& x, int& y) const;
    void Process_Mouse();
    void Update_Mouse_Position(int x, int y, bool forced);
    void Low_Hide_Mouse();
    void Low_Show_Mouse();
    void Raw_Draw_Mouse(Surface* target, int dx, int dy);
    TRect<int> Matching_Rect() const;
    bool Validate_Copy_Buffer();
    void Save_Background();
    void Restore_Background();
    void Block_Mouse();
    void Unblock_Mouse();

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
    BSurface* SavedBackground;
    TRect<int> SavedRect;
    BSurface* TacticalSave;
    TRect<int> TacticalSaveRect;
    BSurface* SidebarSave;
    TRect<int> SidebarSaveRect;
};

// The thread's control record.
struct MouseThreadInfoStruct {
    volatile int StopRequest;
    volatile int Iterations;
    volatile int Ended;
    long long PeriodMs;
    volatile int Started;
};

// The one cursor, made by the start-up once the primary surface exists.
extern BKMouseClass* MouseCursor;
// The cursor the thread serves: the last one constructed, until it goes.
extern BKMouseClass* _MousePtr;
// Guards the cursor's fields and saved pixels between the cursor thread and the main thread.
extern HANDLE MouseMutex;
extern bool MouseThreadActive;
extern MouseThreadInfoStruct MouseThreadInfo;
// A pointer above the window keeps its negative y.
extern bool AllowNegativeY;
// The loader allocated MouseShapes, which the shutdown then frees.
extern bool MouseShapesAllocated;
extern void* MouseShapes;

void Start_Mouse_Thread();
void Kill_Mouse_Thread();
void Free_Mouse_Shapes();
void Process_Mouse_Unthreaded();
DWORD WINAPI Mouse_Thread(void* info);
HANDLE RB_Mouse_Mutex();
void RB_Process_Mouse_Now();
// Times out after this long; the lock is then not held and the caller skips its work.
constexpr DWORD MOUSE_MUTEX_WAIT_MS = 10000;
// Locks MouseMutex for this scope; held() says whether the cursor may be touched.
class MouseLock {
public:
    MouseLock();
    ~MouseLock();
    MouseLock(MouseLock const&) = delete;
    MouseLock& operator=(MouseLock const&) = delete;
    bool held() const { return Held; }

private:
    HANDLE Locked;
    bool Held;
};
