// The debug pages and their window: printing, scrolling and panning on a page, drawing it cell by
// cell in the window beside the game, and the window's page and audio test keys.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "foundation/fatal.h"
#include "harness/mono.h"
#include "input/recorder.h"
#include "mxaudio/audevent.h"
#include "mxaudio/audio.h"
#include "mxaudio/streamer.h"
#include "sound/audio.h"
#include "sound/vox.h"
#include "winport/crt/crt_print.h"

// Keeps eight pages of text and attributes in memory and draws the current one into a dialog
// window beside the game. Print writes mapped characters into the current row and passes the
// changed cells to Refresh, which draws them one by one through Draw_Character. MonoClass::Enabled
// gates printing and drawing, and it becomes true in Mono_Window_Show once a window exists.
// Mono_Window_Init must make the pages before the window can show one, and Mono_Window_Shutdown
// frees both. Keys typed in the window reach Test_Key, which changes page or starts speech, sound
// and stream tests.
bool MonoClass::Enabled = false;
MonoClass* MonoClass::Current = nullptr;

MonoClass* MonoPages[MonoClass::PAGES] = {};
HINSTANCE MonoInstance = nullptr;
HWND MonoParent = nullptr;
bool MonoWindowAllowed = false;
// A show request made before the pages exist is held here until Mono_Window_Init reads it; hiding
// the window withdraws it.
bool MonoWindowRequested = false;
HWND MonoWindow = nullptr;
HFONT MonoFont = nullptr;
// Eight-point Courier at 96 dots per inch, until the font's own metrics are read.
TEXTMETRICA MonoMetrics = [] {
    TEXTMETRICA metrics{};
    metrics.tmHeight = 11;
    metrics.tmExternalLeading = 2;
    metrics.tmAveCharWidth = 7;
    metrics.tmMaxCharWidth = 7;
    return metrics;
}();
COLORREF MonoBackColor = 0;
COLORREF MonoTextColor = 0;
// Null until the first WM_CHAR, when Mono_Dialog_Proc points it at MonoTestController and calls
// Init.
AudioController* MonoTestHandle = nullptr;
AudioController MonoTestController = {};
int MonoVoicePriority = 0;
int MonoVoiceIndex = 0;
int MonoStreamCount = 0;
// Used as a stack: slots 0 to MonoStreamCount-1 hold running streamers, and the rest are null.
AudioStreamer* MonoStreams[MONO_STREAMS] = {};

