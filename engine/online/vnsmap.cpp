// The territory campaign's map: layout, layers, territories, click map and back button.
#include "online/vnsmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/hxfile.h"
#include "files/ini.h"
#include "files/rawfile.h"
#include "frontend/artsets.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "online/ventralis.h"
#include "online/vnsvoice.h"
#include "screens/msengine.h"
#include "screens/mspicture.h"

// Reads one side's campaign map from the map INI, hands its pictures and animations to a screen
// engine, and answers what lies under the pointer. Map::Load has to run before the rest: it fixes
// MapOrigin, on which the rectangles, the animations and both hit tests depend. Start_Intro then
// plays the opening and reveals the background, and the back button's two setters redraw its
// picture. The map owns its click map and palette drawers, while animations the engine accepts are
// the engine's. The free functions at the end draw the interface frame and write marker points
// taken from a click map.
bool FrameAdvanceDraws = true;
// Gates MSFrameAnim::Redraw alone; the flag above gates Advance, so either drawing path can be
// turned off without the other.
bool FrameRedrawDraws = true;

namespace Ventralis {

namespace {

// TERRITORY_NUMBERS matches what the two-digit keys can name, Territory00 to Territory99, and
// ANIMATION_KEYS covers Animation0 to Animation9.
enum { MAP_TEXT_SIZE = 256, INTRO_WAIT = 300000, TERRITORY_NUMBERS = 100, ANIMATION_KEYS = 10 };

// Hands back a Wstring rather than a pointer because the buffer lives on the stack and is gone
// once the function returns.
Wstring Read_Text(INIClass& ini, char const* section, char const* key, char const* fallback = "") {
    char buffer[MAP_TEXT_SIZE];
    ini.Get_String(section, key, fallback, buffer, sizeof buffer);
    return Wstring(buffer);
}

// Works on its own copy and moves only the corner: a rectangle at (10, 20) shifted by (80, 100)
// lands at (90, 120) with its size unchanged.
TRect<int> Shifted(TRect<int> rect, Point2D const& by) {
    rect.X += by.X;
    rect.Y += by.Y;
    return rect;
}

// A click map is one byte a pixel; anything else cannot hold territory numbers.
BSurface* Read_Click_Map(Wstring const& name) {
    // An empty name, a missing file and an unreadable picture all end as null, which Territory_At
    // answers with -1. A picture that is returned belongs to the caller.
    if (name.length() == 0) return nullptr;
    HXFileClass file(name.get());
    if (!file.Is_Available()) return nullptr;
    BSurface* map = Read_PCX_File(file);
    if (map != nullptr && map->Bytes_Per_Pixel() != 1) {
        std::fprintf(stderr, "online: click map %s is not one byte a pixel; no territories\n", name.get());
        delete map;
        return nullptr;
    }
    return map;
}

// The caller must have checked x and y against the surface, since nothing is checked here. With a
// stride of 640, pixel (5, 3) is byte 3 * 640 + 5 = 1925. The value is copied out before Unlock
// because the row pointer is good only while the surface is locked. A failed lock gives -1, which
// no byte can equal.
int Pixel_At(BSurface* surface, int x, int y) {
    auto* row = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
    if (row == nullptr) return -1;
    int const value = row[size_t(y) * size_t(surface->Stride()) + size_t(x)];
    surface->Unlock();
    return value;
}

} // namespace

rc_ptr<Map> Map::Create(int map_number, int side) {
    return rc_ptr<Map>(new Map(map_number, side));
}

// Only records the two numbers; until Load runs there are no layers, no territories and no click
// map.
Map::Map(int map_number, int side) : MapNumber(map_number), Side(side) {}

// Frees what the map owns. The animations Load added are left alone because the engine's list
// holds them.
Map::~Map() {
    delete ClickMap;
    delete OverlayDrawer;
    // A cached drawer can be shared by several animations but is freed once, through its cache
    // entry. The overlay and back button drawers come straight from Create_Drawer and never enter
    // the cache, so their separate deletes don't free anything twice.
    for (int i = 0; i < PaletteCache.Count(); i++) {
        delete PaletteCache[i]->Drawer;
        delete PaletteCache[i];
    }
    PaletteCache.Clear();
    // Blanks the working surfaces and copies the black over the visible one, so that the map
    // doesn't stay on screen.
    if (AlternateSurface != nullptr) AlternateSurface->Fill(0);
    if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
    if (VisibleSurface != nullptr && HiddenSurface != nullptr)
        VisibleSurface->Blit_From(*HiddenSurface, false, true);
    delete BackButtonDrawer;
}

// Follows a chain of INI sections: MAPS turns the map number into a map section, the faction's
// name there gives a faction section, and Art_ with the screen width gives the art section holding
// the layout.
void Map::Load(INIClass& ini, MSEngine& engine) {
    char key[32];
    std::snprintf(key, sizeof key, "%d", MapNumber);
    Wstring const map_section = Read_Text(ini, "MAPS", key);
    Wstring const faction_section = Read_Text(ini, map_section.get(), VNS_Faction_Name(Side).get());
    std::snprintf(key, sizeof key, "Art_%d", VideoModeWidth);
    Wstring art = Read_Text(ini, faction_section.get(), key);
    // A mode wider than 800 without its own art uses the 800 layout, so 1024 tries Art_1024 and
    // then Art_800. At 800 or below there is no second try.
    if (art.length() == 0 && VideoModeWidth > 800) art = Read_Text(ini, faction_section.get(), "Art_800");
    // Points into the art string, which must therefore stay alive and unchanged until Load ends.
    char const* const a = art.get();

    TPoint2D<int> const size = ini.Get_Point(a, "Size", TPoint2D<int>{640, 400});
    TPoint2D<int> const side_bar = ini.Get_Point(a, "SideBarSize", TPoint2D<int>{0, 0});
    TPoint2D<int> const help_bar = ini.Get_Point(a, "HelpBarSize", TPoint2D<int>{0, 0});
    int const sw = HiddenSurface != nullptr ? HiddenSurface->Get_Width() : VideoModeWidth;
    int const sh = HiddenSurface != nullptr ? HiddenSurface->Get_Height() : VideoModeHeight;
    // Centres the map together with a side bar on its right and a help bar below it. On an 800 by
    // 600 surface with the default 640 by 400 size and no bars the origin is (80, 100), and the
    // help bar position is (80, 500).
    MapOrigin = Point2D{(sw - side_bar.X - size.X) / 2, (sh - size.Y - help_bar.Y) / 2};
    HelpBarOrigin = Point2D{MapOrigin.X, MapOrigin.Y + size.Y};

    // The INI gives these rectangles relative to the map; they are kept in screen pixels. The
    // fields serve as their own defaults, so Load counts on their unshifted starting values.
    TextRect = Shifted(ini.Get_Rect(a, "TextRect", TextRect), MapOrigin);
    TooltipRect = Shifted(ini.Get_Rect(a, "TooltipRect", TooltipRect), MapOrigin);
    TitleRect = Shifted(ini.Get_Rect(a, "TitleRect", TitleRect), MapOrigin);
    BackTextRect = Shifted(ini.Get_Rect(a, "BackTextRect", BackTextRect), MapOrigin);

    Wstring const opening = Read_Text(ini, a, "Opening");
    if (opening.length() > 0) {
#if TV2_EDITION_QM
        MSBinkAnim::MovieSurfaceType const surface = 0;
#else
        MSBinkAnim::MovieSurfaceType const surface = AlternateSurface;
#endif
        OpeningMovie = new MSBinkAnim(opening, surface, &engine.Anims,
                                      TRect<int>(MapOrigin.X, MapOrigin.Y, size.X, size.Y), true);
        // A negative answer means the engine did not take the animation. It is then still ours to
        // delete, and the pointer is cleared because later code takes a non-null OpeningMovie as
        // one that can be waited for.
        if (engine.Add_Animation(OpeningMovie) < 0) {
            delete OpeningMovie;
            OpeningMovie = nullptr;
        }
    }
    Background = new MSPCXAnim(Read_Text(ini, a, "Background"), &engine.Anims, MapOrigin, true);
    // Keeps the still picture hidden behind the movie until Start_Intro activates it. Without a
    // movie it is left as constructed.
    if (OpeningMovie != nullptr) Background->Set_Active(false);
    if (engine.Add_Animation(Background) < 0) {
        delete Background;
        Background = nullptr;
    }
    ClickMap = Read_Click_Map(Read_Text(ini, a, "ClickMap"));

    Wstring const side_bar_name = Read_Text(ini, a, "SideBar");
    if (side_bar_name.length() > 0) {
        // Stands against the map's right edge but is centred on the whole surface by its own
        // height: a bar 400 high on a 600 high surface starts at y 100.
        MSPCXAnim* bar = new MSPCXAnim(side_bar_name, &engine.Anims,
                                       Point2D{MapOrigin.X + size.X, (sh - side_bar.Y) / 2}, true);
        if (engine.Add_Animation(bar) < 0) delete bar;
    }
    Wstring const help_bar_name = Read_Text(ini, a, "HelpBar");
    if (help_bar_name.length() > 0) {
        HelpBarPicture = new MSPCXAnim(help_bar_name, &engine.Anims, HelpBarOrigin, true);
        if (engine.Add_Animation(HelpBarPicture) < 0) {
            delete HelpBarPicture;
            HelpBarPicture = nullptr;
        }
    }

    BackButtonRect = ini.Get_Rect(a, "BackButtonRectangle", BackButtonRect);
    // Read before the rectangle is shifted, so the default is still relative to the map. MapOrigin
    // is added when the animation is made; taking the shifted corner here would add it twice.
    TPoint2D<int> const back_origin =
        ini.Get_Point(a, "BackButtonOrigin", TPoint2D<int>{BackButtonRect.X, BackButtonRect.Y});
    BackButtonRect = Shifted(BackButtonRect, MapOrigin);
    delete BackButtonDrawer;
    BackButtonDrawer = Create_Drawer(Read_Text(ini, a, "BackButtonPalette", "sdbtnanm.pal"));
    NormalFrame = ini.Get_Int(a, "BackButtonNormalFrame", NormalFrame);
    DepressedFrame = ini.Get_Int(a, "BackButtonDepressedFrame", DepressedFrame);
    Wstring const back = Read_Text(ini, a, "BackButton");
    (void)Read_Text(ini, a, "BackButtonHighlighted");
    if (back.length() > 0) {
        BackButtonAnim =
            new MSOverlayAnim(back, MapOrigin.X + back_origin.X, MapOrigin.Y + back_origin.Y,
                              BackButtonDrawer, 0, &engine.Anims, true, unsigned(NormalFrame), false);
        if (engine.Add_Animation(BackButtonAnim) < 0) {
            delete BackButtonAnim;
            BackButtonAnim = nullptr;
        }
    }

    OverlayPrefix = Read_Text(ini, a, "OverlayPrefix");
    delete OverlayDrawer;
    OverlayDrawer = Create_Drawer(Read_Text(ini, a, "OverlayPalette"));

    // Without a NameKeyPrefix the territory names are looked up under "VNS:" followed by the map
    // section's name.
    Wstring name_default("VNS:");
    name_default += map_section;
    Wstring const name_prefix = Read_Text(ini, faction_section.get(), "NameKeyPrefix", name_default.get());

    ConvertClass* default_drawer = nullptr;
    Wstring const default_palette = Read_Text(ini, a, "DefaultPalette");
    // Comes from the palette cache, which owns it, so Load must not delete it. It stays null
    // without a DefaultPalette, and then an animation needs a palette of its own.
    if (default_palette.length() > 0) default_drawer = Get_Drawer(default_palette);

    // Accepts null because Load_Anim returns it for an absent key or unusable entry; a refused
    // animation is deleted here.
    auto add = [&engine](MSShapeAnim* anim) {
        if (anim != nullptr && engine.Add_Animation(anim) < 0) delete anim;
    };
    add(Load_Anim(ini, a, "Logo", default_drawer));
    for (int n = 0; n < ANIMATION_KEYS; n++) {
        std::snprintf(key, sizeof key, "Animation%d", n);
        add(Load_Anim(ini, a, key, default_drawer));
    }

    for (int nn = 0; nn < TERRITORY_NUMBERS; nn++) {
        std::snprintf(key, sizeof key, "Territory%02d", nn);
        Wstring const section = Read_Text(ini, faction_section.get(), key);
        // Gaps in the numbering are allowed. The number in the key, not the position in the list,
        // is what the territory is created with.
        if (section.length() == 0) continue;
        rc_ptr<Territory> territory =
            Territory::Create(nn, ini, section.get(), OverlayPrefix.get(), name_prefix.get());
        Territories.Add(territory);
    }
    TPoint2D<int> const origin = {MapOrigin.X, MapOrigin.Y};
    // Two passes put every owner animation into the engine before the first highlight. In a single
    // loop, a later territory's owner picture would be added after an earlier territory's
    // highlight.
    for (int i = 0; i < Territories.Count(); i++)
        Territories[i]->Create_Owner_Anim(engine, OverlayDrawer, origin);
    for (int i = 0; i < Territories.Count(); i++)
        Territories[i]->Create_Highlight_Anim(engine, OverlayDrawer, origin);
}

// Returns one shared drawer per palette name, made on first use and freed by the destructor, so
// callers must not delete it. A palette that fails to load is not remembered and is tried again at
// the next request.
ConvertClass* Map::Get_Drawer(Wstring const& palette_name) {
    for (int i = 0; i < PaletteCache.Count(); i++) {
        if (PaletteCache[i]->Name == palette_name) return PaletteCache[i]->Drawer;
    }
    ConvertClass* drawer = Create_Drawer(palette_name);
    if (drawer == nullptr) return nullptr;
    AnimationPalette* entry = new AnimationPalette;
    entry->Name = palette_name;
    entry->Drawer = drawer;
    // If the cache can't hold the entry nobody would own the drawer, so both are freed and the
    // caller gets null.
    if (!PaletteCache.Add(entry)) {
        delete entry;
        delete drawer;
        return nullptr;
    }
    return drawer;
}

// Builds an animation from one comma-separated value, or returns null when the key is absent,
// fewer than three fields are given, the file is missing or no drawer is at hand. In
// "a.shp,10,20,,b.pal" the empty fourth field gives rate 5 and the fifth chooses the palette. The
// caller owns the result.
MSShapeAnim* Map::Load_Anim(INIClass& ini, char const* section, char const* key,
                            ConvertClass* default_drawer) {
    Wstring const value = Read_Text(ini, section, key);
    if (value.length() == 0) return nullptr;
    // File, x, y, rate, palette; empty fields keep their place.
    Wstring fields[5];
    int count = 0;
    char const* at = value.get();
    // Stops at the end of the text or after five fields, so anything behind a fifth comma is
    // dropped.
    while (count < 5) {
        char const* comma = std::strchr(at, ',');
        size_t const length = comma != nullptr ? size_t(comma - at) : std::strlen(at);
        fields[count].set(unsigned(length), at);
        count++;
        if (comma == nullptr) break;
        at = comma + 1;
    }
    if (count < 3) return nullptr;
    int const x = MapOrigin.X + std::atoi(fields[1].get());
    int const y = MapOrigin.Y + std::atoi(fields[2].get());
    int const rate = count > 3 && fields[3].length() > 0 ? std::atoi(fields[3].get()) : 5;
    ConvertClass* drawer = default_drawer;
    if (count > 4 && fields[4].length() > 0) {
        ConvertClass* own = Get_Drawer(fields[4]);
        // A palette that can't be loaded falls back to the default drawer instead of losing the
        // animation.
        if (own != nullptr) drawer = own;
    }
    HXFileClass file(fields[0].get());
    if (!file.Is_Available() || drawer == nullptr) return nullptr;
    return new MSShapeAnim(fields[0], x, y, drawer, rate, true, ShapeFlags_Type(0));
}

// Waits for the movie, up to INTRO_WAIT, before the background becomes active. The voice is queued
// first so that it accompanies the movie; without a movie neither happens.
void Map::Start_Intro(MSEngine& engine, QMVoices& voices) {
    if (OpeningMovie != nullptr) {
        voices.Queue(0, true, 0);
        engine.Wait_For_Anim(OpeningMovie, INTRO_WAIT);
    }
    if (Background != nullptr) Background->Set_Active(true);
}

// Turns a screen point into a click-map pixel: with the origin at (80, 100), point (85, 103) reads
// pixel (5, 3). Outside the picture, or without one, the answer is -1. Otherwise it is the raw
// byte, which need not belong to a territory.
int Map::Territory_At(Point2D const& point) const {
    if (ClickMap == nullptr) return -1;
    int const dx = point.X - MapOrigin.X;
    int const dy = point.Y - MapOrigin.Y;
    if (dx < 0 || dy < 0 || dx >= ClickMap->Get_Width() || dy >= ClickMap->Get_Height()) return -1;
    return Pixel_At(ClickMap, dx, dy);
}

// The right and bottom edges are outside: x 80 with width 50 covers 80 to 129. A rectangle without
// size holds no point.
bool Map::Is_Over_Back(Point2D const& point) const {
    return point.X >= BackButtonRect.X && point.X < BackButtonRect.X + BackButtonRect.Width &&
           point.Y >= BackButtonRect.Y && point.Y < BackButtonRect.Y + BackButtonRect.Height;
}

// Without a button picture the flags still follow the pointer; nothing is drawn.
void Map::Show_Back_Frame(MSEngine& engine) {
    if (BackButtonAnim == nullptr) return;
    // The pressed picture needs both flags; hovering or pressing alone shows the normal frame.
    BackButtonAnim->Set_Frame(BackButtonHot && BackButtonDown ? DepressedFrame : NormalFrame);
    TRect<int> area = BackButtonRect;
    engine.Restore_Anims(area);
    engine.Restore_And_Advance();
}

// The flag changes before the redraw because Show_Back_Frame reads it, and an unchanged flag costs
// no redraw.
void Map::Set_Back_Hot(MSEngine& engine, bool on) {
    if (on == BackButtonHot) return;
    BackButtonHot = on;
    Show_Back_Frame(engine);
}

void Map::Set_Back_Down(MSEngine& engine, bool on) {
    if (on == BackButtonDown) return;
    BackButtonDown = on;
    Show_Back_Frame(engine);
}

} // namespace Ventralis

