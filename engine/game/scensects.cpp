// The scenario file's sections that other parts of the game own: the map ([Map], the ground and
// the waypoints), tubes, terrain, smudges, teams, triggers and AI triggers, each read and written
// by its own code.
#include "game/scensects.h"

#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "game/scenario.h"
#include "houses/aitrig.h"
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
#include "triggers/script.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "triggers/trigtype.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"

namespace ScenarioSections {

// The global AI file's objects are scope 1, the scenario's scope 0.
void Read_Team_Types(HXINIClass& ini, bool global) {
    TeamTypeClass::Read_All(ini, global ? 1 : 0);
}

void Read_Scripts(HXINIClass& ini, bool global) {
    ScriptTypeClass::Read_All(ini, global ? 1 : 0);
}

void Read_Task_Forces(HXINIClass& ini, bool global) {
    TaskForceClass::Read_All(ini, global ? 1 : 0);
}

// Triggers and tags take no global flag, unlike teams, scripts, task forces and AI triggers: their
// readers are given no scope at all.
void Read_Triggers(HXINIClass& ini) {
    TriggerTypeClass::Read_All(ini);
}

void Read_Tags(HXINIClass& ini) {
    TagTypeClass::Read_All(ini);
}

void Read_AI_Triggers(HXINIClass& ini, bool global) {
    AITriggerTypeClass::Read_All(ini, global ? 1 : 0);
}

// Takes no INI, so it can only work on what is already in memory; the team type and task force
// readers have to run before it for their objects to be covered.
void Process_Task_Forces() {
    TeamTypeClass::Process_All_Task_Forces();
}

// With with_teams false only the last two writers run, and the INI gets triggers and tags alone;
// with true all six run.
void Write_Teams_And_Triggers(HXINIClass& ini, bool with_teams) {
    if (with_teams) {
        // Scope 0 is passed to all four writers, matching what the readers pass for global ==
        // false. Passing 1 here would ask for the global AI file's objects instead of the
        // scenario's own.
        TeamTypeClass::Write_All(ini, 0);
        ScriptTypeClass::Write_All(ini, 0);
        TaskForceClass::Write_All(ini, 0);
        AITriggerTypeClass::Write_All(ini, 0);
    }
    TriggerTypeClass::Write_All(ini);
    TagTypeClass::Write_All(ini);
}

// The only reader here that reports failure; the caller has to test the result before going on to
// the sections that lie on the map.
bool Read_Map(HXINIClass& ini) {
    return Map.Read_INI(ini);
}

void Read_Tubes(HXINIClass& ini) {
    TubeClass::Read_INI(ini);
}

// Despite the general name, this step belongs to the building types, and it reads nothing from the
// INI.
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

// Sets up three systems in a fixed order: vein growth, then verdite growth, then verdite spread.
// No INI is passed, so they can start only from the state the game holds at the time of the call.
void Init_Growth_Systems() {
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    VerditeClass::Init_Verdite_Growth_System();
    VerditeClass::Init_Verdite_Spread_System();
}

void Compute_Radar_Image() {
    Map.Compute_Radar_Image();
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

// Writes all four object kinds in one call, while reading has one function for each kind, which
// leaves the reading order to the caller. A new kind of object needs both its own reader and a
// line here, or it is lost on saving.
void Write_Objects(HXINIClass& ini) {
    UnitClass::Write_INI(ini);
    InfantryClass::Write_INI(ini);
    AircraftClass::Write_INI(ini);
    BuildingClass::Write_All(ini);
}

} // namespace ScenarioSections
