// The software cursor. The cursor thread moves it on the screen surface every 16 ms; the main
// thread draws it into the composed pictures before they are presented. Both go through
// MouseMutex, and an operation that cannot get it within 10 s is skipped rather than done
// unlocked, since the saved pixels would otherwise be torn between the two threads.
#include "display/bkmous.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/startup.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/zbuffer.h"
#include "input/recorder.h"
#include "winport/native/debug_output.h"

// Draws a cursor by saving the pixels beneath it, painting the frame and later putting the pixels
// back. A step, run by the thread or by hand, goes through Process_Mouse to Update_Mouse_Position,
// which erases at the old place, moves the draw position, then saves and paints at the new one.
// Draw_Mouse and Erase_Mouse do the same on composed pictures, with a save buffer each for the
// tactical view and the sidebar. SavedRect ties the two together: it records where the cursor was
// last placed, in client coordinates. MouseState and IsCaptured decide whether this cursor, the
// Windows one or none is seen.
BKMouseClass* MouseCursor = nullptr;
// The instance that the thread and the free functions step. The constructor sets it and the
// destructor clears it, both inside a MouseLock.
BKMouseClass* _MousePtr = nullptr;
HANDLE MouseMutex = nullptr;
bool MouseThreadActive = false;
MouseThreadInfoStruct MouseThreadInfo{};
bool AllowNegativeY = false;
bool MouseShapesAllocated = false;
void* MouseShapes = nullptr;

