// A dialog prepared as it opens through the window emulation: every window subclassed with its
// record and its class's procedure, visible edit fields swapped for entry windows, captions
// translated, the preparation's paint hold released, and every entry gone with the dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <cstring>
#include <string>

#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/dialog_opening.h"

namespace ownerdraw_test {
namespace {

// Opens one dialog holding twenty controls and checks what the owner-draw layer recorded for its
// windows. Just before preparation a hook puts Counting_Proc in front of each window's own
// procedure, so the tests can tell whether the layer kept the right previous procedure and how
// often its init message got through. Originals and InitCounts are global because window callbacks
// carry no fixture pointer; SetUp empties them for each Preparing test. The last two tests use the
// plain Opening fixture and make their windows themselves.
std::map<HWND, WNDPROC> Originals;
// How many ODM_INITCONTROL messages reached Counting_Proc, by window. Reading a window that got
// none adds a zero entry.
std::map<HWND, int> InitCounts;

// Counts the init message and still passes it on, so the window behaves as it would unwrapped. A
// window missing from Originals gets a null entry from the lookup and the answer 0.
LRESULT CALLBACK Counting_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ODM_INITCONTROL) InitCounts[window]++;
    WNDPROC const original = Originals[window];
    return original != nullptr ? CallWindowProcA(original, window, message, wparam, lparam) : 0;
}

// Call it once per window: a second call would record Counting_Proc as its own original, and the
// next message would recurse without end. The return value 1 keeps the enumeration going.
BOOL CALLBACK Wrap(HWND window, LPARAM) {
    Originals[window] = reinterpret_cast<WNDPROC>(
        tv2port_set_window_ptr(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(Counting_Proc)));
    return 1;
}

// EnumChildWindows leaves out the dialog itself, so that is wrapped separately.
void Wrap_All(HWND dialog) {
    EnumChildWindows(dialog, Wrap, 0);
    Wrap(dialog, 0);
}

// A null result is a legal choice, as for plain push buttons. A window with no entry at all fails
// the expectation instead, which tells the two cases apart.
WNDPROC Chosen(HWND window) {
    WNDPROC procedure = nullptr;
    EXPECT_TRUE(OwnerDraw::SubclassProcs.getValue(window, procedure));
    return procedure;
}

// Gives a marker both for a missing record and for a record without text, so a failed comparison
// prints something readable and no null is dereferenced.
std::u16string Text_Of(HWND window) {
    OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(window);
    if (data == nullptr || data->Text == nullptr) return u"<none>";
    return data->Text;
}

// The dialog is opened and prepared in SetUp, so the tests look at the finished state or change it
// further.
class Preparing : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        Originals.clear();
        InitCounts.clear();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        // The ordinals are the standard dialog classes: 0x80 button, 0x81 edit, 0x82 static, 0x83
        // list box, 0x84 scroll bar, 0x85 combo box. Button ids are 110 plus the button type in
        // the style's low bits, so 119 has type 9. Of the edits, 100 is visible and enabled, 101
        // is hidden and 102 is disabled.
        layout.items = {
            Item(100, 0x81, "", CHILD | WS_TABSTOP, 10, 10),
            Item(101, 0x81, "", WS_CHILD, 10, 30),
            Item(102, 0x81, "", CHILD | WS_DISABLED, 10, 50),
            Item(110, 0x80, "", CHILD | 0),
            Item(111, 0x80, "", CHILD | 1),
            Item(113, 0x80, "", CHILD | 3),
            Item(117, 0x80, "", CHILD | 7),
            Item(119, 0x80, "", CHILD | 9),
            Item(121, 0x80, "", CHILD | 11),
            Item(130, 0x82, "", CHILD, 4, 4, "TST:Known"),
            Item(131, 0x82, "", CHILD, 4, 4, "TST:Nothing"),
            Item(132, 0x83, "", CHILD),
            Item(133, 0x84, "", CHILD),
            Item(134, 0, "Scrollbar", CHILD),
            Item(135, 0x85, "", CHILD | 2),
            Item(136, 0, "msctls_trackbar32", CHILD),
            Item(137, 0, "msctls_progress32", CHILD),
            Item(138, 0, "msctls_hotkey32", CHILD),
            Item(139, 0, "SysTabControl32", CHILD),
            Item(140, 0, "MysteryClass", CHILD),
        };
        resources.dialogs[900] = tv2test::write_template(layout);
        // The tables may already hold entries for other windows, so later counts are compared with
        // this one.
        before = OwnerDraw::Dialogs.count;
        // Has to be set before Open, which triggers the preparation. Wrapped any later, the
        // windows would have Counting_Proc in front of the layer instead of behind it.
        Before_Prepare = Wrap_All;
        dialog = Open(900);
        ASSERT_NE(dialog, nullptr);
    }
    // Finds whichever window holds the id now: for 100 that is the entry window, not the field
    // from the template.
    HWND Item_Window(int id) { return GetDlgItem(dialog, id); }

    unsigned before = 0;
    HWND dialog = nullptr;
};

