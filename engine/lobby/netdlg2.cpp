// The local-network lobby's own loop. Its dialogs only post what was pressed into _netresponse;
// this loop acts on it between passes, so no big step runs inside a window procedure.
#include "lobby/netdlg2.h"

#include <cstdio>
#include <cstring>

#include <winuser_controls.h>

#include "files/callback.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "foundation/version.h"
#include "frontend/artsets.h"
#include "frontend/buildinfo.h"
#include "frontend/gdlgsupp.h"
#include "frontend/msgbox.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "frontend/progscrn.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "foundation/wstring.h"
#include "rmg/mapdialog.h"
#include "rmg/mapgen.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "lobby/lobby.h"
#include "lobby/lobbytext.h"
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "lobby/netgameopt.h"
#include "lobby/netshare.h"
#include "lobby/netshare_options.h"
#include "lobby/netshare_rows.h"
#include "net/ipx.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"

// The window of the host's or guest's lobby dialog, null while the game list is on top.
// Open_Lobby_Dialog and both lobby procedures set it and Close_Top_Dialog clears it, so code that
// may run outside a lobby must test it for null first.
HWND GameoptWindow = nullptr;
// A copy of Game::ObserverMode taken when the new-game button is pressed; Lobby_Create_Game reads
// it to decide whether the host sits in slot 0 as an observer.
bool Net2ObserverMode = false;
// The tick at which the pending join was sent, or -1 when no join is being timed. Request_To_Join
// arms it only under TV2_EDITION_QM; Lobby_Network_Pass disarms it when the wait runs out.
int JoinTimerStart = -1;
int JoinTimerLength = 0;

