// The loading screen: the progress bars' reports, geometry, colours and drawing, in a dialog and on
// the screen, and the picture composed under them for a campaign mission and a skirmish.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/ramfile.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/artsets.h"
#include "frontend/loadprog.h"
#include "frontend/progscrn.h"
#include "frontend/shell.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fixtures/shape_files.h"
#include "foundation/strtable.h"
#include "winport/core/paths.h"

namespace loadscreen_test {

// A constant instead of #if, so both editions' expectations are compiled in either build.
constexpr bool QM = TV2_EDITION_QM != 0;

// Every printable character 7 pixels wide and solid, 12 rows high: each advances 8 with the font's
// spacing, so fifteen "W" measure 120.
std::vector<uint8_t> Block_Font() {
    std::vector<fixtures::FontGlyph> glyphs;
    for (int c = ' '; c <= '~'; ++c) {
        // The space has the same width as the rest but no lit rows, so it advances the text
        // without leaving ink for a pixel check to find.
        std::vector<std::string> rows(12, c == ' ' ? std::string() : std::string(7, '#'));
        glyphs.push_back({7, rows});
    }
    return fixtures::font_file_ranged(fixtures::FontShape{8, 1, 12, 12, 0}, {{0, ' ', '~'}}, glyphs);
}

// One frame that fills the whole shape with one palette index. Through the grey palette the index
// shows as four times its value, so a test can tell pictures apart by brightness: index 40 draws
// grey 160.
std::string Solid_Shape(int width, int height, uint8_t index) {
    fixtures::ShapeFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(size_t(width * height), index);
    std::vector<uint8_t> const bytes = fixtures::make_shape_file(width, height, {frame});
    return std::string(bytes.begin(), bytes.end());
}

// Index i is grey 4 x (i % 64) in the 6-bit file, so index 1 draws (4, 4, 4) and 50 (200, 200, 200).
std::string Grey_Palette() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += {char(i & 63), char(i & 63), char(i & 63)};
    return bytes;
}

WCHAR const TITLE[] = {'D', 'e', 'm', 'o', 0};

struct Notice {
    int old_overall;
    int new_overall;
};

// Stands in for the loading manager as the listener. The old and new overall percentages travel
// packed in one value and are unpacked here; other notice codes are answered but not kept.
struct Recorder : INoticeSink {
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override {
        if (code == PROGRESS_NOTICE) seen.push_back({Progress_Notice_Old(value), Progress_Notice_New(value)});
        return TRUE;
    }
    std::vector<Notice> seen;
};

// Globals because the window procedure is a plain function without access to the test object.
// SetUp resets both.
int Paints = 0;
bool PaintDraws = false;

// Counts the paint requests. With PaintDraws set it also draws the bar from inside the paint, as a
// real dialog would, so a test can separate asking for a paint from drawing.
LRESULT CALLBACK Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        Paints++;
        if (PaintDraws) Progress.Display_Progress(Point2D{-1, -1});
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// The screen's pixel at a point of a 16-bit surface.
unsigned Pixel(Surface& surface, int x, int y) {
    return unsigned(surface.Get_Pixel(Point2D{x, y}));
}

// Whether any pixel of the rectangle is not black.
bool Any_Lit(Surface& surface, TRect<int> const& rect) {
    for (int y = rect.Y; y < rect.Y + rect.Height; ++y)
        for (int x = rect.X; x < rect.X + rect.Width; ++x)
            if (Pixel(surface, x, y) != 0) return true;
    return false;
}

