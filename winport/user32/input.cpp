// Keys, characters and key names on a fixed US layout, the emulated cursor, screen metrics,
// rectangles, wsprintfA, message boxes (logged, counted and answered) and the window-system
// functions whose answer is fixed.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "commctrl.h"
#include "winuser_capture.h"
#include "imm.h"
#include "winport/core/host.h"
#include "winport/core/run_progress.h"
#include "winport/crt/format.h"
#include "winport/user32/icons.h"
#include "winport/user32/input.h"
#include "winport/user32/message.h"
#include "winport/user32/pseudo_handles.h"
#include "winport/user32/window.h"

namespace tv2port {

namespace {

// One row per key code, not per key cap. The scan code carries no extended flag, so 71 stands both
// in the named row "Num 7" (0x67) and in the unnamed row for Home (0x24).
struct Key {
    uint8_t scan;
    uint8_t virtual_key;
    const char* name;
};

// Named keys first, then the extended keys, which have no name of their own: lookups that want a
// name never stop at them.
constexpr Key key_table[] = {
    {1, 0x1B, "Esc"},      {2, 0x31, "1"},
    {3, 0x32, "2"},        {4, 0x33, "3"},
    {5, 0x34, "4"},        {6, 0x35, "5"},
    {7, 0x36, "6"},        {8, 0x37, "7"},
    {9, 0x38, "8"},        {10, 0x39, "9"},
    {11, 0x30, "0"},       {12, 0xBD, "-"},
    {13, 0xBB, "="},       {14, 0x08, "Backspace"},
    {15, 0x09, "Tab"},     {16, 0x51, "Q"},
    {17, 0x57, "W"},       {18, 0x45, "E"},
    {19, 0x52, "R"},       {20, 0x54, "T"},
    {21, 0x59, "Y"},       {22, 0x55, "U"},
    {23, 0x49, "I"},       {24, 0x4F, "O"},
    {25, 0x50, "P"},       {26, 0xDB, "["},
    {27, 0xDD, "]"},       {28, 0x0D, "Enter"},
    {29, 0x11, "Ctrl"},    {30, 0x41, "A"},
    {31, 0x53, "S"},       {32, 0x44, "D"},
    {33, 0x46, "F"},       {34, 0x47, "G"},
    {35, 0x48, "H"},       {36, 0x4A, "J"},
    {37, 0x4B, "K"},       {38, 0x4C, "L"},
    {39, 0xBA, ";"},       {40, 0xDE, "'"},
    {41, 0xC0, "`"},       {42, 0x10, "Shift"},
    {43, 0xDC, "\\"},      {44, 0x5A, "Z"},
    {45, 0x58, "X"},       {46, 0x43, "C"},
    {47, 0x56, "V"},       {48, 0x42, "B"},
    {49, 0x4E, "N"},       {50, 0x4D, "M"},
    {51, 0xBC, ","},       {52, 0xBE, "."},
    {53, 0xBF, "/"},       {54, 0xA1, "Right Shift"},
    {55, 0x6A, "Num *"},   {56, 0x12, "Alt"},
    {57, 0x20, "Space"},   {58, 0x14, "Caps Lock"},
    {59, 0x70, "F1"},      {60, 0x71, "F2"},
    {61, 0x72, "F3"},      {62, 0x73, "F4"},
    {63, 0x74, "F5"},      {64, 0x75, "F6"},
    {65, 0x76, "F7"},      {66, 0x77, "F8"},
    {67, 0x78, "F9"},      {68, 0x79, "F10"},
    {69, 0x90, "Pause"},   {70, 0x91, "Scroll Lock"},
    {71, 0x67, "Num 7"},   {72, 0x68, "Num 8"},
    {73, 0x69, "Num 9"},   {74, 0x6D, "Num -"},
    {75, 0x64, "Num 4"},   {76, 0x65, "Num 5"},
    {77, 0x66, "Num 6"},   {78, 0x6B, "Num +"},
    {79, 0x61, "Num 1"},   {80, 0x62, "Num 2"},
    {81, 0x63, "Num 3"},   {82, 0x60, "Num 0"},
    {83, 0x6E, "Num Del"}, {87, 0x7A, "F11"},
    {88, 0x7B, "F12"},     {71, 0x24, nullptr},
    {72, 0x26, nullptr},   {73, 0x21, nullptr},
    {75, 0x25, nullptr},   {77, 0x27, nullptr},
    {79, 0x23, nullptr},   {80, 0x28, nullptr},
    {81, 0x22, nullptr},   {82, 0x2D, nullptr},
    {83, 0x2E, nullptr},   {53, 0x6F, nullptr},
    {29, 0xA3, nullptr},   {56, 0xA5, nullptr},
    {42, 0xA0, nullptr},   {29, 0xA2, nullptr},
    {56, 0xA4, nullptr},
};

// What ToAscii gives for keys other than letters, digits and the number pad's digits. A 0 means
// the key gives no character with that modifier: 0xBD gives 0x1F with Control, 0xBC gives none.
struct Characters {
    uint8_t virtual_key;
    char plain;
    char shift;
    char control;
};

constexpr Characters character_table[] = {
    {0x08, 0x08, 0x08, 0x7F}, {0x09, 0x09, 0x09, 0x09}, {0x0D, 0x0D, 0x0D, 0x0A}, {0x1B, 0x1B, 0x1B, 0x1B},
    {0x20, ' ', ' ', ' '},    {0x6A, '*', '*', 0},      {0x6B, '+', '+', 0},      {0x6D, '-', '-', 0},
    {0x6E, '.', '.', 0},      {0x6F, '/', '/', 0},      {0xBA, ';', ':', 0},      {0xBB, '=', '+', 0},
    {0xBC, ',', '<', 0},      {0xBD, '-', '_', 0x1F},   {0xBE, '.', '>', 0},      {0xBF, '/', '?', 0},
    {0xC0, '`', '~', 0},      {0xDB, '[', '{', 0x1B},   {0xDC, '\\', '|', 0x1C},  {0xDD, ']', '}', 0x1D},
    {0xDE, '\'', '"', 0},
};

// Indexed by the digit's value, so the list starts with the character above 0: '2' reads index 2,
// '@'.
constexpr char shifted_digits[] = ")!@#$%^&*(";

// Holds 0x80 for a key that is down and 0 for one that is up. set_key_state writes nothing else,
// so no toggle bit is kept here.
uint8_t key_state[256] = {};
// Per key: keyboard messages posted and not yet taken, and the state the game last saw; "armed" when
// the host set the key just before posting its message, so the state before that is kept.
std::mutex key_lock;
int key_pending[256] = {};
bool key_seen_down[256] = {};
bool key_armed[256] = {};
// Windows' display counter: each show adds one, each hide takes one away, and the cursor counts as
// shown at 0 or above.
int cursor_count = 0;
// -1 means the environment has not been read yet; the first GetCursorPos then reads it.
int cursor_jitter = -1;
std::atomic<uint32_t> cursor_jitter_reads{0};
int message_boxes = 0;
std::atomic<bool> swapped_mouse_buttons{false};

// Counts the terminating zero, so the formatter is given room for 1023 characters.
constexpr std::size_t wsprintf_capacity = 1024;

// Returns at once without waiting for anyone, and answers OK whatever buttons were asked for. Null
// strings become empty ones, because printing null with %s is undefined.
int show_message_box(const char* text, const char* caption) {
    std::fprintf(stderr, "MessageBox [%s]: %s\n", caption ? caption : "", text ? text : "");
    ++message_boxes;
    progress_count("message boxes", text ? text : "");
    return IDOK;
}

} // namespace

// Called before the key's message is posted. Example: a key is up with nothing queued and goes
// down. The old state (up) is saved and armed, then key_state becomes 0x80. key_message_posted
// counts 1 and leaves the saved state alone, so GetKeyState says up until WM_KEYDOWN is taken.
void set_key_state(int virtual_key, bool down) {
    if (virtual_key < 0 || virtual_key > 255) return;
    std::lock_guard<std::mutex> guard(key_lock);
    // With messages queued, the saved state already belongs to the last message taken. When armed,
    // it dates from before an earlier change that has no message yet. Saving again in either case
    // would lose what the game last saw.
    if (key_pending[virtual_key] == 0 && !key_armed[virtual_key]) {
        key_seen_down[virtual_key] = (key_state[virtual_key] & 0x80) != 0;
        key_armed[virtual_key] = true;
    }
    key_state[virtual_key] = down ? 0x80 : 0;
}

namespace {

// The range test also guards the array indexes of the three functions below, which use the code
// without another check.
bool keyboard_message(unsigned message, int virtual_key) {
    return virtual_key >= 0 && virtual_key <= 255 &&
           (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
            message == WM_SYSKEYUP);
}

} // namespace

void key_message_posted(unsigned message, int virtual_key) {
    if (!keyboard_message(message, virtual_key)) return;
    std::lock_guard<std::mutex> guard(key_lock);
    // Only the first waiting message may save the state. If no set_key_state came before it, the
    // key is not armed and the current state is still the one from before the message.
    if (key_pending[virtual_key]++ == 0 && !key_armed[virtual_key])
        key_seen_down[virtual_key] = (key_state[virtual_key] & 0x80) != 0;
    key_armed[virtual_key] = false;
}

// The state seen now follows the message and not the key. If a press and its release are both
// queued, taking the press leaves one waiting, and GetKeyState says down although key_state is
// already up.
void key_message_taken(unsigned message, int virtual_key) {
    if (!keyboard_message(message, virtual_key)) return;
    std::lock_guard<std::mutex> guard(key_lock);
    if (key_pending[virtual_key] > 0) --key_pending[virtual_key];
    key_seen_down[virtual_key] = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// The game never saw this message, so the seen state stays as it is. Once the count is back at 0,
// GetKeyState reads key_state again.
void key_message_dropped(unsigned message, int virtual_key) {
    if (!keyboard_message(message, virtual_key)) return;
    std::lock_guard<std::mutex> guard(key_lock);
    if (key_pending[virtual_key] > 0) --key_pending[virtual_key];
}

void set_swapped_mouse_buttons(bool swapped) {
    swapped_mouse_buttons = swapped;
}

int message_box_count() {
    return message_boxes;
}

// Only the variable's presence counts; its value is not looked at.
void read_cursor_jitter_switch() {
    cursor_jitter = std::getenv("TV2_NATIVE_TEST_CURSOR_JITTER") ? 1 : 0;
}

std::size_t key_table_size() {
    return sizeof key_table / sizeof key_table[0];
}

// Returns false past the end, with the outputs untouched, so a caller can count up until it fails.
// The three pointers must not be null.
bool key_table_entry(std::size_t index, int* scan, int* virtual_key, const char** name) {
    if (index >= key_table_size()) return false;
    *scan = key_table[index].scan;
    *virtual_key = key_table[index].virtual_key;
    *name = key_table[index].name;
    return true;
}

} // namespace tv2port

using namespace tv2port;

extern "C" {

// -32768 is the 16-bit value with just the top bit set, Windows' mark for a key that is down. The
// low toggle bit is not reported.
SHORT WINAPI GetKeyState(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return 0;
    bool down;
    {
        std::lock_guard<std::mutex> guard(key_lock);
        down =
            key_pending[virtual_key] > 0 ? key_seen_down[virtual_key] : (key_state[virtual_key] & 0x80) != 0;
    }
    return down ? static_cast<SHORT>(-32768) : 0;
}

// Reads the key as the host last set it, regardless of the queue. While a press waits to be taken,
// this already says down and GetKeyState still says up.
SHORT WINAPI GetAsyncKeyState(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return 0;
    return (key_state[virtual_key] & 0x80) ? static_cast<SHORT>(-32768) : 0;
}

// The first fitting row wins, so the order of key_table decides between rows that share a code.
UINT WINAPI MapVirtualKeyA(UINT code, UINT map_type) {
    for (const Key& k : key_table) {
        switch (map_type) {
        case MAPVK_VK_TO_VSC:
            // Unnamed rows count here: Home (0x24) gives 71, the same scan code as Num 7.
            if (k.virtual_key == code) return k.scan;
            break;
        case MAPVK_VSC_TO_VK:
        case MAPVK_VSC_TO_VK_EX:
            // The name test keeps the extended rows out, so scan code 71 gives 0x67 and not 0x24,
            // and 42 gives the general Shift code 0x10.
            if (k.scan == code && k.name) return k.virtual_key;
            break;
        case MAPVK_VK_TO_CHAR:
            // A name of one character is the character itself, as with "Q" or ";". Longer names
            // such as "Space" or "Num 7" give 0.
            if (k.virtual_key == code && k.name && std::strlen(k.name) == 1)
                return static_cast<unsigned char>(k.name[0]);
            break;
        default:
            return 0;
        }
    }
    return 0;
}

int WINAPI GetKeyNameTextA(LONG lparam, LPSTR buffer, int size) {
    if (size <= 0 || !buffer) return 0;
    buffer[0] = '\0';
    // Bits 16 to 23 of a key message's lParam hold the scan code. The extended bit above them is
    // masked off.
    const unsigned scan = (static_cast<uint32_t>(lparam) >> 16) & 0xFF;
    for (const Key& k : key_table) {
        if (k.scan != scan || !k.name) continue;
        // Leaves room for the terminating zero: "Enter" with a size of 4 becomes "Ent" and returns
        // 3. The check for a positive size above keeps size - 1 from wrapping.
        const std::size_t n = std::min(std::strlen(k.name), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, k.name, n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    return 0;
}

// Returns 1 with a character or 0 without one. The fixed layout has no dead keys, so Windows'
// other results do not occur.
int WINAPI ToAscii(UINT virtual_key, UINT, const BYTE* states, LPWORD output, UINT) {
    const bool shift = states && (states[VK_SHIFT] & 0x80);
    const bool control = states && (states[VK_CONTROL] & 0x80);
    // Caps Lock counts by its toggle bit 0x01, while Shift and Control count by the down bit 0x80.
    const bool caps = states && (states[VK_CAPITAL] & 0x01);
    int c = 0;
    // Control keeps the low five bits: 'C' is 0x43 and gives 3. Otherwise Shift and Caps Lock
    // cancel each other, so both or neither give the small letter and just one gives the capital.
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        if (control)
            c = static_cast<int>(virtual_key & 0x1F);
        else
            c = shift == caps ? static_cast<int>(virtual_key - 'A' + 'a') : static_cast<int>(virtual_key);
    } else if (virtual_key >= '0' && virtual_key <= '9') {
        if (control) return 0;
        c = shift ? shifted_digits[virtual_key - '0'] : static_cast<int>(virtual_key);
    } else if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD0 + 9) {
        if (control) return 0;
        // Number pad codes lie 0x30 above the digits: 0x60 becomes 0x30, which is '0'.
        c = static_cast<int>(virtual_key - 0x30);
    } else {
        for (const Characters& entry : character_table) {
            if (entry.virtual_key != virtual_key) continue;
            // Control wins over Shift when both are down.
            c = static_cast<unsigned char>(control ? entry.control : shift ? entry.shift : entry.plain);
            break;
        }
    }
    // Covers both a key that is not in the table and one whose entry for this modifier is 0. The
    // output is left alone.
    if (c == 0) return 0;
    if (output) *output = static_cast<WORD>(c);
    return 1;
}

BOOL WINAPI CharToOemBuffA(LPCSTR source, LPSTR destination, DWORD length) {
    // Bytes pass through unchanged. The move copes with both pointers naming the same buffer,
    // which Windows allows for this call.
    if (source && destination && length) std::memmove(destination, source, length);
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return TRUE;
    *point = cursor_position();
    if (cursor_jitter < 0) read_cursor_jitter_switch();
    // Adds 0 and 1 in turn, so a cursor resting at x 100 reads 100, 101, 100. The stored position
    // does not change.
    if (cursor_jitter == 1) point->x += static_cast<LONG>(cursor_jitter_reads.fetch_add(1) & 1);
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    set_cursor_position(x, y);
    return TRUE;
}

int WINAPI ShowCursor(BOOL show) {
    cursor_count += show ? 1 : -1;
    // The host is told on each call, even when the counter stays on the same side of 0. One hide
    // from the start gives -1 and passes false.
    call_host(&Host::set_relative_cursor, cursor_count >= 0);
    return cursor_count;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) {
    return reinterpret_cast<HCURSOR>(pseudo_cursor_value);
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
    const auto number = reinterpret_cast<uintptr_t>(name);
    // Windows passes a numbered resource as a pointer value below 0x10000. Anything above is a
    // real string, and names are not looked up here, so it gets the placeholder icon, as does a
    // number without a usable image.
    if (number < 0x10000) {
        if (HICON icon = load_original_icon(static_cast<uint32_t>(number))) return icon;
    }
    return reinterpret_cast<HICON>(pseudo_icon_value);
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return screen_width();
    case SM_CYSCREEN:
        return screen_height();
    // The whole screen is the full-screen client area: there is no task bar.
    case SM_CXFULLSCREEN:
        return screen_width();
    case SM_CYFULLSCREEN:
        return screen_height();
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
        return swapped_mouse_buttons ? 1 : 0;
    // Windows' default: a press moves 4 pixels either way before it counts as a drag.
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    // Frame, caption and scroll bar sizes therefore read as 0, in line with AdjustWindowRect,
    // which adds nothing to a rectangle.
    default:
        return 0;
    }
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT destination, const RECT* a, const RECT* b) {
    if (!destination || !a || !b) return FALSE;
    // Computed into a local first, since the destination may be one of the two sources.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch do not intersect: right edge 10 against left edge 10 gives left
    // 10 and right 10, so the result is all zeros and FALSE.
    if (r.left < r.right && r.top < r.bottom) {
        *destination = r;
        return TRUE;
    }
    *destination = {0, 0, 0, 0};
    return FALSE;
}

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer || !format) return 0;
    va_list args;
    va_start(args, format);
    Out out(0, wsprintf_capacity - 1);
    {
        // The block ends the reader of the arguments before va_end closes the list it was built
        // from.
        VaArgs source(args);
        tv2port::format(out, format, source);
    }
    va_end(args);
    // The caller's buffer size is not known here, so the buffer must have room for the whole text
    // and the zero added below.
    std::memcpy(buffer, out.narrow.data(), out.narrow.size());
    buffer[out.narrow.size()] = '\0';
    return static_cast<int>(out.length);
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    return show_message_box(text, caption);
}

