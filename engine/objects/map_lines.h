// The object lines of a map's sections ([Units], [Infantry], [Aircraft], [Structures]): one line
// cut into its comma-separated fields, the house it names and the cell it stands on.
#pragma once

#include <cstdlib>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/point.h"
#include "houses/house.h"

namespace map_lines {

// Cuts `line` in place at its commas into at most `most` fields, the last keeping what is left;
// answers how many there are.
inline int Split(char* line, char** fields, int most) {
    int found = 0;
    char* rest = line;
    while (found < most) {
        fields[found++] = rest;
        char* comma = std::strchr(rest, ',');
        if (comma == nullptr) break;
        *comma = '\0';
        rest = comma + 1;
    }
    return found;
}

// The house in play that the field names; null for none.
inline HouseClass* House_Of(char const* name) {
    int const index = HouseClass::FindIndexByName(name);
    if (index < 0 || index >= Houses.Count()) return nullptr;
    return Houses[index];
}

// The cell from field 3: from format 4 on its two fields, before it one number (x + 128 y);
// `at` is left on the field after it.
inline Cell Read_Cell(char* const* fields, bool two_cells, int& at) {
    if (two_cells) {
        at = 5;
        return Cell(short(std::atoi(fields[3])), short(std::atoi(fields[4])));
    }
    at = 4;
    int const number = std::atoi(fields[3]);
    return Cell(short(number % 128), short(number / 128));
}

} // namespace map_lines
