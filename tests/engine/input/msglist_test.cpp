// The message list: lines pushed out, stacked, wrapped and expired; the sounds and typing of new
// lines; the chat edit line fed key by key; the word cuts; and the chat keys of a network game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "buildings/beacon.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "gadgets/gadget.h"
#include "gadgets/textlabel.h"
#include "game/mainloop.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "input/msglist.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "tests/engine/input/message_lines.h"
#include "tests/fixtures/game_sound.h"

namespace msglist_test {

using message_lines::Stage;

// A null pointer becomes a visible text, so it fails a comparison with an empty string instead of
// crashing the test.
std::u16string Text(WCHAR const* text) {
    return text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
}

// Follows the chain from the oldest line to the newest, without the edit line. The result is a
// snapshot, so tests call this again after lines were added, removed or moved.
std::vector<TextLabelClass*> Labels() {
    std::vector<TextLabelClass*> labels;
    for (GadgetClass* g = Session.Messages.Lines; g != nullptr; g = g->Get_Next())
        labels.push_back(static_cast<TextLabelClass*>(g));
    return labels;
}

// The tick count stands where the case puts it.
void Set_Ticks(int ticks) {
    // The timer is stopped first so that the count put in is the count read. With 1000 on the
    // clock, a lifetime of 300 gives an end time of exactly 1300.
    TickCount.Stop();
    TickCount.Accumulated = ticks;
}

// In the test font small letters and the space advance 3 pixels, capitals 4 and ':' 2.
struct MessageList : ::testing::Test {
    // The stage member is built before this runs, so its font is already in place and is checked
    // first. The rules object is a fresh one with just the two message sounds set, to distinct
    // numbers that the sound checks can tell apart.
    void SetUp() override {
        ASSERT_TRUE(stage.loaded);
        saved_rule = Rule;
        Rule = new RulesClass;
        Rule->IncomingMessage = 71;
        Rule->MessageCharTyped = 72;
        tv2test::HeardSounds.Clear();
        Session.Type = GAME_NORMAL;
        Session.LANScrollText = Session.NXLScrollText = true;
        GadgetClass::Focused = nullptr;
        Set_Ticks(1000);
    }
    // The list is emptied while the stage's font still exists, since the stage is destroyed only
    // after this returns.
    void TearDown() override {
        Session.Messages.Init(0, 0, 14, 112, 14, -1, -1, false, 0, 0, 0);
        tv2test::HeardSounds.Clear();
        delete Rule;
        Rule = saved_rule;
        Session.Type = GAME_NORMAL;
        Session.LANScrollText = Session.NXLScrollText = true;
    }
    // A list at (0, y) with its edit line in the list.
    static void Lay_Out(int width, int y = 0, int lines = 14, int chars = 112, bool overflow = false,
                        int from = 0, int to = 0) {
        Session.Messages.Init(0, y, lines, chars, 14, -1, -1, overflow, from, to, width);
    }
    // Silent by default, which also turns off the letter by letter typing, so tests about places
    // and texts leave no sounds behind. Without a name the line has no "name:" in front.
    static TextLabelClass* Add(WCHAR const* text, int id = 1, bool silent = true, int timeout = -1,
                               WCHAR const* name = nullptr) {
        return Session.Messages.Add_Message(name, id, text, 4, 0x46, timeout, silent);
    }
    Stage stage;
    RulesClass* saved_rule = nullptr;
};

TEST_F(MessageList, NewLinesPushOutTheOldestAndTheEditLineTakesOneLine) {
    // The ids given to the lines run from 1 to adds, so first_id tells how many old lines were
    // pushed out: 15 lines in a list of 14 leave id 2 at the front.
    struct Case {
        bool edit;
        int adds;
        int lines;
        int first_id;
    };
    for (Case const c :
         {Case{false, 14, 14, 1}, Case{false, 15, 14, 2}, Case{true, 12, 12, 1}, Case{true, 13, 12, 2}}) {
        // Laying the list out again also empties it, so no case sees the lines of the one before.
        Lay_Out(4000);
        if (c.edit) {
            ASSERT_NE(Session.Messages.Add_Edit(3, 0x46, u"To:", 0, -1), nullptr);
        }
        for (int i = 1; i <= c.adds; ++i) ASSERT_NE(Add(u"line", i), nullptr) << i;
        std::vector<TextLabelClass*> const labels = Labels();
        ASSERT_EQ(int(labels.size()), c.lines) << c.edit << " " << c.adds;
        EXPECT_EQ(labels.front()->UserValue2, c.first_id) << c.edit << " " << c.adds;
        EXPECT_EQ(labels.back()->UserValue2, c.adds);
        // With the edit line open twelve message lines fit, and Num_Messages counts the edit line
        // as well, so that full list answers 13.
        EXPECT_EQ(Session.Messages.Num_Messages(), c.lines + (c.edit ? 1 : 0));
    }
}

TEST_F(MessageList, LinesStackNineteenApartBelowTheEditLine) {
    // The second start shows that places are counted from the list's own y and not from the top of
    // the screen.
    for (int list_y : {0, 100}) {
        Lay_Out(4000, list_y);
        for (int i = 1; i <= 3; ++i) Add(u"abc", i);
        std::vector<int> ys;
        for (TextLabelClass* label : Labels()) ys.push_back(label->Y);
        EXPECT_EQ(ys, (std::vector<int>{list_y, list_y + 19, list_y + 38}));
        // Opening the edit line in the list takes the first place and moves each existing line
        // down by one step of 19.
        TextLabelClass* const edit = Session.Messages.Add_Edit(3, 0x46, nullptr, 0, -1);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Y, list_y);
        ys.clear();
        for (TextLabelClass* label : Labels()) ys.push_back(label->Y);
        EXPECT_EQ(ys, (std::vector<int>{list_y + 19, list_y + 38, list_y + 57}));
        // Closing must undo both effects of opening: the lines move back up, and the limit returns
        // to 14. Otherwise each chat would leave the list shorter.
        Session.Messages.Remove_Edit();
        EXPECT_EQ(Labels().front()->Y, list_y);
        EXPECT_EQ(Session.Messages.MaxLines, 14);
    }
}