int WINAPI MessageBoxIndirectA(const MSGBOXPARAMSA* parameters) {
    // 0 is Windows' failure answer; nothing is logged or counted.
    if (!parameters) return 0;
    return show_message_box(parameters->lpszText, parameters->lpszCaption);
}

// Fixed answers: no character messages, accelerators never take a message, windows have no frame,
// and nothing of the native desktop is there to find.
BOOL WINAPI TranslateMessage(const MSG*) {
    return FALSE;
}

// Of a dialog's keys only Enter and Escape are taken, as the dialog's OK and Cancel commands, and
// only while the focus lies in the shown dialog (the keys go to the focus at dispatch).
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message) {
    if (!message || message->message != WM_KEYDOWN) return FALSE;
    if (message->wParam != VK_RETURN && message->wParam != VK_ESCAPE) return FALSE;
    Window* d = window_of(dialog);
    if (!d || !d->is_dialog || !d->visible) return FALSE;
    bool inside = false;
    HWND at = focus_window();
    // Climbs from the focus through the parents until it meets the dialog. The dialog itself
    // having the focus counts too. The depth limit ends the walk even if the parents form a ring.
    for (int depth = 0; at && depth < 256 && !inside; ++depth) {
        Window* w = window_of(at);
        if (!w) break;
        inside = at == dialog;
        at = w->parent;
    }
    if (!inside) return FALSE;
    const int id = message->wParam == VK_RETURN ? IDOK : IDCANCEL;
    // The command goes out even if the dialog has no control with this id; a null lParam then says
    // so. TRUE tells the caller not to dispatch the key again.
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    return TRUE;
}
int WINAPI TranslateAcceleratorA(HWND, HACCEL, LPMSG) {
    return 0;
}
DWORD WINAPI GetSysColor(int) {
    return 0;
}
DWORD WINAPI GetWindowContextHelpId(HWND) {
    return 0;
}
BOOL WINAPI WinHelpA(HWND, LPCSTR, UINT, ULONG_PTR) {
    return FALSE;
}
// Success with the rectangle untouched: window size and client size are the same.
BOOL WINAPI AdjustWindowRect(LPRECT, DWORD, BOOL) {
    return TRUE;
}
BOOL WINAPI AdjustWindowRectEx(LPRECT, DWORD, BOOL, DWORD) {
    return TRUE;
}
// Nothing is left to validate here: the pending paint was cleared when PeekMessageA removed the
// WM_PAINT.
BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT*) {
    return TRUE;
}
int WINAPI ReleaseDC(HWND, HDC) {
    return 1;
}
BOOL WINAPI LockWindowUpdate(HWND) {
    return TRUE;
}
// Reports success but records nothing.
BOOL WINAPI RegisterHotKey(HWND, int, UINT, UINT) {
    return TRUE;
}
HWND WINAPI FindWindowA(LPCSTR, LPCSTR) {
    return nullptr;
}
HMENU WINAPI GetMenu(HWND) {
    return nullptr;
}
HWND WINAPI GetTopWindow(HWND) {
    return nullptr;
}
HWND WINAPI GetWindow(HWND, UINT) {
    return nullptr;
}
HCURSOR WINAPI SetCursor(HCURSOR) {
    return nullptr;
}
BOOL WINAPI ImageList_Destroy(HIMAGELIST) {
    return FALSE;
}
BOOL WINAPI ImageList_DragShowNolock(BOOL) {
    return FALSE;
}
// A null context is Windows' sign that the window has no input method, and the calls below answer
// to match.
HIMC WINAPI ImmGetContext(HWND) {
    return nullptr;
}
DWORD WINAPI ImmGetCandidateListA(HIMC, DWORD, LPCANDIDATELIST, DWORD) {
    return 0;
}
LONG WINAPI ImmGetCompositionStringA(HIMC, DWORD, LPVOID, DWORD) {
    return 0;
}
BOOL WINAPI ImmNotifyIME(HIMC, DWORD, DWORD, DWORD) {
    return FALSE;
}
HIMC WINAPI ImmAssociateContext(HWND, HIMC) {
    return nullptr;
}
BOOL WINAPI ImmSetOpenStatus(HIMC, BOOL) {
    return FALSE;
}

} // extern "C"
