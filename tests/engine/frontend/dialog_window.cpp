// A test program for the front end's dialogs in a real window: the demo data's templates, labels
// and font, a painted backdrop (the shell frame for the keyboard dialog), and one dialog answered through the
// harness's input script (TV2_NATIVE_INPUT_SCRIPT). "box" opens the game's message box with three buttons
// three times and prints each answer; "keys" opens the keyboard dialog over test commands (group "A": X on
// key 65 and Y unbound; group "B": Z) and prints the player's key file it wrote. Both print the rectangles of
// the controls as the dialog opened, in picture pixels, so that the suite checks the pixels there.
// "serial" and "phone" open the serial settings dialog and the phone book over generated records.
// "odbox" opens the lobby's owner-drawn box of each kind once and prints each answer; "campaign"
// enters the territory campaign on an 800 by 480 screen, whose question the script answers, and
// prints "entered N".
#include <cstdio>
#include <cstdlib>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgbox.h"
#include "frontend/artsets.h"
#include "frontend/options.h"
#include "frontend/shelldlg.h"
#include "files/rawfile.h"
#include "game/startup.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/vanquel.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "launcher/host/host.h"
#include "lobby/odmsgbox.h"
#include "online/client.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/stand_ins.h"
#include "objidl.h"
#include "save/saveload.h"
#include "save/saveversioninfo.h"
#include "session/phone_edit.h"
#include "session/serial_edit.h"
#include "session/session.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "windows.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"

