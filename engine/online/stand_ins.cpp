// Stand-ins of the online services until their subsystem is built: no service is reached, and
// the chat parsers, which this engine does not carry, report being reached and take no text.
#include <cstdio>

#include "foundation/standin.h"
#include "online/client.h"
#include "online/online.h"

WCHAR LastPagerName[64] = {};

namespace {
void Report_Reached(char const* name) {
    std::fprintf(stderr, "tv2-native: unrecovered %s reached\n", name);
}
} // namespace

int Parse_Page_Command(WCHAR const*) {
    Report_Reached("Parse_Page_Command");
    return 0;
}

int Parse_Online_Command(WCHAR const*) {
    Report_Reached("Parse_Online_Command");
    return 0;
}

int Reply_To_Last_Pager(WCHAR const*) {
    Report_Reached("Reply_To_Last_Pager");
    return 0;
}

// The territory campaign's entry is not built yet: back to the online menu.
int VNS_Setup_Game(bool) {
    STAND_IN("VNS_Setup_Game");
    return 0;
}
