// The screen surfaces of a layout, the performance profile's grades and measurement, the game
// clock and the online options word, and the shutdown's releases on partly made state.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "files/hxini.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "game/gametime.h"
#include "game/init.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_clock.h"

namespace {

// Surfaces not asked for in system memory are made in video memory, as a display card does.
class CardDirectDraw : public gfxtest::FakeDirectDraw {
public:
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC d, IDirectDrawSurface** out,
                                            IUnknown* outer) override {
        if ((d->ddsCaps.dwCaps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_PRIMARYSURFACE)) == 0)
            d->ddsCaps.dwCaps |= DDSCAPS_VIDEOMEMORY;
        return FakeDirectDraw::CreateSurface(d, out, outer);
    }
    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override {
        ++restores;
        return S_OK;
    }
    int restores = 0;
};

void Set_Video_Back_Buffer(bool allowed) {
#if TV2_EDITION_QM
    Game::bVideoBackBuffer = allowed;
#else
    VideoBackBufferAllowed = allowed;
#endif
}

TRect<int> Rect(int width, int height) {
    return TRect<int>(0, 0, width, height);
}

class ScreenSurfaceTest : public testing::Test {
protected:
    void SetUp() override {
        DirectDrawObject = &dd;
        PerformanceProfile = -1;
        Set_Video_Back_Buffer(true);
    }
    void TearDown() override {
        DSurface** const all[] = {&HiddenSurface, &CompositeSurface, &TileSurface, &SidebarSurface,
                                  &AlternateSurface};
        for (DSurface** surface : all) {
            delete *surface;
            *surface = nullptr;
        }
        DirectDrawObject = nullptr;
        PerformanceProfile = -1;
        Set_Video_Back_Buffer(true);
    }
    void Allocate(int sidebar_width) {
        Allocate_Surfaces(Rect(64, 48), Rect(64 - sidebar_width, 48), Rect(64 - sidebar_width, 48),
                          Rect(sidebar_width, 48), false);
    }

    CardDirectDraw dd;
    ManualGameClock clock;
};

TEST_F(ScreenSurfaceTest, LayoutMakesItsSurfaces) {
    Allocate(16);
    ASSERT_NE(HiddenSurface, nullptr);
    ASSERT_NE(CompositeSurface, nullptr);
    ASSERT_NE(TileSurface, nullptr);
    ASSERT_NE(SidebarSurface, nullptr);
    ASSERT_NE(AlternateSurface, nullptr);
    EXPECT_EQ(CompositeSurface->Get_Width(), 48);
    EXPECT_EQ(SidebarSurface->Get_Width(), 16);
    EXPECT_EQ(HiddenSurface->Get_Height(), 48);
    // The back buffers go to the card when the settings allow it; the alternate stays in memory.
    EXPECT_TRUE(TileSurface->Is_In_Video_Memory());
    EXPECT_TRUE(CompositeSurface->Is_In_Video_Memory());
    EXPECT_FALSE(AlternateSurface->Is_In_Video_Memory());
    EXPECT_FALSE(SidebarSurface->Is_In_Video_Memory());

    // A sidebar without width makes no sidebar surface; the layout is made anew.
    Allocate(0);
    EXPECT_EQ(SidebarSurface, nullptr);
    ASSERT_NE(CompositeSurface, nullptr);
    EXPECT_EQ(CompositeSurface->Get_Width(), 64);
}

TEST_F(ScreenSurfaceTest, GradesFollowTheMeasurements) {
    struct Memory {
        unsigned long long megabytes;
        int grade;
    } const memory[] = {{255, 7}, {256, 9}, {257, 10}, {63, 2}, {64, 5}, {128, 7}};
    for (Memory const& m : memory) EXPECT_EQ(Profile_RAM_Grade(m.megabytes << 20), m.grade) << m.megabytes;
    // Reported memory a little short of a whole megabyte counts as that megabyte.
    EXPECT_EQ(Profile_RAM_Grade((256ull << 20) - 655360), 9);

    struct Cpu {
        int type, megahertz, grade;
    } const cpus[] = {{6, 1000, 13}, {3, 450, 5}, {4, 450, 6}, {7, 2000, 22}, {-1, 3000, 5}, {2, 3000, 1}};
    for (Cpu const& c : cpus) EXPECT_EQ(Profile_CPU_Grade(c.type, c.megahertz), c.grade) << c.type;

    struct Video {
        unsigned long long bytes;
        int grade;
    } const video[] = {{32ull << 20, 10}, {(31ull << 20) + 1, 10}, {16ull << 20, 9},
                       {8ull << 20, 7},   {3ull << 20, 5},         {(2ull << 20), 3}};
    for (Video const& v : video) EXPECT_EQ(Profile_VRAM_Grade(v.bytes), v.grade) << v.bytes;
}

TEST_F(ScreenSurfaceTest, TileInSystemMemorySkipsTheBlitTest) {
    Set_Video_Back_Buffer(false);
    dd.vid_mem_total = 8u << 20;
    Allocate(16);
    ASSERT_FALSE(TileSurface->Is_In_Video_Memory());
    int const grade = Get_Performance_Profile();
    EXPECT_STREQ(ProfileBlitText, "0 blits per second\n");
    EXPECT_STREQ(ProfileVRAMText, "VRAM reported: 8 Mb");
    EXPECT_LE(grade, 5);
    EXPECT_EQ(std::string(ProfileText), "Profile: " + std::to_string(grade) + "\n");

    // The profile is measured once.
    std::strcpy(ProfileBlitText, "kept");
    EXPECT_EQ(Get_Performance_Profile(), grade);
    EXPECT_STREQ(ProfileBlitText, "kept");
}

