// A scenario file read in the game's fixed order, through the readers of the scenario record, the
// rules, the houses, teams, triggers, the map and its objects; and the running scenario written
// back as a scenario file.
#include <cstdio>
#include <cstring>
#include <string>

#include "buildings/beacon.h"
#include "buildings/building.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "files/callback.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/rawfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "frontend/shell.h"
#include "lobby/multiplayer.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/scensects.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "frontend/options.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/session.h"

unsigned ScenarioCRC = 0;

// The side of the session's first player's house type (the base edition makes the houses only
// later). An observer's "no house" (-3) and any index without a house type count as side 0.
int First_Player_Side() {
    if (Session.Players.Count() == 0 || Session.Players[0] == nullptr) return 0;
    int const country = Session.Players[0]->Country;
    if (country < 0 || country >= HouseTypes.Count() || HouseTypes[country] == nullptr) return 0;
    int const side = HouseTypes[country]->Side;
    return side >= 0 && side <= 2 ? side : 0;
}

namespace {

constexpr char SCENREAD_BASIC[] = "Basic";

HXINIClass& Interface_File() {
#if TV2_EDITION_QM
    return INI_UIMD;
#else
    return UIINI;
#endif
}

bool Single_Player_Session() {
    return Session.Type == GAME_NORMAL;
}

// The options hold a difficulty index of 0 to 4; the scenario's two difficulties come from it
// through the front end's tables, each inside 0-2.
void Set_Difficulties(ScenarioClass& scen) {
    static int const Human[5] = {0, 1, 1, 1, 2};
    static int const Computer[5] = {2, 2, 1, 0, 0};
    if (Single_Player_Session()) {
        int index = Options.Difficulty;
        if (index < 0) index = 0;
        if (index > 4) index = 4;
        scen.Difficulty = Human[index];
        scen.ComputerDifficulty = Computer[index];
    } else {
        int difficulty = Session.Options.AIDifficulty;
        if (difficulty < 0) difficulty = 0;
        if (difficulty > 2) difficulty = 2;
        scen.Difficulty = difficulty;
        scen.ComputerDifficulty = 2 - difficulty;
    }
}

void Set_Fog(bool fog) {
    Scen->Special.IsFogOfWar = fog;
    Special.IsFogOfWar = fog;
}

// The scenario's own rules file: its base name with ".INI", a bare name within 260 characters.
void Apply_Own_Rules(char const* file_name) {
    char name[ScenarioClass::NAME_LENGTH];
    std::snprintf(name, sizeof name, "%s", file_name);
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr) *dot = '\0';
    if (std::strlen(name) + 4 >= sizeof name) return;
    std::strcat(name, ".INI");
    HXFileClass file(name);
    if (!file.Is_Available()) return;
    HXINIClass rules;
    if (rules.Load(file, false) && Rule != nullptr) Rule->Addition(rules);
}

void Read_Mission_File() {
    HXFileClass file(MissionININame);
    if (!file.Is_Available()) return;
    HXINIClass missions;
    if (missions.Load(file, false)) Read_Mission_Texts(*Scen, missions);
}

// The side a single-player scenario's [Basic] "Player" house plays; 0 for a name no country has.
int Player_Side(HXINIClass& ini) {
    char name[ScenarioClass::HOUSE_NAME_LENGTH];
    ini.Get_String(SCENREAD_BASIC, "Player", "Americans", name, sizeof name);
    for (int i = 0; i < HouseTypes.Count(); i++) {
        HouseTypeClass const* type = HouseTypes[i];
        if (type == nullptr || std::strcmp(type->IDName, name) != 0) continue;
        return type->Side >= 0 && type->Side <= 2 ? type->Side : 0;
    }
    return 0;
}

#if TV2_EDITION_QM
void Record_Player_Side(int side) {
    Scen->PlayerSide = side;
}
bool Prepare_Side(int side) {
    Record_Player_Side(side);
    return Prep_For_Side(side);
}
#else
void Record_Player_Side(int side) {
    Scen->IsPlayerSide0 = side == 0;
}
bool Prepare_Side(int side) {
    Record_Player_Side(side);
    return Prep_For_Side(side == 0 ? 0 : 1);
}
#endif

