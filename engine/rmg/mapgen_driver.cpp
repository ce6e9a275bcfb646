// The generation: its fixed order of passes, its progress reports and its clean-up. Nothing here
// draws from the generator's stream but the passes, so that a preview and a seed file's load make
// the same map.
#include "rmg/mapgen.h"

#include <windows.h>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "frontend/shell.h"
#include "game/vanquel.h"
#include "game/scenario.h"
#include "game/scensects.h"
#include "lobby/mappreview.h"
#include "lobby/netdlg.h"
#include "map/cell.h"
#include "map/verdite.h"
#include "rmg/rmgrand.h"
#include "session/session.h"

// The expansion starts with none: its long steps call back only once a caller has set one.
#if TV2_EDITION_QM
int (*RMGCallback)() = nullptr;
#else
int (*RMGCallback)() = MapGen_Call_Back;
#endif

namespace {

// The dialog's progress area.
int const PROGRESS_CONTROL = 1592;

// The callback pointer may be null, so every call from this file goes through here.
// Generate_Random_Map calls it between passes, which lets a caller keep its window or connection
// alive during a long generation; its result is ignored.
void Hook() {
    if (RMGCallback != nullptr) RMGCallback();
}

// Does nothing for a null window or a dialog without the control, so generation can call it
// whether or not it was started from a dialog.
void Show_Progress_Control(HWND window, bool show) {
    if (window == nullptr) return;
    HWND const control = GetDlgItem(window, PROGRESS_CONTROL);
    if (control != nullptr) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// Walks the map with Map's own single iterator, so it must not be called from inside another
// Map.Iterate loop: that loop would lose its place.
void Recalc_All_Cells() {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) cell->Recalc_Attributes(-1);
}

void Phase(char const* text) {
#if !TV2_EDITION_QM
    // The text goes through "%s" so that a percent sign in a phase name is printed and not read as
    // a format.
    Debug_Line("%s", text);
#else
    (void)text;
#endif
}

} // namespace

// While a scenario is being read, the generation is one stretch of a longer load: its percentages
// are shifted by 99, so 55 is reported as 154 and 100 as 199. Otherwise the generator's own bar
// takes the plain value.
void MapGeneratorClass::Update_Progress(int percent) {
    if (Scen != nullptr && Scen->IsReading) {
        Session.Update_Progress(99 + percent);
    } else {
        Progress.Set_Progress_Percent(0, percent, Point2D{-1, -1});
    }
}

// Drops the per-cell records and regions, so it has to follow the last pass that looks either of
// them up. The radar image comes last, after the overpass step and the local dimensions it is
// drawn from.
void MapGeneratorClass::Cleanup() {
    WaterPlaced = 0;
    CurrentRegion = 0;
    MapRegionClass::Free_Cell_Data();
    MapRegionClass::Delete_All_Regions();
#if TV2_EDITION_QM
    Map.Overpass(true);
#else
    Map.Overpass();
#endif
    Phase("RMG: Compute Radar Image\n");
    Map.Set_Local_Dimensions(Map.LocalSize);
    ScenarioSections::Compute_Radar_Image();
}

namespace {
// The online mode of a territory game, whose host sends the generated map's preview.
#if TV2_EDITION_QM
int const TERRITORY_PREVIEW_KIND = 3;
#else
int const TERRITORY_PREVIEW_KIND = 2;
#endif
} // namespace