namespace {

// `size` counts characters of `out` with the terminator and must be at least 1: with size 4,
// "Hello" becomes "Hel". The cast through unsigned char keeps bytes from 0x80 up from being
// sign-extended, so 0xE9 becomes 0x00E9 and not 0xFFE9.
void Lobby_Widen(char const* in, WCHAR* out, int size) {
    int i = 0;
    for (; i + 1 < size && in[i] != 0; i++) out[i] = WCHAR((unsigned char)in[i]);
    out[i] = 0;
}

// The way back from Lobby_Widen, but lossy: a character outside ASCII becomes '?', so two
// different wide names can narrow to the same text. `size` includes the terminator here too.
void Lobby_Narrow(WCHAR const* in, char* out, int size) {
    int i = 0;
    for (; i + 1 < size && in[i] != 0; i++) out[i] = in[i] < 0x80 ? char(in[i]) : '?';
    out[i] = 0;
}

// Folds only the letters a to z; any other character compares exactly.
int Lobby_Upper(int c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// Compares without regard to ASCII letter case. The narrow side is read as unsigned char, just as
// Lobby_Widen reads it, so a widened handle matches its source even with bytes above 0x7F. Testing
// for zero after equality ends the loop only when both texts end together.
bool Lobby_Same(WCHAR const* a, char const* b) {
    for (int i = 0;; i++) {
        int const x = Lobby_Upper(a[i]), y = Lobby_Upper((unsigned char)b[i]);
        if (x != y) return false;
        if (x == 0) return true;
    }
}

bool Lobby_Same(WCHAR const* a, WCHAR const* b) {
    for (int i = 0;; i++) {
        int const x = Lobby_Upper(a[i]), y = Lobby_Upper(b[i]);
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// Signed, so that elapsed ticks can be compared directly with the int limits used below.
int Lobby_Now() {
    return int(TickCount);
}

void System_Error_Sound() {
    // Without loaded rules there is no sound to name, so the call does nothing.
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->SystemError, 1.0f, 0x2000, nullptr);
}

// The list owns its entries. Slots holds pointers to the same objects (Lobby_Local_Slot compares
// them), so no slot pointer taken before this call may be used after it.
void Delete_Lobby_Players() {
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) delete Session.LobbyPlayers[i];
    Session.LobbyPlayers.Clear();
}

void Delete_Game_List() {
    for (int i = 0; i < Session.GameList.Count(); i++) delete Session.GameList[i];
    Session.GameList.Clear();
}

void Delete_Chat_Users() {
    for (int i = 0; i < Session.ChatUsers.Count(); i++) delete Session.ChatUsers[i];
    Session.ChatUsers.Clear();
}

// The payload stays zero from the record's initializer; the receiver gets only the command and the
// local player's handle.
GlobalPacketType Sign_Off_Packet() {
    GlobalPacketType packet;
    packet.Put(GlobalPacketType::COMMAND, NET_SIGN_OFF);
    packet.Set_Name(Session.Handle);
    return packet;
}

// Waits while the global channel still sends, at most `ticks` system ticks.
void Drain_Global_Queue(int ticks) {
    // Taken once, so the limit covers the whole wait and not each packet. The loop also ends when
    // the queue is empty or Ipx.Service reports false.
    int const start = Lobby_Now();
    while (Ipx.Global_Num_Send() > 0 && Ipx.Service() && Lobby_Now() - start <= ticks) Call_Back();
}

// The sign-off of a player outside any lobby: to the users of the room, to all, and to the bridge.
void Sign_Off_To_Room() {
    GlobalPacketType off = Sign_Off_Packet();
    // Entry 0 is the local user, put there by Game_List_Init, so the others start at 1.
    for (int i = 1; i < Session.ChatUsers.Count(); i++) {
        Send_Lobby_Packet(off, true, &Session.ChatUsers[i]->Address);
        Call_Back();
    }
    // The broadcast needs no address and so can reach machines that never got into the user list;
    // the copies above ask for an acknowledgement, this one does not.
    Send_Lobby_Packet(off, false, nullptr);
    if (Session.IsBridge) Send_Lobby_Packet(off, false, &Session.DestNet);
}

// The wire codes of the slot placeholders: no player may be named like one (case counts).
char const* const LobbyWireCodes[] = {"@Open@",     "@Closed@", "@Waiting@",     "@EasyAI@",
                                      "@MediumAI@", "@HardAI@", "@OpenObserver@"};
// The same placeholders as the player reads them. They are string table labels, so the words that
// are reserved follow the loaded language.
char const* const LobbyPlaceholderLabels[] = {"GUI:Open",   "GUI:Closed",  "GUI:AIEasy",      "GUI:AINormal",
                                              "GUI:AIHard", "GUI:Waiting", "GUI:OpenObserver"};

// Both tests are exact, so "@Open@" is refused while "@open@" passes. Request_To_Join calls this
// before it sends the handle.
bool Reserved_Name(char const* handle) {
    for (char const* code : LobbyWireCodes)
        if (std::strcmp(code, handle) == 0) return true;
    for (char const* label : LobbyPlaceholderLabels) {
        WCHAR const* text = StringTable::LoadString(label);
        // A label the string table does not give reserves nothing.
        if (text == nullptr) continue;
        char narrow[64];
        Lobby_Narrow(text, narrow, int(sizeof narrow));
        if (std::strcmp(narrow, handle) == 0) return true;
    }
    return false;
}

// Undoes Disable_Dialog_And_Name after a refused or timed-out request. The loop calls it and has
// no dialog handle of its own, so it works on whichever dialog is on top.
void Enable_Dialog_And_Name() {
    HWND const top = WS_Top_Window();
    if (top == nullptr) return;
    EnableWindow(top, TRUE);
    HWND const name = GetDlgItem(top, LOBBY_NAME_EDIT);
    if (name != nullptr) EnableWindow(name, TRUE);
}

// Keeps a second press or a change of name from coming in while the loop acts on the first press.
// Every refusal must lead to Enable_Dialog_And_Name, or the game list stays dead.
void Disable_Dialog_And_Name(HWND dialog) {
    HWND const name = GetDlgItem(dialog, LOBBY_NAME_EDIT);
    if (name != nullptr) EnableWindow(name, FALSE);
    EnableWindow(dialog, FALSE);
}

void Close_Top_Dialog() {
    HWND const top = WS_Top_Window();
    // Cleared before the window is ended, so that nothing called during the closing finds the old
    // handle.
    if (top == GameoptWindow) GameoptWindow = nullptr;
    if (top != nullptr) OwnerDraw::End_Dialog(top);
}

void Load_Lobby_Art() {
#if TV2_EDITION_QM
    Load_Backdrop_Art_188();
#endif
}

void Free_Lobby_Art() {
#if TV2_EDITION_QM
    Free_Backdrop_Art_188();
#endif
}

// Opens one of the lobby's dialogs; false (with one line) when no template serves it.
bool Open_Lobby_Dialog(int id, DLGPROC procedure) {
    HWND const dialog = OwnerDraw::Begin_Dialog(id, procedure, 0);
    if (dialog == nullptr) {
        std::fprintf(stderr, "lobby: dialog %d cannot be made\n", id);
        return false;
    }
    // The game list shows no game options, so it is kept out of GameoptWindow. For a lobby dialog
    // the handle is in place before the dialog is displayed.
    if (id != LOBBY_GAME_LIST_DIALOG) GameoptWindow = dialog;
    OwnerDraw::Display_Dialog(dialog);
    return true;
}

// The lobby's network timing for play, from the global channel's answer time.
void Tune_For_Play() {
    // The rate must be set before MaxAhead, which is computed from it. The exchange protocol is an
    // input too, so PregameSetup, which sets it to 2, has to run first.
    Session.FrameSendRate = 5;
    Session.MaxAhead = Lobby_Max_Ahead(unsigned(Ipx.Global_Response_Time()), Session.ExchangeProtocol,
                                       Session.FrameSendRate);
}

void Set_Play_Timing() {
    unsigned long const response = Ipx.Global_Response_Time();
    // Eight times the response time but at least 120; the first value below is the response time
    // plus 2 but at least 30. A response of 10 gives 30 and 120, a response of 40 gives 42 and
    // 320.
    unsigned long const timeout = 8 * response > 120 ? 8 * response : 120;
    Ipx.Set_Timing(response + 2 > 30 ? response + 2 : 30, (unsigned long)-1, timeout, true);
}

bool Back_To_List_Dialog() {
    return Open_Lobby_Dialog(LOBBY_GAME_LIST_DIALOG, MPlayer_Game_List_Dialog_Proc);
}

// A guest leaves its lobby (or a pending join) for the game list.
bool Return_To_List(bool close) {
    // The caller has just queued its sign-offs; they get up to 600 ticks to leave before the state
    // they belong to is reset. `close` is true only when the guest lobby is on top, and then its
    // dialog and art go as well.
    Drain_Global_Queue(600);
    Session.LobbyGameName[0] = 0;
    JoinState = 0;
    if (close) Close_Top_Dialog();
    // A response still standing here would make the main loop skip its wait and act on it again.
    _netresponse = 0;
    if (close) Free_Lobby_Art();
    CurGame = 0;
    Delete_Lobby_Players();
    Clear_Slot_Lists();
    Reset_Slots();
    return Back_To_List_Dialog();
}

// The game's player list is the lobby's, the local player first as in the lobby; the lobby keeps
// its own entries, so the game gets copies. The game's host is the lobby game's.
void Lobby_Players_To_Game() {
    // Replaces the whole list, so pointers into Session.Players do not outlive this call. The host
    // runs it twice, in Host_Start and again through PregameSetup, and the second run keeps only
    // what the lobby entries hold.
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Session.LobbyPlayers[i] != nullptr)
            Session.Players.Add(new NodeNameType(*Session.LobbyPlayers[i]));
    std::memcpy(Session.HostName, Session.LobbyGameName, sizeof Session.HostName);
    Session.HostName[NodeNameType::NAME_LENGTH - 1] = 0;
}

// The guest's or the host's last steps before the game: the options, the timing and the settings.
void Finish_Start() {
    std::fprintf(stderr, "lobby: the guest starts the host's game\n");
    _netresponse = 0;
    // The order matters: PregameSetup sets the protocol, Tune_For_Play computes MaxAhead from it,
    // and then the channel gets its timing for play.
    PregameSetup();
    Tune_For_Play();
    Set_Play_Timing();
    // From here Process_Global_Packet announces the game as closed to those who ask for games.
    Session.LobbyOpen = false;
    Session.Write_MultiPlayer_Settings();
}

// Starts the game from the host's side: settle the random choices, send options and slot names,
// send the start command, gather the guests' answers, then send the map to those who asked for it.
// It runs only after Host_Start_Checks has passed and returns true even if some guests stay
// silent.
bool Host_Start() {
    std::fprintf(stderr, "lobby: the host starts the game of %d players\n", Session.LobbyPlayers.Count());
    // Stops the dialogs from changing the options any more; Host_Start_Checks had set it to false.
    Net2GameStarted = true;
    // A Team_Id of -1 marks an observer. Observers get colour -2 before Assign_Random_Choices
    // runs.
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Session.LobbyPlayers[i]->Team_Id == -1) Session.LobbyPlayers[i]->Set_Color(-2);
    // The computer players are added before the draw, so that it runs with them already present.
    if (Session.GameMode != nullptr) Session.GameMode->AddAIPlayers();
    // The random choices are drawn over the game's player list: the lobby's entries take what was
    // drawn, so that the options sent next carry it to the guests.
    Lobby_Players_To_Game();
    Session.Assign_Random_Choices();
    // The game's list was copied from the lobby's in order, so equal indexes mean the same player.
    // Without this copy the drawn values would be lost when PregameSetup rebuilds the game's list
    // from the lobby entries.
    for (int i = 0; i < Session.LobbyPlayers.Count() && i < Session.Players.Count(); i++) {
        NodeNameType* const entry = Session.LobbyPlayers[i];
        NodeNameType const* const drawn = Session.Players[i];
        entry->Country = drawn->Country;
        entry->CountryKind = drawn->CountryKind;
        entry->Color = drawn->Color;
        entry->ColorKind = drawn->ColorKind;
    }
    PumpGameopts(true, true);
    {
        GlobalPacketType names;
        names.Put(GlobalPacketType::COMMAND, NET_SLOT_NAMES);
        names.Set_Name(Session.Handle);
        // The room from the payload to the end of the record: (455 - 47) / 2 = 204 characters, or
        // 408 bytes, so the copy below fills the payload exactly.
        WCHAR list[(GlobalPacketType::SIZE - GlobalPacketType::PAYLOAD) / 2];
        Get_Slot_Names(list, int(sizeof list / sizeof list[0]));
        std::memcpy(names.Bytes + GlobalPacketType::PAYLOAD, list, sizeof list);
        for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
            Send_Lobby_Packet(names, true, &Session.LobbyPlayers[i]->Address);
            Call_Back();
        }
    }
    if (Session.GameMode != nullptr) Session.GameMode->WriteModeOptions();
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;
    // Needed before Tune_For_Play, and both before the start packet, because that packet carries
    // the finished MaxAhead.
    PregameSetup();
    Tune_For_Play();
    {
        unsigned long const response = Ipx.Global_Response_Time();
        // A fixed 600 in place of the play timing while the start command and its answers are
        // exchanged; Set_Play_Timing replaces it at the end.
        Ipx.Set_Timing(response + 2 > 30 ? response + 2 : 30, (unsigned long)-1, 600, true);
    }
    GlobalPacketType start;
    start.Put(GlobalPacketType::COMMAND, NET_START_GAME);
    start.Set_Name(Session.Handle);
    start.Put(GlobalPacketType::PAYLOAD, Session.MaxAhead);
    // Entry 0 is the host itself, so guests are counted from 1 here and in the loops below.
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++)
        Send_Lobby_Packet(start, true, &Session.LobbyPlayers[i]->Address);
    Drain_Global_Queue(1200);
    // The guests' answers: each counts once, and only from its own address.
    int const guests = Session.LobbyPlayers.Count() - 1;
    // Indexed like LobbyPlayers, with index 0 unused; the loops stop at 8 to stay inside the
    // arrays.
    bool answered[8] = {};
    bool wants_map[8] = {};
    int count = 0;
    int const began = Lobby_Now();
    // Ends when every guest has answered or after 600 ticks, so one silent guest delays the start
    // but cannot block it.
    while (count < guests && Lobby_Now() - began <= 600) {
        Call_Back();
        unsigned char buffer[SessionClass::GLOBAL_PACKET_SIZE] = {};
        int length = 0;
        IPXAddressClass from;
        unsigned short product = 0;
        if (!Ipx.Get_Global_Message(buffer, length, from, product)) continue;
        // Packets of another product, or too short to hold the 4-byte command, are dropped before
        // the command is read.
        if (product != Lobby_Product_ID() || length < 4) continue;
        int command;
        std::memcpy(&command, buffer, 4);
        if (command != REQ_SCENARIO && command != READY_TO_GO) continue;
        for (int i = 1; i <= guests && i < 8; i++) {
            // A repeated answer finds its guest already marked and an unknown address matches no
            // one, so neither raises the count.
            if (answered[i] || !(Session.LobbyPlayers[i]->Address == from)) continue;
            answered[i] = true;
            // REQ_SCENARIO is the answer of a guest that lacks the map, READY_TO_GO of one that
            // has it. Either counts as an answer.
            wants_map[i] = command == REQ_SCENARIO;
            count++;
            break;
        }
    }
    Close_Top_Dialog();
    Free_Lobby_Art();
    Darken_Surface(nullptr, true);
    // Packs the lobby indexes of the asking guests to the front: if guests 2 and 5 asked, the list
    // begins 2, 5 and the count is 2.
    int requesters = 0;
    for (int i = 1; i < 8; i++)
        if (wants_map[i]) Session.ScenarioRequesters[requesters++] = (signed char)i;
    Session.ScenarioRequesterCount = requesters;
    if (requesters > 0 && Scen != nullptr) {
        Send_Remote_File(Scen->FileName, 3, false, true);
        // A generated map has a picture file beside it. It goes after the map, the order in which
        // Net2ReadyToGo fetches the two under TV2_EDITION_QM.
        if (std::strcmp(Session.ScenarioFileName, "RandMap.Sed") == 0)
            Send_Remote_File("RandMap.img", 3, false, true);
    }
    Set_Play_Timing();
    Session.LobbyOpen = false;
    Session.Write_MultiPlayer_Settings();
    return true;
}

