// A generation's first step: the map sized from the players, described in a small scenario INI
// and read back as a map file, then flat ground at the base level with fresh per-cell records.
#include <cmath>
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/shell.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/scensects.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/mappreview.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "map/verdite.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rules/rules.h"
#include "units/infantry.h"
#include "units/unit.h"

namespace {

// Indexed by the number of players less two, so the seven entries serve 2 to 8 players. Despite
// the names, Side uses both tables for the width as well as the height.
int const _height_min[7] = {70, 70, 70, 80, 90, 100, 100};
int const _height_max[7] = {80, 80, 80, 90, 100, 110, 120};

void Init_Hook() {
    if (RMGCallback != nullptr) RMGCallback();
}

// The single-precision blend the map's sides are made with: the product rounded, then the other
// product added in one fused step.
int Side(int option, bool limited, int players) {
    // An option counts in thirds from the low table to the high one. For two players, option 1
    // gives 70 * 2/3 + 80 * 1/3 = 73.3, so 73, and option 3 gives 80. An option of 4 runs past the
    // high value: 83 when unlimited, 82 when the factor is held to 1.2.
    float f = float(option) * (1.0f / 3.0f);
    if (limited && double(f) >= 1.2) f = 1.2f;
    float const low = float(_height_min[players - 2]);
    float const high = float(_height_max[players - 2]);
    float const part = high * f;
    // The cast drops the fraction, so a different order of rounding could move a side by one cell
    // and give a different map for the same seed.
    return int(std::fmaf(low, 1.0f - f, part));
}

// A list shorter than the time of day gives its last entry; an empty one gives none.
bool Light_Entry(TypeList<int> const& list, int time, int& value, char const* name) {
    // On false the value is left untouched, so callers must test the result before using it.
    if (list.Count() == 0) {
        Debug_Line("RMG: %s is empty\n", name);
        return false;
    }
    if (time >= list.Count()) {
        Debug_Line("RMG: %s has no entry %d\n", name, time);
        // A list of three asked for time 5 gives entry 2. A negative time is raised to 0 below.
        time = list.Count() - 1;
    }
    if (time < 0) time = 0;
    value = list[time];
    return true;
}

// Puts two waypoints, the generator's centre and the caller's home, on the middle cell. It reads
// Map.MapSize, so the map must have its dimensions first.
void Place_Centre_Waypoint(int home) {
    TRect<int> const& size = Map.MapSize;
    // In cell coordinates the middle lies at half the width plus half the height on both axes. A
    // map of 84 by 92 gives 42 + 46 = 88, so cell 89, 88.
    int const c = size.Width / 2 + size.Height / 2;
    Cell const centre{short(c + 1), short(c)};
    Scen->Set_Waypoint(RMG_CENTRE_WAYPOINT, centre);
    Scen->Set_Waypoint(home, centre);
    Map[centre].Flags |= CellClass::FLAG_WAYPOINT;
    // The view is moved to the coordinate read back from the home waypoint, so this has to come
    // after the waypoint is set.
    if (TacticalMap != nullptr) TacticalMap->Set_Tactical_Position(Scen->Get_Waypoint_Coord(home));
}

} // namespace

