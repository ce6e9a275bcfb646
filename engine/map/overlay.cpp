// Overlay objects: placement into a cell by the rules of the overlay's kind, and the packed
// overlay sections of map files.
#include "map/overlay.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "display/mouse.h"
#include "effects/anim.h"
#include "files/ini.h"
#include "files/lcw.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/typeclass.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"

#if TV2_EDITION_QM
// The expansion's value comes with the player's executable; this one is the project's own, and a
// save written with it is not one the Windows release reads.
GUID CLSID_OverlayClass = {0x6A3F0C41, 0x5E2B, 0x4C7D, {0x9A, 0x13, 0x2F, 0x84, 0x60, 0x71, 0xC5, 0x0E}};
#else
// GetClassID hands this value out as the class's COM identity, so a changed digit would cut the
// class off from data stored under the old one.
GUID CLSID_OverlayClass = {0x0E272DC7, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
#endif

// The ordinary constructor enters each overlay here and the destructor takes it out; the NoInit
// constructor does not add itself.
DynamicVectorClass<OverlayClass*> Overlays;
// Carries the owner from the constructor to Mark, whose signature has no room for it. It holds a
// house only while a constructor is placing its overlay.
HousesType OverlayClass::ToOwn = HOUSE_NONE;
char const* const OverlayClass::INI_NAME = "OVERLAY";

namespace {

constexpr size_t SPENT_BATCH = 256;

// For these four numbers Mark flags the cell as under a rail bridge, and its plain branch asks no
// clearance and leaves OverlayData alone.
bool Is_Rail_Track(int overlay) {
    return overlay == 24 || overlay == 25 || overlay == 237 || overlay == 238;
}

void Each_Neighbour(CellClass& cell, int step) {
    for (int f = FACING_N; f < FACING_COUNT; ++f) {
        CellClass& n = cell.Adjacent_Cell(FacingType(f));
        n.NeighbourCount = static_cast<unsigned char>(n.NeighbourCount + step);
    }
}

// A bridge builder lays the near end and fills the span towards the far end already on the map.
struct BridgeRow {
    // Offset from the placed cell to the first of the three cells that form the near end.
    Cell start;
    // Facing stepped twice from start to reach the other two cells.
    int end_dir;
    // Overlay laid on the near end, indexed by bridge kind: 0 for builders 122 to 125, 1 for 233
    // to 236.
    int end_piece[2];
    // Facing walked from the placed cell in search of the far end.
    int join;
    // Overlay that marks the far end, by the same kind index.
    int far_piece[2];
};
// One row per builder number. Builder 234 is kind 1, row 1: it lays 225 on three cells running
// south, then walks east looking for 223.
BridgeRow const BridgeRows[4] = {
    {Cell(0, -1), 4, {92, 223}, 6, {94, 225}},
    {Cell(0, -1), 4, {94, 225}, 2, {92, 223}},
    {Cell(-1, 0), 2, {96, 227}, 4, {98, 229}},
    {Cell(-1, 0), 2, {98, 229}, 0, {96, 227}},
};

// The mask lets callers pass a facing plus 4 for the opposite way: 6 + 4 = 10 becomes 2, so west
// turns to east.
Cell Step(Cell c, int facing, int times = 1) {
    for (int i = 0; i < times; ++i) c = Adjacent_Cell(c, FacingType(facing & 7));
    return c;
}

void Lay(Cell const& at, int overlay, int data) {
    CellClass& cell = Map[at];
    cell.OverlayTypeIndex = overlay;
    cell.OverlayData = static_cast<unsigned char>(data);
    cell.Recalc_Attributes(-1);
}

// Lays a three-cell end, then looks for a matching end across the map. The first end placed finds
// no partner and stays alone; the second finds it and fills the gap.
void Build_Bridge(Cell const& here, int t) {
    int const kind = t >= 233 ? 1 : 0;
    BridgeRow const& row = BridgeRows[t - (kind ? 233 : 122)];
    Cell const s(short(here.X + row.start.X), short(here.Y + row.start.Y));
    Cell const ends[3] = {s, Step(s, row.end_dir), Step(s, row.end_dir, 2)};
    // All three cells are tested before the first is written, so an occupied one leaves the ground
    // untouched instead of half an end.
    for (Cell const& c : ends) {
        if (Map[c].OverlayTypeIndex != OVERLAY_NONE) return;
    }
    // The data 0, 1, 2 numbers the pieces across the bridge. The search below relies on the middle
    // one being 1.
    for (int i = 0; i < 3; ++i) Lay(ends[i], row.end_piece[kind], i);
    Cell c = here;
    for (;;) {
        c = Step(c, row.join);
        // Running off the map means no far end is there yet; the near end already laid remains.
        if (!Map.In_Radar(c)) return;
        CellClass const& cell = Map[c];
        if (cell.OverlayTypeIndex == row.far_piece[kind] && cell.OverlayData == 1) break;
    }
    c = Step(c, row.join + 4);
    // The span runs from beside the far end back to the near one, and the larger difference
    // ignores the one-cell sideways offset of s. With the builder at 20,10 facing west, s is 20,9;
    // a far middle at 15,10 puts c at 16,10, so n is 4 and columns 16 to 19 are filled.
    int const dx = c.X > s.X ? c.X - s.X : s.X - c.X;
    int const dy = c.Y > s.Y ? c.Y - s.Y : s.Y - c.Y;
    int const n = dx > dy ? dx : dy;
    // True when the bridge itself runs along X, since its three pieces then lie side by side along
    // Y.
    bool const along_y = row.join == 6 || row.join == 2;
    int const middle = along_y ? (kind ? 205 : 74) : (kind ? 214 : 83);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < 3; ++j) {
            Cell const at = along_y ? Cell(c.X, short(c.Y + j - 1)) : Cell(short(c.X + j - 1), c.Y);
            // Each cell draws one of four consecutive variants, such as 74 to 77, from the
            // scenario's generator. Changing the number or order of draws alters what later draws
            // from it return.
            Lay(at, middle + Scen->RandomNumber(0, 3), j);
        }
        c = Step(c, row.join + 4);
    }
}