#if TV2_EDITION_QM
// A multiplayer map's waypoints, houses, size and start points, before the loading screen.
void Read_Multiplayer_Setup(HXINIClass& ini) {
    Scen->Read_Waypoints(ini);
    if (Scen->IsRandom) {
        for (int i = 0; i < ScenarioClass::START_POINT_COUNT; i++)
            Scen->Waypoints[i] = Scen->RandomStartCells[i];
    }
    if (Rule != nullptr && RuleINI != nullptr) {
        Rule->Do_HouseTypes(*RuleINI);
        Rule->General(*RuleINI);
        for (int i = 0; i < HouseTypes.Count(); i++) {
            if (HouseTypes[i] != nullptr) HouseTypes[i]->Read_INI(*RuleINI);
        }
    }
    Assign_Houses();
    TRect<int> size;
    if (Get_Map_Size(ini, Scen->FileName, size)) Map.Set_Map_Dimensions(size);
    if (!Scen->IsRandom) Scen->ReadStartPoints(ini);
    Map.Set_Local_Dimensions(ini.Get_Rect("Map", "LocalSize", Map.LocalSize));
    if (Session.GameMode != nullptr) {
        bool const official = ini.Get_Bool(SCENREAD_BASIC, "Official", false);
        Session.GameMode->StartingPositionsToHouseBaseCells(official);
        if (Session.OnlineGameKind == 2) {
            Assign_Starting_Points(official);
        } else {
            Session.GameMode->StartingPositionsToHouseBaseCells2(official);
        }
    }
}
#endif

// The map, its objects and what completes them, in the reading order. False for a map whose size
// is refused: its objects would be placed on no map at all.
bool Read_Map_And_Objects(HXINIClass& ini) {
    using namespace ScenarioSections;
    if (!Read_Map(ini)) return false;
    Call_Back();
    Read_Tubes(ini);
    Post_Read_Tile_Fixup();
    Map.Flag_To_Redraw(2);
    Session.Update_Progress(70);
    Call_Back();
    Read_Overlays(ini);
    Call_Back();
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
    Post_Read_Vein_Fixups();
    Read_Terrain(ini);
    Call_Back();
    Init_Growth_Systems();
    Session.Update_Progress(72);
    Compute_Radar_Image();

    Read_Units(ini);
    Call_Back();
    Session.Update_Progress(74);
    Read_Aircraft(ini);
    Call_Back();
    Read_Infantry(ini);
    Call_Back();
    Session.Update_Progress(76);
    Read_Buildings(ini);
    Call_Back();
    Session.Update_Progress(78);
    Call_Back();
    Read_Smudges(ini);
    Call_Back();
    return true;
}

// One pass of the reading; false when the player's side cannot be prepared.
bool Read_Pass(HXINIClass& ini, bool skip_fixups, bool texts_only) {
    bool const single = Single_Player_Session();
    if (!texts_only) {
        Debug_Line("Clearing old scenario\n");
        Clear_Scenario();
    }
    Set_Difficulties(*Scen);
    Set_Fog(single ? false : Session.Options.FogOfWar);
    Scen->InitTime = ini.Get_Int(SCENREAD_BASIC, "InitTime", 10000);
    bool const official = ini.Get_Bool(SCENREAD_BASIC, "Official", false);

    if (single) {
        if (!texts_only) Apply_Own_Rules(Scen->FileName);
        Read_Mission_File();
    }
#if TV2_EDITION_QM
    for (int& house : Scen->StartPositionHouses) house = -1;
    if (!single) Read_Multiplayer_Setup(ini);
#endif

    LoadProgressMgr::Create()->Draw();
    Session.Update_Progress(3);
    if (texts_only) return true;

    Swizzler.Reset();
    delete TacticalMap;
    TacticalMap = new Tactical;

    char theater[32];
    ini.Get_String("Map", "Theater", Theaters[THEATER_FIRST].Name, theater, sizeof theater);
    TheaterType const type = Theater_From_Name(theater);
    Scen->Theater = type == THEATER_NONE ? THEATER_FIRST : type;
    Init_Theater(Scen->Theater);
    Session.Update_Progress(30);

    if (Rule != nullptr) {
        Rule->Read_AdvancedCommandBar(Interface_File(),
                                      Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH);
        Session.Update_Progress(31);
        if (RuleINI != nullptr) Rule->Initialize(*RuleINI);
        Session.Update_Progress(35);
        Call_Back();
        if (RuleINI != nullptr) Scen->Read_Global_INI(*RuleINI);
        Call_Back();
        Rule->Addition(ini);
    }
    Session.Update_Progress(45);
    ScenarioCRC = 0;

    int side = 0;
    if (single) {
        HouseClass::Read_All(ini);
        side = Player_Side(ini);
    } else {
        side = First_Player_Side();
    }
    if (!Prepare_Side(side)) return false;

    Session.Update_Progress(50);
    Scen->Read_INI(ini);
    Session.Update_Progress(58);
    if (single) {
        if (!Prepare_Side(Player_Side(ini))) return false;
    } else {
        // The side's archives and art stay as prepared: preparing again would release the cached
        // side archive that the sidebar's pictures point into.
        Record_Player_Side(First_Player_Side());
        if (Session.GameMode != nullptr) Session.GameMode->UnfixAlliances();
    }

    if (!single && !Session.Options.BridgeDestruction) Special.IsDestroyableBridges = false;

    using namespace ScenarioSections;
    Read_Team_Types(AIINI, true);
    Read_Team_Types(ini, false);
    Read_Scripts(AIINI, true);
    Read_Scripts(ini, false);
    Read_Task_Forces(AIINI, true);
    Read_Task_Forces(ini, false);
    Read_Triggers(ini);
    Read_Tags(ini);
    Read_AI_Triggers(AIINI, true);
    Read_AI_Triggers(ini, false);
    Process_Task_Forces();
    Session.Update_Progress(60);

    if (!Read_Map_And_Objects(ini)) return false;

    if (Session.Type == GAME_SKIRMISH && Session.Just4Fun) {
        HXFileClass file("TMCJ4F.INI");
        HXINIClass fun;
        if (file.Is_Available() && fun.Load(file, false) && Rule != nullptr) Rule->Addition(fun);
    }

    Session.Update_Progress(82);
    Call_Back();
#if TV2_EDITION_QM
    Map.TotalValue = Map.Overpass(false);
#else
    Map.TotalValue = Map.Overpass();
#endif
    Session.Update_Progress(86);
    Call_Back();
    BeaconManager.LoadArt();
    Session.Update_Progress(90);
    Call_Back();

    if (!single && !skip_fixups) Multiplayer_Last_Minute_Fixups(official);
    Call_Back();
    Swizzler.Reset();
    Session.Update_Progress(96);
    Call_Back();
    Process_Deferred_Deletion();
    if (!single) Scen->Special = Special;
    return true;
}

} // namespace

