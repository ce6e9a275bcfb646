// The engine's entry: from the single-instance check, the settings and the command line through
// the window, the display and the game to the window's shutdown, and the frees at the end.
#include "game/startup.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buildings/builtype.h"
#include "com/app.h"
#include "com/com.h"
#include "display/bkmous.h"
#include "display/display.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "files/cdfile.h"
#include "files/gamefiles.h"
#include "files/ini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/pk.h"
#include "files/ramfile.h"
#include "files/rawfile.h"
#include "files/shpref.h"
#include "foundation/defines.h"
#include "foundation/fatal.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/version.h"
#include "foundation/winversion.h"
#include "foundation/wstring.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "game/except.h"
#include "game/gametime.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "harness/harness_frame.h"
#include "harness/mono.h"
#include "harness/soak.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "input/recorder.h"
#include "lobby/lobby.h"
#include "map/isotype.h"
#include "movies/movies.h"
#include "net/ipx.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "session/session.h"
#include "sound/audio.h"
#include "winport/crt/crt_files.h"
#include "winport/crt/crt_print.h"
#include "winport/native/processor.h"
#include "winport/winmm/mm_timers.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Takes the process from the mutex check through settings, OLE, archives, window, video mode and
// surfaces to Main_Game, then down again. WinMain fixes the order: the command line and ConfigINI
// fill Options, Options pick the first video mode, and the mode leaves its size in VisibleRect,
// from which the surfaces are cut. Until Prog_End is registered with atexit, the early returns
// release what they hold by themselves; afterwards a return or Exit_Process frees through it.
// Emergency_Exit also calls Prog_End directly, so one process can run it twice, and the helpers
// that free things null their pointers and handles for that reason.
DWORD MainThread = 0;
HANDLE AppMutex = nullptr;
HANDLE AutoPlayMutex = nullptr;
HXINIClass ConfigINI;
DynamicVectorClass<DWORD> RegisteredClasses;
DWORD dwRegisterMap = static_cast<DWORD>(-1);
// Unlike dwRegisterMap, this cookie uses 0 for none; Prog_End tests for exactly that.
DWORD dwRegisterPalemoor = 0;
#if TV2_EDITION_QM
bool Game::bVideoBackBuffer = true;
MixFileClass* LanguageMixMD = nullptr;
char const SETTINGS_FILE[] = "TV2MD.INI";
char const STRING_TABLE_FILE[] = "tv2md.str";
#else
bool VideoBackBufferAllowed = true;
char const SETTINGS_FILE[] = "TV2.INI";
char const STRING_TABLE_FILE[] = "tv2.str";
#endif
MixFileClass* LanguageMix = nullptr;
// The display is drawn in 16-bit colour only: the first mode asks for it.
bool HicolorFlag = true;
bool NoExceptionHandler = false;

namespace {

// Names the mutex and is also the window class Single_Instance searches for, so the main window's
// class has to carry the same text.
constexpr char APP_MUTEX_NAME[] = "29e3bb2a-2f36-11d3-a72c-0090272fa661";
constexpr char AUTOPLAY_NAME[] = "01AF9993-3492-11d3-8F6F-0060089C05B1";
constexpr unsigned LOW_DISK_KILOBYTES = 8192;
// Counts the program's own path, so 19 words of the command line fit; the array in WinMain has one
// more slot for the closing null.
constexpr int MAX_ARGUMENTS = 20;

// Windows-1252 text: the string table that holds every other message is the one missing.
constexpr char STRING_TABLE_MISSING[] =
    "Unable to initialize 'tv2.csf', please reinstall Tarvos.\n"
    "Keine Initialisierung von 'tv2.csf' m\xF6glich. Bitte installieren Sie Tarvos erneut.\n"
    "Initialisation de 'tv2.csf' impossible. Veuillez r\xE9installer Tarvos.";

#if TV2_EDITION_QM
void Startup_Debug(char const*, ...) {}
#else
#define Startup_Debug DebugString
#endif

// Nulls the caller's handle, so closing it a second time does nothing.
void Close_Handle(HANDLE& handle) {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
}

// Only one copy of the game runs; false (after bringing the other copy's window forward) when
// another holds the mutex.
bool Single_Instance() {
    // CreateMutexA hands back a valid handle even when the mutex already exists; only the last
    // error tells the two apart, so it must be read before any other call can change it.
    AppMutex = CreateMutexA(nullptr, FALSE, APP_MUTEX_NAME);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (HWND other = FindWindowA(APP_MUTEX_NAME, nullptr)) {
            SetForegroundWindow(other);
            ShowWindow(other, SW_RESTORE);
        }
        // Keeping this handle open would keep the mutex alive after the other copy had ended.
        Close_Handle(AppMutex);
        Startup_Debug("Pmr is already running...Bail!\n");
        return false;
    }
    Startup_Debug("Create AppMutex okay.\n");
    return true;
}

