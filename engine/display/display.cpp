// The display layer's part of a map file: the [Map] section with the theater, the map's and the
// visible rectangles and the fill, [CellTags], and the packed cell sections.
#include "display/display.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/bkmous.h"
#include "display/tactical.h"
#include "display/viewhooks.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "frontend/shell.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "houses/house.h"
#include "objects/tracker.h"
#include "originalsave.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"

// One list per layer, shared by the whole program. An object's LastLayer names the list it was put
// in, and Submit and Remove keep the two in step. Load replaces the contents of all the lists
// together.
LayerClass DisplayClass::Layer[LAYER_COUNT];
DisplayClass::TacticalClass DisplayClass::TacButton;
ShapeSet const* DisplayClass::PlacementShapes = nullptr;
// A window waiting to be brought to the front. Reposition_Sidebar does so once and then sets this
// back to null, so that its later calls return at once.
HWND DisplayClass::UnusedWindow = nullptr;
// The tooltip over the view names the cell under the mouse.
bool CursorCheat = false;
ShapeSet const* DisplayClass::ShadowShapes = nullptr;

namespace {

char const MAP_SECTION[] = "Map";
char const TAGS_SECTION[] = "CellTags";
// More objects than a game can hold in one layer.
int const MAX_LAYER_ENTRIES = 1 << 20;

} // namespace

bool DisplayClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    TRect<int> size;
    // The size is wanted before anything else, as the cells are laid out from it. A false return
    // here comes before Init_Cells, so no cell has been reset yet.
    if (!Get_Map_Size(ini, Scen != nullptr && Scen->FileName[0] != 0 ? Scen->FileName : nullptr, size))
        return false;
    Init_Cells();
    Set_Map_Dimensions(size, true, 0, true);

    int const level = ini.Get_Int(MAP_SECTION, "Level", 0);
    char fill[32];
    ini.Get_String(MAP_SECTION, "Fill", "Clear", fill, sizeof fill);
    // Case does not matter, and a fill other than Water is treated as clear ground, a missing key
    // included.
    bool const water = strcasecmp(fill, "Water") == 0;

    char theater_name[32];
    ini.Get_String(MAP_SECTION, "Theater", "", theater_name, sizeof theater_name);
    TheaterType theater = Theater_From_Name(theater_name);
    // A name that gives no theater in range falls back to the first one, since the index goes to
    // every type's Init below and into the scenario.
    if (theater < THEATER_FIRST || theater >= THEATER_COUNT) theater = THEATER_FIRST;
    if (Scen != nullptr) Scen->Theater = theater;
    Init(theater);
    Session.Update_Progress(63);

    // The counter is remembered before the types are set up and later put at this value plus
    // 10000. The IDs given out after that are then the same whether the control file was read or
    // skipped: from 250 the count goes on at 10250, whatever the calls between did to it.
    int const unique = Scen != nullptr ? Scen->UniqueIDCounter : 0;
    TerrainTypeClass::Init(theater);
    // Reading the control file is left out when the theater is the one the last load used. The
    // tile types then stay as they are and just their use counts start over.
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
            // Each water cell draws one of four neighbouring tiles, WaterSet + 0 to WaterSet + 3,
            // from the scenario's own generator.
            if (Scen != nullptr) tile += Scen->RandomNumber(0, 3);
#endif
        }
#if TV2_EDITION_QM
        else if (Scen != nullptr) {
            // The range 0 to 0 leaves the clear tile as it is, yet the call still goes to the
            // scenario's generator once for each cell, as it does for water.
            tile += Scen->RandomNumber(0, 0);
        }
#endif
        cell->IsoTileTypeIndex = tile;
        cell->SubTileIndex = 0;
        // The level is added to what the cell already holds rather than stored over it, and the
        // sum is narrowed to a signed byte.
        cell->Level = static_cast<signed char>(cell->Level + level);
    }

    Session.Update_Progress(65);
    if (Scen != nullptr) {
        Scen->Read_Waypoints(ini);
        // A map without a home waypoint gets one with X and Y both at half the sum of the map's
        // width and height, so a map of 100 by 80 gets cell 90,90. It is set before HomeCell is
        // looked up below.
        if (!Scen->Is_Valid_Waypoint(ScenarioClass::HOME_WAYPOINT)) {
            short const c = short((MapSize.Width + MapSize.Height) / 2);
            Scen->Set_Waypoint(ScenarioClass::HOME_WAYPOINT, Cell(c, c));
        }
        // HomeCell holds the number of a waypoint and not a cell, hence the range check before the
        // lookup. A number out of range leaves the view and the bookmarks alone.
        int const start = Scen->HomeCell;
        if (start >= 0 && start < ScenarioClass::WAYPOINT_COUNT) {
            Cell const cell = Scen->Get_Waypoint_Cell(start);
            // All the view bookmarks start at the home cell. The view itself takes the middle of
            // that cell: a cell is 256 units wide, so cell 90 gives 90 * 256 + 128 = 23168.
            for (Cell& view : Scen->ViewCells) view = cell;
            if (TacticalMap != nullptr)
                TacticalMap->Set_Tactical_Position(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0));
        }
    }

    Read_Cell_Tags(ini);

    Session.Update_Progress(67);
    Read_Map_Ground(*this, ini);
    Session.Update_Progress(68);
    IsometricTileTypeClass::Load_Tiles(Debug_Map || Debug_ForceScenario, Scen != nullptr && Scen->IsRandom);
    Session.Update_Progress(69);

    // Without a LocalSize key the visible rectangle is the whole map.
    Set_Local_Dimensions(ini.Get_Rect(MAP_SECTION, "LocalSize", MapSize));
    Get_Max_Level();
    // The next load compares its theater with this one to decide whether the control file has to
    // be read again.
    LastTheater = theater;
    return true;
}

void DisplayClass::Write_INI(HXINIClass& ini) {
    // The section is emptied first so that old keys do not linger. Level and Fill, which Read_INI
    // accepts, are not written back here: the cells' own tiles and levels already include them.
    ini.Clear(MAP_SECTION);
    TheaterType const theater = Scen != nullptr ? Scen->Theater : THEATER_FIRST;
    ini.Put_String(MAP_SECTION, "Theater", Name_From_Theater(theater));
    ini.Put_Rect(MAP_SECTION, "Size", MapSize);
    ini.Put_Rect(MAP_SECTION, "LocalSize", LocalSize);
    if (Scen != nullptr) Scen->Write_Waypoints(ini);
    Write_Cell_Tags(ini);
    Write_Map_Ground(*this, ini);
}

// Each entry's key is a cell number and its value the name of a tag type. Entries with no value,
// an unknown type or a cell off the map are passed over, and the rest of the section is still
// read.
void DisplayClass::Read_Cell_Tags(HXINIClass& ini) {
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
            // One message is enough for a section full of bad cells, so the later ones are skipped
            // silently.
            said = true;
            continue;
        }
        TagTypeClass* const type = TagTypeClass::From_Name(name);
        // The first entry for a cell wins. The test comes before Find_Or_Make, so a second entry
        // for the same cell does not bring a tag into being.
        if (type == nullptr || here.Tag != nullptr) continue;
        TagClass* const tag = TagClass::Find_Or_Make(type);
        tag->Set_Position(cell);
        here.Attach_Tag(tag);
    }
}

void DisplayClass::Write_Cell_Tags(HXINIClass& ini) {
    ini.Clear(TAGS_SECTION);
    // Only tags of a type are written, under the cell's number in the current format.
    for (int y = 0; y < 512; y++) {
        for (int x = 0; x < 512; x++) {
            Cell const cell{short(x), short(y)};
            if (!Is_Valid(cell)) continue;
            TagClass const* const tag = (*this)[cell].Tag;
            if (tag == nullptr || tag->Class == nullptr) continue;
            char key[16];
            // The row counts in thousands: the cell at X 12, Y 45 is written as 45012. X stays
            // below 512, so the two parts cannot run into each other, and the longest key, 511511,
            // fits the buffer easily.
            std::snprintf(key, sizeof key, "%d", y * 1000 + x);
            ini.Put_String(TAGS_SECTION, key, tag->Class->IDName);
        }
    }
}

// ---- The veils ----
// A lifted cell keeps the edge frames its neighbours give it; every change of a cell's veil
// recomputes the frames of the cells that can show it in the same call, so that what is drawn
// never lags a frame behind what is known.

