// The game-styled dialogs on the dialog stack: opening and closing in and out of order, the modal
// loop's passes per kind of game, the strip's slides recorded piece by piece at the drawing seam,
// the default procedure, the message box and its helpers, and dialogs run by a controller.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "game/mainloop.h"
#include "input/keyboard.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/fixtures/game_sound.h"

// The game's frame, the frame flag and the background service, counted; a case says what a frame
// answers.
namespace dialogs_fake {
// While this is false the three wrappers below pass straight through to the real functions, so
// code that runs outside a case of this suite behaves as usual.
bool Active = false;
int Frames = 0;
int Services = 0;
bool Running = false;
// Left empty, a frame answers false and the game goes on; an answer of true means that the game
// has ended.
std::function<bool()> Frame;
std::function<void()> Service;
} // namespace dialogs_fake

extern "C" {
// The linker's wrap option sends calls of a symbol to __wrap_ plus its name and keeps the original
// under __real_. The names here hold the mangled C++ symbols, so they need C linkage: a second
// mangling would leave the linker nothing to match.
bool __real__Z9Main_Loopv();
bool __real__Z14Main_Loop_Flagv();
void __real__Z9Call_Backv();
bool __wrap__Z9Main_Loopv() {
    if (!dialogs_fake::Active) return __real__Z9Main_Loopv();
    // The count goes up before the callback runs, so a callback sees the number of its own call: 1
    // in the first frame, 3 in the third.
    ++dialogs_fake::Frames;
    return dialogs_fake::Frame ? dialogs_fake::Frame() : false;
}
bool __wrap__Z14Main_Loop_Flagv() {
    if (!dialogs_fake::Active) return __real__Z14Main_Loop_Flagv();
    return dialogs_fake::Running;
}
void __wrap__Z9Call_Backv() {
    if (!dialogs_fake::Active) return __real__Z9Call_Backv();
    // Counted first, as with the frames, so that a Service callback can act on, say, exactly the
    // third call.
    ++dialogs_fake::Services;
    if (dialogs_fake::Service) dialogs_fake::Service();
}
}

namespace dialogs_test {

using dialog_world::Templates;
using namespace OwnerDraw;

constexpr uint16_t BUTTON = 0x80;
constexpr uint16_t STATIC = 0x82;
constexpr uint16_t LISTBOX = 0x83;
constexpr uint16_t COMBOBOX = 0x85;
constexpr UINT CB_DELETE_ITEM = 324;
constexpr UINT CB_COUNT = 326;
constexpr UINT LB_COUNT = 395;

tv2test::TemplateItem Item(uint16_t kind, uint32_t id, uint32_t style = 0x50000000) {
    tv2test::TemplateItem item;
    item.class_field.ordinal = kind;
    item.id = id;
    item.style = style;
    // The row comes from the id's remainder by 16, so y runs from 0 to 180 and stays inside the
    // 200 units of Template. Id 1038 has remainder 14 and sits at 168; ids with equal remainders,
    // such as 1456 and 1472, share a row.
    item.y = int16_t(12 * (id % 16));
    return item;
}

std::vector<uint8_t> Template(std::vector<tv2test::TemplateItem> items = {}) {
    tv2test::TemplateLayout layout;
    layout.style = 0x40;
    layout.cx = 200;
    layout.cy = 200;
    layout.items = std::move(items);
    return tv2test::write_template(layout);
}

// What the cases' procedures saw.
struct Seen {
    // Stays -1 when Plain_Proc never records a WM_INITDIALOG, which a real count cannot be
    // mistaken for.
    int count_at_init = -1;
    HWND current_at_init = nullptr;
    std::vector<UINT> messages;
    // A value other than 0 is stored as the dialog's result as soon as it is shown; 0 leaves the
    // dialog open.
    intptr_t result_on_show = 0;
    bool use_default = false;
    // The dialog told it is set up (1175), and the stack's current dialog then.
    HWND told = nullptr;
    HWND current_when_told = nullptr;
};
// A dialog procedure is a plain function with no object of its own, so it reports through this
// global. SetUp clears it, and cases that open several dialogs clear it again between them.
Seen seen;

INT_PTR CALLBACK Plain_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Recorded ahead of the default procedure, so Count also includes the messages that procedure
    // handles and ends.
    seen.messages.push_back(message);
    if (seen.use_default) {
        // A handled message stops here, so with use_default the fields below are filled only for
        // messages that the default procedure answers with 0. The cases on ODM_INITCONTROL and on
        // results set while shown depend on that.
        if (INT_PTR const handled = Default_Dialog_Proc(dialog, message, wparam, lparam)) return handled;
    }
    if (message == WM_INITDIALOG) {
        // The sample is taken inside WM_INITDIALOG, while Begin_Dialog is still at work, because
        // afterwards the stack no longer shows the order of its steps.
        seen.count_at_init = DialogStackCount;
        seen.current_at_init = CurrentDialog;
        return TRUE;
    }
    if (message == ODM_INITCONTROL) {
        seen.told = dialog;
        seen.current_when_told = CurrentDialog;
    }
    // WM_SHOWWINDOW also arrives when a window is hidden, with wparam 0; only the showing may set
    // the result.
    if (message == WM_SHOWWINDOW && wparam != 0 && seen.result_on_show != 0)
        tv2port_set_dialog_user(dialog, seen.result_on_show);
    return 0;
}

// The message passes a dialog's own loop ran: showing it and closing it each empty the keyboard,
// which pumps twice.
int Passes(int loops_before) {
    // The 4 is two pumps for showing and two for closing: a counter that goes from 10 to 17 means
    // 3 passes. The figure only holds when one dialog was shown and closed in between.
    return MessageLoopCount - loops_before - 4;
}

int Count(UINT message) {
    return int(std::count(seen.messages.begin(), seen.messages.end(), message));
}