TEST_F(Preparing, AVisibleEditIsSwappedForAnEntryWindowWithItsId) {
    HWND const entry = Item_Window(100);
    ASSERT_NE(entry, nullptr);
    char name[64] = {};
    GetClassNameA(entry, name, sizeof name);
    // The entry window is a real list box underneath; its NewEdit name is found in the layer's own
    // info, checked below.
    EXPECT_STREQ(name, "ListBox");
    EXPECT_TRUE(IsWindowVisible(entry));
    EXPECT_TRUE(IsWindowEnabled(entry));
    EXPECT_EQ(Chosen(entry), &OwnerDraw::NewEditHandler);
    OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(entry);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ClassCode, 1);
    // The record keeps the replaced field's style, and the tab stop is also set on the new window,
    // so keyboard order can still reach it.
    EXPECT_EQ(static_cast<uint32_t>(data->EditStyle), CHILD | WS_TABSTOP);
    EXPECT_NE(GetWindowLongA(entry, GWL_STYLE) & WS_TABSTOP, 0);
    OwnerDraw::NewEditInfo const* const info = OwnerDraw::New_Edit_Info(entry);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->ClassName, "NewEdit");

    // The old field now answers to the entry window's former id, 0, hidden and disabled.
    static HWND edit;
    // The lambda has to convert to a plain callback and so captures nothing; it reaches the
    // variable because that is static. Static also means the value outlives a run, hence the
    // reset.
    edit = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM) -> BOOL {
            char klass[64] = {};
            GetClassNameA(child, klass, sizeof klass);
            if (std::string(klass) == "Edit" && GetDlgCtrlID(child) == 0) edit = child;
            return 1;
        },
        0);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_FALSE(IsWindowEnabled(edit));
    // Same place and size as the field it replaced.
    RECT a{}, b{};
    GetWindowRect(edit, &a);
    GetWindowRect(entry, &b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);

    // Hidden and disabled fields stay edit fields with the edit procedure.
    for (int id : {101, 102}) {
        // The ids still lead to the template's own windows here, as no swap took place.
        GetClassNameA(Item_Window(id), name, sizeof name);
        EXPECT_STREQ(name, "Edit") << id;
        EXPECT_EQ(Chosen(Item_Window(id)), &OwnerDraw::EditHandler) << id;
        EXPECT_EQ(OwnerDraw::Find_Data(Item_Window(id))->ClassCode, 1) << id;
    }
}

TEST_F(Preparing, EachClassGetsItsProcedureAndCode) {
    struct Case {
        int id;
        WNDPROC procedure;
        int code;
    };
    // Ids 110 and 111 have an entry with a null procedure. The six buttons share code 0, so their
    // type shows in the procedure alone. Id 140 has a class the layer does not know and falls to
    // the list view handler with code 11, as the dialog itself does below.
    Case const cases[] = {
        {110, nullptr, 0},
        {111, nullptr, 0},
        {113, &OwnerDraw::CheckBoxButtonHandler, 0},
        {117, &OwnerDraw::GroupBoxButtonHandler, 0},
        {119, &OwnerDraw::AutoRadioButtonHandler, 0},
        // Style 11 holds the check box's bits 3 too: the owner button comes first.
        {121, &OwnerDraw::OwnerDrawButtonHandler, 0},
        {130, &OwnerDraw::StaticHandler, 2},
        {132, &OwnerDraw::ListBoxHandler, 4},
        {133, &OwnerDraw::ScrollBarHandler, 8},
        // The drop-down list names its bar so; the emulation reports it as given.
        {134, &OwnerDraw::ScrollBarHandler, 8},
        {135, &OwnerDraw::ComboBoxHandler, 3},
        {136, &OwnerDraw::TrackBarHandler, 7},
        {137, &OwnerDraw::ProgressHandler, 6},
        {138, &OwnerDraw::HotkeyHandler, 9},
        {139, &OwnerDraw::SysTabHandler, 10},
        {140, &OwnerDraw::SysListViewHandler, 11},
    };
    for (Case const& c : cases) {
        HWND const window = Item_Window(c.id);
        ASSERT_NE(window, nullptr) << c.id;
        EXPECT_EQ(Chosen(window), c.procedure) << c.id;
        ASSERT_NE(OwnerDraw::Find_Data(window), nullptr) << c.id;
        EXPECT_EQ(OwnerDraw::Find_Data(window)->ClassCode, c.code) << c.id;
        // Whatever was chosen, the window's real procedure is DefaultHandler; the choice is held
        // in SubclassProcs. This also holds for the buttons whose choice is null.
        EXPECT_EQ(tv2port_get_window_ptr(window, GWLP_WNDPROC),
                  reinterpret_cast<intptr_t>(&OwnerDraw::DefaultHandler))
            << c.id;
    }
    EXPECT_EQ(Chosen(dialog), &OwnerDraw::SysListViewHandler);
    EXPECT_EQ(OwnerDraw::Find_Data(dialog)->ClassCode, 11);
}

