// One game frame: input and replay, the logic tick, the event exchange and the frame's pacing;
// the carrying out of a game's end; the keyboard dispatch and the in-game message line.
#pragma once

#include <windows.h>

#include "game/init.h"

class ObjectClass;

// True from the start to the end of each Main_Loop call.
extern bool InMainLoop;
// When non-zero, the frame after which the scenario's input is unlocked.
extern int UnlockInputFrame;
// The distance of one keyboard scroll step in leptons, and its multiplier while a fast-scroll
// key is held.
extern int ScrollSpeed;
extern float ScrollBoost;
// The scroll directions held on the keyboard: bit 0 north, 4 south, 8 west, 12 east.
extern int ScrollKeys;
// A newly selected object may answer with speech.
extern bool AllowVoice;
extern bool drag_select_aborted;
// End-of-game processing and the queue's blocking messages in progress; dialog pumps run no
// frame while it is non-zero.
extern int BlockingDialogDepth;
extern bool Debug_MotionCapture;
// The addressees of the message being typed: 0 none, 1 by Enter, 2 allies, 3 everybody.
extern int ChatTarget;
// The milliseconds left on NetFrameTimer right after the frame set it, and the FrameTimer ticks
// left over at the start of every Sync_Delay.
extern int LastNetFrameTimer;
extern int SpareTicks;
#if !TV2_EDITION_QM
// The once-per-mission autosave has been made (the expansion keeps it in ScenarioClass).
extern bool ScenarioSaveNameSet;
#endif

namespace Game {
// Non-zero while the player only watches the game.
extern int ObserverMode;
} // namespace Game

// The entry to the online service's paging screen, which this engine does not carry: it reports
// being reached and returns.
void DoFindPage();

// One frame; true when the game is over for this pass (not active, or one of the four end flags
// set at the end of the frame).
bool Main_Loop();
// The frame a dialog waiting in a network game runs on each pass: the frame itself, or the port's
// pass around it once the port's loop is there, so that its frame numbers and duties go on.
extern bool (*Waiting_Dialog_Frame)();
// Carries out the ending the flags ask for; whether the game loop ends.
bool Main_Loop_End();
bool Main_Loop_Flag();
void Enter_Main_Loop();
void Leave_Main_Loop();

// Reports the end of a game to the port ("game-over" milestones and a line on standard error).
void RB_Note_Game_Over();
void Disconnect_Gracefully();
// Debug capture of the visible surface into "cap%04d.pcx" files.
void Motion_Capture();

// The frame's countdowns: the network frame's length in network games, the game speed's in
// single-player games.
void Start_Frame_Timers();
// Waits out the rest of the frame and keeps the frame-rate count.
void Sync_Delay();

// The key of the frame: the message line first, then the command bound to it, then the keys
// that work without one. The key may be consumed (set to 0).
void Keyboard_Process(int& key);
void Message_Input(int& key);
void Draw_Multiplayer_Debug(bool unused);

// The frame record of a recording: the view, the selection and the two team values.
void Write_Frame_Record();
// Reads one frame record and applies it; what did not arrive is skipped.
void Read_Frame_Record();
// The selection's word of a target and the selection's checksum.
unsigned Frame_Record_Target_Word(ObjectClass const* object);
unsigned Selection_Checksum();
// The once-per-mission autosave's file name from a scenario file name: everything from its last
// "." removed, at most 260 characters, then ".sav".
void Autosave_Name(char const* scenario_file, char* name, int size);
// "TXT_FROM" and the like as formats: the first %s takes the argument, %% is one %, and any other
// conversion is kept as text.
void Format_One_String(WCHAR* out, int size, WCHAR const* format, WCHAR const* argument);
