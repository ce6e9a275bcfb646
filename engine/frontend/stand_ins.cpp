// Stand-ins of the front end until its subsystem is built: no shell or sidebar art, no loading
// screen, no option screens or in-game dialogs, and plain dialogs, plainly drawn, for the
// owner-drawn ones.
#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "foundation/standin.h"
#include "frontend/msgloop.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "frontend/winstub.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "frontend/ingame.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/scoreart.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "display/display.h"
#include "foundation/strtable.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/textprint.h"
#include "graphics/videomode.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/odkit.h"
#include "sound/theme.h"
#include "sound/vox.h"

void LoadProgressMgr::Destroy() {
    STAND_IN("LoadProgressMgr::Destroy");
}

void LoadProgressMgr::Create() {
    STAND_IN("LoadProgressMgr::Create");
}

void LoadProgressMgr::Draw() {
    STAND_IN("LoadProgressMgr::Draw");
}

void LoadProgressMgr::Release() {
    STAND_IN("LoadProgressMgr::Release");
}

// No in-game dialogs yet: they leave the request as they found it, and the abort question
// changes nothing.
void Game_Options_Dialog() {
    STAND_IN("Game_Options_Dialog");
}

int Abort_Dialog() {
    STAND_IN("Abort_Dialog");
    return 0;
}

void GameControlsClass::Dialog() {
    STAND_IN("GameControlsClass::Dialog");
}

void SoundControlsClass::Dialog() {
    STAND_IN("SoundControlsClass::Dialog");
}