// Waits for the disc's autoplay program to let go, then holds the mutex it looks for.
void Autoplay_Hand_Over() {
    // Loops until a handle is held. An event of this name means waiting on it; a mutex of this
    // name already held elsewhere means closing the handle, sleeping 2.5 seconds and starting
    // over.
    while (AutoPlayMutex == nullptr) {
        AutoPlayMutex = OpenEventA(0x1F0001, FALSE, AUTOPLAY_NAME);
        if (AutoPlayMutex != nullptr) {
            Startup_Debug("Waiting for Autoplay to quit!\n");
            // Only WAIT_FAILED retries. A signal and the 30-second timeout both leave the loop,
            // and AutoPlayMutex then holds the event's handle instead of a mutex; Close_Handle
            // serves either kind.
            if (WaitForSingleObject(AutoPlayMutex, 30000) != WAIT_FAILED) break;
            Startup_Debug("Failed waiting for AutoPlayMutex\n");
            Close_Handle(AutoPlayMutex);
        }
        AutoPlayMutex = CreateMutexA(nullptr, FALSE, AUTOPLAY_NAME);
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            Close_Handle(AutoPlayMutex);
            Sleep(2500);
            continue;
        }
        Startup_Debug("Create AutoPlayMutex.\n");
    }
    Startup_Debug("Got AutoPlayMutex okay.\n");
}

// The releases of the start-up's clean-up; each finds an already released service harmless.
void Release_Services() {
    Free_Game_Modes();
    RadarEventClass::Clear();
    Map.DisposeOfArt();
    SchemeLibrary_Destroy();
    Mono_Window_Shutdown();
    harness::Release_Camo_Store();
    Planning_Reset_Wrapper();
    Free_All_Art();
    Free_Type_Select_List();
    LoadProgressManager::Destroy();
    Free_Mouse_Shapes();
    Net2Shutdown_Network();
}

void Revoke_Map() {
    // The sentinel is put back after the revoke, so the clean-up and Emergency_Exit can both come
    // here and the cookie is used once.
    if (dwRegisterMap != static_cast<DWORD>(-1)) {
        RevokeActiveObject(dwRegisterMap, nullptr);
        dwRegisterMap = static_cast<DWORD>(-1);
    }
}

// Step 37 of the start-up, also where a command line that asks for no game goes.
void Start_Up_Clean_Up() {
    // OleUninitialize comes last because the revoke and the disconnect are themselves COM calls.
    Release_Services();
    Revoke_Map();
    CoDisconnectObject(&ApplicationInstance, 0);
    OleUninitialize();
}

// Called only once Prog_End is registered, so the exit below still runs the full set of frees.
[[noreturn]] void Fatal_Video(char const* label) {
    Destroy_Direct_Draw();
    Wide_Message_Box(MainWindow, StringTable::LoadString(label), StringTable::LoadString("TXT_SHORT_TITLE"),
                     MB_ICONEXCLAMATION);
    Exit_Process(1);
}

// The host activates the window once it exists; the expansion's measurements of the first mode
// need that focus, so the wait comes before the mode is set as well as at its own step.
void Wait_For_Focus() {
    // The activation arrives as a window message, so the loop has to pump; sleeping alone would
    // never see it. The second test saves a sleep once focus has come.
    while (!GameInFocus) {
        Windows_Message_Handler();
        if (!GameInFocus) Sleep(1);
    }
}

void Window_Ready(HINSTANCE instance, int show_command, int width, int height) {
    Create_Main_Window(instance, show_command, width, height);
    Prep_Direct_Draw();
    Wait_For_Focus();
}

// WinMain sizes the surfaces from this rectangle, so each path that settles on a mode must leave
// that mode's size here.
void Set_Visible_Rect(int width, int height) {
    VisibleRect = TRect<int>(0, 0, width, height);
}

