// The co-operative campaign's score screens: the tallies of the counted players, the time and
// the difficulty, the players' readiness and the commands the screens exchange on the network.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "net/ipxaddr.h"
#include "session/session.h"

enum {
    SCORE_ROWS = 8,
    SCORE_NAME_LENGTH = 64,
    // The lobby's global packet: a command, the sender's name, then the command's data.
    SCORE_PACKET_SIZE = 455,
    SCORE_SHORT_PACKET = 47,
    SCORE_SENDER_OFFSET = 4,
    SCORE_SENDER_LENGTH = 42,
    SCORE_CHAT_OFFSET = 48,
    SCORE_CHAT_LENGTH = 111,
    SCORE_CHAT_COLOR_OFFSET = 272,
    SCORE_CHAT_CRC_OFFSET = 276,
    SCORE_DIFFICULTY_OFFSET = 47,
    // The host's slider sends at most once in this many milliseconds.
    SCORE_SEND_INTERVAL = 500,
};

// The screen after each map (dialog 3014): it holds every player until all are ready.
class CampaignScoreClass {
public:
    CampaignScoreClass();
    virtual ~CampaignScoreClass();
    // Returns when the screen closes; CampaignScoreDone tells whether the next map follows.
#if TV2_EDITION_QM
    void Show(DynamicVectorClass<MPlayerScoreType*>& scores, int time, bool more, int difficulty,
              WCHAR const* title);
#else
    void Presentation(DynamicVectorClass<MPlayerScoreType*>& scores, int time, bool more, int difficulty,
                      WCHAR const* title);
#endif
};

// The screen after the campaign's last map (dialog 3015), until the player closes it.
class CampaignEndScoreClass {
public:
    CampaignEndScoreClass();
    virtual ~CampaignEndScoreClass();
#if TV2_EDITION_QM
    void Show(DynamicVectorClass<MPlayerScoreType*>& scores, int time, int difficulty, int campaign,
              WCHAR const* title);
#else
    void Presentation(DynamicVectorClass<MPlayerScoreType*>& scores, int time, int difficulty, int campaign,
                      WCHAR const* title);
#endif
};

// The dialog templates and the controls the screens fill.
enum {
    CAMPAIGN_SCORE_DIALOG = 3014,
    CAMPAIGN_END_SCORE_DIALOG = 3015,
    SCORE_CONTINUE = 1745,
    SCORE_QUIT_BUTTON = 1472,
    SCORE_TIME = 1002,
    SCORE_DIFFICULTY = 1842,
    SCORE_TITLE = 1843,
    SCORE_CAMPAIGN = 1845,
    SCORE_BEST_NAME = 1850,
    SCORE_BEST_SCORE = 1851,
    SCORE_SECOND_NAME = 1849,
    SCORE_SECOND_SCORE = 1848,
};
// A row's controls: name, kills, lost, built, score, status (0: none).
extern int const CampScoreControls[SCORE_ROWS][6];
// The open co-op screen; null while none is.
extern HWND CampaignScoreDialog;

// The owner-drawn dialogs' own messages and the controls around the rows.
enum {
    SCORE_INIT_MESSAGE = 1175,
    SCORE_HIDE_MESSAGE = 1261,
    SCORE_FRAME_CONTROL = 1835,
    SCORE_FRAME_ATTACH = 1239,
    SCORE_FRAME_QUERY = 1240,
    SCORE_FRAME_STYLE = 1237,
    SCORE_FRAME_NOTICE = 1260,
    SCORE_FRAME_REDRAW = 1235,
#if TV2_EDITION_QM
    SCORE_DESCRIPTION = 1918,
#else
    SCORE_DESCRIPTION = 1819,
#endif
    SCORE_NO_MAP_TEXT = 1820,
    SCORE_CHAT_EDIT = 1344,
};
#if TV2_EDITION_QM
// The lobby's controls of the two slots: name, ready image, country, colour and start.
extern int const ScoreSlotControls[2][5];
#endif
// The colour of the last chat line received.
extern int ScoreChatColor;

// The commands of the screens' packets.
enum ScoreCommandType : int {
    SCORE_CHAT = 12,
    SCORE_KEEP_ALIVE = 13,
    SCORE_READY_ACK = 35,
    SCORE_QUIT = 36,
    SCORE_NOT_READY = 37,
    SCORE_READY = 38,
    SCORE_GO = 49,
    SCORE_SLOTS = 50,
    SCORE_SLOT_CHOICE = 51,
    SCORE_START = 52,
};

// The screens' state, shared by the two screens and their dialog procedures.
extern MPlayerScoreType CampaignScores[SCORE_ROWS];
extern int ScoreCount;
extern MPlayerScoreType* CampaignSortedScores[SCORE_ROWS];
extern unsigned char ScoreReady[SCORE_ROWS];
extern bool ScoreIsReady;
extern int ScoreTime;
extern int CampaignDifficulty;
extern WCHAR ScoreName[SCORE_NAME_LENGTH];
extern bool CampaignScoreDone;
extern MPlayerScoreType* EndScores[SCORE_ROWS];
extern int EndScoreCount;
extern int EndScoreTime;
extern int EndScoreDifficulty;
extern WCHAR EndScoreName[SCORE_NAME_LENGTH];
extern int EndScoreCampaign;

