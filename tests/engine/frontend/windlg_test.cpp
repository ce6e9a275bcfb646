// The dialog stack (closing from the middle, the waits, the 64 places), the scaling of dialogs
// against template 198, control rectangles relative to the main window, and the font cache.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "ownerdraw/ownerdraw.h"
#include "tests/engine/frontend/dialog_world.h"

namespace windlg_test {

using dialog_world::DialogWorld;
using dialog_world::Plain_Template;
using dialog_world::Templates;

// Messages in the order they arrived, with the dialog that got them. It is global because a dialog
// procedure has no link to the fixture; tests clear it after opening their dialogs, so that just
// the step under test is recorded.
std::vector<std::pair<HWND, UINT>> Heard;

// Records what the stack tells its dialogs.
INT_PTR CALLBACK Listening_Proc(HWND window, UINT message, WPARAM, LPARAM lparam) {
    if (message == WM_DIALOG_ON_TOP) Heard.emplace_back(window, message);
    // A nonzero lparam is recorded as 0x10000 added to the message. That lies above the 16 bits
    // message numbers use, so the start and the end of a modal wait can be told apart in the list.
    if (message == WM_DIALOG_MODAL) Heard.emplace_back(window, UINT(message + (lparam != 0 ? 0x10000 : 0)));
    return 0;
}

// Fixture for the dialog stack, with three small templates ready under the ids 10, 11 and 12.
class Stack : public DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        Heard.clear();
        for (unsigned id : {10u, 11u, 12u}) Templates()[id] = Plain_Template(80, 40);
    }
    // Opens a dialog on top of the stack with the recording procedure, and returns null when it
    // couldn't be opened.
    HWND Push(int id) { return WS_Create_Dialog(nullptr, id, MainWindow, Listening_Proc, true); }
};

TEST_F(Stack, ClosingTheMiddleOfThreeClosesTheTopAndLeavesTheBottomOnTop) {
    HWND const a = Push(10);
    HWND const b = Push(11);
    HWND const c = Push(12);
    // Null handles would make the comparisons below meaningless, so the test stops here if one of
    // the three didn't open.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(CurrentDialog, c);
    EXPECT_EQ(_dialog_count, 3);
    EXPECT_EQ(WS_Next_Upper_Dialog(a), b);
    EXPECT_EQ(WS_Next_Lower_Dialog(c), b);
    Heard.clear();

    // Closing b also takes down c, which lies above it, while a stays and becomes current again.
    // The response 7 is kept as the last response, although two dialogs went away in this one
    // call.
    EXPECT_TRUE(WS_Destroy_Dialog(b, 7));
    EXPECT_EQ(tv2port::window_of(b), nullptr);
    EXPECT_EQ(tv2port::window_of(c), nullptr);
    EXPECT_FALSE(WS_Has_Dialog(b));
    EXPECT_FALSE(WS_Has_Dialog(c));
    ASSERT_EQ(_ModelessDialogs.Count(), 1);
    EXPECT_EQ(_ModelessDialogs[0], a);
    EXPECT_EQ(CurrentDialog, a);
    EXPECT_EQ(CurrentDialogResource, 10);
    EXPECT_EQ(WS_Top_Window(), a);
    EXPECT_EQ(WS_Top_Window_ID(), 10);
    // Only the new top is told, once.
    ASSERT_EQ(Heard.size(), 1u);
    EXPECT_EQ(Heard[0].first, a);
    EXPECT_EQ(Heard[0].second, WM_DIALOG_ON_TOP);
    EXPECT_EQ(g_LastResponse, 7);
    EXPECT_EQ(WS_Last_Response(), 7);
    EXPECT_EQ(_dialog_count, 1);
    EXPECT_EQ(WS_Next_Upper_Dialog(a), nullptr);
    EXPECT_EQ(WS_Next_Lower_Dialog(a), nullptr);

    // A null window means the dialog on top. With the last one closed, the current dialog and its
    // resource id go back to zero and the keyboard focus returns to the main window.
    EXPECT_TRUE(WS_Destroy_Dialog(nullptr, 3));
    EXPECT_EQ(CurrentDialog, nullptr);
    EXPECT_EQ(CurrentDialogResource, 0);
    EXPECT_EQ(_dialog_count, 0);
    EXPECT_EQ(GetFocus(), MainWindow);
}

