// The four ways a scenario ends (won, lost, restarted, abandoned) with the flow that follows each,
// and the mission's briefing shown again during play.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "files/callback.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/ingame.h"
#include "frontend/msgbox.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "gadgets/ui.h"
#include "game/campaign.h"
#include "game/enviro.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/selgame.h"
#include "game/vanquel.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/netshare.h"
#include "movies/movie.h"
#include "movies/movies.h"
#include "mxaudio/audio.h"
#include "net/transport.h"
#include "session/queue_net.h"
#include "session/session.h"
#include "screens/mapsel.h"
#include "sound/audio.h"
#include "sound/theme.h"

#if TV2_EDITION_QM
char MissionININame[260] = "MISSIONMD.INI";
#else
char MissionININame[260] = "MISSION.INI";
#endif
char BriefingKey[32] = "Briefing";
WCHAR RestateText[1024] = {};

namespace {

constexpr unsigned PLAYING_BACK = 2;

bool Playing_Back() {
    return (Session.RecordingFlag & PLAYING_BACK) != 0;
}

void Clear_Keys() {
    if (Keyboard != nullptr) Keyboard->Clear();
}

void Show_Mouse() {
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
}

void Hide_Mouse() {
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
}

void Tooltips_As_Options_Say() {
    if (ToolTips != nullptr && Options.ToolTips) ToolTips->Activate(true);
}

// Waits out a system timer, serving the background while it runs; the slices give the machine
// back between services.
void Wait_Serving(CDTimerClass<SystemTimerClass> const& timer, bool (*more)()) {
    while (timer.Value() > 0 && (more == nullptr || more())) {
        Call_Back();
        Sleep(1);
    }
}

void Wind_Down() {
    ScenarioActive = false;
    TacticalActive = false;
    if (Scen != nullptr) Scen->ElapsedTimer.Stop();
    Stop_Ingame_Movie();
    if (MouseCursor != nullptr) MouseCursor->Release_Mouse();
    Map.Set_Default_Mouse(0, false);
    Hide_Mouse();
}

void Sound_Wind_Down(char const* farewell = nullptr) {
#if TV2_EDITION_QM
    Audio_Level_Fade_To_Zero(&AudioGroupAttribs1->volume);
#else
    AudioLevelMute(&AudioGroupAttribs1->volume);
#endif
    if (farewell != nullptr) Speak_Line(farewell, 2);
    AudioLevelWaitFade(&AudioGroupAttribs1->volume);
    CDTimerClass<SystemTimerClass> speech(300);
    Wait_Serving(speech, Is_Speaking);
    Speech_Stop(true);
    Aux_Stream_Stop();
    Audio_Stop_Events();
    Sound_Clear_Static();
    AudioLevelSet(&AudioGroupAttribs1->volume, AUDIO_LEVEL_FULL);
}

void Resolution_Wind_Down() {
#if TV2_EDITION_QM
    if (VisibleSurface == nullptr || Options.ScreenWidth <= 0 || Options.ScreenHeight <= 0) return;
    if (VisibleSurface->Get_Width() != Options.ScreenWidth &&
        VisibleSurface->Get_Height() != Options.ScreenHeight)
        Change_Display_Mode(Options.ScreenWidth, Options.ScreenHeight);
#else
    Toggle_Display_Mode(false);
#endif
}

bool Network_Game() {
    return Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
}

// A local-network or internet game whose mode plays its next game on the same network.
bool Same_Network_Next() {
    return Network_Game() && Session.GameMode != nullptr && Session.GameMode->IsCampaign();
}

void Clear_Away_Message() {
#if TV2_EDITION_QM
    if (Session.Type == GAME_INTERNET) Set_Away_Message(false, nullptr);
#endif
}

// The end of a multiplayer run: the mode told how it ended, and the game left.
void End_Run(MultiplayerGameMode* mode, bool won) {
    Session.OnlineState = 0;
    if (mode != nullptr) mode->FinishSession(won);
    GameActive = false;
    Clear_Away_Message();
}

// A multiplayer game's ending; false when the flow goes no further, true when the game mode
// continues its run with a next (or the same) mission.
bool Multiplayer_Ending(bool won) {
    MultiplayerGameMode* const mode = Session.GameMode;
    if (Playing_Back()) {
        Session.OnlineState = 0;
        if (mode != nullptr) mode->FinishSession(won);
        GameActive = false;
#if TV2_EDITION_QM
        Set_Away_Message(false, u"");
#endif
        return false;
    }
    Session.GamesPlayed++;
#if TV2_EDITION_QM
    if (Session.Type == GAME_INTERNET)
        Set_Away_Message(true, StringTable::LoadString("TXT_AWAY_SCORESCREEN"));
#endif
    if (Same_Network_Next()) {
        Darken_Surface(VisibleSurface, false);
    } else {
        Session.OnlineState = 0;
        MPScoreScreen::Present();
    }
    bool const more = mode != nullptr && mode->OfferRematch();
    if (Session.CurrentGame < 3) Session.CurrentGame++;
    if (!more) {
        End_Run(mode, won);
        return false;
    }
    mode->SetupRematch();
    Clear_Away_Message();
    return true;
}

// The network made again for the mode's next game: a local-network game gets a fresh transport,
// and the lobby runs once more. False when it does not lead into a game; the transport is then
// gone and the game ends.
bool Restart_Network() {
    if (Session.Type == GAME_IPX) {
        delete PacketTransport;
        PacketTransport = new IPXInterfaceClass();
    }
    if (PacketTransport != nullptr) PacketTransport->Init();
    // The network's start empties the lobby's seats and computer players; the next game is the
    // same lobby's, whose score screen and computers go on with them.
    NodeNameType* seats[LOBBY_SLOTS];
    std::copy(std::begin(Slots), std::end(Slots), seats);
    int const local_slot = LocalSlot;
    GameOptionsType const options = Session.Options;
    bool const started = Net2Init_Network();
    std::copy(std::begin(seats), std::end(seats), Slots);
    LocalSlot = local_slot;
    Session.Options.AIPlayers = options.AIPlayers;
    std::copy(std::begin(options.AICountries), std::end(options.AICountries), Session.Options.AICountries);
    std::copy(std::begin(options.AIColors), std::end(options.AIColors), Session.Options.AIColors);
    Clear_Keys();
    if (started) return true;
    std::fprintf(stderr, "game: the network cannot be started again for the next game\n");
    delete PacketTransport;
    PacketTransport = nullptr;
    GameActive = false;
    return false;
}

// Starts the named mission again or the next one; a mission that cannot be read ends the game
// after its message, rather than asking for it for ever.
bool Start_Next(bool play_action_movie, bool same_network = false) {
    char name[ScenarioClass::NAME_LENGTH];
    std::snprintf(name, sizeof name, "%s", Scen->FileName);
    GameActive = true;
    // The ending holds the game's frames, and with them the global channel; the next map on the
    // same network waits for its players' loading reports there, as the lobby's first map does.
    int const held = BlockingDialogDepth;
    if (same_network) BlockingDialogDepth = 0;
    bool const started = Start_Scenario(name, play_action_movie, Scen->CampaignID);
    BlockingDialogDepth = held;
    if (!started) {
        std::fprintf(stderr, "game: %s cannot be started\n", name);
        GameActive = false;
        return false;
    }
    if (same_network) {
        Start_Network_Timing();
        // The ending locked the players' input; the next map of the same game takes its own
        // lock, as a game's first map does at its start.
        IgnoreInput = Scen->InputLocked;
    }
    Environment.Restore();
    return true;
}

// What a won and a lost game share before their own flow: the network partners let go, the
// scenario, the resolution and the sound wound down (a win's sound before its resolution), and
// a multiplayer game's ending. False when the flow goes no further.
bool Wind_Down_Ending(bool won) {
    if (Scen == nullptr) {
        GameActive = false;
        return false;
    }
    bool const network = Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
    if (network && !Playing_Back()) {
        Wait_For_End_Of_Queue();
        Disconnect_Gracefully();
    }
    Wind_Down();
    if (won) Sound_Wind_Down();
    Resolution_Wind_Down();
    if (!won) Sound_Wind_Down();
    return Session.Type == GAME_NORMAL || Multiplayer_Ending(won);
}

} // namespace

