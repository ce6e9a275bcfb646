// Entering and leaving the game loop: the game speed the player chose is kept across it, the
// first frames after an entry take no input, and the sound and the mouse are handed back on leaving.
#include "display/bkmous.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "gadgets/tooltip.h"
#include "movies/movie.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/vox.h"

int SavedGameSpeed = -1;

void SessionClass::Resume() {
    if (InGame != 0 || !GameActive) return;
    InGame = 1;
    // The player's options, not the session's game options of the same name.
    if (SavedGameSpeed == -1) SavedGameSpeed = ::Options.GameSpeed;
    if (Type == GAME_NORMAL) ::Options.GameSpeed = 2;
    // Input the scenario has locked itself stays locked: the short lock here would free it.
    if (Scen == nullptr || !Scen->InputLocked) {
        Lock_Scenario_Input();
        UnlockInputFrame = Frame + 3;
    }
    if (MouseCursor != nullptr && !MouseCursor->Is_Captured()) MouseCursor->Capture_Mouse();
    AudioLevelSet(&AudioGroupAttribs1->volume, AUDIO_LEVEL_FULL);
}

namespace {

void Leave() {
    if (Session.InGame == 0) return;
    Session.InGame = 0;
    if (SavedGameSpeed != -1) {
        ::Options.GameSpeed = SavedGameSpeed;
        SavedGameSpeed = -1;
    }
    Stop_Ingame_Movie();
    Audio_Stop_Events();
    Aux_Stream_Stop();
    Sound_Clear_Static();
    Speech_Stop(true);
    AudioLevelSet(&AudioGroupAttribs1->volume, AUDIO_LEVEL_FULL);
    if (ToolTips != nullptr) ToolTips->Activate(false);
    if (MouseCursor != nullptr) {
        if (MouseCursor->Is_Captured()) MouseCursor->Release_Mouse();
        MouseCursor->Hide_Mouse();
    }
    UnlockInputFrame = 0;
}

} // namespace

void SessionClass::Pause() {
    Leave();
}

void SessionClass::Leave_Game() {
    Leave();
}
