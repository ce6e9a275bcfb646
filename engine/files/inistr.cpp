// Label lookup for INI values: answers every label as unknown until the game's string table
// is linked in behind this one function.
#include "files/inistr.h"

#include <cstdio>

namespace {

// Room for the longest label an INI value can hold plus the marker around it.
WCHAR MissingText[1024 + 16];

} // namespace

WCHAR const* INI_Load_String(char const* label, char const*, int) {
    char narrow[sizeof MissingText / sizeof MissingText[0]];
    int length = std::snprintf(narrow, sizeof narrow, "MISSING:'%s'", label != nullptr ? label : "");
    if (length < 0) length = 0;
    if (length >= int(sizeof narrow)) length = int(sizeof narrow) - 1;
    for (int i = 0; i < length; i++) MissingText[i] = WCHAR(static_cast<unsigned char>(narrow[i]));
    MissingText[length] = 0;
    return MissingText;
}
