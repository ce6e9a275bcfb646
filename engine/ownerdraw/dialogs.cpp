// The game-styled dialogs' life on the front end's dialog stack: made from the executable's
// templates, run modally or by a controller while the game keeps going, and closed with their
// strip sliding out.
#include "ownerdraw/dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "display/bkmous.h"
#include "files/loaddata.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "game/mainloop.h"
#include "game/menus.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/tooltip.h"
#include "session/session.h"

int Mouse_Release_Depth = 0;

namespace {

constexpr int MESSAGE_BOX_DIALOG = 240;
constexpr int MESSAGE_TEXT = 1456;
constexpr int MESSAGE_CANCEL = 1472;
constexpr int HELP_LINE = 1685;
constexpr UINT ODM_CB_GETLBTEXTA = 1213;
// Window messages the emulation does not name.
constexpr UINT CTLCOLOR_FIRST = 306;
constexpr UINT CTLCOLOR_LAST = 312;
constexpr UINT CB_DELETE_ITEM = 324;
constexpr UINT CB_COUNT = 326;
constexpr UINT CB_ITEM_LENGTH = 329;
constexpr UINT LB_DELETE_ITEM = 386;
constexpr UINT LB_ITEM_LENGTH = 394;
constexpr UINT LB_COUNT = 395;
constexpr UINT ODM_CB_GETLBTEXTW = 1219;

void Clear_Keyboard() {
    if (Keyboard != nullptr) Keyboard->Clear();
}

// The port's dialog log, read at every use: what the front end opened and closed, for checks that
// follow a player through screens whose loops serve no step server.
bool Dialog_Log() {
    return std::getenv("TV2_NATIVE_DIALOG_LOG") != nullptr;
}

// Makes the dialog on a reserved stack entry; null (stack as it was) when the template is missing,
// the stack is full or the window is not made.
HWND Create_On_Stack(int id, DLGPROC procedure, LPARAM value) {
    void const* dialog_template = Fetch_Resource(uint16_t(id), RT_DIALOG);
    if (dialog_template == nullptr) return nullptr;
    if (DialogStackCount >= DIALOG_STACK_SIZE) {
        std::fprintf(stderr, "dialogs: the stack holds %d dialogs; %d not opened\n", DIALOG_STACK_SIZE, id);
        return nullptr;
    }
    // Reserved first, so that the new dialog's WM_INITDIALOG already counts it while CurrentDialog
    // still names the one below.
    int const slot = DialogStackCount++;
    DialogStack[slot] = DialogStackEntry{nullptr, 0};
    DialogCreateParam record{uint16_t(id), value};
    OwnerDraw::HoldDialogNotice = true;
    HWND const dialog =
        CreateDialogIndirectParamA(ProgramInstance, static_cast<LPCDLGTEMPLATEA>(dialog_template), MainWindow,
                                   procedure, reinterpret_cast<LPARAM>(&record));
    // A procedure that does not prepare its dialog leaves the notice held.
    OwnerDraw::HoldDialogNotice = false;
    if (dialog == nullptr) {
        --DialogStackCount;
        DialogStack[slot] = DialogStackEntry{nullptr, 0};
        return nullptr;
    }
    DialogStack[slot] = DialogStackEntry{dialog, uint16_t(id)};
    Add_Modeless_Dialog(dialog);
    CurrentDialog = dialog;
    CurrentDialogResource = uint16_t(id);
    if (Dialog_Log()) std::fprintf(stderr, "dialogs: #%d opened\n", id);
    return dialog;
}

// Out of a network game, while a lobby is being set up, or under end-of-game processing (which
// raises BlockingDialogDepth, as the queue-full message does), no game frame may run.
bool Calls_Back_Only() {
    return Session.Type == GAME_NORMAL || Session.Type == GAME_SKIRMISH || Session.Session_Busy != 0 ||
           BlockingDialogDepth != 0;
}

// One pass of a waiting dialog; true when the game ended in it. An application that is closing
// ends every wait too: no frame or service would ever end it otherwise.
bool Keep_Game_Alive() {
    if (Calls_Back_Only()) {
        Call_Back();
        return ReadyToQuit != 0;
    }
    if (Main_Loop_Flag()) return ReadyToQuit != 0;
    return Waiting_Dialog_Frame() || ReadyToQuit != 0;
}

// The dialog's one set-up message: its preparation held it (or, for a procedure that does not
// prepare its dialog, there was none), so it comes with the dialog on the stack and its slot clear.
void Tell_Created(HWND dialog) {
    SendMessageA(dialog, ODM_CREATED, 0, 0);
}

} // namespace