namespace {

HANDLE MouseThread = nullptr;
DWORD MouseThreadID = 0;
// A position met while the surface could not take the cursor is drawn on the next step.
bool forced = false;

// In the QM edition nothing is printed: the casts and the comma fold merely mark the parameters as
// used. Callers still evaluate their arguments in both editions.
template <class... Args> void Mouse_Debug(char const* format, Args... args) {
#if !TV2_EDITION_QM
    DebugString(format, args...);
#else
    (void)format;
    ((void)args, ...);
#endif
}

// Gives 0 for a missing set or missing data, which Validate_Copy_Buffer takes as a size it cannot
// make a buffer for.
int Shape_Width(ShapeSet const* shapes) {
    ShapeSet const* data = shapes != nullptr ? shapes->GetData() : nullptr;
    return data != nullptr ? data->Width : 0;
}

int Shape_Height(ShapeSet const* shapes) {
    ShapeSet const* data = shapes != nullptr ? shapes->GetData() : nullptr;
    return data != nullptr ? data->Height : 0;
}

bool Is_Empty(TRect<int> const& rect) {
    return rect.Width <= 0 || rect.Height <= 0;
}

// Compares the size with the room left instead of adding position and size, so a large width
// cannot overflow the sum. In an area 640 wide from 0, a width of 32 fits at X 600 (40 left) but
// not at 620 (20 left). Touching the edge counts as inside.
bool Inside(TRect<int> const& rect, TRect<int> const& area) {
    return rect.X >= area.X && rect.Y >= area.Y && rect.Width <= area.Width - (rect.X - area.X) &&
           rect.Height <= area.Height - (rect.Y - area.Y);
}

// One row as a move: a cursor's row of 16 to 64 bytes in pieces of 16, all read before any is
// written (the last pieces may overlap the first), without a call per row.
void Move_Row(unsigned char* out, unsigned char const* in, size_t bytes) {
    // Outside this range the four pieces do not work: below 16 bytes the last one would start
    // before the row, and above 64 they would leave a gap.
    if (bytes < 16 || bytes > 64) {
        std::memmove(out, in, bytes);
        return;
    }
    unsigned char a[16], b[16], c[16], d[16];
    // The offsets make four pieces cover any length in the range. A row of 40 bytes uses 0, 16, 8
    // and 24, one of 64 uses 0, 16, 32 and 48, and one of 20 uses 0, 4, 0 and 4.
    size_t const second = bytes >= 32 ? 16 : bytes - 16;
    size_t const third = bytes >= 32 ? bytes - 32 : 0;
    std::memcpy(a, in, 16);
    std::memcpy(b, in + second, 16);
    std::memcpy(c, in + third, 16);
    std::memcpy(d, in + bytes - 16, 16);
    std::memcpy(out, a, 16);
    std::memcpy(out + second, b, 16);
    std::memcpy(out + third, c, 16);
    std::memcpy(out + bytes - 16, d, 16);
}

// Copies `rect` of `from` (its own coordinates) to `to` at `at`; the copy is clipped to both.
// Between two memory surfaces with nothing to clip, the rows are moved here: the cursor does this
// three times a step, and the general blit's clipping costs more than the copy.
void Copy_Pixels(Surface& to, Point2D at, Surface& from, TRect<int> const& rect) {
    TRect<int> const place{at.X, at.Y, rect.Width, rect.Height};
    int const bytes = to.Bytes_Per_Pixel();
    // The direct path needs two different memory surfaces with equal pixel size and both
    // rectangles fully inside. Anything else falls through to the blit at the end.
    if (&to != &from && !to.Is_Direct_Draw() && !from.Is_Direct_Draw() && from.Bytes_Per_Pixel() == bytes &&
        !Is_Empty(rect) && Inside(place, to.Get_Rect()) && Inside(rect, from.Get_Rect())) {
        auto* out = static_cast<unsigned char*>(to.Lock(at));
        if (out == nullptr) return;
        auto const* in = static_cast<unsigned char const*>(from.Lock(Point2D{rect.X, rect.Y}));
        // If the source cannot be locked, the copy is dropped, but the target is already locked
        // and still has to be unlocked below.
        if (in != nullptr) {
            int const out_pitch = to.Stride(), in_pitch = from.Stride();
            size_t const row = size_t(rect.Width) * size_t(bytes);
            // Each side advances by its own stride, as the two surfaces may differ in width.
            for (int y = 0; y < rect.Height; ++y, out += out_pitch, in += in_pitch) Move_Row(out, in, row);
            from.Unlock();
        }
        to.Unlock();
        return;
    }
    to.Blit_From(place, from, rect, false, false);
}

bool Has_Ring(ZBuffer const* ring) {
    return ring != nullptr && ring->StoreStart != nullptr && ring->StoreSize > 0;
}

// A 16-bit target's frame through the drawer's row blitter when the frame lies inside its window,
// the window inside the surface and no depth or alpha ring is set: where the general blit ends,
// without its clipping. False leaves the frame to the general blit.
bool Draw_Unclipped(Surface& target, unsigned char const* pixels, int width, int height, Point2D point,
                    TRect<int> const& clip) {
    if (target.Bytes_Per_Pixel() != 2 || Has_Ring(DepthBuffer) || Has_Ring(AlphaBuffer)) return false;
    // The point is relative to the window, so the frame is tested against a rectangle of the
    // window's size at 0,0, while the window itself is tested against the surface.
    if (!Inside(clip, target.Get_Rect()) ||
        !Inside(TRect<int>{point.X, point.Y, width, height}, TRect<int>{0, 0, clip.Width, clip.Height}))
        return false;
    MouseDrawer->CurrentRemap = nullptr;
    Blitter* const blitter = MouseDrawer->Blitter_From_Flags(SHAPE_FLAG_NORMAL);
    if (blitter == nullptr || blitter->Copy_Bytes() != 0) return false;
    int const x = clip.X + point.X, y = clip.Y + point.Y;
    void* const out = target.Lock(Point2D{x, y});
    if (out == nullptr) return false;
    // The pixels from the starting column to the surface's right edge: 100 for x 700 on a surface
    // 800 wide. The global is set for this one call and put back to 0 afterwards.
    BlitRowPixels = target.Get_Width() - x;
    bool const drawn = blitter->Blit_Rows(out, target.Stride(), pixels, width, height, width);
    BlitRowPixels = 0;
    target.Unlock();
    return drawn;
}

// Asks the thread to end, waits for its Ended mark and then for the thread itself before closing
// the handle. This also works if the thread has not yet run, since it then skips its loop and sets
// the mark. Do not call it while holding MouseMutex: the thread would sit in its own lock until
// the wait times out before it sees the request.
void Stop_Thread() {
    MouseThreadInfo.StopRequest = 1;
    while (!MouseThreadInfo.Ended) Sleep(0);
    WaitForSingleObject(MouseThread, 5000);
    CloseHandle(MouseThread);
    MouseThread = nullptr;
    MouseThreadActive = false;
}

// Where the sidebar's picture begins on the screen.
int Sidebar_Left() {
    return TacticalRect.X + TacticalRect.Width;
}

} // namespace