namespace {

// Until the owner-drawn procedures paint them, a shown plain dialog is drawn on the back surface
// and presented: a dark box, and each visible control's text (a caption naming a label shows the
// label's text), buttons framed, a list's rows with its chosen one marked, a key entry's key.
enum : UINT {
    PLAIN_TEXT_GET_WIDE = 1203,
    PLAIN_LB_GETTEXTLEN = 0x18A,
    PLAIN_LB_GETCOUNT = 0x18B,
    PLAIN_LB_GETTOPINDEX = 0x18E,
    PLAIN_LB_GETITEMHEIGHT = 0x1A1,
    PLAIN_HKM_GETHOTKEY = 0x402,
};

unsigned Plain_Pixel(unsigned red, unsigned green, unsigned blue) {
    return DSurface::Pack(red, green, blue);
}

void Plain_Frame(Surface& surface, TRect<int> const& r, unsigned pixel) {
    surface.Fill_Rect(TRect<int>{r.X, r.Y, r.Width, 1}, int(pixel));
    surface.Fill_Rect(TRect<int>{r.X, r.Y + r.Height - 1, r.Width, 1}, int(pixel));
    surface.Fill_Rect(TRect<int>{r.X, r.Y, 1, r.Height}, int(pixel));
    surface.Fill_Rect(TRect<int>{r.X + r.Width - 1, r.Y, 1, r.Height}, int(pixel));
}

// The text clipped to the rectangle, centred across when `centred`, and down when `middle`.
void Plain_Text(Surface& surface, TRect<int> const& r, WCHAR const* text, unsigned pixel, bool centred,
                bool middle) {
    BitFont* const font = BitFont::Instance;
    if (font == nullptr || BitText::Instance == nullptr || text == nullptr || text[0] == 0) return;
    auto const* units = reinterpret_cast<unsigned short const*>(text);
    int width = 0, height = 0;
    font->GetTextDimension(units, &width, &height, r.Width);
    int const x = centred ? r.X + (r.Width - width + 1) / 2 : r.X + 2;
    int const y = middle ? r.Y + (r.Height - height + 1) / 2 : r.Y + 1;
    LTRBStruct const bounds{r.X, r.Y, r.X + r.Width, r.Y + r.Height};
    font->SetClipMode(true);
    font->SetBounds(&bounds);
    font->SetColor(static_cast<unsigned short>(pixel));
    BitText::Instance->DrawText(font, &surface, units, x, y, r.Width, r.Height, 0, 0, 0);
}

// A caption of the form "Group:Name" is a label of the string table.
WCHAR const* Plain_Caption(WCHAR const* text) {
    char label[128] = {};
    bool colon = false;
    int i = 0;
    for (; text[i] != 0 && i < int(sizeof label) - 1; ++i) {
        if (text[i] > 0x7E || text[i] <= 0x20) return text;
        colon = colon || text[i] == u':';
        label[i] = char(text[i]);
    }
    if (!colon || text[i] != 0) return text;
    WCHAR const* found = StringTable::LoadString(label);
    return found != nullptr ? found : text;
}

BOOL CALLBACK Paint_Plain_Control(HWND control, LPARAM) {
    if (!IsWindowVisible(control)) return TRUE;
    Surface& surface = *HiddenSurface;
    RECT box{};
    GetWindowRect(control, &box);
    TRect<int> const r{int(box.left), int(box.top), int(box.right - box.left), int(box.bottom - box.top)};
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    WCHAR text[256] = {};
    SendMessageA(control, PLAIN_TEXT_GET_WIDE, WPARAM(256), LPARAM(text));
    unsigned const ink = Plain_Pixel(230, 220, 150);
    unsigned const edge = Plain_Pixel(120, 130, 150);
    if (strcasecmp(kind, "Button") == 0) {
        surface.Fill_Rect(r, int(Plain_Pixel(40, 48, 64)));
        Plain_Frame(surface, r, edge);
        Plain_Text(surface, r, Plain_Caption(text), ink, true, true);
    } else if (strcasecmp(kind, "Static") == 0) {
        Plain_Text(surface, r, Plain_Caption(text), ink, (GetWindowLongA(control, GWL_STYLE) & 3) == 1,
                   false);
    } else if (strcasecmp(kind, "ListBox") == 0) {
        Plain_Frame(surface, r, edge);
        int const rows = int(SendMessageA(control, PLAIN_LB_GETCOUNT, 0, 0));
        int const chosen = int(SendMessageA(control, LB_GETCURSEL, 0, 0));
        int const top = int(SendMessageA(control, PLAIN_LB_GETTOPINDEX, 0, 0));
        int const pitch = std::max(int(SendMessageA(control, PLAIN_LB_GETITEMHEIGHT, 0, 0)), 1);
        for (int row = std::max(top, 0); row < rows && (row - top + 1) * pitch <= r.Height; ++row) {
            char narrow[256] = {};
            if (SendMessageA(control, PLAIN_LB_GETTEXTLEN, WPARAM(row), 0) >= LRESULT(sizeof narrow))
                continue;
            SendMessageA(control, LB_GETTEXT, WPARAM(row), LPARAM(narrow));
            WCHAR line[256] = {};
            for (int i = 0; narrow[i] != '\0'; ++i) line[i] = WCHAR((unsigned char)narrow[i]);
            TRect<int> const at{r.X + 1, r.Y + 1 + (row - top) * pitch, r.Width - 2, pitch};
            if (row == chosen) surface.Fill_Rect(at, int(Plain_Pixel(70, 80, 120)));
            Plain_Text(surface, at, line, ink, false, true);
        }
    } else if (strcasecmp(kind, "ComboBox") == 0) {
        Plain_Frame(surface, TRect<int>{r.X, r.Y, r.Width, std::min(r.Height, 14)}, edge);
        Plain_Text(surface, TRect<int>{r.X, r.Y, r.Width, std::min(r.Height, 14)}, text, ink, false, true);
    } else if (strcasecmp(kind, "msctls_hotkey32") == 0) {
        surface.Fill_Rect(r, int(Plain_Pixel(16, 16, 24)));
        Plain_Frame(surface, r, edge);
        int const hotkey = int(SendMessageA(control, PLAIN_HKM_GETHOTKEY, 0, 0));
        WCHAR name[64] = {};
        if ((hotkey & 0xFF) != 0) OwnerDraw::Hotkey_Text(hotkey, name, 64);
        Plain_Text(surface, r, name, ink, false, true);
    }
    return TRUE;
}

// A dialog as large as the templates' design is a screen of the shell: it covers the screen
// over the shell's frame, its slide-column buttons one to a slot, as the owner-drawn layout has it.
bool Is_Shell_Screen(HWND dialog) {
    RECT box{};
    GetWindowRect(dialog, &box);
    return box.right - box.left >= LowResWidth && box.bottom - box.top >= LowResHeight;
}

// Slide-column buttons go one to a slot; the rest keep their place in the centred 800 x 600 area.
BOOL CALLBACK Place_Plain_Control(HWND control, LPARAM design_width) {
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    HWND const dialog = GetParent(control);
    RECT box{}, parent{};
    GetWindowRect(control, &box);
    GetWindowRect(dialog, &parent);
    int const slide_left = int(design_width) - 168;
    if (strcasecmp(kind, "Button") == 0 && box.left - parent.left >= slide_left) {
        OwnerDraw::Move_Free_Button(control, POINT{LONG(LowResWidth), LONG(LowResHeight)});
        return TRUE;
    }
    int const dx = std::max(0, int(parent.right - parent.left - MedResWidth) / 2);
    int const dy = std::max(0, int(parent.bottom - parent.top - MedResHeight) / 2);
    MoveWindow(control, int(box.left - parent.left) + dx, int(box.top - parent.top) + dy,
               int(box.right - box.left), int(box.bottom - box.top), FALSE);
    return TRUE;
}

void Spread_Shell_Screen(HWND dialog) {
    RECT screen{};
    if (MainWindow == nullptr || !GetClientRect(MainWindow, &screen)) return;
    MoveWindow(dialog, 0, 0, screen.right, screen.bottom, FALSE);
    EnumChildWindows(dialog, Place_Plain_Control, LPARAM(LowResWidth));
}

void Paint_Plain_Dialog(HWND dialog) {
    if (dialog == nullptr || HiddenSurface == nullptr || BitFont::Instance == nullptr ||
        !IsWindowVisible(dialog))
        return;
    RECT box{};
    GetWindowRect(dialog, &box);
    TRect<int> const r{int(box.left), int(box.top), int(box.right - box.left), int(box.bottom - box.top)};
    if (Is_Shell_Screen(dialog)) {
        Fill_Surface_Rect(HiddenSurface, r, false);
    } else {
        HiddenSurface->Fill_Rect(r, int(Plain_Pixel(24, 28, 40)));
        Plain_Frame(*HiddenSurface, r, Plain_Pixel(150, 160, 180));
    }
    EnumChildWindows(dialog, Paint_Plain_Control, 0);
    Update_Visible_Surface(false, HiddenSurface, nullptr);
}

} // namespace

