// The territory campaign's map screen: its layout from the map INI, the replay of the days since
// the last visit, the announcer's outcome, and choosing a territory through the pointer and keys.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "files/gamefiles.h"
#include "files/ini.h"
#include "files/ramfile.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "online/ventralis.h"
#include "online/vnsmap.h"
#include "online/vnssel.h"
#include "screens/msengine.h"
#include "screens/mspicture.h"
#include "screens/mstext.h"
#include "session/session.h"
#include "sound/theme.h"
#include "tests/engine/screens/mapsel_wraps.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/engine/screens/vnssel_fixture.h"
#include "tests/fixtures/online_test_server.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fixtures/string_file.h"

using screentest::record;

namespace {

// While set, the wrapped AudioDeviceAvailable below answers true even on a machine without a sound
// device. SetUp raises it and TearDown lowers it, so other tests get the real answer.
bool g_VnsSelAudio = false;
// The announcer's line plays on while set.
bool g_VnsSelSpeaking = false;

// Each character is cut to a char, so only text in the single-byte range comes through unchanged.
// That is enough for the labels and numbers compared here.
std::string VnsSel_Narrow(WideWstring const& text) {
    std::string out;
    for (unsigned i = 0; i < text.length(); i++) out += char(text[i]);
    return out;
}

} // namespace

// A cursor that paints nothing, so it needs neither a shape nor a surface. The tests use it for
// its position alone, which they set through Set_Mouse_Point.
struct VnsSelCursor : BKMouseClass {
    VnsSelCursor() : BKMouseClass(nullptr, nullptr) {}
    void Draw_Mouse(Surface*, bool) override {}
    void Erase_Mouse(Surface*, bool) override {}
};

extern "C" {
bool __real__Z20AudioDeviceAvailablev();
// The linker's wrap option sends calls of AudioDeviceAvailable() here and keeps the original under
// the __real_ name. Both names carry the mangled form of the function, so they must stay exactly
// as spelled and inside extern "C". The flag can only turn the answer to true; while it is off the
// real result passes through.
bool __wrap__Z20AudioDeviceAvailablev() {
    return g_VnsSelAudio || __real__Z20AudioDeviceAvailablev();
}
bool __real__Z11Is_Speakingv();
// The same wrapping for Is_Speaking(). With the flag up the announcer counts as busy, whatever the
// sound code reports.
bool __wrap__Z11Is_Speakingv() {
    return g_VnsSelSpeaking || __real__Z11Is_Speakingv();
}
}

// Runs the whole screen without a player. The screen's methods loop until they are done, so a test
// cannot act between frames from outside; instead the call back hook moves the clock, counts the
// frame and runs the test's script from inside the loop. The globals that SetUp replaces are kept
// in the saved_ members and put back by TearDown.
class VnsScreen : public screentest::Stage {
public:
    void SetUp() override {
        Stage::SetUp();
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
        VideoModeWidth = screentest::WIDTH;
        VideoModeHeight = screentest::HEIGHT;
        g_VnsSelAudio = true;
        record().on = true;
        Put_Font();
        std::vector<unsigned char> const csf = tv2test::simple_csf(VnsSel_Labels()).bytes();
        Put("vns.csf", std::vector<uint8_t>(csf.begin(), csf.end()));
        saved_files = FoundationFiles;
        // The string table reads through FoundationFiles, so this has to point at the game files
        // before the load below. The string file stored above is named vns.csf while the load asks
        // for vns.str, and it must succeed all the same.
        FoundationFiles = &GameFiles;
        ASSERT_TRUE(StringTable::LoadFile("vns.str"));
        for (auto const& [name, bytes] : VnsSel_Files()) Put(name, bytes);
        keyboard = std::make_unique<BKKeyboardClass>();
        saved_keyboard = Keyboard;
        Keyboard = keyboard.get();
        saved_cursor = MouseCursor;
        MouseCursor = &cursor;
        Ventralis::Conflict::Init_Game_Options();
        // One call back stands for one frame of 16 ms, so a wait of 5 frames in a script is 80 ms
        // of screen time. The clock and the counter move before the script runs, which means a
        // script sees the number of the frame it is in.
        record().after_call_back = [this] {
            clock.advance_ms(16);
            frame++;
            if (script) script();
        };
    }
    void TearDown() override {
        // The hook and the script go first, because a script holds references to locals of the
        // test body, which are gone by now if an assertion left the test early.
        record().after_call_back = nullptr;
        script = nullptr;
        g_VNSNewCampaign = rc_ptr<Ventralis::Campaign>();
        Ventralis::Conflict::Deinit_Game_Options();
        MouseCursor = saved_cursor;
        // The global is pointed back at the old keyboard before the fixture's own one is
        // destroyed, so it does not dangle in between.
        Keyboard = saved_keyboard;
        keyboard.reset();
        StringTable::Unload();
        FoundationFiles = saved_files;
        g_VnsSelAudio = false;
        g_VnsSelSpeaking = false;
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
        Stage::TearDown();
    }
    // Builds the campaign of a player named Ann from a history record. The days count is used only
    // when no rows are given; explicit rows replace the generated ones. With the default of 21
    // rows the days run from 0 to 20, so last_reviewed = 20 means there is nothing new to replay.
    rc_ptr<Ventralis::Campaign> Campaign_At(int last_reviewed, int days = 21,
                                            std::vector<std::vector<int>> rows = {}) {
        if (rows.empty()) rows = VnsSel_Rows(days);
        tv2test::Bytes const bytes = VnsSel_Record(rows);
        rc_ptr<VNSState> state =
            VNSState::Create(reinterpret_cast<char const*>(bytes.data()), int(bytes.size()));
        EXPECT_TRUE(state);
        rc_ptr<Ventralis::Campaign> campaign =
            Ventralis::Campaign::Create("Ann", Ventralis::CampaignProperties::Create(state));
        campaign->Set_Faction(3);
        campaign->LastDay[THEATER] = last_reviewed;
        return campaign;
    }
    // The day whose owners the screen shows, or -1.
    static int Day_Shown(Ventralis::Selection const& screen) {
        // Days are told apart by the address of their row, not by its contents, so two days with
        // the same owners still count as different. Days beyond the history must yield a state
        // with a null Row, which is skipped; otherwise an empty display would match one of them.
        // The bound of 64 is well above the 21 days used.
        for (int t = 0; t < 64; t++) {
            rc_ptr<Ventralis::State> s = screen.ShownCampaign->History->Get_State(t);
            if (s->Row != nullptr && s->Row == screen.DisplayedState->Row) return t;
        }
        return -1;
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (auto const& s : record().sounds) out.push_back(s.first);
        return out;
    }
    static constexpr int THEATER = 1;
    int frame = 0;
    // Runs once a frame after the clock has moved. It usually captures locals by reference, so a
    // test clears it as soon as the screen call returns.
    std::function<void()> script;
    std::unique_ptr<BKKeyboardClass> keyboard;
    BKKeyboardClass* saved_keyboard = nullptr;
    VnsSelCursor cursor;
    BKMouseClass* saved_cursor = nullptr;
    FileSourceClass* saved_files = nullptr;
    int saved_width = 0, saved_height = 0;
};

