// The game's one queue of key and mouse-button events: the main window's messages go in, the
// frame loop, the commands, the dialogs and the chat line take them out.
#include "input/keyboard.h"

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "game/vanquel.h"
#include "input/recorder.h"
#include "session/session.h"
#if TV2_EDITION_QM
#include "effects/worldfx.h"
#endif

// Window messages become 16-bit entries in a ring, written at Tail and read at Head. They pass
// from Message_Handler through the Put methods to Put_Element; Check and Clear pump for new
// messages first, and Get pumps while it has nothing to return. A mouse button takes three entries
// (key, x, y) and a character or wheel marker two, so whole events must be taken out with Get or
// Buff_Get, which move the extra entries into EventX, EventY and EventChar. Fetch_Element alone
// would leave a coordinate to be read as the next key.
BKKeyboardClass* Keyboard = nullptr;

namespace {

// A locked scenario lets only Escape through; the expansion's chrono effect lets nothing through.
bool Key_Is_Dropped(unsigned short key) {
    if (IgnoreInput && (key & 0xFF) != VK_ESCAPE) return true;
#if TV2_EDITION_QM
    if (ChronoScreenEffect::Active()) return true;
#endif
    return false;
}

} // namespace

BKKeyboardClass::BKKeyboardClass()
    : EventX(0), EventY(0), EventChar(0), EventCopyX(0), EventCopyY(0), KeyState{}, EventRing{}, Head(0),
      Tail(0) {}

// Zero elements are stored: a click at x = 0 or y = 0 carries one.
bool BKKeyboardClass::Put_Element(unsigned short value) {
    // One place stays unused, because Head == Tail means empty. The ring thus holds 255 entries,
    // and a further one is refused rather than written over the oldest.
    if (Is_Buffer_Full()) return false;
    EventRing[Tail] = value;
    Tail = (Tail + 1) % BUFFER_SIZE;
    return true;
}

// True covers a key dropped on purpose as well as one queued; false means the ring was full.
// Callers that append more entries therefore compare Tail before and after.
bool BKKeyboardClass::Put_Key_Message(unsigned short key, bool release) {
    if (Key_Is_Dropped(key)) return true;
    Set_Key_State(key, release);
    if (!Is_Mouse_Key(key) && !Is_Wheel_Key(key)) {
        // The modifiers are read when the key is queued and travel with it, so a late reader still
        // sees Shift+A as 0x141.
        if (Get_Async_Key_State(VK_SHIFT) != 0) key |= KN_SHIFT_BIT;
        if (Get_Async_Key_State(VK_CONTROL) != 0) key |= KN_CTRL_BIT;
        if (Get_Async_Key_State(VK_MENU) != 0) {
            // Alt+Tab switches windows, so it is swallowed here and reported as handled.
            if ((key & 0xFF) == VK_TAB) return true;
            key |= KN_ALT_BIT;
        }
    }
    if (release) key |= KN_RLSE_BIT;
    return Put_Element(key);
}

bool BKKeyboardClass::Put_Mouse_Message(unsigned short key, int x, int y, bool release) {
    if (IgnoreInput) return true;
    // Room for all three entries is checked first, so a button is never queued without its
    // position.
    if (Available_Buffer_Room() < 3 || !Is_Mouse_Key(key)) return false;
    // The position goes only with a button the key rules let through.
    int const before = Tail;
    Put_Key_Message(key, release);
    if (Tail == before) return true;
    // Coordinates are cut to 16 bits: -5 is stored as 65531, and the cast to short in Buff_Get
    // makes it -5 again.
    Put_Element(static_cast<unsigned short>(x));
    Put_Element(static_cast<unsigned short>(y));
    return true;
}

#if TV2_EDITION_QM
bool BKKeyboardClass::Put_Wheel_Message(int amount) {
    if (IgnoreInput) return true;
    if (Available_Buffer_Room() < 2) return false;
    if (ChronoScreenEffect::Active()) return true;
    int const before = Tail;
    Put_Key_Message(KN_CHAR, false);
    if (Tail != before) Put_Element(static_cast<unsigned short>(amount & 0xFF));
    return true;
}
#else
bool BKKeyboardClass::Put_Char(char c) {
    if (IgnoreInput) return true;
    if (Available_Buffer_Room() < 2) return false;
    int const before = Tail;
    Put_Key_Message(KN_CHAR, false);
    // Going through unsigned char keeps a character above 127 from being sign-extended into the
    // high byte.
    if (Tail != before) Put_Element(static_cast<unsigned char>(c));
    return true;
}
#endif