#if TV2_EDITION_QM
// The seated slot's team for the alliance check; -1 when it has none (an observer has none).
int Alliance_Team(int slot) {
    // A player's team comes from its own entry and a computer player's from the options, by slot
    // number. A player's team of -2, the value a new host starts with, is returned as it is;
    // Host_Start_Checks compares it but never refuses on it.
    NodeNameType const* const entry = Slots[slot];
    if (Is_Real_Player_Entry(entry) && entry->Team_Id != -1) return entry->Team;
    if (Is_AI_Entry(entry)) return Session.Options.AITeams[slot];
    return -1;
}
#endif

// Shows the reason and returns false, so that a failing check can be written as one return.
bool Start_Check_Failed(WCHAR const* line) {
    PMessagePrintf(-1, line);
    return false;
}

} // namespace

// Turns the answer time into the number of frames to run ahead. Under protocol 2 the result is a
// multiple of the send rate and at least twice the rate; under any other protocol it is an eighth
// of the answer time and at least 2.
int Lobby_Max_Ahead(unsigned response, int protocol, int frame_rate) {
    // A rate of zero or less counts as 1, since the rate is a divisor below.
    unsigned const rate = frame_rate > 0 ? unsigned(frame_rate) : 1u;
    if (protocol == 2) {
        unsigned const eighths = response / 8;
        // Rounds up to the next multiple of the rate. With rate 5, a response of 100 gives 12
        // eighths and so 15; a response of 20 gives 2, rounded to 5, and the floor of 2 * 5 makes
        // it 10.
        unsigned const rounded = rate * ((eighths + rate - 1) / rate);
        return int(2 * rate > rounded ? 2 * rate : rounded);
    }
    // Integer division: 40 gives 5, while anything below 24 gives 2.
    return response < 24 ? 2 : int(response / 8);
}

// Finds the slot by pointer, not by name. It returns 0 both for the first slot and when the local
// player sits in none, so a caller cannot tell these apart.
int Lobby_Local_Slot() {
    if (Session.LobbyPlayers.Count() == 0) return 0;
    for (int i = 0; i < LOBBY_SLOTS; i++)
        if (Slots[i] == Session.LobbyPlayers[0]) return i;
    return 0;
}

// Decides whether the host may start and tells the players why not. Some checks end at once; the
// map size and the game mode are both tested before it returns, so both messages can appear
// together.
bool Host_Start_Checks() {
    // The host's dialog set this when the start button was pressed. Clearing it lets the options
    // be changed again if a check fails; Host_Start sets it once more.
    Net2GameStarted = false;
    Session.Write_MultiPlayer_Settings();
    int observers = 0;
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Session.LobbyPlayers[i]->Team_Id == -1) observers++;
    int const players = Session.LobbyPlayers.Count() - observers;
    // Only people who play count: one player with three computer opponents, or with any number of
    // observers, is still too few.
    if (players < 2) return Start_Check_Failed(u"TXT_ONLY_ONE");
    bool map_missing = false;
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType const* guest = Session.LobbyPlayers[i];
        // A MapState of 0 is a guest without the map. The loop goes on past the first, so each
        // such guest is named before the start is refused.
        if (guest->MapState != 0) continue;
        PMessagePrintf(-1, u"GUI:HostNoMap", guest->Name, Session.Options.ScenarioDescription);
        map_missing = true;
    }
    if (map_missing) return false;
    bool ok = true;
    int const starts = RandomMapWaypointCount(Session.Options.ScenarioIndex);
    // Observers need no start position, computer players do: 3 players and 2 computer players need
    // 5, so a map with 4 is refused.
    if (starts < players + Session.Options.AIPlayers) {
        PMessagePrintf(-1, u"TXT_SCENARIO_TOO_SMALL", starts);
        ok = false;
    }
    if (Session.GameMode != nullptr) {
        WideWstring message;
        if (!Session.GameMode->CheckStartConditions(message)) {
            // Printed through "%s", so that a percent sign in the mode's text is not taken for a
            // format.
            PMessagePrintf(-1, u"%s", message.get());
            ok = false;
        }
    }
    if (!ok) return false;
#if TV2_EDITION_QM
    bool skip = false;
    int first = Alliance_Team(0);
    if (Is_AI_Entry(Slots[0]) && Session.Options.AITeams[0] != -1) skip = true;
    if (!skip) {
        bool differs = false;
        // A slot without a team (open, closed, an observer) has none to differ.
        for (int i = 1; i < LOBBY_SLOTS; i++)
            if (Alliance_Team(i) != -1 && Alliance_Team(i) != first) differs = true;
        bool const cooperative = Session.GameMode != nullptr && Session.GameMode->IsCooperative();
        // Refuses a game with all sides on one team. If slots 0 and 1 both have team 1 and no
        // other slot has a team, nothing differs and the start fails; with slot 1 on team 2 it
        // passes. A negative team in slot 0 or a cooperative mode also passes.
        if (!differs && first >= 0 && !cooperative) return Start_Check_Failed(u"TXT_CANNOT_ALLY");
    }
#endif
    // Comes last, so players are asked to accept only once everything else allows the start. One
    // player who has not accepted is enough to refuse, and the message goes out once.
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        if (Session.LobbyPlayers[i]->Accepted != 0) continue;
        Dispatch_Game_Mode();
        return Start_Check_Failed(u"GUI:HostGameStartHost");
    }
    return true;
}

// Turns the game list into a host's lobby for a game named after the local player. It returns
// false in two cases: refused with the game list still open, or no host dialog could be made and
// none is open. The main loop tells them apart by WS_Top_Window.
bool Lobby_Create_Game() {
    bool refused = false;
    if (Session.Handle[0] == 0) {
        Lobby_Message_Box("TXT_NAME_BLANK");
        refused = true;
    }
    for (int i = 0; !refused && i < Session.GameList.Count(); i++) {
        // Letter case is ignored because Process_Global_Packet compares names the same way to
        // decide who hosts a game; "Bob" and "BOB" would pass for the same host.
        if (!Lobby_Same(Session.GameList[i]->Name, Session.Handle)) continue;
        Lobby_Message_Box("TXT_GAMENAME_MUSTBE_UNIQUE");
        refused = true;
    }
    if (refused) {
        Enable_Dialog_And_Name();
        return false;
    }
    // The game's name is the host's handle. Later code relies on this to recognise the host and to
    // address private options.
    Lobby_Widen(Session.Handle, Session.LobbyGameName, NodeNameType::NAME_LENGTH + 1);
    Session.LobbyOpen = true;
    Session.StealthMode = 0;
    Session.LobbyIsHost = 1;
    Session.Options.ScenarioIndex = 0;
    // The options string carries the mode by its number: the guests play the host's mode.
    if (Session.GameMode != nullptr) Session.Options.GameModeID = Session.GameMode->ModeNumber;
    Session.GameVersion = VerNum.Version_Number();
    Set_Scenario_Info_From_Index(0);
    Close_Top_Dialog();
    _netresponse = 0;
    Delete_Lobby_Players();
    NodeNameType* host = new NodeNameType;
    Lobby_Widen(Session.Handle, host->Name, NodeNameType::NAME_LENGTH + 1);
    host->Country = Session.Chosen_House();
    host->Set_Color(Session.Chosen_Color());
#if TV2_EDITION_QM
    host->Start = -2;
    host->Team = -2;
#endif
    // The host counts as ready and as having the map, so the acceptance check in Host_Start_Checks
    // passes over it.
    host->Accepted = 1;
    host->MapState = 1;
    host->Team_Id = 0;
    // Observers normally belong in the last slot, 7. A host who observes takes slot 0 instead, and
    // LobbyObserverSlot says so.
    LobbyObserverSlot = 7;
    if (Net2ObserverMode) {
        LobbyObserverSlot = 0;
        host->Team_Id = -1;
    } else if (host->Country == -3) {
        // Country -3 goes with observing, so a host who plays must not keep it.
        host->Country = -2;
    }
    Session.LobbyPlayers.Add(host);
    if (Session.GameMode != nullptr) Session.GameMode->MarkLobbyDirty();
    // The slots are emptied before the host is seated, so none still refers to an entry deleted
    // above.
    Clear_Slot_Lists();
    Reset_Slots();
    Seat_First_Player(0);
    if (LobbyObserverSlot == 0 && Is_Real_Player_Entry(Slots[0])) {
        // The observer's country and team are set again on the seated entry, after the seating.
        Slots[0]->Country = -3;
        Slots[0]->Team_Id = -1;
    }
    // From state 2 on, Process_Global_Packet answers those who ask for this game's players.
    JoinState = 2;
    // Puts the own game in the list and selects it. When the list is full no entry is added and
    // CurGame keeps its value.
    if (Session.GameList.Count() < LOBBY_LIST_LIMIT) {
        GameEntryType* own = new GameEntryType;
        Lobby_Widen(Session.Handle, own->Name, NodeNameType::NAME_LENGTH);
        own->Open = 1;
        own->LastTime = unsigned(Lobby_Now());
        Session.GameList.Add(own);
        CurGame = Session.GameList.Count() - 1;
    }
    Load_Lobby_Art();
    if (!Open_Lobby_Dialog(LOBBY_HOST_DIALOG, MPlayer_Host_Dialog_Proc)) return false;
    SendMessageA(GameoptWindow, ODM_SETTOPMOST, 1, 0);
    return true;
}