// Keeps its own copy of the handle, so the destructor releases the mutex that was taken here. A
// Win32 mutex can be taken again by the thread that owns it, which is why Process_Mouse,
// Update_Mouse_Position and the Low_ methods may each hold a lock inside the other's. With no
// mutex the lock counts as held.
MouseLock::MouseLock() : Locked(MouseMutex), Held(true) {
    // Before the mutex exists there is no cursor thread to race with.
    if (Locked == nullptr) return;
    if (WaitForSingleObject(Locked, MOUSE_MUTEX_WAIT_MS) != WAIT_OBJECT_0) {
        Mouse_Debug("Warning: Probable deadlock occurred on MouseMutex. %s, line %d\n", "bkmous", 1277);
        Held = false;
    }
}

MouseLock::~MouseLock() {
    // Gives back just what this lock took: after a timed-out wait, or without a mutex, there is
    // nothing to release.
    if (Locked != nullptr && Held) ReleaseMutex(Locked);
}

// MouseState starts at -1, so the cursor is hidden until a first Show_Mouse. The hot spot stays at
// the middle of the client area until Set_Cursor replaces it.
BKMouseClass::BKMouseClass(Surface* screen, HWND window)
    : CursorShapes(nullptr), CursorFrame(0), MouseState(-1), IsCaptured(false), DrawX(0), DrawY(0), MouseX(0),
      MouseY(0), ScreenSurface(screen), Window(window), ConfiningRect{}, HotSpot{},
      SavedBackground(nullptr), SavedRect{}, TacticalSave(nullptr), TacticalSaveRect{},
      SidebarSave(nullptr), SidebarSaveRect{} {
    {
        MouseLock lock;
        Calc_Confining_Rect();
        HotSpot = {ConfiningRect.Width / 2, ConfiningRect.Height / 2};
        // Published last and under the lock, so that the thread does not step an object whose
        // rectangle is still unset.
        _MousePtr = this;
    }
    // Windows keeps a display counter and not a flag. This takes one off it, whereas the loops
    // further down push it until its sign changes.
    ShowCursor(FALSE);
}

// Clearing the pointer under the lock lets a running step finish first; later steps find null, so
// the buffers can be deleted outside the lock. A newer instance that has already taken over the
// pointer is left in place.
BKMouseClass::~BKMouseClass() {
    {
        MouseLock lock;
        if (_MousePtr == this) _MousePtr = nullptr;
    }
    delete SavedBackground;
    delete TacticalSave;
    delete SidebarSave;
}

// Turns both client corners into screen coordinates. The right and bottom edges lie one past the
// last pixel, so plain differences give the size: a client of 800 by 600 at 100,50 becomes {100,
// 50, 800, 600}. It takes no lock itself; the constructor calls it while holding one.
void BKMouseClass::Calc_Confining_Rect() {
    RECT client{};
    GetClientRect(Window, &client);
    POINT top_left{client.left, client.top};
    POINT bottom_right{client.right, client.bottom};
    ClientToScreen(Window, &top_left);
    ClientToScreen(Window, &bottom_right);
    ConfiningRect = {top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y};
    Mouse_Debug("Calc_Confining_Rect(%d,%d,%d,%d)\n", ConfiningRect.X, ConfiningRect.Y, ConfiningRect.Width,
                ConfiningRect.Height);
}

void BKMouseClass::Set_Cursor(Point2D const& hot_spot, ShapeSet const* shapes, int frame) {
    if (shapes == nullptr) return;
    // While not captured, none of this cursor's pixels are on the screen, so the fields can change
    // without a redraw.
    if (!IsCaptured) {
        CursorShapes = shapes;
        CursorFrame = frame;
        HotSpot = hot_spot;
        return;
    }
    MouseLock lock;
    if (!lock.held()) return;
    // The old frame must be erased first: Low_Show_Mouse saves a new background and rectangle,
    // after which the old pixels could not be put back.
    if (!Is_Hidden()) Low_Hide_Mouse();
    CursorShapes = shapes;
    CursorFrame = frame;
    HotSpot = hot_spot;
    if (!Is_Hidden()) Low_Show_Mouse();
}

