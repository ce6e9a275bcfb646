// The start-up sequence with its archive sets, palettes, drawers, rules, one-time systems and seed;
// the theater, side and neutral archives; the command line, the screen surfaces, the clearing of
// every game object, the performance profile and the main menu's theme.
#include "game/init.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <new>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <vector>

#include "buildings/builtype.h"
#include "combat/ebolt.h"
#include "display/bkmous.h"
#include "display/display.h"
#include "display/tactical.h"
#include "effects/animtype.h"
#include "effects/ionblast.h"
#include "effects/linetrail.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "enhancements/enhance.h"
#include "files/cdfile.h"
#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/obscure.h"
#include "files/pk.h"
#include "files/rawfile.h"
#include "files/rndstraw.h"
#include "files/shpref.h"
#include "foundation/cpu.h"
#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "foundation/vqopt.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/sidebar_art.h"
#include "frontend/winstub.h"
#include "gadgets/gadget.h"
#include "gadgets/textprint.h"
#include "game/campaign.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/motlib.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/videomode.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "harness/mono.h"
#include "harness/soak.h"
#include "houses/house.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/recorder.h"
#include "lobby/lobby.h"
#include "map/cell.h"
#include "movies/movie.h"
#include "ownerdraw/layout.h"
#include "net/ipx.h"
#include "map/isotype.h"
#include "map/tube.h"
#include "objects/abstype.h"
#include "objects/factory.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "originalglobals.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "session/session.h"
#include "rules/techtype.h"
#include "triggers/taction.h"
#include "triggers/team.h"
#include "triggers/tevent.h"
#include "units/airctype.h"
#include "units/airstrike.h"
#include "units/unittype.h"
#include "winport/crt/crt_string.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Takes the game from its command line to the point where the main menu can follow, and clears it
// again between scenarios. Init_Game runs the steps in a fixed order, since later ones read files
// from archives that earlier ones opened and use the palettes, surfaces and rules made before
// them. Archives, drawers and surfaces live in global pointers, where null means not open or not
// made. Init_Theater, Prep_For_Side and Load_Neutral_Mix swap archives during play;
// Free_Archive_Sets closes them all.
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
// 0 asks for neither, 1 comes from "-RECORD" and 2 from "-PLAY"; when both are given the later one
// counts.
int RecordPlayRequest = 0;
bool ExtraSyncInfo = false;
bool GameControlsShown = false;
bool DemoAITakeover = false;
// 0 unless the command line names a router: "-DLINK1" sets 1 and "-NETGEAR" sets 2.
int RouterType = 0;

// A second name for the session's field, not a copy: a bit set through one is seen through the
// other.
unsigned& Game::RecordingFlag = Session.RecordingFlag;

// -1 until Get_Performance_Profile has measured the machine; afterwards the grade, which later
// calls return without measuring again.
int PerformanceProfile = -1;
char ProfileText[128];
char ProfileCPUText[128];
char ProfileRAMText[128];
char ProfileVRAMText[128];
char ProfileBlitText[128];

namespace {

#if TV2_EDITION_QM
// Logging does nothing in this edition, but the arguments of a call are still evaluated.
void Init_Debug(char const*, ...) {}
#else
#define Init_Debug DebugString
#endif

// The command line's texts come from the string table, which the start-up loads only after the
// command line was read: load it here when a text is needed earlier.
void Put_Text(char const* label) {
    if (!StringTable::Is_Initialized()) StringTable::LoadFile(STRING_TABLE_FILE);
    tv2__putws(StringTable::LoadString(label));
}

// Finds the part anywhere in the text, so a switch tested with this is recognised inside a longer
// argument too.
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
    // "-800X600" sets both sizes, while "-800" sets the width and leaves the height as it was. The
    // capital X matches because the caller has put the argument in upper case. An empty argument
    // is sorted out before its second character is read.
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
        // The freed pointer is only compared with the list's first entry, not followed.
        if (list.Count() > 0 && list[0] == first) {
            std::fprintf(stderr, "game: a member of %s stayed on its list when destroyed: taken off\n", name);
            list.Delete_Index(0);
        }
    }
    Process_Deferred_Deletion();
}

// Every type dies, the last made first, so that each is the last of its own list when it leaves
// it; they leave the shared lists together and none is told of another's end. One by one from the
// first, a rules file of 100,000 type names would cost that number squared.
void Delete_All_Types() {
    // The theater's tiles go together with their variants, unless the caller keeps them (a
    // scenario's clearing takes them off the list first); a tile left listed takes its variants
    // with it, so the tiles go one by one after the others, as they always did.
    if (IsometricTileTypes.Count() > 0) {
        IsometricTileTypeClass* first = nullptr;
        for (int i = 0; i < IsometricTileTypes.Count() && first == nullptr; ++i)
            first = IsometricTileTypes.Peek(i);
        // The first tile that is not null speaks for all of them: if it is missing from
        // AbstractTypes the caller has kept the tiles, and they are left alone.
        if (first == nullptr || AbstractTypes.ID(first) != -1) Free_Isometric_Tile_Types();
    }
    std::vector<AbstractTypeClass*> order;
    order.reserve(size_t(AbstractTypes.Count()));
    std::unordered_set<AbstractTypeClass const*> dying;
    for (int i = 0; i < AbstractTypes.Count(); ++i) {
        AbstractTypeClass* const type = AbstractTypes[i];
        // The set lets a type that is listed twice into the order once, so it is not deleted
        // twice. Tile types are left for the last step of this function.
        if (type->Fetch_RTTI() != RTTI_ISOTILETYPE && dying.insert(type).second) order.push_back(type);
    }
    {
        // This object must live while the types are deleted, hence the block around it. The set is
        // moved into it; the order vector keeps the pointers to delete.
        AbstractTypesLeaving const leaving(std::move(dying));
        for (auto at = order.rbegin(); at != order.rend(); ++at) delete *at;
    }
    // A trigger type deletes the events and actions of its chains: one that no chain held (a
    // save or a scenario may list one) goes here.
    while (Actions.Count() > 0) {
        int const count = Actions.Count();
        // An entry that takes itself off the list when deleted lowers the count. If the count is
        // unchanged the entry is removed by hand, since the loop would otherwise delete it again.
        delete Actions[count - 1];
        if (Actions.Count() == count) Actions.Delete_Index(count - 1);
    }
    while (Events.Count() > 0) {
        int const count = Events.Count();
        delete Events[count - 1];
        if (Events.Count() == count) Events.Delete_Index(count - 1);
    }
    // Takes what is left, such as tiles that are still listed.
    Destroy_All(AbstractTypes, "AbstractTypes");
}

