// The game's Bink movie player on generated movies: frame timing values, placement and clipping,
// loose and archived movies, pictures and subtitles drawn frame by frame, catch-up, volume,
// Escape, focus and quit, and refused files.
#include <gtest/gtest.h>

#include <unistd.h>

#include "dsound.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "movies/binkmovie.h"
#include "movies/subtitle.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/movies/players.h"
#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/bink_video_writer.h"
#include "tests/fixtures/bink_writer.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/subtitle_files.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/bink/bink_player.h"
#include "winport/bink/bink_tables.h"
#include "winport/dsound/mixer.h"
#include "winport/user32/movie_state.h"
#include "winport/core/paths.h"

namespace binkmovie_test {

using movietest::Count;
using movietest::Printed;

// The base edition's messages are written only with its debug output on (read once, at the first).
int const debug_lines_on = setenv("TV2_NATIVE_DEBUG_LOG", "1", 0);

struct Colour {
    uint8_t y, u, v;
};

// Frame k's solid colour.
Colour Colour_Of(int k) {
    // Each frame has its own colour, so one pixel tells which frame is shown. The first part is
    // the first to leave its byte: k = 35 gives 250, while 36 would give 256 and wrap to 0. The
    // longest movie here has 30 frames.
    return {uint8_t(40 + 6 * k), uint8_t(90 + 3 * k), uint8_t(200 - 4 * k)};
}

// The 5-6-5 pixel of a colour, by the conversion's own formula.
uint16_t Pixel_Of(Colour c) {
    auto lim = [](int x) { return x < 0 ? 0 : x > 255 ? 255 : x; };
    // 4640 is 298 * 16 - 128, so base is 298 * (y - 16) with half of 256 added for rounding before
    // the shift by 8.
    int const base = 298 * c.y - 4640, du = c.u - 128, dv = c.v - 128;
    int const r = lim((base + 409 * dv) >> 8), g = lim((base - 100 * du - 208 * dv) >> 8),
              b = lim((base + 516 * du) >> 8);
    // Frame 0 is (40, 90, 200): base is 7280, du -38 and dv 72. Red is 36,728 >> 8 = 143, green
    // and blue fall below 0 and are held there, and the pixel is 0x8800.
    return uint16_t(((r << 8) & 0xF800) | ((g >> 2) << 5) | (b >> 3));
}

std::vector<uint8_t> Fill_Frame(int width, int height, Colour c) {
    tv2test::BinkFramePlan plan;
    plan.width = width;
    plan.height = height;
    uint8_t const colour[3] = {c.y, c.u, c.v};
    for (int p = 0; p < 3; ++p) {
        // The number of blocks is asked for plane by plane, since it depends on the plane as well
        // as on the picture's size.
        int const count = tv2test::bink_blocks_across(width, p) * tv2test::bink_blocks_down(height, p);
        tv2test::BinkBlock b;
        b.kind = tv2test::BinkKind::fill;
        b.colour = colour[p];
        plan.planes[p].blocks.assign(size_t(count), b);
    }
    return tv2test::bink_video_frame(tv2test::bink_table_set(), plan);
}

std::vector<uint8_t> Movie_Bytes(int frames, int width, int height, uint32_t fps = 15) {
    tv2test::BinkMoviePlan plan;
    plan.width = uint32_t(width);
    plan.height = uint32_t(height);
    plan.rate_num = fps;
    for (int k = 0; k < frames; ++k) {
        tv2test::BinkFrameBytes f;
        // Only the first frame is a key frame. The player numbers frames from 1, so its frame n
        // shows Colour_Of(n - 1), which is why the checks below subtract one.
        f.key = k == 0;
        f.video = Fill_Frame(width, height, Colour_Of(k));
        plan.frames.push_back(f);
    }
    return tv2test::bink_movie(plan);
}

std::string Name(std::string const& base) {
    // The edition's letter keeps the two editions' files apart, and the process number those of
    // different runs. The ending is always four characters, which the subtitle tests cut off again
    // to name a movie's section.
    return base + (TV2_EDITION_QM ? "Q" : "T") + std::to_string(getpid() % 1000) + ".BIK";
}

class BinkHandleTest;

// A memory surface that notes the movie's frame number each time it is unlocked.
class NotingSurface : public BSurface {
public:
    // Two bytes a pixel, as the 5-6-5 values compared with At need. A test may pass its own memory
    // to see what is written beyond the surface.
    NotingSurface(int width, int height, void* memory = nullptr) : BSurface(width, height, 2, memory) {}
    bool Unlock() override;
    // Overriding one form hides the base's others of the same name; the using declaration after it
    // makes them callable again. Fill_Rect below needs the same.
    bool Blit_From(TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect, bool trans,
                   bool second) override;
    using BSurface::Blit_From;
    bool Fill_Rect(TRect<int> const& rect, int color) override;
    using BSurface::Fill_Rect;
    uint16_t At(int x, int y) { return uint16_t(Get_Pixel({x, y})); }
};

class BinkHandleTest : public ::testing::Test {
public:
    // Runs once for each suite, so also for the keyboard suite derived from this one. The player's
    // tables are read from a generated library in a temporary data directory.
    static void SetUpTestSuite() {
        tv2test::TempDir dir;
        dir.write("BINKW32.DLL",
                  tv2test::bink_library_image(tv2test::bink_table_set(), tv2test::bink_layout_at(333)));
        // Copied into a string before the directory is changed, so that the old path can be set
        // again once the tables are loaded.
        std::string const saved = tv2port::data_dir();
        tv2port::set_data_dir(dir.path().c_str());
        tv2port::bink::testing::reset_tables();
        ASSERT_TRUE(tv2port::bink::load_tables());
        tv2port::set_data_dir(saved.c_str());
    }
    void SetUp() override {
        // Surfaces are told nothing about the test that uses them; they find the running one
        // through this pointer.
        me() = this;
        tv2port::bink_player::testing::reset();
        tv2port::set_skip_startup_movies(false);
        tv2port::paths_testing::forget_listings();
        saved_focus = GameInFocus;
        // Play pauses for as long as the game is out of focus, so without this a movie would not
        // run.
        GameInFocus = true;
        saved_keyboard = Keyboard;
        // The global now points at a member of this fixture. TearDown runs before the members are
        // destroyed, so the old keyboard is back before this one goes.
        Keyboard = &keys;
        saved_visible = VisibleSurface;
        saved_volume = Options.VoiceVolume;
    }
    void TearDown() override {
        Keyboard = saved_keyboard;
        GameInFocus = saved_focus;
        VisibleSurface = saved_visible;
        Options.VoiceVolume = saved_volume;
        tv2port::bink_player::testing::reset();
        me() = nullptr;
    }
    // A single slot held in a function, shared by all surfaces. It is null between tests, and the
    // surfaces check for that.
    static BinkHandleTest*& me() {
        static BinkHandleTest* p = nullptr;
        return p;
    }
    std::string Write(std::string const& base, std::vector<uint8_t> const& bytes) {
        std::string const name = Name(base);
        tree.data_file(name, std::string(bytes.begin(), bytes.end()));
        // Listings are dropped after each file is written, so that a lookup does not rely on names
        // collected before the file was there.
        tv2port::paths_testing::forget_listings();
        return name;
    }
    void Subtitle_File(std::string const& text) {
        tree.data_file(SUBTITLE_FILE_NAME, fixtures::subtitle_file(text));
        tv2port::paths_testing::forget_listings();
    }
    // Frame numbers drawn (noted at each unlock of the movie's surface).
    void Noted() {
        // A test sets handle only once its movie is open, so unlocks during opening are not
        // counted. After Close the movie is null and there is no number to read.
        if (handle == nullptr || handle->Movie == nullptr) return;
        int const frame = int(handle->Movie->frame_num);
        // The number is added before the callback runs, so a callback that looks at drawn already
        // finds its own frame there.
        drawn.push_back(frame);
        if (on_draw) on_draw(frame);
    }