bool BKMouseClass::Is_Hidden() const {
    return MouseState < 0;
}

// Hides nest. From 0, two calls lead to -2 and two Show_Mouse calls are needed to get back to 0.
// Only the step from 0 to -1 touches the screen; deeper calls just count.
void BKMouseClass::Hide_Mouse() {
    MouseLock lock;
    if (!lock.held()) return;
    if (MouseState == 0) {
        if (IsCaptured) {
            Low_Hide_Mouse();
        } else {
            // ShowCursor returns the new counter, and Windows hides its cursor once that is below
            // 0.
            while (ShowCursor(FALSE) >= 0) {
            }
        }
    }
    --MouseState;
}

void BKMouseClass::Show_Mouse() {
    if (MouseState == 0) return;
    MouseLock lock;
    if (!lock.held()) return;
    if (++MouseState == 0) {
        if (IsCaptured) {
            Low_Show_Mouse();
        } else {
            while (ShowCursor(TRUE) < 0) {
            }
        }
    }
    // The test at the top runs before the lock, so another thread may have reached 0 in between.
    // The increment would then give 1, and this brings it back to 0.
    if (MouseState > 0) MouseState = 0;
}

void BKMouseClass::Capture_Mouse() {
    if (IsCaptured) return;
    Mouse_Debug("Capture_Mouse()\n");
    MouseLock lock;
    if (!lock.held()) return;
    // From here on hiding and showing go to this cursor instead of the Windows one. If it is not
    // hidden now, it is drawn at once.
    IsCaptured = true;
    if (!Is_Hidden()) Low_Show_Mouse();
    ShowCursor(FALSE);
}

void BKMouseClass::Release_Mouse() {
    if (!IsCaptured) return;
    Mouse_Debug("Release_Mouse()\n");
    MouseLock lock;
    if (!lock.held()) return;
    IsCaptured = false;
    // A hidden cursor needs no work here: with IsCaptured false, the Show_Mouse that reaches 0
    // brings up the Windows cursor.
    if (!Is_Hidden()) {
        Low_Hide_Mouse();
        while (ShowCursor(TRUE) < 0) {
        }
    }
}

bool BKMouseClass::Is_Captured() const {
    return IsCaptured;
}

// The rectangle is ignored: the cursor is hidden wherever it stands, so each call must be matched
// by a Conditional_Show_Mouse.
void BKMouseClass::Conditional_Hide_Mouse(TRect<int>) {
    Hide_Mouse();
}

void BKMouseClass::Conditional_Show_Mouse() {
    Show_Mouse();
}

int BKMouseClass::Get_Mouse_State() const {
    return MouseState;
}

// Stores the position without drawing. Process_Mouse uses it when the input record mode is not 0;
// in mode 0 it is overwritten by the real one.
void BKMouseClass::Set_Mouse_Point(int x, int y) {
    MouseX = x;
    MouseY = y;
}

// Goes from screen to client coordinates and clamps to the client area. With the area at 100,50
// and 800 by 600 in size, the point 950,40 becomes 850,-10 and then 799,0. With AllowNegativeY
// set, the -10 stays.
void BKMouseClass::Convert_Coordinate(int& x, int& y) const {
    x -= ConfiningRect.X;
    y -= ConfiningRect.Y;
    if (x < 0) x = 0;
    if (y < 0 && !AllowNegativeY) y = 0;
    if (x >= ConfiningRect.Width) x = ConfiningRect.Width - 1;
    if (y >= ConfiningRect.Height) y = ConfiningRect.Height - 1;
}

void BKMouseClass::Get_Bounded_Position(int& x, int& y) const {
    // Zeroed first, so if GetCursorPos fails the screen origin is converted and not a random
    // value.
    POINT point{};
    GetCursorPos(&point);
    x = point.x;
    y = point.y;
    Convert_Coordinate(x, y);
}

