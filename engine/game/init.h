// The start-up: the one-time start-up sequence with its archive sets, palettes, drawers, rules,
// one-time systems and seed; the theater, side and neutral archives a scenario needs; the command
// line, the off-screen surfaces of a screen layout, the destruction of every game object, the
// machine's performance profile and the main menu's theme, with the start-up choices the command
// line and the front end share.
#pragma once

#include "files/hxini.h"
#include "foundation/defines.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "objects/objtype.h"
#include "sound/audio.h"

#include <string>
#include <vector>

class ConvertClass;
class DSurface;
class MixFileClass;
class PaletteClass;

// ---- The start-up sequence ----

// The engine's one-time start-up: 0 when it is complete, -1 when a step failed (what was made
// stays). The arguments are not used.
int Init_Game(int argc, char** argv);
// Draws the start-up picture and its texts on the hidden surface, presents it and arms the hold.
void Draw_Loading_Screen();
// Plays the intro on the first run, then blanks the screen.
void Play_Intro_If_First_Run();

// Audio-clock time in milliseconds until which the start-up picture stays up, at least this long
// after it was shown.
extern unsigned long long LoadingScreenHoldUntil;
constexpr unsigned LOADING_SCREEN_HOLD_MS = 5000;
// Waits, sleeping in slices, until the audio clock reaches LoadingScreenHoldUntil.
void Hold_Loading_Screen();

// The maker's logo movie, played at every start; the executable names it.
extern char LogoMovieName[32];

// The start-up's palette files: the first 768 bytes, each shifted left by 2 (truncated to 8 bits);
// a shorter file is copied to its length with the rest black, and says so. False, leaving the
// palette as it was, when the file is missing.
bool Load_Scaled_Palette(char const* name, PaletteClass& palette);
// The same over bytes already in memory.
void Scale_Palette(void const* data, int size, PaletteClass& palette, char const* name);

// The end-of-game pictures' palette, drawer and shapes; null without their files.
#if TV2_EDITION_QM
namespace FileSystem {
extern PaletteClass* GRFXTXT_PAL;
extern ConvertClass* GRFXTXT_Convert;
extern void* GRFXTXT_SHP;
} // namespace FileSystem
#else
extern PaletteClass* EndGameGraphicsPalette;
extern ConvertClass* EndGameGraphicsConvert;
extern void* EndGameGraphicsShape;
#endif

// The copies of the game palette, the palette whose colour 0 is black, and the waypoints'.
extern PaletteClass OriginalPalette;
extern PaletteClass HXPalette;
extern PaletteClass WhitePalette;
extern PaletteClass WaypointPalette;

// ---- The archive sets ----

#if TV2_EDITION_QM
#define ARCHIVE_MD(name) extern MixFileClass* name;
#else
#define ARCHIVE_MD(name)
#endif
// The expansion packs and the loose cache and local archives, in the order they were opened.
extern DynamicVectorClass<MixFileClass*> ExpandMix;
ARCHIVE_MD(GameMixMD)
extern MixFileClass* GameMix;
ARCHIVE_MD(CacheMixMD)
extern MixFileClass* CacheMix;
ARCHIVE_MD(LocalMixMD)
extern MixFileClass* LocalMix;
ARCHIVE_MD(VanquelMixMD)
extern MixFileClass* VanquelMix;
ARCHIVE_MD(GenericMixMD)
extern MixFileClass* GenericMix;
ARCHIVE_MD(IsoGenericMixMD)
extern MixFileClass* IsoGenericMix;
ARCHIVE_MD(CameoMixMD)
extern MixFileClass* CameoMix;
ARCHIVE_MD(MapsMixMD)
extern MixFileClass* MapsMix;
extern DynamicVectorClass<MixFileClass*> MapsMixLocal;
// The map archives the multiplayer map list found; their maps are found by name for the rest of
// the run.
extern DynamicVectorClass<MixFileClass*> ScenarioMixFiles;
// The folder finder's matches of `pattern` in the game's folders, bare, without folders and
// hidden, system and temporary entries; `short_names` takes a finder's 8.3 name when it has one.
std::vector<std::string> Find_Current(char const* pattern, bool short_names);
ARCHIVE_MD(MultiMixMD)
#if !TV2_EDITION_QM
extern MixFileClass* MultiMix;
#endif
extern MixFileClass* ScoresMix;
extern MixFileClass* MoviesMix;
extern DynamicVectorClass<MixFileClass*> MoviesMixLocal;
ARCHIVE_MD(TheaterDataMD)
extern MixFileClass* TheaterData;
extern MixFileClass* TheaterDat;
ARCHIVE_MD(IsometricTheaterDataMD)
extern MixFileClass* IsometricTheaterData;
ARCHIVE_MD(NeutralMixMD)
extern MixFileClass* NeutralMix;
ARCHIVE_MD(SideCMixMD)
extern MixFileClass* SideCMix;
extern MixFileClass* SideNCMix;
#undef ARCHIVE_MD
// The music archive was looked for.
extern bool ScoresPresent;
// The interface INI of the player's side.
#if TV2_EDITION_QM
extern HXINIClass INI_UIMD;
#else
extern HXINIClass UIINI;
#endif