namespace {

// Each veil has two bits. Lifted means that the cell has been uncovered, perhaps with a veiled
// edge still drawn on it; clear means that no edge is left. The shroud keeps its pair in VisFlags
// and the fog in Flags, which is why the helpers below take the veil as a bool.
unsigned const SHROUD_LIFTED = CellClass::VIS_MAPPED;
unsigned const SHROUD_CLEAR = CellClass::VIS_FULLY_MAPPED;
unsigned const FOG_LIFTED = CellClass::FLAG_SEEN;
unsigned const FOG_CLEAR = CellClass::FLAG_FULLY_SEEN;
// The edge frames share one signed byte: -2 is a cell wholly under the fog, -1 a cell with no
// edge, and 0 or more the number of an edge frame.
signed char const FULLY_FOGGED = -2;

bool Is_Lifted(CellClass const& cell, bool fog) {
    return fog ? (cell.Flags & FOG_LIFTED) != 0 : (cell.VisFlags & SHROUD_LIFTED) != 0;
}

bool Is_Clear(CellClass const& cell, bool fog) {
    return fog ? (cell.Flags & FOG_CLEAR) != 0 : (cell.VisFlags & SHROUD_CLEAR) != 0;
}

void Set_Clear(CellClass& cell, bool fog) {
    if (fog) {
        cell.Flags |= FOG_CLEAR;
    } else {
        cell.VisFlags |= SHROUD_CLEAR;
    }
}

signed char& Edge_Of(CellClass& cell, bool fog) {
    return fog ? cell.FogFrame : cell.ShroudFrame;
}

// Asks the view to draw the cell again. Without a view there is nothing to refresh, and the veil's
// state is kept all the same.
void Flag(CellClass const& cell) {
    if (TacticalMap != nullptr) TacticalMap->Flag_Cell(cell.CellID);
}

// Stores the veil's new edge frame; no edge at all clears the cell of that veil. True when the
// frame changed.
bool Refresh_Edge(CellClass& cell, bool fog) {
    int const frame = Tactical::Cell_Shadow(cell.CellID, fog);
    signed char& stored = Edge_Of(cell, fog);
    bool const changed = stored != frame;
    if (changed) stored = static_cast<signed char>(frame);
    // The clear bit is set even when the frame was already -1, because Shroud_Cell takes the bit
    // away and leaves the stored frame alone. This function does not remove the bit; that is the
    // work of Shroud_Cell and Fog_Cell.
    if (frame == -1) Set_Clear(cell, fog);
    return changed;
}

// The neighbours of a cell whose veil just lifted: an edge neighbour that loses its last edge is
// clear, which changes what its own neighbours show.
void Refresh_Neighbours(DisplayClass& map, Cell const& at, bool fog) {
    for (int facing = FACING_N; facing < FACING_COUNT; facing++) {
        CellClass& near = map[Adjacent_Cell(at, FacingType(facing))];
        // Just the neighbours between the two states matter here. One still veiled keeps its
        // cover, and one already clear has no edge to lose.
        if (&near == &MapClass::Invalid_Cell() || !Is_Lifted(near, fog) || Is_Clear(near, fog)) continue;
        int const frame = Tactical::Cell_Shadow(near.CellID, fog);
        if (frame == -1) {
            Edge_Of(near, fog) = -1;
            Set_Clear(near, fog);
            Flag(near);
            // The second ring ends the spread: its cells get new frames but no clear bit, and
            // their own neighbours are not visited. One call therefore looks at no more than 8
            // neighbours with 8 cells around each.
            for (int around = FACING_N; around < FACING_COUNT; around++) {
                CellClass& far = map[Adjacent_Cell(near.CellID, FacingType(around))];
                if (&far == &MapClass::Invalid_Cell()) continue;
                int const far_frame = Tactical::Cell_Shadow(far.CellID, fog);
                if (Edge_Of(far, fog) == far_frame) continue;
                Edge_Of(far, fog) = static_cast<signed char>(far_frame);
                Flag(far);
            }
        } else if (Edge_Of(near, fog) != frame) {
            Edge_Of(near, fog) = static_cast<signed char>(frame);
            Flag(near);
        }
    }
}

// True when the fog-lifted bit was newly set.
bool Lift_Fog_Bit(CellClass& cell) {
    // The old state has to be read before the bit is set, since the callers use the answer to tell
    // a first sighting from a repeated one.
    bool const was = (cell.Flags & FOG_LIFTED) != 0;
    cell.Flags |= FOG_LIFTED;
    // This is how a cell escapes Encroach_Fog, which marks the cells at the fog's edge, lets the
    // objects look, and then fogs those still marked. A cell seen in between loses its mark here.
    cell.Flags &= ~CellClass::FLAG_FOG_CANDIDATE;
    return !was;
}

// The closing step of the lifting methods. Nearby objects are revealed when the cell is newly
// lifted or its edge moved. The cell's own unfogging needs more: the fog bit must be newly set and
// the scenario must play with fog of war.
void Finish_Lift(DisplayClass& map, CellClass& cell, HouseClass* house, bool newly, bool changed,
                 bool fog_newly) {
    if (newly || changed) map.Reveal_Nearby_Technos(&cell, house, newly);
    if (fog_newly && Scen != nullptr && Scen->Special.IsFogOfWar) cell.Unfog_Cell();
}

bool Is_Player_Controlled(TechnoClass const* techno) {
    HouseClass const* house = techno->Owner_HouseClass();
    return house != nullptr && house->Is_Player_Control();
}

// A building of an ally whose sight the rules share with the player.
bool Is_Shared_Ally_Building(TechnoClass const* techno) {
    if (techno->What_Am_I() != RTTI_BUILDING || Rule == nullptr || !Rule->AllyReveal || PlayerPtr == nullptr)
        return false;
    HouseClass const* house = techno->Owner_HouseClass();
    return house != nullptr && house->Is_Ally(PlayerPtr);
}

// The expansion's sight also takes a range, 0 for the type's own.
void Renew_Sight(TechnoClass* techno, bool permanent, bool to_all, HouseClass* house) {
#if TV2_EDITION_QM
    techno->UpdateSight(false, permanent, to_all, house, 0);
#else
    techno->UpdateSight(false, permanent, to_all, house);
#endif
}

bool Is_Gap_Generator(TechnoClass const* techno) {
    TechnoTypeClass const* type = techno->Techno_Type_Class();
    return type != nullptr && type->GapGenerator;
}

} // namespace

// Lifts both veils from one cell and answers whether anything changed. Both lifted bits are set
// before either edge frame is worked out, and the cell's own frames are stored before its
// neighbours are refreshed, so each step builds on the new state.
bool DisplayClass::Map_Cell(Cell const& at, HouseClass* house) {
    CellClass& cell = (*this)[at];
    if (&cell == &MapClass::Invalid_Cell()) return false;
    bool const was_mapped = (cell.VisFlags & SHROUD_LIFTED) != 0;
    bool const fog_newly = Lift_Fog_Bit(cell);
    cell.VisFlags |= SHROUD_LIFTED;
    bool const newly = !was_mapped || fog_newly;
    bool const shroud_changed = Refresh_Edge(cell, false);
    bool const fog_changed = Refresh_Edge(cell, true);
    bool const changed = shroud_changed || fog_changed;
    if (newly || changed) Flag(cell);
    Refresh_Neighbours(*this, at, false);
    Refresh_Neighbours(*this, at, true);
    Finish_Lift(*this, cell, house, newly, changed, fog_newly);
    return newly || changed;
}

// The fog half of Map_Cell. The shroud's bits and frame are left alone, so a cell still under the
// shroud stays covered by it.
bool DisplayClass::Fog_Map_Cell(Cell const& at, HouseClass* house) {
    CellClass& cell = (*this)[at];
    if (&cell == &MapClass::Invalid_Cell()) return false;
    bool const newly = Lift_Fog_Bit(cell);
    bool const changed = Refresh_Edge(cell, true);
    if (newly || changed) Flag(cell);
    Refresh_Neighbours(*this, at, true);
    Finish_Lift(*this, cell, house, newly, changed, newly);
    return newly || changed;
}

// The shroud half of Map_Cell. It passes false for the fog at the end, as the fog bit was not
// touched and the cell must not be unfogged on its account.
bool DisplayClass::Shadow_Map_Cell(Cell const& at, HouseClass* house) {
    CellClass& cell = (*this)[at];
    if (&cell == &MapClass::Invalid_Cell()) return false;
    bool const newly = (cell.VisFlags & SHROUD_LIFTED) == 0;
    cell.VisFlags |= SHROUD_LIFTED;
    bool const changed = Refresh_Edge(cell, false);
    if (newly || changed) Flag(cell);
    Refresh_Neighbours(*this, at, false);
    Finish_Lift(*this, cell, house, newly, changed, false);
    return newly || changed;
}