// A window changes no display mode, so the size and depth are recorded here without a call to
// Set_Video_Mode.
void Windowed_Mode(int width, int height, int depth) {
    Set_Visible_Rect(width, height);
    VideoModeWidth = width;
    VideoModeHeight = height;
    VideoModeBitsPerPixel = depth;
}

// Step 20 with the in-game mode change allowed: the window starts in the smallest mode.
void Smallest_Mode(HINSTANCE instance, int show_command, int depth) {
#if TV2_EDITION_QM
    int const height = 480;
#else
    int const height = 400;
#endif
    Window_Ready(instance, show_command, 640, height);
    if (WindowedMode) {
        Windowed_Mode(640, height, depth);
        return;
    }
#if TV2_EDITION_QM
    if (!Set_Video_Mode(MainWindow, 640, height, depth)) Fatal_Video("TXT_VIDEO_ERROR");
    Set_Visible_Rect(640, height);
#else
    Set_Visible_Rect(640, height);
    if (Set_Video_Mode(MainWindow, 640, height, depth)) return;
    // 640 by 400 was refused, so the rectangle moves to 480 lines along with the second try; if
    // that fails too, nothing smaller is left.
    Set_Visible_Rect(640, 480);
    if (!Set_Video_Mode(MainWindow, 640, 480, depth)) Fatal_Video("TXT_VIDEO_ERROR");
#endif
}

// Step 20: the window and the first display mode (the expansion's front-end size, the base's
// screen size); a mode that cannot be set is fatal.
void Window_And_Video_Mode(HINSTANCE instance, int show_command) {
    // Decides only what is asked for. WinMain later sets HicolorFlag again from the surface it
    // really got.
    int const depth = HicolorFlag ? 16 : 8;
    if (Debug_IngameModeChange) {
        Smallest_Mode(instance, show_command, depth);
        return;
    }
#if TV2_EDITION_QM
    int const width = Options.MenuWidth;
    int const height = Options.MenuHeight;
#else
    // The first mode takes the render scale; the options keep the player's size, which is stored.
    int width = Options.ScreenWidth;
    int height = Options.ScreenHeight;
    // Works on the local copies, so Options still holds the unscaled size for the test and the
    // fallback below.
    RB_Render_Size(&width, &height);
#endif
    Window_Ready(instance, show_command, width, height);
    if (WindowedMode) {
        Windowed_Mode(width, height, depth);
        return;
    }
    if (Set_Video_Mode(MainWindow, width, height, depth)) {
        Set_Visible_Rect(width, height);
        return;
    }
    // With 640 by 480 already in Options there is no fallback left. Otherwise, say with 1024 by
    // 768, Options is changed to 640 by 480 and that mode gets one try.
    if (Options.ScreenWidth == 640 && Options.ScreenHeight == 480) Fatal_Video("TXT_VIDEO_ERROR");
    Options.ScreenWidth = 640;
    Options.ScreenHeight = 480;
    Set_Visible_Rect(640, 480);
    if (!Set_Video_Mode(MainWindow, 640, 480, depth)) Fatal_Video("TXT_VIDEO_ERROR");
}

void Direct3D_Probe() {
#if TV2_EDITION_QM
    // A nonzero result counts as failure: what was opened is released, and the cleared DoSmth
    // makes Direct3D_Init and Reset_Surfaces pass Direct3D by.
    if (DirectDrawWrap::DoSmth && Probe_Direct3D() != 0) {
        Release_Direct3D();
        DirectDrawWrap::DoSmth = false;
    }
    Game::bDirect3DIsUseable = false;
#endif
}

// Runs after the surfaces are allocated, whereas the probe runs before. In the expansion a nonzero
// result turns Direct3D off for the rest of the run; the base edition does not look at the result.
void Direct3D_Init() {
#if TV2_EDITION_QM
    if (DirectDrawWrap::DoSmth && Init_Direct3D() != 0) {
        Release_Direct3D();
        DirectDrawWrap::DoSmth = false;
        Game::bDirect3DIsUseable = false;
    }
#else
    if (UseDirect3D) Init_Direct3D();
#endif
}