class Dialogs : public dialog_world::DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        seen = Seen{};
        // Numbers absent from this list, such as 555 and 999, have no template here and stand for
        // dialogs that cannot be opened. A case that needs controls replaces an entry before it
        // opens the dialog.
        for (int id : {100, 101, 102, 103, 148, 240, 3014}) Templates()[id] = Template();
        saved_type = Session.Type;
        Session.Type = GAME_NORMAL;
        Session.Session_Busy = 0;
        BlockingDialogDepth = 0;
        Session.InGame = 0;
        ReadyToQuit = 0;
        // From here to TearDown no dialog loop can reach the real game frame or background
        // service.
        dialogs_fake::Active = true;
        dialogs_fake::Frames = dialogs_fake::Services = 0;
        dialogs_fake::Running = false;
        dialogs_fake::Frame = nullptr;
        dialogs_fake::Service = nullptr;
        saved_keyboard = Keyboard;
        // The game's keyboard pointer is aimed at the fixture's own object, so a case can read
        // which keys were put in the buffer. TearDown must restore it, as the object dies with the
        // fixture.
        Keyboard = &keyboard;
        // Slides pause between frames through this pointer; an empty function makes them run
        // without real waiting.
        Slide_Pause = [](DWORD) {};
    }
    void TearDown() override {
        while (DialogStackCount > 0) End_Dialog(DialogStack[DialogStackCount - 1].Window);
        // The fakes are switched off only after the remaining dialogs are closed, because closing
        // a dialog pumps messages and may call them.
        dialogs_fake::Active = false;
        dialogs_fake::Frame = nullptr;
        dialogs_fake::Service = nullptr;
        Keyboard = saved_keyboard;
        Session.Type = saved_type;
        Session.Session_Busy = 0;
        BlockingDialogDepth = 0;
        Session.InGame = 0;
        Slide_Piece_Seam = nullptr;
        // The clock and the pause return to the system's functions here, so a case may replace
        // either without restoring it.
        Dialog_Clock = GetTickCount;
        Slide_Pause = Sleep;
        DialogWorld::TearDown();
    }
    BKKeyboardClass keyboard;
    BKKeyboardClass* saved_keyboard = nullptr;
    GameType saved_type = GAME_NORMAL;
};

// The stack.

TEST_F(Dialogs, AMissingTemplateOpensNothing) {
    // No template has this number. Both ways of opening must report it, with null and with 0, and
    // leave no entry on the stack.
    EXPECT_EQ(Begin_Dialog(555, Plain_Proc, 0), nullptr);
    EXPECT_EQ(Dialog_Box(555, Plain_Proc, false), 0);
    EXPECT_EQ(DialogStackCount, 0);
    EXPECT_EQ(CurrentDialog, nullptr);
}

TEST_F(Dialogs, TheNewDialogIsCountedBeforeItBecomesCurrent) {
    HWND const first = Begin_Dialog(100, Plain_Proc, 0);
    ASSERT_NE(first, nullptr);
    HWND const second = Begin_Dialog(101, Plain_Proc, 0);
    ASSERT_NE(second, nullptr);
    // While the second dialog handles WM_INITDIALOG the count is already 2 but CurrentDialog is
    // still the first. A procedure that reads CurrentDialog at that moment gets the dialog beneath
    // its own.
    EXPECT_EQ(seen.count_at_init, 2);
    EXPECT_EQ(seen.current_at_init, first);
    EXPECT_EQ(CurrentDialog, second);
    EXPECT_EQ(CurrentDialogResource, 101);
}

TEST_F(Dialogs, ClosingOutOfOrderKeepsTheTopCurrent) {
    HWND const a = Begin_Dialog(100, Plain_Proc, 0);
    HWND const b = Begin_Dialog(101, Plain_Proc, 0);
    HWND const c = Begin_Dialog(102, Plain_Proc, 0);
    // The middle entry goes: c moves from slot 2 down to slot 1 with its resource number, slot 2
    // is cleared, and c stays current and takes the focus.
    End_Dialog(b);
    EXPECT_EQ(tv2port::window_of(b), nullptr);
    ASSERT_EQ(DialogStackCount, 2);
    EXPECT_EQ(DialogStack[0].Window, a);
    EXPECT_EQ(DialogStack[1].Window, c);
    EXPECT_EQ(DialogStack[1].ResourceID, 102);
    EXPECT_EQ(DialogStack[2].Window, nullptr);
    EXPECT_EQ(CurrentDialog, c);
    EXPECT_EQ(CurrentDialogResource, 102);
    EXPECT_EQ(GetFocus(), c);
    End_Dialog(c);
    End_Dialog(a);
    EXPECT_EQ(DialogStackCount, 0);
    EXPECT_EQ(CurrentDialog, nullptr);
    EXPECT_EQ(CurrentDialogResource, 0);
    // With the stack empty the focus goes back to the main window.
    EXPECT_EQ(GetFocus(), MainWindow);
}

