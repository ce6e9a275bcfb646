// The command line, the screen surfaces, the clearing of every game object, the performance
// profile and the main menu's theme.
#include "game/init.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "display/tactical.h"
#include "files/obscure.h"
#include "files/shpref.h"
#include "foundation/cpu.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/special.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "net/ipx.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "session/session.h"
#include "winport/crt/crt_string.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

DSurface* HiddenSurface = nullptr;
DSurface* CompositeSurface = nullptr;
DSurface* TileSurface = nullptr;
DSurface* SidebarSurface = nullptr;
DSurface* AlternateSurface = nullptr;

int MovieListChoice = -1;
int PendingSideVoc = -1;
int SovietSelectVoc = -1;
int AlliedSelectVoc = -1;
int BootCampSelectVoc = -1;
int NxlGameResult = -1;
char const* CampaignStartNames[3] = {"all1", "sov1", "tut1"};
int AudioAllowed = 1;
int RecordPlayRequest = 0;
bool ExtraSyncInfo = false;
bool GameControlsShown = false;
int RouterType = 0;

unsigned& Game::RecordingFlag = Session.RecordingFlag;

int PerformanceProfile = -1;
char ProfileText[128];
char ProfileCPUText[128];
char ProfileRAMText[128];
char ProfileVRAMText[128];
char ProfileBlitText[128];

namespace {

#if TV2_EDITION_QM
void Profile_Debug(char const*, ...) {}
#else
#define Profile_Debug DebugString
#endif

// The command line's texts come from the string table, which the start-up loads only after the
// command line was read: load it here when a text is needed earlier.
void Put_Text(char const* label) {
    if (!StringTable::Is_Initialized()) StringTable::LoadFile(STRING_TABLE_FILE);
    tv2__putws(StringTable::LoadString(label));
}

bool Contains(char const* text, char const* part) {
    return std::strstr(text, part) != nullptr;
}

// True when the argument was a size or display switch the caller need not look at further.
bool Read_Display_Switch(char const* argument) {
    // "-480" and "-16" begin with a digit as the size switch does; they are looked at first so
    // that they keep their own meaning.
    if (std::strcmp(argument, "-480") == 0) {
        Options.ScreenHeight = 480;
        return true;
    }
    if (std::strcmp(argument, "-16") == 0) {
        HicolorFlag = true;
        return true;
    }
    if (argument[0] != '\0' && argument[1] >= '0' && argument[1] <= '9') {
        std::sscanf(argument, "-%dX%d", &Options.ScreenWidth, &Options.ScreenHeight);
        return true;
    }
    if (std::strcmp(argument, "-WIN") == 0) {
        WindowedMode = true;
        return true;
    }
    return false;
}

// Destroys the first member of a list until the list is empty; a member whose destruction does
// not take it off the list is taken off here, so that the loop ends.
template <class T> void Destroy_All(DynamicVectorClass<T*>& list, char const* name) {
    while (list.Count() > 0) {
        T* const first = list[0];
        delete first;
        if (list.Count() > 0 && list[0] == first) {
            std::fprintf(stderr, "game: a member of %s stayed on its list when destroyed: taken off\n", name);
            list.Delete_Index(0);
        }
    }
    Process_Deferred_Deletion();
}

DSurface* New_Surface(TRect<int> const& rect, bool system_memory, bool three_d) {
    if (rect.Width <= 0 || rect.Height <= 0) return nullptr;
#if TV2_EDITION_QM
    return new DSurface(rect.Width, rect.Height, system_memory, three_d);
#else
    (void)three_d;
    return new DSurface(rect.Width, rect.Height, system_memory);
#endif
}

void Fill_New(DSurface* surface) {
    if (surface != nullptr) surface->Fill(0);
}

#if TV2_EDITION_QM
bool Video_Back_Buffer() {
    return Game::bVideoBackBuffer;
}
#else
bool Video_Back_Buffer() {
    return VideoBackBufferAllowed;
}
#endif

} // namespace