void BKMouseClass::Process_Mouse() {
    if (ScreenSurface == nullptr) return;
    MouseLock lock;
    if (!lock.held()) return;
    if (Get_Input_Record_Mode() == 0) Get_Bounded_Position(MouseX, MouseY);
    if (ScreenSurface->entry_64(Point2D{MouseX, MouseY}) || forced) {
        Update_Mouse_Position(MouseX, MouseY, forced);
        forced = false;
    } else {
        // The draw position moves on without any drawing. The next step might then see no change
        // and return early, so forced makes it redraw, and it does so whatever the surface answers
        // then.
        DrawX = MouseX;
        DrawY = MouseY;
        forced = true;
    }
}

void BKMouseClass::Update_Mouse_Position(int x, int y, bool force) {
    MouseLock lock;
    if (!lock.held()) return;
    if (x == DrawX && y == DrawY && !force) return;
    // Worked out once, so the erase and the redraw are either both done or both skipped. Without
    // focus, or while hidden or not captured, just the position is updated.
    bool const drawn = IsCaptured && !Is_Hidden() && GameInFocus;
    // Must come before the redraw, which would otherwise save the old cursor's pixels as
    // background.
    if (drawn) Low_Hide_Mouse();
    DrawX = x;
    DrawY = y;
    if (drawn) Low_Show_Mouse();
}

// Places the current frame so that the hot spot lies on the draw position. Drawn at 100,80 with a
// 20 by 24 frame offset by 2,3 and a hot spot of 5,5, it gives {97, 78, 20, 24}. Missing shapes or
// a frame out of range give an empty rectangle, which the drawing and restoring code skips.
TRect<int> BKMouseClass::Matching_Rect() const {
    if (CursorShapes == nullptr) return TRect<int>{};
    ShapeSet const* data = CursorShapes->GetData();
    if (data == nullptr || CursorFrame < 0 || CursorFrame >= data->Frames) return TRect<int>{};
    TRect<int> const frame = data->GetFrameBounds(CursorFrame);
    return TRect<int>{DrawX + frame.X - HotSpot.X, DrawY + frame.Y - HotSpot.Y, frame.Width, frame.Height};
}

// Sizes the three buffers for the whole shape, not just the current frame, so a change of frame
// needs no new buffer. One that is too small is replaced and a larger one is kept. Call it with
// the lock held, as it may delete a buffer the other thread copies from.
bool BKMouseClass::Validate_Copy_Buffer() {
    if (CursorShapes == nullptr) return false;
    int const width = Shape_Width(CursorShapes);
    int const height = Shape_Height(CursorShapes);
    for (BSurface** buffer : {&SavedBackground, &TacticalSave, &SidebarSave}) {
        if (*buffer != nullptr && ((*buffer)->Get_Width() < width || (*buffer)->Get_Height() < height)) {
            delete *buffer;
            *buffer = nullptr;
        }
        if (*buffer == nullptr && ScreenSurface != nullptr && width > 0 && height > 0)
            *buffer = new BSurface(width, height, ScreenSurface->Bytes_Per_Pixel());
    }
    return SavedBackground != nullptr && TacticalSave != nullptr && SidebarSave != nullptr;
}

void BKMouseClass::Save_Background() {
    if (!Validate_Copy_Buffer() || ScreenSurface == nullptr) return;
    // Kept for the erase, which has to work where the cursor was drawn even after DrawX and DrawY
    // have moved.
    SavedRect = Matching_Rect();
    // SavedRect is in client coordinates, but the screen surface is addressed from its own corner:
    // 97,78 in a client area at 100,50 is read from 197,128.
    TRect<int> const from{SavedRect.X + ConfiningRect.X, SavedRect.Y + ConfiningRect.Y, SavedRect.Width,
                          SavedRect.Height};
    Copy_Pixels(*SavedBackground, Point2D{0, 0}, *ScreenSurface, from);
}

void BKMouseClass::Restore_Background() {
    if (Is_Empty(SavedRect) || ScreenSurface == nullptr || SavedBackground == nullptr) return;
    Copy_Pixels(*ScreenSurface, Point2D{SavedRect.X + ConfiningRect.X, SavedRect.Y + ConfiningRect.Y},
                *SavedBackground, TRect<int>{0, 0, SavedRect.Width, SavedRect.Height});
}

void BKMouseClass::Low_Show_Mouse() {
    MouseLock lock;
    if (!lock.held()) return;
    if (!Validate_Copy_Buffer() || ScreenSurface == nullptr) return;
    // Saving comes before drawing; it also sets the SavedRect that Raw_Draw_Mouse draws by.
    Save_Background();
    Raw_Draw_Mouse(ScreenSurface, 0, 0);
}