// The map alone, over a plain engine.
class VnsMapLayout : public VnsScreen {
public:
    // Lays out a map from INI text for a given screen width. The 1 passed to Create picks key 1 of
    // [MAPS], and faction 3 picks the SOV key of that map's section. The ini member is reused
    // between calls and is cleared first, or sections of an earlier text would still be found.
    // TearDown restores the changed width.
    rc_ptr<Ventralis::Map> Load(std::string const& text, int width, MSEngine& engine) {
        VideoModeWidth = width;
        SourceStraw straw(text.c_str());
        ini.Clear();
        ini.Load(straw, false);
        rc_ptr<Ventralis::Map> map = Ventralis::Map::Create(1, 3);
        map->Load(ini, engine);
        return map;
    }
    // Collects the plain shape animations in engine order, which lets a test index them in the
    // order the map added them. Fades also pass the first cast and are filtered out by the second.
    static std::vector<MSShapeAnim*> Shapes(MSEngine& engine) {
        std::vector<MSShapeAnim*> out;
        for (int i = 0; i < engine.Anims.Count(); i++)
            if (auto* s = dynamic_cast<MSShapeAnim*>(engine.Anims[i]);
                s != nullptr && !dynamic_cast<MSFadeAnim*>(s))
                out.push_back(s);
        return out;
    }
    INIClass ini;
};

// A screen wider than 800 without art of its own falls back to Art_800, as the 1024 case shows.
// The fallback does not go upwards: at 640 with only Art_800 there is no art section. Each art
// section has a different TextRect left edge, so that number tells which one was read.
TEST_F(VnsMapLayout, ArtSectionByScreenWidth) {
    std::string const head = "[MAPS]\n1=M\n[M]\nSOV=F\n";
    std::string const arts =
        "[A800]\nTextRect=8,0,1,1\n[A640]\nTextRect=6,0,1,1\n[A1024]\nTextRect=10,0,1,1\n";
    struct Case {
        int width;
        char const* faction;
        // The expected left edge of the text area relative to the map, or -1 when no art section
        // should be found.
        int text_x;
    } const cases[] = {
        {1024, "[F]\nArt_800=A800\n", 8},
        {800, "[F]\nArt_800=A800\n", 8},
        {640, "[F]\nArt_800=A800\n", -1},
        {640, "[F]\nArt_800=A800\nArt_640=A640\n", 6},
        {1024, "[F]\nArt_800=A800\nArt_1024=A1024\n", 10},
    };
    for (Case const& c : cases) {
        MSEngine engine;
        rc_ptr<Ventralis::Map> map = Load(head + c.faction + arts, c.width, engine);
        if (c.text_x < 0) {
            EXPECT_EQ(map->TextRect.Width, 0) << c.width << ": no art section, no text area";
        } else {
            // TextRect is stored in screen coordinates, so the map origin is taken off to get back
            // the number written in the INI.
            EXPECT_EQ(map->TextRect.X - map->MapOrigin.X, c.text_x) << c.width << " " << c.faction;
        }
    }
}

TEST_F(VnsMapLayout, OriginFromTheHiddenSurfaceAndTheBars) {
    std::string const text =
        "[MAPS]\n1=M\n[M]\nSOV=F\n[F]\nArt_800=A\n[A]\nSize=640,400\nSideBarSize=160,600\n"
        "HelpBarSize=0,100\nTextRect=1,2,3,4\nBackButtonRectangle=5,6,7,8\n";
    DSurface* const saved = HiddenSurface;
    // The picture and the side bar take 640 + 160 = 800 pixels across, the picture and the help
    // bar 400 + 100 = 500 down. On 800 by 600 that leaves 0 and 100, half of which is the origin
    // 0,50. At 801 the spare pixel halves to 0. The mode width passed to Load stays 800, so only
    // the surface can make a difference.
    for (int width : {800, 801}) {
        HiddenSurface = new DSurface(width, 600, true);
        MSEngine engine;
        rc_ptr<Ventralis::Map> map = Load(text, 800, engine);
        EXPECT_EQ(map->MapOrigin, (Point2D{0, 50})) << width << ": the odd pixel is dropped";
        // The help bar starts right under the picture: 50 + 400 = 450.
        EXPECT_EQ(map->HelpBarOrigin, (Point2D{0, 450}));
        EXPECT_EQ(map->TextRect, (TRect<int>(1, 52, 3, 4)));
        EXPECT_EQ(map->BackButtonRect, (TRect<int>(5, 56, 7, 8)));
        EXPECT_TRUE(map->Is_Over_Back(Point2D{5, 56}));
        // The rectangle starts at 5,56 and is 7 by 8, so its last pixel is 5 + 7 - 1 = 11 across
        // and 56 + 8 - 1 = 63 down. The two points after this one each step out over one edge.
        EXPECT_TRUE(map->Is_Over_Back(Point2D{11, 63}));
        EXPECT_FALSE(map->Is_Over_Back(Point2D{12, 63})) << "the right edge is outside";
        EXPECT_FALSE(map->Is_Over_Back(Point2D{11, 64}));
        // The map is released while the surface it was laid out for still exists; the surface is
        // deleted next, and the saved one comes back after the loop.
        map = rc_ptr<Ventralis::Map>();
        delete HiddenSurface;
    }
    HiddenSurface = saved;
    // Without the keys the rectangles stay empty: no text area and no back button hit.
    MSEngine engine;
    rc_ptr<Ventralis::Map> bare = Load("[MAPS]\n", 800, engine);
    EXPECT_EQ(bare->TextRect.Width, 0);
    // An empty rectangle holds no point, not even its own corner.
    EXPECT_FALSE(bare->Is_Over_Back(bare->MapOrigin));
}

