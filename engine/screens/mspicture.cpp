// Still pictures and movies as screen animations.
#include "screens/mspicture.h"

#include <cstdio>

#include "files/hxfile.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "movies/binkmovie.h"
#include "movies/movie.h"

namespace {

// An opaque copy of the whole picture with its corner at `at`'s; pictures of another pixel size
// are not copied.
void Paint(Surface* target, TRect<int> const& at, Surface* picture) {
    // An empty rectangle draws nothing, although a valid one lends only its corner, not its size.
    if (target == nullptr || picture == nullptr || !at.Is_Valid()) return;
    if (target->Bytes_Per_Pixel() != picture->Bytes_Per_Pixel()) {
        // Animations can paint over and over, so the mismatch is reported once per run.
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "screens: a picture of %d bytes a pixel is not shown on a surface of %d\n",
                         picture->Bytes_Per_Pixel(), target->Bytes_Per_Pixel());
        told = true;
        return;
    }
    TRect<int> const whole = picture->Get_Rect();
    target->Blit_From(TRect<int>{at.X, at.Y, whole.Width, whole.Height}, *picture, whole, false, true);
}

// Copies `from` of the background onto the surface at `to`.
void Copy_Background(Surface* surface, TRect<int> const& to, TRect<int> const& from) {
    if (surface == nullptr || AlternateSurface == nullptr || !to.Is_Valid()) return;
    surface->Blit_From(to, *AlternateSurface, from, false, true);
}

} // namespace

Wstring MS_Picture_Name(Wstring const& name) {
    char const* text = name.get();
    while (*text == '.') ++text;
    // Leading dots are skipped first, then the name is cut at its next dot: "title.vqa" has length
    // 5 and becomes "title.PCX".
    unsigned length = 0;
    while (text[length] != 0 && text[length] != '.') ++length;
    Wstring result;
    result.set(length, text);
    result.cat(".PCX");
    return result;
}

BSurface* MS_Read_Picture(Wstring const& name) {
    Wstring const file_name = MS_Picture_Name(name);
    HXFileClass file(file_name.get());
    if (!file.Is_Available()) {
        std::fprintf(stderr, "screens: picture %s is not available\n", file_name.get());
        return nullptr;
    }
    // The caller owns the surface; the animations below delete it in their destructors.
    return Read_PCX_File(file, nullptr, nullptr, 0);
}

// ---- MSPCXAnim ----

MSPCXAnim::MSPCXAnim(Wstring const& name, DynamicVectorClass<MSAnim*>* list, bool keep)
    : MSAnim(0, 0), Target(AlternateSurface), AnimList(list), Picture(nullptr), Keep(keep), Finished(false),
      PictureRect(0, 0, 0, 0) {
    // With an empty name or an unreadable file Picture stays null and PictureRect empty. Advance
    // then draws nothing but still finishes.
    if (name.length() > 0) Picture = MS_Read_Picture(name);
    if (Picture != nullptr) {
        int const tw = Target != nullptr ? Target->Get_Width() : 0;
        int const th = Target != nullptr ? Target->Get_Height() : 0;
        // Centres the picture on the target: 640 on 800 gives a left edge of 80. A picture larger
        // than the target gets a negative corner.
        PictureRect = {(tw - Picture->Get_Width()) / 2, (th - Picture->Get_Height()) / 2,
                       Picture->Get_Width(), Picture->Get_Height()};
    }
}

MSPCXAnim::MSPCXAnim(Wstring const& name, DynamicVectorClass<MSAnim*>* list, Point2D position, bool keep)
    : MSAnim(0, 0), Target(AlternateSurface), AnimList(list), Picture(nullptr), Keep(keep), Finished(false),
      PictureRect(0, 0, 0, 0) {
    if (name.length() > 0) Picture = MS_Read_Picture(name);
    if (Picture != nullptr)
        PictureRect = {position.X, position.Y, Picture->Get_Width(), Picture->Get_Height()};
}

MSPCXAnim::~MSPCXAnim() {
    delete Picture;
}

// The whole display happens in one active pass: into the background, onto the surface, then the
// other animations over it. Once finished, the result is true unless Keep is set, and nothing more
// is drawn.
bool MSPCXAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    if (Finished) return !Keep;
    if (!Active) return false;
    if (Picture != nullptr) {
        Paint(Target, PictureRect, Picture);
        // Must run before Finished is set, because Redraw does nothing from then on.
        Redraw(surface, nullptr);
        changed = PictureRect;
        MS_Redraw_Others(AnimList, this, surface, PictureRect);
    }
    Finished = true;
    return !Keep;
}

void MSPCXAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (Picture == nullptr || Finished || !Active || !MS_Area_Meets(PictureRect, area)) return;
    Paint(surface, PictureRect, Picture);
}

TRect<int> MSPCXAnim::Get_Rect() const {
    return PictureRect;
}

bool MSPCXAnim::Has_Finished() const {
    return Finished;
}

void MSPCXAnim::Restore(TRect<int>&) {
    // Repaints the background copy even after the animation has finished, and the whole picture
    // whatever area is passed.
    if (Picture != nullptr && Active) Paint(Target, PictureRect, Picture);
}

// ---- MSVQAnim ----

MSVQAnim::MSVQAnim(Wstring const& name, Surface* movie_surface, DynamicVectorClass<MSAnim*>* list,
                   TRect<int> display, bool keep)
    : MSAnim(0, 0), Movie(nullptr), MovieSurface(movie_surface), AnimList(list), Still(nullptr), Keep(keep),
      Finished(false) {
    // This class's own methods do not test Active, so the movie advances even though it is cleared
    // here.
    Active = false;
    if (movie_surface == nullptr || name.length() == 0) return;
    // The decode rectangle is centred on the movie surface: 800 by 600 with a 640 by 480 video
    // mode gives a corner of 80, 60.
    Open(name,
         {(movie_surface->Get_Width() - VideoModeWidth) / 2,
          (movie_surface->Get_Height() - VideoModeHeight) / 2, VideoModeWidth, VideoModeHeight},
         display);
}

MSVQAnim::MSVQAnim(Wstring const& name, Surface* movie_surface, DynamicVectorClass<MSAnim*>* list, bool keep)
    : MSAnim(0, 0), Movie(nullptr), MovieSurface(movie_surface), AnimList(list), Still(nullptr), Keep(keep),
      Finished(false) {
    Active = false;
    if (movie_surface == nullptr || name.length() == 0) return;
    // Without a hidden surface the size counts as zero, which puts the display corner at -320,
    // -200.
    int const hw = HiddenSurface != nullptr ? HiddenSurface->Get_Width() : 0;
    int const hh = HiddenSurface != nullptr ? HiddenSurface->Get_Height() : 0;
    Open(name, {(movie_surface->Get_Width() - 640) / 2, (movie_surface->Get_Height() - 400) / 2, 640, 400},
         {(hw - 640) / 2, (hh - 400) / 2, 640, 400});
}

void MSVQAnim::Open(Wstring const& name, TRect<int> decode, TRect<int> display) {
    // Scales the volume setting to a range of 255 and drops the fraction: 0.5 becomes 127.
    int const volume = int(Options.SoundVolume * 255.0);
    Movie =
        Movie_Create(name.get(), MovieSurface, TRect<int>{0, 0, 0, 0}, TRect<int>{0, 0, 0, 0}, volume, false);
    if (Movie != nullptr) {
        // The movie is created with empty rectangles, so its place on the movie surface and on the
        // display is set here.
        Movie->SourceRect = decode;
        Movie->DestRect = display;
    }
    // The still shares the movie's base name and is read even when the movie could not be created,
    // since Advance can show it instead.
    Still = MS_Read_Picture(name);
}

MSVQAnim::~MSVQAnim() {
    delete Still;
    // Movie_Destroy needs the handle's contents, so it comes before the handle itself is deleted.
    if (Movie != nullptr) Movie_Destroy(Movie);
    delete Movie;
}

// Plays one movie step per call and closes with the still, if there is one. Without a movie, the
// still is painted once and the animation finishes on that same call.
bool MSVQAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    if (Movie != nullptr) {
        bool ended = false;
        if (!Finished) {
            // The surface and the other animations are touched only when a frame was really
            // produced.
            if (Movie_Advance_Frame(Movie, ended)) {
                Redraw(surface, nullptr);
                changed = Movie->DestRect;
                MS_Redraw_Others(AnimList, this, surface, Movie->DestRect);
            }
            if (ended && Still != nullptr) {
                // The still replaces the last frame on the movie surface, so the copy that follows
                // picks it up from there.
                Paint(MovieSurface, Movie->SourceRect, Still);
                Redraw(surface, nullptr);
                changed = Movie->DestRect;
                MS_Redraw_Others(AnimList, this, surface, Movie->DestRect);
            }
        }
        if (ended) {
            // Set only after the last Redraw, which returns at once when Finished is true.
            Finished = true;
            return !Keep;
        }
        // Later calls skip the movie step, so `ended` stays false and the answer comes from here.
        if (Finished) return !Keep;
        return false;
    }
    if (!Finished && Still != nullptr) {
        Paint(MovieSurface, Still->Get_Rect(), Still);
        if (MovieSurface != nullptr) {
            changed = Still->Get_Rect();
            MS_Redraw_Others(AnimList, this, surface, changed);
        }
    }
    Finished = true;
    return !Keep;
}

void MSVQAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (Movie == nullptr || Finished || !MS_Area_Meets(Movie->DestRect, area)) return;
    // The source is AlternateSurface, not MovieSurface, so frames reach the surface only when the
    // movie was given that same background surface.
    Copy_Background(surface, Movie->DestRect, Movie->SourceRect);
}

TRect<int> MSVQAnim::Get_Rect() const {
    return Movie != nullptr ? Movie->DestRect : TRect<int>{0, 0, 0, 0};
}

bool MSVQAnim::Has_Finished() const {
    return Finished;
}

void MSVQAnim::Restore(TRect<int>&) {
    // Before the end there is nothing to put back, as the movie surface still holds movie frames.
    if (Finished && Movie != nullptr && Still != nullptr) Paint(MovieSurface, Movie->SourceRect, Still);
}

// ---- MSTextLayout ----

#if TV2_EDITION_QM
MSTextLayout::MSTextLayout(char const* name, int surface)
    : Movie(new BinkHandle(name, AlternateSurface)), SurfaceValue(surface) {}

MSTextLayout::~MSTextLayout() {
    delete Movie;
}

void MSTextLayout::Set_Position(int x, int y) {
    Movie->Set_Position(x, y);
}

bool MSTextLayout::Is_Complete() const {
    return Movie->Is_Finished();
}

bool MSTextLayout::Is_Dirty() {
    // Asking is not passive: each call has the player render, so an extra call could use up a
    // frame.
    return Movie->Render_Frame();
}
#endif

// ---- MSBinkAnim ----

MSBinkAnim::MSBinkAnim(Wstring const& name, MovieSurfaceType movie_surface, DynamicVectorClass<MSAnim*>* list,
                       TRect<int> rect, bool keep)
    : MSAnim(rect.X, rect.Y), Movie(nullptr), MovieSurface(movie_surface), MovieRect(rect), AnimList(list),
      Keep(keep) {
    // Movie stays null for an empty name, and Advance then reports the end at once.
    if (name.length() == 0) return;
    Movie = new MovieType(name.get(), movie_surface);
    Movie->Set_Position(rect.X, rect.Y);
}

MSBinkAnim::~MSBinkAnim() {
    delete Movie;
}

// Movie must not be null here; both callers test it first.
bool MSBinkAnim::Movie_Done() const {
#if TV2_EDITION_QM
    return Movie->Is_Complete();
#else
    return Movie->Is_Finished();
#endif
}

bool MSBinkAnim::Movie_Drew() {
#if TV2_EDITION_QM
    return Movie->Is_Dirty();
#else
    return Movie->Render_Frame();
#endif
}

bool MSBinkAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    // Without a surface the movie does not advance and is not reported as ended.
    if (surface == nullptr) return false;
    if (Movie == nullptr) return true;
    // The order matters: Movie_Drew renders, so it is asked only while the movie is still running.
    if (!Movie_Done() && Movie_Drew()) {
        Redraw(surface, nullptr);
        changed = MovieRect;
        MS_Redraw_Others(AnimList, this, surface, MovieRect);
    }
    // Asked again because the frame just rendered may have been the last.
    if (Movie_Done()) return !Keep;
    return false;
}

void MSBinkAnim::Redraw(Surface* surface, TRect<int> const*) {
    // The movie has the same place on the background and on the surface, so one rectangle serves
    // for both. The area is ignored and the whole movie is copied.
    Copy_Background(surface, MovieRect, MovieRect);
}

TRect<int> MSBinkAnim::Get_Rect() const {
    return MovieRect;
}

bool MSBinkAnim::Has_Finished() const {
    return Movie == nullptr || Movie_Done();
}

void MSBinkAnim::Restore(TRect<int>&) {}