// "Ann:" measures 12 pixels; with 30 pixels of room the text breaks after each space.
// The box holding every pixel drawn over the surface's fill; empty when nothing was drawn. (The
// line's backing box is drawn in colour 0, which shows on any other fill.)
int const FILL = 0x7FFF;
// Starts from an inside-out box, so the first inked pixel sets all four edges. The edges are
// inclusive, hence the + 1: ink from x 2 to x 5 is 4 wide. An x1 still at -1 means no pixel
// differed from the fill.
TRect<int> Inked(Surface& surface) {
    int x0 = surface.Get_Width(), y0 = surface.Get_Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < surface.Get_Height(); ++y)
        for (int x = 0; x < surface.Get_Width(); ++x)
            if (surface.Get_Pixel(Point2D{x, y}) != FILL) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < 0 ? TRect<int>(0, 0, 0, 0) : TRect<int>(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// A zoomed view shows only the centre of its picture: a list laid out from the view's corner is
// drawn from the shown part's corner (else nobody sees the chat), and keeps its own places.
TEST_F(MessageList, ADrawMovedByAnOffsetInksOnlyFromThereAndTheLinesKeepTheirPlaces) {
    BSurface surface(120, 80, 2);
    Surface* const saved_logical = LogicalSurface;
    // The list draws on the global logical surface, so the test lends it its own and hands the old
    // one back at the end.
    LogicalSurface = &surface;
    PaletteClass palette;
    HSVClass ink(0, 255, 200);
    ColorScheme* const scheme = new ColorScheme("ListInk", ink, palette, palette, 1, true);
    Lay_Out(60, 3);
    TextLabelClass* const line = Add(u"abc", 1, true, -1);
    ASSERT_NE(line, nullptr);
    // Away from the corner, so the backing box, one pixel up and left at (2, 2), still lies on the
    // surface and can be measured.
    line->Set_Position(3, 3);
    surface.Fill(FILL);
    Session.Messages.Draw();
    TRect<int> const at_corner = Inked(surface);
    ASSERT_GT(at_corner.Width, 0) << "the line draws at all";
    // The backing box starts a pixel above and left of the line.
    EXPECT_EQ(at_corner.X, 2);
    EXPECT_EQ(at_corner.Y, 2);
    // Without a fresh fill the ink of the first draw would count into the second box.
    surface.Fill(FILL);
    Session.Messages.Draw(Point2D{40, 30});
    TRect<int> const moved = Inked(surface);
    // The same box, moved but not resized: its corner goes from (2, 2) to (42, 32).
    EXPECT_EQ(moved, TRect<int>(at_corner.X + 40, at_corner.Y + 30, at_corner.Width, at_corner.Height));
    // The offset belongs to that one draw. If it were added to the stored place, the line would
    // wander further with every frame.
    EXPECT_EQ(line->X, 3);
    EXPECT_EQ(line->Y, 3);
    delete scheme;
    LogicalSurface = saved_logical;
}

TEST_F(MessageList, AWideTextGoesOnOverLinesOfTheSameMessage) {
    // From 58, Init keeps 8 back and leaves 50. The name takes 12 and the text another margin of
    // 8, which leaves 30. "abcde " measures 18, while "abcde fghij " would measure 36, so the
    // break comes after the first space.
    Lay_Out(30 + 12 + 8 + 8);
    TextLabelClass* const first =
        Session.Messages.Add_Message(u"Ann", 7, u"abcde fghij klmno", 5, 0x46, 300, false);
    ASSERT_NE(first, nullptr);
    std::vector<TextLabelClass*> const labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], first);
    EXPECT_EQ(Stage::Text(labels[0]), u"Ann:abcde ");
    EXPECT_EQ(Stage::Text(labels[1]), u"Ann:fghij ");
    EXPECT_EQ(Stage::Text(labels[2]), u"Ann:klmno");
    // The pieces share id, scheme, style and end time, so they can be found and expire together.
    // Only the first is typed out, and the message makes one sound, not three.
    for (TextLabelClass* label : labels) {
        EXPECT_EQ(label->UserValue2, 7);
        EXPECT_EQ(label->ColorIndex, 5);
        EXPECT_EQ(label->TextFlags, 0x8046u);
        EXPECT_EQ(label->UserValue1, 1300);
        EXPECT_EQ(label->MaxPixelWidth, 50);
        EXPECT_EQ(label->IsTypedOut, label == first);
    }
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(71, 1.0f, 0x2000)));
    // Three labels carry the id 7, and a search by id answers the first of them, so Get_Message
    // gives just the first piece of the text.
    EXPECT_EQ(Session.Messages.Get_Label(7), first);
    EXPECT_EQ(Text(Session.Messages.Get_Message(7)), u"Ann:abcde ");
    EXPECT_EQ(Session.Messages.Get_Message(8), nullptr);
}

