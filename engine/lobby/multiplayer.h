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
    // sends no port-unreachable notice).
    bool vt_entry_08() const;
    // False for the one mode (battle) that keeps three map cells out of every sight.
    bool vt_entry_04() const;

    // The game options' observer switch: a defeated player stays on to watch, seeing everything.
    static bool Observer_Switch();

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