// The counted reveal of sight ranges: the neighbours wait for the sweep that follows.
bool DisplayClass::RevealFogShroud(Cell const& at, HouseClass* house, bool increase) {
    CellClass& cell = (*this)[at];
    if (&cell == &MapClass::Invalid_Cell()) return false;
    bool const was_mapped = (cell.VisFlags & SHROUD_LIFTED) != 0;
    bool const fog_newly = Lift_Fog_Bit(cell);
    // The shroud here goes by a counter, and the cell itself decides from it whether the shroud
    // lifts. The fog bit is set outright in both cases, even when the count goes down.
    if (increase) {
        cell.IncreaseShroudCounter();
    } else {
        cell.ReduceShroudCounter();
    }
    // The mapped bit is compared with its state before the count changed, because neither counter
    // call is sure to set it. A cell that stays shrouded can still count as new through the fog
    // bit.
    bool const newly = (!was_mapped && (cell.VisFlags & SHROUD_LIFTED) != 0) || fog_newly;
    bool const shroud_changed = Refresh_Edge(cell, false);
    bool const fog_changed = Refresh_Edge(cell, true);
    bool const changed = shroud_changed || fog_changed;
    if (newly || changed) Flag(cell);
    Finish_Lift(*this, cell, house, newly, changed, fog_newly);
    return newly || changed;
}

void DisplayClass::Shroud_Cell(Cell const& at) {
    if (!In_Radar(at)) return;
    CellClass& cell = (*this)[at];
    // A cell already shrouded is left alone, which also spares its neighbours' clear bits.
    if ((cell.VisFlags & SHROUD_LIFTED) == 0) return;
    cell.VisFlags &= ~(SHROUD_LIFTED | SHROUD_CLEAR);
    Flag(cell);
    for (int facing = FACING_N; facing < FACING_COUNT; facing++) {
        CellClass& near = (*this)[Adjacent_Cell(at, FacingType(facing))];
        if (&near == &MapClass::Invalid_Cell()) continue;
        // The neighbours now border on the shroud, so they cannot count as clear any more. They
        // stay lifted, which makes them the edge cells that the next Encroach_Shadow would take.
        near.VisFlags &= ~SHROUD_CLEAR;
        Flag(near);
    }
}

// Fogging one cell can leave a neighbour veiled with nothing lifted around it; those are fogged
// in turn. The walk keeps its own stack, as a fogged region can be as large as the map.
void DisplayClass::Fog_Cell(Cell const& start) {
    if (!In_Radar(start)) return;
    // One level of the walk, as a recursive call would hold it: the cell, whether it was lifted
    // when entered, and the next direction to try.
    struct Step {
        Cell At;
        bool WasLifted;
        int Facing;
    };
    std::vector<Step> stack;
    auto enter = [&](Cell const& at) {
        CellClass& cell = (*this)[at];
        bool const was = (cell.Flags & FOG_LIFTED) != 0;
        cell.Flags &= ~(FOG_LIFTED | FOG_CLEAR);
        // Besides being the frame to draw, this value marks the cell as visited: the walk skips
        // neighbours that already have it, and so it comes to an end.
        cell.FogFrame = FULLY_FOGGED;
        // Under the shroud the change of fog cannot be seen, so the redraw is saved.
        if ((cell.VisFlags & SHROUD_LIFTED) != 0) Flag(cell);
        stack.push_back(Step{at, was, FACING_N});
    };
    enter(start);
    while (!stack.empty()) {
        // The reference holds until the next push, as growing the vector can move its steps. The
        // facing is therefore advanced before enter(next) is called, and the step is not used
        // after that call in the same round.
        Step& step = stack.back();
        if (step.Facing >= FACING_COUNT) {
            // A cell that was lifted on entry gets its own fogging after all eight neighbours have
            // been dealt with. One that was veiled already has no sight to lose and is left out.
            if (step.WasLifted) (*this)[step.At].Fog_Cell();
            stack.pop_back();
            continue;
        }
        Cell const next = Adjacent_Cell(step.At, FacingType(step.Facing++));
        if (!In_Radar(next)) continue;
        CellClass& near = (*this)[next];
        int const frame = Tactical::Cell_Shadow(next, true);
        if (near.FogFrame == FULLY_FOGGED) continue;
        // The neighbour has nothing lifted around it any more, so it is entered in turn and its
        // own neighbours follow before the walk comes back to this cell.
        if (frame == -2) {
            enter(next);
        } else if (frame >= 0 && (near.FogFrame != frame || (near.Flags & FOG_CLEAR) != 0)) {
            // The neighbour still shows part of itself, so it becomes an edge cell: lifted but not
            // clear. A frame of -1 reaches neither branch and leaves the neighbour as it is.
            near.FogFrame = static_cast<signed char>(frame);
            near.Flags |= FOG_LIFTED;
            near.Flags &= ~FOG_CLEAR;
            Flag(near);
        }
    }
}

// Draws the shroud in by one ring and lets the objects look again. The cells at the edge are
// marked in a first pass and covered in a second. In a single pass, covering cell 10 would take
// the clear bit from cell 11, which would then pass for an edge cell and be covered too, and the
// shroud would run on across the map.
void DisplayClass::Encroach_Shadow() {
    for (int y = 0; y < 512; y++) {
        for (int x = 0; x < 512; x++) {
            Cell const at{short(x), short(y)};
            if (!In_Radar(at)) continue;
            CellClass& cell = (*this)[at];
            if ((cell.VisFlags & SHROUD_LIFTED) != 0 && (cell.VisFlags & SHROUD_CLEAR) == 0)
                cell.Flags |= CellClass::FLAG_SHROUD_PENDING;
        }
    }
    for (int y = 0; y < 512; y++) {
        for (int x = 0; x < 512; x++) {
            Cell const at{short(x), short(y)};
            if (!In_Radar(at)) continue;
            CellClass& cell = (*this)[at];
            if ((cell.Flags & CellClass::FLAG_SHROUD_PENDING) == 0) continue;
            cell.Flags &= ~CellClass::FLAG_SHROUD_PENDING;
            Shroud_Cell(at);
        }
    }
    // With the ring covered, the objects' own look opens again what they can still see.
    All_To_Look(false, false);
    Flag_To_Redraw(1);
}

// Draws the fog in over the edge cells that nobody sees. Unlike Encroach_Shadow it lets the
// objects look before it covers anything: Lift_Fog_Bit takes the mark off each cell they see, and
// the cells still marked afterwards are fogged.
void DisplayClass::Encroach_Fog() {
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        if ((cell->Flags & FOG_LIFTED) != 0 && (cell->Flags & FOG_CLEAR) == 0)
            cell->Flags |= CellClass::FLAG_FOG_CANDIDATE;
    }
    All_To_Look(false, true);
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        if ((cell->Flags & CellClass::FLAG_FOG_CANDIDATE) == 0) continue;
        // The mark goes before the cell is fogged, so none is left over for the next call to act
        // on.
        cell->Flags &= ~CellClass::FLAG_FOG_CANDIDATE;
        Fog_Cell(cell->CellID);
    }
}

// Has the objects of the ground layer look again: the player's own once they are discovered, and
// allied buildings when the rules share their sight. The test of the kind must come before the
// cast, as the layer also holds objects that are not technos.
void DisplayClass::All_To_Look(bool skip_buildings, bool fog) {
    LayerClass& ground = Layer[LAYER_GROUND];
    for (int index = 0; index < ground.Count(); index++) {
        ObjectClass* object = ground[index];
        if (object == nullptr || !object->Is_Techno_Kind()) continue;
        TechnoClass* techno = static_cast<TechnoClass*>(object);
        bool const building = techno->What_Am_I() == RTTI_BUILDING;
        if (skip_buildings && building) continue;
        if (!Is_Player_Controlled(techno)) {
            if (Is_Shared_Ally_Building(techno)) techno->Look(fog, false);
        } else if (techno->IsDiscoveredByPlayer) {
            techno->Look(false, fog);
        }
    }
}

// Goes through every techno that is not in limbo and not just the ground layer, so aircraft are
// included. Sight is renewed for the player's discovered objects, for shared allied buildings, and
// for buildings whose type reveals them to all.
void DisplayClass::Reveal_Technos(bool skip_buildings, bool fog) {
    for (int index = 0; index < Technos.Count(); index++) {
        TechnoClass* techno = Technos[index];
        if (techno == nullptr || techno->IsInLimbo) continue;
        if (skip_buildings && techno->What_Am_I() == RTTI_BUILDING) continue;
        Coord const where = techno->Center_Coord();
        if (Is_Player_Controlled(techno)) {
            if (techno->IsDiscoveredByPlayer) {
                Renew_Sight(techno, false, false, nullptr);
                // The range is read after the sight has been renewed, and the second reveal
                // reaches three beyond it: a last range of 7 gives 10.
                RevealArea3(&where, 0, techno->LastSightRange + 3, false);
            }
        } else if (Is_Shared_Ally_Building(techno)) {
            Renew_Sight(techno, fog, false, nullptr);
            RevealArea3(&where, 0, techno->LastSightRange + 3, false);
        } else if (techno->What_Am_I() == RTTI_BUILDING && techno->Techno_Type_Class() != nullptr &&
                   techno->Techno_Type_Class()->RevealToAll) {
            Renew_Sight(techno, false, true, PlayerPtr);
            RevealArea3(&where, 0, techno->LastSightRange + 3, false);
        }
        // The gap comes after the object's own sight, whoever owns it, so that the reveal above
        // does not come on top of a gap just made.
        if (Is_Gap_Generator(techno)) techno->CreateGap();
    }
}