// A text wider than the whole list pushes out its own first lines: the answer is one still shown.
TEST_F(MessageList, ATextLongerThanTheListAnswersItsFirstLineStillShown) {
    // The width leaves 30 pixels for the text, two words of four letters with their spaces. The
    // text therefore makes four lines for a list of three, and "aaaa bbbb " is already gone when
    // the call returns.
    Lay_Out(30 + 8 + 8, 0, 3);
    TextLabelClass* const first = Add(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", 2);
    std::vector<TextLabelClass*> const labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(first, labels[0]);
    EXPECT_EQ(Stage::Text(labels[0]), u"cccc dddd ");
    EXPECT_EQ(Stage::Text(labels[2]), u"gggg hhhh");
}

TEST_F(MessageList, SoundAndTypingFollowTheGameTypeAndItsScrollOption) {
    // The lan and online fields are the two scroll options; typed and sounds are what must come of
    // them.
    struct Case {
        GameType type;
        bool lan;
        bool online;
        bool silent;
        bool typed;
        int sounds;
    };
    // A network game looks at its own option alone: IPX at the LAN one, the internet game at the
    // other, each shown with the opposite value in the one it must ignore. Normal and skirmish
    // games type whatever the options say. The sound depends on none of this, just on silent,
    // which turns off both.
    for (Case const c :
         {Case{GAME_NORMAL, true, true, false, true, 1}, Case{GAME_NORMAL, true, true, true, false, 0},
          Case{GAME_IPX, false, true, false, false, 1}, Case{GAME_IPX, true, false, false, true, 1},
          Case{GAME_INTERNET, true, false, false, false, 1}, Case{GAME_INTERNET, false, true, false, true, 1},
          Case{GAME_SKIRMISH, false, false, false, true, 1}}) {
        Lay_Out(4000);
        tv2test::HeardSounds.Clear();
        Session.Type = c.type;
        Session.LANScrollText = c.lan;
        Session.NXLScrollText = c.online;
        TextLabelClass* const line = Add(u"hello", 1, c.silent);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->IsTypedOut, c.typed) << c.type << c.lan << c.online << c.silent;
        EXPECT_EQ(tv2test::HeardSounds.Count(), c.sounds) << c.type << c.lan << c.online << c.silent;
    }
}

TEST_F(MessageList, ALineExpiresAtTheFirstManageAfterItsTimeAndANeverLineStays) {
    Lay_Out(4000);
    Add(u"short", 1, true, 300);
    Add(u"never", 2, true, -1);
    // The label stores the tick at which it ends, not its lifetime. A lifetime of -1 is stored as
    // 0, which stands for no end.
    EXPECT_EQ(Session.Messages.Get_Label(1)->UserValue1, 1300);
    EXPECT_EQ(Session.Messages.Get_Label(2)->UserValue1, 0);
    // The end tick itself still belongs to the line: at 1300 it stays, and at 1301 it goes.
    for (int ticks : {1001, 1299, 1300}) {
        Set_Ticks(ticks);
        EXPECT_FALSE(Session.Messages.Manage()) << ticks;
        EXPECT_EQ(Session.Messages.Num_Messages(), 2) << ticks;
    }
    Set_Ticks(1301);
    // Manage answers true when it removed a line, and moves the remaining one up to the top.
    EXPECT_TRUE(Session.Messages.Manage());
    ASSERT_EQ(Session.Messages.Num_Messages(), 1);
    EXPECT_EQ(Labels().front()->UserValue2, 2);
    EXPECT_EQ(Labels().front()->Y, 0);
    // A count far beyond any end time used here shows that the stored 0 is not taken for a time
    // long past.
    Set_Ticks(2000000);
    EXPECT_FALSE(Session.Messages.Manage());
    EXPECT_EQ(Session.Messages.Num_Messages(), 1);
    // Only newer lines push it out.
    for (int i = 0; i < 14; ++i) Add(u"newer", 3);
    EXPECT_EQ(Session.Messages.Get_Label(2), nullptr);
}