// The dialog's generation: the scenario reset where it stands, the loaded rules, houses and
// theater data kept unless the size, theater or player count changed since its last one.
void MapGeneratorClass::Reset_In_Place(HXINIClass& ini, TRect<int> const& size, TRect<int> const& local) {
    // Used by Init_Map for previews in place of a full scenario read. The INI serves only to set
    // up houses when none exist yet.
    Scen->Reset();
    if (Preview == nullptr) Preview = new MapPreviewClass;
    Update_Progress(2);
    // A first run has no last settings and always rebuilds. A change of seed, map type or water
    // amount alone does not, which keeps repeated previews quick.
    bool const rebuild = LastSettings == nullptr || LastSettings->Width != Settings.Width ||
                         LastSettings->Height != Settings.Height ||
                         LastSettings->Theater != Settings.Theater ||
                         LastSettings->NumPlayers != Settings.NumPlayers;
    Init_Hook();
    if (rebuild) {
        // The tile types are taken off the general list before Delete_All_Objects runs and listed
        // again from IsometricTileTypes afterwards. The loop counts down because deleting an entry
        // shifts those behind it.
        for (int i = AbstractTypes.Count() - 1; i >= 0; i--)
            if (AbstractTypes[i] != nullptr && AbstractTypes[i]->What_Am_I() == RTTI_ISOTILETYPE)
                AbstractTypes.Delete_Index(i);
        Init_Hook();
        Delete_All_Objects();
        Init_Hook();
        for (int i = 0; i < IsometricTileTypes.Count(); i++) AbstractTypes.Add(IsometricTileTypes[i]);
    }
    Update_Progress(5);
    Init_Hook();
    if (rebuild) {
        Map.Init_Clear();
        Map.Set_Map_Dimensions(size, true, 0, true);
        Map.Set_Local_Dimensions(local);
        // The tactical view is replaced once the map has its new dimensions and before
        // Place_Centre_Waypoint positions it.
        delete TacticalMap;
        TacticalMap = new Tactical;
        Tactical::Reset_Dirty_Rectangles();
    }
    Update_Progress(10);
    // Deleting an object takes it out of its list.
    for (int i = Units.Count() - 1; i >= 0; i--) delete Units[i];
    for (int i = Infantry.Count() - 1; i >= 0; i--) delete Infantry[i];
    for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
    for (int i = Terrains.Count() - 1; i >= 0; i--) delete Terrains[i];
    Init_Hook();
    Map.Reset_Iterator();
    // Without a rebuild the cells still carry the previous preview's tiles, slopes and overlays,
    // so each is put back to blank ground here. Level 4 is the same value as Init_Map's BaseLevel.
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 0;
        cell->SubTileIndex = 0;
        cell->Level = 4;
        cell->SlopeIndex = 0;
        cell->OverlayTypeIndex = -1;
        cell->OverlayData = 0;
    }
    Init_Hook();
    Update_Progress(15);
    // The zones are worked out after the cells are flattened; done earlier they would describe the
    // previous map.
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    Update_Progress(20);
    Init_Hook();
    Scen->Clear_All_Waypoints();
    Place_Centre_Waypoint(RMG_VIEW_WAYPOINT);
    Update_Progress(25);
    Init_Hook();
    // Raised here and lowered by Init_Map, which does so after either of its two branches.
    ScenarioInit++;
    if (Settings.Theater != int(Scen->Theater)) {
        Init_Theater(TheaterType(Settings.Theater));
        Scen->Theater = TheaterType(Settings.Theater);
    }
    Update_Progress(30);
    Init_Hook();
    if (rebuild && Rule != nullptr && RuleINI != nullptr) {
        Rule->Initialize(*RuleINI);
        Scen->Read_Global_INI(*RuleINI);
    }
    Update_Progress(35);
    Init_Hook();
    if (rebuild) {
        // Houses that already exist are kept; a full set, one for each house type, is made only
        // when the list is empty.
        if (Houses.Count() == 0) {
            for (int i = 0; i < HouseTypes.Count(); i++) {
                auto* house = new HouseClass(HouseTypes[i]);
                house->Read_INI(ini);
            }
        }
        Init_Hook();
        TheaterType const theater = Scen->Theater;
        TerrainTypeClass::Init(theater);
        // LastTheater still holds the previous run's theater here, as it is updated at the end.
        // For the same theater the tile control file is not read again and only the use counts are
        // cleared.
        if (theater == LastTheater) {
            IsometricTileTypeClass::Clear_Use_Counts();
        } else {
            IsometricTileTypeClass::Read_Control_File(theater, true);
        }
        OverlayTypeClass::Init(theater);
        Init_Hook();
        Init_Hook();
        Init_Hook();
        BuildingTypeClass::Init(theater);
        Init_Hook();
        AnimTypeClass::Init(theater);
        Init_Hook();
        SmudgeTypeClass::Init(theater);
        Init_Hook();
        IsometricTileTypeClass::Load_Tiles(false, true);
    }
    LastTheater = Scen->Theater;
}