// A close that finds nothing returns false and must not store its response, or a caller would read
// an answer that no dialog gave. It is tried with an empty stack and with a window that isn't on
// the stack; the second case also leaves the open dialog alone.
TEST_F(Stack, NothingToCloseLeavesTheResponse) {
    g_LastResponse = 4;
    EXPECT_FALSE(WS_Destroy_Dialog(nullptr, 5));
    EXPECT_EQ(g_LastResponse, 4);
    HWND const a = Push(10);
    EXPECT_FALSE(WS_Destroy_Dialog(MainWindow, 5));
    EXPECT_EQ(g_LastResponse, 4);
    EXPECT_EQ(CurrentDialog, a);
}

// The same template may be open twice. The search by id returns the one nearer the top, even with
// another dialog between the two, and null for an id that isn't open.
TEST_F(Stack, TheUpperOfTwoDialogsOfOneIdIsFound) {
    HWND const lower = Push(11);
    Push(10);
    HWND const upper = Push(11);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(WS_Find_Dialog(11), upper);
    EXPECT_EQ(WS_Find_Dialog(12), nullptr);
}

// Id 99 has no template. The failed opening must leave no trace in the stack, the count or the
// current dialog, because later calls take these as matching the open windows.
TEST_F(Stack, AMissingTemplateOpensNothing) {
    EXPECT_EQ(Push(99), nullptr);
    EXPECT_EQ(DialogStackCount, 0);
    EXPECT_EQ(_dialog_count, 0);
    EXPECT_EQ(CurrentDialog, nullptr);
}

TEST_F(Stack, AWaitForAWindowNotOnTheStackAnswersAtOnce) {
    HWND const stranger =
        CreateWindowExA(0, "FrontendTestMain", "x", 0, 0, 0, 10, 10, MainWindow, nullptr, nullptr, nullptr);
    // Listening through a dialog of its own would put it on the stack: a bare dialog instead.
    HWND const bare = CreateDialogIndirectParamA(
        nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(Templates()[10].data()), MainWindow, Listening_Proc, 0);
    ASSERT_NE(bare, nullptr);
    g_LastResponse = 6;
    // A probe left in the queue: a wait that ran its message loop would take it out, so finding it
    // afterwards shows that the loop never started.
    PostMessageA(MainWindow, WM_USER + 5, 0, 0);
    Heard.clear();
    // The wait returns the last response, 6, at once. The dialog is still told that it became
    // modal and that this ended, in that order, so the two notices stay paired even without a
    // loop.
    EXPECT_EQ(WS_Wait_Dialog(bare, nullptr, 0, true, false), 6);
    ASSERT_EQ(Heard.size(), 2u);
    EXPECT_EQ(Heard[0].second, WM_DIALOG_MODAL + 0x10000u);
    EXPECT_EQ(Heard[1].second, WM_DIALOG_MODAL);
    // Nothing was dispatched.
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_USER + 5));
    DestroyWindow(bare);
    DestroyWindow(stranger);
}

TEST_F(Stack, AStopCallbackClosesTheDialogWithResponseTwo) {
    HWND const a = Push(10);
    Push(11);
    HWND const c = Push(12);
    // Static, so that the lambda can use it without a capture and still convert to a plain
    // function pointer. A static keeps its value between runs of the test, hence the reset on the
    // next line.
    static int asked;
    asked = 0;
    auto const stop = []() { return ++asked == 3; };
    // The callback says yes on its third call. The wait then closes its dialog, returns 2 and
    // doesn't ask again; the two dialogs below stay open.
    EXPECT_EQ(WS_Wait_Dialog(c, stop, 0, false, false), 2);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(WS_Has_Dialog(c));
    EXPECT_EQ(DialogStackCount, 2);
    EXPECT_NE(CurrentDialog, a);
}