// Step 32 and 33: the first-run intro plays once, and the settings then say so.
void First_Run_Intro() {
#if TV2_EDITION_QM
    Special.IsFirstRun = ConfigINI.Get_Bool("Intro", "Play", true);
#else
    // A flag that is already set wins over the settings; otherwise a missing key counts as true,
    // so a fresh settings file plays the intro.
    if (!Special.IsFirstRun) Special.IsFirstRun = ConfigINI.Get_Bool("Intro", "Play", true);
#endif
    NXLOptionsClass online;
    online.Options = 0;
    online.Load();
    // All three option bits must be set before skipping is allowed; one clear bit leaves
    // IsSkipIntro as it was.
    if (!online.Is_Bit0_Clear() && !online.Is_Bit1_Clear() && !online.Is_Bit2_Clear())
        Special.IsSkipIntro = 1;
    if (Special.IsFirstRun) {
        // Saved at once, before the game starts, so a run that ends badly does not bring the intro
        // back. If the write fails the game goes on, and the next start reads the old value again.
        ConfigINI.Put_Bool("Intro", "Play", false);
        if (!Save_Settings())
            std::fprintf(stderr, "game: the settings file %s could not be written\n", SETTINGS_FILE);
    }
}

// The message took the engine's side of the window down; the window itself goes with it.
void Release_Window(HWND window) {
    if (window != nullptr) DestroyWindow(window);
}

// Step 36: the window goes, and the music and sound with it.
void Window_Shutdown() {
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    // Blackens the hidden surface and shows it, so the last picture does not stay up while sound
    // and window are taken down.
    if (HiddenSurface != nullptr) {
        HiddenSurface->Fill(0);
        Update_Visible_Surface(true, HiddenSurface, nullptr);
    }
    // 1 means the shutdown has been asked for; the loop below waits for that value to change.
    ReadyToQuit = 1;
    Theme.Free_Themes();
    Audio_Shutdown();
    if (MainWindow == nullptr) {
        // With no window nobody would answer the request, so it is marked done here.
        ReadyToQuit = 2;
        return;
    }
    // Handling the message may clear MainWindow, so the handle is kept for the DestroyWindow at
    // the end.
    HWND const window = MainWindow;
    PostMessageA(window, WM_DESTROY, 0, 0);
    while (ReadyToQuit == 1) {
        Windows_Message_Handler();
        // Without a window the pump returns at once: the window is gone.
        if (MainWindow == nullptr) break;
        Sleep(1);
    }
    Release_Window(window);
}

// Deleting null does nothing, so clearing the pointer lets overlapping shutdown paths name the
// same object.
template <class T> void Delete_And_Clear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

} // namespace

// The count starts at 1 because slot 0 belongs to the program's path. Runs of spaces make no empty
// words: "  -a   -b" gives 3. Quotes have no meaning here, so a quoted path with a space becomes
// two words. The stored pointers lead into command_line, which must therefore outlive argv.
int Split_Command_Line(char* command_line, char** argv, int capacity) {
    int argc = 1;
    if (command_line == nullptr) return argc;
    char* context = nullptr;
    for (char* token = strtok_r(command_line, " ", &context); token != nullptr && argc < capacity;
         token = strtok_r(nullptr, " ", &context)) {
        argv[argc++] = strtrim(token);
    }
    return argc;
}

void Apply_Socket_Setting(int value) {
    // Setting bit 14 moves the value into 0x4001 to 0x7FFF: 5 becomes 0x4005. Zero, which
    // Read_Settings passes for a missing key, leaves the socket alone.
    if (value > 0 && value < 0x4000) Ipx.Set_Socket(static_cast<unsigned short>(value | 0x4000));
}

void Parse_Destination_Network(char const* text) {
    if (text == nullptr || *text == '\0') return;
    char buffer[513];
    // strtok_r writes into the text it cuts, so it works on a copy, which holds at most 512
    // characters.
    std::snprintf(buffer, sizeof buffer, "%s", text);
    unsigned char network[4] = {};
    int tokens = 0;
    char* context = nullptr;
    for (char* token = strtok_r(buffer, ".", &context); token != nullptr;
         token = strtok_r(nullptr, ".", &context)) {
        // A token that is no hexadecimal number stays 0, and a larger one keeps its low byte.
        // "0.0.12.ab" gives the bytes 00 00 12 AB.
        unsigned value = 0;
        std::sscanf(token, "%x", &value);
        if (tokens < 4) network[tokens] = static_cast<unsigned char>(value);
        ++tokens;
    }
    // Empty tokens are not counted, so "1..2.3" has three and changes nothing. Tokens past the
    // fourth are counted but not stored.
    if (tokens < 4) return;
    static unsigned char const BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Session.IsBridge = 1;
    // The node part is all ones, so the address reaches every machine on that network instead of a
    // single one.
    Session.DestNet = IPXAddressClass(network, BROADCAST);
}

