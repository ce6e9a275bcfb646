// The display chain in a saved game, field by field: the layers' objects, the theater, the plain
// fields of each layer, the map's zones and connections, its cells and its two cell lists. A load
// that fails leaves the map empty, never half read.
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "display/mouse.h"
#include "display/mouse_save.h"
#include "buildings/builtype.h"
#include "display/tactical.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "objects/factory.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "originalsave.h"
#include "save/swizzle.h"
#include "winerror.h"

namespace {

// Each item goes with its own type, which the Windows layout converts it by.
template <class T> HRESULT Write(IStream* stream, T const* data, ULONG size) {
    return tv2port::typed_write(stream, data, size, nullptr);
}

template <class T> HRESULT Read(IStream* stream, T* data, ULONG size) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, data, size, &got);
    if (FAILED(result)) return result;
    return got == size ? S_OK : STG_E_READFAULT;
}

template <class T> HRESULT Write_Value(IStream* stream, T const& value) {
    return Write(stream, &value, sizeof value);
}

template <class T> HRESULT Read_Value(IStream* stream, T& value) {
    return Read(stream, &value, sizeof value);
}

HRESULT Refuse(char const* what) {
    std::fprintf(stderr, "display: a saved map is refused: %s\n", what);
    return E_FAIL;
}

bool Is_Flag(int value) {
    return value == 0 || value == 1;
}

HRESULT Write_List(IStream* stream, DynamicVectorClass<Cell> const& list) {
    int const count = list.Count();
    HRESULT result = Write_Value(stream, count);
    for (int i = 0; SUCCEEDED(result) && i < count; ++i) {
        Cell const cell = list[i];
        result = Write_Value(stream, cell);
    }
    return result;
}

// The cells one by one: a count larger than the stream fails where the stream ends.
HRESULT Read_List(IStream* stream, std::vector<Cell>& list) {
    int count = 0;
    HRESULT result = Read_Value(stream, count);
    if (FAILED(result)) return result;
    if (count < 0 || count > MapClass::MAP_CELL_TOTAL) return Refuse("a cell list's count");
    for (int i = 0; i < count; ++i) {
        Cell cell{};
        result = Read_Value(stream, cell);
        if (FAILED(result)) return result;
        if (!Map.In_Radar(cell)) return Refuse("a listed cell off the map");
        list.push_back(cell);
    }
    return S_OK;
}

// The radar's queues and modes. The queued entries are only read past: the loaded radar is
// rebuilt whole after the load.
HRESULT Save_Radar_Part(IStream* stream, RadarClass const& radar) {
    int count = radar.PendingPixels.Count();
    HRESULT result = Write_Value(stream, count);
    for (int i = 0; SUCCEEDED(result) && i < count; ++i) {
        int const xy[2] = {radar.PendingPixels[i].X, radar.PendingPixels[i].Y};
        result = Write_Value(stream, xy);
    }
    if (FAILED(result)) return result;
    count = radar.RadarQueue.Count();
    result = Write_Value(stream, count);
    for (int i = 0; SUCCEEDED(result) && i < count; ++i) {
        short const xy[2] = {radar.RadarQueue[i].X, radar.RadarQueue[i].Y};
        result = Write_Value(stream, xy);
    }
    if (FAILED(result)) return result;
    int const modes[4] = {radar.Mode, radar.ActivationState, radar.ReturnMode, radar.TransmissionStep};
    return Write_Value(stream, modes);
}