// With the dialog log on, every dialog the stack holds says when it opens and closes, by its
// template, in and out of order; a window off the stack and a refused template say nothing.
TEST_F(Dialogs, TheDialogLogNamesEachTemplateOpenedAndClosed) {
    setenv("TV2_NATIVE_DIALOG_LOG", "1", 1);
    ::testing::internal::CaptureStderr();
    HWND const a = Begin_Dialog(100, Plain_Proc, 0);
    HWND const b = Begin_Dialog(101, Plain_Proc, 0);
    EXPECT_EQ(Begin_Dialog(999, Plain_Proc, 0), nullptr);
    // Created directly and not through Begin_Dialog, so the stack never holds this window and its
    // closing must not be logged.
    HWND const stray = CreateDialogIndirectParamA(ProgramInstance,
                                                  reinterpret_cast<LPCDLGTEMPLATEA>(Templates()[102].data()),
                                                  MainWindow, Plain_Proc, 0);
    End_Dialog(stray);
    End_Dialog(a);
    End_Dialog(b);
    std::string const log = ::testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_DIALOG_LOG");
    std::string lines;
    // Other output may share stderr, so only the lines with this prefix are picked out. Each piece
    // runs up to and including its newline, which the + 1 adds.
    for (size_t at = log.find("dialogs: #"); at != std::string::npos; at = log.find("dialogs: #", at + 1))
        lines += log.substr(at, log.find('\n', at) - at + 1);
    EXPECT_EQ(lines,
              "dialogs: #100 opened\ndialogs: #101 opened\ndialogs: #100 closed\ndialogs: #101 closed\n");
    ::testing::internal::CaptureStderr();
    // The variable was unset within the same process, so this also shows that the setting is not
    // fixed at its first reading.
    End_Dialog(Begin_Dialog(100, Plain_Proc, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("dialogs: #"), std::string::npos)
        << "the log is off";
}

TEST_F(Dialogs, EndingAWindowOffTheStackOnlyDestroysIt) {
    HWND const a = Begin_Dialog(100, Plain_Proc, 0);
    HWND const stray = CreateDialogIndirectParamA(ProgramInstance,
                                                  reinterpret_cast<LPCDLGTEMPLATEA>(Templates()[101].data()),
                                                  MainWindow, Plain_Proc, 0);
    ASSERT_NE(stray, nullptr);
    // The stray holds the focus when it is ended, and still neither the count nor the current
    // dialog may change.
    SetFocus(stray);
    End_Dialog(stray);
    EXPECT_EQ(tv2port::window_of(stray), nullptr);
    EXPECT_EQ(DialogStackCount, 1);
    EXPECT_EQ(CurrentDialog, a);
    EXPECT_EQ(CurrentDialogResource, 100);
}

TEST_F(Dialogs, ASixtyFifthDialogIsRefused) {
    // The templates repeat in the order 100, 101, 102, 103; the stack accepts the same number more
    // than once.
    for (int i = 0; i < DIALOG_STACK_SIZE; ++i) ASSERT_NE(Begin_Dialog(100 + i % 4, Plain_Proc, 0), nullptr);
    HWND const top = CurrentDialog;
    // Cleared so that the last check counts only what the two refused attempts sent, not the
    // earlier openings.
    seen.messages.clear();
    EXPECT_EQ(Begin_Dialog(101, Plain_Proc, 0), nullptr);
    EXPECT_EQ(Dialog_Box(101, Plain_Proc, false), 0);
    EXPECT_EQ(DialogStackCount, DIALOG_STACK_SIZE);
    EXPECT_EQ(CurrentDialog, top);
    EXPECT_EQ(Count(WM_INITDIALOG), 0) << "no window was made";
}

TEST_F(Dialogs, AKindIsKeptOnlyInAnExistingRecord) {
    HWND const plain = Begin_Dialog(100, Plain_Proc, 0);
    // The dialog has no record yet, so the kind is dropped: the call does not create a record, and
    // the window's id reads as 0.
    Set_Dialog_Kind(plain, 321);
    EXPECT_EQ(Find_Data(plain), nullptr);
    EXPECT_EQ(Dialog_ID_Of_Window(plain), 0);
    // This call creates the record even though it is given 0, after which the same Set_Dialog_Kind
    // call takes hold.
    Set_Paint_Disabled(plain, 0);
    Set_Dialog_Kind(plain, 321);
    EXPECT_EQ(Dialog_ID_Of_Window(plain), 321);
}

// The modal loop.

TEST_F(Dialogs, AResultSetWhileShownClosesBeforeTheFirstPass) {
    // Plain_Proc stores 9 while the dialog is being shown, so the loop must look at the result
    // before it pumps or serves anything.
    seen.result_on_show = 9;
    int const loops = MessageLoopCount;
    EXPECT_EQ(Dialog_Box(100, Plain_Proc, false), 9);
    EXPECT_EQ(Passes(loops), 0) << "no pass ran";
    EXPECT_EQ(dialogs_fake::Services, 0);
    EXPECT_EQ(DialogStackCount, 0);
}

// Whether its procedure prepares the dialog through the default procedure (whose preparation
// sends the dialog its set-up message) or not, the dialog hears it once, as the top of the stack.
TEST_F(Dialogs, ADialogIsToldOnceThatItIsSetUpWhenItIsOnTheStack) {
    for (bool const prepared : {true, false}) {
        seen = Seen{};
        seen.use_default = prepared;
        // The result set on showing ends Dialog_Box at once, so the message has to come during
        // opening and not from a later pass.
        seen.result_on_show = 3;
        EXPECT_EQ(Dialog_Box(100, Plain_Proc, false), 3) << prepared;
        EXPECT_EQ(Count(ODM_INITCONTROL), 1) << "Dialog_Box, prepared " << prepared;
        EXPECT_NE(seen.told, nullptr) << prepared;
        // The message must arrive after the dialog has become current; sent any earlier,
        // current_when_told would be the dialog beneath, or null here.
        EXPECT_EQ(seen.current_when_told, seen.told) << prepared;

        seen = Seen{};
        seen.use_default = prepared;
        HWND const dialog = Begin_Dialog(101, Plain_Proc, 0);
        ASSERT_NE(dialog, nullptr) << prepared;
        EXPECT_EQ(Count(ODM_INITCONTROL), 1) << "Begin_Dialog, prepared " << prepared;
        EXPECT_EQ(seen.told, dialog) << prepared;
        EXPECT_EQ(seen.current_when_told, dialog) << prepared;
        End_Dialog(dialog);
    }
}

TEST_F(Dialogs, OutOfANetworkGameEachPassGivesTheService) {
    struct Case {
        char const* what;
        GameType type;
        char busy;
        int prompts;
    } const cases[] = {
        {"single player", GAME_NORMAL, 0, 0},
        {"skirmish", GAME_SKIRMISH, 0, 0},
        {"lobby set-up", GAME_INTERNET, 1, 0},
        {"blocking prompt", GAME_IPX, 0, 1},
    };
    for (Case const& c : cases) {
        Session.Type = c.type;
        Session.Session_Busy = c.busy;
        BlockingDialogDepth = c.prompts;
        dialogs_fake::Services = dialogs_fake::Frames = 0;
        dialogs_fake::Running = false;
        int const loops = MessageLoopCount;
        // The third service call stores the result, so three services and three message passes
        // show that each pass gives the service exactly once and that the result ends the loop.
        dialogs_fake::Service = [] {
            if (dialogs_fake::Services == 3) tv2port_set_dialog_user(CurrentDialog, 4);
        };
        EXPECT_EQ(Dialog_Box(100, Plain_Proc, false), 4) << c.what;
        EXPECT_EQ(dialogs_fake::Services, 3) << c.what;
        EXPECT_EQ(dialogs_fake::Frames, 0) << c.what;
        EXPECT_EQ(Passes(loops), 3) << c.what << ": one message pass each";
    }
}

TEST_F(Dialogs, ANetworkGameRunsAFrameEachPassAndItsEndClosesTheDialog) {
    Session.Type = GAME_INTERNET;
    dialogs_fake::Frame = [] {
        // Frames 1 and 2 let the game go on. Frame 3 stores 6 and reports the end, and the dialog
        // must return 0, not 6.
        if (dialogs_fake::Frames < 3) return false;
        // The slot holds a value as the game ends: the end wins.
        tv2port_set_dialog_user(CurrentDialog, 6);
        return true;
    };
    EXPECT_EQ(Dialog_Box(100, Plain_Proc, false), 0);
    EXPECT_EQ(dialogs_fake::Frames, 3);
    EXPECT_EQ(dialogs_fake::Services, 0);
    EXPECT_EQ(DialogStackCount, 0);
}

TEST_F(Dialogs, UnderARunningMainLoopOnlyMessagesArePumped) {
    Session.Type = GAME_IPX;
    dialogs_fake::Running = true;
    Then([] {});
    // Neither a frame nor the service is called in this state, so the closing value has to come
    // from a queued step.
    Then([] { tv2port_set_dialog_user(CurrentDialog, 2); });
    EXPECT_EQ(Dialog_Box(100, Plain_Proc, false), 2);
    EXPECT_EQ(dialogs_fake::Frames, 0);
    EXPECT_EQ(dialogs_fake::Services, 0);
}

// Slides.

struct Recorded {
    // Pieces are kept in the order they are drawn; frames counts calls of the pause, which a slide
    // makes once for each of its frames.
    std::vector<SlidePiece> pieces;
    int frames = 0;
};
Recorded recorded;

void Record_Piece(SlidePiece const& piece) {
    recorded.pieces.push_back(piece);
}

// The frame a piece shows at each step (-1: not drawn).
std::vector<int> Frames_Of(SlidePieceKind kind, int slot, int steps) {
    // Every step starts as -1, and a piece recorded at or beyond the given number of steps is
    // ignored. If a piece is drawn twice in one step, the later drawing counts.
    std::vector<int> frames(size_t(steps), -1);
    for (SlidePiece const& p : recorded.pieces) {
        if (p.Kind == kind && p.Slot == slot && p.Step < steps) frames[size_t(p.Step)] = p.ShapeFrame;
    }
    return frames;
}

// The first step whose frame leaves the waiting one.
int Start_Of(SlidePieceKind kind, int slot, int steps, int waiting) {
    std::vector<int> const frames = Frames_Of(kind, slot, steps);
    for (int i = 0; i < steps; ++i) {
        // For the frames 1, 5, 6 and a waiting frame of 1 the answer is step 1. A step that was
        // not drawn holds -1 and so also differs from the waiting frame.
        if (frames[size_t(i)] != waiting) return i;
    }
    return -1;
}

class Slides : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        recorded = Recorded{};
        Slide_Piece_Seam = Record_Piece;
        // Set after the base SetUp, which installs an empty pause; in the other order the frames
        // would not be counted.
        Slide_Pause = [](DWORD) { ++recorded.frames; };
        saved_count = SlideButtonCount;
        saved_rect = SlideButtonRect;
        saved_bottom = Button_Strip_Bottom;
        // Slot n of the strip lies at Y 20 + 30 * n, so the checks on places below follow from
        // this rectangle.
        strip = TRect<int>{10, 20, 100, 30};
        SlideButtonRect = &strip;
        bottom = TRect<int>{10, 400, 100, 30};
        Button_Strip_Bottom = &bottom;
    }
    void TearDown() override {
        // The cases' dialogs close without their slide.
        for (int i = 0; i < DialogStackCount; ++i) {
            // The base TearDown ends each dialog, and this flag would otherwise let the closing
            // slide start. Dialogs that were never prepared have no record, hence the test.
            if (WinData* data = Find_Data(DialogStack[i].Window)) data->SlideEnabled = false;
        }
        SlideButtonCount = saved_count;
        // These globals point at members of the fixture, so they must be put back before the
        // object is gone.
        SlideButtonRect = saved_rect;
        Button_Strip_Bottom = saved_bottom;
        Dialogs::TearDown();
    }
    // Dialog 148 with `strip` strip buttons and, when asked, its back button, framed and shown.
    HWND Framed(int strip, bool back) {
        std::vector<tv2test::TemplateItem> items;
        // There are three ids, so the number of strip buttons asked for must lie between 0 and 3.
        int const strip_ids[] = {1038, 1684, 1820};
        for (int i = 0; i < strip; ++i) items.push_back(Item(BUTTON, uint32_t(strip_ids[i]), 0x5000000B));
        if (back) items.push_back(Item(BUTTON, 1670, 0x5000000B));
        Templates()[148] = Template(items);
        HWND const dialog = Begin_Dialog(148, Plain_Proc, 0);
        EXPECT_NE(dialog, nullptr);
        // Preparation creates the record that Set_Dialog_Kind and the lines after it rely on.
        PrepareDialogChildControls(dialog, 0);
        Set_Dialog_Kind(dialog, 148);
        WinData* data = Find_Data(dialog);
        // An ArtKind of 1, the slide flag and a visible window are all set here because the cases
        // on sliding need them; one of those cases takes them away again.
        data->ArtKind = 1;
        data->SlideEnabled = true;
        ShowWindow(dialog, SW_SHOWNORMAL);
        return dialog;
    }
    int saved_count = 0;
    TRect<int>* saved_rect = nullptr;
    TRect<int> strip{};
    TRect<int>* saved_bottom = nullptr;
    TRect<int> bottom{};
};

