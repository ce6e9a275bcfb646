// The movie front on generated movies: which file a name finds, the rectangles of a VQA handle,
// full-screen play with the game audio paused around it in order, loops, the radar's queue and
// the handles' ownership.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "foundation/globals.h"
#include "foundation/point.h"
#include "foundation/vqopt.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "movies/binkmovie.h"
#include "movies/movie.h"
#include "movies/movies.h"
#include "movies/subtitle.h"
#include "movies/vqa.h"
#include "display/mouse.h"
#include "session/session.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/movies/players.h"
#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/bink_video_writer.h"
#include "tests/fixtures/bink_writer.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/subtitle_files.h"
#include "tests/fixtures/vq_forms.h"
#include "tests/fixtures/vqa_writer.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/bink/bink_player.h"
#include "winport/bink/bink_tables.h"
#include "winport/core/paths.h"
#include "winport/user32/movie_state.h"

#if TV2_EDITION_QM
// The two editions name the lookup and the running handle differently; these macros let one set of
// tests serve both.
#define FIND_MOVIE Movie_Find_Movie_File
#define RUNNING CurrentMovieHandle
#else
#define FIND_MOVIE Find_Movie_File
#define RUNNING ActiveMovieHandle
#endif

namespace movie_front_test {

// Set during static initialisation, ahead of the tests. The last argument 0 keeps a value that is
// already in the environment.
int const debug_lines_on = setenv("TV2_NATIVE_DEBUG_LOG", "1", 0);

using tv2test::Bytes;
using tv2test::vqa_chunk;

// What the front asked of the audio and the settings, in order, while a test records.
bool Recording = false;
// Filled by the wrappers below. Tests compare the whole vector, so an extra, missing or reordered
// call fails them.
std::vector<std::string> Calls;
void Note(std::string const& what) {
    if (Recording) Calls.push_back(what);
}

} // namespace movie_front_test

using movie_front_test::Note;

extern "C" {
// These names belong to the linker's wrap option: a call to a wrapped symbol lands in __wrap_ plus
// its mangled name, and __real_ plus that name reaches the genuine function. The mangled name
// spells out the parameter types, so a changed signature needs a changed name here and in the link
// options.
void __real__Z13Theme_Suspendv();
void __real__Z12Theme_Resumev();
void __real__Z16AudioLevelAdjustP10AudioLeveli(AudioLevel* level, int v);
void __real__Z20AudioSetDeviceFormatv();
void __real__Z20Audio_Pause_Channelsv();
void __real__Z21AudioSetPrimaryFormatiii(int rate, int bits, int channels);
void __real__Z21Audio_Resume_Channelsv();
void __real__Z27AudioStreamerLockAllStreamsv();
void __real__Z28AudioStreamerPauseAllStreamsv();
void __real__Z29AudioStreamerFadeInAllStreamsv();
void __real__Z29AudioStreamerResumeAllStreamsv();
void __real__Z29AudioStreamerUnlockAllStreamsv();
// A member function seen through its mangled name: the object is passed as an explicit first
// parameter.
void __real__ZN12OptionsClass12Unlock_MovieEPKc(OptionsClass* self, char const* name);
TextLabelClass* __real__ZN16MessageListClass11Add_MessageEPKDsiS1_iiib(MessageListClass* self,
                                                                       WCHAR const* name, int id,
                                                                       WCHAR const* text, int color,
                                                                       int style, int timeout, bool silent);

// The note is taken before the real call, so calls made from inside the real function appear after
// it in the list. The other forwarding wrappers follow the same order.
void __wrap__Z13Theme_Suspendv() {
    Note("pause speech");
    __real__Z13Theme_Suspendv();
}
void __wrap__Z12Theme_Resumev() {
    Note("resume speech");
    __real__Z12Theme_Resumev();
}
// The level itself is not noted, only the value. Two different levels set to the same value
// therefore give two equal entries.
void __wrap__Z16AudioLevelAdjustP10AudioLeveli(AudioLevel* level, int v) {
    Note("group " + std::to_string(v));
    __real__Z16AudioLevelAdjustP10AudioLeveli(level, v);
}
void __wrap__Z20AudioSetDeviceFormatv() {
    Note("device format");
    __real__Z20AudioSetDeviceFormatv();
}
void __wrap__Z20Audio_Pause_Channelsv() {
    Note("pause channels");
    __real__Z20Audio_Pause_Channelsv();
}
void __wrap__Z21AudioSetPrimaryFormatiii(int rate, int bits, int channels) {
    Note("primary " + std::to_string(rate) + "/" + std::to_string(bits) + "/" + std::to_string(channels));
    __real__Z21AudioSetPrimaryFormatiii(rate, bits, channels);
}
void __wrap__Z21Audio_Resume_Channelsv() {
    Note("resume channels");
    __real__Z21Audio_Resume_Channelsv();
}
void __wrap__Z27AudioStreamerLockAllStreamsv() {
    Note("lock");
    __real__Z27AudioStreamerLockAllStreamsv();
}
void __wrap__Z28AudioStreamerPauseAllStreamsv() {
    Note("pause streams");
    __real__Z28AudioStreamerPauseAllStreamsv();
}
void __wrap__Z29AudioStreamerFadeInAllStreamsv() {
    Note("fade in");
    __real__Z29AudioStreamerFadeInAllStreamsv();
}
void __wrap__Z29AudioStreamerResumeAllStreamsv() {
    Note("resume streams");
    __real__Z29AudioStreamerResumeAllStreamsv();
}
void __wrap__Z29AudioStreamerUnlockAllStreamsv() {
    Note("unlock");
    __real__Z29AudioStreamerUnlockAllStreamsv();
}
void __wrap__ZN12OptionsClass12Unlock_MovieEPKc(OptionsClass* self, char const* name) {
    Note(std::string("seen ") + name);
    __real__ZN12OptionsClass12Unlock_MovieEPKc(self, name);
}
// Captions are noted with every argument; the list itself needs fonts this suite has not.
TextLabelClass* __wrap__ZN16MessageListClass11Add_MessageEPKDsiS1_iiib(MessageListClass* self,
                                                                       WCHAR const* name, int id,
                                                                       WCHAR const* text, int color,
                                                                       int style, int timeout, bool silent) {
    // Outside a recording the call goes through unchanged. While recording, the real list is not
    // touched and the caller gets a null label.
    if (!movie_front_test::Recording)
        return __real__ZN16MessageListClass11Add_MessageEPKDsiS1_iiib(self, name, id, text, color, style,
                                                                      timeout, silent);
    std::string caption;
    // Characters are narrowed to char one by one, so captions in these tests must be plain ASCII
    // to compare. A null text gives an empty caption.
    for (WCHAR const* c = text; c != nullptr && *c != 0; ++c) caption += char(*c);
    // The line reads name, id, caption, colour, style, timeout and silent flag, in that order. A
    // call on a list other than the session's gets " elsewhere" at its end, which makes the
    // comparison fail.
    Note("message " + std::string(name == nullptr ? "-" : "named") + " " + std::to_string(id) + " '" +
         caption + "' " + std::to_string(color) + " " + std::to_string(style) + " " +
         std::to_string(timeout) + (silent ? " silent" : " heard") +
         (self == &Session.Messages ? "" : " elsewhere"));
    return nullptr;
}
}

