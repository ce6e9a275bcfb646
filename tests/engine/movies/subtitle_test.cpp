// Movie subtitles: timecodes and token lines, the control file's sections, the caption timing and
// the drawing into the text surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "files/straw.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "winport/core/paths.h"
#include "movies/subtitle.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/subtitle_files.h"

// The base edition's messages are written only with its debug output on (read once, at the first).
int const debug_lines_on = setenv("TV2_NATIVE_DEBUG_LOG", "1", 0);

#if TV2_EDITION_QM
// The editions name the same two functions and one table differently. These aliases let a single
// test body run against either build.
#define TIMECODE Decode_Time_String
#define DISPATCH Dispatch_Variable
#define TOKEN_TABLE SubtitleVariables
#else
#define TIMECODE Parse_Timecode
#define DISPATCH Parse_Token
#define TOKEN_TABLE SubtitleTokens
#endif

namespace {

// Widens char by char with no decoding, so it is only right for plain ASCII text. The result is a
// temporary: a pointer from c_str() on it is good only within the same full expression.
std::u16string W(std::string const& text) {
    return std::u16string(text.begin(), text.end());
}

// Keeps the low byte of each character. Null and an empty text both give "", so a test that must
// tell them apart has to compare the pointer itself.
std::string Narrow(WCHAR const* text) {
    std::string out;
    for (; text != nullptr && *text != 0; text++) out += char(*text);
    return out;
}

// What the base edition prints (the expansion prints nothing).
std::string Printed(std::string const& text) {
#if TV2_EDITION_QM
    (void)text;
    return "";
#else
    return text;
#endif
}

TEST(SubtitleTimecodes, TicksFromHoursMinutesSecondsAndHundredths) {
    // Time runs at 60 ticks a second: 1 minute, 2 seconds and 50 hundredths are 3600 + 120 + 30 =
    // 3750. Fractions are cut, not rounded: 99 hundredths are 59.4 ticks and give 59. Fields fill
    // from the left, so "00:02" means two minutes, 7200 ticks.
    struct Case {
        char const* text;
        unsigned ticks;
    } const cases[] = {
        {"00:01:02:50", 3750},
        {"01:00:00:00", 216000},
        {"00:00:00:99", 59},
        {"00:00:01:00", 60},
        // Cut at 11 characters: hours 100, hundredths 5.
        {"100:00:00:50", 21600003},
        // Missing numbers read as 0.
        {"00:00", 0},
        {"00:02", 7200},
        {"", 0},
    };
    for (auto const& c : cases) EXPECT_EQ(TIMECODE(W(c.text).c_str()), c.ticks) << c.text;
}

// Members are built in the order they are declared. The straw is made from the bytes of `marked`
// and the parser from the straw, so this order must stay.
struct TokenLines : ::testing::Test {
    std::string const marked = fixtures::subtitle_file("");
    BufferStraw straw{marked.data(), int(marked.size())};
    SubTitleParserClass parser{straw};
};

TEST_F(TokenLines, EveryTokenSetsItsField) {
    struct Case {
        char const* line;
        bool ok;
        unsigned time, duration, colour;
        int line_number, alignment;
        char const* caption;
        char const* message;
    } const cases[] = {
        {"Time=00:00:02:00, Text=\"Hello, world\"", true, 120, 1200, 0xFFFFFF, 15, 2, "Hello, world", ""},
        {"Duration=00:00:00:00", true, 0, 1200, 0xFFFFFF, 15, 2, nullptr, ""},
        {"Duration=00:00:03:00", true, 0, 180, 0xFFFFFF, 15, 2, nullptr, ""},
        {"Position=Right", true, 0, 1200, 0xFFFFFF, 15, 1, nullptr, ""},
        {"Position=3:left", true, 0, 1200, 0xFFFFFF, 3, 0, nullptr, ""},
        {"Position=3:middle", true, 0, 1200, 0xFFFFFF, 3, 2, nullptr, ""},
        {"Position=0x10:Center", true, 0, 1200, 0xFFFFFF, 16, 2, nullptr, ""},
        {"Color=300:0:0", true, 0, 1200, 0x2C0000, 15, 2, nullptr, ""},
        {"Color=1:2:3", true, 0, 1200, 0x010203, 15, 2, nullptr, ""},
        {"Color=7", true, 0, 1200, 0x070000, 15, 2, nullptr, ""},
        {"Speed=5", true, 0, 1200, 0xFFFFFF, 15, 2, nullptr, ""},
        {"time = 00:00:01:00   text=x", true, 60, 1200, 0xFFFFFF, 15, 2, "x", ""},
        {"Text=\"a\",Time=00:00:01:00", true, 60, 1200, 0xFFFFFF, 15, 2, "a", ""},
        {"Text=\"open", false, 0, 1200, 0xFFFFFF, 15, 2, nullptr, "Error on line 7: mismatched quotes\n"},
        {"=5", false, 0, 1200, 0xFFFFFF, 15, 2, nullptr, "Error on line 7: missing token\n"},
        {"Time", false, 0, 1200, 0xFFFFFF, 15, 2, nullptr, "Error on line 7: syntax error\n"},
    };
    for (auto const& c : cases) {
        SubTitle subtitle;
        // The parser takes a writable pointer, so each row hands it a copy of its own.
        std::u16string text = W(c.line);
        // No control file is being read here to count lines, so the number that the error messages
        // quote is set by hand.
        parser.LineNumber = 7;
        // googletest allows one stderr capture at a time, so each pass must collect its output
        // before the next one starts.
        testing::internal::CaptureStderr();
        bool const ok = parser.Parse_Sub_Title(text.data(), subtitle);
        std::string const output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << c.line;
        EXPECT_EQ(output, Printed(c.message)) << c.line;
        // After a failure only the result and the message matter. The field columns of those rows
        // are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(subtitle.Time, c.time) << c.line;
        EXPECT_EQ(subtitle.Duration, c.duration) << c.line;
        EXPECT_EQ(subtitle.RGBColor, c.colour) << c.line;
        EXPECT_EQ(subtitle.Line, c.line_number) << c.line;
        EXPECT_EQ(subtitle.Alignment, c.alignment) << c.line;
        // Narrow would turn a null caption into "", so the absence of a caption is checked on the
        // pointer.
        if (c.caption == nullptr)
            EXPECT_EQ(subtitle.Caption, nullptr) << c.line;
        else
            EXPECT_EQ(Narrow(subtitle.Caption), c.caption) << c.line;
    }
}

TEST(SubtitleTokens, TheTableAndTheDispatcherMatchNamesWithoutCase) {
    std::vector<std::string> names;
    // The table has no count; an entry with a null name ends it.
    for (SubtitleToken const* t = TOKEN_TABLE; t->Name != nullptr; t++) names.push_back(Narrow(t->Name));
    EXPECT_EQ(names, (std::vector<std::string>{"Time", "Duration", "Position", "Color", "Text"}));
    SubTitle subtitle;
    DISPATCH(u"cOLOR", u"0:255:0", subtitle);
    EXPECT_EQ(subtitle.RGBColor, 0x00FF00u);
    // A null name and an unknown one are both ignored. Had either been taken for Time, the value
    // would have left 60 there.
    DISPATCH(nullptr, u"00:00:01:00", subtitle);
    DISPATCH(u"Tempo", u"00:00:01:00", subtitle);
    EXPECT_EQ(subtitle.Time, 0u);
    subtitle.Set_RGB_Color(1, 2, 3);
    EXPECT_EQ(subtitle.RGBColor, 0x010203u);
    // Setting null drops the caption that was there before, rather than keeping it.
    subtitle.Set_Caption(u"one");
    subtitle.Set_Caption(nullptr);
    EXPECT_EQ(subtitle.Caption, nullptr);
}

TEST(SubtitleLines, SixteenBitLinesDropCarriageReturnsAndStopAtTheirLength) {
    std::string const bytes = fixtures::utf16_bytes("ab\r\ncd\nefghij");
    BufferStraw straw(bytes.data(), int(bytes.size()));
    // Seven characters and the terminating zero. The length given to Read_Line does not count that
    // zero, as the call with 4 shows by returning four characters.
    WCHAR line[8];
    EXPECT_FALSE(Read_Line(straw, line, 7));
    EXPECT_EQ(Narrow(line), "ab");
    EXPECT_FALSE(Read_Line(straw, line, 7));
    EXPECT_EQ(Narrow(line), "cd");
    // The limit ends this line in mid-text. Nothing is lost: the next call goes on with "ij".
    EXPECT_FALSE(Read_Line(straw, line, 4));
    EXPECT_EQ(Narrow(line), "efgh");
    // True reports that the input ran out. The line still holds what was read before that, so a
    // caller must use it before stopping.
    EXPECT_TRUE(Read_Line(straw, line, 7));
    EXPECT_EQ(Narrow(line), "ij");
    // A non-zero character is put in first, to show that even a length of 0 writes the terminator.
    line[0] = u'x';
    EXPECT_FALSE(Read_Line(straw, line, 0));
    EXPECT_EQ(line[0], 0);
}

// ---- The control file ----

struct ControlFile : ::testing::Test {
    tv2test::GameTree tree{false, true};
    void Write(std::string const& text, bool mark = true) {
        tree.data_file(SUBTITLE_FILE_NAME, fixtures::subtitle_file(text, mark));
        // Tests write the file more than once, so the directory listings are dropped each time for
        // the next open to find the new one.
        tv2port::paths_testing::forget_listings();
    }
    // The captions of a movie's subtitles, and what was printed meanwhile.
    std::vector<std::string> Captions(char const* movie, std::string* output = nullptr) {
        testing::internal::CaptureStderr();
        MovieSubtitles* subtitles = Subtitles_Open(movie);
        std::string const printed = testing::internal::GetCapturedStderr();
        if (output != nullptr) *output = printed;
        std::vector<std::string> captions;
        // ASSERT_NE cannot be used in a function that returns a value, hence the plain check and
        // the return after it.
        EXPECT_NE(subtitles, nullptr);
        if (subtitles == nullptr) return captions;
        // The list and the surface come as a pair: both are there or neither is.
        EXPECT_EQ(subtitles->SubTitles == nullptr, subtitles->TextSurface == nullptr);
        if (subtitles->SubTitles != nullptr)
            for (int i = 0; i < subtitles->SubTitles->Count(); i++)
                captions.push_back(Narrow((*subtitles->SubTitles)[i]->Caption));
        // The caller owns what Subtitles_Open returns. The captions have been copied into strings
        // by now.
        delete subtitles;
        return captions;
    }
};

TEST_F(ControlFile, TheMoviesOwnSectionIsRead) {
    // Folder and extension are taken off the movie's name and case is ignored, so MOVIES\INTRO.BIK
    // finds "intro". Reading stops at that section's EndMovie, so the later INTRO section adds
    // nothing. Inside a section, a line without brackets and an empty pair are passed over without
    // a message.
    Write("\n; subtitles\n"
          "BeginMovie OTHER\n<Text=o1>\nEndMovie\n"
          "beginmovie   intro  \n<Time=00:00:01:00 Text=i1>\n  <Text=\"i 2\">  \nnot a subtitle\n<>\nEndMovie\n"
          "BeginMovie INTRO\n<Text=second>\nEndMovie\n");
    std::string output;
    EXPECT_EQ(Captions("MOVIES\\INTRO.BIK", &output), (std::vector<std::string>{"i1", "i 2"}));
    EXPECT_EQ(output, Printed("Found movie entry INTRO\n"));
    EXPECT_EQ(Captions("other.vqa"), (std::vector<std::string>{"o1"}));
    // Captions itself checks that an object came back, so an unknown movie gives an object with no
    // subtitles, not null.
    EXPECT_TRUE(Captions("MISSING").empty());
}

TEST_F(ControlFile, AFirstWordThatStartsWithBeginMovieOpensASection) {
    Write("BeginMovieX intro\n<Text=x>\nEndMovie\n");
    EXPECT_EQ(Captions("INTRO"), (std::vector<std::string>{"x"}));
    // Here the name is joined to the keyword, so no second word is left to serve as the movie's
    // name.
    Write("BeginMovieintro\n<Text=x>\nEndMovie\n");
    EXPECT_TRUE(Captions("INTRO").empty());
}

TEST_F(ControlFile, ANameOfAnyLengthIsComparedWhole) {
    std::string const name(40, 'L');
    // The shorter section comes first on purpose: a comparison cut at 32 characters would find
    // "cut" for both names.
    Write("BeginMovie " + name.substr(0, 32) + "\n<Text=cut>\nEndMovie\nBeginMovie " + name +
          "\n<Text=whole>\nEndMovie\n");
    EXPECT_EQ(Captions(name.c_str()), (std::vector<std::string>{"whole"}));
    EXPECT_EQ(Captions(name.substr(0, 32).c_str()), (std::vector<std::string>{"cut"}));
}

TEST_F(ControlFile, ASectionWithoutItsEndEndsWithTheFile) {
    // The last line has no line end and is still parsed. Carriage returns are dropped wherever
    // they stand, so "<Te\rxt=two>" reads as "<Text=two>".
    Write("BeginMovie A\r\n<Text=one>\r\n<Te\rxt=two>");
    EXPECT_EQ(Captions("A"), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ControlFile, ALongLineIsReadAsTwoAndTheLineNumbersCountBoth) {
    // Line 2 holds 1100 characters: the first 1024 end in "xxx", the rest is line 3; line 4 fails.
    std::string const long_line = "<Text=" + std::string(1094, 'x') + ">";
    // The first piece has no closing bracket and the second no opening one, so neither counts as a
    // subtitle and neither prints an error.
    Write("BeginMovie A\n" + long_line + "\n<Time>\nEndMovie\n");
    std::string output;
    EXPECT_TRUE(Captions("A", &output).empty());
    EXPECT_EQ(output, Printed("Found movie entry A\nError on line 4: syntax error\n"));
    Write("BeginMovie A\n" + long_line + "\n<Text=ok>\nEndMovie\n");
    EXPECT_EQ(Captions("A"), (std::vector<std::string>{"ok"}));
}

TEST_F(ControlFile, AFileWithoutTheMarkLosesItsFirstTwoBytes) {
    // The leading line end is one 16-bit character, exactly the two bytes that are lost. Without
    // it the B of BeginMovie would go and the section would not be found. Reading carries on after
    // the message.
    Write("\nBeginMovie A\n<Text=kept>\nEndMovie\n", false);
    std::string output;
    EXPECT_EQ(Captions("A", &output), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(output, Printed("Error: Subtitle control file is not unicode!\nFound movie entry A\n"));
}

TEST_F(ControlFile, NoSubtitlesGiveAnObjectWithoutListOrSurface) {
    // Both lines fail, one on its quotes and one on its missing token. A section whose lines all
    // fail ends like a movie with no section.
    Write("BeginMovie A\n<Text=\"x>\n<=1>\nEndMovie\n");
    EXPECT_TRUE(Captions("A").empty());
    EXPECT_EQ(Subtitles_Open(""), nullptr);
    EXPECT_EQ(Subtitles_Open(nullptr), nullptr);
    // A second tree with no control file in it. Opening still gives an object, and Process on it
    // must cope with the missing list and surface.
    tv2test::GameTree empty{false, true};
    tv2port::paths_testing::forget_listings();
    MovieSubtitles* none = Subtitles_Open("A");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->SubTitles, nullptr);
    EXPECT_EQ(none->TextSurface, nullptr);
    EXPECT_FALSE(none->Process(1000));
    delete none;
}

TEST_F(ControlFile, AMovieWithSubtitlesGetsAClearedTextSurface) {
    Write("BeginMovie A\n<Text=x>\nEndMovie\n");
    MovieSubtitles* subtitles = Subtitles_Open("A");
    ASSERT_NE(subtitles, nullptr);
    ASSERT_NE(subtitles->TextSurface, nullptr);
    EXPECT_EQ(subtitles->TextSurface->Get_Width(), 640);
    EXPECT_EQ(subtitles->TextSurface->Get_Height(), 255);
    // 640 x 255 pixels of 2 bytes each.
    EXPECT_EQ(subtitles->TextSurface->Get_Buffer().Get_Size(), 326400);
    auto const* pixels = static_cast<unsigned char const*>(subtitles->TextSurface->Get_Buffer().Get_Buffer());
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 326400), std::vector<unsigned char>(326400, 0));
    delete subtitles;
}

