// The front end's driver: each pass resets the game state, plays a recorded game back or runs the
// menus until one of them starts a game, starts its scenario and prepares the screen for play.
#include "game/selgame.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/bkmous.h"
#include "display/display.h"
#include "display/mouse.h"
#include "files/hxfile.h"
#include "files/wwfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/msgbox.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "winport/core/hold.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/campaign.h"
#include "game/enviro.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/menus.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "movies/movie.h"
#include "net/ipx.h"
#include "net/ipxconn.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "online/client.h"
#include "online/online.h"
#include "online/ventralis.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/serial_menu.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "sound/voc.h"
#include "winport/core/run_progress.h"
#include "winport/wsock32/wsock32.h"
#if !TV2_EDITION_QM
#include "enhancements/enhance.h"
#include "harness/soak.h"
#include "winport/native/debug_output.h"
#endif

namespace {

constexpr unsigned SELGAME_RECORDING = 1;
constexpr unsigned SELGAME_PLAYING_BACK = 2;
constexpr unsigned ATTRACT = 4;
// The option word's bits that a recording may carry.
constexpr unsigned SPECIAL_BITS = 0x7FFFF;

// The recording's header as it lies in the file.
#pragma pack(push, 1)
struct RecordingValuesType {
    int BuildLevel;
    unsigned Seed;
    int ScenarioNumber;
    char FileName[ScenarioClass::NAME_LENGTH];
    int Whom;
    unsigned Special;
    unsigned char Options[sizeof(OptionsClass)];
};
#pragma pack(pop)
static_assert(sizeof(RecordingValuesType) == (TV2_EDITION_QM ? 464 : 452), "the recording header's size");

// A scenario file name from a recording names a file in the game's folders, nothing else.
bool Is_Bare_Name(char const* name) {
    if (name[0] == '\0') return false;
    if (std::strpbrk(name, "/\\:") != nullptr) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

} // namespace

bool Is_Video_Size(int width, int height) {
    return width >= 640 && width <= 4096 && height >= 480 && height <= 4096;
}

// The settings image of a recording, field by field before any of it is taken as a settings
// record: a flag is 0 or 1, a number lies in its range, the network text ends in its array.
// Null when it holds, else the first field that does not.
char const* Unsound_Setting(unsigned char const* image) {
    auto flag = [&](size_t at) { return image[at] <= 1; };
    auto number = [&](size_t at) {
        int value;
        std::memcpy(&value, image + at, sizeof value);
        return value;
    };
    auto level = [&](size_t at) {
        float value;
        std::memcpy(&value, image + at, sizeof value);
        return value >= 0.0f && value <= 1.0f;
    };
    static constexpr struct {
        size_t At;
        char const* Name;
    } FLAGS[] = {
        {offsetof(OptionsClass, AutoScroll), "AutoScroll"},
        {offsetof(OptionsClass, SidebarOnRight), "SidebarOnRight"},
        {offsetof(OptionsClass, SidebarCameoText), "SidebarCameoText"},
        {offsetof(OptionsClass, UnitActionLines), "UnitActionLines"},
        {offsetof(OptionsClass, ShowHidden), "ShowHidden"},
        {offsetof(OptionsClass, ToolTips), "ToolTips"},
        {offsetof(OptionsClass, StretchMovies), "StretchMovies"},
        {offsetof(OptionsClass, AllowHiResModes), "AllowHiResModes"},
        {offsetof(OptionsClass, AllowVRAMSidebar), "AllowVRAMSidebar"},
        {offsetof(OptionsClass, IsScoreRepeat), "IsScoreRepeat"},
        {offsetof(OptionsClass, InGameMusic), "InGameMusic"},
        {offsetof(OptionsClass, IsScoreShuffle), "IsScoreShuffle"},
    };
    for (auto const& field : FLAGS) {
        if (!flag(field.At)) return field.Name;
    }
    int const speed = number(offsetof(OptionsClass, GameSpeed));
    if (speed < 0 || speed > 7) return "GameSpeed";
    int const difficulty = number(offsetof(OptionsClass, Difficulty));
    if (difficulty < 0 || difficulty > 4) return "Difficulty";
#if TV2_EDITION_QM
    int const campaign = number(offsetof(OptionsClass, CampDifficulty));
    if (campaign < 0 || campaign > 2) return "CampDifficulty";
    if (!Is_Video_Size(number(offsetof(OptionsClass, MenuWidth)), number(offsetof(OptionsClass, MenuHeight))))
        return "MenuWidth";
#endif
    int const method = number(offsetof(OptionsClass, ScrollMethod));
    if (method < 0 || method > 2) return "ScrollMethod";
    // Scrolling divides by the rate plus one.
    if (number(offsetof(OptionsClass, ScrollRate)) < 0) return "ScrollRate";
    int const detail = number(offsetof(OptionsClass, DetailLevel));
    if (detail < 0 || detail > 2) return "DetailLevel";
    // A screen mode is chosen (a size the video modes know) or not yet (-1 by -1).
    int const width = number(offsetof(OptionsClass, ScreenWidth));
    int const height = number(offsetof(OptionsClass, ScreenHeight));
    if (!(width == -1 && height == -1) && !Is_Video_Size(width, height)) return "ScreenWidth";
    if (!level(offsetof(OptionsClass, SoundVolume))) return "SoundVolume";
    if (!level(offsetof(OptionsClass, VoiceVolume))) return "VoiceVolume";
    if (!level(offsetof(OptionsClass, ScoreVolume))) return "ScoreVolume";
    // A movie level indexes its side's movie table; -1 unlocks none.
    int const most_movie = TV2_EDITION_QM ? 7 : 11;
    int const soviet = number(offsetof(OptionsClass, SovietMovieLevel));
    if (soviet < -1 || soviet > most_movie) return "SovietMovieLevel";
    int const allied = number(offsetof(OptionsClass, AlliedMovieLevel));
    if (allied < -1 || allied > most_movie) return "AlliedMovieLevel";
    if (number(offsetof(OptionsClass, NetCard)) < 0) return "NetCard";
    if (std::memchr(image + offsetof(OptionsClass, DestNet), 0, sizeof(OptionsClass::DestNet)) == nullptr)
        return "DestNet";
    // Key numbers are 16-bit.
    static constexpr struct {
        size_t At;
        char const* Name;
    } KEYS[] = {
        {offsetof(OptionsClass, ForceMoveKey1), "ForceMoveKey1"},
        {offsetof(OptionsClass, ForceMoveKey2), "ForceMoveKey2"},
        {offsetof(OptionsClass, ForceAttackKey1), "ForceAttackKey1"},
        {offsetof(OptionsClass, ForceAttackKey2), "ForceAttackKey2"},
        {offsetof(OptionsClass, SelectKey1), "SelectKey1"},
        {offsetof(OptionsClass, SelectKey2), "SelectKey2"},
    };
    for (auto const& key : KEYS) {
        if (unsigned(number(key.At)) > 0xFFFFu) return key.Name;
    }
    return nullptr;
}

namespace {

void Delete_Transport() {
    delete PacketTransport;
    PacketTransport = nullptr;
}

void Play_Intro_Theme() {
    Theme.Play_Song(Theme.From_Name("INTRO"));
}

void Fade_To_Black(int steps, bool call_back) {
    if (HicolorFlag) return;
    Set_Palette(BlackPalette, steps, call_back ? Call_Back : nullptr);
}

// Black on the hidden surface, presented, with the mouse hidden meanwhile.
void Black_Screen(bool fade) {
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    if (fade) Fade_To_Black(15, true);
    if (HiddenSurface != nullptr) {
        HiddenSurface->Fill(0);
        Update_Visible_Surface(true, HiddenSurface, nullptr);
    }
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
}

void Reset_Game_State() {
    GameActive = true;
    PlayerPtr = nullptr;
    DoList.Clear();
    OutList.Clear();
    Frame = 0;
    if (Scen != nullptr) {
        Scen->MissionTimer = 0;
        Scen->MissionTimer.Stop();
        Scen->Difficulty = 1;
        Scen->ComputerDifficulty = 1;
    }
    PlayerWins = PlayerLoses = PlayerRestarts = PlayerAborts = false;
    Session.DesiredFrameRate = 30;
    Session.ProcessTicks = 0;
    Session.ProcessFrames = 0;
    Map.Set_Cursor_Shape(nullptr);
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    NewMaxAheadFrame1 = NewMaxAheadFrame2 = 0;
    for (int& score : Session.LocalScores) score = -1;
    Map.Set_Default_Mouse(0, false);
    if (ToolTips != nullptr) ToolTips->Activate(false);
}

// Opens the record file and takes its header, then the settings' [SyncBug] keys, which only a
// playback reads; on failure the playback bit goes.
bool Begin_Playback() {
    if (!Session.RecordFile.Is_Available()) {
        Session.RecordingFlag &= ~SELGAME_PLAYING_BACK;
        return false;
    }
    if (!Session.RecordFile.Open(READ)) {
        Session.RecordingFlag &= ~SELGAME_PLAYING_BACK;
        return false;
    }
    if (!Load_Recording_Values(Session.RecordFile)) {
        Session.RecordFile.Close();
        Session.RecordingFlag &= ~SELGAME_PLAYING_BACK;
        return false;
    }
    Session.Read_SyncBug_Settings(ConfigINI);
    Theme.Stop(true);
    return true;
}

enum class Outcome { MENU, START, QUIT };

struct PassState {
    int Selection;
    bool KeepScreen = false;
    bool Loaded = false;
};

// The campaign dialog: the side chosen, its speech played out, the difficulties set.
Outcome Campaign_Choice(PassState& pass) {
    Environment = EnvironmentClass();
    CampaignChoiceType record;
    if (Campaigns.Count() == 0) Init_Campaigns();
    if (Campaigns.Count() == 0) {
        if (Scen != nullptr) Scen->CampaignID = CAMPAIGN_NONE;
        pass.Selection = SEL_SINGLE;
        return Outcome::MENU;
    }
    Load_Side_Animation_Art();
    SideSound.Init();
    SideSoundTime = 0;
    HighlightedSideButton = 0;
    HWND const dialog =
        OwnerDraw::Begin_Dialog(MenuTemplates[TEMPLATE_CAMPAIGN_CHOICE], Campaign_Choice_Dialog_Proc, 0);
    if (dialog != nullptr) {
        tv2port_set_dialog_user(dialog, reinterpret_cast<intptr_t>(&record));
        Center_Window_Within_Window(dialog, MainWindow);
        OwnerDraw::Display_Dialog(dialog);
        while (!record.Done) {
            if (OwnerDraw::Dialog_Message_Handler()) break;
            if (PendingSideVoc != -1 && SideSoundTime < static_cast<long long>(AudioGetTime())) {
                SideSound.Stop();
                VocClass::PlayGlobal(PendingSideVoc, 1.0f, 8192, &SideSound);
                PendingSideVoc = -1;
            }
            if (SurfacesRestored) {
                SurfacesRestored = false;
                Darken_Surface(nullptr, true);
                if (HiddenSurface != nullptr) Update_Visible_Surface(false, HiddenSurface, nullptr);
            }
        }
        OwnerDraw::End_Dialog(dialog);
    }
    SideSoundTime = static_cast<long long>(AudioGetTime()) + 3000;
    while (SideSound.Event != nullptr && static_cast<long long>(AudioGetTime()) < SideSoundTime) Call_Back();
    Free_Side_Animation_Art();
    if (Scen != nullptr) Scen->CampaignID = static_cast<CampaignType>(record.Choice);
    if (record.Choice >= 0 && record.Choice < Campaigns.Count() && Campaigns[record.Choice] != nullptr)
        std::fprintf(stderr, "game: campaign %s chosen\n", Campaigns[record.Choice]->ID_Name());
    if (record.Choice == -1) {
        pass.Selection = SEL_SINGLE;
        return Outcome::MENU;
    }
    if (Scen != nullptr)
        Difficulty_From_Index(Options.Difficulty, Scen->Difficulty, Scen->ComputerDifficulty);
    Session.Type = GAME_NORMAL;
    pass.KeepScreen = true;
    return Outcome::START;
}

// The last check before a network or skirmish game starts.
bool Add_Lobby_Peers(char const* peers);

Outcome Final_Check(PassState& pass) {
    switch (Session.Type) {
    case GAME_IPX:
        Clear_Network_Cheats();
        Session.Read_MultiPlayer_Settings();
        Delete_Transport();
        for (int i = 0; i < HouseTypes.Count(); ++i) {
            if (HouseTypes[i] != nullptr && RuleINI != nullptr) HouseTypes[i]->Read_INI(*RuleINI);
        }
        Session.Type = GAME_IPX;
        Session.CommProtocol = 2;
        if (PacketTransport != nullptr) return Outcome::MENU;
        PacketTransport = new IPXInterfaceClass();
        PacketTransport->Init();
        Darken_Surface(nullptr, true);
        if (Add_Lobby_Peers(tv2port_net_peers()) && Net2Init_Network() && Net2Remote_Connect()) {
            pass.KeepScreen = false;
            return Outcome::START;
        }
        Session.Type = GAME_NORMAL;
        Delete_Transport();
        pass.Selection = SEL_MAIN_MENU;
        return Outcome::MENU;
    case GAME_MODEM:
    case GAME_NULL_MODEM:
    case GAME_INTERNET:
    case GAME_SKIRMISH:
        pass.KeepScreen = false;
        return Outcome::START;
    default:
        return Outcome::MENU;
    }
}

// Selections 16 and 17 (and 11): the network or skirmish set-up of the session's game type.
Outcome Network_Setup(PassState& pass) {
    Session.Read_MultiPlayer_Settings();
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        if (HouseTypes[i] != nullptr && RuleINI != nullptr) HouseTypes[i]->Read_INI(*RuleINI);
    }
    Session.DialogHold = 0;
    switch (Session.Type) {
    case GAME_NORMAL:
        pass.Selection = SEL_MAIN_MENU;
        return Outcome::MENU;
    case GAME_MODEM:
    case GAME_NULL_MODEM: {
        Clear_Network_Cheats();
        Session.FrontEndNetwork = 1;
        if (NullModem.Num_Connections() == 0) {
            Session.Type = GAME_NORMAL;
            pass.Selection = SEL_MAIN_MENU;
            return Outcome::MENU;
        }
        NullModem.Init_Send_Queue();
        // The side that made the link hosts again: the cable test's first program or the dialler.
        bool const host = (Session.Type == GAME_NULL_MODEM && Session.SerialPlayerID == 0) ||
                          (Session.Type == GAME_MODEM && Session.SerialPlayerID == 2);
        bool started;
        if (host) {
            ModemHost lobby{};
            started = lobby.Dialog();
        } else {
            ModemGuest lobby{};
            started = lobby.Dialog();
        }
        if (!started) {
            Session.Type = GAME_NORMAL;
            pass.Selection = SEL_MAIN_MENU;
            return Outcome::MENU;
        }
        return Final_Check(pass);
    }
    case GAME_INTERNET: {
        Clear_Network_Cheats();
        std::memset(Session.OnlineAddress, 0, sizeof Session.OnlineAddress);
        Session.OnlineState = 0;
        bool const ok = Start_Network_Session();
        Debug_Line("Init.cpp - GAME_INTERNET\n");
        int const answer = Zonline_Main(pass.Selection == SEL_NETWORK_AFTER_GAME);
        Session.FrontEndNetwork = 0;
        switch (answer) {
        case 0:
        case -2:
            Delete_Transport();
            Session.Type = GAME_NORMAL;
            Play_Intro_Theme();
            pass.Selection = SEL_MAIN_MENU;
            return Outcome::MENU;
        case 1:
            if (ok) {
                NxlGameResult = 2;
                Debug_Line("Return from NXL to play a %d player game\n", Session.NumPlayers);
                return Final_Check(pass);
            }
            Session.Type = GAME_NORMAL;
            Delete_Transport();
            NxlGameResult = -1;
            pass.Selection = SEL_MAIN_MENU;
            return Outcome::MENU;
        case 2:
            Delete_Transport();
            Session.Type = GAME_NORMAL;
            pass.Selection = SEL_SKIRMISH;
            return Outcome::MENU;
        case -1:
            Theme.Stop(true);
            Fade_To_Black(30, false);
            Delete_Transport();
            return Outcome::QUIT;
        default:
            return Final_Check(pass);
        }
    }
    case GAME_SKIRMISH:
        if (Skirmish_Mode_Dialog()) return Final_Check(pass);
        Session.Type = GAME_NORMAL;
        pass.Selection = SEL_SINGLE;
        return Outcome::MENU;
    case GAME_IPX:
    default:
        return Final_Check(pass);
    }
}

// The player's menus have no button for a serial game (a direct cable or a modem): the network
// choice opens the serial game menu instead when TV2_NATIVE_SERIAL_MENU is set (not "0").
bool Serial_Menu_Asked() {
    char const* const value = std::getenv("TV2_NATIVE_SERIAL_MENU");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// The serial game menu, whose lobby starts the game or leaves the player at the main menu.
Outcome Serial_Setup(PassState& pass) {
    Session.Read_MultiPlayer_Settings();
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        if (HouseTypes[i] != nullptr && RuleINI != nullptr) HouseTypes[i]->Read_INI(*RuleINI);
    }
    Session.DialogHold = 0;
    Clear_Network_Cheats();
    Session.FrontEndNetwork = 1;
    int const played = Select_Serial_Dialog();
    std::fprintf(stderr, "serial: the serial game menu ends with %d\n", played);
    if (played != 0) return Final_Check(pass);
    Session.Type = GAME_NORMAL;
    Session.FrontEndNetwork = 0;
    pass.Selection = SEL_MAIN_MENU;
    return Outcome::MENU;
}

// Selection 7: the music fades, speech may finish, the screen goes black.
void Leave_Program() {
    Call_Back();
    Theme.Stop(true);
    int const start = TickCount;
    while (Theme.Still_Playing() && Is_Speaking() && static_cast<unsigned>(int(TickCount) - start) < 3000u) {
        Call_Back();
    }
    Theme.Stop(false);
    Fade_To_Black(30, false);
}

// One step of the menu loop for the selection; START or QUIT leave the loop.
Outcome Menu_Step(PassState& pass) {
    static bool said_empty;
    Play_Intro_Theme();
    Call_Back();
    switch (pass.Selection) {
    case SEL_SINGLE:
        Game::ObserverMode = 0;
        pass.Selection = static_cast<int>(
            Dialog_Box(MenuTemplates[TEMPLATE_SINGLE_PLAYER], Single_Player_Dialog_Proc, true));
        break;
    case SEL_INTERNET:
        Session.Type = GAME_INTERNET;
        Set_Address_Protocol(2);
        pass.Selection = SEL_NETWORK_SETUP;
        break;
    case SEL_NETWORK:
        if (Serial_Menu_Asked()) return Serial_Setup(pass);
        Session.Type = GAME_IPX;
        Set_Address_Protocol(1);
        pass.Selection = SEL_NETWORK_SETUP;
        break;
    case SEL_EXTRAS:
        pass.Selection =
            static_cast<int>(Dialog_Box(MenuTemplates[TEMPLATE_EXTRAS], Extras_Dialog_Proc, true));
        break;
    case SEL_OPTIONS:
        Main_Options_Dialog();
        pass.Selection = SEL_MAIN_MENU;
        break;
    case SEL_EXIT_ASK: {
        WCHAR const* question = StringTable::LoadString("GUI:ExitAreYouSure");
        WCHAR const* ok = StringTable::LoadString(TV2_EDITION_QM ? "TXT_OK" : "GUI:Ok");
        WCHAR const* cancel = StringTable::LoadString("GUI:Cancel");
        Darken_Surface(nullptr, true);
        if (BKMessageBox::Process(question, ok, cancel) == 0) {
            Options.Save_Settings();
            pass.Selection = SEL_EXIT;
        } else {
            Darken_Surface(nullptr, true);
            pass.Selection = SEL_MAIN_MENU;
        }
        break;
    }
    case SEL_CAMPAIGN:
        return Campaign_Choice(pass);
    case SEL_LOAD: {
        ScenarioInit++;
        Init_Campaigns();
        ScenarioInit--;
        LoadOptionsClass* load = new LoadOptionsClass();
        bool const loaded = load->Load();
        delete load;
        pass.Loaded |= loaded;
        if (loaded) {
            pass.KeepScreen = false;
            return Outcome::START;
        }
        pass.Selection = SEL_SINGLE;
        break;
    }
    case SEL_SINGLE_AGAIN:
        pass.Selection = SEL_SINGLE;
        break;
    case SEL_SKIRMISH:
        Session.Type = GAME_SKIRMISH;
        return Network_Setup(pass);
    case SEL_TRAILER:
        Play_Movie(TrailerMovieName, THEME_NONE, true, true, true, false);
        Darken_Surface(nullptr, true);
        pass.Selection = SEL_EXTRAS;
        break;
    case SEL_MOVIE_LIST: {
        int const chosen = Dialog_Box(MenuTemplates[TEMPLATE_MOVIE_LIST], Movie_List_Dialog_Proc, true);
        if (chosen == 0 || chosen == -1) {
            pass.Selection = SEL_EXTRAS;
            break;
        }
        // The dialog's result counts the list's rows from 1.
        char const* name = Options.Movie_Entry(static_cast<int>(chosen - 1));
        if (name != nullptr) Play_Movie(name, THEME_NONE, true, true, true, false);
        Darken_Surface(nullptr, true);
        pass.Selection = SEL_MOVIE_LIST;
        break;
    }
    case SEL_CREDITS:
        Show_Credits();
        Theme.Queue_Song(Theme.From_Name("INTRO"));
        Darken_Surface(nullptr, true);
        pass.Selection = SEL_EXTRAS;
        break;
    case SEL_NETWORK_SETUP:
    case SEL_NETWORK_AFTER_GAME:
        return Network_Setup(pass);
    case SEL_ATTRACT:
        if ((Session.RecordingFlag & ATTRACT) != 0 && Session.RecordFile.Is_Available()) {
            Session.RecordingFlag |= SELGAME_PLAYING_BACK;
            if (Begin_Playback()) {
                pass.KeepScreen = false;
                pass.Loaded = false;
                // A save to resume takes the scenario's start: the recording goes on after the
                // save's frame.
                if (tv2port::resume_pending()) {
                    LoadOptionsClass load;
                    if (load.Load()) {
                        pass.Loaded = true;
                        PlaybackResumeFrame = int(Frame);
                    }
                }
                return Outcome::START;
            }
        }
        pass.Selection = SEL_MAIN_MENU;
        break;
    default:
        // A selection without a step (0 from a dialog whose template is missing) would spin here.
        if (!said_empty) {
            said_empty = true;
            std::fprintf(stderr, "game: selection %d has no step: main menu\n", pass.Selection);
        }
        pass.Selection = SEL_MAIN_MENU;
        break;
    }
    return Outcome::MENU;
}

// The countries as the scenario's rules register them: the registered ones, or before the first
// scenario the rules' [Countries] list in its order (the rules register them as they read it).
struct CountryList {
    enum { MOST = 64 };
    int Count = 0;
    char Names[MOST][32] = {};
    bool Passive[MOST] = {};
};

CountryList Read_Countries() {
    CountryList list;
    if (HouseTypes.Count() > 0) {
        for (int i = 0; i < HouseTypes.Count() && list.Count < CountryList::MOST; i++) {
            HouseTypeClass const* type = HouseTypes[i];
            std::snprintf(list.Names[list.Count], sizeof list.Names[0], "%s",
                          type != nullptr ? type->IDName : "");
            list.Passive[list.Count++] = type == nullptr || type->MultiplayPassive;
        }
        return list;
    }
    if (RuleINI == nullptr) return list;
    int const entries = RuleINI->Entry_Count("Countries");
    for (int i = 0; i < entries && list.Count < CountryList::MOST; i++) {
        char name[32];
        if (RuleINI->Get_String("Countries", RuleINI->Get_Entry("Countries", i), "", name, sizeof name) <= 0)
            continue;
        bool known = false;
        for (int k = 0; k < list.Count && !known; k++) known = std::strcmp(list.Names[k], name) == 0;
        if (known) continue;
        std::snprintf(list.Names[list.Count], sizeof list.Names[0], "%s", name);
        list.Passive[list.Count++] = RuleINI->Get_Bool(name, "MultiplayPassive", false);
    }
    return list;
}

bool Playable_Country(CountryList const& list, int country) {
    return country >= 0 && country < list.Count && list.Names[country][0] != '\0' && !list.Passive[country];
}

// A random side: the first playable country no seat has yet, taken in the list's order, so that
// the start draws nothing from any generator; the first playable one when every one is taken.
int Free_Country(CountryList const& list, bool const* taken) {
    int first = -1;
    for (int country = 0; country < list.Count; country++) {
        if (!Playable_Country(list, country)) continue;
        if (first == -1) first = country;
        if (!taken[country]) return country;
    }
    return first;
}

void Clear_Players() {
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
}

// The record's mode when skirmish offers it, else the first mode skirmish offers; null when none.
MultiplayerGameMode* Harness_Skirmish_Mode(int number) {
    MultiplayerGameMode* const chosen = MultiplayerGameMode::Get(number);
    if (chosen != nullptr && chosen->IsSkirmishAllowed()) return chosen;
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    for (int i = 0; i < modes.Count(); i++)
        if (modes[i] != nullptr && modes[i]->IsSkirmishAllowed()) return modes[i];
    return nullptr;
}

// One endpoint "A.B.C.D:PORT" of --net-peers, digits only (no name is looked up); the address in
// network byte order. The text ends at `end`.
bool Read_Endpoint(char const* at, char const* end, unsigned char address[4], unsigned short& port) {
    for (int part = 0; part < 4; part++) {
        int value = 0, digits = 0;
        while (at < end && *at >= '0' && *at <= '9' && digits < 4)
            value = value * 10 + (*at++ - '0'), digits++;
        if (digits == 0 || value > 255) return false;
        address[part] = static_cast<unsigned char>(value);
        char const want = part < 3 ? '.' : ':';
        if (at >= end || *at++ != want) return false;
    }
    long value = 0;
    int digits = 0;
    while (at < end && *at >= '0' && *at <= '9' && digits < 6) value = value * 10 + (*at++ - '0'), digits++;
    if (digits == 0 || at != end || value < 1 || value > 65535) return false;
    port = static_cast<unsigned short>(value);
    return true;
}

// --net-peers without a seat: the machines the lobby's broadcasts also go to, for the run (a
// network that carries no broadcasts still finds them). False, with a line, when one does not read.
bool Add_Lobby_Peers(char const* peers) {
    for (char const* at = peers; at != nullptr && *at != '\0';) {
        char const* const comma = std::strchr(at, ',');
        char const* const end = comma != nullptr ? comma : at + std::strlen(at);
        unsigned char ip[4];
        unsigned short port = 0;
        if (!Read_Endpoint(at, end, ip, port)) {
            std::fprintf(stderr, "game: --net-peers=%s: not HOST:PORT[,...] of numeric endpoints\n", peers);
            return false;
        }
        uint32_t address_bytes;
        std::memcpy(&address_bytes, ip, 4);
        if (!tv2port::ipx_add_fixed_peer(address_bytes, port))
            std::fprintf(stderr, "game: --net-peers: no room for %.*s\n", int(end - at), at);
        at = comma != nullptr ? comma + 1 : end;
    }
    return true;
}

// The harness's network skirmish (--net-seat=N --net-peers=...): no lobby runs, so every seat makes
// the same local-network game by itself: the players in seat order, each with its seat's colour
// and the seat-order country, the same seed; this seat's player is the list's first, the local
// one. The other seats' endpoints also become peers of the socket layer for the run, so that a
// game without broadcasts still reaches them. False, with a line, when the endpoints do not read.
bool Harness_Network_Players(int seat, char const* peers, CountryList const& countries, bool* taken) {
    constexpr int MOST_SEATS = 8;
    IPXAddressClass addresses[MOST_SEATS];
    int remote = 0;
    for (char const* at = peers; at != nullptr && *at != '\0';) {
        char const* const comma = std::strchr(at, ',');
        char const* const end = comma != nullptr ? comma : at + std::strlen(at);
        unsigned char ip[4];
        unsigned short port = 0;
        if (remote + 1 >= MOST_SEATS || !Read_Endpoint(at, end, ip, port)) {
            std::fprintf(stderr,
                         "game: --net-peers=%s: not HOST:PORT[,...] of at most %d numeric endpoints\n", peers,
                         MOST_SEATS - 1);
            return false;
        }
        unsigned char const net[4] = {};
        unsigned char node[6] = {ip[0],
                                 ip[1],
                                 ip[2],
                                 ip[3],
                                 static_cast<unsigned char>(port >> 8),
                                 static_cast<unsigned char>(port & 0xFF)};
        addresses[remote++].Set_Address(net, node);
        uint32_t address_bytes;
        std::memcpy(&address_bytes, ip, 4);
        tv2port::ipx_add_fixed_peer(address_bytes, port);
        at = comma != nullptr ? comma + 1 : end;
    }
    int const seats = remote + 1;
    if (remote == 0 || seat >= seats) {
        std::fprintf(stderr, "game: --net-seat=%d with %d other seat%s: no such seat\n", seat, remote,
                     remote == 1 ? "" : "s");
        return false;
    }
    NodeNameType* ordered[MOST_SEATS] = {};
    for (int s = 0, next = 0; s < seats; s++) {
        auto* player = new NodeNameType();
        char name[NodeNameType::NAME_LENGTH];
        std::snprintf(name, sizeof name, "Seat %d", s + 1);
        for (int c = 0; name[c] != '\0'; c++) player->Name[c] = WCHAR(name[c]);
        player->Country = Free_Country(countries, taken);
        if (player->Country >= 0) taken[player->Country] = true;
        player->Color = s;
        if (s != seat) player->Address = addresses[next++];
        ordered[s] = player;
    }
    // The seat speaks in its player's name and colour (the colour the lobby would have given it):
    // the others take its messages by name and address, and show them in that colour.
    std::snprintf(Session.Handle, sizeof Session.Handle, "Seat %d", seat + 1);
    Session.ColorIdx = seat;
    Session.Players.Add(ordered[seat]);
    for (int s = 0; s < seats; s++)
        if (s != seat) Session.Players.Add(ordered[s]);
    std::memcpy(Session.HostName, ordered[0]->Name, sizeof Session.HostName);
    return true;
}

bool HarnessNetworkStarted = false;

// The harness's network skirmish is one game with no lobby to return to: once it is over the
// program leaves, and a game that ended before its last frame (a peer lost, the seats out of
// step) fails the run, with a line.
bool Harness_Network_Over() {
    if (!HarnessNetworkStarted) return false;
    int const budget = tv2port_skirmish_frames();
    if (Frame < budget) {
        std::fprintf(stderr, "game: the network game ended on frame %d, before its last frame %d\n", Frame,
                     budget);
        tv2port_set_exit_status(1);
    }
    return true;
}

// TV2_NATIVE_NET_INTERNET (set, not "0") makes the network skirmish an internet-type game: each
// seat logs in to the online server as its player, and the game's end reports to that server.
bool Harness_Network_Internet() {
    char const* const value = std::getenv("TV2_NATIVE_NET_INTERNET");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// The network skirmish's session: a local-network game of the seats alone (no computer seats: a
// two-start map holds the two seats), started as the lobby's start would leave it.
bool Harness_Network_Setup(char const* map, CountryList const& countries, bool* taken) {
    int const seat = tv2port_net_seat();
    bool const internet = Harness_Network_Internet();
    Session.Type = internet ? GAME_INTERNET : GAME_IPX;
    Session.CommProtocol = 2;
    Session.Options.AIPlayers = 0;
    for (int slot = 0; slot < GameOptionsType::AI_SLOTS; slot++) {
        Session.Options.AICountries[slot] = -1;
        Session.Options.AIColors[slot] = -1;
    }
    if (!Harness_Network_Players(seat, tv2port_net_peers(), countries, taken)) {
        Clear_Players();
        Session.Type = GAME_NORMAL;
        return false;
    }
    if (internet) {
        // The packet names the sender by its place among the players, found by this name.
        g_NickName = Session.Handle;
        if (Login_Zonline() != 1) {
            std::fputs("game: the internet-type network skirmish is not logged in; no game starts\n", stderr);
            Clear_Players();
            Session.Type = GAME_NORMAL;
            return false;
        }
    }
    // Every seat draws from one seed; the harness's own, when given, is that seed.
    constexpr unsigned NETWORK_SEED = 0x1F2E3D4C;
#if TV2_EDITION_QM
    Seed = NETWORK_SEED;
#else
    Seed = CustomSeed != 0 ? CustomSeed : NETWORK_SEED;
#endif
    Delete_Transport();
    PacketTransport = new IPXInterfaceClass();
    // The manager's probe of its transport, which the manager, made before the socket layer runs,
    // cannot make itself.
    Ipx.TransportReady = PacketTransport->Init() ? 1 : 0;
    // An internet game's manager leaves the listening to its transport's set-up; the harness's
    // transport is the local network's, which listens as the local network's manager starts it.
    if (!Net2Init_Network() || (internet && !IPXConnClass::Start_Listening())) {
        std::fputs("game: the network skirmish finds no network; no game starts\n", stderr);
        Delete_Transport();
        Clear_Players();
        Session.Type = GAME_NORMAL;
        return false;
    }
    std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", map);
    std::fprintf(stderr, "game: %s skirmish on %s: seat %d of %d, port %u\n",
                 internet ? "internet-type network" : "network", map, seat, Session.Players.Count(),
                 unsigned(tv2port::ipx_claimed_port()));
    HarnessNetworkStarted = true;
    return true;
}

// The harness's automated skirmish (--skirmish=<map>), once a run: the player and the computer
// seats of the [Skirmish] record play the map in its skirmish mode, set up as the skirmish dialog's
// Start leaves them. False when there is none, or when the map's name is not a file name.
bool Harness_Skirmish_Setup() {
    static bool started = false;
    char const* const map = tv2port_skirmish_map();
    if (map == nullptr || started || Scen == nullptr || Rule == nullptr) return false;
    started = true;
    if (!Is_Bare_Name(map) || std::strlen(map) >= sizeof Scen->FileName) {
        std::fprintf(stderr, "game: --skirmish=%s: not a map's file name\n", map);
        return false;
    }
    // A seat's kind: 4 to 6 an easy, normal or hard computer player.
    constexpr int SLOT_EASY = 4, SLOT_HARD = 6;
    SessionOptionsClass& record = Session.SkirmishOptions;
    record.Read(ConfigINI, "Skirmish", 1, SLOT_HARD);

    Session.Type = GAME_SKIRMISH;
    Apply_Multiplayer_Defaults();
    GameOptionsType& options = Session.Options;
    Session.GameMode = Harness_Skirmish_Mode(record.GameMode);
    options.GameModeID = Session.GameMode != nullptr ? Session.GameMode->ModeNumber : record.GameMode;
    options.ScenarioIndex = record.ScenIndex;
    options.GameSpeed = record.GameSpeed;
    options.Credits = record.Credits;
    options.UnitCount = record.UnitCount;
    options.ShortGame = record.ShortGame;
    options.SuperWeapons = record.SuperWeaponsAllowed;
    options.BuildOffAlly = record.BuildOffAlly;
    options.MCVRedeploys = record.MCVRepacks;
    options.Crates = record.CratesAppear;

    CountryList const countries = Read_Countries();
    bool taken[CountryList::MOST] = {};
    Clear_Players();
    if (tv2port_net_seat() >= 0) return Harness_Network_Setup(map, countries, taken);
    auto* player = new NodeNameType();
    static char16_t const NAME[] = u"Player";
    for (size_t i = 0; i + 1 < sizeof NAME / sizeof NAME[0]; i++) player->Name[i] = WCHAR(NAME[i]);
    player->Country = Free_Country(countries, taken);
    player->Color = 0;
    if (player->Country >= 0) taken[player->Country] = true;
    Session.Players.Add(player);

    options.AIPlayers = 0;
    for (int slot = 0; slot < GameOptionsType::AI_SLOTS; slot++) {
        options.AICountries[slot] = -1;
        options.AIColors[slot] = -1;
    }
    for (int seat = 0; seat < SessionOptionsClass::SLOTS; seat++) {
        int const kind = record.Slots[seat][0], side = record.Slots[seat][1], color = record.Slots[seat][2];
        if (kind < SLOT_EASY || kind > SLOT_HARD) continue;
        int const country = Playable_Country(countries, side) ? side : Free_Country(countries, taken);
        if (country < 0) break;
        taken[country] = true;
        int const ai = options.AIPlayers++;
        options.AICountries[ai] = country;
        options.AIColors[ai] = color >= 0 ? color : ai + 1;
        // Easy, normal and hard seats: the computer's handicaps 2, 1 and 0.
        options.AIDifficulties[ai] = SLOT_HARD - kind;
    }
    std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", map);
    std::fprintf(stderr, "game: skirmish on %s: %s against %d computer player%s\n", map,
                 player->Country >= 0 ? countries.Names[player->Country] : "no country", options.AIPlayers,
                 options.AIPlayers == 1 ? "" : "s");
    return true;
}

// Starts the scenario of the chosen game; false when it failed and a new pass begins.
bool Start_Game(PassState const& pass) {
    if (Session.Type == GAME_INTERNET) Set_Away_Message(true, StringTable::LoadString("TXT_AWAY_LOADING"));
    if (Keyboard != nullptr) Keyboard->Clear();
    // A loaded game goes on with the generator its save holds, as the saved game would have.
    Random2Class const loaded_generator = Scen != nullptr ? Scen->RandomNumber : Random2Class(0);
    Init_Random();
    if (pass.Loaded && Scen != nullptr) Scen->RandomNumber = loaded_generator;
    Planning_Reset();
    if (Session.Restoring || pass.Loaded) return true;
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    if (!pass.KeepScreen) {
        Fade_To_Black(15, true);
        if (HiddenSurface != nullptr) {
            HiddenSurface->Fill(0);
            Update_Visible_Surface(true, HiddenSurface, nullptr);
        }
    }
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    if (Session.Type == GAME_INTERNET) {
        for (unsigned& timer : Session.OnlineTimers) timer = static_cast<unsigned>(int(TickCount));
    }
    char const* name = nullptr;
    CampaignType campaign = CAMPAIGN_NONE;
    if (Session.Type != GAME_NORMAL || (Session.RecordingFlag & SELGAME_PLAYING_BACK) != 0) {
        name = Scen != nullptr ? Scen->FileName : nullptr;
    } else if (Scen != nullptr && Scen->CampaignID >= 0 && Scen->CampaignID < Campaigns.Count() &&
               Campaigns[Scen->CampaignID] != nullptr) {
        name = Campaigns[Scen->CampaignID]->Scenario;
        campaign = Scen->CampaignID;
    }
    if (!Start_Scenario(name, true, campaign)) {
        // A played-back scenario that cannot start would be tried again on every pass.
        if ((Session.RecordingFlag & SELGAME_PLAYING_BACK) != 0) {
            Session.RecordFile.Close();
            Session.RecordingFlag &= ~SELGAME_PLAYING_BACK;
            Session.Type = GAME_NORMAL;
        }
        return false;
    }
    if ((Session.RecordingFlag & SELGAME_RECORDING) != 0) {
        if (Session.RecordFile.Open(WRITE)) {
            Save_Recording_Values(Session.RecordFile);
        } else {
            Session.RecordingFlag &= ~SELGAME_RECORDING;
        }
    }
    Special.IsFirstRun = 0;
    return true;
}

void Finish_Start() {
    bool const played_back = (Session.RecordingFlag & SELGAME_PLAYING_BACK) != 0;
#if !TV2_EDITION_QM
    Debug_Line("IsTGrowth = %d\n", int(Special.IsVerditeGrows));
    Debug_Line("IsTSpread = %d\n", int(Special.IsVerditeSpreads));
#endif
    if (Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH && !played_back) Start_Network_Timing();
    Call_Back();
    Black_Screen(true);
    LogicalSurface = HiddenSurface;
    Map.Override_Mouse_Shape(19, false);
    Map.Revert_Mouse_Shape();
    Map.Activate(1);
    Map.Flag_To_Redraw(0);
    Call_Back();
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    Set_Away_Message(false, u"");
}

} // namespace

// The demo plays itself: its player's house is the computer's from the first frame on, so the
// mission-start save and every later save hold it so. A house the computer already has (a loaded
// demo) stays as it is.
void Demo_AI_Takeover() {
    // In a network game every seat hands every player's house over, or the seats would part at
    // once: each seat's computer plays its own house only where the house is its own.
    if (DemoAITakeover && (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET)) {
        for (int i = 0; i < Houses.Count(); i++) {
            HouseClass* const house = Houses[i];
            if (house == nullptr || !house->Is_Human_Player()) continue;
            char name[HouseClass::NAME_LENGTH];
            int c = 0;
            for (; c + 1 < HouseClass::NAME_LENGTH && house->UINameText[c] != 0; c++)
                name[c] = house->UINameText[c] < 0x80 ? char(house->UINameText[c]) : '?';
            name[c] = '\0';
            house->AI_Takeover();
            std::fprintf(stderr, "game: -DEMOAI: %s (house %d) plays as the computer\n", name, i);
        }
        return;
    }
    if (!DemoAITakeover || PlayerPtr == nullptr || !PlayerPtr->Is_Human_Player()) return;
    PlayerPtr->AI_Takeover();
    std::fprintf(stderr, "game: -DEMOAI: %s plays as the computer\n",
                 PlayerPtr->Class != nullptr ? PlayerPtr->Class->IDName : "the player's house");
}

void Difficulty_From_Index(int index, int& difficulty, int& computer) {
    static int const human[5] = {0, 1, 1, 1, 2};
    static int const machine[5] = {2, 2, 1, 0, 0};
    if (index < 0 || index > 4) return;
    difficulty = human[index];
    computer = machine[index];
}

unsigned long Retry_Delta(unsigned long response, unsigned long least) {
    return std::max(response + 2, least);
}

void Start_Network_Timing() {
    Session.Create_Connections();
    unsigned long const response = Ipx.Global_Response_Time();
    if (Session.Type == GAME_IPX) {
        Ipx.Set_Timing(Retry_Delta(response, 15), static_cast<unsigned long>(-1), 600, true);
        Ipx.Set_External_Timing(Retry_Delta(response, 60), static_cast<unsigned long>(-1), 600);
    } else if (Session.Type == GAME_INTERNET && Session.NetTiming[1] == 0) {
        Ipx.Set_Timing(Retry_Delta(response, 60), static_cast<unsigned long>(-1), 600, true);
    }
}

int Next_Port_Base(int base) {
#if TV2_EDITION_QM
    int const next = base + 7;
    return next > 1949 ? 1250 : next;
#else
    int const next = base + 5;
    return next > 1749 ? 1250 : next;
#endif
}

size_t Recording_Values_Size() {
    return sizeof(RecordingValuesType);
}

bool Save_Recording_Values(FileClass& file) {
    RecordingValuesType values{};
    values.BuildLevel = BuildLevel;
    values.Seed = Seed;
    if (Scen != nullptr) {
        values.ScenarioNumber = Scen->ScenarioNumber;
        std::memcpy(values.FileName, Scen->FileName, sizeof values.FileName);
    }
    Debug_Line("Saving recording values for scenario : %s\n", Scen != nullptr ? Scen->FileName : "");
    values.Whom = Whom;
    values.Special = Special.Word();
    std::memcpy(values.Options, &Options, sizeof values.Options);
    file.Write(&values, sizeof values);
    return true;
}

bool Load_Recording_Values(FileClass& file) {
    RecordingValuesType values;
    if (file.Read(&values, sizeof values) != static_cast<int>(sizeof values)) {
        std::fprintf(stderr, "game: %s: shorter than a recording's header, nothing to play\n",
                     file.File_Name());
        return false;
    }
    values.FileName[sizeof values.FileName - 1] = '\0';
    if (!Is_Bare_Name(values.FileName)) {
        std::fprintf(stderr, "game: %s: the scenario \"%s\" is not a file name, nothing to play\n",
                     file.File_Name(), values.FileName);
        return false;
    }
    if (char const* field = Unsound_Setting(values.Options)) {
        std::fprintf(stderr, "game: %s: the recorded setting %s is out of its range, nothing to play\n",
                     file.File_Name(), field);
        return false;
    }
    OptionsClass options;
    std::memcpy(static_cast<void*>(&options), values.Options, sizeof options);
    BuildLevel = values.BuildLevel;
    Seed = values.Seed;
    if (Scen != nullptr) {
        Scen->ScenarioNumber = values.ScenarioNumber;
        std::memcpy(Scen->FileName, values.FileName, sizeof Scen->FileName);
    }
    Whom = values.Whom;
    Special.Set_Word((Special.Word() & ~SPECIAL_BITS) | (values.Special & SPECIAL_BITS));
    std::memcpy(static_cast<void*>(&Options), &options, sizeof Options);
    Debug_Line("Loaded recording values for scenario : %s\n", values.FileName);
    return true;
}

bool Start_Network_Session() {
    Delete_Transport();
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        if (HouseTypes[i] != nullptr && RuleINI != nullptr) HouseTypes[i]->Read_INI(*RuleINI);
    }
    if (PacketTransport == nullptr) PacketTransport = new UDPInterfaceClass();
    Session.CommProtocol = 2;
    PacketTransport->Open_Socket(0);
    Ipx.Set_Timing(30, static_cast<unsigned long>(-1), 600, true);
    Debug_Line("About to initialise the network code\n");
    bool const result = Init_Network();
    PacketTransport->Start_Listening();