TEST_F(VnsMapLayout, DecorativeAnimationsAndTheirDrawers) {
    Put("anim.shp", VnsSel_Shape(3, 8, 8, 50));
    Put("def.pal", fixtures::palette_file(8));
    Put("own.pal", fixtures::palette_file(9));
    std::string const head =
        "[MAPS]\n1=M\n[M]\nSOV=F\n[F]\nArt_320=A\n[A]\nSize=200,100\nDefaultPalette=def.pal\n";
    {
        MSEngine engine;
        rc_ptr<Ventralis::Map> map = Load(
            head + "Logo=anim.shp,10,20\nAnimation5=anim.shp,1,2\nAnimation10=anim.shp,3,4\n", 320, engine);
        std::vector<MSShapeAnim*> shapes = Shapes(engine);
        ASSERT_EQ(shapes.size(), 2u) << "the logo and animation 5; no key 10 is read";
        Point2D const o = map->MapOrigin;
        // The 200 by 100 picture is centred: (320 - 200) / 2 = 60 and (200 - 100) / 2 = 50.
        // Animation positions in the INI count from this point.
        EXPECT_EQ(o, (Point2D{60, 50}));
        EXPECT_EQ(shapes[0]->X, o.X + 10);
        EXPECT_EQ(shapes[0]->Y, o.Y + 20);
        // The entry gives only a name and a position, so the rate is the default 5.
        EXPECT_EQ(shapes[0]->Rate, 5);
        EXPECT_TRUE(shapes[0]->Loop);
        EXPECT_EQ(shapes[1]->X, o.X + 1);
        EXPECT_EQ(shapes[1]->Y, o.Y + 2);
        // All entries here use the default palette, and it is cached once however many animations
        // draw with it.
        ASSERT_EQ(map->PaletteCache.Count(), 1);
        EXPECT_EQ(shapes[0]->Drawer, map->PaletteCache[0]->Drawer) << "the default drawer";
    }
    {
        MSEngine engine;
        // The entries cover the optional fields. Logo lacks its Y and is dropped, Animation0 gives
        // rate and palette, Animation1 leaves the rate empty but still names a palette, Animation2
        // has no shape file, and Animation3 names a palette that does not exist. The three
        // survivors are therefore Animation0, Animation1 and Animation3, in that order.
        rc_ptr<Ventralis::Map> map =
            Load(head + "Logo=anim.shp,10\nAnimation0=anim.shp,0,0,7,own.pal\n"
                        "Animation1=anim.shp,0,0,,own.pal\nAnimation2=missing.shp,0,0\n"
                        "Animation3=anim.shp,0,0,2,nopal.pal\n",
                 320, engine);
        std::vector<MSShapeAnim*> shapes = Shapes(engine);
        ASSERT_EQ(shapes.size(), 3u) << "two fields and a missing shape give none";
        EXPECT_EQ(shapes[0]->Rate, 7);
        EXPECT_EQ(shapes[1]->Rate, 5);
        EXPECT_EQ(shapes[0]->Drawer, shapes[1]->Drawer) << "one palette, one drawer";
        // The default palette and own.pal. The palette that could not be loaded adds no entry.
        EXPECT_EQ(map->PaletteCache.Count(), 2);
        EXPECT_STREQ(map->PaletteCache[1]->Name.get(), "own.pal");
        EXPECT_EQ(shapes[2]->Drawer, map->PaletteCache[0]->Drawer)
            << "a palette that cannot be made: the default";
    }
}

TEST_F(VnsMapLayout, ClickMapValuesAndTerritories) {
    // Value 5 has no territory key, 200 none at all; 40 is read as it stands.
    Put("click.pcx", VnsSel_Click_Map(30, 10, [](int x, int) {
            // The value depends on the column alone: 0 to 9 hold 3, 10 to 19 hold 5, 20 to 24 hold
            // 200 and 25 to 29 hold 40.
            return x < 10 ? 3 : x < 20 ? 5 : x < 25 ? 200 : 40;
        }));
    std::string const text = "[MAPS]\n1=M\n[M]\nSOV=F\n[F]\nArt_320=A\nTerritory03=T3\nTerritory40=T40\n"
                             "[A]\nSize=30,10\nClickMap=click.pcx\n[T3]\n[T40]\n";
    MSEngine engine;
    rc_ptr<Ventralis::Map> map = Load(text, 320, engine);
    Point2D const o = map->MapOrigin;
    ASSERT_EQ(map->Territories.Count(), 2);
    struct Case {
        // Positions are relative to the map. The value is the raw pixel, with -1 for a point off
        // the 30 by 10 picture; the territory is the one found for that value, with -1 for none. A
        // pixel of 200 is thus still reported as 200, and only the search by ID comes back empty.
        int x, y, value, territory;
    } const cases[] = {
        {0, 0, 3, 3},    {9, 9, 3, 3},    {10, 0, 5, -1},  {20, 0, 200, -1},
        {29, 9, 40, 40}, {30, 0, -1, -1}, {0, 10, -1, -1}, {-1, 0, -1, -1},
    };
    for (Case const& c : cases) {
        int const value = map->Territory_At(Point2D{o.X + c.x, o.Y + c.y});
        EXPECT_EQ(value, c.value) << c.x << "," << c.y;
        rc_ptr<Ventralis::Territory> t = Ventralis::Find_Territory_By_ID(map->Territories, value);
        EXPECT_EQ(t ? t->Index : -1, c.territory) << c.x << "," << c.y;
    }
    // This conversion accepts indexes up to 29 and gives 255 for anything outside. Territory_At
    // does not apply that limit, as the pixel value 40 above shows.
    EXPECT_EQ(Territory_Index_From_Click_Map_Color(29), 29);
    EXPECT_EQ(Territory_Index_From_Click_Map_Color(30), 255);
    EXPECT_EQ(Territory_Index_From_Click_Map_Color(-1), 255);
    // A 16-bit picture is no click map.
    Put("wide.pcx", [] {
        BSurface wide(4, 4, 2);
        wide.Fill(3);
        // The buffer only has to be larger than the file written for a 4 by 4 picture; it is cut
        // to the file's real size afterwards so that no padding ends up in the stored file.
        std::vector<uint8_t> block(4096);
        RAMFileClass file(block.data(), int(block.size()));
        Write_PCX_File(file, wide, nullptr);
        block.resize(size_t(file.Size()));
        return block;
    }());
    MSEngine other;
    rc_ptr<Ventralis::Map> wide =
        Load("[MAPS]\n1=M\n[M]\nSOV=F\n[F]\nArt_320=A\n[A]\nClickMap=wide.pcx\n", 320, other);
    EXPECT_EQ(wide->ClickMap, nullptr);
    // With no click map every lookup misses, even at the map's own corner.
    EXPECT_EQ(wide->Territory_At(wide->MapOrigin), -1);
}

