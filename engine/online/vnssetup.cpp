// The territory campaign's entry: the screen mode and the campaign's archives, the side, the
// cycle from the campaign server, the contested territory and the match.
#include <cstdio>

#include <windows.h>

#include "files/hxfile.h"
#include "files/mixfile.h"
#include "files/pk.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/optdlg.h"
#include "frontend/options.h"
#include "graphics/videomode.h"
#include "lobby/odmsgbox.h"
#include "online/client.h"
#include "online/vnsentry.h"
#include "online/vnssel.h"
#include "online/ventralis.h"
#include "rmg/mapgen.h"
#include "session/session.h"

namespace {

// The archives the campaign's screens read, opened for the entry and released when it ends.
struct CampaignArchives {
    MixFileClass* Main = nullptr;
    MixFileClass* Voices = nullptr;
    MixFileClass* Local = nullptr;
    ~CampaignArchives() {
        delete Main;
        delete Voices;
        delete Local;
    }
    static MixFileClass* Open(char const* name) {
        HXFileClass file(name);
        if (!file.Is_Available()) return nullptr;
        return new MixFileClass(name, &FastKey);
    }
};

// The online service's wait, while the screen question is open; it never closes the box.
bool Campaign_Box_Idle() {
    NXL_Wait_Callback();
    return false;
}

// A larger screen than the campaign's 640 by 480 is changed only when the player agrees and the
// mode works.
bool Campaign_Screen_Mode() {
    if (VideoModeWidth <= 640) return true;
    int const answer = ODMessageBox(StringTable::LoadString("NXL:VNSResolutionQuery"), OD_BOX_YES_NO,
                                    Campaign_Box_Idle, true);
    if (answer != OD_BOX_YES || !Test_Display_Mode_Dialog(640, 480)) return false;
    Options.ScreenWidth = 640;
    Options.ScreenHeight = 480;
    Options.Save_Settings();
    return true;
}

} // namespace

int VNS_Setup_Game(bool resume) {
    if (!Campaign_Screen_Mode()) return 0;
    CampaignArchives archives;
    archives.Main = CampaignArchives::Open("VNS.MIX");
    archives.Voices = CampaignArchives::Open("VNSVOX.MIX");
    archives.Local = CampaignArchives::Open("Local.MIX");
    if (archives.Main == nullptr || archives.Local == nullptr) {
        std::fprintf(stderr, "online: the territory campaign needs VNS.MIX and Local.MIX; not entered\n");
        return 0;
    }

    enum Step { FACTION, REQUEST, START } step = resume ? REQUEST : FACTION;
    for (;;) {
        switch (step) {
        case FACTION:
            g_VNSChosenSide = Do_VNS_Faction_Choice_Menu();
            if (g_VNSChosenSide == Ventralis::FACTION_NONE) return 0;
            step = REQUEST;
            break;
        case REQUEST: {
            if (!Request_VNS_Cycle()) return 0;
            rc_ptr<Ventralis::Campaign> const current = g_VNSNewCampaign;
            if (!current) return 0;
            current->Set_Faction(g_VNSChosenSide);
            rc_ptr<Ventralis::Campaign> const previous = g_VNSResumedCampaign;
            if (current->Is_Different_Cycle() && previous && !previous->Is_Different_Cycle())
                Ventralis::Selection::Show(previous, g_VNSChosenTheater);
            Session.IsSovietSide = g_VNSChosenSide == Ventralis::FACTION_SOVIET;
            if (Ventralis::Selection::Choose_Conflict(current, g_VNSChosenTheater)) {
                Session.MaxPlayers = 0;
                RandomMapGen.Settings.Fixup_VNS_Settings();
                step = START;
            } else {
                step = FACTION;
            }
            break;
        }
        case START:
            if (Start_Quick_Match() == 1) return 1;
            step = REQUEST;
            break;
        }
    }
}
