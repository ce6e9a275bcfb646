// The game's VQA movie player on generated movies: its configuration from the movie options,
// movies opened loose, from an archive and from memory, frames shown as written, seeks and loops
// inside an archive, the palette, subtitles, hi-colour decoders, Escape, focus and quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "foundation/globals.h"
#include "foundation/vqopt.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "movies/ahandle2.h"
#include "movies/hicolor.h"
#include "movies/subtitle.h"
#include "movies/vqa.h"
#include "tests/engine/movies/players.h"
#include "tests/fixtures/codec_fixtures.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/vq_forms.h"
#include "tests/fixtures/vqa_writer.h"
#include "winport/core/paths.h"
#include "winport/native/unvq.h"

namespace vqa_class_test {

// The base edition's messages are written only with its debug output on (read once, at the first).
int const debug_lines_on = setenv("TV2_NATIVE_DEBUG_LOG", "1", 0);

using movietest::Count;
using movietest::Printed;
using tv2test::Bytes;
using tv2test::vqa_chunk;

constexpr int W = 64, H = 32;

struct Movie {
    Bytes bytes;
    std::vector<Bytes> pictures; // as the codebook stores the colours
};

// `frames` pictures of 64 x 32, every one different: blocks of a 256-entry codebook and solid
// colours. Mode 1 is the 15-bit form; `palette_frame` carries a palette of all 63.
// `fills` makes pictures of solid blocks alone, which need no codebook (a seek into a codebook
// group shows its frames without one).
Movie Make_Movie(int frames, uint8_t mode = 0, int palette_frame = -1, bool fills = false) {
    unsigned const pixel = mode == 0 ? 1 : 2, bpr = W / 4, bpc = H / 4, entry = 16 * pixel;
    tv2test::VqaHeader h;
    h.width = W;
    h.height = H;
    h.colour_mode = mode;
    h.frames = uint16_t(frames);
    h.max_pointers = uint16_t(bpr * bpc * 2 + 512);
    Bytes codebook = tv2test::mixed_data(256 * entry, 77);
    if (pixel == 2)
        for (size_t i = 1; i < codebook.size(); i += 2) codebook[i] &= 0x7F;
    Movie m;
    tv2test::VqaWriter w(h);
    w.vqhd();
    uint32_t seed = 5;
    for (int f = 0; f < frames; ++f) {
        std::vector<tv2test::VqBlock> plan;
        Bytes picture(W * H * pixel);
        for (unsigned b = 0; b < bpr * bpc; ++b) {
            seed = seed * 1103515245u + 12345u;
            unsigned const pick = seed >> 16;
            tv2test::VqBlock block =
                fills || pick % 3 == 0
                    ? tv2test::VqBlock{tv2test::VqBlock::fill, (pick >> 2) & (pixel == 1 ? 0xFF : 0x7FFF)}
                    : tv2test::VqBlock{tv2test::VqBlock::entry, (pick >> 2) % 256};
            plan.push_back(block);
            unsigned const bx = b % bpr * 4, by = b / bpr * 4;
            for (unsigned y = 0; y < 4; ++y)
                for (unsigned x = 0; x < 4; ++x) {
                    uint8_t* at = picture.data() + ((by + y) * W + bx + x) * pixel;
                    if (block.kind == tv2test::VqBlock::fill) {
                        at[0] = uint8_t(block.value);
                        if (pixel == 2) at[1] = uint8_t(block.value >> 8);
                    } else {
                        std::memcpy(at, codebook.data() + block.value * entry + (y * 4 + x) * pixel, pixel);
                    }
                }
        }
        std::vector<Bytes> chunks;
        if (f == 0) chunks.push_back(vqa_chunk("CBFZ", tv2test::vqa_lcw(codebook, h.version)));
        // A movie of one palette has it set at the open: the changing one has two.
        bool const palette = palette_frame > 0 && (f == 0 || f == palette_frame);
        if (palette) chunks.push_back(vqa_chunk("CPL0", Bytes(768, f == 0 ? 10 : 63)));
        chunks.push_back(
            vqa_chunk("VPTZ", tv2test::vqa_lcw(tv2test::vq_planes(plan, pixel == 2), h.version)));
        w.frame(chunks, palette);
        m.pictures.push_back(picture);
    }
    m.bytes = w.bytes();
    return m;
}

std::string Edition_Name(std::string const& base) {
    return base + (TV2_EDITION_QM ? "Q" : "T") + std::to_string(getpid() % 1000) + ".VQA";
}

class VqaClassTest : public ::testing::Test {
public:
    void SetUp() override {
        me() = this;
        tv2port::paths_testing::forget_listings();
        Initialize_Options();
        Set_Option(0);
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_keyboard = Keyboard;
        Keyboard = &keys;
        std::memset(CurrentPalette, 0, sizeof(CurrentPalette));
        Game::RecordingFlag = 0;
        SpecialDialog = 0;
    }
    void TearDown() override {
        Keyboard = saved_keyboard;
        GameInFocus = saved_focus;
        Initialize_Options();
        Hicolor_Clear_Table();
        me() = nullptr;
    }
    static VqaClassTest*& me() {
        static VqaClassTest* p = nullptr;
        return p;
    }

