// The front end's driver: the menus as a state machine over a selection, the set-up of each kind
// of game, the recorded game's header values, and the network session's start.
#pragma once

#include <cstddef>
#include <cstdint>

class FileClass;

// Runs the menus until a game is started and the screen is ready for play; false when the player
// leaves the program. The argument is not used.
bool Select_Game(bool fade);
// A screen size the video modes can take.
bool Is_Video_Size(int width, int height);
// The first field of a settings record's image that lies outside its range, null when none does.
char const* Unsound_Setting(unsigned char const* image);
// The run's first pass has offered the attract playback (it is offered once).
extern bool AttractOffered;

// With "-DEMOAI", once the scenario has started: the player's house goes to the computer
// (AI_Takeover), logged once; a house the computer has already is left alone.
void Demo_AI_Takeover();

// The network side of the session before an internet game; the result of Init_Network.
bool Start_Network_Session();

// The header of a recorded game: build level, seed, scenario number and file name, Whom, the
// option word and the player's settings. Saving writes them to an open file; loading reads the
// whole header first and takes it only when it is whole and sound (false otherwise, nothing
// changed).
bool Save_Recording_Values(FileClass& file);
bool Load_Recording_Values(FileClass& file);
// The header's size in this edition: 464 bytes, the base edition's 452.
size_t Recording_Values_Size();

// The scenario's difficulties (the player's, the computer players') for a settings index 0 to 4;
// an index outside leaves both at 1.
void Difficulty_From_Index(int index, int& difficulty, int& computer);
// The retry delta of the network timing for the measured response time: at least `least`.
unsigned long Retry_Delta(unsigned long response, unsigned long least);
// A network game's connections once its scenario has started, and their retry timing.
void Start_Network_Timing();
// The next port base when the rotation flag is set: up by 7 (base edition 5), above 1949 (1749)
// it wraps to 1250.
int Next_Port_Base(int base);

// The selections of the menus.
enum SelectionType {
    SEL_ATTRACT = -1,
    SEL_NONE = 0,
    SEL_SINGLE = 1,
    SEL_INTERNET = 2,
    SEL_NETWORK = 3,
    SEL_EXTRAS = 4,
    SEL_OPTIONS = 5,
    SEL_EXIT_ASK = 6,
    SEL_EXIT = 7,
    SEL_CAMPAIGN = 8,
    SEL_LOAD = 9,
    SEL_SINGLE_AGAIN = 10,
    SEL_SKIRMISH = 11,
    SEL_TRAILER = 13,
    SEL_MOVIE_LIST = 14,
    SEL_CREDITS = 15,
    SEL_NETWORK_SETUP = 16,
    SEL_NETWORK_AFTER_GAME = 17,
    SEL_MAIN_MENU = 18,
};