bool BKKeyboardClass::Message_Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    unsigned short button = 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Bit 30 is set when the key was already down, so auto-repeat adds no events.
        if (wparam != VK_SCROLL && (lparam & 0x40000000) == 0)
            Put_Key_Message(static_cast<unsigned short>(wparam), false);
        DefWindowProcA(window, message, wparam, lparam);
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        Put_Key_Message(static_cast<unsigned short>(wparam), true);
        DefWindowProcA(window, message, wparam, lparam);
        return true;
    case WM_CHAR:
        // Characters are for the chat line alone.
        if (Session.Messages.IsEdit && !IgnoreInput && Available_Buffer_Room() >= 2) {
            Set_Key_State(KN_CHAR, false);
            int const before = Tail;
            Put_Key_Message(KN_CHAR, false);
            if (Tail != before) Put_Element(static_cast<unsigned short>(wparam & 0xFF));
        }
        DefWindowProcA(window, message, wparam, lparam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        button = KN_LMOUSE;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        button = KN_RMOUSE;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        button = KN_MMOUSE;
        break;
    default:
        return false;
    }
    bool const release = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    bool const twice =
        message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    POINT point{static_cast<LONG>(lparam & 0xFFFF), static_cast<LONG>((lparam >> 16) & 0xFFFF)};
    // The position goes from client to screen coordinates and then through the cursor's own
    // conversion; without a cursor object the screen coordinates are queued.
    ClientToScreen(window, &point);
    int x = point.x;
    int y = point.y;
    if (MouseCursor != nullptr) MouseCursor->Convert_Coordinate(x, y);
    // The first press of a double click came with its own button-down message.
    if (twice) {
        Put_Mouse_Message(button, x, y, false);
        Put_Mouse_Message(button, x, y, true);
    } else {
        Put_Mouse_Message(button, x, y, release);
    }
    DefWindowProcA(window, message, wparam, lparam);
    return true;
}

unsigned short BKKeyboardClass::Check() {
    Fill_Buffer_From_System();
    return Is_Buffer_Empty() ? 0 : EventRing[Head];
}

// A zero at the head can only come from a direct Put_Element; it is skipped, so the wait ends.
unsigned short BKKeyboardClass::Get() {
    while (Is_Buffer_Empty() || EventRing[Head] == 0) {
        Fill_Buffer_From_System();
        if (Is_Buffer_Empty()) Sleep(1);
        if (!Is_Buffer_Empty() && EventRing[Head] == 0) Fetch_Element();
    }
    return Buff_Get();
}

unsigned short BKKeyboardClass::Fetch_Element() {
    if (Is_Buffer_Empty()) return 0;
    unsigned short const value = EventRing[Head];
    Head = (Head + 1) % BUFFER_SIZE;
    return value;
}

unsigned short BKKeyboardClass::Peek_Element() const {
    return Is_Buffer_Empty() ? 0 : EventRing[Head];
}

unsigned short BKKeyboardClass::Buff_Get() {
    // An empty ring gives 0, which is neither a mouse nor a wheel key. The tests look at the low
    // byte alone, so a button release has its position taken out too.
    unsigned short const key = Fetch_Element();
    if (Is_Mouse_Key(key)) {
        EventX = EventCopyX = static_cast<short>(Fetch_Element());
        EventY = EventCopyY = static_cast<short>(Fetch_Element());
    } else if (Is_Wheel_Key(key)) {
        EventChar = Fetch_Element();
    }
    return key;
}

bool BKKeyboardClass::Down(unsigned short key) const {
    int code = key & 0xFF;
    // With the buttons swapped in the system settings, asking for the left one tests the right one
    // and the reverse.
    if (GetSystemMetrics(SM_SWAPBUTTON) == 1) {
        if (code == KN_LMOUSE)
            code = KN_RMOUSE;
        else if (code == KN_RMOUSE)
            code = KN_LMOUSE;
    }
    return Get_Async_Key_State(code) != 0;
}

unsigned short BKKeyboardClass::To_ASCII(unsigned short key) {
    if ((key & KN_RLSE_BIT) != 0) return 0;
    unsigned const code = key & 0xFF;
    // Home and End stand for the chat line's backspace and backslash.
    if (code == VK_HOME) return 8;
    if (code == VK_END) return 92;
    // The modifiers come from the event's bits and not from the keyboard as it is now, since the
    // key may have waited in the ring. They are cleared after the call so that they don't colour
    // the next one.
    KeyState[VK_SHIFT] = (key & KN_SHIFT_BIT) != 0 ? 0x80 : 0;
    KeyState[VK_CONTROL] = (key & KN_CTRL_BIT) != 0 ? 0x80 : 0;
    KeyState[VK_MENU] = (key & KN_ALT_BIT) != 0 ? 0x80 : 0;
    WORD typed = 0;
    int const count = ToAscii(code, MapVirtualKeyA(code, 0), KeyState, &typed, 0);
    KeyState[VK_SHIFT] = KeyState[VK_CONTROL] = KeyState[VK_MENU] = 0;
    // ToAscii can also report no character, two characters or a dead key; each of these becomes 0.
    return count == 1 ? static_cast<unsigned char>(typed & 0xFF) : 0;
}

char BKKeyboardClass::To_Char(unsigned short key) {
    if ((key & KN_RLSE_BIT) != 0) return 0;
    switch (key & 0xFF) {
    case VK_BACK:
    case VK_RETURN:
    case VK_ESCAPE:
        return static_cast<char>(key & 0xFF);
    case KN_CHAR: {
        char const c = static_cast<char>(EventChar & 0xFF);
        // Emptied so that a second call gives 0. A carriage return is turned into 0 because Enter
        // already arrives as its own VK_RETURN event.
        EventChar = 0;
        return c == '\r' ? 0 : c;
    }
    case VK_END:
        return 92;
    case VK_HOME:
        return 8;
    default:
        return 0;
    }
}

void BKKeyboardClass::Clear() {
    // Two rounds are needed: with a full ring the first pump does nothing, and the messages still
    // waiting come in only after the ring has been emptied.
    Fill_Buffer_From_System();
    Head = Tail;
    Fill_Buffer_From_System();
    Head = Tail;
}

void BKKeyboardClass::Fill_Buffer_From_System() {
    // With a full ring the messages stay in the system's queue, where pumping them would lose
    // their events.
    if (!Is_Buffer_Full()) Windows_Message_Handler();
}