TEST_F(MessageList, NothingIsAddedWithoutTextFontRoomOrSlot) {
    struct Case {
        char const* what;
        int width;
        WCHAR const* text;
        bool font;
    };
    // In the last case 28 pixels shrink to 20, and the name's 12 and the margin of 8 use those up,
    // leaving nothing for the text.
    for (Case const c : {Case{"empty text", 4000, u"", true}, Case{"no text", 4000, nullptr, true},
                         Case{"no font", 4000, u"abc", false}, Case{"no room", 16 + 12, u"abc", true}}) {
        Lay_Out(c.width);
        BitFont* const font = BitFont::Instance;
        // The font is missing just for the one call and is put back before the checks.
        if (!c.font) BitFont::Instance = nullptr;
        tv2test::HeardSounds.Clear();
        // Asked for with sound, so the zero count below shows that a refused message is refused
        // before it is heard.
        EXPECT_EQ(Session.Messages.Add_Message(u"Ann", 1, c.text, 4, 0x46, 100, false), nullptr) << c.what;
        BitFont::Instance = font;
        EXPECT_EQ(Session.Messages.Num_Messages(), 0) << c.what;
        EXPECT_EQ(tv2test::HeardSounds.Count(), 0) << c.what;
    }
    // No limit on the lines: the fifteenth finds no slot.
    Lay_Out(4000, 0, 0);
    // A limit of 0 switches off the pushing out, not the list. The fourteen slots are then what
    // bounds it, and a full list refuses the new line instead of dropping an old one.
    for (int i = 0; i < 14; ++i) ASSERT_NE(Add(u"slot", i), nullptr);
    EXPECT_EQ(Add(u"slot", 99), nullptr);
    EXPECT_EQ(Session.Messages.Num_Messages(), 14);
}

TEST_F(MessageList, InitClampsItsCountsAndPlacesTheEditLine) {
    // Each number is past its bound: 40 lines become 14, 500 characters 112, a height of 99
    // becomes 19. The overflow range must end inside the text, so 200 becomes 112 - 1 = 111, and
    // its start is pulled to one below that, 110. A single -1 among the edit line's coordinates is
    // enough to put it in the list, and the 5 is then ignored for the list's own y.
    Session.Messages.Init(10, 20, 40, 500, 99, -1, 5, true, 150, 200, 640);
    EXPECT_EQ(Session.Messages.MaxLines, 14);
    EXPECT_EQ(Session.Messages.MaxLineChars, 112);
    EXPECT_EQ(Session.Messages.LineHeight, 19);
    EXPECT_EQ(Session.Messages.OverflowTo, 111);
    EXPECT_EQ(Session.Messages.OverflowFrom, 110);
    EXPECT_EQ(Session.Messages.LineWidth, 632);
    EXPECT_TRUE(Session.Messages.IsEditInList);
    EXPECT_EQ(Session.Messages.EditX, 10);
    EXPECT_EQ(Session.Messages.EditY, 20);
    // Here just the end is out of range, 98 against 98 characters, and becomes 97; the start of 20
    // lies below it and stays.
    Session.Messages.Init(10, 20, 6, 98, 14, 300, 400, false, 20, 98, 640);
    EXPECT_FALSE(Session.Messages.IsEditInList);
    EXPECT_EQ(Session.Messages.EditX, 300);
    EXPECT_EQ(Session.Messages.EditY, 400);
    EXPECT_EQ(Session.Messages.OverflowTo, 97);
    EXPECT_EQ(Session.Messages.OverflowFrom, 20);
    // A separate edit line leaves the lines where they are.
    Add(u"abc");
    Session.Messages.Add_Edit(3, 0x46, nullptr, 0, -1);
    EXPECT_EQ(Labels().front()->Y, 20);
    EXPECT_EQ(Session.Messages.EditLine->X, 300);
    // An edit line with a place of its own takes no room from the list, so the limit is not
    // lowered.
    EXPECT_EQ(Session.Messages.MaxLines, 6);
    Set_Ticks(1000);
    // The new width, again less 8, reaches the lines already shown and the open edit line, not
    // just lines added later.
    Session.Messages.Set_Width(208);
    EXPECT_EQ(Labels().front()->MaxPixelWidth, 200);
    EXPECT_EQ(Session.Messages.EditLine->MaxPixelWidth, 200);
}

