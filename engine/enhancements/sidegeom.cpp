// The sidebar's and command bar's place beside the view, and the in-play dialog screen: under the
// map zoom the view is narrower than the tactical area but the sidebar stays at the area's edge; on
// the enlarged game screen of render scale 2 the command bar and the in-play dialogs keep the
// mode's own size.
#include "enhancements/enhance.h"

#include <cstdio>

#include "display/viewhooks.h"
#include "frontend/artsets.h"
#include "frontend/options.h"
#include "frontend/sidebar_art.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "ownerdraw/layout.h"

int RB_Sidebar_Height(int screen_height) {
    return tv2_enh_sidebar_height(screen_height);
}

int RB_Sidebar_X(int x) {
    return MapZoom.Zoomed ? MapZoom.FullRight : x;
}

// The sidebar's surface may be shorter than the screen (the interface size).
int RB_Sidebar_Bottom(int y) {
    int const bottom = MapZoom.Zoomed ? MapZoom.FullBottom : y;
#if TV2_EDITION_QM
    if (SidebarSurface != nullptr && VisibleSurface != nullptr &&
        SidebarSurface->Get_Height() < VisibleSurface->Get_Height())
        return bottom + SidebarSurface->Get_Height() - VisibleSurface->Get_Height();
    return bottom;
#else
    return bottom + tv2_enh_sidebar_height(VideoModeHeight) - VideoModeHeight;
#endif
}

// On the enlarged game screen the buttons end where they would on the mode's own width.
int RB_Command_Bar_Right(int width, int right) {
#if TV2_EDITION_QM
    int const ow = Options.ScreenWidth, oh = Options.ScreenHeight;
    if (tv2_enh_zoom_gestures() && ow >= 800 && oh >= 600 && width == 2 * ow - 168)
        return right - (width - ow);
    return right;
#else
    int const nominal = MapZoom.NominalWidth;
    if (MapZoom.RenderScale > 1 && nominal > 168 && width == 2 * nominal - 168)
        return right - (width - nominal);
    return right;
#endif
}

#if !TV2_EDITION_QM
int RB_Command_Bar_Top() {
    return VideoModeHeight - 32;
}
#endif

#if TV2_EDITION_QM
namespace {

// While positive, the size a relayout lays the sidebar art out for; and the size it last was.
int art_for_w = 0, art_for_h = 0;
int art_w = 0, art_h = 0;

void Sidebar_Art_For(int width, int height) {
    art_for_w = width;
    art_for_h = height;
    Relayout_Sidebar_Art(width, height);
    art_for_w = art_for_h = 0;
}

} // namespace

void Qm_Game_Mode_Size(int& width, int& height) {
    if (art_for_w >= 1) {
        width = art_for_w;
        height = art_for_h;
        return;
    }
    width = Options.ScreenWidth;
    height = Options.ScreenHeight;
    // Options read from no settings yet hold no size: the screen keeps its own.
    if (width < 1 || height < 1) {
        width = VideoModeWidth;
        height = VideoModeHeight;
        return;
    }
    if (tv2_enh_zoom_gestures() && width >= 800 && height >= 600) {
        width = 2 * width - 168;
        height = 2 * height - 32;
    }
}

// The front end's menus show at the mode's own size, so only the game screen (in play, or once
// the screen has the laid-out size) takes the laid-out size for the sidebar art.
void Qm_Art_Size(int& width, int& height) {
    Qm_Game_Mode_Size(width, height);
    if (art_for_w >= 1 || tv2_enh_game_in_play()) return;
    if (width != VideoModeWidth || height != VideoModeHeight) {
        width = VideoModeWidth;
        height = VideoModeHeight;
    }
}

bool Qm_Sidebar_Remake(int height) {
    if (SidebarSurface == nullptr) return false;
    int const rows = tv2_enh_sidebar_height(height);
    if (SidebarSurface->Get_Height() == rows) return false;
    std::fprintf(stderr, "enhancements: new game: sidebar surface %d rows, was %d\n", rows,
                 SidebarSurface->Get_Height());
    return true;
}

bool Qm_Game_Mode_Change(int& width, int& height) {
    Qm_Game_Mode_Size(width, height);
    if (width != VideoModeWidth || height != VideoModeHeight) return true;
    return Qm_Sidebar_Remake(VideoModeHeight);
}

void Qm_Art_Laid_Out(int width, int height) {
    art_w = width;
    art_h = height;
}

void Qm_Art_Relayout() {
    int w = 0, h = 0;
    Qm_Art_Size(w, h);
    if (SidebarArtLoaded && (w != art_w || h != art_h)) Relayout_Sidebar_Art(w, h);
    art_for_w = art_for_h = 0;
}
#endif

