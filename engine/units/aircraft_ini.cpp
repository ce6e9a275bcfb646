// The map's [Aircraft] lines: one aircraft a line, keyed by its place in the list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/map_lines.h"
#include "objects/tracker.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"

namespace {

// Reading turns each line into a placed aircraft with health, tag and mission, and writing turns
// the living ones back into lines of the same field order. Both sides share the 256-step health
// scale, so rounding on one is made good on the other. A line that cannot be used is skipped and
// the rest are still read.
constexpr char AIRCRAFT_SECTION[] = "Aircraft";
// The map line buffer holds 127 characters of text.
constexpr int AIRCRAFT_LINE_BUFFER = 128;
constexpr int AIRCRAFT_LINE_FIELDS = 12;

int Aircraft_Health_256(AircraftClass const* plane, AircraftTypeClass const* type) {
    if (type->Strength <= 0) return 0;
    // Health is saved as a share of 256 with the fraction cut off: 150 of 300 gives 128. A type
    // without strength gives 0 instead of dividing by it.
    return int(double(plane->Strength) / double(type->Strength) * 256.0);
}

} // namespace

void AircraftClass::Read_INI(HXINIClass& ini) {
    int const count = ini.Entry_Count(AIRCRAFT_SECTION);
    map_lines::Off_Map_Lines off_map(AIRCRAFT_SECTION);
    for (int index = 0; index < count; ++index) {
        char const* entry = nullptr;
        char buffer[AIRCRAFT_LINE_BUFFER];
        char* fields[AIRCRAFT_LINE_FIELDS + 1] = {};
        int const found = map_lines::Read_Entry(ini, AIRCRAFT_SECTION, index, entry, buffer, sizeof buffer,
                                                fields, AIRCRAFT_LINE_FIELDS + 1);
        if (found == 0) continue;
        // Owner, type, health, the cell (one field before format 4), facing, mission and tag.
        bool const two_cells = NewINIFormat >= 4;
        // From format 4 on the cell takes two fields, X and Y, so the required fields are eight
        // instead of seven. Those after the tag may be missing.
        int const minimum = two_cells ? 8 : 7;
        if (found < minimum) {
            std::fprintf(stderr, "units: [Aircraft] %s: %d fields, fewer than %d; the line is skipped\n",
                         entry, found, minimum);
            continue;
        }
        HouseClass* const owner = map_lines::House_Of(fields[0]);
        if (owner == nullptr) continue;
        int const type_index = AircraftTypeClass::From_Name(fields[1]);
        if (type_index < 0 || type_index >= AircraftTypes.Count()) continue;
        AircraftTypeClass* type = AircraftTypes[type_index];

        AircraftClass* plane = new AircraftClass(type, owner);
        int const health = std::atoi(fields[2]);
        int at = 3;
        Cell const cell = map_lines::Read_Cell(fields, two_cells, at);
        map_lines::Moving_Fields const read = map_lines::Read_Moving_Fields(fields, found, at, *plane);
        DirType const facing = read.Facing;
        MissionType const mission = read.Mission;
        TagTypeClass* const tag_type = read.Tag;
        // By now the two helpers have moved the position past the fields they read. A missing flag
        // keeps the value the new aircraft was built with.
        if (at < found) plane->RecruitableA = std::atoi(fields[at]) != 0;
        ++at;
        if (at < found) plane->RecruitableB = std::atoi(fields[at]) != 0;

        // A cell is 256 wide, and 128 more gives its centre: cell 10 becomes 2688.
        Coord const coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        if (!map_lines::Place(plane, cell, coord, facing, off_map, entry)) continue;
        int strength = int(double(std::clamp(health, 0, 256)) * double(type->Strength) / 256.0);
        // Cutting off fractions twice loses a point or two, so a value within two of full counts
        // as full. Strength 99 of 100 is saved as 253, comes back as 98 and is set to 100. The
        // next line keeps at least 1, so a health of 0 still gives a living aircraft.
        if (strength > type->Strength - 3) strength = type->Strength;
        if (strength < 2) strength = 1;
        plane->Strength = strength;
        plane->PredictedStrength = strength;
        if (tag_type != nullptr) plane->Attach_Tag(TagClass::Find_Or_Make(tag_type));
#if !TV2_EDITION_QM
        // Outside GAME_NORMAL sessions a computer house's aircraft goes idle and the mission on
        // its line is not used.
        if (Session.Type != GAME_NORMAL && !plane->House->IsHuman) {
            plane->Enter_Idle_Mode(false, true);
            continue;
        }
#endif
        plane->QueueMission(mission, false);
        plane->Commence();
    }
    off_map.Say();
}

void AircraftClass::Write_INI(HXINIClass& ini) {
    ini.Clear(AIRCRAFT_SECTION);
    for (int index = 0; index < Aircraft.Count(); ++index) {
        AircraftClass const* plane = Aircraft[index];
        // Skipped aircraft still use up their index, so the keys may have gaps. The reader goes
        // through entries by position and does not need unbroken numbers.
        if (plane == nullptr || !plane->IsAlive || plane->IsInLimbo) continue;
        AircraftTypeClass const* type = Loaded_Of_Kind(plane->Class, RTTI_AIRCRAFTTYPE);
        if (type == nullptr || plane->House == nullptr) continue;
        Cell const cell = plane->Get_Cell();
        // The 16-bit facing is rounded to 8 bits: 0x4000 gives 64. The mask brings a value that
        // rounds up to 256, such as 0xFFC0, back to 0.
        int const facing = (((plane->PrimaryFacing.Current().Raw >> 7) + 1) >> 1) & 0xFF;
        // The name the reader looks the house up by.
        char const* const owner =
            plane->House->Class != nullptr ? plane->House->Class->IDName : plane->House->IniName;
        char line[512];
        std::snprintf(line, sizeof line, "%s,%s,%d,%d,%d,%d,%s,%s,%d,%d,%d,%d", owner, type->ID_Name(),
                      Aircraft_Health_256(plane, type), int(cell.X), int(cell.Y), facing,
                      MissionClass::Mission_Name(MissionType(plane->Get_Mission())),
                      Tag_Type_Name(plane->AttachedTag), plane->Veterancy.To_Integer(), plane->GroupNumber,
                      plane->RecruitableA ? 1 : 0, plane->RecruitableB ? 1 : 0);
        char key[16];
        std::snprintf(key, sizeof key, "%d", index);
        ini.Put_String(AIRCRAFT_SECTION, key, line);
    }
}
