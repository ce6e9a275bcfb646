// The start-up's services: the command line, the off-screen surfaces of a screen layout, the
// destruction of every game object, the machine's performance profile and the main menu's theme,
// with the start-up choices the command line and the front end share.
#pragma once

#include "foundation/point.h"
#include "sound/audio.h"

class DSurface;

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