// ---- The edit line. ----

// One step of a sequence: a key number, or with key 0 a typed character.
struct Step {
    int key;
    WCHAR ch;
};

// Input takes the key by reference and may clear it, so each step passes a copy and the sequences
// stay as written. The answers are collected one for each step.
std::vector<int> Feed(std::vector<Step> const& steps) {
    std::vector<int> results;
    for (Step const& s : steps) {
        int key = s.key;
        results.push_back(Session.Messages.Input(key, s.ch));
    }
    return results;
}

// Each character goes with key 0, the way Input tells typing from a key press.
std::vector<Step> Typed(char16_t const* text) {
    std::vector<Step> steps;
    for (; *text != 0; ++text) steps.push_back({0, *text});
    return steps;
}

struct EditLine : MessageList {
    // The base part comes first because it builds the rules and the empty list. The keyboard is
    // then a queue of the test's own, with nothing in it.
    void SetUp() override {
        MessageList::SetUp();
        keyboard = new BKKeyboardClass;
        saved_keyboard = Keyboard;
        Keyboard = keyboard;
    }
    // Undone in reverse order: the global lets go of the queue before it is deleted, and the base
    // part comes last.
    void TearDown() override {
        Keyboard = saved_keyboard;
        delete keyboard;
        MessageList::TearDown();
    }
    BKKeyboardClass* keyboard = nullptr;
    BKKeyboardClass* saved_keyboard = nullptr;
};

