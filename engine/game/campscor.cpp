// The co-operative campaign's score screens: tallies, readiness and the commands they exchange.
#include "game/campscor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/strtable.h"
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

namespace {

// The slider's send interval: running, its start, and a send waiting for its end.
bool SendTimerRunning = false;
unsigned SendTimerStart = 0;
bool SendPending = false;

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
        WCHAR const* spec = format + 1;
        bool zero = false;
        int width = 0;
        if (*spec == '0') {
            zero = true;
            spec++;
        }
        while (*spec >= '0' && *spec <= '9') width = width * 10 + (*spec++ - '0');
        if (*spec != 'd') {
            out[at++] = *format;
            continue;
        }
        char digits[32];
        std::snprintf(digits, sizeof digits, zero ? "%0*d" : "%*d", width > 20 ? 20 : width, values[used++]);
        for (char const* d = digits; *d != 0 && at < size - 1; d++) out[at++] = WCHAR(*d);
        format = spec;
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

int Row_Of(char const* name) {
    for (int i = 0; i < ScoreCount && i < SCORE_ROWS; i++) {
        if (CampaignSortedScores[i] == nullptr) continue;
        char narrow[SCORE_SENDER_LENGTH + 1];
        Narrow(narrow, sizeof narrow, reinterpret_cast<WCHAR const*>(CampaignSortedScores[i]->Name));
        if (std::strcmp(narrow, name) == 0) return i;
    }
    return -1;
}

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
    unsigned char packet[SCORE_PACKET_SIZE] = {};
    packet[SCORE_DIFFICULTY_OFFSET] =
        static_cast<unsigned char>(static_cast<signed char>(CampaignDifficulty));
    GameOptionsType const& options = Session.Options;
    for (int slot = 0; slot < 8; slot++) {
        NodeNameType const* node = slot < Session.Players.Count() ? Session.Players[slot] : nullptr;
#if TV2_EDITION_QM
        Put32(packet + 48 + 4 * slot, node != nullptr ? node->Start : -1);
#else
        Put32(packet + 48 + 4 * slot, -1);
#endif
        Put32(packet + 80 + 4 * slot, node != nullptr ? node->Country : -1);
        Put32(packet + 112 + 4 * slot, node != nullptr ? node->Color : -1);
        Put32(packet + 144 + 4 * slot, options.AICountries[slot]);
        Put32(packet + 176 + 4 * slot, options.AIColors[slot]);
        Put32(packet + 208 + 4 * slot, options.AIDifficulties[slot]);
#if TV2_EDITION_QM
        Put32(packet + 240 + 4 * slot, options.AIStartLocations[slot]);
        Put32(packet + 272 + 4 * slot, options.AITeams[slot]);
#else
        Put32(packet + 240 + 4 * slot, -1);
        Put32(packet + 272 + 4 * slot, -1);
#endif
    }
    Send(SCORE_SLOTS, packet, SCORE_PACKET_SIZE);
}

} // namespace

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
        MPlayerScoreType& row = CampaignScores[ScoreCount];
        for (int c = 0; c < MPlayerScoreType::NAME_LENGTH - 1 && house->UIName[c] != 0; c++) {
            row.Name[c] = house->UIName[c];
        }
        row.Scheme = house->ColorSchemeIndex;
        row.Wins = house->IsDefeated ? 0 : 1;
        row.Lost[0] = house->UnitsLost + house->BuildingsLost;
        for (int k = 0; k < HouseClass::KILL_COUNTS; k++)
            row.Kills[0] += house->UnitsKilled[k] + house->BuildingsKilled[k];
        row.Built[0] =
            house->CurBuildings + house->CurUnits + house->CurInfantry + house->CurAircraft + row.Lost[0];
        row.Score[0] = house->PointTotal > 0 ? house->PointTotal : 0;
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
    if (packet == nullptr || length < SCORE_SHORT_PACKET || length > SCORE_PACKET_SIZE) return SCORE_IGNORED;
    char name[SCORE_SENDER_LENGTH + 1];
    std::memcpy(name, packet + SCORE_SENDER_OFFSET, SCORE_SENDER_LENGTH);
    name[SCORE_SENDER_LENGTH] = 0;
    NodeNameType* sender = Sender(name, from);
    if (sender == nullptr) {
        std::fprintf(stderr, "campscor: a packet names a player who did not send it\n");
        return SCORE_IGNORED;
    }
    int const row = Row_Of(name);
    switch (Get32(packet)) {
#if TV2_EDITION_QM
    case SCORE_READY_ACK:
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
        return SCORE_HANDLED;
    case SCORE_CHAT: {
        if (length < SCORE_CHAT_CRC_OFFSET + 4 || chat == nullptr || chat_size <= 0) return SCORE_IGNORED;
        if (unsigned(Get32(packet + SCORE_CHAT_CRC_OFFSET)) != Compute_Name_CRC_W(sender->Name))
            return SCORE_IGNORED;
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