    // A movie object drawing into `screen`.
    VQAClass* Make(char const* name, int flags) {
        return new VQAClass(
            name, flags, [] { return static_cast<void*>(me()->screen.data()); }, [] { return true; },
            [] { me()->Shown(); }, -1, -1);
    }
    bool Open(VQAClass& vqa, unsigned pixel = 1) {
        screen.assign(size_t(W) * H * pixel, 0xEE);
        if (!vqa.Open_And_Load_Buffers()) return false;
        EXPECT_TRUE(vqa.Set_Draw_Buffer(nullptr, W, H, 0, 0));
        return true;
    }
    // The number of the picture on the screen after a frame, -1 for none.
    void Shown() {
        int found = -1;
        for (size_t i = 0; i < movie.pictures.size(); ++i) {
            Bytes want = movie.pictures[i];
            if (translate && HicolorTable != nullptr)
                for (size_t p = 0; p + 1 < want.size(); p += 2) {
                    unsigned const v = want[p] | want[p + 1] << 8, t = HicolorTable[v & 0x7FFF];
                    want[p] = uint8_t(t);
                    want[p + 1] = uint8_t(t >> 8);
                }
            if (want == screen) found = int(i);
        }
        shown.push_back(found);
        palettes.push_back(CurrentPalette[0]);
        if (on_frame) on_frame(int(shown.size()) - 1);
    }
    std::vector<int> Range(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) out.push_back(i);
        return out;
    }

    // A silent movie runs by the game clock: 4 ms a reading.
    movietest::SteppingClock clock{4'000'000};
    tv2test::GameTree tree{false, true};
    Movie movie;
    Bytes screen;
    std::vector<int> shown;
    std::vector<int> palettes;
    std::function<void(int)> on_frame;
    bool translate = false;
    unsigned ticks = 0;
    BKKeyboardClass keys;
    BKKeyboardClass* saved_keyboard = nullptr;
    bool saved_focus = false;
};

// ---- Configuration ----

struct ConfigCase {
    char const* what;
    std::vector<int> options;
    int flags;
    uint32_t draw, play;
    int frame_buffers;
    bool simple_timer;
};

class VqaConfig : public VqaClassTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(VqaConfig, TheOptionBitsFillThePlayersConfiguration) {
    ConfigCase const c = GetParam();
    Initialize_Options();
    Set_Option(0);
    for (int o : c.options) Set_Option(o);
    Options.SoundLatency = 7;
    VQAClass vqa("A.VQA", c.flags, nullptr, nullptr, nullptr, 3, 4);
    _VQAConfig const& k = vqa.Config;
    EXPECT_EQ(k.DrawOptions, c.draw) << c.what;
    EXPECT_EQ(k.PlayOptions, c.play) << c.what;
    EXPECT_EQ(k.FrameBuffers, c.frame_buffers) << c.what;
    EXPECT_EQ(k.CodebookBuffers, -1);
    EXPECT_EQ(k.StreamHook, (c.flags & 1) ? VQAMixFileHandler : VQAHXFileHandler) << c.what;
    EXPECT_EQ(k.MemoryHook, VQAMemoryHandler);
    EXPECT_EQ(k.EventHook, VQAEventHandler);
    EXPECT_EQ(k.AudioHook, Stream_Audio_Handler);
    EXPECT_EQ(k.FrameHook, nullptr);
    if (c.simple_timer) {
        EXPECT_EQ(k.TimerHook, Simple_Timer_Callback_Audio_Handler) << c.what;
    } else {
        EXPECT_EQ(k.TimerHook, Timer_Callback_Audio_Handler) << c.what;
        EXPECT_EQ(k.AudioHookWord, 7u);
    }
    EXPECT_EQ(k.TimerTicks, 60);
    EXPECT_EQ(k.AudioBlockSize, 8192);
    EXPECT_EQ(k.TargetWidth, -1);
    EXPECT_EQ(k.TargetHeight, -1);
    EXPECT_EQ(k.TargetX, 0);
    EXPECT_EQ(k.TargetY, 0);
    EXPECT_EQ(k.SelectRate, 3);
    EXPECT_EQ(k.TimingRate, 4);
    EXPECT_NE(k.TargetBuffer, nullptr);
    EXPECT_EQ(k.UserData, &vqa);
    EXPECT_EQ(vqa.PrimaryColorMode, -1);
    EXPECT_FALSE(vqa.Opened);
    EXPECT_STREQ(vqa.Name, "A.VQA");
    Options.SoundLatency = OptionsClass().SoundLatency;
}