// A screen of the given size with the demo's font, the loading schemes and the art the loading
// screen reads, written into a game folder.
class LoadScreen : public testing::Test {
protected:
    // Builds the global state the loading screen reads: surfaces, font, schemes, scenario and
    // players. The greys are all different where a test must tell them apart, so one pixel shows
    // which scheme or picture was drawn.
    void SetUp() override {
        screen = new DemoScreen(1024, 768);
        VideoModeHeight = 768;
        VisibleRect = TRect<int>(0, 0, 1024, 768);
        AlternateSurface = new DSurface(1024, 768, true);
        AlternateSurface->Fill(0);
        ODInitMasks();
        saved_font = BitFont::Instance;
        font = new BitFont(nullptr);
        std::vector<uint8_t> bytes = Block_Font();
        RAMFileClass file(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(font->Load(file));
        BitFont::Instance = font;
        saved_text = BitText::Instance;
        BitText::Instance = &printer;
        // The table must start empty: schemes are looked up by name and shade count, so a leftover
        // could be found first, and TearDown deletes everything in it.
        ASSERT_EQ(ColorSchemes.Count(), 0);
        Scheme("AlliedLoad", 200, 1);
        Scheme("SovietLoad", 160, 1);
        Scheme("LightGrey", 120, 1);
        Scheme("DarkRed", 100, 1);
        // The same name as two lines up but 53 shades instead of 1. The one-shade scheme, grey
        // 120, colours an observer's loading text, and this one, grey 80, an observer's row.
        Scheme("LightGrey", 80, 53);
        Scheme("Gold", 60, 53);
        // Only colour 3 is given a scheme, and all four players use it, so their rows take "Gold"
        // unless they observe.
        for (int& entry : PlayerColorToColorSchemeLUT) entry = -1;
        PlayerColorToColorSchemeLUT[3] = Fetch_Scheme_Index_By_Name("Gold", 53);
        Scen = new ScenarioClass;
        Session.Type = GAME_NORMAL;
        for (int i = 0; i < 4; i++) {
            players[i] = NodeNameType();
            players[i].Name[0] = WCHAR('A' + i);
            players[i].Country = i;
            players[i].Color = 3;
        }
        // The palette must be filled before the converter is built from it, so that index 50 draws
        // as grey 200.
        grey.Set_Palette_Bytes_For_Test(Grey_Palette());
        drawer = new ConvertClass(grey.palette, grey.palette, *HiddenSurface, 1, false);
        Paints = 0;
        PaintDraws = false;
    }
    void TearDown() override {
        // Progress is a global that outlives the test, so everything a test may have set on it is
        // put back: listener, dialog, rows, layout, width, side and buffer. The manager may be
        // that listener, so the listener is cleared right after the manager is gone and before
        // anything can report to it.
        LoadProgressMgr::Destroy();
        Progress.Set_Callback(nullptr);
        Progress.Clear_Dialog();
        Progress.Initialize(100.0, ProgressScreenClass::MAX_PLAYERS, nullptr);
        Progress.Set_Layout(Point2D{0, 0}, nullptr, false, false);
        Progress.Set_Row_Width(-1);
        Progress.Set_Side(-1);
        Progress.Free_Buffer();
        Progress.End();
        // The list holds pointers into this object's players array, so it must be emptied before
        // the object dies.
        Session.Players.Clear();
        Session.Type = GAME_NORMAL;
        for (int& entry : PlayerColorToColorSchemeLUT) entry = -1;
        delete drawer;
        delete Scen;
        Scen = nullptr;
        while (ColorSchemes.Count() > 0) delete ColorSchemes[ColorSchemes.Count() - 1];
        // The cache is global and keyed by name: a flag left here could give a later test the
        // wrong brightness.
        SurfaceCache.Remove("usai.pcx");
        SurfaceCache.Remove("obsi.pcx");
        SurfaceCache.Remove("japi.pcx");
        // The shared instances are put back before the font is deleted, so they are not left
        // pointing at freed memory.
        BitText::Instance = saved_text;
        BitFont::Instance = saved_font;
        delete font;
        delete AlternateSurface;
        AlternateSurface = nullptr;
        delete screen;
        VideoModeWidth = 640;
        VideoModeHeight = 480;
        Free_MP_Load_Palette();
        Free_Loading_Screen_Palettes();
        MPLoadPaletteKind = 0;
#if TV2_EDITION_QM
        SHPFreeAll();
        SHPUnloadAll();
        CacheTree_Free_Blocks(FileCacheRoot);
        MixFileClass::DestroyCache();
#endif
    }

    void Scheme(char const* name, int value, int shades) {
        // With saturation 0 the hue does not matter and the value alone gives the grey.
        HSVClass colour(0, 0, (unsigned char)value);
        // The pointer is not kept here: the scheme is found again through ColorSchemes, and
        // TearDown deletes the last entry until that table is empty.
        new ColorScheme(name, colour, grey.palette, grey.palette, shades, true);
    }
    // The pixel of grey `value` (the schemes' and the palette's colours).
    static unsigned Grey(int value) {
        return DSurface::Pack(unsigned(value), unsigned(value), unsigned(value));
    }

    // Folder listings are remembered, so they are dropped after each write; otherwise a file added
    // after the first lookup might not be found.
    void File(std::string const& name, std::string const& contents) {
        tree.data_file(name, contents);
        tv2port::paths_testing::forget_listings();
    }
    // A 40 x 20 flag of one colour cached under the name.
    void Flag(char const* name, uint8_t value) {
        // All 256 entries hold the same colour, so the pixel index used below does not affect the
        // result.
        std::vector<std::array<uint8_t, 3>> colours(256, {value, value, value});
        std::vector<uint8_t> const pixels(40 * 20, 7);
        std::vector<uint8_t> const bmp = fixtures::bmp_file(40, 20, colours, pixels);
        ASSERT_TRUE(SurfaceCache.CacheBMP(name, bmp.data(), int(bmp.size()), 0, 2));
    }
    // Puts the first players of the array in the session by address, so a test can still change a
    // player, such as its Team_Id, after this call. The array has four entries, which bounds the
    // count.
    void Players(int count) {
        Session.Players.Clear();
        for (int i = 0; i < count; i++) Session.Players.Add(&players[i]);
    }
    // A 200 x 12 bar of index 50, drawn through the grey palette.
    void Bar(ConvertClass* with = nullptr) {
        File("TESTBAR.SHP", Solid_Shape(200, 12, 50));
        Progress.Set_Graphic_Data("TESTBAR.SHP", nullptr, with);
        ASSERT_NE(Progress.Get_Bar_Shape(), nullptr);
    }
    // The dialog's corner is (100, 50) and the control sits at (10, 20) inside it, so the bar's
    // place on the screen is (110, 70). The control is found by its identifier, and at 220 x 20 it
    // has room for a bar of 206 x 18 with its border.
    HWND Dialog() {
        WNDCLASSA type{};
        type.lpfnWndProc = Dialog_Proc;
        type.lpszClassName = "LoadScreenDialog";
        RegisterClassA(&type);
        HWND const dialog = CreateWindowExA(0, "LoadScreenDialog", "", WS_POPUP | WS_VISIBLE, 100, 50, 400,
                                            300, MainWindow, nullptr, nullptr, nullptr);
        HWND const control = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 20, 220, 20, dialog,
                                             HMENU(ProgressScreenClass::PROGRESS_CONTROL), nullptr, nullptr);
        EXPECT_NE(control, nullptr);
        return dialog;
    }

    struct GreyPalette {
        PaletteClass palette;
        void Set_Palette_Bytes_For_Test(std::string const& bytes) {
            for (int i = 0; i < 256; ++i) {
                // The cast keeps the byte unsigned before scaling. The largest 6-bit value gives
                // 63 x 4 = 252, which still fits a byte. One byte of each triple is enough because
                // all three are equal.
                int const v = (unsigned char)bytes[size_t(3 * i)] * 4;
                palette[i] = RGBClass((unsigned char)v, (unsigned char)v, (unsigned char)v);
            }
        }
    };

