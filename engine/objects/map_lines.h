// The object lines of a map's sections ([Units], [Infantry], [Aircraft], [Structures]): one line
// cut into its comma-separated fields, the house it names and the cell it stands on.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/coord.h"
#include "foundation/globals.h"
#include "files/hxini.h"
#include "foundation/point.h"
#include "houses/house.h"
#include "map/map.h"
#include "objects/mission.h"
#include "objects/tracker.h"
#include "techno/techno.h"
#include "triggers/tagtype.h"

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

// The section's entry `index` read into `buffer` and cut into at most `most` fields, `entry` left
// on its name; answers how many fields, 0 for an entry without a line.
inline int Read_Entry(HXINIClass& ini, char const* section, int index, char const*& entry, char* buffer,
                      int size, char** fields, int most) {
    entry = ini.Get_Entry(section, index);
    if (entry == nullptr) return 0;
    if (ini.Get_String(section, entry, "", buffer, size) <= 0) return 0;
    buffer[size - 1] = '\0';
    return Split(buffer, fields, most);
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

// What a vehicle's or an aircraft's line gives after its cell.
struct Moving_Fields {
    DirType Facing;
    MissionType Mission;
    TagTypeClass* Tag;
};

// Reads facing, mission and tag from `at`, then the veterancy and group that shorter lines leave
// out into `object`; `at` is left on the field after the group.
inline Moving_Fields Read_Moving_Fields(char* const* fields, int found, int& at, TechnoClass& object) {
    Moving_Fields read;
    read.Facing = DirType::From_Dir256(Dir256(std::atoi(fields[at++]) & 0xFF));
    read.Mission = MissionClass::Mission_From_Name(fields[at++]);
    read.Tag = TagTypeClass::From_Name(fields[at++]);
    if (at < found) object.Veterancy.From_Integer(std::atoi(fields[at]));
    ++at;
    if (at < found) object.GroupNumber = std::atoi(fields[at]);
    ++at;
    return read;
}

// The lines of one section whose cell lies off the map, said in one line when the section is
// read: a map of thousands of them would otherwise say nothing, or a line each.
struct Off_Map_Lines {
    char const* Section;
    int Count = 0;
    char First[32] = {};

    explicit Off_Map_Lines(char const* section) : Section(section) {}
    void Add(char const* entry) {
        if (Count++ == 0) std::snprintf(First, sizeof First, "%s", entry != nullptr ? entry : "");
    }
    void Say() const {
        if (Count == 1)
            std::fprintf(stderr, "map: [%s] %s names no cell of the map; skipped\n", Section, First);
        if (Count > 1)
            std::fprintf(stderr, "map: [%s] %d lines name no cell of the map (the first %s); skipped\n",
                         Section, Count, First);
    }
};

// Puts the line's object down at `coord` in `cell`; false when it is not down and is gone. A cell
// off the map is a failed placement, not the map's spare cell, counted in `off_map`: the object
// was never placed and nothing but this reader has seen it, so nothing is told of its end (told,
// each such line would walk every object on the map).
inline bool Place(TechnoClass* object, Cell const& cell, Coord const& coord, DirType facing,
                  Off_Map_Lines& off_map, char const* entry) {
    if (&Map[cell] == &MapClass::Invalid_Cell()) {
        off_map.Add(entry);
        Delete_Unseen(object);
        return false;
    }
    if (!object->Unlimbo(coord, facing)) {
        delete object;
        return false;
    }
    return true;
}

} // namespace map_lines