// Takes away the sight that Reveal_Technos gives to the player's discovered objects and to shared
// allied buildings, with the same tests for limbo and for buildings.
void DisplayClass::Update_Technos_Visibility(bool skip_buildings, bool fog) {
    for (int index = 0; index < Technos.Count(); index++) {
        TechnoClass* techno = Technos[index];
        if (techno == nullptr || techno->IsInLimbo) continue;
        if (skip_buildings && techno->What_Am_I() == RTTI_BUILDING) continue;
        if (Is_Player_Controlled(techno)) {
            if (!techno->IsDiscoveredByPlayer) continue;
            techno->RemoveSight(false, false, false, nullptr);
        } else if (Is_Shared_Ally_Building(techno)) {
            techno->RemoveSight(false, fog, false, nullptr);
            continue;
        }
        if (Is_Gap_Generator(techno)) techno->DestroyGap();
    }
}

// Lets just those objects look whose sight can touch the sphere around the point, which spares a
// look by everyone for a change in one place.
void DisplayClass::Constrained_Look(Coord const& coord, int radius) {
    LayerClass& ground = Layer[LAYER_GROUND];
    for (int index = 0; index < ground.Count(); index++) {
        ObjectClass* object = ground[index];
        if (object == nullptr || !object->Is_Techno_Kind()) continue;
        TechnoClass* techno = static_cast<TechnoClass*>(object);
        bool const own = Is_Player_Controlled(techno) && techno->IsDiscoveredByPlayer;
        if (!own && !Is_Shared_Ally_Building(techno)) continue;
        TechnoTypeClass const* type = techno->Techno_Type_Class();
        if (type == nullptr) continue;
        Coord const centre = techno->Center_Coord();
        // The differences are taken as doubles because their squares do not fit an int: a map of
        // 512 cells is 131072 units across, and the square of that is over 17 thousand million.
        double const dx = double(centre.X) - coord.X, dy = double(centre.Y) - coord.Y,
                     dz = double(centre.Z) - coord.Z;
        long long const distance = (long long)std::sqrt(dx * dx + dy * dy + dz * dz);
        // The radius is in coordinate units while Sight counts cells of 256. With a radius of 1024
        // and a sight of 5 the limit is 1024 + 1280 = 2304, and an object at exactly that distance
        // still looks.
        if ((long long)radius + (long long)type->Sight * 256 >= distance) techno->Look(false, false);
    }
}

void DisplayClass::Update_Cell_Colors() {
    Reset_Iterator();
    while (CellClass* cell = Iterate()) cell->Recalc_Light();
}

// Rebuilds the tile types' drawers first and then has every cell set up its own again, followed by
// a redraw of the view.
void DisplayClass::Reinit_Cell_Drawers() {
    IsometricTileTypeClass::Init_Drawers();
    // The shared off-map cell must not keep a drawer from before the rebuild.
    MapClass::Invalid_Cell().Drawer = nullptr;
    Reset_Iterator();
    while (CellClass* cell = Iterate()) cell->Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
    Flag_To_Redraw(1);
}

// ---- The map's snapshot ----
// Little-endian 32-bit words and bytes, in the order the records list them; the reader checks
// every count against the length it is given before it changes anything.

namespace {

// The size of one cell in the snapshot: four words of 4 bytes and five single bytes, 16 + 5 = 21.
// Stash_Map_State writes these fields and Restore_Map_State reads them, so a change in either must
// be made in all three places.
int const CELL_RECORD_SIZE = 21;

// Writes into a buffer of fixed length. Once a byte does not fit, Bad is set and stays set, so the
// caller can write everything and test once at the end.
struct Writer {
    unsigned char* At;
    int Left;
    bool Bad = false;
    void Byte(int value) {
        if (Left < 1) {
            Bad = true;
            return;
        }
        *At++ = static_cast<unsigned char>(value);
        --Left;
    }
    void Word(int value) {
        unsigned const bits = static_cast<unsigned>(value);
        // The lowest byte goes first, whatever the machine's own order: 45012, or 0xAFD4, becomes
        // D4 AF 00 00. The shifts work on the unsigned value, so negative numbers keep their bits
        // as well.
        for (int shift = 0; shift < 32; shift += 8) Byte(int((bits >> shift) & 0xFF));
    }
};

// The counterpart of Writer. Reading past the end gives zeros and sets Bad for good, so several
// values can be read in a row before Bad is tested; until then they must not be trusted.
struct Reader {
    unsigned char const* At;
    int Left;
    bool Bad = false;
    int Byte() {
        if (Left < 1) {
            Bad = true;
            return 0;
        }
        --Left;
        return *At++;
    }
    int Word() {
        unsigned bits = 0;
        for (int shift = 0; shift < 32; shift += 8) bits |= unsigned(Byte()) << shift;
        return static_cast<int>(bits);
    }
};

void Put_Rect(Writer& out, TRect<int> const& rect) {
    out.Word(rect.X);
    out.Word(rect.Y);
    out.Word(rect.Width);
    out.Word(rect.Height);
}

TRect<int> Get_Rect(Reader& in) {
    TRect<int> rect;
    rect.X = in.Word();
    rect.Y = in.Word();
    rect.Width = in.Word();
    rect.Height = in.Word();
    return rect;
}

} // namespace

// Answers the number of bytes used, or 0 when the snapshot does not fit, in which case the buffer
// may hold the first part of it. The space needed is 44 bytes, 8 for each waypoint and 21 for each
// cell: 2 waypoints and 1000 cells take 21060.
int DisplayClass::Stash_Map_State(void* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    Writer out{static_cast<unsigned char*>(buffer), size};
    out.Word(Scen != nullptr ? int(Scen->Theater) : int(THEATER_FIRST));
    Put_Rect(out, MapSize);
    Put_Rect(out, LocalSize);
    int waypoints = 0;
    if (Scen != nullptr) {
        for (int index = 0; index < ScenarioClass::WAYPOINT_COUNT; index++)
            if (Scen->Is_Valid_Waypoint(index)) ++waypoints;
    }
    out.Word(waypoints);
    // The count is zero when there is no scenario, so testing it here also keeps the null scenario
    // from being used in the loop.
    for (int index = 0; waypoints > 0 && index < ScenarioClass::WAYPOINT_COUNT; index++) {
        if (!Scen->Is_Valid_Waypoint(index)) continue;
        Cell const cell = Scen->Get_Waypoint_Cell(index);
        out.Word(index);
        out.Word(cell.Y * 1000 + cell.X);
    }
    // The count stands before the records, so the cells are walked once to count them and a second
    // time to write them.
    int cells = 0;
    Reset_Iterator();
    while (Iterate() != nullptr) ++cells;
    out.Word(cells);
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        // The number packs the cell as Write_Cell_Tags does. The reader passes over it and relies
        // on the walk's order to match records to cells.
        out.Word(cell->CellID.Y * 1000 + cell->CellID.X);
        out.Word(cell->IsoTileTypeIndex);
        out.Byte(cell->SubTileIndex);
        out.Byte(cell->Level);
        out.Byte(cell->IceGrowth);
        out.Word(cell->OverlayTypeIndex);
        out.Byte(cell->OverlayData);
        out.Byte(cell->SmudgeData);
        out.Word(0);
    }
    return out.Bad ? 0 : size - out.Left;
}