INSTANTIATE_TEST_SUITE_P(Bits, VqaConfig,
                         ::testing::Values(ConfigCase{"start-up", {6}, 1, 0x5, 0x9, 14, false},
                                           ConfigCase{"no sound device", {6, 3}, 1, 0x5, 0x8, 1, false},
                                           ConfigCase{"unbuffered", {15}, 1, 0x4, 0x9, 14, false},
                                           ConfigCase{"may skip", {1}, 1, 0x1, 0x9, 14, false},
                                           ConfigCase{
                                               "half size and key colour", {10, 12}, 1, 0xC5, 0x9, 14, false},
                                           ConfigCase{"game clock", {4}, 1, 0x5, 0x9, 14, true},
                                           ConfigCase{"option 17", {17}, 1, 0x5, 0xD, 14, false},
                                           ConfigCase{"file hook", {}, 0, 0x5, 0x9, 14, false},
                                           ConfigCase{"loops", {}, 3, 0x5, 0x29, 14, false},
                                           ConfigCase{"loops kept in memory", {}, 7, 0x5, 0x129, 14, false},
                                           ConfigCase{"memory bit alone", {}, 5, 0x5, 0x9, 14, false}));

TEST_F(VqaClassTest, NamesUpTo262CharactersAreOpened) {
    std::string const fits(262, 'N'), cut(263, 'N');
    VQAClass longest(fits.c_str(), 0, nullptr, nullptr, nullptr, -1, -1);
    EXPECT_EQ(std::string(longest.Name), fits);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(longest.Open_And_Load_Buffers());
    std::string const printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("could not be opened"), std::string::npos)
        << "the file was looked for: " << printed;

    VQAClass too_long(cut.c_str(), 0, nullptr, nullptr, nullptr, -1, -1);
    EXPECT_STREQ(too_long.Name, "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(too_long.Open_And_Load_Buffers());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("263 characters or more"), std::string::npos);
    EXPECT_FALSE(too_long.Opened);
    EXPECT_EQ(too_long.Cache_VQA(0), -4);
}

// ---- Hooks ----