// One turn of lobby traffic, run by the main loop while no button press is waiting. Queries go
// out, answers come in, and only the host then sends changed options.
void Lobby_Network_Pass() {
    // Outside the paint: the picture it drew has been handed to the screen by now.
    Shoot_Received_Preview();
    if (WS_Top_Window() != nullptr) {
        Send_Join_Queries(0, 0, 0, 0);
        Get_Join_Responses();
        if (WS_Top_Window_ID() == LOBBY_HOST_DIALOG) PumpGameopts(false, false);
        Net2ServiceGameList();
    }
    if (JoinState == 1 && JoinTimerStart != -1 && Lobby_Now() - JoinTimerStart >= JoinTimerLength) {
        // Disarmed first, so that the refusal runs once. After it the join ends as if the host had
        // denied it.
        JoinTimerStart = -1;
        // Must come before JoinState is cleared: Unjoin_Game sends the sign-off to the game's
        // address only in states 1 and 2.
        Unjoin_Game(CurGame);
        JoinState = 0;
        Send_Join_Queries(0, 0, 1, 0);
        PMessagePrintf(LOBBY_SYSTEM_COLOR, u"TXT_REQUEST_DENIED");
        System_Error_Sound();
        // The dialog was disabled when the join was pressed; without this the player could not
        // choose another game.
        Enable_Dialog_And_Name();
    }
}

// Runs the whole lobby, from the game list to a started game. Dialogs post a number into
// _netresponse; the inner loop waits for it and the branches below act on it. It returns true when
// a game starts, and false when the player leaves or a needed dialog cannot be made.
bool Net2Remote_Connect() {
    RulesID = RulesClass::Get_Rule_Unique_ID();
    // Loaded before the art digest is taken from it. The three digests must be ready before a join
    // request is sent, since it carries them.
    RulesClass::Load_Art_INI();
    ArtID = RulesClass::Get_Art_Unique_ID();
    AIID = RulesClass::Get_AI_Unique_ID();
    Ipx.Set_Timing(30, (unsigned long)-1, 600, true);
    Session.StealthMode = 0;
    Session.LobbyGameName[0] = 0;
    Session.LobbyOpen = true;
    Session.LobbyIsHost = 0;
    Net2GameStarted = false;
    JoinTimerStart = -1;
    CurGame = 0;
    _netresponse = 0;
    JoinState = 0;
    Net2IsGameListActive = true;
    // The global channel is the lobby's own while it runs; and while it is being set up the
    // dialogs' loops only call back: no game frame may run (and draw its empty view) under it.
    Session.InLobby = 1;
    Session.Session_Busy = 1;
    struct InLobbyClear {
        // Clears both flags on every way out, including the early returns inside the loop.
        ~InLobbyClear() {
            Session.InLobby = 0;
            Session.Session_Busy = 0;
        }
    } const clear_in_lobby;
    if (!Back_To_List_Dialog()) {
        Session.Write_MultiPlayer_Settings();
        return false;
    }
    _Net2DisplayUsers(false);
    for (;;) {
        while (_netresponse == 0) {
            Ipx.Service();
            Sleep(0);
            Call_Back();
            Ipx.Service();
            Title_Screen_Restore(false);
            MessageLoopCount++;
            // A true result from the message handler is treated like the leave button.
            if (OwnerDraw::Dialog_Message_Handler()) _netresponse = 2;
            Call_Back();
            // Leaves before the network pass, so that a press is handled with the state the player
            // saw.
            if (_netresponse != 0) break;
            Lobby_Network_Pass();
        }
        // Read before any branch closes a dialog: what leaving means depends on the dialog it was
        // pressed in. Later branches ask again, since this one may have opened another.
        int const top = WS_Top_Window_ID();
        if (_netresponse == 2 || _netresponse == LOBBY_LIST_BACK) {
            Session.Write_MultiPlayer_Settings();
            if (top == LOBBY_GAME_LIST_DIALOG) {
                // A join still pending or accepted is withdrawn before its records are deleted.
                if (JoinState > 0) {
                    Unjoin_Game(CurGame);
                    Ipx.Service();
                }
                Close_Top_Dialog();
                Clear_Slot_Lists();
                Reset_Slots();
                Delete_Lobby_Players();
                Delete_Game_List();
                Delete_Chat_Users();
                Session.LobbyOpen = false;
                Ipx.Service();
                return false;
            }
            bool reopened;
            if (top == LOBBY_HOST_DIALOG) {
                // Sends the sign-off while JoinState is still 2 and the guests are still in the
                // list; both are gone afterwards.
                Unjoin_Game(CurGame);
                JoinState = 0;
                Session.LobbyIsHost = 0;
                Close_Top_Dialog();
                Free_Lobby_Art();
                Reset_Slots();
                _netresponse = 0;
                reopened = Back_To_List_Dialog();
                Send_Join_Queries(0, 0, 1, 0);
            } else {
                // A guest in the lobby signs off to its players and host. In any other state, such
                // as a failed start, it tells the users of the room instead.
                if (top == LOBBY_GUEST_DIALOG && JoinState == 2) {
                    Unjoin_Game(CurGame);
                    JoinState = 0;
                } else {
                    Sign_Off_To_Room();
                }
                reopened = Return_To_List(top == LOBBY_GUEST_DIALOG);
            }
            if (!reopened) {
                Session.LobbyOpen = false;
                return false;
            }
        }
        if (_netresponse == LOBBY_JOIN || _netresponse == LOBBY_OBSERVE) {
            // Observing is asked for either by its own button or by the toggle being on when the
            // join button is pressed.
            bool const observer = _netresponse == LOBBY_OBSERVE || Game::ObserverMode == 1;
            _netresponse = 0;
            Session.StealthMode = 0;
            Session.Write_MultiPlayer_Settings();
            // A true result means only that the request was sent. State 1 keeps the game selection
            // locked until the answer or the timeout.
            if (Request_To_Join(CurGame, observer))
                JoinState = 1;
            else
                Enable_Dialog_And_Name();
            if (Session.GameMode != nullptr) Session.GameMode->MarkLobbyDirty();
        }
        if (_netresponse == LOBBY_NEW_GAME) {
            _netresponse = 0;
            // With a dialog still open the game was only refused and the loop goes on; with none
            // there is nothing left to show.
            if (!Lobby_Create_Game() && WS_Top_Window() == nullptr) {
                Session.LobbyOpen = false;
                Session.Write_MultiPlayer_Settings();
                return false;
            }
        }
        // The start of a guest's game. Its dialogs are closed before the map is looked for,
        // because fetching a file can take a while.
        if (_netresponse == 1 && WS_Top_Window_ID() == LOBBY_GUEST_DIALOG) {
            while (WS_Top_Window() != nullptr) Close_Top_Dialog();
            Free_Lobby_Art();
            if (JoinState == 3) {
                if (Net2ReadyToGo()) {
                    Net2GameStarted = true;
                    Finish_Start();
                    return true;
                }
                // The inner wait is skipped as the response is not 0, and the leave branch runs.
                // No dialog is open by then, so it signs off to the room and opens the game list
                // again.
                _netresponse = 2;
                Net2GameStarted = false;
                continue;
            }
            if (JoinState == 4) Net2ReadyToGo();
            Finish_Start();
            return true;
        }
        if (_netresponse == LOBBY_GO) {
            if (!Host_Start_Checks()) {
                HWND const top_window = WS_Top_Window();
                // The host's dialog disables its start button when pressed; a failed check has to
                // give it back.
                if (top_window != nullptr) EnableWindow(GetDlgItem(top_window, LOBBY_GO), TRUE);
                _netresponse = 0;
                continue;
            }
            _netresponse = 0;
            return Host_Start();
        }
        // A response no branch takes (a start command outside a guest's lobby) is dropped.
        if (_netresponse == 1) _netresponse = 0;
    }
}

