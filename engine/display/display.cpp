// The display layer's part of a map file: the [Map] section with the theater, the map's and the
// visible rectangles and the fill, [CellTags], and the packed cell sections.
#include "display/display.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "buildings/builtype.h"
#include "display/tactical.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"

namespace {

char const MAP_SECTION[] = "Map";
char const TAGS_SECTION[] = "CellTags";

} // namespace

bool DisplayClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    TRect<int> size;
    if (!Get_Map_Size(ini, Scen != nullptr && Scen->FileName[0] != 0 ? Scen->FileName : nullptr, size))
        return false;
    Init_Cells();
    Set_Map_Dimensions(size, true, 0, true);

    int const level = ini.Get_Int(MAP_SECTION, "Level", 0);
    char fill[32];
    ini.Get_String(MAP_SECTION, "Fill", "Clear", fill, sizeof fill);
    bool const water = strcasecmp(fill, "Water") == 0;

    char theater_name[32];
    ini.Get_String(MAP_SECTION, "Theater", "", theater_name, sizeof theater_name);
    TheaterType theater = Theater_From_Name(theater_name);
    if (theater < THEATER_FIRST || theater >= THEATER_COUNT) theater = THEATER_FIRST;
    if (Scen != nullptr) Scen->Theater = theater;
    Init(theater);
    Session.Update_Progress(63);

    int const unique = Scen != nullptr ? Scen->UniqueIDCounter : 0;
    TerrainTypeClass::Init(theater);
    if (theater != LastTheater) {
        IsometricTileTypeClass::Read_Control_File(theater, true);
    } else {
        IsometricTileTypeClass::Clear_Use_Counts();
    }
    if (Scen != nullptr) Scen->UniqueIDCounter = unique + 10000;
    OverlayTypeClass::Init(theater);
    BuildingTypeClass::Init(theater);
    SmudgeTypeClass::Init(theater);
    AnimTypeClass::Init(theater);
#if !TV2_EDITION_QM
    // The base edition draws the veinhole monsters and takes their art with the theater.
    VeinholeMonsterClass::Init(theater);
#endif

    // The fill waits for the theater's control file, which names the water set; nothing is
    // drawn before, so the cells look the same as if filled first.
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        int tile = IsometricTileTypeClass::ClearTile;
        if (water) {
            tile = IsometricTileTypeClass::WaterSet;
#if TV2_EDITION_QM
            if (Scen != nullptr) tile += Scen->RandomNumber(0, 3);
#endif
        }
#if TV2_EDITION_QM
        else if (Scen != nullptr) {
            tile += Scen->RandomNumber(0, 0);
        }
#endif
        cell->IsoTileTypeIndex = tile;
        cell->SubTileIndex = 0;
        cell->Level = static_cast<signed char>(cell->Level + level);
    }

    Session.Update_Progress(65);
    if (Scen != nullptr) {
        Scen->Read_Waypoints(ini);
        if (!Scen->Is_Valid_Waypoint(ScenarioClass::HOME_WAYPOINT)) {
            short const c = short((MapSize.Width + MapSize.Height) / 2);
            Scen->Set_Waypoint(ScenarioClass::HOME_WAYPOINT, Cell(c, c));
        }
        int const start = Scen->HomeCell;
        if (start >= 0 && start < ScenarioClass::WAYPOINT_COUNT) {
            Cell const cell = Scen->Get_Waypoint_Cell(start);
            for (Cell& view : Scen->ViewCells) view = cell;
            if (TacticalMap != nullptr)
                TacticalMap->Set_Tactical_Position(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0));
        }
    }

    int const tags = ini.Entry_Count(TAGS_SECTION);
    bool said = false;
    for (int index = 0; index < tags; ++index) {
        char const* entry = ini.Get_Entry(TAGS_SECTION, index);
        if (entry == nullptr) continue;
        char name[128];
        if (ini.Get_String(TAGS_SECTION, entry, "", name, sizeof name) <= 0) continue;
        Cell const cell = Cell_From_Key(std::atoi(entry));
        CellClass& here = (*this)[cell];
        if (&here == &MapClass::Invalid_Cell()) {
            if (!said)
                std::fprintf(stderr, "map: [%s] %s names no cell of the map; skipped\n", TAGS_SECTION, entry);
            said = true;
            continue;
        }
        if (TagTypeClass::From_Name(name) == nullptr || here.Tag != nullptr) continue;
        // Tags are made from their types once the triggers exist.
    }

    Session.Update_Progress(67);
    Read_Map_Ground(*this, ini);
    Session.Update_Progress(68);
    IsometricTileTypeClass::Load_Tiles(Debug_Map || Debug_ForceScenario, Scen != nullptr && Scen->IsRandom);
    Session.Update_Progress(69);

    Set_Local_Dimensions(ini.Get_Rect(MAP_SECTION, "LocalSize", MapSize));
    Get_Max_Level();
    LastTheater = theater;
    return true;
}

void DisplayClass::Write_INI(HXINIClass& ini) {
    ini.Clear(MAP_SECTION);
    TheaterType const theater = Scen != nullptr ? Scen->Theater : THEATER_FIRST;
    ini.Put_String(MAP_SECTION, "Theater", Name_From_Theater(theater));
    ini.Put_Rect(MAP_SECTION, "Size", MapSize);
    ini.Put_Rect(MAP_SECTION, "LocalSize", LocalSize);
    if (Scen != nullptr) Scen->Write_Waypoints(ini);
    // Only tags of a type are written, and none has a type before the triggers exist.
    ini.Clear(TAGS_SECTION);
    Write_Map_Ground(*this, ini);
}