namespace {

constexpr int MONO_DIALOG = 248;

int Low(int a, int b) {
    return a < b ? a : b;
}

int High(int a, int b) {
    return a > b ? a : b;
}

// The sub-window cut to the page: columns x0 to x1-1, rows y0 to y1-1 (possibly empty).
struct Area {
    int x0, y0, x1, y1;
};

// The sums are made in long long, so extreme int positions and sizes cannot overflow before they
// are clamped. Cut(-5, 0, 10, 3) gives columns 0 to 4 and rows 0 to 2, as the part left of the
// page is lost rather than shifted in. A negative width or height counts as 0 and gives an empty
// area.
Area Cut(long long x, long long y, long long w, long long h) {
    auto clamp = [](long long v, int top) { return int(v < 0 ? 0 : v > top ? top : v); };
    Area a;
    a.x0 = clamp(x, MonoClass::COLUMNS);
    a.y0 = clamp(y, MonoClass::ROWS);
    a.x1 = High(clamp(x + (w > 0 ? w : 0), MonoClass::COLUMNS), a.x0);
    a.y1 = High(clamp(y + (h > 0 ? h : 0), MonoClass::ROWS), a.y0);
    return a;
}

// Wide text as the "%S" conversion gives it: each unit below 256 as it stands.
void Narrow(wchar_t const* wide, char* out, int capacity) {
    // Capacity includes the terminator, so at most capacity - 1 characters are copied; a unit of
    // 256 or more becomes '?'.
    int n = 0;
    for (; wide[n] != L'\0' && n < capacity - 1; n++) {
        unsigned const unit = unsigned(wide[n]);
        out[n] = unit < 256 ? char(unit) : '?';
    }
    out[n] = '\0';
}

// Attribute 1 swaps text and background; every other value draws in the normal colours.
void Set_Colours(HDC dc, int attribute) {
    bool const inverted = attribute == 1;
    SetBkColor(dc, inverted ? MonoTextColor : MonoBackColor);
    SetTextColor(dc, inverted ? MonoBackColor : MonoTextColor);
}

void Fatal_On_Page(char const* message) {
    // Passing the message through "%s" keeps percent signs in it from being read as conversions.
    // Page 4 is null before the pages are made and after shutdown, and then nothing is printed.
    if (MonoClass* const page = MonoClass::Get_Page(4)) page->Printf("%s", message);
}

void Hide_Window() {
    // The request is cleared before the window test, so hiding also cancels a show that is still
    // waiting for the pages.
    MonoWindowRequested = false;
    if (MonoWindow == nullptr) return;
    MonoClass::Enabled = false;
    ShowWindow(MonoWindow, SW_HIDE);
}

void Stream_Start() {
    if (MonoStreamCount >= MONO_STREAMS) return;
    AudioStreamer* const streamer = AudioStreamerCreate(AudioMainDevice, 5000);
    if (streamer == nullptr) return;
    // A nonzero answer means that play began. The streamer enters the stack only then; otherwise
    // it is destroyed here, so Stream_Stop finds nothing but started streamers.
    if (AudioStreamerPlayWAV(streamer, "intro.wav", 0) != 0) {
        MonoStreams[MonoStreamCount++] = streamer;
    } else {
        AudioStreamerDestroy(streamer);
    }
}

void Stream_Stop() {
    if (MonoStreamCount <= 0) return;
    // The reference is to the array slot itself, so the last line empties the slot and not a local
    // copy. With a count of 3 the streamer in slot 2, the newest, is stopped and the count becomes
    // 2.
    AudioStreamer*& streamer = MonoStreams[--MonoStreamCount];
    AudioStreamerStop(streamer);
    AudioStreamerDestroy(streamer);
    streamer = nullptr;
}

void Play_Test_Sound(char const* name, AudioController* controller) {
    AudioEventType* const type = AudioEventTypeFind(name);
    if (type == nullptr) return;
    AudioEvent* const event = AudioEventCreate(type);
    if (event != nullptr) {
        AudioEventSetVolume(event, 16384);
        AudioEventSetPan(event, 8192);
    }
    // With a null controller the event is attached to none, as the 'T' key does; the 'L' key
    // passes one so that a second press can end the sound.
    if (controller != nullptr) controller->SetEvent(event, type);
}

// Runs after Mono_Dialog_Proc has set MonoTestHandle, which the 'L' case uses without a null test.
// Page changes go through Mono_View_Page and therefore blank the page they arrive at.
void Test_Key(unsigned key) {
    MonoClass* const current = MonoClass::Current;
    switch (key) {
    case ',':
    case '<':
        if (current != nullptr) Mono_View_Page((current->Page + 1) % MonoClass::PAGES);
        break;
    case '.':
    case '>':
        // PAGES is added first to keep the remainder from going negative: from page 0 this gives
        // (0 + 8 - 1) % 8 = 7.
        if (current != nullptr) Mono_View_Page((current->Page + MonoClass::PAGES - 1) % MonoClass::PAGES);
        break;
    case '1':
    case '2':
    case '3':
    case '4':
        // Keys '1' to '4' store 0 to 3, which later presses of W, Q and E pass on as the speech
        // priority.
        MonoVoicePriority = int(key - '1');
        break;
    case 'A':
    case 'a':
        Mono_View_Page(5);
        break;
    case 'M':
    case 'm':
        Mono_View_Page(6);
        break;
    case 'I':
    case 'i':
        Mono_View_Page(7);
        break;
    case 'W':
    case 'w':
        Mono_Test_Speech(0, MonoVoicePriority);
        break;
    case 'Q':
    case 'q':
        Mono_Test_Speech(1, MonoVoicePriority);
        break;
    case 'E':
    case 'e':
        Mono_Test_Speech(2, MonoVoicePriority);
        break;
    case 'O':
    case 'o':
        Mono_Test_Speech(-1, -1);
        break;
    case 'L':
    case 'l':
        if (MonoTestHandle->GetEvent() != nullptr)
            MonoTestHandle->End();
        else
            Play_Test_Sound("TestEnvelopeFShift", MonoTestHandle);
        break;
    case 'T':
    case 't':
        Play_Test_Sound("TestEffect", nullptr);
        break;
    case 'S':
    case 's':
        Audio_Stop_All();
        break;
    case '[':
        Stream_Start();
        break;
    case ']':
        Stream_Stop();
        break;
    default:
        break;
    }
}

} // namespace

// ---- Pages ----

