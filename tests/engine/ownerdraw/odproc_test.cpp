// The common procedure of owner-drawn windows on emulated dialogs: the topmost window's input
// filter and list, the paint order (a control waits for its dialog, children follow), re-entry,
// the refused narrow texts, the bounded text reads, the typing restart, the present to the screen,
// and the background caches of dialogs and dimmed controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/ramfile.h"
#include "foundation/globals.h"
#include "graphics/bitfont.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/convert.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/odpaint_stand_ins.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/odtooltip.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/ownerdraw/sample_paint.h"
#include "tests/fixtures/dialog_templates.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fixtures/png_writer.h"
#include "tests/fixtures/shape_files.h"

namespace odproc_test {

using OwnerDraw::WinData;

// Log shared by all tests, filled by Recording in order of arrival. A message that DefaultHandler
// answers itself leaves no entry, so a missing entry shows that the common procedure kept it from
// the class procedure.
std::vector<std::pair<HWND, UINT>> Seen;
// What a nested paint of the same window answered, or -1.
LRESULT NestedPaint = -1;
// Good for one nested paint: Recording drops it before painting again, so the inner call cannot
// start a third.
bool PaintAgain = false;

// The class procedure of every test window: notes what reaches it and paints nothing.
LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Seen.emplace_back(window, message);
    if (message == WM_PAINT) {
        if (PaintAgain) {
            PaintAgain = false;
            // Goes straight into the common procedure while the outer WM_PAINT is still on the
            // stack, which is the re-entry under test.
            NestedPaint = OwnerDraw::DefaultHandler(window, WM_PAINT, 0, 0);
        }
        return 0;
    }
    // Passing the rest on to the replaced procedure keeps the system control working, so its
    // stored text can still be set and read through messages.
    WNDPROC const previous = OwnerDraw::Find_Original_Proc(window);
    return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

// FALSE leaves every message to the dialog manager's default handling.
INT_PTR CALLBACK Dialog_Proc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The comparison gives a bool that is added as 0 or 1; += binds last, so no parentheses are
// needed.
int Count(HWND window, UINT message) {
    int n = 0;
    for (auto const& [w, m] : Seen) n += w == window && m == message;
    return n;
}

// Positions and sizes are in dialog units, not pixels, so tests ask GetWindowRect for the real
// rectangle. Class ordinal 0x82 is a static and 0x80 a button: controls 10 and 12 are statics, 11
// is a button.
std::vector<uint8_t> Template(int16_t x, int16_t y) {
    tv2test::TemplateLayout layout;
    layout.style = 0x90000000; // popup, visible
    layout.x = x;
    layout.y = y;
    layout.cx = 100;
    layout.cy = 60;
    auto item = [](uint16_t cls, uint32_t id, int16_t ix, int16_t iy) {
        tv2test::TemplateItem it;
        it.class_field.ordinal = cls;
        it.id = id;
        it.x = ix;
        it.y = iy;
        it.cx = 20;
        it.cy = 10;
        return it;
    };
    layout.items = {item(0x82, 10, 4, 4), item(0x80, 11, 30, 4), item(0x82, 12, 4, 30)};
    return tv2test::write_template(layout);
}

// Swaps the engine's global surfaces, focus flag and DirectDraw object for its own and puts them
// back afterwards. Each test starts with one subclassed dialog and an empty log.
class Procedure : public ::testing::Test {
protected:
    void SetUp() override {
        // A 16-bit 5-6-5 format. The pixel values the tests expect, such as the dimmed white and
        // the split into channels, are worked out for these masks.
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        ODInitMasks();
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_dd = DirectDrawObject;
        // The fake has to be in place before the DSurface below is made, and TearDown deletes that
        // surface before it puts the real object back.
        DirectDrawObject = &dd;
        saved_alternate = AlternateSurface;
        saved_visible = VisibleSurface;
        AlternateSurface = new DSurface(400, 300, true);
        VisibleSurface = &screen;
        Seen.clear();
        NestedPaint = -1;
        // Made last, when the surfaces and the focus flag are already set. It is also the first
        // entry of made, which the cache test relies on.
        dialog = Make_Dialog(0, 0);
    }
    void TearDown() override {
        // Windows go first, because destroying them still sends messages through DefaultHandler
        // while the test surfaces and tables are there. Child controls go with their dialog.
        for (HWND w : made) DestroyWindow(w);
        while (OwnerDraw::TopmostWindows.count > 0) OwnerDraw::TopmostWindows.remove(0);
        delete AlternateSurface;
        AlternateSurface = saved_alternate;
        VisibleSurface = saved_visible;
        GameInFocus = saved_focus;
        DirectDrawObject = saved_dd;
    }
    // Leaves DefaultHandler as the window's procedure, the replaced one in DialogProcs, Recording
    // in SubclassProcs and a fresh WinData in Dialogs. A test wanting real painting only swaps the
    // SubclassProcs entry, as is done with Painter.
    static void Subclass(HWND window) {
        auto const previous = reinterpret_cast<WNDPROC>(tv2port_set_window_ptr(
            window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(OwnerDraw::DefaultHandler)));
        OwnerDraw::DialogProcs.add(window, previous);
        OwnerDraw::SubclassProcs.add(window, Recording);
        OwnerDraw::Dialogs.add(window, WinData());
    }
    // The windows are subclassed after creation, so the messages sent while the dialog is being
    // built never reach Seen. The template bytes are needed only during the create call.
    HWND Make_Dialog(int16_t x, int16_t y) {
        std::vector<uint8_t> const bytes = Template(x, y);
        HWND const d = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                                  nullptr, Dialog_Proc, 0);
        // EXPECT and not ASSERT, since gtest's fatal checks cannot be used in a function that
        // returns a value.
        EXPECT_NE(d, nullptr);
        Subclass(d);
        for (int id : {10, 11, 12}) Subclass(GetDlgItem(d, id));
        made.push_back(d);
        return d;
    }
    // Looks only in the fixture's own dialog; controls of further dialogs are fetched with
    // GetDlgItem.
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    // UpdateWindow sends WM_PAINT at once, without a message loop, but only if the window has
    // something to update, hence the InvalidateRect before it.
    void Paint(HWND window) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }

    gfxtest::FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    // Stands for the screen at 2 bytes a pixel, with the same size as the alternate surface, so
    // whatever is presented can be read back by screen position.
    BSurface screen{400, 300, 2};
    HWND dialog = nullptr;
    std::vector<HWND> made;
    DSurface* saved_alternate = nullptr;
    Surface* saved_visible = nullptr;
    bool saved_focus = false;
};