// The clearance a plain overlay needs in play.
bool Clear_For(CellClass const& cell, OverlayTypeClass const* type, int t) {
    // The cases differ in the movement asked for: a water crate needs a cell that floats, the
    // other crates and plain overlays a tracked one. Without rules loaded, crates fall to the
    // plain test.
    if (Is_Rail_Track(t)) return true;
    if (Rule != nullptr && type == Rule->WaterCrateImg)
        return cell.Is_Clear_To_Move(SPEED_FLOAT, false, false, -1, MZoneType(0), -1, true);
    if (Rule != nullptr && (type == Rule->CrateImg || type == Rule->WoodCrateImg))
        return cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZoneType(0), -1, true);
    return cell.Is_Clear_To_Move(SPEED_TRACK, true, true, -1, MZoneType(0), -1, true);
}

} // namespace

OverlayClass::OverlayClass(OverlayTypeClass* type, Cell const& cell, HousesType house)
    : ObjectClass(), Class(type) {
    Overlays.Add(this);
    // An overlay made for no cell is only listed, and placement is left to a later Unlimbo.
    if (cell == CELL_NONE) return;
    ToOwn = house;
    // The centre of the cell at 256 units a side: column 10 gives 2688, which Mark divides back to
    // 10.
    Coord const at(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
#if TV2_EDITION_QM
    if (Map[cell].Cell_Terrain() == nullptr) ObjectClass::Unlimbo(at, DirType{0, 0});
#else
    Unlimbo(at, DirType{0, 0});
#endif
    // Cleared at once, or a wall placed later by a bare Unlimbo would take this house as its
    // owner.
    ToOwn = HOUSE_NONE;
}

OverlayClass::OverlayClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

OverlayClass::~OverlayClass() {
    // A record loaded and freed before the fix-up pass leaves no queued field behind in freed memory.
    Swizzler.Forget(nullptr, this, sizeof(OverlayClass));
    Detach_This_From_All(this, true);
    Leave_List(Overlays, this);
    if (GameActive) Limbo();
    // Cleared last, so that Class_Of still answers while the calls above take the object off the
    // lists and the map.
    Class = nullptr;
}

HRESULT OverlayClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_OverlayClass);
}

HRESULT OverlayClass::Load(IStream* stream) {
    HRESULT const result = ObjectClass::Load(stream);
    // The loaded Class is a pointer value from the saving run and must be translated before use;
    // after a failed read there is nothing sound to translate. Post_Load_Game checks the outcome.
    if (SUCCEEDED(result)) Swizzle_Saved(this, Class);
    return result;
}

HRESULT OverlayClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectClass::Save(stream, clear_dirty);
}

ObjectTypeClass const* OverlayClass::Class_Of() const {
    return Class;
}

#if TV2_EDITION_QM
bool OverlayClass::Unlimbo(Coord const& coord, DirType facing) {
    // Refusing before the base call leaves the object in limbo. COORD_NONE skips the lookup, as it
    // names no cell.
    if (coord != COORD_NONE && Map[coord].Cell_Terrain() != nullptr) return false;
    return ObjectClass::Unlimbo(coord, facing);
}
#endif

