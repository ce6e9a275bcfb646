// Multiplayer game modes and their registry. The modes come from the modes file, which is read
// when the lobby is built; until then the registry is empty.
#pragma once

#include "foundation/vector.h"
#include "foundation/wstring.h"

class HXINIClass;
class MultiplayerTeam;

class MultiplayerGameMode {
public:
    MultiplayerGameMode(char const* name, char const* description, char const* ini_name,
                        char const* map_filter, bool ai_allowed, int number);
    virtual ~MultiplayerGameMode();
    MultiplayerGameMode(MultiplayerGameMode const&) = delete;
    MultiplayerGameMode& operator=(MultiplayerGameMode const&) = delete;

    // The mode's INI, loaded from IniName on first use (left empty when the file is missing).
    HXINIClass* GetINI();

    // The mode keeps its players' ports open when a game ends (the end of an internet game then
    // sends no port-unreachable notice), and its next game runs on the same network.
    virtual bool vt_entry_08() const;
    // The game ended, won or lost, and no further game of the run follows.
    virtual void vt_entry_A4(bool won);
    // Whether the run goes on with a further game (a co-operative campaign shows its score
    // screen here).
    virtual bool vt_entry_A8();
    // Prepares the run's next game.
    virtual void vt_entry_AC();
    // False for the one mode (battle) that keeps three map cells out of every sight.
    bool vt_entry_04() const;

    // The game options' observer switch: a defeated player stays on to watch, seeing everything.
    static bool Observer_Switch();

    // A multiplayer map's start: the houses' start cells, their starting objects, the teams'
    // alliances and the mode's own start.
#if TV2_EDITION_QM
    void StartingPositionsToHouseBaseCells2(bool official);
    void Create_Starting_Objects();
#else
    void StartingPositionsToHouseBaseCells(bool official);
    void GenerateUnits();
#endif
    void AllyTeams();
    void OnGameStart();

    static int GetModeCount();
    // The mode of that number, null when none has it.
    static MultiplayerGameMode* Get(int number);

    bool ListFilled;
    DynamicVectorClass<MultiplayerTeam*> Teams;
    WideWstring Name;
    WideWstring Description;
    int ModeNumber;
    Wstring IniName;
    Wstring MapFilter;
    bool AIAllowed;
    HXINIClass* ModeINI;
#if TV2_EDITION_QM
    bool AlliesAllowed;
    bool ZonlineTournamentAllowed;
    bool ZonlineClanTournamentAllowed;
    bool MustAlly;
#else
    int ZonlineTournamentAllowed;
#endif
};

// The registry, in ascending order of ModeNumber.
DynamicVectorClass<MultiplayerGameMode*>& Game_Modes();

// Sends a game-options text of the host to every other player.
void Send_Host_Option(char const* text);