void Do_Win() {
    if (!Wind_Down_Ending(true)) return;

    Play_Scenario_Movie(Scen->WinMovie);
    if (!Playing_Back()) {
        Clear_Keys();
        if (!Scen->SkipScore) STLScoreScreen::Present();
        Play_Scenario_Movie(Scen->PostScoreMovie);
        Play_Scenario_Movie(Scen->PreMapSelectMovie);
        if (Scen->OneTimeOnly) {
            GameActive = false;
            Show_Mouse();
            return;
        }
        if (Scen->EndOfGame) {
            CampaignType const campaign = Scen->CampaignID;
            if (campaign >= 0 && campaign < Campaigns.Count() && Campaigns[campaign] != nullptr)
                Play_Scenario_Movie(Campaigns[campaign]->FinalMovie);
            Show_Credits();
            GameActive = false;
            Show_Mouse();
            return;
        }
        // A mode playing on over the network has chosen the next mission already.
        if (!Same_Network_Next()) {
            if (Scen->SkipMapSelect) {
                Map_Select_Advance(Scen,
                                   Scen->GlobalFlags[1].Value ? Scen->AltNextScenario : Scen->NextScenario);
            } else {
                Show_Mouse();
                Map_Selection(Scen);
                Hide_Mouse();
            }
            // A successor no selection reaches leaves no name; an empty name would start the
            // campaign over from its first mission.
            if (Scen->FileName[0] == '\0') {
                GameActive = false;
                Show_Mouse();
                return;
            }
        }
        Clear_Keys();
    }
    Show_Mouse();
    Environment.Store();
    Scen->ScenarioNumber++;
    bool const same_network = Same_Network_Next();
    if (same_network && !Restart_Network()) return;
    if (!Start_Next(true, same_network)) return;
    Tooltips_As_Options_Say();
    Map.Render();
    Set_Palette(GamePalette, 7, Call_Back);
}

