// The options screen (detail, difficulty, scrolling, switches, volumes, screen mode), the network
// options, and the screen-mode switch the game uses between the front end and play, with the
// question that keeps a tried mode or reverts it.
#include "frontend/optdlg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "enhancements/enhance.h"
#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/shpref.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/point.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/artsets.h"
#include "frontend/msgbox.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/shelldlg.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "net/transport.h"
#include "ownerdraw/odpaint.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "techno/techno.h"

// Copies Options into TempOptions, fills the controls from that copy, and once the dialog's loop
// has ended writes back to Options the controls that were moved. A dialog's outcome travels
// through its user value: Answer stores it, Result reads it, and the loops turn while it is
// negative. The network and keyboard results open another screen, after which the options screen
// is built anew. The screen mode takes effect while the dialog is still open: Change_Display_Mode
// replaces the surfaces and the mouse object as needed and rescales the open dialogs, and
// Test_Display_Mode_Dialog wraps it in a question that can undo it.
char const* const DetailLabels[3] = {"TXT_LOW", "TXT_MEDIUM", "TXT_HIGH"};
char const* const DifficultyLabels[3] = {"TXT_EASY", "TXT_NORMAL", "TXT_HARD"};
char const* const ScrollLabels[7] = {"TXT_SLOWEST", "TXT_SLOWER", "TXT_SLOW",   "TXT_MEDIUM",
                                     "TXT_FAST",    "TXT_FASTER", "TXT_FASTEST"};
float const VolumeStep = 0.1f;

// Adding a half before the cut rounds to the nearest step: 0.7 gives 7.5 and so 7, even where the
// float product falls just under 7. Set_Volume does the reverse.
int Volume_Position(float volume) {
    return int(volume * 10.0f + 0.5f);
}

LRESULT OptionControls::Send(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendDlgItemMessageA(dialog, id, message, wparam, lparam);
}

void OptionControls::Set_Label(HWND dialog, int id, char const* label) {
    WCHAR const* text = StringTable::LoadString(label);
    // A null from the string table becomes an empty text, so the control is not handed a null
    // pointer.
    Send(dialog, id, ODM_SET_TEXT, 0, LPARAM(text != nullptr ? text : u""));
}

void OptionControls::Set_Slider(HWND dialog, int id, UINT kind, int high, int position) {
    Send(dialog, id, kind, 0, 0);
    // The range goes in before the position, because a trackbar holds its position within the
    // range it has at that moment. Options_Set_Up reads the position back afterwards to learn what
    // the control really took.
    Send(dialog, id, 0x406 /* TBM_SETRANGE */, TRUE, MAKELPARAM(0, high));
    Send(dialog, id, 0x405 /* TBM_SETPOS */, TRUE, LPARAM(position));
}

int OptionControls::Position(HWND dialog, int id) {
    return int(Send(dialog, id, 0x400 /* TBM_GETPOS */));
}

bool OptionControls::Checked(HWND dialog, int id) {
    // Only the plain checked state counts; the undetermined state of a three-state box (2) reads
    // as unchecked.
    return Send(dialog, id, 0xF0 /* BM_GETCHECK */) == 1;
}

int OptionControls::Result(HWND dialog) {
    return int(tv2port_get_dialog_user(dialog));
}

// Storing a result does not close the dialog. It ends the loop that polls Result, and the caller
// can still read the controls before it calls End_Dialog.
void OptionControls::Answer(HWND dialog, int result) {
    tv2port_set_dialog_user(dialog, result);
}

void OptionControls::Set_Volume(int id, int position, bool play) {
    // Position 7 becomes 0.7. The new volume goes straight into Options, so a volume moved on the
    // screen is in force before the screen closes. An id that is none of the three changes
    // nothing.
    float const volume = float(position) * VolumeStep;
    if (id == MUSIC_VOLUME) Options.Set_Score_Volume(volume, play);
    if (id == EFFECTS_VOLUME) Options.Set_Sound_Volume(volume, play);
    if (id == SPEECH_VOLUME) Options.Set_Voice_Volume(volume, play);
}

using namespace OptionControls;