bool Parse_Command_Line(int argc, char** argv) {
    Special.Init();
    Debug_Map = false;

    bool help = false;
    for (int index = 1; index < argc && !help; ++index) {
        char* argument = argv[index];
        if (argument == nullptr) continue;
        strupr(argument);

        if (std::strcmp(argument, "-JABBER") == 0) {
            Set_Jabber_Option(1);
        } else if (std::strcmp(argument, "-STR") == 0) {
            Set_Str_Option(1);
        } else if (std::strcmp(argument, "-NOSTR") == 0) {
            Set_Str_Option(0);
        } else if (std::strcmp(argument, "-NOAUDIO") == 0) {
            AudioAllowed = 0;
        } else if (std::strcmp(argument, "-RECORD") == 0) {
            RecordPlayRequest = 1;
        } else if (std::strcmp(argument, "-PLAY") == 0) {
            RecordPlayRequest = 2;
        } else if (std::strcmp(argument, "/?") == 0 || std::strcmp(argument, "-?") == 0 ||
                   std::strcmp(argument, "-H") == 0 || std::strcmp(argument, "/H") == 0) {
            help = true;
        } else if (HiddenSwitchDigest != 0 &&
                   static_cast<uint32_t>(Obfuscate(argument)) == HiddenSwitchDigest) {
            Special.IsFirstRun = 1;
        } else if (Contains(argument, "-DESTNET")) {
            Parse_Destination_Network(std::strlen(argument) > 8 ? argument + 8 : "");
        } else if (Contains(argument, "-SOCKET")) {
            int const socket = std::strlen(argument) > 7 ? std::atoi(argument + 7) : 0;
            if ((socket & 0xC000) == 0) Ipx.Set_Socket(static_cast<unsigned short>(socket | 0x4000));
        } else {
            Set_Packet_Loss_Percent(0);
            if (Contains(argument, "-MPDEBUG")) {
                ExtraSyncInfo = true;
                Session.MultiplayerDebug = 1;
            }
            if (Contains(argument, "-DROP=")) {
                Set_Packet_Loss_Percent(std::atoi(argument + 6) & 0xFFFF);
                continue;
            }
            if (Contains(argument, "-SPEEDCONTROL")) GameControlsShown = true;
            if (Contains(argument, "-DLINK1")) RouterType = 1;
            if (Contains(argument, "-NETGEAR")) RouterType = 2;
            if (Contains(argument, "-NOROUTER")) Session.RouterAllowed = 0;

            if (Contains(argument, "-STEALTH")) {
                Session.StealthMode = 1;
            } else if (Contains(argument, "-MESSAGES")) {
                Session.MessagesProtected = 0;
            } else if (Contains(argument, "-ATTRACT")) {
                Game::RecordingFlag |= 4;
            } else if (Read_Display_Switch(argument)) {
            } else if (argument[0] == '-' && argument[1] == 'X') {
                for (char const* letter = argument + 2; *letter != '\0'; ++letter) {
                    if (*letter != 'Q') {
                        Put_Text("TXT_INVALID");
                        return false;
                    }
                    Debug_Quiet = true;
                }
            }
        }
    }
    if (!help) return true;
    static char const* const HELP[] = {"TXT_OPTION_HELP_01", "TXT_OPTION_HELP_02", "TXT_OPTION_HELP_03",
                                       "TXT_OPTION_HELP_04", "TXT_OPTION_HELP_05", "TXT_OPTION_HELP_06"};
    for (char const* label : HELP) Put_Text(label);
    return false;
}

bool Allocate_Surfaces(TRect<int> const& screen, TRect<int> const& composite, TRect<int> const& tile,
                       TRect<int> const& sidebar, bool hidden_first) {
    Profile_Debug("Allocating new surfaces\n");
    DSurface** const old[] = {&AlternateSurface, &HiddenSurface, &CompositeSurface, &TileSurface,
                              &SidebarSurface};
    for (DSurface** surface : old) {
        delete *surface;
        *surface = nullptr;
    }

    bool const back_system = !Video_Back_Buffer();
    if (hidden_first) Fill_New(HiddenSurface = New_Surface(screen, false, false));
    Fill_New(CompositeSurface = New_Surface(composite, back_system, true));
    Fill_New(TileSurface = New_Surface(tile, back_system, true));
    if (CompositeSurface != nullptr && TileSurface != nullptr &&
        CompositeSurface->Is_In_Video_Memory() != TileSurface->Is_In_Video_Memory()) {
        Profile_Debug("Moving TileSurface and CompositeSurface into system memory\n");
        delete CompositeSurface;
        delete TileSurface;
        CompositeSurface = New_Surface(composite, true, true);
        TileSurface = New_Surface(tile, true, true);
    }
    Fill_New(SidebarSurface = New_Surface(sidebar, !Options.AllowVRAMSidebar, false));
    if (!hidden_first) Fill_New(HiddenSurface = New_Surface(screen, false, false));
    Fill_New(AlternateSurface = New_Surface(screen, true, false));

    // Callers take a missing surface for a layout without that part; say so for the others.
    struct Made {
        DSurface* surface;
        TRect<int> const& rect;
        char const* name;
    } const made[] = {{HiddenSurface, screen, "HiddenSurface"},
                      {CompositeSurface, composite, "CompositeSurface"},
                      {TileSurface, tile, "TileSurface"},
                      {SidebarSurface, sidebar, "SidebarSurface"},
                      {AlternateSurface, screen, "AlternateSurface"}};
    for (Made const& m : made) {
        if (m.surface == nullptr && m.rect.Width > 0 && m.rect.Height > 0)
            std::fprintf(stderr, "game: %s (%dx%d) could not be made\n", m.name, m.rect.Width, m.rect.Height);
    }
    return true;
}

void Delete_All_Objects() {
    ++ScenarioInit;
    ObjectsToDelete.Clear();
#if TV2_EDITION_QM
    SHPUnloadAll();
#endif
    Destroy_All(Objects, "Objects");
    Destroy_All(AbstractTypes, "AbstractTypes");
    delete TacticalMap;
    TacticalMap = nullptr;
    Map.Free_Cells();
    Process_Deferred_Deletion();
    --ScenarioInit;
}