    SessionClass::OnlineGameType& online = Session.OnlineGame;
    std::memset(online.Block, 0, sizeof online.Block);
    online.Flags[0] = online.Flags[1] = 0;
    online.Values[0] = online.Values[1] = 0;
    online.Word = 0;
    online.Handle = -1;
    online.Rates[0] = 20;
    online.Rates[1] = 0;
    online.Rates[2] = 0;
    online.Rates[3] = -1;
    std::memset(online.First, 0, sizeof online.First);
    std::memset(online.Second, 0xFF, sizeof online.Second);
    std::memset(online.After, 0, sizeof online.After);
    online.AfterWord = 0;
    std::memset(online.Ports, 0, sizeof online.Ports);

    if (Session.ForcePortBase != 0) {
        Session.PortBase = Session.ForcePortBase;
    } else if (Session.PortRotation) {
        Session.PortBase = Next_Port_Base(Session.PortBase);
        Session.PortRotation = false;
    }
    ConfigINI.Put_Int("MultiPlayer", "PortBase", Session.PortBase);
    ConfigINI.Put_Int("MultiPlayer", "PortPool", FirewallHelper.Get_Port_Pool());
    Save_Settings();
    OwnerTalk.Reset();
    Session.InLobby = 1;
    return result;
}

bool AttractOffered = false;