TEST_F(Stack, SixtyFourDialogsOpenAndTheSixtyFifthDoesNot) {
    // The template for the refused dialog exists beforehand, so the failure at the end comes from
    // the full stack and not from a missing template.
    Templates()[500] = Plain_Template(20, 20);
    std::vector<HWND> opened;
    for (int i = 0; i < DIALOG_STACK_SIZE; ++i) {
        Templates()[unsigned(100 + i)] = Plain_Template(20, 20);
        HWND const dialog = Push(100 + i);
        // An ASSERT with the index: after one failed opening the later counts would be wrong as
        // well, and the message says how far the stack got.
        ASSERT_NE(dialog, nullptr) << i;
        opened.push_back(dialog);
    }
    ::testing::internal::CaptureStderr();
    // The refusal returns null, writes one line with the limit and the id, and leaves the top
    // dialog and the count as they were.
    EXPECT_EQ(Push(500), nullptr);
    std::string const log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "dialogs: the stack holds 64 dialogs; 500 not opened\n");
    EXPECT_EQ(DialogStackCount, 64);
    EXPECT_EQ(CurrentDialog, opened.back());
    EXPECT_EQ(_dialog_count, 64);
    // Closes from the top down and passes the index as the response, so the last one closed leaves
    // 0. The counter has to be signed for the test against zero to end the loop.
    for (int i = DIALOG_STACK_SIZE - 1; i >= 0; --i) {
        EXPECT_EQ(WS_Top_Window_ID(), 100 + i);
        EXPECT_TRUE(WS_Destroy_Dialog(nullptr, i));
        EXPECT_EQ(tv2port::window_of(opened[size_t(i)]), nullptr);
    }
    EXPECT_EQ(DialogStackCount, 0);
    EXPECT_EQ(_dialog_count, 0);
    EXPECT_EQ(g_LastResponse, 0);
}

// Adds nothing to DialogWorld; it gives the scaling tests a suite of their own.
class Resizing : public DialogWorld {};