namespace {

// The screen; the territory campaign's entry asks its question on a wider one.
int WIDTH = 640, HEIGHT = 480;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

class TestCommand : public CommandClass {
public:
    TestCommand(char const* name, char16_t const* shown, char16_t const* category)
        : name(name), shown(shown), category(category) {}
    char const* Get_Unique_Name() const override { return name; }
    WCHAR const* Get_Display_Name() const override { return shown; }
    WCHAR const* Get_Category() const override { return category; }
    WCHAR const* Get_Description() const override { return u"A test command."; }
    bool PreventCombinationOverride(int) const override { return false; }
    void Execute(int) const override {}

private:
    char const* name;
    char16_t const* shown;
    char16_t const* category;
};

// Bands of colour the dialog is shown over.
void Paint_Backdrop(Surface& surface) {
    for (int y = 0; y < HEIGHT; y += 8)
        for (int x = 0; x < WIDTH; x += 8)
            surface.Fill_Rect(TRect<int>{x, y, 8, 8}, int(DSurface::Pack(unsigned(60 + (x + y) / 8 % 4 * 40),
                                                                         90u, unsigned(140 + x / 16))));
}

// The options screen's mode also prints what the player sees set: "checked ID N", "position ID N"
// and "label ID TEXT".
bool print_option_states = false;

void Print_Option_States(HWND dialog) {
    for (int id : {1537, 1538, 1540})
        std::printf("checked %d %d\n", id, int(SendMessageA(GetDlgItem(dialog, id), 0xF0, 0, 0)));
    for (int id : {1322, 1323, 1295})
        std::printf("position %d %d\n", id, int(SendMessageA(GetDlgItem(dialog, id), 0x400, 0, 0)));
    WCHAR text[64] = {};
    SendMessageA(GetDlgItem(dialog, 1650), 1203, 64, LPARAM(text));
    std::string narrow;
    for (int i = 0; text[i] != 0; ++i) narrow += char(text[i]);
    std::printf("label 1650 %s\n", narrow.c_str());
}

// Each visible control of the top dialog: "control ID X,Y,W,H".
void Print_Controls() {
    HWND const dialog = CurrentDialog;
    if (dialog == nullptr) return;
    if (print_option_states) Print_Option_States(dialog);
    EnumChildWindows(
        dialog,
        [](HWND control, LPARAM) -> BOOL {
            RECT r{};
            GetWindowRect(control, &r);
            std::printf("control %d %ld,%ld,%ld,%ld\n", GetDlgCtrlID(control), long(r.left), long(r.top),
                        long(r.right - r.left), long(r.bottom - r.top));
            return TRUE;
        },
        0);
    RECT r{};
    GetWindowRect(dialog, &r);
    std::printf("dialog %ld,%ld,%ld,%ld\n", long(r.left), long(r.top), long(r.right - r.left),
                long(r.bottom - r.top));
    std::fflush(stdout);
}

// Prints the controls once the dialog is up: a main-window timer ticks in every dialog loop.
VOID CALLBACK On_Timer(HWND, UINT, UINT_PTR id, DWORD) {
    if (CurrentDialog == nullptr) return;
    KillTimer(MainWindow, id);
    Print_Controls();
}

std::string Player_File(std::string const& folder, char const* wanted) {
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (strcasecmp(entry.path().filename().c_str(), wanted) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
    return {};
}

// A save file of the summary alone, which is all the load list reads, last written at `when`.
bool Write_Summary(std::string const& folder, char const* name, WCHAR const* description, time_t when) {
    SaveVersionInfo info;
    info.Set_Internal_Version(ExpectedGameVersion);
    info.Set_Scenario_Description(description);
    std::u16string const wide(name, name + std::strlen(name));
    IStorage* storage = nullptr;
    if (StgCreateDocfile(reinterpret_cast<WCHAR const*>(wide.c_str()), 0x1012, 0, &storage) != S_OK)
        return false;
    info.Save(storage);
    IStream* contents = nullptr;
    if (storage->CreateStream(u"CONTENTS", 0x1012, 0, 0, &contents) == S_OK) contents->Release();
    bool const committed = storage->Commit(0) == S_OK;
    storage->Release();
    utimbuf const times{when, when};
    return committed && utime((folder + "/" + name).c_str(), &times) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const mode = argv[1];
    // Wider than the campaign's 640, and short of the height from which the zoom gestures would
    // render the screen at twice its size.
    if (mode == "campaign") WIDTH = 800;
    tv2test::GameTree tree(false, true);
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    // The keyboard dialog stands over the shell frame drawn from the demo's art.
    std::vector<std::string> parts = {"dialogs", "option dialogs", "save dialogs", "texts", "game flow"};
    if (mode == "keys") parts.push_back("shell");
    if (mode == "serial" || mode == "phone") parts.push_back("menu dialogs");
    if (!tv2demo::Build_Demo_Parts(edition, parts, files, error)) {
        std::fprintf(stderr, "dialog-window: %s\n", error.c_str());
        return 2;
    }
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));
    if (files.count("DEMODLG.RES") == 0) return 2;
    // The game's own key file: X on key 65.
    tree.data_file(TV2_EDITION_QM ? "KEYBOARDMD.INI" : "KEYBOARD.INI", "[Hotkey]\nX=65\n");

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "DialogWindow";
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "DialogWindow", "Dialogs", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
    if (!MainWindow || !tv2_sdl_host_window()) return 3;
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 4;
    // The owner-drawn layout lays framed dialogs out over the screen it is told of: this one.
    Drawing::RenderWidth = WIDTH;
    Drawing::RenderHeight = HEIGHT;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 5;
    VisibleSurface = primary.get();
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    FoundationFiles = &GameFiles;
    StringTable::LoadFile(TV2_EDITION_QM ? "tv2md.csf" : "tv2.csf");
    BitText::Instance = new BitText;
    if (mode == "keys") {
        Fill_Surface_Rect(HiddenSurface, TRect<int>{0, 0, WIDTH, HEIGHT}, false);
        if (!Is_Interface_Art_Loaded()) return 7;
    } else {
        Paint_Backdrop(*HiddenSurface);
    }
    SetTimer(MainWindow, 1, 100, On_Timer);
    // No interface art is loaded: the strip it gives a framed dialog's buttons, inside the screen.
    TRect<int> strip_top{0, 40, 160, 30}, strip_bottom{0, 440, 160, 30};
    Button_Strip_Top = &strip_top;
    Button_Strip_Bottom = &strip_bottom;