namespace movie_front_test {

using movietest::Count;
using movietest::Printed;

// A movie of solid blocks, `frames` long.
Bytes Vqa_Movie(int width, int height, int frames) {
    tv2test::VqaHeader h;
    h.width = uint16_t(width);
    h.height = uint16_t(height);
    h.frames = uint16_t(frames);
    unsigned const blocks = unsigned(width / 4) * unsigned(height / 4);
    // Two bytes per 4x4 block plus 512 spare, capped because the header field has 16 bits. A
    // 640x400 movie has 160 * 100 = 16000 blocks and gets 32512.
    h.max_pointers = uint16_t(blocks * 2 + 512 > 0xFFFF ? 0xFFFF : blocks * 2 + 512);
    tv2test::VqaWriter w(h);
    w.vqhd();
    Bytes const codebook(256 * 16, 3);
    for (int f = 0; f < frames; ++f) {
        // The whole frame is one solid colour, 10 for the first frame, 11 for the second and so
        // on, so successive frames differ.
        std::vector<tv2test::VqBlock> plan(blocks,
                                           tv2test::VqBlock{tv2test::VqBlock::fill, unsigned(10 + f)});
        std::vector<Bytes> chunks;
        // The codebook travels with the first frame alone; the later frames carry just their
        // pointers.
        if (f == 0) chunks.push_back(vqa_chunk("CBFZ", tv2test::vqa_lcw(codebook, h.version)));
        chunks.push_back(vqa_chunk("VPTZ", tv2test::vqa_lcw(tv2test::vq_planes(plan, false), h.version)));
        w.frame(chunks, false);
    }
    return w.bytes();
}

std::string Base(std::string const& base) {
    // The edition's letter and the process id modulo 1000 keep file names apart between test
    // programs running side by side. In process 12345, INTRO becomes INTROQ345 or INTROT345.
    return base + (TV2_EDITION_QM ? "Q" : "T") + std::to_string(getpid() % 1000);
}

// The screen: every copy of a movie's frame to it is noted with its destination.
class ScreenSurface : public BSurface {
public:
    ScreenSurface(int w, int h) : BSurface(w, h, 2) {}
    // Takes its notes first and then does the real copy, so the pixels still arrive on the
    // surface.
    bool Blit_From(TRect<int> const& dst, Surface& source, TRect<int> const& src, bool trans,
                   bool second) override {
        Shown.push_back(dst);
        // The volume has to be read here, while the movie is current; after the play CurrentVQ is
        // null again. The tests pass -1 to ask for the present volume.
        if (CurrentVQ != nullptr && CurrentVQ->Player != nullptr)
            Volumes.push_back(CurrentVQ->Player->Set_VQA_Volume(-1));
        // The callback gets the number of copies so far, counted from 1, and runs before the
        // pixels are copied.
        if (OnShow) OnShow(int(Shown.size()));
        return BSurface::Blit_From(dst, source, src, trans, second);
    }
    using BSurface::Blit_From;
    std::vector<TRect<int>> Shown;
    std::vector<int> Volumes;
    std::function<void(int)> OnShow;
};

// Points the engine's globals at this object's own screen, keyboard and surfaces. Since those
// members die with the fixture, TearDown must put the saved pointers back before the object goes
// away.
class MovieFrontTest : public ::testing::Test {
public:
    void SetUp() override {
        // Directory listings are cached, and an older listing would not show the files this test
        // writes.
        tv2port::paths_testing::forget_listings();
        // The suite's movies are loose files, read through the file-class hook; the archive case
        // sets the start-up's option itself.
        Initialize_Options();
        saved_keyboard = Keyboard;
        Keyboard = &keys;
        saved_visible = VisibleSurface;
        VisibleSurface = &screen_surface;
        AlternateSurface = new DSurface(800, 600, true);
        SidebarSurface = new DSurface(168, 300, true);
        saved_rect = VisibleRect;
        VisibleRect = {0, 0, 800, 600};
        saved_volume = Options.VoiceVolume;
        saved_stretch = Options.StretchMovies;
        saved_allow = DSurface::AllowStretchBlits;
        Session.Type = GAME_NORMAL;
        Calls.clear();
        // Recording starts last, so what the set-up itself triggers does not end up in the list.
        Recording = true;
    }
    void TearDown() override {
        Recording = false;
        // Queued handles may still point at SidebarSurface, so they are deleted before that
        // surface is.
        Stop_Ingame_Movie();
        MovieAudioSuspended = false;
        // The names were allocated with new[] by Add_Movie; clearing the list does not have to
        // free them because this loop has done so.
        for (int i = 0; i < Movies.Count(); ++i) delete[] Movies[i];
        Movies.Clear();
        Session.Type = GAME_NORMAL;
        Keyboard = saved_keyboard;
        VisibleSurface = saved_visible;
        delete AlternateSurface;
        AlternateSurface = nullptr;
        delete SidebarSurface;
        SidebarSurface = nullptr;
        VisibleRect = saved_rect;
        Options.VoiceVolume = saved_volume;
        Options.StretchMovies = saved_stretch;
        DSurface::AllowStretchBlits = saved_allow;
        Initialize_Options();
    }
    // Hands the file name back, so a test can write a movie and keep its name in one statement.
    // The listings are dropped after the write so that the next lookup sees the new file.
    std::string Write(std::string const& file, Bytes const& bytes) {
        tree.data_file(file, std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
        return file;
    }
    // The list stores the pointer it is given, so it gets a heap copy that TearDown releases.
    void Add_Movie(char const* name) {
        char* copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
        Movies.Add(copy);
    }

    movietest::SteppingClock clock{4'000'000};
    tv2test::GameTree tree{false, true};
    DemoScreen demo{800, 600};
    // Same size as VisibleRect. Centring results in the tests follow from 800x600: a 640x400 movie
    // lands at (80, 100).
    ScreenSurface screen_surface{800, 600};
    BKKeyboardClass keys;
    BKKeyboardClass* saved_keyboard = nullptr;
    Surface* saved_visible = nullptr;
    TRect<int> saved_rect{};
    float saved_volume = 0;
    bool saved_stretch = false;
    bool saved_allow = false;
};

// Pausing sets two levels to 8192 and resuming sets two to 16384; both show up as equal pairs
// because the wrapper does not note which level it was.
std::vector<std::string> const Pause_Calls = {"pause speech", "lock", "pause streams", "group 8192",
                                              "group 8192"};
std::vector<std::string> const Resume_Calls = {"unlock",      "resume streams", "fade in",
                                               "group 16384", "group 16384",    "resume speech"};

// The expected order of one full-screen play. The channels are paused after the rest of the game
// audio and resumed before it, with the output format set in between.
std::vector<std::string> Around_A_Movie(std::string const& seen) {
    std::vector<std::string> want{"seen " + seen};
    want.insert(want.end(), Pause_Calls.begin(), Pause_Calls.end());
    want.push_back("pause channels");
    want.push_back("primary 44100/16/2");
    want.push_back("device format");
    want.push_back("resume channels");
    want.insert(want.end(), Resume_Calls.begin(), Resume_Calls.end());
    return want;
}

// ---- Finding ----

TEST_F(MovieFrontTest, BinkIsFoundBeforeVqaAndTheNameIsCutAtItsFirstDot) {
    std::string const intro = Base("INTRO");
    // The content is junk on purpose: the lookup goes by the file's presence, so this is still a
    // hit for the .BIK name.
    Write(intro + ".BIK", Bytes(64, 1));
    Write(intro + ".VQA", Vqa_Movie(32, 32, 1));
    std::string const only = Base("ONLYV");
    Write(only + ".VQA", Vqa_Movie(32, 32, 1));
    // The extension asked for does not matter. The name is cut at its first dot, then .BIK is
    // tried, then .VQA, so a request for .BIK can end at a .VQA file.
    struct Case {
        std::string name;
        int answer;
        std::string found, seen;
    } const cases[] = {
        {intro + ".vqa", 1, intro + ".BIK", intro}, {intro, 1, intro + ".BIK", intro},
        {intro + ".X.Y", 1, intro + ".BIK", intro}, {only + ".BIK", 1, only + ".VQA", only},
        {Base("NONE"), 0, "", Base("NONE")},
    };
    for (Case const& c : cases) {
        Calls.clear();
        char found[200] = "untouched";
        EXPECT_EQ(FIND_MOVIE(c.name.c_str(), found, true), c.answer) << c.name;
        // On a miss the caller's buffer keeps its old content, so the answer has to be looked at
        // before the buffer.
        EXPECT_EQ(std::string(found), c.answer != 0 ? c.found : "untouched") << c.name;
        EXPECT_EQ(Calls, std::vector<std::string>{"seen " + c.seen}) << c.name;
    }
    Calls.clear();
    // A null buffer is accepted when just the answer is wanted. The lookup of A.B.C goes by A.
    EXPECT_EQ(FIND_MOVIE("A.B.C", nullptr, true), 0);
    EXPECT_EQ(Calls, std::vector<std::string>{"seen A"});
    // 195 characters before the dot still leave room for the extension; 196 do not.
    Calls.clear();
    // 195 characters, four for the extension and the terminating zero make 200; one more character
    // would need 201. The empty list below shows that the length is checked before the movie is
    // recorded as seen.
    EXPECT_EQ(FIND_MOVIE((std::string(195, 'L') + ".VQA").c_str(), nullptr, true), 0);
    EXPECT_EQ(Calls.size(), 1u);
    Calls.clear();
    EXPECT_EQ(FIND_MOVIE((std::string(196, 'L') + ".VQA").c_str(), nullptr, true), 0);
    EXPECT_TRUE(Calls.empty()) << "not recorded as seen";
}

TEST_F(MovieFrontTest, AMovieInsideAnArchiveIsFoundAndPlayedThroughTheArchiveHook) {
    std::string const inside = Base("INMIX") + ".VQA";
    std::string const archive = Base("MV").substr(0, 7) + ".MIX";
    // The movie exists inside the archive and nowhere as a loose file, so finding it proves that
    // the archive was searched. The other entry keeps it from being the archive's sole content.
    tv2test::MixBytes const mix = tv2test::MixBuilder()
                                      .add("OTHER.BIN", std::string(300, 'o'))
                                      .add(inside, Vqa_Movie(320, 200, 3))
                                      .build();
    Write(archive, Bytes(mix.begin(), mix.end()));
    // Stays in scope until the test ends, so the archive is still loaded while the movie is being
    // played out of it.
    MixFileClass loaded(archive.c_str(), nullptr);
    Set_Option(0);
    char found[200] = {};
    ASSERT_EQ(FIND_MOVIE(inside.c_str(), found, true), 1);
    EXPECT_EQ(std::string(found), inside);
    Play_Movie(inside.c_str(), THEME_NONE, false, false, false, false);
    EXPECT_EQ(screen_surface.Shown.size(), 3u) << "every frame shown";
}

// ---- Rectangles ----

TEST_F(MovieFrontTest, TheRectanglesOfAVqaHandle) {
    std::string const big = Write(Base("BIG") + ".VQA", Vqa_Movie(640, 400, 1));
    std::string const small = Write(Base("SMALL") + ".VQA", Vqa_Movie(64, 64, 1));
    BSurface surface(800, 600, 2);
    // An all-zero source means the whole movie, an all-zero destination the movie centred: for
    // 64x64 that is ((800 - 64) / 2, (600 - 64) / 2) = (368, 268). Other rectangles are clipped to
    // the movie or the surface; 300x300 at (700, 500) leaves 100x100. The last case has a height
    // but no width: it is not all zero, so it comes out empty and is not centred.
    struct Case {
        std::string const* name;
        TRect<int> source, dest, want_source, want_dest;
    } const cases[] = {
        {&big, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 640, 400}, {80, 100, 640, 400}},
        {&small, {-10, -10, 100, 100}, {0, 0, 0, 0}, {0, 0, 64, 64}, {368, 268, 64, 64}},
        {&small, {70, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, {368, 268, 64, 64}},
        {&small, {0, 0, 0, 0}, {700, 500, 300, 300}, {0, 0, 64, 64}, {700, 500, 100, 100}},
        {&small, {0, 0, 0, 0}, {0, 0, 0, 20}, {0, 0, 64, 64}, {0, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        VQHandle* h = Movie_Create(c.name->c_str(), &surface, c.source, c.dest, 100, false);
        ASSERT_NE(h, nullptr) << *c.name;
        EXPECT_EQ(h->SourceRect, c.want_source) << *c.name;
        EXPECT_EQ(h->DestRect, c.want_dest) << *c.name;
        EXPECT_EQ(h->TargetSurface, &surface);
        EXPECT_TRUE(h->IsOpen);
        EXPECT_EQ(h->LoopCount, 1);
        EXPECT_EQ(h->Player->Set_VQA_Volume(-1), 100);
        // Destroying closes the player and clears the fields but does not free the handle, which
        // the caller deletes afterwards.
        Movie_Destroy(h);
        EXPECT_EQ(h->Player, nullptr);
        EXPECT_FALSE(h->IsOpen);
        delete h;
    }
    EXPECT_EQ(Movie_Create((Base("ABSENT") + ".VQA").c_str(), &surface, {}, {}, 1, false), nullptr);
}

TEST_F(MovieFrontTest, WithoutAnAudioDeviceTheSoundIsOffAndOneFrameBufferIsUsed) {
    // The expectations below hold for a machine without sound output, so the test stops here if
    // one is present.
    ASSERT_FALSE(AudioDeviceAvailable());
    std::string const name = Write(Base("MUTE") + ".VQA", Vqa_Movie(64, 64, 1));
    BSurface surface(64, 64, 2);
    EXPECT_EQ(Get_Option(3), 0);
    VQHandle* h = Movie_Create(name.c_str(), &surface, {}, {}, 255, false);
    ASSERT_NE(h, nullptr);
    // Creating the handle has switched the option on; it is global and stays on after the movie is
    // gone, until Initialize_Options in TearDown.
    EXPECT_EQ(Get_Option(3), 1);
    EXPECT_EQ(h->Player->Config.FrameBuffers, 1);
    Movie_Destroy(h);
    delete h;
}

TEST_F(MovieFrontTest, SetPositionPlacesBothRectangles) {
    std::string const name = Write(Base("POS") + ".VQA", Vqa_Movie(100, 52, 1));
    BSurface surface(320, 200, 2);
    std::unique_ptr<MovieHandle> movie(OwnerDraw_InitMovieHandle(name.c_str(), &surface, nullptr));
    ASSERT_NE(movie, nullptr);
    auto* vq = dynamic_cast<VQMovieHandle*>(movie.get());
    ASSERT_NE(vq, nullptr);
    EXPECT_EQ(vq->Width, 100);
    EXPECT_EQ(vq->Height, 52);
    EXPECT_EQ(vq->Handle->DestRect, TRect<int>(0, 0, 320, 200)) << "the whole surface";
    EXPECT_EQ(vq->Handle->Player->Set_VQA_Volume(-1), 255);
    movie->SetPosition(5, 7);
    // The position goes into both rectangles, the source included, and both take the movie's own
    // size in place of the surface's 320x200.
    EXPECT_EQ(vq->Handle->SourceRect, TRect<int>(5, 7, 100, 52));
    EXPECT_EQ(vq->Handle->DestRect, TRect<int>(5, 7, 100, 52));
    EXPECT_EQ(movie->Timing(), 33);
    // Without a surface there is no handle, even though the file exists.
    EXPECT_EQ(OwnerDraw_InitMovieHandle(name.c_str(), nullptr, nullptr), nullptr);
}

// ---- Full screen ----

TEST_F(MovieFrontTest, SmallMoviesAreNotShownFullScreen) {
    Options.VoiceVolume = 0.7f;
    struct Case {
        int w, h;
        bool plays;
    } const cases[] = {{320, 200, true}, {316, 196, false}, {320, 100, true}, {100, 200, true}};
    for (Case const& c : cases) {
        std::string const base = Base("FS" + std::to_string(c.w) + "X" + std::to_string(c.h));
        Write(base + ".VQA", Vqa_Movie(c.w, c.h, 2));
        Calls.clear();
        screen_surface.Shown.clear();
        screen_surface.Volumes.clear();
        // A waiting key must be gone after the call whether the movie was shown or refused, and
        // this one does not cut the two frames short.
        keys.Put_Key_Message('A', true);
        bool const tactical = TacticalActive;
        Play_Movie(base.c_str(), THEME_NONE, false, false, false, false);
        EXPECT_EQ(TacticalActive, tactical);
        EXPECT_TRUE(keys.Is_Buffer_Empty()) << c.w << "x" << c.h;
        if (c.plays) {
            EXPECT_EQ(Calls, Around_A_Movie(base)) << c.w << "x" << c.h;
            ASSERT_EQ(screen_surface.Shown.size(), 2u) << c.w << "x" << c.h;
            // For the 100x200 movie this gives (350, 200, 100, 200).
            EXPECT_EQ(screen_surface.Shown[0], TRect<int>((800 - c.w) / 2, (600 - c.h) / 2, c.w, c.h));
            EXPECT_EQ(screen_surface.Volumes[0], 178) << "0.7 of 255, truncated";
        } else {
            EXPECT_EQ(Calls, std::vector<std::string>{"seen " + base}) << "nothing paused";
            EXPECT_TRUE(screen_surface.Shown.empty());
        }
        EXPECT_FALSE(MovieAudioSuspended);
    }
}

TEST_F(MovieFrontTest, AStretchedMovieFillsTheScreensWidth) {
    std::string const base = Base("WIDE");
    Write(base + ".VQA", Vqa_Movie(640, 400, 1));
    // Stretching needs the caller's flag, the surface's permission and the player's option
    // together; the last three cases switch off one each. The width grows from 640 to 800, a
    // factor of 1.25, so the height becomes 500 and the top edge (600 - 500) / 2 = 50.
    struct Case {
        bool stretch, allow, option;
        TRect<int> want;
    } const cases[] = {{true, true, true, {0, 50, 800, 500}},
                       {false, true, true, {80, 100, 640, 400}},
                       {true, false, true, {80, 100, 640, 400}},
                       {true, true, false, {80, 100, 640, 400}}};
    for (Case const& c : cases) {
        DSurface::AllowStretchBlits = c.allow;
        Options.StretchMovies = c.option;
        screen_surface.Shown.clear();
        testing::internal::CaptureStderr();
        Play_Movie(base.c_str(), THEME_NONE, false, c.stretch, false, false);
        std::string const printed = testing::internal::GetCapturedStderr();
        ASSERT_EQ(screen_surface.Shown.size(), 1u);
        EXPECT_EQ(screen_surface.Shown[0], c.want);
        bool const stretched = c.want.Width == 800;
        // The expected count comes from Printed for the same text, so it follows whether debug
        // lines are printed in this run.
        EXPECT_EQ(Count(printed, "Stretching movie 640x400 -> 800x500\n"),
                  stretched ? Count(Printed("Stretching movie 640x400 -> 800x500\n"), "Stretching") : 0);
    }
}

TEST_F(MovieFrontTest, LoopCountsWithOptionTwo) {
    std::string const name = Write(Base("LOOP") + ".VQA", Vqa_Movie(64, 64, 4));
    // Four frames per pass: a count of 3 shows 12, while 0 and 1 both mean a single pass. Without
    // option 2 the count is ignored. The endless movie stops at 22, that is five passes and two
    // frames of the sixth.
    struct Case {
        int count;
        bool option;
        size_t frames;
    } const cases[] = {{3, true, 12}, {0, true, 4}, {1, true, 4}, {3, false, 4}, {-1, true, 22}};
    for (Case const& c : cases) {
        // Clears option 2 left on by the case before, as options are global.
        Initialize_Options();
        if (c.option) Set_Option(2);
        VQHandle* h = Movie_Create(name.c_str(), AlternateSurface, {}, {}, 255, true);
        ASSERT_NE(h, nullptr);
        h->LoopCount = c.count;
        // Each pass seeks back to the start: the player's reset between passes keeps its place
        // in the file.
        h->LoopMode = 2;
        screen_surface.Shown.clear();
        // Escape ends the endless one after its twenty-second frame.
        screen_surface.OnShow = [&](int n) {
            // The key is queued from inside the copy of frame 22, so that frame still counts and
            // no further one is shown.
            if (n == 22 && c.count < 0) keys.Put_Key_Message(VK_ESCAPE, true);
        };
        Movie_Play(h, false, THEME_NONE, false);
        // The callback refers to this pass's variables and must not survive them.
        screen_surface.OnShow = nullptr;
        EXPECT_EQ(screen_surface.Shown.size(), c.frames) << c.count;
        EXPECT_EQ(CurrentVQ, nullptr);
        Movie_Destroy(h);
        delete h;
    }
}

TEST_F(MovieFrontTest, APlayOrStepWhileAnotherRunsDoesNothing) {
    std::string const name = Write(Base("BUSY") + ".VQA", Vqa_Movie(64, 64, 2));
    VQHandle* h = Movie_Create(name.c_str(), AlternateSurface, {}, {}, 255, true);
    ASSERT_NE(h, nullptr);
    VQHandle other;
    // An unopened handle plays the part of the running movie; the calls below must leave it in
    // place.
    CurrentVQ = &other;
    Movie_Play(h, false, THEME_NONE, false);
    bool finished = false;
    EXPECT_FALSE(Movie_Advance_Frame(h, finished));
    EXPECT_TRUE(Movie_Is_Playing());
    EXPECT_EQ(CurrentVQ, &other);
    EXPECT_TRUE(screen_surface.Shown.empty());
    // Must be reset by hand: the pointer leads to a local object, and nothing has played that
    // would clear it.
    CurrentVQ = nullptr;
    EXPECT_FALSE(Movie_Is_Playing());
    Movie_Destroy(h);
    delete h;
}

TEST_F(MovieFrontTest, MovieNumbersOutsideTheListPlayNothing) {
    std::string const base = Base("NUMBERED");
    Write(base + ".VQA", Vqa_Movie(320, 200, 1));
    Add_Movie(base.c_str());
    // Set to true so that both outcomes can be seen: a refused number leaves it alone, and a real
    // play puts it back.
    TacticalActive = true;
    // The list holds one name, so these are the numbers directly below and directly above the
    // valid range.
    for (int n : {-1, 1}) {
        Calls.clear();
        Play_Movie(VQType(n), THEME_NONE, false, false, false);
        EXPECT_TRUE(Calls.empty()) << n;
        EXPECT_TRUE(TacticalActive);
    }
    Calls.clear();
    Play_Movie(VQType(0), THEME_NONE, false, false, false);
    EXPECT_EQ(Calls, Around_A_Movie(base));
    EXPECT_EQ(screen_surface.Shown.size(), 1u);
    EXPECT_TRUE(TacticalActive) << "restored";
    TacticalActive = false;
}

// A handle that notes what is asked of it.
struct NotedHandle : MovieHandle {
    // The counter lives in the test and not in the handle, so it can still be read once the handle
    // has been deleted.
    explicit NotedHandle(int* deleted) : Deleted(deleted) {}
    ~NotedHandle() override { ++*Deleted; }
    bool AdvanceFrame() override { return false; }
    bool Waiting() override { return false; }
    void Pause(bool pause) override { Pauses.push_back(pause); }
    void Stop() override {}
    bool FramesLeft() override { return false; }
    void SetPosition(int, int) override {}
    void SeekToFrame(int) override {}
    void InitSubtitles(void (*)(void*)) override {}
    int Timing() override { return 0; }
    void Blit() override { ++Blits; }
    int* Deleted;
    int Blits = 0;
    std::vector<bool> Pauses;
};

TEST_F(MovieFrontTest, ARepaintDuringAMovieBlitsTheRunningHandle) {
    int deleted = 0;
    NotedHandle h(&deleted);
    EXPECT_FALSE(Game::IsMoviePlaying());
    // With no running handle the repaint is a call without effect; the count of one blit further
    // down covers the second call alone.
    Game::BlitMovie();
    RUNNING = &h;
    EXPECT_TRUE(Game::IsMoviePlaying());
    Game::BlitMovie();
    EXPECT_EQ(h.Blits, 1);
    // The handle is a local object, so the global must let go of it before the test returns.
    RUNNING = nullptr;
}

// ---- Audio ----

TEST_F(MovieFrontTest, TwoPausesAndOneResumeLeaveTheAudioRunning) {
    Pause_Game_Audio();
    // Pausing is a flag and not a count: the second pause adds no calls, one resume undoes both,
    // and the second resume adds none either.
    Pause_Game_Audio();
    EXPECT_TRUE(MovieAudioSuspended);
    Resume_Game_Audio();
    EXPECT_FALSE(MovieAudioSuspended);
    Resume_Game_Audio();
    std::vector<std::string> want = Pause_Calls;
    want.insert(want.end(), Resume_Calls.begin(), Resume_Calls.end());
    EXPECT_EQ(Calls, want);
}

TEST_F(MovieFrontTest, StoppingAnEmptyQueueStillResumesTheAudio) {
    EXPECT_FALSE(Has_Ingame_Movies());
    Pause_Ingame_Movie(true);
    Pause_Game_Audio();
    // Drops the calls of the pause, so that the comparison below sees those of the stop alone.
    Calls.clear();
    Stop_Ingame_Movie();
    EXPECT_EQ(Calls, Resume_Calls);
    EXPECT_FALSE(MovieAudioSuspended);
    EXPECT_FALSE(Has_Ingame_Movies());
}

// ---- In-game movies ----

TEST_F(MovieFrontTest, NoMoviePlaysInASkirmish) {
    std::string const base = Base("SKIRM");
    Write(base + ".VQA", Vqa_Movie(320, 200, 1));
    // The movie is 320x200, large enough to be shown otherwise, so the session type is what keeps
    // it off the screen.
    Session.Type = GAME_SKIRMISH;
    Play_Ingame_Movie(base.c_str(), true);
    EXPECT_FALSE(Has_Ingame_Movies());
    Calls.clear();
    Play_Movie(base.c_str(), THEME_NONE, false, false, false, false);
    EXPECT_EQ(Calls, std::vector<std::string>{"seen " + base}) << "looked up, nothing paused";
    EXPECT_TRUE(screen_surface.Shown.empty());
}

TEST_F(MovieFrontTest, AnInGameMovieIsQueuedAtTheRadarsCorner) {
    std::string const base = Base("RADAR");
    Write(base + ".VQA", Vqa_Movie(64, 48, 2));
    SidebarMovieX = 20;
    SidebarMovieY = 30;
    Add_Movie(base.c_str());
    Play_Ingame_Movie(VQType(0), true);
    // The list has a single name, number 0, so number 1 is ignored and the queue ends up with two
    // handles.
    Play_Ingame_Movie(VQType(1), false);
    Play_Ingame_Movie(base.c_str(), false);
    ASSERT_EQ(IngameVQ.Count(), 2);
    auto* first = dynamic_cast<VQMovieHandle*>(IngameVQ[0]);
    ASSERT_NE(first, nullptr);
    // The second argument of the call ends up here: true for the movie queued by number, false for
    // the one queued by name.
    EXPECT_TRUE(first->HoldGame);
    EXPECT_FALSE(IngameVQ[1]->HoldGame);
    // The corner is the sidebar position moved by (-3, -1): 20 - 3 = 17 and 30 - 1 = 29.
    EXPECT_EQ(first->Handle->SourceRect, TRect<int>(17, 29, 64, 48));
    EXPECT_EQ(first->Handle->TargetSurface, SidebarSurface);
    // The radar steps the first.
    bool drawn = false;
    // FramesLeft turns true when the movie has ended, in spite of its name. AdvanceFrame stands
    // left of the || so that it still runs after a first frame was drawn; the other way round the
    // movie would stop advancing. The limit of 200 steps ends the loop if the movie does not.
    for (int i = 0; i < 200 && !first->FramesLeft(); ++i) drawn = first->AdvanceFrame() || drawn;
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(first->FramesLeft());
    SidebarMovieX = SidebarMovieY = 0;
}

TEST_F(MovieFrontTest, StopDeletesEveryQueuedHandle) {
    int deleted = 0;
    // The queue owns what is added to it. The pointer is kept to look at the pauses and must not
    // be used after the stop.
    auto* a = new NotedHandle(&deleted);
    IngameVQ.Add(a);
    IngameVQ.Add(new NotedHandle(&deleted));
    IngameVQ.Add(new NotedHandle(&deleted));
    Pause_Ingame_Movie(true);
    Pause_Ingame_Movie(false);
    EXPECT_EQ(a->Pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Has_Ingame_Movies());
    Stop_Ingame_Movie();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(IngameVQ.Count(), 0);
    // The capacity is zero as well: the stop gives back the queue's storage and not just its
    // entries.
    EXPECT_EQ(IngameVQ.Length(), 0);
}

TEST_F(MovieFrontTest, ADueCaptionOfAnInGameMovieGoesToTheMessageList) {
    SubTitle line;
    WCHAR const caption[] = {'H', 'o', 'l', 'd', ' ', 'o', 'n', 0};
    line.Set_Caption(caption);
    line.Duration = 90;
    Ingame_Movie_Subtitle(&line);
    Ingame_Movie_Subtitle(nullptr);
    // Read in order: no name, id 0, the caption, colour 0, style 16454, and the line's Duration of
    // 90 as the timeout. The null call in between adds no message.
    EXPECT_EQ(Calls, std::vector<std::string>{"message - 0 'Hold on' 0 16454 90 heard"});
}

TEST_F(MovieFrontTest, ASubtitledFrameIsCopiedWithItsCaptionCentredOnTheBottomEdge) {
    std::string const name = Write(Base("CAPT") + ".VQA", Vqa_Movie(64, 48, 2));
    // The section is named after the movie without its four-character extension, so the .VQA is
    // cut off here.
    tree.data_file(SUBTITLE_FILE_NAME,
                   fixtures::subtitle_file("BeginMovie " + name.substr(0, name.size() - 4) +
                                           "\n<Time=00:00:00:00 Duration=00:00:01:00 Text=HI>\nEndMovie\n"));
    tv2port::paths_testing::forget_listings();
    VQHandle* handle = Movie_Create(name.c_str(), AlternateSurface, {0, 0, 0, 0}, {0, 0, 0, 0}, 255, true);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->Subtitles, nullptr);
    ASSERT_NE(handle->Subtitles->SubTitles, nullptr);
    ASSERT_NE(handle->Subtitles->TextSurface, nullptr);
    EXPECT_EQ(handle->SourceRect, TRect<int>(0, 0, 64, 48));
    EXPECT_EQ(handle->DestRect, TRect<int>(368, 276, 64, 48));
    // The frame, the caption (0 is its clear colour) and the back buffer, each a colour of its own.
    AlternateSurface->Fill(0x2222);
    // The rest of this surface keeps 0x2222, which would show up in the back buffer if more than
    // the source rectangle were copied.
    AlternateSurface->Fill_Rect(handle->SourceRect, 0x1111);
    BSurface& text = *handle->Subtitles->TextSurface;
    text.Fill(0);
    // Covers columns 10 to 29 and rows 5 to 12 of the caption surface; the probes below use those
    // corners and the pixels just past them.
    text.Fill_Rect({10, 5, 20, 8}, 0x3333);
    HiddenSurface->Fill(0x4444);
    screen_surface.Shown.clear();
    CurrentVQ = handle;
    Movie_Blit_Subtitled();
    // The caption's corner: (800 - 640) / 2 across, 600 - 255 down.
    int const x = 80, y = 345;
    struct Probe {
        int X, Y, Want;
    };
    // The frame goes to the top left corner of the back buffer, not to its screen position, so
    // (63, 47) is its last pixel. Where the caption surface is 0 the back buffer's 0x4444 shows
    // through, as at the caption's own corner.
    for (Probe const p : {Probe{0, 0, 0x1111}, Probe{63, 47, 0x1111}, Probe{64, 47, 0x4444},
                          Probe{63, 48, 0x4444}, Probe{x + 10, y + 5, 0x3333}, Probe{x + 29, y + 12, 0x3333},
                          Probe{x, y, 0x4444}, Probe{x + 30, y + 5, 0x4444}, Probe{x + 10, y + 13, 0x4444}})
        EXPECT_EQ(HiddenSurface->Get_Pixel({p.X, p.Y}), p.Want) << p.X << "," << p.Y;
    ASSERT_EQ(screen_surface.Shown.size(), 1u);
    EXPECT_EQ(screen_surface.Shown[0], handle->DestRect);
    // Option 15 turns the copy off.
    HiddenSurface->Fill(0x4444);
    Set_Option(15);
    Movie_Blit_Subtitled();
    Clear_Option(15);
    EXPECT_EQ(HiddenSurface->Get_Pixel({0, 0}), 0x4444);
    EXPECT_EQ(screen_surface.Shown.size(), 1u);
    // The test set the current movie itself, so it has to clear it before the handle is destroyed.
    CurrentVQ = nullptr;
    Movie_Destroy(handle);
    delete handle;
}

// ---- Handles ----

TEST_F(MovieFrontTest, DestroyingAVqaHandleReleasesEverything) {
    std::string const name = Write(Base("FREE") + ".VQA", Vqa_Movie(64, 64, 2));
    BSurface surface(64, 64, 2);
    // The first open makes what a movie's open keeps for the run.
    delete OwnerDraw_InitMovieHandle(name.c_str(), &surface, nullptr);
    tv2test::MemoryMeter meter;
    MovieHandle* movie = OwnerDraw_InitMovieHandle(name.c_str(), &surface, nullptr);
    ASSERT_NE(movie, nullptr);
    // Shows that the meter does see this handle's memory; without it the zero below would prove
    // nothing.
    EXPECT_GT(meter.held(), 0);
    delete movie;
    EXPECT_EQ(meter.held(), 0);
}

TEST_F(MovieFrontTest, ABinkFileTheApiRejectsGivesNoHandle) {
    std::string const base = Base("NOTBINK");
    Write(base + ".BIK", Bytes(200, 'x'));
    BSurface surface(64, 64, 2);
    testing::internal::CaptureStderr();
    MovieHandle* movie = OwnerDraw_InitMovieHandle(base.c_str(), &surface, nullptr);
    std::string const printed = testing::internal::GetCapturedStderr();
    // A rejected file gives a null pointer, not a handle without a movie inside. The message is
    // still expected because the Bink route was chosen by the file's extension before the file was
    // opened.
    EXPECT_EQ(movie, nullptr);
    EXPECT_EQ(Count(printed, "Play_Movie() as Bink!\n"), Count(Printed("Play_Movie() as Bink!\n"), "Bink!"));
}

// ---- Bink ----

// A Bink movie of solid frames.
Bytes Bink_Movie(int frames, int width, int height) {
    tv2test::BinkMoviePlan plan;
    plan.width = uint32_t(width);
    plan.height = uint32_t(height);
    // Fifteen frames a second, which the handle test below meets again as a frame time of 66
    // milliseconds.
    plan.rate_num = 15;
    for (int k = 0; k < frames; ++k) {
        tv2test::BinkFramePlan picture;
        picture.width = width;
        picture.height = height;
        // Luma first, then the two chroma planes at their neutral 128, so the frames are greys
        // that get one step brighter each time.
        uint8_t const colour[3] = {uint8_t(60 + k), 128, 128};
        for (int p = 0; p < 3; ++p) {
            // Counted per plane, because the number of blocks is not the same for luma and chroma.
            int const count = tv2test::bink_blocks_across(width, p) * tv2test::bink_blocks_down(height, p);
            tv2test::BinkBlock b;
            b.kind = tv2test::BinkKind::fill;
            b.colour = colour[p];
            picture.planes[p].blocks.assign(size_t(count), b);
        }
        tv2test::BinkFrameBytes f;
        // The first frame alone is marked as a key frame.
        f.key = k == 0;
        f.video = tv2test::bink_video_frame(tv2test::bink_table_set(), picture);
        plan.frames.push_back(f);
    }
    Bytes const bytes = tv2test::bink_movie(plan);
    return Bytes(bytes.begin(), bytes.end());
}

// Adds the decoder's tables, loaded once for the suite, and a player put back to its initial state
// around each test.
class BinkFrontTest : public MovieFrontTest {
public:
    static void SetUpTestSuite() {
        tv2test::TempDir dir;
        dir.write("BINKW32.DLL",
                  tv2test::bink_library_image(tv2test::bink_table_set(), tv2test::bink_layout_at(333)));
        // The tables are read from a library image in a temporary data directory. The old
        // directory is put back afterwards, as the temporary one disappears when this function
        // returns; the loaded tables stay in memory.
        std::string const saved = tv2port::data_dir();
        tv2port::set_data_dir(dir.path().c_str());
        tv2port::bink::testing::reset_tables();
        ASSERT_TRUE(tv2port::bink::load_tables());
        tv2port::set_data_dir(saved.c_str());
    }
    void SetUp() override {
        MovieFrontTest::SetUp();
        tv2port::bink_player::testing::reset();
        tv2port::set_skip_startup_movies(false);
        GameInFocus = true;
    }
    void TearDown() override {
        // The player is reset before the base class takes away the surfaces.
        tv2port::bink_player::testing::reset();
        MovieFrontTest::TearDown();
    }
};

TEST_F(BinkFrontTest, AFullScreenBinkMovieHasTheAudioPausedAroundIt) {
    std::string const base = Base("FSBINK");
    Write(base + ".BIK", Bink_Movie(3, 64, 64));
    // A playable .VQA lies beside the .BIK and is the name asked for, yet the Bink file wins. At
    // 64x64 it is also shown in full-screen play, where a VQA of 316x196 is refused.
    Write(base + ".VQA", Vqa_Movie(320, 200, 1));
    testing::internal::CaptureStderr();
    Play_Movie((base + ".vqa").c_str(), THEME_NONE, false, true, false, true);
    std::string const printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Calls, Around_A_Movie(base));
    EXPECT_EQ(Count(printed, "Play_Movie() as Bink!\n"), Count(Printed("Play_Movie() as Bink!\n"), "Bink!"));
    EXPECT_FALSE(MovieAudioSuspended);
    EXPECT_TRUE(keys.Is_Buffer_Empty());
}

TEST_F(BinkFrontTest, ABinkHandleForADialogOrTheRadar) {
    std::string const base = Base("DLGBINK");
    Write(base + ".BIK", Bink_Movie(2, 32, 16));
    BSurface surface(200, 100, 2);
    std::unique_ptr<MovieHandle> movie(OwnerDraw_InitMovieHandle(base.c_str(), &surface, nullptr));
    ASSERT_NE(movie, nullptr);
    auto* bink = dynamic_cast<BinkMovieHandle*>(movie.get());
    ASSERT_NE(bink, nullptr);
    EXPECT_EQ(bink->Width, 32);
    EXPECT_EQ(bink->Height, 16);
    EXPECT_EQ(bink->Handle->TargetSurface, &surface);
    movie->SetPosition(10, 20);
    EXPECT_EQ(bink->Handle->DrawRect, TRect<int>(10, 20, 32, 16));
    // 1000 / 15 = 66.7, cut to whole milliseconds.
    EXPECT_EQ(movie->Timing(), 66);
    EXPECT_FALSE(movie->FramesLeft());
    int frames = 0;
    // A step that draws nothing is normal while the next frame is not due, so drawn steps are
    // counted apart from the steps made. The limit ends the loop if the movie does not finish.
    for (int i = 0; i < 5000 && !movie->FramesLeft(); ++i) frames += movie->AdvanceFrame() ? 1 : 0;
    // The player counts the movie finished once its last frame is due.
    EXPECT_GE(frames, 1);
    EXPECT_TRUE(movie->FramesLeft());
}

TEST_F(BinkFrontTest, ASimpleMoviePlaysBlockingOnTheHiddenSurface) {
    std::string const base = Base("SMPBINK");
    Write(base + ".BIK", Bink_Movie(3, 64, 64));
    // White beforehand, so the black pixel checked outside the movie's 64x64 shows that the
    // surface was cleared.
    HiddenSurface->Fill(0xFFFF);
    testing::internal::CaptureStderr();
    Play_Movie_Simple(base.c_str());
    std::string const printed = testing::internal::GetCapturedStderr();
    // Only the game audio is paused: the channels and the device format are full-screen play's.
    std::vector<std::string> want{"seen " + base};
    want.insert(want.end(), Pause_Calls.begin(), Pause_Calls.end());
    want.insert(want.end(), Resume_Calls.begin(), Resume_Calls.end());
    EXPECT_EQ(Calls, want);
    EXPECT_EQ(Count(printed, "Play_Movie() as Bink!\n"), Count(Printed("Play_Movie() as Bink!\n"), "Bink!"));
    EXPECT_FALSE(MovieAudioSuspended);
    EXPECT_EQ(RUNNING, nullptr);
    // The screen was blanked first; the movie's frames (luma 60 + k, grey) sit in its corner.
    EXPECT_EQ(HiddenSurface->Get_Pixel({100, 100}), 0);
    auto grey = [](int y) {
        // Video-range luma to full range: 298 * (y - 16) + 128, divided by 256, then packed as
        // 5-6-5 bits. Luma 61 gives 52 and luma 62 gives 54, and both pack to 0x31A6. Luma 60 of
        // the first frame gives 51 and packs to 0x3186, so a picture stuck on the first frame
        // fails the check.
        int const v = std::clamp((298 * y - 4640) >> 8, 0, 255);
        return (v >> 3) << 11 | (v >> 2) << 5 | v >> 3;
    };
    int const shown = HiddenSurface->Get_Pixel({10, 10});
    EXPECT_TRUE(shown == grey(61) || shown == grey(62)) << shown;
    EXPECT_EQ(HiddenSurface->Get_Pixel({63, 63}), shown);
    ASSERT_FALSE(screen_surface.Shown.empty());
    // Simple play puts the movie at the screen's top left corner and does not centre it.
    EXPECT_EQ(screen_surface.Shown.back(), TRect<int>(0, 0, 64, 64));
    // A name that finds nothing plays nothing and pauses nothing.
    Calls.clear();
    Play_Movie_Simple(Base("NOSUCH").c_str());
    EXPECT_EQ(Calls, std::vector<std::string>{"seen " + Base("NOSUCH")});
}

#if TV2_EDITION_QM
TEST_F(BinkFrontTest, TheGamesPlayMovieTakesEveryNonZeroNumberAsTrue) {
    std::string const base = Base("GPBINK");
    Write(base + ".BIK", Bink_Movie(3, 64, 64));
    struct Case {
        int clear_after, clear_before;
        bool cleared;
    };
    // The flags arrive as int, and both 7 and -1 have to count as true. The first case clears
    // neither before nor after, so the white fill must still be there at the end.
    for (Case const c : {Case{0, 0, false}, Case{7, 0, true}, Case{0, -1, true}}) {
        HiddenSurface->Fill(0xFFFF);
        Calls.clear();
        Game::PlayMovie(base.c_str(), int(THEME_NONE), c.clear_after, 1, c.clear_before, 2);
        EXPECT_EQ(Calls, Around_A_Movie(base)) << c.clear_after << " " << c.clear_before;
        EXPECT_EQ(HiddenSurface->Get_Pixel({5, 5}), c.cleared ? 0 : 0xFFFF)
            << c.clear_after << " " << c.clear_before;
    }
}
#endif

#if !TV2_EDITION_QM
TEST(InterpolatedPalette, TheLowerTriangleIsMirroredOntoTheUpper) {
    std::vector<unsigned char> table(256 * 256);
    // A fixed seed gives the same table on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (auto& b : table) b = static_cast<unsigned char>(random());
    // The rebuild works in place, so the old values have to be kept for the comparison.
    std::vector<unsigned char> const before = table;
    Rebuild_Interpolated_Palette(table.data());
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            // Above the diagonal the value comes from the mirrored place: row 2, column 5, index
            // 517, takes the old value of row 5, column 2, index 1282. The diagonal and the lower
            // half keep what they had.
            unsigned char const want = j > i ? before[j * 256 + i] : before[i * 256 + j];
            ASSERT_EQ(table[i * 256 + j], want) << i << "," << j;
        }
}
#endif

} // namespace movie_front_test
