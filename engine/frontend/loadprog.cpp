// The loading screen's picture: a campaign mission's picture between its strips with its title and
// briefing, or the local player's country with its name, special unit and description.
#include "frontend/loadprog.h"

#include <cstdio>
#include <cstring>

#include "files/mixfile.h"
#include "files/pk.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/artsets.h"
#include "frontend/progscrn.h"
#include "gadgets/textprint.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/videomode.h"
#include "ownerdraw/layout.h"
#if TV2_EDITION_QM
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"
#endif
#include "ownerdraw/odkit.h"
#include "session/session.h"

// Base_Screen_Width is the dialog slides' (engine/ownerdraw/slide.cpp): one value for both.
int Base_Screen_Height = 600;

// Null until Create makes the manager and null again after Destroy, so a second Destroy does
// nothing and a later Create starts afresh.
LoadProgressMgr* LoadProgressMgr::Instance = nullptr;

namespace {

// Name, Unit and Description are string table labels. Picture is a print pattern whose %s takes
// Size_Word, so "ls%sfrance.shp" becomes "ls800france.shp" in the large layout; a null one draws
// no picture. The player's country number indexes the table directly, so the order of the rows
// matters.
struct CountryText {
    char const* Name;
    char const* Unit;
    char const* Description;
    char const* Picture;
};

// The expansion's picture patterns come from its executable; until that is identified its
// countries use the base patterns and its last country has none.
CountryText const COUNTRIES[LoadProgressMgr::COUNTRY_COUNT] = {
    {"Name:Americans", "Name:Para", "LoadBrief:USA", "ls%sustates.shp"},
    {"Name:Alliance", "Name:BEAGLE", "LoadBrief:Korea", "ls%skorea.shp"},
    {"Name:French", "Name:GTGCAN", "LoadBrief:French", "ls%sfrance.shp"},
    {"Name:Germans", "Name:TNKD", "LoadBrief:Germans", "ls%sgermany.shp"},
    {"Name:British", "Name:SNIPE", "LoadBrief:British", "ls%sukingdom.shp"},
    {"Name:Africans", "Name:DTRUCK", "LoadBrief:Lybia", "ls%slibya.shp"},
    {"Name:Arabs", "Name:DESO", "LoadBrief:Iraq", "ls%siraq.shp"},
    {"Name:Confederation", "Name:TERROR", "LoadBrief:Cuba", "ls%scuba.shp"},
    {"Name:Russians", "Name:TTNK", "LoadBrief:Russia", "ls%srussia.shp"},
#if TV2_EDITION_QM
    {"Name:KaldorCountry", "Name:KALDOR", "LoadBrief:KaldorCountry", nullptr},
#endif
};
char const OBSERVER_PATTERN[] = "ls%sobs.shp";

int const BLEND_LEVEL = 159;
ShapeFlags_Type const SHAPE_FLAGS = ShapeFlags_Type(1024);

// Packs the scheme's base colour as 0x00BBGGRR: red 255, green 128, blue 0 gives 0x0080FF. Without
// a scheme the text is white.
int Colour_Of(ColorScheme const* scheme) {
    if (scheme == nullptr) return 0xFFFFFF;
    RGBClass const rgb = scheme->BaseColor;
    return int(unsigned(rgb.Red) | unsigned(rgb.Green) << 8 | unsigned(rgb.Blue) << 16);
}

// A missing drawer or shape draws nothing, so callers can pass on the result of a failed load
// without a test.
void Draw_Shape_At(Surface& surface, ConvertClass* drawer, ShapeSet const* shape, int x, int y) {
    if (drawer == nullptr || shape == nullptr) return;
    Draw_Shape(surface, *drawer, shape, 0, Point2D{x, y}, surface.Get_Rect(), SHAPE_FLAGS, nullptr, 0,
               ZGRADIENT_0, 1000);
}

// The text's size when wrapped within `width`.
void Measure(WCHAR const* text, int width, int& w, int& h) {
    // Zeroed before the early return, so a missing font or text measures 0 by 0 and the caller
    // never reads an unset size.
    w = 0;
    h = 0;
    BitFont* const font = Font_From_TPF(0);
    if (font == nullptr || text == nullptr) return;
    font->GetTextDimension(reinterpret_cast<unsigned short const*>(text), &w, &h, width);
}

// The rectangle is a copy, so the adjustment by 4 does not reach the caller's text rectangle. Call
// this before drawing the text, or the blend covers the letters too.
void Darken(TRect<int> rect, Surface* surface) {
    Inflate_Rect(rect, -4);
    Blend_Rect(rect, surface, 0, BLEND_LEVEL);
}

// The flag records that this load must be paired with Free_Shape; a failed load leaves it false.
ShapeSet* Load_Shape(char const* name, bool& owned) {
    ShapeSet* const shape = Load_Art_Shape(name);
    owned = shape != nullptr;
    return shape;
}

// Pointer and flag are both reset, so freeing the same slot twice is harmless.
void Free_Shape(ShapeSet*& shape, bool& owned) {
    if (owned) Free_Art_Shape(shape);
    shape = nullptr;
    owned = false;
}

// Null while the player list is empty; callers must then supply their own country.
NodeNameType const* First_Player() {
    return Session.Players.Count() > 0 ? Session.Players[0] : nullptr;
}

} // namespace