// Nothing is drawn from here: Mark turns the overlay into fields of its cell and gives the object
// up.
void OverlayClass::Draw_It(Point2D const&, TRect<int> const&) {}

// Writes the overlay into its cell by kind and then spends the object, so callers must not go on
// using it. True means the placement ran to its end, not that the cell changed: a refused bridge,
// veinhole or plain overlay also ends in true. A refused wall returns false and is spent too.
bool OverlayClass::Mark(MarkType mark) {
    if (int(mark) != MARK_DOWN && int(mark) != 3) return false;
    if (!ObjectClass::Mark(mark) || Class == nullptr) return false;
    Cell const here(short(Location.X / 256), short(Location.Y / 256));
    CellClass& cell = Map[here];
    int const t = Class->HeapID;
    bool const in_play = ScenarioInit == 0;

    // This exit does not call Delete_Me, so a false result alone does not tell a caller that the
    // object is spent.
    if (cell.SlopeIndex >= 5 && t != OVERLAY_VEINHOLE_DUMMY) {
        IsOnMap = false;
        return false;
    }
    bool placed = true;
    if (t == 24 || t == 237) cell.Set_Under_Rail_Bridge(FACING_N, true);
    if (t == 25 || t == 238) cell.Set_Under_Rail_Bridge(FACING_W, true);
    if (t == OVERLAY_VEINHOLE) {
        if (VeinholeMonsterClass::Can_Monster_Go_Here(here)) {
            for (int f = 0; f < 8; ++f) {
                CellClass& n = cell.Adjacent_Cell(FacingType(f));
                // The invalid cell is one shared object standing for every place off the map, so
                // writing to it would show up in all such lookups.
                if (&n == &MapClass::Invalid_Cell()) continue;
                n.OverlayTypeIndex = OVERLAY_VEINHOLE_DUMMY;
                n.OverlayData = 0;
            }
            cell.OverlayTypeIndex = OVERLAY_VEINHOLE;
            cell.OverlayData = 0;
            new VeinholeMonsterClass(here);
        }
    } else if (t == OVERLAY_VEINS && in_play) {
        // While a scenario is being read, veins pass on to the later branches instead, and
        // Post_Read_Vein_Fixups grows them afterwards.
        cell.Place_Veins();
    } else if (Class->Land == LAND_RAILROAD) {
        cell.OverlayTypeIndex = t;
        cell.OverlayData = 0;
    } else if (Class->IsWall) {
        if (!cell.Is_Clear_To_Build(SPEED_TRACK, nullptr, nullptr)) {
            placed = false;
        } else {
            cell.OverlayTypeIndex = t;
            cell.OverlayData = 0;
            cell.Wall_Update(true);
            if (in_play) {
                // Joins the cell to a neighbouring zone of its class, or rebuilds all zones when
                // the ring around it is too broken; subzones follow. Neither is done while a
                // scenario is being read.
                Map.Update_Cell_Zone_Constructively(here);
                Map.Update_Cell_Subzones(here);
            }
            // With no house given, the owner the cell already has is kept.
            if (ToOwn != HOUSE_NONE) cell.WallOwner = ToOwn;
            Each_Neighbour(cell, 1);
        }
    } else if ((t >= 122 && t <= 125) || (t >= 233 && t <= 236)) {
        Build_Bridge(here, t);
    } else {
        bool accept = true;
        // Clearance and the overlay already present count only in play; a map being read
        // overwrites whatever the cell held.
        if (in_play) {
            accept = Clear_For(cell, Class, t);
            if (accept && cell.OverlayTypeIndex >= 0 && cell.OverlayTypeIndex < OverlayTypes.Count() &&
                OverlayTypes[cell.OverlayTypeIndex]->Overrides) {
                accept = false;
            }
        }
        if (accept) {
            cell.OverlayTypeIndex = t;
            if (!Is_Rail_Track(t)) cell.OverlayData = 0;
            if (Class->Land == LAND_VERDITE) {
                // Set before Verdite_Adjust, which works on the cell as it then stands.
                cell.OverlayData = 1;
                cell.Verdite_Adjust(false);
            }
            if (Class->IsCrate) cell.OverlayData = 255;
        }
        if (Class->CellAnim != nullptr) {
            Coord const at(Location.X + 384, Location.Y + 384, Map.Get_Height_GL(Location));
            AnimClass* anim = new AnimClass(Class->CellAnim, at, 0, 1, ShapeFlags_Type(0x600), 0, false);
            int const verdite = cell.Verdite_Type_Here();
            if (verdite >= 0 && verdite < Verdites.Count())
                anim->Set_Remap_And_Light(Verdites[verdite]->Color, &cell);
        }
    }
    if (!placed) {
        IsOnMap = false;
        IsInLimbo = true;
        Delete_Me();
        return false;
    }
    cell.Recalc_Attributes(-1);
    IsOnMap = false;
    IsInLimbo = true;
    Delete_Me();
    return true;
}

