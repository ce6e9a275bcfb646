// The file dialogs' record: what a new one holds and how a listed file is deleted.
#include <windows.h>

#include "frontend/shelldlg.h"

LoadOptionsClass::LoadOptionsClass()
    : Mode(0), Extension("SAV"), Description(nullptr), MinimumDiskSpace(2048), TickCallback(nullptr),
      Result(-1) {}

LoadOptionsClass::~LoadOptionsClass() {}

bool LoadOptionsClass::Delete_File(char const* name) {
    return name != nullptr && DeleteFileA(name) == 1;
}