// "brief.shp" passes, while "a/brief.shp", "c:brief.shp" and "a..b.shp" do not. An empty name
// passes as well, so callers test for that first.
bool Is_Bare_File_Name(char const* name) {
    if (name == nullptr) return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strchr(name, ':') == nullptr && std::strstr(name, "..") == nullptr;
}

void Loading_Upper_Case(WCHAR* text) {
    if (text == nullptr) return;
    for (; *text != 0; text++) {
        // 'b' (98) becomes 66 and 233 becomes 201. 255 stays as it is, since 223 is not its
        // capital but another letter.
        if ((*text >= 'a' && *text <= 'z') || (*text >= 224 && *text <= 254)) *text = WCHAR(*text - 32);
    }
}

LoadProgressMgr* Start_Loading_Screen(int rows, int side) {
    bool const multiplayer = Session.Type != GAME_NORMAL;
    Progress.Initialize(100.0, rows, nullptr);
    LoadProgressMgr* const manager = LoadProgressMgr::Create();
    // Text_Origin below reads these rectangles, so they must be computed before the layout is set.
    manager->Compute_Rects();
    // From here progress notices reach the manager. Until Draw has made the surface, Copy_Surface
    // finds none and copies nothing.
    Progress.Set_Callback(manager);
    Progress.Set_Side(side);
    // The archives and palettes come before the bar's art is named and before the campaign bar's
    // drawer is fetched.
    manager->Load_Mixes();
    if (multiplayer) {
        Progress.Set_Graphic_Data("PROGBARM.SHP", nullptr, nullptr);
    } else {
        Progress.Set_Graphic_Data("SPLDBR.SHP", nullptr, Get_Splash_Bar_Drawer());
    }
    Progress.Set_Layout(manager->Text_Origin(), nullptr, multiplayer, multiplayer);
    Progress.Set_Row_Width(manager->Get_Row_Width());
    return manager;
}

LoadProgressMgr* LoadProgressMgr::Create() {
    if (Instance == nullptr) Instance = new LoadProgressMgr;
    return Instance;
}

void LoadProgressMgr::Destroy() {
    if (Instance == nullptr) return;
    // Progress holds a plain pointer to the manager, so it is cleared before the delete. If
    // another callback has been set since, that one is left in place.
    if (Progress.Get_Callback() == Instance) Progress.Set_Callback(nullptr);
    Instance->Release();
    delete Instance;
    Instance = nullptr;
}

LoadProgressMgr::~LoadProgressMgr() {
    Release();
}

void LoadProgressMgr::Free_Shapes() {
    Free_Shape(FrameShape, FrameOwned);
    Free_Shape(PictureShape, PictureOwned);
    Free_Shape(SplashShape, SplashOwned);
}

