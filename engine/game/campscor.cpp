// The co-operative campaign's score screens: tallies, readiness and the commands they exchange.
#include "game/campscor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/coopcamp.h"
#include "frontend/ownerdraw.h"
#include "frontend/scoreart.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "net/ipx.h"

MPlayerScoreType CampaignScores[SCORE_ROWS];
int ScoreCount = 0;
MPlayerScoreType* CampaignSortedScores[SCORE_ROWS] = {};
unsigned char ScoreReady[SCORE_ROWS] = {};
bool ScoreIsReady = false;
int ScoreTime = 0;
int CampaignDifficulty = -1;
WCHAR ScoreName[SCORE_NAME_LENGTH] = {};
bool CampaignScoreDone = false;
MPlayerScoreType* EndScores[SCORE_ROWS] = {};
int EndScoreCount = 0;
int EndScoreTime = 0;
int EndScoreDifficulty = -1;
WCHAR EndScoreName[SCORE_NAME_LENGTH] = {};
int EndScoreCampaign = 0;
HWND CampaignScoreDialog = nullptr;
int ScoreChatColor = 0;
#if TV2_EDITION_QM
int const ScoreSlotControls[2][5] = {{1041, 1746, 1697, 1698, 1699}, {1042, 1747, 1296, 1314, 1700}};
#endif

#if TV2_EDITION_QM
int const CampScoreControls[SCORE_ROWS][6] = {
    {1921, 1923, 1925, 1927, 1929, 1802}, {1922, 1924, 1926, 1928, 1930, 1803}, {}, {}, {}, {}, {}, {}};
#else
int const CampScoreControls[SCORE_ROWS][6] = {
    {1041, 1049, 1699, 1701, 1702, 1802}, {1042, 1050, 1700, 1703, 1704, 1803},
    {1043, 1051, 1705, 1706, 1707, 1804}, {1044, 1052, 1708, 1709, 1710, 1805},
    {1045, 1053, 1711, 1712, 1713, 1806}, {1046, 1054, 1714, 1715, 1716, 1807},
    {1047, 1055, 1717, 1718, 1719, 1808}, {1048, 1056, 1720, 1721, 1722, 1809}};
#endif