// Puts back what Stash_Map_State wrote. All the checks come before the first change, so a false
// answer leaves the scenario and the cells as they were.
bool DisplayClass::Restore_Map_State(void const* buffer, int length) {
    if (buffer == nullptr || length <= 0) return false;
    Reader in{static_cast<unsigned char const*>(buffer), length};
    int const theater = in.Word();
    TRect<int> const size = Get_Rect(in);
    TRect<int> const local = Get_Rect(in);
    int const waypoints = in.Word();
    // A waypoint takes two words, so the bytes left divided by 8 limit how many there can be.
    // Dividing what is left, rather than multiplying the count, keeps a huge count from
    // overflowing.
    if (in.Bad || theater < THEATER_FIRST || theater >= THEATER_COUNT || waypoints < 0 ||
        waypoints > ScenarioClass::WAYPOINT_COUNT || waypoints > in.Left / 8)
        return false;
    // The waypoints are checked before any is set.
    Reader const waypoint_start = in;
    for (int index = 0; index < waypoints; index++) {
        int const number = in.Word();
        int const packed = in.Word();
        // Both halves must lie within the 512 by 512 grid. 45012 splits into X 12 and Y 45 and
        // passes; 45600 has an X of 600 and is refused.
        if (number < 0 || number >= ScenarioClass::WAYPOINT_COUNT || packed < 0 || packed % 1000 >= 512 ||
            packed / 1000 >= 512)
            return false;
    }
    int const cells = in.Word();
    int counted = 0;
    Reset_Iterator();
    while (Iterate() != nullptr) ++counted;
    // The records carry no usable match to the cells but their order, so their count must equal
    // the number of cells this map has. The bytes left must also hold all of them, which rules out
    // running dry halfway through the cells.
    if (in.Bad || cells != counted || cells > in.Left / CELL_RECORD_SIZE) return false;
    // Maps of different shape can have the same number of cells, so the rectangles are compared
    // too.
    if (size != MapSize || local != LocalSize) {
        std::fprintf(stderr, "map: a stashed state of another map size is not restored\n");
        return false;
    }

    if (Scen != nullptr) {
        Scen->Theater = TheaterType(theater);
        // All the waypoints are cleared first, so one that was set after the snapshot was taken
        // does not stay behind.
        for (int index = 0; index < ScenarioClass::WAYPOINT_COUNT; index++) Scen->Clear_Waypoint(index);
        // The copied reader still stands at the first waypoint, so the numbers set now are the
        // ones checked above. The main reader has moved past them to the cells, which are restored
        // even without a scenario.
        Reader again = waypoint_start;
        for (int index = 0; index < waypoints; index++) {
            int const number = again.Word();
            int const packed = again.Word();
            Scen->Set_Waypoint(number, Cell(short(packed % 1000), short(packed / 1000)));
        }
    }
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        in.Word();
        cell->IsoTileTypeIndex = in.Word();
        cell->SubTileIndex = static_cast<unsigned char>(in.Byte());
        // Levels can be negative: the byte 0xFF that was written for -1 becomes -1 again through
        // the signed cast.
        cell->Level = static_cast<signed char>(in.Byte());
        cell->IceGrowth = static_cast<unsigned char>(in.Byte());
        cell->OverlayTypeIndex = in.Word();
        cell->OverlayData = static_cast<unsigned char>(in.Byte());
        cell->SmudgeData = static_cast<unsigned char>(in.Byte());
        in.Word();
    }
    return true;
}

// ---- The drawing layers ----

void DisplayClass::Submit(ObjectClass const* object) {
    if (object == nullptr) return;
    ObjectClass* const entry = const_cast<ObjectClass*>(object);
    // The object leaves its old layer before the new one is asked for, so it is not listed in two
    // layers. This also resets LastLayer, so an object whose layer is out of range, or which the
    // list does not take, ends up recorded in none.
    if (object->LastLayer != LAYER_NONE) Remove(object);
    LayerType const layer = object->In_Which_Layer();
    if (layer < LAYER_UNDERGROUND || layer >= LAYER_COUNT) return;
    if (Layer[layer].Submit(object, layer == LAYER_GROUND)) entry->LastLayer = layer;
}

void DisplayClass::Remove(ObjectClass const* object) {
    if (object == nullptr || object->LastLayer == LAYER_NONE) return;
    ObjectClass* const entry = const_cast<ObjectClass*>(object);
    LayerType const recorded = object->LastLayer;
    bool found = false;
    if (recorded >= LAYER_UNDERGROUND && recorded < LAYER_COUNT) {
        // Objects dying together leave their layer in one sweep.
        int const before = Layer[recorded].Count();
        Leave_List(Layer[recorded], object);
        // A dying object counts as found even if the list has not shrunk yet, as the sweep will
        // take it out later. For the others a smaller count shows that the entry is gone.
        found = Layer[recorded].Count() != before || ObjectsLeaving::Is_Dying(object);
    }
    // The recorded layer did not hold the object, so all of them are searched, and each is
    // searched again until no copy is left. An entry left behind would point to an object that may
    // soon be gone.
    if (!found) {
        for (LayerClass& layer : Layer)
            while (layer.Delete(entry)) {
            }
    }
    entry->LastLayer = LAYER_NONE;
}

// Each layer is a count and its entries' saved pointers; the whole chain is read before any
// layer changes, and each entry waits for the pointer fix-up.
HRESULT DisplayClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    std::vector<ObjectClass*> read[LAYER_COUNT];
    for (std::vector<ObjectClass*>& entries : read) {
        int count = 0;
        ULONG got = 0;
        HRESULT result = tv2port::typed_read(stream, &count, sizeof count, &got);
        if (FAILED(result)) return result;
        // A stream may report success and still give fewer bytes, so the amount is checked besides
        // the result. The limit on the count keeps a damaged number from starting an enormous
        // read.
        if (got != sizeof count || count < 0 || count > MAX_LAYER_ENTRIES) {
            std::fprintf(stderr, "display: a saved layer of %d entries is refused\n", count);
            return E_FAIL;
        }
        for (int index = 0; index < count; index++) {
            // What is read is the pointer's value at the time of saving. It must not be followed
            // until the Swizzler has replaced it with the object's present address.
            ObjectClass* entry = nullptr;
            got = 0;
            result = tv2port::typed_read(stream, &entry, sizeof entry, &got);
            if (FAILED(result)) return result;
            if (got != sizeof entry) {
                std::fprintf(stderr, "display: a saved layer ends after %d of its %d entries\n", index,
                             count);
                return E_FAIL;
            }
            entries.push_back(entry);
        }
    }
    for (int layer = 0; layer < LAYER_COUNT; layer++) {
        Layer[layer].Clear();
        for (ObjectClass* entry : read[layer]) Layer[layer].Add_Read(entry);
    }
    // The fix-ups take the entries' addresses, which hold once every entry is in.
    for (LayerClass& layer : Layer)
        for (int index = 0; index < layer.Count(); index++)
            Swizzler.Swizzle(reinterpret_cast<void**>(&layer[index]));
    return S_OK;
}