// A position and size with equality and a stream operator, so that one EXPECT_EQ compares four
// numbers and a failure prints them all.
struct Box {
    int left, top, width, height;
    bool operator==(Box const& other) const {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
};

std::ostream& operator<<(std::ostream& out, Box const& box) {
    return out << "(" << box.left << ", " << box.top << ", " << box.width << ", " << box.height << ")";
}

// GetWindowRect gives screen coordinates for both windows, so their difference is the place inside
// the parent. It is measured from the parent's outer corner, so a border or title bar would be
// included in it.
Box Relative_Box(HWND window) {
    RECT rect{}, parent{};
    GetWindowRect(window, &rect);
    GetWindowRect(GetParent(window), &parent);
    return Box{rect.left - parent.left, rect.top - parent.top, rect.right - rect.left,
               rect.bottom - rect.top};
}

// Reference client sizes, set by template 198 (in dialog units: 400 x 201 is 600 x 326 pixels) or
// directly; a control at (20, 10) of 100 x 30 pixels in a dialog at (12, 13).
TEST_F(Resizing, EveryControlIsScaledByTheReferenceTemplatesFactors) {
    // The factors are 300 / reference width and 163 / reference height. Place is scaled as it is,
    // size with one pixel added first: with 600 x 326 a left of 20 becomes 10, and a width of 100
    // becomes 101 x 300 / 600 = 50.5, cut to 50. With factors of one the added pixel remains,
    // which gives 101 x 31. An unusable reference gives that same result and a line in the log.
    struct Case {
        char const* what;
        bool reference_template;
        int16_t cx, cy;    // template 198, in dialog units
        int width, height; // or the measured size, set directly
        Box expected;
        bool logged;
    } const cases[] = {
        {"600 x 326 halves everything", true, 400, 201, 0, 0, {10, 5, 50, 15}, false},
        {"300 x 163 keeps the place, one more pixel", false, 0, 0, 300, 163, {20, 10, 101, 31}, false},
        {"a reference of 0 x 0 is not divided by", true, 0, 0, 0, 0, {20, 10, 101, 31}, true},
        {"a missing reference is not divided by", false, 0, 0, 0, 0, {20, 10, 101, 31}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that a reference template from the case before can't stand in
        // for one that should be missing.
        Templates().clear();
        if (c.reference_template) Templates()[198] = Plain_Template(c.cx, c.cy);
        // The measured reference is kept between calls, so it has to be set again for each case.
        // Zero makes the next resize measure template 198; the second case gives a size directly
        // and needs no template.
        DialogReferenceWidth = c.width;
        DialogReferenceHeight = c.height;
        // The template is a temporary that lives to the end of this statement, by which time the
        // dialog has been created. Its place of (8, 8) units keeps the dialog off the main
        // window's corner, so a mix-up of parent and screen coordinates would show.
        HWND const dialog = CreateDialogIndirectParamA(
            nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(Plain_Template(200, 100, 8, 8).data()), MainWindow,
            nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        HWND const control = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, 20, 10, 100, 30, dialog,
                                             reinterpret_cast<HMENU>(uintptr_t{5}), nullptr, nullptr);
        ::testing::internal::CaptureStderr();
        // The first resize of a case does the measuring, so this is where the complaint about a
        // bad reference is expected.
        EXPECT_TRUE(Resize_Dialog(control, 1));
        std::string const log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Relative_Box(control), c.expected);
        EXPECT_EQ(log.find("dialogs: template 198 is missing or has no client area") != std::string::npos,
                  c.logged)
            << log;
        // Measured once: a second control logs nothing more.
        ::testing::internal::CaptureStderr();
        Resize_Dialog(control, 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        DestroyWindow(dialog);
    }
}

// A closed combo box is just its field high, so scaling by the window's own rectangle would lose
// the height of the opened list. The resize has to start from the dropped rectangle.
TEST_F(Resizing, AComboBoxIsScaledByItsDroppedRectangle) {
    Templates()[198] = Plain_Template(400, 201);
    HWND const dialog = CreateDialogIndirectParamA(
        nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(Plain_Template(200, 100).data()), MainWindow, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    // A drop-down list 60 pixels high when open.
    HWND const combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | 3, 20, 10, 100, 60, dialog,
                                       reinterpret_cast<HMENU>(uintptr_t{6}), nullptr, nullptr);
    RECT dropped{};
    // Message 0x152 fills in the rectangle of the opened list in screen coordinates, which is why
    // the dialog's corner is subtracted further down.
    SendMessageA(combo, 0x152, 0, reinterpret_cast<LPARAM>(&dropped));
    // Confirms the starting height of 60, on which the worked result below depends.
    ASSERT_EQ(dropped.bottom - dropped.top, 60);
    Resize_Dialog(combo, 1);
    SendMessageA(combo, 0x152, 0, reinterpret_cast<LPARAM>(&dropped));
    RECT parent{};
    GetWindowRect(dialog, &parent);
    EXPECT_EQ(dropped.left - parent.left, 10);
    EXPECT_EQ(dropped.top - parent.top, 5);
    // (100 + 1) x 300 / 600 is 50.5, cut to 50.
    EXPECT_EQ(dropped.right - dropped.left, 50);
    // (60 + 1) x 163 / 326.
    EXPECT_EQ(dropped.bottom - dropped.top, 30);
    DestroyWindow(dialog);
}

TEST_F(Resizing, TheReferenceTemplateItselfBecomesThreeHundredBy163) {
    Templates()[198] = Plain_Template(400, 201);
    POINT size{};
    // The template is opened through Resize_Dialog_Proc and its scaled size reported. Measured
    // against itself, 600 x 326 comes out as (600 + 1) x 300 / 600 and (326 + 1) x 163 / 326, cut
    // to 300 x 163.
    EXPECT_TRUE(Get_Dialog_Resolution(198, Resize_Dialog_Proc, 0, &size));
    EXPECT_EQ(size.x, 300);
    EXPECT_EQ(size.y, 163);
    // Template 77 doesn't exist: the call returns false and overwrites the 300 left in size with
    // zero, so a caller doesn't go on with an old width.
    EXPECT_FALSE(Get_Dialog_Resolution(77, Resize_Dialog_Proc, 0, &size));
    EXPECT_EQ(size.x, 0);
}

TEST_F(Resizing, ACreatedDialogAndItsChildrenAreScaled) {
    Templates()[198] = Plain_Template(400, 201);
    tv2test::TemplateLayout layout;
    layout.style = 0x40;
    layout.cx = 200;
    layout.cy = 100;
    tv2test::TemplateItem button;
    // In dialog units. One unit is 1.5 pixels across and 1.625 down, so 40, 16, 80 and 16 become
    // 60, 26, 120 and 26 pixels before the scaling.
    button.id = 1;
    button.class_field.ordinal = 0x80;
    button.x = 40;
    button.y = 16;
    button.cx = 80;
    button.cy = 16;
    layout.items.push_back(button);
    Templates()[20] = tv2test::write_template(layout);
    // No dialog procedure is passed, so the scaling of the dialog and its child has to come from
    // WS_Create_Dialog itself. The button ends at 60 / 2 = 30 and 26 / 2 = 13, with a size of 121
    // / 2 and 27 / 2, cut to 60 and 13.
    HWND const dialog = WS_Create_Dialog(nullptr, 20, MainWindow, nullptr, false);
    ASSERT_NE(dialog, nullptr);
    RECT rect{};
    GetWindowRect(dialog, &rect);
    // 300 x 162 pixels, then (300 + 1) x 300 / 600 and (162 + 1) x 163 / 326.
    EXPECT_EQ(rect.right - rect.left, 150);
    EXPECT_EQ(rect.bottom - rect.top, 81);
    // The button: 60, 26 of 120 x 26 pixels.
    EXPECT_EQ(Relative_Box(GetDlgItem(dialog, 1)), (Box{30, 13, 60, 13}));
}

TEST_F(DialogWorld, AControlsRectangleIsMeasuredFromTheMainWindowsClientOrigin) {
    // Moved away from the screen's corner; at (0, 0) screen and client coordinates would be equal
    // and the test would prove nothing.
    MoveWindow(MainWindow, 100, 100, 640, 480, FALSE);
    // Without WS_CHILD the position is given in screen coordinates. From a main window at (100,
    // 100) the control therefore lies at 150 - 100 = 50 and 120 - 100 = 20, and ends at 90 and 50.
    HWND const control =
        CreateWindowExA(0, "Button", "", WS_VISIBLE, 150, 120, 40, 30, MainWindow, nullptr, nullptr, nullptr);
    RECT rect{};
    EXPECT_TRUE(OwnerDraw_GetRectangle(control, &rect));
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 90);
    EXPECT_EQ(rect.bottom, 50);
    DestroyWindow(control);
}

TEST_F(DialogWorld, FontsAreCachedByFaceSizeAndAttributes) {
    HDC const context = GetDC(MainWindow);
    ASSERT_NE(context, nullptr);
    // A font that isn't cached yet can't be made without a device context. The call returns null
    // and adds no entry, so a later call with a context can still succeed.
    EXPECT_EQ(WS_Get_Font(nullptr, "Face", 0, 12, 1), nullptr);
    EXPECT_EQ(g_EzFonts.count, 0);

    // The last argument is the attributes: 1 gives a bold font and 2 an italic one. They are part
    // of the key, so the same face and size fill two entries.
    HFONT const bold = WS_Get_Font(context, "Face", 0, 12, 1);
    HFONT const italic = WS_Get_Font(context, "Face", 0, 12, 2);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(italic, nullptr);
    EXPECT_NE(bold, italic);
    EXPECT_EQ(g_EzFonts.count, 2);
    // Repeats find the entries, with or without a context.
    EXPECT_EQ(WS_Get_Font(context, "Face", 0, 12, 1), bold);
    EXPECT_EQ(WS_Get_Font(nullptr, "Face", 0, 12, 2), italic);
    EXPECT_EQ(g_EzFonts.count, 2);

    // Read back from the font itself to see what was asked of Windows. The height is negative,
    // which means the height of the characters without the internal leading; 700 is the bold
    // weight, and 0 leaves the weight to the system.
    LOGFONTA made{};
    ASSERT_EQ(GetObjectA(bold, sizeof made, &made), int(sizeof made));
    EXPECT_EQ(made.lfHeight, -12);
    EXPECT_EQ(made.lfWeight, 700);
    EXPECT_EQ(made.lfItalic, 0);
    EXPECT_STREQ(made.lfFaceName, "Face");
    ASSERT_EQ(GetObjectA(italic, sizeof made, &made), int(sizeof made));
    EXPECT_EQ(made.lfWeight, 0);
    EXPECT_EQ(made.lfItalic, 1);

    // A face longer than the cache keeps is found again by what it keeps.
    std::string const long_face(200, 'F');
    // The cache keeps 127 characters of a face name. Comparing the full 200 with the stored part
    // would never match, and each request would add another entry; the count of 3 after three
    // requests shows that this doesn't happen.
    HFONT const long_one = WS_Get_Font(context, long_face.c_str(), 0, 10, 0);
    ASSERT_NE(long_one, nullptr);
    EXPECT_EQ(WS_Get_Font(context, long_face.c_str(), 0, 10, 0), long_one);
    EXPECT_EQ(WS_Get_Font(nullptr, long_face.c_str(), 0, 10, 0), long_one);
    EXPECT_EQ(std::string(g_EzFonts.items[2].FaceName), long_face.substr(0, 127));
    EXPECT_EQ(g_EzFonts.count, 3);
    ReleaseDC(MainWindow, context);
}

} // namespace windlg_test