TEST_F(Procedure, TopmostBoxTakesClicksAndKeysFromTheDialogBelow) {
    HWND const box = Make_Dialog(20, 20);
    // With a wparam of 0 the message lists the window it is sent to. The answer is 0 because the
    // list was empty before.
    EXPECT_EQ(SendMessageA(box, ODM_SETTOPMOST, 0, 1), 0);
    HWND const below = Item(11);
    Seen.clear();
    for (UINT m : {UINT(WM_LBUTTONDOWN), UINT(WM_MOUSEMOVE), UINT(WM_KEYDOWN), UINT(WM_CHAR), UINT(WM_TIMER),
                   UINT(ODM_FILTEREDINPUT), UINT(ODM_GETCELLTIP)})
        EXPECT_EQ(SendMessageA(below, m, 0, 0), 0) << m;
    // The log is empty for all windows, so the blocked input was not handed to the box either.
    EXPECT_TRUE(Seen.empty());
    // System keys and commands pass; so does input to the box's own controls.
    SendMessageA(below, WM_SYSKEYDOWN, VK_MENU, 0);
    SendMessageA(below, WM_SYSCHAR, 'x', 0);
    SendMessageA(GetDlgItem(box, 11), WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(Count(below, WM_SYSKEYDOWN), 1);
    EXPECT_EQ(Count(below, WM_SYSCHAR), 1);
    EXPECT_EQ(Count(GetDlgItem(box, 11), WM_LBUTTONDOWN), 1);
    // The dialog itself has no parent and keeps its input.
    SendMessageA(dialog, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(Count(dialog, WM_LBUTTONDOWN), 1);
    // Once the box leaves the list the controls below get their input again.
    SendMessageA(box, ODM_SETTOPMOST, 0, 0);
    SendMessageA(below, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(Count(below, WM_LBUTTONDOWN), 1);
}

TEST_F(Procedure, SetTopmostMovesRemovesAndAnswersThePreviousLast) {
    HWND const a = Make_Dialog(10, 10);
    HWND const b = Make_Dialog(30, 30);
    auto const& list = OwnerDraw::TopmostWindows;
    // The list goes from empty to [a], then [a, b], then [b, a]: listing a window twice moves it
    // to the end and makes no duplicate. Each call answers the last entry as it was before the
    // change.
    EXPECT_EQ(SendMessageA(dialog, ODM_SETTOPMOST, WPARAM(a), 1), 0);
    EXPECT_EQ(SendMessageA(dialog, ODM_SETTOPMOST, WPARAM(b), 1), LRESULT(a));
    EXPECT_EQ(SendMessageA(a, ODM_SETTOPMOST, 0, 1), LRESULT(b));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.items[0], b);
    EXPECT_EQ(list.items[1], a);
    // Removing b from [b, a] also answers the previous last entry, which is a and not the removed
    // window.
    EXPECT_EQ(SendMessageA(dialog, ODM_SETTOPMOST, WPARAM(b), 0), LRESULT(a));
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.items[0], a);
    // Destroying a listed window takes it out.
    DestroyWindow(a);
    EXPECT_EQ(list.count, 0);
    // Removing a window that is not listed from an empty list changes nothing and answers 0.
    EXPECT_EQ(SendMessageA(dialog, ODM_SETTOPMOST, WPARAM(b), 0), 0);
}

TEST_F(Procedure, ControlWaitsForItsDialogThenChildrenFollowAndThePaintIsPresented) {
    HWND const control = Item(10);
    // The dialog has not painted yet, so the control's paint is put off: the answer is 1 and the
    // class procedure hears nothing.
    EXPECT_EQ(SendMessageA(control, WM_PAINT, 0, 0), 1);
    EXPECT_EQ(Count(control, WM_PAINT), 0);

    // Recording draws nothing, so 0x1234 can reach the screen only by the copy from the alternate
    // surface.
    AlternateSurface->Fill(0x1234);
    screen.Fill(0);
    Paint(dialog);
    EXPECT_EQ(Count(dialog, WM_PAINT), 1);
    for (int id : {10, 11, 12}) {
        // A child may be painted more than once along the way, but it must be told just once that
        // it was presented.
        EXPECT_GE(Count(Item(id), WM_PAINT), 1) << id;
        EXPECT_EQ(Count(Item(id), ODM_PRESENTED), 1) << id;
    }
    EXPECT_EQ(OwnerDraw::Find_Data(dialog)->PaintState, 2);
    // The dialog's screen rectangle reached the visible surface, nothing around it.
    RECT r{};
    GetWindowRect(dialog, &r);
    EXPECT_EQ(screen.Get_Pixel({int(r.left), int(r.top)}), 0x1234);
    // The right and bottom of a RECT lie outside the window, so minus 1 is the last pixel inside
    // it.
    EXPECT_EQ(screen.Get_Pixel({int(r.right) - 1, int(r.bottom) - 1}), 0x1234);
    EXPECT_EQ(screen.Get_Pixel({int(r.right) + 1, int(r.bottom) + 1}), 0);

    // Painted once, a control paints on its own and is presented without a second ODM_PRESENTED.
    Seen.clear();
    EXPECT_EQ(SendMessageA(control, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(Count(control, WM_PAINT), 1);
    EXPECT_EQ(Count(control, ODM_PRESENTED), 0);
}

TEST_F(Procedure, PaintOfAWindowDuringItsOwnPaintAnswersZero) {
    // A first full paint settles the dialog's paint state, so the paint below really gets to the
    // class procedure.
    Paint(dialog);
    Seen.clear();
    PaintAgain = true;
    SendMessageA(dialog, WM_PAINT, 0, 0);
    // NestedPaint started at -1, so 0 also proves that the nested call took place. The count of 1
    // below shows it was turned away before the class procedure.
    EXPECT_EQ(NestedPaint, 0);
    EXPECT_EQ(Count(dialog, WM_PAINT), 1);
}

TEST_F(Procedure, WithoutFocusPaintsAreOnlyValidated) {
    GameInFocus = false;
    EXPECT_EQ(SendMessageA(dialog, WM_PAINT, 0, 0), 0);
    // The answer 0 is the same as for a normal paint, so only the log tells that nothing was
    // drawn.
    EXPECT_EQ(Count(dialog, WM_PAINT), 0);
}

TEST_F(Procedure, NarrowTextMessagesAreRefused) {
    HWND const control = Item(10);
    // The text is set through the original procedure, because the common one refuses WM_SETTEXT.
    // It is read back the same way at the end.
    CallWindowProcA(OwnerDraw::Find_Original_Proc(control), control, WM_SETTEXT, 0, LPARAM("before"));
    Seen.clear();
    EXPECT_EQ(SendMessageA(control, WM_SETTEXT, 0, LPARAM("after")), 0);
    // -1 is LB_ERR, and CB_ERR for the combo box, so a caller sees an ordinary failure.
    EXPECT_EQ(SendMessageA(control, LB_ADDSTRING, 0, LPARAM("x")), -1);
    EXPECT_EQ(SendMessageA(control, CB_FINDSTRING, 0, LPARAM("x")), -1);
    // 1 tells Windows that the background is already erased, so it does not clear it itself.
    EXPECT_EQ(SendMessageA(control, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_TRUE(Seen.empty());
    char text[16] = {};
    CallWindowProcA(OwnerDraw::Find_Original_Proc(control), control, WM_GETTEXT, sizeof text, LPARAM(text));
    EXPECT_STREQ(text, "before");
}

TEST_F(Procedure, TextReadsStayInsideTheBuffer) {
    HWND const control = Item(10);
    std::u16string const text = u"abcdef";
    SendMessageA(control, ODM_SETTEXTW, 0, LPARAM(text.c_str()));
    EXPECT_EQ(SendMessageA(control, ODM_ISTEXTWIDE, 0, 0), 1);
    WCHAR wide[8];
    std::fill(std::begin(wide), std::end(wide), WCHAR('#'));
    // The size counts cells with the terminator: 4 leaves room for "abc" and a null, and the fifth
    // cell keeps its '#'.
    SendMessageA(control, ODM_GETTEXTW, 4, LPARAM(wide));
    // The length is given by hand because the expected string ends in a null that would otherwise
    // be cut off.
    EXPECT_EQ(std::u16string(wide, wide + 4), std::u16string(u"abc\0", 4));
    EXPECT_EQ(wide[4], '#');
    // A size of 0 must not mean "no limit": copying all of "abcdef" would put an 'e' in this cell.
    SendMessageA(control, ODM_GETTEXTW, 0, LPARAM(wide));
    EXPECT_EQ(wide[4], '#');
    char narrow[8];
    std::fill(std::begin(narrow), std::end(narrow), '#');
    SendMessageA(control, ODM_SETTEXTA, 0, LPARAM("xyz123"));
    EXPECT_EQ(SendMessageA(control, ODM_ISTEXTWIDE, 0, 0), 0);
    // Five bytes hold "xyz1" and the terminator at index 4, so index 5 stays as it was.
    SendMessageA(control, ODM_GETTEXTA, 5, LPARAM(narrow));
    EXPECT_STREQ(narrow, "xyz1");
    EXPECT_EQ(narrow[5], '#');
}

TEST_F(Procedure, EditTextDropsLineBreaksAndEndsWithOne) {
    HWND const control = Item(10);
    WNDPROC const previous = OwnerDraw::Find_Original_Proc(control);
    struct Case {
        char const* text;
        std::u16string expected;
    };
    // "abc\r\ndef" loses its inner break and gets one at the end, 6 + 2 = 8 characters. Text
    // without a break gets none, and an empty one stays empty.
    for (Case const& c : {Case{"abc\r\ndef", u"abcdef\r\n"}, Case{"abcdef", u"abcdef"}, Case{"", u""}}) {
        CallWindowProcA(previous, control, WM_SETTEXT, 0, LPARAM(c.text));
        WCHAR buffer[32];
        int caret = -1;
        // The result is the length without the terminator. The caret starts at -1, so the check
        // below shows it was written.
        EXPECT_EQ(OwnerDraw::Edit_Text(control, buffer, 32, &caret), int(c.expected.size())) << c.text;
        EXPECT_EQ(std::u16string(buffer), c.expected) << c.text;
        EXPECT_GE(caret, 0);
    }
    // A buffer too small for the text keeps its last cell for the terminator.
    CallWindowProcA(previous, control, WM_SETTEXT, 0, LPARAM("abcdef"));
    WCHAR small[4];
    // Three letters fit beside the terminator. The caret pointer may be null when the caller does
    // not need it.
    EXPECT_EQ(OwnerDraw::Edit_Text(control, small, 4, nullptr), 3);
    EXPECT_EQ(std::u16string(small), u"abc");
}

TEST_F(Procedure, NewTextRestartsATypingStatic) {
    HWND const control = Item(12);
    WinData* data = OwnerDraw::Find_Data(control);
    std::u16string const first = u"first", second = u"second";
    SendMessageA(control, ODM_SETTEXTW, 0, LPARAM(first.c_str()));
    // Set by hand after the first text is in, so the control looks as if it were in the middle of
    // typing it.
    data->DrawMode = 1;
    data->Animating = true;
    Seen.clear();
    // Sending the same text again must not restart the typing; only a different text does.
    SendMessageA(control, ODM_SETTEXTW, 0, LPARAM(first.c_str()));
    EXPECT_EQ(Count(control, ODM_STARTTYPING), 0);
    EXPECT_TRUE(data->Animating);
    SendMessageA(control, ODM_SETTEXTW, 0, LPARAM(second.c_str()));
    EXPECT_EQ(Count(control, ODM_STARTTYPING), 1);
    EXPECT_FALSE(data->Animating);
}

TEST_F(Procedure, GenericValuesAnswerTheirOldOnes) {
    HWND const control = Item(11);
    // The user value travels in wparam and the hover tracking in lparam; both setters answer what
    // was stored before, 0 at first.
    EXPECT_EQ(SendMessageA(control, ODM_SETUSERVALUE, 7, 0), 0);
    EXPECT_EQ(SendMessageA(control, ODM_SETUSERVALUE, 9, 0), 7);
    EXPECT_EQ(SendMessageA(control, ODM_SETHOVERTRACK, 0, 5), 0);
    EXPECT_EQ(SendMessageA(control, ODM_SETHOVERTRACK, 0, 6), 5);
    EXPECT_EQ(SendMessageA(control, ODM_HASSCROLLBAR, 0, 0), 0);
    SendMessageA(control, ODM_SETPAINTDISABLED, 0, 1);
    EXPECT_EQ(OwnerDraw::Find_Data(control)->PaintDisabled, 1);
    // The dialog has to be painted first. Otherwise the control's paint would be put off for that
    // reason, and the check would say nothing about PaintDisabled.
    Paint(dialog);
    Seen.clear();
    SendMessageA(control, WM_PAINT, 0, 0);
    EXPECT_EQ(Count(control, WM_PAINT), 0);
    EXPECT_EQ(Count(control, ODM_PAINTDISABLED), 1);
}

TEST_F(Procedure, DisabledDialogMakesNoCacheAndDimmedControlsFreeTheirs) {
    int const before = OwnerDraw::CachedSurfaceCount;
    WinData* data = OwnerDraw::Find_Data(dialog);
    data->PaintDisabled = 1;
    Dialog_On_WM_PAINT(dialog);
    EXPECT_EQ(data->BackCache, nullptr);
    EXPECT_EQ(OwnerDraw::CachedSurfaceCount, before);
    data->PaintDisabled = 0;
    Dialog_On_WM_PAINT(dialog);
    ASSERT_NE(data->BackCache, nullptr);
    for (int id : {10, 11, 12}) {
        RECT r{};
        GetWindowRect(Item(id), &r);
        OwnerDraw::Draw_Dimmed_Back({int(r.left), int(r.top), 5, 5}, Item(id), 192);
    }
    // One cache for the dialog and one for each of its three controls.
    EXPECT_EQ(OwnerDraw::CachedSurfaceCount, before + 4);
    DestroyWindow(dialog);
    // The dialog was the first window made. Taking it out keeps TearDown from destroying it again.
    made.erase(made.begin());
    EXPECT_EQ(OwnerDraw::CachedSurfaceCount, before);
    EXPECT_EQ(OwnerDraw::Find_Data(dialog), nullptr);
}

TEST_F(Procedure, DimmedBackIsTheDialogBackgroundDarkened) {
    WinData* data = OwnerDraw::Find_Data(dialog);
    Dialog_On_WM_PAINT(dialog);
    ASSERT_NE(data->BackCache, nullptr);
    // A white background gives each channel its largest value, so the dimming can be worked out by
    // hand.
    data->BackCache->Fill(0xFFFF);
    HWND const control = Item(10);
    RECT r{};
    GetWindowRect(control, &r);
    AlternateSurface->Fill(0);
    OwnerDraw::Draw_Dimmed_Back({int(r.left), int(r.top), 4, 3}, control, 128);
    // (127 x channel) >> 8 of each channel of white.
    int const dim =
        ((127 * 0xF800) >> 8 & 0xF800) | ((127 * 0x07E0) >> 8 & 0x07E0) | ((127 * 0x1F) >> 8 & 0x1F);
    // Red gives 0x7800, green 0x03E0 and blue 0x000F, together 0x7BEF.
    EXPECT_EQ(AlternateSurface->Get_Pixel({int(r.left), int(r.top)}), dim);
    // The rectangle is 4 wide and 3 high, so (3, 2) is its last pixel and column 4 must stay
    // untouched.
    EXPECT_EQ(AlternateSurface->Get_Pixel({int(r.left) + 3, int(r.top) + 2}), dim);
    EXPECT_EQ(AlternateSurface->Get_Pixel({int(r.left) + 4, int(r.top)}), 0);
}

TEST_F(Procedure, PlainBackgroundWiderThanTheScreenIsNotShiftedSideways) {
    int const saved_w = VideoModeWidth, saved_h = VideoModeHeight;
    char const* const saved_name = OwnerDraw::Dialog_Back_Name;
    VideoModeWidth = 400;
    VideoModeHeight = 300;
    // Column x of the picture has colour index x, the palette mapping index v to (8v, 4v, 8v).
    std::vector<std::array<uint8_t, 3>> colours(256);
    // In 5-6-5 these shades differ between neighbouring columns, so a shift by a single pixel
    // shows. The bytes wrap, and the colours repeat every 64 columns: index 64 gives (0, 0, 0)
    // like index 0.
    for (int v = 0; v < 256; ++v) colours[size_t(v)] = {uint8_t(v * 8), uint8_t(v * 4), uint8_t(v * 8)};
    auto write = [&](int width, int height) {
        std::vector<uint8_t> pixels(size_t(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[size_t(y * width + x)] = uint8_t(x);
        std::vector<uint8_t> const bmp = fixtures::bmp_file(width, height, colours, pixels);
        // A fatal failure here leaves only the lambda, not the test.
        ASSERT_TRUE(SurfaceCache.CacheBMP("odback.bmp", bmp.data(), int(bmp.size()), 0, 2));
    };
    // Spelled differently from the name the picture is cached under, so the checks also depend on
    // both spellings finding the same picture.
    OwnerDraw::Dialog_Back_Name = "ODBACK.bmp";
    WinData* data = OwnerDraw::Find_Data(dialog);
    RECT r{};
    GetWindowRect(dialog, &r);
    write(500, 400); // wider and taller than the screen: no shift
    Dialog_On_WM_PAINT(dialog);
    ASSERT_NE(data->BackCache, nullptr);
    Surface* const picture = SurfaceCache.GetSurface("odback.bmp", nullptr);
    ASSERT_NE(picture, nullptr);
    // The cache counts from the dialog's corner and the picture from the screen's, so the dialog's
    // position is added on one side only.
    EXPECT_EQ(data->BackCache->Get_Pixel({3, 0}), picture->Get_Pixel({int(r.left) + 3, int(r.top)}));
    // Narrower and lower: centred, 10 to the right and 5 down.
    write(380, 290);
    Dialog_On_WM_PAINT(dialog);
    // Fetched anew, since the second picture was cached under the same name and the earlier
    // pointer belongs to the first.
    Surface* const small = SurfaceCache.GetSurface("odback.bmp", nullptr);
    ASSERT_NE(small, nullptr);
    // (400 - 380) / 2 = 10 and (300 - 290) / 2 = 5, so the picture's pixel (3, 0) lands on screen
    // pixel (13, 5).
    EXPECT_EQ(data->BackCache->Get_Pixel({int(r.left) + 13, int(r.top) + 5}), small->Get_Pixel({3, 0}));
    // If these two columns looked the same, the check above could pass with the picture one column
    // off.
    EXPECT_NE(small->Get_Pixel({3, 0}), small->Get_Pixel({4, 0}));
    SurfaceCache.Remove("odback.bmp");
    OwnerDraw::Dialog_Back_Name = saved_name;
    VideoModeWidth = saved_w;
    VideoModeHeight = saved_h;
}

} // namespace odproc_test

namespace odproc_test {

std::u16string const& EDIT_TEXT = ownerdraw_test::SAMPLE_EDIT_TEXT;

// Paints like the game's procedures: the dialog its background, control 10 a dimmed label,
// control 12 an edit line with the focus and its caret after the fourth letter.
LRESULT CALLBACK Painter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Paints are not noted in Seen here; all other messages are still logged and passed on.
    if (message != WM_PAINT) return Recording(window, message, wparam, lparam);
    ownerdraw_test::Paint_Sample(window);
    return 0;
}

TEST_F(Procedure, DialogWithDimmedLabelEditLineAndTooltipLooksRight) {
    // A letter font, and a background picture of diagonal bands.
    std::unique_ptr<BitFont> font = std::make_unique<BitFont>(nullptr);
    // The first number of a range is its first glyph: 26 capitals take 0 to 25, the small letters
    // 26 to 51, and the space is 52.
    std::vector<uint8_t> bytes =
        fixtures::font_file_ranged(fixtures::FontShape{8, 1, 3, 5},
                                   {{0, 'A', 'Z'}, {26, 'a', 'z'}, {52, ' ', ' '}}, fixtures::font_letters());
    RAMFileClass file(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(font->Load(file));
    BitFont* const saved_font = BitFont::Instance;
    BitFont::Instance = font.get();
    int const saved_w = VideoModeWidth, saved_h = VideoModeHeight;
    VideoModeWidth = 400;
    VideoModeHeight = 300;
    std::vector<std::array<uint8_t, 3>> colours(256);
    for (int v = 0; v < 256; ++v)
        colours[size_t(v)] = {uint8_t(40 + v / 4), uint8_t(60 + v / 3), uint8_t(120)};
    std::vector<uint8_t> pixels(400 * 300);
    // Bands 8 pixels wide switch between adding 0 and 200, and x % 50 shades them: (3, 0) gets 3
    // and (10, 0) gets 210. The largest value, 249, still fits a byte.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            pixels[size_t(y * 400 + x)] = uint8_t(((x + y) / 8 % 2) * 200 + (x % 50));
    std::vector<uint8_t> const bmp = fixtures::bmp_file(400, 300, colours, pixels);
    ASSERT_TRUE(SurfaceCache.CacheBMP("odshot.bmp", bmp.data(), int(bmp.size()), 0, 2));
    char const* const saved_name = OwnerDraw::Dialog_Back_Name;
    OwnerDraw::Dialog_Back_Name = "odshot.bmp";

    HWND const shown = Make_Dialog(30, 20);
    for (HWND w : {shown, GetDlgItem(shown, 10), GetDlgItem(shown, 11), GetDlgItem(shown, 12)})
        OwnerDraw::SubclassProcs.updateValue(w, Painter);
    AlternateSurface->Fill(0);
    screen.Fill(0);
    Paint(shown);

    RECT er{};
    GetWindowRect(GetDlgItem(shown, 12), &er);
    // The caret: two columns after "Comm", from the line's top to its bottom - 2, in white.
    int caret_x = int(er.left) + 2;
    // Each letter takes its own width plus one column of spacing.
    for (char16_t c : EDIT_TEXT.substr(0, 4)) caret_x += font->Char_Pixel_Width(c) + 1;
    // The white comes from Blend_Color and not from a plain 0xFFFF, so any rounding in the blend
    // is in the expected value too.
    int const white = OwnerDraw::Blend_Color(0, 0xFFFF, 255);
    for (int y = int(er.top) + 2; y <= int(er.bottom) - 4; ++y) {
        EXPECT_EQ(screen.Get_Pixel({caret_x, y}), white) << y;
        EXPECT_EQ(screen.Get_Pixel({caret_x + 1, y}), white) << y;
    }

    // The tooltip over the dialog, and the screen under it after it ends.
    BSurface before(400, 300, 2);
    // A copy of the screen without the tooltip, used to show first that the tooltip drew something
    // and later that it left nothing behind.
    before.Blit_From(screen, false, true);
    TRect<int> const tip{int(er.left) + 10, int(er.bottom) + 4, 90, 14};
    OwnerDraw::Start_Tooltip(tip, reinterpret_cast<WCHAR const*>(u"Name your side"), GetDlgItem(shown, 12));

    // The picture is written only when the variable is set; it is for looking at, and the checks
    // below do not use it.
    if (char const* dir = std::getenv("TV2_SCREENSHOT_DIR")) {
        std::vector<uint8_t> rgb(400 * 300 * 3);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                unsigned const p = unsigned(screen.Get_Pixel({x, y}));
                uint8_t* o = &rgb[size_t((y * 400 + x) * 3)];
                o[0] = uint8_t(DSurface::Red_Of(p));
                o[1] = uint8_t(DSurface::Green_Of(p));
                o[2] = uint8_t(DSurface::Blue_Of(p));
            }
        EXPECT_TRUE(fixtures::write_png(std::string(dir) + "/ownerdraw_dialog.png", 400, 300, 3, rgb.data()));
    }
    bool changed = false;
    for (int y = tip.Y; y < tip.Y + tip.Height; ++y)
        for (int x = tip.X; x < tip.X + tip.Width; ++x)
            changed |= screen.Get_Pixel({x, y}) != before.Get_Pixel({x, y});
    EXPECT_TRUE(changed);
    // The edit line losing the focus ends its tooltip and puts the screen back.
    SendMessageA(GetDlgItem(shown, 12), WM_KILLFOCUS, 0, 0);
    // Control 12 owns the tooltip, so losing the focus there has to end it.
    EXPECT_EQ(OwnerDraw::ODTooltip.Shown, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(screen.Get_Pixel({x, y}), before.Get_Pixel({x, y})) << x << "," << y;

    SurfaceCache.Remove("odshot.bmp");
    OwnerDraw::Dialog_Back_Name = saved_name;
    VideoModeWidth = saved_w;
    VideoModeHeight = saved_h;
    // The global must let go of the test font before the unique_ptr frees it at the end of the
    // test.
    BitFont::Instance = saved_font;
}

} // namespace odproc_test

namespace odproc_test {

// The drawers the wrapped getters answer while a case sets them, else the interface art's own.
ConvertClass* Test_Dialog_Drawer = nullptr;
#if TV2_EDITION_QM
ConvertClass* Test_Campaign_Dialog_Drawer = nullptr;
ConvertClass* Test_Campaign_Alt_Dialog_Drawer = nullptr;
#endif
// Kept apart from the pointers so that a test can make a getter answer null, which the pop-up test
// does in its last step.
bool Test_Drawers_Set = false;

} // namespace odproc_test

// The linker's --wrap option sends calls of the getter to the __wrap_ function and keeps the
// original under __real_. The rest of the name is the C++ mangled one, and extern "C" keeps it
// from being mangled again.
extern "C" ConvertClass* __real__Z17Get_Dialog_Drawerv();
extern "C" ConvertClass* __wrap__Z17Get_Dialog_Drawerv() {
    using namespace odproc_test;
    return Test_Drawers_Set ? Test_Dialog_Drawer : __real__Z17Get_Dialog_Drawerv();
}
#if TV2_EDITION_QM
extern "C" ConvertClass* __real__Z26Get_Campaign_Dialog_Drawerv();
extern "C" ConvertClass* __wrap__Z26Get_Campaign_Dialog_Drawerv() {
    using namespace odproc_test;
    return Test_Drawers_Set ? Test_Campaign_Dialog_Drawer : __real__Z26Get_Campaign_Dialog_Drawerv();
}
extern "C" ConvertClass* __real__Z30Get_Campaign_Alt_Dialog_Drawerv();
extern "C" ConvertClass* __wrap__Z30Get_Campaign_Alt_Dialog_Drawerv() {
    using namespace odproc_test;
    return Test_Drawers_Set ? Test_Campaign_Alt_Dialog_Drawer : __real__Z30Get_Campaign_Alt_Dialog_Drawerv();
}
#endif

namespace odproc_test {

// One generated backdrop a slot, each a solid index, and drawers told apart by the channel their
// palette puts the index in: red for the menus' drawer, green for the campaign's, blue for the
// campaign's other.
struct PopupArt {
    // The arrays and the surface are declared further down but already exist when this body runs.
    PopupArt() {
        for (int i = 0; i < 4; ++i) {
            fixtures::ShapeFrame frame;
            frame.width = 16;
            frame.height = 8;
            // The slots are filled with index 1 to 4, never 0, so an undrawn black pixel cannot
            // pass for a backdrop.
            frame.pixels.assign(16 * 8, uint8_t(i + 1));
            files[i] = fixtures::make_shape_file(16, 8, {frame});
        }
        for (int d = 0; d < 3; ++d) {
            PaletteClass palette;
            for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
                // Times 8 puts the index into the top five bits of the channel, so index 3 becomes
                // 24 and reads back as 3. From 32 on the product would no longer fit a byte.
                unsigned char const v = static_cast<unsigned char>(i < 32 ? i * 8 : 0);
                palette[i] = RGBClass(d == 0 ? v : 0, d == 1 ? v : 0, d == 2 ? v : 0);
            }
            drawers[d] = std::make_unique<ConvertClass>(palette, palette, surface, 1, false);
        }
        ArtPopupBack = Shape(0);
        ArtPopupBackAllied = Shape(1);
        ArtPopupBackSoviet = Shape(2);
        Test_Drawers_Set = true;
        Test_Dialog_Drawer = drawers[0].get();
#if TV2_EDITION_QM
        ArtPopupBackSide2 = Shape(3);
        Test_Campaign_Dialog_Drawer = drawers[1].get();
        Test_Campaign_Alt_Dialog_Drawer = drawers[2].get();
#endif
    }
    ~PopupArt() {
        // The art pointers lead into files, which goes away with this object, so they must not
        // outlive it.
        ArtPopupBack = ArtPopupBackAllied = ArtPopupBackSoviet = nullptr;
        Test_Drawers_Set = false;
        Test_Dialog_Drawer = nullptr;
#if TV2_EDITION_QM
        ArtPopupBackSide2 = nullptr;
        Test_Campaign_Dialog_Drawer = Test_Campaign_Alt_Dialog_Drawer = nullptr;
#endif
    }
    // Points into the vector's own memory and holds only while that file is not resized or freed.
    ShapeSet* Shape(int i) {
        return reinterpret_cast<ShapeSet*>(files[i].data());
    }

    BSurface surface{4, 4, 2};
    std::vector<uint8_t> files[4];
    std::unique_ptr<ConvertClass> drawers[3];
};

TEST_F(Procedure, APopUpTakesTheBackdropAndDrawerOfTheScenariosSide) {
    PopupArt art;
    int const saved_in_game = Session.InGame;
    ScenarioClass* const saved_scen = Scen;
    auto scenario = std::make_unique<ScenarioClass>();
    struct Case {
        bool in_game;
        int side;    // the expansion's side number, the base's side-0 flag
        int shape;   // 1 the menus', 2 side 0's, 3 side 1's, 4 the others'
        int channel; // 0 red, 1 green, 2 blue
    };
#if TV2_EDITION_QM
    // Side 1 outside a game still expects the menus' art, and side 5 expects the same as side 2.
    Case const cases[] = {
        {false, 1, 1, 0}, {true, 0, 2, 1}, {true, 1, 3, 1}, {true, 2, 4, 2}, {true, 5, 4, 2}};
#else
    // Here the backdrop changes with the side while the channel stays red, as the menus' drawer
    // serves all three cases.
    Case const cases[] = {{false, 0, 1, 0}, {true, 1, 2, 0}, {true, 0, 3, 0}};
#endif
    WinData* data = OwnerDraw::Find_Data(dialog);
    data->ArtKind = 2;
    for (Case const& c : cases) {
        Session.InGame = c.in_game ? 1 : 0;
#if TV2_EDITION_QM
        scenario->PlayerSide = c.side;
#else
        scenario->IsPlayerSide0 = c.side != 0;
#endif
        Scen = scenario.get();
        AlternateSurface->Fill(0x1234);
        Dialog_On_WM_PAINT(dialog);
        ASSERT_NE(data->BackCache, nullptr);
        unsigned const p = unsigned(data->BackCache->Get_Pixel({3, 2}));
        // Green has six bits, so its lowest is dropped to compare with the others: index 3 is
        // stored as 24, read as 6 and halved to 3.
        unsigned const channels[3] = {p >> 11, (p >> 5 & 0x3F) >> 1, p & 0x1F};
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(channels[ch], ch == c.channel ? unsigned(c.shape) : 0u)
                << "in a game " << c.in_game << ", side " << c.side << ", channel " << ch;
        // Beyond the backdrop's 16 x 8 the screen below shows through.
        EXPECT_EQ(data->BackCache->Get_Pixel({20, 2}), 0x1234);
        // Dropping the cache by hand makes the next case build its own, and the shared count has
        // to be lowered along with it.
        delete data->BackCache;
        data->BackCache = nullptr;
        --OwnerDraw::CachedSurfaceCount;
    }
    // Without its drawer nothing is drawn over the screen below.
    Session.InGame = 0;
    // Test_Drawers_Set stays true, so the getter now answers null instead of falling back to the
    // real drawer.
    Test_Dialog_Drawer = nullptr;
    AlternateSurface->Fill(0x1234);
    Dialog_On_WM_PAINT(dialog);
    EXPECT_EQ(data->BackCache->Get_Pixel({3, 2}), 0x1234);
    // Scen is pointed back before the test's own scenario is freed.
    Scen = saved_scen;
    Session.InGame = saved_in_game;
}

} // namespace odproc_test
