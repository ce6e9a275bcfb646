// The main window and its procedure, the single entry of every window message into the engine,
// and the engine's reaction to the application losing and regaining the focus.
#include "frontend/winstub.h"

#include "display/bkmous.h"
#include "display/display.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/ime.h"
#include "frontend/windlg.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "movies/movie.h"
#include "net/transport.h"
#include "sound/audio.h"

// Creates the main window, routes its messages and handles focus changes. Windows_Procedure offers
// a message first to the packet transport, then to the map and the input method, then to its own
// switch, the keyboard and finally the system default, and a return at one stage keeps the message
// from those after it. Focus_Loss and Focus_Restore work as a pair: the first stores the mouse
// capture in _MouseCaptured and the second reads it back. Painting only presents surfaces drawn
// elsewhere, so it can run before they exist.
HINSTANCE ProgramInstance = nullptr;
HICON ProgramIcon = nullptr;
HCURSOR ProgramCursor = nullptr;
int ShowCommand = 0;
bool SurfacesRestored = false;
bool _MouseCaptured = false;
bool _MouseWheel = false;
ToolTipManager* ToolTips = nullptr;
int ReadyToQuit = 0;
// Holds at most 256 characters; the last element is kept for the terminator.
WCHAR IMEResultString[257] = {};
int IMEResult = 0;

namespace Game {
HIMC hIMC = nullptr;
}

namespace {

#if TV2_EDITION_QM
char const WINDOW_NAME[] = "Morvane";
#else
char const WINDOW_NAME[] = "Tarvos 2";
#endif

constexpr UINT TRANSPORT_MESSAGE = WM_USER + 117;
constexpr DWORD WINDOWED_STYLE = 0x02CA0000;    // clip children, caption, system menu, minimise box
constexpr DWORD FULL_SCREEN_STYLE = 0x82000000; // pop-up, clip children

// Appends one character to the input method's result, which stays terminated.
void Append_IME_Char(WPARAM wparam) {
    char bytes[2];
    int count = 0;
    // A non-zero high byte is the lead byte of a double-byte character and has to come first for
    // the conversion: 0x8140 becomes the bytes 81 40, while 0x0041 becomes the single byte 41.
    if ((wparam & 0xFF00) != 0) bytes[count++] = static_cast<char>((wparam >> 8) & 0xFF);
    bytes[count++] = static_cast<char>(wparam & 0xFF);
    WCHAR wide[2] = {};
    WCHAR character = 0;
    // When the conversion does not give exactly one wide character, the character stays 0 and the
    // append below leaves the text as it was.
    if (MultiByteToWideChar(CP_ACP, 0, bytes, count, wide, 2) == 1) character = wide[0];
    int length = 0;
    while (length < 256 && IMEResultString[length] != 0) ++length;
    // With 256 characters stored the text is full and a further one is dropped; at length 255 the
    // terminator goes into element 256, the last.
    if (length < 256) {
        IMEResultString[length] = character;
        IMEResultString[length + 1] = 0;
    }
}

// WM_PAINT: the picture the screen shows now, presented again.
void Repaint(HWND window) {
    // In full screen nothing is presented without the focus; in a window the picture is presented
    // either way. A special dialog suppresses both.
    bool const may_show = SpecialDialog == 0 && (GameInFocus || WindowedMode);
    if (may_show && MouseCursor != nullptr && VisibleSurface != nullptr && HiddenSurface != nullptr &&
        CompositeSurface != nullptr) {
        if (ScenarioActive) {
            Update_Visible_Surface(MouseCursor->Is_Captured(), CompositeSurface, nullptr);
            Map.Blit_Sidebar(true);
        } else if (Game::IsMoviePlaying()) {
            Game::BlitMovie();
        } else {
            // The expansion's embedded web page belongs to the online service, which this program
            // does not carry, so it is never shown in place of the title.
            Update_Visible_Surface(MouseCursor->Is_Captured(), HiddenSurface, nullptr);
        }
    }
    // Nothing here calls BeginPaint, so the update region is cleared by hand, even when no picture
    // was presented; Windows keeps generating WM_PAINT while it is not empty.
    ValidateRect(window, nullptr);
}

} // namespace