bool Init_Bootstrap_Mixfiles();
bool Init_Expansion_Files();
bool Init_Secondary_Mixfiles();
// Opens the theater's archives and palettes and builds the colour schemes' drawers over them;
// a theater outside the table is taken as the first one.
void Init_Theater(TheaterType theater);
bool Load_Neutral_Mix();
bool Release_Neutral_Mix();
// Opens the side's archives (side 0, 1 or 2) and reads the interface INI for it.
bool Prep_For_Side(int side);
// Closes every archive of the sets, newest first.
void Free_Archive_Sets();

// ---- Rules, one-time systems and the seed ----

// The drop pod's model.
extern VoxelDataStruct DropPodVoxel;
// The game's seed, and the tech level the multiplayer defaults preset.
extern unsigned Seed;
extern int BuildLevel;

bool Init_Bulk_Data();
bool Init_One_Time_Systems();
bool Init_Rules();
void Init_Random();
// The rules file the choice dialog's row names, or the first candidate for a row outside the list.
HXINIClass* Rules_Choice(DynamicVectorClass<HXINIClass*> const& candidates, long long row);
// Copies the rules' multiplayer defaults into the session's game options and BuildLevel.
void Apply_Multiplayer_Defaults();
// Frees the palettes, drawers, shapes and models the start-up made.
void Free_Startup_Data();

// ---- The screens and the rest of the start-up ----

// The off-screen surfaces; each global owns its surface.
extern DSurface* HiddenSurface;
extern DSurface* CompositeSurface;
extern DSurface* TileSurface;
extern DSurface* SidebarSurface;
extern DSurface* AlternateSurface;

// Start-up choices: none chosen is -1.
extern int MovieListChoice;
extern int PendingSideVoc;
extern int SovietSelectVoc;
extern int AlliedSelectVoc;
extern int BootCampSelectVoc;
extern int NxlGameResult;
extern char const* CampaignStartNames[3];
// 0 after "-noaudio".
extern int AudioAllowed;
// 1 records the input to "session.ipb", 2 plays it back.
extern int RecordPlayRequest;
extern bool ExtraSyncInfo;
extern bool GameControlsShown;
// "-DEMOAI": the player's house goes to the computer once the scenario has started.
extern bool DemoAITakeover;
// 1 "-DLINK1", 2 "-NETGEAR".
extern int RouterType;

namespace Game {
// Bit 2 plays the recording from the start ("-ATTRACT"); the session's recording flags.
extern unsigned& RecordingFlag;
} // namespace Game

// The overall grade, -1 until measured, and the measurements for the version dialog.
extern int PerformanceProfile;
extern char ProfileText[128];
extern char ProfileCPUText[128];
extern char ProfileRAMText[128];
extern char ProfileVRAMText[128];
extern char ProfileBlitText[128];

// Reads the game's own switches; false when a help switch or an invalid "-X" switch ended the
// run (the text has then been printed).
bool Parse_Command_Line(int argc, char** argv);

// Makes the surfaces of a layout anew (only the rectangles' sizes count); a rectangle without
// area makes no surface. Always true.
bool Allocate_Surfaces(TRect<int> const& screen, TRect<int> const& composite, TRect<int> const& tile,
                       TRect<int> const& sidebar, bool hidden_first);
// Destroys every game object and every type object, and the tactical view.
void Delete_All_Objects();
// Measures the machine once and grades it from 1 to 10.
int Get_Performance_Profile();
// The grades of the profile's parts.
int Profile_CPU_Grade(int type, int megahertz);
int Profile_RAM_Grade(unsigned long long physical_bytes);
int Profile_VRAM_Grade(unsigned long long video_bytes);
// The theme of the main menu, THEME_NONE when there is none.
ThemeType Fetch_Main_Menu_Theme();