TEST_F(Preparing, PreviousProceduresAreKeptAndASecondSubclassingKeepsThem) {
    int windows = 0;
    for (auto const& [window, original] : Originals) {
        EXPECT_EQ(OwnerDraw::Find_Original_Proc(window), &Counting_Proc);
        // Lists, combo boxes, scroll bars, Edits, Statics, sliders and bars answer the init
        // themselves; the rest hand it on once.
        WNDPROC const chosen = Chosen(window);
        char name[32] = {};
        GetClassNameA(window, name, sizeof name);
        std::string const klass = name;
        // Judged by handler or by class name, because the field hidden behind the entry window is
        // still an Edit and the static labels are told by class alone.
        bool const own = chosen == &OwnerDraw::ListBoxHandler || chosen == &OwnerDraw::ScrollBarHandler ||
                         chosen == &OwnerDraw::ComboBoxHandler || klass == "Edit" || klass == "Static" ||
                         klass == "msctls_trackbar32" || klass == "msctls_progress32";
        EXPECT_EQ(InitCounts[window], own ? 0 : 1) << GetDlgCtrlID(window);
        ASSERT_NE(OwnerDraw::Find_Data(window), nullptr);
        // Zero again after preparation: a hold left in place would keep the window from painting.
        EXPECT_EQ(OwnerDraw::Find_Data(window)->PaintDisabled, 0);
        windows++;
    }
    // 20 controls, the dialog, and the entry window made for the visible edit field.
    EXPECT_EQ(windows, 21);
    EXPECT_EQ(OwnerDraw::Dialogs.count, before + 22);
    EXPECT_EQ(OwnerDraw::DialogProcs.count, before + 22);
    EXPECT_EQ(OwnerDraw::SubclassProcs.count, before + 22);

    HWND const box = Item_Window(113);
    // A mark no initialisation would set: finding 9 again below shows the record was updated in
    // place, with the new Param 5, and not rebuilt.
    OwnerDraw::Find_Data(box)->Result = 9;
    OwnerDraw::InitializeCtrl(box, 5);
    // On the second call the window's procedure is already DefaultHandler. Recording that as the
    // original would make the handler call itself.
    EXPECT_EQ(OwnerDraw::Find_Original_Proc(box), &Counting_Proc);
    EXPECT_EQ(Chosen(box), &OwnerDraw::CheckBoxButtonHandler);
    EXPECT_EQ(OwnerDraw::Find_Data(box)->Param, 5);
    EXPECT_EQ(OwnerDraw::Find_Data(box)->Result, 9);
    EXPECT_EQ(OwnerDraw::DialogProcs.count, before + 22);
    EXPECT_EQ(OwnerDraw::SubclassProcs.count, before + 22);
    // Messages still reach the window's own procedure once, not in a loop.
    EXPECT_EQ(InitCounts[box], 2);
}

TEST_F(Preparing, CaptionsAreTranslatedAndUnknownLabelsShowTheirPlaceholder) {
    EXPECT_EQ(Text_Of(Item_Window(130)), u"TST:Known");
    EXPECT_EQ(Text_Of(Item_Window(131)), u"MISSING:'TST:Nothing'");
    // The list box has no caption in the template, and its record holds no text at all instead of
    // an empty one.
    EXPECT_EQ(Text_Of(Item_Window(132)), u"<none>");
    EXPECT_EQ(OwnerDraw::Find_Data(Item_Window(130))->TextIsNarrow, 0);
}