    tv2test::GameTree tree{false, true};
    DemoScreen* screen = nullptr;
    BitFont* font = nullptr;
    BitFont* saved_font = nullptr;
    BitText printer;
    BitText* saved_text = nullptr;
    GreyPalette grey;
    ConvertClass* drawer = nullptr;
    NodeNameType players[4];
};

// ---- Reports ----

TEST_F(LoadScreen, ReportsGoToTheListenerInTheEditionsOrder) {
    // The overall figure is the average of the rows. With two rows, 50 % in the first alone makes
    // 25; 150 % in the second is cut to 100 and makes (50 + 100) / 2 = 75.
    HWND const dialog = Dialog();
    Recorder recorder;
    Progress.Initialize(100.0, 2, dialog);
    Progress.Set_Callback(&recorder);

    Progress.Set_Progress_Percent(0, 50.0, Point2D{-1, -1});
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].old_overall, 0);
    EXPECT_EQ(recorder.seen[0].new_overall, 25);
    EXPECT_EQ(Paints, 1);

    Progress.Set_Progress_Percent(0, 50.0, Point2D{-1, -1});
    if (QM) {
        EXPECT_EQ(recorder.seen.size(), 1u) << "the same value again reports nothing";
    } else {
        ASSERT_EQ(recorder.seen.size(), 2u) << "the base edition reports every call";
        EXPECT_EQ(recorder.seen[1].old_overall, 25);
        EXPECT_EQ(recorder.seen[1].new_overall, 25);
    }
    EXPECT_EQ(Paints, 1) << "an unchanged value is not drawn again";

    recorder.seen.clear();
    Progress.Set_Progress_Percent(1, 150.0, Point2D{-1, -1});
    EXPECT_EQ(Progress.Get_Current_Progress(1), 1.0) << "150 % is stored as the whole";
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].old_overall, 25);
    EXPECT_EQ(recorder.seen[0].new_overall, 75);
    EXPECT_EQ(Progress.Get_Current_Progress(), 0.75);

    recorder.seen.clear();
    Progress.End();
    // The value is still stored although nobody is told: the addition below starts from 60 %,
    // reaches 70 %, and reports (70 + 100) / 2 = 85.
    Progress.Set_Progress_Percent(0, 60.0, Point2D{-1, -1});
    EXPECT_TRUE(recorder.seen.empty()) << "an ended screen's changes are not reported";
    Progress.Add_Progress_Percent(0, 10.0, Point2D{-1, -1});
    ASSERT_EQ(recorder.seen.size(), 1u) << "an addition reports while a listener is set";
    EXPECT_EQ(recorder.seen[0].new_overall, 85);
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(0), 0.7);
    DestroyWindow(dialog);
}

// Peers name the player: indices outside the rows, and counts outside 0 to 8, are kept in bounds.
TEST_F(LoadScreen, PlayerIndicesOutsideTheRowsChangeNothing) {
    Recorder recorder;
    Progress.Initialize(100.0, 2, nullptr);
    Progress.Set_Callback(&recorder);
    // One index below the rows, the first one past the eight possible rows, one further out and a
    // very large one. Both ways of changing progress must refuse them without touching a row or
    // reporting.
    for (int player : {9, -1, 8, 1 << 30}) {
        Progress.Set_Progress_Percent(player, 50.0, Point2D{-1, -1});
        Progress.Add_Progress_Percent(player, 50.0, Point2D{-1, -1});
        EXPECT_TRUE(recorder.seen.empty()) << player;
        EXPECT_EQ(Progress.Get_Current_Progress(), 0.0) << player;
    }
    // Inside the eight possible rows but past the two in use: the valid players here are 0 and 1.
    Progress.Set_Progress_Percent(2, 50.0, Point2D{-1, -1});
    EXPECT_TRUE(recorder.seen.empty()) << "a player at the count is set by no peer";
    // The raw maximum given to Initialize comes back here, not a fraction as for a row in use,
    // where 1.0 means complete.
    EXPECT_EQ(Progress.Get_Current_Progress(5), 100.0) << "a player beyond the count answers max";

    struct {
        int asked, kept;
    } const counts[] = {{12, 8}, {8, 8}, {-3, 0}, {0, 0}, {1, 1}};
    // The count is brought into 0 to 8 when the screen is initialised: 12 becomes 8 and -3 becomes
    // 0.
    for (auto const& c : counts) {
        Progress.Initialize(100.0, c.asked, nullptr);
        EXPECT_EQ(Progress.Get_Count(), c.kept) << c.asked;
    }
    Progress.Initialize(100.0, 0, nullptr);
    // With no rows there is no average to take, so the answer is "complete" and a wait on it ends.
    EXPECT_EQ(Progress.Get_Current_Progress(), 1.0) << "with no rows nobody is waited for";
}

// ---- Geometry ----