HRESULT Load_Radar_Part(IStream* stream, RadarClass& radar) {
    int count = 0;
    HRESULT result = Read_Value(stream, count);
    if (FAILED(result)) return result;
    if (count < 0 || count > 140 * 108) return Refuse("the radar's pixel count");
    for (int i = 0; i < count; ++i) {
        int xy[2] = {};
        result = Read_Value(stream, xy);
        if (FAILED(result)) return result;
    }
    result = Read_Value(stream, count);
    if (FAILED(result)) return result;
    if (count < 0 || count > MapClass::MAP_CELL_TOTAL) return Refuse("the radar's cell count");
    for (int i = 0; i < count; ++i) {
        short xy[2] = {};
        result = Read_Value(stream, xy);
        if (FAILED(result)) return result;
    }
    int modes[4] = {};
    result = Read_Value(stream, modes);
    if (FAILED(result)) return result;
    if (modes[0] < 0 || modes[0] > 4 || modes[1] < 0 || modes[1] > 5 || modes[2] < 0 || modes[2] > 4 ||
        modes[3] < 0 || modes[3] > 2)
        return Refuse("the radar's mode");
    radar.PendingPixels.Clear();
    radar.RadarQueue.Clear();
    radar.Mode = modes[0];
    radar.ActivationState = modes[1];
    radar.ReturnMode = modes[2];
    radar.TransmissionStep = modes[3];
    return S_OK;
}

} // namespace

namespace {

// The kinds a strip lists, each with the length of its type list.
int Strip_Kind_Count(RTTIType kind) {
    switch (kind) {
    case RTTI_BUILDINGTYPE:
        return BuildingTypes.Count();
    case RTTI_INFANTRYTYPE:
        return InfantryTypes.Count();
    case RTTI_UNITTYPE:
        return UnitTypes.Count();
    case RTTI_AIRCRAFTTYPE:
        return AircraftTypes.Count();
    case RTTI_SPECIAL:
        return SuperWeaponTypes.Count();
    default:
        return -1;
    }
}

// Whether a saved cameo's kind and tab go together. The strips are read with the display chain,
// before the saved type lists: an entry's type is not known yet, so a building may be in either
// of the two tabs its category picks between; the load checks the index against the lists once
// they are in (Strips_Fit_Types).
bool Is_Strip_Place(RTTIType kind, int column) {
    switch (kind) {
    case RTTI_BUILDINGTYPE:
        return column == 0 || column == 1;
    case RTTI_INFANTRYTYPE:
    case RTTI_UNITTYPE:
    case RTTI_AIRCRAFTTYPE:
    case RTTI_SPECIAL:
        return SidebarClass::Which_Tab(kind, -1) == column;
    default:
        return false;
    }
}

bool Is_Strip_Flag(int value) {
    return value == 0 || value == 1;
}

} // namespace

// Only this port's own layout carries the strips: the Windows release's saves refill them.
bool SidebarClass::Save_Strips(IStream* stream) const {
    if (tv2port_original_write_mode > 0) return true;
    for (StripClass const& strip : Column) {
        int const head[] = {strip.TopRow,
                            strip.RowsToScroll,
                            strip.SlidePixels,
                            strip.DrawnSlidePixels,
                            strip.IsSlideDown ? 1 : 0,
                            strip.IsSliding ? 1 : 0,
                            strip.IsBuilding ? 1 : 0,
                            strip.CameoCount};
        for (int value : head)
            if (FAILED(Write_Value(stream, value))) return false;
        for (int i = 0; i < strip.CameoCount; ++i) {
            StripEntry const& entry = strip.Cameos[i];
            int const kind = int(entry.Kind);
            if (FAILED(Write_Value(stream, entry.TypeIndex)) || FAILED(Write_Value(stream, kind)) ||
                FAILED(Write_Value(stream, entry.BuildCategory)) ||
                FAILED(Write_Value(stream, entry.Factory)) ||
                FAILED(Write_Value(stream, entry.RequestState)) ||
                FAILED(Write_Value(stream, entry.FlashUntil)))
                return false;
        }
    }
    return true;
}