bool MSFrameAnim::Advance(Surface* surface, TRect<int>& changed) {
    if (FrameAdvanceDraws && surface != nullptr) Draw_Interface_Frame(surface, changed, true);
    return false;
}

// A null area means the entire surface.
void MSFrameAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (!FrameRedrawDraws || surface == nullptr) return;
    TRect<int> const whole(0, 0, surface->Get_Width(), surface->Get_Height());
    Draw_Interface_Frame(surface, area != nullptr ? *area : whole, true);
}

// Values 0 to 29 stand for themselves; -1, 30 and above all give 255.
int Territory_Index_From_Click_Map_Color(int value) {
    return value >= 0 && value <= 29 ? value : 255;
}

bool VNS_Write_Map_Ini(char const* section_prefix, char const* click_map_file) {
#if TV2_EDITION_QM
    char const* const ini_name = "VNSMapMD.ini";
#else
    char const* const ini_name = "VNSMap.ini";
#endif
    enum { NUMBERS = 30 };
    INIClass ini;
    {
        HXFileClass file(ini_name);
        // Loads the present INI first so that its other entries are still there when the file is
        // saved. The block ends the reader's life before the same name is opened for writing.
        if (file.Is_Available()) ini.Load(file);
    }
    HXFileClass click(click_map_file != nullptr ? click_map_file : "");
    BSurface* map = click.Is_Available() ? Read_PCX_File(click) : nullptr;
    if (map == nullptr || map->Bytes_Per_Pixel() != 1) {
        std::fprintf(stderr, "online: no click map %s; the map INI is not written\n",
                     click_map_file != nullptr ? click_map_file : "");
        delete map;
        return false;
    }
    Ventralis::Centroid centroids[NUMBERS];
    auto* pixels = static_cast<unsigned char*>(map->Lock(Point2D{0, 0}));
    if (pixels != nullptr) {
        for (int y = 0; y < map->Get_Height(); y++)
            for (int x = 0; x < map->Get_Width(); x++) {
                int const v = pixels[size_t(y) * size_t(map->Stride()) + size_t(x)];
                // A byte can't be negative, so only the upper limit needs a test; values of 30 and
                // above are not territories and are skipped.
                if (v <= 29) centroids[v] += Point2D{x, y};
            }
        map->Unlock();
    }
    // The sums hold all that is needed from here on, so the picture can go before anything is
    // written.
    delete map;
    char section[160];
    char key[32];
    std::snprintf(key, sizeof key, "Target_%d", VideoModeWidth);
    for (int nn = 0; nn < NUMBERS; nn++) {
        std::snprintf(section, sizeof section, "%s%02d", section_prefix != nullptr ? section_prefix : "", nn);
        // The centre is the whole-number average of the pixels: x values 10, 11 and 13 give 34 / 3
        // = 11. A number without pixels is written as (0, 0).
        Point2D const c = centroids[nn].Center_Point();
        ini.Put_Point(section, key, TPoint2D<int>{c.X, c.Y});
    }
    // Only the game's write folder: the second copy the authoring tool made lay outside it.
    RawFileClass out(ini_name);
    if (!out.Open(WRITE)) return false;
    // Save must report more than zero for the function to claim success.
    bool const written = ini.Save(out) > 0;
    out.Close();
    return written;
}
