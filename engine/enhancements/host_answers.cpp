// The engine's answers to the host and the emulation layer that the Windows game never offered:
// text input focus, the game's cursor under touch, the options saved at quit, a network game kept
// in the background or left, the redraw after restored surfaces, and the expansion's globals that
// must exist before any initialiser runs.
#include <cstring>
#include <new>

#include "display/bkmous.h"
#include "enhancements/enhance.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/startup.h"
#include "input/msglist.h"
#include "map/cell.h"
#include "map/map.h"
#include "ownerdraw/ownerdraw.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "session/session.h"

extern "C" {

bool tv2_native_new_edit_focused() {
    HWND const focus = GetFocus();
    if (focus == nullptr || !IsWindowVisible(focus)) return false;
#if !TV2_EDITION_QM
    char name[32] = {};
    GetClassNameA(focus, name, int(sizeof name));
    if (std::strcmp(name, "NewEdit") == 0) return true;
    if (std::strcmp(name, "ListBox") != 0) return false;
#endif
    OwnerDraw::NewEditInfo const* const info = OwnerDraw::New_Edit_Info(focus);
    return info != nullptr && std::strncmp(info->ClassName, "NewEdit", sizeof info->ClassName) == 0;
}

bool tv2_native_message_edit_open() {
    return Session.Messages.Has_Edit_Focus();
}

bool tv2_native_hide_game_cursor() {
    if (MouseCursor == nullptr) return false;
    if (!MouseCursor->Is_Hidden()) MouseCursor->Hide_Mouse();
    return true;
}

// The game's mouse reads the pointer now rather than when its thread next looks, so a press posted
// next finds the mouse where the press is: a stale point held with the button down starts a band.
void tv2_native_mouse_now() {
#if TV2_EDITION_QM
    if (MouseCursor != nullptr) MouseCursor->Process_Mouse();
#else
    RB_Process_Mouse_Now();
#endif
}

void tv2_native_save_settings() {
    Options.Save_Settings();
}

// Both editions answer alike: the host then holds a network game in the background while the
// other players wait, and leaves it when that time runs out.
bool tv2_native_network_game() {
    return Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
}

bool tv2_native_leave_network_game() {
    return tv2_native_network_game() && Queue_Exit();
}

bool tv2port_game_redraw_pending() {
    return SurfacesRestored;
}

#if TV2_EDITION_QM
// Each object is constructed at most once in an edition start: the spans are restored at every
// start, so these marks and a not yet constructed object's bytes are zero again then. An object
// whose table pointer is set was constructed in this start already, and a second construction
// would drop what it holds.
namespace {
struct ConstructedGlobals {
    bool ai, ui, config, random, cell;
};
ConstructedGlobals Constructed;

bool Has_Table(void const* object) {
    void* table = nullptr;
    std::memcpy(&table, object, sizeof table);
    return table != nullptr;
}

void Construct_Ini(HXINIClass& ini, bool& mark) {
    if (!mark && !Has_Table(&ini)) new (&ini) HXINIClass();
    mark = true;
}
} // namespace

void qm_construct_globals() {
    Construct_Ini(AIINI, Constructed.ai);
    Construct_Ini(INI_UIMD, Constructed.ui);
    Construct_Ini(ConfigINI, Constructed.config);
    if (!Constructed.random) new (&NonCriticalRandomNumber) Random2Class(0);
    Constructed.random = true;
    if (!Constructed.cell && !Has_Table(&BlubCell)) new (&BlubCell) CellClass();
    Constructed.cell = true;
}
#endif

} // extern "C"
