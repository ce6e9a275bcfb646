// Screen animations: the contract between the screen engine and what moves on its screens, the
// shape kinds (played, faded in, laid into the background), their fade table and the palette
// drawer they draw with.
#pragma once

#include "foundation/point.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "graphics/convert.h"

class Surface;
struct SHPStruct;
typedef SHPStruct ShapeSet;

class MSAnim {
public:
    MSAnim(int x = 0, int y = 0);
    virtual ~MSAnim();
    MSAnim(MSAnim const&) = delete;
    MSAnim& operator=(MSAnim const&) = delete;

    virtual void Set_Active(bool active);
    virtual void Pause();
    virtual void Resume();
    // One step: writes the area it changed (empty when none); true when finished.
    virtual bool Advance(Surface* surface, TRect<int>& changed) = 0;
    // Draws the present state again; with an area, only where the animation meets it.
    virtual void Redraw(Surface* surface, TRect<int> const* area) = 0;
    virtual TRect<int> Get_Rect() const = 0;
    virtual bool Has_Finished() const;
    // The background was rebuilt: the animation puts its lasting part back into it.
    virtual void Restore(TRect<int>& area);

    int X;
    int Y;
    bool Active;
    CDTimerClass<SystemTimerClass> Timer;

protected:
    // Due when the timer has run out; a due step starts the next wait of `rate` ticks.
    bool Step_Due(int rate);
};

// An area given to Redraw that the rectangle meets (a null area meets everything).
bool MS_Area_Meets(TRect<int> const& rect, TRect<int> const* area);
// Copies the area from the background (AlternateSurface) onto the surface.
void MS_Restore_Area(Surface* surface, TRect<int> const& area);
// Asks every listed animation but `self` to redraw the area, in list order.
void MS_Redraw_Others(DynamicVectorClass<MSAnim*>* list, MSAnim const* self, Surface* surface,
                      TRect<int> const& area);

// The fade's four drawing flags by stage; stages above 3 use the last.
extern ShapeFlags_Type FadeStages[4];
ShapeFlags_Type Fade_Flags(unsigned stage);

// A new drawer of the palette file loaded into HXPalette, or null (empty name, missing file).
ConvertClass* Create_Drawer(Wstring const& palette_name);

class MSShapeAnim : public MSAnim {
public:
    MSShapeAnim(Wstring const& name, int x, int y, ConvertClass* drawer, int rate, bool loop,
                ShapeFlags_Type flags);
    ~MSShapeAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    TRect<int> Get_Rect() const override;

    void Set_Frame(unsigned frame);
    void Set_Start_Frame(unsigned frame);
    void Set_Stop_Frame(unsigned frame);
    // Frames in the shape file; 0 when it could not be loaded.
    unsigned Frame_Count() const;

    ShapeSet const* Shape;
    ConvertClass* Drawer;
    int Rate;
    unsigned Frame;
    unsigned StartFrame;
    unsigned StopFrame;
    bool Loop;
    ShapeFlags_Type Flags;
    bool ShapeAllocated;

protected:
    TRect<int> Rect_With(ShapeFlags_Type flags) const;
    void Draw_Frame(Surface* surface, ShapeFlags_Type flags) const;
};

class MSFadeAnim : public MSShapeAnim {
public:
    MSFadeAnim(Wstring const& name, int x, int y, ConvertClass* drawer, int rate, ShapeFlags_Type flags,
               DynamicVectorClass<MSAnim*>* list);
    ~MSFadeAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;

    unsigned Stage;
    DynamicVectorClass<MSAnim*>* AnimList;
};

class MSOverlayAnim : public MSFadeAnim {
public:
    MSOverlayAnim(Wstring const& name, int x, int y, ConvertClass* drawer, int rate,
                  DynamicVectorClass<MSAnim*>* list, bool keep, unsigned frame, bool fade);
    ~MSOverlayAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    bool Has_Finished() const override;
    void Restore(TRect<int>& area) override;

    void Restart();
    void Set_Frame(int frame);

    bool Keep;
};
