// The online player's profile per persona, the automatic-login choices and the remembered persona
// names, all kept in "nxlinfo.ini" of the write folder; the online menus' state.
#pragma once

#include <windows.h>

#include "foundation/refcount.h"
#include "foundation/wstring.h"
#include "online/vnsstate.h"

namespace NXL {
// The service's ladder record as it arrives: 32-bit little-endian words at byte offsets 8 wins,
// 12 losses, 16 points, 28 rank and 32 disconnects.
struct Ladder {
    enum { SIZE = 36 };
    unsigned char Bytes[SIZE];
    int Word(int offset) const;
};
} // namespace NXL

// The persona dialog's controls.
enum {
    PROFILE_PERSONA = 1576,
    PROFILE_SERVER = 1577,
    PROFILE_LOCALE = 1578,
    PROFILE_COUNTRY = 1697,
    PROFILE_COLOR = 1698,
    PROFILE_LABEL = 1775,
    PROFILE_WINS = 1776,
    PROFILE_LOSSES = 1777,
    PROFILE_RANK = 1780,
    PROFILE_POINTS = 1781,
    PROFILE_DISCONNECTS = 1793,
};

extern char const DefaultProfileSection[];

// Dies with its last handle, as the campaign's records do.
class PlayerProfile : public VNSCounted {
public:
    PlayerProfile(Wstring const& server, int locale, bool locale_verified, int locale_source, int country,
                  int color, int rank, int points, int wins, int losses, int disconnects);

    static rc_ptr<PlayerProfile> Load_Default();
    // Persona names are case-blind: the section is the name in lower case.
    static rc_ptr<PlayerProfile> Load(Wstring const& name);

    // Writes a changed profile; an empty or null name writes the default section.
    void Save(Wstring const* name);
    void SetName(Wstring const* name);
    void SetCountry(int country);
    void SetColor(int color);
    // Source: 0 the default profile, 1 verified, 2 confirms the current locale, 3 unverified.
    void SetLocale(int locale, int source);
    void UpdateStats(NXL::Ladder const* ladder);
    void PopulateDialog(HWND dialog, Wstring const& name, bool persona) const;

    bool Changed = false;
    Wstring Server;
    int Locale;
    bool LocaleVerified;
    int LocaleSource;
    int Country;
    int Color;
    int Rank;
    int Points;
    int Wins;
    int Losses;
    int Disconnects;
};

void NXL_Unknown_Stats_Text(HWND dialog, bool persona);

bool NXL_Get_Auto_Login();
void NXL_Set_Auto_Login(bool value);
bool NXL_Get_Add_Match_Buddies();
void NXL_Set_Add_Match_Buddies(bool value);
Wstring NXL_Auto_Login_Persona();
void NXL_Set_Auto_Login_Persona(Wstring const& name);
Wstring NXL_Last_Valid_Persona();
void NXL_Set_Last_Valid_Persona(Wstring const& name);

// 0 not logged in, 1 logged in for an online game other than the territory campaign, 2 for it.
extern int Online_Login_Kind;
// The online menu's state (0 selection dialog, 1 quick match, 2 territory campaign, 3 lobby
// session, 4 online menu, 5 online lobby) and the state the online menu returns to.
extern int Online_Session_State;
extern int Online_Session_Return;
// 0 for states 0 and 5, 2 for the territory campaign, 1 otherwise.
int Online_Session_Kind();