TEST_F(VqaClassTest, TheMemoryAndEventHooks) {
    VQAClass vqa(
        "A.VQA", 0, [] { return static_cast<void*>(&me()->ticks); }, [] { return ++me()->ticks > 0; },
        nullptr, -1, -1);
    auto* handle = reinterpret_cast<_VQAHandle*>(new _VQAHandleP());
    static_cast<_VQAHandleP*>(handle)->Config.UserData = &vqa;

    void* block = VQAMemoryHandler(handle, VQAMEM_ALLOC, nullptr, 40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(VQAMemoryHandler(handle, VQAMEM_LOCK, block, 40), block);
    EXPECT_EQ(VQAMemoryHandler(handle, VQAMEM_UNLOCK, block, 40), block);
    EXPECT_EQ(VQAMemoryHandler(handle, VQAMEM_FREE, block, 40), nullptr);
    int room = 5;
    EXPECT_EQ(VQAMemoryHandler(handle, VQAMEM_FREESPACE, &room, 0), nullptr);
    EXPECT_EQ(room, -1);
    EXPECT_EQ(VQAMemoryHandler(handle, 9, &room, 0), nullptr);

    // Every 6-bit component times four; applied only after the next frame.
    Bytes sixty_three(768, 63);
    EXPECT_EQ(VQAEventHandler(handle, VQAEVENT_PALETTE, sixty_three.data(), 768), 0);
    EXPECT_EQ(Bytes(vqa.Palette, vqa.Palette + 768), Bytes(768, 252));
    EXPECT_TRUE(vqa.PaletteChanged);
    EXPECT_EQ(CurrentPalette[0], 0);
    // A shorter palette leaves the colours after it.
    Bytes one(3, 1);
    VQAEventHandler(handle, VQAEVENT_PALETTE, one.data(), 3);
    EXPECT_EQ(vqa.Palette[2], 4);
    EXPECT_EQ(vqa.Palette[3], 252);

    // Codebooks: translated only for a hi-colour screen; the stored frame follows.
    std::vector<uint16_t> book = {0x7C00, 0x03E0, 0x001F, 0x8001};
    vqa.CurrentFrame = 12;
    VQAEventHandler(handle, VQAEVENT_CODEBOOK, book.data(), 8);
    EXPECT_EQ(book, (std::vector<uint16_t>{0x7C00, 0x03E0, 0x001F, 0x8001}));
    EXPECT_EQ(vqa.StoredFrame, 12);
    Hicolor_Init_Table(2);
    vqa.Set_Primary_Color_Mode(2);
    vqa.CurrentFrame = 13;
    VQAEventHandler(handle, VQAEVENT_CODEBOOK, book.data(), 8);
    EXPECT_EQ(book, (std::vector<uint16_t>{0xF800, 0x07C0, 0x001F, 0x8001}));
    EXPECT_EQ(vqa.StoredFrame, 13);

    EXPECT_EQ(VQAEventHandler(handle, VQAEVENT_TARGET, nullptr, 0), reinterpret_cast<intptr_t>(&ticks));
    unsigned const before = ticks;
    EXPECT_EQ(VQAEventHandler(handle, VQAEVENT_DECODED, nullptr, 0), 0);
    EXPECT_EQ(ticks, before + 1);
    EXPECT_EQ(VQAEventHandler(handle, 99, nullptr, 0), 0);
    delete static_cast<_VQAHandleP*>(handle);
}

TEST_F(VqaClassTest, CachedInPiecesAndPlayedFromMemory) {
    movie = Make_Movie(12);
    std::string const name = Edition_Name("CACHE");
    std::string const path = tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    unsigned const third = unsigned(movie.bytes.size() / 3 + 1);
    {
        std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
        EXPECT_EQ(vqa->Cache_VQA(third), -1);
        EXPECT_EQ(vqa->Cache_VQA(third), -1);
        EXPECT_EQ(vqa->Cache_VQA(third), -2);
        EXPECT_EQ(vqa->CacheLoaded, int(movie.bytes.size()));
        EXPECT_EQ(Bytes(vqa->CacheBuffer, vqa->CacheBuffer + vqa->CacheSize), movie.bytes);

        // The stream hook over memory.
        vqa->Config.StreamHook = VQACacheHandler;
        ASSERT_TRUE(Open(*vqa));
        EXPECT_FALSE(vqa->Play_VQA(-1, false));
        EXPECT_EQ(shown, Range(0, 11));
        vqa->Close_And_Free_VQA();
        vqa->Close_And_Free_VQA();

        // Seeks over memory; from the end, one byte short of the length given.
        char byte[4];
        EXPECT_EQ(vqa->CacheHandler(VQACMD_SEEK, reinterpret_cast<void*>(0), 4), 0);
        EXPECT_EQ(vqa->CachePos, 4);
        EXPECT_EQ(vqa->CacheHandler(VQACMD_SEEK, reinterpret_cast<void*>(1), 2), 0);
        EXPECT_EQ(vqa->CachePos, 6);
        EXPECT_EQ(vqa->CacheHandler(VQACMD_SEEK, reinterpret_cast<void*>(2), 0), 0);
        EXPECT_EQ(vqa->CachePos, vqa->CacheSize - 1);
        EXPECT_EQ(vqa->CacheHandler(VQACMD_SEEK, reinterpret_cast<void*>(3), 0), 1);
        EXPECT_EQ(vqa->CacheHandler(VQACMD_READ, byte, 1), 0);
        EXPECT_EQ(vqa->CacheHandler(VQACMD_READ, byte, 1), 1) << "past the end";
        EXPECT_EQ(vqa->CacheHandler(VQACMD_LENGTH, byte, 0), 1);
        for (int type : {1, 2, 3, 4}) EXPECT_EQ(vqa->CacheHandler(type, nullptr, 0), 0);
    }
    {
        // The file shrinks under the reader: a short read.
        std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
        EXPECT_EQ(vqa->Cache_VQA(third), -1);
        ASSERT_EQ(truncate(path.c_str(), off_t(third + 10)), 0);
        EXPECT_EQ(vqa->Cache_VQA(third), -5);
        EXPECT_EQ(vqa->CacheLoaded, 0);
        EXPECT_EQ(vqa->CachePos, 0);
    }
    std::unique_ptr<VQAClass> missing(Make("ABSENT.VQA", 0));
    EXPECT_EQ(missing->Cache_VQA(0), -4);
}

// ---- Playing ----

TEST_F(VqaClassTest, ALooseMovieShowsItsPicturesToTheLastFrame) {
    movie = Make_Movie(30);
    std::string const name = Edition_Name("LOOSE");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    for (int stop : {-1, 30, 500}) {
        shown.clear();
        std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
        ASSERT_TRUE(Open(*vqa));
        EXPECT_EQ(vqa->FrameCount, 30);
        EXPECT_EQ(vqa->Get_VQA_Width(), W);
        EXPECT_EQ(vqa->Get_VQA_Height(), H);
        EXPECT_EQ(vqa->Get_Desired_Color_Mode(), 0);
        EXPECT_EQ(vqa->Get_VQA_Version(), 2);
        EXPECT_FALSE(vqa->Play_VQA(stop, false)) << stop;
        EXPECT_EQ(shown, Range(0, 29)) << stop;
        EXPECT_EQ(vqa->CurrentFrame, 30);
        vqa->Close_And_Free_VQA();
    }
    // The last frame alone: a seek to it, then its play. The codebook came with it after the seek,
    // which is where the stored seek goes.
    shown.clear();
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    ASSERT_TRUE(Open(*vqa));
    EXPECT_EQ(vqa->Get_VQA_Version(), 2);
    EXPECT_FALSE(vqa->Play_VQA_Frame(-1));
    EXPECT_EQ(shown, std::vector<int>{29});
    EXPECT_LT(vqa->CurrentFrame, vqa->FrameCount);
    EXPECT_EQ(vqa->StoredFrame, 29);
    vqa->CurrentFrame = 7;
    EXPECT_TRUE(vqa->Seek_To_Stored_Frame());
    EXPECT_EQ(vqa->CurrentFrame, 29);
    EXPECT_EQ(vqa->Set_VQA_Volume(100), int(0x7FFF7FFF));
    EXPECT_EQ(vqa->Set_VQA_Volume(-1), 100);
    EXPECT_EQ(vqa->Set_VQA_Volume(-1), 100);
    vqa->Close_And_Free_VQA();
    EXPECT_EQ(vqa->Get_VQA_Version(), -1);
}

TEST_F(VqaClassTest, MissingAndMalformedMoviesAreRefused) {
    Bytes bad = Make_Movie(4).bytes;
    std::memcpy(bad.data() + 8, "XXXX", 4);
    std::string const name = Edition_Name("BAD");
    tree.data_file(name, std::string(bad.begin(), bad.end()));
    tv2port::paths_testing::forget_listings();
    for (std::string const& n : {std::string("ABSENT.VQA"), name}) {
        for (int flags : {0, 1}) {
            std::unique_ptr<VQAClass> vqa(Make(n.c_str(), flags));
            testing::internal::CaptureStderr();
            EXPECT_FALSE(vqa->Open_And_Load_Buffers()) << n;
            std::string const printed = testing::internal::GetCapturedStderr();
            EXPECT_NE(printed.find("movies: " + n + ": "), std::string::npos) << printed;
            EXPECT_FALSE(vqa->Opened);
            EXPECT_EQ(vqa->PlayerHandle, nullptr);
            // Nothing to play, pause or close.
            EXPECT_FALSE(vqa->Play_VQA(-1, false));
            bool finished = true;
            EXPECT_FALSE(vqa->Advance_Frame(finished));
            vqa->Pause_VQA();
            EXPECT_TRUE(vqa->Paused);
            vqa->Close_And_Free_VQA();
            EXPECT_TRUE(vqa->Seek_To_Stored_Frame());
        }
    }
}

TEST_F(VqaClassTest, AnArchivedMovieSeeksAndLoopsAsALooseOne) {
    movie = Make_Movie(40, 0, -1, true);
    std::string const loose = Edition_Name("LSE");
    std::string const inside = Edition_Name("INS");
    std::string const archive = Edition_Name("ARC").substr(0, 7) + ".MIX";
    tree.data_file(loose, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2test::MixBytes const mix = tv2test::MixBuilder()
                                      .keep_order()
                                      .add("FIRST.BIN", std::string(1000, 'x'))
                                      .add(inside, movie.bytes)
                                      .build();
    ASSERT_EQ(Bytes(mix.end() - long(movie.bytes.size()), mix.end()), movie.bytes)
        << "the movie ends the archive";
    tree.data_file(archive, std::string(mix.begin(), mix.end()));
    tv2port::paths_testing::forget_listings();
    MixFileClass loaded(archive.c_str(), nullptr);

    struct Way {
        std::string name;
        int flags;
    };
    std::vector<std::vector<int>> seen;
    for (Way const& way : {Way{loose, 0}, Way{inside, 1}}) {
        SCOPED_TRACE(way.name);
        // Seeking to frame 30.
        shown.clear();
        std::unique_ptr<VQAClass> vqa(Make(way.name.c_str(), way.flags));
        ASSERT_TRUE(Open(*vqa));
        vqa->Seek_To_Frame(30);
        EXPECT_EQ(vqa->CurrentFrame, 30);
        EXPECT_FALSE(vqa->Play_VQA(-1, false));
        EXPECT_EQ(shown, Range(30, 39));
        if (way.flags & 1) {
            int length = 0;
            EXPECT_EQ(vqa->MixFileHandler(VQACMD_LENGTH, &length, 0), 0);
            EXPECT_EQ(length, int(movie.bytes.size())) << "the entry's length, not the archive's";
        }
        vqa->Close_And_Free_VQA();

        // Frames 10 to 19 twice, the loop kept in memory.
        shown.clear();
        vqa.reset(Make(way.name.c_str(), way.flags | 6));
        ASSERT_TRUE(Open(*vqa));
        ASSERT_TRUE(vqa->Set_Loop(10, 19, 1));
        vqa->Seek_To_Frame(10);
        EXPECT_FALSE(vqa->Play_VQA(-1, false));
        seen.push_back(shown);
        vqa->Close_And_Free_VQA();
    }
    // The loop once more, then on to the end.
    ASSERT_EQ(seen.size(), 2u);
    std::vector<int> want = Range(10, 19);
    for (int f = 10; f < 40; ++f) want.push_back(f);
    EXPECT_EQ(seen[0], want);
    EXPECT_EQ(seen[1], seen[0]);
}

TEST_F(VqaClassTest, LoopSettingsAreClampedToTheMovie) {
    movie = Make_Movie(100);
    std::string const name = Edition_Name("HUNDRED");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 2));
    ASSERT_TRUE(Open(*vqa));
    ASSERT_TRUE(vqa->Set_Loop(5, 500, -3));
    auto* p = static_cast<_VQAHandleP*>(vqa->PlayerHandle);
    EXPECT_EQ(p->LoopStart, 5);
    EXPECT_EQ(p->LoopEnd, 99);
    EXPECT_EQ(p->LoopRepeats, -1);
    ASSERT_TRUE(vqa->Set_Loop(-4, 50, 2));
    EXPECT_EQ(p->LoopStart, 0);
    EXPECT_EQ(p->LoopEnd, 50);
    vqa->Close_And_Free_VQA();
}