namespace {

// The slider's send interval: running, its start, and a send waiting for its end.
bool SendTimerRunning = false;
unsigned SendTimerStart = 0;
bool SendPending = false;

#if TV2_EDITION_QM
bool In_Range(int value, int low, int high) {
    return value >= low && value <= high;
}

// The slots whose start acknowledgment the host counted; the keep-alive's last send.
unsigned StartAcked = 0;
unsigned KeepAliveSent = 0;
// The slider control's message that moves its thumb.
constexpr UINT SLIDER_SET_POSITION = WM_USER + 5;
#endif

void Put32(unsigned char* at, int value) {
    std::memcpy(at, &value, 4);
}

int Get32(unsigned char const* at) {
    int value;
    std::memcpy(&value, at, 4);
    return value;
}

// The narrow form of a wide name, as packets carry it.
void Narrow(char* out, int size, WCHAR const* name) {
    int i = 0;
    for (; name != nullptr && i < size - 1 && name[i] != 0; i++) out[i] = char(name[i] & 0xFF);
    out[i] = 0;
}

void Copy_Wide(WCHAR* out, int size, WCHAR const* text) {
    int i = 0;
    for (; text != nullptr && i < size - 1 && text[i] != 0; i++) out[i] = text[i];
    out[i] = 0;
}

void Append_Ascii(WCHAR* out, int size, char const* text) {
    int at = 0;
    while (at < size - 1 && out[at] != 0) at++;
    for (; *text != 0 && at < size - 1; text++) out[at++] = WCHAR(static_cast<unsigned char>(*text));
    out[at] = 0;
}

// Formats a wide text whose conversions are %d and %0Nd only; other conversions stay as written.
void Format_Numbers(WCHAR* out, int size, WCHAR const* format, int const* values, int count) {
    int at = 0;
    int used = 0;
    for (; format != nullptr && *format != 0 && at < size - 1; format++) {
        if (*format != '%' || used >= count) {
            out[at++] = *format;
            continue;
        }
        WCHAR const* conversion = format + 1;
        bool zero = false;
        int width = 0;
        if (*conversion == '0') {
            zero = true;
            conversion++;
        }
        while (*conversion >= '0' && *conversion <= '9') width = width * 10 + (*conversion++ - '0');
        if (*conversion != 'd') {
            out[at++] = *format;
            continue;
        }
        char digits[32];
        std::snprintf(digits, sizeof digits, zero ? "%0*d" : "%*d", width > 20 ? 20 : width, values[used++]);
        for (char const* d = digits; *d != 0 && at < size - 1; d++) out[at++] = WCHAR(*d);
        format = conversion;
    }
    out[at] = 0;
}

void Format_Time(WCHAR* buffer, int size, int seconds) {
    if (buffer == nullptr || size <= 0) return;
    if (seconds < 0) seconds = 0;
    if (seconds > 359999) seconds = 359999;
    int const values[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    Format_Numbers(buffer, size, StringTable::LoadString("TXT_TIME_FORMAT_HOURS"), values, 3);
}

void Set_Number(HWND dialog, int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(dialog, id, text);
}

void Sort_Rows(MPlayerScoreType** rows, int count) {
    if (count > SCORE_ROWS) count = SCORE_ROWS;
    if (count > 1) std::stable_sort(rows, rows + count, Campaign_Score_Compare);
}

// The session's entry of the named player who sent from that address; null for none.
NodeNameType* Sender(char const* name, IPXAddressClass const& from) {
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType* node = Session.Players[i];
        char narrow[SCORE_SENDER_LENGTH + 1];
        Narrow(narrow, sizeof narrow, node->Name);
        if (std::strcmp(narrow, name) == 0) return node->Address == from ? node : nullptr;
    }
    return nullptr;
}

#if !TV2_EDITION_QM
int Row_Of(char const* name) {
    for (int i = 0; i < ScoreCount && i < SCORE_ROWS; i++) {
        if (CampaignSortedScores[i] == nullptr) continue;
        char narrow[SCORE_SENDER_LENGTH + 1];
        Narrow(narrow, sizeof narrow, reinterpret_cast<WCHAR const*>(CampaignSortedScores[i]->Name));
        if (std::strcmp(narrow, name) == 0) return i;
    }
    return -1;
}
#endif

void Send(int command, unsigned char const* data, int length) {
    if (length < SCORE_SHORT_PACKET) length = SCORE_SHORT_PACKET;
    if (length > SCORE_PACKET_SIZE) length = SCORE_PACKET_SIZE;
    unsigned char packet[SCORE_PACKET_SIZE] = {};
    if (data != nullptr) std::memcpy(packet, data, size_t(length));
    Put32(packet, command);
    std::memset(packet + SCORE_SENDER_OFFSET, 0, SCORE_SENDER_LENGTH + 1);
    if (Session.Players.Count() > 0) {
        Narrow(reinterpret_cast<char*>(packet + SCORE_SENDER_OFFSET), SCORE_SENDER_LENGTH + 1,
               Session.Players[0]->Name);
    }
    for (int i = 1; i < Session.Players.Count(); i++) {
        char name[SCORE_SENDER_LENGTH + 1];
        Narrow(name, sizeof name, Session.Players[i]->Name);
        Ipx.Send_Global_Message_To_Name(packet, length, true, name);
        Ipx.Service();
    }
}

// Command 50: the host's difficulty and the players' and computer players' choices.
void Send_Slots() {
#if TV2_EDITION_QM
    Send_Campaign_Slots();
#else
    unsigned char packet[SCORE_PACKET_SIZE] = {};
    packet[SCORE_DIFFICULTY_OFFSET] =
        static_cast<unsigned char>(static_cast<signed char>(CampaignDifficulty));
    GameOptionsType const& options = Session.Options;
    for (int slot = 0; slot < 8; slot++) {
        NodeNameType const* node = slot < Session.Players.Count() ? Session.Players[slot] : nullptr;
        Put32(packet + 48 + 4 * slot, -1);
        Put32(packet + 80 + 4 * slot, node != nullptr ? node->Country : -1);
        Put32(packet + 112 + 4 * slot, node != nullptr ? node->Color : -1);
        Put32(packet + 144 + 4 * slot, options.AICountries[slot]);
        Put32(packet + 176 + 4 * slot, options.AIColors[slot]);
        Put32(packet + 208 + 4 * slot, options.AIDifficulties[slot]);
        Put32(packet + 240 + 4 * slot, -1);
        Put32(packet + 272 + 4 * slot, -1);
    }
    Send(SCORE_SLOTS, packet, SCORE_PACKET_SIZE);
#endif
}

#if TV2_EDITION_QM
constexpr unsigned short PRODUCT_ID = 0xAA04;
#else
constexpr unsigned short PRODUCT_ID = 0xAA03;
#endif

// The side whose score art is behind the screens: the scenario's player side.
int Score_Side() {
    if (Scen == nullptr) return 0;
#if TV2_EDITION_QM
    return Scen->PlayerSide;
#else
    return Scen->IsPlayerSide0 ? 0 : 1;
#endif
}

// The dialog's own result: 1 the local player toggled, 2 the screen closes.
int ScoreDialogResult = 0;
bool ScoreMapFollows = false;

bool Network_Game() {
    return Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
}

void Set_Text(HWND dialog, int id, WCHAR const* text) {
    char narrow[256];
    Narrow(narrow, sizeof narrow, text);
    SetDlgItemTextA(dialog, id, narrow);
}

void Set_Label(HWND dialog, int id, char const* label) {
    Set_Text(dialog, id, StringTable::LoadString(label));
}

void Show_Time(HWND dialog, int ticks) {
    WCHAR text[64];
    Format_Time(text, 64, ticks / 60);
    Set_Text(dialog, SCORE_TIME, text);
}

void Show_Difficulty(HWND dialog, int difficulty, bool end_screen) {
    WCHAR text[128];
    Campaign_Score_Difficulty_Text(text, 128, difficulty, end_screen);
    Set_Text(dialog, SCORE_DIFFICULTY, text);
}

void Fill_Row(HWND dialog, int row, MPlayerScoreType const& score) {
    int const* ids = CampScoreControls[row];
    if (ids[0] == 0) return;
    Set_Text(dialog, ids[0], reinterpret_cast<WCHAR const*>(score.Name));
    Set_Number(dialog, ids[1], score.Kills[0]);
    Set_Number(dialog, ids[2], score.Lost[0]);
    Set_Number(dialog, ids[3], score.Built[0]);
    Set_Number(dialog, ids[4], score.Score[0]);
}

bool Same_Name(WCHAR const* a, unsigned short const* b) {
    for (int i = 0; i < MPlayerScoreType::NAME_LENGTH; i++) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

#if TV2_EDITION_QM
// The game's players are copies of the lobby's entries, so one player is the same name at the
// same address rather than the same entry.
bool Score_Same_Player(NodeNameType const* a, NodeNameType const* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    if (a->Address != b->Address) return false;
    for (int i = 0; i < NodeNameType::NAME_LENGTH; i++) {
        if (a->Name[i] != b->Name[i]) return false;
        if (a->Name[i] == 0) return true;
    }
    return true;
}
#endif

bool In_Session(MPlayerScoreType const& score) {
    for (int i = 0; i < Session.Players.Count(); i++) {
        if (Same_Name(Session.Players[i]->Name, score.Name)) return true;
    }
    return false;
}

// The local player's row; -1 when none is.
int Local_Row() {
    if (Session.Players.Count() == 0) return -1;
    for (int i = 0; i < ScoreCount && i < SCORE_ROWS; i++) {
        if (CampaignSortedScores[i] != nullptr &&
            Same_Name(Session.Players[0]->Name, CampaignSortedScores[i]->Name)) {
            return i;
        }
    }
    return -1;
}

#if TV2_EDITION_QM
// The slot of a row's player; -1 when none holds it.
int Slot_Of_Row(int row) {
    if (row < 0 || row >= SCORE_ROWS || CampaignSortedScores[row] == nullptr) return -1;
    char narrow[SCORE_SENDER_LENGTH + 1];
    Narrow(narrow, sizeof narrow, reinterpret_cast<WCHAR const*>(CampaignSortedScores[row]->Name));
    return Campaign_Score_Slot_Of(narrow);
}
#endif

// The ready flag of a row: its own (base) or its player's slot's (expansion).
int Flag_Of_Row(int row) {
#if TV2_EDITION_QM
    return Slot_Of_Row(row);
#else
    return row;
#endif
}

void Set_Status(HWND dialog, int row, char const* label) {
    if (row >= 0 && row < SCORE_ROWS && CampScoreControls[row][5] != 0)
        Set_Label(dialog, CampScoreControls[row][5], label);
}

#if TV2_EDITION_QM
// The lobby's controls that show only while another map follows.
int const LobbyControls[] = {SCORE_DIFFICULTY,
                             1128,
                             1839,
                             1944,
                             1945,
                             1946,
                             1947,
                             1918,
                             1746,
                             1747,
                             1041,
                             1042,
                             1754,
                             1755,
                             1697,
                             1296,
                             1698,
                             1314,
                             1699,
                             1700,
                             1745,
                             1448};
constexpr UINT SLIDER_SET_RANGE = WM_USER + 6;
constexpr UINT SLIDER_GET_POSITION = WM_USER;
// The combo box and scroll messages the lobby's controls speak.
constexpr UINT COMBO_GET_COUNT = 0x0146;
constexpr UINT COMBO_SET_SELECTION = 0x014E;
constexpr UINT COMBO_GET_DATA = 0x0150;
constexpr UINT COMBO_SELECTION_CHANGED = 1;
constexpr UINT SLIDER_MOVED = 0x0114;

int Local_Slot() {
    if (Session.Players.Count() == 0) return -1;
    char narrow[SCORE_SENDER_LENGTH + 1];
    Narrow(narrow, sizeof narrow, Session.Players[0]->Name);
    return Campaign_Score_Slot_Of(narrow);
}

// Only the local player's own combos take choices.
void Enable_Local_Combos(HWND dialog, bool enable) {
    int const local = Local_Slot();
    for (int slot = 0; slot < 2; slot++) {
        for (int k = 2; k < 5; k++)
            EnableWindow(GetDlgItem(dialog, ScoreSlotControls[slot][k]),
                         enable && slot == local ? TRUE : FALSE);
    }
}

void Select_Value(HWND dialog, int id, int value) {
    LRESULT const count = SendDlgItemMessageA(dialog, id, COMBO_GET_COUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        if (SendDlgItemMessageA(dialog, id, COMBO_GET_DATA, WPARAM(i), 0) == value) {
            SendDlgItemMessageA(dialog, id, COMBO_SET_SELECTION, WPARAM(i), 0);
            return;
        }
    }
}

// The slots' names, choices and ready marks, and the buttons.
void Refresh_Dialog(HWND dialog) {
    GameOptionsType const& options = Session.Options;
    for (int slot = 0; slot < 2; slot++) {
        int const* ids = ScoreSlotControls[slot];
        NodeNameType* const entry = Slots[slot];
        int country = Lobby_Default_Country();
        int color = -2;
        int start = -2;
        if (Is_Real_Player_Entry(entry)) {
            country = entry->Country;
            color = entry->Color;
            start = entry->Start;
            Set_Text(dialog, ids[0], entry->Name);
        } else if (Is_AI_Entry(entry)) {
            country = options.AICountries[slot];
            color = options.AIColors[slot];
            start = options.AIStartLocations[slot];
        }
        if (!Lobby_Country_Allowed(country)) country = Lobby_Default_Country();
        Select_Value(dialog, ids[2], country);
        Select_Value(dialog, ids[3], color);
        Select_Value(dialog, ids[4], start);
        ShowWindow(GetDlgItem(dialog, ids[1]), Campaign_Score_Is_Ready(slot) ? SW_SHOW : SW_HIDE);
    }
    if (Session.Players.Count() >= ScoreCount) {
        EnableWindow(GetDlgItem(dialog, SCORE_CONTINUE),
                     Campaign_Score_Is_Ready(Local_Slot()) ? FALSE : TRUE);
    } else {
        EnableWindow(GetDlgItem(dialog, SCORE_CONTINUE), FALSE);
        EnableWindow(GetDlgItem(dialog, SCORE_QUIT_BUTTON), TRUE);
    }
    InvalidateRect(dialog, nullptr, FALSE);
}

// The dialog's own opening: the computer players choose again and the lobby shows.
void Open_Lobby(HWND dialog) {
    GameOptionsType& options = Session.Options;
    for (int i = 0; i < GameOptionsType::AI_SLOTS; i++) {
        options.AICountries[i] = -1;
        options.AIColors[i] = -1;
    }
    if (Is_Real_Player_Entry(Slots[0])) Slots[0]->Start = -2;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        if (!Is_AI_Entry(Slots[i])) continue;
        options.AIStartLocations[i] = -2;
        break;
    }
    for (int id : LobbyControls) ShowWindow(GetDlgItem(dialog, id), ScoreMapFollows ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, SCORE_NO_MAP_TEXT), ScoreMapFollows ? SW_HIDE : SW_SHOW);
    if (!ScoreMapFollows) return;
    SendDlgItemMessageA(dialog, SCORE_DIFFICULTY, SLIDER_SET_RANGE, TRUE, MAKELPARAM(0, 2));
    SendDlgItemMessageA(dialog, SCORE_DIFFICULTY, SLIDER_SET_POSITION, TRUE, CampaignDifficulty);
    EnableWindow(GetDlgItem(dialog, SCORE_DIFFICULTY), Campaign_Score_Is_Host() ? TRUE : FALSE);
    Enable_Local_Combos(dialog, true);
    if (!Campaign_Score_Is_Host()) Send_Slot_Choice();
    Refresh_Dialog(dialog);
}

