// The engine's run: start-up, then the front end's games one after the other, each played frame
// by frame and then handed back; and the call-back of every waiting loop.
#include "game/vanquel.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "display/bkmous.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/progscrn.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "lobby/lobby.h"
#include "movies/movie.h"
#include "net/nullmgr.h"
#include "net/transport.h"
#include "online/stats.h"
#include "session/session.h"
#include "sound/audio.h"
#include "winport/crt/crt_files.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Starts the game and then alternates between the front end and single games: Select_Game sets one
// up, Play_One_Game runs its frame loop and hands back, until no further game is chosen. The
// variables here and the Session object carry a game's state, so Play_One_Game resets them before
// its first frame. Call_Back is the shared service for waiting loops: it keeps sound, the in-game
// movie and the session's connection going, and two thin wrappers give it other signatures.
int SpecialDialog = 0;
bool _special_dialog_flag = false;
bool IgnoreInput = false;
int TeamEvent = 0;
int TeamNumber = 0;
bool GameStatisticsPacketSent = false;
bool PacketLater = false;
bool ConnectionLost = false;

namespace {

// Bits of Session.RecordingFlag, so they are tested and cleared as masks.
constexpr unsigned RECORDING = 1;
constexpr unsigned PLAYING_BACK = 2;

bool Playing_Back() {
    return (Session.RecordingFlag & PLAYING_BACK) != 0;
}

void Init_Failed_Box() {
    static char text[5120];
    static char title[2048];
    text[0] = title[0] = '\0';
    // Each conversion gets one byte less than its buffer, and the last byte is zeroed afterwards,
    // so a text too long for the buffer still ends properly.
    WideCharToMultiByte(CP_ACP, 0, StringTable::LoadString("TXT_INITGAME_FAILED"), -1, text, sizeof text - 1,
                        nullptr, nullptr);
    WideCharToMultiByte(CP_ACP, 0, StringTable::LoadString("TXT_SHORT_TITLE"), -1, title, sizeof title - 1,
                        nullptr, nullptr);
    text[sizeof text - 1] = title[sizeof title - 1] = '\0';
    MSGBOXPARAMSA box{};
    box.cbSize = sizeof box;
    box.hwndOwner = MainWindow;
    box.hInstance = ProgramInstance;
    box.lpszText = text;
    box.lpszCaption = title;
    box.dwStyle = 0x50010;
    box.dwLanguageId = 0x400;
    MessageBoxIndirectA(&box);
}

// One game, from its first frame to its hand-back to the front end.
void Play_One_Game() {
    ScenarioInit = 0;
    Set_Palette(GamePalette, 15, nullptr);
    // Drops keys pressed while the game was loading, which would otherwise act on the first frame.
    if (Keyboard != nullptr) Keyboard->Clear();
    if (Playing_Back()) {
        if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
        TeamEvent = 0;
        TeamNumber = 0;
    }
    // These flags describe one internet game; without the reset the next would start with the last
    // one's outcome.
    if (Session.Type == GAME_INTERNET) {
        Register_Game_Start_Time();
        GameStatisticsPacketSent = false;
        OutOfSync = false;
        PacketLater = false;
        ConnectionLost = false;
    }
    if (ToolTips != nullptr) ToolTips->Activate(Options.ToolTips);
    IgnoreInput = Scen != nullptr && Scen->InputLocked;
    SpecialDialog = 0;
    _special_dialog_flag = true;
    Session.Resume();

    for (;;) {
#if TV2_EDITION_QM
        bool const over = qm_native_main_loop();
#else
        bool const over = RB_Main_Loop_Seam();
#endif
        // The end is confirmed in two places: right after a frame that reports it, so that no menu
        // opens over a finished game, and again after the menu, which may itself have ended the
        // game.
        if (over && Main_Loop_End()) break;
        Ingame_Menu_Dialog();
        if (Main_Loop_End()) break;
    }

#if TV2_EDITION_QM
    qm_native_play_over();
    Reload_Art_Set();
    Session.Pause();
#else
    Reload_Art_Set();
    Session.Leave_Game();
#endif
    ScenarioActive = false;
    TacticalActive = false;
    Print_MP_Stats();
    if (!HicolorFlag) Set_Palette(BlackPalette, 30, nullptr);
    Title_Screen_Restore(true);
    // Must come before the play-back bit is cleared below, or a played recording would stay open.
    if ((Session.RecordingFlag & (RECORDING | PLAYING_BACK)) != 0) Session.RecordFile.Close();
    if (!Playing_Back()) {
        if (Session.Type == GAME_IPX) Shutdown_Network();
        // A range test, so it relies on the order of the session types: a type placed between
        // these two would write chat settings as well.
        if (Session.Type >= GAME_MODEM && Session.Type <= GAME_INTERNET) Session.Write_Chat_Settings();
    } else {
        // Undoes what play-back set up. If the bit stayed, the next game would be taken for a
        // recording and hide its cursor; the other flag bits are kept.
        Session.Type = GAME_NORMAL;
        Session.RecordingFlag &= ~PLAYING_BACK;
        if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    }
}

} // namespace