TEST_F(VqaClassTest, TheDrawBufferKeepsItsSizeAndCornerDefaults) {
    movie = Make_Movie(2);
    std::string const name = Edition_Name("DRAW");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    ASSERT_TRUE(vqa->Open_And_Load_Buffers());
    Bytes target(100 * 50, 0);
    ASSERT_TRUE(vqa->Set_Draw_Buffer(target.data(), 100, 50, 8, 4));
    EXPECT_EQ(vqa->DrawWidth, 100);
    EXPECT_EQ(vqa->DrawHeight, 50);
    ASSERT_TRUE(vqa->Set_Draw_Buffer(target.data(), -1, -1, -1, -1));
    auto* p = static_cast<_VQAHandleP*>(vqa->PlayerHandle);
    EXPECT_EQ(p->Drawer.TargetWidth, 100);
    EXPECT_EQ(p->Drawer.TargetHeight, 50);
    EXPECT_EQ(p->Drawer.ImageX, 0);
    EXPECT_EQ(p->Drawer.ImageY, 0);
    vqa->Close_And_Free_VQA();
}

TEST_F(VqaClassTest, APaletteIsAppliedAfterItsFrame) {
    movie = Make_Movie(8, 0, 4);
    std::string const name = Edition_Name("PAL");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    ASSERT_TRUE(Open(*vqa));
    EXPECT_FALSE(vqa->Play_VQA(-1, false));
    EXPECT_EQ(shown, Range(0, 7));
    EXPECT_EQ(palettes, (std::vector<int>{40, 40, 40, 40, 252, 252, 252, 252}));
    EXPECT_EQ(Bytes(CurrentPalette, CurrentPalette + 768), Bytes(768, 252));
    EXPECT_FALSE(vqa->PaletteChanged);
    vqa->Close_And_Free_VQA();
}