bool SidebarClass::Load_Strips(IStream* stream) {
    if (tv2port_original_save_mode > 0) return true;
    auto read = std::make_unique<StripClass[]>(COLUMNS);
    for (int column = 0; column < COLUMNS; ++column) {
        StripClass& strip = read[size_t(column)];
        int head[8] = {};
        for (int& value : head)
            if (FAILED(Read_Value(stream, value))) return false;
        int const count = head[7];
        if (count < 0 || count > MAX_ENTRIES) return SUCCEEDED(Refuse("a sidebar strip's count"));
        if (head[0] < 0 || head[0] > MAX_ENTRIES / 2 || head[1] < -MAX_ENTRIES || head[1] > MAX_ENTRIES ||
            head[2] < 0 || head[2] > 255 || head[3] < 0 || head[3] > 255 || !Is_Strip_Flag(head[4]) ||
            !Is_Strip_Flag(head[5]) || !Is_Strip_Flag(head[6]))
            return SUCCEEDED(Refuse("a sidebar strip's scroll state"));
        strip.TopRow = head[0];
        strip.RowsToScroll = head[1];
        strip.SlidePixels = head[2];
        strip.DrawnSlidePixels = head[3];
        strip.IsSlideDown = head[4] != 0;
        strip.IsSliding = head[5] != 0;
        strip.IsBuilding = head[6] != 0;
        strip.CameoCount = count;
        for (int i = 0; i < count; ++i) {
            StripEntry& entry = strip.Cameos[i];
            int kind = 0;
            if (FAILED(Read_Value(stream, entry.TypeIndex)) || FAILED(Read_Value(stream, kind)) ||
                FAILED(Read_Value(stream, entry.BuildCategory)) ||
                FAILED(Read_Value(stream, entry.Factory)) || FAILED(Read_Value(stream, entry.RequestState)) ||
                FAILED(Read_Value(stream, entry.FlashUntil)))
                return false;
            entry.Kind = RTTIType(kind);
            // The type lists are read after the map: here only what the kind alone decides, the
            // rest once they are in (Strips_Fit_Types).
            if (entry.TypeIndex < 0 || !Is_Strip_Place(entry.Kind, column))
                return SUCCEEDED(Refuse("a sidebar cameo's kind or index"));
            if (entry.BuildCategory < 0 || entry.BuildCategory > 5 || entry.RequestState < 0 ||
                entry.RequestState > 2)
                return SUCCEEDED(Refuse("a sidebar cameo's state"));
        }
    }
    // Everything read: the strips take it, the factories through the fix-ups and the estimates
    // started afresh.
    for (int column = 0; column < COLUMNS; ++column) {
        StripClass& strip = Column[column];
        StripClass const& from = read[size_t(column)];
        strip.TopRow = from.TopRow;
        strip.RowsToScroll = from.RowsToScroll;
        strip.SlidePixels = from.SlidePixels;
        strip.DrawnSlidePixels = from.DrawnSlidePixels;
        strip.IsSlideDown = from.IsSlideDown;
        strip.IsSliding = from.IsSliding;
        strip.IsBuilding = from.IsBuilding;
        strip.CameoCount = from.CameoCount;
        strip.IsToRedraw = true;
        for (int i = 0; i < MAX_ENTRIES; ++i) {
            StripEntry& entry = strip.Cameos[i];
            entry = i < from.CameoCount ? from.Cameos[i] : StripEntry();
            entry.EstimateStage = StageClass();
            entry.EstimateStage.StartFrame = Frame;
            if (entry.Factory != nullptr) Swizzler.Swizzle(reinterpret_cast<void**>(&entry.Factory));
        }
    }
    return true;
}

bool SidebarClass::Strips_Fit_Types() const {
    for (int column = 0; column < COLUMNS; ++column) {
        StripClass const& strip = Column[column];
        for (int i = 0; i < strip.CameoCount; ++i) {
            StripEntry const& entry = strip.Cameos[i];
            int const types = Strip_Kind_Count(entry.Kind);
            if (types < 0 || entry.TypeIndex < 0 || entry.TypeIndex >= types ||
                Which_Tab(entry.Kind, entry.TypeIndex) != column)
                return false;
        }
    }
    return true;
}