// Runs twice on Destroy, once directly and once through the destructor. Each pointer is therefore
// set to null after its delete, and the second run finds nothing to free.
void LoadProgressMgr::Release() {
    Free_Shapes();
    Free_Loading_Screen_Palettes();
    Free_MP_Load_Palette();
    delete LoadMix;
    LoadMix = nullptr;
#if TV2_EDITION_QM
    delete ExpansionMix;
    ExpansionMix = nullptr;
#endif
    delete Buffer;
    Buffer = nullptr;
}

// Only an exact match of the width selects the small layout; any other width uses the large one,
// and the height plays no part.
bool LoadProgressMgr::Is_Small_Layout() {
    return VideoModeWidth == LowResWidth;
}

char const* LoadProgressMgr::Size_Word() {
    return Is_Small_Layout() ? "640" : "800";
}

// Moves positions given for the base screen onto a larger one. With a base of 800 by 600, a 1024
// by 768 screen gives 112, 84. A narrower screen gets no shift, so small layout positions are used
// as they stand.
Point2D LoadProgressMgr::Centring_Offset() {
    if (VideoModeWidth < Base_Screen_Width) return Point2D{0, 0};
    return Point2D{(VideoModeWidth - Base_Screen_Width) / 2, (VideoModeHeight - Base_Screen_Height) / 2};
}

// Centres the layout on the screen. With a base of 800 by 600 on a 1024 by 768 screen, a
// campaign's top strip starts at 112, 84, the picture at y 124 with height 520, and the bottom
// strip at y 644. Other sessions give the whole area to the picture and leave both strips empty.
void LoadProgressMgr::Compute_Rects() {
    bool const small = Is_Small_Layout();
    int const width = small ? LowResWidth : Base_Screen_Width;
    int const height = small ? LowResHeight : Base_Screen_Height;
    int const ax = (VideoModeWidth - width) / 2;
    int const ay = (VideoModeHeight - height) / 2;
    if (Session.Type != GAME_NORMAL) {
        PictureRect = TRect<int>(ax, ay, width, height);
        TopStrip = TRect<int>(0, 0, 0, 0);
        BottomStrip = TRect<int>(0, 0, 0, 0);
    } else {
        TopStrip = TRect<int>(ax, ay, width, 40);
        PictureRect = TRect<int>(ax, ay + 40, width, height - 80);
        BottomStrip = TRect<int>(ax, ay + height - 40, width, 40);
    }
}

// Needs Compute_Rects first. The bars start inside the picture in multiplayer and inside the
// bottom strip in a campaign: a large layout strip at 112, 644 gives 276, 651.
Point2D LoadProgressMgr::Text_Origin() const {
    bool const small = Is_Small_Layout();
    if (Session.Type != GAME_NORMAL) {
        return small ? Point2D{PictureRect.X + 12, PictureRect.Y + 256}
                     : Point2D{PictureRect.X + 16, PictureRect.Y + 321};
    }
    return Point2D{BottomStrip.X + (small ? 84 : 164), BottomStrip.Y + 7};
}

int LoadProgressMgr::Get_Row_Width() const {
    if (Session.Type == GAME_NORMAL) return -1;
    return Is_Small_Layout() ? 326 : 406;
}

// An archive already open is kept until Release, so a repeated call only loads the palettes again.
void LoadProgressMgr::Load_Mixes() {
#if TV2_EDITION_QM
    if (ExpansionMix == nullptr) {
        ExpansionMix = new MixFileClass("LOADMD.MIX", &FastKey);
        if (ExpansionMix == nullptr) return;
    }
#endif
    if (LoadMix == nullptr) {
        LoadMix = new MixFileClass("LOAD.MIX", &FastKey);
        if (LoadMix == nullptr) return;
    }
    // Draw branches on the same session type, so the type must not change between this call and
    // the drawing, or the palettes loaded here belong to the other kind of screen.
    if (Session.Type != GAME_NORMAL) {
#if TV2_EDITION_QM
        NodeNameType const* const first = First_Player();
        Load_MP_Load_Palette(first != nullptr ? first->Get_Country() : 0);
#else
        Load_MP_Load_Palette();
#endif
    } else {
#if TV2_EDITION_QM
        Load_Loading_Screen_Palettes(Scen != nullptr ? Scen->PlayerSide : 0);
#else
        // Without a scenario the palettes of side 1 are loaded, as for a player who is not on side
        // 0.
        Load_Loading_Screen_Palettes(Scen != nullptr && Scen->IsPlayerSide0 ? 0 : 1);
#endif
    }
}