TEST_F(VqaClassTest, SubtitlesComeDueByTheMovieClock) {
    movie = Make_Movie(20);
    std::string const name = Edition_Name("SUBS");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    MovieSubtitles subtitles;
    subtitles.SubTitles = new DynamicVectorClass<SubTitle*>;
    for (unsigned t : {0u, 40u, 60u}) {
        auto* s = new SubTitle;
        s->Time = t;
        s->Duration = 10;
        subtitles.SubTitles->Add(s);
    }
    static std::vector<std::pair<unsigned, int>>* due = nullptr;
    std::vector<std::pair<unsigned, int>> seen;
    due = &seen;
    subtitles.SetCallback([](void* line) {
        if (line != nullptr) due->push_back({static_cast<SubTitle*>(line)->Time, int(me()->shown.size())});
    });
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    vqa->Subtitles = &subtitles;
    ASSERT_TRUE(Open(*vqa));
    EXPECT_FALSE(vqa->Play_VQA(-1, false));
    // At 15 frames a second a frame lasts 4 ticks: the lines at 40 and 60 come with frames 10 and 15.
    EXPECT_EQ(seen, (std::vector<std::pair<unsigned, int>>{{0, 0}, {40, 10}, {60, 15}}));
    vqa->Reset_VQA();
    EXPECT_EQ(subtitles.NextIndex, 0);
    vqa->Close_And_Free_VQA();
    due = nullptr;
}