namespace {

// The redraw state the last load read, for the steps after it.
struct LoadedRedraw {
    bool Set;
    int IsToRedraw;
    unsigned char RedrawCounter;
    bool IsSidebarRedrawPending;
} Loaded_Redraw = {};

} // namespace

void Keep_Loaded_Redraw_State(MouseClass& map) {
    if (!Loaded_Redraw.Set) return;
    Loaded_Redraw.Set = false;
    tv2port_original_keep_read_value(&map.IsToRedraw, &Loaded_Redraw.IsToRedraw, sizeof map.IsToRedraw);
    tv2port_original_keep_read_value(&map.RedrawCounter, &Loaded_Redraw.RedrawCounter,
                                     sizeof map.RedrawCounter);
    tv2port_original_keep_read_value(&map.IsSidebarRedrawPending, &Loaded_Redraw.IsSidebarRedrawPending,
                                     sizeof map.IsSidebarRedrawPending);
}

HRESULT MouseClass::Save(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    HRESULT result = DisplayClass::Save(stream);
    if (FAILED(result)) return result;
    result = Save_Radar_Part(stream, *this);
    if (FAILED(result)) return result;
    int const theater = Scen != nullptr ? int(Scen->Theater) : int(LastTheater);
    result = Write_Value(stream, theater);
    if (FAILED(result)) return result;

    MouseSavedFields fields{};
    fields.ShakeX = ShakeX;
    fields.ShakeY = ShakeY;
    // The redraw a load's own steps ask for is written as the file had it until a frame draws.
    tv2port_original_saved_value(&IsToRedraw, &fields.IsToRedraw, sizeof fields.IsToRedraw);
    fields.MapSize = MapSize;
    fields.LocalSize = LocalSize;
    fields.MaxLevel = MaxLevel;
    fields.TotalValue = TotalValue;
    unsigned char counter = 0;
    tv2port_original_saved_value(&RedrawCounter, &counter, sizeof counter);
    fields.RedrawCounter = counter;
    fields.ZoneCell = ZoneCell;
    fields.ZoneOffset = ZoneOffset;
    fields.ProximityCheck = ProximityCheck;
    fields.ShroudCheck = ShroudCheck;
    fields.CopyCell = CopyCell;
    fields.CopyOffset = CopyOffset;
    fields.LastPlacedHouse = LastPlacedHouse;
    fields.IsFollowing = IsFollowing;
    fields.PendingHouse = PendingHouse;
    fields.FollowObject = FollowObject;
    fields.PendingObject = PendingObject;
    fields.PendingObjectType = PendingObjectType;
    fields.IsRepairMode = IsRepairMode;
    fields.IsSellMode = IsSellMode;
    fields.IsPowerMode = IsPowerMode;
    fields.IsWaypointMode = IsWaypointMode;
    fields.IsPlaceBeaconMode = IsPlaceBeaconMode;
    fields.PendingTargetIndex = PendingTargetIndex;
    fields.IsRubberBand = IsRubberBand;
    fields.IsTentative = IsTentative;
    fields.BandPressPoint = BandPressPoint;
    fields.BandLastPoint = BandLastPoint;
    bool sidebar_pending = false;
    tv2port_original_saved_value(&IsSidebarRedrawPending, &sidebar_pending, sizeof sidebar_pending);
    fields.IsSidebarRedrawPending = sidebar_pending;
    fields.IsThumbOpen = IsThumbOpen ? 1 : 0;
    fields.EdgeAccel = EdgeAccel;
    fields.CoastLatched = CoastLatched;
    fields.RightPressPoint = RightPressPoint;
    fields.RightDragMoved = RightDragMoved;
    fields.IsEdgeScroll = IsEdgeScroll;
    fields.IsMapCaptured = IsMapCaptured;
    fields.IsSmall = IsSmall;
    fields.CurrentShape = CurrentShape;
    fields.DefaultShape = DefaultShape;
    fields.ShapeFrame = ShapeFrame;
    result = Write_Value(stream, fields);
    if (FAILED(result)) return result;

    int const zone_records = CellZones != nullptr ? CellZoneCount : 0;
    result = Write_Value(stream, zone_records);
    if (SUCCEEDED(result) && zone_records > 0)
        result = Write(stream, CellZones, ULONG(sizeof(CellZoneStruct) * size_t(zone_records)));
    int const zones = ZoneCount > 0 ? ZoneCount : 0;
    if (SUCCEEDED(result)) result = Write_Value(stream, zones);
    for (int m = 0; SUCCEEDED(result) && m < MZONE_COUNT; ++m) {
        unsigned char const present = MovementZoneTables[m] != nullptr && zones > 0;
        result = Write_Value(stream, present);
        if (SUCCEEDED(result) && present)
            result = Write(stream, MovementZoneTables[m], ULONG(sizeof(unsigned short) * size_t(zones)));
    }
    int const connections = ZoneConnections.Count();
    if (SUCCEEDED(result)) result = Write_Value(stream, connections);
    for (int i = 0; SUCCEEDED(result) && i < connections; ++i) {
        ZoneConnectionClass const& connection = ZoneConnections[i];
        SavedZoneConnection const saved{connection.From, connection.To, connection.Active ? 1 : 0,
                                        connection.IsTunnel};
        result = Write_Value(stream, saved);
    }
    if (FAILED(result)) return result;

    int cells = 0;
    Reset_Iterator();
    while (CellClass* cell = Iterate())
        if (Is_Valid(cell->CellID)) ++cells;
    result = Write_Value(stream, cells);
    int written = 0;
    Reset_Iterator();
    while (SUCCEEDED(result)) {
        CellClass* cell = Iterate();
        if (cell == nullptr) break;
        if (!Is_Valid(cell->CellID)) continue;
        result = OleSaveToStream(cell, stream);
        ++written;
    }
    if (FAILED(result)) return result;
    if (written != cells) return E_FAIL;

    result = Write_List(stream, TaggedCells);
    if (SUCCEEDED(result)) result = Write_List(stream, BridgeCollapseList);
    if (SUCCEEDED(result) && !Save_Strips(stream)) result = E_FAIL;
    return result;
}