// The owner-drawn dialogs as the platform's dialogs built from the executable's templates, on
// the dialog stack: no owner drawing yet (drawn plainly, above), the procedures' own handling.
HWND OwnerDraw::Begin_Dialog(int id, DLGPROC procedure, LPARAM value) {
    STAND_IN("OwnerDraw::Begin_Dialog");
    if (DialogStackCount >= DIALOG_STACK_SIZE) {
        std::fprintf(stderr, "dialogs: the stack holds %d dialogs; %d not opened\n", DIALOG_STACK_SIZE, id);
        return nullptr;
    }
    HWND const dialog =
        CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(id), MainWindow, procedure, value);
    if (dialog == nullptr) return nullptr;
    // Its procedure may have filled the stack while it was made.
    if (DialogStackCount >= DIALOG_STACK_SIZE) {
        std::fprintf(stderr, "dialogs: the stack holds %d dialogs; %d not opened\n", DIALOG_STACK_SIZE, id);
        DestroyWindow(dialog);
        return nullptr;
    }
    DialogStack[DialogStackCount++] = DialogStackEntry{dialog, id};
    CurrentDialog = dialog;
    CurrentDialogResource = id;
    ++_dialog_count;
    Add_Modeless_Dialog(dialog);
    SendMessageA(dialog, ODM_CREATED, 0, 0);
    return dialog;
}

// No slide-out yet: a dialog closes where it stands.
bool OwnerDraw::WS_Save_Dialog_Values(HWND) {
    STAND_IN("OwnerDraw::WS_Save_Dialog_Values");
    return false;
}