// Seeds the stream, has Init_Map lay flat ground, then runs the passes in a fixed order and cleans
// up. The passes share one random stream, so moving one, or adding a draw to one, changes what the
// later ones get and with it the map a given seed makes.
void MapGeneratorClass::Generate_Random_Map(bool preview, HWND window) {
    auto preview_step = [&]() {
        if (!preview) return;
        if (Preview != nullptr) Preview->Create_Preview();
        // SendMessageA returns only when the window procedure has handled the message, so this
        // stage is dealt with before the next pass changes the map.
        if (window != nullptr) SendMessageA(window, WM_PAINT, 0, 0);
        // An online territory game's map is made by the host alone: its guests see it only this way.
        if (Session.Type == GAME_INTERNET && Session.OnlineGameKind == TERRITORY_PREVIEW_KIND)
            Send_Preview_To_Guests(Preview);
    };

    Hook();
    // Both sources are made anew for each run, so nothing left from an earlier generation affects
    // this one and the same seed starts the same sequence.
    RMGRandom = Random2Class(unsigned(Settings.Seed));
    RMGGaussian = NormalDistribution(Random_Fraction);
    Hook();

    // During a scenario load the bar belongs to the loader, so the generator neither opens nor
    // closes it. The answer is taken once, here, so that the opening and the closing agree.
    bool const in_load = Scen != nullptr && Scen->IsReading;
    if (!in_load) {
        Progress.Initialize(100.0, 1, window);
        Progress.Set_Graphic_Data("PROGBAR2.SHP", nullptr, nullptr);
        Progress.Set_Layout(Point2D{-1, -1}, nullptr, false, true);
        Progress.Display_Progress(Point2D{-1, -1});
        Show_Progress_Control(window, true);
    }
    Hook();

    Phase("RMG: Init Map\n");
    // Fails only for a theater out of range. The return below comes before ScenarioInit is raised,
    // so the counter stays balanced.
    if (!Init_Map(preview)) {
        // Nothing was made: the bar goes away again.
        if (!in_load) {
            Show_Progress_Control(window, false);
            Progress.Clear_Dialog();
            Progress.End();
        }
        return;
    }
    Hook();
    // Held up for all the passes and lowered again after the last preview. A return added in
    // between would have to lower it too.
    ScenarioInit++;
    preview_step();
    Hook();

#if TV2_EDITION_QM
    Load_Settings();
#else
    Read_RMG_INI();
#endif

    Phase("RMG: Seed Land\n");
    // Types 3 and 4 keep the flat ground from Init_Map as their land and only have water cut into
    // it; with a water amount of 0 they stay flat at this point.
    if (Settings.MapType != 3 && Settings.MapType != 4) {
        Seed_Land();
    } else if (Settings.WaterAmount != 0) {
        Seed_Water();
    }
    Vary_Water_Tiles();

    Update_Progress(55);
    Hook();
    preview_step();
    Hook();
    Update_Progress(60);
    Hook();
    preview_step();
    Hook();

    Phase("RMG: Init Regions\n");
    Init_Regions();
    Update_Progress(65);
    Hook();
    if (Settings.MapType == 3 || Settings.MapType == 4) Make_Regions();

    Update_Progress(70);
    Hook();
    preview_step();
    Hook();

    Phase("RMG: Scatter Green Tiles\n");
    Scatter_Green_Tiles();
    // The scattering changed tiles, so the cells' attributes are worked out again before starting
    // points are chosen on them.
    Recalc_All_Cells();
    Hook();
    Update_Progress(75);

    Phase("RMG: Generate Starting Points\n");
    Generate_Starting_Points();
    Init_Start_Points();
    if (Settings.MapType != 0) Generate_Neutral_Buildings();
    Hook();

    Phase("RMG: Create Verdite\n");
    Create_Verdite();
    Hook();

    // Clears the region marks before the regions themselves are deleted, so no record still points
    // at one that is gone. The records stay allocated, because the vegetation step below looks
    // them up.
    if (RMGCellData != nullptr) {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = -1;
        }
    }
    MapRegionClass::Delete_All_Regions();
    Recalc_All_Cells();

    Update_Progress(80);
    Hook();
    preview_step();
    Hook();
    Update_Progress(85);
    Hook();
    preview_step();
    Hook();

    Recalc_All_Cells();
    Hook();
    Phase("RMG: Generate Hills\n");
    Generate_Hills();
    Update_Progress(90);
    Hook();
    preview_step();
    Hook();

    Phase("RMG: Vegetation\n");
    // Theaters other than 0 get the same two small chances on every cell that has a record, where
    // theater 0 has Seed_Vegetation prepare the ground first.
    if (Settings.Theater != 0) {
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell->CellID);
            if (record == nullptr) continue;
            record->GreenChance = 0.001;
            record->SandChance = 0.005;
        }
        Generate_Arctic_Vegetation();
    } else {
        Seed_Vegetation();
        Generate_Vegetation();
    }
    Hook();

    Update_Progress(95);
    Hook();
    preview_step();
    ScenarioInit--;
    Hook();

    Recalc_All_Cells();
    Hook();
    // Init_Map shut both systems down before rebuilding the map. They are started again only now,
    // when the verdite and the cells under it are final.
    VerditeClass::Init_Verdite_Growth_System();
    VerditeClass::Init_Verdite_Spread_System();

    Phase("RMG: Cleanup\n");
    Cleanup();
    Update_Progress(100);
    Phase("RMG: Done\n");

    if (!in_load) {
        Show_Progress_Control(window, false);
        // The load was not running at the start if this point is reached, so this branch is for
        // one that began during the generation. 99 is the zero point of Update_Progress's shifted
        // range.
        if (Scen != nullptr && Scen->IsReading) {
            Session.Update_Progress(99);
        } else {
            Progress.Set_Progress_Percent(0, 0, Point2D{-1, -1});
            // A bar left active makes the serial call-back take every message as loading progress.
            Progress.End();
        }
        Progress.Clear_Dialog();
    }
}