TEST_F(EditLine, KeySequencesGiveTheirResults) {
    // The results as the cases show them: 0 for nothing changed, 1 for a character typed, 2 for a
    // deletion or a line closed without a message, 3 for a text to send.
    struct Case {
        char const* what;
        WCHAR const* prefix;
        std::vector<Step> steps;
        std::vector<int> results;
        bool open;
        std::u16string typed;
    };
    // The first list is taken by value, so the steps are appended to a copy.
    auto cat = [](std::vector<Step> a, std::vector<Step> const& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Enter adds a space to the text it hands over, so "ab" is sent as "ab ". Backspace works as a
    // character, 8 with key 0, and not as a key, and it stops at the end of the prefix.
    std::vector<Case> const cases = {
        {"enter on an empty line", u"To:", {{13, 0}}, {2}, false, u""},
        {"typed then enter", u"To:", cat(Typed(u"ab"), {{13, 0}}), {1, 1, 3}, false, u"ab "},
        {"the backspace key deletes nothing", u"To:", cat(Typed(u"ab"), {{8, 0}}), {1, 1, 0}, true, u"ab"},
        {"the backspace character deletes", u"To:", cat(Typed(u"ab"), {{0, 8}}), {1, 1, 2}, true, u"a"},
        {"never into the prefix", u"To:", cat(Typed(u"a"), {{0, 8}, {0, 8}}), {1, 2, 0}, true, u""},
        {"escape", u"To:", cat(Typed(u"ab"), {{27, 0}}), {1, 1, 2}, false, u"ab"},
        {"a right click", u"To:", {{KN_RMOUSE, 0}}, {2}, false, u""},
        {"a left click", u"To:", {{KN_LMOUSE, 0}}, {0}, true, u""},
        {"no key", u"To:", {{0, 0}}, {0}, true, u""},
        {"a control character", u"To:", {{0, 7}}, {0}, true, u""},
        {"a key without a character is swallowed",
         u"To:",
         {{'A', 0}, {'A' | KN_RLSE_BIT, 0}},
         {0, 0},
         true,
         u""},
    };
    for (Case const& c : cases) {
        Lay_Out(4000);
        ASSERT_NE(Session.Messages.Add_Edit(3, 0x46, c.prefix, 0, -1), nullptr);
        EXPECT_EQ(Feed(c.steps), c.results) << c.what;
        EXPECT_EQ(Session.Messages.IsEdit, c.open) << c.what;
        // The flag and the label must agree: a closed line has no label, an open one has.
        EXPECT_EQ(Session.Messages.EditLine != nullptr, c.open) << c.what;
        // Closing leaves the buffer alone, so the caller can still read the text after a 3.
        // Get_Edit_Buf begins behind the prefix, while EditBuf holds both.
        EXPECT_EQ(Text(Session.Messages.Get_Edit_Buf()), c.typed) << c.what;
        EXPECT_EQ(Text(Session.Messages.EditBuf), u"To:" + c.typed) << c.what;
    }
}

TEST_F(EditLine, KeysAreSwallowedOnlyWhileTheLineIsOpen) {
    Lay_Out(4000);
    int key = 'A';
    EXPECT_EQ(Session.Messages.Input(key), 0);
    // With no line open the key is left as it was, so the game's other key handling can still use
    // it.
    EXPECT_EQ(key, 'A');
    key = KN_RMOUSE;
    EXPECT_EQ(Session.Messages.Input(key), 0);
    key = 0;
    EXPECT_EQ(Session.Messages.Input(key, u'a'), 0);
    Session.Messages.Add_Edit(3, 0x46, nullptr, 0, -1);
    key = 'A';
    EXPECT_EQ(Session.Messages.Input(key), 0);
    // With the line open the same answer of 0 comes with a cleared key, or a letter typed in chat
    // would also act as a game command.
    EXPECT_EQ(key, 0);
    key = 13;
    // A character given along with a key takes precedence: the 13 does not close the line here,
    // which is why the Add_Edit below still finds it open.
    Session.Messages.Input(key, u'x');
    EXPECT_EQ(key, 0);
    // A second open only gives the focus back.
    GadgetClass::Focused = nullptr;
    EXPECT_EQ(Session.Messages.Add_Edit(3, 0x46, nullptr, 0, -1), nullptr);
    EXPECT_TRUE(Session.Messages.Has_Edit_Focus());
}

TEST_F(EditLine, TypingStopsAtTheCharacterCountOrTheWidth) {
    // Five characters at most: four are typed.
    Lay_Out(4000, 0, 14, 5);
    Session.Messages.Add_Edit(3, 0x46, u"To:", 0, -1);
    // The prefix does not count against the limit: "To:abcd" is seven characters long in a line of
    // five.
    EXPECT_EQ(Feed(Typed(u"abcdef")), (std::vector<int>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(Text(Session.Messages.Get_Edit_Buf()), u"abcd");
    // Enter still finds no room for the space.
    EXPECT_EQ(Feed({{13, 0}}), std::vector<int>{3});
    // The text is still handed over, just without the trailing space.
    EXPECT_EQ(Text(Session.Messages.Get_Edit_Buf()), u"abcd");

    // A line 40 wide takes texts below 30 pixels: nine letters of 3.
    Lay_Out(48);
    Session.Messages.Add_Edit(3, 0x46, nullptr, 0, -1);
    // Nine letters measure 27 pixels and are taken; the tenth would reach 30 and is refused with a
    // 0.
    std::vector<int> expected(9, 1);
    expected.push_back(0);
    EXPECT_EQ(Feed(Typed(u"aaaaaaaaaa")), expected);
    EXPECT_EQ(Text(Session.Messages.Get_Edit_Buf()), u"aaaaaaaaa");
}

TEST_F(EditLine, AFullLineSendsItsFrontUpToTheLastSpaceAndTypingGoesOn) {
    // The same 30 pixel bound, but with overflow on and a cut allowed between 3 and 20 characters.
    Lay_Out(48, 0, 14, 112, true, 3, 20);
    Session.Messages.Add_Edit(3, 0x46, nullptr, 0, -1);
    EXPECT_EQ(Feed(Typed(u"ab cd efg")), std::vector<int>(9, 1));
    // The h would bring the text to 30 pixels. The line is cut behind the last space in range,
    // after six characters, and the h is added to what is left. The 4 tells the caller that
    // OverflowBuf holds a text to send.
    EXPECT_EQ(Feed(Typed(u"h")), std::vector<int>{4});
    EXPECT_EQ(Text(Session.Messages.OverflowBuf), u"ab cd ");
    EXPECT_EQ(Text(Session.Messages.Get_Edit_Buf()), u"efgh");
    // The cursor has to follow the shortened text, or the next letter would land behind its end.
    EXPECT_EQ(Session.Messages.EditCursor, 4);
    EXPECT_TRUE(Session.Messages.IsEdit);
    // An ordinary 1 again: the cut is over, and the line has room once more.
    EXPECT_EQ(Feed(Typed(u"i")), std::vector<int>{1});
    EXPECT_EQ(Text(Session.Messages.Get_Edit_Buf()), u"efghi");
}

TEST_F(EditLine, AButtonTakesTheFocusAndTypingTakesItBack) {
    Lay_Out(4000);
    ControlClass button(5, 0, 0, 10, 10, INPUT_LEFT_PRESS);
    Session.Messages.Add_Edit(3, 0x46, nullptr, u'_', -1);
    // The list's lines sit in no gadget chain: a label takes no input.
    Add(u"abc");
    // A label with input flags could take clicks or keys meant for the game beneath the chat.
    EXPECT_EQ(Labels().front()->Flags, 0u);
    EXPECT_TRUE(Session.Messages.Has_Edit_Focus());
    button.Set_Focus();
    EXPECT_FALSE(Session.Messages.Has_Edit_Focus());
    // The typed letter is not lost to the button: it is entered and brings the focus back in one
    // step.
    EXPECT_EQ(Feed(Typed(u"a")), std::vector<int>{1});
    EXPECT_TRUE(Session.Messages.Has_Edit_Focus());
    button.Set_Focus();
    // The other way back, without typing anything.
    Session.Messages.Set_Edit_Focus();
    EXPECT_TRUE(Session.Messages.Has_Edit_Focus());
    Session.Messages.Set_Edit_Color(9);
    EXPECT_EQ(Session.Messages.EditLine->ColorIndex, 9);
    // A new colour must leave the style alone: 0x46 as asked for, plus the 0x8000 that the list
    // adds.
    EXPECT_EQ(Session.Messages.EditLine->TextFlags, 0x8046u);
    EXPECT_EQ(Session.Messages.CursorGlyph, u'_');
    Session.Messages.Remove_Edit();
    // The focus must be cleared along with the line, or it would go on pointing at a gadget that
    // is no longer there.
    EXPECT_EQ(GadgetClass::Focused, nullptr);
}

// Works on two buffers alone, so it needs neither the list nor a font.
TEST(TrimMessage, CutsAtAWordBoundaryBackwardOrForward) {
    struct Case {
        char16_t const* text;
        int from;
        int to;
        bool backward;
        int cut;
        char16_t const* front;
        char16_t const* rest;
    };
    // A cut stands behind a space or tab. Backward takes the last one in range, forward the first
    // one after the start: in "hello world foo" from 3 to 20 that is 12 or 6. An end of 8 leaves
    // out the second space, so backward gives 6 too. Without a break the text is cut at the start
    // of the range, 3. A start of 0 cuts nothing, and a start or end past the text is held to its
    // length.
    for (Case const& c : {
             Case{u"hello world foo", 3, 20, true, 12, u"hello world ", u"foo"},
             Case{u"hello world foo", 3, 20, false, 6, u"hello ", u"world foo"},
             Case{u"hello world foo", 3, 8, true, 6, u"hello ", u"world foo"},
             Case{u"abcdefgh", 3, 6, true, 3, u"abc", u"defgh"},
             Case{u"abcdefgh", 3, 6, false, 3, u"abc", u"defgh"},
             Case{u"ab\tcd", 1, 5, true, 3, u"ab\t", u"cd"},
             Case{u"ab cd", 1, 99, true, 3, u"ab ", u"cd"},
             Case{u"ab cd", 0, 5, true, 0, u"", u"ab cd"},
             Case{u"ab cd", 0, 5, false, 0, u"", u"ab cd"},
             Case{u"abc", 5, 10, true, 3, u"abc", u""},
         }) {
        WCHAR text[32];
        // The copy writes no terminator, so the next line has to.
        std::u16string(c.text).copy(text, 31);
        text[std::u16string(c.text).size()] = 0;
        // Begins with a letter, so the cases that cut nothing also show that an empty front is
        // really written.
        WCHAR front[32] = {u'x', 0};
        EXPECT_EQ(MessageListClass::Trim_Message(front, text, c.from, c.to, c.backward), c.cut)
            << Text(c.text).size();
        EXPECT_EQ(Text(front), c.front);
        EXPECT_EQ(Text(text), c.rest);
    }
}

TEST_F(MessageList, AppendingDropsTheOldestWordsOfAFullLine) {
    // Appending needs the overflow option, the last argument here; the end of this test shows the
    // refusal without it.
    Lay_Out(4000, 0, 14, 112, true);
    Add(u"aaaa bbbb cccc dddd", 3, true, -1, u"Ann");
    Add(u"other", 4, true, -1, u"Bob");
    // Name and id must both fit the same line. Id 9 belongs to nobody, and id 3 is Ann's, not
    // Bob's.
    EXPECT_FALSE(Session.Messages.Concat_Message(u"Ann", 9, u" eeee", 100));
    EXPECT_FALSE(Session.Messages.Concat_Message(u"Bob", 3, u" eeee", 100));
    // "Ann:" 12, the old text 57 and the new 15 pixels: a line 60 wide takes 10 characters off.
    Session.Messages.Set_Width(68);
    // The line would measure 84 pixels, 24 too many, which is eight letters. Eight falls inside
    // "bbbb", so the cut moves on behind the next space, to ten.
    EXPECT_TRUE(Session.Messages.Concat_Message(u"Ann", 3, u" eeee", 100));
    EXPECT_EQ(Text(Session.Messages.Get_Message(3)), u"Ann:cccc dddd eeee");
    // The append also renews the end time: 1000 + 100, although the line was added without one.
    EXPECT_EQ(Session.Messages.Get_Label(3)->UserValue1, 1100);
    // Too many characters: the surplus, up to the next word's end, goes.
    Lay_Out(4000, 0, 14, 20, true);
    Add(u"aaaa bbbb cccc", 3, true, -1, u"Ann");
    EXPECT_TRUE(Session.Messages.Concat_Message(u"Ann", 3, u"dd eeee", -1));
    // The new text is joined on as it is, with no space put between: "cccc" and "dd" become one
    // word. The name stays in front, and the five characters "aaaa " go, which leaves 20.
    EXPECT_EQ(Text(Session.Messages.Get_Message(3)), u"Ann:bbbb ccccdd eeee");
    EXPECT_EQ(Session.Messages.Get_Label(3)->UserValue1, 0);
    // Without overflow nothing is appended.
    Lay_Out(4000);
    Add(u"abc", 3, true, -1, u"Ann");
    EXPECT_FALSE(Session.Messages.Concat_Message(u"Ann", 3, u"d", -1));
}

// ---- The chat keys of a network game, through the frame's key handler. ----

struct Chat : EditLine {
    // A network game with a player name, because the name goes in front of the sent text and the
    // chat keys are tried here as a LAN game would use them.
    void SetUp() override {
        EditLine::SetUp();
        std::strcpy(Session.Handle, "Ada");
        Session.Type = GAME_IPX;
        ChatTarget = 0;
    }
    // These are globals that outlive the test, so the name, target and sending flag are cleared
    // before the list and rules go.
    void TearDown() override {
        Session.Handle[0] = 0;
        ChatTarget = 0;
        Session.MessageSending = false;
        EditLine::TearDown();
    }
};

TEST_F(Chat, TheChatKeysOpenTheLineWithTheFromPrompt) {
    // Each of the three keys has to open the line by itself, so it is closed again at the end of
    // each pass.
    for (int key : {int(VK_BACK), 0xDC, int(VK_RETURN)}) {
        Lay_Out(640);
        int pressed = key;
        Message_Input(pressed);
        // The key that opened the line is used up, or the same Return would go on to be handled as
        // a key of the open line.
        EXPECT_EQ(pressed, 0);
        ASSERT_TRUE(Session.Messages.IsEdit) << key;
        ASSERT_NE(Session.Messages.EditLine, nullptr);
        EXPECT_EQ(Text(Session.Messages.Get_Edit_Buf()), u"");
        // The buffer holds the prompt and nothing else. Comparing lengths keeps the test free of
        // the prompt's wording, which is a text of the game.
        EXPECT_EQ(Text(Session.Messages.EditBuf).size(), size_t(Session.Messages.EditStart));
        EXPECT_EQ(Session.Messages.EditLine->MaxPixelWidth, 632);
        EXPECT_TRUE(Session.MessageSending);
        Session.Messages.Remove_Edit();
    }
}

TEST_F(Chat, TheSentTextIsTheTypedText) {
    Lay_Out(640);
    int key = VK_RETURN;
    Message_Input(key);
    ASSERT_TRUE(Session.Messages.IsEdit);
    // The letters go straight to the list with key 0, and the two Returns go through the frame's
    // handler. That handler is what turns the 3 of the second Return into a sent message.
    for (char16_t c : std::u16string(u"hi")) {
        // A new variable for each letter, as Input writes to the key it is given.
        int none = 0;
        EXPECT_EQ(Session.Messages.Input(none, c), 1);
    }
    key = VK_RETURN;
    Message_Input(key);
    EXPECT_FALSE(Session.Messages.IsEdit);
    // What is kept is the typed text with the space that Enter adds, without the prompt.
    EXPECT_EQ(Text(Session.LastMessage), u"hi ");
    // The sender sees the message in the own list too, under the own name and with the colour
    // index as its id.
    EXPECT_EQ(Text(Session.Messages.Get_Message(Session.ColorIdx)), u"Ada:hi ");
}

TEST_F(Chat, ASelectedBeaconGivesTheWideLine) {
    HouseClass* const house = new HouseClass(nullptr);
    // The selected beacon is looked up among those of the current player, so there has to be one.
    PlayerPtr = house;
    BeaconClass* const beacon = new BeaconClass;
    beacon->Flags = BeaconClass::FLAG_SELECTED;
    // Entered by hand in the first slot of this house, with the count to match, since nothing is
    // placed on a map here.
    BeaconManager.Beacons[house->ID][0] = beacon;
    BeaconManager.BeaconCount = 1;
    Lay_Out(640);
    int key = VK_RETURN;
    Message_Input(key);
    ASSERT_NE(Session.Messages.EditLine, nullptr);
    // A beacon's text is not held to the list's 632 pixels: the line gets a fixed 10000.
    EXPECT_EQ(Session.Messages.EditLine->MaxPixelWidth, 10000);
    EXPECT_TRUE(Session.Messages.IsBeaconEdit);
    // The line is closed first, then the flag, the beacons and the player pointer are cleared, and
    // the house is deleted last, when no global points at it any more. The flag is reset by hand
    // because the message list lives on into the next test.
    Session.Messages.Remove_Edit();
    Session.Messages.IsBeaconEdit = false;
    BeaconManager.Reset();
    PlayerPtr = nullptr;
    delete house;
}

} // namespace msglist_test