void Read_Destination_Network() {
    char text[513] = {};
    ConfigINI.Get_String("Network", "DestNet", "", text, 512);
    Parse_Destination_Network(text);
}

void Read_Settings() {
    RawFileClass file(SETTINGS_FILE);
    ConfigINI.Load(file, false, false);
#if TV2_EDITION_QM
    Game::bVideoBackBuffer = ConfigINI.Get_Bool("Video", "VideoBackBuffer", true);
#else
    VideoBackBufferAllowed = ConfigINI.Get_Bool("Video", "VideoBackBuffer", true);
#endif
    Debug_IngameModeChange = ConfigINI.Get_Bool("Video", "AllowModeToggle", false);
    // The present value is passed as the default: a missing key keeps what Options already holds,
    // and a key that is there replaces it. The command line is parsed before this.
    Options.ScreenWidth = ConfigINI.Get_Int("Video", "ScreenWidth", Options.ScreenWidth);
    Options.ScreenHeight = ConfigINI.Get_Int("Video", "ScreenHeight", Options.ScreenHeight);
    Apply_Socket_Setting(ConfigINI.Get_Int("Network", "Socket", 0));
    Read_Destination_Network();
}

bool Disk_Space_Confirmed(unsigned kilobytes) {
    if (kilobytes >= LOW_DISK_KILOBYTES) return true;
    WCHAR text[1024];
    tv2_swprintf(text, StringTable::LoadString("TXT_CRITICALLY_LOW"), 0);
    // Any result but No goes on, also the 0 of a box that could not be shown. There is no owner
    // because the main window does not exist yet.
    return Wide_Message_Box(nullptr, text, StringTable::LoadString("TXT_SHORT_TITLE"),
                            MB_YESNO | MB_ICONQUESTION) != IDNO;
}

void Default_Screen_Size(unsigned video_memory) {
    // One missing half discards the other: 1024 by -1 is replaced as a pair.
    if (Options.ScreenWidth != -1 && Options.ScreenHeight != -1) return;
    bool const old_nt = WinVersion.Is_WinNT() && WinVersion.Major() < 5;
    // The comparison is strict, so exactly 0x200000 takes the smaller size. Windows NT before
    // version 5 counts as roomy whatever the memory figure says.
    bool const roomy = old_nt || video_memory > 0x200000;
#if TV2_EDITION_QM
    Options.ScreenWidth = roomy ? 800 : 640;
    Options.ScreenHeight = roomy ? 600 : 480;
#else
    Options.ScreenWidth = 640;
    Options.ScreenHeight = roomy ? 480 : 400;
#endif
}

void Init_Keys() {
    Startup_Debug("Init Encryption Keys.\n");
    Startup_Debug("Init_Keys - declarations\n");
    // The key text is read as an INI file from memory. strnlen stops at the end of the array, so a
    // text that fills it needs no terminator.
    RAMFileClass file(Keys, static_cast<int>(strnlen(Keys, sizeof Keys)));
    INIClass ini;
    Startup_Debug("Init_Keys - Load\n");
    ini.Load(file, false);
    Startup_Debug("Init_Keys - Init fast key\n");
    FastKey = ini.Get_PKey(true);
}