namespace {

// NETWORK_BUTTON and KEYBOARD_BUTTON serve twice, as control ids and as the dialog's result, while
// the back button answers with a number of its own. A new result must be 0 or more, since a
// negative one means that the dialog is still running.
enum : int {
    OPTIONS_DIALOG = 213,
    NETWORK_DIALOG = 215,
    MODE_DIALOG = 217,
    DIFFICULTY_SLIDER = 1295,
    SCROLL_SLIDER = 1322,
    DETAIL_SLIDER = 1323,
    MUSIC_SLIDER = 1327,
    EFFECTS_SLIDER = 1330,
    SPEECH_SLIDER = 1334,
    ACTION_LINES_BOX = 1537,
    TOOL_TIPS_BOX = 1538,
    SHOW_HIDDEN_BOX = 1540,
    DIFFICULTY_LABEL = 1648,
    SCROLL_LABEL = 1650,
    DETAIL_LABEL = 1651,
    MODE_COMBO = 1773,
    ENHANCEMENTS_BUTTON = 32640,
    NETWORK_BUTTON = 1485,
    KEYBOARD_BUTTON = 1486,
    BACK_BUTTON = 1670,
    BACK_RESULT = 1483,
    CARD_COMBO = 1492,
    SOCKET_EDIT = 1489,
    DESTINATION_EDIT = 1491,
    PORT_EDIT = 1495,
    SEND_DELAY_BOX = 1890,
    MODE_TEXT = 1499,
    MODE_KEEP = 1473,
    MODE_REVERT = 1738,
};

enum : UINT {
    SLIDER_SHOW_VALUE = 1196,
    SLIDER_TRACK_SOUND = 1198,
    FOCUS_NEXT = 1243,
    TBM_GETPOS_ = 0x400,
    TBM_SETPOS_ = 0x405,
    TBM_SETRANGE_ = 0x406,
    CB_ADDSTRING_ = 0x143,
    CB_GETCOUNT_ = 0x146,
    CB_GETCURSEL_ = 0x147,
    CB_SETCURSEL_ = 0x14E,
    CB_GETITEMDATA_ = 0x150,
    CB_SETITEMDATA_ = 0x151,
    CB_FINDSTRINGEXACT_ = 0x158,
    CB_RESETCONTENT_ = 0x14B,
    EM_LIMITTEXT_ = 0xC5,
    BM_GETCHECK_ = 0xF0,
    BM_SETCHECK_ = 0xF1,
    WM_HSCROLL_ = 0x114,
};

constexpr int CLICKED = 0;
constexpr LRESULT NOT_FOUND = -1;

// The scroll code sent while the thumb is dragged, for which the high word of wparam carries the
// position.
constexpr int THUMB_TRACK = 5;
constexpr int SELECTION_CHANGE = 1;

// What set-up put into each control of the options screen, so that a control the player left
// alone leaves its setting alone (a loaded detail of 1 or a difficulty above 2 has no position).
struct SetUpValues {
    // No control reports -1 when it holds a real value, so a field still at -1 differs from any
    // position read later.
    int detail = -1, difficulty = -1, scroll = -1;
    int action_lines = -1, show_hidden = -1, tool_tips = -1;
    int music = -1, effects = -1, speech = -1;
};
// One copy serves the screen and each set-up overwrites it, so Apply_Game_Settings has to run
// before the screen is set up again.
SetUpValues set_up;

// The offered modes, (width, height) pairs ended by a width of 0; owned here and freed once.
int* _modes = nullptr;
// False while the controls are set up, so that setting the volume sliders plays nothing.
bool _initialized = false;
// The mode row the combo box showed before the player's choice.
int shown_mode_row = -1;

void Free_Modes() {
    // Deleting null does nothing and the pointer is cleared below, so the buttons, WM_DESTROY and
    // the end of the screen can each call this without freeing twice.
    delete[] _modes;
    _modes = nullptr;
}

void Fill_Mode_List(HWND dialog) {
    Free_Modes();
    Send(dialog, MODE_COMBO, CB_RESETCONTENT_);
    // The flag sets the upper bound of the search and also switches off the width filter in the
    // loop.
    bool const high = Options.AllowHiResModes;
    _modes = EnumDisplayModes(640, 480, high ? 4096 : 1024, high ? 4096 : 768, 16);
    shown_mode_row = -1;
    if (_modes == nullptr) return;
    for (int i = 0; _modes[2 * i] != 0; ++i) {
        int const width = _modes[2 * i];
        int const height = _modes[2 * i + 1];
        // Without the flag three widths are offered. A skipped mode still uses up its index in the
        // array, which is why index and row can differ.
        if (!high && width != 640 && width != 800 && width != 1024) continue;
        char text[48];
        std::snprintf(text, sizeof text, "%d x %d x 16", width, height);
        LRESULT const row = Send(dialog, MODE_COMBO, CB_ADDSTRING_, 0, LPARAM(text));
        if (row < 0) continue;
        // The row remembers its index in _modes. With 640, 720 and 800 wide modes and the flag
        // off, 720 is skipped, so 800 stands in row 1 but carries index 2 and is read from
        // _modes[4] and _modes[5].
        Send(dialog, MODE_COMBO, CB_SETITEMDATA_, WPARAM(row), LPARAM(i));
        if (width == TempOptions.ScreenWidth && height == TempOptions.ScreenHeight) shown_mode_row = int(row);
    }
    // When no row matches the current size this is still -1, which leaves the combo box with
    // nothing selected.
    Send(dialog, MODE_COMBO, CB_SETCURSEL_, WPARAM(shown_mode_row));
}

void Options_Set_Up(HWND dialog) {
    Send(dialog, ENHANCEMENTS_BUTTON, ODM_SET_TEXT, 0, LPARAM(u"Enhancements"));
    _initialized = false;
    set_up = SetUpValues{};
    // The slider has two positions for three levels: levels 1 and 2 both stand at position 1, and
    // doubling the position picks the low or the high label, never the medium one. A loaded level
    // of 1 therefore shows as high but stays 1 unless the slider is moved.
    set_up.detail = TempOptions.DetailLevel != 0 ? 1 : 0;
    Set_Slider(dialog, DETAIL_SLIDER, SLIDER_SHOW_VALUE, 1, set_up.detail);
    Set_Label(dialog, DETAIL_LABEL, DetailLabels[set_up.detail * 2]);
    Fill_Mode_List(dialog);
    Set_Slider(dialog, DIFFICULTY_SLIDER, SLIDER_SHOW_VALUE, 2, TempOptions.Difficulty);
    // What the control reports is remembered, not what was sent, so a value the slider adjusted
    // does not later pass for a change by the player.
    set_up.difficulty = Position(dialog, DIFFICULTY_SLIDER);
    if (set_up.difficulty >= 0 && set_up.difficulty <= 2)
        Set_Label(dialog, DIFFICULTY_LABEL, DifficultyLabels[set_up.difficulty]);
    set_up.action_lines = TempOptions.UnitActionLines ? 1 : 0;
    set_up.show_hidden = TempOptions.ShowHidden ? 1 : 0;
    set_up.tool_tips = TempOptions.ToolTips ? 1 : 0;
    Send(dialog, ACTION_LINES_BOX, BM_SETCHECK_, WPARAM(set_up.action_lines));
    Send(dialog, SHOW_HIDDEN_BOX, BM_SETCHECK_, WPARAM(set_up.show_hidden));
    Send(dialog, TOOL_TIPS_BOX, BM_SETCHECK_, WPARAM(set_up.tool_tips));
    // The slider runs against the setting: rate 0 is the fastest and stands at 6. A rate of 2
    // gives position 4, labelled TXT_FAST, and Apply_Game_Settings turns 4 back into 2.
    Set_Slider(dialog, SCROLL_SLIDER, SLIDER_SHOW_VALUE, 6, 6 - TempOptions.ScrollRate);
    set_up.scroll = Position(dialog, SCROLL_SLIDER);
    if (set_up.scroll >= 0 && set_up.scroll <= 6)
        Set_Label(dialog, SCROLL_LABEL, ScrollLabels[set_up.scroll]);
    bool const audio = AudioDeviceAvailable();
    // Pairs each slider with the volume to show and the field of set_up that remembers its
    // position, so that the loop below treats the three alike.
    struct {
        int id;
        float volume;
        int* kept;
    } const volumes[] = {{MUSIC_SLIDER, TempOptions.ScoreVolume, &set_up.music},
                         {EFFECTS_SLIDER, TempOptions.SoundVolume, &set_up.effects},
                         {SPEECH_SLIDER, TempOptions.VoiceVolume, &set_up.speech}};
    for (auto const& slider : volumes) {
        Set_Slider(dialog, slider.id, SLIDER_TRACK_SOUND, 10, Volume_Position(slider.volume));
        *slider.kept = Position(dialog, slider.id);
        // Without an audio device the sliders are greyed out but still hold their positions, so on
        // leaving they compare as unmoved and the stored volumes survive.
        EnableWindow(GetDlgItem(dialog, slider.id), audio);
    }
    _initialized = true;
}

// The labels follow the thumb and the volumes are heard at once; detail, difficulty and scrolling
// reach Options only in Apply_Game_Settings. The range checks keep a position from indexing past
// its label array.
void Options_Slider_Moved(HWND dialog, HWND slider, int position) {
    int const id = GetDlgCtrlID(slider);
    if (id == DETAIL_SLIDER && position >= 0 && position <= 1)
        Set_Label(dialog, DETAIL_LABEL, DetailLabels[position * 2]);
    if (id == DIFFICULTY_SLIDER && position >= 0 && position <= 2)
        Set_Label(dialog, DIFFICULTY_LABEL, DifficultyLabels[position]);
    if (id == SCROLL_SLIDER && position >= 0 && position <= 6)
        Set_Label(dialog, SCROLL_LABEL, ScrollLabels[position]);
    if (_initialized && (id == MUSIC_SLIDER || id == EFFECTS_SLIDER || id == SPEECH_SLIDER))
        Set_Volume(id, position, true);
}

// Both copies take the size: TempOptions is what the mode list and Mode_Chosen compare with, and
// Options is what Test_Display_Mode_Dialog goes back to. It must therefore not be called before a
// trial has ended, or the size to return to would be lost.
void Store_Mode(int width, int height) {
    TempOptions.ScreenWidth = width;
    TempOptions.ScreenHeight = height;
    if (Options.ScreenWidth != width || Options.ScreenHeight != height) {
        Options.ScreenWidth = width;
        Options.ScreenHeight = height;
    }
}

void Mode_Chosen(HWND dialog) {
    if (MainWindow != nullptr) Center_Window_Within_Window(dialog, MainWindow);
    LRESULT const row = Send(dialog, MODE_COMBO, CB_GETCURSEL_);
    if (row < 0 || _modes == nullptr) return;
    // The combo box answers -1 for a row without data, which the range check below turns away
    // along with any index past the list. The list carries no length, so its entries are counted
    // up to the width of 0.
    int const index = int(Send(dialog, MODE_COMBO, CB_GETITEMDATA_, WPARAM(row)));
    int count = 0;
    while (_modes[2 * count] != 0) ++count;
    if (index < 0 || index >= count) return;
    int const width = _modes[2 * index];
    int const height = _modes[2 * index + 1];
#if TV2_EDITION_QM
    // This edition just records the choice here and tries nothing while the dialog is open.
    Store_Mode(width, height);
#else
    // Picking the mode already in use needs neither the question nor a trial.
    if (width == TempOptions.ScreenWidth && height == TempOptions.ScreenHeight) {
        Store_Mode(width, height);
        shown_mode_row = int(row);
        return;
    }
    bool kept = false;
    if (Mode_Prompt_Dialog()) {
        // With this flag set the size is stored without being tried. Otherwise it counts as kept
        // only when the trial answers true.
        if (Debug_IngameModeChange) {
            kept = true;
        } else if (Test_Display_Mode_Dialog(width, height)) {
            kept = true;
            Relayout_Interface_Art(width, height);
            Darken_Surface(nullptr, true);
        }
    }
    if (kept) {
        Store_Mode(width, height);
        shown_mode_row = int(row);
    } else {
        // The combo box already shows the new row when this is reached, so the old one is put
        // back. Setting the selection by message sends no selection change, so this does not come
        // round to Mode_Chosen again.
        Send(dialog, MODE_COMBO, CB_SETCURSEL_, WPARAM(shown_mode_row));
    }
#endif
}

// Runs a created dialog until its procedure leaves a result of 0 or more, or the application
// closes; the result, -1 for none.
int Run_Dialog(HWND dialog) {
    // Set before the loop because a user value of 0 would already count as a result and end it on
    // the first test.
    Answer(dialog, -1);
    OwnerDraw::Display_Dialog(dialog);
    while (Result(dialog) < 0) {
        // Leaving here keeps the result at -1, which callers take as no choice made.
        if (OwnerDraw::Dialog_Message_Handler()) break;
        Title_Screen_Restore(false);
    }
    return Result(dialog);
}

// Socket, destination and port as the player typed them; each check of the network options.
bool All_Digits(char const* text) {
    // An empty text passes, so the caller tests for that first. The cast is needed because isdigit
    // is undefined for negative char values.
    for (; *text != '\0'; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    return true;
}

void Show_Error(char const* label) {
    BKMessageBox::Process(StringTable::LoadString(label), StringTable::LoadString("TXT_OK"));
}

bool Destination_Valid(char const* text) {
    int bytes[4] = {-1, -1, -1, -1};
    char const* field = text;
    for (int i = 0; i < 4; ++i) {
        char const* end = std::strchr(field, '.');
        size_t const length = end != nullptr ? size_t(end - field) : std::strlen(field);
        // A field of anything but hexadecimal digits would read as 0.
        bool digits = length > 0 && length <= 8;
        for (size_t k = 0; k < length && digits; ++k)
            digits = std::isxdigit(static_cast<unsigned char>(field[k])) != 0;
        if (digits) {
            // Eight digits at most are copied, so the ninth byte stays zero and ends the string.
            // The copy is needed because the field itself ends in a dot or belongs to a longer
            // text.
            char digits_of[9] = {};
            std::memcpy(digits_of, field, length);
            bytes[i] = int(std::strtol(digits_of, nullptr, 16));
        }
        if (end == nullptr) break;
        field = end + 1;
    }
    for (int value : bytes)
        if (value < 0 || value > 255) return false;
    return true;
}

void Network_Set_Up(HWND dialog) {
    // The cast gives null both when there is no transport and when it is of another kind. A
    // temporary interface is then made just to list the cards, and deleted after the loop; in the
    // other case that delete gets null and does nothing.
    IPXInterfaceClass* cards = dynamic_cast<IPXInterfaceClass*>(PacketTransport);
    IPXInterfaceClass* temporary = nullptr;
    if (cards == nullptr) {
#if !TV2_EDITION_QM
        Debug_Line("Creating IPX Interface\n");
#endif
        temporary = new IPXInterfaceClass;
        temporary->Init();
        cards = temporary;
    }
    for (int card = 0; card < 20; ++card) {
        char address[64] = {};
        if (!cards->Get_Network_Card_Address_As_String(card, address, int(sizeof address))) continue;
        address[sizeof address - 1] = '\0';
#if !TV2_EDITION_QM
        Debug_Line("Got address for network card %d\n", card);
        Debug_Line("Address is %s\n", address);
#endif
        // The search starts before the first row and wants the whole text, so an address reported
        // by two cards is listed once.
        if (Send(dialog, CARD_COMBO, CB_FINDSTRINGEXACT_, WPARAM(-1), LPARAM(address)) == NOT_FOUND)
            Send(dialog, CARD_COMBO, CB_ADDSTRING_, 0, LPARAM(address));
    }
    delete temporary;
    int const rows = int(Send(dialog, CARD_COMBO, CB_GETCOUNT_));
    // With no card found, one row carries the message instead, so that the selection below has a
    // row 0 to fall on.
    if (rows == 0) {
        char narrow[128] = {};
        WCHAR const* none = StringTable::LoadString("TXT_NO_BOUND_NET_CARD");
        // The combo box is filled through the ANSI call, so the wide text is narrowed by hand:
        // codes below 0x100 are cut to a byte and others become a question mark. Stopping one
        // short of the end leaves the terminating zero in place.
        for (int i = 0; none != nullptr && none[i] != 0 && i < int(sizeof narrow) - 1; ++i)
            narrow[i] = none[i] < 0x100 ? char(none[i]) : '?';
        Send(dialog, CARD_COMBO, CB_ADDSTRING_, 0, LPARAM(narrow));
    }
    int const count = int(Send(dialog, CARD_COMBO, CB_GETCOUNT_));
    // A stored card beyond the rows found now, or a negative one, falls back to the first row.
    Send(dialog, CARD_COMBO, CB_SETCURSEL_,
         WPARAM(Options.NetCard >= 0 && Options.NetCard < count ? Options.NetCard : 0));
    Send(dialog, SOCKET_EDIT, EM_LIMITTEXT_, 5);
    // Eleven characters are just enough for four two-digit fields and three dots, as in
    // FF.FF.FF.FF.
    Send(dialog, DESTINATION_EDIT, EM_LIMITTEXT_, 11);
    // 0xFFFF stands for no socket given: the field stays empty here, and Network_Accept turns an
    // empty field back into 0xFFFF. A port of 0 is treated the same way further down.
    if (Options.Socket != 0xFFFF) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(Options.Socket));
        SetDlgItemTextA(dialog, SOCKET_EDIT, text);
    }
    if (Options.DestNet[0] != '\0') SetDlgItemTextA(dialog, DESTINATION_EDIT, Options.DestNet);
    Send(dialog, SEND_DELAY_BOX, BM_SETCHECK_, WPARAM(Session.SendDelay != 0 ? 1 : 0));
    if (Session.PortNumberOverride != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", Session.PortNumberOverride);
        SetDlgItemTextA(dialog, PORT_EDIT, text);
    }
}

