// The front end's options screen, its network options, the screen-mode switch with its keep-or-
// revert question, the port's enhancements page and the label tables the option dialogs share.
#pragma once

#include <windows.h>

INT_PTR CALLBACK Main_Options_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Reads the options screen's controls into the settings; a control left as set-up put it leaves
// its setting alone.
void Apply_Game_Settings(HWND window);
INT_PTR CALLBACK IPX_Options_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// True when the player kept the new mode.
bool Test_Display_Mode_Dialog(int width, int height);
INT_PTR CALLBACK Confirm_Mode_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#if !TV2_EDITION_QM
// True when the player answered yes to trying the mode.
bool Mode_Prompt_Dialog();
INT_PTR CALLBACK Mode_Prompt_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#endif

// The enhancements page over the options dialog (null: none).
void RB_Run_Enhancements(HWND options);
INT_PTR CALLBACK RB_Enhancements_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void Enh_Refresh(HWND window);

// The option dialogs' label tables, by slider position, and the volume per slider step; the
// expansion's executable is not identified yet, so both editions hold the base's.
extern char const* const DetailLabels[3];
extern char const* const DifficultyLabels[3];
extern char const* const ScrollLabels[7];
extern float const VolumeStep;
// The slider position of a volume: ten steps, rounded half up.
int Volume_Position(float volume);

namespace OwnerDraw {
// Moves and sizes the dialog and its controls for a screen that went from the old size to the
// new one, each by the new size over the old.
void UpdateControlPosition(HWND dialog, int old_width, int old_height, int new_width, int new_height);
} // namespace OwnerDraw