TEST_F(ScreenSurfaceTest, BlitTestCountsPairsForOneSecond) {
    Allocate(16);
    ASSERT_TRUE(TileSurface->Is_In_Video_Memory());
    // The test clock stands still, so the count runs to its limit of 5001 pairs.
    Get_Performance_Profile();
    EXPECT_STREQ(ProfileBlitText, "10002 blits per second\n");
}

TEST(GameClockTest, SixtiethsOfTheMilliseconds) {
    ManualGameClock clock;
    struct Case {
        unsigned elapsed, sixtieths;
    } const cases[] = {{1000, 60}, {50, 3}, {16, 0}, {17, 1}};
    for (Case const& c : cases) {
        Game_Time.Start = GetTickCount();
        clock.Advance_MS(c.elapsed);
        EXPECT_EQ(Get_Game_Time(), c.elapsed);
        EXPECT_EQ(Get_Game_Time_50(), c.sixtieths) << c.elapsed;
    }
    // A start above the counter's value now: the count wrapped in between.
    unsigned long long const now = GetTickCount();
    Game_Time.Start = static_cast<unsigned>(now + 100);
    EXPECT_EQ(Get_Game_Time(), static_cast<unsigned>(now + (1ull << 32) - (now + 100)));
    EXPECT_EQ(Get_Game_Time(), 0xFFFFFF9Cu);
    Game_Time = GameTimeClass();
}

TEST(GameClockTest, OnlineOptionsWordIsADoubleWord) {
    NXLOptionsClass options;
    options.Options = 7;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brennock\\NXLAPI\\", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegDeleteValueA(key, "Options");
    // No value: the word stays.
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(options.Options, 7u);
    // A value of another type is not the word.
    char const text[] = "5";
    RegSetValueExA(key, "Options", 0, REG_SZ, reinterpret_cast<BYTE const*>(text), sizeof text);
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(options.Options, 7u);

    ASSERT_TRUE(options.Save(5));
    EXPECT_TRUE(options.Loaded);
    EXPECT_EQ(options.Options, 5u);
    EXPECT_FALSE(options.Is_Bit0_Clear());
    EXPECT_TRUE(options.Is_Bit1_Clear());
    EXPECT_FALSE(options.Is_Bit2_Clear());
    RegDeleteValueA(key, "Options");
    RegCloseKey(key);
}

// The surfaces are released once a process, so the case runs in a program of its own: a case
// that ended the engine earlier in this process has used that once up.
TEST(ShutdownTest, SurfacesAreReleasedOnce) {
    tv2test::ChildResult const run =
        tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                            "--gtest_filter=ShutdownChild.DISABLED_ReleaseTwice"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(ShutdownChild, DISABLED_ReleaseTwice) {
    CardDirectDraw dd;
    dd.AddRef();
    DirectDrawObject = &dd;
    Allocate_Surfaces(Rect(64, 48), Rect(48, 48), Rect(48, 48), Rect(16, 48), true);
    Reset_Surfaces();
    EXPECT_EQ(HiddenSurface, nullptr);
    EXPECT_EQ(TileSurface, nullptr);
    EXPECT_EQ(SidebarSurface, nullptr);
    EXPECT_EQ(AlternateSurface, nullptr);
    EXPECT_EQ(CompositeSurface, nullptr);
    EXPECT_EQ(dd.restores, 1);
    EXPECT_EQ(DirectDrawObject, nullptr);
    DirectDrawObject = &dd;
    HiddenSurface = new DSurface(8, 8, true);
    Reset_Surfaces();
    EXPECT_NE(HiddenSurface, nullptr);
    EXPECT_EQ(dd.restores, 1);
    delete HiddenSurface;
    HiddenSurface = nullptr;
    DirectDrawObject = nullptr;
}

TEST(ShutdownTest, ReleasesWhatExistsAndRunsTwice) {
    tv2test::ForkResult const result = tv2test::run_forked([] {
        // A run that stopped before the game's data: settings, keyboard and the two mutexes.
        char const settings[] = "[Intro]\nPlay=no\n";
        RAMFileClass file(const_cast<char*>(settings), static_cast<int>(sizeof settings - 1));
        ConfigINI.Load(file, false, false);
        Keyboard = new BKKeyboardClass;
        AppMutex = CreateMutexA(nullptr, FALSE, "first");
        AutoPlayMutex = CreateMutexA(nullptr, FALSE, "second");
        GameActive = true;
        Prog_End();
        if (GameActive || Keyboard != nullptr || AppMutex != nullptr || AutoPlayMutex != nullptr) return 1;
        if (ConfigINI.Section_Count() != 0) return 2;
        Prog_End();
        // The names are free again.
        HANDLE again = CreateMutexA(nullptr, FALSE, "first");
        if (GetLastError() == ERROR_ALREADY_EXISTS) return 3;
        CloseHandle(again);
        return 0;
    });
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
}

} // namespace
