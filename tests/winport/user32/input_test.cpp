// Keys, characters and key names on the fixed US layout, the key table against Linux's input
// event codes (which number the keys by their set-1 scan codes), the cursor, metrics, rectangles,
// wsprintfA, message boxes and the functions with fixed answers.
#include "tests/winport/user32/user32_fixture.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "commctrl.h"
#include "imm.h"
#include "winport/user32/input.h"

namespace tv2test {
namespace {

class InputTest : public WindowTest {
protected:
    // Key states outlast a test, so each of the 256 keys is lifted here; a key left down would
    // change what the next test reads. The base TearDown follows last.
    void TearDown() override {
        for (int k = 0; k < 256; ++k) tv2port::set_key_state(k, false);
        WindowTest::TearDown();
    }
};

TEST_F(InputTest, KeyStatesFollowTheHost) {
    tv2port::set_key_state(0x41, true);
    // -32768 is the 16-bit value with only its top bit set, and that bit means the key is down.
    EXPECT_EQ(GetKeyState(0x41), -32768);
    EXPECT_EQ(GetAsyncKeyState(0x41), -32768);
    tv2port::set_key_state(0x41, false);
    EXPECT_EQ(GetKeyState(0x41), 0);
    EXPECT_EQ(GetKeyState(300), 0);
    // These two lie just outside the range 0 to 255. They must be ignored, and the loop checks
    // that neither ended up on some other key, such as 255 or 0.
    tv2port::set_key_state(-1, true);
    tv2port::set_key_state(256, true);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(GetKeyState(k), 0) << k;
}

// Keys typed faster than the game takes its messages (Shift, A, lift A, lift Shift, all posted before
// the first is taken): each key reads as the last message taken left it, so the A comes with Shift
// held, while the host's own state has Shift up already.
TEST_F(InputTest, KeyStatesFollowTheMessagesTakenNotTheHostsLatest) {
    HWND main = top();
    // Does what the host does for a key: it changes the host's state and then posts the message.
    // The lift's lParam 0xC0000001 has a repeat count of 1 and the two top bits set, for a key
    // that was down and is being released.
    auto key = [&](int vk, bool down) {
        tv2port::set_key_state(vk, down);
        PostMessageA(main, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : static_cast<LPARAM>(0xC0000001u));
    };
    key(VK_SHIFT, true);
    key('A', true);
    key('A', false);
    key(VK_SHIFT, false);
    // GetAsyncKeyState reads the host's state, which has all four changes behind it. GetKeyState
    // moves only as key messages are taken, and here still reads as before the first one.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "nothing taken yet";
    // What the next message must be, and how Shift and A must read once it has been taken.
    struct Step {
        UINT message;
        WPARAM key;
        SHORT shift, a;
    };
    for (const Step& want : {Step{WM_KEYDOWN, VK_SHIFT, -32768, 0}, Step{WM_KEYDOWN, 'A', -32768, -32768},
                             Step{WM_KEYUP, 'A', -32768, 0}, Step{WM_KEYUP, VK_SHIFT, 0, 0}}) {
        MSG m{};
        // No window is given and the range covers key messages only, so other messages in the
        // queue cannot come between the steps.
        ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
        EXPECT_EQ(m.message, want.message);
        EXPECT_EQ(m.wParam, want.key);
        EXPECT_EQ(GetKeyState(VK_SHIFT), want.shift) << "after " << m.message << " of " << m.wParam;
        EXPECT_EQ(GetKeyState('A'), want.a) << "after " << m.message << " of " << m.wParam;
    }
    // A key message that waits unread and is dropped with its window leaves the host's state.
    key(VK_CONTROL, true);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    // Destroying the window drops its waiting message. With no key message left to wait for,
    // GetKeyState falls back to the host's state, where Control is down.
    DestroyWindow(main);
    EXPECT_EQ(GetKeyState(VK_CONTROL), -32768);
    // Not peeked with removal: the message still waits, the key still reads as before it.
    HWND other = top("Other");
    key(VK_MENU, true);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(GetKeyState(VK_MENU), 0);
    // The same message comes a second time, now with removal, and only this moves the key's state.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(GetKeyState(VK_MENU), -32768);
    DestroyWindow(other);
}

// One row is a key, the modifiers held and the character expected. With with_states false ToAscii
// gets a null pointer for the key states, which reads as no modifier held.
struct Ascii {
    UINT key;
    bool shift, control, caps, with_states;
    int expected; // -1: nothing
};

// Shift and Caps Lock cancel each other on a letter, so both together give 'a'. Control turns a
// letter into its low five bits, 0x5A & 0x1F = 0x1A for Z, and gives nothing on most other keys,
// with exceptions such as minus, Enter and Backspace. The keypad digits ignore Shift.
TEST_F(InputTest, ToAsciiMatrix) {
    const Ascii cases[] = {
        {0x41, true, false, true, true, 'a'},    {0x41, false, true, false, true, 0x01},
        {0x41, false, false, false, false, 'a'}, {0x41, true, false, false, true, 'A'},
        {0x41, false, false, true, true, 'A'},   {0x5A, false, true, false, true, 0x1A},
        {0x32, true, false, false, true, '@'},   {0x32, false, true, false, true, -1},
        {0x30, true, false, false, true, ')'},   {0x39, true, false, false, true, '('},
        {0x35, false, false, false, true, '5'},  {0x62, true, false, false, true, '2'},
        {0x62, false, true, false, true, -1},    {0x69, false, false, false, true, '9'},
        {0xBD, false, true, false, true, 0x1F},  {0xBD, true, false, false, true, '_'},
        {0xBA, false, true, false, true, -1},    {0xBA, true, false, false, true, ':'},
        {0x70, false, false, false, true, -1},   {0x08, false, true, false, true, 0x7F},
        {0x0D, false, true, false, true, 0x0A},  {0xDC, true, false, false, true, '|'},
        {0xDE, true, false, false, true, '"'},   {0xDB, false, true, false, true, 0x1B},
        {0x20, true, true, false, true, ' '},    {0x6F, false, false, false, true, '/'},
        {0x6A, false, true, false, true, -1},    {0xC0, true, false, false, true, '~'},
        {0x10, false, false, false, true, -1},
    };
    for (const Ascii& c : cases) {
        BYTE states[256] = {};
        // The top bit of a state byte means held down. Caps Lock uses the lowest bit, which means
        // switched on.
        if (c.shift) states[VK_SHIFT] = 0x80;
        if (c.control) states[VK_CONTROL] = 0x80;
        if (c.caps) states[VK_CAPITAL] = 0x01;
        // A marker value: where no character results, it must still be there, which shows that
        // ToAscii wrote nothing.
        WORD out = 0xEEEE;
        const int n = ToAscii(c.key, 0, c.with_states ? states : nullptr, &out, 0);
        if (c.expected < 0) {
            EXPECT_EQ(n, 0) << std::hex << c.key;
            EXPECT_EQ(out, 0xEEEE) << std::hex << c.key;
        } else {
            EXPECT_EQ(n, 1) << std::hex << c.key;
            EXPECT_EQ(out, c.expected) << std::hex << c.key;
        }
    }
}

// Type 0 turns a virtual key into a scan code, 1 and 3 turn a scan code into a virtual key, and 2
// turns a virtual key into a character; other types answer 0. The way back is not always the way
// in: 0x24 and 0x67 share scan code 71, and 71 comes back as 0x67.
TEST_F(InputTest, MapVirtualKeyMatrix) {
    struct Map {
        UINT code, type, expected;
    } cases[] = {
        {0x10, 0, 42}, {0xA0, 0, 42},  {0x11, 0, 29},  {0x24, 0, 71}, {0x67, 0, 71},  {42, 1, 0x10},
        {29, 1, 0x11}, {56, 3, 0x12},  {71, 1, 0x67},  {84, 1, 0},    {0x41, 2, 'A'}, {0x6A, 2, 0},
        {0x20, 2, 0},  {0xBA, 2, ';'}, {0x31, 2, '1'}, {0x41, 4, 0},  {0xFF, 0, 0},
    };
    for (const Map& c : cases)
        EXPECT_EQ(MapVirtualKeyA(c.code, c.type), c.expected) << c.code << "/" << c.type;
}

// The scan code sits in bits 16 to 23 of the parameter. The low 16 bits have no effect, and with
// bit 24, the extended flag, Ctrl keeps its name here. The size includes the end mark, so a size
// of 3 leaves room for "Ct", and the returned length is what was copied.
TEST_F(InputTest, KeyNames) {
    struct Name {
        LONG lparam;
        int size;
        const char* expected;
        int length;
    } cases[] = {
        {29 << 16, 16, "Ctrl", 4},
        {(29 << 16) | (1 << 24), 16, "Ctrl", 4},
        {84 << 16, 16, "", 0},
        {29 << 16, 3, "Ct", 2},
        {54 << 16, 32, "Right Shift", 11},
        {71 << 16, 16, "Num 7", 5},
        {(1 << 16) | 0x1234, 16, "Esc", 3},
    };
    for (const Name& c : cases) {
        char buffer[32];
        // Filled with x, so the text compares equal only if its end mark was really written.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetKeyNameTextA(c.lparam, buffer, c.size), c.length) << c.lparam;
        EXPECT_STREQ(buffer, c.expected) << c.lparam;
    }
    // A size of 0 leaves no room even for the end mark, so nothing may be written.
    char untouched = 'x';
    EXPECT_EQ(GetKeyNameTextA(29 << 16, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

// Linux numbers its keys by the set-1 scan codes of a PC keyboard; the extended keys reuse the
// scan code of the keypad or main-block key they double.
TEST_F(InputTest, ScanCodesAgreeWithLinuxInputEventCodes) {
    // Maps virtual keys to Linux codes. Keys that double another share its code: 0x24 stands with
    // KEY_KP7 and 0xA3 with KEY_LEFTCTRL, because the table under test holds plain scan codes
    // without the extended flag.
    const std::map<int, int> linux_code = {
        {0x1B, KEY_ESC},      {0x31, KEY_1},          {0x32, KEY_2},          {0x33, KEY_3},
        {0x34, KEY_4},        {0x35, KEY_5},          {0x36, KEY_6},          {0x37, KEY_7},
        {0x38, KEY_8},        {0x39, KEY_9},          {0x30, KEY_0},          {0xBD, KEY_MINUS},
        {0xBB, KEY_EQUAL},    {0x08, KEY_BACKSPACE},  {0x09, KEY_TAB},        {0x51, KEY_Q},
        {0x57, KEY_W},        {0x45, KEY_E},          {0x52, KEY_R},          {0x54, KEY_T},
        {0x59, KEY_Y},        {0x55, KEY_U},          {0x49, KEY_I},          {0x4F, KEY_O},
        {0x50, KEY_P},        {0xDB, KEY_LEFTBRACE},  {0xDD, KEY_RIGHTBRACE}, {0x0D, KEY_ENTER},
        {0x11, KEY_LEFTCTRL}, {0x41, KEY_A},          {0x53, KEY_S},          {0x44, KEY_D},
        {0x46, KEY_F},        {0x47, KEY_G},          {0x48, KEY_H},          {0x4A, KEY_J},
        {0x4B, KEY_K},        {0x4C, KEY_L},          {0xBA, KEY_SEMICOLON},  {0xDE, KEY_APOSTROPHE},
        {0xC0, KEY_GRAVE},    {0x10, KEY_LEFTSHIFT},  {0xDC, KEY_BACKSLASH},  {0x5A, KEY_Z},
        {0x58, KEY_X},        {0x43, KEY_C},          {0x56, KEY_V},          {0x42, KEY_B},
        {0x4E, KEY_N},        {0x4D, KEY_M},          {0xBC, KEY_COMMA},      {0xBE, KEY_DOT},
        {0xBF, KEY_SLASH},    {0xA1, KEY_RIGHTSHIFT}, {0x6A, KEY_KPASTERISK}, {0x12, KEY_LEFTALT},
        {0x20, KEY_SPACE},    {0x14, KEY_CAPSLOCK},   {0x70, KEY_F1},         {0x71, KEY_F2},
        {0x72, KEY_F3},       {0x73, KEY_F4},         {0x74, KEY_F5},         {0x75, KEY_F6},
        {0x76, KEY_F7},       {0x77, KEY_F8},         {0x78, KEY_F9},         {0x79, KEY_F10},
        {0x90, KEY_NUMLOCK},  {0x91, KEY_SCROLLLOCK}, {0x67, KEY_KP7},        {0x68, KEY_KP8},
        {0x69, KEY_KP9},      {0x6D, KEY_KPMINUS},    {0x64, KEY_KP4},        {0x65, KEY_KP5},
        {0x66, KEY_KP6},      {0x6B, KEY_KPPLUS},     {0x61, KEY_KP1},        {0x62, KEY_KP2},
        {0x63, KEY_KP3},      {0x60, KEY_KP0},        {0x6E, KEY_KPDOT},      {0x7A, KEY_F11},
        {0x7B, KEY_F12},      {0x24, KEY_KP7},        {0x26, KEY_KP8},        {0x21, KEY_KP9},
        {0x25, KEY_KP4},      {0x27, KEY_KP6},        {0x23, KEY_KP1},        {0x28, KEY_KP2},
        {0x22, KEY_KP3},      {0x2D, KEY_KP0},        {0x2E, KEY_KPDOT},      {0x6F, KEY_SLASH},
        {0xA3, KEY_LEFTCTRL}, {0xA5, KEY_LEFTALT},    {0xA0, KEY_LEFTSHIFT},  {0xA2, KEY_LEFTCTRL},
        {0xA4, KEY_LEFTALT},
    };
    // Both sizes are pinned, so a key added to the table also needs a row in the map and a new
    // count here.
    ASSERT_EQ(tv2port::key_table_size(), 101u);
    ASSERT_EQ(linux_code.size(), 101u);
    for (std::size_t i = 0; i < tv2port::key_table_size(); ++i) {
        int scan = 0, vk = 0;
        const char* name = nullptr;
        ASSERT_TRUE(tv2port::key_table_entry(i, &scan, &vk, &name));
        auto it = linux_code.find(vk);
        // Stops the test before a missing key's iterator is read.
        ASSERT_NE(it, linux_code.end()) << std::hex << vk;
        // The name is null for entries that have none of their own, so the message prints a
        // substitute instead of passing null to the stream.
        EXPECT_EQ(scan, it->second) << (name ? name : "(extended)") << " vk 0x" << std::hex << vk;
    }
}

// ShowCursor returns the counter after its change, and the cursor is shown while the counter is 0
// or more. The host is told on each of the six calls, not just when the answer changes, and is
// passed true exactly when the counter is not negative.
TEST_F(InputTest, ShowCursorCountsAndTellsTheHost) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    const std::vector<bool> expected = {false, true, true, true, false, true};
    EXPECT_EQ(host_record().relative_cursor, expected);
}

TEST_F(InputTest, CursorJitterMovesEverySecondRead) {
    setenv("TV2_NATIVE_TEST_CURSOR_JITTER", "1", 1);
    // The environment variable takes effect through this call, so it is needed after setting the
    // variable and again after unsetting it.
    tv2port::read_cursor_jitter_switch();
    SetCursorPos(40, 41);
    POINT p[4];
    for (POINT& q : p) GetCursorPos(&q);
    unsetenv("TV2_NATIVE_TEST_CURSOR_JITTER");
    tv2port::read_cursor_jitter_switch();
    // Which of two reads is the moved one depends on the reads made before, so the test asks only
    // that one gives 40 and the other 41, and that the pattern repeats after two.
    EXPECT_EQ(std::min(p[0].x, p[1].x), 40);
    EXPECT_EQ(std::max(p[0].x, p[1].x), 41);
    EXPECT_EQ(p[0].x, p[2].x);
    EXPECT_EQ(p[1].x, p[3].x);
    for (const POINT& q : p) EXPECT_EQ(q.y, 41);
    POINT plain;
    GetCursorPos(&plain);
    EXPECT_EQ(plain.x, 40);
    // A null pointer is accepted and still reported as success.
    EXPECT_TRUE(GetCursorPos(nullptr));
}

// The screen is always reported as 800 x 600 with a three-button mouse. An index that has no
// answer here, 2 or -1 for instance, gives 0.
TEST_F(InputTest, SystemMetrics) {
    struct Metric {
        int index, expected;
    } cases[] = {
        {SM_CXSCREEN, 800}, {SM_CYSCREEN, 600}, {SM_MOUSEPRESENT, 1}, {SM_CMOUSEBUTTONS, 3}, {2, 0}, {-1, 0}};
    for (const Metric& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.expected) << c.index;
}

// Right and bottom edges lie outside a rectangle, so two that only touch do not intersect. The
// overlap takes the larger left and top and the smaller right and bottom: the third case gives -5,
// 0, 0, 5.
TEST_F(InputTest, Rectangles) {
    struct Intersect {
        RECT a, b;
        BOOL result;
        RECT expected;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
        {{-5, -5, 5, 5}, {-10, 0, 0, 10}, TRUE, {-5, 0, 0, 5}},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, FALSE, {0, 0, 0, 0}},
    };
    for (const Intersect& c : cases) {
        // Starts with nines, so the cases without an overlap pass only if the result is really set
        // to zeros.
        RECT out{9, 9, 9, 9};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.result);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.top, c.expected.top);
        EXPECT_EQ(out.right, c.expected.right);
        EXPECT_EQ(out.bottom, c.expected.bottom);
    }
    RECT r;
    EXPECT_TRUE(SetRect(&r, 1, 2, 3, 4));
    EXPECT_EQ(r.bottom, 4);
    EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
    RECT unchanged{1, 2, 3, 4};
    // No frame is added around the client area: the call succeeds and leaves the rectangle alone,
    // so window size and client size are the same.
    EXPECT_TRUE(AdjustWindowRect(&unchanged, WS_CAPTION, FALSE));
    EXPECT_EQ(unchanged.left, 1);
    EXPECT_EQ(unchanged.bottom, 4);
}

TEST_F(InputTest, WsprintfCutsAtTheBufferAndCountsTheWhole) {
    std::string long_text(2000, 'q');
    std::vector<char> buffer(2100, 'x');
    // The result is the length of the whole text, although only 1023 characters and the end mark
    // are written. It therefore cannot be used as the length of what is in the buffer.
    EXPECT_EQ(wsprintfA(buffer.data(), "%s", long_text.c_str()), 2000);
    EXPECT_EQ(std::strlen(buffer.data()), 1023u);
    // The first byte after the 1024 allowed; it must keep its x.
    EXPECT_EQ(buffer[1024], 'x');
    char small[64];
    EXPECT_EQ(wsprintfA(small, "%d-%s-%04x-%c", -7, "ab", 0xBEEF, 'z'), 12);
    EXPECT_STREQ(small, "-7-ab-beef-z");
}

TEST_F(InputTest, MessageBoxesAreLoggedCountedAndAnsweredOk) {
    // The counter runs on through the whole process, so the test compares with the value at its
    // start.
    const int before = tv2port::message_box_count();
    testing::internal::CaptureStderr();
    // The answer is IDOK even for a box that offers only Yes and No, so callers that compare with
    // IDYES must expect this.
    EXPECT_EQ(MessageBoxA(nullptr, "Out of ore", nullptr, MB_YESNO | MB_ICONQUESTION), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "Title", MB_OK), IDOK);
    MSGBOXPARAMSA box{};
    box.lpszCaption = "Cap";
    box.lpszText = "Body";
    EXPECT_EQ(MessageBoxIndirectA(&box), IDOK);
    // Without parameters there is no box: the answer is 0, nothing is logged, and the count at the
    // end rises by 3 although four calls were made.
    EXPECT_EQ(MessageBoxIndirectA(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MessageBox []: Out of ore\nMessageBox [Title]: \nMessageBox [Cap]: Body\n");
    EXPECT_EQ(tv2port::message_box_count(), before + 3);
}

TEST_F(InputTest, CursorAndIconPseudoHandles) {
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), reinterpret_cast<HCURSOR>(0x7100));
    // An icon given by name gets the stock handle, and so does a numbered one that cannot be
    // loaded.
    EXPECT_EQ(LoadIconA(nullptr, "NAMED"), reinterpret_cast<HICON>(0x7200));
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), reinterpret_cast<HICON>(0x7200)); // no executable
    // SetCursor returns the cursor set before, and none was.
    EXPECT_EQ(SetCursor(LoadCursorA(nullptr, nullptr)), nullptr);
}