void BKMouseClass::Low_Hide_Mouse() {
    MouseLock lock;
    if (!lock.held()) return;
    Restore_Background();
}

// Draws at SavedRect, shifted by dx and dy, and not at a freshly computed place, so the picture
// covers exactly what was saved. It takes no lock: Low_Show_Mouse and Draw_Mouse call it while
// holding one.
void BKMouseClass::Raw_Draw_Mouse(Surface* target, int dx, int dy) {
    if (target == nullptr || CursorShapes == nullptr || MouseDrawer == nullptr) return;
    ShapeSet const* data = CursorShapes->GetData();
    if (data == nullptr || CursorFrame < 0 || CursorFrame >= data->Frames) return;
    unsigned char const* pixels = data->GetPixels(CursorFrame);
    // A packed frame's bytes are not a block of its rectangle's size.
    if (pixels == nullptr || data->HasCompression(CursorFrame) || Is_Empty(SavedRect)) return;
    // The point is taken within the clipping window: on the screen, the client area.
    Point2D const point{SavedRect.X + dx, SavedRect.Y + dy};
    TRect<int> const clip = target == ScreenSurface ? ConfiningRect : target->Get_Rect();
    if (Draw_Unclipped(*target, pixels, SavedRect.Width, SavedRect.Height, point, clip)) return;
    // Wraps the frame's bytes as a surface of one byte per pixel without copying them. The cast is
    // there for the constructor's parameter; the block serves as the source of the blit.
    BSurface block(SavedRect.Width, SavedRect.Height, 1, const_cast<unsigned char*>(pixels));
    Blit_Block(*target, *MouseDrawer, block, TRect<int>{0, 0, SavedRect.Width, SavedRect.Height}, point,
               clip);
}

// Saves what lies under the cursor in a composed picture, refreshes the screen's saved background
// from it and draws the cursor in. Erase_Mouse with the same sidebar flag undoes the drawing.
void BKMouseClass::Draw_Mouse(Surface* target, bool sidebar) {
    if (Is_Hidden() || !IsCaptured || target == nullptr || target == ScreenSurface) return;
    BSurface* buffer = sidebar ? SidebarSave : TacticalSave;
    TRect<int>& rect = sidebar ? SidebarSaveRect : TacticalSaveRect;
    int offset = 0;
    if (sidebar) {
        // The sidebar's surface begins at its own 0, so its screen position is taken off: with the
        // sidebar starting at 632, a cursor at 700 lands at 68.
        if (Options.SidebarOnRight) offset = -Sidebar_Left();
    } else if (!Options.SidebarOnRight) {
        int const side = SidebarSurface != nullptr ? SidebarSurface->Get_Width() : 0;
        // With the sidebar on the left, a target narrower than the visible area is shifted by the
        // difference, up to the sidebar's width. For 800 visible, a target of 632 and a sidebar of
        // 168, the offset is -168; a target of 800 gives 0.
        offset = target->Get_Width() - VisibleRect.Width;
        if (offset < -side) offset = -side;
    }
    if (buffer == nullptr || SavedBackground == nullptr) {
        // An empty rectangle tells Erase_Mouse that nothing was drawn.
        rect.Width = 0;
        return;
    }
    MouseLock lock;
    if (!lock.held()) return;
    rect = TRect<int>{SavedRect.X + offset, SavedRect.Y, SavedRect.Width, SavedRect.Height};
    Copy_Pixels(*buffer, Point2D{0, 0}, *target, rect);
    // The thread's next erase puts back the picture just composed, not the one it replaces.
    if (sidebar && rect.X < 0 && rect.X > -rect.Width) {
        Copy_Pixels(*SavedBackground, Point2D{-rect.X, 0}, *target,
                    TRect<int>{0, rect.Y, rect.Width + rect.X, rect.Height});
    } else {
        Copy_Pixels(*SavedBackground, Point2D{0, 0}, *target, rect);
    }
    Raw_Draw_Mouse(target, offset, 0);
}