// A return on a refused entry leaves the dialog's result at -1, so the dialog stays open for
// another try; reaching Answer at the end is what closes it.
void Network_Accept(HWND dialog) {
    char socket_text[16] = {};
    GetWindowTextA(GetDlgItem(dialog, SOCKET_EDIT), socket_text, int(sizeof socket_text));
    int socket = 0xFFFF;
    if (socket_text[0] != '\0') {
        socket = std::atoi(socket_text);
        // The mask refuses a number with either of bits 14 and 15 set: 16383 is 0x3FFF and passes,
        // 16384 is 0x4000 and does not. The digit test is needed because atoi stops silently at
        // the first other character.
        if (std::strlen(socket_text) > 5 || !All_Digits(socket_text) || (socket & 0xC000) != 0) {
            Show_Error("TXT_INVALID_SOCKET");
            return;
        }
    }
    char destination[32] = {};
    GetWindowTextA(GetDlgItem(dialog, DESTINATION_EDIT), destination, int(sizeof destination));
    if (destination[0] != '\0' && !Destination_Valid(destination)) {
        Show_Error("TXT_DESTNET_ADDR_ERROR");
        return;
    }
    char port_text[8] = {};
    GetWindowTextA(GetDlgItem(dialog, PORT_EDIT), port_text, int(sizeof port_text));
    // An empty field or one that does not begin with a number reads as 0, which means no override.
    int const port = std::atoi(port_text);
    // Checked before anything is stored, so that a refused entry changes nothing.
    if (port < 0 || port > 65535) {
        Show_Error("TXT_PORT_NUMBER_ERROR");
        return;
    }
    int const card = int(Send(dialog, CARD_COMBO, CB_GETCURSEL_));
    Options.NetCard = card >= 0 ? card : 0;
    Options.Socket = static_cast<unsigned short>(socket);
    std::snprintf(Options.DestNet, sizeof Options.DestNet, "%s", destination);
    bool const delay = Checked(dialog, SEND_DELAY_BOX);
    // The two warnings refuse nothing. They appear when the setting goes from off to on, so the
    // old value has to be tested before it is overwritten.
    if (delay && Session.SendDelay == 0) Show_Error("TXT_FIREWALL_SETTINGS_WARNING1");
    Session.SendDelay = delay ? 1 : 0;
    if (port > 0 && Session.PortNumberOverride == 0) Show_Error("TXT_FIREWALL_SETTINGS_WARNING2");
    Session.PortNumberOverride = port;
    FirewallHelper.Detected = 0;
    ConfigINI.Put_Bool("MultiPlayer", "SendDelay", Session.SendDelay != 0);
    ConfigINI.Put_Int("MultiPlayer", "PortNumberOverride", Session.PortNumberOverride);
    // A failed write is reported and no more: the new values stay in force in memory and the
    // dialog closes as usual.
    if (!Save_Settings())
        std::fprintf(stderr, "settings: could not write %s: %s\n", SETTINGS_FILE, "the write was refused");
    Answer(dialog, 2);
}

} // namespace