MonoClass::MonoClass(int page) : Page(page) {
    // Text and Attrib have no initial value in the class, so this fills them before anything reads
    // them.
    Clear();
}

MonoClass* MonoClass::Get_Page(int page) {
    if (page < 0 || page >= PAGES) return nullptr;
    return MonoPages[page];
}

void MonoClass::Clear() {
    std::memset(Text, ' ', sizeof Text);
    std::memset(Attrib, 0, sizeof Attrib);
    // Clear sets Changed and Print resets it.
    Changed = true;
    Refresh(0, 0, COLUMNS, ROWS);
}

void MonoClass::View() {
    if (!Enabled) return;
    // Switching to a page loses what it held, because Clear runs on it; viewing the page already
    // shown keeps its text.
    if (Current != this) {
        Current = this;
        Clear();
    }
    Refresh(0, 0, COLUMNS, ROWS);
}

// Takes page coordinates, not sub-window ones. Callers may pass a rectangle that lies partly or
// wholly off the page, since Cut trims it and an empty result returns before a device context is
// taken.
void MonoClass::Refresh(int x, int y, int w, int h) {
    if (!Enabled || Current != this || MonoWindow == nullptr) return;
    Area const a = Cut(x, y, w, h);
    if (a.x0 == a.x1 || a.y0 == a.y1) return;
    HDC const dc = GetDC(MonoWindow);
    if (dc == nullptr) return;
    Set_Colours(dc, 0);
    // Must match the colours just set on the device context, because Draw_Character sets colours
    // only where a cell's attribute differs from DrawnAttribute.
    DrawnAttribute = 0;
    HGDIOBJ const previous = SelectObject(dc, MonoFont);
    for (int row = a.y0; row < a.y1; row++)
        for (int column = a.x0; column < a.x1; column++) Draw_Character(dc, column, row);
    // The earlier font goes back before the context is released, so MonoFont is not left selected
    // when Mono_Window_Shutdown deletes it.
    SelectObject(dc, previous);
    ReleaseDC(MonoWindow, dc);
}

void MonoClass::Set_Cursor(int x, int y) {
    CursorX = x;
    CursorY = y;
}

void MonoClass::Sub_Window(int x, int y, int w, int h) {
    SubX = x;
    SubY = y;
    SubW = w;
    SubH = h;
}

void MonoClass::Set_Default_Attribute(MonoAttribute attribute) {
    if (Enabled) DefaultAttribute = attribute;
}

