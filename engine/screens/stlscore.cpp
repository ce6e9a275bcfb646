// The score dialog of a won campaign mission, over the score screen's backdrop.
#include "screens/stlscore.h"

#include <cstdint>
#include <cstdio>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/artsets.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "gadgets/ui.h"
#include "game/scenario.h"
#include "game/init.h"
#include "graphics/videomode.h"
#include "display/display.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "sound/theme.h"
#include "sound/voc.h"

// Runs the score dialog from loading the side's art to freeing it. STLScoreScreen::Present draws
// the backdrop, opens the dialog and draws the backdrop again once it has closed.
// Score_Dialog_Proc fills the texts through Set_Up when the dialog is created, then trades
// messages with the animated picture. Both share ScoreAudio and ScoreAudioOn: Set_Up initialises
// the controller, the transition message plays a sound through it, and WM_DESTROY releases it.
AudioController ScoreAudio;
bool ScoreAudioOn = false;

namespace {

void Set_Wide_Text(HWND dialog, int id, WCHAR const* text) {
    // Set_Narrow_Text passes a stack buffer, so the text is sent, not posted: a posted pointer
    // would outlive the buffer.
    SendDlgItemMessageA(dialog, id, 1202, 0, reinterpret_cast<LPARAM>(text));
}

void Set_Narrow_Text(HWND dialog, int id, char const* text) {
    WCHAR wide[64];
    int i = 0;
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 0x00E9, not 0xFFE9.
    // Text past 63 characters is cut to leave room for the terminator.
    for (; text[i] != '\0' && i < 63; ++i) wide[i] = WCHAR(static_cast<unsigned char>(text[i]));
    wide[i] = 0;
    Set_Wide_Text(dialog, id, wide);
}

// Hours, minutes and seconds of a value in sixtieths of a second.
void Set_Sixtieths_Text(HWND dialog, int id, int sixtieths) {
    char text[32];
    // 225000 gives 1 hour, 62 % 60 = 2 minutes and 3750 % 60 = 30 seconds, shown as 01:02:30.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", sixtieths / 216000, sixtieths / 3600 % 60,
                  sixtieths / 60 % 60);
    Set_Narrow_Text(dialog, id, text);
}

int Par_Time(ScenarioClass const& scenario) {
    switch (scenario.Difficulty) {
    case 0:
        return scenario.ParTimeEasy;
    case 1:
        return scenario.ParTimeMedium;
    case 2:
        return scenario.ParTimeHard;
    default:
        // With a par of 0, a mission of one second or more counts as over par.
        return 0;
    }
}

int Destroyed_By_Player() {
    int total = 0;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* const house = Houses[i];
        if (house == nullptr || !house->PlayerControl) continue;
        // Aircraft, infantry, vehicles and buildings destroyed.
        for (int kind = 4; kind < 8; ++kind) total += house->Statistics[kind].Get_Unit_Total();
    }
    return total;
}

void Set_Up(HWND dialog) {
    ScoreAudio.Init();
    ScoreAudioOn = true;
    if (Scen != nullptr) {
        int const par = Par_Time(*Scen);
        Set_Sixtieths_Text(dialog, SCORE_PAR_TIME, par);
        int const elapsed = Score_Ticks_To_Sixtieths(Scen->ElapsedTimer.Value());
        Set_Sixtieths_Text(dialog, SCORE_ELAPSED, elapsed);
        // Whole seconds are compared, as they are shown: with a par of 3600, an elapsed 3659 is
        // still under par and 3660 is over.
        bool const over = elapsed / 60 > par / 60;
        Set_Wide_Text(dialog, SCORE_RANK_TITLE,
                      StringTable::LoadString(over ? Scen->OverParTitle : Scen->UnderParTitle));
        Set_Wide_Text(dialog, SCORE_RANK_MESSAGE,
                      StringTable::LoadString(over ? Scen->OverParMessage : Scen->UnderParMessage));
    }
    PostMessageA(GetDlgItem(dialog, SCORE_ANIMATION), SCORE_ANIM_REPORT_TO, 0,
                 reinterpret_cast<LPARAM>(dialog));
    Set_Number_Text(dialog, SCORE_DESTROYED, Destroyed_By_Player());
    Theme.Play_Song(Theme.From_Name("SCORE"));
}

int Score_Side() {
    if (Scen == nullptr) return 0;
#if TV2_EDITION_QM
    return Scen->PlayerSide;
#else
    return 1 - (Scen->IsPlayerSide0 ? 1 : 0);
#endif
}

void Show_Backdrop() {
    if (HiddenSurface == nullptr) return;
    Draw_Score_Screen(HiddenSurface, TRect<int>(0, 0, VideoModeWidth, VideoModeHeight));
    Update_Visible_Surface(true, HiddenSurface, nullptr);
}

} // namespace

int Score_Ticks_To_Sixtieths(int ticks) {
    // A 16 ms tick is 0.96 of a sixtieth, hence 24/25: 3750 ticks, one minute, give 3600. The
    // product is 64-bit because ticks * 24 would overflow an int above about 89 million ticks.
    return int(int64_t(ticks) * 24 / 25);
}

void Set_Time_Text(HWND dialog, int id, int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    Set_Narrow_Text(dialog, id, text);
}

void Set_Number_Text(HWND dialog, int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Set_Narrow_Text(dialog, id, text);
}

INT_PTR CALLBACK Score_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
#if TV2_EDITION_QM
    INT_PTR const handled = UI::Default_Dialog_Proc(window, message, wparam, lparam);
#else
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
#endif
    // The cases below see only messages the default procedure answered with 0.
    if (handled != 0) return handled;
    switch (message) {
    case ODM_CREATED:
        Set_Up(window);
        return 0;
    case SCORE_TRANSITION_DONE:
        // The one controller is reused, so it is stopped before the new sound is attached to it.
        ScoreAudio.Stop();
        if (Rule != nullptr) VocClass::PlayGlobal(Rule->ScoreAnimSound, 1.0f, 0x2000, &ScoreAudio);
        SendDlgItemMessageA(window, SCORE_ANIMATION, SCORE_ANIM_START, 0, 0);
        return 0;
    case SCORE_ANIM_STEPPED:
        if (wparam == 0)
            SendDlgItemMessageA(window, SCORE_ANIMATION, SCORE_ANIM_SET_FRAME, 0, SCORE_ANIM_LOOP_FRAME);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == SCORE_CONTINUE) {
            tv2port_set_dialog_user(window, 1);
            ScoreAudio.End();
        }
        return 0;
    case WM_DESTROY:
        // The flag guards against releasing a controller that Set_Up never initialised, or
        // releasing it twice. After SCORE_CONTINUE, End runs here a second time.
        if (ScoreAudioOn) {
            ScoreAudio.End();
            ScoreAudio.Release();
            ScoreAudioOn = false;
        }
        return 0;
    default:
        return 0;
    }
}

void STLScoreScreen::Present() {
    Load_Score_Art(Score_Side());
    Show_Backdrop();
    // A result of 0 is only reported; the backdrop and the art are still dealt with below.
    if (Dialog_Box(SCORE_DIALOG, Score_Dialog_Proc, false) == 0)
        std::fprintf(stderr, "scores: the score dialog %d could not be opened\n", int(SCORE_DIALOG));
    Show_Backdrop();
    Free_Score_Art();
}