// Carries the lobby's options into the game's own settings. Run it before Tune_For_Play, and after
// the last change to the lobby entries, because it copies them into the game's player list.
void PregameSetup() {
    if (Scen != nullptr) Scen->ScenarioNumber = Session.Options.ScenarioIndex;
    Frame = 0;
    Session.NumPlayers = Session.LobbyPlayers.Count();
    Debug_Line("Pregame setup for %d players.\n", Session.NumPlayers);
    Options.GameSpeed = Session.Options.GameSpeed;
    // Makes Lobby_Max_Ahead take its protocol 2 path, which rounds to the send rate.
    Session.ExchangeProtocol = 2;
    Special.IsVerditeGrows = 1;
    Special.IsVerditeSpreads = 1;
    Special.IsHarvesterImmune = Session.Options.HarvesterTruce ? 1 : 0;
    Special.IsDestroyableBridges = Session.Options.BridgeDestruction ? 1 : 0;
    Lobby_Players_To_Game();
}

// Checks the choice and the handle, then sends the join request to the game's host. True means
// sent, not accepted.
bool Request_To_Join(int game, bool observer) {
    // Every refusal shows its line, plays the error sound and returns false, so that the caller
    // enables the dialog again.
    auto refuse = [](WCHAR const* text) {
        PMessagePrintf(LOBBY_SYSTEM_COLOR, text);
        System_Error_Sound();
        return false;
    };
    // Row 0 is the blank entry Game_List_Init adds first; games begin at 1.
    if (game < 1) return refuse(u"TXT_MUST_SELECT_GAME");
    // The list can have shrunk since the row was chosen, so the index is checked before it is
    // used.
    if (Session.GameList.Count() <= 1 || game >= Session.GameList.Count())
        return refuse(u"TXT_NOTHING_TO_JOIN");
    if (Session.Handle[0] == 0) return refuse(u"TXT_NAME_ERROR");
    if (Reserved_Name(Session.Handle)) return refuse(u"ERROR:NameIsReservedWord");
    GameEntryType* entry = Session.GameList[game];
    if (entry->Open == 0) return refuse(u"TXT_GAME_IS_CLOSED");
    GlobalPacketType request;
    request.Put(GlobalPacketType::COMMAND, NET_JOIN_REQUEST);
    request.Set_Name(Session.Handle);
    request.Put(GlobalPacketType::COUNTRY, Session.Chosen_House());
    request.Put(GlobalPacketType::COLOR, Session.Chosen_Color());
    request.Put(GlobalPacketType::MIN_VERSION, int(VerNum.Max_Version()));
    request.Put(GlobalPacketType::MAX_VERSION, int(VerNum.Max_Version()));
    request.Put(GlobalPacketType::RULES_ID, RulesID);
    request.Put(GlobalPacketType::AI_ID, AIID);
    request.Put(GlobalPacketType::ART_ID, ArtID);
    request.Put(GlobalPacketType::BUILD, Build_Number());
    request.Put(GlobalPacketType::OBSERVER, observer ? 1 : 0);
    Send_Lobby_Packet(request, true, &entry->Address);
#if TV2_EDITION_QM
    // Starts the wait that Lobby_Network_Pass ends after LOBBY_JOIN_TICKS if the join is still
    // pending.
    JoinTimerStart = Lobby_Now();
    JoinTimerLength = LOBBY_JOIN_TICKS;
#endif
    return true;
}

// Signs off from a game as a guest, as its host or with a join pending, then forgets its players.
// The packets go first because the addresses are in the entries deleted below. JoinState is left
// to the caller, who must change it only after this call.
void Unjoin_Game(int game) {
    GlobalPacketType off = Sign_Off_Packet();
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        Send_Lobby_Packet(off, true, &Session.LobbyPlayers[i]->Address);
        Call_Back();
    }
    // The index may be out of date, so it is checked. An entry with a broadcast address gets no
    // packet of its own; the broadcast below covers it.
    if ((JoinState == 1 || JoinState == 2) && game >= 0 && game < Session.GameList.Count() &&
        !Session.GameList[game]->Address.Is_Broadcast())
        Send_Lobby_Packet(off, true, &Session.GameList[game]->Address);
    Send_Lobby_Packet(off, false, nullptr);
    // The slots are cleared before the players they point to are deleted.
    Clear_Slot_Lists();
    Fill_Slots();
    Delete_Lobby_Players();
    // With no game name, Process_Global_Packet no longer answers for the game.
    Session.LobbyGameName[0] = 0;
}

// The guest's side of the map exchange. It either tells the host that it is ready or fetches the
// map, and returns false if it ends up without one.
bool Net2ReadyToGo() {
    {
        unsigned long const response = Ipx.Global_Response_Time();
        Ipx.Set_Timing(response + 2 > 30 ? response + 2 : 30, (unsigned long)-1, 1000, true);
    }
    // The name, the length and the digest are all passed, so a different map under the same name
    // can be told apart.
    bool ready = Find_Local_Scenario(Session.ScenarioFileName, unsigned(Session.ScenarioFileLength),
                                     Session.ScenarioDigest);
    if (ready) {
        GlobalPacketType go;
        go.Put(GlobalPacketType::COMMAND, READY_TO_GO);
        Send_Lobby_Packet(go, true, &Session.HostAddress);
        while (Ipx.Global_Num_Send() > 0 && Ipx.Service()) Call_Back();
    } else {
        bool const random_map = std::strcmp(Session.ScenarioFileName, "RandMap.Sed") == 0;
        // Only custom and generated maps are fetched; an official map missing here makes the start
        // fail.
        if (!Session.ScenarioIsOfficial || random_map) {
#if TV2_EDITION_QM
            Clear_Random_Map_Start_Positions();
#endif
            ready = Get_File_From_Host(Session.ScenarioFileName, 3, true);
#if TV2_EDITION_QM
            if (ready && random_map) {
                // The random map's picture: its name is the host's, in a buffer of its own size.
                char second[64] = {};
                ready = Get_File_From_Host(second, 3, true, int(sizeof second));
            }
#endif
        }
    }
    if (!ready) {
        Session.Options.ScenarioIndex = -1;
        BKMessageBox::Process(StringTable::LoadString("TXT_UNABLE_PLAY_WAAUGH"),
                              StringTable::LoadString("TXT_OK"), nullptr, nullptr, false);
        // The others learn that this player has dropped out; the wait after it lets the packets
        // leave before the caller moves on.
        Sign_Off_To_Room();
        while (Ipx.Global_Num_Send() > 0 && Ipx.Service()) Call_Back();
        return false;
    }
    if (Scen != nullptr) {
        std::strncpy(Scen->FileName, Session.ScenarioFileName, sizeof Scen->FileName - 1);
        // strncpy leaves no terminator when the name fills the field.
        Scen->FileName[sizeof Scen->FileName - 1] = 0;
    }
    unsigned long response = Ipx.Global_Response_Time();
    // With this floor the last value is at least 8 * 20 = 160, so the 120 below never applies. A
    // response of 30 gives 30 and 240.
    if (response < 20) response = 20;
    Ipx.Set_Timing(response, (unsigned long)-1, 8 * response > 120 ? 8 * response : 120, true);
    Ipx.Set_External_Timing(60, (unsigned long)-1, 600);
    return true;
}

// Tells a guest who has not accepted that the host wants to start, and flashes its accept button.
// If no own entry is found, the reminder is still shown.
void Join_Lobby_Start_Reminder() {
    WCHAR handle[NodeNameType::NAME_LENGTH + 1];
    Lobby_Widen(Session.Handle, handle, NodeNameType::NAME_LENGTH + 1);
    // The game carries the host's name, so a match means this machine is the host and needs no
    // reminder.
    if (Lobby_Same(handle, Session.LobbyGameName)) return;
    NodeNameType const* self = nullptr;
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Lobby_Same(Session.LobbyPlayers[i]->Name, Session.Handle)) self = Session.LobbyPlayers[i];
    if (self != nullptr && self->Accepted != 0) return;
    HWND const top = WS_Top_Window();
    if (top != nullptr) SendDlgItemMessageA(top, LOBBY_ACCEPT, ODM_FLASH, 1, 0);
    PMessagePrintf(-1, u"GUI:HostGameStartJoiner");
}

void Join_Lobby_Reset_Ready() {
    HWND const top = WS_Top_Window();
    if (top != nullptr) SendDlgItemMessageA(top, LOBBY_ACCEPT, ODM_FLASH, 0, 0);
}

