// The online chat's parsers, which this engine does not carry: they report being reached and take
// no text.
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
