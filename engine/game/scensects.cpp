// The scenario file's sections that other parts of the game own: the map ([Map], the ground and
// the waypoints), tubes, terrain, smudges and triggers are read and written by their own code; the others are skipped,
// once each with a line naming the section, until their owners are built.
#include "game/scensects.h"

#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "display/mouse.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/smudge.h"
#include "map/terrain.h"
#include "map/tube.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "rules/typeclass.h"
#include "triggers/tagtype.h"
#include "triggers/trigtype.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"

namespace {

void Skipped(bool& said, char const* section, char const* reader) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "game: section [%s] skipped: %s not built yet\n", section, reader);
}

#define SKIP(section, reader)                                                                                \
    do {                                                                                                     \
        static bool said;                                                                                    \
        Skipped(said, section, reader);                                                                      \
    } while (false)

constexpr char HOUSES[] = "Houses";

// Rules make each colour twice, plain and lit; a house without a colour takes the first lit one.
int First_Lit_Scheme() {
    for (int i = 0; i < ColorSchemes.Count(); i++)
        if (ColorSchemes[i] != nullptr && ColorSchemes[i]->Mode != 1) return i;
    return 0;
}

} // namespace

namespace ScenarioSections {

// Each house of [Houses] is made from its country (the section's name unless "Country" names
// another) with its starting credits; a name no country has makes no house, and a country has one
// house (its section is the one the house is written to, so a second house would not survive a
// written copy).
void Read_Houses(HXINIClass& ini) {
    int const count = ini.Entry_Count(HOUSES);
    // A section of many refused entries says so in one line: the first, and how many more.
    char first[192] = {};
    int refused = 0;
    for (int i = 0; i < count; i++) {
        char name[64] = {};
        ini.Get_String(HOUSES, ini.Get_Entry(HOUSES, i), "", name, sizeof name);
        if (name[0] == '\0') continue;
        char country_name[64] = {};
        ini.Get_String(name, "Country", name, country_name, sizeof country_name);
        HouseTypeClass const* country = nullptr;
        for (int t = 0; t < HouseTypes.Count(); t++) {
            if (HouseTypes[t] != nullptr && std::strcmp(HouseTypes[t]->IDName, country_name) == 0) {
                country = HouseTypes[t];
                break;
            }
        }
        if (country == nullptr) {
            if (refused++ == 0)
                std::snprintf(first, sizeof first, "%s: no country named %s; no house made", name,
                              country_name);
            continue;
        }
        bool housed = false;
        for (int h = 0; h < Houses.Count() && !housed; h++) housed = Houses[h]->Class == country;
        if (housed) {
            if (refused++ == 0)
                std::snprintf(first, sizeof first, "%s: country %s has its house already; no second made",
                              name, country_name);
            continue;
        }
        HouseClass* house = new HouseClass(country);
        house->Static.Credits = ini.Get_Int(name, "Credits", 0);
        house->Balance = house->Static.Credits;
        // The house's objects are drawn lit by the view's alpha (the shroud darkens them), so its
        // scheme is one of the many-shaded ones: the plain scheme of a colour has a single shade.
        house->ColorScheme = ini.Get_Scheme_Index(name, "Color", First_Lit_Scheme());
    }
    if (refused == 1) std::fprintf(stderr, "game: [Houses] %s\n", first);
    if (refused > 1)
        std::fprintf(stderr, "game: [Houses] %s (and %d more %s refused)\n", first, refused - 1,
                     refused == 2 ? "entry" : "entries");
}

void Write_Houses(HXINIClass& ini) {
    ini.Clear(HOUSES);
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* house = Houses[i];
        if (house == nullptr || house->Class == nullptr) continue;
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        char const* const name = house->Class->IDName;
        ini.Put_String(HOUSES, key, name);
        ini.Clear(name);
        ini.Put_String(name, "Country", name);
        ini.Put_Int(name, "Credits", house->Static.Credits);
        ini.Put_Scheme_Index(name, "Color", house->ColorScheme);
    }
}

void Read_Team_Types(HXINIClass&, bool) {
    SKIP("TeamTypes", "TeamTypeClass::Read_All");
}

void Read_Scripts(HXINIClass&, bool) {
    SKIP("ScriptTypes", "ScriptTypeClass::Read_All");
}

void Read_Task_Forces(HXINIClass&, bool) {
    SKIP("TaskForces", "TaskForceClass::Read_All");
}

void Read_Triggers(HXINIClass& ini) {
    TriggerTypeClass::Read_All(ini);
}

void Read_Tags(HXINIClass& ini) {
    TagTypeClass::Read_All(ini);
}

void Read_AI_Triggers(HXINIClass&, bool) {
    SKIP("AITriggerTypes", "AITriggerTypeClass::Read_All");
}

void Process_Task_Forces() {
    SKIP("TeamTypes", "TeamTypeClass::Process_All_Task_Forces");
}

void Write_Teams_And_Triggers(HXINIClass& ini, bool with_teams) {
    if (with_teams) SKIP("TaskForces", "TaskForceClass::Write_All");
    TriggerTypeClass::Write_All(ini);
    TagTypeClass::Write_All(ini);
}

bool Read_Map(HXINIClass& ini) {
    return Map.Read_INI(ini);
}

void Read_Tubes(HXINIClass& ini) {
    TubeClass::Read_INI(ini);
}

void Post_Read_Tile_Fixup() {
    BuildingTypeClass::Post_Read_Tile_Fixup();
}

void Read_Overlays(HXINIClass& ini) {
    OverlayClass::Read_INI(ini);
}

void Post_Read_Vein_Fixups() {
    OverlayClass::Post_Read_Vein_Fixups();
}

void Read_Terrain(HXINIClass& ini) {
    TerrainClass::Read_INI(ini);
}

void Init_Growth_Systems() {
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    VerditeClass::Init_Verdite_Growth_System();
    VerditeClass::Init_Verdite_Spread_System();
}

void Compute_Radar_Image() {
    SKIP("Map", "RadarClass::Compute_Radar_Image");
}

void Read_Smudges(HXINIClass& ini) {
    SmudgeClass::Read_INI(ini);
}

void Write_Map(HXINIClass& ini) {
    Map.Write_INI(ini);
}

void Write_Terrain(HXINIClass& ini) {
    TerrainClass::Write_INI(ini);
}

void Write_Overlays(HXINIClass& ini) {
    OverlayClass::Write_INI(ini);
}

void Write_Smudges(HXINIClass& ini) {
    SmudgeClass::Write_INI(ini);
}

void Write_Tubes(HXINIClass& ini) {
    TubeClass::Write_INI(ini);
}

void Read_Units(HXINIClass& ini) {
    UnitClass::Read_INI(ini);
}

void Read_Aircraft(HXINIClass& ini) {
    AircraftClass::Read_INI(ini);
}

void Read_Infantry(HXINIClass& ini) {
    InfantryClass::Read_INI(ini);
}

void Read_Buildings(HXINIClass& ini) {
    BuildingClass::Read_INI(ini);
}

void Write_Objects(HXINIClass& ini) {
    UnitClass::Write_INI(ini);
    InfantryClass::Write_INI(ini);
    AircraftClass::Write_INI(ini);
    BuildingClass::Write_All(ini);
}

} // namespace ScenarioSections