// "TXT_TIME_FORMAT_HOURS" with the hours, minutes and seconds of the seconds, at most 99:59:59.
void Campaign_Score_Format_Time(WCHAR* buffer, int size, int seconds);
void Campaign_End_Score_Format_Time(WCHAR* buffer, int size, int seconds);
void Campaign_Score_Set_Number(HWND dialog, int id, int value);
void Campaign_End_Score_Set_Number(HWND dialog, int id, int value);
// The difficulty's text: the co-op screen's label for an unknown one, or the end screen's blank.
void Campaign_Score_Difficulty_Text(WCHAR* buffer, int size, int difficulty, bool end_screen);

// All flags set, then the first `count` cleared.
void Campaign_Score_Reset_Ready(int count);
bool Campaign_Score_All_Ready();
void Campaign_Score_Set_Ready(int row, bool ready);
bool Campaign_Score_Is_Ready(int row);
// The rows' flags at the screen's opening: computer players count as ready.
void Campaign_Score_Open_Ready();

// The score table from the houses: every house that is not passive (the expansion: every human
// one), eight at most; the caller's rows are replaced.
void Tally_Scores(DynamicVectorClass<MPlayerScoreType*>& scores);
// The rows by score, highest first; equal scores keep their order.
void Campaign_Score_Sort();
void Campaign_End_Score_Sort();
bool Campaign_Score_Compare(MPlayerScoreType const* a, MPlayerScoreType const* b);

// Sends a command with the local player's name to every other player of the session.
#if TV2_EDITION_QM
void _Send_To_Players(int command, unsigned char const* data = nullptr, int length = SCORE_SHORT_PACKET);
#else
void Send_Score_Packet(int command, unsigned char const* data = nullptr, int length = SCORE_SHORT_PACKET);
#endif

// What a received packet did.
enum ScoreReceiveType {
    SCORE_IGNORED,   // not for the screen, or from a sender who is not who it claims
    SCORE_HANDLED,   // a flag or a row changed
    SCORE_SHOW_CHAT, // a chat line to show (its text in the out argument)
    SCORE_LEAVE,     // the screen closes with CampaignScoreDone set
};
// Acts on a packet of the global channel. A sender counts only when a player of that name
// stands in the session's list with the address the packet came from.
ScoreReceiveType Campaign_Score_Receive(unsigned char const* packet, int length, IPXAddressClass const& from,
                                        WCHAR* chat, int chat_size);

// The local chat line: three characters or more are sent; answers whether it was.
bool Campaign_Score_Send_Chat(WCHAR const* text, int color);

// The host's difficulty slider: the first change sends at once, changes within the next
// 500 ms send once when the interval ends. `now` is in milliseconds.
void Campaign_Score_Slider_Changed(int difficulty, unsigned now);
void Campaign_Score_Slider_Timer(unsigned now);
void Campaign_Score_Slider_Reset();

#if TV2_EDITION_QM
// The expansion's screen is also a small lobby for the next map (the lobby's slots, slot 0 the
// host's): the guests' choices, the host's settings and the start handshake.
enum {
    SCORE_CHOICE_START_OFFSET = 47,
    SCORE_CHOICE_COUNTRY_OFFSET = 51,
    SCORE_CHOICE_COLOR_OFFSET = 55,
    SCORE_SLOT_STARTS = 48,
    SCORE_SLOT_COUNTRIES = 80,
    SCORE_SLOT_COLORS = 112,
    SCORE_AI_COUNTRIES = 144,
    SCORE_AI_COLORS = 176,
    SCORE_AI_DIFFICULTIES = 208,
    SCORE_AI_STARTS = 240,
    SCORE_AI_TEAMS = 272,
    // Every other player hears from the screen at least this often, in milliseconds.
    SCORE_KEEP_ALIVE_INTERVAL = 20000,
};
// The host announced the start (52); the host's count of the players who acknowledged it.
extern bool ScoreStartAnnounced;
extern int ScoreStartAcks;

// All slot flags set, then cleared for every slot holding a human player.
void Campaign_Score_Reset_Slot_Ready();
// The slot whose player has that (narrow) name; -1 for none.
int Campaign_Score_Slot_Of(char const* name);
// The local player holds the first slot.
bool Campaign_Score_Is_Host();
// The host takes a guest's choice: a country the mode does not allow, a colour or a start that
// another slot uses are not taken. Answers whether the slot changed.
bool Apply_Slot_Choice(char const* name, int start, int country, int color);
// A guest takes the host's settings (command 50); answers whether any changed. A packet with a
// value out of its range changes nothing.
bool Receive_Campaign_Slots(unsigned char const* packet, int length);
// Command 50 from the slots and the computer players' tables to the other players.
void Send_Campaign_Slots();
// Command 51: the local player's start, country and colour to the host.
void Send_Slot_Choice();
// Everybody is ready: announce the start and send the final settings.
void Campaign_Score_Host_Start();
// Command 13 once every keep-alive interval; `now` in milliseconds.
void Campaign_Score_Keep_Alive(unsigned now);
void Campaign_Score_Keep_Alive_Reset(unsigned now);
#endif