namespace {

struct DialogSize {
    int W, H;
};

// Whether the dialogs fit beside the sidebar and above the command bar of the standard screens'
// tactical areas.
bool Dialogs_Fit(DialogSize n) {
    int const w = n.W - 168, h = n.H - 32;
    if (n.W == 640) return w <= 472 && h <= 448;
    if (n.W == 800) return w <= 632 && h <= 568;
    return w <= 856 && h <= 736;
}

DialogSize Dialog_Size(DialogSize n) {
    if (Dialogs_Fit(n)) return n;
    for (DialogSize d : {DialogSize{1024, 768}, DialogSize{800, 600}, DialogSize{640, 480}})
        if (d.W <= n.W && d.H <= n.H) return d;
    return n;
}

} // namespace

void RB_Dialog_Screen(bool enter) {
    static bool set = false;
    static int saved_w = 0, saved_h = 0;
    static int saved_render_w = 0, saved_render_h = 0;
    static double saved_view_zoom = 1.0;
    static bool scaled = false;
    int const scale = MapZoom.RenderScale > 0 ? MapZoom.RenderScale : 1;
    if (enter) {
        if (set) return;
        int const w = VideoModeWidth, h = VideoModeHeight;
#if TV2_EDITION_QM
        DialogSize const n =
            scale == 2 ? DialogSize{(w - 168) / 2 + 168, (h - 32) / 2 + 32} : DialogSize{w, h};
#else
        DialogSize const n{(w - 168) / scale + 168, (h - 32) / scale + 32};
#endif
        DialogSize const d = Dialog_Size(n);
        bool const boxed = d.W != n.W || d.H != n.H;
#if TV2_EDITION_QM
        if (scale == 1 && !boxed) return;
#else
        if (scale == 1 && !boxed && tv2_enh_sidebar_height(h) == h) return;
#endif
        saved_w = w;
        saved_h = h;
        set = true;
        scaled = scale > 1;
        VideoModeWidth = d.W;
        VideoModeHeight = d.H;
        // The dialogs spread over and centre in the layout's screen, which the surfaces set to the
        // whole enlarged screen: they follow the dialog screen instead.
        saved_render_w = Drawing::RenderWidth;
        saved_render_h = Drawing::RenderHeight;
        Drawing::RenderWidth = d.W;
        Drawing::RenderHeight = d.H;
        // The picture's present enlarges the map's view by the zoom; the dialogs are drawn 1:1.
        saved_view_zoom = MapZoom.ViewZoom;
        MapZoom.ViewZoom = 1.0;
#if TV2_EDITION_QM
        if (SidebarArtLoaded && (d.W != art_w || d.H != art_h)) Sidebar_Art_For(d.W, d.H);
        if (InterfaceArtLoaded) Relayout_Interface_Art(d.W, d.H);
#else
        if (InterfaceArtLoaded) Relayout_Interface_Art(d.W, d.H);
        if (SidebarArtLoaded) {
            Free_Sidebar_Rects();
            Layout_Sidebar_Art(d.W, d.H);
        }
#endif
        if (scaled) tv2_enh_set_dialog_screen(true);
        if (boxed) tv2_enh_set_dialog_box(d.W, d.H);
        std::fprintf(stderr, "zoom: in-play dialogs at %dx%d%s (the screen %dx%d)\n", d.W, d.H,
                     boxed ? " in a box" : "", w, h);
        return;
    }
    if (!set) return;
    VideoModeWidth = saved_w;
    VideoModeHeight = saved_h;
    Drawing::RenderWidth = saved_render_w;
    Drawing::RenderHeight = saved_render_h;
    MapZoom.ViewZoom = saved_view_zoom;
    set = false;
#if TV2_EDITION_QM
    int lw = 0, lh = 0;
    Qm_Art_Size(lw, lh);
    if (SidebarArtLoaded && (lw != art_w || lh != art_h)) Relayout_Sidebar_Art(lw, lh);
    if (InterfaceArtLoaded) Relayout_Interface_Art(saved_w, saved_h);
    tv2_enh_set_dialog_screen(false);
    tv2_enh_set_dialog_box(0, 0);
    std::fprintf(stderr, "zoom: in-play dialogs end\n");
#else
    if (InterfaceArtLoaded) Relayout_Interface_Art(saved_w, saved_h);
    if (SidebarArtLoaded) {
        Free_Sidebar_Rects();
        Layout_Sidebar_Art(saved_w, tv2_enh_sidebar_height(saved_h));
    }
    if (scaled) tv2_enh_set_dialog_screen(false);
    tv2_enh_set_dialog_box(0, 0);
#endif
}
