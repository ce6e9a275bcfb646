// Stand-ins of the game flow's later pieces: the front end with its recordings, its backdrop and
// the rules-choice dialog, a multiplayer game's houses and repairs, and the random maps' seeds.
#include <cstdio>

#include "display/display.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "foundation/vector.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"

namespace {

void Not_Built(bool& said, char const* name) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "game: %s not built yet\n", name);
}

} // namespace

// No front end yet: the player leaves at once.
bool Select_Game(bool) {
    static bool said;
    Not_Built(said, "Front end, recordings");
    return false;
}

// No shell backdrop yet: the surface goes black.
void Darken_Surface(Surface* surface, bool present) {
    STAND_IN("Darken_Surface");
    Surface* const target = surface != nullptr ? surface : HiddenSurface;
    if (target == nullptr) return;
    target->Fill(0);
    if (present) Update_Visible_Surface(false, target, nullptr);
}

// A plain list of the candidates' [General] Name, the first selected; OK or Cancel ends the
// dialog with the selected row.
INT_PTR CALLBACK Rules_Choice_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    enum { LIST = 1187, OK_BUTTON = 1188, CANCEL_BUTTON = 2 };
    STAND_IN("Rules_Choice_Dialog_Proc");
    switch (message) {
    case WM_INITDIALOG: {
        auto const* candidates = reinterpret_cast<DynamicVectorClass<HXINIClass*> const*>(lparam);
        for (int i = 0; candidates != nullptr && i < candidates->Count(); ++i) {
            char name[129] = {};
            if ((*candidates)[i] != nullptr) (*candidates)[i]->Get_String("General", "Name", "", name, 128);
            SendDlgItemMessageA(window, LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendDlgItemMessageA(window, LIST, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        unsigned const id = LOWORD(wparam);
        if ((id == OK_BUTTON || id == CANCEL_BUTTON) && HIWORD(wparam) == 0) {
            LRESULT const row = SendDlgItemMessageA(window, LIST, LB_GETCURSEL, 0, 0);
            EndDialog(window, row);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// No random maps yet: a seed file is refused.
bool MapSeedClass::Load(char const*) {
    STAND_IN("MapSeedClass::Load");
    return false;
}