// A second draw without a release frees the first picture: one surface lives at a time.
void LoadProgressMgr::Draw() {
    Free_Shapes();
    delete Buffer;
    Buffer = nullptr;
    // Leaves no surface behind, which Copy_Surface accepts.
    if (VideoModeWidth <= 0 || VideoModeHeight <= 0) return;
    Buffer = new BSurface(VideoModeWidth, VideoModeHeight, 2);
    // Cleared first because the centred layout leaves margins on a larger screen, and
    // Draw_Campaign may return before it draws anything.
    Buffer->Fill(0);
    if (Session.Type != GAME_NORMAL) {
        Draw_Multiplayer();
    } else {
        Draw_Campaign();
    }
}

void LoadProgressMgr::Draw_Multiplayer() {
    NodeNameType const* const first = First_Player();
    // With no player the country is -1, which fails the range test below and leaves the text null.
    int const country = first != nullptr ? first->Get_Country() : -1;
    // A team of -1 marks an observer in these two session types; in others it is ignored and the
    // player's country is shown.
    bool const observer = (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) && first != nullptr &&
                          first->Team_Id == -1;
    CountryText const* const text = country >= 0 && country < COUNTRY_COUNT ? &COUNTRIES[country] : nullptr;

    // The observer's picture wins even when the player also has a valid country.
    char const* const pattern = observer ? OBSERVER_PATTERN : text != nullptr ? text->Picture : nullptr;
    if (pattern != nullptr) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, Size_Word());
        PictureShape = Load_Shape(name, PictureOwned);
        Draw_Shape_At(*Buffer, Get_MP_Load_Drawer(), PictureShape, PictureRect.X, PictureRect.Y);
    }
#if TV2_EDITION_QM
    {
        MapPreviewClass preview;
        if (Scen != nullptr && Scen->IsRandom) {
            preview.Read_PCX_Preview("RandMap.img");
        } else {
            char name[sizeof Session.ScenarioFileName];
            // The reader is given a copy of the same size, not the session's own name.
            std::snprintf(name, sizeof name, "%s", Session.ScenarioFileName);
            preview.Read_INI_Preview(name);
        }
        // Drawn after the country's picture so that the map lies on top of it.
        preview.DrawMap(*Buffer);
    }