TEST_F(Slides, AnEmptyStripStillTakesNineFramesAndSaysSo) {
    SlideButtonCount = 0;
    HWND const dialog = Framed(0, false);
    for (bool opening : {true, false}) {
        recorded = Recorded{};
        seen.messages.clear();
        Slide_Dialog(dialog, opening);
        // A slide takes nine frames more than it has slots: 0 slots give 9, 2 give 11, 7 give 16
        // and 8 give 17.
        EXPECT_EQ(recorded.frames, 9) << opening;
        EXPECT_TRUE(recorded.pieces.empty()) << opening;
        // The message that a slide is done is sent even when nothing was drawn, and only the one
        // for its own direction.
        EXPECT_EQ(Count(ODM_SLIDEINDONE), opening ? 1 : 0);
        EXPECT_EQ(Count(ODM_SLIDEOUTDONE), opening ? 0 : 1);
    }
}

TEST_F(Slides, SevenSlotsThreeButtonsAndTheBackButtonStartInTurn) {
    SlideButtonCount = 7;
    HWND const dialog = Framed(3, true);
    Slide_Dialog(dialog, false);
    EXPECT_EQ(recorded.frames, 16);
    // Slot j leaves its waiting frame at step j + 1, whichever kind of piece it holds. Buttons
    // wait at frame 1 and empty slots at frame 0, and the back button in the last slot, 6, follows
    // at step 7.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(Start_Of(SLIDE_STRIP, j, 16, 1), j + 1) << "button " << j;
    for (int j = 3; j < 6; ++j) EXPECT_EQ(Start_Of(SLIDE_EMPTY, j, 16, 0), j + 1) << "empty slot " << j;
    EXPECT_EQ(Start_Of(SLIDE_BACK, 6, 16, 1), 7);
    // A button closes through 5..10 from its start and stays closed.
    EXPECT_EQ(Frames_Of(SLIDE_STRIP, 0, 16),
              (std::vector<int>{1, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
    // Opening, an empty slot opens through 16..11 to 0.
    recorded = Recorded{};
    Slide_Dialog(dialog, true);
    // Slot 3 starts at step 4: it waits closed at frame 10 for steps 0 to 3, runs from 16 down to
    // 11 over steps 4 to 9, and rests at 0 from step 10.
    EXPECT_EQ(Frames_Of(SLIDE_EMPTY, 3, 16),
              (std::vector<int>{10, 10, 10, 10, 16, 15, 14, 13, 12, 11, 0, 0, 0, 0, 0, 0}));
    for (SlidePiece const& p : recorded.pieces) {
        if (p.Kind == SLIDE_BACK) {
            // The back button is placed from the bottom rectangle, one button height above its Y:
            // 370. It does not follow the strip's slots.
            EXPECT_EQ(p.Where.Y, 400 - 30);
        } else if (p.Kind == SLIDE_STRIP || p.Kind == SLIDE_EMPTY) {
            EXPECT_EQ(p.Where.Y, 20 + 30 * p.Slot);
        }
    }
}

TEST_F(Slides, EightSlotsWithTheLobbyPieces) {
    SlideButtonCount = 8;
    HWND const dialog = Framed(2, false);
    WinData* data = Find_Data(dialog);
    // The marks are set by hand, so the case works the same in each edition whatever marks
    // preparation would give.
    data->LobbyArt = true;
    data->LobbyFrame = true;
    Slide_Dialog(dialog, false);
    EXPECT_EQ(recorded.frames, 17);
    int first_warning = -1;
    for (SlidePiece const& p : recorded.pieces) {
        if (p.Kind == SLIDE_WARNING && first_warning < 0) first_warning = p.Step;
    }
    EXPECT_EQ(first_warning, 11);
    for (int slot = 0; slot < 8; ++slot) {
        SlidePieceKind const kind = slot < 2 ? SLIDE_STRIP : SLIDE_EMPTY;
        // The last slot, 7, starts at step 8 and needs six steps to reach 10, so by step 16 the
        // whole strip is closed.
        EXPECT_EQ(Frames_Of(kind, slot, 17)[16], 10) << "slot " << slot;
    }
    std::vector<int> const mp = Frames_Of(SLIDE_MP_BUTTON, 0, 17);
    EXPECT_EQ(mp[16], 6);
    // With the multiplayer piece the strip starts a slot lower.
    for (SlidePiece const& p : recorded.pieces) {
        if (p.Kind == SLIDE_STRIP) {
            // The first strip button is at Y 50 here, where it is at 20 without the multiplayer
            // piece.
            EXPECT_EQ(p.Where.Y, 20 + 30 + 30 * p.Slot);
        }
    }
}

TEST_F(Slides, MoreButtonsThanSlotsDrawOnlyThoseThatFit) {
    SlideButtonCount = 2;
    HWND const dialog = Framed(3, true);
    Slide_Dialog(dialog, true);
    EXPECT_EQ(recorded.frames, 11);
    // Of two slots the back button takes the last, slot 1, which leaves slot 0 for the first strip
    // button; the other two buttons are never drawn.
    EXPECT_EQ(Frames_Of(SLIDE_STRIP, 1, 11), std::vector<int>(11, -1))
        << "only one slot is left above the back slot";
    EXPECT_NE(Frames_Of(SLIDE_STRIP, 0, 11)[0], -1);
    EXPECT_NE(Frames_Of(SLIDE_BACK, 1, 11)[0], -1);
}

TEST_F(Slides, OnlyAShownFramedDialogOutOfAGameSlides) {
    SlideButtonCount = 7;
    HWND const dialog = Framed(3, true);
    // Each of the three conditions is broken alone and then restored, so every refusal has a
    // single cause: another ArtKind, a running game, a hidden window.
    Find_Data(dialog)->ArtKind = 2;
    EXPECT_FALSE(Play_Dialog_Move_In(dialog));
    EXPECT_FALSE(WS_Save_Dialog_Values(dialog));
    Find_Data(dialog)->ArtKind = 1;
    Session.InGame = 1;
    EXPECT_FALSE(Play_Dialog_Move_In(dialog));
    EXPECT_FALSE(WS_Save_Dialog_Values(dialog));
    Session.InGame = 0;
    ShowWindow(dialog, SW_HIDE);
    int const loops = MessageLoopCount;
    EXPECT_FALSE(WS_Save_Dialog_Values(dialog));
    EXPECT_EQ(MessageLoopCount, loops) << "no wait";
    EXPECT_TRUE(recorded.pieces.empty());
    EXPECT_EQ(recorded.frames, 0);
    EXPECT_FALSE(Find_Data(dialog)->SlidePending);
}

// Kept at namespace scope so that the clock below needs no capture and can stand in for a plain
// function.
DWORD fake_now = 0;

TEST_F(Slides, WithoutAPaintTheSlideOutWaitEndsAfterFiveSeconds) {
    SlideButtonCount = 7;
    HWND const dialog = Framed(3, true);
    fake_now = 0;
    Dialog_Clock = [] { return fake_now += 1000; };
    EXPECT_TRUE(WS_Save_Dialog_Values(dialog));
    // The start reads 1000 and the next five reads, 2000 to 6000, are at most 5000 ms later, so
    // the wait goes on. The seventh read, 7000, is 6000 ms later and ends it.
    EXPECT_EQ(fake_now, 7000u) << "the start, five reads within 5000 ms and the one past it";
    // No paint took up the request, so it is still pending when the wait gives up, and the call
    // returns true all the same.
    EXPECT_TRUE(Find_Data(dialog)->SlidePending);
    EXPECT_EQ(recorded.frames, 0);
    for (int id : {1038, 1684, 1820, 1670})
        EXPECT_FALSE(Is_Control_Disabled(GetDlgItem(dialog, id))) << "the controls paint again: " << id;
    EXPECT_TRUE(IsWindowEnabled(dialog));
}

TEST_F(Slides, APaintPlaysTheRequestedSlideOutAndTheWaitEnds) {
    SlideButtonCount = 7;
    // The slide is played from the painting in the default procedure, so a dialog handled by
    // Plain_Proc alone would wait in vain.
    seen.use_default = true;
    // Paints reach the dialogs only while the game has the focus.
    bool const saved_focus = GameInFocus;
    GameInFocus = true;
    HWND const dialog = Framed(3, true);
    recorded = Recorded{};
    // Its first paint plays the slide-in.
    UpdateWindow(dialog);
    EXPECT_EQ(recorded.frames, 16);
    EXPECT_EQ(Count(ODM_SLIDEINDONE), 1);
    recorded = Recorded{};
    // The call only asks for the slide and waits; a paint handled during that wait plays the 16
    // frames and clears SlidePending, which ends it.
    EXPECT_TRUE(WS_Save_Dialog_Values(dialog));
    EXPECT_EQ(recorded.frames, 16);
    EXPECT_FALSE(Find_Data(dialog)->SlidePending);
    EXPECT_EQ(Count(ODM_SLIDEOUTDONE), 1);
    GameInFocus = saved_focus;
}

// The rules' three slide sounds, each played once with no place on the map at full volume and the
// centre pan: the move-in as the slide-in starts, the strip's as it ends, the move-out as the
// slide-out is asked for; a sound the rules do not name is not played.
TEST_F(Slides, TheMoveInTheStripAndTheMoveOutPlayTheRulesSounds) {
    // Three different numbers, so a sound played in place of another makes the comparison fail.
    enum : int { MOVE_IN = 11, MOVE_OUT = 12, STRIP = 13 };
    RulesClass rules;
    RulesClass* const saved_rule = Rule;
    Rule = &rules;
    rules.GUIMoveInSound = MOVE_IN;
    rules.GUIMoveOutSound = MOVE_OUT;
    rules.ShellButtonSlideSound = STRIP;
    SlideButtonCount = 7;
    HWND const dialog = Framed(3, true);
    fake_now = 0;
    // Nothing paints this dialog, so each slide-out wait runs to its limit; the fake clock gets
    // there in a few reads instead of five real seconds.
    Dialog_Clock = [] { return fake_now += 1000; };

    tv2test::HeardSounds.Clear();
    EXPECT_TRUE(Play_Dialog_Move_In(dialog));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[0], tv2test::Global_Play(MOVE_IN, 1.0f, 8192));
    EXPECT_EQ(tv2test::HeardSounds[1], tv2test::Global_Play(STRIP, 1.0f, 8192));

    tv2test::HeardSounds.Clear();
    // Slide_Dialog draws the slide without its sound; the move-out sound belongs to
    // WS_Save_Dialog_Values, called next.
    Slide_Dialog(dialog, false);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0) << "the slide-out itself plays nothing";
    EXPECT_TRUE(WS_Save_Dialog_Values(dialog));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], tv2test::Global_Play(MOVE_OUT, 1.0f, 8192));

    rules.GUIMoveInSound = rules.GUIMoveOutSound = rules.ShellButtonSlideSound = -1;
    tv2test::HeardSounds.Clear();
    EXPECT_TRUE(Play_Dialog_Move_In(dialog));
    EXPECT_TRUE(WS_Save_Dialog_Values(dialog));
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    // The rules object is local to the case, so the global pointer must not keep its address.
    Rule = saved_rule;
}