HRESULT DisplayClass::Save(IStream* stream) {
    // The layers go out in array order, the order in which Load reads them. The first failure ends
    // the save.
    for (LayerClass& layer : Layer) {
        HRESULT const result = layer.Save(stream);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

// ---- The placement cursor ----

namespace {

// Footprints are lists of cell offsets without a count; this pair, the largest a short can hold,
// ends them. Code that walks a list relies on finding it.
Cell const FOOTPRINT_END(32767, 32767);

bool Is_End(Cell const& cell) {
    return cell.X == FOOTPRINT_END.X && cell.Y == FOOTPRINT_END.Y;
}

Cell Plus(Cell const& a, Cell const& b) {
    return Cell(short(a.X + b.X), short(a.Y + b.Y));
}

bool Is_None(Cell const& cell) {
    return cell.X == CELL_NONE.X && cell.Y == CELL_NONE.Y;
}

// Copies a footprint with its end into a buffer that keeps room for the end; answers the offset
// that centres it on the cursor.
Cell Copy_Footprint(Cell const* list, Cell* buffer, int capacity) {
    int count = 0;
    // The limits start turned round, so the first offset sets all four. For an empty list the
    // maximum stays below the minimum, and width and height come out as 0 below.
    int min_x = 512, max_x = -512, min_y = 512, max_y = -512;
    // One place is kept for the end mark. A footprint with more offsets than the buffer takes is
    // cut short there.
    while (count < capacity - 1 && !Is_End(list[count])) {
        buffer[count] = list[count];
        if (list[count].X < min_x) min_x = list[count].X;
        if (list[count].X > max_x) max_x = list[count].X;
        if (list[count].Y < min_y) min_y = list[count].Y;
        if (list[count].Y > max_y) max_y = list[count].Y;
        ++count;
    }
    buffer[count] = FOOTPRINT_END;
    // Width is the distance between the outermost offsets, one less than the number of cells.
    // Offsets 0 to 2 give 2 and a shift of -1, which puts the cursor on the middle cell; offsets 0
    // to 3 give 3 and also a shift of -1.
    int const width = max_x - min_x > 0 ? max_x - min_x : 0;
    int const height = max_y - min_y > 0 ? max_y - min_y : 0;
    return Cell(short(-(width / 2)), short(-(height / 2)));
}

} // namespace

// Sets or clears one mark on all the cells of a footprint. The two cursors use different bits, so
// where they overlap, taking one away leaves the other standing. Cells off the map are skipped,
// and a cursor without a cell marks nothing.
void DisplayClass::Mark_Footprint(Cell const* list, Cell const& origin, unsigned mark, bool set) {
    if (list == nullptr || Is_None(origin)) return;
    for (Cell const* offset = list; !Is_End(*offset); ++offset) {
        Cell const at = Plus(origin, *offset);
        if (!In_Radar(at)) continue;
        CellClass& cell = (*this)[at];
        if (set) {
            cell.VisFlags |= mark;
        } else {
            cell.VisFlags &= ~mark;
        }
        Flag(cell);
    }
}

void DisplayClass::Cursor_Mark(Cell const& origin, bool set) {
    Mark_Footprint(CursorSize, origin, CellClass::VIS_PLACEMENT, set);
}

void DisplayClass::Mark_Foundation_Copy(Cell const& origin, bool set) {
    Mark_Footprint(CopySize, origin, CellClass::VIS_COPY, set);
}

void DisplayClass::Set_Cursor_Shape(Cell const* list) {
    // The old footprint is unmarked while its offset and its cells are still in the buffer. Once
    // the new list is copied over them, the marked cells could no longer be found.
    if (CursorSize != nullptr) Cursor_Mark(Plus(ZoneCell, ZoneOffset), false);
    ZoneOffset = Cell(0, 0);
    if (list == nullptr) {
        CursorSize = nullptr;
        return;
    }
    // The cursor works on its own copy, so the caller's list need not last beyond this call.
    ZoneOffset = Copy_Footprint(list, CursorBuffer, CURSOR_CAPACITY);
    CursorSize = CursorBuffer;
    if (!Is_End(CursorSize[0])) Cursor_Mark(Plus(ZoneCell, ZoneOffset), true);
}

void DisplayClass::Set_Copy_Cursor_Shape(Cell const* list) {
    // As with the first cursor, the old marks must go before CopyOffset and CopyBuffer are
    // overwritten.
    if (CopySize != nullptr) Mark_Foundation_Copy(Plus(CopyCell, CopyOffset), false);
    CopyOffset = Cell(0, 0);
    if (list == nullptr) {
        CopySize = nullptr;
        return;
    }
    CopyOffset = Copy_Footprint(list, CopyBuffer, COPY_CAPACITY);
    CopySize = CopyBuffer;
    if (!Is_End(CopySize[0])) Mark_Foundation_Copy(Plus(CopyCell, CopyOffset), true);
}

// Until the mouse is resolved to a cell, a cursor asked for the mouse's cell has none.
void DisplayClass::Set_Cursor_Pos(Cell const& cell) {
    // With no shape there is nothing to mark or to check, but the position is kept, so a shape set
    // later appears at the right cell.
    if (CursorSize == nullptr) {
        ZoneCell = cell;
        return;
    }
    if (cell == ZoneCell) return;
    // The old place is unmarked before the new one is marked. In the other order, the cells that
    // both places share would lose their mark.
    Cursor_Mark(Plus(ZoneCell, ZoneOffset), false);
    Cell const origin = Plus(cell, ZoneOffset);
    Cursor_Mark(origin, true);
    ZoneCell = cell;
    // The two answers are renewed when the cursor moves to another cell; a call with the same cell
    // returned above and left them as they were. ZoneCell already holds the new cell here, so both
    // checks use the same origin.
    ProximityCheck = Passes_Proximity_Check(PendingObjectType, PendingHouse, CursorSize, origin);
    ShroudCheck =
        Passes_Shroud_Check(PendingObjectType, PendingHouse, CursorSize, Plus(ZoneCell, ZoneOffset));
}

// Gives the size of the box around a footprint in cells, both ends counted: offsets 0,0 1,0 and
// 2,1 give 3 by 2. No list at all gives 0 by 0, and an empty one 1 by 1.
Cell DisplayClass::Get_Occupy_Dimensions(Cell const* list) const {
    if (list == nullptr) return Cell(0, 0);
    if (Is_End(list[0])) return Cell(1, 1);
    int min_x = 512, max_x = -512, min_y = 512, max_y = -512;
    for (Cell const* offset = list; !Is_End(*offset); ++offset) {
        if (offset->X < min_x) min_x = offset->X;
        if (offset->X > max_x) max_x = offset->X;
        if (offset->Y < min_y) min_y = offset->Y;
        if (offset->Y > max_y) max_y = offset->Y;
    }
    int const height = max_y - min_y > 0 ? max_y - min_y : 0;
    return Cell(short(max_x - min_x + 1), short(height + 1));
}

namespace {

// The checks pass outright for whatever is not the player's building placed on the map.
BuildingTypeClass const* Checked_Building(ObjectTypeClass const* type, HousesType house, Cell const* list,
                                          Cell const& origin) {
    if (list == nullptr || type == nullptr || Debug_Map || Is_None(origin)) return nullptr;
    if (PlayerPtr == nullptr || house != PlayerPtr->ID) return nullptr;
    if (type->What_Am_I() != RTTI_BUILDINGTYPE) return nullptr;
    return static_cast<BuildingTypeClass const*>(type);
}

} // namespace

bool DisplayClass::Passes_Proximity_Check(ObjectTypeClass const* type, HousesType house, Cell const* list,
                                          Cell const& origin) const {
    BuildingTypeClass const* building = Checked_Building(type, house, list, origin);
    if (building == nullptr) return true;
    HouseClass const* owner = PlayerPtr;
    int const width = building->Width();
    int const height = building->Height(false);
    // The search goes one cell further than Adjacent. With Adjacent 2, a width of 3 and an origin
    // at X 20, the reach is 3, so the columns 17 to 25 are searched, three on either side of the
    // building's own 20 to 22.
    int const reach = building->Adjacent + 1;
    bool passes = false;
    for (int y = origin.Y - reach; y <= origin.Y + height + reach - 1; y++) {
        for (int x = origin.X - reach; x <= origin.X + width + reach - 1; x++) {
            // The building's own ground is left out; what stands there has no say in whether a
            // base is near enough.
            if (x >= origin.X && x < origin.X + width && y >= origin.Y && y < origin.Y + height) continue;
            CellClass const& cell = (*const_cast<DisplayClass*>(this))[Cell(short(x), short(y))];
            BuildingClass const* there = cell.Cell_Building();
            if (there == nullptr) continue;
            BuildingTypeClass const* there_type =
                static_cast<BuildingTypeClass const*>(there->Techno_Type_Class());
            if (there_type == nullptr) continue;
            HouseClass const* there_owner = there->Owner_HouseClass();
            // One fitting neighbour is enough. The player's own building counts if its type is a
            // normal part of a base; an ally's counts when the session allows building off allies
            // and its type permits it.
            if (there_owner == owner && there_type->BaseNormal) passes = true;
            if (Session.Options.BuildOffAlly && there_owner != nullptr && owner != nullptr &&
                there_owner->Is_Ally(owner) && there_type->EligibileForAllyBuilding)
                passes = true;
        }
    }
    return passes;
}

bool DisplayClass::Passes_Shroud_Check(ObjectTypeClass const* type, HousesType house, Cell const* list,
                                       Cell const& origin) const {
    BuildingTypeClass const* building = Checked_Building(type, house, list, origin);
    if (building == nullptr) return true;
    DisplayClass& map = *const_cast<DisplayClass*>(this);
    for (int y = origin.Y; y < origin.Y + building->Height(false); y++) {
        for (int x = origin.X; x < origin.X + building->Width(); x++) {
            Coord centre(x * 256 + 128, y * 256 + 128, 0);
            // The height of the ground is filled in first, because the shroud test is given a
            // point in space and not a cell.
            centre.Z = map.Get_Height_GL(centre);
            // The first shrouded cell settles the answer. It forbids the placement except for a
            // building that turns into a tile, which may go under the shroud.
            if (map.Is_Shrouded(centre)) return building->ToTile != nullptr;
        }
    }
    return true;
}

// ---- Following and centring ----

void DisplayClass::Set_To_Follow(ObjectClass* object) {
    FollowObject = object;
    IsFollowing = object != nullptr;
}

ObjectClass* DisplayClass::Cell_Object(Cell const& cell, Point2D const& pixel) const {
    return (*this)[cell].Cell_Object(pixel);
}

namespace display_detail {

bool Can_Cycle_To(ObjectClass const* object) {
    return object != nullptr && object->Is_Techno_Kind() && object->Is_Players_Army() &&
           object->CanBeSelectedNow();
}

// The entries of the ground, air and top layers in that order, or backwards, that qualify.
ObjectClass* Cycle(ObjectClass const* after, bool backward) {
    LayerType const order[] = {LAYER_GROUND, LAYER_AIR, LAYER_TOP};
    // The first object that qualifies is kept for wrapping round. With A, B and C in the lists,
    // asking after B gives C, and asking after C runs off the end and gives A.
    ObjectClass* first = nullptr;
    // Without a starting object the search counts as already past it, so the first that qualifies
    // is the answer.
    bool met = after == nullptr;
    for (int n = 0; n < 3; ++n) {
        LayerClass const& layer = DisplayClass::Layer[order[backward ? 2 - n : n]];
        for (int k = 0; k < layer.Count(); ++k) {
            ObjectClass* const object = layer[backward ? layer.Count() - 1 - k : k];
            // A starting object that no longer qualifies is skipped here too, so it is not met and
            // the search falls back on the first that does. With none at all the answer is null.
            if (!Can_Cycle_To(object)) continue;
            if (met) return object;
            if (first == nullptr) first = object;
            if (object == after) met = true;
        }
    }
    return first;
}

} // namespace display_detail

ObjectClass* DisplayClass::Next_Object(ObjectClass* object) const {
    return display_detail::Cycle(object, false);
}

ObjectClass* DisplayClass::Prev_Object(ObjectClass* object) const {
    return display_detail::Cycle(object, true);
}

Coord DisplayClass::Closest_Free_Spot(Coord const& coord, bool any) const {
    CellClass const& cell = (*this)[coord];
    // The point counts as being on the bridge deck when the cell carries a bridge and the point is
    // at least four levels above the ground: over a cell of level 2 that begins at the height of
    // level 6.
    bool const deck =
        (cell.Flags & CellClass::FLAG_BRIDGE_OWNER) != 0 && coord.Z >= LEVEL_LEPTON_H * (cell.Level + 4);
    return cell.Closest_Free_Spot(coord, any, deck);
}

bool DisplayClass::Is_Spot_Free(Coord const& coord, bool alt) const {
    return (*this)[coord].Is_Spot_Free(CellClass::Spot_Index(coord), alt);
}

namespace display_detail {

// A narrow name as the tooltip's wide text, in a buffer that lasts until the next call.
WCHAR const* Widened(char const* name) {
    static WCHAR text[128];
    if (name == nullptr) return nullptr;
    size_t n = 0;
    // Names are cut at 127 characters to leave room for the closing zero. Going through unsigned
    // char keeps bytes above 127 from turning into negative numbers: 0xE9 becomes 0x00E9 and not
    // 0xFFE9.
    for (; name[n] != '\0' && n + 1 < sizeof text / sizeof text[0]; ++n)
        text[n] = WCHAR(static_cast<unsigned char>(name[n]));
    text[n] = 0;
    return text;
}

} // namespace display_detail

// Picks the tooltip for the point under the mouse. The tests run from the broadest to the
// narrowest and the first that applies decides: the cell's numbers if asked for, the shroud's
// text, nothing, the ground's name, the object's name. Null means no tooltip.
WCHAR const* DisplayClass::Help_Text(int id) {
    if (id < 500 || id > 900 || Is_Scrolling()) return nullptr;
    Point2D const mouse =
        MouseCursor != nullptr ? Point2D{MouseCursor->MouseX, MouseCursor->MouseY} : Point2D{0, 0};
    Cell cell = CELL_NONE;
    Coord coord = COORD_NONE;
    ObjectClass* object = nullptr;
    bool fogged = false, shrouded = false;
    if (!Map.Resolve_Point(Point2D{mouse.X - TacticalRect.X, mouse.Y - TacticalRect.Y}, cell, coord, object,
                           fogged, shrouded))
        return nullptr;
    if (CursorCheat) {
        char where[32];
        std::snprintf(where, sizeof where, "(%d,%d)", coord.X / 256, coord.Y / 256);
        return display_detail::Widened(where);
    }
    CellClass const& here = (*this)[cell];
    // This comes before the object is looked at, so the tooltip does not tell what stands under
    // the shroud.
    if ((here.VisFlags & CellClass::VIS_MAPPED) == 0 && MainWindow != nullptr)
        return StringTable::LoadString("TXT_SHADOW");
    if (object == nullptr) return nullptr;
    if (!object->Is_Techno_Kind()) return display_detail::Widened(here.Verdite_Name());
    TechnoClass const* const techno = static_cast<TechnoClass const*>(object);
    // Another owner's object in cloak state 2 gets no text unless the player's house senses its
    // cell; otherwise the name would give away what the view hides.
    if (!techno->Is_Owned_By_Player() && techno->CloakState == 2 && PlayerPtr != nullptr &&
        !(*this)[techno->Center_Coord()].Is_Sensed(HousesType(PlayerPtr->ID)))
        return nullptr;
    return display_detail::Widened(object->Full_Name());
}

void DisplayClass::Reposition_Sidebar() {
    if (UnusedWindow == nullptr) return;
    SetForegroundWindow(UnusedWindow);
    UnusedWindow = nullptr;
}

LRESULT DisplayClass::Windows_Message_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

// Asking (not `really`) only tests whether the view can move that way at all.
bool DisplayClass::Scroll_Map(int direction, int& distance, bool really) {
    if (!really) {
        // Asking about no distance is refused before the view is consulted. Otherwise the view's
        // own answer counts, where -1 means that it cannot move that way.
        if (distance == 0) return false;
        return TacticalMap != nullptr && TacticalMap->Scroll_Dir(FacingType(direction)) != -1;
    }
    if (TacticalMap != nullptr) TacticalMap->Scroll_Map(FacingType(direction), distance);
    return true;
}

// The middle of the player's forces on the map, else the player's base; with neither the view
// and the scenario's bookmarks stay as they are.
void DisplayClass::Compute_Start_Pos() {
    // The sums are 64 bits wide. Coordinates go up to about 131072, so an int could overflow after
    // some 16 thousand objects.
    long long sx = 0, sy = 0;
    int count = 0;
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* techno = Technos[i];
        if (techno == nullptr || techno->IsInLimbo || !techno->IsOwnedByPlayer) continue;
        Coord const at = techno->Center_Coord();
        sx += at.X;
        sy += at.Y;
        ++count;
    }
    Coord centre = COORD_NONE;
    if (count > 0) {
        centre = Coord(int(sx / count), int(sy / count), 0);
    } else if (PlayerPtr != nullptr) {
        centre = PlayerPtr->Get_Base_Coord();
    }
    // With no forces and no base the centre is still the empty value, and moving the view there
    // would make no sense.
    if (centre == COORD_NONE) return;
    Cell const cell(short(centre.X / 256), short(centre.Y / 256));
    if (Scen != nullptr) {
        for (Cell& view : Scen->ViewCells) view = cell;
        Scen->AltHomeCell = Scen->HomeCell;
    }
    if (TacticalMap != nullptr) TacticalMap->Set_Tactical_Position(Coord(centre.X, centre.Y, 0));
}

// The scenario's first look: the player's objects reveal with both flags clear.
void DisplayClass::Reveal_Technos() {
    Reveal_Technos(false, false);
}

ObjectClass* DisplayClass::Object_To_Follow() const {
    return IsFollowing ? FollowObject : nullptr;
}

// The average of the selection, leaving out the one farthest from it when more than two are
// selected, so that a straggler does not pull the view away.
bool DisplayClass::Selection_Centre(Coord& centre) {
    int const count = CurrentObject.Count();
    if (count == 0) return false;
    long long sx = 0, sy = 0, sz = 0;
    for (int index = 0; index < count; index++) {
        Coord const at = CurrentObject[index]->Center_Coord();
        sx += at.X;
        sy += at.Y;
        sz += at.Z;
    }
    // This is the plain average, and for one or two objects it is also the answer. With an empty
    // selection the method has returned false and left the caller's coordinate alone.
    centre = Coord(int(sx / count), int(sy / count), int(sz / count));
    if (count > 2) {
        int farthest = -1;
        double farthest_distance = 0;
        for (int index = 0; index < count; index++) {
            Coord const at = CurrentObject[index]->Center_Coord();
            double const dx = double(at.X) - centre.X, dy = double(at.Y) - centre.Y,
                         dz = double(at.Z) - centre.Z;
            double const distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            // The first of several equally distant objects is taken. When all stand on the very
            // spot of the average, no distance exceeds 0, none is left out and the plain average
            // stays.
            if (distance > farthest_distance) {
                farthest_distance = distance;
                farthest = index;
            }
        }
        if (farthest >= 0) {
            Coord const at = CurrentObject[farthest]->Center_Coord();
            // The outlier is taken from the sums, so nothing needs adding up again. For X values
            // 0, 10, 20 and 970 the average is 250; without 970 it becomes (1000 - 970) / 3 = 10.
            centre = Coord(int((sx - at.X) / (count - 1)), int((sy - at.Y) / (count - 1)),
                           int((sz - at.Z) / (count - 1)));
        }
    }
    return true;
}

void DisplayClass::Center_Map() {
    Coord centre;
    if (!Selection_Centre(centre)) return;
    if (TacticalMap != nullptr) TacticalMap->Set_Tactical_Position(centre);
}

// ---- Arrival cells ----
// Candidates are points of the local rectangle's point space: columns 0 to width - 1 across and
// rows 0 to twice the height - 1 down.

bool DisplayClass::Good_Reinforcement_Cell(Cell const& cell, Cell const& next, SpeedType speed, int zone,
                                           MZoneType zone_type) const {
    // Winged objects can arrive over any ground, so neither cell is tested for them.
    if (speed == SPEED_WINGED) return true;
    CellClass const& here = (*this)[cell];
    CellClass const& inner = (*this)[next];
    // The arrival cell is tested without a zone, as it may lie outside the one wanted. The next
    // cell inward has to belong to that zone, or the arrival could not go on to where it is
    // needed.
    if (!here.Is_Clear_To_Move(speed, true, true, -1, zone_type, -1, false)) return false;
    if (!inner.Is_Clear_To_Move(speed, false, false, zone, zone_type, -1, false)) return false;
    for (CellClass const* at : {&here, &inner})
        for (ObjectClass const* object = at->OccupierPtr; object != nullptr; object = object->NextObject)
            if (object->Is_Techno_Kind()) return false;
    return true;
}

Cell DisplayClass::Local_Point_Cell(int column, int row) const {
    Point2D const cell = LocalRect_To_Cell_Point(Point2D{column, row});
    return Cell(short(cell.X), short(cell.Y));
}

// Finds a cell just outside the visible rectangle where an object can enter. With a reference cell
// the nearest edge is chosen and searched from there; without one the source names the edge and
// the scenario's generator the starting point.
Cell DisplayClass::Calculated_Cell(SourceType source, Cell const& near, Cell const& fallback, SpeedType speed,
                                   bool use_zone, MZoneType zone_type) const {
    Cell const reference = Is_None(near) ? fallback : near;
    bool const have_reference = !Is_None(reference);
    int zone = -1;
    if (use_zone && have_reference) zone = Get_Cell_Zone(&reference, zone_type, false);

    int const lw = LocalSize.Width;
    int const lh = LocalSize.Height;
    int const rows = 2 * lh;
    enum { SIDE, TOP, BOTTOM } edge = TOP;
    int column = 0, row = 0, start = 0, inward = 1;
    if (have_reference) {
        Point2D const point = Cell_To_LocalRect_Point(Point2D{reference.X, reference.Y});
        // The edges' distances in the local rectangle's own point space, whose rows start at
        // twice its top.
        int const ly = LocalSize.Y;
        int const to_left = point.X;
        int const to_right = lw - point.X;
        int const to_top = point.Y - ly;
        int const to_bottom = ly + rows - point.Y;
        int const side = to_left < to_right ? to_left : to_right;
        int const end = to_top < to_bottom ? to_top : to_bottom;
        // Rows lie half as far apart as columns, so the distance to the side is doubled before the
        // comparison. With 10 columns to the left edge and 60 rows to the top, 20 is less than 60
        // and the side wins; with 15 rows to the top it does not.
        if (2 * side < end) {
            edge = SIDE;
            // The columns -1 and lw lie one step outside the rectangle, and inward points back
            // into it: 1 from the left, -1 from the right.
            column = to_left < lw / 2 ? -1 : lw;
            inward = column < 0 ? 1 : -1;
            start = point.Y;
        } else if (to_top < lh) {
            edge = TOP;
            row = -1;
            start = point.X;
        } else {
            edge = BOTTOM;
        }
    } else if (Scen != nullptr) {
        Random2Class& random = Scen->RandomNumber;
        switch (int(source)) {
        case 1:
            edge = SIDE;
            column = lw;
            inward = -1;
            start = random(1, rows) - 1;
            break;
        case 2:
            edge = BOTTOM;
            random(1, lw);
            break;
        case 3:
            edge = SIDE;
            column = 0;
            inward = 1;
            start = random(0, rows) - 1;
            break;
        default:
            edge = TOP;
            row = 0;
            start = random(1, lw) - 1;
            inward = (source == 0 || source == -1) ? 1 : -1;
            break;
        }
    }

    // The answer when the side or the top has no good cell. The bottom edge answers CELL_NONE
    // instead, so callers can meet either.
    Cell result = Local_Point_Cell(1, lw / 2);
    if (edge == SIDE && rows > 0) {
        for (int i = 0; i < rows; i++) {
            // The walk wraps round the edge once, so each row is tried. Adding rows before the
            // second remainder takes care of a start below zero: with 160 rows, -1 becomes 159.
            int const at = ((start + i) % rows + rows) % rows;
            Cell const candidate = Local_Point_Cell(column, at);
            // A candidate inside the visible rectangle is passed over, so that the object does not
            // appear in plain view.
            if (In_Local_Radar(candidate, false)) continue;
            if (Good_Reinforcement_Cell(candidate, Local_Point_Cell(column + inward, at), speed, zone,
                                        zone_type))
                return candidate;
        }
    } else if (edge == TOP && lw > 0) {
        for (int i = 0; i < lw; i++) {
            int const at = ((start + i) % lw + lw) % lw;
            Cell const candidate = Local_Point_Cell(at, row);
            if (In_Local_Radar(candidate, false)) continue;
            if (Good_Reinforcement_Cell(candidate, Local_Point_Cell(at, row + inward), speed, zone,
                                        zone_type))
                return candidate;
        }
    } else if (edge == BOTTOM) {
        DynamicVectorClass<Cell> kept;
        for (int c = 0; c < lw; c++) {
            // Below the bottom edge up to 15 rows are tried in each column, from the edge outward,
            // and the first good cell is kept. Each column thus gives one candidate at most.
            for (int r = rows; r < rows + 15; r++) {
                Cell const candidate = Local_Point_Cell(c, r);
                if (In_Local_Radar(candidate, false)) continue;
                if (!Good_Reinforcement_Cell(candidate, reference, speed, zone, zone_type)) continue;
                kept.Add(candidate);
                break;
            }
        }
        // Without a reference no candidate is better than another, so one is drawn at random.
        if (!have_reference) {
            if (kept.Count() == 0 || Scen == nullptr) return CELL_NONE;
            return kept[Scen->RandomNumber(0, kept.Count() - 1)];
        }
        if (kept.Count() == 0) return CELL_NONE;
        int best = 0;
        long long best_distance = -1;
        for (int index = 0; index < kept.Count(); index++) {
            long long const dx = kept[index].X - reference.X, dy = kept[index].Y - reference.Y;
            long long const distance = dx * dx + dy * dy;
            // The squared distance is enough to compare by, and the first of equally near cells is
            // kept. The -1 lets the first candidate in whatever its distance.
            if (best_distance < 0 || distance < best_distance) {
                best_distance = distance;
                best = index;
            }
        }
        return kept[best];
    }
    return result;
}

// ---- The chain's steps and the view's rectangle ----

namespace {

ShapeSet const* Find_Shape(char const* name) {
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem::LoadFile(name, false));
#else
    return static_cast<ShapeSet const*>(MixFileClass::Retrieve(name));
#endif
}

} // namespace