    int status = 0;
    if (mode == "box") {
        // Three times: answered by a click, by Enter and by Escape.
        for (int i = 0; i < 3; ++i) {
            int const answer =
                BKMessageBox::Process(u"Keep the new orders?", u"Keep", u"Drop", u"Other", false);
            std::printf("answer %d\n", answer);
            std::fflush(stdout);
            if (i == 0) KillTimer(MainWindow, 1);
        }
    } else if (mode == "odbox") {
        int const kinds[] = {OD_BOX_YES_NO, OD_BOX_OK_CANCEL, OD_BOX_OK};
        for (int kind : kinds) {
            int const answer = ODMessageBox(u"Change the screen to 640 by 480?", kind, nullptr, false);
            std::printf("answer %d\n", answer);
            std::fflush(stdout);
            if (kind == kinds[0]) KillTimer(MainWindow, 1);
        }
    } else if (mode == "campaign") {
        std::printf("entered %d\n", VNS_Setup_Game(false));
    } else if (mode == "keys") {
        TestCommand x{"X", u"X", u"A"}, y{"Y", u"Y", u"A"}, z{"Z", u"Z", u"B"};
        for (TestCommand* command : {&x, &y, &z}) AllCommands.Add(command);
        if (!Init_Hotkeys()) return 6;
        GameActive = true;
        Options.Hotkey_Dialog();
        GameActive = false;
        std::string const written =
            Player_File(tree.write_dir(), TV2_EDITION_QM ? "KeyboardMD.ini" : "Keyboard.ini");
        std::printf("keyfile-begin\n%s\nkeyfile-end\n", written.c_str());
        AllCommands.Clear();
        HotkeyCommands.Clear();
    } else if (mode == "options") {
        // A later start: the settings file an earlier one wrote (argv[2]) is in the write folder.
        if (argc > 2) {
            std::ifstream in(argv[2], std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            tree.write_file(SETTINGS_FILE, text.str());
            tv2port::paths_testing::forget_listings();
        }
        {
            RawFileClass file(SETTINGS_FILE);
            ConfigINI.Load(file, false, false);
        }
        Options.Load_Settings();
        print_option_states = true;
        Main_Options_Dialog();
        std::printf("settings-begin\n%s\nsettings-end\n",
                    Player_File(tree.write_dir(), SETTINGS_FILE).c_str());
    } else if (mode == "load") {
        // Two saves: the newer lists first, and is chosen.
        if (!Write_Summary(tree.write_dir(), "SAVE0001.SAV", u"An older save", 1'700'000'000) ||
            !Write_Summary(tree.write_dir(), "SAVE0002.SAV", u"The demo at frame 300", 1'700'000'060))
            return 7;
        GameActive = true;
        LoadOptionsClass load;
        std::printf("loaded %d\n", load.Load() ? 1 : 0);
        GameActive = false;
        Free_All_Art();
    } else if (mode == "serial") {
        // The settings dialog on a record of the second port, with two initialisation strings.
        for (char const* text : {"ATZ", "AT&F1"}) {
            char* block = new char[41];
            std::snprintf(block, 41, "%s", text);
            Session.InitStrings.Add(block);
        }
        Session.Load_Call_Wait_Strings();
        SerialSettingsType record{};
        record.Port = 0x2F8;
        record.IRQ = 3;
        record.Baud = 19200;
        record.InitStringIndex = 1;
        std::printf("saved %d\n", SerialEdit{}.Dialog(&record) ? 1 : 0);
        for (int i = 0; i < Session.InitStrings.Count(); i++) delete[] Session.InitStrings[i];
        Session.InitStrings.Clear();
    } else if (mode == "phone") {
        // The phone book with an entry of its own settings and one of the defaults.
        struct Row {
            char16_t const* name;
            char const* number;
            int baud;
        };
        for (Row const& row : {Row{u"BOB", "555-0123", 19200}, Row{u"ANN", "555-0456", -1}}) {
            auto* entry = new PhoneEntryClass;
            std::memcpy(entry->Name, row.name,
                        (std::char_traits<char16_t>::length(row.name) + 1) * sizeof(WCHAR));
            std::snprintf(entry->Number, sizeof entry->Number, "%s", row.number);
            Set_Phone_Defaults(entry->Settings);
            if (row.baud > 0) {
                entry->Settings.Port = 0x2F8;
                entry->Settings.IRQ = 3;
                entry->Settings.Baud = row.baud;
            }
            Session.PhoneBook.Add(entry);
        }
        Session.PhoneIndex = 0;
        std::printf("dial %d\n", PhoneEdit{}.Dialog() ? 1 : 0);
        for (int i = 0; i < Session.PhoneBook.Count(); i++) delete Session.PhoneBook[i];
        Session.PhoneBook.Clear();
    } else {
        status = 64;
    }
    std::fflush(stdout);
    delete BitText::Instance;
    BitText::Instance = nullptr;
    Keyboard = nullptr;
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return status;
}
