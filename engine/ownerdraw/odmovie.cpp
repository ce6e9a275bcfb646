// Static movies and the front end's mode switch: a mode change rebuilds every surface, so the
// statics' movies are stopped before it and started again after it from the record kept here.
#include "ownerdraw/odmovie.h"

#include <cstdio>
#include <cstring>

#include "enhancements/enhancements.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "movies/movie.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odstatic.h"
#include "ownerdraw/ownerdraw.h"

extern "C" bool tv2_host_widescreen_target(int width, int lines, int* out_width, int* out_lines)
    __attribute__((weak));

namespace {

constexpr UINT_PTR MOVIE_TIMER = 101;
constexpr UINT MOVIE_PERIOD = 34;
constexpr UINT NO_REDRAW = 0x8;
constexpr int RECORDS = 16;
constexpr int NAME_SIZE = 64;
// The front-end dialog during which the mode never changes.
constexpr int KEEP_MODE_DIALOG = 217;
// Neither the sidebar's width nor the top strip's height scale with the render scale.
constexpr int SIDEBAR_WIDTH = 168;
constexpr int TOP_STRIP = 32;

struct MovieRecord {
    HWND Window;
    char Name[NAME_SIZE];
};

MovieRecord Records[RECORDS];

void Drop_Movie(OwnerDraw::WinData& record, HWND window) {
    delete record.MovieHandle;
    record.MovieHandle = nullptr;
    KillTimer(window, MOVIE_TIMER);
    record.MovieTimer = nullptr;
}

void Copy_Name(char (&to)[NAME_SIZE], char const* name) {
    std::strncpy(to, name, NAME_SIZE - 1);
    to[NAME_SIZE - 1] = 0;
}

} // namespace

void Play_Static_Movie(OwnerDraw::WinData& record, HWND window, char const* name) {
    Drop_Movie(record, window);
    if (name == nullptr) return;
    RECT place{};
    OwnerDraw_GetRectangle(window, &place);
    MovieHandle* const movie = OwnerDraw_InitMovieHandle(name, AlternateSurface, nullptr);
    if (movie == nullptr) {
        KillTimer(window, MOVIE_TIMER);
        record.MovieTimer = nullptr;
        return;
    }
    record.MovieHandle = movie;
    movie->SetPosition(int(place.left), int(place.top));
    SetWindowPos(window, nullptr, 0, 0, movie->Width, movie->Height, SWP_NOMOVE | SWP_NOZORDER | NO_REDRAW);
    SetTimer(window, MOVIE_TIMER, MOVIE_PERIOD, nullptr);
}

void Stop_Static_Movie(OwnerDraw::WinData& record, HWND window) {
    Drop_Movie(record, window);
}

void RB_Static_Movie_Name(HWND window, char const* name) {
    for (MovieRecord& r : Records) {
        if (r.Window != window || window == nullptr) continue;
        if (name != nullptr)
            Copy_Name(r.Name, name);
        else
            r = MovieRecord{};
        return;
    }
    if (name == nullptr || window == nullptr) return;
    for (MovieRecord& r : Records) {
        if (r.Window != nullptr) continue;
        r.Window = window;
        Copy_Name(r.Name, name);
        return;
    }
}

char const* RB_Static_Movie_Recorded(HWND window) {
    for (MovieRecord const& r : Records)
        if (r.Window == window && window != nullptr) return r.Name;
    return nullptr;
}

void RB_Widescreen_Check() {
#if !TV2_EDITION_QM
    // The switch that failed last, by what it started from and where it went: the same switch is
    // not tried again on every pass of a loop, which would restart the movies each time and
    // never let them play.
    static struct { int width, height, scale, new_width, new_height; } failed{0, 0, 0, 0, 0};
    if (WS_Top_Window_ID() == KEEP_MODE_DIALOG) return;
    int const scale = tv2_enh_render_scale();
    int width = VideoModeWidth, height = VideoModeHeight;
    if (scale >= 2) {
        width = (width - SIDEBAR_WIDTH) / scale + SIDEBAR_WIDTH;
        height = (height - TOP_STRIP) / scale + TOP_STRIP;
    }
    int new_width = width, new_height = height;
    bool const widened = tv2_host_widescreen_target != nullptr &&
                         tv2_host_widescreen_target(width, height, &new_width, &new_height);
    int wanted = scale;
    if (!widened) {
        new_width = width;
        new_height = height;
        if (width < 1 || height < 1 || tv2_enh_game_in_play()) return;
        wanted = tv2_enh_zoom_gestures() && height > 599 && width > 799 ? 2 : 1;
        if (wanted == scale) return;
    }
    if (failed.width == width && failed.height == height && failed.scale == scale &&
        failed.new_width == new_width && failed.new_height == new_height)
        return;
    if (widened)
        std::fprintf(stderr, "widescreen: %dx%d -> %dx%d for the window\n", width, height, new_width,
                     new_height);
    else
        std::fprintf(stderr, "zoom: render scale %d -> %d for Zoom gestures: the mode %dx%d set again\n",
                     scale, wanted, width, height);
    // The stops empty the record and the starts fill it again, so the movies go from a copy.
    MovieRecord playing[RECORDS];
    int count = 0;
    for (MovieRecord const& r : Records)
        if (r.Window != nullptr) playing[count++] = r;
    for (int i = 0; i < count; ++i) SendMessageA(playing[i].Window, ODM_STOPMOVIE, 0, 0);
    bool const changed = Change_Display_Mode(new_width, new_height);
    for (int i = 0; i < count; ++i)
        SendMessageA(playing[i].Window, ODM_PLAYMOVIE, 0, reinterpret_cast<LPARAM>(playing[i].Name));
    if (!changed) {
        std::fprintf(stderr, "widescreen: Change_Display_Mode %dx%d failed\n", new_width, new_height);
        failed = {width, height, scale, new_width, new_height};
        return;
    }
    failed = {0, 0, 0, 0, 0};
    LogicalSurface = HiddenSurface;
    Options.ScreenWidth = new_width;
    Options.ScreenHeight = new_height;
    if ((new_width != 640 && new_width != 800 && new_width != 1024) || new_height > 768)
        Options.AllowHiResModes = true;
#endif
}