// ---- The packed sections. ----

namespace {

// These bound the sections while still LCW-packed, not the stream they unpack to.
enum { PACK_SCRATCH = 512000, DATA_SCRATCH = 256000 };

// A straw may hand over less than asked, so it is asked again until the buffer is full or it
// yields nothing. A result below length means the data ran out.
int Read_Fully(Straw& straw, unsigned char* buffer, int length) {
    int got = 0;
    while (got < length) {
        int const n = straw.Get(buffer + got, length - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

// Decodes a section into its stream; false when the section yields nothing.
bool Section_Stream(INIClass const& ini, char const* section, int scratch, unsigned char* stream,
                    unsigned char fill) {
    unsigned char* buffer = new (std::nothrow) unsigned char[scratch];
    if (buffer == nullptr) return false;
    int const length = ini.Get_UUBlock(section, buffer, scratch);
    if (length > 0) Read_Overlay_Stream(buffer, length, stream, fill);
    delete[] buffer;
    return length > 0;
}

// Reads the table itself, so an absent cell comes back as null where Map[] would give the shared
// invalid cell. Only the upper end is checked; x and y must not be negative.
CellClass const* Table_Cell(int x, int y) {
    int const slot = x + y * MapClass::MAP_CELL_W;
    return slot < Map.Cells.VectorMax ? Map.Cells.Vector[slot] : nullptr;
}

void Put_Section(INIClass& ini, char const* section, unsigned char const* stream) {
    int const room = Overlay_Pack_Room();
    unsigned char* buffer = new (std::nothrow) unsigned char[room];
    if (buffer == nullptr) return;
    int const length = Write_Overlay_Stream(stream, buffer, room);
    if (length > 0) ini.Put_UUBlock(section, buffer, length);
    delete[] buffer;
}

} // namespace

void Read_Overlay_Stream(unsigned char const* packed, int length, unsigned char* stream, unsigned char fill) {
    BufferStraw source(packed, length);
    LCWStraw lcw(DECOMPRESS, 8192);
    lcw.Get_From(source);
    int const got = Read_Fully(lcw, stream, OVERLAY_STREAM_SIZE);
    // A short or damaged section still gives a full stream: callers pass 0xFF to mean no overlay
    // and 0 for plain data.
    if (got < OVERLAY_STREAM_SIZE) std::memset(stream + got, fill, size_t(OVERLAY_STREAM_SIZE - got));
}

int Overlay_Pack_Room() {
    // Room for one packed block times the number of blocks. The division drops a remainder, so the
    // stream size must stay a multiple of 8192, the block size Write_Overlay_Stream uses.
    return LCW_Block_Room(8192) * (OVERLAY_STREAM_SIZE / 8192);
}

int Write_Overlay_Stream(unsigned char const* stream, unsigned char* out, int room) {
    BufferPipe pipe(out, room);
    LCWPipe lcw(COMPRESS, 8192);
    lcw.Put_To(pipe);
    int total = lcw.Put(stream, OVERLAY_STREAM_SIZE);
    // Flush pushes out what the pipe still holds; without its count the stored length would cut
    // off the end.
    total += lcw.Flush();
    return total;
}

// Places overlays from the first section, then copies the second section's data over the cells.
// The order matters, because placing an overlay resets OverlayData.
void OverlayClass::Read_INI(INIClass const& ini) {
    if (NewINIFormat < 2) return;
    unsigned char* stream = new (std::nothrow) unsigned char[OVERLAY_STREAM_SIZE];
    if (stream == nullptr) return;
    if (Section_Stream(ini, "OverlayPack", PACK_SCRATCH, stream, 0xFF)) {
        bool said = false;
        // An overlay is spent once placed, and each spent one still hears of the next one's end
        // until it is freed. Freed together every few hundred, a map covered in them costs their
        // number, not its square.
        std::vector<AbstractClass*> spent;
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                // One byte per cell, row by row: cell 3,2 is byte 1027. Write_INI uses the same
                // layout.
                int const t = stream[y * 512 + x];
                if (t == 0xFF) continue;
                if (t >= OverlayTypes.Count()) {
                    if (!said) {
                        said = true;
                        std::fprintf(stderr,
                                     "map: OverlayPack: overlay %d at %d,%d names no overlay type; "
                                     "such cells are skipped\n",
                                     t, x, y);
                    }
                    continue;
                }
                OverlayTypeClass* type = OverlayTypes[t];
                Cell const at{short(x), short(y)};
                if (type->Get_Image_Data() == nullptr && type->CellAnim == nullptr) continue;
                if (Session.Type != GAME_NORMAL && type->IsCrate) continue;
                if (!Map.In_Radar(at)) continue;
                CellClass& cell = Map[at];
                unsigned char const data = cell.OverlayData;
                OverlayClass* overlay = new OverlayClass(type, at, HOUSE_NONE);
                // Mark may have zeroed the data on its way, so for rail tracks the value from
                // before is put back.
                if (Is_Rail_Track(t)) cell.OverlayData = data;
                if (overlay->Is_Inactive()) spent.push_back(overlay);
                if (spent.size() >= SPENT_BATCH) {
                    Delete_Together(spent);
                    spent.clear();
                }
            }
        }
        // The last batch, smaller than SPENT_BATCH, is still waiting here.
        Delete_Together(spent);
    }
    if (Section_Stream(ini, "OverlayDataPack", DATA_SCRATCH, stream, 0)) {
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                Cell const at{short(x), short(y)};
                // Every cell on the map takes its byte, with or without an overlay, replacing what
                // Mark set. If the section is missing, Mark's values stand.
                if (Map.In_Radar(at)) Map[at].OverlayData = stream[y * 512 + x];
            }
        }
    }
    delete[] stream;
    Process_Deferred_Deletion();
}