    // 0.1 ms a reading: a 15-frames-a-second movie has a frame due about every 660 readings.
    movietest::SteppingClock clock{100'000};
    tv2test::GameTree tree{false, true};
    // Borrowed, not owned: it points at a movie local to the test body. Tests set it back to null
    // at their end, before that movie is destroyed.
    BinkHandle* handle = nullptr;
    // The one surface whose unlocks count as drawn frames; others, such as the screen, are
    // ignored.
    NotingSurface* noted = nullptr;
    // Two records of one play: drawn has the frames the movie wrote to its own surface, blitted
    // those that went on to the visible one. A catch-up can add several to the first in a single
    // call.
    std::vector<int> drawn;
    std::vector<int> blitted;
    std::function<void(int)> on_draw;
    std::function<void()> on_blit;
    BKKeyboardClass keys;
    BKKeyboardClass* saved_keyboard = nullptr;
    Surface* saved_visible = nullptr;
    bool saved_focus = false;
    float saved_volume = 0;
};

// A blit locks both surfaces: only the movie's own copies count.
bool Blitting = false;

bool NotingSurface::Unlock() {
    bool const result = BSurface::Unlock();
    // Three conditions keep the list to real frames: no blit or fill is under way, a test is
    // running, and this is the surface it watches.
    if (!Blitting && BinkHandleTest::me() != nullptr && BinkHandleTest::me()->noted == this)
        BinkHandleTest::me()->Noted();
    return result;
}

bool NotingSurface::Fill_Rect(TRect<int> const& rect, int color) {
    // A fill locks and unlocks the surface as well, and without the flag it would be noted as
    // another frame.
    Blitting = true;
    bool const result = BSurface::Fill_Rect(rect, color);
    Blitting = false;
    return result;
}

bool NotingSurface::Blit_From(TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect,
                              bool trans, bool second) {
    Blitting = true;
    bool const result = BSurface::Blit_From(dst_rect, source, src_rect, trans, second);
    Blitting = false;
    BinkHandleTest* t = BinkHandleTest::me();
    // Only copies to the visible surface count as shown, and the movie must still be open for its
    // number to be read.
    if (t != nullptr && this == VisibleSurface && t->handle != nullptr && t->handle->Movie != nullptr) {
        // The frame just drawn: the counter has moved on to the next.
        t->blitted.push_back(int(t->handle->Movie->frame_num) - 1);
        if (t->on_blit) t->on_blit();
    }
    return result;
}

// ---- Values ----

TEST_F(BinkHandleTest, TheFrameRateGivesTicksAndMilliseconds) {
    // Ticks are sixtieths of a second and both values are cut, not rounded: 60 / 24 = 2.5 gives 2
    // and 1000 / 15 = 66.7 gives 66. At 75 frames a second a frame is shorter than a tick, so the
    // ticks are 0.
    struct Case {
        uint32_t fps, ticks, ms;
    } const cases[] = {{15, 4, 66}, {24, 2, 41}, {30, 2, 33}, {75, 0, 13}};
    NotingSurface target(32, 32);
    for (Case const& c : cases) {
        std::string const name = Write("RATE" + std::to_string(c.fps), Movie_Bytes(2, 16, 16, c.fps));
        BinkHandle movie(name.c_str(), &target);
        ASSERT_NE(movie.Movie, nullptr) << c.fps;
        EXPECT_EQ(movie.TicksPerFrame, c.ticks) << c.fps;
        EXPECT_EQ(movie.Frame_Time(), c.ms) << c.fps;
        EXPECT_EQ(movie.Current_Time(), c.ticks) << "frame 1";
        EXPECT_EQ(movie.TargetSurface, &target);
        // On a surface given by the caller the movie starts at the top left corner and is not
        // centred.
        EXPECT_EQ(movie.DrawRect, TRect<int>(0, 0, 16, 16));
        EXPECT_FALSE(movie.NoSkip);
        EXPECT_EQ(movie.IsPlaying, 1);
        EXPECT_EQ(movie.FrameReady, 0);
        EXPECT_EQ(movie.FileHandle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(movie.CopyFlags, 10u);
    }
}

TEST_F(BinkHandleTest, ClippingToTheSurface) {
    // Rectangles are x, y, width, height, and the result is the part of the frame inside the
    // surface. The frame {90, 40, 20, 20} reaches to 110 and 60, so a surface of 100 by 50 leaves
    // 10 by 10. Where nothing is left, all four values are 0, even if the frame only touches the
    // edge.
    struct Case {
        TRect<int> surface, frame, want;
    } const cases[] = {
        {{0, 0, 800, 600}, {80, 100, 640, 400}, {80, 100, 640, 400}},
        {{0, 0, 800, 600}, {-112, -84, 1024, 768}, {0, 0, 800, 600}},
        {{0, 0, 100, 50}, {90, 40, 20, 20}, {90, 40, 10, 10}},
        {{0, 0, 100, 50}, {-30, 0, 20, 20}, {0, 0, 0, 0}},
        {{0, 0, 100, 50}, {100, 0, 20, 20}, {0, 0, 0, 0}},
        {{0, 0, 0, 50}, {0, 0, 20, 20}, {0, 0, 0, 0}},
        {{0, 0, 100, 50}, {0, 0, 20, 0}, {0, 0, 0, 0}},
        {{10, 10, 100, 50}, {0, 0, 20, 20}, {10, 10, 10, 10}},
    };
    for (auto const& c : cases) EXPECT_EQ(BinkHandle::Clip(c.surface, c.frame), c.want);
}

TEST_F(BinkHandleTest, WhereAFullScreenMovieIsDrawn) {
    DemoScreen screen(800, 600);
    GameInFocus = true;
    std::string const subtitled = Write("SUBTTL", Movie_Bytes(2, 640, 400));
    std::string const plain = Write("PLAIN", Movie_Bytes(2, 640, 400));
    std::string const big = Write("BIG", Movie_Bytes(2, 1024, 768));
    // The section is named after the movie without its ending. Only this movie has one, and that
    // decides which surface the movies below are drawn on.
    Subtitle_File("BeginMovie " + subtitled.substr(0, subtitled.size() - 4) + "\n<Text=HELLO>\nEndMovie\n");

    BinkHandle with(subtitled.c_str());
    ASSERT_NE(with.Movie, nullptr);
    // A movie with subtitles is drawn on the hidden surface, one without goes straight to the
    // visible one.
    EXPECT_EQ(with.TargetSurface, HiddenSurface);
    // Centred on the screen: (800 - 640) / 2 = 80 and (600 - 400) / 2 = 100.
    EXPECT_EQ(with.DrawRect, TRect<int>(80, 100, 640, 400));
    // A subtitle's rectangle keeps its size and moves by 80 and 245: 200 + 245 = 445 here, and 10
    // + 80 = 90 for the next one.
    EXPECT_EQ(with.Place_Subtitle({0, 200, 640, 20}), TRect<int>(80, 445, 640, 20));
    EXPECT_EQ(with.Place_Subtitle({10, 0, 5, 5}), TRect<int>(90, 245, 5, 5));

    BinkHandle without(plain.c_str());
    ASSERT_NE(without.Movie, nullptr);
    EXPECT_EQ(without.TargetSurface, VisibleSurface);
    EXPECT_EQ(without.DrawRect, TRect<int>(80, 100, 640, 400));

    BinkHandle larger(big.c_str());
    ASSERT_NE(larger.Movie, nullptr);
    // Centring gives -112 and -84 here, and clipping to the screen leaves all of the screen.
    EXPECT_EQ(larger.DrawRect, TRect<int>(0, 0, 800, 600));
    larger.Set_Position(700, 550);
    // The position is clipped again from the full size of the movie: from 700, 550 only 100 by 50
    // pixels are left on the screen.
    EXPECT_EQ(larger.DrawRect, TRect<int>(700, 550, 100, 50));
    larger.Set_Position(900, 0);
    EXPECT_EQ(larger.DrawRect, TRect<int>(0, 0, 0, 0));
}

TEST_F(BinkHandleTest, ALargerMovieWritesNothingOutsideItsSurface) {
    std::string const big = Write("HUGE", Movie_Bytes(2, 1024, 768));
    size_t const pixels = 800 * 600, guard = 4096;
    // The surface uses the first 480,000 pixels. The 4,096 behind them keep the pattern unless a
    // row or a line too many is written.
    std::vector<uint16_t> memory(pixels + guard, 0xABCD);
    NotingSurface target(800, 600, memory.data());
    BinkHandle movie(big.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    EXPECT_EQ(movie.DrawRect, TRect<int>(0, 0, 800, 600));
    handle = &movie;
    noted = &target;
    EXPECT_TRUE(movie.Render_Frame());
    EXPECT_EQ(drawn, std::vector<int>{1});
    uint16_t const want = Pixel_Of(Colour_Of(0));
    EXPECT_EQ(memory[0], want) << "drawn from the surface's corner";
    // The last pixel shows that the picture fills the surface to its end, so the untouched guard
    // does not come from drawing too little.
    EXPECT_EQ(memory[pixels - 1], want);
    for (size_t i = pixels; i < memory.size(); ++i) ASSERT_EQ(memory[i], 0xABCD) << i;
    handle = nullptr;
}

// ---- Opening ----

TEST_F(BinkHandleTest, AnArchivedMovieIsOpenedByHandleAndTheHandleClosedWithIt) {
    std::vector<uint8_t> const bytes = Movie_Bytes(4, 32, 16);
    std::string const inside = Name("INMIX");
    std::string const archive = Name("MOV").substr(0, 7) + ".MIX";
    tv2test::MixBytes const mix =
        tv2test::MixBuilder().add("OTHER.BIN", std::string(300, 'o')).add(inside, bytes).build();
    tree.data_file(archive, std::string(mix.begin(), mix.end()));
    tv2port::paths_testing::forget_listings();
    // The archive stays loaded for as long as this object lives, and it is what lets the movie be
    // found by its plain name.
    MixFileClass loaded(archive.c_str(), nullptr);
    NotingSurface target(32, 16);
    BinkHandle movie(inside.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    // A loose movie has no handle of its own, as the frame rate test shows; one inside an archive
    // is read through a handle that the object must close.
    EXPECT_NE(movie.FileHandle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(movie.Movie->frame_count, 4u);
    // The archive has another entry too, so equal bytes show that reading starts and stops at the
    // movie's own limits.
    EXPECT_EQ(movie.Movie->file_image, bytes);
    handle = &movie;
    noted = &target;
    EXPECT_TRUE(movie.Render_Frame());
    EXPECT_EQ(target.At(31, 15), Pixel_Of(Colour_Of(0)));
    movie.Close();
    EXPECT_EQ(movie.FileHandle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(movie.Movie, nullptr);
    EXPECT_EQ(movie.Subtitles, nullptr);
    handle = nullptr;
}

TEST_F(BinkHandleTest, MissingAndMalformedMoviesAreRefused) {
    std::vector<uint8_t> bad = Movie_Bytes(2, 16, 16);
    // Spoils the signature at the start of the file, so the movie is refused for what it is and
    // not for being missing.
    bad[1] = 'X';
    std::string const name = Write("BROKEN", bad);
    NotingSurface target(16, 16);
    // The capture covers just the two constructors. The Open call below comes after it and adds
    // nothing to the messages counted.
    testing::internal::CaptureStderr();
    BinkHandle broken(name.c_str(), &target);
    BinkHandle absent("ABSENT.BIK", &target);
    std::string const printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken.Movie, nullptr);
    EXPECT_EQ(absent.Movie, nullptr);
    EXPECT_FALSE(absent.Open("ABSENT.BIK"));
    EXPECT_EQ(Count(printed, "Bink Error: not a Bink file\n"), TV2_EDITION_QM ? 0 : 1) << printed;
    EXPECT_EQ(Count(printed, "Bink Error: file not found\n"), TV2_EDITION_QM ? 0 : 1) << printed;
    testing::internal::CaptureStderr();
    broken.Play();
    // The player's last failure, whichever movie it was.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              Printed(std::string("Bink Error: ") + BinkGetError() + "\n"));
    // Without a movie the object counts as finished and draws nothing, so a loop waiting for the
    // end stops.
    EXPECT_TRUE(broken.Is_Finished());
    EXPECT_FALSE(broken.Render_Frame());
}

// ---- Playing ----

TEST_F(BinkHandleTest, PlayedBlockingEveryFrameIsTheWritersPictureWithItsSubtitle) {
    DSurfacePixelFormat const format{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    // Sets the 5-6-5 masks that Pixel_Of packs for, so drawn pixels and expected values can be
    // compared.
    DSurface::Set_Pixel_Format(format);
    BitFont font{nullptr};
    BitText printer;
    // Put back before the printer goes, which deletes the font it is given.
    struct Restore {
        // The old pointers are taken when this object is made, so it must stand before the two
        // assignments to Instance below.
        BitFont* font = BitFont::Instance;
        BitText* text = BitText::Instance;
        ~Restore() {
            BitFont::Instance = font;
            BitText::Instance = text;
        }
    } restore;
    // Each range gives the first glyph, then the first and last character: glyph 0 is A, 26 is a,
    // and 52 is the space.
    std::vector<uint8_t> const glyphs = fixtures::font_file_ranged(
        fixtures::FontShape{}, {{0, 65, 90}, {26, 97, 122}, {52, 32, 32}}, fixtures::font_letters());
    RAMFileClass file(const_cast<uint8_t*>(glyphs.data()), int(glyphs.size()));
    ASSERT_TRUE(font.Load(file));
    BitFont::Instance = &font;
    BitText::Instance = &printer;

    int const w = 640, h = 256;
    std::string const name = Write("PICS", Movie_Bytes(30, w, h));
    // 1 s = 60 ticks: frame 15 at 15 frames a second, shown for 40 ticks.
    Subtitle_File("BeginMovie " + name.substr(0, name.size() - 4) +
                  "\n<Time=00:00:01:00 Duration=00:00:00:66 Text=HELLO>\nEndMovie\n");
    // The movie draws on one surface and the player copies to the other, so what is checked below
    // is the picture as shown, with its subtitle.
    NotingSurface target(w, h), screen(w, h);
    VisibleSurface = &screen;
    BinkHandle movie(name.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    ASSERT_NE(movie.Subtitles, nullptr);
    ASSERT_NE(movie.Subtitles->SubTitles, nullptr);
    handle = &movie;
    noted = &target;
    int with_caption = 0;
    std::vector<int> caption_frames;
    on_blit = [&] {
        int const frame = blitted.back();
        uint16_t const want = Pixel_Of(Colour_Of(frame - 1));
        // The box is worked out anew at each copy, because it follows the text on show at that
        // moment.
        TRect<int> const box = movie.Place_Subtitle(movie.Subtitles->TextRect);
        bool const counts = movie.Subtitles->Current != nullptr && box.Width > 0;
        int lit = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint16_t const p = screen.At(x, y);
                bool const inside =
                    counts && x >= box.X && x < box.X + box.Width && y >= box.Y && y < box.Y + box.Height;
                if (p == want) continue;
                // A failed assertion leaves only this callback, not Play, so the movie still runs
                // to its end.
                ASSERT_TRUE(inside) << "frame " << frame << " at " << x << "," << y;
                ++lit;
            }
        // Pixels that differ inside the box are the letters. A frame counts as captioned only when
        // at least one was really drawn.
        if (lit > 0) {
            ++with_caption;
            caption_frames.push_back(frame);
        }
    };
    movie.Play();
    // Frames 1 to 29 by the play loop (the last only by a catch-up).
    std::vector<int> want;
    for (int f = 1; f <= 29; ++f) want.push_back(f);
    EXPECT_EQ(drawn, want);
    EXPECT_EQ(blitted.size(), 29u);
    EXPECT_GT(with_caption, 0);
    ASSERT_FALSE(caption_frames.empty());
    // At four ticks a frame, the subtitle's 60 ticks fall on frame 15.
    EXPECT_EQ(caption_frames.front(), 15);
    EXPECT_TRUE(movie.Is_Finished());
    handle = nullptr;
}

TEST_F(BinkHandleTest, OverdueFramesAreAllDrawnInOneCall) {
    std::string const name = Write("LATE", Movie_Bytes(12, 16, 16));
    NotingSurface target(16, 16);
    BinkHandle movie(name.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    handle = &movie;
    noted = &target;
    EXPECT_TRUE(movie.Render_Frame());
    EXPECT_EQ(drawn, std::vector<int>{1});
    // One frame lasts about 66 ms and each clock reading adds only 0.1 ms, so the few readings
    // made so far do not bring the next one.
    EXPECT_FALSE(movie.Render_Frame()) << "frame 2 not due yet";
    // Five frame times later: frames 2 to 6 come in one call.
    clock.advance(5 * 1'000'000'000ull / 15);
    drawn.clear();
    EXPECT_TRUE(movie.Render_Frame());
    EXPECT_EQ(drawn, (std::vector<int>{2, 3, 4, 5, 6}));
    // All five are decoded into the same surface, so only the last, frame 6, is left to see.
    EXPECT_EQ(target.At(0, 0), Pixel_Of(Colour_Of(5)));
    // Ready once asked, drawn at the next call whatever the clock says.
    clock.advance(1'000'000'000ull / 15);
    // The return value is 0 even though a frame has become due; the answer is in FrameReady, which
    // the next Render_Frame uses up.
    EXPECT_EQ(movie.Check_Frame_Ready(), 0);
    EXPECT_EQ(movie.FrameReady, 1);
    drawn.clear();
    EXPECT_TRUE(movie.Render_Frame());
    EXPECT_EQ(drawn, std::vector<int>{7});
    EXPECT_EQ(movie.FrameReady, 0);
    handle = nullptr;
}

TEST_F(BinkHandleTest, TheVoiceVolumeReachesTheMovieAtItsNextFrame) {
    IDirectSound* sound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    // Set before the movie is opened, since opening is when its sound stream is made. The volume
    // below is also given before that, and the movie starts with it.
    BinkSetSoundSystem(nullptr, sound);
    Options.VoiceVolume = 0.5f;
    tv2test::BinkMoviePlan plan;
    plan.width = plan.height = 16;
    plan.tracks = {{22050, 0x1000}};
    for (int k = 0; k < 6; ++k) {
        tv2test::BinkFrameBytes f;
        f.key = k == 0;
        f.video = Fill_Frame(16, 16, Colour_Of(k));
        plan.frames.push_back(f);
    }
    std::string const name = Write("VOL", tv2test::bink_movie(plan));
    NotingSurface target(16, 16);
    BinkHandle movie(name.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    ASSERT_NE(movie.Movie->stream, nullptr);
    // The movie's volume as the mixer's attenuation: 16,384 of 32,768 is -6.02 dB, 8,192 -12.04.
    auto level = [&] {
        // Levels run from 0 downwards in hundredths of a decibel, so 1 can never be one. If the
        // call failed, the comparison would fail too.
        LONG value = 1;
        tv2port::audio_stream_buffer(movie.Movie->stream)->GetVolume(&value);
        return value;
    };
    EXPECT_EQ(BinkVolume, 0.5f);
    EXPECT_EQ(level(), -602);
    Options.VoiceVolume = 0.25f;
    // Changing the option does not reach the stream by itself; the movie takes it over when it
    // renders.
    EXPECT_EQ(level(), -602) << "not before the next frame";
    EXPECT_TRUE(movie.Render_Frame());
    EXPECT_EQ(BinkVolume, 0.25f);
    EXPECT_EQ(level(), -1204);
    // The movie's stream belongs to the sound object, so it is closed before that object is
    // released at the end.
    movie.Close();
    // Volume and sound system belong to the player, not to a movie, and would carry over into
    // later tests.
    BinkSetVolume(nullptr, 32768);
    BinkSetSoundSystem(nullptr, nullptr);
    sound->Release();
}

// A key event put in during play: key and release describe it, no_skip is set on the movie, and
// ends tells whether play should stop there.
struct KeyCase {
    char const* what;
    unsigned short key;
    bool release;
    bool no_skip;
    bool ends;
};

class BinkKeys : public BinkHandleTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BinkKeys, OnlyTheReleaseOfEscapeEndsThePlay) {
    KeyCase const c = GetParam();
    std::string const name = Write("KEYS", Movie_Bytes(12, 16, 16));
    NotingSurface target(16, 16), screen(16, 16);
    VisibleSurface = &screen;
    BinkHandle movie(name.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    movie.NoSkip = c.no_skip;
    handle = &movie;
    noted = &target;
    // Already waiting when play starts: a release of another key, which must be taken out without
    // ending the movie.
    keys.Put_Key_Message('B', true);
    on_draw = [&](int frame) {
        if (frame == 4) {
            keys.Put_Key_Message(c.key, c.release);
            // Put in behind the key under test, so the check for an empty buffer at the end also
            // covers what is still queued when Escape stops the play.
            keys.Put_Key_Message('C', false);
        }
    };
    movie.Play();
    if (c.ends) {
        // The key comes in while frame 4 is drawn, and play ends before frame 5.
        EXPECT_EQ(drawn.back(), 4) << c.what;
        EXPECT_FALSE(movie.Is_Finished());
    } else {
        // Frame 12, the last, is drawn only by a catch-up, so a full play is sure to reach just
        // 11.
        EXPECT_GE(drawn.back(), 11) << c.what;
        EXPECT_TRUE(movie.Is_Finished());
    }
    EXPECT_TRUE(keys.Is_Buffer_Empty()) << c.what;
    handle = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Keys, BinkKeys,
                         ::testing::Values(KeyCase{"Escape released", VK_ESCAPE, true, false, true},
                                           KeyCase{"Escape pressed", VK_ESCAPE, false, false, false},
                                           KeyCase{"another key released", 'A', true, false, false},
                                           KeyCase{"not skippable", VK_ESCAPE, true, true, false}));

TEST_F(BinkHandleTest, LosingTheFocusPausesAndRegainingItRedraws) {
    std::string const name = Write("FOCUS", Movie_Bytes(12, 16, 16));
    NotingSurface target(16, 16), screen(16, 16);
    VisibleSurface = &screen;
    BinkHandle movie(name.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    handle = &movie;
    noted = &target;
    // Starts true and is only ever narrowed, so a single sleep with the movie running leaves it
    // false. With no sleep at all it would stay true, which is why the sleeps are counted below.
    bool paused_while_asleep = true;
    clock.on_each_sleep([&] {
        paused_while_asleep = paused_while_asleep && movie.Movie->paused_at != 0 && movie.IsPlaying == 0;
        // The focus comes back from inside the third sleep; nothing else would end the pause.
        if (clock.sleep_count() == 3) GameInFocus = true;
    });
    on_draw = [&](int frame) {
        // The length check makes the focus go only once, at the first drawing of frame 5.
        if (frame == 5 && drawn.size() == 5) GameInFocus = false;
    };
    testing::internal::CaptureStderr();
    movie.Play();
    std::string const printed = testing::internal::GetCapturedStderr();
    EXPECT_GE(clock.sleep_count(), 3);
    EXPECT_TRUE(paused_while_asleep);
    EXPECT_EQ(Count(printed, "Pause bink movie\n"), TV2_EDITION_QM ? 0 : 1) << printed;
    EXPECT_EQ(Count(printed, "Resume bink movie\n"), TV2_EDITION_QM ? 0 : 1) << printed;
    // Frame 5 drawn, then redrawn (as frame 6 is next) on regaining the focus, then the rest.
    std::vector<int> const want = {1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11};
    // The redraw is noted as 6 because the counter had already moved on, so the second 6 is the
    // real frame 6.
    EXPECT_EQ(drawn, want);
    EXPECT_EQ(movie.IsPlaying, 1);
    EXPECT_EQ(movie.Movie->paused_at, 0);
    handle = nullptr;
}

TEST_F(BinkHandleTest, TheQuitMessageEndsThePlay) {
    std::string const name = Write("QUIT", Movie_Bytes(12, 16, 16));
    NotingSurface target(16, 16), screen(16, 16);
    VisibleSurface = &screen;
    movietest::TestWindow window;
    int handled = 0;
    window.on_message([&](UINT) { ++handled; });
    BinkHandle movie(name.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    handle = &movie;
    noted = &target;
    on_draw = [&](int frame) {
        // An ordinary message sent during play must reach the window, which shows that the queue
        // is emptied between frames.
        if (frame == 2) PostMessageA(window.handle, WM_USER + 1, 0, 0);
        if (frame == 5) PostQuitMessage(0);
    };
    movie.Play();
    EXPECT_EQ(handled, 1);
    // The quit message is posted while frame 5 is drawn and is seen before frame 6, so the movie
    // stops unfinished.
    EXPECT_EQ(drawn.back(), 5);
    EXPECT_FALSE(movie.Is_Finished());
    handle = nullptr;
}

TEST_F(BinkHandleTest, SeekingBackIsNotTheEndButAFallingCounterIs) {
    std::string const name = Write("SEEK", Movie_Bytes(12, 16, 16));
    NotingSurface target(16, 16);
    BinkHandle movie(name.c_str(), &target);
    ASSERT_NE(movie.Movie, nullptr);
    handle = &movie;
    noted = &target;
    for (int i = 0; i < 6; ++i) {
        movie.Render_Frame();
        // One frame time passes after each call, so every call draws exactly one frame and the six
        // rounds end at frame 6.
        clock.advance(1'000'000'000ull / 15);
    }
    EXPECT_EQ(drawn.back(), 6);
    // A seek also resets what the end check compares with, so the lower counter is not taken for a
    // movie that has started over.
    movie.Goto_Frame(3);
    EXPECT_EQ(movie.Movie->frame_num, 3u);
    EXPECT_FALSE(movie.Is_Finished());
    movie.Render_Frame();
    EXPECT_EQ(drawn.back(), 3);
    EXPECT_EQ(target.At(0, 0), Pixel_Of(Colour_Of(2)));
    // The counter set back without a seek.
    movie.Movie->frame_num = 2;
    // After frame 3 is drawn the counter is at 4. Setting it to 2 puts it below the last frame
    // drawn, which one edition takes as the end and the other does not.
    EXPECT_EQ(movie.Is_Finished(), bool(TV2_EDITION_QM));
#if TV2_EDITION_QM
    EXPECT_EQ(movie.LastFrame, 3u);
    drawn.clear();
    // The end is checked before anything is drawn, so this call returns without a frame.
    movie.Play();
    EXPECT_TRUE(drawn.empty()) << "ended at once";
#endif
    handle = nullptr;
}

} // namespace binkmovie_test