// Empties the map of what a load may have put into it: no cells, zones or lists stay half read.
void MouseClass::Empty_Loaded_Map() {
    // Only a sized map holds cells: an empty one is not walked again.
    if (MapSize.Width != 0 || MapSize.Height != 0 || Cells.Length() != MAP_CELL_TOTAL) Free_Cells();
    for (auto& table : MovementZoneTables) {
        delete[] table;
        table = nullptr;
    }
    delete[] CellZones;
    CellZones = nullptr;
    delete[] CellSubzones;
    CellSubzones = nullptr;
    CellZoneCount = 0;
    ZoneCount = 0;
    ZoneConnections.Clear();
    TaggedCells.Clear();
    BridgeCollapseList.Clear();
    MapSize = TRect<int>(0, 0, 0, 0);
    LocalSize = TRect<int>(0, 0, 0, 0);
}

HRESULT MouseClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    // A failed load frees the cells it read: the fix-ups they queued go with them.
    SwizzleLoadScope scope;
    TaggedCells.Clear();
    BridgeCollapseList.Clear();
    // The image read over the chain replaces the radar's buffers with the saved run's pointers:
    // let go of this run's first, the post-load step makes new ones.
    Clear_Radar();
    HRESULT result = DisplayClass::Load(stream);
    Drop_Loaded_Pointers();
    if (SUCCEEDED(result)) result = Load_Radar_Part(stream, *this);
    if (FAILED(result)) {
        Empty_Loaded_Map();
        return result;
    }
    result = Load_Map_Part(stream);
    if (FAILED(result)) {
        Empty_Loaded_Map();
    } else {
        // The stream carries the zones but no subzones: the game's loader builds them over the
        // loaded cells right after the map, before anything searches a path.
        Reset_All_Subzones();
    }
    return scope.Keep(result);
}