int Main_Game(int argc, char** argv) {
    int const result = Init_Game(argc, argv);
    // A positive result ends the run without a message, a negative one shows the failure box, and
    // only 0 goes on to the front end.
    if (result > 0) return result;
    if (result < 0) {
        Init_Failed_Box();
        return result;
    }
    while (Select_Game(true)) Play_One_Game();
    if (MouseCursor != nullptr) MouseCursor->Release_Mouse();
    return 0;
}

// One short slice of work per call. Session types not named in the switch get sound and movie
// service only.
void Call_Back() {
    Audio_Update();
    // The radar's movie gets its chance to ready the next frame.
    if (IngameVQ.Count() > 0 && IngameVQ[0] != nullptr) IngameVQ[0]->Waiting();
    switch (Session.Type) {
    case GAME_IPX:
    case GAME_INTERNET:
        IPX_Call_Back();
        break;
    case GAME_MODEM:
    case GAME_NULL_MODEM:
        Serial_Call_Back();
        break;
    default:
        break;
    }
}

void Serial_Call_Back() {
    // A null modem is always serviced, a modem only while bit 0 of ModemFlags is set.
    bool const serviced =
        Session.Type == GAME_NULL_MODEM || (Session.Type == GAME_MODEM && (Session.ModemFlags & 1u));
    if (!serviced) return;
    NullModem.Service();
    if (!Progress.Is_Active()) return;
    // While the scenario loads, the partner's messages are its loading progress.
    unsigned char message[512];
    int length = 0;
    while (NullModem.Get_Message(message, &length)) {
        int command = 0;
        // The percentage occupies bytes 25 to 28, so 29 bytes is the shortest usable message. A
        // shorter one leaves command at 0 and is dropped like any other command.
        if (length >= 29) std::memcpy(&command, message, 4);
        if (command != 108) continue;
        int percent = 0;
        // Copied bytewise because offset 25 is not aligned for an int.
        std::memcpy(&percent, message + 25, 4);
        // The number comes from the other machine, so it is clamped: 140 shows as 100 and -5 as 0.
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        Progress.Set_Progress_Percent(1, double(percent), Point2D{-1, -1});
    }
}

int MapGen_Call_Back() {
    Call_Back();
    return 0;
}

bool Game::CallBack() {
    Call_Back();
    // True for any session but a normal one, whether or not a connection was serviced.
    return Session.Type != GAME_NORMAL;
}

void Print_MP_Stats() {
    if (Session.Type != GAME_INTERNET) return;
    // Opened for writing from the start, so the file holds only the latest internet game.
    std::FILE* file = tv2_fopen("mpstats.txt", "wt");
    if (file == nullptr) return;
    std::fprintf(file, "Frames: %d\n", Frame);
    // Whole-number division, guarded against a zero time: 1799 frames in 60 give 29.
    int const fps =
        FPSCounter::TotalTimeElapsed != 0 ? FPSCounter::TotalFramesElapsed / FPSCounter::TotalTimeElapsed : 0;
    std::fprintf(file, "Average FPS: %d\n", fps);
    std::fprintf(file, "Max MaxAhead: %d\n", Session.MaxMaxAhead);
    std::fprintf(file, "Latency setting: %d\n", Session.LatencyFudge);
    std::fprintf(file, "Game speed setting: %d\n", Options.GameSpeed);
    if (PacketTransport != nullptr) {
        for (int i = 0; i < PacketTransport->Get_Num_Local_Addresses(); ++i) {
            unsigned char const* address = PacketTransport->Get_Local_Address(i);
            if (address == nullptr) continue;
            std::fprintf(file, "Local address: %d.%d.%d.%d\n", address[0], address[1], address[2],
                         address[3]);
        }
    }
    for (ConnectionStats const& stats : Session.NetStats) {
        // An empty name marks an unused slot.
        if (stats.Name[0] == '\0') continue;
        // The precision stops the print at the array's end, so a name that fills it needs no
        // terminator.
        std::fprintf(file, "\nName: %.*s\n", int(sizeof stats.Name), stats.Name);
        std::fprintf(file, "Address: %s\n", stats.Address.As_String());
        std::fprintf(file, "Max avg round trip: %d\n", stats.MaxAvgRoundTrip);
        std::fprintf(file, "Max round trip: %d\n", stats.MaxRoundTrip);
        std::fprintf(file, "Resends: %d\n", stats.Resends);
        std::fprintf(file, "Frame sync stalls: %d\n", stats.FrameSyncStalls);
        std::fprintf(file, "Command cound stalls: %d\n", stats.CommandCountStalls);
        std::fprintf(file, "Lost: %d\n", stats.Lost);
        std::fprintf(file, "Percent lost: %d\n", stats.PercentLost);
    }
    std::fclose(file);
}