TEST_F(LoadScreen, RowsAreMeasuredFromTheBarTheFlagAndTheFont) {
    Flag("usai.pcx", 255);
    Progress.Initialize(100.0, 4, nullptr);
    Bar();
    int w = 0;
    int h = 0;
    Progress.Font_Cell_Size(&w, &h);
    ASSERT_EQ(w, 120);
    ASSERT_EQ(h, 12);
    // The bar is 200 x 12 with 3 pixels on each side, which makes 206 x 18.
    Progress.Bar_Size(&w, &h);
    EXPECT_EQ(w, 206);
    EXPECT_EQ(h, 18);
    // What is measured here is the flag cached above, 40 x 20.
    Progress.Dialog_Size(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);

    // The taller of the bar's 18 and the flag's 20 sets the inner height, and a row adds 4 to it.
    EXPECT_EQ(Progress.Inner_Height(true), 20);
    EXPECT_EQ(Progress.Row_Height(true), 24);
    // The width is 206 for the bar, 40 for the flag, 120 for the text and 30 of gaps, 396 in all;
    // the height is 4 rows of 24.
    Progress.Fit_Size(&w, &h, 4, true);
    EXPECT_EQ(w, 396);
    EXPECT_EQ(h, 96);
    Progress.Fit_Size(&w, &h, 0, true);
    EXPECT_EQ(h, 24) << "fewer than two rows count as one";
    // Three rows of 24 on top of the starting 10.
    EXPECT_EQ(Progress.Total_Height(10, 3, true), 82);
    // The three offsets match centring in a row of 24: the 18-high bar gives 3, the 20-high flag 2
    // and the 12-high text 6. The rows drawn in the observer test show the flag 2 and the name 6
    // below the row's top.
    EXPECT_EQ(Progress.Bar_Y_Offset(true), 3);
    EXPECT_EQ(Progress.Label_Y_Offset(true), 2);
    EXPECT_EQ(Progress.Label_X_Offset(true), 6);

    // The sidebar and the command bar leave a view of 856 x 736.
    Progress.Set_Layout(Point2D{-1, -1}, nullptr, true, false);
    EXPECT_EQ(Progress.Get_Origin(), (Point2D{230, 320}));
    Progress.Set_Layout(Point2D{7, 9}, nullptr, true, false);
    EXPECT_EQ(Progress.Get_Origin(), (Point2D{7, 9}));

    // Without flags the flag counts nothing: the bar's 18 rows set the height.
    EXPECT_EQ(Progress.Inner_Height(false), 18);
    EXPECT_EQ(Progress.Natural_Width(false), 356);
    // Without flags a row is 18 + 4 = 22 high and the block 356 x 88, so centring gives (856 -
    // 356) / 2 = 250 and (736 - 88) / 2 = 324.
    Progress.Set_Layout(Point2D{-1, -1}, nullptr, false, false);
    EXPECT_EQ(Progress.Get_Origin(), (Point2D{250, 324}));
}

TEST_F(LoadScreen, TheBarShowsItsFractionAndItsFrameOutsideTheWindow) {
    Progress.Initialize(100.0, 1, nullptr);
    Bar(drawer);
    BSurface target(400, 40, 2);
    target.Fill(0);
    // Half of the 200 columns is 100, so 112 is the last lit one; the bar's 12 rows run from 13 to
    // 24.
    Progress.Draw_Bar(Point2D{10, 10}, 0.5, &target, nullptr);
    // The window starts at (13, 13): columns 13 to 112 show the bar, 113 on stay clear.
    EXPECT_EQ(Pixel(target, 13, 13), Grey(200));
    EXPECT_EQ(Pixel(target, 112, 24), Grey(200));
    EXPECT_EQ(Pixel(target, 113, 13), 0u);
    EXPECT_EQ(Pixel(target, 12, 13), 0u);
    EXPECT_FALSE(Any_Lit(target, TRect<int>(0, 0, 400, 13))) << "no frame unless asked";

    target.Fill(0);
    // The last argument asks for the frame, which the first drawing did without.
    Progress.Set_Layout(Point2D{0, 0}, nullptr, false, true);
    // A quarter is 50 columns, 13 to 62. The frame does not shrink with the fraction: it spans 10
    // to 215 across and 10 to 27 down, one pixel thick, so (11, 11) stays clear.
    Progress.Draw_Bar(Point2D{10, 10}, 0.25, &target, nullptr);
    // The outline of the window grown by 3 is in the "DarkRed" colour, 3 pixels outside it.
    EXPECT_EQ(Pixel(target, 10, 10), Grey(100));
    EXPECT_EQ(Pixel(target, 215, 27), Grey(100));
    EXPECT_EQ(Pixel(target, 10, 20), Grey(100));
    EXPECT_EQ(Pixel(target, 9, 9), 0u);
    EXPECT_EQ(Pixel(target, 11, 11), 0u);
    EXPECT_EQ(Pixel(target, 62, 13), Grey(200));
    EXPECT_EQ(Pixel(target, 63, 13), 0u);
}

// ---- Schemes and rows ----

TEST_F(LoadScreen, ACampaignRowTakesTheSidesSchemeAndAnEmptyCaption) {
    // In a campaign the loading scheme follows the side. Sides 1 and 2 share "SovietLoad".
    struct {
        int side;
        char const* scheme;
    } const sides[] = {{0, "AlliedLoad"}, {1, "SovietLoad"}, {2, "SovietLoad"}};
    for (auto const& s : sides) {
        Progress.Set_Side(s.side);
        ASSERT_NE(Progress.Side_Scheme(), nullptr);
        EXPECT_STREQ(Progress.Side_Scheme()->Name, s.scheme) << s.side;
        EXPECT_EQ(Progress.Loading_Scheme(), Progress.Side_Scheme()) << s.side;
    }

    Progress.Initialize(100.0, 1, nullptr);
    Bar(drawer);
    Progress.Set_Side(0);
    Progress.Set_Layout(Point2D{100, 100}, nullptr, false, false);
    // No dialog is set, so the change draws straight on the hidden surface.
    Progress.Set_Progress_Percent(0, 100.0, Point2D{-1, -1});
    // The bar's row is at (105, 100 + 3); the label starts at 100 + 200 + 21 and is empty.
    TRect<int> const label(321, 100, 300, 18);
    // The bar's window starts 3 pixels inside its row, at (108, 106).
    EXPECT_NE(Pixel(*HiddenSurface, 108, 106), 0u) << "the bar is drawn";
    EXPECT_FALSE(Any_Lit(*HiddenSurface, label));

    Progress.Set_Layout(Point2D{100, 100}, TITLE, false, false);
    Progress.Display_Progress(Point2D{-1, -1});
    EXPECT_TRUE(Any_Lit(*HiddenSurface, label)) << "a title is the caption";
    // Without a flag the row is 22 high, so the 12-high text starts (22 - 12) / 2 = 5 below the
    // row's top at 100.
    EXPECT_EQ(Pixel(*HiddenSurface, 321, 105), Grey(200)) << "in the side's scheme";
}

