// The teams of a game mode: the lobby's team combos list them, and a player's team number picks one.
#pragma once

#include <windows.h>

#include "foundation/wstring.h"

class MultiplayerTeam {
public:
    MultiplayerTeam(WCHAR const* name, int number) : Name(name), TeamNumber(number) {}
    virtual ~MultiplayerTeam() = default;
    MultiplayerTeam(MultiplayerTeam const&) = delete;
    MultiplayerTeam& operator=(MultiplayerTeam const&) = delete;

    // Whether the player may be on this team: any player of the session.
    virtual bool IsTeamIncluded(int player);
    // Puts the player on this team when it may be; answers IsTeamIncluded.
    virtual bool SetPlayerTeam(int player);
    // The session's players on this team.
    int CountMembers() const;
    // Adds the team's name to the combo with its number as the item's data; the item's index.
    int AddToList(HWND combo) const;

    WideWstring Name;
    int TeamNumber;
};

// Team n of a battle, named by its number.
class MultiplayerBattleTeam : public MultiplayerTeam {
public:
    using MultiplayerTeam::MultiplayerTeam;
};

// The watchers, team -1.
class MultiplayerObserverTeam : public MultiplayerTeam {
public:
    MultiplayerObserverTeam();
};

class MultiplayerSiegeDefenderTeam : public MultiplayerTeam {
public:
    MultiplayerSiegeDefenderTeam();
#if !TV2_EDITION_QM
    // One defender only: no player while another has team 1.
    bool IsTeamIncluded(int player) override;
#endif
};

class MultiplayerSiegeAttackerTeam : public MultiplayerTeam {
public:
    MultiplayerSiegeAttackerTeam();
};

MultiplayerTeam* Create_Battle_Team(int number);

#if TV2_EDITION_QM
// Whether only watchers and the defender are left (nothing calls it).
bool Siege_Only_Spectators_Remain(int player);
#endif

// Whether the house is a human's whose player entry (found by name) has team -1.
bool Is_Start_Observer(int house);