void MonoClass::Fill_Attrib(int x, int y, int w, int h, MonoAttribute attribute) {
    if (!Enabled) return;
    // The position is relative to the sub-window, but the area is cut to the page and not to SubW
    // and SubH.
    Area const a = Cut((long long)SubX + x, (long long)SubY + y, w, h);
    for (int row = a.y0; row < a.y1; row++)
        for (int column = a.x0; column < a.x1; column++) Attrib[row][column] = attribute;
    Refresh(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
}

void MonoClass::Scroll(int lines) {
    if (!Enabled) return;
    Area const a = Cut(SubX, SubY, SubW, SubH);
    int const width = a.x1 - a.x0;
    if (lines != 0 && width > 0 && a.y1 > a.y0) {
        // Rows are copied from the side that is not yet overwritten. For a full page and lines =
        // 3, step is 1: rows 0 to 23 each take the row below and row 24 is blanked. For a negative
        // value the walk goes from row 24 up to row 1 and row 0 is blanked.
        int const step = lines > 0 ? 1 : -1;
        int const first = step > 0 ? a.y0 : a.y1 - 1;
        int const last = step > 0 ? a.y1 - 1 : a.y0;
        for (int row = first; row != last; row += step) {
            std::memcpy(&Text[row][a.x0], &Text[row + step][a.x0], size_t(width));
            std::memcpy(&Attrib[row][a.x0], &Attrib[row + step][a.x0], sizeof(MonoAttribute) * size_t(width));
        }
        std::memset(&Text[last][a.x0], ' ', size_t(width));
        std::memset(&Attrib[last][a.x0], 0, sizeof(MonoAttribute) * size_t(width));
    }
    Refresh(0, 0, COLUMNS, ROWS);
}

void MonoClass::Pan(int columns) {
    if (!Enabled) return;
    Area const a = Cut(SubX, SubY, SubW, SubH);
    int const width = a.x1 - a.x0;
    if (columns != 0 && width > 0) {
        for (int row = a.y0; row < a.y1; row++) {
            if (columns > 0) {
                // Source and destination overlap within one row, so this has to be memmove. A
                // positive value shifts the text left and blanks the right column. With a width of
                // 1 nothing is moved and the single cell is blanked.
                std::memmove(&Text[row][a.x0], &Text[row][a.x0 + 1], size_t(width - 1));
                std::memmove(&Attrib[row][a.x0], &Attrib[row][a.x0 + 1],
                             sizeof(MonoAttribute) * size_t(width - 1));
                Text[row][a.x1 - 1] = ' ';
                Attrib[row][a.x1 - 1] = 0;
            } else {
                std::memmove(&Text[row][a.x0 + 1], &Text[row][a.x0], size_t(width - 1));
                std::memmove(&Attrib[row][a.x0 + 1], &Attrib[row][a.x0],
                             sizeof(MonoAttribute) * size_t(width - 1));
                Text[row][a.x0] = ' ';
                Attrib[row][a.x0] = 0;
            }
        }
    }
    Refresh(0, 0, COLUMNS, ROWS);
}

char MonoClass::Map_Character(char c) {
    // The cast matters where char is signed: code 196 would otherwise be a negative number and
    // match no case.
    switch (static_cast<unsigned char>(c)) {
    case 10:
        return ' ';
    case 179:
        return '|';
    case 196:
        return '-';
    case 205:
        return '=';
    case 180:
    case 181:
    case 191:
    case 192:
    case 193:
    case 194:
    case 195:
    case 197:
    case 198:
    case 209:
    case 213:
    case 216:
    case 217:
    case 218:
        return '+';
    default:
        return c;
    }
}

void MonoClass::Print(char const* text) {
    if (!Enabled || text == nullptr) return;
    Changed = false;
    // Map_Character of every byte, made once: printing is the pages' hot path.
    static char const* const mapped = [] {
        static char table[256];
        for (int c = 0; c < 256; c++) table[c] = Map_Character(char(c));
        return table;
    }();
    int const length = int(std::strlen(text));
    Area const a = Cut(SubX, SubY, SubW, SubH);
    // Wide enough that no cursor or sub-window value overflows.
    long long const row = (long long)SubY + CursorY;
    long long const column = (long long)SubX + CursorX;
    // Cuts the text to the columns first to end-1. With a full-page sub-window and the cursor at
    // 75, ten characters give first 75 and end 80, so five are stored. With SubX -3 and the cursor
    // at 0, column is -3 and the first cell drawn takes text[3]. A row off the page makes end
    // equal first, and nothing is stored.
    int const first = int(column > a.x0 ? (column < a.x1 ? column : a.x1) : a.x0);
    int const end =
        row >= 0 && row < ROWS
            ? int(column + length < a.x1 ? (column + length > first ? column + length : first) : a.x1)
            : first;
    for (int x = first; x < end; x++) {
        Text[row][x] = mapped[static_cast<unsigned char>(text[x - column])];
        Attrib[row][x] = DefaultAttribute;
    }
    // Each line feed starts the next row; the characters after the last one count from its start.
    int feeds = 0;
    int after = length;
    for (char const* feed = static_cast<char const*>(std::memchr(text, '\n', size_t(length)));
         feed != nullptr;
         feed = static_cast<char const*>(std::memchr(feed + 1, '\n', size_t(text + length - feed - 1)))) {
        feeds++;
        after = int(text + length - feed - 1);
    }
    // The cursor stops at the end of the range rather than wrap round.
    auto advance = [](int from, int by) { return int(from > INT_MAX - by ? INT_MAX : from + by); };
    // The whole text goes on one row with a line feed shown as a blank; the feeds move just the
    // cursor. After "ab\ncd" CursorX is 2 and CursorY is one greater. The cursor advances by the
    // full length even when the text was cut.
    if (feeds > 0) {
        CursorX = after;
        CursorY = advance(CursorY, feeds);
    } else {
        CursorX = advance(CursorX, length);
    }
    if (end > first) Refresh(first, int(row), end - first, 1);
}

void MonoClass::Printf(char const* format, ...) {
    if (!Enabled || format == nullptr) return;
    char text[256];
    va_list args;
    va_start(args, format);
    int const length = tv2__vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    // A negative length or one past the buffer means that the text was cut or failed, so the
    // terminator goes in the last byte.
    text[length < 0 || length > int(sizeof text - 1) ? sizeof text - 1 : length] = '\0';
    text[sizeof text - 1] = '\0';
    Print(text);
}

void MonoClass::Printf(wchar_t const* format, ...) {
    if (!Enabled || format == nullptr) return;
    wchar_t wide[256];
    va_list args;
    va_start(args, format);
    int const length = std::vswprintf(wide, 256, format, args);
    va_end(args);
    // A text longer than the buffer fails as a whole: keep what was written.
    wide[length < 0 ? 255 : Low(length, 255)] = L'\0';
    char text[256];
    Narrow(wide, text, sizeof text);
    Print(text);
}

void MonoClass::Text_Print(char const* text, int x, int y, MonoAttribute attribute) {
    if (!Enabled) return;
    Set_Cursor(x, y);
    // The attribute stays in force for later Print calls, as does the cursor position.
    Set_Default_Attribute(attribute);
    Print(text);
}

void MonoClass::Text_Print(wchar_t const* text, int x, int y, MonoAttribute attribute) {
    if (!Enabled || text == nullptr) return;
    // Wide text is cut at 1023 characters here.
    char narrow[1024];
    Narrow(text, narrow, sizeof narrow);
    Text_Print(narrow, x, y, attribute);
}

void MonoClass::Draw_Character(HDC dc, int x, int y) {
    if (x < 0 || x >= COLUMNS || y < 0 || y >= ROWS) return;
    // Colours are changed only when the attribute does, which saves calls on runs of equal cells.
    // DrawnAttribute has to describe the given context, as Refresh arranges.
    if (Attrib[y][x] != DrawnAttribute) {
        Set_Colours(dc, Attrib[y][x]);
        DrawnAttribute = Attrib[y][x];
    }
    POINT const at = MonoPoint(x, y);
    TextOutA(dc, at.x, at.y, &Text[y][x], 1);
}

POINT MonoClass::MonoPoint(int x, int y) {
    POINT at;
    // Leaves a margin of 10 pixels. With the starting metrics cell (2, 3) lies at 2 * 7 + 10 = 24
    // and 3 * (11 + 2) + 10 = 49.
    at.x = x * MonoMetrics.tmMaxCharWidth + 10;
    at.y = y * (MonoMetrics.tmHeight + MonoMetrics.tmExternalLeading) + 10;
    return at;
}

// ---- The window ----

void Mono_Window_Init(HINSTANCE instance, HWND parent, bool allowed) {
    MonoInstance = instance;
    MonoParent = parent;
    MonoWindowAllowed = allowed;
    for (int n = 0; n < MonoClass::PAGES; n++) {
        // Deleting first lets the function run again without leaking the earlier pages.
        delete MonoPages[n];
        MonoPages[n] = new MonoClass(n);
    }
    MonoClass::Current = MonoPages[0];
    Mono_Clear_All_Pages();
    Fatal_Print_Hook = Fatal_On_Page;
    if (MonoWindowRequested && allowed) Mono_Window_Show();
}

void Mono_Window_Create() {
    if (MonoWindow != nullptr) return;
    MonoWindow =
        CreateDialogParamA(MonoInstance, MAKEINTRESOURCEA(MONO_DIALOG), MonoParent, Mono_Dialog_Proc, 0);
    if (MonoWindow == nullptr) {
        static bool said = false;
        // Said once, although each later show request tries to create the window again.
        if (!said) std::fprintf(stderr, "mono: no dialog template 248: the debug window cannot be shown\n");
        said = true;
        return;
    }
    Add_Audio_File_Window(MonoWindow);
    HDC const dc = GetDC(MonoWindow);
    LOGFONTA font{};
    // A negative height asks for the character height rather than the cell height: at 96 dots per
    // inch, -MulDiv(8, 96, 72) is -11.
    font.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    std::strcpy(font.lfFaceName, "Courier");
    MonoFont = CreateFontIndirectA(&font);
    HGDIOBJ const previous = SelectObject(dc, MonoFont);
    TEXTMETRICA metrics;
    // If the call fails, the starting metrics stay in use, so sizes and positions remain defined.
    if (GetTextMetricsA(dc, &metrics)) MonoMetrics = metrics;
    SelectObject(dc, previous);
    MonoBackColor = GetSysColor(COLOR_BTNFACE);
    MonoTextColor = GetSysColor(COLOR_WINDOWTEXT);
    RECT frame = {0, 0, 79 * MonoMetrics.tmMaxCharWidth + 20,
                  MonoClass::ROWS * (MonoMetrics.tmHeight + MonoMetrics.tmExternalLeading) + 20};
    // Turns the client size into a window size by moving the edges outward, so left and top may be
    // negative and the size has to be taken as a difference.
    AdjustWindowRect(&frame, WS_CAPTION, FALSE);
    RECT parent = {};
    GetWindowRect(MonoParent, &parent);
    MoveWindow(MonoWindow, parent.right + 5, 0, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ShowWindow(MonoWindow, SW_HIDE);
    // Gives the keyboard back to the game window; Mono_Window_Show does the same after showing.
    SetFocus(MonoParent);
    ReleaseDC(MonoWindow, dc);
}

void Mono_Window_Show() {
    if (!MonoWindowAllowed) return;
    if (MonoWindow == nullptr) Mono_Window_Create();
    if (MonoWindow == nullptr) return;
    // Set after the window is known to exist, so without one the pages go on ignoring what is
    // printed.
    MonoClass::Enabled = true;
    ShowWindow(MonoWindow, SW_SHOW);
    SetFocus(MonoParent);
}

void Mono_Window_Show_Requested() {
    // An empty first page slot stands for "Mono_Window_Init has not run".
    if (MonoPages[0] == nullptr)
        MonoWindowRequested = true;
    else
        Mono_Window_Show();
}

void Mono_Window_Hide() {
    Hide_Window();
}

bool Mono_Window_Is_Active() {
    return MonoClass::Enabled || MonoWindowRequested;
}

MonoClass* Mono_Viewed_Page() {
    return MonoClass::Current;
}

void Mono_View_Page(int page) {
    // Unlike View, this works while the window is off and blanks the page even when it is the
    // current one. A number out of range changes nothing.
    MonoClass* const shown = MonoClass::Get_Page(page);
    if (shown == nullptr) return;
    MonoClass::Current = shown;
    shown->Clear();
    shown->Refresh(0, 0, MonoClass::COLUMNS, MonoClass::ROWS);
}

void Mono_Clear_All_Pages() {
    for (MonoClass* page : MonoPages)
        if (page != nullptr) page->Clear();
}

void Mono_Window_Shutdown() {
    for (MonoClass*& page : MonoPages) {
        delete page;
        page = nullptr;
    }
    MonoClass::Current = nullptr;
    // The hook is taken back only if it is still this module's, so one installed by others stays.
    if (Fatal_Print_Hook == Fatal_On_Page) Fatal_Print_Hook = nullptr;
    if (MonoWindow == nullptr) return;
    DeleteObject(MonoFont);
    Remove_Audio_File_Window(MonoWindow);
    DestroyWindow(MonoWindow);
    MonoFont = nullptr;
    MonoWindow = nullptr;
    MonoClass::Enabled = false;
}

INT_PTR CALLBACK Mono_Dialog_Proc(HWND window, UINT message, WPARAM word, LPARAM) {
    switch (message) {
    case WM_COMMAND:
        // Every command message hides the window; it is not destroyed, and its pages stay.
        Hide_Window();
        return 1;
    case WM_PAINT: {
        // Marks the whole client area for painting, since Refresh draws the whole page through its
        // own device context and not through the one in paint. BeginPaint then validates the area;
        // without it the system would keep sending WM_PAINT.
        InvalidateRect(window, nullptr, FALSE);
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        if (MonoClass::Current != nullptr && MonoClass::Enabled)
            MonoClass::Current->Refresh(0, 0, MonoClass::COLUMNS, MonoClass::ROWS);
        EndPaint(window, &paint);
        return 1;
    }
    case WM_CHAR:
        if (MonoTestHandle == nullptr) {
            MonoTestHandle = &MonoTestController;
            MonoTestHandle->Init();
        }
        Test_Key(unsigned(word));
        return 0;
    default:
        return 0;
    }
}

void Mono_Test_Speech(int mode, int priority) {
#if TV2_EDITION_QM
    int const entries = VoxArray.Count();
#else
    int const entries = Voxs.Count();
#endif
    // Successive calls step through entries 0 to 16 and start again. With 10 entries, index 10
    // goes back to 0; with 40 entries, 17 does.
    if (MonoVoiceIndex > 16 || MonoVoiceIndex >= entries) MonoVoiceIndex = 0;
#if TV2_EDITION_QM
    VoxClass::PlayIndex(MonoVoiceIndex, mode, priority);
#else
    Queue_Speech(MonoVoiceIndex, mode, priority);
#endif
    MonoVoiceIndex++;
}