// The placement and shadow shapes may be missing: the footprints then draw nothing.
void DisplayClass::One_Time() {
    MapClass::One_Time();
    PlacementShapes = Find_Shape("PLACE.SHP");
    ShadowShapes = Find_Shape("SHADOW.SHP");
    // Until a game sets its own, the view takes the title screen's area. This also creates the
    // depth and alpha buffers if the view object exists by now.
    Set_View_Dimensions(Get_Title_Screen_Area());
}

void DisplayClass::Init_Clear() {
    MapClass::Init_Clear();
    PendingObject = nullptr;
    PendingObjectType = nullptr;
    PendingHouse = HousesType(-1);
    // Without a shape, Set_Cursor_Pos just notes the cell and does not run the placement checks on
    // the pending type that was cleared above.
    CursorSize = nullptr;
    PendingTargetIndex = -1;
    IsRepairMode = false;
    IsSellMode = false;
    IsPowerMode = false;
    IsRubberBand = false;
    IsTentative = false;
    for (LayerClass& layer : Layer) layer.Init();
}

void DisplayClass::Set_View_Dimensions(TRect<int> const& rect) {
    TacticalRect = RB_Map_View(rect);
    if (TacticalMap != nullptr) {
        TRect<int> const buffers(TacticalRect.X, TacticalRect.Y, TacticalRect.Width, TacticalRect.Height);
        TacticalMap->Set_View_Dimensions(buffers);
        // The mouse stays hidden while the buffers are replaced, and is shown again once both new
        // ones are in place.
        if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
        // Both buffers are made to the view's size, so a new view needs new ones. They belong to
        // this code, which deletes the old before it makes the new; deleting null on the first
        // call does nothing.
        delete DepthBuffer;
        DepthBuffer = new ZBuffer(buffers);
        delete AlphaBuffer;
        AlphaBuffer = new ABuffer(buffers);
        if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    }
    // The messages start 3 pixels in from the view's left edge and are 6 narrower than it, which
    // leaves 3 on each side: a view 640 wide gives them 634.
    Session.Messages.Init(TacticalRect.X + 3, TacticalRect.Y, 6, 98, 14, -1, -1, false, 20, 98,
                          TacticalRect.Width - 6);
}
