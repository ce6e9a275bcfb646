// The body of the engine's run: the one-time start-up, the front end and the games it starts,
// frame by frame, and the background services that every waiting loop calls.
#pragma once

#include <windows.h>

class Surface;

// The in-game menu request (0: none) and whether it may be opened.
extern int SpecialDialog;
extern bool _special_dialog_flag;
// Input is locked for the game in progress.
extern bool IgnoreInput;
// Two values that every frame of a recording carries.
extern int TeamEvent;
extern int TeamNumber;
// Internet games: the statistics were sent, the deferred statistics packet, the link was lost.
extern bool GameStatisticsPacketSent;
extern bool PacketLater;
extern bool ConnectionLost;

// Start-up, then games chosen in the front end until the player leaves; the result is not used.
int Main_Game(int argc, char** argv);

// Keeps the audio, the in-game movie and the network alive while a loop waits.
void Call_Back();
void IPX_Call_Back();
class IPXAddressClass;
// One message of the global channel as the network call-back takes it (at most 455 bytes read).
void Take_Global_Message(unsigned char const* packet, int length, IPXAddressClass const& from,
                         unsigned short product);
void Serial_Call_Back();
int MapGen_Call_Back();
namespace Game {
bool CallBack();
}
// Writes the connection statistics of an internet game to "mpstats.txt".
void Print_MP_Stats();

// The later game-flow pieces Main_Game runs.
bool Select_Game(bool fade);
bool Main_Loop_End();
void Ingame_Menu_Dialog();

// The front end's screens: the shell backdrop over a surface (the hidden one when null), presented
// when asked; and the rules-choice dialog over the candidate list, whose result is the chosen row.
void Darken_Surface(Surface* surface, bool present);
INT_PTR CALLBACK Rules_Choice_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