// ---- Timing ----

struct Timing : ::testing::Test {
    MovieSubtitles subtitles;
    void SetUp() override {
        subtitles.SubTitles = new DynamicVectorClass<SubTitle*>;
        // The first two share a start time, so a single call has to start both. The second lasts
        // until 60 + 30 = 90, well before the first would have ended at 180.
        Add(60, 120, u"first");
        Add(60, 30, u"second");
        Add(300, 60, u"third");
        subtitles.TextSurface = new BSurface(640, 255, 2);
        subtitles.TextSurface->Fill(0);
    }
    void Add(unsigned time, unsigned duration, WCHAR const* caption) {
        auto* s = new SubTitle;
        s->Time = time;
        s->Duration = duration;
        s->Set_Caption(caption);
        subtitles.SubTitles->Add(s);
    }
    SubTitle* At(int i) { return (*subtitles.SubTitles)[i]; }
};

TEST_F(Timing, CaptionsComeDueInFileOrderAndExpire) {
    // No font: the rectangles are recorded with no size, at x 320 for the centred captions.
    TRect<int> const drawn(320, 0, 0, 0);
    EXPECT_FALSE(subtitles.Process(59));
    EXPECT_EQ(subtitles.Current, nullptr);
    // Both captions due at 60 are drawn in this one call, each replacing the one before. The
    // second stays current, and OldRect holds the rectangle of the first.
    EXPECT_TRUE(subtitles.Process(60));
    EXPECT_EQ(subtitles.Current, At(1));
    EXPECT_EQ(subtitles.NextIndex, 2);
    EXPECT_EQ(subtitles.OldRect, drawn);
    EXPECT_EQ(subtitles.TextRect, drawn);
    EXPECT_FALSE(subtitles.Process(89));
    // 60 + 30 is reached, so the caption is removed and the call reports a change. Its rectangle
    // moves to OldRect and TextRect becomes empty.
    EXPECT_TRUE(subtitles.Process(90));
    EXPECT_EQ(subtitles.Current, nullptr);
    EXPECT_EQ(subtitles.OldRect, drawn);
    EXPECT_EQ(subtitles.TextRect, TRect<int>(0, 0, 0, 0));
    EXPECT_FALSE(subtitles.Process(200));
    EXPECT_TRUE(subtitles.Process(300));
    EXPECT_EQ(subtitles.Current, At(2));
    // Reset rewinds the list but leaves TextRect as it was, so the area last drawn is still known
    // when play starts again.
    subtitles.Reset();
    EXPECT_EQ(subtitles.NextIndex, 0);
    EXPECT_EQ(subtitles.Current, nullptr);
    EXPECT_EQ(subtitles.TextRect, drawn);
    EXPECT_TRUE(subtitles.Process(60));
    EXPECT_EQ(subtitles.Current, At(1));
}