// A local choice goes through the lobby, then to the host or from it to the guests.
bool Local_Choice(HWND dialog, int id) {
    int const local = Local_Slot();
    if (local < 0 || local > 1) return false;
    int const* ids = ScoreSlotControls[local];
    if (id == ids[2]) {
        Set_Slot_Country(dialog, id);
    } else if (id == ids[3]) {
        Set_Slot_Color(dialog, id);
    } else if (id == ids[4]) {
        Set_Slot_Start(dialog, id);
    } else {
        return false;
    }
    if (Campaign_Score_Is_Host()) {
        Send_Campaign_Slots();
    } else {
        Send_Slot_Choice();
    }
    Campaign_Score_Reset_Slot_Ready();
    Refresh_Dialog(dialog);
    return true;
}

// Return in the chat line: three characters or more are shown and sent.
void Local_Chat(HWND dialog) {
    char line[SCORE_CHAT_LENGTH + 1] = {};
    GetWindowTextA(GetDlgItem(dialog, SCORE_CHAT_EDIT), line, sizeof line);
    WCHAR text[SCORE_CHAT_LENGTH + 1] = {};
    for (int i = 0; line[i] != 0 && i < SCORE_CHAT_LENGTH; i++)
        text[i] = WCHAR(static_cast<unsigned char>(line[i]));
    if (Campaign_Score_Send_Chat(text, Session.ColorIdx) && Session.Players.Count() > 0)
        PMessagePrintf(Session.ColorIdx, u"[%s] %s", Session.Players[0]->Name, text);
    SetDlgItemTextA(dialog, SCORE_CHAT_EDIT, "");
}
#endif

// The framework's hide request: the screen is dimmed and the dialog leaves it.
void Hide_Screen(HWND dialog) {
    Darken_Surface(nullptr, true);
    ShowWindow(dialog, SW_HIDE);
}

INT_PTR CALLBACK Campaign_Score_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case SCORE_HIDE_MESSAGE:
        Hide_Screen(dialog);
        return TRUE;
#if TV2_EDITION_QM
    case SCORE_INIT_MESSAGE:
        Open_Lobby(dialog);
        return TRUE;
    case SLIDER_MOVED:
        if (Campaign_Score_Is_Host()) {
            int const position =
                int(SendDlgItemMessageA(dialog, SCORE_DIFFICULTY, SLIDER_GET_POSITION, 0, 0));
            if (position >= 0 && position <= 2) Campaign_Score_Slider_Changed(position, GetTickCount());
        }
        return TRUE;