// Answers questions about games and players for this machine. True means the packet is dealt with,
// even if no answer went out; false means it was not taken here.
bool Process_Global_Packet(GlobalPacketType* packet, IPXAddressClass* from) {
    if (packet == nullptr || from == nullptr) return false;
    char handle_game[GlobalPacketType::NAME_SIZE];
    Lobby_Narrow(Session.LobbyGameName, handle_game, int(sizeof handle_game));
    switch (packet->Command()) {
    case NET_QUERY_GAMES: {
        if (Session.StealthMode) return false;
        if (Session.LobbyGameName[0] == 0) return true;
        bool const hosting = Lobby_Same(Session.LobbyGameName, Session.Handle);
        // While the lobby is open only the host announces the game, so that one question does not
        // bring an answer from every player in it.
        if (Session.LobbyOpen && !hosting) return true;
        // Once the lobby has closed, any player of a running game may announce it.
        if (!hosting && !GameActive) return true;
        GlobalPacketType answer;
        answer.Put(GlobalPacketType::COMMAND, NET_GAME_ANNOUNCE);
        answer.Set_Name(handle_game);
        // 1 while the game can still be joined, 0 once it has started.
        answer.Put(GlobalPacketType::PAYLOAD, Session.LobbyOpen ? 1 : 0);
        Send_Lobby_Packet(answer, true, from);
        return true;
    }
    case NET_QUERY_PLAYERS: {
        char name[GlobalPacketType::NAME_SIZE];
        packet->Get_Name(name);
        // The question names a game. Only players inside that game answer, from state 2 on; unlike
        // the game announcement, this comes from each of them.
        if (Session.LobbyGameName[0] == 0 || !Lobby_Same(Session.LobbyGameName, name) ||
            Session.StealthMode || JoinState < 2)
            return false;
        if (Session.LobbyPlayers.Count() > 0) {
            NodeNameType const* self = Session.LobbyPlayers[0];
            int const slot = Lobby_Local_Slot();
            GlobalPacketType answer;
            answer.Put(GlobalPacketType::COMMAND, NET_PLAYER_ANNOUNCE);
            answer.Set_Name(Session.Handle);
            answer.Put(GlobalPacketType::COUNTRY, Session.Chosen_House());
            answer.Put(GlobalPacketType::COLOR, Session.Chosen_Color());
            // Ties the answer to its game, since the name field holds the player's name.
            answer.Put(GlobalPacketType::GAME_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
            answer.Put(GlobalPacketType::SLOT, slot);
            // Both must hold: the player sits in the observer slot and is marked as an observer.
            answer.Put(GlobalPacketType::OBSERVER, slot == LobbyObserverSlot && self->Team_Id == -1 ? 1 : 0);
            Send_Lobby_Packet(answer, true, from);
            // True only on the host, whose name is the game's. It sends the full options along
            // with the answer, so a newcomer gets them without waiting for a change.
            if (Lobby_Same(self->Name, name)) {
                PumpGameopts(true, true);
                if (Session.GameMode != nullptr) Session.GameMode->SendModeOptions();
            }
        }
        return true;
    }
    default:
        return false;
    }
}

bool Process_Global_Bytes(unsigned char const* packet, int length, IPXAddressClass const& from) {
    // The shortest packet taken is 47 bytes, everything before the payload.
    if (packet == nullptr || length < GlobalPacketType::PAYLOAD) return false;
    GlobalPacketType record;
    // A longer packet is cut at 455 bytes. A shorter one leaves the rest of the record zero, so
    // reading a field it did not send gives 0.
    std::memcpy(record.Bytes, packet,
                size_t(length < GlobalPacketType::SIZE ? length : GlobalPacketType::SIZE));
    IPXAddressClass sender = from;
    return Process_Global_Packet(&record, &sender);
}

void Enter_Guest_Lobby() {
    Load_Lobby_Art();
    Close_Top_Dialog();
    // Without a dialog the guest cannot stay, so the main loop is told to leave.
    if (!Open_Lobby_Dialog(LOBBY_GUEST_DIALOG, MPlayer_Guest_Dialog_Proc)) _netresponse = 2;
}

void Show_Gameopts_Controls() {
    if (GameoptWindow != nullptr) DisplayGameopts(GameoptWindow, false);
}

void Refresh_Gameopts_Preview() {
    if (GameoptWindow != nullptr) Update_Network_Dialog_Preview(GameoptWindow);
}

// The guest's accept button starts disabled; this does nothing while no lobby is open.
void Set_Accept_Button(bool enabled) {
    if (GameoptWindow == nullptr) return;
    HWND const accept = GetDlgItem(GameoptWindow, LOBBY_ACCEPT);
    if (accept != nullptr) EnableWindow(accept, enabled ? TRUE : FALSE);
}

bool Lobby_Observer_Mode() {
    return Game::ObserverMode == 1;
}

namespace {

// Declared here because Host_Choose_Map uses it before its definition.
void Load_Random_Map_Preview(HWND window);

// The controls' messages: a check box's state (get, set; 1 checked), a slider's position and an
// edit field's limit.
enum : UINT {
    LOBBY_HSCROLL = 276,
    LOBBY_VSCROLL = 277,
    LOBBY_GET_CHECK = 240,
    LOBBY_SET_CHECK = 241,
    LOBBY_SLIDER_POSITION = 1024,
    LOBBY_LIMIT_TEXT = 197
};

// In these four tables the index is the slot number. The ids are not consecutive in the first
// three, so a slot is found by searching and never by subtracting.
int const CountryCombos[LOBBY_SLOTS] = {1296, 1299, 1300, 1310, 1311, 1312, 1313, 1697};
int const ColorCombos[LOBBY_SLOTS] = {1314, 1315, 1316, 1317, 1318, 1319, 1320, 1698};
int const StartCombos[LOBBY_SLOTS] = {1699, 1700, 1701, 1702, 1703, 1704, 1706, 1707};
int const TeamCombos[LOBBY_SLOTS] = {1901, 1902, 1903, 1904, 1905, 1906, 1907, 1908};

// Gives the slot whose combo has this id, or -1 if the id is not in the table.
int Slot_Of(int const (&ids)[LOBBY_SLOTS], int id) {
    for (int i = 0; i < LOBBY_SLOTS; i++)
        if (ids[i] == id) return i;
    return -1;
}

bool Is_Checked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, LOBBY_GET_CHECK, 0, 0) == 1;
}

int Slider_Position(HWND dialog, int id) {
    return int(SendDlgItemMessageA(dialog, id, LOBBY_SLIDER_POSITION, 0, 0));
}

// The name field is the dialog layer's own edit on the drawn game list, which keeps its text
// away from the window text messages, and a plain edit elsewhere: it is given the text both ways.
void Set_Name_Field(HWND dialog, char const* text) {
    SetDlgItemTextA(dialog, LOBBY_NAME_EDIT, text);
    WCHAR wide[sizeof Session.Handle + 1];
    Lobby_Widen(text, wide, int(sizeof wide / sizeof wide[0]));
    SendDlgItemMessageA(dialog, LOBBY_NAME_EDIT, ODM_SETTEXTW, 0, LPARAM(wide));
}

// The name field's text cut to what the field takes, blanks alone counting as nothing.
void Read_Name_Field(HWND dialog, char* out, int size) {
    // Set first, so that a dialog without the field gives an empty name.
    out[0] = 0;
    HWND const field = GetDlgItem(dialog, LOBBY_NAME_EDIT);
    if (field == nullptr) return;
    WCHAR wide[64] = {};
    SendMessageA(field, ODM_GETTEXTW, WPARAM(sizeof wide / sizeof wide[0]), LPARAM(wide));
    // The owner-drawn edit gives its text through the message above. If that brings nothing, the
    // plain window text is read.
    if (wide[0] != 0)
        Lobby_Narrow(wide, out, size);
    else
        GetWindowTextA(field, out, size);
    bool blank = true;
    for (int i = 0; out[i] != 0; i++)
        if (out[i] != ' ') blank = false;
    // A name of blanks alone is also wiped from the field; a field that is already empty is left
    // alone.
    if (blank && out[0] != 0) {
        out[0] = 0;
        Set_Name_Field(dialog, "");
    }
}

// Sets both boxes from the one mode value, so they can never agree.
void Update_Observer_Toggles(HWND dialog) {
    SendDlgItemMessageA(dialog, LOBBY_PLAYER_TOGGLE, LOBBY_SET_CHECK, Game::ObserverMode == 1 ? 0 : 1, 0);
    SendDlgItemMessageA(dialog, LOBBY_OBSERVER_TOGGLE, LOBBY_SET_CHECK, Game::ObserverMode == 1 ? 1 : 0, 0);
}

// Starts the game list afresh. The first entries of two lists have fixed meanings that other code
// counts on: user 0 is the local player and game 0 is a blank row, not a game.
void Game_List_Init(HWND dialog) {
    CurGame = 0;
    Net2IsGameListActive = true;
    Update_Observer_Toggles(dialog);
    SendDlgItemMessageA(dialog, LOBBY_NAME_EDIT, LOBBY_LIMIT_TEXT, 16, 0);
    Set_Name_Field(dialog, Session.Handle);
    Session.Options.ScenarioDescription[0] = 0;
    Session.ColorIdx = Session.PrefColor.Value;
    Session.ColorIdxKind = Session.PrefColor.Kind;
    Delete_Game_List();
    Delete_Lobby_Players();
    Delete_Chat_Users();
    UserEntryType* self = new UserEntryType;
    Lobby_Widen(Session.Handle, self->Name, NodeNameType::NAME_LENGTH);
    Session.ChatUsers.Add(self);
    Session.GameList.Add(new GameEntryType);
    Send_Join_Queries(1, 0, 1, 1);
    Net2DisplayGameList();
    _Net2DisplayUsers(false);
    SetFocus(GetDlgItem(dialog, LOBBY_CHAT_INPUT));
}