void Create_Main_Window(HINSTANCE instance, int show_command, int width, int height) {
    ProgramIcon = LoadIconA(instance, MAKEINTRESOURCEA(93));
    ProgramCursor = LoadCursorA(ProgramInstance, MAKEINTRESOURCEA(104));

    WNDCLASSA window_class{};
    window_class.style = CS_VREDRAW | CS_HREDRAW;
    window_class.lpfnWndProc = Windows_Procedure;
    window_class.hInstance = instance;
    window_class.hIcon = ProgramIcon;
    window_class.hCursor = ProgramCursor;
    window_class.lpszClassName = WINDOW_NAME;
    RegisterClassA(&window_class);

    if (WindowedMode) {
        MainWindow = CreateWindowExA(0, WINDOW_NAME, WINDOW_NAME, WINDOWED_STYLE, 0, 0, 0, 0, nullptr,
                                     nullptr, instance, nullptr);
        // The requested size is that of the client area. AdjustWindowRect moves left and top below
        // zero, so the outer size is a difference: 640 by 480 with 8 pixel borders and a 31 pixel
        // top gives -8, -31, 648, 488, hence 656 by 519.
        RECT rect{0, 0, width, height};
        AdjustWindowRect(&rect, WINDOWED_STYLE, FALSE);
        MoveWindow(MainWindow, 0, 0, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    } else {
        MainWindow = CreateWindowExA(WS_EX_TOPMOST, WINDOW_NAME, WINDOW_NAME, FULL_SCREEN_STYLE, 0, 0,
                                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                     nullptr, instance, nullptr);
    }
    // Fetched before the context is detached below, because ImmGetContext no longer returns it
    // afterwards.
    Game::hIMC = ImmGetContext(MainWindow);
#if TV2_EDITION_QM
    ImmAssociateContext(MainWindow, nullptr);
#endif
    ShowWindow(MainWindow, SW_SHOWNORMAL);
    ShowCommand = show_command;
    // Sends WM_PAINT straight to the window procedure, so Repaint can run before this function
    // returns and must cope with surfaces that are still null.
    UpdateWindow(MainWindow);
    SetFocus(MainWindow);
}

LRESULT CALLBACK Windows_Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (PacketTransport != nullptr &&
        (message == PacketTransport->Protocol_Event_Message(-1) || message == TRANSPORT_MESSAGE)) {
        // A non-zero answer from the transport passes the message to the system default, zero ends
        // it; in both cases the map and the keyboard do not see it.
        if (PacketTransport->Message_Handler(window, message, wparam, lparam) != 0)
            return DefWindowProcA(window, message, wparam, lparam);
        return 0;
    }

    Map.Message_Handler(window, message, wparam, lparam);

    if (OwnerDraw::ServiceIMEMessage(window, message, wparam, lparam)) return static_cast<LRESULT>(IMEResult);

    switch (message) {
    case WM_CREATE:
        // WM_CREATE arrives while CreateWindowExA is still running, before its result is stored in
        // MainWindow, so the handle must come from the parameter.
        ToolTips = new HXToolTip(window);
        break;
    case WM_DESTROY:
        delete ToolTips;
        ToolTips = nullptr;
        MainWindow = nullptr;
        // Only a shutdown already under way advances to 2; a window destroyed while this is 0
        // leaves it at 0.
        if (ReadyToQuit != 0) ReadyToQuit = 2;
        return 0;
    case WM_MOVE:
        if (WindowedMode && MouseCursor != nullptr) MouseCursor->Calc_Confining_Rect();
        break;
    case WM_PAINT:
        Repaint(window);
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased, so nothing is painted between two presented pictures.
        return 1;
    case WM_SHOWWINDOW:
        return 0;
    case WM_ACTIVATEAPP:
        if (window == MainWindow) {
            bool const active = wparam != 0;
            // Acting only on a real change matters: a second Focus_Loss in a row would record the
            // mouse as not captured, and the capture would not come back.
            if (active != GameInFocus) {
                GameInFocus = active;
                if (active)
                    Focus_Restore();
                else
                    Focus_Loss();
                SurfacesRestored = true;
            }
        }
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing. Returning 0 swallows the command: the window does not close and the screen
        // saver does not start.
        if ((wparam & 0xFFF0) == SC_CLOSE || (wparam & 0xFFF0) == SC_SCREENSAVE) return 0;
        break;
    case WM_RBUTTONUP:
        Map.IsRightButtonHeld = false;
        break;
    case WM_MOUSEWHEEL:
        // The flag drops wheel messages that arrive while the command is still running.
        if (!_MouseWheel) {
            _MouseWheel = true;
            // The high word is a signed distance, of which only the sign counts: 0x0078 is 120 and
            // scrolls up, 0xFF88 is -120 and scrolls down. One message gives one command.
            Execute_Command(static_cast<short>((wparam >> 16) & 0xFFFF) >= 0 ? "SidebarUp" : "SidebarDown");
            _MouseWheel = false;
        }
        break;
    case WM_MOVING:
        return On_WM_MOVING(window, wparam, lparam) ? 1 : 0;
    default:
        break;
    }

    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;

    if (message == WM_IME_CHAR) {
        Append_IME_Char(wparam);
        // Stopping here keeps the system default from turning the same character into WM_CHAR
        // messages.
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool On_WM_MOVING(HWND, WPARAM, LPARAM rectangle) {
    RECT* rect = reinterpret_cast<RECT*>(rectangle);
    if (rect == nullptr) return false;
    bool moved = false;
    if (rect->left < 0) {
        // The right edge must be shifted while left still holds the overhang: left -30 and right
        // 610 become 0 and 640.
        rect->right -= rect->left;
        rect->left = 0;
        moved = true;
    }
    if (rect->top < 0) {
        rect->bottom -= rect->top;
        rect->top = 0;
        moved = true;
    }
    int const width = GetSystemMetrics(SM_CXFULLSCREEN);
    int const height = GetSystemMetrics(SM_CYFULLSCREEN);
    if (rect->right > width) {
        // The same shift the other way: with a width of 1024, edges 900 and 1100 become 824 and
        // 1024.
        rect->left -= rect->right - width;
        rect->right = width;
        moved = true;
    }
    if (rect->bottom > height) {
        rect->top -= rect->bottom - height;
        rect->bottom = height;
        moved = true;
    }
    return moved;
}

void Focus_Loss() {
    Pause_Ingame_Movie(true);
    Audio_Focus_Lose();
    if (MouseCursor != nullptr) {
        // Has to be read before the release on the next line, which ends the capture.
        _MouseCaptured = MouseCursor->Is_Captured();
        MouseCursor->Release_Mouse();
    }
}

void Focus_Restore() {
    Audio_Focus_Regain();
    if (MouseCursor != nullptr && _MouseCaptured && !Debug_Map) MouseCursor->Capture_Mouse();
    if (!WindowedMode) {
        // Early in a mission the surfaces are being drawn for the first time; clearing them would
        // show a black frame.
        bool const clear = !(ScenarioActive && Frame < 17);
        // The alternate and hidden surfaces are only checked; the others are also blanked when
        // their check answers true and clearing is allowed, which in a mission means from frame 17
        // on.
        if (AlternateSurface != nullptr) AlternateSurface->Restore_Check();
        if (HiddenSurface != nullptr) HiddenSurface->Restore_Check();
        if (CompositeSurface != nullptr && CompositeSurface->Restore_Check() && clear)
            CompositeSurface->Fill(0);
        if (TileSurface != nullptr && TileSurface->Restore_Check() && clear) TileSurface->Fill(0);
        if (SidebarSurface != nullptr && SidebarSurface->Restore_Check()) {
            if (clear) SidebarSurface->Fill(0);
            Map.IsSidebarRedrawPending = true;
        }
        if (VisibleSurface != nullptr) {
            DSurface* visible = static_cast<DSurface*>(VisibleSurface);
            if (visible->Restore_Check() && clear) visible->Fill_Rect(VisibleRect, 0);
        }
    }
    Map.Flag_To_Redraw(2);
    InvalidateRect(MainWindow, nullptr, FALSE);
    // The movie resumes only after the surfaces have been checked.
    Pause_Ingame_Movie(false);
    if (HWND top = WS_Top_Window()) SetFocus(top);
}