// Sizes the map, writes it as a small INI, builds the ground by one of two routes and then sets
// records, lighting and description the same way for both. Generate_Random_Map must seed the
// stream before calling it.
bool MapGeneratorClass::Init_Map(bool preview) {
    // A seed file's record is read as written; the dialog's is already inside its ranges.
    Settings.Fixup_Settings();
    // Checked before the scenario is touched, since the theater indexes the Theaters table below.
    // On false only the settings have been adjusted.
    if (Settings.Theater < 0 || Settings.Theater >= THEATER_COUNT) {
        Debug_Line("RMG: no theater %d\n", Settings.Theater);
        return false;
    }
#if TV2_EDITION_QM
    Load_Settings();
#else
    Read_RMG_INI();
#endif
    bool const limited = Settings.MapType != 3 && Settings.MapType != 4;
    MapWidth = Side(Settings.Width, limited, Settings.NumPlayers);
    MapHeight = Side(Settings.Height, limited, Settings.NumPlayers);
    BaseLevel = 4;

    // The full map is larger than the playable part: sides of 80 by 80 give 84 by 92, with the
    // playable area starting at 2, 5. That leaves two columns on each side, five rows above and
    // seven below.
    TRect<int> const size{0, 0, MapWidth + 4, MapHeight + 12};
    TRect<int> const local{2, 5, MapWidth, MapHeight};
    // Every theater other than 0 takes the snow light lists.
    bool const snow = Settings.Theater != 0;
    TypeList<int> const& ambients = snow ? SnowAmbientLight : TemperateAmbientLight;
    char const* const ambient_name = snow ? "SnowAmbientLight" : "TemperateAmbientLight";
    int ambient = 0;
    int level = 0;
    bool const has_ambient = Light_Entry(ambients, Settings.Time, ambient, ambient_name);
    bool const has_level = Light_Entry(RMGLevelLightSettings, Settings.Time, level, "RMGLevelLightSettings");

    HXINIClass ini;
    ini.Put_String("Map", "Theater", Theaters[Settings.Theater].Name);
    ini.Put_Rect("Map", "Size", size);
    ini.Put_Rect("Map", "LocalSize", local);
    ini.Put_Int("Map", "Level", BaseLevel);
    char const* const first_house =
        HouseTypes.Count() > 0 && HouseTypes[0] != nullptr ? HouseTypes[0]->ID_Name() : nullptr;
    if (first_house != nullptr) {
        ini.Put_String(first_house, "TechLevel", "0");
        ini.Put_String("Basic", "Player", first_house);
    }
    // The lists hold whole percentages and the INI takes fractions, so 80 is written as 0.8.
    if (has_ambient) ini.Put_Float("Lighting", "Ambient", ambient * 0.01);
    ini.Put_Float("Lighting", "Ground", 0.0);
    if (has_level) ini.Put_Float("Lighting", "Level", double(level / 100));
    if (has_ambient) ini.Put_Float("Lighting", "IonAmbient", ambient * 0.01);
    ini.Put_Float("Lighting", "IonRed", 0.3);
    ini.Put_Float("Lighting", "IonGreen", 0.4);
    ini.Put_Float("Lighting", "IonBlue", 0.75);
    ini.Put_Float("Lighting", "IonGround", 0.0);
    ini.Put_Float("Lighting", "IonLevel", 0.0);

    bool const in_load = Scen != nullptr && Scen->IsReading;
    if (!in_load) Progress.Set_Progress_Percent(0, 1, Point2D{-1, -1});
    Init_Hook();

    // Both systems are shut down before either route clears or replaces the cells.
    // Generate_Random_Map starts them again after its last pass.
    VerditeClass::Deinit_Verdite_Spread_System();
    VerditeClass::Deinit_Verdite_Growth_System();

    // A preview reuses what is loaded; any other generation goes through the ordinary scenario
    // reader with the INI built above. Both leave ScenarioInit one higher, to be lowered after the
    // branch.
    if (preview) {
        Reset_In_Place(ini, size, local);
    } else {
        ScenarioInit++;
        Scen->Set_Scenario_Name("");
        if (Debug_Map) Clear_Scenario();
        Read_Scenario_INI(ini, true);
        Fill_In_Data();
        // The home waypoint that the read left behind is dropped, then set again on the centre
        // cell.
        Scen->Clear_Waypoint(Scen->HomeCell);
        Place_Centre_Waypoint(Scen->HomeCell);
    }
    ScenarioInit--;
    Update_Progress(40);
    Init_Hook();

    // The records are made anew only after the map has its size. Every later pass finds its cell
    // through them until Cleanup frees them.
    MapRegionClass::Free_Cell_Data();
    MapRegionClass::Alloc_Cell_Data();
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell->CellID);
        if (record != nullptr) record->Position = cell->CellID;
        // The level is set even for a cell without a record.
        cell->Level = static_cast<signed char>(BaseLevel);
    }
    Update_Progress(45);
    Init_Hook();

    MapRegionClass::Delete_All_Regions();
    WaterPlaced = 0;
    CurrentRegion = 0;
    // This draw is made for every map, whatever its type, so the settings do not shift the stream
    // for later passes at this point.
    AllowWaterfalls = Random_Fraction() < 0.25;

    Map.Clear_Radar();
    Map.Set_Local_Dimensions(local);
    ScenarioSections::Compute_Radar_Image();

    int const time = Settings.Time;
    int value = 0;
    // Reset_In_Place does not load the INI's lighting, so the values are also set on the scenario
    // here, for both routes. They are whole percentages: 80 where the INI has 0.8. A light whose
    // list is empty keeps what the scenario already has.
    if (has_ambient) {
        Scen->AmbientOriginal = Scen->AmbientCurrent = Scen->AmbientTarget = ambient;
    }
    if (has_level) Scen->NormalLighting.Level = level;
    TypeList<int> const& reds = snow ? SnowAmbientRed : TemperateAmbientRed;
    TypeList<int> const& greens = snow ? SnowAmbientGreen : TemperateAmbientGreen;
    TypeList<int> const& blues = snow ? SnowAmbientBlue : TemperateAmbientBlue;
    if (Light_Entry(reds, time, value, "AmbientRed")) Scen->NormalLighting.Red = value;
    if (Light_Entry(greens, time, value, "AmbientGreen")) Scen->NormalLighting.Green = value;
    if (Light_Entry(blues, time, value, "AmbientBlue")) Scen->NormalLighting.Blue = value;
#if !TV2_EDITION_QM
    Scen->IonAmbient = 87;
    Scen->IonLighting.Red = 30;
    Scen->IonLighting.Green = 40;
    Scen->IonLighting.Blue = 75;
    Scen->IonLighting.Ground = 0;
    Scen->IonLighting.Level = 0;
#endif
    Update_Progress(50);

    // Only an empty description is filled in, so one that came with the settings is kept. The loop
    // stops one short of the array's size to leave room for the closing zero, and a null text
    // leaves the description empty.
    if (Settings.Description[0] == 0 && StringTable::Is_Initialized()) {
        WCHAR const* text = StringTable::LoadString("TXT_RANDOM_MAP_DESCRIPTION");
        int i = 0;
        for (; text != nullptr && i < MapSeedClass::DESCRIPTION_SIZE - 1 && text[i] != 0; i++) {
            Settings.Description[i] = text[i];
        }
        Settings.Description[i] = 0;
    }
    return true;
}