void Game_List_Command(HWND dialog, int id, int notification) {
    switch (id) {
    case LOBBY_NAME_EDIT: {
        // Text changes are ignored while a request is in hand, so the handle sent with it stays
        // the handle in use.
        if (!IsWindowEnabled(dialog) || _netresponse != 0) return;
        char name[21];
        Read_Name_Field(dialog, name, int(sizeof name));
        // An unchanged name, including the text Game_List_Init puts in itself, sends nothing.
        if (std::strcmp(name, Session.Handle) == 0) return;
        std::strncpy(Session.Handle, name, sizeof Session.Handle - 1);
        Session.Handle[sizeof Session.Handle - 1] = 0;
        Send_Join_Queries(0, 0, 1, 0);
        _Net2DisplayUsers(false);
        return;
    }
    case LOBBY_GAMES_LIST: {
        // The chosen game must not change while a join is pending, because CurGame is what the
        // timeout and the sign-off use.
        if (JoinState > 0) return;
        int const selected = int(SendDlgItemMessageA(dialog, LOBBY_GAMES_LIST, LB_GETCURSEL, 0, 0));
        int const before = CurGame;
        if (selected >= 0 && selected < Session.GameList.Count() && Net2IsGameListActive) {
            CurGame = selected;
            std::memcpy(Session.LobbyGameName, Session.GameList[selected]->Name,
                        sizeof Session.GameList[selected]->Name);
        }
        // A double click is the same as pressing join, or observe when the toggle is on.
        if (notification == LBN_DBLCLK) {
            Disable_Dialog_And_Name(dialog);
            _netresponse = Game::ObserverMode == 1 ? LOBBY_OBSERVE : LOBBY_JOIN;
        } else if (notification == LBN_SELCHANGE) {
            // The players shown belonged to the game selected before. New queries go out only if
            // the row really changed.
            Delete_Lobby_Players();
            if (CurGame != before) Send_Join_Queries(1, 1, 1, 0);
            _Net2DisplayUsers(false);
        }
        return;
    }
    case LOBBY_LIST_BACK:
        _netresponse = LOBBY_LIST_BACK;
        return;
    case LOBBY_NEW_GAME:
        _netresponse = LOBBY_NEW_GAME;
        Net2ObserverMode = Game::ObserverMode == 1;
        return;
    case LOBBY_JOIN:
    case LOBBY_OBSERVE:
        Disable_Dialog_And_Name(dialog);
        // The button ids double as the response codes the main loop tests.
        _netresponse = id;
        return;
    case LOBBY_PLAYER_TOGGLE:
    case LOBBY_OBSERVER_TOGGLE: {
        // Both buttons read the observer box. For the player button the opposite is taken: with
        // observing on, the box is checked and the mode becomes 0; with it off, the mode becomes
        // 1.
        bool const checked = Is_Checked(dialog, LOBBY_OBSERVER_TOGGLE);
        Game::ObserverMode = (id == LOBBY_PLAYER_TOGGLE ? !checked : checked) ? 1 : 0;
        Update_Observer_Toggles(dialog);
        return;
    }
    default:
        return;
    }
}

// What both lobbies do with a slot's combo: the change applied here, then told.
bool Slot_Combo_Changed(HWND dialog, int id) {
    if (Slot_Of(CountryCombos, id) >= 0) {
        Set_Slot_Country(dialog, id);
    } else if (Slot_Of(ColorCombos, id) >= 0) {
        Set_Slot_Color(dialog, id);
    } else if (Slot_Of(StartCombos, id) >= 0) {
        Set_Slot_Start(dialog, id);
#if TV2_EDITION_QM
    } else if (Slot_Of(TeamCombos, id) >= 0) {
        Set_Slot_Team(dialog, id);
#endif
    } else {
        // Not a choice combo; the caller then tries the id as something else.
        return false;
    }
    return true;
}

void Host_Choose_Map(HWND dialog) {
    // Kept so that a cancelled dialog, or a choice whose scenario cannot be set, brings back the
    // old map.
    int const before = Session.Options.ScenarioIndex;
    ShowWindow(dialog, SW_HIDE);
    int const result = Scenario_Dialog(MainWindow);
    if (result == 2 || !Set_Scenario_Info_From_Index(Session.Options.ScenarioIndex)) {
        Session.Options.ScenarioIndex = before;
        Set_Scenario_Info_From_Index(before);
    } else {
        // Fits the slots to the change from the old map to the new one.
        Change_Scenario_Slots(dialog, before, Session.Options.ScenarioIndex);
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    Load_Random_Map_Preview(dialog);
    Set_Skirmish_Dialog_Text(dialog);
    // Sent after all local changes, so that the guests get the new map and slots together.
    PumpGameopts(true, false);
    _Net2DisplayUsers(true);
}

// Enter in the chat line sends it; true when the key was the chat line's. The owner-drawn edit
// tells its Enter itself; a plain one's reaches the dialog as its default command (IDOK) while
// the chat line has the focus.
bool Chat_Enter(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND const input = GetDlgItem(dialog, LOBBY_CHAT_INPUT);
    if (input == nullptr) return false;
    bool const own = message == ODM_ENTERKEY && reinterpret_cast<HWND>(lparam) == input;
    bool const plain = message == WM_COMMAND && LOWORD(wparam) == IDOK && lparam == 0 && GetFocus() == input;
    if (!own && !plain) return false;
    Send_Chat_Message(dialog, LOBBY_COLOR_ME, Session.ColorIdx);
    return true;
}

} // namespace

INT_PTR CALLBACK MPlayer_Game_List_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Set up before the shared dialog procedure sees anything. After that, the chat line's Enter
    // comes first, then the shared procedure, and only what neither takes reaches the list's own
    // commands.
    if (message == ODM_INITCONTROL) {
        Game_List_Init(window);
        return 0;
    }
    if (Chat_Enter(window, message, wparam, lparam)) return 1;
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    // Claims the erase as done, so that the background is not wiped before the dialog paints
    // itself.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_COMMAND) Game_List_Command(window, LOWORD(wparam), HIWORD(wparam));
    return 0;
}

// Writes the option controls straight into Session.Options. It returns 0 whatever happens, so the
// host's procedure can call it and still handle the message itself.
INT_PTR CALLBACK Options_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Once the start has been pressed the options are fixed.
    if (Net2GameStarted) return 0;
    GameOptionsType& o = Session.Options;
    if (message == ODM_INITCONTROL) {
        DisplayGameopts(window, true);
        return 0;
    }
    if (message == LOBBY_HSCROLL) {
        int const id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        // The slider runs against the stored value: position 0 stores 6 and position 6 stores 0.
        if (id == LOBBY_SPEED) o.GameSpeed = 6 - Slider_Position(window, id);
        if (id == LOBBY_CREDITS) o.Credits = Slider_Position(window, id);
        if (id == LOBBY_UNITS) o.UnitCount = Slider_Position(window, id);
        return 0;
    }
    if (message != WM_COMMAND) return 0;
    int const id = LOWORD(wparam);
    switch (id) {
    case LOBBY_REDEPLOY:
        o.MCVRedeploys = Is_Checked(window, id);
        break;
    case LOBBY_CRATES:
        o.Crates = Is_Checked(window, id);
        break;
    case LOBBY_SHORT_GAME:
        o.ShortGame = Is_Checked(window, id);
        // A short game needs bases, so turning it on turns them on too and shows that in their
        // check box.
        if (o.ShortGame && !o.Bases) {
            o.Bases = true;
            SendDlgItemMessageA(window, LOBBY_BASES, LOBBY_SET_CHECK, 1, 0);
        }
        break;
    case LOBBY_BRIDGES:
        o.BridgeDestruction = Is_Checked(window, id);
        break;
    case LOBBY_SUPER_WEAPONS:
        o.SuperWeapons = Is_Checked(window, id);
        break;
    case LOBBY_BUILD_OFF_ALLY:
        o.BuildOffAlly = Is_Checked(window, id);
        break;
    default:
        break;
    }
    return 0;
}