#if TV2_EDITION_QM
namespace {

// One record for the last random map, kept outside Scen so that it can be copied into the scenario
// again. Only the first Count entries of the arrays are valid; X and Y are preview pixels, Cells
// are map cells.
struct StartPositionRecord {
    int Count = 0;
    Cell Cells[8] = {};
    int X[8] = {};
    int Y[8] = {};
    int StartX = 0;
    int StartY = 0;
    int Width = 0;
    int Height = 0;
} StartPositions;

bool In_Local_View(CellClass const& cell) {
    return Map.In_Local_Radar(&cell, true);
}

} // namespace

// Count is cleared first, so a missing scenario or tactical map leaves an empty record and not the
// previous map's.
void Record_Random_Map_Start_Positions() {
    StartPositions.Count = 0;
    if (Scen == nullptr || TacticalMap == nullptr) return;
    // Stops at the first invalid waypoint: with 0, 1 and 3 set, two positions are recorded.
    for (int n = 0; n < 8 && Scen->Is_Valid_Waypoint(n); n++) {
        Cell const where = Scen->Get_Waypoint_Cell(n);
        Point2D const at = MapPreviewClass::Cell_To_Preview_Pixel(where);
        StartPositions.Cells[n] = where;
        StartPositions.X[n] = at.X;
        StartPositions.Y[n] = at.Y;
        StartPositions.Count++;
    }
    MapPreviewClass::Bounds const bounds = MapPreviewClass::Preview_Bounds(In_Local_View);
    StartPositions.StartX = bounds.MinX;
    StartPositions.StartY = bounds.MinY;
    StartPositions.Width = bounds.MaxX - bounds.MinX;
    StartPositions.Height = bounds.MaxY - bounds.MinY;
    Copy_Random_Map_Start_Positions();
}

// Entries past Count are left as they were in the scenario, so readers must go by
// NumberStartingPoints.
void Copy_Random_Map_Start_Positions() {
    if (Scen == nullptr) return;
    Scen->NumberStartingPoints = StartPositions.Count;
    for (int n = 0; n < StartPositions.Count; n++) {
        Scen->HeaderWaypoints[n] = Point2D{StartPositions.X[n], StartPositions.Y[n]};
        Scen->RandomStartCells[n] = StartPositions.Cells[n];
    }
    Scen->StartX = StartPositions.StartX;
    Scen->StartY = StartPositions.StartY;
    Scen->Width = StartPositions.Width;
    Scen->Height = StartPositions.Height;
}

// Fills the record from values handed in, not from the map. The count is held to 0 to 8, so 12
// becomes 8, but all eight entries of both arrays are read whatever the count. The frame holds
// left, top, width and height in that order.
void Set_Random_Map_Start_Positions(int const frame[4], int count, long long const positions[8],
                                    Cell const cells[8]) {
    StartPositions.Count = count < 0 ? 0 : count > 8 ? 8 : count;
    for (int n = 0; n < 8; n++) {
        // X is in the low 32 bits and Y in the high 32: 0x0000000500000003 gives X 3 and Y 5.
        StartPositions.X[n] = static_cast<int>(positions[n] & 0xFFFFFFFF);
        StartPositions.Y[n] = static_cast<int>(positions[n] >> 32);
        StartPositions.Cells[n] = cells[n];
    }
    StartPositions.StartX = frame[0];
    StartPositions.StartY = frame[1];
    StartPositions.Width = frame[2];
    StartPositions.Height = frame[3];
    Copy_Random_Map_Start_Positions();
}

// Packs a position the way Set_Random_Map_Start_Positions unpacks it. An index outside the record
// gives 0, which is also what position 0,0 gives, so callers need the count to tell them apart.
long long Get_Random_Map_Start_Position(int index) {
    if (index < 0 || index >= StartPositions.Count) return 0;
    // The unsigned cast keeps a negative X from spreading its sign bits over Y's half.
    return (static_cast<long long>(StartPositions.Y[index]) << 32) |
           static_cast<unsigned int>(StartPositions.X[index]);
}

int Random_Map_Start_Position_Count() {
    return StartPositions.Count;
}
int Random_Map_Preview_Start_X() {
    return StartPositions.StartX;
}
int Random_Map_Preview_Start_Y() {
    return StartPositions.StartY;
}
int Random_Map_Preview_Width() {
    return StartPositions.Width;
}
int Random_Map_Preview_Height() {
    return StartPositions.Height;
}
// Only the count goes to zero. The frame getters still return the last values, while
// Get_Random_Map_Start_Position returns 0 for any index.
void Clear_Random_Map_Start_Positions() {
    StartPositions.Count = 0;
}
#endif