TEST_F(Slides, TheStripButtonsDoNotPaintWhileTheySlide) {
    HWND const dialog = Framed(3, true);
    HWND const strip = GetDlgItem(dialog, 1038);
    HWND const back = GetDlgItem(dialog, 1670);
    // The name refers to the animation: enabling it marks the strip and back buttons as disabled
    // for painting, and Disable_Animated_Controls lets them paint again.
    Enable_Animated_Controls(dialog);
    EXPECT_TRUE(Is_Control_Disabled(strip));
    EXPECT_TRUE(Is_Control_Disabled(back));
    Disable_Animated_Controls(dialog);
    EXPECT_FALSE(Is_Control_Disabled(strip));
    // The mark can also be set on a single control, without a slide.
    Set_Control_Disabled(strip, true);
    EXPECT_TRUE(Is_Control_Disabled(strip));
    EXPECT_FALSE(Is_Control_Disabled(MainWindow)) << "no record";
}

// The painters.

TEST_F(Dialogs, OnlyADialogWhoseShownControlsAllHaveDrawersIsLeftToThem) {
    struct Case {
        char const* name;
        std::vector<tv2test::TemplateItem> items;
        bool prepared;
        bool drawn;
    };
    // The push button rows differ from the drawn ones in the low bits of the style: buttons ending
    // in B or 3 have a drawer, those ending in 0 or 1 do not. The hidden row is the plain push
    // button without the visible bit, which takes it out of the check.
    Case const cases[] = {
        {"text, list, combo, owner-drawn button, check box",
         {Item(STATIC, 1), Item(LISTBOX, 2, 0x50A10001), Item(COMBOBOX, 3, 0x50010203),
          Item(BUTTON, 4, 0x5001000B), Item(BUTTON, 5, 0x50010003)},
         true,
         true},
        {"no controls", {}, true, true},
        {"a push button", {Item(STATIC, 1), Item(BUTTON, 4, 0x50010000)}, true, false},
        {"a default push button", {Item(BUTTON, 4, 0x50010001)}, true, false},
        {"a hidden push button", {Item(STATIC, 1), Item(BUTTON, 4, 0x40010000)}, true, true},
        {"not prepared", {Item(STATIC, 1)}, false, false},
    };
    for (Case const& c : cases) {
        seen = Seen{};
        // Preparation happens in the default procedure's WM_INITDIALOG, so this flag decides
        // whether the controls get their drawers at all.
        seen.use_default = c.prepared;
        Templates()[101] = Template(c.items);
        HWND const dialog = Begin_Dialog(101, Plain_Proc, 0);
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(Draws_Every_Control(dialog), c.drawn) << c.name;
        End_Dialog(dialog);
    }
    EXPECT_FALSE(Draws_Every_Control(nullptr));
}