bool Select_Game(bool) {
    if (Harness_Network_Over()) return false;
#if !TV2_EDITION_QM
    RB_Soak_Seed();
    if (RB_Skirmish_Played()) return false;
#endif
    Play_Intro_Theme();
    for (;;) {
        Reset_Game_State();
        PassState pass;
        pass.Selection = Session.Type == GAME_NORMAL     ? SEL_MAIN_MENU
                         : Session.Type == GAME_INTERNET ? SEL_NETWORK_AFTER_GAME
                                                         : SEL_NETWORK_SETUP;
        if (!AttractOffered) {
            AttractOffered = true;
            if ((Session.RecordingFlag & ATTRACT) != 0 && Session.RecordFile.Is_Available())
                pass.Selection = SEL_ATTRACT;
        }
        Outcome outcome = Outcome::MENU;
        if (Harness_Skirmish_Setup()) {
            outcome = Outcome::START;
        } else if ((Session.RecordingFlag & SELGAME_PLAYING_BACK) != 0 && Begin_Playback()) {
            outcome = Outcome::START;
        }
        while (outcome == Outcome::MENU) {
            if (PacketTransport != nullptr) {
                if (Session.RouterInUse == 1) {
                    if (PacketRouterConnection != nullptr) OwnerTalk.Send_Shutdown();
                    Session.RouterInUse = 0;
                }
                Delete_Transport();
                Start_Network_Session();
            }
            // A save to resume goes straight to the load: a program without its menus (the demo)
            // would leave at the menu it cannot open.
            if (pass.Selection == SEL_MAIN_MENU)
                pass.Selection = tv2port::resume_pending() ? SEL_LOAD : Main_Menu();
            if (pass.Selection == SEL_EXIT) {
                Leave_Program();
                return false;
            }
            outcome = Menu_Step(pass);
        }
        if (outcome == Outcome::QUIT) return false;
        if (!Start_Game(pass)) continue;
        // A network game ties its players to their houses by name first, and the computer's
        // takeover renames them.
        bool const network = Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
        if (!network) Demo_AI_Takeover();
        Finish_Start();
        if (network) Demo_AI_Takeover();
        return true;
    }
}