#endif
    case WM_INITDIALOG: {
        Set_Text(dialog, SCORE_DESCRIPTION, Lobby_Scenario_Description());
        Show_Difficulty(dialog, CampaignDifficulty, false);
        Set_Text(dialog, SCORE_TITLE, ScoreName);
        Show_Time(dialog, ScoreTime);
#if TV2_EDITION_QM
        Campaign_Score_Reset_Slot_Ready();
#else
        Campaign_Score_Open_Ready();
#endif
        for (int i = 0; i < ScoreCount && i < SCORE_ROWS; i++) {
            Fill_Row(dialog, i, *CampaignSortedScores[i]);
#if TV2_EDITION_QM
            if (Slot_Of_Row(i) >= 0) {
#else
            if (In_Session(*CampaignSortedScores[i])) {
#endif
                Set_Status(dialog, i, "TXT_WAITING");
            } else if (!Campaign_Score_Is_Ready(i)) {
                Set_Status(dialog, i, "TXT_ABORTED");
                EnableWindow(GetDlgItem(dialog, SCORE_CONTINUE), FALSE);
            }
        }
        return TRUE;
    }
    case WM_COMMAND:
#if TV2_EDITION_QM
        if (HIWORD(wparam) == COMBO_SELECTION_CHANGED && Local_Choice(dialog, LOWORD(wparam))) return TRUE;
        if (LOWORD(wparam) == IDOK) {
            Local_Chat(dialog);
            return TRUE;
        }
#endif
        if (LOWORD(wparam) == SCORE_CONTINUE) {
            ScoreIsReady = !ScoreIsReady;
#if TV2_EDITION_QM
            // The host's guests hear its last settings before its readiness.
            if (Network_Game()) {
                if ((ScoreIsReady && ScoreMapFollows && Campaign_Score_Is_Host()) || SendPending) {
                    SendPending = false;
                    Send_Campaign_Slots();
                }
                Send(ScoreIsReady ? SCORE_READY : SCORE_NOT_READY, nullptr, SCORE_SHORT_PACKET);
            }
#else
            if (Network_Game())
                Send(ScoreIsReady ? SCORE_READY_ACK : SCORE_NOT_READY, nullptr, SCORE_SHORT_PACKET);
#endif
            Set_Status(dialog, Local_Row(), ScoreIsReady ? "TXT_READY" : "TXT_WAITING");
#if TV2_EDITION_QM
            Enable_Local_Combos(dialog, false);
            if (ScoreIsReady) {
                EnableWindow(GetDlgItem(dialog, SCORE_CONTINUE), FALSE);
            } else {
                Set_Label(dialog, SCORE_CONTINUE, "GUI:Continue");
                EnableWindow(GetDlgItem(dialog, SCORE_QUIT_BUTTON), TRUE);
            }
#else
            Set_Label(dialog, SCORE_CONTINUE, ScoreIsReady ? "GUI:Cancel" : "GUI:Continue");
            EnableWindow(GetDlgItem(dialog, SCORE_QUIT_BUTTON), ScoreIsReady ? FALSE : TRUE);
#endif
            InvalidateRect(dialog, nullptr, FALSE);
            ScoreDialogResult = 1;
            return TRUE;
        }
        if (LOWORD(wparam) == SCORE_QUIT_BUTTON) {
            ScoreDialogResult = 2;
            CampaignScoreDone = false;
            if (Network_Game()) Send(SCORE_QUIT, nullptr, SCORE_SHORT_PACKET);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

#if !TV2_EDITION_QM
// Everybody ready with a map to follow: go on together.
bool Leave_When_All_Ready() {
    if (!Campaign_Score_All_Ready() || !ScoreMapFollows) return false;
    CampaignScoreDone = true;
    Send(SCORE_READY, nullptr, SCORE_SHORT_PACKET);
    return true;
}
#endif

void Run_Score_Screen(DynamicVectorClass<MPlayerScoreType*>& scores, int time, bool more, int difficulty,
                      WCHAR const* title) {
    ScoreTime = time;
    CampaignDifficulty = difficulty;
    Copy_Wide(ScoreName, SCORE_NAME_LENGTH, title);
    std::memset(ScoreReady, 0, sizeof ScoreReady);
    ScoreIsReady = false;
    ScoreMapFollows = more;
    CampaignScoreDone = false;
    Tally_Scores(scores);
    Campaign_Score_Sort();
    ScoreDialogResult = 0;
#if TV2_EDITION_QM
    ScoreStartAnnounced = false;
    ScoreStartAcks = 0;
    Campaign_Score_Keep_Alive_Reset(GetTickCount());
#endif
    Load_Score_Art(Score_Side());
    Darken_Surface(nullptr, true);
    CampaignScoreDialog = OwnerDraw::Begin_Dialog(CAMPAIGN_SCORE_DIALOG, Campaign_Score_Dialog_Proc, 0);
    if (CampaignScoreDialog == nullptr) {
        std::fprintf(stderr, "campscor: the co-operative score screen cannot be opened\n");
        Free_Score_Art();
        return;
    }
    OwnerDraw::Display_Dialog(CampaignScoreDialog);
    while (ScoreDialogResult != 2) {
        if (OwnerDraw::Dialog_Message_Handler()) {
            CampaignScoreDone = false;
            break;
        }
        if (ScoreDialogResult == 1) {
            Campaign_Score_Set_Ready(Flag_Of_Row(Local_Row()), ScoreIsReady);
            if (!more) {
                CampaignScoreDone = false;
                break;
            }
#if TV2_EDITION_QM
            if (Campaign_Score_Is_Host() && Campaign_Score_All_Ready() && !ScoreStartAnnounced)
                Campaign_Score_Host_Start();
#else
            if (Leave_When_All_Ready()) break;
#endif
            ScoreDialogResult = 0;
        }
#if TV2_EDITION_QM
        Campaign_Score_Keep_Alive(GetTickCount());
        Campaign_Score_Slider_Timer(GetTickCount());
#endif
        Ipx.Service();
        unsigned char packet[SCORE_PACKET_SIZE];
        int length = sizeof packet;
        IPXAddressClass from;
        unsigned short product = 0;
        if (!Ipx.Get_Global_Message(packet, length, from, product) || product != PRODUCT_ID) continue;
        WCHAR chat[SCORE_CHAT_LENGTH + 64];
        ScoreReceiveType const done =
            Campaign_Score_Receive(packet, length, from, chat, int(sizeof chat / sizeof chat[0]));
        if (done == SCORE_LEAVE) break;
        int command = 0;
        std::memcpy(&command, packet, 4);
#if TV2_EDITION_QM
        if (done == SCORE_SHOW_CHAT) PMessagePrintf(ScoreChatColor, u"%s", chat);
#endif
        if (done == SCORE_HANDLED && command == SCORE_QUIT) {
            EnableWindow(GetDlgItem(CampaignScoreDialog, SCORE_CONTINUE), FALSE);
            EnableWindow(GetDlgItem(CampaignScoreDialog, SCORE_QUIT_BUTTON), TRUE);
#if TV2_EDITION_QM
            WCHAR who[SCORE_SENDER_LENGTH + 1] = {};
            for (int i = 0; i < SCORE_SENDER_LENGTH && packet[SCORE_SENDER_OFFSET + i] != 0; i++)
                who[i] = WCHAR(packet[SCORE_SENDER_OFFSET + i]);
            PMessagePrintf(Session.ColorIdx, StringTable::LoadString("GUI:PlayerLeftCoop"), who);
#endif
        }
#if TV2_EDITION_QM
        if (done == SCORE_HANDLED) {
            if (command == SCORE_SLOTS || command == SCORE_SLOT_CHOICE)
                Enable_Local_Combos(CampaignScoreDialog, !ScoreIsReady);
            if (command == SCORE_SLOTS && ScoreStartAnnounced)
                EnableWindow(GetDlgItem(CampaignScoreDialog, SCORE_QUIT_BUTTON), FALSE);
            Refresh_Dialog(CampaignScoreDialog);
        }
#endif
        if (done == SCORE_HANDLED) {
            for (int i = 0; i < ScoreCount && i < SCORE_ROWS; i++) {
                if (command == SCORE_QUIT) {
                    if (!In_Session(*CampaignSortedScores[i]))
                        Set_Status(CampaignScoreDialog, i, "TXT_ABORTED");
                } else if (i != Local_Row()) {
                    Set_Status(CampaignScoreDialog, i,
                               Campaign_Score_Is_Ready(Flag_Of_Row(i)) ? "TXT_READY" : "TXT_WAITING");
                }
            }
        }
#if !TV2_EDITION_QM
        if (command != SCORE_QUIT && command != SCORE_NOT_READY && Leave_When_All_Ready()) break;
#endif
    }
    Darken_Surface(nullptr, true);
    OwnerDraw::End_Dialog(CampaignScoreDialog);
    CampaignScoreDialog = nullptr;
    Darken_Surface(nullptr, true);
    Free_Score_Art();
}

INT_PTR CALLBACK Campaign_End_Score_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case SCORE_INIT_MESSAGE:
        PostMessageA(GetDlgItem(dialog, SCORE_FRAME_CONTROL), SCORE_FRAME_ATTACH, 0,
                     reinterpret_cast<LPARAM>(dialog));
        return TRUE;
    case SCORE_FRAME_QUERY:
        if (wparam == 0) SendDlgItemMessageA(dialog, SCORE_FRAME_CONTROL, SCORE_FRAME_STYLE, 29, 0);
        return TRUE;
    case SCORE_FRAME_NOTICE:
        SendDlgItemMessageA(dialog, SCORE_FRAME_CONTROL, SCORE_FRAME_REDRAW, 0, 0);
        return TRUE;
    case SCORE_HIDE_MESSAGE:
        Hide_Screen(dialog);
        return TRUE;
    case WM_INITDIALOG: {
        Set_Text(dialog, SCORE_TITLE, EndScoreName);
        WCHAR label[128];
        int const number = EndScoreCampaign;
        Format_Numbers(label, 128, StringTable::LoadString("GUI:CampaignLabel"), &number, 1);
        Set_Text(dialog, SCORE_CAMPAIGN, label);
        Show_Difficulty(dialog, EndScoreDifficulty, true);
        Show_Time(dialog, EndScoreTime);
        for (int i = 0; i < EndScoreCount && i < SCORE_ROWS; i++) Fill_Row(dialog, i, *EndScores[i]);
        if (EndScoreCount > 0) {
            Set_Text(dialog, SCORE_BEST_NAME, reinterpret_cast<WCHAR const*>(EndScores[0]->Name));
            Set_Number(dialog, SCORE_BEST_SCORE, EndScores[0]->Score[0]);
        }
        if (EndScoreCount > 1) {
            Set_Text(dialog, SCORE_SECOND_NAME, reinterpret_cast<WCHAR const*>(EndScores[1]->Name));
            Set_Number(dialog, SCORE_SECOND_SCORE, EndScores[1]->Score[0]);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == SCORE_CONTINUE) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void Run_End_Screen(DynamicVectorClass<MPlayerScoreType*>& scores, int time, int difficulty, int campaign,
                    WCHAR const* title) {
    EndScoreCount = scores.Count() < SCORE_ROWS ? scores.Count() : int(SCORE_ROWS);
    Copy_Wide(EndScoreName, SCORE_NAME_LENGTH, title);
    EndScoreTime = time;
    EndScoreDifficulty = difficulty;
    EndScoreCampaign = campaign;
    for (int i = 0; i < SCORE_ROWS; i++) EndScores[i] = i < EndScoreCount ? scores[i] : nullptr;
    Campaign_End_Score_Sort();
    Load_Score_Art(Score_Side());
    Load_MP_Score_Art(Score_Side());
    Darken_Surface(nullptr, true);
    if (Dialog_Box(CAMPAIGN_END_SCORE_DIALOG, Campaign_End_Score_Dialog_Proc, false) == 0) {
        std::fprintf(stderr, "campscor: the campaign's end screen cannot be opened\n");
    }
    Free_Score_Art();
    Free_MP_Score_Art();
}

} // namespace

#if TV2_EDITION_QM
void CampaignScoreClass::Show(DynamicVectorClass<MPlayerScoreType*>& scores, int time, bool more,
                              int difficulty, WCHAR const* title)
#else
void CampaignScoreClass::Presentation(DynamicVectorClass<MPlayerScoreType*>& scores, int time, bool more,
                                      int difficulty, WCHAR const* title)
#endif
{
    Run_Score_Screen(scores, time, more, difficulty, title);
}

#if TV2_EDITION_QM
void CampaignEndScoreClass::Show(DynamicVectorClass<MPlayerScoreType*>& scores, int time, int difficulty,
                                 int campaign, WCHAR const* title)
#else
void CampaignEndScoreClass::Presentation(DynamicVectorClass<MPlayerScoreType*>& scores, int time,
                                         int difficulty, int campaign, WCHAR const* title)
#endif
{
    Run_End_Screen(scores, time, difficulty, campaign, title);
}

CampaignScoreClass::CampaignScoreClass() {
    ScoreTime = 0;
    CampaignDifficulty = -1;
}

CampaignScoreClass::~CampaignScoreClass() = default;

CampaignEndScoreClass::CampaignEndScoreClass() {
    EndScoreCount = 0;
    EndScoreTime = 0;
    EndScoreDifficulty = -1;
}

CampaignEndScoreClass::~CampaignEndScoreClass() = default;

void Campaign_Score_Format_Time(WCHAR* buffer, int size, int seconds) {
    Format_Time(buffer, size, seconds);
}

void Campaign_End_Score_Format_Time(WCHAR* buffer, int size, int seconds) {
    Format_Time(buffer, size, seconds);
}

void Campaign_Score_Set_Number(HWND dialog, int id, int value) {
    Set_Number(dialog, id, value);
}

void Campaign_End_Score_Set_Number(HWND dialog, int id, int value) {
    Set_Number(dialog, id, value);
}

void Campaign_Score_Difficulty_Text(WCHAR* buffer, int size, int difficulty, bool end_screen) {
    if (buffer == nullptr || size <= 0) return;
    static char const* const LEVELS[3] = {"TXT_DIFFICULTY_EASY", "TXT_DIFFICULTY_MEDIUM",
                                          "TXT_DIFFICULTY_BRUTAL"};
    if (difficulty >= 0 && difficulty < 3) {
        WCHAR const* format = StringTable::LoadString("GUI:DifficultyString");
        WCHAR const* level = StringTable::LoadString(LEVELS[difficulty]);
        // The label's one %s takes the level's text.
        int at = 0;
        bool placed = false;
        for (; format != nullptr && *format != 0 && at < size - 1; format++) {
            if (!placed && format[0] == '%' && format[1] == 's') {
                for (WCHAR const* l = level; l != nullptr && *l != 0 && at < size - 1; l++) buffer[at++] = *l;
                placed = true;
                format++;
                continue;
            }
            buffer[at++] = *format;
        }
        buffer[at] = 0;
    } else if (end_screen) {
        Copy_Wide(buffer, size, StringTable::LoadString("GUI:Blank"));
    } else {
        Copy_Wide(buffer, size, StringTable::LoadString("GUI:Difficulty"));
        Append_Ascii(buffer, size, ": ");
    }
}

void Campaign_Score_Reset_Ready(int count) {
    for (int i = 0; i < SCORE_ROWS; i++) ScoreReady[i] = 1;
    for (int i = 0; i < count && i < SCORE_ROWS; i++) ScoreReady[i] = 0;
}

bool Campaign_Score_All_Ready() {
    for (unsigned char const flag : ScoreReady) {
        if (flag == 0) return false;
    }
    return true;
}

void Campaign_Score_Set_Ready(int row, bool ready) {
    if (row >= 0 && row < SCORE_ROWS) ScoreReady[row] = ready ? 1 : 0;
}

bool Campaign_Score_Is_Ready(int row) {
    return row >= 0 && row < SCORE_ROWS && ScoreReady[row] != 0;
}

void Campaign_Score_Open_Ready() {
    for (unsigned char& flag : ScoreReady) flag = 1;
    WCHAR const* computer = StringTable::LoadString("TXT_COMPUTER");
    for (int i = 0; i < ScoreCount && i < SCORE_ROWS; i++) {
        MPlayerScoreType const* row = CampaignSortedScores[i];
        if (row == nullptr) continue;
        bool is_computer = computer != nullptr;
        for (int c = 0; is_computer && c < MPlayerScoreType::NAME_LENGTH; c++) {
            if (row->Name[c] != computer[c]) is_computer = false;
            if (computer[c] == 0) break;
        }
        if (!is_computer) ScoreReady[i] = 0;
    }
}

void Tally_Scores(DynamicVectorClass<MPlayerScoreType*>& scores) {
    ScoreCount = 0;
    std::memset(CampaignScores, 0, sizeof CampaignScores);
    for (int i = 0; i < Houses.Count() && ScoreCount < SCORE_ROWS; i++) {
        HouseClass const* house = Houses[i];
        if (house == nullptr || (house->Class != nullptr && house->Class->MultiplayPassive)) continue;
#if TV2_EDITION_QM
        if (!house->IsHuman) continue;
#endif
        Fill_Score_Record(CampaignScores[ScoreCount], *house);
        ScoreCount++;
    }
    // The rows shown are always the houses' own, whatever the caller passed.
    (void)scores;
    for (int i = 0; i < SCORE_ROWS; i++)
        CampaignSortedScores[i] = i < ScoreCount ? &CampaignScores[i] : nullptr;
}

bool Campaign_Score_Compare(MPlayerScoreType const* a, MPlayerScoreType const* b) {
    return a->Score[0] > b->Score[0];
}

void Campaign_Score_Sort() {
    Sort_Rows(CampaignSortedScores, ScoreCount);
}

void Campaign_End_Score_Sort() {
    Sort_Rows(EndScores, EndScoreCount);
}

#if TV2_EDITION_QM
void _Send_To_Players(int command, unsigned char const* data, int length)
#else
void Send_Score_Packet(int command, unsigned char const* data, int length)
#endif
{
    Send(command, data, length);
}

ScoreReceiveType Campaign_Score_Receive(unsigned char const* packet, int length, IPXAddressClass const& from,
                                        WCHAR* chat, int chat_size) {
#if !TV2_EDITION_QM
    (void)chat;
    (void)chat_size;
#endif
    if (packet == nullptr || length < SCORE_SHORT_PACKET || length > SCORE_PACKET_SIZE) return SCORE_IGNORED;
    char name[SCORE_SENDER_LENGTH + 1];
    std::memcpy(name, packet + SCORE_SENDER_OFFSET, SCORE_SENDER_LENGTH);
    name[SCORE_SENDER_LENGTH] = 0;
    NodeNameType* sender = Sender(name, from);
    if (sender == nullptr) {
        std::fprintf(stderr, "campscor: a packet names a player who did not send it\n");
        return SCORE_IGNORED;
    }
#if TV2_EDITION_QM
    // The expansion's flags are per slot; the settings and the start come only from the host.
    int const row = Campaign_Score_Slot_Of(name);
    bool const from_host = Is_Real_Player_Entry(Slots[0]) && Score_Same_Player(Slots[0], sender);
#else
    int const row = Row_Of(name);
#endif
    switch (Get32(packet)) {
#if TV2_EDITION_QM
    case SCORE_READY_ACK:
        if (!Campaign_Score_Is_Host() || !ScoreStartAnnounced || row < 0 || (StartAcked & (1u << row)) != 0)
            return SCORE_IGNORED;
        StartAcked |= 1u << row;
        if (++ScoreStartAcks < ScoreCount) return SCORE_HANDLED;
        CampaignScoreDone = true;
        Send(SCORE_GO, nullptr, SCORE_SHORT_PACKET);
        return SCORE_LEAVE;
    case SCORE_GO:
        if (!from_host) return SCORE_IGNORED;
        CampaignScoreDone = true;
        return SCORE_LEAVE;
    case SCORE_START:
        if (!from_host) return SCORE_IGNORED;
        ScoreStartAnnounced = true;
        return SCORE_HANDLED;
    case SCORE_SLOTS:
        if (!from_host || Campaign_Score_Is_Host()) return SCORE_IGNORED;
        if (Receive_Campaign_Slots(packet, length)) {
            ScoreIsReady = false;
            Campaign_Score_Reset_Slot_Ready();
        }
        if (ScoreStartAnnounced) Send(SCORE_READY_ACK, nullptr, SCORE_SHORT_PACKET);
        return SCORE_HANDLED;
    case SCORE_SLOT_CHOICE: {
        if (!Campaign_Score_Is_Host() || length < SCORE_CHOICE_COLOR_OFFSET + 4) return SCORE_IGNORED;
        int const start = Get32(packet + SCORE_CHOICE_START_OFFSET);
        int const country = Get32(packet + SCORE_CHOICE_COUNTRY_OFFSET);
        int const color = Get32(packet + SCORE_CHOICE_COLOR_OFFSET);
        if (!In_Range(start, -2, 7) || !In_Range(country, -3, 9) || !In_Range(color, -2, 7)) {
            std::fprintf(stderr, "campscor: a player's choice is out of range\n");
            return SCORE_IGNORED;
        }
        if (!Apply_Slot_Choice(name, start, country, color)) return SCORE_HANDLED;
        Send_Campaign_Slots();
        ScoreIsReady = false;
        Campaign_Score_Reset_Slot_Ready();
        return SCORE_HANDLED;
    }
#else
    case SCORE_READY_ACK:
        Campaign_Score_Set_Ready(row, true);
        return SCORE_HANDLED;
    case SCORE_READY:
        // Everybody is ready: the base edition's screens all leave together.
        CampaignScoreDone = true;
        return SCORE_LEAVE;
#endif
#if TV2_EDITION_QM
    case SCORE_READY:
        Campaign_Score_Set_Ready(row, true);
        if (Campaign_Score_Is_Host() && ScoreMapFollows && Campaign_Score_All_Ready() && !ScoreStartAnnounced)
            Campaign_Score_Host_Start();
        return SCORE_HANDLED;
    case SCORE_CHAT: {
        if (length < SCORE_CHAT_CRC_OFFSET + 4 || chat == nullptr || chat_size <= 0) return SCORE_IGNORED;
        if (unsigned(Get32(packet + SCORE_CHAT_CRC_OFFSET)) != Compute_Name_CRC_W(sender->Name))
            return SCORE_IGNORED;
        ScoreChatColor = Get32(packet + SCORE_CHAT_COLOR_OFFSET);
        // The text ends at its field's end whatever the packet holds.
        WCHAR text[SCORE_CHAT_LENGTH + 1];
        std::memcpy(text, packet + SCORE_CHAT_OFFSET, SCORE_CHAT_LENGTH * sizeof(WCHAR));
        text[SCORE_CHAT_LENGTH] = 0;
        Copy_Wide(chat, chat_size, u"[");
        int at = 1;
        for (int i = 0; name[i] != 0 && at < chat_size - 1; i++)
            chat[at++] = WCHAR(static_cast<unsigned char>(name[i]));
        chat[at] = 0;
        Append_Ascii(chat, chat_size, "] ");
        int end = 0;
        while (chat[end] != 0) end++;
        Copy_Wide(chat + end, chat_size - end, text);
        return SCORE_SHOW_CHAT;
    }
#endif
    case SCORE_QUIT: {
        Campaign_Score_Set_Ready(row, false);
#if TV2_EDITION_QM
        // Its slot opens.
        if (row >= 0 && row < LOBBY_SLOTS) Slots[row] = Get_Kind_Entry(LOBBY_KIND_OPEN);
#endif
        Session.Players.Delete(sender);
        delete sender;
        return SCORE_HANDLED;
    }
    case SCORE_NOT_READY:
        Campaign_Score_Set_Ready(row, false);
        return SCORE_HANDLED;
    default:
        return SCORE_IGNORED;
    }
}

bool Campaign_Score_Send_Chat(WCHAR const* text, int color) {
    int length = 0;
    while (text != nullptr && length < SCORE_CHAT_LENGTH && text[length] != 0) length++;
    if (length < 3) return false;
    unsigned char packet[SCORE_PACKET_SIZE] = {};
    std::memcpy(packet + SCORE_CHAT_OFFSET, text, size_t(length) * sizeof(WCHAR));
    Put32(packet + SCORE_CHAT_COLOR_OFFSET, color);
    WCHAR const* own = Session.Players.Count() > 0 ? Session.Players[0]->Name : nullptr;
    Put32(packet + SCORE_CHAT_CRC_OFFSET, int(Compute_Name_CRC_W(own)));
    Send(SCORE_CHAT, packet, SCORE_PACKET_SIZE);
    return true;
}

void Campaign_Score_Slider_Changed(int difficulty, unsigned now) {
    CampaignDifficulty = difficulty;
    if (SendTimerRunning) {
        SendPending = true;
        return;
    }
    Send_Slots();
    SendTimerRunning = true;
    SendTimerStart = now;
}

void Campaign_Score_Slider_Timer(unsigned now) {
    if (!SendTimerRunning || now - SendTimerStart < SCORE_SEND_INTERVAL) return;
    SendTimerRunning = false;
    if (SendPending) {
        SendPending = false;
        Send_Slots();
        SendTimerRunning = true;
        SendTimerStart = now;
    }
}

void Campaign_Score_Slider_Reset() {
    SendTimerRunning = false;
    SendPending = false;
    SendTimerStart = 0;
}

#if TV2_EDITION_QM
bool ScoreStartAnnounced = false;
int ScoreStartAcks = 0;

void Campaign_Score_Reset_Slot_Ready() {
    for (int i = 0; i < SCORE_ROWS && i < LOBBY_SLOTS; i++)
        ScoreReady[i] = Is_Real_Player_Entry(Slots[i]) ? 0 : 1;
}

int Campaign_Score_Slot_Of(char const* name) {
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        if (!Is_Real_Player_Entry(Slots[i])) continue;
        char narrow[SCORE_SENDER_LENGTH + 1];
        Narrow(narrow, sizeof narrow, Slots[i]->Name);
        if (std::strcmp(narrow, name) == 0) return i;
    }
    return -1;
}

bool Campaign_Score_Is_Host() {
    return Session.Players.Count() > 0 && Is_Real_Player_Entry(Slots[0]) &&
           Score_Same_Player(Slots[0], Session.Players[0]);
}

namespace {

// Whether a slot other than `own` uses a colour or a start; random and none are never used.
bool Used_Elsewhere(int own, int value, bool color) {
    if (value < 0) return false;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        if (i == own) continue;
        if (Is_Real_Player_Entry(Slots[i])) {
            if ((color ? Slots[i]->Color : Slots[i]->Start) == value) return true;
        } else if (Is_AI_Entry(Slots[i])) {
            if ((color ? Session.Options.AIColors[i] : Session.Options.AIStartLocations[i]) == value)
                return true;
        }
    }
    return false;
}

// A received value: taken when it is free, else random unless it is the slot's own already.
bool Take_Free(int slot, int& field, int value, bool color) {
    if (!Used_Elsewhere(slot, value, color)) {
        field = value;
        return false;
    }
    if (field == value) return false;
    field = -2;
    return true;
}

void Copy_Table(unsigned char const* packet, int offset, int* table, bool& changed) {
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        int const value = Get32(packet + offset + 4 * i);
        if (table[i] != value) changed = true;
        table[i] = value;
    }
}