struct HicolorCase {
    bool alternate;
    UnVQFunc first, second;
};

TEST_F(VqaClassTest, AHiColourMovieOnA565ScreenGetsTheTableDecoders) {
    movie = Make_Movie(6, 1);
    std::string const name = Edition_Name("HICOL");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
#if TV2_EDITION_QM
    UnVQFunc const table = UnVQ1_C1_Table, table_alt = UnVQ1_C1_Table_Alt;
#else
    UnVQFunc const table = ASM_UnVQ1_C1_TABLE, table_alt = ASM_UnVQ1_C1_TABLE_ALT;
#endif
    for (HicolorCase const c :
         {HicolorCase{false, table, UnVQ2_4x4_Table}, HicolorCase{true, table_alt, UnVQ2_4x2_Table}}) {
        if (c.alternate) Set_Option(11);
        shown.clear();
        translate = true;
        std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
        vqa->Set_Primary_Color_Mode(2);
        ASSERT_TRUE(Open(*vqa, 2));
        EXPECT_EQ(vqa->Get_Desired_Color_Mode(), 1);
        EXPECT_FALSE(vqa->Play_VQA(-1, false));
        auto* p = static_cast<_VQAHandleP*>(vqa->PlayerHandle);
        EXPECT_EQ(p->UnVQ1, c.first);
        EXPECT_EQ(p->UnVQ2, c.second);
        ASSERT_NE(HicolorTable, nullptr);
        // The 5-6-5 layout, worked out by hand for three colours.
        EXPECT_EQ(HicolorTable[0x7C00], 0xF800);
        EXPECT_EQ(HicolorTable[0x03E0], 0x07C0);
        EXPECT_EQ(HicolorTable[0x001F], 0x001F);
        // The full-row decoders show each picture translated once (a second translation of the
        // codebook would not match); the alternate ones draw every other row only.
        if (!c.alternate) {
            EXPECT_EQ(shown, Range(0, 5));
        }
        vqa->Close_And_Free_VQA();
        vqa.reset();
        EXPECT_EQ(HicolorTable, nullptr) << "the destructor clears the table";
    }
    // Stepped play keeps the full-row decoders whatever option 11 says.
    translate = true;
    shown.clear();
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    vqa->Set_Primary_Color_Mode(2);
    ASSERT_TRUE(Open(*vqa, 2));
    bool finished = false;
    for (int i = 0; i < 2000 && !finished; ++i) vqa->Advance_Frame(finished);
    EXPECT_TRUE(finished);
    EXPECT_EQ(static_cast<_VQAHandleP*>(vqa->PlayerHandle)->UnVQ1, table);
    EXPECT_EQ(shown, Range(0, 5));
    vqa->Close_And_Free_VQA();
}

// ---- Keys, focus and messages ----

struct KeyCase {
    char const* what;
    unsigned short key;
    bool release;
    bool ignore;
    bool ends;
};

class VqaKeys : public VqaClassTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(VqaKeys, OnlyTheReleaseOfEscapeEndsThePlay) {
    KeyCase const c = GetParam();
    movie = Make_Movie(12);
    std::string const name = Edition_Name("KEYS");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    ASSERT_TRUE(Open(*vqa));
    on_frame = [&](int n) {
        if (n == 4) keys.Put_Key_Message(c.key, c.release);
    };
    EXPECT_EQ(vqa->Play_VQA(-1, c.ignore), c.ends) << c.what;
    if (c.ends) {
        EXPECT_EQ(shown.size(), 5u) << c.what;
    } else {
        EXPECT_EQ(shown, Range(0, 11)) << c.what;
    }
    EXPECT_EQ(keys.Is_Buffer_Empty(), !c.ignore) << c.what << ": the keys read are consumed";
    vqa->Close_And_Free_VQA();
}

INSTANTIATE_TEST_SUITE_P(Keys, VqaKeys,
                         ::testing::Values(KeyCase{"Escape released", VK_ESCAPE, true, false, true},
                                           KeyCase{"Escape pressed", VK_ESCAPE, false, false, false},
                                           KeyCase{"another key released", 'A', true, false, false},
                                           KeyCase{"keys ignored", VK_ESCAPE, true, true, false}));