int Profile_CPU_Grade(int type, int megahertz) {
    switch (type) {
    case 3:
    case 5:
        return megahertz / 100 + 1;
    case 4:
    case 7:
        return megahertz / 100 + 2;
    case 6:
        return megahertz / 100 + 3;
    case -1:
        return 5;
    default:
        return 1;
    }
}

int Profile_RAM_Grade(unsigned long long physical_bytes) {
    unsigned long long const megabytes = (physical_bytes + 655360) / 1048576;
    if (megabytes < 64) return 2;
    if (megabytes < 128) return 5;
    if (megabytes < 256) return 7;
    if (megabytes == 256) return 9;
    return 10;
}

int Profile_VRAM_Grade(unsigned long long video_bytes) {
    unsigned long long const sum = video_bytes + 1048575;
    if (sum >= 32ull << 20) return 10;
    if (sum >= 16ull << 20) return 9;
    if (sum >= 8ull << 20) return 7;
    if (sum >= 3ull << 20) return 5;
    return 3;
}

int Get_Performance_Profile() {
    if (PerformanceProfile != -1) return PerformanceProfile;
    ProfileText[0] = ProfileCPUText[0] = ProfileRAMText[0] = ProfileVRAMText[0] = ProfileBlitText[0] = '\0';

    int const type = Get_CPU_Type();
    int const speed = Get_RDTSC_CPU_Speed();
    int const cpu = Profile_CPU_Grade(type, speed);
    Profile_Debug("Profile: CPU:%d (%dMhz %s)\n", cpu, speed, Get_CPU_Type_Name());
    std::snprintf(ProfileCPUText, sizeof ProfileCPUText, "CPU: %d Mhz %s", speed, Get_CPU_Type_Name());

    MEMORYSTATUS memory{};
    memory.dwLength = 56;
    GlobalMemoryStatus(&memory);
    int const ram = Profile_RAM_Grade(memory.dwTotalPhys);
    int const ram_megabytes =
        static_cast<int>((static_cast<unsigned long long>(memory.dwTotalPhys) + 655360) / 1048576);
    Profile_Debug("Profile: RAM:%d (%dMb)\n", ram, ram_megabytes);
    std::snprintf(ProfileRAMText, sizeof ProfileRAMText, "RAM reported: %d Mb", ram_megabytes);

    int vram = 5;
    int vram_megabytes = 4;
    DDCAPS caps{};
    caps.dwSize = 316;
    if (DirectDrawObject != nullptr && DirectDrawObject->GetCaps(&caps, nullptr) == DD_OK) {
        unsigned long long const bytes =
            caps.dwVidMemTotal > caps.dwVidMemFree ? caps.dwVidMemTotal : caps.dwVidMemFree;
        vram = Profile_VRAM_Grade(bytes);
        vram_megabytes = static_cast<int>((bytes + 1048575) / 1048576);
    }
    Profile_Debug("Profile: VRAM:%d (%dMb)\n", vram, vram_megabytes);
    std::snprintf(ProfileVRAMText, sizeof ProfileVRAMText, "VRAM reported: %d Mb", vram_megabytes);

    int blit = 5;
    int blits_per_second = 0;
    if (TileSurface != nullptr && AlternateSurface != nullptr && TileSurface->Is_In_Video_Memory() &&
        !AlternateSurface->Is_In_Video_Memory()) {
        TRect<int> rect = Intersect(TileSurface->Get_Rect(), AlternateSurface->Get_Rect());
        if (rect.Width > 480) rect.Width = 480;
        if (rect.Height > 400) rect.Height = 400;
        auto pair = [&rect] {
            TileSurface->Blit_From(rect, *AlternateSurface, rect, false, true);
            AlternateSurface->Blit_From(rect, *TileSurface, rect, false, true);
        };
        for (int warm = 0; warm < 4; ++warm) {
            pair();
            Sleep(0);
        }
        DWORD const start = GetTickCount();
        pair();
        int count = 1;
        while (GetTickCount() - start <= 1000 && count < 5001) {
            pair();
            ++count;
        }
        blit = count / 4 > 1 ? count / 4 : 1;
        blits_per_second = 2 * count;
    }
    Profile_Debug("Profile: VRAM speed:%d (%d blits per second)\n", blit, blits_per_second);
    std::snprintf(ProfileBlitText, sizeof ProfileBlitText, "%d blits per second\n", blits_per_second);

    int grade = cpu;
    for (int part : {ram, vram, blit})
        if (part < grade) grade = part;
    PerformanceProfile = grade;
    Profile_Debug("Overall performance profile = %d\n", grade);
    std::snprintf(ProfileText, sizeof ProfileText, "Profile: %d\n", grade);
    return grade;
}

ThemeType Fetch_Main_Menu_Theme() {
    return Theme.From_Name("INTRO");
}