void OverlayClass::Write_INI(INIClass& ini) {
    ini.Clear(INI_NAME);
    ini.Clear("OverlayPack");
    unsigned char* stream = new (std::nothrow) unsigned char[OVERLAY_STREAM_SIZE];
    if (stream == nullptr) return;
    bool said = false;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            CellClass const* cell = Table_Cell(x, y);
            int const t = cell != nullptr ? cell->OverlayTypeIndex : OVERLAY_NONE;
            // An index of -1 narrows to 0xFF, the byte Read_INI skips. 300 would narrow to 44,
            // hence the test below.
            unsigned char byte = static_cast<unsigned char>(t);
            // The low byte of a larger number would name another type.
            if (t > 254) {
                byte = 0xFF;
                if (!said) {
                    said = true;
                    std::fprintf(stderr,
                                 "map: OverlayPack: overlay %d at %d,%d cannot be stored; "
                                 "such cells are written without an overlay\n",
                                 t, x, y);
                }
            }
            stream[y * 512 + x] = byte;
        }
    }
    Put_Section(ini, "OverlayPack", stream);
    ini.Clear("OverlayDataPack");
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            CellClass const* cell = Table_Cell(x, y);
            stream[y * 512 + x] = cell != nullptr ? cell->OverlayData : 0;
        }
    }
    Put_Section(ini, "OverlayDataPack", stream);
    delete[] stream;
}

// Must run after Read_INI has filled in OverlayData. It wipes all veins, remembers those with data
// of 48 or more, and grows the field anew from them; weaker ones return only if that growth
// reaches them.
void OverlayClass::Post_Read_Vein_Fixups() {
    DynamicVectorClass<CellClass*> grown;
    grown.Set_Growth_Step(1000);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cell->OverlayTypeIndex != OVERLAY_VEINS) continue;
        if (cell->OverlayData >= 48) grown.Add(cell);
        cell->OverlayTypeIndex = OVERLAY_NONE;
        cell->OverlayData = 0;
    }
    // Growing waits until the walk is over, so the walk cannot wipe veins that Place_Veins has
    // just laid.
    for (int i = grown.Count() - 1; i >= 0; --i) {
        if (grown[i]->Can_Place_Veins()) grown[i]->Place_Veins();
    }
}

void OverlayClass::Post_Load_Game() {
    for (int i = 0; i < Overlays.Count(); ++i) {
        OverlayClass* object = Overlays[i];
        void const* const type = object->Class;
        // A link that resolved to some other kind of object is dropped; Mark refuses an overlay
        // without a Class.
        if (type != nullptr && static_cast<AbstractClass const*>(type)->Fetch_RTTI() != RTTI_OVERLAYTYPE)
            object->Class = nullptr;
        Keep_Loaded_Links(*object);
    }
}
