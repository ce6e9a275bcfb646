// The engine's entry and its end: WinMain from the single-instance check through the settings,
// the window and display, the game and the window's shutdown; Prog_End, which frees the rest at
// exit; the emergency stop of fatal errors and the release of the screen surfaces.
#pragma once

#include <windows.h>

#include <cstdint>

#include "files/hxini.h"
#include "foundation/vector.h"

class MixFileClass;

extern DWORD MainThread;
extern HANDLE AppMutex;
extern HANDLE AutoPlayMutex;
// The settings file's contents.
extern HXINIClass ConfigINI;
// The class-factory cookies of RegisterClasses, and the active-object cookies (-1: none).
extern DynamicVectorClass<DWORD> RegisteredClasses;
extern DWORD dwRegisterMap;
extern DWORD dwRegisterPalemoor;
#if TV2_EDITION_QM
namespace Game {
extern bool bVideoBackBuffer;
}
extern MixFileClass* LanguageMixMD;
#else
extern bool VideoBackBufferAllowed;
#endif
extern MixFileClass* LanguageMix;
// The primary surface has two bytes per pixel ("-16" asks for it).
extern bool HicolorFlag;
// The game runs without the crash handler.
extern bool NoExceptionHandler;

// Values only the game executable holds, filled from its tables per edition: the archive key
// text, the hidden switch's digest (0: no such switch), the network probe interval and the
// sidebar's width.
extern char Keys[224];
extern uint32_t HiddenSwitchDigest;
extern int ProbeDelay;
// The sidebar's width in pixels.
extern int SidebarWidth;

// The edition's file names: the settings file and the string table.
extern char const SETTINGS_FILE[];
extern char const STRING_TABLE_FILE[];

// Stores the command line's words, trimmed, after argv[0] (at most capacity - 1 of them); the
// text is cut into its words in place. Returns the count with argv[0].
int Split_Command_Line(char* command_line, char** argv, int capacity);
// Reads the [Video] and [Network] keys of the loaded settings.
void Read_Settings();
// [Network] Socket: a value from 1 to 16383 becomes the transport's socket.
void Apply_Socket_Setting(int value);
// A dotted hexadecimal network number: four or more tokens set the session's bridged network.
void Parse_Destination_Network(char const* text);
// [Network] DestNet of the settings.
void Read_Destination_Network();
// Asks whether to go on when fewer than 8192 KB are free; false when the answer is No.
bool Disk_Space_Confirmed(unsigned kilobytes);
// The screen size when the settings give none (or only half of one).
void Default_Screen_Size(unsigned video_memory);
// Makes the archive key from the built-in key text.
void Init_Keys();
// Writes the settings into the write folder, through a temporary file and a rename.
bool Save_Settings();

void Prog_End();
void Emergency_Exit();
[[noreturn]] void Exit_Process(int code);
void Reset_Surfaces();

extern "C" int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show_command);