TEST_F(VnsMapLayout, BackButtonFramesFollowTheFlags) {
    std::string const text = "[MAPS]\n1=M\n[M]\nSOV=F\n[F]\nArt_320=A\n[A]\nBackButton=vnsbtn.shp\n"
                             "BackButtonPalette=vnsbtn.pal\nBackButtonRectangle=250,150,60,30\n"
                             "BackButtonNormalFrame=0\nBackButtonDepressedFrame=1\n";
    MSEngine engine;
    rc_ptr<Ventralis::Map> map = Load(text, 320, engine);
    ASSERT_NE(map->BackButtonAnim, nullptr);
    // The depressed frame needs both flags: Down says the pointer is over the button, Hot that the
    // press began on it. Either one alone leaves the normal frame.
    map->Set_Back_Down(engine, true);
    EXPECT_EQ(map->BackButtonAnim->Frame, 0u) << "down without a press: the normal frame";
    map->Set_Back_Hot(engine, true);
    EXPECT_EQ(map->BackButtonAnim->Frame, 1u) << "pressed while down";
    // Frame 7 belongs to neither state, so it survives only if the two repeated calls leave the
    // picture alone.
    map->BackButtonAnim->Frame = 7;
    map->Set_Back_Hot(engine, true);
    map->Set_Back_Down(engine, true);
    EXPECT_EQ(map->BackButtonAnim->Frame, 7u) << "a flag set to its value changes nothing";
    map->Set_Back_Down(engine, false);
    EXPECT_EQ(map->BackButtonAnim->Frame, 0u);
    // Without a picture the flags still change.
    MSEngine bare_engine;
    rc_ptr<Ventralis::Map> bare = Load("[MAPS]\n", 320, bare_engine);
    // A map without a BackButton key has no BackButtonAnim, so the setters must not reach for it.
    bare->Set_Back_Hot(bare_engine, true);
    bare->Set_Back_Down(bare_engine, true);
    EXPECT_TRUE(bare->BackButtonHot);
    EXPECT_TRUE(bare->BackButtonDown);
}

TEST_F(VnsMapLayout, OpeningKeepsTheBackgroundHiddenUntilItEnds) {
    std::string const text =
        "[MAPS]\n1=M\n[M]\nSOV=F\n[F]\nArt_320=A\n[A]\nOpening=nomovie.bik\nBackground=back.pcx\n";
    MSEngine engine;
    rc_ptr<Ventralis::Map> map = Load(text, 320, engine);
    ASSERT_NE(map->OpeningMovie, nullptr);
    ASSERT_NE(map->Background, nullptr);
    // Both are in the engine after loading, but the background stays inactive so that it does not
    // show through before the movie is over.
    EXPECT_EQ(engine.Anims[0], static_cast<MSAnim*>(map->OpeningMovie))
        << "the movie first, then the background";
    EXPECT_FALSE(map->Background->Active);
    Ventralis::QMVoices voices(3);
    // Returns only once the movie has finished, and then activates the background.
    map->Start_Intro(engine, voices);
    EXPECT_TRUE(map->OpeningMovie->Has_Finished());
    EXPECT_TRUE(map->Background->Active);
    MSEngine plain;
    rc_ptr<Ventralis::Map> still =
        Load("[MAPS]\n1=M\n[M]\nSOV=F\n[F]\nArt_320=A\n[A]\nBackground=back.pcx\n", 320, plain);
    // With no movie to wait for, the background is active straight after loading.
    EXPECT_TRUE(still->Background->Active);
}

