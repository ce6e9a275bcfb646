// The credits: the file's layout into phrases, the scrolling's timing and final pause, the keys,
// the music volume and colour scheme it sets back, and the shading of the edges.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "files/ramfile.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "gadgets/gadget.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "screens/egos.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

using screentest::record;

namespace {

#if TV2_EDITION_QM
// Put_Credits must store the text under the name this edition asks for; under the other name
// Show_Credits would find no file and take the path that shows nothing.
char const* const CREDITS_NAME = "CREDITSMD.TXT";
#else
char const* const CREDITS_NAME = "CREDITS.TXT";
#endif

// Walks the phrase's 16-bit units up to the closing zero, so a phrase can be compared with a u""
// literal.
std::u16string Text_Of(EgoClass const* ego) {
    std::u16string out;
    for (unsigned short const* c = ego->Text; *c != 0; ++c) out.push_back(char16_t(*c));
    return out;
}

// Puts a font, a printer, a keyboard, surfaces and a string table of its own behind the engine's
// globals for each test. Whatever SetUp replaces is saved first, because the globals hold plain
// pointers to members that die with the fixture.
struct Credits : screentest::Stage {
    BitFont font{nullptr};
    BitText printer;
    BitFont* saved_font = nullptr;
    BitText* saved_text = nullptr;
    BKKeyboardClass keyboard;
    BKKeyboardClass* saved_keyboard = nullptr;
    int saved_width = 0, saved_height = 0;
    TRect<int> saved_rect;
    float saved_volume = 0.0f;
    char const* saved_scheme = nullptr;