INT_PTR CALLBACK Main_Options_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // The shared procedure sees each message first, and whatever it handles does not reach the
    // cases below.
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case ODM_CREATED:
        Options_Set_Up(dialog);
        return TRUE;
    case WM_HSCROLL_:
        // Other scroll codes do not carry the position in the high word in this way, so they are
        // accepted without being read.
        if (LOWORD(wparam) == THUMB_TRACK)
            Options_Slider_Moved(dialog, HWND(lparam), int(short(HIWORD(wparam))));
        return TRUE;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        int const code = HIWORD(wparam);
        if (id == NETWORK_BUTTON || id == KEYBOARD_BUTTON) {
            Free_Modes();
            // The control id itself becomes the result, which Main_Options_Dialog uses to choose
            // the next screen.
            Answer(dialog, id);
        } else if (id == BACK_BUTTON && code == CLICKED) {
            Free_Modes();
            Answer(dialog, BACK_RESULT);
        } else if (id == ENHANCEMENTS_BUTTON && code == CLICKED) {
            RB_Run_Enhancements(dialog);
        } else if (id == MODE_COMBO && code == SELECTION_CHANGE) {
            Mode_Chosen(dialog);
        }
        return TRUE;
    }
    case WM_DESTROY:
        Free_Modes();
        return FALSE;
    default:
        return FALSE;
    }
}

