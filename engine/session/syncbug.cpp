// The [SyncBug] keys of the settings file: the frame at which a played-back recording writes its
// synchronisation dump, and what a debugging session watches.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "files/ini.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "session/session.h"

namespace {

int SyncBug_Type(char const* text) {
    struct Name {
        char const* text;
        int kind;
    };
    static Name const names[] = {{"AIRCRAFT", RTTI_AIRCRAFT}, {"ANIM", RTTI_ANIM},
                                 {"BUILDING", RTTI_BUILDING}, {"BULLET", RTTI_BULLET},
                                 {"INFANTRY", RTTI_INFANTRY}, {"UNIT", RTTI_UNIT}};
    for (Name const& name : names)
        if (strcasecmp(text, name.text) == 0) return name.kind;
    return 0;
}

// "X,Y" with both in a cell's range; false for anything else.
bool Parse_Cell(char const* text, Cell& cell) {
    errno = 0;
    char* end = nullptr;
    long const x = std::strtol(text, &end, 10);
    if (end == text || *end != ',' || errno != 0) return false;
    char const* second = end + 1;
    long const y = std::strtol(second, &end, 10);
    if (end == second || errno != 0) return false;
    while (*end == ' ' || *end == '\t') end++;
    if (*end != '\0') return false;
    if (x < 0 || y < 0 || x >= MapClass::MAP_CELL_W || y >= MapClass::MAP_CELL_H) return false;
    cell = Cell(short(x), short(y));
    return true;
}

} // namespace

void SessionClass::Read_SyncBug_Settings(INIClass const& ini) {
    static char const section[] = "SyncBug";
    SyncBugFrame = ini.Get_Int(section, "Frame", 2147483647);
    char text[80];
    ini.Get_String(section, "Type", "NONE", text, sizeof text);
    text[sizeof text - 1] = '\0';
    SyncBugType = SyncBug_Type(text);
    int const target = ini.Get_Int(section, "Target", -1);
    SyncBugTarget.ID = target & 0xFFFFFF;
    SyncBugTarget.Kind = int((unsigned(target) >> 24) & 0xFF);
    ini.Get_String(section, "Cell", "0,0", text, sizeof text);
    text[sizeof text - 1] = '\0';
    Cell cell = CELL_NONE;
    SyncBugCell = nullptr;
    // A cell off the map, like the none cell, names no cell.
    if (Parse_Cell(text, cell) && !(cell == CELL_NONE) && Map.Is_Valid(cell)) SyncBugCell = &Map[cell];
    SyncBugPrintCRC = ini.Get_Int(section, "PrintCRC", 2147483647);
}