TEST_F(VnsScreen, ReplayShowsUpToNineDaysAndRecordsTheReview) {
    struct Case {
        int last, days;
        // Days count from 0 and captions from 1, so the day at index 12 reads "13". The replay
        // starts at the last reviewed day itself: 15 gives 15 to 20. It covers at most nine days,
        // so a last review at 3 starts at 20 - 9 + 1 = 12. For 20 the start of 21 lies past the
        // end, which makes the expected list empty.
        int first_shown;
        std::vector<std::string> captions;
    } const cases[] = {
        {3, 21, 12, {"13", "14", "15", "16", "17", "18", "19", "20", "21"}},
        {15, 21, 15, {"16", "17", "18", "19", "20", "21"}},
        {20, 21, 21, {}},
    };
    for (Case const& c : cases) {
        rc_ptr<Ventralis::Campaign> campaign = Campaign_At(c.last, c.days);
        Ventralis::Selection screen(campaign);
        std::vector<std::string> captions;
        std::vector<int> days;
        // Samples the screen once a frame and notes a caption or a day only when it differs from
        // the last one noted, so the time each stays up does not matter.
        script = [&] {
            if (screen.TextAnim != nullptr) {
                std::string const text = VnsSel_Narrow(screen.TextAnim->Text);
                // The caption has a title line and then the day. Searching from position 0 with
                // rfind tests whether the text begins with this head, which keeps other texts out
                // of the list.
                std::string const head = "VNS:ReviewingHistory\nVNS:ReviewingHistoryDay ";
                if (text.rfind(head, 0) == 0 &&
                    (captions.empty() || captions.back() != text.substr(head.size())))
                    captions.push_back(text.substr(head.size()));
            }
            int const day = Day_Shown(screen);
            if (day >= 0 && (days.empty() || days.back() != day)) days.push_back(day);
        };
        screen.Do_Target_Selection(THEATER);
        script = nullptr;
        EXPECT_EQ(captions, c.captions) << "last reviewed " << c.last;
        std::vector<int> expected;
        for (int t = c.first_shown; t <= 20; t++) expected.push_back(t);
        // The days shown while the replay ran; nothing new shows today's owners only at the end.
        EXPECT_EQ(days, expected) << "last reviewed " << c.last;
        EXPECT_EQ(Day_Shown(screen), 20);
        EXPECT_EQ(campaign->LastDay[THEATER], 20);
        // Today's three disputed territories carry a marker on its idle loop.
        for (int k = 0; k < 12; k++) {
            rc_ptr<Ventralis::Territory> t =
                Ventralis::Find_Territory_By_ID(screen.CampaignMap->Territories, k);
            ASSERT_TRUE(t);
            // The fixture's disputed territories on day 20. Of the rest, the even ones are Soviet
            // on this day and the odd ones Allied: territory 0 shows frame 1, territory 1 frame 2.
            bool const disputed = k == 2 || k == 5 || k == 7;
            ASSERT_EQ(t->TargetAnim != nullptr, disputed) << k;
            ASSERT_NE(t->OwnerAnim, nullptr);
            EXPECT_TRUE(t->OwnerAnim->Active);
            // Soviet frame 1, Allied frame 2, disputed frame 3.
            int const frame = disputed ? 3 : (k + 20) % 2 == 0 ? 1 : 2;
            EXPECT_EQ(int(t->OwnerAnim->Frame), frame) << k;
            if (disputed) {
                // The cells stand four to a row and begin 10 pixels down, and the marker sits
                // 25,20 inside its cell. Territory 7 is in column 3 of row 1, so its marker is at
                // 3 * VNS_CELL_W + 25 and 10 + VNS_CELL_H + 20.
                EXPECT_EQ(t->TargetAnim->X, (k % 4) * VNS_CELL_W + 25);
                EXPECT_EQ(t->TargetAnim->Y, 10 + (k / 4) * VNS_CELL_H + 20);
                // The idle loop is frames 0 and 1; the frames from 2 on belong to the selected
                // loop.
                EXPECT_EQ(t->TargetAnim->StopFrame, 1u);
                EXPECT_GE(screen.Anims.ID(t->TargetAnim), 0);
            }
        }
        int zooms = 0;
        // Three markers give three zooms, also in the case where no day was replayed. The sounds
        // are cleared after each case so that the count starts again at zero.
        for (auto const& s : record().sounds) zooms += s.first == "SndZoom";
        EXPECT_EQ(zooms, 3) << "a zoom before each marker";
        record().sounds.clear();
    }
    // The review is also kept on disk, in a section named after the player, with one key for each
    // theater.
    std::ifstream history(tree->write_dir() + "/VNSHist.ini");
    std::string const text((std::istreambuf_iterator<char>(history)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Ann]"), std::string::npos) << text;
    EXPECT_NE(text.find("LastDay" + std::string(VNS_Country_Name(THEATER).get()) + "=20"), std::string::npos)
        << text;
}

TEST_F(VnsScreen, NothingNewCommentsTheStanding) {
    rc_ptr<Ventralis::Campaign> campaign = Campaign_At(20);
    Ventralis::Selection screen(campaign);
    // While the announcer seems to be speaking, the line queued by the screen stays in Names,
    // where it can be read after the call.
    g_VnsSelSpeaking = true;
    screen.Do_Target_Selection(THEATER);
    g_VnsSelSpeaking = false;
    // Day 20: the even territories but 2 are Soviet, 5 of them: above Losing 3, below Winning 8.
    std::vector<std::string> lines;
    for (int i = 0; i < screen.Announcer.Names.Count(); i++) lines.push_back(screen.Announcer.Names[i].get());
    EXPECT_EQ(lines, (std::vector<std::string>{"BKD-Soviet1220"})) << "Status, draw, no emphasis; no history";
    EXPECT_EQ(Day_Shown(screen), 20);
    EXPECT_NE(Ventralis::Find_Territory_By_ID(screen.CampaignMap->Territories, 7)->TargetAnim, nullptr);
}

TEST_F(VnsScreen, EscapeCutsTheReplayShort) {
    rc_ptr<Ventralis::Campaign> campaign = Campaign_At(3);
    Ventralis::Selection screen(campaign);
    int escape_at = -1;
    // Caption 14 is the second of the nine days, so the key arrives with most of the replay still
    // ahead. The frame number is kept both to press only once and to prove afterwards that the
    // caption was reached.
    script = [&] {
        if (escape_at < 0 && screen.TextAnim != nullptr &&
            VnsSel_Narrow(screen.TextAnim->Text).find(" 14") != std::string::npos) {
            escape_at = frame;
            Keyboard->Put_Key_Message(27, false);
        }
    };
    record().sounds.clear();
    screen.Do_Target_Selection(THEATER);
    script = nullptr;
    ASSERT_GE(escape_at, 0);
    EXPECT_TRUE(screen.Breakout);
    EXPECT_EQ(Day_Shown(screen), 20) << "the current owners are drawn";
    // A cut replay must still end in the full final state: markers present, in the engine, and
    // over the disputed owner frame.
    for (int k : {2, 5, 7}) {
        rc_ptr<Ventralis::Territory> t = Ventralis::Find_Territory_By_ID(screen.CampaignMap->Territories, k);
        ASSERT_NE(t->TargetAnim, nullptr) << k;
        EXPECT_GE(screen.Anims.ID(t->TargetAnim), 0);
        EXPECT_EQ(int(t->OwnerAnim->Frame), 3);
    }
    for (auto const& s : record().sounds) EXPECT_NE(s.first, "SndZoom") << "no zoom after the break";
    // A zoom is a fade that is not an overlay, hence the two casts.
    for (int i = 0; i < screen.Anims.Count(); i++)
        EXPECT_EQ(dynamic_cast<MSFadeAnim*>(screen.Anims[i]) != nullptr &&
                      dynamic_cast<MSOverlayAnim*>(screen.Anims[i]) == nullptr,
                  false)
            << "no zoom left in the engine";
    // Breaking off still counts as having reviewed up to today.
    EXPECT_EQ(campaign->LastDay[THEATER], 20);
}

TEST_F(VnsScreen, OutcomesOfTheStandingAndTheHistory) {
    // Rows where the Soviet side holds `n` of 30 territories.
    auto rows_of = [](std::vector<int> const& held) {
        std::vector<std::vector<int>> rows;
        for (int n : held) {
            // In a row, 2 marks a Soviet territory and 1 an Allied one. The first n entries become
            // Soviet.
            std::vector<int> row(30, 1);
            for (int k = 0; k < n; k++) row[size_t(k)] = 2;
            rows.push_back(row);
        }
        return rows;
    };
    rc_ptr<Ventralis::Campaign> campaign = Campaign_At(0, 0, rows_of({5, 10, 13, 14, 30, 0}));
    Ventralis::Selection screen(campaign);
    // Starts as true so that the checks below prove Get_Outcome writes false to it.
    bool mega = true;
    // With both thresholds at 5, a side holding 5 meets each of them, which shows that losing is
    // tested first. The outcomes are 0 for winning, 1 for losing and 2 for neither. No emphasis is
    // due, since 5 is above the mega losing limit of 2.
    screen.LosingThreshold = 5;
    screen.WinningThreshold = 5;
    screen.MegaLosingThreshold = 2;
    EXPECT_EQ(screen.Get_Outcome(0, mega), 1) << "5 held: losing first";
    EXPECT_FALSE(mega);
    screen.WinningThreshold = 20;
    screen.MegaWinningThreshold = 25;
    // The 10 held on day 1 lie between 5 and 20, so neither side of the scale applies.
    EXPECT_EQ(screen.Get_Outcome(1, mega), 2);
    EXPECT_FALSE(mega);
    // From 10 to 13 and to 14.
    // Standard line, then the emphasis line when there is emphasis.
    struct Case {
        // The third digit of a name is 0 for a gain, 1 for a loss and 2 for no change; a last
        // digit of 1 marks the emphasis line. A change of 3, from 10 to 13, has no emphasis unless
        // 13 reaches the mega winning threshold. A change of 4, from 10 to 14 or back, has it by
        // itself.
        int from, to, mega_winning;
        std::vector<std::string> names;
    } const history[] = {
        {1, 2, 25, {"BKD-Soviet1100"}},
        {1, 2, 13, {"BKD-Soviet1100", "BKD-Soviet1101"}},
        {1, 3, 25, {"BKD-Soviet1100", "BKD-Soviet1101"}},
        {2, 1, 25, {"BKD-Soviet1110"}},
        {3, 1, 25, {"BKD-Soviet1110", "BKD-Soviet1111"}},
        {1, 1, 25, {"BKD-Soviet1120"}},
    };
    // Takes the queued names and returns the announcer to an empty, idle state, so that each case
    // sees its own lines only.
    auto queued = [&screen] {
        std::vector<std::string> out;
        for (int i = 0; i < screen.Announcer.Names.Count(); i++)
            out.push_back(screen.Announcer.Names[i].get());
        screen.Announcer.Names.Clear();
        screen.Announcer.KeptCount = 0;
        screen.Announcer.Idle = true;
        return out;
    };
    // Drops whatever is queued before the first case.
    queued();
    // The flag that Escape sets, so the calls below run as they would after the review was broken
    // off.
    screen.Breakout = true;
    for (Case const& c : history) {
        screen.MegaWinningThreshold = c.mega_winning;
        screen.Present_History(c.from, c.to);
        EXPECT_EQ(queued(), c.names) << c.from << " to " << c.to;
    }
    // The presentation of a finished campaign judges its first day.
    struct Shown {
        // The day to start from and the two mega limits. Day 4 has all 30 held and meets a winning
        // limit of 30; day 5 has none held and meets a losing limit of 0.
        int last, mega_winning, mega_losing;
        std::vector<std::string> names;
    } const shown[] = {{4, 30, 2, {"BKD-Soviet1000", "BKD-Soviet1001"}},
                       {5, 25, 0, {"BKD-Soviet1010", "BKD-Soviet1011"}},
                       {1, 25, 2, {"BKD-Soviet1020", "BKD-Soviet1021"}},
                       {3, 14, 2, {"BKD-Soviet1000"}}};
    for (Shown const& s : shown) {
        // Presentation is given the theater only and takes the day from the campaign, so the day
        // is set there first.
        campaign->LastDay[THEATER] = s.last;
        screen.MegaWinningThreshold = s.mega_winning;
        screen.MegaLosingThreshold = s.mega_losing;
        screen.Presentation(THEATER);
        EXPECT_EQ(queued(), s.names) << "from day " << s.last;
    }
}

TEST_F(VnsScreen, SoundsUpToTheThemeAndTheThresholds) {
    rc_ptr<Ventralis::Campaign> campaign = Campaign_At(20);
    mapseltest::calls().themes.clear();
    // Cleared beforehand, so a true value after construction comes from the screen.
    Theme.IsRepeat = false;
    Ventralis::Selection screen(campaign);
    EXPECT_EQ(mapseltest::calls().themes, (std::vector<std::string>{"VNSTHEME"}))
        << "the screen's music starts";
    EXPECT_TRUE(Theme.IsRepeat) << "and repeats";
    std::vector<std::string> names;
    for (int i = 0; i < screen.ScreenSounds.Count(); i++) names.push_back(screen.ScreenSounds[i]->Name.get());
    EXPECT_EQ(names, (std::vector<std::string>{"MapEnter", "MapLeave", "MouseCancel", "ConflictSelected",
                                               "Canceled", "TargetZoom"}))
        << "an empty value is skipped, nothing after the theme is read";
    EXPECT_STREQ(screen.ThemeName.get(), "VNSTHEME");
    EXPECT_EQ(screen.WinningThreshold, 8);
    EXPECT_EQ(screen.MegaWinningThreshold, 10);
    EXPECT_EQ(screen.LosingThreshold, 3);
    EXPECT_EQ(screen.MegaLosingThreshold, 1);
    // Splits the marker's frames: those below 2 form the idle loop, those from 2 on the selected
    // one.
    EXPECT_EQ(screen.TargetDividingFrame, 2);
    INIClass ini;
    SourceStraw straw("[SOUNDS]\nTheme=T\nMapEnter=Snd\n[V]\n");
    ini.Load(straw, false);
    Ventralis::Selection other(campaign);
    // ScreenSounds holds plain pointers, so the entries are deleted before the list is cleared.
    // The count after Init_Sounds then comes from the new section alone.
    for (int i = 0; i < other.ScreenSounds.Count(); i++) delete other.ScreenSounds[i];
    other.ScreenSounds.Clear();
    other.Init_Sounds(ini, "SOUNDS");
    EXPECT_EQ(other.ScreenSounds.Count(), 0) << "\"Theme\" first: \"MapEnter\" is never loaded";
    // These differ from the 8 and 3 the constructor read, so a section without keys that reset
    // them to either defaults or file values would be noticed.
    other.WinningThreshold = 20;
    other.LosingThreshold = 5;
    other.Init_Voices(ini, "V");
    EXPECT_EQ(other.WinningThreshold, 20) << "absent keys keep the values held";
    EXPECT_EQ(other.LosingThreshold, 5);
}

namespace {

// Pointer points of the fixture: a territory's cell centre and the back button.
Point2D VnsSel_Cell_Centre(int k) {
    // Territory 7 is column 3, row 1, which gives 3 * VNS_CELL_W + VNS_CELL_W / 2 across and 10 +
    // VNS_CELL_H + VNS_CELL_H / 2 down. The numbers are screen coordinates and must follow the
    // fixture's grid.
    return Point2D{(k % 4) * VNS_CELL_W + VNS_CELL_W / 2, 10 + (k / 4) * VNS_CELL_H + VNS_CELL_H / 2};
}
Point2D const VNS_BACK = {260, 170};

// One action and what must hold a few frames later. The check runs just before the next step acts,
// so the check of the last step is not run; results of that step are tested after the loop.
struct VnsSelStep {
    std::function<void()> act;
    std::function<void()> check;
};

} // namespace

TEST_F(VnsScreen, PointingAndTheBackButton) {
    rc_ptr<Ventralis::Campaign> campaign = Campaign_At(20);
    Ventralis::Selection screen(campaign);
    // Brings up the map and today's markers first. The last day is already reviewed, so no replay
    // runs, and the sounds it makes are cleared before the pointer moves.
    screen.Do_Target_Selection(THEATER);
    record().sounds.clear();
    auto tooltip = [&] {
        return screen.TooltipAnim ? VnsSel_Narrow(screen.TooltipAnim->Text) : std::string();
    };
    auto text = [&] { return screen.TextAnim ? VnsSel_Narrow(screen.TextAnim->Text) : std::string(); };
    auto move = [&](Point2D p) { return [this, p] { cursor.Set_Mouse_Point(p.X, p.Y); }; };
    // The message carries its own point, but the cursor is moved too, since hovering follows the
    // cursor. Press and release are separate messages so that the pointer can move between them.
    auto click = [&](Point2D p, bool release) {
        return [this, p, release] {
            cursor.Set_Mouse_Point(p.X, p.Y);
            Keyboard->Put_Mouse_Message(KN_LMOUSE, p.X, p.Y, release);
        };
    };
    std::vector<std::string> lines;
    rc_ptr<Ventralis::Territory> seven = Ventralis::Find_Territory_By_ID(screen.CampaignMap->Territories, 7);
    // The text that territory 7 must show after its name, taken from the campaign's first battle.
    std::string const options = VnsSel_Narrow(campaign->Conflicts[0]->Process_Game_Options());
    std::vector<VnsSelStep> const steps = {
        {move(VnsSel_Cell_Centre(7)),
         [&] {
             EXPECT_EQ(tooltip(), "VNS:TerritorySelDispToolTip");
             EXPECT_EQ(lines.back(), "BKD-Soviet1320") << "territory, outcome 2";
             EXPECT_EQ(text(), "VNS:TerritoryPrefixVNS:WorldMap07VNS:TerritorySuffix" + options);
             EXPECT_FALSE(options.empty());
             EXPECT_TRUE(seven->HighlightAnim->Active);
             EXPECT_EQ(seven->TargetAnim->StartFrame, 2u) << "the selected loop";
             EXPECT_EQ(Sounds(), (std::vector<std::string>{"SndEnter"}));
         }},
        {move(VnsSel_Cell_Centre(0)),
         [&] {
             EXPECT_EQ(tooltip(), "VNS:SovietHeldTooltip");
             EXPECT_EQ(lines.back(), "BKD-Soviet1300") << "the player's side: outcome 0";
             // The text ends at the suffix: there is no battle here and so no options to list.
             EXPECT_EQ(text(), "VNS:TerritoryPrefixVNS:WorldMap00VNS:TerritorySuffix");
             EXPECT_FALSE(seven->HighlightAnim->Active);
             EXPECT_EQ(seven->TargetAnim->StartFrame, 0u) << "back on the idle loop";
         }},
        {move(VnsSel_Cell_Centre(1)),
         [&] {
             EXPECT_EQ(tooltip(), "VNS:AlliedHeldTooltip");
             EXPECT_EQ(lines.back(), "BKD-Soviet1310");
         }},
        {click(VnsSel_Cell_Centre(1), false), [] {}},
        {click(VnsSel_Cell_Centre(1), true),
         [&] { EXPECT_EQ(screen.SelectedTerritory->Index, 1) << "no battle there: still choosing"; }},
        {move(VNS_BACK),
         [&] {
             // The sounds have added up since the start: one on entering the first territory, none
             // when passing from one territory to another, then leaving, then the back button.
             EXPECT_EQ(Sounds(), (std::vector<std::string>{"SndEnter", "SndLeave", "SndCancel"}));
             EXPECT_FALSE(screen.SelectedTerritory);
             EXPECT_EQ(screen.HoveredIndex, -1);
             EXPECT_EQ(tooltip(), "NXL:VNSTerritoryBack");
             // Hovering alone sets Down, but the frame stays normal until the press in the next
             // step.
             EXPECT_TRUE(screen.CampaignMap->BackButtonDown);
             EXPECT_EQ(screen.CampaignMap->BackButtonAnim->Frame, 0u);
         }},
        {click(VNS_BACK, false), [&] { EXPECT_EQ(screen.CampaignMap->BackButtonAnim->Frame, 1u); }},
        {move(VnsSel_Cell_Centre(4)),
         [&] {
             // The press is still held, yet moving off the button lifts it at once.
             EXPECT_FALSE(screen.CampaignMap->BackButtonDown);
             EXPECT_EQ(tooltip(), "VNS:SovietHeldTooltip");
         }},
        {click(VnsSel_Cell_Centre(4), true),
         [&] {
             // Letting go anywhere ends the press, and only a release over the button would have
             // left the screen.
             EXPECT_FALSE(screen.CampaignMap->BackButtonHot);
             EXPECT_EQ(screen.SelectedTerritory->Index, 4) << "released elsewhere: still choosing";
         }},
        {click(VNS_BACK, false), [] {}},
        {click(VNS_BACK, true), [] {}},
    };
    size_t next = 0;
    int due = frame + 5;
    // Notes the line at the head of the announcer's queue each frame, before a check can ask for
    // it. Every fifth frame it checks the previous step and then performs the next, which gives
    // the screen 80 ms to react.
    script = [&] {
        if (screen.Announcer.Names.Count() > 0 &&
            (lines.empty() || lines.back() != screen.Announcer.Names[0].get()))
            lines.push_back(screen.Announcer.Names[0].get());
        if (frame < due || next >= steps.size()) return;
        if (next > 0) steps[next - 1].check();
        steps[next].act();
        next++;
        due = frame + 5;
    };
    // Blocks until a battle is chosen or the back button is released, with the script supplying
    // all input from inside.
    rc_ptr<Ventralis::Territory> chosen = screen.Pick_Territory();
    script = nullptr;
    // Proves that no earlier click ended the loop, neither the one on a territory without a battle
    // nor the release away from the button.
    EXPECT_EQ(next, steps.size());
    EXPECT_FALSE(chosen) << "left through the back button";
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().back(), "SndCanceled");
}

