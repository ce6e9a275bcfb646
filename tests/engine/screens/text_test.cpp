// The text animations on the generated font: the print animation's fade and scrolling, its
// placement, word wrapping and pages, the line animation and its sounds, the bit-font text.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frontend/options.h"
#include "graphics/dsurface.h"
#include "screens/msengine.h"
#include "screens/msfont.h"
#include "screens/mstext.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/screen_font.h"

namespace {

using screentest::record;
using Rect = TRect<int>;

// A drawn character as "c:level@x,y".
std::string Drawn_Text() {
    // Inverts the font's layout of three frames a character: frames 192 to 194 give (192 + 99) / 3
    // = 97, the letter a. Frame 648 gives 249, and later frames stay at 249. The level is the
    // distance from the character's first frame, so 0 is the dimmest step of the fade and 2 the
    // full one.
    std::string out;
    for (screentest::Drawn const& d : record().drawn) {
        int const code = d.frame >= 648 ? 249 : (d.frame + 99) / 3;
        int const level = d.frame - fixtures::screen_font_first_frame(unsigned(code));
        char one[48];
        std::snprintf(one, sizeof one, "%s%c:%d@%d,%d", out.empty() ? "" : " ", char(code), level, d.at.X,
                      d.at.Y);
        out += one;
    }
    return out;
}

// Animations hold the raw pointer from font.get(), so the font has to outlive them. They are
// locals of the test bodies, which end before TearDown releases it.
class Text : public screentest::Stage {
public:
    void SetUp() override {
        Stage::SetUp();
        // The font's files go in before MSFont is constructed, and TearDown goes the other way:
        // font first, then the stage.
        Put_Font();
        font = std::make_unique<MSFont>(false);
    }
    void TearDown() override {
        font.reset();
        Stage::TearDown();
    }
    // One step with the drawing recorded; the characters drawn.
    std::string Step(MSAnim& anim, bool* finished = nullptr, Rect* changed = nullptr) {
        // Clearing first makes the returned string this step's drawing alone. Recording is on just
        // around Advance, so drawing by the test itself stays out of it.
        record().drawn.clear();
        record().on = true;
        Rect area;
        bool const done = anim.Advance(HiddenSurface, area);
        record().on = false;
        if (finished != nullptr) *finished = done;
        if (changed != nullptr) *changed = area;
        return Drawn_Text();
    }
    std::unique_ptr<MSFont> font;
};

TEST_F(Text, TwoLettersFadeInOverSixSteps) {
    MSPrintAnim anim(u"ab", 0, 0, font.get(), Rect{0, 0, 0, 0}, 0, 0, true, false);
    // A letter appears each step and those shown gain a level up to 2. EndPasses starts to count
    // at step 3, once the last letter has been drawn before; when it has reached 3, the next step
    // draws nothing and Advance returns true.
    struct Want {
        char const* drawn;
        unsigned end_passes;
        bool finished;
    } const steps[] = {
        {"a:0@0,0", 0, false},         {"a:1@0,0 b:0@8,0", 0, false}, {"a:2@0,0 b:1@8,0", 1, false},
        {"a:2@0,0 b:2@8,0", 2, false}, {"a:2@0,0 b:2@8,0", 3, false}, {"", 3, true},
    };
    int n = 0;
    for (Want const& w : steps) {
        ++n;
        bool finished = false;
        EXPECT_EQ(Step(anim, &finished), w.drawn) << "step " << n;
        EXPECT_EQ(anim.EndPasses, w.end_passes) << "step " << n;
        EXPECT_EQ(finished, w.finished) << "step " << n;
    }
    EXPECT_FALSE(anim.Has_Finished()) << "only a transient text reports it";
}

TEST_F(Text, ATransientTextStaysAndReportsItsEnd) {
    MSPrintAnim anim(u"a", 0, 0, font.get(), Rect{0, 0, 0, 0}, 0, 0, false, false);
    anim.Set_Transient(true);
    // Starts true so that the false checked below must come from Advance. A transient text never
    // ends through that return value here; its end shows in Has_Finished alone.
    bool finished = true;
    for (int i = 0; i < 6; ++i) Step(anim, &finished);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(anim.Has_Finished());
}

TEST_F(Text, ThreeLinesInATwoLineBoxScrollTheFirstAway) {
    MSPrintAnim anim(u"a\nb\nc", 0, 0, font.get(), Rect{0, 0, 100, 32}, 0, 0, false, false);
    // Centred: (100 - 16) / 2 = 42, then half a cell more; the box is two lines high.
    EXPECT_EQ(anim.X, 46);
    EXPECT_EQ(anim.Y, 0);
    EXPECT_EQ(anim.Get_Rect(), (Rect{42, 0, 16, 32}));
    EXPECT_EQ(Step(anim), "a:2@46,0");
    // A line feed takes a step of its own, so nothing new appears here.
    EXPECT_EQ(Step(anim), "a:2@46,0");
    EXPECT_EQ(Step(anim), "a:2@46,0 b:2@46,16");
    Rect changed;
    EXPECT_EQ(Step(anim, nullptr, &changed), "a:2@46,0 b:2@46,16") << "the third line would not fit";
    EXPECT_EQ(changed, (Rect{42, 0, 16, 32}));
    // Index 2 is the letter b: the a and its line feed are skipped. The scrolling step still draws
    // the old page and reports the whole box as changed; the next step draws from here.
    EXPECT_EQ(anim.PageStart, 2u);
    EXPECT_EQ(Step(anim), "b:2@46,0 c:2@46,16") << "from the second line on";
}

TEST_F(Text, SetDimensionsPlacesTheTextInItsBox) {
    MSPrintAnim anim(u"ab", 10, 0, font.get(), Rect{10, 0, 200, 100}, 0, 0, false, false);
    EXPECT_EQ(anim.Y, 2) << "(100 modulo 16) / 2";
    // The 24 is two letters of 8 and a spare cell, so X is 10 + 88 + 4 = 102. The rectangle starts
    // half a cell before it, at 98.
    EXPECT_EQ(anim.X, 10 + (200 - 24) / 2 + 4);
    EXPECT_EQ(anim.Get_Rect(), (Rect{98, 2, 24, 16}));
    // A box of width 0 turns the placement off even though its height is 50.
    MSPrintAnim loose(u"ab", 7, 9, font.get(), Rect{0, 0, 0, 50}, 0, 0, false, false);
    EXPECT_EQ(loose.X, 7);
    EXPECT_EQ(loose.Y, 9);
    EXPECT_EQ(loose.Get_Rect(), (Rect{7, 9, 24, 16})) << "no box: the text's own rectangle at the position";
    MSPrintAnim centred(u"a\nabc", 0, 0, font.get(), Rect{0, 0, 0, 0}, 0, 0, false, true);
    // The widest line is 3 x 8 + 8 = 32, so the offset is 8: one cell, which centres the single a
    // over abc.
    EXPECT_EQ(centred.CentreOffset, (32 - 8 - 8) / 2);
}

TEST_F(Text, WordWrapBreaksLinesToFitFiveCells) {
    // A space at a break is replaced by the line feed, a hyphen stays at the end of its line, and
    // @ forces a break even where the text would fit. Longer words are cut, here after four
    // characters, and line feeds already present are kept.
    struct Case {
        char16_t const* text;
        char16_t const* wrapped;
    } const cases[] = {
        {u"abc def", u"abc\ndef"},
        {u"ab@cd", u"ab\ncd"},
        {u"@ab", u"\nab"},
        {u"ab-cdefgh", u"ab-\ncdef\ngh"},
        {u"abcdefgh", u"abcd\nefgh"},
        {u"abcdefghijkl", u"abcd\nefgh\nijkl"},
        {u"ab\n\ncd", u"ab\n\ncd"},
        {u"a b c d e f", u"a b\nc d\ne f"},
        {u"abcd", u"abcd"},
    };
    // Room for five cells of 8 after the cell the wrapping keeps free.
    int const width = MSFont::Width + 5 * 8;
    for (Case const& c : cases) {
        WideWstring text(c.text);
        MSPrintAnim::Word_Wrap(text, font.get(), width);
        EXPECT_TRUE(text == c.wrapped) << std::string(text.get(), text.get() + text.length()).size();
        EXPECT_EQ(std::u16string(text.get()), std::u16string(c.wrapped));
    }
    WideWstring text(u"abc def");
    // Three letters of 8, without the spare cell that Get_Rect includes.
    EXPECT_EQ(MSPrintAnim::Word_Wrap(text, font.get(), width), 24) << "the widest line";
    WideWstring same(u"abc def");
    EXPECT_EQ(MSPrintAnim::Word_Wrap(same, nullptr, width), 0);
    // A width equal to the cell kept free leaves no room for text. Like the null font above, it
    // gives 0 and leaves the text untouched, as the next check shows for both.
    EXPECT_EQ(MSPrintAnim::Word_Wrap(same, font.get(), MSFont::Width), 0);
    EXPECT_EQ(std::u16string(same.get()), u"abc def");
    WideWstring empty;
    EXPECT_EQ(MSPrintAnim::Word_Wrap(empty, font.get(), width), 0);
    // A character wider than the line still gets a line of its own.
    WideWstring narrow(u"abc");
    MSPrintAnim::Word_Wrap(narrow, font.get(), MSFont::Width + 4);
    EXPECT_EQ(std::u16string(narrow.get()), u"a\nb\nc");
}

TEST_F(Text, PaginateTurnsEveryThirdLineFeedIntoAFormFeed) {
    WideWstring text(u"a\nb\nc\nd\ne\nf\ng");
    // A page of 48 holds 48 / 16 = 3 lines. The result counts the form feeds written, not the
    // pages: seven lines make three pages and give 2.
    EXPECT_EQ(MSPrintAnim::Paginate(text, font.get(), 48), 2);
    EXPECT_EQ(std::u16string(text.get()), u"a\nb\nc\fd\ne\nf\fg");
    WideWstring same(u"a\nb");
    EXPECT_EQ(MSPrintAnim::Paginate(same, font.get(), 15), 0) << "a page lower than a line";
    EXPECT_EQ(MSPrintAnim::Paginate(same, nullptr, 48), 0);
    EXPECT_EQ(std::u16string(same.get()), u"a\nb");
}

TEST_F(Text, TheLineAnimationBrightensEachLine) {
    MSWordAnim anim(u"a\nb", 0, 0, font.get(), Rect{0, 0, 0, 0}, 0, 0, true, false);
    EXPECT_EQ(anim.LineY, 0);
    EXPECT_EQ(anim.Shown, 0u);
    std::vector<std::string> drawn;
    bool finished = false;
    // The limit of 10 ends the loop if the animation never finishes. Unlike the print animation, a
    // step draws the current line alone, so two lines of three levels take six steps and the
    // seventh, empty, reports the end.
    for (int steps = 0; !finished && steps < 10; ++steps) drawn.push_back(Step(anim, &finished));
    std::vector<std::string> const want = {"a:0@0,0",  "a:1@0,0",  "a:2@0,0", "b:0@0,16",
                                           "b:1@0,16", "b:2@0,16", ""};
    EXPECT_EQ(drawn, want);
    EXPECT_TRUE(finished);
    MSWordAnim plain(u"a\nb", 0, 0, font.get(), Rect{0, 0, 0, 0}, 0, 0, false, false);
    EXPECT_EQ(Step(plain), "a:2@0,0") << "without the fade a line a step";
    EXPECT_EQ(Step(plain), "b:2@0,16");
}

TEST_F(Text, TheLineAnimationSoundsBleepAfterEachLineAndAtTheEnd) {
    MSWordAnim anim(u"a\nb", 0, 0, font.get(), Rect{0, 0, 0, 0}, 0, 0, true, false);
    std::vector<size_t> counts;
    record().on = true;
    Rect area;
    bool finished = false;
    for (int i = 0; i < 7 && !finished; ++i) {
        finished = anim.Advance(HiddenSurface, area);
        counts.push_back(record().sounds.size());
    }
    record().on = false;
    EXPECT_TRUE(finished);
    // Running totals after each step: the first bleep comes at step 3, when a reaches full
    // brightness, the second at step 7, which ends the animation, and not at step 6, when b does.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 1, 1, 1, 1, 2}));
    for (auto const& s : record().sounds) {
        EXPECT_EQ(s.first, "bleep1");
        // The conversion drops the fraction: a volume of 0.7 would give 44.8 and so 44.
        EXPECT_EQ(s.second, int(Options.SoundVolume * 64.0f));
    }
}

TEST_F(Text, ABitFontTextIsDrawnOnceUnlessKept) {
    MSEngine engine;
    // The test deletes neither animation. This one leaves the engine's list after a single
    // Advance, so no pointer to it is kept.
    engine.Add_Animation(new MSBitPrintAnim(u"once", Rect{10, 10, 100, 20}, false));
    engine.Advance(HiddenSurface);
    EXPECT_EQ(engine.Anims.Count(), 0);
    auto* kept = new MSBitPrintAnim(u"kept", Rect{10, 40, 100, 20}, true);
    kept->Set_Flag(true);
    engine.Add_Animation(kept);
    engine.Advance(HiddenSurface);
    engine.Advance(HiddenSurface);
    // Stops the test if the animation was dropped, since the checks below read through kept.
    ASSERT_EQ(engine.Anims.Count(), 1);
    EXPECT_TRUE(kept->Has_Finished());
    EXPECT_EQ(kept->Get_Rect(), (Rect{10, 40, 100, 20}));
    // Guards the index below, which would be -1 with no rectangles.
    ASSERT_GE(engine.UpdateRectCount, 1);
    EXPECT_EQ(engine.UpdateRects[engine.UpdateRectCount - 1], (Rect{10, 40, 100, 20}));
}

} // namespace