void Do_Lose() {
    if (!Wind_Down_Ending(false)) return;

    Play_Scenario_Movie(Scen->LoseMovie);
    Darken_Surface(VisibleSurface, false);
    // A multiplayer game gets here only when its mode plays on.
    if (Session.Type == GAME_NORMAL &&
        (Playing_Back() ||
         BKMessageBox::Process(StringTable::LoadString("TXT_TO_REPLAY"), StringTable::LoadString("TXT_YES"),
                               StringTable::LoadString("TXT_NO")) != 0)) {
        GameActive = false;
        return;
    }
#if TV2_EDITION_QM
    if (Session.Type == GAME_INTERNET) Set_Away_Message(true, StringTable::LoadString("TXT_AWAY_LOADING"));
#endif
    bool const same_network = Same_Network_Next();
    if (same_network && !Restart_Network()) {
        Clear_Away_Message();
        return;
    }
    if (!Start_Next(false, same_network)) return;
    Tooltips_As_Options_Say();
    Map.Render();
    Clear_Away_Message();
}

void Do_Restart() {
    if (Scen == nullptr) {
        GameActive = false;
        return;
    }
#if TV2_EDITION_QM
    Load_Interface_Art();
    Resolution_Wind_Down();
#endif
    ScenarioActive = false;
    TacticalActive = false;
    if (ToolTips != nullptr) ToolTips->Activate(false);
    Scen->ElapsedTimer.Stop();
    Stop_Ingame_Movie();
    CDTimerClass<SystemTimerClass> pause(60);
    Theme.Stop(true);
    Audio_Stop_Events();
    Sound_Clear_Static();
    Speech_Stop(true);
    Aux_Stream_Stop();
    Map.Set_Default_Mouse(0, false);
    Clear_Keys();
    if (!Start_Next(false)) return;
    Wait_Serving(pause, nullptr);
    Clear_Keys();
    Tooltips_As_Options_Say();
    Map.Render();
}

void Do_Abort() {
    ScenarioActive = false;
    TacticalActive = false;
    if (Scen != nullptr) {
        Scen->ElapsedTimer.Stop();
        Scen->ScenarioNumber = 1;
    }
    Stop_Ingame_Movie();
    Clear_Keys();
#if TV2_EDITION_QM
    if (MouseCursor != nullptr) MouseCursor->Release_Mouse();
#endif
    Map.Set_Default_Mouse(0, false);
    Theme.Stop(true);
    Sound_Wind_Down("EVA_BattleControlTerminated");
    Resolution_Wind_Down();
    GameActive = false;
}

// ---- The briefing again ----

namespace {

// Set once the dialog's OK has been chosen.
bool RestateDone = false;

} // namespace

void Restate_Mission(ScenarioClass* scenario) {
    bool const active = ScenarioActive;
    ScenarioActive = false;
    HXFileClass file(MissionININame);
    if (scenario != nullptr && file.Is_Available()) {
        HXINIClass missions;
        missions.Load(file, false);
        WCHAR const* text = nullptr;
        if (missions.Find_Entry(scenario->FileName, BriefingKey) != nullptr) {
            char label[256] = {};
            missions.Get_String(scenario->FileName, BriefingKey, "", label, sizeof label);
            text = StringTable::LoadString(label);
        } else {
            text = StringTable::LoadString("Brief:Error");
        }
        int i = 0;
        for (; text != nullptr && text[i] != 0 && i < int(std::size(RestateText)) - 1; i++)
            RestateText[i] = text[i];
        RestateText[i] = 0;

        RestateDone = false;
        HWND const dialog = UI::BeginDialog(RESTATE_DIALOG, Restate_Mission_Dialog_Proc, 0);
        IgnoreInput = true;
        Clear_Keys();
        if (dialog != nullptr) {
            UI::FocusOnWindow(dialog);
            while (!RestateDone && UI::Updated()) {
            }
            UI::EndDialog(dialog);
        }
        Clear_Keys();
        IgnoreInput = scenario->InputLocked;
        Map.Flag_To_Redraw(2);
    }
    ScenarioActive = active;
}

INT_PTR CALLBACK Restate_Mission_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR const handled = UI::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case UI::MSG_INIT_DIALOG:
        SendDlgItemMessageA(window, RESTATE_TEXT, UI::MSG_SET_TEXT, 0, reinterpret_cast<LPARAM>(RestateText));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == RESTATE_OK && HIWORD(wparam) == 0) {
            RestateDone = true;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