TEST_F(Dialogs, ADialogItsHandlersDrawIsPaintedAsItIsShown) {
    seen.use_default = true;
    Templates()[101] = Template({Item(STATIC, 1), Item(BUTTON, 4, 0x5001000B)});
    HWND const dialog = Begin_Dialog(101, Plain_Proc, 0);
    ASSERT_TRUE(Draws_Every_Control(dialog));
    bool const saved_focus = GameInFocus;
    GameInFocus = true;
    // Messages from the opening are dropped, so the single paint counted below comes from
    // Display_Dialog itself.
    seen.messages.clear();
    Display_Dialog(dialog);
    EXPECT_EQ(Count(WM_PAINT), 1) << "before any pass of a loop";
    EXPECT_TRUE(IsWindowVisible(dialog));
    GameInFocus = saved_focus;
}

// The default procedure.

TEST_F(Dialogs, ANullCreationRecordGivesKindZeroAndNoMarks) {
    seen.use_default = true;
    // The creation parameter is 0, so the default procedure finds no record to take the number
    // from. The template is the one that gets its marks in the next case, which shows that they
    // depend on the number passed and not on the template.
    HWND const dialog = CreateDialogIndirectParamA(
        ProgramInstance, reinterpret_cast<LPCDLGTEMPLATEA>(Templates()[3014].data()), MainWindow, Plain_Proc,
        0);
    ASSERT_NE(dialog, nullptr);
    WinData const* data = Find_Data(dialog);
    ASSERT_NE(data, nullptr) << "prepared";
    EXPECT_EQ(data->DialogID, 0);
    EXPECT_FALSE(data->LobbyArt || data->LobbyFrame || data->ChatDialog || data->SetupDialog);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TheSetUpDialogsMarksFollowTheEdition) {
    seen.use_default = true;
    HWND const dialog = Begin_Dialog(3014, Plain_Proc, 0);
    WinData const* data = Find_Data(dialog);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DialogID, 3014);
    EXPECT_TRUE(data->SetupDialog);
    EXPECT_FALSE(data->ChatDialog);
    EXPECT_EQ(data->LobbyArt, bool(TV2_EDITION_QM));
    EXPECT_EQ(data->LobbyFrame, bool(TV2_EDITION_QM));
}

