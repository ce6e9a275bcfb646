// The front end's menus: the main menu with its hidden words, the procedures of the menu dialogs,
// and the screen routines that the menus and the score screens share.
#pragma once

#include <windows.h>

#include <cstdint>

#include "mxaudio/audevent.h"

class Surface;

// The selection the main menu's buttons give (1 to 6), 7 when the menu cannot be made or the
// application is closing.
int Main_Menu();

INT_PTR CALLBACK Main_Menu_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Single_Player_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Extras_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Movie_List_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Campaign_Choice_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Version_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A two-button choice: Cancel 0, the first 1, the second 2. Nothing runs it.
INT_PTR CALLBACK Pick_Protocol_Dialog(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Runs the version dialog to its end. Nothing calls it.
void Version_Dialog();

// Places and starts the title picture of a menu; 0 when the dialog has none.
intptr_t Show_Dialog_With_Flag(HWND window);
// The title picture of a display `width` pixels wide.
char const* Title_Picture_Name(int width);
void Load_Title_Page(char const* name, bool present);
void Blank_Hidden_Surface(bool present);
// The child window under the pointer position packed in a message parameter.
HWND Child_At(HWND window, LPARAM point);
// The intro movie on a first run. Nothing calls it.
void Choose_Side();
// The movie player's options as the start-up sets them: all clear but 6, then 0. Nothing calls it.
void Anim_Init();

// One hidden word: the flag it toggles, the word, a tag the front end does not show, and whether
// the flag stays set in network games.
struct CheatEntryType {
    bool* Flag;
    char const* Word;
    char const* Tag;
    bool KeptInNetwork;
};
enum { CHEAT_ENTRIES = 4, CHEAT_BUFFER = 32 };
extern CheatEntryType CheatEntries[CHEAT_ENTRIES];
// The typed letters and digits, kept across openings of the main menu.
extern char CheatKeyBuffer[CHEAT_BUFFER];
// The flags of the hidden words.
extern bool VisceroidsAsSnoBees;
extern bool Just4Fun;
// Takes one key event of the main menu; the entry whose word it completed, -1 for none.
int Cheat_Key_Process(unsigned short key);
// Clears the flags that network games do not keep.
void Clear_Network_Cheats();

// The record the campaign dialog fills: the campaign chosen (-1 none) and whether it is done.
struct CampaignChoiceType {
    int Choice = -1;
    bool Done = false;
};

// The campaign dialog's sound state, which the front end's loop plays out.
extern AudioController SideSound;
extern long long SideSoundTime;
extern int HighlightedSideButton;
extern HWND PressedSideButton;
// The campaign dialog shows its list of every campaign.
extern bool CampaignListShown;
// The slider positions' label keys.
extern char const* Difficulty_Labels[3];
// The menus' templates in the game executable.
enum MenuTemplateType {
    TEMPLATE_MAIN_MENU,
    TEMPLATE_SINGLE_PLAYER,
    TEMPLATE_EXTRAS,
    TEMPLATE_MOVIE_LIST,
    TEMPLATE_CAMPAIGN_CHOICE,
    TEMPLATE_VERSION,
    TEMPLATE_COUNT
};
extern int MenuTemplates[TEMPLATE_COUNT];
// The extras menu's trailer movie.
extern char TrailerMovieName[16];
