// The game-mode base class and the registry of modes.
#include "lobby/multiplayer.h"

#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/strtable.h"

DynamicVectorClass<MultiplayerGameMode*>& Game_Modes() {
    static DynamicVectorClass<MultiplayerGameMode*> modes;
    return modes;
}

MultiplayerGameMode::MultiplayerGameMode(char const* name, char const* description, char const* ini_name,
                                         char const* map_filter, bool ai_allowed, int number)
    : ListFilled(false), Teams(), Name(StringTable::LoadString(name)),
      Description(StringTable::LoadString(description)), ModeNumber(number), IniName(ini_name),
      MapFilter(map_filter), AIAllowed(ai_allowed), ModeINI(nullptr),
#if TV2_EDITION_QM
      AlliesAllowed(true), ZonlineTournamentAllowed(true), ZonlineClanTournamentAllowed(true), MustAlly(false)
#else
      ZonlineTournamentAllowed(1)
#endif
{
    HXINIClass* ini = GetINI();
    static char const SETTINGS[] = "MultiplayerDialogSettings";
    if (ini == nullptr || ini->Find_Section(SETTINGS) == nullptr) return;
#if TV2_EDITION_QM
    ZonlineTournamentAllowed = ini->Get_Bool(SETTINGS, "ZonlineTournamentAllowed", ZonlineTournamentAllowed);
    ZonlineClanTournamentAllowed =
        ini->Get_Bool(SETTINGS, "ZonlineClanTournamentAllowed", ZonlineClanTournamentAllowed);
    AlliesAllowed = ini->Get_Bool(SETTINGS, "AlliesAllowed", AlliesAllowed);
    MustAlly = ini->Get_Bool(SETTINGS, "MustAlly", MustAlly);
    if (MustAlly && !AlliesAllowed) MustAlly = false;
#else
    ZonlineTournamentAllowed = ini->Get_Int(SETTINGS, "ZonlineTournamentAllowed", ZonlineTournamentAllowed);
#endif
}

MultiplayerGameMode::~MultiplayerGameMode() {
    // The team objects come with the teams of the lobby; until then the list stays empty.
    Teams.Clear();
    delete ModeINI;
    ModeINI = nullptr;
}

HXINIClass* MultiplayerGameMode::GetINI() {
    if (ModeINI != nullptr) return ModeINI;
    ModeINI = new HXINIClass;
    if (IniName.Is_Set()) {
        HXFileClass file(IniName.text());
        if (file.Is_Available()) ModeINI->Load(file, false, false);
    }
    return ModeINI;
}

int MultiplayerGameMode::GetModeCount() {
    return Game_Modes().Count();
}

MultiplayerGameMode* MultiplayerGameMode::Get(int number) {
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    for (int i = 0; i < modes.Count(); ++i) {
        if (modes[i] != nullptr && modes[i]->ModeNumber == number) return modes[i];
    }
    return nullptr;
}