bool Read_Scenario_INI(char const* name, bool) {
    Frame = 0;
    Debug_Line("Read_Scenario_INI - Filename is %s\n", name != nullptr ? name : "");
    if (name == nullptr || Scen == nullptr) return false;
    HXFileClass file(name);
    HXINIClass ini;
    if (!file.Is_Available() || !ini.Load(file, true)) {
        Debug_Line("Scenario ini load failed!\n");
        return false;
    }
    Scen->Set_Scenario_Name(name);
    return Read_Scenario_INI(ini, false);
}

bool Read_Scenario_INI(HXINIClass& ini, bool skip_fixups) {
    if (Scen == nullptr) return false;
    ScenarioInit++;
#if TV2_EDITION_QM
    int const passes = Single_Player_Session() ? 2 : 1;
#else
    int const passes = 1;
#endif
    for (int pass = 0; pass < passes; pass++) {
        bool const texts_only = passes == 2 && pass == 0;
        if (!Read_Pass(ini, skip_fixups, texts_only)) {
            ScenarioInit--;
            return false;
        }
    }

    // The call's own increment is taken back after the laser fences, which run as the player's.
    int const init = ScenarioInit;
    ScenarioInit = 0;
    BuildingClass::Init_All_Laser_Fences();
    ScenarioInit = init - 1;

    Session.Update_Progress(98);
    Call_Back();
    Map.RadarQueue.Clear();
    if (Scen->Special.IsFogOfWar) Map.Init_Fog_System();
    RadarEventClass::Clear();
    Map.Complete_Radar_Refresh();
    return true;
}

// The writer's file is written beside its final name and then put in its place, so that a
// failed write never leaves half a scenario under the name.
bool Write_Scenario_INI(char const* name, bool multiplayer) {
    if (name == nullptr || name[0] == '\0' || Scen == nullptr) return false;
    HXINIClass ini;
    if (Debug_Map) {
        HXFileClass old(name);
        if (old.Is_Available()) ini.Load(old, false);
    }
    Scen->Write_INI(ini, multiplayer);
    if (!multiplayer) HouseClass::Write_All(ini);
    using namespace ScenarioSections;
    Write_Map(ini);
    Write_Terrain(ini);
    Write_Objects(ini);
    Write_Overlays(ini);
    Write_Smudges(ini);
    Write_Tubes(ini);
    Write_Teams_And_Triggers(ini, !multiplayer || Debug_Map);

    std::string const temporary = std::string(name) + ".tmp";
    bool written = false;
    {
        RawFileClass file(temporary.c_str());
        written = ini.Save(file, true) > 0;
    }
    if (written) written = MoveFileExA(temporary.c_str(), name, MOVEFILE_REPLACE_EXISTING) != 0;
    if (!written) {
        DeleteFileA(temporary.c_str());
        std::fprintf(stderr, "game: the scenario could not be written to %s\n", name);
    }
    return written;
}
