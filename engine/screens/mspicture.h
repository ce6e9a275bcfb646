// Screen animations that put a whole picture on the screen: a still picture, a VQA movie with a
// closing still, and a Bink movie. Each draws into the background surface and copies from there.
#pragma once

#include "foundation/wstring.h"
#include "screens/msanim.h"

class BSurface;
class BinkHandle;
struct VQHandle;

// The picture file of a name: its first run of characters other than "." with ".PCX".
Wstring MS_Picture_Name(Wstring const& name);
// The picture of that name in a new surface, or null when it is missing or unreadable.
BSurface* MS_Read_Picture(Wstring const& name);

class MSPCXAnim : public MSAnim {
public:
    MSPCXAnim(Wstring const& name, DynamicVectorClass<MSAnim*>* list, bool keep);
    MSPCXAnim(Wstring const& name, DynamicVectorClass<MSAnim*>* list, Point2D position, bool keep);
    ~MSPCXAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    TRect<int> Get_Rect() const override;
    bool Has_Finished() const override;
    void Restore(TRect<int>& area) override;

    Surface* Target;
    DynamicVectorClass<MSAnim*>* AnimList;
    BSurface* Picture;
    bool Keep;
    bool Finished;
    TRect<int> PictureRect;
};

class MSVQAnim : public MSAnim {
public:
    MSVQAnim(Wstring const& name, Surface* movie_surface, DynamicVectorClass<MSAnim*>* list,
             TRect<int> display, bool keep);
    // A 640 by 400 movie centred on the movie surface and on the hidden surface.
    MSVQAnim(Wstring const& name, Surface* movie_surface, DynamicVectorClass<MSAnim*>* list, bool keep);
    ~MSVQAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    TRect<int> Get_Rect() const override;
    bool Has_Finished() const override;
    void Restore(TRect<int>& area) override;

    VQHandle* Movie;
    Surface* MovieSurface;
    DynamicVectorClass<MSAnim*>* AnimList;
    BSurface* Still;
    bool Keep;
    bool Finished;

private:
    void Open(Wstring const& name, TRect<int> decode, TRect<int> display);
};

#if TV2_EDITION_QM
// The expansion's movie object of a Bink animation, with the base edition's Bink player behind
// it; the surface value it is given is kept, and the movie draws into the background surface.
class MSTextLayout {
public:
    MSTextLayout(char const* name, int surface);
    ~MSTextLayout();
    MSTextLayout(MSTextLayout const&) = delete;
    MSTextLayout& operator=(MSTextLayout const&) = delete;

    void Set_Position(int x, int y);
    // The movie has shown its last frame.
    bool Is_Complete() const;
    // A new frame has just been drawn into the surface.
    bool Is_Dirty();

    BinkHandle* Movie;
    int SurfaceValue;
};
#endif

class MSBinkAnim : public MSAnim {
public:
#if TV2_EDITION_QM
    using MovieType = MSTextLayout;
    using MovieSurfaceType = int;
#else
    using MovieType = BinkHandle;
    using MovieSurfaceType = Surface*;
#endif
    MSBinkAnim(Wstring const& name, MovieSurfaceType movie_surface, DynamicVectorClass<MSAnim*>* list,
               TRect<int> rect, bool keep);
    ~MSBinkAnim() override;

    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    TRect<int> Get_Rect() const override;
    bool Has_Finished() const override;
    void Restore(TRect<int>& area) override;

    MovieType* Movie;
    MovieSurfaceType MovieSurface;
    TRect<int> MovieRect;
    DynamicVectorClass<MSAnim*>* AnimList;
    bool Keep;

private:
    bool Movie_Done() const;
    bool Movie_Drew();
};