namespace windlg_joint_test {

using dialog_world::DialogWorld;

// The owner-drawn layer swaps a visible edit field for its entry window at the field's place,
// measured by both windows' rectangles from the main window's client origin: with the main window
// away from the screen's corner the entry still covers the field exactly.
TEST_F(DialogWorld, ThePreparedEntryWindowCoversTheEditItReplaced) {
    MoveWindow(MainWindow, 100, 100, 640, 480, FALSE);
    // Registered under the number 900, so that CreateDialogParamA can find it as a resource.
    dialog_world::Templates()[900] = dialog_world::Plain_Template(200, 100, 10, 10);
    HWND const dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), MainWindow, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    // The swap concerns visible fields, and to Windows a child is visible only while its parent is
    // shown too.
    ShowWindow(dialog, SW_SHOW);
    HWND const edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 30, 20, 80, 14, dialog,
                                      reinterpret_cast<HMENU>(uintptr_t(100)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    RECT field{};
    // Taken before the preparation, because afterwards the edit's place belongs to the entry
    // window.
    GetWindowRect(edit, &field);
    RECT measured{};
    ASSERT_TRUE(OwnerDraw_GetRectangle(edit, &measured));
    // The main window stands at (100, 100), so a measure from its client origin is the screen
    // position less 100.
    EXPECT_EQ(measured.left, field.left - 100);
    EXPECT_EQ(measured.top, field.top - 100);
    OwnerDraw::PrepareDialogChildControls(dialog, 0);
    // The entry takes over the id of the field it replaces, so asking the dialog for 100 now gives
    // a different window. Code that kept the old handle would miss it.
    HWND const entry = GetDlgItem(dialog, 100);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry, edit);
    char name[32] = {};
    // The class name shows that the new window is the entry and not simply a second edit field.
    GetClassNameA(entry, name, sizeof name);
    EXPECT_STREQ(name, "ListBox");
    RECT placed{};
    GetWindowRect(entry, &placed);
    // The entry field's own procedure then sets it one pixel inside the place it took.
    EXPECT_EQ(placed.left, field.left + 1);
    EXPECT_EQ(placed.top, field.top + 1);
    EXPECT_EQ(placed.right, field.right - 1);
    EXPECT_EQ(placed.bottom, field.bottom - 1);
    // Destroys the child windows with it, so the entry needs no clean-up of its own.
    DestroyWindow(dialog);
}

} // namespace windlg_joint_test
