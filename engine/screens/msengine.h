// The engine of the presentation screens: it holds their animations, composes each frame on the
// hidden surface, copies only the changed areas to the screen, and runs the waits that drive it.
#pragma once

#include "foundation/point.h"
#include "foundation/timer.h"
#include "foundation/vector.h"

class MSAnim;
class Surface;
struct MSSfx;

class MSEngine {
public:
    enum { UPDATE_RECTS = 20 };

    MSEngine();
    virtual ~MSEngine();
    MSEngine(MSEngine const&) = delete;
    MSEngine& operator=(MSEngine const&) = delete;

    // Draws what the screen shows besides its animations, after every full redraw.
    virtual void Do_Custom_Draw(Surface* surface);
    // Once a frame, before anything is advanced.
    virtual void Process_Idle();

    // Takes the animation; its index, or -1 (null, or the list cannot grow: not taken).
    int Add_Animation(MSAnim* anim);
    void Replace_Anim(MSAnim* anim, MSAnim* old);
    void Remove_Anim(MSAnim* anim);
    void Restore_Anims(TRect<int>& area);
    void Wait_For_Anim(MSAnim* anim, unsigned timeout);
    void Wait_Delay(int ticks);
    void Wait_For_Focus();
    void Restore_And_Advance();
    void Advance(Surface* surface);
    void Add_Update_Rect(TRect<int> const& rect);
    void Blit_All(Surface* surface);
    void Blit_Rect(Surface* surface, TRect<int> const& rect);
    bool Add_Sound_Effect(char const* name, char const* sound);
    void Play_Sound_Effect(char const* name, int volume);

    int UpdateRectCount;
    VectorClass<TRect<int>> UpdateRects;
    DynamicVectorClass<MSAnim*> Anims;
    DynamicVectorClass<MSSfx*> Sounds;

private:
    void Frame(CDTimerClass<SystemTimerClass>& wait);
    // The window's client corner on the screen.
    static Point2D Client_Origin();
    void Copy_Rect(Surface& surface, TRect<int> const& rect, Point2D origin);
};