// The callback is a plain function with no context argument, so what it records has to be global.
// Each test that uses it must clear it first.
std::vector<void*> Called;
void Record(void* subtitle) {
    Called.push_back(subtitle);
}

TEST_F(Timing, ACallbackTakesEachCaptionInsteadOfTheSurface) {
    Called.clear();
    subtitles.SetCallback(Record);
    // With a callback set the surface is left alone, so Process reports no change, neither when
    // captions start nor when one expires. Both captions due at 60 are passed on, in file order.
    EXPECT_FALSE(subtitles.Process(60));
    EXPECT_FALSE(subtitles.Process(90));
    EXPECT_FALSE(subtitles.Process(300));
    EXPECT_EQ(Called, (std::vector<void*>{At(0), At(1), At(2)}));
    EXPECT_EQ(subtitles.TextRect, TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(subtitles.OldRect, TRect<int>(0, 0, 0, 0));
}

TEST_F(Timing, ACaptionAtZeroIsDueAtZero) {
    // A start time of 0 is a real time, not a mark for "unset". The next caption, at 60, is not
    // yet due and so does not replace this one.
    At(0)->Time = 0;
    EXPECT_TRUE(subtitles.Process(0));
    EXPECT_EQ(subtitles.Current, At(0));
}

// ---- Drawing ----

struct Drawing16 : ::testing::Test {
    BitFont font{nullptr};
    BitText printer;
    BitFont* saved_font = BitFont::Instance;
    BitText* saved_text = BitText::Instance;
    MovieSubtitles subtitles;
    void SetUp() override {
        // Sixteen bits a pixel with 5 bits of red, 6 of green and 5 of blue. It is set before
        // anything is drawn because the captions' colours are packed by it.
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        // Three ranges of characters: glyphs 0 to 25 for A to Z, 26 to 51 for a to z, and 52 for
        // the space.
        std::vector<uint8_t> b = fixtures::font_file_ranged(
            fixtures::FontShape{}, {{0, 65, 90}, {26, 97, 122}, {52, 32, 32}}, fixtures::font_letters());
        RAMFileClass file(b.data(), int(b.size()));
        ASSERT_TRUE(font.Load(file));
        BitFont::Instance = &font;
        BitText::Instance = &printer;
        subtitles.TextSurface = new BSurface(640, 255, 2);
        subtitles.TextSurface->Fill(0);
    }
    // The instances point at members of this fixture, so they must be put back before it is
    // destroyed.
    void TearDown() override {
        BitFont::Instance = saved_font;
        BitText::Instance = saved_text;
    }
    // The lit pixels' bounding box and their colours.
    TRect<int> Lit(std::vector<int>* colours = nullptr) {
        // The box starts inside out, so the first lit pixel sets all four edges. If none is lit,
        // `right` stays at -1, which the return line tests for.
        int left = 640, top = 255, right = -1, bottom = -1;
        for (int y = 0; y < 255; y++)
            for (int x = 0; x < 640; x++) {
                int const p = subtitles.TextSurface->Get_Pixel({x, y});
                if (p == 0) continue;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
                bottom = std::max(bottom, y);
                if (colours != nullptr && std::find(colours->begin(), colours->end(), p) == colours->end())
                    colours->push_back(p);
            }
        // The edges are inclusive, hence the + 1 in each size.
        return right < 0 ? TRect<int>(0, 0, 0, 0) : TRect<int>(left, top, right - left + 1, bottom - top + 1);
    }
};

TEST_F(Drawing16, ACaptionLiesWhereItsLineAndAlignmentPutIt) {
    // "FFFFFE": F 6 and E 5 pixels wide, one pixel apart: 41 wide, 3 high, in lines of 4.
    int const w = 41, h = 3, line_height = 4;
    struct Case {
        int alignment, line, x, y;
    } const cases[] = {
        {0, 1, 0, 0},
        {1, 1, 640 - w, 0},
        {2, 1, (640 - w) / 2, 0},
        {0, 15, 0, 14 * line_height},
        {1, 15, 640 - w, 14 * line_height},
        {2, 15, (640 - w) / 2, 14 * line_height},
    };
    for (auto const& c : cases) {
        SubTitle s;
        s.Alignment = c.alignment;
        s.Line = c.line;
        s.Set_Caption(u"FFFFFE");
        // One MovieSubtitles serves all rows, so each draw has the previous row's caption to erase
        // and its rectangle to hand on to OldRect.
        TRect<int> const before = subtitles.TextRect;
        subtitles.Draw_Sub_Title(s);
        EXPECT_EQ(subtitles.OldRect, before);
        EXPECT_EQ(subtitles.TextRect.X, c.x) << c.alignment << "/" << c.line;
        EXPECT_EQ(subtitles.TextRect.Y, c.y) << c.alignment << "/" << c.line;
        EXPECT_EQ(subtitles.TextRect.Width, w);
        EXPECT_GE(subtitles.TextRect.Height, h);
        // Only the new caption is on the surface (the old rectangle was cleared first); the measured
        // width ends in the pixel of spacing after the E.
        EXPECT_EQ(Lit(), TRect<int>(c.x, c.y, w - 1, h)) << c.alignment << "/" << c.line;
    }
}

TEST_F(Drawing16, TheCaptionTakesItsColourInTheDisplaysFormat) {
    // Each part loses its low bits: 0x102030 gives 2, 8 and 6, packed as 0x1106.
    struct Case {
        unsigned rgb;
        int pixel;
    } const cases[] = {
        {0xFF0000, 0xF800},
        {0x00FF00, 0x07E0},
        {0xFFFFFF, 0xFFFF},
        {0x102030, (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | 0x30 >> 3},
    };
    for (auto const& c : cases) {
        SubTitle s;
        s.RGBColor = c.rgb;
        s.Set_Caption(u"X");
        subtitles.Draw_Sub_Title(s);
        std::vector<int> colours;
        Lit(&colours);
        // Exactly one colour may be found. A remnant of the previous row's caption would add a
        // second.
        EXPECT_EQ(colours, std::vector<int>{c.pixel}) << std::hex << c.rgb;
    }
}

TEST(SubtitleDrawing, WithoutAFontOnlyTheRectanglesMove) {
    BitFont* saved = BitFont::Instance;
    BitFont::Instance = nullptr;
    MovieSubtitles subtitles;
    SubTitle s;
    s.Set_Caption(u"anything");
    // There is no surface yet either, so nothing can be placed and the rectangle stays empty.
    subtitles.Draw_Sub_Title(s);
    EXPECT_EQ(subtitles.TextRect, TRect<int>(0, 0, 0, 0));
    subtitles.TextSurface = new BSurface(640, 255, 2);
    s.Alignment = 1;
    subtitles.Draw_Sub_Title(s);
    EXPECT_EQ(subtitles.TextRect, TRect<int>(640, 0, 0, 0));
    BitFont::Instance = saved;
}

} // namespace