TEST_F(Dialogs, InitControlPutsTheDialogOnTop) {
    seen.use_default = true;
    HWND const dialog = Begin_Dialog(100, Plain_Proc, 0);
    // Opening the dialog already sent this message once; the list is emptied so that the entry
    // found below comes from the one sent here.
    TopmostWindows = ArrayList<HWND>();
    SendMessageA(dialog, ODM_INITCONTROL, 0, 0);
    ASSERT_GT(TopmostWindows.count, 0);
    EXPECT_EQ(TopmostWindows.items[TopmostWindows.count - 1], dialog);
    TopmostWindows = ArrayList<HWND>();
}

std::map<HWND, int> typing_started;
WNDPROC typed_previous = nullptr;
LRESULT CALLBACK Typed_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ODM_STARTTYPING) ++typing_started[window];
    return CallWindowProcA(typed_previous, window, message, wparam, lparam);
}

TEST_F(Dialogs, TheEndOfTheSlideInStartsTheTyping) {
    seen.use_default = true;
    Templates()[148] = Template({Item(STATIC, 1684), Item(STATIC, 1700)});
    HWND const dialog = Begin_Dialog(148, Plain_Proc, 0);
    typing_started.clear();
    for (int id : {1684, 1700}) {
        HWND const c = GetDlgItem(dialog, id);
        // One saved procedure serves both windows, which works only while the two controls, both
        // prepared statics, have the same procedure before the swap.
        typed_previous =
            reinterpret_cast<WNDPROC>(tv2port_set_window_ptr(c, GWLP_WNDPROC, intptr_t(Typed_Proc)));
    }
    SendMessageA(dialog, ODM_SLIDEINDONE, 0, 0);
    // Both controls are statics in the same dialog; only their ids decide that one is typed and
    // the other is not.
    EXPECT_EQ(typing_started[GetDlgItem(dialog, 1684)], 1);
    EXPECT_EQ(typing_started[GetDlgItem(dialog, 1700)], 0) << "not a typed static";
}

// The message box and the helpers.

std::vector<uint8_t> Message_Template() {
    return Template({Item(STATIC, 1456), Item(BUTTON, 1472, 0x08000000 | 0x40000000)});
}

TEST_F(Dialogs, AMessageBoxWithoutACancelCaptionHidesItsButton) {
    Templates()[240] = Message_Template();
    bool cancelled = false;
    HWND const box = Custom_Message_Box(u"Wait", nullptr, &cancelled);
    ASSERT_NE(box, nullptr);
    HWND const cancel = GetDlgItem(box, 1472);
    EXPECT_FALSE(IsWindowVisible(cancel));
    EXPECT_FALSE(IsWindowEnabled(cancel));
    EXPECT_EQ(CurrentDialogResource, 240);
    HWND const with = Custom_Message_Box(u"Wait", u"Stop", &cancelled);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(with, 1472)));
    // IsWindowVisible is also false when a parent is hidden, so the button's own state can be
    // judged only once the box is shown; until then the second half lets the check pass.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(with, 1472)) || !IsWindowVisible(with));
}

TEST_F(Dialogs, TheCancelButtonPutsEscapeAndRaisesTheFlag) {
    Templates()[240] = Message_Template();
    bool cancelled = false;
    HWND const box = Custom_Message_Box(u"Wait", u"Stop", &cancelled);
    Display_Dialog(box);
    // The high word of wparam is the notification code. A click carries 0, so 1 from the same
    // button must neither raise the flag nor put a key.
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(1472, 1), 0);
    EXPECT_FALSE(cancelled) << "a notification is no click";
    EXPECT_TRUE(keyboard.Is_Buffer_Empty());
    SendMessageA(box, WM_COMMAND, 1472, LPARAM(GetDlgItem(box, 1472)));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(keyboard.Peek_Element(), VK_ESCAPE);
    EXPECT_EQ(DialogStackCount, 1) << "the box stays open";
    HWND const flagless = Custom_Message_Box(u"Wait", u"Stop", nullptr);
    // The flag's pointer is null here, so the click must get through without a write to it.
    SendMessageA(flagless, WM_COMMAND, 1472, 0);
}

TEST_F(Dialogs, MovingByMinusOneKeepsThePlace) {
    HWND const dialog = Begin_Dialog(100, Plain_Proc, 0);
    MoveWindow(dialog, 30, 40, 120, 90, FALSE);
    RECT before{};
    GetWindowRect(dialog, &before);
    Move_Window(dialog, -1, -1);
    RECT after{};
    GetWindowRect(dialog, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, 120);
    // -1 keeps one axis on its own, while other values count from the main window's client corner;
    // the 5 is therefore compared with origin.x + 5.
    Move_Window(dialog, 5, -1);
    GetWindowRect(dialog, &after);
    POINT origin{0, 0};
    ClientToScreen(MainWindow, &origin);
    EXPECT_EQ(after.left, origin.x + 5);
    EXPECT_EQ(after.top, before.top);
}