DSurface* New_Surface(TRect<int> const& rect, bool system_memory, bool three_d) {
    // An empty rectangle means that the layout has no such surface; the result is null and the
    // caller reports nothing.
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

// Returns false when the program should not start: after the help text, or after an unknown letter
// behind "-X". The arguments are changed to upper case in place, so the caller's strings are
// altered. Unknown switches are ignored.
bool Parse_Command_Line(int argc, char** argv) {
    Special.Init();
    Debug_Map = false;
    DemoAITakeover = false;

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
            // Ends the loop, so the arguments after it are not read; the help itself is printed at
            // the end.
            help = true;
        } else if (HiddenSwitchDigest != 0 &&
                   static_cast<uint32_t>(Obfuscate(argument)) == HiddenSwitchDigest) {
            // A digest of 0 turns this test off. Otherwise the value computed from the upper-case
            // argument must match it.
            Special.IsFirstRun = 1;
        } else if (Contains(argument, "-DESTNET")) {
            // The switch's name has 8 characters, so the rest of the argument begins at index 8;
            // without a rest an empty text is passed.
            Parse_Destination_Network(std::strlen(argument) > 8 ? argument + 8 : "");
        } else if (Contains(argument, "-SOCKET")) {
            int const socket = std::strlen(argument) > 7 ? std::atoi(argument + 7) : 0;
            // A number with bit 14 or 15 set is ignored; otherwise bit 14 is added. "-SOCKET5"
            // gives 0x4005, which is 16389.
            if ((socket & 0xC000) == 0) Ipx.Set_Socket(static_cast<unsigned short>(socket | 0x4000));
        } else {
            Set_Packet_Loss_Percent(0);
            if (Contains(argument, "-MPDEBUG")) {
                ExtraSyncInfo = true;
#if TV2_EDITION_QM
                // Else the per-slot dumps would print captures never taken.
                Game::EnableMPSyncDebug = true;
#endif
                Session.MultiplayerDebug = 1;
            }
            if (Contains(argument, "-DROP=")) {
                // The digits begin after the 6 characters of "-DROP=", so "-DROP=10" gives 10. The
                // argument is finished here and the tests below are passed over.
                Set_Packet_Loss_Percent(std::atoi(argument + 6) & 0xFFFF);
                continue;
            }
            // These tests do not exclude each other, so one argument such as
            // "-SPEEDCONTROL-DEMOAI" sets both flags.
            if (Contains(argument, "-SPEEDCONTROL")) GameControlsShown = true;
            if (Contains(argument, "-DEMOAI")) DemoAITakeover = true;
            if (Contains(argument, "-DLINK1")) RouterType = 1;
            if (Contains(argument, "-NETGEAR")) RouterType = 2;
            if (Contains(argument, "-NOROUTER")) Session.RouterAllowed = 0;

            // From here on the first match ends the chain. A display switch needs nothing more
            // than the call that recognises it, so its branch is empty.
            if (Contains(argument, "-STEALTH")) {
                Session.StealthMode = 1;
            } else if (Contains(argument, "-MESSAGES")) {
                Session.MessagesProtected = 0;
            } else if (Contains(argument, "-ATTRACT")) {
                Game::RecordingFlag |= 4;
            } else if (Read_Display_Switch(argument)) {
            } else if (argument[0] == '-' && argument[1] == 'X') {
                // Each letter after "-X" must be Q. "-XQ" makes the debug output quiet, "-X" alone
                // changes nothing, and any other letter prints a message and refuses the start.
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

// Replaces the five drawing surfaces with new ones of the given sizes. The result is true even if
// a surface could not be made; its pointer is then null, and a message is printed if its rectangle
// was not empty. hidden_first changes the order of creation, and with it which surfaces get the
// first claim on video memory.
bool Allocate_Surfaces(TRect<int> const& screen, TRect<int> const& composite, TRect<int> const& tile,
                       TRect<int> const& sidebar, bool hidden_first) {
    Init_Debug("Allocating new surfaces\n");
    // The dialogs' layout spreads and centres the shell's screens over this size, whatever mode
    // was set before it.
    Drawing::RenderWidth = screen.Width;
    Drawing::RenderHeight = screen.Height;
    DSurface** const old[] = {&AlternateSurface, &HiddenSurface, &CompositeSurface, &TileSurface,
                              &SidebarSurface};
    // Drawing that goes on to the logical surface must not find one of the surfaces freed here.
    bool logical_freed = false;
    for (DSurface** surface : old) {
        // The comparison must come before the delete, because the pointer is set to null right
        // after it.
        if (*surface != nullptr && LogicalSurface == *surface) logical_freed = true;
        delete *surface;
        *surface = nullptr;
    }

    // Without a back buffer in video memory the composite and tile surfaces are asked for in
    // system memory from the start.
    bool const back_system = !Video_Back_Buffer();
    if (hidden_first) Fill_New(HiddenSurface = New_Surface(screen, false, false));
    Fill_New(CompositeSurface = New_Surface(composite, back_system, true));
    Fill_New(TileSurface = New_Surface(tile, back_system, true));
    // The two surfaces must lie in the same kind of memory. If one got video memory and the other
    // did not, both are given up and made again in system memory.
    if (CompositeSurface != nullptr && TileSurface != nullptr &&
        CompositeSurface->Is_In_Video_Memory() != TileSurface->Is_In_Video_Memory()) {
        Init_Debug("Moving TileSurface and CompositeSurface into system memory\n");
        delete CompositeSurface;
        delete TileSurface;
        CompositeSurface = New_Surface(composite, true, true);
        TileSurface = New_Surface(tile, true, true);
    }
    // Stays in system memory unless the options allow the sidebar in video memory.
    Fill_New(SidebarSurface = New_Surface(sidebar, !Options.AllowVRAMSidebar, false));
    if (!hidden_first) Fill_New(HiddenSurface = New_Surface(screen, false, false));
    // Asked for in system memory in all cases. The copy test in Get_Performance_Profile relies on
    // this, since it measures copies between video and system memory.
    Fill_New(AlternateSurface = New_Surface(screen, true, false));
    // Drawing goes on to the new hidden surface. This waits until the end because that surface may
    // be the last but one to be made.
    if (logical_freed) LogicalSurface = HiddenSurface;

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

// Destroys all that a scenario made, the users of a thing before the thing itself: objects, then
// teams, houses, types, the tactical view and last the cells. ScenarioInit is raised for the whole
// time. It is a counter, so a caller that has raised it already finds its own value again.
void Delete_All_Objects() {
    ++ScenarioInit;
    // Emptied first, so that no pending entry names an object that is freed below.
    ObjectsToDelete.Clear();
    // Spots, beams and trails are not kept from one scenario to the next.
    while (SpotLights.Count() > 0) delete SpotLights[0];
    LaserDrawClass::All_Clear();
    EBolt::Delete_All();
#if TV2_EDITION_QM
    LineTrail::Delete_All();
#else
    LineTrail::Delete_All_Line_Trails();
#endif
#if TV2_EDITION_QM
    SHPUnloadAll();
#endif
    // With no game running most objects leave their cells to the map's own clear, but a building
    // lifts its footprint as it goes, walking its cells' chains: emptied first, they cannot lead it
    // through an object freed before it.
    for (int i = 0; i < Map.Cells.Length(); ++i) {
        if (Map.Cells[i] == nullptr) continue;
        Map.Cells[i]->OccupierPtr = nullptr;
        Map.Cells[i]->AltOccupierPtr = nullptr;
    }
    CellClass::Forget_Crowded_Chains();
    {
        // Animations, overlays, smudges, terrain and laid tiles first and together: a map full of
        // them would otherwise be cleared in their number squared.
        std::vector<AbstractClass*> all;
        all.reserve(size_t(Objects.Count()));
        for (int i = 0; i < Objects.Count(); ++i) all.push_back(Objects[i]);
        Delete_Together(all);
    }
    // Takes the objects that the joint deletion left on the list.
    Destroy_All(Objects, "Objects");
#if TV2_EDITION_QM
    // The designators delete their own controllers; these are what is left.
    Destroy_All(Airstrikes, "Airstrikes");
#endif
    TubeClass::Delete_All();
    Destroy_All(Factories, "Factories");
    // A team reads its house and its type as it goes: before either.
    Destroy_All(Teams, "Teams");
    Destroy_All(Houses, "Houses");
    // Nothing names a house that is gone: the map generator's rebuild clears no scenario first.
    PlayerPtr = nullptr;
    ObserverPtr = nullptr;
    // A house owns its paths; a load may have made paths no house names.
    Destroy_All(WaypointPaths, "WaypointPaths");
    // Types go after the objects, teams and houses, which may still read their type while they are
    // destroyed.
    Delete_All_Types();
    delete TacticalMap;
    TacticalMap = nullptr;
    // The cells are freed this late because a building walks them as it lifts its footprint.
    Map.Free_Cells();
    // Runs while ScenarioInit is still raised, so what was put off is destroyed under the same
    // conditions as the rest.
    Process_Deferred_Deletion();
    --ScenarioInit;
}

// One point for each full 100 MHz plus a bonus for the processor type. Type 6 at 800 MHz gives 8 +
// 3 = 11; type 5 at 133 MHz gives 1 + 1 = 2. Type -1 gets a fixed 5 and a type not listed gets 1,
// whatever the speed.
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
    // Adding 640 KB before the division rounds up a total that falls a little short of a full
    // megabyte. A machine reporting 255.5 MB counts as 256 and gets grade 9, while 255.25 MB
    // counts as 255 and gets 7.
    unsigned long long const megabytes = (physical_bytes + 655360) / 1048576;
    if (megabytes < 64) return 2;
    if (megabytes < 128) return 5;
    if (megabytes < 256) return 7;
    if (megabytes == 256) return 9;
    return 10;
}

int Profile_VRAM_Grade(unsigned long long video_bytes) {
    // Adding one byte less than a megabyte rounds up. One byte more than 31 MB reaches the 32 MB
    // limit and gets grade 10; exactly 31 MB stays below it and gets 9.
    unsigned long long const sum = video_bytes + 1048575;
    if (sum >= 32ull << 20) return 10;
    if (sum >= 16ull << 20) return 9;
    if (sum >= 8ull << 20) return 7;
    if (sum >= 3ull << 20) return 5;
    return 3;
}

// Grades processor, memory, video memory and copying speed, and returns the lowest of the four.
// The copy test can take more than a second and draws on the tile and alternate surfaces. Since
// the grade is kept, surfaces allocated after the first call do not change it.
int Get_Performance_Profile() {
    if (PerformanceProfile != -1) return PerformanceProfile;
    ProfileText[0] = ProfileCPUText[0] = ProfileRAMText[0] = ProfileVRAMText[0] = ProfileBlitText[0] = '\0';

    int const type = Get_CPU_Type();
    int const speed = Get_RDTSC_CPU_Speed();
    int const cpu = Profile_CPU_Grade(type, speed);
    Init_Debug("Profile: CPU:%d (%dMhz %s)\n", cpu, speed, Get_CPU_Type_Name());
    std::snprintf(ProfileCPUText, sizeof ProfileCPUText, "CPU: %d Mhz %s", speed, Get_CPU_Type_Name());

    MEMORYSTATUS memory{};
    memory.dwLength = 56;
    GlobalMemoryStatus(&memory);
    int const ram = Profile_RAM_Grade(memory.dwTotalPhys);
    int const ram_megabytes =
        static_cast<int>((static_cast<unsigned long long>(memory.dwTotalPhys) + 655360) / 1048576);
    Init_Debug("Profile: RAM:%d (%dMb)\n", ram, ram_megabytes);
    std::snprintf(ProfileRAMText, sizeof ProfileRAMText, "RAM reported: %d Mb", ram_megabytes);

    // These values stand when there is no DirectDraw object or it does not answer. They agree with
    // each other: 4 MB is grade 5 in Profile_VRAM_Grade.
    int vram = 5;
    int vram_megabytes = 4;
    DDCAPS caps{};
    caps.dwSize = 316;
    if (DirectDrawObject != nullptr && DirectDrawObject->GetCaps(&caps, nullptr) == DD_OK) {
        // The larger of the two figures counts, so a total reported as smaller than the free
        // amount does no harm.
        unsigned long long const bytes =
            caps.dwVidMemTotal > caps.dwVidMemFree ? caps.dwVidMemTotal : caps.dwVidMemFree;
        vram = Profile_VRAM_Grade(bytes);
        vram_megabytes = static_cast<int>((bytes + 1048575) / 1048576);
    }
    Init_Debug("Profile: VRAM:%d (%dMb)\n", vram, vram_megabytes);
    std::snprintf(ProfileVRAMText, sizeof ProfileVRAMText, "VRAM reported: %d Mb", vram_megabytes);

    // Grade 5 with 0 copies a second is reported when the test cannot run, that is, unless the
    // tile surface is in video memory and the alternate surface is not.
    int blit = 5;
    int blits_per_second = 0;
    if (TileSurface != nullptr && AlternateSurface != nullptr && TileSurface->Is_In_Video_Memory() &&
        !AlternateSurface->Is_In_Video_Memory()) {
        // Both surfaces must contain the copied area, so it is their common part, cut to at most
        // 480 by 400.
        TRect<int> rect = Intersect(TileSurface->Get_Rect(), AlternateSurface->Get_Rect());
        if (rect.Width > 480) rect.Width = 480;
        if (rect.Height > 400) rect.Height = 400;
        auto pair = [&rect] {
            TileSurface->Blit_From(rect, *AlternateSurface, rect, false, true);
            AlternateSurface->Blit_From(rect, *TileSurface, rect, false, true);
        };
        // Four pairs of copies are made before the clock starts and are not counted.
        for (int warm = 0; warm < 4; ++warm) {
            pair();
            Sleep(0);
        }
        DWORD const start = GetTickCount();
        pair();
        int count = 1;
        // Ends after a second or at 5001 pairs, whichever comes first. The unsigned difference
        // stays right when the tick counter wraps.
        while (GetTickCount() - start <= 1000 && count < 5001) {
            pair();
            ++count;
        }
        // 40 pairs give grade 10 and 80 copies. The grade is at least 1, so even a very slow
        // machine does not get 0.
        blit = count / 4 > 1 ? count / 4 : 1;
        blits_per_second = 2 * count;
    }
    Init_Debug("Profile: VRAM speed:%d (%d blits per second)\n", blit, blits_per_second);
    std::snprintf(ProfileBlitText, sizeof ProfileBlitText, "%d blits per second\n", blits_per_second);

    int grade = cpu;
    // The weakest part decides: processor 11, memory 9, video memory 7 and copying 10 give an
    // overall grade of 7.
    for (int part : {ram, vram, blit})
        if (part < grade) grade = part;
    PerformanceProfile = grade;
    Init_Debug("Overall performance profile = %d\n", grade);
    std::snprintf(ProfileText, sizeof ProfileText, "Profile: %d\n", grade);
    return grade;
}

ThemeType Fetch_Main_Menu_Theme() {
    return Theme.From_Name("INTRO");
}

// ---- The start-up sequence, its archive sets, rules, one-time systems and seed ----

PaletteClass OriginalPalette;
PaletteClass HXPalette;
PaletteClass WhitePalette(RGBClass(255, 255, 255));
PaletteClass WaypointPalette;
// A time on the AudioGetTime clock in milliseconds. Draw_Loading_Screen sets it and
// Hold_Loading_Screen waits for it; 0 means there is nothing to wait for.
unsigned long long LoadingScreenHoldUntil = 0;
// No logo movie is known until the executable's name replaces this one.
char LogoMovieName[32] = "LOGO";
TV2_ORIGINAL_GLOBAL(LogoMovieName, sizeof LogoMovieName, 0)

// The scheme code maps its palettes to the game palette.
PaletteClass& Game_Palette() {
    return GamePalette;
}

#if TV2_EDITION_QM
namespace FileSystem {
PaletteClass* GRFXTXT_PAL = nullptr;
ConvertClass* GRFXTXT_Convert = nullptr;
void* GRFXTXT_SHP = nullptr;
} // namespace FileSystem
// The start-up code uses these three names, so it reads the same for both editions although the
// globals behind them differ.
#define END_GAME_PALETTE FileSystem::GRFXTXT_PAL
#define END_GAME_CONVERT FileSystem::GRFXTXT_Convert
#define END_GAME_SHAPE FileSystem::GRFXTXT_SHP
#else
PaletteClass* EndGameGraphicsPalette = nullptr;
ConvertClass* EndGameGraphicsConvert = nullptr;
void* EndGameGraphicsShape = nullptr;
#define END_GAME_PALETTE EndGameGraphicsPalette
#define END_GAME_CONVERT EndGameGraphicsConvert
#define END_GAME_SHAPE EndGameGraphicsShape
#endif

DynamicVectorClass<MixFileClass*> ExpandMix;
MixFileClass* GameMix = nullptr;
MixFileClass* CacheMix = nullptr;
MixFileClass* LocalMix = nullptr;
MixFileClass* VanquelMix = nullptr;
MixFileClass* GenericMix = nullptr;
MixFileClass* IsoGenericMix = nullptr;
MixFileClass* CameoMix = nullptr;
MixFileClass* MapsMix = nullptr;
// Holds the matches of the map pattern after the first one, which goes to a pointer of its own.
DynamicVectorClass<MixFileClass*> MapsMixLocal;
DynamicVectorClass<MixFileClass*> ScenarioMixFiles;
MixFileClass* ScoresMix = nullptr;
MixFileClass* MoviesMix = nullptr;
DynamicVectorClass<MixFileClass*> MoviesMixLocal;
// This and the other theater archives are replaced by Init_Theater when the theater changes.
MixFileClass* TheaterData = nullptr;
MixFileClass* TheaterDat = nullptr;
MixFileClass* IsometricTheaterData = nullptr;
MixFileClass* NeutralMix = nullptr;
MixFileClass* SideCMix = nullptr;
MixFileClass* SideNCMix = nullptr;
#if TV2_EDITION_QM
MixFileClass* GameMixMD = nullptr;
MixFileClass* CacheMixMD = nullptr;
MixFileClass* LocalMixMD = nullptr;
MixFileClass* VanquelMixMD = nullptr;
MixFileClass* GenericMixMD = nullptr;
MixFileClass* IsoGenericMixMD = nullptr;
MixFileClass* CameoMixMD = nullptr;
MixFileClass* MapsMixMD = nullptr;
MixFileClass* MultiMixMD = nullptr;
MixFileClass* TheaterDataMD = nullptr;
MixFileClass* IsometricTheaterDataMD = nullptr;
MixFileClass* NeutralMixMD = nullptr;
MixFileClass* SideCMixMD = nullptr;
HXINIClass INI_UIMD;
#else
MixFileClass* MultiMix = nullptr;
HXINIClass UIINI;
#endif
bool ScoresPresent = false;

VoxelDataStruct DropPodVoxel;
unsigned Seed = 0;
// Stands until the rules are read; Apply_Multiplayer_Defaults then puts the rules' tech level
// here.
int BuildLevel = 10;

namespace {

#if TV2_EDITION_QM
// Joins the name's parts while compiling: stem "UI" with ".INI" gives "UIMD.INI" in this edition
// and "UI.INI" in the other.
#define MD_NAME(stem, extension) stem "MD" extension
HXINIClass& Interface_INI() {
    return INI_UIMD;
}
#else
#define MD_NAME(stem, extension) stem extension
HXINIClass& Interface_INI() {
    return UIINI;
}
#endif

constexpr DWORD SKIPPED_ATTRIBUTES = 0x116; // directories, hidden, system and temporary entries
// The number of shades for the game's drawers. The mouse, the loading picture and the end-of-game
// graphics use a single shade.
constexpr int SHADED = 53;

// The text files of the music, speech and sound definitions.
#if TV2_EDITION_QM
constexpr char const* SOUND_FILE = "SOUNDMD.INI";
constexpr char const* SPEECH_FILE = "EVAMD.INI";
constexpr char const* THEME_FILE = "THEMEMD.INI";
#else
constexpr char const* SOUND_FILE = "SOUND.INI";
constexpr char const* SPEECH_FILE = "VUZ.INI";
constexpr char const* THEME_FILE = "THEME.INI";
#endif

// A null pointer is accepted, as deleting null does nothing. Setting the pointer to null
// afterwards lets the same global be released twice.
template <class T> void Delete_And_Clear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

MixFileClass* New_Mix(char const* name) {
    // A null result means that memory ran out. It does not tell whether the archive's file exists;
    // callers that need to know ask HXFileClass first.
    return new (std::nothrow) MixFileClass(name, &FastKey);
}

// Closes the archive a global holds and opens `name` in its place; false when the object could
// not be made.
bool Replace_Mix(MixFileClass*& global, char const* name) {
    // The old archive is closed before the new one is made, so after a failure the global is null
    // and not the old archive.
    Delete_And_Clear(global);
    global = New_Mix(name);
    return global != nullptr;
}

// A required archive: one already open stays; otherwise it must be available, inside an open
// archive or loose.
bool Open_Required(MixFileClass*& global, char const* name) {
    if (global != nullptr) return true;
    HXFileClass file(name);
    // Unlike Replace_Mix, this looks for the file before making the archive object, so a missing
    // file is noticed.
    if (!file.Is_Available()) return false;
    global = New_Mix(name);
    return global != nullptr;
}

// Opens an archive into a list; one the list cannot take stays open, unlisted.
void Open_Into(DynamicVectorClass<MixFileClass*>& list, char const* name) {
    MixFileClass* mix = New_Mix(name);
    if (mix != nullptr && !list.Add(mix))
        std::fprintf(stderr, "game: archive %s is open but the list cannot take it\n", name);
}

void Release_List(DynamicVectorClass<MixFileClass*>& list) {
    for (int i = list.Count() - 1; i >= 0; --i) delete list[i];
    list.Clear();
}

// Opens every match of the search path's `pattern` (with its folder, where it names one): the
// first into `first`, the rest into `rest`. False when nothing matched.
bool Open_Matches(char const* pattern, MixFileClass*& first, DynamicVectorClass<MixFileClass*>& rest) {
    // Ends just behind the last separator. For "MIXFILES\MOVIES*.MIX" the folder is "MIXFILES\",
    // and a match named MOVIES01.MIX is opened as "MIXFILES\MOVIES01.MIX".
    char const* bare = pattern;
    for (char const* p = pattern; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') bare = p + 1;
    std::string const folder(pattern, size_t(bare - pattern));
    // The same buffer gives the pattern to the finder and receives the name of each match.
    char found[CDFileClass::PATH_BUFFER_SIZE];
    std::snprintf(found, sizeof found, "%s", pattern);
    bool any = false;
    for (bool more = CDFileClass::Find_First_File(found); more; more = CDFileClass::Find_Next_File(found)) {
        // The finder names the match alone: the folder of the pattern is where it lies.
        std::string const name = folder + found;
        // If `first` is already open from an earlier call, all matches go into the list. The flag
        // does the same for the matches after the first one, even when that archive could not be
        // made.
        if (!any && first == nullptr) {
            first = New_Mix(name.c_str());
        } else {
            Open_Into(rest, name.c_str());
        }
        any = true;
    }
    CDFileClass::Find_Close();
    return any;
}

// A palette file's bytes: from the archives' cache (the expansion's whole-file cache, the base's
// cached archive images), else read whole into `held`. The size is the file's.
void const* Palette_Bytes(char const* name, int& size, std::vector<unsigned char>& held) {
    HXFileClass file(name);
    size = 0;
    if (!file.Is_Available()) return nullptr;
    size = file.Size();
    if (size < 0) size = 0;
#if TV2_EDITION_QM
    // A cached pointer belongs to the cache and must not be freed by the caller. Bytes that were
    // read live in `held` and are good only as long as it is.
    if (void const* cached = FileSystem::LoadFile(name, false)) return cached;
#else
    if (void const* cached = MixFileClass::Retrieve(name)) return cached;
#endif
    // Not cached: the base edition keeps only cached archives' images.
    held.assign(size_t(size), 0);
    if (size > 0) {
        int const got = file.Read(held.data(), size);
        // A short or failed read leaves zeros behind the bytes that arrived. The count may be
        // negative after a failure, so the fill then starts at the beginning.
        if (got < size) std::fill(held.begin() + (got > 0 ? got : 0), held.end(), 0);
    }
    // For an empty file this pointer may be null, and Load_Scaled_Palette then treats the file as
    // not available.
    return held.data();
}

// A new drawer from a palette file loaded into a zero-filled work palette.
ConvertClass* Drawer_From_File(char const* name, int shades) {
    PaletteClass work(RGBClass(0, 0, 0));
    Load_Scaled_Palette(name, work);
    // Needs a visible surface, which the callers must check first. The caller owns the drawer.
    return new ConvertClass(work, GamePalette, *VisibleSurface, shades, false);
}

// A whole shape file in memory, checked against its size; the caller owns the block.
void* Load_Checked_Shape(char const* name) {
    HXFileClass file(name);
    if (!file.Is_Available()) return nullptr;
    int const size = file.Size();
    char* block = static_cast<char*>(Load_Alloc_Data(file));
    // Data that fails the check is freed and reported as null, just like a missing file, so the
    // callers have one case to handle.
    if (block != nullptr && !Validate_Shape_Data(block, size_t(size > 0 ? size : 0), name)) {
        std::fprintf(stderr, "game: shape %s skipped\n", name);
        delete[] block;
        block = nullptr;
    }
    return block;
}

void Free_Shape_Block(void*& block) {
    // The block was allocated as an array of char, so it must be deleted as one and not through
    // the void pointer.
    delete[] static_cast<char*>(block);
    block = nullptr;
}

// Reads one of the sound, speech and music definition files into `ini`; false when it is missing
// or does not load.
bool Read_Definitions(char const* name, HXINIClass& ini) {
    Init_Debug("Reading %s\n", name);
    HXFileClass file(name);
    if (!file.Is_Available()) {
        Init_Debug("Failed to find %s!\n", name);
        return false;
    }
    if (ini.Load(file, false, false) == 0) {
        Init_Debug("Failed to load %s!\n", name);
        return false;
    }
    return true;
}

// The width of a text in a font, 0 without one.
int Text_Width(BitFont* font, unsigned short const* text) {
    return font != nullptr && text != nullptr ? font->String_Pixel_Width(text) : 0;
}

// An x_from_right of 0 or more aligns the text to the right: in a width of 800, a text 120 wide
// with distance 10 starts at 670. A negative value takes x as the left edge instead.
void Print_Label(char const* label, BitFont* font, int x_from_right, int x, int y, int width, int height) {
    unsigned short const* text = reinterpret_cast<unsigned short const*>(StringTable::LoadString(label));
    Point2D const point{x_from_right >= 0 ? width - Text_Width(font, text) - x_from_right : x, y};
    TRect<int> const clip{0, 0, width, height};
    Fancy_Text_Print(text, HiddenSurface, &clip, &point, 0xFFFF, 0, 22);
}

void Clear_Score_Table() {
    Session.ScoreCount = 0;
    Session.GamesPlayed = 0;
    Session.CurrentGame = 0;
    for (MPlayerScoreType& score : Session.Scores) {
        score.Name[0] = 0;
        score.Wins = 0;
        for (int g = 0; g < MPlayerScoreType::GROUPS; ++g)
            score.Lost[g] = score.Kills[g] = score.Built[g] = score.Score[g] = -1;
    }
    for (bool& taunts : Session.TauntsAllowed) taunts = true;
}

#if TV2_EDITION_QM
// Registers the animation and building types again and reads them: the animations' art, the
// buildings' rules.
void Read_Art_And_Buildings() {
    Rule->Do_AnimTypes(*RuleINI);
    // The count is asked again on each pass, so a type that joins the list while another is read
    // is read as well.
    for (int i = 0; i < AnimTypes.Count(); ++i) AnimTypes[i]->Read_INI(ArtINI);
    Rule->Do_BuildingTypes(*RuleINI);
    for (int i = 0; i < BuildingTypes.Count(); ++i) BuildingTypes[i]->Read_INI(*RuleINI);
}
#endif

void Play_Startup_Movies() {
#if TV2_EDITION_QM
    Play_Intro_If_First_Run();
#else
    bool const unskippable = !Special.IsSkipIntro;
    if (!Special.IsFirstRun) {
        Init_Debug("Playing startup movie.\n");
        Play_Movie(LogoMovieName, THEME_NONE, true, true, true, false);
    } else {
        Init_Debug("Playing first time intro sequence.\n");
        Play_Movie(LogoMovieName, THEME_NONE, true, true, true, unskippable);
        Play_Movie("A00_F00E", THEME_NONE, false, true, true, unskippable);
    }
    Darken_Surface(nullptr, true);
    Call_Back();
#endif
}

// A theater field's text, read within its width.
template <size_t N> std::string Field(char const (&field)[N]) {
    // A field that fills its whole width has no terminating zero, so the length is limited to the
    // array's size.
    return std::string(field, strnlen(field, N));
}

} // namespace

// Names the folder finder's matches of `pattern` in the current folder, bare, skipping folders
// and hidden, system and temporary entries; `short_names` takes a finder's 8.3 name when it has one.
std::vector<std::string> Find_Current(char const* pattern, bool short_names) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE const handle = FindFirstFileA(pattern, &data);
    if (handle == INVALID_HANDLE_VALUE) return names;
    do {
        // In this kind of loop `continue` goes on to the condition, so the next entry is still
        // fetched after one is skipped.
        if ((data.dwFileAttributes & SKIPPED_ATTRIBUTES) != 0) continue;
        char const* name =
            short_names && data.cAlternateFileName[0] != '\0' ? data.cAlternateFileName : data.cFileName;
        names.emplace_back(name);
    } while (FindNextFileA(handle, &data));
    FindClose(handle);
    return names;
}

void Scale_Palette(void const* data, int size, PaletteClass& palette, char const* name) {
    unsigned char bytes[PaletteClass::PALETTE_SIZE] = {};
    // Null data or a size of 0 or less counts as no bytes, and a longer file is cut at the
    // palette's size.
    int const count = data == nullptr || size <= 0 ? 0 : size < int(sizeof bytes) ? size : int(sizeof bytes);
    if (count > 0) std::memcpy(bytes, data, size_t(count));
    if (count < int(sizeof bytes))
        std::fprintf(stderr, "game: palette %s holds %d bytes; the rest is black\n",
                     name != nullptr ? name : "?", count);
    // The reader gets a full block in every case; bytes the file lacked are 0 from the array's
    // initialisation.
    Read_Palette_File(bytes, sizeof bytes, palette, name);
}

// On false the palette is untouched, so callers that ignore the result go on with the colours they
// had. Init_Theater uses the result to choose a substitute.
bool Load_Scaled_Palette(char const* name, PaletteClass& palette) {
    std::vector<unsigned char> held;
    int size = 0;
    void const* data = Palette_Bytes(name, size, held);
    if (data == nullptr) {
        std::fprintf(stderr, "game: palette %s is not available\n", name);
        return false;
    }
    Scale_Palette(data, size, palette, name);
    return true;
}

void Hold_Loading_Screen() {
    if (RB_Uncapped()) {
        std::fprintf(stderr, "game: the start-up picture's hold is skipped (TV2_NATIVE_UNCAPPED)\n");
        return;
    }
    // In 64 bits: a 32-bit cut of a difference of two 64-bit times could wait for days.
    unsigned long long const now = AudioGetTime();
    if (LoadingScreenHoldUntil > now)
        std::fprintf(stderr, "game: the start-up picture stays %llu ms more\n", LoadingScreenHoldUntil - now);
    for (;;) {
        // The clock is read once per pass, and the test and the subtraction use the same value, so
        // the unsigned remainder cannot fall below zero. Sleeping at most 10 ms at a time keeps
        // the end of the wait close to the mark.
        unsigned long long const time = AudioGetTime();
        if (time >= LoadingScreenHoldUntil) return;
        unsigned long long const left = LoadingScreenHoldUntil - time;
        Sleep(DWORD(left < 10 ? left : 10));
    }
}

// ---- Archive sets ----

bool Init_Bootstrap_Mixfiles() {
    // Counts down from 99, so the archive with the highest number is first in the list. Gaps in
    // the numbering are skipped. RawFileClass is asked here, before the main archives are open.
    for (int n = 99; n >= 0; --n) {
        char name[32];
        std::snprintf(name, sizeof name, MD_NAME("EXPAND", "%02d.MIX"), n);
        RawFileClass loose(name);
        if (loose.Is_Available()) Open_Into(ExpandMix, name);
    }
#if TV2_EDITION_QM
    struct Row {
        MixFileClass** global;
        char const* name;
        bool cache;
    } const rows[] = {
        {&GameMixMD, "TV2MD.MIX", false},    {&GameMix, "TV2.MIX", false},
        {&CacheMixMD, "CACHEMD.MIX", true},  {&CacheMix, "CACHE.MIX", true},
        {&LocalMixMD, "LOCALMD.MIX", false}, {&LocalMix, "LOCAL.MIX", false},
    };
    for (Row const& row : rows) {
        // The rows are opened in their order, the expansion's archive before the base game's one
        // of the same name. One that cannot be made ends the start-up.
        if (!Replace_Mix(*row.global, row.name)) return false;
        if (row.cache) (*row.global)->Cache();
    }
#else
    if (!Replace_Mix(GameMix, "TV2.MIX")) return false;
    if (!Replace_Mix(CacheMix, "CACHE.MIX")) return false;
    // Caching is required here: in this edition Palette_Bytes gets a file's image only from an
    // archive that is held in memory.
    if (!MixFileClass::Cache("CACHE.MIX")) return false;
    if (!Replace_Mix(LocalMix, "LOCAL.MIX")) return false;
#endif
    return true;
}

bool Init_Expansion_Files() {
    for (char const* pattern : {"ECACHE*.MIX", "ELOCAL*.MIX"}) {
        for (std::string const& name : Find_Current(pattern, false)) {
            Open_Into(ExpandMix, name.c_str());
#if !TV2_EDITION_QM
            // The second letter tells the two patterns apart: C stands in ECACHE, L in ELOCAL. The
            // last entry of the list is the archive just opened.
            if (pattern[1] == 'C' && ExpandMix.Count() > 0) ExpandMix[ExpandMix.Count() - 1]->Cache();
#endif
        }
    }
    return true;
}

bool Init_Secondary_Mixfiles() {
#if TV2_EDITION_QM
    // Archives opened with Open_Required are kept if they are already open, while those that go
    // through Replace_Mix are closed and opened again.
    if (!Open_Required(VanquelMixMD, "VANQMD.MIX")) return false;
    struct Row {
        MixFileClass** global;
        char const* name;
        bool cache;
    } const generics[] = {{&GenericMixMD, "GENERMD.MIX", true},
                          {&GenericMix, "GENERIC.MIX", true},
                          {&IsoGenericMixMD, "ISOGENMD.MIX", false},
                          {&IsoGenericMix, "ISOGEN.MIX", false}};
    for (Row const& row : generics) {
        if (!Replace_Mix(*row.global, row.name)) return false;
        if (row.cache) (*row.global)->Cache();
    }
    if (!Open_Required(VanquelMix, "VANQUEL.MIX")) return false;
    if (!Open_Required(CameoMixMD, "CAMEOMD.MIX")) return false;
    if (!Open_Required(CameoMix, "CAMEO.MIX")) return false;
    if (!Open_Matches("MAPSMD*.MIX", MapsMixMD, MapsMixLocal))
        Open_Matches("MAPS*.MIX", MapsMix, MapsMixLocal);
    if (MapsMixMD == nullptr) return false;
    if (!Open_Required(MultiMixMD, "MULTIMD.MIX")) return false;
    // The music archive is optional. If neither file is found, ScoresMix keeps its value and the
    // start-up goes on.
    if (HXFileClass("THEMEMD.MIX").Is_Available()) {
        Init_Debug("     Initializing ThemesMD.MIX\n");
        Replace_Mix(ScoresMix, "THEMEMD.MIX");
    } else if (HXFileClass("THEME.MIX").Is_Available()) {
        Init_Debug("     Initializing Themes.MIX\n");
        Replace_Mix(ScoresMix, "THEME.MIX");
    }
    ScoresPresent = true;
    // Comes after the music archive was opened, so that the scan can find the music in it.
    // Init_Game scans again once the list of themes has been read.
    Theme.Scan();
    struct Choice {
        char const* loose;
        char const* pattern;
    } const choices[] = {
        {"MOVIES01.MIX", "MOVIES*.MIX"}, {"MIXFILES\\MOVIES01.MIX", "MIXFILES\\MOVIES*.MIX"},
        {"MOVMD01.MIX", "MOVMD*.MIX"},   {"MIXFILES\\MOVMD01.MIX", "MIXFILES\\MOVMD*.MIX"},
        {"MOVMD03.MIX", "MOVMD*.MIX"},   {"MIXFILES\\MOVMD03.MIX", "MIXFILES\\MOVMD*.MIX"},
    };
    char const* pattern = "MOVMD*.MIX";
    // The search does not stop at a hit, so the last row that is found wins: an expansion movie
    // archive in MIXFILES is preferred to a base game one lying loose.
    for (Choice const& choice : choices)
        if (RawFileClass(choice.loose).Is_Available()) pattern = choice.pattern;
    if (!Open_Matches(pattern, MoviesMix, MoviesMixLocal))
        Open_Matches("MOVIES*.MIX", MoviesMix, MoviesMixLocal);
#else
    if (!Open_Required(VanquelMix, "VANQUEL.MIX")) return false;
    if (!Open_Required(CameoMix, "CAMEO.MIX")) return false;
    Open_Matches("MAPS*.MIX", MapsMix, MapsMixLocal);
    if (MapsMix == nullptr) return false;
    if (!Open_Required(MultiMix, "MULTI.MIX")) return false;
    if (HXFileClass("THEME.MIX").Is_Available()) {
        Init_Debug("     Initializing Themes.MIX\n");
        Replace_Mix(ScoresMix, "THEME.MIX");
    }
    ScoresPresent = true;
    Theme.Scan();
    char const* pattern = "u:\\mixfiles\\MOVIES*.MIX";
    // The later test wins, so an archive in the MIXFILES folder is preferred to one in the current
    // folder.
    if (RawFileClass("MOVIES01.MIX").Is_Available()) pattern = "MOVIES*.MIX";
    if (RawFileClass("MIXFILES\\MOVIES01.MIX").Is_Available()) pattern = "MIXFILES\\MOVIES*.MIX";
    Open_Matches(pattern, MoviesMix, MoviesMixLocal);
#endif
    // A movie archive is required: without one the start-up fails here.
    return MoviesMix != nullptr;
}

// Brings in the archives, palettes and colour schemes of a theater, reporting progress on the way.
// The order matters: the palettes are files of the archives opened here, and the schemes are
// rebuilt from the palettes. A number outside the table is replaced by the first theater.
void Init_Theater(TheaterType theater) {
    if (theater < 0 || theater >= THEATER_COUNT) {
        std::fprintf(stderr, "game: theater %d is not in the table; the first one is taken\n", int(theater));
        theater = THEATER_FIRST;
    }
    TheaterDataType const& row = Theaters[theater];
    std::string const root = Field(row.Root);
    std::string const iso = Field(row.IsoRoot);
    std::string const extension = Field(row.Extension);
    std::string const root_mix = root + ".MIX";
    std::string const iso_mix = iso + ".MIX";
    std::string const data_mix = extension + ".MIX";
#if TV2_EDITION_QM
    std::string const iso_md_mix = Field(row.IsoMDRoot) + "MD.MIX";
    std::string const root_md_mix = root + "MD.MIX";
#endif
    Init_Debug("Init theater %s\n", Field(row.Name).c_str());

    if (Scen != nullptr) Scen->Theater = theater;
    Session.Update_Progress(8);
#if !TV2_EDITION_QM
    // Opens the generic archive again when a theater other than 1 follows theater 1 or is the
    // first one loaded. This must come before the early return below.
    if (theater != 1 && (LastTheater == 1 || LastTheater == THEATER_NONE)) {
        if (Replace_Mix(GenericMix, "GENERIC.MIX")) GenericMix->Cache();
    }
#endif
    // For the same theater as last time the archives, palettes and schemes still stand, so just
    // the scenario's field and the progress were set. LastTheater is not assigned in this
    // function.
    if (theater == LastTheater) return;

#if TV2_EDITION_QM
    // This archive is used for theater 1 alone; a change to another theater closes it and leaves
    // the pointer null.
    Delete_And_Clear(TheaterDataMD);
    if (theater == 1) {
        TheaterDataMD = New_Mix(root_md_mix.c_str());
        if (TheaterDataMD != nullptr) TheaterDataMD->Cache();
    }
#endif
    for (MixFileClass** global : {&TheaterData, &TheaterDat}) {
        // The address of the global picks the file name: TheaterData takes the root's archive and
        // TheaterDat the one named after the extension.
        if (Replace_Mix(*global, global == &TheaterData ? root_mix.c_str() : data_mix.c_str()))
            (*global)->Cache();
    }
    Session.Update_Progress(6);
#if TV2_EDITION_QM
    Replace_Mix(IsometricTheaterDataMD, iso_md_mix.c_str());
    Replace_Mix(IsometricTheaterData, iso_mix.c_str());
#else
    Replace_Mix(IsometricTheaterData, iso_mix.c_str());
    Replace_Mix(IsoGenericMix, "ISOGEN.MIX");
#endif
    Session.Update_Progress(12);

    std::string const palette = root + ".PAL";
    if (!Load_Scaled_Palette(palette.c_str(), GamePalette)) {
        // Without the palette file a made-up ramp keeps the game visible. Entry 64 gets red 64,
        // green 191 and blue 0, because 4 * 64 = 256 wraps in a byte.
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            GamePalette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                      static_cast<unsigned char>(4 * i));
    }
    OriginalPalette = GamePalette;
    std::string const unit_palette = "UNIT" + extension + ".PAL";
    PaletteClass unit;
    bool const unit_found = Load_Scaled_Palette(unit_palette.c_str(), unit);
    Call_Back();
    // If the unit palette is missing, SchemePalette keeps the colours it had, and the schemes
    // below are built from those.
    if (unit_found) SchemePalette = unit;

    int const count = ColorSchemes.Count();
    // Spreads the progress from 12 to 25 over the schemes. With 26 schemes the step is 2 and
    // scheme 10 reports 12 + 5 = 17. With fewer than 13 the step is 0, and the test below avoids
    // the division by zero.
    int const step = count / 13;
    int reported = 12;
    for (int i = 0; i < count; ++i) {
        ColorSchemes[i]->Build_Light_Converters(SchemePalette, GamePalette, 1000, 1000, 1000);
        int progress = 12 + (step != 0 ? i / step : 0);
        // The division rounds down, so the sum can pass 25: with 25 schemes the step is 1 and
        // scheme 24 would report 36.
        if (progress > 25) progress = 25;
        if (progress != reported) {
            Session.Update_Progress(progress);
            reported = progress;
        }
        Call_Back();
    }
    Set_Scheme_Table_Theater(theater);
    TechnoTypeClass::Load_Techno_Palettes();
    Session.Update_Progress(25);
}

// Returns true even when nothing was open. Load_Neutral_Mix calls it first, and Free_Archive_Sets
// calls it at the end of the game's use of the archives.
bool Release_Neutral_Mix() {
#if TV2_EDITION_QM
    MixFileClass** const globals[] = {&NeutralMix, &NeutralMixMD};
#else
    MixFileClass** const globals[] = {&NeutralMix};
#endif
    for (MixFileClass** global : globals) {
        if (*global == nullptr) continue;
        Init_Debug("     Releasing %s\n", (*global)->Archive_Name());
        Delete_And_Clear(*global);
    }
    return true;
}

bool Load_Neutral_Mix() {
    // The old archives go first, so after a failure the earlier neutral archives are not left
    // open.
    Release_Neutral_Mix();
#if TV2_EDITION_QM
    NeutralMixMD = New_Mix("NTRLMD.MIX");
    if (NeutralMixMD == nullptr) return false;
#endif
    NeutralMix = New_Mix("NEUTRAL.MIX");
    return NeutralMix != nullptr;
}

// Exchanges the archives of the player's side and then reloads what was drawn from them. On false
// the old side's archives are already closed, and the steps after the failure, among them the
// map's preparation for the house, have not run.
bool Prep_For_Side(int side) {
#if TV2_EDITION_QM
    Set_EVA_Index(side);
    // Side 2 shares the archives of side 1, so it opens SIDEC02. The voice index is set before
    // this line because it needs the original number; the tooltip colour further down gets the
    // changed one.
    if (side == 2) side = 1;
    MixFileClass** const released[] = {&SideCMix, &SideCMixMD, &SideNCMix};
#else
    MixFileClass** const released[] = {&SideCMix, &SideNCMix};
#endif
    Init_Debug("Preparing Mixfiles for Side %02d.\n", side);
    for (MixFileClass** global : released) {
        if (*global == nullptr) continue;
        Init_Debug("     Releasing %s\n", (*global)->Archive_Name());
        Delete_And_Clear(*global);
    }
#if !TV2_EDITION_QM
    Speech_Set_Side(side);
#endif
    // Archive numbers start at 1: side 0 opens "SIDEC01.MIX".
    int const n = side + 1;
    char name[32];
    // The name buffer is captured by reference, so it must be filled before each call. When the
    // file is not available the global stays null from the release above.
    auto open_if_available = [&name](MixFileClass*& global) {
        Init_Debug("     Initilizing %s\n", name);
        if (HXFileClass(name).Is_Available()) global = New_Mix(name);
    };
#if TV2_EDITION_QM
    std::snprintf(name, sizeof name, "SIDEC%02dMD.MIX", n);
    open_if_available(SideCMixMD);
    if (SideCMixMD != nullptr) SideCMixMD->Cache();
#endif
    std::snprintf(name, sizeof name, "SIDEC%02d.MIX", n);
    open_if_available(SideCMix);
    // The plain SIDEC archive is the required one. The others opened here may be missing without a
    // failure.
    if (SideCMix == nullptr) {
        Init_Debug("     FAILED!\n");
        return false;
    }
    SideCMix->Cache();
    std::snprintf(name, sizeof name, "SIDENC%02d.MIX", n);
    open_if_available(SideNCMix);

    // The sidebar's pictures point into the side archive's image, which was freed above, so they
    // are fetched again as soon as the new archive is open.
    Reload_Sidebar_Art();
    Select_Tooltip_Color(side);
    HXFileClass file(MD_NAME("UI", ".INI"));
    HXINIClass& ini = Interface_INI();
    bool const loaded = ini.Load(file, false, false) != 0;
    if (!loaded) {
        Init_Debug("Failed to load " MD_NAME("UI", ".INI") "!\n");
        return false;
    }
    // The flag is true for network games, that is, for any session that is neither a campaign
    // mission nor a skirmish.
    if (Rule != nullptr)
        Rule->Read_AdvancedCommandBar(ini, Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH);
    Map.Init_For_House();
    return true;
}

// Closes all archive sets. Null pointers and empty lists are accepted, so a partly finished
// start-up can be undone as well. The pointers are null afterwards, which makes Open_Required open
// its archives again the next time.
void Free_Archive_Sets() {
    Release_Neutral_Mix();
#if TV2_EDITION_QM
    MixFileClass** const globals[] = {&SideNCMix,
                                      &SideCMix,
                                      &SideCMixMD,
                                      &IsometricTheaterData,
                                      &IsometricTheaterDataMD,
                                      &TheaterDat,
                                      &TheaterData,
                                      &TheaterDataMD,
                                      &ScoresMix,
                                      &MultiMixMD,
                                      &CameoMix,
                                      &CameoMixMD,
                                      &VanquelMix,
                                      &IsoGenericMix,
                                      &IsoGenericMixMD,
                                      &GenericMix,
                                      &GenericMixMD,
                                      &VanquelMixMD,
                                      &LocalMix,
                                      &LocalMixMD,
                                      &CacheMix,
                                      &CacheMixMD,
                                      &GameMix,
                                      &GameMixMD};
    MixFileClass** const lists_first[] = {&MoviesMix, &MapsMix, &MapsMixMD};
#else
    MixFileClass** const globals[] = {&SideNCMix,  &SideCMix,    &IsometricTheaterData, &IsoGenericMix,
                                      &TheaterDat, &TheaterData, &GenericMix,           &ScoresMix,
                                      &MultiMix,   &CameoMix,    &VanquelMix,           &LocalMix,
                                      &CacheMix,   &GameMix};
    MixFileClass** const lists_first[] = {&MoviesMix, &MapsMix};
#endif
    // The interface's pictures point into the side archive's image.
    Free_Sidebar_Shapes();
    Release_List(MoviesMixLocal);
    Release_List(MapsMixLocal);
    Release_List(ScenarioMixFiles);
    for (MixFileClass** global : lists_first) Delete_And_Clear(*global);
    for (MixFileClass** global : globals) Delete_And_Clear(*global);
    // The expansion archives were opened first and are closed last.
    Release_List(ExpandMix);
    ScoresPresent = false;
}

// ---- Rules, one-time systems and the seed ----

bool Init_One_Time_Systems() {
#if TV2_EDITION_QM
    Call_Back();
#endif
    Map.One_Time();
    Session.One_Time();
    ObjectTypeClass::One_Time();
    UnitTypeClass::One_Time();
    AircraftTypeClass::One_Time();
    SpotLightClass::One_Time();
    IonBlastClass::One_Time();

    DropPodVoxel.Clear();
    HXFileClass voxels("DPOD.VXL");
    DropPodVoxel.VoxelLibrary = new (std::nothrow) VoxelLibrary(voxels, 0);
    // Only a lack of memory fails here. A file that is missing or damaged is reported through
    // LoadFailed below, and the start-up goes on.
    if (DropPodVoxel.VoxelLibrary == nullptr) {
        Init_Debug("Failed to create VoxLib!\n");
        return false;
    }
    if (DropPodVoxel.VoxelLibrary->LoadFailed)
        std::fprintf(stderr, "game: the drop pod's DPOD.VXL did not load\n");
    HXFileClass motion("DPOD.HVA");
    DropPodVoxel.MotionLibrary = new (std::nothrow) MotionLibrary(motion);
    if (DropPodVoxel.MotionLibrary == nullptr) {
        Init_Debug("Failed to create MotLib!\n");
        return false;
    }
    if (DropPodVoxel.MotionLibrary->LoadFailed)
        std::fprintf(stderr, "game: the drop pod's DPOD.HVA did not load\n");
    return true;
}

bool Init_Bulk_Data() {
#if TV2_EDITION_QM
    // The archives were opened by Init_Secondary_Mixfiles, which must have run. One that is not
    // open or cannot be held in memory fails the start-up before the one-time systems are set up.
    for (MixFileClass* mix : {VanquelMixMD, VanquelMix, CameoMixMD, CameoMix}) {
        if (mix == nullptr || !mix->Cache()) return false;
    }
    Call_Back();
    return Init_One_Time_Systems();
#else
    for (MixFileClass* mix : {VanquelMix, CameoMix}) {
        if (mix == nullptr || !mix->Cache()) return false;
    }
    Call_Back();
    Call_Back();
    return Init_One_Time_Systems();
#endif
}

// Turns the dialog's answer into a list entry. With three candidates, row 5 prints a message and
// takes entry 0; row -1 takes entry 0 without a message. An empty list gives null. The result
// still belongs to the list.
HXINIClass* Rules_Choice(DynamicVectorClass<HXINIClass*> const& candidates, long long row) {
    if (candidates.Count() == 0) return nullptr;
    if (row < 0 || row >= candidates.Count()) {
        if (row != -1)
            std::fprintf(stderr, "game: rules choice %lld is not in the list; the first is taken\n", row);
        row = 0;
    }
    return candidates[int(row)];
}

// Copies the rules' multiplayer values into the session's options, so Rule must have read them
// before. BuildLevel is a global of its own and not part of those options.
void Apply_Multiplayer_Defaults() {
    GameOptionsType& options = Session.Options;
    options.Credits = Rule->Money;
    BuildLevel = Rule->TechLevel;
    options.GameSpeed = Rule->GameSpeed;
    options.UnitCount = Rule->UnitCount;
    options.AIPlayers = Rule->AIPlayers;
    options.AIDifficulty = Rule->AIDifficulty;
    options.Bases = Rule->Bases;
    options.BridgeDestruction = Rule->BridgeDestruction;
    options.Crates = Rule->Crates;
    options.ShortGame = Rule->ShortGame;
    options.SuperWeapons = Rule->SuperWeaponsAllowed;
    options.BuildOffAlly = Rule->BuildOffAlly;
    options.MultiEngineer = Rule->MultiEngineer;
    options.AlliesAllowed = Rule->AlliesAllowed;
    options.HarvesterTruce = Rule->HarvesterTruce;
    options.CaptureTheFlag = Rule->CaptureTheFlag;
    options.FogOfWar = Rule->FogOfWar;
    options.MCVRedeploys = Rule->MCVRedeploys;
}

// Collects the rules files, lets the user choose when there are several, and reads the chosen one
// into Rule. The candidates are owned here until one is handed to RuleINI; every way out after the
// list is filled must destroy the others.
bool Init_Rules() {
#if TV2_EDITION_QM
    static char const PATTERN[] = "RULEMD*.INI";
    static char const DEFAULT_RULES[] = "RULESMD.INI";
    static char const ART[] = "ARTMD.INI";
    static char const AI_FILE[] = "AIMD.INI";
#else
    static char const PATTERN[] = "RULE*.INI";
    static char const DEFAULT_RULES[] = "RULES.INI";
    static char const ART[] = "ART.INI";
    static char const AI_FILE[] = "AI.INI";
#endif
    DynamicVectorClass<HXINIClass*> candidates;
    auto load = [](char const* name) {
        HXINIClass* ini = new HXINIClass;
        HXFileClass file(name);
        // The result is not looked at: a file that does not load still becomes a candidate, with
        // an empty set of entries.
        ini->Load(file, false, false);
        return ini;
    };
    // Deletes all candidates but the one to keep, then empties the list. Null keeps none.
    auto destroy_others = [&candidates](HXINIClass const* kept) {
        for (int i = 0; i < candidates.Count(); ++i)
            if (candidates[i] != kept) delete candidates[i];
        candidates.Clear();
    };

    bool default_found = false;
    for (std::string const& name : Find_Current(PATTERN, true)) {
        HXINIClass* ini = load(name.c_str());
        if (strcasecmp(name.c_str(), DEFAULT_RULES) == 0) {
            // The default rules go to the head of the list, because row 0 is taken when there is
            // no choice to make.
            candidates.Add_Head(ini);
            default_found = true;
        } else {
            candidates.Add(ini);
        }
    }
    // The search above looks in the current folder alone. The default file may also lie in an open
    // archive, where HXFileClass finds it.
    if (!default_found) candidates.Add_Head(load(DEFAULT_RULES));
    if (candidates.Count() == 0) return false;

    HXFileClass art(ART);
    if (ArtINI.Load(art, false, false) == 0) {
        Init_Debug("Failed to load %s!\n", ART);
        destroy_others(nullptr);
        return false;
    }

    long long row = 0;
    // With a single candidate there is no dialog and row stays 0.
    if (candidates.Count() > 1)
        row = DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(147), MainWindow, Rules_Choice_Dialog_Proc,
                              reinterpret_cast<LPARAM>(&candidates));
    HXINIClass* const chosen = Rules_Choice(candidates, row);
    // Frees the rules of an earlier start-up before the pointer is replaced.
    if (RuleINI != chosen) delete RuleINI;
    RuleINI = chosen;

    Rule->Color_Schemes(*RuleINI);
#if TV2_EDITION_QM
    Rule->Read_ColorAdd(*RuleINI);
#endif
    Rule->Do_Movies(ArtINI);
    Rule->Audio_Visual_Rules(*RuleINI);
    Rule->MPlayer(*RuleINI);
    // Placed right after the multiplayer section was read, whose values it copies.
    Apply_Multiplayer_Defaults();

    HXFileClass language("LANGRULE.INI");
    if (language.Is_Available()) {
        HXINIClass language_ini;
        if (language_ini.Load(language, true, false) >= 2) {
            // The other candidates are not kept even so.
            destroy_others(RuleINI);
            return false;
        }
        // Read on top of the chosen rules, so it must come after them.
        Rule->Addition(language_ini);
    }
    destroy_others(RuleINI);

    HXFileClass ai(AI_FILE);
    AIINI.Load(ai, true, false);
    return true;
}

// Chooses the seed and starts both generators from it. A fresh local game takes CustomSeed or the
// tick count. A network game, a restored one and a replay keep the Seed that was set before, since
// all sides must draw the same numbers; an input recording may take CustomSeed instead.
void Init_Random() {
    Init_Debug("Init random number\n");
    bool const replayed = Session.Restoring || (Game::RecordingFlag & 2) != 0 || Get_Input_Record_Mode() != 0;
    bool const network = Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
    if (!replayed && !network) {
        SYSTEMTIME time{};
        GetSystemTime(&time);
        CryptRandom.Seed_Byte(static_cast<char>(time.wMilliseconds & 0xFF));
        // The shifts pass the five low bits of the seconds, and below those of the minutes, to the
        // generator one at a time.
        for (int shift = 0; shift < 5; ++shift) CryptRandom.Seed_Bit(time.wSecond >> shift);
        for (int shift = 0; shift < 5; ++shift) CryptRandom.Seed_Bit(time.wMinute >> shift);
        for (WORD field : {time.wHour, time.wDay, time.wDayOfWeek, time.wMonth, time.wYear})
            CryptRandom.Seed_Bit(field);
        // 0 means that no seed was given, so 0 itself cannot be asked for.
        if (CustomSeed != 0) {
            Seed = CustomSeed;
        } else {
            CryptRandom.Get(&Seed, sizeof Seed);
            Seed = GetTickCount();
        }
    }
    // An input recording and its replay keep the fixed seed they share; the harness's seed, when
    // given, is that seed for both.
    if (replayed && !network && Get_Input_Record_Mode() != 0 && !Session.Restoring &&
        (Game::RecordingFlag & 2) == 0 && CustomSeed != 0)
        Seed = CustomSeed;
    Init_Debug("Seed is %08x\n", Seed);
    // The scenario's generator and the separate one for uncritical draws begin with the same seed
    // but then advance on their own.
    if (Scen != nullptr) Scen->RandomNumber = Random2Class(Seed);
    NonCriticalRandomNumber = Random2Class(Seed);
    // Points into the scenario object, so it must be set anew when Scen is replaced.
    CountedGenerator = Scen != nullptr ? &Scen->RandomNumber : nullptr;
    CountedDraws = 0;
}

// Deletes the drawers and graphics that Init_Game builds, leaving the pointers null. Init_Game
// calls it itself before building them, so on the first start-up it meets null pointers.
void Free_Startup_Data() {
    for (ConvertClass** drawer : {&TerrainDrawer, &AnimDrawer, &NormalDrawer, &VoxelDrawer, &CameoDrawer,
                                  &MouseDrawer, &END_GAME_CONVERT})
        Delete_And_Clear(*drawer);
    // The resource's drawer is the voxels' one, already gone.
    VerditeDrawer = nullptr;
    Delete_And_Clear(END_GAME_PALETTE);
    Free_Shape_Block(END_GAME_SHAPE);
    DropPodVoxel.Clear();
}

// ---- The start-up sequence ----

void Draw_Loading_Screen() {
#if TV2_EDITION_QM
    static char const PALETTE[] = "GLSMD.PAL";
    // A screen exactly 640 wide gets the small picture, any other width the large one.
    char const* const picture_name = VideoModeWidth == 640 ? "GLSSMD.SHP" : "GLSLMD.SHP";
#else
    static char const PALETTE[] = "GLS.PAL";
    char const* const picture_name = VideoModeWidth == 640 ? "GLSS.SHP" : "GLSL.SHP";
#endif
    ConvertClass* drawer = nullptr;
    ShapeSet const* picture = nullptr;
    // Set in the edition that reads the picture into its own block, which is freed at the end. In
    // the other edition the picture belongs to the file cache and must not be freed here.
    [[maybe_unused]] void* owned_picture = nullptr;
    if (HXFileClass(PALETTE).Is_Available() && VisibleSurface != nullptr) {
        PaletteClass palette(RGBClass(0, 0, 0));
        Load_Scaled_Palette(PALETTE, palette);
        drawer = new ConvertClass(palette, GamePalette, *VisibleSurface, 1, false);
#if TV2_EDITION_QM
        picture = static_cast<ShapeSet const*>(FileSystem::LoadFile(picture_name, false));
#else
        owned_picture = Load_Checked_Shape(picture_name);
        picture = static_cast<ShapeSet const*>(owned_picture);
#endif
    }

    // Stays zero without a main window; the width and height below are then 0.
    RECT client{};
    if (MainWindow != nullptr) GetClientRect(MainWindow, &client);
    int const width = client.right - client.left;
    int const height = client.bottom - client.top;
    if (HiddenSurface != nullptr) {
        if (picture != nullptr && drawer != nullptr) {
            // Centres the picture: one 640 wide in a window of 800 starts at 80. A picture larger
            // than the window gets a negative start and is clipped by the surface's rectangle.
            Point2D const at{(width - picture->Width) / 2, (height - picture->Height) / 2};
            Draw_Shape(*HiddenSurface, *drawer, picture, 0, at, HiddenSurface->Get_Rect(), SHAPE_FLAG_NORMAL);
        }
        BitFont* const font = Font_From_TPF(22);
        int const line = font != nullptr ? font->Get_Line_Height() : 0;
#if TV2_EDITION_QM
        // The second line stands one line height and 3 pixels below the first. In a window 600
        // high with a font of 16 they start at 560 and 579.
        Print_Label("TXT_COPYRIGHT", font, 10, 0, height - 40, width, height);
        Print_Label("GUI:BKBrand", font, 10, 0, height - 40 + line + 3, width, height);
        Print_Label("GUI:LoadingEx", font, -1, 10, 10, width, height);
        Print_Label("GUI:TradeMarkTop", font, -1, 10, height - 40, width, height);
        Print_Label("GUI:TradeMarkBottom", font, -1, 10, height - 40 + line + 3, width, height);
#else
        Print_Label("TXT_COPYRIGHT", font, 50, 0, height - 60, width, height);
        Print_Label("GUI:BKBrand", font, 50, 0, height - 60 + line + 3, width, height);
        Print_Label("GUI:LoadingEx", font, -1, 10, 10, width, height);
#endif
        Update_Visible_Surface(true, HiddenSurface, nullptr);
        // The host may keep a frame that closely follows the last one until the next pause, and the
        // steps after this one do not pause: a yield shows the picture while they run.
        Sleep(0);
    }
    // The time runs from here even when no picture was drawn.
    LoadingScreenHoldUntil = AudioGetTime() + LOADING_SCREEN_HOLD_MS;
    delete drawer;
#if !TV2_EDITION_QM
    Free_Shape_Block(owned_picture);
#endif
}

// Runs the whole start-up and returns 0, or -1 at the first required step that fails. What was
// made before the failure stays in its globals. It can run again in the same process: the steps
// release or reuse what an earlier run left. Both parameters are unused.
int Init_Game(int, char**) {
    Init_Debug("Init Game\n");
    delete Scen;
    Scen = new (std::nothrow) ScenarioClass;
    if (Scen == nullptr) {
        Init_Debug("Failed to instantiate Scenario!\n");
        return -1;
    }
    delete Rule;
    Rule = new (std::nothrow) RulesClass;
    if (Rule == nullptr) {
        Init_Debug("Failed to instantiate Rules!\n");
        return -1;
    }

    Init_Debug("Bootstrap.....");
    if (!HicolorFlag) Set_Palette(BlackPalette, 0, nullptr);
    // Waits until the window has the focus. Messages must be handled meanwhile, because the change
    // of focus arrives as one; the short sleep keeps the loop from using the whole processor.
    while (!GameInFocus) {
        if (Keyboard != nullptr)
            Keyboard->Check();
        else
            Windows_Message_Handler();
        if (!GameInFocus) Sleep(1);
    }
    SurfacesRestored = false;
    if (MonoClass* page = MonoClass::Get_Page(4)) page->Clear();

    if (!Init_Bootstrap_Mixfiles()) {
        Init_Debug("Failed to initialize bootstrap mixfiles!\n");
#if TV2_EDITION_QM
        Init_Debug(" ..Failed to bootstrap!\n");
#endif
        return -1;
    }

    delete BitText::Instance;
    BitText::Instance = new BitText;
    // Needs the bootstrap archives, which were opened just before.
    Load_All_Art();
    Audio_Init(AudioAllowed);
    if (Keyboard != nullptr) Keyboard->Clear();
#if !TV2_EDITION_QM
    Draw_Loading_Screen();
#endif

    // The game palette must be loaded before the drawers below, which are all built against it.
    Load_Scaled_Palette("UNITSNO.PAL", SchemePalette);
    Load_Scaled_Palette("TEMPERAT.PAL", GamePalette);
    OriginalPalette = GamePalette;
    HXPalette = GamePalette;
    // Index 0 takes the black palette's colour; the other entries stay white.
    WhitePalette[0] = BlackPalette[0];
    Load_Scaled_Palette("WAYPOINT.PAL", WaypointPalette);

    HXFileClass vpl("voxels.vpl");
    if (VoxelDrawSystem::Load_VPL_File(vpl) != 0) std::fprintf(stderr, "game: voxels.vpl did not load\n");
    VoxelPalette = PaletteClass(reinterpret_cast<unsigned char const*>(VoxelRGBColors));
    UseVoxelCache = true;
    VoxelCameraAngle = DefaultCameraAngle;
    VoxelCameraMatrix.Make_Identity();
    Set_Voxel_Light_Angle(DefaultLightAngle);
    VoxelDrawSystem::EnableLighting = 1;
    VoxelDrawSystem::EnableZBuffer = 0;
    Init_Voxel_Matrices();

    // A second start-up in one run builds its drawers afresh.
    Free_Startup_Data();
    if (VisibleSurface != nullptr) {
        TerrainDrawer = new ConvertClass(GamePalette, GamePalette, *VisibleSurface, SHADED, false);
        AnimDrawer = Drawer_From_File("ANIM.PAL", SHADED);
        NormalDrawer = Drawer_From_File("PALETTE.PAL", SHADED);
        VoxelDrawer = Drawer_From_File("UNITSNO.PAL", SHADED);
        CameoDrawer = Drawer_From_File("CAMEO.PAL", SHADED);
        MouseDrawer = Drawer_From_File("MOUSEPAL.PAL", 1);
        // A second name for the voxels' drawer, not a drawer of its own, so it must not be deleted
        // separately.
        VerditeDrawer = VoxelDrawer;
    }

    // These graphics are optional. Without the files the pointers stay null from
    // Free_Startup_Data.
    if (HXFileClass("GRFXTXT.PAL").Is_Available()) {
        END_GAME_PALETTE = new PaletteClass(RGBClass(0, 0, 0));
        Load_Scaled_Palette("GRFXTXT.PAL", *END_GAME_PALETTE);
        if (VisibleSurface != nullptr)
            END_GAME_CONVERT = new ConvertClass(*END_GAME_PALETTE, GamePalette, *VisibleSurface, 1, false);
    }
    if (HXFileClass("GRFXTXT.SHP").Is_Available()) END_GAME_SHAPE = Load_Checked_Shape("GRFXTXT.SHP");

    // These archives open after the palettes and drawers were made, so the files read so far came
    // from the bootstrap set or from the folder.
    Init_Expansion_Files();
#if TV2_EDITION_QM
    Init_Debug(" ...OK\n");
#endif

    Init_Debug("Init Mouse\n");
    if (MouseShapesAllocated) Free_Mouse_Shapes();
#if TV2_EDITION_QM
    static char const MOUSE_FILE[] = "MOUSE.SHA";
    // The flag tells whether the block was allocated for us or belongs to the file system's cache;
    // it decides whether the block is freed.
    MouseShapes = const_cast<void*>(FileSystem_LoadWholeFileEx(MOUSE_FILE, &MouseShapesAllocated));
#else
    static char const MOUSE_FILE[] = "MOUSE.SHP";
    MouseShapes = const_cast<void*>(Load_Alloc_Data(MOUSE_FILE, MouseShapesAllocated));
#endif
    if (MouseShapes != nullptr) {
        int const size = HXFileClass(MOUSE_FILE).Size();
        if (!Validate_Shape_Data(MouseShapes, size_t(size > 0 ? size : 0), MOUSE_FILE)) {
            std::fprintf(stderr, "game: shape %s skipped\n", MOUSE_FILE);
            // A rejected block is freed only if it was allocated. Pointer and flag are cleared
            // together, so that a later Free_Mouse_Shapes is not called for it.
            if (MouseShapesAllocated) delete[] static_cast<char*>(MouseShapes);
            MouseShapes = nullptr;
            MouseShapesAllocated = false;
        }
    }
    if (MouseShapes != nullptr && MouseCursor != nullptr) {
        MouseCursor->Hide_Mouse();
        // Without shapes this is skipped, and the cursor keeps what it showed before.
        MouseCursor->Set_Cursor(Point2D{0, 0}, static_cast<ShapeSet const*>(MouseShapes), 0);
    }
    Map.Set_Default_Mouse(0, false);
    Call_Back();

    Init_Debug("Init Secondary Mixfiles.....");
    if (!Init_Secondary_Mixfiles()) {
#if TV2_EDITION_QM
        Init_Debug(" ...Failed!!!\n");
#endif
        return -1;
    }
#if TV2_EDITION_QM
    Init_Debug(" ...OK\n");
    Play_Movie(LogoMovieName, THEME_NONE, true, true, true, false);
    // In this edition the picture comes after the logo movie, and its minimum time on the screen
    // starts here.
    Draw_Loading_Screen();
#endif

    Init_Debug("Init Campaigns\n");
    Init_Campaigns();
    Init_Debug("Init Heaps\n");
    Init_Debug("Init Threads\n");
    Init_Debug("Reading Game Settings\n");
    Options.Load_Settings();

    Init_Debug("Init Anim System\n");
    Initialize_Options();
    Set_Option(0);

    Init_Debug("Init Color Remap Tables\n");
    GadgetClass::CurrentColorScheme = "Grey";

    Init_Debug("Creating TacticalMap\n");
    // Frees the view of an earlier start-up. If the new one cannot be made, the global is null and
    // not a freed pointer.
    Delete_And_Clear(TacticalMap);
    TacticalMap = new (std::nothrow) Tactical;
    if (TacticalMap == nullptr) {
        Init_Debug("Failed to create TacticalMap!\n");
        return -1;
    }
    LogicalSurface = HiddenSurface;

    // The three definition files stay loaded until the start-up ends.
    HXINIClass sound;
    // The file is read before the old sounds are freed, so a missing file ends the start-up with
    // the earlier set still in place. The speech and music files follow the same order.
    if (!Read_Definitions(SOUND_FILE, sound)) return -1;
    Free_Vocs();
    Init_Vocs(sound);
    HXINIClass speech;
    if (!Read_Definitions(SPEECH_FILE, speech)) return -1;
    Speech_Free_All();
    VoxClass::Process(speech);
    HXINIClass music;
    if (!Read_Definitions(THEME_FILE, music)) return -1;
    Theme.Free_Themes();
    Theme.Init_Themes(music);
    // The scan in Init_Secondary_Mixfiles ran before these themes were read, so it is repeated for
    // the new list.
    Theme.Scan();

    Init_Debug("Init Bulk Data\n");
    if (!Init_Bulk_Data()) return -1;
    Init_Debug("Init Rules\n");
    if (!Init_Rules()) {
        Init_Debug("Failed to initialize Rules!\n");
        return -1;
    }
#if TV2_EDITION_QM
    Read_Art_And_Buildings();
#endif

    // The work done since the picture was drawn counts towards its time, so just the rest is
    // waited for; a slow start waits not at all.
    Hold_Loading_Screen();
    Play_Startup_Movies();

    // Taken from the rules, so it must come after Init_Rules.
    Session.MaxPlayers = Rule->Players;
    GadgetClass::CurrentColorScheme = "Grey";
    Clear_Score_Table();

    // Scen was made at the top of this function, so its generator is seeded here together with the
    // separate one.
    Init_Random();

    Init_Debug("Init Commands\n");
    Init_Commands();
    Init_Debug("Game Init Completed.\n");
    Init_Game_Modes();
    return 0;
}
