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

// What the option dialogs do with their controls: send to one, set a label's text by its name, set
// a slider up (its owner-drawn kind, range 0..high, position), read a slider or check box, read and
// leave the dialog's result, and set the volume of the music (1327), effects (1330) or speech
// (1334) slider's position.
namespace OptionControls {
enum : int { MUSIC_VOLUME = 1327, EFFECTS_VOLUME = 1330, SPEECH_VOLUME = 1334 };
LRESULT Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
void Set_Label(HWND dialog, int id, char const* label);
void Set_Slider(HWND dialog, int id, UINT kind, int high, int position);
int Position(HWND dialog, int id);
bool Checked(HWND dialog, int id);
int Result(HWND dialog);
void Answer(HWND dialog, int result);
void Set_Volume(int id, int position, bool play);
} // namespace OptionControls

namespace OwnerDraw {
// Moves and sizes the dialog and its controls for a screen that went from the old size to the
// new one, each by the new size over the old.
void UpdateControlPosition(HWND dialog, int old_width, int old_height, int new_width, int new_height);
} // namespace OwnerDraw