// Needs the dialog's controls and the set_up values, so it runs after the loop has ended and
// before End_Dialog. A control missing from the template is skipped, and one that reads the same
// as at set-up leaves its setting alone.
void Apply_Game_Settings(HWND dialog) {
    auto exists = [dialog](int id) { return GetDlgItem(dialog, id) != nullptr; };
    if (exists(DETAIL_SLIDER)) {
        int const position = Position(dialog, DETAIL_SLIDER);
        if (position != set_up.detail) {
            // Position 1 stores level 2. The cell drawers are made again only if the stored level
            // really changes, so a level of 1 raised from a moved slider counts while 2 to 2 does
            // not.
            int const level = position == 0 ? 0 : 2;
            bool const changed = level != Options.DetailLevel;
            Options.DetailLevel = level;
            if (changed) Map.Reinit_Cell_Drawers();
        }
    }
    if (exists(DIFFICULTY_SLIDER) && Position(dialog, DIFFICULTY_SLIDER) != set_up.difficulty)
        Options.Difficulty = Position(dialog, DIFFICULTY_SLIDER);
    if (exists(ACTION_LINES_BOX) && int(Checked(dialog, ACTION_LINES_BOX)) != set_up.action_lines) {
        Options.UnitActionLines = Checked(dialog, ACTION_LINES_BOX);
        // The technos are told as well, since storing the option alone does not call them.
        TechnoClass::Set_Action_Lines(Options.UnitActionLines);
    }
    if (exists(SHOW_HIDDEN_BOX) && int(Checked(dialog, SHOW_HIDDEN_BOX)) != set_up.show_hidden)
        Options.ShowHidden = Checked(dialog, SHOW_HIDDEN_BOX);
    if (exists(TOOL_TIPS_BOX) && int(Checked(dialog, TOOL_TIPS_BOX)) != set_up.tool_tips)
        Options.ToolTips = Checked(dialog, TOOL_TIPS_BOX);
    if (exists(SCROLL_SLIDER) && Position(dialog, SCROLL_SLIDER) != set_up.scroll)
        Options.ScrollRate = 6 - Position(dialog, SCROLL_SLIDER);
    if (exists(MUSIC_SLIDER)) {
        int const position = Position(dialog, MUSIC_SLIDER);
        if (position != set_up.music) Set_Volume(MUSIC_SLIDER, position, false);
        // This looks at the position alone, so a slider that was already at 0 and never moved also
        // gets here. With no current theme the next one is queued instead.
        if (position == 0) {
            Theme.Queue_Song(Theme.Current != THEME_NONE ? Theme.Current : Theme.Next_Song(Theme.Current));
            Theme.Stop(false);
        }
    }
    for (int id : {EFFECTS_SLIDER, SPEECH_SLIDER}) {
        if (!exists(id)) continue;
        int const position = Position(dialog, id);
        if (position != (id == EFFECTS_SLIDER ? set_up.effects : set_up.speech))
            Set_Volume(id, position, false);
    }
}