void OwnerDraw::Display_Dialog(HWND dialog) {
    STAND_IN("OwnerDraw::Display_Dialog");
    if (dialog == nullptr) return;
    // Placed as the owner-drawn layout would place a dialog of its size: over the screen, or in
    // the middle.
    if (Is_Shell_Screen(dialog)) {
        Spread_Shell_Screen(dialog);
    } else if (MainWindow != nullptr) {
        Center_Window_Within_Window(dialog, MainWindow);
    }
    ShowWindow(dialog, SW_SHOW);
    Paint_Plain_Dialog(dialog);
}

bool OwnerDraw::Dialog_Message_Handler() {
    STAND_IN("OwnerDraw::Dialog_Message_Handler");
    MSG message;
    bool dispatched = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return true;
        dispatched = true;
        // Enter and Escape go to the dialog holding the focus as its OK and Cancel, as in the
        // game's own pump; otherwise to the top of the stack, as the owner-drawn layer gives the
        // topmost dialog the keys.
        bool consumed = false;
        for (int i = 0; i < _ModelessDialogs.Count() && !consumed; ++i)
            consumed = IsDialogMessageA(_ModelessDialogs[i], &message) != FALSE;
        if (!consumed && message.message == WM_KEYDOWN &&
            (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) && DialogStackCount > 0 &&
            CurrentDialog != nullptr && IsWindowVisible(CurrentDialog)) {
            int const id = message.wParam == VK_RETURN ? IDOK : IDCANCEL;
            SendMessageA(CurrentDialog, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(CurrentDialog, id)));
            consumed = true;
        }
        if (consumed) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // What a message changed is shown at once.
    if (dispatched && DialogStackCount > 0) Paint_Plain_Dialog(CurrentDialog);
    return ReadyToQuit != 0;
}

void OwnerDraw::End_Dialog(HWND dialog) {
    STAND_IN("OwnerDraw::End_Dialog");
    if (dialog == nullptr) return;
    // Closed through the stack, which brings the next dialog forward; the response stays.
    if (WS_Destroy_Dialog(dialog, g_LastResponse)) return;
    Remove_Modeless_Dialog(dialog);
    DestroyWindow(dialog);
}

// No owner-drawn box yet: the wait it shows goes unseen.
HWND OwnerDraw::Custom_Message_Box(WCHAR const*, WCHAR const*, bool*) {
    STAND_IN("OwnerDraw::Custom_Message_Box");
    return nullptr;
}

INT_PTR OwnerDraw::Default_Dialog_Proc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

bool OwnerDraw::Is_Control_Disabled(HWND) {
    NOT_CARRIED("OwnerDraw::Is_Control_Disabled");
    return false;
}

// A template when one exists, else 0.
int Dialog_Box(int id, DLGPROC procedure, bool) {
    STAND_IN("Dialog_Box");
    HWND const dialog = OwnerDraw::Begin_Dialog(id, procedure, 0);
    if (dialog == nullptr) return 0;
    OwnerDraw::Display_Dialog(dialog);
    // The procedure may have answered as the dialog was made.
    int result = int(tv2port_get_dialog_user(dialog));
    while (result == 0) {
        if (OwnerDraw::Dialog_Message_Handler()) break;
        Call_Back();
        result = int(tv2port_get_dialog_user(dialog));
        // Ended by its procedure, which hides it.
        if (result == 0 && !IsWindowVisible(dialog)) result = 1;
    }
    OwnerDraw::End_Dialog(dialog);
    return result;
}

// No option screens, saved games, side art or credits yet: each closes at once with nothing done.
void Main_Options_Dialog() {
    STAND_IN("Main_Options_Dialog");
}

bool Skirmish_Mode_Dialog() {
    STAND_IN("Skirmish_Mode_Dialog");
    return false;
}

// No load dialog yet: nothing is loaded from a list.
bool LoadOptionsClass::Dialog() {
    STAND_IN("LoadOptionsClass::Dialog");
    return false;
}

bool LoadOptionsClass::Files_Present() {
    STAND_IN("LoadOptionsClass::Files_Present");
    return false;
}

void LoadOptionsClass::Save(WCHAR const*) {
    STAND_IN("LoadOptionsClass::Save");
}

