// The string-table lookup that INI labels are read through.
#pragma once

#include "windef.h"

// The 16-bit text of a label; an unknown label gives "MISSING:'label'". The text stays valid
// until the next call.
WCHAR const* INI_Load_String(char const* label, char const* file, int line);