bool Table_In_Range(unsigned char const* packet, int offset, int low, int high) {
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        if (!In_Range(Get32(packet + offset + 4 * i), low, high)) return false;
    }
    return true;
}

} // namespace

bool Apply_Slot_Choice(char const* name, int start, int country, int color) {
    int const slot = Campaign_Score_Slot_Of(name);
    if (slot < 0) return false;
    NodeNameType& node = *Slots[slot];
    bool const differs = node.Country != country || node.Color != color || node.Start != start;
    if (Lobby_Country_Allowed(country)) {
        node.Country = country;
    } else if (!Lobby_Country_Allowed(node.Country)) {
        node.Country = Lobby_Default_Country();
    }
    bool const random_color = Take_Free(slot, node.Color, color, true);
    Take_Free(slot, node.Start, start, false);
    return differs || random_color;
}

bool Receive_Campaign_Slots(unsigned char const* packet, int length) {
    if (packet == nullptr || length < SCORE_PACKET_SIZE) return false;
    int const difficulty = static_cast<signed char>(packet[SCORE_DIFFICULTY_OFFSET]);
    // Players' values: random (-2), none (-1, or -3 for a country) or a real one; the computer
    // players' difficulty -1 to 2 and their alliance -1 or a team.
    bool const valid =
        In_Range(difficulty, 0, 2) && Table_In_Range(packet, SCORE_SLOT_STARTS, -2, 7) &&
        Table_In_Range(packet, SCORE_SLOT_COUNTRIES, -3, 9) &&
        Table_In_Range(packet, SCORE_SLOT_COLORS, -2, 7) &&
        Table_In_Range(packet, SCORE_AI_COUNTRIES, -3, 9) && Table_In_Range(packet, SCORE_AI_COLORS, -2, 7) &&
        Table_In_Range(packet, SCORE_AI_DIFFICULTIES, -1, 2) &&
        Table_In_Range(packet, SCORE_AI_STARTS, -2, 7) && Table_In_Range(packet, SCORE_AI_TEAMS, -1, 7);
    if (!valid) {
        std::fprintf(stderr, "campscor: the host's settings hold a value out of range\n");
        return false;
    }
    bool changed = CampaignDifficulty != difficulty;
    CampaignDifficulty = difficulty;
    if (CampaignScoreDialog != nullptr)
        SendDlgItemMessageA(CampaignScoreDialog, SCORE_DIFFICULTY, SLIDER_SET_POSITION, TRUE, difficulty);
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        if (!Is_Real_Player_Entry(Slots[i])) continue;
        NodeNameType& node = *Slots[i];
        int const start = Get32(packet + SCORE_SLOT_STARTS + 4 * i);
        int const country = Get32(packet + SCORE_SLOT_COUNTRIES + 4 * i);
        int const color = Get32(packet + SCORE_SLOT_COLORS + 4 * i);
        if (node.Start != start || node.Country != country || node.Color != color) changed = true;
        node.Start = start;
        node.Country = country;
        node.Color = color;
    }
    GameOptionsType& options = Session.Options;
    Copy_Table(packet, SCORE_AI_COUNTRIES, options.AICountries, changed);
    Copy_Table(packet, SCORE_AI_COLORS, options.AIColors, changed);
    Copy_Table(packet, SCORE_AI_DIFFICULTIES, options.AIDifficulties, changed);
    Copy_Table(packet, SCORE_AI_STARTS, options.AIStartLocations, changed);
    Copy_Table(packet, SCORE_AI_TEAMS, options.AITeams, changed);
    return changed;
}