TEST_F(VqaClassTest, LosingTheFocusPausesOnceAndSleeps) {
    movie = Make_Movie(12);
    std::string const name = Edition_Name("FOCUS");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    clock.on_each_sleep([&] {
        if (clock.sleep_count() == 3) GameInFocus = true;
    });
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    ASSERT_TRUE(Open(*vqa));
    bool paused_seen = false;
    on_frame = [&](int n) {
        if (n == 5) GameInFocus = false;
        if (n == 6) paused_seen = !vqa->Paused;
    };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(vqa->Play_VQA(-1, false));
    std::string const printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, Range(0, 11));
    EXPECT_EQ(clock.sleep_count(), 3);
    EXPECT_TRUE(paused_seen);
    EXPECT_EQ(Count(printed, "Movie is sleeping\n"), Count(Printed("Movie is sleeping\n"), "Movie"));
    EXPECT_EQ(Count(printed, "Movie is awake\n"), Count(Printed("Movie is awake\n"), "Movie"));
    vqa->Close_And_Free_VQA();
}

TEST_F(VqaClassTest, ASteppedMoviePausesEachTimeTheFocusGoes) {
    movie = Make_Movie(30);
    std::string const name = Edition_Name("STEP");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    ASSERT_TRUE(Open(*vqa));
    auto* p = static_cast<_VQAHandleP*>(vqa->PlayerHandle);
    bool finished = false;
    auto step_until = [&](size_t frames) {
        for (int i = 0; i < 2000 && shown.size() < frames && !finished; ++i) vqa->Advance_Frame(finished);
    };
    testing::internal::CaptureStderr();
    step_until(3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameInFocus = false;
        EXPECT_FALSE(vqa->Advance_Frame(finished));
        EXPECT_TRUE(vqa->Paused);
        EXPECT_TRUE(p->PlayState & VQAPLAYB_PAUSED) << "the player paused";
        EXPECT_FALSE(vqa->Advance_Frame(finished));
        EXPECT_FALSE(finished);
        // With the focus back, a special dialog or a recording still holds it.
        GameInFocus = true;
        SpecialDialog = 1;
        EXPECT_FALSE(vqa->Advance_Frame(finished));
        SpecialDialog = 0;
        Game::RecordingFlag = 2;
        EXPECT_FALSE(vqa->Advance_Frame(finished));
        Game::RecordingFlag = 0;
        EXPECT_TRUE(vqa->Paused);
        size_t const before = shown.size();
        step_until(before + 3);
        EXPECT_FALSE(vqa->Paused);
        EXPECT_EQ(shown.size(), before + 3);
    }
    step_until(100);
    std::string const printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(finished);
    EXPECT_EQ(shown, Range(0, 29));
    EXPECT_EQ(Count(printed, "VQAClass::Advance_Frame() - Ready\n"), TV2_EDITION_QM ? 0 : 1);
    EXPECT_EQ(Count(printed, "VQAClass::Advance_Frame() - Pause\n"), TV2_EDITION_QM ? 0 : 2);
    EXPECT_EQ(Count(printed, "VQAClass::Advance_Frame() - Unpause\n"), TV2_EDITION_QM ? 0 : 2);

    // Paused and resumed by the owner.
    vqa->Pause_VQA();
    EXPECT_TRUE(vqa->Paused);
    vqa->Resume_VQA();
    EXPECT_FALSE(vqa->Paused);
    vqa->Close_And_Free_VQA();
}

TEST_F(VqaClassTest, TheQuitMessageEndsThePlay) {
    movie = Make_Movie(20);
    std::string const name = Edition_Name("QUIT");
    tree.data_file(name, std::string(movie.bytes.begin(), movie.bytes.end()));
    tv2port::paths_testing::forget_listings();
    movietest::TestWindow window;
    int handled = 0;
    window.on_message([&](UINT) { ++handled; });
    std::unique_ptr<VQAClass> vqa(Make(name.c_str(), 0));
    ASSERT_TRUE(Open(*vqa));
    on_frame = [&](int n) {
        if (n == 2) PostMessageA(window.handle, WM_USER + 1, 0, 0);
        if (n == 6) PostQuitMessage(0);
    };
    int const passes = MessageLoopCount;
    EXPECT_FALSE(vqa->Play_VQA(-1, false));
    EXPECT_EQ(handled, 1) << "other messages are dispatched";
    EXPECT_EQ(shown, Range(0, 6));
    EXPECT_GT(MessageLoopCount, passes + 7);
    vqa->Close_And_Free_VQA();

    // One pass of the pump.
    PostMessageA(window.handle, WM_USER + 2, 0, 0);
    EXPECT_TRUE(VQA_Message_Handler());
    EXPECT_EQ(handled, 2);
    EXPECT_TRUE(VQA_Message_Handler());
    PostQuitMessage(0);
    EXPECT_FALSE(VQA_Message_Handler());
}

} // namespace vqa_class_test
