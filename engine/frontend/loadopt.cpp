// The file dialogs' record: what a new one holds, how a listed file is loaded or deleted, and the
// load of the save the port names for resuming.
#include <windows.h>

#include <cstdio>

#include "foundation/globals.h"
#include "frontend/shelldlg.h"
#include "save/saveload.h"
#include "winport/core/hold.h"

LoadOptionsClass::LoadOptionsClass()
    : Mode(0), Extension("SAV"), Description(nullptr), MinimumDiskSpace(2048), TickCallback(nullptr),
      Result(-1) {}

LoadOptionsClass::~LoadOptionsClass() {}

bool LoadOptionsClass::Delete_File(char const* name) {
    return name != nullptr && DeleteFileA(name) == 1;
}

bool LoadOptionsClass::Load() {
    Mode = 1;
    // The save the port names is loaded once, without the dialog; a failed one falls back to it.
    if (char const* const name = tv2port_take_resume(); name != nullptr && name[0] != '\0') {
        bool const loaded = Load_File(name);
        std::fprintf(stderr, "resume: %s %s\n", loaded ? "loaded" : "could not load", name);
        if (loaded) return true;
    }
    return Dialog();
}

bool LoadOptionsClass::Load_File(char const* name) {
    ScenarioActive = false;
    TacticalActive = false;
    return Load_Game(name);
}