void Send_Campaign_Slots() {
    unsigned char packet[SCORE_PACKET_SIZE] = {};
    packet[SCORE_DIFFICULTY_OFFSET] =
        static_cast<unsigned char>(static_cast<signed char>(CampaignDifficulty));
    GameOptionsType const& options = Session.Options;
    for (int slot = 0; slot < LOBBY_SLOTS; slot++) {
        NodeNameType const* node = Is_Real_Player_Entry(Slots[slot]) ? Slots[slot] : nullptr;
        Put32(packet + SCORE_SLOT_STARTS + 4 * slot, node != nullptr ? node->Start : -1);
        Put32(packet + SCORE_SLOT_COUNTRIES + 4 * slot, node != nullptr ? node->Country : -1);
        Put32(packet + SCORE_SLOT_COLORS + 4 * slot, node != nullptr ? node->Color : -1);
        Put32(packet + SCORE_AI_COUNTRIES + 4 * slot, options.AICountries[slot]);
        Put32(packet + SCORE_AI_COLORS + 4 * slot, options.AIColors[slot]);
        Put32(packet + SCORE_AI_DIFFICULTIES + 4 * slot, options.AIDifficulties[slot]);
        Put32(packet + SCORE_AI_STARTS + 4 * slot, options.AIStartLocations[slot]);
        Put32(packet + SCORE_AI_TEAMS + 4 * slot, options.AITeams[slot]);
    }
    Send(SCORE_SLOTS, packet, SCORE_PACKET_SIZE);
}