namespace {

// The record the host's lobby comes back to: the [LAN] options, or the online service's.
SessionOptionsClass* Host_Lobby_Record() {
    // Loading and saving both go through this choice, so the two kinds of game never overwrite
    // each other's options.
    return Session.Type == GAME_INTERNET ? &Session.OnlineOptions : &Session.LANOptions;
}

// Every slot's choice combos as a lobby opens, the local player's side and colour chosen: the
// rows show what the players may pick before the first list of players comes.
void Fill_Lobby_Slot_Combos(HWND window) {
    // The combos are filled before the selections at the end, which need entries to choose from.
    Fill_Side_Combos(window);
    Init_Color_Entries();
    Fill_Color_Combos(window);
#if TV2_EDITION_QM
    Init_Start_Entries();
    Fill_Start_Combos(window);
    Init_Team_Entries();
    Fill_Team_Combos(window);
#else
    // A template made with the expansion's start and team columns: this edition has neither.
    for (int slot = 0; slot < LOBBY_SLOTS; ++slot) {
        for (int id : {Player_Start_Combo_ID(slot), Player_Team_Combo_ID(slot)}) {
            HWND const combo = GetDlgItem(window, id);
            if (combo != nullptr) ShowWindow(combo, SW_HIDE);
        }
    }
#endif
    Select_Player_Side(window, 0);
    Select_Player_Color(window, 0);
}

// The generated map's picture comes from its image file; any other map's from the map itself.
void Load_Random_Map_Preview(HWND window) {
    if (!Session.Is_Random_Map()) {
        Update_Network_Dialog_Preview(window);
        return;
    }
    // The old picture is deleted before the new one is made. If the file gives no image, the map
    // itself is used instead.
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = new MapPreviewClass;
    MultiplayerMapPreview->Read_PCX_Preview(RANDOM_MAP_PREVIEW_FILE);
    if (MultiplayerMapPreview->Image == nullptr) Update_Network_Dialog_Preview(window);
    InvalidateRect(window, nullptr, FALSE);
}

// The map's picture lies over the dialog's back and under a slide-in still pending, so the
// lobbies paint here rather than through the shared dialog paint.
INT_PTR Lobby_Paint(HWND window) {
    OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(window);
    if (data == nullptr) return 0;
    if (data->PaintSuppressed) {
        // Marks the window as painted even though nothing was drawn; otherwise Windows would keep
        // sending the paint message.
        ValidateRect(window, nullptr);
        return 1;
    }
    Dialog_On_WM_PAINT(window);
    if (MultiplayerMapPreview != nullptr && GetDlgItem(window, LOBBY_PREVIEW) != nullptr) {
        MultiplayerMapPreview->Blit_Preview(window, LOBBY_PREVIEW);
        Note_Lobby_Preview_Drawn();
    }
    if (Progress.Has_Dialog()) Progress.Display_Progress(Point2D{-1, -1});
    Slide_Pending_Dialog(window);
    ValidateRect(window, nullptr);
    return 0;
}

} // namespace

INT_PTR CALLBACK MPlayer_Host_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ODM_INITCONTROL) {
        VerNum.Init_Clipping();
        // Set here as well as in Open_Lobby_Dialog, because the setup below can already need it.
        GameoptWindow = window;
        Center_Window_Within_Window(window);
        Fill_Lobby_Slot_Combos(window);
        Load_Lobby_Options(window, Host_Lobby_Record());
        // A mode without observers turns an observing host back into a player: the slot becomes
        // -1, the toggle goes off, and country, team and colour are set anew.
        if (Session.GameMode != nullptr && !Session.GameMode->AreObserversAllowed()) {
            LobbyObserverSlot = -1;
            Game::ObserverMode = 0;
            if (Session.LobbyPlayers.Count() > 0) {
                NodeNameType* host = Session.LobbyPlayers[0];
                host->Team_Id = 0;
                host->Country = Lobby_Default_Country();
                host->Set_Color(-2);
            }
        }
        Update_Slot_Controls(window, 0, true);
        // An index with no map in the list is no map: all eight rows, not none.
        int const map = Session.Options.ScenarioIndex;
        Change_Scenario_Slots(window, -1, map >= 0 && map < Session.Scenarios.Count() ? map : -1);
        // Marks an observing host again after the slots have been fitted to the map.
        if (LobbyObserverSlot == 0 &&
            (Session.GameMode == nullptr || Session.GameMode->AreObserversAllowed()) &&
            Session.LobbyPlayers.Count() > 0) {
            Session.LobbyPlayers[0]->Country = -3;
            Session.LobbyPlayers[0]->Team_Id = -1;
        }
        Set_Item_Text(window, Session.GameMode);
        Set_Skirmish_Dialog_Text(window);
        Load_Random_Map_Preview(window);
        if (!Net2GameStarted) DisplayGameopts(window, true);
        _Net2DisplayUsers(false);
        Net2DisplayGameList();
        return 0;
    }
    if (message == WM_PAINT) return Lobby_Paint(window);
    if (Chat_Enter(window, message, wparam, lparam)) return 1;
    // Its result is not used: the option is stored first, and the message then goes on to the
    // shared procedure and the branches below.
    Options_Dialog_Proc(window, message, wparam, lparam);
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case LOBBY_HSCROLL:
    case LOBBY_VSCROLL:
        // Reads all three sliders whichever one moved.
        if (!Net2GameStarted) {
            Session.Options.GameSpeed = 6 - Slider_Position(window, LOBBY_SPEED);
            Session.Options.Credits = Slider_Position(window, LOBBY_CREDITS);
            Session.Options.UnitCount = Slider_Position(window, LOBBY_UNITS);
        }
        return 0;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        int const notification = HIWORD(wparam);
        if (Net2GameStarted) return 0;
        if (notification == CBN_SELCHANGE && Slot_Combo_Changed(window, id)) {
            // The changed choice is sent to the guests before the list is redrawn here.
            PumpGameopts(true, false);
            _Net2DisplayUsers(false);
            return 0;
        }
        // A slot's place: a computer player, Open, Closed, or the guest seated there removed.
        if (notification == CBN_SELCHANGE && Control_Slot(id) >= 0) {
            // Only the host may change who or what sits in a slot.
            if (Is_Host()) Change_Slot_Type(window, id, Combo_Selected_Entry(window, id), 2);
            return 0;
        }
        if (id == 2) {
            delete MultiplayerMapPreview;
            MultiplayerMapPreview = nullptr;
            // The options are saved while the dialog's controls still exist, and the main loop
            // closes it later.
            Save_Lobby_Options(window, Host_Lobby_Record());
            _netresponse = 2;
        } else if (id == LOBBY_GO) {
            EnableWindow(GetDlgItem(window, LOBBY_GO), FALSE);
            // Freezes the options between the press and the checks. Host_Start_Checks clears it
            // first, so a failed check opens the lobby again.
            Net2GameStarted = true;
            Save_Lobby_Options(window, Host_Lobby_Record());
            _netresponse = LOBBY_GO;
        } else if (id == LOBBY_CHOOSE_MAP) {
            Host_Choose_Map(window);
        }
        return 0;
    }
    default:
        return 0;
    }
}

INT_PTR CALLBACK MPlayer_Guest_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ODM_INITCONTROL) {
        GameoptWindow = window;
        Fill_Lobby_Slot_Combos(window);
        // Off until Set_Accept_Button enables it, so a guest cannot accept as soon as the dialog
        // opens.
        EnableWindow(GetDlgItem(window, LOBBY_ACCEPT), FALSE);
        Net2SetAccept(nullptr, 0);
        _Net2DisplayUsers(false);
        Net2DisplayGameList();
        DisplayGameopts(window, true);
        // No map is known yet. With 8 as the most players, the lobby begins with room for all
        // slots.
        Set_Scenario_Info_From_Index(-1);
        Session.ScenarioMaxPlayers = 8;
        return 0;
    }
    if (message == WM_PAINT) return Lobby_Paint(window);
    if (Chat_Enter(window, message, wparam, lparam)) return 1;
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_COMMAND) return 0;
    int const id = LOWORD(wparam);
    int const notification = HIWORD(wparam);
    if (id == 2) {
        // After the start a guest can no longer leave through this button.
        if (!Net2GameStarted) _netresponse = 2;
    } else if (id == LOBBY_ACCEPT) {
        if (Session.LobbyPlayers.Count() == 0) return 0;
        // Entry 0 is the local player. The acceptance is noted here and told to the host, and the
        // button goes off so that it is sent once.
        Session.LobbyPlayers[0]->Accepted = 1;
        Send_Host_Option("A1");
        EnableWindow(GetDlgItem(window, LOBBY_ACCEPT), FALSE);
        SendDlgItemMessageA(window, LOBBY_ACCEPT, ODM_FLASH, 0, 0);
        _Net2DisplayUsers(false);
    } else if (notification == CBN_SELCHANGE && !Net2GameStarted && Slot_Combo_Changed(window, id)) {
        NodeNameType const* self = Session.LobbyPlayers.Count() > 0 ? Session.LobbyPlayers[0] : nullptr;
        if (self == nullptr) return 0;
        char choice[64];
#if TV2_EDITION_QM
        // The letter R and then the choices in a fixed order: country 3, colour 2, start -2 and
        // team -2 become "R3,2,-2,-2". Builds without TV2_EDITION_QM send only the first two
        // numbers.
        std::snprintf(choice, sizeof choice, "R%d,%d,%d,%d", self->Country, self->Get_Color(), self->Start,
                      self->Team);
#else
        std::snprintf(choice, sizeof choice, "R%d,%d", self->Country, self->Get_Color());
#endif
        char host[GlobalPacketType::NAME_SIZE];
        // The game's name is the host's handle, so it serves as the name to send the choice to.
        Lobby_Narrow(Session.LobbyGameName, host, int(sizeof host));
        SendPrivateGameopts(host, choice);
    }
    return 0;
}
