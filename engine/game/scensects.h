// The scenario file's sections that other parts of the game read and write, behind one seam, so
// that the scenario's reading order stays in one place while their owners arrive: each call is
// the owner's reader or writer, or skips its section with one line until the owner is built.
#pragma once

class HXINIClass;

namespace ScenarioSections {

// Teams and triggers, each kind from the computer player's INI (global) and then the scenario.
void Read_Team_Types(HXINIClass& ini, bool global);
void Read_Scripts(HXINIClass& ini, bool global);
void Read_Task_Forces(HXINIClass& ini, bool global);
void Read_Triggers(HXINIClass& ini);
void Read_Tags(HXINIClass& ini);
void Read_AI_Triggers(HXINIClass& ini, bool global);
void Process_Task_Forces();
void Write_Teams_And_Triggers(HXINIClass& ini, bool with_teams);
// The map: [Map] and the packed ground, then tubes, overlays, terrain and smudges, and what
// follows each of them.
// False for a map whose [Map] the engine cannot hold, after one line naming the file.
bool Read_Map(HXINIClass& ini);
void Read_Tubes(HXINIClass& ini);
void Post_Read_Tile_Fixup();
void Read_Overlays(HXINIClass& ini);
void Post_Read_Vein_Fixups();
void Read_Terrain(HXINIClass& ini);
void Init_Growth_Systems();
void Compute_Radar_Image();
void Read_Smudges(HXINIClass& ini);
void Write_Map(HXINIClass& ini);
void Write_Terrain(HXINIClass& ini);
void Write_Overlays(HXINIClass& ini);
void Write_Smudges(HXINIClass& ini);
void Write_Tubes(HXINIClass& ini);
// The objects on the map.
void Read_Units(HXINIClass& ini);
void Read_Aircraft(HXINIClass& ini);
void Read_Infantry(HXINIClass& ini);
void Read_Buildings(HXINIClass& ini);
void Write_Objects(HXINIClass& ini);

} // namespace ScenarioSections