void Main_Options_Dialog() {
    bool const active = GameActive;
    // Held off while the screen is up and put back at the end; the error exits break out of the
    // loop rather than return, so they restore it too.
    GameActive = false;
    for (;;) {
        // Copied afresh on each round, so that the screen shown again after the keyboard or
        // network dialog starts from what was just applied.
        TempOptions = Options;
        HWND const dialog = OwnerDraw::Begin_Dialog(OPTIONS_DIALOG, Main_Options_Dialog_Proc, 0);
        // Without the template the screen cannot be shown; going round again would never end.
        if (dialog == nullptr) {
            std::fprintf(stderr, "options: dialog %d could not be made; the options screen closes\n",
                         OPTIONS_DIALOG);
            break;
        }
        int const result = Run_Dialog(dialog);
        // The controls are applied whatever the result, even -1, so leaving for another screen
        // does not lose what was set. It must come before End_Dialog, which ends the window the
        // positions are read from.
        Apply_Game_Settings(dialog);
        OwnerDraw::End_Dialog(dialog);
        if (result == KEYBOARD_BUTTON) {
            Options.Hotkey_Dialog();
            continue;
        }
        // The back button and a result of -1 both leave the loop here.
        if (result != NETWORK_BUTTON) break;
        // The settings are read before the dialog is made, because Network_Set_Up fills its
        // controls from Session.
        Session.Read_MultiPlayer_Settings();
        HWND const network = OwnerDraw::Begin_Dialog(NETWORK_DIALOG, IPX_Options_Proc, 0);
        if (network == nullptr) {
            std::fprintf(stderr, "options: dialog %d could not be made; the options screen closes\n",
                         NETWORK_DIALOG);
            break;
        }
        Run_Dialog(network);
        OwnerDraw::End_Dialog(network);
    }
    Free_Modes();
    Options.Save_Settings();
    GameActive = active;
}

INT_PTR CALLBACK IPX_Options_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case ODM_CREATED:
        Network_Set_Up(dialog);
        return TRUE;
    case FOCUS_NEXT:
        // The lparam is the control to start from, and a nonzero wparam moves to the previous tab
        // stop instead of the next.
        SetFocus(GetNextDlgTabItem(dialog, HWND(lparam), wparam != 0));
        return TRUE;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        if (id == IDOK) Network_Accept(dialog);
        // Cancel answers the same 2 as an accepted entry. The caller ignores the number, and
        // nothing has been stored by then.
        if (id == IDCANCEL) Answer(dialog, 2);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The screen mode.

namespace {

// Carried through the enumeration's LPARAM. The outer rectangle is the dialog's place on the
// screen before it is moved.
struct ControlScale {
    HWND dialog;
    RECT outer;
    int old_width, old_height, new_width, new_height;
};

// Multiplying before dividing keeps the fraction: going from 640 to 1024, a left edge of 100
// becomes 102400 / 640 = 160, while 1024 / 640 in whole numbers would be 1. The old sizes must not
// be 0, which UpdateControlPosition checks.
RECT Scaled(RECT r, ControlScale const& scale) {
    return RECT{LONG(r.left * scale.new_width / scale.old_width),
                LONG(r.top * scale.new_height / scale.old_height),
                LONG(r.right * scale.new_width / scale.old_width),
                LONG(r.bottom * scale.new_height / scale.old_height)};
}

// The controls keep their places within the dialog, scaled by the same factors.
BOOL CALLBACK Scale_Control(HWND control, LPARAM value) {
    ControlScale const& scale = *reinterpret_cast<ControlScale const*>(value);
    // The enumeration also visits windows inside the controls, such as the edit field of a combo
    // box. Those are passed over, and TRUE is returned because FALSE would stop the walk.
    if (GetParent(control) != scale.dialog) return TRUE;
    RECT box{};
    GetWindowRect(control, &box);
    // GetWindowRect answers in screen coordinates, so the dialog's corner is taken off first: a
    // control at 300 in a dialog at 200 is scaled from 100, not from 300.
    RECT const inner{box.left - scale.outer.left, box.top - scale.outer.top, box.right - scale.outer.left,
                     box.bottom - scale.outer.top};
    RECT const r = Scaled(inner, scale);
    MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    return TRUE;
}

} // namespace

void OwnerDraw::UpdateControlPosition(HWND dialog, int old_width, int old_height, int new_width,
                                      int new_height) {
    if (dialog == nullptr || old_width <= 0 || old_height <= 0) return;
    ControlScale scale{dialog, {}, old_width, old_height, new_width, new_height};
    // The controls are moved first and the dialog last. Moving the dialog earlier would shift the
    // controls on the screen while this rectangle still held the old corner, and their offsets
    // would come out wrong.
    GetWindowRect(dialog, &scale.outer);
    EnumChildWindows(dialog, Scale_Control, LPARAM(&scale));
    RECT const moved = Scaled(scale.outer, scale);
    MoveWindow(dialog, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, TRUE);
}

