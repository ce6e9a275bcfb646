// A game-styled dialog laid out for the screen: its frame kind and art marks, the control tests,
// and the moves that stretch a framed dialog over the screen with its controls in their slots.
#pragma once

#include <windows.h>

#include "foundation/point.h"

// The low and medium layout sizes and the wide-screen width, from the game executable's data.
extern int LowResWidth;
extern int LowResHeight;
extern int MedResWidth;
extern int MedResHeight;
extern int WideScreenThreshold;

namespace Drawing {
// The screen size in pixels.
extern int RenderWidth;
extern int RenderHeight;
} // namespace Drawing

extern int Visible_Free_Buttons;
extern int Visible_Default_Buttons;

bool Is_Flag_Control_A_Type(int dialog_id);
int Count_Free_Buttons(HWND dialog);
void Move_Default_Button_Owner(HWND control);
// Stretches the dialog over the screen and lays out its children for the design size `canvas`.
void Resize_Dialog_To_Screen(HWND dialog, POINT canvas);

namespace OwnerDraw {

// Framed: ArtKind 1 and SlideEnabled; centred: ArtKind 2. False (nothing changed) otherwise.
bool TrySetDialogLayoutBand1(HWND dialog);
bool TrySetDialogLayoutBand2(HWND dialog);

bool Is_Lobby_Frame_Dialog(HWND dialog);
bool Update_Lobby_Frame_Dialog(HWND dialog);
void Set_Lobby_Frame_Dialog(HWND dialog);
void Clear_Lobby_Frame_Dialog(HWND dialog);
bool Is_Lobby_Art_Dialog(HWND dialog);
bool Update_Lobby_Art_Dialog(HWND dialog);
void Set_Lobby_Art_Dialog(HWND dialog);
void Clear_Lobby_Art_Dialog(HWND dialog);
bool Is_Chat_Dialog(HWND dialog);
bool Update_Chat_Dialog(HWND dialog);
bool Is_Setup_Dialog(HWND dialog);
bool Update_Setup_Dialog(HWND dialog);

bool Is_Free_Owner_Button(HWND dialog, HWND control);
bool Is_Owner_Default_Button(HWND dialog, HWND control);
bool Is_Campaign_Button(HWND dialog, HWND control);
bool Is_Network_Button(HWND dialog, HWND control);
bool Is_Cancel_Button(HWND dialog, HWND control);
bool Is_Flag_Control(HWND dialog, HWND control);
bool Is_Lobby_Control(HWND dialog, HWND control);
#if TV2_EDITION_QM
bool Is_Game_Centred_Dialog(HWND dialog, HWND control);
#endif
bool Select_Control_Rect(HWND dialog, HWND control, TRect<int>& rectangle);

BOOL CALLBACK ClassifyLayoutBand(HWND control, LPARAM ignored);
void Assign_Button_Kinds(HWND dialog);
BOOL CALLBACK Count_Visible_Free_Buttons(HWND control, LPARAM ignored);
BOOL CALLBACK Count_Visible_Default_Buttons(HWND control, LPARAM ignored);
bool Has_Visible_Default_Button(HWND dialog);

void Move_Control_To_Rect(HWND control, TRect<int> const& rectangle);
void Move_Free_Button(HWND control, POINT canvas);
void Move_Tested_Control(HWND control, POINT canvas);
void Move_Default_Button(HWND control);
void Move_Flag_Control(HWND control);
void Move_Lobby_Control(HWND control);
#if TV2_EDITION_QM
void Centre_Control_In_Game(HWND control);
void Keep_Control_Position(HWND control);
#else
void Move_Centred_Control(HWND control, POINT canvas);
#endif
void Adjust_Control_Position(HWND control);
// The canvas comes packed as x in the low and y in the high 32 bits of the parameter.
BOOL CALLBACK Move_Child_For_Resolution(HWND control, LPARAM canvas);

} // namespace OwnerDraw
