// The score dialog after a won campaign mission: par time, time taken, ranking, objects
// destroyed, over the score backdrop with its animation and sound.
#pragma once

#include <windows.h>

#include "mxaudio/audevent.h"

// The messages between the dialog and its animated picture.
enum ScoreDialogMessageType : UINT {
    SCORE_ANIM_START = 1235,
    SCORE_ANIM_SET_FRAME = 1237,
    SCORE_ANIM_REPORT_TO = 1239,
    SCORE_ANIM_STEPPED = 1240,
    SCORE_TRANSITION_DONE = 1260,
};
enum ScoreDialogControlType {
    SCORE_DIALOG = 259,
    SCORE_PAR_TIME = 1777,
    SCORE_ELAPSED = 1778,
    SCORE_RANK_TITLE = 1779,
    SCORE_RANK_MESSAGE = 1780,
    SCORE_DESTROYED = 1782,
    SCORE_ANIMATION = 1835,
    SCORE_CONTINUE = 1059,
};
// After its first pass the animation loops from this frame on.
constexpr int SCORE_ANIM_LOOP_FRAME = 29;

extern AudioController ScoreAudio;
extern bool ScoreAudioOn;

INT_PTR CALLBACK Score_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void Set_Time_Text(HWND dialog, int id, int seconds);
void Set_Number_Text(HWND dialog, int id, int value);
// The elapsed-time timer counts 16 ms ticks; times are shown and compared in sixtieths.
int Score_Ticks_To_Sixtieths(int ticks);