    void SetUp() override {
        Stage::SetUp();
        saved_font = BitFont::Instance;
        saved_text = BitText::Instance;
        // Each range gives the first glyph, then the first and last character: A to Z take glyphs
        // 0 to 25, a to z take 26 to 51, and the space takes 52.
        std::vector<uint8_t> const b = fixtures::font_file_ranged(
            fixtures::FontShape{}, {{0, 65, 90}, {26, 97, 122}, {52, 32, 32}}, fixtures::font_letters());
        RAMFileClass file(const_cast<uint8_t*>(b.data()), int(b.size()));
        ASSERT_TRUE(font.Load(file));
        BitFont::Instance = &font;
        BitText::Instance = &printer;
        saved_keyboard = Keyboard;
        Keyboard = &keyboard;
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
        saved_rect = VisibleRect;
        saved_volume = Options.ScoreVolume;
        saved_scheme = GadgetClass::CurrentColorScheme;
        // Comes after the saves above, since Resize overwrites the video mode and the visible
        // rectangle.
        Resize(640, 600);
        tv2test::CsfFile strings;
        // TXT_OK is the only label these strings define; the label cases rest on it, and on other
        // labels being absent.
        strings.labels.push_back({"TXT_OK", {tv2test::CsfValue(u"OK")}});
        std::vector<unsigned char> const bytes = strings.bytes();
        Put("game.csf", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        FoundationFiles = &GameFiles;
        ASSERT_TRUE(StringTable::LoadFile("game.str"));
        // Time moves a millisecond with every pump of the window messages.
        record().after_pump = [this] { clock.advance_ms(1); };
        record().on = true;
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave phrases in the global list, so it is
        // emptied here for the next test.
        Credits_Clear();
        StringTable::Unload();
        FoundationFiles = nullptr;
        // The fixture's keyboard is about to be destroyed, so the global has to let go of it here.
        Keyboard = saved_keyboard;
        BitFont::Instance = saved_font;
        BitText::Instance = saved_text;
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
        VisibleRect = saved_rect;
        Options.ScoreVolume = saved_volume;
        GadgetClass::CurrentColorScheme = saved_scheme;
        Stage::TearDown();
    }
    void Resize(int width, int height) {
        delete HiddenSurface;
        delete AlternateSurface;
        HiddenSurface = new DSurface(width, height, true);
        AlternateSurface = new DSurface(width, height, true);
        HiddenSurface->Fill(0);
        AlternateSurface->Fill(0);
        // The fixture owns the visible surface; VisibleSurface only borrows it and must be pointed
        // at the new one after each change of size.
        visible = std::make_unique<screentest::ScreenSurface>(width, height);
        visible->Fill(0);
        VisibleSurface = visible.get();
        VideoModeWidth = width;
        VideoModeHeight = height;
        VisibleRect = TRect<int>{0, 0, width, height};
    }
    // Clears the list first, so indexes start at 0 for each text. With the default top, a phrase
    // on the first row has Y 100 and one on the next row 116.
    void Layout(std::string const& bytes, int top = 100) {
        Credits_Clear();
        Credits_Layout(reinterpret_cast<unsigned char const*>(bytes.data()), int(bytes.size()), top);
    }
    void Put_Credits(std::string const& text) {
        Put(CREDITS_NAME, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The credits run; answers the frames they took, at two ticks each.
    int Run() {
        // Time advances only as messages are pumped, so the count is repeatable. It spans the
        // scrolling and the final pause together, because Show_Credits returns after both.
        int const start = int(TickCount);
        Show_Credits();
        return (int(TickCount) - start) / 2;
    }
};

// An expected phrase; y counts from the top handed to Layout, not from the top of the screen.
struct Phrase {
    std::u16string text;
    int y;
    unsigned type;
};

struct LayoutCase {
    char const* name;
    std::string file;
    std::vector<Phrase> phrases;
};

// The alignment is one added bit: 0x68 is left, 0x268 right and 0x168 centred. A centred phrase
// that opens a block carries 0x80 in place of 0x20, which makes 0x1C8.
constexpr unsigned LEFT = 0x48 | 0x20, RIGHT = 0x200 | 0x48 | 0x20, CENTRED = 0x100 | 0x48 | 0x20,
                   CENTRED_BLOCK = 0x100 | 0x48 | 0x80;

TEST_F(Credits, EachLineLaysOutItsPhrasesByColumn) {
    std::string const bad_label = "{" + std::string(32, 'A') + "}\r\n";
    std::string const long_label = "{" + std::string(31, 'A') + "}\r\n";
    // The texts for labels the table lacks are asked of the table itself, so the cases check that
    // a lookup took place without fixing its wording.
    std::u16string const missing = reinterpret_cast<char16_t const*>(StringTable::LoadString(""));
    std::u16string const missing_long =
        reinterpret_cast<char16_t const*>(StringTable::LoadString(std::string(31, 'A').c_str()));
    // A phrase's starting column picks its alignment, and a tab moves to the next multiple of 8.
    // Columns 0 and 8 give left, 4 to 7 centred and 16 right: "Abcd" and a tab reach 8, "Abcdefgh"
    // and a tab reach 16, and "Two" with two spaces reaches 5. Rows are 16 apart. A centred phrase
    // opens a block unless a phrase stands on the row just above.
    std::vector<LayoutCase> const cases = {
        {"two tabs: right", "\t\tName\r\n", {{u"Name", 0, RIGHT}}},
        {"four spaces: centred, a new block", "    Title\r\n", {{u"Title", 0, CENTRED_BLOCK}}},
        {"centred on the next line: no new block",
         "A\r\n    Title\r\n",
         {{u"A", 0, LEFT}, {u"Title", 16, CENTRED}}},
        {"centred after a gap: a new block",
         "A\r\n\r\n    Title\r\n",
         {{u"A", 0, LEFT}, {u"Title", 32, CENTRED_BLOCK}}},
        {"seven spaces: centred", "       T\r\n", {{u"T", 0, CENTRED_BLOCK}}},
        {"one tab: left", "\tLeft\r\n", {{u"Left", 0, LEFT}}},
        {"two phrases on one line", "A\t\tB\r\n", {{u"A", 0, LEFT}, {u"B", 0, RIGHT}}},
        {"four characters and a tab: column 8", "Abcd\tName\r\n", {{u"Abcd", 0, LEFT}, {u"Name", 0, LEFT}}},
        {"eight characters and a tab: column 16",
         "Abcdefgh\tName\r\n",
         {{u"Abcdefgh", 0, LEFT}, {u"Name", 0, RIGHT}}},
        {"a space before the line's end: two lines",
         "Word \r\nNext\r\n",
         {{u"Word", 0, LEFT}, {u"Next", 32, LEFT}}},
        {"two spaces end a phrase at its own column",
         "Two  words\r\n",
         {{u"Two", 0, LEFT}, {u"words", 0, CENTRED}}},
        {"one space stays inside", "Two words\r\n", {{u"Two words", 0, LEFT}}},
        {"line feeds alone move nothing", "A\n\nB\r\n", {{u"A", 0, LEFT}, {u"B", 0, LEFT}}},
        {"a label", "{TXT_OK}\r\n", {{u"OK", 0, LEFT}}},
        {"a label inside a phrase", "Say {TXT_OK}!\r\n", {{u"Say OK!", 0, LEFT}}},
        {"spaces in a label are ignored", "{ TXT_OK }\r\n", {{u"OK", 0, LEFT}}},
        {"an empty label", "{}\r\n", {{u"{Missing Label}", 0, LEFT}}},
        {"a label of spaces", "{   }\r\n", {{missing, 0, LEFT}}},
        {"a label of 32 characters", bad_label, {{u"{Bad Label}", 0, LEFT}}},
        {"a label of 31 characters is looked up", long_label, {{missing_long, 0, LEFT}}},
        {"a label without its brace", "{TXT_OK\r\n", {{u"OK", 0, LEFT}}},
        {"a phrase running to the end is dropped", "A\r\nLast", {{u"A", 0, LEFT}}},
        {"a phrase ended by the last byte is dropped", "A\r\nLast\r", {{u"A", 0, LEFT}}},
        {"a file ending in a line's end loses nothing",
         "A\r\nLast\r\n",
         {{u"A", 0, LEFT}, {u"Last", 16, LEFT}}},
        {"high bytes are kept as they are", "\xE9t\xE9\r\n", {{u"\u00e9t\u00e9", 0, LEFT}}},
    };
    for (LayoutCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Layout(c.file);
        // Guards the indexing below; a wrong count ends the whole test, so the cases after it do
        // not run.
        ASSERT_EQ(EgoList.Count(), int(c.phrases.size()));
        for (size_t i = 0; i < c.phrases.size(); ++i) {
            EXPECT_EQ(Text_Of(EgoList[int(i)]), c.phrases[i].text) << i;
            EXPECT_EQ(EgoList[int(i)]->Y, 100 + c.phrases[i].y) << i;
            // X stays 0 even for right and centred phrases: the alignment travels in PrintType and
            // is turned into a position only when the phrase is rendered.
            EXPECT_EQ(EgoList[int(i)]->X, 0) << i;
            EXPECT_EQ(EgoList[int(i)]->PrintType, c.phrases[i].type) << i;
        }
    }
}

TEST_F(Credits, APhraseLongerThanTheBufferIsCutWithALine) {
    // Stays at least 100 characters over the buffer however large CREDITS_TEXT_SIZE is made.
    int const length = std::max(2000, CREDITS_TEXT_SIZE + 100);
    testing::internal::CaptureStderr();
    Layout(std::string(size_t(length), 'x') + "\r\nNext\r\n");
    std::string const err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(EgoList.Count(), 2);
    // One place of the buffer goes to the closing zero. The excess is dropped rather than carried
    // into a further phrase, which is why the second entry is "Next".
    EXPECT_EQ(Text_Of(EgoList[0]).size(), size_t(CREDITS_TEXT_SIZE - 1));
    EXPECT_EQ(Text_Of(EgoList[1]), u"Next");
    EXPECT_NE(
        err.find("credits: a phrase was cut at " + std::to_string(CREDITS_TEXT_SIZE - 1) + " characters\n"),
        std::string::npos);
    // A phrase that fits says nothing.
    testing::internal::CaptureStderr();
    // The longest phrase that still fits, one character short of the buffer's size.
    Layout(std::string(size_t(CREDITS_TEXT_SIZE - 1), 'x') + "\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("cut"), std::string::npos);
    EXPECT_EQ(Text_Of(EgoList[0]).size(), size_t(CREDITS_TEXT_SIZE - 1));
}

TEST_F(Credits, TheFirstPhraseStartsBelowTheScreenAndIsDrawnFromTheSecondFrame) {
    Put_Credits("    Title\r\n");
    struct Seen {
        int y;
        bool drawn;
    };
    std::vector<Seen> frames;
    int last_y = 0;
    record().after_call_back = [&] {
        // The list is empty before the layout and after the clearing. Comparing Y takes each frame
        // once, however often the callback comes within it.
        if (EgoList.Count() == 0 || EgoList[0]->Y == last_y) return;
        last_y = EgoList[0]->Y;
        bool drawn = false;
        // Only the bottom 60 rows are searched, where a phrase just coming in has to appear.
        for (int y = 540; y < 600 && !drawn; ++y)
            for (int x = 0; x < 640 && !drawn; ++x) drawn = CreditsSurface->Get_Pixel(Point2D{x, y}) != 0;
        frames.push_back({last_y, drawn});
    };
    testing::internal::CaptureStderr();
    Run();
    std::string const err = testing::internal::GetCapturedStderr();
    ASSERT_GE(frames.size(), 3u);
    // The layout starts at the height + 2, here 602, and each frame moves up 2. At 600 the phrase
    // is still one row below the last row, 599; at 598 its top two rows show.
    EXPECT_EQ(frames[0].y, 600);
    EXPECT_FALSE(frames[0].drawn);
    EXPECT_EQ(frames[1].y, 598);
    EXPECT_TRUE(frames[1].drawn);
    EXPECT_EQ(frames[2].y, 596);
#if TV2_EDITION_QM
    EXPECT_NE(err.find("credits: 1 lines\n"), std::string::npos);
#else
    EXPECT_EQ(err.find("credits:"), std::string::npos);
#endif
}

TEST_F(Credits, ThreeLinesScrollOutInFrame328AndThePauseFollows) {
    Put_Credits("A\r\nB\r\nC\r\n");
    std::vector<int> starts;
    int lowest = 1000;
    int frames_seen = 0, last_y = 0;
    record().after_call_back = [&] {
        if (EgoList.Count() == 0) return;
        // The last phrase is the lowest and so the last to leave; its movement marks each frame
        // until the scrolling is done.
        EgoClass const* last = EgoList[EgoList.Count() - 1];
        if (last->Y == last_y) return;
        last_y = last->Y;
        ++frames_seen;
        lowest = std::min(lowest, last->Y);
    };
    // Lays the text out by hand at 602, the top a 600-row screen gives, to check the starting
    // rows. The list is cleared again before the real run.
    Layout("A\r\nB\r\nC\r\n", 602);
    for (int i = 0; i < EgoList.Count(); ++i) starts.push_back(EgoList[i]->Y);
    EXPECT_EQ(starts, (std::vector<int>{602, 618, 634}));
    Credits_Clear();
    // 328 frames of scrolling end on counter 127: a pause of 38 frames follows.
    EXPECT_EQ(Run(), 328 + 38);
    // The last phrase starts at 634 and is seen down to -20: (634 + 20) / 2 = 327 frames. In frame
    // 328 it would stand at -22 and is already gone when the callback comes.
    EXPECT_EQ(frames_seen, 327);
    EXPECT_EQ(lowest, -20);
    EXPECT_EQ(EgoList.Count(), 0);
}

TEST_F(Credits, FramesAreTwoTicksApartUnlessAKeyWaits) {
    Put_Credits("A\r\n");
    std::vector<int> ticks;
    int last_y = 0;
    record().after_call_back = [&] {
        if (EgoList.Count() == 0 || EgoList[0]->Y == last_y) return;
        last_y = EgoList[0]->Y;
        ticks.push_back(int(TickCount));
        // Any key but Escape will do: it has to cut a wait without ending the scrolling.
        if (ticks.size() == 5) keyboard.Put_Key_Message('Q', false);
    };
    Run();
    ASSERT_GE(ticks.size(), 10u);
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 2) << i;
    // The key cuts the fifth frame's wait; the sixth catches up with the start's pace.
    EXPECT_EQ(ticks[5] - ticks[4], 0);
    // Frames are due at fixed distances from the start. If the fifth comes at tick T, the sixth
    // was due at T + 2 but comes at T, and the seventh still comes at T + 4, so the key shortens
    // nothing overall.
    EXPECT_EQ(ticks[6] - ticks[5], 4);
    for (size_t i = 7; i < 10; ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 2) << i;
}

TEST_F(Credits, TheFinalPauseDependsOnTheFrameCounter) {
    struct PauseCase {
        int height;
        int scroll_frames;
        int pause_frames;
    };
    // A phrase at the height + 2 leaves after (height + 23) / 2 frames: counter 100 (pause 38),
    // counter 190 (none) and no phrase at all (counter 0: 47 frames, then 151 to 188).
    for (PauseCase const c : {PauseCase{176, 100, 38}, PauseCase{356, 190, 0}}) {
        SCOPED_TRACE(c.height);
        // The height sets how long the phrase scrolls: from 178 it reaches -22 in frame 100, from
        // 358 in frame 190. Counter 100 skips ahead to 151 and runs to 188, which is 38 frames;
        // 190 is already past that end.
        Resize(640, c.height);
        Put_Credits("A\r\n");
        EXPECT_EQ(Run(), c.scroll_frames + c.pause_frames);
    }
    // A lone line end lays out no phrase, so the height left by the last case does not matter. The
    // counter runs through 1 to 48 and then 151 to 188.
    Put_Credits("\r\n");
    EXPECT_EQ(Run(), 48 + 38);
}

TEST_F(Credits, EscapeEndsTheScrolling) {
    Put_Credits("A\r\nB\r\n");
    int frames = 0, last_y = 0;
    record().after_call_back = [&] {
        if (EgoList.Count() == 0 || EgoList[0]->Y == last_y) return;
        last_y = EgoList[0]->Y;
        // The key is put in during the tenth frame, so that frame still counts as scrolled.
        if (++frames == 10) keyboard.Put_Key_Message(VK_ESCAPE, false);
    };
    // Ten frames, then the pause from counter 10: 11 to 48, 151, 152 to 188.
    EXPECT_EQ(Run(), 10 + 38 + 1 + 37);
    // The phrases no longer move during the pause, so the callback counts none of its frames.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(EgoList.Count(), 0);
    EXPECT_EQ(CreditsSurface, nullptr);
}

TEST_F(Credits, TheMusicVolumeAndColourSchemeAreSetBack) {
    Put_Credits("A\r\n");
    for (float const volume : {0.0f, 0.7f}) {
        SCOPED_TRACE(volume);
        // Silence is the special case: 0 is raised to 0.4 while the credits run and is 0 again
        // afterwards, whereas 0.7 is left alone throughout.
        Options.ScoreVolume = volume;
        GadgetClass::CurrentColorScheme = "Red";
        // Starts at a value no volume takes, so a callback that never came would fail the
        // comparison.
        float during = -1.0f;
        std::string scheme_during;
        record().after_call_back = [&] {
            during = Options.ScoreVolume;
            scheme_during = GadgetClass::CurrentColorScheme;
        };
        Run();
        EXPECT_FLOAT_EQ(during, volume == 0.0f ? 0.4f : volume);
        EXPECT_EQ(scheme_during, "Green");
        EXPECT_FLOAT_EQ(Options.ScoreVolume, volume);
        // The scheme ends as "Blue" whatever it was before; starting from "Red" tells this apart
        // from restoring the old value.
        EXPECT_STREQ(GadgetClass::CurrentColorScheme, "Blue");
    }
}

TEST_F(Credits, AMissingFileShowsNothing) {
    // Emptied first, so that finding AlternateSurface here afterwards shows Show_Credits set it
    // even without a file.
    LogicalSurface = nullptr;
    GadgetClass::CurrentColorScheme = "Red";
    int const start = int(TickCount);
    Show_Credits();
    // An unmoved clock means no message was pumped, so not a single frame was waited for.
    EXPECT_EQ(int(TickCount), start);
    EXPECT_EQ(LogicalSurface, AlternateSurface);
    EXPECT_STREQ(GadgetClass::CurrentColorScheme, "Red");
    EXPECT_TRUE(visible->copies.empty());
}

TEST_F(Credits, TheEdgesShadeToBlack) {
    DSurface surface(64, 100, true);
    surface.Fill(0xFFFF);
    ASSERT_TRUE(Credits_Shade_Edges(surface, 64, 100));
    // Splits a 16-bit pixel into 5 bits of red, 6 of green and 5 of blue. The white fill reads 31,
    // 63, 31, and scaling rounds each field down: 63 * 247 / 256 = 60.
    auto fields = [&](int y) {
        unsigned const p = unsigned(surface.Get_Pixel(Point2D{10, y}));
        return std::vector<unsigned>{p >> 11, (p >> 5) & 63, p & 31};
    };
    EXPECT_EQ(fields(0), (std::vector<unsigned>{0, 0, 0}));
    EXPECT_EQ(fields(99), (std::vector<unsigned>{0, 0, 0}));
    // Row 31 keeps 247/256: red 31 → 29, green 63 → 60, blue 31 → 29.
    EXPECT_EQ(fields(31), (std::vector<unsigned>{29, 60, 29}));
    EXPECT_EQ(fields(68), (std::vector<unsigned>{29, 60, 29}));
    // Row 16 keeps 127/256.
    EXPECT_EQ(fields(16), (std::vector<unsigned>{15, 31, 15}));
    // Rows 32 and 67 are the first untouched ones, so 32 rows are shaded at each edge; the bottom
    // mirrors the top, row 99 - y matching row y.
    EXPECT_EQ(fields(32), (std::vector<unsigned>{31, 63, 31}));
    EXPECT_EQ(fields(67), (std::vector<unsigned>{31, 63, 31}));
}

// The columns of a surface's row that hold ink, left to right.
std::vector<int> Credits_Ink_Columns(Surface& surface, int y) {
    // Looks at a single row, so the result shows both where a glyph begins and how wide its ink is
    // on that row.
    std::vector<int> columns;
    for (int x = 0; x < surface.Get_Width(); ++x)
        if (surface.Get_Pixel(Point2D{x, y}) != 0) columns.push_back(x);
    return columns;
}

// The phrases reach the surface through the owner-drawn text printer, placed in the 520-pixel
// column at (640 - 520) / 2 = 60 by their alignment.
TEST_F(Credits, EachPhraseIsPrintedAtItsAlignmentInTheColumn) {
    struct Case {
        char const* name;
        std::string file;
        std::vector<int> ink;
    } const cases[] = {
        // "A" is one column of ink and advances 2 (a pixel between characters).
        {"left: at the column's edge", "A\r\n", {60}},
        // Centred: 60 + (520 - 2 + 1) / 2.
        {"centred", "    A\r\n", {319}},
        // Right: 60 + 520 - 2 - 1.
        {"right", "\t\tA\r\n", {577}},
        // "D" is 4 wide and advances 5: 60 + 520 - 5 - 1 = 574 to 577.
        {"right, four wide", "\t\tD\r\n", {574, 575, 576, 577}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Layout(c.file);
        ASSERT_EQ(EgoList.Count(), 1);
        DSurface surface(640, 600, true);
        surface.Fill(0);
        // Both globals point at a surface local to this loop, so they are put back before it goes
        // out of scope. No ASSERT stands in between, as its early return would leave them
        // dangling.
        Surface* const logical = LogicalSurface;
        CreditsSurface = &surface;
        LogicalSurface = &surface;
        EgoList[0]->Render(true);
        CreditsSurface = nullptr;
        LogicalSurface = logical;
        // Row 100 is Layout's default top and so the first row of the glyph; the empty row 99
        // shows that nothing is drawn above Y.
        EXPECT_EQ(Credits_Ink_Columns(surface, 100), c.ink);
        EXPECT_TRUE(Credits_Ink_Columns(surface, 99).empty()) << "the phrase's top is its Y";
    }
}

} // namespace