TEST_F(Dialogs, TheMouseIsCapturedAgainAfterAsManyReleases) {
    BKMouseClass mouse(nullptr, nullptr);
    BKMouseClass* const saved = MouseCursor;
    MouseCursor = &mouse;
    // The depth is a global count of releases. It rises to 1 and 2, falls to 1 and 0, and the
    // capture comes back only on reaching 0.
    Mouse_Release_Depth = 0;
    mouse.Capture_Mouse();
    EXPECT_EQ(Release_Mouse_For_Dialog(), 1);
    EXPECT_FALSE(mouse.Is_Captured());
    EXPECT_EQ(Release_Mouse_For_Dialog(), 2);
    EXPECT_EQ(Release_Mouse(), 1);
    EXPECT_FALSE(mouse.Is_Captured());
    EXPECT_EQ(Release_Mouse(), 0);
    EXPECT_TRUE(mouse.Is_Captured());
    EXPECT_EQ(Release_Mouse(), 0) << "never below 0";
    MouseCursor = saved;
}

int deletes = 0;
WNDPROC combo_previous = nullptr;
LRESULT CALLBACK Counting_Combo(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == CB_DELETE_ITEM) ++deletes;
    return CallWindowProcA(combo_previous, window, message, wparam, lparam);
}

TEST_F(Dialogs, TextsAndClearingOfListsAndCombos) {
    Templates()[100] = Template({Item(LISTBOX, 1200), Item(COMBOBOX, 1201, 0x50000003)});
    HWND const dialog = Begin_Dialog(100, Plain_Proc, 0);
    HWND const list = GetDlgItem(dialog, 1200);
    HWND const combo = GetDlgItem(dialog, 1201);
    SendMessageA(list, LB_ADDSTRING, 0, LPARAM("one"));
    Wstring text;
    // Filled beforehand, so the check on the length shows that a failed lookup empties the text.
    // The list has one item, which makes index 5 out of range.
    text = "left over";
    EXPECT_EQ(Get_List_Item_Text(list, 5, text), 0);
    EXPECT_EQ(text.length(), 0u);
    combo_previous =
        reinterpret_cast<WNDPROC>(tv2port_set_window_ptr(combo, GWLP_WNDPROC, intptr_t(Counting_Combo)));
    deletes = 0;
    // An empty combo is left alone: no delete message is sent at all, so none can fail.
    EXPECT_EQ(Clear_ComboBox(combo), 0);
    EXPECT_EQ(deletes, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("a"));
    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("b"));
    Clear_ComboBox(combo);
    // Two items take two delete messages, which shows that the combo is emptied item by item.
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(SendMessageA(combo, CB_COUNT, 0, 0), 0);
    Clear_List_Box(list);
    EXPECT_EQ(SendMessageA(list, LB_COUNT, 0, 0), 0);
}

// Controlled dialogs.

struct Cancelling : SimpleDialogControl {
    bool Is_Cancelled() override { return true; }
};

TEST_F(Dialogs, AControllerAlreadyDoneShowsAndClosesAtOnce) {
    SimpleDialogControl done;
    // A null window is enough: the value 12 is kept and the controller counts as done before the
    // dialog exists.
    done.Set_Window(nullptr, 12);
    int const loops = MessageLoopCount;
    EXPECT_EQ(Controlled_Dialog(100, Plain_Proc, &done), 12);
    EXPECT_EQ(Passes(loops), 0);
    EXPECT_EQ(dialogs_fake::Services, 0);
    EXPECT_GT(Count(WM_SHOWWINDOW), 0) << "shown";
    EXPECT_EQ(DialogStackCount, 0);
    SimpleDialogControl missing;
    EXPECT_EQ(Controlled_Dialog(555, Plain_Proc, &missing), 0);
    // A dialog that cannot be opened still marks its controller done, so code waiting on it does
    // not wait for ever.
    EXPECT_TRUE(missing.Is_Done());
}

TEST_F(Dialogs, ACancelledControllerPumpsNothing) {
    // With a network type a pass would run a game frame, so zero frames show that the cancel is
    // noticed before the first pass.
    Session.Type = GAME_INTERNET;
    Cancelling cancelling;
    int const loops = MessageLoopCount;
    EXPECT_EQ(Controlled_Dialog(100, Plain_Proc, &cancelling), 0);
    EXPECT_EQ(Passes(loops), 0);
    EXPECT_EQ(dialogs_fake::Frames, 0);
}

TEST_F(Dialogs, AGameThatEndsClosesTheControlledDialogWithItsValue) {
    Session.Type = GAME_INTERNET;
    SimpleDialogControl control;
    // Choice is filled without the controller being done. When the game ends it is still returned,
    // unlike in Dialog_Box, which answers 0 in that case.
    control.Choice = 5;
    dialogs_fake::Frame = [] { return dialogs_fake::Frames == 2; };
    EXPECT_EQ(Controlled_Dialog(100, Plain_Proc, &control), 5);
    EXPECT_EQ(dialogs_fake::Frames, 2);
    EXPECT_FALSE(control.Is_Done());
    EXPECT_EQ(DialogStackCount, 0);
}

TEST_F(Dialogs, TheControllerTakesTheProceduresValue) {
    SimpleDialogControl control;
    dialogs_fake::Service = [&control] {
        // The value is set during the second service, and the loop must notice it without a third.
        if (dialogs_fake::Services == 2) control.Set_Window(CurrentDialog, 3);
    };
    EXPECT_EQ(Controlled_Dialog(100, Plain_Proc, &control), 3);
    EXPECT_EQ(dialogs_fake::Services, 2);
    HWND const recorded_dialog = Begin_Dialog(101, Plain_Proc, 0);
    // Set_Window marks the dialog's record as waiting, so the record has to exist first; this call
    // creates it.
    Set_Paint_Disabled(recorded_dialog, 0);
    SimpleDialogControl other;
    other.Set_Window(recorded_dialog, 8);
    EXPECT_TRUE(Find_Data(recorded_dialog)->Waiting);
}

} // namespace dialogs_test