TEST_F(LoadScreen, ANetworkObserverRowIsGreyWithTheObserverFlag) {
    // Three different greys, so a pixel shows whose flag was drawn: 250 for the first player's
    // country, 240 for the second's and 230 for the observer's.
    Flag("usai.pcx", 250);
    Flag("japi.pcx", 240);
    Flag("obsi.pcx", 230);
    Session.Type = GAME_IPX;
    Players(2);
    // A team of -1 marks an observer, but only in a network game: the end of the test keeps the
    // value, changes the game type and gets the player's own colour again.
    players[0].Team_Id = -1;
    ASSERT_NE(Progress.Loading_Scheme(), nullptr);
    EXPECT_STREQ(Progress.Loading_Scheme()->Name, "LightGrey") << "the first player observes";
    EXPECT_EQ(Progress.Player_Scheme(0), Fetch_Scheme_By_Name("LightGrey", 53)) << "colour index -2";
    EXPECT_EQ(Progress.Player_Scheme(1), Fetch_Scheme_By_Name("Gold", 53));
    EXPECT_EQ(Progress.Player_Scheme(8), nullptr);
    EXPECT_EQ(Progress.Player_Scheme(-1), nullptr);

    Progress.Initialize(100.0, 2, nullptr);
    Bar();
    Progress.Set_Layout(Point2D{0, 0}, nullptr, true, false);
    Progress.Display_Progress(Point2D{-1, -1});
    // Flags at x = 0 + 200 + 21, 2 below each 24-row top.
    EXPECT_EQ(Pixel(*HiddenSurface, 230, 10), Grey(230)) << "the observer's row shows the observer's flag";
    EXPECT_EQ(Pixel(*HiddenSurface, 230, 34), Grey(240)) << "the second player's own country";
    // Names after the flag and 10 pixels, in the row's colour.
    EXPECT_EQ(Pixel(*HiddenSurface, 271, 6), Grey(80));
    EXPECT_EQ(Pixel(*HiddenSurface, 271, 30), Grey(60));

    Session.Type = GAME_SKIRMISH;
    Progress.Set_Side(0);
    EXPECT_STREQ(Progress.Loading_Scheme()->Name, "AlliedLoad") << "outside a network game nobody observes";
    EXPECT_EQ(Progress.Player_Scheme(0), Fetch_Scheme_By_Name("Gold", 53));
}

// ---- A dialog's bar ----

TEST_F(LoadScreen, WithADialogAChangeOnlyAsksItToPaintAndItsPaintDrawsOneBar) {
    HWND const dialog = Dialog();
    Progress.Initialize(100.0, 1, dialog);
    Bar(drawer);
    // Cleared first, so that a single lit pixel afterwards proves drawing on the screen.
    HiddenSurface->Fill(0);
    Progress.Set_Progress_Percent(0, 50.0, Point2D{-1, -1});
    EXPECT_EQ(Paints, 1);
    EXPECT_FALSE(Any_Lit(*HiddenSurface, TRect<int>(0, 0, 1024, 768))) << "nothing drawn on the screen";
    EXPECT_FALSE(Any_Lit(*AlternateSurface, TRect<int>(0, 0, 1024, 768)));

    PaintDraws = true;
    // The paint has run by the time this call returns, so the count and the pixels can be checked
    // at once.
    Progress.Set_Progress_Percent(0, 75.0, Point2D{-1, -1});
    EXPECT_EQ(Paints, 2);
    // The control's corner is (110, 70): the bar's window starts 3 further and is 150 of 200 full.
    EXPECT_EQ(Pixel(*AlternateSurface, 113, 73), Grey(200));
    EXPECT_EQ(Pixel(*AlternateSurface, 262, 84), Grey(200));
    EXPECT_EQ(Pixel(*AlternateSurface, 263, 73), 0u);
    EXPECT_EQ(Pixel(*AlternateSurface, 112, 73), 0u);
    EXPECT_FALSE(Any_Lit(*HiddenSurface, TRect<int>(0, 0, 1024, 768)));
    EXPECT_FALSE(Any_Lit(*VisibleSurface, TRect<int>(0, 0, 1024, 768))) << "nothing is presented";

    // The dialog is forgotten before it is destroyed, so no later change asks a dead window to
    // paint.
    Progress.Clear_Dialog();
    EXPECT_FALSE(Progress.Has_Dialog());
    DestroyWindow(dialog);
}

// ---- The manager's rectangles ----