// Answers a caption read with the whole buffer filled and no terminator, noting the room asked.
WPARAM CaptionRoom = 0;
LRESULT CALLBACK Filling_Caption(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_GETTEXT) return DefWindowProcA(window, message, wparam, lparam);
    CaptionRoom = wparam;
    // An ordinary window would keep one byte of the room for the terminator. This one fills it
    // all, so the reader has to end the string itself.
    std::memset(reinterpret_cast<char*>(lparam), 'A', wparam);
    return LRESULT(wparam);
}

TEST_F(Preparing, ACaptionIsReadUpTo2047Characters) {
    WNDCLASSA c{};
    c.lpszClassName = "FillingCaption";
    c.lpfnWndProc = Filling_Caption;
    RegisterClassA(&c);
    HWND const label =
        CreateWindowExA(0, "FillingCaption", "", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    // Creating the window may already have asked for its text, so the note is cleared to record
    // what InitializeCtrl asks for.
    CaptionRoom = 0;
    OwnerDraw::InitializeCtrl(label, 0);
    // 2048 bytes asked; the last is made the terminator, so the sanitizer sees no read past them
    // and the label looked up is the 2047 characters (its placeholder shows the first of them).
    EXPECT_EQ(CaptionRoom, 2048u);
    std::u16string const text = Text_Of(label);
    EXPECT_EQ(text.substr(0, 10), u"MISSING:'A");
    // The prefix MISSING:' takes 9 characters, indexes 0 to 8, so the search starts at the first
    // A. Finding nothing else up to the end means the closing quote was cut off.
    EXPECT_EQ(text.find_first_not_of(u'A', 9), std::u16string::npos)
        << "the placeholder is cut before the end";
    DestroyWindow(label);
}

TEST_F(Preparing, DestroyingTheDialogLeavesNoEntry) {
    DestroyWindow(dialog);
    EXPECT_EQ(OwnerDraw::Dialogs.count, before);
    EXPECT_EQ(OwnerDraw::DialogProcs.count, before);
    EXPECT_EQ(OwnerDraw::SubclassProcs.count, before);
    // The handles are dead by now and serve purely as lookup keys, which must no longer lead to a
    // record or a procedure.
    for (auto const& [window, original] : Originals) {
        EXPECT_EQ(OwnerDraw::Find_Data(window), nullptr);
        EXPECT_EQ(OwnerDraw::Find_Original_Proc(window), nullptr);
    }
}

TEST_F(Opening, TheTwoWindowClassesAreRegistered) {
    // Has to come first, as CreateWindowExA fails for a class name that is not registered.
    OwnerDraw::Register_Window_Classes();
    HWND const edit =
        CreateWindowExA(0, "NewEdit", "", WS_CHILD, 0, 0, 10, 10, MainWindow, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(tv2port_get_window_ptr(edit, GWLP_WNDPROC),
              reinterpret_cast<intptr_t>(&OwnerDraw::New_Edit_Window_Proc));
    HWND const drop =
        CreateWindowExA(0, "ComboDropWin", "", WS_CHILD, 0, 0, 10, 10, MainWindow, nullptr, nullptr, nullptr);
    EXPECT_EQ(tv2port_get_window_ptr(drop, GWLP_WNDPROC),
              reinterpret_cast<intptr_t>(&OwnerDraw::ComboDropWindowHandler));
    DestroyWindow(edit);
    DestroyWindow(drop);
}

TEST_F(Opening, PaintDisabledMakesARecordThatSubclassingCompletes) {
    HWND const window =
        CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, MainWindow, nullptr, nullptr, nullptr);
    // Called on a window the layer has not seen, this creates the record that InitializeCtrl later
    // finds.
    OwnerDraw::Set_Paint_Disabled(window, 1);
    ASSERT_NE(OwnerDraw::Find_Data(window), nullptr);
    EXPECT_EQ(OwnerDraw::Find_Data(window)->PaintDisabled, 1);
    // Marks the early record: 77 surviving the call below shows that subclassing filled in the
    // same record.
    OwnerDraw::Find_Data(window)->UserValue = 77;
    OwnerDraw::InitializeCtrl(window, 3);
    EXPECT_EQ(OwnerDraw::Find_Data(window)->UserValue, 77);
    // InitializeCtrl leaves a hold set by the caller in place; the class code, by contrast, is
    // filled in by that call.
    EXPECT_EQ(OwnerDraw::Find_Data(window)->PaintDisabled, 1);
    EXPECT_EQ(OwnerDraw::Find_Data(window)->ClassCode, 2);
    DestroyWindow(window);
    EXPECT_EQ(OwnerDraw::Find_Data(window), nullptr);
}

} // namespace
} // namespace ownerdraw_test
