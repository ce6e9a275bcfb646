// The keyboard and mouse event queue: what the window messages queue (modifiers, repeats, double
// clicks, locked input, the chat line's characters), the room rules of multi-element events, and
// the readers (Check, Get, Buff_Get, To_Char, To_ASCII, Down).
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "game/vanquel.h"
#include "input/keyboard.h"
#include "session/session.h"
#include "winport/user32/input.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace input_keyboard_test {

using Elements = std::vector<unsigned short>;

// One call to the queue's Message_Handler; Send supplies the window, which is the same for every
// message.
struct Message {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Packs a client position as Windows does, y in the high word and x in the low one: At(10, 20) is
// 0x0014000A. Both must lie in 0 to 65535, since a larger or negative x would run into the bits of
// y.
LPARAM At(int x, int y) {
    return LPARAM((unsigned(y) << 16) | unsigned(x));
}

struct KeyboardQueue : ::testing::Test {
    // The window class must be registered before a window can be made from it. The global Keyboard
    // then points at the fixture's own queue, so code that goes through the global and the tests
    // see the same elements.
    void SetUp() override {
        tv2port::restart_windows();
        tv2port::restart_messages();
        WNDCLASSA type{};
        type.lpfnWndProc = DefWindowProcA;
        type.lpszClassName = "KeyboardQueueTest";
        RegisterClassA(&type);
        window = CreateWindowExA(0, "KeyboardQueueTest", "queue", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        saved_keyboard = Keyboard;
        Keyboard = &queue;
        Reset_Input();
    }
    // The global gets its old queue back here because the fixture's queue dies with the fixture
    // right after this.
    void TearDown() override {
        Reset_Input();
        Keyboard = saved_keyboard;
        DestroyWindow(window);
        tv2port::restart_windows();
        tv2port::restart_messages();
    }
    // Releases all 256 keys and clears the switches that make the handler drop events. It leaves
    // the queue alone, so a caller that needs an empty ring must see to that itself.
    static void Reset_Input() {
        for (int key = 0; key < 256; ++key) tv2port::set_key_state(key, false);
        tv2port::set_swapped_mouse_buttons(false);
        IgnoreInput = false;
        Session.Messages.IsEdit = false;
#if TV2_EDITION_QM
        ChronoScreenEffect::Status = ChronoScreenEffect::IDLE;
#endif
    }
    // Calls the handler directly, without posting or dispatching, so what lands in the ring comes
    // from the handler alone.
    void Send(std::vector<Message> const& messages) {
        for (Message const& m : messages) queue.Message_Handler(window, m.message, m.wparam, m.lparam);
    }
    // Takes single elements rather than whole events, so the marker of a character and the x and y
    // of a click show up as elements of their own. The ring is empty afterwards.
    Elements Drain() {
        Elements out;
        while (!queue.Is_Buffer_Empty()) out.push_back(queue.Fetch_Element());
        return out;
    }
    // Fills the ring with `used` plain key elements, starting at `head`.
    void Use(int head, int used) {
        // Equal indices mean an empty ring, so this discards whatever was queued. A start of 250
        // makes the tail pass the end of the ring after a few puts.
        queue.Head = queue.Tail = head;
        for (int i = 0; i < used; ++i) ASSERT_TRUE(queue.Put_Element(0x41));
    }

    HWND window = nullptr;
    BKKeyboardClass queue;
    BKKeyboardClass* saved_keyboard = nullptr;
};

TEST_F(KeyboardQueue, MessagesQueueTheirEvents) {
    // The before step runs after the common reset, so a key or switch it sets holds for this case
    // alone.
    struct Case {
        char const* name;
        std::function<void()> before;
        std::vector<Message> messages;
        Elements expected;
    };
    // The inner lambda copies the key, because it runs long after the outer call has returned.
    auto hold = [](int key) { return [key] { tv2port::set_key_state(key, true); }; };
    auto nothing = [] {};
    // An element holds the key number in its low byte and flags above it: 0x100 Shift, 0x200
    // Control, 0x400 Alt, 0x800 release. So releasing A under Shift gives 0x800 + 0x100 + 0x41 =
    // 0x941. A click is three elements, button, x and y, and the double click message alone stands
    // for a press and a release. Bit 30 of lparam (0x40000000) marks a key that was already down.
    std::vector<Case> const cases = {
        {"Shift+A down, then up",
         hold(VK_SHIFT),
         {{WM_KEYDOWN, 'A', 1}, {WM_KEYUP, 'A', LPARAM(0xC0000001)}},
         {0x141, 0x941}},
        {"Control+A", hold(VK_CONTROL), {{WM_KEYDOWN, 'A', 1}}, {0x241}},
        {"Alt+F", hold(VK_MENU), {{WM_SYSKEYDOWN, 'F', 1}}, {0x446}},
        {"Alt+Tab", hold(VK_MENU), {{WM_SYSKEYDOWN, VK_TAB, 1}, {WM_SYSKEYUP, VK_TAB, 1}}, {}},
        {"a held key repeats once",
         nothing,
         {{WM_KEYDOWN, 'B', 1}, {WM_KEYDOWN, 'B', 0x40000001}, {WM_KEYDOWN, 'B', 0x40000001}},
         {0x42}},
        {"Scroll Lock", nothing, {{WM_KEYDOWN, VK_SCROLL, 1}}, {}},
        {"a left double click at (10, 20)",
         nothing,
         {{WM_LBUTTONDOWN, 0, At(10, 20)}, {WM_LBUTTONUP, 0, At(10, 20)}, {WM_LBUTTONDBLCLK, 0, At(10, 20)}},
         {1, 10, 20, 0x801, 10, 20, 1, 10, 20, 0x801, 10, 20}},
        {"right and middle clicks carry no modifiers",
         hold(VK_SHIFT),
         {{WM_RBUTTONDOWN, 0, At(3, 4)}, {WM_MBUTTONUP, 0, At(0, 0)}},
         {2, 3, 4, 0x804, 0, 0}},
        {"a click and a character with input locked",
         [] {
             // The chat line is opened too, so the 'q' is lost to the lock and not to a closed
             // line. Of the four messages just Escape, 27, gets through.
             IgnoreInput = true;
             Session.Messages.IsEdit = true;
         },
         {{WM_LBUTTONDOWN, 0, At(10, 20)},
          {WM_CHAR, 'q', 1},
          {WM_KEYDOWN, 'A', 1},
          {WM_KEYDOWN, VK_ESCAPE, 1}},
         {27}},
        {"WM_CHAR with the chat line open",
         [] { Session.Messages.IsEdit = true; },
         {{WM_CHAR, 'q', 1}},
         {10, 0x71}},
        {"WM_CHAR with the chat line closed", nothing, {{WM_CHAR, 'q', 1}}, {}},
        {"a mouse move", nothing, {{WM_MOUSEMOVE, 0, At(5, 5)}}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset must come before the case's own setup, or it would undo it.
        Reset_Input();
        queue.Head = queue.Tail = 0;
        c.before();
        Send(c.messages);
        EXPECT_EQ(Drain(), c.expected);
    }
}

#if TV2_EDITION_QM
TEST_F(KeyboardQueue, ChronoEffectDropsEveryKeyEscapeToo) {
    // The chat line is open here as well, so the character is dropped because of the effect.
    // Escape, which passes the ordinary input lock, is dropped too.
    ChronoScreenEffect::Status = ChronoScreenEffect::SWIRLING_IN;
    Session.Messages.IsEdit = true;
    Send(
        {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYDOWN, 'A', 1}, {WM_LBUTTONDOWN, 0, At(1, 2)}, {WM_CHAR, 'q', 1}});
    // A dropped event still answers true; the empty ring is what shows the drop. The same call
    // after the status returns to IDLE queues two elements.
    EXPECT_TRUE(queue.Put_Wheel_Message(-120));
    EXPECT_EQ(Drain(), Elements{});
    ChronoScreenEffect::Status = ChronoScreenEffect::IDLE;
    EXPECT_TRUE(queue.Put_Wheel_Message(-120));
    EXPECT_EQ(Drain(), (Elements{10, 0x88}));
}
#else
TEST_F(KeyboardQueue, PutCharQueuesTheMarkerAndTheCharacter) {
    EXPECT_TRUE(queue.Put_Char('x'));
    EXPECT_EQ(Drain(), (Elements{10, 'x'}));
    IgnoreInput = true;
    // Locked input answers true although nothing is queued; false is the answer for a ring without
    // room, as below.
    EXPECT_TRUE(queue.Put_Char('x'));
    EXPECT_EQ(Drain(), Elements{});
    IgnoreInput = false;
    // With 254 elements in use one place is left, and the marker and its character need two.
    Use(0, 254);
    EXPECT_FALSE(queue.Put_Char('x'));
}
#endif

TEST_F(KeyboardQueue, MultiElementEventsNeedRoomForAllTheirElements) {
    // The same counts before and after the ring has wrapped.
    for (int head : {0, 250}) {
        SCOPED_TRACE(head);
        // The ring takes 255 elements at most, so 253 leave room for two, one short of a click.
        Use(head, 253);
        EXPECT_EQ(queue.Available_Buffer_Room(), 2);
        int const tail = queue.Tail;
        EXPECT_FALSE(queue.Put_Mouse_Message(KN_LMOUSE, 10, 20, false));
        // An unmoved tail shows that the click was refused whole. A button queued without its
        // position would make a reader take the next event's elements for x and y.
        EXPECT_EQ(queue.Tail, tail);
        Send({{WM_LBUTTONDOWN, 0, At(10, 20)}});
        EXPECT_EQ(queue.Tail, tail);
        EXPECT_TRUE(queue.Put_Key_Message('A', false));
        EXPECT_EQ(queue.Available_Buffer_Room(), 1);

        // Now three places are left, exactly one click, and after it not even a single key fits.
        Use(head, 252);
        EXPECT_TRUE(queue.Put_Mouse_Message(KN_LMOUSE, 10, 20, false));
        EXPECT_TRUE(queue.Is_Buffer_Full());
        EXPECT_FALSE(queue.Put_Key_Message('A', false));
    }
    // Only mouse buttons carry a position.
    queue.Head = queue.Tail = 0;
    EXPECT_FALSE(queue.Put_Mouse_Message('A', 1, 2, false));
    EXPECT_TRUE(queue.Is_Buffer_Empty());
}

TEST_F(KeyboardQueue, ReadersTakeWholeEvents) {
    EXPECT_EQ(queue.Check(), 0);

    // The last argument marks a release, so the button 2 is queued as 0x802, followed by 300 and
    // 0.
    EXPECT_TRUE(queue.Put_Mouse_Message(KN_RMOUSE, 300, 0, true));
    // Check looks without taking: Buff_Get still finds the same event, and takes its position
    // along into the Event fields.
    EXPECT_EQ(queue.Check(), 0x802);
    EXPECT_EQ(queue.Buff_Get(), 0x802);
    EXPECT_EQ(queue.EventX, 300);
    EXPECT_EQ(queue.EventY, 0);
    EXPECT_EQ(queue.EventCopyX, 300);
    EXPECT_EQ(queue.EventCopyY, 0);
    EXPECT_TRUE(queue.Is_Buffer_Empty());

    // A zero at the head (only a direct put makes one) does not hold Get up.
    queue.Put_Element(0);
    queue.Put_Key_Message('C', false);
    EXPECT_EQ(queue.Get(), 'C');

    Session.Messages.IsEdit = true;
    Send({{WM_CHAR, 'q', 1}});
    // Get answers the marker and keeps the character aside. The first To_Char hands it out and
    // clears it, so asking twice gives 0 the second time.
    unsigned short const key = queue.Get();
    EXPECT_TRUE(BKKeyboardClass::Is_Wheel_Key(key));
    EXPECT_EQ(queue.To_Char(key), 'q');
    EXPECT_EQ(queue.To_Char(key), 0);
    // A typed carriage return is the Enter key's, not the chat line's.
    queue.EventChar = 13;
    EXPECT_EQ(queue.To_Char(KN_CHAR), 0);
}

TEST_F(KeyboardQueue, CharactersOfKeys) {
    // The input is a key number with its flag bits, not a character: 'A' alone gives a small 'a'
    // from To_ASCII, and Control makes it 1. To_Char answers for just a few keys, and a release
    // gives 0 from both.
    struct Case {
        unsigned short key;
        char to_char;
        unsigned short to_ascii;
    } const cases[] = {
        {0x24, 8, 8},
        {0x23, 92, 92},
        {0x24 | KN_RLSE_BIT, 0, 0},
        {VK_BACK, 8, 8},
        {VK_RETURN, 13, 13},
        {VK_ESCAPE, 27, 27},
        {'A', 0, 'a'},
        {'A' | KN_SHIFT_BIT, 0, 'A'},
        {'1' | KN_SHIFT_BIT, 0, '!'},
        {'A' | KN_CTRL_BIT, 0, 1},
        {'A' | KN_RLSE_BIT, 0, 0},
        {VK_F1, 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(queue.To_Char(c.key), c.to_char);
        EXPECT_EQ(queue.To_ASCII(c.key), c.to_ascii);
        // The modifier entries are the call's alone.
        EXPECT_EQ(queue.KeyState[VK_SHIFT] | queue.KeyState[VK_CONTROL] | queue.KeyState[VK_MENU], 0);
    }
}

TEST_F(KeyboardQueue, DownFollowsTheSwappedButtons) {
    // The state is set for the right button. Once the buttons are swapped, the same held button
    // must answer as the left one.
    tv2port::set_key_state(KN_RMOUSE, true);
    EXPECT_FALSE(queue.Down(KN_LMOUSE));
    EXPECT_TRUE(queue.Down(KN_RMOUSE));
    tv2port::set_swapped_mouse_buttons(true);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    EXPECT_TRUE(queue.Down(KN_LMOUSE));
    EXPECT_FALSE(queue.Down(KN_RMOUSE));
    // Keys are not swapped.
    tv2port::set_key_state('A', true);
    // Shift is not held, so the flag bits in the argument play no part in the answer.
    EXPECT_TRUE(queue.Down('A' | KN_SHIFT_BIT));
    tv2port::set_swapped_mouse_buttons(false);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

} // namespace input_keyboard_test