TEST_F(LoadScreen, TheManagersRectanglesFollowTheScreenAndTheGame) {
    // Each case gives the expected rectangles for one screen size and game type. At 1024 x 768 the
    // 800 x 600 layout is centred, moving everything by (112, 84): the network origin (16, 321)
    // becomes (128, 405). A campaign gives up 40 rows at the top and at the bottom to its strips,
    // leaves 600 - 80 = 520 for the picture and puts its text in the bottom strip.
    struct Case {
        int width, height;
        GameType type;
        char const* word;
        TRect<int> top, picture, bottom;
        Point2D origin;
        int row_width;
    };
    TRect<int> const none(0, 0, 0, 0);
    Case const cases[] = {
        {640, 480, GAME_SKIRMISH, "640", none, {0, 0, 640, 480}, none, {12, 256}, 326},
        {640, 480, GAME_NORMAL, "640", {0, 0, 640, 40}, {0, 40, 640, 400}, {0, 440, 640, 40}, {84, 447}, -1},
        {1024, 768, GAME_SKIRMISH, "800", none, {112, 84, 800, 600}, none, {128, 405}, 406},
        {1024,
         768,
         GAME_NORMAL,
         "800",
         {112, 84, 800, 40},
         {112, 124, 800, 520},
         {112, 644, 800, 40},
         {276, 651},
         -1},
        {800, 600, GAME_IPX, "800", none, {0, 0, 800, 600}, none, {16, 321}, 406},
    };
    for (Case const& c : cases) {
        VideoModeWidth = c.width;
        VideoModeHeight = c.height;
        Session.Type = c.type;
        LoadProgressMgr* const manager = LoadProgressMgr::Create();
        // The same manager serves all the cases, so Compute_Rects has to overwrite the previous
        // result: the skirmish after a campaign must have its strips empty again.
        ASSERT_EQ(LoadProgressMgr::Create(), manager) << "one instance";
        manager->Compute_Rects();
        std::string const at = std::to_string(c.width) + " x " + std::to_string(c.height) + " type " +
                               std::to_string(int(c.type));
        EXPECT_STREQ(LoadProgressMgr::Size_Word(), c.word) << at;
        EXPECT_EQ(manager->Get_Top_Strip(), c.top) << at;
        EXPECT_EQ(manager->Get_Picture_Rect(), c.picture) << at;
        EXPECT_EQ(manager->Get_Bottom_Strip(), c.bottom) << at;
        EXPECT_EQ(manager->Text_Origin(), c.origin) << at;
        EXPECT_EQ(manager->Get_Row_Width(), c.row_width) << at;
    }
    VideoModeWidth = 1024;
    VideoModeHeight = 768;
    // Both areas are worked out from the video mode at the time of the call: the rectangles were
    // last computed for 800 x 600, yet these follow the mode set just above.
    EXPECT_EQ(LoadProgressMgr::Instance->Get_Loading_Text_Area(), TRect<int>(132, 384, 200, 20));
    EXPECT_EQ(LoadProgressMgr::Instance->Get_Briefing_Area(), TRect<int>(132, 242, 398, 130));
    VideoModeWidth = 640;
    VideoModeHeight = 480;
    EXPECT_EQ(LoadProgressMgr::Instance->Get_Loading_Text_Area(), TRect<int>(16, 235, 200, 20));
    EXPECT_EQ(LoadProgressMgr::Instance->Get_Briefing_Area(), TRect<int>(16, 126, 318, 103));
    LoadProgressMgr::Destroy();
    EXPECT_EQ(LoadProgressMgr::Instance, nullptr);
}

// ---- The manager's picture ----

TEST_F(LoadScreen, TheSpecialUnitsLabelIsUpperCased) {
    // Besides a to z, the accented letters 224, 240 and 254 move down by 32. 223 and 255 stay, as
    // their capitals lie outside this range, and so does 0x101. The characters just before a and
    // just after z check the edges.
    struct {
        std::u16string in, out;
    } const cases[] = {
        {u"abc xyz", u"ABC XYZ"},
        {u"ABC-09_!", u"ABC-09_!"},
        {std::u16string{224, 240, 254}, std::u16string{192, 208, 222}},
        {std::u16string{223, 255, 0x101, '`', '{'}, std::u16string{223, 255, 0x101, '`', '{'}},
    };
    for (auto const& c : cases) {
        // The text is changed in place up to its terminator, so it needs a writable copy with a
        // zero at the end; the comparison below leaves that zero out.
        std::vector<WCHAR> text(c.in.begin(), c.in.end());
        text.push_back(0);
        Loading_Upper_Case(text.data());
        EXPECT_EQ(std::u16string(text.begin(), text.end() - 1), c.out);
    }
}

// Adds the art for the composed picture. Every palette file holds the same greys, so whichever one
// the manager picks, an index still shows as four times its value.
class LoadPicture : public LoadScreen {
protected:
    void SetUp() override {
        LoadScreen::SetUp();
        File("MPLS.PAL", Grey_Palette());
        File("MPLSOBS.PAL", Grey_Palette());
        File("LDSCRN.PAL", Grey_Palette());
        File("LDSCRNA.PAL", Grey_Palette());
        File("LDSCRNS.PAL", Grey_Palette());
        File("SPLDBR.PAL", Grey_Palette());
        File("ls800ustates.shp", Solid_Shape(800, 600, 40));
        File("ls800obs.shp", Solid_Shape(800, 600, 30));
    }
    // The loader's steps before the scenario's keys are read, then the picture.
    LoadProgressMgr* Compose() {
        LoadProgressMgr* const manager = LoadProgressMgr::Create();
        manager->Compute_Rects();
        Progress.Set_Callback(manager);
        manager->Load_Mixes();
        manager->Draw();
        return manager;
    }
};

