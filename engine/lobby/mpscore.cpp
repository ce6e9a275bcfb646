// The multiplayer score screen's table and the surrender question. The table is tallied from the
// houses' counters each time the screen is shown; the drawn dialog comes with the game dialogs,
// until then the table goes to the log.
#include <cstdio>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "frontend/msgbox.h"
#include "frontend/shell.h"
#include "foundation/strtable.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "session/session.h"

// Tallies each house's counters into a table of rows, ranks the rows by score and prints them with
// the elapsed time. Present drives it in a fixed order: MP_Tally_Scores fills Scores and
// ScoreCount, then Sort_Scores points Order at those rows, and the printing walks Order. The table
// is static, so all MPScoreScreen objects share it and a new one empties it. Surrender_Dialog
// stands apart and uses none of this state.
MPlayerScoreType MPScoreScreen::Scores[MPScoreScreen::MAX_ROWS];
int MPScoreScreen::ScoreCount = 0;
MPlayerScoreType* MPScoreScreen::Order[MPScoreScreen::MAX_ROWS];
MPlayerScoreType* MPScoreScreen::WinnerIndex = nullptr;

MPScoreScreen::MPScoreScreen() {
    ScoreCount = 0;
    WinnerIndex = nullptr;
    for (MPlayerScoreType*& row : Order) row = nullptr;
}

void MPScoreScreen::MP_Tally_Scores() {
    ScoreCount = 0;
    for (int i = 0; i < Houses.Count() && ScoreCount < MAX_ROWS; ++i) {
        HouseClass* house = Houses[i];
        // Passive houses and the observer take no row, so a row's index is not the house's index.
        if (house == nullptr || Is_Passive(house) || house == ObserverHouse) continue;
        MPlayerScoreType& row = Scores[ScoreCount++];
        // Rows are reused between tallies; the reset zeroes the columns that are not filled below.
        row = MPlayerScoreType{};
        int c = 0;
        for (; c < MPlayerScoreType::NAME_LENGTH - 1 && house->UINameText[c] != 0; ++c)
            row.Name[c] = house->UINameText[c];
        row.Name[c] = 0;
        row.Scheme = house->ColorScheme;
        row.Wins = house->IsDefeated ? 0 : 1;
        // With several undefeated houses the last one tallied stays here, though each of them has
        // Wins set to 1.
        if (!house->IsDefeated) WinnerIndex = &row;
        // The record keeps four games' columns for the campaign's totals; a single game fills the first.
        row.Lost[0] = house->UnitsLost + house->BuildingsLost;
        int kills = 0;
        // Statistics kinds 4 to 7 add up to the kills, kinds 0 to 3 to what was built.
        for (int kind = 4; kind < 8; ++kind) kills += house->Statistics[kind].Get_Unit_Total();
        row.Kills[0] = kills;
        int built = 0;
        for (int kind = 0; kind < 4; ++kind) built += house->Statistics[kind].Get_Unit_Total();
        row.Built[0] = built;
        int score = house->Points > 0 ? house->Points : 0;
        // An undefeated house gets a bonus: 1000 points gain 500 plus a random number drawn from
        // 500 to 1000. The draw is repeated at each tally, so the same house can show another
        // score next time.
        if (!house->IsDefeated) score += score / 2 + Scen->RandomNumber(score / 2, score);
        row.Score[0] = score;
        Debug_Line("%hs: %s\n Scheme: %d\n Lost = %d\n Kills = %d\n Built = %d\n Score = %d\n",
                   house->IniName, row.Wins ? "Winner" : "Loser", row.Scheme, row.Lost[0], row.Kills[0],
                   row.Built[0], row.Score[0]);
    }
}

void MPScoreScreen::Sort_Scores() {
    for (int i = 0; i < MAX_ROWS; ++i) Order[i] = i < ScoreCount ? &Scores[i] : nullptr;
    // Highest first; a stable insertion keeps ties in tally order.
    for (int i = 1; i < ScoreCount; ++i) {
        MPlayerScoreType* row = Order[i];
        int j = i;
        // Scores 300, 500, 500 end as second, third, first: the strict comparison stops the third
        // row behind its equal.
        for (; j > 0 && Order[j - 1]->Score[0] < row->Score[0]; --j) Order[j] = Order[j - 1];
        Order[j] = row;
    }
}

void MPScoreScreen::Format_Time(int seconds, int& hours, int& minutes, int& secs) {
    // The cap is 99:59:59, which keeps the hours to two digits; 3725 seconds give 1, 2 and 5.
    if (seconds > 359999) seconds = 359999;
    if (seconds < 0) seconds = 0;
    hours = seconds / 3600;
    minutes = seconds / 60 % 60;
    secs = seconds % 60;
}

void MPScoreScreen::Present() {
    MP_Tally_Scores();
    Sort_Scores();
    // The timer's value is divided by 60 to get seconds; without a scenario the time shows as
    // zero.
    int const seconds = Scen != nullptr ? int(Scen->ElapsedTimer.Value() / 60) : 0;
    int hours = 0, minutes = 0, secs = 0;
    Format_Time(seconds, hours, minutes, secs);
    std::fprintf(stderr, "score: %s, game %d, %d:%02d:%02d\n",
                 Session.Type == GAME_SKIRMISH ? "GUI:SkirmishScore" : "GUI:MultiplayerScore",
                 Session.GamesPlayed, hours, minutes, secs);
    for (int i = 0; i < ScoreCount; ++i) {
        MPlayerScoreType const* row = Order[i];
        char name[MPlayerScoreType::NAME_LENGTH] = {};
        // The log gets plain ASCII, with a question mark for any other character; the zeroed array
        // ends the name.
        for (int c = 0; c < MPlayerScoreType::NAME_LENGTH - 1 && row->Name[c] != 0; ++c)
            name[c] = row->Name[c] < 0x80 ? char(row->Name[c]) : '?';
        std::fprintf(stderr, "score: %-20s kills %d lost %d built %d score %d%s\n", name, row->Kills[0],
                     row->Lost[0], row->Built[0], row->Score[0], row->Wins ? " (winner)" : "");
    }
}

bool Surrender_Dialog(WCHAR const* question) {
    return BKMessageBox::Process(question, StringTable::LoadString("TXT_OK"),
                                 StringTable::LoadString("TXT_CANCEL")) == 0;
}