void Send_Slot_Choice() {
    if (Session.Players.Count() == 0 || !Is_Real_Player_Entry(Slots[0])) return;
    NodeNameType const& own = *Session.Players[0];
    unsigned char packet[SCORE_PACKET_SIZE] = {};
    Put32(packet, SCORE_SLOT_CHOICE);
    Narrow(reinterpret_cast<char*>(packet + SCORE_SENDER_OFFSET), SCORE_SENDER_LENGTH + 1, own.Name);
    Put32(packet + SCORE_CHOICE_START_OFFSET, own.Start);
    Put32(packet + SCORE_CHOICE_COUNTRY_OFFSET, own.Country);
    Put32(packet + SCORE_CHOICE_COLOR_OFFSET, own.Color);
    char host[SCORE_SENDER_LENGTH + 1];
    Narrow(host, sizeof host, Slots[0]->Name);
    Ipx.Send_Global_Message_To_Name(packet, SCORE_PACKET_SIZE, true, host);
    Ipx.Service();
}

void Campaign_Score_Host_Start() {
    Send(SCORE_START, nullptr, SCORE_SHORT_PACKET);
    ScoreStartAnnounced = true;
    // The host counts itself.
    ScoreStartAcks = 1;
    StartAcked = 1u;
    Send_Campaign_Slots();
}

void Campaign_Score_Keep_Alive(unsigned now) {
    if (now - KeepAliveSent < SCORE_KEEP_ALIVE_INTERVAL) return;
    KeepAliveSent = now;
    Send(SCORE_KEEP_ALIVE, nullptr, SCORE_SHORT_PACKET);
}

void Campaign_Score_Keep_Alive_Reset(unsigned now) {
    KeepAliveSent = now;
}
#endif
