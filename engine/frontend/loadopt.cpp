// The file dialogs' record: what a new one holds, how a listed file is loaded or deleted, and the
// load of the save the port names for resuming.
#include <windows.h>

#include <cstdio>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "save/saveload.h"
#include "session/session.h"
#include "winport/core/hold.h"

LoadOptionsClass::LoadOptionsClass()
    : Mode(0), Extension("SAV"), Description(nullptr), MinimumDiskSpace(2048), TickCallback(nullptr),
      Result(-1) {}

LoadOptionsClass::~LoadOptionsClass() {
    Clear_List();
}

void LoadOptionsClass::Clear_List() {
    for (int i = 0; i < Files.Count(); i++) delete Files[i];
    Files.Clear();
}

bool LoadOptionsClass::Delete_File(char const* name) {
    return name != nullptr && DeleteFileA(name) == 1;
}

#if !TV2_EDITION_QM
int RB_Resume_Load(LoadOptionsClass& load) {
    char const* const name = tv2port_take_resume();
    if (name == nullptr || name[0] == '\0') return -1;
    bool const loaded = load.Load_File(name);
    std::fprintf(stderr, "resume: %s %s\n", loaded ? "loaded" : "could not load", name);
    return loaded ? 1 : -1;
}
#endif

bool LoadOptionsClass::Load() {
    Mode = 1;
    // The save the port names is loaded once, without the dialog; a failed one falls back to it.
#if TV2_EDITION_QM
    if (char const* const name = tv2port_take_resume(); name != nullptr && name[0] != '\0') {
        bool const loaded = Load_File(name);
        std::fprintf(stderr, "resume: %s %s\n", loaded ? "loaded" : "could not load", name);
        if (loaded) return true;
    }
#else
    if (RB_Resume_Load(*this) == 1) return true;
#endif
    return Dialog();
}

// The load behind a "loading" box, with the running game left first; the mouse is put back to
// the hide count it had, whatever the load did to it.
bool LoadOptionsClass::Load_File(char const* name) {
    int const hidden = MouseCursor != nullptr ? MouseCursor->Get_Mouse_State() : 0;
    HWND const box = OwnerDraw::Custom_Message_Box(StringTable::LoadString("TXT_LOADING"), nullptr, nullptr);
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    OwnerDraw::Display_Dialog(box);
    bool const scenario_was = ScenarioActive;
    bool const tactical_was = TacticalActive;
    ScenarioActive = false;
    TacticalActive = false;
#if TV2_EDITION_QM
    Session.Pause();
#else
    Session.Leave_Game();
#endif
    bool const loaded = Load_Game(name);
    // A refused file leaves the running game as it was, the view included.
    if (!loaded && scenario_was) {
        ScenarioActive = true;
        TacticalActive = tactical_was;
    }
    // One step at a time, as the counts nest; bounded, as a show at 0 changes nothing.
    for (int step = 0; MouseCursor != nullptr && step < 64; step++) {
        int const state = MouseCursor->Get_Mouse_State();
        if (state == hidden) break;
        if (state < hidden) {
            MouseCursor->Show_Mouse();
        } else {
            MouseCursor->Hide_Mouse();
        }
    }
    OwnerDraw::End_Dialog(box);
    return loaded;
}