namespace {

#if TV2_EDITION_QM
char const MOUSE_FILE[] = "MOUSE.SHA";
#else
char const MOUSE_FILE[] = "MOUSE.SHP";
#endif

void Mode_Line(char const* line) {
#if !TV2_EDITION_QM
    Debug_Line(line);
#else
    (void)line;
#endif
}

// The mouse object made again over the primary surface with the cursor shapes from their file.
void Restore_Mouse() {
    Mode_Line("Restoring mouse handler\n");
    // The cursor goes before the shapes, as it was given a pointer into them. VisibleSurface must
    // already exist when this is called, because the new object is built over it.
    delete MouseCursor;
    MouseCursor = nullptr;
    if (MouseShapesAllocated) Free_Mouse_Shapes();
#if TV2_EDITION_QM
    MouseShapes = const_cast<void*>(FileSystem_LoadWholeFileEx(MOUSE_FILE, &MouseShapesAllocated));
#else
    MouseShapes = const_cast<void*>(Load_Alloc_Data(MOUSE_FILE, MouseShapesAllocated));
#endif
    // The player's file: shapes that do not hold together are not handed to the cursor.
    if (MouseShapes != nullptr) {
        int const size = HXFileClass(MOUSE_FILE).Size();
        if (!Validate_Shape_Data(MouseShapes, size_t(size > 0 ? size : 0), MOUSE_FILE)) {
            std::fprintf(stderr, "game: shape %s skipped\n", MOUSE_FILE);
            // The flag tells whether this memory is ours to free. It is cleared along with the
            // pointer, so the next call does not free the shapes again.
            if (MouseShapesAllocated) delete[] static_cast<char*>(MouseShapes);
            MouseShapes = nullptr;
            MouseShapesAllocated = false;
        }
    }
    MouseCursor = new BKMouseClass(VisibleSurface, MainWindow);
    if (MouseShapes != nullptr)
        MouseCursor->Set_Cursor(Point2D{0, 0}, static_cast<ShapeSet const*>(MouseShapes), 0);
    Map.Set_Default_Mouse(0, false);
    Map.Override_Mouse_Shape(0, false);
}

// Taken by reference so that the global pointer itself becomes null and cannot be used between the
// deletion and the new allocation.
void Delete_Surface(DSurface*& surface, char const* line) {
    Mode_Line(line);
    delete surface;
    surface = nullptr;
}

} // namespace