bool LoadOptionsClass::Delete() {
    STAND_IN("LoadOptionsClass::Delete");
    return false;
}

// The saved games' own file operations are not carried yet.
bool LoadOptionsClass::Save_File(char const*, WCHAR const*) {
    NOT_CARRIED("LoadOptionsClass::Save_File");
    return false;
}

bool LoadOptionsClass::Read_File(FileEntryClass*, WIN32_FIND_DATAA*) {
    NOT_CARRIED("LoadOptionsClass::Read_File");
    return false;
}

namespace {
WCHAR const NoCaption[] = {0};
}

#if TV2_EDITION_QM
WCHAR const* LoadOptionsClass::GetUIString_Load() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_Load");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::GetUIString_Save() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_Save");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::GetUIString_Delete() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_Delete");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::GetUIString_GameSaved() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_GameSaved");
    return NoCaption;
}
#else
WCHAR const* LoadOptionsClass::Load_Caption() {
    NOT_CARRIED("LoadOptionsClass::Load_Caption");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::Save_Caption() {
    NOT_CARRIED("LoadOptionsClass::Save_Caption");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::Delete_Caption() {
    NOT_CARRIED("LoadOptionsClass::Delete_Caption");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::Saved_Message() {
    NOT_CARRIED("LoadOptionsClass::Saved_Message");
    return NoCaption;
}
#endif

bool Change_Display_Mode(int, int) {
    STAND_IN("Change_Display_Mode");
    return false;
}

void STLScoreScreen::Present() {
    STAND_IN("STLScoreScreen::Present");
}

// No map to choose from: the mission the scenario names next is taken.
void Map_Selection() {
    STAND_IN("Map_Selection");
    if (Scen != nullptr) Map_Select_Advance(Scen->NextScenario);
}

void Map_Select_Advance(char const* name) {
    STAND_IN("Map_Select_Advance");
    if (Scen != nullptr && name != nullptr) Scen->Set_Scenario_Name(name);
}

void Show_Credits() {
    STAND_IN("Show_Credits");
}

ProgressScreenClass Progress;

double ProgressScreenClass::Get_Player_Progress(int player) const {
    STAND_IN("ProgressScreenClass::Get_Player_Progress");
    return player >= 0 && player < MAX_PLAYERS ? Values[player] : 0.0;
}

void ProgressScreenClass::Set_Player_Progress(int player, double value) {
    STAND_IN("ProgressScreenClass::Set_Player_Progress");
    if (player >= 0 && player < MAX_PLAYERS) Values[player] = value;
}

void ProgressScreenClass::Initialize(double, int players, HWND) {
    STAND_IN("ProgressScreenClass::Initialize");
    PlayerCount = players;
}

void ProgressScreenClass::Set_Graphic_Data(char const*, void const*, void const*) {
    STAND_IN("ProgressScreenClass::Set_Graphic_Data");
}

void ProgressScreenClass::Set_Layout(int, int, WCHAR const*, bool, bool) {
    STAND_IN("ProgressScreenClass::Set_Layout");
}

void ProgressScreenClass::Display_Progress(int, int) {
    STAND_IN("ProgressScreenClass::Display_Progress");
}

// Each value is written, so that a run's reports can be followed, and kept as the bar's.
void ProgressScreenClass::Set_Progress_Percent(int player, int percent, int, int) {
    STAND_IN("ProgressScreenClass::Set_Progress_Percent");
    std::fprintf(stderr, "progress screen: player %d percent %d\n", player, percent);
    if (player >= 0 && player < MAX_PLAYERS) Values[player] = percent / 100.0;
}

void ProgressScreenClass::Clear_Dialog() {
    STAND_IN("ProgressScreenClass::Clear_Dialog");
    std::fprintf(stderr, "progress screen: cleared\n");
}

double ProgressScreenClass::Get_Total_Progress() const {
    STAND_IN("ProgressScreenClass::Get_Total_Progress");
    double least = 1.0;
    for (int i = 0; i < PlayerCount && i < MAX_PLAYERS; i++) {
        if (Values[i] < least) least = Values[i];
    }
    return least;
}