// These functions do no work here and give a constant answer for the arguments shown. Callers rely
// on which constant it is: EndPaint, ReleaseDC, LockWindowUpdate and RegisterHotKey report
// success, while the searches for windows and menus find nothing.
TEST_F(InputTest, FixedAnswers) {
    MSG m{};
    EXPECT_EQ(TranslateMessage(&m), 0);
    EXPECT_EQ(IsDialogMessageA(nullptr, &m), 0);
    EXPECT_EQ(TranslateAcceleratorA(nullptr, nullptr, &m), 0);
    EXPECT_EQ(GetSysColor(5), 0u);
    EXPECT_EQ(GetWindowContextHelpId(nullptr), 0u);
    EXPECT_EQ(WinHelpA(nullptr, "h", 0, 0), 0);
    EXPECT_EQ(EndPaint(nullptr, nullptr), 1);
    EXPECT_EQ(ReleaseDC(nullptr, nullptr), 1);
    EXPECT_EQ(LockWindowUpdate(nullptr), 1);
    EXPECT_EQ(RegisterHotKey(nullptr, 1, 0, 'A'), 1);
    EXPECT_EQ(FindWindowA("x", nullptr), nullptr);
    EXPECT_EQ(GetMenu(nullptr), nullptr);
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
    EXPECT_EQ(GetWindow(nullptr, 0), nullptr);
    EXPECT_EQ(ImageList_Destroy(nullptr), 0);
    EXPECT_EQ(ImageList_DragShowNolock(TRUE), 0);
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    EXPECT_EQ(ImmGetCompositionStringA(nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(ImmSetOpenStatus(nullptr, TRUE), 0);
    char out[4] = {};
    // The bytes are copied unchanged, with no translation between code pages. The literal is in
    // pieces because a hex escape takes in all hex digits that follow, so the letter a would
    // otherwise become part of the first one.
    EXPECT_EQ(CharToOemBuffA("\xe9"
                             "a"
                             "\x80",
                             out, 3),
              1);
    EXPECT_EQ(std::memcmp(out,
                          "\xe9"
                          "a"
                          "\x80",
                          3),
              0);
}

} // namespace
} // namespace tv2test