bool Change_Display_Mode(int width, int height) {
#if TV2_EDITION_QM
    Qm_Render_Size(width, height);
#else
    RB_Render_Size(&width, &height);
#endif
    // The old size is kept for scaling the open dialogs at the end, as the globals are overwritten
    // on the way.
    int const old_width = VideoModeWidth;
    int const old_height = VideoModeHeight;
    // The pixel format is read before the surfaces are replaced, because the colour tables are
    // later rebuilt with the shifts that were in force before the switch.
    int const red_left = DSurface::Get_Red_Left(), red_right = DSurface::Get_Red_Right();
    int const green_left = DSurface::Get_Green_Left(), green_right = DSurface::Get_Green_Right();
    int const blue_left = DSurface::Get_Blue_Left(), blue_right = DSurface::Get_Blue_Right();
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    Wait_Blit();

    // In a window just the sizes are recorded, and the primary surface and the mouse object live
    // on. Full screen drops both, the mouse first because it was built over that surface.
    if (WindowedMode) {
        VisibleRect = TRect<int>(0, 0, width, height);
        VideoModeWidth = width;
        VideoModeHeight = height;
    } else {
        Mode_Line("About to set video mode\n");
        Mode_Line("Removing mouse handler\n");
        delete MouseCursor;
        MouseCursor = nullptr;
        Mode_Line("Deleting primary surface\n");
        delete VisibleSurface;
        VisibleSurface = nullptr;
        if (!Set_Video_Mode(MainWindow, width, height, 16)) {
            Mode_Line("Set_Video_Mode failed.\n");
            Mode_Line("Restoring primary surface\n");
            // On failure the primary surface and the mouse are made again, while the recorded size
            // and the other surfaces have not been touched yet, so the caller can go on in the old
            // mode.
            VisibleSurface = DSurface::Create_Primary(nullptr);
            Restore_Mouse();
            if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
            return false;
        }
        Mode_Line("Mode apparently set OK\n");
        VisibleRect = TRect<int>(0, 0, width, height);
        VideoModeWidth = width;
        VideoModeHeight = height;
    }

    Delete_Surface(AlternateSurface, "Deleting AlternateSurface\n");
    Delete_Surface(HiddenSurface, "Deleting HiddenSurface\n");
    Delete_Surface(TileSurface, "Deleting TileSurface\n");
    Delete_Surface(SidebarSurface, "Deleting SidebarSurface\n");
    Delete_Surface(CompositeSurface, "Deleting CompositeSurface\n");
    // This pointer owns nothing and may refer to one of the surfaces just deleted. It stays null
    // until the new hidden surface exists.
    LogicalSurface = nullptr;

    if (MainWindow != nullptr) {
#if !TV2_EDITION_QM
        DebugString("Setting new window size to %dx%d\n", width, height);
#endif
        if (WindowedMode) {
            RECT frame{0, 0, width, height};
            // Grows the rectangle by the frame of the window's style so that the client area comes
            // out at the wanted size. The left and top may turn negative, hence the differences in
            // the next call.
            AdjustWindowRect(&frame, DWORD(GetWindowLongA(MainWindow, GWL_STYLE)), FALSE);
            MoveWindow(MainWindow, 0, 0, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        } else {
            SetWindowPos(MainWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    if (!WindowedMode) {
        Mode_Line("Creating primary surface\n");
        VisibleSurface = DSurface::Create_Primary(nullptr);
    }

    TRect<int> const title = Get_Title_Screen_Area();
    // The first three surfaces get the new height, and two of them the width of the title area;
    // the sidebar has its own width. The sizes depend on the globals recorded above, so this
    // cannot move up.
    Allocate_Surfaces(VisibleRect, TRect<int>(0, 0, title.Width, height),
                      TRect<int>(0, 0, title.Width, height),
                      TRect<int>(0, 0, SidebarWidth, RB_Sidebar_Height(height)), false);
    LogicalSurface = HiddenSurface;
    Mode_Line("Recalc color remap tables\n");
    ConvertClass::Reinitialize_Hicolor_Tables(red_left, red_right, green_left, green_right, blue_left,
                                              blue_right);

    // A surviving cursor means windowed mode, where its bounds are recalculated. Full screen has
    // deleted it, and it is made again over the new primary surface.
    if (MouseCursor != nullptr)
        MouseCursor->Calc_Confining_Rect();
    else
        Restore_Mouse();

    Map.Set_View_Dimensions(Get_Title_Screen_Area());
    Relayout_Interface_Art(VideoModeWidth, VideoModeHeight);
#if TV2_EDITION_QM
    Qm_Art_Relayout();
#endif
    Map.Init_IO();
    Map.Activate(1);
    Map.Reposition_Sidebar();
    Map.Flag_To_Redraw(2);

    // Goes from the topmost dialog down, so a dialog that is open over another, such as the
    // options screen during a trial, keeps its relative place and size in the new mode.
    for (HWND dialog = WS_Top_Window(); dialog != nullptr; dialog = WS_Next_Lower_Dialog(dialog)) {
        On_WM_NCDESTROY(dialog);
        OwnerDraw::UpdateControlPosition(dialog, old_width, old_height, VideoModeWidth, VideoModeHeight);
    }
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    return true;
}

namespace {

// The keep-or-revert question and the base's question before a mode is tried share one template.
INT_PTR Mode_Question(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, char const* text) {
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam);
    if (handled != 0) return handled;
    if (message == ODM_CREATED) {
        Set_Label(dialog, MODE_TEXT, text);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        // The answers are 1 for keep and 2 for revert; both callers treat anything other than 1 as
        // a no.
        if (LOWORD(wparam) == MODE_KEEP) Answer(dialog, 1);
        if (LOWORD(wparam) == MODE_REVERT) Answer(dialog, 2);
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK Confirm_Mode_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return Mode_Question(dialog, message, wparam, lparam, "GUI:ConfirmModeChange");
}

bool Test_Display_Mode_Dialog(int width, int height) {
#if !TV2_EDITION_QM
    DebugString("Testing display mode @ %dx%d\n", width, height);
#endif
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    if (HiddenSurface != nullptr) {
        // The screen is blanked before the switch and again after it, and the second time the
        // pointer is tested anew because the switch has replaced the surface.
        HiddenSurface->Fill(0);
        Update_Visible_Surface(false, HiddenSurface, nullptr);
    }
    // Nothing needs undoing here, since a failed switch has already restored the primary surface
    // and the mouse.
    if (!Change_Display_Mode(width, height)) return false;
    if (HiddenSurface != nullptr) {
        HiddenSurface->Fill(0);
        Update_Visible_Surface(false, HiddenSurface, nullptr);
    }
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    Darken_Surface(nullptr, true);

    HWND const dialog = OwnerDraw::Begin_Dialog(MODE_DIALOG, Confirm_Mode_Dialog_Proc, 0);
    // With no dialog there is no answer to wait for, so the mode stays and counts as kept.
    // Mode_Prompt_Dialog decides the other way in the same case.
    if (dialog == nullptr) return true;
    Answer(dialog, -1);
    OwnerDraw::Display_Dialog(dialog);
    CDTimerClass<SystemTimerClass> countdown(600);
    while (Result(dialog) < 0) {
        if (OwnerDraw::Dialog_Message_Handler()) break;
        Title_Screen_Restore(false);
        if (countdown.Value() == 0) {
            // An expired countdown is posted as a press of the revert button, so it takes the same
            // path as a real click and ends the loop with 2. The timer is set again at once,
            // because otherwise each turn before the message is handled would post another.
            PostMessageA(dialog, WM_COMMAND, WPARAM(MODE_REVERT), LPARAM(GetDlgItem(dialog, MODE_REVERT)));
            countdown = 300;
        }
    }
    int const result = Result(dialog);
    OwnerDraw::End_Dialog(dialog);
    // Revert, the countdown and a closing application all end up here. Options still holds the old
    // size, because Store_Mode runs only after this function has answered true.
    if (result != 1) {
#if !TV2_EDITION_QM
        DebugString("Resetting display mode @ %dx%d\n", Options.ScreenWidth, Options.ScreenHeight);
#endif
        Change_Display_Mode(Options.ScreenWidth, Options.ScreenHeight);
        LogicalSurface = HiddenSurface;
        return false;
    }
#if !TV2_EDITION_QM
    DebugString("Keeping display mode @ %dx%d\n", width, height);
#endif
    LogicalSurface = HiddenSurface;
    return true;
}

#if !TV2_EDITION_QM
INT_PTR CALLBACK Mode_Prompt_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return Mode_Question(dialog, message, wparam, lparam, "TXT_ABOUT_TO_TRY_MODE");
}

bool Mode_Prompt_Dialog() {
    HWND const dialog = OwnerDraw::Begin_Dialog(MODE_DIALOG, Mode_Prompt_Dialog_Proc, 0);
    // If the question cannot be asked the mode is not tried, and Mode_Chosen puts the old row
    // back.
    if (dialog == nullptr) return false;
    int const result = Run_Dialog(dialog);
    OwnerDraw::End_Dialog(dialog);
    return result == 1;
}
#endif