TEST_F(LoadPicture, ASkirmishShowsTheCountryItsNameAndTheLoadingCaption) {
    Session.Type = GAME_SKIRMISH;
    Players(1);
    Progress.Set_Side(0);
    LoadProgressMgr* const manager = Compose();
    Surface* const picture = manager->Get_Surface();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Pixel(*picture, 112, 84), Grey(160)) << "the country's picture at the centred rectangle";
    EXPECT_EQ(Pixel(*picture, 111, 84), 0u);
    // The last pixel of the 800 x 600 picture: 112 + 799 and 84 + 599.
    EXPECT_EQ(Pixel(*picture, 911, 683), Grey(160));

    // The name (its label's text while the table lacks it) ends at the box's right edge.
    WCHAR const* const name = StringTable::LoadString("Name:Americans");
    int w = 0;
    int h = 0;
    // The text is measured with the same font and the box's width of 200, so the checks below do
    // not depend on what the label resolves to.
    font->GetTextDimension(reinterpret_cast<unsigned short const*>(name), &w, &h, 200);
    ASSERT_GT(w, 0);
    Point2D const box = QM ? Point2D{652, 394} : Point2D{645, 629};
    // The text's left edge is box.X + 200 - w. Three pixels out is still within the backdrop's
    // margin of 4, and five pixels out is past it.
    unsigned const backdrop = Pixel(*picture, box.X + 200 - w - 3, box.Y - 3);
    EXPECT_LT(DSurface::Red_Of(backdrop), 160u) << "the backdrop grown by 4 is darkened";
    EXPECT_GT(DSurface::Red_Of(backdrop), 0u);
    EXPECT_EQ(Pixel(*picture, box.X + 200 - w - 5, box.Y), Grey(160)) << "and no further";
    // The last column of the box is the spacing after the final character, whose ink is 7 of its 8
    // columns, so the last inked column is one further in.
    EXPECT_EQ(Pixel(*picture, box.X + 200 - 2, box.Y + 1), Grey(200)) << "right-aligned in the side's colour";
    int first_ink = -1;
    for (int x = box.X - 10; x < box.X + 200 && first_ink < 0; ++x)
        if (Pixel(*picture, x, box.Y + 1) == Grey(200)) first_ink = x;
    // Starting the scan left of the box catches text drawn too far left. If no ink is found the -1
    // fails this check too.
    EXPECT_GE(first_ink, box.X + 200 - w) << "nothing printed left of the right-aligned text";

    // The unit's name in black in its box; the caption at its own area.
    EXPECT_EQ(Pixel(*picture, 132, 175), 0u) << "the unit's name is black";
    TRect<int> const caption = manager->Get_Loading_Text_Area();
    EXPECT_EQ(Pixel(*picture, caption.X, caption.Y), Grey(200));

    // A progress notice puts the picture back under the bars.
    HiddenSurface->Fill(0);
    // A progress notice copies the composed picture to the hidden surface, wiping old bars before
    // new ones are drawn. Another code is refused with FALSE and copies nothing.
    EXPECT_EQ(manager->INoticeSink_Unknown(PROGRESS_NOTICE, 0), TRUE);
    EXPECT_EQ(Pixel(*HiddenSurface, 112, 84), Grey(160));
    HiddenSurface->Fill(0);
    EXPECT_EQ(manager->INoticeSink_Unknown(PROGRESS_NOTICE + 1, 0), FALSE);
    EXPECT_EQ(Pixel(*HiddenSurface, 112, 84), 0u);
}

// A generated map's picture ("RandMap.img", 20 x 10 of one red) in the map box of the expansion's
// network loading screen; the base edition shows the country's picture there.
TEST_F(LoadPicture, AGeneratedMapsPictureFillsTheMapBoxInTheExpansion) {
    std::vector<uint8_t> pcx = fixtures::pcx_header(20, 10, 1, 20);
    // Bytes below 0xC0 stand for themselves in PCX data, so 200 plain ones make the picture
    // without run lengths.
    pcx.insert(pcx.end(), 20 * 10, 1);
    // This byte announces the 256-colour palette that follows the pixels.
    pcx.push_back(0x0C);
    for (int i = 0; i < 256; i++) {
        // 248 is a multiple of 8, so it comes through the 16-bit pixel format without rounding.
        pcx.push_back(i == 1 ? 248 : 0);
        pcx.push_back(0);
        pcx.push_back(0);
    }
    File("RandMap.img", std::string(pcx.begin(), pcx.end()));
    Session.Type = GAME_IPX;
    Scen->IsRandom = true;
    Players(1);
    LoadProgressMgr* const manager = Compose();
    Surface* const picture = manager->Get_Surface();
    ASSERT_NE(picture, nullptr);
    TRect<int> box(385, 270, 200, 200);
    if (VideoModeWidth == Base_Screen_Width)
        box = TRect<int>(499, 379, 216, 166);
    else if (VideoModeWidth == WideScreenThreshold)
        box = TRect<int>(570, 424, 300, 260);
    // Fitted at k = min(W * 1000 / 20, H * 1000 / 10): the picture's rows are centred, black above.
    int const k = std::min(box.Width * 1000 / 20, box.Height * 1000 / 10);
    int const my = (box.Height - 10 * k / 1000) / 2;
    unsigned const centre = Pixel(*picture, box.X + box.Width / 2, box.Y + box.Height / 2);
    EXPECT_EQ(Pixel(*picture, 112, 84), Grey(160)) << "the country's picture outside the box";
    if (QM) {
        EXPECT_EQ(DSurface::Red_Of(centre), 248u);
        EXPECT_EQ(DSurface::Green_Of(centre), 0u);
        ASSERT_GT(my, 0);
        // The row just above the fitted picture is still black and the next one is its first,
        // which pins down both the scale and the centring.
        EXPECT_EQ(Pixel(*picture, box.X + box.Width / 2, box.Y + my - 1), 0u) << "the box's rest is black";
        EXPECT_EQ(Pixel(*picture, box.X + box.Width / 2, box.Y + my), centre);
    } else {
        EXPECT_EQ(centre, Grey(160)) << "no map box in the base edition";
    }
    Scen->IsRandom = false;
}