#endif

    Point2D const offset = Centring_Offset();
    bool const small = Is_Small_Layout();
    int const colour = Colour_Of(Progress.Loading_Scheme());

    WCHAR const* const country_name = observer          ? StringTable::LoadString("Name:Observer")
                                      : text != nullptr ? StringTable::LoadString(text->Name)
                                                        : nullptr;
    if (country_name != nullptr) {
#if TV2_EDITION_QM
        Point2D const corner = small ? Point2D{385, 436} : Point2D{540, 310};
#else
        Point2D const corner = small ? Point2D{385, 436} : Point2D{533, 545};
#endif
        TRect<int> const box(corner.X + offset.X, corner.Y + offset.Y, BOX_WIDTH, BOX_HEIGHT);
        int w = 0;
        int h = 0;
        Measure(country_name, BOX_WIDTH, w, h);
        // Only the right end of the box is darkened, where the name is drawn: a name 120 wide
        // starts 80 pixels into the 200 wide box.
        Darken(TRect<int>(box.X + BOX_WIDTH - w, box.Y, w, h), Buffer);
        Draw_Area_Text(country_name, Buffer, box, colour, 2);
    }
    // An observer or a country outside the table has no unit or description, so just the loading
    // text is drawn. Past this block the table row is never null.
    if (observer || text == nullptr) {
        int w = 0;
        int h = 0;
        WCHAR const* const loading = StringTable::LoadString("GUI:LoadingEx");
        TRect<int> const area = Get_Loading_Text_Area();
        Measure(loading, BOX_WIDTH, w, h);
        Darken(TRect<int>(area.X, area.Y, w, h), Buffer);
        Draw_Area_Text(loading, Buffer, area, colour, 0);
        return;
    }

    WCHAR unit[64] = {};
    // The limit is counted in characters, 64, not bytes. The capitals are made in this copy, which
    // leaves the string table's text unchanged.
    Copy_Wide_Text(unit, StringTable::LoadString(text->Unit), int(sizeof unit / sizeof unit[0]));
    Loading_Upper_Case(unit);
    Point2D const unit_at = small ? Point2D{16, 72} : Point2D{20, 90};
    Draw_Area_Text(unit, Buffer,
                   TRect<int>(unit_at.X + offset.X, unit_at.Y + offset.Y, BOX_WIDTH, BOX_HEIGHT), 0, 0);

    WCHAR const* const description = StringTable::LoadString(text->Description);
    TRect<int> const brief = Get_Briefing_Area();
    int w = 0;
    int h = 0;
    Measure(description, brief.Width, w, h);
    // Uses the measured height and not the area's, so a short description darkens no more than its
    // own lines.
    Darken(TRect<int>(brief.X, brief.Y, brief.Width, h), Buffer);
    Draw_Area_Text(description, Buffer, brief, colour, 0);

    WCHAR const* const loading = StringTable::LoadString("GUI:LoadingEx");
    TRect<int> const area = Get_Loading_Text_Area();
    Measure(loading, BOX_WIDTH, w, h);
    Darken(TRect<int>(area.X, area.Y, w, h), Buffer);
    Draw_Area_Text(loading, Buffer, area, colour, 0);
}

void LoadProgressMgr::Draw_Campaign() {
    if (Scen == nullptr) return;
    bool const small = Is_Small_Layout();
    char const* const picture = small ? Scen->LS640BkgdName : Scen->LS800BkgdName;
    // Without a picture name the screen stays blank: strips, title and briefing are skipped too.
    if (picture[0] == '\0') return;
    if (!Is_Bare_File_Name(picture)) {
        std::fprintf(stderr, "loading screen: picture name %.63s is not a bare file name\n", picture);
        return;
    }
#if TV2_EDITION_QM
    // Both layouts take the palette from this one name. It is set before the side drawer is
    // fetched below; a refused name is logged and the picture is still drawn.
    if (Scen->LS800BkgdPal[0] != '\0') {
        if (Is_Bare_File_Name(Scen->LS800BkgdPal)) {
            Set_Load_Screen_Side_Palette(Scen->LS800BkgdPal);
        } else {
            std::fprintf(stderr, "loading screen: palette name %.63s is not a bare file name\n",
                         Scen->LS800BkgdPal);
        }
    }
#endif
    // An empty label gives null, which skips the text below and also drops the pointer kept from
    // an earlier draw.
    Title = Scen->LSLoadMessage[0] != '\0' ? StringTable::LoadString(Scen->LSLoadMessage) : nullptr;
    Briefing = Scen->LSLoadBriefing[0] != '\0' ? StringTable::LoadString(Scen->LSLoadBriefing) : nullptr;

    int const side = Progress.Get_Side();
    FrameShape = Load_Shape(Get_Title_Bar_File(VideoModeWidth, VideoModeHeight, side), FrameOwned);
    SplashShape = Load_Shape(Get_Splash_Bar_File(VideoModeWidth, VideoModeHeight, side), SplashOwned);
    PictureShape = Load_Shape(picture, PictureOwned);

    if (FrameShape != nullptr) {
        Draw_Shape_At(*Buffer, Get_Load_Screen_Drawer(), FrameShape, TopStrip.X, TopStrip.Y);
    } else {
        // A strip whose shape did not load is filled with 0, so the layout keeps its place without
        // the art.
        Buffer->Fill_Rect(TopStrip, 0);
    }
    Draw_Shape_At(*Buffer, Get_Load_Screen_Side_Drawer(), PictureShape, TopStrip.X, PictureRect.Y);
    if (SplashShape != nullptr) {
        Draw_Shape_At(*Buffer, Get_Splash_Bar_Drawer(), SplashShape, TopStrip.X, BottomStrip.Y);
    } else {
        Buffer->Fill_Rect(BottomStrip, 0);
    }

    ColorScheme* const scheme = Progress.Side_Scheme();
    if (Title != nullptr) {
        Point2D const at{TopStrip.X + 10, TopStrip.Y + 10};
        Fancy_Text_Print(reinterpret_cast<unsigned short const*>(Title), Buffer, nullptr, &at,
                         Scheme_Text_Colour(scheme), 0, 25);
    }
    if (Briefing != nullptr) {
        int const x = small ? Scen->LS640BriefLocX : Scen->LS800BriefLocX;
        int const y = small ? Scen->LS640BriefLocY : Scen->LS800BriefLocY;
        int w = 0;
        int h = 0;
        Measure(Briefing, 400, w, h);
        // The scenario places the briefing relative to the picture, not the screen: 20, 30 with
        // the picture at 112, 124 gives 132, 154. The box shrinks to the text as wrapped at 400.
        TRect<int> const rect(PictureRect.X + x, PictureRect.Y + y, w, h);
        Darken(rect, Buffer);
        Draw_Area_Text(Briefing, Buffer, rect, Colour_Of(scheme), 0);
    }
}