namespace {

// A suite of its own without InputTest's TearDown: its key messages are built by hand and no key
// state is set, so there is nothing to lift.
class DialogKeys : public tv2test::WindowTest {};

// The commands a dialog got, as (id, control) pairs.
std::vector<std::pair<WPARAM, LPARAM>> Commands(std::vector<tv2test::Delivered> const& log) {
    // Keeps the order of delivery, so a comparison also checks which command came first.
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (tv2test::Delivered const& d : log)
        if (d.message == WM_COMMAND) out.emplace_back(d.wparam, d.lparam);
    return out;
}

TEST_F(DialogKeys, EnterAndEscapeBecomeOkAndCancelOfTheDialogHoldingTheFocus) {
    // The main window must exist first, because the hand-made key messages below are addressed to
    // it.
    top();
    HWND const below = dialog(0, 0, 200, 100);
    HWND const box = dialog(10, 10, 200, 100);
    HWND const ok = control(box, "Button", IDOK, 5, 5, 40, 20);
    HWND const field = control(below, "Edit", 5, 5, 5, 40, 20);
    // Each message names the main window, not a dialog, so the window in the message cannot tell
    // which dialog should take the key. The focus decides.
    auto key = [](WPARAM k) {
        MSG m{};
        m.hwnd = tv2port::main_window();
        m.message = WM_KEYDOWN;
        m.wParam = k;
        return m;
    };
    MSG enter = key(VK_RETURN), escape = key(VK_ESCAPE), letter = key('A');
    // The focus on the main window: no dialog takes them.
    SetFocus(tv2port::main_window());
    // Emptied here so that the list checked for the box holds only the commands from the calls
    // that follow.
    tv2test::delivered().clear();
    EXPECT_EQ(IsDialogMessageA(below, &enter), FALSE);
    EXPECT_EQ(IsDialogMessageA(box, &enter), FALSE);
    // The focus on the box's button: the box takes Enter and Escape, not a letter.
    SetFocus(ok);
    EXPECT_EQ(IsDialogMessageA(below, &enter), FALSE);
    // IsDialogMessageA answers TRUE when it has used up the message, and the caller should then
    // not handle the key again.
    EXPECT_EQ(IsDialogMessageA(box, &enter), TRUE);
    EXPECT_EQ(IsDialogMessageA(box, &escape), TRUE);
    EXPECT_EQ(IsDialogMessageA(box, &letter), FALSE);
    // Enter arrives as IDOK with the handle of the box's OK button. The box has no Cancel button,
    // but Escape still sends IDCANCEL, with 0 in place of the control.
    EXPECT_EQ(Commands(messages_to(box)),
              (std::vector<std::pair<WPARAM, LPARAM>>{{IDOK, LPARAM(ok)}, {IDCANCEL, LPARAM(0)}}));
    // The focus in the dialog below: it takes them, the top one does not.
    SetFocus(field);
    tv2test::delivered().clear();
    // Lying on top gives the box no claim to the key while the focus is in the other dialog.
    EXPECT_EQ(IsDialogMessageA(box, &enter), FALSE);
    EXPECT_EQ(IsDialogMessageA(below, &escape), TRUE);
    EXPECT_EQ(Commands(messages_to(below)), (std::vector<std::pair<WPARAM, LPARAM>>{{IDCANCEL, LPARAM(0)}}));
    // A hidden dialog takes nothing.
    ShowWindow(below, SW_HIDE);
    // The same call with the same message was taken before the dialog was hidden.
    EXPECT_EQ(IsDialogMessageA(below, &escape), FALSE);
}

} // namespace