TEST_F(VnsScreen, ChoosingATerritoryWritesItsBattleIntoTheSession) {
    struct Case {
        Point2D click;
        // Whether the campaign is also the one in g_VNSNewCampaign. Without it a click on a
        // disputed territory leaves the options alone and the call returns false.
        bool current_campaign;
        bool chosen;
    } const cases[] = {
        {VnsSel_Cell_Centre(7), true, true}, {VNS_BACK, true, false}, {VnsSel_Cell_Centre(7), false, false}};
    for (Case const& c : cases) {
        rc_ptr<Ventralis::Campaign> campaign = Campaign_At(3);
        g_VNSNewCampaign = c.current_campaign ? campaign : rc_ptr<Ventralis::Campaign>();
        // A value no territory has, so an untouched field can be recognised. The options and
        // BuildLevel are likewise set to differ from the battle's, which shows that each is
        // overwritten and not merely right by chance.
        Session.TerritoryID = -5;
        Session.Options = GameOptionsType{};
        Session.Options.FogOfWar = true;
        Session.Options.HarvesterTruce = true;
        Session.Options.BuildOffAlly = true;
        Session.Options.AIPlayers = 3;
        BuildLevel = 10;
        // Presses during the replay are read and dropped; the first one of the loop counts.
        int const start = frame;
        // Clicks every 40 frames, or 640 ms, and does not stop, because the moment the replay ends
        // and choosing begins is not known to the script.
        script = [&] {
            if ((frame - start) % 40 != 0) return;
            cursor.Set_Mouse_Point(c.click.X, c.click.Y);
            Keyboard->Put_Mouse_Message(KN_LMOUSE, c.click.X, c.click.Y, false);
            Keyboard->Put_Mouse_Message(KN_LMOUSE, c.click.X, c.click.Y, true);
        };
        bool const result = Ventralis::Selection::Choose_Conflict(campaign, THEATER);
        script = nullptr;
        EXPECT_EQ(result, c.chosen);
        // The review counts even when the player then leaves by the back button.
        EXPECT_EQ(campaign->LastDay[THEATER], 20);
        if (c.click == VNS_BACK) {
            EXPECT_EQ(Session.TerritoryID, -5) << "nothing chosen";
            continue;
        }
        // The index is stored before the campaign record is needed, so it is 7 also in the case
        // that returns false.
        EXPECT_EQ(Session.TerritoryID, 7) << "set with or without a record";
        if (!c.chosen) {
            EXPECT_EQ(Session.Options.UnitCount, 0);
            continue;
        }
        GameOptionsType const& o = Session.Options;
        EXPECT_EQ(o.UnitCount, 7);
        EXPECT_EQ(BuildLevel, 4);
        EXPECT_EQ(o.Credits, 5000);
        EXPECT_TRUE(o.AlliesAllowed);
        EXPECT_FALSE(o.Bases);
        EXPECT_TRUE(o.MCVRedeploys);
        EXPECT_FALSE(o.Crates);
        EXPECT_TRUE(o.SuperWeapons);
        EXPECT_FALSE(o.ShortGame);
        EXPECT_FALSE(o.HarvesterTruce);
        EXPECT_FALSE(o.FogOfWar);
        EXPECT_TRUE(o.BridgeDestruction);
        EXPECT_FALSE(o.BuildOffAlly);
        EXPECT_EQ(o.AIPlayers, 0);
        EXPECT_EQ(o.AIDifficulty, 1);
    }
    // Session is global, so the battle's options are wiped before another test sees them.
    Session.Options = GameOptionsType{};
}

TEST_F(VnsScreen, NoCampaignChoosesNothing) {
    // No script supplies input here, so the call has to return by itself.
    EXPECT_FALSE(Ventralis::Selection::Choose_Conflict(rc_ptr<Ventralis::Campaign>(), THEATER));
}