bool Save_Settings() {
    // The new text is completed under another name, TV2.INI.NEW for TV2.INI, and only then put in
    // place. A failed write therefore leaves the old settings whole, and each failure after the
    // file is opened removes the temporary one.
    char temporary[32];
    std::snprintf(temporary, sizeof temporary, "%s.NEW", SETTINGS_FILE);
    RawFileClass file(temporary);
    if (!file.Open(WRITE)) return false;
    bool const written = ConfigINI.Save(file, false) > 0;
    // Closed before the rename or the delete, since an open handle could block either.
    file.Close();
    if (!written) {
        DeleteFileA(temporary);
        return false;
    }
    if (!MoveFileExA(temporary, SETTINGS_FILE, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

void Reset_Surfaces() {
    // The surfaces and the video mode are given back once per process; the Direct3D release above
    // the test is repeated on each call while Direct3D is on.
    static bool surfaces_reset = false;
#if TV2_EDITION_QM
    if (DirectDrawWrap::DoSmth) Release_Direct3D();
#else
    if (UseDirect3D) Release_Direct3D();
#endif
    if (surfaces_reset) return;
    Delete_And_Clear(HiddenSurface);
    Delete_And_Clear(AlternateSurface);
    Delete_And_Clear(TileSurface);
    Delete_And_Clear(SidebarSurface);
    Delete_And_Clear(CompositeSurface);
    Delete_And_Clear(VisibleSurface);
    Reset_Video_Mode();
    surfaces_reset = true;
}

void Prog_End() {
    // The edition's own threads go first: the launcher's exit ends the process behind this call.
    tv2port_stop_timers();
    Kill_Mouse_Thread();

    GameActive = false;
    LoadProgressMgr::Destroy();
    Session.Free_Scenario_Descriptions();
    // A scheme leaves the list as it goes, so the list is emptied from its end.
    while (ColorSchemes.Count() > 0) {
        // With five schemes, last is 4. If the destructor took the scheme off the list, Count is
        // now 4 and the test below fails; if it did not, Count is still 5 and the entry is removed
        // by hand. Either way the list shrinks by one, so the loop ends.
        int const last = ColorSchemes.Count() - 1;
        ColorScheme* const scheme = ColorSchemes[last];
        delete scheme;
        if (ColorSchemes.Count() > last) ColorSchemes.Delete_Index(last);
    }
    Free_Startup_Data();
    Delete_All_Objects();
    // The tile drawers the theater's tiles made share shade tables with the start-up's drawers.
    for (int i = 0; i < TileDrawers.Count(); ++i) delete TileDrawers[i];
    TileDrawers.Clear();
#if TV2_EDITION_QM
    SHPFreeAll();
    SHPUnloadAll();
    CacheTree_Free_Blocks(FileCacheRoot);
    MixFileClass::DestroyCache();
#endif
    // The names are released with free, so whatever adds to Movies must allocate them with malloc
    // or a relative of it.
    for (int i = 0; i < Movies.Count(); ++i) std::free(const_cast<char*>(Movies[i]));
    Movies.Clear();
    Delete_And_Clear(RuleINI);
    AIINI.Clear();
    ArtINI.Clear();
    ConfigINI.Clear();
    Delete_And_Clear(MouseCursor);
    Map.Free_Cells();
    Map.Clear_Radar();
    Reset_Surfaces();
    if (DepthBuffer != nullptr) DepthBuffer->Release_Surface();
    Delete_And_Clear(DepthBuffer);
    if (AlphaBuffer != nullptr) AlphaBuffer->Release_Surface();
    Delete_And_Clear(AlphaBuffer);
    Delete_And_Clear(BitText::Instance);
    Delete_And_Clear(CloakingSurface);
    BuildingTypeClass::Free_Z_Data();
    Map.Shutdown();
    Free_Archive_Sets();
    Delete_And_Clear(LanguageMix);
#if TV2_EDITION_QM
    Delete_And_Clear(LanguageMixMD);
#endif
    Delete_And_Clear(TacticalMap);

    // On the normal way out Start_Up_Clean_Up has done this already; on an exit from the middle of
    // the start-up it is the first time.
    Release_Services();
    Free_Vocs();
    Speech_Free_All();
    CDFileClass::Clear_Search_Drives();

    Free_Commands();
    Delete_And_Clear(Keyboard);
    Shutdown_Network();
    Delete_And_Clear(Rule);
    Delete_And_Clear(Scen);

    for (int i = 0; i < RegisteredClasses.Count(); ++i) CoRevokeClassObject(RegisteredClasses[i]);
    RegisteredClasses.Clear();
    if (dwRegisterPalemoor != 0) {
        RevokeActiveObject(dwRegisterPalemoor, nullptr);
        dwRegisterPalemoor = 0;
    }
    if (LanguageResources != nullptr) {
        FreeLibrary(LanguageResources);
        LanguageResources = nullptr;
    }
    // Held until this late so that a second copy started during the shutdown is still turned away.
    Close_Handle(AutoPlayMutex);
    Close_Handle(AppMutex);

    Audio_File_Shutdown();
    Theme.Free_Themes();
    Audio_Shutdown();
    StringTable::Unload();
    // Cleared only if it still points at GameFiles; a different provider set in the meantime is
    // left in place.
    if (FoundationFiles == &GameFiles) FoundationFiles = nullptr;
}

// The stop for fatal errors, reached through Fatal_Shutdown_Hook or directly from WinMain. It
// takes the window down first, then COM, the mouse and the network, and runs Prog_End itself. It
// returns, so ending the process remains the caller's job.
void Emergency_Exit() {
    ReadyToQuit = 1;
    HWND const window = MainWindow;
    if (window != nullptr) PostMessageA(window, WM_DESTROY, 0, 0);
    while (MainWindow != nullptr && ReadyToQuit == 1) Windows_Message_Handler();
    Release_Window(window);
    Revoke_Map();
    CoDisconnectObject(&ApplicationInstance, 0);
    OleUninitialize();
    // The mouse is released before the cursor is deleted; Prog_End then finds a null pointer and
    // leaves it.
    if (MouseCursor != nullptr) {
        MouseCursor->Release_Mouse();
        Delete_And_Clear(MouseCursor);
    }
    if (MouseShapesAllocated) {
        Free_Mouse_Shapes();
        MouseShapes = nullptr;
        MouseShapesAllocated = false;
    }
    PostQuitMessage(0);
    Shutdown_Network();
    Prog_End();
}

void Exit_Process(int code) {
    // std::exit runs the atexit handlers, so this also means Prog_End once WinMain has registered
    // it. Destructors of the callers' local objects do not run.
    std::exit(code);
}

extern "C" int WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
    ProgramInstance = instance;
    MainThread = GetCurrentThreadId();
    if (!Single_Instance()) return 0;
    Autoplay_Hand_Over();
    // A fixed seed reaches the generator the start-up seeds too: the menus draw from it (a random
    // side or colour of a skirmish seat) before the game's own start seeds it again.
#if TV2_EDITION_QM
    Soak_Seed();
#else
    RB_Soak_Seed();
#endif

    _controlfp(0x300, 0x300);
#if !TV2_EDITION_QM
    set_control_word();
#endif

    // Static because argv points into these buffers and is handed on to Main_Game. A command line
    // longer than 1023 characters is cut.
    static char program[132];
    static char words[1024];
    static char* argv[MAX_ARGUMENTS + 1];
    GetModuleFileNameA(instance, program, sizeof program);
    std::snprintf(words, sizeof words, "%s", command_line != nullptr ? command_line : "");
    argv[0] = program;
    int const argc = Split_Command_Line(words, argv, MAX_ARGUMENTS);
    argv[argc] = nullptr;

    char drive[_MAX_DRIVE];
    char folder[_MAX_DIR];
    char path[_MAX_PATH];
    _splitpath(program, drive, folder, nullptr, nullptr);
    _makepath(path, drive, folder, nullptr, nullptr);
    SetCurrentDirectoryA(path);

    // The command line's texts may need the string table before its turn comes.
    FoundationFiles = &GameFiles;
    // False means that no game is wanted. Prog_End is not registered yet, so this branch releases
    // everything itself.
    if (!Parse_Command_Line(argc, argv)) {
        Start_Up_Clean_Up();
        StringTable::Unload();
        Close_Handle(AutoPlayMutex);
        Close_Handle(AppMutex);
        return 1;
    }

    Read_Settings();
    Keyboard = new BKKeyboardClass;

    // Also ahead of atexit, so the keyboard and both mutexes are let go by hand.
    if (!Disk_Space_Confirmed(Disk_Space_Available())) {
        Delete_And_Clear(Keyboard);
        Close_Handle(AutoPlayMutex);
        Close_Handle(AppMutex);
        return 1;
    }

    OleInitialize(nullptr);
    if (RegisterClasses() != 0) Exit_Process(1);

    // The archives below are given the address of FastKey, so the key is made first.
    Init_Keys();
#if TV2_EDITION_QM
    LanguageMixMD = new MixFileClass("LANGMD.MIX", &FastKey);
#endif
    LanguageMix = new MixFileClass("LANGUAGE.MIX", &FastKey);

    // From here on a plain return from WinMain also runs Prog_End, which is why the next branch
    // can simply return.
    std::atexit(Prog_End);
    Fatal_Shutdown_Hook = Emergency_Exit;
    Start_Mouse_Thread();

    if (!StringTable::LoadFile(STRING_TABLE_FILE)) {
        MessageBoxA(nullptr, STRING_TABLE_MISSING, "Tarvos 2", MB_ICONERROR);
        return 0;
    }
    WCHAR const* const title = StringTable::LoadString("TXT_SHORT_TITLE");
    if (GetSystemMetrics(SM_MOUSEPRESENT) == 0 || GetSystemMetrics(SM_CMOUSEBUTTONS) == 0) {
        Wide_Message_Box(nullptr, StringTable::LoadString("TXT_MOUSE_REQUIRED"), title, MB_ICONERROR);
        Exit_Process(1);
    }
    // The major version sits in the high word and the minor in the low one: 0x40045 is 4.69, so
    // 4.70 is the lowest accepted, the 4 and 70 put into the message.
    if (GetDllVersion("comctl32.dll") <= 0x40045) {
        WCHAR text[1024];
        tv2_swprintf(text, StringTable::LoadString("TXT_DLL_INVALID"), u"comctl32.dll", 4, 70,
                     u"comctl32.dll");
        Wide_Message_Box(nullptr, text, title, MB_ICONERROR);
        Exit_Process(1);
    }
    // The registration only records the object; the map answers for itself when asked.
    RegisterActiveObject(static_cast<IGameMap*>(&Map), CLSID_Palemoor, ACTIVEOBJECT_WEAK, &dwRegisterMap);

    // Fills in a missing screen size before the mode is chosen from Options.
    Default_Screen_Size(GetVideoMemory());
    Window_And_Video_Mode(instance, show_command);

    // Request 1 creates the session file and 2 opens an existing one; 0 skips both.
    if (RecordPlayRequest != 0 && Audio_File_Init(1000, 102400)) {
        if (RecordPlayRequest == 2) Audio_File_Open_Stream("session.ipb");
        if (RecordPlayRequest == 1) Audio_File_Create_Stream("session.ipb");
    }

    VisibleSurface = DSurface::Create_Primary(nullptr);
    // The surface itself decides: no surface, or one without two bytes per pixel, ends the
    // start-up.
    HicolorFlag = VisibleSurface != nullptr && VisibleSurface->Bytes_Per_Pixel() == 2;
    if (!HicolorFlag) {
        Wide_Message_Box(MainWindow, StringTable::LoadString("TXT_INVALIDMODE"), title, MB_ICONEXCLAMATION);
        // Runs Prog_End here, and the exit on the next line runs it again through atexit.
        Emergency_Exit();
        Exit_Process(1);
    }

    Wait_For_Focus();

    SurfacesRestored = false;
    // In a window the primary surface is the whole desktop, and filling it would paint over other
    // programs.
    if (!WindowedMode) VisibleSurface->Fill(0);
    Mono_Window_Init(ProgramInstance, MainWindow, WindowedMode);
    Planning_Reset();

    Direct3D_Probe();
    int const width = VisibleRect.Width;
    int const height = VisibleRect.Height;
    // The two middle rectangles leave out the sidebar: 800 pixels with a SidebarWidth of 160 would
    // leave 640.
    Allocate_Surfaces(VisibleRect, TRect<int>(0, 0, width - SidebarWidth, height),
                      TRect<int>(0, 0, width - SidebarWidth, height),
                      TRect<int>(0, 0, SidebarWidth, RB_Sidebar_Height(height)), false);
    Direct3D_Init();

    LogicalSurface = HiddenSurface;
    Update_Visible_Surface(true, HiddenSurface, nullptr);

    TRect<int> const buffers(TacticalRect.X, TacticalRect.Y, 480, 480 - TacticalRect.Y);
    DepthBuffer = new ZBuffer(buffers);
    AlphaBuffer = new ABuffer(buffers);

    MouseCursor = new BKMouseClass(VisibleSurface, MainWindow);
    MouseCursor->Hide_Mouse();

    Get_Performance_Profile();
    First_Run_Intro();

    // The crash handler watches the game itself, so it is in place before the game starts.
    if (!NoExceptionHandler) {
        SetUnhandledExceptionFilter(Top_Level_Exception_Filter);
        Startup_Debug("Main_Game\n");
    }
    // The result is not examined; a failed game start goes through the same shutdown as a finished
    // one.
    Main_Game(argc, argv);

    Window_Shutdown();
    Start_Up_Clean_Up();
    return 0;
}