namespace {

// The loaded cells name their tiles and the map its terrain and overlays: the theater's types and
// tiles are made ready to draw them. Setting them up takes no object numbers from the game.
void Set_Up_Loaded_Theater(TheaterType theater) {
    int const unique = Scen != nullptr ? Scen->UniqueIDCounter : 0;
    TerrainTypeClass::Init(theater);
    if (theater != LastTheater) {
        IsometricTileTypeClass::Read_Control_File(theater, true);
    } else {
        IsometricTileTypeClass::Clear_Use_Counts();
    }
    IsometricTileTypeClass::Load_Tiles(Debug_Map || Debug_ForceScenario, Scen != nullptr && Scen->IsRandom);
    OverlayTypeClass::Init(theater);
    BuildingTypeClass::Init(theater);
    AnimTypeClass::Init(theater);
    SmudgeTypeClass::Init(theater);
    if (Scen != nullptr) Scen->UniqueIDCounter = unique;
    LastTheater = theater;
}

} // namespace

HRESULT MouseClass::Load_Map_Part(IStream* stream) {
    int theater = 0;
    HRESULT result = Read_Value(stream, theater);
    if (FAILED(result)) return result;
    // The scenario, loaded before the map, names the theater; until the theater's data is set up
    // again nothing counts as loaded for it.
    LastTheater = THEATER_NONE;
    MouseSavedFields fields{};
    result = Read_Value(stream, fields);
    if (FAILED(result)) return result;
    int const w = fields.MapSize.Width, h = fields.MapSize.Height;
    if (fields.MapSize.X != 0 || fields.MapSize.Y != 0 || w <= 0 || h <= 0 || w > MAP_CELL_W - 1 - h)
        return Refuse("the map's size");
    TRect<int> const& local = fields.LocalSize;
    if (local.X < 0 || local.Y < 0 || local.Width < 0 || local.Height < 0 || local.X > w || local.Y > 2 * h ||
        local.Width > w || local.Height > 2 * h)
        return Refuse("the map's visible part");
    int const flags[] = {fields.ProximityCheck,
                         fields.ShroudCheck,
                         fields.IsFollowing,
                         fields.IsRepairMode,
                         fields.IsSellMode,
                         fields.IsPowerMode,
                         fields.IsWaypointMode,
                         fields.IsPlaceBeaconMode,
                         fields.IsRubberBand,
                         fields.IsTentative,
                         fields.IsSidebarRedrawPending,
                         fields.CoastLatched,
                         fields.RightDragMoved,
                         fields.IsEdgeScroll,
                         fields.IsMapCaptured,
                         fields.IsSmall};
    for (int flag : flags)
        if (!Is_Flag(flag)) return Refuse("a flag");
    if (fields.IsThumbOpen > 1) return Refuse("the command bar's thumb");
    if (fields.CurrentShape < 0 || fields.CurrentShape >= MOUSE_COUNT || fields.DefaultShape < 0 ||
        fields.DefaultShape >= MOUSE_COUNT || fields.IsToRedraw < 0 || fields.IsToRedraw > 2 ||
        fields.RedrawCounter < 0 || fields.RedrawCounter > 255 || fields.EdgeAccel < 0 ||
        fields.EdgeAccel > 8 || fields.PendingTargetIndex < -1 || fields.PendingHouse < -1 ||
        fields.PendingHouse >= 256 || fields.LastPlacedHouse < -1 || fields.LastPlacedHouse >= 256 ||
        fields.MaxLevel < 0 || fields.MaxLevel > 255 || fields.ShapeFrame < 0)
        return Refuse("a field out of range");

    // The old map goes; the new one is sized without its zones, which the stream holds.
    Empty_Loaded_Map();
    Set_Map_Dimensions(TRect<int>(0, 0, w, h), true, 0, false);
    LocalSize = fields.LocalSize;
    int const side = w + h + 1;

    int zone_records = 0;
    result = Read_Value(stream, zone_records);
    if (FAILED(result)) return result;
    if (zone_records != side * side && zone_records != 0) return Refuse("the zone records' count");
    if (zone_records > 0) {
        CellZones = new (std::nothrow) CellZoneStruct[size_t(zone_records)];
        CellSubzones = new (std::nothrow) CellSubzoneStruct[size_t(zone_records)]();
        if (CellZones == nullptr || CellSubzones == nullptr) return E_OUTOFMEMORY;
        CellZoneCount = zone_records;
        result = Read(stream, CellZones, ULONG(sizeof(CellZoneStruct) * size_t(zone_records)));
        if (FAILED(result)) return result;
    }
    int zones = 0;
    result = Read_Value(stream, zones);
    if (FAILED(result)) return result;
    if (zones < 0 || zones > zone_records + 1) return Refuse("the zone count");
    // A record's zone numbers the zone arrays and its passability the zone types' table.
    for (int i = 0; i < zone_records; ++i) {
        CellZoneStruct const& record = CellZones[i];
        if (record.Passability >= PASSABILITY_COUNT || (record.Zone >= zones && record.Zone != 0))
            return Refuse("a zone record");
    }
    ZoneCount = zones;
    for (int m = 0; m < MZONE_COUNT; ++m) {
        unsigned char present = 0;
        result = Read_Value(stream, present);
        if (FAILED(result)) return result;
        if (present > 1 || (present == 1 && zones == 0)) return Refuse("a zone array");
        if (present == 0) continue;
        MovementZoneTables[m] = new (std::nothrow) unsigned short[size_t(zones)];
        if (MovementZoneTables[m] == nullptr) return E_OUTOFMEMORY;
        result = Read(stream, MovementZoneTables[m], ULONG(sizeof(unsigned short) * size_t(zones)));
        if (FAILED(result)) return result;
    }
    int connections = 0;
    result = Read_Value(stream, connections);
    if (FAILED(result)) return result;
    if (connections < 0) return Refuse("the zone connections' count");
    for (int i = 0; i < connections; ++i) {
        SavedZoneConnection saved{};
        result = Read_Value(stream, saved);
        if (FAILED(result)) return result;
        if (!Is_Flag(saved.Active) || !In_Radar(Cell(saved.From)) || !In_Radar(Cell(saved.To)))
            return Refuse("a zone connection");
        ZoneConnectionClass connection;
        connection.From = saved.From;
        connection.To = saved.To;
        connection.Active = saved.Active != 0;
        connection.IsTunnel = saved.IsTunnel;
        ZoneConnections.Add(connection);
    }

    // Each saved cell takes its own slot, ending the one the sizing made there.
    int cells = 0;
    result = Read_Value(stream, cells);
    if (FAILED(result)) return result;
    int valid = 0;
    Reset_Iterator();
    while (CellClass* cell = Iterate())
        if (Is_Valid(cell->CellID)) ++valid;
    if (cells < 0 || cells > valid) return Refuse("the cell count");
    // Each as the saved class's loader would make it; a cell that fails its load is freed here,
    // which the general loader leaves to the object's own release.
    for (int i = 0; i < cells; ++i) {
        CLSID clsid{};
        ULONG got = 0;
        result = tv2port::typed_read(stream, &clsid, sizeof clsid, &got);
        if (FAILED(result)) return result;
        if (got != sizeof clsid) return STG_E_READFAULT;
        if (!(clsid == CLSID_CellClass)) return Refuse("a saved cell of another class");
        auto* cell = new (std::nothrow) CellClass();
        if (cell == nullptr) return E_OUTOFMEMORY;
        result = cell->Load(stream);
        if (FAILED(result)) {
            delete cell;
            return result;
        }
    }
    // What a cell's load resets is worked out again from the loaded cells; a whole game's load
    // does it once more when the land table and the occupiers are in (Post_Load_Game).
    Reset_Iterator();
    while (CellClass* cell = Iterate()) cell->Recalc_Passability();
    std::vector<Cell> tagged, collapse;
    result = Read_List(stream, tagged);
    if (SUCCEEDED(result)) result = Read_List(stream, collapse);
    if (FAILED(result)) return result;
    if (!Load_Strips(stream)) return E_FAIL;
    for (Cell const& cell : tagged) TaggedCells.Add(cell);
    for (Cell const& cell : collapse) BridgeCollapseList.Add(cell);

    ShakeX = fields.ShakeX;
    ShakeY = fields.ShakeY;
    IsToRedraw = fields.IsToRedraw;
    MaxLevel = fields.MaxLevel;
    TotalValue = fields.TotalValue;
    RedrawCounter = static_cast<unsigned char>(fields.RedrawCounter);
    ZoneCell = fields.ZoneCell;
    ZoneOffset = fields.ZoneOffset;
    ProximityCheck = fields.ProximityCheck != 0;
    ShroudCheck = fields.ShroudCheck != 0;
    CopyCell = fields.CopyCell;
    CopyOffset = fields.CopyOffset;
    LastPlacedHouse = HousesType(fields.LastPlacedHouse);
    IsFollowing = fields.IsFollowing != 0;
    PendingHouse = HousesType(fields.PendingHouse);
    FollowObject = fields.FollowObject;
    PendingObject = fields.PendingObject;
    PendingObjectType = fields.PendingObjectType;
    Swizzler.Swizzle(reinterpret_cast<void**>(&FollowObject));
    Swizzler.Swizzle(reinterpret_cast<void**>(&PendingObject));
    Swizzler.Swizzle(reinterpret_cast<void**>(&PendingObjectType));
    // What the image cannot carry: the footprints and the last placement's pointers.
    CursorSize = nullptr;
    CopySize = nullptr;
    LastPlacedObject = nullptr;
    LastPlacedType = nullptr;
    IsRepairMode = fields.IsRepairMode != 0;
    IsSellMode = fields.IsSellMode != 0;
    IsPowerMode = fields.IsPowerMode != 0;
    IsWaypointMode = fields.IsWaypointMode != 0;
    IsPlaceBeaconMode = fields.IsPlaceBeaconMode != 0;
    PendingTargetIndex = fields.PendingTargetIndex;
    IsRubberBand = fields.IsRubberBand != 0;
    IsTentative = fields.IsTentative != 0;
    BandPressPoint = fields.BandPressPoint;
    BandLastPoint = fields.BandLastPoint;
    IsSidebarRedrawPending = fields.IsSidebarRedrawPending != 0;
    Loaded_Redraw = {true, IsToRedraw, RedrawCounter, IsSidebarRedrawPending};
    IsThumbOpen = fields.IsThumbOpen != 0;
    EdgeAccel = fields.EdgeAccel;
    CoastLatched = fields.CoastLatched != 0;
    RightPressPoint = fields.RightPressPoint;
    RightDragMoved = fields.RightDragMoved != 0;
    IsEdgeScroll = fields.IsEdgeScroll != 0;
    IsMapCaptured = fields.IsMapCaptured != 0;
    IsSmall = fields.IsSmall != 0;
    CurrentShape = fields.CurrentShape;
    DefaultShape = fields.DefaultShape;
    ShapeFrame = fields.ShapeFrame;
    DraggedWaypoint = nullptr;
    if (Scen != nullptr) {
        theater = int(Scen->Theater);
    } else if (theater < THEATER_FIRST || theater >= THEATER_COUNT) {
        return S_OK;
    }
    Set_Up_Loaded_Theater(TheaterType(theater));
    return S_OK;
}