TEST_F(LoadPicture, AnObserverSeesTheObserverPictureAndNoUnitOrDescription) {
    Session.Type = GAME_INTERNET;
    Players(2);
    players[0].Team_Id = -1;
    LoadProgressMgr* const manager = Compose();
    Surface* const picture = manager->Get_Surface();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Pixel(*picture, 112, 84), Grey(120));
    // Nothing over the unit's box (20, 90) or the description's (20, 158), both moved by (112, 84).
    for (int x = 128; x < 132 + 398; x += 7) {
        // A step of 7 across cannot miss a glyph, since each one is 7 solid columns wide; the row
        // 5 below the box's top runs through the 12-high text.
        ASSERT_EQ(Pixel(*picture, x, 174 + 5), Grey(120)) << x;
        ASSERT_EQ(Pixel(*picture, x, 242 + 5), Grey(120)) << x;
    }
    WCHAR const* const name = StringTable::LoadString("Name:Observer");
    int w = 0;
    font->GetTextDimension(reinterpret_cast<unsigned short const*>(name), &w, nullptr, 200);
    Point2D const box = QM ? Point2D{652, 394} : Point2D{645, 629};
    // Picture and name are both grey 120, but the backdrop darkens the picture around the name, as
    // the next check shows, so a pixel of 120 inside it is ink.
    EXPECT_EQ(Pixel(*picture, box.X + 200 - 2, box.Y + 1), Grey(120)) << "the name in light grey";
    EXPECT_LT(DSurface::Red_Of(Pixel(*picture, box.X + 200 - w - 3, box.Y - 3)), 120u);
}

TEST_F(LoadPicture, ACampaignWithoutItsPictureIsBlackAndABadNameIsRefused) {
    VideoModeWidth = 640;
    VideoModeHeight = 480;
    Session.Type = GAME_NORMAL;
    // Both strips exist and would show as grey 80 and 100, so the black result means that a
    // missing picture leaves out the strips as well.
    File("TTLBR640.SHP", Solid_Shape(640, 40, 20));
    File("SPLDBRS.SHP", Solid_Shape(640, 40, 25));
    LoadProgressMgr* manager = Compose();
    ASSERT_NE(manager->Get_Surface(), nullptr);
    EXPECT_FALSE(Any_Lit(*manager->Get_Surface(), TRect<int>(0, 0, 640, 480)));

    // A parent folder, a slash, a backslash and a drive colon: each makes the name more than a
    // bare file name.
    char const* const bad[] = {"../ls640.shp", "art/ls640.shp", "art\\ls640.shp", "C:ls640.shp"};
    for (char const* name : bad) {
        std::strcpy(Scen->LS640BkgdName, name);
        // The capture covers one Draw at a time, so each refused name has to produce its own
        // message.
        testing::internal::CaptureStderr();
        manager->Draw();
        std::string const output = testing::internal::GetCapturedStderr();
        EXPECT_NE(
            output.find(std::string("loading screen: picture name ") + name + " is not a bare file name\n"),
            std::string::npos)
            << name;
        EXPECT_FALSE(Any_Lit(*manager->Get_Surface(), TRect<int>(0, 0, 640, 480))) << name;
    }
    EXPECT_TRUE(Is_Bare_File_Name("LS640DEMO.SHP"));
    EXPECT_FALSE(Is_Bare_File_Name(nullptr));
}

TEST_F(LoadPicture, ACampaignShowsItsPictureBetweenTheStripsWithItsTitle) {
    Session.Type = GAME_NORMAL;
    Progress.Set_Side(0);
    File("TTLBR800.SHP", Solid_Shape(800, 40, 20));
    File("SPLDBRL.SHP", Solid_Shape(800, 40, 25));
    File("ls800demo.shp", Solid_Shape(800, 520, 35));
    // The field read depends on the size word: at 1024 x 768 the 800-wide picture is used, so the
    // name goes in LS800BkgdName.
    std::strcpy(Scen->LS800BkgdName, "ls800demo.shp");
    std::strcpy(Scen->LSLoadMessage, "TXT_DEMO_TITLE");
    LoadProgressMgr* const manager = Compose();
    Surface* const picture = manager->Get_Surface();
    ASSERT_NE(picture, nullptr);
    // Indices 20, 35 and 25 show as grey 80, 140 and 100. The three points lie in the top strip
    // from y 84, the picture from 124 and the bottom strip from 644.
    EXPECT_EQ(Pixel(*picture, 112 + 400, 84 + 2), Grey(80)) << "the frame strip";
    EXPECT_EQ(Pixel(*picture, 112 + 400, 124 + 200), Grey(140)) << "the picture";
    EXPECT_EQ(Pixel(*picture, 112 + 400, 644 + 20), Grey(100)) << "the splash strip";
    EXPECT_EQ(Pixel(*picture, 111, 300), 0u);
    EXPECT_EQ(Pixel(*picture, 122, 94), Grey(200)) << "the title at (+10, +10) in the side's colour";
}

TEST_F(LoadPicture, ASecondDrawFreesTheFirstSurface) {
    Session.Type = GAME_SKIRMISH;
    Players(1);
    LoadProgressMgr* const manager = Compose();
    ASSERT_NE(manager->Get_Surface(), nullptr);
    // The meter starts after the first picture exists, so it counts only what the second Draw
    // adds. A surface takes 1024 x 768 x 2 bytes, twice the limit below, so keeping the first one
    // would fail.
    tv2test::MemoryMeter meter;
    manager->Draw();
    ASSERT_NE(manager->Get_Surface(), nullptr);
    EXPECT_LT(meter.held(), 1024LL * 768) << "one surface of 1.5 MiB lives, not two";
    manager->Release();
    EXPECT_EQ(manager->Get_Surface(), nullptr);
    HiddenSurface->Fill(0);
    // The notice is still answered with TRUE after the release; only the copy is skipped.
    EXPECT_EQ(manager->INoticeSink_Unknown(PROGRESS_NOTICE, 0), TRUE)
        << "without a surface nothing is copied";
    EXPECT_FALSE(Any_Lit(*HiddenSurface, TRect<int>(0, 0, 1024, 768)));
}

} // namespace loadscreen_test