LONG STDMETHODCALLTYPE LoadProgressMgr::INoticeSink_Unknown(DWORD code, DWORD) {
    // Other notices are declined with FALSE. A progress notice copies the finished picture again
    // without composing it anew.
    if (code != PROGRESS_NOTICE) return FALSE;
    Copy_Surface(HiddenSurface);
    return TRUE;
}

void LoadProgressMgr::Copy_Surface(Surface* target) {
    if (Buffer == nullptr || target == nullptr) return;
    // The same rectangle serves as source and target, so the picture lands unscaled at the top
    // left corner, at the size the screen had when Draw ran.
    TRect<int> const whole(0, 0, Buffer->Get_Width(), Buffer->Get_Height());
    target->Blit_From(whole, *Buffer, whole, false, true);
}

TRect<int> LoadProgressMgr::Get_Loading_Text_Area() const {
    Point2D const offset = Centring_Offset();
    Point2D const at = Is_Small_Layout() ? Point2D{16, 235} : Point2D{20, 300};
    return TRect<int>(at.X + offset.X, at.Y + offset.Y, BOX_WIDTH, BOX_HEIGHT);
}

TRect<int> LoadProgressMgr::Get_Briefing_Area() const {
    Point2D const offset = Centring_Offset();
    // Tested before the cooperative mode, so that mode's lower position, y 380 in place of 158,
    // applies to the large layout alone.
    if (Is_Small_Layout()) return TRect<int>(16 + offset.X, 126 + offset.Y, 318, 103);
#if TV2_EDITION_QM
    if (Session.GameMode != nullptr && Session.GameMode->Uses_Coop_Loading_Screen())
        return TRect<int>(20 + offset.X, 380 + offset.Y, 398, 130);
#endif
    return TRect<int>(20 + offset.X, 158 + offset.Y, 398, 130);
}

void LoadProgressMgr::Draw_Area_Text(WCHAR const* text, Surface* surface, TRect<int> const& rect, int colour,
                                     int flags) {
    if (text == nullptr || surface == nullptr) return;
    // Turns position and size into edges: 20, 158 with size 398 by 130 becomes 20, 158, 418, 288.
    LTRBStruct const box{rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height};
    Draw_Text_In_Rect_Ex(surface, reinterpret_cast<unsigned short const*>(text), box, Font_From_TPF(0),
                         colour, flags, 0, 0, 0, 0);
}