void BKMouseClass::Erase_Mouse(Surface* target, bool sidebar) {
    if (Is_Hidden() || !IsCaptured || target == nullptr || target == ScreenSurface) return;
    if (TacticalSave == nullptr || SidebarSave == nullptr) return;
    BSurface* buffer = sidebar ? SidebarSave : TacticalSave;
    TRect<int> const& rect = sidebar ? SidebarSaveRect : TacticalSaveRect;
    MouseLock lock;
    if (!lock.held() || Is_Empty(rect)) return;
    Copy_Pixels(*target, Point2D{rect.X, rect.Y}, *buffer, TRect<int>{0, 0, rect.Width, rect.Height});
}

// Holds the thread's steps off until Unblock_Mouse. A Win32 mutex belongs to the thread that took
// it, so the same thread must release it, once per call.
void BKMouseClass::Block_Mouse() {
    if (MouseMutex != nullptr) WaitForSingleObject(MouseMutex, MOUSE_MUTEX_WAIT_MS);
}

void BKMouseClass::Unblock_Mouse() {
    if (MouseMutex != nullptr) ReleaseMutex(MouseMutex);
}

DWORD WINAPI Mouse_Thread(void* argument) {
    auto* info = static_cast<MouseThreadInfoStruct*>(argument);
    info->Started = 1;
    info->Ended = 0;
    while (!info->StopRequest) {
        {
            MouseLock lock;
            // The pointer is tested under the lock, the same one the destructor takes to clear it.
            if (lock.held() && _MousePtr != nullptr) _MousePtr->Process_Mouse();
        }
        Sleep(static_cast<DWORD>(info->PeriodMs));
        info->Iterations = info->Iterations + 1;
    }
    // The last write to the shared block; Stop_Thread waits for it.
    info->Ended = 1;
    return 0;
}

void Start_Mouse_Thread() {
    // The mutex has to exist before the thread does, since a MouseLock without one guards nothing.
    // A repeated call keeps the mutex and starts no second thread.
    if (MouseMutex == nullptr) MouseMutex = CreateMutexA(nullptr, FALSE, nullptr);
    if (MouseMutex == nullptr || MouseThreadActive) return;
    // Reset before the thread is created: a request left over from an earlier stop would end the
    // new one at once.
    MouseThreadInfo.StopRequest = 0;
    MouseThreadInfo.Ended = 0;
    MouseThreadInfo.Iterations = 0;
    MouseThreadInfo.PeriodMs = 16;
    MouseThreadInfo.Started = 0;
    MouseThread = CreateThread(nullptr, 4096, Mouse_Thread, &MouseThreadInfo, 0, &MouseThreadID);
    if (MouseThread == nullptr) return;
    MouseThreadActive = true;
    if (!SetThreadPriority(MouseThread, 15)) {
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text, nullptr);
        Mouse_Debug("Unable to change the priority of the mouse thread - %s\n", text);
        // A thread whose priority cannot be raised is ended again. MouseThreadActive is then
        // false, so Process_Mouse_Unthreaded does the steps.
        Stop_Thread();
    }
}

// The thread goes first, as it may be waiting on the mutex. With the handle back at null, later
// locks count as held without waiting.
void Kill_Mouse_Thread() {
    if (MouseThreadActive) Stop_Thread();
    if (MouseMutex != nullptr) {
        CloseHandle(MouseMutex);
        MouseMutex = nullptr;
    }
}

void Process_Mouse_Unthreaded() {
    // Does nothing while the thread runs, so the cursor is not stepped from both sides.
    if (!MouseThreadActive && _MousePtr != nullptr) _MousePtr->Process_Mouse();
}

// The handle stays owned here and is closed by Kill_Mouse_Thread. It is null before the first
// start and after the kill.
HANDLE RB_Mouse_Mutex() {
    return MouseMutex;
}

void RB_Process_Mouse_Now() {
    // Steps at once even while the thread is active; Process_Mouse takes the lock itself.
    if (_MousePtr != nullptr) _MousePtr->Process_Mouse();
}

// The shapes the loader allocated go; cached ones belong to their archive.
void Free_Mouse_Shapes() {
    // The cast is needed because delete[] cannot work on a void pointer.
    if (MouseShapesAllocated) delete[] static_cast<char*>(MouseShapes);
    MouseShapes = nullptr;
    MouseShapesAllocated = false;
}