namespace {

BOOL CALLBACK Find_Undrawn_Control(HWND control, LPARAM found) {
    if ((GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;
    WNDPROC procedure = nullptr;
    bool const drawn = OwnerDraw::Find_Data(control) != nullptr &&
                       ((OwnerDraw::SubclassProcs.getValue(control, procedure) && procedure != nullptr) ||
                        OwnerDraw::Find_Original_Proc(control) == OwnerDraw::ComboDropWindowHandler);
    if (drawn) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// What a message changed is shown at once: by the handlers themselves, or, for a dialog with a
// control they do not draw, by the plain picture.
void Handle_And_Repaint() {
    MSG message;
    bool const pending = PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    Windows_Message_Handler();
    if (pending && DialogStackCount > 0 && !OwnerDraw::Draws_Every_Control(CurrentDialog))
        OwnerDraw::Paint_Plain_Dialog(CurrentDialog);
}

} // namespace

bool OwnerDraw::Draws_Every_Control(HWND dialog) {
    if (dialog == nullptr || Find_Data(dialog) == nullptr) return false;
    bool undrawn = false;
    EnumChildWindows(dialog, Find_Undrawn_Control, reinterpret_cast<LPARAM>(&undrawn));
    return !undrawn;
}

HWND OwnerDraw::Begin_Dialog(int id, DLGPROC procedure, LPARAM value) {
    HWND const dialog = Create_On_Stack(id, procedure, value);
    if (dialog != nullptr) Tell_Created(dialog);
    return dialog;
}

void OwnerDraw::Display_Dialog(HWND dialog) {
    if (dialog == nullptr) return;
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetForegroundWindow(dialog);
    Clear_Keyboard();
    // Emptying the keyboard pumps, which may have painted it already.
    if (Draws_Every_Control(dialog)) {
        UpdateWindow(dialog);
    } else {
        Paint_Plain_Dialog(dialog);
    }
}

void OwnerDraw::End_Dialog(HWND dialog) {
    if (dialog == nullptr) return;
    Clear_Keyboard();
    WS_Save_Dialog_Values(dialog);
    DestroyWindow(dialog);
    int found = -1;
    for (int i = 0; i < DialogStackCount; ++i) {
        if (DialogStack[i].Window == dialog) {
            found = i;
            break;
        }
    }
    if (found < 0) return;
    if (Dialog_Log()) std::fprintf(stderr, "dialogs: #%d closed\n", int(DialogStack[found].ResourceID));
    for (int i = found; i + 1 < DialogStackCount; ++i) DialogStack[i] = DialogStack[i + 1];
    DialogStack[DialogStackCount - 1] = DialogStackEntry{nullptr, 0};
    --DialogStackCount;
    if (DialogStackCount == 0) {
        CurrentDialog = nullptr;
        CurrentDialogResource = 0;
        SetForegroundWindow(MainWindow);
        SetFocus(MainWindow);
    } else {
        DialogStackEntry const& top = DialogStack[DialogStackCount - 1];
        CurrentDialog = top.Window;
        CurrentDialogResource = top.ResourceID;
        SetForegroundWindow(top.Window);
        SetFocus(top.Window);
    }
}

bool OwnerDraw::Dialog_Message_Handler() {
    Handle_And_Repaint();
    return Keep_Game_Alive();
}

int Dialog_Box(int id, DLGPROC procedure, bool title_movie) {
    HWND const dialog = Create_On_Stack(id, procedure, 0);
    if (dialog == nullptr) return 0;
    tv2port_set_dialog_user(dialog, 0);
    // After the slot is cleared: a procedure may answer as it is told.
    Tell_Created(dialog);
    OwnerDraw::Display_Dialog(dialog);
    if (title_movie) Show_Dialog_With_Flag(dialog);
    auto result = [&] {
        int const value = int(tv2port_get_dialog_user(dialog));
        // The landed procedures that end their dialog (EndDialog hides it) without a value.
        return value == 0 && !IsWindowVisible(dialog) ? 1 : value;
    };
    int value = result();
    while (value == 0) {
        Handle_And_Repaint();
        if (Keep_Game_Alive()) {
            value = 0;
            break;
        }
        value = result();
    }
    OwnerDraw::End_Dialog(dialog);
    // With the port's dialog log: what a modal dialog answered, once its strip has slid out.
    if (Dialog_Log()) std::fprintf(stderr, "dialogs: #%d ended with %d\n", id, value);
    return value;
}

void OwnerDraw::Set_Dialog_Kind(HWND window, int id) {
    if (WinData* data = Find_Data(window)) data->DialogID = id;
}

// The default procedure and what a dialog is prepared with.

void Show_Dialog(HWND dialog, int id) {
    OwnerDraw::PrepareDialogChildControls(dialog, 0);
    Resize_Dialogs(dialog);
    OwnerDraw::Set_Dialog_Kind(dialog, id);
    if (!Session.Is_In_Game()) OwnerDraw::Set_Control_Art(dialog);
    OwnerDraw::Update_Lobby_Art_Dialog(dialog);
    OwnerDraw::Update_Lobby_Frame_Dialog(dialog);
    OwnerDraw::Update_Chat_Dialog(dialog);
    OwnerDraw::Update_Setup_Dialog(dialog);
    EnumChildWindows(dialog, OwnerDraw::Assign_Control_Sounds, 0);
    if (OwnerDraw::TrySetDialogLayoutBand1(dialog)) {
        MoveWindow(dialog, 0, 0, VideoModeWidth, VideoModeHeight, FALSE);
        OwnerDraw::CurrentDialogHwnd = dialog;
        LPARAM const canvas = LPARAM(uint32_t(LowResWidth)) | (LPARAM(uint32_t(LowResHeight)) << 32);
        EnumChildWindows(dialog, OwnerDraw::Move_Child_For_Resolution, canvas);
    } else {
        OwnerDraw::TrySetDialogLayoutBand2(dialog);
    }
    EnumChildWindows(dialog, OwnerDraw::ClassifyLayoutBand, 0);
    EnumChildWindows(dialog, OwnerDraw::Init_Control_Animation, 0);
    Center_Window_Within_Window(dialog);
}

namespace {

void Update_Help_Line(HWND dialog, LPARAM lparam) {
    HWND const help = GetDlgItem(dialog, HELP_LINE);
    if (help == nullptr) return;
    POINT const screen{short(LOWORD(lparam)), short(HIWORD(lparam))};
    RECT frame{};
    GetWindowRect(dialog, &frame);
    POINT const local{screen.x - frame.left, screen.y - frame.top};
    HWND found = ChildWindowFromPointEx(dialog, local, CWP_ALL);
    if (found == nullptr) found = dialog;
    // The items answer in their own control's client coordinates.
    POINT client = screen;
    ScreenToClient(found, &client);
    WideWstring tip = OwnerDraw::Get_Item_Tip_Text_At(dialog, found, client.x, client.y);
    if (tip.length() == 0) tip = OwnerDraw::Get_Control_Tip_Text(dialog, found);
    if (tip.length() == 0) tip = OwnerDraw::Control_Tooltip(dialog, found);
    SendMessageA(help, ODM_SETTEXTW, 0, reinterpret_cast<LPARAM>(tip.get()));
}

} // namespace

INT_PTR OwnerDraw::Default_Dialog_Proc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        Remove_Modeless_Dialog(dialog);
        --_dialog_count;
        SetFocus(MainWindow);
        return 0;
    case WM_PAINT: {
        WinData* data = Find_Data(dialog);
        if (data == nullptr) return 0;
        if (data->PaintSuppressed) {
            ValidateRect(dialog, nullptr);
            return 1;
        }
        Dialog_On_WM_PAINT(dialog);
        Slide_Pending_Dialog(dialog);
        ValidateRect(dialog, nullptr);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_DRAWITEM:
        Dialog_On_WM_DRAWITEM(reinterpret_cast<DRAWITEMSTRUCT const*>(lparam));
        return 1;
    case WM_NCHITTEST:
        Update_Help_Line(dialog, lparam);
        return 0;
    case WM_INITDIALOG: {
        ++_dialog_count;
        auto const* record = reinterpret_cast<DialogCreateParam const*>(lparam);
        Show_Dialog(dialog, record != nullptr ? record->ResourceID : 0);
        SetFocus(dialog);
        return 0;
    }
    case ODM_INITCONTROL:
        SendMessageA(dialog, ODM_SETTOPMOST, reinterpret_cast<WPARAM>(dialog), 1);
        return 0;
    case ODM_SLIDEINDONE:
        EnumChildWindows(dialog, Reset_Tested_Control, 0);
        return 0;
    default:
        if (message >= CTLCOLOR_FIRST && message <= CTLCOLOR_LAST)
            return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
        return 0;
    }
}

// The message box.

HWND OwnerDraw::Custom_Message_Box(WCHAR const* text, WCHAR const* cancel_caption, bool* cancelled) {
    HWND const dialog = Create_On_Stack(MESSAGE_BOX_DIALOG, Cancel_Dialog_Proc, 0);
    if (dialog == nullptr) return nullptr;
    tv2port_set_dialog_user(dialog, reinterpret_cast<intptr_t>(cancelled));
    SendDlgItemMessageA(dialog, MESSAGE_TEXT, ODM_SETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    if (cancel_caption != nullptr) {
        HWND const cancel = GetDlgItem(dialog, MESSAGE_CANCEL);
        SendMessageA(cancel, ODM_SETTEXTW, 0, reinterpret_cast<LPARAM>(cancel_caption));
        EnableWindow(cancel, TRUE);
        ShowWindow(cancel, SW_SHOW);
    }
    return dialog;
}

INT_PTR CALLBACK OwnerDraw::Cancel_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const handled = Default_Dialog_Proc(dialog, message, wparam, lparam)) return handled;
    if (message == WM_COMMAND && wparam == MESSAGE_CANCEL) {
        if (auto* flag = reinterpret_cast<bool*>(tv2port_get_dialog_user(dialog))) {
            if (Keyboard != nullptr) Keyboard->Put_Element(VK_ESCAPE);
            *flag = true;
        }
    }
    return 0;
}

void OwnerDraw::Set_Custom_Message_Box_Text(HWND dialog, WCHAR const* text) {
    SendDlgItemMessageA(dialog, MESSAGE_TEXT, ODM_SETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    UpdateWindow(dialog);
}

BOOL Move_Window(HWND window, int x, int y) {
    POINT origin{0, 0};
    ClientToScreen(MainWindow, &origin);
    RECT frame{};
    GetWindowRect(window, &frame);
    if (x == -1) x = frame.left - origin.x;
    if (y == -1) y = frame.top - origin.y;
    return MoveWindow(window, x, y, frame.right - frame.left, frame.bottom - frame.top, FALSE);
}

int OwnerDraw::Release_Mouse_For_Dialog() {
    if (MouseCursor != nullptr && MouseCursor->Is_Captured()) MouseCursor->Release_Mouse();
    return ++Mouse_Release_Depth;
}

int OwnerDraw::Release_Mouse() {
    if (Mouse_Release_Depth > 0) --Mouse_Release_Depth;
    if (Mouse_Release_Depth == 0 && MouseCursor != nullptr && !MouseCursor->Is_Captured())
        MouseCursor->Capture_Mouse();
    return Mouse_Release_Depth;
}

namespace {

template <class String, class C>
int Read_Text(HWND window, String& text, UINT length_message, WPARAM length_wparam, UINT text_message,
              bool caption, int index) {
    LRESULT const length = SendMessageA(window, length_message, length_wparam, 0);
    if (length <= 0) {
        text.clear();
        return 0;
    }
    C* buffer = new C[size_t(length) + 2]();
    WPARAM const what = caption ? WPARAM(length + 1) : WPARAM(index);
    LRESULT const result = SendMessageA(window, text_message, what, reinterpret_cast<LPARAM>(buffer));
    text = buffer;
    delete[] buffer;
    return int(result);
}

int Clear_Items(HWND window, UINT count_message, UINT delete_message) {
    LRESULT const count = SendMessageA(window, count_message, 0, 0);
    for (LRESULT i = count - 1; i >= 0; --i) SendMessageA(window, delete_message, WPARAM(i), 0);
    return 0;
}

} // namespace

int Get_Control_Text(HWND window, Wstring& text) {
    return Read_Text<Wstring, char>(window, text, WM_GETTEXTLENGTH, 0, ODM_GETTEXTA, true, 0);
}
int Get_Window_Wide_Text(HWND window, WideWstring& text) {
    return Read_Text<WideWstring, WCHAR>(window, text, WM_GETTEXTLENGTH, 0, ODM_GETTEXTW, true, 0);
}
int Get_List_Item_Text(HWND list, int index, Wstring& text) {
    return Read_Text<Wstring, char>(list, text, LB_ITEM_LENGTH, WPARAM(index), ODM_GETITEMTEXTA, false,
                                    index);
}
int Get_List_Item_Wide_Text(HWND list, int index, WideWstring& text) {
    return Read_Text<WideWstring, WCHAR>(list, text, LB_ITEM_LENGTH, WPARAM(index), ODM_GETITEMTEXTW, false,
                                         index);
}
int Get_Combo_Item_Text(HWND combo, int index, Wstring& text) {
    return Read_Text<Wstring, char>(combo, text, CB_ITEM_LENGTH, WPARAM(index), ODM_CB_GETLBTEXTA, false,
                                    index);
}
int Get_Combo_Item_Wide_Text(HWND combo, int index, WideWstring& text) {
    return Read_Text<WideWstring, WCHAR>(combo, text, CB_ITEM_LENGTH, WPARAM(index), ODM_CB_GETLBTEXTW, false,
                                         index);
}
int Clear_ComboBox(HWND combo) {
    return Clear_Items(combo, CB_COUNT, CB_DELETE_ITEM);
}
int Clear_List_Box(HWND list) {
    return Clear_Items(list, LB_COUNT, LB_DELETE_ITEM);
}

// Controlled dialogs.

void OwnerDraw::SimpleDialogControl::Set_Window(HWND dialog, intptr_t value) {
    Choice = value;
    if (WinData* data = Find_Data(dialog)) data->Waiting = true;
    Done = true;
}

void OwnerDraw::End_Control_Wait(HWND dialog, int) {
    if (WinData* data = Find_Data(dialog)) data->Waiting = true;
}

intptr_t OwnerDraw::Controlled_Dialog(int id, DLGPROC procedure, DialogControl* controller) {
    HWND const dialog = Create_On_Stack(id, procedure, reinterpret_cast<LPARAM>(controller));
    if (dialog == nullptr) {
        controller->Set_Window(nullptr, 0);
        return 0;
    }
    Display_Dialog(dialog);
    if (!controller->Is_Done()) {
        for (;;) {
            if (controller->Is_Cancelled()) break;
            Windows_Message_Handler();
            if (Keep_Game_Alive()) break;
            Title_Screen_Restore(false);
            if (controller->Is_Done()) break;
        }
    }
    End_Dialog(dialog);
    return controller->Get_Window();
}
